// The copy of the export to a medium: the check's verdict and the operator's
// answer, the chooser's cancel, which texts reach the medium for which
// settings, the declaration batch with its new diskette, the Word question,
// the spreadsheet, and copies that failed and documents asked for that are not
// on the medium named in one box.
#include "export/mediumcopy.h"
#include "platform/core/asidefile.h"
#include "platform/core/paths.h"
#include "support/engine_tables_fixture.h"
#include "support/file_size_limit.h"
#include "support/locked_file.h"
#include "support/on_each_box.h"
#include "support/open_descriptors.h"
#include "support/out_folders.h"
#include "support/recording_office.h"
#include "support/swap_medium.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>
#include <optional>

namespace {

using testsupport::descriptorsInto;

const QString kDone = QStringLiteral("Копирование сведений завершено");
const QString kFailedCheck = QStringLiteral("Внимание! Обнаружены существенные ошибки в заполнении сведений. "
                                            "Сведения НЕ будут приняты в Комиссии. Продолжить копирование на "
                                            "другой носитель?");
const QString kWord =
    QStringLiteral("Преобразовать экспортируемые сведения в файлы Microsoft Word? В зависимости "
                   "от объема представляемых сведений и производительности ПК для выполнения "
                   "данной операции может потребоваться до 30 минут");
const QString kDiskette = QStringLiteral("Вставьте новую дискету для экспорта сведений о доходах кандидатов");

const QStringList kEveryText{
    "union_irpg.txt", "members_irpg.txt", "union_ag.txt", "members_ag.txt", "groups.txt",   "pres.txt",
    "union.txt",      "union_gl.txt",     "prop.txt",     "mazh.txt",       "upol.txt",     "upol_r.txt",
    "dover.txt",      "kdover.txt",       "ig.txt",       "account.txt",    "income.txt",   "opaper.txt",
    "stock.txt",      "property.txt",     "carz.txt",     "ppowners.txt",   "cpowners.txt", "obeez.txt",
    "usage.txt",      "Kand_S.xls"};
const QStringList kDeclarations{"account.txt",  "income.txt", "opaper.txt",   "stock.txt",
                                "property.txt", "carz.txt",   "ppowners.txt", "cpowners.txt"};

class MediumCopy : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    QDir().mkpath(drive.host(winPath("medium")));
    for (const QString& name : kEveryText)
      writeText("out\\" + name, name);
    table("union", "c", "union.dbf");
    table("jlist", "c", "jlist.dbf");
  }
  void TearDown() override { platform::DriveMap::instance().removeDrive(u'A'); }

  void settings(const QString& defaults) {
    writeText("base1\\list\\settings.ini", "[defaults]\r\n" + defaults);
  }
  void declarations() { table("union", "a", "union.dbf", {{{"DSLP", "01.06.2027"}}}); }

  void run(const ExportMenuGates& gates, bool regional = false) {
    exported = 0;
    documents.clear();
    MediumCopySteps steps;
    steps.reviewAssociation = [this] { ++reviews; };
    steps.checkAndExport = [this] {
      ++exported;
      checkPassed = verdict;
      CheckExportOutcome outcome;
      outcome.written = exportWrites;
      outcome.failedTexts = exportFailed;
      outcome.failureReasons = exportReasons;
      return outcome;
    };
    steps.chooseFolder = [this] { return destination; };
    steps.documents = [this](ExportDocsKind kind, CopyMedium& medium, MediumCopyReport& report) {
      documents << QStringLiteral("%1 %2").arg(int(kind)).arg(medium.destination());
      if (makeDocuments) makeDocuments(kind, medium, report);
    };
    CopyExportToMedium(*engine, winPath("Main.ini"), gates, regional, checkPassed, steps);
  }

  QStringList medium() { return platform::files::listFiles(winPath("medium")); }

  bool verdict = true;
  bool exportWrites = true;
  // The texts the export failed to write, with their reasons.
  QStringList exportFailed;
  QHash<QString, QString> exportReasons;
  bool checkPassed = true;
  int exported = 0;
  int reviews = 0;
  QString destination = winPath("medium\\");
  QStringList documents;
  // The documents' run itself; none unless a test sets it.
  std::function<void(ExportDocsKind, CopyMedium&, MediumCopyReport&)> makeDocuments;
};

QStringList sorted(QStringList names) {
  names.sort(Qt::CaseInsensitive);
  return names;
}

TEST_F(MediumCopy, AFailedCheckAsksAndNoEndsIt) {
  verdict = false;
  dialogs.no(kFailedCheck);
  run(ExportMenuGates());
  dialogs.verify();
  EXPECT_FALSE(checkPassed);
  EXPECT_TRUE(medium().isEmpty());

  dialogs.yes(kFailedCheck).yes(kWord).ok(kDone);
  run(ExportMenuGates());
  dialogs.verify();
  EXPECT_TRUE(checkPassed);
  EXPECT_EQ(documents, QStringList("1 " + destination));
}

TEST_F(MediumCopy, AnExportThatStoppedCopiesNothing) {
  exportWrites = false;
  run(ExportMenuGates());
  dialogs.verify();
  EXPECT_TRUE(medium().isEmpty());
}

// Nothing was copied, so nothing says the copy is done: the association's
// review prompt is the only box.
TEST_F(MediumCopy, ACancelledChoiceCopiesNothingAndEndsWithoutABox) {
  destination.clear();
  settings("vtype=1\r\n");
  dialogs.ok();
  run(ExportMenuGates());
  dialogs.verify();
  EXPECT_EQ(reviews, 1);
  EXPECT_TRUE(medium().isEmpty());
}

TEST_F(MediumCopy, SettingsChooseTheFilesOnTheMedium) {
  ExportMenuGates association;
  association.N7 = association.N9 = association.N10 = association.N28 = true;
  ExportMenuGates candidate;
  candidate.N8 = candidate.N10 = candidate.nkpdover = true;
  const struct {
    const char* settings;
    ExportMenuGates gates;
    bool declarations;
    bool regional;
    bool word; // the Word question comes
    QStringList files;
  } cases[] = {
      {"vtype=1\r\nurovproved=4\r\n",
       association,
       false,
       false,
       false,
       {"union.txt", "prop.txt", "upol.txt", "dover.txt"}},
      {"vtype=1\r\nurovproved=4\r\npvz=1\r\ncobool=1\r\n", association, true, false, false,
       QStringList(kDeclarations) << "union.txt"
                                  << "prop.txt"
                                  << "mazh.txt"
                                  << "upol.txt"
                                  << "dover.txt"
                                  << "obeez.txt"
                                  << "usage.txt"},
      {"vtype=0\r\n", candidate, true, true, true,
       QStringList(kDeclarations) << "pres.txt"
                                  << "union_gl.txt"
                                  << "ig.txt"
                                  << "upol.txt"
                                  << "kdover.txt"
                                  << "Kand_S.xls"},
      {"vtype=2\r\nrefer=1\r\nref_iklevel=2\r\n",
       association,
       true,
       false,
       false,
       {"union_irpg.txt", "members_irpg.txt"}},
      {"vtype=2\r\nrefer=1\r\nref_iklevel=1\r\nref_subjcod=7\r\n",
       association,
       false,
       true,
       false,
       {"union_ag.txt", "members_ag.txt", "Kand_S.xls"}},
      {"vtype=0\r\nrefer=2\r\n", candidate, true, false, true, {}},
      {"vtype=2\r\nrgbool=1\r\nrgedit=1\r\n", ExportMenuGates(), false, false, false, {"groups.txt"}},
  };
  for (const auto& c : cases) {
    for (const QString& name : medium())
      platform::files::removeFile(winPath("medium\\" + name));
    platform::files::removeFile(path("a", "union.dbf"));
    if (c.declarations) declarations();
    settings(QString::fromUtf8(c.settings));
    if (QString::fromUtf8(c.settings).contains("vtype=1")) dialogs.ok();
    if (c.word) dialogs.no(kWord);
    dialogs.ok(kDone);
    run(c.gates, c.regional);
    dialogs.verify();
    EXPECT_EQ(medium(), sorted(c.files)) << c.settings;
  }
}

