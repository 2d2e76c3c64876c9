#include "platform/widgets/datepicker.h"
#include "tests/support/qt_print.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using platform::DatePicker;

namespace {

// A ticked picker showing 01.01.1970 in an active window, the focus on a field
// beside it.
struct ShownPicker {
  ShownPicker() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(picker);
    picker->setShowCheckBox(true);
    picker->setDate(QDate(1970, 1, 1));
    picker->setChecked(true);
    window.show();
    window.activateWindow();
    active = QTest::qWaitForWindowActive(&window);
    other->setFocus();
  }
  QLineEdit* text() const { return picker->dateEdit()->findChild<QLineEdit*>(); }
  // The middle of the stretch of the text where a click puts the cursor at the
  // position.
  QPoint pointAt(int position) const {
    QLineEdit* line = text();
    const int y = line->height() / 2;
    int first = -1;
    int last = -1;
    for (int x = 0; x < line->width(); ++x) {
      if (line->cursorPositionAt(QPoint(x, y)) != position) continue;
      if (first < 0) first = x;
      last = x;
    }
    EXPECT_GE(first, 0) << "no point puts the cursor at " << position;
    return QPoint((first + last) / 2, y);
  }

  QWidget window;
  QLineEdit* other = new QLineEdit(&window);
  DatePicker* picker = new DatePicker(&window);
  bool active = false;
};

} // namespace

TEST(DatePicker, ShortFormatAndTickBox) {
  DatePicker picker;
  picker.setShowCheckBox(true);
  picker.setChecked(false);
  picker.setDate(QDate(2007, 1, 1));
  EXPECT_EQ(picker.text(), QStringLiteral("01.01.2007"));
  EXPECT_EQ(picker.dateEdit()->text(), QStringLiteral("01.01.2007"));
  EXPECT_FALSE(picker.dateEdit()->isEnabled()) << "an unticked date is greyed";

  int changes = 0;
  QObject::connect(&picker, &DatePicker::changed, [&] { ++changes; });
  picker.setDate(QDate(2000, 1, 1));
  EXPECT_EQ(changes, 0) << "only the operator's changes are reported";
  picker.checkBox()->click();
  EXPECT_TRUE(picker.checked());
  EXPECT_TRUE(picker.dateEdit()->isEnabled());
  picker.dateEdit()->setDate(QDate(2000, 1, 2));
  EXPECT_EQ(changes, 2);
}

// The operator ticks the date to type it: by a click or by the space bar on
// the box, the digits typed next make the date.
TEST(DatePicker, TickingPassesTheKeysToTheDate) {
  const std::pair<const char*, std::function<void(QCheckBox*)>> ticks[] = {
      {"click", [](QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton); }},
      {"space",
       [](QCheckBox* box) {
         box->setFocus();
         QTest::keyClick(box, Qt::Key_Space);
       }},
  };
  for (const auto& [how, tick] : ticks) {
    QWidget window;
    auto* picker = new DatePicker(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(picker);
    picker->setShowCheckBox(true);
    picker->setDate(QDate(1970, 1, 1));
    picker->setChecked(false);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << how;
    tick(picker->checkBox());
    ASSERT_TRUE(picker->checked()) << how;
    EXPECT_EQ(picker->text(), "01.01.1970") << how << ": ticking keeps the date shown";
    QTest::keyClicks(QApplication::focusWidget(), "15031980");
    EXPECT_EQ(picker->text(), "15.03.1980") << how;
  }
}

// A click into the date selects the part under the pointer, day, month or year,
// wherever in that part it lands, as ticking selects the day: the digits typed
// next replace it, and the date shown is the one typed.
TEST(DatePicker, AClickIntoTheDateSelectsThePartUnderThePointer) {
  struct Case {
    int position; // of the cursor the click puts into "01.01.1970"
    const char* typed;
    QString shown;
  };
  const Case cases[] = {
      {0, "15031980", "15.03.1980"}, {1, "15031980", "15.03.1980"}, {2, "15031980", "15.03.1980"},
      {3, "03", "01.03.1970"},       {4, "03", "01.03.1970"},       {7, "1980", "01.01.1980"},
      {10, "1980", "01.01.1980"},
  };
  for (const Case& c : cases) {
    ShownPicker shown;
    ASSERT_TRUE(shown.active);
    QTest::mouseClick(shown.text(), Qt::LeftButton, Qt::NoModifier, shown.pointAt(c.position));
    ASSERT_TRUE(shown.picker->dateEdit()->hasFocus()) << c.position;
    QTest::keyClicks(QApplication::focusWidget(), c.typed);
    EXPECT_EQ(shown.picker->text(), c.shown) << "click at " << c.position;
    EXPECT_EQ(shown.picker->date().toString("dd.MM.yyyy"), c.shown) << "click at " << c.position;
  }
  // A second click moves the selection to another part.
  ShownPicker shown;
  QTest::mouseClick(shown.text(), Qt::LeftButton, Qt::NoModifier, shown.pointAt(1));
  QTest::mouseClick(shown.text(), Qt::LeftButton, Qt::NoModifier, shown.pointAt(8));
  QTest::keyClicks(QApplication::focusWidget(), "1980");
  EXPECT_EQ(shown.picker->text(), "01.01.1980");
}

// A drag keeps the text it selected.
TEST(DatePicker, ADragIntoTheDateKeepsItsSelection) {
  ShownPicker shown;
  ASSERT_TRUE(shown.active);
  QLineEdit* text = shown.text();
  QTest::mousePress(text, Qt::LeftButton, Qt::NoModifier, shown.pointAt(0));
  QTest::mouseMove(text, shown.pointAt(9));
  QTest::mouseRelease(text, Qt::LeftButton, Qt::NoModifier, shown.pointAt(9));
  EXPECT_EQ(text->selectedText(), "01.01.197");
}
