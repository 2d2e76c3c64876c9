// District and association reference tables of a campaign: loading them from
// '#'-separated texts and deriving okrugs.ini, obase.txt, sub_okr.txt and the
// regional branches table from them.
//
// Every operation checks its input before it writes, builds new tables in the
// trash folder and copies them into the list folder only when they are
// complete; a failure is shown in a box and leaves the list folder as it was.
#include "engine/xdbengine.h"

#include "engine/hashtext.h"
#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/initext.h"
#include "platform/core/text.h"
#include "platform/core/textfile.h"
#include "platform/core/textutil.h"

#include <QHash>
#include <algorithm>
#include <functional>

namespace files = platform::files;
using platform::Error;

namespace {

const QStringList kDistrictFields = {QStringLiteral("OTYPE"), QStringLiteral("ONUM"), QStringLiteral("ONAME"),
                                     QStringLiteral("MNUM"), QStringLiteral("SNAME")};
// Places of the district fields above.
constexpr int kOnumColumn = 1;
constexpr int kMnumColumn = 3;
const QStringList kAssociationFields = {QStringLiteral("NUMREGOO"), QStringLiteral("NAMOO"),
                                        QStringLiteral("URDEIST"),  QStringLiteral("SUBJCOD"),
                                        QStringLiteral("NUMREGUP"), QStringLiteral("SOKRNAM")};
const QString kEmpty = QStringLiteral("empty");

// Runs an operation; a failure becomes a box and the result false.
bool reported(const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const Error& e) {
    platform::dialogs().message(e.message(), QStringLiteral("Ошибка!"), platform::Buttons::Ok,
                                platform::Icon::Error);
    return false;
  }
}

// The records of a reference text, one per non-empty line; a line with fewer
// fields than the text has columns gives empty texts for the missing ones.
// lineNumbers, when given, receives each record's line in the file (from 1),
// and fieldsFound the number of fields the line holds, more than the text's
// columns included.
QList<QStringList> readReferenceText(const QString& textPath, int fieldCount,
                                     QList<int>* lineNumbers = nullptr, QList<int>* fieldsFound = nullptr) {
  if (!textPath.contains(QLatin1String(".txt")))
    throw Error(QStringLiteral("Справочник загружается только из текстового файла (.txt): %1").arg(textPath));
  platform::TextFileReader reader(textPath);
  if (!reader.open()) throw Error(QStringLiteral("Не найден файл %1").arg(textPath));
  QList<QStringList> rows;
  QString line;
  int number = 0;
  while (reader.readLine(line)) {
    ++number;
    if (line.isEmpty()) continue;
    QStringList fields = hashtext::splitFirst(line, fieldCount);
    while (fields.size() < fieldCount)
      fields << QString();
    rows << fields;
    if (lineNumbers) *lineNumbers << number;
    if (fieldsFound) *fieldsFound << int(hashtext::splitAll(line).size());
  }
  return rows;
}

// A fresh, empty working table in the trash folder made from a clean template.
void freshWorkingTable(const QString& cleanPath, const QString& workingPath) {
  if (!files::fileExists(cleanPath))
    throw Error(QStringLiteral("Не найдена пустая таблица %1").arg(cleanPath));
  if (QString why; !files::copyFile(cleanPath, workingPath, &why))
    throw Error(QStringLiteral("Не удалось создать рабочую таблицу %1: %2").arg(workingPath, why));
}

void appendRows(const QString& tablePath, const QStringList& fieldNames, const QList<QStringList>& rows) {
  platform::Table table(tablePath);
  table.open();
  for (const QStringList& row : rows) {
    table.append();
    for (int i = 0; i < fieldNames.size(); ++i)
      table.fieldByName(fieldNames[i])->setAsString(row[i]);
    table.post();
  }
  table.close();
}

// Integer of a text field, empty as 0; a text that is no integer is reported
// with its table and row.
int integerOf(const QString& text, const QString& field, const QString& table, int row) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  const int value = t.toInt(&ok);
  if (!ok)
    throw Error(QStringLiteral("Таблица %1, запись %2: значение «%3» поля %4 %5")
                    .arg(table)
                    .arg(row)
                    .arg(text, field,
                         platform::isTooLargeWholeNumber(t) ? QStringLiteral("слишком велико")
                                                            : QStringLiteral("не целое число")));
  return value;
}

QString orEmptyWord(const QString& text) {
  return text.isEmpty() ? kEmpty : text;
}

