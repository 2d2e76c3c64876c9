// The rows of the declaration tabs: adding into the person's copy,
// correcting in place, deleting, the tab-edit state, and the numbers and
// co-owners of real estate and vehicles.
#include "candidate/tabedit.h"
#include "form7_fixture.h"
#include "platform/core/error.h"
#include "platform/core/ini.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "support/snapshot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Asked before a row of a tab or a co-owner is deleted; the tests queue the answer before the
// click.
const QString kDelete = "Удалить выбранную запись?";

// A plain tag such as "it" or "pt" names the copy in which a new row is typed, and the tag with a
// "g" added ("itg", "ptg") the copy behind the grid. Co-owners follow the same pattern: "ppot"
// holds those of the row at hand, "ppotg" those of all rows, tied to real estate by RNUM.
class DeclarationRows : public Form7Fixture {
protected:
  void SetUp() override {
    Form7Fixture::SetUp();
    // Written over the base fixture's settings, so its keys are repeated. The two counters hold
    // the next free number: 10 for real estate, 3 for vehicles.
    writeSettings("vtype=1\r\nfp82=0\r\nprnum=10\r\ncrnum=3\r\n");
    table("income", "a", "income.dbf",
          {{{"PERSONCODE", "P1"}, {"INCOME_SUM", "1000"}, {"INTYPE", "пенсия"}, {"INSOURCE", "ПФР"}}});
    // One row with a number and one with 0, which stands for a row not yet numbered and gets a
    // number when it is corrected.
    table("property", "a", "property.dbf",
          {{{"PERSONCODE", "P1"}, {"RNUM", "7"}, {"RTYPE", "квартира"}, {"PTYPE", "совместная"}},
           {{"PERSONCODE", "P1"}, {"RNUM", "0"}, {"RTYPE", "гараж"}, {"PTYPE", "совместная"}}});
    // Two co-owners for number 7, one for 0, and one for 9, which no real estate row has; that
    // last one shows whether an operation touches rows that are not its own.
    table("ppowners", "a", "ppowners.dbf",
          {{{"PERSONCODE", "P1"}, {"RNUM", "7"}, {"LNAME", "Иванова"}},
           {{"PERSONCODE", "P1"}, {"RNUM", "7"}, {"LNAME", "Иванов"}},
           {{"PERSONCODE", "P1"}, {"RNUM", "0"}, {"LNAME", "Гаражный"}},
           {{"PERSONCODE", "P1"}, {"RNUM", "9"}, {"LNAME", "Чужой"}}});
    // Five rows told apart by ABNUM alone, so a test can see which one was edited or deleted.
    table("account", "a", "account.dbf",
          {{{"PERSONCODE", "P1"}, {"ABNUM", "1"}},
           {{"PERSONCODE", "P1"}, {"ABNUM", "2"}},
           {{"PERSONCODE", "P1"}, {"ABNUM", "3"}},
           {{"PERSONCODE", "P1"}, {"ABNUM", "4"}},
           {{"PERSONCODE", "P1"}, {"ABNUM", "5"}}});
    // Comes after the tables above, because the copies are prepared from them here.
    form = makeForm("p2list.dbf");
    form->FormShow();
    dialogs.verify();
  }

  // The tag has to be one the form has bound, since the table found is dereferenced without a
  // check.
  platform::Table& copy(const char* tag) { return *form->DetailTable.value(tag); }
  // Goes through the tab's source and not through DetailTable, because during a correction the
  // source leads to the grid's row. The values are written straight to the fields, so no key
  // filter or combo rule runs.
  void set(const char* tag, std::initializer_list<std::pair<const char*, QString>> values) {
    platform::DataSet& row = *form->DetailSource.value(tag)->dataSet();
    // A row already being edited or inserted stays in that state; only a browsed one has to be
    // opened.
    if (row.state() == platform::DataSetState::Browse) row.edit();
    for (const auto& [field, value] : values)
      row.fieldByName(field)->setAsString(value);
    row.post();
  }
  QStringList gridRows(const char* tag, const QStringList& fields) {
    return rows(form->DetailPath.value(tag), fields);
  }
  bool commandsEnabled() { return form->N1->isEnabled() && form->N2->isEnabled() && form->exit->isEnabled(); }
  // A missing key gives -1, which cannot be taken for a counter's value.
  int counter(const char* key) {
    return platform::IniFile(listDir() + "settings.ini").readInteger("defaults", key, -1);
  }
  // Fills what a real estate row needs to pass the checks of Button6Click.
  void completeRealEstate(const QString& kind) {
    set("pt", {{"RTYPE", kind}, {"SQUARE", "40"}, {"SCODE", "77"}, {"CITY", "г. Москва"}});
  }

