// Identity-document rules: masks, series and number, dates, and the three
// ways the forms run them.
#include "persons/documentrules.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "support/engine_tables_fixture.h"

#include <gtest/gtest.h>

namespace {

// Tests the identity-document rules from the single mask functions up to posting into a table.
// doc.ini gives each kind a mask, SplitDocumentMask cuts it into series and number parts, and
// SeriesFitsMask and NumberFitsMask test the values against them. CheckDocument combines these
// with the date rules in one of three modes and returns messages, a series to post and a flag to
// clear the kind. ApplyDocumentRules then shows the messages and writes the rest to the record.
// Dates are judged against a fixed clock, so the expected results do not change with the day of
// the run.
const QString kPassport = "паспорт гражданина РФ";
const QString kUssr = "паспорт гражданина СССР";
const QString kMilitary = "военный билет";
const QString kAnyNumber = "свидетельство";

// The mask is part of the message, so each mask used in the cases needs its own expected text.
const QString S99 =
    "Серия документа должна иметь вид: 99 99 (9 - обязательная цифра, 0 - необязательная, Б - "
    "буква кириллицы)";
const QString SBB = "Серия документа должна иметь вид: ББ (9 - обязательная цифра, 0 - необязательная, Б - "
                    "буква кириллицы)";
const QString N6 = "Номер документа должен иметь вид: 999999 (9 - обязательная цифра, 0 - необязательная)";
const QString N7 = "Номер документа должен иметь вид: 9999990 (9 - обязательная цифра, 0 - необязательная)";
const QString NS = "Номер документа должен иметь вид: S (9 - обязательная цифра, 0 - необязательная)";
// One text serves two rules, an issue date in the future and one before the 14th birthday, so a
// case expecting it must break just the rule it means to test.
const QString D14 =
    "Дата выдачи документа НЕ должна превышать текущую! Разность даты выдачи документа и даты "
    "рождения не может быть меньше 14 лет!";
const QString VAL = "Срок действия документа НЕ может быть меньше текущей даты!";
const QString EMPTYD = "НЕ заполнено обязательное поле Дата выдачи документа!";
const QString EMPTYV = "НЕ заполнено обязательное поле Срок действия документа!";
const QString TMP = "Срок действия временного удостоверения истек!";
const QString SER = "НЕ заполнено обязательное поле Серия документа!";

TEST(DocumentMasks, SplitAtTheLastBlank) {
  // The series mask may itself contain a blank: "99 99 999999" splits into "99 99" and "999999".
  // Without a blank the whole value is the number mask.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"99 99 999999", "99 99", "999999"}, {"999999", "", "999999"}, {"", "", ""}, {"S S", "S", "S"},
      {"ББ 9999990", "ББ", "9999990"},
  };
  for (const auto& [value, series, number] : cases) {
    const DocumentMasks masks = SplitDocumentMask(QString::fromUtf8(value));
    EXPECT_EQ(masks.series, QString::fromUtf8(series)) << value;
    EXPECT_EQ(masks.number, QString::fromUtf8(number)) << value;
  }
}

TEST(DocumentMasks, SeriesByPosition) {
  // 9 wants a digit, Б a Cyrillic letter of either case, 0 takes any character, and a blank in the
  // mask must be a blank in the series. S takes any character and lifts the length rule for the
  // whole mask, but the other positions still count: "12-345" fails "S9 9" because its third
  // character is not a blank. Against "9S9" the value "1" fails for want of the last digit, while
  // "и" fits "ББS".
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"45 07", "99 99", true},  {"4507", "99 99", false},  {"45-07", "99 99", false},
      {"45 0a", "99 99", false}, {"иб", "ББ", true},        {"ИБ", "ББ", true},
      {"i2", "ББ", false},       {"и", "ББ", false},        {"XY-1", "0000", true},
      {"12345", "S", true},      {"", "S", true},           {"1", "9S9", false},
      {"и", "ББS", true},        {"12-345", "S9 9", false}, {"1x 3", "9S 9", true},
  };
  for (const auto& [series, mask, expected] : cases)
    EXPECT_EQ(SeriesFitsMask(QString::fromUtf8(series), QString::fromUtf8(mask)), expected)
        << series << " / " << mask;
}

