#include "tests/support/form_driver.h"
#include "tests/support/scripted_dialogs.h"

#include "platform/core/error.h"
#include "platform/core/keyboard.h"
#include "platform/widgets/keyfilter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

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

// Qt gives Delete, Tab and Escape a character, but they type nothing: they pass
// by the key-press handler (whose guard would refuse them) and do their work;
// the key-down handler still sees them. Every other character meets the guard.
TEST(KeyFilter, DeleteTabAndEscapePassByTheKeyPressHandler) {
  ScriptedDialogs script;
  ScriptedKeyboard keyboard(QStringLiteral("00000409"));
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool guarded;
  };
  const Case cases[] = {
      {"Delete", Qt::Key_Delete, Qt::NoModifier, false},
      {"Tab", Qt::Key_Tab, Qt::NoModifier, false},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false},
      {"Escape", Qt::Key_Escape, Qt::NoModifier, false},
      {"a letter", Qt::Key_A, Qt::NoModifier, true},
      {"Backspace", Qt::Key_Backspace, Qt::NoModifier, true},
      {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, true},
      {"Enter", Qt::Key_Return, Qt::NoModifier, true},
  };
  for (const Case& c : cases) {
    QWidget window;
    auto* edit = new QLineEdit(QStringLiteral("Иван"), &window);
    auto* next = new QLineEdit(&window);
    edit->move(0, 0);
    next->move(0, 40);
    QList<int> downs;
    onKeyDown(edit, [&](int& key, Qt::KeyboardModifiers) { downs << key; });
    onKeyPress(edit, englishGuard);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << c.name;
    edit->setFocus();
    edit->setCursorPosition(0);
    if (c.guarded)
      script.ok(QStringLiteral("Запрещено использование английских букв! Переключите раскладку!"));
    QTest::keyClick(edit, c.key, c.modifiers);
    EXPECT_TRUE(downs.contains(c.key)) << c.name;
    script.verify(); // a box nobody scripted fails here
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.key == Qt::Key_Delete ? "ван" : "Иван")) << c.name;
    EXPECT_EQ(next->hasFocus(), c.key == Qt::Key_Tab || c.key == Qt::Key_Backtab) << c.name;
  }
}

// A handler's error is the command guard's box, raised inside the filter, so it
// never unwinds through Qt's key delivery; the key ends there and the field
// takes the next keys as before.
TEST(KeyFilter, AHandlersErrorIsTheGuardsBoxAndEndsTheKey) {
  const QString damaged = QStringLiteral("Файл C:\\Pelvorn\\base1\\trash\\copy.ini поврежден");
  for (const bool keyDown : {true, false}) {
    ScriptedDialogs script;
    QLineEdit edit;
    const auto fail = [&](QChar typed) {
      if (typed == QLatin1Char('x')) throw Error(damaged);
      if (typed == QLatin1Char('y')) throw std::runtime_error("No space left on device");
    };
    if (keyDown)
      onKeyDown(&edit, [&](int& key, Qt::KeyboardModifiers) { fail(QChar(key).toLower()); });
    else
      onKeyPress(&edit, [&](QChar& key) { fail(key); });
    script.ok(damaged).ok(QStringLiteral("No space left on device"));
    QTest::keyClicks(&edit, QStringLiteral("axbyc"));
    EXPECT_EQ(edit.text(), QStringLiteral("abc")) << keyDown;
    ASSERT_EQ(script.boxes().size(), 2) << keyDown;
    EXPECT_EQ(script.boxes()[0].caption, QStringLiteral("Списки БД")) << keyDown;
    EXPECT_EQ(script.boxes()[0].icon, Icon::Error) << keyDown;
    script.verify();
  }
}

// A paste passes by the key handlers: the field makes each line break and each
// TAB of it one blank, the cursor after what was pasted, and whoever listens to the field's
// edits sees one line.
TEST(KeyFilter, AFieldOfOneLineMakesAPastedLineBreakOneBlank) {
  const struct {
    const char* pasted;
    const char* text;
  } cases[] = {
      {"Иван\nпетр", "Ив Иван петран"}, {"Иван\r\nпетр", "Ив Иван петран"},
      {"Иван\rпетр", "Ив Иван петран"}, {"\r\n\r\n", "Ив   ан"},
      {"Иван\n", "Ив Иван ан"},         {"без переноса", "Ив без переносаан"},
      {"Иван\tпетр", "Ив Иван петран"}, {"\t\r\n", "Ив   ан"},
  };
  for (const auto& c : cases) {
    QLineEdit edit;
    keepOneLine(&edit);
    QStringList edited;
    QObject::connect(&edit, &QLineEdit::textEdited, [&](const QString& text) { edited << text; });
    edit.setText(QStringLiteral("Ив ан"));
    edit.setCursorPosition(3);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QTest::keySequence(&edit, QKeySequence::Paste);
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(edit.text(), text) << c.pasted;
    EXPECT_EQ(edit.cursorPosition(), text.size() - 2) << c.pasted;
    EXPECT_EQ(edited.value(edited.size() - 1), text) << c.pasted;
    for (const QString& seen : edited)
      EXPECT_FALSE(seen.contains('\n') || seen.contains('\r') || seen.contains('\t')) << c.pasted;
  }
  QLineEdit set;
  keepOneLine(&set);
  set.setText(QStringLiteral("Иван\r\nПетр"));
  EXPECT_EQ(set.text(), QStringLiteral("Иван Петр")) << "a text set by the program alike";
}

