// Ini files on disk: an IniText kept in step with the file.
#include "platform/core/ini.h"

#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/initext.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"
#include "platform/core/text.h"
#include "platform/core/textutil.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cctype>
#include <climits>
#include <exception>
#include <optional>

#include <sys/stat.h>

namespace platform {
namespace {

// What the file on disk was when last read or written; a different stamp
// means someone else has changed it since.
struct Stamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const Stamp& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

Stamp stampOf(const QString& hostPath) {
  Stamp s;
  struct stat st;
  if (::stat(QFile::encodeName(hostPath).constData(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

// Saves made by this process, per host file: a rename can give a new file the
// inode number of one just replaced, so the stamp alone could miss two quick
// saves of the same size.
quint64 saveCount(const QString& hostPath, bool bump) {
  static QMutex mutex;
  static QHash<QString, quint64> counts;
  QMutexLocker guard(&mutex);
  quint64& n = counts[hostPath];
  if (bump) ++n;
  return n;
}

// Leading digits, optionally signed, or "0x" and hex digits; nullopt when
// there is no digit or the number does not fit.
std::optional<int> leadingInteger(const QByteArray& v) {
  qsizetype i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  int base = 10;
  if (v.size() - i >= 3 && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X') && isxdigit(uchar(v[i + 2]))) {
    base = 16;
    i += 2;
  }
  qint64 value = 0;
  qsizetype digits = 0;
  for (; i < v.size(); ++i, ++digits) {
    const char c = v[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      break;
    value = value * base + d;
    if (value > qint64(INT_MAX) + 1) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return std::nullopt;
  return int(value);
}

} // namespace

int profileInteger(const QString& value, int def) {
  return leadingInteger(value.trimmed().toLatin1()).value_or(def);
}

struct IniFile::Impl {
  QString path;    // as given
  QString winPath; // absolute, fixed at construction
  IniText text;
  Stamp stamp;
  quint64 saves = 0;
  int updateDepth = 0;
  bool pending = false;
  int unwinding = 0; // errors on their way when the outermost update began
  Link link = Link::Follow;
  Missing missing = Missing::Create;

  QString hostPath() const { return toHostPath(winPath); }

  bool refusedAsMissing() const { return missing == Missing::Refuse && !stampOf(hostPath()).exists; }
  Error missingError() const { return Error(QStringLiteral("Файл %1 не найден").arg(path)); }

  void load() {
    const QString host = hostPath();
    // A version of the file that a replacement left waiting is put in place
    // before anything reads the file or writes over it.
    settleFile(host);
    saves = saveCount(host, false);
    stamp = stampOf(host);
    text = stamp.exists && !(link == Link::Replace && isLink(host)) ? IniText(files::readFile(winPath))
                                                                    : IniText();
  }

  static bool isLink(const QString& hostPath) {
    struct stat st;
    return ::lstat(QFile::encodeName(hostPath).constData(), &st) == 0 && S_ISLNK(st.st_mode);
  }

  // Rereads the file when it changed on disk since we last saw it; within an
  // update the collected writes are ours to keep.
  void refresh() {
    if (updateDepth > 0) return;
    const QString host = hostPath();
    settleFile(host);
    if (!(stampOf(host) == stamp) || saveCount(host, false) != saves) load();
  }

  void save() {
    if (refusedAsMissing()) {
      // Nothing is made, and this object holds what the disk does again.
      pending = false;
      load();
      throw missingError();
    }
    files::saveFileAtomic(winPath, text.content());
    const QString host = hostPath();
    saves = saveCount(host, true);
    stamp = stampOf(host);
    pending = false;
  }

  void changed() {
    if (updateDepth > 0)
      pending = true;
    else
      save();
  }

  // The value's bytes, every name and text checked and encoded first, so
  // that a refused write changes nothing.
  QByteArray encoded(const QString& section, const QString& key, const QString& value) const {
    checkNames(section, &key);
    if (value.contains(u'\n') || value.contains(u'\r'))
      throw Error(
          QStringLiteral("Значение ключа %1 с переводом строки нельзя записать в файл %2").arg(key, path));
    toCp1251(section);
    toCp1251(key);
    return toCp1251(value);
  }

  void checkNames(const QString& section, const QString* key) const {
    if (!IniText::validSectionName(section))
      throw Error(QStringLiteral("Недопустимое имя раздела \"%1\" в файле %2").arg(shownName(section), path) +
                  controlNamed(section));
    if (key && !IniText::validKeyName(*key))
      throw Error(QStringLiteral("Недопустимое имя ключа \"%1\" в файле %2").arg(shownName(*key), path) +
                  controlNamed(*key));
  }

  // A name as a box can show it: a control character as a blank, named by
  // its code after the text.
  static QString shownName(const QString& name) { return controlCharactersAsBlanks(name); }
  static QString controlNamed(const QString& name) {
    const auto control = std::find_if(name.cbegin(), name.cend(), isControlCharacter);
    return control == name.cend()
               ? QString()
               : QStringLiteral(": управляющий знак с кодом %1").arg(int(control->unicode()));
  }
};

IniFile::IniFile(const QString& winPath, Link link, Missing missing) : d(std::make_unique<Impl>()) {
  d->path = winPath;
  d->link = link;
  d->missing = missing;
  d->winPath = absoluteWinPath(winPath);
  d->load();
  if (d->refusedAsMissing()) throw d->missingError();
}

IniFile::~IniFile() {
  if (!d->pending) return;
  // An update that an error left unfinished writes nothing: the file keeps
  // its whole old text, not a half of the new one.
  if (d->updateDepth > 0 && std::uncaught_exceptions() > d->unwinding) return;
  try {
    d->save();
  } catch (const Error& e) {
    qCritical("%s", qPrintable(e.message()));
  }
}

const QString& IniFile::path() const {
  return d->path;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
  d->refresh();
  const auto v = d->text.value(section, key);
  return v ? fromCp1251(*v) : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
  d->refresh();
  const auto v = d->text.value(section, key);
  if (!v) return def;
  return leadingInteger(*v).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
  return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  const QByteArray bytes = d->encoded(section, key, value);
  d->refresh();
  if (d->text.setValue(section, key, bytes)) d->changed();
}

void IniFile::writeStrings(const QString& section, const QList<QPair<QString, QString>>& values) {
  QList<QPair<QString, QByteArray>> encoded;
  encoded.reserve(values.size());
  for (const auto& [key, value] : values)
    encoded.append({key, d->encoded(section, key, value)});
  d->refresh();
  if (d->text.setValues(section, encoded)) d->changed();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
  writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
  writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const {
  d->refresh();
  return d->text.hasSection(section);
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
  d->refresh();
  return d->text.value(section, key).has_value();
}

QStringList IniFile::readSections() const {
  d->refresh();
  return d->text.sections();
}

QStringList IniFile::readSection(const QString& section) const {
  d->refresh();
  QStringList keys;
  for (const IniText::Entry& e : d->text.entries(section))
    keys.append(e.key);
  return keys;
}

QStringList IniFile::readSectionValues(const QString& section) const {
  d->refresh();
  QStringList lines;
  for (const IniText::Entry& e : d->text.entries(section))
    lines.append(e.key + u'=' + fromCp1251(e.value));
  return lines;
}

QList<QPair<QString, QStringList>> IniFile::readAllSections() const {
  d->refresh();
  QList<QPair<QString, QStringList>> sections;
  for (const auto& [name, entries] : d->text.allEntries()) {
    QStringList keys;
    for (const IniText::Entry& e : entries)
      keys.append(e.key);
    sections.append({name, keys});
  }
  return sections;
}

void IniFile::deleteKey(const QString& section, const QString& key) {
  d->refresh();
  if (d->text.removeKey(section, key)) d->changed();
}

void IniFile::eraseSection(const QString& section) {
  d->refresh();
  if (d->text.removeSection(section)) d->changed();
}

void IniFile::beginUpdate() {
  if (d->updateDepth == 0) {
    d->refresh();
    d->unwinding = std::uncaught_exceptions();
  }
  ++d->updateDepth;
}

void IniFile::endUpdate() {
  if (d->updateDepth == 0) return;
  if (--d->updateDepth == 0 && d->pending) d->save();
}

IniSection::IniSection(const IniFile& file, const QString& section) {
  file.d->refresh();
  const QList<IniText::Entry> entries = file.d->text.entries(section);
  values_.reserve(entries.size());
  for (const IniText::Entry& e : entries) {
    const QString key = IniText::foldedKey(e.key);
    if (!values_.contains(key)) values_.insert(key, e.value); // the first of a name is the one read
  }
}

QString IniSection::readString(const QString& key, const QString& def) const {
  const auto it = values_.constFind(IniText::foldedKey(key));
  return it == values_.constEnd() ? def : fromCp1251(*it);
}

int IniSection::readInteger(const QString& key, int def) const {
  const auto it = values_.constFind(IniText::foldedKey(key));
  if (it == values_.constEnd()) return def;
  return leadingInteger(*it).value_or(def);
}

} // namespace platform
