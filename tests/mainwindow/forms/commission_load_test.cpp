// The commission's "Загрузить сведения с носителя" through the main window:
// the folder chooser, the out folder and the campaign opened again.
#include "mainwindow/xdrive.h"
#include "mainwindow_fixture.h"
#include "support/form_driver.h"
#include "support/out_folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace {

class CommissionLoad : public MainWindowFixture {
protected:
  void SetUp() override {
    install(false, "1");
    QDir().mkpath(drive.host(pelvorn("out")));
    open(QStringLiteral("Петров"),
         {QStringLiteral("Внимание! Выбран уровень работы Избирательная комиссия!")});
    choose(0);
    dialogs.verify();
  }

  // Runs the command with the chooser answered by the action.
  void load(const std::function<void(TForm15&)>& act) {
    whenModal<TForm15>([act](TForm15& chooser) {
      EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Выбор места загрузки"));
      act(chooser);
    });
    window->N63->trigger();
  }
  QStringList outFiles() { return platform::files::listFiles(pelvorn("out")); }
};

TEST_F(CommissionLoad, TheChosenFolderReplacesTheOutFolderAndACancelKeepsIt) {
  writeText(pelvorn("out\\old.txt"), "старый");
  writeText("c:\\Media\\kand_pr_s.txt", "1#Иванов");
  writeText("c:\\Media\\ig.txt", "1");
  QDir().mkpath(drive.host("c:\\Media\\sub"));
  load([](TForm15& chooser) { chooser.Button3->click(); });
  EXPECT_EQ(outFiles(), QStringList({"old.txt"}));
  load([](TForm15& chooser) {
    chooser.DirectoryListBox1->setDirectory("c:\\Media");
    chooser.Button2->click();
  });
  EXPECT_EQ(outFiles(), QStringList({"ig.txt", "kand_pr_s.txt"}));
  EXPECT_EQ(window->ComboBox1->currentIndex(), 0); // the campaign stays
  EXPECT_TRUE(window->N63->isVisible());
}

// The out folder picked as the medium, however it is reached (a link to it,
// a link standing in it), and a campaign's folder are refused with one box
// before the out folder is cleared, and the chooser opens again: "Отмена"
// there leaves every file as it was.
TEST_F(CommissionLoad, TheOutFolderPickedAsTheMediumIsRefusedAndKeepsEveryFile) {
  writeText(pelvorn("out\\kand_pr_s.txt"), "1#Иванов");
  writeText(pelvorn("out\\ig.txt"), "1");
  writeText("c:\\Media\\kand_pr_s.txt", "1#Петров");
  QFile::link(drive.host(pelvorn("out")), drive.root() + "/Pelvorn/linked");
  QFile::link(drive.host("c:\\Media"), drive.host(pelvorn("out")) + "/media");
  const QString out = "общая папка выгрузки всех кампаний";
  const QList<std::pair<QString, QString>> cases{
      {pelvorn("out"), out},
      {pelvorn("linked"), out},
      {pelvorn("out\\media"), "папка внутри общей папки выгрузки всех кампаний"},
      {pelvorn("base2\\list"), "папка списков кампании «Выборы губернатора»"},
  };
  for (const auto& [picked, what] : cases) {
    SCOPED_TRACE(picked.toStdString());
    const auto before = filesUnder(drive.root());
    dialogs.ok();
    const EachModal<TForm15> chooser(
        [picked](TForm15& shown, int showing) {
          if (showing == 1) return shown.Button3->click();
          shown.DirectoryListBox1->setDirectory(picked);
          shown.Button2->click();
        },
        2);
    window->N63->trigger();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(
        dialogs.texts()[0].endsWith(" не может быть носителем: это " + what + ". Выберите другую папку"))
        << dialogs.texts()[0].toStdString();
    dialogs.verify();
    EXPECT_EQ(filesUnder(drive.root()), before);
  }
}

// An out folder among the program's data, however it is spelt, is named in
// one box before the chooser shows: nothing is deleted or copied in.
TEST_F(CommissionLoad, AnOutFolderAmongTheDataIsRefusedAndKeepsEveryFile) {
  platform::setProgramDir(layOutDataFolders(drive));
  const auto restore = qScopeGuard([] { platform::setProgramDir(QStringLiteral("C:\\Program\\")); });
  makeCampaign(5);
  mainIni().writeString("campaigns", "Пятая кампания", "5");
  const QString main = readText(pelvorn("Main.ini"));
  writeText(pelvorn("base1\\actual\\persons.dbf"), "x");
  writeText("c:\\Media\\kand_pr_s.txt", "1#Иванов");
  for (const QString& spelt : refusedOutFolders()) {
    SCOPED_TRACE(spelt.toStdString());
    const QString out = tdbengine::DirOf(spelt);
    QDir().mkpath(drive.host(out));
    drive.writeFile(out + "keep.dbf", "data");
    writeText(pelvorn("Main.ini"), withOutFolder(main, spelt));
    window->Engine->LoadDirectories(pelvorn("Main.ini"));
    window->Engine->SwitchCampaign(1);
    const auto before = filesUnder(drive.root());
    dialogs.ok("Папка выгрузки " + out + " — папка данных программы. Сведения с носителя не загружены.");
    QTimer::singleShot(0, [] {
      if (const QPointer<TForm15> chooser = activeModal<TForm15>()) {
        ADD_FAILURE() << "the chooser was shown";
        chooser->Button3->click();
        if (chooser) failIfLeftOpen(chooser, 10000, QStringLiteral("the click of the chooser's Button3"));
      }
    });
    window->N63->trigger();
    QCoreApplication::processEvents(); // the check for a chooser, which found none
    dialogs.verify();
    EXPECT_EQ(filesUnder(drive.root()), before);
  }
}

} // namespace
