// The list editor over a persons table whose memo file is damaged: the box
// names the actual table and memo file, which the operator repairs, and not
// the working copies of the temporary folder.
#include "engine/xdbengine.h"
#include "lists/xList.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "support/damaged_tables.h"
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"

#include <QAction>
#include <QTimer>

namespace {

class DamagedPersonsMemo : public DemonstrationFixture {
protected:
  void SetUp() override {
    startProgram();
    enterCampaign(1);
    platform::IniFile hints(window->Engine->ListDir() + QStringLiteral("hints.ini"));
    hints.writeInteger(QStringLiteral("hints"), QStringLiteral("p2list"), 0);
  }
  QString actual(const char* name) const {
    return window->Engine->PathOf(QStringLiteral("a"), QString::fromLatin1(name));
  }
  QString working(const char* name) const {
    return window->Engine->PathOf(QStringLiteral("t"), QString::fromLatin1(name));
  }
};

} // namespace

// The third person's UINFO pointer copied from the first one's: the list
// does not open, and the box names the actual persons table and memo file.
TEST_F(DamagedPersonsMemo, TheListEntryNamesTheActualTableToRepair) {
  testsupport::copyMemoPointer(platform::toHostPath(actual("persons.dbf")), QStringLiteral("UINFO"), 0, 2);
  // The editor ends by itself; one that stays up is closed and fails.
  QTimer leftOpen;
  leftOpen.setSingleShot(true);
  QObject::connect(&leftOpen, &QTimer::timeout, [] {
    if (auto* editor = activeModal<TForm21>()) {
      ADD_FAILURE() << "the list editor opened over the damaged table";
      editor->setModalResult(platform::mrCancel);
    }
  });
  leftOpen.start(10000);
  dialogs.ok();
  ASSERT_TRUE(window->N28->isVisible());
  const qsizetype before = dialogs.boxes().size();
  window->N28->trigger();
  ASSERT_EQ(dialogs.boxes().size(), before + 1) << dialogs.texts().join(" | ").toStdString();
  const QString box = dialogs.boxes().last().text;
  EXPECT_TRUE(box.contains(actual("persons.dbf"), Qt::CaseInsensitive)) << box.toStdString();
  EXPECT_TRUE(box.contains(actual("persons.dbt"), Qt::CaseInsensitive)) << box.toStdString();
  EXPECT_TRUE(box.contains(QStringLiteral("с блока 1 начинается и примечание записи"))) << box.toStdString();
  EXPECT_FALSE(box.contains(working("persons"), Qt::CaseInsensitive)) << box.toStdString();
}
