// The Word documents of the medium: stages asked one by one, the templates
// run hidden and released, only a successful run's document copied, the
// progress bar through every stage, and the candidate's declaration texts cut
// per person from full texts made once.
#include "export/exportdocs.h"
#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "support/engine_tables_fixture.h"
#include "support/file_size_limit.h"
#include "support/recording_office.h"

#include <cerrno>
#include <optional>

namespace {

class ExportDocs : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    QDir().mkpath(drive.host(winPath("medium")));
    for (const char* handoff : {"settings.ini", "code.ini", "sub.txt"})
      writeText(QStringLiteral("base1\\list\\") + handoff, QStringLiteral("[defaults]\r\n"));
    // What the templates' macros leave in the out folder.
    for (const char* document :
         {"kand_pr.doc", "kand_m.doc", "upol.doc", "dover.doc", "dover_k.doc", "upol_r.doc", "ist_dxd.doc"})
      writeText(QStringLiteral("out\\") + document, QString::fromLatin1(document));
  }

  MediumCopyReport run(ExportDocsKind kind) {
    events.clear();
    const DocsProgress progress{[this](int max) { events << QStringLiteral("start %1").arg(max); },
                                [this](const QString& caption) { events << caption; },
                                [this] { events << "step"; }, [this] { events << "finish"; }};
    MediumCopyReport report;
    CopyMedium medium(winPath("medium\\"));
    PrepareExportDocs(*engine, kind, medium, progress, report);
    return report;
  }

  QStringList templatesRun() const {
    QStringList opened;
    for (const QString& call : office.calls())
      if (call.startsWith("openDocument(")) opened << call.mid(13).chopped(1).section('\\', -1);
    return opened;
  }
  QStringList medium() { return platform::files::listFiles(winPath("medium")); }

  void answers(int yes, int no = 0) {
    for (int i = 0; i < yes; ++i)
      dialogs.yes();
    for (int i = 0; i < no; ++i)
      dialogs.no();
  }

  testsupport::RecordingOffice office;
  QStringList events;
};

struct Stage {
  const char* caption;
  const char* question;
};

// Every stage of each operation, in order: the caption shown while it runs and
// the question asked before its document is made.
struct Operation {
  ExportDocsKind kind;
  const char* name;
  const char* handoffCaption; // shown while the handoff files are copied
  std::vector<Stage> stages;
};

const Operation kOperations[] = {
    {ExportDocsKind::Federal,
     "federal",
     "Подготовка списка региональных групп",
     {{"Подготовка пропорционального списка кандидатов", "Подготовить пропорциональный список кандидатов?"},
      {"Подготовка списка уполномоченных представителей",
       "Подготовить список уполномоченных представителей?"},
      {"Подготовка списка доверенных лиц", "Подготовить список доверенных лиц?"},
      {"Подготовка списка уполномоченных представителей региональных отделений",
       "Подготовить список уполномоченных представителей региональных отделений?"},
      {"Подготовка сведений о доходах", "Подготовить сведения об имуществе?"}}},
    {ExportDocsKind::Candidate,
     "candidate of a party",
     nullptr,
     {{"Подготовка списка уполномоченных представителей",
       "Подготовить список уполномоченных представителей?"},
      {"Подготовка списка доверенных лиц кандидата", "Подготовить список доверенных лиц кандидата?"},
      {"Подготовка списка доверенных лиц политической партии",
       "Подготовить список доверенных лиц политической партии?"},
      {"Подготовка сведений о доходах", "Подготовить сведения об имуществе?"}}},
    {ExportDocsKind::Regional,
     "regional",
     "Подготовка списка региональных групп",
     {{"Подготовка пропорционального списка кандидатов", "Подготовить пропорциональный список кандидатов?"},
      {"Подготовка мажоритарного списка кандидатов", "Подготовить мажоритарный список кандидатов?"},
      {"Подготовка списка уполномоченных представителей",
       "Подготовить список уполномоченных представителей?"},
      {"Подготовка списка доверенных лиц", "Подготовить список доверенных лиц?"},
      {"Подготовка сведений о доходах", "Подготовить сведения об имуществе?"}}},
};

