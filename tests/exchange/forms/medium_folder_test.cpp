// A folder of any campaign, or the out folder the campaigns share, picked in
// the medium chooser: every media command refuses it right after the chooser
// with one box naming the folder and which folder of which campaign it is,
// before anything is removed, built or written, whichever way it is named
// (another case of its letters, a link, a single click that picks the
// parent), and opens the chooser again; "Отмена" then ends the command, or
// skips a division's part. The data root and a folder of the operator's stay
// allowed.
#include "../../mainwindow/forms/mainwindow_fixture.h"
#include "exchange/xdivide.h"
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
const QString kOtherName = QStringLiteral("Выборы губернатора");

// One showing of the chooser: the folder shown, and the sub-folder clicked
// once in its list before "Выбрать" (the chooser then takes the folder shown);
// no folder: "Отмена".
struct Pick {
  QString folder;
  QString clicked = {};
};
const Pick kCancel{};

// A refused pick and the box's words after "не может быть носителем: это ".
struct Refusal {
  Pick pick;
  QString named; // the folder as the box names it
  QString what;
};

class MediumFolder : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    // A fourth campaign the main settings offer beside the three installed.
    writeMainIni({QStringLiteral("Выборы депутатов=1"), QStringLiteral("Выборы губернатора=2"),
                  QStringLiteral("Референдум=3"), QStringLiteral("Выборы мэра=4")});
    QDir().mkpath(drive.host(pelvorn("base4\\list")));
    // A folder of the operator's made inside campaign 2's.
    QDir().mkpath(drive.host(pelvorn("base2\\extra")));
    writeText(pelvorn("base1\\list\\settings.ini"),
              "[defaults]\r\nname=" + kName + "\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n");
    writeText(pelvorn("base1\\list\\regroups.ini"),
              "[regroups]\r\nСеверная=\r\n[rgdata]\r\nrgd0=Тверь\r\n[rgd0]\r\nСеверная=1\r\n");
    // The division's hint stays shut.
    writeText(pelvorn("base1\\list\\hints.ini"), "[hints]\r\ndivide=0\r\n");
    copySchemaTemplate("pubun_p", drive.host(pelvorn("base1\\list\\pubun_p.dbf")));
    copySchemaTemplate("union", drive.host(pelvorn("base1\\actual\\union.dbf")));
    addRows(pelvorn("base1\\actual\\union.dbf"), {{{"CONFNAME", "Партия"}}});
    copySchemaTemplate("plist", drive.host(pelvorn("base1\\actual\\persons.dbf")));
    addRows(pelvorn("base1\\actual\\persons.dbf"), {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Андреев"}},
                                                    {{"PERSONCODE", "P2"}, {"LAST_NAME", "Борисов"}}});
    copySchemaTemplate("p2list", drive.host(pelvorn("base1\\actual\\p2list.dbf")));
    addRows(pelvorn("base1\\actual\\p2list.dbf"),
            {{{"PERSONCODE", "P1"}, {"RGNUM", "1"}}, {{"PERSONCODE", "P2"}, {"RGNUM", "1"}}});
    for (const char* table : {"p2list", "plist", "account", "income", "opaper", "stock", "property", "carz"})
      copySchemaTemplate(table, drive.host(pelvorn("base1\\clean\\") + QLatin1String(table) + ".dbf"));
    // Campaign 2 with its settings, a template and a backup copy; campaign 3
    // with no settings (the boxes name both as the campaign list does).
    writeText(pelvorn("base2\\list\\settings.ini"), "[defaults]\r\nname=" + kOtherName + "\r\nvtype=0\r\n");
    copySchemaTemplate("pubun_p", drive.host(pelvorn("base2\\list\\pubun_p.dbf")));
    copySchemaTemplate("pubun_p", drive.host(pelvorn("base2\\clean\\pubun_p.dbf")));
    writeText(pelvorn("base2\\backup\\copy1\\list\\settings.ini"),
              "[defaults]\r\nname=" + kOtherName + "\r\n");
    QDir().mkpath(drive.host(pelvorn("out")));
    writeText(pelvorn("out\\ig.txt"), "1");
    // The archiver's scripts beside the program.
    for (const char* script : {"pack.bat", "unpack.bat"})
      QFile::copy(QStringLiteral(ROSTERRA_BINARY_DIR "/bin/") + QLatin1String(script),
                  drive.host(QStringLiteral("c:\\Program\\") + QLatin1String(script)));
    QDir().mkpath(drive.host(pelvorn("medium")));
    // c:\Pelvorn\linked leads to the list folder; c:\Pelvorn\elsewhere into
    // campaign 2's backup copy.
    QFile::link(drive.host(pelvorn("base1\\list")), drive.root() + "/Pelvorn/linked");
    QFile::link(drive.host(pelvorn("base2\\backup\\copy1")), drive.root() + "/Pelvorn/elsewhere");
    // The set-up readers gather the medium here, after emptying it.
    QDir().mkpath(drive.host(pelvorn("base1\\trash\\setup")));
    open();
    choose(0);
    dialogs.verify();
  }

  // Runs the menu command, answering the real chooser with each pick in turn;
  // the command opens it exactly that many times. `inside` acts in the
  // window the command opens (the groups' division), which closes after it.
  void run(QAction* command, const QList<Pick>& picks, const std::function<void(TForm25&)>& inside = {}) {
    // A window the command should not reach (the import's report, the
    // settings after a set-up) fails the test and is closed at once.
    const ModalShowings others(
        [] {
          QWidget* shown = QApplication::activeModalWidget();
          return qobject_cast<TForm15*>(shown) || qobject_cast<TForm25*>(shown) ? nullptr : shown;
        },
        [](QWidget&, int) {}, 0, 2000, QStringLiteral("a window past the chooser"),
        std::source_location::current());
    const EachModal<TForm15> chooser(
        [picks](TForm15& shown, int showing) {
          const Pick& pick = picks.value(showing);
          if (pick.folder.isEmpty()) return QTest::mouseClick(shown.Button3, Qt::LeftButton);
          shown.DirectoryListBox1->setDirectory(pick.folder);
          if (!pick.clicked.isEmpty()) clickOnce(*shown.DirectoryListBox1, pick.clicked);
          QTest::mouseClick(shown.Button2, Qt::LeftButton);
        },
        int(picks.size()));
    if (inside)
      whenModal<TForm25>([inside](TForm25& division) {
        inside(division);
        division.N1->trigger();
      });
    command->trigger();
  }

  // A single click on the sub-folder's line: it is marked, not opened.
  static void clickOnce(platform::DirectoryListBox& list, const QString& name) {
    const QList<QTreeWidgetItem*> found = list.findItems(name, Qt::MatchFixedString | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found.first()).center());
  }

  QMap<QString, QByteArray> data() { return filesUnder(drive.root() + "/Pelvorn"); }
  // The files of the data root that differ from those before: changed,
  // made or gone.
  QStringList changedSince(const QMap<QString, QByteArray>& before) {
    const QMap<QString, QByteArray> now = data();
    QStringList changed;
    for (auto it = now.begin(); it != now.end(); ++it)
      if (before.value(it.key(), "(none)") != it.value()) changed << it.key().mid(drive.root().size());
    for (auto it = before.begin(); it != before.end(); ++it)
      if (!now.contains(it.key())) changed << it.key().mid(drive.root().size());
    return changed;
  }

  // A folder of the data root as the chooser gives it: spelt as on disk.
  static QString picked(const QString& relative) { return QStringLiteral("C:\\Pelvorn\\") + relative; }

  // The refusals every command gives, campaign 1 chosen.
  QList<Refusal> refusals() const {
    const QString theirs = QStringLiteral(" кампании «%1»").arg(kOtherName);
    const QString ours = QStringLiteral(" кампании «%1», с файлами которой работает команда").arg(kName);
    return {
        {{pelvorn("base2\\list")}, picked("base2\\list\\"), "папка списков" + theirs},
        {{"C:\\PELVORN\\BASE2\\LIST"}, picked("base2\\list\\"), "папка списков" + theirs},
        {{pelvorn("base2\\clean")}, picked("base2\\clean\\"), "папка чистых шаблонов" + theirs},
        {{pelvorn("base2\\arc")}, picked("base2\\arc\\"), "папка архива" + theirs},
        {{pelvorn("base2\\sort")}, picked("base2\\sort\\"), "папка сортировки" + theirs},
        {{pelvorn("base2\\trash")}, picked("base2\\trash\\"), "временная папка" + theirs},
        {{pelvorn("base2\\actual")}, picked("base2\\actual\\"), "папка рабочих таблиц" + theirs},
        {{pelvorn("base2\\backup\\copy1\\list")},
         picked("base2\\backup\\copy1\\list\\"),
         "папка внутри папки резервных копий" + theirs},
        {{pelvorn("elsewhere")}, picked("elsewhere\\"), "папка внутри папки резервных копий" + theirs},
        {{pelvorn("base3\\list")}, picked("base3\\list\\"), "папка списков кампании «Референдум»"},
        {{pelvorn("base3\\log")}, picked("base3\\log\\"), "папка журнала кампании «Референдум»"},
        {{pelvorn("base4\\list")}, picked("base4\\list\\"), "папка списков кампании «Выборы мэра»"},
        {{pelvorn("base2")}, picked("base2\\"), "папка" + theirs},
        {{pelvorn("base2\\extra")}, picked("base2\\extra\\"), "папка внутри папки" + theirs},
        {{pelvorn("base1"), "list"}, picked("base1\\"), "папка" + ours},
        {{pelvorn("linked")}, picked("linked\\"), "папка списков" + ours},
        {{pelvorn("base1\\trash\\setup")},
         picked("base1\\trash\\setup\\"),
         "папка внутри временной папки" + ours},
        {{pelvorn("out")}, picked("out\\"), "общая папка выгрузки всех кампаний"},
    };
  }
};

