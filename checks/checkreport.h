#pragma once
// The check report: the report list of a check run shown in the report
// window and, on request, written to report.txt in the out folder and printed
// through the template report.doc.
#include "platform/core/windowhook.h"

#include <QString>
#include <QStringList>
#include <functional>

class tdbengine;

// The report window: shows the lines modally and returns its modal result
// (300 "Печать отчета"; anything else closes it).
using CheckReportWindow = std::function<int(const QStringList& lines)>;
// The window that ShowCheckReport opens: the main window installs TForm13;
// tests install their own.
platform::WindowHook<CheckReportWindow>& CheckReportWindowHook();

// Shows the report, each control character of a line (a NUL or a line break
// quoted from a record) as a blank, in the window and in the file alike. On
// "Печать отчета": report.txt in the out folder gets the
// report lines (code page 1251, CR LF, made anew), settings.ini and then
// code.ini are copied from the list folder to the out folder (a missing one is
// passed over), and report.doc of the documents folder is run through the
// office application, shown and left open. A report.txt that cannot be
// written or a copy that fails is told in a box and nothing is printed (the
// template would print an older report). Any other result writes nothing.
// Throws platform::Error when no window is installed.
void ShowCheckReport(tdbengine& engine, const QStringList& report);
