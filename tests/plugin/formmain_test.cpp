// The signature-sheet list window over a working copy: moves by menu and by
// drag, deletion after the question, save, cancel, exit and the title-bar
// close with scripted answers, the print of the left list.
#include "plugin/FormMain.h"
#include "plugin/signsheet.h"
#include "sign_fixture.h"
#include "support/form_driver.h"
#include "support/recording_spreadsheet.h"
#include "support/snapshot.h"

#include "platform/core/dataset.h"
#include "platform/widgets/dbgrid.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <gtest/gtest.h>

// Runs a real TSignMainForm over tables on the fixture's drive and checks both what its two lists
// show and what the files hold. Set-up saves three signers, makes the working copy and opens the
// lists on it; the tests then call the form's slots directly or drag between the grids. Results
// are read back from the two queries, from the working table under trash and from the saved one
// under actual. Answers to message boxes are queued in dialogs before the command that raises
// them.
class SignWindow : public SignFixture {
protected:
  void SetUp() override {
    SignFixture::SetUp();
    // Two signers have not signed and one has. They are saved out of alphabetical order, so a list
    // that showed file order instead of surname order would be noticed.
    saveSigners({{"1", "Орлов", "Иван", "Сергеевич", "F", ""},
                 {"2", "Белов", "Пётр", "Ильич", "F", "Тверское поселение"},
                 {"3", "Андреев", "Олег", "Павлович", "T", ""}});
    window = std::make_unique<TSignMainForm>();
    window->CampaignFolder = folder;
    window->RootFolder = tablard::RootFolderOf(folder);
    // The copy has to exist before OpenLists, because the lists are expected to work on it and
    // leave the saved table alone. An empty result means it was made.
    ASSERT_TRUE(tablard::PrepareWorkingCopy(tablard::SignFiles(folder)).isEmpty());
    window->OpenLists();
  }

  // Surnames of the working copy's signers, those who signed marked "+".
  QStringList workingRows() const { return rowsInFile(working(), {"LAST_NAME", "SIGN_CHECK"}); }
  static QStringList surnames(platform::Query* list) {
    QStringList names;
    // Walks the live query of the form, so calling this moves the list's current row.
    for (list->first(); !list->eof(); list->next())
      names << list->fieldByName("LAST_NAME")->asString();
    // Puts the list back on its first row instead of past its end. A test that needs another row
    // current must position the list again after this call.
    list->first();
    return names;
  }

  std::unique_ptr<TSignMainForm> window;
};

TEST_F(SignWindow, ListsShowTheTwoKindsOfSigners) {
  EXPECT_EQ(surnames(window->QueryUnSign), QStringList({"Белов", "Орлов"}));
  EXPECT_EQ(surnames(window->QuerySign), QStringList({"Андреев"}));
  EXPECT_EQ(SignMainForm, window.get());
  platform::DBGrid* grid = window->DBGridunSing;
  QStringList titles;
  // Hidden columns are skipped, so the grid may carry more columns than the four headings
  // expected.
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    if (grid->columnVisible(c)) titles << grid->columnTitle(c);
  EXPECT_EQ(titles, QStringList({"Фамилия", "Имя", "Отчество", "Дата рождения"}));
  snapshot(*window, "TSignMainForm");
}

TEST_F(SignWindow, MovesByMenuGoToTheWorkingCopyOnly) {
  window->QueryUnSign->first(); // Белов
  window->N8Click();
  EXPECT_EQ(surnames(window->QuerySign), QStringList({"Андреев", "Белов"}));
  window->QuerySign->first(); // Андреев
  window->MenuItem1Click();
  EXPECT_EQ(surnames(window->QueryUnSign), QStringList({"Андреев", "Орлов"}));
  // Moves change SIGN_CHECK in place: the rows keep their file order and only the letters of Белов
  // and Андреев differ. The saved table must still hold all three as set up.
  EXPECT_EQ(workingRows(), QStringList({"Орлов|F", "Белов|T", "Андреев|F"}));
  EXPECT_EQ(rowsInFile(saved(), {"LAST_NAME", "SIGN_CHECK"}),
            QStringList({"Орлов|F", "Белов|F", "Андреев|T"}));
}

