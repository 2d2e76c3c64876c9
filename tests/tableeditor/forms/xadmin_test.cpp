// The dictionary administration: ticks from flc.ini, pick lists made, joined
// from the catalogue and detached, and the names and items it refuses.
#include "tests/support/engine_tables_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/snapshot.h"

#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/widgets/checklistbox.h"
#include "tableeditor/xadmin.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class AdminTest : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    IniFile admin(path("l", "admin.ini"));
    admin.writeString("tables", "plist.dbf", "Список кандидатов по пропорциональной системе");
    admin.writeString("tables", "ulist.dbf", "Список уполномоченных представителей");
    IniFile dictionary(path("l", "plist.ini"));
    // The order matters: the tests address check list rows by number, and with PERSONCODE hidden
    // the rows are LAST_NAME 0, FIRST_NAME 1, EDU 2 and COUNTRY 3.
    const char* const fields[][3] = {{"LAST_NAME", "0", "Фамилия"},
                                     {"FIRST_NAME", "0", "Имя"},
                                     {"EDU", "0", "Образование"},
                                     {"COUNTRY", "0", "Гражданство"},
                                     {"PERSONCODE", "1", "Код"}};
    for (const auto& [field, hidden, caption] : fields) {
      dictionary.writeString("hidden", field, hidden);
      dictionary.writeString("caption", field, caption);
    }
    dictionary.writeString("list", "COUNTRY", "1");
    // A joined field has three entries: its flag in "list", and in its own COUNTRY_list section
    // the file name without the extension and the section holding the items.
    dictionary.writeString("COUNTRY_list", "listname", "country");
    dictionary.writeString("COUNTRY_list", "listvalues", "country");
    IniFile country(path("l", "country.ini"));
    // Items are stored as key names with empty values, which is why the tests get a pick list back
    // with readSection().
    for (const char* item : {"Российская Федерация", "Республика Беларусь"})
      country.writeString("country", item, "");
    IniFile flc(path("l", "flc.ini"));
    flc.writeString("plist.dbf", "LAST_NAME:notempty", "");
    // A mandatory mark on a hidden field, so that one entry of flc.ini has no row in the check
    // list.
    flc.writeString("plist.dbf", "PERSONCODE:notempty", "");
    IniFile catalogue(path("l", "lists.ini"));
    // A catalogue entry has the file name as section, the item section as key and the title as
    // value.
    catalogue.writeString("country.ini", "country", "Страны");
    catalogue.writeString("edu2.ini", "edu2", "Уровни образования");
    IniFile(path("l", "edu2.ini")).writeString("edu2", "высшее", "");
  }

  QString folder() const { return engine->ListDir(); }
  // Opens the file anew on each call, so a test sees what the form has written and not a copy held
  // since SetUp.
  IniFile dictionary() const { return IniFile(path("l", "plist.ini")); }

  void chooseTable(TForm4& form, int row) { form.ListBox1->setCurrentRow(row); }
  // Finds the row by caption, as the operator would, then calls the click handler itself. A
  // caption that matches no row leaves the previous choice in place, so the handler would run for
  // that one.
  void chooseField(TForm4& form, const QString& caption) {
    for (int i = 0; i < form.CheckListBox1->count(); ++i)
      if (form.CheckListBox1->itemText(i) == caption) form.CheckListBox1->setItemIndex(i);
    form.CheckListBox1Click();
  }
  QStringList items(const QListWidget* box) const {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
      texts << box->item(i)->text();
    return texts;
  }
};

} // namespace

TEST_F(AdminTest, TablesFieldsTicksAndPickList) {
  TForm4 form(nullptr, folder());
  EXPECT_EQ(form.TableFiles, QStringList({"plist.dbf", "ulist.dbf"}));
  EXPECT_EQ(form.ListBox1->count(), 2);
  EXPECT_FALSE(form.N3->isEnabled()); // nothing highlighted yet
  chooseTable(form, 0);
  ASSERT_EQ(form.CheckListBox1->count(), 4); // PERSONCODE is hidden
  EXPECT_TRUE(form.CheckListBox1->checked(0));
  EXPECT_FALSE(form.CheckListBox1->checked(1));
  EXPECT_TRUE(form.N3->isEnabled());
  // A chosen table is enough to save the ticks, but joining a list needs a chosen field as well.
  EXPECT_FALSE(form.N2->isEnabled());
  chooseField(form, "Гражданство");
  EXPECT_EQ(items(form.ListBox2), QStringList({"Российская Федерация", "Республика Беларусь"}));
  EXPECT_TRUE(form.N2->isEnabled());
  EXPECT_TRUE(form.N4->isEnabled());
}

