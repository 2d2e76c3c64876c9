// The data-aware grid over a dataset: rows and the dataset's cursor move
// together, cells typed into post through the dataset, columns carry the
// dictionary's settings, keys can be dropped, and large tables are read lazily.
#include "tests/support/db_fixture.h"
#include "tests/support/form_driver.h"
#include "tests/support/qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_drive.h"

#include "platform/core/keyboard.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/keyfilter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Tests read this path back with columnInFile, beside the open Table, which tells a posted value
// from one that is still only in the row being edited.
const QString kList = QStringLiteral("c:\\t\\plist.dbf");

// Members are destroyed in reverse order, so the drive, declared first, outlives the table whose
// file lies on it. The table is built here from the path alone and opened in SetUp, once the file
// exists.
class DBGridTest : public ::testing::Test {
public:
  TempDrive drive;
  QWidget window;
  Table table{kList};
  DataSource source{&table};
  // Created without a parent. Adding them to the window's layout gives both widgets to the window,
  // which deletes them, so a test must not delete them itself.
  DBGrid* grid = new DBGrid;
  DBEdit* lastName = new DBEdit;

  void SetUp() override {
    // Later checks lean on these rows and widths. LNUM has no decimals, which is why fractions are
    // refused; 40 and 80 are where long pastes are cut. Grid rows count from 0 and recNo from 1,
    // so Петров is row 1 and record 2.
    makeTable(kList, {{"PERSONCODE", 'C', 16}, {"LNUM", 'N', 4}, {"LAST_NAME", 'C', 40}, {"DTYPE", 'C', 80}},
              {{"K1", "1", QStringLiteral("Иванов")},
               {"K2", "2", QStringLiteral("Петров")},
               {"K3", "3", QStringLiteral("Сидоров")}});
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(lastName);
    // makeTable has to run first, since this opens the file it writes.
    table.open();
    grid->setDataSource(&source);
    lastName->setDataSource(&source);
    lastName->setDataField(QStringLiteral("LAST_NAME"));
    window.resize(600, 300);
    window.show();
    window.activateWindow();
    // Keyboard focus belongs to the active window. Without this wait QApplication::focusWidget()
    // could be null, and openCell would then report that no editor opened.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Takes the first child of that type at any depth and does not look at the focus, so it suits
  // tests that open a single editor. Loops that reopen cells use openCell instead.
  template <class Editor> Editor* cellEditor() const { return grid->viewport()->findChild<Editor*>(); }

  // The cell opened by F2, as the operator opens it: its own editor, which
  // has the focus (not one an earlier case left for deletion), or null.
  QWidget* openCell(int row, const char* field) {
    grid->setFocus();
    // This also moves the dataset's cursor to the same row, so table.fieldByName reads the row of
    // the opened cell from here on.
    grid->setCurrentIndex(cell(row, field));
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    return editor && grid->isAncestorOf(editor) ? editor : nullptr;
  }
  // Looks the column up by field name, so callers do not depend on column order, and a hidden or
  // retitled column is still found.
  QModelIndex cell(int row, const char* field) const {
    return grid->model()->index(row, grid->columnOfField(QString::fromLatin1(field)));
  }
};

} // namespace

TEST_F(DBGridTest, RowMovesAndBoundEditsFollow) {
  EXPECT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(grid->model()->data(cell(2, "LAST_NAME")).toString(), QStringLiteral("Сидоров"));
  // Grid to dataset: choosing row 1 makes record 2 current, and the bound edit follows the
  // dataset.
  grid->setCurrentIndex(cell(1, "LAST_NAME"));
  EXPECT_EQ(table.recNo(), 2);
  EXPECT_EQ(lastName->text(), QStringLiteral("Петров"));
  // The other direction: the dataset moves and the grid has to follow it to row 2.
  table.last();
  EXPECT_EQ(grid->currentIndex().row(), 2);
  EXPECT_EQ(grid->currentIndex().column(), grid->columnOfField(QStringLiteral("LAST_NAME")))
      << "the column stays";
  EXPECT_EQ(lastName->text(), QStringLiteral("Сидоров"));
  lastName->selectAll();
  typeText(lastName, QStringLiteral("Сидоренко"));
  // Nothing has been posted at this point, so the model must show the current row's pending text
  // and not what the file holds.
  EXPECT_EQ(grid->model()->data(cell(2, "LAST_NAME")).toString(), QStringLiteral("Сидоренко"))
      << "the grid shows what is typed in a bound edit";
}

