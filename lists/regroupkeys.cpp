#include "lists/regroupkeys.h"

#include "platform/core/text.h"
#include "platform/core/textutil.h"

#include <QRegularExpression>
#include <algorithm>

bool IsValidGroupKey(const QString& key) {
  if (key.isEmpty() || key.trimmed() != key) return false;
  for (QChar c : {u'=', u'[', u']', u';', u'#'})
    if (key.contains(c)) return false;
  // A control character (a NUL, a TAB ...) shows nothing in the lists and
  // no ini file takes it in a name.
  if (std::any_of(key.cbegin(), key.cend(), platform::isControlCharacter)) return false;
  if (!platform::fitsCp1251(key)) return false;
  const QString lower = platform::lowerCase(key);
  for (const char* section : {"settings", "subjects", "regroups", "avaliable", "rgnum", "rgdata"})
    if (lower == QLatin1String(section)) return false;
  static const QRegularExpression medium(QStringLiteral("^rgd[0-9]+$"));
  return !medium.match(lower).hasMatch();
}
