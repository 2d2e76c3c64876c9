// The district reference book's operation chooser over campaign 1's list
// folder: edits in the table editor on a working copy, the import and the
// delete.
#include "tests/exchange/district_book_fixture.h"
#include "tests/support/form_driver.h"
#include "tests/support/locked_file.h"
#include "tests/support/snapshot.h"

#include "engine/xdbengine.h"
#include "exchange/xobway.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/text.h"
#include "tableeditor/xdbedit.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The cases share the fixture's engine, drive and scripted dialogs, and each builds its own
// TForm8. Rows typed through addDistrict reach only the editor's working copy, so a case shows by
// how it ends the editor, with btSaveClick or btQuitClick, whether the book may change.
class DistrictBookTest : public DistrictBookFixture {
protected:
  // Runs the edit with the action applied to the table editor once it is up;
  // the action must end the editor: one still open within seconds fails the
  // test at the caller's line and is closed.
  void edit(TForm8& form, const std::function<void(TfTEdit&)>& act,
            std::source_location where = std::source_location::current()) {
    // Set inside the callback, because a missing editor makes the callback return quietly; the
    // expectation after Button2Click then reports it.
    bool seen = false;
    // The callback is queued before Button2Click, which comes back only after the modal editor has
    // ended; the timer fires in the editor's own event loop.
    QTimer::singleShot(0, [&] {
      // The pointer turns null if the action destroys the editor, so the left-open check below is
      // skipped for one that is already gone.
      const QPointer<TfTEdit> editor = activeModal<TfTEdit>();
      if (!editor) return;
      seen = true;
      act(*editor);
      if (editor) failIfLeftOpen(editor, 10000, QStringLiteral("the action on the table editor"), where);
    });
    form.Button2Click();
    EXPECT_TRUE(seen) << "no editor came up";
  }

  // Posts one row of type 1 with a fixed SNAME. The post changes the table behind the editor, not
  // obase.dbf in the list folder; the caller still has to save or quit.
  static void addDistrict(TfTEdit& editor, const char* number, const char* name, const char* mandates) {
    DataSet& data = *editor.Data();
    data.append();
    data.fieldByName("OTYPE")->setAsString("1");
    data.fieldByName("ONUM")->setAsString(number);
    data.fieldByName("ONAME")->setAsString(name);
    data.fieldByName("MNUM")->setAsString(mandates);
    data.fieldByName("SNAME")->setAsString("Область");
    data.post();
  }

  // The book itself, in the list folder. The editor's working copy has the same file name in the
  // folder "t".
  QString book() const { return path("l", "obase.dbf"); }
};

} // namespace

TEST_F(DistrictBookTest, AFirstSavedEditMakesTheBookAndItsDerivedFiles) {
  TForm8 form(nullptr, engine.get());
  // There is no book yet, so there is nothing to delete.
  EXPECT_FALSE(form.Button1->isEnabled());
  // The value -1 tells a callback that never ran from a table that really has 0 rows.
  int journalRows = -1, rows = -1;
  // The box has to be scripted before the save that raises it. It is only a warning: the checks
  // below find the book written all the same.
  dialogs.ok("Количество мандатов не соответствует введенному максимальному числу кандидатов по мажоритарной "
             "системе");
  edit(form, [&](TfTEdit& editor) {
    // Read while the editor is still open, which proves that the journal row comes before the
    // editing and does not depend on the save.
    journalRows = columnInFile(path("log", "log.dbf"), "ACTN_CODE").size();
    rows = editor.Data()->recordCount();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Редактирование таблицы"));
    // District 2 is entered before district 1, so the ONAME check below also shows that the book
    // keeps the order of entry and is not sorted by number.
    addDistrict(editor, "2", "Второй", "1");
    addDistrict(editor, "1", "Первый", "2");
    editor.btSaveClick();
  });
  EXPECT_EQ(journalRows, 1); // journal 14 before the editor
  EXPECT_EQ(columnInFile(path("log", "log.dbf"), "ACTN_CODE"), QStringList({"14"}));
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(column(book(), "ONAME"), QStringList({"Второй", "Первый"}));
  EXPECT_EQ(IniFile(path("l", "okrugs.ini")).readInteger("omax", "1_1", 0), 2);
  EXPECT_TRUE(files::fileExists(path("l", "obase.txt")));
  EXPECT_TRUE(form.Button1->isEnabled());
}

TEST_F(DistrictBookTest, ALeftEditChangesNothing) {
  // The book starts with one row, so a working copy written back by mistake would show up as a
  // second name.
  addRows(table("obase", "l", "obase.dbf"), {{{"OTYPE", "1"}, {"ONUM", "1"}, {"ONAME", "Первый"}}});
  TForm8 form(nullptr, engine.get());
  edit(form, [&](TfTEdit& editor) {
    addDistrict(editor, "2", "Второй", "1");
    editor.btQuitClick();
  });
  EXPECT_EQ(column(book(), "ONAME"), QStringList({"Первый"}));
  EXPECT_FALSE(files::fileExists(path("l", "okrugs.ini")));
}

