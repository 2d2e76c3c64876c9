// The check run: which sections a campaign's settings call for, what each
// says, the verdict, and the check command with its flag and box.
#include "checks/checkframe.h"
#include "checks/checkreport.h"
#include "checks/checkrun.h"
#include "checks_fixture.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "support/damaged_tables.h"
#include "support/recording_office.h"

#include "platform/core/text.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kBox = QStringLiteral("База данных проверена, ошибок нет");
const QString kNothingBox =
    QStringLiteral("Сведения не проверены: настройки кампании не задают ни одного раздела проверки");

// The closing mark is the same as the opening one. section() finds headings by this exact text and
// recognises the next one by its leading "<b>".
QString heading(const QString& title) {
  return "<b>" + title + "<b>";
}

// The lines of a section: after its heading and the empty line below it, up
// to the empty line before the next heading.
QStringList section(const QStringList& report, const QString& title) {
  qsizetype i = report.indexOf(heading(title));
  // A marker instead of an empty list, so that a section left out of the report cannot be mistaken
  // for one that is there without lines.
  if (i < 0) return {"(no section)"};
  QStringList lines;
  // The step of 2 passes over the heading and the blank line below it.
  for (i += 2; i < report.size() && !report[i].startsWith("<b>"); ++i)
    lines << report[i];
  // When the loop stopped at another heading, the last line taken is the blank that separates the
  // two sections. At the end of the report there is no such separator and nothing is dropped. For
  // heading, "", "A", "", heading the result is just "A".
  if (i < report.size() && !lines.isEmpty()) lines.removeLast();
  return lines;
}

// Runs the check on a small campaign built from settings and tables, and catches what the report
// window would show. A test writes the settings, adds the tables it needs, calls run() and reads
// report. Anything not created is truly absent for the check, which is itself a case under test.
class CheckRunFixture : public ChecksFixture {
protected:
  void SetUp() override {
    ChecksFixture::SetUp();
    // The hook keeps this fixture's address, so TearDown has to clear it. Returning -1 closes the
    // window without printing.
    CheckReportWindowHook().install([this](const QStringList& lines) {
      shown.append(lines);
      return -1;
    });
    dialogs.verify(); // the operator's name is asked before
  }
  void TearDown() override { CheckReportWindowHook().install({}); }

  void settings(const QString& keys) { listFile("settings.ini", "[defaults]\r\n" + keys); }
  // The association's record with every figure of both lists.
  void association(const Record& changes = {}) {
    listTable("union", "union.dbf",
              {changed({{"CODE", "ЛДП"},
                        {"DSLP", "01.06.2025"},
                        {"NUMCLP", "2"},
                        {"NDSLP", "Иванов"},
                        {"NSSLP", "Петров"},
                        {"DSLM", "01.06.2025"},
                        {"NUMCLM", "1"},
                        {"NDSLM", "Иванов"},
                        {"NSSLM", "Петров"}},
                       changes)});
  }
  // Numbers run from 1 to n without a gap, so the numbering check has nothing to report.
  void candidates(int n) {
    QList<Record> records;
    for (int i = 1; i <= n; ++i)
      records << completeCandidate(0, i);
    listTable("plist", "plist.dbf", records);
  }
  // The representatives and the trusted persons share one table structure; the file name decides
  // which list is filled.
  void persons(const QString& table, int n) {
    QList<Record> records;
    for (int i = 1; i <= n; ++i)
      records << completePerson(i);
    listTable("ulist", table, records);
  }

  CheckRunResult run() {
    shown.clear();
    const CheckRunResult result = CheckEnteredData(*engine);
    // When no window was opened, value(0) gives an empty list instead of failing, so report never
    // keeps the lines of an earlier run.
    report = shown.value(0);
    return result;
  }

  QList<QStringList> shown;
};

// The association's own record is in order, yet the verdict is a failure: not one of its lists
// exists. checked stays true, because sections did run. The whole report is compared here, which
// also fixes the order of the sections and the blank lines between them.
TEST_F(CheckRunFixture, AssociationWithoutListsFailsForNoListRan) {
  settings("vtype=1\r\nvsys=2\r\npvz=0\r\nrgbool=0\r\n");
  association();
  const CheckRunResult result = run();
  EXPECT_FALSE(result.passed);
  EXPECT_TRUE(result.checked);
  EXPECT_EQ(report, QStringList({"", heading("Сведения об избирательном объединении"), "",
                                 "Файл сведений об избирательном объединении сформирован без ошибок", "",
                                 heading("Пропорциональный список кандидатов"), "",
                                 "Не сформирован пропорциональный список", "",
                                 heading("Сведения об уполномоченных представителях"), "",
                                 "Не сформирован список уполномоченных представителей", "",
                                 heading("Сведения о доверенных лицах избирательного объединения"), "",
                                 "Не сформирован список доверенных лиц"}));
}

