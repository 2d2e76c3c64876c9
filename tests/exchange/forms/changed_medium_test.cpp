// A medium changed under a writer, run from the main window's menu with the
// medium picked in the real chooser. Another medium put in the place of the
// earlier one while its files are kept on the machine or removed is told as
// that alone, and gets nothing; a file of the new medium changed in place
// before the read-back stops the writer. Each time: no done box, no journal
// record, no role change, every campaign's file as it was, and the earlier
// medium's files where the box says.
#include "../../mainwindow/forms/mainwindow_fixture.h"
#include "exchange/transfer.h"
#include "mainwindow/xdrive.h"
#include "support/form_driver.h"
#include "support/out_folders.h"
#include "tests/exchange/medium_folders.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

namespace files = platform::files;
using mediatest::differing;
using mediatest::entries;

using Files = QMap<QString, QByteArray>;

const QString kMedium = QStringLiteral("C:\\Pelvorn\\medium\\");
const QString kKept = QStringLiteral("c:\\Pelvorn\\base1\\trash\\oldmedium\\");
const QString kReplaced = QStringLiteral("Носитель не записан: папка C:\\Pelvorn\\medium\\ во время записи "
                                         "заменена другой (носитель извлечён или подменён)");
const QString kKeptNamed = QStringLiteral("; файлы прежнего носителя сохранены в папке ") + kKept;

// The earlier medium: another machine's data medium.
const Files kEarlier{{"auto.ini", "[general]\r\nauto=distributed\r\nimport=yes\r\n"},
                     {"send.arj", "the earlier medium's archive"},
                     {"settings.ini", "[defaults]\r\nvtype=1\r\n"}};
// The medium put in its place, with a descriptor of its own.
const Files kOther{{"auto.ini", "[general]\r\nauto=property\r\nimport=no\r\n"}};

Files without(Files found, const QStringList& names) {
  for (const QString& name : names)
    found.remove(name);
  return found;
}

// Campaign 1 with an association and its branches, the real archiver, and
// the earlier medium in the medium folder.
class ChangedMedium : public MainWindowFixture {
protected:
  void SetUp() override {
    installWriterCampaign();
    open();
    choose(0);
    dialogs.verify();
  }
  void TearDown() override {
    files::setCopyHook({});
    files::setRemoveHook({});
  }

  QString mediumHost() const { return drive.host(pelvorn("medium")); }
  QString awayHost() const { return mediumHost() + ".away"; }
  QString keptHost() const { return drive.host(pelvorn("base1\\trash\\oldmedium")); }

  // The earlier medium alone in the medium folder, nothing kept on the
  // machine and no other medium aside.
  void layEarlierMedium() {
    for (const QString& folder : {mediumHost(), awayHost(), keptHost()})
      QDir(folder).removeRecursively();
    put(mediumHost(), kEarlier);
  }
  static void put(const QString& folder, const Files& found) {
    ASSERT_TRUE(QDir().mkpath(folder));
    for (auto it = found.begin(); it != found.end(); ++it) {
      QFile file(folder + "/" + it.key());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(it.value()) == it.value().size());
    }
  }
  // The earlier medium taken out (its folder moved aside) and the other put
  // in at its path.
  void swapMedium() const {
    ASSERT_TRUE(QDir().rename(mediumHost(), awayHost()));
    put(mediumHost(), kOther);
  }

  // Runs a writer of the main window, the medium folder picked in the chooser.
  void run(QAction* command) {
    whenModal<TForm15>([](TForm15& chooser) {
      chooser.DirectoryListBox1->setDirectory(pelvorn("medium"));
      QTest::mouseClick(chooser.Button2, Qt::LeftButton);
    });
    command->trigger();
  }

  // Every file of the campaigns and the program, but for the media, the
  // folders a writer empties and fills on its way (archive, temporary) and
  // the journal, which records that.
  Files campaigns() const {
    Files found = filesUnder(drive.root());
    found.removeIf([](const auto& file) {
      for (const char* left : {"/Pelvorn/medium", "/base1/arc/", "/base1/trash/", "/base1/log/log.dbf"})
        if (file.key().contains(QLatin1String(left), Qt::CaseInsensitive)) return true;
      return false;
    });
    return found;
  }
};

} // namespace