TEST_F(DBGridTest, CellTypedIntoIsPostedWhenTheRowIsLeft) {
  grid->setFocus();
  grid->setCurrentIndex(cell(0, "LAST_NAME"));
  // The keys go to the grid and not to an editor. The first one opens the editor, and the text
  // starts afresh: the result is Иваненко, not Иванов with letters added.
  typeText(grid, QStringLiteral("Иваненко"));
  auto* editor = cellEditor<QLineEdit>();
  ASSERT_NE(editor, nullptr) << "typing opened the cell editor";
  EXPECT_EQ(editor->text(), QStringLiteral("Иваненко"));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents(); // the editor commits from the event loop
  // Return carries the text only as far as the field. The dataset is in Edit and bound controls
  // see the new name, while the file still has Иванов.
  EXPECT_EQ(table.state(), DataSetState::Edit);
  EXPECT_EQ(lastName->text(), QStringLiteral("Иваненко"));
  EXPECT_EQ(columnInFile(kList, QStringLiteral("LAST_NAME")).at(0), QStringLiteral("Иванов"));
  // Leaving the row is what posts it. A column move within row 0 would not show this, so the test
  // goes to row 1.
  grid->setCurrentIndex(cell(1, "LAST_NAME"));
  EXPECT_EQ(table.state(), DataSetState::Browse);
  EXPECT_EQ(columnInFile(kList, QStringLiteral("LAST_NAME")),
            QStringList({QStringLiteral("Иваненко"), QStringLiteral("Петров"), QStringLiteral("Сидоров")}));
}

TEST_F(DBGridTest, ALineBreakPastedIntoACellIsOneBlank) {
  grid->setFocus();
  grid->setCurrentIndex(cell(0, "LAST_NAME"));
  // Opened by a call, the editor begins with the stored text, so selectAll is needed for the paste
  // to replace Иванов and not join it.
  grid->edit(cell(0, "LAST_NAME"));
  auto* editor = cellEditor<QLineEdit>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QGuiApplication::clipboard()->setText(QStringLiteral("Иван\nпетр"));
  editor->paste();
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents(); // the editor commits from the event loop
  // Moves to another row so that the value is posted; the next line reads the file, not the field.
  grid->setCurrentIndex(cell(1, "LAST_NAME"));
  EXPECT_EQ(columnInFile(kList, QStringLiteral("LAST_NAME")).at(0), QStringLiteral("Иван петр"));
}

// A cell shows a stored line break as a blank. Opened and left as it was, it
// writes nothing, so the break stays; typed into, it is stored as shown. The
// same for a line and for a pick list's drop-down.
TEST_F(DBGridTest, ACellLeftAsItWasWritesNothing) {
  grid->setColumnPickList(grid->columnOfField(QStringLiteral("DTYPE")), {QStringLiteral("паспорт")});
  const struct {
    const char* field;
    const char* typed; // at the end of the text; nothing when null
    // What the file must hold after the row is left. A CR LF pair shows as one blank, so ых typed
    // after "Иван ов" gives "Иван овых", while the untouched cell keeps both characters of the
    // break.
    const char* stored;
  } cases[] = {
      {"LAST_NAME", nullptr, "Иван\r\nов"},
      {"LAST_NAME", "ых", "Иван овых"},
      {"DTYPE", nullptr, "пас\nпорт"},
      {"DTYPE", "а", "пас порта"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + (c.typed ? c.typed : "left"));
    // Each case writes both fields anew through the dataset, because the case before may have
    // replaced a break with a blank. Setting them through the fields avoids the cell editor, which
    // could not put a break in.
    table.first();
    table.edit();
    table.fieldByName(QStringLiteral("LAST_NAME"))->setAsString(QStringLiteral("Иван\r\nов"));
    table.fieldByName(QStringLiteral("DTYPE"))->setAsString(QStringLiteral("пас\nпорт"));
    table.post();
    QWidget* editor = openCell(0, c.field);
    ASSERT_NE(editor, nullptr);
    // A plain cell's editor is the line itself; a pick list's is a combo box with the line inside
    // it. Keys still go to the outer editor, and only the shown text is read from the line.
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) line = editor->findChild<QLineEdit*>(); // the drop-down's line
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->text().contains('\n') || line->text().contains('\r')) << "shown as one line";
    if (c.typed) {
      // End clears any selection and puts the caret after the last character, so the typed letter
      // is added and does not replace the text.
      QTest::keyClick(editor, Qt::Key_End);
      typeText(editor, QString::fromUtf8(c.typed));
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits from the event loop
    grid->setCurrentIndex(cell(1, c.field));
    // Holds for both kinds of case: an untouched cell never put the dataset into Edit, and a
    // changed one was posted by the row move.
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(columnInFile(kList, QString::fromLatin1(c.field)).at(0), QString::fromUtf8(c.stored));
  }
}

