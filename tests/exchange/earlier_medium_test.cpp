// The earlier medium in a medium folder is never lost by a writer: its files
// are kept on the machine, in the temporary folder's oldmedium\, before any
// of them is removed; whatever stops the new medium, they come back byte for
// byte, the descriptor last, and when they cannot (the medium taken out) the
// box names the folder that holds them. Files a writer cut short left there
// go only when the operator says so. Here the other machine's data medium
// lies under the main machine's distributed set-up medium.
#include "exchange/media.h"

#include "engine/xlog.h"
#include "platform/core/asidefile.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "support/file_size_limit.h"
#include "support/media_fixture.h"
#include "support/swap_medium.h"
#include "tests/exchange/medium_folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace files = platform::files;
using mediatest::differing;
using mediatest::entries;

namespace {

const QString kMedium = QStringLiteral("A:\\");
const QString kKept = QStringLiteral("; новый носитель не записан, прежний носитель оставлен");
const QString kReplaced =
    QStringLiteral("папка A:\\ во время записи заменена другой (носитель извлечён или подменён)");

class EarlierMedium : public MediaFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    mapMediaDrives();
    makeTwoCampaigns({"log"}, "[defaults]\r\nname=Выборы депутатов\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n");
    // The other machine writes its data medium.
    engine->SwitchCampaign(2);
    writeText(
        "base2\\list\\settings.ini",
        "[defaults]\r\nname=Выборы депутатов\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\nauto=distributed\r\n");
    for (const char* name : {"persons", "upersons"}) {
      drive.writeFile(path("a", QString(name) + ".dbf"), QByteArray(3000, 'p') + name);
      drive.writeFile(path("a", QString(name) + ".dbt"), QByteArray(2000, 'm') + name);
    }
    dialogs.ok(exchange::kDataDone);
    exchange::WriteDistributedDataMedium(*engine, choose());
    dialogs.verify();
    earlier = entries(medium());
    ASSERT_EQ(earlier.keys(), QStringList({"auto.ini", "send.arj", "settings.ini"}));
    // The main machine writes its set-up medium over it.
    engine->SwitchCampaign(1);
    table("union", "a", "union.dbf", {{{"CONFNAME", "\"Партия\""}}});
    table("pubun_p", "l", "pubun_p.dbf");
  }
  void TearDown() override {
    files::setRemoveHook({});
    files::setCopyHook({});
    files::setHeldFolderHook({});
    MediaFixture::TearDown();
  }

  static exchange::MediumChooser choose() {
    return [](const QString&) { return kMedium; };
  }
  void writeSetupMedium() { exchange::WriteDistributedSetupMedium(*engine, choose()); }
  QString medium() const { return drive.host(kMedium); }
  // The folder that holds the earlier medium's files while it is replaced.
  QString kept() const { return path("t", "oldmedium\\"); }
  QString keptHost() const { return drive.host(path("t", "oldmedium")); }
  // Every file and folder of both campaigns with its bytes, by its path
  // under the data root; but for the writer's own work files, which every
  // write makes anew (the archive folder's, the temporary folder's
  // auto.ini), and the journal, which records the archive folder's clearing
  // (its set-up record is looked at by setupRecords).
  QMap<QString, QByteArray> campaigns() const {
    const QString root = drive.host(winPath(QString()));
    QMap<QString, QByteArray> found;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString host = it.next();
      const QString name = host.mid(root.size());
      if (name.startsWith("/base1/arc/") || name == "/base1/trash/auto.ini" || name == "/base1/log/log.dbf")
        continue;
      QFile file(host);
      found[name] = it.fileInfo().isDir() ? QByteArray("<folder>")
                                          : (file.open(QIODevice::ReadOnly) ? file.readAll() : "<unread>");
    }
    return found;
  }
  // Puts the earlier medium back in the medium folder as it was before the
  // writer, with no other folder beside it and nothing kept on the machine.
  void restoreEarlier() {
    QDir(medium()).removeRecursively();
    QDir(away()).removeRecursively();
    QDir(keptHost()).removeRecursively();
    QDir().mkpath(medium());
    for (auto it = earlier.begin(); it != earlier.end(); ++it) {
      QFile file(medium() + "/" + it.key());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(it.value()) == it.value().size());
    }
  }
  // Where the medium folder goes when another is put in its place.
  QString away() const { return medium() + ".away"; }
  // The medium folder renamed away and the same path made anew: one medium
  // taken out and another put in.
  void swapMedium() const { testsupport::swapMedium(medium(), away()); }
  QStringList setupRecords() const {
    return column(path("log", "log.dbf"), "ACTN_CODE")
        .filter(QString::number(static_cast<int>(ActionCode::RepresentativesSetupMediumWritten)));
  }
  // The question a writer asks when it finds the earlier medium's files left.
  QString leftQuestion() const {
    return "В папке " + kept() +
           " остались файлы прежнего носителя: auto.ini, send.arj, settings.ini. Они были сохранены перед "
           "записью нового носителя, которая была прервана, и других их копий может не быть. Удалить их и "
           "продолжить? При ответе «Нет» команда остановится, а файлы останутся в папке.";
  }

  QMap<QString, QByteArray> earlier;
};

} // namespace

