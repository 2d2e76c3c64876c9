/*
 * Computes the value of a parsed expression for one combination of rows. bindExpr must run first:
 * it edits the tree in place, replacing column names with table and column indexes and parameters
 * with literals. Evaluator::eval then walks the tree recursively and reads cells through the
 * sources, so the scope must have the same order in both steps. A null Value doubles as the
 * unknown of three-valued logic, and test treats it as a failed condition.
 */
#include "platform/core/sql/eval.h"

#include "platform/core/error.h"
#include "platform/core/sql/collation.h"
#include "platform/core/textutil.h"

namespace platform::sql {
namespace {

QString typeName(FieldType t) {
  switch (t) {
  case FieldType::Numeric:
  case FieldType::Float:
    return QStringLiteral("число");
  case FieldType::Date:
    return QStringLiteral("дата");
  case FieldType::Logical:
    return QStringLiteral("логическое");
  default:
    return QStringLiteral("текст");
  }
}

bool isComparison(Op op) {
  return op == Op::Eq || op == Op::Ne || op == Op::Lt || op == Op::Gt || op == Op::Le || op == Op::Ge ||
         op == Op::In;
}

// A text literal beside a typed column takes the column's type.
void convertLiterals(Expr& e, const Scope& scope, const QString& statement) {
  // Only direct arguments count, and the first column among them sets the type for the whole
  // comparison, an IN list included. With a numeric field N, N IN ('1', '2') becomes a list of two
  // numbers here, once, and a text that does not fit already fails at binding.
  const Expr* column = nullptr;
  for (const ExprPtr& a : e.args) {
    if (a->op == Op::Column) {
      column = a.get();
      break;
    }
  }
  if (!column) return;
  const Column& c = scope[column->table].source->columns()[column->column];
  if (c.type == FieldType::Character || c.type == FieldType::Memo) return;
  for (ExprPtr& a : e.args) {
    if (a->op != Op::Literal || a->literal.kind != Value::Kind::Text) continue;
    const std::optional<Value> v = convertForField(a->literal, c.type);
    if (!v)
      throw Error(sqlErrorMessage(statement, a->pos,
                                  QStringLiteral("значение '%1' нельзя сравнить с полем %2 (%3)")
                                      .arg(a->literal.str, c.name, typeName(c.type))));
    a->literal = *v;
  }
}

} // namespace

void bindExpr(Expr& e, const Scope& scope, const Params& params, const QString& statement) {
  // Children go first because convertLiterals, run on the parent below, needs columns already
  // resolved to indexes and parameters already turned into literals. A text given through a
  // parameter is thus converted like one written in the statement.
  for (ExprPtr& a : e.args)
    bindExpr(*a, scope, params, statement);
  if (e.op == Op::Param) {
    const auto it = params.constFind(e.name.toUpper());
    if (it == params.constEnd())
      throw Error(sqlErrorMessage(statement, e.pos, QStringLiteral("не задан параметр :%1").arg(e.name)));
    // The parameter is gone from the tree after this, so other parameter values need a freshly
    // parsed expression.
    e.op = Op::Literal;
    e.literal = *it;
    return;
  }
  if (e.op == Op::Column) {
    for (int t = 0; t < int(scope.size()); ++t) {
      if (!e.qualifier.isEmpty() && scope[t].qualifier.compare(e.qualifier, Qt::CaseInsensitive) != 0)
        continue;
      const int c = scope[t].source->columnIndex(e.name);
      if (c >= 0) {
        e.table = t;
        e.column = c;
        return;
      }
      // A matching qualifier settles the table: a missing field is an error and later tables are
      // not tried. An unqualified name goes on to the next table.
      if (!e.qualifier.isEmpty())
        throw Error(sqlErrorMessage(statement, e.pos,
                                    QStringLiteral("в таблице %1 нет поля %2").arg(e.qualifier, e.name)));
    }
    if (!e.qualifier.isEmpty())
      throw Error(
          sqlErrorMessage(statement, e.pos, QStringLiteral("неизвестная таблица %1").arg(e.qualifier)));
    throw Error(sqlErrorMessage(statement, e.pos, QStringLiteral("неизвестное поле %1").arg(e.name)));
  }
  if (isComparison(e.op)) convertLiterals(e, scope, statement);
}

quint64 tablesUsed(const Expr& e) {
  // The bit number is the scope index set by bindExpr, so the tree must be bound first. A
  // condition on tables 0 and 2 yields 1 | 4 = 5.
  quint64 mask = e.op == Op::Column && e.table >= 0 && e.table < 64 ? (quint64(1) << e.table) : 0;
  for (const ExprPtr& a : e.args)
    mask |= tablesUsed(*a);
  return mask;
}

std::optional<Value::Kind> staticKind(const Expr& e, const Scope& scope) {
  switch (e.op) {
  case Op::Literal:
    if (e.literal.isNull()) return std::nullopt;
    return e.literal.kind;
  case Op::Column:
    switch (scope[e.table].source->columns()[e.column].type) {
    case FieldType::Character:
    case FieldType::Memo:
      return Value::Kind::Text;
    case FieldType::Numeric:
    case FieldType::Float:
      return Value::Kind::Number;
    case FieldType::Date:
      return Value::Kind::Date;
    case FieldType::Logical:
      return Value::Kind::Bool;
    }
    return std::nullopt;
  case Op::Func:
    return Value::Kind::Text;
  case Op::Neg:
    return Value::Kind::Number;
  case Op::Add:
  case Op::Sub: {
    const auto a = staticKind(*e.args[0], scope), b = staticKind(*e.args[1], scope);
    if (a == Value::Kind::Date && b == Value::Kind::Date) return Value::Kind::Number;
    if (a == Value::Kind::Date || b == Value::Kind::Date) return Value::Kind::Date;
    return Value::Kind::Number;
  }
  case Op::Param:
    return std::nullopt;
  default:
    return Value::Kind::Bool;
  }
}

std::optional<int> compareValues(const Value& a, const Value& b, bool equalityOnly) {
  if (a.isNull() || b.isNull()) return std::nullopt;
  if (a.kind == Value::Kind::Text && b.kind == Value::Kind::Text) {
    // For equality, 1 only means different, not greater, so a caller that needs an order must pass
    // equalityOnly as false.
    if (equalityOnly) return a.str == b.str ? 0 : 1;
    return collate(a.str, b.str);
  }
  Value x = a, y = b;
  auto convert = [](Value& text, Value::Kind to) {
    std::optional<Value> v;
    if (to == Value::Kind::Number)
      v = textToNumber(text.str);
    else if (to == Value::Kind::Date)
      v = textToDate(text.str);
    else if (to == Value::Kind::Bool)
      v = textToBool(text.str);
    if (!v || v->isNull()) return false;
    text = *v;
    return true;
  };
  // Two texts have returned above, so at most one side is text here and it takes the other side's
  // kind. The text '10' against the number 9 gives 1; a text that does not convert gives nullopt,
  // which eval turns into unknown.
  if (x.kind == Value::Kind::Text && !convert(x, y.kind)) return std::nullopt;
  if (y.kind == Value::Kind::Text && !convert(y, x.kind)) return std::nullopt;
  if (x.kind != y.kind) return std::nullopt;
  return x.num < y.num ? -1 : (x.num > y.num ? 1 : 0);
}

bool likeMatch(const QString& text, const QString& pattern) {
  return wildcardMatch(text, pattern, u'%', u'_');
}

// The statement is held by reference and the sources by pointer, so both must outlive the
// evaluator. sources_ keeps the scope order, which Expr::table indexes.
Evaluator::Evaluator(const QString& statement, const Scope& scope) : statement_(statement) {
  for (const ScopeTable& t : scope)
    sources_.push_back(t.source);
}

void Evaluator::fail(const Expr& e, const QString& what) const {
  throw Error(sqlErrorMessage(statement_, e.pos, what));
}

Value Evaluator::arithmetic(const Expr& e, const Value& a0, const Value& b0) const {
  if (a0.isNull() || b0.isNull()) return {};
  auto numeric = [&](const Value& v) {
    if (v.kind != Value::Kind::Text) return v;
    const std::optional<Value> n = textToNumber(v.str);
    if (!n) fail(e, QStringLiteral("'%1' не число").arg(v.str));
    return *n;
  };
  // Text on either side is read as a number, even beside a date, so a date plus '5' moves five
  // days on. The null check is repeated for a text that converts to null.
  const Value a = numeric(a0), b = numeric(b0);
  if (a.isNull() || b.isNull()) return {};
  const bool add = e.op == Op::Add;
  using K = Value::Kind;
  if (a.kind == K::Number && b.kind == K::Number) return Value::number(add ? a.num + b.num : a.num - b.num);
  // A day number is range-checked before the conversion: a huge offset is an
  // error of the statement, not an overflow.
  auto dateOf = [&](double day) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // cast drops a fraction: day 2460000.7 becomes 2460000.
    if (!(day >= 0 && day <= 1e9)) fail(e, QStringLiteral("дата вне допустимого диапазона"));
    return Value::date(QDate::fromJulianDay(qint64(day)));
  };
  if (a.kind == K::Date && b.kind == K::Number) return dateOf(add ? a.num + b.num : a.num - b.num);
  if (add && a.kind == K::Number && b.kind == K::Date) return dateOf(a.num + b.num);
  if (!add && a.kind == K::Date && b.kind == K::Date) return Value::number(a.num - b.num);
  fail(e, QStringLiteral("несовместимые типы в арифметике"));
}

