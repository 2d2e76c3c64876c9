// The main window: construction, start-up, the daily copy at show, the exit
// and operator commands, and the close.
#include "mainwindow/Main.h"

#include "checks/checkreport.h"
#include "checks/xreport.h"
#include "engine/aftersave.h"
#include "engine/settings.h"
#include "exchange/transfer.h"
#include "lists/personform.h"
#include "lists/xadd.h"
#include "mainwindow/backup_commands.h"
#include "mainwindow/clearing.h"
#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/guard.h"
#include "platform/core/paths.h"
#include "platform/widgets/document_preview.h"
#include "platform/widgets/progressbar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

TMainForm* MainForm = nullptr;

namespace {

const QString kChoose = QStringLiteral("Выбрать");
const QString kRelease = QStringLiteral("Закрыть");

QFont largeFont(const QFont& base, double factor, bool bold) {
  QFont font = base;
  font.setPointSizeF(base.pointSizeF() * factor);
  font.setBold(bold);
  return font;
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  MainForm = this;
  // The check run shows its report in a window of the main window.
  CheckReportWindowHook().install(
      [this](const QStringList& lines) { return ExecCheckReportWindow(this, lines); });
  // The list editor's add and edit commands open the person entry form.
  PersonFormHook().install(ExecPersonForm);
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Списки для импорта в БД"));
  Timer1 = new QTimer(this);
  Timer1->setInterval(1);
  connect(Timer1, &QTimer::timeout, this, platform::guarded(this, &TMainForm::Timer1Timer));
  buildMenu();
  buildCampaignArea();
  // A desktop without a window manager ignores maximising: the window then
  // starts from a size that shows the campaign area and the menus in full,
  // centred on the desktop.
  resize(960, 640);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  FormCreate();

  try {
    Engine = std::make_unique<tdbengine>(this, Timer1);
  } catch (const std::exception& e) {
    // Without an engine nothing can run: the window closes when shown.
    platform::tell(QString::fromStdString(e.what()), platform::Icon::Error);
    CloseAtShow = true;
    return;
  }
  CloseAtShow = false;
  FirstLaunchOk = true;
  try {
    if (!LoadStartupSettings()) CloseAtShow = true;
  } catch (const platform::Error& e) {
    platform::tell(e.message(), platform::Icon::Error);
    CloseAtShow = true;
  }
}

TMainForm::~TMainForm() {
  if (MainForm != this) return;
  MainForm = nullptr;
  CheckReportWindowHook().install({});
  PersonFormHook().install({});
}

QString TMainForm::StartupFilePath() {
  return StartupSettings::defaultPath();
}

void TMainForm::buildCampaignArea() {
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(24, 24, 24, 12);

  Panel1 = new QFrame(central);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::StyledPanel);
  auto* bannerLayout = new QHBoxLayout(Panel1);
  auto* banner = new QLabel(QStringLiteral("Режим работы:"), Panel1);
  banner->setObjectName(QStringLiteral("Panel1Caption"));
  banner->setFont(largeFont(font(), 1.6, true));
  banner->setAlignment(Qt::AlignCenter);
  bannerLayout->addWidget(banner);
  Panel1->hide();
  outer->addWidget(Panel1);
  outer->addStretch(1);

