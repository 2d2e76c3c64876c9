/*
 * Checks one declaration row at a time from plain values and collects a message for each rule that
 * fails, in the order the boxes are shown. The checks share the digit limit, the subject rule and
 * the two wordings for an empty field, and keep no state between calls. Where a typed year or date
 * has to be converted, that happens before the list is started, so a failed conversion leaves no
 * partial result. Only the account check raises the warning count, which lets a row through
 * although it has a message.
 */
#include "candidate/rowchecks.h"

#include "persons/documentrules.h"
#include "persons/typedvalues.h"
#include "platform/core/clock.h"

namespace {

QString missing(const QString& field) {
  return QStringLiteral("НЕ заполнено обязательное поле ") + field + QLatin1Char('!');
}

// The milder wording, without "обязательное", used for fields that are asked for only in some
// cases, such as clarifications, and for the income fields.
QString missingField(const QString& field) {
  return QStringLiteral("НЕ заполнено поле ") + field + QLatin1Char('!');
}

// One text for every check that applies SubjectMissing, so the tabs word this finding alike.
const QString kSubject = QStringLiteral("НЕ заполнено поле Субъект РФ!");

} // namespace

// Counts characters, not digits, and leaves the question of whether the text is a number to the
// caller. For "12,345" with a fraction limit of 2 the comma is at 2, so 6 - 2 - 1 = 3 characters
// follow it and the limit is exceeded.
bool DigitLimitExceeded(const QString& text, int whole, int fraction) {
  const qsizetype comma = text.indexOf(u',');
  if (comma < 0) return text.size() > whole;
  return comma > whole || text.size() - comma - 1 > fraction;
}

bool SubjectMissing(const QString& country, const QString& subjectShown) {
  return country == QStringLiteral("Россия") && subjectShown.isEmpty();
}

// ---- Income ----------------------------------------------------------------

bool ZeroIncomeMark(int gridRows, const QString& onlyAmount) {
  if (gridRows != 1) return false;
  // Read as a decimal number: an amount with kopecks is no zero income.
  try {
    // An amount that cannot be read throws, and the handler below turns that into "no mark", so a
    // bad stored text does not stop the caller.
    return ReadTypedNumber(QString(), onlyAmount) == 0.0;
  } catch (...) {
    return false;
  }
}

RowFindings CheckIncomeRow(const IncomeValues& v) {
  RowFindings f;
  QStringList& m = f.messages;
  const bool zero = v.amount == QStringLiteral("0");
  // The ordinary case: a non-zero amount while no zero income is declared. It returns at its end,
  // so the messages after this block concern only the conflict between zero and other income.
  if (!zero && !v.zeroMark) {
    if (!v.amount.isEmpty() && DigitLimitExceeded(v.amount, 13, 2))
      m << QStringLiteral(
          "Сумма дохода за отчетный период должна содержать не более 13 цифр в целой части и не "
          "более 2 в дробной!");
    if (v.amount.isEmpty()) m << missingField(QStringLiteral("Сумма дохода за отчетный период"));
    if (v.otherKind && v.clarification.isEmpty())
      m << missingField(QStringLiteral("Уточнение вида источника дохода"));
    // A person as source needs a name and an address, an organisation only its name, so just one
    // of the two sets is checked.
    if (v.person) {
      if (v.surname.isEmpty()) m << missingField(QStringLiteral("Фамилия"));
      if (v.firstName.isEmpty()) m << missingField(QStringLiteral("Имя"));
      if (v.country.isEmpty()) m << missingField(QStringLiteral("Страна"));
      if (SubjectMissing(v.country, v.subjectShown)) m << kSubject;
      if (v.locality.isEmpty()) m << missingField(QStringLiteral("Район, населенный пункт"));
    } else if (v.organisation.isEmpty()) {
      m << missingField(QStringLiteral("Наименование организации"));
    }
    return f;
  }
  // Zero income has to stand alone. "0" with an empty grid and no mark passes without a source or
  // address, "0" beside other rows is refused, "0" beside a zero row is a duplicate, and another
  // amount beside a zero row is refused too.
  if (zero && !v.zeroMark && v.gridRows >= 1)
    m << QStringLiteral("Удалите введенные ранее источники дохода, чтобы указать нулевой доход!");
  if (zero && v.zeroMark) m << QStringLiteral("Нельзя указать дважды нулевой доход!");
  if (!zero && v.zeroMark)
    m << QStringLiteral(
        "Удалите введенный ранее нулевой доход, чтобы указать другие ненулевые источники дохода!");
  return f;
}

