// The representative and trusted-person form on small persons tables: how each
// list and campaign lays it out, the three commands, the address language, the
// region and branch look-ups, the powers and the classifier.
#include "tests/support/engine_tables_fixture.h"
#include "tests/support/form_driver.h"
#include "tests/support/snapshot.h"

#include "persons/xaddress.h"
#include "persons/xpowers.h"
#include "persons/xuddata.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/xkeyboard.h"
#include "tests/support/xvfb_server.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;

namespace {

// Runs TForm11 and the windows it opens against a persons table of one row, and checks what is
// laid out, what is asked and what reaches the file. A test normally calls settings(), then
// person(), then open(), since open() hands the form the tablePath and persons that person() sets.
// Boxes the form will raise are queued on dialogs before the call that raises them. Stored values
// are read back through a separate Table, apart from the data set the form edits. Dates are judged
// against a clock fixed for the whole fixture.
const QString kPassport = "паспорт гражданина РФ";
const QString kMilitary = "военный билет";
const QString kCertificate = "временное удостоверение личности гражданина РФ";
const QString kPowerA = "Представлять объединение в избирательной комиссии";
const QString kPowerB = "Подписывать финансовые документы";
const QString kPowerC = "Получать документы избирательной комиссии";

class RepresentativeFormTest : public EngineTablesFixture {
protected:
  // The base set-up comes first because engine and dialogs belong to it. verify() also empties the
  // record of boxes, as SaveRefusesWithEachBoxAndKeepsTheFormOpen shows, so the counts and indexes
  // used by the tests start from zero.
  void SetUp() override {
    EngineTablesFixture::SetUp();
    dialogs.verify(); // the operator's question of the engine
    // Each kind is followed by the pattern of its series and number, in which 9 is a required
    // digit and 0 an optional one. The default row, series 28 04 and number 123456, fits the
    // passport pattern; the military one takes six digits or seven.
    writeText("base1\\list\\doc.ini", "[doc]\r\nпаспорт гражданина РФ=99 99 999999\r\n"
                                      "временное удостоверение личности гражданина РФ=S S\r\n"
                                      "военный билет=ББ 9999990\r\n");
    // The last entry is deliberately no number: the tests on a failing subject code pick it as
    // their region. All four names count in the region list, so adding one here changes the count
    // expected in ShowGivesAnEmptyKindThePassportAndListsTheReferenceFiles.
    writeText("base1\\list\\subjects.ini", "[subjects]\r\nТверская область=69\r\nПсковская область=60\r\n"
                                           "Город Москва=77\r\nОшибка=7x\r\n");
    // The powers are the keys and have no values. Their order here is the order of the check list,
    // so A, B and C are rows 0, 1 and 2 in PowersAreTickedAndWrittenBackOnAChoiceOnly.
    writeText("base1\\list\\powers.ini",
              QStringLiteral("[powers]\r\n%1=\r\n%2=\r\n%3=\r\n").arg(kPowerA, kPowerB, kPowerC));
  }

  void settings(const QString& defaults) {
    writeText("base1\\list\\settings.ini", "[defaults]\r\n" + defaults);
  }

  // The person of a list: a representatives' table from the ulist template,
  // a group members' one from reflist.
  void person(const QString& schema, std::initializer_list<std::pair<const char*, QString>> values = {}) {
    // Values given by the test are appended behind these defaults and written in order, so the
    // last one for a field wins. With {"JPOS", ""} the row gets "инженер" first and an empty
    // position after it.
    QList<std::pair<QString, QString>> row = {{"PERSONCODE", "aB3dEf5hiK7nRsT9"},
                                              {"LAST_NAME", "Смирнова"},
                                              {"FIRST_NAME", "Ольга"},
                                              {"MID_NAME", "Петровна"},
                                              {"DATE_BIRTH", "03.03.1980"},
                                              {"JPLACE", "ООО «Верхневолжская энергия»"},
                                              {"JPOS", "инженер"},
                                              {"SCODE", "Тверская область"},
                                              {"TOWN", "Тверская область, г. Тверь"},
                                              {"STREET", "ул. Советская, д. 5, кв. 12"},
                                              {"DSERIAL", "28 04"},
                                              {"DNUMBER", "123456"},
                                              {"DDATE", "01.02.2010"}};
    // The old data set is released before a table is written again under the same name, which
    // happens whenever a test loops over its cases.
    persons.reset();
    for (const auto& [field, value] : values)
      row.append({QString::fromLatin1(field), value});
    // The file name depends on the schema alone. A test can therefore give the form a list name
    // such as iag_reflist.dbf while the row lies in rsg_reflist.dbf.
    tablePath = table(schema, "t", schema == "reflist" ? "rsg_reflist.dbf" : "upersons.dbf");
    {
      // The writing Table lives in its own block, so it is gone before persons opens the same
      // file.
      Table t(tablePath);
      t.open();
      t.append();
      for (const auto& [field, value] : row)
        t.fieldByName(field)->setAsString(value);
      t.post();
    }
    persons = std::make_unique<Table>(tablePath);
    persons->open();
  }

  // Without a path the form is given tablePath; with one, only the path changes and the row still
  // comes from persons. BindPersonFields() is called here directly, so a test can inspect the
  // bound controls without running the form. A test needing another birth date sets it after this
  // call.
  std::unique_ptr<TForm11> open(const QString& listName, const QString& path = QString()) {
    auto form = std::make_unique<TForm11>(nullptr, listName, path.isEmpty() ? tablePath : path,
                                          engine->ListDir(), persons.get(), QStringList({"PERSONCODE"}),
                                          QStringList({"aB3dEf5hiK7nRsT9"}), engine.get());
    form->BirthDate = "03.03.1980";
    form->BindPersonFields();
    return form;
  }

