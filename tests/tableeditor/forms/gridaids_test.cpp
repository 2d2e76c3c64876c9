// The table editor's grid aids as the operator reaches them: the keys of the
// grid, the column rules on leaving a column and the row deletion with its
// queue, applied when the proportional list is saved.
#include "tests/support/engine_tables_fixture.h"
#include "tests/support/form_driver.h"

#include "engine/xdbengine.h"
#include "persons/xuddata.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/keyboard.h"
#include "platform/core/paths.h"
#include "platform/widgets/dbgrid.h"
#include "tableeditor/personforms.h"
#include "tableeditor/tableeditor.h"
#include "tableeditor/xdbedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;

namespace {

class GridAidsFormTest : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    dialogs.verify(); // the operator's name
    previous = SetEditorFormOpener([this](Form& form) {
      opened << QString::fromLatin1(form.metaObject()->className());
      return int(mrDiscarded);
    });
  }
  void TearDown() override {
    for (auto& editor : editors)
      engine->CloseGrid(*editor->DBGrid1);
    editors.clear();
    SetEditorFormOpener(previous);
  }

  // A shown editor over a table of the temporary folder, every column visible
  // unless hidden here.
  TfTEdit& open(const char* schema, const QString& name, std::initializer_list<TableRow> rows = {},
                const QStringList& hidden = {}) {
    const QString file = table(schema, "t", name, rows);
    auto editor = std::make_unique<TfTEdit>(nullptr, engine.get());
    editor->TableName = name;
    editor->TablePath = file;
    editor->SettingsFolder = engine->ListDir();
    editor->DetailTables = &noDetails;
    editor->choose->setVisible(false);
    engine->OpenInGrid(file, *editor->DBGrid1);
    for (const QString& field : hidden)
      editor->DBGrid1->setColumnVisible(editor->DBGrid1->columnOfField(field), false);
    editor->setWindowState(Qt::WindowNoState);
    editor->resize(900, 500);
    editor->show();
    editor->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    editors.push_back(std::move(editor));
    return *editors.back();
  }
  static void key(TfTEdit& editor, Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(editor.DBGrid1, code, modifiers);
  }
  static void cursorTo(TfTEdit& editor, const char* field) {
    editor.DBGrid1->setCurrentIndex(editor.DBGrid1->model()->index(
        std::max(0, editor.DBGrid1->currentIndex().row()), editor.DBGrid1->columnOfField(field)));
  }

  // A group member numbered 3 whose LNUM cell is opened with F2 and given a
  // pasted fraction over its number: the cell's editor, the box its refusal
  // gives scripted.
  QLineEdit* fractionInMembersNumber(TfTEdit*& editor) {
    editor = &open(
        "reflist", "rsg_reflist.dbf",
        {{{"LNUM", "3"}, {"LAST_NAME", "Иванов"}, {"FIRST_NAME", "Иван"}, {"DATE_BIRTH", "01.02.1970"}}});
    DBGrid& grid = *editor->DBGrid1;
    grid.setFocus();
    cursorTo(*editor, "LNUM");
    QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit* cell = grid.viewport()->findChild<QLineEdit*>();
    if (!cell) return nullptr;
    QTest::keyClick(cell, Qt::Key_End);
    QTest::keyClick(cell, Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText("7,5");
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    dialogs.ok(QStringLiteral("В графу «%1» можно ввести только целое число, а не «7,5».")
                   .arg(grid.columnTitle(grid.columnOfField("LNUM"))));
    return cell;
  }

  std::vector<std::unique_ptr<TfTEdit>> editors;
  QStringList noDetails;
  QStringList opened;
  EditorFormOpener previous;
  ScriptedKeyboard keyboard;
};

const TableRow kIvanovRow = {{"PERSONCODE", "K1"},         {"RGNUM", "1"},         {"LNUM", "4"},
                             {"LAST_NAME", "Иванов"},      {"FIRST_NAME", "Иван"}, {"MID_NAME", "Иванович"},
                             {"DATE_BIRTH", "01.02.1970"}, {"JPOS", "инженер"}};

} // namespace