// A number with a fraction for a field without decimals, which would store it
// rounded, is refused by its cell with a box naming the column; the field
// keeps its value. A fraction of zeros is a whole number.
TEST_F(DBGridTest, AFractionForAFieldWithoutDecimalsIsRefused) {
  ScriptedDialogs dialogs;
  // With a title set, the box names the title. Where no title is set, as in the commit-on-request
  // test, it names the field, LNUM.
  grid->setColumnTitle(grid->columnOfField(QStringLiteral("LNUM")), QStringLiteral("Номер"));
  const struct {
    const char* typed;
    // The field starts each case at 1, so a refused case must read 1 again. Point and comma both
    // count as separators: "1,5" is refused, while "2.0" is stored as 2 and "3," as 3.
    const char* stored;
    bool refused;
  } cases[] = {
      {"1.5", "1", true},  {"1,5", "1", true}, {"-0,25", "1", true}, {" 2.50", "1", true},
      {"2.0", "2", false}, {"7", "7", false},  {"3,", "3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    table.first();
    table.edit();
    table.fieldByName(QStringLiteral("LNUM"))->setAsString(QStringLiteral("1"));
    table.post();
    // The expected box is set up before Return, because the commit raises it. The box quotes the
    // text trimmed: " 2.50" is reported as «2.50».
    if (c.refused)
      dialogs.ok(QStringLiteral("В графу «Номер» можно ввести только целое число, а не «%1».")
                     .arg(QString::fromUtf8(c.typed).trimmed()));
    // qobject_cast passes null through, so the assertion below catches both a cell that did not
    // open and one that opened another kind of editor.
    auto* editor = qobject_cast<QLineEdit*>(openCell(0, "LNUM"));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typeText(editor, QString::fromUtf8(c.typed));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    grid->setCurrentIndex(cell(1, "LNUM"));
    EXPECT_EQ(columnInFile(kList, QStringLiteral("LNUM")).at(0), QString::fromUtf8(c.stored));
    dialogs.verify();
  }
}

TEST_F(DBGridTest, AnOpenCellEditorIsCommittedOnRequest) {
  grid->commitEditor(); // no editor: nothing
  // A request with no open editor must not put the dataset into Edit, or merely asking would leave
  // the row changed.
  EXPECT_EQ(table.state(), DataSetState::Browse);
  grid->setFocus();
  grid->setCurrentIndex(cell(1, "LAST_NAME")); // another row and another column at once
  EXPECT_EQ(grid->currentIndex(), cell(1, "LAST_NAME"));
  EXPECT_EQ(grid->selectedField()->name(), QStringLiteral("LAST_NAME"));
  typeText(grid, QStringLiteral("Петренко"));
  ASSERT_NE(cellEditor<QLineEdit>(), nullptr);
  // The commit is done when the call returns: no Return key and no event processing are needed
  // before the state and the field are checked.
  grid->commitEditor();
  EXPECT_EQ(table.state(), DataSetState::Edit);
  EXPECT_EQ(table.fieldByName("LAST_NAME")->asString(), QStringLiteral("Петренко"));
  // A commit on request fills the field but does not post, so the file changes only after this
  // call.
  table.post();
  EXPECT_EQ(columnInFile(kList, QStringLiteral("LAST_NAME")).at(1), QStringLiteral("Петренко"));
}

// A commit on request says whether the field took the cell's text: a text
// it refuses is its box, and the editor stays open with it, the field as it
// was; nothing to commit is taken.
TEST_F(DBGridTest, ACommitOnRequestSaysWhetherTheCellsTextWasTaken) {
  ScriptedDialogs dialogs;
  EXPECT_TRUE(grid->commitEditor()) << "no editor";
  grid->setFocus();
  grid->setCurrentIndex(cell(0, "LNUM"));
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = cellEditor<QLineEdit>();
  ASSERT_NE(editor, nullptr);
  // An untouched editor counts as taken and stays open, which is why the same pointer can be typed
  // into next.
  EXPECT_TRUE(grid->commitEditor()) << "left as it was";
  editor->selectAll();
  typeText(editor, QStringLiteral("7,5"));
  // Set up before the call, since commitEditor shows the box before it returns false.
  dialogs.ok(QStringLiteral("В графу «LNUM» можно ввести только целое число, а не «7,5»."));
  EXPECT_FALSE(grid->commitEditor());
  dialogs.verify();
  EXPECT_TRUE(grid->editing());
  EXPECT_EQ(editor->text(), QStringLiteral("7,5"));
  EXPECT_EQ(table.fieldByName("LNUM")->asString(), QStringLiteral("1"));
  // The operator can correct the refused text in place: the same editor takes 7 and the next
  // request succeeds.
  editor->selectAll();
  typeText(editor, QStringLiteral("7"));
  EXPECT_TRUE(grid->commitEditor());
  EXPECT_EQ(table.fieldByName("LNUM")->asString(), QStringLiteral("7"));
  // The accepted 7 left the row in Edit without being posted; cancel drops it.
  table.cancel();
}

// A paste into a cell makes a TAB one blank, as a line break; any other
// control character, pasted, is refused when the cell's text is written,
// naming the column and the code, and the field keeps its value.
TEST_F(DBGridTest, ATabPastedIntoACellIsABlankAndAnotherControlCharacterIsRefused) {
  ScriptedDialogs dialogs;
  grid->setColumnTitle(grid->columnOfField(QStringLiteral("LAST_NAME")), QStringLiteral("Фамилия"));
  const struct {
    QString pasted;
    QString stored;
    // The code as the box prints it, in decimal: 0x1B is 27 and 0x7F is 127. In the second case
    // the TAB gives one blank and the CR LF pair another, hence two blanks in the stored text.
    int refusedCode; // -1: taken
  } cases[] = {
      {QStringLiteral("Иван\tпетр"), QStringLiteral("Иван петр"), -1},
      {QStringLiteral("Иван\t\r\nпетр"), QStringLiteral("Иван  петр"), -1},
      {QStringLiteral("Иван") + QChar(1) + QStringLiteral("петр"), QStringLiteral("Иванов"), 1},
      {QStringLiteral("Иван") + QChar(0x1B), QStringLiteral("Иванов"), 27},
      {QStringLiteral("Иван") + QChar(0x7F), QStringLiteral("Иванов"), 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted.toStdString());
    // A refused case is expected to leave Иванов, so every pass puts that name back first.
    table.first();
    table.edit();
    table.fieldByName(QStringLiteral("LAST_NAME"))->setAsString(QStringLiteral("Иванов"));
    table.post();
    auto* editor = qobject_cast<QLineEdit*>(openCell(0, "LAST_NAME"));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QGuiApplication::clipboard()->setText(c.pasted);
    // The paste goes in by Ctrl+V, the way an operator does it, so the editor's key handling is
    // covered as well as the paste.
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    // The paste itself raises no box. The character is refused when the text is written, so the
    // box is expected from Return on.
    if (c.refusedCode >= 0)
      dialogs.ok(
          QStringLiteral("Значение поля Фамилия содержит управляющий знак с кодом %1").arg(c.refusedCode));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits from the event loop
    grid->setCurrentIndex(cell(1, "LAST_NAME"));
    dialogs.verify();
    // The row can still be left after a refusal: the field kept its value, and nothing remains in
    // Edit.
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(columnInFile(kList, QStringLiteral("LAST_NAME")).at(0), c.stored);
  }
}

TEST_F(DBGridTest, AKeyTheCellEditorLeavesReachesTheGridsHandlersOnce) {
  int returns = 0;
  // The handler is set on the grid alone, yet must also hear Return pressed in the editor. Qt
  // hands a key a child does not accept to its parent, so the count guards against both a lost key
  // and one heard twice.
  onKeyDown(grid, [&](int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return) ++returns;
  });
  grid->setFocus();
  grid->setCurrentIndex(cell(0, "LAST_NAME"));
  typeText(grid, QStringLiteral("Ив"));
  auto* editor = cellEditor<QLineEdit>();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(QApplication::focusWidget(), editor);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(returns, 1);
  QCoreApplication::processEvents();
  // The second press goes straight to the grid with no editor in between; the total of 2 shows
  // that this route counts once too.
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(returns, 2);
}

