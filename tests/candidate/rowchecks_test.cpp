// The checks of the declaration tabs' "Добавить", as tables of cases.
#include "candidate/rowchecks.h"
#include "platform/core/error.h"
#include "support/temp_drive.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Expected when the country is «Россия» and the region is blank, in both the income and the real
// estate tables below. The income case with «Германия» leaves the region blank too and expects no
// message, so the requirement hangs on the country.
const QString kSubject = "НЕ заполнено поле Субъект РФ!";

// Pins the boundary on both sides of the comma. The limits are inclusive: 13 whole digits pass
// against 13 and 14 do not. The two parts are judged apart, so "1,234" fails on its three decimals
// although its whole part is short, and ",5" passes with no whole digits at all.
TEST(RowChecks, DigitLimits) {
  // Columns are the typed text, the whole-digit limit, the fraction limit and whether a limit is
  // exceeded. "1,12345" appears twice on purpose: five decimals break a limit of 4 and fit a limit
  // of 5.
  const std::tuple<const char*, int, int, bool> cases[] = {
      {"1234567890123", 13, 2, false},
      {"12345678901234", 13, 2, true},
      {"1234567890123,45", 13, 2, false},
      {"1,234", 13, 2, true},
      {",5", 3, 10, false},
      {"1234,5", 3, 10, true},
      {"12345678901", 10, 4, true},
      {"1,12345", 10, 4, true},
      {"1,123456", 10, 5, true},
      {"1,12345", 10, 5, false},
  };
  // EXPECT does not stop the loop, so one run reports all failing rows, and the streamed text
  // tells them apart.
  for (const auto& [text, whole, fraction, exceeded] : cases)
    EXPECT_EQ(DigitLimitExceeded(text, whole, fraction), exceeded) << text;
}

// The normal form drops leading zeros of the whole part and trailing zeros of the fraction, puts
// "0" before a bare comma and removes a comma with nothing left after it. So "007,50" becomes
// "7,5", ",5" becomes "0,5" and "0,0" becomes "0".
TEST(RowChecks, PercentNormalisation) {
  // "0100" must give "100": zeros at the end of the whole part carry value and stay. "100,5" and
  // "1234,5" come back unchanged, because range and length are judged elsewhere, in CheckShareRow,
  // and not by the normaliser.
  const std::pair<const char*, const char*> cases[] = {
      {"007,50", "7,5"},    {",5", "0,5"},   {"5,", "5"},        {"000", "0"},
      {"0,0", "0"},         {"0100", "100"}, {"0050,5", "50,5"}, {"100,5", "100,5"},
      {"1234,5", "1234,5"}, {"0", "0"},      {"00,25", "0,25"},  {"10", "10"},
  };
  for (const auto& [typed, stored] : cases)
    EXPECT_EQ(NormalisePercent(typed), stored) << typed;
}

// The mark needs two things at once: exactly one row, and an amount that reads as the number zero.
// "0,00" therefore counts like "0", while "нет" does not, so a text that fails to convert must not
// be taken for zero. With 0 or 2 rows even "0" gives no mark.
TEST(RowChecks, ZeroIncomeMarkReadsADecimalNumber) {
  const std::tuple<int, const char*, bool> cases[] = {
      {1, "0", true},    {1, "0,00", true}, {1, "1234,50", false},
      {1, "нет", false}, {0, "0", false},   {2, "0", false},
  };
  for (const auto& [rows, amount, mark] : cases)
    EXPECT_EQ(ZeroIncomeMark(rows, amount), mark) << rows << " " << amount;
}