TEST_F(GridAidsFormTest, CtrlCAndCtrlVCarryARowIntoAnotherTablesVisibleColumns) {
  TfTEdit& from = open("plist", "plist.dbf", {kIvanovRow});
  key(from, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(IniFile(path("l", "copy.ini")).readString("copy", "LAST_NAME", "?"), "Иванов");

  TfTEdit& to = open("ulist", "ulist.dbf", {{{"PERSONCODE", "U1"}, {"LAST_NAME", "Старый"}, {"PCODE", "п"}}},
                     {"PERSONCODE", "JPOS"});
  key(to, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(to.Data()->state(), DataSetState::Browse);
  EXPECT_EQ(rows(path("t", "ulist.dbf"), {"PERSONCODE", "LNUM", "LAST_NAME", "DATE_BIRTH", "JPOS", "PCODE"}),
            QStringList({"U1|4|Иванов|01.02.1970||п"}));

  // With the Russian layout the keys report their Cyrillic letters.
  TfTEdit& again = open("plist", "mlist.dbf", {{{"LAST_NAME", "Другой"}}});
  QKeyEvent press(QEvent::KeyPress, 0x041C, Qt::ControlModifier); // М, the key of V
  QCoreApplication::sendEvent(again.DBGrid1, &press);
  EXPECT_EQ(column(path("t", "mlist.dbf"), "LAST_NAME"), QStringList({"Иванов"}));
}

// Ctrl+V on a row pastes copy.ini through the checks a typed cell passes, all
// or nothing: a fraction for a whole number is refused with the cell's box
// (never rounded), and a word for a number, last in the file, leaves the row
// as it was, with nothing of the paste in an open edit for the next move to
// post.
TEST_F(GridAidsFormTest, ARecordPasteIsCheckedAsATypedCellAndWrittenWholeOrNotAtAll) {
  const struct {
    const char* what;
    QList<QPair<QString, QString>> copy;
    const char* box;
  } cases[] = {
      {"a fraction", {{"ONAME", "Другой"}, {"MNUM", "7,5"}}, "можно ввести только целое число, а не «7,5»."},
      {"a word last", {{"ONAME", "Другой"}, {"SNAME", "Край"}, {"MNUM", "пять"}}, "MNUM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IniFile copy(path("l", "copy.ini"));
    copy.eraseSection("copy");
    for (const auto& [key, value] : c.copy)
      copy.writeString("copy", key, value);
    TfTEdit& editor = open("obase", "obase.dbf",
                           {{{"ONUM", "7"}, {"ONAME", "Седьмой"}, {"MNUM", "1"}, {"SNAME", "Область"}},
                            {{"ONUM", "8"}, {"ONAME", "Восьмой"}, {"MNUM", "2"}, {"SNAME", "Область"}}});
    DBGrid& grid = *editor.DBGrid1;
    grid.setFocus();
    cursorTo(editor, "ONAME");
    dialogs.ok();
    key(editor, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains(QString::fromUtf8(c.box)))
        << dialogs.boxes()[0].text.toStdString();
    dialogs.verify();
    EXPECT_EQ(editor.Data()->state(), DataSetState::Browse);
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, grid.columnOfField("ONAME"))).toString(), "Седьмой");
    key(editor, Qt::Key_Down); // a move posts nothing of the paste
    EXPECT_EQ(rows(path("t", "obase.dbf"), {"ONAME", "MNUM", "SNAME"}),
              QStringList({"Седьмой|1|Область", "Восьмой|2|Область"}));
    engine->CloseGrid(grid);
    editors.clear();
  }
}

// LNUM of a group member: F2, End, BackSpace, a fraction pasted and Enter.
// The cell's box comes once, no person form opens, the cell stays open with
// the text to mend and the table keeps its number; Escape then shows the
// stored number, and a good number with Enter opens the form once.
TEST_F(GridAidsFormTest, EnterOnACellItsFieldRefusesOpensNoForm) {
  TfTEdit* editor = nullptr;
  QPointer<QLineEdit> cell = fractionInMembersNumber(editor);
  ASSERT_NE(cell, nullptr);
  DBGrid& grid = *editor->DBGrid1;
  QTest::keyClick(cell, Qt::Key_Return);
  QCoreApplication::processEvents();
  dialogs.verify();
  EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
  ASSERT_FALSE(cell.isNull());
  EXPECT_TRUE(grid.editing());
  EXPECT_EQ(cell->text(), "7,5");
  EXPECT_EQ(column(path("t", "rsg_reflist.dbf"), "LNUM"), QStringList({"3"}));
  QTest::keyClick(cell, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.editing(); }, 5000));
  EXPECT_EQ(grid.model()->data(grid.model()->index(0, grid.columnOfField("LNUM"))).toString(), "3");

  QTest::keyClick(&grid, Qt::Key_F2);
  // The new cell's editor, not the one just closed and left for deletion.
  cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(cell && grid.isAncestorOf(cell));
  cell->selectAll();
  typeText(cell, "5");
  QTest::keyClick(cell, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(opened, QStringList({"TForm11"}));
  EXPECT_EQ(column(path("t", "rsg_reflist.dbf"), "LNUM"), QStringList({"5"}));
}

