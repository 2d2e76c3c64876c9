// Ini files from arbitrary bytes: parsing never fails, the text comes back byte
// for byte, every listed key can be read, and each edit does what it promises
// and survives a reparse. Then the same bytes go through IniFile on disk.
#include "platform/core/error.h"
#include "platform/core/ini.h"
#include "platform/core/initext.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace platform;

namespace {

// Aborts instead of throwing, so a broken invariant inside a try block cannot be swallowed by its
// catch of Error.
void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "ini invariant broken: %s\n", what);
  std::abort();
}

// The names a write has to accept. checkEdits skips other names, while checkFile uses the answer
// in both directions: a write must succeed when this is true and throw when it is false.
bool writable(const QString& section, const QString& key) {
  return IniText::validSectionName(section) && IniText::validKeyName(key) && fitsCp1251(section) &&
         fitsCp1251(key);
}

// Where a key is repeated in a section, its first line counts, and case is ignored: with A=1
// followed by a=2, asking for "a" must give 1. Probing with the folded key tests both rules at
// once.
void checkReads(const IniText& text) {
  for (const QString& section : text.sections()) {
    check(text.hasSection(section), "listed section not found");
    QHash<QString, QByteArray> first; // folded key -> value of its first line
    for (const IniText::Entry& e : text.entries(section)) {
      const QString folded = e.key.toCaseFolded();
      if (!first.contains(folded)) first.insert(folded, e.value);
    }
    // At most 16 keys per section are looked up, which bounds the work on inputs with very many
    // keys.
    int probes = 0;
    for (auto it = first.cbegin(); it != first.cend() && probes++ < 16; ++it)
      check(text.value(section, it.key()) == it.value(), "listed key not read as its first line");
  }
}

// Each block starts from a fresh parse of the input, so no edit sees the result of another.
void checkEdits(const QByteArray& input, const QString& section, const QString& key) {
  if (!writable(section, key)) return;
  // Holds an equals sign, a space and a byte outside ASCII, so cutting at the second "=" or
  // converting the bytes would show up as a changed value.
  const QByteArray value = "v=1 \xC0";
  {
    IniText t(input);
    const qsizetype before = t.sections().size();
    t.setValue(section, key, value);
    check(t.value(section, key) == value, "written value not read back");
    const IniText again(t.content());
    check(again.value(section, key) == value, "written value lost on reparse");
    // Writing may add the one section it needs: 2 sections before allow at most 3 after.
    check(again.sections().size() - before <= 1, "a write changed other sections");
    check(again.content() == t.content(), "reparse changed the text");
  }
  {
    IniText t(input);
    // Repeated lines of the key must go too, or the next one would become the first and be read.
    t.removeKey(section, key);
    check(!t.value(section, key), "deleted key still there");
    check(!IniText(t.content()).value(section, key), "deleted key back on reparse");
  }
  {
    IniText t(input);
    t.removeSection(section);
    check(!t.hasSection(section), "erased section still there");
    check(!IniText(t.content()).hasSection(section), "erased section back on reparse");
  }
}

// A drive in memory where possible, for the IniFile round.
const QString& iniPath() {
  static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/ini_fuzz-XXXXXX")
                                                     : QDir::tempPath() + QStringLiteral("/ini_fuzz-XXXXXX"));
  // Runs once, after dir exists, and replaces the whole drive map; later runs reuse the same file
  // path.
  static const QString path = [] {
    DriveMap::instance().clear();
    DriveMap::instance().setDrive(u'C', dir.path());
    return QStringLiteral("C:\\fuzz.ini");
  }();
  return path;
}

void checkFile(const QByteArray& input, const QString& section, const QString& key) {
  const QString host = toHostPath(iniPath());
  {
    // The inner scope closes the file, which flushes the buffered bytes before IniFile reads them.
    QFile f(host);
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(input) == input.size(),
          "cannot write");
  }
  IniFile ini(iniPath());
  // The values are dropped; what counts is that no read fails on odd text. These calls stand
  // outside the try, so an Error here ends the run. The limits allow 4 sections of 8 keys.
  for (const QString& s : ini.readSections().mid(0, 4)) {
    ini.readSectionValues(s);
    for (const QString& k : ini.readSection(s).mid(0, 8)) {
      ini.readInteger(s, k, -1);
      ini.readBool(s, k, true);
      ini.readString(s, k, QString());
    }
  }
  try {
    ini.writeString(section, key, QStringLiteral("значение"));
    check(writable(section, key), "an unwritable name was written");
    check(ini.readString(section, key, QString()) == QStringLiteral("значение"), "IniFile lost a write");
  } catch (const Error&) {
    check(!writable(section, key), "a writable name was refused");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const IniText text(input);
  check(text.content() == input, "text not kept byte for byte");
  checkReads(text);

  // A name from the text itself and a new one, for sections and for keys.
  const QStringList sections = text.sections();
  // An input without sections falls back to "s", and a section without entries to "k", so the
  // edits also run on empty input.
  const QString section = sections.value(0, QStringLiteral("s"));
  const QList<IniText::Entry> entries = text.entries(section);
  const QString key = entries.isEmpty() ? QStringLiteral("k") : entries.first().key;
  // Four pairs: old and new section, each with old and new key.
  for (const QString& s : {section, QStringLiteral("Новый раздел")})
    for (const QString& k : {key, QStringLiteral("Ключ")})
      checkEdits(input, s, k);
  checkFile(input, section, key);
  return 0;
}
