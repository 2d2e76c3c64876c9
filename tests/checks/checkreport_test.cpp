// Showing and printing the check report: the window gets the report list; a
// close writes nothing; a print writes report.txt and the settings copies
// and runs report.doc, or says what it could not write and prints nothing.
#include "checks/checkreport.h"
#include "checks_fixture.h"
#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "support/file_size_limit.h"
#include "support/recording_office.h"

#include <QDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

const QStringList kReport{"<b>Сведения об уполномоченных представителях<b>", "",
                          "Номер в списке: 3. Петров Иван Сергеевич, 05.03.1961. Не заполнены следующие "
                          "обязательные поля: \"Серия документа\"",
                          ""};

class CheckReport : public ChecksFixture {
protected:
  void SetUp() override {
    ChecksFixture::SetUp();
    CheckReportWindowHook().install([this](const QStringList& lines) {
      shown.append(lines);
      return result;
    });
    listFile("settings.ini", "[defaults]\r\nname=Выборы депутатов\r\n");
    listFile("code.ini", "[code]\r\n1=один\r\n");
    dialogs.verify(); // the operator's name is asked before
  }
  void TearDown() override { CheckReportWindowHook().install({}); }

  QList<QStringList> shown;
  int result = -1;
  testsupport::RecordingOffice office;
};

TEST_F(CheckReport, ClosingTheWindowWritesNothing) {
  for (int closed : {-1, 2}) {
    result = closed;
    ShowCheckReport(*engine, kReport);
    EXPECT_FALSE(exists("out\\report.txt")) << closed;
    EXPECT_FALSE(exists("out\\settings.ini")) << closed;
    EXPECT_EQ(office.calls(), QStringList()) << closed;
  }
  EXPECT_EQ(shown, QList<QStringList>({kReport, kReport}));
}

TEST_F(CheckReport, PrintWritesTheReportBesideTheSettingsAndRunsTheTemplate) {
  writeText("out\\report.txt", "an older report\r\n");
  result = 300;
  ShowCheckReport(*engine, kReport);
  EXPECT_EQ(platform::files::readFile(winPath("out\\report.txt")),
            platform::toCp1251(kReport.join("\r\n") + "\r\n"));
  EXPECT_EQ(readText("out\\settings.ini"), "[defaults]\r\nname=Выборы депутатов\r\n");
  EXPECT_EQ(readText("out\\code.ini"), "[code]\r\n1=один\r\n");
  // Shown and left open with the operator.
  EXPECT_EQ(
      office.calls(),
      QStringList({"create", "connect", "setVisible(0)", "setCaption(Формирование списка)",
                   "openDocument(c:\\Pelvorn\\docs\\report.doc)", "runMacro(list_print)", "setVisible(1)"}));
  EXPECT_EQ(office.alive(), 1);
  dialogs.verify();
}

// A value quoted from a record may hold a NUL, a 0x1A or a line break: the
// window and report.txt show each as a blank, so that no line is cut short or
// split.
TEST_F(CheckReport, AControlCharacterOfALineIsShownAndPrintedAsABlank) {
  result = 300;
  const QString stored = "Запись 1. Б" + QString(QChar(0)) +
                         "ляков\r\nИван, 01.02.1960. Поле \"Должность\" " +
                         "содержит знак с кодом 26: директор" + QString(QChar(0x1A));
  const QString readable =
      "Запись 1. Б ляков Иван, 01.02.1960. Поле \"Должность\" содержит знак с кодом 26: директор ";
  ShowCheckReport(*engine, {"<b>Сведения<b>", stored});
  EXPECT_EQ(shown, QList<QStringList>({{"<b>Сведения<b>", readable}}));
  EXPECT_EQ(platform::files::readFile(winPath("out\\report.txt")),
            platform::toCp1251("<b>Сведения<b>\r\n" + readable + "\r\n"));
}

