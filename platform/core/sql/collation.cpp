#include "platform/core/sql/collation.h"

#include "platform/core/textutil.h"

#include <QCollator>
#include <QLocale>
#include <memory>

namespace platform::sql {
namespace {

// The collator of the text module's order, for sort keys; null when the host
// has no Russian collation and the built-in order is used instead.
QCollator* keyCollator() {
  thread_local std::unique_ptr<QCollator> collator = []() -> std::unique_ptr<QCollator> {
    if (!hostRussianCollation()) return nullptr;
    auto c = std::make_unique<QCollator>(QLocale(QLocale::Russian, QLocale::Russia));
    c->setCaseSensitivity(Qt::CaseSensitive);
    return c;
  }();
  return collator.get();
}

} // namespace

int collate(const QString& a, const QString& b) {
  const int r = localeCompare(a, b);
  return r != 0 ? r : QString::compare(a, b);
}

CollationKey::CollationKey(const QString& s) : text_(s) {
  if (QCollator* c = keyCollator()) key_.emplace(c->sortKey(s));
}

int CollationKey::compare(const CollationKey& other) const {
  if (key_ && other.key_) {
    const int r = key_->compare(*other.key_);
    if (r != 0) return r;
    return QString::compare(text_, other.text_);
  }
  return collate(text_, other.text_);
}

} // namespace platform::sql
