#pragma once
// Parsed local-SQL statements and expressions.
#include "platform/core/sql/value.h"

#include <QString>
#include <memory>
#include <vector>

namespace platform::sql {

enum class Op {
  Literal,
  Param,
  Column,
  Func, // LOWER, UPPER
  Neg,
  Add,
  Sub,
  Not,
  And,
  Or,
  Eq,
  Ne,
  Lt,
  Gt,
  Le,
  Ge,
  Like,
  In,
  IsNull,
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  Op op = Op::Literal;
  int pos = 0; // offset in the statement text, for messages
  Value literal;
  QString name;         // column, parameter or function name
  QString qualifier;    // table alias of a qualified column
  bool negated = false; // NOT LIKE, NOT IN, IS NOT NULL
  std::vector<ExprPtr> args;

  // Filled when the expression is bound to its tables.
  int table = -1;
  int column = -1;
};

struct TableRef {
  QString name;        // path or bare name as written
  bool quoted = false; // written between quotes (a path)
  QString alias;
  int pos = 0;
};

struct SelectItem {
  enum class Kind { Star, TableStar, Expression } kind = Kind::Expression;
  QString qualifier; // of TableStar
  ExprPtr expr;
  QString alias;
  int pos = 0;
};

struct OrderItem {
  ExprPtr expr;
  bool descending = false;
};

struct Assignment {
  QString column;
  int pos = 0;
  ExprPtr expr;
};

struct Statement {
  enum class Kind { Select, Insert, Update, Delete } kind = Kind::Select;
  QString text; // the statement as given, for messages

  // SELECT
  std::vector<SelectItem> items;
  std::vector<TableRef> from;
  std::vector<OrderItem> order;
  // INSERT, UPDATE, DELETE: the one table
  TableRef table;
  std::vector<Assignment> columns; // INSERT's column list (expr unused) or UPDATE's SET
  std::vector<ExprPtr> values;     // INSERT's VALUES
  ExprPtr where;
};

// Parses one statement; throws platform::Error naming the statement and the
// position of the fault.
Statement parseStatement(const QString& text);
// Parses an expression alone (dataset filters); same errors.
ExprPtr parseExpression(const QString& text);

// "строка 2, позиция 7" of an offset, and the full message of an error.
QString sqlErrorMessage(const QString& statement, int pos, const QString& what);

} // namespace platform::sql
