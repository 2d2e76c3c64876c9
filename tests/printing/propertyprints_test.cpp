// The property prints: chosen candidates one by one or several under the
// progress panel with a closing document, each person's texts exported or cut
// from kept copies, and the candidate's card with one or two persons.
#include "platform/core/asidefile.h"
#include "printing/print_fixture.h"
#include "printing/propertyprints.h"
#include "support/locked_file.h"

#include <cerrno>
#include <deque>
#include <functional>

namespace {

// Runs the property prints for three persons, P1 to P3, with scripted input in place of the user.
// printChosen feeds the chooser from a queue and logs what the command asks for and reports, and
// templatesRun reads the outcome from the office calls, so a test compares plain lists of strings.
class PropertyPrints : public PrintFixture {
protected:
  void SetUp() override {
    PrintFixture::SetUp();
    for (const char* kind : {"account", "income", "obeez", "opaper", "stock", "property", "carz", "ppowners",
                             "cpowners", "usage"})
      copyTemplate(kind, QStringLiteral("base1\\clean\\%1.dbf").arg(kind));
    for (const char* dictionary : {"account.ini", "income.ini", "property.ini"})
      installFile(dictionary, dictionary);
    // The persons' names and birth dates are kept here, tied to the list rows below by PERSONCODE.
    // Commission mode has no such codes: there a person is named by the joined text, such as
    // "ОрловаАнна14.02.1978".
    table("plist", "a", "persons.dbf",
          {{{"PERSONCODE", "P1"},
            {"LAST_NAME", "Орлова"},
            {"FIRST_NAME", "Анна"},
            {"DATE_BIRTH", "14.02.1978"}},
           {{"PERSONCODE", "P2"},
            {"LAST_NAME", "Белов"},
            {"FIRST_NAME", "Игорь"},
            {"DATE_BIRTH", "03.09.1969"}},
           {{"PERSONCODE", "P3"},
            {"LAST_NAME", "Рыбин"},
            {"FIRST_NAME", "Олег"},
            {"DATE_BIRTH", "01.01.1980"}}});
    table("p2list", "a", "p2list.dbf",
          {{{"PERSONCODE", "P1"}, {"RGNUM", "0"}, {"LNUM", "1"}},
           {{"PERSONCODE", "P2"}, {"RGNUM", "0"}, {"LNUM", "2"}},
           {{"PERSONCODE", "P3"}, {"RGNUM", "0"}, {"LNUM", "3"}}});
    // P1's row carries another last name and P2's none, so a text that took the name from
    // income.dbf instead of persons.dbf would show it. P3 has no row, which leaves his income text
    // empty.
    table("income", "a", "income.dbf",
          {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Старая"}, {"INTYPE", "зарплата"}},
           {{"PERSONCODE", "P2"}, {"INTYPE", "пенсия"}}});
  }

