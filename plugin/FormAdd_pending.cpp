// The territory and authority picker has not landed yet: its buttons tell the
// operator so. The picker lands by defining these in its own unit and
// removing this file.
#include "plugin/FormAdd.h"
#include "plugin/signreport.h"

#include <QComboBox>

namespace {
void pickerPending() {
  tablard::SignMessage(QStringLiteral(
      "Выбор из справочника пока недоступен: он появится в одной из следующих версий программы."));
}
} // namespace

void TSignAddForm::BTer34Click() {
  pickerPending();
}

void TSignAddForm::BTer58Click() {
  pickerPending();
}

void TSignAddForm::BOrgClick() {
  if (CBType->currentText().isEmpty()) {
    tablard::SignMessage(QStringLiteral("Заполните тип Должности!"));
    return;
  }
  pickerPending();
}
