/*
 * Turns the typed names and birth date into two parallel texts, a '#'-joined descriptor and an SQL
 * condition. Both lists grow together, so they cover the same fields in the same order.
 */
#include "persons/personsearch.h"

#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/textutil.h"

QString SearchSeparatorRefusal() {
  return QStringLiteral("Знак \"#\" в поиске недопустим!");
}

bool SplitsSearchDescriptor(const QString& value) {
  return value.contains(QLatin1Char('#'));
}

PersonSearch BuildPersonSearch(const QString& lastName, const QString& firstName, const QString& midName,
                               const std::optional<QDate>& birthDate) {
  QStringList descriptor;
  QStringList condition;
  const std::pair<const char*, const QString*> names[] = {
      {"LAST_NAME", &lastName}, {"FIRST_NAME", &firstName}, {"MID_NAME", &midName}};
  for (const auto& [field, value] : names) {
    if (value->isEmpty()) continue;
    // Refused before either text is returned, since a '#' inside a value could not be told from a
    // separator.
    if (SplitsSearchDescriptor(*value)) throw platform::Error(SearchSeparatorRefusal());
    descriptor << QLatin1String(field) << *value;
    // Both sides are lowered to ignore case, and the "%" only at the end makes it a prefix match:
    // "Иван" also finds "Иванов".
    condition << QStringLiteral("LOWER(%1) like ").arg(QLatin1String(field)) +
                     platform::sqlQuote(platform::lowerCase(*value) + QLatin1Char('%'));
  }
  if (birthDate) {
    const QString date = platform::formatDate(*birthDate);
    descriptor << QStringLiteral("DATE_BIRTH") << date;
    condition << QStringLiteral("DATE_BIRTH=") + platform::sqlQuote(date);
  }
  return {descriptor.join(QLatin1Char('#')), condition.join(QStringLiteral(" AND "))};
}
