// The declaration tabs' rows over their tables: the zero-income mark, an
// accepted income row's clearing, and the numbers and co-owners of real
// estate.
#include "candidate/declarationrows.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/ini.h"
#include "support/engine_tables_fixture.h"

#include <gtest/gtest.h>

namespace {

// Runs the steps of the declaration tabs on table files and checks their results and the rows and
// counters they leave. DrawRowNumber takes numbers from a counter in settings.ini. The accepting
// functions use it to number a grid row and carry the co-owners from their edit table into the
// grid's copy, where RNUM ties them to the row. The fixture writes and reads the counter, and
// NumberedRows adds four linked tables. Tables are closed before their rows are read back, so the
// checks see what was stored.
class DeclarationRowTables : public EngineTablesFixture {
protected:
  void settings(const QString& defaults) {
    writeText("base1\\list\\settings.ini", "[defaults]\r\n" + defaults);
  }
  // A missing key reads as -1, which no check here expects, so it cannot pass for a drawn number.
  int counter(const char* key) {
    return platform::IniFile(path("l", "settings.ini")).readInteger("defaults", key, -1);
  }
};

TEST_F(DeclarationRowTables, TheZeroIncomeMarkReadsTheOnlyRow) {
  // The mark needs exactly one row, and its sum must be zero, written "0" or "0,00". Two zero rows
  // give no mark, and neither does an empty table.
  struct Case {
    const char* what;
    QStringList amounts;
    bool correcting;
    bool mark;
  } cases[] = {
      {"one row of 0", {"0"}, false, true},
      {"one row of 0,00 corrected in place", {"0,00"}, true, true},
      {"one row with income", {"1000"}, false, false},
      {"two rows", {"0", "0"}, false, false},
      {"no rows", {}, false, false},
  };
  for (const Case& c : cases) {
    const QString grid = table("income", "t", "gincome.dbf");
    for (const QString& amount : c.amounts)
      addRows(grid, {{{"INCOME_SUM", amount}}});
    platform::Table t(grid);
    t.open();
    t.last();
    EXPECT_EQ(GridZeroIncomeMark(t, c.correcting), c.mark) << c.what;
  }
}

TEST_F(DeclarationRowTables, AnAcceptedIncomeRowKeepsWhatItsSourceHolds) {
  const QStringList fields = {"INTYPE", "INSOURCE", "ISLNAME", "ISFNAME", "ISMNAME",   "SCODE",
                              "LPLACE", "LADDRESS", "COUNTRY", "ADD",     "INCOME_SUM"};
  // INCOME_SUM stays in every case. A person loses only INSOURCE; an organisation loses the name
  // and address fields, and COUNTRY too once it is named. A sum of 0 clears all the rest, even
  // INTYPE.
  struct Case {
    const char* what;
    bool person;
    const char* organisation;
    const char* amount;
    const char* kept; // the fields left filled
  } cases[] = {
      {"a person", true, "", "100",
       "INTYPE ISLNAME ISFNAME ISMNAME SCODE LPLACE LADDRESS COUNTRY ADD INCOME_SUM"},
      {"an organisation named", false, "ПФР", "100", "INTYPE INSOURCE ADD INCOME_SUM"},
      {"an organisation unnamed", false, "", "100", "INTYPE INSOURCE COUNTRY ADD INCOME_SUM"},
      {"no income", true, "", "0", "INCOME_SUM"},
  };
  for (const Case& c : cases) {
    const QString edit = table("income", "t", "income.dbf");
    platform::Table row(edit);
    row.open();
    row.append();
    // Every field is filled first, so one found empty afterwards was cleared by the call.
    for (const QString& field : fields)
      row.fieldByName(field)->setAsString(field == "INCOME_SUM" ? QString::fromLatin1(c.amount) : "x");
    IncomeValues v;
    v.person = c.person;
    v.organisation = QString::fromUtf8(c.organisation);
    v.amount = QString::fromLatin1(c.amount);
    ClearAcceptedIncomeRow(row, v);
    // The appended row is still unposted when the call starts, so Browse shows that the call
    // itself ended the edit.
    EXPECT_EQ(row.state(), platform::DataSetState::Browse) << c.what;
    row.close();
    QStringList kept;
    // The values come joined by '|' in the order asked for, so value i belongs to fields[i].
    const QStringList values = rows(edit, fields).value(0).split('|');
    for (int i = 0; i < fields.size(); ++i)
      if (!values.value(i).isEmpty()) kept << fields[i];
    EXPECT_EQ(kept.join(' '), QString::fromLatin1(c.kept)) << c.what;
  }
}

TEST_F(DeclarationRowTables, RowNumbersComeFromTheCounterWhenItIsAWholeNumber) {
  settings("prnum=10\r\n");
  // The counter holds the next number to give out: the first draw returns 10 and stores 11, the
  // second returns 11 and stores 12.
  EXPECT_EQ(DrawRowNumber(*engine, "p"), 10);
  EXPECT_EQ(DrawRowNumber(*engine, "p"), 11);
  EXPECT_EQ(counter("prnum"), 12);
  EXPECT_EQ(DrawRowNumber(*engine, "c"), 1) << "a missing counter starts at 1";
  // The two refusals have their own messages: text that is no whole number, and a whole number
  // that is too large, here one beyond 32 bits.
  const struct {
    const char* stored;
    const char* error;
  } refused[] = {
      {"abc", "Счетчик prnum в settings.ini не является целым числом: «abc». Строка не добавлена."},
      {"99999999999", "Счетчик prnum в settings.ini слишком велик: «99999999999». Строка не добавлена."},
  };
  for (const auto& c : refused) {
    settings("prnum=" + QString::fromUtf8(c.stored) + "\r\n");
    try {
      DrawRowNumber(*engine, "p");
      ADD_FAILURE() << "no error for " << c.stored;
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
    }
    // A refused draw leaves the stored text as it was. It is read as a string, since an integer
    // read could not show "abc".
    EXPECT_EQ(platform::IniFile(path("l", "settings.ini")).readString("defaults", "prnum", ""),
              QString::fromUtf8(c.stored));
  }
}

class NumberedRows : public DeclarationRowTables {
protected:
  void SetUp() override {
    DeclarationRowTables::SetUp();
    settings("prnum=10\r\n");
    edit = table("property", "t", "property.dbf");
    grid = table("property", "t", "gproperty.dbf",
                 {{{"PERSONCODE", "P1"}, {"RNUM", "7"}, {"RTYPE", "квартира"}},
                  {{"PERSONCODE", "P1"}, {"RNUM", "0"}, {"RTYPE", "гараж"}}});
    coOwners = table("ppowners", "t", "ppowners.dbf");
    // RNUM 7 and 0 belong to the two grid rows. RNUM 9 matches neither, so its co-owner shows
    // whether a step touches rows that are not its own.
    copy = table("ppowners", "t", "gppowners.dbf",
                 {{{"PERSONCODE", "P1"}, {"RNUM", "7"}, {"LNAME", "Иванова"}},
                  {{"PERSONCODE", "P1"}, {"RNUM", "7"}, {"LNAME", "Иванов"}},
                  {{"PERSONCODE", "P1"}, {"RNUM", "0"}, {"LNAME", "Гаражный"}},
                  {{"PERSONCODE", "P1"}, {"RNUM", "9"}, {"LNAME", "Чужой"}}});
  }