TEST_F(DBGridTest, InsertedRowShowsAtTheCursorUntilPosted) {
  // Record 2 is grid row 1. The insert opens its blank row there and pushes Петров from row 1 to
  // row 2, so the grid has four rows before anything is posted.
  table.setRecNo(2);
  table.insert();
  EXPECT_EQ(grid->model()->rowCount(), 4);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(grid->model()->data(cell(1, "LAST_NAME")).toString(), QString());
  EXPECT_EQ(grid->model()->data(cell(2, "LAST_NAME")).toString(), QStringLiteral("Петров"));
  // Writes through the model with no editor; the dataset is already inserting, so the value goes
  // into the new row.
  EXPECT_TRUE(grid->model()->setData(cell(1, "LAST_NAME"), QStringLiteral("Новиков")));
  table.post();
  EXPECT_EQ(grid->model()->rowCount(), 4);
  // Posting must not move the new row or the cursor. In the file only the number of records is
  // checked, not their order.
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(grid->model()->data(cell(1, "LAST_NAME")).toString(), QStringLiteral("Новиков"));
  EXPECT_EQ(columnInFile(kList, QStringLiteral("LAST_NAME")).size(), 4);
}

TEST_F(DBGridTest, ColumnSettingsAndPickListEditor) {
  // Column numbers are taken before PERSONCODE is hidden and used after it: hiding a column does
  // not renumber the others.
  const int name = grid->columnOfField(QStringLiteral("LAST_NAME"));
  const int kind = grid->columnOfField(QStringLiteral("DTYPE"));
  grid->setColumnVisible(grid->columnOfField(QStringLiteral("PERSONCODE")), false);
  grid->setColumnWidth(name, 150);
  grid->setColumnTitle(name, QStringLiteral("Фамилия"));
  grid->setColumnTitleColor(name, infoBackgroundColor());
  grid->setColumnPickList(kind, {QStringLiteral("паспорт гражданина РФ"), QStringLiteral("военный билет")});
  EXPECT_TRUE(grid->isColumnHidden(0));
  EXPECT_EQ(grid->columnWidth(name), 150);
  EXPECT_EQ(grid->model()->headerData(name, Qt::Horizontal).toString(), QStringLiteral("Фамилия"));
  EXPECT_EQ(grid->model()->headerData(name, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
            infoBackgroundColor());
  // A column without a title of its own falls back to the field name.
  EXPECT_EQ(grid->model()->headerData(kind, Qt::Horizontal).toString(), QStringLiteral("DTYPE"));

  grid->setFocus();
  grid->setCurrentIndex(cell(0, "DTYPE"));
  grid->edit(cell(0, "DTYPE"));
  auto* combo = cellEditor<QComboBox>();
  ASSERT_NE(combo, nullptr) << "a pick list edits with a drop-down";
  EXPECT_EQ(combo->count(), 2);
  // Choosing an item in code changes only the drop-down; the field gets the text when Return
  // commits it.
  combo->setCurrentIndex(1);
  QTest::keyClick(combo, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(table.fieldByName(QStringLiteral("DTYPE"))->asString(), QStringLiteral("военный билет"));
}

// A cell's editor keeps to the field's width, a pick list's drop-down as a
// line: a longer paste is cut where the operator sees it, and the row holds
// what the editor showed.
TEST_F(DBGridTest, ACellEditorKeepsToTheFieldsWidth) {
  grid->setColumnPickList(grid->columnOfField(QStringLiteral("DTYPE")), {QStringLiteral("паспорт")});
  // The prefix is 7 characters, 107 in all, longer than either field. LAST_NAME should keep the
  // prefix and 33 letters, DTYPE the prefix and 73.
  const QString pasted = QStringLiteral("Иванов-") + QString(100, QChar(u'я'));
  for (const char* field : {"LAST_NAME", "DTYPE"}) {
    SCOPED_TRACE(field);
    QWidget* editor = openCell(0, field);
    ASSERT_NE(editor, nullptr);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) line = combo->lineEdit();
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    line->paste();
    // Read before Return, because the editor closes on commit and its text is compared with the
    // field afterwards.
    const QString shown = line->text();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits from the event loop
    const int width = QString::fromLatin1(field) == QLatin1String("DTYPE") ? 80 : 40;
    EXPECT_EQ(shown, pasted.left(width));
    EXPECT_EQ(table.fieldByName(QString::fromLatin1(field))->asString(), shown);
  }
}

TEST_F(DBGridTest, ColumnExitSeesTheColumnLeft) {
  QStringList events;
  QObject::connect(grid, &DBGrid::colExit,
                   [&] { events << QStringLiteral("exit ") + grid->selectedField()->name(); });
  QObject::connect(grid, &DBGrid::colEnter,
                   [&] { events << QStringLiteral("enter ") + grid->selectedField()->name(); });
  // Gives the test a known starting column; the events of this move are cleared, so only the next
  // two moves are recorded.
  grid->setCurrentIndex(cell(0, "LNUM"));
  events.clear();
  // Each handler asks for selectedField at the moment of its signal. The exit must therefore come
  // while LNUM is still selected, and the enter once LAST_NAME is.
  grid->setCurrentIndex(cell(0, "LAST_NAME"));
  grid->setCurrentIndex(cell(1, "LAST_NAME"));
  EXPECT_EQ(events, QStringList({"exit LNUM", "enter LAST_NAME"})) << "a row move alone is no column event";
  grid->setReadOnly(true);
  EXPECT_FALSE(grid->model()->flags(cell(0, "LAST_NAME")).testFlag(Qt::ItemIsEditable));
}

TEST_F(DBGridTest, DoubleClickOnARowReportsThatRow) {
  int clicks = 0;
  QString person;
  QObject::connect(grid, &DBGrid::dblClick, [&] {
    ++clicks;
    // Read inside the handler, so the cursor must already be on the clicked row when the signal
    // comes; K3 belongs to row 2.
    person = table.fieldByName(QStringLiteral("PERSONCODE"))->asString();
  });
  // visualRect gives viewport coordinates, so the mouse events below are sent to the viewport and
  // not to the grid.
  const QPoint onRow = grid->visualRect(cell(2, "LAST_NAME")).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, onRow);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, onRow);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(person, QStringLiteral("K3"));
  EXPECT_EQ(table.state(), DataSetState::Browse) << "a double click opens no editor";
}

