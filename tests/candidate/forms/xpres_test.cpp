// The candidate card: the rules at opening, the party chooser, the names, the
// children, the save and the quit, and how it looks.
#include "tests/candidate/forms/card_fixture.h"

#include "candidate/xchildren.h"
#include "persons/xppname.h"
#include "platform/core/files.h"
#include "platform/widgets/dbgrid.h"
#include "support/snapshot.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Cases here share one order: the tables are filled first, makeCard builds the card over them,
// FormShow runs the opening rules, and rows() or column() then reads what was stored. In jlist the
// first row is the candidate and the second the spouse; children come after them.
class Card : public CardFixture {
protected:
  // Reads the card's own dataset, so a value the opening rules have set shows here without a post.
  QString header(TxPrez& card, const char* field) { return card.Header->fieldByName(field)->asString(); }
  // The party's card opened and shown as the active window, as the operator
  // works in it.
  std::unique_ptr<TxPrez> shownPartyCard() {
    // The tables must be filled before makeCard, since the card opens over them.
    partyCard();
    auto card = makeCard();
    card->FormShow();
    card->show();
    card->activateWindow();
    // Focus moves and key events need an active window. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value, so callers assert isActiveWindow() themselves.
    EXPECT_TRUE(QTest::qWaitForWindowActive(card.get()));
    return card;
  }
  // The field's whole text replaced by a paste of text, by the keys.
  static void pasteInto(platform::DBEdit* field, const QString& text) {
    // The paste goes to the focused widget and replaces the selection; without selectAll the text
    // would be inserted into the old one. The clipboard is shared, so its former content is lost.
    field->setFocus();
    field->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(field, QKeySequence::Paste);
  }
};

TEST_F(Card, TheKindRuleRunsAtEveryOpening) {
  struct Case {
    const char* what;
    TableRow row;
    QString kindText;
    QStringList after; // CONFNAME DLS NLS POS2 NAME2 CONFDATE
    bool secondSigner;
  };
  // In the first case "иное" and "Глава" give way to "самовыдвижение" and "Председатель", the
  // empty POS2 becomes "Секретарь", and the typed NAME2 survives. In the second, CONFNAME, POS2,
  // NAME2 and CONFDATE are emptied while DLS and NLS stay. The unlisted kind in the third leaves
  // its quoted name alone.
  const Case cases[] = {
      {"self-nomination gets its texts again",
       {{"CODE", "СМ"}, {"CONFNAME", "иное"}, {"DLS", "Глава"}, {"NAME2", "А.А. Петров"}},
       "СМ",
       {"самовыдвижение", "Председатель", "", "Секретарь", "А.А. Петров", ""},
       true},
      {"a party's nomination loses the meeting",
       {{"CODE", "ПП"},
        {"CONFNAME", "самовыдвижение"},
        {"DLS", "Председатель"},
        {"NLS", "В.Н. Крылов"},
        {"POS2", "Секретарь"},
        {"NAME2", "А.А. Петров"},
        {"CONFDATE", "01.06.2026"}},
       "ПП",
       {"", "Председатель", "В.Н. Крылов", "", "", ""},
       false},
      {"a kind not in code.ini shows no text",
       {{"CODE", "ОО"}, {"CONFNAME", "\"Союз\""}},
       "",
       {"\"Союз\"", "", "", "", "", ""},
       false},
  };
  for (const Case& c : cases) {
    pres = table("pres", "t", "pres.dbf", {c.row});
    jlist = table("jlist", "t", "jlist.dbf", {{{"LNUM", "1"}}, {{"LNUM", "2"}}});
    auto card = makeCard(false);
    card->FormShow();
    EXPECT_EQ(card->dbcbOPFIK->currentText(), c.kindText) << c.what;
    QStringList after;
    // The order of this list must match the order of the expected values in Case::after, as the
    // two lists are compared by position.
    for (const char* field : {"CONFNAME", "DLS", "NLS", "POS2", "NAME2", "CONFDATE"})
      after << header(*card, field);
    EXPECT_EQ(after, c.after) << c.what;
    // isHidden() tells whether the widget itself was hidden, so it works even when the card's
    // window is not on screen, where isVisible() would be false for every field.
    EXPECT_EQ(!card->DBEdit2->isHidden(), c.secondSigner) << c.what;
    // The commission's field and the second signer exclude each other: dbeIK can be edited just
    // when the second signer is hidden.
    EXPECT_EQ(card->dbeIK->isEnabled(), !c.secondSigner) << c.what;
    // The card is closed before the next turn writes the same two tables again.
    card->FormClose();
  }
}