// LNUM of a group member: F2, End, BackSpace, a fraction pasted, then a
// double-click on the cell. The cell's box comes once and no person form
// opens; the table keeps its number. The next double-click, with nothing
// refused, opens the form once.
TEST_F(GridAidsFormTest, ADoubleClickOnACellItsFieldRefusesOpensNoForm) {
  TfTEdit* editor = nullptr;
  ASSERT_NE(fractionInMembersNumber(editor), nullptr);
  DBGrid& grid = *editor->DBGrid1;
  const QRect lnum = grid.visualRect(grid.model()->index(0, grid.columnOfField("LNUM")));
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, lnum.center());
  QCoreApplication::processEvents();
  dialogs.verify();
  EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
  EXPECT_EQ(column(path("t", "rsg_reflist.dbf"), "LNUM"), QStringList({"3"}));

  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, lnum.center());
  QCoreApplication::processEvents();
  EXPECT_EQ(opened, QStringList({"TForm11"}));
  EXPECT_EQ(column(path("t", "rsg_reflist.dbf"), "LNUM"), QStringList({"3"}));
}

// A key whose handler fails runs under the command guard: its box, not the
// last guard's, and the editor goes on (the leak check of the sanitized build
// sees nothing of Qt's left behind).
TEST_F(GridAidsFormTest, ACopyThatCannotBeWrittenIsTheCommandsBoxAndTheEditorGoesOn) {
  // Another program put a folder in the file's place.
  const QString copy = path("l", "copy.ini");
  ASSERT_TRUE(QDir().mkpath(drive.host(copy)));
  TfTEdit& editor = open("plist", "plist.dbf", {kIvanovRow, {{"LAST_NAME", "Петров"}}});
  dialogs.ok(QStringLiteral("Не удалось прочитать файл %1: это папка").arg(absoluteWinPath(copy)));
  key(editor, Qt::Key_C, Qt::ControlModifier);
  dialogs.verify();
  key(editor, Qt::Key_Down);
  EXPECT_EQ(editor.Data()->fieldByName("LAST_NAME")->asString(), QStringLiteral("Петров"));
  EXPECT_TRUE(editor.isVisible());
}

TEST_F(GridAidsFormTest, EnterOpensThePersonWithWhatWasTypedInTheCell) {
  TfTEdit& editor =
      open("ulist", "ulist.dbf",
           {{{"LNUM", "1"}, {"LAST_NAME", "Иванов"}, {"FIRST_NAME", "Иван"}, {"DATE_BIRTH", "01.02.1970"}}});
  editor.DBGrid1->setFocus();
  cursorTo(editor, "MID_NAME");
  typeText(editor.DBGrid1, "Ив");
  auto* cell = editor.DBGrid1->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(cell, nullptr);
  QTest::keyClick(cell, Qt::Key_Return);
  EXPECT_EQ(opened, QStringList({"TForm11"}));
  EXPECT_EQ(column(path("t", "ulist.dbf"), "MID_NAME"), QStringList({"Ив"}));
}

