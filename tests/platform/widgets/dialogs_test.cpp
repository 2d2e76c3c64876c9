/*
 * Puts message, input, folder and file dialogs through two routes: dialogs() while a
 * ScriptedDialogs object is alive, and platform::QtDialogs, which opens real Qt boxes. A scripted
 * test queues its answers first, makes the calls, then reads the recorded boxes or expects the
 * failure that a misused script raises. A test of a real box hands whenModal() a callback before
 * the call, because the call returns only when the box is closed. The callback copies what it sees
 * into locals and closes the box, and the checks on those locals follow the call.
 */
#include "tests/support/form_driver.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/snapshot.h"
#include "tests/support/temp_drive.h"
#include "tests/support/window_manager.h"

#include "platform/widgets/qtdialogs.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using platform::Answer;
using platform::Buttons;
using platform::dialogs;

TEST(ScriptedDialogs, AnswersInOrderAndRecordsEveryBox) {
  ScriptedDialogs script;
  // The text given to yes() is the one the box must show when that answer is taken. ok() names no
  // text, so it fits the last box whatever that box says.
  script.yes(QStringLiteral("Сохранить?")).input(QStringLiteral("Петров")).ok();
  // message() takes the text first and the caption second, while input() below takes the caption
  // first and the prompt second. The checks on boxes() and texts() would catch a swap.
  EXPECT_EQ(dialogs().message(QStringLiteral("Сохранить?"), QStringLiteral("Списки БД"), Buttons::YesNo),
            Answer::Yes);
  EXPECT_EQ(
      dialogs().input(QStringLiteral("Списки БД"), QStringLiteral("Введите фамилию оператора:"), QString()),
      QStringLiteral("Петров"));
  // No buttons are named here, so the default set must be one that ok() fits.
  EXPECT_EQ(dialogs().message(QStringLiteral("Готово"), QString()), Answer::Ok);
  // Fatal, because the lines below index into boxes() and would read past its end if a box had not
  // been recorded.
  ASSERT_EQ(script.boxes().size(), 3);
  EXPECT_EQ(script.boxes()[0].caption, QStringLiteral("Списки БД"));
  EXPECT_EQ(script.boxes()[0].buttons, Buttons::YesNo);
  EXPECT_EQ(script.boxes()[1].kind, ScriptedDialogs::Kind::Input);
  // For an input box the recorded text is its prompt, not the caption and not the answer, and the
  // texts stand in the order of the calls.
  EXPECT_EQ(script.texts(),
            QStringList({QStringLiteral("Сохранить?"), QStringLiteral("Введите фамилию оператора:"),
                         QStringLiteral("Готово")}));
}

// A question whose default is "Нет" takes "Да" and "Нет" as a plain one
// does, and one nobody scripted is answered "Нет".
TEST(ScriptedDialogs, AQuestionWithNoForItsDefaultTakesYesOrNo) {
  ScriptedDialogs script;
  script.yes().no();
  EXPECT_EQ(dialogs().message(QStringLiteral("Удалить?"), QString(), Buttons::YesNoDefaultNo), Answer::Yes);
  EXPECT_EQ(dialogs().message(QStringLiteral("Удалить?"), QString(), Buttons::YesNoDefaultNo), Answer::No);
  EXPECT_EQ(script.boxes().last().buttons, Buttons::YesNoDefaultNo);
  // Both queued answers are used by now, so verify() has nothing left over to report. The script
  // in the block below is created while this one is still alive.
  script.verify();
  // EXPECT_NONFATAL_FAILURE wants exactly one failure that holds the given words. The inner
  // EXPECT_EQ must therefore pass: an answer other than Answer::No would add a second failure and
  // fail this test.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedDialogs unscripted;
        EXPECT_EQ(dialogs().message(QStringLiteral("Удалить?"), QString(), Buttons::YesNoDefaultNo),
                  Answer::No);
      },
      "Unscripted message box");
}

TEST(ScriptedDialogs, CancelledInputAndFolder) {
  ScriptedDialogs script;
  // std::nullopt is the operator's Cancel, as opposed to an empty string, which would be an
  // answer.
  script.input(std::nullopt).folder(QStringLiteral("A:\\"));
  EXPECT_EQ(dialogs().input(QStringLiteral("Создание директории"), QStringLiteral("Введите имя"), QString()),
            std::nullopt);
  // The queued folder comes back just as it was written, and the starting folder does not affect
  // it.
  EXPECT_EQ(dialogs().chooseFolder(QStringLiteral("Выбор"), QStringLiteral("c:\\")), QStringLiteral("A:\\"));
}

