/*
 * Gives the list checks their shared steps: reading rules and captions, opening a table, wording
 * the faults of a record and gathering them into a block. A check walks the table from
 * OpenListTable, builds a line per record with MissingText, RecordLine and the message adders,
 * passes it to AddRecordLine, and finally hands the block to AppendBlock. An empty text means no
 * fault along this path, so empty lines and blocks are dropped without a test by the caller.
 * Captions and Numbering keep state between calls; a Numbering must see the records in list order,
 * and finish comes last.
 */
#include "checks/checkframe.h"

#include "engine/hashtext.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/ini.h"
#include "platform/core/textutil.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace checks {

namespace {

const QString kList = QStringLiteral("l");

} // namespace

const QString kNotFilled = QStringLiteral("Не заполнены следующие обязательные поля: ");

QStringList RequiredFields(tdbengine& engine, const QString& listName) {
  const platform::IniFile rules(engine.PathOf(kList, QStringLiteral("flc.ini")));
  QStringList fields;
  // A key such as "DCODE:notempty" gives DCODE. A matching key without a colon is taken whole.
  for (const QString& key : rules.readSection(listName))
    if (key.contains(QLatin1String("notempty"))) fields.append(key.section(u':', 0, 0));
  return fields;
}

Captions::Captions(tdbengine& engine, const QString& dictionaryName) {
  const QString section = QStringLiteral("caption");
  const platform::IniFile dictionary(engine.PathOf(kList, dictionaryName));
  for (const QString& key : dictionary.readSection(section)) {
    const QString field = key.toUpper();
    // Keys that differ only in case fall on one entry, and the first in the file wins.
    if (!captions_.contains(field)) captions_.insert(field, dictionary.readString(section, key, QString()));
  }
}

QString Captions::ofOrName(const QString& field) const {
  const QString caption = of(field);
  return caption.isEmpty() ? field : caption;
}

std::unique_ptr<platform::Table> OpenListTable(tdbengine& engine, const QString& tableName) {
  auto table = std::make_unique<platform::Table>(engine.PathOf(QStringLiteral("a"), tableName));
  // Existence is tested before opening, so a missing list is a null the caller must test, while a
  // table that exists but has no records comes back at eof.
  if (!table->exists()) return nullptr;
  table->setReadOnly(true);
  table->open();
  table->first();
  return table;
}

QString FieldText(const platform::DataSet& record, const QString& field) {
  return record.fieldByName(field)->asString();
}

QString PersonText(const platform::DataSet& record) {
  QString text =
      FieldText(record, QStringLiteral("LAST_NAME")) + u' ' + FieldText(record, QStringLiteral("FIRST_NAME"));
  const QString middle = FieldText(record, QStringLiteral("MID_NAME"));
  if (!middle.isEmpty()) text += u' ' + middle;
  return text + QStringLiteral(", ") + FieldText(record, QStringLiteral("DATE_BIRTH"));
}

QString Quoted(const QString& text) {
  return u'"' + text + u'"';
}

void AddEntry(QString& missing, const QString& caption) {
  if (!missing.isEmpty()) missing += QStringLiteral(", ");
  missing += Quoted(caption);
}

QString MissingText(const platform::DataSet& record, const QStringList& fields, const Captions& captions) {
  QString missing;
  for (const QString& field : fields)
    if (FieldText(record, field).isEmpty()) AddEntry(missing, captions.of(field));
  return missing;
}

QString RecordLine(const QString& who, const QString& person, const QString& missing,
                   const QString& separator) {
  if (missing.isEmpty()) return QString();
  return who + QStringLiteral(". ") + person + separator + kNotFilled + missing;
}

void AddRecordMessage(QString& line, const QString& who, const QString& person, const QString& message) {
  if (line.isEmpty()) line = who + QStringLiteral(". ") + person;
  line += QStringLiteral(". ") + message;
}

void AddRecordMessages(QString& line, const QString& who, const QString& person, const QStringList& notes) {
  for (const QString& note : notes)
    AddRecordMessage(line, who, person, note);
}

void AddIssuerMessage(const platform::DataSet& record, QString& line, const QString& who,
                      const QString& person) {
  // One filled field of the two is enough; the line is then left as it was.
  if (!FieldText(record, QStringLiteral("DPLACE")).isEmpty() ||
      !FieldText(record, QStringLiteral("DCODE")).isEmpty())
    return;
  const QString message = QStringLiteral(
      "Должно быть заполнено хотя бы одно из полей \"Кем выдан\" и \"Код выдавшей организации\"!");
  if (line.isEmpty())
    line = who + QStringLiteral(". ") + person + QStringLiteral(". ") + message;
  else
    line += QStringLiteral(", ") + message;
}

