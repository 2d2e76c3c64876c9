// The import window: its texts and results, the import run when it is shown,
// the report printed as the window holds it, and the filled report template.
#include "exchange/import.h"
#include "exchange/transfer.h"
#include "exchange/ximport.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "platform/widgets/document_office.h"
#include "platform/widgets/document_preview.h"
#include "support/archive_craft.h"
#include "support/form_driver.h"
#include "support/media_fixture.h"
#include "support/recording_office.h"
#include "support/snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Tests queue the expected boxes in the shared dialogs object, act, and then check the database,
// the out folder and the recorded office calls. Data travels from campaign 2 through an archive on
// the mapped medium into campaign 1. ImportOtherMachinesData blocks while its window is open, so
// whatever acts on that window is registered beforehand through whenModal or a timer. Boxes, too,
// are queued before the call that raises them.
const QString kMedium = QStringLiteral("A:\\");
// Sample text for the tests that print, fill the template or take a picture without running a
// merge; one element is one line, joined by the caller with the line ending it needs.
const QStringList kReport{
    "<b>Импортирование сведений<b>",
    "",
    "<b>Импортирование кандидатов по пропорциональной системе<b>",
    "",
    "В импортируемых сведениях присутствуют записи для кандидата",
    "Соколов Семён Ильич, 03.03.1980",
    "3 из 4 ключевых полей этого кандидата совпадают с имеющимся в главной базе кандидатом",
    "Соколов Семён Ильич, 04.04.1984",
    "",
    "<b>Сведения о следующих персонах НЕ будут импортированы, так как записи<b>",
    "<b>с их данными найдены в базе данных главной машины:<b>",
    "Орлов Олег Ильич, 01.02.1970",
    "<b>Импортирование сведений об имуществе - денежные средства<b>",
    "",
    "Импорт прошел успешно"};

// Takes a path of the host itself, not one of the mapped drive. A file that cannot be opened gives
// an empty array, so a caller comparing contents has to rule out emptiness first.
QByteArray readHost(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ImportWindow : public MediaFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    mapMediaDrives();
    makeTwoCampaigns({"log", "plist"}, "[defaults]\r\nname=Выборы депутатов\r\n");
    QDir().mkpath(drive.host(winPath("docs")));
    // Settling that box here lets a test count from zero, as the unwritable report test does when
    // it expects exactly one box.
    dialogs.verify(); // the operator's name is asked before
  }

  // A data medium of campaign 2 carrying one person.
  void writeMedium() {
    engine->SwitchCampaign(2);
    table("plist", "a", "persons.dbf", {{{"PERSONCODE", "K2"}, {"LAST_NAME", "Соколов"}}});
    dialogs.ok();
    exchange::WriteTransferMedium(
        *engine,
        {"distributed",
         "yes",
         {exchange::Packed("a", "persons.dbf"), exchange::Packed("a", "persons.dbt")},
         false,
         false,
         exchange::kDataDone,
         200},
        kMedium);
    // path("a", ...) follows the current campaign. Back in campaign 1 persons.dbf does not exist
    // yet, so finding K2 there later proves the merge, and finding no file proves a refusal.
    engine->SwitchCampaign(1);
    dialogs.verify();
  }
};

TEST_F(ImportWindow, TextsAndResults) {
  TForm10 form(nullptr, *engine);
  EXPECT_EQ(form.windowTitle(), "Импорт сведений о кандидатах");
  EXPECT_EQ(form.Button7->text(), "Печать отчета");
  EXPECT_EQ(form.Button8->text(), "Закрыть окно");
  EXPECT_TRUE(form.Button7->font().bold());
  const QStringList hidden{"Избирательный коллектив",
                           "Кандидаты по пропорциональной системе",
                           "Кандидаты по мажоритарной системе",
                           "Уполномоченные представители",
                           "Доверенные лица",
                           "Доходы и имущество"};
  const QList<QPushButton*> buttons{form.Button1, form.Button2, form.Button3,
                                    form.Button4, form.Button5, form.Button6};
  for (int i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i]->text(), hidden[i]);
    // isHidden() is meaningful on a form that was never shown: it reports an explicit hide, while
    // isVisible() would be false for every button here.
    EXPECT_TRUE(buttons[i]->isHidden());
  }
  // The result tells printing from leaving: Button7 ends the window with 300, while Button8 and
  // the close box both give -1.
  const struct {
    const char* what;
    std::function<void(TForm10&)> action;
    int result;
  } cases[] = {
      {"print", [](TForm10& f) { QTest::mouseClick(f.Button7, Qt::LeftButton); }, 300},
      {"close", [](TForm10& f) { QTest::mouseClick(f.Button8, Qt::LeftButton); }, -1},
      {"close box", [](TForm10& f) { f.close(); }, -1},
  };
  for (const auto& c : cases) {
    // A fresh window per case, because the import runs on showing and its box has to be answered
    // before the action can reach the form.
    TForm10 shown(nullptr, *engine);
    // Without a medium the import says so when the window shows.
    dialogs.ok("Информация для импорта на представленной дискете не найдена!");
    EXPECT_EQ(execWhile(shown, [&] { c.action(shown); }), c.result) << c.what;
    EXPECT_EQ(shown.Memo1->toPlainText(), "") << c.what;
    dialogs.verify();
  }
}