TEST_F(AdminTest, SavingMandatoryFieldsRewritesTheSection) {
  TForm4 form(nullptr, folder());
  chooseTable(form, 0);
  // Row 0 is LAST_NAME and row 2 is EDU, so the mark moves from one to the other.
  form.CheckListBox1->setChecked(0, false);
  form.CheckListBox1->setChecked(2, true);
  dialogs.ok("Список обязательных полей для таблицы был обновлен");
  form.N3Click();
  // The whole section is compared: the new tick replaces the old one, and the PERSONCODE entry,
  // which had no row to untick, goes too.
  EXPECT_EQ(IniFile(path("l", "flc.ini")).readSection("plist.dbf"), QStringList({"EDU:notempty"}));
}

TEST_F(AdminTest, ANewListIsWrittenWithItsFileNameAndTitle) {
  TForm4 form(nullptr, folder());
  chooseTable(form, 0);
  chooseField(form, "Образование");
  for (const char* item : {"среднее", "высшее", "начальное"}) {
    form.Edit1->setText(item);
    form.Button5Click();
  }
  // Row 2 is "начальное", the last one added; moving it up pushes the other two down without
  // changing their order.
  form.ListBox2->setCurrentRow(2);
  form.Button1Click(); // to the top
  EXPECT_EQ(items(form.ListBox2), QStringList({"начальное", "среднее", "высшее"}));
  dialogs.no("Присоединить существующий справочник?")
      .input("edu_new", "Введите имя файла:")
      .input("Образование кандидатов", "Наименование справочника:")
      .ok("Справочник был обновлен");
  form.N2Click();
  // Box 0 is the operator's name and box 1 the question about an existing list, so box 2 asks for
  // the file name and offers the field's own name.
  EXPECT_EQ(dialogs.boxes()[2].defaultText, QStringLiteral("EDU"));
  EXPECT_EQ(dictionary().readString("list", "EDU", ""), QStringLiteral("1"));
  EXPECT_EQ(dictionary().readString("EDU_list", "listname", ""), QStringLiteral("edu_new"));
  EXPECT_EQ(dictionary().readString("EDU_list", "listvalues", ""), QStringLiteral("edu_new"));
  EXPECT_EQ(IniFile(path("l", "edu_new.ini")).readSection("edu_new"),
            QStringList({"начальное", "среднее", "высшее"}));
  EXPECT_EQ(IniFile(path("l", "lists.ini")).readString("edu_new.ini", "edu_new", ""),
            QStringLiteral("Образование кандидатов"));
}

