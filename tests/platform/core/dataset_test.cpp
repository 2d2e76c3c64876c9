// Tables and queries over dBase files in a temporary drive.
#include "platform/core/dataset.h"
#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/text.h"

#include "support/file_size_limit.h"
#include "support/number_locale.h"
#include "support/temp_drive.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace platform;

namespace {

// Runs Table and Query over dBase files on a temporary drive: navigation, typed fields, number
// texts, edits, filters, joins and statements that write. The fixture builds its files with
// DbfTable, below the dataset layer, and the tests then look at them through Table or Query, or
// open DbfTable again to see what is stored. The two layers count differently: Table numbers its
// visible rows from 1, while DbfTable numbers records from 0 in file order, deleted ones included.
// Literals are UTF-8, and u() turns them into QString.
QString u(const char* s) {
  return QString::fromUtf8(s);
}

class DataSetTest : public ::testing::Test {
protected:
  TempDrive drive;

  // persons: the schema of the persons tables (with memo fields).
  void makePersons(const QString& win, const QList<QStringList>& rows, const QList<int>& deleted = {}) {
    // Cuts the file name off, so "C:\base\persons.dbf" gives "C:\base", and makes that folder
    // before the table is created in it.
    files::makePath(win.left(win.lastIndexOf(QLatin1Char('\\'))));
    const DbfSchema schema = readDbfSchema(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/schemas/plist.txt"));
    DbfTable::create(drive.host(win), schema.fields, schema.format);
    DbfTable t(drive.host(win), DbfTable::ReadWrite);
    // The order of the values in a row. A row may stop early, and the fields it does not reach
    // stay blank, but it may not be longer than this list.
    const QStringList names{"PERSONCODE", "LAST_NAME", "FIRST_NAME", "RGNUM", "UINFO", "DATE_BIRTH"};
    for (const QStringList& row : rows) {
      DbfRecord r = t.blankRecord();
      for (int i = 0; i < row.size(); ++i)
        t.setText(r, t.fieldIndex(names[i]), row[i]);
      t.append(r);
    }
    // Marked only after all rows are appended. The numbers are record numbers from 0, so {2}
    // deletes the third row.
    for (int d : deleted)
      t.setDeleted(d);
  }
  // Makes no folder of its own: the tests that use it call standardPersons first, which makes
  // C:\base. A row here needs all three values.
  void makeLinks(const QString& win, const QList<QStringList>& rows) {
    const DbfSchema schema = readDbfSchema(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/schemas/p2list.txt"));
    DbfTable::create(drive.host(win), schema.fields, schema.format);
    DbfTable t(drive.host(win), DbfTable::ReadWrite);
    for (const QStringList& row : rows) { // RGNUM, LNUM, PERSONCODE
      DbfRecord r = t.blankRecord();
      t.setText(r, t.fieldIndex("RGNUM"), row[0]);
      t.setText(r, t.fieldIndex("LNUM"), row[1]);
      t.setText(r, t.fieldIndex("PERSONCODE"), row[2]);
      t.append(r);
    }
  }
  // A table of every field type.
  void makeTyped(const QString& win) {
    // Tests also reach these fields by index in this order: NAME is 0, NUM is 1, NOTE is 5.
    DbfTable::create(
        drive.host(win),
        {{"NAME", 'C', 20}, {"NUM", 'N', 8, 2}, {"CNT", 'N', 3}, {"BORN", 'D'}, {"OK", 'L'}, {"NOTE", 'M'}});
  }
  // Five records of which four are visible, as person 3 is deleted. Ёлкин and Елкин differ in one
  // letter, which the searches and the sorting must keep apart, and the first row has a memo of
  // two lines. Other tests depend on these counts, names and RGNUM values.
  void standardPersons() {
    makePersons(u("C:\\base\\persons.dbf"),
                {{"1", u("Яковлев"), u("Иван"), "1", u("Живёт\nв Туле; a=b"), "01.01.1980"},
                 {"2", u("Ёлкин"), u("Пётр"), "2", "", "02.05.1975"},
                 {"3", u("Д'Артаньян"), u("Шарль"), "1", "", ""},
                 {"4", u("Абрамов"), u("Олег"), "3", "", "31.12.1990"},
                 {"5", u("Елкин"), u("Анна"), "1", "", ""}},
                {2});
  }
  // Walks the whole dataset and leaves it at Eof, so a caller that wants a certain row must move
  // there again. Moving also posts a row that is being edited.
  static QStringList column(DataSet& ds, const QString& field) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
      out << ds.fieldByName(field)->asString();
    return out;
  }
  static QStringList L(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items)
      out << u(s);
    return out;
  }
  // Gives the message of the Error thrown, or an empty string if nothing was thrown, so isEmpty()
  // reads as "no error". An exception of another type passes through and fails the test.
  static QString errorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const Error& e) {
      return e.message();
    }
    return QString();
  }
};

