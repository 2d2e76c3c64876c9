#include "lists/personaldata.h"

#include "candidate/xkddata.h"
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "lists/listkinds.h"
#include "lists/personrows.h"
#include "persons/xuddata.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/widgets/form.h"

#include <QLabel>
#include <QTabWidget>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("Списки БД");
const QString kPersonCode = QStringLiteral("PERSONCODE");

PersonalDataHandOverHook& installedHook() {
  static PersonalDataHandOverHook hook;
  return hook;
}

PersonalDataFormOpener& installedOpener() {
  static PersonalDataFormOpener opener;
  return opener;
}

int openForm(platform::Form& form) {
  if (const PersonalDataFormOpener& opener = installedOpener()) return opener(form);
  return form.exec();
}

enum class Kind { None, Proportional, Majoritarian, Representative };

Kind kindOf(const QString& listName) {
  if (!listName.contains(QLatin1String("list.dbf"))) return Kind::None;
  if (listName.contains(QLatin1String("p2list"))) return Kind::Proportional;
  if (listName.contains(QLatin1String("m2list"))) return Kind::Majoritarian;
  if (listName.contains(QLatin1String("u2list")) || listName.contains(QLatin1String("d2list")))
    return Kind::Representative;
  return Kind::None;
}

void setTabVisible(TForm7& form, QWidget* tab, bool on) {
  form.PageControl1->setTabVisible(form.PageControl1->indexOf(tab), on);
}

// The working persons table of the kind, made from its template when missing,
// open for writing on the person's row; null after the box when no row
// carries the code.
std::unique_ptr<platform::Table> openPerson(tdbengine& engine, const QString& listName,
                                            const QString& personCode) {
  const QString personsTable = PersonsTableFor(listName);
  EnsureWorkingPersonsTable(engine, personsTable);
  auto table = std::make_unique<platform::Table>(engine.PathOf(QStringLiteral("t"), personsTable));
  table->open();
  table->first();
  if (table->locate(kPersonCode, {personCode})) return table;
  platform::dialogs().message(
      QStringLiteral("Персона с кодом %1 не найдена в таблице %2").arg(personCode, table->tableName()),
      kCaption, platform::Buttons::Ok, platform::Icon::Error);
  return nullptr;
}

void handOver(const PersonalDataHandOver& person, Kind kind) {
  tdbengine& engine = *person.Engine;
  const std::unique_ptr<platform::Table> persons = openPerson(engine, person.ListName, person.PersonCode);
  if (!persons) return;
  const QStringList keyFields = {kPersonCode};
  const QStringList keyValues = {person.PersonCode};
  const QString birthDate = persons->fieldByName(QStringLiteral("DATE_BIRTH"))->asString();

  if (kind == Kind::Representative) {
    TForm11 form(person.Opener, person.ListName, person.ListPath, person.SettingsFolder, persons.get(),
                 keyFields, keyValues, &engine);
    form.Label1->setText(person.LabelText);
    form.BirthDate = birthDate;
    openForm(form);
    return;
  }

  // The form reads the lines by reference while it is open: the opener's
  // member when it has one.
  QStringList ownLines;
  QStringList& lines = person.DetailTables ? *person.DetailTables : ownLines;
  const QStringList noLines;
  if (kind == Kind::Proportional) lines = ExtractPersonRows(engine, person.PersonCode);

  TForm7 form(person.Opener, &engine, person.ListName, person.ListPath, person.SettingsFolder, persons.get(),
              keyFields, keyValues, kind == Kind::Proportional ? lines : noLines);
  form.Label1->setText(person.LabelText);
  form.BirthDate = birthDate;
  if (kind == Kind::Proportional) {
    const bool cobool = CampaignSettings(person.SettingsFolder + QStringLiteral("settings.ini")).cobool();
    setTabVisible(form, form.TabSheet9, cobool);
    setTabVisible(form, form.TabSheet10, cobool);
  } else {
    // A district candidate declares nothing here: no declaration tab, whatever
    // cobool says, as no declaration table is prepared behind them.
    for (QWidget* tab : {form.TabSheet2, form.TabSheet4, form.TabSheet5, form.TabSheet6, form.TabSheet7,
                         form.TabSheet8, form.TabSheet9, form.TabSheet10})
      setTabVisible(form, tab, false);
  }
  const int result = openForm(form);
  if (kind == Kind::Proportional && result == platform::mrSaved)
    engine.MergeDeclarationCopiesOrSay(keyFields, keyValues);
}

} // namespace

PersonalDataHandOverHook SetPersonalDataHandOverHook(PersonalDataHandOverHook hook) {
  PersonalDataHandOverHook before = std::move(installedHook());
  installedHook() = std::move(hook);
  return before;
}

PersonalDataFormOpener SetPersonalDataFormOpener(PersonalDataFormOpener opener) {
  PersonalDataFormOpener before = std::move(installedOpener());
  installedOpener() = std::move(opener);
  return before;
}

void HandOverPersonalData(const PersonalDataHandOver& person) {
  if (const PersonalDataHandOverHook& hook = installedHook()) return hook(person);
  // An empty code identifies nobody: a prefix search would take the first row.
  if (person.PersonCode.isEmpty() || !person.Engine) return;
  const Kind kind = kindOf(person.ListName);
  if (kind == Kind::None) return;
  platform::runGuarded(kCaption, [&] { handOver(person, kind); });
}
