// The association record of campaign 1 and the subgroup header of campaign 3
// as `make run` opens them from the input menu.
#include "support/db_fixture.h"
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include "engine/settings.h"
#include "persons/xppname.h"
#include "persons/xref.h"
#include "persons/xteam.h"
#include "platform/core/files.h"
#include "platform/widgets/dbcontrols.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using DemonstrationRecords = DemonstrationFixture;

// Runs the action on the modal window of type T once it is up; the action is
// to end it (whenModal).
template <class T>
void onModal(std::function<void(T&)> action, std::source_location where = std::source_location::current()) {
  whenModal<T>(action, 10000, where);
}

TEST_F(DemonstrationRecords, InputMenuOpensTheRecordsOfTheCampaigns) {
  layOut();
  firstLaunch();
  dialogs.input(QStringLiteral("Петров"));
  TMainForm window;
  ASSERT_EQ(window.ComboBox1->count(), 3);

  window.ComboBox1->setCurrentIndex(0);
  window.Button1Click();
  onModal<TForm6>([this](TForm6& f) {
    EXPECT_EQ(f.windowTitle(), "Сведения об избирательном объединении");
    EXPECT_TRUE(f.DBEdit2->text().startsWith("\"Всероссийская политическая партия"))
        << f.DBEdit2->text().toStdString();
    f.setWindowState(Qt::WindowNoState);
    f.resize(1280, 800);
    snapshot(f, QStringLiteral("demonstration_association_record"));
    dialogs.no("Сохранить?");
    f.N1->trigger();
  });
  window.N7->trigger();
  window.Button1Click();

  window.ComboBox1->setCurrentIndex(2);
  window.Button1Click();
  onModal<Txref>([this](Txref& f) {
    EXPECT_TRUE(f.DBComboBox1->isVisibleTo(&f)) << "a regional subgroup";
    EXPECT_FALSE(f.DBMemo1->text().isEmpty());
    f.setWindowState(Qt::WindowNoState);
    f.resize(1280, 800);
    snapshot(f, QStringLiteral("demonstration_subgroup_header"));
    dialogs.no("Сохранить?");
    f.N1->trigger();
  });
  window.N52->trigger();
  window.Button1Click();
  dialogs.verify();
}

// Campaign 1 is a regional party's: the form shows no group count, so saving
// the record as it stands leaves settings.ini as it was, its five groups
// included.
TEST_F(DemonstrationRecords, SavingTheAssociationRecordKeepsTheCampaignSettings) {
  startProgram();
  enterCampaign(1);
  const QString file = window->Engine->PathOf("l", "settings.ini");
  const QByteArray before = platform::files::readFile(file);
  ASSERT_TRUE(before.contains("\r\nrgq=5\r\n"));
  onModal<TForm6>([](TForm6& f) {
    EXPECT_TRUE(f.MaskEdit1->isHidden());
    f.N2->trigger();
  });
  window->N7->trigger();
  dialogs.verify();
  EXPECT_EQ(platform::files::readFile(file), before);
}

// The two save roads of the record form: "Сохранить", and "Выход" answered "Да".
enum class Road { Save, ExitYes };

void saveUntouched(ScriptedDialogs& dialogs, Road road) {
  onModal<TForm6>([&dialogs, road](TForm6& f) {
    if (road == Road::ExitYes) dialogs.yes(QStringLiteral("Сохранить?"));
    (road == Road::Save ? f.N2 : f.N1)->trigger();
  });
}

// The party's row taken in the chooser with its button "Выбрать".
void pickParty(const QString& number) {
  onModal<TForm16>([number](TForm16& chooser) {
    ASSERT_TRUE(chooser.Query1->locate(QStringLiteral("numregoo"), {number}));
    chooser.Button2->click();
  });
}

// The party chosen from the form's button, then saved.
void chooseParty(const QString& number) {
  onModal<TForm6>([number](TForm6& f) {
    pickParty(number);
    f.Button1->click();
    EXPECT_EQ(f.Edit1->text(), number);
    f.N2->trigger();
  });
}

// Where the form does not show the party's registration number (the system
// mixed or majoritarian, another level of nomination), a save that chose no
// party keeps the stored number, so the entry command builds the same regional
// branches again; a party chosen anew brings its own.
TEST_F(DemonstrationRecords, ASaveThatChoseNoPartyKeepsItsNumberAndBranches) {
  startProgram();
  enterCampaign(1);
  const QString file = window->Engine->PathOf("l", "settings.ini");
  const QString branches = window->Engine->PathOf("l", "pubun_p.dbf");
  const QStringList fields = {QStringLiteral("NUMREGOO"), QStringLiteral("NUMREGUP")};
  // The level of nomination and the system, as "Настройки" sets them.
  const auto mode = [&file](int urovproved, int vsys) {
    platform::IniFile ini(file);
    ini.writeInteger(QStringLiteral("defaults"), QStringLiteral("urovproved"), urovproved);
    ini.writeInteger(QStringLiteral("defaults"), QStringLiteral("vsys"), vsys);
  };
  mode(1, 2);
  chooseParty(QStringLiteral("1001"));
  window->N7->trigger();
  dialogs.verify();
  ASSERT_EQ(CampaignSettings(file).numregup(), QStringLiteral("1001"));
  const QStringList built = rowsInFile(branches, fields);
  ASSERT_FALSE(built.isEmpty()) << "the chosen party's branches";
  for (const QString& row : built)
    ASSERT_TRUE(row.endsWith(QStringLiteral("|1001"))) << row.toStdString();

  const struct {
    const char* what;
    int urovproved, vsys;
  } cases[] = {
      {"party, mixed system", 1, 2},
      {"party, majoritarian system", 1, 0},
      {"party, proportional system", 1, 1},
      {"regional party", 2, 1},
      {"association", 0, 2},
  };
  for (const auto& c : cases)
    for (const Road road : {Road::Save, Road::ExitYes}) {
      SCOPED_TRACE(std::string(c.what) + (road == Road::Save ? ", Сохранить" : ", Выход"));
      mode(c.urovproved, c.vsys);
      const QByteArray before = platform::files::readFile(file);
      saveUntouched(dialogs, road);
      window->N7->trigger();
      dialogs.verify();
      EXPECT_EQ(platform::files::readFile(file), before);
      EXPECT_EQ(rowsInFile(branches, fields), built);
    }

  mode(1, 2);
  chooseParty(QStringLiteral("1002"));
  window->N7->trigger();
  dialogs.verify();
  EXPECT_EQ(CampaignSettings(file).numregup(), QStringLiteral("1002"));
  const QStringList chosen = rowsInFile(branches, fields);
  EXPECT_FALSE(chosen.isEmpty());
  for (const QString& row : chosen)
    EXPECT_TRUE(row.endsWith(QStringLiteral("|1002"))) << row.toStdString();
}

} // namespace
