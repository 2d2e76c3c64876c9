#include "platform/core/sql/value.h"

#include "platform/core/textutil.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace platform::sql {

QString formatNumber(double d) {
  if (std::isnan(d) || std::isinf(d)) return QString();
  // Arithmetic leaves binary noise in the last digits (100 - 0.01 is
  // 99.97999999999999): a double holds 15 significant decimal digits safely,
  // so the value is rounded to those, then written in the shortest fixed form
  // that reads back as the rounded value.
  const double rounded = QString::number(d, 'g', 15).toDouble();
  if (rounded == 0) return QStringLiteral("0");
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) return QString::number(qint64(rounded));
  return QString::number(rounded, 'f', QLocale::FloatingPointShortest);
}

QString formatNumber(double d, int decimals) {
  if (std::isnan(d) || std::isinf(d)) return QString();
  QString s = QString::number(d, 'f', std::clamp(decimals, 0, 15));
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0')))
      s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

QString toText(const Value& v) {
  switch (v.kind) {
  case Value::Kind::Null:
    return QString();
  case Value::Kind::Text:
    return v.str;
  case Value::Kind::Number:
    return formatNumber(v.num);
  case Value::Kind::Date:
    return formatDate(v.toDate());
  case Value::Kind::Bool:
    return v.num != 0 ? QStringLiteral("T") : QStringLiteral("F");
  }
  return QString();
}

std::optional<Value> textToNumber(const QString& s) {
  const QString t = s.trimmed();
  if (t.isEmpty()) return Value();
  bool ok = false;
  double d = t.toDouble(&ok);
  if (!ok) {
    // A decimal comma, as an operator may type it.
    QString c = t;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    d = c.toDouble(&ok);
  }
  if (!ok || std::isnan(d) || std::isinf(d)) return std::nullopt;
  return Value::number(d);
}

std::optional<Value> textToDate(const QString& s) {
  const QString t = s.trimmed();
  if (t.isEmpty()) return Value();
  QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
  if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
  if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid()) return std::nullopt;
  return Value::date(d);
}

std::optional<Value> textToBool(const QString& s) {
  const QString t = s.trimmed().toUpper();
  if (t.isEmpty() || t == QLatin1String("?")) return Value();
  if (t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("Y") ||
      t == QLatin1String(".T."))
    return Value::boolean(true);
  if (t == QLatin1String("F") || t == QLatin1String("FALSE") || t == QLatin1String("N") ||
      t == QLatin1String(".F."))
    return Value::boolean(false);
  return std::nullopt;
}

std::optional<Value> convertForField(const Value& v, FieldType type) {
  if (v.isNull()) return v;
  switch (type) {
  case FieldType::Character:
  case FieldType::Memo:
    return Value::text(toText(v));
  case FieldType::Numeric:
  case FieldType::Float:
    if (v.kind == Value::Kind::Number) return v;
    if (v.kind == Value::Kind::Text) return textToNumber(v.str);
    return std::nullopt;
  case FieldType::Date:
    if (v.kind == Value::Kind::Date) return v;
    if (v.kind == Value::Kind::Text) return textToDate(v.str);
    return std::nullopt;
  case FieldType::Logical:
    if (v.kind == Value::Kind::Bool) return v;
    if (v.kind == Value::Kind::Text) return textToBool(v.str);
    return std::nullopt;
  }
  return std::nullopt;
}

Value fromVariant(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  switch (v.typeId()) {
  case QMetaType::Bool:
    return Value::boolean(v.toBool());
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
  case QMetaType::Float:
    return Value::number(v.toDouble());
  case QMetaType::QDate:
    return Value::date(v.toDate());
  case QMetaType::QDateTime:
    return Value::date(v.toDateTime().date());
  default:
    return Value::text(v.toString());
  }
}

} // namespace platform::sql