// maxpnum limits the list only when it is above zero: absent and 0 both let the list pass. The
// limit is inclusive, so two candidates fit 2 and fail 1.
TEST_F(CheckRunFixture, ListLimitsHoldOnlyWhenTheyAreSet) {
  const QString tooMany = "Число кандидатов в списке не соответствует допустимому";
  const struct {
    const char* settings;
    int candidates;
    QStringList lines;
  } cases[] = {
      {"", 1, {"Пропорциональный список сформирован без ошибок"}},
      {"maxpnum=0\r\n", 1, {"Пропорциональный список сформирован без ошибок"}},
      {"maxpnum=2\r\n", 2, {"Пропорциональный список сформирован без ошибок"}},
      {"maxpnum=1\r\n", 2, {tooMany, "    Допустимое число кандидатов 1", "    Число кандидатов в списке 2"}},
  };
  for (const auto& c : cases) {
    settings("vtype=1\r\nvsys=1\r\n" + QString::fromUtf8(c.settings));
    // The stated number follows the real one, which keeps the other count check silent and leaves
    // the limit as the single cause of failure.
    association({{"NUMCLP", QString::number(c.candidates)}});
    candidates(c.candidates);
    const CheckRunResult result = run();
    EXPECT_EQ(section(report, "Пропорциональный список кандидатов"), c.lines) << c.settings;
    // In this table a good list has one line and a refused one three, so the number of lines gives
    // the expected verdict.
    EXPECT_EQ(result.passed, c.lines.size() == 1) << c.settings;
  }
}

// Two candidates are in the list. "3" differs as a number as well, but "2а" begins with the right
// digit: a lenient conversion would read it as 2 and let it through, so the texts themselves have
// to be equal. The report quotes the stated value as it is stored.
TEST_F(CheckRunFixture, StatedNumberOfCandidatesIsComparedAsText) {
  settings("vtype=1\r\nvsys=1\r\n");
  for (const char* stated : {"3", "2а"}) {
    association({{"NUMCLP", QString::fromUtf8(stated)}});
    candidates(2);
    EXPECT_FALSE(run().passed) << stated;
    EXPECT_EQ(section(report, "Пропорциональный список кандидатов"),
              QStringList({"Число кандидатов в списке не соответствует указанному",
                           "в сведениях об избирательном объединении",
                           "    Указанное число кандидатов " + QString::fromUtf8(stated),
                           "    Число кандидатов в списке 2"}))
        << stated;
  }
}

TEST_F(CheckRunFixture, StatedCountsBelowOneOrNoWholeNumberAreNamedWithTheirField) {
  // The captions give the messages their field names; without them the lines could not be matched
  // to the two systems.
  listFile("union.ini", "[caption]\r\nNUMCLP=Число кандидатов (пропорциональная система)\r\n"
                        "NUMCLM=Число кандидатов (мажоритарная система)\r\n");
  const QString ok = "Файл сведений об избирательном объединении сформирован без ошибок";
  const QString proportional = "\"Число кандидатов (пропорциональная система)\"";
  const QString majoritarian = "\"Число кандидатов (мажоритарная система)\"";
  // Each case overrides one count in an otherwise full record. An emptied NUMCLP fails as a
  // half-filled proportional list, since its date and signatories are still there, while an
  // emptied NUMCLM under vsys=1 is let pass.
  const struct {
    const char* settings;
    const char* field;
    const char* stored;
    QStringList lines; // of the association's section
  } cases[] = {
      {"vsys=2\r\n", "NUMCLP", "5", {ok}},
      {"vsys=2\r\n", "NUMCLP", "0", {"Значение \"0\" поля " + proportional + " должно быть больше 0"}},
      {"vsys=2\r\n", "NUMCLP", "-1", {"Значение \"-1\" поля " + proportional + " должно быть больше 0"}},
      {"vsys=2\r\n", "NUMCLM", "-7", {"Значение \"-7\" поля " + majoritarian + " должно быть больше 0"}},
      {"vsys=2\r\n",
       "NUMCLM",
       "abc",
       {"Значение \"abc\" поля " + majoritarian + " не является целым числом"}},
      {"vsys=2\r\n", "NUMCLP", "", {"Должны быть заполнены все сведения о пропорциональном списке"}},
      // A list of the other system is refused below 1 all the same, as the
      // form refuses it.
      {"vsys=1\r\n", "NUMCLM", "-7", {"Значение \"-7\" поля " + majoritarian + " должно быть больше 0"}},
      {"vsys=1\r\n", "NUMCLM", "", {ok}},
  };
  // One existing list is enough to keep the run from failing for want of any list, so the verdict
  // below depends on the association's section alone.
  persons("ulist.dbf", 1);
  for (const auto& c : cases) {
    const QString what = QString::fromUtf8(c.field) + "=" + QString::fromUtf8(c.stored) + " " + c.settings;
    settings("vtype=1\r\npvz=0\r\n" + QString::fromUtf8(c.settings));
    association({{c.field, QString::fromUtf8(c.stored)}});
    const CheckRunResult result = run();
    EXPECT_EQ(section(report, "Сведения об избирательном объединении"), c.lines) << what.toStdString();
    EXPECT_EQ(result.passed, c.lines == QStringList({ok})) << what.toStdString();
  }
}

// A stored whole number that cannot be counted with is named as too large.
TEST(CheckFrame, AWholeNumberTooLargeIsNamedSo) {
  // Eleven digits go past the largest 32-bit whole number, 2147483647. The text is all digits, so
  // it gets its own wording instead of "not a whole number", which the next value earns by its
  // letter.
  EXPECT_EQ(checks::NotWholeNumberText("Число кандидатов", "99999999999"),
            "Значение \"99999999999\" поля \"Число кандидатов\" слишком велико");
  EXPECT_EQ(checks::NotWholeNumberText("Число кандидатов", "9а"),
            "Значение \"9а\" поля \"Число кандидатов\" не является целым числом");
}

