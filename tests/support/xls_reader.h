#pragma once
// .xls files read back by xlrd (Debian's python3-xlrd through /usr/bin/python3),
// a reader independent of our writer: per sheet its name, its cells as
// [row, column, text, bold] (from 0) and its column widths in 1/256 of a
// character, keyed by column (from 0) as text.
#include <QJsonObject>
#include <QString>

// True when /usr/bin/python3 has xlrd; tests skip themselves otherwise.
bool xlrdAvailable();
// {"sheets": [{"name", "cells", "widths"}]} of the file at a host path.
QJsonObject readWithXlrd(const QString& hostPath);
