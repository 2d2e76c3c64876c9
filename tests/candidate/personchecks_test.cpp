// The personal-data form's two checks: every rule in order, as tables of cases.
#include "candidate/personchecks.h"
#include "platform/core/error.h"
#include "support/drive_fixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Must equal a key of doc.ini as SetUp writes it, since the mask is looked up by the kind's text.
const QString kPassport = "паспорт гражданина РФ";
const QString EDU = "НЕ заполнено обязательное поле Уровень образования!";
const QString POS = "НЕ заполнено обязательное поле Занимаемая должность!";
// This text is for a value holding several positions split by ";", POS1 below for a single one.
const QString POS2 = "Длина каждой из должностей не должна превышать 254 символов";
const QString POS1 = "Длина должности не должна превышать 254 символов";
const QString DPOS = "Длина депутатской должности на непостоянной основе не должна превышать 500 символов";
const QString LOC = "НЕ заполнено обязательное поле Район, населенный пункт!";
const QString KIND = "НЕ заполнено обязательное поле Вид документа!";
const QString NUM = "НЕ заполнено обязательное поле Номер документа!";
// S99 and N6 each quote one part of the passport's mask: "99 99 999999" is read as the series "99
// 99" and the number "999999".
const QString S99 =
    "Серия документа должна иметь вид: 99 99 (9 - обязательная цифра, 0 - необязательная, Б - "
    "буква кириллицы)";
const QString N6 = "Номер документа должен иметь вид: 999999 (9 - обязательная цифра, 0 - необязательная)";
const QString D14 =
    "Дата выдачи документа НЕ должна превышать текущую! Разность даты выдачи документа и даты "
    "рождения не может быть меньше 14 лет!";
const QString VAL = "Срок действия документа НЕ может быть меньше текущей даты!";
const QString EMPTYD = "НЕ заполнено обязательное поле Дата выдачи документа!";
const QString EMPTYV = "НЕ заполнено обязательное поле Срок действия документа!";
const QString BIRTH = "НЕ заполнено обязательное поле Место рождения!";
const QString SER = "НЕ заполнено обязательное поле Серия документа!";
const QString ISSUER = "Должно быть заполнено хотя бы одно из полей Кем выдан и Код выдавшей организации!";

// The validity flag changes the meaning of date: false makes it the day of issue, true the day the
// document expires.
DocumentValues document(const QString& kind, const QString& series, const QString& number,
                        const QString& date, bool validity, const QString& birth) {
  DocumentValues v;
  v.kind = kind;
  v.series = series;
  v.number = number;
  v.date = date;
  v.validityDate = validity;
  v.birthDate = birth;
  return v;
}

class PersonChecks : public DriveFixture {
protected:
  void SetUp() override {
    // The three kinds cover the three sorts of mask: one with a series and a number, the bare S
    // that lifts the format, and an empty one that demands nothing.
    writeText("base1\\list\\doc.ini", "[doc]\r\nпаспорт гражданина РФ=99 99 999999\r\nсвидетельство=S\r\n"
                                      "временное удостоверение личности гражданина РФ=\r\n");
  }
  QString folder() const { return winPath("base1\\list\\"); }

  // A person whose every field passes.
  static PersonDataValues complete() {
    PersonDataValues v;
    // The list's name selects the rules: with p2list.dbf education and position are required, with
    // m2list.dbf they are not.
    v.listName = "p2list.dbf";
    v.education = "высшее";
    v.position = "директор";
    v.locality = "г. Энск";
    v.birthPlace = "г. Энск";
    v.issuer = "ОВД";
    v.document = document(kPassport, "45 07", "123456", "10.10.2000", false, "01.01.1970");
    return v;
  }

  // Pins today to 20.05.2026, so 21.05.2026 counts as tomorrow and 19.05.2026 as yesterday
  // whenever the tests run.
  FixedClock clock{QDateTime(QDate(2026, 5, 20), QTime(12, 0))};
};