TEST_F(MediumCopy, TheRootOfDriveAAsksForANewDiskette) {
  platform::DriveMap::instance().setDrive(u'A', drive.host(winPath("medium")));
  settings("vtype=2\r\n");
  for (const char* root : {"A:\\\\", "a:\\\\"}) {
    destination = QString::fromLatin1(root);
    declarations();
    dialogs.ok(kDiskette).ok(kDone);
    run(ExportMenuGates());
    dialogs.verify();
    EXPECT_TRUE(medium().contains("income.txt"));
    // No declarations, no diskette.
    platform::files::removeFile(path("a", "union.dbf"));
    dialogs.ok(kDone);
    run(ExportMenuGates());
    dialogs.verify();
  }
  // A folder of drive A is no new diskette.
  QDir().mkpath(drive.host(winPath("medium\\sub")));
  destination = "A:\\sub\\";
  declarations();
  dialogs.ok(kDone);
  run(ExportMenuGates());
  dialogs.verify();
}

TEST_F(MediumCopy, TheCandidatesCardAlsoOpensTheDeclarationBatch) {
  settings("vtype=2\r\n");
  table("jlist", "a", "jlist.dbf", {{{"LNUM", "1"}, {"FIRST_NAME", "Олег"}}});
  dialogs.ok(kDone);
  run(ExportMenuGates());
  dialogs.verify();
  EXPECT_EQ(medium(), sorted(kDeclarations));
}

TEST_F(MediumCopy, FailedCopiesAreNamedInOneBox) {
  settings("vtype=2\r\n");
  declarations();
  destination = winPath("gone\\");
  dialogs.ok();
  run(ExportMenuGates());
  const auto boxes = dialogs.boxes();
  dialogs.verify();
  EXPECT_EQ(boxes.last().caption, "Списки БД");
  for (const QString& name : kDeclarations)
    EXPECT_TRUE(boxes.last().text.contains(name)) << boxes.last().text.toStdString();
  EXPECT_FALSE(boxes.last().text.contains("obeez.txt"));
}

// A text the export failed to write is missing from the medium, even when an
// older one of its name is still in the out folder: the last box names it
// instead of calling the copy done. Texts the copy does not take (the
// declarations without declaration data) are not named.
TEST_F(MediumCopy, TextsTheExportFailedToWriteAreNamedInsteadOfDone) {
  settings("vtype=2\r\n");
  exportFailed = QStringList{"income.txt", "stock.txt"};
  exportReasons.insert("income.txt", "Is a directory");
  const QString missing = "Копирование сведений не завершено: файлы, которые не удалось записать при "
                          "выгрузке, на носитель не скопированы: income.txt (Is a directory), stock.txt";
  declarations();
  dialogs.ok(missing);
  run(ExportMenuGates());
  dialogs.verify();
  EXPECT_EQ(medium(), sorted(QStringList(kDeclarations).filter(QRegularExpression("^(?!income|stock)"))));

  platform::files::removeFile(path("a", "union.dbf"));
  dialogs.ok(kDone);
  run(ExportMenuGates());
  dialogs.verify();

  // With copies that failed as well: one box names both.
  declarations();
  destination = winPath("gone\\");
  dialogs.ok();
  run(ExportMenuGates());
  const auto boxes = dialogs.boxes();
  dialogs.verify();
  EXPECT_TRUE(boxes.last().text.startsWith(missing + "\n\nНе удалось скопировать на носитель файлы"))
      << boxes.last().text.toStdString();
  EXPECT_TRUE(boxes.last().text.contains("account.txt"));
}

// A declaration text of this copy that does not reach a medium holding an
// earlier copy leaves no older text of its name there beside the new ones:
// the older one is removed and the last box says so, or, where it cannot be
// removed, says that it is still there. The other texts are this run's.
TEST_F(MediumCopy, ATextThatDoesNotReachTheMediumLeavesNoOlderOneThere) {
  settings("vtype=2\r\n");
  declarations();
  enum Cause { Unwritten, NoOutFile, CopyFails };
  const QString unwritten = "Копирование сведений не завершено: файлы, которые не удалось записать при "
                            "выгрузке, на носитель не скопированы: income.txt (Is a directory)";
  const QString copyFailed =
      "Не удалось скопировать на носитель файлы (носитель заполнен или защищен от записи?): income.txt";
  const QString removed =
      "Прежние файлы, не замененные файлами этой выгрузки, удалены с носителя: income.txt";
  const QString kept =
      "Прежние файлы, не замененные файлами этой выгрузки, остались на носителе (удалить их не "
      "удалось): income.txt (" +
      LockedFile::reason() + ")";
  const QString done = "Копирование сведений завершено";
  const struct {
    const char* name;
    Cause cause;
    bool locked; // the older text cannot be removed
    QString box;
    platform::Icon icon;
  } cases[] = {
      {"the export could not write it", Unwritten, false, unwritten + "\n\n" + removed,
       platform::Icon::Warning},
      {"its out file is missing", NoOutFile, false, done + "\n\n" + removed, platform::Icon::Information},
      {"its copy fails", CopyFails, false, copyFailed + "\n\n" + removed, platform::Icon::Warning},
      {"the export could not write it, kept", Unwritten, true, unwritten + "\n\n" + kept,
       platform::Icon::Warning},
      {"its out file is missing, kept", NoOutFile, true, done + "\n\n" + kept, platform::Icon::Warning},
      {"its copy fails, kept", CopyFails, true, copyFailed + "\n\n" + kept, platform::Icon::Warning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& name : kDeclarations)
      writeText("medium\\" + name, "older " + name);
    exportFailed.clear();
    exportReasons.clear();
    writeText("out\\income.txt", "income.txt");
    if (c.cause == Unwritten) {
      exportFailed << "income.txt";
      exportReasons.insert("income.txt", "Is a directory");
    }
    if (c.cause == NoOutFile) platform::files::removeFile(winPath("out\\income.txt"));
    // A medium without room for the text: it cannot grow past 1,000 bytes.
    if (c.cause == CopyFails) writeText("out\\income.txt", QString(4000, 'x'));
    {
      std::optional<LockedFile> lock;
      if (c.locked) {
        lock.emplace(drive.host(winPath("medium\\income.txt")));
        if (!lock->locked()) GTEST_SKIP() << "no immutable flag here";
      }
      dialogs.ok(c.box);
      std::optional<testsupport::FileSizeLimit> full;
      if (c.cause == CopyFails) full.emplace(1000);
      run(ExportMenuGates());
    }
    const auto boxes = dialogs.boxes();
    dialogs.verify();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last().icon, c.icon);
    QStringList onMedium = kDeclarations;
    if (!c.locked) onMedium.removeOne("income.txt");
    EXPECT_EQ(medium(), sorted(onMedium));
    for (const QString& name : onMedium)
      EXPECT_EQ(readText("medium\\" + name), name == "income.txt" ? "older " + name : name)
          << name.toStdString();
  }
}

