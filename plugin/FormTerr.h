#pragma once
// The picker of the signer form: one territory or authority from the
// campaign's reference tables, written straight into the signer form.
#include "platform/widgets/form.h"

class QPushButton;

namespace platform {
class DBLookupComboBox;
class DataSource;
} // namespace platform

class TNewTerr : public platform::Form {
  Q_OBJECT
public:
  explicit TNewTerr(QWidget* owner = nullptr);
  ~TNewTerr() override;

  int PickMode = 1; // 1 the district, 2 the other municipality, 3 the authority
  platform::DBLookupComboBox* LCBSign;
  QPushButton* Button1; // "Выбрать"
  QPushButton* Button2; // "Отменить"

  void Button1Click();
  void Button2Click();
};

// The picker while one is open, null otherwise.
extern TNewTerr* NewTerr;