  // The campaign area, centred.
  auto* area = new QFrame(central);
  area->setFrameShape(QFrame::StyledPanel);
  area->setMaximumWidth(720);
  area->setMinimumWidth(520);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(8);
  Label2 = new QLabel(QStringLiteral("Доступно избирательных кампаний: "), area);
  column->addWidget(Label2);
  auto* row = new QHBoxLayout;
  ComboBox1 = new QComboBox(area);
  ComboBox1->setEditable(false);
  // Wide enough for the longest campaign name where the window has the room.
  ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  ComboBox1->setMinimumContentsLength(30);
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->installEventFilter(this);
  row->addWidget(ComboBox1, 1);
  Button1 = new QPushButton(kChoose, area);
  Button1->setFont(largeFont(font(), 1.15, true));
  Button1->setMinimumWidth(120);
  // The list keeps its width when the button comes and goes.
  QSizePolicy buttonPolicy = Button1->sizePolicy();
  buttonPolicy.setRetainSizeWhenHidden(true);
  Button1->setSizePolicy(buttonPolicy);
  Button1->hide();
  Button1->setEnabled(false);
  row->addWidget(Button1);
  column->addLayout(row);
  Label1 = new QLabel(QStringLiteral("Выбранная избирательная кампания:"), area);
  Label1->hide();
  column->addSpacing(6);
  column->addWidget(Label1);
  Memo1 = new QPlainTextEdit(area);
  Memo1->setReadOnly(true);
  Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 3 + 12);
  Memo1->hide();
  column->addWidget(Memo1);

  auto* centre = new QHBoxLayout;
  centre->addStretch(1);
  centre->addWidget(area);
  centre->addStretch(1);
  outer->addLayout(centre);
  outer->addStretch(2);

  // Progress of the document runs of the print and export commands.
  Panel2 = new QFrame(central);
  Panel2->setFrameShape(QFrame::StyledPanel);
  auto* progress = new QVBoxLayout(Panel2);
  Label3 = new QLabel(QStringLiteral("Подготовка документа: _ из _"), Panel2);
  Label3->setFont(largeFont(font(), 1.3, false));
  progress->addWidget(Label3);
  ProgressBar1 = new platform::ProgressBar(Panel2);
  ProgressBar1->setRange(0, 100);
  progress->addWidget(ProgressBar1);
  Panel2->hide();
  outer->addWidget(Panel2);
  buildHiddenControls(central);

  setCentralWidget(central);
  StatusLine = new QStatusBar(this);
  setStatusBar(StatusLine);

  connect(Button1, &QPushButton::clicked, this, [this] { RunCommand(&TMainForm::Button1Click); });
  connect(ComboBox1, &QComboBox::currentIndexChanged, this,
          [this] { RunCommand(&TMainForm::ComboBox1Change); });
}

void TMainForm::FormCreate() {
  // The status tips of the menu items reach ShowHint through event().
}

