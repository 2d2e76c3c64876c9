// The declaration tabs of the personal-data form: the copies bound at set-up,
// the rules of the combos, keys, exits and addresses, and how the tabs look.
#include "form7_fixture.h"
#include "platform/core/error.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kEnglish = "Запрещено использование английских букв! Переключите раскладку!";
// One text serves two rules, a date after today and a date before the fourteenth birthday, so the
// box alone does not tell which one was broken.
const QString kDateRange =
    "Дата выдачи документа НЕ должна превышать текущую! Разность даты выдачи документа и "
    "даты рождения не может быть меньше 14 лет!";

class DeclarationTabs : public Form7Fixture {
protected:
  void SetUp() override {
    Form7Fixture::SetUp();
    // The second income belongs to another person, X, and must not get into P1's copies.
    table("income", "a", "income.dbf",
          {{{"PERSONCODE", "P1"}, {"INCOME_SUM", "1000,50"}, {"INTYPE", "пенсия"}},
           {{"PERSONCODE", "X"}, {"INCOME_SUM", "5"}}});
    table("property", "a", "property.dbf",
          {{{"PERSONCODE", "P1"}, {"RNUM", "7"}, {"RTYPE", "квартира"}, {"PTYPE", "совместная"}}});
    // Number 8 has no real estate row in this set.
    table(
        "ppowners", "a", "ppowners.dbf",
        {{{"PERSONCODE", "P1"}, {"RNUM", "7"}, {"LNAME", "Иванова"}}, {{"PERSONCODE", "P1"}, {"RNUM", "8"}}});
  }

  // FormShow is called directly and no window appears. Children of a form that is not on the
  // screen are never visible to Qt, so the tests here ask isHidden instead of isVisible. The check
  // of the dialogs proves that setting up the form opened no box.
  std::unique_ptr<TForm7> shownForm(const QString& list = "p2list.dbf") {
    auto form = makeForm(list);
    form->FormShow();
    dialogs.verify();
    return form;
  }

  // The tag has to be bound, since the pointer found is dereferenced unchecked.
  platform::DataSet& edit(TForm7& form, const char* tag) { return *form.DetailTable.value(tag); }
  QString editField(TForm7& form, const char* tag, const char* field) {
    return edit(form, tag).fieldByName(field)->asString();
  }
  // Picks an item of a combo as the operator would, with its change rule.
  void pick(platform::DBComboBox* combo, const QString& item) {
    combo->setCurrentIndex(combo->findText(item));
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand to run the combo's change rule.
    emit combo->activated(combo->currentIndex());
  }
};

TEST_F(DeclarationTabs, FreshCopiesAreBoundWithTheDefaultCountry) {
  auto form = shownForm();
  // These kinds have a country, so their typing copies start with one row in which it is already
  // filled in.
  for (const char* tag : {"it", "pt", "at", "st", "ut", "ot"}) {
    EXPECT_EQ(edit(*form, tag).recordCount(), 1) << tag;
    EXPECT_EQ(editField(*form, tag, "COUNTRY"), "Россия") << tag;
  }
  for (const char* tag : {"ct", "opt"})
    EXPECT_EQ(edit(*form, tag).recordCount(), 0) << tag;
  // Of the two incomes in the actual folder only P1's is copied.
  EXPECT_EQ(form->DBGrid1->dataSource()->dataSet()->recordCount(), 1);
  EXPECT_EQ(form->DBGrid2->dataSource()->dataSet()->recordCount(), 1);
  auto* grid = static_cast<platform::Table*>(form->DBGrid1->dataSource()->dataSet());
  // The grid's copy is read-only outside a correction or a delete, so typing in the grid cannot
  // change a stored row.
  EXPECT_TRUE(grid->readOnly());
  EXPECT_FALSE(form->DetailTable.value("ppot")->readOnly());
  EXPECT_TRUE(form->DetailTable.value("ppot")->active());
  // The co-owners of all rows have a table but no source, and it stays closed while nothing needs
  // it; the form shows only "ppot".
  EXPECT_FALSE(form->DetailTable.value("ppotg")->active());
  EXPECT_FALSE(form->DetailSource.contains("ppotg"));
  EXPECT_EQ(form->DBComboBox25->currentText(), "Россия");
  EXPECT_EQ(form->DBComboBox25->itemText(0), "Азербайджан"); // countries sorted
  // Unlike the countries, the kinds of income keep the list's order: sorted, "пенсия" would come
  // before this item.
  EXPECT_EQ(form->DBComboBox2->itemText(0), "по основному месту работы");
  // The clarifications and their like stay closed until a choice in a combo opens them.
  for (QWidget* closed : std::initializer_list<QWidget*>{form->Label17, form->DBEdit10, form->DBEdit13,
                                                         form->DBEdit58, form->DBEdit75, form->DBEdit71})
    EXPECT_FALSE(closed->isEnabled()) << closed->objectName().toStdString();
  // The form starts with an organisation as the source of income, so the fields of a private payer
  // are closed.
  for (QWidget* payer : std::initializer_list<QWidget*>{form->DBEdit31, form->DBEdit96, form->DBComboBox25,
                                                        form->DBLookupComboBox6, form->Button32})
    EXPECT_FALSE(payer->isEnabled());
  EXPECT_TRUE(form->Button1->isEnabled() && form->Button6->isEnabled());
}