  // Runs the step over the four tables open, as the form holds them.
  template <typename Step> void withTables(Step step, int gridRow = 1) {
    // The copy of the co-owners goes to the step as a path, while the other three tables are
    // opened here.
    platform::Table e(edit), g(grid), c(coOwners);
    for (platform::Table* t : {&e, &g, &c})
      t->open();
    // Record numbers start at 1, so the default is the row numbered 7 and 2 is the row numbered 0.
    g.setRecNo(gridRow);
    step(NumberedRowTables{e, g, c, copy}, e, c);
    for (platform::Table* t : {&e, &g, &c})
      t->close();
  }
  static void add(platform::Table& t, std::initializer_list<std::pair<const char*, QString>> values) {
    t.append();
    for (const auto& [field, value] : values)
      t.fieldByName(field)->setAsString(value);
    t.post();
  }

  QString edit, grid, coOwners, copy;
};

TEST_F(NumberedRows, ANewRowIsNumberedAndTakesItsCoOwnersAlong) {
  withTables([&](const NumberedRowTables& tables, platform::Table& e, platform::Table& c) {
    add(e, {{"RTYPE", "дача"}});
    add(c, {{"LNAME", "Петрова"}});
    add(c, {{"LNAME", "Петров"}});
    // The edit rows carry neither PERSONCODE nor RNUM: both are filled in on the way, from the
    // arguments and the counter, in the row and its co-owners alike. The edit tables must end up
    // open and empty, ready for the next entry.
    AcceptNewNumberedRow(*engine, "p", tables, {"PERSONCODE"}, {"P1"});
    EXPECT_TRUE(e.active() && e.isEmpty());
    EXPECT_TRUE(c.active() && c.isEmpty());
  });
  EXPECT_EQ(counter("prnum"), 11);
  EXPECT_EQ(rows(grid, {"PERSONCODE", "RNUM", "RTYPE"}),
            QStringList({"P1|7|квартира", "P1|0|гараж", "P1|10|дача"}));
  // Skips the four co-owners that SetUp put in.
  EXPECT_EQ(rows(copy, {"PERSONCODE", "RNUM", "LNAME"}).mid(4),
            QStringList({"P1|10|Петрова", "P1|10|Петров"}));
}

TEST_F(NumberedRows, ACorrectedRowKeepsItsNumberAndItsCoOwnersReplaceTheOld) {
  withTables([&](const NumberedRowTables& tables, platform::Table&, platform::Table& c) {
    add(c, {{"RNUM", "7"}, {"LNAME", "Иванова"}}); // the one co-owner left of two
    EXPECT_EQ(AcceptCorrectedNumberedRow(*engine, "p", tables), 7);
    EXPECT_TRUE(c.active() && c.isEmpty());
  });
  EXPECT_EQ(counter("prnum"), 10);
  // Both old co-owners of row 7 are gone and the one from the edit table is added at the end. The
  // counter stays at 10, because the row already had a number.
  EXPECT_EQ(rows(copy, {"RNUM", "LNAME"}), QStringList({"0|Гаражный", "9|Чужой", "7|Иванова"}));
}

TEST_F(NumberedRows, ARowNumberedZeroDrawsANumberAtItsCorrection) {
  withTables(
      [&](const NumberedRowTables& tables, platform::Table&, platform::Table& c) {
        // Zero counts as no number yet, so the correction draws 10. The old co-owner under 0 must
        // go and the new one be stored under 10, or the row and its co-owners would lose each
        // other.
        add(c, {{"RNUM", "0"}, {"LNAME", "Гаражный"}});
        EXPECT_EQ(AcceptCorrectedNumberedRow(*engine, "p", tables), 10);
      },
      2);
  EXPECT_EQ(counter("prnum"), 11);
  EXPECT_EQ(rows(grid, {"RNUM", "RTYPE"}), QStringList({"7|квартира", "10|гараж"}));
  EXPECT_EQ(rows(copy, {"RNUM", "LNAME"}), QStringList({"7|Иванова", "7|Иванов", "9|Чужой", "10|Гаражный"}));
}

} // namespace
