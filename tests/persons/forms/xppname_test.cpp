// The party chooser: the parties (and at the regional level the subject's
// branches) of pubun.dbf in name order, the case-sensitive search, the choice
// with the word-count question, and the caller's texts kept otherwise.
#include "tests/support/db_fixture.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/form_driver.h"
#include "tests/support/pelvorn_files.h"
#include "tests/support/snapshot.h"

#include "persons/partylist.h"
#include "persons/xppname.h"
#include "platform/core/dataset.h"
#include "platform/widgets/dbgrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

const QString kFolder = QStringLiteral("c:\\Pelvorn\\base1\\list\\");
// Exactly at the limit of seven: the conjunction counts as a word, and the quotation marks add
// none.
const QString kSevenWords = QStringLiteral("Всероссийская политическая партия \"Союз труда и мира\"");
// One word over the limit, the smallest name that brings up the question about the short name.
const QString kEightWords =
    QStringLiteral("Политическая партия \"Партия регионального развития и сотрудничества\" России");

// Fixture with a small party table. The form receives name and number and replaces them when a
// choice is made, so the tests read the outcome from these two members.
class PartyChooserTest : public DriveFixture {
protected:
  // Neither this name nor the number 999 occurs in the table, so a kept value can't be confused
  // with a chosen one.
  QString name = QStringLiteral("Прежнее наименование");
  QString number = QStringLiteral("999");

  void SetUp() override {
    copySchemaTemplate(QStringLiteral("pubun"), drive.host(kFolder + QStringLiteral("pubun.dbf")));
    // The rows are deliberately out of name order, so the sorted list must be the form's doing.
    // URDEIST 1 rows appear at both levels, URDEIST 3 rows only at level 2 and only for the form's
    // SUBJCOD, and the URDEIST 2 row in no list. Four of the names contain the same search word,
    // which lets the search tests show that the level's filter still applies.
    addRows(
        kFolder + QStringLiteral("pubun.dbf"),
        {
            {{"NAMOO", kSevenWords}, {"NUMREGOO", "1004"}, {"SOKRNAM", "Союз труда"}, {"URDEIST", "1"}},
            {{"NAMOO", kEightWords}, {"NUMREGOO", "1002"}, {"SOKRNAM", "Партия развития"}, {"URDEIST", "1"}},
            {{"NAMOO", "Московское отделение партии \"Союз труда\""},
             {"NUMREGOO", "7704"},
             {"URDEIST", "3"},
             {"SUBJCOD", "77"}},
            {{"NAMOO", "Тверское отделение партии \"Союз труда\""},
             {"NUMREGOO", "6904"},
             {"URDEIST", "3"},
             {"SUBJCOD", "69"}},
            {{"NAMOO", "Движение \"Жанна д'Арк\""}, {"NUMREGOO", "1007"}, {"URDEIST", "1"}},
            {{"NAMOO", "Общественное объединение \"Союз труда\""}, {"NUMREGOO", "2001"}, {"URDEIST", "2"}},
        });
  }

  // Reads column 0 of the grid's model, so the comparison is with what the operator sees and not
  // with the query behind it.
  static QStringList names(const TForm16& form) {
    QStringList rows;
    const QAbstractItemModel* model = form.DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
      rows << model->index(row, 0).data().toString();
    return rows;
  }

  // Makes the named row the query's current one, the row a choice then takes. A failed ASSERT_TRUE
  // here returns from this helper only; the calling test goes on.
  static void goTo(TForm16& form, const QString& partyName) {
    ASSERT_TRUE(form.Query1->locate(QStringLiteral("namoo"), {partyName})) << partyName.toStdString();
  }
};

} // namespace

TEST_F(PartyChooserTest, PartiesInNameOrderWithTheirColumns) {
  TForm16 form(nullptr, kFolder, name, number, 1, 77);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Выберите наименование политической партии"));
  // The branch with SUBJCOD 77 matches the form's subject but is left out, because level 1 lists
  // no branches.
  EXPECT_EQ(names(form),
            QStringList({QStringLiteral("Всероссийская политическая партия \"Союз труда и мира\""),
                         QStringLiteral("Движение \"Жанна д'Арк\""), kEightWords}));
  EXPECT_EQ(form.DBGrid1->columnTitle(0), QStringLiteral("Наименование политической партии"));
  EXPECT_EQ(form.DBGrid1->columnWidth(0), 500);
  EXPECT_EQ(form.DBGrid1->columnTitle(1), QStringLiteral("Рег. номер"));
  EXPECT_GE(form.DBGrid1->columnWidth(1), 70);
  // This column has no wording of its own and shows its field name; lowering the case keeps the
  // check independent of how that name is spelled.
  EXPECT_EQ(form.DBGrid1->columnTitle(2).toLower(), QStringLiteral("sokrnam"));
}

