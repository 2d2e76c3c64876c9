// The commission's load of a medium folder on drive A: into the out folder,
// the reload of the reference books and the associations import.
#include "exchange/commission.h"

#include "engine/xdbengine.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "support/engine_tables_fixture.h"
#include "support/out_folders.h"

#include <QDir>

namespace files = platform::files;

namespace {

class CommissionTest : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    drive.mapDrive(u'A');
    dialogs.verify();
  }

  void put(const QString& winPath, const QByteArray& content = "x") { drive.writeFile(winPath, content); }
  QStringList outFiles() const { return files::listFiles(path("o", QString())); }
  static exchange::MediumChooser choosing(const QString& folder) {
    return [folder](const QString& caption) {
      EXPECT_EQ(caption, QStringLiteral("Выбор места загрузки"));
      return folder;
    };
  }
};

} // namespace

// A cancel, or a folder holding nothing the load copies (no file at all, only
// hidden ones, only what a write cut before its rename left beside its
// target), is refused before the out folder is cleared: it stays byte for
// byte. A leftover beside a file is passed over: only the file loads.
TEST_F(CommissionTest, ACancelOrAFolderWithNothingToLoadLeavesTheOutFolderAsItWas) {
  const QString refused = "В выбранной папке нет файлов для загрузки";
  const struct {
    const char* name;
    QString folder;       // as chosen, empty for a cancel
    QStringList files;    // what the folder holds beside a sub-folder
    QStringList loaded{}; // the out folder after the load; none: as before
  } cases[] = {
      {"a cancel", QString(), {}},
      {"no file", "A:\\empty\\", {}},
      {"only hidden files", "A:\\hidden\\", {".groups.txt", ".directory"}},
      {"only a cut write's leftover", "A:\\cut\\", {"groups.txt~asideq3x9kz"}},
      {"a leftover beside a file", "A:\\beside\\", {"groups.txt~asideq3x9kz", "ig.txt"}, {"ig.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(drive.host(path("o", QString()))).removeRecursively();
    put(path("o", "kand_pr.txt"), "old");
    put(path("o", "groups.txt"), "old groups");
    if (!c.folder.isEmpty()) QDir().mkpath(drive.host(c.folder + "sub"));
    for (const QString& name : c.files)
      put(c.folder + name, name.toUtf8());
    const auto before = filesUnder(drive.host(path("o", QString())));
    const bool loads = !c.loaded.isEmpty();
    if (!loads && !c.folder.isEmpty()) dialogs.ok(refused);
    EXPECT_EQ(exchange::LoadCommissionMedium(*engine, choosing(c.folder)), loads);
    dialogs.verify();
    if (loads) {
      EXPECT_EQ(outFiles(), c.loaded);
      for (const QString& name : c.loaded)
        EXPECT_EQ(files::readFile(path("o", name)), name.toUtf8());
    } else {
      EXPECT_EQ(filesUnder(drive.host(path("o", QString()))), before);
    }
  }
}

TEST_F(CommissionTest, OnlyTheFilesOfTheChosenFolderAreInTheOutFolder) {
  put(path("o", "old.txt"));
  for (const char* name : {"A:\\first\\kand_pr.txt", "A:\\first\\ig.txt", "A:\\first\\sub\\deep.txt",
                           "A:\\second\\kand_pr_s.txt"})
    put(name, name);
  EXPECT_TRUE(exchange::LoadCommissionMedium(*engine, choosing("A:\\first\\")));
  EXPECT_EQ(outFiles(), QStringList({"ig.txt", "kand_pr.txt"}));
  EXPECT_EQ(files::readFile(path("o", "ig.txt")), QByteArray("A:\\first\\ig.txt"));
  EXPECT_TRUE(exchange::LoadCommissionMedium(*engine, choosing("A:\\second\\")));
  EXPECT_EQ(outFiles(), QStringList({"kand_pr_s.txt"}));
}

TEST_F(CommissionTest, AFileThatCannotBeCopiedIsNamed) {
  // A folder of the out folder under the name of a medium file blocks its copy.
  QDir().mkpath(drive.host(path("o", "blocked.txt")));
  put("A:\\medium\\blocked.txt");
  put("A:\\medium\\kand_pr.txt");
  dialogs.ok();
  EXPECT_TRUE(exchange::LoadCommissionMedium(*engine, choosing("A:\\medium\\")));
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.boxes()[0].text.contains("blocked.txt")) << dialogs.boxes()[0].text.toStdString();
  EXPECT_TRUE(files::fileExists(path("o", "kand_pr.txt")));
}

TEST_F(CommissionTest, ReloadAskedNoDoesNothingAndAFailedInstallSaysSo) {
  dialogs.no("Загрузить справочники с носителя?");
  EXPECT_FALSE(exchange::ReloadReferenceBooks(*engine));
  // No Main.ini in the install folder.
  dialogs.yes("Загрузить справочники с носителя?")
      .ok("Внимание! Не найден основной файл настройки main.ini!")
      .ok("Обновление справочников не выполнено. Задача будет закрыта. Для продолжения работы запустите ее "
          "снова");
  EXPECT_TRUE(exchange::ReloadReferenceBooks(*engine));
}

// A reload of which a file could not be installed is not done: the list of
// what failed, then the box that says so; run again with the folder there,
// it is done.
TEST_F(CommissionTest, ReloadWithAFileNotInstalledSaysItIsNotDone) {
  put(winPath("install\\Main.ini"), files::readFile(winPath("Main.ini")));
  put(winPath("install\\CLSign.dbf"), "table");
  QDir().mkpath(drive.host(winPath("base3\\list")));
  dialogs.yes("Загрузить справочники с носителя?")
      .ok()
      .ok("Обновление справочников не выполнено. Задача будет закрыта. Для продолжения работы запустите ее "
          "снова");
  EXPECT_TRUE(exchange::ReloadReferenceBooks(*engine));
  ASSERT_EQ(dialogs.boxes().size(), 3);
  EXPECT_TRUE(dialogs.boxes()[1].text.contains(winPath("base2\\list\\CLSign.dbf")))
      << dialogs.boxes()[1].text.toStdString();
  EXPECT_TRUE(files::fileExists(winPath("base3\\list\\CLSign.dbf")));
  dialogs.verify();

  QDir().mkpath(drive.host(winPath("base2\\list")));
  dialogs.yes("Загрузить справочники с носителя?")
      .ok("Обновление справочников завершено. Задача будет закрыта. Для продолжения работы запустите ее "
          "снова");
  EXPECT_TRUE(exchange::ReloadReferenceBooks(*engine));
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(files::readFile(winPath(QStringLiteral("base%1\\list\\CLSign.dbf").arg(n))), "table") << n;
}

TEST_F(CommissionTest, AssociationsImport) {
  table("pubun", "c", "pubun.dbf");
  const QString text = "A:\\pubun.txt";
  put(text, platform::toCp1251("101#Союз садоводов#1#77#9#ССР\r\n\r\n102#Клуб#0#50#9#КЛ#лишнее\r\n"));
  int asked = 0;
  const exchange::FileChooser cancelled = [&] {
    ++asked;
    return std::optional<QString>();
  };
  dialogs.no("Импортировать справочник ОО из файла?");
  exchange::ImportAssociationsBook(*engine, cancelled);
  EXPECT_EQ(asked, 0);
  dialogs.yes("Импортировать справочник ОО из файла?");
  exchange::ImportAssociationsBook(*engine, cancelled);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(files::fileExists(path("l", "pubun.dbf")));
  dialogs.yes("Импортировать справочник ОО из файла?");
  exchange::ImportAssociationsBook(*engine, [&] { return std::optional<QString>(text); });
  EXPECT_EQ(rows(path("l", "pubun.dbf"), {"NUMREGOO", "NAMOO", "SUBJCOD", "SOKRNAM"}),
            QStringList({"101|Союз садоводов|77|ССР", "102|Клуб|50|КЛ"}));
}