std::optional<int> WholeNumber(const QString& text) {
  static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
  // Blank text counts as 0 here, so a caller that must tell a blank from a zero has to test the
  // text itself, as everySubjectUsed does.
  if (text.trimmed().isEmpty()) return 0;
  // The pattern judges the form and toInt the range: "12a" stops here, while "3000000000" matches
  // and then fails in toInt because it does not fit an int.
  if (!whole.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt; // beyond the range of a whole number
  return value;
}

QString NotWholeNumberText(const QString& caption, const QString& value) {
  // WholeNumber gives nothing for both a malformed and an oversized text, so the value is examined
  // again to choose the wording.
  return QStringLiteral("Значение ") + Quoted(value) + QStringLiteral(" поля ") + Quoted(caption) +
         (platform::isTooLargeWholeNumber(value) ? QStringLiteral(" слишком велико")
                                                 : QStringLiteral(" не является целым числом"));
}

std::optional<int> ReadWholeNumber(const platform::DataSet& record, const QString& field,
                                   const Captions& captions, QStringList& notes) {
  const QString text = FieldText(record, field);
  const std::optional<int> number = WholeNumber(text);
  if (!number) notes.append(NotWholeNumberText(captions.ofOrName(field), text));
  return number;
}

void Numbering::next(int number, const QString& text) {
  // After 3, a 5 adds "за номером 3 следует 5". The sum is done in 64 bits because previous_ + 1
  // would overflow at the largest int.
  if (qint64(number) != qint64(previous_) + 1) {
    pieces_.append(previous_ == 0 ? QStringLiteral("Нумерация списка начинается не с 1")
                                  : QStringLiteral("за номером ") + QString::number(previous_) +
                                        QStringLiteral(" следует ") + text);
  }
  // The number is kept even after a break, so 1, 2, 5, 6 reports one break and not two.
  previous_ = number;
}

QString Numbering::nextRecord(const platform::DataSet& record, const Captions& captions, QStringList& notes) {
  const QString field = QStringLiteral("LNUM");
  const QString text = FieldText(record, field);
  // A text that is no whole number leaves previous_ alone: 1, "x", 2 has a note for "x" but no
  // break in the numbering.
  if (const auto number = ReadWholeNumber(record, field, captions, notes)) next(*number, text);
  return QStringLiteral("Номер в списке: ") + text;
}

void Numbering::finish(QStringList& block) const {
  if (pieces_.isEmpty()) return;
  block << QStringLiteral("Нумерация списка не сплошная:") << pieces_.join(QStringLiteral("; ")) << QString();
}

const QString kPersonless =
    QStringLiteral("Сведений о лице с этим кодом нет, запись не войдет в выгружаемые сведения");

QString CodeText(const QString& code) {
  return QStringLiteral("Код ") + Quoted(code);
}

QStringList PersonlessEntries(tdbengine& engine, const QString& linkTable, const QString& personsTable,
                              const std::function<QString(const platform::DataSet&)>& whoOf) {
  auto entries = OpenListTable(engine, linkTable);
  if (!entries || entries->eof()) return {};
  const QString code = QStringLiteral("PERSONCODE");
  // The codes are gathered once, so each entry needs a set lookup and not a walk through the
  // persons. With no persons table the set stays empty and every entry is reported.
  QSet<QString> codes;
  if (auto persons = OpenListTable(engine, personsTable))
    for (; !persons->eof(); persons->next())
      codes.insert(FieldText(*persons, code));
  QStringList lines;
  for (; !entries->eof(); entries->next()) {
    const QString own = FieldText(*entries, code);
    if (codes.contains(own)) continue;
    QString line;
    AddRecordMessage(line, whoOf(*entries), CodeText(own), kPersonless);
    AddRecordLine(lines, line);
  }
  return lines;
}

QStringList ControlCharacterLines(tdbengine& engine, const QString& tableName) {
  auto table = OpenListTable(engine, tableName);
  if (!table || table->eof()) return {};
  const QString tablePath = engine.PathOf(QStringLiteral("a"), tableName);
  const QStringList keys = engine.ExportFieldList(tablePath);
  // Fields are looked up once and read again for each record. They stand in the same order as
  // keys, because the loop uses one index for both.
  std::vector<platform::Field*> fields;
  for (const QString& key : keys)
    fields.push_back(table->fieldByName(key));
  // Drops the last extension: "plist.dbf" leads to "plist.ini".
  const Captions captions(engine, tableName.section(u'.', 0, -2) + QStringLiteral(".ini"));
  // PersonText throws if one of these fields is lacking, so a table without all four is named by
  // its file name in the messages.
  const bool persons =
      table->findField(QStringLiteral("LAST_NAME")) && table->findField(QStringLiteral("FIRST_NAME")) &&
      table->findField(QStringLiteral("MID_NAME")) && table->findField(QStringLiteral("DATE_BIRTH"));
  QStringList block;
  QString value;
  for (; !table->eof(); table->next()) {
    QString line;
    for (size_t k = 0; k < fields.size(); ++k) {
      fields[k]->readString(value);
      // The search stops at the first such character, so a value with several gets one message,
      // naming the first.
      const auto mark = std::find_if(value.cbegin(), value.cend(), hashtext::isBlankedInText);
      if (mark == value.cend()) continue;
      const QString who = QStringLiteral("Запись ") + QString::number(table->recNo());
      // The first faulty field starts the line with the record number, and later ones are added to
      // the same line. The code is put into the last literal alone, so a "%1" in a caption stays
      // as text; a TAB shows as 9.
      AddRecordMessage(line, who, persons ? PersonText(*table) : tableName,
                       QStringLiteral("Поле ") + Quoted(captions.ofOrName(keys[int(k)])) +
                           QStringLiteral(" содержит знак с кодом %1, в выгружаемый файл вместо него "
                                          "записывается пробел")
                               .arg(mark->unicode()));
    }
    AddRecordLine(block, line);
  }
  return block;
}

void AddRecordLine(QStringList& block, const QString& line) {
  if (line.isEmpty()) return;
  block << line << QString();
}

void AppendBlock(QStringList& report, const QStringList& block) {
  if (block.isEmpty()) return;
  report << QString() << block;
}

} // namespace checks
