// The campaign choice: the state of the campaign area and the menu layout that
// each kind of campaign gets.
#include "mainwindow_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "mainwindow/xdrive.h"
#include "support/form_driver.h"

namespace {

// The tests share one path: startup file, main ini and campaign folders are written first, then
// open() builds the window and choose(i) enters the campaign at list position i, since the layout
// is worked out from those files. The class itself adds only the lookup of a menu item by object
// name.
class Layout : public MainWindowFixture {
protected:
  QAction* item(const char* name) {
    // Looked up by object name, so the tables below can hold plain strings. A misspelt name is a
    // non-fatal failure and a null return: the loop goes on to the next names, and the caller has
    // to test the pointer before using it.
    auto* action = window->findChild<QAction*>(QString::fromLatin1(name));
    if (!action) ADD_FAILURE() << "no menu item " << name;
    return action;
  }
};

// The file fields are plain pointers so that null, a missing file or key, stays distinct from an
// empty text.
struct LayoutCase {
  const char* name;
  const char* settings; // settings.ini of the campaign; null: no file
  const char* regroups; // regroups.ini; null: no file
  const char* zik;      // inifile.ini `zik`; null: no key
  // An item in neither list is not checked for that case; the lists need not cover the whole menu.
  std::vector<const char*> shown;
  std::vector<const char*> hidden;
  bool regionalCandidate;
};

// Several cases are near twins, so that one key explains the difference. With ref_iklevel=1,
// ref_subjcod=99 shows N52, N55 and N57, while 5 shows N54, N56 and N58 in their place. Dropping
// zik from the regional candidate hides N79 but leaves N78 and N80. With rgedit=1, N11 appears
// only once regroups.ini says nonames=yes. When changing a case, keep its twin in step, or the
// pair no longer isolates its key.
const LayoutCase kCases[] = {
    {"association with regional groups and districts",
     "[defaults]\r\nvtype=1\r\nvsys=2\r\npvz=1\r\nrgbool=1\r\nurovproved=1\r\nrefer=0\r\n",
     nullptr,
     "0",
     {"N7",  "N11", "N41", "N28", "N29", "N3",  "N4",  "N30", "N43", "N42", "N60", "N81",
      "N10", "N18", "N9",  "N19", "N36", "N17", "N61", "N45", "N72", "N73", "N74"},
     {"N8",  "nkpdover", "N26", "N34", "N31", "N32", "N35", "N37", "N39", "N52", "N55", "N57",
      "N54", "N56",      "N58", "N40", "N49", "N75", "N76", "N78", "N79", "N80", "N53", "N63"},
     false},
    {"regional candidate",
     "[defaults]\r\nvtype=0\r\nurovproved=2\r\n",
     nullptr,
     "0",
     {"N8", "nkpdover", "N26", "N10", "N18", "N9", "N19", "N78", "N79", "N80", "N73", "N74", "N76"},
     {"N7", "N11", "N28", "N29", "N17", "N41", "N42", "N34", "N60", "N81", "N61", "N45", "N70", "N36", "N72",
      "N75", "N35", "N39"},
     true},
    {"regional candidate, zik missing",
     "[defaults]\r\nvtype=0\r\nurovproved=2\r\n",
     nullptr,
     nullptr,
     {"N78", "N80"},
     {"N79"},
     true},
    {"candidate of level 1",
     "[defaults]\r\nvtype=0\r\nurovproved=1\r\n",
     nullptr,
     "0",
     {"N8", "N34", "N26"},
     {"N78", "N79", "N80", "N42"},
     false},
    {"referendum, regional subgroups",
     "[defaults]\r\nvtype=1\r\nrefer=1\r\nref_iklevel=2\r\n",
     nullptr,
     "0",
     {"N52", "N55", "N57", "N61", "N45"},
     {"N7", "N8", "N9", "N10", "N11", "N28", "N29", "N17", "Settings1", "N54", "N56", "N58", "N60", "N72",
      "N73", "N74", "N36", "N5", "N44"},
     false},
    {"referendum abroad",
     "[defaults]\r\nvtype=1\r\nrefer=1\r\nref_iklevel=1\r\nref_subjcod=99\r\n",
     nullptr,
     "0",
     {"N52", "N55", "N57"},
     {"N54", "N56", "N58", "Settings1"},
     false},
    {"referendum, agitation groups",
     "[defaults]\r\nvtype=1\r\nrefer=1\r\nref_iklevel=1\r\nref_subjcod=5\r\n",
     nullptr,
     "0",
     {"N54", "N56", "N58"},
     {"N52", "N55", "N57", "Settings1"},
     false},
    {"autonomous machine for property",
     "[defaults]\r\nvtype=1\r\nvsys=1\r\nauto=property\r\n",
     nullptr,
     "0",
     {"N17", "N28", "N3", "N42", "N60", "N72"},
     {"N7", "N10", "N9", "N23", "N18", "N19", "N11", "N41", "N36", "N73", "N74"},
     false},
    {"autonomous machine for a candidate's representatives",
     "[defaults]\r\nvtype=0\r\nauto=upoldover\r\n",
     nullptr,
     "0",
     {"N10", "N9", "N18", "N19", "nkpdover", "N26", "N73", "N74", "N76"},
     {"N8", "N28", "N23", "N34", "N17", "N72"},
     false},
    {"no settings file",
     nullptr,
     nullptr,
     "0",
     {"N7", "N28", "N3", "N60", "N10", "N9", "N61", "N45"},
     {"N11", "N41", "N29", "N4", "N43", "N36", "N81", "N8"},
     false},
    {"groups fixed by the configuration without names",
     "[defaults]\r\nvtype=1\r\nvsys=2\r\nrgbool=1\r\nrgedit=1\r\n",
     nullptr,
     "0",
     {"N41"},
     {"N11"},
     false},
    {"groups fixed by the configuration with names",
     "[defaults]\r\nvtype=1\r\nvsys=2\r\nrgbool=1\r\nrgedit=1\r\n",
     "[settings]\r\nnonames=yes\r\n",
     "0",
     {"N41", "N11"},
     {},
     false},
    {"majoritarian association",
     "[defaults]\r\nvtype=1\r\nvsys=0\r\npvz=1\r\nrgbool=1\r\n",
     nullptr,
     "0",
     {"N29", "N4", "N43", "N36"},
     {"N28", "N3", "N60", "N30", "N42", "N11", "N41", "N72", "N81"},
     false},
    {"proportional association of level 1 with branches",
     "[defaults]\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n",
     nullptr,
     "0",
     {"N35", "N39", "N75", "N28", "N60"},
     {"N29", "N4", "N43", "N36", "N37", "N81"},
     false},
};

TEST_F(Layout, EachKindOfCampaign) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A drive for each case, so that a settings.ini or regroups.ini written for one is not there
    // for the next, which may be testing its absence.
    TempDrive fresh;
    writeStartup(false, c.zik ? QString::fromLatin1(c.zik) : QString());
    writeMainIni({QStringLiteral("Кампания=1"), QStringLiteral("Другая=2")});
    makeCampaign(1, c.settings ? QString::fromUtf8(c.settings) : QString());
    // The second campaign is never chosen; it keeps the list from having a single entry, a
    // situation with its own behaviour (ASingleCampaignHidesTheButtonAfterTheChoice).
    makeCampaign(2);
    if (c.regroups) writeText(pelvorn("base1\\list\\regroups.ini"), QString::fromUtf8(c.regroups));
    open();
    choose(0);
    for (const char* name : c.shown) {
      QAction* a = item(name);
      // The null test turns an unknown name into a failed check instead of a crash.
      EXPECT_TRUE(a && a->isVisible()) << name << " should be shown";
    }
    for (const char* name : c.hidden) {
      QAction* a = item(name);
      // Here the null test also keeps an item that does not exist from passing as a hidden one.
      EXPECT_TRUE(a && !a->isVisible()) << name << " should be hidden";
    }
    EXPECT_EQ(window->RegionalCandidateFlag, c.regionalCandidate);
    // The window goes before the end of the pass destroys the drive it was opened on.
    window.reset();
    dialogs.verify();
  }
}

