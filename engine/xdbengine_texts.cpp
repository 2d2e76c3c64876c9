// The '#'-separated text files: table export, the text filters, the list text
// transforms, the nomination texts and the regional groups text.
#include "engine/hashtext.h"
#include "engine/personindex.h"
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/textfile.h"
#include "platform/core/textutil.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Declaration tables whose export keeps only the proportional list's persons.
const char* const kPersonFilteredTables[] = {"account.dbf", "tincome.dbf", "income.dbf", "property.dbf",
                                             "carz.dbf",    "opaper.dbf",  "stock.dbf"};

bool isPersonFilteredTable(const QString& tablePath) {
  for (const char* name : kPersonFilteredTables)
    if (tablePath.contains(QLatin1String(name))) return true;
  return false;
}

QString fileNameOf(const QString& path) {
  return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

// Who the row belongs to, for the boxes: the three names, or the table's file
// name for a table without them.
QString rowOwner(platform::Table& table, const QString& tablePath) {
  platform::Field* last = table.findField(QStringLiteral("LAST_NAME"));
  platform::Field* first = table.findField(QStringLiteral("FIRST_NAME"));
  platform::Field* mid = table.findField(QStringLiteral("MID_NAME"));
  if (last && first && mid)
    return QStringLiteral(" у персоны ") + last->asString() + QLatin1Char(' ') + first->asString() +
           QLatin1Char(' ') + mid->asString();
  return QStringLiteral(" таблицы ") + fileNameOf(tablePath);
}

void showFieldError(const QString& text) {
  platform::dialogs().message(text, QStringLiteral("Ошибка!"), platform::Buttons::Ok);
}

void showHashMarkError(const QString& key, const QString& owner) {
  showFieldError(QStringLiteral("Ошибка в поле ") + key + owner +
                 QStringLiteral(": знак \"#\" недопустим и в файл не выгружен"));
}

// A value for a text whose table stays as it is: each line break becomes a
// blank and a "#" goes, in the text only, each reported, so that the record
// keeps its line and its fields.
QString cleanedValue(const QString& value, const QString& key, const QString& owner) {
  QString cleaned = hashtext::lineBreaksAsBlanks(value);
  if (cleaned != value) showFieldError(QStringLiteral("Ошибка в поле ") + key + owner);
  if (cleaned.contains(QLatin1Char('#'))) {
    showHashMarkError(key, owner);
    cleaned.remove(QLatin1Char('#'));
  }
  return cleaned;
}

using RowTest = std::function<bool(platform::Table&)>;

RowTest personCodeTest(const QString& personCode) {
  if (personCode.isEmpty()) return [](platform::Table&) { return true; };
  return [personCode](platform::Table& table) {
    return table.fieldByName(QStringLiteral("PERSONCODE"))->asString() == personCode;
  };
}

// The identity column a key names (0-3), or -1.
int identityIndex(const QString& key) {
  static const QStringList names{QStringLiteral("LAST_NAME"), QStringLiteral("FIRST_NAME"),
                                 QStringLiteral("MID_NAME"), QStringLiteral("DATE_BIRTH")};
  return names.indexOf(platform::upperCase(key));
}

// Writes output from the lines of input: each line gives the line that
// rewrite returns, or none. A missing input gives an empty output.
bool rewriteLines(const QString& inputPath, const QString& outputPath,
                  const std::function<std::optional<QString>(const QString&)>& rewrite) {
  platform::TextFileWriter out(outputPath);
  if (!out.open()) return false;
  platform::TextFileReader in(inputPath);
  if (in.open()) {
    QString line;
    while (in.readLine(line)) {
      if (const std::optional<QString> written = rewrite(line)) out.writeLine(*written);
    }
  }
  return out.commit();
}

bool filterLines(const QString& inputPath, const QString& outputPath,
                 const std::function<bool(const QString&)>& keep) {
  return rewriteLines(inputPath, outputPath,
                      [&](const QString& line) { return keep(line) ? std::optional(line) : std::nullopt; });
}

bool transformText(const QString& inputPath, const QString& outputPath, hashtext::ListText kind) {
  return rewriteLines(inputPath, outputPath, [kind](const QString& line) {
    return std::optional(hashtext::transformLine(kind, line));
  });
}

// The fields a field list names, looked up once per table (a key that names
// no field throws, naming it).
std::vector<platform::Field*> fieldsOf(platform::Table& table, const QStringList& keys) {
  std::vector<platform::Field*> fields;
  fields.reserve(size_t(keys.size()));
  for (const QString& key : keys)
    fields.push_back(table.fieldByName(key));
  return fields;
}

// A value of a text whose table stays as it is, as the mode writes it; the
// table and its path say whose value it is in the boxes of Cleaned.
QString textValue(tdbengine::TextValues mode, const QString& value, const QString& key,
                  platform::Table& table, const QString& tablePath) {
  switch (mode) {
  case tdbengine::TextValues::Cleaned:
    return cleanedValue(value, key, rowOwner(table, tablePath));
  case tdbengine::TextValues::Printed:
    return hashtext::printedValue(value);
  case tdbengine::TextValues::AsStored:
    break;
  }
  return value;
}

// One row through the field list. Cleaned, as the export for the commission
// cleans a table: each line break becomes a blank in the value and in the
// table, so that the table hands the same value on next time (a row that is
// not written is cleaned all the same), and a "#" is reported and left out of
// the text, so that the record keeps its fields. Any other mode writes the
// values as the texts that leave their table as it is (a print's). identity,
// when given, replaces the values of the four identity columns in the text.
// The line and the value are buffers that the caller reuses for every row of
// the table, so that a row that needs no cleaning takes no new strings.
struct RowBuffers {
  QString value;
  QString line;
};

const QString& exportLine(platform::Table& table, const QString& tablePath, const QStringList& keys,
                          const std::vector<platform::Field*>& fields, const QStringList* identity,
                          bool written, tdbengine::TextValues mode, RowBuffers& buffers) {
  QString& line = buffers.line;
  line.truncate(0);
  const bool clean = mode == tdbengine::TextValues::Cleaned;
  if (!written && !clean) return line;
  for (qsizetype k = 0; k < keys.size(); ++k) {
    const QString& key = keys[k];
    platform::Field* field = fields[size_t(k)];
    QString& value = buffers.value;
    field->readString(value);
    if (clean && hashtext::hasLineBreak(value)) {
      value = hashtext::lineBreaksAsBlanks(value);
      table.edit();
      field->setAsString(value);
      table.post();
      if (tablePath.contains(QLatin1String("list")))
        showFieldError(QStringLiteral("Ошибка в поле ") + key + rowOwner(table, tablePath));
    }
    const int id = identity ? identityIndex(key) : -1;
    if (id >= 0) value = id < identity->size() ? identity->at(id) : QString();
    if (!clean) {
      value = textValue(mode, value, key, table, tablePath);
    } else if (written && value.contains(QLatin1Char('#'))) {
      showHashMarkError(key, rowOwner(table, tablePath));
      value.remove(QLatin1Char('#'));
    }
    hashtext::appendField(line, k, value);
  }
  return line;
}

// The stored bytes that keep a row from its stored line: the separator and
// the control characters (below 0x20, 0x7F, and 0x98, the one byte to which
// the code page gives no character, read as the control U+0098; the other
// bytes 0x80 to 0x9F are letters and signs of the code page), which
// exportLine writes as blanks.
// A table, as every byte of every value is tested.
constexpr std::array<bool, 256> kNotStoredAsIs = [] {
  std::array<bool, 256> stops{};
  for (int b = 0; b < 0x20; ++b)
    stops[size_t(b)] = true;
  stops[0x7F] = true;
  stops[0x98] = true;
  stops[static_cast<unsigned char>(hashtext::kSeparatorByte)] = true;
  return stops;
}();

// A row whose values need no cleaning, as its line in code page 1251 made
// from the values as the table stores them (no text is decoded and encoded
// again). False when a value holds a line break, a "#", any other control
// character (a NUL, a 0x1A, a TAB ...), or a character the code page lacks: that row goes through exportLine,
// which writes it as its mode says. value is a buffer for the values that are not stored as text.
bool storedLine(const std::vector<platform::Field*>& fields, std::string& line, QByteArray& value) {
  line.clear();
  for (size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) line += hashtext::kSeparatorByte;
    QByteArrayView bytes;
    if (!fields[k]->storedCp1251(bytes)) {
      value.truncate(0);
      if (!fields[k]->appendCp1251(value)) return false;
      bytes = value;
    }
    const char* end = bytes.data() + bytes.size();
    if (std::find_if(bytes.data(), end,
                     [](char c) { return kNotStoredAsIs[static_cast<unsigned char>(c)]; }) != end)
      return false;
    line.append(bytes.data(), size_t(bytes.size()));
  }
  return true;
}

