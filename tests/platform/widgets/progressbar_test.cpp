#include "platform/widgets/progressbar.h"
#include "tests/support/paint_counter.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using platform::ProgressBar;

// A long run on the window thread never returns to the event loop; the bar and
// the label beside it must paint all the same.
TEST(ProgressBar, PaintsDuringALongRunWithoutTheEventLoop) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* label = new QLabel(QStringLiteral("Подготовка документа: 0 из 20"));
  auto* bar = new ProgressBar;
  layout->addWidget(label);
  layout->addWidget(bar);
  window.resize(300, 80);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(50);
  PaintCounter barPaints, labelPaints;
  bar->installEventFilter(&barPaints);
  label->installEventFilter(&labelPaints);
  bar->setRange(0, 20);
  bar->setStep(1);
  bar->setPosition(0);
  for (int i = 1; i <= 20; ++i) {
    label->setText(QStringLiteral("Подготовка документа: %1 из 20").arg(i));
    platform::repaintNow(label);
    bar->stepIt();
  }
  EXPECT_EQ(bar->position(), 20);
  EXPECT_GE(barPaints.paints, 20);
  EXPECT_GE(labelPaints.paints, 20);
  bar->stepIt();
  EXPECT_EQ(bar->position(), 1) << "past the maximum it starts over";
}
