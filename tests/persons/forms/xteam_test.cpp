// The association record form on a working copy of union.dbf: its modes, the
// party chooser, hints, the count exits and the three commands.
#include "tests/persons/forms/records_fixture.h"
#include "tests/support/snapshot.h"

#include "persons/xppname.h"
#include "persons/xteam.h"
#include "platform/core/dataset.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/widgets/dbcontrols.h"
#include "tableeditor/candidaterules.h"
#include "tableeditor/listchecks.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// Used as the stored CONFNAME wherever a test wants the form to open straight away: in party mode
// an empty name brings up the party chooser first.
const QString kSigned = "\"Союз садоводов Верхневолжья\"";

// A test writes the settings, then the record, then opens the form, in that order, because the
// form picks its mode from the settings and fills its fields from the table when it binds. Tests
// that need real focus or a modal result build the form themselves and run it.
class AssociationFormTest : public RecordFormsFixture {
protected:
  void SetUp() override {
    RecordFormsFixture::SetUp();
    // One party name is stored bare and the other already in quotes, so the chooser test can check
    // both.
    table("pubun", "l", "pubun.dbf",
          {{{"NUMREGOO", "1006"}, {"URDEIST", "1"}, {"NAMOO", "Партия пенсионеров"}, {"SOKRNAM", "ПП"}},
           {{"NUMREGOO", "1007"}, {"URDEIST", "1"}, {"NAMOO", "\"Зелёная партия\""}, {"SOKRNAM", "ЗП"}}});
  }

  // union.dbf in the temporary folder, with one row when a name is given.
  void record(std::initializer_list<std::pair<const char*, QString>> values) {
    // Each call prepares the table anew, which lets the loops below start every case from a known
    // row. An empty list stops before a row is appended.
    tablePath = table("union", "t", "union.dbf");
    if (values.size() == 0) return;
    Table t(tablePath);
    t.open();
    t.append();
    for (const auto& [field, value] : values)
      t.fieldByName(QString::fromLatin1(field))->setAsString(value);
    // The values go into the appended row and reach the table with this post; the local table
    // object is gone before a form opens the same path.
    t.post();
  }

  // Gives a bound form that is neither shown nor run, enough for tests that call handlers
  // directly. Both paths are set before the fields are bound, since binding works from them.
  std::unique_ptr<TForm6> open() {
    auto form = std::make_unique<TForm6>(nullptr);
    form->TablePath = tablePath;
    form->SettingsFolder = engine->ListDir();
    form->BindUnionFields();
    return form;
  }

  // Reads through a table object of its own, so it sees what has been stored in the file and not
  // what a form still holds in its edits.
  QString field(const char* name) {
    Table t(tablePath);
    t.open();
    return t.fieldByName(QString::fromLatin1(name))->asString();
  }

  QString tablePath;
};

} // namespace