  // Opens the file anew and reads its first record, so the answer is what has been stored, not an
  // edit still pending in persons. With the one-row tables of person() the first record is the
  // person.
  QString field(const char* name) {
    Table check(tablePath);
    check.open();
    return check.fieldByName(QString::fromLatin1(name))->asString();
  }

  // Runs the action on the modal window of type T once it is up; the action is
  // to end it (whenModal).
  template <class T>
  void onModal(std::function<void(T&)> action, std::source_location where = std::source_location::current()) {
    whenModal<T>(action, 10000, where);
  }

  // isVisible() would be false for every control here while the form itself is not on screen.
  // isHidden() tells whether the control was itself hidden, so a control inside a hidden panel
  // still counts as shown.
  static bool shown(const QWidget* w) { return !w->isHidden(); }

  QString tablePath;
  // The form receives this as a raw pointer, so it has to outlive the form. Tests keep to that by
  // holding the form in a local variable, and in loops over person() by creating it inside the
  // loop body, where it is destroyed before the next reset.
  std::unique_ptr<Table> persons;
  // Noon on 10.05.2026 is today for the date checks: 11.05.2026 is a day in the future and a
  // certificate valid until 09.05.2026 has expired. Moving this clock means moving those dates
  // too.
  FixedClock clock{QDateTime(QDate(2026, 5, 10), QTime(12, 0))};
};

} // namespace

TEST_F(RepresentativeFormTest, LayoutFollowsTheListAndTheCampaign) {
  struct Case {
    const char* list;
    const char* schema;
    QString defaults;
    QString pcode;
    QString dtype;
    QString caption;
    QString tab;
    bool work, branch, state, powers, region, certificate;
    QString locality;
    QString telephone;
  };
  const QString tel = "Телефон, телефакс (с кодом города):";
  const QString town = "Район, населенный пункт";
  // Neighbouring rows differ in few inputs, so a changed flag can be traced to them. For
  // u2list.dbf, vtype=1 with the code "ф" brings out the powers; for d2list.dbf, refer=1 takes the
  // state controls away; for the group lists, ref_iklevel=1 with ref_subjcod=99 removes the region
  // and turns the locality label into the name of a state.
  const Case cases[] = {
      {"u2list.dbf", "ulist", "", "", kPassport, "Персональные данные (уполномоченные представители)",
       "Работа/Адрес", true, false, false, false, true, false, town, tel},
      {"u2list.dbf", "ulist", "vtype=1\r\n", "ф", kPassport,
       "Персональные данные (уполномоченные представители)", "Работа/Адрес", true, false, false, true, true,
       false, town, tel},
      {"ru2list.dbf", "ulist", "urovproved=2\r\n", "", kPassport,
       "Персональные данные (уполномоченные представители региональных отделений)", "Работа/Адрес", true,
       true, false, true, true, false, town, "Телефон, телефакс:"},
      {"d2list.dbf", "ulist", "", "", kPassport, "Персональные данные (доверенные лица)", "Работа/Адрес",
       true, false, true, false, true, false, town, tel},
      {"kd2list.dbf", "ulist", "", "", kPassport, "Персональные данные (доверенные лица)", "Работа/Адрес",
       true, false, true, false, true, false, town, tel},
      {"rsg_reflist.dbf", "reflist", "refer=1\r\nref_iklevel=2\r\n", "", kPassport, "Персональные данные",
       "Проживание", false, false, false, false, true, false, town, tel},
      {"rsg_reflist.dbf", "reflist", "refer=1\r\nref_iklevel=2\r\n", "", kCertificate, "Персональные данные",
       "Проживание", false, false, false, false, true, true, town, tel},
      {"iag_reflist.dbf", "reflist", "refer=1\r\nref_iklevel=1\r\nref_subjcod=99\r\n", "", kPassport,
       "Персональные данные", "Проживание", false, false, false, false, false, false,
       "Наименование государства:", tel},
      {"d2list.dbf", "ulist", "refer=1\r\n", "", kPassport, "Персональные данные (доверенные лица)",
       "Работа/Адрес", true, false, false, false, true, false, town, tel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " " + c.defaults.toStdString() + " " + c.dtype.toStdString());
    settings(c.defaults);
    person(QString::fromLatin1(c.schema), {{"PCODE", c.pcode}, {"DTYPE", c.dtype}});
    auto form = open(QString::fromLatin1(c.list));
    EXPECT_EQ(form->windowTitle(), c.caption);
    EXPECT_EQ(form->PageControl1->tabText(0), c.tab);
    EXPECT_EQ(form->PageControl1->tabText(1), "Дополнительные сведения");
    EXPECT_EQ(shown(form->Panel2), c.work);
    // Hiding is not enough: the panel must also be disabled when its list has no work place.
    // Panel6 is held to the same rule below.
    EXPECT_EQ(form->Panel2->isEnabled(), c.work);
    EXPECT_EQ(shown(form->Panel8), c.branch);
    EXPECT_EQ(shown(form->Label19), c.state);
    EXPECT_EQ(shown(form->DBComboBox4), c.state);
    for (QWidget* w : std::initializer_list<QWidget*>{form->Label18, form->DBMemo1, form->Button1})
      EXPECT_EQ(shown(w), c.powers);
    EXPECT_EQ(shown(form->DBMemo2), c.powers && !c.defaults.contains("refer=1"));
    EXPECT_EQ(shown(form->Label4), c.region);
    EXPECT_EQ(shown(form->DBComboBox2), c.region);
    EXPECT_EQ(shown(form->Panel6), c.certificate);
    EXPECT_EQ(form->Panel6->isEnabled(), c.certificate);
    // The single date and the certificate panel exclude each other, so exactly one of them is
    // shown in each case.
    EXPECT_EQ(shown(form->DBEdit16), !c.certificate);
    EXPECT_EQ(form->Label5->text(), c.locality);
    EXPECT_EQ(form->Label13->text(), c.telephone);
    // The control is tied to DTPER for the reflist schema and must have no field at all for ulist.
    EXPECT_EQ(form->DBEdit9->dataField(), c.schema == QLatin1String("reflist") ? "DTPER" : "");
    for (QWidget* never :
         std::initializer_list<QWidget*>{form->DBEdit5, form->DBEdit6, form->DBEdit7, form->DBEdit17})
      EXPECT_FALSE(shown(never));
  }
}

