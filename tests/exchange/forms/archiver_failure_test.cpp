// The media commands as the main window runs them, the medium picked in the
// real chooser, when the archiver fails or the journal can take no record.
// Each exit status of the archiver is told by what the operator can do about
// it, the same on every road that unpacks a medium (the two set-ups, the two
// imports), and a cut write on the writers' packing names this machine's
// archive folder too. Every campaign's folders and the media stay as they
// were, byte for byte, but for what the commands empty on their way to the
// archiver (the archive and temporary folders) and the journal's records of
// that; a journal that can take no record stops each command before even
// those change, and one that refuses the import's own record stops the
// import before anything is merged. A journal that a power cut left counting
// records it does not hold whole is put right by each command, the start and
// the close, with no box; and the import's own record is on the disk before
// the first merged table is put in place.
#include "../../mainwindow/forms/mainwindow_fixture.h"
#include "exchange/transfer.h"
#include "exchange/ximport.h"
#include "mainwindow/backup_commands.h"
#include "mainwindow/xdrive.h"
#include "mainwindow/xsettings.h"
#include "platform/core/archive.h"
#include "platform/core/clock.h"
#include "platform/core/dbf.h"
#include "platform/core/ini.h"
#include "support/damaged_tables.h"
#include "support/file_size_limit.h"
#include "support/file_sync_log.h"
#include "support/form_driver.h"
#include "support/out_folders.h"
#include "tests/exchange/medium_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using mediatest::differing;

// The journal's records (as "code target") added to `before`, but for the
// clearings' (code 5); all of `now` when it does not begin with `before`.
QStringList recordedBeyondClearings(const QStringList& before, const QStringList& now) {
  if (now.mid(0, before.size()) != before) return now;
  QStringList beyond = now.mid(before.size());
  beyond.removeIf([](const QString& record) { return record.startsWith(QStringLiteral("5 ")); });
  return beyond;
}