TEST_F(DataSetTest, TableNavigatesVisibleRowsAndHidesDeletedOnes) {
  standardPersons();
  // The path is written in another case than the one the file was made with, and must still find
  // it.
  Table t(u("c:\\BASE\\Persons.DBF"));
  t.open();
  EXPECT_TRUE(t.active());
  EXPECT_EQ(t.recordCount(), 4);
  EXPECT_TRUE(t.bof());
  EXPECT_FALSE(t.eof());
  EXPECT_EQ(t.recNo(), 1);
  EXPECT_EQ(column(t, "last_name"), L({"Яковлев", "Ёлкин", "Абрамов", "Елкин"}));
  EXPECT_TRUE(t.eof());
  t.last();
  // After last() the cursor stands on row 4 and Eof is already true; one step back clears it.
  EXPECT_EQ(t.recNo(), 4);
  EXPECT_TRUE(t.eof());
  t.prior();
  EXPECT_FALSE(t.eof());
  EXPECT_EQ(t.fieldByName("PersonCode")->asString(), "4");
  // moveBy returns the rows really moved: from row 3 a move of -10 stops at row 1 and gives -2.
  EXPECT_EQ(t.moveBy(-10), -2);
  EXPECT_TRUE(t.bof());
  EXPECT_EQ(t.moveBy(2), 2);
  t.setRecNo(2);
  EXPECT_EQ(t.field(8)->asString(), u("Ёлкин"));
  EXPECT_EQ(t.fieldByName("UINFO")->asString(), "");
  t.first();
  EXPECT_EQ(t.fieldByName("UINFO")->asString(), u("Живёт\nв Туле; a=b"));
  EXPECT_EQ(t.fieldByName("RGNUM")->asInteger(), 1);
  // findField answers an unknown name with null, fieldByName with an error that quotes the name.
  EXPECT_EQ(t.findField("nosuch"), nullptr);
  EXPECT_TRUE(errorOf([&] { t.fieldByName("nosuch"); }).contains("nosuch"));
  t.close();
  EXPECT_FALSE(t.active());
}

