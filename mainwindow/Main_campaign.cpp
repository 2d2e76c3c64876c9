// The campaign choice and the menu layout that follows the campaign's
// settings.
#include "mainwindow/Main.h"

#include "engine/aftersave.h"
#include "engine/settings.h"
#include "exchange/transfer.h"
#include "mainwindow/clearing.h"
#include "platform/core/dialogs.h"
#include "platform/core/ini.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Switches the engine to the campaign picked in ComboBox1 and shows or hides the menu items its
// settings call for. Button1's caption is the state, so comparisons and setText calls must share
// these two texts. SelectCampaign settles the files, records the number and then runs the layout
// steps. They share the actions' visible flags: later steps override earlier ones and some read
// the flags back, so their order is part of the result.
const QString kChoose = QStringLiteral("Выбрать");
const QString kRelease = QStringLiteral("Закрыть");

} // namespace

// Enabling is separate from visibility: an item that a layout step hid stays hidden when it is
// enabled here.
void TMainForm::setTopMenusEnabled(bool enabled) {
  for (QAction* item : {N6, N2, N44, N23, log1, Settings1, N1})
    item->setEnabled(enabled);
}

void TMainForm::setVisible(std::initializer_list<QAction*> items, bool visible) {
  for (QAction* item : items)
    item->setVisible(visible);
}

QString TMainForm::listFile(const QString& name) const {
  return Engine->PathOf(QStringLiteral("l"), name);
}

void TMainForm::Button1Click() {
  if (Button1->text() == kChoose) {
    if (ComboBox1->currentIndex() < 0) {
      platform::tell(QStringLiteral("Не выбрана избирательная кампания из списка"), platform::Icon::None,
                     platform::kAttentionCaption);
      return;
    }
    if (!SelectCampaign(ComboBox1->currentText())) return;
    Button1->setText(kRelease);
    ComboBox1->setEnabled(false);
    // With a single campaign there is no other to change to; ComboBox1Change brings the button
    // back.
    if (ComboBox1->count() == 1) Button1->hide();
    if (StartupSettings(StartupFilePath()).firstLaunch()) Settings1Click();
    N48Click();
  } else if (Button1->text() == kRelease) {
    // Releasing only locks the menus: the engine and the recorded number keep the last campaign,
    // and the visible flags stay until the next SelectCampaign.
    Label1->hide();
    Memo1->hide();
    setTopMenusEnabled(false);
    Button1->setText(kChoose);
    ComboBox1->setEnabled(true);
  }
}

void TMainForm::ComboBox1Change() {
  Button1->setEnabled(ComboBox1->currentIndex() >= 0);
  if (!Button1->isVisible()) Button1->show();
}

void TMainForm::ComboBox1KeyDown(int key) {
  if (key == 13) RunCommand(&TMainForm::Button1Click);
}

// Each mark is inverted on its own, so two equal marks stay equal and two different ones stay
// different.
void TMainForm::N25Click() {
  N33->setChecked(!N33->isChecked());
  N25->setChecked(!N25->isChecked());
}

void TMainForm::N33Click() {}

