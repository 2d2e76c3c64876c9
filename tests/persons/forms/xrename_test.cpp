// The identity change form: the current and new values, the duplicate check on
// the caller's list, what the caller gets back, and how it looks.
#include "forms_fixture.h"
#include "persons/xrename.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/widgets/datepicker.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Both texts are compared whole with the boxes the form raises, so a reworded message in the form
// fails these tests.
const QString kDuplicate = "Персона с указанными идентифицирующими сведениями ПРИСУТСТВУЕТ в списке!";
const QString kMissing = "Заполнены НЕ все идентифицирующие сведения (Фамилия, Имя, Дата рождения)";

// Each test starts with the list on a record whose identity equals the four strings below. The
// form gets those strings by name and writes the new values into them when it accepts, so tests
// read them afterwards to see what the caller was handed.
class IdentityChange : public PersonFormsFixture {
protected:
  void SetUp() override {
    PersonFormsFixture::SetUp();
    // The record must agree with the four strings: the "unchanged" case expects the duplicate
    // check to find this very record and to leave the list on it. The base SetUp runs first,
    // before persons is used.
    persons->setRecNo(2); // Иванов Иван Иванович 01.02.1970
  }
  QString last = "Иванов", first = "Иван", middle = "Иванович", birth = "01.02.1970";
  // Tests start on a layout whose letters the name fields accept; the layout test switches to
  // "00000409" and back.
  ScriptedKeyboard keyboard{"00000419"};
};

TEST_F(IdentityChange, ShowsTheCurrentValuesInBothPanels) {
  TForm20 form(nullptr, listDir(), persons.get(), last, first, middle, birth);
  EXPECT_EQ(form.windowTitle(), "Изменение идентифицирующих полей");
  EXPECT_FALSE(form.closeBox());
  EXPECT_EQ(form.GroupBox1->title(), "Идентифицирующие поля");
  EXPECT_EQ(form.GroupBox2->title(), "НОВЫЕ ЗНАЧЕНИЯ");
  for (QWidget* current :
       std::initializer_list<QWidget*>{form.Edit1, form.Edit2, form.Edit3, form.DateTimePicker1})
    EXPECT_FALSE(current->isEnabled());
  // The new-value edits are numbered backwards: Edit6 is the last name, Edit5 the first name,
  // Edit4 the middle name. The lists in the tests below depend on this order.
  for (QWidget* fresh :
       std::initializer_list<QWidget*>{form.Edit6, form.Edit5, form.Edit4, form.DateTimePicker2})
    EXPECT_TRUE(fresh->isEnabled());
  EXPECT_EQ(QStringList({form.Edit1->text(), form.Edit2->text(), form.Edit3->text()}),
            QStringList({"Иванов", "Иван", "Иванович"}));
  EXPECT_EQ(QStringList({form.Edit6->text(), form.Edit5->text(), form.Edit4->text()}),
            QStringList({"Иванов", "Иван", "Иванович"}));
  // The text "01.02.1970" is read day first, so it gives 1 February, not 2 January.
  EXPECT_EQ(form.DateTimePicker1->date(), QDate(1970, 2, 1));
  EXPECT_EQ(form.DateTimePicker2->date(), QDate(1970, 2, 1));
  EXPECT_FALSE(form.DateTimePicker2->showCheckBox());
  EXPECT_EQ(QStringList({form.Button1->text(), form.Button2->text()}), QStringList({"Заменить", "Отмена"}));
}

// The constructor itself throws on such a text, so the caller never holds a half-filled form.
TEST_F(IdentityChange, ABirthDateThatIsNoDateGivesNoForm) {
  // An empty text, a well-formed text for a day that does not exist, and a year alone are three
  // different ways to fail; each must be quoted in the message as it was passed.
  for (const QString bad : {"", "31.02.1970", "1970"}) {
    // The form's date argument is a string it may write to, so the const loop value is copied
    // first.
    QString date = bad;
    try {
      TForm20 form(nullptr, listDir(), persons.get(), last, first, middle, date);
      // Reached when the constructor did not throw; the failure is recorded and the loop goes on
      // to the next text.
      ADD_FAILURE() << "a form for " << bad.toStdString();
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Неверная дата рождения: «%1»").arg(bad));
    }
  }
}

