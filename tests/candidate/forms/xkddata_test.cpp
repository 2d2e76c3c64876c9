// The personal-data form: caption, set-up over the list and the settings,
// the binding of the person's record, the commands and their checks, and how
// its personal-data tabs look.
#include "candidate/tabedit.h"
#include "form7_fixture.h"
#include "platform/core/error.h"
#include "platform/widgets/dbcontrols.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Both the expected text and a marker: the save tests compare a box with this string to tell the
// warning, which can be cancelled, from the refusals, which are only acknowledged. It has to match
// the form's wording character for character.
const QString kWarning = "Внимание! Сведения на закладках, не добавленные нажатием кнопки ДОБАВИТЬ, будут "
                         "потеряны. Если Вы не уверены, нажмите Отмена и проверьте закладки.";
// The full check doesn't stop at the first gap: one press of save shows this box and then the one
// for the place of birth, in that order.
const QString EDU = "НЕ заполнено обязательное поле Уровень образования!";
const QString BIRTH = "НЕ заполнено обязательное поле Место рождения!";

class PersonalDataForm : public Form7Fixture {};

TEST_F(PersonalDataForm, CaptionNamesTheList) {
  // The list is given both with a folder and as a bare file name. Only the two names p2list and
  // m2list add an electoral system to the caption; the other lists get the plain one.
  const std::pair<const char*, const char*> cases[] = {
      {"c:\\Pelvorn\\base1\\trash\\p2list.dbf", "Персональные данные (пропорциональная система)"},
      {"m2list.dbf", "Персональные данные (мажоритарная система)"},
      {"c:\\Pelvorn\\base2\\trash\\pres.dbf", "Персональные данные"},
      {"plist.dbf", "Персональные данные"},
  };
  for (const auto& [list, caption] : cases)
    EXPECT_EQ(makeForm(list)->windowTitle(), caption) << list;
}

// FormShow is not called here, so this is the form as built. QTabWidget counts hidden tabs too, so
// the indexes 0 to 9 stay valid for the tests that hide some of them.
TEST_F(PersonalDataForm, TenTabsInPageOrderAndTheMenu) {
  auto form = makeForm("p2list.dbf");
  QStringList tabs;
  for (int i = 0; i < form->PageControl1->count(); ++i)
    tabs << form->PageControl1->tabText(i);
  EXPECT_EQ(tabs,
            QStringList({"Работа/Адрес", "Доп. сведения", "Доходы", "Недвиж.", "Транспорт", "Ден. средства",
                         "Акции", "Ценные бумаги", "Недвиж. в польз.", "Прочие обяз."}));
  // Sheet names and page positions differ: index 2 holds TabSheet2, though two pages stand before
  // it. Code that needs a certain sheet should look it up by pointer, not derive the index from
  // its name.
  EXPECT_EQ(form->PageControl1->widget(2), form->TabSheet2);
  EXPECT_EQ(form->PageControl1->widget(9), form->TabSheet10);
  EXPECT_EQ(QStringList({form->N1->text(), form->N2->text(), form->exit->text()}),
            QStringList({"Сохранить", "Отменить", "Выход"}));
  EXPECT_TRUE(form->BirthDate == "01.02.1970");
  // Zero is also what the card hands over for the candidate himself; for a spouse or a child it
  // hands over 1.
  EXPECT_EQ(form->NoDocumentDateRules, 0);
}

