/*
 * Builds the window parts that record forms share and settles how such a form ends. Declining to
 * save, or confirming a cancel, sets mrDiscarded; agreeing to save only returns true, and the
 * caller goes on to the save. A platform::Error inside a save step becomes a message box and
 * false.
 */
#include "persons/recordform.h"

#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/widgets/form.h"

#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>

void SetUpRecordForm(platform::Form& form, QAction*& save, QAction*& cancel, QAction*& exit) {
  // Qt hides a shown window when its flags change, so this belongs before the form is displayed.
  form.setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  form.setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  form.setWindowState(Qt::WindowMaximized);
  save = form.menuBar()->addAction(QStringLiteral("Сохранить"));
  cancel = form.menuBar()->addAction(QStringLiteral("Отменить"));
  exit = form.menuBar()->addAction(QStringLiteral("Выход"));
}

QPlainTextEdit* MakeRecordHintBox(platform::Form& form) {
  auto* box = new QPlainTextEdit(&form);
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ffffe1; color: navy; }"));
  // Five text lines in the box's own font, plus 12 pixels.
  box->setFixedHeight(box->fontMetrics().lineSpacing() * 5 + 12);
  return box;
}

QStatusBar* MakeRecordStatusBar(platform::Form& form) {
  auto* bar = new QStatusBar(&form);
  bar->setSizeGripEnabled(false);
  return bar;
}

void CancelRecordForm(platform::Form& form) {
  if (platform::askYes(QStringLiteral("Отменить изменения?"))) form.setModalResult(platform::mrDiscarded);
}

bool ExitRecordFormSaving(platform::Form& form) {
  if (platform::askYes(QStringLiteral("Сохранить?"))) return true;
  form.setModalResult(platform::mrDiscarded);
  return false;
}

void TellRecordNotSaved(const QString& table, const QString& why) {
  platform::tell(QStringLiteral("Не удалось сохранить таблицу %1; сведения остались в рабочей копии\n%2")
                     .arg(table, why),
                 platform::Icon::Error);
}

// Only platform::Error is turned into false; any other exception passes through to the caller.
bool SaveRecordStep(const QString& table, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const platform::Error& e) {
    TellRecordNotSaved(table, e.message());
    return false;
  }
}

// The pointer is taken by reference and nulled, so a second call does nothing.
void CloseRecordTable(platform::Table*& table) {
  if (!table) return;
  table->close();
  delete table;
  table = nullptr;
}
