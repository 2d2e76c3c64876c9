// Our tables against two independent dBase implementations (Python's dbfread
// and dbf packages), both ways.
#include "platform/core/dbf.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScript = QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/platform/core/dbf_interop.py");

class DbfInterop : public ::testing::Test {
protected:
  void SetUp() override {
    // A missing interpreter or package skips the tests instead of failing them. QProcess::execute
    // gives the script's exit code, or a negative number when the process can't start or crashes,
    // so anything but 0 skips.
    if (!QFile::exists(kPython)) GTEST_SKIP() << "no /usr/bin/python3";
    if (QProcess::execute(kPython, {kScript, "modules"}) != 0)
      GTEST_SKIP() << "python3-dbfread or python3-dbf missing";
  }

  // Runs the script and parses what it prints as one JSON object. The checks here are EXPECTs, so
  // after a failure the method still returns, with an empty object when the output isn't JSON; a
  // caller that loops over the result must first make sure it holds something.
  QJsonObject run(const QStringList& args) {
    QProcess p;
    p.start(kPython, QStringList{kScript} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
  }

  QTemporaryDir dir;
};

using Rows = QList<QStringList>;

// A key that the JSON lacks gives an undefined value, whose toArray() is empty, so absent rows
// read as none. Values must be JSON strings: toString() turns a number into an empty text.
Rows rowsOf(const QJsonValue& v) {
  Rows rows;
  for (const QJsonValue& row : v.toArray()) {
    QStringList values;
    for (const QJsonValue& value : row.toArray())
      values << value.toString();
    rows << values;
  }
  return rows;
}

// What our reader shows, split into live and deleted rows.
std::pair<Rows, Rows> ourRows(const QString& path) {
  DbfTable t(path);
  Rows live, deleted;
  for (int row = 0; row < t.recordCount(); ++row) {
    QStringList values;
    for (int f = 0; f < t.fieldCount(); ++f)
      values << t.text(row, f);
    (t.isDeleted(row) ? deleted : live) << values;
  }
  return {live, deleted};
}

// The sizes are checked first, since the loop indexes both lists by the same i. ASSERT ends only
// this helper, so the calling test goes on to its next check.
void expectRows(const Rows& actual, const Rows& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (int i = 0; i < actual.size(); ++i)
    EXPECT_EQ(actual[i], expected[i]) << "row " << i;
}

} // namespace

TEST_F(DbfInterop, TablesWeWriteReadTheSameThere) {
  const QString longNote = QString("Длинное примечание, строка за строкой.\r\n").repeated(40);
  const Rows rows = {
      {"Иванов Ёжик", "12.5", "7", "01.02.2003", "T", "Примечание\r\nвторая"},
      {"Пётр «Первый»", "-0.25", "-42", "31.12.1999", "F", longNote},
      {"", "", "", "", "", ""},
      {"Удалённый", "1", "1", "01.01.2000", "T", "удалено"},
  };
  for (DbfFormat format : {DbfFormat::DBase3, DbfFormat::DBase4}) {
    SCOPED_TRACE(format == DbfFormat::DBase3 ? "dBase III" : "dBase IV");
    const QString path = dir.filePath(format == DbfFormat::DBase3 ? "our3.dbf" : "our4.dbf");
    DbfTable::create(
        path,
        {{"NAME", 'C', 20}, {"NUM", 'N', 8, 2}, {"CNT", 'N', 5}, {"BORN", 'D'}, {"OK", 'L'}, {"NOTE", 'M'}},
        format);
    {
      // The inner scope ends the writing object before the script opens the files.
      DbfTable t(path, DbfTable::ReadWrite);
      for (const QStringList& values : rows) {
        DbfRecord r = t.blankRecord();
        for (int f = 0; f < values.size(); ++f)
          t.setText(r, f, values[f]);
        t.append(r);
      }
      t.setDeleted(3);
      t.setText(0, 5, "Примечание\r\nвторая строка"); // changed memo: new blocks
    }
    // Row 3 is deleted, so the live rows are 0 to 2, with the memo of row 0 replaced, and
    // rows.mid(3) is the one deleted row.
    Rows live = rows.mid(0, 3);
    live[0][5] = "Примечание\r\nвторая строка";
    const QJsonObject out = run({"read", path});
    const QJsonObject dbfread = out["dbfread"].toObject();
    expectRows(rowsOf(dbfread["rows"]), live);
    expectRows(rowsOf(dbfread["deleted"]), rows.mid(3));
    const QJsonArray fields = dbfread["fields"].toArray();
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields[1].toArray().toVariantList(), QVariantList({"NUM", "N", 8, 2}));
    if (format == DbfFormat::DBase3) { // the dbf package reads no dBase IV memo files
      ASSERT_TRUE(out["dbf"].isObject());
      const QJsonObject dbf = out["dbf"].toObject();
      expectRows(rowsOf(dbf["rows"]), live);
      expectRows(rowsOf(dbf["deleted"]), rows.mid(3));
    }
  }
}

TEST_F(DbfInterop, TablesWrittenThereReadTheSameHere) {
  const QJsonObject out = run({"write", dir.path()});
  // An empty object would let the loop below pass without comparing a table, and run() itself
  // doesn't stop the test.
  ASSERT_FALSE(out.isEmpty());
  for (auto it = out.begin(); it != out.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    const auto [live, deleted] = ourRows(dir.filePath(it.key()));
    const QJsonObject expected = it.value().toObject();
    ASSERT_FALSE(rowsOf(expected["rows"]).isEmpty());
    expectRows(live, rowsOf(expected["rows"]));
    expectRows(deleted, rowsOf(expected["deleted"]));
  }
}