// A header whose field name is repeated or holds a control byte names the
// table and the damage, whether a table object or a query opens it; a field
// that is not there names the table or the query's result.
TEST_F(DataSetTest, ADamagedFieldNameNamesTheTableAndTheDamage) {
  const struct {
    const char* what;
    const char* name; // the second field's name as the header stores it
    const char* error;
  } cases[] = {
      {"a repeated name", "NAME", "имя поля NAME повторяется"},
      {"a control byte", "JP\x01S", "имя поля 2 нечитаемо"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString win = u("C:\\bad.dbf");
    DbfTable::create(drive.host(win), {{"NAME", 'C', 10}, {"JPOS", 'C', 10}});
    QFile f(drive.host(win));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The file header takes 32 bytes and the first field's descriptor another 32, so the second
    // field's name begins at byte 64. It fills 11 bytes, padded with zeros; shorter padding would
    // leave letters of the old name behind.
    f.seek(64);
    f.write(QByteArray(c.name).leftJustified(11, '\0'));
    f.close();
    const QString expected = u("Таблица \"C:\\bad.dbf\" повреждена: ") + u(c.error);
    Table t(win);
    EXPECT_EQ(errorOf([&] { t.open(); }), expected);
    Query q;
    q.setSql(u("SELECT JPOS FROM 'C:\\bad.dbf'"));
    EXPECT_EQ(errorOf([&] { q.open(); }), expected);
  }
  makeTyped(u("C:\\typed.dbf"));
  Table t(u("C:\\typed.dbf"));
  t.open();
  EXPECT_EQ(errorOf([&] { t.fieldByName("JPOS"); }), u("Поле JPOS не найдено в таблице C:\\typed.dbf"));
  Query q;
  q.setSql(u("SELECT NAME FROM 'C:\\typed.dbf'"));
  q.open();
  EXPECT_EQ(errorOf([&] { q.fieldByName("JPOS"); }), u("Поле JPOS не найдено в результате запроса"));
}

TEST_F(DataSetTest, MissingAndEmptyTables) {
  Table missing(u("C:\\base\\none.dbf"));
  // A Table can be made for a file that is not there; only open() fails.
  EXPECT_FALSE(missing.exists());
  EXPECT_TRUE(errorOf([&] { missing.open(); }).contains(u("C:\\base\\none.dbf")));
  makePersons(u("C:\\base\\empty.dbf"), {});
  Table t(u("C:\\base\\empty.dbf"));
  t.open();
  EXPECT_TRUE(t.isEmpty());
  EXPECT_TRUE(t.bof() && t.eof());
  // Without rows Bof and Eof are both true, the row number is 0 and fields read as empty, but
  // deleting is an error.
  EXPECT_EQ(t.recNo(), 0);
  EXPECT_EQ(t.fieldByName("LAST_NAME")->asString(), "");
  EXPECT_FALSE(errorOf([&] { t.deleteRecord(); }).isEmpty());
}

// Number texts use the decimal separator of the locale (Russian here, as
// test_main pins it; C in one case) in tables, edits and query results; text
// read back takes "," and ".", and the file always holds ".".
TEST_F(DataSetTest, NumberTextsUseTheLocalesDecimalSeparator) {
  makeTyped(u("C:\\t.dbf"));
  const struct {
    const char* locale;
    const char* typed;
    const char* shown;
  } cases[] = {
      {"ru_RU", "1234,5", "1234,5"}, {"ru_RU", "-0.25", "-0,25"}, {"ru_RU", "7", "7"},
      {"C", "1234,5", "1234.5"},     {"C", "-0.25", "-0.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    // Holds for one pass of the loop, so the table and the query below both work under the case's
    // locale.
    const PinnedNumberLocale locale{QLocale(QString::fromLatin1(c.locale))};
    Table t(u("C:\\t.dbf"));
    t.open();
    t.append();
    t.fieldByName("NUM")->setAsString(QString::fromLatin1(c.typed));
    // The text is reformatted as soon as it is set: "1234,5" typed under the C locale reads back
    // as "1234.5" before any post.
    EXPECT_EQ(t.fieldByName("NUM")->asString(), c.shown); // while edited
    t.post();
    EXPECT_EQ(t.fieldByName("NUM")->asString(), c.shown);
    EXPECT_EQ(t.textAt(t.recNo(), t.fieldByName("NUM")->index()), c.shown);
    Query q;
    // The text as shown is put into the condition in quotes, so a comparison with a number field
    // has to accept "1234,5" as well as "1234.5".
    q.setSql(u("SELECT NUM, NUM + NUM AS TWICE FROM 'C:\\t.dbf' WHERE NUM = ") +
             sqlQuote(t.fieldByName("NUM")->asString()));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("NUM")->asString(), c.shown);
    EXPECT_DOUBLE_EQ(q.fieldByName("TWICE")->asFloat(), 2 * t.fieldByName("NUM")->asFloat());
    // Without this the next pass with the same amount would find two rows, and recordCount() would
    // not be 1.
    t.deleteRecord();
  }
  DbfTable file(drive.host(u("C:\\t.dbf")));
  // The first record is deleted but still in the file. NUM is 8 wide with 2 decimals, so 1234.5 is
  // stored as seven characters after one space.
  EXPECT_EQ(file.rawField(0, 1).toByteArray(), " 1234.50");
}

// Amounts read through a query as the table shows them, without the noise of
// their binary value, also when computed or copied into a character field.
TEST_F(DataSetTest, QueryNumbersReadAsTheFieldsDigits) {
  DbfTable::create(drive.host(u("C:\\sums.dbf")), {{"SUMMA", 'N', 12, 2}, {"TEXT", 'C', 20}});
  {
    // The inner block closes the table before the query reads the file.
    Table t(u("C:\\sums.dbf"));
    t.open();
    for (const char* amount : {"1234567.89", "9999999.99", "0.1"}) {
      t.append();
      t.fieldByName("SUMMA")->setAsString(QString::fromLatin1(amount));
      t.post();
    }
  }
  Query q;
  q.setSql(u("SELECT SUMMA, SUMMA + SUMMA AS TWICE FROM 'C:\\sums.dbf'"));
  q.open();
  const struct {
    const char* summa;
    const char* twice;
  } rows[] = {{"1234567,89", "2469135,78"}, {"9999999,99", "19999999,98"}, {"0,1", "0,2"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.summa);
    EXPECT_EQ(q.fieldByName("SUMMA")->asString(), row.summa);
    // The sum must read like an amount too: 1234567.89 twice is 2469135.78, with no trailing
    // digits from the binary addition.
    EXPECT_EQ(q.fieldByName("TWICE")->asString(), row.twice);
    q.next();
  }

  // Copied into a character field: through the dataset with the separator,
  // inside a statement with ".".
  DbfTable::create(drive.host(u("C:\\copy.dbf")), {{"TEXT", 'C', 20}});
  Table copy(u("C:\\copy.dbf"));
  copy.open();
  for (q.first(); !q.eof(); q.next()) {
    copy.append();
    copy.fieldByName("TEXT")->setAsString(q.fieldByName("SUMMA")->asString());
    copy.post();
  }
  copy.first();
  EXPECT_EQ(copy.fieldByName("TEXT")->asString(), "1234567,89");
  Query update;
  update.setSql(u("UPDATE 'C:\\sums.dbf' SET TEXT = SUMMA"));
  // execSql() returns the number of rows written, here all three.
  EXPECT_EQ(update.execSql(), 3);
  DbfTable sums(drive.host(u("C:\\sums.dbf")));
  // The target is a character field, so no number format would correct a comma there; the
  // statement itself must write the point.
  EXPECT_EQ(sums.text(0, 1), "1234567.89");
  EXPECT_EQ(sums.text(1, 1), "9999999.99");
}

// A number a statement computes shows without binary noise (at most 15
// significant digits, fixed notation); a stored field keeps all its digits.
TEST_F(DataSetTest, ComputedNumbersRoundToFifteenDigitsStoredOnesStay) {
  DbfTable::create(drive.host(u("C:\\sums.dbf")), {{"SUMMA", 'N', 12, 2}, {"BIG", 'N', 18, 0}});
  {
    Table t(u("C:\\sums.dbf"));
    t.open();
    t.append();
    t.fieldByName("SUMMA")->setAsString(u("99.99"));
    t.fieldByName("BIG")->setAsString(u("1234567890123456"));
    t.post();
  }
  // The limit shows in BIG + 1: the sum 1234567890123457 has 16 digits and rounds to
  // 1234567890123460, while BIG alone keeps its 16. In the same way 15.549999999999999 becomes
  // 15.55, and trailing zeros after the separator are dropped. A difference of nothing must read
  // "0", not a tiny remainder.
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"SUMMA - 0.01", "99,98"},
      {"SUMMA + 0.1 + 0.2", "100,29"},
      {"15.549999999999999", "15,55"},
      {"SUMMA - 99.99", "0"},
      {"0.1 + 0.7", "0,8"},
      {"SUMMA + 1000000000000", "1000000000099,99"},
      {"BIG + 1", "1234567890123460"},
      {"SUMMA", "99,99"},
      {"BIG", "1234567890123456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    Query q;
    q.setSql(u("SELECT ") + QString::fromLatin1(c.expression) + u(" AS X FROM 'C:\\sums.dbf'"));
    q.open();
    EXPECT_EQ(q.fieldByName("X")->asString(), QString::fromUtf8(c.shown));
  }
}

