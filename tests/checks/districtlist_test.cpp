// The district list check: record lines and the number of candidates of each
// district against its limit in okrugs.ini.
#include "checks/listchecks.h"
#include "checks_fixture.h"
#include "platform/core/files.h"

#include <gtest/gtest.h>

namespace {

// A candidate passes this rule with either field filled. The base record of candidate() fills
// DCODE, so clearing that one field is enough to bring the text into a record line.
const QString kIssuer = QStringLiteral(
    "Должно быть заполнено хотя бы одно из полей \"Кем выдан\" и \"Код выдавшей организации\"!");

// The base record is complete for this check: with no changes it yields no line of its own, so
// whatever a test sees reported comes from its changes, the rules it writes or the number of
// candidates.
Record candidate(const QString& district, const QString& type, const QString& name,
                 const Record& changes = {}) {
  Record r = person("Иванов", "Иван", "Иванович", "01.02.1960",
                    {{"ONUM", district}, {"OTYPE", type}, {"ONAME", name}, {"DCODE", "500-001"}});
  // The changes go in last because insert replaces a value already held under the key. {"DCODE",
  // ""} therefore clears the field instead of being overridden by the default.
  for (auto it = changes.cbegin(); it != changes.cend(); ++it)
    r.insert(it.key(), it.value());
  return r;
}

// Builds the three lines for one district over its limit, without an empty line before or after.
// limitLines(12, "Центральный", 3, 2) gives "округе №12 (Центральный)", then the count 3, then the
// limit 2. The blocks of two districts can be added together, since nothing separates them in the
// report.
QStringList limitLines(int district, const QString& name, int count, int limit) {
  return {QStringLiteral("Превышено максимально допустимое число кандидатов в округе №%1 (%2)")
              .arg(district)
              .arg(name),
          QStringLiteral("    Число кандидатов в округе %1").arg(count),
          QStringLiteral("    Допустимое число кандидатов в округе %1").arg(limit)};
}

class DistrictList : public ChecksFixture {
protected:
  // Writes the records as mlist.dbf, then checks that table and returns the verdict. The report is
  // emptied first so that a test can compare the whole of it after several runs in a row. Ini
  // files must be written before the call.
  bool run(const QList<Record>& records) {
    listTable("plist", "mlist.dbf", records);
    report.clear();
    return CheckDistrictList(*engine, "mlist.dbf", report);
  }
};

TEST_F(DistrictList, DistrictsWithinTheirLimitsAddNothing) {
  // The keys are type, underscore, district: 1_12=2 allows two candidates of type 1 in district
  // 12. Both districts are filled exactly to their limit, so the test fails if the comparison
  // turns from "more than" into "at least".
  listFile("okrugs.ini", "[omax]\r\n1_12=2\r\n1_13=1\r\n");
  EXPECT_TRUE(run({candidate("12", "1", "Центральный"), candidate("12", "1", "Центральный"),
                   candidate("13", "1", "Северный")}));
  EXPECT_EQ(report, QStringList());
}

TEST_F(DistrictList, DistrictOverItsLimitIsReportedAfterTheRecords) {
  // Candidates are counted by district number alone, while the limit is looked up with the type of
  // the district's last record. In the case with types 2 and 1 in district 5 the count is 2 and
  // the key is 1_5, limit 1, so the district is reported although 2_5 would allow five. A missing
  // key or a missing file both mean a limit of 1, which is why the single candidate of district 7
  // passes.
  const struct {
    const char* what;
    const char* okrugs;
    QList<Record> records;
    QStringList lines; // after the empty line; none: the list passes
  } cases[] = {
      {"three of two",
       "[omax]\r\n1_12=2\r\n",
       {candidate("12", "1", "Центральный"), candidate("12", "1", "Центральный"),
        candidate("12", "1", "Центральный")},
       limitLines(12, "Центральный", 3, 2)},
      {"two of two",
       "[omax]\r\n1_12=2\r\n",
       {candidate("12", "1", "Центральный"), candidate("12", "1", "Центральный")},
       {}},
      {"no key: limit 1",
       "[omax]\r\n1_13=5\r\n",
       {candidate("12", "1", "Ц"), candidate("12", "1", "Ц")},
       limitLines(12, "Ц", 2, 1)},
      {"no file: limit 1",
       nullptr,
       {candidate("3", "2", "Южный"), candidate("3", "2", "Южный")},
       limitLines(3, "Южный", 2, 1)},
      {"type and name of the last record",
       "[omax]\r\n2_5=5\r\n1_5=1\r\n",
       {candidate("5", "2", "Прежний"), candidate("5", "1", "Последний")},
       limitLines(5, "Последний", 2, 1)},
      {"district 0",
       "[omax]\r\n1_0=1\r\n",
       {candidate("0", "1", "Нулевой"), candidate("0", "1", "Нулевой")},
       limitLines(0, "Нулевой", 2, 1)},
      {"numbers outside 0 to 249, in ascending order",
       "[omax]\r\n1_300=1\r\n1_-3=1\r\n",
       {candidate("300", "1", "Дальний"), candidate("300", "1", "Дальний"),
        candidate("-3", "1", "Отрицательный"), candidate("-3", "1", "Отрицательный"),
        candidate("7", "1", "Обычный")},
       limitLines(-3, "Отрицательный", 2, 1) + limitLines(300, "Дальний", 2, 1)},
  };
  for (const auto& c : cases) {
    // A case without text needs the file gone, not empty, and the case before it has left one
    // behind.
    if (c.okrugs)
      listFile("okrugs.ini", QString::fromUtf8(c.okrugs));
    else
      platform::files::removeFile(path("l", "okrugs.ini"));
    // The verdict must agree with the report: it is true exactly for the cases that expect no
    // lines.
    EXPECT_EQ(run(c.records), c.lines.isEmpty()) << c.what;
    // One empty line opens the limit part, however many districts follow it. For -3 and 300 that
    // makes seven entries: the empty one and two blocks of three.
    EXPECT_EQ(report, c.lines.isEmpty() ? QStringList() : QStringList({QString()}) + c.lines) << c.what;
  }
}

TEST_F(DistrictList, RecordLinesNameTheDistrictAndWhatIsMissing) {
  // A limit of 9 keeps the four candidates of district 4 below it, so the report holds record
  // lines alone.
  listFile("okrugs.ini", "[omax]\r\n1_4=9\r\n");
  // The section is named after the list file, and each key asks for a filled field. The captions
  // written next replace the field names in the report.
  listFile("flc.ini", "[mlist.dbf]\r\nJPOS:notempty=\r\nDSERIAL:notempty=\r\n");
  listFile("mlist.ini", "[caption]\r\nJPOS=Должность\r\nDSERIAL=Серия\r\n");
  const Record filled{{"JPOS", "врач"}, {"DSERIAL", "1"}};
  Record noIssuer = filled;
  noIssuer.insert("DCODE", "");
  // The first candidate lacks the issuer alone, the second lacks both required fields, the issuer
  // and a middle name, and the third lacks JPOS. The fourth is complete and must leave no trace in
  // the report.
  EXPECT_FALSE(run({candidate("4", "1", "Заречный", noIssuer),
                    candidate("4", "1", "Заречный", {{"MID_NAME", ""}, {"DCODE", ""}}),
                    candidate("4", "1", "Заречный", {{"JPOS", ""}, {"DSERIAL", "2"}}),
                    candidate("4", "1", "Заречный", filled)}));
  const QString who = "Округ: 4 (\"Заречный\"). ";
  // An empty entry opens the report and another follows each record line, so three failing records
  // give seven entries. Missing fields and the issuer text share one line, joined by a comma.
  EXPECT_EQ(report,
            QStringList({"", who + "Иванов Иван Иванович, 01.02.1960. " + kIssuer, "",
                         who +
                             "Иванов Иван, 01.02.1960. Не заполнены следующие обязательные поля: "
                             "\"Должность\", \"Серия\", " +
                             kIssuer,
                         "",
                         who + "Иванов Иван Иванович, 01.02.1960. Не заполнены следующие обязательные поля: "
                               "\"Должность\"",
                         ""}));
}

// No okrugs.ini is written here, so district 4 has a limit of 1. The record with type "один" also
// names district 4: were it counted, the district would hold two candidates and the limit lines
// would appear. ONUM is shown by its caption, OTYPE by its field name because mlist.ini gives it
// none.
TEST_F(DistrictList, DistrictNumberOrTypeThatIsNoWholeNumberCountsNowhere) {
  listFile("mlist.ini", "[caption]\r\nONUM=Номер округа\r\n");
  EXPECT_FALSE(run({candidate("4", "1", "Заречный"), candidate("4а", "1", "Заречный"),
                    candidate("4", "один", "Заречный")}));
  const QString who = "Округ: 4 (\"Заречный\"). Иванов Иван Иванович, 01.02.1960. ";
  EXPECT_EQ(report,
            QStringList({"",
                         "Округ: 4а (\"Заречный\"). Иванов Иван Иванович, 01.02.1960. Значение \"4а\" "
                         "поля \"Номер округа\" не является целым числом",
                         "", who + "Значение \"один\" поля \"OTYPE\" не является целым числом", ""}));
}

TEST_F(DistrictList, EntriesWhoseDistrictTheBookLacksAreNamed) {
  // The book lost districts 5 and 7; the list kept their entries, which the
  // flat list then leaves out.
  table("plist", "c", "plist.dbf");
  table("p2list", "c", "p2list.dbf");
  table("obase", "l", "obase.dbf", {{{"ONUM", "1"}, {"ONAME", "Центральный"}, {"OTYPE", "1"}}});
  table("plist", "a", "persons.dbf",
        {{{"PERSONCODE", "P1"},
          {"LAST_NAME", "Иванов"},
          {"FIRST_NAME", "Иван"},
          {"MID_NAME", "Иванович"},
          {"DATE_BIRTH", "01.02.1960"},
          {"DCODE", "500-001"}},
         {{"PERSONCODE", "P5"},
          {"LAST_NAME", "Петрова"},
          {"FIRST_NAME", "Анна"},
          {"DATE_BIRTH", "03.04.1975"},
          {"DCODE", "500-001"}}});
  // Each entry ties a district to a person by PERSONCODE. District 1 has both, district 5 has a
  // person but is not in the book, and district 7 has neither.
  table("p2list", "a", "m2list.dbf",
        {{{"ONUM", "5"}, {"LNUM", "1"}, {"PERSONCODE", "P5"}},
         {{"ONUM", "1"}, {"LNUM", "1"}, {"PERSONCODE", "P1"}},
         {{"ONUM", "7"}, {"LNUM", "1"}, {"PERSONCODE", "P7"}}}); // nobody has this code
  // The flat list has to be built before the check. The assertion after it proves that mlist.dbf
  // holds Иванов alone, so the lines on districts 5 and 7 must come from the entries of
  // m2list.dbf.
  engine->RebuildMajoritarianList();
  ASSERT_EQ(column(path("a", "mlist.dbf"), "LAST_NAME"), QStringList({"Иванов"}));

  const QString leftOut = ". Округа нет в справочнике округов, кандидат не войдет в выгружаемые сведения";
  const QString personless = ". Сведений о лице с этим кодом нет, запись не войдет в выгружаемые сведения";
  // An entry whose person is found is named by name and birth date, otherwise by its code. The
  // entry of district 7 has two faults, and both are put in one line.
  const QStringList lines{"", "Округ: 5. Петрова Анна, 03.04.1975" + leftOut, "",
                          "Округ: 7. Код \"P7\"" + leftOut + personless, ""};
  EXPECT_FALSE(CheckDistrictList(*engine, "mlist.dbf", report));
  EXPECT_EQ(report, lines);
  report.clear();
  // The book check by itself gives the same lines, because the records of the flat list have
  // nothing to add here.
  EXPECT_FALSE(CheckDistrictBook(*engine, report));
  EXPECT_EQ(report, lines);

  // The book holds them again: the entry whose person is missing is still
  // left out; with its person, nothing to say.
  addRows(path("l", "obase.dbf"), {{{"ONUM", "5"}, {"ONAME", "Северный"}, {"OTYPE", "1"}},
                                   {{"ONUM", "7"}, {"ONAME", "Южный"}, {"OTYPE", "1"}}});
  // The flat list is not rebuilt from here on: the book check sees the added rows of the book and
  // of the persons directly.
  report.clear();
  EXPECT_FALSE(CheckDistrictBook(*engine, report));
  EXPECT_EQ(report, QStringList({"", "Округ: 7. Код \"P7\"" + personless, ""}));
  addRows(path("a", "persons.dbf"), {{{"PERSONCODE", "P7"}, {"LAST_NAME", "Сидоров"}}});
  report.clear();
  EXPECT_TRUE(CheckDistrictBook(*engine, report));
  EXPECT_EQ(report, QStringList());
}

} // namespace