// Zero income excludes other income, and three texts cover the ways to break that rule. Which one
// is given depends on the new amount, the number of rows already in the grid and the zero mark.
// The remaining cases cover digit limits and required fields, which differ between an organisation
// and a person.
TEST(RowChecks, Income) {
  const QString zeroAfterOthers = "Удалите введенные ранее источники дохода, чтобы указать нулевой доход!";
  const QString twice = "Нельзя указать дважды нулевой доход!";
  const QString afterZero =
      "Удалите введенный ранее нулевой доход, чтобы указать другие ненулевые источники дохода!";
  const QString digits = "Сумма дохода за отчетный период должна содержать не более 13 цифр в целой части и "
                         "не более 2 в дробной!";
  // One deviation from a valid row. The change function edits a row already filled by the loop,
  // and messages is the complete expected list in order; an empty list means the row draws no
  // remark.
  struct Case {
    const char* what;
    std::function<void(IncomeValues&)> change;
    QStringList messages;
  };
  const Case cases[] = {
      {"an organisation's income", [](IncomeValues&) {}, {}},
      {"zero with other rows",
       [](IncomeValues& v) {
         // A zero amount with two rows present and the zero mark not set by the case: the operator
         // is asked to remove the other sources first.
         v.amount = "0";
         v.gridRows = 2;
       },
       {zeroAfterOthers}},
      {"zero as the first row", [](IncomeValues& v) { v.amount = "0"; }, {}},
      {"zero twice",
       [](IncomeValues& v) {
         // The same zero amount, but the single row in the grid is itself the zero income. The
         // mark turns the answer into "twice" instead of the request to remove other sources.
         v.amount = "0";
         v.gridRows = 1;
         v.zeroMark = true;
       },
       {twice}},
      {"another after zero",
       [](IncomeValues& v) {
         // The amount stays at the 1000 set by the loop, so this is a non-zero source added after
         // a zero one and gets the third text.
         v.gridRows = 1;
         v.zeroMark = true;
       },
       {afterZero}},
      {"13 and 2 digits", [](IncomeValues& v) { v.amount = "1234567890123,45"; }, {}},
      {"14 digits", [](IncomeValues& v) { v.amount = "12345678901234"; }, {digits}},
      {"3 decimals", [](IncomeValues& v) { v.amount = "1,234"; }, {digits}},
      {"no amount",
       [](IncomeValues& v) { v.amount.clear(); },
       {"НЕ заполнено поле Сумма дохода за отчетный период!"}},
      {"other kind unexplained",
       [](IncomeValues& v) { v.otherKind = true; },
       {"НЕ заполнено поле Уточнение вида источника дохода!"}},
      {"no organisation",
       [](IncomeValues& v) { v.organisation.clear(); },
       {"НЕ заполнено поле Наименование организации!"}},
      {"a person with nothing",
       [](IncomeValues& v) {
         // Switching to a person makes surname and first name required, even though the
         // organisation's name from the loop is still filled in. With «Россия» as the country the
         // region and the locality are demanded as well, and the four texts must come in this
         // order.
         v.person = true;
         v.country = "Россия";
       },
       {"НЕ заполнено поле Фамилия!", "НЕ заполнено поле Имя!", kSubject,
        "НЕ заполнено поле Район, населенный пункт!"}},
      {"a person abroad",
       [](IncomeValues& v) {
         // No patronymic and no region are given here, yet no message is expected: the first is
         // not demanded, and the second is not needed for a foreign country.
         v.person = true;
         v.surname = "Петров";
         v.firstName = "Пётр";
         v.locality = "Берлин";
         v.country = "Германия";
       },
       {}},
  };
  for (const Case& c : cases) {
    // A new row for each case, so nothing set by one change function reaches the next. The values
    // below make an organisation's income that passes by itself.
    IncomeValues v;
    v.amount = "1000";
    v.organisation = "ООО «Ромашка»";
    c.change(v);
    // Comparing whole lists catches an extra message or a changed order as well as a lost one.
    EXPECT_EQ(CheckIncomeRow(v).messages, c.messages) << c.what;
  }
}