TEST_F(DataSetTest, TypedFieldsReadAndWrite) {
  makeTyped(u("C:\\t.dbf"));
  Table t(u("C:\\t.dbf"));
  t.open();
  t.append();
  EXPECT_EQ(t.state(), DataSetState::Insert);
  // A number field of a new row is null until it is set, which differs from holding 0.
  EXPECT_TRUE(t.fieldByName("NUM")->isNull());
  t.fieldByName("NAME")->setAsString(u("Ёж O'Neil"));
  t.fieldByName("NUM")->setAsFloat(3.5);
  t.fieldByName("CNT")->setAsInteger(12);
  t.fieldByName("BORN")->setAsDate(QDate(1980, 2, 29));
  t.fieldByName("OK")->setAsBoolean(true);
  t.fieldByName("NOTE")->setAsString(u("строка 1\r\nстрока 2"));
  // A refused text leaves the value set before it: after the post BORN is still 29.02.1980 and CNT
  // still 12.
  EXPECT_FALSE(errorOf([&] { t.fieldByName("BORN")->setAsString("31.02.1980"); }).isEmpty());
  EXPECT_FALSE(errorOf([&] { t.fieldByName("CNT")->setAsString("abc"); }).isEmpty());
  t.post();
  EXPECT_EQ(t.state(), DataSetState::Browse);
  // Closing and opening again makes the reads below come from the file, not from the row that was
  // typed.
  t.close();
  t.open();
  EXPECT_EQ(t.fieldByName("name")->asString(), u("Ёж O'Neil"));
  // Two decimals are stored, but the text drops the trailing zero: 3.5 reads "3,5".
  EXPECT_EQ(t.fieldByName("NUM")->asString(), "3,5");
  EXPECT_DOUBLE_EQ(t.fieldByName("NUM")->asFloat(), 3.5);
  EXPECT_EQ(t.fieldByName("CNT")->asInteger(), 12);
  EXPECT_EQ(t.fieldByName("BORN")->asString(), "29.02.1980");
  EXPECT_EQ(t.fieldByName("BORN")->asDate(), QDate(1980, 2, 29));
  EXPECT_EQ(t.fieldByName("OK")->asString(), "T");
  EXPECT_TRUE(t.fieldByName("OK")->asBoolean());
  EXPECT_EQ(t.fieldByName("NOTE")->asString(), u("строка 1\r\nстрока 2"));
  EXPECT_EQ(t.fieldByName("NUM")->type(), FieldType::Numeric);
  EXPECT_EQ(t.fieldByName("NUM")->size(), 8);
  EXPECT_EQ(t.fieldByName("NUM")->decimals(), 2);
  // Setting a field of a browsing row puts it into Edit; Cancel drops it.
  t.fieldByName("CNT")->clear();
  EXPECT_EQ(t.state(), DataSetState::Edit);
  EXPECT_TRUE(t.fieldByName("CNT")->isNull());
  t.cancel();
  // The cleared value had not been posted, so the stored 12 comes back.
  EXPECT_EQ(t.fieldByName("CNT")->asInteger(), 12);
}

