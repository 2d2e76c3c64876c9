// The referendum group header form on a working copy from the unionref
// template: its wording, the questions, the date and the three commands.
#include "tests/persons/forms/records_fixture.h"
#include "tests/support/snapshot.h"

#include "persons/xref.h"
#include "platform/core/dataset.h"
#include "platform/widgets/dbcontrols.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// The quotation marks are part of the stored value: each question is kept in its own pair, and
// several are joined by semicolons.
const QString kQuestion = "\"Согласны ли Вы с созданием заповедника?\"";

// Fixture for the form over a working table. A test writes the settings, lays down the table with
// header(), builds the form with open(), runs a command, and then reads the stored results with
// field() and setting(). The order matters, because open() already depends on both the settings
// and the table path.
class GroupHeaderFormTest : public RecordFormsFixture {
protected:
  // Sets up the working table and appends one row with the given values. An empty list appends
  // nothing, so the form itself has to supply the row. The local Table is gone on return, before
  // the form opens the same file.
  void header(std::initializer_list<std::pair<const char*, QString>> values) {
    tablePath = table("unionref", "t", "unionref_rsg.dbf");
    if (values.size() == 0) return;
    Table t(tablePath);
    t.open();
    t.append();
    for (const auto& [field, value] : values)
      t.fieldByName(QString::fromLatin1(field))->setAsString(value);
    t.post();
  }

  // Returns a form that is bound but not shown. The path and the folder must be set before
  // BindGroupHeaderFields(), which works from them; for a new header it also writes the questions,
  // so the table can differ as soon as this returns.
  std::unique_ptr<Txref> open() {
    auto form = std::make_unique<Txref>(nullptr);
    form->TablePath = tablePath;
    form->SettingsFolder = engine->ListDir();
    form->BindGroupHeaderFields();
    return form;
  }

  // Opens the table anew on each call, so a test sees what has been stored and not what merely
  // stands in the form's controls. It works while the form is still open.
  QString field(const char* name) {
    Table t(tablePath);
    t.open();
    return t.fieldByName(QString::fromLatin1(name))->asString();
  }

  // Imitates typing: QLineEdit emits textEdited for the user's edits but not for setText(), so the
  // signal is sent by hand.
  static void type(platform::DBEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->textEdited(text);
  }

  // Set by header(), which therefore has to run before open() or field().
  QString tablePath;
};

} // namespace

TEST_F(GroupHeaderFormTest, WordingOfBothKinds) {
  struct Case {
    QString defaults;
    bool subgroup;
    QString date, chairman, secretary;
  };
  // Level 2 means a subgroup, and so does level 1 with subject code 99. Level 1 with another code,
  // here 69, means an agitation group.
  const Case cases[] = {
      {"refer=1\r\nref_iklevel=2\r\n", true, "Дата собрания региональной подгруппы:",
       "Инициалы и фамилия председателя собрания, подписавшего решение о создании региональной подгруппы:",
       "Инициалы и фамилия секретаря собрания, подписавшего решение о создании региональной подгруппы:"},
      {"refer=1\r\nref_iklevel=1\r\nref_subjcod=99\r\n", true, "Дата собрания региональной подгруппы:",
       "Инициалы и фамилия председателя собрания, подписавшего решение о создании региональной подгруппы:",
       "Инициалы и фамилия секретаря собрания, подписавшего решение о создании региональной подгруппы:"},
      {"refer=1\r\nref_iklevel=1\r\nref_subjcod=69\r\n", false,
       "Дата принятия решения о создании инициативной агитационной группы:",
       "Инициалы и фамилия лица (лиц), подписавшего решение о создании инициативной агитационной группы:",
       "Инициалы и фамилия лица, подписавшего решение о создании инициативной агитационной группы:"},
  };
  for (const Case& c : cases) {
    settings(c.defaults);
    header({{"QREF", kQuestion}});
    auto form = open();
    EXPECT_EQ(shown(form->DBComboBox1), c.subgroup);
    EXPECT_EQ(shown(form->Label8), c.subgroup);
    // These controls belong to the agitation group and are the reverse of the subject box and its
    // label: one set is visible exactly when the other is hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{form->DBEdit1, form->Label1, form->DBEdit5,
                                                      form->Label5, form->DBEdit9, form->Label9})
      EXPECT_EQ(shown(w), !c.subgroup);
    EXPECT_EQ(form->Label3->text(), c.date);
    EXPECT_EQ(form->Label6->text(), c.chairman);
    EXPECT_EQ(form->Label10->text(), c.secretary);
    EXPECT_EQ(form->Label10->font().underline(), c.subgroup);
    // The box is filled for both kinds, even where it isn't shown.
    EXPECT_EQ(form->DBComboBox1->count(), 3);
  }
}

