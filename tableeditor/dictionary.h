#pragma once
// The table dictionary as the administration form changes it: a table's
// fields and captions (<table>.ini), its mandatory fields (flc.ini), the pick
// list a field offers ([list] and [<FIELD>_list]), the reference list files
// and their catalogue lists.ini, all in the campaign's list folder (a path
// ending in a backslash). Every function opens the files it needs and closes
// them at once; writes go key by key through the ini layer.
#include <QList>
#include <QString>
#include <QStringList>

// The dictionary of a table file name ("plist.dbf" -> <folder>plist.ini).
QString DictionaryPath(const QString& folder, const QString& tableName);

// [hidden] keys: the table's fields, in file order.
QStringList DictionaryFields(const QString& folder, const QString& tableName);

// The last field in [hidden] order whose caption is the text; empty when none.
QString FieldOfCaption(const QString& folder, const QString& tableName, const QString& caption);

// The fields flc.ini [<table>] marks mandatory: the text before the first ":"
// of each key (a key without ":" gives its whole text).
QStringList MandatoryRuleFields(const QString& folder, const QString& tableName);

// Erases flc.ini [<table>] and writes "<FIELD>:notempty" for each field.
void WriteMandatoryFields(const QString& folder, const QString& tableName, const QStringList& fields);

// A field's pick list: the list file's name (without ".ini") and its section.
struct PickListRef {
  QString listName;
  QString section;
};
PickListRef FieldPickList(const QString& folder, const QString& tableName, const QString& field);
// The items (keys) of a section of <folder><listName>.ini.
QStringList ListItems(const QString& folder, const QString& listName, const QString& section);

// [list] <FIELD> = 1 and [<FIELD>_list] anew with "listname" and "listvalues".
void AssignPickList(const QString& folder, const QString& tableName, const QString& field,
                    const PickListRef& list);
// Deletes [list] <FIELD> and erases [<FIELD>_list]; the list file stays.
void DetachPickList(const QString& folder, const QString& tableName, const QString& field);
// Erases the section of the list file and writes the items as empty keys.
void WriteListItems(const QString& folder, const PickListRef& list, const QStringList& items);
// lists.ini [<listName>.ini] <section> = title.
void CatalogueList(const QString& folder, const PickListRef& list, const QString& title);

// lists.ini: every key of every section, in file order.
struct CatalogueEntry {
  QString section; // the key: a section of the list file, and the file's name
  QString title;
};
QList<CatalogueEntry> ReadCatalogue(const QString& folder);

// Why a typed list file name cannot be used, or the empty text: it must be a
// plain file name and may not name a file of the list folder other than a
// catalogued list (the campaign's settings, dictionaries and rules live there).
QString ListNameRefusal(const QString& folder, const QString& listName);
// Why a text cannot be written as an ini key (item, section or title), or the
// empty text.
QString KeyRefusal(const QString& text);
