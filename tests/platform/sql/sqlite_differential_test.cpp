// The same tables in the local-SQL engine and in an in-memory SQLite; every
// SELECT of the list must give the same rows. Texts are ordered in SQLite by
// a collation that calls the engine's, so ordered results compare row by row.
#include "platform/core/error.h"
#include "platform/core/sql/collation.h"
#include "platform/core/sql/engine.h"

#include "support/qt_print.h"

#include <QMap>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace platform;
using namespace platform::sql;

namespace {

// Loads the same rows into a MemorySource catalog and an SQLite database, runs each SELECT on both
// and compares the rows as text. addTable and insert write to both sides at once, so the two stay
// equal as long as rows go in through them, and a table must be added before its rows. SetUp fills
// three tables from a seeded generator. ours and theirs then render each result row as one string
// of cells joined by bars, with the same marks for nulls and texts, so that a plain string
// comparison decides.
class Catalog_ : public Catalog {
public:
  // Keyed by the name in capitals; addTable, insert and read all convert it, so a statement may
  // spell a table in either case.
  QMap<QString, std::shared_ptr<MemorySource>> tables;
  // Hands out the stored source itself, not a copy, and throws for a name that addTable never saw.
  std::shared_ptr<const RowSource> read(const TableRef& ref) override {
    const auto it = tables.constFind(ref.name.toUpper());
    if (it == tables.constEnd()) throw Error(QStringLiteral("no table ") + ref.name);
    return *it;
  }
  // Nothing is written back, as the tests here run only SELECTs.
  void apply(const TableRef&, const RowSource&, const ChangeSet&) override {}
};

// SQLite passes lengths in bytes and does not promise a closing zero, so both lengths must go to
// fromUtf8.
int ruCollation(void*, int n1, const void* a, int n2, const void* b) {
  return collate(QString::fromUtf8(static_cast<const char*>(a), n1),
                 QString::fromUtf8(static_cast<const char*>(b), n2));
}

class Differential : public ::testing::Test {
protected:
  Catalog_ catalog;
  // Null until SetUp opens it; sqlite3_close takes a null as a no-op, so TearDown also works after
  // a failed open.
  sqlite3* db = nullptr;

  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The collation belongs to this connection and acts only where a statement says "collate RU";
    // other text comparisons in SQLite stay bytewise.
    sqlite3_create_collation(db, "RU", SQLITE_UTF8, nullptr, ruCollation);
    // By default SQLite's LIKE ignores the case of ASCII letters, and 's%' would then match Smith
    // as well as smith.
    run("PRAGMA case_sensitive_like = ON");
    // A fixed seed gives the same rows on every run. One more or one fewer draw anywhere below
    // shifts all the values after it.
    QRandomGenerator rng(7);
    // The list holds pairs that differ only in case or in Ё and Е, a name with an apostrophe and
    // an empty text, where ordering, comparison and quoting are most likely to part ways.
    const QStringList surnames = {"Иванов",     "иванов", "Ёлкин", "Елкин", "Ежов",  "Яковлев", "Абрамов",
                                  "Д'Артаньян", "",       "Smith", "smith", "Жуков", "Зуев",    "Юдин"};
    const QStringList names = {"Иван", "Пётр", "Анна", "Ольга", "", "John"};
    addTable("persons", {{"CODE", FieldType::Character, 8, 0},
                         {"LAST_NAME", FieldType::Character, 40, 0},
                         {"FIRST_NAME", FieldType::Character, 40, 0},
                         {"RGNUM", FieldType::Numeric, 3, 0},
                         {"BORN", FieldType::Date, 8, 0},
                         {"OK", FieldType::Logical, 1, 0}});
    for (int i = 0; i < 300; ++i) {
      // One draw sets the region number and also picks the null: 0 leaves RGNUM null, 5 leaves OK
      // null, 6 leaves BORN null, so a row has at most one null.
      const int r = rng.bounded(7);
      insert("persons", {Value::text(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'))),
                         Value::text(surnames[rng.bounded(surnames.size())]),
                         Value::text(names[rng.bounded(names.size())]), r == 0 ? Value() : Value::number(r),
                         r == 6 ? Value() : Value::date(QDate(1950, 1, 1).addDays(rng.bounded(20000))),
                         r == 5 ? Value() : Value::boolean(rng.bounded(2))});
    }
    addTable("links", {{"CODE", FieldType::Character, 8, 0},
                       {"RGNUM", FieldType::Numeric, 3, 0},
                       {"LNUM", FieldType::Numeric, 4, 0}});
    // Codes run up to P329 while persons end at P299, so links may point to nobody and a join has
    // to drop them. LNUM is the loop counter and never repeats, which makes an order by it
    // complete.
    for (int i = 0; i < 400; ++i)
      insert("links", {Value::text(QStringLiteral("P%1").arg(rng.bounded(330), 3, 10, QLatin1Char('0'))),
                       Value::number(1 + rng.bounded(5)), Value::number(i)});
    addTable("regions", {{"RGNUM", FieldType::Numeric, 3, 0}, {"RNAME", FieldType::Character, 20, 0}});
    // Persons have region numbers up to 6 but only 1 to 4 exist here, so joins on the region lose
    // some persons too.
    for (int i = 1; i <= 4; ++i)
      insert("regions", {Value::number(i), Value::text(QStringLiteral("Регион %1").arg(i))});
  }
  void TearDown() override { sqlite3_close(db); }