// The list's title is a value of lists.ini: a title it cannot hold is
// refused with the box that names the character, and asked again with it;
// the title mended, the list is written with it.
TEST_F(AdminTest, ATitleTheCatalogueCannotHoldIsAskedAgain) {
  const QString prompt = "Наименование справочника:";
  const QString field = "Наименование справочника";
  // Four control characters, reported by decimal code (0x1B as 27), and two characters outside
  // code page 1251, reported by Unicode number.
  const struct {
    const char* name;
    QString typed;
    QString box;
  } cases[] = {
      {"0x01", "Образование\x01", "Значение поля " + field + " содержит управляющий знак с кодом 1"},
      {"0x1B", "\x1bОбразование", "Значение поля " + field + " содержит управляющий знак с кодом 27"},
      {"0x7F", "Обра\x7fзование", "Значение поля " + field + " содержит управляющий знак с кодом 127"},
      {"a TAB", "Образование\tкандидатов", "Значение поля " + field + " содержит управляющий знак с кодом 9"},
      {"a Tatar letter", "Белем ә",
       "Поле " + field + ": Символ \"ә\" (U+04D9) нельзя записать в кодировке 1251"},
      {"a minus sign", "Уровни−1",
       "Поле " + field + ": Символ \"−\" (U+2212) нельзя записать в кодировке 1251"},
  };
  TForm4 form(nullptr, folder());
  chooseTable(form, 0);
  chooseField(form, "Образование");
  form.Edit1->setText("высшее");
  form.Button5Click();
  const QString catalogue = path("l", "lists.ini");
  dialogs.verify(); // forgets the operator's name
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.no("Присоединить существующий справочник?");
    // The file name is asked until the field has its list.
    if (first) dialogs.input("edu_new", "Введите имя файла:");
    // Counted from the last verify(). The first round shows question, file name, title, refusal,
    // so the refusal is box 3; later rounds have no file name box and it is box 2. The repeated
    // title prompt follows directly.
    const int refusal = first ? 3 : 2;
    first = false;
    dialogs.input(c.typed, prompt)
        .ok(c.box)
        .input("Образование кандидатов", prompt)
        .ok("Справочник был обновлен");
    form.N2Click();
    EXPECT_EQ(dialogs.boxes().value(refusal).caption, "Ошибка");
    EXPECT_EQ(dialogs.boxes().value(refusal + 1).defaultText, c.typed) << "asked again with the text to mend";
    dialogs.verify();
    EXPECT_EQ(IniFile(catalogue).readString("edu_new.ini", "edu_new", ""), "Образование кандидатов");
  }
}

TEST_F(AdminTest, RefusedNamesAndItemsWriteNothing) {
  struct Case {
    const char* name;
    const char* fileName;
    const char* item;
  };
  // The first four rows have a good item and a refused file name. The last has a good name and an
  // item with "=", the character that parts key from value in an ini file.
  const Case cases[] = {
      {"settings", "settings", "a"},
      {"another dictionary", "ulist", "a"},
      {"installed uncatalogued file", "country_x", "a"},
      {"path", "..\\x", "a"},
      {"item", "fine", "a=b"},
  };
  // Present in the folder but not in lists.ini, which makes country_x the uncatalogued case.
  IniFile(path("l", "country_x.ini")).writeString("x", "y", "");
  for (const Case& c : cases) {
    IniFile(path("l", "ulist.ini")).writeString("hidden", "LNUM", "0");
    // Taken before the form is built, so the byte comparison covers everything the form does in
    // this round.
    const QByteArray before = files::readFile(path("l", "plist.ini"));
    TForm4 form(nullptr, folder());
    chooseTable(form, 0);
    chooseField(form, "Образование");
    form.Edit1->setText(QString::fromUtf8(c.item));
    form.Button5Click();
    dialogs.no().input(QString::fromUtf8(c.fileName)).ok();
    form.N2Click();
    EXPECT_EQ(files::readFile(path("l", "plist.ini")), before) << c.name;
    EXPECT_FALSE(files::fileExists(path("l", "fine.ini"))) << c.name;
    EXPECT_EQ(dialogs.boxes().last().icon, Icon::Error) << c.name;
    // Comparing with a QByteArray compares the text and not the pointers. The box must quote the
    // offending part: the file name when the item is "a", otherwise the item "a=b".
    EXPECT_TRUE(dialogs.boxes().last().text.contains(
        QString::fromUtf8(c.item == QByteArray("a") ? c.fileName : c.item)))
        << c.name;
    dialogs.verify();
  }
}

