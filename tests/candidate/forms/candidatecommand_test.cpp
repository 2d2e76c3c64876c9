// "Сведения о кандидате на должность": the working copies, the copy back on a
// save only, the journal, failed copies, a damaged table, and the trusted
// persons' menu items that follow the nomination kind.
#include "tests/candidate/forms/card_fixture.h"
#include "tests/mainwindow/forms/mainwindow_fixture.h"

#include "candidate/candidatecommand.h"
#include "platform/core/files.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace files = platform::files;

namespace {

// Runs the action on the card once it is up; the action is to end it.
void onCard(std::function<void(TxPrez&)> action) {
  QTimer::singleShot(0, [action] {
    auto* card = activeModal<TxPrez>();
    ASSERT_NE(card, nullptr);
    action(*card);
    QTimer::singleShot(10000, card, [card] {
      ADD_FAILURE() << "the card is still open";
      card->reject();
    });
  });
}

// A self-nomination that passes the checks (the meeting only where the card
// asks for it).
void fillSelfNomination(TxPrez& card) {
  const int self = card.dbcbOPFIK->findText("СМ");
  card.dbcbOPFIK->setCurrentIndex(self);
  emit card.dbcbOPFIK->activated(self);
  for (auto [edit, text] : {std::pair{card.dbeILastName, QString("Рябинин")},
                            {card.dbeIFirstName, QString("Олег")},
                            {card.dbeDateBirth, QString("19.03.1971")},
                            {card.dbeRLastName, QString("Рябинина")},
                            {card.dbeRFirstName, QString("Олега")},
                            {card.dbeNLS, QString("И.И. Смирнов")},
                            {card.DBEdit2, QString("П.П. Орлов")},
                            {card.dbeDate, QString("01.07.2026")}})
    if (edit->isEnabled()) typeInto(edit, text);
}

class CandidateCommand : public CardFixture {
protected:
  void SetUp() override {
    CardFixture::SetUp();
    table("pres", "c", "pres.dbf");
    table("jlist", "c", "jlist.dbf", {{{"LNUM", "1"}}, {{"LNUM", "2"}}});
  }
  QStringList journal() { return rows(path("log", "log.dbf"), {"ACTN_CODE", "ACTN_TRGT"}); }
};

TEST_F(CandidateCommand, FirstUseMakesTheTablesAndAQuitKeepsThemClean) {
  onCard([](TxPrez& card) {
    EXPECT_EQ(card.windowTitle(), "Сведения о кандидате на должность");
    EXPECT_FALSE(card.closeBox());
    EXPECT_EQ(card.DetailTables.size(), 20);
    fillSelfNomination(card);
    card.btQuit->click();
  });
  EnterCandidateCard(nullptr, *engine);
  EXPECT_EQ(journal(), QStringList({"11|" + path("a", "pres.dbf"), "11|" + path("a", "jlist.dbf")}));
  EXPECT_EQ(rows(path("a", "pres.dbf"), {"CODE"}), QStringList());
  EXPECT_EQ(rows(path("a", "jlist.dbf"), {"LNUM", "LAST_NAME"}), QStringList({"1|", "2|"}));
}

TEST_F(CandidateCommand, ASaveIsCopiedBack) {
  onCard([](TxPrez& card) {
    fillSelfNomination(card);
    card.btSave->click();
  });
  EnterCandidateCard(nullptr, *engine);
  EXPECT_EQ(rows(path("a", "pres.dbf"), {"CODE", "ILAST_NAME"}), QStringList({"СМ|Рябинин"}));
  EXPECT_EQ(rows(path("a", "jlist.dbf"), {"LNUM", "LAST_NAME"}), QStringList({"1|Рябинин", "2|"}));
  EXPECT_EQ(journal().size(), 2);
}

TEST_F(CandidateCommand, AStaleWorkingCopyOpensNoCard) {
  partyCard();
  QDir(drive.host(winPath("base1\\trash"))).removeRecursively();
  drive.writeFile(winPath("base1\\trash"), "in the way");
  dialogs.ok();
  EnterCandidateCard(nullptr, *engine);
  ASSERT_EQ(dialogs.boxes().size(), 1) << dialogs.texts().join("\n").toStdString();
  EXPECT_TRUE(dialogs.texts().at(0).startsWith("Не удалось подготовить рабочую копию таблицы " +
                                               path("a", "pres.dbf")))
      << dialogs.texts().at(0).toStdString();
}

TEST_F(CandidateCommand, AFailedCopyBackChangesNeitherTable) {
  onCard([this](TxPrez& card) {
    fillSelfNomination(card);
    // pres.dbf could be copied back, jlist.dbf cannot (a folder is where its
    // copy is made): neither is.
    QDir().mkpath(drive.host(path("a", "jlist~new.dbf")));
    dialogs.ok();
    card.btSave->click();
  });
  EnterCandidateCard(nullptr, *engine);
  ASSERT_EQ(dialogs.boxes().size(), 1) << dialogs.texts().join("\n").toStdString();
  EXPECT_TRUE(dialogs.texts().at(0).startsWith("Не удалось сохранить таблицу " + path("a", "jlist.dbf")))
      << dialogs.texts().at(0).toStdString();
  EXPECT_EQ(rows(path("a", "pres.dbf"), {"CODE"}), QStringList());
  EXPECT_EQ(rows(path("t", "pres.dbf"), {"CODE"}), QStringList({"СМ"}));
}

TEST_F(CandidateCommand, ADamagedTableIsNamedAndNothingIsCopiedBack) {
  drive.writeFile(winPath("base1\\actual\\jlist.dbf"), "not a table");
  dialogs.ok();
  EnterCandidateCard(nullptr, *engine);
  ASSERT_EQ(dialogs.boxes().size(), 1) << dialogs.texts().join("\n").toStdString();
  EXPECT_TRUE(dialogs.texts().at(0).contains("jlist.dbf")) << dialogs.texts().at(0).toStdString();
  EXPECT_EQ(files::readFile(winPath("base1\\actual\\jlist.dbf")), "not a table");
}

TEST_F(CandidateCommand, WithoutAWorkingHeaderNoCardIsShown) {
  EXPECT_FALSE(EditCandidateInfo(nullptr, *engine, path("t", "pres.dbf"), path("t", "jlist.dbf")));
}

// ---- The main menu ------------------------------------------------------------

class CandidateMenu : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    makeCampaign(2, "[defaults]\r\nvtype=0\r\nurovproved=2\r\ndvote=13.09.2026\r\n");
    const QString base = pelvorn("base2\\");
    copySchemaTemplate("pres", drive.host(base + "clean\\pres.dbf"));
    copySchemaTemplate("jlist", drive.host(base + "clean\\jlist.dbf"));
    writeText(base + "list\\code.ini", "[code]\r\nПП=\r\nСМ=\r\n");
    open();
    choose(1);
  }
};