TEST_F(ImportWindow, ReportIsPrintedAsTheWindowHoldsIt) {
  writeMedium();
  testsupport::RecordingOffice office;
  QString memo;
  whenModal<TForm10>([&memo](TForm10& form) {
    // Copied before the extra line is added, so the expected file can be built as this text plus
    // that line.
    memo = form.Memo1->toPlainText();
    form.Memo1->appendPlainText("Проверено: Петров");
    form.Button7->click();
  });
  ImportOtherMachinesData(nullptr, *engine, kMedium);
  EXPECT_TRUE(memo.endsWith("Импорт прошел успешно"));
  // The window's "\n" becomes CRLF in the file and the last line is ended too: "a\nb" with the
  // added line gives "a\r\nb\r\nПроверено: Петров\r\n". The added line shows that the print takes
  // the window's current text, not a copy kept by the import.
  EXPECT_EQ(readText("out\\report.txt"), QString(memo).replace("\n", "\r\n") + "\r\nПроверено: Петров\r\n");
  EXPECT_EQ(readText("out\\settings.ini"), "[defaults]\r\nname=Выборы депутатов\r\n");
  EXPECT_TRUE(office.calls().contains("openDocument(c:\\Pelvorn\\docs\\report_i.doc)"));
  EXPECT_EQ(column(path("a", "persons.dbf"), "PERSONCODE"), QStringList({"K2"}));
}

// A medium whose archive holds a name the archiver never ends on: one box
// names it, nothing is unpacked, and the window's report says why.
TEST_F(ImportWindow, RefusedArchiveIsToldInTheBoxAndTheReport) {
  writeMedium();
  // Renames one member inside the finished archive, leaving the medium otherwise as written, so
  // the refusal can be put down to the name.
  drive.writeFile(kMedium + "send.arj",
                  RenameMember(platform::files::readFile(kMedium + "send.arj"), "persons.dbt", ".x"));
  const QString refusal = "Носитель не принят: в архиве носителя файл с недопустимым именем «.x»";
  dialogs.ok(refusal);
  QString memo;
  whenModal<TForm10>([&memo](TForm10& form) {
    memo = form.Memo1->toPlainText();
    snapshot(form, "ximport_refused");
    form.Button8->click();
  });
  ImportOtherMachinesData(nullptr, *engine, kMedium);
  EXPECT_EQ(memo, "\nИмпорт не выполнен\n" + refusal);
  // The archive itself has been copied to the arc folder; no unpacked member may stand beside it.
  EXPECT_EQ(platform::files::listFiles(winPath("base1\\arc")), QStringList({"send.arj"}));
  EXPECT_FALSE(platform::files::fileExists(path("a", "persons.dbf")));
}

TEST_F(ImportWindow, UnwritableReportIsToldAndNothingPrinted) {
  testsupport::RecordingOffice office;
  // A directory with the report's name makes opening the file for writing fail.
  QDir().mkpath(drive.host(winPath("out\\report.txt")));
  dialogs.ok();
  exchange::PrintImportReport(*engine, kReport);
  ASSERT_EQ(dialogs.boxes().size(), 1);
  const QString text = dialogs.boxes()[0].text;
  EXPECT_TRUE(text.startsWith("Не удалось записать отчет. ")) << text.toStdString();
  // The path is to appear once in the whole message, not again in the reason that follows the
  // opening words.
  EXPECT_EQ(text.count("report.txt"), 1) << text.toStdString();
  EXPECT_EQ(office.calls(), QStringList());
}

