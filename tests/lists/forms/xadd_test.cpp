// The person entry form under the offscreen platform: adding and saving,
// the opening in edit mode, the name fields' casing and guard, the powers
// field, and "Персональные данные" with a recorded hand-over.
#include "lists/listkinds.h"
#include "lists/lists_fixture.h"
#include "lists/personaldata.h"
#include "lists/personentry.h"
#include "lists/xadd.h"
#include "persons/routines.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/widgets/datepicker.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The box text for a key refused in a name field. The two keyboard tests queue it through
// dialogs.ok, so a change of the form's wording has to be made here as well.
const QString kGuard = "Запрещено использование английских букв! Переключите раскладку!";

// Fixture for the entry form. Every test starts with the voting day set to 01.03.2024, which puts
// the youngest permitted birth date at 01.03.2006, and with a hook that records each hand-over in
// place of the personal-data form.
class PersonEntryForm : public ListsFixture {
protected:
  void SetUp() override {
    ListsFixture::SetUp();
    settings("dvote=01.03.2024\r\n");
    // install() returns the hook that was there before, kept for TearDown. The lambda captures
    // this, so it must not stay installed after the fixture is gone.
    previousHook = HandOverHook().install([this](const PersonalDataHandOver& person) {
      // The record comes before the callback, so a hand-over is counted even when onHandOver
      // throws.
      handed << person;
      if (onHandOver) onHandOver(person);
    });
  }
  void TearDown() override {
    HandOverHook().install(previousHook);
    ListsFixture::TearDown();
  }

  // The form as the list editor opens it, its opening run.
  std::unique_ptr<TForm22> open(const QString& listName, int editMode = 0, const QString& code = QString(),
                                const QString& entryCaption = QString()) {
    // There is no parent, so the unique_ptr is the only owner and the form ends with the test's
    // scope or with the next assignment.
    auto form = std::make_unique<TForm22>(nullptr, engine.get());
    form->SettingsFolder = engine->ListDir();
    form->ListName = listName;
    form->ListPath = path("t", listName);
    // The persons table follows from the list's name: p2list.dbf works on persons.dbf, u2list.dbf
    // on upersons.dbf. A test has to fill the matching table before it opens the form.
    form->PersonsTable = PersonsTableFor(listName);
    form->EditMode = editMode;
    form->PersonCode = code;
    form->EntryCaption = entryCaption;
    // This comes after all the fields above, because the opening run uses them: with edit mode 1
    // and code "A" the person is loaded by the time open() returns. The signal alone puts no
    // window on the screen, so tests that need focus call show() or execWhile themselves.
    emit form->shown(); // FormShow under the form's guard
    return form;
  }

  // The add form over three persons, active, "Новиков Ян" typed and the
  // birth date's box ticked, as the operator does.
  void openWithTheDateTicked(std::unique_ptr<TForm22>& form) {
    threePersons();
    form = open("p2list.dbf");
    form->show();
    form->activateWindow();
    // Focus is only given within an active window, and the callers send their keys to whatever
    // widget has the focus after the click below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    typeText(form->Edit1, "Новиков");
    typeText(form->Edit2, "Ян");
    QTest::mouseClick(form->DateTimePicker1->checkBox(), Qt::LeftButton);
    ASSERT_TRUE(form->DateTimePicker1->checked());
  }
  // Fills the fields directly, with no key events and no change of focus, so neither the key guard
  // nor the casing on leaving a field takes part. An empty birth date unticks the box, otherwise
  // the text must be dd.MM.yyyy.
  static void type(TForm22& form, const QString& last, const QString& first, const QString& mid,
                   const QString& birth = QString()) {
    form.Edit1->setText(last);
    form.Edit2->setText(first);
    form.Edit3->setText(mid);
    form.DateTimePicker1->setChecked(!birth.isEmpty());
    if (!birth.isEmpty()) form.DateTimePicker1->setDate(QDate::fromString(birth, "dd.MM.yyyy"));
  }
  // Reads the table from disk, one string per row with the fields joined by bars. An empty field
  // leaves its bars standing, as in "B|Петров|Пётр||02.02.1982" for a person without a middle
  // name.
  QStringList working(const QString& name = "persons.dbf",
                      const QStringList& fields = {"PERSONCODE", "LAST_NAME", "FIRST_NAME", "MID_NAME",
                                                   "DATE_BIRTH"}) {
    return rows(path("t", name), fields);
  }
  // Writes the table afresh, so loops call it on each pass to drop what the pass before added.
  // Tests rely on the row order, and on the third person's empty code to catch lookups by an empty
  // code.
  void threePersons() {
    persons("t", "persons.dbf",
            {{"A", "Иванов", "Иван", "Иванович", "01.01.1980"},
             {"B", "Петров", "Пётр", "", "02.02.1982"},
             {"", "Безкодов", "Борис", "", "03.03.1983"}});
  }

  PersonalDataHandOverHook previousHook;
  // Grows over all the forms of one test, so a loop that counts hand-overs has to clear it between
  // passes.
  QList<PersonalDataHandOver> handed;
  // Optional extra step run inside the hand-over, while the form's command is still under way. It
  // lets a test look at the table at that moment or throw from there.
  std::function<void(const PersonalDataHandOver&)> onHandOver;
};