TEST_F(GroupHeaderFormTest, NewHeaderTakesTheQuestionsOfTheSettings) {
  settings("refer=1\r\nref_iklevel=2\r\nqref=Согласны ли Вы?\r\n");
  header({});
  auto form = open();
  // Read right after open(), with no save in between: binding alone stores the questions and adds
  // the quotation marks that the setting lacks.
  EXPECT_EQ(field("QREF"), "\"Согласны ли Вы?\"");
  // Without a questions setting, a new header gets an empty pair of quotation marks and not an
  // empty field.
  settings("refer=1\r\nref_iklevel=2\r\n");
  header({});
  // The new form is built before the assignment destroys the old one, so for a moment two forms
  // exist.
  form = open();
  EXPECT_EQ(field("QREF"), "\"\"");
  // The settings still have no questions here, so overwriting the row would show up as an empty
  // pair.
  header({{"QREF", kQuestion}});
  form = open();
  EXPECT_EQ(field("QREF"), kQuestion) << "questions already given stay";
}

TEST_F(GroupHeaderFormTest, SaveOfASubgroupWritesItsTerritoryAndCode) {
  // The setting starts with a different region, so the save has to replace it and not just leave
  // it standing.
  settings("refer=1\r\nref_iklevel=2\r\nref_rsgterr=Псковская область\r\n");
  header({{"SNAM", "Тверская область"},
          {"DIASG", "01.04.2026"},
          {"NLP1", "А.А. Петров"},
          {"NLP2", "Б.Б. Сидорова"},
          {"QREF", kQuestion}});
  auto form = open();
  form->N2Click();
  EXPECT_EQ(form->modalResult(), mrSaved);
  EXPECT_EQ(setting("ref_rsgterr"), "Тверская область");
  // The row was written without SNUM; the save finds the code from the subject's name.
  EXPECT_EQ(field("SNUM"), "69");
}

// The subject is typed or pasted into an editable box whose line keeps one
// line: a pasted line break is one blank, in the table and in settings.ini.
TEST_F(GroupHeaderFormTest, ALineBreakPastedIntoTheSubjectIsOneBlank) {
  settings("refer=1\r\nref_iklevel=2\r\n");
  header({{"DIASG", "01.04.2026"}, {"NLP1", "А.А. Петров"}, {"NLP2", "Б.Б. Сидорова"}, {"QREF", kQuestion}});
  auto form = open();
  QGuiApplication::clipboard()->setText("Тверская\r\nобласть");
  // Pasted by the keyboard shortcut, so the text takes the operator's route into the box and not
  // that of a setter.
  QTest::keySequence(form->DBComboBox1, QKeySequence::Paste);
  EXPECT_EQ(form->DBComboBox1->currentText(), "Тверская область");
  form->N2->trigger();
  EXPECT_EQ(form->modalResult(), mrSaved);
  EXPECT_EQ(field("SNAM"), "Тверская область");
  EXPECT_EQ(setting("ref_rsgterr"), "Тверская область");
  // The code is found only if the joined text equals the subject's name exactly, so this also
  // rules out a stray second blank.
  EXPECT_EQ(field("SNUM"), "69");
}

