// The service commands of the main window, reached through its menu.
#include "mainwindow/xhint.h"
#include "mainwindow/xstat.h"
#include "mainwindow_fixture.h"
#include "support/form_driver.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class ServiceMenu : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    open();
    choose(0);
    dialogs.verify();
  }
};

TEST_F(ServiceMenu, DistributedInputHelpTurnsItsPageBackOn) {
  writeText(pelvorn("base1\\list\\hints.ini"),
            "[hints]\r\ndistributed=0\r\n[distributed]\r\nСначала подготовьте носитель.\r\n");
  QString page;
  QTimer::singleShot(0, [&] {
    auto* hint = activeModal<TForm24>();
    ASSERT_NE(hint, nullptr);
    page = hint->Memo1->toPlainText();
    hint->Button1->click();
  });
  window->N77->trigger();
  EXPECT_EQ(page, "Сначала подготовьте носитель.");
  EXPECT_EQ(platform::IniFile(pelvorn("base1\\list\\hints.ini")).readInteger("hints", "distributed", -1), 1);
}

TEST_F(ServiceMenu, ClearAllMakesTheBackupFirst) {
  writeText(pelvorn("base1\\actual\\union.dbf"), "x");
  dialogs.yes()
      .yes()
      .yes("Создать резервную копию?")
      .ok()
      .no("Сохранить персональные данные?")
      .ok("Директория с выходными файлами очищена, актуальные сведения удалены");
  window->N15->trigger();
  EXPECT_FALSE(platform::files::fileExists(pelvorn("base1\\actual\\union.dbf")));
  const QString copy = window->Engine->BackupFolder(
      platform::files::listDirs(pelvorn("base1\\backup")).value(0) + QStringLiteral("\\manual"));
  EXPECT_TRUE(platform::files::fileExists(copy + "union.dbf"));
}

TEST_F(ServiceMenu, Statistics) {
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* form = activeModal<TForm5>();
    ASSERT_NE(form, nullptr);
    shown = form->row("union")->visible();
    form->Button1->click();
  });
  window->N16->trigger();
  EXPECT_TRUE(shown);
}

} // namespace