TEST_F(PersonEntryForm, OpensForAnAddWithItsFieldsEmpty) {
  auto form = open("p2list.dbf");
  EXPECT_EQ(form->windowTitle(), "Добавление нового лица");
  EXPECT_EQ(QStringList({form->Label1->text(), form->Label2->text(), form->Label3->text(),
                         form->Label4->text(), form->Label5->text()}),
            QStringList({"Фамилия", "Имя", "Отчество", "Дата рождения", "Полномочия"}));
  EXPECT_EQ(QStringList({form->Button3->text(), form->Button1->text(), form->Button2->text()}),
            QStringList({"Персональные данные", "Добавить", "Отмена"}));
  // The bold labels are those of the obligatory fields: an empty last name, first name or birth
  // date is refused with "Не заполнено обязательное поле". The middle name may stay empty, so its
  // label is plain.
  for (QLabel* label : {form->Label1, form->Label2, form->Label4})
    EXPECT_TRUE(label->font().bold()) << label->text().toStdString();
  EXPECT_FALSE(form->Label3->font().bold());
  EXPECT_EQ(QList<int>({form->Edit1->maxLength(), form->Edit2->maxLength(), form->Edit3->maxLength()}),
            QList<int>({40, 20, 20}));
  EXPECT_TRUE(form->DateTimePicker1->showCheckBox());
  EXPECT_FALSE(form->DateTimePicker1->checked());
  EXPECT_EQ(form->DateTimePicker1->toolTip(), "Отметьте поле, чтобы производить по нему поиск");
  EXPECT_EQ(form->Edit4->count(), 2);
  // The two entries are the only powers that may be newly typed and saved. The field is editable
  // all the same, so other text can get in and has to be checked on saving.
  EXPECT_EQ(form->Edit4->itemText(0), "");
  EXPECT_EQ(form->Edit4->itemText(1), "ф");
  EXPECT_TRUE(form->Edit4->isEditable());
  // One line break means two lines of text.
  EXPECT_EQ(form->Memo1->toPlainText().count('\n'), 1);
  EXPECT_TRUE(form->Memo1->isReadOnly());
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_TRUE(form->DetailTables.isEmpty());
}

TEST_F(PersonEntryForm, AddAndSaveWriteOnlyWhatPassesTheRules) {
  // Each case types into a fresh form over the three persons.
  struct Case {
    const char* name;
    int editMode;
    QString code;
    QStringList typed; // last, first, middle, birth date ("" unticked)
    QStringList boxes; // texts shown, in order
    // mrOk closes the form, mrNone leaves it open after a refusal.
    int result;
    QStringList table; // the working persons table afterwards; "+" a new row
  };
  const QStringList before = {"A|Иванов|Иван|Иванович|01.01.1980", "B|Петров|Пётр||02.02.1982",
                              "|Безкодов|Борис||03.03.1983"};
  // The age counts on the voting day, 01.03.2024: born 01.03.2006 the person turns 18 that very
  // day and is added, born 02.03.2006 they are one day short. Duplicates are found among rows
  // without a code too, and in an edit against the other rows. An edit whose row is gone ends with
  // mrOk but must not add a row in its place.
  const Case cases[] = {
      {"an add",
       0,
       "",
       {"Новиков", "Ян", "", "01.03.2006"},
       {},
       platform::mrOk,
       before + QStringList{"+|Новиков|Ян||01.03.2006"}},
      {"too young",
       0,
       "",
       {"Новиков", "Ян", "", "02.03.2006"},
       {"Возраст персоны меньше 18"},
       platform::mrNone,
       before},
      {"a duplicate",
       0,
       "",
       {"Петров", "Пётр", "", "02.02.1982"},
       {"Данная персона уже есть в списке!"},
       platform::mrNone,
       before},
      {"a duplicate of the person without a code",
       0,
       "",
       {"Безкодов", "Борис", "", "03.03.1983"},
       {"Данная персона уже есть в списке!"},
       platform::mrNone,
       before},
      {"no first name",
       0,
       "",
       {"Новиков", "", "", "01.01.1990"},
       {"Не заполнено обязательное поле Имя"},
       platform::mrNone,
       before},
      {"an edit",
       1,
       "B",
       {"Петрова", "Полина", "Петровна", "05.05.1985"},
       {},
       platform::mrOk,
       {before[0], "B|Петрова|Полина|Петровна|05.05.1985", before[2]}},
      {"an edit into another person",
       1,
       "B",
       {"Иванов", "Иван", "Иванович", "01.01.1980"},
       {"Данная персона уже есть в списке!"},
       platform::mrNone,
       before},
      {"an edit whose row has gone",
       1,
       "GONE",
       {"Новиков", "Ян", "", "01.01.1990"},
       {},
       platform::mrOk,
       before},
  };
  for (const Case& c : cases) {
    threePersons();
    auto form = open("p2list.dbf", c.editMode, c.code);
    type(*form, c.typed[0], c.typed[1], c.typed[2], c.typed[3]);
    for (const QString& box : c.boxes)
      dialogs.ok(box);
    form->Button1Click();
    EXPECT_EQ(form->modalResult(), c.result) << c.name;
    QStringList table = working();
    // The new row's code is generated and can't be foretold, so the text before the first bar
    // becomes "+". This happens only when a row was expected and did appear; otherwise the
    // comparison below shows the table as it is.
    if (c.table.size() > before.size() && table.size() == c.table.size())
      table.last().replace(0, table.last().indexOf('|'), "+");
    EXPECT_EQ(table, c.table) << c.name;
    // This command leaves the form's code as it was, while "Персональные данные" puts the new code
    // into PersonCode because the hand-over needs it.
    EXPECT_TRUE(form->PersonCode == c.code) << c.name << ": an add keeps no code";
    // Checked on every pass, so that a box missing in one case is not made up for by one in the
    // next.
    dialogs.verify();
  }
}

