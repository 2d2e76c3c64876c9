// The medium folder as "Подготовить носитель для других машин" holds it,
// run from the main window with the medium picked in the real chooser: it is
// held open only while the writer works in it, so that no box, the done box
// or any box of a failure, keeps the medium from being taken out while the
// operator reads it; and where it cannot be held at all (the system names no
// open descriptor), the writer refuses before anything changes, so that a
// medium put in the place of the earlier one gets nothing of this one. The
// folder it holds must be the one it first looked at, and a medium changed in
// the folder held gets nothing more and leaves nothing named as the earlier.
#include "../../mainwindow/forms/mainwindow_fixture.h"
#include "exchange/transfer.h"
#include "mainwindow/xdrive.h"
#include "platform/core/asidefile.h"
#include "platform/core/tablereplace.h"
#include "support/file_size_limit.h"
#include "support/form_driver.h"
#include "support/on_each_box.h"
#include "support/open_descriptors.h"
#include "support/out_folders.h"
#include "support/swap_medium.h"
#include "tests/exchange/medium_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

namespace files = platform::files;
using mediatest::differing;
using mediatest::entries;
using testsupport::descriptorsInto;
using testsupport::OnEachBox;

// The medium folder as the chooser gives it (spelt as on disk), and where
// the writer keeps the earlier medium's files.
const QString kMedium = QStringLiteral("C:\\Pelvorn\\medium\\");
const QString kKept = QStringLiteral("c:\\Pelvorn\\base1\\trash\\oldmedium\\");
// The box of a writer that finds another folder at the medium's path.
const QString kReplaced = "Носитель не записан: папка " + kMedium +
                          " во время записи заменена другой (носитель извлечён или подменён)";
// The box of a writer that finds, at its hold, another folder than the one
// it first looked at, or the one it looked at with other files.
const QString kReplacedOrChanged = "Носитель не записан: папка " + kMedium +
                                   " во время записи заменена другой или изменена (носитель извлечён, "
                                   "подменён или изменён)";
// The question about what a writer cut short left in the keeping folder.
const QString kKeptQuestion = "В папке " + kKept + " остались файлы прежнего носителя";

// Campaign 1 with an association and its branches, the real archiver, and
// the medium folder holding the set-up medium it wrote before.
class HeldMedium : public MainWindowFixture {
protected:
  void SetUp() override {
    installWriterCampaign();
    QDir().mkpath(medium());
    open();
    choose(0);
    dialogs.verify();
    dialogs.ok(exchange::kSetupDone);
    write();
    dialogs.verify();
    earlier = entries(medium());
    ASSERT_EQ(earlier.keys(), QStringList({"auto.ini", "pubun_p.dbf", "send.arj", "settings.ini"}));
  }
  void TearDown() override {
    files::setCopyHook({});
    files::setRemoveHook({});
    files::setHoldingHook({});
    files::setFsTypeHook({});
    platform::setFolderSyncHook({});
  }

  // "Подготовить носитель для других машин", the medium folder picked in the
  // chooser.
  void write() { run(window->N65); }

