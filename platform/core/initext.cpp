/*
 * Splits ini text into classified lines, answers lookups and edits on them, and joins them back
 * into the same bytes where nothing was edited. The constructor and the edits both build lines
 * through makeLine, so a written line is classified by the same rules as a read one. Lookups fold
 * the name they are given, get the section's line range from findSection and work inside that
 * range. findSection relies on a lazily built index of header positions, so an edit that shifts
 * headers has to clear indexed_, or later lookups would land on the wrong lines.
 */
#include "platform/core/initext.h"

#include "platform/core/text.h"
#include "platform/core/textutil.h"

#include <QSet>
#include <algorithm>

namespace platform {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The result points into the caller's bytes and must not outlive them. For all-blank input the
// first loop runs b up to e, and the view is empty.
QByteArrayView trimBlanksView(QByteArrayView v) {
  qsizetype b = 0, e = v.size();
  while (b < e && isBlank(v[b]))
    ++b;
  while (e > b && isBlank(v[e - 1]))
    --e;
  return v.sliced(b, e - b);
}

QByteArray trimBlanks(QByteArrayView v) {
  return trimBlanksView(v).toByteArray();
}

QString fold(const QString& name) {
  return name.toCaseFolded();
}

// Decoded before folding, because folding Cyrillic letters needs characters, not code page bytes.
QString foldedName(QByteArrayView raw) {
  return fromCp1251(trimBlanks(raw)).toCaseFolded();
}

// A key name as the reader takes it from a line: without the blanks around it.
QString keyName(const QString& name) {
  qsizetype b = 0, e = name.size();
  while (b < e && (name[b] == u' ' || name[b] == u'\t'))
    ++b;
  while (e > b && (name[e - 1] == u' ' || name[e - 1] == u'\t'))
    --e;
  return name.sliced(b, e - b);
}

} // namespace

QString IniText::foldedKey(const QString& key) {
  return fold(keyName(key));
}

// Blank lines, comments and lines with an empty key, such as "=5", stay Kind::Other: content()
// still writes them, but no lookup finds them.
IniText::Line IniText::makeLine(const QByteArray& text, const QByteArray& eol, bool inSection) {
  Line line;
  line.text = text;
  line.eol = eol;
  const QByteArrayView t = QByteArrayView(text).trimmed(); // also drops a stray CR
  if (t.isEmpty() || t.startsWith(';')) return line;
  if (t.startsWith('[')) {
    qsizetype close = t.indexOf(']');
    if (close < 0) close = t.size();
    line.kind = Kind::Section;
    // In "[Main] x" close is 5, so the four bytes from position 1 give "Main" and the rest is
    // ignored. Without a "]" the name runs to the end of the line.
    line.folded = foldedName(t.sliced(1, close - 1));
    return line;
  }
  if (!inSection) return line;
  // Measured in text, not in the trimmed t, because the readers and setters cut text itself at
  // this position.
  line.eq = text.indexOf('=');
  const QByteArrayView key =
      trimBlanksView(line.eq < 0 ? QByteArrayView(text) : QByteArrayView(text).first(line.eq));
  if (key.isEmpty()) return line;
  line.kind = Kind::Key;
  line.folded = foldedName(key);
  return line;
}

IniText::IniText(const QByteArray& content) {
  lines_.reserve(content.count('\n') + 1);
  bool inSection = false;
  qsizetype pos = 0;
  while (pos < content.size()) {
    qsizetype nl = content.indexOf('\n', pos);
    QByteArray text, eol;
    if (nl < 0) {
      text = content.mid(pos);
      pos = content.size();
    } else {
      // The nl > pos test keeps the look back inside this line; with a LF as the first byte, nl -
      // 1 would be -1.
      const bool crlf = nl > pos && content[nl - 1] == '\r';
      text = content.mid(pos, nl - pos - (crlf ? 1 : 0));
      eol = crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
      pos = nl + 1;
      // The first line end found is the one given to added lines; each line read keeps its own,
      // even in a file that mixes both.
      if (eol_.isEmpty()) eol_ = eol;
    }
    lines_.append(makeLine(text, eol, inSection));
    if (lines_.last().kind == Kind::Section) inSection = true;
  }
  if (eol_.isEmpty()) eol_ = QByteArrayLiteral("\r\n");
}

QByteArray IniText::content() const {
  QByteArray out;
  qsizetype size = 0;
  for (const Line& l : lines_)
    size += l.text.size() + l.eol.size();
  out.reserve(size);
  for (const Line& l : lines_) {
    out += l.text;
    out += l.eol;
  }
  return out;
}

// For the lines "[A]", "x=1", "[B]", section A gives begin 0 and end 2. When the section is
// absent, begin and end are left unset, so callers must test the result first.
bool IniText::findSection(const QString& folded, qsizetype& begin, qsizetype& end) const {
  if (!indexed_) {
    sectionAt_.clear();
    for (qsizetype i = 0; i < lines_.size(); ++i)
      if (lines_[i].kind == Kind::Section && !sectionAt_.contains(lines_[i].folded))
        sectionAt_.insert(lines_[i].folded, i);
    indexed_ = true;
  }
  const auto it = sectionAt_.constFind(folded);
  if (it == sectionAt_.constEnd()) return false;
  begin = *it;
  end = begin + 1;
  while (end < lines_.size() && lines_[end].kind != Kind::Section)
    ++end;
  return true;
}