// Each media command given, one after another, every folder that no medium
// may be: a box for each that names the folder once, as picked, and which
// folder of which campaign it is, then the chooser again; "Отмена" ends the
// command. No file of the data root changed, no carrier or part built.
TEST_F(MediumFolder, EveryCommandRefusesEveryCampaignsFoldersAndAsksAgain) {
  struct Case {
    const char* command;
    QAction* action;
    QString part = {}; // a division's part, named first
    std::function<void()> arrange = {};
    std::function<void(TForm25&)> inside = {};
  };
  const QList<Case> cases{
      {"distributed set-up medium", window->N65},
      {"data medium", window->N67},
      {"property set-up medium", window->N45},
      {"list set-up medium", window->N61},
      {"representatives' set-up medium", window->N46},
      {"autonomous data medium", window->N51},
      {"alphabetical division", window->N72,
       "Носитель 1 из 1: ", [this] { dialogs.input("1", "Количество носителей"); }},
      {"groups' division",
       window->N70,
       "Носитель «Тверь», 1 из 1: ",
       {},
       [](TForm25& division) { division.N3->trigger(); }},
      {"distributed set-up reader", window->N66},
      {"autonomous set-up reader", window->N50},
      {"import", window->N68},
      {"autonomous data import", window->N47},
  };
  const QList<Refusal> refused = refusals();
  QList<Pick> picks;
  for (const Refusal& r : refused)
    picks << r.pick;
  picks << kCancel;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(c.action->isEnabled());
    const QMap<QString, QByteArray> before = data();
    if (c.arrange) c.arrange();
    for (int i = 0; i < refused.size(); ++i)
      dialogs.ok();
    run(c.action, picks, c.inside);
    // Nothing built or written: a part or a carrier built before its folder
    // is refused leaves its tables in the actual and temporary folders.
    EXPECT_EQ(changedSince(before), QStringList());
    const QStringList boxes = dialogs.texts().mid(c.arrange ? 1 : 0);
    ASSERT_EQ(boxes.size(), refused.size()) << dialogs.texts().join("\n").toStdString();
    for (int i = 0; i < boxes.size(); ++i) {
      const Refusal& r = refused[i];
      EXPECT_EQ(boxes[i], c.part + "Папка " + r.named + " не может быть носителем: это " + r.what +
                              ". Выберите другую папку");
      EXPECT_EQ(boxes[i].count(r.named.chopped(1), Qt::CaseInsensitive), 1) << boxes[i].toStdString();
    }
    dialogs.verify();
  }
}

