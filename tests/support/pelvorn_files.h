#pragma once
// Files of an installation under c:\Pelvorn\ that the fixtures lay out.
#include <QString>

// The [databasedirs] section of Main.ini: campaign n in c:\Pelvorn\base<n>\,
// its folders named as the installation names them. The benchmarks' campaign
// lays out the same installation.
inline QString databaseDirsSection() {
  return QStringLiteral("[databasedirs]\r\n"
                        "databasedir=c:\\Pelvorn\\base\\\r\n"
                        "outdir=c:\\Pelvorn\\out\\\r\n"
                        "cleandir=clean\\\r\n"
                        "actualdir=actual\\\r\n"
                        "sortdir=sort\\\r\n"
                        "trashdir=trash\\\r\n"
                        "arcdir=arc\\\r\n"
                        "listdir=list\\\r\n"
                        "logdir=log\\\r\n"
                        "docdir=c:\\Pelvorn\\docs\\\r\n"
                        "backupdir=backup\\\r\n");
}

// Copies the template made from a schema (with its memo file, when it has
// one) to a host path, replacing what is there, and makes it writable.
void copySchemaTemplate(const QString& schema, const QString& hostPath);
