// The per-list frame on the numbered lists of persons (representatives, those
// of the regional branches, trusted persons): record lines, the block, the
// numbering and the own rules of each list.
#include "checks/listchecks.h"
#include "checks_fixture.h"
#include "support/db_fixture.h"

#include <gtest/gtest.h>

namespace {

using CheckFn = bool (*)(tdbengine&, const QString&, QStringList&);

struct ListCheck {
  const char* name;
  CheckFn check;
  const char* table;
  const char* dictionary;
};

const ListCheck kRepresentatives{"CheckRepresentatives", CheckRepresentatives, "ulist.dbf", "ulist.ini"};
const ListCheck kBranch{"CheckBranchRepresentatives", CheckBranchRepresentatives, "rulist.dbf", "rulist.ini"};
const ListCheck kTrustees{"CheckTrustees", CheckTrustees, "dlist.dbf", "dlist.ini"};
const ListCheck kCandidateTrustees{"CheckCandidateTrustees", CheckCandidateTrustees, "kdlist.dbf",
                                   "kdlist.ini"};
const ListCheck kAll[] = {kRepresentatives, kBranch, kTrustees, kCandidateTrustees};

// The quotes belong to the constant because it is joined as it stands into a list of quoted
// captions. The one entry covers two fields, POWERS_ADD and PMORE: both must be empty for it to
// appear, and filling PMORE alone is enough to drop it.
const QString kLongPowers =
    QStringLiteral("\"Объем полномочий и Другие полномочия (должно быть заполнено хотя бы одно из полей)\"");

// Builds a person who meets the own rules of the four lists. The changes replace single fields,
// and an empty value in them is how a field is made missing.
Record complete(int number, const Record& changes = {}) {
  return completePerson(number, changes);
}

class PersonLists : public ChecksFixture {
protected:
  // Writes the records as the list's table, calls the check on it and returns its verdict, leaving
  // the lines in report. The four lists are built on the one ulist layout, whatever the table is
  // called.
  bool run(const ListCheck& list, const QList<Record>& records) {
    listTable("ulist", QString::fromLatin1(list.table), records);
    // The report belongs to the fixture and is handed over by reference, so lines of an earlier
    // call in the same test have to be removed first.
    report.clear();
    return list.check(*engine, QString::fromLatin1(list.table), report);
  }
};

TEST_F(PersonLists, CompleteListNumberedFromOneAddsNothing) {
  for (const ListCheck& list : kAll) {
    EXPECT_TRUE(run(list, {complete(1), complete(2), complete(3)})) << list.name;
    EXPECT_EQ(report, QStringList()) << list.name;
  }
}

TEST_F(PersonLists, RecordLinesNameTheMissingFieldsByCaption) {
  // TOWN has no caption in the dictionary below. DSERIAL stands without an equals sign yet still
  // counts as a rule, which is why record 3 names its caption twice. DATE_ACT lacks the :notempty
  // mark and appears in no message.
  listFile("flc.ini",
           "[dlist.dbf]\r\nDNUMBER:notempty=\r\nTOWN:notempty=\r\nDATE_ACT=\r\nDSERIAL:notempty\r\n");
  listFile("dlist.ini", "[caption]\r\nDNUMBER=Номер документа\r\nDSERIAL=Серия документа\r\n");
  // Record 1 is complete and gets no line. In record 2 the empty middle name leaves no extra space
  // before the comma.
  const bool passed =
      run(kTrustees,
          {complete(1, {{"TOWN", "Тула"}, {"DNUMBER", "1"}}),
           complete(
               2, {{"MID_NAME", ""}, {"LAST_NAME", "Петров"}, {"DATE_BIRTH", "05.03.1961"}, {"DNUMBER", ""}}),
           complete(3, {{"TOWN", "Тула"}, {"DNUMBER", "7"}, {"DSERIAL", ""}})});
  EXPECT_FALSE(passed);
  // The absent caption of TOWN gives an empty pair of quotes; a required field
  // that a rule of the list also asks for is named twice.
  EXPECT_EQ(report,
            QStringList({"",
                         "Номер в списке: 2. Петров Иван, 05.03.1961. Не заполнены следующие "
                         "обязательные поля: \"Номер документа\", \"\"",
                         "",
                         "Номер в списке: 3. Иванов Иван Иванович, 01.02.1960. Не заполнены следующие "
                         "обязательные поля: \"Серия документа\", \"Серия документа\"",
                         ""}));
}

TEST_F(PersonLists, NumberingBreaksAreReportedAfterTheRecordsAndFailNothing) {
  // Breaks are found between neighbours and joined with a semicolon. In 1, 2, 4, 4, 5 the step 2
  // to 4 is a gap and 4 to 4 a repeat, while 4 to 5 is in order. In 1, 0, 2 the step down to 0 is
  // a pair, but the 2 behind the 0 gives the text of a wrong start, as does a list that begins
  // with 2.
  const struct {
    QList<int> numbers;
    const char* text;
  } cases[] = {
      {{1, 2, 4, 4, 5}, "за номером 2 следует 4; за номером 4 следует 4"},
      {{2, 3}, "Нумерация списка начинается не с 1"},
      {{1, 0, 2}, "за номером 1 следует 0; Нумерация списка начинается не с 1"},
      {{1, 2, 2, 3}, "за номером 2 следует 2"},
      {{1, 3, 4, 6}, "за номером 1 следует 3; за номером 4 следует 6"},
      {{5}, "Нумерация списка начинается не с 1"},
  };
  for (const auto& c : cases) {
    QList<Record> records;
    for (int n : c.numbers)
      records << complete(n);
    EXPECT_TRUE(run(kRepresentatives, records)) << c.text;
    EXPECT_EQ(report, QStringList({"", "Нумерация списка не сплошная:", QString::fromUtf8(c.text), ""}))
        << c.text;
  }

  // Behind the record lines, in the same block.
  EXPECT_FALSE(run(kTrustees, {complete(1, {{"JPOS", ""}}), complete(3)}));
  // The blank line after the record line also serves as the one before the numbering heading. The
  // verdict is false because of the missing position, not because of the step from 1 to 3.
  EXPECT_EQ(report,
            QStringList({"",
                         "Номер в списке: 1. Иванов Иван Иванович, 01.02.1960. Не заполнены следующие "
                         "обязательные поля: \"Занимаемая должность\"",
                         "", "Нумерация списка не сплошная:", "за номером 1 следует 3", ""}));
}

TEST_F(PersonLists, OwnRulesAddTheirEntriesInRuleOrder) {
  const QString urov1 = "[defaults]\r\nvtype=1\r\nurovproved=1\r\n";
  struct Case {
    const char* what;
    ListCheck list;
    QString settings;
    Record changes;
    QString entries; // empty: the record passes
  };
  const Record noPowers{{"POWERS_ADD", ""}, {"PMORE", ""}};
  Record financial = noPowers;
  financial.insert("PCODE", "ф");
  // For representatives the powers are asked for when that code, vtype 1 and urovproved 1 come
  // together; the cases that change one of the three pass. The branch list asks without any
  // setting, and the trustees do not ask even under those settings. The region may be empty with
  // ref_iklevel 1 and ref_subjcod 99, but not with 77. The cases with several gaps fix the order:
  // position, region, series, powers, branch subject, branch name.
  const Case cases[] = {
      {"financial, level 1", kRepresentatives, urov1, financial, "\"Объем полномочий\", " + kLongPowers},
      {"financial, other kind", kRepresentatives, "[defaults]\r\nvtype=0\r\nurovproved=1\r\n", financial, ""},
      {"financial, other level", kRepresentatives, "[defaults]\r\nvtype=1\r\nurovproved=2\r\n", financial,
       ""},
      {"no powers code", kRepresentatives, urov1, noPowers, ""},
      {"other powers filled",
       kRepresentatives,
       urov1,
       {{"PCODE", "ф"}, {"POWERS_ADD", ""}, {"PMORE", "x"}},
       ""},
      {"branch without powers", kBranch, "", noPowers, kLongPowers},
      {"trustee for finance", kTrustees, urov1, financial, ""},
      {"no position", kRepresentatives, "", {{"JPOS", ""}}, "\"Занимаемая должность\""},
      {"no region", kTrustees, "", {{"SCODE", ""}}, "\"Республика, область, край\""},
      {"no region abroad",
       kTrustees,
       "[defaults]\r\nref_iklevel=1\r\nref_subjcod=99\r\n",
       {{"SCODE", ""}},
       ""},
      {"no region, other subject",
       kBranch,
       "[defaults]\r\nref_iklevel=1\r\nref_subjcod=77\r\n",
       {{"SCODE", ""}},
       "\"Республика, область, край\""},
      {"soviet passport",
       kCandidateTrustees,
       "",
       {{"DTYPE", "паспорт гражданина СССР"}, {"DSERIAL", ""}},
       "\"Серия документа\""},
      {"temporary certificate",
       kRepresentatives,
       "",
       {{"DTYPE", "временное удостоверение личности гражданина РФ"}, {"DSERIAL", ""}, {"DNUMBER", ""}},
       ""},
      {"branch region", kBranch, "", {{"ROSNAME", ""}}, "\"Субъект РФ (Региональное отделение)\""},
      {"branch name", kBranch, "", {{"RONAME", ""}}, "\"Наименование регионального отделения\""},
      {"trustee without branch", kTrustees, "", {{"ROSNAME", ""}, {"RONAME", ""}}, ""},
      {"representative without branch", kRepresentatives, "", {{"ROSNAME", ""}, {"RONAME", ""}}, ""},
      {"three rules",
       kTrustees,
       "",
       {{"JPOS", ""}, {"SCODE", ""}, {"DSERIAL", ""}},
       "\"Занимаемая должность\", \"Республика, область, край\", \"Серия документа\""},
      {"every rule of the branch",
       kBranch,
       "",
       {{"JPOS", ""}, {"SCODE", ""}, {"DSERIAL", ""}, {"POWERS_ADD", ""}, {"ROSNAME", ""}, {"RONAME", ""}},
       "\"Занимаемая должность\", \"Республика, область, край\", \"Серия документа\", " + kLongPowers +
           ", \"Субъект РФ (Региональное отделение)\", \"Наименование регионального отделения\""},
  };
  for (const Case& c : cases) {
    // Written again for each case, also when empty, so that the settings of the case before do not
    // carry over.
    listFile("settings.ini", c.settings);
    const bool passed = run(c.list, {complete(1, c.changes)});
    EXPECT_EQ(passed, c.entries.isEmpty()) << c.what;
    // In the branch list a single space stands between the birth date and the message; the other
    // lists put a full stop there.
    const QString separator = c.list.check == CheckBranchRepresentatives ? " " : ". ";
    const QStringList expected =
        c.entries.isEmpty() ? QStringList()
                            : QStringList({"",
                                           "Номер в списке: 1. Иванов Иван Иванович, 01.02.1960" + separator +
                                               "Не заполнены следующие обязательные поля: " + c.entries,
                                           ""});
    EXPECT_EQ(report, expected) << c.what;
  }
}

TEST_F(PersonLists, PositionIsAskedOnceWhenItsCaptionIsAlreadyNamed) {
  // Both the rule in flc.ini and the list's own rule miss the position. The own entry is dropped
  // when the caption already named contains its wording, as the longer caption with the place of
  // work does. The short caption does not contain it, so both are listed.
  const struct {
    const char* caption;
    const char* entries;
  } cases[] = {
      {"Занимаемая должность", "\"Занимаемая должность\""},
      {"Занимаемая должность (место работы)", "\"Занимаемая должность (место работы)\""},
      {"Должность", "\"Должность\", \"Занимаемая должность\""},
  };
  listFile("flc.ini", "[ulist.dbf]\r\nJPOS:notempty=\r\n");
  for (const auto& c : cases) {
    listFile("ulist.ini", QStringLiteral("[caption]\r\nJPOS=") + QString::fromUtf8(c.caption) + "\r\n");
    EXPECT_FALSE(run(kRepresentatives, {complete(1, {{"JPOS", ""}})}));
    // Element 0 is the blank line that opens the block. For a shorter report value returns an
    // empty string, so the comparison fails without an access out of range.
    EXPECT_EQ(report.value(1), "Номер в списке: 1. Иванов Иван Иванович, 01.02.1960. Не заполнены следующие "
                               "обязательные поля: " +
                                   QString::fromUtf8(c.entries))
        << c.caption;
  }
}

TEST_F(PersonLists, RepresentativeAndBranchLinesDifferOnlyBeforeTheMessage) {
  const Record changes{{"LNUM", "3"}, {"JPOS", ""}, {"DSERIAL", ""}};
  EXPECT_FALSE(run(kRepresentatives, {complete(3, changes)}));
  EXPECT_EQ(report.value(1), "Номер в списке: 3. Иванов Иван Иванович, 01.02.1960. Не заполнены следующие "
                             "обязательные поля: \"Занимаемая должность\", \"Серия документа\"");
  EXPECT_FALSE(run(kBranch, {complete(3, changes)}));
  EXPECT_EQ(report.value(1), "Номер в списке: 3. Иванов Иван Иванович, 01.02.1960 Не заполнены следующие "
                             "обязательные поля: \"Занимаемая должность\", \"Серия документа\"");
}

TEST_F(PersonLists, BothTrustedPersonListsGiveTheSameBlock) {
  listFile("flc.ini", "[dlist.dbf]\r\nTOWN:notempty=\r\n[kdlist.dbf]\r\nTOWN:notempty=\r\n");
  listFile("dlist.ini", "[caption]\r\nTOWN=Населенный пункт\r\n");
  listFile("kdlist.ini", "[caption]\r\nTOWN=Населенный пункт\r\n");
  // The town is empty in records 1 and 2, and record 2 also lacks the region. Record 4 is
  // complete, but its number breaks the sequence after 2.
  const QList<Record> records{complete(1), complete(2, {{"SCODE", ""}}), complete(4, {{"TOWN", "Тверь"}})};
  EXPECT_FALSE(run(kTrustees, records));
  // A copy, since the next run empties the report.
  const QStringList trustees = report;
  EXPECT_FALSE(run(kCandidateTrustees, records));
  EXPECT_EQ(report, trustees);
  // Eight elements: the opening blank, two record lines with a blank after each, the numbering
  // heading, its text and the closing blank.
  EXPECT_EQ(trustees.size(), 8);
}

TEST_F(PersonLists, NumberThatIsNoWholeNumberFailsTheListWithoutEndingTheRun) {
  // A list table from elsewhere whose number is a text field.
  QList<platform::DbfField> fields;
  for (const char* name : {"LNUM", "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH", "JPOS", "SCODE",
                           "DTYPE", "DSERIAL", "PCODE", "POWERS_ADD", "PMORE", "ROSNAME", "RONAME"})
    fields << platform::DbfField(name, 'C', 40);
  // The rows stop at SCODE and leave the document fields without a value; with no document type
  // given, the missing series is not asked for.
  makeTable(path("a", "ulist.dbf"), fields,
            {{"1", "Иванов", "Иван", "", "01.02.1960", "юрист", "Москва"},
             {"2а", "Петров", "Петр", "", "02.03.1970", "юрист", "Москва"},
             {"", "Сидоров", "Олег", "", "04.05.1980", "юрист", "Москва"},
             {"3", "Козлов", "Илья", "", "06.07.1990", "юрист", "Москва"}});
  listFile("ulist.ini", "[caption]\r\nLNUM=Номер\r\n");
  report.clear();
  // Called directly, because run would first write a table of its own. The 2а record is skipped in
  // the numbering, so 1 is followed by the empty number, shown as nothing, and the 3 after it
  // counts as a wrong start.
  EXPECT_FALSE(CheckRepresentatives(*engine, "ulist.dbf", report));
  // The wrong number counts nowhere in the numbering; an empty one is 0.
  EXPECT_EQ(report,
            QStringList({"",
                         "Номер в списке: 2а. Петров Петр, 02.03.1970. Значение \"2а\" поля \"Номер\" не "
                         "является целым числом",
                         "", "Нумерация списка не сплошная:",
                         "за номером 1 следует ; Нумерация списка начинается не с 1", ""}));
}

} // namespace
