#pragma once
// The text of an ini file as lines of bytes, with the lookups and edits of the
// Windows profile format. IniFile puts it on a file; the drive map reads its own
// small ini with it. Lines that an edit does not touch keep their bytes and
// their line ends. Names are compared case-insensitively (code page 1251
// letters included); values are handed over as raw bytes, trimmed of blanks.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

class IniText {
public:
  struct Entry {
    QString key;      // as written in the file, trimmed
    QByteArray value; // the text after the first "=", trimmed; empty without "="
  };

  explicit IniText(const QByteArray& content = QByteArray());
  QByteArray content() const;

  bool hasSection(const QString& section) const;
  // The value of the first such key in the first such section.
  std::optional<QByteArray> value(const QString& section, const QString& key) const;
  // Section names in file order, each once (as first written).
  QStringList sections() const;
  // Keys of the first such section, in file order.
  QList<Entry> entries(const QString& section) const;
  // Every section with its keys, as sections() and entries() give them, in
  // one pass over the text.
  QList<QPair<QString, QList<Entry>>> allEntries() const;

  // Edits; each returns whether the text changed. The caller makes sure that
  // names and values cannot break the line structure (see validKeyName).
  // Key names are taken, written and looked up without the blanks (spaces,
  // tabs) around them, as the reader takes them from a line.
  bool setValue(const QString& section, const QString& key, const QByteArray& value);
  // Each value set in turn as setValue would, in one pass over the section
  // (thousands of keys).
  bool setValues(const QString& section, const QList<QPair<QString, QByteArray>>& values);
  bool removeKey(const QString& section, const QString& key);
  bool removeSection(const QString& section);

  // Whether a name can be written: not empty, no control character (a line
  // break, a NUL, a TAB ... isControlCharacter), and for a key
  // no "=" and no leading "[" or ";" once its outer blanks are dropped, for a
  // section no "]" and no blanks around it.
  static bool validSectionName(const QString& name);
  static bool validKeyName(const QString& name);
  // A key name as lookups compare it: without the blanks around it, letter
  // case folded.
  static QString foldedKey(const QString& key);

private:
  enum class Kind { Other, Section, Key };
  struct Line {
    QByteArray text; // without its line end
    QByteArray eol;  // "\r\n", "\n" or "" (last line without one)
    Kind kind = Kind::Other;
    QString folded;    // case-folded name of a section or key
    qsizetype eq = -1; // position of the first "=" of a key line
  };

  static Line makeLine(const QByteArray& text, const QByteArray& eol, bool inSection);
  static Entry entryOf(const Line& line);
  // Line range [begin, end) of the first section of that name (header included).
  bool findSection(const QString& folded, qsizetype& begin, qsizetype& end) const;
  qsizetype findKey(qsizetype begin, qsizetype end, const QString& folded) const;
  void ensureFinalLineEnd();

  QList<Line> lines_;
  // Where each section name first stands: built when a section is first
  // looked up, dropped by an edit that moves lines (an append keeps it).
  mutable QHash<QString, qsizetype> sectionAt_;
  mutable bool indexed_ = false;
  QByteArray eol_; // line end for new lines: that of the file, else CR LF
};

} // namespace platform
