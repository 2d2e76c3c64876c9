/*
 * Exercises the dBase table code by writing values through DbfTable and comparing them with raw
 * bytes, with a second table object or with the text read back. The damage tests build a good
 * table, change bytes at computed offsets and then expect either an Error with a telling message
 * or an unchanged reading. Those offsets follow from one layout: a 32-byte header, 32 bytes a
 * field, an end byte, then records that start with a deletion flag. Memo texts lie in a second
 * file of 512-byte blocks, and a record holds just a block number for each.
 */
#include "platform/core/clock.h"
#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "support/damaged_tables.h"
#include "support/file_size_limit.h"
#include "support/file_sync_log.h"
#include "support/temp_drive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace platform;

namespace {

class DbfTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString file(const QString& name) const { return dir.filePath(name); }

  // Tests address these fields by index, so their order matters: 0 NAME, 1 NUM, 2 CNT, 3 RATE, 4
  // BORN, 5 OK, 6 NOTE. The last three give no length and get that of their type: 8, 1 and 10.
  // With the deletion flag a record takes 1 + 20 + 8 + 5 + 10 + 8 + 1 + 10 = 63 bytes.
  QList<DbfField> allTypes() const {
    return {{"NAME", 'C', 20}, {"NUM", 'N', 8, 2}, {"CNT", 'N', 5}, {"RATE", 'F', 10, 3},
            {"BORN", 'D'},     {"OK", 'L'},        {"NOTE", 'M'}};
  }
};

// Gives the message of the Error that f throws. When nothing is thrown the test is marked failed
// but goes on with an empty text, so a caller that ignores the result still checks that the call
// throws.
QString expectThrowText(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.message();
  }
  ADD_FAILURE() << "no error";
  return {};
}

// Every road that reads the memo of a row's field 1 fails with the message.
void expectEveryMemoReadFails(DbfTable& t, int row, const QString& expected) {
  // All four roads must give the same message, so a check added to one of them and not to the
  // others shows here.
  EXPECT_EQ(expectThrowText([&] { t.text(row, 1); }), expected);
  QByteArray bytes;
  EXPECT_EQ(expectThrowText([&] { t.appendCp1251(row, 1, bytes); }), expected);
  EXPECT_EQ(expectThrowText([&] { t.recordWithMemos(row); }), expected);
  EXPECT_EQ(expectThrowText([&] { t.text(t.record(row), 1); }), expected);
}

} // namespace

TEST_F(DbfTest, CreatesEmptyTableWithFields) {
  DbfTable::create(file("t.dbf"), allTypes());
  DbfTable t(file("t.dbf"));
  EXPECT_EQ(t.recordCount(), 0);
  ASSERT_EQ(t.fieldCount(), 7);
  EXPECT_EQ(t.fields()[1].name, "NUM");
  EXPECT_EQ(t.fields()[1].type, 'N');
  EXPECT_EQ(t.fields()[1].length, 8);
  EXPECT_EQ(t.fields()[1].decimals, 2);
  EXPECT_EQ(t.fields()[4].length, 8);
  EXPECT_EQ(t.fields()[6].length, 10);
  EXPECT_EQ(t.fieldIndex("born"), 4);
  EXPECT_EQ(t.fieldIndex("nope"), -1);
  EXPECT_TRUE(t.hasMemo());
  EXPECT_TRUE(QFile::exists(file("t.dbt")));

  // The file is read past DbfTable, so a mistake made alike by writer and reader still shows. 0x83
  // is the version byte of a dBase III table with a memo file, and 0x1A is the end mark after the
  // last record.
  QFile f(file("t.dbf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_EQ(uchar(bytes[0]), 0x83);
  EXPECT_EQ(uchar(bytes[29]), 0xC9);
  EXPECT_EQ(bytes.back(), '\x1A');
}

// The stored form is the field at its full width, padding included: text is filled with blanks on
// the right, numbers on the left, and an empty value is all blanks.
struct ValueCase {
  int field;
  const char* in;
  const char* stored; // raw bytes of the field
  const char* out;
};

// Numbers are rounded to the field's decimals and read back without trailing zeros: 12.5 is stored
// in NUM as 12.50 and read as 12.5. A comma is taken for the point, so -3,456 becomes -3.46.
// Halves go up here, 1.0005 to 1.001 in RATE and 9.5 to 10 in CNT. A value that rounds to zero
// loses its minus, so -0.004 gives 0.00.
TEST_F(DbfTest, ValuesRoundTripThroughText) {
  const ValueCase cases[] = {
      {0, "Иванов", "\xc8\xe2\xe0\xed\xee\xe2              ", "Иванов"},
      {0, "", "                    ", ""},
      {1, "12.5", "   12.50", "12.5"},
      {1, "-3,456", "   -3.46", "-3.46"},
      {1, "0.004", "    0.00", "0"},
      {1, "-0.004", "    0.00", "0"},
      {1, "99999.994", "99999.99", "99999.99"},
      {1, "", "        ", ""},
      {2, "007", "    7", "7"},
      {2, "-1234", "-1234", "-1234"},
      {2, "9.5", "   10", "10"},
      {3, "1.0005", "     1.001", "1.001"},
      {4, "01.02.2003", "20030201", "01.02.2003"},
      {4, "1.2.2003", "20030201", "01.02.2003"},
      {4, "", "        ", ""},
      {5, "T", "T", "T"},
      {5, "n", "F", "F"},
      {5, "", " ", ""},
  };
  DbfTable::create(file("t.dbf"), allTypes());
  DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.in);
    DbfRecord r = t.blankRecord();
    t.setText(r, c.field, QString::fromUtf8(c.in));
    const int row = t.append(r);
    EXPECT_EQ(t.rawField(row, c.field), QByteArrayView(c.stored));
    EXPECT_EQ(t.text(row, c.field), QString::fromUtf8(c.out));
  }
  DbfTable again(file("t.dbf"));
  EXPECT_EQ(again.recordCount(), int(std::size(cases)));
}

