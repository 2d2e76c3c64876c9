// The copy to a medium from the main window: the check-and-export runs whole
// inside it, a cancel in the chooser copies nothing and ends it without a box,
// texts the export could not write keep it from saying done, nor does a
// document asked for that is not on the medium, and the progress panel of the
// document runs as the operator sees it.
#include "../../mainwindow/forms/mainwindow_fixture.h"
#include "checks/checkreport.h"
#include "mainwindow/xdrive.h"
#include "persons/xteam.h"
#include "platform/core/asidefile.h"
#include "platform/core/ini.h"
#include "platform/core/office.h"
#include "platform/widgets/document_office.h"
#include "platform/widgets/progressbar.h"
#include "support/db_fixture.h"
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "support/on_each_box.h"
#include "support/open_descriptors.h"
#include "support/out_folders.h"
#include "support/snapshot.h"
#include "support/swap_medium.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cerrno>

namespace {

class MediumCommand : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    QDir().mkpath(drive.host(pelvorn("out")));
    for (const char* schema : {"plist", "p2list", "jlist", "ulist", "pres", "account", "income", "opaper",
                               "stock", "property", "carz", "ppowners", "cpowners", "obeez", "usage"})
      copySchemaTemplate(schema, drive.host(pelvorn(QStringLiteral("base2\\clean\\%1.dbf").arg(schema))));
    writeText(pelvorn("base2\\list\\settings.ini"), "[defaults]\r\nvtype=0\r\nurovproved=2\r\n");
    open();
    choose(1);
    dialogs.verify();
    CheckReportWindowHook().install([](const QStringList&) { return -1; });
  }
  void TearDown() override {
    platform::files::setCopyHook({});
    CheckReportWindowHook().install({});
  }

  // A card row and the out names of doxod.txt and akcii.txt taken by
  // folders, so the export cannot write those two texts; an empty medium
  // folder. False when a folder cannot be made.
  bool plantTextsTheExportCannotWrite() {
    copySchemaTemplate("jlist", drive.host(pelvorn("base2\\actual\\jlist.dbf")));
    addRows(pelvorn("base2\\actual\\jlist.dbf"), {{{"LNUM", "1"}, {"FIRST_NAME", "Олег"}}});
    writeText(pelvorn("Main.ini"),
              readText(pelvorn("Main.ini")) + "[out]\r\nincome=doxod.txt\r\nstock=akcii.txt\r\n");
    for (const char* name : {"doxod.txt", "akcii.txt"})
      if (!QDir().mkpath(drive.host(pelvorn("out\\") + QString::fromLatin1(name)))) return false;
    return QDir().mkpath(drive.host(pelvorn("medium")));
  }
};

// The operator's "Отмена" in the chooser ends the command: the check's boxes
// are the last ones, none says the copy is done.
TEST_F(MediumCommand, ACancelledChoiceCopiesNothingAndEndsWithoutABox) {
  dialogs.ok("Проверка сведений завершена");
  dialogs.yes(); // the check finds the candidate's card missing
  window->CheckPassed = true;
  bool cancelled = false;
  whenModal<TForm15>([&](TForm15& chooser) {
    ASSERT_EQ(chooser.windowTitle(), "Выбор места сохранения");
    ASSERT_EQ(chooser.Button3->text(), "Отмена");
    QTest::mouseClick(chooser.Button3, Qt::LeftButton);
    cancelled = true;
  });
  window->N13->trigger();
  EXPECT_TRUE(cancelled);
  dialogs.verify();
  EXPECT_TRUE(window->CheckPassed);
  EXPECT_TRUE(platform::files::fileExists(pelvorn("out\\ig.txt")));
}