  // Declared in the derived class, so it is destroyed before the fixture's person table that it
  // points to.
  std::unique_ptr<TForm7> form;
};

TEST_F(DeclarationRows, AnOrganisationsIncomeGoesIntoTheCopyWithTheKey) {
  set("it", {{"INCOME_SUM", "2500,50"}, {"INTYPE", "пенсия"}, {"INSOURCE", "ПФР"}, {"ISLNAME", "Лишний"}});
  form->Button1Click();
  // PERSONCODE was not typed; adding the row supplies it. With an organisation as the source, the
  // payer's last name "Лишний" and the preset country are left out of the stored row.
  EXPECT_EQ(gridRows("itg", {"PERSONCODE", "INCOME_SUM", "INSOURCE", "ISLNAME", "COUNTRY"}),
            QStringList({"P1|1000|ПФР||", "P1|2500,50|ПФР||"}));
  // After the add, the typing copy holds one fresh row with the default country, ready for the
  // next income.
  EXPECT_EQ(copy("it").recordCount(), 1);
  EXPECT_EQ(copy("it").fieldByName("COUNTRY")->asString(), "Россия");
  EXPECT_EQ(copy("itg").recordCount(), 2);
}

TEST_F(DeclarationRows, ZeroIncomeRules) {
  struct Case {
    const char* what;
    QString amount;
    QStringList boxes;
  };
  // The person has one income of 1000.
  set("it", {{"INCOME_SUM", "0"}});
  // The stored income of 1000 rules out a zero one, and the grid keeps its single row.
  dialogs.ok("Удалите введенные ранее источники дохода, чтобы указать нулевой доход!");
  form->Button1Click();
  dialogs.verify();
  EXPECT_EQ(copy("itg").recordCount(), 1);

  // Corrected in place to 0: the row now reads 0 and is a zero income.
  form->Button2Click();
  set("it", {{"INCOME_SUM", "0"}});
  dialogs.ok("Нельзя указать дважды нулевой доход!");
  form->Button1Click();
  dialogs.verify();
  EXPECT_TRUE(form->DBGrid1->isHidden()); // still correcting
  set("it", {{"INCOME_SUM", "700"}, {"INSOURCE", "ПФР"}});
  form->Button1Click();
  dialogs.verify();
  EXPECT_FALSE(form->DBGrid1->isHidden());
  // Still one row: 700 replaced the original 1000 in place.
  EXPECT_EQ(gridRows("itg", {"INCOME_SUM"}), QStringList({"700"}));
}

// TabEditCount counts the tabs that are correcting a row, here 1, 2, 1, 0, and the form's commands
// come back only at 0.
TEST_F(DeclarationRows, TabEditStateAcrossTwoTabs) {
  form->Button2Click(); // Edit income
  EXPECT_FALSE(commandsEnabled());
  form->Button9Click(); // Edit accounts
  EXPECT_EQ(TabEditCount, 2);
  form->Button1Click(); // Add income: the row passes
  EXPECT_EQ(TabEditCount, 1);
  EXPECT_FALSE(commandsEnabled());
  // Add accounts: refused, the flag is cleared all the same.
  for (const char* box :
       {"НЕ заполнено обязательное поле Наименование банка!",
        "НЕ заполнено обязательное поле Район, населенный пункт!",
        "НЕ заполнено обязательное поле Улица, дом!", "НЕ заполнено обязательное поле Остаток (руб.)!",
        "Внимание! Номер счета содержит МЕНЕЕ 20 цифр"})
    dialogs.ok(box);
  // The first account holds nothing but ABNUM "1", so this one click brings four boxes for empty
  // fields and one for the short number, in the order queued.
  form->Button13Click();
  dialogs.verify();
  EXPECT_EQ(TabEditCount, 0);
  EXPECT_TRUE(commandsEnabled());
  EXPECT_TRUE(form->DBGrid4->isHidden()); // the tab still shows its corrected row
}