TEST_F(MediumCopy, AStoppedDocumentsRunAlsoNamesTheFailedCopies) {
  settings("vtype=0\r\n");
  writeText("base1\\list\\code.ini", "[defaults]\r\n");
  // A folder where the documents' run must write a file stops it.
  ASSERT_TRUE(QDir().mkpath(drive.host(path("o", "code.ini"))));
  makeDocuments = [this](ExportDocsKind kind, CopyMedium& medium, MediumCopyReport& report) {
    PrepareExportDocs(*engine, kind, medium, DocsProgress(), report);
  };
  destination = winPath("gone\\");
  ExportMenuGates gates;
  gates.N8 = true;
  dialogs.yes(kWord);
  try {
    run(gates);
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(),
              platform::files::copyFailureText(path("l", "code.ini"), path("o", "code.ini"),
                                               platform::systemErrorText(EISDIR)) +
                  ". Подготовка документов прервана.\n\nНе удалось скопировать на носитель файлы "
                  "(носитель заполнен или защищен от записи?): pres.txt, union_gl.txt");
  }
  dialogs.verify();
}

// The documents' run stopped after a stage whose document failed to reach the
// medium: the one box names that document beside the texts.
TEST_F(MediumCopy, AStoppedDocumentsRunNamesTheDocumentsThatDidNotReachTheMedium) {
  testsupport::RecordingOffice office;
  settings("vtype=0\r\n");
  writeText("base1\\list\\code.ini", "[defaults]\r\n");
  writeText("out\\upol.doc", "upol.doc");
  table("pres", "a", "pres.dbf", {{{"CODE", "ПП"}}});
  table("jlist", "a", "jlist.dbf");
  // The declarations' stage cannot write a person's text.
  ASSERT_TRUE(QDir().mkpath(drive.host(path("o", "doxod2.txt"))));
  makeDocuments = [this](ExportDocsKind kind, CopyMedium& medium, MediumCopyReport& report) {
    PrepareExportDocs(*engine, kind, medium, DocsProgress(), report);
  };
  destination = winPath("gone\\");
  ExportMenuGates gates;
  gates.N8 = true;
  dialogs.yes(kWord).yes().no().no().yes();
  try {
    run(gates);
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(),
              "Не удалось записать файл " + path("o", "doxod2.txt") + ": " +
                  platform::systemErrorText(EISDIR) +
                  ". Подготовка документов прервана.\n\nКопирование сведений не завершено: документы Word на "
                  "носитель не скопированы: ist_dxd.doc (не подготовлен: подготовка документов прервана)\n\n"
                  "Не удалось скопировать на носитель файлы (носитель заполнен или защищен от записи?): "
                  "pres.txt, union_gl.txt, upol.doc");
  }
  dialogs.verify();
}

// A document the operator asked for that is not on the medium at the end (its
// Word run failed, or a run told good left none) keeps the copy from saying
// done: the last box names it with its reason, and its older file goes. A
// document declined is not named, and its older file stays.
TEST_F(MediumCopy, ADocumentAskedForAndNotOnTheMediumIsNamedInsteadOfDone) {
  settings("vtype=1\r\nurovproved=1\r\n");
  writeText("base1\\list\\code.ini", "[defaults]\r\n");
  makeDocuments = [this](ExportDocsKind kind, CopyMedium& medium, MediumCopyReport& report) {
    PrepareExportDocs(*engine, kind, medium, DocsProgress(), report);
  };
  const QString notCopied = "Копирование сведений не завершено: документы Word на носитель не скопированы: ";
  const QString removed = "\n\nПрежние файлы, не замененные файлами этой выгрузки, удалены с носителя: ";
  const struct {
    const char* name;
    bool wordFails;
    QList<bool> asked; // the answers to the five stages
    QString box;
    platform::Icon icon;
    QStringList onMedium; // this run's documents on the medium
  } cases[] = {
      {"the Word run failed",
       true,
       {false, false, false, true, false},
       notCopied + "upol_r.doc (не подготовлен: ошибка при работе с документом Word)" + removed +
           "upol_r.doc",
       platform::Icon::Warning,
       {}},
      {"the run left no document",
       false,
       {true, true, false, false, false},
       notCopied + "upol.doc (не подготовлен: документ не сохранен в папке выгрузки)" + removed + "upol.doc",
       platform::Icon::Warning,
       {"kand_pr.doc"}},
      {"every run good",
       false,
       {true, false, true, false, false},
       kDone,
       platform::Icon::None,
       {"dover.doc", "kand_pr.doc"}},
  };
  const QStringList older{"dover.doc", "kand_pr.doc", "upol.doc", "upol_r.doc"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::RecordingOffice office;
    if (c.wordFails) office.failAt("runMacro");
    for (const QString& name : older)
      writeText("medium\\" + name, "older");
    // What the templates leave in the out folder: no upol.doc.
    for (const char* name : {"kand_pr.doc", "dover.doc", "upol_r.doc", "ist_dxd.doc"})
      writeText("out\\" + QString::fromLatin1(name), QString::fromLatin1(name));
    dialogs.ok().yes(kWord); // the association's review prompt first
    for (const bool yes : c.asked) {
      yes ? dialogs.yes() : dialogs.no();
      if (yes && c.wordFails) dialogs.ok("Возникла ошибка при выполнении макроса в документе Word");
    }
    dialogs.ok(c.box);
    run(ExportMenuGates());
    ASSERT_FALSE(dialogs.boxes().isEmpty());
    EXPECT_EQ(dialogs.boxes().last().icon, c.icon);
    dialogs.verify();
    for (const QString& name : older) {
      const bool thisRun = c.onMedium.contains(name);
      const bool gone = !thisRun && c.box.contains(name);
      EXPECT_EQ(platform::files::fileExists(winPath("medium\\" + name)), !gone) << name.toStdString();
      if (!gone) {
        EXPECT_EQ(readText("medium\\" + name), thisRun ? name : "older") << name.toStdString();
      }
    }
  }

  // A document copied is looked for on the medium at the end: one gone from
  // it since (the medium taken out) is named as well.
  testsupport::RecordingOffice office;
  makeDocuments = [this](ExportDocsKind kind, CopyMedium& medium, MediumCopyReport& report) {
    PrepareExportDocs(*engine, kind, medium, DocsProgress(), report);
    platform::files::removeFile(winPath("medium\\kand_pr.doc"));
  };
  dialogs.ok().yes(kWord).yes().no().no().no().no();
  dialogs.ok(notCopied + "kand_pr.doc (скопирован, но на носителе его нет)");
  run(ExportMenuGates());
  dialogs.verify();
}

// The medium folder held by the copy: a diskette taken out at the new
// diskette's box, a medium taken out or replaced between two copies or while
// a box is up, and a system where no folder can be held.
class HeldCopy : public MediumCopy {
protected:
  void SetUp() override {
    MediumCopy::SetUp();
    settings("vtype=0\r\n");
    declarations();
    gates.N8 = true;
    platform::files::setRootHook([this](const QString&) { return std::optional<bool>(mounted); });
  }
  void TearDown() override {
    platform::files::setRootHook({});
    platform::files::setCopyHook({});
    platform::files::setHoldingHook({});
    platform::files::setHeldFolderHook({});
    MediumCopy::TearDown();
  }

