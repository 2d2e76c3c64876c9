#pragma once
// A person of the proportional list taken out of the declaration tables for
// the personal-data form: the person's rows copied into the temporary folder
// by exact PERSONCODE, and the tag lines that name the copies to the form.
#include <QString>
#include <QStringList>

class tdbengine;

// The declaration tables in the order the list editor walks them: tincome
// first, then the ten tables of the form's tabs.
const QStringList& PersonRowTables();

// Copies the person's declaration rows into the temporary folder: every
// clean template must be there (a missing one throws platform::Error naming
// it before anything is copied); a missing actual table is made from its
// template; then each edit table starts empty and each person copy
// (t\gX.dbf, and t\tincome.dbf) holds exactly the person's rows. Returns the
// twenty DetailTables lines, obligations (">ot=") before usage (">ut=").
// An empty code identifies nobody: platform::Error, nothing copied.
QStringList ExtractPersonRows(tdbengine& engine, const QString& personCode);
