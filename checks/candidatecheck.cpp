// The candidate check: the required fields of the candidate's own record of
// the card; the spouse's and the children's records are passed over.
#include "checks/checkframe.h"
#include "checks/listchecks.h"

#include "platform/core/dataset.h"

bool CheckCandidate(tdbengine& engine, const QString& listName, QStringList& report) {
  const QStringList required = checks::RequiredFields(engine, listName);
  const checks::Captions captions(engine, QStringLiteral("jlist.ini"));
  QStringList block;
  bool passed = true;
  if (auto table = checks::OpenListTable(engine, QStringLiteral("jlist.dbf"))) {
    for (; !table->eof(); table->next()) {
      if (checks::FieldText(*table, QStringLiteral("LNUM")) != QLatin1String("1")) continue;
      const QString missing = checks::MissingText(*table, required, captions);
      if (missing.isEmpty()) continue;
      passed = false;
      checks::AddRecordLine(block, checks::RecordLine(QString(), checks::PersonText(*table), missing));
    }
  }
  if (!passed) block << QStringLiteral("Сведения о кандидате отсутствуют") << QString();
  checks::AppendBlock(report, block);
  return passed;
}