// An out folder among the program's data, or one that is no full path, is
// named before anything is merged; a missing one stops only the report's
// print, after the import.
TEST_F(ImportWindow, TheOutFolderIsAskedBeforeTheMergeAndAgainAtThePrint) {
  writeMedium();
  testsupport::RecordingOffice office;
  const struct {
    QString outDir, box;
  } refused[] = {
      {path("a", ""), "Папка выгрузки " + path("a", "") + " — папка данных программы. Импорт не выполнен."},
      {"out\\", "Папка выгрузки «out\\» не задана полным путём: проверьте ключ outdir раздела [databasedirs] "
                "главного файла настроек. Импорт не выполнен."},
  };
  for (const auto& r : refused) {
    engine->OutDir = r.outDir;
    dialogs.ok(r.box);
    // Runs inside the modal loop if the import window opens after all, fails the test and closes
    // the window, so a wrong merge does not hang the run.
    QTimer::singleShot(0, [] {
      // QPointer turns null if the click destroys the form, which makes the check after it valid.
      if (const QPointer<TForm10> form = activeModal<TForm10>()) {
        ADD_FAILURE() << "the import ran";
        form->Button8->click();
        if (form) failIfLeftOpen(form, 10000, QStringLiteral("the import window's Button8"));
      }
    });
    ImportOtherMachinesData(nullptr, *engine, kMedium);
    // Left pending, it could fire during the real import below and report a failure there.
    QCoreApplication::processEvents(); // the timer that found no window
    dialogs.verify();
    EXPECT_FALSE(platform::files::fileExists(path("a", "persons.dbf")));
    // Concerns the first case, where the out folder is the data folder: no report may land among
    // the tables.
    EXPECT_FALSE(platform::files::fileExists(path("a", "report.txt")));
  }

  engine->OutDir = winPath("out\\");
  // The path is now a full one outside the data, so the check before the merge passes and the
  // missing folder is noticed at the print.
  QDir(drive.host(winPath("out"))).removeRecursively();
  whenModal<TForm10>([](TForm10& form) { form.Button7->click(); });
  dialogs.ok("Папка выгрузки c:\\Pelvorn\\out\\ не найдена. Отчет не напечатан.");
  ImportOtherMachinesData(nullptr, *engine, kMedium);
  dialogs.verify();
  // The merge stands although the report could not be printed.
  EXPECT_EQ(column(path("a", "persons.dbf"), "PERSONCODE"), QStringList({"K2"}));
  EXPECT_EQ(office.calls(), QStringList());
}

TEST_F(ImportWindow, ReportTemplateIsFilledAsExpected) {
  drive.writeFile(winPath("docs\\report_i.doc"), readHost(ROSTERRA_SOURCE_DIR "/data/docs/report_i.doc"));
  // The last line carries angle brackets, an ampersand and quotes, characters with a meaning in
  // HTML, to show how the filled document renders them.
  writeText("out\\report.txt", kReport.join("\r\n") + "\r\nстрока с <знаками> & \"кавычками\"\r\n");
  writeText("out\\settings.ini", "[defaults]\r\nname=Выборы депутатов Законодательного Собрания\r\n");
  platform::DocumentOffice office(winPath("out\\"));
  office.connect();
  office.openDocument(winPath("docs\\report_i.doc"));
  office.runMacro("list_print");
  const QByteArray expected =
      readHost(ROSTERRA_SOURCE_DIR "/tests/exchange/forms/documents/report_i.expected.html");
  // Without this a missing expected file would be read as empty and could match an empty document.
  ASSERT_FALSE(expected.isEmpty());
  // Compared as bytes in code page 1251, so the expected file has to be kept in that encoding.
  EXPECT_EQ(platform::toCp1251(office.documentHtml()), expected);
  if (snapshotsWanted()) {
    office.setVisible(true);
    ASSERT_NE(office.preview(), nullptr);
    snapshot(*office.preview(), "import_report_printed");
    office.preview()->close();
  }
}

TEST_F(ImportWindow, CancelledTextChoiceChangesNothing) {
  copyTemplate("ulist", "base1\\clean\\ulist.dbf");
  table("ulist", "a", "ulist.dbf", {{{"LAST_NAME", "Прежний"}}});
  const QByteArray before = platform::files::readFile(path("a", "ulist.dbf"));
  TForm10 form(nullptr, *engine);
  dialogs.file(std::nullopt);
  // Called directly because the button is hidden in the window and cannot be clicked by the
  // operator.
  form.Button4Click();
  // Comparing whole file contents catches a rewrite that would leave the record's visible fields
  // the same.
  EXPECT_EQ(platform::files::readFile(path("a", "ulist.dbf")), before);
  dialogs.verify();
}

TEST_F(ImportWindow, Picture) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  TForm10 form(nullptr, *engine);
  form.MediumFolder = "";
  dialogs.ok();
  form.show();
  QCoreApplication::processEvents();
  // Set after the events are processed, so that the import started by showing the form has
  // finished and does not write over the sample.
  form.Memo1->setPlainText(kReport.join("\n"));
  snapshot(form, "import_window");
}

} // namespace
