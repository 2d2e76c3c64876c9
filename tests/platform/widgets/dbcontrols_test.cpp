// Editing through each data-aware control reaches the dBase file once the
// dataset posts; controls follow the dataset's row.
#include "tests/support/db_fixture.h"
#include "tests/support/form_driver.h"
#include "tests/support/qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_drive.h"

#include "platform/core/error.h"
#include "platform/widgets/dbcontrols.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Drives the data-aware controls over two small dBase tables, persons being edited and subjects
// serving as the list of lookups. A change travels from a control through its DataSource into the
// table's current row, and on to the file only with post; columnInFile and rowsInFile look at the
// file itself, while fieldByName shows the pending row. The fixture makes the tables anew for each
// test. Tests with a list of cases share one fixture, so each case goes to the first row, adds its
// controls, and deletes them at its end.
const QString kPersons = QStringLiteral("c:\\base\\persons.dbf");
const QString kSubjects = QStringLiteral("c:\\base\\sbase.dbf");

// The order of the members matters: the drive comes before the tables whose files it holds, and
// the tables come before the sources that point to them, so destruction runs the other way round.
class DBControls : public ::testing::Test {
public:
  TempDrive drive;
  QWidget window;
  QVBoxLayout* layout = new QVBoxLayout(&window);
  Table persons{kPersons};
  Table subjects{kSubjects};
  DataSource source{&persons};
  DataSource subjectSource{&subjects};

  void SetUp() override {
    // Values follow the order of the columns, and the columns after PMEMBER are left without any.
    // The two rows differ in each of the other fields except DTYPE, and K1's PMEMBER is empty so
    // that its check box starts grey.
    makeTable(
        kPersons,
        {{"PERSONCODE", 'C', 16},
         {"JPOS", 'C', 40},
         {"DTYPE", 'C', 80},
         {"SCODE", 'C', 3},
         {"PMEMBER", 'C', 1},
         {"UINFO", 'M'},
         {"DDATE", 'D'},
         {"RGNUM", 'N', 3}},
        {{"K1", QStringLiteral("Инженер"), "", "50", ""}, {"K2", QStringLiteral("Врач"), "", "77", "1"}});
    makeTable(kSubjects, {{"SCODE", 'C', 3}, {"SNAME", 'C', 100}},
              {{"50", QStringLiteral("Московская область")}, {"77", QStringLiteral("Москва")}});
    // The tables can be opened only now, after makeTable has written their files.
    persons.open();
    subjects.open();
    // The window is shown before it has any controls. One added later becomes visible only once
    // events run, which is why tests that need the focus wait for isVisible first.
    window.show();
  }

  // Makes a control bound to a field of persons. Adding it to the layout gives it to the window,
  // which owns it from then on; callers must not keep the pointer past the clean-up of their case.
  template <class C> C* add(const QString& field) {
    auto* control = new C;
    control->setDataSource(&source);
    control->setDataField(field);
    layout->addWidget(control);
    return control;
  }
};

} // namespace

