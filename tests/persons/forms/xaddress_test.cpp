// The address classifier: levels opened and chosen one by one, lower levels
// kept or cleared, the searches of each level, the address composed, and the
// caller's texts kept when the form is left otherwise.
#include "tests/support/db_fixture.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/form_driver.h"
#include "tests/support/pelvorn_files.h"
#include "tests/support/snapshot.h"

#include "persons/addresslist.h"
#include "persons/xaddress.h"
#include "platform/core/dataset.h"
#include "platform/widgets/dbgrid.h"

#include <QBuffer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace platform;

namespace {

// The trailing backslash is needed because table names are appended straight to this text, both in
// SetUp() and where a test removes a table.
const QString kFolder = QStringLiteral("c:\\Pelvorn\\base1\\list\\");

// Encodes a plain 16 by 16 image in memory. The format is named in save() because a buffer has no
// file name from which Qt could work it out.
QByteArray bitmap(Qt::GlobalColor colour) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

// Builds a small tree of units for each test: one table holds the units with their level, the
// other links an upper id to a lower one. The longest path runs 1, 201, 69007, 6900702, 690070201,
// one unit for each of the five levels.
class AddressClassifierTest : public DriveFixture {
protected:
  // The form is given these two texts and writes its result into them, so they have to outlive it.
  // They start non-empty so that a test can tell a text left alone from one the form has emptied.
  QString address = QStringLiteral("Прежний адрес");
  QString region = QStringLiteral("Прежний регион");

  // Also called from inside the missing table test, once per pass, so that the table removed in
  // the first pass is back for the second.
  void SetUp() override {
    const QString units = kFolder + QStringLiteral("addresses.dbf");
    const QString links = kFolder + QStringLiteral("addresses_h.dbf");
    copySchemaTemplate(QStringLiteral("addresses"), drive.host(units));
    copySchemaTemplate(QStringLiteral("addresses_h"), drive.host(links));
    // The rows are out of order on purpose: countries and settlements are not alphabetical, and
    // NUM65 runs 2, 3, 1. A list that merely kept the order of the table would fail the order
    // checks.
    addRows(units,
            {
                {{"ADDRESSID", "1"}, {"NAME", "Россия"}, {"LEVELID", "1"}, {"LOWERLEVEL", "1"}},
                {{"ADDRESSID", "2"}, {"NAME", "Беларусь"}, {"LEVELID", "1"}},
                {{"ADDRESSID", "3"}, {"NAME", "Абхазия"}, {"LEVELID", "1"}},
                {{"ADDRESSID", "201"}, {"NAME", "Тверская область"}, {"LEVELID", "2"}, {"NUM65", "2"}},
                {{"ADDRESSID", "202"}, {"NAME", "Московская область"}, {"LEVELID", "2"}, {"NUM65", "3"}},
                {{"ADDRESSID", "203"}, {"NAME", "Город Москва"}, {"LEVELID", "2"}, {"NUM65", "1"}},
                {{"ADDRESSID", "69001"}, {"NAME", "город Тверь"}, {"LEVELID", "3"}},
                {{"ADDRESSID", "69007"}, {"NAME", "Бежецкий район"}, {"LEVELID", "3"}},
                {{"ADDRESSID", "6900101"}, {"NAME", "Заволжский район"}, {"LEVELID", "4"}},
                {{"ADDRESSID", "6900702"}, {"NAME", "Фралевское сельское поселение"}, {"LEVELID", "4"}},
                {{"ADDRESSID", "6900701"}, {"NAME", "город Бежецк"}, {"LEVELID", "4"}},
                {{"ADDRESSID", "690070201"}, {"NAME", "деревня Фралево"}, {"LEVELID", "5"}},
                {{"ADDRESSID", "50001"}, {"NAME", "город Подольск"}, {"LEVELID", "3"}},
            });
    // Ids 2 and 3 have no links, so only Россия has subjects to open. 50001 hangs under 202, which
    // gives level 3 a unit that does not belong to Тверская область.
    addRows(links, {
                       {{"UPPERID", "1"}, {"LOWERID", "201"}},
                       {{"UPPERID", "1"}, {"LOWERID", "202"}},
                       {{"UPPERID", "1"}, {"LOWERID", "203"}},
                       {{"UPPERID", "201"}, {"LOWERID", "69001"}},
                       {{"UPPERID", "201"}, {"LOWERID", "69007"}},
                       {{"UPPERID", "69001"}, {"LOWERID", "6900101"}},
                       {{"UPPERID", "69007"}, {"LOWERID", "6900702"}},
                       {{"UPPERID", "69007"}, {"LOWERID", "6900701"}},
                       {{"UPPERID", "6900702"}, {"LOWERID", "690070201"}},
                       {{"UPPERID", "202"}, {"LOWERID", "50001"}},
                   });
    drive.writeFile(TForm18::GoodPicturePath(), bitmap(Qt::green));
    drive.writeFile(TForm18::BadPicturePath(), bitmap(Qt::red));
  }