// Three kinds are spoiled in three ways: the vehicles' file is removed, the shares' file is not a
// table, and the securities have no tag line.
TEST_F(DeclarationTabs, AMissingOrDamagedCopyLeavesItsKindUnbound) {
  detailTables = engine->PrepareDeclarationCopies({"PERSONCODE"}, {"P1"});
  platform::files::removeFile(path("t", "gcarz.dbf"));
  writeText("base1\\trash\\gstock.dbf", "не таблица");
  detailTables.removeIf([](const QString& line) { return line.startsWith(">opt="); });
  // Built here and not by makeForm, which would prepare the copies again and undo the damage.
  TForm7 form(nullptr, engine.get(), "p2list.dbf", personsPath, listDir(), person.get(), {"PERSONCODE"},
              {"P1"}, detailTables);
  dialogs.verify();
  dialogs.ok();
  form.FormShow();
  // Only the damaged file is reported; the removed file and the absent tag line give no box.
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.boxes()[0].text.contains("gstock.dbf"));
  // The buttons of the three unbound kinds are closed, so no click can reach a copy that is not
  // there, while the other tabs go on working.
  for (QPushButton* disabled : {form.Button14, form.Button7, form.Button8, form.Button18, form.Button11,
                                form.Button17, form.Button15})
    EXPECT_FALSE(disabled->isEnabled()) << disabled->text().toStdString();
  EXPECT_TRUE(form.Button1->isEnabled());
  EXPECT_FALSE(form.DetailOpen("ctg"));
  EXPECT_TRUE(form.DetailOpen("it"));
}

TEST_F(DeclarationTabs, OtherEntryOpensTheClarification) {
  auto form = shownForm();
  struct Case {
    const char* what;
    platform::DBComboBox* combo;
    QString item;
    QWidget* clarification;
    bool open;
  };
  // Two rules are covered: for income and securities the last item of the list opens the
  // clarification, for the other combos the word "другой" does.
  const Case cases[] = {
      {"income, last item", form->DBComboBox2, "иной доход", form->DBEdit10, true},
      {"income, another item", form->DBComboBox2, "пенсия", form->DBEdit10, false},
      {"securities, last item", form->DBComboBox14,
       form->DBComboBox14->itemText(form->DBComboBox14->count() - 1), form->DBEdit46, true},
      {"basis of use: другой", form->DBComboBox20, "другой", form->DBEdit71, true},
      {"kind of use: другой, the last item", form->DBComboBox17, "другой", form->DBEdit57, true},
      {"obligation: другой", form->DBComboBox21, "другой", form->DBEdit75, true},
      {"obligation: кредит", form->DBComboBox21, "кредит", form->DBEdit75, false},
  };
  // The cases share one form and run in order: the second has to close the field that the first
  // one opened.
  for (const Case& c : cases) {
    pick(c.combo, c.item);
    EXPECT_EQ(c.clarification->isEnabled(), c.open) << c.what;
  }
  pick(form->DBComboBox2, "иной доход");
  form->DBEdit10->selectAll();
  typeText(form->DBEdit10, "рента");
  pick(form->DBComboBox2, "пенсия");
  // Closing the clarification also empties its field, or "рента" would be stored beside "пенсия".
  EXPECT_EQ(editField(*form, "it", "INCOMMENT"), "");
}

