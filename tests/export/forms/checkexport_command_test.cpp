// The check-and-export command of the main window: the menu items that the
// campaign's layout shows choose the texts, the check runs inside, the final
// box closes it, and for a regional candidate the plug-in saves the
// signature-sheet spreadsheet, or one box says that it was not made.
#include "../../mainwindow/forms/mainwindow_fixture.h"
#include "checks/checkreport.h"
#include "platform/core/asidefile.h"
#include "platform/core/tablereplace.h"
#include "support/recording_spreadsheet.h"

#include <QScopeGuard>

#include <cerrno>
#include <system_error>

namespace {

class CheckExportCommand : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    QDir().mkpath(drive.host(pelvorn("out")));
    for (int n : {1, 2})
      for (const char* schema : {"plist", "p2list", "jlist", "ulist", "pres", "account", "income", "opaper",
                                 "stock", "property", "carz", "ppowners", "cpowners", "obeez", "usage"})
        copySchemaTemplate(schema,
                           drive.host(pelvorn(QStringLiteral("base%1\\clean\\%2.dbf").arg(n).arg(schema))));
  }
  // The main window installs its report window; the tests keep only a count.
  void open() {
    MainWindowFixture::open();
    CheckReportWindowHook().install([this](const QStringList&) {
      ++reports;
      return -1;
    });
  }
  void TearDown() override {
    CheckReportWindowHook().install({});
    platform::DriveMap::instance().removeDrive(u'P');
  }

  void chooseGovernorCampaign() {
    writeText(pelvorn("base2\\list\\settings.ini"),
              "[defaults]\r\nname=Выборы Губернатора области\r\nvtype=0\r\nurovproved=2\r\n");
    open();
    choose(1);
    ASSERT_TRUE(window->RegionalCandidateFlag);
    dialogs.verify();
  }

  QStringList outFiles() { return platform::files::listFiles(pelvorn("out")); }

  int reports = 0;
};

TEST_F(CheckExportCommand, TheMenuLayoutChoosesTheTextsAndTheBoxEndsIt) {
  open();
  choose(0);
  dialogs.verify();
  ASSERT_TRUE(window->N7->isVisible());
  window->N7->setVisible(false);
  window->N10->setVisible(true);
  dialogs.ok("Проверка сведений завершена");
  window->N12->trigger();
  EXPECT_EQ(dialogs.boxes().last().caption, "Списки БД");
  dialogs.verify();
  EXPECT_EQ(reports, 1);
  const QStringList files = outFiles();
  EXPECT_FALSE(files.contains("union.txt"));
  EXPECT_TRUE(files.contains("upol.txt") && files.contains("m_upol.txt")) << files.join(" ").toStdString();
}

TEST_F(CheckExportCommand, AMissingPlugInIsSaidOnceAndTheExportGoesOn) {
  chooseGovernorCampaign();
  copySchemaTemplate("KandSing", drive.host(pelvorn("base2\\actual\\KandSing.dbf")));
  dialogs.ok();
  dialogs.ok("Проверка сведений завершена");
  window->N12->trigger();
  const auto boxes = dialogs.boxes();
  dialogs.verify();
  ASSERT_GE(boxes.size(), 2);
  EXPECT_TRUE(boxes[boxes.size() - 2].text.endsWith("Таблица листов поддержки Kand_S.xls не создана."))
      << boxes[boxes.size() - 2].text.toStdString();
  EXPECT_TRUE(outFiles().contains("ig.txt"));
  EXPECT_EQ(window->PluginLibrary, nullptr);
}

TEST_F(CheckExportCommand, ThePlugInSavesTheSpreadsheetInModeFour) {
  chooseGovernorCampaign();
  copySchemaTemplate("KandSing", drive.host(pelvorn("base2\\actual\\KandSing.dbf")));
  platform::DriveMap::instance().setDrive(u'P', QStringLiteral(ROSTERRA_BINARY_DIR "/bin"));
  platform::setProgramDir(QStringLiteral("P:\\"));
  testsupport::RecordingSpreadsheet sheet;
  dialogs.ok("Проверка сведений завершена");
  window->N12->trigger();
  dialogs.verify();
  EXPECT_EQ(sheet.calls("saveAs"), QStringList("saveAs(c:\\Pelvorn\\out\\Kand_S.xls,56)"));
  EXPECT_EQ(window->CreateExcelFileEntry, nullptr);
}

// The out folder is on the disk before the operator is told the export is
// done.
TEST_F(CheckExportCommand, TheOutFolderIsFlushedBeforeTheFinalBox) {
  open();
  choose(0);
  dialogs.verify();
  const QString outHost = QDir(drive.host(pelvorn("out"))).absolutePath();
  QList<qsizetype> boxesWhenFlushed;
  platform::setFolderSyncHook([&](const QString& folder) {
    if (QDir(folder).absolutePath() == outHost) boxesWhenFlushed << dialogs.boxes().size();
  });
  const auto unhook = qScopeGuard([] { platform::setFolderSyncHook({}); });
  dialogs.ok("Проверка сведений завершена");
  window->N12->trigger();
  const qsizetype boxes = dialogs.boxes().size();
  dialogs.verify();
  ASSERT_EQ(boxesWhenFlushed.size(), 1);
  EXPECT_EQ(boxesWhenFlushed[0], boxes - 1);
}

// A folder's flush failing (the device gone, or switched to read-only by an
// error): the out folder's after the texts, or that of the tables rebuilt
// before them at their batch's end. The command says it is not done, with the
// system's reason, and never shows the final box.
TEST_F(CheckExportCommand, AFailedFlushOfTheOutFolderGivesTheFailureBoxNotTheFinalOne) {
  open();
  choose(0);
  dialogs.verify();
  const QString outHost = QDir(drive.host(pelvorn("out"))).absolutePath();
  const QString actualHost = QDir(drive.host(pelvorn("base1\\actual"))).absolutePath();
  const struct {
    const char* what;
    QString folder;
    int answer;
    QString stop; // what the box says besides the reason
  } cases[] = {
      {"the out folder", outHost, EIO, "Выгрузка не завершена"},
      {"the out folder", outHost, EROFS, "Выгрузка не завершена"},
      {"the rebuilt tables' folder", actualHost, EIO, pelvorn("base1\\actual")},
      {"the rebuilt tables' folder", actualHost, EROFS, pelvorn("base1\\actual")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + platform::systemErrorText(c.answer).toStdString());
    int flushes = 0;
    platform::setFolderSyncHook([&](const QString& folder) {
      if (QDir(folder).absolutePath() != c.folder) return;
      ++flushes;
      throw std::system_error(c.answer, std::generic_category());
    });
    const auto unhook = qScopeGuard([] { platform::setFolderSyncHook({}); });
    dialogs.ok();
    window->N12->trigger();
    const auto boxes = dialogs.boxes();
    dialogs.verify();
    EXPECT_EQ(flushes, 1);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().text.contains(platform::systemErrorText(c.answer)) &&
                boxes.last().text.contains(c.stop, Qt::CaseInsensitive))
        << boxes.last().text.toStdString();
    EXPECT_EQ(boxes.last().icon, platform::Icon::Error);
    for (const auto& box : boxes)
      EXPECT_FALSE(box.text.startsWith("Проверка сведений завершена")) << box.text.toStdString();
    if (c.folder == outHost) {
      EXPECT_TRUE(outFiles().contains("income.txt")) << outFiles().join(" ").toStdString();
    }
  }
}

} // namespace
