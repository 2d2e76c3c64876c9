// The signer form has not landed yet: its commands tell the operator so. The
// form lands by defining ShowSignerForm in its own unit and removing this file.
#include "plugin/FormMain.h"
#include "plugin/signreport.h"

void TSignMainForm::ShowSignerForm(const QString&) {
  tablard::SignMessage(QStringLiteral(
      "Форма сведений о лице пока недоступна: она появится в одной из следующих версий программы."));
}