// Texts the export cannot write (a folder at their names) are not on the
// medium, and the copy says so instead of calling itself done: the export's
// box and the copy's last box name them with the system's reason.
TEST_F(MediumCommand, TextsTheExportCouldNotWriteKeepTheCopyFromSayingDone) {
  ASSERT_TRUE(plantTextsTheExportCannotWrite());
  const QString reason = platform::systemErrorText(EISDIR);
  const QString failed = "doxod.txt (" + reason + "), akcii.txt (" + reason + ")";
  dialogs.ok("Проверка сведений завершена\n\nНе удалось записать файлы (их нет в папке выгрузки): " + failed);
  dialogs.yes(); // the check finds the candidate's card incomplete
  dialogs.no("Преобразовать экспортируемые сведения в файлы Microsoft Word? В зависимости от объема "
             "представляемых сведений и производительности ПК для выполнения данной операции может "
             "потребоваться до 30 минут");
  dialogs.ok("Копирование сведений не завершено: файлы, которые не удалось записать при выгрузке, на "
             "носитель не скопированы: " +
             failed);
  whenModal<TForm15>([](TForm15& chooser) {
    chooser.DirectoryListBox1->setDirectory("c:\\Pelvorn\\medium");
    chooser.Button2->click();
  });
  window->N13->trigger();
  dialogs.verify();
  const QStringList medium = platform::files::listFiles(pelvorn("medium"));
  EXPECT_TRUE(medium.contains("ig.txt") && medium.contains("account.txt")) << medium.join(" ").toStdString();
  EXPECT_FALSE(medium.contains("doxod.txt") || medium.contains("akcii.txt"));
}

// The same texts over a medium that holds an earlier copy: their older files
// go, so the commission never reads them beside this run's, and the last box
// says so; the texts that reached the medium are this run's.
TEST_F(MediumCommand, TextsTheExportCouldNotWriteLeaveNoOlderOnesOnTheMedium) {
  ASSERT_TRUE(plantTextsTheExportCannotWrite());
  for (const char* name : {"doxod.txt", "akcii.txt", "ig.txt"})
    writeText(pelvorn("medium\\") + QString::fromLatin1(name), "older");
  const QString reason = platform::systemErrorText(EISDIR);
  const QString failed = "doxod.txt (" + reason + "), akcii.txt (" + reason + ")";
  dialogs.ok("Проверка сведений завершена\n\nНе удалось записать файлы (их нет в папке выгрузки): " + failed);
  dialogs.yes(); // the check finds the candidate's card incomplete
  dialogs.no("Преобразовать экспортируемые сведения в файлы Microsoft Word? В зависимости от объема "
             "представляемых сведений и производительности ПК для выполнения данной операции может "
             "потребоваться до 30 минут");
  dialogs.ok(
      "Копирование сведений не завершено: файлы, которые не удалось записать при выгрузке, на "
      "носитель не скопированы: " +
      failed +
      "\n\nПрежние файлы, не замененные файлами этой выгрузки, удалены с носителя: doxod.txt, akcii.txt");
  whenModal<TForm15>([](TForm15& chooser) {
    chooser.DirectoryListBox1->setDirectory("c:\\Pelvorn\\medium");
    chooser.Button2->click();
  });
  window->N13->trigger();
  dialogs.verify();
  const QStringList medium = platform::files::listFiles(pelvorn("medium"));
  EXPECT_TRUE(medium.contains("ig.txt") && medium.contains("account.txt")) << medium.join(" ").toStdString();
  EXPECT_FALSE(medium.contains("doxod.txt") || medium.contains("akcii.txt"))
      << medium.join(" ").toStdString();
  EXPECT_NE(readText(pelvorn("medium\\ig.txt")), "older");
}

