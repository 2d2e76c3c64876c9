/*
 * Three linked controls for picking a drive, a folder and files by Windows paths. Choosing a drive
 * sends the folder tree to that drive's root, and the tree hands its folder on to the attached
 * file list, which reads the names matching its mask. The links are optional, so a control works
 * without its partners. The tree's directory_ is the state the rest follows: its label, its file
 * list and its nodes are refilled from it on every rebuild.
 */
#include "platform/widgets/filecontrols.h"

#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>

namespace platform {

namespace {

QString rootOf(QChar letter) {
  return QString(letter.toUpper()) + QStringLiteral(":\\");
}

// A drive root already ends in a backslash: "C:\" and "DOCS" give "C:\DOCS", while "C:\DOCS" and
// "OUT" need one added.
QString join(const QString& folder, const QString& name) {
  return folder.endsWith(u'\\') ? folder + name : folder + u'\\' + name;
}

// The folder with each name spelled as it is on disk.
QString spelledAsOnDisk(const QString& winPath) {
  // The path must be absolute, since its first three characters are taken as the root. A name with
  // no match on disk keeps the spelling it came with.
  const QStringList parts = winPath.mid(3).split(u'\\', Qt::SkipEmptyParts);
  QString path = winPath.left(3);
  for (const QString& part : parts) {
    QString name = part;
    for (const QString& existing : files::listDirs(path))
      if (existing.compare(part, Qt::CaseInsensitive) == 0) {
        name = existing;
        break;
      }
    path = join(path, name);
  }
  return path;
}

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(false);
  setIndentation(16);
  setItemsExpandable(false);
  // The path is copied out of the item first, because setDirectory() rebuilds the tree and so
  // deletes the item.
  connect(this, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { setDirectory(item->data(0, Qt::UserRole).toString()); });
}

// An empty path clears the control. A missing folder throws before directory_ changes, so the old
// folder stays shown. Setting the same folder again rereads the disk but emits no changed().
void DirectoryListBox::setDirectory(const QString& winPath) {
  QString next;
  if (!winPath.isEmpty()) {
    next = absoluteWinPath(winPath);
    if (!files::dirExists(next)) throw Error(QStringLiteral("Папка %1 не найдена").arg(winPath));
    next = spelledAsOnDisk(next);
    DriveMap::instance().setCurrentDir(next);
  }
  const bool moved = next != directory_;
  directory_ = next;
  rebuild();
  if (moved) emit changed();
}

QChar DirectoryListBox::drive() const {
  return directory_.isEmpty() ? QChar() : directory_.at(0);
}

void DirectoryListBox::setDrive(QChar letter) {
  setDirectory(rootOf(letter));
}

void DirectoryListBox::refresh() {
  rebuild();
}

void DirectoryListBox::setFileList(FileListBox* files) {
  files_ = files;
  if (files_) files_->setDirectory(directory_);
}

void DirectoryListBox::setDirLabel(QLabel* label) {
  label_ = label;
  if (label_) label_->setText(directory_);
}

void DirectoryListBox::rebuild() {
  clear();
  if (label_) label_->setText(directory_);
  if (files_) files_->setDirectory(directory_);
  if (directory_.isEmpty()) return;
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  // For "C:\DOCS\OUT" this builds the chain "C:\", "DOCS", "OUT", each node holding its full path,
  // and then puts the subfolders of OUT under the last one.
  QString path = directory_.left(3);
  auto* node = new QTreeWidgetItem(this, QStringList(path));
  node->setData(0, Qt::UserRole, path);
  node->setIcon(0, open);
  for (const QString& part : directory_.mid(3).split(u'\\', Qt::SkipEmptyParts)) {
    path = join(path, part);
    node = new QTreeWidgetItem(node, QStringList(part));
    node->setData(0, Qt::UserRole, path);
    node->setIcon(0, open);
  }
  QTreeWidgetItem* current = node;
  for (const QString& name : files::listDirs(directory_)) {
    auto* child = new QTreeWidgetItem(current, QStringList(name));
    child->setData(0, Qt::UserRole, join(directory_, name));
    child->setIcon(0, closed);
  }
  expandAll();
  setCurrentItem(current);
}

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  refresh();
  // Qt sends activated only for the operator's choice, so setDrive() has to do the same work
  // itself.
  connect(this, &QComboBox::activated, this, [this] { driveChosen(); });
}

QChar DriveComboBox::drive() const {
  const QString letter = currentData().toString();
  return letter.isEmpty() ? QChar() : letter.at(0);
}

// A letter not in the list is ignored. Naming the current drive still returns the folder tree to
// the root, but without changed().
void DriveComboBox::setDrive(QChar letter) {
  const int index = findData(QString(letter.toUpper()));
  if (index < 0) return;
  const bool moved = index != currentIndex();
  {
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
  }
  if (folders_) folders_->setDrive(letter);
  if (moved) emit changed();
}

void DriveComboBox::setDirList(DirectoryListBox* folders) {
  folders_ = folders;
}

void DriveComboBox::refresh() {
  // Read before clear(), which drops the current item and its letter.
  const QChar before = drive();
  const QSignalBlocker blocker(this);
  clear();
  const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
  for (QChar letter : DriveMap::instance().drives()) {
    const QString host = DriveMap::instance().hostFolder(letter);
    // A host folder "/srv/data" for D shows as "D: [data]"; "/" has no file name, so it is shown
    // as it is.
    const QString name =
        host.isEmpty() || host == QLatin1String("/") ? QStringLiteral("/") : QFileInfo(host).fileName();
    addItem(icon, QStringLiteral("%1: [%2]").arg(letter).arg(name), QString(letter));
    setItemData(count() - 1, host, Qt::ToolTipRole);
  }
  const int index = findData(QString(before));
  setCurrentIndex(index >= 0 ? index : 0);
}

void DriveComboBox::driveChosen() {
  if (folders_) folders_->setDrive(drive());
  emit changed();
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {}

void FileListBox::setDirectory(const QString& winPath) {
  directory_ = winPath;
  refresh();
}

void FileListBox::setMask(const QString& mask) {
  mask_ = mask;
  refresh();
}

void FileListBox::refresh() {
  clear();
  if (directory_.isEmpty()) return;
  // "*.*" is every file, those without an extension too.
  const QString pattern = mask_ == QLatin1String("*.*") || mask_.isEmpty() ? QStringLiteral("*") : mask_;
  addItems(files::listFiles(directory_, pattern));
}

QStringList FileListBox::fileNames() const {
  QStringList names;
  for (int row = 0; row < count(); ++row)
    names << item(row)->text();
  return names;
}

} // namespace platform
