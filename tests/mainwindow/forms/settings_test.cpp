// The settings form and the settings command; the subjects reference rebuilt
// after each choice.
#include "mainwindow_fixture.h"

#include "mainwindow/xsettings.h"
#include "platform/core/dbf.h"
#include "platform/core/files.h"
#include "support/form_driver.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Supplies the settings of a sample campaign and tests the form that edits them, the command that
// opens it from the main window, and the subjects table rebuilt at each choice. Form tests work on
// TForm1 directly: load, change fields, validate or save, then read the ini files back. Command
// tests go through the main window and must queue their action on the form before calling the
// command, which waits while the form is open. In the text below vtype and vsys are zero-based
// positions in the two lists that follow: vtype=1 is "Выборы по спискам", vsys=2 is "Смешанная".
const QString kSettings = QStringLiteral("[defaults]\r\n"
                                         "name=Законодательного Собрания области\r\n"
                                         "vote=Выборы депутатов\r\n"
                                         "dvote=14.09.2025\r\n"
                                         "vtype=1\r\n"
                                         "vsys=2\r\n"
                                         "maxpnum=50\r\n"
                                         "maxmnum=25\r\n"
                                         "maxznum=10\r\n"
                                         "rgminnum=7\r\n"
                                         "zbool=1\r\n"
                                         "rgbool=1\r\n"
                                         "cobool=0\r\n"
                                         "[vtypes]\r\n"
                                         "Выборы должностного лица=\r\n"
                                         "Выборы по спискам=\r\n"
                                         "[vsys]\r\n"
                                         "Мажоритарная=\r\n"
                                         "Пропорциональная=\r\n"
                                         "Смешанная=\r\n");

// Each test starts with three campaigns in the main settings file, the first being current
// (cnum=1), and settings only for that one. The second name, "Выборы губернатора", serves the
// duplicate check.
class SettingsForm : public MainWindowFixture {
protected:
  const QString list = pelvorn("base1\\list\\");

  void SetUp() override {
    writeMainIni({QStringLiteral("Выборы депутатов=1"), QStringLiteral("Выборы губернатора=2"),
                  QStringLiteral("Референдум=3")},
                 QStringLiteral("[settings]\r\ncnum=1\r\n"));
    makeCampaign(1, kSettings);
  }

  std::unique_ptr<TForm1> makeForm() {
    auto form = std::make_unique<TForm1>(nullptr, list, pelvorn("Main.ini"));
    // The window as built only shows the settings; the rules apply to it with
    // its inputs enabled.
    for (QWidget* w : form->findChildren<QWidget*>())
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w))
        w->setEnabled(true);
    // The save action is hidden in the window as built, so it is shown here together with the
    // enabled inputs.
    form->N2->setVisible(true);
    return form;
  }
  platform::IniFile settings() { return platform::IniFile(list + "settings.ini"); }
};

TEST_F(SettingsForm, AsBuiltItOnlyShowsTheSettings) {
  TForm1 form(nullptr, list, pelvorn("Main.ini"));
  EXPECT_EQ(form.windowTitle(), "Настройки");
  EXPECT_FALSE(form.N2->isVisible());
  EXPECT_FALSE(form.Edit6->isEnabled());
  EXPECT_FALSE(form.ComboBox1->isEnabled());
  EXPECT_FALSE(form.CheckBox3->isEnabled());

  EXPECT_EQ(form.Edit6->text(), "Выборы депутатов");
  EXPECT_EQ(form.Edit7->text(), "14.09.2025");
  EXPECT_EQ(form.Edit1->text(), "Законодательного Собрания области");
  EXPECT_EQ(form.ComboBox1->currentText(), "Выборы по спискам");
  EXPECT_EQ(form.ComboBox2->currentText(), "Смешанная");
  EXPECT_EQ(form.Edit2->text(), "50");
  EXPECT_EQ(form.Edit5->text(), "7");
  EXPECT_TRUE(form.CheckBox1->isChecked());
  EXPECT_TRUE(form.CheckBox2->isChecked());
  EXPECT_FALSE(form.CheckBox3->isChecked());

  // Leaving through N1 ends the form with -1, the result that stands for "nothing saved" in these
  // tests.
  EXPECT_EQ(execWhile(form, [&] { form.N1->trigger(); }), -1);
  EXPECT_EQ(readText(list + "settings.ini"), kSettings); // nothing written
}