TEST(DocumentMasks, NumberByLengthAndDigits) {
  // The third value says whether S lifts the digits rule as well as the length. Without S the
  // length must lie between the mask without its optional 0 and the full mask: "9999990" takes 6
  // or 7 digits, not 5 or 8. "AB123" against "S" therefore fails with false and passes with true.
  const std::tuple<const char*, const char*, bool, bool> cases[] = {
      {"123456", "9999990", false, true},  {"1234567", "9999990", false, true},
      {"12345", "9999990", false, false},  {"12345678", "9999990", false, false},
      {"12345a", "9999990", false, false}, {"123", "9X9", false, true},
      {"123456789", "S", false, true},     {"AB123", "S", false, false},
      {"AB123", "S", true, true},          {"", "S", false, true},
      {"", "999999", false, false},        {"AB12", "99S", true, true},
  };
  for (const auto& [number, mask, lifts, expected] : cases)
    EXPECT_EQ(NumberFitsMask(QString::fromUtf8(number), QString::fromUtf8(mask), lifts), expected)
        << number << " / " << mask << " / " << lifts;
}

TEST(DocumentMasks, FourteenthBirthday) {
  // 2002 is not a leap year, so the birthday falls back to 28 February.
  EXPECT_EQ(FourteenthBirthday(QDate(1988, 2, 29)), QDate(2002, 2, 28));
  EXPECT_EQ(FourteenthBirthday(QDate(1990, 6, 15)), QDate(2004, 6, 15));
  EXPECT_EQ(FourteenthBirthday(QDate(1990, 2, 28)), QDate(2004, 2, 28));
}

class DocumentRules : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    // Keys are the document kinds and values their masks. The order of the lines matters too,
    // since DocumentKinds is expected to return it unchanged.
    writeText("base1\\list\\doc.ini", "[doc]\r\nпаспорт гражданина РФ=99 99 999999\r\n"
                                      "паспорт гражданина СССР=S 999999\r\n"
                                      "временное удостоверение личности гражданина РФ=S S\r\n"
                                      "военный билет=ББ 9999990\r\nсвидетельство=S\r\n");
  }

  struct Case {
    const char* what;
    DocumentValues values;
    QStringList messages;
    // nullopt means that no series is to be posted, which differs from an empty string, where an
    // empty series is posted.
    std::optional<QString> postSeries = std::nullopt;
    bool clearKind = false;
  };

  void run(DocumentCheck check, const QList<Case>& cases) {
    for (const Case& c : cases) {
      const DocumentFindings findings = CheckDocument(engine->ListDir(), c.values, check);
      EXPECT_EQ(findings.messages, c.messages) << c.what;
      EXPECT_EQ(findings.postSeries, c.postSeries) << c.what;
      EXPECT_EQ(findings.clearKind, c.clearKind) << c.what;
      // Here every message is a failure, so passed() must agree with an empty message list.
      EXPECT_EQ(findings.passed(), c.messages.isEmpty()) << c.what;
    }
  }

  // A document issued at 30 to a person born in 1980.
  static DocumentValues doc(const QString& kind, const QString& series, const QString& number,
                            const QString& date = "01.01.2010", const QString& birth = "01.01.1980") {
    DocumentValues v;
    v.kind = kind;
    v.series = series;
    v.number = number;
    v.date = date;
    v.birthDate = birth;
    return v;
  }
  static DocumentValues validity(const QString& date, const QString& tper = QString(),
                                 bool referendum = false) {
    // Series and number are empty, which the S masks of this kind accept. That leaves the dates as
    // the only source of messages.
    DocumentValues v = doc(kTemporaryCertificate, "", "", date);
    v.validityDate = true;
    v.temporaryValidity = tper;
    v.referendumMode = referendum;
    return v;
  }

  // Today is 10.05.2026 in these tests; the cases named today, tomorrow and yesterday are dates
  // around it.
  FixedClock clock{QDateTime(QDate(2026, 5, 10), QTime(12, 0))};
};

