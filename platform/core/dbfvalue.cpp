// Field values of dBase records as text, the way the table layer shows them,
// and text back into field bytes.
#include "platform/core/dbfinternal.h"
#include "platform/core/text.h"

#include <QDate>

#include <array>
#include <cstring>

namespace platform::dbfdetail {
namespace {

const std::array<char16_t, 256>& decodeTable() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
      all[i] = char(i);
    const QString s = fromCp1251(all);
    for (int i = 0; i < 256; ++i)
      t[size_t(i)] = s[i].unicode();
    return t;
  }();
  return table;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isBlank(char c) {
  return c == ' ' || c == '\0';
}

// "  012.50" -> "12.5", "-.5" -> "-0.5", "-0.00" -> "0". False when the bytes
// are not a plain decimal number.
bool canonicalNumber(const char* p, int n, QString& out) {
  int i = 0;
  bool negative = false;
  if (i < n && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
  const int intBegin = i;
  while (i < n && isDigit(p[i]))
    ++i;
  const int intEnd = i;
  int fracBegin = i, fracEnd = i;
  if (i < n && p[i] == '.') {
    fracBegin = ++i;
    while (i < n && isDigit(p[i]))
      ++i;
    fracEnd = i;
  }
  if (i != n || (intEnd == intBegin && fracEnd == fracBegin)) return false;
  int a = intBegin;
  while (a < intEnd && p[a] == '0')
    ++a;
  int e = fracEnd;
  while (e > fracBegin && p[e - 1] == '0')
    --e;
  const bool zero = a == intEnd && e == fracBegin;
  negative = negative && !zero;
  const int length = int(negative) + std::max(1, intEnd - a) + (e > fracBegin ? 1 + e - fracBegin : 0);
  out.resize(length);
  QChar* d = out.data();
  if (negative) *d++ = QLatin1Char('-');
  if (a == intEnd) *d++ = QLatin1Char('0');
  for (int k = a; k < intEnd; ++k)
    *d++ = QLatin1Char(p[k]);
  if (e > fracBegin) {
    *d++ = QLatin1Char('.');
    for (int k = fracBegin; k < e; ++k)
      *d++ = QLatin1Char(p[k]);
  }
  return true;
}

[[noreturn]] void invalid(const QString& what) {
  throw Error(what);
}

void storeNumber(const DbfField& f, const QString& value, char* p) {
  const QString t = value.trimmed();
  if (t.isEmpty()) {
    std::memset(p, ' ', size_t(f.length));
    return;
  }
  auto notNumber = [&] { invalid(QStringLiteral("\"%1\" не число").arg(value)); };
  qsizetype i = 0;
  bool negative = false;
  if (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')) negative = t[i++] == QLatin1Char('-');
  // Digits of the integer part, then of the fraction.
  QByteArray digits;
  int intDigits = 0;
  while (i < t.size() && t[i].isDigit() && t[i].unicode() < 0x80)
    digits.append(char(t[i++].unicode())), ++intDigits;
  if (i < t.size() && (t[i] == QLatin1Char('.') || t[i] == QLatin1Char(','))) {
    ++i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 0x80)
      digits.append(char(t[i++].unicode()));
  }
  if (i != t.size() || digits.isEmpty()) notNumber();
  // Round half away from zero to the field's decimals.
  const int keep = intDigits + f.decimals;
  if (digits.size() > keep) {
    const bool up = digits[keep] >= '5';
    digits.truncate(keep);
    if (up) {
      int k = keep - 1;
      while (k >= 0 && digits[k] == '9')
        digits[k--] = '0';
      if (k >= 0) {
        ++digits[k];
      } else {
        digits.prepend('1');
        ++intDigits;
      }
    }
  }
  while (digits.size() < keep)
    digits.append('0');
  QByteArray intPart = digits.left(intDigits);
  const QByteArray fracPart = digits.mid(intDigits);
  while (intPart.size() > 1 && intPart[0] == '0')
    intPart.remove(0, 1);
  if (intPart.isEmpty()) intPart = "0";
  const bool zero = intPart == "0" && fracPart.count('0') == fracPart.size();
  QByteArray text;
  if (negative && !zero) text.append('-');
  text.append(intPart);
  if (f.decimals > 0) text.append('.').append(fracPart);
  if (text.size() > f.length)
    invalid(QStringLiteral("число %1 не помещается в поле ширины %2").arg(value.trimmed()).arg(f.length));
  std::memset(p, ' ', size_t(f.length - text.size()));
  std::memcpy(p + f.length - text.size(), text.constData(), size_t(text.size()));
}

void storeDate(const QString& value, char* p) {
  const QString t = value.trimmed();
  if (t.isEmpty()) {
    std::memset(p, ' ', 8);
    return;
  }
  const QStringList parts = t.split(QLatin1Char('.'));
  bool ok = parts.size() == 3 && parts[0].size() <= 2 && parts[1].size() <= 2 && parts[2].size() == 4;
  int day = 0, month = 0, year = 0;
  if (ok) {
    bool a = false, b = false, c = false;
    day = parts[0].toInt(&a);
    month = parts[1].toInt(&b);
    year = parts[2].toInt(&c);
    ok = a && b && c && year >= 1 && QDate(year, month, day).isValid();
  }
  if (!ok) invalid(QStringLiteral("\"%1\" не дата вида дд.мм.гггг").arg(value));
  const QByteArray s = QStringLiteral("%1%2%3")
                           .arg(year, 4, 10, QLatin1Char('0'))
                           .arg(month, 2, 10, QLatin1Char('0'))
                           .arg(day, 2, 10, QLatin1Char('0'))
                           .toLatin1();
  std::memcpy(p, s.constData(), 8);
}

void storeLogical(const QString& value, char* p) {
  const QString t = value.trimmed().toUpper();
  if (t.isEmpty())
    *p = ' ';
  else if (t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String("1") ||
           t == QLatin1String("TRUE"))
    *p = 'T';
  else if (t == QLatin1String("F") || t == QLatin1String("N") || t == QLatin1String("0") ||
           t == QLatin1String("FALSE"))
    *p = 'F';
  else
    invalid(QStringLiteral("\"%1\" не логическое значение").arg(value));
}

} // namespace

void decodeInto(const char* p, int n, QString& out) {
  const auto& table = decodeTable();
  out.resize(n);
  QChar* d = out.data();
  for (int i = 0; i < n; ++i)
    d[i] = QChar(table[static_cast<unsigned char>(p[i])]);
}

void valueText(const DbfField& f, const char* p, QString& out) {
  int n = f.length;
  switch (f.type) {
  case 'C':
    while (n > 0 && isBlank(p[n - 1]))
      --n;
    decodeInto(p, n, out);
    return;
  case 'N':
  case 'F': {
    int a = 0;
    while (a < n && isBlank(p[a]))
      ++a;
    while (n > a && isBlank(p[n - 1]))
      --n;
    if (!canonicalNumber(p + a, n - a, out)) decodeInto(p + a, n - a, out);
    return;
  }
  case 'D': {
    bool digits = true, blank = true;
    for (int i = 0; i < 8; ++i) {
      digits = digits && isDigit(p[i]);
      blank = blank && (isBlank(p[i]) || p[i] == '0');
    }
    if (blank) {
      out.clear();
    } else if (digits) {
      static constexpr int order[10] = {6, 7, -1, 4, 5, -1, 0, 1, 2, 3};
      out.resize(10);
      QChar* d = out.data();
      for (int i = 0; i < 10; ++i)
        d[i] = order[i] < 0 ? QLatin1Char('.') : QLatin1Char(p[order[i]]);
    } else {
      // Kept as stored rather than lost.
      int a = 0;
      while (a < n && isBlank(p[a]))
        ++a;
      while (n > a && isBlank(p[n - 1]))
        --n;
      decodeInto(p + a, n - a, out);
    }
    return;
  }
  case 'L':
    switch (*p) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
      out = QStringLiteral("T");
      return;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      out = QStringLiteral("F");
      return;
    default:
      out.clear();
      return;
    }
  default:
    while (n > 0 && isBlank(p[n - 1]))
      --n;
    decodeInto(p, n, out);
  }
}

void storeValue(const DbfField& f, const QString& value, char* p) {
  switch (f.type) {
  case 'C': {
    QByteArray bytes = toCp1251(value);
    // Longer text is cut to the field's width, as the table layer always did.
    const int n = std::min(int(bytes.size()), f.length);
    std::memcpy(p, bytes.constData(), size_t(n));
    std::memset(p + n, ' ', size_t(f.length - n));
    return;
  }
  case 'N':
  case 'F':
    storeNumber(f, value, p);
    return;
  case 'D':
    storeDate(value, p);
    return;
  case 'L':
    storeLogical(value, p);
    return;
  default:
    invalid(QStringLiteral("поле этого типа не записывается как текст"));
  }
}

} // namespace platform::dbfdetail