TEST_F(PersonChecks, FullCheckRulesInOrder) {
  struct Case {
    const char* what;
    std::function<void(PersonDataValues&)> change;
    QStringList messages;
  };
  const QString p254(254, u'д'), p255(255, u'д');
  // Limits are tried from both sides. Positions are measured one by one, so 254 and 254 pass
  // together; duties are measured as a whole without line breaks, so 250 + 250 = 500 passes and
  // 250 + 251 = 501 fails. A person born on 01.01.1970 turns fourteen on 01.01.1984, which makes
  // 31.12.1983 one day too early.
  const Case cases[] = {
      {"complete", [](PersonDataValues&) {}, {}},
      {"everything empty",
       [](PersonDataValues& v) {
         v = PersonDataValues();
         // The birth date is put back because without one the document's date is not judged, as a
         // later case shows. No series message is expected, since an empty kind has no mask.
         v.document.birthDate = "01.01.1970";
       },
       {EDU, POS, LOC, KIND, NUM, EMPTYD, BIRTH, ISSUER}},
      {"district list skips education, position and duties",
       [](PersonDataValues& v) {
         v.listName = "m2list.dbf";
         v.education.clear();
         v.position.clear();
         // 600 characters are over the limit of 500, so silence here shows that the length rule is
         // skipped along with the required fields.
         v.deputyPosition = QString(600, u'x');
       },
       {}},
      {"position of 254", [&](PersonDataValues& v) { v.position = p254; }, {}},
      {"position of 255", [&](PersonDataValues& v) { v.position = p255; }, {POS1}},
      {"two positions of 254", [&](PersonDataValues& v) { v.position = p254 + ";" + p254; }, {}},
      {"positions of 254 and 255", [&](PersonDataValues& v) { v.position = p254 + ";" + p255; }, {POS2}},
      {"positions of 255 and 1", [&](PersonDataValues& v) { v.position = p255 + ";x"; }, {POS2}},
      {"duties of two lines of 250",
       [](PersonDataValues& v) { v.deputyPosition = QString(250, u'a') + "\r\n" + QString(250, u'b'); },
       {}},
      {"duties of 250 and 251",
       [](PersonDataValues& v) { v.deputyPosition = QString(250, u'a') + "\r\n" + QString(251, u'b'); },
       {DPOS}},
      {"a kind not in the list shows nothing", [](PersonDataValues& v) { v.document.kind.clear(); }, {KIND}},
      {"empty number under a mask without S",
       [](PersonDataValues& v) { v.document.number.clear(); },
       {NUM, N6}},
      {"empty series of a passport", [](PersonDataValues& v) { v.document.series.clear(); }, {S99, SER}},
      {"S lifts length and digits",
       [](PersonDataValues& v) {
         v.document.kind = "свидетельство";
         // Letters and only five characters would break the passport's number mask; under S both
         // they and the empty series pass.
         v.document.number = "AB123";
         v.document.series.clear();
       },
       {}},
      {"issue date tomorrow", [](PersonDataValues& v) { v.document.date = "21.05.2026"; }, {D14}},
      {"issue date before the fourteenth birthday",
       [](PersonDataValues& v) { v.document.date = "31.12.1983"; },
       {D14}},
      {"no date rules without a key value",
       [](PersonDataValues& v) {
         // With the rules off even an empty date, otherwise reported as EMPTYD, gives no message.
         v.dateRules = false;
         v.document.date.clear();
       },
       {}},
      {"validity date yesterday",
       [](PersonDataValues& v) {
         v.document.kind = "временное удостоверение личности гражданина РФ";
         v.document.validityDate = true;
         v.document.series.clear();
         // One day before the pinned today. As an expiry date it is too early, while as a day of
         // issue it would have passed.
         v.document.date = "19.05.2026";
       },
       {VAL}},
      {"validity date empty",
       [](PersonDataValues& v) {
         v.document.kind = "временное удостоверение личности гражданина РФ";
         v.document.validityDate = true;
         // The validity flag also picks the message for an empty date: EMPTYV in place of EMPTYD.
         v.document.date.clear();
       },
       {EMPTYV}},
      {"a date without a birth date",
       [](PersonDataValues& v) {
         v.document.birthDate.clear();
         // A date years ahead passes here because the comparison needs a birth date.
         v.document.date = "01.01.2030";
       },
       {}},
      {"issuer code alone",
       [](PersonDataValues& v) {
         v.issuer.clear();
         v.issuerCode = "770-001";
       },
       {}},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh passing person, so its messages come from its own change
    // alone. The lists are compared whole, which fixes the order and rules out extra messages.
    PersonDataValues values = complete();
    c.change(values);
    EXPECT_EQ(CheckPersonDataValues(folder(), values).messages, c.messages) << c.what;
  }
}

