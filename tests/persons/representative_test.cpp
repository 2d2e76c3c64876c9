// The representative form's decisions without the form: captions, settings,
// when the powers are required, the save checks, and the regional branch's
// code and name.
#include "persons/representative.h"
#include "platform/core/error.h"
#include "support/engine_tables_fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks the decisions about a representative's data as calls on plain values and settings. The
// caption and the need for powers follow from the list's file name and a few settings.
// CheckPersonData takes a filled set of values, the list folder and the settings, and returns
// ordered messages, a verdict and a flag to clear the document kind. The fixture writes the ini
// files these rules read and fixes the clock, so the expiry case gives the same result on any day.
const QString kPassport = "паспорт гражданина РФ";
const QString POS = "НЕ заполнено обязательное поле Занимаемая должность!";
const QString REG = "НЕ заполнено обязательное поле Республика, область, край!";
const QString TOWN = "НЕ заполнено обязательное поле Район, населенный пункт!";
const QString KIND = "НЕ заполнено обязательное поле Вид документа!";
const QString NUM = "НЕ заполнено обязательное поле Номер документа!";
const QString TERR =
    "Значение поля Республика, область, край не совпадает с территорией образования региональной подгруппы!";
const QString N6 = "Номер документа должен иметь вид: 999999 (9 - обязательная цифра, 0 - необязательная)";
const QString EMPTYD = "НЕ заполнено обязательное поле Дата выдачи документа!";
const QString TMP = "Срок действия временного удостоверения истек!";
const QString POW = "Должно быть заполнено хотя бы одно из полей Объем полномочий и Другие полномочия!";

TEST(RepresentativeCaption, NamesTheList) {
  // The extension belongs to the match: ulist without .dbf gets the general caption, as does a
  // list the rules do not know.
  const std::pair<const char*, const char*> cases[] = {
      {"u2list.dbf", "Персональные данные (уполномоченные представители)"},
      {"ru2list.dbf", "Персональные данные (уполномоченные представители региональных отделений)"},
      {"d2list.dbf", "Персональные данные (доверенные лица)"},
      {"kd2list.dbf", "Персональные данные (доверенные лица)"},
      {"rsg_reflist.dbf", "Персональные данные"},
      {"ulist", "Персональные данные"},
  };
  for (const auto& [list, caption] : cases)
    EXPECT_EQ(RepresentativeCaption(QString::fromUtf8(list)), QString::fromUtf8(caption)) << list;
}

TEST(RepresentativePowers, RequiredForAPartysRepresentativeOrARegionalBranch) {
  struct Case {
    const char* list;
    const char* pcode;
    int vtype, urovproved;
    bool required;
  };
  // For u2list.dbf three things must hold together: code ф, vtype 1 and urovproved 1. The second,
  // third and fourth rows each break one of them. The regional list ru2list.dbf needs powers even
  // with an empty code and vtype -1, the value used when the setting is missing.
  const Case cases[] = {
      {"u2list.dbf", "ф", 1, 1, true},  {"u2list.dbf", "ф", 0, 1, false}, {"u2list.dbf", "ф", 1, 2, false},
      {"u2list.dbf", "ю", 1, 1, false}, {"ru2list.dbf", "", -1, 1, true}, {"d2list.dbf", "ф", 1, 1, true},
      {"kd2list.dbf", "", 1, 1, false},
  };
  for (const Case& c : cases) {
    RepresentativeSettings s;
    s.vtype = c.vtype;
    s.urovproved = c.urovproved;
    EXPECT_EQ(PowersRequired(QString::fromUtf8(c.list), QString::fromUtf8(c.pcode), s), c.required)
        << c.list << " " << c.pcode << " " << c.vtype << " " << c.urovproved;
  }
}

class RepresentativeChecks : public EngineTablesFixture {
protected:
  void SetUp() override {
    // The base set-up comes first, since the engine and writeText used below belong to that
    // fixture.
    EngineTablesFixture::SetUp();
    // The value of each key is the mask for that kind of document. The passport's six closing
    // digits are what message N6 asks for, and the number 123456 in complete() meets them.
    writeText("base1\\list\\doc.ini", "[doc]\r\nпаспорт гражданина РФ=99 99 999999\r\n"
                                      "временное удостоверение личности гражданина РФ=S S\r\n");
    // The last two subjects are broken on purpose: one has no code, the other a code that is not a
    // number. SubjectCodes relies on both.
    writeText("base1\\list\\subjects.ini", "[subjects]\r\nТверская область=69\r\nПсковская область=60\r\n"
                                           "Город Москва=77\r\nБез кода=\r\nОшибка=7x\r\n");
  }