TEST_F(PartyChooserTest, RegionalLevelAddsTheSubjectsBranches) {
  TForm16 form(nullptr, kFolder, name, number, 2, 77);
  // Level 2 with subject 77 puts the Moscow branch in its alphabetical place between the other
  // names. The Tver branch, with SUBJCOD 69, stays out.
  EXPECT_EQ(names(form),
            QStringList({kSevenWords, QStringLiteral("Движение \"Жанна д'Арк\""),
                         QStringLiteral("Московское отделение партии \"Союз труда\""), kEightWords}));
  snapshot(form, QStringLiteral("party_chooser"));
}

TEST_F(PartyChooserTest, SearchIsASubstringMatchThatRespectsCase) {
  struct Case {
    const char* what;
    int level;
    QString text;
    QStringList rows;
  };
  // The search narrows the list of the level and doesn't replace it: four stored names contain the
  // first search word, yet level 1 gives one row and level 2 gives two. An apostrophe is matched
  // as an ordinary character, and an empty text gives the full list of the level.
  const Case cases[] = {
      {"level 1", 1, QStringLiteral("Союз"), {kSevenWords}},
      {"level 2 keeps the branch",
       2,
       QStringLiteral("Союз"),
       {kSevenWords, QStringLiteral("Московское отделение партии \"Союз труда\"")}},
      {"wrong case", 2, QStringLiteral("союз"), {}},
      {"an apostrophe", 1, QStringLiteral("д'А"), {QStringLiteral("Движение \"Жанна д'Арк\"")}},
      {"empty text", 1, QString(), {kSevenWords, QStringLiteral("Движение \"Жанна д'Арк\""), kEightWords}},
  };
  for (const Case& c : cases) {
    TForm16 form(nullptr, kFolder, name, number, c.level, 77);
    form.Edit1->setText(c.text);
    form.Button1Click();
    EXPECT_EQ(names(form), c.rows) << c.what;
    // The heading is checked after the search too, since refilling the grid must not lose its
    // column titles.
    EXPECT_EQ(form.DBGrid1->columnTitle(0), QStringLiteral("Наименование политической партии")) << c.what;
  }
}

TEST_F(PartyChooserTest, EnterInTheSearchFieldSearches) {
  TForm16 form(nullptr, kFolder, name, number, 1, 77);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The cursor is in the search field as soon as the form opens, without a click.
  EXPECT_TRUE(form.Edit1->hasFocus());
  QTest::keyClicks(form.Edit1, "Partiya");
  // Replaces the typed letters, so the search below runs on this text alone.
  form.Edit1->setText(QStringLiteral("Движение"));
  QTest::keyClick(form.Edit1, Qt::Key_Return);
  EXPECT_EQ(names(form), QStringList({QStringLiteral("Движение \"Жанна д'Арк\"")}));
  // Enter only searches: it must not also press a button that would close the form.
  EXPECT_TRUE(form.isVisible());
}

TEST_F(PartyChooserTest, SevenWordsAreHandedBackWithoutAQuestion) {
  // Pins the precondition: if the counting changed, the test would no longer stand at the limit,
  // and it stops here.
  ASSERT_EQ(NameWordCount(kSevenWords), 7);
  TForm16 form(nullptr, kFolder, name, number, 1, 77);
  goTo(form, kSevenWords);
  EXPECT_EQ(execWhile(form, [&] { form.Button2->click(); }), mrOk);
  EXPECT_EQ(name, kSevenWords);
  EXPECT_EQ(number, QStringLiteral("1004"));
  // No box at all was shown, so a count of seven still passes and the question starts at eight.
  EXPECT_TRUE(dialogs.boxes().isEmpty());
}

TEST_F(PartyChooserTest, EightWordsAskForTheShortName) {
  ASSERT_EQ(NameWordCount(kEightWords), 8);
  const QString question =
      QStringLiteral("Количество слов в Наименовании избирательного коллектива превышает "
                     "допустимое 7. Использовать короткое наименование?");
  // name isn't reset between the passes: after Yes it holds the short name, which the No pass must
  // overwrite with the full one. The number is 1002 either way.
  for (Answer answer : {Answer::Yes, Answer::No}) {
    TForm16 form(nullptr, kFolder, name, number, 1, 77);
    goTo(form, kEightWords);
    dialogs.answer(answer, question);
    // A double click on the grid takes the same path as the choice button, the question included.
    form.DBGrid1DblClick();
    EXPECT_EQ(form.modalResult(), mrOk);
    EXPECT_EQ(name, answer == Answer::Yes ? QStringLiteral("Партия развития") : kEightWords);
    EXPECT_EQ(number, QStringLiteral("1002"));
    EXPECT_EQ(dialogs.boxes().last().caption, QStringLiteral("Списки БД"));
  }
}