TEST(ScriptedDialogs, UnscriptedBoxFailsWithItsText) {
  // The failure must quote the caption and then the whole text, so that a log shows which box came
  // unexpectedly. The call still returns Answer::No, which lets the code under test run on.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedDialogs script;
        EXPECT_EQ(
            dialogs().message(QStringLiteral("Удалить запись?"), QStringLiteral("Внимание!"), Buttons::YesNo),
            Answer::No);
      },
      "Unscripted message box \"Внимание!\": Удалить запись?");
}

TEST(ScriptedDialogs, LeftoverAnswerFails) {
  // No box is opened at all: the failure comes when the script goes out of scope. The block has to
  // stay inside the macro, or that failure would be raised outside it and fail this test.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedDialogs script;
        script.yes(QStringLiteral("Сохранить?"));
      },
      "\"Сохранить?\" was never used");
}

TEST(ScriptedDialogs, MisfitsFail) {
  // The buttons are checked against the answer: "yes" has no place in a box that has only "ОК".
  // One failure is expected, so a misfitting answer has to count as used; otherwise the end of the
  // script would report it as left over too.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedDialogs script;
        script.yes();
        dialogs().message(QStringLiteral("Готово"), QString(), Buttons::Ok);
      },
      "does not belong to the buttons");
  // The reverse case: a question offers "Да" and "Нет", so "ok" does not fit it, whichever of the
  // two is the default.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedDialogs script;
        script.ok();
        dialogs().message(QStringLiteral("Удалить?"), QString(), Buttons::YesNoDefaultNo);
      },
      "does not belong to the buttons");
  // Here the button fits and only the text differs, so the failure has to come from comparing the
  // texts.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedDialogs script;
        script.ok(QStringLiteral("Готово"));
        dialogs().message(QStringLiteral("Ошибка!"), QString(), Buttons::Ok);
      },
      "Expected the text \"Готово\"");
  // The kind of box is checked as well: an answer queued for an input box must not be spent on a
  // message box.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedDialogs script;
        script.input(QStringLiteral("x"));
        dialogs().message(QStringLiteral("Готово"), QString(), Buttons::Ok);
      },
      "The script expected the input box");
}

// The real boxes: exact caption and text, Russian buttons, the pressed one returned.
TEST(QtDialogs, MessageBoxButtons) {
  // The question stands here twice, so that both of its buttons are pressed and each is seen to
  // give its own answer.
  const struct {
    Buttons buttons;
    QStringList texts;
    // An index into box->buttons(), where the accepting button is taken to come first: 0 of a
    // YesNo box presses "Да", 1 presses "Нет". A change in the order of the buttons would show as
    // a wrong answer.
    int press;
    Answer answer;
  } cases[] = {
      {Buttons::Ok, {QStringLiteral("ОК")}, 0, Answer::Ok},
      {Buttons::OkCancel, {QStringLiteral("ОК"), QStringLiteral("Отмена")}, 1, Answer::Cancel},
      {Buttons::YesNo, {QStringLiteral("Да"), QStringLiteral("Нет")}, 0, Answer::Yes},
      {Buttons::YesNo, {QStringLiteral("Да"), QStringLiteral("Нет")}, 1, Answer::No},
  };
  for (const auto& c : cases) {
    QStringList shown;
    QString title, text;
    whenModal<QMessageBox>([&](QMessageBox& modalWindow) {
      auto* box = &modalWindow;
      title = box->windowTitle();
      text = box->text();
      for (QAbstractButton* button : box->buttons())
        shown << button->text();
      // The click closes the box, so title, text and labels have to be read before it.
      box->buttons().at(c.press)->click();
    });
    // box->text() must equal this string with the tags still in it. It holds no path, so no
    // joining characters are expected either.
    const QString message = QStringLiteral("Внимание! <b>Не</b> HTML");
    EXPECT_EQ(platform::QtDialogs().message(message, QStringLiteral("Списки БД"), c.buttons,
                                            platform::Icon::Warning),
              c.answer);
    EXPECT_EQ(title, QStringLiteral("Списки БД"));
    EXPECT_EQ(text, message);
    // Sorting both lists leaves only the set of labels to compare, since the order of the buttons
    // is not what this check is about.
    shown.sort();
    QStringList expected = c.texts;
    expected.sort();
    EXPECT_EQ(shown, expected);
  }
}

