// The report options of the proportional list print: the form as the operator
// sees it, and the two option files it writes however it is closed.
#include "printing/konfpas.h"
#include "printing/listprints.h"
#include "printing/print_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"
#include "support/window_manager.h"

#include "platform/core/error.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The option files are compared byte for byte: "1" for a checked box and "0" for a cleared one.
// The form is driven either directly through execWhile or from inside the print. In the second
// case the whenModal handler has to be set before the print is called, because the modal form
// holds the print up until it is closed.
class ReportOptions : public PrintFixture {
protected:
  QByteArray option(const QString& path) { return platform::files::readFile(path); }
};

TEST_F(ReportOptions, BothOptionsAreOnAtEveryShowingAndOkWritesThem) {
  // The second pass builds a new form when the first has already left both files behind.
  for (int showing = 0; showing < 2; ++showing) {
    TForm26 form(nullptr);
    bool passport = false, address = false;
    // The box states are copied out before the click and compared once execWhile has returned.
    execWhile(form, [&] {
      passport = form.CheckBox1->isChecked();
      address = form.CheckBox2->isChecked();
      if (showing == 0) snapshot(form, "report_options");
      form.Button1->click();
    });
    EXPECT_TRUE(passport);
    EXPECT_TRUE(address);
    EXPECT_EQ(option(printing::PassportOptionPath()), "1");
    EXPECT_EQ(option(printing::AddressOptionPath()), "1");
  }
  TForm26 form(nullptr);
  EXPECT_EQ(form.windowTitle(), "Параметры отчета");
  EXPECT_EQ(form.GroupBox1->title(), "Использовать в отчете:");
  EXPECT_EQ(form.CheckBox1->text(), "Паспорт");
  EXPECT_EQ(form.CheckBox2->text(), "Конфеденциальную часть адреса");
  EXPECT_EQ(form.Button1->text(), "OK");
  EXPECT_TRUE(form.Button1->font().bold());
}

// A dialog of fixed size: the window manager gives it no resize handle (an
// empty strip under its button).
TEST_F(ReportOptions, TheFormHasNoResizeHandle) {
  RUN_UNDER_WINDOW_MANAGER();
  TForm26 form(nullptr);
  // The expected value is an optional that holds false, so a run that yields no answer fails just
  // as a resizable frame does.
  EXPECT_EQ(desktop::resizableWhileRunning(form, form.Button1, QStringLiteral("report_options_frame")),
            std::optional<bool>(false));
}

TEST_F(ReportOptions, TheCloseBoxWritesTheChoiceAsOkDoes) {
  // The mixed pairs tell the two files apart: {true, false} must give "1" for the passport and "0"
  // for the address, so swapped paths would show.
  const struct {
    bool passport, address, byCloseBox;
  } cases[] = {{false, false, true}, {false, false, false}, {true, false, true}, {false, true, false}};
  for (const auto& c : cases) {
    TForm26 form(nullptr);
    execWhile(form, [&] {
      form.CheckBox1->setChecked(c.passport);
      form.CheckBox2->setChecked(c.address);
      if (c.byCloseBox)
        form.close();
      else
        form.Button1->click();
    });
    EXPECT_EQ(option(printing::PassportOptionPath()), c.passport ? "1" : "0") << c.byCloseBox;
    EXPECT_EQ(option(printing::AddressOptionPath()), c.address ? "1" : "0") << c.byCloseBox;
    EXPECT_TRUE(form.WriteFailure.isEmpty());
  }
}

TEST_F(ReportOptions, TheProportionalListPrintGoesOnAfterTheOptionsAndStopsWhenTheyCannotBeWritten) {
  whenModal<TForm26>([](TForm26& modalWindow) {
    auto* form = &modalWindow;
    form->CheckBox1->setChecked(false);
    form->close();
  });
  printing::PrintProportionalList(context(), [] { printing::ShowReportOptions(nullptr); });
  EXPECT_EQ(option(printing::PassportOptionPath()), "0");
  EXPECT_EQ(opened(), "c:\\Pelvorn\\docs\\prop_gd.doc");

  // A file that cannot be written: the box names it, nothing else happens.
  platform::files::removeFile(printing::AddressOptionPath());
  // A folder under the file's own name makes writing the file fail. The file left by the first
  // print has to go beforehand, since mkpath cannot create a folder where a file stands.
  QDir().mkpath(drive.host(printing::AddressOptionPath()));
  const int before = int(journal().size());
  whenModal<TForm26>([](TForm26& options) { options.Button1->click(); });
  try {
    printing::PrintProportionalList(context(), [] { printing::ShowReportOptions(nullptr); });
    ADD_FAILURE() << "the print went on";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("rptpropadr.txt")) << e.message().toStdString();
  }
  EXPECT_EQ(journal().size(), before);
  // The one document is that of the first print; the stopped print adds no second.
  EXPECT_EQ(office.alive(), 1);
}

} // namespace
