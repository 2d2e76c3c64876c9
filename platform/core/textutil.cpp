/*
 * Works on characters, texts, dates and number texts by value, so nearly all of it can be called
 * in any order. Two things outlive a call: a pair of collators kept per thread, and the decimal
 * separator cached for all threads. Comparison goes to the host collator when that passes a probe,
 * otherwise to passes of weights built on lowerCase. The functions that turn breaks into blanks
 * share isLineBreak with hasLineBreak, so the test and the replacement agree.
 */
#include "platform/core/textutil.h"

#include "platform/core/clock.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace platform {

QChar upperCase(QChar c) {
  // ASCII is settled by arithmetic before any Unicode look-up: 'k' is 0x6B, less 32 gives 0x4B,
  // 'K'.
  if (c.unicode() < 0x80) return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
  if (c.unicode() == 0x00B5) return c;
  return c.toUpper();
}

QChar lowerCase(QChar c) {
  if (c.unicode() < 0x80) return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
  return c.toLower();
}

QString upperCase(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    c = upperCase(c);
  return out;
}

QString lowerCase(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    c = lowerCase(c);
  return out;
}

bool isCyrillicLetter(QChar c) {
  const char16_t u = c.unicode();
  // А..я is one unbroken range of codes, but Ё and ё lie outside it and need their own tests.
  return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
}

bool isLatinLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// ---- built-in Russian order ----

namespace {

// Primary weight of a character: its class in the high bits, its place within
// the class below. Case and the ё/е difference are not primary.
quint32 primaryWeight(QChar c) {
  QChar l = lowerCase(c);
  char16_t u = l.unicode();
  // Must come before the range test below, because U+0451 lies outside U+0430..U+044F and would
  // otherwise sort with the other Cyrillic letters.
  if (u == 0x0451) u = 0x0435; // ё sorts with е
  if (u >= 0x0430 && u <= 0x044F) return (2u << 24) | (u - 0x0430);
  // The weight is the digit's value, not its code, so digits of different scripts tie at this
  // level.
  if (l.isDigit()) return (1u << 24) | quint32(l.digitValue() < 0 ? u : l.digitValue());
  // This range also contains the Russian letters, so it may only be tested after them.
  if (u >= 0x0400 && u <= 0x04FF) return (3u << 24) | u;
  if (u >= 'a' && u <= 'z') return (4u << 24) | u;
  if (l.isLetter()) return (5u << 24) | u;
  return (0u << 24) | u; // blanks, punctuation, symbols
}

int secondaryWeight(QChar c) {
  return (c.unicode() == 0x0451 || c.unicode() == 0x0401) ? 1 : 0;
}
int tertiaryWeight(QChar c) {
  return lowerCase(c) != c ? 1 : 0;
}

// The first differing weight decides. When one text is the start of the other, the shorter comes
// first.
template <typename Weight> int compareLevel(const QString& a, const QString& b, Weight w) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const auto wa = w(a[i]), wb = w(b[i]);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QCollator* makeHostCollator(Qt::CaseSensitivity cs) {
  auto* c = new QCollator(QLocale(QLocale::Russian, QLocale::Russia));
  c->setCaseSensitivity(cs);
  // A collation library without ru_RU answers in code point order or the
  // Latin-first root order; accept it only when it sorts like Russian.
  const QStringList probe = {QStringLiteral("а"),   QStringLiteral("б"),    QStringLiteral("е"),
                             QStringLiteral("ё"),   QStringLiteral("ёлка"), QStringLiteral("ель"),
                             QStringLiteral("жук"), QStringLiteral("я"),    QStringLiteral("abc")};
  // The probe list must rise strictly, so a tie rejects the collator too. The pair "ёлка", "ель"
  // catches code point order: there ё follows every letter а..я, while Russian order treats ё as е
  // and lets л before ь decide.
  for (qsizetype i = 0; i + 1 < probe.size(); ++i)
    if (c->compare(probe[i], probe[i + 1]) >= 0) {
      delete c;
      return nullptr;
    }
  return c;
}

// The probe runs once per thread, at its first call, for both collators. The thread owns them and
// deletes them when it ends, so the pointer must not be kept or passed to another thread. It is
// null when the probe failed.
QCollator* hostCollator(Qt::CaseSensitivity cs) {
  // QCollator is not safe to share between threads; one pair per thread.
  thread_local std::unique_ptr<QCollator> sensitive(makeHostCollator(Qt::CaseSensitive));
  thread_local std::unique_ptr<QCollator> insensitive(makeHostCollator(Qt::CaseInsensitive));
  return cs == Qt::CaseSensitive ? sensitive.get() : insensitive.get();
}

} // namespace

