// The declaration copies of the personal-data form: the tables the
// DetailTables lines name, opened and bound to their tabs at set-up, and
// released at close.
#include "candidate/xkddata.h"

#include "candidate/detailtables.h"
#include "engine/xdbengine.h"
#include "persons/routines.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/textutil.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"

#include <QPushButton>
#include <algorithm>

namespace {

// The edit table whose dictionary lays out a grid: "itg" shows like "it".
QString editTagOf(const QString& gridTag) {
  return gridTag.endsWith(QLatin1Char('g')) ? gridTag.chopped(1) : gridTag;
}

bool isGridCopy(const QString& tag) {
  return tag.endsWith(QLatin1Char('g')) && tag != QLatin1String("ppotg") && tag != QLatin1String("cpotg");
}

} // namespace

QStringList TForm7::ReferenceList(const QString& stem, bool sorted) const {
  QStringList items = platform::IniFile(SettingsFolder + stem + QStringLiteral(".ini")).readSection(stem);
  if (sorted)
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return platform::localeCompare(a, b) < 0; });
  return items;
}

void TForm7::bindDetailTables() {
  const QHash<QString, QString> paths = ReadDetailTables(DetailTables);
  QStringList damaged;
  for (const QString& tag : DetailTags()) {
    if (!paths.contains(tag)) continue;
    DetailPath.insert(tag, paths.value(tag));
    auto* table = new platform::Table(paths.value(tag), this);
    DetailTable.insert(tag, table);
    if (tag == QLatin1String("ppotg") || tag == QLatin1String("cpotg")) continue;
    DetailSource.insert(tag, new platform::DataSource(table, this));
  }
  for (const QString& tag : DetailTags()) {
    platform::Table* table = DetailTable.value(tag);
    if (!table || !DetailSource.contains(tag) || !platform::files::fileExists(table->tableName())) continue;
    try {
      table->setReadOnly(isGridCopy(tag));
      table->open();
    } catch (const platform::Error& e) {
      damaged << e.message();
      continue;
    }
    bindDetail(tag);
  }
  // The kinds without an open edit table keep their buttons disabled.
  boundKinds_.clear();
  for (auto it = tabButtons_.cbegin(); it != tabButtons_.cend(); ++it) {
    bool open = DetailOpen(it.key()) && DetailOpen(it.key() + QLatin1Char('g'));
    if (it.key() == QLatin1String("pt") || it.key() == QLatin1String("ct")) {
      const QString coOwners = it.key().left(1) + QStringLiteral("pot");
      open = open && DetailOpen(coOwners) && DetailTable.contains(coOwners + QLatin1Char('g'));
    }
    if (open) boundKinds_ << it.key();
    for (QPushButton* button : it.value())
      button->setEnabled(open);
  }
  if (!damaged.isEmpty())
    platform::tell(QStringLiteral("Таблицы сведений о доходах и имуществе не открыты:\n") +
                       damaged.join('\n'),
                   platform::Icon::Error);
  setDefaultCountries();
}

bool TForm7::DetailOpen(const QString& tag) const {
  const platform::Table* table = DetailTable.value(tag);
  return table && table->active();
}

void TForm7::bindDetail(const QString& tag) {
  platform::DataSource* source = DetailSource.value(tag);
  for (const DetailControl& control : detailControls_) {
    if (control.tag != tag) continue;
    control.control->setDataSource(source);
    control.control->setDataField(control.field);
  }
  for (const DetailPickList& list : detailPickLists_) {
    if (list.tag != tag) continue;
    list.combo->clear();
    list.combo->addItems(ReferenceList(list.stem, list.sorted));
    list.combo->refresh();
  }
  for (QWidget* clarification : clarifications_.value(tag))
    clarification->setEnabled(false);
  if (platform::DBGrid* grid = detailGrids_.value(tag)) {
    grid->setDataSource(source);
    // A grid copy shows like its edit table; a co-owner grid by its own table.
    Engine->SetupGrid(DetailPath.value(editTagOf(tag)), *grid);
  }
}

void TForm7::setDefaultCountries() {
  for (const char* tag : {"it", "pt", "at", "st", "ut", "ot"}) {
    // An edit table that is not open has no row to fill.
    if (!DetailOpen(QString::fromLatin1(tag))) continue;
    platform::Table& table = *DetailTable.value(QString::fromLatin1(tag));
    if (!table.fieldByName(QStringLiteral("COUNTRY"))->asString().isEmpty()) continue;
    table.edit();
    table.fieldByName(QStringLiteral("COUNTRY"))->setAsString(QStringLiteral("Россия"));
    table.post();
  }
}

void TForm7::FormClose() {
  if (modalResult() != platform::mrSaved) RestoreOpenedPerson();
  if (!ListName.contains(QLatin1String("plist"))) return;
  for (const QString& tag : DetailSource.keys())
    delete DetailSource.take(tag);
  for (const QString& tag : DetailTable.keys()) {
    if (tag == QLatin1String("ppotg") || tag == QLatin1String("cpotg")) continue;
    delete DetailTable.take(tag);
  }
}

// Rules of the form store the person at once (a passing series, a capitalised
// name, an address), and each store takes every value typed so far with it,
// a value the save refused included. Left without saving, the person is what
// the opener handed over, whoever saves the table afterwards.
void TForm7::RestoreOpenedPerson() {
  if (openedPerson_.isEmpty() || !Person->active() || Person->recNo() != openedRecNo_) return;
  platform::restoreRowTexts(*Person, openedPerson_);
}