// A folder that no medium may be, however it is spelt (the out folder the
// copy reads, another campaign's folder, the chosen campaign's): one box
// names each and the chooser opens again; nothing of the drive changes from
// the moment the folder is chosen, and "Отмена" ends the copy, or a good
// folder then takes it.
TEST_F(MediumCommand, AFolderNoMediumMayBeIsRefusedAndTheChooserOpensAgain) {
  const QString refused = " не может быть носителем: это ";
  const QList<std::pair<QString, QString>> refusals{
      {pelvorn("out"), "Папка C:\\Pelvorn\\out\\" + refused + "общая папка выгрузки всех кампаний"},
      {"C:\\PELVORN\\OUT", "Папка C:\\Pelvorn\\out\\" + refused + "общая папка выгрузки всех кампаний"},
      {pelvorn("base1\\list"),
       "Папка C:\\Pelvorn\\base1\\list\\" + refused + "папка списков кампании «Выборы депутатов»"},
      {pelvorn("base2\\clean"),
       "Папка C:\\Pelvorn\\base2\\clean\\" + refused +
           "папка чистых шаблонов кампании «Выборы губернатора», с файлами которой работает команда"},
  };
  QDir().mkpath(drive.host(pelvorn("medium")));
  for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "a good folder");
    dialogs.ok("Проверка сведений завершена");
    dialogs.yes(); // the check finds the candidate's card missing
    for (const auto& [folder, box] : refusals)
      dialogs.ok(box + ". Выберите другую папку");
    if (!cancelled) {
      dialogs.no(); // no Word documents
      dialogs.ok();
    }
    QMap<QString, QByteArray> chosen;
    const EachModal<TForm15> chooser(
        [&](TForm15& shown, int showing) {
          if (showing == 0) chosen = filesUnder(drive.root() + "/Pelvorn");
          if (showing < refusals.size()) {
            shown.DirectoryListBox1->setDirectory(refusals[showing].first);
            return shown.Button2->click();
          }
          if (cancelled) return shown.Button3->click();
          shown.DirectoryListBox1->setDirectory(pelvorn("medium"));
          shown.Button2->click();
        },
        int(refusals.size()) + 1);
    window->N13->trigger();
    dialogs.verify();
    EXPECT_FALSE(chosen.isEmpty());
    QMap<QString, QByteArray> after = filesUnder(drive.root() + "/Pelvorn");
    const QStringList medium = platform::files::listFiles(pelvorn("medium"));
    for (const QString& name : medium)
      after.remove(drive.host(pelvorn("medium\\") + name));
    EXPECT_EQ(after, chosen);
    EXPECT_EQ(medium.isEmpty(), cancelled) << medium.join(" ").toStdString();
  }
}

// The demonstration's association campaign at the federal level with a mixed
// system, its documents made by the document engine: the branches'
// representatives' text is written only under the proportional system, so
// their document's run fails, with its own box.
class MediumCommandDocuments : public DemonstrationFixture {
protected:
  void SetUp() override {
    startProgram();
    platform::IniFile(QStringLiteral("c:\\Pelvorn\\base1\\list\\settings.ini"))
        .writeString("defaults", "urovproved", "1");
    enterCampaign(1);
    CheckReportWindowHook().install([](const QStringList&) { return -1; });
    platform::installDocumentEngine([this] { return window->Engine->PathOf("o", QString()); });
  }
  void TearDown() override {
    platform::setOfficeFactory(nullptr);
    CheckReportWindowHook().install({});
    window.reset();
  }