TEST_F(RepresentativeFormTest, TheFlatTrustedPersonsListHidesTelephoneAndPowers) {
  // The same setting and code bring out the powers for u2list.dbf in the layout test, so what is
  // hidden here follows from the list and path passed to open(). The row itself is still the one
  // in persons.
  settings("vtype=1\r\n");
  person("ulist", {{"PCODE", "ф"}});
  auto form = open("dlist", "c:\\Pelvorn\\base1\\actual\\dlist.dbf");
  for (QWidget* w : std::initializer_list<QWidget*>{form->Label13, form->DBEdit8, form->Button1,
                                                    form->DBMemo1, form->Label18})
    EXPECT_FALSE(shown(w));
  EXPECT_TRUE(shown(form->DBMemo2)) << "the other powers stay";
}

TEST_F(RepresentativeFormTest, ShowGivesAnEmptyKindThePassportAndListsTheReferenceFiles) {
  settings("");
  // The row is made without a DTYPE. Binding fills in the passport and posts it at once, which is
  // why field() already sees it and the data set is back in Browse before anything is saved.
  person("ulist");
  auto form = open("u2list.dbf");
  EXPECT_EQ(field("DTYPE"), kPassport);
  EXPECT_EQ(persons->state(), DataSetState::Browse);
  EXPECT_EQ(form->DBComboBox3->currentText(), kPassport);
  EXPECT_EQ(form->DBComboBox2->currentText(), "Тверская область");
  EXPECT_EQ(form->DBComboBox2->count(), 4);
  EXPECT_EQ(form->DBComboBox3->count(), 3);
  EXPECT_EQ(form->Label27->text(), "Дата выдачи документа:");
  EXPECT_EQ(form->DBEdit1->text(), "ООО «Верхневолжская энергия»");
}

TEST_F(RepresentativeFormTest, MissingReferenceFilesGiveEmptyLists) {
  // The files must go before open(), since the region and document lists are filled while the form
  // is built and bound. The powers window must cope as well: with nothing listed, collecting the
  // ticks ends it and leaves POWERS_ADD empty.
  for (const char* name : {"subjects.ini", "doc.ini", "powers.ini"})
    files::removeFile(engine->PathOf("l", QString::fromLatin1(name)));
  settings("vtype=1\r\n");
  person("ulist", {{"PCODE", "ф"}});
  auto form = open("u2list.dbf");
  EXPECT_EQ(form->DBComboBox2->count(), 0);
  EXPECT_EQ(form->DBComboBox3->count(), 0);
  onModal<TForm17>([](TForm17& f) {
    EXPECT_EQ(f.CheckListBox1->count(), 0);
    f.CollectCheckedPowers();
  });
  form->Button1Click();
  EXPECT_EQ(field("POWERS_ADD"), "");
}

TEST_F(RepresentativeFormTest, APersonThatCannotBeEditedGetsNoForm) {
  settings("");
  person("ulist");
  Table readOnly(tablePath);
  readOnly.setReadOnly(true);
  readOnly.open();
  Table empty(table("ulist", "t", "dpersons.dbf"));
  empty.open();
  // Three ways to have no editable record: a set that refuses writing, a set with no row, and no
  // set at all. The constructor itself has to throw, since BindPersonFields() is not called here.
  for (DataSet* set : std::initializer_list<DataSet*>{&readOnly, &empty, nullptr})
    EXPECT_THROW(TForm11(nullptr, "u2list.dbf", tablePath, engine->ListDir(), set, {}, {}, engine.get()),
                 platform::Error);
}

TEST_F(RepresentativeFormTest, SaveRefusesWithEachBoxAndKeepsTheFormOpen) {
  settings("");
  person("ulist", {{"JPOS", ""}, {"DNUMBER", ""}});
  auto form = open("u2list.dbf");
  // The checks do not stop at the first failure. The empty number raises two boxes, one as a
  // required field and one because it does not match 999999, so two emptied fields give three
  // boxes in this order.
  dialogs.ok("НЕ заполнено обязательное поле Занимаемая должность!")
      .ok("НЕ заполнено обязательное поле Номер документа!")
      .ok("Номер документа должен иметь вид: 999999 (9 - обязательная цифра, 0 - необязательная)");
  form->N1Click();
  dialogs.verify();
  EXPECT_EQ(form->modalResult(), mrNone);
  // verify() has just emptied the record, so zero means that no further box followed the three.
  EXPECT_EQ(dialogs.boxes().size(), 0);
}

TEST_F(RepresentativeFormTest, SavePostsTheSeriesUpperCasedAndEnds) {
  settings("");
  // The seven digits use the optional last place of the pattern 9999990, so the number passes, and
  // the series typed in small letters is capitalised on its way into the table.
  person("ulist", {{"DTYPE", kMilitary}, {"DSERIAL", "иб"}, {"DNUMBER", "1234567"}});
  auto form = open("u2list.dbf");
  form->N1Click();
  EXPECT_EQ(form->modalResult(), mrSaved);
  EXPECT_EQ(field("DSERIAL"), "ИБ");
}