  // Every read, copy and removal through the medium folder held fails, as a
  // medium pulled out without unmounting fails them, once `copies` copies
  // went through it. Its file system's flush is left alone: a flush refused
  // is told by a test of its own.
  void failAfterCopies(int copies) {
    copiesThrough = 0;
    platform::files::setHeldFolderHook([this, copies](platform::files::HeldAccess access, const QString&) {
      if (access == platform::files::HeldAccess::FlushAll) return 0;
      if (copiesThrough >= copies) return ENOTCONN;
      if (access == platform::files::HeldAccess::Copy) ++copiesThrough;
      return 0;
    });
  }

  QString host() const { return drive.host(winPath("medium")); }
  // Where the medium taken out goes.
  QString away() const { return host() + ".away"; }
  // The host files of a folder, by name.
  static QMap<QString, QByteArray> in(const QString& hostFolder) {
    QMap<QString, QByteArray> found;
    const QMap<QString, QByteArray> all = filesUnder(hostFolder);
    for (auto it = all.begin(); it != all.end(); ++it)
      found[it.key().mid(hostFolder.size() + 1)] = it.value();
    return found;
  }
  // The out folder's files of these names, as a medium should hold them.
  QMap<QString, QByteArray> outFiles(const QStringList& names) const {
    QMap<QString, QByteArray> files;
    for (const QString& name : names)
      files[name] = platform::files::readFile(winPath("out\\" + name));
    return files;
  }
  // Every file of the drive but the media: the campaigns, and the out
  // folder and the journal unless a documents' run writes there.
  QMap<QString, QByteArray> campaigns(bool withOutAndJournal = true) const {
    QMap<QString, QByteArray> found = filesUnder(drive.root());
    const QStringList written{drive.host(winPath("out")) + "/", drive.host(winPath("base1\\log")) + "/"};
    found.removeIf([&](const auto& file) {
      if (file.key().startsWith(host())) return true;
      return !withOutAndJournal && (file.key().startsWith(written[0]) || file.key().startsWith(written[1]));
    });
    return found;
  }

  ExportMenuGates gates;
  // Whether the medium folder counts as a file system's root.
  bool mounted = true;
  int copiesThrough = 0; // copies gone through the folder held (failAfterCopies)
};

const QStringList kMainBatch{"pres.txt", "union_gl.txt"};
const QStringList kDeclarationBatch{"pres.txt",   "ig.txt",       "union_gl.txt", "account.txt",
                                    "income.txt", "opaper.txt",   "stock.txt",    "property.txt",
                                    "carz.txt",   "ppowners.txt", "cpowners.txt"};
const QString kNoDiskette =
    "Новая дискета не найдена: папки A:\\ нет или это не корень дискеты (дискета не вставлена). Вставьте "
    "дискету и нажмите OK или нажмите «Отмена», чтобы прекратить копирование; сведения о доходах кандидатов "
    "тогда не будут скопированы";

// The diskette taken out at the new diskette's box, its mount-point folder
// left bare or gone: a box says no diskette is there; OK looks again, and
// «Отмена» ends the copy with no Word question and no spreadsheet, the last
// box naming what was not copied. A diskette put in then takes the batch, as
// does the folder at the path of a drive A that is no medium's root.
TEST_F(HeldCopy, NoNewDisketteAtItsBoxIsToldAndEndsTheCopy) {
  platform::DriveMap::instance().setDrive(u'A', host());
  destination = "A:\\\\";
  enum Left { Bare, Gone };
  const struct {
    const char* name;
    bool root;                       // the drive's folder is a medium's root
    Left left;                       // what the diskette taken out leaves
    QList<platform::Answer> answers; // to the no-diskette boxes
    bool inserted;                   // a diskette is put in at the last no-diskette box
  } cases[] = {
      {"a bare folder, «Отмена»", true, Bare, {platform::Answer::Cancel}, false},
      {"no folder, OK, then «Отмена»", true, Gone, {platform::Answer::Ok, platform::Answer::Cancel}, false},
      {"a bare folder, OK once a diskette is in", true, Bare, {platform::Answer::Ok}, true},
      {"no root: the folder taken as it is", false, Bare, {}, false},
      {"no root, no folder, «Отмена»", false, Gone, {platform::Answer::Cancel}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(away()).removeRecursively();
    QDir(host()).removeRecursively();
    QDir().mkpath(host());
    mounted = c.root;
    const QMap<QString, QByteArray> before = campaigns();
    int noDisketteBoxes = 0;
    const testsupport::OnEachBox step([&](const QString& text) {
      if (text == kDiskette) {
        c.left == Bare ? testsupport::swapMedium(host(), away()) : void(QDir().rename(host(), away()));
        mounted = false;
      }
      if (text == kNoDiskette && ++noDisketteBoxes == c.answers.size() && c.inserted) {
        QDir().mkpath(host());
        mounted = true;
      }
    });
    const bool cancelled = !c.answers.isEmpty() && c.answers.last() == platform::Answer::Cancel;
    dialogs.ok(kDiskette);
    for (const platform::Answer answer : c.answers)
      dialogs.answer(answer, kNoDiskette);
    if (cancelled)
      dialogs.ok(
          "Копирование сведений не завершено: новая дискета не вставлена, на носитель не скопированы: " +
          QStringList(kDeclarationBatch).join(", ") +
          ", Kand_S.xls\n\nДокументы Word не подготовлены: копирование прекращено до вопроса о "
          "преобразовании сведений в файлы Microsoft Word");
    else
      dialogs.no(kWord).ok(kDone);
    run(gates, true);
    const auto boxes = dialogs.boxes();
    dialogs.verify();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last().icon, cancelled ? platform::Icon::Warning : platform::Icon::None);
    EXPECT_TRUE(documents.isEmpty());
    // The first diskette holds the main batch, this run's; the second the
    // rest, or nothing.
    EXPECT_EQ(in(away()), outFiles(kMainBatch));
    if (cancelled)
      EXPECT_EQ(in(host()), (QMap<QString, QByteArray>()));
    else
      EXPECT_EQ(in(host()), outFiles(QStringList(kDeclarationBatch) << "Kand_S.xls"));
    EXPECT_EQ(QFileInfo(host()).isDir(), c.left == Bare || c.inserted);
    EXPECT_EQ(campaigns(), before);
  }
}

