#pragma once
// The signer form: adds signers to the working copy one after another, or
// corrects one. A text the table cannot hold is refused first, at its field;
// then every rule is checked at once and all failures are shown in one box;
// nothing is written unless all pass.
#include "platform/widgets/form.h"
#include "plugin/signer.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class DataSource;
class DatePicker;
class Query;
} // namespace platform

class TSignAddForm : public platform::Form {
  Q_OBJECT
public:
  explicit TSignAddForm(QWidget* owner = nullptr);
  ~TSignAddForm() override;

  QString SignerCode; // the signer corrected; empty when one is added
  QString Vrn34;
  QString Vrn58;

  QLineEdit *EdLName, *EdFName, *EdMName;
  platform::DatePicker* DateTimePicker1;
  QPushButton *BDel34, *BTer34;
  QLineEdit* EditTer34;
  QPushButton *BDel58, *BTer58;
  QLineEdit* EditTer58;
  QComboBox* CBType;
  QLineEdit* EdDolg;
  platform::DatePicker* DateTimeSign;
  QLabel* Label7;
  QPushButton *Button2, *BOrg;
  QLineEdit* EditOrg;
  QPushButton *ButtonNew, *ButtonChange, *Button1;

  platform::Query *AddQuery, *qRandomCode, *ChangeQuery;
  // The picker's lists.
  platform::Query *qCLSign34, *qCLSign58, *qOrg;
  platform::DataSource *dsCLSign34, *dsCLSign58, *dsOrg;

  // Sets up the add or the edit mode by SignerCode.
  void FormActivate();
  void ButtonNewClick();
  void ButtonChangeClick();
  void Button1Click();
  void FormClose();
  void EdLNameKeyPress(QChar& key);
  void EdFNameKeyPress(QChar& key);
  void EdMNameKeyPress(QChar& key);
  void EdDolgKeyPress(QChar& key);
  void EdLNameExit();
  void EdFNameExit();
  void EdMNameExit();
  void EditTer34KeyPress(QChar& key);
  void EditTer58KeyPress(QChar& key);
  void EditTer34Change();
  void BDel34Click();
  void BDel58Click();
  void Button2Click();
  void CBTypeChange();
  void Changed();
  void BTer34Click();
  void BTer58Click();
  void BOrgClick();

  // What the form holds now.
  tablard::SignerInput Input() const;

  // Draws the new codes; tests pin it.
  tablard::CodeDraw Draw = tablard::RandomSignerCode;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  // The failed rules in one box; true when none failed.
  bool Checked();
  void NameKey(QLineEdit* edit, QChar& key);
  void ShowAuthority(bool on);
};

// The signer form while one is open, null otherwise.
extern TSignAddForm* SignAddForm;