TEST_F(SignWindow, DragsMoveBetweenGridsAndNotOntoTheirOwn) {
  window->show();
  window->QueryUnSign->last(); // Орлов
  // The helper returns true even for a drop on the grid the drag came from, so the proof that
  // nothing moved is the unchanged right list below.
  EXPECT_TRUE(dragAndDrop(window->DBGridunSing, window->DBGridunSing, QPoint(5, 5)));
  EXPECT_EQ(surnames(window->QuerySign), QStringList({"Андреев"}));
  // Makes Орлов current again, so that the second drag does not depend on what the first one left
  // current.
  window->QueryUnSign->last();
  EXPECT_TRUE(dragAndDrop(window->DBGridunSing, window->DBGridSing, QPoint(5, 5)));
  EXPECT_EQ(surnames(window->QuerySign), QStringList({"Андреев", "Орлов"}));
  window->QuerySign->first();
  EXPECT_TRUE(dragAndDrop(window->DBGridSing, window->DBGridunSing, QPoint(5, 5)));
  EXPECT_EQ(surnames(window->QueryUnSign), QStringList({"Андреев", "Белов"}));
}

TEST_F(SignWindow, LeftDeletionAsksAndTheHiddenRightOneDoesNot) {
  window->QueryUnSign->first(); // Белов
  // The refusal is queued before the command; both rows must survive it before the same command is
  // tried with a yes.
  dialogs.no("Удалить запись?");
  window->N6Click();
  EXPECT_EQ(surnames(window->QueryUnSign), QStringList({"Белов", "Орлов"}));
  dialogs.yes("Удалить запись?");
  window->N6Click();
  EXPECT_EQ(surnames(window->QueryUnSign), QStringList({"Орлов"}));
  // value(0) gives an empty box when none was shown, so a missing question fails the comparison
  // instead of reading outside the list.
  EXPECT_EQ(dialogs.boxes().value(0).caption, "Внимание!");
  EXPECT_FALSE(window->MenuItem3->isVisible());
  // The item is hidden, so its slot is called directly. No answer is queued, as this deletion must
  // not ask.
  window->MenuItem3Click();
  EXPECT_EQ(surnames(window->QuerySign), QStringList());
  EXPECT_EQ(workingRows(), QStringList({"Орлов|F"}));
}

TEST_F(SignWindow, CommandsWithoutARowDoNothing) {
  saveSigners({});
  ASSERT_TRUE(tablard::PrepareWorkingCopy(tablard::SignFiles(folder)).isEmpty());
  // The window opened its lists on three signers in SetUp, so it has to read the emptied working
  // copy again.
  window->RereadLists();
  window->N6Click();
  window->N8Click();
  window->MenuItem1Click();
  window->MenuItem3Click();
  window->N7Click();
  window->MenuItem2Click();
  // No menu is opened here, so the popup slots are called by hand; the enabled flags checked below
  // are those they leave.
  window->PpMenuUnSignPopup();
  window->PpMenuSignPopup();
  EXPECT_TRUE(window->N1->isEnabled());
  for (QAction* a :
       {window->N6, window->N7, window->N8, window->MenuItem1, window->MenuItem2, window->MenuItem3})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  // With no row to delete, N6Click must not even ask its question.
  EXPECT_TRUE(dialogs.boxes().isEmpty());
}

