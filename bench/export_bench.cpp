// The check-and-export of a generated campaign (support/export_campaign.h):
// a proportional list of 600 candidates with about 30,000 declaration rows,
// the check run with its report kept out of sight and no plug-in; the whole
// export timed, and the check run inside it. An export that fails, or that
// shows a box, stops the bench (exit status 1), its figures not printed. The
// rows of each text are printed, so that an empty one shows.
// Usage: export_bench [candidates] [declaration rows per candidate]
#include "checks/checkreport.h"
#include "checks/checkrun.h"
#include "engine/xdbengine.h"
#include "export/checkexport.h"
#include "platform/core/paths.h"
#include "support/bench_campaign.h"
#include "support/bench_run.h"
#include "support/bench_times.h"
#include "support/export_campaign.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// Lines of each text in the out folder, by name.
void printTextRows(const QString& outFolder) {
  const QDir out(platform::toHostPath(outFolder));
  for (const QString& name : out.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
    QFile text(out.filePath(name));
    int rows = 0;
    if (text.open(QIODevice::ReadOnly))
      while (!text.readLine().isEmpty())
        ++rows;
    std::printf("  %-20s %6d rows\n", qPrintable(name), rows);
  }
}

// Builds the campaign, runs the export and prints its figures. Throws what
// the campaign's set-up or the export throws, and BenchStopped when the
// export failed.
void exportBench(int persons, int rowsPerPerson) {
  BenchCampaign campaign;
  MakeExportCampaign(campaign, persons, rowsPerPerson);
  tdbengine& engine = campaign.engine();
  std::printf("campaign: %d candidates, %d declaration rows\n", persons, persons * rowsPerPerson);

  // The report window is kept out of sight; the run is timed inside.
  CheckReportWindowHook().install([](const QStringList&) { return -1; });
  double checkMs = 0;
  QElapsedTimer total;
  total.start();
  ExportMenuGates gates;
  gates.N28 = true;
  const CheckExportOutcome outcome =
      CheckAndExport(engine, QStringLiteral("c:\\Pelvorn\\Main.ini"), gates, false,
                     {[&] {
                        QElapsedTimer check;
                        check.start();
                        CheckEnteredData(engine);
                        checkMs = milliseconds(check);
                      },
                      {}});
  const double totalMs = milliseconds(total);

  campaign.requireNoBoxes();
  require(outcome.written, QStringLiteral("the export wrote nothing"));
  require(outcome.failedTexts.isEmpty(),
          QStringLiteral("texts not written: ") + outcome.failedTexts.join(QStringLiteral(", ")));
  std::printf("check run (inside the export)      %8.1f ms\n", checkMs);
  std::printf("check-and-export in all            %8.1f ms (aim: under 200 ms)\n", totalMs);
  std::printf("texts written:\n");
  printTextRows(engine.PathOf(QStringLiteral("o"), QString()));
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // On a stop the campaign's temporary drive, and what the export left in
  // it, go with the stack.
  return runBench("export_bench", [&] {
    exportBench(argc > 1 ? std::atoi(argv[1]) : 600, argc > 2 ? std::atoi(argv[2]) : 50);
  });
}
