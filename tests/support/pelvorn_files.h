#pragma once
// Files of an installation under c:\Pelvorn\ that the fixtures lay out.
#include <QString>

// The [databasedirs] section of Main.ini: campaign n in c:\Pelvorn\base<n>\,
// its folders named as the installation names them.
QString databaseDirsSection();

// Copies the template made from a schema (with its memo file, when it has
// one) to a host path, replacing what is there, and makes it writable.
void copySchemaTemplate(const QString& schema, const QString& hostPath);