  // A folder stands where the text's kept copy belongs: the print stops with
  // the failed copy named.
  void expectKeptCopyRefused(const QString& text, const QString& kept, const std::function<void()>& print) {
    // Writing a file where a folder stands fails with EISDIR, the reason the expected message is
    // built from.
    QDir().mkpath(drive.host(path("o", kept)));
    try {
      print();
      // ADD_FAILURE records the failure without leaving the test, so the caller's checks of the
      // untouched texts still run.
      ADD_FAILURE() << "the print did not stop";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), "Не удалось скопировать файл " + path("o", text) + " в " + path("o", kept) +
                                 ": " + platform::systemErrorText(EISDIR) + ". Документ не сформирован.");
    }
  }

  // Runs N42's command with the choices given in turn (then nobody).
  void printChosen(std::deque<QStringList> choices) {
    const printing::PersonChooser choose = [&choices, this](const QString& table, bool textsOnly) {
      // Logged before the queue is looked at, so the closing call that gets nobody counts too: one
      // choice gives two entries.
      chooserTables << table + (textsOnly ? " texts" : "");
      // An empty answer is what ends the command's round of choosing. It also keeps front() from
      // being called on an empty queue.
      if (choices.empty()) return QStringList();
      QStringList next = choices.front();
      choices.pop_front();
      return next;
    };
    const DocsProgress progress{[this](int max) { events << QStringLiteral("start %1").arg(max); },
                                [this](const QString& caption) { events << caption; },
                                [this] { events << "step"; }, [this] { events << "finish"; }};
    printing::PrintChosenCandidatesProperty(context(), choose, progress);
  }

  // Pairs each release or showing with the template opened last. A template opened but neither
  // released nor shown leaves no entry, and the pairing holds only while one document's calls are
  // not mixed with another's.
  QStringList templatesRun() const {
    QStringList runs;
    QString name;
    for (const QString& call : office.calls()) {
      // Drops the 13 characters of "openDocument(" and the closing bracket, then keeps the part
      // after the last backslash: a call ending in "\lux_gd07.doc)" gives "lux_gd07.doc".
      if (call.startsWith("openDocument(")) name = call.mid(13).chopped(1).section('\\', -1);
      if (call == "disconnect") runs << name + " released";
      if (call == "setVisible(1)") runs << name + " shown";
    }
    return runs;
  }

  // Both logs grow over all printChosen calls of a test and start empty in the next one, since
  // each test gets its own fixture object.
  QStringList chooserTables;
  QStringList events;
};

TEST_F(PropertyPrints, OneCandidateIsShownAndTheChooserComesBack) {
  outFile("old.doc", "old");
  printChosen({{"P2"}});
  // The first entry is the call answered with P2, the second the call answered with nobody.
  EXPECT_EQ(chooserTables, QStringList({path("s", "plist.dbf"), path("s", "plist.dbf")}));
  // A single person is printed without the progress panel, and the earlier old.doc stays in the
  // out folder, unlike in the print of several.
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(templatesRun(), QStringList("lux_gd07.doc shown"));
  EXPECT_TRUE(outFiles().contains("old.doc"));
  // The person's texts under his name from persons.dbf.
  EXPECT_TRUE(outText("income.txt").startsWith("Белов#Игорь##03.09.1969#пенсия"))
      << outText("income.txt").toStdString();
  // The first record has an empty target, hence the space at its end. Code 303 is the highest that
  // journal() lets through.
  EXPECT_EQ(journal().mid(0, 3), QStringList({"303 ", "74 prop.txt", "101 account.txt"}));
  EXPECT_TRUE(journal().contains("58 " + path("d", "lux.doc")));
  EXPECT_TRUE(platform::files::fileExists(path("s", "plist.dbt")));
}

TEST_F(PropertyPrints, SeveralCandidatesUnderTheProgressPanelThenTheClosingDocument) {
  outFile("old.doc", "old");
  printChosen({{"P1", "P2", "P3"}});
  EXPECT_EQ(events,
            QStringList({"start 3", "Подготовка документа: 1 из 3", "step", "Подготовка документа: 2 из 3",
                         "step", "Подготовка документа: 3 из 3", "step", "finish"}));
  // The persons' documents are released unseen, and only the closing one is left open for the
  // user.
  EXPECT_EQ(templatesRun(), QStringList({"lux_gd07.doc released", "lux_gd07.doc released",
                                         "lux_gd07.doc released", "prop_mp.doc shown"}));
  EXPECT_FALSE(outFiles().contains("old.doc"));
  // The texts are written anew for each person. P3 comes last and has no income, so P2's line must
  // be gone; a file not written at all would read as "<missing>" and fail here.
  EXPECT_TRUE(outText("income.txt").isEmpty() || outText("income.txt") == "");
  EXPECT_EQ(chooserTables.size(), 2);
}

