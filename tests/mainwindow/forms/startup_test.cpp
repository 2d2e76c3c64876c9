// Start-up in both working modes, the first launch, the daily copy at show
// and the close sequence of the main window.
#include "mainwindow_fixture.h"

#include "platform/core/asidefile.h"
#include "platform/core/tablereplace.h"
#include "platform/widgets/document_preview.h"
#include "support/file_size_limit.h"
#include "support/folder_holder.h"
#include "support/locked_file.h"
#include "support/temp_drive.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <functional>

#include <cerrno>

namespace {

const QString kCommissionBox = QStringLiteral("Внимание! Выбран уровень работы Избирательная комиссия!");
const QString kInstallationDone = QStringLiteral(
    "Инициализация справочников завершена. Задача будет закрыта. Для продолжения работы запустите ее снова");
const QString kInstallationNotDone = QStringLiteral("Инициализация справочников НЕ выполнена. Задача будет "
                                                    "закрыта. При следующем запуске она будет повторена.");

class StartUp : public MainWindowFixture {
protected:
  std::vector<QAction*> topMenus() {
    return {window->N6, window->N2, window->N44, window->N23, window->log1, window->Settings1, window->N1};
  }
  // A first launch not done: the window closes as it is shown, and the flag
  // stays for the next start.
  void expectClosedWithTheFlagKept() {
    EXPECT_TRUE(window->CloseAtShow);
    EXPECT_FALSE(window->FirstLaunchOk);
    window->show();
    QTRY_VERIFY(window->isHidden());
    EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 1);
    dialogs.verify();
  }
};

TEST_F(StartUp, NormalModeOffersTheCampaignsWithTheMenusDisabled) {
  install();
  open();

  EXPECT_FALSE(window->CloseAtShow);
  EXPECT_EQ(window->MainIniPath, pelvorn("Main.ini"));
  EXPECT_EQ(window->CopyDestination, "A:\\");
  EXPECT_EQ(window->Engine->OperatorName, "Петров");
  EXPECT_FALSE(window->Engine->CommissionMode);
  EXPECT_EQ(window->Label2->text(), "Доступно избирательных кампаний: 3");
  EXPECT_EQ(window->CampaignNames, QStringList({"Выборы депутатов", "Выборы губернатора", "Референдум"}));
  EXPECT_EQ(window->ComboBox1->count(), 3);
  EXPECT_EQ(window->ComboBox1->currentIndex(), -1);
  EXPECT_TRUE(window->Button1->isHidden());
  EXPECT_FALSE(window->Button1->isEnabled());
  EXPECT_TRUE(window->Panel1->isHidden());
  EXPECT_FALSE(window->N33->isChecked());
  for (QAction* menu : topMenus())
    EXPECT_FALSE(menu->isEnabled()) << menu->objectName().toStdString();
  EXPECT_TRUE(window->N6->isVisible());
  EXPECT_FALSE(window->N63->isVisible());
  EXPECT_EQ(window->windowTitle(), "Списки для импорта в БД");
}

TEST_F(StartUp, CommissionModeShowsTheBannerAndOnlyTheLoadingCommand) {
  install(false, "1");
  open(QStringLiteral("Петров"), {kCommissionBox});

  EXPECT_TRUE(window->Engine->CommissionMode);
  EXPECT_TRUE(window->N33->isChecked());
  EXPECT_TRUE(window->N25->isChecked());
  EXPECT_TRUE(window->N63->isVisible());
  for (QAction* menu : {window->N6, window->N23, window->log1, window->Settings1})
    EXPECT_FALSE(menu->isVisible()) << menu->objectName().toStdString();
  EXPECT_TRUE(window->N2->isVisible());
  EXPECT_FALSE(window->Panel1->isHidden());
  EXPECT_EQ(window->Panel1->findChild<QLabel*>()->text(), "Режим работы: ИЗБИРАТЕЛЬНАЯ КОМИССИЯ");
  EXPECT_FALSE(window->CloseAtShow);
}

TEST_F(StartUp, CommissionModeWithoutALayoutStillWarnsThenCloses) {
  writeStartup(false, "1", pelvorn("missing.ini"));
  open(QStringLiteral("Петров"),
       {kCommissionBox, QStringLiteral("Не найден основной файл настройки "
                                       "c:\\Pelvorn\\missing.ini. Задача будет закрыта.")});
  EXPECT_TRUE(window->CloseAtShow);
  EXPECT_FALSE(window->Panel1->isHidden());
  // The list is not filled when the layout failed.
  EXPECT_EQ(window->Label2->text(), "Доступно избирательных кампаний: ");
}

