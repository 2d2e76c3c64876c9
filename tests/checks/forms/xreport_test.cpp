// The report window: its texts and results, the lines in the memo, and the
// print made from the report list whatever the memo was edited to.
#include "checks/checkreport.h"
#include "checks/checks_fixture.h"
#include "checks/xreport.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "support/form_driver.h"
#include "support/recording_office.h"
#include "support/snapshot.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The markup in the lines must reach the memo as typed characters, and an empty entry must stay as
// an empty line. Before the first ShowLines the memo holds its own name, and an empty list clears
// it instead of leaving the earlier text.
TEST(ReportWindow, ShowsTheLinesAndEndsWithItsButtons) {
  TForm13 form(nullptr);
  EXPECT_EQ(form.windowTitle(), "Отчет о проверке сведений");
  EXPECT_EQ(form.Button2->text(), "Печать отчета");
  EXPECT_EQ(form.Button1->text(), "Закрыть окно");
  EXPECT_EQ(form.Memo1->toPlainText(), "Memo1");
  form.ShowLines({"<b>Заголовок<b>", "", "строка"});
  EXPECT_EQ(form.Memo1->toPlainText(), "<b>Заголовок<b>\n\nстрока");
  form.ShowLines({});
  EXPECT_EQ(form.Memo1->toPlainText(), "");

  // The caller tells printing from closing by the result alone: 300 asks for the print, and the
  // close box must give the same -1 as the close button.
  const struct {
    const char* what;
    std::function<void(TForm13&)> action;
    int result;
  } cases[] = {
      {"print", [](TForm13& f) { QTest::mouseClick(f.Button2, Qt::LeftButton); }, 300},
      {"close", [](TForm13& f) { QTest::mouseClick(f.Button1, Qt::LeftButton); }, -1},
      {"close box", [](TForm13& f) { f.close(); }, -1},
  };
  for (const auto& c : cases) {
    // Each action ends the window it is run on, so every case gets a new one.
    TForm13 shown(nullptr);
    EXPECT_EQ(execWhile(shown, [&] { c.action(shown); }), c.result) << c.what;
  }
}

class ReportWindowPrint : public ChecksFixture {};

TEST_F(ReportWindowPrint, PrintIsMadeFromTheReportListNotFromTheMemo) {
  const QStringList report{"<b>Сведения о кандидатах<b>", "", "Общая часть списка. Номер в группе: 1."};
  testsupport::RecordingOffice office;
  QString memo;
  // The hook stands between the check and the window. This one opens the real window, but first
  // arranges for the memo to be read, overwritten and the print button clicked. That has to be set
  // up beforehand, as ExecCheckReportWindow does not return until the window closes.
  CheckReportWindowHook().install([&memo](const QStringList& lines) {
    whenModal<TForm13>([&memo](TForm13& form) {
      memo = form.Memo1->toPlainText();
      form.Memo1->setPlainText("исправлено в окне");
      form.Button2->click();
    });
    return ExecCheckReportWindow(nullptr, lines);
  });
  ShowCheckReport(*engine, report);
  // The hook refers to the local variable memo, so it must be taken out before the test ends.
  CheckReportWindowHook().install({});
  EXPECT_EQ(memo, report.join("\n"));
  // The file is made from the list passed in, so the text typed into the memo must not show up. It
  // is in the 1251 code page with CR LF after each line, the last one included.
  EXPECT_EQ(platform::files::readFile(winPath("out\\report.txt")),
            platform::toCp1251(report.join("\r\n") + "\r\n"));
  EXPECT_TRUE(office.calls().contains("runMacro(list_print)"));
}

TEST(ReportWindow, Picture) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  QStringList lines{"<b>Сведения о кандидатах по пропорциональной системе<b>",         "",
                    "В списке кандидатов должно быть не менее 50% членов партии",      "",
                    "Отсутствуют кандидаты в списке по региональной группе \"Южная\"", ""};
  // Twelve long record lines, each followed by an empty one, bring the text to 33 entries, so the
  // picture shows how the memo treats wide and numerous lines.
  for (int n = 1; n <= 12; ++n)
    lines << QStringLiteral(
                 "Региональная группа: 1 (\"Северная\"). Номер в группе: %1. Иванов Иван Иванович, "
                 "01.02.1960. Не заполнены следующие обязательные поля: \"Серия документа\", "
                 "\"Код выдавшей организации\"")
                 .arg(n)
          << QString();
  lines << "<b>Сведения об уполномоченных представителях<b>"
        << "Нумерация списка не сплошная:"
        << "за номером 2 следует 4";
  TForm13 form(nullptr);
  form.ShowLines(lines);
  snapshot(form, QStringLiteral("check_report_window"));
}

} // namespace