TEST_F(PersonEntryForm, ABirthDateTypedAfterTickingItsBoxIsTheOneAdded) {
  std::unique_ptr<TForm22> form;
  ASSERT_NO_FATAL_FAILURE(openWithTheDateTicked(form));
  // Eight digits without dots: the editor has to move on from day to month to year by itself to
  // reach 15.03.1980. The keys go to the focused widget, not to a named one, so a click on the box
  // that leaves the focus elsewhere fails the test.
  QTest::keyClicks(QApplication::focusWidget(), "15031980");
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  EXPECT_EQ(form->modalResult(), platform::mrOk);
  const QStringList table = working();
  ASSERT_EQ(table.size(), 4);
  // Only the end is compared, since the row begins with a generated code.
  EXPECT_TRUE(table.last().endsWith("|Новиков|Ян||15.03.1980")) << table.last().toStdString();
}

// Ticked, then clicked into the day wherever the click lands there: the date
// typed is the one shown and added.
TEST_F(PersonEntryForm, ABirthDateTypedAfterAClickIntoTheDayIsTheOneAdded) {
  // The cursor lands before, between and after the two digits of the day.
  for (const int position : {0, 1, 2}) {
    std::unique_ptr<TForm22> form;
    ASSERT_NO_FATAL_FAILURE(openWithTheDateTicked(form));
    auto* text = form->DateTimePicker1->dateEdit()->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    int x = 0;
    // Walks right pixel by pixel until a click there would put the cursor at the wanted position.
    // The width bounds the search should no pixel match.
    while (x < text->width() && text->cursorPositionAt(QPoint(x, text->height() / 2)) != position)
      ++x;
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(x + 1, text->height() / 2));
    QTest::keyClicks(QApplication::focusWidget(), "15031980");
    // Checked before saving, so a date garbled while typing is told apart from one garbled on its
    // way to the table.
    EXPECT_EQ(form->DateTimePicker1->text(), "15.03.1980") << position;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(form->modalResult(), platform::mrOk) << position;
    const QStringList table = working();
    ASSERT_EQ(table.size(), 4) << position;
    EXPECT_TRUE(table.last().endsWith("|Новиков|Ян||15.03.1980")) << position << table.last().toStdString();
  }
}

// Also shows that the duplicate check passes over the edited row itself; otherwise an unchanged
// person would be refused as already in the list.
TEST_F(PersonEntryForm, AnUnchangedPersonSavesAsItWasLoaded) {
  threePersons();
  auto form = open("p2list.dbf", 1, "A");
  EXPECT_EQ(form->windowTitle(), "Редактирование персоны");
  EXPECT_EQ(form->Button1->text(), "Сохранить");
  EXPECT_EQ(QStringList({form->Edit1->text(), form->Edit2->text(), form->Edit3->text()}),
            QStringList({"Иванов", "Иван", "Иванович"}));
  EXPECT_TRUE(form->DateTimePicker1->checked());
  EXPECT_EQ(form->DateTimePicker1->date(), QDate(1980, 1, 1));
  form->Button1Click();
  EXPECT_EQ(form->modalResult(), platform::mrOk);
  EXPECT_EQ(working()[0], "A|Иванов|Иван|Иванович|01.01.1980");
}

// A plain search for the code "" would find Безкодов, whose code is empty too. Opening must then
// not load that person, and saving must not write over that row.
TEST_F(PersonEntryForm, AnEmptyCodeInEditModeLoadsAndOverwritesNothing) {
  threePersons(); // the third row has no code
  auto form = open("p2list.dbf", 1, "");
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_FALSE(form->DateTimePicker1->checked());
  const QStringList before = working();
  type(*form, "Новиков", "Ян", "", "01.01.1990");
  form->Button1Click();
  EXPECT_EQ(form->modalResult(), platform::mrOk);
  EXPECT_EQ(working(), before);
}

TEST_F(PersonEntryForm, AStoredBirthDateThatIsNoDateOpensUnticked) {
  persons("t", "persons.dbf", {{"A", "Иванов", "Иван", "", "31.02.1980"}});
  // Queued before open(), because the box comes up during the opening run. The rest of the person
  // is still loaded, as the last name below shows.
  dialogs.ok("Неверно заполнено поле Дата рождения: «31.02.1980» не является датой (ДД.ММ.ГГГГ)!");
  auto form = open("p2list.dbf", 1, "A");
  EXPECT_EQ(dialogs.boxes().last().caption, "Списки БД");
  EXPECT_EQ(form->Edit1->text(), "Иванов");
  EXPECT_FALSE(form->DateTimePicker1->checked());
  // Saving then asks for the date like any unticked one.
  dialogs.ok("Не заполнено обязательное поле Дата рождения");
  form->Button1Click();
  EXPECT_EQ(form->modalResult(), platform::mrNone);
}

