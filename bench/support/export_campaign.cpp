/*
 * Fills a campaign with all that an export run reads: journal, templates, dictionaries, settings,
 * a list of persons and their declaration rows. The steps depend on each other. Templates come
 * before the working tables copied from them, and the persons table comes before the declarations,
 * which take their codes from it. The list of property kinds drives both the making and the
 * filling of the declaration tables, so the two stay in step.
 */
#include "export_campaign.h"

#include "bench_campaign.h"
#include "generated_list.h"

#include "engine/personindex.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "export/propertytables.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/text.h"

#include <QFile>

namespace {

// The declarations: rows spread over the ten kinds, each row the person's
// code and a value in every own field.
void writeDeclarations(BenchCampaign& campaign, int rowsPerPerson) {
  // The codes are gathered in one pass over the persons, so that table need not be read again for
  // each kind.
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
    // Kind k takes every row number that leaves k when divided by the number of kinds. With ten
    // kinds and 25 rows per person, kind 4 gets rows 4, 14 and 24, and kind 5 gets rows 5 and 15.
    // A kind whose number is not below rowsPerPerson gets none. Each own field holds the row
    // number plus one, so row 14 writes "15".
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
  // The bytes are decoded here because writeText takes text and encodes it to code page 1251
  // again. A file that does not open is passed over.
  if (f.open(QIODevice::ReadOnly))
    campaign.writeText(QStringLiteral("l"), name, platform::fromCp1251(f.readAll()));
}

} // namespace

void MakeExportCampaign(BenchCampaign& campaign, int persons, int rowsPerPerson) {
  GeneratedListShape shape;
  shape.persons = persons;

  tdbengine& engine = campaign.engine();
  // The export writes its journal records.
  const QString journal = campaign.path(QStringLiteral("log"), QStringLiteral("log.dbf"));
  // The journal's folder is made first, as the copy needs a place to go.
  platform::files::makePath(tdbengine::DirOf(journal));
  tablefiles::copyTemplateFiles(campaign.path(QStringLiteral("c"), QStringLiteral("log.dbf")), journal);
  for (const char* schema : {"plist", "p2list", "ulist", "union", "jlist", "pres"})
    campaign.makeTemplate(QLatin1String(schema));
  // Each kind gets a clean template and then a working copy; writeDeclarations opens that copy and
  // appends to it.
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
  // Must run before writeDeclarations, which reads the codes of the persons written here.
  WriteGeneratedProportionalList(campaign.path(QStringLiteral("a"), QStringLiteral("persons.dbf")),
                                 campaign.path(QStringLiteral("a"), QStringLiteral("p2list.dbf")), shape);
  writeDeclarations(campaign, rowsPerPerson);
  // The list editor leaves the index of its persons beside the list.
  WriteListCodeIndex(engine, campaign.path(QStringLiteral("a"), QStringLiteral("persons.dbf")),
                     QStringLiteral("p2"));
}
