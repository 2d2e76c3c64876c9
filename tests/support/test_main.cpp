// Tests of logic run inside a QCoreApplication: they need no display and can
// reach no widget.
#include "number_locale.h"
#include "scripted_dialogs.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A box that no test scripted fails that test instead of waiting; the layout
  // and the number texts are Russian unless a test says otherwise.
  ScriptedDialogs unscripted;
  ScriptedKeyboard keyboard(QStringLiteral("00000419"));
  PinnedNumberLocale numbers(QLocale(QLocale::Russian, QLocale::Russia));
  return RUN_ALL_TESTS();
}