// ---- Real estate and vehicles ------------------------------------------------

RowFindings CheckRealEstateRow(const RealEstateValues& v) {
  RowFindings f;
  QStringList& m = f.messages;
  if (v.kind.isEmpty()) m << missing(QStringLiteral("Вид недвижимости"));
  const bool landPlot = v.kind == QStringLiteral("земельный участок");
  // A clarification is wanted in two separate cases: the last kind of the list, unless the
  // candidate is regional, and a land plot of the last land kind, where the regional flag plays no
  // part.
  if (((v.lastKind && !v.regionalCandidate) || (landPlot && v.lastLandKind)) && v.clarification.isEmpty())
    m << missingField(QStringLiteral("Уточнение вида недвижимости"));
  // The length is measured only for a filled area and the next rule covers the empty one, so a row
  // never gets both messages.
  if (!v.area.isEmpty() && DigitLimitExceeded(v.area, 12, 2))
    m << QStringLiteral(
        "Площадь (кв. м.) должна содержать не более 12 цифр в целой части и не более 2 в дробной!");
  if (v.area.isEmpty()) m << missing(QStringLiteral("Площадь (кв. м.)"));
  if (SubjectMissing(v.country, v.subjectShown)) m << kSubject;
  if (v.locality.isEmpty()) m << missing(QStringLiteral("Район, населенный пункт"));
  return f;
}

RowFindings CheckVehicleRow(const QString& kind, const QString& model, const QString& year, int currentYear) {
  // The conversion comes before the findings because it can throw. An empty year becomes 0 just to
  // skip the conversion; the function returns before that 0 could reach the range test.
  const double number = year.isEmpty() ? 0 : ReadTypedNumber(QStringLiteral("Год выпуска"), year);
  RowFindings f;
  QStringList& m = f.messages;
  if (kind.isEmpty()) m << missing(QStringLiteral("Вид транспортного средства"));
  if (model.isEmpty()) m << missing(QStringLiteral("Марка и модель"));
  if (year.isEmpty()) {
    m << missing(QStringLiteral("Год выпуска"));
    return f;
  }
  // Length and range are tested separately: "899" gets both messages, "01950" only the one about
  // length. The years 1900 and currentYear themselves are accepted.
  if (year.size() != 4) m << QStringLiteral("В поле Год выпуска должно стоять четырехзначное число!");
  if (number < 1900 || number > currentYear)
    m << QStringLiteral("Год выпуска должен быть в пределах от 1900 до %1!").arg(currentYear);
  return f;
}

// ---- Accounts, shares, securities, real estate in use, obligations -------------

RowFindings CheckAccountRow(const AccountValues& v) {
  RowFindings f;
  QStringList& m = f.messages;
  if (v.bank.isEmpty()) m << missing(QStringLiteral("Наименование банка"));
  if (SubjectMissing(v.country, v.subjectShown)) m << kSubject;
  if (v.locality.isEmpty()) m << missing(QStringLiteral("Район, населенный пункт"));
  if (v.street.isEmpty()) m << missing(QStringLiteral("Улица, дом"));
  if (v.balance.isEmpty()) m << missing(QStringLiteral("Остаток (руб.)"));
  // An empty number refuses the row, while a wrong length only warns. With 19 characters and no
  // other finding there is one message and one warning, so accepted() compares 1 with 1 and holds.
  if (v.number.isEmpty()) {
    m << missing(QStringLiteral("Номер счета"));
  } else if (v.number.size() < 20) {
    m << QStringLiteral("Внимание! Номер счета содержит МЕНЕЕ 20 цифр");
    ++f.warnings;
  } else if (v.number.size() > 20) {
    m << QStringLiteral("Внимание! Номер счета содержит БОЛЕЕ 20 цифр");
    ++f.warnings;
  }
  return f;
}