namespace {

// The roads by which a text comes into a field past its keys: the paste key,
// the field's menu, a drop.
enum class Road { Keys, Menu, Drop };

const char* roadName(Road road) {
  switch (road) {
  case Road::Keys:
    return "Ctrl+V";
  case Road::Menu:
    return "the menu's Paste";
  case Road::Drop:
    return "a drop";
  }
  return "";
}

// Brings text into the field by one road: at the cursor, or (a drop) at the
// end of its text.
void bring(QLineEdit& field, Road road, const QString& text) {
  switch (road) {
  case Road::Keys:
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(&field, QKeySequence::Paste);
    return;
  case Road::Menu: {
    QGuiApplication::clipboard()->setText(text);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), field.mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&field, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the field's menu";
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
      if (action->text().startsWith(QLineEdit::tr("&Paste"))) paste = action;
    ASSERT_NE(paste, nullptr) << "the menu's Paste";
    paste->trigger();
    menu->close();
    return;
  }
  case Road::Drop: {
    QMimeData data;
    data.setText(text);
    // A drop goes where the drag entered.
    const QPoint end(field.width() - 2, field.height() / 2);
    QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &enter);
    QDropEvent drop(QPointF(end), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &drop);
    EXPECT_TRUE(drop.isAccepted());
    return;
  }
  }
}

} // namespace

// A text with a line break is measured against the field's width once its
// break is a blank, so nothing of it is lost that fits; Ctrl+Z takes it back.
TEST(KeyFilter, ALineBreakBroughtInIsMeasuredAsABlankAndUndoneByCtrlZ) {
  for (Road road : {Road::Keys, Road::Menu, Road::Drop}) {
    SCOPED_TRACE(roadName(road));
    QWidget window;
    auto* field = new QLineEdit(&window);
    field->resize(300, 30);
    window.show();
    keepOneLine(field);
    field->setMaxLength(12);
    field->setText(QStringLiteral("ab"));
    QStringList edited;
    QObject::connect(field, &QLineEdit::textEdited, [&](const QString& text) { edited << text; });
    bring(*field, road, QStringLiteral("12345\r\n6789"));
    EXPECT_EQ(field->text(), QStringLiteral("ab12345 6789"));
    EXPECT_EQ(edited, QStringList({QStringLiteral("ab12345 6789")}));
    QTest::keySequence(field, QKeySequence::Undo);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    // Past the width, what follows is cut as one line.
    bring(*field, road, QStringLiteral("1234567\n890"));
    EXPECT_EQ(field->text(), QStringLiteral("ab1234567 89"));
  }
}

// A paste is one step of undo, as a paste without a break is: what was typed
// before it, or the text its selection replaced, comes back.
TEST(KeyFilter, CtrlZUndoesAPasteWithABreakAndNothingBefore) {
  const struct {
    const char* text;
    int selectionStart, selectionLength;
    const char* typed;
    const char* pasted;
    const char* afterPaste;
    const char* afterUndo;
  } cases[] = {
      {"", 0, 0, "аб", "в\r\nг", "абв г", "аб"},
      {"Иванов", 0, 6, "", "Пет\nров", "Пет ров", "Иванов"},
      {"Иванов", 1, 3, "", "\r\n", "И ов", "Иванов"},
      {"Ив", 2, 0, "ан", "\rов", "Иван ов", "Иван"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    QLineEdit field;
    keepOneLine(&field);
    field.setText(QString::fromUtf8(c.text));
    field.setSelection(c.selectionStart, c.selectionLength);
    typeText(&field, QString::fromUtf8(c.typed));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QTest::keySequence(&field, QKeySequence::Paste);
    EXPECT_EQ(field.text(), QString::fromUtf8(c.afterPaste));
    QTest::keySequence(&field, QKeySequence::Undo);
    EXPECT_EQ(field.text(), QString::fromUtf8(c.afterUndo));
  }
}

// An editable combo box's line keeps one line too: its keys reach the line
// past the line's own filters.
TEST(KeyFilter, AComboBoxLineKeepsOneLine) {
  QComboBox box;
  box.setEditable(true);
  box.addItems({QStringLiteral("Москва"), QStringLiteral("Тверь")});
  keepOneLine(&box);
  box.lineEdit()->setMaxLength(10);
  box.setEditText(QString());
  QGuiApplication::clipboard()->setText(QStringLiteral("12345\r\n6789"));
  QTest::keySequence(&box, QKeySequence::Paste);
  EXPECT_EQ(box.currentText(), QStringLiteral("12345 6789"));
  QTest::keySequence(&box, QKeySequence::Undo);
  EXPECT_EQ(box.currentText(), QString());
  box.setEditText(QStringLiteral("Тверь\r\nюг"));
  EXPECT_EQ(box.currentText(), QStringLiteral("Тверь юг")) << "a text set by the program alike";
}

// The field's key handlers see the paste key first, whichever was set first:
// a handler that drops it leaves the field as it was.
TEST(KeyFilter, AKeyHandlerSeesThePasteKeyBeforeTheField) {
  for (bool handlerFirst : {true, false}) {
    SCOPED_TRACE(handlerFirst ? "handler set first" : "one line set first");
    QLineEdit field;
    const auto dropPaste = [](int& key, Qt::KeyboardModifiers modifiers) {
      if (key == Qt::Key_V && modifiers.testFlag(Qt::ControlModifier)) key = 0;
    };
    if (handlerFirst) onKeyDown(&field, dropPaste);
    keepOneLine(&field);
    if (!handlerFirst) onKeyDown(&field, dropPaste);
    QGuiApplication::clipboard()->setText(QStringLiteral("а\r\nб"));
    QTest::keySequence(&field, QKeySequence::Paste);
    EXPECT_EQ(field.text(), QString());
  }
}