TEST_F(DbfTest, InvalidValuesNameFileAndField) {
  DbfTable::create(file("t.dbf"), allTypes());
  DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
  // Each value breaks a rule of its field: 123456.1 with two decimals needs nine characters where
  // NUM has eight, 100000 needs six where CNT has five, and February has no 31st. In the last memo
  // text the euro sign has a cp1251 byte; the Chinese character is what refuses it.
  const struct {
    int field;
    const char* in;
  } cases[] = {{1, "123456.1"},   {1, "12a"},   {1, "."},    {2, "100000"},      {4, "31.02.2003"},
               {4, "2003-02-01"}, {5, "maybe"}, {0, "中文"}, {6, "€ ok, 中 not"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    DbfRecord r = t.blankRecord();
    const QString message = expectThrowText([&] { t.setText(r, c.field, QString::fromUtf8(c.in)); });
    // The Windows path the program knows the file by, not the host's.
    EXPECT_TRUE(message.contains(platform::toWinPath(file("t.dbf")))) << message.toStdString();
    EXPECT_TRUE(message.contains(t.fields()[c.field].name)) << message.toStdString();
  }
}

// A value the field refuses leaves the record as it was: a character text is
// checked whole, the part past the field's width included, before a byte of
// it is written, and so is every other type.
TEST_F(DbfTest, RefusedValueLeavesTheRecordAsItWas) {
  DbfTable::create(
      file("t.dbf"),
      {{"S", 'C', 8}, {"NUM", 'N', 6, 2}, {"RATE", 'F', 8, 3}, {"BORN", 'D'}, {"OK", 'L'}, {"NOTE", 'M'}});
  DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
  const struct {
    int field;
    const char* stored;
    const char* refused;
  } cases[] = {
      {0, "Кравцова", "әравцова"},         // at the start, over a text as long
      {0, "Кравцова", "Гәрәева"},          // in the middle, over a longer text
      {0, "Кравцова", "Гареевә"},          // at the end
      {0, "Лавр", "Миңнуллина"},           // in the middle, over a shorter text
      {0, "Лавр", "Мироновав ә"},          // past the field's width only
      {0, "Кравцова", "Гареева−1"},        // a minus sign, past the width
      {1, "12.5", "12a"},                  // not a number
      {1, "12.5", "12345.6"},              // too wide
      {2, "1.5", "1,5x"},                  // not a number
      {3, "01.02.2003", "31.02.2003"},     // no such day
      {4, "T", "maybe"},                   // not a logical value
      {5, "старое примечание", "новое ә"}, // a memo
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    DbfRecord r = t.blankRecord();
    t.setText(r, c.field, QString::fromUtf8(c.stored));
    const QString before = t.text(r, c.field);
    expectThrowText([&] { t.setText(r, c.field, QString::fromUtf8(c.refused)); });
    EXPECT_EQ(t.text(r, c.field), before);
    // Appending writes the record out, so anything a refused value left behind in it, such as a
    // half-written field or a pending memo text, would show in the row.
    const int row = t.append(r);
    EXPECT_EQ(t.text(row, c.field), before);
  }
}

// A character field takes each character the code page holds as its byte,
// control characters included (what may be typed is decided above the
// table); a character it lacks refuses the whole text, inside the field's
// width or past it, and the field keeps its text.
TEST_F(DbfTest, EachCharacterIsStoredAsItsByteOrRefusesTheText) {
  DbfTable::create(file("t.dbf"), {{"S", 'C', 4}});
  DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
  const struct {
    char16_t code;
    const char* stored; // nullptr: refused
  } cases[] = {
      {0x1F, "\x1F"}, {0x20, " "},     {0x7E, "~"},       {0x7F, "\x7F"},    {0x80, nullptr},
      {0x98, "\x98"}, {0x9F, nullptr}, {0xA0, "\xA0"},    {u'А', "\xC0"},    {u'я', "\xFF"},
      {u'ё', "\xB8"}, {u'Ё', "\xA8"},  {0x04D9, nullptr}, {0x2028, nullptr}, {0x2212, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    // The text has six characters and the field four, so place 5 is never stored, yet a character
    // without a byte there must still refuse the whole text.
    for (const int at : {0, 3, 5}) { // the first byte, the last, past the width
      SCOPED_TRACE(at);
      DbfRecord r = t.blankRecord();
      t.setText(r, 0, "ВВВВ");
      QString value = "абвгде";
      value[at] = QChar(c.code);
      const int row = t.append(r);
      if (!c.stored) {
        expectThrowText([&] { t.setText(r, 0, value); });
        t.update(row, r);
        EXPECT_EQ(t.text(row, 0), "ВВВВ");
        continue;
      }
      t.setText(r, 0, value);
      t.update(row, r);
      QByteArray expected = toCp1251("абвг");
      // Places 0 and 3 carry the tested byte, so U+0410 at 3 gives абв and 0xC0. At place 5 the
      // character falls past the width and the field is plain абвг.
      if (at < 4) expected[at] = *c.stored;
      EXPECT_EQ(t.rawField(row, 0), QByteArrayView(expected));
    }
  }
}

TEST_F(DbfTest, LongCharacterTextIsCutToWidth) {
  DbfTable::create(file("t.dbf"), {{"S", 'C', 3}});
  DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
  DbfRecord r = t.blankRecord();
  t.setText(r, 0, "абвгд");
  EXPECT_EQ(t.text(t.append(r), 0), "абв");
}

// A field's stored bytes are stored as their text would be: the same bytes,
// or the same error, for every type of field.
TEST_F(DbfTest, StoredBytesAreStoredAsTheirText) {
  QList<QByteArray> cases{"",
                          "Ivanov",
                          "\xc8\xe2\xe0\xed\xee\xe2    ", // Иванов, padded
                          "a text longer than twenty characters",
                          "twenty-one characters        ", // longer only by its blanks
                          QByteArray("tail\0\0", 6),
                          QByteArray("a\0b \0 \0", 8),
                          QByteArray(" \0 ", 3),
                          " 12.5",
                          "3,5  ",
                          "01.02.2003",
                          "31.02.2003",
                          "T",
                          "\x98\xad\xa0"};
  // Every byte, a field's width at a time.
  for (int first = 1; first < 256; first += 20) {
    // Pieces of 20 bytes run from 1 to 255, the last one, from 241, holding 15. Zero is left out
    // here because the cases above place it by hand, inside a text and at its end.
    QByteArray bytes;
    for (int b = first; b < std::min(first + 20, 256); ++b)
      bytes += char(b);
    cases << bytes;
  }
  // The text of stored bytes: without the blanks and zeros that end them.
  const auto textOf = [](QByteArray bytes) {
    // Only the end is trimmed, blanks and zeros in any mix: a, 0, b, blank, 0, blank, 0, 0 becomes
    // a, 0, b, and the inner zero stays part of the text.
    while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == '\0'))
      bytes.chop(1);
    return fromCp1251(bytes);
  };
  DbfTable::create(file("t.dbf"), allTypes());
  DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
  for (int field = 0; field < t.fieldCount(); ++field)
    for (const QByteArray& stored : cases) {
      SCOPED_TRACE(QStringLiteral("%1 <- %2")
                       .arg(t.fields()[field].name, QString::fromLatin1(stored.toHex()))
                       .toStdString());
      DbfRecord fromText = t.blankRecord();
      DbfRecord fromBytes = t.blankRecord();
      QString textError, bytesError;
      // Both roads are tried even if one throws, and an empty error means success. Equal messages
      // therefore also mean that both accepted or both refused the value.
      try {
        t.setText(fromText, field, textOf(stored));
      } catch (const Error& e) {
        textError = e.message();
      }
      try {
        t.setStoredText(fromBytes, field, stored);
      } catch (const Error& e) {
        bytesError = e.message();
      }
      EXPECT_EQ(bytesError, textError);
      EXPECT_EQ(fromBytes.bytes(), fromText.bytes());
      // A memo's text doesn't lie in the ten bytes the record gives it, so equal record bytes
      // don't prove equal memos and the text is compared as well.
      EXPECT_EQ(t.text(fromBytes, field), t.text(fromText, field));
    }
}

// A record of another table copied many fields at once is the record that
// each field set on its own gives: fields side by side in both records, one
// of another width, one of another type, and zeros among the bytes.
TEST_F(DbfTest, StoredTextsOfAnotherRecordAreEachFieldsStoredText) {
  // A and B lie side by side in both tables, X parts B from C in the target only, D shrinks from
  // six bytes to three, and E goes from characters to a number. Bytes copied in one run across X
  // or D would land in the wrong fields.
  DbfTable::create(file("from.dbf"),
                   {{"A", 'C', 4}, {"B", 'C', 3}, {"C", 'C', 5}, {"D", 'C', 6}, {"E", 'C', 4}});
  DbfTable::create(
      file("to.dbf"),
      {{"A", 'C', 4}, {"B", 'C', 3}, {"X", 'C', 2}, {"C", 'C', 5}, {"D", 'C', 3}, {"E", 'N', 4}});
  DbfTable from(file("from.dbf"));
  DbfTable to(file("to.dbf"), DbfTable::ReadWrite);
  std::vector<DbfTable::StoredTextCopy> copies;
  for (const char* name : {"A", "B", "C", "D", "E"})
    copies.push_back({from.fields()[from.fieldIndex(name)], to.fieldIndex(name)});
  const std::vector<QByteArray> records[] = {
      {"abcd", "xyz", "12345", "qwerty", "  12"},
      {"ab  ", QByteArray("x\0 ", 3), "1    ", QByteArray(6, '\0'), "7   "},
      {"    ", "   ", "     ", "      ", "    "},
      {QByteArray("a\0b ", 4), QByteArray("\xC0\xC1\0", 3), QByteArray("12\0 5", 5),
       "\xE4\xEB\xE8\xED\xED\xEE", "1.5 "},
  };
  for (const std::vector<QByteArray>& fields : records) {
    // The blank is the deletion flag of a live record. Field offsets count it, so the first field
    // starts at 1 and the record is 1 + 4 + 3 + 5 + 6 + 4 = 23 bytes long.
    QByteArray record(" ");
    for (const QByteArray& field : fields)
      record += field;
    ASSERT_EQ(record.size(), from.recordLength());
    SCOPED_TRACE(record.toHex().toStdString());
    DbfRecord together = to.blankRecord();
    DbfRecord oneByOne = to.blankRecord();
    to.setStoredTexts(together, record.constData(), copies);
    for (const DbfTable::StoredTextCopy& copy : copies)
      to.setStoredText(oneByOne, copy.field,
                       QByteArrayView(record.constData() + copy.from.offset, copy.from.length));
    EXPECT_EQ(together.bytes(), oneByOne.bytes());
  }
}