  // The copy from the menu onto a new medium folder, the association's record
  // left as it is and the documents asked for with the answers given, ending
  // with the box lastBox.
  void copyToMedium(const QString& medium, const QList<bool>& documents, const QString& lastBox) {
    ASSERT_TRUE(QDir().mkpath(drive.host(medium)));
    dialogs.ok("Проверьте введенные сведения об избирательном объединении. Сформируйте заново выходные "
               "документы, если в сведения об избирательном объединении будут внесены правки!");
    dialogs.no("Сохранить?");
    whenModal<TForm6>([](TForm6& record) { record.N1->trigger(); });
    dialogs.ok("Проверка сведений завершена");
    // The check finds serious errors in the demonstration's data; the
    // operator goes on.
    dialogs.yes("Внимание! Обнаружены существенные ошибки в заполнении сведений. Сведения НЕ будут "
                "приняты в Комиссии. Продолжить копирование на другой носитель?");
    whenModal<TForm15>([medium](TForm15& chooser) {
      chooser.DirectoryListBox1->setDirectory(medium);
      chooser.Button2->click();
    });
    dialogs.yes("Преобразовать экспортируемые сведения в файлы Microsoft Word? В зависимости от объема "
                "представляемых сведений и производительности ПК для выполнения данной операции может "
                "потребоваться до 30 минут");
    for (qsizetype stage = 0; stage < documents.size(); ++stage) {
      documents[stage] ? dialogs.yes() : dialogs.no();
      // The branches' representatives' document reads a text not written.
      if (stage == 3 && documents[stage])
        dialogs.ok("Возникла ошибка при выполнении макроса в документе Word");
    }
    dialogs.ok(lastBox);
    window->N13->trigger();
  }
};

// The document whose run failed is named in the last box, with its reason and
// the warning icon, and only it; the others are on the medium. Declined, it is
// not named, and with every run good the copy says done as ever.
TEST_F(MediumCommandDocuments, TheLastBoxNamesTheDocumentAskedForThatIsNotOnTheMedium) {
  const struct {
    const char* medium;
    bool branches; // the branches' representatives' document asked for
    QString box;
    platform::Icon icon;
  } cases[] = {
      {"c:\\medium1", true,
       "Копирование сведений не завершено: документы Word на носитель не скопированы: upol_r.doc (не "
       "подготовлен: ошибка при работе с документом Word)",
       platform::Icon::Warning},
      {"c:\\medium2", false, "Копирование сведений завершено", platform::Icon::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.branches ? "asked for" : "declined");
    ASSERT_NO_FATAL_FAILURE(copyToMedium(c.medium, {true, true, true, c.branches, true}, c.box));
    const auto boxes = dialogs.boxes();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last().icon, c.icon);
    dialogs.verify();
    const QStringList medium = platform::files::listFiles(c.medium);
    for (const char* document : {"kand_pr.doc", "upol.doc", "dover.doc", "ist_dxd.doc"})
      EXPECT_TRUE(medium.contains(document)) << document;
    EXPECT_FALSE(medium.contains("upol_r.doc"));
  }
}