// A subject longer than its field (SNAM, 100 wide) is cut where the operator
// sees it, pasted or typed, with the focus left in the list: the list, the
// table and settings.ini then hold the same text, by the save and by "Выход".
TEST_F(GroupHeaderFormTest, ALongSubjectIsWhatTheListTheTableAndSettingsHold) {
  settings("refer=1\r\nref_iklevel=2\r\n");
  // The prefix has 18 characters, and 98 more make 116, so a cut at 100 drops the last 16.
  const QString longName = "Тверская область, " + QString(98, QChar(u'я'));
  ASSERT_EQ(longName.size(), 116);
  const QString held = longName.left(100);
  // The table is laid down again in each pass, without SNAM, so the subject stored by one command
  // can't satisfy the check of the other.
  for (const bool byExit : {false, true}) {
    SCOPED_TRACE(byExit ? "Выход" : "Сохранить");
    header(
        {{"DIASG", "01.04.2026"}, {"NLP1", "А.А. Петров"}, {"NLP2", "Б.Б. Сидорова"}, {"QREF", kQuestion}});
    auto form = open();
    // Only an active window gives a control the keyboard focus, so the form is shown and waited
    // for before setFocus().
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->DBComboBox1->setFocus();
    QGuiApplication::clipboard()->setText(longName);
    QTest::keySequence(form->DBComboBox1, QKeySequence::Paste);
    EXPECT_EQ(form->DBComboBox1->currentText(), held);
    QTest::keyClicks(form->DBComboBox1, "12");
    EXPECT_EQ(form->DBComboBox1->currentText(), held) << "typing past the width adds nothing";
    // Only the exit asks first; the save command runs without a question, so no answer is queued
    // for it.
    if (byExit) dialogs.yes("Сохранить?");
    (byExit ? form->N1 : form->N2)->trigger();
    EXPECT_EQ(form->modalResult(), mrSaved);
    dialogs.verify();
    EXPECT_EQ(field("SNAM"), held);
    EXPECT_EQ(setting("ref_rsgterr"), held);
    // The cut name matches no subject, and the save goes through with the code 0 instead of being
    // refused.
    EXPECT_EQ(field("SNUM"), "0") << "no subject of that name";
    form->hide();
  }
}

// A paste from another program may break its lines with NEL or the line or
// paragraph separator, which code page 1251 cannot hold: each is one blank as
// a CR LF is, in the edits and the editable box alike, and the save takes it.
TEST_F(GroupHeaderFormTest, EveryKindOfLineBreakPastedIsOneBlank) {
  settings("refer=1\r\nref_iklevel=2\r\n");
  for (const QString& lineBreak : {QStringLiteral("\r\n"), QStringLiteral("\u2028"), QStringLiteral("\u2029"),
                                   QStringLiteral("\u0085")}) {
    // Names the failing case by the code of its first character: 13 for CR LF, 8232 and 8233 for
    // the two separators, 133 for NEL.
    SCOPED_TRACE(int(lineBreak.at(0).unicode()));
    // SNAM and NLP1 are left out, so what is read back at the end can only come from the two
    // pastes.
    header({{"DIASG", "01.04.2026"}, {"NLP2", "Б.Б. Сидорова"}, {"QREF", kQuestion}});
    auto form = open();
    QGuiApplication::clipboard()->setText("Тверская" + lineBreak + "область");
    QTest::keySequence(form->DBComboBox1, QKeySequence::Paste);
    EXPECT_EQ(form->DBComboBox1->currentText(), "Тверская область");
    // Moving the focus here also leaves the subject box, so this test covers a save after the box
    // was left.
    form->DBEdit6->setFocus();
    QGuiApplication::clipboard()->setText("А.А." + lineBreak + "Петров");
    QTest::keySequence(form->DBEdit6, QKeySequence::Paste);
    EXPECT_EQ(form->DBEdit6->text(), "А.А. Петров");
    form->N2->trigger();
    EXPECT_EQ(form->modalResult(), mrSaved);
    dialogs.verify();
    EXPECT_EQ(field("SNAM"), "Тверская область");
    EXPECT_EQ(field("NLP1"), "А.А. Петров");
  }
}

