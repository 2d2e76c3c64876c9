#pragma once
// The one reader of the dates and numbers that the operator types into the
// forms of persons and candidates (record forms, personal data, declarations,
// the candidate card). Every rule, check or save that needs a typed date or
// number as a value reads it here.
//
// A text that does not convert throws platform::Error with the text of the
// box to show, and the command guard of the form (platform::runGuarded with
// the caption "Списки БД") shows it:
//   Неверно заполнено поле <label>: «<text>» не является датой (ДД.ММ.ГГГГ)!
//   Неверно заполнено поле <label>: «<text>» не является числом!
//   Неверно заполнено поле <label>: число «<text>» слишком велико!
// Read every value before posting anything: the throw then stops the rule,
// check or save with nothing posted.
//
//   const QDate issued = ReadTypedDate(QStringLiteral("Дата выдачи документа"), ddate);
#include <QDate>
#include <QString>
#include <optional>

// A date "dd.mm.yyyy" (platform::parseDate: also "5.3.2024", two-digit years in
// the current century); the label names the field in the box.
QDate ReadTypedDate(const QString& label, const QString& text);

// A number with a decimal comma: optional blanks, an optional sign, digits
// and at most one comma with digits on at least one side ("12", "-3,5",
// ",5"). A point is no decimal separator here.
double ReadTypedNumber(const QString& label, const QString& text);

// A whole number: optional blanks, an optional sign and digits ("12", "-3").
int ReadTypedInteger(const QString& label, const QString& text);
// The same reading without a box, for a value read back from a table:
// nothing when the text is no whole number.
std::optional<int> TypedInteger(const QString& text);

// The texts of the two boxes.
QString TypedDateMessage(const QString& label, const QString& text);
QString TypedNumberMessage(const QString& label, const QString& text);