void checkKey(const QString& key, const QString& tablePath) {
  if (!platform::IniText::validKeyName(key))
    throw Error(
        QStringLiteral("Значение «%1» таблицы %2 не может быть ключом okrugs.ini").arg(key, tablePath));
}

void saveLines(const QString& path, const QStringList& lines) {
  // Lines are separated by CR LF; the last one has none.
  platform::files::saveFileAtomic(path, platform::toCp1251(lines.join(QStringLiteral("\r\n"))));
}

struct District {
  QString otype, onum, oname, mnum, sname;
};

// The keys of a district in okrugs.ini.
QString nameKey(const District& d) {
  return orEmptyWord(d.oname);
}

QString maxKey(const District& d) {
  return orEmptyWord(d.otype) + QLatin1Char('_') + orEmptyWord(d.onum);
}

QList<District> readDistricts(platform::DataSet& table) {
  QList<District> districts;
  for (table.first(); !table.eof(); table.next())
    districts << District{table.fieldByName(QStringLiteral("OTYPE"))->asString(),
                          table.fieldByName(QStringLiteral("ONUM"))->asString(),
                          table.fieldByName(QStringLiteral("ONAME"))->asString(),
                          table.fieldByName(QStringLiteral("MNUM"))->asString(),
                          table.fieldByName(QStringLiteral("SNAME"))->asString()};
  return districts;
}

QList<District> readDistrictTable(const QString& tablePath) {
  platform::Table table(tablePath);
  table.setReadOnly(true);
  table.open();
  QList<District> districts = readDistricts(table);
  table.close();
  return districts;
}

// Every key and count of the districts, checked before anything is written
// from them; the total of mandates.
int checkDistricts(const QList<District>& districts, const QString& tablePath) {
  int total = 0;
  for (int i = 0; i < districts.size(); ++i) {
    const District& d = districts[i];
    total += integerOf(d.mnum, QStringLiteral("MNUM"), tablePath, i + 1);
    checkKey(nameKey(d), tablePath);
    checkKey(maxKey(d), tablePath);
  }
  return total;
}

// The widths of the named fields of a table.
QList<int> fieldWidths(const QString& tablePath, const QStringList& fieldNames) {
  platform::Table table(tablePath);
  table.setReadOnly(true);
  table.open();
  QList<int> widths;
  for (const QString& name : fieldNames)
    widths << table.fieldByName(name)->size();
  table.close();
  return widths;
}

// A district number as the list of the districts tells districts apart: by
// number alone, whatever their kind, so "7" and "07" are one district; a
// number that is no whole number by its text.
QString districtIdentity(const QString& onum) {
  bool whole = false;
  const int number = onum.toInt(&whole);
  return whole ? QStringLiteral("#%1").arg(number) : onum;
}

// What is wrong with each row of districts, as "строка N: ..." texts in the
// order of the rows, N being the row's place: more fields than a district has
// (the rest would be lost), a value holding "#" (it would split the district's
// line in obase.txt and sub_okr.txt) or a control character (a NUL or 0x1A
// ends a text for its reader; okrugs.ini would take it into a key), a value
// wider than its field (the table
// would cut it), a mandate count that is no whole number of 0 or more, a row without a
// district number, and a district number met before, under any kind or
// spelling. The rules of the districts text and of the edited book alike;
// fieldsFound may be empty when every row has the fields of a district.
QStringList districtFaults(const QList<QStringList>& rows, const QList<int>& places,
                           const QList<int>& fieldsFound, const QList<int>& widths) {
  QStringList faults;
  QHash<QString, int> seen; // district -> its first row
  for (int i = 0; i < rows.size(); ++i) {
    const QStringList& row = rows[i];
    QStringList problems;
    if (!fieldsFound.isEmpty() && fieldsFound[i] > kDistrictFields.size())
      problems
          << QStringLiteral("полей %1, а у округа их %2").arg(fieldsFound[i]).arg(kDistrictFields.size());
    for (int f = 0; f < kDistrictFields.size(); ++f) {
      // Trailing blanks are what the table pads with anyway; a number is
      // stored without any blanks.
      const QString value = f == kMnumColumn ? row[f].trimmed() : row[f];
      if (value.contains(QLatin1Char('#')))
        problems << QStringLiteral("значение поля %1 содержит знак «#»").arg(kDistrictFields[f]);
      if (const auto control = std::find_if(row[f].cbegin(), row[f].cend(), platform::isControlCharacter);
          control != row[f].cend())
        problems << QStringLiteral("значение поля %1 содержит управляющий знак с кодом %2")
                        .arg(kDistrictFields[f])
                        .arg(control->unicode());
      qsizetype length = value.size();
      while (length > 0 && value.at(length - 1).isSpace())
        --length;
      if (length > widths[f])
        problems
            << QStringLiteral("значение поля %1 длиннее %2 знаков").arg(kDistrictFields[f]).arg(widths[f]);
    }
    const QString mnum = row[kMnumColumn].trimmed();
    bool whole = true;
    const int mandates = mnum.isEmpty() ? 0 : mnum.toInt(&whole);
    if (!whole || mandates < 0)
      problems << QStringLiteral("число мандатов «%1» не целое неотрицательное число").arg(row[kMnumColumn]);
    const QString onum = row[kOnumColumn].trimmed();
    if (onum.isEmpty()) {
      problems << QStringLiteral("не указан номер округа");
    } else {
      const QString district = districtIdentity(onum);
      if (const auto first = seen.constFind(district); first != seen.constEnd())
        problems << QStringLiteral("округ %1 уже указан в строке %2").arg(onum).arg(first.value());
      else
        seen.insert(district, places[i]);
    }
    if (!problems.isEmpty())
      faults << QStringLiteral("строка %1: %2").arg(places[i]).arg(problems.join(QStringLiteral("; ")));
  }
  return faults;
}

