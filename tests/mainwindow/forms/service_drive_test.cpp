// The folder chooser: drives of the drive map, the new-folder rules, and what
// its callers get.
#include "mainwindow/xdrive.h"
#include "platform/core/paths.h"
#include "service_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Drives the modal folder chooser against a temporary drive map and checks the folder it reports,
// its list of drives and the folders it makes. The fixture first lays out folders on C and maps a
// second drive, A. Each test then acts on the chooser from inside its modal loop, where every
// action has to end by closing the form, and reads the outcome from the form or from the caller's
// return value.
class Chooser : public DriveFixture {
protected:
  void SetUp() override {
    // Writing a file brings its parent folders into being; the tests use the folders, not the file
    // contents.
    drive.writeFile("c:\\Pelvorn\\out\\prop.txt", "x");
    drive.writeFile("c:\\Media\\Flash\\readme.txt", "x");
    mediumHost = drive.mapDrive(u'A');
  }
  QString mediumHost;
};

TEST_F(Chooser, StartsAtTheRootOfDriveCEachTime) {
  TForm15 form(nullptr);
  // The same form object is shown twice, so the second pass fails if the folder picked in the
  // first one survives into the next showing.
  for (int showing = 0; showing < 2; ++showing) {
    execWhile(form, [&] {
      EXPECT_EQ(form.Folder(), "C:\\");
      EXPECT_EQ(form.DriveComboBox1->drive(), u'C');
      form.DirectoryListBox1->setDirectory("c:\\media\\flash");
      // The path was set in lower case; the caption shows the spelling stored on the drive with an
      // upper-case drive letter.
      EXPECT_EQ(form.Button2->text(), "Выбрать C:\\Media\\Flash");
      EXPECT_EQ(form.Label4->text(), "C:\\Media\\Flash");
      form.Button2->click();
    });
  }
  // Picking a folder must not move the current directory shared by the whole process.
  EXPECT_EQ(platform::DriveMap::instance().currentDir(), "C:\\");
}

TEST_F(Chooser, ListsTheDrivesOfTheMap) {
  TForm15 form(nullptr);
  execWhile(form, [&] {
    QStringList letters;
    for (int i = 0; i < form.DriveComboBox1->count(); ++i)
      letters << form.DriveComboBox1->itemData(i).toString();
    EXPECT_EQ(letters, QStringList({"A", "C"}));
    snapshot(form, "folder_chooser");
    form.Button3->click();
  });
}

TEST_F(Chooser, CallersGetTheFolderWithABackslashOrNothing) {
  struct Case {
    const char* what;
    std::function<void(TForm15&)> act;
    QString expected;
  };
  const Case cases[] = {
      {"root of drive A",
       [](TForm15& f) {
         f.DriveComboBox1->setDrive(u'A');
         f.Button2->click();
       },
       "A:\\\\"},
      {"a folder",
       [](TForm15& f) {
         f.DirectoryListBox1->setDirectory("c:\\Pelvorn\\out");
         f.Button2->click();
       },
       "C:\\Pelvorn\\out\\"},
      {"Отмена", [](TForm15& f) { f.Button3->click(); }, ""},
      {"the close box", [](TForm15& f) { f.close(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    whenModal<TForm15>([&c](TForm15& chooser) { c.act(chooser); });
    EXPECT_EQ(ChooseMediumFolder(nullptr, "Выбор места загрузки"), c.expected);
  }
}

TEST_F(Chooser, CancelAndCloseBoxGiveMinusOneAndNoFolder) {
  TForm15 form(nullptr);
  EXPECT_EQ(execWhile(form, [&] { form.Button3->click(); }), -1);
  EXPECT_EQ(form.Folder(), "");
  EXPECT_EQ(execWhile(form, [&] { form.close(); }), -1);
  EXPECT_EQ(form.Folder(), "");
}

TEST_F(Chooser, NewFolderRules) {
  struct Case {
    // nullopt is a cancelled input box, an empty string an accepted but empty answer; both leave
    // the folder unchanged without a message.
    std::optional<QString> answer;
    QString box;     // the box shown, if any
    QString current; // the current folder afterwards
  };
  const Case cases[] = {
      {"Копия", "", "C:\\Media\\Копия"},
      {"Flash", "Директория с указанным именем уже существует", "C:\\Media"},
      {"flash", "Директория с указанным именем уже существует", "C:\\Media"},
      {"..", "Недопустимое имя директории: «..»", "C:\\Media"},
      {"a\\b", "Недопустимое имя директории: «a\\b»", "C:\\Media"},
      {"a/b", "Недопустимое имя директории: «a/b»", "C:\\Media"},
      {"d:x", "Недопустимое имя директории: «d:x»", "C:\\Media"},
      {"", "", "C:\\Media"},
      {std::nullopt, "", "C:\\Media"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("<cancel>").toStdString());
    // The form is new for each case but the drive is shared, so the folder made by the first case
    // is still there for the listing after the loop.
    TForm15 form(nullptr);
    execWhile(form, [&] {
      form.DirectoryListBox1->setDirectory("c:\\media");
      dialogs.input(c.answer, "Введите имя новой директории");
      if (!c.box.isEmpty()) dialogs.ok(c.box);
      form.Button1Click();
      EXPECT_EQ(form.Folder(), c.current);
      form.Button3->click();
    });
    dialogs.verify();
  }
  EXPECT_EQ(platform::files::listDirs("c:\\Media"), QStringList({"Flash", "Копия"}));
  // A relative a\b resolved against the root of C, instead of being refused, would have left this
  // folder.
  EXPECT_FALSE(platform::files::dirExists("c:\\a"));
}

TEST_F(Chooser, FolderThatCannotBeMadeIsReported) {
  // A file of that name is in the way.
  drive.writeFile("c:\\Media\\busy", "x");
  TForm15 form(nullptr);
  execWhile(form, [&] {
    form.DirectoryListBox1->setDirectory("c:\\media");
    dialogs.input("busy").ok("Директория не создана!");
    form.Button1Click();
    EXPECT_EQ(form.Folder(), "C:\\Media");
    form.Button3->click();
  });
}

} // namespace
