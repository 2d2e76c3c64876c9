// The regional groups editor on a generated territory list: subjects listed
// whole and by districts, most of them already in groups, some as a whole and
// some by districts. Times "Новая" (a new group: the territories of the other
// groups locked), "Редактировать" (a group opened for editing) and a tick of
// a subject's district, as the operator waits for each. A group that does not
// open, a box or an error stops the bench (exit status 1) before any timing is
// printed.
// Usage: regroups_bench [territories] [groups]
#include "engine/xdbengine.h"
#include "lists/xregroups.h"
#include "platform/widgets/checklistbox.h"
#include "support/bench_campaign.h"
#include "support/bench_run.h"
#include "support/bench_times.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Territories in threes: a subject whole, then two of its parts. The groups
// take the first two thirds of the subjects, each subject whole or by its
// parts in turn; the rest stay free.
void writeTerritories(BenchCampaign& campaign, int territories, int groups) {
  const int subjects = std::max(1, territories / 3);
  QString regroups = QStringLiteral("[settings]\r\nup=0\r\nnonames=no\r\n[subjects]\r\n");
  QString wholes = QStringLiteral("[subjects]\r\n");
  for (int s = 1; s <= subjects; ++s) {
    const QString code = QString::number(s);
    const QString whole = QStringLiteral("Субъект %1").arg(s);
    wholes += whole + QLatin1Char('=') + code + QStringLiteral("\r\n");
    regroups += whole + QLatin1Char('=') + code + QStringLiteral("\r\n");
    for (int part = 1; part <= 2; ++part)
      regroups += QStringLiteral("Район %1-%2=").arg(s).arg(part) + code + QStringLiteral("\r\n");
  }
  const int used = subjects * 2 / 3;
  std::vector<QStringList> members(size_t(std::max(1, groups)));
  QStringList available;
  for (int s = 0; s < used; ++s) {
    QStringList taken;
    if (s % 2 == 0)
      taken << QString::number(3 * s);
    else
      taken << QString::number(3 * s + 1) << QString::number(3 * s + 2);
    members[size_t(s % int(members.size()))] << taken;
    available << taken;
  }
  regroups += QStringLiteral("[regroups]\r\n");
  for (size_t g = 1; g <= members.size(); ++g)
    regroups += QString::number(g) + QStringLiteral("=\r\n");
  for (size_t g = 1; g <= members.size(); ++g) {
    regroups += QStringLiteral("[%1]\r\n").arg(g);
    for (const QString& index : members[g - 1])
      regroups += index + QStringLiteral("=\r\n");
  }
  regroups += QStringLiteral("[avaliable]\r\n");
  for (const QString& index : available)
    regroups += index + QStringLiteral("=\r\n");
  campaign.writeText(QStringLiteral("l"), QStringLiteral("regroups.ini"), regroups);
  campaign.writeText(QStringLiteral("l"), QStringLiteral("subjects.ini"), wholes);
  std::printf("territories: %d (%d subjects, each whole and by two parts), %d groups holding %d of them\n",
              subjects * 3, subjects, int(members.size()), int(available.size()));
}

void regroupsBench(int territories, int groups) {
  const int rounds = 5;

  BenchCampaign campaign;
  campaign.writeText(QStringLiteral("l"), QStringLiteral("settings.ini"),
                     QStringLiteral("[defaults]\r\nurovproved=1\r\n"));
  writeTerritories(campaign, territories, groups);

  Times newGroup, editGroup, tick;
  for (int round = 0; round < rounds; ++round) {
    TForm3 editor(nullptr, &campaign.engine(), campaign.engine().ListDir());
    editor.AskGroupKey = [groups](int, const QString&) { return QString::number(std::max(1, groups) + 1); };
    editor.resize(1280, 800);
    editor.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    editor.N1Click();
    QApplication::processEvents();
    newGroup.add(milliseconds(timer));
    campaign.requireNoBoxes();
    require(editor.EditState == 100, QStringLiteral("the new group was not opened"));

    // A free part ticked and unticked again: its whole subject follows.
    const int part = editor.CheckListBox1->count() - 2;
    timer.restart();
    if (part >= 0) {
      editor.CheckListBox1->setChecked(part, true);
      editor.CheckListBox1Click(part);
      editor.CheckListBox1->setChecked(part, false);
      editor.CheckListBox1Click(part);
    }
    QApplication::processEvents();
    tick.add(milliseconds(timer) / 2);
    editor.N7Click();

    editor.ComboBox1->setCurrentIndex(0);
    editor.ComboBox1Change();
    timer.restart();
    editor.N5Click();
    QApplication::processEvents();
    editGroup.add(milliseconds(timer));
    campaign.requireNoBoxes();
    require(editor.EditState == 101, QStringLiteral("the group was not opened for editing"));
    editor.N7Click();
    editor.hide();
    campaign.requireNoBoxes();
  }
  report("\"Новая\" (aim: under 100 ms)", newGroup, 100, "aim");
  report("\"Редактировать\" (aim: under 100 ms)", editGroup, 100, "aim");
  report("a tick of a part", tick, 0, "aim");
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return runBench("regroups_bench", [&] {
    regroupsBench(argc > 1 ? std::atoi(argv[1]) : 255, argc > 2 ? std::atoi(argv[2]) : 20);
  });
}
