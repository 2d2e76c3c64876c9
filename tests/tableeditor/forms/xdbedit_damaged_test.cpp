// The member list of the demonstration's regional subgroup edited over a
// damaged memo file: the box names the actual table and memo file, which the
// operator repairs, not the working copies of the temporary folder; a memo
// shown in the grid is named when the grid first reads it, a hidden one when
// the save reads the table.
#include "engine/xdbengine.h"
#include "platform/core/dbf.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/widgets/dbgrid.h"
#include "support/damaged_tables.h"
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "tableeditor/xdbedit.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

namespace {

class DamagedMemberList : public DemonstrationFixture {
protected:
  void SetUp() override {
    startProgram();
    enterCampaign(3);
  }
  QString actual(const char* name) const {
    return window->Engine->PathOf(QStringLiteral("a"), QString::fromLatin1(name));
  }
  QString working(const char* name) const {
    return window->Engine->PathOf(QStringLiteral("t"), QString::fromLatin1(name));
  }

  // The first two members get other powers, and the second one's pointer is
  // then set to the first one's, as a record copied by hand would have it.
  void damage() {
    const QString host = platform::toHostPath(actual("rsg_reflist.dbf"));
    {
      platform::DbfTable table(host, platform::DbfTable::ReadWrite);
      const int field = table.fieldIndex(QStringLiteral("PMORE"));
      ASSERT_GE(field, 0);
      table.setText(0, field, QStringLiteral("Сбор подписей"));
      table.setText(1, field, QStringLiteral("Агитация"));
    }
    testsupport::copyMemoPointer(host, QStringLiteral("PMORE"), 0, 1);
  }

  // The damage named on the actual files, the working copies not named.
  void expectActualNamed(const QString& box) {
    EXPECT_TRUE(box.contains(actual("rsg_reflist.dbf"), Qt::CaseInsensitive)) << box.toStdString();
    EXPECT_TRUE(box.contains(actual("rsg_reflist.dbt"), Qt::CaseInsensitive)) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("поле PMORE: примечание в файле"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("начинается и примечание записи"))) << box.toStdString();
    EXPECT_FALSE(box.contains(working("rsg_reflist"), Qt::CaseInsensitive)) << box.toStdString();
  }

  // Waits, at most five seconds, until a box beyond the first ones has been
  // shown.
  bool boxShown(qsizetype before) {
    QElapsedTimer waited;
    waited.start();
    while (dialogs.boxes().size() == before && waited.elapsed() < 5000)
      QTest::qWait(10);
    return dialogs.boxes().size() > before;
  }
};

} // namespace

// The powers column shown by the campaign's dictionary: the grid reads the
// damaged memo as it paints the rows, and says so at once.
TEST_F(DamagedMemberList, AShownMemoIsNamedWhenTheGridFirstReadsIt) {
  damage();
  platform::IniFile(window->Engine->ListDir() + QStringLiteral("rsg_reflist.ini"))
      .writeInteger(QStringLiteral("hidden"), QStringLiteral("PMORE"), 0);
  dialogs.ok();
  const qsizetype before = dialogs.boxes().size();
  whenModal<TfTEdit>([&](TfTEdit& editor) {
    editor.resize(1280, 800);
    QApplication::processEvents(); // laid out at that size
    // The operator scrolls to the powers.
    platform::DBGrid& grid = *editor.DBGrid1;
    grid.scrollTo(grid.model()->index(1, grid.columnOfField(QStringLiteral("PMORE"))));
    EXPECT_TRUE(boxShown(before));
    editor.btQuit->click();
  });
  ASSERT_TRUE(window->N55->isVisible());
  window->N55->trigger();
  ASSERT_EQ(dialogs.boxes().size(), before + 1) << dialogs.texts().join(" | ").toStdString();
  expectActualNamed(dialogs.boxes().last().text);
}

// The powers hidden, as installed: the save reads the table whole to order
// it, and the box names the damage in the actual table, not a fault of the
// dictionary's conditions.
TEST_F(DamagedMemberList, AHiddenMemoIsNamedWhenTheSaveReadsIt) {
  damage();
  // The demonstration's subgroup is small: the save says so and goes on.
  dialogs.ok(QStringLiteral("Число членов региональной подгруппы меньше 100")).ok();
  whenModal<TfTEdit>([&](TfTEdit& editor) { editor.btSave->click(); });
  const qsizetype before = dialogs.boxes().size();
  window->N55->trigger();
  ASSERT_EQ(dialogs.boxes().size(), before + 2) << dialogs.texts().join(" | ").toStdString();
  const QString box = dialogs.boxes().last().text;
  EXPECT_TRUE(box.startsWith(QStringLiteral("Таблица ") + actual("rsg_reflist.dbf") +
                             QStringLiteral(" сохранена без упорядочения: Таблица \"")))
      << box.toStdString();
  EXPECT_FALSE(box.contains(QStringLiteral("не приняты"))) << box.toStdString();
  expectActualNamed(box);
}