// The one box of refused districts: the heading, then the faults; a long
// list is cut, the count of the rest said.
QString districtRefusal(const QString& heading, const QStringList& faults) {
  constexpr int kShown = 20;
  QString text = heading + QLatin1Char('\n');
  text += faults.mid(0, kShown).join(QLatin1Char('\n'));
  if (faults.size() > kShown)
    text += QStringLiteral("\n... и ещё строк с ошибками: %1").arg(faults.size() - kShown);
  return text;
}

// The districts of a table as rows of the districts text, in its field order.
QList<QStringList> districtRows(const QList<District>& districts) {
  QList<QStringList> rows;
  for (const District& d : districts)
    rows << QStringList{d.otype, d.onum, d.oname, d.mnum, d.sname};
  return rows;
}

void writeDistrictIni(const tdbengine& engine, const QString& tablePath) {
  int total = 0;
  if (files::fileExists(tablePath)) {
    const QList<District> districts = readDistrictTable(tablePath);
    // A bad row leaves okrugs.ini as it was.
    total = checkDistricts(districts, tablePath);
    platform::IniFile ini(engine.PathOf(QStringLiteral("l"), QStringLiteral("okrugs.ini")));
    ini.beginUpdate();
    ini.eraseSection(QStringLiteral("omax"));
    ini.eraseSection(QStringLiteral("onames"));
    for (const District& d : districts) {
      ini.writeString(QStringLiteral("onames"), nameKey(d), QString());
      ini.writeString(QStringLiteral("omax"), maxKey(d), d.mnum);
    }
    ini.endUpdate();
  }
  const int maxmnum = CampaignSettings::of(engine).maxmnum();
  if (maxmnum != total)
    platform::dialogs().message(
        QStringLiteral("Количество мандатов не соответствует введенному максимальному числу кандидатов по "
                       "мажоритарной системе"),
        platform::kListsCaption, platform::Buttons::Ok);
}

void writeDistrictTexts(const tdbengine& engine, const QString& tablePath) {
  if (!files::fileExists(tablePath))
    throw Error(QStringLiteral("Не найдена таблица округов %1").arg(tablePath));
  platform::Query query(engine.OwnerForm);
  query.setSql(QStringLiteral("select * from ") + platform::sqlQuote(tablePath) +
               QStringLiteral(" order by onum asc "));
  query.open();
  const QList<District> districts = readDistricts(query);
  query.close();

  QStringList obase, subOkr;
  QString previousSubject;
  int subjectNumber = 0;
  // A line break in a value is one blank: each district stays one line.
  const auto line = hashtext::lineBreaksAsBlanks;
  for (const District& d : districts) {
    const QString subject = line(d.sname);
    obase << hashtext::join({subject, line(d.onum), line(d.oname), line(d.mnum)});
    if (subject != previousSubject) ++subjectNumber;
    previousSubject = subject;
    subOkr << hashtext::join({subject, QString::number(subjectNumber), line(d.oname)});
  }
  saveLines(engine.PathOf(QStringLiteral("l"), QStringLiteral("obase.txt")), obase);
  saveLines(engine.PathOf(QStringLiteral("l"), QStringLiteral("sub_okr.txt")), subOkr);
}

} // namespace

