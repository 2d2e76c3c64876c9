/*
 * Builds, splits and rearranges text lines whose fields are separated by "#". A raw list line goes
 * through transformLine, which splits it, shortens its address, reorders or merges fields by list
 * kind and joins the result; other functions build lines for groups and nominations or match a
 * line to a person. Fields are known only by position, counted from 0, so an empty field must keep
 * its place. Joining does not remove a "#" inside a value; printedValue does that and has to be
 * applied beforehand.
 */
#include "engine/hashtext.h"

#include "platform/core/error.h"

#include <algorithm>

namespace hashtext {

namespace {

const QChar kSep = QLatin1Char('#');

// How many fields transformLine takes from a raw line, and the positions of the two fields it
// gives to tidyAddress. The positions refer to the raw line, before any field is moved.
struct Layout {
  int fieldsRead;
  int place;
  int address;
};

Layout layoutOf(ListText kind) {
  switch (kind) {
  case ListText::Proportional:
    return {23, 8, 9};
  case ListText::Majoritarian:
    return {23, 7, 8};
  case ListText::RepresentativesFederal:
  case ListText::RepresentativesRegional:
  case ListText::RepresentativesCandidate:
    return {19, 13, 14};
  case ListText::RegionalRepresentatives:
    return {20, 14, 15};
  case ListText::TrustedPersons:
    return {15, 12, 13};
  }
  return {0, 0, 0};
}

// first;second, or second alone when first is empty, or first when second is.
QString merged(const QString& first, const QString& second) {
  if (second.isEmpty()) return first;
  if (first.isEmpty()) return second;
  return first + QLatin1Char(';') + second;
}

// Both ends are included and positions past the end give empty strings, so range(f, 0, 21) has 22
// entries even for a short list.
QStringList range(const QStringList& fields, int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i)
    out << at(fields, i);
  return out;
}

// Compares four neighbouring fields, run together without a separator, with a key that
// personLineKey must have built in the same order. The match is exact, including case.
bool keyMatches(const QString& line, int from, const QString& personKey) {
  const QStringList fields = splitAll(line);
  QString key;
  for (int i = from; i < from + 4; ++i)
    key += at(fields, i);
  return key == personKey;
}

// A NUL ends the line for a reader in C, 0x1A a text read in text mode, and
// the other control characters show nothing of their own: none reaches a
// text, a blank takes its place.
void blankControls(QString& line, qsizetype from) {
  // Each replacement is one character for one, so the length and the field positions stay as they
  // were.
  QChar* c = line.data();
  for (qsizetype i = from; i < line.size(); ++i)
    if (isBlankedInText(c[i])) c[i] = QLatin1Char(' ');
}

} // namespace

QString join(const QStringList& fields) {
  QString line = fields.join(kSep);
  if (std::any_of(line.cbegin(), line.cend(), isBlankedInText)) blankControls(line, 0);
  return line;
}

// The position is the field's index, not a character offset. Testing it instead of whether the
// line is empty keeps an empty first field: "", "a" at positions 0 and 1 give "#a".
void appendField(QString& line, qsizetype position, const QString& value) {
  if (position > 0) line += kSep;
  if (std::any_of(value.cbegin(), value.cend(), isBlankedInText)) {
    const qsizetype from = line.size();
    line += value;
    blankControls(line, from);
    return;
  }
  line += value;
}

QStringList splitAll(const QString& line) {
  return line.split(kSep);
}

// Unlike splitAll, this drops what follows the last field asked for and yields no empty field
// after a final "#": "a#b#" gives two fields here and three there. An empty line gives none.
QStringList splitFirst(const QString& line, int maxFields) {
  QStringList fields;
  qsizetype start = 0;
  while (start < line.size() && fields.size() < maxFields) {
    const qsizetype sep = line.indexOf(kSep, start);
    if (sep < 0) {
      fields << line.mid(start);
      break;
    }
    fields << line.mid(start, sep - start);
    start = sep + 1;
  }
  return fields;
}

QString at(const QStringList& fields, int position) {
  return position >= 0 && position < fields.size() ? fields.at(position) : QString();
}

QString printedValue(const QString& value) {
  QString out = lineBreaksAsBlanks(value);
  if (out.contains(QLatin1Char('#'))) out.remove(QLatin1Char('#'));
  return out;
}

QString personLineKey(const QString& lastName, const QString& firstName, const QString& midName,
                      const QString& dateBirth) {
  return lastName + firstName + midName + dateBirth;
}

bool propertyLineMatches(const QString& line, const QString& personKey) {
  return keyMatches(line, 0, personKey);
}

bool listLineMatches(const QString& line, const QString& personKey) {
  return keyMatches(line, 2, personKey);
}

// Expects a line already put through transformLine as Proportional, which turns the raw "1" in
// field 21 into "*".
bool partyMemberLine(const QString& line) {
  return at(splitAll(line), 21) == QStringLiteral("*");
}

// Cuts everything up to and including the first occurrence of the place, then the commas and
// blanks after it. With place "Тверь", "Россия, Тверь, ул. Мира, 5" becomes "ул. Мира, 5". An
// address without the place stays whole.
QString tidyAddress(const QString& place, const QString& address) {
  if (place.isEmpty() || place.contains(QStringLiteral("Город"))) return address;
  const qsizetype found = address.indexOf(place);
  if (found < 0) return address;
  qsizetype start = found + place.size();
  while (start < address.size() &&
         (address.at(start) == QLatin1Char(',') || address.at(start) == QLatin1Char(' ')))
    ++start;
  return address.mid(start);
}

