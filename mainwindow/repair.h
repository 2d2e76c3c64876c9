#pragma once
// Bulk repairs of the texts of party members and candidates in a dBase table
// chosen by the operator (a flat proportional list, say), behind hidden
// buttons of the main window. Each returns the report of the rows whose new
// text had to be cut: two lines per row, the person and the field's old value.
//
// A table that lacks one of the fields used is refused before any row is
// changed (platform::Error naming the table and the field).
#include <QString>
#include <QStringList>

// The longest text a repair stores (less when the field is narrower).
constexpr int kRepairTextLimit = 500;

// "Исправить": every party member's UINFO begins with text ("text, " before
// a non-empty UINFO).
QStringList PrefixMemberInfo(const QString& tablePath, const QString& text);
// "Непостоянная основа": text is appended, after a blank, to every non-empty
// DPOS that does not hold it yet.
QStringList AppendToPosition(const QString& tablePath, const QString& text);
// "Заменить": in every party member's UINFO the first occurrence of find
// becomes replacement; an empty UINFO becomes replacement. Nothing for an
// empty find.
QStringList ReplaceInMemberInfo(const QString& tablePath, const QString& find, const QString& replacement);

// The common start of the repairs: the table the operator chooses, or the
// empty text when the dialog was cancelled or names no file.
QString ChooseRepairTable();
