#pragma once
// Ini files with the semantics of the Windows profile functions: section and
// key names are case-insensitive; keys are listed in file order; a line without
// "=" inside a section is listed as a key with an empty value; the value is the
// text after the first "=" (surrounding blanks trimmed); a new key is appended
// at the end of its section, a new section at the end of the file; every line
// that a change does not touch is kept byte for byte. Files are code page 1251.
// A missing file reads as empty. Every write is saved to disk at once, written
// aside and renamed into place.
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

class IniFile {
public:
  // Loads the file at the Windows path (missing: empty). Throws platform::Error
  // when the file exists but cannot be read.
  explicit IniFile(const QString& winPath);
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
  void writeInteger(const QString& section, const QString& key, int value);
  void writeBool(const QString& section, const QString& key, bool value); // "1" / "0"

  bool sectionExists(const QString& section) const;
  bool valueExists(const QString& section, const QString& key) const;
  QStringList readSections() const;
  // Keys of a section in file order.
  QStringList readSection(const QString& section) const;
  // "key=value" lines of a section in file order (the raw value text).
  QStringList readSectionValues(const QString& section) const;

  void deleteKey(const QString& section, const QString& key);
  void eraseSection(const QString& section);

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

} // namespace platform
