/*
 * Checks an identity document by splitting its doc.ini value into a series mask and a number mask,
 * testing the typed texts against them, then judging the dates. A check first converts the date
 * texts it will compare, so a text that does not convert throws before any finding exists; mask
 * findings follow, then date findings. The rules share one DocumentFindings, to which each
 * appends, and DocumentCheck selects which of them run. ApplyDocumentRules carries the result to
 * the record and the screen, while the one-by-one entry points let a caller place its own rules in
 * between.
 */
#include "persons/documentrules.h"

#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/clock.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/ini.h"
#include "platform/core/textutil.h"

namespace {

const QString kIssueLabel = QStringLiteral("Дата выдачи документа");
const QString kValidityLabel = QStringLiteral("Срок действия документа");

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

bool requiresSeries(const QString& kind) {
  return kind == QStringLiteral("паспорт гражданина РФ") || kind == QStringLiteral("паспорт гражданина СССР");
}

// Rules 4 and 5: an issue date between the fourteenth birthday and today, a
// validity date not before today.
std::optional<QString> dateFinding(const QDate& date, bool validityDate, const QDate& birth) {
  const QDate today = platform::Clock::today();
  if (!validityDate && (date > today || date < FourteenthBirthday(birth))) return kIssueDateRangeMessage;
  if (validityDate && date < today)
    return QStringLiteral("Срок действия документа НЕ может быть меньше текущей даты!");
  return std::nullopt;
}

// The representative form in referendum mode keeps a temporary certificate's
// validity in DTPER: its own rule replaces those of the hidden date field.
bool certificateOfReferendum(const DocumentValues& v, DocumentCheck check) {
  return check == DocumentCheck::RepresentativeForm && v.referendumMode && v.kind == kTemporaryCertificate;
}

// Every date the rules compare, read before any rule runs.
struct Dates {
  // An unset value means that the text was empty or that the check does not use this date; the
  // rules tell the cases apart by asking certificateOfReferendum again.
  std::optional<QDate> date;
  std::optional<QDate> birth;
  std::optional<QDate> temporaryValidity;
};

Dates readDates(const DocumentValues& v, DocumentCheck check) {
  Dates dates;
  // The hidden date and the birth date are not even converted here, so a bad text in them cannot
  // throw for a certificate.
  if (certificateOfReferendum(v, check)) {
    if (!v.temporaryValidity.isEmpty())
      dates.temporaryValidity =
          ReadTypedDate(QStringLiteral("Срок действия временного удостоверения"), v.temporaryValidity);
    return dates;
  }
  if (!v.date.isEmpty()) dates.date = ReadTypedDate(v.validityDate ? kValidityLabel : kIssueLabel, v.date);
  if (!v.birthDate.isEmpty()) dates.birth = ReadTypedDate(QStringLiteral("Дата рождения"), v.birthDate);
  return dates;
}

// An empty mask ends the rule with postSeries unset, so the record keeps its series as it is. Only
// a series that fits is handed on for posting.
void seriesRule(const DocumentValues& v, const DocumentMasks& masks, DocumentFindings& findings) {
  if (masks.series.isEmpty()) return;
  if (SeriesFitsMask(v.series, masks.series)) {
    findings.postSeries = platform::upperCase(v.series);
    return;
  }
  findings.messages << QStringLiteral("Серия документа должна иметь вид: ") + masks.series +
                           QStringLiteral(
                               " (9 - обязательная цифра, 0 - необязательная, Б - буква кириллицы)");
}

// sLiftsDigits is false for the representative form and true for both personal-data checks; it
// matters only for a mask holding "S".
void numberRule(const DocumentValues& v, const DocumentMasks& masks, bool sLiftsDigits,
                DocumentFindings& findings) {
  if (masks.number.isEmpty() || NumberFitsMask(v.number, masks.number, sLiftsDigits)) return;
  findings.messages << QStringLiteral("Номер документа должен иметь вид: ") + masks.number +
                           QStringLiteral(" (9 - обязательная цифра, 0 - необязательная)");
}

void maskRules(const QString& settingsFolder, const DocumentValues& v, DocumentCheck check,
               DocumentFindings& findings) {
  switch (check) {
  case DocumentCheck::RepresentativeForm: {
    // One filled text is enough to have both tested, so a series typed without a number still has
    // the empty number judged by its mask. With neither, clearing the kind adds no message and the
    // check can still pass.
    if (v.kind.isEmpty() || (v.series.isEmpty() && v.number.isEmpty())) {
      findings.clearKind = true;
      return;
    }
    const DocumentMasks masks = DocumentMasksOf(settingsFolder, v.kind);
    seriesRule(v, masks, findings);
    numberRule(v, masks, false, findings);
    return;
  }
  // No guard for an empty kind is needed: it yields two empty masks, and both rules then return at
  // once.
  case DocumentCheck::PersonalDataFull: {
    const DocumentMasks masks = DocumentMasksOf(settingsFolder, v.kind);
    seriesRule(v, masks, findings);
    numberRule(v, masks, true, findings);
    return;
  }
  case DocumentCheck::PersonalDataDocument: {
    if (v.kind.isEmpty()) return;
    const DocumentMasks masks = DocumentMasksOf(settingsFolder, v.kind);
    // An empty text would fail the length test of an ordinary mask, so it is skipped before the
    // rule rather than inside it.
    if (!v.series.isEmpty()) seriesRule(v, masks, findings);
    if (!v.number.isEmpty()) numberRule(v, masks, true, findings);
    return;
  }
  }
}

void dateRules(const DocumentValues& v, const Dates& dates, DocumentCheck check, DocumentFindings& findings) {
  const QDate today = platform::Clock::today();
  if (certificateOfReferendum(v, check)) {
    // An empty validity gives no finding, and the return keeps the empty-date box below from
    // appearing for a field that is hidden.
    if (dates.temporaryValidity && *dates.temporaryValidity < today)
      findings.messages << QStringLiteral("Срок действия временного удостоверения истек!");
    return;
  }
  // The range is judged only when both dates are there; a missing birth date gives no finding of
  // its own.
  if (dates.date && dates.birth)
    if (const std::optional<QString> message = dateFinding(*dates.date, v.validityDate, *dates.birth))
      findings.messages << *message;
  if (!dates.date && check != DocumentCheck::PersonalDataDocument)
    findings.messages << (v.validityDate
                              ? QStringLiteral("НЕ заполнено обязательное поле Срок действия документа!")
                              : QStringLiteral("НЕ заполнено обязательное поле Дата выдачи документа!"));
}

} // namespace

