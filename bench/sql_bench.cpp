// Local SQL on large tables: a join of two 200,000-row tables on a key and a
// sort of 200,000 rows by surname, beside a plain full scan of the same files.
// A statement that gives other than every row, or an error, stops the bench
// (exit status 1) before any timing is printed.
// Usage: sql_bench [rows]
#include "platform/core/dataset.h"
#include "platform/core/dbf.h"
#include "platform/core/paths.h"
#include "support/bench_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>
#include <string>

using namespace platform;

namespace {

// Joins two of the 20 stems and one of the 8 endings, so at most 3200 surnames exist and a table
// of 200,000 rows repeats them many times over; the sort has to deal with long runs of equal keys.
// The bounds 20 and 8 must follow the array lengths. The second stem is lowercased to sit inside
// the word: "Кузн", "Пет" and "ов" give "Кузнпетов".
QString surname(QRandomGenerator& rng) {
  static const char* const parts[] = {"Ива", "Пет",  "Сид", "Кузн", "Смир", "Ёл",  "Ел",
                                      "Абр", "Яков", "Жук", "Мор",  "Вол",  "Зай", "Щук",
                                      "Орл", "Ник",  "Фед", "Гус",  "Бел",  "Чер"};
  static const char* const ends[] = {"ов", "ова", "ин", "ина", "енко", "ский", "ец", "як"};
  QString s = QString::fromUtf8(parts[rng.bounded(20)]);
  s += QString::fromUtf8(parts[rng.bounded(20)]).toLower();
  s += QString::fromUtf8(ends[rng.bounded(8)]);
  return s;
}

// Reads the timer without restarting it, so a second call would give the time since the same
// start.
double seconds(QElapsedTimer& t) {
  return double(t.nsecsElapsed()) / 1e9;
}

// Builds one table at a host path with the fields and format of the named schema. The callback
// gets each blank record with its row number and fills it before it is appended; the rewrite is
// committed once, after the last row.
void fill(const QString& host, const QString& schemaName, int rows,
          const std::function<void(DbfTable&, DbfRecord&, int)>& set) {
  const DbfSchema schema = readDbfSchema(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/schemas/") + schemaName);
  DbfRewrite rewrite(host, schema.fields, schema.format);
  DbfTable& t = rewrite.table();
  for (int i = 0; i < rows; ++i) {
    DbfRecord r = t.blankRecord();
    set(t, r, i);
    t.append(r);
  }
  rewrite.commit();
}

// Fields are set by name: the schemas' column order is theirs to change.
void setField(const DbfTable& t, DbfRecord& r, const char* name, const QString& value) {
  // A name the schema lacks gives a negative index; the throw ends in runBench as exit status 1
  // instead of a table with an empty column.
  const int field = t.fieldIndex(QLatin1String(name));
  if (field < 0) throw std::runtime_error(std::string("no field ") + name);
  t.setText(r, field, value);
}

// The seconds of a full scan; *rows the rows it read.
double scan(const QString& win, bool allFields, int* rows) {
  // The clock starts before the table is opened, so the cost of opening counts as part of the
  // scan.
  QElapsedTimer timer;
  timer.start();
  Table t(win);
  t.setReadOnly(true);
  t.open();
  qint64 chars = 0;
  *rows = 0;
  // The key field is looked up once, ahead of the loop, so the key scan does not pay for a search
  // by name on each row.
  Field* key = t.fieldByName(QStringLiteral("PERSONCODE"));
  for (t.first(); !t.eof(); t.next()) {
    ++*rows;
    if (allFields)
      for (int f = 0; f < t.fieldCount(); ++f)
        chars += t.field(f)->asString().size();
    else
      chars += key->asString().size();
  }
  // A sum of lengths is never negative, so nothing is printed; the test gives the total a use
  // after the loop, so that the field reads feed into something.
  if (chars < 0) std::puts("");
  return seconds(timer);
}

// The time runs from before the query object is made until the record count is known, so setting
// the text, opening and counting are all in it.
double query(const QString& sql, int* rows) {
  QElapsedTimer timer;
  timer.start();
  Query q;
  q.setSql(sql);
  q.open();
  *rows = q.recordCount();
  return seconds(timer);
}

// Stops the bench unless a statement or scan gave every row.
void requireRows(const char* what, int rows, int expected) {
  require(rows == expected,
          QStringLiteral("%1 gave %2 rows, not %3").arg(QLatin1String(what)).arg(rows).arg(expected));
}

// Builds the two tables, takes the scans as a yardstick, runs the three statements, checks their
// row counts and then prints. The temporary folder lives as long as this function, so every table
// must be closed by its end.
void sqlBench(int n) {
  QTemporaryDir dir;
  require(dir.isValid(), QStringLiteral("no temporary folder: ") + dir.errorString());
  // Drive C: is pointed at the temporary folder first, since both the table paths and the SQL
  // texts below name files on C:.
  DriveMap::instance().clear();
  DriveMap::instance().setDrive(QLatin1Char('C'), dir.path());
  const QString persons = QStringLiteral("C:\\persons.dbf"), links = QStringLiteral("C:\\p2list.dbf");

  QElapsedTimer timer;
  timer.start();
  // The fixed seed repeats the same surnames and the same shuffle from run to run, so timings of
  // one build compare like with like.
  QRandomGenerator rng(42);
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i)
    order[i] = i;
  // The shuffled order is a permutation: each person is linked exactly once, which is why the join
  // must give n rows, but the links reach the persons out of file order.
  std::shuffle(order.begin(), order.end(), rng);
  fill(toHostPath(persons), QStringLiteral("plist.txt"), n, [&](DbfTable& t, DbfRecord& r, int i) {
    setField(t, r, "PERSONCODE", QString::number(1000000 + i));
    setField(t, r, "LAST_NAME", surname(rng));
    setField(t, r, "FIRST_NAME", QStringLiteral("Иван"));
    setField(t, r, "DATE_BIRTH", QStringLiteral("01.02.1970"));
  });
  fill(toHostPath(links), QStringLiteral("p2list.txt"), n, [&](DbfTable& t, DbfRecord& r, int i) {
    // Deals the rows over 90 groups in turn: row 0 is group 1 place 1, row 89 is group 90 place 1,
    // and row 90 is group 1 place 2. No pair of group and place occurs twice.
    setField(t, r, "RGNUM", QString::number(1 + i % 90));
    setField(t, r, "LNUM", QString::number(1 + i / 90));
    setField(t, r, "PERSONCODE", QString::number(1000000 + order[i]));
  });
  std::printf("tables of %d rows built in %.2f s\n", n, seconds(timer));

  double scanKeys = 0, scanAll = 0;
  // The times of both tables are added up, while the row counts start again at 0 for each table
  // and are checked against n one table at a time.
  for (const QString& table : {links, persons}) {
    int keys = 0, all = 0;
    scanKeys += scan(table, false, &keys);
    scanAll += scan(table, true, &all);
    requireRows("a scan", keys, n);
    requireRows("a scan of every field", all, n);
  }
  int joined = 0, sorted = 0, both = 0;
  const double join = query(QStringLiteral("SELECT a.rgnum rgnum1, a.lnum lnum2, b.* FROM '%1' a, '%2' b "
                                           "WHERE b.personcode=a.personcode")
                                .arg(links, persons),
                            &joined);
  const double sort = query(QStringLiteral("SELECT * FROM '%1' ORDER BY LAST_NAME").arg(persons), &sorted);
  const double joinSort =
      query(QStringLiteral("SELECT a.rgnum rgnum1, a.lnum lnum2, b.* FROM '%1' a, '%2' b "
                           "WHERE b.personcode=a.personcode ORDER BY b.last_name, a.rgnum")
                .arg(links, persons),
            &both);
  // The counts are checked after all three statements have run and before their times are printed.
  requireRows("the join", joined, n);
  requireRows("the sort", sorted, n);
  requireRows("the ordered join", both, n);
  std::printf("full scan of both tables, key field:  %.3f s\n", scanKeys);
  std::printf("full scan of both tables, all fields: %.3f s\n", scanAll);
  std::printf("join on PERSONCODE (%d rows):        %.3f s\n", joined, join);
  std::printf("sort by LAST_NAME (%d rows):         %.3f s\n", sorted, sort);
  // Relates the statements to the key scan of both tables: a join of 0.4 s and a sort of 0.2 s
  // over a scan of 0.1 s print as 6.0 x.
  std::printf("join + sort, separately:              %.3f s = %.1f x the key scan\n", join + sort,
              (join + sort) / scanKeys);
  std::printf("join ordered by surname (%d rows):   %.3f s = %.1f x the key scan\n", both, joinSort,
              joinSort / scanKeys);
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return runBench("sql_bench", [&] { sqlBench(argc > 1 ? std::atoi(argv[1]) : 200000); });
}
