// The declarations of the candidate's family from the card: the personal-data
// form set up for the person, the merge on its save only, the renames, and the
// refusal of a person without a code.
#include "tests/candidate/forms/card_fixture.h"

#include "candidate/xkddata.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Family : public CardFixture {
protected:
  // The base fixture must be ready before the party card is laid out on it.
  void SetUp() override {
    CardFixture::SetUp();
    partyCard();
  }

  // The form's run: a row added to the person's income copy, then the result.
  static std::function<int(TForm7&)> addIncome(int result, QStringList* keys = nullptr) {
    // The list behind the pointer belongs to the caller and has to live until the form has run.
    // Field names come first in it, then their values in the same order.
    return [result, keys](TForm7& form) {
      if (keys) *keys = form.KeyFields + form.KeyValues;
      // The row carries only a sum, with neither code nor name, as a freshly typed one. What the
      // merged table shows in the other columns was therefore put in on the way.
      addRows(form.Engine->PathOf("t", "gincome.dbf"), {{{"INCOME_SUM", "1000"}}});
      addRows(form.Engine->PathOf("t", "tincome.dbf"), {{{"TINCOME", "1000"}}});
      return result;
    };
  }
  // Each row is joined with bars and an empty field leaves nothing between them: "CAND||1000" is a
  // row with a code and a sum but no last name.
  QStringList income() { return rows(path("a", "income.dbf"), {"PERSONCODE", "LAST_NAME", "INCOME_SUM"}); }
};

TEST_F(Family, TheCandidatesSavedDeclarationIsMerged) {
  declarationRow("income", "CAND", candidate);
  // Another person's row in the same table. The merge may replace the candidate's rows only, so
  // this one has to come through unchanged.
  addRows(path("a", "income.dbf"), {{{"PERSONCODE", "WIFE"}, {"INCOME_SUM", "5"}}});
  auto card = makeCard();
  card->FormShow();
  // Stands in for the modal run: it receives the form already set up for the person, and the
  // number it returns is taken as the form's result.
  card->RunPersonForm = [this](TForm7& form) {
    EXPECT_EQ(form.ListName, pres);
    EXPECT_EQ(form.Label1->text(), "Рябинин Олег Владимирович");
    EXPECT_EQ(form.BirthDate, "19.03.1971");
    EXPECT_EQ(form.NoDocumentDateRules, 0);
    EXPECT_EQ(form.Person->fieldByName("LNUM")->asString(), "1");
    QTabWidget* tabs = form.PageControl1;
    // Tabs are looked up by their sheet, since the position of a sheet does not follow from its
    // name.
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(form.TabSheet1)));
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(form.TabSheet9))) << "cobool is off";
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(form.TabSheet10)));
    EXPECT_TRUE(form.Panel4->isHidden());
    EXPECT_TRUE(form.DBEdit17->isHidden());
    // The working copy holds the candidate's row alone; the wife's row stays behind in the common
    // table.
    EXPECT_EQ(rows(path("t", "gincome.dbf"), {"PERSONCODE"}), QStringList({"CAND"}));
    return addIncome(platform::mrSaved)(form);
  };
  card->BitBtn1Click();
  // The wife's row comes first because the candidate's old row was taken out and his rows were
  // added again after the others. The added row got his code, while its last name stayed empty.
  EXPECT_EQ(income(), QStringList({"WIFE||5", "CAND|Рябинин|", "CAND||1000"}));
}

