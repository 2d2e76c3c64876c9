#include "platform/widgets/qtdialogs.h"

#include "platform/core/error.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

const QString kOk = QStringLiteral("ОК");
const QString kCancel = QStringLiteral("Отмена");
const QString kYes = QStringLiteral("Да");
const QString kNo = QStringLiteral("Нет");

QWidget* ownerWindow() {
  return QApplication::activeWindow();
}

QMessageBox::Icon qtIcon(Icon icon) {
  switch (icon) {
  case Icon::Information:
    return QMessageBox::Information;
  case Icon::Warning:
    return QMessageBox::Warning;
  case Icon::Error:
    return QMessageBox::Critical;
  case Icon::Question:
    return QMessageBox::Question;
  case Icon::None:
    break;
  }
  return QMessageBox::NoIcon;
}

} // namespace

Answer QtDialogs::message(const QString& text, const QString& caption, Buttons buttons, Icon icon) {
  QMessageBox box(ownerWindow());
  box.setWindowTitle(caption);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setIcon(qtIcon(icon));
  QPushButton* first = nullptr;
  QPushButton* second = nullptr;
  switch (buttons) {
  case Buttons::Ok:
    first = box.addButton(kOk, QMessageBox::AcceptRole);
    box.setEscapeButton(first);
    break;
  case Buttons::OkCancel:
    first = box.addButton(kOk, QMessageBox::AcceptRole);
    second = box.addButton(kCancel, QMessageBox::RejectRole);
    box.setEscapeButton(second);
    break;
  case Buttons::YesNo:
    first = box.addButton(kYes, QMessageBox::YesRole);
    second = box.addButton(kNo, QMessageBox::NoRole);
    box.setEscapeButton(second);
    break;
  }
  box.setDefaultButton(first);
  box.exec();
  const bool firstPressed = box.clickedButton() == first;
  switch (buttons) {
  case Buttons::Ok:
    return Answer::Ok;
  case Buttons::OkCancel:
    return firstPressed ? Answer::Ok : Answer::Cancel;
  case Buttons::YesNo:
    break;
  }
  return firstPressed ? Answer::Yes : Answer::No;
}

std::optional<QString> QtDialogs::input(const QString& caption, const QString& prompt,
                                        const QString& defaultText) {
  QInputDialog dialog(ownerWindow());
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextValue(defaultText);
  dialog.setOkButtonText(kOk);
  dialog.setCancelButtonText(kCancel);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

// The file dialogs speak Windows paths through the drive map, which lands with
// the platform core; until then they report that they are missing.
std::optional<QString> QtDialogs::openFile(const QString& caption, const QString&, const QString&) {
  throw Error(QStringLiteral("The open-file dialog \"%1\" is not available yet").arg(caption));
}

std::optional<QString> QtDialogs::chooseFolder(const QString& caption, const QString&) {
  throw Error(QStringLiteral("The choose-folder dialog \"%1\" is not available yet").arg(caption));
}

} // namespace platform
