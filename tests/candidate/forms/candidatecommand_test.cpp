// "Сведения о кандидате на должность": the working copies, the copy back on a
// save only, the journal, failed copies, a damaged table, and the trusted
// persons' menu items that follow the nomination kind.
#include "tests/candidate/forms/card_fixture.h"
#include "tests/mainwindow/forms/mainwindow_fixture.h"
#include "tests/support/locked_file.h"

#include "candidate/candidatecard.h"
#include "candidate/candidatecommand.h"
#include "engine/tablefiles.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/tablereplace.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

namespace files = platform::files;

namespace {

// Runs the action on the card once it is up; the action is to end it (one
// still open ten seconds later fails the test at where and is closed).
void onCard(std::function<void(TxPrez&)> action,
            std::source_location where = std::source_location::current()) {
  whenModal<TxPrez>(action, 10000, where);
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
    // The card comes back on its working copies; the operator leaves it.
    whenModal<TxPrez>([](TxPrez& again) {
      EXPECT_EQ(again.dbcbOPFIK->currentText(), "СМ");
      again.btQuit->click();
    });
    card.btSave->click();
  });
  EnterCandidateCard(nullptr, *engine);
  ASSERT_EQ(dialogs.boxes().size(), 1) << dialogs.texts().join("\n").toStdString();
  EXPECT_TRUE(dialogs.texts().at(0).startsWith("Не удалось сохранить таблицу " + path("a", "jlist.dbf")))
      << dialogs.texts().at(0).toStdString();
  EXPECT_EQ(rows(path("a", "pres.dbf"), {"CODE"}), QStringList());
  EXPECT_EQ(rows(path("t", "pres.dbf"), {"CODE"}), QStringList({"СМ"}));
}

// The copy back refused at the commit, both copies staged: the heading names
// the table the refusal concerns (a folder where pres.dbf was, or pres.dbf
// refusing any change), not the last one staged; both tables stay as they
// were and the card comes back.
TEST_F(CandidateCommand, ACommitRefusedNamesTheTableItConcerns) {
  const QString pres = drive.host(path("a", "pres.dbf"));
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "a folder at pres.dbf" : "pres.dbf refusing any change");
    std::optional<LockedFile> locked;
    QByteArray before;
    onCard([&](TxPrez& card) {
      fillSelfNomination(card);
      if (folder) {
        ASSERT_TRUE(QFile::remove(pres));
        ASSERT_TRUE(QDir().mkpath(pres));
      } else {
        QFile file(pres);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        before = file.readAll();
        locked.emplace(pres);
        if (!locked->locked()) {
          card.btQuit->click();
          return;
        }
      }
      dialogs.ok();
      whenModal<TxPrez>([](TxPrez& again) { again.btQuit->click(); });
      card.btSave->click();
    });
    EnterCandidateCard(nullptr, *engine);
    if (locked && !locked->locked()) GTEST_SKIP() << "no immutable files here";
    ASSERT_EQ(dialogs.boxes().size(), 1) << dialogs.texts().join("\n").toStdString();
    const QString box = dialogs.texts().at(0);
    EXPECT_TRUE(box.startsWith("Не удалось сохранить таблицу " + path("a", "pres.dbf") +
                               "; сведения остались в рабочей копии\n"))
        << box.toStdString();
    if (folder) {
      EXPECT_TRUE(QFileInfo(pres).isDir());
    } else {
      QFile file(pres);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), before);
    }
    EXPECT_EQ(rows(path("a", "jlist.dbf"), {"LNUM", "LAST_NAME"}), QStringList({"1|", "2|"}));
    EXPECT_EQ(rows(path("t", "pres.dbf"), {"CODE"}), QStringList({"СМ"}));
    dialogs.verify();
    locked.reset();
    QDir(pres).removeRecursively(); // made again from the template by the next card
  }
}

