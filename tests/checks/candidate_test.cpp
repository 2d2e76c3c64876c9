// The candidate check: the required fields of the candidate's own record.
#include "checks/listchecks.h"
#include "checks_fixture.h"

#include <gtest/gtest.h>

namespace {

class Candidate : public ChecksFixture {
protected:
  bool run() {
    // Emptied first, so that a second run in the same test is judged by its own lines.
    report.clear();
    return CheckCandidate(*engine, "jlist.dbf", report);
  }
};

// The number is matched as text: " 1" and "01" equal one as numbers, yet those records are passed
// over and the check passes without findings. In the last part the candidate is the second record,
// so position in the table does not matter, and the empty patronymic leaves no gap in the name.
TEST_F(Candidate, OnlyTheRecordNumberedExactlyOneIsTheCandidate) {
  listFile("flc.ini", "[jlist.dbf]\r\nJPOS:notempty=\r\nDSERIAL:notempty=\r\n");
  listFile("jlist.ini", "[caption]\r\nJPOS=Должность\r\nDSERIAL=Серия документа\r\n");
  EXPECT_TRUE(run()); // no jlist.dbf
  for (const char* number : {"2", " 1", "01", "3"}) {
    listTable("jlist", "jlist.dbf",
              {person("Петрова", "Анна", "Ивановна", "01.01.1970", {{"LNUM", QString::fromLatin1(number)}})});
    EXPECT_TRUE(run()) << number;
    EXPECT_EQ(report, QStringList()) << number;
  }

  listTable("jlist", "jlist.dbf",
            {person("Петрова", "Анна", "Ивановна", "01.01.1970", {{"LNUM", "2"}}),
             person("Петров", "Иван", "", "05.03.1961", {{"LNUM", "1"}})});
  EXPECT_FALSE(run());
  EXPECT_EQ(report, QStringList({"",
                                 ". Петров Иван, 05.03.1961. Не заполнены следующие обязательные поля: "
                                 "\"Должность\", \"Серия документа\"",
                                 "", "Сведения о кандидате отсутствуют", ""}));
}

TEST_F(Candidate, NoRulesNoFindings) {
  listTable("jlist", "jlist.dbf", {person("Петров", "Иван", "", "05.03.1961", {{"LNUM", "1"}})});
  EXPECT_TRUE(run());
  // Rules are looked up by table: one for plist.dbf must not touch the candidate's record in
  // jlist.dbf, whose JPOS is not filled here.
  listFile("flc.ini", "[plist.dbf]\r\nJPOS:notempty=\r\n");
  EXPECT_TRUE(run());
  EXPECT_EQ(report, QStringList());
}

} // namespace