// The medium replaced between two copies, or while a box is up: the copy
// stops there, nothing more goes to the folder at the path, nothing more is
// asked, and the last box names what did not reach the medium and never
// says done. Older files of those names go from the medium still held; those
// of a medium let go at the box are named as left on it.
TEST_F(HeldCopy, AMediumReplacedStopsTheCopy) {
  enum When { BetweenCopies, AtTheWordQuestion, AtADocumentsQuestion };
  const QString replaced = "Копирование сведений не завершено: папка " + winPath("medium\\") +
                           " во время копирования заменена другой (носитель извлечён или подменён), на "
                           "носитель не скопированы: ";
  const QString leftOn = "\n\nПрежние файлы с этими именами остались на извлечённом носителе: Kand_S.xls";
  const QString noQuestion = "\n\nДокументы Word не подготовлены: копирование прекращено до вопроса о "
                             "преобразовании сведений в файлы Microsoft Word";
  const struct {
    const char* name;
    When when;
    QString box;
    QStringList taken; // this run's files on the medium taken out
    QStringList older; // older files still there
  } cases[] = {
      {"between two copies",
       BetweenCopies,
       replaced +
           "income.txt, opaper.txt, stock.txt, property.txt, carz.txt, ppowners.txt, cpowners.txt, "
           "Kand_S.xls" +
           noQuestion +
           "\n\nПрежние файлы, не замененные файлами этой выгрузки, удалены с носителя: income.txt, "
           "stock.txt, "
           "Kand_S.xls",
       {"pres.txt", "union_gl.txt", "ig.txt", "account.txt"},
       {"other.txt"}},
      {"at the Word question",
       AtTheWordQuestion,
       replaced + "Kand_S.xls\n\nДокументы Word не подготовлены: копирование прекращено до их подготовки" +
           leftOn,
       kDeclarationBatch,
       {"other.txt", "Kand_S.xls"}},
      // The document asked for at that question is named; no later one is
      // asked for.
      {"at a document's question",
       AtADocumentsQuestion,
       replaced +
           "dover_k.doc, Kand_S.xls\n\nОстальные документы Word не предложены и не подготовлены: "
           "копирование прекращено" +
           leftOn,
       QStringList(kDeclarationBatch) << "upol.doc",
       {"other.txt", "Kand_S.xls"}},
  };
  const QString trustedPersons = "Подготовить список доверенных лиц кандидата?";
  writeText("base1\\list\\code.ini", "[defaults]\r\n");
  table("pres", "a", "pres.dbf", {{{"CODE", "ПП"}}});
  for (const char* name : {"upol.doc", "dover_k.doc"})
    writeText("out\\" + QString::fromLatin1(name), QString::fromLatin1(name));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(away()).removeRecursively();
    QDir(host()).removeRecursively();
    QDir().mkpath(host());
    for (const char* name : {"income.txt", "stock.txt", "Kand_S.xls", "other.txt"})
      writeText("medium\\" + QString::fromLatin1(name), "older");
    testsupport::RecordingOffice office;
    makeDocuments = [this](ExportDocsKind kind, CopyMedium& medium, MediumCopyReport& report) {
      PrepareExportDocs(*engine, kind, medium, DocsProgress(), report);
    };
    // The documents' run writes its handoff files into the out folder, and
    // the Word runner its records into the journal.
    const bool made = c.when == AtADocumentsQuestion;
    const QMap<QString, QByteArray> before = campaigns(!made);
    bool swapped = false;
    const auto swap = [&] {
      if (swapped) return;
      swapped = true;
      testsupport::swapMedium(host(), away());
    };
    if (c.when == BetweenCopies)
      platform::files::setCopyHook([&](const QString& to) {
        if (to.endsWith("account.txt")) swap();
      });
    const testsupport::OnEachBox step([&](const QString& text) {
      if ((c.when == AtTheWordQuestion && text == kWord) || (made && text == trustedPersons)) swap();
    });
    if (c.when == AtTheWordQuestion) dialogs.yes(kWord);
    if (made) dialogs.yes(kWord).yes().yes(trustedPersons);
    dialogs.ok(c.box);
    run(gates, true);
    platform::files::setCopyHook({});
    const auto boxes = dialogs.boxes();
    dialogs.verify();
    ASSERT_TRUE(swapped);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last().icon, platform::Icon::Warning);
    EXPECT_EQ(documents.size(), made ? 1 : 0);
    // Only the document made before the medium was replaced.
    EXPECT_EQ(office.calls().filter("openDocument(").size(), made ? 1 : 0);
    EXPECT_EQ(in(host()), (QMap<QString, QByteArray>()));
    QMap<QString, QByteArray> taken = outFiles(c.taken);
    for (const QString& name : c.older)
      taken[name] = "older";
    EXPECT_EQ(in(away()), taken);
    EXPECT_EQ(campaigns(!made), before);
  }
}

// No box of the copy, nor the Word runner's, keeps the medium open: the
// operator may take it out while reading any of them. A whole two-diskette
// copy with its documents puts on each diskette what it did before.
TEST_F(HeldCopy, NoBoxIsShownWithTheMediumOpen) {
  platform::DriveMap::instance().setDrive(u'A', host());
  destination = "A:\\\\";
  settings("vtype=1\r\nurovproved=1\r\n");
  writeText("base1\\list\\code.ini", "[defaults]\r\n");
  for (const char* name : {"kand_pr.doc", "dover.doc", "upol.doc"})
    writeText("out\\" + QString::fromLatin1(name), QString::fromLatin1(name));
  gates = ExportMenuGates();
  gates.N7 = true;
  makeDocuments = [this](ExportDocsKind kind, CopyMedium& medium, MediumCopyReport& report) {
    PrepareExportDocs(*engine, kind, medium, DocsProgress(), report);
  };
  testsupport::RecordingOffice office;
  QStringList open;
  int shown = 0;
  const testsupport::OnEachBox step([&](const QString& text) {
    ++shown;
    open << descriptorsInto({host(), away()});
    if (text == kDiskette) testsupport::swapMedium(host(), away());
    if (text == "Подготовить список доверенных лиц?") office.failAt("runMacro");
  });
  dialogs.ok().ok(kDiskette).yes(kWord).yes().no().yes();
  dialogs.ok("Возникла ошибка при выполнении макроса в документе Word");
  dialogs.no().no();
  dialogs.ok("Копирование сведений не завершено: документы Word на носитель не скопированы: dover.doc (не "
             "подготовлен: ошибка при работе с документом Word)");
  run(gates, true);
  dialogs.verify();
  EXPECT_EQ(shown, 10);
  EXPECT_EQ(open, QStringList());
  EXPECT_EQ(in(away()), outFiles({"union.txt"}));
  EXPECT_EQ(in(host()), outFiles(QStringList(kDeclarations) << "union.txt"
                                                            << "kand_pr.doc"
                                                            << "Kand_S.xls"));
}

// An older file of a name in another case of its letters, on a medium that
// tells cases apart, is the one the copy replaces: none is written beside it.
TEST_F(HeldCopy, AnOlderFileNamedInAnotherCaseIsReplaced) {
  settings("vtype=2\r\n");
  platform::files::removeFile(path("a", "union.dbf"));
  writeText("medium\\PRES.TXT", "older");
  writeText("medium\\other.txt", "older");
  const QMap<QString, QByteArray> before = campaigns();
  dialogs.ok(kDone);
  run(gates);
  dialogs.verify();
  EXPECT_EQ(in(host()), (QMap<QString, QByteArray>{
                            {"PRES.TXT", platform::files::readFile(winPath("out\\pres.txt"))},
                            {"union_gl.txt", platform::files::readFile(winPath("out\\union_gl.txt"))},
                            {"other.txt", "older"}}));
  EXPECT_EQ(campaigns(), before);
}