// A control character in an exported value (a NUL or a 0x1A would end the
// commission's text for its reader; a TAB, a 0x01 or a DEL shows nothing):
// the check names the record, the field and the code, and fails. A memo
// whose end marks are lost is an error naming the table, the record and the
// field, and so is one whose pointer another record's memo starts at.
TEST_F(CheckRunFixture, ExportedValuesThatEndATextAreNamedAndADamagedMemoStopsTheCheck) {
  settings("vtype=1\r\nvsys=1\r\n");
  // JPOS has a caption, so the message can name it in words; UINFO is the memo field that the
  // second half of the test damages.
  listFile("plist.ini",
           "[caption]\r\nJPOS=Занимаемая должность\r\n[export]\r\nLAST_NAME=\r\nJPOS=\r\nUINFO=\r\n");
  association();
  const QString person = "Иванов Иван Иванович, 01.02.1960";
  // Five marks, each in a table built anew, so that a byte replaced in one pass does not remain
  // for the next.
  for (const char mark : {'\0', '\x01', '\t', '\x1A', '\x7F'}) {
    SCOPED_TRACE(int(mark));
    const QString plist = listTable("plist", "plist.dbf",
                                    {completeCandidate(0, 1, {{"JPOS", "врач"}, {"UINFO", "первый"}}),
                                     completeCandidate(0, 2, {{"JPOS", "ДирZектор"}, {"UINFO", "второй"}})});
    // The "Z" is there to be found and overwritten in the finished file. In cp1251 each of these
    // characters takes one byte, so the replacement has the same length and the record layout
    // stays intact.
    testsupport::replaceBytes(drive.host(plist), platform::toCp1251("ДирZектор"),
                              platform::toCp1251("Дир") + mark + platform::toCp1251("ектор"));
    EXPECT_FALSE(run().passed);
    EXPECT_EQ(
        section(report, "Пропорциональный список кандидатов"),
        QStringList({"",
                     "Запись 2. " + person + ". Поле \"Занимаемая должность\" содержит знак с кодом " +
                         QString::number(int(mark)) + ", в выгружаемый файл вместо него записывается пробел",
                     ""}));
  }
  // Two ways to spoil the memos: one cuts the marks that end them, the other makes two records
  // point to the same block. In both, the error must name record 1 and the field UINFO.
  const struct {
    const char* what;
    std::function<void(const QString& table, const QString& memo)> damage;
    const char* named;
  } damages[] = {
      {"end marks lost", [](const QString&, const QString& memo) { testsupport::removeMemoEndMarks(memo); },
       "текст заходит в блок 2, где начинается другое примечание"},
      {"the second person's pointer copied from the first one's",
       [](const QString& table, const QString&) {
         // The helper counts records from zero: the pointer of record 0 is copied to record 1. The
         // error text counts from one and so speaks of records 1 and 2.
         testsupport::copyMemoPointer(table, QStringLiteral("UINFO"), 0, 1);
       },
       "с блока 1 начинается и примечание записи 2"},
  };
  // The table is written again for each damage, since the previous pass left its files spoiled.
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    const QString plist = listTable(
        "plist", "plist.dbf",
        {completeCandidate(0, 1, {{"UINFO", "первый"}}), completeCandidate(0, 2, {{"UINFO", "второй"}})});
    d.damage(drive.host(plist), drive.host(path("a", "plist.dbt")));
    // Caught by hand instead of with EXPECT_THROW, because the message matters: it has to lead the
    // operator to the table, the record, the field and the memo file. A run that returns normally
    // is recorded as a failure.
    try {
      run();
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), "Таблица \"" + platform::toWinPath(drive.host(plist)) +
                                 "\", запись 1, поле UINFO: примечание в файле \"" +
                                 platform::toWinPath(drive.host(path("a", "plist.dbt"))) +
                                 "\" повреждено: " + QString::fromUtf8(d.named));
    }
  }
}

// Twelve representatives against a limit of 10, numbered 1 to 11 and then 13, so that both the gap
// and the excess are reported, in that order.
TEST_F(CheckRunFixture, RepresentativesOverTheirLimitFailAfterTheListsLines) {
  settings("vtype=1\r\nvsys=1\r\nfp83=10\r\n");
  association();
  candidates(2);
  QList<Record> records;
  for (int i = 1; i <= 12; ++i)
    records << completePerson(i == 12 ? 13 : i);
  listTable("ulist", "ulist.dbf", records);
  EXPECT_FALSE(run().passed);
  EXPECT_EQ(section(report, "Сведения об уполномоченных представителях"),
            QStringList({"", "Нумерация списка не сплошная:", "за номером 11 следует 13", "",
                         "Число уполномоченных представителей в списке не соответствует допустимому",
                         "    Допустимое число уполномоченных представителей 10",
                         "    Число уполномоченных представителей в списке 12", ""}));

  // The same twelve records with the limit at 0, which means none. The gap after 11 is still in
  // the table and the run passes, so a break in the numbering is a remark and does not decide the
  // verdict.
  settings("vtype=1\r\nvsys=1\r\nfp83=0\r\n");
  EXPECT_TRUE(run().passed);
  EXPECT_EQ(section(report, "Сведения об уполномоченных представителях").last(),
            "Список уполномоченных представителей сформирован без ошибок");
}

