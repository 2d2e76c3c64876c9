// The check-and-export of a generated campaign: a proportional list of 600
// candidates with about 30,000 declaration rows, the check run with its
// report kept out of sight and no plug-in; the whole export timed, and the
// check run inside it. An export that fails, or that shows a box, stops the
// bench (exit status 1), its figures not printed. The
// person index p2list.ini is written as the list editor leaves it, so that
// the declaration texts hold the listed persons' rows; the rows of each text
// are printed, so that an empty one shows.
// Usage: export_bench [candidates] [declaration rows per candidate]
#include "checks/checkreport.h"
#include "checks/checkrun.h"
#include "engine/personindex.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "export/checkexport.h"
#include "export/propertytables.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "support/bench_campaign.h"
#include "support/bench_run.h"
#include "support/bench_times.h"
#include "support/generated_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// The declarations: rows spread over the ten kinds, each row the person's
// code and a value in every own field.
void writeDeclarations(BenchCampaign& campaign, int rowsPerPerson) {
  platform::Table persons(campaign.path(QStringLiteral("a"), QStringLiteral("persons.dbf")));
  persons.setReadOnly(true);
  persons.open();
  QStringList codes;
  for (persons.first(); !persons.eof(); persons.next())
    codes << persons.fieldByName(QStringLiteral("PERSONCODE"))->asString();
  const std::vector<PropertyKind>& kinds = ListedPropertyKinds();
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    platform::Table table(campaign.path(QStringLiteral("a"), kinds[k].name + QStringLiteral(".dbf")));
    table.open();
    for (const QString& code : codes)
      for (int row = int(k); row < rowsPerPerson; row += int(kinds.size())) {
        table.append();
        table.fieldByName(QStringLiteral("PERSONCODE"))->setAsString(code);
        for (const QString& field : kinds[k].fields)
          table.fieldByName(field)->setAsString(QString::number(row + 1));
        table.post();
      }
  }
}

void installListFile(BenchCampaign& campaign, const QString& name) {
  QFile f(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/install/") + name);
  if (f.open(QIODevice::ReadOnly))
    campaign.writeText(QStringLiteral("l"), name, platform::fromCp1251(f.readAll()));
}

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
  GeneratedListShape shape;
  shape.persons = persons;

  BenchCampaign campaign;
  tdbengine& engine = campaign.engine();
  // The export writes its journal records.
  const QString journal = campaign.path(QStringLiteral("log"), QStringLiteral("log.dbf"));
  platform::files::makePath(tdbengine::DirOf(journal));
  tablefiles::copyTemplateFiles(campaign.path(QStringLiteral("c"), QStringLiteral("log.dbf")), journal);
  for (const char* schema : {"plist", "p2list", "ulist", "union", "jlist", "pres"})
    campaign.makeTemplate(QLatin1String(schema));
  for (const PropertyKind& kind : ListedPropertyKinds()) {
    campaign.makeTemplate(kind.name);
    const QString file = kind.name + QStringLiteral(".dbf");
    tablefiles::copyTemplateFiles(campaign.path(QStringLiteral("c"), file),
                                  campaign.path(QStringLiteral("a"), file));
  }
  for (const char* dictionary :
       {"plist.ini", "income.ini", "account.ini", "property.ini", "carz.ini", "stock.ini", "opaper.ini",
        "obeez.ini", "usage.ini", "ppowners.ini", "cpowners.ini"})
    installListFile(campaign, QLatin1String(dictionary));
  campaign.writeText(QStringLiteral("l"), QStringLiteral("settings.ini"),
                     QStringLiteral("[defaults]\r\nvtype=1\r\nvsys=2\r\ncobool=1\r\n"));
  WriteGeneratedProportionalList(campaign.path(QStringLiteral("a"), QStringLiteral("persons.dbf")),
                                 campaign.path(QStringLiteral("a"), QStringLiteral("p2list.dbf")), shape);
  writeDeclarations(campaign, rowsPerPerson);
  // The list editor leaves the index of its persons beside the list.
  WriteListCodeIndex(engine, campaign.path(QStringLiteral("a"), QStringLiteral("persons.dbf")),
                     QStringLiteral("p2"));
  std::printf("campaign: %d candidates, %d declaration rows\n", shape.persons, shape.persons * rowsPerPerson);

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
