#pragma once
// The checks of a candidate's child before its record is stored: the names,
// the birth date, the relation, the age on the voting day, and the query that
// finds another record of the same child.
#include <QDate>
#include <QString>
#include <QStringList>

struct ChildValues {
  QString lastName, firstName, birthDate; // as the edits show them
  QString relation;                       // "сын", "дочь" or empty
  QString voteDate;                       // settings.ini `dvote`, "dd.mm.yyyy"
};

// True when the child's 18th birthday falls on or before the voting day.
bool ChildOfAge(const QDate& birth, const QDate& vote);

// Every failing check's box, in order. The dates are read first
// (ReadTypedDate): one that does not convert throws before any finding.
QStringList CheckChild(const ChildValues& values);

// The rows of the family table with the same last name, first name and
// birth date; values quoted.
QString DuplicateChildQuery(const QString& tablePath, const QString& lastName, const QString& firstName,
                            const QString& birthDate);

// The boxes a save shows, in order: the checks' findings; when they pass,
// "Такая персона уже есть в базе!" if the family table holds the same child
// under a code other than personCode (the record being corrected).
QStringList ChildSaveFindings(const ChildValues& values, const QString& familyTablePath,
                              const QString& personCode);
