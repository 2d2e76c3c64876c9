// The district list check: every candidate's required data and issuer fields,
// then the number of candidates of each district against its limit in
// okrugs.ini. Districts are counted by number in a map, so any district
// number counts.
#include "checks/checkframe.h"
#include "checks/listchecks.h"

#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/ini.h"

#include <map>

namespace {

// The candidates of one district, with the type and name of its last record.
struct District {
  int count = 0;
  int type = 0;
  QString name;
};

} // namespace

bool CheckDistrictList(tdbengine& engine, const QString& listName, QStringList& report) {
  const QStringList required = checks::RequiredFields(engine, listName);
  const checks::Captions captions(engine, QStringLiteral("mlist.ini"));
  std::map<int, District> districts;
  QStringList ownLines;
  bool passed = true;
  if (auto table = checks::OpenListTable(engine, QStringLiteral("mlist.dbf"))) {
    for (; !table->eof(); table->next()) {
      const QString person = checks::PersonText(*table);
      const QString name = checks::FieldText(*table, QStringLiteral("ONAME"));
      const QString who = QStringLiteral("Округ: ") + checks::FieldText(*table, QStringLiteral("ONUM")) +
                          QStringLiteral(" (") + checks::Quoted(name) + u')';
      QString line = checks::RecordLine(who, person, checks::MissingText(*table, required, captions));
      checks::AddIssuerMessage(*table, line, who, person);
      // A record whose district number or type is no whole number belongs to
      // no district: its line says so and the list fails.
      QStringList notes;
      const auto number = checks::ReadWholeNumber(*table, QStringLiteral("ONUM"), captions, notes);
      const auto type = checks::ReadWholeNumber(*table, QStringLiteral("OTYPE"), captions, notes);
      if (number && type) {
        District& district = districts[*number];
        ++district.count;
        district.type = *type;
        district.name = name;
      }
      checks::AddRecordMessages(line, who, person, notes);
      if (!line.isEmpty()) passed = false;
      checks::AddRecordLine(ownLines, line);
    }
  }

  const platform::IniFile limits(engine.PathOf(QStringLiteral("l"), QStringLiteral("okrugs.ini")));
  for (const auto& [number, district] : districts) {
    const QString key = QString::number(district.type) + u'_' + QString::number(number);
    const int limit = limits.readInteger(QStringLiteral("omax"), key, 1);
    if (district.count <= limit) continue;
    ownLines << QStringLiteral("Превышено максимально допустимое число кандидатов в округе №") +
                    QString::number(number) + QStringLiteral(" (") + district.name + u')'
             << QStringLiteral("    Число кандидатов в округе ") + QString::number(district.count)
             << QStringLiteral("    Допустимое число кандидатов в округе ") + QString::number(limit);
    passed = false;
  }
  checks::AppendBlock(report, ownLines);
  return passed;
}
