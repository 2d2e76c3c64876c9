// The picker of the signer form on small reference tables: the three lists,
// the choice written into the signer form, the territories filled in from a
// chosen authority.
#include "plugin/FormAdd.h"
#include "plugin/FormMain.h"
#include "plugin/FormTerr.h"
#include "plugin/signsheet.h"
#include "sign_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include "platform/widgets/dbcontrols.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Drives the picker buttons of the signer form over small territory and authority tables and
// checks what each choice writes back. A button's slot runs a modal TNewTerr and returns only when
// it closes, so pickWith queues the operator's part on a timer first and then calls the slot. The
// choice ends in the form's codes and edit boxes, which state() joins into one line for
// comparison. The form reaches the campaign folder through the main window it is given, so that
// window is set up before it.
class Picker : public SignFixture {
protected:
  void SetUp() override {
    SignFixture::SetUp();
    // VRNPREV holds the VRN of the district above: 405 and 406 belong to 40, and 415 to 41.
    // Choosing 40 must therefore offer the first two and not "Посёлок".
    addRows(winPath("base2\\list\\CLSign.dbf"),
            {{{"VRN", "40"}, {"VRNPREV", ""}, {"NAME1", "Тверской район"}, {"KATERUR", "3"}},
             {{"VRN", "41"}, {"VRNPREV", ""}, {"NAME1", "Город Зелёный"}, {"KATERUR", "4"}},
             {{"VRN", "405"}, {"VRNPREV", "40"}, {"NAME1", "Ильинское поселение"}, {"KATERUR", "6"}},
             {{"VRN", "406"}, {"VRNPREV", "40"}, {"NAME1", "Березовское поселение"}, {"KATERUR", "7"}},
             {{"VRN", "415"}, {"VRNPREV", "41"}, {"NAME1", "Посёлок"}, {"KATERUR", "5"}}});
    // VRNTER points to a VRN of the territory table. The row with VID "1" is there to be left out
    // when the type is Deputy.
    addRows(winPath("base2\\list\\DolgSign.dbf"),
            {{{"VRNTER", "405"}, {"NAME", "Совет Ильинского поселения"}, {"VID", "2"}},
             {{"VRNTER", "405"}, {"NAME", "Собрание депутатов Ильинского"}, {"VID", "2"}},
             {{"VRNTER", "40"}, {"NAME", "Дума Тверского района"}, {"VID", "2"}},
             {{"VRNTER", "40"}, {"NAME", "Глава Тверского района"}, {"VID", "1"}}});
    ASSERT_TRUE(tablard::PrepareWorkingCopy(tablard::SignFiles(folder)).isEmpty());
    window = std::make_unique<TSignMainForm>();
    window->CampaignFolder = folder;
    form = std::make_unique<TSignAddForm>(window.get());
    // The form is not shown here, so its activation step is called by hand.
    form->FormActivate();
  }

  // Drops the list down and walks to the row with the keys, as the operator
  // picks: Home, Down to the row, Enter.
  static void pickOnList(QComboBox& list, int row) {
    // findText gives -1 for a text that is not on the list; the helper stops here instead of
    // picking some other row.
    ASSERT_GE(row, 0);
    list.setFocus();
    list.showPopup();
    QAbstractItemView* view = list.view();
    // The keys go to the list's own popup window, which must be on screen before they are sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // Home makes the walk independent of the row current at the start: row 1 is then Home and one
    // Down.
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
      QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(list.currentIndex(), row) << "the row picked stays shown";
  }

  // Opens a picker by the button, takes the item of that text on its list
  // (none when empty) and clicks "Выбрать"; returns the list shown.
  QStringList pickWith(void (TSignAddForm::*button)(), const QString& item, const char* shot = nullptr) {
    QStringList shown;
    // Queued before the slot is called, because the slot blocks in the picker's event loop and
    // this runs inside it.
    QTimer::singleShot(0, [&] {
      // The click on Button1 may end the picker's life. A QPointer then turns null, and the check
      // after the click does not touch a dead window.
      const QPointer<TNewTerr> picker = activeModal<TNewTerr>();
      if (!picker) {
        ADD_FAILURE() << "no picker";
        return;
      }
      // The items are noted before anything is picked, so the result is what the operator was
      // offered.
      for (int i = 0; i < picker->LCBSign->count(); ++i)
        shown << picker->LCBSign->itemText(i);
      if (!item.isEmpty()) pickOnList(*picker->LCBSign, picker->LCBSign->findText(item));
      if (shot) snapshot(*picker, shot);
      QTest::mouseClick(picker->Button1, Qt::LeftButton);
      if (picker) failIfLeftOpen(picker, 10000, QStringLiteral("the picker's \"Выбрать\""));
    });
    (form.get()->*button)();
    return shown;
  }

