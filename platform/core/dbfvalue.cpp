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

// Unicode to code page 1251 for every UTF-16 unit; 0 where the code page has
// no such character.
const std::array<unsigned char, 0x10000>& encodeTable() {
  static const std::array<unsigned char, 0x10000> table = [] {
    std::array<unsigned char, 0x10000> t{};
    const auto& decode = decodeTable();
    for (int b = 0x80; b < 0x100; ++b)
      if (decode[size_t(b)] != 0xFFFD) t[decode[size_t(b)]] = static_cast<unsigned char>(b);
    return t;
  }();
  return table;
}

// Code page 1251 bytes of the first n of size characters into out, each byte
// written over kept in kept, and the rest only checked. Returns the position
// of the first character the code page cannot hold, or size.
int encodeKeeping(const QChar* text, int size, int n, char* out, char* kept) {
  const auto& table = encodeTable();
  int i = 0;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    const unsigned char b = c < 0x80 ? static_cast<unsigned char>(c) : table[c];
    if (b == 0 && c != 0) return i;
    kept[i] = out[i];
    out[i] = char(b);
  }
  for (; i < size; ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 0x80 && table[c] == 0) return i;
  }
  return size;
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

// The text without surrounding white space, as a range of value.
std::pair<const QChar*, const QChar*> trimmed(const QString& value) {
  const QChar* a = value.constData();
  const QChar* e = a + value.size();
  while (a < e && a->isSpace())
    ++a;
  while (e > a && (e - 1)->isSpace())
    --e;
  return {a, e};
}

bool asciiDigit(QChar c) {
  return c.unicode() >= '0' && c.unicode() <= '9';
}

void storeNumber(const DbfField& f, const QString& value, char* p) {
  auto [c, e] = trimmed(value);
  if (c == e) {
    std::memset(p, ' ', size_t(f.length));
    return;
  }
  auto notNumber = [&] { invalid(QStringLiteral("\"%1\" не число").arg(value)); };
  auto tooWide = [&] {
    invalid(QStringLiteral("число %1 не помещается в поле ширины %2").arg(value.trimmed()).arg(f.length));
  };
  bool negative = false;
  if (*c == QLatin1Char('-') || *c == QLatin1Char('+')) negative = *c++ == QLatin1Char('-');
  // Significant digits of the integer part, then of the fraction, with one
  // spare place in front for a carry.
  // Widths and decimals are at most 255, so at most 256 integer digits and
  // 256 fraction digits are kept.
  char digits[520];
  int count = 1, intDigits = 0;
  digits[0] = '0';
  bool any = false;
  while (c < e && asciiDigit(*c)) {
    any = true;
    if (count == 1 && *c == QLatin1Char('0')) { // leading zero
      ++c;
      continue;
    }
    if (intDigits > 256) tooWide();
    digits[count++] = char(c++->unicode());
    ++intDigits;
  }
  if (c < e && (*c == QLatin1Char('.') || *c == QLatin1Char(','))) {
    ++c;
    int fraction = 0;
    while (c < e && asciiDigit(*c)) {
      any = true;
      if (fraction++ < f.decimals + 1) digits[count++] = char(c->unicode());
      ++c;
    }
  }
  if (c != e || !any) notNumber();
  if (intDigits + f.decimals > f.length) tooWide();
  // Round half away from zero to the field's decimals.
  const int keep = 1 + intDigits + f.decimals;
  if (count > keep) {
    if (digits[keep] >= '5') {
      int k = keep - 1;
      while (digits[k] == '9')
        digits[k--] = '0';
      ++digits[k];
    }
    count = keep;
  }
  while (count < keep)
    digits[count++] = '0';
  const int first = digits[0] == '0' ? 1 : 0; // the carry place, when unused
  int intBegin = first;
  const int intEnd = 1 + intDigits;
  bool zero = true;
  for (int k = intBegin; k < count; ++k)
    zero = zero && digits[k] == '0';
  // The text: sign, integer part ("0" when none), point and decimals.
  char text[520];
  int n = 0;
  if (negative && !zero) text[n++] = '-';
  if (intBegin == intEnd) text[n++] = '0';
  for (int k = intBegin; k < intEnd; ++k)
    text[n++] = digits[k];
  if (f.decimals > 0) {
    text[n++] = '.';
    for (int k = intEnd; k < count; ++k)
      text[n++] = digits[k];
  }
  if (n > f.length) tooWide();
  std::memset(p, ' ', size_t(f.length - n));
  std::memcpy(p + f.length - n, text, size_t(n));
}