// With vtype=0 the report is about a single candidate. His nomination record, his own required
// fields, his trusted persons and the support sheets are each looked at, and the first half has
// several of these absent.
TEST_F(CheckRunFixture, CandidateSectionsFollowTheNomination) {
  settings("vtype=0\r\nurovproved=2\r\n");
  listFile("flc.ini", "[jlist.dbf]\r\nJPOS:notempty=\r\n");
  listTable("jlist", "jlist.dbf", {person("Петров", "Иван", "", "05.03.1961", {{"LNUM", "1"}})});
  persons("kdlist.dbf", 1);
  persons("dlist.dbf", 1);
  EXPECT_FALSE(run().passed);
  EXPECT_EQ(report.mid(0, 4), QStringList({heading("Сведения о выдвижении"), "",
                                           "Не сформирован файл сведений о выдвижении", ""}));
  // The candidate's line comes straight after the nomination section, without a heading of its
  // own. No caption is defined for JPOS here, which is why the field name between the quotes is
  // empty.
  EXPECT_EQ(report.value(4), ". Петров Иван, 05.03.1961. Не заполнены следующие обязательные поля: \"\"");
  EXPECT_EQ(section(report, "Сведения о доверенных лицах избирательного объединения"),
            QStringList({"Список доверенных лиц сформирован без ошибок"}));
  EXPECT_EQ(section(report, "Сведения о листах поддержки кандидата"),
            QStringList({"Не сформированы сведения о листах поддержки кандидата"}));

  // A self-nominated candidate with support sheets: no trusted persons of an
  // association, and nothing fails.
  listFile("flc.ini", "");
  // CODE "СМ" marks self-nomination, and with it the association's trusted persons leave the
  // report even though dlist.dbf still exists. The emptied flc.ini has already removed the rule
  // that failed the first run.
  listTable("pres", "pres.dbf", {{{"CODE", "СМ"}}});
  // The support sheets table exists with no records given, and that is enough: the run below
  // passes.
  table("KandSing", "a", "KandSing.dbf");
  const CheckRunResult result = run();
  EXPECT_TRUE(result.passed);
  EXPECT_FALSE(report.contains(heading("Сведения о доверенных лицах избирательного объединения")));
  EXPECT_EQ(section(report, "Сведения о выдвижении"),
            QStringList({"Файл сведений о выдвижении сформирован без ошибок"}));
  EXPECT_EQ(section(report, "Сведения о доверенных лицах кандидата"),
            QStringList({"Список доверенных лиц кандидата сформирован без ошибок"}));
}

// A group list can fail in several ways: no groups, an empty group, too few of them, or not the
// stated number, besides subjects left unused. The settings decide which checks apply, and the two
// levels word an unused subject differently.
TEST_F(CheckRunFixture, RegionalGroupsAreCountedCoveredAndFilled) {
  // Names are mapped to codes, and the order matters: [avaliable] in the cases refers to these
  // entries by position from zero, not by code.
  const QString subjects = "[subjects]\r\nМосква=1\r\nТверская область=2\r\nЗа рубежом=99\r\n";
  const QString ok = "Список региональных групп сформирован без ошибок";
  struct Case {
    const char* what;
    QString settings;
    QString regroups; // null: no regroups.ini
    bool fixed;       // regr.txt present
    QStringList lines;
  };
  // Positions 0 and 1 mean codes 1 and 2, and that counts as full use, so 99 is not required.
  // Positions 0 and 2 mean codes 1 and 99 and leave 2 unused. "x" is no number and 7 lies beyond
  // the three entries, so neither marks a subject. With urovproved=2 an unused territory is
  // reported and the list is still called free of errors.
  const Case cases[] = {
      {"no group at all",
       "rgq=2\r\nrgminnum=1\r\n",
       "[regroups]\r\n" + subjects,
       false,
       {"Не сформирован список региональных групп", "Использованы не все субъекты"}},
      {"fixed groups", "urovproved=2\r\n", QString(), true, {ok}},
      {"no groups file", "urovproved=2\r\n", QString(), false, {"Не сформирован список региональных групп"}},
      {"subjects 1 and 2 used",
       "rgq=1\r\n",
       "[regroups]\r\nЦентр=\r\n[Центр]\r\nМосква=\r\n" + subjects + "[avaliable]\r\n0\r\n1\r\n",
       false,
       {ok}},
      {"subjects 1 and 99 used, level 1",
       "rgq=1\r\n",
       "[regroups]\r\nЦентр=\r\n[Центр]\r\nМосква=\r\n" + subjects + "[avaliable]\r\n0\r\n2\r\n",
       false,
       {"Использованы не все субъекты"}},
      {"subjects 1 and 99 used, level 2",
       "urovproved=2\r\n",
       "[regroups]\r\nЦентр=\r\n[Центр]\r\nМосква=\r\n" + subjects + "[avaliable]\r\n0\r\n2\r\n",
       false,
       {"Использованы не все территории", ok}},
      {"positions that mark nothing",
       "rgq=1\r\n",
       "[regroups]\r\nЦентр=\r\n[Центр]\r\nМосква=\r\n" + subjects + "[avaliable]\r\n0\r\nx\r\n7\r\n",
       false,
       {"Использованы не все субъекты"}},
      {"empty group",
       "urovproved=2\r\n",
       "[regroups]\r\nЦентр=\r\nСевер=\r\n[Центр]\r\nМосква=\r\n[Север]\r\n" + subjects +
           "[avaliable]\r\n0\r\n1\r\n",
       false,
       {"Не заполнен состав группы \"Север\""}},
      {"too few groups",
       "urovproved=2\r\nrgminnum=3\r\n",
       "[regroups]\r\nЦентр=\r\n[Центр]\r\nМосква=\r\n" + subjects + "[avaliable]\r\n0\r\n1\r\n",
       false,
       {"Число региональных групп меньше допустимого", "    Сформировано 1 региональных групп",
        "    Допустимое число 3"}},
      {"not the stated number",
       "rgq=2\r\n",
       "[regroups]\r\nЦентр=\r\n[Центр]\r\nМосква=\r\n" + subjects + "[avaliable]\r\n0\r\n1\r\n",
       false,
       {"Число региональных групп не совпадает с указанным", "    Сформировано 1 региональных групп",
        "    Указанное число 2"}},
  };
  for (const Case& c : cases) {
    settings("vtype=1\r\nvsys=1\r\nrgbool=1\r\n" + c.settings);
    // No candidates are entered in this test, so the fields of the proportional list are blanked
    // together; a part of them left filled would be a fault of its own.
    association({{"NUMCLP", ""}, {"DSLP", ""}, {"NDSLP", ""}, {"NSSLP", ""}});
    // Both files are removed first, because a case without groups must not find those of the case
    // before it.
    platform::files::removeFile(path("l", "regroups.ini"));
    platform::files::removeFile(path("l", "regr.txt"));
    // A null text means that the file is not created at all, which the table tells apart from a
    // file with nothing in its groups section.
    if (!c.regroups.isNull()) listFile("regroups.ini", c.regroups);
    if (c.fixed) listFile("regr.txt", "1#Центр#Москва\r\n");
    // The verdict is ignored: this campaign has no lists, and the subject here is the section's
    // wording.
    run();
    EXPECT_EQ(section(report, "Региональные группы"), c.lines) << c.what;
  }
  // The scratch file holds the subjects of the last run.
  // Rewritten by every run, not added to.
  const QString text = readText("base1\\list\\r_temp.ini");
  run();
  run();
  EXPECT_EQ(readText("base1\\list\\r_temp.ini"), text);
  const platform::IniFile scratch(path("l", "r_temp.ini"));
  EXPECT_EQ(scratch.readSection("all"), QStringList({"1", "2", "99"}));
  // Positions 0 and 1 of the last case turned into their codes. Code 99 is listed among all
  // subjects but not among the used.
  EXPECT_EQ(scratch.readSection("used"), QStringList({"1", "2"}));
}

