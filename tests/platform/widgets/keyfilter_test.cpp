#include "tests/support/form_driver.h"
#include "tests/support/scripted_dialogs.h"

#include "platform/core/keyboard.h"
#include "platform/widgets/keyfilter.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;

// The guard the name fields use: every key typed while the layout is US English
// is dropped with a box.
static void englishGuard(QChar& key) {
  if (keyboardLayoutName() == QLatin1String(kUsEnglishLayout)) {
    dialogs().message(QStringLiteral("Запрещено использование английских букв! Переключите раскладку!"),
                      QStringLiteral("Списки БД"));
    key = QChar();
  }
}

TEST(KeyFilter, GuardDropsKeysWhileTheLayoutIsUsEnglish) {
  ScriptedDialogs script;
  ScriptedKeyboard keyboard(QStringLiteral("00000419"));
  QLineEdit edit;
  onKeyPress(&edit, englishGuard);
  typeText(&edit, QStringLiteral("Ив"));
  keyboard.setLayout(QStringLiteral("00000409"));
  script.ok(QStringLiteral("Запрещено использование английских букв! Переключите раскладку!")).ok().ok();
  QTest::keyClicks(&edit, QStringLiteral("an"));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), QStringLiteral("Ив")) << "letters and Backspace alike are dropped";
  keyboard.setLayout(QStringLiteral("00000419"));
  typeText(&edit, QStringLiteral("ан"));
  EXPECT_EQ(edit.text(), QStringLiteral("Иван"));
  EXPECT_EQ(script.boxes().size(), 3);
}

TEST(KeyFilter, KeyDownRunsFirstAndCanDropTheKey) {
  QPlainTextEdit memo;
  QStringList order;
  onKeyDown(&memo, [&](int& key, Qt::KeyboardModifiers) {
    order << QStringLiteral("down");
    if (key == Qt::Key_Return) key = 0;
  });
  onKeyPress(&memo, [&](QChar& key) {
    order << QStringLiteral("press");
    if (key == QLatin1Char('x')) key = QLatin1Char('y');
  });
  QTest::keyClicks(&memo, QStringLiteral("ax"));
  QTest::keyClick(&memo, Qt::Key_Return);
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("ay")) << "Enter dropped, x replaced";
  EXPECT_EQ(order, QStringList({"down", "press", "down", "press", "down"}));
}

// A handler that opens a box runs the box's loop inside the key's delivery;
// the widget the key went to may be deleted in that loop (deleted later by
// whatever closed it). The key then ends there: nothing touches the widget,
// which would crash.
TEST(KeyFilter, AWidgetDeletedWhileItsHandlerRunsEndsTheKey) {
  const auto boxLoopDeleting = [](QWidget* widget) {
    widget->deleteLater();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
  };
  for (const bool keyDown : {true, false}) {
    QWidget window;
    QPointer<QLineEdit> edit = new QLineEdit(&window);
    int calls = 0;
    if (keyDown)
      onKeyDown(edit, [&](int&, Qt::KeyboardModifiers) {
        ++calls;
        boxLoopDeleting(edit);
      });
    else
      onKeyPress(edit, [&](QChar&) {
        ++calls;
        boxLoopDeleting(edit);
      });
    QTest::keyPress(edit.data(), Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(calls, 1) << keyDown;
    EXPECT_TRUE(edit.isNull()) << keyDown;
  }
}