// A document of an earlier print that cannot be deleted would be gathered
// into the closing document with the new ones: it is named, and nothing is
// printed.
TEST_F(PropertyPrints, AnOldDocumentThatCannotBeDeletedStopsBeforeTheDocuments) {
  outFile("old.doc", "old");
  LockedFile locked(drive.host(path("o", "old.doc")));
  // Where the file cannot be locked, the deletion would succeed and the expected box would not
  // come, so the test is skipped.
  if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
  dialogs.ok("Не удалось удалить файлы из папки " + path("o", "") + ": old.doc (" + LockedFile::reason() +
             ")");
  printChosen({{"P1", "P2"}});
  dialogs.verify();
  // The deletion comes before the panel is started, so not even a "start 2" is logged.
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(templatesRun(), QStringList());
  // The command ends here instead of going back to the chooser, which would have made a second
  // entry.
  EXPECT_EQ(chooserTables.size(), 1);
}

TEST_F(PropertyPrints, AnUnknownCodeIsSaidAndSkipped) {
  dialogs.ok();
  // "P" is the beginning of all three codes, so a match by prefix would print somebody.
  printChosen({{"P"}});
  const QStringList texts = messageTexts();
  dialogs.verify();
  // Must be an ASSERT: last() on an empty list is not allowed.
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.last().contains("P")) << texts.last().toStdString();
  EXPECT_TRUE(templatesRun().isEmpty());
}

TEST_F(PropertyPrints, CommissionModeCutsFromKeptCopies) {
  commissionMode();
  table("plist", "s", "plist.dbf", {{{"PERSONCODE", "stale"}, {"LAST_NAME", "Старый"}}});
  // The person's key is the third to sixth fields joined: Орлова, Анна, an empty middle name and
  // 14.02.1978.
  outFile("kand_pr.txt", "0#1#Орлова#Анна##14.02.1978#x\r\n0#2#Белов#Игорь##03.09.1969#y\r\n");
  outFile("doxod.txt", "Орлова#Анна##14.02.1978#зарплата\r\nБелов#Игорь##03.09.1969#пенсия\r\n");
  // Two rounds of one person each. After the first, doxod.txt holds only Орлова's line, so Белов's
  // can be found only if the second cut starts from the kept copy.
  printChosen({{"ОрловаАнна14.02.1978"}, {"БеловИгорь03.09.1969"}});
  EXPECT_EQ(chooserTables.first(), path("s", "plist.dbf") + " texts");
  EXPECT_EQ(outText("doxod_s.txt"), "Орлова#Анна##14.02.1978#зарплата\r\nБелов#Игорь##03.09.1969#пенсия\r\n");
  EXPECT_EQ(outText("doxod.txt"), "Белов#Игорь##03.09.1969#пенсия\r\n");
  EXPECT_EQ(outText("kand_pr.txt"), "0#2#Белов#Игорь##03.09.1969#y\r\n");
  // The medium brought no trans.txt. The cut still leaves an empty text, not a missing one.
  EXPECT_EQ(outText("trans.txt"), "");
}

TEST_F(PropertyPrints, AListCopyThatCannotBeKeptStopsBeforeTheChooser) {
  commissionMode();
  const QString medium = "0#1#Орлова#Анна##14.02.1978#x\r\n";
  outFile("kand_pr.txt", medium);
  expectKeptCopyRefused("kand_pr.txt", "kand_pr_s.txt", [this] { printChosen({{"ОрловаАнна14.02.1978"}}); });
  // The list's copy is kept before the chooser is first called, so the failure comes before any
  // question to the user.
  EXPECT_TRUE(chooserTables.isEmpty());
  // Cutting without a kept copy would destroy the only whole text, so the medium's file has to be
  // unchanged.
  EXPECT_EQ(outText("kand_pr.txt"), medium);
}