TEST_F(Card, ARegionalSelfNominationHasNoMeetingToEnter) {
  pres = table("pres", "t", "pres.dbf", {{{"CODE", "СМ"}}});
  jlist = table("jlist", "t", "jlist.dbf", {{{"LNUM", "1"}}, {{"LNUM", "2"}}});
  auto card = makeCard(true);
  card->FormShow();
  // The list type is spelled out because the widgets have different classes and a plain braced
  // list would not deduce a common pointer type.
  for (QWidget* w : std::initializer_list<QWidget*>{card->dbeDate, card->dbeNLS, card->DBEdit2, card->Label7})
    EXPECT_FALSE(w->isEnabled());
  // For this candidate the date is disabled but still on view, so hiding and disabling have to be
  // checked apart.
  EXPECT_FALSE(card->dbeDate->isHidden());
}

TEST_F(Card, TheRelationFollowsTheHeader) {
  struct Case {
    QString hw;
    int item;
    QString title, button;
    bool spouseEnabled;
    QString spouseLastName; // in the working copy after the opening
  };
  // An empty HW picks item 0, disables the spouse and empties the stored last name. An unknown
  // word such as "брат" selects no item (-1) and falls back to the neutral captions, yet the
  // spouse's fields stay enabled and the data is kept.
  const Case cases[] = {
      {"", 0, "СУПРУГ(А)", "Супруга(и)", false, ""},
      {"муж", 1, "СУПРУГ", "Супруга", true, "Рябинина"},
      {"жена", 2, "СУПРУГА", "Супруги", true, "Рябинина"},
      {"брат", -1, "СУПРУГ(А)", "Супруга(и)", true, "Рябинина"},
  };
  for (const Case& c : cases) {
    partyCard();
    // HW is overwritten after partyCard() has filled the row and before the card reads it; in any
    // other order the case would test the party card's own value.
    setFirstRow(pres, "HW", c.hw);
    auto card = makeCard();
    card->FormShow();
    EXPECT_EQ(card->ComboBox1->currentIndex(), c.item) << c.hw.toStdString();
    EXPECT_EQ(card->Label1->text(), c.title) << c.hw.toStdString();
    EXPECT_EQ(card->BitBtn2->text(), c.button) << c.hw.toStdString();
    EXPECT_EQ(card->dbeSLastName->isEnabled(), c.spouseEnabled) << c.hw.toStdString();
    EXPECT_EQ(card->BitBtn2->isEnabled(), c.spouseEnabled) << c.hw.toStdString();
    card->FormClose();
    EXPECT_EQ(rows(jlist, {"LAST_NAME"})[1], c.spouseLastName) << c.hw.toStdString();
  }
}

