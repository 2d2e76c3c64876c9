// The list editor's print of the persons outside its list: the tree saved
// first, xl.ini, the sub-list of the right persons table, the texts, the
// journal and the template of the kind.
#include "lists/lists_fixture.h"
#include "lists/xList.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/text.h"
#include "platform/widgets/treeview.h"
#include "support/recording_office.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Runs the list editor's print command on a scratch drive and checks what it leaves behind:
// xl.ini, the persons text, the journal and the template handed to the office. A test writes its
// settings and tables first, because editor() runs FormShow at once, and then clicks or triggers
// N22. The results are read back through journal(), opened() and printedNames(). Files, journal
// and office calls last for the whole test, so a loop sees what its earlier rounds left.
const QString kDocs = QStringLiteral("c:\\Pelvorn\\docs\\");

class ListPrint : public ListsFixture {
protected:
  void SetUp() override {
    ListsFixture::SetUp();
    for (const char* folder : {"base1\\log", "base1\\sort", "docs"})
      QDir().mkpath(drive.host(winPath(folder)));
    copyTemplate("union", "base1\\clean\\union.dbf");
    for (const char* d : {"plist", "ulist", "union"}) {
      QFile f(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/install/%1.ini").arg(d));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      drive.writeFile(path("l", QStringLiteral("%1.ini").arg(d)), f.readAll());
    }
    table("union", "a", "union.dbf", {{{"CONFNAME", "Партия \"Зеленый край\""}}});
    regroups({"Северная"});
    // Each key of this earlier xl.ini checks one thing: name=u must be overwritten by the kind's
    // name, code must be removed, and extra=1 must survive the print.
    writeText("out\\xl.ini", "[list]\r\nname=u\r\ncode=носителя Б\r\nextra=1\r\n");
    // Besides checking the boxes met so far, this clears their record, so a test that expects no
    // box starts from an empty one.
    dialogs.verify();
  }

  // The fields are filled before FormShow, which builds the trees from them. A box raised by the
  // opening has to be scripted before this call, as AnEntryNoRootShowsStaysOnTheList does.
  std::unique_ptr<TForm21> editor(const QString& listName) {
    auto form = std::make_unique<TForm21>(nullptr, engine.get());
    form->ListName = listName;
    form->ListPath = path("t", listName);
    form->SettingsFolder = engine->ListDir();
    form->MainIniPath = winPath("Main.ini");
    form->FormShow();
    return form;
  }
  QStringList journal() {
    QStringList records;
    // Code and target are joined by a space, so section 0 is the code: "74 persons.txt" gives 74
    // and is kept, while 304 and above are dropped. A code that is not a number reads as 0 and is
    // kept.
    for (const QString& row : rowsInFile(winPath("base1\\log\\log.dbf"), {"ACTN_CODE", "ACTN_TRGT"}, " "))
      if (row.section(' ', 0, 0).toInt() < 304) records << row;
    return records;
  }
  // The template the last print opened, or the empty text.
  QString opened() const {
    QString last;
    // "openDocument(" is 13 characters long, so mid(13) leaves the argument with its closing
    // bracket and chopped(1) takes that off. Later calls overwrite earlier ones.
    for (const QString& call : office.calls())
      if (call.startsWith("openDocument(")) last = call.mid(13).chopped(1);
    return last;
  }
  // The names of the persons text, one per line.
  QStringList printedNames() {
    QStringList names;
    // The text is in code page 1251 with CRLF line ends. Each entry returned is a whole line, its
    // fields still joined by '#'.
    const QString text = platform::fromCp1251(platform::files::readFile(path("o", "persons.txt")));
    for (const QString& line : text.split("\r\n", Qt::SkipEmptyParts))
      names << line;
    return names;
  }

  testsupport::RecordingOffice office;
};

TEST_F(ListPrint, EveryKindPrintsThePersonsOfItsTableOutsideItsList) {
  const struct {
    const char* list;
    const char* persons;
    const char* name;
    int lastNamePos; // in the print form of the kind's text
    const char* templateName;
  } cases[] = {
      {"p2list.dbf", "persons.dbf", "p", 2, "persons.doc"},
      {"ru2list.dbf", "rupersons.dbf", "ru", 1, "upersons.doc"},
      {"kd2list.dbf", "kdpersons.dbf", "kd", 1, "upersons.doc"},
  };
  settings("vtype=1\r\nzbool=1\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    // A is put on the list, so B and C remain outside it. By last name C comes before B, so a text
    // left in record order would fail.
    persons("t", c.persons,
            {{"A", "Яковлев", "Яков", "", "01.01.1970"},
             {"B", "Борисов", "Борис", "", ""},
             {"C", "Алексеев", "Алексей", "", ""}});
    links("t", c.list, {"0||1|A"});
    auto form = editor(c.list);
    form->N22Click();
    // The file carries over between rounds: name goes from u to p, then ru, then kd, but only the
    // first round starts with a code key to remove.
    const platform::IniFile xl(path("o", "xl.ini"));
    EXPECT_EQ(xl.readString("list", "name", ""), c.name);
    EXPECT_FALSE(xl.valueExists("list", "code"));
    EXPECT_EQ(xl.readString("list", "extra", ""), "1");
    QStringList lastNames;
    for (const QString& line : printedNames())
      lastNames << line.split('#').value(c.lastNamePos);
    // Sorted by name.
    EXPECT_EQ(lastNames, QStringList({"Алексеев", "Борисов"}));
    EXPECT_EQ(opened(), kDocs + c.templateName);
    // The journal grows with each round, so its last four records belong to the print just made.
    EXPECT_EQ(journal().mid(journal().size() - 4),
              QStringList({"74 persons.txt", "72 union.txt", "73 groups.txt", "51 " + kDocs + "prop.doc"}));
    dialogs.verify();
  }
}

// An out folder among the program's data is named in one box before xl.ini
// or a text is written there, and nothing is printed.
TEST_F(ListPrint, AnOutFolderAmongTheDataIsRefused) {
  settings("vtype=1\r\nzbool=1\r\n");
  persons("t", "persons.dbf", {{"A", "Яковлев", "Яков", "", ""}, {"B", "Борисов", "Борис", "", ""}});
  links("t", "p2list.dbf", {"0||1|A"});
  auto form = editor("p2list.dbf");
  const QStringList actual = platform::files::listFiles(path("a", ""));
  // Set only after the editor has opened, so the refusal comes from the print and not from the
  // opening.
  engine->OutDir = path("a", "");
  dialogs.ok("Папка выгрузки " + path("a", "") + " — папка данных программы. Документ не сформирован.");
  form->N22->trigger();
  dialogs.verify();
  EXPECT_EQ(platform::files::listFiles(path("a", "")), actual);
  EXPECT_EQ(office.calls(), QStringList());
}

// xl.ini is the program's own: a link at its name (to a data table, or to
// nothing) is replaced by a fresh file, and what it pointed at is neither read
// into it nor changed.
TEST_F(ListPrint, ALinkAtTheListSettingsNameIsReplacedNeverReadThrough) {
  settings("vtype=1\r\nzbool=1\r\n");
  persons("t", "persons.dbf", {{"A", "Яковлев", "Яков", "", ""}, {"B", "Борисов", "Борис", "", ""}});
  links("t", "p2list.dbf", {"0||1|A"});
  const QString xl = drive.host(path("o", "xl.ini"));
  const QString table = drive.host(path("a", "union.dbf"));
  // The first round links to a real table, the second to a file that does not exist, which a write
  // through the link would create. The file removed is SetUp's in the first round and the print's
  // own in the second.
  for (const QString& target : {table, drive.host(path("a", "missing.ini"))}) {
    SCOPED_TRACE(target.toStdString());
    const QByteArray before = platform::files::readFile(path("a", "union.dbf"));
    ASSERT_TRUE(QFile::remove(xl));
    ASSERT_TRUE(QFile::link(target, xl));
    auto form = editor("p2list.dbf");
    form->N22->trigger();
    EXPECT_FALSE(QFileInfo(xl).isSymLink());
    // The exact bytes matter: extra=1 went with the removed file, and anything taken from the
    // link's target would show up here.
    EXPECT_EQ(platform::files::readFile(path("o", "xl.ini")), QByteArray("[list]\r\nname=p\r\n"));
    EXPECT_EQ(platform::files::readFile(path("a", "union.dbf")), before);
    EXPECT_FALSE(QFileInfo::exists(drive.host(path("a", "missing.ini"))));
  }
}

TEST_F(ListPrint, UnsavedTreeChangesAreSavedFirst) {
  settings("vtype=1\r\nzbool=1\r\n");
  persons("t", "persons.dbf", {{"A", "Яковлев", "Яков", "", ""}, {"B", "Борисов", "Борис", "", ""}});
  links("t", "p2list.dbf", {"0||1|A", "0||2|B"});
  auto form = editor("p2list.dbf");
  // Борисов taken out of the tree without a save.
  delete form->TreeView1->topLevelItem(0)->child(1);
  // TreeView2 holds the codes at the same places as the texts of TreeView1, so the entry has to
  // leave both or the places no longer match.
  delete form->TreeView2->topLevelItem(0)->child(1);
  form->N22Click();
  EXPECT_EQ(column(path("t", "p2list.dbf"), "PERSONCODE"), QStringList({"A"}));
  ASSERT_EQ(printedNames().size(), 1);
  EXPECT_EQ(printedNames()[0].split('#').value(2), "Борисов");
}

// An entry of a group no root shows stays on the list through the print's
// save: its row is kept, and its person is not printed as one outside.
TEST_F(ListPrint, AnEntryNoRootShowsStaysOnTheList) {
  settings("vtype=1\r\nzbool=1\r\nrgbool=1\r\n");
  persons("t", "persons.dbf",
          {{"A", "Яковлев", "Яков", "", ""},
           {"B", "Борисов", "Борис", "", ""},
           {"C", "Алексеев", "Алексей", "", ""}});
  // SetUp made one group, so the roots stand for groups 0 and 1. C, in group 7, is on the list
  // without being in the tree.
  links("t", "p2list.dbf", {"0||1|A", "7||1|C"});
  dialogs.ok("Групп этих кандидатов нет среди групп списка. В списке они не показаны; при сохранении их "
             "записи остаются без изменений:\nАлексеев Алексей (группа 7)");
  auto form = editor("p2list.dbf");
  form->N22->trigger();
  dialogs.verify();
  EXPECT_EQ(rows(path("t", "p2list.dbf"), {"RGNUM", "LNUM", "PERSONCODE"}), QStringList({"0|1|A", "7|1|C"}));
  ASSERT_EQ(printedNames().size(), 1);
  EXPECT_EQ(printedNames()[0].split('#').value(2), "Борисов");
}

TEST_F(ListPrint, ListOfEveryPersonPrintsAnEmptyText) {
  settings("vtype=0\r\nzbool=1\r\n");
  copyTemplate("pres", "base1\\actual\\pres.dbf");
  addRows(path("a", "pres.dbf"), {{{"CONFNAME", "Партия"}}});
  persons("t", "upersons.dbf", {{"A", "Яковлев", "Яков", "", ""}});
  links("t", "u2list.dbf", {"0||1|A"});
  auto form = editor("u2list.dbf");
  form->N22Click();
  EXPECT_EQ(platform::files::readFile(path("o", "persons.txt")), QByteArray());
  EXPECT_EQ(opened(), kDocs + "upersons.doc");
}

TEST_F(ListPrint, WithoutACampaignKindTheTextsAreWrittenAndNothingPrinted) {
  settings("zbool=1\r\n");
  persons("t", "persons.dbf", {{"A", "Яковлев", "Яков", "", ""}, {"B", "Борисов", "Борис", "", ""}});
  links("t", "p2list.dbf", {"0||1|A"});
  auto form = editor("p2list.dbf");
  form->N22Click();
  // The prop.doc record is made even though no document is opened.
  EXPECT_EQ(journal(),
            QStringList({"74 persons.txt", "72 union.txt", "73 groups.txt", "51 " + kDocs + "prop.doc"}));
  EXPECT_EQ(printedNames().size(), 1);
  EXPECT_EQ(opened(), QString());
  EXPECT_TRUE(dialogs.boxes().isEmpty());
}

TEST_F(ListPrint, TheTextNamesComeFromTheMainSettingsTheEditorWasGiven) {
  settings("vtype=1\r\nzbool=1\r\n");
  writeText("Other.ini", "[out]\r\npersons=lica.txt\r\nunion=obed.txt\r\n");
  persons("t", "persons.dbf", {{"A", "Яковлев", "Яков", "", ""}, {"B", "Борисов", "Борис", "", ""}});
  links("t", "p2list.dbf", {"0||1|A"});
  auto form = editor("p2list.dbf");
  // Changed after FormShow, so the print must read the path at the click. Other.ini gives no name
  // for the groups text, which therefore stays groups.txt.
  form->MainIniPath = winPath("Other.ini");
  form->N22Click();
  EXPECT_EQ(journal(),
            QStringList({"74 lica.txt", "72 obed.txt", "73 groups.txt", "51 " + kDocs + "prop.doc"}));
  EXPECT_TRUE(platform::files::fileExists(path("o", "lica.txt")));
  EXPECT_FALSE(platform::files::fileExists(path("o", "persons.txt")));
}

} // namespace
