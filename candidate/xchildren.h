#pragma once
// "Добавление записи" / "Редактирование записи": one child of a candidate for
// an elected post in the card's family table: names, birth date and relation
// checked, a new child given its person code, the record stored. The form
// sets no result of its own; whether a record was stored shows in the table.
#include "platform/widgets/form.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;
class tdbengine;

namespace platform {
class DBEdit;
class DataSource;
class Table;
} // namespace platform

class TfmChildren : public platform::Form {
  Q_OBJECT
public:
  // An empty person code adds a child.
  TfmChildren(QWidget* owner, const QString& tablePath, const QString& personCode, tdbengine* engine);
  ~TfmChildren() override;

  QString TablePath;
  QString PersonCode;
  tdbengine* Engine;

  platform::DBEdit* dbeCLastName;  // last_name
  platform::DBEdit* dbeCFirstName; // first_name
  platform::DBEdit* dbeCMidName;   // mid_name
  platform::DBEdit* dbeCDateBirth; // date_birth
  QComboBox* ComboBox1;            // "", "сын", "дочь"
  QPushButton* Button1;            // "Добавить" / "Сохранить"
  QPushButton* Button2;            // "Отмена"

  // Opens the table on the row to edit or a new row (at show).
  void OpenChildTable();
  // Every check's box in turn; true when all passed.
  bool ValidateChild();
  // The checks, then the code, the relation and the post; closes the form.
  void SaveChild();
  void Button2Click();
  // Leaving a name: capitalised and stored.
  void NameExit(platform::DBEdit* edit);

private:
  void closeTable();
  platform::Table* table_ = nullptr;
  platform::DataSource* source_ = nullptr;
  bool saved_ = false;
  int storedRecNo_ = 0; // the new child's row a name exit stored
  // The corrected child's row as the form opened it.
  int openedRecNo_ = 0;
  QStringList openedRow_;
  void restoreOpenedRow();
};
