// The registry stand-in: the two values the journal reads come from the host.
#include "platform/core/registry.h"

#include <gtest/gtest.h>

namespace {

const QString kVersion = QStringLiteral("\\Software\\Microsoft\\Windows NT\\CurrentVersion");
const QString kControl = QStringLiteral("\\System\\CurrentControlSet\\Control");

TEST(Registry, HostAnswersAndScriptedValues) {
  // Values set by setValue() outlive the call that set them, so the test starts from the host's
  // own answers.
  platform::registry::reset();
  EXPECT_FALSE(platform::registry::readLocalMachine(kVersion, "ProductName").isEmpty());
  const QString user = platform::registry::readLocalMachine(kControl, "Current User");
  EXPECT_FALSE(user.isEmpty());
  // Key and name are matched loosely: case, the blank in "Current User" and the backslashes at
  // either end of the key make no difference.
  EXPECT_EQ(platform::registry::readLocalMachine("system\\currentcontrolset\\control\\", "CURRENTUSER"),
            user);
  EXPECT_EQ(platform::registry::readLocalMachine(kControl, "Other"), "");

  // A value set here goes before the host's answer until reset() drops it.
  platform::registry::setValue(kVersion, "ProductName", "Microsoft Windows 2000");
  EXPECT_EQ(platform::registry::readLocalMachine(kVersion, "productname"), "Microsoft Windows 2000");
  platform::registry::reset();
  EXPECT_NE(platform::registry::readLocalMachine(kVersion, "ProductName"), "Microsoft Windows 2000");
}

} // namespace
