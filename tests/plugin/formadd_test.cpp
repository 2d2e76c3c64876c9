// The signer form over a working copy: a signer added (a drawn code that
// exists drawn again, the form emptied for the next), one corrected without
// touching the list it is in, failed rules in one box with nothing written,
// the name fields' keys.
#include "plugin/FormAdd.h"
#include "plugin/FormMain.h"
#include "plugin/signsheet.h"
#include "sign_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include "platform/core/clock.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/widgets/datepicker.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Gives each test a working copy with one signed signer, code "1", and a main window that has read
// it. The signer is saved before PrepareWorkingCopy, which works from the saved files, and the
// campaign folder is set before OpenLists needs it.
class SignerForm : public SignFixture {
protected:
  void SetUp() override {
    SignFixture::SetUp();
    // A fixed day keeps the checks of dates the same whenever the tests run. The clock is shared,
    // so TearDown sets it free again.
    platform::Clock::setFixed(QDateTime(QDate(2026, 7, 1), QTime(12, 0)));
    writeText("base2\\list\\settings.ini",
              "[defaults]\r\nname=Выборы Губернатора области\r\ndvote=13.09.2026\r\n");
    saveSigners({{"1", "Орлов", "Иван", "Сергеевич", "T", "Тверское поселение"}});
    ASSERT_TRUE(tablard::PrepareWorkingCopy(tablard::SignFiles(folder)).isEmpty());
    window = std::make_unique<TSignMainForm>();
    window->CampaignFolder = folder;
    window->OpenLists();
  }
  void TearDown() override { platform::Clock::reset(); }

  // An empty code opens the form for a new signer, any other for correcting that one. The code is
  // set before FormActivate, which is called by hand because most tests do not show the form.
  std::unique_ptr<TSignAddForm> open(const QString& code) {
    auto form = std::make_unique<TSignAddForm>(window.get());
    form->SignerCode = code;
    form->FormActivate();
    return form;
  }

  // Fills in a signer that passes the rules; the empty patronymic is allowed. The type comes
  // before the post, and CBTypeChange is called by hand so that what depends on the type is
  // settled before the later fields are set.
  static void fill(TSignAddForm& f) {
    f.EdLName->setText("О'Нил");
    f.EdFName->setText("Пётр");
    f.EdMName->setText("");
    f.DateTimePicker1->setDate(QDate(1980, 5, 4));
    f.EditTer34->setText("Калининский муниципальный округ");
    f.Vrn34 = "4012";
    f.CBType->setCurrentIndex(tablard::Head);
    f.CBTypeChange();
    f.EdDolg->setText("глава поселения");
    f.DateTimeSign->setDate(QDate(2026, 6, 20));
  }

  // Reads the working copy from disk, one string for each signer with the columns in this order
  // joined by "|". An empty column shows as two bars side by side.
  QStringList rows() const {
    return rowsInFile(working(),
                      {"PERSONCODE", "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH", "SIGN_CHECK",
                       "VRN34", "NAM34", "VRN58", "NAM58", "NAM_3", "DOLGSHORT", "DOLGLONG", "DATE_SIGN"});
  }

  // The forms made by open() get this window in their constructor. Being locals of the tests, they
  // are gone before the fixture destroys it.
  std::unique_ptr<TSignMainForm> window;
};

TEST_F(SignerForm, AddDrawsAFreeCodeWritesTheSignerAndEmptiesTheForm) {
  auto form = open(QString());
  // isVisibleTo tells whether a control would show with its form, so it works although the form
  // itself is not shown.
  EXPECT_TRUE(form->ButtonNew->isVisibleTo(form.get()));
  EXPECT_FALSE(form->ButtonChange->isVisibleTo(form.get()));
  EXPECT_FALSE(form->EditOrg->isVisibleTo(form.get()));
  snapshot(*form, "TSignAddForm_add");
  // Code 1 belongs to the stored signer, so it is refused twice and 77 is taken. The list being
  // empty afterwards proves that exactly three draws were made.
  QList<int> draws{1, 1, 77};
  form->Draw = [&] { return draws.takeFirst(); };
  fill(*form);
  form->ButtonNewClick();
  EXPECT_TRUE(dialogs.boxes().isEmpty());
  EXPECT_TRUE(draws.isEmpty());
  // value(1) is the second signer; if none was written it gives an empty string and the check
  // fails without reading past the end. A new signer starts with "F".
  EXPECT_EQ(rows().value(1), "77|О'Нил|Пётр||04.05.1980|F|4012|Калининский муниципальный округ||||Глава|"
                             "глава поселения|20.06.2026");
  // The main window's list of the unsigned already holds the signer, with no reread asked for by
  // the test.
  EXPECT_EQ(window->QueryUnSign->recordCount(), 1);
  for (QLineEdit* e : {form->EdLName, form->EdFName, form->EditTer34, form->EdDolg})
    EXPECT_TRUE(e->text().isEmpty());
  EXPECT_TRUE(form->Vrn34.isEmpty());
  EXPECT_EQ(form->CBType->currentIndex(), -1);
  // Both pickers go back to their starting dates, not to the dates of the signer just added.
  EXPECT_EQ(form->DateTimePicker1->date(), QDate(2007, 1, 1));
  EXPECT_EQ(form->DateTimeSign->date(), QDate(2000, 1, 1));
}

