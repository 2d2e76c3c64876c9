// Tables in grids and the grid view dictionary.
#include "engine/xviset.h"
#include "platform/core/dataset.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "support/engine_fixture.h"

#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Opens a copied plist.dbf through the engine and checks what binding, closing and the view
// dictionary do to the grid. The grid is already filled by OpenInGrid when a test body starts, so
// columns can be looked up by field name at once. The dictionary tests write ini files under
// base1\list first, then call SetupGrid or ApplyGridView, and read visibility, width, title,
// colour and pick list back from the grid. The last test opens separate grids over two other
// tables and their installed dictionaries.
class GridView : public EngineFixture {
protected:
  void SetUp() override {
    engine = makeEngine();
    // Set before OpenInGrid, because the grid's data source is expected to have this object as its
    // parent.
    engine->OwnerForm = &owner;
    copyTemplate("plist", "base1\\actual\\plist.dbf");
    table = engine->PathOf("a", "plist.dbf");
    engine->OpenInGrid(table, grid);
  }

  int column(const char* field) { return grid.columnOfField(field); }

  // Members are destroyed in reverse order, so the engine goes while the grid and the owner it was
  // given still exist.
  QObject owner;
  platform::DBGrid grid;
  std::unique_ptr<tdbengine> engine;
  QString table;
};

TEST_F(GridView, OpenBindAndClose) {
  ASSERT_NE(grid.dataSource(), nullptr);
  EXPECT_EQ(grid.dataSource()->parent(), &owner);
  // A QPointer turns null when its object is deleted, so the state after CloseGrid can be tested
  // without touching freed memory.
  QPointer<platform::DataSet> dataset = grid.dataSource()->dataSet();
  ASSERT_TRUE(dataset);
  EXPECT_TRUE(dataset->active());
  EXPECT_GE(column("LAST_NAME"), 0);

  platform::DBNavigator navigator;
  platform::DBGrid unbound;
  engine->BindNavigator(unbound, navigator);
  EXPECT_EQ(navigator.dataSource(), nullptr);
  engine->BindNavigator(grid, navigator);
  EXPECT_EQ(navigator.dataSource(), grid.dataSource());

  QPointer<platform::DataSource> source = grid.dataSource();
  engine->CloseGrid(grid);
  // Closing deletes the data set, while the data source stays alive under its parent.
  EXPECT_FALSE(dataset);
  EXPECT_TRUE(source);
}

TEST_F(GridView, NoHiddenSectionHidesEveryColumn) {
  writeText("base1\\list\\plist.ini", "[caption]\r\nLAST_NAME=Фамилия\r\n");
  engine->SetupGrid(table, grid);
  for (int c = 0; c < grid.dataModel()->columnCount(); ++c)
    EXPECT_FALSE(grid.columnVisible(c)) << c;
  EXPECT_EQ(grid.columnTitle(column("LAST_NAME")), "Фамилия");
}

