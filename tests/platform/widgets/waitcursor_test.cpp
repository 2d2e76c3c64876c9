// A window while a child process runs, under the real wait cursor: it
// repaints, shows the wait cursor and takes no click.
#include "platform/core/process.h"
#include "platform/widgets/services.h"
#include "tests/support/paint_counter.h"

#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(WaitCursor, WindowRepaintsUnderTheWaitCursorAndTakesNoClick) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* button = new QPushButton(QStringLiteral("Импорт"));
  layout->addWidget(button);
  window.resize(200, 60);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  PaintCounter paints;
  button->installEventFilter(&paints);

  platform::installWaitCursor();
  // The program runs until the window has repainted under it: without the
  // repaints it runs into its time limit.
  QTemporaryDir dir;
  const QString repainted = dir.filePath(QStringLiteral("repainted"));
  QList<Qt::CursorShape> shapes;
  QTimer during;
  QObject::connect(&during, &QTimer::timeout, [&] {
    shapes << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                 : Qt::ArrowCursor);
    if (paints.paints > 1) QFile(repainted).open(QIODevice::WriteOnly);
    button->update();
    QTest::mouseClick(button, Qt::LeftButton);
  });
  during.start(60);
  const auto result =
      platform::runAndWait(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("until [ -e \"$1\" ]; do sleep 0.02; done"),
                            QStringLiteral("sh"), repainted},
                           QString(), std::chrono::seconds(20));
  during.stop();
  platform::setWaitIndicator(nullptr);

  EXPECT_TRUE(result.succeeded());
  ASSERT_FALSE(shapes.isEmpty());
  EXPECT_EQ(shapes, QList<Qt::CursorShape>(shapes.size(), Qt::WaitCursor));
  EXPECT_GT(paints.paints, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Afterwards the window takes clicks again.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

} // namespace