QString NormalisePercent(const QString& typed) {
  qsizetype k = 0;
  // Stops before the last character, so "000" keeps one zero and becomes "0". For an empty text
  // size() - 1 is -1, the signed comparison fails at once and nothing is read.
  while (k < typed.size() - 1 && typed.at(k) == u'0')
    ++k;
  // Steps back one zero when the zeros ran up to the comma: in "00,50" k reaches 2, returns to 1,
  // and the text goes on as "0,50".
  if (k > 0 && k < typed.size() && typed.at(k) == u',') --k;
  QString text = typed.mid(k);
  if (text.startsWith(u',')) text.prepend(u'0');
  // Trailing zeros may go only after a comma, since "100" would otherwise shrink to "1". "5,00"
  // loses both zeros and then the bare comma, which gives "5".
  if (typed.contains(u',')) {
    while (text.endsWith(u'0'))
      text.chop(1);
    if (text.endsWith(u',')) text.chop(1);
  }
  return text;
}

RowFindings CheckShareRow(const ShareValues& v, QString* normalisedPercent) {
  RowFindings f;
  QStringList& m = f.messages;
  // Matched as a substring, so every legal form containing these words counts. Such a form must
  // give the number of shares and their nominal value and may leave the percent empty; for other
  // forms the percent is mandatory.
  const bool jointStock = v.legalForm.contains(QStringLiteral("акционерное общество"));
  if (v.legalForm.isEmpty()) m << missing(QStringLiteral("Организационно-правовая форма организации"));
  if (v.lastLegalForm && v.clarification.isEmpty())
    m << missingField(QStringLiteral("Уточнение организационно-правовой формы организации"));
  if (jointStock && (v.shares.isEmpty() || v.nominal.isEmpty()))
    m << QStringLiteral("Поля Количество акций и Номинальная стоимость акции (руб.) должны быть заполнены!");
  if (v.shares == QStringLiteral("0")) m << QStringLiteral("Количество акций не может быть равно 0!");
  // An empty nominal value is left to the joint-stock rule above, because other legal forms may
  // omit it.
  if (!v.nominal.isEmpty()) {
    if (v.nominal == QStringLiteral("0"))
      m << QStringLiteral("Номинальная стоимость акции (руб.) не может быть равна 0!");
    if (DigitLimitExceeded(v.nominal, 10, 4))
      m << QStringLiteral(
          "Номинальная стоимость акции (руб.) должна содержать не более 10 цифр в целой части и "
          "не более 4 в дробной!");
  }
  if (v.name.isEmpty()) m << missing(QStringLiteral("Наименования организации"));
  if (SubjectMissing(v.country, v.subjectShown)) m << kSubject;
  if (v.locality.isEmpty()) m << missing(QStringLiteral("Район, населенный пункт"));
  if (v.street.isEmpty()) m << missing(QStringLiteral("Улица, дом"));
  if (!jointStock && v.percent.isEmpty()) m << missing(QStringLiteral("Доля участия (%)"));
  if (!v.percent.isEmpty()) {
    const QString percent = NormalisePercent(v.percent);
    // Written as soon as a percent was typed, even if the row is then refused, so the caller
    // should store it only for an accepted row. A null pointer is allowed, and with an empty
    // percent the target is left as it was.
    if (normalisedPercent) *normalisedPercent = percent;
    // Measures the normalised text, so padding does not count: "0050,00" has four characters
    // before its comma but becomes "50" and passes.
    if (DigitLimitExceeded(percent, 3, 10))
      m << QStringLiteral(
          "Доля участия должна содержать не более 3 цифр в целой части и не более 10 в дробной!");
    const double value = ReadTypedNumber(QStringLiteral("Доля участия (%)"), percent);
    // Exactly 100 is accepted. The zero test works on the number, so "0,00" is caught as well as
    // "0".
    if (value > 100) m << QStringLiteral("Доля участия не должна превышать 100%!");
    if (value == 0) m << QStringLiteral("Доля участия не должна быть равна 0%!");
  }
  return f;
}

