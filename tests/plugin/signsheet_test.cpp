// The plug-in's files from the campaign folder, its statements, the working
// copy and the row of one signer.
#include "plugin/signsheet.h"
#include "sign_fixture.h"

#include "platform/core/dataset.h"

#include <gtest/gtest.h>

using namespace tablard;

// Checks the groundwork of the signature sheet: how paths follow from the campaign folder, the
// exact statement texts, the working copy and the row of one signer. Editing goes through a copy
// in trash: PrepareWorkingCopy makes it from the saved table or, without one, from the empty
// template, and returns the problems as messages, an empty list meaning success. SaveWorkingCopy
// then carries the copy back over the saved table, and DiscardWorkingCopy refreshes it from there.
TEST(SignFiles, DataRootComesFromTheCampaignFolder) {
  // The root ends one character before the first lower-case "base", normally dropping the
  // backslash. In "c:\Pelvorn\database\x\" the match starts at index 15, so 14 characters remain:
  // "c:\Pelvorn\dat". "Base1" does not match because case counts, and it takes the folder above
  // instead, as does "base1\", where the match is at index 0.
  const struct {
    const char* folder;
    const char* root;
  } cases[] = {
      {"c:\\Pelvorn\\base1\\", "c:\\Pelvorn"},
      {"d:\\Выборы\\2026\\base3\\", "d:\\Выборы\\2026"},
      {"c:\\Pelvorn\\database\\x\\", "c:\\Pelvorn\\dat"}, // the first "base", as matched
      // Without "base" (or with it too early) the folder above, never the drive root.
      {"c:\\Data\\campaign\\", "c:\\Data"},
      {"c:\\Pelvorn\\Base1\\", "c:\\Pelvorn"},
      {"c:\\Data\\campaign", "c:\\Data"},
      {"base1\\", "base1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RootFolderOf(QString::fromUtf8(c.folder)), QString::fromUtf8(c.root)) << c.folder;
}

TEST(SignFiles, FixedNamesUnderTheFolderAndTheRoot) {
  // The folder is given without its closing backslash; Folder adds it, and the paths below rely on
  // it.
  const SignFiles f(QStringLiteral("c:\\Pelvorn\\base1"));
  EXPECT_EQ(f.Folder, "c:\\Pelvorn\\base1\\");
  // The saved table, the working copy and the empty template share one file name and differ only
  // in the subfolder, so mixing up two of these methods would overwrite the wrong table.
  EXPECT_EQ(f.Saved(), "c:\\Pelvorn\\base1\\actual\\KandSing.dbf");
  EXPECT_EQ(f.Working(), "c:\\Pelvorn\\base1\\trash\\KandSing.dbf");
  EXPECT_EQ(f.Template(), "c:\\Pelvorn\\base1\\clean\\KandSing.dbf");
  EXPECT_EQ(f.Territories(), "c:\\Pelvorn\\base1\\list\\CLSign.dbf");
  EXPECT_EQ(f.Authorities(), "c:\\Pelvorn\\base1\\list\\DolgSign.dbf");
  EXPECT_EQ(f.Settings(), "c:\\Pelvorn\\base1\\list\\settings.ini");
  EXPECT_EQ(f.CandidateCard(), "c:\\Pelvorn\\base1\\actual\\Pres.dbf");
  // The sheet template and the export file lie under the data root, not under the campaign folder
  // like the paths above.
  EXPECT_EQ(f.SheetTemplate(), "c:\\Pelvorn\\docs\\Rosterra.xlt");
  EXPECT_EQ(f.ExportFile(), "c:\\Pelvorn\\out\\Kand_S.xls");
}

TEST(SignStatements, TextsOverTheWorkingCopy) {
  const QString c = QStringLiteral("c:\\Pelvorn\\base2\\");
  // The texts are compared character by character, so a change of spacing, letter case or the
  // closing semicolon fails here too.
  EXPECT_EQ(UnsignedListText(c), "Select * from \"c:\\Pelvorn\\base2\\trash\\KandSing.dbf\" where "
                                 "Sign_Check<>true order by LAST_NAME, FIRST_NAME, MID_NAME;");
  EXPECT_EQ(SignedListText(c), "Select * from \"c:\\Pelvorn\\base2\\trash\\KandSing.dbf\" where "
                               "Sign_Check=true order by LAST_NAME, FIRST_NAME, MID_NAME;");
  // Unlike the two lists, the print statement sorts by surname alone, so the order of namesakes is
  // not fixed by the statement.
  EXPECT_EQ(
      UnsignedPrintText(c),
      "Select * from \"c:\\Pelvorn\\base2\\trash\\KandSing.dbf\" where Sign_Check=false order by LAST_NAME");
  // The signer's code stays a named parameter, :code, which the caller has to bind before running
  // the statement.
  EXPECT_EQ(MoveToSignedText(c),
            "UPDATE \"c:\\Pelvorn\\base2\\trash\\KandSing.dbf\" SET Sign_Check=true where PERSONCODE=:code");
  EXPECT_EQ(MoveToUnsignedText(c),
            "UPDATE \"c:\\Pelvorn\\base2\\trash\\KandSing.dbf\" SET Sign_Check=false where PERSONCODE=:code");
  EXPECT_EQ(DeleteSignerText(c),
            "DELETE FROM \"c:\\Pelvorn\\base2\\trash\\KandSing.dbf\" WHERE PersonCode=:code");
}

class WorkingCopy : public SignFixture {};

TEST_F(WorkingCopy, ComesFromTheSavedTableOverAStaleCopy) {
  saveSigners({{"11", "Орлов", "Иван", "", "T"}});
  copySchemaTemplate("KandSing", host("base2\\trash\\KandSing.dbf"));
  // Code 99 exists only in the stale copy, so its surname turning up after the preparation would
  // mean the old rows had survived.
  addRows(working(), {{{"PERSONCODE", "99"}, {"LAST_NAME", "Забытый"}}});
  EXPECT_TRUE(PrepareWorkingCopy(SignFiles(folder)).isEmpty());
  EXPECT_EQ(columnInFile(working(), "LAST_NAME"), QStringList({"Орлов"}));
}

TEST_F(WorkingCopy, ComesFromTheEmptyTemplateWithoutASavedTable) {
  copySchemaTemplate("KandSing", host("base2\\trash\\KandSing.dbf"));
  addRows(working(), {{{"PERSONCODE", "99"}, {"LAST_NAME", "Забытый"}}});
  EXPECT_TRUE(PrepareWorkingCopy(SignFiles(folder)).isEmpty());
  EXPECT_EQ(columnInFile(working(), "LAST_NAME"), QStringList());
  // Preparing must not create the saved table; without one, the template fills only the working
  // copy.
  EXPECT_FALSE(exists("base2\\actual\\KandSing.dbf"));
}

TEST_F(WorkingCopy, MissingFilesAreNamedInOrder) {
  for (const char* name :
       {"base2\\list\\CLSign.dbf", "base2\\list\\DolgSign.dbf", "base2\\list\\settings.ini"})
    platform::files::removeFile(winPath(name));
  // There is no saved table here either, but that adds no message: only the two reference lists
  // and the settings are reported, in this fixed order.
  EXPECT_EQ(PrepareWorkingCopy(SignFiles(folder)),
            QStringList({"Отсутствует справочник территорий", "Отсутствует справочник органов власти",
                         "Отсутсвует файл настроек"}));
}

TEST_F(WorkingCopy, AFailedCopyKeepsTheWindowShut) {
  // A stale copy is left from an earlier opening, but the new copy cannot be
  // made: the stale one must not be edited and saved over the table.
  saveSigners({{"11", "Орлов", "Иван", "", "T"}});
  QDir(host("base2\\trash")).removeRecursively();
  // A directory bearing the copy's name takes its place, so no file can be written there and the
  // copying has to fail.
  QDir().mkpath(host("base2\\trash\\KandSing.dbf"));
  EXPECT_EQ(PrepareWorkingCopy(SignFiles(folder)), QStringList({"Не удалось подключиться к KandSing.dbf"}));
}

TEST_F(WorkingCopy, SaveAndDiscardCopyBothWays) {
  saveSigners({{"11", "Орлов", "Иван", "", "T"}});
  const SignFiles f(folder);
  ASSERT_TRUE(PrepareWorkingCopy(f).isEmpty());
  // The row goes into the working copy only. Discarding drops it, which is why it is added a
  // second time before the save.
  addRows(working(), {{{"PERSONCODE", "12"}, {"LAST_NAME", "Белов"}}});
  EXPECT_TRUE(DiscardWorkingCopy(f));
  EXPECT_EQ(columnInFile(working(), "LAST_NAME"), QStringList({"Орлов"}));
  addRows(working(), {{{"PERSONCODE", "12"}, {"LAST_NAME", "Белов"}}});
  EXPECT_TRUE(SaveWorkingCopy(f));
  // Белов comes after Орлов: saving keeps the order of the rows in the copy and does not sort
  // them.
  EXPECT_EQ(columnInFile(saved(), "LAST_NAME"), QStringList({"Орлов", "Белов"}));
}

TEST_F(WorkingCopy, RowLayoutOfOneSigner) {
  saveSigners(
      {{"11", "Орлов", "Иван", "", "T", ""}, {"12", "Белов", "Пётр", "Ильич", "F", "Тверское поселение"}});
  // The layout reads the row the table currently stands on: the first after open, the second after
  // next.
  platform::Table t(saved());
  t.open();
  // The eleven entries match the report's columns shifted by one: entry 7, "Да", lands in column
  // 8.
  EXPECT_EQ(
      SignerRowLayout(t),
      QStringList({"Орлов", "Иван", "", "01.02.1970", "Дума Калининского муниципального округа",
                   "Калининский муниципальный округ", "", "Да", "Депутат", "депутат Думы", "15.06.2026"}));
  t.next();
  // Entries 6 and 7 exclude each other: a settlement leaves the "Да" empty, and an empty
  // settlement brings it in.
  EXPECT_EQ(SignerRowLayout(t).mid(6, 2), QStringList({"Тверское поселение", ""}));
}