// A diskette replaced before the new diskette's box stops the copy there: no
// box asks for a new diskette, and the last box names the declaration texts
// and the Word documents not prepared.
TEST_F(HeldCopy, AStoppedCopyAsksForNoNewDiskette) {
  platform::DriveMap::instance().setDrive(u'A', host());
  destination = "A:\\\\";
  const QMap<QString, QByteArray> before = campaigns();
  platform::files::setCopyHook([this](const QString& to) {
    if (to.endsWith("/pres.txt") && !QFileInfo::exists(away())) testsupport::swapMedium(host(), away());
  });
  dialogs.ok(
      "Копирование сведений не завершено: папка A:\\ во время копирования заменена другой (носитель "
      "извлечён или подменён), на носитель не скопированы: union_gl.txt, ig.txt, account.txt, income.txt, "
      "opaper.txt, stock.txt, property.txt, carz.txt, ppowners.txt, cpowners.txt, Kand_S.xls\n\nДокументы "
      "Word не подготовлены: копирование прекращено до вопроса о преобразовании сведений в файлы Microsoft "
      "Word");
  run(gates, true);
  dialogs.verify();
  EXPECT_EQ(in(away()), outFiles({"pres.txt"}));
  EXPECT_EQ(in(host()), (QMap<QString, QByteArray>()));
  EXPECT_EQ(campaigns(), before);
}

// A medium pulled out without unmounting fails every read, copy and removal
// through the folder held, whether its path still stands or the folder moved
// away: the last box names, as possibly left, the older files of the names
// not copied that the folder had when the copy last read it (its look at the
// folder before a copy, a box's mark, this run's own files not among them),
// or says it knows none: a second diskette never inherits the first's.
TEST_F(HeldCopy, AMediumThatCannotBeReadNamesTheOlderFilesItHadWhenLastRead) {
  const QString failed =
      "Не удалось скопировать на носитель файлы (носитель заполнен или защищен от записи?): ";
  const QString mayBeLeft = "\n\nПрежние файлы с этими именами могли остаться на носителе (папку %1 не "
                            "удалось прочитать): income.txt, "
                            "stock.txt, Kand_S.xls";
  const QString noneKnown = "\n\nПрежние файлы с именами не скопированных файлов могли остаться на носителе "
                            "(папку %1 не удалось прочитать)";
  const QString replaced = "Копирование сведений не завершено: папка %1 во время копирования заменена другой "
                           "(носитель извлечён или подменён), на носитель не скопированы: ";
  const QString declarations =
      "account.txt, income.txt, opaper.txt, stock.txt, property.txt, carz.txt, ppowners.txt, cpowners.txt";
  const QString medium = winPath("medium\\");
  const struct {
    const char* name;
    int copies;        // copies that go through before everything fails
    bool movedAway;    // the folder moves away at the last of them
    bool twoDiskettes; // the second diskette fails from its first copy
    bool word;         // the Word question comes, and is answered «Нет»
    QString box;
    QStringList written; // this run's files on the medium (the first diskette)
  } cases[] = {
      {"the path standing",
       4,
       false,
       false,
       false,
       failed + "union_gl.txt, " + declarations + ", Kand_S.xls" + mayBeLeft.arg(medium),
       {"pres.txt", "union_gl.txt", "ig.txt"}},
      {"the folder moved away",
       4,
       true,
       false,
       false,
       replaced.arg(medium) + declarations + ", Kand_S.xls" + mayBeLeft.arg(medium),
       {"pres.txt", "union_gl.txt", "ig.txt"}},
      {"failing from the first copy",
       0,
       false,
       false,
       false,
       failed + "pres.txt, union_gl.txt, ig.txt, " + declarations + ", Kand_S.xls" + noneKnown.arg(medium),
       {}},
      {"the second diskette", 2, false, true, false,
       failed + "pres.txt, ig.txt, union_gl.txt, " + declarations + ", Kand_S.xls" + noneKnown.arg("A:\\"),
       kMainBatch},
      // The mark at the box cannot be read either: the copy stops as
      // replaced, and the spreadsheet's older file is named all the same.
      {"its mark at the Word question",
       4,
       false,
       false,
       true,
       replaced.arg(medium) + "Kand_S.xls\n\n" + failed + "union_gl.txt, " + declarations +
           mayBeLeft.arg(medium),
       {"pres.txt", "union_gl.txt", "ig.txt"}},
  };
  // The older union_gl.txt is replaced by the first copy of the name: this
  // run's file, never named when its second copy fails.
  const QStringList older{"income.txt", "stock.txt", "Kand_S.xls", "union_gl.txt", "other.txt"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(away()).removeRecursively();
    QDir(host()).removeRecursively();
    QDir().mkpath(host());
    for (const QString& name : older)
      writeText("medium\\" + name, "older");
    settings(c.word ? "vtype=0\r\n" : "vtype=2\r\n");
    if (c.twoDiskettes) {
      platform::DriveMap::instance().setDrive(u'A', host());
      destination = "A:\\\\";
    } else {
      destination = medium;
    }
    const QMap<QString, QByteArray> before = campaigns();
    failAfterCopies(c.copies);
    if (c.movedAway)
      platform::files::setCopyHook([&](const QString&) {
        if (copiesThrough == c.copies) testsupport::swapMedium(host(), away());
      });
    // The second diskette holds an older file of its own, never read.
    const testsupport::OnEachBox step([&](const QString& text) {
      if (text != kDiskette) return;
      testsupport::swapMedium(host(), away());
      writeText("medium\\stock.txt", "older 2");
    });
    if (c.twoDiskettes) dialogs.ok(kDiskette);
    if (c.word) dialogs.no(kWord);
    dialogs.ok(c.box);
    run(gates, true);
    platform::files::setCopyHook({});
    platform::files::setHeldFolderHook({});
    const auto boxes = dialogs.boxes();
    dialogs.verify();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last().icon, platform::Icon::Warning);
    QMap<QString, QByteArray> first;
    for (const QString& name : older)
      first[name] = "older";
    first.insert(outFiles(c.written));
    const bool moved = c.movedAway || c.twoDiskettes;
    EXPECT_EQ(in(moved ? away() : host()), first);
    // The second diskette keeps its own older file; the folder the moved one
    // left gets nothing.
    QMap<QString, QByteArray> second;
    if (c.twoDiskettes) second["stock.txt"] = "older 2";
    if (moved) {
      EXPECT_EQ(in(host()), second);
    }
    EXPECT_EQ(campaigns(), before);
  }
}

