// The application's last guard: an error that leaves a handler wired without
// the command guard becomes the guard's box, and the program goes on.
#include "platform/core/error.h"
#include "platform/widgets/application.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

TEST(GuardedApplication, AnErrorLeavingAHandlerIsABoxAndTheProgramGoesOn) {
  ASSERT_NE(dynamic_cast<platform::GuardedApplication*>(QCoreApplication::instance()), nullptr)
      << "the forms' tests run under the program's application object";
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* button = new QPushButton(QStringLiteral("Первая запись"), &window);
  auto* field = new QLineEdit(&window);
  layout->addWidget(button);
  layout->addWidget(field);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] {
    ++clicks;
    throw platform::Error(QStringLiteral("Файл C:\\Pelvorn\\base1\\trash\\plist.dbf поврежден"));
  });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  ScriptedDialogs dialogs;
  dialogs.ok(QStringLiteral("Файл C:\\Pelvorn\\base1\\trash\\plist.dbf поврежден"))
      .ok(QStringLiteral("Файл C:\\Pelvorn\\base1\\trash\\plist.dbf поврежден"));
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(dialogs.boxes().size(), 2);
  EXPECT_EQ(dialogs.boxes().first().icon, platform::Icon::Error);
  // The window still takes the operator's keys.
  QTest::keyClicks(field, QStringLiteral("next"));
  EXPECT_EQ(field->text(), QStringLiteral("next"));
  dialogs.verify();
}