// Whether the person index lists the person of a table's current row. Rows
// come person after person, so the index is asked once for each run of rows
// of one code: equal stored bytes are equal codes.
class ListedRows {
public:
  ListedRows(const platform::IniSection& index, platform::Field* code) : index_(index), code_(code) {}

  bool current() {
    QByteArrayView stored;
    const bool asStored = code_->storedCp1251(stored);
    if (asStored && known_ && stored == lastCode_) return listed_;
    const QString person = code_->asString();
    listed_ = !person.isEmpty() && index_.readInteger(person, 0) != 0;
    known_ = asStored;
    if (asStored) lastCode_ = stored.toByteArray();
    return listed_;
  }

private:
  const platform::IniSection& index_;
  platform::Field* code_;
  QByteArray lastCode_;
  bool known_ = false;
  bool listed_ = false;
};

QString plainLine(platform::Table& table, const QStringList& keys,
                  const std::vector<platform::Field*>& fields, tdbengine::TextValues mode,
                  const QString& tablePath) {
  QStringList values;
  values.reserve(keys.size());
  for (qsizetype k = 0; k < keys.size(); ++k)
    values << textValue(mode, fields[size_t(k)]->asString(), keys[k], table, tablePath);
  return hashtext::join(values);
}

} // namespace

QStringList tdbengine::ExportFieldList(const QString& tablePath) const {
  return platform::IniFile(TableIniPath(tablePath)).readSection(QStringLiteral("export"));
}

