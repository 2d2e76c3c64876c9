// The table editor's "Выход с сохранением" on a generated flat proportional
// list under the installed rules (flc.ini and the list's dictionary): every
// record rule for every row, the candidate list rules and identical persons.
// The first save of a copy also capitalises what it finds; the later ones
// find nothing to rewrite. A save that does not pass, a box or an error
// stops the bench (exit status 1) before any timing is printed.
// Usage: validation_bench [persons]
#include "engine/xdbengine.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/widgets/dbgrid.h"
#include "support/bench_campaign.h"
#include "support/bench_run.h"
#include "support/bench_times.h"
#include "support/generated_list.h"
#include "tableeditor/xdbedit.h"

#include <QApplication>
#include <cstdio>

namespace {

void validationBench(int persons) {
  GeneratedListShape shape;
  shape.persons = persons;
  const int rounds = 7;
  const double limit = 300;

  BenchCampaign campaign;
  for (const char* schema : {"plist", "p2list"})
    campaign.makeTemplate(QString::fromLatin1(schema));
  // The installed rules, read from the source tree through a drive of its own.
  platform::DriveMap::instance().setDrive(QLatin1Char('S'), QStringLiteral(ROSTERRA_SOURCE_DIR));
  for (const char* name : {"flc.ini", "plist.ini"})
    require(platform::files::copyFile(QStringLiteral("s:\\data\\install\\") + QLatin1String(name),
                                      campaign.path(QStringLiteral("l"), QString::fromLatin1(name))),
            QStringLiteral("the rules file %1 was not copied").arg(QLatin1String(name)));
  campaign.writeText(
      QStringLiteral("l"), QStringLiteral("settings.ini"),
      QStringLiteral("[defaults]\r\ndvote=13.09.2026\r\nrgbool=1\r\nzbool=1\r\nminage_pist=21\r\n"));
  WriteGeneratedProportionalList(campaign.path(QStringLiteral("a"), QStringLiteral("persons.dbf")),
                                 campaign.path(QStringLiteral("a"), QStringLiteral("p2list.dbf")), shape);
  campaign.engine().RebuildProportionalList();
  std::printf("flat proportional list: %d persons\n", shape.persons);

  Times first, again;
  const QString working = campaign.path(QStringLiteral("t"), QStringLiteral("plist.dbf"));
  for (int round = 0; round < rounds; ++round) {
    for (const char* ext : {"dbf", "dbt"})
      require(platform::files::copyFile(
                  campaign.path(QStringLiteral("a"), QStringLiteral("plist.") + QLatin1String(ext)),
                  campaign.path(QStringLiteral("t"), QStringLiteral("plist.") + QLatin1String(ext))),
              QStringLiteral("the working copy plist.%1 was not made").arg(QLatin1String(ext)));
    for (Times* samples : {&first, &again}) {
      TfTEdit editor(nullptr, &campaign.engine());
      editor.TableName = QStringLiteral("plist.dbf");
      editor.SettingsFolder = campaign.engine().ListDir();
      campaign.engine().OpenInGrid(working, *editor.DBGrid1);
      campaign.engine().SetupGrid(working, *editor.DBGrid1);
      editor.resize(1280, 800);
      editor.show();
      QApplication::processEvents();
      QElapsedTimer timer;
      timer.start();
      editor.btSaveClick();
      samples->add(milliseconds(timer));
      const bool saved = editor.modalResult() == platform::mrSaved;
      campaign.engine().CloseGrid(*editor.DBGrid1);
      campaign.requireNoBoxes();
      require(saved, QStringLiteral("the save did not pass"));
    }
  }
  const double m = first.median();
  std::printf("first save of a copy    median %7.1f ms%s\n", m,
              m > limit ? "  (over the limit of 300 ms)" : "");
  std::printf("a save with no rewrites median %7.1f ms\n", again.median());
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return runBench("validation_bench", [&] { validationBench(argc > 1 ? std::atoi(argv[1]) : 600); });
}
