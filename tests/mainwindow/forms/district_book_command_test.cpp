// "Формирование справочника округов" of the service menu: the district book
// edited in the grid is saved only as the district import would take it.
#include "exchange/xobway.h"
#include "mainwindow_fixture.h"
#include "platform/widgets/dbgrid.h"
#include "support/form_driver.h"
#include "tableeditor/xdbedit.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class DistrictBookCommand : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    copySchemaTemplate("obase", drive.host(pelvorn("base1\\clean\\obase.dbf")));
    copySchemaTemplate("obase", drive.host(book()));
    addRows(book(),
            {{{"OTYPE", "1"}, {"ONUM", "7"}, {"ONAME", "Седьмой"}, {"MNUM", "1"}, {"SNAME", "Область"}},
             {{"OTYPE", "1"}, {"ONUM", "8"}, {"ONAME", "Восьмой"}, {"MNUM", "1"}, {"SNAME", "Область"}},
             {{"OTYPE", "1"}, {"ONUM", "9"}, {"ONAME", "Девятый"}, {"MNUM", "1"}, {"SNAME", "Область"}}});
    open();
    choose(0);
    dialogs.verify();
  }

  static QString book() { return pelvorn("base1\\list\\obase.dbf"); }

  enum class Entry { Typed, Pasted };

  // Puts the text in place of a cell's text, as the operator does: F2, the
  // whole text chosen, the text typed, or deleted and the text pasted with
  // Ctrl+V, Tab to the next column.
  static void enter(TfTEdit& editor, int row, const char* field, const QString& text,
                    Entry how = Entry::Typed) {
    platform::DBGrid& grid = *editor.DBGrid1;
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(row, grid.columnOfField(field)));
    QTest::keyClick(&grid, Qt::Key_F2);
    // The cell's own editor, not one a cell before left for deletion.
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(cell && grid.isAncestorOf(cell)) << field;
    cell->selectAll();
    if (how == Entry::Typed) {
      typeText(cell, text);
    } else {
      QTest::keyClick(cell, Qt::Key_Backspace);
      QGuiApplication::clipboard()->setText(text);
      QTest::keySequence(cell, QKeySequence::Paste);
    }
    QTest::keyClick(cell, Qt::Key_Tab);
  }

  // A field of every row of the editor's table, as it holds them.
  static QStringList columnOf(TfTEdit& editor, const char* field) {
    platform::DataSet& data = *editor.Data();
    QStringList values;
    for (data.first(); !data.eof(); data.next())
      values << data.fieldByName(field)->asString();
    return values;
  }

  // "Формирование справочника округов", then the chooser's "Редактировать
  // справочник", which runs the editor in its own loop (driven by the
  // caller's watch); the chooser is closed once the editor is done.
  void editOnceThroughTheChooser() {
    whenModal<TForm8>([](TForm8& chooser) {
      QTimer::singleShot(0, &chooser, [&chooser] {
        QTest::mouseClick(chooser.Button2, Qt::LeftButton);
        QTest::mouseClick(chooser.Button4, Qt::LeftButton);
      });
    });
    window->N36->trigger();
  }

  // Once the editor is the active window, as the operator's keys need: the
  // edit, then "Выход с сохранением", through the chooser once.
  void editAndSaveThroughTheChooser(const std::function<void(TfTEdit&)>& edit) {
    untilDone(
        [&edit] {
          const QPointer<TfTEdit> editor = activeModal<TfTEdit>();
          if (!editor || !editor->isActiveWindow()) return false;
          edit(*editor);
          QTest::mouseClick(editor->btSave, Qt::LeftButton);
          if (editor) failIfLeftOpen(editor, 10000, QStringLiteral("\"Выход с сохранением\""));
          return true;
        },
        10000, QStringLiteral("the edit of the book"));
    editOnceThroughTheChooser();
  }

  // The operator at each window that comes up, once it is active and the
  // editor before it is gone: the chooser's edit, the edit and its save, the
  // edit looked at and left, the chooser closed. What the editor holds when it
  // comes back goes to seen, one list per field asked for.
  void editRefusedAndLook(const std::function<void(TfTEdit&)>& edit, const QStringList& fields,
                          QList<QStringList>& seen) {
    bool editChosen = false, chooserClosed = false, late = false;
    int editorOpenings = 0;
    QPointer<TfTEdit> last;
    QElapsedTimer clock;
    clock.start();
    QTimer operatorAtTheWindows;
    QObject::connect(&operatorAtTheWindows, &QTimer::timeout, [&] {
      if (clock.elapsed() > 10000) { // a window that never came: end each one left
        late = true;
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        return;
      }
      if (!last.isNull()) return;
      if (auto* chooser = activeModal<TForm8>()) {
        if (!editChosen && chooser->isActiveWindow()) {
          editChosen = true;
          // The click runs the editors: from a timer of its own, so that this
          // one goes on meanwhile.
          QTimer::singleShot(0, chooser, [chooser] { QTest::mouseClick(chooser->Button2, Qt::LeftButton); });
        } else if (editorOpenings == 2 && !chooserClosed) {
          chooserClosed = true;
          const QPointer<TForm8> closing = chooser;
          QTest::mouseClick(chooser->Button4, Qt::LeftButton);
          if (closing) failIfLeftOpen(closing, 10000, QStringLiteral("the chooser's close"));
        }
        return;
      }
      TfTEdit* editor = activeModal<TfTEdit>();
      if (!editor || !editor->isActiveWindow()) return;
      last = editor;
      if (++editorOpenings == 1) {
        edit(*editor);
        QTest::mouseClick(editor->btSave, Qt::LeftButton);
        if (last) failIfLeftOpen(last, 10000, QStringLiteral("\"Выход с сохранением\""));
      } else {
        for (const QString& field : fields)
          seen << columnOf(*editor, field.toLatin1().constData());
        QTest::mouseClick(editor->btQuit, Qt::LeftButton);
        if (last) failIfLeftOpen(last, 10000, QStringLiteral("\"Выход без сохранения\""));
      }
    });
    operatorAtTheWindows.start(0);
    window->N36->trigger();
    operatorAtTheWindows.stop();
    dialogs.verify();
    EXPECT_FALSE(late) << "a window the operator waited for never came";
    EXPECT_EQ(editorOpenings, 2);
    EXPECT_TRUE(chooserClosed);
  }
};

