#pragma once
// Steps that follow a save and read the tables it put in place. A save whose
// replacement is left to the table's next open has said so in its box; what
// follows it waits, without a box of its own, until its tables are in place:
// the main window runs the kept steps after each command. A kept step lives
// as long as the engine: what must hold after a restart, or after a kept
// step that failed, a reader makes sure of itself (the export checks the
// person index against the persons table before it reads it).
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
// Drops the kept steps of the engine's current campaign: a command replaced
// or emptied the tables they follow.
void forgetCampaign(const tdbengine& engine);
// Drops the engine's kept steps (the engine goes).
void forget(const tdbengine& engine);

} // namespace aftersave