// An empty group is reported either way, but it fails the run only once a proportional list
// exists.
TEST_F(CheckRunFixture, GroupFaultsCountOnlyWithAProportionalList) {
  settings("vtype=1\r\nvsys=1\r\nrgbool=1\r\nurovproved=2\r\n");
  listFile("regroups.ini", "[regroups]\r\nЦентр=\r\nСевер=\r\n[Центр]\r\nМосква=\r\n[Север]\r\n[subjects]\r\n"
                           "Москва=1\r\n[avaliable]\r\n0\r\n");
  association();
  // With this list present the run has something that counts as a list, so it can pass while there
  // are no candidates.
  persons("ulist.dbf", 1);
  EXPECT_TRUE(run().passed);
  EXPECT_EQ(section(report, "Региональные группы"), QStringList({"Не заполнен состав группы \"Север\""}));

  // One candidate in each of the groups 1 and 2, matching the two stated by association(). The
  // list's own section is then free of errors, which leaves the unfilled group as the reason for
  // the failure.
  listTable("plist", "plist.dbf", {completeCandidate(1, 1), completeCandidate(2, 1)});
  EXPECT_FALSE(run().passed);
  EXPECT_EQ(section(report, "Пропорциональный список кандидатов"),
            QStringList({"Пропорциональный список сформирован без ошибок"}));
}

// Two levels of a referendum group, each with its own pair of tables. In the first half the member
// list is empty, and that is reported without failing the run, unlike an association with no
// lists.
TEST_F(CheckRunFixture, ReferendumChecksItsGroup) {
  settings("refer=1\r\nref_iklevel=2\r\n");
  listTable("unionref", "unionref_rsg.dbf", {{{"DIASG", "01.06.2025"}}});
  listTable("reflist", "rsg_reflist.dbf", {});
  CheckRunResult result = run();
  EXPECT_TRUE(result.passed);
  EXPECT_EQ(report, QStringList({"", heading("Сведения о региональной подгруппе"), "",
                                 "Файл сведений о региональной подгруппе сформирован без ошибок", "",
                                 heading("Сведения о членах региональной подгруппы"), "",
                                 "Не сформирован список членов региональной подгруппы"}));

  // Level 1 reads the iag tables, of which only the member list exists. The count has to equal
  // iag_num exactly: one member against 2 is refused, although it is below the number.
  settings("refer=1\r\nref_iklevel=1\r\nref_subjcod=50\r\niag_num=2\r\n");
  listTable("reflist", "iag_reflist.dbf", {completePerson(1)});
  result = run();
  EXPECT_FALSE(result.passed);
  EXPECT_EQ(section(report, "Сведения об инициативной агитационной группе"),
            QStringList({"Не сформирован файл сведений об инициативной агитационной группе"}));
  EXPECT_EQ(
      section(report, "Сведения о членах инициативной агитационной группы"),
      QStringList({"Число членов инициативной агитационной группы в списке не соответствует допустимому",
                   "    Число членов в списке 1", "    Допустимое число членов в списке 2"}));
}

// passed is true here for want of any fault, not because something was examined; checked tells the
// two apart, and the command picks its box accordingly. The settings also differ in the window:
// ref_iklevel=3 still opens an empty one, refer=2 opens none.
TEST_F(CheckRunFixture, SettingsThatNameNoSectionCheckNothing) {
  settings("refer=1\r\nref_iklevel=3\r\n");
  CheckRunResult result = run();
  EXPECT_TRUE(result.passed);
  EXPECT_FALSE(result.checked);
  EXPECT_EQ(shown, QList<QStringList>({QStringList()})); // the window opens, empty

  settings("refer=2\r\n");
  result = run();
  EXPECT_TRUE(result.passed);
  EXPECT_FALSE(result.checked);
  EXPECT_EQ(shown, QList<QStringList>()); // no window
}