TEST_F(SettingsForm, MissingSettingsFileLoadsEmpty) {
  // SetUp makes no settings for campaign 2, so the form must open from defaults: texts empty,
  // numbers 0 and both lists without entries.
  TForm1 form(nullptr, pelvorn("base2\\list\\"), pelvorn("Main.ini"));
  EXPECT_EQ(form.Edit6->text(), "");
  EXPECT_EQ(form.Edit7->text(), "");
  for (QLineEdit* e : {form.Edit2, form.Edit3, form.Edit4, form.Edit5})
    EXPECT_EQ(e->text(), "0");
  EXPECT_EQ(form.ComboBox1->count(), 0);
  EXPECT_EQ(form.ComboBox2->count(), 0);
  EXPECT_FALSE(form.CheckBox1->isChecked());
}

TEST_F(SettingsForm, EveryFailingRuleHasItsBox) {
  const QString p =
      QStringLiteral("Максимальное число кандидатов в списке кандидатов по пропорциональной системе");
  const QString m =
      QStringLiteral("Максимальное число кандидатов в списке кандидатов по мажоритарной системе");
  const QString g = QStringLiteral(
      "Максимальное число кандидатов в общей части списка кандидатов по пропорциональной системе");
  const QString r = QStringLiteral("Минимальное число региональных групп");
  // The boxes come in this order, one for each empty field. The general part maximum and the
  // minimum of groups are missing here, because they are required only when their check boxes are
  // ticked.
  const QStringList seven = {
      "Не заполнено поле Наименование выборов!",
      "Не заполнено поле Дата голосования!",
      "Не заполнено поле Наименование органа власти или выборной должности (в родительном падеже)!",
      "Не заполнено поле Вид выборов!",
      "Не заполнено поле Система выборов!",
      "Не заполнено поле " + p + "!",
      "Не заполнено поле " + m + "!"};
  struct Case {
    const char* name;
    std::function<void(TForm1&)> change;
    QStringList boxes;
  };
  // Index -1 leaves a combo box without a choice, which counts as an empty field.
  auto emptyAll = [](TForm1& f, bool ticked) {
    for (QLineEdit* e : {f.Edit1, f.Edit2, f.Edit3, f.Edit4, f.Edit5, f.Edit6, f.Edit7})
      e->clear();
    f.ComboBox1->setCurrentIndex(-1);
    f.ComboBox2->setCurrentIndex(-1);
    f.CheckBox1->setChecked(ticked);
    f.CheckBox2->setChecked(ticked);
  };
  const Case cases[] = {
      {"everything empty, boxes unticked", [&](TForm1& f) { emptyAll(f, false); }, seven},
      {"everything empty, boxes ticked", [&](TForm1& f) { emptyAll(f, true); },
       seven + QStringList{"Не заполнено поле " + g + "!", "Не заполнено поле " + r + "!"}},
      {"empty general part maximum, box unticked",
       [](TForm1& f) {
         // The field is emptied but its switch is off, so no box is expected and validation
         // passes.
         f.CheckBox2->setChecked(false);
         f.Edit4->clear();
       },
       {}},
      {"bad date", [](TForm1& f) { f.Edit7->setText("31.02.2025"); }, {"Введен неверный формат даты!"}},
      {"numbers that are no whole numbers",
       [](TForm1& f) {
         // Both numbers are checked in one run: a word and a negative number each get their own
         // box, and the first failure does not stop the second check.
         f.Edit2->setText("сорок");
         f.Edit5->setText("-1");
       },
       {"В поле " + p + " должно быть целое неотрицательное число!",
        "В поле " + r + " должно быть целое неотрицательное число!"}},
      {"another campaign's name",
       [](TForm1& f) { f.Edit6->setText("выборы ГУБЕРНАТОРА"); },
       {"Избирательная кампания «выборы ГУБЕРНАТОРА» уже есть в списке кампаний!"}},
      {"a name an ini file cannot hold as a key",
       [](TForm1& f) { f.Edit6->setText("Выборы=2025"); },
       {"Наименование выборов не может содержать знак «=» и начинаться со знаков «[» или «;»!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each case, so that no change carries over to the next.
    auto form = makeForm();
    c.change(*form);
    // The answers are queued before validation because it shows its boxes while it runs; verify()
    // then checks the queue for this case.
    for (const QString& text : c.boxes)
      dialogs.ok(text);
    EXPECT_EQ(form->ValidateSettings(), c.boxes.isEmpty());
    dialogs.verify();
  }
}

TEST_F(SettingsForm, SaveWritesTheSettingsAndRenamesTheCampaign) {
  // The current number is 2, so the campaign to be renamed is B, in the middle of the list, where
  // a lost position would show.
  writeMainIni({QStringLiteral("A=1"), QStringLiteral("B=2"), QStringLiteral("C=3")},
               QStringLiteral("[settings]\r\ncnum=2\r\n"));
  auto form = makeForm();
  form->Edit6->setText("D");
  form->Edit7->setText("5.3.2026");
  form->Edit2->setText("");
  form->Edit2->setText("40");
  // Together with the unticked box below this is allowed, and the empty maximum is stored as 0.
  form->Edit4->setText("");
  form->CheckBox2->setChecked(false);
  form->CheckBox3->setChecked(true);
  form->ComboBox2->setCurrentIndex(1);
  form->N2Click();

  EXPECT_EQ(form->modalResult(), 3); // association, no general part
  platform::IniFile s = settings();
  EXPECT_EQ(s.readString("defaults", "vote", "?"), "D");
  // The date is stored in full form: 5.3.2026 becomes 05.03.2026.
  EXPECT_EQ(s.readString("defaults", "dvote", "?"), "05.03.2026");
  EXPECT_EQ(s.readString("defaults", "maxpnum", "?"), "40");
  EXPECT_EQ(s.readString("defaults", "maxznum", "?"), "0");
  EXPECT_EQ(s.readString("defaults", "vsys", "?"), "1");
  EXPECT_EQ(s.readString("defaults", "zbool", "?"), "0");
  EXPECT_EQ(s.readString("defaults", "cobool", "?"), "1");
  EXPECT_EQ(platform::IniFile(list + "regroups.ini").readString("settings", "up", "?"), "0");
  // The renamed campaign keeps both its place and its number; only the key changes from B to D.
  EXPECT_EQ(mainIni().readSectionValues("campaigns"), QStringList({"A=1", "D=2", "C=3"}));
}

// The texts go into settings.ini: a line break pasted into one is a blank,
// never a save that fails on the file.
TEST_F(SettingsForm, ALineBreakPastedIntoATextIsOneBlank) {
  auto form = makeForm();
  for (QLineEdit* text : {form->Edit6, form->Edit1}) {
    // With everything selected the paste replaces the loaded text instead of being inserted into
    // it.
    text->selectAll();
    QGuiApplication::clipboard()->setText("Выборы\r\nдепутатов");
    // Pasting by key sends the text through the field's own input handling, which setText would
    // bypass.
    QTest::keySequence(text, QKeySequence::Paste);
  }
  form->N2->trigger();
  platform::IniFile s = settings();
  // The pasted break is two characters, CR and LF, yet only one blank remains.
  EXPECT_EQ(s.readString("defaults", "vote", "?"), "Выборы депутатов");
  EXPECT_EQ(s.readString("defaults", "name", "?"), "Выборы депутатов");
}

// A text settings.ini or the main settings file cannot hold, pasted in,
// stops "Сохранить" with the box that names the field and the character: the
// form stays open with the focus in that field, and both files are as they
// were, byte for byte. A pasted TAB is a blank.
TEST_F(SettingsForm, ATextTheFilesCannotHoldIsRefusedAtItsField) {
  const QString vote = "Наименование выборов";
  const QString name = "Полное название созыва в родительном падеже";
  const struct {
    const char* name;
    bool election; // Edit6, else Edit1
    // A \x escape takes in every hexadecimal digit after it. The samples go on with Cyrillic
    // letters, which are not such digits, so each escape ends where it should.
    QString pasted;
    QString box; // empty: saved
  } cases[] = {
      {"0x01", true, "Выборы\x01", "Значение поля " + vote + " содержит управляющий знак с кодом 1"},
      {"0x1B", false, "\x1bСобрания", "Значение поля " + name + " содержит управляющий знак с кодом 27"},
      {"0x7F", true, "Выб\x7fоры", "Значение поля " + vote + " содержит управляющий знак с кодом 127"},
      {"a Tatar letter", false, "Совета Сәләт",
       "Поле " + name + ": Символ \"ә\" (U+04D9) нельзя записать в кодировке 1251"},
      {"a minus sign", true, "Выборы−2025",
       "Поле " + vote + ": Символ \"−\" (U+2212) нельзя записать в кодировке 1251"},
      {"a TAB", false, "Собрания\tобласти", ""},
  };
  // The boxes give the character code in decimal: 0x01 is 1, 0x1B is 27 and 0x7F is 127. Letters
  // outside code page 1251 are named by their Unicode number instead.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are read again before each case, so the comparison is with the state just before
    // this form was opened.
    const QByteArray before = platform::files::readFile(list + "settings.ini");
    const QByteArray mainBefore = platform::files::readFile(pelvorn("Main.ini"));
    auto form = makeForm();
    QLineEdit* field = c.election ? form->Edit6 : form->Edit1;
    const int result = execWhile(*form, [&] {
      // A widget has keyboard focus only in an active window, so without this wait the focus check
      // below could fail for no fault of the form. The assertion leaves only this lambda, not the
      // whole test.
      ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
      field->setFocus();
      field->selectAll();
      QGuiApplication::clipboard()->setText(c.pasted);
      QTest::keySequence(field, QKeySequence::Paste);
      // Must be queued before the trigger, since the box appears while the save action is still
      // running.
      if (!c.box.isEmpty()) dialogs.ok(c.box);
      form->N2->trigger();
      // A successful save closes the form by itself, so there is nothing left to end here.
      if (c.box.isEmpty()) return;
      EXPECT_TRUE(form->isVisible()) << "the form stays open";
      EXPECT_TRUE(field->hasFocus()) << "the focus is in the field";
      EXPECT_EQ(dialogs.boxes().value(0).caption, "Ошибка");
      // The refused form is still open and has to be closed, or the modal run would not return;
      // this also gives the -1 checked below.
      form->N1->trigger();
    });
    dialogs.verify();
    if (!c.box.isEmpty()) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(platform::files::readFile(list + "settings.ini"), before);
      EXPECT_EQ(platform::files::readFile(pelvorn("Main.ini")), mainBefore);
      continue;
    }
    EXPECT_NE(result, -1);
    // The TAB between the two words has become one blank.
    EXPECT_EQ(settings().readString("defaults", "name", "?"), "Собрания области");
  }
}