// A double-click that takes the focus from a cell whose text is refused
// gives the cell's box and reports no double click, wherever it lands; the
// next one, with nothing refused, reports its row.
TEST_F(DBGridTest, ADoubleClickLeavingARefusedCellReportsNothing) {
  ScriptedDialogs dialogs;
  int clicks = 0;
  QObject::connect(grid, &DBGrid::dblClick, [&] { ++clicks; });
  // Two landing places: the refused cell itself and its neighbour in the same row.
  for (const char* target : {"LNUM", "LAST_NAME"}) {
    SCOPED_TRACE(target);
    auto* editor = qobject_cast<QLineEdit*>(openCell(0, "LNUM"));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("7,5"));
    QTest::keySequence(editor, QKeySequence::Paste);
    // Expected before the mouse acts, because taking the focus from the editor is what commits the
    // text and raises the box.
    dialogs.ok(QStringLiteral("В графу «LNUM» можно ввести только целое число, а не «7,5»."));
    const QPoint at = grid->visualRect(cell(0, target)).center();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    dialogs.verify();
    EXPECT_EQ(clicks, 0);
    // Lets pending events run before the second double click, which must find no refused text
    // waiting and so count once.
    QCoreApplication::processEvents();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(table.fieldByName(QStringLiteral("LNUM"))->asString(), QStringLiteral("1"));
    clicks = 0;
  }
}