// Every row gives the settings and the state expected of the form right after binding, with no
// input from the operator.
TEST_F(AssociationFormTest, ModesFollowTheCampaign) {
  struct Case {
    const char* what;
    QString defaults;
    bool body, code, chooser, proportional, majoritarian, groups;
    QString conftype, codeValue, nameLabel, registration;
  };
  // In these rows urovproved=1 hides the body's field and stores "съезда" for it, and urovproved=3
  // is the one row that shows the code list and hides the party chooser. With vsys=1 just the
  // proportional group is enabled; vsys=2 with pvz=1 enables both. rgedit=1 hides the group count.
  // The second row has numregup=1006 like the first, yet its registration number stays empty.
  const Case cases[] = {
      {"party, proportional", "urovproved=1\r\nvsys=1\r\nnumregup=1006\r\nrgq=5\r\n", false, false, true,
       true, false, true, "съезда", "ПП", "Наименование политической партии:", "1006"},
      {"party, groups fixed", "urovproved=1\r\nvsys=2\r\npvz=1\r\nrgedit=1\r\nnumregup=1006\r\n", false,
       false, true, true, true, false, "съезда", "ПП", "Наименование политической партии:", ""},
      {"regional party", "urovproved=2\r\nvsys=2\r\npvz=1\r\n", true, false, true, true, true, false, "",
       "ПП", "Наименование избирательного объединения:", ""},
      {"association", "urovproved=3\r\n", true, true, false, false, false, false, "", "",
       "Наименование избирательного объединения:", ""},
  };
  for (const Case& c : cases) {
    settings(c.defaults);
    record({{"CONFNAME", kSigned}});
    auto form = open();
    EXPECT_EQ(shown(form->DBEdit1), c.body) << c.what;
    EXPECT_EQ(shown(form->Label1), c.body) << c.what;
    EXPECT_EQ(shown(form->DBComboBox1), c.code) << c.what;
    EXPECT_EQ(shown(form->Button1), c.chooser) << c.what;
    EXPECT_EQ(form->GroupBox1->isEnabled(), c.proportional) << c.what;
    EXPECT_EQ(form->GroupBox2->isEnabled(), c.majoritarian) << c.what;
    EXPECT_EQ(shown(form->MaskEdit1), c.groups) << c.what;
    // The first row alone shows the count and takes the 5 from rgq; a hidden count is expected to
    // be empty on the form.
    EXPECT_EQ(form->MaskEdit1->text(), c.groups ? "5" : "") << c.what;
    // The registration number is held in an edit that is hidden in all these modes, so it is
    // checked by its text.
    EXPECT_FALSE(shown(form->Edit1)) << c.what;
    EXPECT_FALSE(shown(form->Label14)) << c.what;
    EXPECT_EQ(form->Edit1->text(), c.registration) << c.what;
    EXPECT_EQ(form->Label2->text(), c.nameLabel) << c.what;
    // These two are read from the file although nothing was saved: binding the form already writes
    // the mode's values into the record.
    EXPECT_EQ(field("CONFTYPE"), c.conftype) << c.what;
    EXPECT_EQ(field("CODE"), c.codeValue) << c.what;
    // The list of codes is filled even in the modes that hide it.
    EXPECT_EQ(form->DBComboBox1->count(), 3) << c.what;
  }
}

TEST_F(AssociationFormTest, APartyWithoutANameIsChosenAtOnce) {
  settings("urovproved=1\r\nvsys=1\r\nnumregup=1001\r\n");
  record({});
  // The reaction is registered before the form is opened, because binding a party record without a
  // name brings up the chooser by itself. Here the choice is given up.
  onModal<TForm16>([this](TForm16& f) {
    dialogs.yes("Отменить ввод?");
    f.Button3Click();
  });
  auto form = open();
  // Giving up the choice leaves the name empty and keeps the registration number from the
  // settings.
  EXPECT_EQ(field("CONFNAME"), "");
  EXPECT_EQ(form->Edit1->text(), "1001");

  onModal<TForm16>([](TForm16& f) {
    // The chooser takes the row its query stands on, so the party is located first and then
    // selected.
    ASSERT_TRUE(f.Query1->locate("numregoo", {"1006"}));
    f.SelectParty();
  });
  form->Button1->click();
  // The list holds this name without quotes; the form adds them when it stores the choice.
  EXPECT_EQ(field("CONFNAME"), "\"Партия пенсионеров\"");
  EXPECT_EQ(form->Edit1->text(), "1006");

  // This name already has its quotes in the list, and a second pair must not be added around it.
  onModal<TForm16>([](TForm16& f) {
    ASSERT_TRUE(f.Query1->locate("numregoo", {"1007"}));
    f.SelectParty();
  });
  form->Button1->click();
  EXPECT_EQ(field("CONFNAME"), "\"Зелёная партия\"") << "quoted once";
}