// Up to maxDigits decimal digits; false when there are none or more.
bool readNumber(const QChar*& c, const QChar* e, int maxDigits, int& value) {
  int n = 0;
  value = 0;
  while (c < e && asciiDigit(*c) && n < maxDigits)
    value = value * 10 + (c++->unicode() - '0'), ++n;
  return n > 0 && !(c < e && asciiDigit(*c));
}

void storeDate(const QString& value, char* p) {
  auto [c, e] = trimmed(value);
  if (c == e) {
    std::memset(p, ' ', 8);
    return;
  }
  int day = 0, month = 0, year = 0;
  const QChar* start = c;
  bool ok = readNumber(c, e, 2, day) && c < e && *c++ == QLatin1Char('.') && readNumber(c, e, 2, month) &&
            c < e && *c++ == QLatin1Char('.');
  const QChar* yearStart = c;
  ok = ok && readNumber(c, e, 4, year) && c - yearStart == 4 && c == e && year >= 1 &&
       QDate(year, month, day).isValid();
  if (!ok) invalid(QStringLiteral("\"%1\" не дата вида дд.мм.гггг").arg(QString(start, e - start)));
  const int parts[3] = {year, month, day};
  const int widths[3] = {4, 2, 2};
  for (int i = 0, at = 0; i < 3; at += widths[i++])
    for (int k = widths[i] - 1, v = parts[i]; k >= 0; --k, v /= 10)
      p[at + k] = char('0' + v % 10);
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

void copyStoredText(const DbfField& f, QByteArrayView stored, char* p) {
  // Every byte of the code page decodes to a character of its own that
  // encodes back to it, so text read from bytes goes back as those bytes.
  // Blanks after the text are padding here as well; only zeros among them
  // need the text found first.
  int n = int(stored.size());
  if (std::memchr(stored.data(), 0, size_t(n))) n = withoutTrailingBlanks(stored.data(), n);
  const int kept = std::min(n, f.length);
  std::memcpy(p, stored.data(), size_t(kept));
  std::memset(p + kept, ' ', size_t(f.length - kept));
}

void decodeInto(const char* p, int n, QString& out) {
  const auto& table = decodeTable();
  out.resize(n);
  QChar* d = out.data();
  for (int i = 0; i < n; ++i)
    d[i] = QChar(table[static_cast<unsigned char>(p[i])]);
}

// Wide fields hold short
// values, so the blanks are passed over eight at a time: a word whose bytes
// are each a blank or a zero has no bit set outside 0x20.
int withoutTrailingBlanks(const char* p, int n) {
  constexpr quint64 kNotBlankBits = ~quint64(0x2020202020202020);
  while (n >= 8) {
    quint64 word;
    std::memcpy(&word, p + n - 8, 8);
    if (word & kNotBlankBits) break;
    n -= 8;
  }
  while (n > 0 && isBlank(p[n - 1]))
    --n;
  return n;
}

void valueText(const DbfField& f, const char* p, QString& out) {
  int n = f.length;
  switch (f.type) {
  case 'C':
    decodeInto(p, withoutTrailingBlanks(p, n), out);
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
      // Blank as the text side sees it: white space (no-break space too) or zeros.
      const auto c = static_cast<unsigned char>(p[i]);
      blank = blank && (c == 0 || c == ' ' || (c >= 9 && c <= 13) || c == 0xA0 || c == '0');
    }
    if (blank) {
      out.truncate(0);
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
      out.truncate(0);
      return;
    }
  default:
    decodeInto(p, withoutTrailingBlanks(p, n), out);
  }
}

void storeValue(const DbfField& f, const QString& value, char* p) {
  switch (f.type) {
  case 'C': {
    // Longer text is cut to the field's width, as the table layer always did;
    // the part cut off must still be text the code page can hold. One pass
    // writes the text and checks it: a refused text puts back the bytes it
    // wrote over, leaving the field as it was, not its head over the old
    // text's tail. A field's width is one byte of the table's header.
    const QChar* text = value.constData();
    const int size = int(value.size());
    const int n = std::min(size, f.length);
    std::array<char, 256> kept;
    const int good = encodeKeeping(text, size, n, p, kept.data());
    if (good < size) {
      std::memcpy(p, kept.data(), size_t(std::min(good, n)));
      toCp1251(value.mid(good)); // throws, naming the character (both halves of a pair)
    }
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