// Enter takes the box's default button: "Да" of a plain question, "Нет" of
// one whose "Да" loses what may exist nowhere else.
TEST(QtDialogs, EnterTakesTheDefaultButton) {
  // The first two rows show the same pair of buttons and differ only in the default, so Enter
  // alone must give "Да" in one and "Нет" in the other.
  const struct {
    Buttons buttons;
    Answer answer;
  } cases[] = {
      {Buttons::YesNo, Answer::Yes},
      {Buttons::YesNoDefaultNo, Answer::No},
      {Buttons::OkCancel, Answer::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.buttons));
    QString focused;
    whenModal<QMessageBox>([&](QMessageBox& box) {
      // focusWidget() is null when no child has the focus. The key then goes to the box itself and
      // focused stays empty, so the check of the label fails even if the answer happens to be
      // right.
      QWidget* target = box.focusWidget() ? box.focusWidget() : &box;
      if (auto* button = qobject_cast<QAbstractButton*>(target)) focused = button->text();
      QTest::keyClick(target, Qt::Key_Return);
    });
    EXPECT_EQ(platform::QtDialogs().message(QStringLiteral("Удалить их и продолжить?"),
                                            QStringLiteral("Внимание!"), c.buttons, platform::Icon::Question),
              c.answer);
    // The key goes where the operator's would: the button that has the focus.
    EXPECT_EQ(focused, c.answer == Answer::No
                           ? QStringLiteral("Нет")
                           : (c.answer == Answer::Yes ? QStringLiteral("Да") : QStringLiteral("ОК")));
  }
}

TEST(QtDialogs, PathsAreHeldTogether) {
  // U+2060 is the word joiner: it has no width and forbids a line break where it stands.
  const QChar j(0x2060);
  // Each part of this path is a single character, so the seven parts take six joiners. The full
  // stop that ends the sentence is held to the path as well and cannot begin a line alone.
  const QString joined = QStringList({"c", ":", "\\", "P", "\\", "x", "."}).join(j);
  EXPECT_EQ(platform::QtDialogs::unbreakablePaths(QStringLiteral("Не найдена директория c:\\P\\x.")),
            QStringLiteral("Не найдена директория ") + joined);
  // Both paths of one text are treated, and the words and blanks between them get no joiner, so a
  // line may still break there.
  EXPECT_EQ(platform::QtDialogs::unbreakablePaths(QStringLiteral("c:\\P\\x. и c:\\P\\x.")),
            joined + QStringLiteral(" и ") + joined);
  // A colon alone does not make a path: neither "10:00" nor "a:b" has a backslash after it, and
  // the text must come back unchanged.
  EXPECT_EQ(platform::QtDialogs::unbreakablePaths(QStringLiteral("Время 10:00, a:b")),
            QStringLiteral("Время 10:00, a:b"));
}

// A box that asks carries the question icon unless it names its own; a path
// in its text is never broken between lines.
TEST(QtDialogs, QuestionsAskWithTheQuestionIcon) {
  const struct {
    Buttons buttons;
    platform::Icon icon;
    // The icon the box must end up with. With Icon::None it follows from the buttons: a box with a
    // choice gets Question, one with only "ОК" gets none.
    QMessageBox::Icon shown;
    const char* text;
  } cases[] = {
      {Buttons::YesNo, platform::Icon::None, QMessageBox::Question, "Завершить работу ПК?"},
      {Buttons::OkCancel, platform::Icon::None, QMessageBox::Question, "Очистить директорию?"},
      {Buttons::YesNo, platform::Icon::Warning, QMessageBox::Warning, "Удалить запись?"},
      {Buttons::Ok, platform::Icon::None, QMessageBox::NoIcon, "Резервная копия восстановлена"},
      {Buttons::Ok, platform::Icon::Error, QMessageBox::Critical,
       "Ошибка восстановления! Не найдена директория "
       "c:\\Pelvorn\\base1\\backup\\2024_5_3\\manual\\ (резервная копия удалена или перенесена)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    whenModal<QMessageBox>([&](QMessageBox& modalWindow) {
      auto* box = &modalWindow;
      icon = box->icon();
      text = box->text();
      // Each of the two conditions holds for one row of the table, so that no snapshot name is
      // taken twice.
      if (c.icon == platform::Icon::Error) snapshot(*box, "message_path");
      if (c.buttons == Buttons::YesNo && c.icon == platform::Icon::None) snapshot(*box, "message_question");
      // Only closes the box: which button is pressed does not matter, as the answer is not checked
      // here.
      box->buttons().at(0)->click();
    });
    const QString message = QString::fromUtf8(c.text);
    platform::QtDialogs().message(message, QStringLiteral("Списки БД"), c.buttons, c.icon);
    EXPECT_EQ(icon, c.shown);
    // The path in the last row comes back with joiners in it. They are taken out before the
    // comparison, which shows that nothing else in the text was changed.
    EXPECT_EQ(text.remove(QChar(0x2060)), message);
  }
}

