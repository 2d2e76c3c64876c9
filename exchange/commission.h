#pragma once
// Outside files brought into a campaign by the main menu: the election
// commission's load of a nominating body's medium into the out folder, the
// reload of the installed reference books and the import of the
// associations reference book.
#include "exchange/transfer.h"

#include <functional>
#include <optional>

class tdbengine;

namespace exchange {

// "Загрузить сведения с носителя": the files lying directly in the chosen
// folder replace the out folder's. An out folder that OutFolderReady refuses
// (missing, a file, a folder of the program's data) is named in a box before
// anything is chosen; a folder that no medium may be (MediumFolderRefusal:
// the out folder, a campaign's folder) is refused with its box and the
// chooser opens again. Nothing is cleared before the operator has chosen a
// folder that holds files; a file the clearing could not delete stops the
// load, and files that could not be copied are named in one box.
// True when the out folder was loaded.
bool LoadCommissionMedium(tdbengine& engine, const MediumChooser& choose);

// "Повторная загрузка справочников с носителя": after the question, installs
// the reference books of the three campaigns and says whether it did. True
// when the operator answered Yes: the program then closes.
bool ReloadReferenceBooks(tdbengine& engine);

// The file the operator picks to open, as a Windows path; nothing when
// cancelled.
using FileChooser = std::function<std::optional<QString>()>;

// "Импортирование справочник ОО": after the question, the associations text
// the operator picks becomes the list folder's pubun.dbf.
void ImportAssociationsBook(tdbengine& engine, const FileChooser& chooseFile);

} // namespace exchange
