#include "db_fixture.h"

#include "platform/core/files.h"
#include "platform/core/paths.h"

void makeTable(const QString& winPath, const QList<platform::DbfField>& fields,
               const QList<QStringList>& rows) {
  using namespace platform;
  files::makePath(winPath.left(winPath.lastIndexOf(u'\\')));
  DbfTable::create(toHostPath(winPath), fields);
  DbfTable table(toHostPath(winPath), DbfTable::ReadWrite);
  for (const QStringList& row : rows) {
    DbfRecord record = table.blankRecord();
    for (int i = 0; i < row.size(); ++i)
      table.setText(record, i, row[i]);
    table.append(record);
  }
}

QStringList columnInFile(const QString& winPath, const QString& field) {
  platform::Table table(winPath);
  table.setReadOnly(true);
  table.open();
  QStringList texts;
  for (table.first(); !table.eof(); table.next())
    texts << table.fieldByName(field)->asString();
  return texts;
}
