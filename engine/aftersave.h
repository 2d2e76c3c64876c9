#pragma once
// Steps that follow a save and read the tables it put in place. A save whose
// replacement is left to the table's next open has said so in its box; what
// follows it waits, without a box of its own, until its tables are in place:
// the main window runs the kept steps after each command, and the export runs
// them before it reads what they write.
#include <QString>
#include <QStringList>
#include <functional>

class tdbengine;

namespace aftersave {

// Runs the step now when every table it reads (engine paths) is in place,
// else keeps it for the engine, replacing a kept step of the same name. The
// step's own failure throws.
void run(tdbengine& engine, const QString& name, const QStringList& tables, std::function<void()> step);
// Runs the engine's kept steps whose tables are now in place and keeps the
// others. Throws the first failure of a step after running the rest; with
// `required`, a kept step whose table still cannot be put in place is a
// failure too, naming the table.
void runKept(tdbengine& engine, bool required = false);
// Drops the engine's kept steps (the engine goes).
void forget(const tdbengine& engine);

} // namespace aftersave
