#include "platform/widgets/datepicker.h"
#include "tests/support/qt_print.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using platform::DatePicker;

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