  // Empty parts keep their bars: "40|Тверской район|||" is a district with no municipality and no
  // authority, and "||||" is a form with nothing chosen.
  QString state() const {
    return QStringList({form->Vrn34, form->EditTer34->text(), form->Vrn58, form->EditTer58->text(),
                        form->EditOrg->text()})
        .join('|');
  }

  // Declared before the form so that it is destroyed after it; the form holds a pointer to this
  // window.
  std::unique_ptr<TSignMainForm> window;
  std::unique_ptr<TSignAddForm> form;
};

TEST_F(Picker, DistrictThenMunicipality) {
  // Without a district there is nothing to choose a municipality from, so the list is empty.
  EXPECT_EQ(pickWith(&TSignAddForm::BTer58Click, ""), QStringList());
  EXPECT_EQ(pickWith(&TSignAddForm::BTer34Click, "Тверской район", "TNewTerr"),
            QStringList({"Город Зелёный", "Тверской район"}));
  EXPECT_EQ(state(), "40|Тверской район|||");
  EXPECT_EQ(pickWith(&TSignAddForm::BTer58Click, "Ильинское поселение"),
            QStringList({"Березовское поселение", "Ильинское поселение"}));
  EXPECT_EQ(state(), "40|Тверской район|405|Ильинское поселение|");
  // Taking nothing from the district list clears the district and the municipality under it as
  // well.
  pickWith(&TSignAddForm::BTer34Click, "");
  EXPECT_EQ(state(), "||||");
}

TEST_F(Picker, AuthorityFillsTheTerritoriesFromTheRowPicked) {
  form->CBType->setCurrentIndex(tablard::Deputy);
  form->CBTypeChange();
  // The typed text narrows the list without regard to case: "со" keeps "Собрание" and "Совет" and
  // drops "Дума".
  form->EditOrg->setText("со");
  EXPECT_EQ(pickWith(&TSignAddForm::BOrgClick, "Собрание депутатов Ильинского"),
            QStringList({"Собрание депутатов Ильинского", "Совет Ильинского поселения"}));
  // The authority picked belongs to 405, which gives the municipality; its VRNPREV, 40, gives the
  // district.
  EXPECT_EQ(state(), "40|Тверской район|405|Ильинское поселение|Собрание депутатов Ильинского");

  form->BDel34Click();
  form->Vrn34.clear();
  // With no territory set, all three rows of VID "2" are offered, from both territories, and the
  // head's row is not.
  EXPECT_EQ(pickWith(&TSignAddForm::BOrgClick, "Дума Тверского района").size(), 3);
  EXPECT_EQ(state(), "40|Тверской район|||Дума Тверского района");

  // With a territory set the territories stay.
  form->EditOrg->clear();
  // District 40 is set now, so only its own authority is offered. EditOrg was emptied first so
  // that its text does not narrow the list.
  EXPECT_EQ(pickWith(&TSignAddForm::BOrgClick, "Дума Тверского района"),
            QStringList({"Дума Тверского района"}));
  EXPECT_EQ(state(), "40|Тверской район|||Дума Тверского района");
}

TEST_F(Picker, AuthorityWithNothingChosenTakesTheFirstRow) {
  form->CBType->setCurrentIndex(tablard::Deputy);
  form->CBTypeChange();
  // The list is in name order, so its first row is "Дума Тверского района", although that is the
  // third row of the table.
  pickWith(&TSignAddForm::BOrgClick, "");
  EXPECT_EQ(state(), "40|Тверской район|||Дума Тверского района");
}

TEST_F(Picker, ADamagedReferenceTableIsNamedAndTheFormStaysUsable) {
  drive.writeFile(winPath("base2\\list\\CLSign.dbf"), QByteArray("not a table"));
  // Accepts a box of any wording; the text is checked below for the name of the damaged file.
  dialogs.ok();
  form->BTer34->click();
  ASSERT_EQ(dialogs.texts().size(), 1);
  EXPECT_TRUE(dialogs.texts().first().contains("CLSign.dbf")) << dialogs.texts().first().toStdString();
  EXPECT_EQ(activeModal<TNewTerr>(), nullptr);
  form->EditTer34->setText("Тверской район");
  EXPECT_EQ(form->EditTer34->text(), "Тверской район");
}
