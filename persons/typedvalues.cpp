/*
 * Converts text typed by the operator into dates, fractional numbers and whole numbers. The two
 * message functions build the box texts, and the Read functions throw them in platform::Error when
 * a text does not convert. TypedInteger does the whole-number conversion without throwing, and
 * ReadTypedInteger adds the choice of message on top of it.
 */
#include "persons/typedvalues.h"

#include "platform/core/error.h"
#include "platform/core/textutil.h"

#include <QRegularExpression>

QString TypedDateMessage(const QString& label, const QString& text) {
  return QStringLiteral("Неверно заполнено поле %1: «%2» не является датой (ДД.ММ.ГГГГ)!").arg(label, text);
}

QString TypedNumberMessage(const QString& label, const QString& text) {
  return QStringLiteral("Неверно заполнено поле %1: «%2» не является числом!").arg(label, text);
}

QDate ReadTypedDate(const QString& label, const QString& text) {
  const QDate date = platform::parseDate(text);
  if (!date.isValid()) throw platform::Error(TypedDateMessage(label, text));
  return date;
}

// Three captures, sign, whole digits and digits after the comma, are put together again with a
// point: "-3,5" becomes "-3.5", and ",5" becomes "0.5".
double ReadTypedNumber(const QString& label, const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)([0-9]*)(?:,([0-9]*))?\\s*$"));
  const QRegularExpressionMatch match = number.match(text);
  // Both digit groups may be empty in the pattern, so a blank text, a lone "-" or a lone ","
  // matches it and has to be refused here.
  if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
    throw platform::Error(TypedNumberMessage(label, text));
  // The C locale reads the point; the comma is this program's separator.
  const QString plain =
      match.captured(1) + (match.captured(2).isEmpty() ? QStringLiteral("0") : match.captured(2)) +
      QLatin1Char('.') + (match.captured(3).isEmpty() ? QStringLiteral("0") : match.captured(3));
  return plain.toDouble();
}

std::optional<int> TypedInteger(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
  bool ok = false;
  // ok stays false when the pattern fails and also when toInt overflows, so "abc" and "2147483648"
  // both give nothing.
  const int value = number.match(text).hasMatch() ? text.trimmed().toInt(&ok) : 0;
  if (!ok) return std::nullopt;
  return value;
}

int ReadTypedInteger(const QString& label, const QString& text) {
  const std::optional<int> value = TypedInteger(text);
  if (value) return *value;
  if (platform::isTooLargeWholeNumber(text))
    throw platform::Error(
        QStringLiteral("Неверно заполнено поле %1: число «%2» слишком велико!").arg(label, text.trimmed()));
  throw platform::Error(TypedNumberMessage(label, text));
}