TEST_F(AssociationFormTest, HintsOnEnteringAField) {
  struct Case {
    QString defaults;
    // A plain function that picks the edit, since the form it belongs to does not exist until the
    // loop opens it.
    platform::DBEdit* (*edit)(TForm6&);
    QString hint;
  };
  // The second and third rows enter the same date field and differ in urovproved, which changes
  // the hint. The last row is a field with no hint at all.
  const Case cases[] = {
      {"urovproved=3\r\n", [](TForm6& f) { return f.DBEdit2; }, "Наименование в кавычках\nНе более 7 слов"},
      {"urovproved=3\r\nvsys=2\r\n", [](TForm6& f) { return f.DBEdit3; }, "Дата подписания"},
      {"urovproved=1\r\nvsys=2\r\n", [](TForm6& f) { return f.DBEdit3; },
       "До принятия съездом (конференцией) избирательного объединения решения о выдвижении списка\n"
       "кандидатов по пропорциональной системе выборов допускается ввод произвольной даты\n"
       "Формат ввода ДД.ММ.ГГ(ГГ)"},
      {"urovproved=3\r\n", [](TForm6& f) { return f.DBEdit8; }, ""},
  };
  for (const Case& c : cases) {
    settings(c.defaults);
    record({{"CONFNAME", kSigned}});
    auto form = open();
    // Old text is put in first, so the empty hint proves that entering a field clears what the
    // last one left.
    form->Memo1->setPlainText("прежняя подсказка");
    emit c.edit(*form)->entered();
    EXPECT_EQ(form->Memo1->toPlainText(), c.hint) << c.defaults.toStdString();
  }
}

// The two handlers are called directly. The first count, 31, is above the maxpnum of 30; the
// second, 0, is below the smallest allowed count of 1.
TEST_F(AssociationFormTest, CountExits) {
  settings("urovproved=3\r\nvsys=2\r\npvz=1\r\nmaxpnum=30\r\n");
  record({{"CONFNAME", kSigned}, {"NUMCLP", "31"}, {"NUMCLM", "0"}});
  auto form = open();
  dialogs.ok("Число кандидатов превосходит введенное в настройках: 30!");
  form->DBEdit4Exit();
  dialogs.ok("Число кандидатов должно быть больше 0!");
  form->DBEdit8Exit();
  dialogs.verify();
}

// A count below 1, typed by the operator, is refused when the field is left
// (the focus stays in it) and again by "Сохранить" run from the menu with the
// field still in hand; the record keeps the count it had.
TEST_F(AssociationFormTest, ACountBelowOneIsRefusedOnLeavingAndOnSaving) {
  const QString none = "Число кандидатов должно быть больше 0!";
  settings("urovproved=3\r\nvsys=2\r\npvz=1\r\n");
  for (const bool majoritarian : {false, true})
    for (const char* count : {"0", "-1", "-7"}) {
      SCOPED_TRACE(std::string(majoritarian ? "NUMCLM " : "NUMCLP ") + count);
      // Everything else in the record is filled, so the count is the one thing the form can object
      // to and a single box per attempt is enough.
      record({{"CONFTYPE", "конференции"},
              {"CONFNAME", kSigned},
              {"CODE", "ОД"},
              {"DSLP", "12.06.2026"},
              {"NUMCLP", "12"},
              {"NDSLP", "Председатель"},
              {"NSSLP", "И.И. Иванов"},
              {"DSLM", "12.06.2026"},
              {"NUMCLM", "3"},
              {"NDSLM", "Председатель"},
              {"NSSLM", "П.П. Петров"}});
      // Built here instead of through open(): the form is run modally and binds its fields itself.
      TForm6 form(nullptr);
      form.TablePath = tablePath;
      form.SettingsFolder = engine->ListDir();
      platform::DBEdit* edit = majoritarian ? form.DBEdit8 : form.DBEdit4;
      const int result = execWhile(form, [&] {
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
        edit->selectAll();
        typeText(edit, QString::fromLatin1(count));
        // This answer is for leaving the field with Tab, the next one for the save. They are
        // queued one at a time, so a box that comes at the wrong moment is noticed.
        dialogs.ok(none);
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_TRUE(edit->hasFocus()) << "the focus goes back to the count";
        dialogs.ok(none);
        // Triggering the menu action does not take the focus from the edit, so the save has to
        // check the text still being typed.
        form.N2->trigger();
        EXPECT_EQ(form.modalResult(), mrNone) << "not saved";
        // The form refuses to save and stays open, so the test has to discard the changes to end
        // the modal loop.
        dialogs.yes("Отменить изменения?");
        form.N3->trigger();
      });
      EXPECT_EQ(result, mrDiscarded);
      dialogs.verify();
      // Both counts are read back from the file, so a value that slipped into the other count
      // would be seen as well.
      EXPECT_EQ(field("NUMCLP"), "12");
      EXPECT_EQ(field("NUMCLM"), "3");
    }
}

