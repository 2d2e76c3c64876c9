#include "platform/core/process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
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

namespace {

// Counts the events it receives, by type.
class EventCounter : public QObject {
public:
  QMap<int, int> received;
  bool event(QEvent* e) override {
    ++received[e->type()];
    return true;
  }
};

bool processGone(qint64 pid) {
  // Gone, or a zombie that nobody has reaped yet.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

TEST(Process, TimeLimitStopsTheProgramAndWhatItStarted) {
  QTemporaryDir dir;
  const QString pidFile = dir.filePath("child.pid");
  QElapsedTimer clock;
  clock.start();
  const auto result =
      platform::runAndWait("/bin/sh", {"-c", "sleep 30 & echo $! > \"$1\"; wait", "sh", pidFile}, QString(),
                           std::chrono::milliseconds(500));
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_TRUE(result.started);
  EXPECT_TRUE(result.timedOut);
  EXPECT_FALSE(result.succeeded());
  QFile file(pidFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const qint64 child = file.readAll().trimmed().toLongLong();
  ASSERT_GT(child, 0);
  QElapsedTimer gone;
  gone.start();
  while (!processGone(child) && gone.elapsed() < 5000)
    QThread::msleep(20);
  EXPECT_TRUE(processGone(child));
}

// While the program runs the application keeps its timers and its own events
// going, but drops the operator's input for good rather than handing it over
// afterwards to a window that looked frozen when it was given.
TEST(Process, WaitKeepsTheApplicationGoingWithoutItsInput) {
  EventCounter target;
  QList<bool> indicator;
  platform::setWaitIndicator([&](bool waiting) { indicator << waiting; });
  // The program runs until the application's timer has ticked a few times:
  // without the ticks it runs into its time limit.
  QTemporaryDir dir;
  const QString ticked = dir.filePath("ticked");
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (++ticks == 3) QFile(ticked).open(QIODevice::WriteOnly);
  });
  timer.start(20);
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::MouseButtonPress, QEvent::Close, QEvent::User})
    QCoreApplication::postEvent(&target, new QEvent(type));
  const auto result =
      platform::runAndWait("/bin/sh", {"-c", "until [ -e \"$1\" ]; do sleep 0.02; done", "sh", ticked},
                           QString(), std::chrono::seconds(20));
  platform::setWaitIndicator(nullptr);
  EXPECT_TRUE(result.succeeded());
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(indicator, QList<bool>({true, false}));
  QCoreApplication::processEvents();
  EXPECT_EQ(target.received.value(QEvent::User), 1);
  EXPECT_EQ(target.received.value(QEvent::KeyPress), 0);
  EXPECT_EQ(target.received.value(QEvent::MouseButtonPress), 0);
  EXPECT_EQ(target.received.value(QEvent::Close), 0);
}

} // namespace