// The centre of this table is when the kind needs a clarification: for the last kind in the list,
// and for a land plot of the last land kind. A regional candidate is let off the first of these.
TEST(RowChecks, RealEstate) {
  const QString clarify = "НЕ заполнено поле Уточнение вида недвижимости!";
  struct Case {
    const char* what;
    std::function<void(RealEstateValues&)> change;
    QStringList messages;
  };
  const Case cases[] = {
      {"complete", [](RealEstateValues&) {}, {}},
      {"last kind", [](RealEstateValues& v) { v.lastKind = true; }, {clarify}},
      {"last kind, regional candidate",
       [](RealEstateValues& v) { v.lastKind = v.regionalCandidate = true; },
       {}},
      {"land plot", [](RealEstateValues& v) { v.kind = "земельный участок"; }, {}},
      {"land plot of the last land kind",
       [](RealEstateValues& v) {
         // The flag alone is not the whole condition tested here: the kind is the land plot too.
         // The case above, with the same kind and no flag, needs no clarification.
         v.kind = "земельный участок";
         v.lastLandKind = true;
       },
       {clarify}},
      {"everything empty",
       [](RealEstateValues& v) {
         // Assigning a fresh value throws away everything the loop filled in. The country is then
         // put back, since without «Россия» this case could not expect the message about the
         // region.
         v = RealEstateValues();
         v.country = "Россия";
       },
       {"НЕ заполнено обязательное поле Вид недвижимости!",
        "НЕ заполнено обязательное поле Площадь (кв. м.)!", kSubject,
        "НЕ заполнено обязательное поле Район, населенный пункт!"}},
      {"area 12/3",
       [](RealEstateValues& v) { v.area = "1,123"; },
       {"Площадь (кв. м.) должна содержать не более 12 цифр в целой части и не более 2 в дробной!"}},
  };
  // The valid row is set first and the change applied last; in the other order the defaults would
  // overwrite what the case is about.
  for (const Case& c : cases) {
    RealEstateValues v;
    v.kind = "квартира";
    v.area = "54,5";
    v.country = "Россия";
    v.subjectShown = "Москва";
    v.locality = "г. Москва";
    c.change(v);
    EXPECT_EQ(CheckRealEstateRow(v).messages, c.messages) << c.what;
  }
}

// The last permitted year is passed in as 2026, so these cases do not depend on the clock. Both
// ends of the range are inclusive: 1900 and 2026 pass, 1899 and 2027 do not.
TEST(RowChecks, VehicleYears) {
  const QString four = "В поле Год выпуска должно стоять четырехзначное число!";
  // The upper year in this text is the 2026 given to CheckVehicleRow below; change both together.
  const QString range = "Год выпуска должен быть в пределах от 1900 до 2026!";
  // "99" breaks two rules and gets both texts, the four-digit one first. An empty year gets the
  // required-field text alone, without the length and range remarks that would follow from it.
  const std::pair<const char*, QStringList> cases[] = {
      {"1899", {range}}, {"1900", {}},          {"2026", {}},
      {"2027", {range}}, {"99", {four, range}}, {"", {"НЕ заполнено обязательное поле Год выпуска!"}},
  };
  for (const auto& [year, messages] : cases)
    EXPECT_EQ(CheckVehicleRow("легковой автомобиль", "Лада", year, 2026).messages, messages) << year;
  // A year with a letter in it is not reported as a finding: the check throws, so a caller has to
  // expect an exception besides the returned messages.
  EXPECT_THROW(CheckVehicleRow("легковой автомобиль", "Лада", "19a0", 2026), platform::Error);
}