// The command sets the caller's flag to the verdict and shows a box for a pass or for a run
// without sections. After a failure the report is the only answer.
TEST_F(CheckRunFixture, CommandKeepsTheVerdictAndSaysOnlyAPass) {
  const struct {
    const char* settings;
    // Always the opposite of after, so a command that left the flag alone would fail in each case.
    bool before;
    bool after;
    const char* box; // null: none
  } cases[] = {
      {"vtype=0\r\nurovproved=2\r\n", true, false, nullptr},
      {"vtype=1\r\nvsys=0\r\npvz=0\r\n", false, true, "База данных проверена, ошибок нет"},
      {"refer=2\r\n", false, true,
       "Сведения не проверены: настройки кампании не задают ни одного раздела проверки"},
      {"refer=1\r\nref_iklevel=0\r\n", false, true,
       "Сведения не проверены: настройки кампании не задают ни одного раздела проверки"},
  };
  association();
  persons("ulist.dbf", 1);
  persons("dlist.dbf", 1);
  for (const auto& c : cases) {
    settings(QString::fromUtf8(c.settings));
    bool checkPassed = c.before;
    // The expected box is registered before the command runs, since the command shows it before
    // returning.
    if (c.box) dialogs.ok(QString::fromUtf8(c.box));
    RunDataCheck(*engine, checkPassed);
    EXPECT_EQ(checkPassed, c.after) << c.settings;
    if (c.box) {
      // ASSERT, not EXPECT: the next line reads the first box and must not be reached without one.
      ASSERT_EQ(dialogs.boxes().size(), 1) << c.settings;
      EXPECT_EQ(dialogs.boxes()[0].caption, "Списки БД");
    }
    dialogs.verify();
  }

  // An error ends the run: no report, the flag as it was.
  settings("vtype=1\r\nvsys=1\r\n");
  // The table cannot be opened as one, so the run ends in an exception instead of findings.
  writeText("base1\\actual\\plist.dbf", "not a table");
  // Tried from both values, because a single one could not tell a flag left alone from a flag set
  // to that same value.
  for (bool before : {true, false}) {
    bool checkPassed = before;
    shown.clear();
    EXPECT_THROW(RunDataCheck(*engine, checkPassed), platform::Error);
    EXPECT_EQ(checkPassed, before);
    EXPECT_EQ(shown, QList<QStringList>());
  }
}

// The flat majoritarian list is rebuilt through the district book, so a candidate whose district
// is gone drops out of it silently. The check must name each of them and withhold the pass, even
// when the stated number agrees with the shortened list.
TEST_F(CheckRunFixture, CommandFailsWhileTheExportLeavesOutCandidatesOfLostDistricts) {
  // Three candidates in districts 1, 5 and 7; the district book of each case.
  table("plist", "c", "plist.dbf");
  table("p2list", "c", "p2list.dbf");
  QList<Record> people;
  for (const char* code : {"P1", "P5", "P7"})
    people << completeCandidate(0, 1, {{"PERSONCODE", code}, {"LAST_NAME", QString("Кандидат") + code}});
  listTable("plist", "persons.dbf", people);
  // The link table ties district numbers to person codes. It keeps all three entries in every
  // case; what changes is the book.
  listTable("p2list", "m2list.dbf",
            {{{"ONUM", "1"}, {"LNUM", "1"}, {"PERSONCODE", "P1"}},
             {{"ONUM", "5"}, {"LNUM", "1"}, {"PERSONCODE", "P5"}},
             {{"ONUM", "7"}, {"LNUM", "1"}, {"PERSONCODE", "P7"}}});
  persons("ulist.dbf", 1);
  const QString leftOut = ". Округа нет в справочнике округов, кандидат не войдет в выгружаемые сведения";
  const QString five = "Округ: 5. КандидатP5 Иван Иванович, 01.02.1960" + leftOut;
  const QString seven = "Округ: 7. КандидатP7 Иван Иванович, 01.02.1960" + leftOut;
  // In the second case the stated number is 1, equal to what remains after districts 5 and 7 are
  // lost, so the count check is content and the two named candidates are the sole findings. With
  // an empty book the section first says that there is no list and then names all three.
  const struct {
    const char* what;
    QStringList book;
    const char* stated; // NUMCLM: the flat list's count
    QStringList lines;  // of the majoritarian section
  } cases[] = {
      {"every district", {"1", "5", "7"}, "3", {"Мажоритарный список сформирован без ошибок"}},
      {"5 and 7 lost", {"1"}, "1", {"", five, "", seven, ""}},
      {"all lost",
       {},
       "",
       {"Не сформирован мажоритарный список", "", "Округ: 1. КандидатP1 Иван Иванович, 01.02.1960" + leftOut,
        "", five, "", seven, ""}},
  };
  for (const auto& c : cases) {
    settings("vtype=1\r\nvsys=2\r\npvz=1\r\n");
    listFile("okrugs.ini", "[omax]\r\n");
    QList<Record> districts;
    for (const QString& number : c.book)
      districts << Record{{"ONUM", number}, {"ONAME", "Округ " + number}, {"OTYPE", "1"}};
    const QString book = table("obase", "l", "obase.dbf");
    platform::Table t(book);
    t.open();
    for (const Record& r : districts) {
      t.append();
      for (auto it = r.cbegin(); it != r.cend(); ++it)
        t.fieldByName(it.key())->setAsString(it.value());
      t.post();
    }
    // Closed before the engine reads the book in the rebuild below.
    t.close();
    // An empty stated number blanks the date and the signatories with it, so that the
    // association's record does not count as half filled and fail for a different reason.
    const bool stated = *c.stated != 0;
    association({{"NUMCLM", QString::fromUtf8(c.stated)},
                 {"DSLM", stated ? "01.06.2025" : ""},
                 {"NDSLM", stated ? "Иванов" : ""},
                 {"NSSLM", stated ? "Петров" : ""}});
    // Has to follow the writing of the book and precede the check, which reads the flat list that
    // this call produces.
    engine->RebuildMajoritarianList();

    const bool ok = c.book.size() == 3;
    // Starts as the opposite of the expected verdict, so the comparison below proves that the
    // command wrote it.
    bool checkPassed = !ok;
    if (ok) dialogs.ok(kBox);
    shown.clear();
    RunDataCheck(*engine, checkPassed);
    dialogs.verify();
    report = shown.value(0);
    EXPECT_EQ(checkPassed, ok) << c.what;
    EXPECT_EQ(section(report, "Мажоритарный список кандидатов"), c.lines) << c.what;
  }
}