TEST_F(DistrictBookTest, AFailedCopyBackLeavesBookAndDerivedFilesAsTheyWere) {
  TForm8 form(nullptr, engine.get());
  // No text is given here; the recorded box is examined after the edit instead.
  dialogs.ok();
  edit(form, [&](TfTEdit& editor) {
    addDistrict(editor, "1", "Первый", "0");
    // The book cannot be replaced.
    QFile::remove(drive.host(book()));
    // A folder with something in it now stands at the book's name, so a file can neither overwrite
    // it nor take its place by a plain delete.
    QDir().mkpath(drive.host(book()) + "/blocked");
    // The editor comes back on the working copy; the operator leaves it.
    whenModal<TfTEdit>([](TfTEdit& again) {
      EXPECT_EQ(again.Data()->recordCount(), 1);
      again.btQuitClick();
    });
    // The save comes last, since the failure box and the second editor both appear while it runs
    // and their handlers must already be waiting.
    editor.btSaveClick();
  });
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.boxes()[0].text.contains("не сохранен")) << dialogs.boxes()[0].text.toStdString();
  EXPECT_FALSE(files::fileExists(path("l", "okrugs.ini")));
  EXPECT_FALSE(files::fileExists(path("l", "obase.txt")));
  // The row survives in the working copy even after the operator quits, so a failed save does not
  // lose what was typed.
  EXPECT_EQ(column(path("t", "obase.dbf"), "ONAME"), QStringList({"Первый"}));
}

TEST_F(DistrictBookTest, ADistrictTheDerivedFilesCannotHoldKeepsTheBookAsItWas) {
  addRows(table("obase", "l", "obase.dbf"), {{{"OTYPE", "1"}, {"ONUM", "1"}, {"ONAME", "Первый"}}});
  TForm8 form(nullptr, engine.get());
  dialogs.ok();
  edit(form, [&](TfTEdit& editor) {
    // The name contains "=", the character that parts key from value in an ini file such as
    // okrugs.ini.
    addDistrict(editor, "2", "Имя=значение", "1");
    whenModal<TfTEdit>([](TfTEdit& again) {
      EXPECT_EQ(again.Data()->recordCount(), 2) << "the refused edit comes back";
      again.btQuitClick();
    });
    editor.btSaveClick();
  });
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.boxes()[0].text.contains("Имя=значение")) << dialogs.boxes()[0].text.toStdString();
  EXPECT_EQ(column(book(), "ONAME"), QStringList({"Первый"}));
  EXPECT_FALSE(files::fileExists(path("l", "okrugs.ini")));
}

TEST_F(DistrictBookTest, ImportDeleteAndEditAgain) {
  TForm8 form(nullptr, engine.get());
  // After "no" the file chooser must not come up, and the delete button stays as it was.
  dialogs.no("Импортировать справочник округов из файла?");
  form.Button3Click();
  EXPECT_FALSE(form.Button1->isEnabled());
  // The empty optional stands for a chooser closed without a file.
  dialogs.yes("Импортировать справочник округов из файла?").file(std::nullopt);
  form.Button3Click();
  EXPECT_TRUE(form.Button1->isEnabled()); // though nothing was imported
  EXPECT_FALSE(files::fileExists(book()));

  // Lines end in CR LF, are encoded in cp1251 and have fields parted by "#". The third field
  // becomes ONAME: "1#2#Второй#0#Область" gives "Второй".
  drive.writeFile(path("l", "okruga.txt"), toCp1251("1#1#Первый#0#Область\r\n1#2#Второй#0#Область\r\n"));
  dialogs.yes().file(path("l", "okruga.txt"));
  form.Button3Click();
  EXPECT_EQ(column(book(), "ONAME"), QStringList({"Первый", "Второй"}));
  EXPECT_TRUE(files::fileExists(path("l", "okrugs.ini")));

  dialogs.no("Удалить сущестующий справочник?");
  form.Button1Click();
  EXPECT_TRUE(files::fileExists(book()));
  dialogs.yes("Удалить сущестующий справочник?");
  form.Button1Click();
  EXPECT_FALSE(files::fileExists(book()));
  EXPECT_FALSE(form.Button1->isEnabled());
  EXPECT_TRUE(files::fileExists(path("l", "okrugs.ini"))); // the derived files stay

  int rows = -1;
  // With the book deleted, the editor must open on an empty table and not on rows left in an older
  // working copy.
  edit(form, [&](TfTEdit& editor) {
    rows = editor.Data()->recordCount();
    editor.btQuitClick();
  });
  EXPECT_EQ(rows, 0);
  form.Button4Click();
  EXPECT_EQ(form.modalResult(), mrCancel);
}

// A book that cannot be deleted is named in a box, and the button stays for
// another try.
TEST_F(DistrictBookTest, ABookThatCannotBeDeletedIsNamedAndTheButtonStays) {
  addRows(table("obase", "l", "obase.dbf"), {{{"OTYPE", "1"}, {"ONUM", "1"}, {"ONAME", "Первый"}}});
  // Locked only after the row is written, because a locked file could not take it.
  LockedFile locked(drive.host(book()));
  if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
  TForm8 form(nullptr, engine.get());
  // The form is shown because this case sends a real mouse click to the button, where the others
  // call the handler directly.
  form.show();
  dialogs.yes("Удалить сущестующий справочник?").ok("Не удалось удалить файл " + book());
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  dialogs.verify();
  EXPECT_TRUE(form.Button1->isEnabled());
  EXPECT_EQ(column(book(), "ONAME"), QStringList({"Первый"}));
}

TEST_F(DistrictBookTest, Picture) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  TForm8 form(nullptr, engine.get());
  // A fixed size keeps the picture independent of the form's default dimensions.
  form.resize(1280, 800);
  snapshot(form, "xobway");
}
