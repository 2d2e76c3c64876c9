/*
 * Offers editing, importing and deleting of the district table, addressed through the engine's
 * path for folder "l". The constructor builds and connects the buttons, then calls FormCreate,
 * which looks on the disk for the delete button's first state. Editing goes through
 * EditDistrictBook, which receives EditTableCopy as the callback that opens the editor on a
 * working path. Importing and deleting ask for a yes first and then act directly through the
 * engine or on the table's files.
 */
#include "exchange/xobway.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "exchange/districtbook.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"
#include "platform/core/guard.h"
#include "tableeditor/tableeditor.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kBook = QStringLiteral("obase.dbf");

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
  // The list sets the order on screen (edit, import, delete, cancel), which differs from the
  // member numbers.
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

  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm8::Button1Click));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm8::Button2Click));
  connect(Button3, &QPushButton::clicked, this, platform::guarded(this, &TForm8::Button3Click));
  connect(Button4, &QPushButton::clicked, this, platform::guarded(this, &TForm8::Button4Click));
  FormCreate();
}

// Needs Button1 and Engine, so the constructor calls it last; without obase.dbf the delete button
// starts disabled.
void TForm8::FormCreate() {
  Button1->setEnabled(platform::files::fileExists(Engine->PathOf(QStringLiteral("l"), kBook)));
}

void TForm8::Button2Click() {
  EditDistrictBook(*Engine, {[this] { Button1->setEnabled(true); },
                             [this](const QString& working) { return EditTableCopy(working); }});
}

int TForm8::EditTableCopy(const QString& path) {
  return EditTableWithRules(this, *Engine, path, Engine->PathOf(QStringLiteral("l"), kBook));
}

void TForm8::Button3Click() {
  if (!platform::askYes(QStringLiteral("Импортировать справочник округов из файла?"))) return;
  const std::optional<QString> file =
      platform::dialogs().openFile(QStringLiteral("Открыть"), QString(), QString());
  if (file) Engine->ImportDistricts(*file);
  Button1->setEnabled(true);
}

void TForm8::Button1Click() {
  if (!platform::askYes(QStringLiteral("Удалить сущестующий справочник?"))) return;
  const QString book = Engine->PathOf(QStringLiteral("l"), kBook);
  const QStringList stayed = tablefiles::removeTableFiles(book);
  if (!stayed.isEmpty())
    platform::tell((stayed.size() == 1 ? QStringLiteral("Не удалось удалить файл %1")
                                       : QStringLiteral("Не удалось удалить файлы %1"))
                       .arg(stayed.join(QStringLiteral(", "))),
                   platform::Icon::Error);
  // The disk is asked again: if obase.dbf itself stayed, deletion can be retried; if only another
  // file of the table stayed, the error is shown and the button still goes grey.
  Button1->setEnabled(platform::files::fileExists(book));
}

// No other handler here sets a modal result.
void TForm8::Button4Click() {
  setModalResult(platform::mrCancel);
}
