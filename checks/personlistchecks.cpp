// The numbered lists of persons: authorised representatives, those of the
// regional branches and the two lists of trusted persons. One routine walks
// them all; each check turns on the own rules of its list and names the
// entries whose person is missing.
#include "checks/checkframe.h"
#include "checks/listchecks.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"

namespace {

enum Rule : unsigned {
  FinancialPowers = 1 << 0, // 1: "Объем полномочий" of a representative for financial matters
  Position = 1 << 1,        // 2: "Занимаемая должность"
  Region = 1 << 2,          // 3: "Республика, область, край"
  PassportSeries = 1 << 3,  // 4: "Серия документа"
  AnyPowers = 1 << 4,       // 5: one of the powers fields, as FinancialPowers demands it
  EveryPowers = 1 << 5,     // 5: one of the powers fields for every record
  BranchRegion = 1 << 6,    // 6: "Субъект РФ (Региональное отделение)"
  BranchName = 1 << 7,      // 7: "Наименование регионального отделения"
};

struct PersonList {
  const char* table;
  const char* dictionary;
  unsigned rules;
  const char* separator; // between the person text and the missing fields
  const char* link;      // the link table the flat list is made from
  const char* persons;   // and its persons table
};

const PersonList kRepresentatives{
    "ulist.dbf", "ulist.ini",  FinancialPowers | Position | Region | PassportSeries | AnyPowers,
    ". ",        "u2list.dbf", "upersons.dbf",
};
const PersonList kBranchRepresentatives{
    "rulist.dbf", "rulist.ini",  Position | Region | PassportSeries | EveryPowers | BranchRegion | BranchName,
    " ",          "ru2list.dbf", "rupersons.dbf",
};
const PersonList kTrustees{
    "dlist.dbf", "dlist.ini", Position | Region | PassportSeries, ". ", "d2list.dbf", "dpersons.dbf",
};
const PersonList kCandidateTrustees{
    "kdlist.dbf", "kdlist.ini", Position | Region | PassportSeries, ". ", "kd2list.dbf", "kdpersons.dbf",
};
const PersonList* const kPersonLists[] = {&kRepresentatives, &kBranchRepresentatives, &kTrustees,
                                          &kCandidateTrustees};

const QString kPositionCaption = QStringLiteral("Занимаемая должность");

bool isPassport(const QString& documentKind) {
  return documentKind == QStringLiteral("паспорт гражданина РФ") ||
         documentKind == QStringLiteral("паспорт гражданина СССР");
}

// The settings the own rules read, once per call.
struct RuleSettings {
  bool financialLevel; // vtype 1 and urovproved 1: an association's campaign of level 1
  bool abroad;         // ref_iklevel 1 and ref_subjcod 99: no region is asked for
};

// The entries of the own rules, in rule order, added to the missing text.
void addOwnEntries(const platform::DataSet& record, unsigned rules, const RuleSettings& settings,
                   QString& missing) {
  using checks::AddEntry;
  using checks::FieldText;
  // The powers fields and the powers code are read only by the lists that
  // have powers rules.
  const bool powersRules = rules & (FinancialPowers | AnyPowers | EveryPowers);
  const bool noPowers = powersRules && FieldText(record, QStringLiteral("POWERS_ADD")).isEmpty() &&
                        FieldText(record, QStringLiteral("PMORE")).isEmpty();
  const bool financial = (rules & (FinancialPowers | AnyPowers)) && settings.financialLevel &&
                         FieldText(record, QStringLiteral("PCODE")) == QStringLiteral("ф");
  if ((rules & FinancialPowers) && financial && noPowers)
    AddEntry(missing, QStringLiteral("Объем полномочий"));
  if ((rules & Position) && FieldText(record, QStringLiteral("JPOS")).isEmpty() &&
      !missing.contains(kPositionCaption))
    AddEntry(missing, kPositionCaption);
  if ((rules & Region) && !settings.abroad && FieldText(record, QStringLiteral("SCODE")).isEmpty())
    AddEntry(missing, QStringLiteral("Республика, область, край"));
  if ((rules & PassportSeries) && isPassport(FieldText(record, QStringLiteral("DTYPE"))) &&
      FieldText(record, QStringLiteral("DSERIAL")).isEmpty())
    AddEntry(missing, QStringLiteral("Серия документа"));
  if (((rules & EveryPowers) || ((rules & AnyPowers) && financial)) && noPowers)
    AddEntry(
        missing,
        QStringLiteral("Объем полномочий и Другие полномочия (должно быть заполнено хотя бы одно из полей)"));
  if ((rules & BranchRegion) && FieldText(record, QStringLiteral("ROSNAME")).isEmpty())
    AddEntry(missing, QStringLiteral("Субъект РФ (Региональное отделение)"));
  if ((rules & BranchName) && FieldText(record, QStringLiteral("RONAME")).isEmpty())
    AddEntry(missing, QStringLiteral("Наименование регионального отделения"));
}

// The entries of the list's link table whose person its persons table lacks,
// under the number they were given; true when there is none.
bool addPersonless(tdbengine& engine, const PersonList& list, QStringList& block) {
  const QStringList lines = checks::PersonlessEntries(
      engine, QString::fromLatin1(list.link), QString::fromLatin1(list.persons),
      [](const platform::DataSet& entry) {
        return QStringLiteral("Номер в списке: ") + checks::FieldText(entry, QStringLiteral("LNUM"));
      });
  block << lines;
  return lines.isEmpty();
}

bool checkPersonList(tdbengine& engine, const PersonList& list, const QString& listName,
                     QStringList& report) {
  const CampaignSettings campaign = CampaignSettings::of(engine);
  const RuleSettings settings{campaign.vtype() == 1 && campaign.urovproved() == 1,
                              campaign.refIklevel() == 1 && campaign.refSubjcod() == 99};
  const QStringList required = checks::RequiredFields(engine, listName);
  const checks::Captions captions(engine, QString::fromLatin1(list.dictionary));
  QStringList block;
  bool passed = true;
  if (auto table = checks::OpenListTable(engine, QString::fromLatin1(list.table))) {
    checks::Numbering numbering;
    for (; !table->eof(); table->next()) {
      QStringList notes;
      const QString who = numbering.nextRecord(*table, captions, notes);
      const QString person = checks::PersonText(*table);
      QString missing = checks::MissingText(*table, required, captions);
      addOwnEntries(*table, list.rules, settings, missing);
      QString line = checks::RecordLine(who, person, missing, QString::fromLatin1(list.separator));
      checks::AddRecordMessages(line, who, person, notes);
      if (!line.isEmpty()) passed = false;
      checks::AddRecordLine(block, line);
    }
    numbering.finish(block);
  }
  if (!addPersonless(engine, list, block)) passed = false;
  checks::AppendBlock(report, block);
  return passed;
}

} // namespace

bool CheckRepresentatives(tdbengine& engine, const QString& listName, QStringList& report) {
  return checkPersonList(engine, kRepresentatives, listName, report);
}

bool CheckBranchRepresentatives(tdbengine& engine, const QString& listName, QStringList& report) {
  return checkPersonList(engine, kBranchRepresentatives, listName, report);
}

bool CheckTrustees(tdbengine& engine, const QString& listName, QStringList& report) {
  return checkPersonList(engine, kTrustees, listName, report);
}

bool CheckCandidateTrustees(tdbengine& engine, const QString& listName, QStringList& report) {
  return checkPersonList(engine, kCandidateTrustees, listName, report);
}

bool CheckPersonListEntries(tdbengine& engine, const QString& listName, QStringList& report) {
  for (const PersonList* list : kPersonLists) {
    if (listName.compare(QLatin1String(list->table), Qt::CaseInsensitive) != 0) continue;
    QStringList block;
    const bool passed = addPersonless(engine, *list, block);
    checks::AppendBlock(report, block);
    return passed;
  }
  return true;
}
