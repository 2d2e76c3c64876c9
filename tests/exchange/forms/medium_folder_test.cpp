// A folder of the campaign picked in the medium chooser: every media command
// refuses it with one box naming the folder, before anything is removed or
// written, whichever way it is named (another case of its letters, a link);
// the data root and a folder of the operator's stay allowed.
#include "../../mainwindow/forms/mainwindow_fixture.h"
#include "mainwindow/xdrive.h"
#include "support/form_driver.h"
#include "support/out_folders.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

const QString kName = QStringLiteral("Выборы депутатов");

class MediumFolder : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    writeText(pelvorn("base1\\list\\settings.ini"),
              "[defaults]\r\nname=" + kName + "\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n");
    writeText(pelvorn("base1\\list\\regroups.ini"), "[regroups]\r\nСеверная=\r\n");
    copySchemaTemplate("pubun_p", drive.host(pelvorn("base1\\list\\pubun_p.dbf")));
    copySchemaTemplate("union", drive.host(pelvorn("base1\\actual\\union.dbf")));
    addRows(pelvorn("base1\\actual\\union.dbf"), {{{"CONFNAME", "Партия"}}});
    copySchemaTemplate("plist", drive.host(pelvorn("base1\\actual\\persons.dbf")));
    addRows(pelvorn("base1\\actual\\persons.dbf"), {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Андреев"}}});
    copySchemaTemplate("p2list", drive.host(pelvorn("base1\\actual\\p2list.dbf")));
    addRows(pelvorn("base1\\actual\\p2list.dbf"), {{{"PERSONCODE", "P1"}}});
    // The archiver's scripts beside the program.
    for (const char* script : {"pack.bat", "unpack.bat"})
      QFile::copy(QStringLiteral(ROSTERRA_BINARY_DIR "/bin/") + QLatin1String(script),
                  drive.host(QStringLiteral("c:\\Program\\") + QLatin1String(script)));
    QDir().mkpath(drive.host(pelvorn("medium")));
    // c:\Pelvorn\linked leads to the list folder.
    QFile::link(drive.host(pelvorn("base1\\list")), drive.root() + "/Pelvorn/linked");
    open();
    choose(0);
    dialogs.verify();
  }

  // Runs the menu command, picking the folder in the real chooser whenever it
  // opens.
  void run(QAction* command, const QString& folder) {
    // A window the command should not reach (the import's report, the
    // settings after a set-up) fails the test and is closed at once.
    const ModalShowings others(
        [] {
          QWidget* shown = QApplication::activeModalWidget();
          return qobject_cast<TForm15*>(shown) ? nullptr : shown;
        },
        [](QWidget&, int) {}, 0, 2000, QStringLiteral("a window past the chooser"),
        std::source_location::current());
    whenModal<TForm15>(
        [folder](TForm15& chooser) {
          chooser.DirectoryListBox1->setDirectory(folder);
          QTest::mouseClick(chooser.Button2, Qt::LeftButton);
        },
        10000);
    command->trigger();
  }

  QMap<QString, QByteArray> data() { return filesUnder(drive.root() + "/Pelvorn"); }
};

// Each writer, reader, the import and the division's part, given a folder of
// the campaign: one box that names the folder and which of the campaign's
// folders it is; no file of the drive changed.
TEST_F(MediumFolder, ACampaignFolderIsRefusedAsTheMediumBeforeAnythingIsTouched) {
  struct Case {
    const char* command;
    QAction* action;
    QString folder;  // as picked in the chooser
    QString refused; // the campaign's folder the box names, and its name
    QString kind;
    QString part; // the division's part, named first
    std::function<void()> arrange = {};
  };
  const QString list = pelvorn("base1\\list\\");
  const QList<Case> cases{
      {"data medium", window->N67, pelvorn("base1\\list"), list, "папка списков", {}},
      {"data medium, another case", window->N67, "C:\\PELVORN\\BASE1\\LIST", list, "папка списков", {}},
      {"data medium, a link", window->N67, pelvorn("linked"), list, "папка списков", {}},
      {"data medium", window->N67, pelvorn("base1\\arc"), pelvorn("base1\\arc\\"), "папка архива", {}},
      {"data medium", window->N67, pelvorn("base1\\trash"), pelvorn("base1\\trash\\"), "временная папка", {}},
      {"data medium",
       window->N67,
       pelvorn("base1\\actual"),
       pelvorn("base1\\actual\\"),
       "папка рабочих таблиц",
       {}},
      {"distributed set-up", window->N65, pelvorn("base1\\list"), list, "папка списков", {}},
      {"autonomous set-up", window->N45, pelvorn("base1\\list"), list, "папка списков", {}},
      {"alphabetical division", window->N72, pelvorn("base1\\list"), list, "папка списков",
       "Носитель 1 из 1: ", [this] { dialogs.input("1", "Количество носителей"); }},
      {"distributed set-up reader",
       window->N66,
       pelvorn("base1\\arc"),
       pelvorn("base1\\arc\\"),
       "папка архива",
       {}},
      {"autonomous set-up reader", window->N50, pelvorn("base1\\list"), list, "папка списков", {}},
      {"distributed set-up reader",
       window->N66,
       pelvorn("base1\\trash\\setup"),
       pelvorn("base1\\trash\\setup\\"),
       "папка сбора настроек",
       {}},
      {"import",
       window->N68,
       pelvorn("base1\\actual"),
       pelvorn("base1\\actual\\"),
       "папка рабочих таблиц",
       {}},
  };
  // The set-up readers gather the medium here, after emptying it.
  QDir().mkpath(drive.host(pelvorn("base1\\trash\\setup")));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " into " + c.folder.toStdString());
    ASSERT_TRUE(c.action->isEnabled());
    const QMap<QString, QByteArray> before = data();
    if (c.arrange) c.arrange();
    dialogs.ok();
    run(c.action, c.folder);
    ASSERT_EQ(dialogs.texts().size(), c.arrange ? 2 : 1) << dialogs.texts().join("\n").toStdString();
    const QString box = dialogs.texts().last();
    EXPECT_TRUE(box.startsWith(c.part + "Папка ")) << box.toStdString();
    EXPECT_TRUE(
        box.contains(QStringLiteral(" не может быть носителем: это %1 кампании (%2)").arg(c.kind, c.refused)))
        << box.toStdString();
    dialogs.verify();
    EXPECT_EQ(data(), before);
  }
}

// The data root and an empty folder of the operator's take the medium.
TEST_F(MediumFolder, OtherFoldersStayAllowed) {
  for (const QString& folder : {pelvorn("medium"), QStringLiteral("c:\\Pelvorn")}) {
    SCOPED_TRACE(folder.toStdString());
    const QMap<QString, QByteArray> list = filesUnder(drive.host(pelvorn("base1\\list")));
    dialogs.ok("Копирование сведений завершено");
    run(window->N67, folder);
    dialogs.verify();
    EXPECT_TRUE(platform::files::fileExists(folder + "\\auto.ini"));
    EXPECT_EQ(readText(folder + "\\settings.ini"), readText(pelvorn("base1\\list\\settings.ini")));
    EXPECT_EQ(filesUnder(drive.host(pelvorn("base1\\list"))), list);
  }
}

} // namespace