// A renamed candidate whose save fails: the declarations, renamed by the save,
// take the name back that the actual tables keep, the card comes back with the
// new name on its working copy, and its next save renames them all.
TEST_F(CandidateCommand, AFailedSaveRenamesTheDeclarationsBackAndTheCardComesBack) {
  partyCard();
  for (const char* name : {"pres.dbf", "jlist.dbf"})
    tablefiles::copyTable(path("t", name), path("a", name));
  for (const QString& table : NameCarryingTables())
    declarationRow(table.chopped(4).toLatin1().constData(), "CAND", candidate);
  const QStringList renamed = {"Рябинов", "Олег", "Владимирович", "19.03.1971"};
  const QString blocked = drive.host(path("a", "pres~new.dbf"));
  auto names = [this] {
    QStringList found;
    for (const QString& table : NameCarryingTables())
      found << rows(path("a", table), {"LAST_NAME"});
    return found;
  };
  onCard([&](TxPrez& card) {
    typeInto(card.dbeILastName, renamed[0]);
    typeInto(card.dbeRLastName, "Рябинова");
    QDir().mkpath(blocked); // pres.dbf cannot be saved
    dialogs.ok();
    whenModal<TxPrez>([&](TxPrez& again) {
      EXPECT_EQ(again.dbeILastName->text(), renamed[0]) << "the card comes back on its edits";
      EXPECT_EQ(names(), QStringList(8, candidate[0])) << "the declarations follow pres.dbf";
      EXPECT_EQ(rows(path("a", "pres.dbf"), {"ILAST_NAME"}), QStringList({""}));
      QDir(blocked).removeRecursively();
      again.btSave->click();
    });
    card.btSave->click();
  });
  EnterCandidateCard(nullptr, *engine);
  ASSERT_EQ(dialogs.boxes().size(), 1) << dialogs.texts().join("\n").toStdString();
  EXPECT_TRUE(dialogs.texts().at(0).startsWith("Не удалось сохранить таблицу " + path("a", "pres.dbf")))
      << dialogs.texts().at(0).toStdString();
  EXPECT_FALSE(dialogs.texts().at(0).contains("прежнее имя")) << dialogs.texts().at(0).toStdString();
  EXPECT_EQ(rows(path("a", "jlist.dbf"), {"PERSONCODE", "LAST_NAME"}),
            QStringList({"CAND|Рябинов", "WIFE|Рябинина", "KID|Рябинин"}));
  EXPECT_EQ(names(), QStringList(8, renamed[0]));
}

// A declaration table that cannot be renamed back is named in the box of the
// failed save; the others carry the old name again.
TEST_F(CandidateCommand, ADeclarationThatCannotBeRenamedBackIsNamed) {
  partyCard();
  for (const char* name : {"pres.dbf", "jlist.dbf"})
    tablefiles::copyTable(path("t", name), path("a", name));
  for (const QString& table : NameCarryingTables())
    declarationRow(table.chopped(4).toLatin1().constData(), "CAND", candidate);
  onCard([this](TxPrez& card) {
    typeInto(card.dbeILastName, "Рябинов");
    typeInto(card.dbeRLastName, "Рябинова");
    // The copy back fails before its commit, and by then usage.dbf has been
    // damaged.
    platform::setReplaceHook([this](platform::ReplaceStep step, int) {
      if (step != platform::ReplaceStep::IntentWritten) return;
      drive.writeFile(path("a", "usage.dbf"), "not a table");
      throw platform::Error("Не удаётся начать замену");
    });
    dialogs.ok();
    whenModal<TxPrez>([](TxPrez& again) {
      platform::setReplaceHook({});
      again.btQuit->click();
    });
    card.btSave->click();
  });
  EnterCandidateCard(nullptr, *engine);
  platform::setReplaceHook({});
  ASSERT_EQ(dialogs.boxes().size(), 1) << dialogs.texts().join("\n").toStdString();
  const QString box = dialogs.texts().at(0);
  EXPECT_TRUE(box.contains("\nНе удалось вернуть прежнее имя лица в сведениях о доходах и имуществе:\n" +
                           path("a", "usage.dbf") + ": "))
      << box.toStdString();
  for (const QString& table : NameCarryingTables()) {
    if (table == "usage.dbf") continue;
    EXPECT_EQ(rows(path("a", table), {"LAST_NAME"}), QStringList({candidate[0]})) << table.toStdString();
  }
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

// A card's save left to the next open of pres.dbf says so once, and the
// trusted persons' items wait for the table: the next command, once the table
// can be put in place, sets them by the saved kind.
TEST_F(CandidateMenu, TheItemsOfASaveLeftPendingFollowOnceTheCardIsInPlace) {
  ASSERT_TRUE(window->N9->isVisible());
  dialogs.verify(); // the operator's name
  const QString actualPres = drive.host(pelvorn("base2\\actual\\pres.dbf"));
  onCard([&](TxPrez& card) {
    fillSelfNomination(card);
    platform::setReplaceHook([&](platform::ReplaceStep step, int) {
      if (step != platform::ReplaceStep::GroupMarked) return;
      QFile::remove(actualPres);
      QDir().mkpath(actualPres + "/in the way");
    });
    card.btSave->click();
  });
  dialogs.ok();
  window->N8->trigger();
  platform::setReplaceHook({});
  ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(" | ").toStdString();
  EXPECT_TRUE(dialogs.texts().at(0).startsWith("Изменения записаны; замена таблицы"))
      << dialogs.texts().at(0).toStdString();
  dialogs.verify();
  EXPECT_TRUE(window->N9->isVisible());

  ASSERT_TRUE(QDir(actualPres).removeRecursively());
  window->N33->trigger();
  EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(" | ").toStdString();
  EXPECT_FALSE(window->N9->isVisible());
  EXPECT_FALSE(window->N19->isVisible());
}

} // namespace