TEST_F(SignerForm, EachFieldTakesNoMoreThanTheColumnItFills) {
  auto form = open(QString());
  // A deputy's form shows the body field, which is among the fields typed into below; for a head
  // it is hidden.
  form->CBType->setCurrentIndex(tablard::Deputy);
  form->CBTypeChange();
  platform::Table table(working());
  table.setReadOnly(true);
  table.open();
  // The district first: typing it empties the fields below it.
  const std::pair<QLineEdit*, const char*> fields[] = {
      {form->EditTer34, "NAM34"},   {form->EditTer58, "NAM58"},    {form->EditOrg, "NAM_3"},
      {form->EdLName, "LAST_NAME"}, {form->EdFName, "FIRST_NAME"}, {form->EdMName, "MID_NAME"},
      {form->EdDolg, "DOLGLONG"}};
  for (const auto& [edit, column] : fields) {
    SCOPED_TRACE(column);
    // The limit is read from the table itself, so a changed column width is followed here without
    // a new number.
    const int width = table.fieldByName(column)->size();
    // One letter more than fits: for a width of 30, 31 are typed and 30 must remain. The letter is
    // Cyrillic because the name fields refuse Latin ones.
    typeText(edit, QString(width + 1, QChar(u'я')));
    EXPECT_EQ(edit->text().size(), width);
  }
}

TEST_F(SignerForm, FailedRulesShowOneBoxAndWriteNothing) {
  auto form = open(QString());
  // A code that is free, so that a signer written in spite of the rules would show up as a second
  // row.
  form->Draw = [] { return 5; };
  dialogs.ok();
  form->ButtonNewClick();
  ASSERT_EQ(dialogs.texts().size(), 1);
  // The messages share one box, each ended by \r. Only the first two are compared, as other empty
  // fields may add theirs after them.
  EXPECT_TRUE(dialogs.texts().first().startsWith("Фамилия не заполнена\rИмя не заполнено\r"));
  EXPECT_EQ(rows().size(), 1);
}

TEST_F(SignerForm, AMissingVotingDateIsNamedAndNothingWritten) {
  // Replaces the settings made in SetUp by ones without dvote. The form is otherwise filled
  // correctly, so the missing date is what stops it.
  writeText("base2\\list\\settings.ini", "[defaults]\r\nname=x\r\n");
  auto form = open(QString());
  form->Draw = [] { return 5; };
  fill(*form);
  dialogs.ok();
  form->ButtonNew->click();
  ASSERT_EQ(dialogs.texts().size(), 1);
  EXPECT_TRUE(dialogs.texts().first().contains("dvote"));
  EXPECT_EQ(rows().size(), 1);
}

TEST_F(SignerForm, EditLoadsTheSignerAndKeepsItsList) {
  auto form = open("1");
  EXPECT_EQ(form->windowTitle(), "Изменение существующего лица");
  EXPECT_EQ(form->EdLName->text(), "Орлов");
  EXPECT_EQ(form->EditTer58->text(), "Тверское поселение");
  EXPECT_EQ(form->EditOrg->text(), "Дума Калининского муниципального округа");
  EXPECT_EQ(form->CBType->currentText(), "Депутат");
  EXPECT_TRUE(form->EditOrg->isVisibleTo(form.get()));
  EXPECT_EQ(form->DateTimeSign->date(), QDate(2026, 6, 15));
  EXPECT_EQ(form->DateTimePicker1->date(), QDate(1970, 2, 1));
  // "Изменить" stays off until something differs from the stored signer; loading the fields must
  // not count as a change.
  EXPECT_FALSE(form->ButtonChange->isEnabled());
  snapshot(*form, "TSignAddForm_edit");
  // The apostrophe and the hyphen have to reach the table as they are.
  form->EdLName->setText("Орлова-Д'Арк");
  EXPECT_TRUE(form->ButtonChange->isEnabled());
  form->ButtonChangeClick();
  EXPECT_TRUE(dialogs.boxes().isEmpty());
  // The whole list is compared: still one signer, still "T", with nothing but the surname changed.
  EXPECT_EQ(rows(),
            QStringList({"1|Орлова-Д'Арк|Иван|Сергеевич|01.02.1970|T||Калининский муниципальный округ||"
                         "Тверское поселение|Дума Калининского муниципального округа|Депутат|"
                         "депутат Думы|15.06.2026"}));
  EXPECT_EQ(form->modalResult(), platform::mrOk);
}

