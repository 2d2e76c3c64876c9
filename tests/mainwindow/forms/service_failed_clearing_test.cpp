// "Очистить все" and "Восстановить сведения" when a file of the actual or the
// out folder cannot be deleted: the command stops, says so and which files
// stayed, changes no settings and never leaves a table without its memo file.
#include "mainwindow_fixture.h"
#include "support/locked_file.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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

// "Очистить все" stopped part-way, by a kill or by a file, and what the next
// start and choice of its campaign say of it.
class ClearingMark : public MainWindowFixture {
protected:
  static QString base(int n) { return pelvorn(QStringLiteral("base%1\\").arg(n)); }

  // Four campaigns, the fourth not among those the start settles; campaign n
  // with the files of a clearing and the window with it chosen.
  void openWith(int n) {
    install();
    writeMainIni({"Выборы депутатов=1", "Выборы губернатора=2", "Референдум=3", "Выборы главы=4"});
    makeCampaign(4, QStringLiteral("[defaults]\r\nvtype=1\r\n"));
    writeText(base(n) + "list\\settings.ini", "[defaults]\r\nvtype=1\r\nnumregup=5\r\nrgq=3\r\n");
    writeText(base(n) + "list\\regroups.ini", "[regroups]\r\nСевер=\r\n[Север]\r\n0=\r\n");
    for (const char* name :
         {"jlist.dbf", "jlist.dbt", "p2list.ini", "persons.dbf", "persons.dbt", "plist.dbf", "plist.dbt"})
      writeText(base(n) + "actual\\" + name, name);
    writeText(pelvorn("out\\union.txt"), "Союз");
    open();
    choose(n == 4 ? 3 : n - 1);
    dialogs.verify();
  }

  // Every file of the campaign's actual and list folders and of the out
  // folder (hidden ones included) with its content.
  QStringList state(int n) {
    QStringList contents;
    for (const QString& folder : {base(n) + "actual\\", base(n) + "list\\", pelvorn("out\\")})
      for (const QString& name : platform::files::listFiles(folder))
        contents << folder + name + '=' + readText(folder + name);
    return contents;
  }

  // "Очистить все", no copy, the persons kept.
  void clearAll() {
    dialogs.yes("Очистить директорию с выходными файлами и удалить актуальные сведения?")
        .yes("ВСЕ актуальные сведения будут удалены. Продолжить?")
        .no("Создать резервную копию?")
        .yes("Сохранить персональные данные?");
  }

  // A start, then the choice of campaign n, with no box.
  void expectSilentStartAndChoice(int n) {
    open();
    choose(n == 4 ? 3 : n - 1);
    dialogs.verify();
    EXPECT_EQ(window->Button1->text(), "Закрыть");
  }
};