TEST_F(SettingsForm, ResultTellsTheKindAndTheGeneralPart) {
  struct Case {
    int kind;
    bool general;
    int result;
  };
  // The result is 2 + kind, plus 3 with a general part: an association (1) with one gives 2 + 1 +
  // 3 = 6.
  for (const Case& c : {Case{0, false, 2}, Case{1, false, 3}, Case{0, true, 5}, Case{1, true, 6}}) {
    auto form = makeForm();
    form->ComboBox1->setCurrentIndex(c.kind);
    form->CheckBox2->setChecked(c.general);
    form->N2Click();
    EXPECT_EQ(form->modalResult(), c.result) << c.kind << c.general;
  }
}

TEST_F(SettingsForm, RenameLandsInTheMainSettingsFileInUse) {
  // A second main settings file, whose campaign number 1 has another name than in Main.ini, shows
  // which of the two files the rename reaches.
  writeText(pelvorn("other.ini"), "[campaigns]\r\nA=1\r\n[settings]\r\ncnum=1\r\n");
  auto form = std::make_unique<TForm1>(nullptr, list, pelvorn("other.ini"));
  form->Edit6->setText("Новые выборы");
  form->N2Click();
  EXPECT_EQ(platform::IniFile(pelvorn("other.ini")).readSection("campaigns"), QStringList({"Новые выборы"}));
  // The default file still holds its old name, so the rename followed the path given to the form.
  EXPECT_TRUE(mainIni().valueExists("campaigns", "Выборы депутатов"));
}