TEST_F(DBGridTest, GuardDropsKeysTypedIntoTheGridAndItsEditor) {
  ScriptedDialogs dialogs;
  ScriptedKeyboard keyboard(QStringLiteral("00000419"));
  int guarded = 0;
  // Setting the key to a null character drops it. The guard acts only under the layout it compares
  // with, the one later set as 00000409.
  onKeyPress(grid, [&](QChar& key) {
    if (keyboardLayoutName() == QLatin1String(kUsEnglishLayout)) {
      ++guarded;
      key = QChar();
    }
  });
  grid->setFocus();
  grid->setCurrentIndex(cell(0, "LAST_NAME"));
  // Typed under the other layout, so the guard lets both letters through and they open the editor.
  typeText(grid, QStringLiteral("Ив"));
  auto* editor = cellEditor<QLineEdit>();
  ASSERT_NE(editor, nullptr);
  keyboard.setLayout(QStringLiteral("00000409"));
  // The handler belongs to the grid but must see the editor's keys too: two letters raise the
  // count by exactly two, and neither reaches the text.
  typeText(editor, QStringLiteral("ab"));
  EXPECT_EQ(editor->text(), QStringLiteral("Ив"));
  EXPECT_EQ(guarded, 2) << "each key seen once";
  keyboard.setLayout(QStringLiteral("00000419"));
  QTest::keyClick(editor, Qt::Key_Escape); // Escape types a character too: the guard would drop it
  QCoreApplication::processEvents();
  keyboard.setLayout(QStringLiteral("00000409"));
  // With the editor closed the key goes to the grid itself. It is counted, bringing the total to
  // 3, and dropped before it can open an editor.
  typeText(grid, QStringLiteral("x"));
  EXPECT_EQ(guarded, 3);
  EXPECT_EQ(QApplication::focusWidget(), grid) << "a dropped key opens no editor";
}