TEST_F(PersonEntryForm, AVotingDayThatIsNoDateStopsBothCommandsWithNothingWritten) {
  threePersons();
  const QStringList before = working();
  // Empties the list of boxes, so that the count of one below starts from nothing.
  dialogs.verify();
  // Once with no voting day at all and once with "1.3", which has no year. Without that day no age
  // can be worked out, so both commands have to stop before they write.
  for (const char* defaults : {"", "dvote=1.3\r\n"}) {
    settings(defaults);
    auto form = open("p2list.dbf");
    type(*form, "Новиков", "Ян", "", "01.01.1990");
    // Through the buttons, whose guard shows the reader's box.
    for (QPushButton* button : {form->Button1, form->Button3}) {
      // Accepts a box with any text; the text is compared below by its beginning only.
      dialogs.ok();
      button->click();
      // An ASSERT, since the next lines read boxes()[0].
      ASSERT_EQ(dialogs.boxes().size(), 1) << defaults << dialogs.texts().join("\n").toStdString();
      EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("Неверно заполнено поле dvote файла settings.ini"))
          << dialogs.boxes()[0].text.toStdString();
      EXPECT_EQ(dialogs.boxes()[0].caption, "Списки БД");
      EXPECT_EQ(form->modalResult(), platform::mrNone);
      EXPECT_EQ(working(), before);
      EXPECT_TRUE(handed.isEmpty());
      dialogs.verify();
    }
  }
}

TEST_F(PersonEntryForm, LeavingANameFieldCasesItOnceAtTheSeparators) {
  writeText("base1\\list\\flc.ini", "[separators]\r\n-=\r\n[names]\r\nа=1\r\nб=1\r\n");
  auto form = open("p2list.dbf");
  struct Case {
    QString typed, cased;
  };
  // The first letter is raised. A letter right after a hyphen or a blank stays as typed, and all
  // the others are lowered: "АННА МАРИЯ" keeps its М and gives "Анна Мария", while "анна мария"
  // gives "Анна мария".
  const Case cases[] = {{"иВАНОВ", "Иванов"},
                        {"иванова-петрова", "Иванова-петрова"},
                        {"иванова-Петрова", "Иванова-Петрова"},
                        {"анна мария", "Анна мария"},
                        {"АННА МАРИЯ", "Анна Мария"},
                        {"", ""}};
  for (QLineEdit* edit : {form->Edit1, form->Edit2, form->Edit3}) {
    for (const Case& c : cases) {
      edit->setText(c.typed);
      // The handlers are called directly here, as setText moves no focus. The last part of the
      // test then shows that leaving a field really runs them.
      if (edit == form->Edit1) form->Edit1Exit();
      if (edit == form->Edit2) form->Edit2Exit();
      if (edit == form->Edit3) form->Edit3Exit();
      EXPECT_EQ(edit->text(), c.cased) << c.typed.toStdString();
    }
  }
  // By leaving the field for another one.
  form->show();
  form->activateWindow();
  form->Edit2->setFocus();
  // Lets the focus change take effect before the text is set, so that leaving Edit2 afterwards
  // counts as leaving it.
  QApplication::processEvents();
  form->Edit2->setText("пЁТР");
  form->Edit3->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(form->Edit2->text(), "Пётр");
}

TEST_F(PersonEntryForm, TheNameFieldsRefuseEveryKeyUnderTheUsEnglishLayout) {
  auto form = open("u2list.dbf");
  form->show();
  QApplication::processEvents();
  ScriptedKeyboard keyboard("00000409");
  for (QLineEdit* edit : {form->Edit1, form->Edit2, form->Edit3}) {
    edit->setFocus();
    // Two boxes, because each of the two keys is refused by itself.
    dialogs.ok(kGuard).ok(kGuard);
    typeText(edit, "ab");
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(dialogs.boxes().last().caption, "Списки БД");
    dialogs.verify();
  }
  // The powers field takes any typing.
  form->Edit4->setFocus();
  // No guard on the keys here: a wrong text in this field is refused only when a command writes
  // the person.
  typeText(form->Edit4, "x");
  EXPECT_EQ(form->Edit4->currentText(), "x");
  // The layout changes while the form is open and typing works at once, so the guard has to ask
  // for the layout at each key and not just on opening.
  keyboard.setLayout("00000419");
  typeText(form->Edit1, "Ян");
  EXPECT_EQ(form->Edit1->text(), "Ян");
}

// A pasted line break passes by the key guard: the name is stored on one line.
TEST_F(PersonEntryForm, ALineBreakPastedIntoANameIsStoredAsOneBlank) {
  threePersons();
  auto form = open("p2list.dbf");
  ScriptedKeyboard keyboard("00000419");
  const int result = execWhile(*form, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // "\r\n" counts as one break and gives one blank, not two. The break at the start of the
    // middle name becomes a leading blank that is stored, not trimmed.
    const std::pair<QLineEdit*, const char*> pasted[] = {
        {form->Edit1, "Новиков\r\nзайцев"}, {form->Edit2, "Иван\nпетр"}, {form->Edit3, "\rПетрович"}};
    for (const auto& [edit, text] : pasted) {
      edit->setFocus();
      QApplication::clipboard()->setText(QString::fromUtf8(text));
      QTest::keySequence(edit, QKeySequence::Paste);
    }
    // The box is only ticked and the date left as it stands, so the columns compared below leave
    // it out.
    QTest::mouseClick(form->DateTimePicker1->checkBox(), Qt::LeftButton);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
  });
  EXPECT_EQ(result, platform::mrOk);
  const QStringList table = working("persons.dbf", {"LAST_NAME", "FIRST_NAME", "MID_NAME"});
  ASSERT_EQ(table.size(), 4);
  EXPECT_EQ(table.last(), "Новиков зайцев|Иван петр| Петрович");
}

