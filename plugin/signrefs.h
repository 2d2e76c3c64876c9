#pragma once
// The signature sheets' two reference tables, CLSign.dbf (territories) and
// DolgSign.dbf (authorities), built from an external database into the fixed
// folder C:\makedist\lists\ for the host program that asks for them.
#include <QString>

namespace tablard {

// The fixed target folder.
QString ReferenceTargetFolder();

// The two selections, in the external server's dialect, line by line.
QString TerritorySelection();
QString AuthoritySelection();

// Builds both tables from the data source (user and password used only to
// connect). Each table is built aside from its empty template in the host
// program's folder clean\ and put in place only when complete; every failure
// is told in a box that names the data source, never the password.
void BuildReferenceTables(const QString& dataSource, const QString& userId, const QString& password);

} // namespace tablard