TEST(DBGridLarge, RowsAreReadAsTheyComeIntoView) {
  TempDrive drive;
  const QString path = QStringLiteral("c:\\big.dbf");
  QList<QStringList> rows;
  for (int i = 0; i < 20000; ++i)
    rows << QStringList{QString::number(i), QStringLiteral("Фамилия %1").arg(i)};
  makeTable(path, {{"NUM", 'N', 6}, {"NAME", 'C', 30}}, rows);
  Table table(path);
  table.open();
  DataSource source(&table);
  // Declared after the table and the source, so it is destroyed before the two objects it reads
  // from.
  DBGrid grid;
  grid.setDataSource(&source);
  grid.resize(400, 300);
  grid.show();
  QTest::qWait(10);
  // The row count covers the whole table, though rows are read as they come into view.
  EXPECT_EQ(grid.model()->rowCount(), 20000);
  table.last();
  QTest::qWait(10);
  EXPECT_EQ(grid.currentIndex().row(), 19999);
  // Row 19990 is not the current one, so its text has to be fetched from elsewhere in the table;
  // the next check is that the cursor stays on record 20000, grid row 19999.
  EXPECT_EQ(grid.model()->data(grid.model()->index(19990, 1)).toString(), QStringLiteral("Фамилия 19990"));
  EXPECT_EQ(table.recNo(), 20000) << "reading rows leaves the cursor where it was";
}
