// The check list box: ticks by index, items disabled one by one, and the
// operator's clicks and tick changes reported, while code's own changes are
// not.
#include "platform/widgets/checklistbox.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Shows a list of three items in an active window and works it both ways: through its methods, as
// code does, and through simulated mouse and keys, as the operator does. Signal spies, attached
// before the action, tell the two apart by what was reported. centreOf and tickOf turn an item's
// index, counted from 0, into a point of the viewport.
class CheckListBoxTest : public ::testing::Test {
public:
  CheckListBox list;

  void SetUp() override {
    for (const char* text : {"Первое", "Второе", "Третье"})
      list.addItem(QString::fromUtf8(text));
    list.resize(300, 200);
    list.show();
    list.activateWindow();
    // Key presses need an active window; if it does not become active, the test's body is not run.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
  }

  QPoint centreOf(int index) const { return list.visualItemRect(list.item(index)).center(); }
  // Aims half a row's height in from the left edge, where the tick box lies: in a row 20 high that
  // starts at 0, the point is x = 10.
  QPoint tickOf(int index) const {
    const QRect rect = list.visualItemRect(list.item(index));
    return QPoint(rect.left() + rect.height() / 2, rect.center().y());
  }
};

} // namespace

TEST_F(CheckListBoxTest, ItemsStartUntickedAndEnabled) {
  ASSERT_EQ(list.count(), 3);
  for (int i = 0; i < list.count(); ++i) {
    EXPECT_FALSE(list.checked(i)) << i;
    EXPECT_TRUE(list.itemEnabled(i)) << i;
  }
  EXPECT_EQ(list.itemText(1), QStringLiteral("Второе"));
  // An index past the end gives an empty text and no tick, not an error.
  EXPECT_EQ(list.itemText(7), QString());
  EXPECT_FALSE(list.checked(7));
}

TEST_F(CheckListBoxTest, CodeTicksWithoutReportingAChange) {
  QSignalSpy ticks(&list, &CheckListBox::clickCheck);
  list.setChecked(2, true);
  list.setItemEnabled(0, false);
  EXPECT_TRUE(list.checked(2));
  EXPECT_FALSE(list.itemEnabled(0));
  EXPECT_EQ(ticks.count(), 0);
  list.clear();
  EXPECT_EQ(list.count(), 0);
}

TEST_F(CheckListBoxTest, OperatorTickIsReportedWithItsIndex) {
  QSignalSpy ticks(&list, &CheckListBox::clickCheck);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, tickOf(1));
  EXPECT_TRUE(list.checked(1));
  ASSERT_EQ(ticks.count(), 1);
  EXPECT_EQ(ticks.at(0).at(0).toInt(), 1);
}

TEST_F(CheckListBoxTest, DisabledItemKeepsItsTick) {
  list.setChecked(1, true);
  list.setItemEnabled(1, false);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, tickOf(1));
  EXPECT_TRUE(list.checked(1));
  // The same click now clears the tick, which proves that the point hits the box and that only the
  // disabling held it back before.
  list.setItemEnabled(1, true);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, tickOf(1));
  EXPECT_FALSE(list.checked(1));
}

TEST_F(CheckListBoxTest, ClickAndKeysMoveTheHighlightAndReportAClick) {
  QSignalSpy clicks(&list, &CheckListBox::clicked);
  // The middle of the row lies away from the tick box, so this click is a choice of the item.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(2));
  EXPECT_EQ(list.itemIndex(), 2);
  EXPECT_EQ(clicks.count(), 1);
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_EQ(list.itemIndex(), 1);
  EXPECT_EQ(clicks.count(), 2);
  list.setItemIndex(0);
  EXPECT_EQ(clicks.count(), 2) << "a highlight set by code is no click";
}