TEST_F(DBControls, EditThroughEachControlReachesTheFile) {
  const struct {
    const char* name;
    QString field;
    // Takes the fixture as an argument, so that the control is made while its case runs and finds
    // the row as the cases before it left it.
    std::function<void(DBControls&)> edit;
    QString expected;
  } cases[] = {
      {"edit", "JPOS",
       [](DBControls& t) {
         auto* edit = t.add<DBEdit>(QStringLiteral("JPOS"));
         edit->selectAll();
         typeText(edit, QStringLiteral("Главный инженер"));
       },
       QStringLiteral("Главный инженер")},
      {"edit, a line break pasted", "JPOS",
       [](DBControls& t) {
         auto* edit = t.add<DBEdit>(QStringLiteral("JPOS"));
         edit->selectAll();
         // The CR LF pair counts as one line break and gives one blank, not two.
         QGuiApplication::clipboard()->setText(QStringLiteral("Старший\r\nинженер"));
         QTest::keySequence(edit, QKeySequence::Paste);
       },
       QStringLiteral("Старший инженер")},
      {"memo", "UINFO",
       [](DBControls& t) {
         auto* memo = t.add<DBMemo>(QStringLiteral("UINFO"));
         typeText(memo, QStringLiteral("Член союза"));
         // The memo's line break is stored as CR LF, as the expected value shows.
         QTest::keyClick(memo, Qt::Key_Return);
         typeText(memo, QStringLiteral("с 1990"));
       },
       QStringLiteral("Член союза\r\nс 1990")},
      {"pick-only combo", "DTYPE",
       [](DBControls& t) {
         auto* combo = t.add<DBComboBox>(QStringLiteral("DTYPE"));
         combo->setPickOnly(true);
         combo->addItems({QStringLiteral("паспорт гражданина РФ"), QStringLiteral("военный билет")});
         // DTYPE is still empty, so no item is chosen; the first Down then picks item 0 and the
         // second picks item 1.
         EXPECT_EQ(combo->currentIndex(), -1);
         QTest::keyClick(combo, Qt::Key_Down);
         QTest::keyClick(combo, Qt::Key_Down);
       },
       QStringLiteral("военный билет")},
      {"editable combo", "DTYPE",
       [](DBControls& t) {
         auto* combo = t.add<DBComboBox>(QStringLiteral("DTYPE"));
         combo->addItems({QStringLiteral("паспорт гражданина РФ")});
         // This value was posted by the pick-only case just before, so the two cases must keep
         // their order.
         EXPECT_EQ(combo->currentText(), QStringLiteral("военный билет")) << "the field, not the first item";
         combo->lineEdit()->selectAll();
         typeText(combo, QStringLiteral("справка"));
       },
       QStringLiteral("справка")},
      {"lookup combo", "SCODE",
       [](DBControls& t) {
         auto* lookup = t.add<DBLookupComboBox>(QStringLiteral("SCODE"));
         // The control stores SCODE but shows the SNAME of the matching row: "50" appears as
         // Московская область, and one step down stores "77".
         lookup->setListSource(&t.subjectSource);
         lookup->setKeyField(QStringLiteral("SCODE"));
         lookup->setListField(QStringLiteral("SNAME"));
         EXPECT_EQ(lookup->currentText(), QStringLiteral("Московская область"));
         QTest::keyClick(lookup, Qt::Key_Down);
         EXPECT_EQ(lookup->currentText(), QStringLiteral("Москва"));
         EXPECT_EQ(t.subjects.recNo(), 1) << "the list's own cursor stays";
       },
       QStringLiteral("77")},
      {"check box", "PMEMBER",
       [](DBControls& t) {
         auto* check = t.add<DBCheckBox>(QStringLiteral("PMEMBER"));
         EXPECT_EQ(check->checkState(), Qt::PartiallyChecked) << "neither 1 nor 0 shows grey";
         check->click();
         EXPECT_EQ(check->checkState(), Qt::Checked);
       },
       QStringLiteral("1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    persons.first();
    // Read from the file, not the dataset, to show later that the edit stayed in memory until the
    // post.
    const QString before = columnInFile(kPersons, c.field).at(0);
    c.edit(*this);
    // No case calls edit() itself; the change made in the control puts the dataset into this
    // state.
    EXPECT_EQ(persons.state(), DataSetState::Edit);
    EXPECT_EQ(persons.fieldByName(c.field)->asString(), c.expected);
    EXPECT_EQ(columnInFile(kPersons, c.field).at(0), before) << "nothing reaches the file before the post";
    persons.post();
    EXPECT_EQ(columnInFile(kPersons, c.field).at(0), c.expected);
    // Only direct children are taken, because each deletes its own children; a deep search would
    // list widgets already gone when their turn came. The layout is no widget and stays for the
    // next case.
    qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
}

TEST_F(DBControls, ALookupWithoutAFieldKeepsTheRowPickedOnItsList) {
  // Made without add(), as it gets no data source or field: the key of the chosen row lives in the
  // control alone.
  auto* lookup = new DBLookupComboBox;
  layout->addWidget(lookup);
  lookup->setListSource(&subjectSource);
  lookup->setKeyField(QStringLiteral("SCODE"));
  lookup->setListField(QStringLiteral("SNAME"));
  ASSERT_EQ(lookup->currentIndex(), -1) << "nothing is chosen at first";
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QAbstractItemView* list = lookup->view();

  // A click on the second row of the dropped-down list.
  lookup->showPopup();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  QTest::qWait(QApplication::doubleClickInterval() + 50); // a release right at the drop is no pick
  // Row 1 of the model is the second row of the list, Москва with the key "77".
  const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
  QTest::mouseMove(list->viewport(), second);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(lookup->currentText(), QStringLiteral("Москва"));
  EXPECT_EQ(lookup->keyValue(), QStringLiteral("77"));

  // Keys on the list: one row up and Enter.
  lookup->showPopup();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  // The list opens on the row chosen before, so one step up from row 1 reaches row 0 and its key
  // "50".
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(lookup->keyValue(), QStringLiteral("50"));
  EXPECT_EQ(subjects.recNo(), 1) << "the list's own cursor stays";
}

TEST_F(DBControls, ControlsFollowTheRow) {
  auto* edit = add<DBEdit>(QStringLiteral("JPOS"));
  auto* check = add<DBCheckBox>(QStringLiteral("PMEMBER"));
  auto* lookup = add<DBLookupComboBox>(QStringLiteral("SCODE"));
  auto* label = add<DBText>(QStringLiteral("PERSONCODE"));
  lookup->setListSource(&subjectSource);
  lookup->setKeyField(QStringLiteral("SCODE"));
  lookup->setListField(QStringLiteral("SNAME"));
  // The controls were bound while K1 was current; everything below must come from K2 without a
  // further call to them.
  persons.next();
  EXPECT_EQ(edit->text(), QStringLiteral("Врач"));
  EXPECT_EQ(check->checkState(), Qt::Checked);
  EXPECT_EQ(lookup->currentText(), QStringLiteral("Москва"));
  EXPECT_EQ(label->text(), QStringLiteral("K2"));
  // Nothing is posted here, so the control shows the pending value of the row.
  persons.fieldByName(QStringLiteral("JPOS"))->setAsString(QStringLiteral("Хирург"));
  EXPECT_EQ(edit->text(), QStringLiteral("Хирург")) << "a value set in code shows at once";
}

TEST_F(DBControls, GreyCheckBoxSetUncheckedWritesZero) {
  auto* check = add<DBCheckBox>(QStringLiteral("PMEMBER"));
  ASSERT_EQ(check->checkState(), Qt::PartiallyChecked);
  // The field was empty, which is different from "0": unticking must count as a change even though
  // neither state shows a tick.
  check->setCheckState(Qt::Unchecked);
  EXPECT_EQ(persons.state(), DataSetState::Edit);
  persons.post();
  // The second row keeps its "1", so only the current row was written.
  EXPECT_EQ(columnInFile(kPersons, QStringLiteral("PMEMBER")), QStringList({"0", "1"}));
}

TEST_F(DBControls, TextTheFieldCannotTakeIsReportedOnLeavingAndTheFocusStays) {
  ScriptedDialogs dialogs;
  auto* date = add<DBEdit>(QStringLiteral("DDATE"));
  auto* other = add<DBEdit>(QStringLiteral("JPOS"));
  int exits = 0;
  QObject::connect(date, &DBEdit::exited, [&] { ++exits; });
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  date->setFocus();
  typeText(date, QStringLiteral("31.02.1990"));
  // February has no 31st, so the typed text stays in the control and the field remains empty.
  EXPECT_EQ(persons.fieldByName(QStringLiteral("DDATE"))->asString(), QString());
  // The answer must be lined up before the focus moves, because the box opens during that move.
  dialogs.ok();
  other->setFocus(Qt::TabFocusReason);
  // Waits because the focus may return only after further events have run.
  EXPECT_TRUE(QTest::qWaitFor([&] { return date->hasFocus(); })) << "the focus goes back to the field";
  EXPECT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.texts().value(0).contains(QStringLiteral("31.02.1990")));
  // The operator has not really left the field, so no exit is reported until the text is mended.
  EXPECT_EQ(exits, 0);
  date->selectAll();
  typeText(date, QStringLiteral("28.02.1990"));
  other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(exits, 1);
  persons.post();
  EXPECT_EQ(columnInFile(kPersons, QStringLiteral("DDATE")).at(0), QStringLiteral("28.02.1990"));
}

TEST_F(DBControls, EditLimitsAndReadOnlyDatasets) {
  auto* code = add<DBEdit>(QStringLiteral("SCODE"));
  EXPECT_EQ(code->maxLength(), 3) << "a character field's width";
  auto* position = add<DBEdit>(QStringLiteral("JPOS"));
  // Narrower than the 40 characters of JPOS, so a limit taken from the field again after the move
  // would be noticed.
  position->setMaxLength(10);
  persons.next();
  EXPECT_EQ(position->maxLength(), 10) << "a limit set by the form stays";

  // A second table over the same file, read-only by itself; persons can still be edited through
  // the fixture's source.
  Table readOnly(kPersons);
  readOnly.setReadOnly(true);
  readOnly.open();
  DataSource readOnlySource(&readOnly);
  DBEdit edit;
  edit.setDataSource(&readOnlySource);
  edit.setDataField(QStringLiteral("JPOS"));
  EXPECT_TRUE(edit.isReadOnly());
  // Acts on the fixture's source, and so on the control bound to it earlier, which must turn
  // read-only at once.
  source.setAutoEdit(false);
  EXPECT_TRUE(position->isReadOnly()) << "no typing until the form puts the dataset into edit";
  persons.edit();
  EXPECT_FALSE(position->isReadOnly());
}

// An editable list keeps to its character field's width as an edit does: a
// longer paste is cut in the line, so what the line shows is what is stored.
TEST_F(DBControls, AnEditableListKeepsToItsFieldsWidth) {
  const struct {
    const char* field;
    // JPOS holds 40 characters, so the text of 51 is cut after "конструк"; SCODE holds 3, so
    // "12345" keeps "123". The last case is short enough to pass whole.
    QString pasted;
    QString stored;
  } cases[] = {
      {"SCODE", QStringLiteral("12345"), QStringLiteral("123")},
      {"JPOS", QStringLiteral("Старший инженер отдела главного конструктора завода"),
       QStringLiteral("Старший инженер отдела главного конструк")},
      {"JPOS", QStringLiteral("Врач"), QStringLiteral("Врач")},
  };
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted.toStdString());
    persons.first();
    auto* list = add<DBComboBox>(QString::fromLatin1(c.field));
    list->addItems({QStringLiteral("Врач"), QStringLiteral("Инженер")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    list->setFocus();
    // With all of the line selected, the paste replaces the value of the row and does not add to
    // it.
    list->lineEdit()->selectAll();
    QGuiApplication::clipboard()->setText(c.pasted);
    QTest::keySequence(list, QKeySequence::Paste);
    EXPECT_EQ(list->currentText(), c.stored);
    persons.post();
    EXPECT_EQ(columnInFile(kPersons, QString::fromLatin1(c.field)).at(0), c.stored);
    // Checked again after the post, when a value cut only on its way to the file would show up as
    // a difference.
    EXPECT_EQ(list->currentText(), c.stored);
    qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
}

TEST_F(DBControls, NavigatorMovesAndDeletesAfterAsking) {
  ScriptedDialogs dialogs;
  DBNavigator navigator;
  // The navigator works through the source alone and needs no place in the window.
  navigator.setDataSource(&source);
  // On the first row there is nothing before it to go to; after Last, Next is disabled in the same
  // way.
  EXPECT_FALSE(navigator.button(DBNavigator::First)->isEnabled());
  navigator.press(DBNavigator::Last);
  EXPECT_EQ(persons.recNo(), 2);
  EXPECT_FALSE(navigator.button(DBNavigator::Next)->isEnabled());
  // The answers are used in order: the first Delete is refused and both rows stay, the second is
  // confirmed.
  dialogs.no(QStringLiteral("Удалить запись?")).yes(QStringLiteral("Удалить запись?"));
  navigator.press(DBNavigator::Delete);
  EXPECT_EQ(persons.recordCount(), 2);
  navigator.press(DBNavigator::Delete);
  // The cursor stood on the second row, so K2 goes and K1 remains.
  EXPECT_EQ(columnInFile(kPersons, QStringLiteral("PERSONCODE")), QStringList({"K1"}));
}

// A text the field does not take (a character code page 1251 lacks, a
// control character) stays in its control, the focus left there, until the
// dataset posts: the post writes it, and a refusal stops the post with the
// field and the character named, nothing posted, the control keeping its text
// and the focus. Once mended, the post stores what the control shows.
TEST_F(DBControls, APostWritesTheTextsTypedAndARefusalStopsIt) {
  ScriptedDialogs dialogs;
  const struct {
    const char* name;
    QString field;
    // Makes the control anew for each case, since the controls of the last case are deleted at its
    // end.
    std::function<QWidget*(DBControls&)> make;
    QString refused;
    QString named; // in the refusal
    QString mended;
    // Differs from the mended text where a memo has a line break: "\n" in the control is CR LF in
    // the file.
    QString stored;
  } cases[] = {
      {"edit, a Tatar letter", "JPOS", [](DBControls& t) { return t.add<DBEdit>("JPOS"); },
       QStringLiteral("Инженер Сәләт"), QStringLiteral("\"ә\""), QStringLiteral("Инженер Салат"),
       QStringLiteral("Инженер Салат")},
      {"edit, a minus sign", "SCODE", [](DBControls& t) { return t.add<DBEdit>("SCODE"); },
       QStringLiteral("1−2"), QStringLiteral("U+2212"), QStringLiteral("12"), QStringLiteral("12")},
      {"edit, a control character", "JPOS", [](DBControls& t) { return t.add<DBEdit>("JPOS"); },
       QStringLiteral("Врач\x01"), QStringLiteral("JPOS содержит управляющий знак с кодом 1"),
       QStringLiteral("Врач"), QStringLiteral("Врач")},
      {"edit, a date", "DDATE", [](DBControls& t) { return t.add<DBEdit>("DDATE"); },
       QStringLiteral("31.02.1990"), QStringLiteral("31.02.1990"), QStringLiteral("28.02.1990"),
       QStringLiteral("28.02.1990")},
      {"memo, a Tatar letter", "UINFO", [](DBControls& t) { return t.add<DBMemo>("UINFO"); },
       QStringLiteral("Член\nсоюза ә"), QStringLiteral("\"ә\""), QStringLiteral("Член\nсоюза"),
       QStringLiteral("Член\r\nсоюза")},
      {"memo, a tab", "UINFO", [](DBControls& t) { return t.add<DBMemo>("UINFO"); },
       QStringLiteral("Член\tсоюза"), QStringLiteral("UINFO содержит управляющий знак с кодом 9"),
       QStringLiteral("Член союза"), QStringLiteral("Член союза")},
      {"editable combo", "DTYPE", [](DBControls& t) { return t.add<DBComboBox>("DTYPE"); },
       QStringLiteral("справка ә"), QStringLiteral("\"ә\""), QStringLiteral("справка"),
       QStringLiteral("справка")},
  };
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    persons.first();
    // Whole rows, so that a value slipping into any other field of either row is noticed too.
    const QStringList before = rowsInFile(kPersons);
    QWidget* control = c.make(*this);
    // Somewhere else for the focus to go, so that its return to the refused control can be seen.
    auto* other = add<DBEdit>(QStringLiteral("PERSONCODE"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->isVisible() && other->isVisible(); }));
    control->setFocus();
    // Puts a text into the control as the operator would. A line edit sends textEdited only for
    // the user's own changes, not for setText, so the signal is sent by hand; the memo gets a real
    // paste.
    const auto put = [&](const QString& text) {
      if (auto* memo = qobject_cast<DBMemo*>(control)) {
        memo->selectAll();
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(memo, QKeySequence::Paste);
      } else {
        QLineEdit* line = qobject_cast<QComboBox*>(control) ? static_cast<QComboBox*>(control)->lineEdit()
                                                            : static_cast<QLineEdit*>(control);
        line->setText(text);
        emit line->textEdited(text);
      }
    };
    const auto shown = [&] {
      if (auto* memo = qobject_cast<DBMemo*>(control)) return memo->toPlainText();
      if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
      return static_cast<QLineEdit*>(control)->text();
    };
    put(c.refused);
    // With this reason the departure raises no box, unlike leaving by Tab; the refusal must come
    // from the post alone.
    other->setFocus(Qt::ActiveWindowFocusReason); // a menu or a box takes it for a while
    // Gives the error's message, or an empty text if the post went through, in which case the
    // checks for the field and the character fail.
    const QString message = [&] {
      try {
        persons.post();
      } catch (const Error& e) {
        return e.message();
      }
      return QString();
    }();
    EXPECT_TRUE(message.contains(c.field)) << message.toStdString();
    EXPECT_TRUE(message.contains(c.named)) << message.toStdString();
    EXPECT_EQ(rowsInFile(kPersons), before) << "nothing posted";
    // The row is still being edited, so the operator's other changes to it are not lost.
    EXPECT_NE(persons.state(), DataSetState::Browse);
    EXPECT_TRUE(control->hasFocus()) << "the focus goes back to the control";
    EXPECT_EQ(shown(), c.refused) << "the control keeps the text";
    // Setting another field makes the controls look at the row again, which must not put the
    // field's old value over the refused text.
    persons.fieldByName(QStringLiteral("PERSONCODE"))->setAsString(QStringLiteral("K9"));
    EXPECT_EQ(shown(), c.refused) << "kept while the row changes";
    put(c.mended);
    persons.post();
    EXPECT_EQ(columnInFile(kPersons, c.field).at(0), c.stored);
    // The refusal came as an exception, and nothing here may open a box besides.
    EXPECT_EQ(dialogs.boxes().size(), 0);
    // The mended post also stored K9, so K1 is put back for the next case.
    persons.edit();
    persons.fieldByName(QStringLiteral("PERSONCODE"))->setAsString(QStringLiteral("K1"));
    persons.post();
    qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
}

// A refused control that another page of tabs hides is shown and takes the
// focus back; the control that had it runs no exit.
TEST_F(DBControls, ARefusalShowsTheControlsPage) {
  auto* tabs = new QTabWidget;
  layout->addWidget(tabs);
  // Made without add(), because they belong on the pages of the tabs and not in the window's
  // layout.
  auto* first = new DBEdit;
  auto* second = new DBEdit;
  for (auto [edit, field] : {std::pair{first, "PERSONCODE"}, {second, "JPOS"}}) {
    edit->setDataSource(&source);
    edit->setDataField(QString::fromLatin1(field));
  }
  tabs->addTab(first, QStringLiteral("1"));
  tabs->addTab(second, QStringLiteral("2"));
  int exits = 0;
  QObject::connect(first, &DBEdit::exited, [&] { ++exits; });
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  tabs->setCurrentIndex(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return second->isVisible(); }));
  second->setFocus();
  second->setText(QStringLiteral("Инженер ә"));
  // setText alone would leave the text looking like the row's own; the signal marks it as typed.
  emit second->textEdited(second->text());
  // Another window takes the focus for a while; the operator comes back to
  // the first page.
  window.setFocus(Qt::ActiveWindowFocusReason);
  tabs->setCurrentIndex(0);
  // The reason matters: a Tab here would be a real departure from the first or second control,
  // with its checks and its exit.
  first->setFocus(Qt::ActiveWindowFocusReason);
  ASSERT_TRUE(first->hasFocus());
  // The text that stops the post sits on the page now hidden, so the dataset has to ask controls
  // that are out of sight as well.
  EXPECT_THROW(persons.post(), Error);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_TRUE(second->hasFocus());
  // The first control lost the focus to the refused one, but the operator did not leave it.
  EXPECT_EQ(exits, 0);
}