// A number that is not 20 digits long draws a warning, yet the row is still accepted. Messages and
// acceptance are thus separate results, and a caller must not read a non-empty message list as a
// refusal.
TEST(RowChecks, AccountNumbers) {
  // Only the first element spells out its type; the braced ones after it take theirs from the
  // deduction, so the first must keep the explicit pair. The empty QString stands for "no
  // message".
  for (const auto& [length, message] :
       {std::pair<int, QString>{19, "Внимание! Номер счета содержит МЕНЕЕ 20 цифр"},
        {20, QString()},
        {21, "Внимание! Номер счета содержит БОЛЕЕ 20 цифр"}}) {
    // The fields are given by position, with the number last. It is built as a run of the digit 4
    // of the wanted length, which leaves length as the one thing that varies.
    const RowFindings f = CheckAccountRow(
        {"Сбербанк", "Россия", "Москва", "г. Москва", "ул. Мира, 1", "100", QString(length, u'4')});
    EXPECT_EQ(f.messages, message.isEmpty() ? QStringList() : QStringList({message})) << length;
    EXPECT_TRUE(f.accepted()) << length;
  }
}

// CheckShareRow has two results: the returned findings, and the normalised percent written through
// its second argument. Both are compared, because the percent is written for refused rows too:
// "100,5" is over the limit and still comes back as "100,5".
TEST(RowChecks, Shares) {
  const QString percentMissing = "НЕ заполнено обязательное поле Доля участия (%)!";
  const QString over = "Доля участия не должна превышать 100%!";
  const QString zero = "Доля участия не должна быть равна 0%!";
  const QString digits =
      "Доля участия должна содержать не более 3 цифр в целой части и не более 10 в дробной!";
  // An empty stored text goes with the cases that give no percent.
  struct Case {
    const char* what;
    std::function<void(ShareValues&)> change;
    QStringList messages;
    QString stored;
  };
  const Case cases[] = {
      {"joint stock without percent",
       [](ShareValues& v) {
         // A joint-stock form lifts the demand for a percent and asks for the number of shares and
         // their nominal value instead. The next case shows that words around the form, such as
         // «закрытое» and a name, do not prevent the match.
         v.legalForm = "открытое акционерное общество";
         v.shares = "10";
         v.nominal = "1000";
       },
       {},
       ""},
      {"joint stock without shares",
       [](ShareValues& v) { v.legalForm = "закрытое акционерное общество «Х»"; },
       {"Поля Количество акций и Номинальная стоимость акции (руб.) должны быть заполнены!"},
       ""},
      {"no percent", [](ShareValues&) {}, {percentMissing}, ""},
      {"0050,5", [](ShareValues& v) { v.percent = "0050,5"; }, {}, "50,5"},
      {"100,5", [](ShareValues& v) { v.percent = "100,5"; }, {over}, "100,5"},
      {"0,0", [](ShareValues& v) { v.percent = "0,0"; }, {zero}, "0"},
      {"1234,5", [](ShareValues& v) { v.percent = "1234,5"; }, {digits, over}, "1234,5"},
      {"nominal 10/4",
       [](ShareValues& v) {
         // The percent is filled so that its required-field text does not appear beside the one
         // under test. The nominal value has 11 whole digits against a limit of 10.
         v.percent = "5";
         v.nominal = "12345678901";
       },
       {"Номинальная стоимость акции (руб.) должна содержать не более 10 цифр в целой части и не более 4 в "
        "дробной!"},
       "5"},
      {"zero shares and nominal",
       [](ShareValues& v) {
         // Outside a joint-stock company shares and nominal value may stay empty, as in the case
         // "0050,5", but a zero that was typed is refused in each of the two fields.
         v.percent = "5";
         v.shares = "0";
         v.nominal = "0";
       },
       {"Количество акций не может быть равно 0!",
        "Номинальная стоимость акции (руб.) не может быть равна 0!"},
       "5"},
  };
  for (const Case& c : cases) {
    ShareValues v;
    v.legalForm = "общество с ограниченной ответственностью";
    v.name = "Ромашка";
    v.country = "Россия";
    v.subjectShown = "Москва";
    v.locality = "г. Москва";
    v.street = "ул. Мира, 1";
    c.change(v);
    // Empty for every case, so a percent left over from the previous row cannot satisfy the
    // comparison below.
    QString stored;
    EXPECT_EQ(CheckShareRow(v, &stored).messages, c.messages) << c.what;
    EXPECT_EQ(stored, c.stored) << c.what;
  }
}

