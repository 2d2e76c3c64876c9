// "Региональные группы" of the menu "Ввод": after the editor closes, groups
// that come without names are handed on as the groups text of the out folder,
// or a box names the text and why it could not be written.
#include "lists/xregroups.h"
#include "mainwindow_fixture.h"
#include "platform/core/asidefile.h"
#include "platform/core/tablereplace.h"
#include "support/form_driver.h"
#include "support/locked_file.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>

namespace {

class RegionalGroupsCommand : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    writeText(pelvorn("base1\\list\\regroups.ini"),
              "[settings]\r\nnonames=yes\r\n[regroups]\r\nА=\r\n[А]\r\n");
    open();
    choose(0);
    dialogs.verify();
  }
  // Opens the editor through the menu and closes it at once: it warns of the
  // few groups as it closes; then the box expected, if any.
  void openAndClose(const QString& box = QString()) {
    dialogs.ok("Количество региональных групп должно быть не меньше 7");
    if (!box.isEmpty()) dialogs.ok(box);
    whenModal<TForm3>([](TForm3& editor) { editor.close(); });
    window->N11->trigger();
  }
  QStringList groupsTextRecords() { return journal(1).filter(QRegularExpression("^73 ")); }
};

// An out folder among the program's data, or one that is no full path, is
// named in one box and gets no text; an out folder of its own gets it.
TEST_F(RegionalGroupsCommand, TheGroupsTextGoesOnlyIntoAnOutFolderOfItsOwn) {
  const QString main = readText(pelvorn("Main.ini"));
  const struct {
    QString outDir, box;
  } refused[] = {
      {pelvorn("base1\\list\\"), "Папка выгрузки " + pelvorn("base1\\list\\") +
                                     " — папка данных программы. Текст региональных групп не записан."},
      {"out\\", "Папка выгрузки «out\\» не задана полным путём: проверьте ключ outdir раздела [databasedirs] "
                "главного файла настроек. Текст региональных групп не записан."},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.outDir.toStdString());
    writeText(pelvorn("Main.ini"), QString(main).replace("outdir=c:\\Pelvorn\\out\\", "outdir=" + r.outDir));
    window->Engine->LoadDirectories(pelvorn("Main.ini"));
    window->Engine->SwitchCampaign(1);
    openAndClose(r.box);
    dialogs.verify();
    EXPECT_FALSE(platform::files::fileExists(pelvorn("base1\\list\\groups.txt")));
    EXPECT_EQ(groupsTextRecords(), QStringList());
  }

  writeText(pelvorn("Main.ini"), main);
  window->Engine->LoadDirectories(pelvorn("Main.ini"));
  window->Engine->SwitchCampaign(1);
  QDir().mkpath(drive.host(pelvorn("out")));
  openAndClose();
  dialogs.verify();
  EXPECT_TRUE(platform::files::fileExists(pelvorn("out\\groups.txt")));
  EXPECT_EQ(groupsTextRecords(), QStringList("73 groups.txt"));
}

// A groups text that cannot be written is named in its box with the
// system's reason.
TEST_F(RegionalGroupsCommand, AGroupsTextNotWrittenIsNamedWithItsReason) {
  ASSERT_TRUE(QDir().mkpath(drive.host(pelvorn("out\\groups.txt"))));
  openAndClose("Не удалось записать файл c:\\Pelvorn\\out\\groups.txt: " + platform::systemErrorText(EISDIR));
  dialogs.verify();
  EXPECT_FALSE(platform::files::fileExists(pelvorn("out\\groups.txt")));
}

// A groups text whose replacement was left waiting and cannot be put in
// place (the old text refuses any change): the box gives that cause.
TEST_F(RegionalGroupsCommand, AGroupsTextWhoseWaitingReplacementStaysIsNamedWithTheCause) {
  const QString text = pelvorn("out\\groups.txt");
  writeText(text, "old");
  {
    platform::TableReplacement groups(drive.host(text), platform::Staging::PlainFile);
    platform::TableReplacement other(drive.host(pelvorn("out\\other.txt")), platform::Staging::PlainFile);
    for (const platform::TableReplacement* r : {&groups, &other}) {
      QFile file(r->asidePath());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    platform::setReplaceHook([](platform::ReplaceStep step, int) {
      if (step == platform::ReplaceStep::BeforeRename) throw platform::Error("Не удаётся заменить файл");
    });
    const auto unhook = qScopeGuard([] { platform::setReplaceHook({}); });
    EXPECT_THROW(platform::commitTogether({&groups, &other}), platform::ReplacementPending);
  }
  const LockedFile locked(drive.host(text));
  if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
  openAndClose("Не удалось записать файл " + text + ": Не удаётся заменить файл \"C" + text.mid(1) +
               "\": файл защищён от изменений");
  dialogs.verify();
}

// A "#" in a group's key and a territory's name: the groups text leaves it out
// without a box and keeps every territory in its group; regroups.ini keeps
// the names as entered.
TEST_F(RegionalGroupsCommand, TheGroupsTextDropsHashMarksWithoutABox) {
  writeText(pelvorn("base1\\list\\regroups.ini"),
            "[settings]\r\nnonames=yes\r\n[regroups]\r\nВерхне#волжская=\r\n[Верхне#волжская]\r\n0=\r\n1=\r\n"
            "[subjects]\r\nТверской #район=\r\nКалининский район#=\r\n");
  QDir().mkpath(drive.host(pelvorn("out")));
  openAndClose();
  dialogs.verify();
  EXPECT_EQ(groupsTextRecords(), QStringList("73 groups.txt"));
  const QString text = readText(pelvorn("out\\groups.txt"));
  for (const char* shown : {"Верхневолжская#", "Тверской район, Калининский район"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
  const QString groups = readText(pelvorn("base1\\list\\regroups.ini"));
  for (const char* kept : {"[Верхне#волжская]", "Тверской #район=", "Калининский район#="})
    EXPECT_TRUE(groups.contains(QString::fromUtf8(kept))) << kept;
}

} // namespace
