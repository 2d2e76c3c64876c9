// Editing through each data-aware control reaches the dBase file once the
// dataset posts; controls follow the dataset's row.
#include "tests/support/db_fixture.h"
#include "tests/support/form_driver.h"
#include "tests/support/qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_drive.h"

#include "platform/widgets/dbcontrols.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString kPersons = QStringLiteral("c:\\base\\persons.dbf");
const QString kSubjects = QStringLiteral("c:\\base\\sbase.dbf");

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
    persons.open();
    subjects.open();
    window.show();
  }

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
         QGuiApplication::clipboard()->setText(QStringLiteral("Старший\r\nинженер"));
         QTest::keySequence(edit, QKeySequence::Paste);
       },
       QStringLiteral("Старший инженер")},
      {"memo", "UINFO",
       [](DBControls& t) {
         auto* memo = t.add<DBMemo>(QStringLiteral("UINFO"));
         typeText(memo, QStringLiteral("Член союза"));
         QTest::keyClick(memo, Qt::Key_Return);
         typeText(memo, QStringLiteral("с 1990"));
       },
       QStringLiteral("Член союза\r\nс 1990")},
      {"pick-only combo", "DTYPE",
       [](DBControls& t) {
         auto* combo = t.add<DBComboBox>(QStringLiteral("DTYPE"));
         combo->setPickOnly(true);
         combo->addItems({QStringLiteral("паспорт гражданина РФ"), QStringLiteral("военный билет")});
         EXPECT_EQ(combo->currentIndex(), -1);
         QTest::keyClick(combo, Qt::Key_Down);
         QTest::keyClick(combo, Qt::Key_Down);
       },
       QStringLiteral("военный билет")},
      {"editable combo", "DTYPE",
       [](DBControls& t) {
         auto* combo = t.add<DBComboBox>(QStringLiteral("DTYPE"));
         combo->addItems({QStringLiteral("паспорт гражданина РФ")});
         EXPECT_EQ(combo->currentText(), QStringLiteral("военный билет")) << "the field, not the first item";
         combo->lineEdit()->selectAll();
         typeText(combo, QStringLiteral("справка"));
       },
       QStringLiteral("справка")},
      {"lookup combo", "SCODE",
       [](DBControls& t) {
         auto* lookup = t.add<DBLookupComboBox>(QStringLiteral("SCODE"));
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
    const QString before = columnInFile(kPersons, c.field).at(0);
    c.edit(*this);
    EXPECT_EQ(persons.state(), DataSetState::Edit);
    EXPECT_EQ(persons.fieldByName(c.field)->asString(), c.expected);
    EXPECT_EQ(columnInFile(kPersons, c.field).at(0), before) << "nothing reaches the file before the post";
    persons.post();
    EXPECT_EQ(columnInFile(kPersons, c.field).at(0), c.expected);
    qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
}

TEST_F(DBControls, ALookupWithoutAFieldKeepsTheRowPickedOnItsList) {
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
  const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
  QTest::mouseMove(list->viewport(), second);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(lookup->currentText(), QStringLiteral("Москва"));
  EXPECT_EQ(lookup->keyValue(), QStringLiteral("77"));

  // Keys on the list: one row up and Enter.
  lookup->showPopup();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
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
  persons.next();
  EXPECT_EQ(edit->text(), QStringLiteral("Врач"));
  EXPECT_EQ(check->checkState(), Qt::Checked);
  EXPECT_EQ(lookup->currentText(), QStringLiteral("Москва"));
  EXPECT_EQ(label->text(), QStringLiteral("K2"));
  persons.fieldByName(QStringLiteral("JPOS"))->setAsString(QStringLiteral("Хирург"));
  EXPECT_EQ(edit->text(), QStringLiteral("Хирург")) << "a value set in code shows at once";
}

TEST_F(DBControls, GreyCheckBoxSetUncheckedWritesZero) {
  auto* check = add<DBCheckBox>(QStringLiteral("PMEMBER"));
  ASSERT_EQ(check->checkState(), Qt::PartiallyChecked);
  check->setCheckState(Qt::Unchecked);
  EXPECT_EQ(persons.state(), DataSetState::Edit);
  persons.post();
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
  EXPECT_EQ(persons.fieldByName(QStringLiteral("DDATE"))->asString(), QString());
  dialogs.ok();
  other->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(QTest::qWaitFor([&] { return date->hasFocus(); })) << "the focus goes back to the field";
  EXPECT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.texts().value(0).contains(QStringLiteral("31.02.1990")));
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
  position->setMaxLength(10);
  persons.next();
  EXPECT_EQ(position->maxLength(), 10) << "a limit set by the form stays";

  Table readOnly(kPersons);
  readOnly.setReadOnly(true);
  readOnly.open();
  DataSource readOnlySource(&readOnly);
  DBEdit edit;
  edit.setDataSource(&readOnlySource);
  edit.setDataField(QStringLiteral("JPOS"));
  EXPECT_TRUE(edit.isReadOnly());
  source.setAutoEdit(false);
  EXPECT_TRUE(position->isReadOnly()) << "no typing until the form puts the dataset into edit";
  persons.edit();
  EXPECT_FALSE(position->isReadOnly());
}

TEST_F(DBControls, NavigatorMovesAndDeletesAfterAsking) {
  ScriptedDialogs dialogs;
  DBNavigator navigator;
  navigator.setDataSource(&source);
  EXPECT_FALSE(navigator.button(DBNavigator::First)->isEnabled());
  navigator.press(DBNavigator::Last);
  EXPECT_EQ(persons.recNo(), 2);
  EXPECT_FALSE(navigator.button(DBNavigator::Next)->isEnabled());
  dialogs.no(QStringLiteral("Удалить запись?")).yes(QStringLiteral("Удалить запись?"));
  navigator.press(DBNavigator::Delete);
  EXPECT_EQ(persons.recordCount(), 2);
  navigator.press(DBNavigator::Delete);
  EXPECT_EQ(columnInFile(kPersons, QStringLiteral("PERSONCODE")), QStringList({"K1"}));
}