// Two rules share one text: the document may not be dated after today, and its holder must have
// been at least 14 on that date. The table also shows what switches the rules off: the noRules
// flag, and an empty birth date, with which even tomorrow's date passes.
TEST(RowChecks, UsageDocumentDate) {
  // Today is held at 20.05.2026 for the length of the test, which is what makes 21.05.2026
  // "tomorrow" in the table.
  FixedClock clock(QDateTime(QDate(2026, 5, 20), QTime(12, 0)));
  const QString range =
      "Дата выдачи документа НЕ должна превышать текущую! Разность даты выдачи документа и даты "
      "рождения не может быть меньше 14 лет!";
  struct Case {
    const char* what;
    QString date, birth;
    bool noRules;
    QStringList messages;
  };
  // A birth date of 29.02.1980 plus 14 years falls in 1994, which has no 29 February, so the
  // birthday counts as 28.02.1994: that day passes and 27.02.1994 does not. A blank document date
  // gets the required-field text and no range remark.
  const Case cases[] = {
      {"the fourteenth birthday of 29 February", "28.02.1994", "29.02.1980", false, {}},
      {"a day earlier", "27.02.1994", "29.02.1980", false, {range}},
      {"tomorrow", "21.05.2026", "01.01.1970", false, {range}},
      {"tomorrow without the rules", "21.05.2026", "01.01.1970", true, {}},
      {"no birth date", "21.05.2026", "", false, {}},
      {"no date", "", "01.01.1970", false, {"НЕ заполнено обязательное поле Дата документа!"}},
  };
  for (const Case& c : cases) {
    UsageValues v;
    v.kind = "квартира";
    v.owner = "Петров";
    v.use = "аренда";
    v.basis = "договор";
    v.documentNumber = "1";
    v.documentDate = c.date;
    v.birthDate = c.birth;
    v.noDocumentDateRules = c.noRules;
    v.area = "40";
    v.country = "Россия";
    v.subjectShown = "Москва";
    v.locality = "г. Москва";
    EXPECT_EQ(CheckUsageRow(v).messages, c.messages) << c.what;
  }
}

// The sum may have up to 10 whole digits and 5 decimals. The first value fills both limits
// exactly; the other two exceed one limit each, with 6 decimals and with 11 whole digits.
TEST(RowChecks, ObligationSum) {
  for (const auto& [sum, refused] :
       {std::pair<const char*, bool>{"1234567890,12345", false}, {"1,123456", true}, {"12345678901", true}}) {
    const RowFindings f =
        CheckObligationRow({"кредит", "", "Банк", "Россия", "Москва", "г. Москва", "кредитор", sum});
    EXPECT_EQ(f.accepted(), !refused) << sum;
  }
}

