#pragma once
// A value of the local-SQL engine: what one field of one row holds, or what an
// expression yields. A blank dBase field of any type is Null; a text field
// holding only blanks is the empty text (right-trimmed), which IS NULL also
// reports, as dBase knows no other null.
#include "platform/core/dataset.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform::sql {

struct Value {
  enum class Kind : quint8 { Null, Text, Number, Date, Bool };
  Kind kind = Kind::Null;
  double num = 0; // Number; Date as Julian day; Bool as 0/1
  QString str;    // Text

  static Value text(const QString& s) {
    Value v;
    v.kind = Kind::Text;
    v.str = s;
    return v;
  }
  static Value number(double d) {
    Value v;
    v.kind = Kind::Number;
    v.num = d == 0 ? 0 : d; // no negative zero in keys
    return v;
  }
  static Value date(const QDate& d) {
    if (!d.isValid()) return {};
    Value v;
    v.kind = Kind::Date;
    v.num = double(d.toJulianDay());
    return v;
  }
  static Value boolean(bool b) {
    Value v;
    v.kind = Kind::Bool;
    v.num = b ? 1 : 0;
    return v;
  }
  bool isNull() const { return kind == Kind::Null; }
  // Null, or a text that is empty: what the dataset calls a null field.
  bool isBlank() const { return kind == Kind::Null || (kind == Kind::Text && str.isEmpty()); }
  QDate toDate() const { return kind == Kind::Date ? QDate::fromJulianDay(qint64(num)) : QDate(); }
  bool operator==(const Value& o) const { return kind == o.kind && num == o.num && str == o.str; }
};

// Text form of a value inside a statement: numbers without padding or
// exponent ("12", "3.5"), dates "dd.mm.yyyy", logicals "T"/"F", null empty.
QString toText(const Value& v);
// A computed number as it is shown: rounded to 15 significant digits, in fixed
// notation without trailing zeros or point ("99.98", "100", "0.000001"); "."
// as the decimal separator.
QString formatNumber(double d);
// A number rounded to a field's decimals, without insignificant zeros, as the
// dBase layer shows the field ("1234567.89", "12.5", "7").
QString formatNumber(double d, int decimals);

// Conversions of a text to the other kinds; nullopt when the text is not one.
// The empty (or blank) text converts to Null.
std::optional<Value> textToNumber(const QString& s);
std::optional<Value> textToDate(const QString& s); // "dd.mm.yyyy", "d.m.yyyy", "yyyy-mm-dd"
std::optional<Value> textToBool(const QString& s); // T/F, true/false, Y/N, .T./.F.

// The value converted to what a field of the type holds; nullopt when it
// cannot be (a non-number for a numeric field, a bad date).
std::optional<Value> convertForField(const Value& v, FieldType type);

Value fromVariant(const QVariant& v);

} // namespace platform::sql