  // The names in the open list, in grid order.
  static QStringList names(const TForm18& form) {
    // Column 1 holds the name both in the full list and in the search result, although the two
    // differ in their number of columns.
    QStringList rows;
    const QAbstractItemModel* model = form.DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
      rows << model->index(row, 1).data().toString();
    return rows;
  }

  // Opens a level, moves the query to the named row and takes it with Button2. A failed ASSERT
  // here returns from this helper only; the calling test goes on, so later failures may just
  // follow from the first one.
  static void choose(TForm18& form, int level, const QString& name) {
    form.levelButton(level)->click();
    // A level with nothing to list leaves CurrentLevel as it was, so this catches a refused
    // opening before the name is looked up in the wrong list.
    ASSERT_EQ(form.CurrentLevel, level);
    ASSERT_TRUE(form.Query1->locate(QStringLiteral("name"), {name})) << name.toStdString();
    form.Button2->click();
  }

  // Levels count from 1 but the result from 0: the text of level 3 is at index 2, as in LevelIds.
  static QStringList displays(const TForm18& form) {
    QStringList texts;
    for (int level = 1; level <= 5; ++level)
      texts << form.levelEdit(level)->text();
    return texts;
  }

  // A level counts as open only if both its button and its label are enabled. An expected true
  // therefore covers both, an expected false just that at least one is disabled.
  static QList<bool> available(const TForm18& form) {
    QList<bool> on;
    for (int level = 1; level <= 5; ++level)
      on << (form.levelButton(level)->isEnabled() && form.levelLabel(level)->isEnabled());
    return on;
  }
};

} // namespace

TEST_F(AddressClassifierTest, StartsFromRussiaWithOnlyTheFirstTwoLevelsOpen) {
  TForm18 form(nullptr, kFolder, address, region);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Справочник адресов"));
  EXPECT_EQ(displays(form), QStringList({"Россия", "", "", "", ""}));
  EXPECT_EQ(form.LevelIds, QStringList({"1", "", "", "", ""}));
  // Levels are numbered from 1; 0 means that no list has been opened yet.
  EXPECT_EQ(form.CurrentLevel, 0);
  EXPECT_EQ(available(form), QList<bool>({true, true, false, false, false}));
  EXPECT_FALSE(form.Panel2->isEnabled());
  EXPECT_EQ(form.Label7->text(), QStringLiteral("Выбор из справочника:"));
  EXPECT_FALSE(form.BitBtn1->icon().isNull()) << "the good picture";
}

// Россия on its own adds nothing to the address, so both texts are overwritten with empty ones,
// not left at their earlier values.
TEST_F(AddressClassifierTest, TakingTheAddressAtOnceGivesEmptyTexts) {
  TForm18 form(nullptr, kFolder, address, region);
  EXPECT_EQ(execWhile(form, [&] { form.Button4->click(); }), mrOk);
  EXPECT_EQ(address, QString());
  EXPECT_EQ(region, QString());
}

// Unlike Россия, another country's name goes into the address. The region stays empty because no
// subject is chosen.
TEST_F(AddressClassifierTest, ForeignCountryIsTheWholeAddress) {
  TForm18 form(nullptr, kFolder, address, region);
  form.BitBtn1->click();
  EXPECT_TRUE(form.Panel2->isEnabled());
  EXPECT_EQ(form.Label7->text(), QStringLiteral("Выбор из справочника: СТРАНЫ"));
  EXPECT_EQ(names(form), QStringList({"Абхазия", "Беларусь", "Россия"}));
  ASSERT_TRUE(form.Query1->locate(QStringLiteral("name"), {QStringLiteral("Беларусь")}));
  form.ChooseEntry();
  EXPECT_FALSE(form.Panel2->isEnabled());
  EXPECT_EQ(form.LevelIds[0], QStringLiteral("2"));
  EXPECT_EQ(available(form), QList<bool>({true, true, false, false, false}));
  // The button of level 2 is enabled, yet no link has upper id 2. The panel stays closed and
  // CurrentLevel remains 1 from the country list.
  form.BitBtn2->click();
  EXPECT_FALSE(form.Panel2->isEnabled()) << "no subjects under another country";
  EXPECT_EQ(form.CurrentLevel, 1);
  // Called without running the form modally; the result can still be read from modalResult() and
  // the two texts are already written.
  form.ComposeAddress();
  EXPECT_EQ(form.modalResult(), mrOk);
  EXPECT_EQ(address, QStringLiteral("Беларусь"));
  EXPECT_EQ(region, QString());
}

