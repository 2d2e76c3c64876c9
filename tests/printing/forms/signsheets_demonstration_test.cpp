// The demonstration's campaign 2 (a candidate for the region's governor): its
// candidate's card and saved signers with the installed references make the
// signature-sheet window open and the sheet show the signers who signed.
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "support/recording_spreadsheet.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>

TEST_F(DemonstrationFixture, SignatureSheetsOfCampaignTwo) {
  layOut();
  firstLaunch();
  // The plug-in the build made, in the laid-out program folder.
  ASSERT_TRUE(
      QFile::link(QStringLiteral(ROSTERRA_BINARY_DIR "/bin/Tablard.so"), build.path() + "/bin/Tablard.so"));
  dialogs.input(QStringLiteral("Петров"));
  TMainForm window;
  window.ComboBox1->setCurrentIndex(1);
  window.Button1Click();
  ASSERT_TRUE(window.RegionalCandidateFlag);
  dialogs.verify();

  int unsignedRows = -1, signedRows = -1;
  whenModal<QWidget>([&](QWidget& sheets) {
    QWidget* list = &sheets;
    unsignedRows = list->findChild<QAbstractItemView*>("DBGridunSing")->model()->rowCount();
    signedRows = list->findChild<QAbstractItemView*>("DBGridSing")->model()->rowCount();
    list->findChild<QAction*>("exit")->trigger();
  });
  dialogs.no(QStringLiteral("Сохранить перед выходом?"));
  window.N78->trigger();
  dialogs.verify();
  EXPECT_GT(unsignedRows, 0);
  EXPECT_GT(signedRows, 0);

  testsupport::RecordingSpreadsheet sheet;
  window.N79->trigger();
  QStringList surnames;
  for (const QString& cell : sheet.cells())
    if (cell.section(u',', 0, 0).toInt() >= 8 && cell.section(u',', 1).startsWith("1="))
      surnames << cell.section(u'=', 1);
  EXPECT_EQ(surnames.size(), signedRows);
  // The card's names in the genitive case head the sheet.
  EXPECT_TRUE(sheet.cells().value(0).startsWith("3,3=")) << sheet.cells().value(0).toStdString();
  EXPECT_GT(sheet.cells().value(0).trimmed().size(), 6);
  window.Button1Click();
}