// F2, a changed cell and Enter: the person's form opens from inside the cell
// editor's keys and runs its own loop, in which the editor loses the focus and
// closes (and may be deleted). Whatever closes the form, and however soon, the
// table editor goes on, the form opened once, and the row holds what was typed
// into the cell.
TEST_F(GridAidsFormTest, EnterOnACellBeingEditedOpensThePersonOnceAndTheEditorGoesOn) {
  SetEditorFormOpener({});
  writeText("base1\\list\\settings.ini", "[defaults]\r\nrefer=1\r\nref_iklevel=1\r\nref_subjcod=99\r\n");
  installListFile("doc.ini");
  struct Case {
    const char* command;
    QAction* TForm11::*action;
    QStringList answers; // Yes to these questions
    bool settled;        // the command waits until the form is active and the cell editor closed
  };
  const Case cases[] = {
      {"Отменить", &TForm11::N2, {"Отменить изменения?"}, false},
      {"Отменить", &TForm11::N2, {"Отменить изменения?"}, true},
      {"Сохранить", &TForm11::N1, {}, false},
      {"Сохранить", &TForm11::N1, {}, true},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.command) + (c.settled ? ", settled" : ", at once");
    TfTEdit& editor = open("reflist", "rsg_reflist.dbf",
                           {{{"LNUM", "1"},
                             {"LAST_NAME", "Иванов"},
                             {"FIRST_NAME", "Иван"},
                             {"MID_NAME", "Иванович"},
                             {"DATE_BIRTH", "01.02.1970"},
                             {"TOWN", "г. Энск"},
                             {"DTYPE", "паспорт гражданина РФ"},
                             {"DSERIAL", "45 07"},
                             {"DNUMBER", "123456"},
                             {"DDATE", "10.10.2000"}}});
    editor.DBGrid1->setFocus();
    cursorTo(editor, "MID_NAME");
    QTest::keyClick(editor.DBGrid1, Qt::Key_F2);
    QPointer<QLineEdit> cell = editor.DBGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(cell, nullptr) << what;
    cell->selectAll();
    typeText(cell, "Петрович");
    for (const QString& question : c.answers)
      dialogs.yes(question);
    // The form's command, once; a form that opens again is ended so that the
    // test goes on to fail, and so is one left open (never settled, or its
    // command refused).
    int shown = 0;
    QPointer<TForm11> watched;
    QTimer operatorAtTheForm;
    QObject::connect(&operatorAtTheForm, &QTimer::timeout, [&] {
      TForm11* form = activeModal<TForm11>();
      if (!form) return;
      if (watched != form) {
        watched = form;
        failIfLeftOpen(form, 10000, QStringLiteral("the person form's command"));
      }
      if (shown == 0 && c.settled && (!form->isActiveWindow() || (cell && cell->isVisible()))) return;
      if (++shown == 1)
        (form->*c.action)->trigger();
      else
        form->done(mrClosed);
    });
    operatorAtTheForm.start(0);
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(shown, 1) << what;
    EXPECT_TRUE(cell.isNull() || !cell->isVisible())
        << what << ": the editor closed as the form took the focus";
    dialogs.verify();
    EXPECT_TRUE(editor.isVisible()) << what;
    EXPECT_EQ(column(path("t", "rsg_reflist.dbf"), "MID_NAME"), QStringList({"Петрович"})) << what;
    // The grid takes keys as before.
    QTest::keyClick(editor.DBGrid1, Qt::Key_F2);
    cell = editor.DBGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(cell, nullptr) << what;
    EXPECT_EQ(cell->text(), "Петрович") << what;
    QTest::keyClick(cell, Qt::Key_Escape);
    engine->CloseGrid(*editor.DBGrid1);
    editors.pop_back();
  }
}

TEST_F(GridAidsFormTest, TheUsLayoutRefusesEveryCharacterUntilTheLayoutChanges) {
  TfTEdit& editor = open("plist", "plist.dbf", {kIvanovRow});
  editor.DBGrid1->setFocus();
  cursorTo(editor, "JPOS");
  keyboard.setLayout(kUsEnglishLayout);
  const QString refusal = "Запрещено использование английских букв! Переключите раскладку!";
  dialogs.ok(refusal).ok(refusal);
  typeText(editor.DBGrid1, "a1");
  EXPECT_EQ(editor.DBGrid1->viewport()->findChild<QLineEdit*>(), nullptr) << "nothing typed";
  EXPECT_EQ(dialogs.boxes().last().caption, "Списки БД");
  keyboard.setLayout("00000419");
  typeText(editor.DBGrid1, "в");
  auto* cell = editor.DBGrid1->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(), "в");
}