TEST_F(DeclarationRows, EditDropsAHalfTypedRowAndDeleteTakesTheChosenRow) {
  set("at", {{"BANKNAME", "недописанный"}});
  // The second row is the chosen one, and the correction has to open on it and not on the first.
  copy("atg").setRecNo(2);
  form->Button9Click();
  EXPECT_EQ(copy("atg").fieldByName("ABNUM")->asString(), "2");
  // The half-typed bank is gone from the typing copy, so it cannot be added later by accident.
  EXPECT_EQ(rows(form->DetailPath.value("at"), {"BANKNAME"}), QStringList());
  EXPECT_EQ(form->DBEdit92->text(), "2");

  // makeForm prepares the copies again, so this form starts from all five accounts.
  auto second = makeForm("p2list.dbf");
  second->FormShow();
  second->DetailTable.value("atg")->setRecNo(3);
  dialogs.no(kDelete);
  second->Button10Click();
  EXPECT_EQ(rows(second->DetailPath.value("atg"), {"ABNUM"}).size(), 5);
  dialogs.yes(kDelete);
  second->Button10Click();
  EXPECT_EQ(rows(second->DetailPath.value("atg"), {"ABNUM"}), QStringList({"1", "2", "4", "5"}));
  // The grid's copy is read-only again once the row has been deleted.
  EXPECT_TRUE(second->DetailTable.value("atg")->readOnly());
}

TEST_F(DeclarationRows, EditOnAnEmptyGridStartsARowThere) {
  // With nothing to correct, Edit opens a new row in the grid's own copy, and the values set next
  // land there.
  form->Button15Click(); // securities: no row yet
  set("opt", {{"OPTYPE", "облигация"}, {"OPMAKER", "Минфин"}, {"TSUM", "100"}});
  form->DBComboBox14->setCurrentIndex(0);
  form->Button17Click();
  EXPECT_EQ(rows(form->DetailPath.value("optg"), {"PERSONCODE", "OPMAKER"}), QStringList({"|Минфин"}));
}

TEST_F(DeclarationRows, RealEstateRowsAreNumberedWithTheirCoOwners) {
  completeRealEstate("квартира");
  form->Button6Click();
  completeRealEstate("дача");
  form->Button6Click();
  // The two new rows take 10 and 11 and leave the counter at 12; the rows already there keep 7 and
  // 0.
  EXPECT_EQ(gridRows("ptg", {"RTYPE", "RNUM"}),
            QStringList({"квартира|7", "гараж|0", "квартира|10", "дача|11"}));
  EXPECT_EQ(counter("prnum"), 12);
  set("ct", {{"TTYPE", "легковой автомобиль"}, {"PNAME", "Лада"}, {"PYEAR", "2010"}});
  form->DBComboBox9->addItem("легковой автомобиль");
  form->Button14Click();
  // Vehicles count on their own key: the row takes 3 and the counter moves to 4.
  EXPECT_EQ(gridRows("ctg", {"RNUM"}), QStringList({"3"}));
  EXPECT_EQ(counter("crnum"), 4);
}

TEST_F(DeclarationRows, ACorrectionKeepsItsNumberAndReplacesItsCoOwners) {
  copy("ptg").setRecNo(1); // квартира, RNUM 7, two co-owners
  form->Button4Click();
  EXPECT_FALSE(form->DBGrid9->isHidden());
  EXPECT_EQ(copy("ppot").recordCount(), 2);
  // The first co-owner of number 7 is Иванова, so Иванов is the one left.
  copy("ppot").first();
  dialogs.yes(kDelete);
  form->Button25Click();
  completeRealEstate("квартира");
  form->Button6Click();
  EXPECT_EQ(gridRows("ptg", {"RNUM"}), QStringList({"7", "0"}));
  // The old rows of number 7 are removed and the remaining one is added anew, which is why 7 now
  // stands last. The rows of 0 and 9 are not touched.
  EXPECT_EQ(gridRows("ppotg", {"RNUM", "LNAME"}), QStringList({"0|Гаражный", "9|Чужой", "7|Иванов"}));
  // A row that has a number keeps it, so the counter does not move.
  EXPECT_EQ(counter("prnum"), 10);
  // Emptied after the save, or the next real estate row would take over these co-owners.
  EXPECT_EQ(copy("ppot").recordCount(), 0);
}