TEST_F(StartUp, AMissingLayoutIsExplained) {
  struct Case {
    const char* name;
    QString startup;
    QString text;
  };
  const Case cases[] = {
      {"no start-up file", QString(),
       "В файле C:\\Program\\inifile.ini не указан основной файл настройки (ключ inifile). Задача будет "
       "закрыта."},
      {"no databasedir", "[settings]\r\ninifile=c:\\Pelvorn\\Empty.ini\r\n",
       "В основном файле настройки c:\\Pelvorn\\Empty.ini не указана папка данных (ключ databasedir). Задача "
       "будет закрыта."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDrive fresh;
    writeText(pelvorn("Empty.ini"), "[databasedirs]\r\noutdir=c:\\out\\\r\n");
    if (!c.startup.isNull()) writeText("c:\\Program\\inifile.ini", c.startup);
    open(QStringLiteral("Петров"), {c.text});
    EXPECT_TRUE(window->CloseAtShow);
    window.reset();
    dialogs.verify();
  }
}

TEST_F(StartUp, WithoutCampaignsTheCountIsZero) {
  writeStartup(false);
  writeMainIni({});
  open();
  EXPECT_EQ(window->Label2->text(), "Доступно избирательных кампаний: 0");
  EXPECT_EQ(window->ComboBox1->count(), 0);
}

// Where maximising is ignored the window starts at 960 by 640; the list still
// shows a long campaign name in full.
TEST_F(StartUp, TheCampaignListShowsALongNameInFull) {
  FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  const QString name = QStringLiteral("Выборы депутатов Законодательного Собрания Тверской области");
  writeStartup(false);
  writeMainIni({name + QStringLiteral("=1"), QStringLiteral("Референдум=2")},
               QStringLiteral("[settings]\r\ndbcopy=2024_3_5\r\n"));
  open();
  window->show();
  window->ComboBox1->setCurrentIndex(0);
  QCoreApplication::processEvents();
  QStyleOptionComboBox option;
  option.initFrom(window->ComboBox1);
  const QRect field = window->ComboBox1->style()->subControlRect(
      QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, window->ComboBox1);
  EXPECT_GE(field.width(), window->ComboBox1->fontMetrics().horizontalAdvance(name));
  window->hide();
}

TEST_F(StartUp, StartsCentredOnTheDesktop) {
  install();
  open();
  const QPoint offset =
      window->geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE(offset.manhattanLength(), 2);
}

TEST_F(StartUp, ShowClosesTheWindowWhenStartUpAskedForIt) {
  struct Case {
    const char* name;
    bool layout;
    std::optional<QString> operatorName;
  };
  const Case cases[] = {{"no layout", false, QStringLiteral("Петров")},
                        {"no operator", true, std::nullopt},
                        {"empty operator", true, QString()},
                        {"blanks for an operator", true, QStringLiteral("   ")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDrive fresh;
    install();
    if (!c.layout) writeStartup(false, "0", pelvorn("missing.ini"));
    open(c.operatorName, c.layout ? QStringList() : QStringList{QString()});
    window->show();
    QTRY_VERIFY(window->isHidden());
    EXPECT_EQ(window->Engine, nullptr);
    dialogs.verify();
    window.reset();
  }
}

TEST_F(StartUp, FirstLaunchThatFailsKeepsTheFlagForTheNextStart) {
  install(true);
  // The installation's own box first: the stub's, or the real one's for an
  // empty install folder.
  open(QStringLiteral("Петров"),
       {QString(), QStringLiteral("Инициализация справочников НЕ выполнена. Задача будет закрыта. При "
                                  "следующем запуске она будет повторена.")});
  EXPECT_TRUE(window->CloseAtShow);
  EXPECT_FALSE(window->FirstLaunchOk);
  window->close();
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 1);
}

// Files that cannot be installed are named and the first launch is not done:
// a failure the next start cannot mend (a bad district text, a list folder
// gone) is tried again, and said, at every start.
TEST_F(StartUp, FirstLaunchWithFilesThatCannotBeInstalledIsTriedAgainAtEveryStart) {
  install(true);
  writeText(pelvorn("install\\Main.ini"), readText(pelvorn("Main.ini")));
  writeText(pelvorn("install\\settings2.ini"), "[defaults]\r\nvtype=0\r\n");
  writeText(pelvorn("install\\lists.ini"), "[lists]\r\nokrugs1.txt=\r\n");
  writeText(pelvorn("install\\okrugs1.txt"), "1#1#Север=Юг#1#Север\r\n");
  copySchemaTemplate("obase", drive.host(pelvorn("base1\\clean\\obase.dbf")));
  QDir(drive.host(pelvorn("base2\\list"))).removeRecursively();
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    // The district text's refusal, the list of what failed, then the box.
    open(QStringLiteral("Петров"), {QString(), QString(), kInstallationNotDone});
    ASSERT_GE(dialogs.boxes().size(), 3);
    const QString summary = dialogs.boxes()[dialogs.boxes().size() - 2].text;
    EXPECT_TRUE(summary.contains(pelvorn("base1\\list\\okrugs1.txt"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(pelvorn("base2\\list\\settings.ini"))) << summary.toStdString();
    expectClosedWithTheFlagKept();
  }
}

// One failure alone, with every copy made, is enough for the first launch not
// to be done: a reference book that does not load, or a step that stops on
// an error. The list names that one failure and the flag stays for the next
// start.
TEST_F(StartUp, FirstLaunchWithOneFailureAloneIsNotDone) {
  const struct {
    const char* what;
    std::function<void(const TempDrive&)> arrange;
    QStringList boxes; // before the list of what failed
    QString failed;    // the list's one line
    QStringList installed;
  } cases[] = {
      {"a reference book that does not load",
       [this](const TempDrive& fresh) {
         writeText(pelvorn("install\\obshob.txt"), "100#Партия#1#0##П\r\n");
         // Campaigns 2 and 3 load it; campaign 1 has no empty table to load it into.
         for (int n = 2; n <= 3; ++n)
           copySchemaTemplate("pubun",
                              fresh.host(pelvorn(QStringLiteral("base%1\\clean\\pubun.dbf").arg(n))));
       },
       {QStringLiteral("Не найдена пустая таблица c:\\Pelvorn\\base1\\clean\\pubun.dbf")},
       QStringLiteral("c:\\Pelvorn\\base1\\list\\obshob.txt"),
       {"base1\\list\\obshob.txt", "base2\\list\\pubun.dbf", "base3\\list\\pubun.dbf"}},
      {"a step that stops on an error",
       [this](const TempDrive& fresh) {
         writeText(pelvorn("install\\inifile.ini"), "[settings]\r\n");
         QDir().mkpath(fresh.host(pelvorn("install\\lists.ini")));
       },
       {},
       QStringLiteral("c:\\Pelvorn\\install\\lists.ini: Не удалось прочитать файл "
                      "C:\\Pelvorn\\install\\lists.ini: это папка"),
       {"inifile.ini"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive fresh;
    install(true);
    writeText(pelvorn("install\\Main.ini"), readText(pelvorn("Main.ini")));
    c.arrange(fresh);
    open(QStringLiteral("Петров"), c.boxes + QStringList{QString(), kInstallationNotDone});
    ASSERT_GE(dialogs.boxes().size(), 2);
    const ScriptedDialogs::Box summary = dialogs.boxes()[dialogs.boxes().size() - 2];
    EXPECT_EQ(summary.caption, "Обновление справочников");
    EXPECT_EQ(summary.text, "Не установлены справочники:\n" + c.failed);
    for (const QString& file : c.installed)
      EXPECT_TRUE(platform::files::fileExists(pelvorn(file))) << file.toStdString();
    expectClosedWithTheFlagKept();
    window.reset();
  }
}

// A first launch on a drive without room for the reference tables: the small
// files are installed, the tables are named, and the launch is not done. The
// next start, with room, installs everything and clears the flag, and the
// one after runs as usual.
TEST_F(StartUp, FirstLaunchOnAFullDiskIsNotDoneAndTheNextStartInstallsWhole) {
  install(true);
  writeText(pelvorn("install\\Main.ini"), readText(pelvorn("Main.ini")));
  writeText(pelvorn("install\\settings2.ini"), "[defaults]\r\nvtype=0\r\ndvote=07/12/2025\r\n");
  const QString table(1000, QLatin1Char('t'));
  for (const char* name : {"CLSign.dbf", "DolgSign.dbf"})
    writeText(pelvorn("install\\") + QLatin1String(name), table);
  // From the installation's first copy on, no file grows past 128 bytes.
  std::unique_ptr<testsupport::FileSizeLimit> full;
  const QString firstCopy = drive.host(pelvorn("Main.ini"));
  const platform::files::CopyHook before = platform::files::setCopyHook([&](const QString& host) {
    if (!full && host == firstCopy) full = std::make_unique<testsupport::FileSizeLimit>(128);
  });
  const auto roomAgain = [&] {
    platform::files::setCopyHook(before);
    full.reset();
  };
  const auto atEnd = qScopeGuard(roomAgain);
  open(QStringLiteral("Петров"), {QString(), kInstallationNotDone});
  roomAgain();
  ASSERT_GE(dialogs.boxes().size(), 3);
  const ScriptedDialogs::Box summary = dialogs.boxes()[dialogs.boxes().size() - 2];
  EXPECT_EQ(summary.caption, "Обновление справочников");
  for (int n = 1; n <= 3; ++n)
    for (const char* name : {"CLSign.dbf", "DolgSign.dbf"}) {
      const QString target = pelvorn(QStringLiteral("base%1\\list\\").arg(n)) + QLatin1String(name);
      EXPECT_TRUE(summary.text.contains(target)) << target.toStdString() << "\n"
                                                 << summary.text.toStdString();
      EXPECT_FALSE(platform::files::fileExists(target)) << target.toStdString();
    }
  EXPECT_EQ(platform::IniFile(pelvorn("base2\\list\\settings.ini")).readString("defaults", "dvote", "?"),
            "07.12.2025");
  for (const QString& text : dialogs.texts())
    EXPECT_FALSE(text.contains("завершена")) << text.toStdString();
  EXPECT_FALSE(window->FirstLaunchOk);
  window->show();
  QTRY_VERIFY(window->isHidden());
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 1);
  dialogs.verify();

  open(QStringLiteral("Петров"), {kInstallationDone});
  EXPECT_TRUE(window->FirstLaunchOk);
  window->show();
  QTRY_VERIFY(window->isHidden());
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 0);
  for (int n = 1; n <= 3; ++n)
    for (const char* name : {"CLSign.dbf", "DolgSign.dbf"})
      EXPECT_EQ(readText(pelvorn(QStringLiteral("base%1\\list\\").arg(n)) + QLatin1String(name)), table)
          << n << name;
  dialogs.verify();

  open();
  EXPECT_FALSE(window->CloseAtShow);
  EXPECT_EQ(window->ComboBox1->count(), 3);
}

TEST_F(StartUp, FirstLaunchWithoutOperatorInstallsNothingAndKeepsTheFlag) {
  install(true);
  open(std::nullopt);
  EXPECT_TRUE(dialogs.boxes().size() == 1); // only the operator's question
  window->close();
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 1);
}

TEST_F(StartUp, FirstLaunchWithoutLayoutKeepsTheFlag) {
  install(true);
  writeStartup(true, "0", pelvorn("missing.ini"));
  open(QStringLiteral("Петров"), {QString()});
  EXPECT_TRUE(window->CloseAtShow);
  window->close(); // no copies without a layout: no boxes
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 1);
}