// The names of levels 2 to 4 are joined with a comma and a space, leaving out Россия. The region
// takes the subject alone.
TEST_F(AddressClassifierTest, SubjectDistrictAndSettlementAreJoined) {
  TForm18 form(nullptr, kFolder, address, region);
  choose(form, 2, QStringLiteral("Тверская область"));
  EXPECT_EQ(available(form), QList<bool>({true, true, true, false, false}));
  choose(form, 3, QStringLiteral("Бежецкий район"));
  choose(form, 4, QStringLiteral("город Бежецк"));
  EXPECT_EQ(form.LevelIds, QStringList({"1", "201", "69007", "6900701", ""}));
  // Level 5 opens as soon as level 4 is chosen, although 6900701 has no units below it: this
  // depends on the choice above, not on whether there is anything to list.
  EXPECT_EQ(available(form), QList<bool>({true, true, true, true, true}));
  EXPECT_EQ(execWhile(form, [&] { form.Button4->click(); }), mrOk);
  EXPECT_EQ(address, QStringLiteral("Тверская область, Бежецкий район, город Бежецк"));
  EXPECT_EQ(region, QStringLiteral("Тверская область"));
}

// What counts is whether the id chosen at a level changes, not the act of choosing again.
TEST_F(AddressClassifierTest, SameUnitKeepsTheLowerLevelsAnotherClearsThem) {
  TForm18 form(nullptr, kFolder, address, region);
  choose(form, 2, QStringLiteral("Тверская область"));
  choose(form, 3, QStringLiteral("Бежецкий район"));
  choose(form, 4, QStringLiteral("Фралевское сельское поселение"));
  choose(form, 5, QStringLiteral("деревня Фралево"));
  const QStringList full = {"Россия", "Тверская область", "Бежецкий район", "Фралевское сельское поселение",
                            "деревня Фралево"};
  ASSERT_EQ(displays(form), full);

  // 69007 is already the district, so levels 4 and 5 stay filled. Taking Россия again likewise
  // keeps all four levels below it.
  choose(form, 3, QStringLiteral("Бежецкий район"));
  EXPECT_EQ(displays(form), full);
  choose(form, 1, QStringLiteral("Россия"));
  EXPECT_EQ(displays(form), full);

  // 69001 replaces 69007, so the settlement and village under the old district no longer fit and
  // are emptied, texts and ids alike. Level 4 can be opened again, level 5 not until level 4 is
  // chosen.
  choose(form, 3, QStringLiteral("город Тверь"));
  EXPECT_EQ(displays(form), QStringList({"Россия", "Тверская область", "город Тверь", "", ""}));
  EXPECT_EQ(form.LevelIds, QStringList({"1", "201", "69001", "", ""}));
  EXPECT_EQ(available(form), QList<bool>({true, true, true, true, false}));
  // The text box of an empty level is disabled even though its button is enabled; available() does
  // not look at text boxes.
  EXPECT_FALSE(form.levelEdit(4)->isEnabled());
  EXPECT_FALSE(form.BitBtn6->icon().isNull()) << "the bad picture on a cleared level";
}

TEST_F(AddressClassifierTest, ClearingTheCountryDoesNothingASubjectEmptiesTheLevelsBelow) {
  TForm18 form(nullptr, kFolder, address, region);
  choose(form, 2, QStringLiteral("Тверская область"));
  choose(form, 3, QStringLiteral("Бежецкий район"));
  choose(form, 4, QStringLiteral("город Бежецк"));

  form.BitBtn1->click();
  form.Button6->click();
  EXPECT_TRUE(form.Panel2->isEnabled()) << "the country cannot be cleared";
  EXPECT_EQ(form.Edit1->text(), QStringLiteral("Россия"));
  // Button3 closes the list without changing the choice. It is needed here because the refused
  // clearing left the panel open.
  form.Button3->click();
  EXPECT_FALSE(form.Panel2->isEnabled());

  // Clearing acts on the open level, so the subject's list has to be opened first. Levels 3 and 4
  // go with it, and the panel closes by itself.
  form.BitBtn2->click();
  form.Button6->click();
  EXPECT_FALSE(form.Panel2->isEnabled());
  EXPECT_EQ(displays(form), QStringList({"Россия", "", "", "", ""}));
  EXPECT_EQ(form.LevelIds, QStringList({"1", "", "", "", ""}));
  EXPECT_EQ(available(form), QList<bool>({true, true, false, false, false}));
  form.ComposeAddress();
  EXPECT_EQ(address, QString());
  EXPECT_EQ(region, QString());
}

