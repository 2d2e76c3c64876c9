// Exit handlers: leaving a control for another one runs its handler; another
// window or a popup taking the focus does not.
#include "platform/widgets/exitfilter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ExitFilter, RunsWhenTheOperatorLeavesTheControl) {
  QLineEdit edit;
  edit.show();
  int exits = 0;
  platform::onExit(&edit, [&] { ++exits; });
  const std::pair<Qt::FocusReason, int> cases[] = {
      {Qt::TabFocusReason, 1},      {Qt::BacktabFocusReason, 1}, {Qt::MouseFocusReason, 1},
      {Qt::ShortcutFocusReason, 1}, {Qt::OtherFocusReason, 1},   {Qt::ActiveWindowFocusReason, 0},
      {Qt::PopupFocusReason, 0},
  };
  for (const auto& [reason, expected] : cases) {
    exits = 0;
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(&edit, &out);
    EXPECT_EQ(exits, expected) << reason;
  }
}

TEST(ExitFilter, ANewHandlerReplacesTheOld) {
  QLineEdit edit;
  edit.show();
  QStringList calls;
  platform::onExit(&edit, [&] { calls << "first"; });
  platform::onExit(&edit, [&] { calls << "second"; });
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&edit, &out);
  EXPECT_EQ(calls, QStringList({"second"}));
}

TEST(ExitFilter, AWindowThatClosesOrGoesIsNoExit) {
  auto window = std::make_unique<QWidget>();
  auto* first = new QLineEdit(window.get());
  auto* second = new QLineEdit(window.get());
  second->move(0, 40);
  int exits = 0;
  platform::onExit(first, [&] { ++exits; });
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  first->setFocus();
  second->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(exits, 1);
  first->setFocus();
  window->close();
  window.reset();
  EXPECT_EQ(exits, 1);
}

} // namespace