TEST_F(StartUp, DailyCopyOncePerDay) {
  FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  install();
  writeText(pelvorn("base2\\actual\\union.dbf"), "table");
  mainIni().writeInteger("settings", "cnum", 2);
  open();
  window->FormShow();
  EXPECT_TRUE(platform::files::fileExists(pelvorn("base2\\backup\\2024_3_5\\union.dbf")));
  EXPECT_EQ(mainIni().readString("settings", "dbcopy", "?"), "2024_3_5");
  EXPECT_TRUE(mainIni().valueExists("backups", "2024_3_5"));
  EXPECT_EQ(window->Engine->CampaignFolder, pelvorn("base2\\"));

  platform::files::removeFile(pelvorn("base2\\backup\\2024_3_5\\union.dbf"));
  window->FormShow(); // the same day: no second copy
  EXPECT_FALSE(platform::files::fileExists(pelvorn("base2\\backup\\2024_3_5\\union.dbf")));
}

TEST_F(StartUp, ADailyCopyThatFailedIsNotRecorded) {
  FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  install();
  // A file where the backup root should be: no folder can be made under it.
  QDir(drive.host(pelvorn("base1"))).rmdir("backup");
  writeText(pelvorn("base1\\backup"), "in the way");
  open();
  dialogs.ok(
      "Ошибка создания резервной копии! Не удалось создать папку c:\\Pelvorn\\base1\\backup\\2024_3_5: " +
      platform::systemErrorText(ENOTDIR));
  window->FormShow();
  EXPECT_EQ(mainIni().readString("settings", "dbcopy", "?"), "?");
  EXPECT_FALSE(mainIni().sectionExists("backups"));
}