// Gives the card's two persons codes of their own and one account each. "Банк А" marks the
// candidate's lines and "Банк Б" the spouse's, so a test sees from the bank whose data reached
// which text.
class FamilyPrints : public PropertyPrints {
protected:
  void SetUp() override {
    PropertyPrints::SetUp();
    // The base fixture's card has no PERSONCODE values, and without them the account rows could
    // not be tied to the persons.
    platform::files::removeFile(path("a", "jlist.dbf"));
    table("jlist", "a", "jlist.dbf",
          {{{"LNUM", "1"}, {"PERSONCODE", "K1"}, {"LAST_NAME", "Волков"}, {"FIRST_NAME", "Андрей"}},
           {{"LNUM", "2"}, {"PERSONCODE", "K2"}, {"LAST_NAME", "Волкова"}, {"FIRST_NAME", "Ирина"}}});
    platform::files::removeFile(path("a", "account.dbf"));
    table("account", "a", "account.dbf",
          {{{"PERSONCODE", "K1"}, {"LAST_NAME", "Волков"}, {"BANKNAME", "Банк А"}},
           {{"PERSONCODE", "K2"}, {"LAST_NAME", "Волкова"}, {"BANKNAME", "Банк Б"}}});
  }

  // Commission mode: no list of the card, the two persons come from the
  // medium's text instead.
  void commissionFamily() {
    commissionMode();
    platform::files::removeFile(path("a", "jlist.dbf"));
    // One line holds both persons: counted from 0, the candidate's name and birth date are in
    // fields 1 to 4 and the spouse's in 10 to 13, each with an empty middle name.
    outFile("union_gl.txt", "П#Волков#Андрей##01.01.1960#a#b#c#d#e#Волкова#Ирина##02.02.1962\r\n");
  }
};

TEST_F(FamilyPrints, CandidateAndSpouseEachInTheirOwnTexts) {
  printing::PrintCandidateAndSpouseProperty(context());
  EXPECT_TRUE(outText("account.txt").contains("Банк А") && !outText("account.txt").contains("Банк Б"));
  EXPECT_TRUE(outText("account2.txt").contains("Банк Б") && !outText("account2.txt").contains("Банк А"));
  // Both exports are journalled under account.txt, although the spouse's lines end up in
  // account2.txt.
  EXPECT_EQ(journal().count("101 account.txt"), 2);
  EXPECT_TRUE(journal().contains("58 " + path("d", "jlux.doc")));
  EXPECT_EQ(templatesRun(), QStringList("plux.doc shown"));
}

TEST_F(FamilyPrints, CommissionModeGivesTheSpouseHisCoOwnersAndKeepsTheWholeText) {
  commissionFamily();
  // Each line names both persons, so looking for the surname anywhere would take both lines. Only
  // the person at the start of the line decides.
  const QString owners = "Волков#Андрей##01.01.1960#1#Волкова\r\nВолкова#Ирина##02.02.1962#1#Волков\r\n";
  outFile("ppowners.txt", owners);
  printing::PrintCandidateAndSpouseProperty(context());
  // The candidate's text stays whole while the spouse's lines go to a file of their own.
  EXPECT_EQ(outText("ppowners.txt"), owners);
  EXPECT_EQ(outText("ppowners2.txt"), "Волкова#Ирина##02.02.1962#1#Волков\r\n");
  EXPECT_EQ(outText("cpowners2.txt"), ""); // none on the medium: none for the spouse
  EXPECT_EQ(templatesRun(), QStringList("plux.doc shown"));
}

TEST_F(FamilyPrints, TheSecondPersonsNameTakesThePartBeforeTheFirstDot) {
  EXPECT_EQ(printing::SecondPersonName("account.txt"), "account2.txt");
  // Everything from the first dot on is dropped and "2.txt" added, so this name and the bare
  // "deneg" below give the same result. Texts that differ only after the first dot would share one
  // second file.
  EXPECT_EQ(printing::SecondPersonName("deneg.2027.txt"), "deneg2.txt");
  EXPECT_EQ(printing::SecondPersonName("deneg"), "deneg2.txt");
}

