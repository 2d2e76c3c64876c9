#pragma once
// The association record (union.dbf) without the form: the checks of a save,
// the exit rules of the two candidate counts; and the caption and hints of the
// record forms of an association and of a referendum group.
#include <QString>
#include <QStringList>

// The record as the form shows it, and the two values kept in settings.ini.
struct AssociationValues {
  QString conftype;                   // CONFTYPE
  QString confname;                   // CONFNAME
  QString code;                       // CODE, the legal form
  QString registration;               // numregup, the party's registration number (Edit1)
  QString dslp, numclp, ndslp, nsslp; // the proportional list
  QString dslm, numclm, ndslm, nsslm; // the majoritarian list
  QString groupCount;                 // rgq, the number of regional groups (MaskEdit1)
};

// settings.ini [defaults] as the checks read it.
struct AssociationCheckSettings {
  int maxpnum = 0; // 0: no limit
  int maxmnum = 0; // 0: no limit
  int vsys = 2;
  int urovproved = 1;
  int fp69 = -1;
  int rgedit = 0;
};
AssociationCheckSettings ReadAssociationCheckSettings(const QString& settingsFolder);

struct AssociationFindings {
  QStringList messages; // every box, in the order the rules run
  bool passed = true;   // false when a refusing rule failed (the word count and the reference only warn)
};

// The checks of a save, a '#' in any typed text refused last
// (HashMarkRefusals). pubun.dbf of the settings folder is read for the
// party's number when it exists. A count that is no whole number throws
// (ReadTypedInteger) before any finding is made.
AssociationFindings CheckAssociation(const QString& settingsFolder, const AssociationValues& values,
                                     const AssociationCheckSettings& settings);

// A candidate count as the record keeps it, judged by the rule of the save:
// below 1 the save refuses it with "Число кандидатов должно быть больше 0!".
// For a value read back from the table (an older base or a medium may hold
// any text), so a text that is no whole number is told, not thrown.
enum class CandidateCount { Empty, Valid, BelowOne, NotWholeNumber };
CandidateCount StoredCandidateCount(const QString& count);

// A candidate count on leaving its field (limit 0: no limit). The box to show,
// empty when the count passes, and whether the focus goes back to the field.
struct CountExit {
  QString message;
  bool refocus = false;
};
// NUMCLP against maxpnum; the majoritarian one (NUMCLM against maxmnum) words
// the limit differently and always sends the focus back.
CountExit ProportionalCountExit(const QString& count, int limit);
CountExit MajoritarianCountExit(const QString& count, int limit);

// A party's name as the record keeps it: in double quotes, not doubled.
QString QuotedPartyName(const QString& name);

// A value of a record form with the caption its boxes name it by.
struct CaptionedValue {
  QString caption;
  QString value;
};
// "Знак "#" в поле <caption> недопустим!" for each value holding a '#', in
// order: the export writes the association's and the group's records into
// '#'-separated texts, where it would split the line.
QStringList HashMarkRefusals(const QList<CaptionedValue>& values);

// The caption of a record form: headers.ini [headers] of the settings folder
// under the table's file name ("union.dbf"), "Редактирование таблицы" when
// it has none.
QString RecordFormCaption(const QString& settingsFolder, const QString& tablePath);

// The hint of a field: the key names of [<field>_hint] (the field's name in
// lower case) of the hint file (a full path), in file order; none when the
// file or section is missing.
QStringList RecordFormHint(const QString& hintFile, const QString& field);
