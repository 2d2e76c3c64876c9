// The checks of the declaration tabs' "Добавить", as tables of cases.
#include "candidate/rowchecks.h"
#include "platform/core/error.h"
#include "support/temp_drive.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kSubject = "НЕ заполнено поле Субъект РФ!";

TEST(RowChecks, DigitLimits) {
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
  for (const auto& [text, whole, fraction, exceeded] : cases)
    EXPECT_EQ(DigitLimitExceeded(text, whole, fraction), exceeded) << text;
}

TEST(RowChecks, PercentNormalisation) {
  const std::pair<const char*, const char*> cases[] = {
      {"007,50", "7,5"},    {",5", "0,5"},   {"5,", "5"},        {"000", "0"},
      {"0,0", "0"},         {"0100", "100"}, {"0050,5", "50,5"}, {"100,5", "100,5"},
      {"1234,5", "1234,5"}, {"0", "0"},      {"00,25", "0,25"},  {"10", "10"},
  };
  for (const auto& [typed, stored] : cases)
    EXPECT_EQ(NormalisePercent(typed), stored) << typed;
}

TEST(RowChecks, ZeroIncomeMarkReadsADecimalNumber) {
  const std::tuple<int, const char*, bool> cases[] = {
      {1, "0", true},    {1, "0,00", true}, {1, "1234,50", false},
      {1, "нет", false}, {0, "0", false},   {2, "0", false},
  };
  for (const auto& [rows, amount, mark] : cases)
    EXPECT_EQ(ZeroIncomeMark(rows, amount), mark) << rows << " " << amount;
}

TEST(RowChecks, Income) {
  const QString zeroAfterOthers = "Удалите введенные ранее источники дохода, чтобы указать нулевой доход!";
  const QString twice = "Нельзя указать дважды нулевой доход!";
  const QString afterZero =
      "Удалите введенный ранее нулевой доход, чтобы указать другие ненулевые источники дохода!";
  const QString digits = "Сумма дохода за отчетный период должна содержать не более 13 цифр в целой части и "
                         "не более 2 в дробной!";
  struct Case {
    const char* what;
    std::function<void(IncomeValues&)> change;
    QStringList messages;
  };
  const Case cases[] = {
      {"an organisation's income", [](IncomeValues&) {}, {}},
      {"zero with other rows",
       [](IncomeValues& v) {
         v.amount = "0";
         v.gridRows = 2;
       },
       {zeroAfterOthers}},
      {"zero as the first row", [](IncomeValues& v) { v.amount = "0"; }, {}},
      {"zero twice",
       [](IncomeValues& v) {
         v.amount = "0";
         v.gridRows = 1;
         v.zeroMark = true;
       },
       {twice}},
      {"another after zero",
       [](IncomeValues& v) {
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
         v.person = true;
         v.country = "Россия";
       },
       {"НЕ заполнено поле Фамилия!", "НЕ заполнено поле Имя!", kSubject,
        "НЕ заполнено поле Район, населенный пункт!"}},
      {"a person abroad",
       [](IncomeValues& v) {
         v.person = true;
         v.surname = "Петров";
         v.firstName = "Пётр";
         v.locality = "Берлин";
         v.country = "Германия";
       },
       {}},
  };
  for (const Case& c : cases) {
    IncomeValues v;
    v.amount = "1000";
    v.organisation = "ООО «Ромашка»";
    c.change(v);
    EXPECT_EQ(CheckIncomeRow(v).messages, c.messages) << c.what;
  }
}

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
         v.kind = "земельный участок";
         v.lastLandKind = true;
       },
       {clarify}},
      {"everything empty",
       [](RealEstateValues& v) {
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

TEST(RowChecks, VehicleYears) {
  const QString four = "В поле Год выпуска должно стоять четырехзначное число!";
  const QString range = "Год выпуска должен быть в пределах от 1900 до 2026!";
  const std::pair<const char*, QStringList> cases[] = {
      {"1899", {range}}, {"1900", {}},          {"2026", {}},
      {"2027", {range}}, {"99", {four, range}}, {"", {"НЕ заполнено обязательное поле Год выпуска!"}},
  };
  for (const auto& [year, messages] : cases)
    EXPECT_EQ(CheckVehicleRow("легковой автомобиль", "Лада", year, 2026).messages, messages) << year;
  EXPECT_THROW(CheckVehicleRow("легковой автомобиль", "Лада", "19a0", 2026), platform::Error);
}

TEST(RowChecks, AccountNumbers) {
  for (const auto& [length, message] :
       {std::pair<int, QString>{19, "Внимание! Номер счета содержит МЕНЕЕ 20 цифр"},
        {20, QString()},
        {21, "Внимание! Номер счета содержит БОЛЕЕ 20 цифр"}}) {
    const RowFindings f = CheckAccountRow(
        {"Сбербанк", "Россия", "Москва", "г. Москва", "ул. Мира, 1", "100", QString(length, u'4')});
    EXPECT_EQ(f.messages, message.isEmpty() ? QStringList() : QStringList({message})) << length;
    EXPECT_TRUE(f.accepted()) << length;
  }
}

TEST(RowChecks, Shares) {
  const QString percentMissing = "НЕ заполнено обязательное поле Доля участия (%)!";
  const QString over = "Доля участия не должна превышать 100%!";
  const QString zero = "Доля участия не должна быть равна 0%!";
  const QString digits =
      "Доля участия должна содержать не более 3 цифр в целой части и не более 10 в дробной!";
  struct Case {
    const char* what;
    std::function<void(ShareValues&)> change;
    QStringList messages;
    QString stored;
  };
  const Case cases[] = {
      {"joint stock without percent",
       [](ShareValues& v) {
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
         v.percent = "5";
         v.nominal = "12345678901";
       },
       {"Номинальная стоимость акции (руб.) должна содержать не более 10 цифр в целой части и не более 4 в "
        "дробной!"},
       "5"},
      {"zero shares and nominal",
       [](ShareValues& v) {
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
    QString stored;
    EXPECT_EQ(CheckShareRow(v, &stored).messages, c.messages) << c.what;
    EXPECT_EQ(stored, c.stored) << c.what;
  }
}

TEST(RowChecks, UsageDocumentDate) {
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

TEST(RowChecks, ObligationSum) {
  for (const auto& [sum, refused] :
       {std::pair<const char*, bool>{"1234567890,12345", false}, {"1,123456", true}, {"12345678901", true}}) {
    const RowFindings f =
        CheckObligationRow({"кредит", "", "Банк", "Россия", "Москва", "г. Москва", "кредитор", sum});
    EXPECT_EQ(f.accepted(), !refused) << sum;
  }
}

} // namespace
