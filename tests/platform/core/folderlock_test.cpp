// The folder lock against another process that locks the same folder.
#include "platform/core/folderlock.h"
#include "support/folder_holder.h"
#include "support/temp_drive.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using platform::FolderLock;

namespace {

const QString kFolder = QStringLiteral("c:\\Pelvorn\\");

struct FolderLockTest : ::testing::Test {
  TempDrive drive;
  QString host;
  void SetUp() override {
    QDir().mkpath(drive.root() + QStringLiteral("/Pelvorn"));
    host = drive.host(kFolder);
  }
};

} // namespace

// The helper the program's own tests rely on: it takes a free folder, and a
// second holder of the same folder does not get it.
TEST_F(FolderLockTest, TheOtherProcessSaysWhetherItHoldsTheFolder) {
  FolderHolder first(host);
  EXPECT_TRUE(first.held());
  FolderHolder second(host);
  EXPECT_FALSE(second.held());
}

// Shared holders stand beside each other, never beside an exclusive one: a
// test that asks a shared holder whether a lock is exclusive gets a true
// answer.
TEST_F(FolderLockTest, SharedHoldersShareTheFolderOnlyWithEachOther) {
  using Mode = FolderHolder::Mode;
  {
    FolderHolder reader(host, Mode::Shared);
    EXPECT_TRUE(reader.held());
    EXPECT_TRUE(FolderHolder(host, Mode::Shared).held());
    EXPECT_FALSE(FolderHolder(host).held());
  }
  FolderHolder writer(host);
  ASSERT_TRUE(writer.held());
  EXPECT_FALSE(FolderHolder(host, Mode::Shared).held());
}

TEST_F(FolderLockTest, AFolderAnotherProcessHoldsIsTaken) {
  FolderHolder other(host);
  ASSERT_TRUE(other.held());
  EXPECT_EQ(FolderLock(kFolder).state(), FolderLock::State::Taken);
  // Another name for the same folder changes nothing.
  EXPECT_EQ(FolderLock(QStringLiteral("C:\\PELVORN")).state(), FolderLock::State::Taken);
}

TEST_F(FolderLockTest, AHolderThatWasKilledBlocksNoOne) {
  FolderHolder other(host);
  ASSERT_TRUE(other.held());
  other.kill();
  EXPECT_EQ(FolderLock(kFolder).state(), FolderLock::State::Held);
}

TEST_F(FolderLockTest, AHeldFolderIsRefusedToOthersUntilItIsReleased) {
  auto lock = std::make_unique<FolderLock>(kFolder);
  ASSERT_EQ(lock->state(), FolderLock::State::Held);
  EXPECT_FALSE(FolderHolder(host).held());
  EXPECT_FALSE(FolderHolder(host, FolderHolder::Mode::Shared).held());
  // A program started while the lock is held does not keep it once the
  // holder lets go.
  QProcess started;
  started.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(started.waitForStarted(10000));
  lock.reset();
  EXPECT_TRUE(FolderHolder(host).held());
  started.kill();
  started.waitForFinished(10000);
}

TEST_F(FolderLockTest, AFolderThatCannotBeOpenedSaysWhy) {
  const FolderLock lock(QStringLiteral("c:\\Missing\\"));
  EXPECT_EQ(lock.state(), FolderLock::State::Failed);
  EXPECT_FALSE(lock.error().isEmpty());
}
