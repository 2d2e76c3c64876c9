// mktable <schema.txt> <rows.txt> <out.dbf>: writes a table with rows from a
// text schema and a rows text. The rows text is code page 1251: its first line
// names the fields it fills, joined by '#'; every further line is one row, its
// values joined by '#' in the same order. Fields it does not name stay blank.
#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "platform/core/text.h"
#include "tools/toolmain.h"

#include <QFile>
#include <QStringList>

namespace {

QStringList readLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw platform::Error(QStringLiteral("Не удаётся прочитать \"%1\": %2").arg(path, file.errorString()));
  QString text = platform::fromCp1251(file.readAll());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

void makeTable(const QString& schemaPath, const QString& rowsPath, const QString& outPath) {
  const platform::DbfSchema schema = platform::readDbfSchema(schemaPath);
  const QStringList lines = readLines(rowsPath);
  if (lines.isEmpty())
    throw platform::Error(QStringLiteral("\"%1\": нет строки с именами полей").arg(rowsPath));

  // Built aside and renamed into place, so a failed row leaves no table behind.
  platform::DbfRewrite rewrite(outPath, schema.fields, schema.format);
  platform::DbfTable& table = rewrite.table();
  QList<int> columns;
  for (const QString& name : lines[0].split(QLatin1Char('#'))) {
    const int index = table.fieldIndex(name);
    if (index < 0) throw platform::Error(QStringLiteral("\"%1\": в схеме нет поля %2").arg(rowsPath, name));
    columns.append(index);
  }
  for (int i = 1; i < lines.size(); ++i) {
    const QStringList values = lines[i].split(QLatin1Char('#'));
    if (values.size() != columns.size())
      throw platform::Error(QStringLiteral("\"%1\", строка %2: %3 значений вместо %4")
                                .arg(rowsPath)
                                .arg(i + 1)
                                .arg(values.size())
                                .arg(columns.size()));
    platform::DbfRecord record = table.blankRecord();
    for (int k = 0; k < columns.size(); ++k) {
      const platform::DbfField& field = table.fields()[columns[k]];
      if (field.type == 'C' && values[k].size() > field.length)
        throw platform::Error(QStringLiteral("\"%1\", строка %2: значение поля %3 длиннее %4 знаков")
                                  .arg(rowsPath)
                                  .arg(i + 1)
                                  .arg(field.name)
                                  .arg(field.length));
      table.setText(record, columns[k], values[k]);
    }
    table.append(record);
  }
  rewrite.commit();
}

} // namespace

int main(int argc, char** argv) {
  return runTool(argc, argv, "mktable", "<schema.txt> <rows.txt> <out.dbf>", 3,
                 [](const QStringList& args) { makeTable(args[1], args[2], args[3]); });
}