// A text the signers' table cannot hold, pasted into a field, stops
// "Добавить" and "Изменить" with the box that names the field and the
// character, before the rules: the form stays open with the focus in that
// field, and the working copy is as it was, byte for byte. A pasted TAB is a
// blank.
TEST_F(SignerForm, ATextTheTableCannotHoldIsRefusedAtItsField) {
  // The field is given as a function because each case makes its own form, which does not exist
  // yet when this table is built.
  const struct {
    const char* name;
    bool change; // "Изменить" of signer 1, else "Добавить" of a filled form
    std::function<QLineEdit*(TSignAddForm&)> field;
    QString pasted;
    QString box; // empty: written
  } cases[] = {
      {"0x01", false, [](TSignAddForm& f) { return f.EdLName; }, "Нил\x01",
       "Значение поля Фамилия содержит управляющий знак с кодом 1"},
      {"0x1B", false, [](TSignAddForm& f) { return f.EditTer34; }, "\x1bКалининский",
       "Значение поля Муниципальный район (городской округ) содержит управляющий знак с кодом 27"},
      {"0x7F", true, [](TSignAddForm& f) { return f.EdDolg; }, "депутат\x7f",
       "Значение поля Наименование должности содержит управляющий знак с кодом 127"},
      {"a Tatar letter", true, [](TSignAddForm& f) { return f.EditOrg; }, "Дума Сәләт",
       "Поле Наименование органа: Символ \"ә\" (U+04D9) нельзя записать в кодировке 1251"},
      {"a minus sign", false, [](TSignAddForm& f) { return f.EdMName; }, "Петрович−2",
       "Поле Отчество: Символ \"−\" (U+2212) нельзя записать в кодировке 1251"},
      {"a TAB", true, [](TSignAddForm& f) { return f.EditTer58; }, "Тверское\tпоселение", ""},
  };
  int code = 100; // a new one at each draw: a signer written by mistake is never drawn again
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Read anew for each case, before its form is opened, so the later comparison covers just what
    // this case did.
    const QByteArray before = platform::files::readFile(working());
    auto form = open(c.change ? "1" : QString());
    form->Draw = [&code] { return code++; };
    if (!c.change) fill(*form);
    QLineEdit* field = c.field(*form);
    // Runs the form modally and carries out the steps while it is up. The result tells how the
    // form was closed.
    const int result = execWhile(*form, [&] {
      ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
      field->setFocus();
      field->selectAll();
      QGuiApplication::clipboard()->setText(c.pasted);
      // Ctrl+V as the keyboard gives it, its character the control code
      // (QTest's gives a Latin "v", which the name fields' guard refuses).
      QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
      QCoreApplication::sendEvent(field, &press);
      // Compares the first three characters, since the rest may change on the way in: the TAB case
      // is recognised by "Тве", before its TAB. For the 0x1B case they include the control
      // character itself.
      ASSERT_TRUE(field->text().contains(c.pasted.left(3))) << "not pasted";
      // Announced before the click, because the box comes up and must be answered while the click
      // is being handled.
      if (!c.box.isEmpty()) dialogs.ok(c.box);
      QTest::mouseClick(c.change ? form->ButtonChange : form->ButtonNew, Qt::LeftButton);
      // A written signer closes the form by itself, so there is no button left to press.
      if (c.box.isEmpty()) return;
      EXPECT_TRUE(form->isVisible()) << "the form stays open";
      EXPECT_TRUE(field->hasFocus()) << "the focus is in the field";
      EXPECT_EQ(dialogs.boxes().value(0).caption, "Ошибка");
      // Leaves the form without writing, which gives mrCancel below.
      QTest::mouseClick(form->Button1, Qt::LeftButton);
    });
    dialogs.verify();
    if (!c.box.isEmpty()) {
      EXPECT_EQ(result, platform::mrCancel);
      EXPECT_EQ(platform::files::readFile(working()), before);
      continue;
    }
    EXPECT_EQ(result, platform::mrOk);
    // The pasted TAB has become one blank, so the stored name equals the one that was there
    // before.
    EXPECT_TRUE(rows().value(0).contains("|Тверское поселение|")) << rows().value(0).toStdString();
  }
}

