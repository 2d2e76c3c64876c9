#include "platform/widgets/datepicker.h"

#include <QCheckBox>
#include <QDateEdit>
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