// In an empty combo the current index is -1, and so is the count less one. A bare comparison of
// the two would take that for the last item and open the clarification.
TEST_F(DeclarationTabs, AListWithoutItemsHasNoOtherEntry) {
  // Written before the form is made, so that its combo is filled from the empty list.
  writeText("base1\\list\\itype.ini", "[itype]\r\n");
  auto form = shownForm();
  form->DBComboBox2Change();
  EXPECT_FALSE(form->DBEdit10->isEnabled());
}

TEST_F(DeclarationTabs, KindRulesOfRealEstateAndShares) {
  auto form = shownForm();
  // Land opens the second combo and "иное недвижимое имущество" opens the text field; a flat opens
  // neither and clears what was typed.
  pick(form->DBComboBox4, "земельный участок");
  EXPECT_TRUE(form->DBComboBox5->isEnabled());
  EXPECT_FALSE(form->DBEdit13->isEnabled());
  pick(form->DBComboBox4, "иное недвижимое имущество");
  EXPECT_FALSE(form->DBComboBox5->isEnabled());
  EXPECT_TRUE(form->DBEdit13->isEnabled());
  typeText(form->DBEdit13, "сарай");
  pick(form->DBComboBox4, "квартира");
  EXPECT_EQ(editField(*form, "pt", "RCOM"), "");
  EXPECT_FALSE(form->DBEdit13->isEnabled());

  for (const auto& [form18, shown] : {std::pair<const char*, bool>{"открытое акционерное общество", true},
                                      {"общество с ограниченной ответственностью", false}}) {
    // The item is added here, so the test does not depend on what the installed list holds.
    form->DBComboBox18->addItem(form18);
    pick(form->DBComboBox18, form18);
    // The extra field and its label appear for a joint-stock company and go away again for a
    // limited one.
    EXPECT_EQ(!form->DBEdit62->isHidden(), shown) << form18;
    EXPECT_EQ(!form->Label96->isHidden(), shown) << form18;
  }
}

TEST_F(DeclarationTabs, OwnershipKindShowsShareOrCoOwners) {
  auto form = shownForm();
  platform::DataSet& coOwners = edit(*form, "ppot");
  // A co-owner is entered first, so that the change to shared ownership below has something to
  // drop.
  coOwners.append();
  coOwners.fieldByName("LNAME")->setAsString("Петров");
  coOwners.post();
  form->DBComboBox6->setCurrentIndex(form->DBComboBox6->findText("совместная"));
  // Called directly, because setting the index from code does not run the change rule.
  form->DBComboBox6Change();
  // Joint ownership shows the co-owners' grid in place of the share, and shared ownership the
  // reverse.
  EXPECT_FALSE(form->DBGrid9->isHidden());
  EXPECT_TRUE(form->DBEdit19->isHidden());
  form->DBComboBox6->setCurrentIndex(form->DBComboBox6->findText("долевая"));
  form->DBComboBox6Change();
  EXPECT_TRUE(form->DBGrid9->isHidden());
  EXPECT_FALSE(form->DBEdit19->isHidden());
  EXPECT_TRUE(form->DBEdit19->isEnabled());
  EXPECT_EQ(coOwners.recordCount(), 0); // leaving joint ownership drops them unasked
}

TEST_F(DeclarationTabs, KeyFilters) {
  auto form = shownForm();
  ScriptedKeyboard keyboard("00000409");
  // Two boxes for the two keys of "a1": the digit is refused as well, so the filter goes by the
  // keyboard layout and not by the character typed.
  dialogs.ok(kEnglish).ok(kEnglish);
  typeText(form->DBEdit12, "a1");
  EXPECT_EQ(form->DBEdit12->text(), "");
  dialogs.verify();
  keyboard.setLayout("00000419");
  form->DBEdit7->setText("");
  QTest::keyClick(form->DBEdit7, Qt::Key_Return);
  form->DBMemo1->setFocus();
  typeText(form->DBMemo1, "ab");
  QTest::keyClick(form->DBMemo1, Qt::Key_Return);
  // With the other layout Latin letters pass, and Return adds no line break.
  EXPECT_EQ(form->DBMemo1->toPlainText(), "ab");
  // A paste passes by the key filter: its line breaks become blanks.
  for (platform::DBMemo* memo : {form->DBMemo1, form->DBMemo2, form->DBMemo3}) {
    memo->setFocus();
    memo->selectAll();
    QGuiApplication::clipboard()->setText("Инженер\r\nООО\n\"Ромашка\"");
    QTest::keySequence(memo, QKeySequence::Paste);
    // The pair "\r\n" gives one blank, not two.
    EXPECT_EQ(memo->text(), "Инженер ООО \"Ромашка\"");
  }
  struct Case {
    QString typed, shown;
  };
  // A second comma is dropped, so "1,2,3" becomes "1,23"; a point, a minus and a letter are
  // dropped too, and "5.5-a" leaves "55".
  for (const Case& c : {Case{"12,5", "12,5"}, Case{"1,2,3", "1,23"}, Case{"5.5-a", "55"}}) {
    form->DBEdit61->clear();
    typeText(form->DBEdit61, c.typed);
    EXPECT_EQ(form->DBEdit61->text(), c.shown) << c.typed.toStdString();
  }
}

