// The check-and-export of the demonstration campaigns as `make run` lays them
// out: every text a campaign's data call for gets its rows.
#include "checks/checkreport.h"
#include "export/exportdocs.h"
#include "platform/core/files.h"
#include "platform/core/office.h"
#include "platform/core/text.h"
#include "platform/widgets/document_office.h"
#include "support/demonstration_fixture.h"

#include <QComboBox>
#include <QPushButton>

#include <memory>

namespace {

class DemonstrationExport : public DemonstrationFixture {
protected:
  void SetUp() override {
    startProgram();
    CheckReportWindowHook().install([](const QStringList&) { return -1; });
  }
  void TearDown() override {
    CheckReportWindowHook().install({});
    window.reset();
  }

  void exportCampaign(int n) {
    enterCampaign(n);
    window->N12->trigger();
  }

  // The number of lines of an out-folder text; -1 when it is missing.
  int lines(const QString& name) {
    const QString path = window->Engine->PathOf("o", name);
    if (!platform::files::fileExists(path)) return -1;
    return int(
        platform::fromCp1251(platform::files::readFile(path)).split("\r\n", Qt::SkipEmptyParts).size());
  }
};

TEST_F(DemonstrationExport, EveryCampaignsTextsHaveRows) {
  const struct {
    int campaign;
    QStringList boxes;
    QStringList texts;
  } cases[] = {
      {1,
       {"Проверка сведений завершена"},
       {"union.txt", "groups.txt", "kand_pr.txt", "kand_m.txt", "upol.txt", "dover.txt", "doxod.txt",
        "nedv.txt"}},
      {2,
       {"База данных проверена, ошибок нет", "", "Проверка сведений завершена"},
       {"upol.txt", "dover.txt", "kdover.txt", "union_gl.txt", "pres.txt", "ig.txt", "doxod.txt"}},
      {3, {"Проверка сведений завершена"}, {"union_irpg.txt", "members_irpg.txt"}},
  };
  for (const auto& c : cases) {
    for (const QString& box : c.boxes)
      dialogs.ok(box);
    exportCampaign(c.campaign);
    dialogs.verify();
    for (const QString& text : c.texts)
      EXPECT_GT(lines(text), 0) << c.campaign << " " << text.toStdString();
  }
}

// The documents of the medium, made by the document engine from what the
// check-and-export wrote: the association's regional stages and the
// candidate's stages with his declarations cut per person.
TEST_F(DemonstrationExport, TheMediumsDocumentsAreMade) {
  platform::installDocumentEngine([this] { return window->Engine->PathOf("o", QString()); });
  QDir().mkpath(drive.host("c:\\export1"));
  QDir().mkpath(drive.host("c:\\export2"));
  dialogs.ok("Проверка сведений завершена");
  exportCampaign(1);
  for (int i = 0; i < 5; ++i)
    dialogs.yes();
  MediumCopyReport regional;
  CopyMedium export1("c:\\export1\\");
  window->PrepareExportDocsRegional(export1, regional);
  EXPECT_TRUE(regional.failed.isEmpty() && regional.removed.isEmpty() && regional.kept.isEmpty());
  dialogs.verify();
  EXPECT_EQ(platform::files::listFiles("c:\\export1"),
            QStringList({"dover.doc", "ist_dxd.doc", "kand_m.doc", "kand_pr.doc", "upol.doc"}));

  dialogs.ok("База данных проверена, ошибок нет").ok().ok("Проверка сведений завершена");
  exportCampaign(2);
  for (int i = 0; i < 4; ++i)
    dialogs.yes();
  MediumCopyReport candidate;
  CopyMedium export2("c:\\export2\\");
  window->PrepareExportDocsCandidate(export2, candidate);
  EXPECT_TRUE(candidate.failed.isEmpty() && candidate.removed.isEmpty() && candidate.kept.isEmpty());
  dialogs.verify();
  EXPECT_EQ(platform::files::listFiles("c:\\export2"),
            QStringList({"dover.doc", "dover_k.doc", "ist_dxd.doc", "upol.doc"}));
  const QString declarations = platform::fromCp1251(platform::files::readFile("c:\\export2\\ist_dxd.doc"));
  // The candidate's and the spouse's rows, each under their name.
  for (const char* row : {"Кандидат: Рябинин Олег Владимирович, 19.03.1971", "2418750,00",
                          "Супруг(а): Рябинина Екатерина Юрьевна, 02.08.1974", "Фольксваген Поло"})
    EXPECT_TRUE(declarations.contains(QString::fromUtf8(row))) << row;
  platform::setOfficeFactory(nullptr);
}

} // namespace
