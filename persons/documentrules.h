#pragma once
// The rules of a person's identity document: the masks of each kind in doc.ini
// [doc], the series and number tested against them, the issue and validity
// dates against today and the fourteenth birthday, the temporary certificate
// and the series the two passports require. The representative form and the
// personal-data form (a full check and a document check) apply them with the
// differences of DocumentCheck.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
class DataSet;
}

inline const QString kDefaultDocumentKind = QStringLiteral("паспорт гражданина РФ");
inline const QString kTemporaryCertificate = QStringLiteral("временное удостоверение личности гражданина РФ");

// ---- Masks -----------------------------------------------------------------

struct DocumentMasks {
  QString series; // everything before the value's last blank
  QString number; // everything after it (the whole value without a blank)
};

// A doc.ini value split at its last blank.
DocumentMasks SplitDocumentMask(const QString& value);
// The masks of a kind from doc.ini [doc] in the settings folder (ending in a
// backslash); a missing file, section or key gives two empty masks.
DocumentMasks DocumentMasksOf(const QString& settingsFolder, const QString& kind);
// The kinds of doc.ini [doc], in file order: the items of the kind lists.
QStringList DocumentKinds(const QString& settingsFolder);

// The series fits the mask: its length (unless the mask holds "S") and each
// position ("9" a digit, "Б" a Russian letter, a blank a blank).
bool SeriesFitsMask(const QString& series, const QString& mask);
// The number fits the mask: its length between the mask's length less its
// "0"s and the mask's length (unless the mask holds "S"), and digits only
// (unless the mask holds "S" and sLiftsDigits).
bool NumberFitsMask(const QString& number, const QString& mask, bool sLiftsDigits);

// The birth date with the year increased by 14; 29 February gives 28 February.
QDate FourteenthBirthday(const QDate& birthDate);
// The box of an issue date after today or before the fourteenth birthday.
inline const QString kIssueDateRangeMessage =
    QStringLiteral("Дата выдачи документа НЕ должна превышать текущую! Разность даты выдачи документа и даты "
                   "рождения не может быть меньше 14 лет!");

// ---- The rules as one check ------------------------------------------------

// Where the rules run; they differ as the forms' save checks do.
enum class DocumentCheck {
  RepresentativeForm,   // masks only for a kind and a series or number, else DTYPE
                        // cleared; "S" lifts the number's length rule only; in
                        // referendum mode a temporary certificate's DTPER is
                        // checked in place of the date field's rules
  PersonalDataFull,     // every rule but the temporary certificate's; the two
                        // passports require a series
  PersonalDataDocument, // masks for a filled kind, an empty series or number
                        // not tested; no empty-date rule
};

struct DocumentValues {
  QString kind;   // DTYPE, as shown in the kind list
  QString series; // DSERIAL
  QString number; // DNUMBER
  QString date;   // DDATE
  // The date field is labelled "Срок действия документа:" (the temporary
  // certificate), not "Дата выдачи документа:".
  bool validityDate = false;
  QString birthDate;           // the person's DATE_BIRTH handed to the form
  QString temporaryValidity;   // DTPER, representative form in referendum mode
  bool referendumMode = false; // refer is 1
};

struct DocumentFindings {
  QStringList messages;              // the boxes of the failing rules, in order
  std::optional<QString> postSeries; // the passing series, upper-cased
  bool clearKind = false;            // DTYPE is to be cleared
  bool passed() const { return messages.isEmpty(); }
};

// Runs every rule. The dates are read first (ReadTypedDate): one that does
// not convert throws before any finding is made.
DocumentFindings CheckDocument(const QString& settingsFolder, const DocumentValues& values,
                               DocumentCheck check);

// The date field's own rule, as leaving the field applies it: with both the
// date and the birth date given, the box of an issue date after today or
// before the fourteenth birthday, or of a validity date before today. A text
// that does not convert throws (ReadTypedDate).
std::optional<QString> DocumentDateFinding(const QString& date, bool validityDate, const QString& birthDate);

// CheckDocument, then each failing rule's box in order (caption "Списки БД")
// and the posts of the findings on the record (DSERIAL, DTYPE). True when
// every rule passed. A date that does not convert throws with nothing shown
// or posted.
bool ApplyDocumentRules(platform::DataSet& record, const QString& settingsFolder,
                        const DocumentValues& values, DocumentCheck check);

// ---- The rules one by one --------------------------------------------------
// For a check that runs rules of its own between these; each adds its
// findings in the order CheckDocument would.

// The series rule, then the number rule, as the check applies them.
void DocumentMaskRules(const QString& settingsFolder, const DocumentValues& values, DocumentCheck check,
                       DocumentFindings& findings);
// The date rules (and, but for the document check, the empty-date box). The
// dates are read first: one that does not convert throws with no finding added.
void DocumentDateRules(const DocumentValues& values, DocumentCheck check, DocumentFindings& findings);
// The kinds "паспорт гражданина РФ" and "паспорт гражданина СССР" require a series.
bool DocumentRequiresSeries(const QString& kind);