// Every text a tab gives for a field left empty, word for word: one row of each
// tab filled in full, then one thing left out at a time.
TEST(RowChecks, MandatoryFieldTextsOfEveryTab) {
  // The document date of the usage row is compared with today, so the clock is held for the
  // complete row to stay valid whenever the test runs.
  FixedClock clock(QDateTime(QDate(2027, 5, 3), QTime(12, 0)));
  // These five rows are filled by position, so a field added to or moved within one of the
  // structures shifts the values here. Each row must pass as it stands; otherwise its omission
  // cases would carry a second message.
  const RealEstateValues estate{"квартира",         false,  "", false, false, "", "45,5", "Россия",
                                "Тверская область", "Тверь"};
  // The account number has exactly 20 digits. Any other length would add the warning about it to
  // the messages of every account case.
  const AccountValues account{"Сбербанк",      "Россия", "Тверская область",    "Тверь",
                              "ул. Ленина, 1", "100",    "40817810000000000001"};
  const ShareValues share{"общество с ограниченной ответственностью",
                          false,
                          "",
                          "",
                          "",
                          "Ромашка",
                          "Россия",
                          "Тверская область",
                          "Тверь",
                          "ул. Ленина, 1",
                          "50"};
  const UsageValues usage{"квартира",
                          "",
                          "Иванов И.И.",
                          "безвозмездное",
                          "",
                          "договор",
                          "",
                          false,
                          "17",
                          "01.02.2020",
                          "01.01.1970",
                          false,
                          "50",
                          "Россия",
                          "Тверская область",
                          "Тверь"};
  const ObligationValues obligation{"кредит",           "",      "ПАО Банк", "Россия",
                                    "Тверская область", "Тверь", "кредитор", "1000"};
  // Works on a copy, so the shared complete row is the same for the next case. The helpers for
  // accounts, shares, usage and obligations below follow the same pattern.
  const auto withEstate = [&](const std::function<void(RealEstateValues&)>& change) {
    RealEstateValues v = estate;
    change(v);
    return CheckRealEstateRow(v);
  };
  // There is no structure to copy here, so each case passes all the values. 2027 is the last
  // permitted year.
  const auto vehicle = [](const char* kind, const char* model, const char* year) {
    return CheckVehicleRow(kind, model, year, 2027);
  };
  const auto withAccount = [&](const std::function<void(AccountValues&)>& change) {
    AccountValues v = account;
    change(v);
    return CheckAccountRow(v);
  };
  // The normalised percent has to be received somewhere, but this table judges messages alone and
  // drops it.
  const auto withShare = [&](const std::function<void(ShareValues&)>& change) {
    ShareValues v = share;
    change(v);
    QString percent;
    return CheckShareRow(v, &percent);
  };
  const auto security = [](const char* kind, bool last, const char* issuer, const char* total) {
    return CheckSecurityRow(kind, last, "", issuer, total);
  };
  // Clarifications are triggered in two ways. For the kind and the use the chosen text itself does
  // it («иное недвижимое имущество», «другой»), while the basis has a flag,
  // basisClarificationOpen.
  const auto withUsage = [&](const std::function<void(UsageValues&)>& change) {
    UsageValues v = usage;
    change(v);
    return CheckUsageRow(v);
  };
  const auto withObligation = [&](const std::function<void(ObligationValues&)>& change) {
    ObligationValues v = obligation;
    change(v);
    return CheckObligationRow(v);
  };
  using Set = std::function<RowFindings()>;
  // The check is stored as a function and runs in the loop, not while the table is built. It
  // captures the helpers and rows above by reference, which is sound because they live until the
  // test ends.
  struct Case {
    const char* what;
    Set check;
    const char* message; // nullptr: the row is taken
  };
  const Case cases[] = {
      // Real estate.
      {"real estate complete", [&] { return withEstate([](auto&) {}); }, nullptr},
      {"real estate kind", [&] { return withEstate([](auto& v) { v.kind = ""; }); },
       "НЕ заполнено обязательное поле Вид недвижимости!"},
      {"real estate clarification", [&] { return withEstate([](auto& v) { v.lastKind = true; }); },
       "НЕ заполнено поле Уточнение вида недвижимости!"},
      {"real estate area", [&] { return withEstate([](auto& v) { v.area = ""; }); },
       "НЕ заполнено обязательное поле Площадь (кв. м.)!"},
      {"real estate subject", [&] { return withEstate([](auto& v) { v.subjectShown = ""; }); },
       "НЕ заполнено поле Субъект РФ!"},
      {"real estate locality", [&] { return withEstate([](auto& v) { v.locality = ""; }); },
       "НЕ заполнено обязательное поле Район, населенный пункт!"},
      // Vehicles.
      {"vehicle complete", [&] { return vehicle("легковой автомобиль", "Лада Нива", "2010"); }, nullptr},
      {"vehicle kind", [&] { return vehicle("", "Лада Нива", "2010"); },
       "НЕ заполнено обязательное поле Вид транспортного средства!"},
      {"vehicle model", [&] { return vehicle("легковой автомобиль", "", "2010"); },
       "НЕ заполнено обязательное поле Марка и модель!"},
      {"vehicle year", [&] { return vehicle("легковой автомобиль", "Лада Нива", ""); },
       "НЕ заполнено обязательное поле Год выпуска!"},
      // Accounts.
      {"account complete", [&] { return withAccount([](auto&) {}); }, nullptr},
      {"account bank", [&] { return withAccount([](auto& v) { v.bank = ""; }); },
       "НЕ заполнено обязательное поле Наименование банка!"},
      {"account subject", [&] { return withAccount([](auto& v) { v.subjectShown = ""; }); },
       "НЕ заполнено поле Субъект РФ!"},
      {"account locality", [&] { return withAccount([](auto& v) { v.locality = ""; }); },
       "НЕ заполнено обязательное поле Район, населенный пункт!"},
      {"account street", [&] { return withAccount([](auto& v) { v.street = ""; }); },
       "НЕ заполнено обязательное поле Улица, дом!"},
      {"account balance", [&] { return withAccount([](auto& v) { v.balance = ""; }); },
       "НЕ заполнено обязательное поле Остаток (руб.)!"},
      {"account number", [&] { return withAccount([](auto& v) { v.number = ""; }); },
       "НЕ заполнено обязательное поле Номер счета!"},
      // Shares.
      {"share complete", [&] { return withShare([](auto&) {}); }, nullptr},
      {"share legal form", [&] { return withShare([](auto& v) { v.legalForm = ""; }); },
       "НЕ заполнено обязательное поле Организационно-правовая форма организации!"},
      {"share clarification", [&] { return withShare([](auto& v) { v.lastLegalForm = true; }); },
       "НЕ заполнено поле Уточнение организационно-правовой формы организации!"},
      {"share of a joint-stock company",
       [&] {
         // One of the two joint-stock fields is filled and the nominal value is left empty: the
         // text naming both is still given, so half of the pair is not enough.
         return withShare([](auto& v) {
           v.legalForm = "акционерное общество";
           v.shares = "10";
         });
       },
       "Поля Количество акций и Номинальная стоимость акции (руб.) должны быть заполнены!"},
      {"share name", [&] { return withShare([](auto& v) { v.name = ""; }); },
       "НЕ заполнено обязательное поле Наименования организации!"},
      {"share subject", [&] { return withShare([](auto& v) { v.subjectShown = ""; }); },
       "НЕ заполнено поле Субъект РФ!"},
      {"share locality", [&] { return withShare([](auto& v) { v.locality = ""; }); },
       "НЕ заполнено обязательное поле Район, населенный пункт!"},
      {"share street", [&] { return withShare([](auto& v) { v.street = ""; }); },
       "НЕ заполнено обязательное поле Улица, дом!"},
      {"share percent", [&] { return withShare([](auto& v) { v.percent = ""; }); },
       "НЕ заполнено обязательное поле Доля участия (%)!"},
      // Securities.
      {"security complete", [&] { return security("облигация", false, "Минфин России", "1000"); }, nullptr},
      {"security kind", [&] { return security("", false, "Минфин России", "1000"); },
       "НЕ заполнено обязательное поле Вид ценной бумаги!"},
      {"security clarification", [&] { return security("иная", true, "Минфин России", "1000"); },
       "НЕ заполнено поле Уточнение вида ценной бумаги!"},
      {"security issuer", [&] { return security("облигация", false, "", "1000"); },
       "НЕ заполнено обязательное поле Лицо, выпустившее ценную бумагу!"},
      {"security total", [&] { return security("облигация", false, "Минфин России", ""); },
       "НЕ заполнено обязательное поле Общая стоимость!"},
      // Real estate in use.
      {"usage complete", [&] { return withUsage([](auto&) {}); }, nullptr},
      {"usage kind", [&] { return withUsage([](auto& v) { v.kind = ""; }); },
       "НЕ заполнено обязательное поле Вид недвижимости!"},
      {"usage clarification",
       [&] { return withUsage([](auto& v) { v.kind = "иное недвижимое имущество"; }); },
       "НЕ заполнено поле Уточнение вида недвижимости!"},
      {"usage owner", [&] { return withUsage([](auto& v) { v.owner = ""; }); },
       "НЕ заполнено обязательное поле Собственник имущества!"},
      {"usage kind of use", [&] { return withUsage([](auto& v) { v.use = ""; }); },
       "НЕ заполнено обязательное поле Вид пользования!"},
      {"usage use clarification", [&] { return withUsage([](auto& v) { v.use = "другой"; }); },
       "НЕ заполнено поле Уточнение вида пользования!"},
      {"usage basis", [&] { return withUsage([](auto& v) { v.basis = ""; }); },
       "НЕ заполнено обязательное поле Основание пользования!"},
      {"usage basis clarification",
       [&] { return withUsage([](auto& v) { v.basisClarificationOpen = true; }); },
       "НЕ заполнено поле Уточнение основания пользования!"},
      {"usage document number", [&] { return withUsage([](auto& v) { v.documentNumber = ""; }); },
       "НЕ заполнено обязательное поле Номер документа!"},
      {"usage document date", [&] { return withUsage([](auto& v) { v.documentDate = ""; }); },
       "НЕ заполнено обязательное поле Дата документа!"},
      {"usage area", [&] { return withUsage([](auto& v) { v.area = ""; }); },
       "НЕ заполнено обязательное поле Площадь!"},
      {"usage subject", [&] { return withUsage([](auto& v) { v.subjectShown = ""; }); },
       "НЕ заполнено поле Субъект РФ!"},
      {"usage locality", [&] { return withUsage([](auto& v) { v.locality = ""; }); },
       "НЕ заполнено обязательное поле Район, населенный пункт!"},
      // Other obligations.
      {"obligation complete", [&] { return withObligation([](auto&) {}); }, nullptr},
      {"obligation content", [&] { return withObligation([](auto& v) { v.content = ""; }); },
       "НЕ заполнено обязательное поле Содержание обязательства!"},
      {"obligation clarification", [&] { return withObligation([](auto& v) { v.content = "другой"; }); },
       "НЕ заполнено поле Уточнение содержания обязательства!"},
      {"obligation party", [&] { return withObligation([](auto& v) { v.party = ""; }); },
       "НЕ заполнено обязательное поле Сведения о второй стороне обязательства!"},
      {"obligation subject", [&] { return withObligation([](auto& v) { v.subjectShown = ""; }); },
       "НЕ заполнено поле Субъект РФ!"},
      {"obligation locality", [&] { return withObligation([](auto& v) { v.locality = ""; }); },
       "НЕ заполнено обязательное поле Район, населенный пункт!"},
      {"obligation role", [&] { return withObligation([](auto& v) { v.role = ""; }); },
       "НЕ заполнено обязательное поле Роль второй стороны обязательства!"},
      {"obligation sum", [&] { return withObligation([](auto& v) { v.sum = ""; }); },
       "НЕ заполнено обязательное поле Сумма обязательства!"},
  };
  for (const Case& c : cases) {
    // Run once and kept, so that the messages and the verdict below belong to the same call.
    const RowFindings findings = c.check();
    EXPECT_EQ(findings.messages, c.message ? QStringList(QString::fromUtf8(c.message)) : QStringList())
        << c.what;
    // Checked apart from the messages: a blank required field must refuse the row, unlike the
    // account length warning, which comes with an accepted one.
    EXPECT_EQ(findings.accepted(), c.message == nullptr) << c.what;
  }
}

} // namespace