TEST(RecordedBeyondClearings, LeavesOutOnlyTheClearingsAddedAfterTheEarlierRecords) {
  const QStringList before{"5 c:\\a\\", "202 "};
  const struct {
    QStringList now, beyond;
  } cases[] = {
      {before, {}},
      {before + QStringList{"5 c:\\arc\\", "5 c:\\t\\"}, {}},
      {before + QStringList{"5 c:\\arc\\", "202 "}, {"202 "}},
      {{"5 c:\\a\\"}, {"5 c:\\a\\"}},
      {{"202 ", "5 c:\\a\\", "5 c:\\arc\\"}, {"202 ", "5 c:\\a\\", "5 c:\\arc\\"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(recordedBeyondClearings(before, c.now), c.beyond) << c.now.join(" | ").toStdString();
}

TEST(Differing, NamesTheFilesChangedMadeOrGone) {
  const QMap<QString, QByteArray> before{{"a", "1"}, {"b", "2"}, {"c", ""}};
  const struct {
    QMap<QString, QByteArray> now;
    QStringList differ;
  } cases[] = {
      {before, {}},
      {{{"a", "1"}, {"b", "3"}, {"c", ""}}, {"b"}},
      {{{"a", "1"}, {"b", "2"}}, {"c"}},
      {{{"a", "1"}, {"b", "2"}, {"c", ""}, {"d", ""}}, {"d"}},
      {{{"b", "2"}, {"c", "x"}, {"e", "1"}}, {"a", "c", "e"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(differing(before, c.now), c.differ) << c.now.keys().join(" ").toStdString();
}

const QString kNothingChanged = QStringLiteral("; ничего не изменено");
const QString kArc = QStringLiteral("c:\\Pelvorn\\base1\\arc\\");
const QString kJournal = QStringLiteral("c:\\Pelvorn\\base1\\log\\log.dbf");

// A command of the main window and the medium it is given.
struct Road {
  const char* what;
  QAction* TMainForm::*command;
  const char* medium;
  bool import = false; // the report window shows what stopped it
};

// The roads that unpack a medium's archive.
const Road kReaders[] = {{"distributed set-up", &TMainForm::N66, "setup"},
                         {"autonomous set-up", &TMainForm::N50, "property"},
                         {"import of the machines' data", &TMainForm::N68, "data", true},
                         {"import of the autonomous machine's data", &TMainForm::N47, "data", true}};

// The writers, each given its own earlier medium.
const Road kWriters[] = {{"distributed set-up medium", &TMainForm::N65, "setup"},
                         {"property set-up medium", &TMainForm::N45, "property"},
                         {"data medium", &TMainForm::N67, "data"}};

// Campaign 1 with an association, its groups, list and persons, and the three
// media that it wrote with the real archiver: a distributed set-up, a
// property set-up and a data medium. The association and the persons are
// a megabyte each, mostly zeros: the archives stay small, their members not.
class ArchiverFailure : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    for (const char* script : {"pack.bat", "unpack.bat"})
      QFile::copy(QStringLiteral(ROSTERRA_BINARY_DIR "/bin/") + QLatin1String(script),
                  drive.host(QStringLiteral("c:\\Program\\") + QLatin1String(script)));
    writeText(pelvorn("base1\\list\\settings.ini"),
              "[defaults]\r\nname=Выборы депутатов\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n");
    writeText(pelvorn("base1\\list\\regroups.ini"), "[regroups]\r\nСеверная=\r\n");
    copySchemaTemplate("union", drive.host(pelvorn("base1\\actual\\union.dbf")));
    addRows(pelvorn("base1\\actual\\union.dbf"), {{{"CONFNAME", "Партия"}}});
    copySchemaTemplate("plist", drive.host(pelvorn("base1\\actual\\persons.dbf")));
    addRows(pelvorn("base1\\actual\\persons.dbf"), {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Андреев"}}});
    copySchemaTemplate("p2list", drive.host(pelvorn("base1\\actual\\p2list.dbf")));
    addRows(pelvorn("base1\\actual\\p2list.dbf"), {{{"PERSONCODE", "P1"}}});
    for (const char* table : {"union.dbf", "persons.dbf"}) {
      QFile file(drive.host(pelvorn("base1\\actual\\") + QLatin1String(table)));
      ASSERT_TRUE(file.open(QIODevice::Append));
      file.write(QByteArray(1 << 20, '\0'));
    }
    for (const Road& road : kWriters)
      QDir().mkpath(drive.host(medium(road)));
    open();
    choose(0);
    dialogs.verify();
    // The data medium first: it carries the role the machine has, which the
    // property set-up medium then makes "main".
    for (const Road* road : {&kWriters[2], &kWriters[0], &kWriters[1]}) {
      dialogs.ok(road == &kWriters[2] ? exchange::kDataDone : exchange::kSetupDone);
      run(*road);
      dialogs.verify();
    }
    ASSERT_TRUE(platform::files::fileExists(medium(kWriters[2]) + "\\send.arj"));
  }

  static QString medium(const Road& road) { return pelvorn(QLatin1String(road.medium)); }

  // Runs every media command on a journal that can take no record: each stops
  // before anything changes and says why, naming the journal.
  void refusedByEveryCommand();

  // Runs the road's command, its medium picked in the chooser; the report the
  // import's window showed, which is then closed.
  QString run(const Road& road) {
    whenModal<TForm15>([&road](TForm15& chooser) {
      chooser.DirectoryListBox1->setDirectory(medium(road));
      QTest::mouseClick(chooser.Button2, Qt::LeftButton);
    });
    QString report;
    if (road.import)
      whenModal<TForm10>([&report](TForm10& form) {
        report = form.Memo1->toPlainText();
        form.Button8->click();
      });
    (window.get()->*road.command)->trigger();
    return report;
  }

  // Every file of the data root (the campaigns' folders and the media), but
  // for those a command may change on its way to the archiver: the archive
  // and temporary folders of campaign 1, which it empties first, and the
  // journal, which records that.
  QMap<QString, QByteArray> files(bool all = false) {
    QMap<QString, QByteArray> found = filesUnder(drive.root() + "/Pelvorn");
    if (all) return found;
    for (const char* scratch : {"/base1/arc/", "/base1/trash/", "/base1/log/log.dbf"})
      found.removeIf(
          [&](const auto& file) { return file.key().contains(QLatin1String(scratch), Qt::CaseInsensitive); });
    return found;
  }
};

TEST_F(ArchiverFailure, FilesLeavesOutOnlyTheFoldersTheCommandsEmptyAndTheJournal) {
  const QMap<QString, QByteArray> all = files(true);
  QStringList left;
  for (const QString& path : all.keys())
    if (!files().contains(path)) left << path.mid(drive.root().size());
  left.sort();
  EXPECT_EQ(left, QStringList({"/Pelvorn/base1/arc/p2list.dbf", "/Pelvorn/base1/arc/persons.dbf",
                               "/Pelvorn/base1/arc/persons.dbt", "/Pelvorn/base1/arc/regroups.ini",
                               "/Pelvorn/base1/arc/send.arj", "/Pelvorn/base1/arc/union.dbf",
                               "/Pelvorn/base1/log/log.dbf", "/Pelvorn/base1/trash/auto.ini"}));
}

// Each way the archiver fails on each road that unpacks: one box, the same
// on every road and in the import's report, ending "; ничего не изменено";
// and nothing changed.
TEST_F(ArchiverFailure, EveryUnpackTellsTheArchiversStatusTheSameWayAndChangesNothing) {
  const QString standIns = drive.mapDrive(u'F');
  // The archive folder's room as the free-space hook tells it: the size of
  // its blocks and its free bytes, given the members' bytes and the room their
  // whole blocks take (at least one each).
  using FreeBytes = std::function<qint64(qint64 bytes, qint64 blocks)>;
  struct ArcRoom {
    qint64 block;
    FreeBytes free;
  };
  const auto bytesFree = [](qint64 free) -> FreeBytes { return [free](qint64, qint64) { return free; }; };
  struct Case {
    const char* what;
    QByteArray archiver; // a stand-in's script; empty: the real one
    long fileSizeLimit = 0;
    std::optional<ArcRoom> arcRoom = {};
    QString box = {}; // %1 and %2: the room the members need and the room free
  };
  const QString full = "Архив носителя не распакован: папка архива " + kArc +
                       " на этом компьютере переполнена или недоступна для записи (код архиватора 5)" +
                       kNothingChanged;
  const auto damaged = [](int status) {
    return QStringLiteral("Архив носителя повреждён или не читается (код архиватора %1)").arg(status) +
           kNothingChanged;
  };
  const auto failed = [](int status) {
    return QStringLiteral("Архиватор завершился с ошибкой (код %1)").arg(status) + kNothingChanged;
  };
  const auto shortOfRoom = [](int status) {
    return "Архив носителя не распакован: в папке архива " + kArc +
           " на этом компьютере недостаточно места, нужно %1 байт, свободно %2 байт (код архиватора " +
           QString::number(status) + ")" + kNothingChanged;
  };
  const QList<Case> cases{
      {"a cut write", "#!/bin/sh\nexit 5\n", 0, {}, full},
      {"the real archiver on a full disk", {}, 256 * 1024, {}, full},
      {"a spoiled byte", "#!/bin/sh\nexit 3\n", 0, {}, damaged(3)},
      {"a damaged envelope", "#!/bin/sh\nexit 4\n", 0, {}, damaged(4)},
      {"no archive", "#!/bin/sh\nexit 9\n", 0, {}, damaged(9)},
      {"a fatal error with room", "#!/bin/sh\nexit 2\n", 0, ArcRoom{1, bytesFree(qint64(1) << 30)},
       failed(2)},
      {"a fatal error without room", "#!/bin/sh\nexit 2\n", 0, ArcRoom{1, bytesFree(1000)}, shortOfRoom(2)},
      // The members' bytes fit, their blocks do not.
      {"a fatal error without room for the blocks", "#!/bin/sh\nexit 2\n", 0,
       ArcRoom{4096, [](qint64 bytes, qint64) { return bytes; }}, shortOfRoom(2)},
      {"a fatal error with room for the blocks just so", "#!/bin/sh\nexit 2\n", 0,
       ArcRoom{4096, [](qint64, qint64 blocks) { return blocks; }}, failed(2)},
      {"a file not opened with room", "#!/bin/sh\nexit 6\n", 0, ArcRoom{1, bytesFree(qint64(1) << 30)},
       failed(6)},
      {"a file not opened without room", "#!/bin/sh\nexit 6\n", 0, ArcRoom{1, bytesFree(1000)},
       shortOfRoom(6)},
  };
  for (const Road& road : kReaders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(road.what) + ", " + c.what);
      QString box = c.box;
      qint64 arcFree = 0;
      if (c.arcRoom) {
        qint64 bytes = 0, blocks = 0;
        for (const platform::ArchiveMember& member : platform::archiveMembers(medium(road) + "\\send.arj")) {
          bytes += member.originalSize;
          blocks += std::max<qint64>(1, (member.originalSize + c.arcRoom->block - 1) / c.arcRoom->block) *
                    c.arcRoom->block;
        }
        // Only members that leave part of a block unused tell blocks from bytes.
        if (c.arcRoom->block > 1) {
          ASSERT_GT(blocks, bytes);
        }
        arcFree = c.arcRoom->free(bytes, blocks);
        if (box.contains("%1")) {
          ASSERT_GT(blocks, arcFree);
          box = box.arg(blocks).arg(arcFree);
        } else {
          ASSERT_LE(blocks, arcFree);
        }
      }
      const QMap<QString, QByteArray> before = files();
      const QStringList journalBefore = journal(1);
      QString report;
      {
        std::unique_ptr<mediatest::StandInArchiver> arj;
        if (!c.archiver.isEmpty()) arj = std::make_unique<mediatest::StandInArchiver>(standIns, c.archiver);
        if (c.arcRoom)
          platform::files::setFreeSpaceHook(
              [&](const QString& host) -> std::optional<platform::files::FreeRoom> {
                if (QDir(host) == QDir(drive.host(kArc)))
                  return platform::files::FreeRoom{arcFree, c.arcRoom->block};
                return platform::files::FreeRoom{qint64(1) << 30, 1};
              });
        std::unique_ptr<testsupport::FileSizeLimit> limit;
        if (c.fileSizeLimit) limit = std::make_unique<testsupport::FileSizeLimit>(c.fileSizeLimit);
        dialogs.ok(box);
        report = run(road);
      }
      platform::files::setFreeSpaceHook({});
      dialogs.verify();
      if (road.import) {
        EXPECT_EQ(report, "\nИмпорт не выполнен\n" + box);
      }
      EXPECT_EQ(differing(before, files()), QStringList());
      EXPECT_EQ(recordedBeyondClearings(journalBefore, journal(1)), QStringList());
    }
  }
}

// An archiver that ends with status 0 though a write was cut short (as the
// real one does on a full disk when the file is small): every road that
// unpacks names the files unpacked short and this machine's archive folder,
// ends "; ничего не изменено", and nothing changed.
TEST_F(ArchiverFailure, AWriteCutShortThatTheArchiverDoesNotTellStopsEveryUnpack) {
  const QString standIns = drive.mapDrive(u'F');
  // The real archiver first; then what a full disk leaves behind its status 0.
  const QByteArray realArchiver = "#!/bin/sh\nPATH=${PATH#*:} arj \"$@\" || exit $?\n";
  int missingTried = 0;
  for (const bool oneMissing : {false, true})
    for (const Road& road : kReaders) {
      SCOPED_TRACE(std::string(oneMissing ? "one missing, " : "halved, ") + road.what);
      QStringList cut;
      for (const platform::ArchiveMember& member : platform::archiveMembers(medium(road) + "\\send.arj"))
        if (member.originalSize > 1) cut << member.name;
      ASSERT_FALSE(cut.isEmpty());
      QByteArray script = realArchiver;
      if (oneMissing) {
        // One file gone beside others unpacked whole; a medium of one file
        // that is gone brought nothing, which the readers tell.
        if (cut.size() < 2) continue;
        ++missingTried;
        cut = QStringList{cut.last()};
        script += "rm -f -- '" + cut.first().toUtf8() + "'\nexit 0\n";
      } else {
        // Every file it unpacked but the archive halved.
        script += "for f in *; do [ \"$f\" = send.arj ] && continue\n"
                  "  head -c $(( $(wc -c < \"$f\") / 2 )) \"$f\" > \"$f.cut\" && mv \"$f.cut\" \"$f\"\n"
                  "done\nexit 0\n";
      }
      const QString box = "Архив носителя не распакован: в папке архива " + kArc +
                          " на этом компьютере файлы распакованы не полностью: " + cut.join(", ") +
                          " (папка переполнена?)" + kNothingChanged;
      const QMap<QString, QByteArray> before = files();
      const QStringList journalBefore = journal(1);
      QString report;
      {
        mediatest::StandInArchiver arj(standIns, script);
        // A set-up that went on would open the settings window: that fails the
        // test, and the window is closed.
        const EachModal<TForm1> settings([](TForm1& window, int) { window.reject(); }, 0);
        dialogs.ok(box);
        report = run(road);
      }
      dialogs.verify();
      if (road.import) {
        EXPECT_EQ(report, "\nИмпорт не выполнен\n" + box);
      }
      EXPECT_EQ(differing(before, files()), QStringList());
      EXPECT_EQ(recordedBeyondClearings(journalBefore, journal(1)), QStringList());
    }
  EXPECT_GT(missingTried, 0);
}

// A cut write while a writer packs: the box names this machine's archive
// folder, and no medium and no campaign's folder changed.
TEST_F(ArchiverFailure, ACutWriteWhilePackingNamesTheArchiveFolder) {
  const QString standIns = drive.mapDrive(u'F');
  for (const Road& road : kWriters) {
    SCOPED_TRACE(road.what);
    const QMap<QString, QByteArray> before = files();
    const QStringList journalBefore = journal(1);
    {
      mediatest::StandInArchiver arj(standIns, "#!/bin/sh\nexit 5\n");
      dialogs.ok("Архив не создан: папка архива " + kArc +
                 " на этом компьютере переполнена или недоступна для записи (код архиватора 5); носитель не "
                 "записан");
      run(road);
    }
    dialogs.verify();
    EXPECT_EQ(differing(before, files()), QStringList());
    EXPECT_EQ(recordedBeyondClearings(journalBefore, journal(1)), QStringList());
  }
}

// A journal that can take no record: every media command that would clear
// the archive folder stops before anything changes, archive, temporary folder
// and journal included, and says why, naming the journal.
// A journal damaged otherwise than a power cut leaves it is not put right,
// even when its count is ahead too.
TEST_F(ArchiverFailure, AJournalThatCanTakeNoRecordStopsEveryCommandBeforeAnythingChanges) {
  const struct {
    const char* what;
    std::function<void()> spoil;
  } journals[] = {
      {"not a table", [this] { drive.writeFile(kJournal, "no table"); }},
      {"a field's name spoilt, its count ahead",
       [this] {
         testsupport::replaceBytes(drive.host(kJournal), "ACTN_CODE",
                                   QByteArray("ACTN\x01"
                                              "CODE"));
         testsupport::cutAsAPowerCutLeavesIt(drive.host(kJournal), 1);
       }},
  };
  const QByteArray intact = platform::files::readFile(kJournal);
  for (const auto& journal : journals) {
    SCOPED_TRACE(journal.what);
    drive.writeFile(kJournal, intact);
    journal.spoil();
    refusedByEveryCommand();
  }
}

void ArchiverFailure::refusedByEveryCommand() {
  const QString refused = "в журнал " + kJournal + " нельзя сделать запись (";
  for (const Road& road : kReaders) {
    SCOPED_TRACE(road.what);
    const QMap<QString, QByteArray> before = files(true);
    if (!road.import) dialogs.ok();
    const QString report = run(road);
    if (road.import) {
      EXPECT_TRUE(report.startsWith("\nИмпорт не выполнен\nВ" + refused.mid(1))) << report.toStdString();
      EXPECT_TRUE(report.endsWith(")" + kNothingChanged)) << report.toStdString();
    } else {
      ASSERT_EQ(dialogs.texts().size(), 1);
      const QString box = dialogs.texts().first();
      EXPECT_TRUE(box.startsWith("Настройка с носителя не выполнена: " + refused)) << box.toStdString();
      EXPECT_TRUE(box.endsWith(")" + kNothingChanged)) << box.toStdString();
    }
    dialogs.verify();
    EXPECT_EQ(differing(before, files(true)), QStringList());
  }
  for (const Road& road : kWriters) {
    SCOPED_TRACE(road.what);
    const QMap<QString, QByteArray> before = files(true);
    dialogs.ok();
    run(road);
    ASSERT_EQ(dialogs.texts().size(), 1);
    const QString box = dialogs.texts().first();
    EXPECT_TRUE(box.startsWith("В" + refused.mid(1))) << box.toStdString();
    EXPECT_FALSE(box.contains('\n')) << box.toStdString();
    dialogs.verify();
    EXPECT_EQ(differing(before, files(true)), QStringList());
  }
}

} // namespace

// A journal that opens but takes no record (its disk full as the clearing
// records itself): each command stops there and says so; the campaigns'
// folders, the media and the journal's records are as they were.
TEST_F(ArchiverFailure, AJournalThatTakesNoRecordOnceOpenedStopsEveryCommand) {
  const long journalSize = long(QFileInfo(drive.host(kJournal)).size());
  const QString notRecorded = "Запись в журнал не сделана (";
  const auto all = [] {
    QList<Road> roads(std::begin(kReaders), std::end(kReaders));
    roads.append(QList<Road>(std::begin(kWriters), std::end(kWriters)));
    return roads;
  };
  for (const Road& road : all()) {
    SCOPED_TRACE(road.what);
    const QMap<QString, QByteArray> before = files();
    const QStringList journalBefore = journal(1);
    const bool setUp = road.command == &TMainForm::N66 || road.command == &TMainForm::N50;
    if (!road.import) dialogs.ok();
    QString report;
    {
      const testsupport::FileSizeLimit full(journalSize);
      report = run(road);
    }
    if (road.import) {
      EXPECT_TRUE(report.startsWith("\nИмпорт не выполнен\n" + notRecorded)) << report.toStdString();
      EXPECT_TRUE(report.endsWith(")" + kNothingChanged)) << report.toStdString();
    } else {
      ASSERT_EQ(dialogs.texts().size(), 1);
      const QString box = dialogs.texts().first();
      EXPECT_TRUE(
          box.startsWith(setUp ? "Настройка с носителя не выполнена: з" + notRecorded.mid(1) : notRecorded))
          << box.toStdString();
      EXPECT_TRUE(box.endsWith(setUp ? ")" + kNothingChanged : QStringLiteral("); носитель не записан")))
          << box.toStdString();
    }
    dialogs.verify();
    EXPECT_EQ(differing(before, files()), QStringList());
    EXPECT_EQ(journal(1), journalBefore);
  }
}

// A journal that takes the clearings' records but not the import's own (the
// disk fills as the medium's last file is copied aside): each import stops
// there, its report telling only that, with no box; nothing is merged and the
// journal holds no record of the import. Once the journal takes records
// again, the same medium imports whole.
TEST_F(ArchiverFailure, AJournalThatRefusesTheImportsOwnRecordStopsItBeforeAnythingIsMerged) {
  const Road& data = kReaders[2];
  // The last file of the medium's list that its archive holds: the last one
  // copied aside. Its copy is written under the limit that fills the journal.
  QMap<QString, qint64> held;
  for (const platform::ArchiveMember& member : platform::archiveMembers(medium(data) + "\\send.arj"))
    held[member.name.toLower()] = member.originalSize;
  QString last;
  for (const QString& file : platform::IniFile(medium(data) + "\\auto.ini").readSection("files"))
    if (held.contains(file.toLower())) last = file;
  ASSERT_FALSE(last.isEmpty());
  ASSERT_LE(held[last.toLower()], QFileInfo(drive.host(kJournal)).size()) << last.toStdString();
  const QString lastCopy = "/i_" + last;
  const QStringList cleared{"5 " + kArc, "5 " + pelvorn("base1\\trash\\")};
  for (const Road& road : kReaders) {
    if (!road.import) continue;
    SCOPED_TRACE(road.what);
    const QMap<QString, QByteArray> before = files();
    const QStringList journalBefore = journal(1);
    std::unique_ptr<testsupport::FileSizeLimit> full;
    int filled = 0;
    platform::files::setCopyHook([&](const QString& host) {
      if (!host.endsWith(lastCopy, Qt::CaseInsensitive)) return;
      ++filled;
      full = std::make_unique<testsupport::FileSizeLimit>(long(QFileInfo(drive.host(kJournal)).size()));
    });
    const QString report = run(road);
    full.reset();
    platform::files::setCopyHook({});
    EXPECT_EQ(filled, 1);
    // The lines of a refused clearing's record, the heading gone with them.
    EXPECT_TRUE(report.startsWith("\nИмпорт не выполнен\nЗапись в журнал не сделана ("))
        << report.toStdString();
    EXPECT_EQ(report.count('\n'), 2) << report.toStdString();
    EXPECT_TRUE(report.contains(kJournal, Qt::CaseInsensitive)) << report.toStdString();
    EXPECT_TRUE(report.endsWith(")" + kNothingChanged)) << report.toStdString();
    dialogs.verify();
    EXPECT_EQ(differing(before, files()), QStringList());
    EXPECT_EQ(journal(1), journalBefore + cleared);
  }

  const QStringList journalBefore = journal(1);
  const QMap<QString, QByteArray> before = files();
  const QString report = run(data);
  dialogs.verify();
  // The merge writes its indexes beside the tables: the comparison above
  // would have seen it.
  EXPECT_NE(differing(before, files()), QStringList());
  EXPECT_TRUE(report.startsWith("<b>Импортирование сведений<b>\n")) << report.toStdString();
  EXPECT_TRUE(report.endsWith("\nИмпорт прошел успешно")) << report.toStdString();
  EXPECT_EQ(journal(1), journalBefore + cleared + QStringList{"205 "});
}

// A journal that a power cut left counting records it does not hold whole (a
// record or two ahead, a partial one at the end) is put right by each media
// command, with no box of its own: the command runs, its record follows the
// journal's whole records, and the header counts what the file holds.
TEST_F(ArchiverFailure, AJournalACutLeftIsPutRightByEachCommandThatRecords) {
  const struct {
    const char* what;
    int lost, partial;
  } cuts[] = {{"one record ahead", 1, 0}, {"two records ahead", 2, 0}, {"a partial record", 1, 40}};
  const struct {
    const Road& road;
    const char* record;
    std::function<void()> answer;
  } roads[] = {
      {kWriters[0], "204 ", [this] { dialogs.ok(exchange::kSetupDone); }},
      {kReaders[2], "205 ", {}},
      {kReaders[0], "202 ", [this] { whenModal<TForm1>([](TForm1& settings) { settings.reject(); }); }},
  };
  for (const auto& cut : cuts)
    for (const auto& r : roads) {
      SCOPED_TRACE(std::string(cut.what) + ", " + r.road.what);
      const QStringList whole = journal(1).mid(0, journal(1).size() - cut.lost);
      testsupport::cutAsAPowerCutLeavesIt(drive.host(kJournal), cut.lost, cut.partial);
      if (r.answer) r.answer();
      const QString report = run(r.road);
      dialogs.verify();
      if (r.road.import) {
        EXPECT_TRUE(report.endsWith("\nИмпорт прошел успешно")) << report.toStdString();
      }
      const QStringList records = journal(1);
      EXPECT_EQ(records.mid(0, whole.size()), whole);
      EXPECT_EQ(recordedBeyondClearings(whole, records), QStringList{r.record});
      EXPECT_EQ(testsupport::countedRecords(drive.host(kJournal)).counted, records.size());
      EXPECT_TRUE(testsupport::countedRecords(drive.host(kJournal)).fileMatches);
    }
}

// The start (its daily copy records itself in the campaign's journal) and
// the close put a cut journal right with no box: their records follow the
// journal's whole records. So does the record of an archive stopped once its
// folder was emptied, which the start writes from the archive's mark: the
// start's box says that all went into the archive, and nothing of a record
// not made.
TEST_F(ArchiverFailure, AJournalACutLeftIsPutRightAtTheStartAndTheClose) {
  window.reset();
  mainIni().writeInteger("settings", "cnum", 1);
  const QString today = BackupCommands::DateKey(platform::Clock::today());
  const QStringList whole = journal(1).mid(0, journal(1).size() - 1);
  testsupport::cutAsAPowerCutLeavesIt(drive.host(kJournal), 1, 40);
  // The archive's files in place and gone from their folder, its mark left.
  const QString archive = kArc + "arc01";
  const QString actual = pelvorn("base1\\actual\\");
  const QStringList archived = QDir(drive.host(actual)).entryList(QDir::Files);
  ASSERT_FALSE(archived.isEmpty());
  QDir().mkpath(drive.host(archive));
  for (const QString& name : archived)
    ASSERT_TRUE(QFile::rename(drive.host(actual) + "/" + name, drive.host(archive) + "/" + name));
  {
    QFile mark(drive.host(pelvorn("base1\\list\\.archive~leaving")));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.write((archive + "\n" + actual + "\nСидоров\n").toUtf8());
  }
  open(QStringLiteral("Петров"),
       {"Перенос сведений кампании «Выборы депутатов» в архив " + archive +
        " был прерван на последнем шаге. Архив создан полностью; все файлы из папки " + actual +
        " перенесены в него."});
  window->show();
  QTRY_VERIFY_WITH_TIMEOUT(mainIni().readString("settings", "dbcopy", QString()) == today, 20000);
  dialogs.verify();
  const QStringList started = journal(1);
  EXPECT_EQ(started.mid(0, whole.size()), whole);
  EXPECT_EQ(started.value(whole.size()), "3 " + archive) << started.join(" | ").toStdString();
  EXPECT_EQ(started.count("3 " + archive), 1) << started.join(" | ").toStdString();
  EXPECT_TRUE(started.mid(whole.size()).join(" | ").startsWith("3 ")) << started.join(" | ").toStdString();
  EXPECT_EQ(testsupport::countedRecords(drive.host(kJournal)).counted, started.size());
  EXPECT_TRUE(testsupport::countedRecords(drive.host(kJournal)).fileMatches);
  EXPECT_FALSE(QFile::exists(drive.host(pelvorn("base1\\list\\.archive~leaving"))));
  // The campaign's data back for its choice and the close.
  for (const QString& name : archived)
    ASSERT_TRUE(QFile::rename(drive.host(archive) + "/" + name, drive.host(actual) + "/" + name));

  choose(0);
  testsupport::cutAsAPowerCutLeavesIt(drive.host(kJournal), 2);
  const QStringList kept = started.mid(0, started.size() - 2);
  window->close();
  dialogs.verify();
  const QStringList records = journal(1);
  EXPECT_EQ(records.mid(0, kept.size()), kept);
  EXPECT_TRUE(records.mid(kept.size()).contains("99 Pelvorn")) << records.join(" | ").toStdString();
  EXPECT_EQ(testsupport::countedRecords(drive.host(kJournal)).counted, records.size());
  EXPECT_TRUE(testsupport::countedRecords(drive.host(kJournal)).fileMatches);
}

// The import's own record is on the disk before the first table it merges is
// put in place: a power cut after the merge cannot leave the tables in and
// the record gone.
TEST_F(ArchiverFailure, TheImportsRecordIsOnTheDiskBeforeTheFirstMergedTableIsReplaced) {
  const QString journalHost = drive.host(kJournal);
  // "205" for the journal flushed with the import's record last.
  const testsupport::FileSyncLog log([&](const QString& file) -> QString {
    if (file != journalHost) return file;
    platform::DbfTable table(file);
    const int code = table.fieldIndex("ACTN_CODE");
    return table.recordCount() > 0 && table.text(table.recordCount() - 1, code) == "205" ? "205" : "journal";
  });
  const QString report = run(kReaders[2]);
  const QStringList flushed = log.files();
  dialogs.verify();
  EXPECT_TRUE(report.endsWith("\nИмпорт прошел успешно")) << report.toStdString();
  // Files flushed into the campaign but for its temporary and archive folders
  // and the journal: the merged tables.
  const auto merged = [](const QString& file) {
    return file.contains("/base1/", Qt::CaseInsensitive) &&
           !QRegularExpression("/base1/(trash|arc|log|sort)/", QRegularExpression::CaseInsensitiveOption)
                .match(file)
                .hasMatch();
  };
  const auto first = std::find_if(flushed.cbegin(), flushed.cend(), merged);
  ASSERT_NE(first, flushed.cend()) << flushed.join(" | ").toStdString();
  EXPECT_TRUE(std::find(flushed.cbegin(), first, QStringLiteral("205")) != first)
      << flushed.join(" | ").toStdString();
}
