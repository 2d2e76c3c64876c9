// The import of another machine's data medium on the main machine: a medium
// of new persons, each with one row of bank accounts and one of income, made
// by the real archiver scripts, imported into a main base that already holds
// persons and their rows. The time is that of the whole import, from the
// emptied working folders to the report, printed only when every row came
// in; a failed step, a box or an error stops the bench (exit status 1).
// Usage: import_bench [new persons] [persons of the main base]
#include "engine/xdbengine.h"
#include "exchange/import.h"
#include "exchange/transfer.h"
#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "support/bench_campaign.h"
#include "support/bench_run.h"
#include "support/generated_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kLimitSeconds = 10.0;
const QString kMedium = QStringLiteral("A:\\");

// One row of a declaration table per person of the persons table.
void writeDeclarations(const QString& personsPath, const QString& tablePath, const QString& table) {
  platform::DbfTable persons(platform::toHostPath(personsPath));
  const platform::DbfSchema s = BenchSchema(table);
  platform::DbfRewrite rewrite(platform::toHostPath(tablePath), s.fields, s.format);
  platform::DbfTable& out = rewrite.table();
  const bool account = table == QLatin1String("account");
  for (int row = 0; row < persons.recordCount(); ++row) {
    platform::DbfRecord r = out.blankRecord();
    for (const char* field : {"PERSONCODE", "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"})
      out.setText(r, out.fieldIndex(QLatin1String(field)),
                  persons.text(row, persons.fieldIndex(QLatin1String(field))));
    if (account) {
      out.setText(r, out.fieldIndex(QStringLiteral("BANKNAME")), QStringLiteral("ПАО \"Сбербанк\""));
      out.setText(r, out.fieldIndex(QStringLiteral("AREST")), QString::number(1000 + row % 90000));
    } else {
      out.setText(r, out.fieldIndex(QStringLiteral("INTYPE")), QStringLiteral("заработная плата"));
      out.setText(r, out.fieldIndex(QStringLiteral("INCOME_SUM")), QString::number(300000 + row % 700000));
    }
    out.append(r);
  }
  rewrite.commit();
}

// A persons table and its two declaration tables in a folder kind.
void writeBase(BenchCampaign& campaign, const QString& kind, int persons, int firstCode, unsigned seed) {
  GeneratedListShape shape;
  shape.persons = persons;
  shape.firstCode = firstCode;
  shape.seed = seed;
  shape.groups = 20; // places of at most four digits
  const QString personsPath = campaign.path(kind, QStringLiteral("persons.dbf"));
  WriteGeneratedProportionalList(personsPath,
                                 campaign.path(QStringLiteral("t"), QStringLiteral("p2list.dbf")), shape);
  for (const QString& table : {QStringLiteral("account"), QStringLiteral("income")})
    writeDeclarations(personsPath, campaign.path(kind, table + QStringLiteral(".dbf")), table);
}

// A copy that the bench needs.
void copy(const QString& from, const QString& to) {
  require(platform::files::copyFile(from, to), platform::files::copyFailureText(from, to));
}

void importBench(int newPersons, int mainPersons) {
  BenchCampaign campaign;
  for (const char* table : {"plist", "account", "income", "opaper", "stock", "property", "carz"})
    campaign.makeTemplate(QLatin1String(table));
  copy(campaign.path(QStringLiteral("c"), QStringLiteral("log.dbf")),
       campaign.path(QStringLiteral("log"), QStringLiteral("log.dbf")));
  const QString settings = QStringLiteral("[defaults]\r\nname=Выборы депутатов\r\nvtype=1\r\n");
  campaign.writeText(QStringLiteral("l"), QStringLiteral("settings.ini"), settings);
  campaign.writeText(QStringLiteral("l"), QStringLiteral("plist.ini"), QStringLiteral("[order]\r\n"));
  // The archiver scripts lie beside this program; the medium is drive A:.
  QTemporaryDir mediumFolder;
  require(mediumFolder.isValid(), QStringLiteral("no temporary folder: ") + mediumFolder.errorString());
  platform::DriveMap::instance().setDrive(QLatin1Char('A'), mediumFolder.path());
  platform::DriveMap::instance().setDrive(QLatin1Char('P'), QCoreApplication::applicationDirPath());
  platform::setProgramDir(QStringLiteral("P:\\"));

  writeBase(campaign, QStringLiteral("a"), mainPersons, 7000000, 7);
  writeBase(campaign, QStringLiteral("arc"), newPersons, 8000000, 8);
  campaign.requireNoBoxes();
  require(exchange::RunAndWait(exchange::PackCommandLine(campaign.engine())),
          QStringLiteral("the medium's archive was not made"));
  copy(campaign.path(QStringLiteral("arc"), QStringLiteral("send.arj")),
       kMedium + QStringLiteral("send.arj"));
  platform::files::saveFileAtomic(kMedium + QStringLiteral("auto.ini"),
                                  QByteArrayLiteral("[general]\r\nauto=distributed\r\nimport=yes\r\n"
                                                    "[files]\r\npersons.dbf=a\r\npersons.dbt=a\r\n"
                                                    "account.dbf=a\r\nincome.dbf=a\r\n"));
  copy(campaign.path(QStringLiteral("l"), QStringLiteral("settings.ini")),
       kMedium + QStringLiteral("settings.ini"));
  std::printf("medium: %d new persons with 2 declaration rows each; main base: %d persons\n", newPersons,
              mainPersons);

  QElapsedTimer timer;
  timer.start();
  const QStringList report = exchange::ImportFromMedia(campaign.engine(), kMedium);
  const double seconds = double(timer.nsecsElapsed()) / 1e9;

  const int persons =
      campaign.engine().RecordCount(campaign.path(QStringLiteral("a"), QStringLiteral("persons.dbf")));
  const int income =
      campaign.engine().RecordCount(campaign.path(QStringLiteral("a"), QStringLiteral("income.dbf")));
  const QString last = report.value(report.size() - 1);
  campaign.requireNoBoxes();
  require(persons == newPersons + mainPersons && income == persons &&
              last == QStringLiteral("Импорт прошел успешно"),
          QStringLiteral("the import did not bring every row: persons %1 of %2, income rows %3, the report's "
                         "last line \"%4\"")
              .arg(persons)
              .arg(newPersons + mainPersons)
              .arg(income)
              .arg(last));
  std::printf("import: %.2f s%s; persons %d, income rows %d, report %lld lines\n", seconds,
              seconds > kLimitSeconds ? "  (over the limit)" : "", persons, income,
              static_cast<long long>(report.size()));
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return runBench("import_bench", [&] {
    importBench(argc > 1 ? std::atoi(argv[1]) : 20000, argc > 2 ? std::atoi(argv[2]) : 2000);
  });
}
