// The tests' own driver of modal windows: a window that never comes, one its
// action leaves open and one that ends before its action each fail the test
// at the line that drove it, within seconds.
#include "support/form_driver.h"

#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

struct Failure {
  std::string file;
  int line;
  std::string message;
};

// The failures reported while body runs and then the events, until one is
// reported or waitMs have passed.
std::vector<Failure> failuresOf(const std::function<void()>& body, int waitMs = 5000) {
  ::testing::TestPartResultArray reported;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
    body();
    QElapsedTimer clock;
    clock.start();
    while (reported.size() == 0 && clock.elapsed() < waitMs)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    failActsNotDone(); // nothing polls past this test
  }
  std::vector<Failure> failures;
  for (int i = 0; i < reported.size(); ++i) {
    const ::testing::TestPartResult& r = reported.GetTestPartResult(i);
    failures.push_back({r.file_name() ? r.file_name() : "", r.line_number(), r.message()});
  }
  return failures;
}

// That exactly one failure was reported, at the line given of this file, and
// that it says what is expected.
void expectOneFailureAt(const std::vector<Failure>& failures, int line, const char* says) {
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].file, __FILE__);
  EXPECT_EQ(failures[0].line, line);
  EXPECT_THAT(failures[0].message, HasSubstr(says));
}

// The same for a statement of several lines (a driver declared with its act),
// which a compiler may place at any of its lines.
void expectOneFailureWithin(const std::vector<Failure>& failures, int first, int last, const char* says) {
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].file, __FILE__);
  EXPECT_GE(failures[0].line, first);
  EXPECT_LE(failures[0].line, last);
  EXPECT_THAT(failures[0].message, HasSubstr(says));
}

// Ends the dialog with kBackstop five seconds on, where the driver did not
// end it first: a driver that leaves it open fails these tests, not hangs them.
constexpr int kBackstop = 99;
void backstop(QDialog& dialog) {
  QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(kBackstop); });
}

TEST(WhenModal, AWindowThatNeverComesFailsAtItsLineWithinItsTimeout) {
  int line = 0;
  const std::vector<Failure> failures = failuresOf([&line] {
    line = __LINE__ + 1;
    whenModal<QDialog>([](QDialog&) { ADD_FAILURE() << "acted on no window"; }, 50);
  });
  expectOneFailureAt(failures, line, "Nothing to act on within 50 ms for the action on a modal QDialog");
}

// A test that ends before the window it drives came up fails (the forms
// tests' main calls failActsNotDone at each test's end), and the act is dropped.
TEST(WhenModal, ATestThatEndsBeforeTheWindowCameFails) {
  EXPECT_NONFATAL_FAILURE(
      {
        whenModal<QDialog>([](QDialog&) {});
        failActsNotDone();
      },
      "The test ended before the action on a modal QDialog ran");
  failActsNotDone(); // dropped: nothing more to fail
}

// An action that does not end its window (a refused button) fails at the
// line that drove it, and the window is closed, so the command waiting in its
// loop returns instead of hanging the test.
TEST(WhenModal, AWindowTheActionLeavesOpenFailsAtItsLineAndIsClosed) {
  QDialog dialog;
  bool acted = false;
  int result = -1;
  int line = 0;
  backstop(dialog);
  const std::vector<Failure> failures = failuresOf([&] {
    line = __LINE__ + 1;
    whenModal<QDialog>([&acted](QDialog&) { acted = true; }, 200);
    result = dialog.exec();
  });
  EXPECT_TRUE(acted);
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  expectOneFailureAt(failures, line, "The window was still open 200 ms after the action on a modal QDialog");
}

