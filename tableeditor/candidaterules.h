#pragma once
// The table-level rules of the two candidate lists saved from the table
// editor: the proportional list by regional group and number, the
// majoritarian list by district. Some findings are boxes that block nothing;
// the others go to the message list and refuse the save.
class ListSave;
class SaveMessages;
namespace platform {
class DataSet;
}

// The maxima and the fewest candidates, the numbering in each group or
// district, the general part, the district reference and the party share.
// Rewrites RGNUM (a list without groups) and the district name and type from
// obase.dbf.
bool CheckCandidateList(ListSave& save, platform::DataSet& dataset, SaveMessages& messages);