TEST_F(DeclarationTabs, DateExits) {
  struct Case {
    const char* what;
    QString kind;
    QString date;
    QString birth;
    int noRules;
    QStringList boxes;
  };
  // With this kind of document the same date field holds the end of validity, which must not lie
  // before today, instead of the date of issue.
  const QString validity = "временное удостоверение личности гражданина РФ";
  // Today is the fixture's 20.05.2026. For a birth on 29.02.1980 the fourteenth birthday falls in
  // 1994, which has no 29 February, so 28.02.1994 passes and 27.02.1994 is refused. Without a
  // birth date even 01.01.2030 passes, so the check of the future is skipped along with that of
  // the age.
  const Case cases[] = {
      {"today", "паспорт гражданина РФ", "20.05.2026", "01.02.1970", 0, {}},
      {"tomorrow", "паспорт гражданина РФ", "21.05.2026", "01.02.1970", 0, {kDateRange}},
      {"the fourteenth birthday of a 29 February",
       "паспорт гражданина РФ",
       "28.02.1994",
       "29.02.1980",
       0,
       {}},
      {"a day before it", "паспорт гражданина РФ", "27.02.1994", "29.02.1980", 0, {kDateRange}},
      {"empty",
       "паспорт гражданина РФ",
       "",
       "01.02.1970",
       0,
       {"НЕ заполнено обязательное поле Дата выдачи документа!"}},
      {"empty validity",
       validity,
       "",
       "01.02.1970",
       0,
       {"НЕ заполнено обязательное поле Срок действия документа!"}},
      {"validity yesterday",
       validity,
       "19.05.2026",
       "01.02.1970",
       0,
       {"Срок действия документа НЕ может быть меньше текущей даты!"}},
      {"no birth date", "паспорт гражданина РФ", "01.01.2030", "", 0, {}},
      {"rules off", "паспорт гражданина РФ", "", "01.02.1970", 1, {}},
      {"no date",
       "паспорт гражданина РФ",
       "31.02.2000",
       "01.02.1970",
       0,
       {"Неверно заполнено поле Дата выдачи документа: «31.02.2000» не является датой (ДД.ММ.ГГГГ)!"}},
  };
  for (const Case& c : cases) {
    auto form = shownForm();
    // Replaces the date makeForm has set.
    form->BirthDate = c.birth;
    form->NoDocumentDateRules = c.noRules;
    form->DBComboBox3->setCurrentIndex(form->DBComboBox3->findText(c.kind));
    // Runs before the date is entered, because the kind of document decides which of the two rules
    // the exit applies.
    form->DBComboBox3Change();
    form->DBEdit16->setText(c.date);
    for (const QString& box : c.boxes)
      dialogs.ok(box);
    form->DBEdit16Exit();
    EXPECT_EQ(dialogs.texts(), c.boxes) << c.what;
    dialogs.verify();
    // The forms share one person table, so the pending edit is dropped here; otherwise it would
    // carry over into the next case.
    person->cancel();
  }
  auto form = shownForm();
  form->DBEdit70->setText("");
  // Unlike the passport date in DBEdit16, this one may stay empty.
  form->DBEdit70Exit(); // an empty document date says nothing
  form->DBEdit79->setText("21.05.2026");
  // DBEdit79 obeys the same range: the day after the fixed today is refused.
  dialogs.ok(kDateRange);
  form->DBEdit79Exit();
  dialogs.verify();
}