// An entry of a link table whose code no person has is left out of the flat
// list, and so of the export: its list's section names it as an error, under
// the number it was given, also when no entry is left in the flat list. Codes
// match exactly, as the export's join does: "k1" is not "K1", while the blanks
// that pad a stored code are no part of it.
TEST_F(CheckRunFixture, EveryListNamesTheEntriesWhosePersonIsMissing) {
  table("plist", "c", "plist.dbf");
  table("p2list", "c", "p2list.dbf");
  table("ulist", "c", "ulist.dbf");
  table("obase", "l", "obase.dbf", {{{"OTYPE", "1"}, {"ONUM", "1"}, {"ONAME", "Первый"}}});
  // One row for each list of the program that is built from links and persons: its settings, its
  // two tables, the rebuild that joins them and the wording of its section. The member pointer
  // lets a single loop serve all six.
  const struct {
    const char* settings;
    const char* link;
    const char* persons;
    const char* schema; // of the persons table
    void (tdbengine::*rebuild)();
    const char* title;
    const char* missing; // the section's line for an empty flat list
    const char* who;     // of the second entry, the one without its person
  } cases[] = {
      {"vtype=1\r\nvsys=1\r\n", "p2list.dbf", "persons.dbf", "plist", &tdbengine::RebuildProportionalList,
       "Пропорциональный список кандидатов", "Не сформирован пропорциональный список",
       "Общая часть списка. Номер в группе: 2"},
      {"vtype=1\r\nvsys=0\r\npvz=1\r\n", "m2list.dbf", "persons.dbf", "plist",
       &tdbengine::RebuildMajoritarianList, "Мажоритарный список кандидатов",
       "Не сформирован мажоритарный список", "Округ: 1"},
      {"vtype=1\r\nvsys=0\r\n", "u2list.dbf", "upersons.dbf", "ulist", &tdbengine::RebuildRepresentativesList,
       "Сведения об уполномоченных представителях", "Не сформирован список уполномоченных представителей",
       "Номер в списке: 2"},
      {"vtype=1\r\nvsys=1\r\nurovproved=1\r\n", "ru2list.dbf", "rupersons.dbf", "ulist",
       &tdbengine::RebuildRegionalRepresentativesList,
       "Сведения об уполномоченных представителях региональных отделений",
       "Не сформирован список уполномоченных представителей региональных отделений", "Номер в списке: 2"},
      {"vtype=1\r\nvsys=0\r\n", "d2list.dbf", "dpersons.dbf", "ulist", &tdbengine::RebuildTrustedPersonsList,
       "Сведения о доверенных лицах избирательного объединения", "Не сформирован список доверенных лиц",
       "Номер в списке: 2"},
      {"vtype=0\r\n", "kd2list.dbf", "kdpersons.dbf", "ulist", &tdbengine::RebuildCandidateTrustedPersonsList,
       "Сведения о доверенных лицах кандидата", "Не сформирован список доверенных лиц кандидата",
       "Номер в списке: 2"},
  };
  for (const auto& c : cases) {
    const QString title = QString::fromUtf8(c.title);
    settings(QString::fromUtf8(c.settings));
    // All the link files are created with the p2list structure. Three entries try the match: "K1
    // " finds its person in spite of the blanks, "K9" has nobody, and "k1" differs from the stored
    // "K1" in case and finds nobody either.
    listTable("p2list", c.link,
              {{{"PERSONCODE", "K1  "}, {"ONUM", "1"}, {"LNUM", "1"}},
               {{"PERSONCODE", "K9"}, {"ONUM", "1"}, {"LNUM", "2"}},
               {{"PERSONCODE", "k1"}, {"ONUM", "1"}, {"LNUM", "3"}}});
    // The one person who exists. The tables for candidates and for representatives need different
    // complete records, hence the choice by structure below.
    const Record own{{"PERSONCODE", "K1"}};
    listTable(c.schema, c.persons,
              {QString(c.schema) == "plist" ? completeCandidate(0, 1, own) : completePerson(1, own)});
    (engine.get()->*c.rebuild)();
    const auto line = [](const QString& who, const char* code) {
      return who + ". Код \"" + code +
             "\". Сведений о лице с этим кодом нет, запись не войдет в выгружаемые сведения";
    };
    // The entry's place: its number, where the list numbers its entries.
    const auto who = [&c](char number) {
      const QString second = QString::fromUtf8(c.who);
      return second.endsWith(u'2') ? second.chopped(1) + QChar::fromLatin1(number) : second;
    };
    EXPECT_FALSE(run().passed) << c.link;
    EXPECT_EQ(section(report, title), QStringList({"", line(who('2'), "K9"), "", line(who('3'), "k1"), ""}))
        << c.link;

    // Nobody left in the flat list.
    listTable(c.schema, c.persons, {});
    (engine.get()->*c.rebuild)();
    run();
    // With the persons gone the first entry is lost too, so it now heads the findings, after the
    // line saying that the list was not formed.
    EXPECT_EQ(section(report, title), QStringList({QString::fromUtf8(c.missing), "", line(who('1'), "K1"), "",
                                                   line(who('2'), "K9"), "", line(who('3'), "k1"), ""}))
        << c.link;
  }
}

