#include "exchange/divide.h"

#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

#include <tuple>

namespace files = platform::files;

namespace exchange {

namespace {

const QString kA = QStringLiteral("a");
const QString kC = QStringLiteral("c");
const QString kL = QStringLiteral("l");
const QString kT = QStringLiteral("t");

// What one division writes: its tables, checks and the medium's files.
struct Division {
  QString listTable;
  QString personsTable;
  QString templateTable;
  QString archiveName; // of the persons table
  const QStringList* fields;
  QList<std::tuple<QString, QString, QString>> checks; // kind, name that must exist, its box
  QList<MediumFile> headerFiles;
  bool regroupsTravel = false;     // regroups.ini goes on the medium
  bool declarationsTravel = false; // the part persons' declaration rows go with them
};

// The persons of the list in the order of their names.
QString orderedQuery(const tdbengine& engine, const Division& d) {
  return QStringLiteral("SELECT a.* FROM ") + platform::sqlQuote(engine.PathOf(kA, d.personsTable)) +
         QStringLiteral(" a, ") + platform::sqlQuote(engine.PathOf(kA, d.listTable)) +
         QStringLiteral(" b WHERE a.PERSONCODE=b.PERSONCODE ORDER BY last_name, first_name, mid_name ");
}

// The rows of a declaration table that belong to the persons with the codes.
QString personsRowsQuery(const QString& tablePath, const QStringList& codes) {
  QStringList quoted;
  for (const QString& code : codes)
    quoted << platform::sqlQuote(code);
  return QStringLiteral("SELECT * FROM ") + platform::sqlQuote(tablePath) +
         QStringLiteral(" WHERE PERSONCODE IN (") + quoted.join(QStringLiteral(", ")) + QStringLiteral(") ");
}

// The part persons' declaration rows in the trash folder, as the main machine
// has them now: the set-up puts them over the carrier's own copies, which may
// be older, and the carrier's data medium brings them back in place of the
// main machine's. Every table is made afresh, from the clean template where
// the main machine has none or the part nobody, so that no table of an
// earlier part travels.
void buildPartDeclarations(tdbengine& engine, QStringList codes) {
  codes.removeAll(QString());
  codes.removeDuplicates();
  for (const QString& name : kDeclarations) {
    const QString actual = engine.PathOf(kA, name);
    const QString clean = engine.PathOf(kC, name);
    const QString target = engine.PathOf(kT, name);
    if (files::fileExists(actual) && !codes.isEmpty())
      fillFromQuery(engine, personsRowsQuery(actual, codes), clean, target, RowCopy::Record);
    else
      tablefiles::copyTemplateFiles(clean, target);
  }
}

// The part table in the trash folder: rows start .. start + rows - 1 of the
// ordered query; and the part persons' declaration rows where they travel.
void buildPart(tdbengine& engine, const Division& d, int start, int rows) {
  platform::Query query;
  query.setSql(orderedQuery(engine, d));
  query.open();
  for (int i = 0; i < start && !query.eof(); ++i)
    query.next();
  const QString part = engine.PathOf(kT, d.personsTable);
  tablefiles::copyTemplateFiles(engine.PathOf(kC, d.templateTable), part);
  platform::Table table(part);
  table.open();
  QStringList codes;
  for (int copied = 0; copied < rows && !query.eof(); ++copied, query.next()) {
    AppendDivisionRow(query, table, *d.fields);
    codes << query.fieldByName(QStringLiteral("PERSONCODE"))->asString().trimmed();
  }
  table.close();
  if (d.declarationsTravel) buildPartDeclarations(engine, codes);
}

QString memoName(const QString& table) {
  return table.left(table.size() - 4) + QStringLiteral(".dbt");
}

QList<MediumFile> partFiles(const Division& d) {
  QList<MediumFile> files = d.headerFiles;
  // The part table travels from the trash folder into the actual folder.
  files << MediumFile{kT, d.personsTable, d.archiveName, kA, false}
        << MediumFile{kT, memoName(d.personsTable), memoName(d.archiveName), kA, false};
  if (d.regroupsTravel) files << Packed(kL, QStringLiteral("regroups.ini"));
  files << ListedOnly(QStringLiteral("pubun_p.dbf"), kL) << ListedOnly(QStringLiteral("settings.ini"), kL);
  if (d.declarationsTravel) files << DivisionDeclarationFiles();
  return files;
}

MediumSpec partMedium(const Division& d) {
  return MediumSpec{MachineRole::Divide,
                    QStringLiteral("no"),
                    partFiles(d),
                    true,
                    false,
                    kSetupDone,
                    static_cast<int>(ActionCode::ListSetupMediumWritten)};
}

// The files a part's build writes into the temporary folder: its persons
// table with the memo file and, where they travel, the declaration tables.
QStringList partTemporaryNames(const tdbengine& engine, const Division& d) {
  QStringList names{d.personsTable, memoName(d.personsTable)};
  if (d.declarationsTravel) names << DeclarationTableNames(engine);
  return names;
}

void run(tdbengine& engine, const MediumChooser& choose, const Division& d, int n) {
  const QString list = engine.PathOf(kA, d.listTable);
  const int count = files::fileExists(list) ? engine.RecordCount(list) : 0;
  if (count < 1) {
    platform::tell(QStringLiteral("Список не сформирован!"), platform::Icon::Warning,
                   QStringLiteral("Ошибка!"));
    return;
  }
  // More media than rows would carry empty parts, each asking for a folder:
  // a mistyped count is refused before anything is written.
  if (n > count) {
    platform::tell(
        QStringLiteral("Количество носителей не может быть больше числа записей в списке (%1)!").arg(count),
        platform::Icon::Warning, QStringLiteral("Ошибка!"));
    return;
  }
  const QList<int> sizes = PartSizes(count, n);
  const int per = count / n;
  for (int k = 0; k < n; ++k) {
    bool passed = true;
    for (const auto& [kind, name, text] : d.checks) {
      if (files::fileExists(engine.PathOf(kind, name))) continue;
      platform::tell(text, platform::Icon::Warning);
      passed = false;
    }
    if (!passed) continue;
    const QString label = PartLabel(k, n);
    // Refused before the part is built into the campaign's folders.
    const QString medium = ChooseMedium(engine, choose, PartChooserCaption(label), label);
    if (medium.isEmpty()) continue;
    if (!BuildPart(engine, label, partTemporaryNames(engine, d), {},
                   [&] { buildPart(engine, d, k * per, sizes[k]); }))
      continue;
    WriteTransferMedium(engine, partMedium(d), medium, {}, label);
  }
}

const QString kNoUnion =
    QStringLiteral("Не введены сведения об избирательном объединении! Создание носителя невозможно!");

} // namespace

void AppendDivisionRow(platform::DataSet& from, platform::DataSet& to, const QStringList& fields) {
  to.append();
  for (const QString& name : fields) {
    platform::Field* target = to.fieldByName(name);
    const platform::Field* source = from.fieldByName(name);
    // A person of no regional group has none on the carrier either: a 0
    // would be the general part's number.
    if (name == QLatin1String("RGNUM")) {
      if (!source->isNull()) target->setAsInteger(source->asInteger());
    } else {
      target->setAsString(source->asString());
    }
  }
  to.post();
}

QString PartLabel(int k, int n, const QString& carrier) {
  if (carrier.isEmpty()) return QStringLiteral("Носитель %1 из %2").arg(k + 1).arg(n);
  return QStringLiteral("Носитель «%1», %2 из %3").arg(carrier).arg(k + 1).arg(n);
}

QString PartChooserCaption(const QString& label) {
  return QStringLiteral("Выбор места сохранения — ") + label.left(1).toLower() + label.mid(1);
}

QStringList DeclarationTableNames(const tdbengine& engine) {
  QStringList names;
  for (const QString& table : kDeclarations) {
    names << table;
    // A template with a memo file gives its copy one.
    if (files::fileExists(engine.PathOf(kC, memoName(table)))) names << memoName(table);
  }
  return names;
}

bool BuildPart(tdbengine& engine, const QString& label, const QStringList& temporaryNames,
               const QStringList& actualNames, const std::function<void()>& build) {
  QStringList found = WriteObstacles(engine.PathOf(kT, QString()), QStringLiteral("во временную папку"),
                                     QStringLiteral("во временной папке"), temporaryNames);
  if (!actualNames.isEmpty())
    found << WriteObstacles(engine.PathOf(kA, QString()), QStringLiteral("в папку рабочих таблиц"),
                            QStringLiteral("в папке рабочих таблиц"), actualNames);
  if (found.isEmpty()) {
    try {
      build();
      return true;
    } catch (const platform::Error& error) {
      found << error.message();
    }
  }
  platform::tell(label + QStringLiteral(" не записан:\n") + found.join(QLatin1Char('\n')),
                 platform::Icon::Error);
  return false;
}

QList<MediumFile> DivisionDeclarationFiles() {
  QList<MediumFile> files;
  for (const char* name :
       {"account.dbf", "income.dbf", "opaper.dbf", "stock.dbf", "property.dbf", "carz.dbf"})
    files << MediumFile{kT, QLatin1String(name), QLatin1String(name), kA, false};
  return files;
}

void fillFromQuery(tdbengine& engine, const QString& sql, const QString& templatePath, const QString& target,
                   RowCopy copy, const QStringList& fields) {
  platform::Query query;
  query.setSql(sql);
  query.open();
  tablefiles::copyTemplateFiles(templatePath, target);
  platform::Table table(target);
  table.open();
  for (query.first(); !query.eof(); query.next()) {
    switch (copy) {
    case RowCopy::Text:
      table.append();
      for (const QString& name : fields)
        table.fieldByName(name)->setAsString(query.fieldByName(name)->asString());
      table.post();
      break;
    case RowCopy::DivisionPerson:
      AppendDivisionRow(query, table, fields);
      break;
    case RowCopy::Record:
      engine.ReadRecord(query);
      table.append();
      engine.WriteRecord(table);
      break;
    }
  }
}

std::optional<int> AskMediaCount() {
  const auto answer = platform::dialogs().input(QStringLiteral("Введите количество автономных машин"),
                                                QStringLiteral("Количество носителей"), QString());
  const QString text = answer.value_or(QString());
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok) {
    if (!text.isEmpty())
      platform::dialogs().message(QStringLiteral("Введено не число!"), QStringLiteral("Ошибка!"),
                                  platform::Buttons::Ok, platform::Icon::Error);
    return std::nullopt;
  }
  if (n < 1) return std::nullopt;
  return n;
}