TEST_F(ChangedMedium, EachChangeIsToldAsItIsAndTheEarlierFilesAreWhereTheBoxSays) {
  const auto setupMedium = [&] { return window->N65; };
  const auto representativesMedium = [&] { return window->N46; };
  // The new medium as the representatives' writer copies it, from its
  // sources on the machine.
  const auto newMedium = [&] {
    return Files{{"auto.ini", files::readFile(pelvorn("base1\\trash\\auto.ini"))},
                 {"send.arj", files::readFile(pelvorn("base1\\arc\\send.arj"))},
                 {"settings.ini", files::readFile(pelvorn("base1\\list\\settings.ini"))}};
  };
  const QString unlike =
      "Носитель не записан: файл " + kMedium + "%1 на носителе не совпадает с записанным (%2)";
  struct Case {
    const char* what;
    std::function<QAction*()> command;
    bool atRemoval; // the change comes before a removal, else before a copy
    QString before; // the host path of the file that removal or copy is of
    std::function<void()> change;
    QString box;
    std::function<Files()> medium; // what the medium folder then holds
    Files away;                    // what the earlier medium, taken out, holds
    Files kept;                    // what the machine keeps of it
  };
  const QList<Case> cases{
      // The other medium lacks the earlier archive: its keeping copy fails.
      {"swapped as the earlier archive is kept",
       setupMedium,
       false,
       keptHost() + "/send.arj",
       [&] { swapMedium(); },
       kReplaced,
       [] { return kOther; },
       kEarlier,
       {}},
      // The other medium's descriptor is kept for the earlier one's, then
      // the earlier archive is missed.
      {"swapped as the earlier descriptor is kept",
       setupMedium,
       false,
       keptHost() + "/auto.ini",
       [&] { swapMedium(); },
       kReplaced,
       [] { return kOther; },
       kEarlier,
       {}},
      // The earlier descriptor goes from the medium taken out; the other
      // medium's of the same name is no twin of it, and nothing more goes.
      {"swapped as the earlier descriptor is removed", setupMedium, true, mediumHost() + "/auto.ini",
       [&] { swapMedium(); }, kReplaced + kKeptNamed, [] { return kOther; }, without(kEarlier, {"auto.ini"}),
       kEarlier},
      {"swapped as the earlier archive is removed", setupMedium, true, mediumHost() + "/send.arj",
       [&] { swapMedium(); }, kReplaced + kKeptNamed, [] { return kOther; },
       without(kEarlier, {"auto.ini", "send.arj"}), kEarlier},
      // The medium stays; a file written to it changes in place before it
      // is read back: other bytes of the same size, or none.
      {"the settings rewritten as the archive is copied",
       representativesMedium,
       false,
       mediumHost() + "/send.arj",
       [&] {
         QFile file(mediumHost() + "/settings.ini");
         const qint64 size = file.size();
         ASSERT_TRUE(size > 0 && file.open(QIODevice::WriteOnly));
         ASSERT_EQ(file.write(QByteArray(size, 'x')), size);
       },
       unlike.arg("settings.ini", "в нём другие данные") + kKeptNamed,
       [&] {
         Files rewritten = newMedium();
         rewritten["settings.ini"].fill('x');
         return rewritten;
       },
       {},
       kEarlier},
      {"the archive removed as the descriptor is copied",
       representativesMedium,
       false,
       mediumHost() + "/auto.ini",
       [&] { ASSERT_TRUE(QFile::remove(mediumHost() + "/send.arj")); },
       unlike.arg("send.arj", "его нет") + kKeptNamed,
       [&] { return without(newMedium(), {"send.arj"}); },
       {},
       kEarlier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layEarlierMedium();
    const Files before = campaigns();
    const QStringList records = journal(1);
    bool changed = false;
    const auto hook = [&](const QString& host) {
      if (host != c.before || changed) return;
      changed = true;
      c.change();
    };
    files::setRemoveHook(c.atRemoval ? files::RemoveHook(hook) : files::RemoveHook());
    files::setCopyHook(c.atRemoval ? files::CopyHook() : files::CopyHook(hook));
    dialogs.ok(c.box);
    run(c.command());
    files::setCopyHook({});
    files::setRemoveHook({});
    dialogs.verify();
    EXPECT_TRUE(changed);
    EXPECT_EQ(differing(entries(mediumHost()), c.medium()), QStringList());
    EXPECT_EQ(differing(entries(awayHost()), c.away), QStringList());
    EXPECT_EQ(differing(entries(keptHost()), c.kept), QStringList());
    // No role, no settings, nothing of the campaigns changed.
    EXPECT_EQ(differing(campaigns(), before), QStringList());
    // The journal has no record but the clearings'.
    QStringList added = journal(1);
    EXPECT_EQ(added.mid(0, records.size()), records);
    added = added.mid(records.size());
    added.removeIf([](const QString& record) { return record.startsWith(QStringLiteral("5 ")); });
    EXPECT_EQ(added, QStringList());
  }
}