TEST_F(ExportDocs, EveryStageShowsItsCaptionThenAsksItsQuestion) {
  table("pres", "a", "pres.dbf", {{{"CODE", "ПП"}}});
  dialogs.verify(); // the set-up's boxes are not the stages'
  for (const Operation& op : kOperations) {
    // Each caption with the number of questions asked before it: stage i's
    // caption is on show when its own question comes.
    QStringList shown;
    const DocsProgress progress{[](int) {},
                                [&](const QString& caption) {
                                  shown << caption + QStringLiteral(" | %1").arg(dialogs.boxes().size());
                                },
                                [] {}, [] {}};
    QStringList expected;
    if (op.handoffCaption) expected << QString::fromUtf8(op.handoffCaption) + " | 0";
    for (const Stage& stage : op.stages) {
      expected << QString::fromUtf8(stage.caption) +
                      QStringLiteral(" | %1").arg(expected.size() - (op.handoffCaption ? 1 : 0));
      dialogs.no(QString::fromUtf8(stage.question));
    }
    MediumCopyReport report;
    CopyMedium medium(winPath("medium\\"));
    PrepareExportDocs(*engine, op.kind, medium, progress, report);
    EXPECT_EQ(shown, expected) << op.name;
    for (const ScriptedDialogs::Box& box : dialogs.boxes()) {
      EXPECT_EQ(box.caption, "Списки БД") << op.name;
      EXPECT_EQ(box.buttons, platform::Buttons::YesNo) << op.name;
    }
    dialogs.verify();
  }
}

TEST_F(ExportDocs, TheFederalStagesRunTheirTemplatesAndCopyTheirDocuments) {
  answers(5);
  EXPECT_TRUE(run(ExportDocsKind::Federal).failed.isEmpty());
  dialogs.verify();
  EXPECT_EQ(templatesRun(), QStringList({"d_prop_gd07.doc", "d_upol_gd07.doc", "d_dover_gd07.doc",
                                         "d_rupol_gd07.doc", "d_lux_gd07.doc"}));
  EXPECT_EQ(medium(), QStringList({"dover.doc", "ist_dxd.doc", "kand_pr.doc", "upol.doc", "upol_r.doc"}));
  EXPECT_EQ(events, QStringList({"start 5", "Подготовка списка региональных групп", "step",
                                 "Подготовка пропорционального списка кандидатов", "step",
                                 "Подготовка списка уполномоченных представителей", "step",
                                 "Подготовка списка доверенных лиц", "step",
                                 "Подготовка списка уполномоченных представителей региональных отделений",
                                 "step", "Подготовка сведений о доходах", "step", "finish"}));
  EXPECT_TRUE(office.calls().contains("setVisible(0)"));
  EXPECT_EQ(office.alive(), 0);
  for (const char* handoff : {"settings.ini", "code.ini", "sub.txt"})
    EXPECT_TRUE(platform::files::fileExists(winPath(QStringLiteral("out\\") + handoff))) << handoff;
}

TEST_F(ExportDocs, TheRegionalStagesTakeTheFederalTemplatesForTheLastTwo) {
  answers(5);
  run(ExportDocsKind::Regional);
  dialogs.verify();
  EXPECT_EQ(templatesRun(), QStringList({"d_prop_s07.doc", "d_mazh_s07.doc", "d_upol_s07.doc",
                                         "d_dover_gd07.doc", "d_lux_gd07.doc"}));
  EXPECT_TRUE(events.contains("Подготовка мажоритарного списка кандидатов"));
  EXPECT_EQ(medium(), QStringList({"dover.doc", "ist_dxd.doc", "kand_m.doc", "kand_pr.doc", "upol.doc"}));
}

TEST_F(ExportDocs, ACandidateHasThreeOrFourStages) {
  for (const char* code : {"СМ", "ПП"}) {
    table("pres", "a", "pres.dbf", {{{"CODE", QString::fromUtf8(code)}}});
    const bool self = QString::fromUtf8(code) == "СМ";
    answers(self ? 3 : 4);
    run(ExportDocsKind::Candidate);
    dialogs.verify();
    EXPECT_EQ(events.first(), self ? "start 3" : "start 4");
    EXPECT_EQ(events.count("step"), self ? 3 : 4);
    EXPECT_EQ(templatesRun().contains("d_dover_p07.doc"), !self);
    EXPECT_EQ(templatesRun().last(), "d_lux_p07.doc");
  }
}

