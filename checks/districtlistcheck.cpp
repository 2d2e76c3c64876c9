// The district list check: every candidate's required data and issuer fields,
// the entries of the list whose district the district book or whose person
// the persons table lacks, then the number of candidates of each district
// against its limit in okrugs.ini.
// Districts are counted by number in a map, so any district number counts.
#include "checks/checkframe.h"
#include "checks/listchecks.h"

#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/ini.h"

#include <QHash>
#include <QSet>
#include <map>

namespace {

// The candidates of one district, with the type and name of its last record.
struct District {
  int count = 0;
  int type = 0;
  QString name;
};

// The district numbers of the book obase.dbf in the list folder, as text;
// none when the book is missing.
QSet<QString> bookNumbers(tdbengine& engine) {
  QSet<QString> numbers;
  platform::Table book(engine.PathOf(QStringLiteral("l"), QStringLiteral("obase.dbf")));
  if (!book.exists()) return numbers;
  book.setReadOnly(true);
  book.open();
  for (book.first(); !book.eof(); book.next())
    numbers.insert(checks::FieldText(book, QStringLiteral("ONUM")));
  return numbers;
}

// The person text of each code of the persons table, its first row winning.
QHash<QString, QString> personTexts(tdbengine& engine) {
  QHash<QString, QString> texts;
  auto persons = checks::OpenListTable(engine, QStringLiteral("persons.dbf"));
  if (!persons) return texts;
  for (; !persons->eof(); persons->next()) {
    const QString code = checks::FieldText(*persons, QStringLiteral("PERSONCODE"));
    if (!texts.contains(code)) texts.insert(code, checks::PersonText(*persons));
  }
  return texts;
}

// The record lines of the entries of m2list.dbf that the flat list leaves
// out: those whose district the book obase.dbf (list folder) does not hold and
// those whose person the persons table does not hold. The flat list is made by
// joining the three on the district's number and the person's code as text,
// exactly, so it holds no row of these entries and the export leaves them
// out: each is named here, by the person of its code or the code itself when
// no person has it.
QStringList leftOutEntries(tdbengine& engine) {
  auto entries = checks::OpenListTable(engine, QStringLiteral("m2list.dbf"));
  if (!entries || entries->eof()) return {};
  const QSet<QString> book = bookNumbers(engine);
  const QHash<QString, QString> persons = personTexts(engine);
  QStringList lines;
  for (; !entries->eof(); entries->next()) {
    const QString number = checks::FieldText(*entries, QStringLiteral("ONUM"));
    const QString code = checks::FieldText(*entries, QStringLiteral("PERSONCODE"));
    const QString who = QStringLiteral("Округ: ") + number;
    const auto person = persons.constFind(code);
    const QString personText = person == persons.constEnd() ? checks::CodeText(code) : person.value();
    QString line;
    if (!book.contains(number))
      checks::AddRecordMessage(line, who, personText,
                               QStringLiteral("Округа нет в справочнике округов, кандидат не войдет в "
                                              "выгружаемые сведения"));
    if (person == persons.constEnd()) checks::AddRecordMessage(line, who, personText, checks::kPersonless);
    checks::AddRecordLine(lines, line);
  }
  return lines;
}

} // namespace

bool CheckDistrictBook(tdbengine& engine, QStringList& report) {
  const QStringList lines = leftOutEntries(engine);
  checks::AppendBlock(report, lines);
  return lines.isEmpty();
}

bool CheckDistrictList(tdbengine& engine, const QString& listName, QStringList& report) {
  const QStringList required = checks::RequiredFields(engine, listName);
  const checks::Captions captions(engine, QStringLiteral("mlist.ini"));
  std::map<int, District> districts;
  QStringList ownLines;
  bool passed = true;
  if (auto table = checks::OpenListTable(engine, QStringLiteral("mlist.dbf"))) {
    for (; !table->eof(); table->next()) {
      const QString person = checks::PersonText(*table);
      const QString name = checks::FieldText(*table, QStringLiteral("ONAME"));
      const QString who = QStringLiteral("Округ: ") + checks::FieldText(*table, QStringLiteral("ONUM")) +
                          QStringLiteral(" (") + checks::Quoted(name) + u')';
      QString line = checks::RecordLine(who, person, checks::MissingText(*table, required, captions));
      checks::AddIssuerMessage(*table, line, who, person);
      // A record whose district number or type is no whole number belongs to
      // no district: its line says so and the list fails.
      QStringList notes;
      const auto number = checks::ReadWholeNumber(*table, QStringLiteral("ONUM"), captions, notes);
      const auto type = checks::ReadWholeNumber(*table, QStringLiteral("OTYPE"), captions, notes);
      if (number && type) {
        District& district = districts[*number];
        ++district.count;
        district.type = *type;
        district.name = name;
      }
      checks::AddRecordMessages(line, who, person, notes);
      if (!line.isEmpty()) passed = false;
      checks::AddRecordLine(ownLines, line);
    }
  }
  const QStringList leftOut = leftOutEntries(engine);
  if (!leftOut.isEmpty()) passed = false;
  ownLines << leftOut;

  const platform::IniFile limits(engine.PathOf(QStringLiteral("l"), QStringLiteral("okrugs.ini")));
  for (const auto& [number, district] : districts) {
    const QString key = QString::number(district.type) + u'_' + QString::number(number);
    const int limit = limits.readInteger(QStringLiteral("omax"), key, 1);
    if (district.count <= limit) continue;
    ownLines << QStringLiteral("Превышено максимально допустимое число кандидатов в округе №") +
                    QString::number(number) + QStringLiteral(" (") + district.name + u')'
             << QStringLiteral("    Число кандидатов в округе ") + QString::number(district.count)
             << QStringLiteral("    Допустимое число кандидатов в округе ") + QString::number(limit);
    passed = false;
  }
  checks::AppendBlock(report, ownLines);
  return passed;
}