TEST_F(DocumentRules, RepresentativeForm) {
  // Messages come in the order series, number, date. A series that fits is posted in upper case
  // even if the number or date fails, so "иб" gives "ИБ". Without a kind, or without both series
  // and number, the masks are skipped and the kind is cleared, but the date rules still run. In a
  // referendum the certificate is judged by DTPER alone: an empty or past date field is ignored,
  // and an empty DTPER passes. Today itself is accepted both as issue date and as last valid day.
  run(DocumentCheck::RepresentativeForm,
      {
          {"a passport that fits", doc(kPassport, "45 07", "123456"), {}, "45 07"},
          {"both wrong", doc(kPassport, "4507", "12345"), {S99, N6}},
          {"series with a hyphen", doc(kPassport, "45-07", "123456"), {S99}},
          {"empty series fails", doc(kPassport, "", "123456"), {S99}},
          {"empty number fails", doc(kPassport, "45 07", ""), {N6}, "45 07"},
          {"no series nor number clears the kind", doc(kPassport, "", ""), {}, std::nullopt, true},
          {"no kind clears it", doc("", "45-07", "x"), {}, std::nullopt, true},
          {"Russian letters upper-cased", doc(kMilitary, "иб", "1234567"), {}, "ИБ"},
          {"Latin letter in the series", doc(kMilitary, "i2", "123456"), {SBB}},
          {"number of five", doc(kMilitary, "ИБ", "12345"), {N7}, "ИБ"},
          {"number of eight", doc(kMilitary, "ИБ", "12345678"), {N7}, "ИБ"},
          {"S lifts the length only", doc(kAnyNumber, "", "123456789"), {}},
          {"S keeps the digits rule", doc(kAnyNumber, "", "AB123"), {NS}},
          {"a kind without masks", doc("иной документ", "x y", "AB"), {}},
          {"issued today", doc(kPassport, "45 07", "123456", "10.05.2026"), {}, "45 07"},
          {"issued tomorrow", doc(kPassport, "45 07", "123456", "11.05.2026"), {D14}, "45 07"},
          {"issued on the 14th birthday, 29 February",
           doc(kPassport, "45 07", "123456", "28.02.2002", "29.02.1988"),
           {},
           "45 07"},
          {"issued the day before",
           doc(kPassport, "45 07", "123456", "27.02.2002", "29.02.1988"),
           {D14},
           "45 07"},
          {"no birth date: no date rule", doc(kPassport, "45 07", "123456", "11.05.2026", ""), {}, "45 07"},
          {"empty date", doc(kPassport, "45 07", "123456", ""), {EMPTYD}, "45 07"},
          {"valid until today", validity("10.05.2026"), {}, std::nullopt, true},
          {"valid until yesterday", validity("09.05.2026"), {VAL}, std::nullopt, true},
          {"empty validity date", validity(""), {EMPTYV}, std::nullopt, true},
          {"certificate expired", validity("10.05.2026", "09.05.2026", true), {TMP}, std::nullopt, true},
          {"certificate valid today", validity("10.05.2026", "10.05.2026", true), {}, std::nullopt, true},
          {"certificate without DTPER", validity("10.05.2026", "", true), {}, std::nullopt, true},
          {"certificate in a referendum: its DTPER, not the date field",
           validity("", "10.05.2026", true),
           {},
           std::nullopt,
           true},
          {"certificate in a referendum: a past date field is not checked",
           validity("09.05.2026", "", true),
           {},
           std::nullopt,
           true},
          {"outside a referendum", validity("10.05.2026", "09.05.2026", false), {}, std::nullopt, true},
      });
}

TEST_F(DocumentRules, PersonalDataFullCheck) {
  // Unlike the representative form, this mode never clears the kind in these cases, lets S lift
  // the digits rule and ignores DTPER. A passport without series gives two messages, one from the
  // mask and one from the required-field rule. The Soviet passport gives only the second, because
  // its series mask S accepts an empty value, which is then also posted.
  run(DocumentCheck::PersonalDataFull,
      {
          {"a passport that fits", doc(kPassport, "45 07", "123456"), {}, "45 07"},
          {"passport without series", doc(kPassport, "", "123456"), {S99, SER}},
          {"Soviet passport without series", doc(kUssr, "", "123456"), {SER}, ""},
          {"no kind: no mask", doc("", "45-07", "x"), {}},
          {"S lifts the digits rule too", doc(kAnyNumber, "", "AB123"), {}},
          {"empty number fails", doc(kPassport, "45 07", ""), {N6}, "45 07"},
          {"empty date", doc(kPassport, "45 07", "123456", ""), {EMPTYD}, "45 07"},
          {"issued tomorrow", doc(kPassport, "45 07", "123456", "11.05.2026"), {D14}, "45 07"},
          {"valid until yesterday", validity("09.05.2026"), {VAL}, ""},
          {"no certificate rule", validity("10.05.2026", "09.05.2026", true), {}, ""},
      });
}

TEST_F(DocumentRules, PersonalDataDocumentCheck) {
  // Empty fields are let through: series and number are tested only when filled, and an empty date
  // gives no message. A date that is filled must still meet the issue rule.
  run(DocumentCheck::PersonalDataDocument,
      {
          {"empty series and number are not tested", doc(kPassport, "", ""), {}},
          {"a wrong series", doc(kPassport, "4507", ""), {S99}},
          {"a wrong number", doc(kPassport, "", "12"), {N6}},
          {"S lifts the digits rule", doc(kAnyNumber, "", "AB123"), {}},
          {"no kind: no mask", doc("", "4507", "12"), {}},
          {"no empty-date rule", doc(kPassport, "45 07", "123456", ""), {}, "45 07"},
          {"issued tomorrow", doc(kPassport, "45 07", "123456", "11.05.2026"), {D14}, "45 07"},
      });
}

