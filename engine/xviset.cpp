/*
 * Shapes a grid from a table's dictionary ini: which columns show, their widths, titles, title
 * colours and pick lists. Each step opens the dictionary itself and matches its keys to the grid's
 * field names, so a step can also be called alone. The captions step also reads flc.ini, and the
 * pick list step the reference-list files, both from the list folder.
 */
#include "engine/xviset.h"

#include "platform/core/ini.h"
#include "platform/widgets/dbgrid.h"

namespace {

int columnCount(const platform::DBGrid& grid) {
  return grid.dataModel()->columnCount();
}

} // namespace

void ApplyGridView(const QString& dictionaryPath, const QString& folder, platform::DBGrid& grid,
                   const QString& rulesSection) {
  ApplyHiddenColumns(dictionaryPath, grid);
  ApplyColumnWidths(dictionaryPath, grid);
  ApplyColumnCaptions(dictionaryPath, folder, grid, rulesSection);
  ApplyPickLists(dictionaryPath, folder, grid);
}

void ApplyHiddenColumns(const QString& dictionaryPath, platform::DBGrid& grid) {
  const platform::IniFile dictionary(dictionaryPath);
  // The default of true hides a field that [hidden] does not list. Nothing here turns a column
  // back on, so one hidden earlier stays hidden.
  for (int c = 0; c < columnCount(grid); ++c)
    if (dictionary.readBool(QStringLiteral("hidden"), grid.columnField(c), true))
      grid.setColumnVisible(c, false);
}

void ApplyColumnWidths(const QString& dictionaryPath, platform::DBGrid& grid) {
  const platform::IniFile dictionary(dictionaryPath);
  for (int c = 0; c < columnCount(grid); ++c) {
    // A field without an entry reads as 0 and so keeps its width.
    const int width = dictionary.readInteger(QStringLiteral("width"), grid.columnField(c), 0);
    if (width > 0) grid.setColumnWidth(c, width);
  }
}

void ApplyColumnCaptions(const QString& dictionaryPath, const QString& folder, platform::DBGrid& grid,
                         const QString& rulesSection) {
  QStringList mandatory;
  // An empty section name leaves flc.ini unread and no title coloured.
  if (!rulesSection.isEmpty()) {
    const QString marker = QStringLiteral("notempty");
    for (const QString& key :
         platform::IniFile(folder + QStringLiteral("flc.ini")).readSection(rulesSection)) {
      const qsizetype at = key.indexOf(marker);
      // For the key "NAME:notempty" the marker is found at 5, left(5) gives "NAME:" and the chop
      // leaves "NAME". The marker is matched by case, the field name below is not.
      if (at >= 0) mandatory << key.left(at).chopped(at > 0 ? 1 : 0); // drop the ":" before the marker
    }
  }
  const platform::IniFile dictionary(dictionaryPath);
  for (int c = 0; c < columnCount(grid); ++c) {
    const QString field = grid.columnField(c);
    const QString caption = dictionary.readString(QStringLiteral("caption"), field, QString());
    // Skips the colour too, so a mandatory field without a caption is not marked.
    if (caption.isEmpty()) continue;
    grid.setColumnTitle(c, caption);
    for (const QString& name : mandatory)
      if (name.compare(field, Qt::CaseInsensitive) == 0)
        grid.setColumnTitleColor(c, platform::infoBackgroundColor());
  }
}

void ApplyPickLists(const QString& dictionaryPath, const QString& folder, platform::DBGrid& grid) {
  const platform::IniFile dictionary(dictionaryPath);
  for (int c = 0; c < columnCount(grid); ++c) {
    const QString field = grid.columnField(c);
    // The value in [list] is only a switch: any text that is not empty turns the pick list on.
    if (dictionary.readString(QStringLiteral("list"), field, QString()).isEmpty()) continue;
    // For a field KIND, [KIND_list] with listname=kinds and listvalues=main offers the keys of
    // [main] in kinds.ini of the list folder.
    const QString section = field + QStringLiteral("_list");
    const QString listName = dictionary.readString(section, QStringLiteral("listname"), QString());
    const QString listValues = dictionary.readString(section, QStringLiteral("listvalues"), QString());
    grid.setColumnPickList(
        c, platform::IniFile(folder + listName + QStringLiteral(".ini")).readSection(listValues));
  }
}