bool tdbengine::ExportTable(const QString& textPath, const QString& tablePath, TextValues values) {
  const bool filtered = CampaignSettings::of(*this).vsys() != 0 && isPersonFilteredTable(tablePath);
  // The index is one key per row of the actual persons table; whatever wrote
  // it last (a save left waiting, a program closed since, a write that
  // failed), it is made to say so again before it is read, once for the
  // table (or for the command's run), not once per row. Should the table not
  // be in place or the index not be written, the export stops.
  const std::shared_ptr<const platform::IniSection> index = filtered ? SettledPersonIndex(*this) : nullptr;
  platform::TextFileWriter out(textPath);
  if (!out.open()) return false;
  const QStringList keys = ExportFieldList(tablePath);
  std::unique_ptr<platform::Table> table(CreateTableObject(tablePath));
  if (table) {
    table->setReadOnly(values != TextValues::Cleaned);
    table->open();
    table->first();
    // An empty table is written empty, whatever its field list names.
    if (!table->eof()) {
      std::optional<ListedRows> listed;
      if (index) listed.emplace(*index, table->fieldByName(QStringLiteral("PERSONCODE")));
      const std::vector<platform::Field*> fields = fieldsOf(*table, keys);
      RowBuffers buffers;
      std::string stored;
      QByteArray value;
      for (; !table->eof(); table->next()) {
        const bool written = !listed || listed->current();
        if (storedLine(fields, stored, value)) {
          if (written) out.writeEncodedLine(QByteArrayView(stored.data(), qsizetype(stored.size())));
          continue;
        }
        const QString& line = exportLine(*table, tablePath, keys, fields, nullptr, written, values, buffers);
        if (written) out.writeLine(line);
      }
    }
    table->close();
  }
  return out.commit();
}

