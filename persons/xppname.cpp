// The party chooser.
#include "persons/xppname.h"

#include "persons/partylist.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/widgets/dbgrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The longest party name, in words, that is taken without a question: 7 words pass, 8 make
// SelectParty ask.
const int kMaxNameWords = 7;

} // namespace

// PartyName and RegistrationNumber are references to the caller's strings, which must outlive the
// form. ElectionLevel and SubjectCode are kept because both the full list and each search are
// built from them.
TForm16::TForm16(QWidget* owner, const QString& settingsFolder, QString& partyName,
                 QString& registrationNumber, int electionLevel, int subjectCode)
    : platform::Form(owner), SettingsFolder(settingsFolder), PartyName(partyName),
      RegistrationNumber(registrationNumber), ElectionLevel(electionLevel), SubjectCode(subjectCode) {
  setWindowTitle(QStringLiteral("Выберите наименование политической партии"));
  exit = menuBar()->addAction(QStringLiteral("Выход"));

  Query1 = new platform::Query(this);
  DataSource1 = new platform::DataSource(Query1, this);
  DBGrid1 = new platform::DBGrid(this);
  DBGrid1->setReadOnly(true);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setDataSource(DataSource1);

  Edit1 = new QLineEdit(this);
  Button1 = new QPushButton(QStringLiteral("Поиск"), this);
  Button2 = new QPushButton(QStringLiteral("Выбрать"), this);
  Button3 = new QPushButton(QStringLiteral("Отменить"), this);
  // With auto-default on, a Qt dialog could press one of these buttons on Enter, while Enter in
  // Edit1 should only search.
  for (QPushButton* button : {Button1, Button2, Button3})
    button->setAutoDefault(false);
  Label1 = new QLabel(QStringLiteral("Внимание!"), this);
  Label1->setFont(platform::boldFont(Label1->font()));
  Label1->setStyleSheet(QStringLiteral("color: maroon"));
  Label2 = new QLabel(QStringLiteral("Поиск с учетом регистра"), this);

  auto* search = new QHBoxLayout;
  search->addWidget(Edit1, 1);
  search->addWidget(Button1);
  search->addSpacing(16);
  search->addWidget(Button2);
  search->addWidget(Button3);
  auto* note = new QHBoxLayout;
  note->addWidget(Label1);
  note->addWidget(Label2);
  note->addStretch();
  auto* page = new QVBoxLayout;
  page->setContentsMargins(9, 9, 9, 0);
  page->addWidget(DBGrid1, 1);
  page->addLayout(search);
  page->addLayout(note);
  StatusBar1 = new QStatusBar(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(page, 1);
  layout->addWidget(StatusBar1);
  resize(880, 520);

  connect(this, &platform::Form::shown, this, platform::guarded(this, &TForm16::FormShow));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm16::Button1Click));
  // returnPressed carries no key, so Key_Return is passed by hand to go through the same handler
  // as a key press.
  connect(Edit1, &QLineEdit::returnPressed, this, [this] {
    platform::runGuarded(platform::kListsCaption, [this] { Edit1KeyDown(Qt::Key_Return); });
  });
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm16::Button2Click));
  connect(DBGrid1, &platform::DBGrid::dblClick, this, platform::guarded(this, &TForm16::DBGrid1DblClick));
  connect(Button3, &QPushButton::clicked, this, platform::guarded(this, &TForm16::Button3Click));
  connect(exit, &QAction::triggered, this, platform::guarded(this, &TForm16::exitClick));

  // Needs Query1 and DBGrid1, so it stays at the end of the constructor.
  LoadPartyList();
}

// Replaces the shown list for both the full list and a search. If the statement fails, the query
// is closed, the message is shown and the columns are left alone; SelectParty then does nothing
// until a later search opens the query again.
void TForm16::openList(const QString& statement) {
  Query1->close();
  Query1->setDatabaseDir(SettingsFolder);
  Query1->setSql(statement);
  try {
    Query1->open();
  } catch (const platform::Error& e) {
    Query1->close();
    platform::tell(e.message(), platform::Icon::Error);
    return;
  }
  setColumns();
}

// Called after each successful open, as it addresses the columns of the opened result by position:
// 0 is the name and 1 the registration number. The statements of the party list must keep that
// order.
void TForm16::setColumns() {
  DBGrid1->setColumnWidth(0, 500);
  DBGrid1->setColumnTitle(0, QStringLiteral("Наименование политической партии"));
  DBGrid1->setColumnTitle(1, QStringLiteral("Рег. номер"));
  // 70 pixels, or as much as the title needs in this font.
  DBGrid1->setColumnWidth(1, std::max(70, DBGrid1->horizontalHeader()->sectionSizeHint(1)));
}

void TForm16::LoadPartyList() {
  openList(PartyListSql(ElectionLevel, SubjectCode));
}

void TForm16::FormShow() {
  Edit1->setFocus();
}

// Searches with the text exactly as typed, under the same election level and subject as the full
// list. The result replaces the current list rather than narrowing it.
void TForm16::Button1Click() {
  openList(PartySearchSql(ElectionLevel, SubjectCode, Edit1->text()));
}

void TForm16::Edit1KeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) Button1Click();
}

void TForm16::Button2Click() {
  SelectParty();
}

void TForm16::DBGrid1DblClick() {
  SelectParty();
}

// The common end of the "Выбрать" button and the double click. It reads the current row and closes
// the form with mrOk.
void TForm16::SelectParty() {
  // With no row there is nothing to hand back; an empty name would reach the
  // caller's record as a lone quote mark.
  if (!Query1->active() || Query1->isEmpty()) return;
  const QString name = Query1->fieldByName(QStringLiteral("namoo"))->asString();
  QString chosen = name;
  // The word count is tested first, so the question appears only for a name over the limit. An
  // answer other than Yes keeps the full name, and the short name is taken without being counted
  // itself.
  if (NameWordCount(name) > kMaxNameWords &&
      platform::askYes(
          QStringLiteral("Количество слов в Наименовании избирательного коллектива превышает допустимое 7. "
                         "Использовать короткое наименование?")))
    chosen = Query1->fieldByName(QStringLiteral("sokrnam"))->asString();
  // The caller's strings are written only here, after the question is answered, and both come from
  // the same row.
  PartyName = chosen;
  RegistrationNumber = Query1->fieldByName(QStringLiteral("numregoo"))->asString();
  setModalResult(platform::mrOk);
}

// As in exitClick, any answer but Yes keeps the form open, and the caller's strings stay unchanged
// either way.
void TForm16::Button3Click() {
  if (platform::askYes(QStringLiteral("Отменить ввод?"))) setModalResult(platform::mrClosed);
}

void TForm16::exitClick() {
  if (platform::askYes(QStringLiteral("Закончить ввод?"))) setModalResult(platform::mrCancel);
}
