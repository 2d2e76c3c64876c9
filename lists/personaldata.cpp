#include "lists/personaldata.h"

#include "platform/widgets/form.h"

void HandOverPersonalData(const PersonalDataHandOver&) {
  platform::NotAvailableYet(QStringLiteral("Персональные сведения"));
}