TEST_F(SignerForm, TypeAndDistrictChangesEmptyWhatDependsOnThem) {
  auto form = open("1");
  form->CBType->setCurrentIndex(tablard::Head);
  form->CBTypeChange();
  EXPECT_FALSE(form->EditOrg->isVisibleTo(form.get()));
  EXPECT_TRUE(form->EditOrg->text().isEmpty());
  // The stored signer has a territory name but no code for it. One is set by hand so that its
  // clearing can be seen.
  form->Vrn58 = "5";
  // Removing the district also empties the territory below it, name and code alike.
  form->BDel34Click();
  EXPECT_TRUE(form->EditTer58->text().isEmpty());
  EXPECT_TRUE(form->Vrn58.isEmpty());
  // Without a type there is no telling which bodies to offer, so the button answers with this box.
  dialogs.ok("Заполните тип Должности!");
  form->CBType->setCurrentIndex(-1);
  form->BOrgClick();
}

TEST_F(SignerForm, NameKeys) {
  auto form = open(QString());
  form->show();
  // Typing goes through the key guard: a Latin letter brings this box and leaves the field empty.
  dialogs.ok("Запрещено использование английских букв! Переключите раскладку!");
  typeText(form->EdLName, "q");
  EXPECT_EQ(form->EdLName->text(), "");
  typeText(form->EdLName, "ив");
  EXPECT_EQ(form->EdLName->text(), "Ив");
  // A leading "ё" stays small while typing, unlike the "и" above.
  typeText(form->EdFName, "ёж");
  EXPECT_EQ(form->EdFName->text(), "ёж");
  // setText does not pass through the key guard, so the capital must come from leaving the field,
  // called here by hand.
  form->EdMName->setText("петрович");
  form->EdMNameExit();
  EXPECT_EQ(form->EdMName->text(), "Петрович");
  // A paste (the field's menu) passes by the key guard: each field of the
  // form keeps one line, the territories and the body typed into included.
  const struct {
    const char* name;
    QLineEdit* field;
  } fields[] = {{"EdLName", form->EdLName},     {"EdFName", form->EdFName},     {"EdMName", form->EdMName},
                {"EditTer34", form->EditTer34}, {"EditTer58", form->EditTer58}, {"EdDolg", form->EdDolg},
                {"EditOrg", form->EditOrg}};
  QList<QLineEdit*> listed;
  for (const auto& f : fields) {
    listed << f.field;
    f.field->clear();
    // The line break of two characters becomes a single blank, and the small "п" after it stays as
    // pasted.
    QGuiApplication::clipboard()->setText("Иван\r\nпетр");
    f.field->paste();
    EXPECT_EQ(f.field->text(), "Иван петр") << f.name;
  }
  // Compares the table with the form's own fields, so a line edit added to the form fails the test
  // until it is listed above. Direct children alone are searched, which leaves out the editors
  // inside other controls.
  for (QLineEdit* field : form->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(listed.contains(field)) << "a one-line field of the form not pasted into";
}

// A signer not yet signed has no signing date: the correction says so, yet
// keeps the stored birth date, so a signing date set later does not bring the
// picker's initial birth date into the table.
TEST_F(SignerForm, ACorrectionWithoutASigningDateKeepsTheBirthDate) {
  {
    // Empties the signing date in the working copy itself. The block ends the table's life before
    // the main window reads the lists again.
    platform::Table table(working());
    table.open();
    table.edit();
    table.fieldByName("DATE_SIGN")->setAsString(QString());
    table.post();
  }
  window->RereadLists();
  dialogs.ok("Не правильный формат даты в базе");
  // Set up before the menu item is triggered, since trigger does not return until the modal form
  // is closed.
  whenModal<TSignAddForm>([](TSignAddForm& form) {
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(1970, 2, 1));
    form.DateTimeSign->setDate(QDate(2026, 6, 20));
    // Typing in another field must not put the signing date back to its earlier value.
    typeText(form.EdDolg, " Думы");
    EXPECT_EQ(form.DateTimeSign->date(), QDate(2026, 6, 20));
    QTest::mouseClick(form.ButtonChange, Qt::LeftButton);
    // A form still open here would keep trigger from returning, so the failure is noted and the
    // form closed.
    if (form.isVisible()) {
      ADD_FAILURE() << "The correction was refused";
      form.close();
    }
  });
  window->MenuItem2->trigger();
  dialogs.verify();
  // The birth date is the stored one, not the picker's starting date, and the new signing date and
  // the typed " Думы" are written with it.
  EXPECT_EQ(rows(), QStringList({"1|Орлов|Иван|Сергеевич|01.02.1970|T||Калининский муниципальный округ||"
                                 "Тверское поселение|Дума Калининского муниципального округа|Депутат|"
                                 "депутат Думы Думы|20.06.2026"}));
}