// Reports printed from two small campaigns, byte for byte as report.txt.
class PrintedCheckReport : public CheckRunFixture {
protected:
  void SetUp() override {
    CheckRunFixture::SetUp();
    // Replaces the hook that the parent has just installed: 300 is the answer that prints, where
    // the parent's -1 closes the window.
    CheckReportWindowHook().install([](const QStringList&) { return 300; });
  }

  // The recording office must exist before the check, since printing drives it. The macro is
  // checked first: without that call report.txt could not be taken for a printed report.
  QByteArray printed() {
    testsupport::RecordingOffice office;
    CheckEnteredData(*engine);
    EXPECT_TRUE(office.calls().contains("runMacro(list_print)"));
    return platform::files::readFile(path("o", "report.txt"));
  }
  // An expected file that cannot be opened gives an empty array. Both reports have text, so the
  // comparison then fails instead of passing unnoticed.
  static QByteArray expected(const char* name) {
    QFile file(QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/checks/expected/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

// Uses most sections in one run and mixes good lists with faulty ones, so that the blank lines and
// the order between them are covered byte for byte. A change in any message of these sections
// means updating association_report.txt as well.
TEST_F(PrintedCheckReport, Association) {
  settings("vtype=1\r\nvsys=2\r\npvz=1\r\nrgbool=1\r\nzbool=1\r\nurovproved=2\r\nmaxpnum=10\r\n"
           "maxmnum=3\r\nfp83=2\r\nrgminnum=2\r\nfp82=50\r\n");
  listFile("regroups.ini", "[regroups]\r\nСеверная=\r\nЮжная=\r\n[Северная]\r\nАрхангельская область=\r\n"
                           "[Южная]\r\nКраснодарский край=\r\n[subjects]\r\nАрхангельская область=29\r\n"
                           "Краснодарский край=23\r\n[avaliable]\r\n0\r\n1\r\n");
  listFile("flc.ini", "[plist.dbf]\r\nDSERIAL:notempty=\r\n[mlist.dbf]\r\nJPOS:notempty=\r\n");
  listFile("plist.ini", "[caption]\r\nDSERIAL=Серия документа\r\n");
  listFile("mlist.ini", "[caption]\r\nJPOS=Место работы и должность\r\n");
  listFile("okrugs.ini", "[omax]\r\n1_1=1\r\n1_2=2\r\n");
  // Four proportional candidates are stated and four entered; for the majoritarian list 3 are
  // stated against two records below.
  association({{"NUMCLP", "4"}, {"NUMCLM", "3"}});
  const Record series{{"DSERIAL", "45 11"}};
  // The last candidate has no document series, which the rule in flc.ini requires, while the other
  // three carry it.
  listTable("plist", "plist.dbf",
            {completeCandidate(0, 1, series), completeCandidate(1, 1, series),
             completeCandidate(2, 1, series),
             completeCandidate(2, 2, {{"LAST_NAME", "Петров"}, {"MID_NAME", ""}})});
  const Record district{{"ONUM", "1"}, {"OTYPE", "1"}, {"ONAME", "Центральный"}, {"DPLACE", "ОВД"}};
  listTable("plist", "mlist.dbf",
            {changed(person("Орлов", "Виктор", "Николаевич", "02.02.1970", district), {{"JPOS", "юрист"}}),
             changed(person("Смирнова", "Анна", "", "03.03.1980", district), {{"DPLACE", ""}})});
  // Three representatives against fp83=2, and in the next line trusted persons numbered 1, 2 and
  // 4, which leaves a gap.
  persons("ulist.dbf", 3);
  listTable("ulist", "dlist.dbf", {completePerson(1), completePerson(2), completePerson(4)});
  const QByteArray report = printed();
  // The bytes are compared as they are; the decoding from cp1251 serves only to make a failure
  // readable.
  EXPECT_EQ(report, expected("association_report.txt")) << platform::fromCp1251(report).toStdString();
}

// Two members against iag_num=3. The second is renamed to agree with the entry in grmembers.ini,
// which is keyed by name and birth date together, and has SCODE blanked.
TEST_F(PrintedCheckReport, Referendum) {
  settings("refer=1\r\nref_iklevel=1\r\nref_subjcod=50\r\niag_num=3\r\n");
  listFile("grmembers.ini", "[grmembers]\r\nПетров Иван, 05.03.1961=1\r\n");
  listTable("unionref", "unionref_iag.dbf", {{{"DIASG", "01.06.2025"}}});
  listTable(
      "reflist", "iag_reflist.dbf",
      {completePerson(1),
       changed(completePerson(2),
               {{"LAST_NAME", "Петров"}, {"MID_NAME", ""}, {"DATE_BIRTH", "05.03.1961"}, {"SCODE", ""}})});
  const QByteArray report = printed();
  EXPECT_EQ(report, expected("referendum_report.txt")) << platform::fromCp1251(report).toStdString();
}

} // namespace
