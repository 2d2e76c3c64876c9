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

  // Runs the edit: the districts added to the working copy at its first
  // opening, the openings answered in turn (left once the answers run out),
  // and `again` run at every later opening.
  bool run(const QList<District>& districts, QList<int> answers, const std::function<void()>& again = {}) {
    QStringList events;
    int openings = 0;
    const bool replaced =
        EditDistrictBook(*engine, {[&] { events << "ready"; },
                                   [&](const QString& working) {
                                     events
                                         << QStringLiteral("edit %1 rows").arg(engine->RecordCount(working));
                                     if (openings++ == 0)
                                       for (const District& d : districts)
                                         add(working, d);
                                     else if (again)
                                       again();
                                     return answers.isEmpty() ? 0 : answers.takeFirst();
                                   }});
    seen = events;
    return replaced;
  }
  QString book() const { return path("l", "obase.dbf"); }
  QStringList seen;
};

TEST_F(DistrictBook, ASavedEditReplacesTheBookAndDerivesItsFiles) {
  dialogs.ok(); // the mandates do not match the campaign's maximum: a warning only
  EXPECT_TRUE(run({{"2", "Второй", "1"}, {"1", "Первый", "2"}}, {1}));
  EXPECT_EQ(seen, QStringList({"ready", "edit 0 rows"})) << "the book made from its template first";
  EXPECT_EQ(column(book(), "ONAME"), QStringList({"Второй", "Первый"}));
  EXPECT_EQ(platform::IniFile(path("l", "okrugs.ini")).readInteger("omax", "1_1", 0), 2);
  EXPECT_TRUE(platform::files::fileExists(path("l", "obase.txt")));
  EXPECT_EQ(columnInFile(path("log", "log.dbf"), "ACTN_CODE"), QStringList({"14"}));
}

TEST_F(DistrictBook, ALeftOrRefusedEditKeepsTheBook) {
  add(table("obase", "l", "obase.dbf"), {"1", "Первый", "1"});
  EXPECT_FALSE(run({{"2", "Второй", "1"}}, {0}));
  EXPECT_EQ(seen, QStringList({"ready", "edit 1 rows"}));
  dialogs.ok();
  // The refused edit comes back in the editor; the operator leaves it.
  EXPECT_FALSE(run({{"2", "Имя=значение", "1"}}, {1}));
  EXPECT_EQ(seen, QStringList({"ready", "edit 1 rows", "edit 2 rows"}));
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.boxes()[0].text.contains("Имя=значение")) << dialogs.boxes()[0].text.toStdString();
  EXPECT_EQ(column(book(), "ONAME"), QStringList({"Первый"}));
  EXPECT_FALSE(platform::files::fileExists(path("l", "okrugs.ini")));
}

// The rules of the district import hold for a saved edit: each faulty row
// named in one box, the edit back in the editor, the book as it was.
TEST_F(DistrictBook, AnEditTheImportWouldRefuseKeepsTheBook) {
  add(table("obase", "l", "obase.dbf"), {"1", "Первый", "1"});
  const struct {
    QList<District> districts; // after the book's own row
    const char* fault;
  } cases[] = {
      {{{"01", "Первый-бис", "1"}}, "строка 2: округ 01 уже указан в строке 1"},
      {{{"", "Без номера", "1"}}, "строка 2: не указан номер округа"},
      {{{"2", "Второй", "-1"}, {"2", "Второй", "1"}},
       "строка 2: число мандатов «-1» не целое неотрицательное число\nстрока 3: округ 2 уже указан в "
       "строке 2"},
  };
  for (const auto& c : cases) {
    dialogs.ok("Справочник округов не сохранен: в нем есть ошибки.\n" + QString::fromUtf8(c.fault));
    EXPECT_FALSE(run(c.districts, {1}));
    dialogs.verify();
    EXPECT_EQ(seen.size(), 3) << c.fault << ": the editor back";
    EXPECT_EQ(column(book(), "ONAME"), QStringList({"Первый"})) << c.fault;
  }
  EXPECT_FALSE(platform::files::fileExists(path("l", "okrugs.ini")));
}

TEST_F(DistrictBook, ABookThatCannotBeCopiedIsNamedAndNotEdited) {
  QDir().mkpath(drive.host(book()) + "/blocked"); // a folder in the book's place
  dialogs.ok();
  EXPECT_FALSE(run({}, {1}));
  EXPECT_TRUE(seen.isEmpty());
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(
      dialogs.boxes()[0].text.startsWith("Не удалось подготовить справочник округов к редактированию"))
      << dialogs.boxes()[0].text.toStdString();
}

// A book that cannot be replaced at the first save: the editor comes back on
// the same working copy, and its next save replaces the book.
TEST_F(DistrictBook, AFailedSaveOpensTheEditorAgainUntilItSaves) {
  add(table("obase", "l", "obase.dbf"), {"1", "Первый", "1"});
  const QString blocked = drive.host(path("l", "obase~new.dbf"));
  QDir().mkpath(blocked);
  dialogs.ok().ok(); // the failure, then the warning that the mandates do not match the maximum
  EXPECT_TRUE(run({{"2", "Второй", "1"}}, {1, 1}, [&] { QDir(blocked).removeRecursively(); }));
  EXPECT_EQ(seen, QStringList({"ready", "edit 1 rows", "edit 2 rows"}));
  ASSERT_EQ(dialogs.boxes().size(), 2) << dialogs.texts().join(" | ").toStdString();
  EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("Справочник округов " + book() + " не сохранен"))
      << dialogs.boxes()[0].text.toStdString();
  EXPECT_EQ(column(book(), "ONAME"), QStringList({"Первый", "Второй"}));
  EXPECT_TRUE(platform::files::fileExists(path("l", "okrugs.ini")));
}

} // namespace
