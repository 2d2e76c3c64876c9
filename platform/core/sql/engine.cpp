// Planner and executor: filters pushed to their tables, equality joins by
// hashing, ORDER BY by one n log n sort over precomputed keys.
#include "platform/core/sql/engine.h"

#include "platform/core/error.h"
#include "platform/core/sql/collation.h"

#include <QHash>
#include <algorithm>

namespace platform::sql {

int RowSource::columnIndex(const QString& name) const {
  const std::vector<Column>& cols = columns();
  for (int i = 0; i < int(cols.size()); ++i)
    if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The alias wins. Otherwise a quoted "C:\DATA\SALES.DBF" becomes SALES; a bare name keeps its
// dots, and a quoted name that starts with its only dot is not cut to nothing.
QString defaultQualifier(const TableRef& t) {
  if (!t.alias.isEmpty()) return t.alias;
  QString name = t.name;
  const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
  if (slash >= 0) name = name.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (t.quoted && dot > 0) name.truncate(dot);
  return name;
}

namespace {

// Rows of a SELECT: per row, the row of each source table it combines, plus
// the values of computed columns.
class ResultSet : public RowSource {
public:
  struct ColumnMap {
    int table = -1; // -1: computed
    int column = 0; // source column or computed index
  };
  std::vector<Column> cols;
  std::vector<ColumnMap> map;
  std::vector<std::shared_ptr<const RowSource>> sources;
  std::vector<int> refs; // rowCount x sources.size()
  std::vector<Value> computed;
  int computedCount = 0;
  int rows = 0;

  const std::vector<Column>& columns() const override { return cols; }
  int rowCount() const override { return rows; }
  // With two sources, row 3 of table 1 is found at refs[3 * 2 + 1], and that source then decodes
  // the value. Nothing is copied for plain columns, which is why the result holds its sources by
  // shared pointer.
  Value value(int row, int column) const override {
    const ColumnMap& m = map[column];
    if (m.table < 0) return computed[size_t(row) * computedCount + m.column];
    return sources[m.table]->value(refs[size_t(row) * sources.size() + m.table], m.column);
  }
};

// "a AND (b OR c) AND d" gives the three parts a, b OR c, and d. The parts point into the
// statement's own tree, so the statement must outlive them.
void splitConjuncts(Expr* e, std::vector<Expr*>& out) {
  if (e->op == Op::And) {
    splitConjuncts(e->args[0].get(), out);
    splitConjuncts(e->args[1].get(), out);
  } else {
    out.push_back(e);
  }
}

// Hash key of a join value: texts by their text, other kinds by number.
struct JoinKey {
  bool text = false;
  double num = 0;
  QString str;
  bool operator==(const JoinKey& o) const { return text == o.text && num == o.num && str == o.str; }
};
size_t qHash(const JoinKey& k, size_t seed = 0) {
  return k.text ? ::qHash(k.str, seed) : ::qHash(k.num, seed);
}
// Null gives no key, so rows with a null join value match nothing. Dates, numbers and logicals
// share the num field; the check of kinds in equiJoin keeps them from meeting each other.
std::optional<JoinKey> joinKey(const Value& v) {
  if (v.isNull()) return std::nullopt;
  JoinKey k;
  k.text = v.kind == Value::Kind::Text;
  if (k.text)
    k.str = v.str;
  else
    k.num = v.num;
  return k;
}

// Bit t of the mask is set when the condition uses table t. The applied flag makes sure that a
// condition is taken up by one stage of the join only.
struct Conjunct {
  Expr* expr;
  quint64 mask;
  bool applied = false;
};

// Runs one SELECT. The steps share rows_: join fills it, order rearranges it and materialize moves
// it into the result, so a runner serves for a single run. Binding writes table and column numbers
// into the statement's expressions.
class SelectRunner {
public:
  SelectRunner(Statement& st, Catalog& catalog, const Params& params)
      : st_(st), catalog_(catalog), params_(params) {}

  std::shared_ptr<const RowSource> run() {
    // Table sets are kept as bits of a 64-bit mask, and this limit stays well within it.
    if (st_.from.size() > 16) failAt(st_.from[16].pos, QStringLiteral("слишком много таблиц"));
    openTables();
    bindAll();
    join();
    auto result = std::make_shared<ResultSet>();
    result->sources = sources_;
    // Columns come before ordering, because ORDER BY looks up result columns by name or number.
    buildColumns(*result);
    order();
    materialize(*result);
    return result;
  }

private:
  [[noreturn]] void failAt(int pos, const QString& what) const {
    throw Error(sqlErrorMessage(st_.text, pos, what));
  }

  void openTables() {
    for (const TableRef& t : st_.from) {
      const QString q = defaultQualifier(t);
      // Two tables with one qualifier could not be told apart, so joining a table to itself needs
      // an alias. SALES and sales count as the same.
      for (const ScopeTable& s : scope_)
        if (s.qualifier.compare(q, Qt::CaseInsensitive) == 0)
          failAt(t.pos, QStringLiteral("псевдоним %1 повторяется").arg(q));
      sources_.push_back(catalog_.read(t));
      // The scope holds a plain pointer; sources_ owns the table and keeps it alive.
      scope_.push_back({q, sources_.back().get()});
    }
  }

  void bindAll() {
    for (SelectItem& item : st_.items) {
      if (item.kind == SelectItem::Kind::Expression) bindExpr(*item.expr, scope_, params_, st_.text);
      if (item.kind == SelectItem::Kind::TableStar && tableOf(item.qualifier) < 0)
        failAt(item.pos, QStringLiteral("неизвестная таблица %1").arg(item.qualifier));
    }
    if (st_.where) {
      bindExpr(*st_.where, scope_, params_, st_.text);
      std::vector<Expr*> parts;
      splitConjuncts(st_.where.get(), parts);
      for (Expr* p : parts)
        conjuncts_.push_back({p, tablesUsed(*p)});
    }
  }

  int tableOf(const QString& qualifier) const {
    for (int t = 0; t < int(scope_.size()); ++t)
      if (scope_[t].qualifier.compare(qualifier, Qt::CaseInsensitive) == 0) return t;
    return -1;
  }

  // Rows of one table that pass the conditions on that table alone.
  std::vector<int> filtered(int t, Evaluator& ev) {
    std::vector<Conjunct*> mine;
    for (Conjunct& c : conjuncts_) {
      // A condition without tables, such as 1 = 0, is tested along with table 0, so a false
      // constant empties the result before any joining.
      if (!c.applied && (c.mask == (quint64(1) << t) || (c.mask == 0 && t == 0))) {
        mine.push_back(&c);
        c.applied = true;
      }
    }
    // The evaluator takes a row number for each table of the scope. Only slot t is filled, which
    // is enough because the chosen conditions use no other table.
    std::vector<int> rows(scope_.size(), 0);
    std::vector<int> out;
    const int n = sources_[t]->rowCount();
    out.reserve(n);
    for (int r = 0; r < n; ++r) {
      rows[t] = r;
      bool ok = true;
      for (Conjunct* c : mine)
        if (!(ok = ev.test(*c->expr, rows.data()))) break;
      if (ok) out.push_back(r);
    }
    return out;
  }

  // An equality between the tables already joined and table t, usable as a
  // hash key: both sides of one kind.
  Conjunct* equiJoin(quint64 bound, int t, Expr** probeSide, Expr** buildSide) {
    const quint64 bit = quint64(1) << t;
    for (Conjunct& c : conjuncts_) {
      if (c.applied || c.expr->op != Op::Eq) continue;
      Expr* a = c.expr->args[0].get();
      Expr* b = c.expr->args[1].get();
      const quint64 ma = tablesUsed(*a), mb = tablesUsed(*b);
      // The swap leaves in a the side that uses only the new table. For A.ID = B.ID with A joined
      // and t = 1, the masks are 1 and 2 and the bit is 2, so the sides are swapped. A side
      // without tables has mask 0 and is refused; such conditions belong to filtered.
      if (mb == bit && ma && (ma & ~bound) == 0)
        std::swap(a, b);
      else if (!(ma == bit && mb && (mb & ~bound) == 0))
        continue;
      const auto ka = staticKind(*a, scope_), kb = staticKind(*b, scope_);
      // When a kind is unknown or the kinds differ, the hash key could disagree with the
      // evaluator's own comparison. The condition then stays unapplied and is tested on the
      // combined rows instead.
      if (!ka || ka != kb) continue;
      *buildSide = a;
      *probeSide = b;
      return &c;
    }
    return nullptr;
  }

  // Adds one table per step to the rows joined so far, testing each condition as soon as its
  // tables are present, to keep the intermediate rows few.
  void join() {
    Evaluator ev(st_.text, scope_);
    const size_t width = scope_.size();
    std::vector<int> first = filtered(0, ev);
    // One flat array with width entries per row; the slots of tables not yet joined hold 0 until
    // their step fills them.
    rows_.assign(first.size() * width, 0);
    for (size_t i = 0; i < first.size(); ++i)
      rows_[i * width] = first[i];
    quint64 bound = 1;
    for (int step = 1; step < int(width); ++step) {
      // Next table: the first one joined by an equality, else the next in order.
      int t = -1;
      Conjunct* eq = nullptr;
      Expr *probe = nullptr, *build = nullptr;
      // For FROM A, B, C WHERE A.X = C.X AND C.Y = B.Y, C is joined first and B after it, which
      // avoids pairing every row of A with every row of B.
      for (int c = 1; c < int(width) && !eq; ++c)
        if (!(bound & (quint64(1) << c)) && (eq = equiJoin(bound, c, &probe, &build))) t = c;
      if (!eq)
        for (int c = 1; c < int(width) && t < 0; ++c)
          if (!(bound & (quint64(1) << c))) t = c;
      const std::vector<int> right = filtered(t, ev);
      // Marked before the remaining conditions are collected, so that the equality already settled
      // by the hash is not tested again on each pair.
      if (eq) eq->applied = true;
      bound |= quint64(1) << t;
      std::vector<Conjunct*> after;
      for (Conjunct& c : conjuncts_)
        if (!c.applied && (c.mask & ~bound) == 0) {
          after.push_back(&c);
          c.applied = true;
        }
      std::vector<int> out;
      std::vector<int> combo(width, 0);
      // Builds the candidate row in combo and appends it only when it passes the conditions that
      // became testable with table t.
      auto emitRow = [&](const int* left, int r) {
        std::copy(left, left + width, combo.begin());
        combo[t] = r;
        for (Conjunct* c : after)
          if (!ev.test(*c->expr, combo.data())) return;
        out.insert(out.end(), combo.begin(), combo.end());
      };
      const size_t leftCount = rows_.size() / width;
      if (eq) {
        // Build on the new table, probe in the order of the rows joined so far.
        QHash<JoinKey, int> head;
        head.reserve(qsizetype(right.size()));
        std::vector<int> next(right.size(), -1);
        // Going backwards and putting each row at the head of its chain leaves the chain in
        // ascending order. For rows 0, 1, 2 with one key, head ends at 0, next[0] is 1 and next[1]
        // is 2, so matches come out in table order.
        for (int i = int(right.size()) - 1; i >= 0; --i) {
          combo[t] = right[i];
          const std::optional<JoinKey> k = joinKey(ev.eval(*build, combo.data()));
          if (!k) continue;
          auto it = head.find(*k);
          if (it == head.end())
            head.insert(*k, i);
          else {
            next[i] = *it;
            *it = i;
          }
        }
        for (size_t l = 0; l < leftCount; ++l) {
          const int* left = &rows_[l * width];
          const std::optional<JoinKey> k = joinKey(ev.eval(*probe, left));
          // A left row with a null key is dropped, as the equality cannot hold for it.
          if (!k) continue;
          const auto it = head.constFind(*k);
          if (it == head.constEnd()) continue;
          for (int i = *it; i >= 0; i = next[i])
            emitRow(left, right[i]);
        }
      } else {
        // Without a usable equality every pair is tried, and emitRow drops those that fail the
        // conditions now testable.
        for (size_t l = 0; l < leftCount; ++l)
          for (int r : right)
            emitRow(&rows_[l * width], r);
      }
      rows_.swap(out);
    }
    // Conditions not yet applied (constants of a one-table statement are).
    std::vector<Conjunct*> rest;
    for (Conjunct& c : conjuncts_)
      if (!c.applied) rest.push_back(&c);
    if (!rest.empty()) {
      std::vector<int> out;
      for (size_t l = 0; l < rows_.size() / width; ++l) {
        const int* row = &rows_[l * width];
        bool ok = true;
        for (Conjunct* c : rest)
          if (!(ok = ev.test(*c->expr, row))) break;
        if (ok) out.insert(out.end(), row, row + width);
      }
      rows_.swap(out);
    }
  }

  void addColumn(ResultSet& r, const QString& name, int table, int column, const Column& type) {
    Column c = type;
    c.name = name;
    // A name met again gets "_1", "_2"... so that each column can be found.
    for (int n = 1;; ++n) {
      bool clash = false;
      for (const Column& o : r.cols)
        if (o.name.compare(c.name, Qt::CaseInsensitive) == 0) clash = true;
      if (!clash) break;
      c.name = name + QLatin1Char('_') + QString::number(n);
    }
    r.cols.push_back(c);
    r.map.push_back({table, column});
  }

  void buildColumns(ResultSet& r) {
    int expressions = 0;
    for (SelectItem& item : st_.items) {
      if (item.kind != SelectItem::Kind::Expression) {
        for (int t = 0; t < int(scope_.size()); ++t) {
          // A plain star takes every table in FROM order; a qualified one takes only the table it
          // names.
          if (item.kind == SelectItem::Kind::TableStar && t != tableOf(item.qualifier)) continue;
          const std::vector<Column>& cols = sources_[t]->columns();
          for (int c = 0; c < int(cols.size()); ++c)
            addColumn(r, cols[c].name, t, c, cols[c]);
        }
        continue;
      }
      // Plain columns are counted as well, stars are not: in SELECT A, B + 1 the second column is
      // called COLUMN2.
      ++expressions;
      Expr& e = *item.expr;
      // A plain column keeps its source's type and size and is read through the source, so it
      // needs no place among the computed values.
      if (e.op == Op::Column) {
        const Column& src = sources_[e.table]->columns()[e.column];
        addColumn(r, item.alias.isEmpty() ? src.name : item.alias, e.table, e.column, src);
        continue;
      }
      Column c;
      c.computed = true;
      // An expression whose kind cannot be told in advance is described as text.
      switch (staticKind(e, scope_).value_or(Value::Kind::Text)) {
      case Value::Kind::Number:
        c.type = FieldType::Float;
        c.size = 20;
        c.decimals = 4;
        break;
      case Value::Kind::Date:
        c.type = FieldType::Date;
        c.size = 8;
        break;
      case Value::Kind::Bool:
        c.type = FieldType::Logical;
        c.size = 1;
        break;
      default:
        c.type = FieldType::Character;
        c.size = 254;
        break;
      }
      // The position in this list is the column's index in the map. materialize evaluates the list
      // in the same order, so the two must stay in step.
      computedExprs_.push_back(&e);
      addColumn(r, item.alias.isEmpty() ? QStringLiteral("COLUMN%1").arg(expressions) : item.alias, -1,
                int(computedExprs_.size()) - 1, c);
    }
    r.computedCount = int(computedExprs_.size());
    result_ = &r;
  }

  // ORDER BY: a bare name of a result column (its alias or field name) or
  // its 1-based number means that column; anything else is an expression over
  // the tables.
  void order() {
    if (st_.order.empty()) return;
    const size_t width = scope_.size();
    const size_t n = rows_.size() / width;
    // Each key value becomes (kind, number): texts by their rank among the
    // distinct texts in collation order, so that rows compare as numbers.
    struct Cell {
      quint8 kind;
      double num;
    };
    struct Key {
      bool descending;
      std::vector<Cell> cells;
    };
    std::vector<Key> keys;
    Evaluator ev(st_.text, scope_);
    for (OrderItem& item : st_.order) {
      Key key{item.descending, {}};
      key.cells.reserve(n);
      const Expr& e = *item.expr;
      int outColumn = -1;
      // Result columns are searched first, so an alias hides a table field of the same name. A
      // qualified name skips this search and refers to the tables.
      if (e.op == Op::Column && e.qualifier.isEmpty()) {
        for (int c = 0; c < int(result_->cols.size()); ++c)
          if (result_->cols[c].name.compare(e.name, Qt::CaseInsensitive) == 0) {
            outColumn = c;
            break;
          }
      } else if (e.op == Op::Literal && e.literal.kind == Value::Kind::Number) {
        // Range-checked before the conversion: a huge number is no column.
        const double num = e.literal.num;
        // ORDER BY 2 gives index 1. ORDER BY 0 is out of range, and 1.5 is refused because it
        // turns into column 1, which is not equal to it.
        const bool inRange = num >= 1 && num <= double(result_->cols.size());
        outColumn = inRange ? int(num) - 1 : -1;
        if (!inRange || num != double(outColumn + 1))
          failAt(e.pos, QStringLiteral("нет столбца с номером %1").arg(formatNumber(e.literal.num)));
      }
      // Only expressions over the tables need binding here; those behind result columns were bound
      // in bindAll.
      if (outColumn < 0) bindExpr(*item.expr, scope_, params_, st_.text);
      QHash<QString, int> distinct;
      std::vector<QString> texts;
      for (size_t i = 0; i < n; ++i) {
        const int* row = &rows_[i * width];
        Value v;
        if (outColumn >= 0) {
          const ResultSet::ColumnMap& m = result_->map[outColumn];
          // Computed columns are evaluated here for the key and again in materialize, since their
          // values are stored only once the final row order is known.
          v = m.table >= 0 ? sources_[m.table]->value(row[m.table], m.column)
                           : ev.eval(*computedExprs_[m.column], row);
        } else {
          v = ev.eval(e, row);
        }
        if (v.kind == Value::Kind::Text) {
          auto it = distinct.constFind(v.str);
          if (it == distinct.constEnd()) {
            it = distinct.insert(v.str, int(texts.size()));
            texts.push_back(v.str);
          }
          // For now the cell holds the text's index in order of first appearance; the rank
          // replaces it after the loop.
          key.cells.push_back({quint8(v.kind), double(*it)});
        } else {
          key.cells.push_back({quint8(v.kind), v.num});
        }
      }
      // Texts met as "b", "a", "b" have indexes 0, 1, 0. Sorting gives byOrder {1, 0}, hence
      // rank[0] = 1 and rank[1] = 0, and the cells become 1, 0, 1. Collation runs only over
      // distinct texts, and as its order is total, no two of them tie.
      if (!texts.empty()) {
        std::vector<CollationKey> collation;
        collation.reserve(texts.size());
        for (const QString& t : texts)
          collation.emplace_back(t);
        std::vector<int> byOrder(texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
          byOrder[i] = int(i);
        std::sort(byOrder.begin(), byOrder.end(),
                  [&](int a, int b) { return collation[a].compare(collation[b]) < 0; });
        std::vector<int> rank(texts.size());
        for (size_t i = 0; i < byOrder.size(); ++i)
          rank[byOrder[i]] = int(i);
        for (Cell& c : key.cells)
          if (c.kind == quint8(Value::Kind::Text)) c.num = rank[int(c.num)];
      }
      keys.push_back(std::move(key));
    }
    std::vector<int> perm(n);
    for (size_t i = 0; i < n; ++i)
      perm[i] = int(i);
    // Nulls first (Null is the lowest kind); values of different kinds by kind.
    auto less = [&](int a, int b) {
      for (const Key& k : keys) {
        const Cell& x = k.cells[a];
        const Cell& y = k.cells[b];
        int c = int(x.kind) - int(y.kind);
        if (c == 0 && x.kind != quint8(Value::Kind::Null)) c = x.num < y.num ? -1 : (x.num > y.num ? 1 : 0);
        // Descending reverses the order of kinds as well, so nulls then come last. On a tie, two
        // nulls included, the next key decides.
        if (c != 0) return k.descending ? c > 0 : c < 0;
      }
      return false;
    };
    // A stable sort keeps rows that are equal in all keys in the order the join produced.
    std::stable_sort(perm.begin(), perm.end(), less);
    std::vector<int> sorted(rows_.size());
    for (size_t i = 0; i < n; ++i)
      std::copy(&rows_[size_t(perm[i]) * width], &rows_[size_t(perm[i]) * width] + width, &sorted[i * width]);
    rows_.swap(sorted);
  }

  // Runs after ordering, so that the computed values line up with the final rows, and evaluates
  // them before rows_ is moved away.
  void materialize(ResultSet& r) {
    const size_t width = scope_.size();
    r.rows = int(rows_.size() / width);
    if (!computedExprs_.empty()) {
      Evaluator ev(st_.text, scope_);
      r.computed.reserve(size_t(r.rows) * computedExprs_.size());
      for (int i = 0; i < r.rows; ++i)
        for (const Expr* e : computedExprs_)
          r.computed.push_back(ev.eval(*e, &rows_[i * width]));
    }
    r.refs = std::move(rows_);
  }

  Statement& st_;
  Catalog& catalog_;
  const Params& params_;
  Scope scope_;
  std::vector<std::shared_ptr<const RowSource>> sources_;
  std::vector<Conjunct> conjuncts_;
  std::vector<int> rows_; // joined rows, scope_.size() entries each
  std::vector<const Expr*> computedExprs_;
  ResultSet* result_ = nullptr;
};

[[noreturn]] void failAt(const Statement& st, int pos, const QString& what) {
  throw Error(sqlErrorMessage(st.text, pos, what));
}

// A failed conversion stops the statement with a message that names the value and the field,
// rather than storing null.
Value convertChecked(const Statement& st, int pos, const Value& v, const Column& c) {
  const std::optional<Value> out = convertForField(v, c.type);
  if (!out) failAt(st, pos, QStringLiteral("значение '%1' не подходит для поля %2").arg(toText(v), c.name));
  return *out;
}

} // namespace

std::shared_ptr<const RowSource> runSelect(Statement& st, Catalog& catalog, const Params& params) {
  if (st.kind != Statement::Kind::Select) failAt(st, 0, QStringLiteral("ожидается SELECT"));
  // The result holds its sources, row numbers and computed values itself, so it does not depend on
  // the runner or the statement afterwards.
  return SelectRunner(st, catalog, params).run();
}

// Works out all new rows from the snapshot before the catalog is asked to write, so an unknown
// field or an unsuitable value stops the statement with nothing written. Returns the number of
// rows affected.
int runModify(Statement& st, Catalog& catalog, const Params& params) {
  if (st.kind == Statement::Kind::Select) failAt(st, 0, QStringLiteral("SELECT не изменяет таблиц"));
  const std::shared_ptr<const RowSource> table = catalog.read(st.table);
  const std::vector<Column>& cols = table->columns();
  const Scope scope{{defaultQualifier(st.table), table.get()}};
  ChangeSet changes;

  if (st.kind == Statement::Kind::Insert) {
    std::vector<int> target;
    // Without a column list the values go to the fields in table order, so their number must match
    // exactly.
    if (st.columns.empty()) {
      if (st.values.size() != cols.size())
        failAt(st, st.values.front()->pos,
               QStringLiteral("число значений (%1) не равно числу полей таблицы (%2)")
                   .arg(st.values.size())
                   .arg(cols.size()));
      for (int c = 0; c < int(cols.size()); ++c)
        target.push_back(c);
    } else {
      for (const Assignment& a : st.columns) {
        const int c = table->columnIndex(a.column);
        if (c < 0) failAt(st, a.pos, QStringLiteral("в таблице нет поля %1").arg(a.column));
        target.push_back(c);
      }
    }
    // VALUES are bound to an empty scope, as there is no current row; that is why the evaluator
    // can be given a null row pointer.
    const Scope none;
    Evaluator ev(st.text, none);
    // Fields that the column list does not name keep a default Value.
    std::vector<Value> row(cols.size());
    for (size_t i = 0; i < st.values.size(); ++i) {
      bindExpr(*st.values[i], none, params, st.text);
      row[target[i]] =
          convertChecked(st, st.values[i]->pos, ev.eval(*st.values[i], nullptr), cols[target[i]]);
    }
    changes.inserted.push_back(std::move(row));
  } else {
    std::vector<int> target;
    for (Assignment& a : st.columns) {
      const int c = table->columnIndex(a.column);
      if (c < 0) failAt(st, a.pos, QStringLiteral("в таблице нет поля %1").arg(a.column));
      target.push_back(c);
      bindExpr(*a.expr, scope, params, st.text);
    }
    if (st.where) bindExpr(*st.where, scope, params, st.text);
    Evaluator ev(st.text, scope);
    for (int r = 0; r < table->rowCount(); ++r) {
      // With a single table in scope, the address of r serves as the whole array of row numbers.
      if (st.where && !ev.test(*st.where, &r)) continue;
      if (st.kind == Statement::Kind::Delete) {
        changes.deleted.push_back(r);
        continue;
      }
      std::vector<Value> row(cols.size());
      for (int c = 0; c < int(cols.size()); ++c)
        row[c] = table->value(r, c);
      // The right-hand sides read row r of the snapshot, not the row being built, so SET A = B, B
      // = A exchanges the two fields.
      for (size_t i = 0; i < target.size(); ++i)
        row[target[i]] =
            convertChecked(st, st.columns[i].pos, ev.eval(*st.columns[i].expr, &r), cols[target[i]]);
      changes.updated.emplace_back(r, std::move(row));
    }
  }
  // When no row matches, the catalog is not called at all.
  if (changes.affected() > 0) catalog.apply(st.table, *table, changes);
  return changes.affected();
}

} // namespace platform::sql