// Each row changes one thing against the first. The party box needs fp82=0 written out: a missing
// key and -1 both hide it. The district list hides it even with fp82=0, along with the work and
// education panels.
TEST_F(PersonalDataForm, SetUpFollowsTheListAndTheSettings) {
  struct Case {
    const char* what;
    QString list;
    QString settings;
    bool partyBox, work, education, personalTabs;
    QString firstTab;
    // Whether the form prepares declaration files for this list: DetailPath then has 20 entries,
    // otherwise none.
    bool declarations;
  };
  const Case cases[] = {
      {"proportional, fp82 0", "c:\\x\\p2list.dbf", "fp82=0\r\n", true, true, true, true, "Работа/Адрес",
       true},
      {"fp82 missing", "p2list.dbf", "", false, true, true, true, "Работа/Адрес", true},
      {"fp82 -1", "p2list.dbf", "fp82=-1\r\n", false, true, true, true, "Работа/Адрес", true},
      {"district list", "m2list.dbf", "fp82=0\r\n", false, false, false, true, "Адрес", false},
      {"candidate card", "c:\\Pelvorn\\base2\\trash\\pres.dbf", "fp82=0\r\n", true, true, true, true,
       "Работа/Адрес", true},
      {"flat list of the table editor", "plist.dbf", "fp82=0\r\n", true, true, true, true, "Работа/Адрес",
       true},
      {"property machine", "p2list.dbf", "fp82=0\r\nauto=property\r\n", true, true, true, false,
       "Работа/Адрес", true},
  };
  for (const Case& c : cases) {
    writeSettings(c.settings);
    auto form = makeForm(c.list);
    form->FormShow();
    // isHidden tells whether the control itself was hidden. isVisible would also be false for a
    // control whose window is not on the screen, and so would prove nothing here.
    EXPECT_EQ(!form->DBCheckBox1->isHidden(), c.partyBox) << c.what;
    EXPECT_EQ(!form->Panel2->isHidden(), c.work) << c.what;
    EXPECT_EQ(!form->Panel6->isHidden(), c.education) << c.what;
    EXPECT_EQ(form->PageControl1->isTabVisible(0), c.personalTabs) << c.what;
    EXPECT_EQ(form->PageControl1->isTabVisible(1), c.personalTabs) << c.what;
    // The income tab stays in every row, also with auto=property, where the two personal tabs
    // before it disappear.
    EXPECT_TRUE(form->PageControl1->isTabVisible(2)) << c.what;
    EXPECT_EQ(form->PageControl1->tabText(0), c.firstTab) << c.what;
    EXPECT_EQ(form->DetailPath.size(), c.declarations ? 20 : 0) << c.what;
  }
}

TEST_F(PersonalDataForm, ShowBindsThePersonAndFillsTheDefaults) {
  {
    // The record is blanked through a second handle on the same file, in a block of its own so
    // that the handle is gone before the person's table is refreshed.
    platform::Table edit(personsPath);
    edit.open();
    edit.edit();
    edit.fieldByName("DTYPE")->setAsString("");
    edit.fieldByName("PMEMBER")->setAsString("");
    edit.post();
  }
  // Without the refresh the person's table could still hold the values read before the file was
  // changed.
  person->refresh();
  auto form = makeForm("p2list.dbf");
  // Left-over state is planted on purpose. FormShow has to clear it, or the form would open with
  // its three commands disabled, as they are whenever a row is being corrected.
  TabEditFlags[3] = 1;
  TabEditCount = 1;
  form->FormShow();
  EXPECT_EQ(TabEditCount, 0);
  EXPECT_TRUE(form->N1->isEnabled() && form->N2->isEnabled() && form->exit->isEnabled());
  EXPECT_EQ(field("DTYPE"), "паспорт гражданина РФ");
  EXPECT_EQ(form->Label27->text(), "Дата выдачи документа:");
  EXPECT_EQ(form->DBCheckBox1->checkState(), Qt::Unchecked);
  // FormShow leaves the record open for editing. Posting it shows that the empty PMEMBER,
  // displayed as an unchecked box, is stored as "0" and not as an empty value.
  person->post();
  EXPECT_EQ(field("PMEMBER"), "0");
  EXPECT_EQ(form->DBEdit2->text(), "инженер");
  EXPECT_EQ(form->DBComboBox1->currentText(), "высшее");
  // The two lists come from edu.ini and doc.ini, and Table2 below from sbase.dbf; the test of the
  // missing reference files takes away just these sources.
  EXPECT_EQ(form->DBComboBox1->count(), 2);
  EXPECT_EQ(form->DBComboBox3->count(), 2);
  EXPECT_EQ(form->DBEdit18->maxLength(), 30);
  EXPECT_TRUE(form->Table2->active());
}

TEST_F(PersonalDataForm, TheTemporaryCertificateHasAValidityDate) {
  {
    platform::Table edit(personsPath);
    edit.open();
    edit.edit();
    // Only the document type is changed. The label of the date field depends on it: a passport has
    // a date of issue, this certificate a term of validity.
    edit.fieldByName("DTYPE")->setAsString("временное удостоверение личности гражданина РФ");
    edit.post();
  }
  person->refresh();
  auto form = makeForm("p2list.dbf");
  form->FormShow();
  EXPECT_EQ(form->Label27->text(), "Срок действия документа:");
}

