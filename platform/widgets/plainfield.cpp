/*
 * Checks a form's unbound fields in list order and stops at the first refused text, so one call
 * reports at most one field.
 */
#include "platform/widgets/plainfield.h"

#include "platform/core/fieldinput.h"
#include "platform/widgets/datasource.h"

#include <QComboBox>
#include <QLineEdit>

namespace platform {

namespace {

// A control of another type, or a null one, reads as empty text.
QString textOf(const QWidget* control) {
  if (const auto* line = qobject_cast<const QLineEdit*>(control)) return line->text();
  if (const auto* box = qobject_cast<const QComboBox*>(control)) return box->currentText();
  return {};
}

} // namespace

bool refusedPlainText(const QList<PlainField>& fields) {
  for (const PlainField& field : fields) {
    const QString refusal = plainTextRefusal(field.name, textOf(field.control));
    // An empty refusal means the text is accepted.
    if (refusal.isEmpty()) continue;
    showDataError(refusal);
    field.control->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}

} // namespace platform