// A box taller than the screen's free height: its text whole in a part that
// scrolls, its button on the screen; a short one as it always was.
TEST(QtDialogs, ATallTextScrollsAndTheButtonsStayOnTheScreen) {
  // With the heading line this makes texts of 121 and 4 lines. The comparisons with 100 below
  // merely tell the tall case from the short one.
  for (const int lines : {120, 3}) {
    SCOPED_TRACE(lines);
    QStringList text;
    for (int i = 1; i <= lines; ++i)
      text << QStringLiteral("c:\\Pelvorn\\base1\\list\\table%1.dbf").arg(i);
    const QString message = QStringLiteral("Не установлены справочники:\n") + text.join(u'\n');
    // A failed ASSERT inside the callback leaves only the callback. The checks after the call then
    // see these starting values, and inside being false makes the test fail.
    bool inside = false;
    bool scrolls = false;
    int textHeight = 0, needed = 0;
    QString shown;
    whenModal<QMessageBox>([&](QMessageBox& box) {
      QAbstractButton* ok = box.buttons().value(0);
      ASSERT_NE(ok, nullptr);
      const QRect available = box.screen()->availableGeometry();
      // availableGeometry() is in global coordinates, so the button's corner is mapped to them
      // first. box.geometry() leaves out the title bar, which the next test covers.
      inside = available.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())) &&
               available.contains(box.geometry());
      // The object name QMessageBox gives to the label of its text. findChild() searches at any
      // depth, so the label is found inside a scroll area too.
      auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_NE(label, nullptr);
      shown = label->text();
      textHeight = label->height();
      needed = label->heightForWidth(label->width());
      // A negative result from heightForWidth() means that the height does not depend on the
      // width, so the size hint is used instead.
      if (needed < 0) needed = label->sizeHint().height();
      // Climbs from the label to the box looking for a scroll area. A scroll bar has a maximum
      // above zero only when the content is taller than its view, so a short text gives false with
      // or without an area.
      for (QWidget* w = label->parentWidget(); w && w != &box; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) scrolls = area->verticalScrollBar()->maximum() > 0;
      if (lines > 100) snapshot(box, "message_tall");
      ok->click();
    });
    EXPECT_EQ(platform::QtDialogs().message(message, QStringLiteral("Списки БД"), Buttons::Ok,
                                            platform::Icon::Warning),
              Answer::Ok);
    EXPECT_TRUE(inside);
    EXPECT_EQ(scrolls, lines > 100);
    EXPECT_EQ(shown.remove(QChar(0x2060)), message);
    // The height of the label itself, including what is scrolled out of view. A label squeezed to
    // fit the box would be lower than its text needs.
    EXPECT_GE(textHeight, needed) << "the text is whole";
  }
}