// The clarification is asked for only when the caller says the kind is the last of its list; the
// total is only tested for being filled.
RowFindings CheckSecurityRow(const QString& kind, bool lastKind, const QString& clarification,
                             const QString& issuer, const QString& total) {
  RowFindings f;
  QStringList& m = f.messages;
  if (kind.isEmpty()) m << missing(QStringLiteral("Вид ценной бумаги"));
  if (lastKind && clarification.isEmpty()) m << missingField(QStringLiteral("Уточнение вида ценной бумаги"));
  if (issuer.isEmpty()) m << missing(QStringLiteral("Лицо, выпустившее ценную бумагу"));
  if (total.isEmpty()) m << missing(QStringLiteral("Общая стоимость"));
  return f;
}

RowFindings CheckUsageRow(const UsageValues& v) {
  // Worked out before the list is started, because reading a date can throw, and kept until its
  // message has its turn after the empty-date rule. It stays false when either date is empty or
  // the date rules are off.
  bool dateOutOfRange = false;
  if (!v.documentDate.isEmpty() && !v.birthDate.isEmpty() && !v.noDocumentDateRules) {
    const QDate date = ReadTypedDate(QStringLiteral("Дата документа"), v.documentDate);
    const QDate birth = ReadTypedDate(QStringLiteral("Дата рождения"), v.birthDate);
    // Both ends are allowed: a document dated today or on the day FourteenthBirthday returns is in
    // range.
    dateOutOfRange = date > platform::Clock::today() || date < FourteenthBirthday(birth);
  }
  RowFindings f;
  QStringList& m = f.messages;
  if (v.kind.isEmpty()) m << missing(QStringLiteral("Вид недвижимости"));
  if (v.kind == QStringLiteral("иное недвижимое имущество") && v.clarification.isEmpty())
    m << missingField(QStringLiteral("Уточнение вида недвижимости"));
  if (v.owner.isEmpty()) m << missing(QStringLiteral("Собственник имущества"));
  if (v.use.isEmpty()) m << missing(QStringLiteral("Вид пользования"));
  if (v.use == QStringLiteral("другой") && v.useClarification.isEmpty())
    m << missingField(QStringLiteral("Уточнение вида пользования"));
  if (v.basis.isEmpty()) m << missing(QStringLiteral("Основание пользования"));
  // Whether this clarification is needed comes from the caller's flag, unlike the two above, which
  // follow from the chosen text.
  if (v.basisClarificationOpen && v.basisClarification.isEmpty())
    m << missingField(QStringLiteral("Уточнение основания пользования"));
  if (v.documentNumber.isEmpty()) m << missing(QStringLiteral("Номер документа"));
  if (v.documentDate.isEmpty()) m << missing(QStringLiteral("Дата документа"));
  if (dateOutOfRange) m << kIssueDateRangeMessage;
  if (!v.area.isEmpty() && DigitLimitExceeded(v.area, 12, 2))
    m << QStringLiteral("Площадь должна содержать не более 12 цифр в целой части и не более 2 в дробной!");
  if (v.area.isEmpty()) m << missing(QStringLiteral("Площадь"));
  if (SubjectMissing(v.country, v.subjectShown)) m << kSubject;
  if (v.locality.isEmpty()) m << missing(QStringLiteral("Район, населенный пункт"));
  return f;
}

RowFindings CheckObligationRow(const ObligationValues& v) {
  RowFindings f;
  QStringList& m = f.messages;
  if (v.content.isEmpty()) m << missing(QStringLiteral("Содержание обязательства"));
  if (v.content == QStringLiteral("другой") && v.clarification.isEmpty())
    m << missingField(QStringLiteral("Уточнение содержания обязательства"));
  if (v.party.isEmpty()) m << missing(QStringLiteral("Сведения о второй стороне обязательства"));
  if (SubjectMissing(v.country, v.subjectShown)) m << kSubject;
  if (v.locality.isEmpty()) m << missing(QStringLiteral("Район, населенный пункт"));
  if (v.role.isEmpty()) m << missing(QStringLiteral("Роль второй стороны обязательства"));
  // Up to ten characters before the comma and five after it pass, as in "1234567890,12345".
  if (!v.sum.isEmpty() && DigitLimitExceeded(v.sum, 10, 5))
    m << QStringLiteral("Сумма обязательства должна содержать не более 10 цифр в целой части и не более 5 в "
                        "дробной!");
  if (v.sum.isEmpty()) m << missing(QStringLiteral("Сумма обязательства"));
  return f;
}