bool tdbengine::ExportPersonRowsAs(const QString& textPath, const QString& tablePath,
                                   const QString& personCode, const QStringList& identity,
                                   TextValues values) {
  platform::TextFileWriter out(textPath);
  if (!out.open()) return false;
  const QStringList keys = ExportFieldList(tablePath);
  std::unique_ptr<platform::Table> table(CreateTableObject(tablePath));
  if (table) {
    const RowTest test = personCodeTest(personCode);
    table->setReadOnly(values != TextValues::Cleaned);
    table->open();
    table->first();
    if (!table->eof()) {
      const std::vector<platform::Field*> fields = fieldsOf(*table, keys);
      RowBuffers buffers;
      for (; !table->eof(); table->next()) {
        const bool written = test(*table);
        const QString& line =
            exportLine(*table, tablePath, keys, fields, &identity, written, values, buffers);
        if (written) out.writeLine(line);
      }
    }
    table->close();
  }
  return out.commit();
}

namespace {

bool exportPlain(tdbengine& engine, const QString& textPath, const QString& tablePath, const RowTest& test,
                 tdbengine::TextValues values) {
  platform::TextFileWriter out(textPath);
  if (!out.open()) return false;
  const QStringList keys = engine.ExportFieldList(tablePath);
  std::unique_ptr<platform::Table> table(engine.CreateTableObject(tablePath));
  if (table) {
    table->setReadOnly(true);
    table->open();
    table->first();
    if (!table->eof()) {
      const std::vector<platform::Field*> fields = fieldsOf(*table, keys);
      for (; !table->eof(); table->next())
        if (test(*table)) out.writeLine(plainLine(*table, keys, fields, values, tablePath));
    }
    table->close();
  }
  return out.commit();
}

} // namespace

bool tdbengine::ExportPersonRows(const QString& textPath, const QString& tablePath, const QString& personCode,
                                 TextValues values) {
  return exportPlain(*this, textPath, tablePath, personCodeTest(personCode), values);
}

bool tdbengine::ExportRowsNamed(const QString& textPath, const QString& tablePath,
                                const QHash<QString, QStringList>& identities, TextValues mode) {
  platform::TextFileWriter out(textPath);
  if (!out.open()) return false;
  const QStringList keys = ExportFieldList(tablePath);
  std::unique_ptr<platform::Table> table(CreateTableObject(tablePath));
  if (table) {
    table->setReadOnly(true);
    table->open();
    for (table->first(); !table->eof(); table->next()) {
      const auto person = identities.constFind(table->fieldByName(QStringLiteral("PERSONCODE"))->asString());
      QStringList values;
      for (const QString& key : keys) {
        const int at = identityIndex(key);
        const QString value = person != identities.constEnd() && at >= 0
                                  ? person->value(at)
                                  : table->fieldByName(key)->asString();
        values << textValue(mode, value, key, *table, tablePath);
      }
      out.writeLine(hashtext::join(values));
    }
    table->close();
  }
  return out.commit();
}

bool tdbengine::ExportTablePlain(const QString& textPath, const QString& tablePath, TextValues values) {
  return exportPlain(
      *this, textPath, tablePath, [](platform::Table&) { return true; }, values);
}

// ---- Text filters ----------------------------------------------------------

bool tdbengine::FilterPropertyLinesByPerson(const QString& inputPath, const QString& outputPath,
                                            const QString& personKey) {
  return FilterPropertyLinesByPerson(inputPath, outputPath, QStringList{personKey});
}

bool tdbengine::FilterPropertyLinesByPerson(const QString& inputPath, const QString& outputPath,
                                            const QStringList& personKeys) {
  return filterLines(inputPath, outputPath, [&](const QString& line) {
    for (const QString& key : personKeys)
      if (hashtext::propertyLineMatches(line, key)) return true;
    return false;
  });
}

bool tdbengine::FilterListLinesByPerson(const QString& inputPath, const QString& outputPath,
                                        const QString& personKey) {
  return filterLines(inputPath, outputPath,
                     [&](const QString& line) { return hashtext::listLineMatches(line, personKey); });
}

bool tdbengine::FilterPartyMemberLines(const QString& inputPath, const QString& outputPath) {
  return filterLines(inputPath, outputPath, hashtext::partyMemberLine);
}

// ---- List text transforms --------------------------------------------------

bool tdbengine::TransformProportionalListText(const QString& inputPath, const QString& outputPath) {
  return transformText(inputPath, outputPath, hashtext::ListText::Proportional);
}

bool tdbengine::TransformMajoritarianListText(const QString& inputPath, const QString& outputPath) {
  return transformText(inputPath, outputPath, hashtext::ListText::Majoritarian);
}