// Each case types a new identity, presses "Заменить" and compares four results: the boxes, the
// modal result, the list's position and the caller's strings.
TEST_F(IdentityChange, NewValuesAreCheckedExactlyAgainstTheList) {
  struct Case {
    const char* what;
    QStringList typed; // last, first, middle
    QDate date;
    QStringList boxes;
    int result;
    int recNo; // where the list is left
  };
  // This local hides the fixture's string of the same name, which is why the loop writes
  // this->birth.
  const QDate birth(1970, 2, 1);
  // All four values must match in full for a duplicate: "Иван" against the stored "Иванович"
  // passes, and so does a birth date one day later. The own record counts as a duplicate too. A
  // match moves the list to the record found, here from 2 to 1 for Петров. An empty middle name is
  // accepted, an empty first or last name is not.
  const Case cases[] = {
      {"unchanged: the own record", {"Иванов", "Иван", "Иванович"}, birth, {kDuplicate}, platform::mrNone, 2},
      {"another person exactly",
       {"Петров", "Пётр", "Петрович"},
       QDate(1980, 3, 3),
       {kDuplicate},
       platform::mrNone,
       1},
      {"middle name cleared", {"Иванов", "Иван", ""}, birth, {}, platform::mrOk, 2},
      {"middle name a beginning of the own", {"Иванов", "Иван", "Иван"}, birth, {}, platform::mrOk, 2},
      {"a beginning of another's surname", {"Сидоров", "Анна", ""}, QDate(1985, 5, 5), {}, platform::mrOk, 2},
      {"new birth date", {"Иванов", "Иван", "Иванович"}, QDate(1970, 2, 2), {}, platform::mrOk, 2},
      {"no first name", {"Иванов", "", "Иванович"}, birth, {kMissing}, platform::mrNone, 2},
      {"no last name", {"", "Иван", ""}, birth, {kMissing}, platform::mrNone, 2},
  };
  for (const Case& c : cases) {
    // Earlier cases leave their mark: a match moves the list to record 1, and an accepted case
    // overwrites the strings. Both are put back before the next form is built.
    persons->setRecNo(2);
    last = "Иванов", first = "Иван", middle = "Иванович", this->birth = "01.02.1970";
    TForm20 form(nullptr, listDir(), persons.get(), last, first, middle, this->birth);
    form.Edit6->setText(c.typed[0]);
    form.Edit5->setText(c.typed[1]);
    form.Edit4->setText(c.typed[2]);
    form.DateTimePicker2->setDate(c.date);
    dialogs.verify(); // forgets the boxes of the case before
    // Answers are queued before the click because the form raises its box while the click is still
    // being handled.
    for (int i = 0; i < c.boxes.size(); ++i)
      dialogs.ok(c.boxes[i]);
    form.Button1->click();
    EXPECT_EQ(dialogs.texts(), c.boxes) << c.what;
    // With no box recorded, value(0) gives an empty entry, so the caption is compared with an
    // empty string instead of reading past the end.
    EXPECT_EQ(dialogs.boxes().value(0).caption, c.boxes.isEmpty() ? QString() : "Списки БД") << c.what;
    EXPECT_EQ(form.modalResult(), c.result) << c.what;
    EXPECT_EQ(persons->recNo(), c.recNo) << c.what;
    // An accepted form hands back the typed texts and the date as day.month.year, so 2 February
    // 1970 becomes "02.02.1970". After a refusal the strings must still be the ones set at the top
    // of the loop.
    const QStringList expected =
        c.result == platform::mrOk
            ? QStringList{c.typed[0], c.typed[1], c.typed[2], c.date.toString("dd.MM.yyyy")}
            : QStringList{"Иванов", "Иван", "Иванович", "01.02.1970"};
    EXPECT_EQ(QStringList({last, first, middle, this->birth}), expected) << c.what;
  }
}

