/*
 * Reads and changes the ini files that describe a table to the editor: its fields, captions,
 * mandatory marks and pick lists. No state is kept between calls; each one builds a path from the
 * folder and opens the file anew. A field points to a list file and a section, and the keys of
 * that section are the items offered. The write functions do not test names or items themselves,
 * so the refusal functions belong before them. A new list file must also be catalogued, because an
 * existing file missing from the catalogue is refused as a list name afterwards.
 */
#include "tableeditor/dictionary.h"

#include "engine/xdbengine.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/initext.h"
#include "platform/core/text.h"

using platform::IniFile;

namespace {

const QString kHidden = QStringLiteral("hidden");
const QString kCaption = QStringLiteral("caption");
const QString kList = QStringLiteral("list");
const QString kListName = QStringLiteral("listname");
const QString kListValues = QStringLiteral("listvalues");

QString flcPath(const QString& folder) {
  return folder + QStringLiteral("flc.ini");
}
QString cataloguePath(const QString& folder) {
  return folder + QStringLiteral("lists.ini");
}
// The section for field PCODE, for example, is "PCODE_list".
QString listSection(const QString& field) {
  return field + QStringLiteral("_list");
}

// Files of the list folder that are no reference list, also before they exist.
const QStringList kReservedNames = {
    QStringLiteral("settings"), QStringLiteral("flc"),          QStringLiteral("regroups"),
    QStringLiteral("lists"),    QStringLiteral("admin"),        QStringLiteral("headers"),
    QStringLiteral("hints"),    QStringLiteral("actions"),      QStringLiteral("code"),
    QStringLiteral("copy"),     QStringLiteral("delete"),       QStringLiteral("okrugs"),
    QStringLiteral("subjects"), QStringLiteral("subjectsrod"),  QStringLiteral("rg_pop"),
    QStringLiteral("bounds"),   QStringLiteral("bounds_check"), QStringLiteral("r_temp"),
};

} // namespace

// The last four characters are cut unseen, so the name must carry an extension of that length. A
// name shorter than four characters gives left() a negative count, and it then returns the whole
// name.
QString DictionaryPath(const QString& folder, const QString& tableName) {
  return folder + tableName.left(tableName.size() - 4) + QStringLiteral(".ini");
}

QStringList DictionaryFields(const QString& folder, const QString& tableName) {
  return IniFile(DictionaryPath(folder, tableName)).readSection(kHidden);
}

// The comparison is exact, case included. A field without a caption reads as the empty text, so an
// empty caption finds the last such field.
QString FieldOfCaption(const QString& folder, const QString& tableName, const QString& caption) {
  const IniFile dictionary(DictionaryPath(folder, tableName));
  QString chosen;
  for (const QString& field : dictionary.readSection(kHidden))
    if (dictionary.readString(kCaption, field, QString()) == caption) chosen = field;
  return chosen;
}

// The kind of rule after the colon is not looked at, and a field with two rules is returned twice.
// "RGNUM:notempty" gives "RGNUM".
QStringList MandatoryRuleFields(const QString& folder, const QString& tableName) {
  QStringList fields;
  for (const QString& key : IniFile(flcPath(folder)).readSection(tableName))
    fields << key.section(QLatin1Char(':'), 0, 0);
  return fields;
}

void WriteMandatoryFields(const QString& folder, const QString& tableName, const QStringList& fields) {
  IniFile flc(flcPath(folder));
  flc.beginUpdate();
  // Rules of every kind for this table go, not just the notempty ones. An empty field list
  // therefore leaves the table without rules.
  flc.eraseSection(tableName);
  for (const QString& field : fields)
    flc.writeString(tableName, field + QStringLiteral(":notempty"), QString());
  flc.endUpdate();
}

// The [list] mark is not consulted; a field without a list section gives two empty texts, which
// ListItems answers with no items.
PickListRef FieldPickList(const QString& folder, const QString& tableName, const QString& field) {
  const IniFile dictionary(DictionaryPath(folder, tableName));
  return {dictionary.readString(listSection(field), kListName, QString()),
          dictionary.readString(listSection(field), kListValues, QString())};
}