// "Очистить все" killed as it removes the third file of the actual folder,
// then the next start and the choice of the campaign: one box, at the start
// for a campaign the start settles and at the choice for another, names the
// campaign and says to run the clearing again; nothing more is removed, and
// the next start and choice say nothing. Run again to its end, the clearing
// leaves no mark.
TEST_F(ClearingMark, AClearingKilledAtARemovalIsToldOnceAndRemovesNothingMore) {
  const struct {
    int campaign;
    const char* name;
    bool toldAtStart;
  } cases[] = {{1, "Выборы депутатов", true}, {4, "Выборы главы", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.campaign);
    TempDrive fresh;
    openWith(c.campaign);
    const QString actualHost = fresh.host(base(c.campaign) + "actual") + "/";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int removed = 0;
      platform::files::setRemoveHook([&](const QString& host) {
        if (host.startsWith(actualHost) && removed++ == 2) ::raise(SIGKILL);
      });
      clearAll();
      window->N15->trigger();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the clearing was not killed";
    ASSERT_EQ(platform::files::listFiles(base(c.campaign) + "actual"),
              QStringList({"jlist.dbt", "persons.dbf", "persons.dbt", "plist.dbf", "plist.dbt"}));
    const QStringList cut = state(c.campaign);

    const QString box =
        QStringLiteral("Команда «Очистить все» для кампании «%1» была прервана и не завершена: в "
                       "папке %2 и в папке выгрузки могли остаться файлы, а номера и "
                       "региональные группы в настройках кампании — прежними. Больше ничего не "
                       "удалялось. Выполните «Очистить все» снова.")
            .arg(c.name, base(c.campaign) + "actual\\");
    open(QStringLiteral("Петров"), c.toldAtStart ? QStringList{box} : QStringList{});
    dialogs.verify();
    if (!c.toldAtStart) dialogs.ok(box);
    choose(c.campaign == 4 ? 3 : c.campaign - 1);
    dialogs.verify();
    EXPECT_EQ(window->Button1->text(), "Закрыть");
    const QStringList after = state(c.campaign);
    EXPECT_EQ(after.size(), cut.size() - 1); // the mark is gone
    for (const QString& file : after)
      EXPECT_TRUE(cut.contains(file)) << file.toStdString();
    expectSilentStartAndChoice(c.campaign);

    clearAll();
    dialogs.ok("Директория с выходными файлами очищена, актуальные сведения удалены");
    window->N15->trigger();
    dialogs.verify();
    EXPECT_EQ(platform::files::listFiles(base(c.campaign) + "list"),
              QStringList({"regroups.ini", "settings.ini"}));
    expectSilentStartAndChoice(c.campaign);
    window.reset();
  }
}

// "Очистить все" stopped by a file it cannot remove or write, or by a list
// folder that takes no new file: its own boxes say what happened, and the
// next start and choice say nothing more.
TEST_F(ClearingMark, AClearingThatStopsWithItsBoxIsNotToldAgain) {
  const QString reason = LockedFile::reason();
  const struct {
    const char* what;
    const char* locked;
    QStringList boxes;
    QStringList actualAfter; // empty: every file as before the clearing
  } cases[] = {
      {"a file of the out folder",
       "out\\union.txt",
       {"Не удалось удалить файлы из папки c:\\Pelvorn\\out\\: union.txt (" + reason + ")"},
       {}},
      {"a table of the actual folder",
       "base1\\actual\\jlist.dbf",
       {"Не удалось удалить файлы из папки c:\\Pelvorn\\base1\\actual\\: jlist.dbf (" + reason +
            "), jlist.dbt (остается при таблице jlist.dbf)",
        "Очистка не завершена: не все файлы удалены из папки актуальных сведений. Директория с выходными "
        "файлами очищена, настройки не изменены."},
       {"jlist.dbf", "jlist.dbt", "persons.dbf", "persons.dbt"}},
      {"the campaign's settings file",
       "base1\\list\\settings.ini",
       {"Очистка не завершена: файлы удалены, но номера и региональные группы в настройках кампании могли "
        "остаться прежними. Не удалось записать файл C:\\Pelvorn\\base1\\list\\settings.ini: " +
        reason + ". Выполните «Очистить все» снова."},
       {"persons.dbf", "persons.dbt"}},
      {"the list folder",
       "base1\\list",
       {"Не удалось записать файл c:\\Pelvorn\\base1\\list\\.clearing~unfinished: " + reason +
        ". Сведения не удалены."},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive fresh;
    openWith(1);
    const QStringList before = state(1);
    {
      LockedFile locked(fresh.host(pelvorn(c.locked)));
      if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
      clearAll();
      for (const QString& box : c.boxes)
        dialogs.ok(box);
      window->N15->trigger();
      dialogs.verify();
      if (c.actualAfter.isEmpty()) {
        EXPECT_EQ(state(1), before);
      } else {
        EXPECT_EQ(platform::files::listFiles(base(1) + "actual"), c.actualAfter);
        const QStringList after = state(1);
        for (const QString& file : before.filter("\\list\\"))
          EXPECT_TRUE(after.contains(file)) << file.toStdString();
        EXPECT_EQ(after.filter("\\list\\").size(), 2);
      }
    }
    expectSilentStartAndChoice(1);
    window.reset();
  }
}

} // namespace