// A '#' would split the association's line of union.txt: typed into the body's
// field or pasted past the signers' key guard, it is refused at the save, one
// box per field, and the record stays as it was.
TEST_F(AssociationFormTest, AHashMarkTypedOrPastedIsRefusedAtTheSave) {
  settings("urovproved=3\r\nvsys=2\r\npvz=1\r\n");
  record({{"CONFTYPE", "конференции"},
          {"CONFNAME", kSigned},
          {"CODE", "ОД"},
          {"DSLP", "12.06.2026"},
          {"NUMCLP", "12"},
          {"NDSLP", "Председатель"},
          {"NSSLP", "И.И. Иванов"}});
  TForm6 form(nullptr);
  form.TablePath = tablePath;
  form.SettingsFolder = engine->ListDir();
  const int result = execWhile(form, [&] {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.DBEdit1->setFocus();
    form.DBEdit1->selectAll();
    // This field has no key check for "#", so typing it is enough to get the mark in.
    typeText(form.DBEdit1, "съезда #2");
    form.DBEdit6->setFocus();
    form.DBEdit6->selectAll();
    QGuiApplication::clipboard()->setText("И.И. Иванов #");
    QTest::keySequence(form.DBEdit6, QKeySequence::Paste);
    // Proves that the paste did bring the "#" in; otherwise the boxes below would say nothing
    // about pasted text.
    ASSERT_EQ(form.DBEdit6->text(), "И.И. Иванов #");
    // The boxes come in the order of the fields, the body first and then the signers, and both
    // come from a single save: the first refusal does not hide the second.
    dialogs.ok("Знак \"#\" в поле Вид органа, принявщего решение о выдвижении недопустим!")
        .ok("Знак \"#\" в поле Инициалы и фамилии лиц, подписавших список (пропорциональная система) "
            "недопустим!");
    form.N2->trigger();
    EXPECT_EQ(form.modalResult(), mrNone) << "not saved";
    dialogs.yes("Отменить изменения?");
    form.N3->trigger();
  });
  EXPECT_EQ(result, mrDiscarded);
  dialogs.verify();
  // Both fields are read from the file after discarding and must hold the values they had before
  // the edits.
  EXPECT_EQ(field("CONFTYPE"), "конференции");
  EXPECT_EQ(field("NSSLP"), "И.И. Иванов");
}