TEST_F(SignWindow, LeavingTheWindow) {
  using platform::Answer;
  // Орлов is moved to the signed list before each way out, so "Орлов|T" in savedRows means the
  // move was written and "Орлов|F" that it was dropped. "exit" answered No closes without saving,
  // while "cancel" answered No keeps the window open. "close" is the title bar; the other words
  // are object names of actions.
  const struct {
    const char* how;
    QList<Answer> answers;
    bool closes;
    QStringList savedRows;
  } cases[] = {
      {"save", {}, true, {"Орлов|T", "Белов|F", "Андреев|T"}},
      {"cancel", {Answer::No}, false, {"Орлов|F", "Белов|F", "Андреев|T"}},
      {"cancel", {Answer::Yes}, true, {"Орлов|F", "Белов|F", "Андреев|T"}},
      {"exit", {Answer::No}, true, {"Орлов|F", "Белов|F", "Андреев|T"}},
      {"exit", {Answer::Yes}, true, {"Орлов|T", "Белов|F", "Андреев|T"}},
      {"close", {Answer::No}, true, {"Орлов|F", "Белов|F", "Андреев|T"}},
      {"close", {Answer::Yes}, true, {"Орлов|T", "Белов|F", "Андреев|T"}},
  };
  for (const auto& c : cases) {
    // One window serves all the cases, so both tables are rebuilt and the lists reread each time;
    // a save made by one case would otherwise leak into the next.
    saveSigners({{"1", "Орлов", "Иван", "", "F", ""},
                 {"2", "Белов", "Пётр", "", "F", ""},
                 {"3", "Андреев", "Олег", "", "T", ""}});
    ASSERT_TRUE(tablard::PrepareWorkingCopy(tablard::SignFiles(folder)).isEmpty());
    window->RereadLists();
    window->QueryUnSign->last(); // Орлов
    window->N8Click();
    for (Answer a : c.answers)
      dialogs.answer(a);
    bool stillOpen = true;
    const int result = execWhile(*window, [&] {
      const QString how = QString::fromUtf8(c.how);
      if (how == "close")
        window->close();
      else
        window->findChild<QAction*>(how)->trigger();
      // Read before the forced end below, which would hide the window in any case.
      stillOpen = window->isVisible();
      // A window that stayed open is ended by hand, or the modal run would go on. The unusual
      // result code then shows in the failure text.
      if (stillOpen) window->done(platform::mrNone + 77);
    });
    dialogs.verify();
    EXPECT_EQ(!stillOpen, c.closes) << c.how << " " << result;
    EXPECT_EQ(rowsInFile(saved(), {"LAST_NAME", "SIGN_CHECK"}), c.savedRows) << c.how;
  }
}

TEST_F(SignWindow, AFailedSaveKeepsTheWindowOpen) {
  // The file goes first, because a folder cannot be made while a file holds its name. The folder
  // then blocks the save, while the working copy stays intact.
  QFile::remove(host("base2\\actual\\KandSing.dbf"));
  QDir().mkpath(host("base2\\actual\\KandSing.dbf")); // cannot be written over
  for (const char* how : {"save", "exit"}) {
    // Only leaving by "exit" asks first, so its answer is queued ahead of the failure box, in the
    // order the boxes appear.
    if (QString(how) == "exit") dialogs.yes("Сохранить перед выходом?");
    dialogs.ok("Данные записать не удалось!");
    bool stillOpen = false;
    execWhile(*window, [&] {
      window->findChild<QAction*>(how)->trigger();
      stillOpen = window->isVisible();
      // Ends the modal run, since the window is expected to be open still; its visibility has been
      // noted just before.
      window->done(platform::mrCancel);
    });
    dialogs.verify();
    EXPECT_TRUE(stillOpen) << how;
  }
}

TEST_F(SignWindow, PrintShowsTheUnsignedOfTheWorkingCopyFromRowEight) {
  // The recorder has to exist before N22Click, whose spreadsheet calls it takes down.
  testsupport::RecordingSpreadsheet sheet;
  window->QueryUnSign->first();
  window->N8Click(); // Белов, not saved, is no longer printed
  window->N22Click();
  EXPECT_EQ(sheet.calls().mid(0, 3),
            QStringList({"create", "setVisible(1)", "addWorkbook(c:\\Pelvorn\\docs\\Rosterra.xlt)"}));
  const QStringList cells = sheet.cells();
  // Each entry reads row, column and text: the heading is in rows 2 and 3, the first signer in row
  // 8.
  EXPECT_EQ(cells.mid(0, 3), QStringList({"2,3=СПИСОК ЛИЦ ",
                                          "3,3=для включения в список поддержавших кандидата", "8,1=Орлов"}));
  // Only Орлов is left unsigned, so an entry in row 9 would mean that Белов was printed too.
  EXPECT_TRUE(cells.filter(QRegularExpression("^9,")).isEmpty());
}
