#pragma once
// The checks that a declaration tab's "Добавить" runs before it takes a row:
// what the tab's controls show goes in, the boxes of the failing checks come
// out in order (every check runs). A warning is a box that refuses nothing.
#include <QString>
#include <QStringList>

struct RowFindings {
  QStringList messages; // every box, in order
  int warnings = 0;     // of them, boxes that refuse nothing
  bool accepted() const { return messages.size() == warnings; }
};

// The text split at its first ",": more than `whole` characters before it
// or more than `fraction` after it (no comma: all of it is the whole part).
bool DigitLimitExceeded(const QString& text, int whole, int fraction);

// The subject rule of an address: the country is "Россия" and no subject is shown.
bool SubjectMissing(const QString& country, const QString& subjectShown);

// ---- Income ----------------------------------------------------------------

// The person's only income row declares no income: one row whose amount, read
// as a decimal number, is 0 ("0", "0,00"; a text that is no number is not).
bool ZeroIncomeMark(int gridRows, const QString& onlyAmount);

struct IncomeValues {
  QString amount;
  bool otherKind = false; // the kind is the last item of its list
  QString clarification;
  bool person = false; // "физическое лицо"
  QString surname, firstName, country, subjectShown, locality;
  QString organisation;
  bool zeroMark = false;
  int gridRows = 0;
};
RowFindings CheckIncomeRow(const IncomeValues& v);

// ---- Real estate and vehicles ------------------------------------------------

struct RealEstateValues {
  QString kind;
  bool lastKind = false; // the last item of the kinds
  QString landKind;
  bool lastLandKind = false;
  bool regionalCandidate = false; // the main window's flag
  QString clarification, area, country, subjectShown, locality;
};
RowFindings CheckRealEstateRow(const RealEstateValues& v);

// The year is read as a whole number (ReadTypedNumber): one that does not
// convert throws before any finding.
RowFindings CheckVehicleRow(const QString& kind, const QString& model, const QString& year, int currentYear);

// ---- Accounts, shares, securities, real estate in use, obligations -------------

struct AccountValues {
  QString bank, country, subjectShown, locality, street, balance, number;
};
RowFindings CheckAccountRow(const AccountValues& v);

// The share percent as stored: leading zeros dropped (one kept before a
// comma), a comma first gets a "0" before it, and with a comma the trailing
// zeros and a trailing comma go. "007,50" gives "7,5", ",5" "0,5".
QString NormalisePercent(const QString& typed);

struct ShareValues {
  QString legalForm;
  bool lastLegalForm = false;
  QString clarification, shares, nominal, name, country, subjectShown, locality, street, percent;
};
// normalisedPercent receives the percent to store (when one was typed).
RowFindings CheckShareRow(const ShareValues& v, QString* normalisedPercent);

RowFindings CheckSecurityRow(const QString& kind, bool lastKind, const QString& clarification,
                             const QString& issuer, const QString& total);

struct UsageValues {
  QString kind, clarification, owner, use, useClarification, basis, basisClarification;
  bool basisClarificationOpen = false;
  QString documentNumber, documentDate, birthDate;
  bool noDocumentDateRules = false;
  QString area, country, subjectShown, locality;
};
// Dates are read first (ReadTypedDate): one that does not convert throws.
RowFindings CheckUsageRow(const UsageValues& v);

struct ObligationValues {
  QString content, clarification, party, country, subjectShown, locality, role, sum;
};
RowFindings CheckObligationRow(const ObligationValues& v);