// A '#' would split the group's line of the exported text: pasted into a
// field, it is refused at the save, naming the field, and nothing is saved.
TEST_F(GroupHeaderFormTest, AHashMarkPastedIsRefusedAtTheSave) {
  settings("refer=1\r\nref_iklevel=2\r\n");
  header({{"SNAM", "Тверская область"},
          {"DIASG", "01.04.2026"},
          {"NLP1", "А.А. Петров"},
          {"NLP2", "Б.Б. Сидорова"},
          {"QREF", kQuestion}});
  auto form = open();
  form->DBEdit10->setFocus();
  // Selecting everything makes the paste replace the old name; otherwise the text would be
  // inserted into it.
  form->DBEdit10->selectAll();
  QGuiApplication::clipboard()->setText("Б.Б. #Сидорова");
  QTest::keySequence(form->DBEdit10, QKeySequence::Paste);
  // The field is named by the wording of its label for this kind of group, without the colon.
  dialogs.ok("Знак \"#\" в поле Инициалы и фамилия секретаря собрания, подписавшего решение о создании "
             "региональной подгруппы недопустим!");
  form->N2->trigger();
  EXPECT_EQ(form->modalResult(), mrNone);
  dialogs.verify();
  // The row keeps its earlier name although the edit already shows the pasted one.
  EXPECT_EQ(field("NLP2"), "Б.Б. Сидорова");
  // The marker stands for a key that isn't in the settings: the refusal comes before anything is
  // written there.
  EXPECT_EQ(setting("ref_rsgterr"), "<none>");
}

TEST_F(GroupHeaderFormTest, SaveOfAnAgitationGroupEmptiesTheTerritory) {
  settings("refer=1\r\nref_iklevel=1\r\nref_subjcod=69\r\nref_rsgterr=Псковская область\r\n");
  // NLP2 is not given, and the save below is still accepted for this kind of group.
  header({{"CONFTYPE", "собрания избирателей"},
          {"DIASG", "01.04.2026"},
          {"NDP1", "председатель"},
          {"NLP1", "А.А. Петров"},
          {"QREF", kQuestion}});
  auto form = open();
  form->N2Click();
  EXPECT_EQ(form->modalResult(), mrSaved);
  // Empty, and not the marker for an absent key: the region left over from a subgroup is
  // overwritten with an empty value. SNUM likewise is empty here, not 0.
  EXPECT_EQ(setting("ref_rsgterr"), "");
  EXPECT_EQ(field("SNUM"), "");
}

TEST_F(GroupHeaderFormTest, ExitAnsweredYesSavesAsTheSaveDoes) {
  settings("refer=1\r\nref_iklevel=2\r\n");
  header({{"SNAM", "Тверская область"},
          {"DIASG", "11.05.2026"},
          {"NLP1", "А.А. Петров"},
          {"NLP2", "Б.Б. Сидорова"},
          {"QREF", kQuestion}});
  auto form = open();
  // The exit asks first and checks the date only after Yes, so the answers are queued in that
  // order.
  dialogs.yes("Сохранить?").ok("Дата принятия решения не может превышать текущую!");
  form->N1Click();
  EXPECT_EQ(form->modalResult(), mrNone) << "tomorrow is refused";
  dialogs.ok("Дата принятия решения не может превышать текущую!");
  // The plain save meets the same refusal, only without the question before it.
  form->N2Click();
  EXPECT_EQ(form->modalResult(), mrNone);

  // One day earlier is the current date of the test, and it is accepted: the limit is today
  // inclusive.
  type(form->DBEdit3, "10.05.2026");
  dialogs.yes("Сохранить?");
  form->N1Click();
  EXPECT_EQ(form->modalResult(), mrSaved);
  EXPECT_EQ(setting("ref_rsgterr"), "Тверская область");
  EXPECT_EQ(field("SNUM"), "69");
  EXPECT_EQ(field("DIASG"), "10.05.2026");
}

