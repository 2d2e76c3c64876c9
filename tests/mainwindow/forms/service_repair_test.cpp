// The hidden bulk repairs of members' and candidates' texts.
#include "mainwindow/repair.h"
#include "platform/core/error.h"
#include "service_fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks the bulk text edits and the table chooser. The edit tests build the same four-row table
// with list(), run one edit on its path and read the column back by row index, so their
// expectations depend on the row order in list(). An edit returns a report with the old value of a
// text it had to cut; an empty report means nothing was cut.
class Repair : public ServiceFixture {
protected:
  QString list() {
    // The rows cover a nearly full text, an empty one, a non-member and a repeated phrase; 495 and
    // 490 characters lie just under the 500 a repair stores.
    return table("plist", "a", "plist.dbf",
                 {{{"RGNUM", "2"},
                   {"LNUM", "5"},
                   {"LAST_NAME", "Иванов"},
                   {"FIRST_NAME", "Иван"},
                   {"MID_NAME", "Иванович"},
                   {"DATE_BIRTH", "01.02.1970"},
                   {"PMEMBER", "1"},
                   {"UINFO", QString(495, u'ж')},
                   {"DPOS", "депутат"}},
                  {{"PMEMBER", "1"}, {"UINFO", ""}, {"DPOS", ""}},
                  {{"PMEMBER", "0"}, {"UINFO", "беспартийный, врач"}, {"DPOS", "врач на постоянной основе"}},
                  {{"PMEMBER", "1"}, {"UINFO", "член партии, член партии"}, {"DPOS", QString(490, u'д')}}});
  }
};

TEST_F(Repair, PrefixOfMembersInfo) {
  const QString t = list();
  const QStringList report = PrefixMemberInfo(t, "Партия Ж.");
  const QStringList info = column(t, "UINFO");
  // The prefix with its comma and blank is 11 characters: 495 + 11 = 506, so the last 6 are cut
  // and the old value is reported.
  EXPECT_EQ(info.at(0).size(), 500);
  EXPECT_TRUE(info.at(0).startsWith("Партия Ж., жжж"));
  EXPECT_EQ(info.at(1), "Партия Ж.");
  EXPECT_EQ(info.at(2), "беспартийный, врач");
  EXPECT_EQ(info.at(3), "Партия Ж., член партии, член партии");
  EXPECT_EQ(report, QStringList({"Рег. гр.: 2, № в гр.: 5, Иванов Иван Иванович, 01.02.1970",
                                 "Старое значение поля: " + QString(495, u'ж')}));
}

TEST_F(Repair, AppendToPositions) {
  const QString t = list();
  const QStringList report = AppendToPosition(t, "на постоянной основе");
  const QStringList positions = column(t, "DPOS");
  EXPECT_EQ(positions.at(0), "депутат на постоянной основе");
  EXPECT_EQ(positions.at(1), "");
  // This position already ends with the text, so it is not added twice.
  EXPECT_EQ(positions.at(2), "врач на постоянной основе");
  // 490 + 10 characters make 500, so the added text breaks off inside its second word.
  EXPECT_EQ(positions.at(3), QString(490, u'д') + " на постоя");
  // A repair stores 500 characters: the cut is reported.
  ASSERT_EQ(report.size(), 2);
  EXPECT_EQ(report.at(0), "Рег. гр.: , № в гр.: ,   , ");
  EXPECT_EQ(report.at(1), "Старое значение поля: " + QString(490, u'д'));
}

TEST_F(Repair, ReplaceInMembersInfo) {
  const QString t = list();
  EXPECT_TRUE(ReplaceInMemberInfo(t, "член партии", "сторонник").isEmpty());
  const QStringList info = column(t, "UINFO");
  EXPECT_EQ(info.at(0), QString(495, u'ж'));
  // A member's empty text becomes the new text, although there is no phrase in it to replace.
  EXPECT_EQ(info.at(1), "сторонник");
  EXPECT_EQ(info.at(2), "беспартийный, врач");
  // Only the first occurrence in a text is replaced.
  EXPECT_EQ(info.at(3), "сторонник, член партии");

  EXPECT_TRUE(ReplaceInMemberInfo(t, "", "x").isEmpty());
  EXPECT_EQ(column(t, "UINFO"), info);
}

TEST_F(Repair, TableWithoutTheFieldsIsRefusedUntouched) {
  const QString t = table("p2list", "a", "p2list.dbf", {{{"PERSONCODE", "A"}}});
  EXPECT_THROW(PrefixMemberInfo(t, "x"), platform::Error);
  EXPECT_THROW(AppendToPosition(t, "x"), platform::Error);
  EXPECT_EQ(column(t, "PERSONCODE"), QStringList({"A"}));
}

TEST_F(Repair, CancelledDialogChoosesNothing) {
  dialogs.file(std::nullopt);
  EXPECT_EQ(ChooseRepairTable(), "");
  dialogs.file("c:\\Pelvorn\\none.dbf");
  EXPECT_EQ(ChooseRepairTable(), "");
  const QString t = list();
  dialogs.file(t);
  EXPECT_EQ(ChooseRepairTable(), t);
}

} // namespace
