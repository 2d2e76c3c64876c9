// The person chooser: its rows from a table, the choice handed back in row
// order, a double click taking one row, "Печать" without a choice staying
// open, and the window as the operator sees it.
#include "engine/xdbengine.h"
#include "export/xcsel.h"
#include "support/db_fixture.h"
#include "support/engine_tables_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// Each test opens TForm9 on the same three-row persons table and hands it the fixture's list, then
// drives the form by calling its handlers directly or from inside a modal run. The outcome is read
// from two places, the modal result and the caller's list, because a refused or abandoned choice
// must leave the list alone. The form works on the caller's own list, so acceptance shows up there
// without a getter.
class ChooserForm : public EngineTablesFixture {
protected:
  // The second person has no MID_NAME, so her row shows whether an absent part leaves a stray
  // space in the label.
  QString card() {
    return table("plist", "a", "persons.dbf",
                 {{{"PERSONCODE", "A1"},
                   {"LAST_NAME", "Антонов"},
                   {"FIRST_NAME", "Антон"},
                   {"MID_NAME", "Антонович"},
                   {"DATE_BIRTH", "01.01.1961"}},
                  {{"PERSONCODE", "B2"},
                   {"LAST_NAME", "Белова"},
                   {"FIRST_NAME", "Белла"},
                   {"DATE_BIRTH", "02.02.1972"}},
                  {{"PERSONCODE", "C3"},
                   {"LAST_NAME", "Васильев"},
                   {"FIRST_NAME", "Василий"},
                   {"MID_NAME", "Петрович"},
                   {"DATE_BIRTH", "03.03.1983"}}});
  }
  // A non-empty start value makes any write visible, even one that only clears the list.
  QStringList selected{"untouched"};
};

TEST_F(ChooserForm, TheChoiceComesBackInRowOrder) {
  TForm9 form(nullptr, *engine, card(), selected);
  EXPECT_EQ(form.windowTitle(), "Печать сведений об имуществе");
  ASSERT_EQ(form.ListBox1->count(), 3);
  EXPECT_EQ(form.ListBox1->item(1)->text(), "Белова Белла, 02.02.1972");
  // The key joins surname, first name, middle name and birth date with no separator.
  EXPECT_EQ(form.RowPersonKeys[0], "АнтоновАнтонАнтонович01.01.1961");

  // "Печать" with nothing chosen keeps the window and the caller's list.
  form.Button1Click();
  EXPECT_EQ(form.modalResult(), platform::mrNone);
  EXPECT_EQ(selected, QStringList("untouched"));

  // Row 2 is selected before row 0, so getting A1, C3 proves row order, not click order.
  form.ListBox1->item(2)->setSelected(true);
  form.ListBox1->item(0)->setSelected(true);
  form.Button1Click();
  EXPECT_EQ(form.modalResult(), platform::mrOk);
  EXPECT_EQ(selected, QStringList({"A1", "C3"}));
}

TEST_F(ChooserForm, ADoubleClickTakesItsRowAlone) {
  TForm9 form(nullptr, *engine, card(), selected);
  form.Button3Click();
  EXPECT_EQ(form.ListBox1->selectedItems().size(), 3);
  // NoUpdate moves the current row while all three stay selected, so the result B2 must come from
  // the current row.
  form.ListBox1->setCurrentRow(1, QItemSelectionModel::NoUpdate);
  form.ListBox1DblClick();
  EXPECT_EQ(form.modalResult(), platform::mrOk);
  EXPECT_EQ(selected, QStringList("B2"));
  form.Button4Click();
  EXPECT_TRUE(form.ListBox1->selectedItems().isEmpty());
}

TEST_F(ChooserForm, CancelAndTheFrameLeaveTheChoice) {
  TForm9 form(nullptr, *engine, card(), selected);
  const int result = execWhile(form, [&] { form.Button2->click(); });
  EXPECT_EQ(result, platform::mrClosed);
  TForm9 other(nullptr, *engine, card(), selected);
  EXPECT_EQ(execWhile(other, [&] { other.close(); }), platform::mrCancel);
  EXPECT_EQ(selected, QStringList("untouched"));
}

TEST_F(ChooserForm, Picture) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  TForm9 form(nullptr, *engine, card(), selected);
  form.ListBox1->item(1)->setSelected(true);
  // A maximized window would not keep the fixed size, so its state is reset before the resize.
  form.setWindowState(Qt::WindowNoState);
  form.resize(760, 460);
  snapshot(form, "chooser");
}

} // namespace