// A merge that fails (a folder stands where the new income table goes) opens
// the form again on the copies it was typed into, until the merge goes in or
// the operator leaves the form.
TEST_F(Family, AFailedMergeOpensTheFormAgainOnTheSameCopies) {
  const struct {
    const char* how;
    int second; // the second run's result
    QStringList income;
  } cases[] = {
      {"saved again", platform::mrSaved, {"CAND|Рябинин|", "CAND||1000"}},
      {"left", platform::mrDiscarded, {"CAND|Рябинин|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // The card's data is laid out again for each case, because the first one leaves a merged
    // income table behind.
    partyCard();
    declarationRow("income", "CAND", candidate);
    // A folder under the name of the new table keeps the file from being created, which makes the
    // merge fail without touching the old table.
    const QString blocked = drive.host(path("a", "income~new.dbf"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    auto card = makeCard();
    card->FormShow();
    int runs = 0;
    card->RunPersonForm = [&](TForm7& form) {
      // Only the first run types something, so a 1000 seen in the second run can only come from
      // the copies kept since the first.
      if (++runs == 1) return addIncome(platform::mrSaved)(form);
      EXPECT_EQ(rows(path("t", "gincome.dbf"), {"INCOME_SUM"}), QStringList({"", "1000"}));
      // The way is cleared in both cases. In the one that leaves the form, the 1000 is then
      // missing from the table because of the operator's choice and not because of the folder.
      EXPECT_TRUE(QDir(blocked).removeRecursively());
      return c.second;
    };
    dialogs.ok();
    card->BitBtn1->click();
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(dialogs.boxes().size(), 1);
    // Only the beginning is compared, since the cause of the failure follows the colon.
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("Сведения о доходах и имуществе не сохранены: "))
        << dialogs.boxes()[0].text.toStdString();
    EXPECT_EQ(income(), c.income);
    dialogs.verify();
  }
}

TEST_F(Family, ADeclarationLeftUnsavedMergesNothing) {
  declarationRow("income", "CAND", candidate);
  // The counterpart of the saved declaration, where cobool is off and this tab is hidden.
  writeSettings("cobool=1\r\n");
  auto card = makeCard();
  card->FormShow();
  card->RunPersonForm = [](TForm7& form) {
    QTabWidget* tabs = form.PageControl1;
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(form.TabSheet9)));
    return addIncome(platform::mrDiscarded)(form);
  };
  card->BitBtn1Click();
  // The added 1000 stood only in the working copies, and without a saved result nothing of them
  // reaches the common table.
  EXPECT_EQ(income(), QStringList({"CAND|Рябинин|"}));
}

// A number the save refused is stored with the series the check writes back;
// leaving the form without saving, however it is left, brings the candidate
// back to what the form opened with, so the card's save keeps his number.
TEST_F(Family, ARefusedNumberIsNotKeptWhenTheFormIsLeftWithoutSaving) {
  writeSettings("cobool=0\r\nvtype=0\r\n");
  // The mask covers series and number together: "28 16" and "077215" fit it, while "abc#" breaks
  // the 999999 at its end.
  writeText("base1\\list\\doc.ini", "[doc]\r\nпаспорт гражданина РФ=99 99 999999\r\n");
  setFirstRow(jlist, "DTYPE", "паспорт гражданина РФ");
  setFirstRow(jlist, "DSERIAL", "28 16");
  setFirstRow(jlist, "DNUMBER", "077215");
  const struct {
    const char* how;
    // The three ways out. The first two answer a question of their own; the close box is expected
    // to ask nothing.
    std::function<void(TForm7&)> leave;
  } cases[] = {
      {"Отменить",
       [this](TForm7& form) {
         dialogs.yes("Отменить изменения?");
         form.N2->trigger();
       }},
      {"Выход, Нет",
       [this](TForm7& form) {
         dialogs.no("Сохранить?");
         form.exit->trigger();
       }},
      {"close box", [](TForm7& form) { form.close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    auto card = makeCard();
    card->FormShow();
    card->RunPersonForm = [this, &c](TForm7& form) {
      // The steps run while the form is open, as in real use: the refused save has to leave it on
      // the screen, and only then is it left.
      return execWhile(form, [this, &c, &form] {
        form.DBEdit15->setFocus();
        typeInto(form.DBEdit15, "abc#");
        dialogs.ok("Номер документа должен иметь вид: 999999 (9 - обязательная цифра, 0 - необязательная)");
        form.N1->trigger();
        EXPECT_TRUE(form.isVisible());
        c.leave(form);
      });
    };
    emit card->BitBtn1->clicked();
    // This is where a number left behind would do harm: the card saves the same person record, so
    // "abc#" would be written over 077215 if leaving the form had not brought the old values back.
    emit card->btSave->clicked();
    EXPECT_EQ(card->modalResult(), platform::mrSaved);
    card->FormClose();
    dialogs.verify();
    EXPECT_EQ(rows(jlist, {"PERSONCODE", "DSERIAL", "DNUMBER"}).value(0), "CAND|28 16|077215");
  }
}

TEST_F(Family, TheSpousesFormRenamesByNameOnlyForAnotherName) {
  declarationRow("income", "WIFE", wife);
  auto card = makeCard();
  card->FormShow();
  // The run always ends as discarded, so whatever is renamed below does not depend on saving the
  // declaration.
  card->RunPersonForm = [](TForm7& form) {
    EXPECT_TRUE(form.Label1->text().endsWith(" Екатерина Юрьевна (жена)"))
        << form.Label1->text().toStdString();
    EXPECT_EQ(form.NoDocumentDateRules, 1);
    EXPECT_TRUE(form.BirthDate.isEmpty());
    return int(platform::mrDiscarded);
  };
  // The card now has 03.08.1974 against 02.08.1974 in the rows. While the name is the same, this
  // difference is not carried over.
  typeInto(card->dbeSDateBirth, "03.08.1974");
  card->BitBtn2Click();
  EXPECT_EQ(rows(path("a", "income.dbf"), {"DATE_BIRTH"}), QStringList({"02.08.1974"}))
      << "a changed birth date alone renames nothing";

  typeInto(card->dbeSLastName, "Смирнова");
  // With another last name the rows take the whole identity, including the birth date that was
  // held back before.
  card->BitBtn2Click();
  EXPECT_EQ(rows(path("a", "income.dbf"), {"LAST_NAME", "DATE_BIRTH"}), QStringList({"Смирнова|03.08.1974"}));
  // The card remembers the identity it last gave to the rows; these are the values the rows carry
  // when the quit below has to turn them back.
  EXPECT_EQ(card->PushedIdentity.spouse, QStringList({"Смирнова", "Екатерина", "Юрьевна", "03.08.1974"}));

  // Leaving without saving gives the rows the name the card showed again.
  card->btQuitClick();
  EXPECT_EQ(rows(path("a", "income.dbf"), {"LAST_NAME", "DATE_BIRTH"}), QStringList({"Рябинина|02.08.1974"}));
}

TEST_F(Family, TheCandidatesBirthDateAloneRenames) {
  declarationRow("income", "CAND", candidate);
  auto card = makeCard();
  card->FormShow();
  card->RunPersonForm = [](TForm7&) { return int(platform::mrDiscarded); };
  // Unlike the spouse's, the candidate's rows follow a changed birth date even though the name is
  // the same.
  typeInto(card->dbeDateBirth, "20.03.1971");
  card->BitBtn1Click();
  EXPECT_EQ(rows(path("a", "income.dbf"), {"DATE_BIRTH"}), QStringList({"20.03.1971"}));
  // A quit undoes the rename, not the merges.
  card->btQuitClick();
  EXPECT_EQ(rows(path("a", "income.dbf"), {"DATE_BIRTH"}), QStringList({"19.03.1971"}));
}

TEST_F(Family, AChildsRowsAreRenamedByCodeAndReplacedWhole) {
  // The rows carry "Тёма" and no middle name, while the card says "Артем Олегович". A search by
  // name would miss them, so only the code KID can lead to them.
  declarationRow("income", "KID", {"Рябинин", "Тёма", "", "15.05.2012"});
  declarationRow("tincome", "KID", {"Рябинин", "Тёма", "", "15.05.2012"});
  auto card = makeCard();
  card->FormShow();
  QStringList keys;
  card->RunPersonForm = [&keys](TForm7& form) {
    EXPECT_EQ(form.Label1->text(), "Рябинин Артем Олегович (сын - дата рождения - 15.05.2012)");
    EXPECT_EQ(form.NoDocumentDateRules, 1);
    EXPECT_EQ(form.Person->fieldByName("PERSONCODE")->asString(), "KID");
    return addIncome(platform::mrSaved, &keys)(form);
  };
  card->BitBtn3Click();
  // The child is identified by name, birth date and code together: five field names, then the five
  // values from the card and not from the old rows.
  EXPECT_EQ(keys, QStringList({"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH", "PERSONCODE", "Рябинин",
                               "Артем", "Олегович", "15.05.2012", "KID"}));
  // The old row and the added one both carry the card's first name, though the added one was typed
  // without any.
  EXPECT_EQ(rows(path("a", "income.dbf"), {"PERSONCODE", "FIRST_NAME", "INCOME_SUM"}),
            QStringList({"KID|Артем|", "KID|Артем|1000"}));
  EXPECT_EQ(rows(path("a", "tincome.dbf"), {"FIRST_NAME", "TINCOME"}), QStringList({"Артем|", "Артем|1000"}))
      << "the old total income under the old name is not left beside the new one";
}

TEST_F(Family, APersonWithoutACodeIsRefused) {
  newCard();
  // This row has no code either. If the card went on with an empty code, it could take a
  // stranger's row for the person's own.
  declarationRow("income", "", {"Чужой", "Иван", "", "01.01.1960"});
  auto card = makeCard();
  card->FormShow();
  card->dbcbOPFIK->setCurrentIndex(card->dbcbOPFIK->findText("РО"));
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is sent by hand to let the card react.
  emit card->dbcbOPFIK->activated(card->dbcbOPFIK->currentIndex());
  // The fields are filled so that the check for an incomplete person has nothing to report and the
  // missing code is the only ground for refusal.
  for (auto [edit, text] : {std::pair{card->dbeIK, QString("\"Союз\"")},
                            {card->dbeILastName, QString("Рябинин")},
                            {card->dbeIFirstName, QString("Олег")},
                            {card->dbeDateBirth, QString("19.03.1971")},
                            {card->dbeRLastName, QString("Рябинина")},
                            {card->dbeRFirstName, QString("Олега")}})
    typeInto(edit, text);
  card->RunPersonForm = [](TForm7&) -> int {
    ADD_FAILURE() << "no form for a person without a code";
    return platform::mrSaved;
  };
  dialogs.ok("Сведения о доходах можно ввести после сохранения карточки: нажмите «Выход с сохранением» и "
             "откройте ее снова!");
  card->BitBtn1Click();
  EXPECT_EQ(rows(path("a", "income.dbf"), {"LAST_NAME"}), QStringList({"Чужой"}));
  // No working copy exists, so the refusal comes before anything is copied.
  EXPECT_FALSE(platform::files::fileExists(path("t", "gincome.dbf")));
}

TEST_F(Family, AnIncompletePersonGetsNoForm) {
  auto card = makeCard();
  card->FormShow();
  card->RunPersonForm = [](TForm7&) -> int {
    ADD_FAILURE() << "no form";
    return platform::mrSaved;
  };
  card->ComboBox1->setCurrentIndex(1);
  // The handler is called directly, so the card takes in the new choice before the name is
  // emptied.
  card->ComboBox1Change();
  card->dbeSFirstName->selectAll();
  QTest::keyClick(card->dbeSFirstName, Qt::Key_Delete);
  // The missing first name is reported with its field and person, and the declaration form must
  // not open after it.
  dialogs.ok("Не заполнено поле Имя (супруга(и))!");
  card->BitBtn2Click();
}

TEST_F(Family, PictureOfTheCandidatesForm) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  auto card = makeCard();
  card->FormShow();
  // The reference files are written before the click that brings up the personal-data form, so
  // that its lists have something to show in the picture.
  writeText("base1\\list\\edu.ini", "[edu]\r\nвысшее=\r\n");
  writeText("base1\\list\\doc.ini", "[doc]\r\nпаспорт гражданина РФ=99 99 999999\r\n");
  card->RunPersonForm = [](TForm7& form) {
    form.setWindowState(Qt::WindowNoState);
    form.resize(1280, 800);
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    snapshot(form, "card_form7_candidate");
    return int(platform::mrDiscarded);
  };
  card->BitBtn1Click();
}

} // namespace