// Delete and Tab type nothing: under the US layout they pass the grid's guard,
// which still refuses every key that types, on a cell and in a cell's editor.
TEST_F(GridAidsFormTest, DeleteAndTabPassTheUsLayoutGuard) {
  TfTEdit& editor = open("plist", "plist.dbf", {kIvanovRow});
  DBGrid& grid = *editor.DBGrid1;
  grid.setFocus();
  cursorTo(editor, "LAST_NAME");
  keyboard.setLayout(kUsEnglishLayout);
  const QString refusal = "Запрещено использование английских букв! Переключите раскладку!";
  const std::pair<Qt::Key, Qt::KeyboardModifiers> refused[] = {
      {Qt::Key_A, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_A, Qt::ControlModifier}};
  for (const auto& [code, modifiers] : refused) {
    dialogs.ok(refusal);
    key(editor, code, modifiers);
    dialogs.verify();
  }
  key(editor, Qt::Key_Delete);
  dialogs.verify(); // no box
  EXPECT_EQ(grid.selectedField()->name(), "LAST_NAME");
  EXPECT_EQ(grid.viewport()->findChild<QLineEdit*>(), nullptr) << "no editor opened";
  EXPECT_EQ(editor.Data()->fieldByName("LAST_NAME")->asString(), "Иванов");
  key(editor, Qt::Key_Tab);
  EXPECT_EQ(grid.selectedField()->name(), "FIRST_NAME");

  QTest::keyClick(&grid, Qt::Key_F2);
  auto* cell = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(cell, nullptr);
  cell->setCursorPosition(0);
  for (const auto& [code, modifiers] : refused) {
    dialogs.ok(refusal);
    QTest::keyClick(cell, code, modifiers);
    dialogs.verify();
  }
  QTest::keyClick(cell, Qt::Key_Delete);
  EXPECT_EQ(cell->text(), "ван");
  QTest::keyClick(cell, Qt::Key_Tab);
  EXPECT_EQ(grid.selectedField()->name(), "MID_NAME");
  EXPECT_EQ(editor.Data()->fieldByName("FIRST_NAME")->asString(), "ван");
}

// A grid key whose handler fails is the command guard's box, on a cell (a
// record paste the field cannot take) and in a cell's editor (Enter, whose
// person form cannot be opened); the editor goes on.
TEST_F(GridAidsFormTest, AGridKeyWhoseHandlerFailsIsTheGuardsBox) {
  IniFile(path("l", "copy.ini")).writeString("copy", "LNUM", "пятый");
  SetEditorFormOpener([](Form&) -> int { throw Error(QStringLiteral("Форма лица не открыта")); });
  struct Case {
    bool inCell;
    Qt::Key code;
    Qt::KeyboardModifiers modifiers;
    const char* named; // in the box
  };
  const Case cases[] = {{false, Qt::Key_V, Qt::ControlModifier, "LNUM"},
                        {true, Qt::Key_Return, Qt::NoModifier, "Форма лица не открыта"}};
  for (const Case& c : cases) {
    TfTEdit& editor = open("ulist", "ulist.dbf",
                           {{{"LNUM", "1"},
                             {"LAST_NAME", "Иванов"},
                             {"FIRST_NAME", "Иван"},
                             {"DATE_BIRTH", "01.02.1970"},
                             {"JPOS", "инженер"}}});
    DBGrid& grid = *editor.DBGrid1;
    grid.setFocus();
    cursorTo(editor, "JPOS");
    QWidget* target = &grid;
    if (c.inCell) {
      QTest::keyClick(&grid, Qt::Key_F2);
      target = grid.viewport()->findChild<QLineEdit*>();
      ASSERT_NE(target, nullptr);
    }
    dialogs.ok();
    QTest::keyClick(target, c.code, c.modifiers);
    ASSERT_EQ(dialogs.boxes().size(), 1) << c.inCell;
    EXPECT_TRUE(dialogs.boxes()[0].text.contains(QString::fromUtf8(c.named)))
        << dialogs.boxes()[0].text.toStdString();
    EXPECT_EQ(dialogs.boxes()[0].caption, "Списки БД");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Error);
    dialogs.verify();
    if (editor.Data()->state() != DataSetState::Browse) editor.Data()->cancel();
    EXPECT_TRUE(editor.isVisible()) << c.inCell;
    engine->CloseGrid(grid);
    editors.clear();
  }
}

