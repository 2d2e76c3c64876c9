#pragma once
// Pins the locale whose decimal separator number texts use, for the life of
// the object; test_main pins Russian (","), a test may pin another.
#include "platform/core/textutil.h"

#include <QLocale>
#include <optional>

class PinnedNumberLocale {
public:
  explicit PinnedNumberLocale(const QLocale& locale) : previous_(platform::setNumberLocale(locale)) {}
  ~PinnedNumberLocale() { platform::setNumberLocale(previous_); }
  PinnedNumberLocale(const PinnedNumberLocale&) = delete;
  PinnedNumberLocale& operator=(const PinnedNumberLocale&) = delete;

private:
  std::optional<QLocale> previous_;
};
