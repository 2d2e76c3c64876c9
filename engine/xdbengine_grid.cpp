// Tables shown in data grids, laid out by their dictionaries.
#include "engine/xdbengine.h"
#include "engine/xviset.h"

#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"

// Attaches the data source before the table is opened, so a missing table throws before the grid
// is touched.
void tdbengine::OpenInGrid(const QString& tablePath, platform::DBGrid& grid) {
  platform::Table* table = CreateTableObject(tablePath);
  if (!table) throw platform::Error(QStringLiteral("Не найдена таблица %1").arg(tablePath));
  grid.setDataSource(CreateDataSource(*table));
  table->open();
}

platform::DataSource* tdbengine::CreateDataSource(platform::DataSet& dataset) {
  return new platform::DataSource(&dataset, OwnerForm);
}

void tdbengine::BindNavigator(platform::DBGrid& grid, platform::DBNavigator& navigator) {
  // A grid without a data source leaves the navigator bound as it was.
  if (grid.dataSource()) navigator.setDataSource(grid.dataSource());
}

void tdbengine::SetupGrid(const QString& tablePath, platform::DBGrid& grid) {
  const QString dictionary = TableIniPath(tablePath);
  const QString dictionaryName = dictionary.mid(DirOf(dictionary).size());
  // Swaps a four-character extension for the table's own: "plist.ini" loses its last 4 characters
  // and becomes "plist.dbf". A dictionary name with a longer or shorter extension would be cut
  // wrongly.
  const QString tableName = dictionaryName.left(dictionaryName.size() - 4) + QStringLiteral(".dbf");
  ApplyGridView(dictionary, CampaignFolder + ListSubDir, grid, tableName);
}

void tdbengine::CloseGrid(platform::DBGrid& grid) {
  platform::DataSource* source = grid.dataSource();
  if (!source || !source->dataSet()) return;
  platform::DataSet* dataset = source->dataSet();
  dataset->close();
  // Deletes the dataset itself, so it must come from new, and callers must drop their pointers to
  // it.
  delete dataset;
}