// A modal dialog left open with `above` opened over it by the act: the
// driver ends both, rejected, with one failure.
void expectLeftOpenEndedWithTheWindowAbove(QDialog& above) {
  QDialog dialog;
  backstop(dialog);
  backstop(above);
  int aboveResult = -1;
  const std::vector<Failure> failures = failuresOf([&] {
    whenModal<QDialog>(
        [&](QDialog&) {
          QMetaObject::invokeMethod(
              &above, [&] { aboveResult = above.exec(); }, Qt::QueuedConnection);
        },
        200);
    dialog.exec();
  });
  EXPECT_EQ(aboveResult, QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(above.isVisible());
  EXPECT_EQ(failures.size(), 1u);
}

// The same with a window above it that is still up: both close.
TEST(WhenModal, AWindowLeftOpenUnderAnotherClosesWithIt) {
  QDialog above;
  expectLeftOpenEndedWithTheWindowAbove(above);
}

// A dialog whose close is refused, as a form's close that asks first and
// is told no.
class RefusesClose : public QDialog {
protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// A window above that would refuse its close is ended too, without its
// question, so the loops below it return.
TEST(WhenModal, AWindowAboveThatRefusesItsCloseIsEndedToo) {
  RefusesClose above;
  expectLeftOpenEndedWithTheWindowAbove(above);
}

// A dialog whose end does nothing, as a form whose close was broken.
class IgnoresDone : public QDialog {
public:
  void done(int) override {}
};

// A window that its own end leaves open is hidden, which ends its loop: the
// test fails at the driving line and goes on instead of hanging.
TEST(WhenModal, AWindowWhoseEndDoesNothingIsHiddenAndItsLoopEnds) {
  IgnoresDone dialog;
  QTimer::singleShot(5000, &dialog, [&dialog] { dialog.QDialog::done(kBackstop); });
  int result = -1;
  int line = 0;
  QElapsedTimer clock;
  clock.start();
  const std::vector<Failure> failures = failuresOf([&] {
    line = __LINE__ + 1;
    whenModal<QDialog>([](QDialog&) {}, 200);
    result = dialog.exec();
  });
  EXPECT_LT(clock.elapsed(), 4000) << "ended by the driver, not by the backstop";
  EXPECT_NE(result, kBackstop);
  EXPECT_FALSE(dialog.isVisible());
  expectOneFailureAt(failures, line, "The window was still open 200 ms after the action on a modal QDialog");
}

TEST(WhenModal, AnActionThatEndsItsWindowPasses) {
  QDialog dialog;
  int result = -1;
  const std::vector<Failure> failures = failuresOf(
      [&] {
        whenModal<QDialog>([](QDialog& shown) { shown.done(5); });
        result = dialog.exec();
      },
      0);
  EXPECT_EQ(result, 5);
  EXPECT_TRUE(failures.empty()) << failures.front().message;
}

// Shows the dialog modally the given number of times, as a command that
// offers its window again after each answer does, each showing ended with
// kBackstop after backstopMs; gives each showing's result.
std::vector<int> showTimes(QDialog& dialog, int times, int backstopMs = 5000) {
  std::vector<int> results;
  for (int i = 0; i < times; ++i) {
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, &dialog, [&dialog] { dialog.done(kBackstop); });
    stop.start(backstopMs);
    results.push_back(dialog.exec());
  }
  return results;
}

// Each showing gets the act once, with its number; acts that end their
// showings pass.
TEST(EachModal, EachShowingGetsItsActOnce) {
  QDialog dialog;
  std::vector<int> acted;
  std::vector<int> results;
  const std::vector<Failure> failures = failuresOf(
      [&] {
        EachModal<QDialog> driver(
            [&acted](QDialog& shown, int showing) {
              acted.push_back(showing);
              shown.done(10 + showing);
            },
            3);
        results = showTimes(dialog, 3);
        EXPECT_EQ(driver.count(), 3);
      },
      0);
  EXPECT_EQ(acted, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(results, (std::vector<int>{10, 11, 12}));
  EXPECT_TRUE(failures.empty()) << failures.front().message;
}

// A showing its act leaves open (a refused button, an expectation that
// failed before the click) fails at the line that drove it and is closed;
// the next showing is driven as before.
TEST(EachModal, AShowingItsActLeavesOpenFailsAtItsLineAndIsClosed) {
  QDialog dialog;
  std::vector<int> results;
  int first = 0;
  int last = 0;
  const std::vector<Failure> failures = failuresOf([&] {
    first = __LINE__ + 1;
    EachModal<QDialog> driver(
        [](QDialog& shown, int showing) {
          if (showing == 1) shown.done(7);
        },
        2, 200);
    last = __LINE__ - 1;
    results = showTimes(dialog, 2);
  });
  EXPECT_EQ(results, (std::vector<int>{QDialog::Rejected, 7}));
  expectOneFailureWithin(failures, first, last,
                         "The window was still open 200 ms after the action on a modal QDialog");
}

// A showing past those the test drives (the window offered once more than
// it expects) has no act: it fails at the line and is closed at once, so the
// command goes on instead of waiting in its loop.
TEST(EachModal, AShowingPastTheLastDrivenFailsAtItsLineAndIsClosed) {
  QDialog dialog;
  std::vector<int> results;
  int line = 0;
  const std::vector<Failure> failures = failuresOf([&] {
    line = __LINE__ + 1;
    EachModal<QDialog> driver([](QDialog& shown, int) { shown.done(7); }, 1);
    results = showTimes(dialog, 2);
  });
  EXPECT_EQ(results, (std::vector<int>{7, QDialog::Rejected}));
  expectOneFailureAt(
      failures, line,
      "The window came up again (showing 2) after the 1 that the action on a modal QDialog drives");
}

// Fewer showings than the test drives fail it at the line when the driver
// ends, so a test cannot pass because the window was not offered again.
TEST(EachModal, FewerShowingsThanDrivenFailAtItsLine) {
  QDialog dialog;
  int line = 0;
  const std::vector<Failure> failures = failuresOf(
      [&] {
        line = __LINE__ + 1;
        EachModal<QDialog> driver([](QDialog& shown, int) { shown.done(7); }, 2);
        showTimes(dialog, 1);
      },
      0);
  expectOneFailureAt(failures, line, "Only 1 of 2 showings came for the action on a modal QDialog");
}

// Once the driver has ended nothing polls: a window shown then is left to
// whoever shows it.
TEST(EachModal, NothingIsDrivenAfterTheDriverEnds) {
  QDialog dialog;
  std::vector<int> results;
  const std::vector<Failure> failures = failuresOf(
      [&] {
        {
          EachModal<QDialog> driver([](QDialog& shown, int) { shown.done(7); }, 1);
        }
        results = showTimes(dialog, 1, 300);
      },
      0);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_THAT(failures[0].message, HasSubstr("Only 0 of 1"));
  EXPECT_EQ(results, (std::vector<int>{kBackstop}));
}

// A dialog that ends as soon as it is shown, before its loop runs anything.
class EndsAtOnce : public QDialog {
public:
  int exec() override {
    show();
    done(3);
    return result();
  }
};

// A dialog that ends before the action on it ran fails the test at the line
// that drove it.
TEST(ExecWhile, ADialogThatEndsBeforeItsActionFailsAtItsLine) {
  EndsAtOnce dialog;
  dialog.setWindowTitle("Поиск");
  bool ran = false;
  int result = -1;
  int line = 0;
  const std::vector<Failure> failures = failuresOf([&] {
    line = __LINE__ + 1;
    result = execWhile(dialog, [&ran] { ran = true; });
  });
  EXPECT_FALSE(ran);
  EXPECT_EQ(result, 3);
  expectOneFailureAt(failures, line, "The dialog \"Поиск\" ended before the action on it ran");
}

TEST(ExecWhile, ADialogItsActionLeavesOpenFailsAtItsLineAndIsClosed) {
  QDialog dialog;
  dialog.setWindowTitle("Поиск");
  backstop(dialog);
  int result = -1;
  int line = 0;
  const std::vector<Failure> failures = failuresOf([&] {
    line = __LINE__ + 1;
    result = execWhile(
        dialog, [] {}, 200);
  });
  EXPECT_EQ(result, QDialog::Rejected);
  expectOneFailureAt(failures, line, "The dialog \"Поиск\" was still open");
}

} // namespace