// A refusal leaves the form usable: the second button still closes it, and neither press touches
// the caller's strings.
TEST_F(IdentityChange, CancelLeavesTheTextsAfterARefusedDuplicate) {
  TForm20 form(nullptr, listDir(), persons.get(), last, first, middle, birth);
  form.Edit6->setText("Петров");
  form.Edit5->setText("Пётр");
  form.Edit4->setText("Петрович");
  form.DateTimePicker2->setDate(QDate(1980, 3, 3));
  dialogs.ok(kDuplicate);
  form.Button1->click();
  form.Button2->click();
  EXPECT_EQ(form.modalResult(), platform::mrClosed);
  EXPECT_EQ(persons->recNo(), 1); // left on the match
  EXPECT_EQ(QStringList({last, first, middle, birth}),
            QStringList({"Иванов", "Иван", "Иванович", "01.02.1970"}));
}

TEST_F(IdentityChange, NewNamesRefuseTheUsEnglishLayoutAndAreCapitalisedOnLeaving) {
  TForm20 form(nullptr, listDir(), persons.get(), last, first, middle, birth);
  // The steps run while the form is in its modal loop, and the result is what that loop returned.
  // An ASSERT inside the lambda leaves the lambda, not the test.
  const int result = execWhile(form, [&] {
    form.activateWindow();
    // Focus checks and key handling need an active window, so nothing is typed before the window
    // system has activated the form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.Edit6);
    form.Edit6->clear();
    keyboard.setLayout("00000409");
    // The box opens during the key press that follows, so its answer has to be waiting already.
    dialogs.ok("Запрещено использование английских букв! Переключите раскладку!");
    typeText(form.Edit6, "s");
    keyboard.setLayout("00000419");
    typeText(form.Edit6, "иванов-ПЕТРОВ");
    // A simulated mouse click moves the focus out of Edit6 before the button acts, and leaving the
    // field is what capitalises it. Calling click() would not move the focus.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  });
  EXPECT_EQ(result, platform::mrOk);
  EXPECT_EQ(last, "Иванов-Петров"); // a later part keeps the case of its first letter
}

TEST_F(IdentityChange, ALineBreakPastedIntoANewNameIsOneBlank) {
  TForm20 form(nullptr, listDir(), persons.get(), last, first, middle, birth);
  const int result = execWhile(form, [&] {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The pasted "\r\n" is two characters but must give one blank. The word after the blank stays
    // "мария": capitalising on leaving touches the start of the text, not each word.
    for (QLineEdit* edit : {form.Edit6, form.Edit5, form.Edit4}) {
      edit->setFocus();
      // The whole old name is selected so that the paste replaces it instead of being inserted
      // into it.
      edit->selectAll();
      QGuiApplication::clipboard()->setText("Анна\r\nмария");
      QTest::keySequence(edit, QKeySequence::Paste);
    }
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  });
  EXPECT_EQ(result, platform::mrOk);
  for (const QString& name : {last, first, middle})
    EXPECT_EQ(name, "Анна мария");
}

// A new name the list's table cannot hold, pasted in, stops "Заменить" with
// the box that names the field and the character: the form stays open with
// the focus in that field, and nothing goes back to the caller. A pasted TAB
// is a blank.
TEST_F(IdentityChange, ANewNameTheTableCannotHoldIsRefusedAtItsField) {
  // The rows cover two kinds of refusal with different wording: control characters, named by
  // decimal code (0x1B gives 27, 0x7F gives 127), and characters missing from code page 1251,
  // named by their Unicode number. Between them they reach all three name fields.
  const struct {
    const char* name;
    int field; // 0 last, 1 first, 2 middle name
    QString pasted;
    QString box; // empty: the new names are handed back
  } cases[] = {
      {"0x01", 0, "Сидоров\x01", "Значение поля Фамилия содержит управляющий знак с кодом 1"},
      {"0x1B", 1, "\x1bИван", "Значение поля Имя содержит управляющий знак с кодом 27"},
      {"0x7F", 2, "Ива\x7fнович", "Значение поля Отчество содержит управляющий знак с кодом 127"},
      {"a Tatar letter", 0, "Сәләтов",
       "Поле Фамилия: Символ \"ә\" (U+04D9) нельзя записать в кодировке 1251"},
      {"a minus sign", 1, "Ян−Мария", "Поле Имя: Символ \"−\" (U+2212) нельзя записать в кодировке 1251"},
      {"a TAB", 2, "Ива\tнович", ""},
  };
  // The table's bytes are kept from before the first form. Every case is compared with them, the
  // accepted one included, because the form hands names back to its caller and does not write the
  // table.
  const QByteArray table = platform::files::readFile(winPath("base1\\trash\\persons.dbf"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    last = "Иванов", first = "Иван", middle = "Иванович", birth = "01.02.1970";
    TForm20 form(nullptr, listDir(), persons.get(), last, first, middle, birth);
    // The order follows the case's field index: 0, 1, 2 for last, first and middle name.
    QLineEdit* const fields[] = {form.Edit6, form.Edit5, form.Edit4};
    QLineEdit* field = fields[c.field];
    const int result = execWhile(form, [&] {
      form.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
      field->setFocus();
      field->selectAll();
      QGuiApplication::clipboard()->setText(c.pasted);
      QTest::keySequence(field, QKeySequence::Paste);
      if (!c.box.isEmpty()) dialogs.ok(c.box);
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      // An accepted name has already ended the form at the click, so the checks of an open form
      // and the second button are for refusals.
      if (c.box.isEmpty()) return;
      EXPECT_TRUE(form.isVisible()) << "the form stays open";
      EXPECT_TRUE(field->hasFocus()) << "the focus is in the field";
      // Read here, before the verify below forgets the boxes.
      EXPECT_EQ(dialogs.boxes().value(0).caption, "Ошибка");
      // A refused form is still in its modal loop; without this press the loop would not end.
      QTest::mouseClick(form.Button2, Qt::LeftButton);
    });
    dialogs.verify();
    EXPECT_EQ(platform::files::readFile(winPath("base1\\trash\\persons.dbf")), table);
    if (!c.box.isEmpty()) {
      EXPECT_EQ(result, platform::mrClosed);
      EXPECT_EQ(QStringList({last, first, middle, birth}),
                QStringList({"Иванов", "Иван", "Иванович", "01.02.1970"}));
      continue;
    }
    EXPECT_EQ(result, platform::mrOk);
    // The TAB inside "Ива\tнович" became a blank in the same place, so the text keeps its length.
    EXPECT_EQ(middle, "Ива нович");
  }
}

TEST_F(IdentityChange, ANewNameTakesNoMoreThanTheListsFieldHolds) {
  TForm20 form(nullptr, listDir(), persons.get(), last, first, middle, birth);
  for (const auto& [edit, name] : {std::pair<QLineEdit*, const char*>{form.Edit6, "LAST_NAME"},
                                   {form.Edit5, "FIRST_NAME"},
                                   {form.Edit4, "MID_NAME"}}) {
    SCOPED_TRACE(name);
    // The limit is read from the table's own field, so the test follows a change in the table's
    // structure. One letter more than the width is typed, and the last one must be dropped.
    const int width = persons->fieldByName(name)->size();
    edit->clear();
    typeText(edit, QString(width + 1, QChar(u'я')));
    EXPECT_EQ(edit->text().size(), width);
  }
}

TEST_F(IdentityChange, Looks) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  TForm20 form(nullptr, listDir(), persons.get(), last, first, middle, birth);
  // The picture is taken inside the modal loop with the new middle name emptied, so the two panels
  // differ; the button then ends the loop.
  execWhile(form, [&] {
    form.Edit4->clear();
    snapshot(form, "identity_change");
    form.Button2->click();
  });
}

} // namespace
