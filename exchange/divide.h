#pragma once
// The alphabetical division of a list among the machines of distributed
// input: the listed persons in the order of their names, cut into parts, each
// part on a set-up medium of its own with the role "divide".
#include "exchange/transfer.h"

#include <functional>
#include <optional>

class tdbengine;

namespace platform {
class DataSet;
}

namespace exchange {

// Appends the current row of from to to, the named fields copied by name as
// text, but the group number RGNUM as an integer (a blank one stays blank),
// as both divisions write their persons tables.
void AppendDivisionRow(platform::DataSet& from, platform::DataSet& to, const QStringList& fields);

// The declaration tables that a division's medium carries for its persons,
// in the order they are built.
inline const QStringList kDeclarations{QStringLiteral("income.dbf"), QStringLiteral("property.dbf"),
                                       QStringLiteral("carz.dbf"),   QStringLiteral("opaper.dbf"),
                                       QStringLiteral("stock.dbf"),  QStringLiteral("account.dbf")};

// Their [files] entries on a division's set-up medium: each built in the
// trash folder, set up into the actual folder.
QList<MediumFile> DivisionDeclarationFiles();

// The declaration tables a part's build writes, each with its memo file
// where its clean template has one.
QStringList DeclarationTableNames(const tdbengine& engine);

// How a row reaches a division's table: fields by name as text (the link
// rows), as a division's persons row (AppendDivisionRow), or whole through
// the engine's record buffer.
enum class RowCopy { Text, DivisionPerson, Record };

// The rows of a query copied into a fresh copy of a template (with its memo
// file) at target.
void fillFromQuery(tdbengine& engine, const QString& sql, const QString& templatePath, const QString& target,
                   RowCopy copy, const QStringList& fields = {});

// The number of media asked of the operator: nothing for an empty or
// cancelled answer and for a number below 1; an answer that is no number is
// told in its box first.
std::optional<int> AskMediaCount();

// The rows of each part: per = count / n, the last part the remainder.
QList<int> PartSizes(int count, int n);

// The name a division's part goes by in its boxes: "Носитель 2 из 3", or
// with a carrier's name "Носитель «Север», 2 из 3" (k counted from 0).
QString PartLabel(int k, int n, const QString& carrier = QString());
// The medium chooser's caption for a part: "Выбор места сохранения — носитель 2 из 3".
QString PartChooserCaption(const QString& label);

// Builds a part's tables in the temporary folder (and, for the names in
// `actualNames`, in the actual folder), having first looked, as the medium
// writer does, for whatever would stop writing the files named there: all of
// it is said in one box naming the part, and nothing is built. A build that
// fails all the same is said in a box naming the part too. True when built.
bool BuildPart(tdbengine& engine, const QString& label, const QStringList& temporaryNames,
               const QStringList& actualNames, const std::function<void()>& build);

// The proportional list (first "p", second empty) and the lists of
// representatives and trusted persons (first "u", second "u", "d", "ru" or
// "kd"), divided onto n media. More media than the list has rows are refused
// in a box naming the largest count, and nothing is written. Each part's
// folder is asked for before the part is built: a folder that no medium may
// be is refused and asked again (ChooseMedium), a cancel skips the
// part.
void DivideCandidates(tdbengine& engine, const MediumChooser& choose, const QString& first,
                      const QString& second, int n);
void DivideRepresentatives(tdbengine& engine, const MediumChooser& choose, const QString& first,
                           const QString& second, int n);

// The files of one part's medium, for the same two texts and the campaign's
// vtype (which picks the header table of a representatives' list).
QList<MediumFile> DivisionPartFiles(const QString& first, const QString& second, int vtype);

} // namespace exchange