TEST_F(PersonChecks, APassingSeriesIsUpperCased) {
  // Replaces the file from SetUp, so the passport's series is now two Cyrillic letters.
  writeText("base1\\list\\doc.ini", "[doc]\r\nпаспорт гражданина РФ=ББ 999999\r\n");
  PersonDataValues values = complete();
  values.document.series = "иб";
  // A second, unrelated rule is broken on purpose: the upper-cased series must be handed back even
  // when the check as a whole has a message.
  values.birthPlace.clear();
  const DocumentFindings findings = CheckPersonDataValues(folder(), values);
  EXPECT_EQ(findings.messages, QStringList({BIRTH}));
  ASSERT_TRUE(findings.postSeries.has_value());
  EXPECT_EQ(*findings.postSeries, "ИБ");
}

TEST_F(PersonChecks, ADateThatDoesNotConvertThrows) {
  for (const char* field : {"date", "birth"}) {
    // The values are rebuilt for each field, so just one of the two dates is impossible at a time.
    // Such a date raises an error in both checks instead of adding a message to the list.
    PersonDataValues values = complete();
    (QString(field) == "date" ? values.document.date : values.document.birthDate) = "31.02.2000";
    EXPECT_THROW(CheckPersonDataValues(folder(), values), platform::Error) << field;
    EXPECT_THROW(CheckIdentityDocumentValues(folder(), values.document), platform::Error) << field;
  }
}

TEST_F(PersonChecks, DocumentCheckOnlyMasksOfTypedValuesAndDates) {
  struct Case {
    const char* what;
    DocumentValues values;
    QStringList messages;
  };
  // Unlike the full check, this one lets empty fields pass and holds only typed values to the
  // mask: "4507" fails for its missing space, "12" for its length. The date's limit includes
  // today, so 20.05.2026 passes and 21.05.2026 does not.
  const Case cases[] = {
      {"empty series and number", document(kPassport, "", "", "", false, "01.01.1970"), {}},
      {"bad series", document(kPassport, "4507", "", "", false, ""), {S99}},
      {"bad number", document(kPassport, "", "12", "", false, ""), {N6}},
      {"no kind, no masks", document("", "x", "y", "", false, ""), {}},
      {"date without birth date", document(kPassport, "", "", "01.01.2030", false, ""), {}},
      {"date tomorrow", document(kPassport, "", "", "21.05.2026", false, "01.01.1970"), {D14}},
      {"date today", document(kPassport, "", "", "20.05.2026", false, "01.01.1970"), {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckIdentityDocumentValues(folder(), c.values).messages, c.messages) << c.what;
}

TEST(MemoText, LineBreaksAreNotCounted) {
  // Eight characters less one CR and two LFs leave 5, so both kinds of line break are left out.
  EXPECT_EQ(MemoTextLength("ab\r\ncd\ne"), 5);
  EXPECT_EQ(MemoTextLength(""), 0);
}

} // namespace