bool tdbengine::ImportDistricts(const QString& textPath) {
  return reported([&] {
    const QString working = PathOf(QStringLiteral("t"), QStringLiteral("obase.dbf"));
    freshWorkingTable(PathOf(QStringLiteral("c"), QStringLiteral("obase.dbf")), working);
    QList<int> lineNumbers, fieldsFound;
    const QList<QStringList> rows =
        readReferenceText(textPath, kDistrictFields.size(), &lineNumbers, &fieldsFound);
    const QStringList faults =
        districtFaults(rows, lineNumbers, fieldsFound, fieldWidths(working, kDistrictFields));
    if (!faults.isEmpty())
      throw Error(districtRefusal(
          QStringLiteral("Справочник округов не загружен: в файле %1 есть ошибки.").arg(textPath), faults));
    appendRows(working, kDistrictFields, rows);
    checkDistricts(readDistrictTable(working), working);
    // The book goes in first: the derived files never describe a book that
    // failed to arrive.
    const QString book = PathOf(QStringLiteral("l"), QStringLiteral("obase.dbf"));
    tablefiles::copyTable(working, book);
    writeDistrictIni(*this, book);
    writeDistrictTexts(*this, book);
  });
}

bool tdbengine::ImportAssociations(const QString& textPath) {
  return reported([&] {
    const QString working = PathOf(QStringLiteral("t"), QStringLiteral("pubun.dbf"));
    freshWorkingTable(PathOf(QStringLiteral("c"), QStringLiteral("pubun.dbf")), working);
    appendRows(working, kAssociationFields, readReferenceText(textPath, kAssociationFields.size()));
    tablefiles::copyTable(working, PathOf(QStringLiteral("l"), QStringLiteral("pubun.dbf")));
  });
}

bool tdbengine::CheckDistrictTable(const QString& tablePath) {
  return reported([&] {
    const QList<District> districts = readDistrictTable(tablePath);
    QList<int> places;
    for (int i = 1; i <= districts.size(); ++i)
      places << i;
    const QStringList faults =
        districtFaults(districtRows(districts), places, {}, fieldWidths(tablePath, kDistrictFields));
    if (!faults.isEmpty())
      throw Error(
          districtRefusal(QStringLiteral("Справочник округов не сохранен: в нем есть ошибки."), faults));
    checkDistricts(districts, tablePath);
  });
}

bool tdbengine::WriteDistrictIni(const QString& tablePath) {
  return reported([&] { writeDistrictIni(*this, tablePath); });
}

bool tdbengine::WriteDistrictTexts(const QString& tablePath) {
  return reported([&] { writeDistrictTexts(*this, tablePath); });
}

QString tdbengine::BuildRegionalBranchesAside(const QString& registrationNumber) {
  const QString source = PathOf(QStringLiteral("l"), QStringLiteral("pubun.dbf"));
  const QString working = PathOf(QStringLiteral("t"), QStringLiteral("pubun_p.dbf"));
  freshWorkingTable(PathOf(QStringLiteral("c"), QStringLiteral("pubun.dbf")), working);
  if (!files::fileExists(source)) throw Error(QStringLiteral("Не найдена таблица %1").arg(source));

  // The branches of the association: its own registration number above
  // them, a subject, and the regional level (the tests in this order).
  QList<QStringList> branches;
  platform::Table table(source);
  table.setReadOnly(true);
  table.open();
  int row = 0;
  for (table.first(); !table.eof(); table.next()) {
    ++row;
    auto text = [&](const QString& field) { return table.fieldByName(field)->asString(); };
    if (text(QStringLiteral("NUMREGUP")) != registrationNumber) continue;
    if (integerOf(text(QStringLiteral("SUBJCOD")), QStringLiteral("SUBJCOD"), source, row) == 0) continue;
    if (integerOf(text(QStringLiteral("URDEIST")), QStringLiteral("URDEIST"), source, row) != 3) continue;
    QStringList values;
    for (const QString& field : kAssociationFields)
      values << text(field);
    values << QString::number(branches.size() + 1);
    branches << values;
  }
  table.close();

  appendRows(working, QStringList(kAssociationFields) << QStringLiteral("NUM"), branches);
  return working;
}