  void run(const QString& sql) {
    char* err = nullptr;
    // A failed assertion leaves only this helper, not its caller. The message is streamed on
    // failure alone, so a null err is not printed after success.
    ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK) << err;
  }
  void addTable(const QString& name, std::vector<Column> cols) {
    QStringList defs;
    for (const Column& c : cols)
      defs << c.name +
                  (c.type == FieldType::Character ? QStringLiteral(" TEXT") : QStringLiteral(" NUMERIC"));
    // The column list must be built before this point, because the next statement moves the
    // columns into the catalog.
    run(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, defs.join(QLatin1Char(','))));
    catalog.tables.insert(name.toUpper(), std::make_shared<MemorySource>(std::move(cols)));
  }
  // Dates and logicals are numbers in SQLite: Julian days and 0/1.
  void insert(const QString& table, std::vector<Value> row) {
    QStringList values;
    for (const Value& v : row) {
      switch (v.kind) {
      case Value::Kind::Null:
        values << QStringLiteral("NULL");
        break;
      case Value::Kind::Text:
        // An apostrophe is doubled for SQL, so Д'Артаньян becomes 'Д''Артаньян'. The replacement
        // works on a copy, since the row itself still goes to the catalog unchanged.
        values << QStringLiteral("'") + QString(v.str).replace(QLatin1Char('\''), QLatin1String("''")) +
                      QStringLiteral("'");
        break;
      default:
        values << formatNumber(v.num);
      }
    }
    run(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, values.join(QLatin1Char(','))));
    // Comes last because it moves the row away.
    catalog.tables[table.toUpper()]->addRow(std::move(row));
  }

  // The leading apostrophe keeps the text "1" apart from the number 1, and the text "null" apart
  // from a null.
  static QString cell(const Value& v) {
    if (v.kind == Value::Kind::Text) return QStringLiteral("'") + v.str;
    if (v.isNull()) return QStringLiteral("null");
    return formatNumber(v.num);
  }
  QStringList ours(const QString& sql) {
    Statement st = parseStatement(sql);
    const auto r = runSelect(st, catalog, {});
    QStringList out;
    for (int i = 0; i < r->rowCount(); ++i) {
      QStringList cells;
      for (int c = 0; c < int(r->columns().size()); ++c)
        cells << cell(r->value(i, c));
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }
  QStringList theirs(const QString& sql) {
    sqlite3_stmt* st = nullptr;
    // EXPECT and not ASSERT, as ASSERT cannot be used in a function that returns a value. After a
    // failed prepare the statement is null, stepping it gives no row, and the result is an empty
    // list.
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    QStringList out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      QStringList cells;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_NULL:
          cells << QStringLiteral("null");
          break;
        case SQLITE_TEXT:
          cells << QStringLiteral("'") +
                       QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
          break;
        default:
          // Whole and fractional numbers are both read as double and printed by the function used
          // for our side, so their formats cannot differ.
          cells << formatNumber(sqlite3_column_double(st, c));
        }
      }
      out << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    return out;
  }
};

