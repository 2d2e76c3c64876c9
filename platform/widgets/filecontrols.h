#pragma once
// The drive list, folder list and file list over the drive map: they speak
// Windows paths ("C:\Pelvorn\base1"), the drive letters in upper case. Tied
// together, a drive chosen in the drive list moves the folder list to that
// drive's root, and the file list follows the folder list.
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

class QLabel;

namespace platform {

class FileListBox;

// The folder list: the current folder's ancestors from the drive's root down,
// the folder itself, and its sub-folders; activating (double click, Enter) a
// folder makes it current. The current folder also becomes the drive map's
// current folder, since the folder operations that browse with it expect
// their relative names to resolve there.
class DirectoryListBox : public QTreeWidget {
  Q_OBJECT
public:
  explicit DirectoryListBox(QWidget* parent = nullptr);

  // Without a trailing backslash except at a drive's root ("A:\"); empty when
  // the folder was set to the empty text.
  QString directory() const { return directory_; }
  // Throws platform::Error naming the folder when it does not exist. The empty
  // text empties the list.
  void setDirectory(const QString& winPath);
  QChar drive() const;
  void setDrive(QChar letter); // the drive's root
  // Lists the folders again (after a folder was made, say).
  void refresh();

  void setFileList(FileListBox* files);
  void setDirLabel(QLabel* label);

signals:
  void changed(); // the current folder changed

private:
  void rebuild();
  QString directory_;
  FileListBox* files_ = nullptr;
  QLabel* label_ = nullptr;
};

// The drives of the drive map, "C: [c]": the letter and the host folder's name.
class DriveComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit DriveComboBox(QWidget* parent = nullptr);

  QChar drive() const;
  void setDrive(QChar letter); // ignored for a letter that is not mapped
  void setDirList(DirectoryListBox* folders);
  // Lists the drives of the map again.
  void refresh();

signals:
  void changed(); // the drive changed

private:
  void driveChosen();
  DirectoryListBox* folders_ = nullptr;
};

// The plain files of a folder that match the mask, by name, sorted.
class FileListBox : public QListWidget {
  Q_OBJECT
public:
  explicit FileListBox(QWidget* parent = nullptr);

  QString directory() const { return directory_; }
  void setDirectory(const QString& winPath);
  QString mask() const { return mask_; }
  void setMask(const QString& mask); // "*.*" (every file) unless set
  void refresh();
  QStringList fileNames() const;

private:
  QString directory_;
  QString mask_ = QStringLiteral("*.*");
};

} // namespace platform