// The full list and the search result differ in order and in columns: the first is sorted by num65
// and shows it, the second has neither.
TEST_F(AddressClassifierTest, SubjectsByNum65TheirSearchUnordered) {
  TForm18 form(nullptr, kFolder, address, region);
  form.BitBtn2->click();
  EXPECT_EQ(form.Label7->text(), QStringLiteral("Выбор из справочника: СУБЪЕКТЫ РФ"));
  // NUM65 is 1 for Город Москва, 2 for Тверская область and 3 for Московская область; alphabetical
  // order would put Московская before Тверская.
  EXPECT_EQ(names(form), QStringList({"Город Москва", "Тверская область", "Московская область"}));
  ASSERT_EQ(form.DBGrid1->model()->columnCount(), 5);
  EXPECT_TRUE(form.DBGrid1->columnVisible(4)) << "num65";
  EXPECT_FALSE(form.DBGrid1->columnVisible(0));
  EXPECT_EQ(form.DBGrid1->columnTitle(1), QStringLiteral("Наименование"));
  EXPECT_EQ(form.DBGrid1->columnWidth(1), 500);

  form.Edit7->setText(QStringLiteral("область"));
  form.Button1->click();
  QStringList found = names(form);
  // The search promises no order, so the rows are sorted before they are compared.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, QStringList({"Московская область", "Тверская область"}));
  EXPECT_EQ(form.DBGrid1->model()->columnCount(), 4) << "no num65 in the search";
  for (int column : {0, 2, 3})
    EXPECT_FALSE(form.DBGrid1->columnVisible(column)) << column;
}

TEST_F(AddressClassifierTest, SearchesStayUnderTheNearestChosenUnitAndRespectCase) {
  TForm18 form(nullptr, kFolder, address, region);
  choose(form, 2, QStringLiteral("Тверская область"));
  choose(form, 3, QStringLiteral("Бежецкий район"));
  struct Case {
    QString text;
    // Given in the order std::sort yields, which goes by character code: capital Ф comes before
    // small г, the reverse of the alphabetical grid.
    QStringList rows;
  };
  // With 69007 chosen, level 4 holds two units. The word район finds nothing because Бежецкий
  // район is on level 3 and Заволжский район lies under Тверь. An empty text finds every unit of
  // the level, and a quote mark is matched as an ordinary character.
  const Case cases[] = {
      {QStringLiteral("город"), {"город Бежецк"}},
      {QStringLiteral("Город"), {}},
      {QStringLiteral("район"), {}},
      {QString(), {"Фралевское сельское поселение", "город Бежецк"}},
      {QStringLiteral("д'"), {}},
  };
  // The button numbers do not follow the levels: BitBtn3 opens level 4 and BitBtn4 opens level 3.
  form.BitBtn3->click();
  ASSERT_EQ(form.CurrentLevel, 4);
  EXPECT_EQ(names(form), QStringList({"город Бежецк", "Фралевское сельское поселение"}))
      << "alphabetical order";
  // Each search starts from the whole level, not from the rows found before: the empty text brings
  // both units back after two searches without a result.
  for (const Case& c : cases) {
    form.Edit7->setText(c.text);
    QTest::keyClick(form.Edit7, Qt::Key_Return);
    QStringList found = names(form);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.rows) << c.text.toStdString();
  }
  // The search text survives the opening of another level. The search then runs under 201, the
  // unit above level 3, even though a district is already chosen on level 3 itself.
  form.Edit7->setText(QStringLiteral("Тверь"));
  form.BitBtn4->click();
  form.SearchLevel();
  EXPECT_EQ(names(form), QStringList({"город Тверь"})) << "level 3 under the subject";
  // Only a capital Б matches, so Абхазия, with a small one, is not found.
  form.Edit7->setText(QStringLiteral("Б"));
  form.BitBtn1->click();
  form.SearchLevel();
  EXPECT_EQ(names(form), QStringList({"Беларусь"}));
}

