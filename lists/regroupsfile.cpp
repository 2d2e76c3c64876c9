/*
 * Keeps the group numbers in p2list.dbf in step with the order of [regroups] when groups are moved
 * or deleted. A new table is built aside from the clean template, then saveWithTable runs the ini
 * change and puts the table in place. Callers describe a move as a list of new numbers, one for
 * each position in [regroups], and pass the ini change as a callback, so that it runs only after
 * the table has been built.
 */
#include "lists/regroupsfile.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

#include <optional>

namespace {

const QString kRegroups = QStringLiteral("regroups");
const QString kAvailable = QStringLiteral("avaliable");

QString regroupsPath(tdbengine& engine) {
  return engine.PathOf(QStringLiteral("l"), QStringLiteral("regroups.ini"));
}

// regroups.ini saved and the rebuilt p2list.dbf put in place as one change:
// should either fail, regroups.ini gets its old text back (or goes again, when
// there was none) and the old table stays.
void saveWithTable(tdbengine& engine, tablefiles::RebuiltTable& table, const std::function<void()>& saveIni) {
  const QString ini = regroupsPath(engine);
  // Stays unset when there is no file, which the undo below must tell from a file that is empty.
  std::optional<QByteArray> old;
  if (platform::files::fileExists(ini)) old = platform::files::readFile(ini);
  try {
    saveIni();
    // The table goes last: once it is in place no step is left that could fail, so only the ini
    // text ever needs undoing.
    table.commit();
  } catch (const platform::Error&) {
    if (old)
      platform::files::saveFileAtomic(ini, *old);
    else
      platform::files::removeFile(ini);
    throw;
  }
}

} // namespace

void MoveGroupRows(tdbengine& engine, const QList<int>& newNumbers, const std::function<void()>& saveIni,
                   int shiftBeyond) {
  const QString links = engine.PathOf(QStringLiteral("a"), QStringLiteral("p2list.dbf"));
  if (!platform::files::fileExists(links)) {
    saveIni();
    return;
  }
  platform::Table old(links);
  old.setReadOnly(true);
  old.open();
  tablefiles::RebuiltTable rebuilt(engine.PathOf(QStringLiteral("c"), QStringLiteral("p2list.dbf")), links);
  platform::Table& table = rebuilt.table();
  platform::Field* group = old.fieldByName(QStringLiteral("RGNUM"));
  for (old.first(); !old.eof(); old.next()) {
    const int number = group->asInteger();
    // A group past the list's end (groups taken from regr.txt, an import)
    // is no group of the editor's, but its rows are candidates all the same.
    const bool beyond = number > newNumbers.size();
    // With new numbers 1, 0, 2 and a shift of -1, rows of group 2 are dropped, those of group 3 go
    // to 2, and those of group 4, past the end, go to 3.
    const int moved = number <= 0 ? 0 : beyond ? number + shiftBeyond : newNumbers.value(number - 1);
    if (number > 0 && moved == 0) continue;
    table.append();
    // Fields are matched by name, so their order may differ between the two tables; a field the
    // template lacks is left out.
    for (int f = 0; f < old.fieldCount(); ++f)
      if (platform::Field* target = table.fieldByName(old.field(f)->name()))
        target->setAsString(old.field(f)->asString());
    // Comes after the copying, which has just put the old number into this field.
    if (number > 0) table.fieldByName(QStringLiteral("RGNUM"))->setAsInteger(moved);
    table.post();
  }
  // The old table is closed before its file is replaced.
  old.close();

  saveWithTable(engine, rebuilt, saveIni);
}

bool DeleteRegionalGroup(tdbengine& engine, const QString& key) {
  const QStringList groups = platform::IniFile(regroupsPath(engine)).readSection(kRegroups);
  qsizetype position = -1;
  for (qsizetype i = 0; i < groups.size() && position < 0; ++i)
    if (groups[i].compare(key, Qt::CaseInsensitive) == 0) position = i;
  if (position < 0) return false;

  QList<int> numbers;
  // Groups before the deleted one keep their number, later ones drop by one: deleting the second
  // of four gives 1, 0, 2, 3.
  for (qsizetype i = 0; i < groups.size(); ++i)
    numbers << (i < position ? int(i) + 1 : i == position ? 0 : int(i));
  MoveGroupRows(
      engine, numbers,
      [&] {
        platform::IniFile regroups(regroupsPath(engine));
        regroups.beginUpdate();
        // The group's section lists its territories, so it must be read before it is erased below.
        for (const QString& territory : regroups.readSection(groups[position]))
          regroups.deleteKey(kAvailable, territory);
        regroups.eraseSection(groups[position]);
        regroups.deleteKey(kRegroups, groups[position]);
        regroups.endUpdate();
      },
      -1);
  return true;
}

void DeleteAllRegionalGroups(tdbengine& engine) {
  const auto saveIni = [&] {
    platform::IniFile regroups(regroupsPath(engine));
    regroups.beginUpdate();
    // [regroups] supplies the section names, so this loop has to run before that section goes.
    for (const QString& group : regroups.readSection(kRegroups))
      regroups.eraseSection(group);
    for (const char* section : {"regroups", "avaliable", "rgnum"})
      regroups.eraseSection(QString::fromLatin1(section));
    regroups.deleteKey(QStringLiteral("settings"), QStringLiteral("maxrgnum"));
    regroups.endUpdate();
  };
  const QString links = engine.PathOf(QStringLiteral("a"), QStringLiteral("p2list.dbf"));
  if (!platform::files::fileExists(links)) {
    saveIni();
    return;
  }
  // No row is appended, so what replaces the old table has none.
  tablefiles::RebuiltTable emptied(engine.PathOf(QStringLiteral("c"), QStringLiteral("p2list.dbf")), links);
  saveWithTable(engine, emptied, saveIni);
}
