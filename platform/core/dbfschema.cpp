// Text schemas of template tables.
#include "platform/core/dbf.h"
#include "platform/core/dbfinternal.h"
#include "platform/core/error.h"

#include <QFile>
#include <QRegularExpression>

namespace platform {

// Turns the text of a table schema into a DbfSchema, one field per line, with an optional @version
// line ahead of the fields. Parsing stops at the first bad line with an Error naming the schema
// and line. The collected fields then go through dbfdetail::checkedFields as a whole.
// readDbfSchema feeds a file's UTF-8 text into the same parser.
DbfSchema parseDbfSchema(const QString& text, const QString& schemaName) {
  DbfSchema schema;
  const QStringList lines = text.split(QLatin1Char('\n'));
  bool versionSeen = false;
  for (int i = 0; i < lines.size(); ++i) {
    // Trimming also drops the '\r' of CRLF files and keeps the split below from yielding an empty
    // first word.
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    auto bad = [&](const QString& what) {
      return Error(QStringLiteral("Схема \"%1\", строка %2: %3").arg(schemaName).arg(i + 1).arg(what));
    };
    const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
    if (words[0] == QLatin1String("@version")) {
      if (versionSeen || !schema.fields.isEmpty() || words.size() != 2)
        throw bad(QStringLiteral("лишняя строка @version"));
      if (words[1] == QLatin1String("3"))
        schema.format = DbfFormat::DBase3;
      else if (words[1] == QLatin1String("4"))
        schema.format = DbfFormat::DBase4;
      else
        throw bad(QStringLiteral("версия должна быть 3 или 4"));
      versionSeen = true;
      continue;
    }
    if (words.size() < 2 || words.size() > 4 || words[1].size() != 1)
      throw bad(QStringLiteral("ожидается \"ИМЯ ТИП [ДЛИНА [ДЕСЯТИЧНЫЕ]]\""));
    // Omitted numbers stay 0, so "NAME C 20" gives length 20 and decimals 0.
    int numbers[2] = {0, 0};
    for (int k = 2; k < words.size(); ++k) {
      bool ok = false;
      numbers[k - 2] = words[k].toInt(&ok);
      if (!ok || numbers[k - 2] < 0) throw bad(QStringLiteral("\"%1\" не число").arg(words[k]));
    }
    const char type = char(words[1][0].toUpper().toLatin1());
    if ((type == 'C' || type == 'N' || type == 'F') && words.size() < 3)
      throw bad(QStringLiteral("поле %1 без длины").arg(words[0]));
    schema.fields.append(DbfField(words[0], type, numbers[0], numbers[1]));
  }
  if (schema.fields.isEmpty())
    throw Error(QStringLiteral("Схема \"%1\": нет ни одного поля").arg(schemaName));
  dbfdetail::checkedFields(schemaName, schema.fields);
  return schema;
}

DbfSchema readDbfSchema(const QString& schemaPath) {
  QFile file(schemaPath);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Не удаётся прочитать схему \"%1\": %2").arg(schemaPath, file.errorString()));
  return parseDbfSchema(QString::fromUtf8(file.readAll()), schemaPath);
}

} // namespace platform