// A text the persons table cannot hold, pasted into a name, stops both
// commands that write the person with the box that names the field and the
// character: the form stays open with the focus in that field, and the table
// is as it was, byte for byte. A pasted TAB is a blank, and the name is added.
TEST_F(PersonEntryForm, ANameTheTableCannotHoldIsRefusedAtItsFieldByBothCommands) {
  // Control characters are named by their decimal code, so 0x1B appears as 27 and 0x7F as 127.
  // Characters outside code page 1251 are shown together with their U+ number.
  const struct {
    const char* name;
    int field; // 0 last, 1 first, 2 middle name
    QString pasted;
    QString box; // empty: the person is added
  } cases[] = {
      {"0x01", 0, "Новиков\x01", "Значение поля Фамилия содержит управляющий знак с кодом 1"},
      {"0x1B", 1, "\x1bЯн", "Значение поля Имя содержит управляющий знак с кодом 27"},
      {"0x7F", 2, "Яно\x7fвич", "Значение поля Отчество содержит управляющий знак с кодом 127"},
      {"a Tatar letter", 0, "Сәләтов",
       "Поле Фамилия: Символ \"ә\" (U+04D9) нельзя записать в кодировке 1251"},
      {"a minus sign", 1, "Ян−Мария", "Поле Имя: Символ \"−\" (U+2212) нельзя записать в кодировке 1251"},
      {"a TAB", 2, "Яно\tвич", ""},
  };
  ScriptedKeyboard keyboard("00000419");
  for (const auto& c : cases) {
    // Both commands are tried because "Персональные данные" adds under weaker rules of its own,
    // and still must not let such a name through.
    for (const bool personalData : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (personalData ? ", \"Персональные данные\"" : ", \"Добавить\""));
      dialogs.verify(); // forgets the boxes before
      threePersons();
      const QByteArray before = platform::files::readFile(path("t", "persons.dbf"));
      auto form = open("p2list.dbf");
      QLineEdit* const fields[] = {form->Edit1, form->Edit2, form->Edit3};
      QLineEdit* field = fields[c.field];
      const int result = execWhile(*form, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Everything else is filled in validly, so only the pasted field can cause a refusal.
        // Where that field already has text, selectAll makes the paste replace it.
        typeText(form->Edit1, "Новиков");
        typeText(form->Edit2, "Ян");
        QTest::mouseClick(form->DateTimePicker1->checkBox(), Qt::LeftButton);
        field->setFocus();
        field->selectAll();
        QApplication::clipboard()->setText(c.pasted);
        QTest::keySequence(field, QKeySequence::Paste);
        if (!c.box.isEmpty()) dialogs.ok(c.box);
        QTest::mouseClick(personalData ? form->Button3 : form->Button1, Qt::LeftButton);
        // Without a box the command has closed the form, and the checks of an open form no longer
        // apply.
        if (c.box.isEmpty()) return;
        EXPECT_TRUE(form->isVisible()) << "the form stays open";
        EXPECT_TRUE(field->hasFocus()) << "the focus is in the field";
        EXPECT_EQ(dialogs.boxes().size(), 1);
        EXPECT_EQ(dialogs.boxes().value(0).caption, "Ошибка");
        // A refused form stays open, so it is cancelled here to end execWhile. That is where the
        // mrClosed below comes from.
        form->Button2Click();
      });
      dialogs.verify();
      if (!c.box.isEmpty()) {
        EXPECT_EQ(result, platform::mrClosed);
        EXPECT_EQ(platform::files::readFile(path("t", "persons.dbf")), before);
        EXPECT_TRUE(handed.isEmpty());
        continue;
      }
      EXPECT_EQ(result, platform::mrOk);
      const QStringList table = working("persons.dbf", {"LAST_NAME", "FIRST_NAME", "MID_NAME"});
      ASSERT_EQ(table.size(), 4);
      EXPECT_EQ(table.last(), "Новиков|Ян|Яно вич");
      // The successful pass through "Персональные данные" leaves a record, which would break the
      // isEmpty check of any refused case after it.
      handed.clear();
    }
  }
}

// Delete, Tab and Escape type nothing: under the US layout they pass the name
// fields' guard, which still refuses every key that types.
TEST_F(PersonEntryForm, DeleteTabAndEscapePassTheNameFieldsGuard) {
  threePersons();
  auto form = open("p2list.dbf");
  ScriptedKeyboard keyboard("00000409");
  const int result = execWhile(*form, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Edit1->setFocus();
    // Set directly, since the guard would refuse these letters if they were typed under this
    // layout.
    form->Edit1->setText("Иванов");
    // Backspace and Ctrl+A add no letter, yet the guard refuses them like any typing key, and the
    // text stays whole.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> refused[] = {
        {Qt::Key_A, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_A, Qt::ControlModifier}};
    for (const auto& [key, modifiers] : refused) {
      dialogs.ok(kGuard);
      QTest::keyClick(form->Edit1, key, modifiers);
      dialogs.verify();
    }
    EXPECT_EQ(form->Edit1->text(), "Иванов");
    // setText leaves the cursor at the end, where Delete would have nothing to remove.
    form->Edit1->setCursorPosition(0);
    QTest::keyClick(form->Edit1, Qt::Key_Delete);
    EXPECT_EQ(form->Edit1->text(), "ванов");
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    EXPECT_TRUE(form->Edit2->hasFocus());
    QTest::keyClick(form->Edit2, Qt::Key_Escape);
  });
  EXPECT_EQ(result, platform::mrClosed) << "Escape leaves as \"Отмена\" does";
  EXPECT_EQ(working().size(), 3);
}

