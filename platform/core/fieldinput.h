#pragma once
// What the operator types or pastes into a field, checked before it is
// written: the grid's cells and the table editor's record paste refuse the
// same texts with the same box, so a value never reaches a row by one road
// that the other would refuse. The forms' plain fields (bound to no table,
// stored by the form into a table or an ini file) refuse what the data
// controls refuse.
#include <QString>
#include <optional>

namespace platform {

class Field;

// A number with a fraction for a field that stores none: the field would
// round it without a word.
bool fractionForWholeField(const Field& field, const QString& text);
// The message that refuses a control character (isControlCharacter: below
// 0x20, 0x7F) in a field's text, named as the operator knows the field, or
// empty when the text holds none (CR and LF pass in a text of several lines).
QString controlCharacterFault(const QString& fieldName, const QString& text, bool multiLine);
// The message that refuses a plain field's text, the field named as the
// operator knows it: a control character (controlCharacterFault), or a
// character code page 1251 lacks, named with its code. Empty when the files
// can hold the text.
QString plainTextRefusal(const QString& fieldName, const QString& text, bool multiLine = false);
// An input box whose answer is stored: an answer plainTextRefusal refuses,
// or one longer than maxLength (when above 0; the blanks around it, which the
// callers drop, not counted) that its field would cut, has its box ("Ошибка"),
// and the question comes again with that answer for the operator to mend.
// Nothing when the box is cancelled.
std::optional<QString> inputStoredText(const QString& caption, const QString& prompt,
                                       const QString& defaultText, const QString& fieldName,
                                       int maxLength = 0);
// A line editor's own limit of characters: none that a field sets.
inline constexpr int kNoLineLimit = 32767;
// The most characters a line typed into the field may hold, so that a long
// paste is cut where the operator sees it, not later by the field: a
// character field's width; kNoLineLimit for another field or none.
int lineLimitOf(const Field* field);
// The box that refuses a text brought into the field, which the operator
// knows as caption (a grid column's title): a fraction for a whole number,
// a control character (named by its code). Empty when the field may take it;
// the field's own type checks come when it is written.
QString typedTextRefusal(const Field& field, const QString& caption, const QString& text);

} // namespace platform