int compareRussianBuiltin(const QString& a, const QString& b, Qt::CaseSensitivity cs) {
  // Each level is consulted only when the one before ties over the whole text. "ёлка" and "ель"
  // tie on the first letter, then л < ь puts "ёлка" first and the ё is never looked at. A tie here
  // also means equal lengths, so the later levels compare only weights.
  if (int r = compareLevel(a, b, primaryWeight)) return r;
  if (int r = compareLevel(a, b, secondaryWeight)) return r;
  if (cs == Qt::CaseInsensitive) return 0;
  if (int r = compareLevel(a, b, tertiaryWeight)) return r;
  // Texts with equal weights may still differ, for example in digits of two scripts. Code order
  // then separates them, so with case sensitivity 0 means identical texts.
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool hostRussianCollation() {
  return hostCollator(Qt::CaseSensitive) != nullptr;
}

int localeCompare(const QString& a, const QString& b, Qt::CaseSensitivity cs) {
  if (QCollator* c = hostCollator(cs)) {
    const int r = c->compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  return compareRussianBuiltin(a, b, cs);
}

// ---- dates ----

QString formatDate(const QDate& date) {
  if (!date.isValid()) return QString();
  return QStringLiteral("%1.%2.%3")
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.year(), 4, 10, QLatin1Char('0'));
}

namespace {

// Digits only, 1..maxDigits of them; -1 otherwise.
int smallNumber(QStringView s, int maxDigits) {
  // The length limit also keeps the sum from overflowing: the callers pass at most 4, so 9999 is
  // the largest result.
  if (s.isEmpty() || s.size() > maxDigits) return -1;
  int v = 0;
  for (QChar c : s) {
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c.unicode() - '0');
  }
  return v;
}

} // namespace

QDate parseDate(const QString& text) {
  const QStringView t = QStringView(text).trimmed();
  const qsizetype p1 = t.indexOf(u'.');
  const qsizetype p2 = p1 < 0 ? -1 : t.indexOf(u'.', p1 + 1);
  // Two dots are required. A third one stays in the year part, where smallNumber rejects it as no
  // digit.
  if (p2 < 0) return QDate();
  const QStringView yearText = t.mid(p2 + 1);
  const int day = smallNumber(t.left(p1), 2);
  const int month = smallNumber(t.mid(p1 + 1, p2 - p1 - 1), 2);
  int year = smallNumber(yearText, 4);
  if (day < 1 || month < 1 || year < 0) return QDate();
  // The number of digits written decides, not the value: "24" becomes 2024 when today lies in
  // 20xx, while "0024" stays the year 24.
  if (yearText.size() <= 2) year += Clock::today().year() / 100 * 100;
  if (year < 1) return QDate();
  return QDate(year, month, day); // invalid when the day does not exist
}

bool wildcardMatch(QStringView text, QStringView pattern, QChar anyRun, QChar anyOne,
                   Qt::CaseSensitivity cs) {
  const auto same = [cs](QChar a, QChar b) {
    return cs == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
  };
  // Iterative matching with one back-track point, the last run wildcard.
  qsizetype t = 0, p = 0, runP = -1, runT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == anyOne || same(pattern[p], text[t]))) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == anyRun) {
      runP = p++;
      runT = t;
    } else if (runP >= 0) {
      // On a mismatch the last run takes one more character and the pattern resumes just after it.
      // For "abcbd" and "a*bd" the run starts empty at index 1, "b" fits but "c" is not "d"; the
      // run grows to "b", then "bc", and "bd" fits the rest. Earlier runs need no retry, since the
      // last one can absorb what they would have taken.
      p = runP + 1;
      t = ++runT;
    } else {
      return false;
    }
  }
  // The text is used up, so what is left of the pattern may only be runs, which match nothing:
  // "ab" fits "ab*".
  while (p < pattern.size() && pattern[p] == anyRun)
    ++p;
  return p == pattern.size();
}

// ---- decimal separator ----

namespace {

std::mutex numberLocaleMutex;
std::optional<QLocale> pinnedNumberLocale;
std::atomic<char16_t> cachedSeparator{0}; // 0: not yet taken from the locale

QChar separatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  return point == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
}

} // namespace