// A restore stopped past its commit leaves its files to the next settling;
// with regroups.ini refusing any change that settling cannot finish it. The
// start settles campaigns 1 to 3 and names the file with its cause in one
// box; the choice of a campaign settles it (campaign 4 only there), says so
// again and leaves the campaign unchosen, while regroups.ini stays the old
// one. Once the cause is gone the next start finishes the restore quietly.
TEST_F(StartUp, ASettlingThatCannotFinishIsNamedAtTheStartAndAtTheChoice) {
  install();
  writeMainIni({"Выборы депутатов=1", "Выборы губернатора=2", "Референдум=3", "Выборы главы=4"});
  makeCampaign(4, QStringLiteral("[defaults]\r\nvtype=1\r\n"));
  const QList<int> campaigns = {1, 4};
  const auto base = [](int n) { return pelvorn(QStringLiteral("base%1\\").arg(n)); };
  // What the disk holds, read past the platform's readers, which would finish
  // a waiting replacement first.
  const auto onDisk = [this](const QString& winPath) {
    QFile file(drive.host(winPath));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
  };
  for (int n : campaigns) {
    for (const char* name : {"plist.dbf", "p2list.ini", "regroups.ini"})
      writeText(base(n) + "backup\\2024_5_3\\manual\\" + name, "copy");
    writeText(base(n) + "actual\\plist.dbf", "old");
    writeText(base(n) + "actual\\p2list.ini", "old");
    writeText(base(n) + "list\\regroups.ini", "old");
  }
  open();
  {
    platform::setReplaceHook([](platform::ReplaceStep step, int) {
      if (step == platform::ReplaceStep::BeforeRename) throw platform::Error("Не удаётся заменить файл");
    });
    const auto unhook = qScopeGuard([] { platform::setReplaceHook({}); });
    for (int n : campaigns) {
      dialogs.ok(); // the restore is left to the next settling
      ASSERT_TRUE(window->Engine->RestoreDatabase(n, "2024_5_3\\manual"));
      ASSERT_EQ(onDisk(base(n) + "actual\\p2list.ini"), "old");
    }
  }
  dialogs.verify();
  window.reset();
  std::vector<std::unique_ptr<LockedFile>> locks;
  for (int n : campaigns) {
    locks.push_back(std::make_unique<LockedFile>(drive.host(base(n) + "list\\regroups.ini")));
    if (!locks.back()->locked()) GTEST_SKIP() << "no immutable files here";
  }
  // The one box, naming the file that stayed and why.
  const auto messages = [&] {
    QStringList texts;
    for (const ScriptedDialogs::Box& box : dialogs.boxes())
      if (box.kind == ScriptedDialogs::Kind::Message) texts << box.text;
    return texts;
  };
  const auto expectBoxOn = [&](int n) {
    ASSERT_EQ(messages().size(), 1);
    const QString text = messages().first();
    const QString path = base(n) + "list\\regroups.ini";
    EXPECT_TRUE(text.startsWith("Не удалось завершить прерванную запись файлов:\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(path + "\": ", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_EQ(text.count('\n'), 2) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\nЭти файлы остаются в прежнем виде. Устраните причину и запустите "
                              "программу снова."))
        << text.toStdString();
    dialogs.verify();
  };

  open(QStringLiteral("Петров"), {QString()});
  expectBoxOn(1);
  EXPECT_EQ(onDisk(base(1) + "list\\regroups.ini"), "old");

  mainIni().writeInteger("settings", "cnum", 2);
  dialogs.ok();
  choose(3);
  expectBoxOn(4);
  EXPECT_EQ(onDisk(base(4) + "list\\regroups.ini"), "old");
  // Not chosen: its menus would read the file that stayed, and the copies
  // keep the campaign chosen before for the current one.
  EXPECT_EQ(window->Button1->text(), "Выбрать");
  EXPECT_TRUE(window->ComboBox1->isEnabled());
  EXPECT_EQ(mainIni().readInteger("settings", "cnum", -1), 2);
  dialogs.ok();
  choose(0);
  expectBoxOn(1);
  EXPECT_EQ(mainIni().readInteger("settings", "cnum", -1), 2);

  locks.clear();
  open();
  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(onDisk(base(1) + "list\\regroups.ini"), "copy");
  EXPECT_EQ(onDisk(base(4) + "list\\regroups.ini"), "old"); // not settled at the start
  choose(3);
  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(mainIni().readInteger("settings", "cnum", -1), 4);
  for (int n : campaigns)
    for (const char* name : {"actual\\plist.dbf", "actual\\p2list.ini", "list\\regroups.ini"})
      EXPECT_EQ(onDisk(base(n) + name), "copy") << n << name;
}

