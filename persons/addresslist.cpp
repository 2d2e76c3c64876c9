/*
 * Composes the SQL text for listing and searching addresses, and works on the keys and names
 * chosen so far. The statements are put together from lines shared by both uses, with the
 * condition and the ordering added last. Countries are selected by their level, all deeper levels
 * through the parent links in addresses_h. Nothing is executed here and no state is kept, so the
 * results depend on the arguments alone.
 */
#include "persons/addresslist.h"

#include "platform/core/dataset.h"

namespace {

const QString kCountryLines[] = {
    QStringLiteral("SELECT a.addressid, a.name, a.levelid, a.lowerlevel "),
    QStringLiteral("FROM addresses a "),
    QStringLiteral("where levelid='1' "),
};

// The parent key goes through the quoting helper, as it becomes a literal in the statement. num65
// is selected only for the list that is sorted by it.
QStringList childLines(bool withNum65, const QString& parentKey) {
  return {withNum65 ? QStringLiteral("SELECT a.addressid, a.name, a.levelid, a.lowerlevel, a.num65 ")
                    : QStringLiteral("SELECT a.addressid, a.name, a.levelid, a.lowerlevel "),
          QStringLiteral("FROM addresses a, addresses_h b "),
          QStringLiteral("where a.addressid = b.lowerid "),
          QStringLiteral("and b.upperid = ") + platform::sqlQuote(parentKey) + QLatin1Char(' ')};
}

// The percent signs are added before quoting so that they end up inside the literal. The line
// starts with "and", so it can only follow a where clause.
QString nameLike(const QString& text) {
  return QStringLiteral("and name like ") + platform::sqlQuote(QLatin1Char('%') + text + QLatin1Char('%')) +
         QLatin1Char(' ');
}

QString joined(const QStringList& lines) {
  return lines.join(QLatin1Char('\n'));
}

} // namespace

QString AddressListSql(int level, const QString& parentKey) {
  if (level == 1)
    return joined(
        {kCountryLines[0], kCountryLines[1], kCountryLines[2], QStringLiteral("order by name asc ")});
  // Level 2 ignores parentKey: its rows are always the children of Russia. A caller may pass an
  // empty key here, but not for the deeper levels.
  if (level == 2) return joined(childLines(true, kRussiaId) << QStringLiteral("order by a.num65 asc "));
  return joined(childLines(false, parentKey) << QStringLiteral("order by name asc "));
}

QString AddressSearchSql(int level, const QString& parentKey, const QString& text) {
  if (level == 1)
    return joined({kCountryLines[0], kCountryLines[1], kCountryLines[2], nameLike(text),
                   QStringLiteral("order by name asc ")});
  return joined(childLines(false, level == 2 ? kRussiaId : parentKey) << nameLike(text));
}

// With keys "1", "50", "", "", "" and level 5, levels 4 and 3 are skipped as empty and "50" is
// returned. Level 1 has nothing above it and gives an empty string. The size test lets the list be
// shorter than the level asks for.
QString NearestUpperId(const QStringList& levelIds, int level) {
  for (int upper = level - 1; upper >= 1; --upper)
    if (upper <= levelIds.size() && !levelIds[upper - 1].isEmpty()) return levelIds[upper - 1];
  return QString();
}

QString ComposeAddressText(const QStringList& displays) {
  QString address;
  for (int i = 0; i < displays.size(); ++i) {
    const QString& text = displays[i];
    // Russia is dropped only in the first place; the same text on a deeper level would be kept.
    // "Россия", "Московская область", "", "Химки" gives "Московская область, Химки".
    if (text.isEmpty() || (i == 0 && text == kRussiaName)) continue;
    // Tests the text built so far, not the index, so skipped levels leave no leading or doubled
    // comma.
    if (!address.isEmpty()) address += QStringLiteral(", ");
    address += text;
  }
  return address;
}