TEST_F(RepresentativeFormTest, SaveOfARegionalBranchWritesItsSubjectCode) {
  settings("");
  // The code is found by name in subjects.ini: "Псковская область" stands there with 60, and that
  // is what lands in RONUM.
  person("ulist", {{"ROSNAME", "Псковская область"}, {"POWERS_ADD", kPowerA}});
  auto form = open("ru2list.dbf");
  form->N1Click();
  EXPECT_EQ(form->modalResult(), mrSaved);
  EXPECT_EQ(field("RONUM"), "60");
}

TEST_F(RepresentativeFormTest, SaveStopsOnASubjectCodeThatIsNoNumber) {
  settings("");
  person("ulist", {{"ROSNAME", "Ошибка"}, {"POWERS_ADD", kPowerA}, {"RONUM", "69"}});
  auto form = open("ru2list.dbf");
  // ok() without a text accepts whatever box comes; its wording is looked at afterwards, where it
  // has to quote the bad value. RONUM starts as 69 so that a half-done save would show as a
  // changed code.
  dialogs.ok();
  form->N1->trigger();
  ASSERT_EQ(dialogs.texts().size(), 1);
  EXPECT_TRUE(dialogs.texts().at(0).contains("«7x»"));
  EXPECT_EQ(form->modalResult(), mrNone);
  EXPECT_EQ(field("RONUM"), "69");
}

TEST_F(RepresentativeFormTest, SaveInAReferendumClearsTheOtherDocumentDates) {
  struct Case {
    const char* what;
    QString defaults;
    QString dtype;
    QString expected; // DDATE|DTPER|DTOVD|SCODE
  };
  // Expected values follow the order DDATE, DTPER, DTOVD, SCODE. In a referendum a passport keeps
  // its issue date and loses the other two fields, while the certificate does the reverse. Abroad
  // the region is cleared too. Without refer=1 all four stay as they were written.
  const Case cases[] = {
      {"a passport", "refer=1\r\n", kPassport, "01.02.2010|||Тверская область"},
      {"a temporary certificate", "refer=1\r\n", kCertificate,
       "|10.05.2026|ОВД Заволжского района|Тверская область"},
      {"a subgroup abroad", "refer=1\r\nref_iklevel=1\r\nref_subjcod=99\r\n", kPassport, "01.02.2010|||"},
      {"no referendum", "", kPassport, "01.02.2010|10.05.2026|ОВД Заволжского района|Тверская область"},
  };
  for (const Case& c : cases) {
    settings(c.defaults);
    person("reflist", {{"DTYPE", c.dtype},
                       {"DSERIAL", c.dtype == kCertificate ? "" : "28 04"},
                       {"DTPER", "10.05.2026"},
                       {"DTOVD", "ОВД Заволжского района"}});
    auto form = open("rsg_reflist.dbf");
    form->N1Click();
    EXPECT_EQ(form->modalResult(), mrSaved) << c.what << " " << dialogs.texts().join("; ").toStdString();
    // The whole table is compared with a list of one line, so a save that added a second row would
    // fail as well.
    EXPECT_EQ(rows(tablePath, {"DDATE", "DTPER", "DTOVD", "SCODE"}), QStringList({c.expected})) << c.what;
  }
}

TEST_F(RepresentativeFormTest, ExitAndCancel) {
  settings("");
  person("ulist", {{"JPOS", ""}});
  auto form = open("u2list.dbf");
  form->DBEdit1->setText("typed, not posted");
  // setText() does not emit textEdited in Qt, so the signal is sent by hand to make the control
  // take the text as typed by the operator.
  emit form->DBEdit1->textEdited("typed, not posted");

  dialogs.no("Отменить изменения?");
  form->N2Click();
  EXPECT_EQ(form->modalResult(), mrNone);
  dialogs.no("Сохранить?");
  form->Dsjl1Click();
  EXPECT_EQ(form->modalResult(), mrDiscarded);

  // The new form is built before the assignment destroys the old one, so for a moment both work on
  // the same persons.
  form = open("u2list.dbf");
  dialogs.yes("Сохранить?");
  // Answering yes on the way out stores the row although the position is empty, whereas N1Click()
  // refuses such a row with a box in SaveRefusesWithEachBoxAndKeepsTheFormOpen.
  form->Dsjl1Click();
  EXPECT_EQ(form->modalResult(), mrSaved) << "saved unchecked, the position empty";
  dialogs.yes("Отменить изменения?");
  form->N2Click();
  EXPECT_EQ(form->modalResult(), mrDiscarded);
}

TEST_F(RepresentativeFormTest, LeavingWithoutSaveDropsWhatWasNotPosted) {
  settings("");
  person("ulist");
  auto form = open("u2list.dbf");
  form->DBComboBox4->hide(); // not a trusted person
  // The lambda runs while the form is up in its modal loop, and the call returns the form's modal
  // result. The key goes in through the focused control, so there is a real pending edit for the
  // cancel to drop; afterwards persons must be in Browse with the old work place.
  const int result = execWhile(*form, [&] {
    form->DBEdit1->setFocus();
    typeText(form->DBEdit1, "X");
    dialogs.yes("Отменить изменения?");
    form->N2->trigger();
  });
  EXPECT_EQ(result, mrDiscarded);
  EXPECT_EQ(persons->state(), DataSetState::Browse);
  EXPECT_EQ(field("JPLACE"), "ООО «Верхневолжская энергия»");
}