// A refused text goes when the row it was typed for does: a cancel or a move
// shows the field again, and the next post stores nothing of it.
TEST_F(DBControls, ARefusedTextGoesWithACancelOrAMove) {
  auto* edit = add<DBEdit>(QStringLiteral("JPOS"));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  // Both ways of leaving the row run the same steps; each starts from the first row with the same
  // refused text.
  for (const auto& leave :
       {std::function<void()>([&] { persons.cancel(); }), std::function<void()>([&] { persons.next(); })}) {
    persons.first();
    edit->setText(QStringLiteral("Инженер ә"));
    emit edit->textEdited(edit->text());
    leave();
    // After the cancel this is Инженер from the first row, after the move Врач from the second.
    EXPECT_EQ(edit->text(), persons.fieldByName(QStringLiteral("JPOS"))->asString());
    // An edit and a post with nothing typed in between would store the old text, or be stopped by
    // it, if the control still held on to it.
    persons.edit();
    persons.post();
  }
  EXPECT_EQ(columnInFile(kPersons, QStringLiteral("JPOS")), QStringList({"Инженер", "Врач"}));
}

// A paste into a field of one line makes each tab one blank, as it does each
// line break; a memo of several lines takes the line breaks of other
// programs as its own.
TEST_F(DBControls, APasteMakesTabsBlanksAndForeignLineBreaksLineBreaks) {
  const struct {
    const char* name;
    // The field is named in here and again after the post, where it is worked out from the
    // control's type; the two must agree.
    std::function<QWidget*(DBControls&)> make;
    QString pasted;
    QString stored;
  } cases[] = {
      {"edit", [](DBControls& t) { return t.add<DBEdit>("JPOS"); }, QStringLiteral("Старший\tинженер"),
       QStringLiteral("Старший инженер")},
      {"editable combo", [](DBControls& t) { return t.add<DBComboBox>("DTYPE"); },
       QStringLiteral("справка\tформы 9"), QStringLiteral("справка формы 9")},
      {"memo of one line",
       [](DBControls& t) {
         auto* memo = t.add<DBMemo>("UINFO");
         memo->setOneLine(true);
         return memo;
       },
       QStringLiteral("Член\tсоюза\r\nс 1990"), QStringLiteral("Член союза с 1990")},
      {"memo", [](DBControls& t) { return t.add<DBMemo>("UINFO"); },
       QStringLiteral("a\u0085b\u2028c\u2029d\r\ne"), QStringLiteral("a\r\nb\r\nc\r\nd\r\ne")},
  };
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    persons.first();
    QWidget* control = c.make(*this);
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->isVisible(); }));
    control->setFocus();
    // At most one of these three conversions succeeds for a control, and the text in it is
    // selected so that the paste replaces it.
    if (auto* memo = qobject_cast<DBMemo*>(control)) memo->selectAll();
    if (auto* line = qobject_cast<QLineEdit*>(control)) line->selectAll();
    if (auto* combo = qobject_cast<QComboBox*>(control)) combo->lineEdit()->selectAll();
    QGuiApplication::clipboard()->setText(c.pasted);
    QTest::keySequence(control, QKeySequence::Paste);
    persons.post();
    // A memo means UINFO, an edit means JPOS, and what is left, the combo, means DTYPE.
    const QString field = qobject_cast<DBMemo*>(control)   ? QStringLiteral("UINFO")
                          : qobject_cast<DBEdit*>(control) ? QStringLiteral("JPOS")
                                                           : QStringLiteral("DTYPE");
    EXPECT_EQ(columnInFile(kPersons, field).at(0), c.stored);
    qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
}