TEST_F(CheckReport, EmptyReportPrintsAnEmptyFileAndMissingSettingsArePassedOver) {
  platform::files::removeFile(path("l", "code.ini"));
  result = 300;
  ShowCheckReport(*engine, {});
  EXPECT_EQ(shown, QList<QStringList>({QStringList()}));
  EXPECT_EQ(platform::files::readFile(winPath("out\\report.txt")), QByteArray());
  EXPECT_FALSE(exists("out\\code.ini"));
  EXPECT_TRUE(office.calls().contains("runMacro(list_print)"));
}

TEST_F(CheckReport, WhatCannotBeWrittenIsToldAndNothingIsPrinted) {
  result = 300;
  // The out folder is missing.
  QDir(drive.host(winPath("out"))).removeRecursively();
  dialogs.ok("Папка выгрузки c:\\Pelvorn\\out\\ не найдена. Отчет не напечатан.");
  ShowCheckReport(*engine, kReport);
  EXPECT_EQ(office.calls(), QStringList());
  dialogs.verify();

  // A folder stands where the report goes.
  QDir().mkpath(drive.host(winPath("out\\report.txt")));
  dialogs.ok();
  ShowCheckReport(*engine, kReport);
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_EQ(dialogs.boxes()[0].caption, "Списки БД");
  EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("Не удалось записать отчет о проверке. "))
      << dialogs.boxes()[0].text.toStdString();
  EXPECT_EQ(dialogs.boxes()[0].text.count("report.txt"), 1);
  EXPECT_EQ(office.calls(), QStringList());
  dialogs.verify();
  QDir(drive.host(winPath("out\\report.txt"))).removeRecursively();

  // A settings copy that fails although its source exists.
  QDir().mkpath(drive.host(winPath("out\\code.ini")));
  dialogs.ok("Не удалось скопировать файл c:\\Pelvorn\\base1\\list\\code.ini в c:\\Pelvorn\\out\\code.ini: " +
             platform::systemErrorText(EISDIR));
  ShowCheckReport(*engine, kReport);
  EXPECT_TRUE(exists("out\\report.txt"));
  EXPECT_EQ(office.calls(), QStringList());
}

// A disk that fills up while the report is written: one box names the file
// once and the system's reason once.
TEST_F(CheckReport, AFullDiskIsToldOnceNamingTheFileAndTheReason) {
  result = 300;
  dialogs.ok("Не удалось записать отчет о проверке. Ошибка записи файла c:\\Pelvorn\\out\\report.txt: " +
             platform::systemErrorText(EFBIG));
  {
    const testsupport::FileSizeLimit full(16);
    ShowCheckReport(*engine, kReport);
  }
  dialogs.verify();
  EXPECT_FALSE(exists("out\\report.txt"));
  EXPECT_EQ(office.calls(), QStringList());
}

// An out folder among the program's data, or one that is no full path, is
// named before the report is written: the list folder keeps its files.
TEST_F(CheckReport, AnOutFolderThatIsNoPlaceForTheReportIsRefused) {
  result = 300;
  const QByteArray settings = platform::files::readFile(path("l", "settings.ini"));
  const struct {
    QString outDir, box;
  } cases[] = {
      {path("l", ""), "Папка выгрузки " + path("l", "") + " — папка данных программы. Отчет не напечатан."},
      {"out\\", "Папка выгрузки «out\\» не задана полным путём: проверьте ключ outdir раздела [databasedirs] "
                "главного файла настроек. Отчет не напечатан."},
  };
  for (const auto& c : cases) {
    engine->OutDir = c.outDir;
    dialogs.ok(c.box);
    ShowCheckReport(*engine, kReport);
    dialogs.verify();
  }
  EXPECT_FALSE(platform::files::fileExists(path("l", "report.txt")));
  EXPECT_EQ(platform::files::readFile(path("l", "settings.ini")), settings);
  EXPECT_EQ(office.calls(), QStringList());
}

TEST_F(CheckReport, WithoutAWindowThereIsNoReport) {
  CheckReportWindowHook().install({});
  EXPECT_THROW(ShowCheckReport(*engine, kReport), platform::Error);
}

} // namespace