// A whole number is read only when an int holds it: one beyond either end
// is called too large, never cut to another number.
TEST_F(DataSetTest, AsIntegerTakesTheWholeRangeOfAnIntAndNoMore) {
  makeTyped(u("C:\\t.dbf"));
  Table t(u("C:\\t.dbf"));
  t.open();
  t.append();
  const struct {
    const char* text;
    std::optional<int> value; // none: too large
  } cases[] = {{"2147483647", 2147483647},
               {"-2147483648", std::numeric_limits<int>::min()},
               {" 12 ", 12},
               {"", 0},
               {"2147483648", std::nullopt},
               {"-2147483649", std::nullopt},
               {"99999999999999999999", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // NAME is a character field, so the text reaches asInteger() as typed and is not refused when
    // it is set. The longest case just fits its 20 characters.
    t.fieldByName("NAME")->setAsString(QString::fromLatin1(c.text));
    if (c.value) {
      EXPECT_EQ(t.fieldByName("NAME")->asInteger(), *c.value);
      continue;
    }
    // The message quotes the text without its outer spaces.
    EXPECT_EQ(errorOf([&] { t.fieldByName("NAME")->asInteger(); }),
              u("Значение \"%1\" поля NAME слишком велико").arg(QString::fromLatin1(c.text).trimmed()));
  }
  // The one appended row served all cases and is dropped without being written.
  t.cancel();
}

// The loops that write many rows read into one reused string, or take the
// stored bytes: either gives the field's text, row after row, whatever the
// value before it held.
TEST_F(DataSetTest, ReusedStringsAndStoredBytesGiveTheFieldsText) {
  makeTyped(u("C:\\t.dbf"));
  Table t(u("C:\\t.dbf"));
  t.open();
  // The values stand in the field order of makeTyped. The first name fills all 20 characters and
  // the second is shorter, so anything left over from the row before would show. Empty values, a
  // full memo and leading spaces follow for the same reason.
  const QStringList rows[] = {
      {u("ровно двадцать знако"), "-0,25", "12", "29.02.1980", "T", u("строка 1\r\nстрока 2")},
      {u("Ёж  O'Neil"), "3,5", "", "", "F", ""},
      {"", "", "", "", "", ""},
      {u("восемь з"), "1234", "0", "01.01.2000", "", "x"},
      {u("1 000 000"), "0,5", "-7", "", "", u("№ ¤ — «»")},
      {u("  пробелы  внутри"), "0", "999", "31.12.1999", "T", ""},
  };
  for (const QStringList& row : rows) {
    t.append();
    for (int f = 0; f < row.size(); ++f)
      t.field(f)->setAsString(row[f]);
    // A row being typed reads from its buffer.
    QString reused;
    QByteArray bytes;
    for (int f = 0; f < row.size(); ++f) {
      t.field(f)->readString(reused);
      EXPECT_EQ(reused, t.field(f)->asString());
      // appendCp1251 adds to what is there, so the buffer is emptied for the next field.
      bytes.clear();
      EXPECT_TRUE(t.field(f)->appendCp1251(bytes));
      EXPECT_EQ(bytes, toCp1251(t.field(f)->asString()));
      QByteArrayView stored;
      // While a row is being typed there are no stored bytes to hand out, not even for a character
      // field; a caller must then take the text by another way.
      EXPECT_FALSE(t.field(f)->storedCp1251(stored));
    }
    t.post();
  }
  // Declared outside both loops on purpose, so that it still holds the previous field's value when
  // the next one is read.
  QString reused;
  int row = 0;
  for (t.first(); !t.eof(); t.next(), ++row) {
    for (int f = 0; f < t.fieldCount(); ++f) {
      SCOPED_TRACE(testing::Message() << "row " << row << " field " << f);
      const QString text = t.field(f)->asString();
      EXPECT_EQ(text, rows[row][f]); // typed as the table shows them
      t.field(f)->readString(reused);
      EXPECT_EQ(reused, text);
      // The text in front must survive, since the call appends and does not replace.
      QByteArray bytes("before#");
      EXPECT_TRUE(t.field(f)->appendCp1251(bytes));
      EXPECT_EQ(bytes, "before#" + toCp1251(text));
      // Only a character field is handed out as stored.
      QByteArrayView stored;
      EXPECT_EQ(t.field(f)->storedCp1251(stored), t.field(f)->type() == FieldType::Character);
      if (t.field(f)->type() == FieldType::Character) {
        // The bytes end where the text ends: the blanks that fill a character field up to its
        // width are not part of them.
        EXPECT_EQ(stored.toByteArray(), toCp1251(text));
      }
    }
  }

  // A text outside the code page appends nothing.
  Query q;
  // The letter ā has no place in code page 1251. The table only supplies rows for the constant to
  // appear in.
  q.setSql(u("SELECT 'ā' AS ODD FROM 'C:\\t.dbf'"));
  q.open();
  ASSERT_FALSE(q.eof());
  QByteArray bytes("kept");
  EXPECT_FALSE(q.fieldByName("ODD")->appendCp1251(bytes));
  EXPECT_EQ(bytes, "kept");
  QByteArrayView stored;
  // A computed value has no bytes in a file, so the caller is told to take the text instead.
  EXPECT_FALSE(q.fieldByName("ODD")->storedCp1251(stored));
}

TEST_F(DataSetTest, EditInsertAppendDeleteOnDisk) {
  standardPersons();
  Table t(u("C:\\base\\persons.dbf"));
  t.open();
  // The spies are attached after open(), so they count only what the edits and moves below cause.
  QSignalSpy moved(&t, &DataSet::rowMoved), changed(&t, &DataSet::rowChanged),
      state(&t, &DataSet::stateChanged);
  t.next();
  t.edit();
  t.fieldByName("FIRST_NAME")->setAsString(u("Павел"));
  t.post();
  t.setRecNo(3);
  t.insert(); // before the third row, written at the end of the file
  t.fieldByName("LAST_NAME")->setAsString(u("Вставкин"));
  t.post();
  // The open table shows the row where it was inserted, although its record is the last in the
  // file.
  EXPECT_EQ(t.recNo(), 3);
  t.append();
  t.fieldByName("LAST_NAME")->setAsString(u("Последний"));
  t.next(); // moving posts the new row
  EXPECT_EQ(t.state(), DataSetState::Browse);
  EXPECT_EQ(column(t, "LAST_NAME"), L({"Яковлев", "Ёлкин", "Вставкин", "Абрамов", "Елкин", "Последний"}));
  EXPECT_GT(moved.count(), 0);
  EXPECT_GT(changed.count(), 0);
  EXPECT_GT(state.count(), 0);
  // Delete moves to the following row; deleting the last row ends at Eof.
  t.setRecNo(2);
  // Ёлкин goes, and the cursor stays at number 2, where Вставкин has moved up.
  t.deleteRecord();
  EXPECT_EQ(t.fieldByName("LAST_NAME")->asString(), u("Вставкин"));
  t.last();
  t.deleteRecord();
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(t.recordCount(), 4);
  // A new object reads what was written, in file order.
  Table again(u("C:\\base\\persons.dbf"));
  again.open();
  // The place of an inserted row is known only to the object that inserted it: a fresh table shows
  // Вставкин last.
  EXPECT_EQ(column(again, "LAST_NAME"), L({"Яковлев", "Абрамов", "Елкин", "Вставкин"}));
  EXPECT_EQ(column(again, "FIRST_NAME")[0], u("Иван"));
  // Reading back the edit.
  Table all(u("C:\\base\\persons.dbf"));
  all.setReadOnly(true);
  all.open();
  // A read-only table opens and reads as usual, and refuses only when an edit begins.
  EXPECT_FALSE(errorOf([&] { all.edit(); }).isEmpty());
}

TEST_F(DataSetTest, TwoTablesOnOneFileSeeEachOthersRows) {
  standardPersons();
  Table a(u("C:\\base\\persons.dbf")), b(u("C:\\base\\persons.dbf"));
  a.open();
  b.open();
  a.append();
  a.fieldByName("LAST_NAME")->setAsString(u("Новиков"));
  a.post();
  // No refresh is needed for a row added by the other table: four visible rows become five.
  EXPECT_EQ(b.recordCount(), 5);
  b.last();
  EXPECT_EQ(b.fieldByName("LAST_NAME")->asString(), u("Новиков"));
  b.edit();
  b.fieldByName("FIRST_NAME")->setAsString(u("Ян"));
  b.post();
  // The cursor of a stands on the very row that b has just changed, and refresh() reads it again.
  a.refresh();
  EXPECT_EQ(a.fieldByName("FIRST_NAME")->asString(), u("Ян"));
  b.first();
  b.deleteRecord();
  a.first();
  // Яковлев was deleted through b, so the first visible row of a is now the second person.
  EXPECT_EQ(a.fieldByName("LAST_NAME")->asString(), u("Ёлкин"));
  // A statement's writes are seen too.
  Query q;
  q.setSql(u("DELETE FROM 'C:\\base\\persons.dbf' WHERE LAST_NAME='Ёлкин'"));
  // Only one row goes: Елкин is not equal to 'Ёлкин'.
  EXPECT_EQ(q.execSql(), 1);
  a.first();
  EXPECT_EQ(a.fieldByName("LAST_NAME")->asString(), u("Абрамов"));
  EXPECT_EQ(a.recordCount(), 3);
}

TEST_F(DataSetTest, ABulkAppendWritesItsRowsWhenItEnds) {
  standardPersons();
  const QString path = u("C:\\base\\persons.dbf");
  // Opens the file anew on each call, so it counts what has been written, not what a table holds
  // in memory. Deleted records count too: at the start this gives 5 where the table shows 4.
  const auto onDisk = [&] { return DbfTable(drive.host(path)).recordCount(); };
  // The first pass ends the bulk with endBulkAppend(), the second leaves that to close().
  for (const bool closeEnds : {false, true}) {
    Table t(path);
    t.open();
    const int before = t.recordCount(), disk = onDisk();
    t.beginBulkAppend();
    for (const char* name : {"Новиков", "Орлов"}) {
      t.append();
      t.fieldByName("LAST_NAME")->setAsString(u(name));
      t.post();
    }
    // The table counts its new rows at once, while the file does not have them yet.
    EXPECT_EQ(t.recordCount(), before + 2);
    EXPECT_EQ(onDisk(), disk);
    if (closeEnds) {
      // Closing must write the waiting rows, or the last two names checked at the end would be
      // missing.
      t.close();
    } else {
      t.endBulkAppend();
      EXPECT_EQ(onDisk(), disk + 2);
      // After the bulk, rows go to disk one by one again.
      t.append();
      t.fieldByName("LAST_NAME")->setAsString(u("Лебедев"));
      t.post();
      EXPECT_EQ(onDisk(), disk + 3);
      t.close();
    }
  }
  Table again(path);
  again.open();
  // Skips the four persons that were there before. Three names come from the first pass and two
  // from the second, in the order they were appended.
  EXPECT_EQ(column(again, "LAST_NAME").mid(4), L({"Новиков", "Орлов", "Лебедев", "Новиков", "Орлов"}));
}

TEST_F(DataSetTest, LocateAndFilter) {
  standardPersons();
  Table t(u("C:\\base\\persons.dbf"));
  t.open();
  // Fields are separated by semicolons and the values follow in the same order; the date is given
  // as it is shown.
  EXPECT_TRUE(t.locate("LAST_NAME;FIRST_NAME;DATE_BIRTH", {u("Абрамов"), u("Олег"), "31.12.1990"}));
  EXPECT_EQ(t.recNo(), 3);
  EXPECT_FALSE(t.locate("LAST_NAME", {u("абрамов")}));
  // A search that finds nothing leaves the cursor where it was.
  EXPECT_EQ(t.recNo(), 3);
  EXPECT_TRUE(t.locate("LAST_NAME", {u("ёлкин")}, LocateCaseInsensitive));
  EXPECT_EQ(t.recNo(), 2);
  // A partial key matches the start of the value. "Ел" passes over Ёлкин in row 2 and stops at row
  // 4, because the two letters are kept apart.
  EXPECT_TRUE(t.locate("last_name", {u("Ел")}, LocatePartialKey));
  EXPECT_EQ(t.recNo(), 4);
  EXPECT_TRUE(t.locate("RGNUM", {"3"}));
  EXPECT_EQ(t.fieldByName("PERSONCODE")->asString(), "4");
  t.setFilter(u("(FIRST_NAME='Анна') or (FIRST_NAME='Иван')"));
  // Setting the text alone filters nothing; the rows drop out once setFiltered(true) is called.
  EXPECT_EQ(t.recordCount(), 4);
  t.setFiltered(true);
  EXPECT_EQ(column(t, "PERSONCODE"), L({"1", "5"}));
  // A new text takes effect at once while the filter is on, and field names in it may be in lower
  // case.
  t.setFilter(u("rgnum > 1"));
  EXPECT_EQ(column(t, "PERSONCODE"), L({"2", "4"}));
  t.setFiltered(false);
  EXPECT_EQ(t.recordCount(), 4);
  // The text is parsed when it is set, so a mistake shows here even though filtering is off.
  EXPECT_FALSE(errorOf([&] { t.setFilter("rgnum >"); }).isEmpty());
}

TEST_F(DataSetTest, QueryJoinsFilesAndKeepsItsRowsWhenTheFileGoes) {
  standardPersons();
  // The values are RGNUM, LNUM and PERSONCODE. The first two links stand in reverse order of LNUM,
  // so the result is right only if it was sorted, and the last link leads to the deleted person.
  makeLinks(u("C:\\base\\p2list.dbf"), {{"1", "2", "5"}, {"1", "1", "1"}, {"2", "1", "2"}, {"2", "2", "3"}});
  Query q;
  q.setSql(u(
      "SELECT a.rgnum rgnum1, a.lnum lnum2, b.* FROM 'C:\\base\\p2list.dbf' a, \"C:\\base\\persons.dbf\" b\n"
      " WHERE b.personcode=a.personcode order by a.rgnum, a.lnum "));
  q.open();
  EXPECT_EQ(q.recordCount(), 3); // person 3 is deleted
  EXPECT_EQ(column(q, "LAST_NAME"), L({"Яковлев", "Елкин", "Ёлкин"}));
  EXPECT_EQ(column(q, "LNUM2"), L({"1", "2", "1"}));
  q.first();
  EXPECT_EQ(q.fieldByName("UINFO")->asString(), u("Живёт\nв Туле; a=b"));
  // The result of a query cannot be edited.
  EXPECT_FALSE(errorOf([&] { q.edit(); }).isEmpty());
  // The rows stay readable after the table is deleted and rebuilt.
  Query s;
  s.setSql(u("SELECT * FROM 'C:\\base\\persons.dbf' WHERE RGNUM=1 ORDER BY LAST_NAME"));
  s.open();
  // Done while s is open: its rows must neither hold on to the file nor read from it later. The
  // table made in its place is empty, so any value read below can only come from the query itself.
  ASSERT_TRUE(files::removeFile(u("C:\\base\\persons.dbf")));
  makePersons(u("C:\\base\\persons.dbf"), {});
  EXPECT_EQ(column(s, "LAST_NAME"), L({"Елкин", "Яковлев"}));
  // The memo text is kept with the row as well, although a table stores memos apart from its
  // records.
  EXPECT_EQ(column(s, "UINFO")[1], u("Живёт\nв Туле; a=b"));
}

TEST_F(DataSetTest, QueryBareNamesParametersAndApostrophes) {
  makePersons(u("C:\\O'Neil dir\\persons.dbf"), {{"1", u("О'Нил"), u("Джон")}, {"2", u("Смит"), u("Джон")}});
  Query q;
  // A bare table name is looked up in this folder with .dbf added, so "persons" means persons.dbf
  // there. The apostrophe in the path must not end a string on the way.
  q.setDatabaseDir(u("C:\\O'Neil dir"));
  q.setSql(u("select last_name from persons where first_name=:name and last_name<>:other"));
  q.bindValue("name", u("Джон"));
  // A parameter's name may be given with or without its colon and in any case.
  q.bindValue(":OTHER", u("Смит"));
  q.open();
  EXPECT_EQ(column(q, "LAST_NAME"), L({"О'Нил"}));
  Query p;
  // sqlQuote makes a string literal of a text that holds apostrophes itself, for a path as well as
  // for a value.
  p.setSql(u("SELECT * FROM ") + sqlQuote(u("C:\\O'Neil dir\\persons.dbf")) + u(" WHERE LAST_NAME=") +
           sqlQuote(u("О'Нил")));
  p.open();
  EXPECT_EQ(p.recordCount(), 1);
  Query missing;
  missing.setDatabaseDir(u("C:\\O'Neil dir"));
  missing.setSql(u("select * from nosuch"));
  EXPECT_TRUE(errorOf([&] { missing.open(); }).contains(u("таблица не найдена: C:\\O'Neil dir\\nosuch.dbf")));
}

TEST_F(DataSetTest, StatementsWriteAllRowsOrNone) {
  standardPersons();
  makeLinks(u("C:\\base\\p2list.dbf"),
            {{"1", "1", "1"}, {"2", "1", "2"}, {"3", "1", "3"}, {"998", "1", "4"}});
  const QString path = u("C:\\base\\p2list.dbf");
  auto exec = [&](const QString& sql) {
    Query q;
    q.setSql(sql);
    return q.execSql();
  };
  // Opens a new table each time, so it reads what the statements left in the file.
  auto rgnums = [&] {
    Table t(path);
    t.open();
    return column(t, "RGNUM");
  };
  // RGNUM is N(3): 999 fits, 1000 does not; the fourth row fails, none is written.
  EXPECT_TRUE(errorOf([&] { exec(u("UPDATE '") + path + u("' SET RGNUM=RGNUM+2")); }).contains("RGNUM"));
  EXPECT_EQ(rgnums(), L({"1", "2", "3", "998"}));
  // A WHERE without a condition is an error, where the same statement with no WHERE at all deletes
  // all rows, as it does further down.
  EXPECT_TRUE(errorOf([&] {
                exec(u("DELETE FROM '") + path + u("' WHERE "));
              }).contains(u("после WHERE нет условия")));
  EXPECT_EQ(rgnums().size(), 4);
  EXPECT_EQ(exec(u("DELETE FROM '") + path + u("' WHERE RGNUM = 2")), 1);
  // Rows 3 and 998 match and become 2 and 997; row 1 is left alone.
  EXPECT_EQ(exec(u("UPDATE '") + path + u("' SET RGNUM=RGNUM-1 WHERE RGNUM > 2")), 2);
  EXPECT_EQ(rgnums(), L({"1", "2", "997"}));
  // Two apostrophes inside a literal stand for one, so the code is Ж'1. The closing semicolon is
  // accepted.
  EXPECT_EQ(exec(u("insert into '") + path + u("' (PERSONCODE, RGNUM, LNUM) values ('Ж''1', 5, '7');")), 1);
  Query q;
  q.setSql(u("select * from '") + path + u("' where personcode='Ж''1'"));
  q.open();
  EXPECT_EQ(q.fieldByName("LNUM")->asInteger(), 7);
  // Three rows were left and one was inserted, so four go.
  EXPECT_EQ(exec(u("DELETE FROM '") + path + u("' ")), 4);
  EXPECT_TRUE(rgnums().isEmpty());
  Query empty;
  empty.setSql(u("select a.*, b.last_name from '") + path +
               u("' a, 'C:\\base\\persons.dbf' b where a.personcode=b.personcode"));
  empty.open();
  EXPECT_TRUE(empty.isEmpty() && empty.eof());
  // Every field of the link table and the last name.
  Table links(path);
  links.open();
  // The fields of a result are known even when no row matches: those of a.* and one from the other
  // table.
  EXPECT_EQ(empty.fieldCount(), links.fieldCount() + 1);
  // Memo and Cyrillic through UPDATE.
  EXPECT_EQ(exec(u("update 'C:\\base\\persons.dbf' set UINFO='Новый ''текст''', LAST_NAME=upper(LAST_NAME) "
                   "where PERSONCODE='2'")),
            1);
  Table persons(u("C:\\base\\persons.dbf"));
  persons.open();
  persons.next();
  EXPECT_EQ(persons.fieldByName("UINFO")->asString(), u("Новый 'текст'"));
  EXPECT_EQ(persons.fieldByName("LAST_NAME")->asString(), u("ЁЛКИН"));
  persons.first();
  // Rewriting one row's memo must leave the memo of another row whole.
  EXPECT_EQ(persons.fieldByName("UINFO")->asString(), u("Живёт\nв Туле; a=b"));
}

} // namespace