TEST_F(PersonalDataForm, MissingReferenceFilesGiveEmptyLists) {
  platform::files::removeFile(listDir() + "edu.ini");
  // Here the file exists but has no [doc] section, while edu.ini is missing altogether. Both have
  // to end in an empty list and not in an error.
  writeText("base1\\list\\doc.ini", "[other]\r\nx=\r\n");
  platform::files::removeFile(listDir() + "sbase.dbf");
  auto form = makeForm("p2list.dbf");
  form->FormShow();
  EXPECT_EQ(form->DBComboBox1->count(), 0);
  EXPECT_EQ(form->DBComboBox3->count(), 0);
  EXPECT_FALSE(form->Table2->active());
}

TEST_F(PersonalDataForm, APersonThatCannotBeEditedGivesNoForm) {
  person->close();
  // The table is closed, switched to read-only and opened again, so that the edit FormShow starts
  // on the record fails. The error must reach the caller and not leave a form whose input can't be
  // stored.
  person->setReadOnly(true);
  person->open();
  auto form = makeForm("p2list.dbf");
  EXPECT_THROW(form->FormShow(), platform::Error);
}

TEST_F(PersonalDataForm, CancelAsksFirst) {
  auto form = makeForm("p2list.dbf");
  form->FormShow();
  dialogs.verify();
  // "No" leaves the modal result at mrNone, which keeps the form open; only "Yes" ends it as
  // discarded.
  dialogs.no("Отменить изменения?");
  form->N2Click();
  EXPECT_EQ(form->modalResult(), platform::mrNone);
  dialogs.yes("Отменить изменения?");
  form->N2Click();
  EXPECT_EQ(form->modalResult(), platform::mrDiscarded);
  EXPECT_EQ(dialogs.boxes()[0].caption, "Списки БД");
}

TEST_F(PersonalDataForm, SaveRunsTheCheckTheSettingsChoose) {
  struct Case {
    const char* what;
    QString settings;
    QString list;
    // The answer given to the warning: true accepts it and the save goes on, false cancels it and
    // the form stays open.
    bool warningOk;
    // The boxes in the order they must appear. An empty list means the save runs without asking
    // anything.
    QStringList boxes;
    int result;
  };
  // The person lacks an education level and a place of birth.
  const Case cases[] = {
      {"full check", "vtype=1\r\n", "p2list.dbf", true, {EDU, BIRTH}, platform::mrNone},
      {"vtype missing: full check", "", "p2list.dbf", true, {EDU, BIRTH}, platform::mrNone},
      {"vtype 0: the document only", "vtype=0\r\n", "p2list.dbf", true, {kWarning}, platform::mrSaved},
      {"property machine: no check",
       "vtype=1\r\nauto=property\r\n",
       "p2list.dbf",
       true,
       {kWarning},
       platform::mrSaved},
      {"cancel on the warning", "vtype=0\r\n", "p2list.dbf", false, {kWarning}, platform::mrNone},
      {"district list: no warning", "vtype=0\r\n", "m2list.dbf", true, {}, platform::mrSaved},
  };
  for (const Case& c : cases) {
    writeSettings(c.settings);
    auto form = makeForm(c.list);
    form->FormShow();
    // Clears the education level; the next line clears the place of birth. Both gaps stop the full
    // check, yet rows with vtype=0 or auto=property must still save, which shows that the check
    // was really skipped.
    form->DBComboBox1->setCurrentIndex(-1);
    form->DBEdit8->setText("");
    // Separates the rows: the texts compared after the save must be those of this row alone, not
    // those of earlier ones.
    dialogs.verify();
    for (const QString& box : c.boxes) {
      if (box == kWarning)
        c.warningOk ? dialogs.ok(box) : dialogs.cancel(box);
      else
        dialogs.ok(box);
    }
    form->N1Click();
    EXPECT_EQ(dialogs.texts(), c.boxes) << c.what;
    EXPECT_EQ(form->modalResult(), c.result) << c.what;
    if (c.boxes.contains(kWarning)) {
      EXPECT_EQ(dialogs.boxes().last().caption, "") << c.what;
    }
    dialogs.verify();
    // All rows share the person's table. After a refused save it still holds the emptied fields,
    // so the edit is dropped before the next form binds to it.
    person->cancel();
  }
}