// What the district import refuses, typed into the grid and saved: a district
// number of another row, a negative count of mandates. One box names each
// faulty row; the editor comes back on its working copy holding the edit, and
// the book and its derived files stay as they were.
TEST_F(DistrictBookCommand, AnEditTheImportWouldRefuseNamesItsRowsAndComesBack) {
  dialogs.ok("Справочник округов не сохранен: в нем есть ошибки.\n"
             "строка 2: округ 7 уже указан в строке 1\n"
             "строка 3: число мандатов «-3» не целое неотрицательное число");
  QList<QStringList> seen;
  editRefusedAndLook(
      [](TfTEdit& editor) {
        enter(editor, 1, "ONUM", "7");
        enter(editor, 2, "MNUM", "-3");
      },
      {"ONUM", "MNUM"}, seen);
  ASSERT_EQ(seen.size(), 2);
  EXPECT_EQ(seen[0], QStringList({"7", "7", "9"})) << "the refused edit comes back";
  EXPECT_EQ(seen[1], QStringList({"1", "1", "-3"}));
  EXPECT_EQ(rowsInFile(book(), {"ONUM", "MNUM"}), QStringList({"7|1", "8|1", "9|1"}));
  EXPECT_FALSE(platform::files::fileExists(pelvorn("base1\\list\\okrugs.ini")));
  EXPECT_FALSE(platform::files::fileExists(pelvorn("base1\\list\\obase.txt")));
}

// A "#" cannot be typed past the layout guard, but a paste brings it: in a
// district's or a subject's name it would split the district's line of
// obase.txt, as the district import would refuse it. The save names the row
// and the field; nothing of the book or its texts changes.
TEST_F(DistrictBookCommand, AHashPastedIntoANameIsRefusedAsTheImportRefusesIt) {
  dialogs.ok("Справочник округов не сохранен: в нем есть ошибки.\n"
             "строка 1: значение поля ONAME содержит знак «#»\n"
             "строка 3: значение поля SNAME содержит знак «#»");
  QList<QStringList> seen;
  editRefusedAndLook(
      [](TfTEdit& editor) {
        enter(editor, 0, "ONAME", "Тверская#область", Entry::Pasted);
        enter(editor, 2, "SNAME", "#", Entry::Pasted);
      },
      {"ONAME", "SNAME"}, seen);
  ASSERT_EQ(seen.size(), 2);
  EXPECT_EQ(seen[0], QStringList({"Тверская#область", "Восьмой", "Девятый"}));
  EXPECT_EQ(seen[1], QStringList({"Область", "Область", "#"}));
  EXPECT_EQ(rowsInFile(book(), {"ONAME", "SNAME"}),
            QStringList({"Седьмой|Область", "Восьмой|Область", "Девятый|Область"}));
  EXPECT_FALSE(platform::files::fileExists(pelvorn("base1\\list\\okrugs.ini")));
  EXPECT_FALSE(platform::files::fileExists(pelvorn("base1\\list\\obase.txt")));
  EXPECT_FALSE(platform::files::fileExists(pelvorn("base1\\list\\sub_okr.txt")));
}

