#pragma once
// The locale's alphabetical order (Russian) for ordering texts in SQL: ORDER BY
// and the < > comparisons of texts.
#include <QCollatorSortKey>
#include <QString>
#include <optional>

namespace platform::sql {

// Negative, zero or positive as a sorts before, with or after b. Texts the
// locale holds equal are ordered by code points, so the order is total.
int collate(const QString& a, const QString& b);

// A key built once per text for sorting many rows.
class CollationKey {
public:
  explicit CollationKey(const QString& s);
  int compare(const CollationKey& other) const;

private:
  std::optional<QCollatorSortKey> key_;
  QString text_;
};

} // namespace platform::sql