TEST_F(PersonalDataForm, ASavedRecordIsPostedAndTheSeriesUpperCased) {
  // The key is the document type and the value its mask. The series typed below as "иб" has to
  // arrive in the table as "ИБ".
  writeText("base1\\list\\doc.ini", "[doc]\r\nпаспорт гражданина РФ=ББ 999999\r\n");
  auto form = makeForm("p2list.dbf");
  form->FormShow();
  form->DBEdit14->selectAll();
  typeText(form->DBEdit14, "иб");
  typeText(form->DBEdit4, "ул. Мира, 1");
  dialogs.verify();
  dialogs.ok(kWarning);
  form->N1Click();
  EXPECT_EQ(form->modalResult(), platform::mrSaved);
  EXPECT_EQ(field("DSERIAL"), "ИБ");
  EXPECT_EQ(field("LADDRESS"), "ул. Мира, 1");
}

TEST_F(PersonalDataForm, ADateThatDoesNotConvertStopsTheSave) {
  auto form = makeForm("p2list.dbf");
  form->FormShow();
  typeText(form->DBEdit4, "ул. Мира, 1");
  form->DBEdit16->selectAll();
  // The text has the form of a date, but February has no 31st day. The failure comes as an
  // exception and not as a box, and the address typed before it must not be stored either: the
  // record goes in whole or not at all.
  typeText(form->DBEdit16, "31.02.2000");
  dialogs.verify();
  EXPECT_THROW(form->N1Click(), platform::Error);
  EXPECT_EQ(form->modalResult(), platform::mrNone);
  EXPECT_EQ(field("LADDRESS"), "");
}

TEST_F(PersonalDataForm, ExitAsksAndChecksTheDocumentOnly) {
  auto form = makeForm("p2list.dbf");
  form->FormShow();
  // The same gap stops the save command under the full check, which also runs when vtype is
  // missing. Leaving by "Выход" with "Да" asks only for the warning.
  form->DBComboBox1->setCurrentIndex(-1);
  dialogs.verify();
  dialogs.no("Сохранить?");
  form->exitClick();
  EXPECT_EQ(form->modalResult(), platform::mrDiscarded);

  auto second = makeForm("p2list.dbf");
  second->FormShow();
  second->DBComboBox1->setCurrentIndex(-1);
  dialogs.verify();
  dialogs.yes("Сохранить?").ok(kWarning);
  second->exitClick();
  EXPECT_EQ(second->modalResult(), platform::mrSaved);
}

TEST_F(PersonalDataForm, CommandsWaitWhileARowIsCorrected) {
  auto form = makeForm("p2list.dbf");
  form->FormShow();
  TabEditFlags[2] = 1;
  TabEditCount = 1;
  form->UpdateCommands();
  // The negated "or" requires all three commands to be disabled, not just one of them.
  EXPECT_FALSE(form->N1->isEnabled() || form->N2->isEnabled() || form->exit->isEnabled());
  // The flags and the count are globals that outlive the form, so they are cleared here. The
  // commands come back only when UpdateCommands runs again.
  ResetTabEditState();
  form->UpdateCommands();
  EXPECT_TRUE(form->N1->isEnabled());
}

TEST_F(PersonalDataForm, Pictures) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  for (const QString list : {"p2list.dbf", "m2list.dbf"}) {
    auto form = makeForm(list);
    // FormShow is not called, so the pictures show the form as made, and the name line is filled
    // by hand.
    form->Label1->setText("Иванов Иван Иванович, 01.02.1970");
    form->resize(1280, 800);
    form->setWindowState(Qt::WindowNoState);
    // Drops ".dbf", so "p2list.dbf" gives the picture name form7_p2list_work.
    const QString stem = list.chopped(4);
    form->PageControl1->setCurrentIndex(0);
    snapshot(*form, "form7_" + stem + "_work");
    form->PageControl1->setCurrentIndex(1);
    snapshot(*form, "form7_" + stem + "_document");
  }
}

} // namespace

