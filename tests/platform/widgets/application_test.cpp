// The application's last guard: an error that leaves a handler wired without
// the command guard becomes a box of its own, which asks to save and restart,
// and the program goes on.
#include "platform/core/error.h"
#include "platform/widgets/application.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

TEST(GuardedApplication, AnErrorLeavingAHandlerIsTheInterruptedCommandBoxAndTheProgramGoesOn) {
  ASSERT_NE(dynamic_cast<platform::GuardedApplication*>(QCoreApplication::instance()), nullptr)
      << "the forms' tests run under the program's application object";
#if defined(__SANITIZE_ADDRESS__)
  // Unwinding out of Qt's key delivery skips bookkeeping that Qt frees after
  // it: a few bytes of Qt's own, the price of going on instead of ending.
  __lsan::ScopedDisabler qtBookkeeping;
#endif
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* field = new QLineEdit(&window);
  auto* other = new QLineEdit(&window);
  layout->addWidget(field);
  layout->addWidget(other);
  int presses = 0;
  QObject::connect(field, &QLineEdit::returnPressed, [&] {
    // The second error ends its sentence itself.
    if (++presses == 1)
      throw platform::Error(QStringLiteral("Файл C:\\Pelvorn\\base1\\trash\\plist.dbf поврежден"));
    throw std::runtime_error("Нет места на диске!");
  });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  ScriptedDialogs dialogs;
  dialogs
      .ok(QStringLiteral(
          "Команда прервана из-за ошибки: Файл C:\\Pelvorn\\base1\\trash\\plist.dbf поврежден. "
          "Сохраните работу и перезапустите программу."))
      .ok(QStringLiteral("Команда прервана из-за ошибки: Нет места на диске! "
                         "Сохраните работу и перезапустите программу."));
  QTest::keyClick(field, Qt::Key_Return);
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(presses, 2);
  ASSERT_EQ(dialogs.boxes().size(), 2);
  EXPECT_EQ(dialogs.boxes().first().icon, platform::Icon::Error);
  // The window still takes the operator's keys.
  QTest::keyClicks(other, QStringLiteral("next"));
  EXPECT_EQ(other->text(), QStringLiteral("next"));
  dialogs.verify();
}