// An exit handler that fails runs under the command guard: its box, not the
// last guard's, and the focus moves on (the leak check of the sanitized build
// sees nothing of Qt's left behind).
TEST_F(AssociationFormTest, ACountExitThatCannotReadTheSettingsIsTheCommandsBox) {
  settings("urovproved=3\r\nvsys=2\r\npvz=1\r\nmaxpnum=30\r\n");
  // The count of 5 lies between 1 and the maximum of 30, so the unreadable settings are the one
  // reason left for a box.
  record({{"CONFNAME", kSigned}, {"NUMCLP", "5"}});
  auto form = open();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->DBEdit4->setFocus(Qt::MouseFocusReason);
  // If the field never had the focus, Tab would not run its exit handler and the test would prove
  // nothing.
  ASSERT_TRUE(form->DBEdit4->hasFocus());
  // Another program puts a folder in the file's place.
  const QString file = engine->PathOf("l", "settings.ini");
  // The file has to go first, since a folder cannot be made under a name a file still holds.
  ASSERT_TRUE(QFile::remove(drive.host(file)));
  ASSERT_TRUE(QDir().mkpath(drive.host(file)));
  dialogs.ok(QStringLiteral("Не удалось прочитать файл %1: это папка").arg(absoluteWinPath(file)));
  // Leaving the count makes the handler read the limit from the settings, and the folder in their
  // place makes that read fail.
  QTest::keyClick(form->DBEdit4, Qt::Key_Tab);
  dialogs.verify();
  // A refused count takes the focus back; a handler that failed does not, so the operator is not
  // held in the field.
  EXPECT_FALSE(form->DBEdit4->hasFocus());
  EXPECT_TRUE(form->isVisible());
}

// The registration number and the group count go to the settings file, not to the record: 1006
// becomes 1007 and 5 becomes 7.
TEST_F(AssociationFormTest, SaveWritesTheNumberAndTheGroups) {
  settings("urovproved=1\r\nvsys=1\r\nnumregup=1006\r\nrgq=5\r\n");
  record({{"CONFNAME", "\"Партия пенсионеров\""},
          {"DSLP", "12.06.2026"},
          {"NUMCLP", "40"},
          {"NDSLP", "Председатель"},
          {"NSSLP", "И.И. Иванов"}});
  auto form = open();
  // The number's edit is hidden from the operator, so the test sets its text directly in place of
  // a choice in the party chooser.
  form->Edit1->setText("1007");
  form->MaskEdit1->setText("7");
  form->N2Click();
  EXPECT_EQ(form->modalResult(), mrSaved);
  EXPECT_EQ(setting("numregup"), "1007");
  EXPECT_EQ(setting("rgq"), "7");
}

// "Сохранить", and "Выход" answered Yes, write the group count only where the
// form showed it: a count the form kept hidden stays as stored, byte for
// byte, and the list editor's rule still counts the groups by it.
TEST_F(AssociationFormTest, SaveKeepsAGroupCountTheFormDidNotShow) {
  struct Case {
    const char* what;
    QString defaults;
    const char* typed; // into the shown group count; null when it is hidden
    QString stored;    // rgq afterwards, the rest of the file as it was
  };
  // The first three rows hide the group count, each for a different reason, and expect the stored
  // 5 to survive. The last row shows it and expects the typed 7.
  const Case cases[] = {
      {"association", "urovproved=0\r\nnumregup=\r\nrgq=5\r\n", nullptr, "5"},
      {"regional party", "urovproved=2\r\nnumregup=1006\r\nrgq=5\r\n", nullptr, "5"},
      {"party, groups fixed", "urovproved=1\r\nvsys=1\r\nrgedit=1\r\nnumregup=1006\r\nrgq=5\r\n", nullptr,
       "5"},
      {"party", "urovproved=1\r\nvsys=1\r\nnumregup=1006\r\nrgq=5\r\n", "7", "7"},
  };
  // Every row runs twice, since leaving with Yes has to save exactly as the save command does.
  for (const bool exit : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(exit ? "Выход, " : "Сохранить, ") + c.what);
      settings(c.defaults);
      // The whole text is kept, not just the key, so that any other change to the file is caught.
      const QString before = readText("base1\\list\\settings.ini");
      record({{"CONFTYPE", "конференции"}, {"CONFNAME", kSigned}, {"CODE", "ОД"}});
      TForm6 form(nullptr);
      form.TablePath = tablePath;
      form.SettingsFolder = engine->ListDir();
      const int result = execWhile(form, [&] {
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // Ties the table to the form: a null text in the row must mean that the edit really is
        // hidden.
        ASSERT_EQ(form.MaskEdit1->isVisible(), c.typed != nullptr);
        if (c.typed) {
          form.MaskEdit1->setFocus();
          form.MaskEdit1->selectAll();
          typeText(form.MaskEdit1, QString::fromLatin1(c.typed));
        }
        if (exit) dialogs.yes("Сохранить?");
        (exit ? form.N1 : form.N2)->trigger();
      });
      EXPECT_EQ(result, mrSaved);
      dialogs.verify();
      // The expected file is the old one with a single value exchanged. In the hidden cases 5 is
      // exchanged for 5, so the file must be unchanged. The copy is there because replace alters
      // the string it is called on.
      EXPECT_EQ(readText("base1\\list\\settings.ini"), QString(before).replace("rgq=5", "rgq=" + c.stored));

      // The list editor's check reads the group count from the same settings, so its message must
      // quote the stored number, 7 in the last row and 5 in the others.
      ListSave save(QStringLiteral("plist.dbf"), engine->ListDir(), {});
      Table list(table("plist", "t", "plist.dbf"));
      list.open();
      SaveMessages messages;
      const QString fewer = "Число кандидатов в списке меньше числа региональных групп (" + c.stored + ")";
      dialogs.ok(fewer);
      // The check returns true although it raised the box: too few candidates is a warning, not a
      // refusal.
      EXPECT_TRUE(CheckCandidateList(save, list, messages));
      dialogs.verify();
    }
}