  QString medium() const { return drive.host(pelvorn("medium")); }
  // Where the medium folder goes when another is put in its place.
  QString away() const { return medium() + ".away"; }
  // One medium taken out and another put in.
  void swapMedium() const { testsupport::swapMedium(medium(), away()); }
  // The other medium a copy of the first, alike in every file but for the
  // medium folder's own entry.
  void swapMediumForCopy() const { testsupport::swapMediumForCopy(medium(), away()); }
  // The earlier medium in the medium folder again, nothing beside it and
  // nothing kept on the machine.
  void restoreEarlier() {
    QDir(medium()).removeRecursively();
    QDir(away()).removeRecursively();
    QDir(drive.host(kKept)).removeRecursively();
    QFile::remove(drive.host(kKept.chopped(1)));
    QDir().mkpath(medium());
    for (auto it = earlier.begin(); it != earlier.end(); ++it) {
      QFile file(medium() + "/" + it.key());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(it.value()) == it.value().size());
    }
  }
  QMap<QString, QByteArray> data() { return filesUnder(drive.root() + "/Pelvorn"); }
  // Every file of the campaigns and the program, but for the media, the
  // folders a writer empties and fills on its way (archive, temporary) and
  // the journal, whose records are looked at apart.
  QMap<QString, QByteArray> campaigns() const {
    QMap<QString, QByteArray> found = filesUnder(drive.root());
    found.removeIf([](const auto& file) {
      for (const char* left : {"/Pelvorn/medium", "/base1/arc/", "/base1/trash/", "/base1/log/log.dbf"})
        if (file.key().contains(QLatin1String(left), Qt::CaseInsensitive)) return true;
      return false;
    });
    return found;
  }
  // The journal's records since `before`, but for the clearings' (code 5).
  QStringList recordsSince(const QStringList& before) {
    QStringList added = journal(1);
    EXPECT_EQ(added.mid(0, before.size()), before);
    added = added.mid(before.size());
    added.removeIf([](const QString& record) { return record.startsWith(QStringLiteral("5 ")); });
    return added;
  }
  // A writer of the main window, the medium folder picked in the chooser.
  void run(QAction* command) {
    whenModal<TForm15>([](TForm15& chooser) {
      chooser.DirectoryListBox1->setDirectory(pelvorn("medium"));
      QTest::mouseClick(chooser.Button2, Qt::LeftButton);
    });
    command->trigger();
  }
  // The host folder a copy goes into.
  static QString folderOf(const QString& host) { return QFileInfo(host).path(); }

  QMap<QString, QByteArray> earlier;
};

} // namespace

// Each box of the writer once it holds the medium folder: the done box and
// those of the main kinds of failure. When it appears, no descriptor of the
// program is open on the medium folder, nor on the one it held when another
// was put in its place.
TEST_F(HeldMedium, NoBoxIsShownWithTheMediumFolderOpen) {
  const QString tooLarge = platform::systemErrorText(EFBIG);
  const QString keptBack = QStringLiteral("; новый носитель не записан, прежний носитель оставлен");
  std::unique_ptr<testsupport::FileSizeLimit> full;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    QString box; // how the box begins
  };
  const QList<Case> cases{
      {"the medium written", [] {}, exchange::kSetupDone},
      {"the keeping folder refused", [&] { drive.writeFile(kKept.chopped(1), "a file of the operator's"); },
       "Не удалось создать папку " + kKept + " (на его месте файл)"},
      {"a removal failing",
       [&] {
         files::setRemoveHook([&](const QString& host) {
           if (host == medium() + "/settings.ini") QFile::remove(host);
         });
       },
       "Не удалось удалить файл " + kMedium + "settings.ini на носителе" + keptBack},
      {"a copy failing",
       [&] {
         // Only the new archive's copy: the earlier one goes back.
         files::setCopyHook([&, filled = false](const QString& host) mutable {
           full.reset();
           if (host != medium() + "/send.arj" || filled) return;
           filled = true;
           full = std::make_unique<testsupport::FileSizeLimit>(16);
         });
       },
       files::copyFailureText("c:\\Pelvorn\\base1\\arc\\send.arj", kMedium + "send.arj", tooLarge) +
           keptBack},
      {"the medium changed among the removals",
       [&] {
         files::setRemoveHook([&, done = false](const QString& host) mutable {
           if (host != medium() + "/auto.ini" || done) return;
           done = true;
           swapMedium();
         });
       },
       "Носитель не записан: папка " + kMedium +
           " во время записи заменена другой (носитель извлечён или подменён); файлы прежнего носителя "
           "сохранены в папке " +
           kKept},
      {"the read-back finding other bytes",
       [&] {
         files::setCopyHook([&](const QString& host) {
           if (host != medium() + "/auto.ini") return;
           QFile settings(medium() + "/settings.ini");
           ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
           settings.write("[defaults]\r\nname=Другие выборы\r\n");
         });
       },
       "Носитель не записан: файл " + kMedium + "settings.ini на носителе не совпадает с записанным"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restoreEarlier();
    c.arrange();
    QStringList shown;
    QStringList openThen;
    {
      const OnEachBox watch([&](const QString& text) {
        shown << text;
        openThen << descriptorsInto({medium(), away()});
      });
      dialogs.ok();
      write();
    }
    files::setCopyHook({});
    files::setRemoveHook({});
    full.reset();
    dialogs.verify();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(c.box)) << shown.first().toStdString();
    EXPECT_EQ(openThen, QStringList());
  }
}

