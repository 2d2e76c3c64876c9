#pragma once
// Ini files with the semantics of the Windows profile functions: section and
// key names are case-insensitive; keys are listed in file order; a line without
// "=" inside a section is listed as a key with an empty value; the value is the
// text after the first "=" (surrounding blanks trimmed); a new key is appended
// at the end of its section, a new section at the end of the file; every line
// that a change does not touch is kept byte for byte. Blank lines and comment
// lines (first non-blank character ";") are not keys; when a name occurs twice,
// the first section or key of that name is the one read and written. Line ends
// may be CR LF or LF; added lines take the file's own (CR LF in a new file).
// Key names are written and looked up without the blanks around them, as the
// reader takes them. Files are code page 1251; writing a text the code page
// cannot hold, a value with a line break, or a name that cannot be read back
// (empty, holding "=" or a line break) throws platform::Error.
// A missing file reads as empty. Every write is saved to disk at once, written
// aside and renamed into place. Nothing is cached: a change that another
// object made to the file is seen by the next read or write.
#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

// The integer that the profile reader takes from a value's text (leading
// digits, optionally signed, or "0x" and hex digits); def when there is none.
int profileInteger(const QString& value, int def);

class IniFile {
public:
  // What a symbolic link at the file's name stands for: the file (Follow), or,
  // for a file of the program's own in a folder that holds nothing else (the
  // out folder), nothing (Replace): the file reads as empty and its first save
  // replaces the link, so that what the link points at is never read into it.
  enum class Link { Follow, Replace };

  // What a missing file is: empty, made by the first save (Create); or, for a
  // file that an earlier step made for the writes to go into, an error (Refuse):
  // the load and every save throw platform::Error naming it, so that no save
  // makes a file of its own keys alone. Checked just before each save.
  enum class Missing { Create, Refuse };

  // Loads the file at the Windows path (missing: empty, or see Missing).
  // Throws platform::Error when the file exists but cannot be read.
  explicit IniFile(const QString& winPath, Link link = Link::Follow, Missing missing = Missing::Create);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const QString& path() const;

  QString readString(const QString& section, const QString& key, const QString& def) const;
  // Leading digits (optionally signed, or 0x hex) like the Windows reader; a
  // value that is not a number gives def.
  int readInteger(const QString& section, const QString& key, int def) const;
  // An integer read; any non-zero value is true.
  bool readBool(const QString& section, const QString& key, bool def) const;

  void writeString(const QString& section, const QString& key, const QString& value);
  // writeString of each key and value in turn, in one pass over the section
  // (thousands of keys); nothing is written when any of them is refused.
  void writeStrings(const QString& section, const QList<QPair<QString, QString>>& values);
  void writeInteger(const QString& section, const QString& key, int value);
  void writeBool(const QString& section, const QString& key, bool value); // "1" / "0"

  bool sectionExists(const QString& section) const;
  bool valueExists(const QString& section, const QString& key) const;
  QStringList readSections() const;
  // Keys of a section in file order.
  QStringList readSection(const QString& section) const;
  // "key=value" lines of a section in file order (the raw value text).
  QStringList readSectionValues(const QString& section) const;
  // Every section with its keys, as readSections() and readSection() give
  // them, read in one pass (indexes of thousands of sections).
  QList<QPair<QString, QStringList>> readAllSections() const;

  void deleteKey(const QString& section, const QString& key);
  void eraseSection(const QString& section);

  // For long runs of writes (thousands of keys): between beginUpdate() and
  // endUpdate() the writes collect in memory and endUpdate() saves them once
  // (throwing platform::Error on failure). Calls may nest; the outermost
  // endUpdate() saves. Reads in between see the collected writes.
  void beginUpdate();
  void endUpdate();

private:
  friend class IniSection;
  struct Impl;
  std::unique_ptr<Impl> d;
};

// One section of an ini file read once, for many lookups in a row (a key per
// table row): the same answers as the file's own reads of that section gave
// when it was taken, without the file's check for changes on every read.
class IniSection {
public:
  IniSection(const IniFile& file, const QString& section);

  QString readString(const QString& key, const QString& def) const;
  int readInteger(const QString& key, int def) const;

private:
  QHash<QString, QByteArray> values_; // by folded key name, the first of each name
};

} // namespace platform