TEST_F(AssociationFormTest, ExitAnsweredYesSavesAsTheSaveDoes) {
  settings("urovproved=1\r\nvsys=1\r\nnumregup=1006\r\nrgq=5\r\n");
  record({{"CONFNAME", "\"Партия пенсионеров\""}, {"NUMCLP", "40"}});
  auto form = open();
  form->Edit1->setText("1007");
  form->MaskEdit1->setText("7");

  // Yes starts the same checks as a save. The record lacks the signing date, the posts and the
  // names of the signers, so three boxes follow the question.
  dialogs.yes("Сохранить?")
      .ok("Не заполнено поле Дата подписания списка (пропорциональная система)!")
      .ok("Не заполнено поле Должности лиц, подписавших список (пропорциональная система)!")
      .ok("Не заполнено поле Инициалы и фамилии лиц, подписавших список (пропорциональная система)!");
  form->N1Click();
  EXPECT_EQ(form->modalResult(), mrNone) << "the checks stop it";
  // The settings are written after the checks have passed, so a refused save leaves the old number
  // in place.
  EXPECT_EQ(setting("numregup"), "1006");

  form->DBEdit3->setText("12.06.2026");
  // setText does not send textEdited, so the test sends it to make the change count as the
  // operator's own typing.
  emit form->DBEdit3->textEdited("12.06.2026");
  form->DBEdit5->setText("Председатель");
  emit form->DBEdit5->textEdited("Председатель");
  form->DBEdit6->setText("И.И. Иванов");
  emit form->DBEdit6->textEdited("И.И. Иванов");
  // The question is asked again on the second attempt; this time no box follows it.
  dialogs.yes("Сохранить?");
  form->N1Click();
  EXPECT_EQ(form->modalResult(), mrSaved);
  EXPECT_EQ(setting("numregup"), "1007");
  EXPECT_EQ(setting("rgq"), "7");
  EXPECT_EQ(field("NSSLP"), "И.И. Иванов");
}