TEST_F(DbfTest, MemoRoundTripBothFormats) {
  for (DbfFormat format : {DbfFormat::DBase3, DbfFormat::DBase4}) {
    SCOPED_TRACE(int(format));
    const QString path = file(format == DbfFormat::DBase3 ? "m3.dbf" : "m4.dbf");
    DbfTable::create(path, {{"ID", 'N', 4}, {"NOTE", 'M'}}, format);
    const QString longText = QString("Строка с переводом\r\nи = знаком. ").repeated(100);
    {
      DbfTable t(path, DbfTable::ReadWrite);
      for (const QString& text : {QString("короткий"), QString(), longText}) {
        DbfRecord r = t.blankRecord();
        t.setText(r, 0, QString::number(t.recordCount()));
        t.setText(r, 1, text);
        t.append(r);
      }
      t.setText(0, 1, "заменён"); // a changed value goes to new blocks
    }
    DbfTable t(path);
    ASSERT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.text(0, 1), "заменён");
    EXPECT_EQ(t.text(1, 1), "");
    EXPECT_EQ(t.text(2, 1), longText);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(uchar(f.read(1)[0]), format == DbfFormat::DBase3 ? 0x83 : 0x8B);
  }
}

TEST_F(DbfTest, DeletedFlagAndInPlaceUpdate) {
  DbfTable::create(file("t.dbf"), {{"A", 'C', 5}, {"B", 'N', 3}});
  DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
  for (int i = 0; i < 3; ++i) {
    DbfRecord r = t.blankRecord();
    t.setText(r, 0, QString("r%1").arg(i));
    t.setText(r, 1, QString::number(i));
    t.append(r);
  }
  t.setDeleted(1);
  // Changing one field of a stored row goes by way of a copy: take the record, set the field,
  // write it back. Field A must still read r2, which shows that update() keeps the untouched
  // fields.
  DbfRecord r = t.record(2);
  t.setText(r, 1, "42");
  t.update(2, r);

  DbfTable back(file("t.dbf"));
  EXPECT_FALSE(back.isDeleted(0));
  EXPECT_TRUE(back.isDeleted(1));
  EXPECT_EQ(back.text(1, 0), "r1");
  EXPECT_EQ(back.text(2, 1), "42");
  EXPECT_EQ(back.text(2, 0), "r2");
  t.setDeleted(1, false);
  back.refresh();
  EXPECT_FALSE(back.isDeleted(1));
}

TEST_F(DbfTest, SecondObjectSeesAppendsAfterRefresh) {
  DbfTable::create(file("t.dbf"), {{"A", 'C', 5}, {"M", 'M'}});
  DbfTable a(file("t.dbf"), DbfTable::ReadWrite);
  DbfTable b(file("t.dbf"), DbfTable::ReadWrite);
  DbfRecord r = a.blankRecord();
  a.setText(r, 1, "из a");
  a.append(r);
  r = b.blankRecord();
  b.setText(r, 1, "из b"); // b's count is stale: must not overwrite a's row or memo
  // The returned index is 1, not the 0 that b's own count would give, so append() looks at the
  // file before it picks the row.
  EXPECT_EQ(b.append(r), 1);
  a.refresh();
  EXPECT_EQ(a.recordCount(), 2);
  EXPECT_EQ(a.text(0, 1), "из a");
  EXPECT_EQ(a.text(1, 1), "из b");
}