TEST_F(AddressClassifierTest, ChoosingFromAnEmptyListDoesNothing) {
  TForm18 form(nullptr, kFolder, address, region);
  form.BitBtn2->click();
  form.Edit7->setText(QStringLiteral("нет такого"));
  form.SearchLevel();
  ASSERT_EQ(names(form), QStringList());
  // With no row to take, the panel stays open and the ids stay as they were, so the operator can
  // search again.
  form.ChooseEntry();
  EXPECT_TRUE(form.Panel2->isEnabled());
  EXPECT_EQ(form.LevelIds, QStringList({"1", "", "", "", ""}));
}

TEST_F(AddressClassifierTest, LeavingWithoutTakingTheAddressKeepsTheCallersTexts) {
  struct Case {
    const char* what;
    std::function<void(TForm18&)> leave;
    // Empty when this way of leaving asks nothing.
    QString question;
    int result;
  };
  const Case cases[] = {
      {"cancel", [](TForm18& f) { f.Button5->click(); }, QStringLiteral("Отменить ввод?"), mrClosed},
      {"exit", [](TForm18& f) { f.N1->trigger(); }, QStringLiteral("Закончить ввод?"), mrCancel},
      {"close box", [](TForm18& f) { f.close(); }, QString(), mrCancel},
  };
  for (const Case& c : cases) {
    TForm18 form(nullptr, kFolder, address, region);
    choose(form, 2, QStringLiteral("Тверская область"));
    // The answers are queued before the form runs because the questions come up inside the modal
    // loop: no to the first attempt, yes to the second.
    if (!c.question.isEmpty()) dialogs.no(c.question).yes(c.question);
    const int result = execWhile(form, [&] {
      // The first attempt is answered no and must leave the form on screen; the call after this
      // block then really ends it. The close box goes straight to that call.
      if (!c.question.isEmpty()) {
        c.leave(form);
        EXPECT_TRUE(form.isVisible()) << c.what;
      }
      c.leave(form);
    });
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(address, QStringLiteral("Прежний адрес")) << c.what;
    EXPECT_EQ(region, QStringLiteral("Прежний регион")) << c.what;
  }
}

TEST_F(AddressClassifierTest, MissingPicturesShowNoneAndTheFormWorks) {
  // Removed before the form is built, since the constructor already puts a picture on BitBtn1.
  files::removeFile(TForm18::GoodPicturePath());
  files::removeFile(TForm18::BadPicturePath());
  TForm18 form(nullptr, kFolder, address, region);
  EXPECT_TRUE(form.BitBtn1->icon().isNull());
  choose(form, 2, QStringLiteral("Тверская область"));
  // Clearing the subject is the step that would change its picture, so this covers the missing bad
  // picture as well as the good one.
  form.BitBtn2->click();
  form.Button6->click();
  EXPECT_TRUE(form.BitBtn2->icon().isNull());
  form.ComposeAddress();
  EXPECT_EQ(form.modalResult(), mrOk);
}

// Either table alone is enough to stop the list: the units or the links between them. The form
// stays usable and can still be ended with OK.
TEST_F(AddressClassifierTest, MissingTableIsNamedAndTheListStaysEmpty) {
  for (const char* table : {"addresses.dbf", "addresses_h.dbf"}) {
    SetUp();
    files::removeFile(kFolder + QString::fromLatin1(table));
    TForm18 form(nullptr, kFolder, address, region);
    // Queued only after the form is built: the box is expected when the list is opened, not on
    // construction.
    dialogs.ok();
    form.BitBtn2->click();
    ASSERT_EQ(dialogs.boxes().size(), 1) << table;
    EXPECT_TRUE(dialogs.boxes().last().text.contains(QString::fromLatin1(table), Qt::CaseInsensitive))
        << dialogs.boxes().last().text.toStdString();
    EXPECT_EQ(names(form), QStringList()) << table;
    form.ChooseEntry();
    form.Button4->click();
    EXPECT_EQ(form.modalResult(), mrOk);
    EXPECT_EQ(address, QString());
    dialogs.verify();
    // The pass has just emptied the address. Without this, the check for an empty text in the next
    // pass would hold even if the form wrote nothing.
    address = QStringLiteral("Прежний адрес");
  }
}

// Pictures the form with three levels filled and the settlements of Бежецкий район listed.
TEST_F(AddressClassifierTest, OpenLevelShowsItsListBesideTheLevels) {
  TForm18 form(nullptr, kFolder, address, region);
  choose(form, 2, QStringLiteral("Тверская область"));
  choose(form, 3, QStringLiteral("Бежецкий район"));
  form.BitBtn3->click();
  EXPECT_TRUE(form.Panel2->isEnabled());
  snapshot(form, QStringLiteral("address_classifier"));
}
