#include "platform/core/fieldinput.h"

#include "platform/core/controltext.h"
#include "platform/core/dataset.h"

#include <QRegularExpression>
#include <algorithm>

namespace platform {

bool fractionForWholeField(const Field& field, const QString& text) {
  if ((field.type() != FieldType::Numeric && field.type() != FieldType::Float) || field.decimals() > 0)
    return false;
  static const QRegularExpression fraction(QStringLiteral("^\\s*[+-]?\\d*[.,]\\d*[1-9]\\d*\\s*$"));
  return fraction.match(text).hasMatch();
}

int controlCharacterCode(const QString& text) {
  const auto control = std::find_if(text.cbegin(), text.cend(), isControlCharacter);
  return control == text.cend() ? -1 : int(control->unicode());
}

QString tabsAsBlanks(const QString& text) {
  QString line = text;
  return line.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QString typedTextRefusal(const Field& field, const QString& caption, const QString& text) {
  if (fractionForWholeField(field, text))
    return QStringLiteral("В графу «%1» можно ввести только целое число, а не «%2».")
        .arg(caption, text.trimmed());
  // A control character shows nothing of its own and cuts the line of a text
  // that reads the value: the operator could not see what is stored.
  if (const int code = controlCharacterCode(text); code >= 0)
    return QStringLiteral("Значение поля «%1» содержит управляющий знак с кодом %2.").arg(caption).arg(code);
  return QString();
}

} // namespace platform
