// Member names read from archives that the real archiver made.
#include "platform/core/archive.h"

#include "platform/core/error.h"
#include "support/archive_craft.h"
#include "support/temp_drive.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Packs small files into archives, alters some of the bytes, and checks what
// platform::archiveMembers and platform::packedFrom make of them. The fixture writes an archive to
// one fixed path on the temporary drive and reads its members from there, so a later call replaces
// the archive of an earlier one. The files to pack lie in folder(), the host's path for C:\files,
// which the tests create before they pack. Damage must surface as a platform::Error whose text
// begins with the archive's path.
struct ArchiveTest : ::testing::Test {
  TempDrive drive;
  QString folder() const { return drive.root() + QStringLiteral("/files"); }
  QList<platform::ArchiveMember> entriesOf(const QByteArray& archive) {
    drive.writeFile(QStringLiteral("C:\\send.arj"), archive);
    return platform::archiveMembers(QStringLiteral("C:\\send.arj"));
  }
  QStringList membersOf(const QByteArray& archive) {
    QStringList names;
    // The range-for keeps the returned list alive until the loop ends, so the references into it
    // stay valid.
    for (const platform::ArchiveMember& member : entriesOf(archive))
      names << member.name;
    return names;
  }
};

TEST_F(ArchiveTest, NamesComeAsStoredInArchiveOrder) {
  QDir().mkpath(folder());
  // The names mix a short one, a long Cyrillic one with spaces and a comma, and one in a
  // subfolder. They are not in alphabetical order, so a reader that sorted them would fail.
  const QByteArray archive = ArchiveOf(
      folder(), {"persons.dbf", "Сведения о кандидатах, длинное имя.dbf", "sub/x.txt", "hidden.txt"});
  EXPECT_EQ(membersOf(archive), QStringList({"persons.dbf", "Сведения о кандидатах, длинное имя.dbf",
                                             "sub/x.txt", "hidden.txt"}));
  // Names this system's archiver would not store, as another system's may.
  const QByteArray renamed =
      RenameMember(RenameMember(archive, "persons.dbf", "..\\a\\persons.dbf"), "hidden.txt", ".hidden");
  // The names come back unaltered: the leading "..", the backslashes and the leading point all
  // stay, and nothing is turned into a path of this system.
  EXPECT_EQ(membersOf(renamed), QStringList({"..\\a\\persons.dbf", "Сведения о кандидатах, длинное имя.dbf",
                                             "sub/x.txt", ".hidden"}));
}

// Files, whether stored as binary or as text, are files; a folder, a volume
// or a chapter label is not.
TEST_F(ArchiveTest, OnlyFileEntriesAreFiles) {
  QDir().mkpath(folder());
  const QByteArray archive = ArchiveOf(folder(), {"a.dbf", "b.txt", "c.dbf"});
  const QList<std::pair<int, bool>> types{{0, true}, {1, true}, {3, false}, {4, false}, {5, false}};
  for (const auto& [type, isFile] : types) {
    SCOPED_TRACE(type);
    // Only the middle member changes its type, so its neighbours show that the change stays with
    // that one entry.
    const QList<platform::ArchiveMember> members = entriesOf(RetypeMember(archive, "b.txt", type));
    // An entry that is no file still stays in the list, so callers have to look at isFile. The
    // check is an ASSERT because the lines below index the list.
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[1].name, "b.txt");
    EXPECT_EQ(members[1].isFile, isFile);
    EXPECT_TRUE(members[0].isFile && members[2].isFile);
  }
}

// A member tells the size and check sum of the file it was packed from:
// those bytes match it, any others do not.
TEST_F(ArchiveTest, AMemberKnowsTheBytesItWasPackedFrom) {
  QDir().mkpath(folder());
  // 300 bytes of i * 7, cut to eight bits: byte 37 is 259 - 256 = 3. As 7 is odd, the first 256
  // bytes take all byte values, zero among them.
  QByteArray table;
  for (int i = 0; i < 300; ++i)
    table.append(char(i * 7));
  drive.writeFile(QStringLiteral("C:\\files\\a.dbf"), table);
  drive.writeFile(QStringLiteral("C:\\files\\b.dbf"), "another file");
  const QList<platform::ArchiveMember> members = entriesOf(ArchiveOf(folder(), {"a.dbf", "b.dbf"}));
  ASSERT_EQ(members.size(), 2);
  EXPECT_EQ(members[0].originalSize, 300u);
  QByteArray changed = table;
  // Flipping one bit keeps the length at 300, so only the check sum can tell this text from the
  // original.
  changed[150] = char(changed[150] ^ 1);
  const struct {
    const char* what;
    QByteArray bytes;
    bool packed;
  } cases[] = {
      {"its own bytes", table, true},
      {"another file's", "another file", false},
      {"one byte changed", changed, false},
      {"one byte more", table + "x", false},
      {"one byte less", table.chopped(1), false},
      {"nothing", QByteArray(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::packedFrom(members[0], c.bytes), c.packed);
  }
  // The text refused for the first member fits the second, so the comparison goes by the member
  // given.
  EXPECT_TRUE(platform::packedFrom(members[1], "another file"));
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
      // The names are dropped: the call is made for its throw.
      membersOf(c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
      // Only the start is compared, since what follows the colon depends on the damage.
      EXPECT_TRUE(error.message().startsWith("Архив C:\\send.arj повреждён: "))
          << error.message().toStdString();
    }
  }
  // A missing archive throws the same type, but its wording is left open here.
  EXPECT_THROW(platform::archiveMembers(QStringLiteral("C:\\none.arj")), platform::Error);
}

} // namespace