TEST_F(RepresentativeFormTest, EnglishAddressMakesTheRegionOptionalUntilRussianAgain) {
  settings("");
  person("ulist");
  auto form = open("u2list.dbf");
  ScriptedKeyboard keyboard("00000409");
  const QString question =
      "Внимание! Вы вводите адрес на английском языке. Проживает ли данное лицо за рубежом?";

  dialogs.no(question);
  // The key is passed by reference and a refused one comes back as a null QChar, so it has to be
  // set again before each call.
  QChar key = 'L';
  form->DBEdit4KeyPress(key);
  EXPECT_EQ(key, QChar()) << "No drops the key";
  EXPECT_FALSE(form->AbroadAddress);

  dialogs.yes(question);
  key = 'L';
  form->DBEdit3KeyPress(key);
  EXPECT_EQ(key, QChar('L'));
  EXPECT_TRUE(form->AbroadAddress);
  // The region is emptied in the table as soon as the question is answered with yes, not on the
  // later save, and its controls are disabled.
  EXPECT_EQ(field("SCODE"), "");
  EXPECT_FALSE(form->DBComboBox2->isEnabled());
  EXPECT_FALSE(form->Label4->isEnabled());
  key = 'o';
  form->DBEdit4KeyPress(key); // asked once
  EXPECT_EQ(key, QChar('o'));
  form->N1Click();
  EXPECT_EQ(form->modalResult(), mrSaved) << "the empty region is accepted";

  // The save above left mrSaved in the form. It is reset here, as otherwise the last check could
  // not tell a refused save from the earlier successful one.
  form->setModalResult(mrNone);
  keyboard.setLayout("00000419");
  dialogs.ok("Внимание! Вы вводите адрес на русском языке");
  key = QChar(u'д');
  form->DBEdit3KeyPress(key);
  EXPECT_EQ(key, QChar(u'д'));
  EXPECT_FALSE(form->AbroadAddress);
  EXPECT_TRUE(form->DBComboBox2->isEnabled());
  // Returning to Russian makes the region required again but does not bring back the value cleared
  // before, so this save is refused.
  dialogs.ok("НЕ заполнено обязательное поле Республика, область, край!");
  form->N1Click();
  EXPECT_EQ(form->modalResult(), mrNone);
}

TEST_F(RepresentativeFormTest, AbroadSubjectAsksNothingOfTheAddressLanguage) {
  settings("refer=1\r\nref_iklevel=1\r\nref_subjcod=99\r\n");
  person("reflist");
  auto form = open("iag_reflist.dbf");
  ScriptedKeyboard keyboard("00000409");
  QChar key = 'L';
  // No answer is queued because no question may come: with these settings the region is absent
  // from the form anyway, and the Latin letter passes without marking the address as abroad.
  form->DBEdit3KeyPress(key);
  EXPECT_EQ(key, QChar('L'));
  EXPECT_FALSE(form->AbroadAddress);
}

TEST_F(RepresentativeFormTest, PositionGuardRefusesTheEnglishLayout) {
  settings("");
  person("ulist");
  auto form = open("u2list.dbf");
  ScriptedKeyboard keyboard("00000409");
  dialogs.ok("Запрещено использование английских букв! Переключите раскладку!");
  // A digit is chosen on purpose. It is refused although it is no Latin letter, so the active
  // layout decides here, not the character.
  QChar key = '1';
  form->DBEdit2KeyPress(key);
  EXPECT_EQ(key, QChar());
}

// Installs a keyboard layout source for one scope, the test programs' pinned
// one restored after.
class LayoutSource {
public:
  // The setter returns the source that was in force, which the destructor puts back. Being tied to
  // the scope, this also happens when an ASSERT or a skip leaves the test early.
  explicit LayoutSource(KeyboardLayoutSource source) : before_(setKeyboardLayoutSource(std::move(source))) {}
  ~LayoutSource() { setKeyboardLayoutSource(before_); }

private:
  KeyboardLayoutSource before_;
};

const QString kLatinRefused = "Запрещено использование английских букв! Переключите раскладку!";

// With no keyboard to ask (offscreen), the typed character tells the layout:
// Cyrillic and digits go in, a Latin letter is refused; in the address a
// Latin letter asks whether the person lives abroad, a digit asks nothing.
TEST_F(RepresentativeFormTest, WithoutAKeyboardTheTypedCharacterTellsTheLayout) {
  settings("");
  person("ulist");
  auto form = open("u2list.dbf");
  // The braces matter: with parentheses around KeyboardLayoutSource() the line would declare a
  // function and install nothing.
  LayoutSource source{KeyboardLayoutSource()};
  form->DBEdit2->clear();
  typeText(form->DBEdit2, "Пётр 1");
  // One box for each of the four letters of "Petr". The text typed before it, digit and space
  // included, has no answers queued and must raise none.
  dialogs.ok(kLatinRefused).ok(kLatinRefused).ok(kLatinRefused).ok(kLatinRefused);
  typeText(form->DBEdit2, "Petr");
  EXPECT_EQ(form->DBEdit2->text(), "Пётр 1");

  form->DBEdit3->clear();
  typeText(form->DBEdit3, "7");
  EXPECT_FALSE(form->AbroadAddress);
  dialogs.no("Внимание! Вы вводите адрес на английском языке. Проживает ли данное лицо за рубежом?");
  typeText(form->DBEdit3, "L");
  EXPECT_EQ(form->DBEdit3->text(), "7");
  // Nothing has called verify() since the form opened, so the record holds the four refusals and
  // the one question about the address.
  EXPECT_EQ(dialogs.boxes().size(), 5);
}

