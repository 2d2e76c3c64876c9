/*
 * Takes one person of a list to the modal form that edits personal data. HandOverPersonalData
 * screens the request, derives the list family and runs handOver under the guard, which opens the
 * person's row and picks the form: TForm11 for the representatives' family, TForm7 for the other
 * two. Only a proportional-list candidate has declaration rows extracted first, given to the form
 * as table lines and then left to the engine to merge, depending on the form's result. Two shared
 * hooks can stand in for the whole hand-over or for showing the form.
 */
#include "lists/personaldata.h"

#include "candidate/xkddata.h"
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "lists/listkinds.h"
#include "lists/personrows.h"
#include "lists/xList.h"
#include "persons/xuddata.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/widgets/form.h"

#include <QLabel>
#include <QTabWidget>
#include <memory>

namespace {

const QString kPersonCode = QStringLiteral("PERSONCODE");

// The form arrives here fully set up; the number returned is its modal result, which handOver
// compares with mrSaved.
int openForm(platform::Form& form) {
  if (const PersonalDataFormOpener& opener = PersonalDataFormHook().installed()) return opener(form);
  return form.exec();
}

void setTabVisible(TForm7& form, QWidget* tab, bool on) {
  form.PageControl1->setTabVisible(form.PageControl1->indexOf(tab), on);
}

// The working persons table of the kind, made from its template when missing,
// open for writing on the person's row; null after the box when no row
// carries the code.
std::unique_ptr<platform::Table> openPerson(tdbengine& engine, const QString& listName,
                                            const QString& personCode) {
  // The list name picks the table: "u2list.dbf" leads to upersons.dbf, "p2list.dbf" to
  // persons.dbf. The code must therefore come from the same kind of list.
  const QString personsTable = PersonsTableFor(listName);
  EnsureWorkingPersonsTable(engine, personsTable);
  auto table = std::make_unique<platform::Table>(engine.PathOf(QStringLiteral("t"), personsTable));
  table->open();
  table->first();
  if (table->locate(kPersonCode, {personCode})) return table;
  platform::tell(
      QStringLiteral("Персона с кодом %1 не найдена в таблице %2").arg(personCode, table->tableName()),
      platform::Icon::Error);
  return nullptr;
}

void handOver(const PersonalDataHandOver& person, ListFamily kind) {
  tdbengine& engine = *person.Engine;
  const std::unique_ptr<platform::Table> persons = openPerson(engine, person.ListName, person.PersonCode);
  if (!persons) return;
  const QStringList keyFields = {kPersonCode};
  const QStringList keyValues = {person.PersonCode};
  // Read while the table still stands on the person's row, where openPerson left it; either form
  // receives this text.
  const QString birthDate = persons->fieldByName(QStringLiteral("DATE_BIRTH"))->asString();

  if (kind == ListFamily::Representatives) {
    // The form only borrows the table: persons stays its owner and outlives the form, which ends
    // with this block.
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
  // Without an opener's list the lines go into ownLines, which lives until this function returns
  // and so outlasts the form made in run.
  QStringList& lines = person.DetailTables ? *person.DetailTables : ownLines;
  const QStringList noLines;
  if (kind == ListFamily::Proportional && person.ListForm) {
    // The editor leaves the lines in its own DetailTables; they are copied on because
    // person.DetailTables may point elsewhere or be null.
    person.ListForm->ExtractPersonRows(person.PersonCode);
    lines = person.ListForm->DetailTables;
  } else if (kind == ListFamily::Proportional) {
    lines = ExtractPersonRows(engine, person.PersonCode);
  }

  // Builds a new form at each call, over the same persons table and the same lines. Whatever the
  // form shows must therefore be set in here, not outside.
  const auto run = [&] {
    TForm7 form(person.Opener, &engine, person.ListName, person.ListPath, person.SettingsFolder,
                persons.get(), keyFields, keyValues, kind == ListFamily::Proportional ? lines : noLines);
    form.Label1->setText(person.LabelText);
    form.BirthDate = birthDate;
    if (kind == ListFamily::Proportional) {
      // Folder and file name are joined as they are, so SettingsFolder must end with a separator.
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
    return openForm(form);
  };
  if (kind != ListFamily::Proportional) {
    run();
    return;
  }
  // The callback gives true for mrSaved alone, so closing the form in any other way counts as not
  // saved.
  engine.EditDeclarationUntilMerged(keyFields, keyValues, [&] { return run() == platform::mrSaved; });
}

} // namespace

platform::WindowHook<PersonalDataHandOverHook>& HandOverHook() {
  static platform::WindowHook<PersonalDataHandOverHook> hook;
  return hook;
}

platform::WindowHook<PersonalDataFormOpener>& PersonalDataFormHook() {
  static platform::WindowHook<PersonalDataFormOpener> hook;
  return hook;
}

void HandOverPersonalData(const PersonalDataHandOver& person) {
  // The hook comes before the checks, so a test also sees a request with an empty code or without
  // an engine.
  if (const PersonalDataHandOverHook& hook = HandOverHook().installed()) return hook(person);
  // An empty code identifies nobody: a prefix search would take the first row.
  if (person.PersonCode.isEmpty() || !person.Engine) return;
  const ListFamily kind = ListFamilyOf(person.ListName);
  if (kind == ListFamily::None) return;
  platform::runGuarded(platform::kListsCaption, [&] { handOver(person, kind); });
}