TEST_F(FamilyPrints, ACardWithOnePersonStopsWithABox) {
  platform::files::removeFile(path("a", "jlist.dbf"));
  table("jlist", "a", "jlist.dbf", {{{"LNUM", "1"}, {"PERSONCODE", "K1"}}});
  dialogs.ok("В карточке кандидата нет второго лица");
  printing::PrintCandidateAndSpouseProperty(context());
  dialogs.verify();
  // The second person is looked for before anything is exported, so no half-finished set of texts
  // is left behind.
  EXPECT_FALSE(outFiles().contains("account.txt"));
  EXPECT_TRUE(templatesRun().isEmpty());
}

TEST_F(FamilyPrints, TheWholeFamilyInOneSetOfTexts) {
  printing::PrintCandidateFamilyProperty(context());
  EXPECT_TRUE(outText("account.txt").contains("Банк А") && outText("account.txt").contains("Банк Б"));
  EXPECT_FALSE(outFiles().contains("account2.txt"));
  EXPECT_EQ(templatesRun(), QStringList("gjlux.doc shown"));

  // The commission's side keeps the lines of every person loaded.
  commissionFamily();
  // The middle line belongs to a person who is not on the card and has to be dropped; the other
  // two keep their order.
  outFile("deneg.txt",
          "Волков#Андрей##01.01.1960#1\r\nЧужой#Ч##03.03.1970#2\r\nВолкова#Ирина##02.02.1962#3\r\n");
  printing::PrintCandidateFamilyProperty(context());
  EXPECT_EQ(outText("deneg.txt"), "Волков#Андрей##01.01.1960#1\r\nВолкова#Ирина##02.02.1962#3\r\n");
}

// A "#" in a group's key and a territory's name of regroups.ini: each property
// print that writes the groups text leaves it out without a box, keeps every
// territory in its group and leaves regroups.ini as it was.
TEST_F(FamilyPrints, TheGroupsTextLeavesHashMarksOutWithoutABox) {
  const struct {
    const char* name;
    std::function<void(const printing::PrintContext&)> print;
  } cases[] = {
      {"one candidate",
       [](const printing::PrintContext& c) { printing::PrintCandidateProperty(c, "P1", 1, 0); }},
      {"candidate and spouse", printing::PrintCandidateAndSpouseProperty},
      {"whole family", printing::PrintCandidateFamilyProperty},
  };
  // The mark stands in the group's key, in the section named by it and in both territories, once
  // inside a name and once at its end. In the groups text "#" separates fields, so one left in a
  // name would split it.
  listFile("regroups.ini", "[regroups]\r\nВерхне#волжская=\r\n[Верхне#волжская]\r\n0=\r\n1=\r\n"
                           "[subjects]\r\nТверской #район=\r\nКалининский район#=\r\n");
  const QByteArray groups = platform::files::readFile(path("l", "regroups.ini"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the text of the case before could satisfy the checks when a print writes none.
    platform::files::removeFile(path("o", "groups.txt"));
    c.print(context());
    EXPECT_EQ(messageTexts(), QStringList());
    const QString text = outText("groups.txt");
    for (const char* shown : {"Верхневолжская#", "Тверской район, Калининский район"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    EXPECT_EQ(platform::files::readFile(path("l", "regroups.ini")), groups);
    dialogs.verify(); // the next case counts its own boxes
  }
}

TEST_F(FamilyPrints, AKeptCopyThatCannotBeMadeStopsTheFamilyPrintAndKeepsTheMediumsText) {
  commissionFamily();
  const QString medium = "Волков#Андрей##01.01.1960#1\r\nЧужой#Ч##03.03.1970#2\r\n";
  outFile("deneg.txt", medium);
  expectKeptCopyRefused("deneg.txt", "deneg_s.txt",
                        [this] { printing::PrintCandidateFamilyProperty(context()); });
  // The stranger's line is still there, which shows that the cut did not run once the copy had
  // failed.
  EXPECT_EQ(outText("deneg.txt"), medium);
  EXPECT_TRUE(templatesRun().isEmpty());
}

} // namespace