TEST_F(SettingsForm, KindOfElectionEnablesTheListSwitches) {
  auto form = makeForm();
  // The two check boxes with their labels and number fields, which matter only for an election by
  // lists.
  const std::vector<QWidget*> six = {form->CheckBox2, form->Label6, form->Edit4,
                                     form->CheckBox1, form->Label7, form->Edit5};
  form->ComboBox1->setCurrentIndex(0);
  form->ComboBox1Change();
  for (QWidget* w : six)
    EXPECT_FALSE(w->isEnabled());
  // CheckBox3 does not belong to the six and stays usable for a candidate.
  EXPECT_TRUE(form->CheckBox3->isEnabled());
  form->ComboBox1->setCurrentIndex(1);
  form->ComboBox1Change();
  for (QWidget* w : six)
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(SettingsForm, DateFieldOnExit) {
  auto form = makeForm();
  // A two-digit year is completed on leaving the field: 26 becomes 2026, and day and month get
  // leading zeros.
  form->Edit7->setText("5.3.26");
  form->Edit7Exit();
  EXPECT_EQ(form->Edit7->text(), "05.03.2026");
  form->Edit7->setText("");
  // An empty date is refused on leaving the field with the same box as a malformed one.
  dialogs.ok(QStringLiteral("Введен неверный формат даты!"));
  form->Edit7Exit();
}

// A desktop without a window manager ignores maximising: the window then
// starts as large as the main window, and no caption is cut.
TEST_F(SettingsForm, EveryCaptionFitsWhereMaximisingIsIgnored) {
  QWidget owner;
  owner.resize(960, 640);
  TForm1 form(&owner, list, pelvorn("Main.ini"));
  // Drops the maximised state before the form is shown, which imitates a desktop that ignores it.
  form.setWindowState(Qt::WindowNoState);
  form.show();
  // Layout takes effect while events are processed, so the label sizes can be measured only after
  // this.
  QCoreApplication::processEvents();
  for (QLabel* label : form.findChildren<QLabel*>()) {
    if (label->isVisible() && label->wordWrap()) {
      // A wrapped label needs more height as it gets narrower; a height below heightForWidth would
      // cut off its last lines.
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    }
  }
  form.hide();
}

// ---------------------------------------------------------------------------
// The settings command

class SettingsCommand : public MainWindowFixture {
protected:
  // Runs the action on the settings form once it is up; the action is to end
  // it (whenModal).
  void onSettingsForm(std::function<void(TForm1&)> action,
                      std::source_location where = std::source_location::current()) {
    // Only arms the action, so it must be called before the command that opens the form. The
    // caller's location is passed on, so that a failure can point to the test and not to this
    // helper.
    whenModal<TForm1>(action, 10000, where);
  }
};

TEST_F(SettingsCommand, ExitStillChoosesTheCampaignAgain) {
  install();
  open();
  choose(1);
  onSettingsForm([](TForm1& f) { f.N1Click(); });
  window->Settings1Click();
  // Button1 tells the state: "Закрыть" while a campaign is chosen, "Выбрать" after it is released.
  EXPECT_EQ(window->Button1->text(), "Закрыть");
  EXPECT_EQ(window->ComboBox1->currentText(), "Выборы губернатора");
  EXPECT_TRUE(window->N1->isEnabled());
  // This key and regroups.ini are written on saving, so their absence shows that leaving the form
  // stored nothing.
  EXPECT_FALSE(mainIni().valueExists("settings", "p"));
  EXPECT_FALSE(platform::files::fileExists(pelvorn("base2\\list\\regroups.ini")));
}

TEST_F(SettingsCommand, SavedCandidateAppliesTheCandidateRows) {
  install();
  // The campaign starts as an association (vtype=1), so N8 is hidden at first and its appearance
  // later comes from the change. Name, title and date are left out.
  makeCampaign(2, "[defaults]\r\nvtype=1\r\nvsys=1\r\nrgbool=1\r\n"
                  "[vtypes]\r\nКандидат=\r\nОбъединение=\r\n[vsys]\r\nМ=\r\nП=\r\nС=\r\n");
  open();
  choose(1);
  EXPECT_FALSE(window->N8->isVisible());
  onSettingsForm([](TForm1& f) {
    f.ComboBox1->setCurrentIndex(0); // a candidate now
    // The campaign's file has no values for these three fields, and empty ones would stop the
    // save.
    f.Edit6->setText("Выборы губернатора");
    f.Edit7->setText("14.09.2025");
    f.Edit1->setText("Губернатора области");
    f.N2Click();
  });
  window->Settings1Click();
  EXPECT_EQ(mainIni().readString("settings", "p", "?"), "1");
  EXPECT_EQ(mainIni().readString("settings", "gd", "?"), "0");
  EXPECT_EQ(platform::IniFile(pelvorn("base2\\list\\regroups.ini")).readString("settings", "up", "?"), "0");
  EXPECT_TRUE(window->N8->isVisible());
  EXPECT_TRUE(window->nkpdover->isVisible());
  // The regional-groups step runs for a candidate too.
  EXPECT_TRUE(window->N11->isVisible());
  EXPECT_TRUE(window->N41->isVisible());
}

TEST_F(SettingsCommand, FirstLaunchChoiceRunsTheSettingsOnceAndClearsTheFlag) {
  install();
  open();
  // Set after the window is open and before the choice, since choosing a campaign is what reads
  // the flag.
  startup().writeInteger("settings", "firstlaunch", 1);
  onSettingsForm([](TForm1& f) { f.N1Click(); });
  choose(0);
  // The default of -1 tells a flag that was reset to 0 from one that was removed.
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 0);
  EXPECT_EQ(window->Button1->text(), "Закрыть");
}

