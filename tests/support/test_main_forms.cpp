// Tests of forms run inside a QApplication on the offscreen platform, so they
// need no display.
#include "scripted_dialogs.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A box that no test scripted fails that test instead of waiting; the layout
  // is Russian unless a test says otherwise.
  ScriptedDialogs unscripted;
  ScriptedKeyboard keyboard(QStringLiteral("00000419"));
  return RUN_ALL_TESTS();
}
