/*
 * Drives the folder tree, file list and drive box against a temporary drive and checks that they
 * stay in step. A folder set by name or by activating a tree item also changes what the linked
 * file list shows, and a drive picked in the box moves the tree to that drive's root. The links
 * are made before the first folder is set, so one call fills the list and the label.
 */
#include "tests/support/temp_drive.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/widgets/filecontrols.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace platform;

namespace {

QStringList childTexts(const QTreeWidgetItem* node) {
  QStringList texts;
  for (int i = 0; i < node->childCount(); ++i)
    texts << node->child(i)->text(0);
  return texts;
}

} // namespace

TEST(FileControls, FolderListShowsAncestorsAndSubfolders) {
  TempDrive drive;
  drive.writeFile(QStringLiteral("c:\\Pelvorn\\base1\\actual\\plist.dbf"), "x");
  drive.writeFile(QStringLiteral("c:\\Pelvorn\\base1\\list\\settings.ini"), "x");
  drive.writeFile(QStringLiteral("c:\\Pelvorn\\base1\\Main.ini"), "x");
  drive.writeFile(QStringLiteral("c:\\Pelvorn\\base1\\readme"), "x");
  DirectoryListBox folders;
  FileListBox files;
  QLabel label;
  folders.setFileList(&files);
  folders.setDirLabel(&label);
  int changes = 0;
  QObject::connect(&folders, &DirectoryListBox::changed, [&] { ++changes; });

  folders.setDirectory(QStringLiteral("c:\\pelvorn\\BASE1"));
  EXPECT_EQ(folders.directory(), QStringLiteral("C:\\Pelvorn\\base1")) << "names as on disk";
  EXPECT_EQ(label.text(), folders.directory());
  EXPECT_EQ(DriveMap::instance().currentDir(), QStringLiteral("C:\\Pelvorn\\base1\\"));
  QTreeWidgetItem* root = folders.topLevelItem(0);
  EXPECT_EQ(root->text(0), QStringLiteral("C:\\"));
  // Two steps down from the root, Pelvorn and then base1; index 0 fits both because each level has
  // a single folder.
  QTreeWidgetItem* current = root->child(0)->child(0);
  EXPECT_EQ(folders.currentItem(), current);
  EXPECT_EQ(childTexts(current), QStringList({"actual", "list"}));
  EXPECT_EQ(files.fileNames(), QStringList({"Main.ini", "readme"}))
      << "every plain file, none of the folders";
  files.setMask(QStringLiteral("*.ini"));
  EXPECT_EQ(files.fileNames(), QStringList({"Main.ini"}));

  // Index 1 is list, after actual; the signal stands in for the operator opening the item.
  emit folders.itemActivated(current->child(1), 0);
  EXPECT_EQ(folders.directory(), QStringLiteral("C:\\Pelvorn\\base1\\list"));
  EXPECT_EQ(files.fileNames(), QStringList({"settings.ini"}));
  // Asks the tree for its root again and does not reuse root, since nothing here promises that
  // items outlive a change of folder.
  emit folders.itemActivated(folders.topLevelItem(0), 0);
  EXPECT_EQ(folders.directory(), QStringLiteral("C:\\")) << "a drive's root keeps its backslash";
  // One for setDirectory and one for each of the two activations; changing the mask adds none.
  EXPECT_EQ(changes, 3);

  // An empty name clears the tree without an error, whereas a missing folder throws.
  folders.setDirectory(QString());
  EXPECT_EQ(folders.directory(), QString());
  EXPECT_EQ(folders.topLevelItemCount(), 0);
  EXPECT_THROW(folders.setDirectory(QStringLiteral("c:\\missing")), Error);
}

TEST(FileControls, DriveListMovesTheFolderListToTheDrivesRoot) {
  TempDrive drive;
  drive.mapDrive(u'A');
  drive.writeFile(QStringLiteral("a:\\send\\auto.ini"), "x");
  DriveComboBox drives;
  DirectoryListBox folders;
  drives.setDirList(&folders);
  folders.setDirectory(QStringLiteral("c:\\"));
  // C is there without a mapDrive call, so mapping A makes two.
  ASSERT_EQ(drives.count(), 2);
  EXPECT_TRUE(drives.itemText(0).startsWith(QStringLiteral("A: [")));
  EXPECT_TRUE(drives.itemText(1).startsWith(QStringLiteral("C: [")));
  drives.setDrive(u'a');
  EXPECT_EQ(drives.drive(), QChar(u'A'));
  EXPECT_EQ(folders.directory(), QStringLiteral("A:\\"));
  EXPECT_EQ(childTexts(folders.topLevelItem(0)), QStringList({"send"}));
  drives.setDrive(u'Q');
  EXPECT_EQ(drives.drive(), QChar(u'A')) << "an unmapped letter is ignored";
}