QList<int> PartSizes(int count, int n) {
  QList<int> sizes;
  const int per = count / n;
  for (int k = 0; k < n; ++k)
    sizes << (k == n - 1 ? count - (n - 1) * per : per);
  return sizes;
}

namespace {

Division candidateDivision(const QString& first, const QString& second) {
  Division d;
  d.listTable = first + QStringLiteral("2list.dbf");
  d.personsTable = second + QStringLiteral("persons.dbf");
  d.templateTable = first + QStringLiteral("list.dbf");
  d.archiveName = d.personsTable;
  d.fields = &tdbengine::CandidateSubsetFields();
  d.checks = {{kA, QStringLiteral("union.dbf"), kNoUnion},
              {kL, QStringLiteral("regroups.ini"),
               QStringLiteral("Не введены сведения о региональных группах! Создание носителя невозможно!")}};
  d.headerFiles = {Packed(kA, QStringLiteral("union.dbf"))};
  d.regroupsTravel = true;
  d.declarationsTravel = true;
  return d;
}

Division representativeDivision(const QString& first, const QString& second, int vtype) {
  Division d;
  d.listTable = second + QStringLiteral("2list.dbf");
  d.personsTable = second + QStringLiteral("persons.dbf");
  d.templateTable = first + QStringLiteral("list.dbf");
  // Inside the archive the long prefixes are cut to one letter.
  d.archiveName = second.left(1) + QStringLiteral("persons.dbf");
  d.fields = &tdbengine::RepresentativeSubsetFields();
  if (vtype == 1) {
    d.checks = {{kA, QStringLiteral("union.dbf"), kNoUnion}};
    d.headerFiles = {Packed(kA, QStringLiteral("union.dbf"))};
  } else if (vtype == 0) {
    d.checks = {
        {kA, QStringLiteral("pres.dbf"),
         QStringLiteral("Не введены сведения о кандидате на должность! Создание носителя невозможно!")}};
    d.headerFiles = {Packed(kA, QStringLiteral("pres.dbf"))};
  }
  return d;
}

} // namespace

QList<MediumFile> DivisionPartFiles(const QString& first, const QString& second, int vtype) {
  return partFiles(first == QLatin1String("p") ? candidateDivision(first, second)
                                               : representativeDivision(first, second, vtype));
}

void DivideCandidates(tdbengine& engine, const MediumChooser& choose, const QString& first,
                      const QString& second, int n) {
  run(engine, choose, candidateDivision(first, second), n);
}

void DivideRepresentatives(tdbengine& engine, const MediumChooser& choose, const QString& first,
                           const QString& second, int n) {
  const int vtype = CampaignSettings::of(engine).vtype();
  run(engine, choose, representativeDivision(first, second, vtype), n);
}

} // namespace exchange