TEST_F(Layout, ChoiceAndRelease) {
  install();
  open();

  // List position 1 is campaign number 2: the number, not the position, is what cnum and the
  // folder base2 are checked for below.
  window->ComboBox1->setCurrentIndex(1);
  EXPECT_FALSE(window->Button1->isHidden());
  EXPECT_TRUE(window->Button1->isEnabled());
  // The same button enters and releases: this click takes the campaign and turns the caption to
  // "Закрыть", the next one gives it back.
  window->Button1Click();

  EXPECT_EQ(window->Button1->text(), "Закрыть");
  EXPECT_FALSE(window->ComboBox1->isEnabled());
  EXPECT_FALSE(window->Label1->isHidden());
  EXPECT_EQ(window->Memo1->toPlainText(), "Выборы губернатора");
  EXPECT_EQ(mainIni().readInteger("settings", "cnum", 0), 2);
  EXPECT_EQ(window->Engine->CampaignFolder, pelvorn("base2\\"));
  // (A hidden item, such as N44, always reads as disabled.)
  for (QAction* menu : {window->N6, window->N2, window->N23, window->log1, window->Settings1, window->N1})
    EXPECT_TRUE(menu->isEnabled()) << menu->objectName().toStdString();

  window->Button1Click();
  EXPECT_EQ(window->Button1->text(), "Выбрать");
  EXPECT_TRUE(window->ComboBox1->isEnabled());
  EXPECT_TRUE(window->Label1->isHidden());
  EXPECT_TRUE(window->Memo1->isHidden());
  EXPECT_FALSE(window->N1->isEnabled());
  EXPECT_EQ(window->Engine->CampaignFolder, pelvorn("base2\\")); // stays on the released campaign
}