// Where the system names no open descriptor, the writer could reach the
// medium folder only by its path, and a medium put in the place of the
// earlier one between a look and a copy would get this one's files: it
// refuses with a box that says so before anything changes: no copy into the
// medium folder is begun (the first would put another medium in its place),
// and the earlier medium is as it was.
TEST_F(HeldMedium, WhereNoFolderCanBeHeldTheWriterRefusesBeforeAnythingChanges) {
  const auto before = data();
  files::setHoldingHook([] { return false; });
  bool swapped = false;
  files::setCopyHook([&](const QString& host) {
    if (folderOf(host) != medium() || swapped) return;
    swapped = true;
    swapMedium();
  });
  dialogs.ok("Носитель не записан: система не даёт программе держать папку " + kMedium +
             " открытой во время записи (папка /proc/self/fd недоступна), и носитель, вставленный в это "
             "время вместо прежнего, получил бы файлы нового; прежний носитель оставлен как был");
  write();
  files::setCopyHook({});
  files::setHoldingHook({});
  dialogs.verify();
  // No copy reached the medium.
  EXPECT_FALSE(swapped);
  EXPECT_EQ(differing(entries(medium()), earlier), QStringList());
  EXPECT_EQ(differing(before, data()), QStringList());
}

// The medium taken out after the writer first looked at its folder and
// before it holds it (while the question about an earlier medium's kept
// files waits, or while the archive is packed), leaving the bare folder that
// an unmount leaves at its path: the writer holds that folder but finds it
// is not the one it looked at, and says the medium was changed. Nothing is
// written there or removed from the medium taken out, no medium is recorded
// and no role changes, for a set-up medium, one that makes this machine the
// main one, and a data medium.
TEST_F(HeldMedium, AFolderPutAtThePathBeforeTheHoldGetsNothing) {
  const QString arc = drive.host(pelvorn("base1\\arc"));
  // What the data medium carries.
  copySchemaTemplate("plist", drive.host(pelvorn("base1\\actual\\persons.dbf")));
  struct Command {
    const char* what;
    QAction* action;
  };
  const QList<Command> commands{{"distributed set-up medium", window->N65},
                                {"representatives' set-up medium", window->N46},
                                {"data medium", window->N67}};
  for (const Command& command : commands) {
    for (const bool atQuestion : {true, false}) {
      SCOPED_TRACE(std::string(command.what) + (atQuestion ? ", at the question" : ", at the packing"));
      restoreEarlier();
      const auto before = campaigns();
      const QStringList records = journal(1);
      bool swapped = false;
      const auto swap = [&] {
        if (swapped) return;
        swapped = true;
        swapMedium();
      };
      if (atQuestion) {
        // What a writer cut short left: the question comes before the hold.
        drive.writeFile(kKept + "auto.ini", "a medium's descriptor kept before");
        dialogs.yes().ok(kReplacedOrChanged);
      } else {
        files::setCopyHook([&](const QString& host) {
          if (folderOf(host) == arc) swap();
        });
        dialogs.ok(kReplacedOrChanged);
      }
      {
        const OnEachBox watch([&](const QString& text) {
          if (text.contains(kKeptQuestion)) swap();
        });
        run(command.action);
      }
      files::setCopyHook({});
      dialogs.verify();
      EXPECT_TRUE(swapped);
      EXPECT_EQ(entries(medium()), (QMap<QString, QByteArray>()));
      EXPECT_EQ(differing(entries(away()), earlier), QStringList());
      EXPECT_EQ(entries(drive.host(kKept)), (QMap<QString, QByteArray>()));
      EXPECT_EQ(differing(campaigns(), before), QStringList());
      EXPECT_EQ(recordsSince(records), QStringList());
    }
  }
}