TEST_F(DocumentRules, ADateThatDoesNotConvertStopsTheCheck) {
  // The first two cases also carry a series and a number that break their masks. The error
  // replaces those findings, and its text names the field that did not convert and quotes the
  // value.
  const std::tuple<DocumentValues, const char*> cases[] = {
      {doc(kPassport, "4507", "1", "32.01.2020"),
       "Неверно заполнено поле Дата выдачи документа: «32.01.2020» не является датой (ДД.ММ.ГГГГ)!"},
      {doc(kPassport, "4507", "1", "01.01.2020", "1980"),
       "Неверно заполнено поле Дата рождения: «1980» не является датой (ДД.ММ.ГГГГ)!"},
      {validity("завтра"),
       "Неверно заполнено поле Срок действия документа: «завтра» не является датой (ДД.ММ.ГГГГ)!"},
      {validity("10.05.2026", "1.13.2026", true),
       "Неверно заполнено поле Срок действия временного удостоверения: «1.13.2026» не является датой "
       "(ДД.ММ.ГГГГ)!"},
  };
  for (const auto& [values, message] : cases) {
    try {
      CheckDocument(engine->ListDir(), values, DocumentCheck::RepresentativeForm);
      ADD_FAILURE() << message;
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), QString::fromUtf8(message));
    }
  }
}

TEST_F(DocumentRules, AMissingDocIniMeansNoMasks) {
  platform::files::removeFile(engine->PathOf("l", "doc.ini"));
  // Without masks even "x" and "y" pass, because the date in doc() is valid and no other rule
  // applies to them.
  EXPECT_TRUE(
      CheckDocument(engine->ListDir(), doc(kPassport, "x", "y"), DocumentCheck::PersonalDataFull).passed());
  EXPECT_EQ(DocumentKinds(engine->ListDir()), QStringList());
}

TEST_F(DocumentRules, KindsInFileOrder) {
  EXPECT_EQ(DocumentKinds(engine->ListDir()),
            QStringList({kPassport, kUssr, kTemporaryCertificate, kMilitary, kAnyNumber}));
}

TEST_F(DocumentRules, ApplyingShowsEachBoxAndPostsTheFindings) {
  const QString p =
      table("ulist", "t", "upersons.dbf",
            {{{"DTYPE", kMilitary}, {"DSERIAL", "иб"}, {"DNUMBER", "12"}, {"DDATE", "11.05.2026"}},
             {{"DTYPE", kPassport}}});
  platform::Table record(p);
  record.open();
  // The answers are queued before the call, in the order the boxes must appear: first the number,
  // then the date.
  dialogs.ok(N7).ok(D14);
  EXPECT_FALSE(ApplyDocumentRules(record, engine->ListDir(), doc(kMilitary, "иб", "12", "11.05.2026"),
                                  DocumentCheck::RepresentativeForm));
  EXPECT_EQ(dialogs.boxes().at(0).caption, "Списки БД");
  // The findings go to the record the table stands on, so it has to move on before the second
  // document is applied.
  record.next();
  EXPECT_TRUE(ApplyDocumentRules(record, engine->ListDir(), doc(kPassport, "", ""),
                                 DocumentCheck::RepresentativeForm));
  dialogs.verify();
  // The first row shows that the series is posted although the rules failed. In the second the
  // kind was cleared, which leaves both columns empty.
  EXPECT_EQ(rows(p, {"DTYPE", "DSERIAL"}), QStringList({kMilitary + "|ИБ", "|"}));
}

TEST_F(DocumentRules, ABadDatePostsNothingAndShowsNoRuleBox) {
  const QString p = table("ulist", "t", "upersons.dbf", {{{"DTYPE", kMilitary}, {"DSERIAL", "иб"}}});
  platform::Table record(p);
  record.open();
  dialogs.verify(); // forgets the operator's question
  // "1.1" is not a full date, so the error comes before any box is shown or the record touched.
  // The series would otherwise have been posted as "ИБ"; the last check finds it still in lower
  // case.
  EXPECT_THROW(ApplyDocumentRules(record, engine->ListDir(), doc(kMilitary, "иб", "12", "1.1"),
                                  DocumentCheck::RepresentativeForm),
               platform::Error);
  EXPECT_EQ(dialogs.texts(), QStringList());
  EXPECT_EQ(rows(p, {"DTYPE", "DSERIAL"}), QStringList({kMilitary + "|иб"}));
}

} // namespace