// A backup copy stopped past its commit whose file then refuses any change:
// the start and the choice name the copy folder and the file with its cause,
// and the campaign, whose own files are whole, is chosen all the same; a
// restore from that copy stops with its box. Once the cause is gone the next
// start finishes the copy quietly.
TEST_F(StartUp, ACopyThatCannotBeSettledIsNamedAndTheCampaignIsStillChosen) {
  install();
  const QString copy = pelvorn("base1\\backup\\2024_5_3\\manual\\");
  writeText(pelvorn("base1\\actual\\p2list.ini"), "first");
  writeText(pelvorn("base1\\list\\regroups.ini"), "first");
  open();
  ASSERT_TRUE(window->Engine->BackupDatabase(1, "2024_5_3\\manual"));
  writeText(pelvorn("base1\\actual\\p2list.ini"), "second");
  {
    platform::setReplaceHook([](platform::ReplaceStep step, int) {
      if (step == platform::ReplaceStep::BeforeRename) throw platform::Error("Не удаётся заменить файл");
    });
    const auto unhook = qScopeGuard([] { platform::setReplaceHook({}); });
    dialogs.ok(); // the copy is left to the next settling
    ASSERT_TRUE(window->Engine->BackupDatabase(1, "2024_5_3\\manual"));
  }
  dialogs.verify();
  window.reset();
  const QString box = "Не удалось завершить прерванную запись копий сведений:\nПапка копии " + copy +
                      ": Не удаётся заменить файл \"C" + copy.mid(1) +
                      "p2list.ini\": файл защищён от изменений\nЭти "
                      "копии остаются в прежнем виде; сведения из них не восстанавливаются, пока причина не "
                      "устранена.";
  {
    const LockedFile locked(drive.host(copy + "p2list.ini"));
    if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
    open(QStringLiteral("Петров"), {box});
    dialogs.verify();
    dialogs.ok(box);
    window->ComboBox1->setCurrentIndex(0);
    QTest::keyClick(window->ComboBox1, Qt::Key_Return);
    dialogs.verify();
    EXPECT_EQ(window->Button1->text(), "Закрыть");
    EXPECT_TRUE(window->N6->isEnabled());
    EXPECT_EQ(mainIni().readString("settings", "cnum", "?"), "1");
    dialogs.ok();
    EXPECT_FALSE(window->Engine->RestoreDatabase(1, "2024_5_3\\manual"));
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_TRUE(dialogs.boxes().last().text.startsWith("Ошибка восстановления! Не скопированы файлы: "))
        << dialogs.boxes().last().text.toStdString();
    dialogs.verify();
    EXPECT_EQ(readText(pelvorn("base1\\actual\\p2list.ini")), "second");
  }
  open();
  dialogs.verify();
  EXPECT_EQ(readText(copy + "p2list.ini"), "second");
}

TEST_F(StartUp, FirstLaunchInstallsThenClosesAndClearsTheFlag) {
  FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  install(true);
  writeText(pelvorn("install\\Main.ini"), readText(pelvorn("Main.ini")));
  writeText(pelvorn("install\\settings2.ini"), "[defaults]\r\nvtype=0\r\ndvote=07/12/2025\r\n");
  open(QStringLiteral("Петров"),
       {QStringLiteral("Инициализация справочников завершена. Задача будет закрыта. "
                       "Для продолжения работы запустите ее снова")});
  EXPECT_TRUE(window->CloseAtShow);
  EXPECT_TRUE(window->FirstLaunchOk);
  EXPECT_EQ(platform::IniFile(pelvorn("base2\\list\\settings.ini")).readString("defaults", "dvote", "?"),
            "07.12.2025");
  window->show();
  QTRY_VERIFY(window->isHidden());
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 0);
  EXPECT_TRUE(mainIni().valueExists("backups3", "2024_3_5\\exit"));
}