// The medium folder told at the hold by what it holds, not by its entry
// alone: while the question about an earlier medium's kept files waits, a
// file is added to the medium, or the medium is taken out and another alike
// in every file put in the same place. A medium with other files is refused
// as changed and nothing is written to it or recorded; one alike in every
// file at another entry is written where its file system keeps no entry
// numbers across mounts (a FAT stick put back gets another), and refused
// where it keeps them. For a set-up medium and a data medium.
TEST_F(HeldMedium, AtTheHoldTheMediumIsToldByWhatItHolds) {
  copySchemaTemplate("plist", drive.host(pelvorn("base1\\actual\\persons.dbf")));
  struct Command {
    const char* what;
    QAction* action;
    QString done;
  };
  const QList<Command> commands{{"distributed set-up medium", window->N65, exchange::kSetupDone},
                                {"data medium", window->N67, exchange::kDataDone}};
  struct Case {
    const char* what;
    std::optional<qint64> fsType; // nothing: the system's own, one that keeps entry numbers
    bool copied;                  // the medium swapped for a copy, else a file added to it
    bool written;
    bool full = false; // the medium emptied and without room: told changed all the same
  };
  const QList<Case> cases{
      {"a file added, FAT", 0x4d44, false, false},
      {"a file added", std::nullopt, false, false},
      {"the medium emptied, without room", std::nullopt, false, false, true},
      {"a copy put in, FAT", 0x4d44, true, true},
      {"a copy put in, network share", 0xFF534D42, true, true},
      {"a copy put in, a file system keeping entry numbers", std::nullopt, true, false},
  };
  for (const Command& command : commands) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command.what) + ", " + c.what);
      restoreEarlier();
      const auto before = campaigns();
      const QStringList records = journal(1);
      files::setFsTypeHook([&](const QString&) { return c.fsType; });
      drive.writeFile(kKept + "auto.ini", "a medium's descriptor kept before");
      dialogs.yes().ok(c.written ? command.done : kReplacedOrChanged);
      bool changed = false;
      {
        const OnEachBox watch([&](const QString& text) {
          if (!text.contains(kKeptQuestion) || changed) return;
          changed = true;
          if (c.full) {
            files::setFreeSpaceHook([](const QString&) { return files::FreeRoom{0, 512}; });
            for (const QString& name : QDir(medium()).entryList(QDir::Files))
              QFile::remove(medium() + "/" + name);
          } else if (c.copied)
            swapMediumForCopy();
          else
            drive.writeFile(kMedium + "added.txt", "the operator's");
        });
        run(command.action);
      }
      files::setFsTypeHook({});
      files::setFreeSpaceHook({});
      dialogs.verify();
      EXPECT_TRUE(changed);
      QMap<QString, QByteArray> unwritten = earlier;
      if (c.full)
        unwritten.clear();
      else if (!c.copied)
        unwritten["added.txt"] = "the operator's";
      if (c.written) {
        // The copy put in holds the new medium; the one taken out is as it was.
        EXPECT_EQ(differing(entries(away()), earlier), QStringList());
        EXPECT_EQ(recordsSince(records).size(), 1);
      } else {
        EXPECT_EQ(differing(entries(medium()), unwritten), QStringList());
        if (c.copied) {
          EXPECT_EQ(differing(entries(away()), earlier), QStringList());
        }
        EXPECT_EQ(recordsSince(records), QStringList());
        EXPECT_EQ(differing(campaigns(), before), QStringList());
      }
      EXPECT_EQ(entries(drive.host(kKept)), (QMap<QString, QByteArray>()));
    }
  }
}