TEST_F(Card, ThePartyChooserQuotesOnceAndACancelChangesNothing) {
  struct Case {
    int result;
    QString chosen;
    QString name, code;
  };
  // Each quote is added only where it is missing: a bare name gets two, a fully quoted one none,
  // and "Партия роста with just the opening quote gets the closing one. An accepted choice also
  // turns the code from СМ to ПП; closing or cancelling leaves both fields as they were.
  const Case cases[] = {
      {platform::mrOk, "Союз садоводов", "\"Союз садоводов\"", "ПП"},
      {platform::mrOk, "\"Зелёные\"", "\"Зелёные\"", "ПП"},
      {platform::mrOk, "\"Партия роста", "\"Партия роста\"", "ПП"},
      {platform::mrClosed, "Союз садоводов", "самовыдвижение", "СМ"},
      {platform::mrCancel, "Союз садоводов", "самовыдвижение", "СМ"},
  };
  table("pubun", "l", "pubun.dbf");
  for (const Case& c : cases) {
    pres = table("pres", "t", "pres.dbf", {{{"CODE", "СМ"}, {"CONFNAME", "самовыдвижение"}}});
    jlist = table("jlist", "t", "jlist.dbf", {{{"LNUM", "1"}}, {{"LNUM", "2"}}});
    auto card = makeCard();
    card->FormShow();
    // The opening rules may leave the header in edit; posting it first means that a change in the
    // row read below comes from the button alone.
    card->Header->post();
    // The hook runs in place of the chooser's window. The card must have set the level and the
    // subject code by the time it is called, and capturing c by reference is fine because the call
    // ends within this turn of the loop.
    card->RunPartyChooser = [&c](TForm16& chooser) {
      EXPECT_EQ(chooser.ElectionLevel, 2);
      EXPECT_EQ(chooser.SubjectCode, 69);
      if (c.result == platform::mrOk) chooser.PartyName = c.chosen;
      return c.result;
    };
    card->Button1Click();
    // The test does not post after the click, so the party's name and code must be stored by
    // Button1Click itself.
    EXPECT_EQ(rows(pres, {"CONFNAME", "CODE"}), QStringList({c.name + "|" + c.code}))
        << c.chosen.toStdString();
    EXPECT_EQ(card->dbcbOPFIK->currentText(), c.code);
    EXPECT_EQ(card->dbeIK->isEnabled(), c.code == "ПП");
    card->FormClose();
  }
}

TEST_F(Card, ACandidatesNameIsCapitalisedAndFillsAnEmptyGenitive) {
  newCard();
  auto card = makeCard();
  card->FormShow();
  // The nominative last name is typed while the genitive is empty, so leaving the field fills
  // both. For the first name the genitive is typed first, and "Олега" must survive the later exit
  // from "олег".
  type(card->dbeILastName, "рябинин");
  card->NameExit(card->dbeILastName);
  type(card->dbeRFirstName, "олега");
  card->NameExit(card->dbeRFirstName);
  type(card->dbeIFirstName, "олег");
  card->NameExit(card->dbeIFirstName);
  EXPECT_EQ(rows(jlist, {"LAST_NAME", "FIRST_NAME"})[0], "Рябинин|Олег");
  EXPECT_EQ(rows(pres, {"RLAST_NAME", "RF_NAME"}), QStringList({"Рябинин|Олега"}));
  // Setting the index from code is not a choice by the operator, so the handler is called by hand.
  // Item 1 is the husband, and with a relation chosen the spouse's name can be entered.
  card->ComboBox1->setCurrentIndex(1);
  card->ComboBox1Change();
  type(card->dbeSLastName, "сёмина");
  card->NameExit(card->dbeSLastName);
  EXPECT_EQ(rows(jlist, {"LAST_NAME"})[1], "Сёмина");
}

TEST_F(Card, ChildrenOnlyForARegionalCandidate) {
  partyCard();
  auto other = makeCard(false);
  other->FormShow();
  for (QWidget* w :
       std::initializer_list<QWidget*>{other->DBGrid1, other->Button2, other->Button3, other->BitBtn3})
    EXPECT_FALSE(w->isEnabled());
  // The first card is closed before a second one opens over the same tables.
  other->FormClose();

  auto card = makeCard(true);
  card->FormShow();
  EXPECT_EQ(card->Children->recordCount(), 1) << "only the son: the candidate and the wife are no children";
  for (QWidget* w :
       std::initializer_list<QWidget*>{card->DBGrid1, card->Button2, card->Button3, card->BitBtn3})
    EXPECT_TRUE(w->isEnabled());

  // The hook plays the operator on the child's form. An empty PersonCode marks a new child; the
  // child's table must be opened before its fields are typed into.
  card->RunChildForm = [](TfmChildren& form) {
    EXPECT_TRUE(form.PersonCode.isEmpty());
    form.OpenChildTable();
    type(form.dbeCLastName, "Рябинина");
    type(form.dbeCFirstName, "Анна");
    type(form.dbeCDateBirth, "01.02.2015");
    form.ComboBox1->setCurrentIndex(2);
    form.SaveChild();
    // SaveChild has already stored the row, so the card's list must grow to 2 even though the form
    // reports a cancel.
    return platform::mrCancel;
  };
  card->Button2Click();
  EXPECT_EQ(card->Children->recordCount(), 2);

  // Every deletion asks its own question, and the answer has to be queued before the click that
  // raises it. Two children need two rounds.
  dialogs.yes("Удалить запись?");
  card->Button4Click();
  dialogs.yes("Удалить запись?");
  card->Button4Click();
  EXPECT_EQ(card->Children->recordCount(), 0);
  EXPECT_FALSE(card->Button3->isEnabled());
  EXPECT_FALSE(card->BitBtn3->isEnabled());
  card->FormClose();
  // Deleting down to an empty list must stop at the children: the candidate's and the spouse's
  // rows are still there.
  EXPECT_EQ(column(jlist, "LNUM"), QStringList({"1", "2"}));
}