// A NUL or a 0x1A pasted into a name would end the districts' texts for their
// readers and go raw into the keys of okrugs.ini: the cell refuses it as it
// is left, naming the field and the character, and goes back to the stored
// name, which the save keeps.
TEST_F(DistrictBookCommand, AControlCharacterPastedIntoANameIsRefused) {
  dialogs.ok("Значение поля ONAME содержит управляющий знак с кодом 0")
      .ok("Значение поля SNAME содержит управляющий знак с кодом 26")
      .ok("Количество мандатов не соответствует введенному максимальному числу кандидатов по "
          "мажоритарной системе");
  QStringList shown;
  editAndSaveThroughTheChooser([&shown](TfTEdit& editor) {
    enter(editor, 0, "ONAME", "Б" + QString(QChar(0)) + "ляков", Entry::Pasted);
    enter(editor, 2, "SNAME", "Область" + QString(QChar(0x1A)), Entry::Pasted);
    shown = columnOf(editor, "ONAME") + columnOf(editor, "SNAME");
  });
  dialogs.verify();
  EXPECT_EQ(shown, QStringList({"Седьмой", "Восьмой", "Девятый", "Область", "Область", "Область"}));
  EXPECT_EQ(rowsInFile(book(), {"ONAME", "SNAME"}),
            QStringList({"Седьмой|Область", "Восьмой|Область", "Девятый|Область"}));
}

// A name pasted from another program whose lines break with the line
// separator (or NEL, or the paragraph separator) goes into its cell as one
// line, the break a blank, and the book saves it.
TEST_F(DistrictBookCommand, ALineSeparatorPastedIntoANameIsOneBlank) {
  dialogs.ok("Количество мандатов не соответствует введенному максимальному числу кандидатов по "
             "мажоритарной системе");
  editAndSaveThroughTheChooser([](TfTEdit& editor) {
    enter(editor, 0, "ONAME", QStringLiteral("Тверской\u2028северный"), Entry::Pasted);
    enter(editor, 1, "ONAME", QStringLiteral("Восьмой\u0085южный"), Entry::Pasted);
    enter(editor, 2, "SNAME", QStringLiteral("Тверская\u2029область"), Entry::Pasted);
  });
  dialogs.verify();
  EXPECT_EQ(rowsInFile(book(), {"ONAME", "SNAME"}),
            QStringList({"Тверской северный|Область", "Восьмой южный|Область", "Девятый|Тверская область"}));
  EXPECT_TRUE(platform::files::fileExists(pelvorn("base1\\list\\obase.txt")));
}

// F2, End, BackSpace, Ctrl+V of a fraction and Enter on a count of mandates:
// the cell refuses what it holds then and stays open with it; Escape gives
// back the stored value, which "Выход с сохранением" saves. Neither the
// half-typed text nor a row copied before (copy.ini) reaches the row on the
// way.
TEST_F(DistrictBookCommand, AFractionPastedIntoAnOpenCellIsRefusedAndTheStoredCountIsSaved) {
  for (const bool rowCopied : {false, true}) {
    if (rowCopied) platform::IniFile(pelvorn("base1\\list\\copy.ini")).writeString("copy", "MNUM", "4");
    dialogs.ok("В графу «MNUM» можно ввести только целое число, а не «7,5».")
        .ok("Количество мандатов не соответствует введенному максимальному числу кандидатов по "
            "мажоритарной системе");
    QGuiApplication::clipboard()->setText("7,5");
    QString pasted;
    whenModal<TfTEdit>([&pasted](TfTEdit& editor) {
      platform::DBGrid& grid = *editor.DBGrid1;
      grid.setFocus();
      grid.setCurrentIndex(grid.model()->index(0, grid.columnOfField("MNUM")));
      QTest::keyClick(&grid, Qt::Key_F2);
      auto* cell = grid.viewport()->findChild<QLineEdit*>();
      if (cell) {
        QTest::keyClick(cell, Qt::Key_End);
        QTest::keyClick(cell, Qt::Key_Backspace);
        QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
        pasted = cell->text();
        QTest::keyClick(cell, Qt::Key_Return);
        EXPECT_TRUE(grid.editing()) << "the refused text stays for the operator to mend";
        if (cell) QTest::keyClick(cell, Qt::Key_Escape); // the cell closes from the events that follow
        EXPECT_TRUE(QTest::qWaitFor([&grid] { return !grid.editing(); }, 5000));
      }
      QTest::mouseClick(editor.btSave, Qt::LeftButton);
    });
    editOnceThroughTheChooser();
    dialogs.verify();
    EXPECT_EQ(pasted, "7,5") << "the clipboard in place of what the cell held, row copied " << rowCopied;
    EXPECT_EQ(rowsInFile(book(), {"ONUM", "MNUM"}), QStringList({"7|1", "8|1", "9|1"}))
        << "row copied " << rowCopied;
  }
}

} // namespace
