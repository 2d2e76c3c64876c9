// The child record form: a new child's code, a correction, the duplicate
// check, a cancel that leaves no row, a correction left unsaved, and how it
// looks.
#include "candidate/xchildren.h"
#include "platform/widgets/dbcontrols.h"
#include "support/engine_tables_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ChildRecord : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    writeText("base1\\list\\settings.ini", "[defaults]\r\ndvote=01.01.2001\r\n");
    // The order of the rows counts: the tests find KID1 at index 2 and a newly added child at
    // index 3. The apostrophe in KID1's last name takes the duplicate check through a name with a
    // quote in it.
    jlist = table("jlist", "t", "jlist.dbf",
                  {{{"LNUM", "1"}, {"PERSONCODE", "CAND"}, {"LAST_NAME", "Иванов"}, {"FIRST_NAME", "Иван"}},
                   {{"LNUM", "2"}, {"LAST_NAME", ""}},
                   {{"PERSONCODE", "KID1"},
                    {"LAST_NAME", "О'Нил"},
                    {"FIRST_NAME", "Пётр"},
                    {"MID_NAME", "Иванович"},
                    {"DATE_BIRTH", "05.05.1990"},
                    {"RELATION", "сын"}}});
  }
  // Types the four texts key by key over what the fields hold, but sets the relation by its index
  // in the combo; index 2 is stored as "дочь".
  void fill(TfmChildren& form, const QString& last, const QString& first, const QString& mid,
            const QString& birth, int relation) {
    for (auto [edit, text] : {std::pair{form.dbeCLastName, last},
                              {form.dbeCFirstName, first},
                              {form.dbeCMidName, mid},
                              {form.dbeCDateBirth, birth}}) {
      edit->selectAll();
      typeText(edit, text);
    }
    form.ComboBox1->setCurrentIndex(relation);
  }
  QString jlist;
};

// An empty code in the constructor means a new child, a given one the correction of that child;
// the window title tells the two apart.
TEST_F(ChildRecord, ANewChildGetsItsCodeOnTheFirstSave) {
  TfmChildren form(nullptr, jlist, "", engine.get());
  form.OpenChildTable();
  EXPECT_EQ(form.windowTitle(), "Добавление записи");
  fill(form, "Иванова", "Анна", "", "02.01.1983", 2);
  form.SaveChild();
  const QStringList codes = column(jlist, "PERSONCODE");
  ASSERT_EQ(codes.size(), 4);
  // The code's value is not fixed, so the test checks just its length of 16 characters.
  EXPECT_EQ(codes[3].size(), 16);
  EXPECT_EQ(column(jlist, "RELATION")[3], "дочь");
}

// The last name, first name and birth date stay those of the stored row, so the duplicate check
// has to leave the corrected row itself out. The result is read at index 2, which also shows that
// the row was changed in place and not added again.
TEST_F(ChildRecord, ACorrectionKeepsTheCodeAndIsNoDuplicateOfItself) {
  TfmChildren form(nullptr, jlist, "KID1", engine.get());
  form.OpenChildTable();
  EXPECT_EQ(form.windowTitle(), "Редактирование записи");
  EXPECT_EQ(form.Button1->text(), "Сохранить");
  EXPECT_EQ(form.ComboBox1->currentText(), "сын");
  form.dbeCMidName->selectAll();
  typeText(form.dbeCMidName, "Петрович");
  form.SaveChild();
  EXPECT_EQ(rows(jlist, {"PERSONCODE", "MID_NAME"})[2], "KID1|Петрович");
}

// The middle name differs from KID1's "Иванович" and the child is refused all the same, so a
// different middle name does not make a different child. The count of 3 shows that the refused
// save leaves no new row behind.
TEST_F(ChildRecord, AnotherRecordOfTheSameChildIsRefused) {
  TfmChildren form(nullptr, jlist, "", engine.get());
  form.OpenChildTable();
  fill(form, "О'Нил", "Пётр", "Другой", "05.05.1990", 1);
  dialogs.ok("Такая персона уже есть в базе!");
  form.SaveChild();
  EXPECT_EQ(column(jlist, "PERSONCODE").size(), 3);
}

TEST_F(ChildRecord, ACancelLeavesNoRow) {
  TfmChildren form(nullptr, jlist, "", engine.get());
  form.show();
  form.dbeCLastName->setFocus();
  typeText(form.dbeCLastName, "петров");
  // The cancel has to remove a row that is already in the file, not just drop an unposted one; the
  // count of 4 below proves the row was there.
  form.NameExit(form.dbeCLastName); // stores the new row
  EXPECT_EQ(column(jlist, "LAST_NAME").size(), 4);
  form.Button2Click();
  EXPECT_EQ(column(jlist, "LAST_NAME"), QStringList({"Иванов", "", "О'Нил"}));
}