// Under X11 the layout is the keyboard's active group, whatever the locale
// (the tests run in the C locale): the Russian group lets "Пётр" in, the US
// one refuses "Petr"; a layout without an identifier reads "00000000".
TEST_F(RepresentativeFormTest, UnderXTheLayoutIsTheKeyboardsActiveGroup) {
  XvfbServer server(QStringLiteral("us,ru,jp"));
  if (!server.running()) GTEST_SKIP() << server.failure().toStdString();
  settings("");
  person("ulist");
  auto form = open("u2list.dbf");
  // Declared after server, so it is destroyed first and the X11 source is no longer installed when
  // the display goes away.
  LayoutSource source{x11KeyboardLayoutSource(server.display())};

  const struct {
    int group;
    const char* layout;
  } groups[] = {{0, "00000409"}, {1, "00000419"}, {2, "00000000"}, {0, "00000409"}};
  for (const auto& g : groups) {
    server.lockGroup(g.group);
    EXPECT_EQ(x11KeyboardLayoutName(server.display()), g.layout) << "group " << g.group;
  }

  server.lockGroup(1);
  form->DBEdit2->clear();
  typeText(form->DBEdit2, "Пётр");
  server.lockGroup(0);
  // Five boxes for "Petr1", because under the US group the digit is refused along with the four
  // letters. Without a keyboard to ask, a digit goes in.
  dialogs.ok(kLatinRefused).ok(kLatinRefused).ok(kLatinRefused).ok(kLatinRefused).ok(kLatinRefused);
  typeText(form->DBEdit2, "Petr1");
  EXPECT_EQ(form->DBEdit2->text(), "Пётр");
  EXPECT_EQ(dialogs.boxes().size(), 5);
}

TEST_F(RepresentativeFormTest, LeavingTheRegionPutsItBeforeTheLocality) {
  struct Case {
    QString region, town, expected;
  };
  // A region that already opens the locality is not put there twice, a missing one is added with a
  // comma and a space, and an empty one leaves the text without a stray separator. field() reads
  // the result without a save.
  const Case cases[] = {
      {"Тверская область", "Тверская область, г. Тверь", "Тверская область, г. Тверь"},
      {"Псковская область", "г. Псков", "Псковская область, г. Псков"},
      {"", "г. Псков", "г. Псков"},
  };
  settings("");
  for (const Case& c : cases) {
    person("ulist", {{"SCODE", c.region}, {"TOWN", c.town}});
    auto form = open("u2list.dbf");
    form->DBComboBox2Exit();
    EXPECT_EQ(field("TOWN"), c.expected) << c.region.toStdString();
  }
}

TEST_F(RepresentativeFormTest, TheBranchSubjectLooksUpItsBranch) {
  settings("");
  struct Case {
    const char* what;
    bool table;
    QString subject;
    bool change;
    QString roname, ronum;
  };
  // Leaving the box fills in the branch name when one is found and never touches RONUM. A change
  // also writes the subject's code, so 5 becomes 69, and empties the name if the table has no
  // branch for it. Without the table the name stays; with a code that is no number both fields
  // stay and a box comes up.
  const Case cases[] = {
      {"exit, found", true, "Тверская область", false, "Тверское отделение", "5"},
      {"exit, none", true, "Город Москва", false, "прежнее", "5"},
      {"exit, no table", false, "Тверская область", false, "прежнее", "5"},
      {"change, found", true, "Тверская область", true, "Тверское отделение", "69"},
      {"change, none", true, "Город Москва", true, "", "77"},
      {"change, no table", false, "Тверская область", true, "прежнее", "69"},
      {"change, no number", true, "Ошибка", true, "прежнее", "5"},
  };
  for (const Case& c : cases) {
    // The cases without a table follow others that created one, so the file is removed at the
    // start of every round.
    files::removeFile(engine->PathOf("l", "pubun_p.dbf"));
    if (c.table)
      table("pubun_p", "l", "pubun_p.dbf",
            {{{"SUBJCOD", "60"}, {"NAMOO", "Псковское отделение"}},
             {{"SUBJCOD", "69"}, {"NAMOO", "Тверское отделение"}}});
    person("ulist", {{"ROSNAME", c.subject}, {"RONAME", "прежнее"}, {"RONUM", "5"}});
    auto form = open("ru2list.dbf");
    if (c.subject == "Ошибка") dialogs.ok();
    if (c.change) {
      form->DBComboBox5->setFocus();
      emit form->DBComboBox5->changed();
    } else {
      form->DBComboBox5Exit();
    }
    dialogs.verify();
    // field() reads the file through its own Table, so values still pending in persons have to be
    // posted first.
    persons->post();
    EXPECT_EQ(field("RONAME"), c.roname) << c.what;
    EXPECT_EQ(field("RONUM"), c.ronum) << c.what;
  }
}

TEST_F(RepresentativeFormTest, PowersAreTickedAndWrittenBackOnAChoiceOnly) {
  settings("vtype=1\r\n");
  person("ulist", {{"PCODE", "ф"}, {"POWERS_ADD", kPowerC + ";" + kPowerA}});
  auto form = open("u2list.dbf");

  // The stored text has C before A, yet rows 0 and 2 are ticked, so a power is matched by its text
  // and not by its position. Cancelling the window must then leave the stored order alone.
  onModal<TForm17>([](TForm17& f) {
    EXPECT_FALSE(f.CheckListBox1->checked(1));
    EXPECT_TRUE(f.CheckListBox1->checked(0));
    EXPECT_TRUE(f.CheckListBox1->checked(2));
    f.CheckListBox1->setChecked(1, true);
    f.Button2Click();
  });
  dialogs.yes("Отменить ввод?");
  form->Button1Click();
  EXPECT_EQ(field("POWERS_ADD"), kPowerC + ";" + kPowerA);

  onModal<TForm17>([](TForm17& f) {
    f.CheckListBox1->setChecked(1, true);
    f.CollectCheckedPowers();
  });
  form->Button1Click();
  // On acceptance the text is built anew in check list order, so the former C;A becomes A;B;C, and
  // the memo and its tool tip show the same string.
  const QString all = kPowerA + ";" + kPowerB + ";" + kPowerC;
  EXPECT_EQ(field("POWERS_ADD"), all);
  EXPECT_EQ(form->DBMemo1->toolTip(), all);
  EXPECT_EQ(form->DBMemo1->text(), all);
}

