// The print frame's own rules: [out] names checked before anything is
// written, the kept copies of commission mode, the sort-folder copies with
// their memo files, the report option files, and failures that stop a print
// before its template runs.
#include "print_fixture.h"
#include "printing/infoprints.h"
#include "printing/listeditorprint.h"
#include "printing/listprints.h"

#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QFileInfo>

#include <functional>
#include <vector>

#include <cerrno>
#include <gtest/gtest.h>

namespace {

using printing::PrintFrame;

class Frame : public PrintFixture {
protected:
  // The proportional list print with the options answered by a function
  // that counts its calls.
  void printList() {
    printing::PrintProportionalList(context(), [this] {
      ++optionsShown;
      printing::WriteReportOptions(true, true);
    });
  }
  // Runs a command that must stop with a platform::Error; its text.
  template <typename Command> QString failure(Command command) {
    try {
      command();
    } catch (const platform::Error& e) {
      return e.message();
    }
    ADD_FAILURE() << "the command did not stop";
    return QString();
  }
  // A folder where the command expects a file: the file cannot be written.
  void blockOut(const QString& name) { QDir().mkpath(drive.host(path("o", name))); }

  int optionsShown = 0;
};

TEST_F(Frame, AnOutNameThatIsNoPlainNameStopsThePrintBeforeAnythingIsWritten) {
  drive.writeFile(
      winPath("Main.ini"),
      platform::toCp1251(databaseDirsSection() + "[out]\r\nprop=kand_pr.txt\r\ngroups=..\\groups.txt\r\n"));
  const QString text = failure([this] { printList(); });
  EXPECT_TRUE(text.contains("groups")) << text.toStdString();
  EXPECT_TRUE(text.contains("..\\groups.txt")) << text.toStdString();
  EXPECT_EQ(optionsShown, 0);
  EXPECT_EQ(outFiles(), QStringList());
  EXPECT_EQ(journal(), QStringList());
  EXPECT_EQ(opened(), QString());
}

TEST_F(Frame, CommissionModeRestoresTheListTextOnlyFromAKeptCopy) {
  struct Case {
    const char* name;
    void (*command)(const printing::PrintContext&);
    const char* vtype;
    bool kept;           // the out folder holds kand_pr_s.txt
    const char* printed; // kand_pr.txt afterwards
  } cases[] = {
      {"N3 with kept copy",
       [](const printing::PrintContext& c) { printing::PrintProportionalList(c, [] {}); }, "1", true,
       "полный"},
      {"N3 without", [](const printing::PrintContext& c) { printing::PrintProportionalList(c, [] {}); }, "1",
       false, "один"},
      {"N30 association", printing::PrintProportionalListInformation, "1", true, "полный"},
      {"N30 candidate", printing::PrintProportionalListInformation, "0", true, "один"},
  };
  commissionMode();
  for (const Case& c : cases) {
    settings({QStringLiteral("vtype=") + c.vtype});
    for (const QString& f : outFiles())
      platform::files::removeFile(path("o", f));
    outFile("kand_pr.txt", "один\r\n");
    outFile("settings.ini", "[defaults]\r\nvtype=7\r\n");
    if (c.kept) outFile("kand_pr_s.txt", "полный\r\n");
    c.command(context());
    EXPECT_EQ(outText("kand_pr.txt"), QString(c.printed) + "\r\n") << c.name;
    // The campaign's settings replace the medium's.
    EXPECT_EQ(outText("settings.ini"), QString("[defaults]\r\nvtype=") + c.vtype + "\r\n") << c.name;
    if (QString(c.name).startsWith("N3 ")) {
      EXPECT_FALSE(platform::files::fileExists(path("s", "plist.dbf"))) << c.name << ": no sort-folder copy";
    }
  }
}

TEST_F(Frame, SortFolderCopiesTakeTheirMemoFiles) {
  const struct {
    void (*command)(const printing::PrintContext&);
    const char* table;
  } cases[] = {
      {printing::PrintAssociationTrustedPersons, "dlist"},
      {printing::PrintCandidateTrustedPersons, "kdlist"},
      {printing::PrintProportionalListInformation, "plist"},
      {printing::PrintDistrictListInformation, "mlist"},
  };
  // The copies are made in commission mode too; the campaign kind has no
  // document, so the commands end after them.
  commissionMode();
  settings({"vtype=5"});
  table("plist", "a", "persons.dbf",
        {{{"PERSONCODE", "A"},
          {"LAST_NAME", "Орлова"},
          {"UINFO", "член совета регионального отделения партии"}}});
  table("p2list", "a", "p2list.dbf", {{{"RGNUM", "1"}, {"LNUM", "1"}, {"PERSONCODE", "A"}}});
  engine->RebuildProportionalList();
  copyTemplate("plist", "base1\\actual\\mlist.dbf");
  addRows(path("a", "mlist.dbf"),
          {{{"ONUM", "1"}, {"LAST_NAME", "Орлова"}, {"UINFO", "член совета регионального отделения"}}});
  for (const auto& c : cases) {
    const QString name = QString::fromLatin1(c.table);
    c.command(context());
    for (const char* ext : {".dbf", ".dbt"})
      EXPECT_TRUE(platform::files::fileExists(path("s", name + ext))) << c.table << ext;
  }
  EXPECT_EQ(column(path("s", "plist.dbf"), "UINFO"),
            QStringList{"член совета регионального отделения партии"});
  EXPECT_EQ(column(path("s", "mlist.dbf"), "UINFO"), QStringList{"член совета регионального отделения"});

  // A table without a memo file leaves no other table's memo file beside its copy.
  makeTable(path("a", "dlist.dbf"), {{"LNUM", 'C', 5, 0}});
  platform::files::removeFile(path("a", "dlist.dbt"));
  PrintFrame(context()).copyToSortFolder("dlist.dbf");
  EXPECT_FALSE(platform::files::fileExists(path("s", "dlist.dbt")));
}

TEST_F(Frame, ReportOptionFilesHoldOneByteEach) {
  for (const bool passport : {true, false})
    for (const bool address : {true, false}) {
      printing::WriteReportOptions(passport, address);
      EXPECT_EQ(platform::files::readFile(printing::PassportOptionPath()), passport ? "1" : "0");
      EXPECT_EQ(platform::files::readFile(printing::AddressOptionPath()), address ? "1" : "0");
    }
  EXPECT_EQ(printing::PassportOptionPath(), "c:\\Pelvorn\\rptpropdoc.txt");
  EXPECT_EQ(printing::AddressOptionPath(), "c:\\Pelvorn\\rptpropadr.txt");
}

TEST_F(Frame, FailuresStopThePrintBeforeTheTemplateWithABoxNamingTheFile) {
  // A text not written names the file and the system's reason.
  const QString notWritten = QStringLiteral("Не удалось записать файл %1: ") +
                             platform::systemErrorText(EISDIR) + QStringLiteral(". Документ не сформирован.");
  // A failed copy names both files and the system's reason.
  const QString notCopied = QStringLiteral("Не удалось скопировать файл %1 в %2: ") +
                            platform::systemErrorText(EISDIR) + QStringLiteral(". Документ не сформирован.");
  const struct {
    const char* name;
    std::function<void()> spoil;
    const char* named; // the file the message names
    QString message;   // the print's own message, word for word; empty: a lower layer's
    QStringList journal;
  } cases[] = {
      {"option file",
       [this] { QDir().mkpath(drive.host(winPath("rptpropadr.txt"))); },
       "rptpropadr.txt",
       {},
       {}},
      {"hand-off copy",
       [this] { blockOut("code.ini"); },
       "code.ini",
       notCopied.arg(path("l", "code.ini"), path("o", "code.ini")),
       {}},
      {"sort-folder copy",
       [this] { QDir().mkpath(drive.host(path("s", "plist.dbf"))); },
       "plist.dbf",
       // The table layer names the table and what is in its way.
       QStringLiteral("Таблица \"%1\": на месте файла \"%1\" папка. Документ не сформирован.")
           .arg(platform::toWinPath(drive.host(path("s", "plist.dbf")))),
       {}},
      {"list text",
       [this] { blockOut("prop.txt"); },
       "prop.txt",
       notWritten.arg(path("o", "prop.txt")),
       {"74 prop.txt"}},
      {"groups text",
       [this] { blockOut("groups.txt"); },
       "groups.txt",
       notWritten.arg(path("o", "groups.txt")),
       {"74 prop.txt", "72 union.txt", "73 groups.txt"}},
      {"print form",
       [this] { blockOut("m_prop.txt"); },
       "m_prop.txt",
       notWritten.arg(path("o", "m_prop.txt")),
       {"74 prop.txt", "72 union.txt", "73 groups.txt", "51 c:\\Pelvorn\\docs\\prop_gd.doc"}},
      {"damaged table",
       [this] { drive.writeFile(path("a", "union.dbf"), "не таблица"); },
       "union.dbf",
       {},
       {"74 prop.txt", "72 union.txt"}},
  };
  for (const auto& c : cases) {
    const int before = int(journal().size());
    c.spoil();
    const QString text = failure([this] {
      printing::PrintProportionalList(context(), [] { printing::WriteReportOptions(true, true); });
    });
    EXPECT_TRUE(text.contains(c.named)) << c.name << ": " << text.toStdString();
    if (!c.message.isEmpty()) {
      EXPECT_EQ(text, c.message) << c.name;
    }
    EXPECT_EQ(journal().mid(before), c.journal) << c.name;
    EXPECT_EQ(opened(), QString()) << c.name;
    // Clean up for the next case: the blocking folders and what was written.
    for (const QString& f : platform::files::listDirs(path("o", QString())))
      QDir(drive.host(path("o", f))).removeRecursively();
    QDir(drive.host(winPath("rptpropadr.txt"))).removeRecursively();
    QDir(drive.host(path("s", "plist.dbf"))).removeRecursively();
  }
}

TEST_F(Frame, DistrictTextsAreWrittenAnewInBothModes) {
  for (const bool commission : {false, true}) {
    engine->CommissionMode = commission;
    listFile("obase.txt", "старый\r\n");
    platform::files::removeFile(path("o", "obase.txt"));
    printing::PrintDistrictList(context());
    // The district texts end without a line break after their last line.
    EXPECT_EQ(platform::fromCp1251(platform::files::readFile(path("l", "obase.txt"))),
              "Тверь#1#Центральный#1")
        << commission;
    EXPECT_EQ(outText("obase.txt"), "Тверь#1#Центральный#1") << commission;
    EXPECT_EQ(platform::fromCp1251(platform::files::readFile(path("l", "sub_okr.txt"))),
              "Тверь#1#Центральный");
  }
}

TEST_F(Frame, CutKeepsTheMediumsTextOnceAndCutsFromItEveryTime) {
  commissionMode();
  outFile("kand_pr.txt", "1#1#Орлова#Анна##01.02.1980\r\n1#2#Белов#Иван##03.04.1975\r\n");
  const PrintFrame frame(context());
  frame.cutFromKeptCopy("kand_pr.txt", &tdbengine::FilterListLinesByPerson, "ОрловаАнна01.02.1980");
  EXPECT_EQ(outText("kand_pr.txt"), "1#1#Орлова#Анна##01.02.1980\r\n");
  frame.cutFromKeptCopy("kand_pr.txt", &tdbengine::FilterListLinesByPerson, "БеловИван03.04.1975");
  EXPECT_EQ(outText("kand_pr.txt"), "1#2#Белов#Иван##03.04.1975\r\n");
  EXPECT_EQ(outText("kand_pr_s.txt"), "1#1#Орлова#Анна##01.02.1980\r\n1#2#Белов#Иван##03.04.1975\r\n");
  frame.restoreKeptCopy("kand_pr.txt");
  EXPECT_EQ(outText("kand_pr.txt"), outText("kand_pr_s.txt"));

  // A text the medium did not bring: no kept copy, an empty cut.
  frame.cutFromKeptCopy("deneg.txt", &tdbengine::FilterPropertyLinesByPerson, "ОрловаАнна01.02.1980");
  EXPECT_EQ(outText("deneg.txt"), "");
  EXPECT_EQ(outText("deneg_s.txt"), "<missing>");
  EXPECT_EQ(PrintFrame::keptCopyName("kand_pr.txt"), "kand_pr_s.txt");
}

TEST_F(Frame, TwoPrintsInARowEachOpenAnInstanceOfTheirOwn) {
  printList();
  outFile("m_prop.txt", "x\r\n");
  printList();
  EXPECT_EQ(office.alive(), 2);
  EXPECT_EQ(optionsShown, 2);
  EXPECT_EQ(journal().count("51 c:\\Pelvorn\\docs\\prop_gd.doc"), 2);
}

} // namespace