TEST_F(Card, AChildWithoutItsCodeIsNotOpenedAsANewOne) {
  partyCard();
  // The row is given no PERSONCODE. An empty code is how the child's form recognises a new child,
  // so opening this one would enter it a second time.
  addRows(jlist, {{{"LNUM", "4"}, {"LAST_NAME", "Рябинина"}, {"FIRST_NAME", "Анна"}, {"RELATION", "дочь"}}});
  auto card = makeCard();
  card->FormShow();
  // The added row is the last one, and Button3Click works on the current record.
  card->Children->last();
  card->RunChildForm = [](TfmChildren&) -> int {
    ADD_FAILURE() << "no form for a child without its code";
    return platform::mrCancel;
  };
  dialogs.ok("У ребенка нет кода персоны: удалите запись и введите ее снова!");
  card->Button3Click();
}

TEST_F(Card, TheFirstSaveGivesTwoDistinctCodes) {
  newCard();
  auto card = makeCard();
  card->FormShow();
  const int self = card->dbcbOPFIK->findText("СМ");
  // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user, so the
  // signal is emitted by hand to run the kind's rule.
  card->dbcbOPFIK->setCurrentIndex(self);
  emit card->dbcbOPFIK->activated(self);
  for (auto [edit, text] : {std::pair{card->dbeILastName, QString("Рябинин")},
                            {card->dbeIFirstName, QString("Олег")},
                            {card->dbeDateBirth, QString("19.03.1971")},
                            {card->dbeRLastName, QString("Рябинина")},
                            {card->dbeRFirstName, QString("Олега")}})
    type(edit, text);
  card->btSaveClick();
  EXPECT_EQ(card->modalResult(), platform::mrSaved);
  const QStringList codes = column(jlist, "PERSONCODE");
  // ASSERT guards the indexing below. The spouse's row gets a code too, although no relation was
  // chosen and HW stays empty.
  ASSERT_EQ(codes.size(), 2);
  EXPECT_EQ(codes[0].size(), 16);
  EXPECT_EQ(codes[1].size(), 16);
  EXPECT_NE(codes[0], codes[1]);
  // The names were typed into the person's fields; the header's ILAST_NAME, IF_NAME and DATE_BIRTH
  // are filled by the save.
  EXPECT_EQ(rows(pres, {"CODE", "CONFNAME", "ILAST_NAME", "IF_NAME", "DATE_BIRTH", "HW"}),
            QStringList({"СМ|самовыдвижение|Рябинин|Олег|19.03.1971|"}));
}

TEST_F(Card, TheSaveRenamesTheDeclarationRowsByCode) {
  partyCard();
  declarationRow("income", "CAND", {"Рябинин", "Олег", "", "19.03.1971"});
  // "Катя" differs from the wife's name on the card, so this row can be matched only by its code;
  // after the save it reads "Екатерина".
  declarationRow("property", "WIFE", {"Рябинина", "Катя", "Юрьевна", "02.08.1974"});
  auto card = makeCard();
  card->FormShow();
  type(card->dbeIMidName, "Владимирович");
  card->btSaveClick();
  EXPECT_EQ(card->modalResult(), platform::mrSaved);
  EXPECT_EQ(rows(path("a", "income.dbf"), {"LAST_NAME", "MID_NAME"}), QStringList({"Рябинин|Владимирович"}));
  EXPECT_EQ(rows(path("a", "property.dbf"), {"FIRST_NAME"}), QStringList({"Екатерина"}));
  EXPECT_EQ(rows(jlist, {"RELATION"})[1], "жена");
}