TEST_F(ExportDocs, NoEverywhereCopiesOnlyTheHandoffFiles) {
  answers(0, 5);
  run(ExportDocsKind::Federal);
  dialogs.verify();
  EXPECT_TRUE(templatesRun().isEmpty());
  EXPECT_TRUE(medium().isEmpty());
  EXPECT_EQ(events.count("step"), 6);
  EXPECT_TRUE(platform::files::fileExists(winPath("out\\code.ini")));
}

TEST_F(ExportDocs, AFailedRunCopiesNoDocument) {
  office.failAt("runMacro");
  dialogs.yes();
  dialogs.ok("Возникла ошибка при выполнении макроса в документе Word");
  answers(0, 4);
  run(ExportDocsKind::Federal);
  dialogs.verify();
  EXPECT_TRUE(medium().isEmpty());
}

// A document of this run that does not reach a medium holding an earlier
// one (its Word run failed, the run left no document, its copy failed) leaves
// no older document of its name there, and the report says so; a document the
// operator did not ask for stays as it was.
TEST_F(ExportDocs, ADocumentThatDoesNotReachTheMediumLeavesNoOlderOneThere) {
  enum Cause { NoDocument, CopyFails, WordFails }; // a Word run that failed fails every later one
  const QStringList documents{"dover.doc", "ist_dxd.doc", "kand_pr.doc", "upol.doc", "upol_r.doc"};
  for (const Cause cause : {NoDocument, CopyFails, WordFails}) {
    SCOPED_TRACE(int(cause));
    for (const QString& name : documents)
      writeText("medium\\" + name, "older " + name);
    writeText("out\\kand_pr.doc", "kand_pr.doc");
    dialogs.yes();
    if (cause == WordFails) {
      office.failAt("runMacro");
      dialogs.ok("Возникла ошибка при выполнении макроса в документе Word");
    }
    if (cause == NoDocument) platform::files::removeFile(winPath("out\\kand_pr.doc"));
    if (cause == CopyFails) writeText("out\\kand_pr.doc", QString(600000, 'x'));
    answers(0, 4);
    MediumCopyReport report;
    {
      // A medium without room for the document: no file grows past 300,000
      // bytes (the journal stays below).
      std::optional<testsupport::FileSizeLimit> full;
      if (cause == CopyFails) full.emplace(300000);
      report = run(ExportDocsKind::Federal);
    }
    dialogs.verify();
    EXPECT_EQ(report.failed, cause == CopyFails ? QStringList("kand_pr.doc") : QStringList());
    EXPECT_EQ(report.removed, QStringList("kand_pr.doc"));
    EXPECT_TRUE(report.kept.isEmpty());
    EXPECT_EQ(medium(), QStringList({"dover.doc", "ist_dxd.doc", "upol.doc", "upol_r.doc"}));
    for (const QString& name : medium())
      EXPECT_EQ(readText("medium\\" + name), "older " + name);
  }
}

