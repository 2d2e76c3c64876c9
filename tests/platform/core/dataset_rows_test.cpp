// Reading rows without moving the cursor, and the place of a row being
// inserted: what grids need to paint a dataset.
#include "tests/support/db_fixture.h"
#include "tests/support/qt_print.h"
#include "tests/support/temp_drive.h"

#include "platform/core/error.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace platform;

// Checks that textAt reads a row by number while the cursor, the state and an unposted edit stay
// as they are, and that insertRecNo tells where a new row will stand. Rows count from 1, which
// leaves 0 to mean that no row is being inserted. The spy on rowMoved is attached after the cursor
// has been placed, so it counts only what the reads cause.
TEST(DataSetRows, TextAtReadsAnyRowWithoutMoving) {
  TempDrive drive;
  const QString path = QStringLiteral("c:\\t.dbf");
  makeTable(path, {{"NAME", 'C', 20}}, {{QStringLiteral("Иванов")}, {QStringLiteral("Петров")}, {"x"}});
  Table table(path);
  table.open();
  table.setRecNo(3);
  table.prior();
  table.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("Петренко"));
  QSignalSpy moves(&table, &DataSet::rowMoved);
  EXPECT_EQ(table.textAt(1, 0), QStringLiteral("Иванов"));
  EXPECT_EQ(table.textAt(2, 0), QStringLiteral("Петренко")) << "the row being edited shows what is typed";
  // A row past the end reads as empty, while an unknown column throws.
  EXPECT_EQ(table.textAt(4, 0), QString());
  EXPECT_THROW(table.textAt(1, 5), Error);
  EXPECT_EQ(table.recNo(), 2);
  EXPECT_EQ(table.state(), DataSetState::Edit);
  EXPECT_EQ(moves.count(), 0);
}

TEST(DataSetRows, InsertRecNoIsWhereThePostedRowStands) {
  TempDrive drive;
  const QString path = QStringLiteral("c:\\t.dbf");
  makeTable(path, {{"NAME", 'C', 20}}, {{"a"}, {"b"}, {"c"}});
  Table table(path);
  table.open();
  EXPECT_EQ(table.insertRecNo(), 0);
  table.setRecNo(2);
  table.insert();
  // The new row takes number 2 and pushes "b" to 3.
  EXPECT_EQ(table.insertRecNo(), 2);
  table.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("new"));
  table.post();
  EXPECT_EQ(table.recNo(), 2);
  EXPECT_EQ(table.textAt(2, 0), QStringLiteral("new"));
  table.append();
  // With the posted row there are four, so an appended one will be the fifth.
  EXPECT_EQ(table.insertRecNo(), 5);
  table.cancel();
  EXPECT_EQ(table.insertRecNo(), 0);
}