// The medium taken out and another put in its place between two copies of
// the menu's copy: the copy stops there, its last box names every file that
// did not reach the medium instead of saying done, the folder now at the path
// gets nothing, the medium taken out keeps no older file of those names, and
// no box is shown with either medium open. A copy left alone puts the same
// files on the medium as before.
TEST_F(MediumCommand, AMediumReplacedBetweenTwoCopiesStopsTheCopy) {
  copySchemaTemplate("jlist", drive.host(pelvorn("base2\\actual\\jlist.dbf")));
  addRows(pelvorn("base2\\actual\\jlist.dbf"), {{{"LNUM", "1"}, {"FIRST_NAME", "Олег"}}});
  const QString medium = drive.host(pelvorn("medium"));
  const QString away = medium + ".away";
  ASSERT_TRUE(QDir().mkpath(medium));
  const auto copy = [this](const QString& lastBox) {
    dialogs.ok("Проверка сведений завершена");
    dialogs.yes(); // the check finds the candidate's card incomplete
    whenModal<TForm15>([](TForm15& chooser) {
      chooser.DirectoryListBox1->setDirectory("c:\\Pelvorn\\medium");
      chooser.Button2->click();
    });
    if (lastBox.isEmpty())
      dialogs.no("Преобразовать экспортируемые сведения в файлы Microsoft Word? В зависимости от объема "
                 "представляемых сведений и производительности ПК для выполнения данной операции может "
                 "потребоваться до 30 минут");
    dialogs.ok(lastBox.isEmpty() ? QStringLiteral("Копирование сведений завершено") : lastBox);
    window->N13->trigger();
  };
  // Left alone: the whole copy.
  copy(QString());
  dialogs.verify();
  const QStringList whole = platform::files::listFiles(pelvorn("medium"));
  ASSERT_TRUE(whole.contains("account.txt") && whole.contains("income.txt")) << whole.join(" ").toStdString();

  QDir(medium).removeRecursively();
  QDir().mkpath(medium);
  for (const char* name : {"income.txt", "stock.txt", "other.txt"})
    writeText(pelvorn("medium\\") + QString::fromLatin1(name), "older");
  platform::files::setCopyHook([&](const QString& to) {
    if (to.endsWith("/account.txt") && !QFileInfo::exists(away)) testsupport::swapMedium(medium, away);
  });
  QStringList open;
  const testsupport::OnEachBox step([&](const QString&) {
    open << testsupport::descriptorsInto({medium, away});
  });
  QMap<QString, QByteArray> chosen;
  // Nothing but the media changes from the folder's choice on.
  const EachModal<TForm15> chooser(
      [&](TForm15& shown, int) {
        chosen = filesUnder(drive.root() + "/Pelvorn");
        shown.DirectoryListBox1->setDirectory("c:\\Pelvorn\\medium");
        shown.Button2->click();
      },
      1);
  dialogs.ok("Проверка сведений завершена");
  dialogs.yes();
  dialogs.ok();
  window->N13->trigger();
  platform::files::setCopyHook({});
  const auto boxes = dialogs.boxes();
  dialogs.verify();
  ASSERT_FALSE(boxes.isEmpty());
  const QString last = boxes.last().text;
  EXPECT_EQ(boxes.last().icon, platform::Icon::Warning);
  const QString replaced =
      "Копирование сведений не завершено: папка C:\\Pelvorn\\medium\\ во время копирования "
      "заменена другой (носитель извлечён или подменён), на носитель не скопированы: ";
  ASSERT_TRUE(last.startsWith(replaced)) << last.toStdString();
  const QStringList named = last.mid(replaced.size()).section("\n\n", 0, 0).split(", ");
  EXPECT_EQ(last.section("\n\n", 1),
            "Документы Word не подготовлены: копирование прекращено до вопроса о преобразовании сведений в "
            "файлы Microsoft Word\n\nПрежние файлы, не замененные файлами этой выгрузки, удалены с носителя: "
            "income.txt, stock.txt");
  // What reached the medium taken out and what the box names make the
  // whole copy; the medium now in its place got nothing.
  QStringList taken = QDir(away).entryList(QDir::Files);
  taken.removeOne("other.txt");
  EXPECT_TRUE(taken.contains("account.txt"));
  EXPECT_FALSE(named.contains("account.txt"));
  QStringList both = taken + named;
  both.sort(Qt::CaseInsensitive);
  EXPECT_EQ(both, whole);
  EXPECT_EQ(QDir(medium).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  EXPECT_EQ(readText(pelvorn("medium.away\\other.txt")), "older");
  for (const QString& name : taken)
    EXPECT_EQ(readText(pelvorn("medium.away\\") + name), readText(pelvorn("out\\") + name))
        << name.toStdString();
  EXPECT_EQ(open, QStringList());
  QMap<QString, QByteArray> after = filesUnder(drive.root() + "/Pelvorn");
  after.removeIf([&](const auto& file) { return file.key().startsWith(medium); });
  chosen.removeIf([&](const auto& file) { return file.key().startsWith(medium); });
  EXPECT_FALSE(chosen.isEmpty());
  EXPECT_EQ(after, chosen);
}

TEST_F(MediumCommand, ProgressPanelPicture) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  window->Panel2->show();
  window->Label3->setText("Подготовка сведений о доходах");
  window->ProgressBar1->setRange(0, 4);
  window->ProgressBar1->setPosition(3);
  snapshot(*window, "export_progress");
}

} // namespace