TEST_F(StartUp, CloseWithACampaignOpen) {
  FixedClock clock(QDateTime(QDate(2024, 5, 31), QTime(14, 3, 9)));
  install();
  open();
  choose(1);
  addJournalRecord(2, "recent", "20.05.2024");
  addJournalRecord(2, "old", "01.04.2024");
  addJournalRecord(2, "undated", "");
  mainIni().writeInteger("settings", "cnum", 2);

  window->close();

  const QStringList records = journal(2);
  EXPECT_TRUE(records.contains("5 recent"));
  EXPECT_TRUE(records.contains("99 Pelvorn"));
  EXPECT_FALSE(records.contains("5 old"));
  EXPECT_FALSE(records.contains("5 "));
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(mainIni().readString(QStringLiteral("backups%1").arg(n), "2024_5_31\\exit", "?"),
              "31.05.2024 14:03:09");
  EXPECT_EQ(window->Engine, nullptr);
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 0);
}

TEST_F(StartUp, CloseWithoutACampaignWritesNoRecord99) {
  FixedClock clock(QDateTime(QDate(2024, 5, 31), QTime(14, 3, 9)));
  install();
  open();
  choose(0);
  window->Button1Click(); // released again
  addJournalRecord(1, "old", "01.01.2024");
  window->close();
  EXPECT_FALSE(journal(1).contains("99 Pelvorn"));
  EXPECT_FALSE(journal(1).contains("5 old"));
  EXPECT_TRUE(mainIni().valueExists("backups3", "2024_5_31\\exit"));
}

TEST_F(StartUp, AnExitCopyThatFailsLetsTheNextCampaignsBeCopied) {
  FixedClock clock(QDateTime(QDate(2024, 5, 31), QTime(14, 3, 9)));
  install();
  open();
  choose(1);
  writeText(journalPath(1), "damaged");
  dialogs.ok(); // the journal's error, after the copies
  window->close();
  EXPECT_FALSE(mainIni().valueExists("backups1", "2024_5_31\\exit"));
  EXPECT_TRUE(mainIni().valueExists("backups2", "2024_5_31\\exit"));
  EXPECT_TRUE(mainIni().valueExists("backups3", "2024_5_31\\exit"));
}

TEST_F(StartUp, CloseWithoutLayoutMakesNoCopiesAndNoPurge) {
  install();
  writeStartup(false, "0", pelvorn("nothing.ini"));
  open(QStringLiteral("Петров"), {QString()});
  window->close(); // no box: no backup was asked for
  EXPECT_FALSE(mainIni().sectionExists("backups1"));
}

TEST_F(StartUp, CloseClosesTheDocumentWindows) {
  install();
  open();
  QPointer<platform::DocumentPreview> preview =
      new platform::DocumentPreview("<p>Список</p>", false, "Список", "list.pdf");
  preview->show();
  window->close();
  QTRY_VERIFY(preview.isNull() || preview->isHidden());
}

TEST_F(StartUp, ExitAsksFirst) {
  install();
  open();
  dialogs.no(QStringLiteral("Завершить работу ПК?"));
  window->N1Click();
  EXPECT_NE(window->Engine, nullptr);
  dialogs.yes(QStringLiteral("Завершить работу ПК?"));
  window->N1Click();
  EXPECT_EQ(window->Engine, nullptr);
}

TEST_F(StartUp, NewOperator) {
  install();
  open();
  dialogs.input(QStringLiteral("Сидоров"));
  window->N20Click();
  EXPECT_EQ(window->Engine->OperatorName, "Сидоров");
  EXPECT_EQ(dialogs.boxes().last().defaultText, "Петров");

  dialogs.input(QString()).ok(QStringLiteral("Фамилия оператора НЕ была изменена!"));
  window->N20Click();
  dialogs.input(QStringLiteral("  ")).ok(QStringLiteral("Фамилия оператора НЕ была изменена!"));
  window->N20Click();
  dialogs.input(std::nullopt);
  window->N20Click();
  EXPECT_EQ(window->Engine->OperatorName, "Сидоров");
}