namespace {

// A link in the out folder to a file of the campaign's data folders.
struct OutLink {
  const char* name;   // in the out folder
  const char* kind;   // the data folder, as PathOf names it
  const char* target; // the file there
};

} // namespace

TEST_F(Frame, ALinkInTheOutFolderIsReplacedByThePrintedFileAndWhatItPointedAtIsKept) {
  for (const char* folder : {"a", "t"}) {
    table("plist", folder, "persons.dbf", {{{"PERSONCODE", "A"}, {"LAST_NAME", "Орлова"}}});
    table("p2list", folder, "p2list.dbf", {{{"RGNUM", "1"}, {"LNUM", "1"}, {"PERSONCODE", "A"}}});
  }
  const struct {
    const char* command;
    std::function<void(const printing::PrintContext&)> run;
    std::vector<OutLink> links;
  } cases[] = {
      {"list print",
       [](const printing::PrintContext& c) {
         printing::PrintProportionalList(c, [] { printing::WriteReportOptions(true, true); });
       },
       {{"settings.ini", "l", "regroups.ini"}, {"prop.txt", "a", "pres.dbf"}}},
      {"list editor print",
       [](const printing::PrintContext& c) { printing::PrintPersonsOutsideList(c, "p2list.dbf", [] {}); },
       {{"xl.ini", "l", "code.ini"}}},
  };
  for (const auto& c : cases) {
    std::vector<QByteArray> before;
    for (const OutLink& l : c.links) {
      const QString link = drive.host(path("o", l.name));
      QDir().mkpath(QFileInfo(link).absolutePath());
      QFile::remove(link);
      ASSERT_TRUE(QFile::link(drive.host(path(l.kind, l.target)), link)) << l.name;
      before.push_back(platform::files::readFile(path(l.kind, l.target)));
    }
    c.run(context());
    for (std::size_t i = 0; i < c.links.size(); ++i) {
      const OutLink& l = c.links[i];
      EXPECT_FALSE(QFileInfo(drive.host(path("o", l.name))).isSymLink()) << c.command << ": " << l.name;
      EXPECT_EQ(platform::files::readFile(path(l.kind, l.target)), before[i]) << c.command << ": " << l.name;
    }
  }
  EXPECT_EQ(platform::files::readFile(path("o", "settings.ini")),
            platform::files::readFile(path("l", "settings.ini")));
  EXPECT_TRUE(outText("prop.txt").contains("Орлова")) << outText("prop.txt").toStdString();
  EXPECT_TRUE(outText("xl.ini").contains("[list]\r\nname=p\r\n")) << outText("xl.ini").toStdString();
}
