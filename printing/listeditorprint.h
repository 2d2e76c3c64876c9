#pragma once
// The list editor's print of the persons left outside its list, and xl.ini,
// through which the persons templates learn what they print. The print
// follows the print frame (printframe.h).
#include "printing/printframe.h"

#include <functional>

namespace printing {

// xl.ini of the out folder tells the persons templates what they print:
// [list] `name`, the kind of list of the editor's print, and `code`, the
// carrier of a division's print. Written through the ini layer; a failure
// throws platform::Error naming the file, before any document is run.
QString ListIniPath(const tdbengine& engine);
// [list] name = the kind, and `code` deleted.
void WriteListIniKind(const tdbengine& engine, const QString& kind);
// [list] code = "носителя " + the carrier; `name` as it was.
void WriteListIniCarrier(const tdbengine& engine, const QString& carrier);

// The kind of a list editor's link table by the substring tests in the order
// "m2list", "u2list", "ru2list", "d2list", "kd2list", starting from "p".
QString ListPrefixOf(const QString& listName);

// The list editor's print of the persons of its persons table outside its
// list (the working copies of the trash folder). The editor has saved its
// tree into the working link table; reload shows the saved list again.
void PrintPersonsOutsideList(const PrintContext& context, const QString& listName,
                             const std::function<void()>& reload);

} // namespace printing