TEST_F(PersonEntryForm, ThePowersFieldShowsForRepresentativesAndLoadsAndSavesTheirPcode) {
  struct Case {
    const char* list;
    QString defaults;
    bool shown;
  };
  // Only u2list.dbf shows the field, whatever urovproved says; the other lists keep it hidden even
  // with the value 2.
  const Case cases[] = {
      {"u2list.dbf", "dvote=01.03.2024\r\n", true}, // urovproved 1 by default; no candidate's card
      {"u2list.dbf", "dvote=01.03.2024\r\nurovproved=2\r\n", true},
      {"p2list.dbf", "dvote=01.03.2024\r\nurovproved=2\r\n", false},
      {"ru2list.dbf", "dvote=01.03.2024\r\nurovproved=2\r\n", false},
      {"d2list.dbf", "dvote=01.03.2024\r\n", false},
      {"kd2list.dbf", "dvote=01.03.2024\r\n", false},
  };
  for (const Case& c : cases) {
    settings(c.defaults);
    auto form = open(c.list);
    // Asks isHidden and not isVisible: the window itself is never shown here, so isVisible would
    // be false for every field.
    EXPECT_EQ(!form->Edit4->isHidden(), c.shown) << c.list;
    EXPECT_EQ(!form->Label5->isHidden(), c.shown) << c.list;
  }

  settings("dvote=01.03.2024\r\n");
  persons("t", "upersons.dbf", {{"U", "Иванов", "Иван", "", "01.01.1980"}});
  auto form = open("u2list.dbf", 1, "U");
  EXPECT_EQ(form->Edit4->currentText(), "");
  form->Edit4->setCurrentText("ф");
  form->Button1Click();
  EXPECT_EQ(working("upersons.dbf", {"PERSONCODE", "PCODE"}), QStringList({"U|ф"}));
  // Opened anew, so the value comes from the stored row and not from what the first form still
  // held.
  form = open("u2list.dbf", 1, "U");
  EXPECT_EQ(form->Edit4->currentText(), "ф");
}

// Typed powers other than the empty text or "ф" (blanks at the ends aside)
// stop every command that writes the person, in both modes, before anything
// is written: the box names the field, the form stays open with the focus
// and the text in the field. A code stored before passes unchanged.
TEST_F(PersonEntryForm, PowersOtherThanEmptyOrFAreRefusedAtTheirFieldOnEveryRoad) {
  enum Road { Click, EnterOnTheButton, PersonalData };
  const struct {
    const char* name;
    int editMode;
    QString stored; // PCODE of the edited row
    QString typed;  // over the field's whole text; "=" leaves it as loaded
    QString box;    // empty: saved
    // For a refused case this is only what the row already had; the check there is that the file's
    // bytes are unchanged.
    QString pcode;  // stored afterwards
  } cases[] = {
      {"a capital", 0, "", "Ф", "«Ф»", ""},
      {"a letter", 1, "ф", "x", "«x»", "ф"},
      {"two", 1, "", "ф ф", "«ф ф»", ""},
      {"blanks at the ends", 0, "", " ф ", "", "ф"},
      {"a blank", 1, "ф", " ", "", ""},
      {"a stored code left as loaded", 1, "п", "=", "", "п"},
      {"a stored code typed over", 1, "п", "Ф", "«Ф»", "п"},
  };
  ScriptedKeyboard keyboard("00000419");
  for (const auto& c : cases) {
    for (const Road road : {Click, EnterOnTheButton, PersonalData}) {
      SCOPED_TRACE(std::string(c.name) + ", road " + std::to_string(road));
      dialogs.verify();
      handed.clear();
      persons("t", "upersons.dbf", {{"U", "Иванов", "Иван", "", "01.01.1980"}});
      {
        // The rows given to persons() carry no powers, so the code is written separately. The
        // inner block ends the table object before the file is read and the form opens.
        platform::Table t(path("t", "upersons.dbf"));
        t.open();
        t.edit();
        t.fieldByName("PCODE")->setAsString(c.stored);
        t.post();
      }
      const QByteArray before = platform::files::readFile(path("t", "upersons.dbf"));
      auto form = c.editMode == 1 ? open("u2list.dbf", 1, "U") : open("u2list.dbf");
      const int result = execWhile(*form, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // An edit has its names and date from the row. An add must get them here, or the
        // obligatory fields would be refused instead of the powers.
        if (c.editMode != 1) {
          typeText(form->Edit1, "Новиков");
          typeText(form->Edit2, "Ян");
          QTest::mouseClick(form->DateTimePicker1->checkBox(), Qt::LeftButton);
        }
        if (c.typed != "=") {
          form->Edit4->setFocus();
          form->Edit4->lineEdit()->selectAll();
          typeText(form->Edit4, c.typed);
        }
        if (!c.box.isEmpty())
          dialogs.ok("Неверно заполнено поле Полномочия: " + c.box +
                     " — допускается только пустое значение или «ф»!");
        if (road == Click) QTest::mouseClick(form->Button1, Qt::LeftButton);
        if (road == EnterOnTheButton) {
          form->Button1->setFocus();
          QTest::keyClick(form->Button1, Qt::Key_Return);
        }
        if (road == PersonalData) QTest::mouseClick(form->Button3, Qt::LeftButton);
        if (c.box.isEmpty()) return;
        EXPECT_TRUE(form->isVisible()) << "the form stays open";
        EXPECT_TRUE(form->Edit4->hasFocus()) << "the focus is in the field";
        // The refused text stays exactly as typed, neither trimmed nor put back to the stored
        // code.
        EXPECT_EQ(form->Edit4->currentText(), c.typed);
        EXPECT_EQ(dialogs.boxes().size(), 1);
        EXPECT_EQ(dialogs.boxes().value(0).caption, "Ошибка!");
        form->Button2Click();
      });
      dialogs.verify();
      if (!c.box.isEmpty()) {
        EXPECT_EQ(result, platform::mrClosed);
        EXPECT_EQ(platform::files::readFile(path("t", "upersons.dbf")), before);
        // The powers are checked before the hand-over, in an edit as well, so the personal-data
        // form must not have opened.
        EXPECT_TRUE(handed.isEmpty());
        continue;
      }
      EXPECT_EQ(result, platform::mrOk);
      EXPECT_EQ(handed.size(), road == PersonalData ? 1 : 0);
      const QStringList table = working("upersons.dbf", {"LAST_NAME", "PCODE"});
      // The last row is the new person in an add, placed after "U", and the only person in an
      // edit.
      EXPECT_EQ(table.last(), (c.editMode == 1 ? "Иванов|" : "Новиков|") + c.pcode);
    }
  }
}

