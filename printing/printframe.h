#pragma once
// The frame every print through a document template follows. A print lays out
// no document itself: it leaves in the out folder what the template's macro
// reads (copies of the campaign's configuration, '#'-separated texts written
// from the campaign's tables) and has the engine run the template. In
// commission mode the texts are those a medium brought into the out folder:
// nothing is exported, the header check passes and the texts keep their form.
//
// The steps, in the order a command takes them: (1) options, (2) rebuild the
// flat list, (3) hand-off copies, (4) export texts, (7) commission-mode
// per-person files, (8) journal, (5) header check, (6) print form of the list
// text, (9) run the template. Each command takes the steps it needs.
//
// Failures stop the command before the template runs, as platform::Error
// naming the file, for the command's guard to show: a copy that fails although
// its source exists, a writer or a transform that fails, an [out] name that is
// no plain name. A missing source of a copy is skipped.
#include "engine/settings.h"
#include "engine/xlog.h"
#include "platform/core/error.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class tdbengine;

namespace printing {

// What a print takes from the main window.
struct PrintContext {
  tdbengine& Engine;
  QString MainIniPath;         // the main settings file, read for [out] only
  bool CommissionMark = false; // the check mark of N33
};

// The record whose header step (5) checks.
enum class HeaderRecord {
  Association, // union.dbf: "НЕ заполнен файл сведений об избирательном объединении"
  Candidate, // pres.dbf: "НЕ заполнен файл сведений о кандидате на должность"
};

// The failures that stop a print, naming the file: a text or a cut that could
// not be written, a copy that failed although its source was there (with the
// system's reason).
platform::Error NotWrittenError(const QString& path);
platform::Error NotCopiedError(const QString& from, const QString& to, const QString& why);
// Copies the file, or throws NotCopiedError.
void CopyOrNotCopied(const QString& from, const QString& to);

// A text writer of the engine, called with the text's full path.
using TextWriter = std::function<bool(const QString& textPath)>;
// A list text transform or filter of the engine: (source path, target path).
using TextTransform = bool (tdbengine::*)(const QString&, const QString&);

class PrintFrame {
public:
  explicit PrintFrame(const PrintContext& context);

  tdbengine& engine() const { return engine_; }
  // Full paths of a table of the actual folder and of the sort folder.
  QString actualPath(const QString& table) const;
  QString sortedPath(const QString& table) const;
  // Step (4) runs: the check mark of N33 is off.
  bool exporting() const { return !commissionMark_; }
  // The engine's commission flag, which steps (5), (6) and (7) test.
  bool commissionMode() const;

  // The name of a text in the out folder from [out] of the main settings,
  // with the reader's default. Throws platform::Error for a name that is no
  // plain name.
  QString outName(OutFileKey key, OutFileReader reader = OutFileReader::Usual) const;
  // The names of the texts a print exports, read before it writes anything,
  // so that a name that is no plain name stops it first; empty in commission
  // mode, where nothing is exported.
  template <std::size_t N> std::array<QString, N> exportNames(const OutFileKey (&keys)[N]) const {
    std::array<QString, N> names;
    if (exporting())
      for (std::size_t i = 0; i < N; ++i)
        names[i] = outName(keys[i]);
    return names;
  }
  // Whether the print may write into the out folder
  // (tdbengine::OutFolderReady, Filled): every print asks it first, before
  // it changes anything; a refusal has said so in its box, and the print
  // ends.
  bool outFolderReady() const;
  // Full paths in the out folder and of a template of the documents folder.
  QString outPath(const QString& name) const;
  QString templatePath(const QString& templateName) const;
  // The fixed document label some print records carry instead of the
  // template opened: "c:\Pelvorn\base\docs\" + the document name.
  static QString documentLabel(const QString& documentName);

  // (3) Copies files of the list folder to the out folder under their names.
  void handoffCopies(const QStringList& names) const;
  // The flat list's copy in the sort folder: the actual folder's table with
  // its memo file, put in place as one pair (a table beside another table's
  // memo file reads wrong, so a stale memo file goes when the table has none).
  // A missing table leaves the sort folder as it was.
  void copyToSortFolder(const QString& tableName) const;
  // Rewrites the sort folder's table in that order, from the clean template.
  void sortInSortFolder(const QString& tableName, const QString& cleanTemplate,
                        const QStringList& order) const;
  // A sub-list of the temporary folder copied to the sort folder and sorted
  // there by name and birth date, the order the persons prints list it in.
  void sortWorkingListByName(const QString& tableName) const;

  // (4) One text: the journal record with the bare name as target, then the
  // writer on the out folder's file of that name. Throws when the writer
  // reports failure.
  void exportText(ActionCode code, const QString& name, const TextWriter& writer) const;
  // A text without a journal record.
  void writeText(const QString& name, const TextWriter& writer) const;
  // The same for the engine's table export of a table.
  void exportTable(ActionCode code, const QString& name, const QString& tablePath) const;
  // The association's three texts: the list from the sort folder's copy of
  // the list table, the association's record and the regional groups.
  void exportAssociationTexts(const QString& list, const QString& association, const QString& groups,
                              const QString& listTable = QStringLiteral("plist.dbf")) const;
  // The association's record and the regional groups alone.
  void exportAssociationAndGroups(const QString& association, const QString& groups) const;

  // (7) Restore: the kept copy of a text ("kand_pr_s.txt" for "kand_pr.txt"),
  // when the out folder holds it, copied back over the text.
  void restoreKeptCopy(const QString& name) const;
  // (7) Cut for one person: the kept copy is made from the text once, then the
  // text is rewritten from the kept copy by the filter, keeping the lines of
  // the person's key.
  void cutFromKeptCopy(const QString& name,
                       bool (tdbengine::*filter)(const QString&, const QString&, const QString&),
                       const QString& lineKey) const;
  // The same for several persons of a candidate's card: the lines of each of
  // their keys (positions 0-3) stay.
  void cutFromKeptCopy(const QString& name, const QStringList& personKeys) const;
  static QString keptCopyName(const QString& name);
  // The kept copy of a text, made from the text when the out folder has none
  // yet (a failed copy stops the print); its path.
  QString keptCopy(const QString& name) const;

  // (8) The print's journal record.
  void journal(ActionCode code, const QString& target) const;

  // (5) Passes when the record's "confname" is filled or in commission mode;
  // otherwise shows the record's box and fails.
  bool headerCheck(HeaderRecord record) const;

  // (6) Outside commission mode: the list text's print form written as "m_" +
  // its name, then copied over the list text.
  void printForm(const QString& listName, TextTransform transform) const;

  // (9) Runs the template of the documents folder; the document stays open
  // with the operator.
  void runTemplate(const QString& templateName) const;

private:
  void copyFile(const QString& from, const QString& to) const;

  tdbengine& engine_;
  MainSettings main_;
  bool commissionMark_;
};

} // namespace printing