// The medium taken out at a box once every file and document due was on it:
// the last box says the copy is done, all written before the folder was
// replaced, with the information icon. Documents asked for at the Word
// question at its stop, or documents still to be offered after a middle
// one's question, keep it from saying done.
TEST_F(HeldCopy, AMediumReplacedOnceEverythingDueWasOnItIsDone) {
  const QString done = "Копирование сведений завершено: все файлы записаны на носитель до того, как папка " +
                       winPath("medium\\") + " была заменена другой (носитель извлечён или подменён)";
  const QString notDone = "Копирование сведений не завершено: папка " + winPath("medium\\") +
                          " во время копирования заменена другой (носитель извлечён или подменён)\n\n";
  const QString representatives = "Подготовить список уполномоченных представителей?";
  const QString trustedPersons = "Подготовить список доверенных лиц кандидата?";
  const QString partyTrusted = "Подготовить список доверенных лиц политической партии?";
  const QString property = "Подготовить сведения об имуществе?";
  const struct {
    const char* name;
    QList<std::pair<QString, bool>> answers; // after the Word question's
    bool word;                               // the Word question's answer
    QString swapAt;                          // the box at which the medium is taken out
    QString box;
    platform::Icon icon;
    QStringList taken;     // this run's files on the medium taken out
    QString spreadsheet{}; // an older spreadsheet on it; none made this run
  } cases[] = {
      {"the Word question, «Нет»", {}, false, kWord, done, platform::Icon::Information, kDeclarationBatch},
      // Left on the medium taken out, an older file passes for this run's.
      {"the Word question, «Нет», an older spreadsheet",
       {},
       false,
       kWord,
       done + "\n\nПрежние файлы с этими именами остались на извлечённом носителе: KAND_S.XLS",
       platform::Icon::Warning,
       kDeclarationBatch,
       "KAND_S.XLS"},
      {"the Word question, «Да»",
       {},
       true,
       kWord,
       notDone + "Документы Word не подготовлены: копирование прекращено до их подготовки",
       platform::Icon::Warning,
       kDeclarationBatch},
      {"a middle document's «Нет»",
       {{representatives, true}, {trustedPersons, false}},
       true,
       trustedPersons,
       notDone + "Остальные документы Word не предложены и не подготовлены: копирование прекращено",
       platform::Icon::Warning,
       QStringList(kDeclarationBatch) << "upol.doc"},
      {"the last document's «Нет»",
       {{representatives, true}, {trustedPersons, false}, {partyTrusted, false}, {property, false}},
       true,
       property,
       done,
       platform::Icon::Information,
       QStringList(kDeclarationBatch) << "upol.doc"},
  };
  writeText("base1\\list\\code.ini", "[defaults]\r\n");
  table("pres", "a", "pres.dbf", {{{"CODE", "ПП"}}});
  writeText("out\\upol.doc", "upol.doc");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(away()).removeRecursively();
    QDir(host()).removeRecursively();
    QDir().mkpath(host());
    writeText("medium\\other.txt", "older");
    if (!c.spreadsheet.isEmpty()) {
      writeText("medium\\" + c.spreadsheet, "older");
      platform::files::removeFile(winPath("out\\Kand_S.xls"));
    }
    const auto restore = qScopeGuard([this] { writeText("out\\Kand_S.xls", "Kand_S.xls"); });
    testsupport::RecordingOffice office;
    makeDocuments = [this](ExportDocsKind kind, CopyMedium& medium, MediumCopyReport& report) {
      PrepareExportDocs(*engine, kind, medium, DocsProgress(), report);
    };
    // The documents' run writes its handoff files into the out folder, and
    // the Word runner its records into the journal.
    const bool made = c.taken.contains("upol.doc");
    const QMap<QString, QByteArray> before = campaigns(!made);
    const testsupport::OnEachBox step([&](const QString& text) {
      if (text == c.swapAt && !QFileInfo::exists(away())) testsupport::swapMedium(host(), away());
    });
    c.word ? dialogs.yes(kWord) : dialogs.no(kWord);
    for (const auto& [question, yes] : c.answers)
      yes ? dialogs.yes(question) : dialogs.no(question);
    dialogs.ok(c.box);
    run(gates, !c.spreadsheet.isEmpty());
    const auto boxes = dialogs.boxes();
    dialogs.verify();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last().icon, c.icon);
    QMap<QString, QByteArray> taken = outFiles(c.taken);
    taken["other.txt"] = "older";
    if (!c.spreadsheet.isEmpty()) taken[c.spreadsheet] = "older";
    EXPECT_EQ(in(away()), taken);
    EXPECT_EQ(in(host()), (QMap<QString, QByteArray>()));
    EXPECT_EQ(campaigns(!made), before);
  }
}

// The medium answered at the new diskette's box, and full by the copy of the
// candidate's header text after it: a file of its name holding this run's
// bytes (its first copy on the same medium, kept, or the same text on
// another) stays and is named only among the failed copies; an older text of
// its name on another medium is removed and named, as a second diskette
// starts with none of the first's files.
TEST_F(HeldCopy, AHeaderTextsFailedSecondCopyKeepsTheMediumsFileOfThisRunsBytes) {
  platform::DriveMap::instance().setDrive(u'A', host());
  destination = "A:\\\\";
  const QString failed =
      "Не удалось скопировать на носитель файлы (носитель заполнен или защищен от записи?): pres.txt";
  const QByteArray pres = platform::files::readFile(winPath("out\\pres.txt"));
  enum Medium { Same, SameAddedTo, Another, AnotherCopy };
  const struct {
    const char* name;
    Medium medium;
    QString older{}; // the name of the other medium's pres.txt
    QByteArray olderBytes{};
  } cases[] = {
      {"the same medium", Same},
      {"the same medium, a file added at the box", SameAddedTo},
      {"another medium, an older header text", Another, "pres.txt", "older"},
      {"another medium, the same header text", Another, "pres.txt", pres},
      {"another medium, the same header text in capitals", Another, "PRES.TXT", pres},
      {"a copy of the medium", AnotherCopy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(away()).removeRecursively();
    QDir(host()).removeRecursively();
    QDir().mkpath(host());
    const QMap<QString, QByteArray> before = campaigns();
    bool boxShown = false;
    int failedCopies = 0;
    platform::files::setHeldFolderHook([&](platform::files::HeldAccess access, const QString&) {
      if (access != platform::files::HeldAccess::Copy || !boxShown || failedCopies > 0) return 0;
      ++failedCopies;
      return ENOSPC;
    });
    const testsupport::OnEachBox step([&](const QString& text) {
      if (text != kDiskette) return;
      boxShown = true;
      switch (c.medium) {
      case Same:
        break;
      case SameAddedTo:
        writeText("medium\\other.txt", "added");
        break;
      case Another:
        testsupport::swapMedium(host(), away());
        drive.writeFile(winPath("medium\\" + c.older), c.olderBytes);
        break;
      case AnotherCopy:
        testsupport::swapMediumForCopy(host(), away());
        break;
      }
    });
    const bool removed = c.medium == Another && c.olderBytes != pres;
    dialogs.ok(kDiskette).no(kWord);
    dialogs.ok(removed ? failed + "\n\nПрежние файлы, не замененные файлами этой выгрузки, удалены с "
                                  "носителя: pres.txt"
                       : failed);
    run(gates);
    platform::files::setHeldFolderHook({});
    const auto boxes = dialogs.boxes();
    dialogs.verify();
    EXPECT_EQ(failedCopies, 1);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last().icon, platform::Icon::Warning);
    QMap<QString, QByteArray> second = outFiles(QStringList(kDeclarationBatch).mid(1));
    if (c.medium == Same || c.medium == SameAddedTo || c.medium == AnotherCopy) second["pres.txt"] = pres;
    if (c.medium == SameAddedTo) second["other.txt"] = "added";
    if (c.medium == Another && !removed) second[c.older] = pres;
    EXPECT_EQ(in(host()), second);
    if (c.medium == Another || c.medium == AnotherCopy) {
      EXPECT_EQ(in(away()), outFiles(kMainBatch));
    }
    EXPECT_EQ(campaigns(), before);
  }
}