bool TMainForm::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ComboBox1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      platform::runGuarded(platform::kListsCaption, [this] { ComboBox1KeyDown(13); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::ShowHint(const QString& hint) {
  StatusLine->showMessage(hint);
}

void TMainForm::Timer1Timer() {
  if (Engine) Engine->Timer1Timer();
}

void TMainForm::RunCommand(void (TMainForm::*handler)()) {
  platform::runGuarded(this, handler);
  // What a save left waiting for its tables follows once a command has put
  // them in place.
  if (Engine) platform::runGuarded(platform::kListsCaption, [this] { aftersave::runKept(*Engine); });
}

// ---------------------------------------------------------------------------
// Start-up

bool TMainForm::LoadStartupSettings() {
  // The date form "dd.mm.yyyy" and the century of two-digit years are fixed
  // in the platform's date texts; nothing to set here.
  CopyDestination = QStringLiteral("A:\\");

  bool firstLaunch = false;
  bool commission = false;
  {
    const StartupSettings startup(StartupFilePath());
    MainIniPath = startup.mainIniPath();
    firstLaunch = startup.firstLaunch();
    commission = startup.commissionMode();
  }
  N33->setChecked(commission);
  N25->setChecked(commission);
  if (commission) {
    Engine->CommissionMode = true;
    N63->setVisible(true);
    setVisible({N6, N23, log1, Settings1}, false);
    Panel1->findChild<QLabel*>()->setText(QStringLiteral("Режим работы: ИЗБИРАТЕЛЬНАЯ КОМИССИЯ"));
    Panel1->show();
    platform::tell(QStringLiteral("Внимание! Выбран уровень работы Избирательная комиссия!"));
  }
  // A pending first launch is done only when its installation succeeds; until
  // then the close must leave `firstlaunch` set.
  if (firstLaunch) FirstLaunchOk = false;

  // (An empty path names no file at all: nothing to load.)
  if (MainIniPath.isEmpty() || !Engine->LoadDirectories(MainIniPath)) {
    sayWhyNoLayout();
    return false;
  }
  // Before anything is installed or copied: a second copy of the program on
  // the same data folder would clear and pack the same archive folders, and
  // write the main settings file over this one's.
  if (!lockDataFolder()) return false;
  // A data root never installed, or whose last installation was cut short,
  // is installed now, whatever this program folder's flag says: another
  // program folder, or a reload, may have left it so.
  if (!firstLaunch && tdbengine::InstallationPending()) {
    firstLaunch = true;
    FirstLaunchOk = false;
  }
  layoutLoaded_ = true;
  setTopMenusEnabled(false);
  // What a crash left of a restore or a copy is settled before anything reads
  // the files beside the tables (the daily copy among them); what cannot be
  // is named in a box.
  Engine->SettleCampaigns(tdbengine::InstalledCampaigns());
  TellClearingsCutShort(*Engine, tdbengine::InstalledCampaigns());
  exchange::TellSetUpsCutShort(*Engine, tdbengine::InstalledCampaigns());

  if (firstLaunch && !Engine->OperatorName.isEmpty()) {
    try {
      FirstLaunchOk = Engine->InstallReferenceBooks();
    } catch (const platform::Error& e) {
      platform::tell(e.message(), platform::Icon::Error);
      FirstLaunchOk = false;
    }
    if (FirstLaunchOk)
      platform::tell(
          QStringLiteral("Инициализация справочников завершена. Задача будет закрыта. Для продолжения работы "
                         "запустите ее снова"));
    else
      platform::tell(
          QStringLiteral("Инициализация справочников НЕ выполнена. Задача будет закрыта. При следующем "
                         "запуске она будет повторена."),
          platform::Icon::Warning);
    CloseAtShow = true;
  }

  CampaignNames = MainSettings(MainIniPath).campaignNames();
  // Filling the list is no choice of the operator's.
  const QSignalBlocker quiet(ComboBox1);
  ComboBox1->clear();
  ComboBox1->addItems(CampaignNames);
  ComboBox1->setCurrentIndex(-1);
  Memo1->clear();
  Label2->setText(Label2->text() + QString::number(CampaignNames.size()));
  return true;
}

// Without a folder layout the program cannot run; the operator is told which
// file to look at before the window closes.
void TMainForm::sayWhyNoLayout() {
  QString text;
  if (MainIniPath.isEmpty())
    text =
        QStringLiteral("В файле %1 не указан основной файл настройки (ключ inifile).").arg(StartupFilePath());
  else if (!platform::files::fileExists(MainIniPath))
    text = QStringLiteral("Не найден основной файл настройки %1.").arg(MainIniPath);
  else
    text = QStringLiteral("В основном файле настройки %1 не указана папка данных (ключ databasedir).")
               .arg(MainIniPath);
  platform::tell(text + QStringLiteral(" Задача будет закрыта."), platform::Icon::Error);
}

namespace {

// Whether two Windows paths name one folder on the host, whatever their case,
// links or trailing separators.
bool sameFolder(const QString& a, const QString& b) {
  try {
    return QDir::cleanPath(platform::resolvedHostPath(a))
               .compare(QDir::cleanPath(platform::resolvedHostPath(b)), Qt::CaseInsensitive) == 0;
  } catch (const platform::Error&) {
    // A path the drive layer cannot resolve is locked on its own, and its
    // lock says why it fails.
    return false;
  }
}

} // namespace

// Takes, for this copy of the program, the folder of the main settings file
// and the folder that holds the campaign folders: another program folder
// whose settings name the same data must not work beside this one. When
// another copy holds either, this one closes having written nothing: no
// journal record, no copy, no settings.
bool TMainForm::lockDataFolder() {
  const QString settingsFolder = tdbengine::DirOf(platform::absoluteWinPath(MainIniPath));
  // databasedir is the stem of the campaign folders (c:\Pelvorn\base\ for
  // base1 to base3, which need not exist yet): their folder is that of the
  // first campaign's.
  const QString campaignsFolder =
      tdbengine::DirOf(platform::absoluteWinPath(Engine->DatabaseDir.chopped(1) + QLatin1Char('1')));
  QStringList folders{settingsFolder};
  // Two locks of one folder in one process refuse each other.
  if (!sameFolder(settingsFolder, campaignsFolder)) folders << campaignsFolder;
  for (const QString& folder : folders) {
    auto lock = std::make_unique<platform::FolderLock>(folder);
    switch (lock->state()) {
    case platform::FolderLock::State::Held:
      dataFolderLocks_.push_back(std::move(lock));
      continue;
    case platform::FolderLock::State::Taken:
      platform::tell(QStringLiteral("Папка данных %1 уже используется другой копией программы. Задача будет "
                                    "закрыта.")
                         .arg(folder),
                     platform::Icon::Warning);
      break;
    case platform::FolderLock::State::Failed:
      platform::tell(QStringLiteral("Не удалось занять папку данных %1 (%2). Задача будет закрыта.")
                         .arg(folder, lock->error()),
                     platform::Icon::Error);
      break;
    }
    dataFolderLocks_.clear();
    FirstLaunchOk = false;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Show

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shownOnce_ || event->spontaneous()) return;
  shownOnce_ = true;
  // Brought to the front once, when shown; the documents' preview windows
  // must be able to stay in front of it afterwards.
  raise();
  activateWindow();
  // After the window has painted: the daily copy may take a moment.
  QMetaObject::invokeMethod(
      this, [this] { RunCommand(&TMainForm::FormShow); }, Qt::QueuedConnection);
}

void TMainForm::FormShow() {
  if (!Engine || Engine->OperatorName.isEmpty() || CloseAtShow) {
    close();
    return;
  }
  makeDailyCopy();
}

void TMainForm::makeDailyCopy() {
  const QString today = BackupCommands::DateKey(platform::Clock::today());
  int cnum = 1;
  QString dbcopy;
  {
    const MainSettings main(MainIniPath);
    cnum = main.cnum(CnumReader::DailyCopy);
    dbcopy = main.dbcopy();
  }
  if (dbcopy == today) return;
  const bool made = Engine->BackupDatabase(cnum, today);
  Engine->SwitchCampaign(cnum);
  // A copy that failed (its box was shown) is not recorded, so the next start
  // today tries again.
  if (!made) return;
  try {
    MainSettings main(MainIniPath);
    main.setDbcopy(today);
    main.recordDailyCopy(today);
  } catch (const platform::Error& e) {
    // The copy exists; the next start today makes it again.
    throw platform::Error(BackupCommands::UnrecordedCopiesText({Engine->BackupFolder(today)}, {e.message()}));
  }
}

// ---------------------------------------------------------------------------
// Exit and operator

void TMainForm::N1Click() {
  if (platform::dialogs().message(QStringLiteral("Завершить работу ПК?"), platform::kListsCaption,
                                  platform::Buttons::YesNo) == platform::Answer::Yes)
    close();
}

void TMainForm::N20Click() {
  const QString current = Engine->OperatorName;
  const QString answer = tdbengine::AskOperatorName(current).value_or(current);
  if (!answer.isEmpty())
    Engine->OperatorName = answer;
  else
    platform::tell(QStringLiteral("Фамилия оператора НЕ была изменена!"));
}

void TMainForm::HelpAbout() {}

// ---------------------------------------------------------------------------
// Backups

void TMainForm::cbackupClick() {
  BackupCommands::cbackupClick(*Engine, MainIniPath);
}

void TMainForm::N64Click() {
  BackupCommands::N64Click(this, *Engine, MainIniPath);
}

// ---------------------------------------------------------------------------
// Close

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    RunCommand(&TMainForm::FormClose);
  }
  event->accept();
}