TEST_F(DbfTest, BulkAppendWritesTheSameFileInOneGo) {
  // The same rows, one table appended row by row, the other in bulk.
  for (const char* name : {"plain.dbf", "bulk.dbf"})
    DbfTable::create(file(name), allTypes());
  DbfTable plain(file("plain.dbf"), DbfTable::ReadWrite);
  DbfTable bulk(file("bulk.dbf"), DbfTable::ReadWrite);
  // From here on appended rows are gathered in memory until something needs them on disk. Three
  // things force them out in this test: a read, a change to a gathered row, and the end of the
  // bulk append.
  bulk.beginBulkAppend();
  const auto append = [](DbfTable& t, int i) {
    DbfRecord r = t.blankRecord();
    t.setText(r, 0, QString("строка %1").arg(i));
    t.setText(r, 1, QString::number(i * 1.5));
    t.setText(r, 6, QString("примечание %1").arg(i));
    return t.append(r);
  };
  for (int i = 0; i < 3; ++i) {
    append(plain, i);
    EXPECT_EQ(append(bulk, i), i);
  }
  // Nothing is on disk yet, but the table itself reads its rows (which
  // writes them), and goes on collecting.
  EXPECT_EQ(DbfTable(file("bulk.dbf")).recordCount(), 0);
  EXPECT_EQ(bulk.recordCount(), 3);
  EXPECT_EQ(bulk.text(2, 6), "примечание 2");
  EXPECT_EQ(DbfTable(file("bulk.dbf")).recordCount(), 3);
  for (int i = 3; i < 6; ++i) {
    append(plain, i);
    append(bulk, i);
  }
  plain.setDeleted(4); // a write to a collected row writes them first
  bulk.setDeleted(4);
  append(plain, 6);
  append(bulk, 6);
  // Row 6 came after setDeleted() had written rows 3 to 5, so it is still in memory and a fresh
  // object counts six rows, not seven.
  EXPECT_EQ(DbfTable(file("bulk.dbf")).recordCount(), 6);
  bulk.endBulkAppend();

  const auto bytes = [this](const char* name) {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  EXPECT_EQ(bytes("bulk.dbf"), bytes("plain.dbf"));
  EXPECT_EQ(bytes("bulk.dbt"), bytes("plain.dbt"));
  EXPECT_EQ(DbfTable(file("bulk.dbf")).recordCount(), 7);
}

// Tables built one after another in bulk share one buffer: each holds its own
// rows only, whatever its record length, also while another is being built.
TEST_F(DbfTest, BulkAppendsOneAfterAnotherKeepTheirOwnRows) {
  const QList<QList<DbfField>> shapes = {{{"A", 'C', 200}}, {{"B", 'C', 3}}, {{"C", 'C', 40}, {"D", 'C', 7}}};
  std::vector<std::unique_ptr<DbfTable>> tables;
  for (int t = 0; t < shapes.size(); ++t) {
    const QString name = QString("t%1.dbf").arg(t);
    DbfTable::create(file(name), shapes[t]);
    tables.push_back(std::make_unique<DbfTable>(file(name), DbfTable::ReadWrite));
  }
  // Leaves the bulk append open for the caller to end, which lets two tables be filled at the same
  // time. The texts join table and row, as 2 and 19 into 219, so a row from another table can be
  // told.
  const auto fill = [](DbfTable& t, int id, int rows) {
    t.beginBulkAppend();
    for (int i = 0; i < rows; ++i) {
      DbfRecord r = t.blankRecord();
      t.setText(r, 0, QString("%1%2").arg(id).arg(i));
      t.append(r);
    }
  };
  fill(*tables[0], 0, 500);
  tables[0]->endBulkAppend();
  fill(*tables[1], 1, 3);
  fill(*tables[2], 2, 20); // begun before the second one ends
  tables[1]->endBulkAppend();
  tables[2]->endBulkAppend();
  const int rows[] = {500, 3, 20};
  for (int t = 0; t < 3; ++t) {
    DbfTable read(file(QString("t%1.dbf").arg(t)));
    ASSERT_EQ(read.recordCount(), rows[t]);
    EXPECT_EQ(read.text(0, 0), QString("%1%2").arg(t).arg(0));
    EXPECT_EQ(read.text(rows[t] - 1, 0), QString("%1%2").arg(t).arg(rows[t] - 1));
    // Sizes are exact, so a stray or missing byte fails: the first table has 33 + 32 + 500 * 201 +
    // 1 = 100566 bytes, the third 33 + 64 + 20 * 48 + 1 = 1058.
    EXPECT_EQ(QFileInfo(file(QString("t%1.dbf").arg(t))).size(),
              33 + 32 * shapes[t].size() + qint64(rows[t]) * read.recordLength() +
                  1); // header, rows, end mark
  }
}

TEST_F(DbfTest, ReadOnlyRefusesWrites) {
  DbfTable::create(file("t.dbf"), {{"A", 'C', 5}});
  DbfTable t(file("t.dbf"));
  EXPECT_THROW(t.append(t.blankRecord()), Error);
}

TEST_F(DbfTest, RewriteReplacesOnCommitOnly) {
  DbfTable::create(file("t.dbf"), {{"A", 'C', 5}, {"M", 'M'}});
  {
    DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
    for (const char* s : {"one", "two", "three"}) {
      DbfRecord r = t.blankRecord();
      t.setText(r, 0, s);
      t.setText(r, 1, QString("memo ") + s);
      t.append(r);
    }
    t.setDeleted(1);
  }
  {
    DbfTable old(file("t.dbf"));
    // A rewrite is filled apart from the old files and takes their place at commit(). Leaving the
    // scope without it drops the new files, which the count of two files, t.dbf and t.dbt,
    // confirms.
    DbfRewrite rw(file("t.dbf"), old.fields());
    rw.table().append(old.recordWithMemos(0));
    // No commit: the old table stays.
  }
  EXPECT_EQ(DbfTable(file("t.dbf")).recordCount(), 3);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  {
    DbfTable old(file("t.dbf"));
    DbfRewrite rw(file("t.dbf"), old.fields());
    // record() carries the memo's block number, which means nothing in the new table's memo file,
    // so the append is refused; recordWithMemos() carries the text itself. The refused append must
    // add no row, or the count of two below would be off.
    EXPECT_THROW(rw.table().append(old.record(0)), Error); // memo pointers of another file
    for (int i = 0; i < old.recordCount(); ++i)
      if (!old.isDeleted(i)) rw.table().append(old.recordWithMemos(i));
    rw.commit();
  }
  DbfTable t(file("t.dbf"));
  ASSERT_EQ(t.recordCount(), 2);
  EXPECT_EQ(t.text(1, 0), "three");
  EXPECT_EQ(t.text(1, 1), "memo three");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

// Truncate matters where the damage shortened the bytes: without it the old tail would stay in the
// file and undo the cut.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Reads every field of every row, as a table scan does.
void readEverything(const QString& path) {
  DbfTable t(path);
  for (int row = 0; row < t.recordCount(); ++row)
    for (int field = 0; field < t.fieldCount(); ++field)
      t.text(row, field);
}

// Low byte first, as dBase keeps its numbers: 60000 is 0xEA60 and is written as 0x60, 0xEA.
void set16(QByteArray& b, int at, int v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}

// The function changes both files' bytes in memory and the test writes them back. A missing memo
// file can't be expressed that way, so removeMemo asks for it.
struct Corruption {
  const char* what;
  DbfFormat format;
  std::function<void(QByteArray& dbf, QByteArray& dbt)> damage;
  bool removeMemo = false;
};

} // namespace

TEST_F(DbfTest, DamagedFilesRaiseErrorNamingTheFile) {
  // Header 32 + 3 fields * 32 + 1 = 129 bytes; records of 1 + 6 + 4 + 10 = 21 bytes.
  const int header = 129;
  // The places follow the dBase header: the count at bytes 4 to 7, the header's length at 8, the
  // record's length at 10, and for the first field its name at 32, type at 32 + 11 and length at
  // 32 + 16. NOTE starts 11 bytes into a record, after the flag, NAME and N. In the dBase IV memo
  // file byte 20 holds the block size; with 64, block 1 would begin at byte 64, inside the
  // 512-byte header.
  const Corruption cases[] = {
      {"empty file", DbfFormat::DBase3, [](QByteArray& b, QByteArray&) { b.clear(); }},
      {"shorter than the header", DbfFormat::DBase3, [](QByteArray& b, QByteArray&) { b.truncate(20); }},
      {"unknown version", DbfFormat::DBase3, [](QByteArray& b, QByteArray&) { b[0] = 0x30; }},
      {"header length past the end", DbfFormat::DBase3,
       [](QByteArray& b, QByteArray&) { set16(b, 8, 60000); }},
      {"header length too small", DbfFormat::DBase3, [](QByteArray& b, QByteArray&) { set16(b, 8, 40); }},
      {"no end of field list", DbfFormat::DBase3, [=](QByteArray& b, QByteArray&) { b[header - 1] = 'X'; }},
      {"field widths overrun the record", DbfFormat::DBase3,
       [](QByteArray& b, QByteArray&) { set16(b, 10, 12); }},
      {"record length zero", DbfFormat::DBase3, [](QByteArray& b, QByteArray&) { set16(b, 10, 0); }},
      {"count past the end", DbfFormat::DBase3, [](QByteArray& b, QByteArray&) { b[4] = char(200); }},
      {"huge count", DbfFormat::DBase3, [](QByteArray& b, QByteArray&) { b[7] = char(0xFF); }},
      {"records cut off", DbfFormat::DBase3, [=](QByteArray& b, QByteArray&) { b.truncate(header + 30); }},
      {"unknown field type", DbfFormat::DBase3, [](QByteArray& b, QByteArray&) { b[32 + 11] = 'X'; }},
      {"field of length zero", DbfFormat::DBase3, [](QByteArray& b, QByteArray&) { b[32 + 16] = 0; }},
      {"field without a name", DbfFormat::DBase3, [](QByteArray& b, QByteArray&) { b[32] = 0; }},
      {"memo pointer not a number", DbfFormat::DBase3,
       [=](QByteArray& b, QByteArray&) { b.replace(header + 11, 10, "     1x   "); }},
      {"memo pointer past the memo file", DbfFormat::DBase3,
       [=](QByteArray& b, QByteArray&) { b.replace(header + 11, 10, "      9999"); }},
      {"memo pointer into the memo header", DbfFormat::DBase4,
       [](QByteArray&, QByteArray& m) { set16(m, 20, 64); }},
      {"memo file shorter than its header", DbfFormat::DBase3,
       [](QByteArray&, QByteArray& m) { m.truncate(10); }},
      {"memo file missing", DbfFormat::DBase3, [](QByteArray&, QByteArray&) {}, true},
      {"dBase IV memo block without its mark", DbfFormat::DBase4,
       [](QByteArray&, QByteArray& m) { m[512] = 0; }},
      {"dBase IV memo length past the end", DbfFormat::DBase4,
       [](QByteArray&, QByteArray& m) { m[512 + 7] = 0x7F; }},
      {"dBase IV memo length below its header", DbfFormat::DBase4,
       [](QByteArray&, QByteArray& m) {
         // A dBase IV memo opens with a mark of four bytes and a four-byte length that counts
         // these eight as well, so a length of 3 is impossible.
         m[512 + 4] = 3;
         m[512 + 5] = 0;
       }},
      {"dBase IV block size too small", DbfFormat::DBase4,
       [](QByteArray&, QByteArray& m) { set16(m, 20, 8); }},
  };
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = file("bad.dbf");
    DbfTable::create(path, {{"NAME", 'C', 6}, {"N", 'N', 4}, {"NOTE", 'M'}}, c.format);
    {
      DbfTable t(path, DbfTable::ReadWrite);
      for (int i = 0; i < 3; ++i) {
        DbfRecord r = t.blankRecord();
        t.setText(r, 0, "Имя");
        t.setText(r, 1, QString::number(i));
        t.setText(r, 2, "заметка");
        t.append(r);
      }
    }
    QByteArray dbf = readAll(path), dbt = readAll(file("bad.dbt"));
    c.damage(dbf, dbt);
    writeAll(path, dbf);
    writeAll(file("bad.dbt"), dbt);
    // Removal comes after the writing, which would otherwise create the file again.
    if (c.removeMemo) QFile::remove(file("bad.dbt"));
    const QString message = expectThrowText([&] { readEverything(path); });
    EXPECT_TRUE(message.contains(platform::toWinPath(path))) << message.toStdString();
  }
}

