// Person row deletion: by identity after the table editor, by code after the
// list editor.
#include "platform/core/dataset.h"
#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "platform/core/ini.h"
#include "support/db_fixture.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Identity = std::array<const char*, 5>; // code, last, first, middle, birth

// Removes persons' rows through the engine's two deletion calls and reads the table files back to
// see which codes are left. ApplyPendingDeletions takes its persons from delete.ini, while
// DeleteByPersonCode is given a table and a code. Tables, and the queue where one is used, must be
// written before the call under test. PERSONCODE serves as the row label in the checks.
class PersonRows : public EngineFixture {
protected:
  void SetUp() override {
    engine = makeEngine();
    QDir().mkpath(drive.host(winPath("base1\\actual")));
  }

  // A declaration table in the actual folder with the given rows.
  void declaration(const QString& name, std::initializer_list<Identity> rows) {
    // PathOf gives the Windows-style path: create() gets it converted to a host path, while
    // platform::Table below takes it as it is.
    const QString p = engine->PathOf("a", name);
    platform::DbfTable::create(drive.host(p), {{"PERSONCODE", 'C', 16},
                                               {"LAST_NAME", 'C', 40},
                                               {"FIRST_NAME", 'C', 40},
                                               {"MID_NAME", 'C', 40},
                                               {"DATE_BIRTH", 'D'},
                                               {"SUMMA", 'N', 10, 2}});
    platform::Table t(p);
    t.open();
    for (const Identity& r : rows) {
      t.append();
      t.fieldByName("PERSONCODE")->setAsString(r[0]);
      t.fieldByName("LAST_NAME")->setAsString(r[1]);
      t.fieldByName("FIRST_NAME")->setAsString(r[2]);
      t.fieldByName("MID_NAME")->setAsString(r[3]);
      t.fieldByName("DATE_BIRTH")->setAsString(r[4]);
      t.post();
    }
  }

  QStringList codes(const QString& name) { return columnInFile(engine->PathOf("a", name), "PERSONCODE"); }

  QStringList journalTargets() {
    return rowsInFile(winPath("base1\\log\\log.dbf"), {"ACTN_CODE", "ACTN_TRGT"}, ":");
  }

  std::unique_ptr<tdbengine> engine;
};

// A row goes when all four identity fields agree with a queued section. For delete0 that means
// codes 1 and 4 in income.dbf and 5 in usage.dbf; code 2 differs in birth date and code 3 in
// letter case, so both stay.
TEST_F(PersonRows, QueuedPersonsLeaveEveryDeclarationTable) {
  declaration("income.dbf", {{"1", "Иванов", "Иван", "Иванович", "01.02.1970"},
                             {"2", "Иванов", "Иван", "Иванович", "02.02.1970"},
                             {"3", "иванов", "Иван", "Иванович", "01.02.1970"},
                             {"4", "Иванов", "Иван", "Иванович", "01.02.1970"}});
  declaration("usage.dbf", {{"5", "Иванов", "Иван", "Иванович", "01.02.1970"},
                            {"6", "Петрова", "Анна", "", "03.03.1980"}});
  declaration("stock.dbf", {{"7", "Петрова", "Анна", "Ивановна", "03.03.1980"}});
  // A queue key is the field's number, > and the value, with nothing after the equals sign; 3>=
  // therefore means an empty middle name.
  writeText("base1\\list\\delete.ini",
            "[delete0]\r\n1>Иванов=\r\n2>Иван=\r\n3>Иванович=\r\n4>01.02.1970=\r\n"
            "[delete1]\r\n1>Петрова=\r\n2>Анна=\r\n3>=\r\n4>03.03.1980=\r\n"
            "[delete2]\r\n1>Иванов=\r\n2>Иван=\r\n3>Иванович=\r\n4>01.02.1970=\r\n");
  engine->ApplyPendingDeletions();

  EXPECT_EQ(codes("income.dbf"), QStringList({"2", "3"}));
  EXPECT_EQ(codes("usage.dbf"), QStringList());
  EXPECT_EQ(codes("stock.dbf"), QStringList({"7"})); // only an empty middle name matches
  // The journal gets one entry per section, not per row: delete0 removes three rows but adds one
  // line, and its repeat delete2 adds another with no rows left to remove.
  EXPECT_EQ(journalTargets(), QStringList({"6:Иванов Иван Иванович 01.02.1970", "6:Петрова Анна  03.03.1980",
                                           "6:Иванов Иван Иванович 01.02.1970"}));
  EXPECT_TRUE(exists("base1\\list\\delete.ini"));
  EXPECT_TRUE(platform::IniFile(winPath("base1\\list\\delete.ini")).readSections().isEmpty());
}

TEST_F(PersonRows, NoQueueDoesNothing) {
  engine->ApplyPendingDeletions();
  writeText("base1\\list\\delete.ini", "");
  engine->ApplyPendingDeletions();
  EXPECT_EQ(journalTargets(), QStringList());
}

// A section leaves the queue once it is done, before the next one is read. The two-field delete1
// throws, so delete0 is applied and gone, while delete2 is never reached and code 2 survives.
TEST_F(PersonRows, ShortSectionStopsTheRunAndStaysQueued) {
  declaration("income.dbf", {{"1", "Иванов", "Иван", "Иванович", "01.02.1970"},
                             {"2", "Петров", "Пётр", "Петрович", "05.05.1975"}});
  writeText("base1\\list\\delete.ini",
            "[delete0]\r\n1>Иванов=\r\n2>Иван=\r\n3>Иванович=\r\n4>01.02.1970=\r\n"
            "[delete1]\r\n1>Петров=\r\n2>Пётр=\r\n"
            "[delete2]\r\n1>Петров=\r\n2>Пётр=\r\n3>Петрович=\r\n4>05.05.1975=\r\n");
  EXPECT_THROW(engine->ApplyPendingDeletions(), platform::Error);
  EXPECT_EQ(codes("income.dbf"), QStringList({"2"}));
  EXPECT_EQ(platform::IniFile(winPath("base1\\list\\delete.ini")).readSections(),
            QStringList({"delete1", "delete2"}));
}

TEST_F(PersonRows, DeleteByPersonCode) {
  declaration("carz.dbf",
              {{"A", "Иванов", "", "", ""}, {"B", "Петров", "", "", ""}, {"A", "Иванов", "", "", ""}});
  // No row holds Z, so nothing changes; A then takes both of its rows, not just the first match.
  engine->DeleteByPersonCode("a", "carz.dbf", "Z");
  EXPECT_EQ(codes("carz.dbf"), QStringList({"A", "B", "A"}));
  engine->DeleteByPersonCode("a", "carz.dbf", "A");
  EXPECT_EQ(codes("carz.dbf"), QStringList({"B"}));
  engine->DeleteByPersonCode("a", "missing.dbf", "A"); // skipped
}

} // namespace
