/*
 * Derives keyboard layout names, written as eight hex digits, from a locale or an X layout, and
 * guesses a layout from the script of a typed letter. An X layout name is turned into a locale
 * first, and the locale's language and territory then select the identifier in kLanguageIds.
 * keyboardLayoutName asks the source held in source() when one is set, and otherwise falls back on
 * the typed letter.
 */
#include "platform/core/keyboard.h"

#include <QStringList>

#include <utility>

namespace platform {

namespace {

// Returned by reference so that setKeyboardLayoutSource can replace the one shared value.
KeyboardLayoutSource& source() {
  static KeyboardLayoutSource current;
  return current;
}

struct LanguageId {
  QLocale::Language language;
  QLocale::Territory territory; // AnyTerritory: the language's primary identifier
  unsigned id;
};

// The layouts an operator of this system is likely to have; the first entry of
// a language is its default.
const LanguageId kLanguageIds[] = {
    {QLocale::English, QLocale::UnitedStates, 0x0409},   {QLocale::English, QLocale::UnitedKingdom, 0x0809},
    {QLocale::English, QLocale::Canada, 0x1009},         {QLocale::English, QLocale::Australia, 0x0C09},
    {QLocale::English, QLocale::Ireland, 0x1809},        {QLocale::English, QLocale::AnyTerritory, 0x0409},
    {QLocale::C, QLocale::AnyTerritory, 0x0409},         {QLocale::Russian, QLocale::AnyTerritory, 0x0419},
    {QLocale::Ukrainian, QLocale::AnyTerritory, 0x0422}, {QLocale::Belarusian, QLocale::AnyTerritory, 0x0423},
    {QLocale::Kazakh, QLocale::AnyTerritory, 0x043F},    {QLocale::Tatar, QLocale::AnyTerritory, 0x0444},
    {QLocale::German, QLocale::AnyTerritory, 0x0407},    {QLocale::French, QLocale::AnyTerritory, 0x040C},
};

// X keyboard layouts by the locale whose identifier their Windows
// counterpart has.
const struct {
  // Kept in lower case, because the lookup lowers the name it is given before comparing.
  const char* xkb;
  const char* locale;
} kXkbLocales[] = {
    {"us", "en_US"}, {"gb", "en_GB"}, {"ie", "en_IE"}, {"au", "en_AU"}, {"ru", "ru_RU"},
    {"ua", "uk_UA"}, {"by", "be_BY"}, {"kz", "kk_KZ"}, {"de", "de_DE"}, {"fr", "fr_FR"},
};

// The parts of a symbols name that are options, not layouts.
bool isOption(const QString& base) {
  // Compared whole and case-sensitively, so the caller has to cut off any "(variant)" and
  // ":number" first.
  static const QStringList options = {
      QStringLiteral("pc"),       QStringLiteral("inet"),      QStringLiteral("group"),
      QStringLiteral("compose"),  QStringLiteral("ctrl"),      QStringLiteral("terminate"),
      QStringLiteral("level3"),   QStringLiteral("level5"),    QStringLiteral("altwin"),
      QStringLiteral("capslock"), QStringLiteral("keypad"),    QStringLiteral("kpdl"),
      QStringLiteral("nbsp"),     QStringLiteral("eurosign"),  QStringLiteral("lv3"),
      QStringLiteral("lv5"),      QStringLiteral("srvr_ctrl"), QStringLiteral("shift"),
      QStringLiteral("caps"),     QStringLiteral("numpad"),    QStringLiteral("japan"),
      QStringLiteral("korean"),   QStringLiteral("rupeesign"), QStringLiteral("typo"),
      QStringLiteral("apl"),      QStringLiteral("grab"),      QStringLiteral("mod_led"),
      QStringLiteral("parens")};
  return options.contains(base);
}

} // namespace

QString keyboardLayoutOfCharacter(QChar typed) {
  // Digits and punctuation do not point to one script, so they give an empty string, as does a
  // letter of any other script.
  if (!typed.isLetter()) return QString();
  switch (typed.script()) {
  case QChar::Script_Latin:
    return QString::fromLatin1(kUsEnglishLayout);
  // Script alone decides: a Ukrainian or Belarusian letter gives the Russian layout too.
  case QChar::Script_Cyrillic:
    return QString::fromLatin1(kRussianLayout);
  default:
    return QString();
  }
}

QString keyboardLayoutNameOfXkb(const QString& xkbLayout) {
  // The variant is dropped: "us(intl)" becomes "us", then en_US, and gives "00000409".
  const QString base = xkbLayout.section(QLatin1Char('('), 0, 0).trimmed().toLower();
  for (const auto& entry : kXkbLocales)
    if (base == QLatin1String(entry.xkb)) return keyboardLayoutNameOf(QLocale(QLatin1String(entry.locale)));
  return QStringLiteral("00000000");
}

// Here group counts from 0 while the numbers in symbols count from 1. In "pc+us+ru:2+inet(evdev)"
// group 0 gives "us" and group 1 gives "ru". A variant stays in the result, and a group that is
// not found gives an empty string.
QString xkbLayoutOfGroup(const QString& symbols, int group) {
  bool firstSeen = false;
  for (const QString& part : symbols.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
    // "ru:2" names the layout of the second group; the first has no number.
    QString name = part;
    int number = 1;
    const int colon = part.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
      bool ok = false;
      number = part.mid(colon + 1).toInt(&ok);
      if (!ok) continue;
      name = part.left(colon);
    }
    const QString base = name.section(QLatin1Char('('), 0, 0);
    if (isOption(base)) continue;
    if (colon < 0) {
      // Only the first unnumbered layout stands for group 1; a later one, such as an option
      // missing from isOption's list, is passed over.
      if (firstSeen) continue;
      firstSeen = true;
    }
    if (number == group + 1) return name;
  }
  return QString();
}

QString keyboardLayoutNameOf(const QLocale& locale) {
  unsigned found = 0;
  for (const LanguageId& entry : kLanguageIds) {
    if (entry.language != locale.language()) continue;
    // An exact territory wins over a fallback found earlier: en_CA gives 0x1009, while en_NZ has
    // no row of its own and ends with the AnyTerritory value 0x0409.
    if (entry.territory == locale.territory()) {
      found = entry.id;
      break;
    }
    if (entry.territory == QLocale::AnyTerritory && found == 0) found = entry.id;
  }
  // arg() writes hex digits in lower case, hence toUpper(): 0x043F becomes "0000043F". An unlisted
  // language leaves found at 0 and gives eight zeros.
  return QStringLiteral("%1").arg(found, 8, 16, QLatin1Char('0')).toUpper();
}

QString keyboardLayoutName(QChar typed) {
  // The source's answer is final: even an empty one does not lead to the guess from the character.
  if (source()) return source()(typed);
  return keyboardLayoutOfCharacter(typed);
}

// Hands back the previous source, so that a caller can put it back later.
KeyboardLayoutSource setKeyboardLayoutSource(KeyboardLayoutSource next) {
  return std::exchange(source(), std::move(next));
}

} // namespace platform