TEST_F(PersonEntryForm, PersonalDataAddsUnderWeakerRulesAndHandsThePersonOver) {
  threePersons();
  auto form = open("p2list.dbf");
  // A last name alone is enough for this command, with neither first name nor date.
  type(*form, "Новиков", "", "");
  form->Button3Click();
  ASSERT_EQ(handed.size(), 1);
  const PersonalDataHandOver& h = handed[0];
  EXPECT_EQ(h.PersonCode.size(), 16);
  // The code generated for the new row is kept in the form and handed over, so the personal data
  // can be tied to a person who is already stored.
  EXPECT_EQ(h.PersonCode, form->PersonCode);
  EXPECT_EQ(h.Opener, form.get());
  EXPECT_EQ(h.Engine, engine.get());
  // The three names are joined by blanks even when empty, hence the two at the end. With the date
  // unticked, no date part follows.
  EXPECT_EQ(h.LabelText, "Новиков  ");
  EXPECT_EQ(h.ListName, "p2list.dbf");
  EXPECT_EQ(h.ListPath, path("t", "p2list.dbf"));
  EXPECT_EQ(h.SettingsFolder, engine->ListDir());
  // A pointer to the form's own member, so it is valid only as long as the form lives.
  EXPECT_EQ(h.DetailTables, &form->DetailTables);
  EXPECT_EQ(working().last(), form->PersonCode + "|Новиков|||");
  EXPECT_EQ(form->modalResult(), platform::mrOk);
  // "Добавить" would have refused the same input.
  auto other = open("p2list.dbf");
  type(*other, "Новиков", "", "");
  dialogs.ok("Не заполнено обязательное поле Имя");
  other->Button1Click();
  EXPECT_EQ(other->modalResult(), platform::mrNone);
}

TEST_F(PersonEntryForm, PersonalDataRefusesAsItsRulesSay) {
  struct Case {
    const char* name;
    QStringList typed;
    QString box;
  };
  // With no date given, equal names alone make a duplicate: Петров Пётр is refused although the
  // stored row has the date 02.02.1982. The year limit is tried with the last day before 1870.
  const Case cases[] = {
      {"no last name", {"", "Ян", "", ""}, "Не заполнено обязательное поле Фамилия"},
      {"three names of a person without a date",
       {"Петров", "Пётр", "", ""},
       "Данная персона уже есть в списке!"},
      {"too young", {"Новиков", "", "", "02.03.2006"}, "Возраст персоны меньше 18"},
      {"before 1870", {"Новиков", "", "", "31.12.1869"}, "Год рождения меньше 1870!"},
  };
  for (const Case& c : cases) {
    threePersons();
    auto form = open("p2list.dbf");
    type(*form, c.typed[0], c.typed[1], c.typed[2], c.typed[3]);
    dialogs.ok(c.box);
    form->Button3Click();
    EXPECT_EQ(form->modalResult(), platform::mrNone) << c.name;
    // A refusal must leave no code behind, as no row with it would exist.
    EXPECT_TRUE(form->PersonCode.isEmpty()) << c.name;
    EXPECT_EQ(working().size(), 3) << c.name;
    EXPECT_TRUE(handed.isEmpty()) << c.name;
    dialogs.verify();
  }
}

