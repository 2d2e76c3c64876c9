// The check of the demonstration's entered data, as `make run` lays it out:
// the findings planted in campaigns 1 and 3, with clean sections beside them,
// and a pass in campaign 2.
#include "checks/checkreport.h"
#include "checks/xreport.h"
#include "platform/core/files.h"
#include "support/demonstration_fixture.h"
#include "support/snapshot.h"

#include <QComboBox>
#include <QPushButton>

#include <memory>

namespace {

class DemonstrationCheck : public DemonstrationFixture {
protected:
  QStringList report;

  // The program must be running before the campaigns can be counted. The hook then takes the place
  // of the window, so a check runs through without waiting for a click, and returning -1 gives the
  // same result as closing the window.
  void SetUp() override {
    startProgram();
    ASSERT_EQ(window->ComboBox1->count(), 3);
    // The report window's lines are kept; it is closed at once.
    CheckReportWindowHook().install([this](const QStringList& lines) {
      report = lines;
      return -1;
    });
  }

  tdbengine& engine() { return *window->Engine; }

  // Chooses campaign n, brings its flat lists up to date and runs the check.
  void check(int n) {
    // The campaign is entered first because the engine used below must already point to its
    // folders.
    enterCampaign(n);
    // Pairs each link table with the engine method that rebuilds the flat list belonging to it.
    // The check reads flat lists, so a stale one would give findings that do not match the entered
    // data.
    const struct {
      const char* link;
      void (tdbengine::*rebuild)();
    } lists[] = {{"p2list.dbf", &tdbengine::RebuildProportionalList},
                 {"m2list.dbf", &tdbengine::RebuildMajoritarianList},
                 {"u2list.dbf", &tdbengine::RebuildRepresentativesList},
                 {"ru2list.dbf", &tdbengine::RebuildRegionalRepresentativesList},
                 {"d2list.dbf", &tdbengine::RebuildTrustedPersonsList},
                 {"kd2list.dbf", &tdbengine::RebuildCandidateTrustedPersonsList}};
    // A campaign need not have all six link tables. Where one is absent, its rebuild is left out.
    for (const auto& list : lists)
      if (platform::files::fileExists(engine().PathOf("a", QString::fromLatin1(list.link))))
        (engine().*list.rebuild)();
    // Both results are reset, so nothing carries over from the campaign before. Without this the
    // true flag of campaign 2 would still stand if the check of campaign 3 never set it.
    report.clear();
    window->CheckPassed = false;
    window->nDBCheckClick();
  }

  // Draws the lines kept from the latest check in a window of its own, so it has to be called
  // after check() and before the next one.
  void picture(int n) {
    TForm13 form(window.get());
    form.ShowLines(report);
    snapshot(form, QStringLiteral("demonstration_check_%1").arg(n));
  }
};

TEST_F(DemonstrationCheck, CampaignsOneAndThreeHaveFindingsAndTwoPasses) {
  check(1);
  EXPECT_FALSE(window->CheckPassed);
  // contains() on the list compares whole entries, so each text here must be a complete report
  // line. Their order is not tested, and other findings may stand beside them.
  for (const char* line : {
           "Файл сведений об избирательном объединении сформирован без ошибок",
           "Список региональных групп сформирован без ошибок",
           "Превышено максимально допустимое число кандидатов в округе №3 (Калининский одномандатный "
           "избирательный округ № 3)",
           "Региональная группа: 2 (\"Центральная\"). Номер в группе: 2. Никитин Сергей Владимирович, "
           "22.07.1966. "
           "Не заполнены следующие обязательные поля: \"Серия документа\"",
           "Список уполномоченных представителей сформирован без ошибок",
           "за номером 2 следует 4",
       })
    EXPECT_TRUE(report.contains(QString::fromUtf8(line))) << line << "\n" << report.join("\n").toStdString();
  picture(1);

  // The box must be announced before the check, since it opens while check() is still running.
  // verify() afterwards settles that it did appear.
  dialogs.ok(QStringLiteral("База данных проверена, ошибок нет"));
  check(2);
  EXPECT_TRUE(window->CheckPassed) << report.join("\n").toStdString();
  dialogs.verify();
  picture(2);

  // No box is announced for campaigns 1 and 3, because a run with findings ends with the report.
  check(3);
  EXPECT_FALSE(window->CheckPassed);
  for (const char* line : {
           "Файл сведений о региональной подгруппе сформирован без ошибок",
           "Число членов региональной подгруппы в списке не соответствует допустимому",
           "ВНИМАНИЕ! Соколов Андрей Викторович, 14.05.1968 является членом инициативной группы! Номер в "
           "списке: 3",
       })
    EXPECT_TRUE(report.contains(QString::fromUtf8(line))) << line << "\n" << report.join("\n").toStdString();
  picture(3);
}

} // namespace
