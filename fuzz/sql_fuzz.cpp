// Fuzz target of the local-SQL parser: any text either parses or gives a
// platform::Error; what parses is also run on two small tables held in memory.
#include "platform/core/error.h"
#include "platform/core/sql/engine.h"

#include <cstddef>
#include <cstdint>

using namespace platform::sql;

namespace {

class FuzzCatalog : public Catalog {
public:
  FuzzCatalog() {
    a_ = std::make_shared<MemorySource>(
        std::vector<Column>{{QStringLiteral("K"), platform::FieldType::Character, 10, 0},
                            {QStringLiteral("N"), platform::FieldType::Numeric, 5, 0},
                            {QStringLiteral("D"), platform::FieldType::Date, 8, 0},
                            {QStringLiteral("L"), platform::FieldType::Logical, 1, 0}});
    a_->addRow({Value::text(QStringLiteral("x")), Value::number(1), Value::date(QDate(2000, 1, 2)),
                Value::boolean(true)});
    a_->addRow({Value::text(QStringLiteral("Ёж")), Value(), Value(), Value()});
    a_->addRow(
        {Value::text(QString()), Value::number(-2.5), Value::date(QDate(1999, 3, 4)), Value::boolean(false)});
  }
  std::shared_ptr<const RowSource> read(const TableRef&) override { return a_; }
  void apply(const TableRef&, const RowSource&, const ChangeSet&) override {}

private:
  std::shared_ptr<MemorySource> a_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    Statement st = parseStatement(text);
    // Every table here has three rows, so a cross join of many tables grows as
    // 3^n: past four tables a run measures the machine, not the engine.
    if (st.from.size() > 4) return 0;
    FuzzCatalog catalog;
    Params params;
    params.insert(QStringLiteral("P"), Value::text(QStringLiteral("1")));
    if (st.kind == Statement::Kind::Select) {
      const auto r = runSelect(st, catalog, params);
      for (int i = 0; i < r->rowCount(); ++i)
        for (int c = 0; c < int(r->columns().size()); ++c)
          (void)toText(r->value(i, c));
    } else {
      runModify(st, catalog, params);
    }
  } catch (const platform::Error&) {
  }
  try {
    parseExpression(text);
  } catch (const platform::Error&) {
  }
  return 0;
}
