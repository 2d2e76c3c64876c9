#pragma once
// The main window: start-up and close, the campaign choice with the menu
// layout that follows the campaign's settings, and the service commands.
//
// Every command of the main menu is a handler of this class named after its
// menu item (N7Click for N7). The handlers of this folder live in the Main*.cpp
// files by area; a subsystem's handlers are one line each in its own folder's
// Main_<area>.cpp, calling into the subsystem.
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "platform/core/folderlock.h"
#include "plugin/tablard.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

struct MediumCopyReport;
class CopyMedium;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;

namespace platform {
class Library;
class ProgressBar;
} // namespace platform

class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  // Builds the window, creates the engine (which asks the operator's surname)
  // and reads the start-up configuration.
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // ---- Own state ----------------------------------------------------------
  std::unique_ptr<tdbengine> Engine;
  bool CloseAtShow = false;
  QString MainIniPath;     // the main settings file named by inifile.ini
  QString CopyDestination; // where the media commands copy to by default
  QStringList CampaignNames;
  // False while a first launch is pending: the installation has not run in
  // this process, or it failed. The close and the settings command clear
  // `firstlaunch` only when it is true.
  bool FirstLaunchOk = true;
  bool CheckPassed = false;
  bool RegionalCandidateFlag = false;
  // The signature-sheet plug-in and the export being called, held only while
  // a call runs (printing/Main_signsheets.cpp).
  platform::Library* PluginLibrary = nullptr;
  tablard::KandSignedListProc KandSignedListEntry = nullptr;
  tablard::CreateExcelFileProc CreateExcelFileEntry = nullptr;

  // ---- Components ---------------------------------------------------------
  QStatusBar* StatusLine;
  QLabel* Label2;        // "Доступно избирательных кампаний: " + count
  QComboBox* ComboBox1;  // the campaigns
  QPushButton* Button1;  // "Выбрать" / "Закрыть"
  QLabel* Label1;        // "Выбранная избирательная кампания:"
  QPlainTextEdit* Memo1; // the chosen campaign's name
  QFrame* Panel1;        // commission-mode banner
  QFrame* Panel2;        // progress of the document runs
  QLabel* Label3;        // "Подготовка документа: _ из _"
  platform::ProgressBar* ProgressBar1;
  QTimer* Timer1; // advances the document runner's elapsed counter
  // Hidden repair and test controls: nothing shows them.
  QPushButton* Button2; // "Исправить"
  QPushButton* Button3; // "Непостоянная основа"
  QPushButton* Button4; // "Заменить"
  QPushButton* Button5; // "gen pass"
  QPushButton* Button6;
  QPushButton* Button7;
  QLineEdit* Edit1;      // the text to add, or the replacement
  QLineEdit* Edit2;      // the text to find
  QPlainTextEdit* Memo2; // rows whose repaired text had to be cut
  QLabel* Label4;        // "Добавить"

  // ---- Main menu (menu order) ---------------------------------------------
  // "Ввод"
  QAction *N6, *N8, *N7, *N11, *N52, *N54, *N78, *N28, *N29, *N55, *N56, *N10, *N9, *nkpdover, *N37, *N35,
      *N20, *N21;
  // "Печать"
  QAction *N2, *N63, *N41, *N31, *N17, *N3, *N4, *N60, *N81, *N53, *N30, *N43, *N32, *N57, *N58, *N34, *N42,
      *N80, *N79, *N18, *N19, *N26, *N39, *N27, *N33;
  // "Редактировать", "Импорт"
  QAction *N5, *edittable, *N44;
  // "Экспорт"
  QAction *N23, *N12, *N13, *nDBCheck;
  // "Служебные функции"
  QAction *log1, *N36, *N38, *log2, *N16, *N22, *N24, *N48, *N25, *N14, *OUT1, *N15, *cbackup, *N64, *N62,
      *N49, *N50, *N51, *N40, *N61, *N45, *N46, *N47, *N69, *N65, *N66, *N67, *N68, *N70, *N71, *N72, *N73,
      *N74, *N75, *N76, *N77;
  // "Настройки", "Помощь", "Настройка копирования", "Выход"
  QAction *Settings1, *HelpMenu, *HelpAboutItem, *N59, *N1;

  // ---- Start-up, show and close -------------------------------------------
  bool LoadStartupSettings();
  void FormCreate();
  void ShowHint(const QString& hint);
  void FormShow();
  void FormClose();
  void Timer1Timer();
  void N1Click();
  void N20Click();
  void HelpAbout();

  // ---- Campaign choice and menu layout ------------------------------------
  void Button1Click();
  void ComboBox1Change();
  void ComboBox1KeyDown(int key);
  // False when the campaign's files cannot be settled (the box said so).
  bool SelectCampaign(const QString& name);
  void N25Click();
  void N33Click();

  // ---- Hidden repair and test commands ------------------------------------
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();

  // ---- Settings and the subjects reference --------------------------------
  void Settings1Click();
  void N48Click();

  // ---- Commands of the other subsystems -----------------------------------
  // Input
  void N8Click();
  void N7Click();
  void N11Click();
  void N52Click();
  void N54Click();
  void N78Click();
  void N28Click();
  void N29Click();
  void N55Click();
  void N56Click();
  void N10Click();
  void N9Click();
  void nkpdoverClick();
  void N37Click();
  void N35Click();
  void N21Click();
  // Print
  void N63Click();
  void N41Click();
  void N31Click();
  void N3Click();
  void N4Click();
  void N60Click();
  void N81Click();
  void N30Click();
  void N43Click();
  void N32Click();
  void N57Click();
  void N58Click();
  void N34Click();
  void N42Click();
  void N80Click();
  void N79Click();
  void N18Click();
  void N19Click();
  void N26Click();
  void N39Click();
  // Editing, import, export
  void edittableClick();
  void N44Click();
  void N12Click();
  void N13Click();
  void nDBCheckClick();
  // Service
  void N36Click();
  void N38Click();
  void log2Click();
  void N16Click();
  void N22Click();
  void N24Click();
  void OUT1Click();
  void N15Click();
  void cbackupClick();
  void N64Click();
  void N62Click();
  void N50Click();
  void N51Click();
  void N61Click();
  void N45Click();
  void N46Click();
  void N47Click();
  void N65Click();
  void N66Click();
  void N67Click();
  void N68Click();
  void N70Click();
  void N72Click();
  void N73Click();
  void N74Click();
  void N75Click();
  void N76Click();
  // The alphabetical division of a list onto n media: the proportional list
  // (first "p", second empty) and the representatives' and trusted persons'
  // lists (first "u", second the list's prefix).
  void divide(const QString& first, const QString& second, int n);
  void udivide(const QString& first, const QString& second, int n);
  void N77Click();
  void N59Click();

  // ---- Helpers for the commands -------------------------------------------
  // Runs the plug-in's CreateExcelFile for the current campaign: mode 1 from
  // N79Click, mode 4 from the check-and-export command.
  void CallCreateExcelFile(int mode);
  // The Word documents of the commission's medium, made from the out folder
  // and copied to the destination (export/Main_export.cpp); each notes in the
  // report the documents that did or did not reach the medium.
  void PrepareExportDocsFederal(CopyMedium& medium, MediumCopyReport& report);
  void PrepareExportDocsCandidate(CopyMedium& medium, MediumCopyReport& report);
  void PrepareExportDocsRegional(CopyMedium& medium, MediumCopyReport& report);
  // The person chooser shown over a table (or, with textsOnly, over the out
  // folder's kept list text): the keys of the chosen rows in row order, none
  // after a cancel (export/Main_export.cpp).
  QStringList ChoosePersons(const QString& tablePath, bool textsOnly);
  // Runs a command; a platform::Error or another exception that escapes it is
  // shown to the operator instead of reaching the event loop.
  void RunCommand(void (TMainForm::*handler)());
  // The program folder's inifile.ini.
  static QString StartupFilePath();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildCampaignArea();
  void buildHiddenControls(QWidget* parent);
  void repairTable(const std::function<QStringList(const QString&)>& repair);
  void buildMenu();
  QAction* menuItem(QMenu* menu, QAction*& member, const char* name, const char* caption,
                    void (TMainForm::*handler)(), bool visible = true);
  QMenu* subMenu(QMenu* parent, QAction*& member, const char* name, const char* caption, bool visible = true);
  QAction* topItem(QAction*& member, const char* name, const char* caption, void (TMainForm::*handler)(),
                   bool visible = true);

  // Steps of the menu layout shared by the campaign choice and the settings
  // command.
  void setTopMenusEnabled(bool enabled);
  void setVisible(std::initializer_list<QAction*> items, bool visible);
  QString listFile(const QString& name) const; // PathOf("l", name)
  void layoutRegionalGroups(const QString& nonames);
  void layoutBranchRepresentatives(int vsys, int urovproved);
  void layoutElectoralSystem(int vsys, int urovproved, int refer);
  void layoutMajoritarianPart(int pvz);
  void layoutTransferMedia(int vtype);
  void layoutMachineRole(int vtype, int urovproved, int refer);
  void layoutReferendum(int refer, ReferendumGroup group);
  void layoutDivision();
  void layoutSignatureSheets();
  void n60Rule(int urovproved, int refer);
  void followSelfNomination();
  void layoutCandidateKind();   // K-cand of the settings command
  void layoutAssociationKind(); // K-assoc of the settings command

  void sayWhyNoLayout();
  bool lockDataFolder();
  void makeDailyCopy();
  void makeExitCopies();
  void closeDocumentWindows();

  bool shownOnce_ = false;
  bool closed_ = false;
  bool layoutLoaded_ = false; // LoadDirectories succeeded
  // Held from start-up to the end of the close: the folder of the main
  // settings file and the folder of the campaign folders are this copy's.
  std::vector<std::unique_ptr<platform::FolderLock>> dataFolderLocks_;
};

// The application's main window, for the forms of every subsystem.
extern TMainForm* MainForm;
