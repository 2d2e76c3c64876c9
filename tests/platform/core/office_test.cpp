// The office layer's factory and the recording application that the runner's
// tests stand on.
#include "platform/core/error.h"
#include "platform/core/office.h"
#include "support/recording_office.h"

#include <gtest/gtest.h>

namespace {

TEST(Office, WithoutFactoryNoApplicationIsMade) {
  platform::setOfficeFactory(nullptr);
  EXPECT_THROW(platform::createOfficeApplication(), platform::Error);
}

TEST(Office, RecordingApplicationRecordsEveryCall) {
  // The recorder has to exist before an application is created: with no factory set,
  // createOfficeApplication() throws.
  testsupport::RecordingOffice office;
  {
    // The inner block ends the application's life while the recorder lives on, so that the final
    // "destroy" can be read from its list.
    auto app = platform::createOfficeApplication();
    app->connect();
    app->setVisible(false);
    app->setCaption(QStringLiteral("Формирование списка"));
    app->openDocument(QStringLiteral("c:\\docs\\prop_gd.doc"));
    app->runMacro(QStringLiteral("list_print"));
    app->disconnect();
    // Disconnecting does not destroy: the application counts as alive until its owner goes out of
    // scope.
    EXPECT_EQ(office.alive(), 1);
  }
  EXPECT_EQ(office.alive(), 0);
  EXPECT_EQ(
      office.calls(),
      QStringList({"create", "connect", "setVisible(0)", "setCaption(Формирование списка)",
                   "openDocument(c:\\docs\\prop_gd.doc)", "runMacro(list_print)", "disconnect", "destroy"}));
}

TEST(Office, RecordingApplicationFailsAtTheStepItIsTold) {
  using Step = std::function<void(platform::OfficeApplication&)>;
  const std::pair<const char*, Step> steps[] = {
      {"connect", [](platform::OfficeApplication& a) { a.connect(); }},
      {"setVisible", [](platform::OfficeApplication& a) { a.setVisible(true); }},
      {"setCaption", [](platform::OfficeApplication& a) { a.setCaption(QStringLiteral("x")); }},
      {"openDocument", [](platform::OfficeApplication& a) { a.openDocument(QStringLiteral("c:\\x.doc")); }},
      {"runMacro", [](platform::OfficeApplication& a) { a.runMacro(QStringLiteral("list_print")); }},
      {"disconnect", [](platform::OfficeApplication& a) { a.disconnect(); }},
  };
  // One round for each step as the failing one. Within a round all six steps are still called in
  // order, which shows that the failure hits the named step alone and that the steps after it work
  // again.
  for (const auto& [failing, unused] : steps) {
    testsupport::RecordingOffice office;
    office.failAt(QString::fromLatin1(failing));
    auto app = platform::createOfficeApplication();
    for (const auto& [name, step] : steps) {
      if (QLatin1String(name) == QLatin1String(failing))
        EXPECT_THROW(step(*app), platform::Error) << name;
      else
        EXPECT_NO_THROW(step(*app)) << failing << " / " << name;
    }
    // The application is still alive here, so no "destroy" is in the list: 1 + 6 = 7.
    EXPECT_EQ(office.calls().size(), 7) << failing; // create and the six steps, the failing one included
  }
  testsupport::RecordingOffice office;
  // When creation itself fails, the caller gets no object and none may be left counted as alive.
  office.failAt(QStringLiteral("create"));
  EXPECT_THROW(platform::createOfficeApplication(), platform::Error);
  EXPECT_EQ(office.alive(), 0);
}

} // namespace