TEST_F(SettingsCommand, NoCampaignWithTheCurrentNumberLeavesItReleased) {
  install();
  open();
  choose(0);
  // No campaign has number 7, so choosing again after the form closes finds nothing, shows the box
  // queued below and leaves the window without a campaign.
  mainIni().writeInteger("settings", "cnum", 7);
  onSettingsForm([](TForm1& f) { f.N1Click(); });
  dialogs.ok(QStringLiteral("Не выбрана избирательная кампания из списка"));
  window->Settings1Click();
  EXPECT_EQ(window->Button1->text(), "Выбрать");
  EXPECT_FALSE(window->N6->isEnabled());
}

// ---------------------------------------------------------------------------
// The subjects reference

class Subjects : public MainWindowFixture {
protected:
  QStringList rows() {
    platform::DbfTable t(drive.host(pelvorn("base1\\list\\sbase.dbf")));
    QStringList out;
    // Deleted DBF records stay in the file and are only flagged, so they must be skipped when rows
    // are read by index.
    for (int i = 0; i < t.recordCount(); ++i)
      if (!t.isDeleted(i)) out << t.text(i, 0) + u'|' + t.text(i, 1);
    return out;
  }
};

TEST_F(Subjects, RebuiltFromTheSubjectsFileAtEachChoice) {
  install();
  platform::DbfTable::create(drive.host(pelvorn("base1\\list\\sbase.dbf")),
                             {platform::DbfField("SCODE", 'C', 10), platform::DbfField("SNAME", 'C', 100)});
  {
    // The inner block closes the table before the campaign is chosen, so the rebuild does not meet
    // a file still held open here.
    platform::DbfTable t(drive.host(pelvorn("base1\\list\\sbase.dbf")), platform::DbfTable::ReadWrite);
    platform::DbfRecord r = t.blankRecord();
    // An old row that is not in subjects.ini; it must be gone after the rebuild.
    t.setText(r, 1, "Старый субъект");
    t.append(r);
  }
  writeText(pelvorn("base1\\list\\subjects.ini"),
            "[subjects]\r\nМосква=77\r\nКраснодарский край=\r\nСаратовская область=64\r\n");
  open();
  choose(0);
  // Key and value change places: "Москва=77" becomes code 77 with name "Москва". A subject without
  // a code keeps its row with an empty code, and the file order is kept.
  EXPECT_EQ(rows(), QStringList({"77|Москва", "|Краснодарский край", "64|Саратовская область"}));
  window->Button1Click();
  choose(0);
  // Choosing again still gives 3 rows and not 6, so the table is emptied before it is filled.
  EXPECT_EQ(rows().size(), 3);
}

TEST_F(Subjects, WithoutTheTableNothingIsWritten) {
  install();
  writeText(pelvorn("base1\\list\\subjects.ini"), "[subjects]\r\nМосква=77\r\n");
  open();
  choose(0);
  // The rebuild only refills a table that is already there and does not create one.
  EXPECT_FALSE(platform::files::fileExists(pelvorn("base1\\list\\sbase.dbf")));
}

} // namespace