TEST_F(GridView, DictionaryLaysOutTheColumns) {
  // Only an explicit 0 shows a column: 1 and "да" hide it, and so does a missing key, as for
  // PERSONCODE. Field names match in either case (mid_name). Widths of 0 and -5 leave the current
  // width alone.
  writeText("base1\\list\\plist.ini",
            "[hidden]\r\nLAST_NAME=0\r\nFIRST_NAME=0\r\nmid_name=0\r\nONAME=1\r\nSCODE=да\r\n"
            "[width]\r\nLAST_NAME=150\r\nFIRST_NAME=0\r\nMID_NAME=-5\r\n"
            "[caption]\r\nLAST_NAME=Фамилия\r\nFIRST_NAME=Имя\r\n"
            "[list]\r\nSCODE=1\r\nDTYPE=1\r\nPMEMBER=\r\n"
            "[SCODE_list]\r\nlistname=subjects\r\nlistvalues=codes\r\n"
            "[DTYPE_list]\r\nlistname=nowhere\r\nlistvalues=docs\r\n");
  writeText("base1\\list\\flc.ini", "[plist.dbf]\r\nLAST_NAME:notempty=\r\nfirst_name:notempty=\r\n"
                                    "MID_NAME:notempty=\r\n[ulist.dbf]\r\nSCODE:notempty=\r\n");
  // The pick list takes the part before the equals sign, in file order: "77=Москва" gives 77, and
  // a bare "50" counts too. The [other] section is not mixed in.
  writeText("base1\\list\\subjects.ini", "[codes]\r\n77=Москва\r\n50\r\n01=Адыгея\r\n[other]\r\nx=1\r\n");
  // A list set beforehand shows that a dictionary whose list file was not written empties the old
  // choices instead of keeping them.
  grid.setColumnPickList(column("DTYPE"), {"старый"});
  const int firstWidth = grid.columnWidth(column("FIRST_NAME"));
  const int midWidth = grid.columnWidth(column("MID_NAME"));
  const QString midTitle = grid.columnTitle(column("MID_NAME"));

  engine->SetupGrid(table, grid);

  EXPECT_TRUE(grid.columnVisible(column("LAST_NAME")));
  EXPECT_TRUE(grid.columnVisible(column("MID_NAME")));
  EXPECT_TRUE(grid.columnVisible(column("FIRST_NAME")));
  EXPECT_FALSE(grid.columnVisible(column("ONAME")));
  EXPECT_FALSE(grid.columnVisible(column("SCODE")));
  EXPECT_FALSE(grid.columnVisible(column("PERSONCODE")));

  EXPECT_EQ(grid.columnWidth(column("LAST_NAME")), 150);
  EXPECT_EQ(grid.columnWidth(column("FIRST_NAME")), firstWidth);
  EXPECT_EQ(grid.columnWidth(column("MID_NAME")), midWidth);

  EXPECT_EQ(grid.columnTitle(column("FIRST_NAME")), "Имя");
  EXPECT_EQ(grid.columnTitleColor(column("LAST_NAME")), platform::infoBackgroundColor());
  EXPECT_EQ(grid.columnTitleColor(column("FIRST_NAME")), platform::infoBackgroundColor());
  // Mandatory, but without a caption: neither retitled nor coloured.
  EXPECT_EQ(grid.columnTitle(column("MID_NAME")), midTitle);
  EXPECT_NE(grid.columnTitleColor(column("MID_NAME")), platform::infoBackgroundColor());

  EXPECT_EQ(grid.columnPickList(column("SCODE")), QStringList({"77", "50", "01"}));
  EXPECT_EQ(grid.columnPickList(column("DTYPE")), QStringList());
  EXPECT_EQ(grid.columnPickList(column("PMEMBER")), QStringList());
}

TEST_F(GridView, NoRulesSectionMarksNothing) {
  writeText("base1\\list\\plist.ini", "[caption]\r\nLAST_NAME=Фамилия\r\n");
  writeText("base1\\list\\flc.ini", "[plist.dbf]\r\nLAST_NAME:notempty=\r\n");
  // Called directly to choose the last argument. The caption is applied, yet the notempty rule for
  // LAST_NAME does not colour its title.
  ApplyGridView(engine->TableIniPath(table), engine->ListDir(), grid, "");
  EXPECT_EQ(grid.columnTitle(column("LAST_NAME")), "Фамилия");
  EXPECT_NE(grid.columnTitleColor(column("LAST_NAME")), platform::infoBackgroundColor());
}

// The journal and the district reference book open with their installed
// dictionaries: every shown column is wide enough for its title.
TEST_F(GridView, InstalledDictionariesShowEveryTitleWhole) {
  for (const char* name : {"log", "obase"}) {
    SCOPED_TRACE(name);
    const QString table = QStringLiteral("base1\\list\\%1.dbf").arg(QLatin1String(name));
    copyTemplate(name, table);
    QFile installed(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/install/%1.ini").arg(QLatin1String(name)));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    drive.writeFile(winPath(QStringLiteral("base1\\list\\%1.ini").arg(QLatin1String(name))),
                    installed.readAll());
    platform::DBGrid shown;
    engine->OpenInGrid(winPath(table), shown);
    engine->SetupGrid(winPath(table), shown);
    int visible = 0;
    for (int c = 0; c < shown.dataModel()->columnCount(); ++c) {
      if (!shown.columnVisible(c)) continue;
      ++visible;
      EXPECT_GE(shown.columnWidth(c), shown.horizontalHeader()->sectionSizeHint(c))
          << shown.columnTitle(c).toStdString();
    }
    // Without this check a dictionary hiding every column would pass with no width compared.
    EXPECT_GT(visible, 0);
    engine->CloseGrid(shown);
  }
}

} // namespace