// The same tall box framed by a real window manager: its title bar too stays
// on the screen, with or without a window behind it.
TEST(QtDialogs, ATallBoxIsFramedWhollyOnTheScreen) {
  // The test rests on a real frame: with no title bar drawn, frameGeometry() and geometry() are
  // the same and the waits below would have nothing to see.
  RUN_UNDER_WINDOW_MANAGER();
  const QString message = QStringLiteral("Не установлены справочники:\n") +
                          QStringLiteral("c:\\Pelvorn\\base1\\list\\table.dbf\n").repeated(120);
  for (const bool behind : {false, true}) {
    SCOPED_TRACE(behind ? "a window behind it" : "alone");
    QWidget window;
    if (behind) {
      window.resize(640, 480);
      window.show();
      // The two rectangles differ once the window manager has framed the window, so it is really
      // on the screen before the box opens over it.
      ASSERT_TRUE(desktop::waitFor([&] { return window.frameGeometry() != window.geometry(); }));
      window.activateWindow();
    }
    QRect frame, available;
    whenModal<QMessageBox>([&](QMessageBox& box) {
      available = box.screen()->availableGeometry();
      // Framed, and wholly on the screen once it settled there.
      desktop::waitFor([&] {
        // The frame is stored at every poll and the result of the wait is not checked here. If the
        // box never settles, the last place seen reaches the check after the call, which prints
        // it.
        frame = box.frameGeometry();
        return frame != box.geometry() && available.contains(frame);
      });
      if (!behind) desktop::screenshot(QStringLiteral("message_tall_framed"));
      box.buttons().value(0)->click();
    });
    platform::QtDialogs().message(message, QStringLiteral("Списки БД"), Buttons::Ok, platform::Icon::Warning);
    EXPECT_TRUE(available.contains(frame)) << "frame " << frame.y() << ".." << frame.bottom() << " of "
                                           << available.y() << ".." << available.bottom();
  }
}

TEST(QtDialogs, InputBoxGivesTextOrCancel) {
  for (bool accept : {true, false}) {
    QString prompt;
    whenModal<QInputDialog>([&](QInputDialog& modalWindow) {
      auto* box = &modalWindow;
      prompt = box->labelText();
      EXPECT_EQ(box->textValue(), QStringLiteral("Иванов"));
      // The text is changed in both runs. Cancel must therefore drop "Петров" and give nothing at
      // all, rather than fall back to the default "Иванов".
      box->setTextValue(QStringLiteral("Петров"));
      accept ? box->accept() : box->reject();
    });
    auto answer = platform::QtDialogs().input(
        QStringLiteral("Списки БД"), QStringLiteral("Введите фамилию оператора:"), QStringLiteral("Иванов"));
    EXPECT_EQ(prompt, QStringLiteral("Введите фамилию оператора:"));
    EXPECT_EQ(answer, accept ? std::optional<QString>(QStringLiteral("Петров")) : std::nullopt);
  }
}