TEST_F(Differential, SelectsGiveTheSameRows) {
  // Our statement, and SQLite's when it must differ (collation, boolean literals).
  const struct {
    const char* ours;
    // Null when both engines take the same text. Otherwise it holds the translation: 01.01.1970,
    // for instance, becomes Julian day 2440588, and true becomes 1.
    const char* sqlite;
    // False for joins without an "order by", whose row order is free. Single-table SELECTs are
    // true even without one: both sides are expected to keep the order of insertion.
    bool ordered;
  } cases[] = {
      {"select * from persons", nullptr, true},
      {"select code, last_name from persons where rgnum = 2 and ok = true",
       "select code, last_name from persons where rgnum = 2 and ok = 1", true},
      {"select code from persons where not (rgnum > 3) or rgnum is null", nullptr, true},
      {"select code from persons where rgnum <> 3", nullptr, true},
      {"select code from persons where rgnum in (1, 4, 9) and first_name not in ('Анна', 'John')", nullptr,
       true},
      {"select code from persons where last_name like '%ов' or last_name like 'Е__н'", nullptr, true},
      {"select code from persons where last_name not like 's%' and first_name = ''", nullptr, true},
      {"select p.code, p.rgnum + 1 r1, p.rgnum - lnum from persons p, links l where p.code = l.code", nullptr,
       false},
      {"select code, lower(first_name), upper(last_name) from persons where last_name in ('Smith', 'smith') "
       "and first_name in ('John', '')",
       nullptr, true},
      {"select code from persons where born is null or ok is null", nullptr, true},
      {"select code from persons where born > '01.01.1970' and born <= '31.12.1979'",
       "select code from persons where born > 2440588 and born <= 2444239", true},
      {"select a.lnum, b.* from links a, persons b where b.code = a.code order by a.lnum", nullptr, true},
      {"select b.code, a.rgnum rg, c.rname from links a, persons b, regions c where b.code=a.code and "
       "c.rgnum=a.rgnum "
       "and b.rgnum is not null order by c.rname desc, a.lnum",
       "select b.code, a.rgnum rg, c.rname from links a, persons b, regions c where b.code=a.code and "
       "c.rgnum=a.rgnum "
       "and b.rgnum is not null order by c.rname collate RU desc, a.lnum",
       true},
      {"select code, last_name from persons order by last_name, first_name desc, code",
       "select code, last_name from persons order by last_name collate RU, first_name collate RU desc, code",
       true},
      {"select p.code from persons p, regions r where p.rgnum = r.rgnum and r.rname like '%3' order by "
       "p.born desc, 1",
       nullptr, true},
      {"select p.last_name, l.lnum from links l, persons p where l.code = p.code and l.rgnum > p.rgnum",
       nullptr, false},
      {"select count_me.code from persons count_me, regions where regions.rgnum = 1 and count_me.rgnum = 1",
       nullptr, false},
      {"select r.rname, p.code from regions r, persons p where p.rgnum = r.rgnum + 1 order by 2", nullptr,
       true},
  };
  for (const auto& c : cases) {
    const QString mine = QString::fromUtf8(c.ours);
    QStringList a = ours(mine), b = theirs(c.sqlite ? QString::fromUtf8(c.sqlite) : mine);
    if (!c.ordered) {
      a.sort();
      b.sort();
    }
    // Two empty results would agree without testing anything, so each statement must find at least
    // one row.
    EXPECT_GT(b.size(), 0) << c.ours;
    EXPECT_EQ(a.size(), b.size()) << c.ours;
    // The shorter length bounds the loop; a difference in length has already been reported above.
    for (int i = 0; i < std::min(a.size(), b.size()); ++i) {
      if (a[i] == b[i]) continue;
      ADD_FAILURE() << c.ours << "\nrow " << i << ": " << a[i].toStdString() << " <> " << b[i].toStdString();
      // Only the first difference is shown, since one missing row would make nearly all the rows
      // after it differ.
      break;
    }
  }
}

} // namespace
