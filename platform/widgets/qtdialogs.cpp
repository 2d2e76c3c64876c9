#include "platform/widgets/qtdialogs.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/widgets/keyfilter.h"

#include <QApplication>
#include <QBasicTimer>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace platform {

namespace {

const QString kOk = QStringLiteral("ОК");
const QString kCancel = QStringLiteral("Отмена");
const QString kYes = QStringLiteral("Да");
const QString kNo = QStringLiteral("Нет");

QWidget* ownerWindow() {
  return QApplication::activeWindow();
}

// The width a window needs for its caption to read whole on its title bar: the
// caption in a bold type (as title bars set it) and room for the window's icon
// and its buttons.
int captionWidth(const QString& caption) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(caption) + 160;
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

// Host folder to start a file dialog in; an unmapped drive starts in the
// current folder of the drive map.
QString startFolder(const QString& winFolder) {
  try {
    return toHostPath(winFolder.isEmpty() ? DriveMap::instance().currentDir() : winFolder);
  } catch (const Error&) {
    return toHostPath(DriveMap::instance().currentDir());
  }
}

// The Windows path of a chosen host path, or nothing (with a box saying why)
// when no drive holds it.
std::optional<QString> chosenWinPath(const QString& hostPath, const QString& caption) {
  QString win = toWinPath(hostPath);
  if (win.isEmpty()) {
    QtDialogs().message(QStringLiteral("Папка %1 не относится ни к одному диску.").arg(hostPath), caption,
                        Buttons::Ok, Icon::Warning);
    return std::nullopt;
  }
  return win;
}

// A message box that keeps its buttons on the screen: a text taller than the
// screen's free height is shown whole in a part that scrolls, the box as high
// as the screen leaves room for. The box sizes itself for its text whenever it
// is shown or laid out again; each time the fit follows.
class FittedMessageBox : public QMessageBox {
public:
  using QMessageBox::QMessageBox;

protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event); // sized for the text and placed
    if (!fit()) return;
    adjustPosition(parentWidget());
    // Placed before the window manager framed it, a box as tall as the screen
    // has its title bar above the screen's top. No event tells when the frame
    // comes, so the box looks for it a while, then fits the frame onto the
    // screen.
    framingLooks_ = 0;
    framed_ = false;
    framing_.start(kFramingLookMs, this);
  }
  void hideEvent(QHideEvent* event) override {
    framing_.stop();
    QMessageBox::hideEvent(event);
  }
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != framing_.timerId()) return QMessageBox::timerEvent(event);
    // Framed, it is fitted once; then, for the rest of the while, brought
    // down again should the window manager place it above the top after it
    // was first brought down (a busy machine orders these late).
    if (frameGeometry() != geometry()) {
      if (!framed_) {
        framed_ = true;
        if (!fit()) return framing_.stop();
      }
      keepFrameOnScreen();
    }
    // Past the while no frame came (no window manager, or none it draws), or
    // the one that came has stayed put.
    if (++framingLooks_ >= kFramingLooks) framing_.stop();
  }
  bool event(QEvent* event) override {
    const bool done = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest) fit();
    return done;
  }

private:
  static constexpr int kFramingLookMs = 25;
  static constexpr int kFramingLooks = 400; // ten seconds

  void keepFrameOnScreen() {
    const QRect frame = frameGeometry();
    const QRect free = screen()->availableGeometry();
    if (frame.top() < free.top()) move(x(), free.top());
  }
  // True when the box was made to fit.
  bool fit() {
    if (!isVisible()) return false;
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return false;
    // The window manager's frame, or room for a title bar before it has one.
    const int frame = std::max(frameGeometry().height() - height(), 2 * fontMetrics().height() + 8);
    const int room = screen()->availableGeometry().height() - frame;
    if (!text_) {
      auto* grid = qobject_cast<QGridLayout*>(layout());
      const int at = grid ? grid->indexOf(label) : -1;
      if (height() <= room || at < 0) return false;
      layout()->activate();
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(at, &row, &column, &rows, &columns);
      textWidth_ = label->width();
      width_ = width();
      chrome_ = height() - label->height();
      grid->removeWidget(label);
      text_ = new QScrollArea(this);
      text_->setFrameShape(QFrame::NoFrame);
      text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      text_->setWidgetResizable(true);
      text_->setWidget(label);
      grid->addWidget(text_, row, column, rows, columns);
    }
    const int bar = text_->verticalScrollBar()->sizeHint().width();
    text_->setFixedSize(textWidth_ + bar, room - chrome_);
    setFixedSize(width_ + bar, room);
    return true;
  }

  QScrollArea* text_ = nullptr; // once the text is too tall
  int textWidth_ = 0;           // the width the box gave its text
  int width_ = 0;               // the box's own width for it
  int chrome_ = 0;              // the box's height around its text
  QBasicTimer framing_;         // looking for the window manager's frame
  int framingLooks_ = 0;
  bool framed_ = false; // the frame was found and the box fitted to it
};

