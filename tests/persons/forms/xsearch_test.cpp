// The person search form: what its caller gets back, the name fields' guard
// and capitalisation, and how it looks.
#include "forms_fixture.h"
#include "persons/xsearch.h"
#include "platform/widgets/datepicker.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The caller's two texts start out holding an earlier search. That lets a test tell texts left
// alone from texts cleared or rewritten.
class PersonSearchForm : public PersonFormsFixture {
protected:
  // The descriptor is a chain of field name, "#", value. The condition below states the same
  // search as a filter, with the value in lower case and "%" after it to match beginnings.
  QString descriptor = "LAST_NAME#Прежний";
  QString condition = "LOWER(LAST_NAME) like 'прежний%'";
  ScriptedKeyboard keyboard{"00000419"};
};

TEST_F(PersonSearchForm, StartsEmptyWithTheDateUnticked) {
  TForm19 form(nullptr, descriptor, listDir(), persons.get(), condition);
  EXPECT_EQ(form.windowTitle(), "Поиск персоны");
  EXPECT_FALSE(form.closeBox());
  EXPECT_EQ(form.closeResult(), platform::mrNone);
  EXPECT_EQ(QStringList({form.Label1->text(), form.Label2->text(), form.Label3->text(), form.Label4->text()}),
            QStringList({"Фамилия", "Имя", "Отчество", "Дата рождения"}));
  EXPECT_EQ(QStringList({form.Button1->text(), form.Button2->text()}), QStringList({"Поиск", "Отмена"}));
  // The picker shows a preset date from the start, yet it takes no part in the search until it is
  // ticked.
  EXPECT_FALSE(form.DateTimePicker1->checked());
  EXPECT_EQ(form.DateTimePicker1->date(), QDate(2007, 7, 22));
  EXPECT_EQ(form.DateTimePicker1->toolTip(), "Отметьте поле, чтобы производить по нему поиск");
  // Four line breaks, so the label has five lines.
  EXPECT_EQ(form.Label5->text().count('\n'), 4);
  EXPECT_EQ(form.Person, persons.get());
}

// Each case builds a fresh form on the old texts, acts on it without showing it, and compares the
// modal result and both texts.
TEST_F(PersonSearchForm, TheCallerGetsTheTextsOnlyOnSearchAndOnlyWhenSomethingWasTyped) {
  struct Case {
    const char* what;
    std::function<void(TForm19&)> act;
    int result;
    QString descriptor, condition;
  };
  // Copies are needed because an accepted search overwrites the members the forms are given.
  const QString oldDescriptor = descriptor, oldCondition = condition;
  // A search with nothing typed or ticked still ends with mrOk but leaves the old texts. Otherwise
  // the new texts replace the old ones completely: typing just a first name drops the old
  // LAST_NAME part. For "О'Нил" the descriptor keeps the name as typed, while the condition lowers
  // it and doubles the apostrophe, 'о''нил%', so that the quote does not end the string.
  const Case cases[] = {
      {"nothing typed", [](TForm19& f) { f.Button1->click(); }, platform::mrOk, oldDescriptor, oldCondition},
      {"date shown but unticked",
       [](TForm19& f) {
         f.DateTimePicker1->setDate(QDate(1970, 2, 1));
         f.Button1->click();
       },
       platform::mrOk, oldDescriptor, oldCondition},
      {"first name typed in lower case",
       [](TForm19& f) {
         f.Edit2->setText("иван");
         // The exit handler is called directly because setText on a form that is not shown moves
         // no focus.
         f.Edit2Exit();
         EXPECT_EQ(f.Edit2->text(), "Иван");
         f.Button1->click();
       },
       platform::mrOk, "FIRST_NAME#Иван", "LOWER(FIRST_NAME) like 'иван%'"},
      {"the ticked date",
       [](TForm19& f) {
         // Ticking without choosing a date searches for the preset one, 22 July 2007.
         f.DateTimePicker1->setChecked(true);
         f.Button1->click();
       },
       platform::mrOk, "DATE_BIRTH#22.07.2007", "DATE_BIRTH='22.07.2007'"},
      {"surname with an apostrophe and the date",
       [](TForm19& f) {
         f.Edit1->setText("О'Нил");
         f.DateTimePicker1->setChecked(true);
         f.DateTimePicker1->setDate(QDate(1970, 2, 1));
         f.Button1->click();
       },
       platform::mrOk, "LAST_NAME#О'Нил#DATE_BIRTH#01.02.1970",
       "LOWER(LAST_NAME) like 'о''нил%' AND DATE_BIRTH='01.02.1970'"},
      {"cancel after typing",
       [](TForm19& f) {
         f.Edit1->setText("Сидоров");
         f.DateTimePicker1->setChecked(true);
         f.Button2->click();
       },
       platform::mrClosed, oldDescriptor, oldCondition},
  };
  for (const Case& c : cases) {
    descriptor = oldDescriptor;
    condition = oldCondition;
    TForm19 form(nullptr, descriptor, listDir(), persons.get(), condition);
    c.act(form);
    EXPECT_EQ(form.modalResult(), c.result) << c.what;
    EXPECT_EQ(descriptor, c.descriptor) << c.what;
    EXPECT_EQ(condition, c.condition) << c.what;
  }
}

