#pragma once
// The rules of numbered entries: the order they are checked in and the
// sequence-number rule of the lists of representatives and trusted persons,
// the regional branches table and the member lists of referendum groups.
#include <QString>
#include <QStringList>

class ListSave;
class SaveMessages;
namespace platform {
class DataSet;
}

// An entry "group=number" of a row, "empty" standing for a blank side.
// Entries are ordered by group, then number, a blank before any value; equal
// entries keep their order. A side that is neither "empty" nor an integer
// throws ListRuleError.
void SortNumberedEntries(QStringList& entries);

// A side of an entry from a field of the current row: "empty" when blank,
// else its integer text; a text that is no integer fails naming the row.
QString NumberedSide(ListSave& save, platform::DataSet& dataset, const QString& field);

// The lists of representatives and trusted persons: numbers by LNUM, then the
// campaign's maximum of the kind as a box.
bool CheckNumberedList(ListSave& save, platform::DataSet& dataset, SaveMessages& messages);
// The regional branches: the mandatory branch fields, then the subject codes.
bool CheckBranchNumbers(ListSave& save, platform::DataSet& dataset, SaveMessages& messages);
// The member list of a referendum group: members of an initiative group,
// numbers by LNUM, the fewest members as a box.
bool CheckReferendumGroupList(ListSave& save, platform::DataSet& dataset, SaveMessages& messages);