TEST_F(DataSetTest, AStatementWhoseWriteFailsMidwayPutsBackWhatItWrote) {
  standardPersons();
  const QString path = u("C:\\base\\persons.dbf");
  auto names = [&] {
    Table t(path);
    t.open();
    return column(t, "LAST_NAME");
  };
  // Taken before the limit is set, to be compared with the table after the failure.
  const QStringList before = names();
  qint64 row4End = 0;
  {
    DbfTable t(drive.host(path));
    // Behind the records stands one end byte, so the header is what remains of the file size after
    // taking off that byte and all records. The count includes the deleted person, five in all.
    const qint64 header = QFileInfo(drive.host(path)).size() - 1 - qint64(t.recordCount()) * t.recordLength();
    // The offset just behind the fourth record, plus one byte. The first record lies wholly below
    // it; of the fifth only a single byte does.
    row4End = header + 4 * qint64(t.recordLength()) + 1;
  }
  QString error;
  {
    // The rows with RGNUM 1 are the first and the fifth record: the first is
    // written, the fifth lies past the limit and its write fails.
    testsupport::FileSizeLimit limit(row4End);
    error = errorOf([&] {
      Query q;
      q.setSql(u("UPDATE '") + path + u("' SET LAST_NAME='Новая' WHERE RGNUM=1"));
      q.execSql();
    });
  }
  EXPECT_FALSE(error.isEmpty()) << error.toStdString();
  // The first person was already renamed when the fifth failed, so equal lists mean that his old
  // name was written back.
  EXPECT_EQ(names(), before) << error.toStdString();
}
