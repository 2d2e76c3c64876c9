// Tests of forms run inside a QApplication on the offscreen platform, so they
// need no display.
#include "form_driver.h"
#include "number_locale.h"
#include "platform/widgets/application.h"
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {
// Fails a test that ends while an action it set up for a window is still
// waiting for that window, before the next test starts.
class ActsNotDoneCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { failActsNotDone(); }
};
} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's own application object, with its last guard of the handlers.
  platform::GuardedApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // Appended last, so it runs before the printer reports the test's end.
  ::testing::UnitTest::GetInstance()->listeners().Append(new ActsNotDoneCheck);
  // A box that no test scripted fails that test instead of waiting; the layout
  // and the number texts are Russian unless a test says otherwise.
  ScriptedDialogs unscripted;
  ScriptedKeyboard keyboard(QStringLiteral("00000419"));
  PinnedNumberLocale numbers(QLocale(QLocale::Russian, QLocale::Russia));
  return RUN_ALL_TESTS();
}