// These counts must agree with the fields transformLine puts out for the same kind; change both
// together.
int outputFieldCount(ListText kind) {
  switch (kind) {
  case ListText::Proportional:
    return 22;
  case ListText::Majoritarian:
    return 19;
  case ListText::RepresentativesFederal:
  case ListText::RepresentativesRegional:
    return 18;
  case ListText::RepresentativesCandidate:
    return 20;
  case ListText::RegionalRepresentatives:
    return 19;
  case ListText::TrustedPersons:
    return 15;
  }
  return 0;
}

QString transformLine(ListText kind, const QString& line) {
  const Layout layout = layoutOf(kind);
  QStringList f = splitFirst(line, layout.fieldsRead);
  // Padding a short line lets the code below index fields directly.
  while (f.size() < layout.fieldsRead)
    f << QString();
  f[layout.address] = tidyAddress(f[layout.place], f[layout.address]);

  QStringList out;
  switch (kind) {
  case ListText::Proportional:
    f[21] = f[21] == QStringLiteral("1") ? QStringLiteral("*") : QString();
    // The join writes ";" even before an empty first part, unlike merged().
    if (!f[22].isEmpty()) f[7] = f[7] + QLatin1Char(';') + f[22];
    out = range(f, 0, 21);
    break;
  case ListText::Majoritarian:
    out = range(f, 0, 18);
    break;
  case ListText::RepresentativesFederal:
    f[17] = merged(f[17], f[18]);
    out = range(f, 0, 17);
    break;
  case ListText::RepresentativesRegional:
    // Raw fields 17 and 18 are left out; the empty string keeps the line at 18 fields, as in the
    // federal list.
    out = range(f, 0, 16) << QString();
    break;
  case ListText::RepresentativesCandidate:
    // Field 5 moves to the end: 5 and 11 fields are copied, three empty ones follow, and the old
    // field 5 lands at position 19, making 20.
    out = range(f, 0, 4) + range(f, 6, 16);
    out << QString() << QString() << QString() << f[5];
    break;
  case ListText::RegionalRepresentatives:
    f[18] = merged(f[18], f[19]);
    out = range(f, 0, 18);
    break;
  case ListText::TrustedPersons:
    out = range(f, 0, 14);
    break;
  }
  return join(out);
}

// Territory keys are indexes from 0 into subjects. With subjects А, Б, В, a first group with key 5
// and territories 0 and 2 gives "5#5#А, В" when urovproved is 1, otherwise "1#5#А, В". One bad key
// throws, so no partial list is returned.
QStringList regionalGroupsLines(bool generalPart, int urovproved, const QStringList& subjects,
                                const QList<RegionalGroup>& groups) {
  QStringList lines;
  if (generalPart) lines << QStringLiteral("0##");
  int n = 0;
  for (const RegionalGroup& group : groups) {
    ++n;
    QStringList names;
    for (const QString& key : group.territoryKeys) {
      bool ok = false;
      const int index = key.toInt(&ok, 10);
      if (!ok || index < 0 || index >= subjects.size()) {
        throw platform::Error(
            QStringLiteral(
                "Неверный номер территории \"%1\" в группе \"%2\" файла regroups.ini (территорий: %3)")
                .arg(key, group.key)
                .arg(subjects.size()));
      }
      names << subjects.at(index);
    }
    const QString number = urovproved == 1 ? group.key : QString::number(n);
    lines << join({number, group.key, names.join(QStringLiteral(", "))});
  }
  return lines;
}

QString nominationLine(const ValueOf& pres, const ValueOf& person) {
  // Self-nomination decides which of two fields is filled: NAME2 at position 7, or else DLS at
  // position 5. The other stays empty, so later fields do not shift.
  const bool self = pres(QStringLiteral("CODE")) == selfNominationCode();
  return join({
      pres(QStringLiteral("CONFNAME")),
      pres(QStringLiteral("ILAST_NAME")),
      pres(QStringLiteral("IF_NAME")),
      pres(QStringLiteral("IMID_NAME")),
      pres(QStringLiteral("DATE_BIRTH")),
      self ? QString() : pres(QStringLiteral("DLS")),
      pres(QStringLiteral("NLS")),
      self ? pres(QStringLiteral("NAME2")) : QString(),
      pres(QStringLiteral("CONFDATE")),
      pres(QStringLiteral("CODE")),
      person(QStringLiteral("LAST_NAME")),
      person(QStringLiteral("FIRST_NAME")),
      person(QStringLiteral("MID_NAME")),
      person(QStringLiteral("DATE_BIRTH")),
      person(QStringLiteral("RELATION")),
      pres(QStringLiteral("RLAST_NAME")),
      pres(QStringLiteral("RF_NAME")),
      pres(QStringLiteral("RMID_NAME")),
  });
}

QStringList nominationHeaderLines(const ValueOf& pres) {
  // Two separate lines, the code and then the full name; an empty name part still leaves its
  // blank.
  return {pres(QStringLiteral("CODE")),
          QStringList{pres(QStringLiteral("RLAST_NAME")), pres(QStringLiteral("RF_NAME")),
                      pres(QStringLiteral("RMID_NAME"))}
              .join(QLatin1Char(' '))};
}

} // namespace hashtext