TEST_F(Layout, NothingChosenSaysSoEvenByEnter) {
  install();
  open();
  dialogs.ok(QStringLiteral("Не выбрана избирательная кампания из списка"));
  // 13 is the Enter key. With nothing selected it must end in the box and leave the window
  // unentered; with a selection, below, the same key enters the campaign as the button does.
  window->ComboBox1KeyDown(13);
  EXPECT_EQ(dialogs.boxes().last().caption, "Внимание!");
  EXPECT_EQ(window->Button1->text(), "Выбрать");

  window->ComboBox1->setCurrentIndex(0);
  window->ComboBox1KeyDown(13);
  EXPECT_EQ(window->Button1->text(), "Закрыть");
}

TEST_F(Layout, ASingleCampaignHidesTheButtonAfterTheChoice) {
  writeStartup(false);
  writeMainIni({QStringLiteral("Единственная=3")});
  // Number 3 at position 0: the folder expected is base3, so a folder derived from the position
  // would fail here.
  makeCampaign(3, "[defaults]\r\nvtype=1\r\n");
  open();
  choose(0);
  EXPECT_TRUE(window->Button1->isHidden());
  EXPECT_EQ(window->Engine->CampaignFolder, pelvorn("base3\\"));
}

// What one campaign's layout hid does not stay hidden for the next campaign.
TEST_F(Layout, EachChoiceLaysOutItsOwnMenus) {
  writeStartup(false);
  writeMainIni({QStringLiteral("Референдум=1"), QStringLiteral("Губернатор=2"), QStringLiteral("Имущество=3"),
                QStringLiteral("Собрание=4")});
  makeCampaign(1, "[defaults]\r\nvtype=1\r\nrefer=1\r\n");
  makeCampaign(2, "[defaults]\r\nvtype=0\r\n");
  makeCampaign(3, "[defaults]\r\nvtype=1\r\nvsys=1\r\nauto=property\r\n");
  makeCampaign(4, "[defaults]\r\nvtype=1\r\n");
  open();
  // One window serves all the rounds, because the point is what an earlier choice leaves behind.
  // The property campaign, for example, hides N7 and N23, and the fourth campaign has to bring
  // both back.
  for (int earlier = 0; earlier < 3; ++earlier) {
    SCOPED_TRACE(earlier);
    choose(earlier);
    // Released before the next choice, as the list is disabled while a campaign is entered.
    window->Button1Click();
    choose(3);
    for (QAction* a : {window->Settings1, window->N23, window->N70, window->N71, window->N7})
      EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    window->Button1Click();
  }
  // A referendum has no list to divide: the submenu goes.
  choose(0);
  // This referendum follows an ordinary campaign in the same window, so items shown a moment ago
  // must also go.
  EXPECT_FALSE(window->Settings1->isVisible());
  EXPECT_FALSE(window->N71->isVisible());
  EXPECT_TRUE(window->N69->isVisible());
}