// The two commands take No differently: to "Отменить изменения?" it means stay in the form, to
// "Сохранить?" it means leave without saving.
TEST_F(AssociationFormTest, ExitNoAndCancelGiveDiscarded) {
  settings("urovproved=3\r\n");
  record({{"CONFNAME", kSigned}});
  auto form = open();
  dialogs.no("Отменить изменения?");
  form->N3Click();
  EXPECT_EQ(form->modalResult(), mrNone);
  dialogs.yes("Отменить изменения?");
  form->N3Click();
  EXPECT_EQ(form->modalResult(), mrDiscarded);
  // Cleared so that the next check sees the result of the second command and not the one left by
  // the first.
  form->setModalResult(mrNone);
  dialogs.no("Сохранить?");
  form->N1Click();
  EXPECT_EQ(form->modalResult(), mrDiscarded);
  // The settings had no such key to begin with, and its absence afterwards shows that neither way
  // out wrote them.
  EXPECT_EQ(setting("numregup"), "<none>");
}

TEST_F(AssociationFormTest, ACountThatIsNoNumberStopsTheSave) {
  settings("urovproved=3\r\nvsys=2\r\n");
  // The column takes the text "1a" as it is, so such a count can already be in the table when the
  // form opens. The save has to notice it and quote it in the box.
  record({{"CONFNAME", kSigned}, {"CONFTYPE", "конференции"}, {"CODE", "ОД"}, {"NUMCLP", "1a"}});
  auto form = open();
  dialogs.ok("Неверно заполнено поле Число кандидатов в списке: «1a» не является числом!");
  form->N2->trigger();
  EXPECT_EQ(form->modalResult(), mrNone);
}

TEST_F(AssociationFormTest, ADamagedTableEndsTheFormWithItsBox) {
  settings("urovproved=3\r\n");
  tablePath = engine->PathOf("t", "union.dbf");
  // The text is written to the same file that tablePath names, so the form finds a file there but
  // no table in it.
  writeText("base1\\trash\\union.dbf", "not a table");
  TForm6 form(nullptr);
  form.TablePath = tablePath;
  form.SettingsFolder = engine->ListDir();
  // No text is given, because the wording of the message is not fixed by this test; it is checked
  // below just for the name of the file.
  dialogs.ok();
  // A form that cannot bind its table shows the box and ends by itself, with mrCancel and not with
  // one of the results of its own commands.
  EXPECT_EQ(form.exec(), mrCancel);
  // Stops the test here when no box came, since the next line takes the first one.
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.texts().at(0).contains("union.dbf")) << dialogs.texts().at(0).toStdString();
}

TEST_F(AssociationFormTest, Pictures) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  struct Case {
    const char* name;
    QString defaults;
  };
  const Case cases[] = {
      {"xteam_party", "urovproved=1\r\nvsys=1\r\nnumregup=1006\r\nrgq=5\r\n"},
      {"xteam_association", "urovproved=3\r\nvsys=2\r\npvz=1\r\n"},
  };
  for (const Case& c : cases) {
    settings(c.defaults);
    // All fields are filled for both groups, so each picture shows the full form whatever its mode
    // enables.
    record({{"CONFTYPE", "конференции"},
            {"CONFNAME", "\"Партия пенсионеров\""},
            {"CODE", "ОД"},
            {"DSLP", "12.06.2026"},
            {"NUMCLP", "40"},
            {"NDSLP", "Председатель, секретарь"},
            {"NSSLP", "И.И. Иванов, П.П. Петров"},
            {"DSLM", "12.06.2026"},
            {"NUMCLM", "12"},
            {"NDSLM", "Председатель"},
            {"NSSLM", "И.И. Иванов"}});
    auto form = open();
    form->setWindowTitle("Сведения об избирательном объединении");
    // Any maximised state is dropped before the resize, so that the pictures come out at 1280 by
    // 800 on every screen.
    form->setWindowState(Qt::WindowNoState);
    form->resize(1280, 800);
    form->show();
    // Entering the name field fills the hint box, so the picture includes a hint.
    emit form->DBEdit2->entered();
    snapshot(*form, QString::fromLatin1(c.name));
    form->hide();
  }
}
