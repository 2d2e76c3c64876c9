#pragma once
// The district reference book (obase.dbf of the list folder) edited on a
// working copy in the temporary folder, without the form: the copy made, the
// edit handed out, the result checked, copied back and the districts' ini and
// texts derived from it.
#include <QString>

#include <functional>

class tdbengine;

struct DistrictBookEditSteps {
  // The working copy exists (the form may now offer the book's delete).
  std::function<void()> ready;
  // Edits the working copy at the path; 1 when the operator saved it.
  std::function<int(const QString& workingCopy)> edit;
};

// Journals the opening, makes the book from its clean template when the list
// folder has none, and edits a fresh working copy. A saved edit that passes
// the district import's rules and that the districts' ini can hold replaces
// the book, then okrugs.ini and the texts
// are written from it. A copy that cannot be made gets its box and ends the
// command; a refused edit or a book that cannot be replaced gets its box and
// the edit again, on the same working copy, until it saves or is left. True
// when the book was replaced.
bool EditDistrictBook(tdbengine& engine, const DistrictBookEditSteps& steps);