// A file the documents read that this run cannot write (a folder stands in
// its place) stops the run with a box naming it: no later template runs, no
// document goes to the medium, the panel goes. The stopped stage made no
// document, so the medium keeps no older one of its name.
TEST_F(ExportDocs, AFileThatCannotBeWrittenStopsTheRun) {
  table("pres", "a", "pres.dbf", {{{"CODE", "ПП"}}});
  writeText("out\\doxod.txt", "Орлов#Олег##01.02.1960#зарплата#100\r\n");
  const auto copyFailure = [this](const char* name) {
    return platform::files::copyFailureText(path("l", name), path("o", name),
                                            platform::systemErrorText(EISDIR));
  };
  struct Case {
    const char* obstacle;
    int persons; // on the candidate's card
    bool asked;  // the stages' questions came before the failure
    QString text;
  } cases[] = {
      {"code.ini", 2, false, copyFailure("code.ini")},
      {"doxod_s.txt", 2, true,
       platform::files::copyFailureText(path("o", "doxod.txt"), path("o", "doxod_s.txt"),
                                        platform::systemErrorText(EISDIR))},
      {"doxod2.txt", 2, true,
       "Не удалось записать файл " + path("o", "doxod2.txt") + ": " + platform::systemErrorText(EISDIR)},
      {"cpowners2.txt", 2, true,
       "Не удалось записать файл " + path("o", "cpowners2.txt") + ": " + platform::systemErrorText(EISDIR)},
      {"akcii2.txt", 1, true,
       "Не удалось записать файл " + path("o", "akcii2.txt") + ": " + platform::systemErrorText(EISDIR)},
  };
  for (const Case& c : cases) {
    const QString card = table("jlist", "a", "jlist.dbf");
    addRows(card, {{{"LAST_NAME", "Орлов"}, {"FIRST_NAME", "Олег"}, {"DATE_BIRTH", "01.02.1960"}}});
    if (c.persons > 1)
      addRows(card, {{{"LAST_NAME", "Орлова"}, {"FIRST_NAME", "Олег"}, {"DATE_BIRTH", "03.04.1965"}}});
    platform::files::removeFile(path("o", "doxod_s.txt"));
    const QString obstacle = path("o", QString::fromLatin1(c.obstacle));
    platform::files::removeFile(obstacle); // a text an earlier case wrote
    ASSERT_TRUE(QDir().mkpath(drive.host(obstacle)));
    writeText("medium\\ist_dxd.doc", "older");
    if (c.asked) dialogs.no().no().no().yes(); // the declarations' stage comes last
    try {
      run(ExportDocsKind::Candidate);
      ADD_FAILURE() << c.obstacle << ": no error";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), c.text + ". Подготовка документов прервана.") << c.obstacle;
    }
    dialogs.verify();
    EXPECT_TRUE(templatesRun().isEmpty()) << c.obstacle;
    EXPECT_EQ(medium(), c.asked ? QStringList() : QStringList("ist_dxd.doc")) << c.obstacle;
    platform::files::removeFile(winPath("medium\\ist_dxd.doc"));
    EXPECT_EQ(events.last(), "finish") << c.obstacle;
    QDir(drive.host(obstacle)).removeRecursively();
  }
}

class DeclarationCut : public EngineTablesFixture {
protected:
  void card(int persons) {
    const QList<std::pair<QString, QString>> all{{"Орлов", "01.02.1960"}, {"Орлова", "03.04.1965"}};
    const QString p = table("jlist", "a", "jlist.dbf");
    for (int i = 0; i < persons; ++i)
      addRows(p, {{{"LAST_NAME", all[i].first}, {"FIRST_NAME", "Олег"}, {"DATE_BIRTH", all[i].second}}});
  }
};

TEST_F(DeclarationCut, EachPersonGetsHisLinesFromAFullTextMadeOnce) {
  card(2);
  const QString full = "Орлов#Олег##01.02.1960#зарплата#100\r\nОрлова#Олег##03.04.1965#пенсия#20\r\n"
                       "Орлов#Олег##01.02.1960#вклад#7\r\nОрлов#Олег#А#01.02.1960#чужая#1\r\n";
  writeText("out\\doxod.txt", full);
  CutCandidateDeclarationTexts(*engine);
  EXPECT_EQ(readText("out\\doxod_s.txt"), full);
  EXPECT_EQ(readText("out\\doxod.txt"),
            "Орлов#Олег##01.02.1960#зарплата#100\r\nОрлов#Олег##01.02.1960#вклад#7\r\n");
  EXPECT_EQ(readText("out\\doxod2.txt"), "Орлова#Олег##03.04.1965#пенсия#20\r\n");
  // Kinds without any text: both persons' files empty.
  EXPECT_EQ(readText("out\\akcii.txt"), "");
  EXPECT_EQ(readText("out\\trans2.txt"), "");

  // A second cut starts from the kept full text.
  CutCandidateDeclarationTexts(*engine);
  EXPECT_EQ(readText("out\\doxod_s.txt"), full);
  EXPECT_EQ(readText("out\\doxod2.txt"), "Орлова#Олег##03.04.1965#пенсия#20\r\n");
}