// A text pasted that its field cannot store, the focus left in the control:
// "Сохранить" and "Выход" answered "Да" each stop with one box naming the field
// and the character, the form open on the control with the text and nothing
// stored; once mended, the form stores what it shows.
TEST_F(PersonalDataForm, ATextTheFieldRefusesStopsEverySaveRoad) {
  const struct {
    const char* what;
    // A function and not a pointer, because each run makes a form of its own and a control of an
    // earlier form would be gone.
    std::function<QWidget*(TForm7&)> control;
    const char* field;
    QString refused;
    // What the box must contain besides the field name. The address has two characters that the
    // mended text lacks, "ә" and the minus sign after it; the box must name the "ә". A control
    // character can't be shown, so it is named by its code.
    QString named;
    QString mended;
  } cases[] = {
      {"the address", [](TForm7& f) -> QWidget* { return f.DBEdit4; }, "LADDRESS", "ул. Мира, подъезд 2ә−3",
       "\"ә\"", "ул. Мира, подъезд 2-3"},
      {"a memo", [](TForm7& f) -> QWidget* { return f.DBMemo2; }, "UINFO", "Член союза ә", "\"ә\"",
       "Член союза"},
      {"a control character in a memo", [](TForm7& f) -> QWidget* { return f.DBMemo2; }, "UINFO",
       "Член\x01союза", "содержит управляющий знак с кодом 1", "Член союза"},
  };
  for (const auto& c : cases)
    for (const bool exitYes : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (exitYes ? ", Выход" : ", Сохранить"));
      // Drops what an earlier run left unposted, so that the new form starts from the stored
      // record.
      person->cancel();
      auto form = makeForm("p2list.dbf");
      form->FormShow();
      form->show();
      form->activateWindow();
      // Focus and the paste key only work in an active window; without one the checks below would
      // fail for the wrong reason.
      ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
      typeText(form->DBEdit4, "ул. Мира, 1");
      QWidget* control = c.control(*form);
      // The text goes through the clipboard and the paste key, the way an operator brings it in,
      // and not through a setter. Selecting everything first makes the paste replace the old text.
      const auto paste = [&](const QString& text) {
        control->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(control)) line->selectAll();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->selectAll();
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(control, QKeySequence::Paste);
      };
      const auto shown = [&] {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
        return static_cast<QLineEdit*>(control)->text();
      };
      // Read anew in each run, since an earlier run has already stored its mended text in the same
      // record.
      const QString before = field(c.field);
      paste(c.refused);
      // The focus goes elsewhere as a window takes it for a while: the
      // refusal brings it back to the control.
      form->DBEdit16->setFocus(Qt::ActiveWindowFocusReason);
      dialogs.verify();
      // The check's own posts stop at the text, before the warning.
      if (exitYes) dialogs.yes("Сохранить?");
      // Any text is accepted here; the wording is checked below by its parts.
      dialogs.ok();
      (exitYes ? form->exit : form->N1)->trigger();
      EXPECT_EQ(form->modalResult(), platform::mrNone);
      // With "Выход" the question comes first, so the refusal is the second box.
      const QString box = dialogs.texts().value(exitYes ? 1 : 0);
      EXPECT_TRUE(box.contains(QString::fromLatin1(c.field)) && box.contains(c.named)) << box.toStdString();
      EXPECT_EQ(dialogs.texts().size(), exitYes ? 2 : 1) << dialogs.texts().join("; ").toStdString();
      EXPECT_EQ(field(c.field), before) << "nothing stored";
      EXPECT_EQ(shown(), c.refused);
      EXPECT_TRUE(control->hasFocus());
      dialogs.verify();
      // The same open form is mended and saved, which shows that the refusal left it usable.
      paste(c.mended);
      if (exitYes) dialogs.yes("Сохранить?");
      dialogs.ok(kWarning);
      (exitYes ? form->exit : form->N1)->trigger();
      EXPECT_EQ(form->modalResult(), platform::mrSaved) << dialogs.texts().join("; ").toStdString();
      dialogs.verify();
      EXPECT_EQ(field(c.field), c.mended);
      form->close();
    }
}