// Returns false only when the campaign's files cannot be settled; the number is then not recorded
// and no menu item is touched. N63Click calls it again for the same campaign, so it must also work
// on menus already laid out.
bool TMainForm::SelectCampaign(const QString& name) {
  Label1->show();
  Memo1->show();
  Memo1->setPlainText(name);

  const int n = MainSettings(MainIniPath).campaignNumber(name, CampaignNumberReader::SelectCampaign);
  Engine->SwitchCampaign(n);
  // The chosen campaign's files are whole before its commands read them
  // (the start settles the first three only); what cannot be is named in a
  // box, and the campaign is not chosen: its menus would read those files.
  if (!Engine->SettleCampaigns({n})) {
    Label1->hide();
    Memo1->hide();
    return false;
  }
  // Recorded once chosen: the copies and the restore take it for the current one.
  MainSettings(MainIniPath).setCnum(n);
  TellClearingsCutShort(*Engine, {n});
  exchange::TellSetUpsCutShort(*Engine, {n});

  // Both flags come from vtypeFlag, one as its negation, so just one of the two layouts below
  // applies.
  bool candidate = false, association = false;
  int refer = 0, vtype = -1, vsys = 2, urovproved = 1;
  ReferendumGroup referendumGroup = ReferendumGroup::None;
  {
    const CampaignSettings s(listFile(QStringLiteral("settings.ini")));
    candidate = !s.vtypeFlag();
    association = s.vtypeFlag();
    refer = s.refer();
    referendumGroup = s.referendumGroup();
    vtype = s.vtype();
    vsys = s.vsys();
    urovproved = s.urovproved();
  }
  RegionalCandidateFlag = urovproved == 2 && vtype == 0;

  // What an earlier campaign's layout hid and no later step shows again comes
  // back first, so that each campaign gets its own menus. In commission mode
  // the start-up hid the settings and export menus for the whole run.
  if (!Engine->CommissionMode) setVisible({Settings1, N23}, true);
  N70->setVisible(true);
  // L1
  N81->setVisible(vtype == 1 && (vsys == 2 || vsys == 3));
  // L2
  if (candidate) {
    setVisible({N8, nkpdover, N34, N26, N10, N18}, true);
    setVisible({N36, N7, N11, N28, N29, N17, N53, N30, N43, N41, N42, N35, N37, N39, N60}, false);
    // N9 and N19 are in neither list above because this call decides them.
    followSelfNomination();
  } else if (association) {
    setVisible({N36, N7, N11, N28, N29, N17, N30, N43, N41, N42, N10, N18, N9, N19}, true);
    setVisible({N8, nkpdover, N31, N32, N34, N26}, false);
  }
  if (association) {
    // L3
    layoutRegionalGroups(
        platform::IniFile(listFile(QStringLiteral("regroups.ini")))
            .readString(QStringLiteral("settings"), QStringLiteral("nonames"), QStringLiteral("no")));
    // L4 to L6
    int pvz = 0;
    {
      // The new vsys and urovproved replace the first reading for the steps below, while refer,
      // vtype and RegionalCandidateFlag keep theirs.
      const CampaignSettings s(listFile(QStringLiteral("settings.ini")));
      vsys = s.vsys();
      urovproved = s.urovproved();
      pvz = s.pvz();
    }
    layoutBranchRepresentatives(vsys, urovproved);
    layoutElectoralSystem(vsys, urovproved, refer);
    layoutMajoritarianPart(pvz);
  }
  // L7
  setTopMenusEnabled(true);
  // L8 to L13
  layoutTransferMedia(vtype);
  layoutMachineRole(vtype, urovproved, refer);
  layoutReferendum(refer, referendumGroup);
  setVisible({N40, N49}, false);
  layoutDivision();
  layoutSignatureSheets();
  return true;
}

// Self-nomination is tested inside the callback, not at the call, so the answer reflects the table
// once it is in place. N8Click calls this too, after the candidate card.
void TMainForm::followSelfNomination() {
  // A card's save may leave pres.dbf to its next open: the items follow once
  // it is in place.
  aftersave::run(*Engine, QStringLiteral("self-nomination"),
                 {Engine->PathOf(QStringLiteral("a"), QStringLiteral("pres.dbf"))}, [this] {
                   setVisible({N9, N19}, !Engine->IsSelfNominated());
                 });
}

// One rule for both the electoral system and the machine role: urovproved 1 with refer 0 shows
// N60, urovproved 1 with refer 1 hides it.
void TMainForm::n60Rule(int urovproved, int refer) {
  N60->setVisible(urovproved == 1 && refer != 1);
}

void TMainForm::layoutRegionalGroups(const QString& nonames) {
  const CampaignSettings s(listFile(QStringLiteral("settings.ini")));
  N11->setVisible(s.rgbool());
  if (s.vsys(VsysReader::MenuLayout) == 0) N11->setVisible(false);
  // N41 copies N11 before the last test. With rgbool set, vsys 1, rgedit 1 and nonames "no", N11
  // ends hidden while N41 stays visible; swapping the two lines would hide both.
  N41->setVisible(N11->isVisible());
  if (s.rgedit() == 1 && nonames == QLatin1String("no")) N11->setVisible(false);
}

void TMainForm::layoutBranchRepresentatives(int vsys, int urovproved) {
  if (vsys == 1 && urovproved == 1)
    setVisible({N35, N39}, true);
  else
    setVisible({N35, N37, N39}, false);
}

