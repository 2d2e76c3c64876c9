#include "exchange/xobway.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "tableeditor/tableeditor.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Списки БД");
const QString kBook = QStringLiteral("obase.dbf");

bool askedYes(const QString& question) {
  return platform::dialogs().message(question, kCaption, platform::Buttons::YesNo,
                                     platform::Icon::Question) == platform::Answer::Yes;
}

void showError(const QString& text) {
  platform::dialogs().message(text, kCaption, platform::Buttons::Ok, platform::Icon::Error);
}

} // namespace

TForm8::TForm8(QWidget* owner, tdbengine* engine) : platform::Form(owner), Engine(engine) {
  setWindowTitle(QStringLiteral("Выберите операцию"));
  setWindowState(Qt::WindowMaximized);
  Button2 = new QPushButton(QStringLiteral("Редактировать справочник"), this);
  Button3 = new QPushButton(QStringLiteral("Импортировать справочник из файла"), this);
  Button1 = new QPushButton(QStringLiteral("Удалить справочник"), this);
  Button4 = new QPushButton(QStringLiteral("Отмена"), this);
  // One column of equal buttons in the middle of the maximised window.
  auto* column = new QVBoxLayout;
  column->setSpacing(12);
  for (QPushButton* button : {Button2, Button3, Button1, Button4}) {
    button->setMinimumSize(340, 36);
    column->addWidget(button);
  }
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addLayout(column);
  row->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  layout->addLayout(row);
  layout->addStretch();

  connect(Button1, &QPushButton::clicked, this, &TForm8::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm8::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm8::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm8::Button4Click);
  FormCreate();
}

void TForm8::FormCreate() {
  Button1->setEnabled(platform::files::fileExists(Engine->PathOf(QStringLiteral("l"), kBook)));
}

void TForm8::Button2Click() {
  const QString clean = Engine->PathOf(QStringLiteral("c"), kBook);
  const QString actual = Engine->PathOf(QStringLiteral("l"), kBook);
  const QString working = Engine->PathOf(QStringLiteral("t"), kBook);
  tablefiles::removeTableFiles(working);
  Engine->Journal->WriteAction(ActionCode::ProportionalListOpened, actual, Engine->OperatorName);
  try {
    if (!platform::files::fileExists(actual)) tablefiles::copyTemplateFiles(clean, actual);
    tablefiles::copyTable(actual, working);
  } catch (const platform::Error& e) {
    showError(
        QStringLiteral("Не удалось подготовить справочник округов к редактированию: %1").arg(e.message()));
    return;
  }
  Button1->setEnabled(true);
  if (EditTableCopy(working) != 1) return;
  // A district okrugs.ini cannot hold keeps the book as it was.
  if (!Engine->CheckDistrictTable(working)) return;
  if (!tablefiles::saveTables([&] { tablefiles::copyTable(working, actual); },
                              [&](const platform::Error& e) {
                                showError(QStringLiteral("Справочник округов %1 не сохранен: %2\nИзменения "
                                                         "остались в рабочей копии %3.")
                                              .arg(actual, e.message(), working));
                              }))
    return;
  Engine->WriteDistrictIni(actual);
  Engine->WriteDistrictTexts(actual);
}

int TForm8::EditTableCopy(const QString& path) {
  return EditTableWithRules(this, *Engine, path);
}

void TForm8::Button3Click() {
  if (!askedYes(QStringLiteral("Импортировать справочник округов из файла?"))) return;
  const std::optional<QString> file =
      platform::dialogs().openFile(QStringLiteral("Открыть"), QString(), QString());
  if (file) Engine->ImportDistricts(*file);
  Button1->setEnabled(true);
}

void TForm8::Button1Click() {
  if (!askedYes(QStringLiteral("Удалить сущестующий справочник?"))) return;
  tablefiles::removeTableFiles(Engine->PathOf(QStringLiteral("l"), kBook));
  Button1->setEnabled(false);
}

void TForm8::Button4Click() {
  setModalResult(platform::mrCancel);
}