// The counterpart of "nothing typed" for a caller with no earlier search: pressing "Поиск" must
// not put an empty condition such as a bare "%" into the texts.
TEST_F(PersonSearchForm, EmptyTextsStayEmpty) {
  descriptor.clear();
  condition.clear();
  TForm19 form(nullptr, descriptor, listDir(), persons.get(), condition);
  form.Button1->click();
  EXPECT_EQ(form.modalResult(), platform::mrOk);
  EXPECT_TRUE(descriptor.isEmpty());
  EXPECT_TRUE(condition.isEmpty());
}

TEST_F(PersonSearchForm, NameFieldsRefuseTheUsEnglishLayoutAndAreCapitalisedOnLeaving) {
  TForm19 form(nullptr, descriptor, listDir(), persons.get(), condition);
  const int result = execWhile(form, [&] {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // In each field a letter typed under the refused layout raises one box and is dropped, while
    // the letters before and after it stay.
    for (QLineEdit* edit : {form.Edit1, form.Edit2, form.Edit3}) {
      edit->setFocus();
      typeText(edit, "ив");
      keyboard.setLayout("00000409");
      dialogs.ok("Запрещено использование английских букв! Переключите раскладку!");
      typeText(edit, "a");
      keyboard.setLayout("00000419");
      typeText(edit, "АНОВ-ПЕТРОВ");
      // The capitals are still as typed here; the text is changed when the field is left, which
      // the next setFocus causes.
      EXPECT_EQ(edit->text(), "ивАНОВ-ПЕТРОВ");
    }
    form.Edit1->setFocus(Qt::TabFocusReason); // leaves Edit3
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  });
  EXPECT_EQ(result, platform::mrOk);
  for (QLineEdit* edit : {form.Edit1, form.Edit2, form.Edit3})
    EXPECT_EQ(edit->text(), "Иванов-Петров");
  EXPECT_EQ(descriptor, "LAST_NAME#Иванов-Петров#FIRST_NAME#Иванов-Петров#MID_NAME#Иванов-Петров");
  // One refused letter in each of the three fields; no verify was called in between, so the boxes
  // have added up.
  EXPECT_EQ(dialogs.boxes().size(), 3);
}

// "#" separates the descriptor's fields and values: a value holding one would
// shift them, so it is refused typed or pasted, and the form stays open.
TEST_F(PersonSearchForm, AHashTypedOrPastedIsRefusedAndAPastedLineBreakIsOneBlank) {
  const QString refusal = "Знак \"#\" в поиске недопустим!";
  TForm19 form(nullptr, descriptor, listDir(), persons.get(), condition);
  const int result = execWhile(form, [&] {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Edit1->setFocus();
    // A typed "#" is stopped at the key: the box comes up at once and the remaining letters still
    // arrive, so "Ив#анов" ends as "Иванов".
    dialogs.ok(refusal);
    typeText(form.Edit1, "Ив#анов");
    EXPECT_EQ(form.Edit1->text(), "Иванов");
    dialogs.verify();

    form.Edit2->setFocus();
    // A paste goes past the key check, so the "#" does reach the field and is caught when "Поиск"
    // is pressed.
    QGuiApplication::clipboard()->setText("Ив#ан");
    QTest::keySequence(form.Edit2, QKeySequence::Paste);
    EXPECT_EQ(form.Edit2->text(), "Ив#ан");
    dialogs.ok(refusal);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    dialogs.verify();
    EXPECT_EQ(form.modalResult(), platform::mrNone) << "the form stays open";
    // The click had moved the focus to the button; the refusal brings it back to the field at
    // fault.
    EXPECT_TRUE(form.Edit2->hasFocus());

    // Emptying the field both removes the "#" and leaves FIRST_NAME out of the descriptor checked
    // at the end.
    form.Edit2->clear();
    form.Edit3->setFocus();
    QGuiApplication::clipboard()->setText("Иванович\r\n");
    QTest::keySequence(form.Edit3, QKeySequence::Paste);
    // The trailing line break becomes a blank that is kept, not trimmed, and it goes on into the
    // descriptor.
    EXPECT_EQ(form.Edit3->text(), "Иванович ");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  });
  EXPECT_EQ(result, platform::mrOk);
  EXPECT_EQ(descriptor, "LAST_NAME#Иванов#MID_NAME#" + form.Edit3->text());
  EXPECT_FALSE(form.Edit3->text().contains('\n'));
  dialogs.verify();
}

TEST_F(PersonSearchForm, Looks) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  TForm19 form(nullptr, descriptor, listDir(), persons.get(), condition);
  // The form must be running for the picture; the second button then ends its loop.
  execWhile(form, [&] {
    form.Edit1->setText("Иванов");
    snapshot(form, "person_search");
    form.Button2->click();
  });
}

} // namespace