// A medium changed in the folder held, each at the check that stands before
// the next step: swapped while the earlier medium is kept, for one that holds
// every name of the earlier one (each keeping copy finds a file, the other
// medium's), whose files must not stay on the machine named as the earlier
// medium's; and taken out between two copies of the new medium, which must
// get none of the rest, its descriptor least of all.
TEST_F(HeldMedium, AMediumChangedInTheFolderHeldGetsNothingMoreAndLeavesNothingAsTheEarlier) {
  const QString settings = drive.host(pelvorn("base1\\list\\settings.ini"));
  const QString branches = drive.host(pelvorn("base1\\list\\pubun_p.dbf"));
  const QString archive = drive.host(pelvorn("base1\\arc\\send.arj"));
  // Another medium with each of the earlier one's names.
  QMap<QString, QByteArray> other;
  for (auto it = earlier.begin(); it != earlier.end(); ++it)
    other[it.key()] = "the other medium's " + it.key().toUtf8();
  const auto putOther = [&] {
    for (auto it = other.begin(); it != other.end(); ++it)
      drive.writeFile(kMedium + it.key(), it.value());
  };
  const auto read = [](const QString& host) {
    QFile file(host);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unread>");
  };
  struct Case {
    const char* what;
    QString at; // the host path the copy that the change comes before is to
    QString box;
    std::function<QMap<QString, QByteArray>()> away; // what the medium taken out holds
    QMap<QString, QByteArray> kept;
  };
  const QList<Case> cases{
      {"swapped as the earlier descriptor is kept",
       drive.host(kKept) + "/auto.ini",
       kReplaced,
       [&] { return earlier; },
       {}},
      {"taken out as the archive is copied", medium() + "/send.arj",
       kReplaced + "; файлы прежнего носителя сохранены в папке " + kKept,
       [&] {
         // What went before the change, and the archive it came in.
         return QMap<QString, QByteArray>{
             {"pubun_p.dbf", read(branches)}, {"send.arj", read(archive)}, {"settings.ini", read(settings)}};
       },
       earlier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restoreEarlier();
    const auto before = campaigns();
    const QStringList records = journal(1);
    bool swapped = false;
    files::setCopyHook([&](const QString& host) {
      if (host != c.at || swapped) return;
      swapped = true;
      swapMedium();
      putOther();
    });
    dialogs.ok(c.box);
    write();
    files::setCopyHook({});
    dialogs.verify();
    EXPECT_TRUE(swapped);
    EXPECT_EQ(differing(entries(medium()), other), QStringList());
    EXPECT_EQ(differing(entries(away()), c.away()), QStringList());
    EXPECT_EQ(differing(entries(drive.host(kKept)), c.kept), QStringList());
    EXPECT_EQ(differing(campaigns(), before), QStringList());
    EXPECT_EQ(recordsSince(records), QStringList());
  }
}

// The descriptor, the last file copied, changed on the medium once it is in
// place (as its folder is flushed): the read-back finds it, the medium is not
// told written, and the earlier medium's files stay on the machine, named.
TEST_F(HeldMedium, ADescriptorChangedAfterItsCopyIsFoundByTheReadBack) {
  const auto before = campaigns();
  const QStringList records = journal(1);
  bool copied = false;
  bool changed = false;
  files::setCopyHook([&](const QString& host) { copied = copied || host == medium() + "/auto.ini"; });
  platform::setFolderSyncHook([&](const QString&) {
    if (!copied || changed) return;
    changed = true;
    QFile descriptor(medium() + "/auto.ini");
    const qint64 size = descriptor.size();
    ASSERT_TRUE(size > 0 && descriptor.open(QIODevice::WriteOnly));
    ASSERT_EQ(descriptor.write(QByteArray(size, 'x')), size);
  });
  dialogs.ok("Носитель не записан: файл " + kMedium +
             "auto.ini на носителе не совпадает с записанным (в нём другие данные); файлы прежнего носителя "
             "сохранены в папке " +
             kKept);
  write();
  files::setCopyHook({});
  platform::setFolderSyncHook({});
  dialogs.verify();
  EXPECT_TRUE(changed);
  EXPECT_EQ(differing(entries(drive.host(kKept)), earlier), QStringList());
  EXPECT_EQ(differing(campaigns(), before), QStringList());
  EXPECT_EQ(recordsSince(records), QStringList());
}
