#pragma once
// The checks a table must pass before the table editor saves it: the rules of
// flc.ini for every record of a list, the table-level rules of each kind of
// list, identical persons and the regional branches' rules. They work over a
// dataset and a message list, so they need no form: the editor hands in what
// they read of its grid and shows the progress they report.
#include "engine/settings.h"
#include "platform/core/error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {
class DataSet;
class Field;
class IniFile;
} // namespace platform

// The texts of one save, one per problem, in the order found.
class SaveMessages {
public:
  // Appends the text unless the list already holds it.
  void addOnce(const QString& text);
  void append(const QString& text);
  bool anyContains(const QString& part) const;
  const QStringList& texts() const { return texts_; }
  // The texts joined by "; ", as the summary box shows them.
  QString joined() const { return texts_.join(QStringLiteral("; ")); }

private:
  QStringList texts_;
};

// A value the rules cannot judge (a field the table lacks, a number or a date
// that is none, a damaged reference table): the save stops with one box
// naming the table, the field and the person, and the table keeps its rows.
class ListRuleError : public platform::Error {
public:
  using platform::Error::Error;
};

// The name capitalisation of flc.ini: the fields of [names] and the
// separators of [separators], read once.
struct NameRules {
  QStringList fields;     // [names] keys, in file order
  QStringList separators; // [separators] keys, then the blank
  static NameRules read(const QString& settingsFolder);
  // The text as ProperCaseName gives it.
  QString proper(const QString& text) const;
};

// Rewrites each field of the rules that is among gridFields on the dataset's
// current row. The row is posted only when a name changed or it already held
// changes, so running this per rule and row leaves unchanged rows alone.
void CapitaliseRowNames(platform::DataSet& dataset, const NameRules& rules, const QStringList& gridFields);

// A column of the editor's grid as the rules see it.
struct GridColumnView {
  QString field;
  bool visible = true;
  QString title; // as the operator knows the column; the field name when empty
};

// settings.ini [defaults] and the other campaign files one save reads, each
// key with the default of these checks.
struct ListSaveSettings {
  int refer = 0;
  ReferendumGroup referendumGroup = ReferendumGroup::None;
  int rgboolValue = 1;          // the record rules: non-zero means regional groups
  bool rgboolNumbering = false; // which text broken group numbering gets
  bool rgbool = true;           // every other use in the candidate list rules
  bool zbool = true;
  QString dvote = QStringLiteral("01.01.2001");
  QString machineRole = QStringLiteral("main");
  int vsys = -1;
  int maxpnum = 0, maxmnum = 0, maxznum = 0;
  int fp82 = -1, fp4 = 0, fp6 = 0, fp83 = 0;
  int rgq = 0;
  int rsgNum = 0, iagNum = 0;
  int maxrgnum = 0; // regroups.ini [settings]
  int minimumAge = 18;
};

// One save of a table: what it reads once and what its checks share.
class ListSave {
public:
  // Reads the settings, flc.ini's name rules and the table's dictionary of
  // the list folder settingsFolder (ending in a backslash).
  ListSave(const QString& tableName, const QString& settingsFolder, QList<GridColumnView> columns);
  ~ListSave();

  QString TableName;
  QString SettingsFolder;
  QList<GridColumnView> Columns;
  ListSaveSettings Settings;
  NameRules Names;
  // The record key of the first record that failed a record rule, and its
  // values kept separate: a "#" typed into a name would cut the key elsewhere.
  QString FirstErrorKey;
  QStringList FirstErrorValues;
  // From the editor's row deletion: the rows left after the last one, and
  // whether there was one.
  int RowsAfterDeletion = 0;
  bool RowDeleted = false;
  // Told how many steps of the editor's bar the checks went on by.
  std::function<void(int steps)> Advance;

  // The dictionary's [caption] of a field; empty when none.
  QString caption(const QString& field) const;
  QStringList gridFields() const;
  // A fault of a row: names the table, the field and the row's person.
  [[noreturn]] void fail(platform::DataSet& dataset, const QString& field, const QString& problem) const;
  void advance(int steps) const {
    if (Advance) Advance(steps);
  }

private:
  std::unique_ptr<platform::IniFile> dictionary_;
};

// "LAST FIRST[ MID]": the middle name only when there is one.
QString NamesText(platform::DataSet& dataset);
// The names followed by the separator and the DATE_BIRTH text.
QString PersonText(platform::DataSet& dataset, const QString& beforeDate);

// The check of a list table ("list.dbf" in its name): the record rules of
// flc.ini [TableName] for every row, then the rules of its kind and identical
// persons; one summary box when it fails, then the move to the first faulty
// row with its box. True when the table may be saved.
bool CheckListTable(ListSave& save, platform::DataSet& dataset, const QString& flcPath);
// The check of the regional branches table: its numbers, one box when it fails.
bool CheckBranchTable(ListSave& save, platform::DataSet& dataset);
// One rule of flc.ini on the current record: the mandatory field it names,
// then the date rules and the name capitalisation that every rule runs.
bool CheckRecordRule(ListSave& save, platform::DataSet& dataset, const QString& rule, SaveMessages& messages);
// The same person twice or more.
bool CheckIdenticalPersons(ListSave& save, platform::DataSet& dataset, SaveMessages& messages);

// The named field of the table; a table without it fails the save with a
// ListRuleError naming both.
platform::Field* RequiredField(ListSave& save, platform::DataSet& dataset, const QString& name);

// True when the dataset's current row holds unposted changes (edit or insert).
bool RowPending(const platform::DataSet& dataset);