Value Evaluator::eval(const Expr& e, const int* rows) const {
  switch (e.op) {
  case Op::Literal:
    return e.literal;
  case Op::Param:
    fail(e, QStringLiteral("не задан параметр :%1").arg(e.name));
  case Op::Column:
    return sources_[e.table]->value(rows[e.table], e.column);
  case Op::Func: {
    const Value v = eval(*e.args[0], rows);
    if (v.isNull()) return v;
    const QString s = toText(v);
    return Value::text(e.name == QLatin1String("LOWER") ? s.toLower() : s.toUpper());
  }
  case Op::Neg: {
    // Negation is zero minus the operand, so null stays null, text is converted, and a date ends
    // in the incompatible types error.
    const Value v = arithmetic(e, Value::number(0), eval(*e.args[0], rows));
    return v;
  }
  case Op::Add:
  case Op::Sub:
    return arithmetic(e, eval(*e.args[0], rows), eval(*e.args[1], rows));
  case Op::Not: {
    const Value v = eval(*e.args[0], rows);
    if (v.kind != Value::Kind::Bool) return {};
    return Value::boolean(v.num == 0);
  }
  case Op::And:
  case Op::Or: {
    const bool isAnd = e.op == Op::And;
    const Value a = eval(*e.args[0], rows);
    // False decides AND and true decides OR whatever the other side is, so one test serves both.
    // If neither side decides and both are boolean, they are both true for AND or both false for
    // OR, which is the value of isAnd. NULL AND FALSE is therefore false, while NULL AND TRUE is
    // unknown.
    if (a.kind == Value::Kind::Bool && (a.num != 0) != isAnd) return a; // short cut
    const Value b = eval(*e.args[1], rows);
    if (b.kind == Value::Kind::Bool && (b.num != 0) != isAnd) return b;
    if (a.kind == Value::Kind::Bool && b.kind == Value::Kind::Bool) return Value::boolean(isAnd);
    return {};
  }
  case Op::Eq:
  case Op::Ne:
  case Op::Lt:
  case Op::Gt:
  case Op::Le:
  case Op::Ge: {
    const bool eqOnly = e.op == Op::Eq || e.op == Op::Ne;
    const std::optional<int> c = compareValues(eval(*e.args[0], rows), eval(*e.args[1], rows), eqOnly);
    if (!c) return {};
    switch (e.op) {
    case Op::Eq:
      return Value::boolean(*c == 0);
    case Op::Ne:
      return Value::boolean(*c != 0);
    case Op::Lt:
      return Value::boolean(*c < 0);
    case Op::Gt:
      return Value::boolean(*c > 0);
    case Op::Le:
      return Value::boolean(*c <= 0);
    default:
      return Value::boolean(*c >= 0);
    }
  }
  case Op::Like: {
    const Value a = eval(*e.args[0], rows), b = eval(*e.args[1], rows);
    if (a.isNull() || b.isNull()) return {};
    return Value::boolean(likeMatch(toText(a), toText(b)) != e.negated);
  }
  case Op::In: {
    const Value a = eval(*e.args[0], rows);
    bool unknown = false;
    for (size_t i = 1; i < e.args.size(); ++i) {
      const std::optional<int> c = compareValues(a, eval(*e.args[i], rows), true);
      if (!c)
        unknown = true;
      else if (*c == 0)
        return Value::boolean(!e.negated);
    }
    // An item that could not be compared leaves the answer open unless another one matched: 2 IN
    // (1, NULL) and 2 NOT IN (1, NULL) are both unknown, while 1 IN (1, NULL) is true.
    if (unknown) return {};
    return Value::boolean(e.negated);
  }
  case Op::IsNull:
    return Value::boolean(eval(*e.args[0], rows).isBlank() != e.negated);
  }
  return {};
}

bool Evaluator::test(const Expr& e, const int* rows) const {
  // A row where N is null fails both N > 5 and NOT N > 5, since both are unknown.
  const Value v = eval(e, rows);
  return v.kind == Value::Kind::Bool && v.num != 0;
}

} // namespace platform::sql
