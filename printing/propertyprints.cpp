/*
 * Each print fills the out folder with text files and then runs a Word template's macro. Outside
 * commission mode the texts are exported from tables in the campaign's actual folder; in
 * commission mode a person's lines are cut from kept copies of texts that came on the medium. The
 * public functions share this through PrintFrame, which supplies the engine, the mode, the paths
 * and the journal. The order matters: out folder check, texts, journal entry, header check, macro.
 * A failed check ends the print before its document is made.
 */
#include "printing/propertyprints.h"

#include "engine/xdbengine.h"
#include "export/chooserrows.h"
#include "persons/routines.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

#include <optional>

namespace printing {

namespace {

// PrintCandidateProperty does not hand these over itself. The print that loops over chosen
// candidates does it once a round, before the first call.
const QStringList kHandoff{QStringLiteral("settings.ini"), QStringLiteral("code.ini"),
                           QStringLiteral("sub.txt")};

// Ties a table to its out file and its journal code. A row added to kDeclarations reaches both the
// candidate's export and the card export; the commission-mode cuts go by the separate lists of
// file names.
struct Declaration {
  OutFileKey key;
  ActionCode code;
  const char* table;
};

// The declaration texts in the order the property prints write them.
const Declaration kDeclarations[] = {
    {OutFileKey::Account, ActionCode::AccountTextWritten, "account.dbf"},
    {OutFileKey::Income, ActionCode::IncomeTextWritten, "income.dbf"},
    {OutFileKey::Obeez, ActionCode::ObeezTextWritten, "obeez.dbf"},
    {OutFileKey::Opaper, ActionCode::OpaperTextWritten, "opaper.dbf"},
    {OutFileKey::Stock, ActionCode::StockTextWritten, "stock.dbf"},
    {OutFileKey::Property, ActionCode::PropertyTextWritten, "property.dbf"},
    {OutFileKey::Carz, ActionCode::CarzTextWritten, "carz.dbf"},
    {OutFileKey::Ppowners, ActionCode::PpownersTextWritten, "ppowners.dbf"},
    {OutFileKey::Cpowners, ActionCode::CpownersTextWritten, "cpowners.dbf"},
    {OutFileKey::Usage, ActionCode::UsageTextWritten, "usage.dbf"},
};

// The medium's texts that the commission-mode cuts of a candidate's card take.
const char* const kCardTexts[] = {"akcii.txt", "cenbm.txt",   "deneg.txt",   "doxod.txt", "ist_dxd.txt",
                                  "nedv.txt",  "nedv_ob.txt", "prch_ob.txt", "trans.txt"};
// The co-owner texts stay whole: the documents join each co-owner to its
// person's row.
const char* const kCoOwnerTexts[] = {"ppowners.txt", "cpowners.txt"};

QString actual(const PrintFrame& frame, const char* name) {
  return frame.engine().PathOf(QStringLiteral("a"), QLatin1String(name));
}

// The person's identity from persons.dbf, located by its exact code; none
// when no row has it.
std::optional<QStringList> identityOf(const PrintFrame& frame, const QString& code) {
  const QString path = actual(frame, "persons.dbf");
  // A missing persons.dbf gives the same answer as an unknown code, so the caller stops with its
  // box instead of failing on the open.
  if (!platform::files::fileExists(path)) return std::nullopt;
  platform::Table persons(path);
  persons.setReadOnly(true);
  persons.open();
  for (persons.first(); !persons.eof(); persons.next()) {
    // The comparison is exact, with no trimming or conversion: key 12 does not find a row holding
    // 012. The first matching row ends the search.
    if (persons.fieldByName(QStringLiteral("PERSONCODE"))->asString() != code) continue;
    QStringList identity;
    // The result is positional: index 0 is the last name, index 3 the birth date.
    for (const char* field : {"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"})
      identity << persons.fieldByName(QLatin1String(field))->asString();
    return identity;
  }
  return std::nullopt;
}

// With secondFiles the declarations are written twice, for codes[0] under the usual names and for
// codes[1] under the second person's names. Without it they are written once, rows are named
// through the identities, and codes has no effect.
void exportCardTexts(const PrintFrame& frame, const QStringList& codes, bool secondFiles) {
  tdbengine& engine = frame.engine();
  const QString card = actual(frame, "jlist.dbf");
  // One text for the whole family: the document tells the persons apart by
  // name and birth date, which the card's own rows leave empty.
  QHash<QString, QStringList> identities;
  if (!secondFiles) {
    const QMap<QString, QStringList> persons = CardIdentitiesByCode(card, false);
    identities = QHash<QString, QStringList>(persons.cbegin(), persons.cend());
  }
  frame.exportText(ActionCode::CandidateHeaderTextWritten, frame.outName(OutFileKey::Pres),
                   [&](const QString& path) {
                     return engine.ExportTablePlain(path, card, tdbengine::TextValues::Printed);
                   });
  // The persons and groups texts stay outside this loop, since one file of each serves both
  // persons.
  for (int person = 0; person < (secondFiles ? 2 : 1); ++person) {
    for (const Declaration& d : kDeclarations) {
      const QString name = frame.outName(d.key);
      const QString table = actual(frame, d.table);
      const QString code = codes.value(person);
      // The journal names the [out] name for the second person's file too.
      frame.journal(d.code, name);
      // Journal and writing are separate calls here, unlike exportText, because the file written
      // for the second person differs from the name journaled.
      frame.writeText(person == 0 ? name : SecondPersonName(name), [&](const QString& path) {
        return secondFiles ? engine.ExportPersonRows(path, table, code, tdbengine::TextValues::Printed)
                           : engine.ExportRowsNamed(path, table, identities, tdbengine::TextValues::Printed);
      });
    }
  }
  frame.exportText(
      ActionCode::CandidateCardPersonsTextWritten, frame.outName(OutFileKey::UnionGl),
      [&](const QString& path) { return engine.WriteNominationText(path, tdbengine::TextValues::Printed); });
  frame.exportText(ActionCode::GroupsTextWritten, frame.outName(OutFileKey::Groups),
                   [&](const QString& path) {
                     return engine.WriteRegionalGroupsText(path, tdbengine::TextValues::Printed);
                   });
}

// Callers pass show and release as 1, 0 for a document printed singly or closing a batch, and 0, 1
// for each document inside a batch. The texts have to be written before this call.
void runDocument(const PrintFrame& frame, const QString& templateName, int show, int release) {
  frame.engine().RunWordMacro(frame.templatePath(templateName), show, release, 1);
}

} // namespace

// Cuts at the first dot, whatever the extension: nedv_ob.txt gives nedv_ob2.txt, and a.b.txt gives
// a2.txt. Names that differ only after their first dot would therefore share one file.
QString SecondPersonName(const QString& name) {
  return name.section(QLatin1Char('.'), 0, 0) + QStringLiteral("2.txt");
}

// Serves both the single print and each step of a batch, so it checks the out folder again and
// shows nothing of the batch's progress. The key goes to the line filters in one mode and to the
// table exports in the other.
void PrintCandidateProperty(const PrintContext& context, const QString& key, int show, int release) {
  const PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  tdbengine& engine = frame.engine();
  frame.journal(ActionCode::PropertyPrintStarted, QString());
  if (!frame.exporting()) {
    // The list text has its own line filter; the property texts after it share another.
    frame.cutFromKeptCopy(QStringLiteral("kand_pr.txt"), &tdbengine::FilterListLinesByPerson, key);
    for (const char* name :
         {"deneg.txt", "doxod.txt", "ist_dxd.txt", "cenbm.txt", "akcii.txt", "nedv.txt", "trans.txt"})
      frame.cutFromKeptCopy(QLatin1String(name), &tdbengine::FilterPropertyLinesByPerson, key);
  } else {
    // Another person's identity must never head this person's texts.
    const std::optional<QStringList> identity = identityOf(frame, key);
    if (!identity) {
      platform::tell(
          QStringLiteral("Кандидат с кодом %1 не найден в файле persons.dbf; сведения о нем не напечатаны")
              .arg(key));
      // Leaves before any text is exported. A batch is not told of it: it steps on to the next
      // person and still runs its closing document.
      return;
    }
    // This replaces the copy that the chooser was shown, which was sorted by name. The chosen keys
    // are already taken by then, and the next round copies and sorts again before showing the
    // chooser.
    frame.copyToSortFolder(QStringLiteral("plist.dbf"));
    frame.sortInSortFolder(QStringLiteral("plist.dbf"), QStringLiteral("plist.dbf"),
                           {QStringLiteral("RGNUM"), QStringLiteral("LNUM")});
    // Builds the writer for one table. The table path is captured by value because the parameter
    // is gone when the writer runs; key and identity are captured by reference and live until the
    // function ends. Dereferencing identity relies on the return above for a code not found.
    const auto personRows = [&](const QString& table) {
      return [&engine, table, &key, &identity](const QString& path) {
        return engine.ExportPersonRowsAs(path, table, key, *identity, tdbengine::TextValues::Printed);
      };
    };
    frame.exportText(ActionCode::ProportionalListTextWritten, frame.outName(OutFileKey::Prop),
                     personRows(actual(frame, "plist.dbf")));
    for (const Declaration& d : kDeclarations)
      frame.exportText(d.code, frame.outName(d.key), personRows(actual(frame, d.table)));
    // The association and the groups are exported without the key, so these texts are not narrowed
    // to the person.
    frame.exportTable(ActionCode::AssociationTextWritten, frame.outName(OutFileKey::Union),
                      actual(frame, "union.dbf"));
    frame.exportText(ActionCode::GroupsTextWritten, frame.outName(OutFileKey::Groups),
                     [&](const QString& path) {
                       return engine.WriteRegionalGroupsText(path, tdbengine::TextValues::Printed);
                     });
  }
  frame.journal(ActionCode::PropertyPrinted, frame.templatePath(QStringLiteral("lux.doc")));
  // A refusal here comes after the texts and the journal entry, so both remain although no
  // document is made.
  if (!frame.headerCheck(HeaderRecord::Association)) return;
  runDocument(frame, QStringLiteral("lux_gd07.doc"), show, release);
}

// Each round prepares the list, shows the chooser and branches on the number chosen: none ends the
// print, one gives a single visible document, several give a batch with a closing document.
void PrintChosenCandidatesProperty(const PrintContext& context, const PersonChooser& choose,
                                   const DocsProgress& progress) {
  // Checked before the loop so that the operator is not asked to choose when nothing could be
  // written.
  if (!PrintFrame(context).outFolderReady()) return;
  // Each print ends by offering the chooser again, until nobody is chosen.
  for (;;) {
    const PrintFrame frame(context);
    tdbengine& engine = frame.engine();
    engine.RebuildProportionalList();
    frame.handoffCopies(kHandoff);
    QStringList selected;
    if (!frame.commissionMode()) {
      frame.copyToSortFolder(QStringLiteral("plist.dbf"));
      // Namesakes are ordered by birth date, the last sort field.
      frame.sortInSortFolder(QStringLiteral("plist.dbf"), QStringLiteral("plist.dbf"),
                             {QStringLiteral("LAST_NAME"), QStringLiteral("FIRST_NAME"),
                              QStringLiteral("MID_NAME"), QStringLiteral("DATE_BIRTH")});
      selected = choose(engine.PathOf(QStringLiteral("s"), QStringLiteral("plist.dbf")), false);
    } else {
      // Called for its effect; the path it returns is not needed, as the chooser is told by its
      // second argument to use the text only.
      frame.keptCopy(QStringLiteral("kand_pr.txt"));
      selected = choose(engine.PathOf(QStringLiteral("s"), QStringLiteral("plist.dbf")), true);
    }
    const int n = int(selected.size());
    if (n == 0) return;
    // One person needs no progress panel, deletion of documents or closing document.
    if (n == 1) {
      PrintCandidateProperty(context, selected.first(), 1, 0);
      continue;
    }
    // A document left from before would be gathered with this run's.
    if (!engine.DeleteDocuments(QStringLiteral("o"))) return;
    // Every progress callback is tested before its call, so a caller may leave them unset.
    if (progress.start) progress.start(n);
    for (int i = 0; i < n; ++i) {
      if (progress.caption)
        progress.caption(QStringLiteral("Подготовка документа: %1 из %2").arg(i + 1).arg(n));
      PrintCandidateProperty(context, selected[i], 0, 1);
      if (progress.step) progress.step();
    }
    // Has to follow the loop, because it gathers the documents made there.
    runDocument(frame, QStringLiteral("prop_mp.doc"), 1, 0);
    if (progress.finish) progress.finish();
  }
}

// Uses the card's rows 0 and 1 and ignores later ones. The export goes by rowKeys, the
// commission-mode cuts by rowPersonKeys.
void PrintCandidateAndSpouseProperty(const PrintContext& context) {
  const PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  tdbengine& engine = frame.engine();
  frame.handoffCopies(kHandoff);
  const ChooserRows rows = LoadChooserRows(engine, actual(frame, "jlist.dbf"));
  // Also makes the indexing of rowKeys[0] and rowKeys[1] below valid.
  if (rows.rowKeys.size() < 2) {
    platform::tell(QStringLiteral("В карточке кандидата нет второго лица"));
    return;
  }
  // Without a code the export would write every row into the first person's texts.
  if (!frame.commissionMode() && rows.rowKeys[0].isEmpty()) {
    platform::tell(
        QStringLiteral("В карточке кандидата у первого лица нет кода: сведения об имуществе не напечатаны"));
    return;
  }
  if (frame.commissionMode()) {
    for (const char* text : kCardTexts) {
      const QString name = QLatin1String(text);
      frame.cutFromKeptCopy(name, &tdbengine::FilterPropertyLinesByPerson, rows.rowPersonKeys.value(0));
      // The second cut reads the kept copy again, because the out file now holds the first
      // person's lines. The filter is called directly so that it can write under another name.
      const QString kept = frame.keptCopy(name);
      if (!engine.FilterPropertyLinesByPerson(kept, frame.outPath(SecondPersonName(name)),
                                              rows.rowPersonKeys.value(1)))
        throw NotWrittenError(frame.outPath(SecondPersonName(name)));
    }
    // The second person's co-owners in files of his own, as the nominating
    // side writes them; the medium's whole texts stay as they came.
    for (const char* text : kCoOwnerTexts) {
      const QString name = QLatin1String(text);
      // The source here is the out file itself, which no cut in this print has narrowed. A failure
      // throws, so neither the journal entry nor the macro follows.
      if (!engine.FilterPropertyLinesByPerson(frame.outPath(name), frame.outPath(SecondPersonName(name)),
                                              rows.rowPersonKeys.value(1)))
        throw NotWrittenError(frame.outPath(SecondPersonName(name)));
    }
  }
  if (frame.exporting()) exportCardTexts(frame, {rows.rowKeys[0], rows.rowKeys[1]}, true);
  frame.journal(ActionCode::PropertyPrinted, frame.templatePath(QStringLiteral("jlux.doc")));
  if (!frame.headerCheck(HeaderRecord::Candidate)) return;
  runDocument(frame, QStringLiteral("plux.doc"), 1, 0);
}

// All persons of the card share one set of files, so no second names are used.
void PrintCandidateFamilyProperty(const PrintContext& context) {
  const PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  tdbengine& engine = frame.engine();
  frame.handoffCopies(kHandoff);
  const ChooserRows rows = LoadChooserRows(engine, actual(frame, "jlist.dbf"));
  const QString noCard = QStringLiteral("НЕ заполнен файл сведений о кандидате на должность");
  // The emptiness test comes before the cuts here, so an empty card leaves the medium's texts as
  // they are.
  if (frame.commissionMode()) {
    if (rows.lines.isEmpty()) {
      platform::tell(noCard);
      return;
    }
    // Every person the card lists, as the nominating side prints them.
    for (const char* text : kCardTexts)
      frame.cutFromKeptCopy(QLatin1String(text), rows.rowPersonKeys);
  }
  // The single empty code is only a filler: with secondFiles false the rows are named by the
  // identities of the card.
  if (frame.exporting()) exportCardTexts(frame, {QString()}, false);
  // Tested after the export, so for an empty card the texts are written, but no PropertyPrinted
  // entry or document follows.
  if (!frame.commissionMode() && rows.lines.isEmpty()) {
    platform::tell(noCard);
    return;
  }
  frame.journal(ActionCode::PropertyPrinted, frame.templatePath(QStringLiteral("gjlux.doc")));
  if (!frame.headerCheck(HeaderRecord::Candidate)) return;
  runDocument(frame, QStringLiteral("gjlux.doc"), 1, 0);
}

} // namespace printing