// What a power cut between an append's record and its count leaves (the
// count ahead of the whole records) is trimmed to the whole records, with the
// end mark after them, and flushed; the table then opens and appends after
// them. Anything else, including a count ahead in a table damaged otherwise
// or one whose header or record length disagrees with its fields, is left
// byte for byte, for its open to refuse.
TEST_F(DbfTest, ACountAheadOfTheWholeRecordsIsTrimmedAndAnythingElseLeftAsItIs) {
  // Header 32 + 2 fields * 32 + 1 = 97 bytes; records of 1 + 6 + 4 = 11 bytes; 4 records.
  const int header = 97, record = 11;
  // A whole file is 97 + 4 * 11 + 1 = 142 bytes. Cut to 135 it holds three records and five bytes
  // of a fourth, so the count of 4 becomes 3. When the version, field types or lengths don't add
  // up, the records can't be counted reliably, and the file must stay as it is even if it is short
  // too.
  const struct {
    const char* what;
    std::function<void(QByteArray&)> damage;
    int whole; // -1: left as it is
    bool opens;
  } cases[] = {
      {"one record ahead", [=](QByteArray& b) { b.truncate(header + 3 * record); }, 3, true},
      {"two records ahead", [=](QByteArray& b) { b.truncate(header + 2 * record); }, 2, true},
      {"a partial record at the end", [=](QByteArray& b) { b.truncate(header + 3 * record + 5); }, 3, true},
      {"no record whole", [=](QByteArray& b) { b.truncate(header + 4); }, 0, true},
      {"whole", [](QByteArray&) {}, -1, true},
      {"count behind the records", [](QByteArray& b) { b[4] = 2; }, -1, true},
      {"unknown version", [=](QByteArray& b) { b[0] = 0x30, b.truncate(header + 3 * record); }, -1, false},
      {"unknown field type", [=](QByteArray& b) { b[32 + 11] = 'X', b.truncate(header + 3 * record); }, -1,
       false},
      {"header length past the end", [](QByteArray& b) { set16(b, 8, 60000); }, -1, false},
      {"header length past the end mark, cut",
       [=](QByteArray& b) { set16(b, 8, header + 32), b.truncate(header + 3 * record); }, -1, false},
      {"record length past the fields, cut",
       [=](QByteArray& b) { set16(b, 10, record + 10), b.truncate(header + 3 * record); }, -1, false},
      {"shorter than the header", [](QByteArray& b) { b.truncate(20); }, -1, false},
  };
  const QString path = file("log.dbf");
  testsupport::FileSyncLog synced;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DbfTable::create(path, {{"NAME", 'C', 6}, {"N", 'N', 4}});
    {
      DbfTable t(path, DbfTable::ReadWrite);
      for (int i = 0; i < 4; ++i) {
        DbfRecord r = t.blankRecord();
        t.setText(r, 1, QString::number(i));
        t.append(r);
      }
    }
    QByteArray bytes = readAll(path);
    c.damage(bytes);
    writeAll(path, bytes);
    // Making the table may flush files as well, so the log is emptied here and what it then lists
    // comes from the trim alone.
    synced.clear();

    EXPECT_EQ(DbfTable::trimToWholeRecords(path), c.whole >= 0);
    if (c.whole < 0) {
      EXPECT_EQ(readAll(path), bytes);
      EXPECT_EQ(synced.files(), QStringList());
      if (c.opens) {
        EXPECT_NO_THROW(readEverything(path));
      } else {
        EXPECT_TRUE(expectThrowText([&] { readEverything(path); }).contains(toWinPath(path)));
      }
      continue;
    }
    EXPECT_EQ(synced.files(), QStringList{path});
    const QByteArray trimmed = readAll(path);
    EXPECT_EQ(quint8(trimmed[4]), c.whole);
    EXPECT_EQ(trimmed.size(), header + c.whole * record + 1);
    EXPECT_EQ(trimmed[header + c.whole * record], '\x1A');
    // Bytes 1 to 7 hold the date and the count, which a trim may change, so the comparison starts
    // at byte 8: the rest of the header and the whole records must be as they were.
    EXPECT_EQ(trimmed.left(header + c.whole * record).mid(8), bytes.left(header + c.whole * record).mid(8));
    EXPECT_FALSE(DbfTable::trimToWholeRecords(path)); // once is enough
    DbfTable t(path, DbfTable::ReadWrite);
    ASSERT_EQ(t.recordCount(), c.whole);
    for (int i = 0; i < c.whole; ++i)
      EXPECT_EQ(t.text(i, 1), QString::number(i));
    DbfRecord r = t.blankRecord();
    t.setText(r, 1, "9");
    EXPECT_EQ(t.append(r), c.whole);
    EXPECT_EQ(readAll(path).size(), header + (c.whole + 1) * record + 1);
  }
  EXPECT_FALSE(DbfTable::trimToWholeRecords(file("missing.dbf")));
}

