// Tests of logic run inside a QCoreApplication: they need no display and can
// reach no widget.
#include "scripted_dialogs.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A box that no test scripted fails that test instead of waiting; the layout
  // is Russian unless a test says otherwise.
  ScriptedDialogs unscripted;
  ScriptedKeyboard keyboard(QStringLiteral("00000419"));
  return RUN_ALL_TESTS();
}
