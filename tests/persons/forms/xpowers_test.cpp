// The powers reference: the powers of powers.ini ticked and handed back in list
// order, and the caller's text kept when the form is left otherwise.
#include "tests/support/form_driver.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/snapshot.h"
#include "tests/support/temp_drive.h"

#include "persons/powers.h"
#include "persons/xpowers.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/widgets/checklistbox.h"

#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The trailing separator is needed: file names are appended to this string directly, as in kFolder
// + "powers.ini".
const QString kFolder = QStringLiteral("c:\\Pelvorn\\base1\\list\\");
// The tests address rows by their index here, so reordering the list changes what they expect.
// None of the texts holds a semicolon, the character that joins chosen powers, while the first one
// does hold a comma.
const QStringList kPowers = {
    QStringLiteral("Представлять избирательное объединение по всем вопросам, связанным с участием в выборах"),
    QStringLiteral("Подписывать и представлять документы в избирательную комиссию"),
    QStringLiteral("Получать копии протоколов и иных документов"),
};

// Fixture shared by the tests. The form is built with the folder and with selected, and a
// confirmed choice is written back into selected, which is where the tests look for the result.
// googletest builds a new fixture object for each test, so one test's choice doesn't reach the
// next.
class PowersTest : public ::testing::Test {
public:
  TempDrive drive;
  ScriptedDialogs dialogs;
  // Not empty on purpose: a text that was kept can then be told from one that was replaced by the
  // empty result.
  QString selected = QStringLiteral("Прежние полномочия");

  // Each power is written as a key with an empty value in the section "powers", so the rows the
  // form lists come from key names. Only base1 gets the file.
  void SetUp() override {
    files::makePath(kFolder);
    IniFile ini(kFolder + QStringLiteral("powers.ini"));
    for (const QString& power : kPowers)
      ini.writeString(QStringLiteral("powers"), power, QString());
  }
};

} // namespace

TEST_F(PowersTest, ListHoldsThePowersInFileOrderNoneTicked) {
  TForm17 form(nullptr, kFolder, selected);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Справочник полномочий"));
  EXPECT_FALSE(form.closeBox());
  // A fatal check, because the loop below indexes the rows up to kPowers.size().
  ASSERT_EQ(form.CheckListBox1->count(), kPowers.size());
  for (int i = 0; i < kPowers.size(); ++i) {
    EXPECT_EQ(form.CheckListBox1->itemText(i), kPowers[i]);
    EXPECT_FALSE(form.CheckListBox1->checked(i));
  }
}

TEST_F(PowersTest, ChosenPowersComeInListOrderNotTickingOrder) {
  TForm17 form(nullptr, kFolder, selected);
  // Ticked as 2, 0, 1 and then 1 is unticked, which leaves 2 and 0. Joining by ticking order would
  // give power 2 first; the expected text is power 0, a semicolon, power 2, with no separator at
  // the end.
  for (int i : {2, 0, 1})
    form.CheckListBox1->setChecked(i, true);
  form.CheckListBox1->setChecked(1, false);
  // The click goes through the button itself and so covers its connection to the handler; the
  // tests that call CollectCheckedPowers() directly don't.
  EXPECT_EQ(execWhile(form, [&] { form.Button1->click(); }), mrOk);
  EXPECT_EQ(selected, kPowers[0] + QLatin1Char(';') + kPowers[2]);
}

TEST_F(PowersTest, PowersTickedByTheCallerBeforeShowingAreChosen) {
  TForm17 form(nullptr, kFolder, selected);
  // The tick is set between construction and showing. It has to survive until the collection,
  // which here runs without the form being shown at all.
  form.CheckListBox1->setChecked(1, true);
  form.CollectCheckedPowers();
  EXPECT_EQ(form.modalResult(), mrOk);
  EXPECT_EQ(selected, kPowers[1]);
}

// An empty choice is still a confirmed one: the old text is overwritten, so a caller tells it from
// a cancelled form by mrOk and not by the text.
TEST_F(PowersTest, NothingTickedGivesTheEmptyTextWithOk) {
  TForm17 form(nullptr, kFolder, selected);
  form.CollectCheckedPowers();
  EXPECT_EQ(form.modalResult(), mrOk);
  EXPECT_EQ(selected, QString());
}