QStringList ListItems(const QString& folder, const QString& listName, const QString& section) {
  // Without this test an empty name would open a file called just ".ini" in the folder.
  if (listName.isEmpty()) return {};
  return IniFile(folder + listName + QStringLiteral(".ini")).readSection(section);
}

void AssignPickList(const QString& folder, const QString& tableName, const QString& field,
                    const PickListRef& list) {
  IniFile dictionary(DictionaryPath(folder, tableName));
  dictionary.beginUpdate();
  dictionary.writeInteger(kList, field, 1);
  // Erasing first keeps keys of a formerly assigned list from staying beside the two written
  // below.
  dictionary.eraseSection(listSection(field));
  dictionary.writeString(listSection(field), kListName, list.listName);
  dictionary.writeString(listSection(field), kListValues, list.section);
  dictionary.endUpdate();
}

void DetachPickList(const QString& folder, const QString& tableName, const QString& field) {
  IniFile dictionary(DictionaryPath(folder, tableName));
  dictionary.beginUpdate();
  dictionary.deleteKey(kList, field);
  dictionary.eraseSection(listSection(field));
  dictionary.endUpdate();
}

// Items are stored as keys, so a repeated item is stored once and each must be a text KeyRefusal
// accepts. An empty list of items leaves the section erased.
void WriteListItems(const QString& folder, const PickListRef& list, const QStringList& items) {
  IniFile file(folder + list.listName + QStringLiteral(".ini"));
  file.beginUpdate();
  file.eraseSection(list.section);
  for (const QString& item : items)
    file.writeString(list.section, item, QString());
  file.endUpdate();
}

// The catalogue section is the file name with its extension and the key is the section inside that
// file. Cataloguing the same pair again replaces its title.
void CatalogueList(const QString& folder, const PickListRef& list, const QString& title) {
  IniFile(cataloguePath(folder)).writeString(list.listName + QStringLiteral(".ini"), list.section, title);
}

QList<CatalogueEntry> ReadCatalogue(const QString& folder) {
  const IniFile catalogue(cataloguePath(folder));
  QList<CatalogueEntry> entries;
  for (const QString& section : catalogue.readSections())
    for (const QString& key : catalogue.readSection(section))
      entries.append({key, catalogue.readString(section, key, QString())});
  return entries;
}

// The name passes through the form tests, then the reserved names, then the existing files; every
// refusal gives the same text.
QString ListNameRefusal(const QString& folder, const QString& listName) {
  const QString refused =
      QStringLiteral("Имя файла справочника \"%1\" недопустимо: справочник не записан").arg(listName);
  // The name with ".ini" becomes a section of the catalogue, so it has to be valid there as well
  // as on disk.
  if (!tdbengine::IsPlainName(listName) || !KeyRefusal(listName).isEmpty() ||
      !platform::IniText::validSectionName(listName + QStringLiteral(".ini")))
    return refused;
  QStringList reserved = kReservedNames;
  // The dictionaries of the administered tables, also those not installed.
  for (const QString& table :
       IniFile(folder + QStringLiteral("admin.ini")).readSection(QStringLiteral("tables")))
    reserved << table.section(QLatin1Char('.'), 0, 0);
  // Case is ignored because Windows file names ignore it: "Settings" would open the same file as
  // "settings".
  for (const QString& name : reserved)
    if (listName.compare(name, Qt::CaseInsensitive) == 0) return refused;
  const QString fileName = listName + QStringLiteral(".ini");
  if (!platform::files::fileExists(folder + fileName)) return {};
  // An existing file may only be a list the catalogue already names.
  return IniFile(cataloguePath(folder)).sectionExists(fileName) ? QString() : refused;
}

// Both tests must pass: the ini syntax has to allow the text as a key, and each character needs a
// place in code page 1251.
QString KeyRefusal(const QString& text) {
  if (platform::IniText::validKeyName(text) && platform::fitsCp1251(text)) return {};
  return QStringLiteral("Значение \"%1\" не может быть записано в справочник").arg(text);
}