// In an open cell Ctrl+C copies the cell's chosen text and Ctrl+V pastes the
// clipboard over the chosen text (a line break as one blank): the row is
// neither stored half-typed nor copied to or pasted from copy.ini. On a cell
// not being edited the same keys copy and paste the row.
TEST_F(GridAidsFormTest, InAnOpenCellCtrlCAndCtrlVAreTheCellsOwnAndOnACellTheRows) {
  IniFile(path("l", "copy.ini")).writeString("copy", "SNAME", "Край");
  TfTEdit& editor = open("obase", "obase.dbf",
                         {{{"ONUM", "7"}, {"ONAME", "Седьмой"}, {"MNUM", "1"}, {"SNAME", "Область"}}});
  DBGrid& grid = *editor.DBGrid1;
  grid.setFocus();
  cursorTo(editor, "ONAME");
  QTest::keyClick(&grid, Qt::Key_F2);
  auto* cell = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(cell, nullptr);
  QTest::keyClick(cell, Qt::Key_End);
  QTest::keyClick(cell, Qt::Key_Backspace); // half-typed: "Седьмо"
  cell->setSelection(0, 3);
  QTest::keyClick(cell, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Сед");
  EXPECT_EQ(IniFile(path("l", "copy.ini")).readSection("copy"), QStringList({"SNAME"}));
  EXPECT_EQ(editor.Data()->state(), DataSetState::Browse) << "nothing stored";

  QGuiApplication::clipboard()->setText("Новый\r\nСед");
  cell->setSelection(0, 3);
  QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(cell->text(), "Новый Седьмо");
  EXPECT_EQ(editor.Data()->state(), DataSetState::Browse) << "nothing stored";
  EXPECT_EQ(editor.Data()->fieldByName("SNAME")->asString(), "Область") << "no row pasted";
  QTest::keyClick(cell, Qt::Key_Return); // the cell closes from the events that follow
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.editing(); }, 5000));
  EXPECT_EQ(editor.Data()->fieldByName("ONAME")->asString(), "Новый Седьмо");

  // The cell closed: the keys are the row's again; the paste posts the row.
  QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(rows(path("t", "obase.dbf"), {"ONAME", "SNAME"}), QStringList({"Новый Седьмо|Край"}));
  QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(IniFile(path("l", "copy.ini")).readString("copy", "ONAME", "?"), "Новый Седьмо");
}

TEST_F(GridAidsFormTest, LeavingAColumnRunsItsRule) {
  IniFile flc(path("l", "flc.ini"));
  flc.writeString("separators", "-", "");
  flc.writeString("names", "LAST_NAME", "");
  table("obase", "l", "obase.dbf", {{{"ONUM", "12"}, {"ONAME", "Центральный"}}});
  TfTEdit& editor =
      open("plist", "mlist.dbf", {{{"LAST_NAME", "иванов-петров"}, {"FIRST_NAME", "Иван"}, {"ONUM", "13"}}});
  const QString noDistrict = "Не найдено наименование округа! Проверьте номер округа!";
  EXPECT_EQ(editor.DBGrid1->selectedField()->name(), "ONUM") << "the district list starts there";
  editor.DBGrid1->setFocus();
  dialogs.ok(noDistrict);
  cursorTo(editor, "LAST_NAME");
  cursorTo(editor, "FIRST_NAME");
  EXPECT_EQ(column(path("t", "mlist.dbf"), "LAST_NAME"), QStringList({"Иванов-петров"}));
  cursorTo(editor, "ONUM");
  dialogs.ok(noDistrict);
  cursorTo(editor, "ONAME");
  EXPECT_EQ(editor.DBGrid1->selectedField()->name(), "ONAME") << "the move goes on";
  EXPECT_EQ(dialogs.boxes().last().caption, "Списки БД");
}