TEST_F(DeclarationTabs, NamesOfPayersAndCoOwners) {
  writeText("base1\\list\\flc.ini", "[separators]\r\n-=\r\n[names2]\r\nLNAME=\r\nFNAME=\r\n");
  auto form = shownForm();
  // A private payer has to be chosen first, since DBEdit31 is closed for an organisation.
  form->RadioButton2->click();
  typeText(form->DBEdit31, "иванов-петров");
  form->DBEdit31Exit();
  // Only the first letter is raised; the part after the hyphen stays as typed.
  EXPECT_EQ(editField(*form, "it", "ISLNAME"), "Иванов-петров");

  platform::DataSet& coOwners = edit(*form, "ppot");
  coOwners.append();
  coOwners.fieldByName("LNAME")->setAsString("сидоров");
  coOwners.fieldByName("FNAME")->setAsString("пётр");
  coOwners.post();
  // The selected column is LNAME, yet leaving it capitalises FNAME in the same row as well.
  form->DBGrid9->setSelectedIndex(form->DBGrid9->columnOfField("LNAME"));
  form->DBGrid9ColExit();
  EXPECT_EQ(coOwners.fieldByName("LNAME")->asString(), "Сидоров");
  EXPECT_EQ(coOwners.fieldByName("FNAME")->asString(), "Пётр");

  // Changed while the form is open and obeyed at the next exit, so the list of name fields is not
  // kept from the form's set-up. Without [names2] the name stays as typed.
  writeText("base1\\list\\flc.ini", "[separators]\r\n-=\r\n");
  coOwners.edit();
  coOwners.fieldByName("LNAME")->setAsString("сидоров");
  coOwners.post();
  form->DBGrid9ColExit();
  EXPECT_EQ(coOwners.fieldByName("LNAME")->asString(), "сидоров");
}

TEST_F(DeclarationTabs, IncomeSourceKind) {
  auto form = shownForm();
  {
    // The country is emptied first, so that "Россия" below can only come from choosing a private
    // payer.
    platform::DataSet& income = edit(*form, "it");
    income.edit();
    income.fieldByName("COUNTRY")->setAsString("");
    income.post();
  }
  form->RadioButton2->click();
  EXPECT_TRUE(form->DBEdit31->isEnabled() && form->Button32->isEnabled());
  EXPECT_FALSE(form->DBEdit11->isEnabled());
  EXPECT_EQ(editField(*form, "it", "COUNTRY"), "Россия");
  // Going back to an organisation reverses both groups of fields.
  form->RadioButton1->click();
  EXPECT_FALSE(form->DBEdit31->isEnabled());
  EXPECT_TRUE(form->DBEdit11->isEnabled());
}

TEST_F(DeclarationTabs, SubjectsAndCountries) {
  auto form = shownForm();
  struct Case {
    const char* what;
    QString code, locality, expected;
  };
  // The subject's name is put in when the locality does not contain it already. "Москва" does not
  // contain "Московская область" and is replaced whole; code 99 is not in the reference, so there
  // is no name to put in and the locality stays.
  const Case cases[] = {
      {"empty locality", "77", "", "Москва"},
      {"the subject already named", "77", "г. Москва, Тверской р-н", "г. Москва, Тверской р-н"},
      {"another subject", "50", "Москва", "Московская область"},
      {"no subject shown", "99", "г. Энск", "г. Энск"},
  };
  platform::DataSet& row = edit(*form, "pt");
  for (const Case& c : cases) {
    row.edit();
    row.fieldByName("SCODE")->setAsString(c.code);
    row.fieldByName("CITY")->setAsString(c.locality);
    row.post();
    form->CopySubjectNameToPlace(form->DBLookupComboBox2, form->DBEdit21);
    EXPECT_EQ(row.fieldByName("CITY")->asString(), c.expected) << c.what;
  }
  // A foreign country has no subject of the Federation, so the field is closed and the code
  // cleared; choosing "Россия" opens it again.
  pick(form->DBComboBox24, "Германия");
  EXPECT_FALSE(form->DBEdit89->isEnabled());
  EXPECT_EQ(editField(*form, "ot", "SCODE"), "");
  pick(form->DBComboBox24, "Россия");
  EXPECT_TRUE(form->DBEdit89->isEnabled());
}

