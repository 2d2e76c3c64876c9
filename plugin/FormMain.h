#pragma once
// The signature-sheet list window: the signers of the campaign's working copy
// trash\KandSing.dbf in two grids, on the left those not yet included in the
// list of the candidate's supporters, on the right the supporters. Signers
// are added and corrected in the signer form, deleted, moved between the
// lists by menu or by dragging, the left list printed to a sheet; the working
// copy is then saved over the campaign's saved table or discarded.
#include "platform/widgets/form.h"

#include <QList>
#include <QString>

class QAction;
class QLabel;
class QMenu;

namespace platform {
class DBGrid;
class DataSource;
class Query;
} // namespace platform

class TSignMainForm : public platform::Form {
  Q_OBJECT
public:
  explicit TSignMainForm(QWidget* owner = nullptr);
  ~TSignMainForm() override;

  QString CampaignFolder; // ends in a backslash
  QString RootFolder;     // the data root derived from it

  QLabel* Label1; // "Лица, не включенные в список поддержавших кандидата:"
  platform::DBGrid* DBGridunSing;
  platform::DataSource* DataSource1;
  platform::Query* QueryUnSign;
  QLabel* Label2; // "Список поддержавших кандидата:"
  platform::DBGrid* DBGridSing;
  platform::DataSource* DataSource2;
  platform::Query* QuerySign;
  platform::Query* QUpCheck;
  platform::Query* qDelete;
  platform::Query* ExcelQuery;
  platform::Query* qNameKand;

  // MainMenu1
  QAction *N5, *N22, *save, *cancel, *exit;
  // PpMenuUnSign: the left grid's popup
  QMenu* PpMenuUnSign;
  QAction *N1, *N7, *N6, *N8;
  // PpMenuSign: the right grid's popup (MenuItem3 is hidden)
  QMenu* PpMenuSign;
  QAction *MenuItem1, *MenuItem2, *MenuItem3;

  // Opens both lists on the working copy (the statements of the campaign
  // folder); throws platform::Error naming the table when it cannot be read.
  void OpenLists();
  void CloseLists();
  // Closes and opens both lists again, the right one first.
  void RereadLists();

  void N5Click();
  void N1Click();
  void N7Click();
  void MenuItem2Click();
  void N6Click();
  void MenuItem3Click();
  void N8Click();
  void MenuItem1Click();
  void PpMenuUnSignPopup();
  void PpMenuSignPopup();
  void DBGridSingDragDrop(QWidget* source);
  void DBGridunSingDragDrop(QWidget* source);
  void saveClick();
  void cancelClick();
  void exitClick();
  void N22Click();

  // The signer form for a new signer (empty code) or the signer of the code;
  // the lists are read again when it closes.
  void ShowSignerForm(const QString& signerCode);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void buildMenus();
  void buildGrid(platform::DBGrid* grid, const int (&widths)[4]);
  void setupColumns(platform::DBGrid* grid, const int (&widths)[4]);
  // The code of the current signer of a list, empty when the list has no row.
  static QString CurrentCode(platform::Query* list);
  // Runs a statement with the code bound, when there is a code, and reads the
  // lists again.
  void RunForSigner(platform::Query* query, const QString& statement, const QString& code);

  // Each grid's columns are laid out again when its model is reset.
  QList<QMetaObject::Connection> columnConnections_;
};

// The list window of the running KandSignedList, null otherwise.
extern TSignMainForm* SignMainForm;
