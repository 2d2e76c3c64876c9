// The district book edited on a working copy: what a saved, a left and a
// refused edit leave in the list folder, and when the form hears of the copy.
#include "engine/xdbengine.h"
#include "exchange/district_book_fixture.h"
#include "exchange/districtbook.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class DistrictBook : public DistrictBookFixture {
protected:
  struct District {
    const char *number, *name, *mandates;
  };
  static void add(const QString& table, const District& d) {
    addRows(table, {{{"OTYPE", "1"},
                     {"ONUM", d.number},
                     {"ONAME", QString::fromUtf8(d.name)},
                     {"MNUM", d.mandates},
                     {"SNAME", "Область"}}});
  }

  // Runs the edit: the districts added to the working copy, the answer given.
  bool run(const QList<District>& districts, int answer) {
    QStringList events;
    const bool replaced =
        EditDistrictBook(*engine, {[&] { events << "ready"; },
                                   [&](const QString& working) {
                                     events
                                         << QStringLiteral("edit %1 rows").arg(engine->RecordCount(working));
                                     for (const District& d : districts)
                                       add(working, d);
                                     return answer;
                                   }});
    seen = events;
    return replaced;
  }
  QString book() const { return path("l", "obase.dbf"); }
  QStringList seen;
};

TEST_F(DistrictBook, ASavedEditReplacesTheBookAndDerivesItsFiles) {
  dialogs.ok(); // the mandates do not match the campaign's maximum: a warning only
  EXPECT_TRUE(run({{"2", "Второй", "1"}, {"1", "Первый", "2"}}, 1));
  EXPECT_EQ(seen, QStringList({"ready", "edit 0 rows"})) << "the book made from its template first";
  EXPECT_EQ(column(book(), "ONAME"), QStringList({"Второй", "Первый"}));
  EXPECT_EQ(platform::IniFile(path("l", "okrugs.ini")).readInteger("omax", "1_1", 0), 2);
  EXPECT_TRUE(platform::files::fileExists(path("l", "obase.txt")));
  EXPECT_EQ(columnInFile(path("log", "log.dbf"), "ACTN_CODE"), QStringList({"14"}));
}

TEST_F(DistrictBook, ALeftOrRefusedEditKeepsTheBook) {
  add(table("obase", "l", "obase.dbf"), {"1", "Первый", "1"});
  EXPECT_FALSE(run({{"2", "Второй", "1"}}, 0));
  EXPECT_EQ(seen, QStringList({"ready", "edit 1 rows"}));
  dialogs.ok();
  EXPECT_FALSE(run({{"2", "Имя=значение", "1"}}, 1));
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.boxes()[0].text.contains("Имя=значение")) << dialogs.boxes()[0].text.toStdString();
  EXPECT_EQ(column(book(), "ONAME"), QStringList({"Первый"}));
  EXPECT_FALSE(platform::files::fileExists(path("l", "okrugs.ini")));
}

TEST_F(DistrictBook, ABookThatCannotBeCopiedIsNamedAndNotEdited) {
  QDir().mkpath(drive.host(book()) + "/blocked"); // a folder in the book's place
  dialogs.ok();
  EXPECT_FALSE(run({}, 1));
  EXPECT_TRUE(seen.isEmpty());
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(
      dialogs.boxes()[0].text.startsWith("Не удалось подготовить справочник округов к редактированию"))
      << dialogs.boxes()[0].text.toStdString();
}

} // namespace