// Every answer of the input box is one line: a line break pasted or given as
// the default text is one blank, and the paste is measured as one line.
TEST(QtDialogs, InputBoxAnswersOneLine) {
  // A carriage return with its line feed counts as one break, so "Тес\r\nтов" has one blank in the
  // middle. A break at the end is kept as a blank too: "Тес\nтов\r" gives "Тес тов " with the
  // blank last.
  const struct {
    const char* shown;  // the default text
    const char* pasted; // over the whole of it, by Ctrl+V; none when null
    const char* answer;
  } cases[] = {
      {"Иванов", "Тес\r\nтов", "Тес тов"},
      {"", "Тес\nтов\r", "Тес тов "},
      {"Тес\r\nтов", nullptr, "Тес тов"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    whenModal<QInputDialog>([&](QInputDialog& box) {
      auto* line = box.findChild<QLineEdit*>();
      if (!line) {
        // ADD_FAILURE with an explicit reject() rather than an ASSERT, which would leave the
        // callback with the box still open and input() waiting.
        ADD_FAILURE() << "the box has no line";
        box.reject();
        return;
      }
      if (c.pasted) {
        // The paste replaces the selected default text. Without the selection "Иванов" would
        // remain in the answer.
        line->selectAll();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        // Goes through the clipboard and the key sequence, as the operator's paste does, so what
        // the line does with pasted breaks is under test and not the effect of a plain setText().
        QTest::keySequence(line, QKeySequence::Paste);
      }
      QTest::keyClick(line, Qt::Key_Return);
    });
    EXPECT_EQ(platform::QtDialogs().input(QStringLiteral("Списки БД"),
                                          QStringLiteral("Введите фамилию оператора:"),
                                          QString::fromUtf8(c.shown)),
              std::optional<QString>(QString::fromUtf8(c.answer)));
  }
}

// An input box is wide enough for its caption to read whole on the title bar,
// beside the window's icon and buttons.
TEST(QtDialogs, InputBoxKeepsItsCaptionWhole) {
  // The prompt is the same for all three, so a difference in the width needed can come only from
  // the caption.
  for (const char* caption : {"Создание носителя", "Введите количество автономных машин", "Списки БД"}) {
    SCOPED_TRACE(caption);
    int width = 0;
    int needed = 0;
    whenModal<QInputDialog>([&](QInputDialog& modalWindow) {
      auto* box = &modalWindow;
      QFont title = box->font();
      title.setBold(true);
      // An estimate, as the window manager draws the title and not the box: the caption in the
      // bold form of the box's own font, with 100 pixels added for what shares the bar with it.
      needed = QFontMetrics(title).horizontalAdvance(box->windowTitle()) + 100;
      width = box->width();
      if (QString::fromUtf8(caption) == QStringLiteral("Создание носителя")) snapshot(*box, "input_caption");
      box->reject();
    });
    platform::QtDialogs().input(QString::fromUtf8(caption), QStringLiteral("Введите название носителя"),
                                QString());
    EXPECT_GE(width, needed);
  }
}

// The input box is of fixed size, as every box is: the window manager gives
// it no resize handle (an empty strip under its buttons).
TEST(QtDialogs, InputBoxHasNoResizeHandle) {
  RUN_UNDER_WINDOW_MANAGER();
  // Empty until the window manager's answer is read. The final comparison is with a filled false,
  // so an answer that never came fails just as "resizable" does.
  std::optional<bool> resizable;
  whenModal<QInputDialog>([&](QInputDialog& modalWindow) {
    auto* box = &modalWindow;
    // The property is not there the moment the box opens, so it is polled for. On failure the
    // description of the desktop goes into the log.
    EXPECT_TRUE(desktop::waitFor([&] { return desktop::resizable(box).has_value(); }))
        << desktop::describe().toStdString();
    resizable = desktop::resizable(box);
    desktop::screenshot(QStringLiteral("input_box_frame"));
    box->reject();
  });
  platform::QtDialogs().input(QStringLiteral("Списки БД"), QStringLiteral("Введите фамилию оператора:"),
                              QString());
  EXPECT_EQ(resizable, std::optional<bool>(false));
}

TEST(QtDialogs, ChosenFolderAndFileAreWindowsPaths) {
  TempDrive drive;
  // Gives the test a second drive, so that a drive's root can be chosen as well as a folder inside
  // one.
  drive.mapDrive(u'A');
  drive.writeFile(QStringLiteral("c:\\Pelvorn\\Main.ini"), "x");
  const struct {
    QString host;
    QString win;
  } folders[] = {{drive.host(QStringLiteral("c:\\Pelvorn")), QStringLiteral("C:\\Pelvorn")},
                 {drive.host(QStringLiteral("a:\\")), QStringLiteral("A:\\")}};
  // The dialog is driven with host paths, but the caller must get Windows ones: the drive letter
  // in upper case, and the backslash kept after the root, as in "A:\".
  for (const auto& c : folders) {
    whenModal<QFileDialog>([&](QFileDialog& modalWindow) {
      auto* dialog = &modalWindow;
      dialog->setDirectory(c.host);
      // accept() is protected in QFileDialog, so it is invoked by name through the meta-object.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(platform::QtDialogs().chooseFolder(QStringLiteral("Выбор"), QStringLiteral("c:\\")), c.win);
  }
  // Chosen as the dialog's own loop starts: chosen from the driver's poll
  // instead, the file was not taken in some working folders (ctest's among
  // them). A dialog left open still fails here and is closed.
  QTimer::singleShot(0, [&] {
    auto* dialog = activeModal<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Открыть таблицу"));
    dialog->selectFile(drive.host(QStringLiteral("c:\\Pelvorn\\Main.ini")));
    QMetaObject::invokeMethod(dialog, "accept");
    // A dialog still visible after accept() did not take the file, and openFile() would go on
    // waiting for it.
    if (dialog->isVisible()) failIfLeftOpen(dialog, 10000, QStringLiteral("choosing the file"));
  });
  EXPECT_EQ(platform::QtDialogs().openFile(QStringLiteral("Открыть таблицу"), QStringLiteral("c:\\Pelvorn"),
                                           QStringLiteral("Настройки (*.ini)")),
            QStringLiteral("C:\\Pelvorn\\Main.ini"));
}