bool tdbengine::TransformRepresentativesTextFederal(const QString& inputPath, const QString& outputPath) {
  return transformText(inputPath, outputPath, hashtext::ListText::RepresentativesFederal);
}

bool tdbengine::TransformRepresentativesTextRegional(const QString& inputPath, const QString& outputPath) {
  return transformText(inputPath, outputPath, hashtext::ListText::RepresentativesRegional);
}

bool tdbengine::TransformRepresentativesTextCandidate(const QString& inputPath, const QString& outputPath) {
  return transformText(inputPath, outputPath, hashtext::ListText::RepresentativesCandidate);
}

bool tdbengine::TransformRegionalRepresentativesText(const QString& inputPath, const QString& outputPath) {
  return transformText(inputPath, outputPath, hashtext::ListText::RegionalRepresentatives);
}

bool tdbengine::TransformTrustedPersonsText(const QString& inputPath, const QString& outputPath) {
  return transformText(inputPath, outputPath, hashtext::ListText::TrustedPersons);
}

// ---- Nomination texts --------------------------------------------------------

namespace {

hashtext::ValueOf valuesOf(platform::Table& table,
                           tdbengine::TextValues mode = tdbengine::TextValues::AsStored) {
  if (mode == tdbengine::TextValues::Printed)
    return [&table](const QString& column) {
      return hashtext::printedValue(table.fieldByName(column)->asString());
    };
  return [&table](const QString& column) { return table.fieldByName(column)->asString(); };
}

// The header's values cleaned once, so that a value repeated on every line
// (or in another text) is reported once; the owner is the nominating
// association.
hashtext::ValueOf cleanedHeader(platform::Table& pres, tdbengine::CleanedHeader& cache) {
  const QString owner =
      QStringLiteral(" у объединения ") +
      hashtext::lineBreaksAsBlanks(pres.fieldByName(QStringLiteral("CONFNAME"))->asString());
  return [&pres, owner, &cache](const QString& column) {
    auto found = cache.constFind(column);
    if (found == cache.constEnd())
      found = cache.insert(column, cleanedValue(pres.fieldByName(column)->asString(), column, owner));
    return *found;
  };
}

hashtext::ValueOf cleanedRow(platform::Table& table, const QString& tablePath) {
  return [&table, tablePath](const QString& column) {
    return cleanedValue(table.fieldByName(column)->asString(), column, rowOwner(table, tablePath));
  };
}

} // namespace

bool tdbengine::WriteNominationHeaderText(const QString& textPath, CleanedHeader* cleaned) {
  platform::TextFileWriter out(textPath);
  if (!out.open()) return false;
  std::unique_ptr<platform::Table> pres(
      CreateTableObject(PathOf(QStringLiteral("a"), QStringLiteral("pres.dbf"))));
  if (pres) {
    pres->setReadOnly(true);
    pres->open();
    pres->first();
    // A table without rows reads as one blank row.
    const hashtext::ValueOf values = pres->eof() ? hashtext::ValueOf([](const QString&) { return QString(); })
                                     : cleaned   ? cleanedHeader(*pres, *cleaned)
                                                 : valuesOf(*pres);
    for (const QString& line : hashtext::nominationHeaderLines(values))
      out.writeLine(line);
    pres->close();
  }
  return out.commit();
}

bool tdbengine::WriteNominationText(const QString& textPath, TextValues values, CleanedHeader* header) {
  platform::TextFileWriter out(textPath);
  if (!out.open()) return false;
  std::unique_ptr<platform::Table> pres(
      CreateTableObject(PathOf(QStringLiteral("a"), QStringLiteral("pres.dbf"))));
  const QString cardPath = PathOf(QStringLiteral("a"), QStringLiteral("jlist.dbf"));
  std::unique_ptr<platform::Table> jlist(CreateTableObject(cardPath));
  if (pres && jlist) {
    pres->setReadOnly(true);
    jlist->setReadOnly(true);
    pres->open();
    jlist->open();
    pres->first();
    if (!pres->eof()) {
      const bool clean = values == TextValues::Cleaned;
      CleanedHeader ownHeader;
      const hashtext::ValueOf headerValues =
          clean ? cleanedHeader(*pres, header ? *header : ownHeader) : valuesOf(*pres, values);
      for (jlist->first(); !jlist->eof(); jlist->next()) {
        // The candidate's own row is not written, so it has nothing to report.
        if (jlist->fieldByName(QStringLiteral("LNUM"))->asString() == QLatin1String("1")) continue;
        out.writeLine(hashtext::nominationLine(headerValues, clean ? cleanedRow(*jlist, cardPath)
                                                                   : valuesOf(*jlist, values)));
      }
    }
    jlist->close();
    pres->close();
  }
  return out.commit();
}