qsizetype IniText::findKey(qsizetype begin, qsizetype end, const QString& folded) const {
  for (qsizetype i = begin + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Key && lines_[i].folded == folded) return i;
  return -1;
}

bool IniText::hasSection(const QString& section) const {
  qsizetype b, e;
  return findSection(fold(section), b, e);
}

// nullopt means that the section or key is absent; a key that is there without "=" or without text
// gives an empty array. "a = b=c" gives "b=c", since only the first "=" divides.
std::optional<QByteArray> IniText::value(const QString& section, const QString& key) const {
  qsizetype b, e;
  if (!findSection(fold(section), b, e)) return std::nullopt;
  const qsizetype i = findKey(b, e, foldedKey(key));
  if (i < 0) return std::nullopt;
  const Line& l = lines_[i];
  return l.eq < 0 ? QByteArray() : trimBlanks(QByteArrayView(l.text).sliced(l.eq + 1));
}

QStringList IniText::sections() const {
  QStringList names;
  QSet<QString> seen;
  for (const Line& l : lines_) {
    if (l.kind != Kind::Section || seen.contains(l.folded)) continue;
    seen.insert(l.folded);
    const QByteArrayView t = QByteArrayView(l.text).trimmed();
    qsizetype close = t.indexOf(']');
    if (close < 0) close = t.size();
    names.append(fromCp1251(trimBlanks(t.sliced(1, close - 1))));
  }
  return names;
}

IniText::Entry IniText::entryOf(const Line& l) {
  const QByteArrayView t(l.text);
  if (l.eq < 0) return {fromCp1251(trimBlanks(t)), QByteArray()};
  return {fromCp1251(trimBlanks(t.first(l.eq))), trimBlanks(t.sliced(l.eq + 1))};
}

QList<IniText::Entry> IniText::entries(const QString& section) const {
  QList<Entry> out;
  qsizetype b, e;
  if (!findSection(fold(section), b, e)) return out;
  for (qsizetype i = b + 1; i < e; ++i)
    if (lines_[i].kind == Kind::Key) out.append(entryOf(lines_[i]));
  return out;
}

QList<QPair<QString, QList<IniText::Entry>>> IniText::allEntries() const {
  QList<QPair<QString, QList<Entry>>> out;
  // sections() skips repeated names by the same test as the loop below, so the n-th section
  // appended there takes the n-th name.
  const QStringList names = sections();
  QSet<QString> seen;
  QList<Entry>* current = nullptr;
  for (const Line& l : lines_) {
    if (l.kind == Kind::Section) {
      // A name that comes again is read nowhere: the first section wins.
      current = nullptr;
      if (seen.contains(l.folded)) continue;
      seen.insert(l.folded);
      out.append({names.value(out.size()), {}});
      // Points into out, whose next append may move its elements; that is why current is reset at
      // each header before anything is appended.
      current = &out.last().second;
    } else if (l.kind == Kind::Key && current) {
      current->append(entryOf(l));
    }
  }
  return out;
}

// Without this, text appended after an unterminated last line would run on in that same line.
void IniText::ensureFinalLineEnd() {
  if (!lines_.isEmpty() && lines_.last().eol.isEmpty()) lines_.last().eol = eol_;
}

bool IniText::setValue(const QString& section, const QString& name, const QByteArray& value) {
  // Written as it reads back.
  const QString key = keyName(name);
  const QString fs = fold(section), fk = fold(key);
  qsizetype b, e;
  if (!findSection(fs, b, e)) {
    ensureFinalLineEnd();
    if (!lines_.isEmpty() && !lines_.last().text.trimmed().isEmpty())
      lines_.append(makeLine(QByteArray(), eol_, true));
    lines_.append(makeLine('[' + toCp1251(section) + ']', eol_, false));
    // An append moves no header, so the index is extended instead of being dropped.
    if (indexed_) sectionAt_.insert(lines_.last().folded, lines_.size() - 1);
    lines_.append(makeLine(toCp1251(key) + '=' + value, eol_, true));
    return true;
  }
  const qsizetype i = findKey(b, e, fk);
  if (i >= 0) {
    Line& l = lines_[i];
    // A key line without "=" reads as empty, yet setting it to an empty value still counts as a
    // change, because the "=" is added.
    if (l.eq >= 0 && trimBlanks(QByteArrayView(l.text).sliced(l.eq + 1)) == value) return false;
    const QByteArray oldKey =
        trimBlanks(l.eq < 0 ? QByteArrayView(l.text) : QByteArrayView(l.text).first(l.eq));
    // The key keeps its spelling in the file and the line its own end; only blanks around the key
    // and the "=" are lost.
    l = makeLine(oldKey + '=' + value, l.eol, true);
    return true;
  }
  // After the section's last key (or its header), before blank lines and
  // comments that lead to the next section.
  qsizetype at = b;
  for (qsizetype j = b + 1; j < e; ++j)
    if (lines_[j].kind == Kind::Key) at = j;
  if (lines_[at].eol.isEmpty()) lines_[at].eol = eol_;
  // Tested before the insert, while size() still tells whether lines follow; those lines, headers
  // among them, move down by one.
  if (at + 1 < lines_.size()) indexed_ = false;
  lines_.insert(at + 1, makeLine(toCp1251(key) + '=' + value, eol_, true));
  return true;
}