TEST_F(DeclarationCut, ACardWithOnePersonGivesTheSecondEmptyFiles) {
  card(1);
  writeText("out\\nedv.txt", "Орлова#Олег##03.04.1965#дом\r\nОрлов#Олег##01.02.1960#дача\r\n");
  writeText("out\\ppowners.txt", "Орлова#Олег##03.04.1965#1#Орлов\r\n");
  CutCandidateDeclarationTexts(*engine);
  EXPECT_EQ(readText("out\\nedv.txt"), "Орлов#Олег##01.02.1960#дача\r\n");
  EXPECT_EQ(readText("out\\nedv2.txt"), "");
  EXPECT_EQ(readText("out\\ppowners2.txt"), "");
}

TEST_F(DeclarationCut, TheCoOwnersStayWholeAndTheSpouseGetsHisOwn) {
  card(2);
  const QString owners = "Орлов#Олег##01.02.1960#1#Орлова\r\nОрлова#Олег##03.04.1965#1#Орлов\r\n";
  writeText("out\\ppowners.txt", owners);
  writeText("out\\cpowners2.txt", "stale\r\n");
  CutCandidateDeclarationTexts(*engine);
  EXPECT_EQ(readText("out\\ppowners.txt"), owners); // it goes to the medium as it is
  EXPECT_EQ(readText("out\\ppowners2.txt"), "Орлова#Олег##03.04.1965#1#Орлов\r\n");
  EXPECT_EQ(readText("out\\cpowners2.txt"), "");
}

TEST_F(DeclarationCut, MediumPathsJoinOnce) {
  EXPECT_EQ(MediumPath("A:\\\\", "upol.txt"), "A:\\upol.txt");
  EXPECT_EQ(MediumPath("c:\\export\\", "upol.txt"), "c:\\export\\upol.txt");
}

} // namespace

namespace {

// The out folder reached as another drive, and a campaign's folder: the
// documents' copy refuses them before anything runs, and a file of the copy that did not reach the medium
// never takes the out folder's own file of its name with it.
TEST_F(ExportDocs, TheOutFolderUnderAnotherNameIsNoMedium) {
  platform::DriveMap::instance().setDrive(u'Y', drive.host(winPath("out")));
  const QMap<QString, QByteArray> out = [this] {
    QMap<QString, QByteArray> found;
    for (const QString& name : platform::files::listFiles(winPath("out")))
      found[name] = platform::files::readFile(winPath("out\\") + name);
    return found;
  }();
  MediumCopyReport report;
  CopyMedium outFolder("Y:\\");
  try {
    PrepareExportDocs(*engine, ExportDocsKind::Regional, outFolder, DocsProgress(), report);
    ADD_FAILURE() << "the out folder was taken as the medium";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), "Папка Y:\\ не может быть носителем: это общая папка выгрузки всех кампаний");
  }
  // A campaign's folder is refused as well, and the box says no more than
  // that: the command ends.
  try {
    CopyMedium campaignFolder(winPath("base1\\clean\\"));
    PrepareExportDocs(*engine, ExportDocsKind::Regional, campaignFolder, DocsProgress(), report);
    ADD_FAILURE() << "a campaign's folder was taken as the medium";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), "Папка " + winPath("base1\\clean\\") +
                               " не может быть носителем: это папка чистых шаблонов кампании в папке " +
                               winPath("base1\\") + ", с файлами которой работает команда");
  }
  EXPECT_TRUE(office.calls().isEmpty());
  LeaveNoOlderOnMedium(*engine, outFolder, "kand_pr.doc", report);
  EXPECT_EQ(report.removed, QStringList());
  EXPECT_EQ(report.kept, QStringList({"kand_pr.doc (это файл папки выгрузки " + winPath("out\\") + ")"}));
  QMap<QString, QByteArray> after;
  for (const QString& name : platform::files::listFiles(winPath("out")))
    after[name] = platform::files::readFile(winPath("out\\") + name);
  EXPECT_EQ(after, out);
}

} // namespace
