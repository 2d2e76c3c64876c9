#include "platform/core/keyboard.h"

#include <utility>

namespace platform {

namespace {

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

} // namespace

QString keyboardLayoutNameOf(const QLocale& locale) {
  unsigned found = 0;
  for (const LanguageId& entry : kLanguageIds) {
    if (entry.language != locale.language()) continue;
    if (entry.territory == locale.territory()) {
      found = entry.id;
      break;
    }
    if (entry.territory == QLocale::AnyTerritory && found == 0) found = entry.id;
  }
  return QStringLiteral("%1").arg(found, 8, 16, QLatin1Char('0')).toUpper();
}

QString keyboardLayoutName() {
  if (source()) return source()();
  return keyboardLayoutNameOf(QLocale::system());
}

KeyboardLayoutSource setKeyboardLayoutSource(KeyboardLayoutSource next) {
  return std::exchange(source(), std::move(next));
}

} // namespace platform