TEST_F(Card, AFailedCheckSavesNothing) {
  partyCard();
  auto card = makeCard();
  card->FormShow();
  type(card->dbeDateBirth, "20.09.1996");
  dialogs.ok("Возраст персоны меньше 30 лет");
  card->btSaveClick();
  EXPECT_EQ(card->modalResult(), platform::mrNone);
  type(card->dbeDateBirth, "31.02.1990");
  dialogs.ok("Неверно заполнено поле Дата рождения: «31.02.1990» не является датой (ДД.ММ.ГГГГ)!");
  // The first attempt calls the handler directly; this one goes through the button's signal on a
  // shown card, the way a click does, and an impossible date must still end in one message and no
  // result.
  card->show();
  emit card->btSave->clicked();
  EXPECT_EQ(card->modalResult(), platform::mrNone);
  card->FormClose();
  // The header's ILAST_NAME is written by a successful save, so an empty value proves that neither
  // attempt got that far.
  EXPECT_EQ(rows(pres, {"ILAST_NAME"}), QStringList({""}));
}

TEST_F(Card, TheQuitRightAfterOpeningRenamesNothing) {
  partyCard();
  declarationRow("income", "CAND", candidate);
  auto card = makeCard();
  card->FormShow();
  card->btQuitClick();
  EXPECT_EQ(card->modalResult(), platform::mrDiscarded);
  EXPECT_EQ(rows(path("a", "income.dbf"), {"MID_NAME"}), QStringList({"Владимирович"}));
}

TEST_F(Card, EnglishLettersAreRefusedInTheNamesButNotInTheDates) {
  newCard();
  auto card = makeCard();
  card->FormShow();
  // The layout stays in force until the end of the test, so the date field at the end is typed
  // into under the same layout as the names.
  ScriptedKeyboard keyboard("00000409");
  for (platform::DBEdit* edit : {card->dbeIK, card->dbeILastName, card->dbeRMidName, card->dbeSFirstName,
                                 card->dbeDLS, card->dbeNLS}) {
    dialogs.ok("Запрещено использование английских букв! Переключите раскладку!");
    typeText(edit, "a");
    EXPECT_EQ(edit->text(), "");
  }
  typeText(card->dbeDateBirth, "1");
  EXPECT_EQ(card->dbeDateBirth->text(), "1");
}

TEST_F(Card, WithoutCodeIniTheKindCannotBeFilled) {
  partyCard();
  // The file goes after partyCard() and before makeCard(), so the card finds no kinds to list and
  // ValidateCandidate() stops at the empty kind.
  platform::files::removeFile(engine->ListDir() + "code.ini");
  auto card = makeCard();
  card->FormShow();
  EXPECT_EQ(card->dbcbOPFIK->count(), 0);
  dialogs.ok("Не заполнено поле Орган.-прав. форма избир. коллектива/СМ!");
  EXPECT_FALSE(card->ValidateCandidate());
}

TEST_F(Card, Pictures) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  partyCard();
  auto party = makeCard();
  // The window state is reset first because a maximised window need not keep the size given by
  // resize(), and the pictures must have the same dimensions on each run.
  party->setWindowState(Qt::WindowNoState);
  party->resize(1280, 800);
  snapshot(*party, "card_party");
  party->close();
  pres = table("pres", "t", "pres.dbf", {{{"CODE", "СМ"}, {"RLAST_NAME", "Рябинина"}}});
  auto self = makeCard(false);
  self->setWindowState(Qt::WindowNoState);
  self->resize(1280, 800);
  snapshot(*self, "card_self_nomination");
}

} // namespace