TEST_F(RepresentativeFormTest, ClassifierFillsTheAddressOnItsChoiceOnly) {
  settings("");
  person("ulist");
  auto form = open("u2list.dbf");
  // Both address tables have to exist before the classifier opens; they may be empty, as the
  // choice is set by hand below.
  for (const char* name : {"addresses", "addresses_h"})
    table(name, "l", QString::fromLatin1(name) + ".dbf");
  onModal<TForm18>([this](TForm18& f) {
    dialogs.yes("Отменить ввод?");
    f.Button5Click();
  });
  form->Button2Click();
  EXPECT_EQ(field("TOWN"), "Тверская область, г. Тверь");

  onModal<TForm18>([](TForm18& f) {
    f.AddressText = "Беларусь"; // as a choice of the foreign country gives it
    f.setModalResult(mrOk);
  });
  form->Button2Click();
  EXPECT_EQ(field("TOWN"), "Беларусь");
  // A foreign address also clears the region, though the window was given nothing but the address
  // text.
  EXPECT_EQ(field("SCODE"), "");
}

TEST_F(RepresentativeFormTest, LeavingTheDateTestsItAgainstTheBirthDate) {
  struct Case {
    QString birth, dtype, date;
    QStringList boxes;
  };
  const QString issue = "Дата выдачи документа НЕ должна превышать текущую! Разность даты выдачи документа и "
                        "даты рождения не может быть меньше 14 лет!";
  // Fourteen years after 29.02.1988 falls in a year without that day: 28.02.2002 is accepted and
  // 27.02.2002 is not. Without a birth date even a date after today raises no box, and an empty
  // date is not tested. For the certificate the same field is an expiry date, so it must not lie
  // before today.
  const Case cases[] = {
      {"29.02.1988", kPassport, "28.02.2002", {}},
      {"29.02.1988", kPassport, "27.02.2002", {issue}},
      {"03.03.1980", kPassport, "11.05.2026", {issue}},
      {"", kPassport, "11.05.2026", {}},
      {"03.03.1980", kMilitary, "", {}},
      {"03.03.1980",
       kCertificate,
       "09.05.2026",
       {"Срок действия документа НЕ может быть меньше текущей даты!"}},
      {"03.03.1980",
       kPassport,
       "1.13.2020",
       {"Неверно заполнено поле Дата выдачи документа: «1.13.2020» не является датой (ДД.ММ.ГГГГ)!"}},
  };
  settings("");
  for (const Case& c : cases) {
    person("ulist", {{"DTYPE", c.dtype}, {"DDATE", c.date}});
    auto form = open("u2list.dbf");
    form->BirthDate = c.birth;
    for (const QString& box : c.boxes)
      dialogs.ok(box);
    form->DBEdit16Exit();
    dialogs.verify();
  }
}

TEST_F(RepresentativeFormTest, KindDecidesTheDateLabelOrTheCertificatePanel) {
  settings("");
  person("reflist");
  auto form = open("rsg_reflist.dbf");
  form->DBComboBox3->setCurrentText(kCertificate);
  form->DBComboBox3Change();
  EXPECT_EQ(form->Label27->text(), "Срок действия документа:");
  EXPECT_FALSE(shown(form->Panel6));

  // The settings are rewritten while the form is open, and the next change of kind already follows
  // them. The handler must therefore read them at each change and not keep what held when the form
  // was built.
  settings("refer=1\r\n");
  form->DBComboBox3Change();
  EXPECT_TRUE(shown(form->Panel6));
  EXPECT_TRUE(form->Panel6->isEnabled());
  EXPECT_FALSE(shown(form->DBEdit16));
  form->DBComboBox3->setCurrentText(kPassport);
  form->DBComboBox3Change();
  EXPECT_FALSE(shown(form->Panel6));
  EXPECT_TRUE(shown(form->Label27));
}

TEST_F(RepresentativeFormTest, MemoKeys) {
  settings("");
  person("ulist");
  auto form = open("u2list.dbf");
  struct Case {
    platform::DBMemo* memo;
    int key;
    QChar typed;
    bool dropped;
  };
  // The first memo takes nothing from the keyboard, not even Delete. The second refuses the Return
  // key and takes ordinary letters.
  const Case cases[] = {
      {form->DBMemo1, Qt::Key_A, 'a', true},
      {form->DBMemo1, Qt::Key_Delete, QChar(), true},
      {form->DBMemo2, Qt::Key_Return, QChar(13), true},
      {form->DBMemo2, Qt::Key_A, 'a', false},
  };
  for (const Case& c : cases) {
    int key = c.key;
    QChar typed = c.typed;
    if (c.memo == form->DBMemo1) {
      form->DBMemo1KeyDown(key, Qt::NoModifier);
      form->DBMemo1KeyPress(typed);
    } else {
      form->DBMemo2KeyDown(key, Qt::NoModifier);
      form->DBMemo2KeyPress(typed);
    }
    EXPECT_EQ(key == 0, c.dropped) << c.key;
    // Delete arrives with no character, so its null QChar is no sign of a dropped one. Both sides
    // are then false, and the key code compared above is the real check for that case.
    EXPECT_EQ(typed.isNull() && !c.typed.isNull(), c.dropped && !c.typed.isNull()) << c.key;
  }
}

