/*
 * Turns a digit mask into a length limit and a validator.
 */
#include "platform/widgets/maskedit.h"

#include <QRegularExpressionValidator>

namespace platform {

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

void MaskEdit::setEditMask(const QString& mask) {
  mask_ = mask;
  // Only the nines count: "999" gives 3 and [0-9]{0,3}, which also accepts empty text.
  const qsizetype places = mask.count(QLatin1Char('9'));
  setMaxLength(int(places));
  setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(places)), this));
}

} // namespace platform