bool IniText::setValues(const QString& section, const QList<QPair<QString, QByteArray>>& values) {
  if (values.isEmpty()) return false;
  qsizetype b, e;
  bool changed = false;
  qsizetype first = 0;
  if (!findSection(fold(section), b, e)) {
    // setValue creates the section together with the first pair, so the loop below starts at the
    // second and findSection now succeeds.
    changed = setValue(section, values.first().first, values.first().second);
    first = 1;
    findSection(fold(section), b, e);
  }
  // The section's keys, and where a new key goes: after its last key.
  QHash<QString, qsizetype> keyAt;
  qsizetype at = b;
  for (qsizetype j = b + 1; j < e; ++j) {
    if (lines_[j].kind != Kind::Key) continue;
    // Only the first line of a name is recorded, the one that value() reads. Updates replace lines
    // in place, so these positions hold until the added lines go in.
    if (!keyAt.contains(lines_[j].folded)) keyAt.insert(lines_[j].folded, j);
    at = j;
  }
  QList<Line> added;
  QHash<QString, qsizetype> addedAt;
  auto update = [&](Line& l, const QByteArray& value) {
    if (l.eq >= 0 && trimBlanks(QByteArrayView(l.text).sliced(l.eq + 1)) == value) return;
    const QByteArray oldKey =
        trimBlanks(l.eq < 0 ? QByteArrayView(l.text) : QByteArrayView(l.text).first(l.eq));
    l = makeLine(oldKey + '=' + value, l.eol, true);
    changed = true;
  };
  for (qsizetype i = first; i < values.size(); ++i) {
    const QString key = keyName(values[i].first);
    const QString fk = fold(key);
    if (const auto it = keyAt.constFind(fk); it != keyAt.constEnd()) {
      update(lines_[*it], values[i].second);
    } else if (const auto jt = addedAt.constFind(fk); jt != addedAt.constEnd()) {
      update(added[*jt], values[i].second);
    } else {
      // New keys are remembered too, so that a key given twice makes one line: k=1 and then k=2
      // add just "k=2".
      addedAt.insert(fk, added.size());
      added.append(makeLine(toCp1251(key) + '=' + values[i].second, eol_, true));
      changed = true;
    }
  }
  if (added.isEmpty()) return changed;
  if (lines_[at].eol.isEmpty()) lines_[at].eol = eol_;
  if (at + 1 == lines_.size()) {
    lines_.append(added);
  } else {
    // All new lines go in with one rebuild, instead of shifting the rest of the file once per key.
    lines_ = lines_.first(at + 1) + added + lines_.sliced(at + 1);
    indexed_ = false;
  }
  return changed;
}

bool IniText::removeKey(const QString& section, const QString& key) {
  qsizetype b, e;
  if (!findSection(fold(section), b, e)) return false;
  const QString fk = foldedKey(key);
  bool changed = false;
  // Goes backwards so that a removal does not shift lines still to be checked. Repeats of the key
  // go as well, or the next one would become the value read.
  for (qsizetype i = e - 1; i > b; --i)
    if (lines_[i].kind == Kind::Key && lines_[i].folded == fk) {
      lines_.removeAt(i);
      indexed_ = false;
      changed = true;
    }
  return changed;
}

bool IniText::removeSection(const QString& section) {
  const QString fs = fold(section);
  bool changed = false;
  qsizetype b, e;
  // Repeats until no section has the name, as a later one would otherwise come into view. Each
  // pass removes the header and everything up to the next header, comments included.
  while (findSection(fs, b, e)) {
    lines_.remove(b, e - b);
    indexed_ = false;
    changed = true;
  }
  return changed;
}

namespace {

// A NUL cuts the line for a reader in C, a line break ends it; none of the
// control characters shows in a name the operator reads.
bool hasControlCharacter(const QString& name) {
  return std::any_of(name.cbegin(), name.cend(), isControlCharacter);
}

} // namespace

bool IniText::validSectionName(const QString& name) {
  // A "]" would end the header early: "a]b" would read back as "a".
  return !name.isEmpty() && name.trimmed() == name && !name.contains(u']') && !hasControlCharacter(name);
}

bool IniText::validKeyName(const QString& key) {
  // keyName drops outer spaces and tabs, so these are accepted here; the trimmed() test then
  // refuses any other white space left at the ends.
  const QString name = keyName(key);
  return !name.isEmpty() && name.trimmed() == name && !name.contains(u'=') && !hasControlCharacter(name) &&
         !name.startsWith(u'[') && !name.startsWith(u';');
}

} // namespace platform