TEST_F(DeclarationRows, ARowOfNumberZeroIsRenumberedWithoutDuplicates) {
  copy("ptg").setRecNo(2); // гараж, RNUM 0
  form->Button4Click();
  EXPECT_EQ(copy("ppot").recordCount(), 1);
  completeRealEstate("гараж");
  form->Button6Click();
  EXPECT_EQ(gridRows("ptg", {"RNUM"}), QStringList({"7", "10"}));
  // Гаражный moves from 0 to the new number 10. Had his old row stayed, he would be listed under
  // both numbers.
  EXPECT_EQ(gridRows("ppotg", {"RNUM", "LNAME"}),
            QStringList({"7|Иванова", "7|Иванов", "9|Чужой", "10|Гаражный"}));
}

TEST_F(DeclarationRows, ADeletedRowTakesItsCoOwners) {
  copy("ptg").setRecNo(1);
  dialogs.yes(kDelete);
  form->Button5Click();
  EXPECT_EQ(gridRows("ptg", {"RNUM"}), QStringList({"0"}));
  // Only the co-owners of number 7 go with their row.
  EXPECT_EQ(gridRows("ppotg", {"RNUM"}), QStringList({"0", "9"}));
}

TEST_F(DeclarationRows, ACounterThatIsNoNumberAddsNothing) {
  writeSettings("prnum=abc\r\n");
  completeRealEstate("квартира");
  // The counter is read before the row is added, so the failure leaves the two rows as they were.
  EXPECT_THROW(form->Button6Click(), platform::Error);
  EXPECT_EQ(gridRows("ptg", {"RNUM"}).size(), 2);
  // Read as text, since the point is that the bad value is left in the file and not overwritten by
  // a number.
  EXPECT_EQ(platform::IniFile(listDir() + "settings.ini").readString("defaults", "prnum", ""), "abc");
}

TEST_F(DeclarationRows, AYearThatIsNoNumberLeavesTheStateAlone) {
  form->Button7Click(); // vehicles: an empty grid, a new row in place
  EXPECT_EQ(TabEditCount, 1);
  set("ct", {{"TTYPE", "x"}, {"PNAME", "Лада"}, {"PYEAR", "19a0"}});
  // "19a0" fails as a number before the state is cleared, so the tab goes on correcting its row.
  EXPECT_THROW(form->Button14Click(), platform::Error);
  EXPECT_EQ(TabEditCount, 1);
}

TEST_F(DeclarationRows, Pictures) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  form->Label1->setText("Иванов Иван Иванович, 01.02.1970");
  form->resize(1280, 800);
  form->setWindowState(Qt::WindowNoState);
  // Shown before the clicks, as the operator has it: showing sets the form up.
  form->show();
  QApplication::processEvents();
  form->PageControl1->setCurrentWidget(form->TabSheet2);
  form->Button2Click();
  snapshot(*form, "form7_rows_income_correcting");
  // Refused: the tab keeps showing the correction, nothing posted.
  form->DetailSource.value("it")->dataSet()->fieldByName("INSOURCE")->setAsString("");
  dialogs.ok("НЕ заполнено поле Наименование организации!");
  form->Button1Click();
  dialogs.verify();
  snapshot(*form, "form7_rows_income_refused");
  form->PageControl1->setCurrentWidget(form->TabSheet4);
  // Number 7 is chosen because it has two co-owners to show in the picture.
  copy("ptg").setRecNo(1);
  form->Button4Click();
  snapshot(*form, "form7_rows_property_coowners");
}

} // namespace
