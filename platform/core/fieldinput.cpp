/*
 * Checks text that an operator types or pastes and hands back the message that refuses it, an
 * empty string meaning accepted. controlCharacterFault is the shared step: plainTextRefusal adds a
 * code page test after it, typedTextRefusal puts a fraction test before it. inputStoredText
 * repeats its box until plainTextRefusal and the length limit both pass, or the operator cancels.
 */
#include "platform/core/fieldinput.h"

#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/text.h"
#include "platform/core/textutil.h"

#include <QRegularExpression>
#include <algorithm>

namespace platform {

bool fractionForWholeField(const Field& field, const QString& text) {
  if ((field.type() != FieldType::Numeric && field.type() != FieldType::Float) || field.decimals() > 0)
    return false;
  // At least one nonzero digit must follow the separator: "12,50" and ",5" match, "12,00" does
  // not, as nothing is lost by rounding it. Text that is no plain number does not match either.
  static const QRegularExpression fraction(QStringLiteral("^\\s*[+-]?\\d*[.,]\\d*[1-9]\\d*\\s*$"));
  return fraction.match(text).hasMatch();
}

QString controlCharacterFault(const QString& fieldName, const QString& text, bool multiLine) {
  for (const QChar c : text) {
    // A tab (code 9) is still refused in a text of several lines.
    if (multiLine && (c == QLatin1Char('\r') || c == QLatin1Char('\n'))) continue;
    if (isControlCharacter(c))
      return QStringLiteral("Значение поля %1 содержит управляющий знак с кодом %2")
          .arg(fieldName)
          .arg(c.unicode());
  }
  return {};
}

QString plainTextRefusal(const QString& fieldName, const QString& text, bool multiLine) {
  if (QString fault = controlCharacterFault(fieldName, text, multiLine); !fault.isEmpty()) return fault;
  QByteArray encoded;
  char32_t lacking = 0;
  if (!tryToCp1251(text, encoded, &lacking))
    return QStringLiteral("Поле %1: %2").arg(fieldName, notInCp1251Text(lacking));
  return {};
}

std::optional<QString> inputStoredText(const QString& caption, const QString& prompt,
                                       const QString& defaultText, const QString& fieldName, int maxLength) {
  QString shown = defaultText;
  for (;;) {
    std::optional<QString> answer = dialogs().input(caption, prompt, shown);
    if (!answer) return std::nullopt;
    QString refusal = plainTextRefusal(fieldName, *answer);
    // Measured only when nothing was refused yet, so the first reason stands. The answer goes back
    // untrimmed: with a limit of 5, " abcde " passes and keeps its blanks.
    if (refusal.isEmpty() && maxLength > 0 && answer->trimmed().size() > maxLength)
      refusal = QStringLiteral("Значение поля %1 длиннее %2 знаков").arg(fieldName).arg(maxLength);
    if (refusal.isEmpty()) return answer;
    tell(refusal, Icon::Error, QStringLiteral("Ошибка")); // as the data controls' box
    shown = *answer;
  }
}

int lineLimitOf(const Field* field) {
  return field && field->type() == FieldType::Character ? field->size() : kNoLineLimit;
}

QString typedTextRefusal(const Field& field, const QString& caption, const QString& text) {
  // Tested first because the pattern allows surrounding white space: "12,5" with a trailing tab is
  // reported as a fraction, not as a control character.
  if (fractionForWholeField(field, text))
    return QStringLiteral("В графу «%1» можно ввести только целое число, а не «%2».")
        .arg(caption, text.trimmed());
  // A control character shows nothing of its own and cuts the line of a text
  // that reads the value: the operator could not see what is stored.
  if (QString fault = controlCharacterFault(caption, text, false); !fault.isEmpty()) return fault;
  return QString();
}

} // namespace platform