TEST_F(DeclarationTabs, ClassifierButtons) {
  auto form = shownForm();
  int result = 1;
  QString region = "Московская";
  // Stands in for the classifier's window. It reads region and result by reference, so the test
  // changes its answer between clicks without setting it again.
  form->RunClassifier = [&](QString& address, QString& name) {
    address = "Московская область, г. Химки";
    name = region;
    return result;
  };
  form->Button31Click();
  EXPECT_EQ(editField(*form, "pt", "CITY"), "Московская область, г. Химки");
  // "Московская" is not a full name in the reference; it finds "Московская область" as its
  // beginning, hence 50.
  EXPECT_EQ(editField(*form, "pt", "SCODE"), "50");
  region = "Москва"; // an exact name beats the earlier prefix
  form->Button31Click();
  EXPECT_EQ(editField(*form, "pt", "SCODE"), "77");
  region = "";
  form->Button31Click();
  // An empty region finds no subject, and the code from the click before stays.
  EXPECT_EQ(editField(*form, "pt", "SCODE"), "77");

  form->Button27Click();
  // These two addresses belong to the person and not to a declaration, so they are looked up in
  // the persons file.
  EXPECT_EQ(field("LPLACE"), "Московская область, г. Химки");
  form->Button28Click();
  EXPECT_EQ(field("ABIRTH"), "Московская область, г. Химки");

  result = 2;
  form->RunClassifier = [&](QString& address, QString&) {
    address = "другое";
    return result;
  };
  form->Button34Click();
  // A result other than 1 means nothing was chosen, and the address is ignored although the
  // callback filled it in.
  EXPECT_EQ(editField(*form, "ot", "CITY"), "");
}

TEST_F(DeclarationTabs, AMissingSubjectReferenceAtAClassifierButton) {
  auto form = shownForm();
  form->RunClassifier = [](QString& address, QString& name) {
    address = "г. Химки";
    name = "Московская";
    return 1;
  };
  // Removed only after the form is set up, so the lookup at the button is the first to miss it.
  platform::files::removeFile(listDir() + "sbase.dbf");
  EXPECT_THROW(form->Button33Click(), platform::Error);
  // The address is written before the subject is looked up, so it stays when the lookup fails,
  // while the code remains empty.
  EXPECT_EQ(editField(*form, "ut", "CITY"), "г. Химки");
  EXPECT_EQ(editField(*form, "ut", "SCODE"), "");
}

TEST_F(DeclarationTabs, Pictures) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  // Made without calling FormShow by hand, since showing the form for the picture sets it up.
  auto form = makeForm("p2list.dbf");
  form->Label1->setText("Иванов Иван Иванович, 01.02.1970");
  form->resize(1280, 800);
  form->setWindowState(Qt::WindowNoState);
  const std::pair<QWidget*, const char*> pages[] = {
      {form->TabSheet2, "income"},   {form->TabSheet4, "property"},    {form->TabSheet5, "vehicles"},
      {form->TabSheet6, "accounts"}, {form->TabSheet7, "shares"},      {form->TabSheet8, "securities"},
      {form->TabSheet9, "usage"},    {form->TabSheet10, "obligations"}};
  for (const auto& [page, name] : pages) {
    form->PageControl1->setCurrentWidget(page);
    snapshot(*form, QStringLiteral("form7_tab_") + name);
  }
  form->PageControl1->setCurrentWidget(form->TabSheet2);
  // A private payer opens the fields that are closed in the first picture of this tab.
  form->RadioButton2->click();
  snapshot(*form, "form7_tab_income_person");
  form->PageControl1->setCurrentWidget(form->TabSheet4);
  form->DBComboBox6->setCurrentIndex(form->DBComboBox6->findText("совместная"));
  form->DBComboBox6Change();
  snapshot(*form, "form7_tab_property_coowners");
  form->PageControl2->setCurrentIndex(1);
  snapshot(*form, "form7_tab_property_place");
  form->PageControl1->setCurrentWidget(form->TabSheet7);
  form->DBComboBox18->addItem("открытое акционерное общество");
  // The item just added is the last one, hence the count less one.
  form->DBComboBox18->setCurrentIndex(form->DBComboBox18->count() - 1);
  form->DBComboBox18Change();
  form->PageControl4->setCurrentIndex(1);
  snapshot(*form, "form7_tab_shares_joint_stock");
}

} // namespace
