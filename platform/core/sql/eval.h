#pragma once
// Binding of expressions to the tables of a statement and their evaluation
// over one combination of rows.
#include "platform/core/sql/ast.h"
#include "platform/core/sql/source.h"

#include <QHash>

namespace platform::sql {

// Bound values of named parameters, by upper-cased name.
using Params = QHash<QString, Value>;

struct ScopeTable {
  QString qualifier; // alias, or the table's own name
  const RowSource* source = nullptr;
};
using Scope = std::vector<ScopeTable>;

// Resolves column names (an unqualified name is taken from the first table
// that has it), puts parameter values in, and converts a text literal compared
// with a numeric, date or logical column to that column's type. Throws
// platform::Error naming the statement, the position and the unknown name.
void bindExpr(Expr& e, const Scope& scope, const Params& params, const QString& statement);

// Tables an expression reads, as a bit mask of scope positions.
quint64 tablesUsed(const Expr& e);

// The kind of value an expression yields, when it is fixed by its form.
std::optional<Value::Kind> staticKind(const Expr& e, const Scope& scope);

class Evaluator {
public:
  Evaluator(const QString& statement, const Scope& scope);
  // rows[i] is the row of scope table i.
  Value eval(const Expr& e, const int* rows) const;
  // True only when the condition is true (false and unknown both fail).
  bool test(const Expr& e, const int* rows) const;

private:
  [[noreturn]] void fail(const Expr& e, const QString& what) const;
  Value arithmetic(const Expr& e, const Value& a, const Value& b) const;
  const QString& statement_;
  std::vector<const RowSource*> sources_;
};

// Comparison of two values with the conversions of the language: a text
// compared with a number, date or logical is converted to it. Returns nullopt
// when either is null or the two cannot be compared. Texts are equal when
// identical and ordered by the locale's collation.
std::optional<int> compareValues(const Value& a, const Value& b, bool equalityOnly);

// LIKE with % and _; case-sensitive.
bool likeMatch(const QString& text, const QString& pattern);

} // namespace platform::sql