TEST_F(RepresentativeFormTest, Pictures) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  struct Case {
    const char* name;
    const char* list;
    const char* schema;
    QString defaults;
    QString pcode, dtype;
    int tab;
  };
  const Case cases[] = {
      {"xuddata_representative", "u2list.dbf", "ulist", "vtype=1\r\n", "ф", kPassport, 1},
      {"xuddata_representative_address", "u2list.dbf", "ulist", "vtype=1\r\n", "ф", kPassport, 0},
      {"xuddata_regional_branch", "ru2list.dbf", "ulist", "", "", kPassport, 0},
      {"xuddata_trusted_person", "d2list.dbf", "ulist", "", "", kPassport, 0},
      {"xuddata_referendum_member", "rsg_reflist.dbf", "reflist", "refer=1\r\nref_iklevel=2\r\n", "",
       kCertificate, 1},
      {"xuddata_referendum_member_address", "rsg_reflist.dbf", "reflist", "refer=1\r\nref_iklevel=2\r\n", "",
       kCertificate, 0},
  };
  for (const Case& c : cases) {
    settings(c.defaults);
    person(QString::fromLatin1(c.schema), {{"PCODE", c.pcode},
                                           {"DTYPE", c.dtype},
                                           {"POWERS_ADD", kPowerA + ";" + kPowerB},
                                           {"ROSNAME", "Тверская область"},
                                           {"RONAME", "Тверское региональное отделение"},
                                           {"GM", "м/с"},
                                           {"TELEFAX", "(4822) 32-15-48"},
                                           {"DTPER", "10.08.2026"},
                                           {"DTOVD", "ОВД Заволжского района"}});
    // Built without open(), so BindPersonFields() is not called here and the heading and birth
    // date are set by hand.
    auto form = std::make_unique<TForm11>(nullptr, QString::fromLatin1(c.list), tablePath, engine->ListDir(),
                                          persons.get(), QStringList(), QStringList(), engine.get());
    form->Label1->setText("Смирнова Ольга Петровна, 03.03.1980");
    form->BirthDate = "03.03.1980";
    // A maximised window would not keep the size asked for below, so the state is reset first to
    // give pictures of the same dimensions.
    form->setWindowState(Qt::WindowNoState);
    form->resize(1280, 800);
    form->PageControl1->setCurrentIndex(c.tab);
    snapshot(*form, QString::fromLatin1(c.name));
    form->hide();
  }
}

// A text pasted that its field cannot store, the focus left in the control:
// "Сохранить" and "Выход" answered "Да" each stop with one box naming the field
// and the character, the form open on the control with the text and nothing
// stored; once mended, the form stores what it shows.
TEST_F(RepresentativeFormTest, ATextTheFieldRefusesStopsEverySaveRoad) {
  const struct {
    const char* what;
    const char* schema;
    const char* list;
    QString defaults;
    // The control is picked by a function because the form it belongs to does not exist yet when
    // the table of cases is set up.
    std::function<QLineEdit*(TForm11&)> control;
    const char* field;
    QString refused;
    QString named;
    QString mended;
  } cases[] = {
      {"a representative's street", "ulist", "u2list.dbf", "", [](TForm11& f) { return f.DBEdit4; }, "STREET",
       "ул. Тукая, д. 1ә−2", "\"ә\"", "ул. Тукая, д. 1-2"},
      {"a representative's telephone", "ulist", "u2list.dbf", "", [](TForm11& f) { return f.DBEdit8; },
       "TELEFAX", "8-48251-2ә", "\"ә\"", "8-48251-2"},
      {"a group member's street", "reflist", "rsg_reflist.dbf", "refer=1\r\n",
       [](TForm11& f) { return f.DBEdit4; }, "STREET", "ул. Тукая, д. 1−2", "U+2212", "ул. Тукая, д. 1-2"},
  };
  for (const auto& c : cases)
    for (const bool exitYes : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (exitYes ? ", Выход" : ", Сохранить"));
      settings(c.defaults);
      person(c.schema);
      auto form = open(c.list);
      const QString before = field(c.field);
      QAction* road = exitYes ? form->Dsjl1 : form->N1;
      const int result = execWhile(*form, [&] {
        form->activateWindow();
        // Pasting by key sequence and the later hasFocus() check both need the form to be the
        // active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QLineEdit* control = c.control(*form);
        const auto paste = [&](const QString& text) {
          control->setFocus();
          control->selectAll();
          QGuiApplication::clipboard()->setText(text);
          QTest::keySequence(control, QKeySequence::Paste);
        };
        paste(c.refused);
        if (exitYes) dialogs.yes("Сохранить?");
        dialogs.ok();
        road->trigger();
        EXPECT_EQ(form->modalResult(), mrNone);
        // On the way out the question comes first, so the refusal is the second text. value()
        // gives an empty string when that box is absent, which fails the check below instead of
        // reading past the end.
        const QString box = dialogs.texts().value(exitYes ? 1 : 0);
        EXPECT_TRUE(box.contains(QString::fromLatin1(c.field)) && box.contains(c.named)) << box.toStdString();
        EXPECT_EQ(dialogs.texts().size(), exitYes ? 2 : 1) << dialogs.texts().join("; ").toStdString();
        EXPECT_EQ(field(c.field), before) << "nothing stored";
        EXPECT_EQ(control->text(), c.refused);
        EXPECT_TRUE(control->hasFocus());
        dialogs.verify();
        paste(c.mended);
        if (exitYes) dialogs.yes("Сохранить?");
        road->trigger();
        // If the mended text is still not saved, the form would stay in its modal loop. Ending it
        // with mrCancel lets the test go on and fail on the result below.
        if (form->modalResult() == mrNone) form->setModalResult(mrCancel);
      });
      EXPECT_EQ(result, mrSaved) << dialogs.texts().join("; ").toStdString();
      dialogs.verify();
      EXPECT_EQ(field(c.field), c.mended);
    }
}