TEST_F(Layout, CommissionModeKeepsItsMenusHiddenAtEveryChoice) {
  writeStartup(false, QStringLiteral("1"));
  writeMainIni({QStringLiteral("Выборы=1")});
  // The same settings as campaign 4 of the test above, where Settings1 and N23 are visible; what
  // hides them here is the "1" in the startup file.
  makeCampaign(1, "[defaults]\r\nvtype=1\r\n");
  open(QStringLiteral("Петров"), {QStringLiteral("Внимание! Выбран уровень работы Избирательная комиссия!")});
  choose(0);
  for (QAction* a : {window->Settings1, window->N23, window->N6, window->log1})
    EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
}

} // namespace

namespace {

TEST_F(Layout, SelfNominatedCandidateHasNoTrustedPersonsOfAnAssociation) {
  // The second code is the control: the three items must be hidden for "СМ" and visible for "ПП",
  // so a layout that hid them for every candidate would fail.
  for (const char* code : {"СМ", "ПП"}) {
    SCOPED_TRACE(code);
    TempDrive fresh;
    writeStartup(false);
    writeMainIni({QStringLiteral("Губернатор=1")});
    makeCampaign(1, "[defaults]\r\nvtype=0\r\n");
    copySchemaTemplate("pres", drive.host(pelvorn("base1\\actual\\pres.dbf")));
    {
      platform::Table t(pelvorn("base1\\actual\\pres.dbf"));
      t.open();
      t.append();
      t.fieldByName("CODE")->setAsString(QString::fromUtf8(code));
      t.post();
    }
    open();
    choose(0);
    const bool self = QString::fromUtf8(code) == QStringLiteral("СМ");
    EXPECT_EQ(window->N9->isVisible(), !self);
    EXPECT_EQ(window->N19->isVisible(), !self);
    EXPECT_EQ(window->N74->isVisible(), !self);
    window.reset();
  }
}

} // namespace

namespace {

// The service commands reach their functions through the menu.
TEST_F(Layout, ServiceCommandsThroughTheMenu) {
  install();
  writeText(pelvorn("out\\union.txt"), "x");
  open();
  choose(0);
  // Answers are queued before the trigger, in the order the boxes come: the question first, then
  // the report.
  dialogs.yes(QStringLiteral("Очистить директорию с выходными файлами?"))
      .ok(QStringLiteral("Директория с выходными файлами очищена"));
  window->OUT1->trigger();
  EXPECT_FALSE(platform::files::fileExists(pelvorn("out\\union.txt")));
}

TEST_F(Layout, HiddenCommands) {
  install();
  // Replaces the installed settings with a date written with slashes; Button7 is to rewrite it
  // with dots, day and month keeping their places. No campaign is chosen in this test.
  writeText(pelvorn("base1\\list\\settings.ini"), "[defaults]\r\ndvote=07/12/2025\r\n");
  open();
  dialogs.ok(QStringLiteral("1"));
  window->Button6->click();
  EXPECT_EQ(dialogs.boxes().last().caption, "");
  window->Button7->click();
  EXPECT_EQ(platform::IniFile(pelvorn("base1\\list\\settings.ini")).readString("defaults", "dvote", "?"),
            "07.12.2025");

  // Set before N59Click, which does not return while the chooser is up: the timer fires inside the
  // chooser's own event loop and ends it from there.
  QTimer::singleShot(0, [] {
    if (const QPointer<TForm15> chooser = activeModal<TForm15>()) {
      chooser->Button3Click();
      // The QPointer turns null if the click has already destroyed the chooser, so only one still
      // there is watched.
      if (chooser) failIfLeftOpen(chooser, 10000, QStringLiteral("the chooser's Button3Click"));
    }
  });
  dialogs.ok(QString());
  window->N59Click();
  EXPECT_EQ(window->CopyDestination, "");
}

} // namespace