bool tdbengine::IsSelfNominated() {
  if (!CommissionMode) {
    std::unique_ptr<platform::Table> pres(
        CreateTableObject(PathOf(QStringLiteral("a"), QStringLiteral("pres.dbf"))));
    if (!pres) return false;
    pres->setReadOnly(true);
    pres->open();
    pres->first();
    const bool self = !pres->eof() &&
                      pres->fieldByName(QStringLiteral("CODE"))->asString() == hashtext::selfNominationCode();
    pres->close();
    return self;
  }
  // The first line of ig.txt is the nomination code; the second, the
  // candidate's name, may hold the same letters.
  platform::TextFileReader in(PathOf(QStringLiteral("o"), QStringLiteral("ig.txt")));
  QString code;
  return in.open() && in.readLine(code) && code == hashtext::selfNominationCode();
}

// ---- Regional groups text ----------------------------------------------------

bool tdbengine::WriteRegionalGroupsText(const QString& textPath, TextValues values) {
  platform::TextFileWriter out(textPath);
  if (!out.open()) return false;
  CampaignSettings settings = CampaignSettings::of(*this);
  const int urovproved = settings.urovproved();
  platform::IniFile regroups(PathOf(QStringLiteral("l"), QStringLiteral("regroups.ini")));
  const QString nonames =
      regroups.readString(QStringLiteral("settings"), QStringLiteral("nonames"), QStringLiteral("no"));
  const bool up = regroups.readBool(QStringLiteral("settings"), QStringLiteral("up"), false);
  // A "#" in a territory's name would cut the territories' field in two, and
  // the reader would keep the group's first territory only. The commission's
  // text names each one it leaves out; a print's drops it without a word.
  const bool clean = values == TextValues::Cleaned;
  const bool dropHashMarks = values != TextValues::AsStored;
  QStringList subjects = regroups.readSection(QStringLiteral("subjects"));
  if (dropHashMarks)
    for (QString& name : subjects)
      if (name.contains(QLatin1Char('#'))) {
        if (clean)
          showFieldError(QStringLiteral("Ошибка в названии территории \"%1\" файла regroups.ini: знак \"#\" "
                                        "недопустим и в файл не выгружен")
                             .arg(name));
        name.remove(QLatin1Char('#'));
      }
  QList<hashtext::RegionalGroup> groups;
  for (const QString& key : regroups.readSection(QStringLiteral("regroups"))) {
    groups << hashtext::RegionalGroup{key, regroups.readSection(key)};
    // A "#" would shift the territories into a field of their own.
    if (dropHashMarks && key.contains(QLatin1Char('#'))) {
      if (clean)
        showFieldError(QStringLiteral("Ошибка в названии группы \"%1\" файла regroups.ini: знак \"#\" "
                                      "недопустим и в файл не выгружен")
                           .arg(key));
      groups.last().key.remove(QLatin1Char('#'));
    }
  }
  // A bad territory throws before anything is put in place.
  const QStringList lines = hashtext::regionalGroupsLines(up, urovproved, subjects, groups);
  for (const QString& line : lines)
    out.writeLine(line);
  if (!out.commit()) return false;

  if (settings.rgedit() == 1 && nonames == QLatin1String("no")) {
    // The fixed groups go with the text; a copy that failed would leave an
    // older one, or none, beside it.
    const QString failed =
        platform::files::copyIfPresent(PathOf(QStringLiteral("l"), QStringLiteral("regr.txt")),
                                       PathOf(QStringLiteral("o"), QStringLiteral("regr.txt")));
    if (!failed.isEmpty()) throw platform::Error(failed);
  }
  return true;
}
