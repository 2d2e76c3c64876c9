// Lexer and recursive-descent parser of the local-SQL statements.
#include "platform/core/error.h"
#include "platform/core/sql/ast.h"

namespace platform::sql {

QString sqlErrorMessage(const QString& statement, int pos, const QString& what) {
  int line = 1, column = 1;
  for (int i = 0; i < pos && i < statement.size(); ++i) {
    if (statement[i] == QLatin1Char('\n')) {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  // Both strings go in with one arg call, so a % followed by a digit inside them, as in LIKE '%1',
  // is not taken for a placeholder.
  return QStringLiteral("Ошибка SQL (строка %1, позиция %2): %3\nОператор: %4")
      .arg(line)
      .arg(column)
      .arg(what, statement.trimmed());
}

namespace {

// Keywords arrive as Ident and are told apart by the parser. A quoted name has its own type, so it
// can serve as a name even when it spells a keyword.
enum class Tok { End, Ident, QuotedIdent, String, Number, Param, Symbol };

struct Token {
  Tok type = Tok::End;
  QString text; // identifier, string content, parameter name or symbol
  double number = 0;
  int pos = 0;
};

bool isIdentStart(QChar c) {
  return c.isLetter() || c == QLatin1Char('_');
}
bool isIdentChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Splits the whole text before parsing begins, so a bad character is reported ahead of any grammar
// error. run closes the list with one End token, which the parser relies on when it looks ahead.
class Lexer {
public:
  explicit Lexer(const QString& text) : s_(text) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    for (;;) {
      while (i_ < s_.size() && s_[i_].isSpace())
        ++i_;
      Token t;
      t.pos = int(i_);
      if (i_ >= s_.size()) {
        out.push_back(t);
        return out;
      }
      const QChar c = s_[i_];
      if (isIdentStart(c)) {
        qsizetype j = i_;
        while (j < s_.size() && isIdentChar(s_[j]))
          ++j;
        t.type = Tok::Ident;
        t.text = s_.mid(i_, j - i_);
        i_ = j;
      } else if (c.isDigit() || (c == QLatin1Char('.') && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) {
        qsizetype j = i_;
        while (j < s_.size() && s_[j].isDigit())
          ++j;
        if (j < s_.size() && s_[j] == QLatin1Char('.')) {
          ++j;
          while (j < s_.size() && s_[j].isDigit())
            ++j;
        }
        // Without this check 12ab in a select list would read as the number 12 with the alias ab.
        if (j < s_.size() && isIdentStart(s_[j])) fail(int(j), QStringLiteral("неверное число"));
        t.type = Tok::Number;
        t.text = s_.mid(i_, j - i_);
        bool ok = false;
        t.number = t.text.toDouble(&ok);
        if (!ok) fail(t.pos, QStringLiteral("неверное число"));
        i_ = j;
      } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        t.type = c == QLatin1Char('\'') ? Tok::String : Tok::QuotedIdent;
        t.text = quoted(c);
      } else if (c == QLatin1Char(':') && i_ + 1 < s_.size() && isIdentStart(s_[i_ + 1])) {
        qsizetype j = i_ + 1;
        while (j < s_.size() && isIdentChar(s_[j]))
          ++j;
        t.type = Tok::Param;
        t.text = s_.mid(i_ + 1, j - i_ - 1);
        i_ = j;
      } else {
        static const char* const two[] = {"<>", "!=", "<=", ">="};
        t.type = Tok::Symbol;
        // Pairs are tried before single characters, otherwise <= would split into < and =. A minus
        // is a symbol of its own, so -5 is built by Parser::unary as a negation of 5.
        for (const char* op : two) {
          if (s_.mid(i_, 2) == QLatin1String(op)) t.text = QLatin1String(op);
        }
        if (t.text.isEmpty()) {
          if (QStringLiteral("=<>(),.*+-;").contains(c))
            t.text = c;
          else
            fail(t.pos, QStringLiteral("недопустимый символ \"%1\"").arg(c));
        }
        i_ += t.text.size();
      }
      out.push_back(t);
    }
  }

private:
  // Starts with i_ on the opening quote and leaves it just past the closing one. The input 'it''s'
  // gives it's; no other character is special, so line breaks are kept. An unclosed quote is
  // reported where it opened, not at the end of the text.
  QString quoted(QChar q) {
    const int start = int(i_);
    QString text;
    ++i_;
    for (;;) {
      if (i_ >= s_.size()) fail(start, QStringLiteral("не закрыта кавычка %1").arg(q));
      if (s_[i_] == q) {
        if (i_ + 1 < s_.size() && s_[i_ + 1] == q) { // doubled quote stands for one
          text += q;
          i_ += 2;
          continue;
        }
        ++i_;
        return text;
      }
      text += s_[i_++];
    }
  }
  [[noreturn]] void fail(int pos, const QString& what) { throw Error(sqlErrorMessage(s_, pos, what)); }

  const QString& s_;
  qsizetype i_ = 0;
};

// Recursive descent without backtracking: a grammar method starts at the current token, consumes
// what it recognises and throws on a mismatch. Precedence is the call chain, loosest first:
// orExpr, andExpr, notExpr, comparison, additive, unary, primary. The text is held by reference
// and must outlive the parser.
class Parser {
public:
  explicit Parser(const QString& text) : text_(text), toks_(Lexer(text).run()) {}

  Statement statement() {
    Statement st;
    st.text = text_;
    if (acceptKeyword("SELECT")) {
      st.kind = Statement::Kind::Select;
      select(st);
    } else if (acceptKeyword("INSERT")) {
      st.kind = Statement::Kind::Insert;
      insert(st);
    } else if (acceptKeyword("UPDATE")) {
      st.kind = Statement::Kind::Update;
      update(st);
    } else if (acceptKeyword("DELETE")) {
      st.kind = Statement::Kind::Delete;
      expectKeyword("FROM");
      st.table = tableRef(false);
      if (acceptKeyword("WHERE")) st.where = condition("WHERE");
    } else {
      fail(QStringLiteral("ожидается SELECT, INSERT, UPDATE или DELETE"));
    }
    finish();
    return st;
  }

  ExprPtr expressionOnly() {
    ExprPtr e = expression();
    finish();
    return e;
  }

private:
  // ---- tokens
  const Token& cur() const { return toks_[k_]; }
  bool isKeyword(const char* kw) const {
    return cur().type == Tok::Ident && cur().text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
  }
  bool acceptKeyword(const char* kw) {
    if (!isKeyword(kw)) return false;
    ++k_;
    return true;
  }
  void expectKeyword(const char* kw) {
    if (!acceptKeyword(kw)) fail(QStringLiteral("ожидается %1").arg(QLatin1String(kw)));
  }
  bool isSymbol(const char* s) const { return cur().type == Tok::Symbol && cur().text == QLatin1String(s); }
  bool acceptSymbol(const char* s) {
    if (!isSymbol(s)) return false;
    ++k_;
    return true;
  }
  void expectSymbol(const char* s) {
    if (!acceptSymbol(s)) fail(QStringLiteral("ожидается \"%1\"").arg(QLatin1String(s)));
  }
  [[noreturn]] void fail(const QString& what) const { failAt(cur().pos, what); }
  [[noreturn]] void failAt(int pos, const QString& what) const {
    throw Error(sqlErrorMessage(text_, pos, what));
  }
  void finish() {
    // One trailing semicolon is allowed; a second statement after it is an error, so one text
    // holds one statement.
    acceptSymbol(";");
    if (cur().type != Tok::End) fail(QStringLiteral("лишний текст после конца оператора"));
  }

  // Words that cannot be bare names. The list stops an alias without AS from swallowing the next
  // clause: in FROM T WHERE, the word WHERE is not the alias of T. LOWER and UPPER are absent and
  // can still name columns.
  static bool reserved(const QString& word) {
    static const char* const words[] = {"SELECT", "FROM",  "WHERE",  "ORDER",  "BY",     "AND",
                                        "OR",     "NOT",   "LIKE",   "IN",     "IS",     "NULL",
                                        "AS",     "ASC",   "DESC",   "INTO",   "VALUES", "SET",
                                        "TRUE",   "FALSE", "INSERT", "UPDATE", "DELETE"};
    for (const char* w : words)
      if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return false;
  }
  QString identifier(const QString& what) {
    if ((cur().type == Tok::Ident && !reserved(cur().text)) || cur().type == Tok::QuotedIdent) {
      return toks_[k_++].text;
    }
    fail(QStringLiteral("ожидается %1").arg(what));
  }

  // ---- statements
  void select(Statement& st) {
    do {
      st.items.push_back(selectItem());
    } while (acceptSymbol(","));
    expectKeyword("FROM");
    do {
      st.from.push_back(tableRef(true));
    } while (acceptSymbol(","));
    if (acceptKeyword("WHERE")) st.where = condition("WHERE");
    if (acceptKeyword("ORDER")) {
      expectKeyword("BY");
      do {
        OrderItem item;
        item.expr = expression();
        if (acceptKeyword("DESC"))
          item.descending = true;
        else
          acceptKeyword("ASC");
        st.order.push_back(std::move(item));
      } while (acceptSymbol(","));
    }
  }

  SelectItem selectItem() {
    SelectItem item;
    item.pos = cur().pos;
    if (acceptSymbol("*")) {
      item.kind = SelectItem::Kind::Star;
      return item;
    }
    // Looks two tokens ahead for T.*, which expression would reject at the star. The reads stay
    // within the list because each test passes only on a token other than End, so another one
    // follows it.
    if ((cur().type == Tok::Ident || cur().type == Tok::QuotedIdent) && toks_[k_ + 1].type == Tok::Symbol &&
        toks_[k_ + 1].text == QLatin1String(".") && toks_[k_ + 2].type == Tok::Symbol &&
        toks_[k_ + 2].text == QLatin1String("*")) {
      item.kind = SelectItem::Kind::TableStar;
      item.qualifier = cur().text;
      k_ += 3;
      return item;
    }
    item.expr = expression();
    if (acceptKeyword("AS"))
      item.alias = identifier(QStringLiteral("имя столбца после AS"));
    else if ((cur().type == Tok::Ident && !reserved(cur().text)) || cur().type == Tok::QuotedIdent)
      item.alias = toks_[k_++].text;
    return item;
  }

  TableRef tableRef(bool allowAlias) {
    TableRef t;
    t.pos = cur().pos;
    if (cur().type == Tok::String || cur().type == Tok::QuotedIdent) {
      t.name = cur().text;
      t.quoted = true;
      ++k_;
      if (t.name.trimmed().isEmpty()) failAt(t.pos, QStringLiteral("пустое имя таблицы"));
    } else {
      t.name = identifier(QStringLiteral("имя таблицы"));
    }
    // Without AS only a bare word is taken as the alias; a quoted one needs AS.
    if (allowAlias) {
      if (acceptKeyword("AS"))
        t.alias = identifier(QStringLiteral("псевдоним таблицы"));
      else if (cur().type == Tok::Ident && !reserved(cur().text))
        t.alias = toks_[k_++].text;
    }
    return t;
  }

  void insert(Statement& st) {
    expectKeyword("INTO");
    st.table = tableRef(false);
    if (acceptSymbol("(")) {
      do {
        Assignment a;
        a.pos = cur().pos;
        a.column = identifier(QStringLiteral("имя поля"));
        st.columns.push_back(std::move(a));
      } while (acceptSymbol(","));
      expectSymbol(")");
    }
    expectKeyword("VALUES");
    // Kept so that a count mismatch points at the opening parenthesis of the values. Without a
    // column list st.columns is empty and the count is not checked here.
    const int valuesPos = cur().pos;
    expectSymbol("(");
    do {
      st.values.push_back(expression());
    } while (acceptSymbol(","));
    expectSymbol(")");
    if (!st.columns.empty() && st.columns.size() != st.values.size())
      failAt(valuesPos, QStringLiteral("число значений (%1) не равно числу полей (%2)")
                            .arg(st.values.size())
                            .arg(st.columns.size()));
  }

  void update(Statement& st) {
    st.table = tableRef(false);
    expectKeyword("SET");
    do {
      Assignment a;
      a.pos = cur().pos;
      a.column = identifier(QStringLiteral("имя поля"));
      // In T.FIELD the first name was the qualifier, so the second replaces it; a.pos still marks
      // the start of the pair.
      if (acceptSymbol(".")) a.column = identifier(QStringLiteral("имя поля")); // t.FIELD
      expectSymbol("=");
      a.expr = expression();
      st.columns.push_back(std::move(a));
    } while (acceptSymbol(","));
    if (acceptKeyword("WHERE")) st.where = condition("WHERE");
  }

  // A WHERE with nothing after it is an error, never "every row".
  ExprPtr condition(const char* after) {
    if (cur().type == Tok::End || isSymbol(";"))
      fail(QStringLiteral("после %1 нет условия").arg(QLatin1String(after)));
    return expression();
  }

  // ---- expressions
  ExprPtr node(Op op, int pos) {
    auto e = std::make_unique<Expr>();
    e->op = op;
    e->pos = pos;
    return e;
  }
  ExprPtr binary(Op op, int pos, ExprPtr a, ExprPtr b) {
    ExprPtr e = node(op, pos);
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
  }

  ExprPtr expression() {
    // depth_ is shared with notExpr and unary, so parentheses, NOTs and minus signs add up to one
    // limit. The outermost expression takes one level, which leaves room for 199 nested
    // parentheses. An error leaves the counter raised, which does not matter because the exception
    // ends the parse.
    if (++depth_ > 200) fail(QStringLiteral("выражение слишком глубоко вложено"));
    ExprPtr e = orExpr();
    --depth_;
    return e;
  }

  // AND is parsed inside each operand, so A OR B AND C becomes A OR (B AND C). The loop groups
  // equal operators from the left, and the node's position is that of the operator.
  ExprPtr orExpr() {
    ExprPtr e = andExpr();
    while (isKeyword("OR")) {
      const int pos = cur().pos;
      ++k_;
      e = binary(Op::Or, pos, std::move(e), andExpr());
    }
    return e;
  }
  ExprPtr andExpr() {
    ExprPtr e = notExpr();
    while (isKeyword("AND")) {
      const int pos = cur().pos;
      ++k_;
      e = binary(Op::And, pos, std::move(e), notExpr());
    }
    return e;
  }
  ExprPtr notExpr() {
    // NOT takes a whole comparison but not an AND: NOT A = 1 AND B = 2 reads as (NOT (A = 1)) AND
    // (B = 2).
    if (isKeyword("NOT")) {
      const int pos = cur().pos;
      ++k_;
      if (++depth_ > 200) fail(QStringLiteral("выражение слишком глубоко вложено"));
      ExprPtr e = node(Op::Not, pos);
      e->args.push_back(notExpr());
      --depth_;
      return e;
    }
    return comparison();
  }
  ExprPtr comparison() {
    ExprPtr left = additive();
    const int pos = cur().pos;
    static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"!=", Op::Ne},
                                                     {"<", Op::Lt}, {">", Op::Gt},  {"<=", Op::Le},
                                                     {">=", Op::Ge}};
    // One call reads at most one comparison, so A = B = C leaves the second = behind and a caller
    // rejects it. The order of the table does not matter, since the lexer already delivers <= as
    // one symbol.
    for (const auto& [sym, op] : ops) {
      if (acceptSymbol(sym)) return binary(op, pos, std::move(left), additive());
    }
    if (acceptKeyword("IS")) {
      ExprPtr e = node(Op::IsNull, pos);
      e->negated = acceptKeyword("NOT");
      expectKeyword("NULL");
      e->args.push_back(std::move(left));
      return e;
    }
    bool negated = false;
    // NOT is consumed only when LIKE or IN follows; otherwise it stays for the caller, which
    // reports it as out of place.
    if (isKeyword("NOT") && toks_[k_ + 1].type == Tok::Ident &&
        (toks_[k_ + 1].text.compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0 ||
         toks_[k_ + 1].text.compare(QLatin1String("IN"), Qt::CaseInsensitive) == 0)) {
      negated = true;
      ++k_;
    }
    if (acceptKeyword("LIKE")) {
      ExprPtr e = binary(Op::Like, pos, std::move(left), additive());
      e->negated = negated;
      return e;
    }
    if (acceptKeyword("IN")) {
      // The tested value is args[0] and the list follows from index 1, the layout Evaluator::eval
      // depends on. An empty list fails because at least one item is parsed.
      ExprPtr e = node(Op::In, pos);
      e->negated = negated;
      e->args.push_back(std::move(left));
      expectSymbol("(");
      do {
        e->args.push_back(additive());
      } while (acceptSymbol(","));
      expectSymbol(")");
      return e;
    }
    return left;
  }
  ExprPtr additive() {
    // Loops instead of recursing on the right, so that 10 - 3 - 2 is (10 - 3) - 2 = 5 and not 9.
    ExprPtr e = unary();
    for (;;) {
      const int pos = cur().pos;
      if (acceptSymbol("+"))
        e = binary(Op::Add, pos, std::move(e), unary());
      else if (acceptSymbol("-"))
        e = binary(Op::Sub, pos, std::move(e), unary());
      else
        return e;
    }
  }
  ExprPtr unary() {
    const int pos = cur().pos;
    if (acceptSymbol("-")) {
      if (++depth_ > 200) fail(QStringLiteral("выражение слишком глубоко вложено"));
      ExprPtr e = node(Op::Neg, pos);
      e->args.push_back(unary());
      --depth_;
      return e;
    }
    if (acceptSymbol("+")) return unary();
    return primary();
  }
  ExprPtr primary() {
    // The reference stays valid after k_ moves because the token list does not change during
    // parsing, so t still gives the position of the node's first token while cur() is further on.
    const Token& t = cur();
    switch (t.type) {
    case Tok::Number: {
      ExprPtr e = node(Op::Literal, t.pos);
      e->literal = Value::number(t.number);
      ++k_;
      return e;
    }
    case Tok::String: {
      ExprPtr e = node(Op::Literal, t.pos);
      e->literal = Value::text(t.text);
      ++k_;
      return e;
    }
    case Tok::Param: {
      ExprPtr e = node(Op::Param, t.pos);
      e->name = t.text;
      ++k_;
      return e;
    }
    case Tok::Symbol:
      if (acceptSymbol("(")) {
        ExprPtr e = expression();
        expectSymbol(")");
        return e;
      }
      break;
    case Tok::Ident:
      if (acceptKeyword("TRUE") || acceptKeyword("FALSE")) {
        ExprPtr e = node(Op::Literal, t.pos);
        e->literal =
            Value::boolean(toks_[k_ - 1].text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
        return e;
      }
      if (acceptKeyword("NULL")) return node(Op::Literal, t.pos);
      // A name followed by a parenthesis is a call, while LOWER without one can still be a column.
      if (toks_[k_ + 1].type == Tok::Symbol && toks_[k_ + 1].text == QLatin1String("(")) {
        const QString fn = t.text.toUpper();
        if (fn != QLatin1String("LOWER") && fn != QLatin1String("UPPER"))
          fail(QStringLiteral("неизвестная функция %1").arg(t.text));
        ExprPtr e = node(Op::Func, t.pos);
        e->name = fn;
        k_ += 2;
        e->args.push_back(expression());
        expectSymbol(")");
        return e;
      }
      // Keeps SELECT FROM T from reading FROM as a column; the error at the end is raised instead.
      if (reserved(t.text)) break;
      [[fallthrough]];
    case Tok::QuotedIdent: {
      // Only names are stored; bindExpr fills in the table and column indexes later. A dot shows
      // that the first name was the qualifier, so for T.F the T moves there and F becomes the
      // name.
      ExprPtr e = node(Op::Column, t.pos);
      e->name = t.text;
      ++k_;
      if (acceptSymbol(".")) {
        e->qualifier = e->name;
        e->name = identifier(QStringLiteral("имя поля после \".\""));
      }
      return e;
    }
    case Tok::End:
      break;
    }
    fail(t.type == Tok::End ? QStringLiteral("оператор оборван: ожидается выражение")
                            : QStringLiteral("ожидается выражение"));
  }

  const QString& text_;
  std::vector<Token> toks_;
  // Index of the current token. It moves only past tokens already known not to be End, so cur()
  // stays within the list.
  size_t k_ = 0;
  int depth_ = 0;
};

} // namespace

Statement parseStatement(const QString& text) {
  return Parser(text).statement();
}
// No text is stored with the expression, so the caller must keep it and pass it to bindExpr and
// Evaluator for their error messages.
ExprPtr parseExpression(const QString& text) {
  return Parser(text).expressionOnly();
}

} // namespace platform::sql