// The tests' own helpers: a table cut as a power cut leaves it, and the look
// at whether a header's count is what its file holds.
TEST_F(DbfTest, ACutTableIsCountedAsItsHeaderSaysAndNoLongerMatchesItsFile) {
  const QString path = file("cut.dbf");
  // A partial of -1 leaves the file uncut, while 0 cuts right after the last whole record, which
  // with nothing lost takes away just the end mark. The header's count stays 3 through every cut,
  // and a missing file counts as -1.
  const struct {
    const char* what;
    int lost, partial;
    std::function<void()> spoil;
    testsupport::CountedRecords expected;
  } cases[] = {
      {"whole", 0, -1, {}, {3, true}},
      {"one lost", 1, 0, {}, {3, false}},
      {"two lost, part of one left", 2, 4, {}, {3, false}},
      {"no end mark", 0, 0, {}, {3, false}},
      {"missing", 0, -1, [&] { QFile::remove(path); }, {-1, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DbfTable::create(path, {{"N", 'N', 4}});
    {
      DbfTable t(path, DbfTable::ReadWrite);
      for (int i = 0; i < 3; ++i)
        t.append(t.blankRecord());
    }
    if (c.partial >= 0) testsupport::cutAsAPowerCutLeavesIt(path, c.lost, c.partial);
    if (c.spoil) c.spoil();
    const testsupport::CountedRecords counted = testsupport::countedRecords(path);
    EXPECT_EQ(counted.counted, c.expected.counted);
    EXPECT_EQ(counted.fileMatches, c.expected.fileMatches);
    if (c.partial >= 0) {
      // The header is 65 bytes and a record 5, so two records lost and four bytes left of one give
      // 65 + 5 + 4 = 74. The end mark is gone and adds nothing.
      EXPECT_EQ(QFileInfo(path).size(), 65 + (3 - c.lost) * 5 + c.partial);
    }
  }
}

// A flush puts the memo file on the disk before the table that points into it.
TEST_F(DbfTest, AFlushPutsTheMemoFileThenTheTableOnTheDisk) {
  const QString path = file("notes.dbf");
  DbfTable::create(path, {{"NOTE", 'M'}});
  DbfTable t(path, DbfTable::ReadWrite);
  DbfRecord r = t.blankRecord();
  t.setText(r, 0, "заметка");
  t.append(r);
  // The log begins after the append, so it lists what flush() alone puts on disk. The order is the
  // point: a table written first could, after a power cut, point at blocks the memo file doesn't
  // have yet.
  const testsupport::FileSyncLog synced;
  t.flush();
  EXPECT_EQ(synced.files(), QStringList({file("notes.dbt"), path}));
}

// The operator knows the memo file by its Windows path, not the host's.
TEST(DbfMemoErrors, NameTheMemoFileByItsWindowsPath) {
  const TempDrive drive;
  const QString path = drive.host("C:\\bad.dbf");
  const Corruption cases[] = {
      {"memo file missing", DbfFormat::DBase3, [](QByteArray&, QByteArray&) {}, true},
      {"memo file shorter than its header", DbfFormat::DBase3,
       [](QByteArray&, QByteArray& m) { m.truncate(10); }},
      {"memo pointer past the memo file", DbfFormat::DBase3,
       // The header is 32 + 2 * 32 + 1 bytes; the memo field follows the
       // deletion flag and NAME.
       [](QByteArray& b, QByteArray&) { b.replace(97 + 1 + 6, 10, "      9999"); }},
      {"dBase IV block size too small", DbfFormat::DBase4,
       [](QByteArray&, QByteArray& m) { set16(m, 20, 8); }},
  };
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.what);
    DbfTable::create(path, {{"NAME", 'C', 6}, {"NOTE", 'M'}}, c.format);
    {
      DbfTable t(path, DbfTable::ReadWrite);
      DbfRecord r = t.blankRecord();
      t.setText(r, 0, "Имя");
      t.setText(r, 1, "заметка");
      t.append(r);
    }
    QByteArray dbf = readAll(path), dbt = readAll(drive.host("C:\\bad.dbt"));
    c.damage(dbf, dbt);
    writeAll(path, dbf);
    writeAll(drive.host("C:\\bad.dbt"), dbt);
    if (c.removeMemo) QFile::remove(drive.host("C:\\bad.dbt"));
    const QString message = expectThrowText([&] { readEverything(path); });
    EXPECT_TRUE(message.contains("C:\\bad.dbt", Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_FALSE(message.contains(drive.root())) << message.toStdString();
  }
}

namespace {

struct MemoDamage {
  const char* what;
  std::function<void(QByteArray& dbt)> damage;
  int row;           // the record whose memo is read
  const char* error; // the damage named, or nullptr for a memo that reads
  const char* text;  // the text read when there is no error
};

// The first four bytes of the memo file give the next free block, low byte first, so 6 is written
// as 06 00 00 00.
void setNextFree(QByteArray& dbt, quint32 block) {
  for (int i = 0; i < 4; ++i)
    dbt[i] = char((block >> (8 * i)) & 0xFF);
}

} // namespace

// Three records' memos: "первая" (block 1), a text of three blocks (2-4) and
// "третья" (block 5). A memo whose end mark is lost must not take in what
// follows it.
TEST(DbfMemoDamage, AMemoWithoutItsEndOrWithZerosIsAnErrorNamingTableRecordAndField) {
  const TempDrive drive;
  const QString path = drive.host("C:\\m.dbf");
  const QString dbtPath = drive.host("C:\\m.dbt");
  // In cp1251 the piece is 14 bytes, so the text has 1120 and with its end marks needs three
  // 512-byte blocks.
  const QByteArray longText = QByteArray("длинный текст ").repeated(80);
  // Blanks take the place of the 0x1A marks from byte "from" up to, but not including, "to", so
  // the file keeps its size and only the ends of the texts vanish.
  const auto removeMarks = [](QByteArray& m, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i)
      if (m[i] == '\x1A') m[i] = ' ';
  };
  // A dBase III memo has no length, just its end mark, so a reader that finds no mark has to stop
  // at the next block another record points to. With the marks of block 1 gone, the first memo
  // runs into block 2 and the message names that block; the last memo has no neighbour, so only
  // the absent mark is reported. The soft break's byte 0x8D is a letter in cp1251 and must come
  // through as that letter.
  const MemoDamage cases[] = {
      {"intact", [](QByteArray&) {}, 1, nullptr, nullptr},
      {"the last memo's marks removed", [&](QByteArray& m) { removeMarks(m, 5 * 512, m.size()); }, 2,
       "нет знака конца текста", nullptr},
      {"the first memo's marks removed: it runs into the second",
       [&](QByteArray& m) { removeMarks(m, 512, 1024); }, 0,
       "текст заходит в блок 2, где начинается другое примечание", nullptr},
      {"every mark removed", [&](QByteArray& m) { removeMarks(m, 512, m.size()); }, 1,
       "текст заходит в блок 5, где начинается другое примечание", nullptr},
      {"a zero inside the text", [](QByteArray& m) { m[512 + 2] = '\0'; }, 0, "в тексте нулевой байт",
       nullptr},
      {"a memo ending past the header's next free block",
       [&](QByteArray& m) {
         // The foreign block 6 has marks of its own. As the header says that blocks from 6 on are
         // free, the memo in block 5 may not take its end from there.
         removeMarks(m, 5 * 512, m.size());
         m.append(QByteArray("чужое\x1A\x1A").leftJustified(512, '\0'));
         setNextFree(m, 6);
       },
       2, "нет знака конца текста", nullptr},
      {"a next free block behind the memo is not trusted", [](QByteArray& m) { setNextFree(m, 1); }, 1,
       nullptr, nullptr},
      {"a soft line break is text",
       [](QByteArray& m) { m.replace(5 * 512, 8, toCp1251("тр") + "\x8D\n" + toCp1251("тья") + "\x1A"); }, 2,
       nullptr, "тр\xD0\x8C\nтья"},
  };
  for (const MemoDamage& c : cases) {
    SCOPED_TRACE(c.what);
    DbfTable::create(path, {{"NAME", 'C', 6}, {"NOTE", 'M'}});
    {
      DbfTable t(path, DbfTable::ReadWrite);
      for (const QByteArray& text : {QByteArray("первая"), longText, QByteArray("третья")}) {
        DbfRecord r = t.blankRecord();
        t.setText(r, 1, QString::fromUtf8(text));
        t.append(r);
      }
    }
    QByteArray dbt = readAll(dbtPath);
    // The header block and memos of one, three and one blocks make six. The offsets in the cases
    // count on this layout, so another size stops the test.
    ASSERT_EQ(dbt.size(), 6 * 512);
    c.damage(dbt);
    writeAll(dbtPath, dbt);
    DbfTable t(path);
    if (!c.error) {
      EXPECT_EQ(t.text(c.row, 1), QString::fromUtf8(c.text ? c.text : longText.constData()));
      continue;
    }
    const QString expected = QStringLiteral("Таблица \"C:\\m.dbf\", запись %1, поле NOTE: примечание в файле "
                                            "\"C:\\m.dbt\" повреждено: %2")
                                 .arg(c.row + 1)
                                 .arg(QString::fromUtf8(c.error));
    expectEveryMemoReadFails(t, c.row, expected);
  }
}

namespace {

// Records of NAME C 6 and NOTE M behind a 97-byte header.
void setPointer(QByteArray& dbf, int row, const QByteArray& pointer) {
  // A record is 1 + 6 + 10 = 17 bytes with its pointer 7 bytes in, so row 2 has it at 97 + 34 + 7
  // = 138. Shorter pointers are filled with blanks on the left; one given with all ten characters
  // goes in as it stands.
  dbf.replace(97 + row * 17 + 7, 10, pointer.rightJustified(10, ' '));
}
void markDeleted(QByteArray& dbf, int row) {
  dbf[97 + row * 17] = '*';
}

struct PointerDamage {
  const char* what;
  std::function<void(QByteArray& dbf)> damage;
  int row;           // the record whose memo is read
  const char* error; // what follows the field's name, or nullptr for a memo that reads
  const char* text;  // the text read when there is no error
};

// Four records' memos: "первая" (block 1), a text of three blocks (2-4),
// "третья" (block 5) and "четвёртая" (block 6).
const QByteArray& longMemoText() {
  static const QByteArray text = QByteArray("длинный текст ").repeated(80);
  return text;
}

void writeFourMemos(const QString& path) {
  DbfTable::create(path, {{"NAME", 'C', 6}, {"NOTE", 'M'}});
  DbfTable t(path, DbfTable::ReadWrite);
  for (const QByteArray& text :
       {QByteArray("первая"), longMemoText(), QByteArray("третья"), QByteArray("четвёртая")}) {
    DbfRecord r = t.blankRecord();
    t.setText(r, 1, QString::fromUtf8(text));
    t.append(r);
  }
}

} // namespace

// A pointer is a record's own: one that another live record's memo starts at
// hands out that record's text, and is damage named on either record. The
// blocks of deleted records are free and may hold other memos.
TEST(DbfMemoDamage, PointersSharedByLiveRecordsOrBrokenNameTheRecord) {
  const TempDrive drive;
  const QString path = drive.host("C:\\m.dbf");
  // When two live records share a start, reading either one fails and names the other: with record
  // 3 pointed at block 1, record 1 blames 3 and record 3 blames 1. Pointers are compared as
  // numbers, so a left-justified 2 is the same block as a right-justified one. A live start also
  // bounds the memo before it: a pointer to block 3 cuts into the text in blocks 2 to 4, while the
  // same pointer in a deleted record doesn't count.
  const PointerDamage cases[] = {
      {"intact", [](QByteArray&) {}, 2, nullptr, "третья"},
      {"a pointer copied from another record", [](QByteArray& b) { setPointer(b, 2, "1"); }, 2,
       "примечание в файле \"C:\\m.dbt\" повреждено: с блока 1 начинается и примечание записи 1", nullptr},
      {"the record it was copied from", [](QByteArray& b) { setPointer(b, 2, "1"); }, 0,
       "примечание в файле \"C:\\m.dbt\" повреждено: с блока 1 начинается и примечание записи 3", nullptr},
      {"a pointer left-justified is the same block", [](QByteArray& b) { setPointer(b, 3, "2         "); }, 1,
       "примечание в файле \"C:\\m.dbt\" повреждено: с блока 2 начинается и примечание записи 4", nullptr},
      {"a deleted record's start reused",
       [](QByteArray& b) {
         setPointer(b, 2, "1");
         markDeleted(b, 0);
       },
       2, nullptr, "первая"},
      {"a deleted record's start inside a live memo",
       [](QByteArray& b) {
         setPointer(b, 3, "3");
         markDeleted(b, 3);
       },
       1, nullptr, nullptr},
      {"a live record's start inside a live memo", [](QByteArray& b) { setPointer(b, 3, "3"); }, 1,
       "примечание в файле \"C:\\m.dbt\" повреждено: текст заходит в блок 3, где начинается другое "
       "примечание",
       nullptr},
      {"digits and letters", [](QByteArray& b) { setPointer(b, 1, "12ab"); }, 1,
       "испорчена ссылка на примечание", nullptr},
      {"a block beyond the file", [](QByteArray& b) { setPointer(b, 1, "9999"); }, 1,
       "ссылка на блок 9999 вне файла примечаний \"C:\\m.dbt\"", nullptr},
  };
  for (const PointerDamage& c : cases) {
    SCOPED_TRACE(c.what);
    writeFourMemos(path);
    QByteArray dbf = readAll(path);
    c.damage(dbf);
    writeAll(path, dbf);
    DbfTable t(path);
    if (!c.error) {
      QString text;
      EXPECT_NO_THROW(text = t.text(c.row, 1));
      EXPECT_EQ(text, QString::fromUtf8(c.text ? c.text : longMemoText().constData()));
      continue;
    }
    const QString expected = QStringLiteral("Таблица \"C:\\m.dbf\", запись %1, поле NOTE: %2")
                                 .arg(c.row + 1)
                                 .arg(QString::fromUtf8(c.error));
    expectEveryMemoReadFails(t, c.row, expected);
  }
}

// Either format, and two memo fields: a pointer aimed at the start of another
// field's memo, of another record or of its own.
TEST(DbfMemoDamage, ASharedStartIsNamedInEitherFormatAndAcrossFields) {
  const TempDrive drive;
  const QString path = drive.host("C:\\p.dbf");
  // NAME C 6, UINFO M and GINFO M behind a 129-byte header: record r's GINFO
  // at 129 + 27 r + 17. The memos: UINFO 1, GINFO 2 of the first record,
  // UINFO 3, GINFO 4 of the second.
  const auto setGinfo = [](QByteArray& b, int row, const QByteArray& pointer) {
    b.replace(129 + row * 27 + 17, 10, pointer.rightJustified(10, ' '));
  };
  for (DbfFormat format : {DbfFormat::DBase3, DbfFormat::DBase4}) {
    SCOPED_TRACE(format == DbfFormat::DBase3 ? "dBase III" : "dBase IV");
    // Block 1 is the first record's UINFO. Aimed at from the second record it is another record's
    // memo, and the message names that record; from the first it is the same record's other field,
    // and the message names the field.
    const struct {
      int row;
      const char* other;
    } cases[] = {{1, "записи 1"}, {0, "поля UINFO этой записи"}};
    for (const auto& c : cases) {
      DbfTable::create(path, {{"NAME", 'C', 6}, {"UINFO", 'M'}, {"GINFO", 'M'}}, format);
      {
        DbfTable t(path, DbfTable::ReadWrite);
        for (int row = 0; row < 2; ++row) {
          DbfRecord r = t.blankRecord();
          t.setText(r, 1, QStringLiteral("сведения %1").arg(row + 1));
          t.setText(r, 2, QStringLiteral("судимость %1").arg(row + 1));
          t.append(r);
        }
      }
      QByteArray dbf = readAll(path);
      setGinfo(dbf, c.row, "1");
      writeAll(path, dbf);
      DbfTable t(path);
      EXPECT_EQ(expectThrowText([&] { t.text(c.row, 2); }),
                QStringLiteral("Таблица \"C:\\p.dbf\", запись %1, поле GINFO: примечание в файле "
                               "\"C:\\p.dbt\" повреждено: с блока 1 начинается и примечание %2")
                    .arg(c.row + 1)
                    .arg(QString::fromUtf8(c.other)));
      EXPECT_EQ(t.text(1 - c.row, 2), QStringLiteral("судимость %1").arg(2 - c.row));
    }
  }
}

// The starts read once follow what the same table object writes: a deletion
// frees a start, its undoing takes it back, a new memo moves one.
TEST(DbfMemoDamage, TheStartsKnownFollowTheTablesOwnWrites) {
  const TempDrive drive;
  const QString path = drive.host("C:\\m.dbf");
  writeFourMemos(path);
  QByteArray dbf = readAll(path);
  setPointer(dbf, 2, "1");
  writeAll(path, dbf);
  DbfTable t(path, DbfTable::ReadWrite);
  // Tells a shared start from other outcomes. Any other error gives false just as a good read
  // does, so the test also compares the texts themselves.
  const auto shared = [&](int row) {
    try {
      t.text(row, 1);
      return false;
    } catch (const Error& e) {
      return e.message().contains("начинается и примечание");
    }
  };
  EXPECT_TRUE(shared(2));
  // Deleting the first record leaves block 1 to the third alone, and undoing it brings the clash
  // back for both. The same object must notice, though it has already read the starts once.
  t.setDeleted(0);
  EXPECT_FALSE(shared(2));
  EXPECT_EQ(t.text(2, 1), "первая");
  t.setDeleted(0, false);
  EXPECT_TRUE(shared(2));
  EXPECT_TRUE(shared(0));
  t.setText(2, 1, "третья снова");
  EXPECT_EQ(t.text(2, 1), "третья снова");
  EXPECT_EQ(t.text(0, 1), "первая");
  // Within its own table append() takes a plain record with its pointer, unlike a rewrite into
  // another file. Rows 0 and 4 then share block 1 until row 4 is deleted.
  DbfRecord r = t.record(0);
  t.append(r); // the copy's pointer is the first record's
  EXPECT_TRUE(shared(0));
  EXPECT_TRUE(shared(4));
  t.setDeleted(4);
  EXPECT_EQ(t.text(0, 1), "первая");
  EXPECT_EQ(DbfTable(path).text(0, 1), "первая");
}

TEST_F(DbfTest, ReadsFieldNamesCaseInsensitiveMemoFile) {
  DbfTable::create(file("T.DBF"), {{"NOTE", 'M'}});
  {
    DbfTable t(file("T.DBF"), DbfTable::ReadWrite);
    DbfRecord r = t.blankRecord();
    t.setText(r, 0, "текст");
    t.append(r);
  }
  // The renaming gives the memo file another case than its table, and the ASSERT also shows that
  // create() had named it T.DBT after T.DBF. On a case-sensitive file system the memo must then be
  // found regardless of case.
  ASSERT_TRUE(QFile::rename(file("T.DBT"), file("t.dbt")));
  EXPECT_EQ(DbfTable(file("T.DBF")).text(0, 0), "текст");
}

// Directives and comments aside, a line is name, type, length and decimals. D and M are written
// without a length and get 8 and 10. Without @version the format is dBase III.
TEST(DbfSchema, ParsesFieldsVersionAndComments) {
  const DbfSchema s = parseDbfSchema("# journal\n@version 4\nNAME C 20\n\nSUM N 12 2\n# more\nBORN D\nOK L\n"
                                     "NOTE M\n",
                                     "t.txt");
  EXPECT_EQ(s.format, DbfFormat::DBase4);
  ASSERT_EQ(s.fields.size(), 5);
  EXPECT_EQ(s.fields[1].name, "SUM");
  EXPECT_EQ(s.fields[1].length, 12);
  EXPECT_EQ(s.fields[1].decimals, 2);
  EXPECT_EQ(s.fields[2].length, 8);
  EXPECT_EQ(s.fields[4].length, 10);
  EXPECT_EQ(parseDbfSchema("A C 1\n", "t.txt").format, DbfFormat::DBase3);
}

TEST(DbfSchema, RejectsMalformedLinesNamingSchemaAndLine) {
  // A field's length is one byte in the table's header, so 300 can't be stored. N 5 4 leaves one
  // character besides the four decimals, which the point takes, with no room for a digit before
  // it. A version after the first field is refused, and a schema without fields has no line to
  // name, so just the file is expected.
  const struct {
    const char* text;
    const char* where;
  } cases[] = {{"A C\n", "строка 1"},
               {"A C 10\nB X 3\n", "B"},
               {"A N ten\n", "строка 1"},
               {"A C 10\n@version 4\n", "строка 2"},
               {"@version 5\nA C 1\n", "строка 1"},
               {"# nothing\n", "t.txt"},
               {"A C 10\nA N 3\n", "A"},
               {"A C 300\n", "A"},
               {"A N 5 4\n", "A"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString message = expectThrowText([&] { parseDbfSchema(c.text, "t.txt"); });
    EXPECT_TRUE(message.contains("t.txt")) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.where))) << message.toStdString();
  }
}