// "Новый оператор" refuses a surname the journal could not hold with the box
// that names the character or the width, and asks again with it; Cancel then
// keeps the surname the journal records are written with.
TEST_F(StartUp, NewOperatorRefusesASurnameTheJournalCannotHold) {
  install();
  open();
  const struct {
    const char* name;
    QString typed;
    QString box;
  } cases[] = {
      {"0x01", "Сид\x01оров", "Значение поля Фамилия оператора содержит управляющий знак с кодом 1"},
      {"0x1B", "\x1bСидоров", "Значение поля Фамилия оператора содержит управляющий знак с кодом 27"},
      {"0x7F", "Сидоров\x7f", "Значение поля Фамилия оператора содержит управляющий знак с кодом 127"},
      {"a TAB", "Сид\tоров", "Значение поля Фамилия оператора содержит управляющий знак с кодом 9"},
      {"a Tatar letter", "Сәләтов",
       "Поле Фамилия оператора: Символ \"ә\" (U+04D9) нельзя записать в кодировке 1251"},
      {"a minus sign", "Сидоров−Петров",
       "Поле Фамилия оператора: Символ \"−\" (U+2212) нельзя записать в кодировке 1251"},
      {"an emoji", "Сидоров\U0001F600",
       "Поле Фамилия оператора: Символ \"\U0001F600\" (U+1F600) нельзя записать в кодировке 1251"},
      {"61 letters", QString(61, QChar(u'Я')), "Значение поля Фамилия оператора длиннее 60 знаков"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.verify();
    dialogs.input(c.typed, "Введите фамилию оператора:").ok(c.box).input(std::nullopt);
    window->N20->trigger();
    EXPECT_EQ(window->Engine->OperatorName, "Петров");
    EXPECT_EQ(dialogs.boxes().value(1).caption, "Ошибка");
    EXPECT_EQ(dialogs.boxes().value(2).defaultText, c.typed) << "asked again with the text to mend";
  }
  dialogs.verify();
}

// Every file under a host folder with its bytes, and every folder.
QMap<QString, QByteArray> tree(const QString& hostFolder) {
  QMap<QString, QByteArray> found;
  QDirIterator it(hostFolder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info = it.nextFileInfo();
    QFile file(info.filePath());
    found[info.filePath()] = info.isDir() ? QByteArray("<folder>")
                                          : (file.open(QIODevice::ReadOnly) ? file.readAll() : "<unread>");
  }
  return found;
}

// A second copy of the program on the data folder another copy works on says
// so and closes having written nothing: no journal record, no copy, no
// setting, also when a first launch is pending. Once the other copy has
// ended, even killed, the program starts as usual.
TEST_F(StartUp, ASecondCopyOnTheDataFolderClosesHavingWrittenNothing) {
  FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  const QString inUse = QStringLiteral(
      "Папка данных C:\\Pelvorn\\ уже используется другой копией программы. Задача будет закрыта.");
  for (const bool firstLaunch : {false, true}) {
    SCOPED_TRACE(firstLaunch ? "a first launch pending" : "a day's first start");
    TempDrive fresh;
    install(firstLaunch);
    writeText(pelvorn("install\\Main.ini"), readText(pelvorn("Main.ini")));
    FolderHolder other(fresh.host(pelvorn(QString())));
    ASSERT_TRUE(other.held());
    const auto before = tree(fresh.root());
    open(QStringLiteral("Петров"), {inUse});
    EXPECT_TRUE(window->CloseAtShow);
    window->show();
    QTRY_VERIFY(window->isHidden());
    EXPECT_EQ(window->Engine, nullptr);
    dialogs.verify();
    window.reset();
    EXPECT_TRUE(tree(fresh.root()) == before);
    if (firstLaunch) continue;

    other.kill();
    open();
    dialogs.verify();
    EXPECT_FALSE(window->CloseAtShow);
    window->FormShow();
    EXPECT_EQ(mainIni().readString("settings", "dbcopy", "?"), "2024_3_5");
    window.reset();
  }
}

// A program folder whose settings file lies elsewhere but names the data
// another copy works on is refused as well; the folder is one however its
// name is written, and a settings file beside the campaign folders takes it
// once.
TEST_F(StartUp, AnotherSettingsFileOnTheSameDataIsRefused) {
  FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  struct Case {
    const char* name;
    QString mainIni;
    QString databaseDir;
    bool otherCopy;
    QString box; // empty: the program starts
  };
  const QString inUse =
      QStringLiteral("Папка данных %1 уже используется другой копией программы. Задача будет "
                     "закрыта.");
  const Case cases[] = {
      {"another program folder", "c:\\Second\\Main.ini", "c:\\Pelvorn\\base\\", true,
       inUse.arg("C:\\Pelvorn\\")},
      {"the data named in other letters", "c:\\Second\\Main.ini", "C:\\PELVORN\\BASE\\", true,
       inUse.arg("C:\\PELVORN\\")},
      {"campaign folders not made yet", "c:\\Second\\Main.ini", "c:\\Pelvorn\\new\\", true,
       inUse.arg("C:\\Pelvorn\\")},
      {"beside the campaign folders, in other letters", "c:\\Pelvorn\\Main.ini", "C:\\PELVORN\\BASE\\", false,
       QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDrive fresh;
    install();
    writeText(c.mainIni, readText(pelvorn("Main.ini")).replace("c:\\Pelvorn\\base\\", c.databaseDir));
    writeStartup(false, "0", c.mainIni);
    std::optional<FolderHolder> other;
    if (c.otherCopy) other.emplace(fresh.host(pelvorn(QString())));
    if (other) {
      ASSERT_TRUE(other->held());
    }
    const auto before = tree(fresh.root());
    open(QStringLiteral("Петров"), c.box.isEmpty() ? QStringList() : QStringList{c.box});
    dialogs.verify();
    EXPECT_EQ(window->CloseAtShow, !c.box.isEmpty());
    if (!c.box.isEmpty()) {
      window->show();
      QTRY_VERIFY(window->isHidden());
      EXPECT_TRUE(tree(fresh.root()) == before);
    } else {
      EXPECT_FALSE(FolderHolder(fresh.host(pelvorn(QString()))).held());
    }
    window.reset();
  }
}

// The data folder stays this copy's, exclusively, while it works: no other
// process gets it, not even to share it, and a copy started meanwhile from
// another settings file is refused. The close lets it go.
TEST_F(StartUp, TheDataFolderIsThisCopysForTheWholeRun) {
  FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  install();
  const QString second = QStringLiteral("c:\\Second\\Main.ini");
  writeText(second, readText(pelvorn("Main.ini")));
  writeStartup(false, "0", second);
  open();
  window->show();
  // The daily copy is recorded once the show has run.
  QTRY_COMPARE(platform::IniFile(second).readString("settings", "dbcopy", "?"), QStringLiteral("2024_3_5"));
  choose(0);

  const QString data = drive.host(pelvorn(QString()));
  EXPECT_FALSE(FolderHolder(data).held());
  EXPECT_FALSE(FolderHolder(data, FolderHolder::Mode::Shared).held());

  writeStartup(false);
  dialogs.input(QStringLiteral("Петров"))
      .ok(QStringLiteral("Папка данных C:\\Pelvorn\\ уже используется другой копией программы. Задача будет "
                         "закрыта."));
  {
    TMainForm started;
    EXPECT_TRUE(started.CloseAtShow);
  }
  dialogs.verify();

  window->close();
  EXPECT_TRUE(FolderHolder(data).held());
}

// Copies made while the main settings file cannot be written are told in one
// box that names each of them and says they are not recorded, on every road
// that records a copy.
TEST_F(StartUp, CopiesThatCannotBeRecordedAreToldOnce) {
  FixedClock clock(QDateTime(QDate(2024, 5, 31), QTime(14, 3, 9)));
  struct Case {
    const char* name;
    bool daily;
    std::function<void(TMainForm&)> prepare; // while the settings file can be written
    std::function<void(TMainForm&)> act;
    QString subFolder;
    QList<int> campaigns;
    QStringList questions; // answered yes before the box
    QString consequence;   // what the box adds
  };
  const auto chooseFirst = [](TMainForm& w) {
    // The campaign choice records itself in the settings file.
    w.show();
    w.ComboBox1->setCurrentIndex(0);
    QTRY_VERIFY(w.Button1->isVisible());
    QTest::mouseClick(w.Button1, Qt::LeftButton);
  };
  const Case cases[] = {
      {"the daily copy at show",
       true,
       [](TMainForm&) {},
       [](TMainForm& w) { w.show(); },
       "2024_5_31",
       {1},
       {},
       {}},
      {"the manual copy",
       false,
       chooseFirst,
       [](TMainForm& w) { w.cbackup->trigger(); },
       "2024_5_31\\manual",
       {1, 2, 3},
       {},
       {}},
      // The clearing stops there, and says so: its copies are not where the
      // restore looks.
      {"the clearing's copy",
       false,
       chooseFirst,
       [](TMainForm& w) { w.N15->trigger(); },
       "2024_5_31\\manual",
       {1, 2, 3},
       {"Очистить директорию с выходными файлами и удалить актуальные сведения?",
        "ВСЕ актуальные сведения будут удалены. Продолжить?", "Создать резервную копию?"},
       "\nСведения не удалены."},
      {"the exit copies",
       false,
       [](TMainForm&) {},
       [](TMainForm& w) { w.close(); },
       "2024_5_31\\exit",
       {1, 2, 3},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDrive fresh;
    install();
    if (!c.daily) mainIni().writeString("settings", "dbcopy", "2024_5_31");
    writeText(pelvorn("base1\\actual\\union.dbf"), "table");
    writeText(pelvorn("out\\union.txt"), "Союз");
    QStringList copies;
    for (int n : c.campaigns)
      copies << pelvorn(QStringLiteral("base%1\\backup\\%2\\").arg(n).arg(c.subFolder));
    open();
    c.prepare(*window);
    const QString before = readText(pelvorn("Main.ini"));
    LockedFile locked(fresh.host(pelvorn("Main.ini")));
    if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
    for (const QString& question : c.questions)
      dialogs.yes(question);
    dialogs.ok(QStringLiteral("Резервные копии созданы, но не записаны в основной файл настройки:\n") +
               copies.join("\n") +
               QStringLiteral("\nНе удалось записать файл C:\\Pelvorn\\Main.ini: Operation not permitted") +
               c.consequence);
    c.act(*window);
    QTRY_COMPARE(dialogs.pending(), 0);
    for (const QString& copy : copies)
      EXPECT_TRUE(QFileInfo(fresh.host(copy)).isDir()) << copy.toStdString();
    EXPECT_EQ(readText(pelvorn("Main.ini")), before);
    EXPECT_EQ(readText(pelvorn("base1\\actual\\union.dbf")), "table");
    EXPECT_EQ(readText(pelvorn("out\\union.txt")), "Союз");
    window.reset();
    dialogs.verify();
  }
}

} // namespace