// F2 in a name of one row, a new text, then a click on another row and
// column: the rules of the name run on the row left before the move.
TEST_F(GridAidsFormTest, AClickOnAnotherRowRunsTheColumnRuleOnTheRowLeft) {
  IniFile(path("l", "flc.ini")).writeString("names", "FIRST_NAME", "");
  const struct {
    const char* name;
    QString typed;
    QStringList boxes;
    QStringList firstNames;
  } cases[] = {
      {"capitalised", "ольга", {}, {"Ольга", "Пётр"}},
      {"required", "", {"НЕ заполнено обязательное поле Имя!"}, {"", "Пётр"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TfTEdit& editor =
        open("plist", "plist.dbf",
             {kIvanovRow, {{"LAST_NAME", "Петров"}, {"FIRST_NAME", "Пётр"}, {"DATE_BIRTH", "03.04.1980"}}});
    DBGrid& grid = *editor.DBGrid1;
    grid.setFocus();
    cursorTo(editor, "FIRST_NAME");
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* cell = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(cell, nullptr);
    QTest::keyClick(cell, Qt::Key_Backspace); // the editor opens with its text selected
    typeText(cell, c.typed);
    for (const QString& box : c.boxes)
      dialogs.ok(box);
    const QRect other = grid.visualRect(grid.model()->index(1, grid.columnOfField("LAST_NAME")));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, other.center());
    dialogs.verify();
    EXPECT_EQ(grid.selectedField()->name(), "LAST_NAME");
    EXPECT_EQ(editor.Data()->fieldByName("LAST_NAME")->asString(), "Петров") << "the row clicked is current";
    EXPECT_EQ(column(path("t", "plist.dbf"), "FIRST_NAME"), c.firstNames);
    engine->CloseGrid(grid);
    editors.clear();
  }
}

TEST_F(GridAidsFormTest, DeletionsOfAListAreQueuedInOrderAndOtherTablesOnlyCounted) {
  TfTEdit& list = open("plist", "plist.dbf",
                       {kIvanovRow,
                        {{"LAST_NAME", "Петров"}, {"FIRST_NAME", "Пётр"}, {"DATE_BIRTH", "03.04.1980"}},
                        {{"LAST_NAME", "Сидоров"}, {"FIRST_NAME", "Сидор"}, {"DATE_BIRTH", "05.06.1990"}},
                        {{"LAST_NAME", "Кузнецов"}, {"FIRST_NAME", "Кузьма"}, {"DATE_BIRTH", "07.08.1960"}}});
  dialogs.yes("Удалить Иванов Иван Иванович, 01.02.1970?")
      .no("Удалить Петров Пётр , 03.04.1980?")
      .yes("Удалить Петров Пётр , 03.04.1980?")
      .yes("Удалить Сидоров Сидор , 05.06.1990?");
  for (int i = 0; i < 4; ++i)
    list.btDelete->click();
  EXPECT_EQ(list.DeletionCount, 3);
  EXPECT_EQ(list.RowsAfterDeletion, 1);
  EXPECT_TRUE(list.RowDeleted);
  const IniFile queue(path("l", "delete.ini"));
  EXPECT_EQ(queue.readSections(), QStringList({"delete0", "delete1", "delete2"}));
  EXPECT_EQ(queue.readSection("delete1"), QStringList({"1>Петров", "2>Пётр", "3>", "4>03.04.1980"}));
  EXPECT_EQ(column(path("t", "plist.dbf"), "LAST_NAME"), QStringList({"Кузнецов"}));
  dialogs.verify();

  TfTEdit& other = open("obshob", "obshob.dbf", {{{"NAMOO", "Отделение"}}});
  dialogs.yes("Удалить выбранную запись?");
  other.btDelete->click();
  EXPECT_EQ(other.DeletionCount, 1);
  EXPECT_TRUE(other.RowDeleted);
  EXPECT_EQ(other.RowsAfterDeletion, 0);
  EXPECT_EQ(IniFile(path("l", "delete.ini")).readSections().size(), 3);

  // An empty list: no question, nothing queued.
  TfTEdit& empty = open("ulist", "ulist.dbf");
  empty.btDelete->click();
  EXPECT_EQ(empty.DeletionCount, 0);
  EXPECT_FALSE(empty.RowDeleted);
  EXPECT_EQ(IniFile(path("l", "delete.ini")).readSections().size(), 3);
}

TEST_F(GridAidsFormTest, ASavedProportionalListRemovesTheDeletedPersonsDeclarationRows) {
  for (const QString& name : tdbengine::DeclarationTables()) {
    table(name.chopped(4), "c", name);
    table(name.chopped(4), "a", name,
          {{{"LAST_NAME", "Иванов"},
            {"FIRST_NAME", "Иван"},
            {"MID_NAME", "Иванович"},
            {"DATE_BIRTH", "01.02.1970"}},
           {{"LAST_NAME", "Петров"}, {"FIRST_NAME", "Пётр"}, {"DATE_BIRTH", "03.04.1980"}}});
  }
  table("plist", "c", "plist.dbf");
  for (int saved : {0, 1}) {
    const QString file = table("plist", "t", "plist.dbf", {kIvanovRow});
    whenModal<TfTEdit>([&](TfTEdit& editor) {
      dialogs.yes("Удалить Иванов Иван Иванович, 01.02.1970?");
      editor.btDelete->click();
      editor.setModalResult(saved ? mrSaved : mrDiscarded);
    });
    OpenTableEditor(nullptr, *engine, file);
    for (const QString& name : tdbengine::DeclarationTables())
      EXPECT_EQ(column(path("a", name), "LAST_NAME"),
                saved ? QStringList({"Петров"}) : QStringList({"Иванов", "Петров"}))
          << saved << " " << name.toStdString();
  }
}
