#pragma once
// The frame that every per-list check follows: the required fields of a list
// from flc.ini, the captions of its dictionary file, the person text, the
// record line, the numbering of the numbered lists and the block that reaches
// the report list. The checks read their files only; nothing here writes.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class tdbengine;

namespace platform {
class DataSet;
class Table;
} // namespace platform

namespace checks {

// The required fields of section [listName] of the list folder's flc.ini: for
// each key containing "notempty", in file order, its text before the first
// ":". No file or section gives none.
QStringList RequiredFields(tdbengine& engine, const QString& listName);

// The [caption] section of a dictionary file in the list folder ("plist.ini"),
// read once; an absent file or key gives the empty caption. Field names are
// compared without regard to case, as the profile reader compares keys.
class Captions {
public:
  Captions(tdbengine& engine, const QString& dictionaryName);
  QString of(const QString& field) const { return captions_.value(field.toUpper()); }
  // The caption, or the field's name when it has none.
  QString ofOrName(const QString& field) const;

private:
  QHash<QString, QString> captions_;
};

// The list's table in the actual folder opened read-only at its first record;
// null when the file is missing. A damaged table throws the table layer's
// error naming the file.
std::unique_ptr<platform::Table> OpenListTable(tdbengine& engine, const QString& tableName);

// The text of a field of the current record; throws when the table lacks it.
QString FieldText(const platform::DataSet& record, const QString& field);

// LAST_NAME, a blank, FIRST_NAME, a blank and MID_NAME when it is not empty,
// ", " and DATE_BIRTH: "Петров Иван, 05.03.1961".
QString PersonText(const platform::DataSet& record);

QString Quoted(const QString& text);
// Adds the caption between double quotes to the missing text, after ", "
// when the text already holds an entry.
void AddEntry(QString& missing, const QString& caption);
// The entry of each required field whose text is empty, in order.
QString MissingText(const platform::DataSet& record, const QStringList& fields, const Captions& captions);

extern const QString kNotFilled; // "Не заполнены следующие обязательные поля: "
// who + ". " + person + separator + kNotFilled + missing; empty for an empty
// missing text.
QString RecordLine(const QString& who, const QString& person, const QString& missing,
                   const QString& separator = QStringLiteral(". "));
// Adds a message of the record's own to its line: after ". " when the line
// holds something, else as who + ". " + person + ". " + message.
void AddRecordMessage(QString& line, const QString& who, const QString& person, const QString& message);

// The issuer rule of the candidate lists: when DPLACE and DCODE are both
// empty, the issuer message goes after ", " at the end of the record line, or
// makes the line who + ". " + person + ". " + message.
void AddIssuerMessage(const platform::DataSet& record, QString& line, const QString& who,
                      const QString& person);

// A whole number as the tables hold it: optionally signed decimal digits,
// blanks around them allowed; the empty text is 0. Nothing for any other text.
std::optional<int> WholeNumber(const QString& text);
// The record message for a field whose text is no whole number, or one too
// large to count with.
QString NotWholeNumberText(const QString& caption, const QString& value);

// A whole-number field of the current record. A text that is no whole number
// gives nothing and adds its message to notes, which the record line takes at
// its end (AddRecordMessages) and which fail the check; the caller then counts
// the value nowhere.
std::optional<int> ReadWholeNumber(const platform::DataSet& record, const QString& field,
                                   const Captions& captions, QStringList& notes);
// Adds each note to the record line as AddRecordMessage does.
void AddRecordMessages(QString& line, const QString& who, const QString& person, const QStringList& notes);

// The numbering rule of the numbered lists: each LNUM must be the previous one
// plus one, starting from 0. Breaks are reported, they fail nothing.
class Numbering {
public:
  void next(int number, const QString& text);
  // Reads LNUM of the current record (ReadWholeNumber) and goes on with it
  // when it is a whole number. Gives the record's heading: "Номер в списке: "
  // and LNUM as the table holds it.
  QString nextRecord(const platform::DataSet& record, const Captions& captions, QStringList& notes);
  // After the last record: "Нумерация списка не сплошная:", the numbering text
  // and an empty line, when there was a break.
  void finish(QStringList& block) const;

private:
  int previous_ = 0;
  QStringList pieces_;
};

// The entries of a list's link table in the actual folder ("p2list.dbf")
// whose PERSONCODE no record of its persons table ("persons.dbf") holds. The
// flat list is made by joining the two on the code, exactly, so it holds no
// row of these entries and the export leaves them out: each is named here, by
// whoOf(entry) and its code, as an error of the list. None when the link
// table is missing; a missing persons table holds nobody.
QStringList PersonlessEntries(tdbengine& engine, const QString& linkTable, const QString& personsTable,
                              const std::function<QString(const platform::DataSet&)>& whoOf);
// The person text of an entry whose person is missing: "Код "P7"".
QString CodeText(const QString& code);
// The record message of such an entry.
extern const QString kPersonless;

// The values of a table of the actual folder ("plist.dbf") that its export
// (the fields of the [export] section of its dictionary in the list folder)
// cannot write as they stand: one record line for each field that holds a
// control character other than a line break (a NUL, a 0x1A, a TAB ...), which
// the text gets as a blank, each followed by an empty line.
// None when the table is missing. A damaged memo throws the table layer's
// error naming the table, the record and the field, as reading it for the
// export would.
QStringList ControlCharacterLines(tdbengine& engine, const QString& tableName);

// Appends the record line and an empty line to the block, when the line holds
// anything.
void AddRecordLine(QStringList& block, const QString& line);
// An empty line and then every line of the block, when it holds any.
void AppendBlock(QStringList& report, const QStringList& block);

} // namespace checks
