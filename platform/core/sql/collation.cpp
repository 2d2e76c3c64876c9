#include "platform/core/sql/collation.h"

#include <QCollator>
#include <QLocale>

namespace platform::sql {
namespace {

struct Collation {
  QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
  bool usable = false;
  Collation() {
    collator.setCaseSensitivity(Qt::CaseSensitive);
    usable = collator.compare(QStringLiteral("ёж"), QStringLiteral("жук")) < 0 &&
             collator.compare(QStringLiteral("Яков"), QStringLiteral("анна")) > 0 &&
             collator.compare(QStringLiteral("б"), QStringLiteral("Б")) != 0;
  }
};

const Collation& collation() {
  static const Collation c;
  return c;
}

// Without a working Russian collation (Qt built without ICU and no ru_RU
// locale on the host) texts are ordered by their upper-case form with Ё taken
// as Е, which is the alphabet's order for Cyrillic and Latin letters.
int fallbackCompare(const QString& a, const QString& b) {
  auto form = [](const QString& s) {
    QString u = s.toUpper();
    u.replace(QChar(0x0401), QChar(0x0415));
    return u;
  };
  const int c = QString::compare(form(a), form(b));
  return c != 0 ? c : QString::compare(a, b);
}

} // namespace

int collate(const QString& a, const QString& b) {
  const Collation& c = collation();
  if (!c.usable) return fallbackCompare(a, b);
  const int r = c.collator.compare(a, b);
  return r != 0 ? r : QString::compare(a, b);
}

CollationKey::CollationKey(const QString& s) : text_(s) {
  const Collation& c = collation();
  if (c.usable) key_.emplace(c.collator.sortKey(s));
}

int CollationKey::compare(const CollationKey& other) const {
  if (key_ && other.key_) {
    const int r = key_->compare(*other.key_);
    if (r != 0) return r;
    return QString::compare(text_, other.text_);
  }
  return fallbackCompare(text_, other.text_);
}

} // namespace platform::sql