  // A representative whose every field passes.
  static RepresentativeValues complete() {
    RepresentativeValues v;
    v.position = "инженер";
    v.region = "Тверская область";
    v.town = "Тверская область, г. Тверь";
    v.document.kind = kPassport;
    v.document.series = "28 04";
    v.document.number = "123456";
    v.document.date = "01.02.2010";
    v.document.birthDate = "03.03.1980";
    return v;
  }

  // The day against which validity is judged: a certificate valid until 09.05.2026 expired one day
  // earlier.
  FixedClock clock{QDateTime(QDate(2026, 5, 10), QTime(12, 0))};
};

TEST_F(RepresentativeChecks, RulesInTheirOrder) {
  RepresentativeSettings plain;
  RepresentativeSettings referendum;
  referendum.refer = 1;
  // Each further set is a copy of the referendum one, so it differs only in the fields assigned
  // after it. The subgroup's territory is deliberately not the region that complete() gives.
  RepresentativeSettings subgroup = referendum;
  subgroup.refIklevel = 2;
  subgroup.refRsgterr = "Псковская область";
  RepresentativeSettings abroad = referendum;
  abroad.refIklevel = 1;
  abroad.refSubjcod = 99;

  struct Case {
    const char* what;
    std::function<void(RepresentativeValues&)> change;
    RepresentativeSettings settings;
    QStringList messages;
    // Kept apart from the messages because a message need not refuse: the territory mismatch
    // reports TERR and still passes.
    bool passed;
    // Defaults to false so that only the rows expecting the kind to be cleared have to say so.
    bool clearKind = false;
  };
  // Most rows change one thing in the complete set, so the messages can be traced to that change.
  // Compare the two rows about the number: if it alone is missing, NUM is followed by the mask's
  // N6 and the kind stays; if the series is missing too, N6 is dropped and the kind is to be
  // cleared.
  const Case cases[] = {
      {"all filled", [](RepresentativeValues&) {}, plain, {}, true},
      {"no position", [](RepresentativeValues& v) { v.position.clear(); }, plain, {POS}, false},
      {"no position in a referendum",
       [](RepresentativeValues& v) { v.position.clear(); },
       referendum,
       {},
       true},
      {"no region", [](RepresentativeValues& v) { v.region.clear(); }, plain, {REG}, false},
      {"no region, living abroad",
       [](RepresentativeValues& v) {
         v.region.clear();
         // An address abroad lifts the demand for a region for this person alone; the abroad
         // settings in the next row lift it without the flag.
         v.abroadAddress = true;
       },
       plain,
       {},
       true},
      {"no region for a subgroup abroad",
       [](RepresentativeValues& v) { v.region.clear(); },
       abroad,
       {},
       true},
      {"nothing but the names",
       [](RepresentativeValues& v) {
         v = RepresentativeValues();
         // The birth date is put back after the wipe, so the row shows only what the other empty
         // fields cause. With no kind chosen there is no mask to check, hence NUM without N6.
         v.document.birthDate = "03.03.1980";
       },
       plain,
       {POS, REG, TOWN, KIND, NUM, EMPTYD},
       false,
       true},
      {"no number: its own box and the mask's",
       [](RepresentativeValues& v) { v.document.number.clear(); },
       plain,
       {NUM, N6},
       false},
      {"no series nor number clears the kind",
       [](RepresentativeValues& v) {
         v.document.series.clear();
         v.document.number.clear();
       },
       plain,
       {NUM},
       false,
       true},
      {"another territory only warns", [](RepresentativeValues&) {}, subgroup, {TERR}, true},
      {"the subgroup's territory",
       [](RepresentativeValues& v) { v.region = "Псковская область"; },
       subgroup,
       {},
       true},
      {"an expired temporary certificate",
       [](RepresentativeValues& v) {
         v.document.kind = kTemporaryCertificate;
         // Neither the missing series nor the missing issue date is reported for this kind; only
         // the validity date counts here.
         v.document.series.clear();
         v.document.date.clear();
         v.document.temporaryValidity = "09.05.2026";
       },
       referendum,
       {TMP},
       false},
      {"powers both empty", [](RepresentativeValues& v) { v.powersShown = true; }, plain, {POW}, false},
      {"other powers given",
       [](RepresentativeValues& v) {
         // The powers are checked only when they are shown, and either of the two fields is
         // enough: the row before leaves both empty and gets POW.
         v.powersShown = true;
         v.otherPowers = "представлять интересы";
       },
       plain,
       {},
       true},
      {"powers not shown", [](RepresentativeValues&) {}, plain, {}, true},
  };
  for (const Case& c : cases) {
    // A fresh set for each row, so that no change carries over to the next one.
    RepresentativeValues values = complete();
    c.change(values);
    const PersonDataFindings findings = CheckPersonData(engine->ListDir(), values, c.settings);
    EXPECT_EQ(findings.messages, c.messages) << c.what;
    EXPECT_EQ(findings.passed, c.passed) << c.what;
    EXPECT_EQ(findings.clearKind, c.clearKind) << c.what;
  }
}

