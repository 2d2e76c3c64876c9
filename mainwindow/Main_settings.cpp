// The settings command and the subjects reference.
#include "mainwindow/Main.h"

#include "engine/settings.h"
#include "mainwindow/xsettings.h"
#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>

// The result of the form decides the layout: 2 or 5 is the candidate kind, 3 or 6 the association
// kind, and any other result leaves the kind alone. The campaign list is still refilled and the
// common layout still applied after every result.
void TMainForm::Settings1Click() {
  int r = -1;
  {
    TForm1 form(this, Engine->ListDir(), MainIniPath);
    r = form.exec();
  }

  if (FirstLaunchOk) StartupSettings(StartupFilePath()).clearFirstLaunch();

  Button1Click(); // releases the campaign
  {
    // Filling the list is no choice of the operator's.
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->clear();
    Memo1->clear();
    const MainSettings main(MainIniPath);
    const QStringList names = main.campaignNames();
    ComboBox1->addItems(names);
    // A combo box that was empty selects its first item when items are added. Resetting to -1
    // leaves nothing selected if no campaign has the number cnum.
    ComboBox1->setCurrentIndex(-1);
    const int cnum = main.cnum(CnumReader::SettingsCommand);
    // The loop does not stop at a match, so if two names carry the same number the later one is
    // selected.
    for (int i = 0; i < names.size(); ++i)
      if (main.campaignNumber(names[i], CampaignNumberReader::SettingsCommand) == cnum)
        ComboBox1->setCurrentIndex(i);
  }
  Button1Click(); // chooses it again with the whole layout

  int vtype = -1, refer = 0, urovproved = 1;
  {
    const CampaignSettings s(listFile(QStringLiteral("settings.ini")));
    vtype = s.vtype();
    refer = s.refer();
    urovproved = s.urovproved();
  }

  // Example: r = 6 makes association true and candidate false, writes "up" as true because 6 >= 5,
  // and lays out the majoritarian part as well. With r = 3 the kind is the same, but "up" is false
  // and that part is skipped.
  const bool candidate = r == 2 || r == 5;
  const bool association = r == 3 || r == 6;
  if (candidate || association) {
    if (candidate)
      layoutCandidateKind();
    else
      layoutAssociationKind();
    QString nonames;
    {
      // The block ends the life of this object before layoutRegionalGroups runs; only nonames is
      // carried out of it, and it is "no" when the key is absent.
      platform::IniFile regroups(listFile(QStringLiteral("regroups.ini")));
      regroups.writeBool(QStringLiteral("settings"), QStringLiteral("up"), r >= 5);
      nonames =
          regroups.readString(QStringLiteral("settings"), QStringLiteral("nonames"), QStringLiteral("no"));
    }
    MainSettings(MainIniPath).setElectionKindFlags(candidate, association);
    layoutRegionalGroups(nonames);
    if (association) {
      const CampaignSettings s(listFile(QStringLiteral("settings.ini")));
      const int vsys = s.vsys();
      const int urov = s.urovproved();
      layoutBranchRepresentatives(vsys, urov);
      layoutElectoralSystem(vsys, urov, refer);
      if (r == 6) layoutMajoritarianPart(s.pvz());
    }
  }

  // C1 to C4
  layoutTransferMedia(vtype);
  layoutMachineRole(vtype, urovproved, refer);
  // This comes after the layouts above, so these two end up hidden whatever the chosen kind did
  // before.
  setVisible({N40, N49}, false);
  layoutDivision();
}

// The lists here and in layoutAssociationKind are not mirror images: N53 is hidden here and not
// shown there, while N31 and N32 are hidden there and not shown here. A new item has to be placed
// in both on purpose.
void TMainForm::layoutCandidateKind() {
  setVisible({N8, nkpdover, N34, N26}, true);
  setVisible({N36, N7, N11, N28, N29, N17, N53, N30, N43, N41, N42}, false);
}

void TMainForm::layoutAssociationKind() {
  setVisible({N36, N7, N11, N28, N29, N17, N30, N43, N41, N42}, true);
  setVisible({N8, nkpdover, N31, N32, N34, N26}, false);
}

// Rebuilds sbase.dbf from the [subjects] section, where each key is a subject's name and its value
// the code. No old row is carried over, so an empty section commits a table without rows.
void TMainForm::N48Click() {
  const QStringList names =
      platform::IniFile(listFile(QStringLiteral("subjects.ini"))).readSection(QStringLiteral("subjects"));
  const QString table = listFile(QStringLiteral("sbase.dbf"));
  // The existing table supplies the fields and format of the new one, so without it there is
  // nothing to build from.
  if (!platform::files::fileExists(table)) return;

  const platform::IniFile subjects(listFile(QStringLiteral("subjects.ini")));
  const QString hostPath = platform::toHostPath(table);
  QList<platform::DbfField> fields;
  platform::DbfFormat format;
  {
    // The old table is opened just for its structure and closed at the end of this block, before
    // the rewrite of the same path starts.
    const platform::DbfTable old(hostPath);
    fields = old.fields();
    format = old.format();
  }
  // The new rows are written beside the table and replace it only when all
  // of them are in: a failure leaves the old reference as it was.
  platform::DbfRewrite rewrite(hostPath, fields, format);
  platform::DbfTable& out = rewrite.table();
  const int code = out.fieldIndex(QStringLiteral("SCODE"));
  const int name = out.fieldIndex(QStringLiteral("SNAME"));
  // A negative index means the field is missing. Throwing here, before commit, keeps the existing
  // table in place.
  if (code < 0 || name < 0)
    throw platform::Error(QStringLiteral("В таблице %1 нет поля SCODE или SNAME").arg(table));
  for (const QString& subject : names) {
    platform::DbfRecord record = out.blankRecord();
    // A line such as Name=77 gives SCODE 77 and SNAME Name; a key whose value cannot be found gets
    // the code 0.
    out.setText(record, code, subjects.readString(QStringLiteral("subjects"), subject, QStringLiteral("0")));
    out.setText(record, name, subject);
    out.append(record);
  }
  rewrite.commit();
}