// A name's capitalisation stores the corrected child with a birth date the
// save refused; left without saving, the child is as the form opened it.
TEST_F(ChildRecord, ACorrectionLeftWithoutSavingKeepsTheChild) {
  const struct {
    const char* how;
    std::function<void(TfmChildren&)> leave;
  } cases[] = {
      {"Отмена", [](TfmChildren& form) { QTest::mouseClick(form.Button2, Qt::LeftButton); }},
      {"close box", [](TfmChildren& form) { form.close(); }},
  };
  // Both ways of leaving work on the same KID1 row, so the first has to restore it fully for the
  // second to start from the right data.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TfmChildren form(nullptr, jlist, "KID1", engine.get());
    execWhile(form, [this, &form, &c] {
      form.activateWindow();
      // Focus events reach the fields only in an active window, and the name's exit depends on
      // them.
      EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
      form.dbeCDateBirth->setFocus();
      form.dbeCDateBirth->selectAll();
      typeText(form.dbeCDateBirth, "00.00.0000");
      // The expected box is queued before the click, because the click does not return until the
      // box has been answered.
      dialogs.ok("Неверно заполнено поле Дата рождения: «00.00.0000» не является датой (ДД.ММ.ГГГГ)!");
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      form.dbeCFirstName->setFocus();
      form.dbeCFirstName->selectAll();
      typeText(form.dbeCFirstName, "павел");
      QTest::keyClick(form.dbeCFirstName, Qt::Key_Tab);
      // Read from the file while the form is still open: the changed row is really stored at this
      // point, so leaving has to undo a stored change.
      EXPECT_EQ(rows(jlist, {"FIRST_NAME"})[2], "Павел") << "the name's exit stores the row";
      c.leave(form);
    });
    dialogs.verify();
    // The birth date is compared too, because the name's exit stored the refused "00.00.0000"
    // along with the name.
    EXPECT_EQ(rows(jlist, {"PERSONCODE", "FIRST_NAME", "DATE_BIRTH", "RELATION"})[2],
              "KID1|Пётр|05.05.1990|сын");
  }
}

// A name pasted that its field cannot store: the save with the focus left in
// it gives one box and stores nothing; Tab out of it gives the name's one box
// and stores nothing of it; mended, the name is capitalised and the child
// saved.
TEST_F(ChildRecord, ANameTheFieldRefusesStopsTheSaveAndTheExit) {
  dialogs.verify(); // the operator's question of the engine
  TfmChildren form(nullptr, jlist, "", engine.get());
  const int result = execWhile(form, [&] {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    fill(form, "Иванова", "Анна", "", "02.01.1983", 2);
    platform::DBEdit* name = form.dbeCFirstName;
    // Pastes through the clipboard with the old text selected, so the pasted text replaces it
    // instead of joining it.
    const auto paste = [&](const QString& text) {
      name->setFocus();
      name->selectAll();
      QGuiApplication::clipboard()->setText(text);
      QTest::keySequence(name, QKeySequence::Paste);
    };
    paste("Артем Сәләт−1");
    dialogs.ok();
    form.Button1->click();
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join("; ").toStdString();
    // The box has to name both the field and the character it cannot store, so that the operator
    // can find it.
    EXPECT_TRUE(dialogs.texts()[0].contains("FIRST_NAME") && dialogs.texts()[0].contains("\"ә\""))
        << dialogs.texts()[0].toStdString();
    // After the refusal the focus and the full pasted text stay in place, ready to be mended.
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(name->text(), "Артем Сәләт−1");
    // This also starts the list of texts afresh, which is why the next check expects 1 and not 2.
    dialogs.verify();
    dialogs.ok();
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_EQ(dialogs.texts().size(), 1);
    // The focus may come back only once further events have run, so the test waits for it instead
    // of asking once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }));
    // A stored row is not yet a saved child: the code is given by the save, so it is still blank
    // here.
    EXPECT_EQ(rows(jlist, {"FIRST_NAME", "PERSONCODE"}).value(3), "Анна|")
        << "the last name's exit stored the row, without the refused name or a code";
    dialogs.verify();
    paste("артем");
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_EQ(rows(jlist, {"FIRST_NAME"}).value(3), "Артем");
    form.Button1->click();
  });
  dialogs.verify();
  // The result is mrCancel although the child was saved, so the rows in the file are the proof of
  // the save, not the result.
  EXPECT_EQ(result, platform::mrCancel);
  EXPECT_EQ(rows(jlist, {"LAST_NAME", "FIRST_NAME", "RELATION"}).value(3), "Иванова|Артем|дочь");
  // The save gave the code that was blank after the refused Tab.
  EXPECT_EQ(column(jlist, "PERSONCODE").value(3).size(), 16);
}

TEST_F(ChildRecord, Picture) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  TfmChildren form(nullptr, jlist, "KID1", engine.get());
  snapshot(form, "children_edit");
}

} // namespace
