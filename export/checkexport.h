#pragma once
// The check-and-export: the flat lists and the property tables of listed
// persons rebuilt, the check run, the out folder emptied and one
// '#'-separated text written there for every kind of data the campaign has,
// the list texts in their final layout, and for a regional candidate the
// plug-in's signature-sheet spreadsheet.
#include "engine/settings.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class tdbengine;

// Visibility of the input menu's items whose lists the export writes.
struct ExportMenuGates {
  bool N7 = false;       // association record: union
  bool N8 = false;       // candidate's card: union_gl, pres, ig.txt
  bool N9 = false;       // association's trusted persons: dover
  bool N10 = false;      // representatives: upol
  bool N11 = false;      // regional groups: groups
  bool N28 = false;      // proportional list: prop
  bool N35 = false;      // regional branches' representatives: rupol
  bool nkpdover = false; // candidate's trusted persons: kdover
};

// The campaign settings the export and the copy to media read, each with
// the default these readers give it.
struct ExportSettings {
  bool vtypeFlag = true;
  int vtype = 1;
  int vsys = 2;
  int urovproved = 1;
  int pvz = 0;
  bool rgbool = false;
  int rgedit = 0;
  int refer = 0;
  ReferendumGroup referendumGroup = ReferendumGroup::None;
  bool cobool = false;
  bool up = false; // regroups.ini [settings] `up`: the groups were divided here

  // groups.txt goes out when the regional-groups command is shown, when the
  // groups are edited in this campaign (rgbool with rgedit 1) or divided here.
  bool exportsGroups(const ExportMenuGates& gates) const {
    return gates.N11 || (rgbool && rgedit == 1) || up;
  }
};
// settings.ini and regroups.ini of the list folder; `vtype` as the reader
// names it.
ExportSettings ReadExportSettings(const tdbengine& engine, VtypeReader vtypeReader);

// What the export hands to the main window.
struct CheckExportSteps {
  std::function<void()> check;  // the check run with its report and verdict
  std::function<void()> plugin; // the plug-in's spreadsheet Kand_S.xls
};

struct CheckExportOutcome {
  // False when the out folder was refused or could not be emptied (its box was shown):
  // nothing was written, so no old file passes for this run's.
  bool written = false;
  // Texts whose writer or final layout failed; each was removed.
  QStringList failedTexts;
  // The system's reason of a failed text, by its name, when the writer gave one.
  QHash<QString, QString> failureReasons;
};

// Runs every step but the final box. The [out] names of the main settings
// file are read (and refused when no plain name) before the check run; an
// out folder that is missing, a file, or a folder of the program's data
// (tdbengine::OutFolderReady) is named in a box after the check run and
// nothing is cleared, written or recorded. An error of the table, query
// or ini services throws platform::Error and ends the export where it
// happens, its text followed by StoppedExportText of the texts in the out
// folder. The plug-in step runs only for a regional candidate whose actual
// folder holds KandSing.dbf. The out folder is flushed to the disk before
// the function returns or throws.
CheckExportOutcome CheckAndExport(tdbengine& engine, const QString& mainIniPath, const ExportMenuGates& gates,
                                  bool regionalCandidate, const CheckExportSteps& steps);

// What an export stopped midway tells of the out folder: the texts it holds.
QString StoppedExportText(const QStringList& written);

// Texts that were not written, each with its reason when there is one:
// "doxod.txt (reason), akcii.txt".
QString FailedTextsText(const QStringList& names, const QHash<QString, QString>& reasons);

// The final box's text: "Проверка сведений завершена", and the texts that
// were not written, when any, with their reasons.
QString CheckExportDoneText(const QStringList& failedTexts, const QHash<QString, QString>& reasons = {});
