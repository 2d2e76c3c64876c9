// Member names read from archives that the real archiver made.
#include "platform/core/archive.h"

#include "platform/core/error.h"
#include "support/archive_craft.h"
#include "support/temp_drive.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

struct ArchiveTest : ::testing::Test {
  TempDrive drive;
  QString folder() const { return drive.root() + QStringLiteral("/files"); }
  QStringList membersOf(const QByteArray& archive) {
    drive.writeFile(QStringLiteral("C:\\send.arj"), archive);
    return platform::archiveMembers(QStringLiteral("C:\\send.arj"));
  }
};

TEST_F(ArchiveTest, NamesComeAsStoredInArchiveOrder) {
  QDir().mkpath(folder());
  const QByteArray archive = ArchiveOf(
      folder(), {"persons.dbf", "Сведения о кандидатах, длинное имя.dbf", "sub/x.txt", "hidden.txt"});
  EXPECT_EQ(membersOf(archive), QStringList({"persons.dbf", "Сведения о кандидатах, длинное имя.dbf",
                                             "sub/x.txt", "hidden.txt"}));
  // Names this system's archiver would not store, as another system's may.
  const QByteArray renamed =
      RenameMember(RenameMember(archive, "persons.dbf", "..\\a\\persons.dbf"), "hidden.txt", ".hidden");
  EXPECT_EQ(membersOf(renamed), QStringList({"..\\a\\persons.dbf", "Сведения о кандидатах, длинное имя.dbf",
                                             "sub/x.txt", ".hidden"}));
}

TEST_F(ArchiveTest, DamagedArchiveIsAnErrorNamingIt) {
  QDir().mkpath(folder());
  const QByteArray archive = ArchiveOf(folder(), {"persons.dbf", "account.dbf"});
  QByteArray badSum = archive;
  // A byte of the first member's name, so that its header's sum fails.
  badSum[badSum.indexOf("persons.dbf")] = 'P';
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"empty file", QByteArray()},          {"no archive", "not an archive at all"},
      {"cut in a header", archive.left(50)}, {"cut in the data", archive.left(archive.size() - 10)},
      {"header failing its sum", badSum},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      membersOf(c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
      EXPECT_TRUE(error.message().startsWith("Архив C:\\send.arj повреждён: "))
          << error.message().toStdString();
    }
  }
  EXPECT_THROW(platform::archiveMembers(QStringLiteral("C:\\none.arj")), platform::Error);
}

} // namespace
