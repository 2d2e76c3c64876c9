// Exit handlers: leaving a control for another one runs its handler; another
// window or a popup taking the focus does not.
#include "platform/widgets/exitfilter.h"

#include "tests/support/db_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_drive.h"

#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Sends FocusOut events straight to the control, so the outcome hangs on the reason alone and not
// on which window the desktop makes active.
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

// Registering again on the same control must not stack handlers: one exit gives one call.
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
  // The focus really moves in this test, and Qt delivers such moves only inside the active window,
  // hence the wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  first->setFocus();
  second->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(exits, 1);
  // Focus returns to the control that has the handler, so that the close meets it focused; the
  // count must stay at the 1 from the Tab move.
  first->setFocus();
  window->close();
  window.reset();
  EXPECT_EQ(exits, 1);
}

// A data control is left once its field took its text: the handler reads the
// field as the control shows it, and a text the field refuses gives the
// control's one box and no handler.
TEST(ExitFilter, ADataControlsHandlerRunsAfterItsFieldTookTheText) {
  // Declared first and so destroyed last, after the table whose file lies on it.
  TempDrive drive;
  ScriptedDialogs dialogs;
  const QString path = QStringLiteral("c:\\base\\persons.dbf");
  makeTable(path, {{"LAST_NAME", 'C', 20}, {"JPOS", 'C', 20}}, {{"Кравцова", ""}});
  platform::Table table(path);
  table.open();
  platform::DataSource source(&table);
  QWidget window;
  auto* name = new platform::DBEdit(&window);
  auto* other = new QLineEdit(&window);
  other->move(0, 40);
  name->setDataSource(&source);
  name->setDataField(QStringLiteral("LAST_NAME"));
  QStringList seen;
  // Reads the table's field and not the edit, so seen records what the field held when the handler
  // ran.
  platform::onExit(name, [&] { seen << table.fieldByName(QStringLiteral("LAST_NAME"))->asString(); });
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  name->setFocus();
  name->setText(QStringLiteral("Гәрәева"));
  // setText does not emit textEdited, so the signal is sent by hand to make the change count as
  // typing.
  emit name->textEdited(name->text());
  // The answer is given beforehand because the box comes up inside the setFocus call that follows.
  dialogs.ok();
  other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(dialogs.boxes().size(), 1);
  EXPECT_EQ(seen, QStringList());
  // A refusal brings the focus back to the control, though not necessarily by the time setFocus
  // returns; the second Tab move has to start from there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }));
  name->setText(QStringLiteral("Гареева"));
  emit name->textEdited(name->text());
  other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(seen, QStringList({"Гареева"}));
  EXPECT_EQ(dialogs.boxes().size(), 1);
}

} // namespace