TEST_F(PowersTest, MissingFileGivesAnEmptyListAndTheEmptyText) {
  // SetUp writes nothing under base2, so there is no powers.ini to read. The form still opens,
  // with zero rows, and confirming it behaves as if nothing had been ticked.
  TForm17 form(nullptr, QStringLiteral("c:\\Pelvorn\\base2\\list\\"), selected);
  EXPECT_EQ(form.CheckListBox1->count(), 0);
  form.CollectCheckedPowers();
  EXPECT_EQ(form.modalResult(), mrOk);
  EXPECT_EQ(selected, QString());
}

TEST_F(PowersTest, LeavingWithoutAChoiceKeepsTheCallersText) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop drive both commands.
    void (TForm17::*handler)();
    QString question;
    Answer answer;
    // The two commands end differently when answered Yes: Button2Click gives mrClosed and N1Click
    // gives mrCancel. An answer of No leaves mrNone, so the form would stay open.
    int result;
  };
  const Case cases[] = {
      {"cancel, yes", &TForm17::Button2Click, QStringLiteral("Отменить ввод?"), Answer::Yes, mrClosed},
      {"cancel, no", &TForm17::Button2Click, QStringLiteral("Отменить ввод?"), Answer::No, mrNone},
      {"exit, yes", &TForm17::N1Click, QStringLiteral("Закончить ввод?"), Answer::Yes, mrCancel},
      {"exit, no", &TForm17::N1Click, QStringLiteral("Закончить ввод?"), Answer::No, mrNone},
  };
  for (const Case& c : cases) {
    // A new form for each case, so that a result set by the previous case can't be mistaken for
    // this one's.
    TForm17 form(nullptr, kFolder, selected);
    // With a row ticked, a handler that collected the choice by mistake would put power 0 into
    // selected and be noticed.
    form.CheckListBox1->setChecked(0, true);
    // Queued before the call because the question is asked inside the handler.
    dialogs.answer(c.answer, c.question);
    (form.*c.handler)();
    EXPECT_EQ(form.modalResult(), c.result) << c.name;
    EXPECT_EQ(selected, QStringLiteral("Прежние полномочия")) << c.name;
    EXPECT_EQ(dialogs.boxes().last().caption, QStringLiteral("Списки БД")) << c.name;
    EXPECT_EQ(dialogs.boxes().last().buttons, Buttons::YesNo) << c.name;
  }
}

// Triggers the menu action while the form is running, which checks that the action is connected to
// the exit command and that its result ends the run.
TEST_F(PowersTest, ExitFromTheMenuOfTheShownForm) {
  TForm17 form(nullptr, kFolder, selected);
  dialogs.yes(QStringLiteral("Закончить ввод?"));
  EXPECT_EQ(execWhile(form, [&] { form.N1->trigger(); }), mrCancel);
  EXPECT_EQ(selected, QStringLiteral("Прежние полномочия"));
}

TEST_F(PowersTest, ClickedPowerShowsItsFullTextInTheMemo) {
  TForm17 form(nullptr, kFolder, selected);
  // Row 2 is ticked while row 0 is current: the memo has to follow the current row and not the
  // tick.
  form.CheckListBox1->setChecked(2, true);
  form.CheckListBox1->setCurrentRow(0);
  form.CheckListBox1Click();
  EXPECT_EQ(form.Memo1->toPlainText(), kPowers[0]);
  // The form must be on the screen before the mouse click, since the click position is taken from
  // the laid-out rows.
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Item rectangles are in viewport coordinates, so the click is sent to the viewport. The memo
  // going from power 0 to power 1 shows that a real click reaches the handler.
  QTest::mouseClick(form.CheckListBox1->viewport(), Qt::LeftButton, {},
                    form.CheckListBox1->visualItemRect(form.CheckListBox1->item(1)).center());
  EXPECT_EQ(form.Memo1->toPlainText(), kPowers[1]);
  snapshot(form, QStringLiteral("powers_reference"));
}