TEST_F(PersonEntryForm, PersonalDataLabelIsTheEntrysCaptionExceptForTheMajoritarianList) {
  struct Case {
    const char* list;
    QString caption, label;
  };
  // With no caption the label is built from the fields, and a given caption is used as it is,
  // number included. For m2list.dbf the caption's "(округ 1)" must not show, and the label is the
  // one the fields would give.
  const Case cases[] = {
      {"p2list.dbf", "", "Иванов Иван Иванович, 01.01.1980"},
      {"p2list.dbf", "2. Иванов Иван Иванович, 01.01.1980", "2. Иванов Иван Иванович, 01.01.1980"},
      {"m2list.dbf", "Иванов Иван Иванович, 01.01.1980 (округ 1)", "Иванов Иван Иванович, 01.01.1980"},
  };
  for (const Case& c : cases) {
    threePersons();
    handed.clear();
    auto form = open(c.list, 1, "A", c.caption);
    form->Button3Click();
    ASSERT_EQ(handed.size(), 1) << c.list;
    EXPECT_EQ(handed[0].LabelText, c.label) << c.list;
    EXPECT_EQ(handed[0].PersonCode, "A");
    EXPECT_EQ(form->modalResult(), platform::mrOk) << "saved by the add/save command";
  }
}

// In an edit the row already exists, so the hand-over comes first and the saving after it. A
// refused save therefore still leaves one recorded hand-over, with the row unchanged.
TEST_F(PersonEntryForm, PersonalDataOfAnEditSavesAfterTheFormWithTheFullRules) {
  threePersons();
  auto form = open("p2list.dbf", 1, "B");
  form->Edit2->clear();
  dialogs.ok("Не заполнено обязательное поле Имя");
  form->Button3Click();
  EXPECT_EQ(handed.size(), 1) << "the personal-data form opened";
  EXPECT_EQ(form->modalResult(), platform::mrNone);
  EXPECT_EQ(working()[1], "B|Петров|Пётр||02.02.1982");

  // The same form is used again after the refusal: once the first name is filled in, the command
  // goes through and the row is saved.
  form->Edit2->setText("Павел");
  form->Button3Click();
  EXPECT_EQ(form->modalResult(), platform::mrOk);
  EXPECT_EQ(working()[1], "B|Петров|Павел||02.02.1982");
}

TEST_F(PersonEntryForm, PersonalDataWritesARepresentativesPowersBeforeTheHandOver) {
  struct Case {
    const char* list;
    QString pcode; // in the row when the hand-over runs
  };
  const Case cases[] = {{"u2list.dbf", "ф"}, {"ru2list.dbf", ""}, {"d2list.dbf", ""}};
  for (const Case& c : cases) {
    settings("dvote=01.03.2024\r\nurovproved=2\r\n");
    persons("t", PersonsTableFor(c.list), {});
    // A start value that no stored code equals, so a hand-over that never ran also fails the cases
    // expecting an empty code.
    QString seen = "<no hand-over>";
    onHandOver = [&](const PersonalDataHandOver& h) {
      // A table object of its own, so it sees only what the form has really posted by now, not
      // what it still holds in its fields.
      platform::Table t(path("t", PersonsTableFor(c.list)));
      t.open();
      // A failed ASSERT leaves only this lambda; seen then keeps its start value.
      ASSERT_TRUE(t.locate("PERSONCODE", {h.PersonCode}));
      seen = t.fieldByName("PCODE")->asString();
    };
    auto form = open(c.list);
    type(*form, "Новиков", "Ян", "", "01.01.1990");
    form->Edit4->setCurrentText("ф"); // hidden but for u2list
    form->Button3Click();
    EXPECT_EQ(seen, c.pcode) << c.list;
  }
}

TEST_F(PersonEntryForm, AnAddedPersonClosesTheFormWhateverThePersonalDataFormDid) {
  threePersons();
  // The hand-over fails after the person has been added. The form must still close with mrOk,
  // since the row is in the table and staying open would offer to add the same person again.
  onHandOver = [](const PersonalDataHandOver&) { throw platform::Error("Таблица income.dbf повреждена"); };
  auto form = open("p2list.dbf");
  type(*form, "Новиков", "Ян", "", "01.01.1990");
  dialogs.ok("Таблица income.dbf повреждена");
  // Pressed through the button, whose guard turns the thrown error into a box. A direct call of
  // the handler would go round that guard.
  form->Button3->click();
  EXPECT_EQ(form->modalResult(), platform::mrOk);
  EXPECT_EQ(working().size(), 4);
}

TEST_F(PersonEntryForm, CancelWritesNothing) {
  threePersons();
  auto form = open("p2list.dbf", 1, "A");
  form->Edit1->setText("Другой");
  form->Button2Click();
  // Cancelling gives mrClosed, which callers can tell from mrNone, the result of a form that is
  // still open.
  EXPECT_EQ(form->modalResult(), platform::mrClosed);
  EXPECT_EQ(working()[0], "A|Иванов|Иван|Иванович|01.01.1980");
}

TEST_F(PersonEntryForm, Pictures) {
  // Stands first, as it has to leave the test before any form is opened or picture taken.
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  threePersons();
  auto adding = open("p2list.dbf");
  type(*adding, "Новиков", "Ян", "", "01.01.1990");
  snapshot(*adding, "xadd_adding");
  auto editing = open("p2list.dbf", 1, "A");
  snapshot(*editing, "xadd_editing");
  settings("dvote=01.03.2024\r\nurovproved=2\r\n");
  persons("t", "upersons.dbf", {{"U", "Константинопольский", "Александр", "Вениаминович", "01.01.1980"}});
  // Writes the powers straight to the row, because persons() gives none, so that the form opens
  // with "ф" loaded.
  SavePowers(*engine, "upersons.dbf", "U", QString("ф"));
  auto powers = open("u2list.dbf", 1, "U");
  snapshot(*powers, "xadd_powers");
}

} // namespace