TEST_F(AdminTest, ACatalogueListIsAssignedOrTheChoiceCancelled) {
  TForm4 form(nullptr, folder());
  chooseTable(form, 0);
  chooseField(form, "Образование");
  dialogs.yes("Присоединить существующий справочник?");
  form.N2Click();
  // isVisibleTo() tells whether the view would show if the form did, so the check does not depend
  // on the form being on screen.
  EXPECT_FALSE(form.TableView->isVisibleTo(&form));
  EXPECT_TRUE(form.N5->isVisible());
  EXPECT_EQ(form.CatalogueSections, QStringList({"country", "edu2"}));
  EXPECT_EQ(items(form.ListBox3), QStringList({"Страны", "Уровни образования"}));
  snapshot(form, "xadmin_catalogue");
  // Rows of ListBox3 run in step with CatalogueSections, so row 1 is edu2 and its single item
  // appears in ListBox4.
  form.ListBox3->setCurrentRow(1);
  EXPECT_EQ(items(form.ListBox4), QStringList({"высшее"}));
  form.N5Click();
  EXPECT_TRUE(form.TableView->isVisibleTo(&form));
  EXPECT_FALSE(form.N5->isVisible());
  EXPECT_EQ(dictionary().readString("EDU_list", "listname", ""), QStringLiteral("edu2"));
  EXPECT_EQ(dictionary().readString("EDU_list", "listvalues", ""), QStringLiteral("edu2"));
  EXPECT_EQ(dialogs.boxes().size(), 2); // the operator's name and the question: no message

  // Read again after EDU was joined, so the comparison below concerns only the cancelled choice.
  const QByteArray before = files::readFile(path("l", "plist.ini"));
  chooseField(form, "Гражданство");
  dialogs.yes("Присоединить существующий справочник?");
  form.N2Click();
  // A list is highlighted before cancelling, to show that highlighting alone writes nothing to the
  // dictionary.
  form.ListBox3->setCurrentRow(1);
  form.N6Click();
  EXPECT_EQ(files::readFile(path("l", "plist.ini")), before);
  EXPECT_EQ(form.ListBox3->count(), 0);
}

TEST_F(AdminTest, DetachingKeepsTheListFile) {
  TForm4 form(nullptr, folder());
  chooseTable(form, 0);
  chooseField(form, "Гражданство");
  snapshot(form, "xadmin_tables");
  dialogs.ok("Справочник был отключен");
  form.N4Click();
  // Both traces of the join must go: the flag in "list" and the whole COUNTRY_list section.
  EXPECT_FALSE(dictionary().valueExists("list", "COUNTRY"));
  EXPECT_FALSE(dictionary().sectionExists("COUNTRY_list"));
  EXPECT_EQ(form.ListBox2->count(), 0);
  EXPECT_EQ(IniFile(path("l", "country.ini")).readSection("country").size(), 2);
}

TEST_F(AdminTest, WithoutAFieldTheCommandsWriteNothing) {
  TForm4 form(nullptr, folder());
  const QByteArray before = files::readFile(path("l", "plist.ini"));
  form.N2Click();
  form.N4Click();
  form.N5Click();
  form.N3Click(); // no table either
  EXPECT_EQ(files::readFile(path("l", "plist.ini")), before);
  // The one box is the operator's name; none of the four commands asked or reported anything.
  EXPECT_EQ(dialogs.boxes().size(), 1);
}

// A command that fails runs under the command guard: its box, not the last
// guard's, and the form goes on (the leak check of the sanitized build sees
// nothing of Qt's left behind).
TEST_F(AdminTest, AMandatoryFieldsFileThatCannotBeWrittenIsTheCommandsBox) {
  TForm4 form(nullptr, folder());
  chooseTable(form, 0);
  // Another program puts a folder in the file's place.
  const QString flc = path("l", "flc.ini");
  // The file has to go first, since a folder cannot be made under a name already taken. host()
  // turns the engine's path into one that Qt can use on this machine.
  ASSERT_TRUE(QFile::remove(drive.host(flc)));
  ASSERT_TRUE(QDir().mkpath(drive.host(flc)));
  dialogs.ok(QStringLiteral("Не удалось прочитать файл %1: это папка").arg(absoluteWinPath(flc)));
  // Fired through the action and not by calling N3Click(), so the command takes the same way as a
  // menu choice and its failure reaches the guard.
  form.N3->trigger();
  dialogs.verify();
  // rmdir() removes only an empty folder, so success also shows that the failed command left
  // nothing inside.
  ASSERT_TRUE(QDir().rmdir(drive.host(flc)));
  chooseTable(form, 1);
  EXPECT_TRUE(form.N3->isEnabled());
}