// Whatever stops the new medium once the earlier one is kept: a removal that
// fails part-way, a copy of the new medium that fails (the archive, or the
// descriptor last), or the keeping itself (a copy there without room, a file
// in the place of its folder). The earlier medium is on the medium again
// byte for byte, the campaigns' files are as they were, no copy is left on
// the machine, and the box names what failed and that the earlier medium is
// kept.
TEST_F(EarlierMedium, WhateverStopsTheNewMediumTheEarlierOneIsBackWhole) {
  const QString tooLarge = platform::systemErrorText(EFBIG);
  std::unique_ptr<testsupport::FileSizeLimit> full;
  // The first copy into the target fails as on a full disk; the copies
  // after it have room again.
  const auto fullFor = [&](const QString& target) {
    return [&, target] {
      files::setCopyHook([&, target, filled = false](const QString& host) mutable {
        full.reset();
        if (host != target || filled) return;
        filled = true;
        full = std::make_unique<testsupport::FileSizeLimit>(16);
      });
    };
  };
  struct Case {
    const char* what;
    std::function<void()> arrange;
    QString box;
    QStringList intoMedium; // the copies to the medium, in order: the new files, then those put back
  };
  const QStringList putBack{"send.arj", "settings.ini", "auto.ini"};
  const QList<Case> cases{
      {"a removal failing part-way",
       [&] {
         // The earlier settings.ini goes from under the writer (the medium
         // changed by another program), after auto.ini and send.arj are gone.
         files::setRemoveHook([&](const QString& host) {
           if (host == medium() + "/settings.ini") QFile::remove(host);
         });
       },
       "Не удалось удалить файл A:\\settings.ini на носителе" + kKept, putBack},
      // The descriptor, removed first, is gone from the folder, yet its
      // removal is not known to be on the medium: it goes back.
      {"a removal's flush failing",
       [&] {
         files::setHeldFolderHook([refused = false](files::HeldAccess access, const QString&) mutable {
           if (access != files::HeldAccess::Unlinked || refused) return 0;
           refused = true;
           return EIO;
         });
       },
       "Не удалось удалить файл A:\\auto.ini на носителе" + kKept, QStringList{"auto.ini"}},
      {"the archive's copy failing", fullFor(medium() + "/send.arj"),
       files::copyFailureText(path("arc", "send.arj"), kMedium + "send.arj", tooLarge) + kKept,
       QStringList{"settings.ini", "pubun_p.dbf", "send.arj"} + putBack},
      {"the descriptor's copy failing", fullFor(medium() + "/auto.ini"),
       files::copyFailureText(path("t", "auto.ini"), kMedium + "auto.ini", tooLarge) + kKept,
       QStringList{"settings.ini", "pubun_p.dbf", "send.arj", "auto.ini"} + putBack},
      {"no room to keep the earlier archive",
       fullFor(keptHost() + "/send.arj"),
       files::copyFailureText(kMedium + "send.arj", kept() + "send.arj", tooLarge) +
           "; носитель не записан, прежний носитель оставлен",
       {}},
      {"a file in the place of the keeping folder",
       [&] { drive.writeFile(path("t", "oldmedium"), "a file of the operator's"); },
       "Не удалось создать папку " + kept() +
           " (на его месте файл); носитель не записан, прежний носитель оставлен",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = campaigns();
    const QStringList recordsBefore = setupRecords();
    c.arrange();
    const auto arranged = campaigns();
    QStringList intoMedium;
    files::setCopyHook([&, hook = files::setCopyHook({})](const QString& host) {
      if (host.startsWith(medium() + "/")) intoMedium << host.mid(medium().size() + 1);
      if (hook) hook(host);
    });
    dialogs.ok(c.box);
    writeSetupMedium();
    files::setRemoveHook({});
    files::setCopyHook({});
    files::setHeldFolderHook({});
    full.reset();
    dialogs.verify();
    EXPECT_EQ(differing(entries(medium()), earlier), QStringList());
    // The earlier descriptor goes back last, over the rest of its medium.
    EXPECT_EQ(intoMedium, c.intoMedium);
    EXPECT_EQ(differing(campaigns(), arranged), QStringList());
    EXPECT_EQ(setupRecords(), recordsBefore);
    QFile::remove(keptHost());
    EXPECT_EQ(differing(campaigns(), before), QStringList());
  }
  // With nothing in the way the new medium is written, and no copy stays.
  const auto before = campaigns();
  dialogs.ok(exchange::kSetupDone);
  writeSetupMedium();
  dialogs.verify();
  EXPECT_EQ(entries(medium()).keys(), QStringList({"auto.ini", "pubun_p.dbf", "send.arj", "settings.ini"}));
  EXPECT_EQ(platform::IniFile(kMedium + "auto.ini").readString("general", "auto", ""), "distributed");
  EXPECT_EQ(differing(campaigns(), before), QStringList());
}

// A copy of the new medium failing (the archive's) while the earlier medium is
// put back, and the medium not known to hold what the put-back did: a flush of
// its file system refused, or a removal of a new file whose flush is refused
// after its unlink. The box says the earlier medium is not restored, naming
// why and the folder that keeps its files, which stay there byte for byte.
TEST_F(EarlierMedium, APutBackNotKnownToBeOnTheMediumKeepsTheEarlierFiles) {
  const QString eio = platform::systemErrorText(EIO);
  const struct {
    const char* what;
    files::HeldAccess refused;
    QString why;
    QStringList lacking; // of the earlier medium: its descriptor goes back only over the rest
  } cases[] = {
      {"the flush after the put-back",
       files::HeldAccess::FlushAll,
       "не удалось сбросить записанное на носитель A:\\ (" + eio + ")",
       {}},
      {"the removals' flushes of the new files",
       files::HeldAccess::Unlinked,
       "не удалось удалить с носителя уже записанные файлы: A:\\pubun_p.dbf",
       {"auto.ini"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restoreEarlier();
    const auto before = campaigns();
    const QStringList recordsBefore = setupRecords();
    // The archive's copy fails as on a full disk; the copies after it have
    // room again, and from then on the access is refused.
    std::unique_ptr<testsupport::FileSizeLimit> full;
    bool failing = false;
    files::setCopyHook([&](const QString& host) {
      full.reset();
      if (host != medium() + "/send.arj" || failing) return;
      failing = true;
      full = std::make_unique<testsupport::FileSizeLimit>(16);
    });
    int refusals = 0;
    files::setHeldFolderHook([&](files::HeldAccess access, const QString&) {
      if (!failing || access != c.refused) return 0;
      ++refusals;
      return EIO;
    });
    dialogs.ok(files::copyFailureText(path("arc", "send.arj"), kMedium + "send.arj",
                                      platform::systemErrorText(EFBIG)) +
               "; новый носитель не записан, прежний не восстановлен: " + c.why +
               "; файлы прежнего носителя сохранены в папке " + kept());
    writeSetupMedium();
    files::setCopyHook({});
    files::setHeldFolderHook({});
    full.reset();
    dialogs.verify();
    EXPECT_GE(refusals, 1);
    EXPECT_EQ(differing(entries(medium()), earlier), c.lacking);
    EXPECT_EQ(differing(entries(keptHost()), earlier), QStringList());
    EXPECT_EQ(setupRecords(), recordsBefore);
    auto after = campaigns();
    for (const QString& name : earlier.keys())
      EXPECT_TRUE(after.take("/base1/trash/oldmedium/" + name) == earlier.value(name)) << name.toStdString();
    EXPECT_EQ(after.take("/base1/trash/oldmedium"), "<folder>");
    EXPECT_EQ(differing(after, before), QStringList());
  }
}

// When the earlier files cannot go back (the medium taken out as the new
// archive is copied), they stay in the keeping folder, byte for byte, and the
// box names that folder.
TEST_F(EarlierMedium, AMediumTakenOutLeavesTheEarlierFilesInTheFolderTheBoxNames) {
  const auto before = campaigns();
  files::setCopyHook([&](const QString& host) {
    if (host == medium() + "/send.arj") QDir(medium()).removeRecursively();
  });
  dialogs.ok();
  writeSetupMedium();
  files::setCopyHook({});
  ASSERT_EQ(dialogs.texts().size(), 1);
  const QString box = dialogs.texts().first();
  dialogs.verify();
  EXPECT_TRUE(box.startsWith(files::copyFailureText(path("arc", "send.arj"), kMedium + "send.arj")))
      << box.toStdString();
  // Nothing goes back into a folder that is no longer the medium's.
  EXPECT_TRUE(box.contains("; новый носитель не записан, прежний не восстановлен: " + kReplaced))
      << box.toStdString();
  EXPECT_TRUE(box.endsWith("; файлы прежнего носителя сохранены в папке " + kept())) << box.toStdString();
  EXPECT_FALSE(QFileInfo::exists(medium()));
  EXPECT_EQ(differing(entries(keptHost()), earlier), QStringList());
  auto after = campaigns();
  for (const QString& name : earlier.keys())
    EXPECT_TRUE(after.take("/base1/trash/oldmedium/" + name) == earlier.value(name)) << name.toStdString();
  EXPECT_EQ(after.take("/base1/trash/oldmedium"), "<folder>");
  EXPECT_EQ(differing(after, before), QStringList());
}

// The medium's file system flushed before the new medium is read back: a
// flush refused is a write that failed. The box says the medium is not
// written and names the folder that keeps the earlier one, which holds it
// byte for byte; nothing is recorded, and the campaigns are as they were.
TEST_F(EarlierMedium, AFlushRefusedBeforeTheReadBackKeepsTheEarlierMedium) {
  const auto before = campaigns();
  const QStringList recordsBefore = setupRecords();
  int flushes = 0;
  files::setHeldFolderHook([&](files::HeldAccess access, const QString& host) {
    if (access != files::HeldAccess::FlushAll) return 0;
    EXPECT_EQ(host, medium());
    ++flushes;
    return EIO;
  });
  dialogs.ok("Носитель не записан: не удалось сбросить записанное на носитель A:\\ (" +
             platform::systemErrorText(EIO) + "); файлы прежнего носителя сохранены в папке " + kept());
  writeSetupMedium();
  files::setHeldFolderHook({});
  dialogs.verify();
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(differing(entries(keptHost()), earlier), QStringList());
  EXPECT_EQ(setupRecords(), recordsBefore);
  auto after = campaigns();
  for (const QString& name : earlier.keys())
    EXPECT_TRUE(after.take("/base1/trash/oldmedium/" + name) == earlier.value(name)) << name.toStdString();
  EXPECT_EQ(after.take("/base1/trash/oldmedium"), "<folder>");
  EXPECT_EQ(differing(after, before), QStringList());
}

// A writer killed among the removals leaves the earlier medium's files in the
// keeping folder. The next writer asks before it removes them: "Нет" stops it
// with nothing changed; "Да" removes them and the new medium is written.
TEST_F(EarlierMedium, FilesAKilledWriterKeptGoOnlyWhenTheOperatorSaysSo) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    files::setRemoveHook([this](const QString& host) {
      if (host == medium() + "/send.arj") ::raise(SIGKILL);
    });
    writeSetupMedium();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
  EXPECT_EQ(differing(entries(keptHost()), earlier), QStringList());
  auto cut = earlier;
  cut.remove("auto.ini");
  EXPECT_EQ(differing(entries(medium()), cut), QStringList());
  const auto killed = campaigns();
  const auto workFiles =
      std::make_pair(entries(drive.host(path("arc", ""))), entries(drive.host(path("t", ""))));
  const QStringList recordsBefore = setupRecords();

  dialogs.no(leftQuestion());
  writeSetupMedium();
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_EQ(dialogs.boxes().first().caption, platform::kAttentionCaption);
  // Enter keeps them.
  EXPECT_EQ(dialogs.boxes().first().buttons, platform::Buttons::YesNoDefaultNo);
  dialogs.verify();
  EXPECT_EQ(differing(entries(keptHost()), earlier), QStringList());
  EXPECT_EQ(differing(entries(medium()), cut), QStringList());
  EXPECT_EQ(differing(campaigns(), killed), QStringList());
  EXPECT_TRUE(std::make_pair(entries(drive.host(path("arc", ""))), entries(drive.host(path("t", "")))) ==
              workFiles);
  EXPECT_EQ(setupRecords(), recordsBefore);

  dialogs.yes(leftQuestion()).ok(exchange::kSetupDone);
  writeSetupMedium();
  dialogs.verify();
  EXPECT_FALSE(QFileInfo::exists(keptHost()));
  EXPECT_EQ(entries(medium()).keys(), QStringList({"auto.ini", "pubun_p.dbf", "send.arj", "settings.ini"}));
  EXPECT_EQ(setupRecords().size(), recordsBefore.size() + 1);
}

// A medium changed while the writer copies to it (the folder at its path put
// in the place of the one it began with, as when one medium is taken out and
// another put in): nothing of the new medium lands in the folder now there,
// no done box, no journal record, no role change, and the earlier medium's
// only copies stay on the machine, in the folder the box names.
TEST_F(EarlierMedium, AMediumChangedDuringTheWriteKeepsTheEarlierFilesInTheFolderTheBoxNames) {
  const QString tooLarge = platform::systemErrorText(EFBIG);
  std::unique_ptr<testsupport::FileSizeLimit> full;
  const QString notWritten =
      "Носитель не записан: " + kReplaced + "; файлы прежнего носителя сохранены в папке ";
  struct Case {
    const char* what;
    QString swappedBefore; // the medium's file whose copy the swap comes before
    bool copyFails;        // that copy then fails as on a full disk
    std::function<void()> write;
    QString box;
  };
  const auto distributed = [&] { writeSetupMedium(); };
  // A writer that makes this machine the main one once the medium is written.
  const auto autonomous = [&] {
    exchange::WriteAutonomousSetupMedium(*engine, choose(), exchange::MachineRole::Upoldover);
  };
  const QList<Case> cases{
      {"swapped before the archive", "send.arj", false, distributed, notWritten + kept()},
      {"swapped before the descriptor", "auto.ini", false, autonomous, notWritten + kept()},
      {"swapped, then the archive's copy failing", "send.arj", true, distributed,
       files::copyFailureText(path("arc", "send.arj"), kMedium + "send.arj", tooLarge) +
           "; новый носитель не записан, прежний не восстановлен: " + kReplaced +
           "; файлы прежнего носителя сохранены в папке " + kept()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restoreEarlier();
    const auto before = campaigns();
    const QStringList recordsBefore = setupRecords();
    files::setCopyHook(
        [&, target = medium() + "/" + c.swappedBefore, done = false](const QString& host) mutable {
          full.reset();
          if (host != target || done) return;
          done = true;
          swapMedium();
          if (c.copyFails) full = std::make_unique<testsupport::FileSizeLimit>(16);
        });
    dialogs.ok(c.box);
    c.write();
    files::setCopyHook({});
    full.reset();
    dialogs.verify();
    EXPECT_EQ(entries(medium()), (QMap<QString, QByteArray>()));
    EXPECT_EQ(differing(entries(keptHost()), earlier), QStringList());
    auto after = campaigns();
    for (const QString& name : earlier.keys())
      after.remove("/base1/trash/oldmedium/" + name);
    EXPECT_EQ(after.take("/base1/trash/oldmedium"), "<folder>");
    EXPECT_EQ(differing(after, before), QStringList());
    EXPECT_EQ(setupRecords(), recordsBefore);
  }
}

// A copy that fails onto a folder that held no medium says nothing of an
// earlier medium, and leaves the folder as empty as it was.
TEST_F(EarlierMedium, ACopyFailingWhereNoMediumWasSaysNothingOfAnEarlierOne) {
  for (const QString& name : earlier.keys())
    ASSERT_TRUE(QFile::remove(medium() + "/" + name));
  const auto before = campaigns();
  std::unique_ptr<testsupport::FileSizeLimit> full;
  files::setCopyHook([&](const QString& host) {
    full.reset();
    if (host == medium() + "/send.arj") full = std::make_unique<testsupport::FileSizeLimit>(16);
  });
  dialogs.ok(files::copyFailureText(path("arc", "send.arj"), kMedium + "send.arj",
                                    platform::systemErrorText(EFBIG)) +
             "; носитель не записан");
  writeSetupMedium();
  files::setCopyHook({});
  full.reset();
  dialogs.verify();
  EXPECT_EQ(entries(medium()), (QMap<QString, QByteArray>()));
  EXPECT_EQ(differing(campaigns(), before), QStringList());
}

// A writer killed while it keeps the earlier medium's files can leave what a
// copy there began beside its target, no medium's file: the next writer
// removes it with the kept copies, without a question when only it is there,
// and nothing of the keeping folder stays.
TEST_F(EarlierMedium, WhatAKilledKeepingLeftBesideItsCopiesGoesWithThem) {
  mapMediaDrives({u'B'});
  const QString other = QStringLiteral("B:\\");
  struct Case {
    const char* what;
    QString killedAt;     // the kept copy whose renaming into place the kill comes before
    QStringList question; // the kept files the next writer asks about
  };
  const QList<Case> cases{
      {"killed at the first copy", "auto.ini", {}},
      {"killed at the second copy", "send.arj", {"auto.ini"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restoreEarlier();
    const auto before = campaigns();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::setAsideHook(
          [target = keptHost() + "/" + c.killedAt](platform::AsideStep step, const QString& host) {
            if (step == platform::AsideStep::Rename && host == target) ::raise(SIGKILL);
            return 0;
          });
      writeSetupMedium();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
    const QStringList left = QDir(keptHost()).entryList(QDir::Files);
    ASSERT_EQ(left.size(), c.question.size() + 1) << left.join(", ").toStdString();
    EXPECT_TRUE(platform::isAsideName(left.filter(c.killedAt + "~").value(0)))
        << left.join(", ").toStdString();
    EXPECT_EQ(differing(entries(medium()), earlier), QStringList());

    // The next medium goes where no medium was.
    if (!c.question.isEmpty())
      dialogs.yes("В папке " + kept() + " остались файлы прежнего носителя: " + c.question.join(", ") +
                  ". Они были сохранены перед записью нового носителя, которая была прервана, и других их "
                  "копий может не быть. Удалить их и продолжить? При ответе «Нет» команда остановится, а "
                  "файлы останутся в папке.");
    dialogs.ok(exchange::kSetupDone);
    exchange::WriteDistributedSetupMedium(*engine, [&](const QString&) { return other; });
    dialogs.verify();
    EXPECT_FALSE(QFileInfo::exists(keptHost()));
    EXPECT_EQ(entries(drive.host(other)).keys(),
              QStringList({"auto.ini", "pubun_p.dbf", "send.arj", "settings.ini"}));
    EXPECT_EQ(differing(entries(medium()), earlier), QStringList());
    EXPECT_EQ(differing(campaigns(), before), QStringList());
    for (const QString& name : QStringList{"auto.ini", "pubun_p.dbf", "send.arj", "settings.ini"})
      QFile::remove(drive.host(other) + "/" + name);
  }
}