TEST(DbfSchema, EveryTemplateMatchesItsSchema) {
  const QDir schemas(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/schemas"));
  const QStringList names = schemas.entryList({"*.txt"}, QDir::Files);
  // An empty list would let the loop pass without opening a template.
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const DbfSchema schema = readDbfSchema(schemas.filePath(name));
    DbfTable t(QStringLiteral(ROSTERRA_TEMPLATE_DIR "/") + QFileInfo(name).completeBaseName() + ".dbf");
    EXPECT_EQ(t.recordCount(), 0);
    ASSERT_EQ(t.fieldCount(), schema.fields.size());
    for (int i = 0; i < t.fieldCount(); ++i) {
      EXPECT_EQ(t.fields()[i].name, schema.fields[i].name.toUpper());
      EXPECT_EQ(t.fields()[i].type, schema.fields[i].type);
      EXPECT_EQ(t.fields()[i].length, schema.fields[i].length);
      EXPECT_EQ(t.fields()[i].decimals, schema.fields[i].decimals);
    }
  }
}

TEST_F(DbfTest, ReadsStoredBytesAsText) {
  // These bytes needn't be what our writer would store. A number is tidied, 012.50 to 12.5 and
  // -.50 to -0.5, but asterisks or a decimal comma are shown as they stand. A date of tabs, zeros
  // or hard blanks reads as none, and a broken one, 2003 2 1, is shown raw. A question mark is an
  // unset logical value.
  const struct {
    int field;
    QByteArray stored;
    const char* text;
  } cases[] = {
      {0, QByteArray("abc\0\0\0", 6), "abc"},
      {0, " x    ", " x"},
      {1, "012.50", "12.5"},
      {1, "  -.50", "-0.5"},
      {1, "-0.000", "0"},
      {1, "******", "******"},
      {1, " 1,5  ", "1,5"},
      {2, "\t\t      ", ""},
      {2, "00000000", ""},
      {2, "\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0", ""},
      {2, "2003 2 1", "2003 2 1"},
      {2, "19991231", "31.12.1999"},
      {3, "?", ""},
      {3, "y", "T"},
      {3, "n", "F"},
  };
  const QList<DbfField> fields = {{"C", 'C', 6}, {"N", 'N', 6, 2}, {"D", 'D'}, {"L", 'L'}};
  DbfTable::create(file("t.dbf"), fields);
  DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
  // Where each field starts in the record: at 1 after the flag, then 1 + 6 = 7, 7 + 6 = 13 and 13
  // + 8 = 21.
  const int offsets[] = {1, 7, 13, 21};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    DbfRecord r = t.blankRecord();
    const int row = t.append(r);
    QByteArray bytes(t.rawRecord(row), t.recordLength());
    bytes.replace(offsets[c.field], c.stored.size(), c.stored);
    QFile f(file("t.dbf"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The header is 4 * 32 + 33 = 161 bytes and a record 22, so row 2 begins at 161 + 44 = 205.
    // Opening with ReadWrite keeps the rest of the file, which WriteOnly alone would empty.
    f.seek(t.fields().size() * 32 + 33 + qint64(row) * t.recordLength());
    f.write(bytes);
    f.close();
    t.refresh();
    EXPECT_EQ(t.text(row, c.field), QString::fromUtf8(c.text));
  }
}

TEST_F(DbfTest, MemoHeaderNextBlockIsNotTrusted) {
  // Behind the end it would overwrite memos; far beyond it, make a huge file.
  for (quint32 next : {0u, 0xFFFFFF00u}) {
    SCOPED_TRACE(next);
    DbfTable::create(file("t.dbf"), {{"M", 'M'}});
    DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
    DbfRecord r = t.blankRecord();
    t.setText(r, 0, "первый");
    t.append(r);
    QFile memo(file("t.dbt"));
    ASSERT_TRUE(memo.open(QIODevice::ReadWrite));
    // The value lands in the next free block of the memo header while the table object is still
    // open, so the next memo must be placed by the file's real size.
    memo.write(reinterpret_cast<const char*>(&next), 4);
    memo.close();
    t.setText(r, 0, "второй");
    t.append(r);
    EXPECT_EQ(t.text(0, 0), "первый");
    EXPECT_EQ(t.text(1, 0), "второй");
    // Header, first memo and second memo make three blocks: the second went right behind the
    // first, whatever the header said.
    EXPECT_EQ(QFileInfo(file("t.dbt")).size(), 3 * 512);
  }
}

TEST_F(DbfTest, LeftJustifiedMemoPointerIsRead) {
  DbfTable::create(file("t.dbf"), {{"M", 'M'}});
  DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
  DbfRecord r = t.blankRecord();
  t.setText(r, 0, "слева");
  t.append(r);
  QByteArray bytes = readAll(file("t.dbf"));
  // The header takes 65 bytes and the field's offset counts the flag, so the pointer begins at
  // byte 66. Its replacement is ten bytes long as well, so the record keeps its size.
  bytes.replace(t.fields()[0].offset + 65, 10, "1         ");
  writeAll(file("t.dbf"), bytes);
  t.refresh();
  EXPECT_EQ(t.text(0, 0), "слева");
}

TEST_F(DbfTest, OutOfRangeRowsAndFieldsAreErrors) {
  DbfTable::create(file("t.dbf"), {{"A", 'C', 2}});
  DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
  t.append(t.blankRecord());
  // With one row and one field, 1 is the first index past the end for both. Negative numbers are
  // refused too, and each of these comes as an Error rather than a read outside the data.
  EXPECT_THROW(t.text(1, 0), Error);
  EXPECT_THROW(t.text(-1, 0), Error);
  EXPECT_THROW(t.text(0, 1), Error);
  EXPECT_THROW(t.rawField(0, -1), Error);
  EXPECT_THROW(t.setDeleted(5), Error);
  DbfRecord r = t.blankRecord();
  EXPECT_THROW(t.setText(r, 3, "x"), Error);
}

TEST_F(DbfTest, HeaderDateIsTheDayOfTheLastWrite) {
  // The header keeps the date in three bytes, the year less 1900, the month and the day: 9 March
  // 2024 is 7C 03 09 and 30 November 2025 is 7D 0B 1E.
  Clock::setFixed(QDateTime(QDate(2024, 3, 9), QTime(12, 0)));
  DbfTable::create(file("t.dbf"), {{"A", 'C', 2}});
  Clock::setFixed(QDateTime(QDate(2025, 11, 30), QTime(12, 0)));
  {
    DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
    // Opening for writing must not touch the date by itself, so the day of creation stands until a
    // record is appended.
    EXPECT_EQ(readAll(file("t.dbf")).mid(1, 3), QByteArray("\x7c\x03\x09"));
    t.append(t.blankRecord());
  }
  // The fixed time outlives the table object, so it is reset before other tests run.
  Clock::reset();
  EXPECT_EQ(readAll(file("t.dbf")).mid(1, 3), QByteArray("\x7d\x0b\x1e"));
}

TEST_F(DbfTest, AMemoFileThatFailsMidwayLeavesTheOldTableAndFails) {
  // A table with a memo, made anew over one whose memo file is larger than
  // the limit lets a file grow: its empty memo file is cut short.
  const QList<DbfField> fields = {{"A", 'C', 5}, {"M", 'M'}};
  DbfTable::create(file("t.dbf"), fields);
  {
    DbfTable t(file("t.dbf"), DbfTable::ReadWrite);
    DbfRecord r = t.blankRecord();
    t.setText(r, 0, "one");
    t.setText(r, 1, QString(2000, u'm'));
    t.append(r);
  }
  auto content = [this](const char* name) {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  const QByteArray table = content("t.dbf"), memo = content("t.dbt");
  // The new table needs 98 bytes and fits under 400, while an empty memo file takes a 512-byte
  // block and doesn't, so the failure comes midway. create() must then fail without having
  // replaced either old file.
  const std::optional<bool> made = testsupport::succeedsUnderFileSizeLimit(400, [&] {
    DbfTable::create(file("t.dbf"), fields);
    return true;
  });
  EXPECT_EQ(made, std::optional<bool>(false));
  EXPECT_EQ(content("t.dbf"), table);
  EXPECT_EQ(content("t.dbt"), memo);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"t.dbf", "t.dbt"}));
}