void translateFileDialog(QFileDialog& dialog, const QString& acceptText) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setLabelText(QFileDialog::Accept, acceptText);
  dialog.setLabelText(QFileDialog::Reject, kCancel);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Имя:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлов:"));
}

} // namespace

QString QtDialogs::unbreakablePaths(const QString& text) {
  static const QRegularExpression path(QStringLiteral("[A-Za-z]:\\\\\\S*"));
  const QChar joiner(0x2060);
  QString out;
  qsizetype done = 0;
  for (QRegularExpressionMatchIterator it = path.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).sliced(done, m.capturedStart() - done);
    const QStringView found = m.capturedView();
    for (qsizetype i = 0; i < found.size(); ++i) {
      if (i > 0 && !found[i].isLowSurrogate()) out += joiner;
      out += found[i];
    }
    done = m.capturedEnd();
  }
  out += QStringView(text).sliced(done);
  return out;
}

Answer QtDialogs::message(const QString& text, const QString& caption, Buttons buttons, Icon icon) {
  FittedMessageBox box(ownerWindow());
  box.setWindowTitle(caption);
  box.setTextFormat(Qt::PlainText);
  // A carriage return alone breaks the line of a Windows message box too.
  box.setText(unbreakablePaths(
      QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').trimmed()));
  if (icon == Icon::None && buttons != Buttons::Ok) icon = Icon::Question;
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
  case Buttons::YesNoDefaultNo:
    first = box.addButton(kYes, QMessageBox::YesRole);
    second = box.addButton(kNo, QMessageBox::NoRole);
    box.setEscapeButton(second);
    break;
  }
  box.setDefaultButton(buttons == Buttons::YesNoDefaultNo ? second : first);
  box.exec();
  const bool firstPressed = box.clickedButton() == first;
  switch (buttons) {
  case Buttons::Ok:
    return Answer::Ok;
  case Buttons::OkCancel:
    return firstPressed ? Answer::Ok : Answer::Cancel;
  case Buttons::YesNo:
  case Buttons::YesNoDefaultNo:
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
  // Every answer is one line: a name, a number, a file name.
  if (auto* line = dialog.findChild<QLineEdit*>()) keepOneLine(line);
  dialog.setTextValue(defaultText);
  dialog.setOkButtonText(kOk);
  dialog.setCancelButtonText(kCancel);
  // As large as its contents, or wider for its caption; of fixed size, as
  // every box is (the window manager gives it no resize handle).
  const QSize natural = dialog.sizeHint();
  if (QLayout* layout = dialog.layout()) layout->setSizeConstraint(QLayout::SetNoConstraint);
  dialog.setFixedSize(std::max(natural.width(), captionWidth(caption)), natural.height());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

std::optional<QString> QtDialogs::openFile(const QString& caption, const QString& folder,
                                           const QString& filter) {
  QFileDialog dialog(ownerWindow(), caption, startFolder(folder), filter);
  translateFileDialog(dialog, QStringLiteral("Открыть"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return chosenWinPath(dialog.selectedFiles().constFirst(), caption);
}

std::optional<QString> QtDialogs::chooseFolder(const QString& caption, const QString& folder) {
  QFileDialog dialog(ownerWindow(), caption, startFolder(folder));
  translateFileDialog(dialog, QStringLiteral("Выбрать"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  std::optional<QString> win = chosenWinPath(dialog.selectedFiles().constFirst(), caption);
  // A drive's root keeps its backslash ("A:\"); any other folder has none.
  if (win) win = absoluteWinPath(*win);
  return win;
}

} // namespace platform
