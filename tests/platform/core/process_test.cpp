#include "platform/core/process.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Process, GivesTheExitStatus) {
  for (int status : {0, 3, 90}) {
    auto result = platform::runAndWait("/bin/sh", {"-c", QString("exit %1").arg(status)});
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, status);
    EXPECT_EQ(result.succeeded(), status == 0);
  }
}

TEST(Process, MissingProgramIsNotStartedAndSaysWhy) {
  auto result = platform::runAndWait("/no/such/program", {});
  EXPECT_FALSE(result.started);
  EXPECT_FALSE(result.succeeded());
  EXPECT_FALSE(result.error.isEmpty());
}

TEST(Process, ArgumentsWithBlanksAndQuotesArriveWhole) {
  QTemporaryDir dir;
  const QString target = dir.filePath("it's a file with blanks.txt");
  auto result = platform::runAndWait(
      "/bin/sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", "a b 'c'", target}, dir.path());
  ASSERT_TRUE(result.succeeded()) << result.error.toStdString();
  QFile written(target);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray("a b 'c'"));
}

} // namespace