QChar decimalSeparator() {
  char16_t c = cachedSeparator.load(std::memory_order_relaxed);
  if (c == 0) {
    // The separator is worked out and stored under the lock that setNumberLocale holds while it
    // changes the locale and clears the cache. Without it, a thread could store the old locale's
    // separator after the clearing. Relaxed order is enough for the unlocked read, since the
    // character is the whole value passed on.
    const std::lock_guard lock(numberLocaleMutex);
    c = separatorOf(pinnedNumberLocale.value_or(QLocale::system())).unicode();
    cachedSeparator.store(c, std::memory_order_relaxed);
  }
  return QChar(c);
}

QString withDecimalSeparator(QString number) {
  const QChar separator = decimalSeparator();
  if (separator != QLatin1Char('.')) number.replace(QLatin1Char('.'), separator);
  return number;
}

std::optional<QLocale> setNumberLocale(std::optional<QLocale> locale) {
  const std::lock_guard lock(numberLocaleMutex);
  std::optional<QLocale> before = std::move(pinnedNumberLocale);
  pinnedNumberLocale = std::move(locale);
  // Zero makes the next decimalSeparator take the separator from the new locale.
  cachedSeparator.store(0, std::memory_order_relaxed);
  return before;
}

namespace {

// CR, LF, and the breaks a paste from another program may bring: NEL (U+0085;
// the byte 0x85 of code page 1251 reads as '…', never as this), the line and
// the paragraph separator.
bool isLineBreak(QChar c) {
  switch (c.unicode()) {
  case u'\r':
  case u'\n':
  case 0x0085:
  case 0x2028:
  case 0x2029:
    return true;
  default:
    return false;
  }
}

// Each line break as one blank (a CR LF pair as one); with `controls`, every
// other control character as a blank too.
QString asBlanks(const QString& value, bool controls) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    // Skips the LF while c still holds the CR, so "a\r\nb" gives "a b" and the result can be
    // shorter than the value. LF followed by CR is no pair and gives two blanks.
    if (c == QLatin1Char('\r') && i + 1 < value.size() && value[i + 1] == QLatin1Char('\n')) ++i;
    const bool blank = isLineBreak(c) || (controls && isControlCharacter(c));
    out += blank ? QLatin1Char(' ') : c;
  }
  return out;
}

} // namespace

QString lineBreaksAsBlanks(const QString& value) {
  if (!hasLineBreak(value)) return value; // the common case: no copy
  return asBlanks(value, false);
}

QString controlCharactersAsBlanks(const QString& value) {
  // Both tests are needed: U+2028 and U+2029 are line breaks but lie outside the control character
  // ranges.
  if (std::none_of(value.cbegin(), value.cend(),
                   [](QChar c) { return isLineBreak(c) || isControlCharacter(c); }))
    return value;
  return asBlanks(value, true);
}

QString pastedAsOneLine(const QString& value) {
  QString out = lineBreaksAsBlanks(value);
  // lineBreaksAsBlanks keeps tabs, so they are replaced separately.
  out.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return out;
}

bool hasPastedBreak(const QString& value) {
  return hasLineBreak(value) || value.contains(QLatin1Char('\t'));
}

QString pastedLineBreaks(const QString& value) {
  QString out = value;
  // Replaces one character by one and leaves CR and LF as they are, so the length and any CR LF
  // pairs are kept.
  for (QChar& c : out)
    if (c.unicode() == 0x0085 || c.unicode() == 0x2028 || c.unicode() == 0x2029) c = QLatin1Char('\n');
  return out;
}

bool isTooLargeWholeNumber(const QString& text) {
  const QString t = text.trimmed();
  const qsizetype digitsFrom = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
  // An empty text or a lone sign has no digits and is not a number at all.
  if (t.size() <= digitsFrom) return false;
  for (qsizetype i = digitsFrom; i < t.size(); ++i)
    if (t[i] < u'0' || t[i] > u'9') return false;
  bool ok = false;
  // Only a sign and digits can get here, so a failed conversion means out of range: "2147483648"
  // gives true, "-2147483648" still fits and gives false.
  t.toInt(&ok);
  return !ok;
}

bool hasLineBreak(const QString& value) {
  return std::any_of(value.cbegin(), value.cend(), isLineBreak);
}

} // namespace platform
