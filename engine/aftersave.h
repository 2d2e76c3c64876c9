#pragma once
// Steps that follow a save and read the tables it put in place. A save whose
// replacement is left to the table's next open has said so in its box; what
// follows it waits, without a box of its own, until its tables are in place:
// the main window runs the kept steps after each command, and the export runs
// the person index's before it reads that index.
//
// A step belongs to the campaign that was current when its save ran: it runs
// only while that campaign is current again (its paths and the engine's then
// name the same folders), and the others wait.
#include <QString>
#include <QStringList>
#include <functional>

class tdbengine;

namespace aftersave {

// Runs the step now when every table it reads (engine paths) is in place,
// else keeps it for the engine's current campaign, replacing a kept step of
// the same name there. A step that writes a file is named after it. The
// step's own failure throws.
void run(tdbengine& engine, const QString& name, const QStringList& tables, std::function<void()> step);
// Runs the current campaign's kept steps whose tables are now in place and
// keeps the others. Throws the first failure of a step after running the
// rest.
void runKept(tdbengine& engine);
// Runs the current campaign's kept step of that name, if one is kept, and
// nothing else. Throws its failure, or, when its table still cannot be put
// in place, a failure naming the table (the step stays kept).
void require(tdbengine& engine, const QString& name);
// Drops the kept steps of the engine's current campaign: a command replaced
// or emptied the tables they follow.
void forgetCampaign(const tdbengine& engine);
// Drops the engine's kept steps (the engine goes).
void forget(const tdbengine& engine);

} // namespace aftersave