TEST_F(GroupHeaderFormTest, ExitNoAndCancelGiveDiscarded) {
  settings("refer=1\r\nref_iklevel=2\r\n");
  header({{"QREF", kQuestion}});
  auto form = open();
  dialogs.no("Сохранить?");
  form->N1Click();
  EXPECT_EQ(form->modalResult(), mrDiscarded);
  // Clears the first result, so that the second mrDiscarded must come from N3Click().
  form->setModalResult(mrNone);
  // The two questions run opposite ways: discarding means No to the exit's question but Yes to
  // this one.
  dialogs.yes("Отменить изменения?");
  form->N3Click();
  EXPECT_EQ(form->modalResult(), mrDiscarded);
  EXPECT_EQ(setting("ref_rsgterr"), "<none>");
}

TEST_F(GroupHeaderFormTest, DecisionDateOnLeavingItsField) {
  settings("refer=1\r\nref_iklevel=2\r\n");
  header({{"QREF", kQuestion}, {"DIASG", "11.05.2026"}});
  auto form = open();
  dialogs.ok("Дата принятия решения не может превышать текущую!");
  // The handler is called directly, since the form isn't shown and no focus can leave the field.
  form->DBEdit3Exit();
  // Month 13 makes this no date at all, so the message differs from the one for a future date and
  // quotes the text as typed.
  type(form->DBEdit3, "1.13.2026");
  dialogs.ok("Неверно заполнено поле Дата принятия решения: «1.13.2026» не является датой (ДД.ММ.ГГГГ)!");
  form->DBEdit3Exit();
  // A valid date that isn't in the future passes silently, so no answer is queued for this third
  // call.
  type(form->DBEdit3, "10.05.2026");
  form->DBEdit3Exit();
  dialogs.verify();
}

TEST_F(GroupHeaderFormTest, HintsFromTheKindsFile) {
  struct Case {
    QString defaults, hint;
  };
  const Case cases[] = {
      {"refer=1\r\nref_iklevel=2\r\n", "Дата собрания подгруппы"},
      {"refer=1\r\nref_iklevel=1\r\nref_subjcod=69\r\n", "Дата решения о создании группы"},
      {"refer=1\r\n", ""},
  };
  for (const Case& c : cases) {
    settings(c.defaults);
    header({{"QREF", kQuestion}});
    auto form = open();
    // Sent by hand in place of a real focus change, because the form isn't shown.
    emit form->DBEdit3->entered();
    EXPECT_EQ(form->Memo1->toPlainText(), c.hint) << c.defaults.toStdString();
  }
}

TEST_F(GroupHeaderFormTest, Pictures) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  struct Case {
    const char* name;
    QString defaults;
  };
  const Case cases[] = {
      {"xref_subgroup", "refer=1\r\nref_iklevel=2\r\n"},
      {"xref_agitation_group", "refer=1\r\nref_iklevel=1\r\nref_subjcod=69\r\n"},
  };
  for (const Case& c : cases) {
    settings(c.defaults);
    // Fills the fields of both kinds, so one row serves both pictures and each form shows its own
    // part.
    header({{"SNAM", "Тверская область"},
            {"CONFTYPE", "собрания избирателей Заволжского района"},
            {"DIASG", "01.04.2026"},
            {"NDP1", "председатель собрания"},
            {"NLP1", "А.А. Петров"},
            {"NDP2", "секретарь собрания"},
            {"NLP2", "Б.Б. Сидорова"},
            {"QREF", kQuestion + ";\"Согласны ли Вы с переносом границ?\""}});
    auto form = open();
    form->setWindowTitle("Сведения о региональной подгруппе");
    // The window state is reset before resizing, as a maximized window would not keep the fixed
    // size the picture needs.
    form->setWindowState(Qt::WindowNoState);
    form->resize(1280, 800);
    form->show();
    // Brings the date hint into the memo, so that the picture includes it.
    emit form->DBEdit3->entered();
    snapshot(*form, QString::fromLatin1(c.name));
    form->hide();
  }
}
