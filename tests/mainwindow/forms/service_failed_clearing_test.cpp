// "Очистить все" and "Восстановить сведения" when a file of the actual or the
// out folder cannot be deleted: the command stops, says so and which files
// stayed, changes no settings and never leaves a table without its memo file.
#include "mainwindow_fixture.h"
#include "support/locked_file.h"

namespace {

class FailedClearing : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    writeText(pelvorn("base1\\list\\settings.ini"), "[defaults]\r\nvtype=1\r\nnumregup=5\r\nrgq=3\r\n");
    writeText(pelvorn("base1\\list\\regroups.ini"),
              "[regroups]\r\nСевер=\r\n[Север]\r\n0=\r\n[avaliable]\r\nТверь=\r\n");
    open();
    choose(0);
    dialogs.verify();
    for (const QString& name : actualFiles)
      writeText(actual(name), name);
    writeText(pelvorn("base1\\arc\\arc01\\plist.dbf"), "из архива");
  }

  static QString actual(const QString& name) { return pelvorn("base1\\actual\\") + name; }
  QStringList filesOf(const QString& folder) { return platform::files::listFiles(pelvorn(folder)); }

  // Each file of the actual folder with its content.
  QStringList actualContents() {
    QStringList contents;
    for (const QString& name : filesOf("base1\\actual"))
      contents << name + '=' + readText(actual(name));
    return contents;
  }

  void expectSettingsKept() {
    EXPECT_EQ(platform::IniFile(pelvorn("base1\\list\\settings.ini")).readString("defaults", "numregup", "?"),
              "5");
    EXPECT_EQ(platform::IniFile(pelvorn("base1\\list\\settings.ini")).readString("defaults", "rgq", "?"),
              "3");
    const platform::IniFile groups(pelvorn("base1\\list\\regroups.ini"));
    EXPECT_EQ(groups.readSections(), QStringList({"regroups", "Север", "avaliable"}));
  }

  const QStringList actualFiles = {"jlist.dbf",   "jlist.dbt", "persons.dbf",
                                   "persons.dbt", "plist.dbf", "plist.dbt"};
  // The clearing's box names each file it left once, with its reason; the
  // command's box then says what that means.
  const QString notDeleted = "Не удалось удалить файлы из папки c:\\Pelvorn\\base1\\actual\\: jlist.dbf (" +
                             LockedFile::reason() + "), jlist.dbt (остается при таблице jlist.dbf)";
};

TEST_F(FailedClearing, ClearAllStopsAndKeepsTheSettings) {
  writeText(pelvorn("out\\union.txt"), "Союз");
  LockedFile locked(drive.host(actual("jlist.dbf")));
  if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
  dialogs.yes("Очистить директорию с выходными файлами и удалить актуальные сведения?")
      .yes("ВСЕ актуальные сведения будут удалены. Продолжить?")
      .no("Создать резервную копию?")
      .no("Сохранить персональные данные?")
      .ok(notDeleted)
      .ok("Очистка не завершена: не все файлы удалены из папки актуальных сведений. Директория с выходными "
          "файлами очищена, настройки не изменены.");
  window->N15->trigger();
  dialogs.verify();
  EXPECT_EQ(filesOf("base1\\actual"), QStringList({"jlist.dbf", "jlist.dbt"}));
  EXPECT_EQ(filesOf("out"), QStringList());
  expectSettingsKept();
}

// The restore stops at a file it cannot delete. With an archive made in the
// same run the actual folder comes back as it was; without one the operator
// learns that it is partly cleared. The source is never copied in.
TEST_F(FailedClearing, RestoreStopsAndPutsTheArchiveBack) {
  const QString before = "c:\\Pelvorn\\base1\\arc\\arc02";
  const struct {
    const char* what;
    const char* locked;
    std::function<void(ScriptedDialogs&)> answers;
    QStringList boxes;
    bool actualKept;
  } cases[] = {
      {"a table of the actual folder, with an archive",
       "base1\\actual\\jlist.dbf",
       [](ScriptedDialogs& d) { d.yes().input("arc02").input("arc01"); },
       {notDeleted, "Сведения не восстановлены: не все файлы удалены из папки актуальных сведений. Прежние "
                    "сведения возвращены из архива " +
                        before + "."},
       true},
      {"a file of the out folder, with an archive",
       "out\\union.txt",
       [](ScriptedDialogs& d) { d.yes().input("arc02").input("arc01"); },
       {"Не удалось удалить файлы из папки c:\\Pelvorn\\out\\: union.txt (" + LockedFile::reason() + ")"},
       true},
      {"a table of the actual folder, without an archive",
       "base1\\actual\\jlist.dbf",
       [](ScriptedDialogs& d) { d.no().input("arc01"); },
       {notDeleted, "Сведения не восстановлены: не все файлы удалены из папки актуальных сведений. Папка "
                    "актуальных сведений очищена частично."},
       false},
  };
  const QStringList contents = actualContents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeText(pelvorn("out\\union.txt"), "Союз");
    LockedFile locked(drive.host(pelvorn(c.locked)));
    if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
    dialogs.yes("Восстановить ранее введенные сведения?");
    c.answers(dialogs);
    for (const QString& box : c.boxes)
      dialogs.ok(box);
    window->N21->trigger();
    dialogs.verify();
    if (c.actualKept)
      EXPECT_EQ(actualContents(), contents);
    else
      EXPECT_EQ(filesOf("base1\\actual"), QStringList({"jlist.dbf", "jlist.dbt"}));
  }
}

} // namespace