// ---- Masks -----------------------------------------------------------------

DocumentMasks SplitDocumentMask(const QString& value) {
  // Splitting at the last blank lets a series mask hold blanks itself: "99 99 999999" gives the
  // series mask "99 99" and the number mask "999999".
  const qsizetype blank = value.lastIndexOf(u' ');
  if (blank < 0) return {QString(), value};
  return {value.left(blank), value.mid(blank + 1)};
}

DocumentMasks DocumentMasksOf(const QString& settingsFolder, const QString& kind) {
  // Empty masks switch the series and number rules off, so a document of no kind is not measured
  // at all.
  if (kind.isEmpty()) return {};
  const platform::IniFile doc(settingsFolder + QStringLiteral("doc.ini"));
  return SplitDocumentMask(doc.readString(QStringLiteral("doc"), kind, QString()));
}

// These key names must reach DocumentMasksOf unchanged, since it looks a kind up by the same key.
QStringList DocumentKinds(const QString& settingsFolder) {
  return platform::IniFile(settingsFolder + QStringLiteral("doc.ini")).readSection(QStringLiteral("doc"));
}

// Against "99 99" the series "45 08" fits, while "4508" fails on length. With "S" in the mask the
// lengths may differ, so a position can lie past the end of the series: "9" and a blank then fail,
// but "Б" passes. Characters beyond the mask's end are not looked at.
bool SeriesFitsMask(const QString& series, const QString& mask) {
  if (series.size() != mask.size() && !mask.contains(u'S')) return false;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const std::optional<QChar> typed = i < series.size() ? std::optional<QChar>(series.at(i)) : std::nullopt;
    switch (mask.at(i).unicode()) {
    case u'9':
      if (!typed || !isDigit(*typed)) return false;
      break;
    case u' ':
      if (!typed || *typed != u' ') return false;
      break;
    case u'Б':
      if (typed && !IsRussianLettersOnly(QString(*typed))) return false;
      break;
    default:
      break;
    }
  }
  return true;
}

