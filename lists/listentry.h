#pragma once
// The steps of a list-entry command around the list editor: the journal, the
// working copies made in the temporary folder, the copy back when the editor
// saved, and the declaration rows of the persons removed from the list.
#include <QString>
#include <QStringList>

class tdbengine;
struct ListKind;

// The nine files of a list: template, actual table and working copy of the
// link table, of the persons table and of its memo file.
struct ListEntryFiles {
  QString linkTemplate, actualLink, workLink;
  QString personsTemplate, actualPersons, workPersons;
  QString memoTemplate, actualMemo, workMemo;
};
ListEntryFiles EntryFilesOf(tdbengine& engine, const ListKind& kind);

// The two journal records of the kind's code (actual link table, actual
// persons table), then for the link table, the persons table and its memo
// file in turn: the actual table settled (a replacement a save left for the
// next open finished), the actual file made from its template when missing,
// then copied over the working copy. A table that cannot be settled is named
// in the box. A missing template ("Не найден шаблон таблицы
// …") or a failed copy is shown in a box naming the file, and the result is
// false: the editor must not open.
bool PrepareWorkingCopies(tdbengine& engine, const ListKind& kind);
// Opens the working tables the editor reads (persons, link, and for the
// district list the list folder's obase.dbf); throws platform::Error naming a
// table that cannot be read.
void CheckWorkingTables(tdbengine& engine, const ListKind& kind);
// Copies the working persons table with its memo file and the working link
// table back over the actual ones, together: all are copied beside their
// targets first and all go in place as one step, so neither a failure nor a
// crash leaves one table saved and the other not. A failure is shown ("the
// list was not saved, the working copies are kept") and gives false.
bool CopyBackWorkingCopies(tdbengine& engine, const ListKind& kind);
// The box of a list save that did not go in: why, when known, then "Список
// не сохранен. Рабочие копии оставлены в папке " and the folder.
void TellListNotSaved(const QString& why, const QString& workFolder);
// A message about a working copy told as about the table it stands for, the
// one the operator knows and repairs: each path of the working copy, or of a
// file beside it by the same name (its memo file), becomes that of the
// actual table. Paths are compared without regard to case.
QString ActualTableNamed(QString message, const QString& workingCopy, const QString& actualTable);
// The same for the working copies of a list's tables.
QString ActualListTablesNamed(tdbengine& engine, const ListKind& kind, const QString& message);
// Deletes every row of the persons from the ten declaration tables of the
// actual folder (tincome.dbf keeps its rows).
void DeleteRemovedPersonsRows(tdbengine& engine, const QStringList& codes);