// A refused folder, then a good one, in the same command: the command
// completes into the good one, and only there; a division's part that is
// cancelled after a refusal is skipped, and the next part asks on.
TEST_F(MediumFolder, ARefusedFolderThenAGoodOneCompletesTheCommand) {
  struct Case {
    const char* command;
    QAction* action;
    QList<Pick> picks;
    QStringList boxes;   // after the refusal
    QStringList written; // into c:\Pelvorn\medium
    std::function<void()> arrange = {};
  };
  const QString refused = "Папка " + picked("base2\\list\\") +
                          " не может быть носителем: это папка списков "
                          "кампании «" +
                          kOtherName + "». Выберите другую папку";
  const Pick medium{pelvorn("medium")};
  const Pick list{pelvorn("base2\\list")};
  const QList<Case> cases{
      {"data medium",
       window->N67,
       {list, medium},
       {refused, "Копирование сведений завершено"},
       {"auto.ini", "send.arj", "settings.ini"}},
      {"distributed set-up medium",
       window->N65,
       {list, list, medium},
       {refused, refused,
        "Копирование сведений завершено, носитель может быть использован для настройки "
        "автономной машины"},
       {"auto.ini", "pubun_p.dbf", "send.arj", "settings.ini"}},
      {"alphabetical division, the first part cancelled",
       window->N72,
       {list, kCancel, list, medium},
       {"Носитель 1 из 2: " + refused, "Носитель 2 из 2: " + refused,
        "Копирование сведений завершено, носитель может быть использован для настройки автономной машины"},
       {"auto.ini", "pubun_p.dbf", "send.arj", "settings.ini"},
       [this] { dialogs.input("2", "Количество носителей"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    QDir(drive.host(pelvorn("medium"))).removeRecursively();
    QDir().mkpath(drive.host(pelvorn("medium")));
    const QMap<QString, QByteArray> other = filesUnder(drive.host(pelvorn("base2")));
    if (c.arrange) c.arrange();
    for (const QString& box : c.boxes)
      dialogs.ok(box);
    run(c.action, c.picks);
    dialogs.verify();
    EXPECT_EQ(platform::files::listFiles(pelvorn("medium")), c.written);
    EXPECT_EQ(readText(pelvorn("medium\\settings.ini")), readText(pelvorn("base1\\list\\settings.ini")));
    EXPECT_EQ(filesUnder(drive.host(pelvorn("base2"))), other);
  }
}

// The data root, the documents folder, the program's folder, drive A: and an
// empty folder of the operator's take the medium.
TEST_F(MediumFolder, OtherFoldersStayAllowed) {
  drive.mapDrive(u'A');
  QDir().mkpath(drive.host(pelvorn("docs")));
  for (const QString& folder : {pelvorn("medium"), QStringLiteral("c:\\Pelvorn"), pelvorn("docs"),
                                QStringLiteral("c:\\Program"), QStringLiteral("A:\\")}) {
    SCOPED_TRACE(folder.toStdString());
    const QString medium = folder.endsWith(u'\\') ? folder : folder + u'\\';
    const QMap<QString, QByteArray> list = filesUnder(drive.host(pelvorn("base1\\list")));
    dialogs.ok("Копирование сведений завершено");
    run(window->N67, {{folder}});
    dialogs.verify();
    EXPECT_TRUE(platform::files::fileExists(medium + "auto.ini"));
    EXPECT_EQ(readText(medium + "settings.ini"), readText(pelvorn("base1\\list\\settings.ini")));
    EXPECT_EQ(filesUnder(drive.host(pelvorn("base1\\list"))), list);
  }
}

} // namespace