// Tab out of a pasted text its field refuses gives the control's one box,
// naming the field and the character, and the focus back to the control; its
// exit does not run. Mended, Tab leaves the control, its exit runs once and
// the field holds the text.
TEST_F(DBControls, TabOutOfARefusedTextGivesItsBoxAndKeepsTheFocus) {
  ScriptedDialogs dialogs;
  const struct {
    const char* name;
    QString field;
    // Each maker connects exited itself, because the signal is declared separately by each class
    // and cannot be reached through QWidget.
    std::function<QWidget*(DBControls&, int& exits)> make;
    QString refused;
    QString named; // in the box
    QString mended;
    QString stored;
  } cases[] = {
      {"edit", "JPOS",
       [](DBControls& t, int& exits) {
         auto* edit = t.add<DBEdit>("JPOS");
         QObject::connect(edit, &DBEdit::exited, [&exits] { ++exits; });
         return edit;
       },
       QStringLiteral("Инженер Сәләт"), QStringLiteral("\"ә\""), QStringLiteral("Главный инженер"),
       QStringLiteral("Главный инженер")},
      {"memo, a tab", "UINFO",
       [](DBControls& t, int& exits) {
         auto* memo = t.add<DBMemo>("UINFO");
         QObject::connect(memo, &DBMemo::exited, [&exits] { ++exits; });
         return memo;
       },
       QStringLiteral("Член\tсоюза"), QStringLiteral("UINFO содержит управляющий знак с кодом 9"),
       QStringLiteral("Член\nсоюза"), QStringLiteral("Член\r\nсоюза")},
      {"memo of one line, a Tatar letter", "UINFO",
       [](DBControls& t, int& exits) {
         auto* memo = t.add<DBMemo>("UINFO");
         memo->setOneLine(true);
         QObject::connect(memo, &DBMemo::exited, [&exits] { ++exits; });
         return memo;
       },
       QStringLiteral("Член союза ә"), QStringLiteral("\"ә\""), QStringLiteral("Член союза"),
       QStringLiteral("Член союза")},
      {"editable combo", "DTYPE",
       [](DBControls& t, int& exits) {
         auto* combo = t.add<DBComboBox>("DTYPE");
         QObject::connect(combo, &DBComboBox::exited, [&exits] { ++exits; });
         return combo;
       },
       QStringLiteral("справка ә"), QStringLiteral("\"ә\""), QStringLiteral("справка"),
       QStringLiteral("справка")},
  };
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    persons.first();
    // Taken from the field and not the file: a refused text must not even get into the pending
    // row.
    const QString before = persons.fieldByName(c.field)->asString();
    // The connections hold a reference to this counter, so the control must be deleted before the
    // counter's scope ends, as the last step of the loop does.
    int exits = 0;
    QWidget* control = c.make(*this, exits);
    auto* other = add<DBEdit>(QStringLiteral("PERSONCODE"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->isVisible() && other->isVisible(); }));
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->hasFocus(); }));
    // Keys go where the focus is, as the keyboard's do.
    const auto key = [](int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
      // The focus is looked up at each press, so a key sent after a move goes to the control that
      // really has it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(code), modifiers);
    };
    const auto paste = [&](const QString& text) {
      // Selects the whole text first, so that the mended text later replaces the refused one.
      key(Qt::Key_A, Qt::ControlModifier);
      QGuiApplication::clipboard()->setText(text);
      QTest::keySequence(QApplication::focusWidget(), QKeySequence::Paste);
    };
    paste(c.refused);
    // Lined up before the Tab, which opens the box while the key is still being handled.
    dialogs.ok();
    key(Qt::Key_Tab);
    // Stops the test here if no box came, as the next lines read its text.
    ASSERT_EQ(dialogs.texts().size(), 1) << "the control's one box";
    EXPECT_TRUE(dialogs.texts()[0].contains(c.field)) << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(dialogs.texts()[0].contains(c.named)) << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->hasFocus(); }, 5000)) << "the focus goes back";
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(persons.fieldByName(c.field)->asString(), before) << "nothing stored";
    // The counts further down and in the next case start from none, so the box seen here must be
    // settled first.
    dialogs.verify();

    paste(c.mended);
    // Tab moves on even from a memo of several lines; it is not typed into the text.
    key(Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 5000)) << "Tab leaves the control";
    // One exit in all: the refused attempt added none and the successful one is not reported
    // twice.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(persons.fieldByName(c.field)->asString(), c.stored);
    EXPECT_EQ(dialogs.boxes().size(), 0);
    // The mended text is only in the pending row; dropping it leaves the file as it was for the
    // next case.
    persons.cancel();
    qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
}
