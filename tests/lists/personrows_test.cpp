// A candidate's declaration rows taken out for the personal-data form: the
// tag lines in the list editor's order, the person's rows by exact code, and
// the tables made or refused before anything is copied.
#include "lists/lists_fixture.h"
#include "lists/personrows.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

#include <gtest/gtest.h>

namespace {

// Runs ExtractPersonRows for one person code and checks the returned tag lines and the tables left
// in the working folder. Rows are read from the actual tables and copied to grid tables, while
// separate edit tables are made empty. The tests share fill for the source rows and gridCopy for
// the target names. Refusals are checked by what exists afterwards, since a failed call must not
// leave part of the copies behind.
class PersonRows : public ListsFixture {
protected:
  // Every declaration table holds a row of A, of AB (whose code begins with
  // A's) and of B; income holds a second row of B.
  void fill() {
    for (const QString& name : PersonRowTables()) {
      // Cutting the four characters of ".dbf" gives the schema name, so carz.dbf is built from
      // carz.
      const QString schema = name.chopped(4);
      table(schema, "a", name,
            {{{"PERSONCODE", "A"}, {"LAST_NAME", "Андреев"}},
             {{"PERSONCODE", "AB"}, {"LAST_NAME", "Абрамов"}},
             {{"PERSONCODE", "B"}, {"LAST_NAME", "Борисов"}}});
    }
    // The second row of B shows whether the copying goes on after the first match.
    addRows(path("a", "income.dbf"), {{{"PERSONCODE", "B"}, {"LAST_NAME", "Борисов-2"}}});
  }
  // The grid copy usually takes a leading g, as in gcarz.dbf for carz.dbf. tincome.dbf is copied
  // under its own name.
  static QString gridCopy(const QString& table) {
    return table == QLatin1String("tincome.dbf") ? table : "g" + table;
  }
};

// Ten tables give two lines each, first the edit table and then its grid copy, and the order
// counts. tincome.dbf gets no line.
TEST_F(PersonRows, TheTwentyLinesNameObligationsBeforeUsage) {
  fill();
  const QStringList lines = ExtractPersonRows(*engine, "A");
  const QStringList expected = {">it=" + path("t", "income.dbf"),     ">itg=" + path("t", "gincome.dbf"),
                                ">pt=" + path("t", "property.dbf"),   ">ptg=" + path("t", "gproperty.dbf"),
                                ">ct=" + path("t", "carz.dbf"),       ">ctg=" + path("t", "gcarz.dbf"),
                                ">at=" + path("t", "account.dbf"),    ">atg=" + path("t", "gaccount.dbf"),
                                ">st=" + path("t", "stock.dbf"),      ">stg=" + path("t", "gstock.dbf"),
                                ">opt=" + path("t", "opaper.dbf"),    ">optg=" + path("t", "gopaper.dbf"),
                                ">ot=" + path("t", "obeez.dbf"),      ">otg=" + path("t", "gobeez.dbf"),
                                ">ut=" + path("t", "usage.dbf"),      ">utg=" + path("t", "gusage.dbf"),
                                ">ppot=" + path("t", "ppowners.dbf"), ">ppotg=" + path("t", "gppowners.dbf"),
                                ">cpot=" + path("t", "cpowners.dbf"), ">cpotg=" + path("t", "gcpowners.dbf")};
  EXPECT_EQ(lines, expected);
}

TEST_F(PersonRows, EachCopyHoldsExactlyThePersonsRowsAndEachEditTableStartsEmpty) {
  fill();
  // A leftover row of the last opening goes.
  table("income", "t", "income.dbf", {{{"PERSONCODE", "old"}}});
  ExtractPersonRows(*engine, "B");
  for (const QString& name : PersonRowTables()) {
    const QStringList expected = name == QLatin1String("income.dbf") ? QStringList{"B|Борисов", "B|Борисов-2"}
                                                                     : QStringList{"B|Борисов"};
    EXPECT_EQ(rows(path("t", gridCopy(name)), {"PERSONCODE", "LAST_NAME"}), expected) << name.toStdString();
    // For tincome.dbf the copy sits under the plain name, so there is no separate edit table that
    // could be empty.
    if (name != QLatin1String("tincome.dbf")) {
      EXPECT_EQ(rows(path("t", name), {}), QStringList()) << name.toStdString();
    }
  }
  // A is not a prefix match for AB.
  ExtractPersonRows(*engine, "A");
  // The second call also has to clear what the first one copied: no row of B may remain beside A.
  EXPECT_EQ(column(path("t", "gcarz.dbf"), "PERSONCODE"), QStringList{"A"});
}

TEST_F(PersonRows, APersonWithoutRowsGetsEmptyCopiesAndMissingActualTablesAreMade) {
  // No source table was written before this call, so the extraction has to make the actual tables
  // itself and then find nothing in them for Z.
  ExtractPersonRows(*engine, "Z");
  for (const QString& name : PersonRowTables()) {
    EXPECT_TRUE(platform::files::fileExists(path("a", name))) << name.toStdString();
    EXPECT_EQ(rows(path("a", name), {}), QStringList()) << name.toStdString();
    EXPECT_EQ(rows(path("t", gridCopy(name)), {}), QStringList()) << name.toStdString();
  }
}

TEST_F(PersonRows, AMissingTemplateIsNamedBeforeAnythingIsCopied) {
  // One missing template is enough to stop the whole extraction.
  platform::files::removeFile(path("c", "usage.dbf"));
  try {
    ExtractPersonRows(*engine, "A");
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("usage.dbf")) << e.message().toStdString();
  }
  // Going through the full list shows that the templates are looked up before the first table is
  // made. Making and checking the tables one by one would leave those handled before usage.dbf
  // behind.
  for (const QString& name : PersonRowTables()) {
    EXPECT_FALSE(platform::files::fileExists(path("a", name))) << name.toStdString();
    EXPECT_FALSE(platform::files::fileExists(path("t", gridCopy(name)))) << name.toStdString();
  }
}

TEST_F(PersonRows, AnEmptyCodeCopiesNothing) {
  fill();
  // The source tables exist at this point, so the error comes from the empty code and not from a
  // missing file.
  EXPECT_THROW(ExtractPersonRows(*engine, ""), platform::Error);
  EXPECT_FALSE(platform::files::fileExists(path("t", "gincome.dbf")));
}

} // namespace
