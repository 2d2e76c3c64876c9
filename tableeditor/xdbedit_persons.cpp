// The person on a row of a list table: the personal-data forms opened by a
// double-click or Enter, with the candidate's declaration rows copied aside
// and merged back after a save; the person search and the identity change.
#include "tableeditor/xdbedit.h"

#include "candidate/xkddata.h"
#include "engine/xdbengine.h"
#include "persons/routines.h"
#include "persons/xrename.h"
#include "persons/xsearch.h"
#include "persons/xuddata.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/ini.h"
#include "platform/widgets/dbgrid.h"
#include "tableeditor/persondata.h"
#include "tableeditor/personforms.h"

#include <QAction>
#include <QTabWidget>

namespace {

void setTabVisible(TForm7& form, QWidget* tab, bool visible) {
  form.PageControl1->setTabVisible(form.PageControl1->indexOf(tab), visible);
}

} // namespace

void TfTEdit::DBGrid1DblClick() {
  if (!TableName.contains(QLatin1String("list.dbf"))) return;
  platform::DataSet* data = Data();
  if (!data) return;
  QStringList identity = {QString(), QString(), QString(), QString()};
  // An empty table gains no empty row: the identity box says what is missing.
  if (hasRow()) {
    // A text the cell refused (its box shown) opens no form: the operator
    // mends the cell first.
    if (!DBGrid1->commitEditor()) return;
    if (!RowPending(*data)) data->edit();
    data->post();
    const QString selected = DBGrid1->columnField(DBGrid1->selectedIndex()).toUpper();
    if ((selected == QLatin1String("LAST_NAME") || selected == QLatin1String("FIRST_NAME") ||
         selected == QLatin1String("MID_NAME")) &&
        !data->fieldByName(selected)->asString().isEmpty())
      CapitaliseNames(*data);
    identity = RowIdentity(*data);
  }
  if (identity[0].isEmpty() || identity[1].isEmpty() || identity[3].isEmpty()) {
    platform::tell(QStringLiteral("НЕ заполнены ВСЕ идентифицирующие поля (Фамилия, Имя, Дата рождения)!"),
                   platform::Icon::Warning);
    return;
  }
  const bool chooser = choose->isVisible();
  for (PersonFormKind kind : PersonFormKindsFor(TableName)) {
    switch (kind) {
    case PersonFormKind::Candidate:
      openCandidate(*data, identity);
      break;
    case PersonFormKind::DistrictCandidate:
      openDistrictCandidate(*data, identity);
      break;
    case PersonFormKind::RepresentativeOrOther:
      openRepresentative(*data, identity);
      break;
    }
  }
  // The editor used as a chooser closes once the forms are done.
  if (chooser) setModalResult(platform::mrChosen);
}

QStringList TfTEdit::PrepareCandidateSubTables() {
  return Engine->PrepareDeclarationCopies(PersonKeyFields(), RowIdentity(*Data()));
}

void TfTEdit::openCandidate(platform::DataSet& data, const QStringList& identity) {
  // The copies first: a missing template or a damaged table stops here, with
  // no form and nothing to merge back.
  const QStringList prepared = PrepareCandidateSubTables();
  const QStringList& tables = DetailTables && !DetailTables->isEmpty() ? *DetailTables : prepared;
  const platform::IniFile settings(SettingsFolder + QStringLiteral("settings.ini"));
  const bool cobool = settings.readBool(QStringLiteral("defaults"), QStringLiteral("cobool"), false);

  const QString districtList = Engine->PathOf(QStringLiteral("t"), QStringLiteral("mlist.dbf"));
  if (PersonListedInIndex(Engine->PathOf(QStringLiteral("a"), QStringLiteral("mlist.ini")),
                          QStringLiteral("mlist"), identity) &&
      data.fieldByName(QStringLiteral("JPOS"))->asString().isEmpty())
    CopyPersonDetailsFromTable(data, districtList, identity);

  const bool merged = Engine->EditDeclarationUntilMerged(PersonKeyFields(), identity, [&] {
    TForm7 form(this, Engine, TableName, TablePath, SettingsFolder, &data, PersonKeyFields(), identity,
                tables);
    setTabVisible(form, form.TabSheet9, cobool);
    setTabVisible(form, form.TabSheet10, cobool);
    return OpenEditorForm(form) == platform::mrSaved;
  });
  if (merged) CopyPersonDetailsToTable(data, districtList, identity);
}

void TfTEdit::openDistrictCandidate(platform::DataSet& data, const QStringList& identity) {
  const QStringList none;
  TForm7 form(this, Engine, TableName, TablePath, SettingsFolder, &data, PersonKeyFields(), identity,
              DetailTables ? *DetailTables : none);
  for (QWidget* tab : {form.TabSheet2, form.TabSheet4, form.TabSheet5, form.TabSheet6, form.TabSheet7,
                       form.TabSheet8, form.TabSheet9, form.TabSheet10})
    setTabVisible(form, tab, false);

  const QString proportionalList = Engine->PathOf(QStringLiteral("t"), QStringLiteral("plist.dbf"));
  if (PersonListedInIndex(Engine->PathOf(QStringLiteral("a"), QStringLiteral("plist.ini")),
                          QStringLiteral("plist"), identity) &&
      data.fieldByName(QStringLiteral("JPOS"))->asString().isEmpty())
    CopyPersonDetailsFromTable(data, proportionalList, identity);

  if (OpenEditorForm(form) == platform::mrSaved) CopyPersonDetailsToTable(data, proportionalList, identity);
}

void TfTEdit::openRepresentative(platform::DataSet& data, const QStringList& identity) {
  TForm11 form(this, TableName, TablePath, SettingsFolder, &data, PersonKeyFields(), identity, Engine);
  OpenEditorForm(form);
}

void TfTEdit::BitBtn1Click() {
  // What the table editor should do with a search is not settled: the form
  // is shown and its results are left unused.
  QString descriptor;
  QString condition;
  TForm19 form(this, descriptor, SettingsFolder, Data(), condition);
  OpenEditorForm(form);
}

void TfTEdit::BitBtn2Click() {
  platform::DataSet* data = Data();
  if (!data || !hasRow()) return;
  const QStringList old = RowIdentity(*data);
  QString lastName = old[0], firstName = old[1], midName = old[2], birthDate = old[3];
  int result = platform::mrNone;
  {
    TForm20 form(this, SettingsFolder, data, lastName, firstName, midName, birthDate);
    result = OpenEditorForm(form);
  }
  const QStringList renamed = {lastName, firstName, midName, birthDate};
  if (result != platform::mrOk || renamed == old) return;
  if (!platform::askYes(QStringLiteral("Изменить идентифицирующие сведения?"))) return;
  // The declaration tables are read before the row changes, so that a damaged
  // one leaves the person as it was everywhere.
  const QStringList tables = DeclarationTablesToRename(*Engine);
  if (!RowPending(*data)) data->edit();
  for (int i = 0; i < 4; ++i)
    data->fieldByName(PersonKeyFields()[i])->setAsString(renamed[i]);
  data->post();
  RenamePersonInTables(tables, old, renamed);
}