// A name pasted that its field cannot store: Tab out of it gives the name's
// one box, the focus back and nothing stored (the capitalisation waits for a
// text the field takes); "Выход с сохранением" with the focus left in it gives
// one box too and saves nothing. Mended, the name is stored as shown.
TEST_F(Card, ANameTheFieldRefusesGivesOneBoxOnEveryRoad) {
  for (const bool tab : {true, false}) {
    SCOPED_TRACE(tab ? "Tab" : "Выход с сохранением");
    auto card = shownPartyCard();
    ASSERT_TRUE(card->isActiveWindow());
    platform::DBEdit* name = card->dbeSFirstName;
    const auto paste = [name](const QString& text) { pasteInto(name, text); };
    paste("Екатеринаа Сәләт");
    // No text is given to ok(), so the box's wording is checked afterwards through texts(), for
    // the field's name and the refused letter.
    dialogs.ok();
    if (tab)
      QTest::keyClick(name, Qt::Key_Tab);
    else
      card->btSave->click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains("FIRST_NAME") && dialogs.texts()[0].contains("\"ә\""))
        << dialogs.texts()[0].toStdString();
    // The focus may come back only through the event loop, hence a wait and not a plain check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }));
    EXPECT_EQ(name->text(), "Екатеринаа Сәләт");
    EXPECT_EQ(card->modalResult(), platform::mrNone);
    EXPECT_EQ(rows(jlist, {"FIRST_NAME"})[1], "Екатерина") << "nothing stored";
    dialogs.verify();
    paste("катерина");
    if (tab) {
      QTest::keyClick(name, Qt::Key_Tab);
      EXPECT_EQ(rows(jlist, {"FIRST_NAME"})[1], "Катерина") << "capitalised and stored on leaving";
      // Focus returns to the name so that on both roads the save is clicked from inside the field.
      name->setFocus();
    }
    card->btSave->click();
    EXPECT_EQ(card->modalResult(), platform::mrSaved) << dialogs.texts().join("; ").toStdString();
    dialogs.verify();
    // click() from code moves no focus, so without Tab the name is never left and is stored in
    // lower case, just as shown.
    EXPECT_EQ(rows(jlist, {"FIRST_NAME"})[1], tab ? "Катерина" : "катерина");
    card->close();
  }
}

// A name its field refuses on the spouse's side, with edits typed on the
// header and the candidate's side: "Выход с сохранением" gives the name's
// one box and posts none of the card's tables, so the header and the
// candidate keep what they held. Mended, the one save stores all three.
TEST_F(Card, ARefusedNameStopsTheSaveBeforeAnyTablePosts) {
  auto card = shownPartyCard();
  ASSERT_TRUE(card->isActiveWindow());
  // These two edits are valid and belong to other tables. If the save posted table by table, they
  // would be stored before the spouse's name was refused, and the checks below would see them.
  type(card->dbeDLS, "Секретарь партии");
  type(card->dbeIMidName, "Владимировичч");
  platform::DBEdit* name = card->dbeSFirstName;
  const auto paste = [name](const QString& text) { pasteInto(name, text); };
  paste("Екатерина Сәләт");
  dialogs.ok();
  card->btSave->click();
  ASSERT_EQ(dialogs.texts().size(), 1);
  EXPECT_TRUE(dialogs.texts()[0].contains("FIRST_NAME") && dialogs.texts()[0].contains("\"ә\""))
      << dialogs.texts()[0].toStdString();
  dialogs.verify();
  EXPECT_EQ(card->modalResult(), platform::mrNone);
  EXPECT_EQ(rows(pres, {"DLS"}), QStringList({"Председатель партии"})) << "the header is not posted";
  EXPECT_EQ(rows(jlist, {"MID_NAME", "FIRST_NAME"}),
            QStringList({"Владимирович|Олег", "Юрьевна|Екатерина", "Олегович|Артем"}))
      << "neither person is posted";
  EXPECT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }));

  // The wife's original name is put back, so her row reads the same before and after; what changes
  // are the header's DLS and the candidate's MID_NAME.
  paste("Екатерина");
  card->btSave->click();
  EXPECT_EQ(card->modalResult(), platform::mrSaved) << dialogs.texts().join("; ").toStdString();
  dialogs.verify();
  EXPECT_EQ(rows(pres, {"DLS"}), QStringList({"Секретарь партии"}));
  EXPECT_EQ(rows(jlist, {"MID_NAME", "FIRST_NAME"}),
            QStringList({"Владимировичч|Олег", "Юрьевна|Екатерина", "Олегович|Артем"}));
  card->close();
}