bool NumberFitsMask(const QString& number, const QString& mask, bool sLiftsDigits) {
  const bool lifted = mask.contains(u'S');
  const qsizetype longest = mask.size();
  // Each "0" makes one digit optional: the mask "9990" has length 4 and one "0", so 3 or 4 digits
  // fit.
  const qsizetype shortest = longest - mask.count(u'0');
  if (!lifted && (number.size() < shortest || number.size() > longest)) return false;
  // Without sLiftsDigits an "S" frees the length alone, and the digit loop below still runs.
  if (lifted && sLiftsDigits) return true;
  for (QChar c : number)
    if (!isDigit(c)) return false;
  return true;
}

QDate FourteenthBirthday(const QDate& birthDate) {
  // QDate::addYears moves 29 February to 28 February in a common year.
  return birthDate.addYears(14);
}

// ---- The rules as one check ------------------------------------------------

std::optional<QString> DocumentDateFinding(const QString& date, bool validityDate, const QString& birthDate) {
  // This returns before either conversion, so a bad text does not throw while the other one is
  // empty.
  if (date.isEmpty() || birthDate.isEmpty()) return std::nullopt;
  const QDate typed = ReadTypedDate(validityDate ? kValidityLabel : kIssueLabel, date);
  const QDate birth = ReadTypedDate(QStringLiteral("Дата рождения"), birthDate);
  return dateFinding(typed, validityDate, birth);
}

DocumentFindings CheckDocument(const QString& settingsFolder, const DocumentValues& values,
                               DocumentCheck check) {
  // Must stay ahead of the rules: a date that throws here leaves the caller with no findings to
  // show or post.
  const Dates dates = readDates(values, check);
  DocumentFindings findings;
  maskRules(settingsFolder, values, check, findings);
  dateRules(values, dates, check, findings);
  // This comes after the mask and date messages. An empty passport series under the mask "99 99"
  // therefore gives two boxes, one for the shape and one for the missing field.
  if (check == DocumentCheck::PersonalDataFull && requiresSeries(values.kind) && values.series.isEmpty())
    findings.messages << QStringLiteral("НЕ заполнено обязательное поле Серия документа!");
  return findings;
}

bool ApplyDocumentRules(platform::DataSet& record, const QString& settingsFolder,
                        const DocumentValues& values, DocumentCheck check) {
  const DocumentFindings findings = CheckDocument(settingsFolder, values, check);
  // The posts come before the boxes and do not depend on passed(): a fitting series is posted in
  // upper case even when the number or a date is refused.
  if (findings.clearKind) PostFieldValue(record, QStringLiteral("DTYPE"), QString());
  if (findings.postSeries) PostFieldValue(record, QStringLiteral("DSERIAL"), *findings.postSeries);
  for (const QString& message : findings.messages)
    platform::tell(message);
  return findings.passed();
}

// ---- The rules one by one --------------------------------------------------

void DocumentMaskRules(const QString& settingsFolder, const DocumentValues& values, DocumentCheck check,
                       DocumentFindings& findings) {
  maskRules(settingsFolder, values, check, findings);
}

// Reads the dates afresh from the texts, so it does not depend on DocumentMaskRules having run.
void DocumentDateRules(const DocumentValues& values, DocumentCheck check, DocumentFindings& findings) {
  const Dates dates = readDates(values, check);
  dateRules(values, dates, check, findings);
}

bool DocumentRequiresSeries(const QString& kind) {
  return requiresSeries(kind);
}