void TMainForm::layoutElectoralSystem(int vsys, int urovproved, int refer) {
  switch (vsys) {
  case 0:
    setVisible({N29, N4, N43, N36}, true);
    setVisible({N28, N3, N60, N30, N42}, false);
    break;
  case 1:
    setVisible({N28, N3, N30, N42}, true);
    n60Rule(urovproved, refer);
    setVisible({N29, N4, N43, N36}, false);
    break;
  case 2:
    setVisible({N28, N3, N30, N42, N29, N4, N43, N36}, true);
    n60Rule(urovproved, refer);
    break;
  // A vsys of 3, which SelectCampaign accepts for N81, ends here and keeps the flags the
  // association layout has set.
  default:
    break;
  }
}

// Must follow layoutElectoralSystem, whose choice for these four items it overrides: vsys 2 shows
// them, then pvz 0 hides them again. A pvz other than 0 or 1 changes nothing.
void TMainForm::layoutMajoritarianPart(int pvz) {
  if (pvz == 0) setVisible({N29, N4, N43, N36}, false);
  if (pvz == 1) setVisible({N29, N4, N43, N36}, true);
}

void TMainForm::layoutTransferMedia(int vtype) {
  // N70 is missing from the other branch because SelectCampaign has already shown it.
  if (vtype == 0)
    setVisible({N61, N45, N70}, false);
  else
    setVisible({N61, N45}, true);
}

void TMainForm::layoutMachineRole(int vtype, int urovproved, int refer) {
  const QString role = CampaignSettings(listFile(QStringLiteral("settings.ini"))).machineRole();
  if (role == QLatin1String("property") || role == QLatin1String("plist")) {
    setVisible({N17, N28, N3, N42}, true);
    n60Rule(urovproved, refer);
    setVisible({N36, N8,  N7,  N11, N29, N10, N9,  nkpdover, N37, N35, N20, N21,
                N41, N31, N18, N19, N4,  N53, N32, N26,      N39, N5,  N44, N23},
               false);
  } else if (role == QLatin1String("upoldover")) {
    setVisible({N10, N9, N18, N19}, true);
    setVisible({N36, N8,  N7,  N11, N29, N28, nkpdover, N37, N35, N20, N21, N41, N31,
                N3,  N60, N42, N4,  N53, N32, N26,      N39, N17, N5,  N44, N23, N34},
               false);
    // The role has just shown N9 and N19 and hidden the candidate's own items; for vtype 0 those
    // come back, and self-nomination decides N9 and N19 again.
    if (vtype == 0) {
      setVisible({nkpdover, N26}, true);
      followSelfNomination();
    }
  }
}

void TMainForm::layoutReferendum(int refer, ReferendumGroup group) {
  if (refer == 0) {
    setVisible({N52, N55, N57, N54, N56, N58}, false);
  } else if (refer == 1) {
    // N17 and N53 are submenus: hiding them also puts N3, N4, N30 and N43 out of reach, whatever
    // their own flags say.
    setVisible({N60, N7,  N8,  N9,  N10, N11, N28, N29, nkpdover, N37, N35, N20, N21,       N41,
                N31, N17, N53, N32, N34, N42, N18, N19, N26,      N39, N5,  N44, Settings1, N36},
               false);
    if (group == ReferendumGroup::RegionalSubgroup) {
      setVisible({N52, N55, N57}, true);
      setVisible({N54, N56, N58}, false);
    } else if (group == ReferendumGroup::AgitationGroup) {
      setVisible({N54, N56, N58}, true);
      setVisible({N52, N55, N57}, false);
    }
  }
}

void TMainForm::layoutDivision() {
  // Each dividing command mirrors the entry command of its list, so this has to run after the
  // steps that set those flags.
  N72->setVisible(N28->isVisible());
  N73->setVisible(N10->isVisible());
  N74->setVisible(N9->isVisible());
  N75->setVisible(N35->isVisible());
  N76->setVisible(nkpdover->isVisible());
  // A referendum leaves every list command hidden: no empty submenu then.
  N71->setVisible(N72->isVisible() || N73->isVisible() || N74->isVisible() || N75->isVisible() ||
                  N76->isVisible());
}

void TMainForm::layoutSignatureSheets() {
  if (RegionalCandidateFlag) {
    setVisible({N78, N80}, true);
    N79->setVisible(StartupSettings(StartupFilePath()).zik() == 0);
    // N34, N42 and N80 bear the same caption, so the first two give way to N80.
    setVisible({N42, N34}, false);
  } else {
    setVisible({N78, N79, N80}, false);
  }
}