TEST_F(PartyChooserTest, ChoiceFromAnEmptyListDoesNothing) {
  TForm16 form(nullptr, kFolder, name, number, 1, 77);
  form.Edit1->setText(QStringLiteral("Нет такой"));
  form.Button1Click();
  // Fatal, because the checks below mean something only when the list is really empty. Both ways
  // of choosing must then leave mrNone and the caller's texts alone.
  ASSERT_EQ(names(form), QStringList());
  form.Button2Click();
  form.DBGrid1DblClick();
  EXPECT_EQ(form.modalResult(), mrNone);
  EXPECT_EQ(name, QStringLiteral("Прежнее наименование"));
  EXPECT_EQ(number, QStringLiteral("999"));
}

TEST_F(PartyChooserTest, LeavingWithoutAChoiceKeepsBothTexts) {
  struct Case {
    const char* what;
    std::function<void(TForm16&)> leave;
    // Empty where no question is asked, as for the close box; the loop uses this to decide how
    // often to leave.
    QString question;
    int result;
  };
  const Case cases[] = {
      {"cancel", [](TForm16& f) { f.Button3->click(); }, QStringLiteral("Отменить ввод?"), mrClosed},
      {"exit", [](TForm16& f) { f.exit->trigger(); }, QStringLiteral("Закончить ввод?"), mrCancel},
      {"close box", [](TForm16& f) { f.close(); }, QString(), mrCancel},
  };
  for (const Case& c : cases) {
    TForm16 form(nullptr, kFolder, name, number, 2, 77);
    // Stands on a row that could be chosen, so the texts are kept because of the way out and not
    // for want of a row.
    goTo(form, kSevenWords);
    // The answers are used in the order they are queued: No for the first attempt, Yes for the
    // second.
    if (!c.question.isEmpty()) dialogs.no(c.question).yes(c.question);
    // Runs while the form is open. For a command with a question, the first attempt has to return
    // with the form still visible, and the second ends the run. The close box is used once.
    const int result = execWhile(form, [&] {
      if (!c.question.isEmpty()) {
        c.leave(form); // answered No: the form stays
        EXPECT_TRUE(form.isVisible()) << c.what;
      }
      c.leave(form);
    });
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(name, QStringLiteral("Прежнее наименование")) << c.what;
    EXPECT_EQ(number, QStringLiteral("999")) << c.what;
  }
}

TEST_F(PartyChooserTest, MissingOrDamagedTableIsNamedAndTheListStaysEmpty) {
  struct Case {
    const char* what;
    QByteArray content; // empty: no file
  };
  // The hex escape ends before the letter g, which isn't a hex digit, so the damaged file is one
  // byte of value 3 followed by seven letters.
  const Case cases[] = {{"missing", QByteArray()}, {"damaged", QByteArray("\x03garbage")}};
  for (const Case& c : cases) {
    // SetUp has already put a good table there, so it must go before either case is set up.
    platform::files::removeFile(kFolder + QStringLiteral("pubun.dbf"));
    if (!c.content.isEmpty()) drive.writeFile(kFolder + QStringLiteral("pubun.dbf"), c.content);
    // Queued before the form is built, because the table is opened, and the failure reported,
    // during construction.
    dialogs.ok();
    TForm16 form(nullptr, kFolder, name, number, 1, 77);
    // Fatal, so that last() below has a box to return. The second case counts one box again, which
    // holds only if the first case's box is gone by then.
    ASSERT_EQ(dialogs.boxes().size(), 1) << c.what;
    EXPECT_TRUE(dialogs.boxes().last().text.contains(QStringLiteral("pubun.dbf"), Qt::CaseInsensitive))
        << c.what << ": " << dialogs.boxes().last().text.toStdString();
    EXPECT_EQ(names(form), QStringList()) << c.what;
    // With no table there is no row to take, so the choice must do nothing, as it does for an
    // empty search result.
    form.Button2Click();
    EXPECT_EQ(form.modalResult(), mrNone) << c.what;
    EXPECT_EQ(name, QStringLiteral("Прежнее наименование")) << c.what;
    dialogs.verify();
  }
}
