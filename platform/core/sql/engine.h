#pragma once
// Execution of parsed statements over a catalog of tables.
#include "platform/core/sql/eval.h"
#include "platform/core/sql/source.h"

namespace platform::sql {

// Runs a SELECT. The result holds every row it selected (it keeps the
// snapshots it read), so it stays readable whatever happens to the files.
std::shared_ptr<const RowSource> runSelect(Statement& st, Catalog& catalog, const Params& params);

// Runs an INSERT, UPDATE or DELETE: every new value is computed and checked
// before the catalog writes all of them at once. Returns the rows affected.
int runModify(Statement& st, Catalog& catalog, const Params& params);

// The qualifier of a table named without an alias: its bare name, or the file
// name without extension of a path.
QString defaultQualifier(const TableRef& t);

} // namespace platform::sql