// The medium folder is read once for each file copied, and a failed copy's
// older file goes by that same look; at a box it is read only where the
// folder taken again after the box is compared with it (the Word question),
// not before the new diskette's box or the last box, after which nothing
// compares it.
TEST_F(HeldCopy, TheMediumIsReadOncePerFileAndOnlyForABoxAfterWhichItIsCompared) {
  platform::DriveMap::instance().setDrive(u'A', host());
  destination = "A:\\\\";
  const QMap<QString, QByteArray> before = campaigns();
  QStringList steps;
  int copies = 0;
  platform::files::setHeldFolderHook([&](platform::files::HeldAccess access, const QString&) {
    switch (access) {
    case platform::files::HeldAccess::Read:
      steps << "read";
      break;
    case platform::files::HeldAccess::Remove:
      steps << "remove";
      break;
    case platform::files::HeldAccess::Unlinked:
      steps << "unlinked";
      break;
    case platform::files::HeldAccess::FlushAll:
      steps << "flush";
      break;
    case platform::files::HeldAccess::Copy:
      steps << "copy";
      // The second diskette's account.txt does not fit.
      if (++copies == 6) return ENOSPC;
      break;
    }
    return 0;
  });
  const testsupport::OnEachBox step([&](const QString& text) {
    steps << (text == kDiskette ? "diskette box" : text == kWord ? "Word question" : "last box");
    if (text != kDiskette) return;
    testsupport::swapMedium(host(), away());
    writeText("medium\\account.txt", "older");
  });
  dialogs.ok(kDiskette).no(kWord);
  dialogs.ok(
      "Не удалось скопировать на носитель файлы (носитель заполнен или защищен от записи?): "
      "account.txt\n\nПрежние файлы, не замененные файлами этой выгрузки, удалены с носителя: account.txt");
  run(gates, true);
  dialogs.verify();
  QStringList expected;
  const auto copied = [&expected](int files) {
    for (int i = 0; i < files; ++i)
      expected << "read"
               << "copy";
  };
  // The file system is flushed once before the medium is let go with
  // anything written since its last flush, and before the copies are looked
  // for at the end.
  copied(2);
  expected << "flush"
           << "diskette box";
  copied(4);
  expected << "remove"
           << "unlinked";
  copied(7);
  expected << "flush"
           << "read"
           << "Word question"
           << "read";
  copied(1);
  expected << "flush"
           << "last box";
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(in(away()), outFiles(kMainBatch));
  EXPECT_EQ(in(host()), outFiles(QStringList(kDeclarationBatch).filter(QRegularExpression("^(?!account)"))
                                 << "Kand_S.xls"));
  EXPECT_EQ(campaigns(), before);
}

// A removal whose folder flush is refused after its unlink, or a flush of the
// medium's file system refused before the last box, is never told done: the
// file removed is named as left on the medium (gone from the folder, yet not
// known to be gone from the device), the files written as not written on it.
TEST_F(HeldCopy, WhatTheMediumWasNotFlushedWithIsNeverToldDone) {
  settings("vtype=2\r\n");
  const QString eio = platform::systemErrorText(EIO);
  const struct {
    const char* name;
    platform::files::HeldAccess refused;
    QString box;
    QStringList onMedium; // this run's files on the medium, beside the older other.txt
  } cases[] = {
      {"a removal's flush", platform::files::HeldAccess::Unlinked,
       kDone +
           "\n\nПрежние файлы, не замененные файлами этой выгрузки, остались на носителе (удалить их не "
           "удалось): Kand_S.xls (" +
           eio + ")",
       kDeclarationBatch},
      {"the flush before the last box", platform::files::HeldAccess::FlushAll,
       "Файлы, скопированные на носитель, не записаны на него: не удалось сбросить их на носитель (" + eio +
           "): pres.txt, union_gl.txt, ig.txt, account.txt, income.txt, opaper.txt, stock.txt, property.txt, "
           "carz.txt, ppowners.txt, cpowners.txt\n\nПрежние файлы, не замененные файлами этой выгрузки, "
           "остались на носителе (удалить их не удалось): Kand_S.xls (" +
           eio + ")",
       kDeclarationBatch},
  };
  // This run makes no spreadsheet: the medium's older one goes.
  platform::files::removeFile(winPath("out\\Kand_S.xls"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(host()).removeRecursively();
    QDir().mkpath(host());
    for (const char* name : {"Kand_S.xls", "other.txt"})
      writeText("medium\\" + QString::fromLatin1(name), "older");
    const QMap<QString, QByteArray> before = campaigns();
    int refusals = 0;
    platform::files::setHeldFolderHook([&](platform::files::HeldAccess access, const QString&) {
      if (access != c.refused) return 0;
      ++refusals;
      return EIO;
    });
    dialogs.ok(c.box);
    run(gates, true);
    platform::files::setHeldFolderHook({});
    const auto boxes = dialogs.boxes();
    dialogs.verify();
    EXPECT_EQ(refusals, 1);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last().icon, platform::Icon::Warning);
    QMap<QString, QByteArray> medium = outFiles(c.onMedium);
    medium["other.txt"] = "older";
    EXPECT_EQ(in(host()), medium);
    EXPECT_EQ(campaigns(), before);
  }
}

// The documents' run stopped once it put a file on the medium, and the flush
// of the medium's file system then refused: the one box of the stopped run
// names that file as not written on the medium, with the reason.
TEST_F(HeldCopy, AStoppedDocumentsRunNamesWhatTheMediumWasNotFlushedWith) {
  platform::DriveMap::instance().setDrive(u'A', host());
  destination = "A:\\";
  int refusals = 0;
  bool documentCopied = false;
  makeDocuments = [&](ExportDocsKind, CopyMedium& medium, MediumCopyReport& report) {
    CopyToMedium(*engine, "Kand_S.xls", medium, report);
    documentCopied = true;
    throw platform::Error("Подготовка документов прервана");
  };
  platform::files::setHeldFolderHook([&](platform::files::HeldAccess access, const QString&) {
    if (!documentCopied || access != platform::files::HeldAccess::FlushAll) return 0;
    ++refusals;
    return EIO;
  });
  dialogs.yes(kWord);
  std::optional<QString> box;
  try {
    run(gates, true);
  } catch (const platform::Error& e) {
    box = e.message();
  }
  platform::files::setHeldFolderHook({});
  dialogs.verify();
  EXPECT_TRUE(documentCopied);
  EXPECT_EQ(refusals, 1);
  ASSERT_TRUE(box.has_value()) << "the run did not stop";
  EXPECT_TRUE(box->startsWith("Подготовка документов прервана\n\n")) << box->toStdString();
  EXPECT_TRUE(box->contains("не удалось сбросить их на носитель (" + platform::systemErrorText(EIO) +
                            "): Kand_S.xls"))
      << box->toStdString();
}

// Where no folder can be held, the copy is refused before its first copy:
// the medium stays as it was.
TEST_F(HeldCopy, NoFolderHeldNoCopy) {
  writeText("medium\\income.txt", "older");
  const QMap<QString, QByteArray> before = campaigns();
  platform::files::setHoldingHook([] { return false; });
  dialogs.ok("Сведения на носитель не скопированы: система не даёт программе держать папку " +
             winPath("medium\\") +
             " открытой во время копирования (папка /proc/self/fd недоступна), и носитель, вставленный в это "
             "время вместо прежнего, или папка, оставшаяся от извлечённого, получили бы файлы прежнего");
  run(gates, true);
  const auto boxes = dialogs.boxes();
  dialogs.verify();
  ASSERT_FALSE(boxes.isEmpty());
  EXPECT_EQ(boxes.last().icon, platform::Icon::Error);
  EXPECT_EQ(in(host()), (QMap<QString, QByteArray>{{"income.txt", "older"}}));
  EXPECT_EQ(campaigns(), before);
}

} // namespace