TEST_F(RepresentativeChecks, ABadDateThrowsBeforeAnyFinding) {
  RepresentativeValues values = complete();
  // An empty position would give the message POS, so the exception shows that no findings come
  // back when a date cannot be read.
  values.position.clear();
  values.document.birthDate = "31.02.1980";
  EXPECT_THROW(CheckPersonData(engine->ListDir(), values, RepresentativeSettings()), platform::Error);
}

TEST_F(RepresentativeChecks, SettingsAndTheirDefaults) {
  const RepresentativeSettings none = ReadRepresentativeSettings(engine->ListDir());
  // The fields are compared as tuples to check them all at once. Without settings they are zero or
  // empty, except urovproved, which is 1, and vtype, which is -1 and so differs from a configured
  // 0.
  EXPECT_EQ(std::make_tuple(none.refer, none.refIklevel, none.refSubjcod, none.refRsgterr, none.urovproved,
                            none.vtype),
            std::make_tuple(0, 0, 0, QString(), 1, -1));
  writeText("base1\\list\\settings.ini", "[defaults]\r\nrefer=1\r\nref_iklevel=1\r\nref_subjcod=99\r\n"
                                         "ref_rsgterr=Город Москва\r\nurovproved=2\r\nvtype=1\r\n");
  const RepresentativeSettings set = ReadRepresentativeSettings(engine->ListDir());
  EXPECT_EQ(
      std::make_tuple(set.refer, set.refIklevel, set.refSubjcod, set.refRsgterr, set.urovproved, set.vtype),
      std::make_tuple(1, 1, 99, QString("Город Москва"), 2, 1));
  // Level 1 together with subject 99 makes the subject abroad, the same pair the abroad settings
  // above use.
  EXPECT_TRUE(set.abroadSubject());
}

TEST_F(RepresentativeChecks, SubjectCodes) {
  // The names come in file order, and those with a missing or unreadable code are listed too.
  EXPECT_EQ(SubjectNames(engine->ListDir()),
            QStringList({"Тверская область", "Псковская область", "Город Москва", "Без кода", "Ошибка"}));
  EXPECT_EQ(SubjectCode(engine->ListDir(), "Тверская область"), 69);
  // A name not in the file, like an empty one, gives 1 and no error, so a result of 1 does not
  // prove that the name was found.
  EXPECT_EQ(SubjectCode(engine->ListDir(), "Нет такого"), 1);
  EXPECT_EQ(SubjectCode(engine->ListDir(), ""), 1);
  try {
    SubjectCode(engine->ListDir(), "Ошибка");
    ADD_FAILURE() << "a code that is no number";
  } catch (const platform::Error& e) {
    // The error has to name both the subject and the bad code, so that the line can be found in
    // the file.
    EXPECT_TRUE(e.message().contains("«Ошибка»")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("«7x»")) << e.message().toStdString();
  }
  platform::files::removeFile(engine->PathOf("l", "subjects.ini"));
  // A missing file means an empty list, not an error.
  EXPECT_EQ(SubjectNames(engine->ListDir()), QStringList());
}

TEST_F(RepresentativeChecks, RegionalBranchByItsSubjectCode) {
  // Asked before the table is made: its absence is reported by the flag and does not throw.
  EXPECT_FALSE(FindRegionalBranch(engine->ListDir(), 69).tableExists);
  // Two branches share code 69; the first in table order is the one returned.
  table("pubun_p", "l", "pubun_p.dbf",
        {{{"SUBJCOD", "60"}, {"NAMOO", "Псковское отделение"}},
         {{"SUBJCOD", "69"}, {"NAMOO", "Тверское отделение"}},
         {{"SUBJCOD", "69"}, {"NAMOO", "Второе тверское"}}});
  const RegionalBranch tver = FindRegionalBranch(engine->ListDir(), 69);
  EXPECT_TRUE(tver.tableExists);
  EXPECT_EQ(tver.name, std::optional<QString>("Тверское отделение"));
  const RegionalBranch moscow = FindRegionalBranch(engine->ListDir(), 77);
  EXPECT_TRUE(moscow.tableExists);
  // The table exists but has no row for 77. The flag and the empty name together let a caller tell
  // this from a missing table.
  EXPECT_EQ(moscow.name, std::nullopt);
}

} // namespace
