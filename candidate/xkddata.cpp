// The personal-data form: construction, tab strip, menu, FormShow, the set-up
// and the close.
#include "candidate/xkddata.h"

#include "candidate/detailtables.h"
#include "candidate/tabedit.h"
#include "engine/settings.h"
#include "persons/documentrules.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/guard.h"
#include "platform/core/ini.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Builds the card of one person and drives it from opening to the handover to the rule, row and
// save handlers. The constructor only creates controls and connects signals; reading starts when
// the form is shown, in FormShow, which clears leftover state and calls SetupPersonForm. That
// binds the controls to Person, hides what the list or the machine role does not need, and finally
// records Person's row number and field texts. Those two values describe the row as opened, so the
// set-up's own writes to Person must come before they are taken.
TForm7::TForm7(QWidget* owner, tdbengine* engine, const QString& listName, const QString& tablePath,
               const QString& settingsFolder, platform::DataSet* person, const QStringList& keyFields,
               const QStringList& keyValues, const QStringList& detailTables)
    : platform::Form(owner), Engine(engine), SettingsFolder(settingsFolder), ListName(listName),
      TablePath(tablePath), Person(person), KeyFields(keyFields), KeyValues(keyValues),
      DetailTables(detailTables) {
  setObjectName(QStringLiteral("Form7"));
  QString caption = QStringLiteral("Персональные данные");
  // Both tests look for a substring, so a full path works: a name ending in p2list.dbf gets the
  // proportional suffix, and one with neither text keeps the plain caption.
  if (listName.contains(QLatin1String("p2list.dbf")))
    caption += QStringLiteral(" (пропорциональная система)");
  if (listName.contains(QLatin1String("m2list.dbf"))) caption += QStringLiteral(" (мажоритарная система)");
  setWindowTitle(caption);
  // Where maximising is ignored (no window manager) the window starts as large
  // as its owner.
  resize(owner ? owner->window()->size().expandedTo(QSize(1100, 720)) : QSize(1100, 720));
  setWindowState(Qt::WindowMaximized);

  // The tables start without a name; SetupPersonForm supplies both names once the form is shown.
  // The form is the parent of all four objects and deletes them with itself.
  DataSource1 = new platform::DataSource(this);
  Table1 = new platform::Table(QString(), this);
  Table2 = new platform::Table(QString(), this);
  DataSource2 = new platform::DataSource(this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  Panel1 = new QFrame(this);
  auto* top = new QHBoxLayout(Panel1);
  top->setContentsMargins(10, 6, 10, 6);
  Label1 = new QLabel(Panel1);
  Label1->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
  top->addWidget(Label1);
  outer->addWidget(Panel1);

  PageControl1 = new QTabWidget(this);
  PageControl1->setDocumentMode(true);
  outer->addWidget(PageControl1, 1);
  // The tab is taken by reference because the lambda fills the member itself, which the builders
  // below then use as a parent.
  const auto page = [this](QWidget*& tab, const QString& title) {
    tab = new QWidget(PageControl1);
    PageControl1->addTab(tab, title);
  };
  // The order of these calls is the order on screen and differs from the member numbers: TabSheet3
  // comes second. Code that needs a position must ask indexOf.
  page(TabSheet1, QStringLiteral("Работа/Адрес"));
  page(TabSheet3, QStringLiteral("Доп. сведения"));
  page(TabSheet2, QStringLiteral("Доходы"));
  page(TabSheet4, QStringLiteral("Недвиж."));
  page(TabSheet5, QStringLiteral("Транспорт"));
  page(TabSheet6, QStringLiteral("Ден. средства"));
  page(TabSheet7, QStringLiteral("Акции"));
  page(TabSheet8, QStringLiteral("Ценные бумаги"));
  page(TabSheet9, QStringLiteral("Недвиж. в польз."));
  page(TabSheet10, QStringLiteral("Прочие обяз."));
  buildWorkTab();
  buildDocumentTab();
  buildDeclarationTabs();

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  outer->addWidget(StatusBar1);

  N1 = menuBar()->addAction(QStringLiteral("Сохранить"));
  N2 = menuBar()->addAction(QStringLiteral("Отменить"));
  exit = menuBar()->addAction(QStringLiteral("Выход"));
  connect(N1, &QAction::triggered, this, platform::guarded(this, &TForm7::N1Click));
  connect(N2, &QAction::triggered, this, platform::guarded(this, &TForm7::N2Click));
  connect(exit, &QAction::triggered, this, platform::guarded(this, &TForm7::exitClick));

  // Connected after the builders have run, since the rules and row handlers need the controls to
  // exist.
  connectRules();
  connectRows();
  connect(this, &platform::Form::shown, this, [this] {
    // Ending the form runs its close handlers: under the guard too.
    platform::runGuarded(platform::kListsCaption, [this] {
      // A card that cannot be read ends unsaved.
      if (!platform::runGuarded(this, &TForm7::FormShow)) setModalResult(platform::mrCancel);
    });
  });
  connect(this, &platform::Form::closed, this, platform::guarded(this, &TForm7::FormClose));
}

TForm7::~TForm7() = default;

// Any count other than zero disables all three commands, leaving included, so this must run again
// whenever the count changes.
void TForm7::UpdateCommands() {
  for (QAction* command : {N1, N2, exit})
    command->setEnabled(TabEditCount == 0);
}

void TForm7::FormShow() {
  // Emptied first, so a set-up that fails midway leaves no field texts from an earlier show.
  openedPerson_.clear();
  // The income source starts as an organisation.
  payerControls(false);
  // The reset comes before UpdateCommands, which reads the count.
  ResetTabEditState();
  UpdateCommands();
  SetupPersonForm();
  // PMEMBER holding neither "1" nor "0" shows grey; unchecked writes "0",
  // posted with the record.
  if (DBCheckBox1->checkState() == Qt::PartiallyChecked) DBCheckBox1->setCheckState(Qt::Unchecked);
}

void TForm7::SetupPersonForm() {
  Table1->setTableName(TablePath);
  Table2->setTableName(SettingsFolder + QStringLiteral("sbase.dbf"));
  DataSource1->setDataSet(Person);
  DataSource2->setDataSet(Table2);

  // A district list hides work, education and party membership. Only the address is left on the
  // first tab, hence its shorter title.
  const bool district = ListName.contains(QLatin1String("m2list"));
  if (district) {
    DBCheckBox1->hide();
    Panel6->hide();
    Panel2->hide();
    PageControl1->setTabText(PageControl1->indexOf(TabSheet1), QStringLiteral("Адрес"));
  }

  const CampaignSettings settings(SettingsFolder + QStringLiteral("settings.ini"));
  if (settings.fp82() == -1 || district) DBCheckBox1->hide();
  // In this role the two personal tabs disappear and the eight declaration tabs remain.
  if (settings.machineRole() == QLatin1String("property")) {
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), false);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), false);
  }

  bindPersonControls();
  fillReferenceCombos();
  // The flat lists of the table editor hand over their copies too.
  if (ListName.contains(QLatin1String("p2list")) || ListName.contains(QLatin1String("pres")) ||
      ListName.contains(QLatin1String("plist")))
    bindDetailTables();

  // The subjects behind the region lookups; without the file they stay empty.
  if (platform::files::fileExists(Table2->tableName())) {
    // A failed open is reported and the set-up goes on, so the card can still be used without the
    // subjects.
    try {
      Table2->open();
    } catch (const platform::Error& e) {
      platform::tell(e.message(), platform::Icon::Error);
    }
  }

  // An empty kind is filled before the caption is chosen and the row recorded, so the recorded
  // texts already contain the default.
  if (Person->fieldByName(QStringLiteral("DTYPE"))->asString().isEmpty())
    PostFieldValue(*Person, QStringLiteral("DTYPE"), kDefaultDocumentKind);
  Label27->setText(DocumentDateCaption(Person->fieldByName(QStringLiteral("DTYPE"))->asString()));
  // Posted before the row number and texts are read, so both describe the stored row.
  PostRow(*Person);
  openedRecNo_ = Person->recNo();
  openedPerson_ = platform::rowTexts(*Person);
}

// Every kind except the temporary certificate, an empty one included, gets the issue-date caption.
QString TForm7::DocumentDateCaption(const QString& kind) {
  return kind == kTemporaryCertificate ? QStringLiteral("Срок действия документа:")
                                       : QStringLiteral("Дата выдачи документа:");
}
