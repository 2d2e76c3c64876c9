// Code page 1251 <-> Unicode, by a fixed table of the upper half.
#include "platform/core/text.h"

#include "platform/core/error.h"

#include <array>

namespace platform {
namespace {

// Eight bytes a row, as the code page's charts show them.
// clang-format off
const char16_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

// The byte of each character of the upper half, by its code (0: none); the
// highest such character is U+2122.
constexpr char16_t kReverseSize = 0x2123;
const std::array<unsigned char, kReverseSize>& reverseTable() {
  static const std::array<unsigned char, kReverseSize> table = [] {
    std::array<unsigned char, kReverseSize> t{};
    for (int i = 0; i < 128; ++i)
      t[kUpperHalf[i]] = static_cast<unsigned char>(0x80 + i);
    return t;
  }();
  return table;
}

// The code point that starts at i: a surrogate pair's whole, a lone half as
// it is.
char32_t codePointAt(const QString& text, qsizetype i) {
  const QChar c = text[i];
  if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
    return QChar::surrogateToUcs4(c, text[i + 1]);
  return c.unicode();
}

} // namespace

QString fromCp1251(const QByteArray& bytes) {
  QString out;
  out.resize(bytes.size());
  QChar* dst = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    dst[i] = b < 0x80 ? QChar(b) : QChar(kUpperHalf[b - 0x80]);
  }
  return out;
}

bool tryToCp1251(const QString& text, QByteArray& out, char32_t* badChar) {
  out.resize(text.size());
  char* dst = out.data();
  const auto& rev = reverseTable();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80) {
      dst[i] = char(c);
      continue;
    }
    const unsigned char b = c < kReverseSize ? rev[c] : 0;
    if (b == 0) {
      if (badChar) *badChar = codePointAt(text, i);
      out.clear();
      return false;
    }
    dst[i] = char(b);
  }
  return true;
}

QByteArray toCp1251(const QString& text) {
  QByteArray out;
  char32_t bad = 0;
  if (!tryToCp1251(text, out, &bad)) throw Error(notInCp1251Text(bad));
  return out;
}

QString quotedCharacter(char32_t c) {
  return QStringLiteral("\"%1\" (U+%2)")
      .arg(QString::fromUcs4(&c, 1), QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper());
}

QString notInCp1251Text(char32_t c) {
  return QStringLiteral("Символ %1 нельзя записать в кодировке 1251").arg(quotedCharacter(c));
}

bool fitsCp1251(const QString& text) {
  QByteArray out;
  return tryToCp1251(text, out);
}

} // namespace platform
