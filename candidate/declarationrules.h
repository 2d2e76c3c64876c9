#pragma once
// Small rules of the declaration tabs of the personal-data form, on plain
// values: the other-entry of a reference list, the share-percent key filter,
// the subject name copied into a locality, and the subject code of the region
// the address classifier gives.
#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The shown text is the last item of the list (the kind not listed), or,
// with a fixed text to compare, equals that text. A list without items has
// no other-entry.
bool IsOtherEntry(const QString& shown, const QStringList& items, const QString& fixedText = QString());

// The share percent takes digits, Backspace and one comma.
bool PercentKeyAccepted(QChar key, const QString& text);

// The locality after a subject was chosen: unchanged (nullopt) when it
// already holds the subject's name or when no name is shown, else the name.
std::optional<QString> SubjectIntoLocality(const QString& locality, const QString& subjectName);

// The code of the subject the classifier named: the subject of exactly that
// name, else the first whose name begins with it; nothing for an empty name
// or none found. Subjects: code and name, in table order.
std::optional<QString> SubjectCodeForRegion(const QList<QPair<QString, QString>>& subjects,
                                            const QString& regionName);