TEST_F(CandidateMenu, TheTrustedPersonsFollowTheNominationKind) {
  ASSERT_TRUE(window->N8->isVisible());
  ASSERT_TRUE(window->RegionalCandidateFlag);
  onCard([](TxPrez& card) {
    EXPECT_TRUE(card.RegionalCandidate);
    fillSelfNomination(card);
    card.btSave->click();
  });
  window->N8->trigger();
  EXPECT_FALSE(window->N9->isVisible());
  EXPECT_FALSE(window->N19->isVisible());

  onCard([](TxPrez& card) {
    const int party = card.dbcbOPFIK->findText("ПП");
    card.dbcbOPFIK->setCurrentIndex(party);
    emit card.dbcbOPFIK->activated(party);
    typeInto(card.dbeIK, "\"Союз труда\"");
    typeInto(card.dbeNLS, "В.Н. Крылов");
    card.btSave->click();
  });
  window->N8->trigger();
  EXPECT_TRUE(window->N9->isVisible());
  EXPECT_TRUE(window->N19->isVisible());

  // A quit keeps the saved kind and sets the items all the same.
  window->N9->setVisible(false);
  onCard([](TxPrez& card) { card.btQuit->click(); });
  window->N8->trigger();
  EXPECT_TRUE(window->N9->isVisible());
  EXPECT_EQ(journal(2).size(), 6);
}

} // namespace