void TMainForm::FormClose() {
  closeDocumentWindows();
  if (!Engine) return;
  const QString oper = Engine->OperatorName;
  auto step = [this](const std::function<void()>& work) {
    // Each step of the close runs even when an earlier one failed, so that a
    // damaged journal does not cost the exit copies.
    try {
      work();
    } catch (const platform::Error& e) {
      platform::tell(e.message(), platform::Icon::Error);
    } catch (const std::exception& e) {
      platform::tell(QString::fromStdString(e.what()), platform::Icon::Error);
    }
  };

  if (Button1->text() == kRelease)
    step([&] { Engine->Journal->WriteAction(ActionCode::ProgramClosed, QStringLiteral("Pelvorn"), oper); });
  // Without a folder layout every campaign path would be relative to nowhere:
  // no purge and no copies then.
  if (layoutLoaded_) step([&] { Engine->Journal->PurgeOlderThan(30); });
  step([&] {
    if (!FirstLaunchOk || oper.isEmpty()) return;
    StartupSettings startup(StartupFilePath());
    if (startup.firstLaunch()) startup.clearFirstLaunch();
  });
  if (layoutLoaded_) step([&] { makeExitCopies(); });
  Engine.reset();
  dataFolderLocks_.clear();
}

void TMainForm::makeExitCopies() {
  const QString subFolder = BackupCommands::DateKey(platform::Clock::today()) + QStringLiteral("\\exit");
  const int cnum = MainSettings(MainIniPath).cnum(CnumReader::Close);
  const QString stamp = BackupCommands::Stamp(platform::Clock::now());
  BackupCommands::CopyAndRecord(*Engine, MainIniPath, cnum, subFolder, stamp);
}

void TMainForm::closeDocumentWindows() {
  // The preview windows of printed documents are top-level windows of their
  // own; left open they would keep the program running without its engine.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* preview = qobject_cast<platform::DocumentPreview*>(window)) preview->close();
}
