// The entry commands of the association record and the group headers: the
// working copies, the copy back on a save only, the journal, the regional
// branches, and failed copies.
#include "tests/persons/forms/records_fixture.h"

#include "engine/xdbengine.h"
#include "persons/recordcommands.h"
#include "persons/xref.h"
#include "persons/xteam.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/widgets/dbcontrols.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class RecordCommandsTest : public RecordFormsFixture {
protected:
  void SetUp() override {
    RecordFormsFixture::SetUp();
    table("union", "c", "union.dbf");
    table("unionref", "c", "unionref.dbf");
    table("pubun", "c", "pubun.dbf");
    table("pubun", "l", "pubun.dbf",
          {{{"NUMREGOO", "1006"}, {"URDEIST", "1"}, {"NAMOO", "Партия пенсионеров"}, {"SUBJCOD", "0"}},
           {{"NUMREGOO", "1006-69"},
            {"URDEIST", "3"},
            {"NAMOO", "Тверское отделение"},
            {"SUBJCOD", "69"},
            {"NUMREGUP", "1006"}},
           {{"NUMREGOO", "1007"}, {"URDEIST", "1"}, {"NAMOO", "Зелёная партия"}, {"SUBJCOD", "0"}},
           {{"NUMREGOO", "1007-69"},
            {"URDEIST", "3"},
            {"NAMOO", "Другое отделение"},
            {"SUBJCOD", "69"},
            {"NUMREGUP", "1007"}}});
  }

  QStringList journal() { return rows(engine->PathOf("log", "log.dbf"), {"ACTN_CODE", "ACTN_TRGT"}); }
  QString actual(const char* name) { return engine->PathOf("a", QString::fromLatin1(name)); }

  static void type(platform::DBEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->textEdited(text);
  }

  // A group header filled as the operator does, ready to save.
  static void fillGroupHeader(Txref& f) {
    type(f.DBEdit1, "собрания избирателей");
    type(f.DBEdit3, "01.04.2026");
    type(f.DBEdit5, "председатель");
    type(f.DBEdit6, "А.А. Петров");
    type(f.DBEdit9, "секретарь");
    type(f.DBEdit10, "Б.Б. Сидорова");
    f.DBComboBox1->setCurrentIndex(0);
    emit f.DBComboBox1->activated(0);
  }

  // A text pasted over the control's own, the focus left there.
  static void paste(QWidget* control, const QString& text) {
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    if (auto* list = qobject_cast<QComboBox*>(control)) list->lineEdit()->selectAll();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(control, QKeySequence::Paste);
  }
  static QString shown(QWidget* control) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
    if (auto* list = qobject_cast<QComboBox*>(control)) return list->currentText();
    return static_cast<QLineEdit*>(control)->text();
  }
};

// The two save roads of the record forms: the menu's "Сохранить", and
// "Выход" answered "Да".
enum class Road { Save, ExitYes };

struct TypedTextCase {
  const char* what;
  QString defaults;
  bool association; // else the regional subgroup's header
  std::function<QWidget*(QWidget& form)> control;
  const char* field;
  QString refused;
  QString named; // in the box, with the field
  QString mended;
};

} // namespace

TEST_F(RecordCommandsTest, AssociationSavedIsCopiedBackAndItsBranchesBuilt) {
  settings("urovproved=3\r\nvsys=2\r\nnumregup=1006\r\n");
  onModal<TForm6>([this](TForm6& f) {
    EXPECT_EQ(f.windowTitle(), "Сведения об избирательном объединении");
    EXPECT_EQ(f.TablePath, engine->PathOf("t", "union.dbf"));
    type(f.DBEdit1, "конференции");
    type(f.DBEdit2, "\"Союз садоводов\"");
    f.DBComboBox1->setCurrentIndex(1);
    emit f.DBComboBox1->activated(1);
    f.N2->trigger();
  });
  EnterAssociationRecord(nullptr, *engine);
  EXPECT_EQ(rows(actual("union.dbf"), {"CONFNAME", "CODE"}), QStringList({"\"Союз садоводов\"|ОД"}));
  EXPECT_EQ(journal(), QStringList({"12|" + actual("union.dbf")}));
  // The form neither showed the number nor chose a party: the stored number
  // stays, and the branches are built from it as after every save.
  EXPECT_EQ(setting("numregup"), "1006");
  EXPECT_EQ(rows(engine->PathOf("l", "pubun_p.dbf"), {"NUMREGOO"}), QStringList({"1006-69"}));
}

TEST_F(RecordCommandsTest, PartySavedBuildsItsBranches) {
  settings("urovproved=1\r\nvsys=1\r\nnumregup=1006\r\nrgedit=1\r\n");
  table("union", "a", "union.dbf", {{{"CONFNAME", "\"Партия пенсионеров\""}}});
  onModal<TForm6>([](TForm6& f) { f.N2->trigger(); });
  EnterAssociationRecord(nullptr, *engine);
  EXPECT_EQ(rows(actual("union.dbf"), {"CONFTYPE", "CODE"}), QStringList({"съезда|ПП"}));
  EXPECT_EQ(rows(engine->PathOf("l", "pubun_p.dbf"), {"NUMREGOO", "NUM"}), QStringList({"1006-69|1"}));
}

TEST_F(RecordCommandsTest, ARegionalPartySavedWithoutTheChooserKeepsItsBranches) {
  settings("urovproved=2\r\nvsys=1\r\nnumregup=1006\r\n");
  table("union", "a", "union.dbf", {{{"CONFNAME", "\"Партия пенсионеров\""}, {"CONFTYPE", "конференции"}}});
  engine->BuildRegionalBranches("1006");
  onModal<TForm6>([](TForm6& f) {
    EXPECT_EQ(f.Edit1->text(), "");
    f.N2->trigger();
  });
  EnterAssociationRecord(nullptr, *engine);
  EXPECT_EQ(setting("numregup"), "1006");
  EXPECT_EQ(rows(engine->PathOf("l", "pubun_p.dbf"), {"NUMREGOO"}), QStringList({"1006-69"}));
}

TEST_F(RecordCommandsTest, AssociationLeftUnsavedChangesNothing) {
  settings("urovproved=3\r\n");
  onModal<TForm6>([this](TForm6& f) {
    type(f.DBEdit2, "\"Союз садоводов\"");
    dialogs.no("Сохранить?");
    f.N1->trigger();
  });
  EnterAssociationRecord(nullptr, *engine);
  EXPECT_TRUE(files::fileExists(actual("union.dbf"))) << "made from the template at first use";
  EXPECT_EQ(rows(actual("union.dbf"), {"CONFNAME"}), QStringList());
  EXPECT_FALSE(files::fileExists(engine->PathOf("l", "pubun_p.dbf")));
}

TEST_F(RecordCommandsTest, ExitAnsweredYesBuildsTheBranchesOfTheNewParty) {
  settings("urovproved=1\r\nvsys=1\r\nnumregup=1006\r\nrgedit=1\r\n");
  table("union", "a", "union.dbf", {{{"CONFNAME", "\"Партия пенсионеров\""}}});
  onModal<TForm6>([this](TForm6& f) {
    f.Edit1->setText("1007"); // as the party chooser sets it
    dialogs.yes("Сохранить?");
    f.N1->trigger();
  });
  EnterAssociationRecord(nullptr, *engine);
  EXPECT_EQ(setting("numregup"), "1007");
  EXPECT_EQ(rows(engine->PathOf("l", "pubun_p.dbf"), {"NUMREGOO"}), QStringList({"1007-69"}));
}

TEST_F(RecordCommandsTest, GroupHeadersCopyTheirMemoFilesBack) {
  struct Case {
    const char* table;
    void (*command)(tdbengine&);
    QString defaults;
  };
  const Case cases[] = {
      {"unionref_rsg", [](tdbengine& e) { EnterGroupHeader(nullptr, e, "unionref_rsg"); },
       "refer=1\r\nref_iklevel=2\r\n"},
      {"unionref_iag", [](tdbengine& e) { EnterGroupHeader(nullptr, e, "unionref_iag"); },
       "refer=1\r\nref_iklevel=1\r\nref_subjcod=69\r\nqref=Согласны ли Вы?\r\n"},
  };
  for (const Case& c : cases) {
    settings(c.defaults);
    const QString name = QString::fromLatin1(c.table);
    onModal<Txref>([this, name](Txref& f) {
      EXPECT_EQ(f.TablePath, engine->PathOf("t", name + ".dbf"));
      fillGroupHeader(f);
      f.N2->trigger();
    });
    c.command(*engine);
    const QString dbf = engine->PathOf("a", name + ".dbf");
    EXPECT_TRUE(files::fileExists(engine->PathOf("a", name + ".dbt"))) << c.table;
    EXPECT_EQ(rows(dbf, {"NLP1", "QREF"}).size(), 1) << c.table;
    EXPECT_EQ(journal().last(), "12|" + dbf) << c.table;
  }
  EXPECT_EQ(rows(engine->PathOf("a", "unionref_iag.dbf"), {"QREF"}), QStringList({"\"Согласны ли Вы?\""}));
  EXPECT_EQ(rows(engine->PathOf("a", "unionref_rsg.dbf"), {"SNUM"}), QStringList({"69"}));
}

TEST_F(RecordCommandsTest, AMissingTemplateOpensNoForm) {
  files::removeFile(engine->PathOf("c", "unionref.dbf"));
  dialogs.ok();
  EnterGroupHeader(nullptr, *engine, "unionref_rsg");
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.texts().at(0).startsWith("Не удалось подготовить рабочую копию таблицы " +
                                               engine->PathOf("a", "unionref_rsg.dbf")))
      << dialogs.texts().at(0).toStdString();
}

TEST_F(RecordCommandsTest, AFailedCopyBackKeepsTheWorkingCopyAndBuildsNoBranches) {
  settings("urovproved=3\r\nnumregup=1006\r\n");
  onModal<TForm6>([this](TForm6& f) {
    type(f.DBEdit1, "конференции");
    type(f.DBEdit2, "\"Союз садоводов\"");
    f.DBComboBox1->setCurrentIndex(1);
    emit f.DBComboBox1->activated(1);
    // The actual folder is gone, a file in its place: nothing can be copied there.
    const QString folder = drive.host(winPath("base1\\actual"));
    QDir(folder).removeRecursively();
    drive.writeFile(winPath("base1\\actual"), "in the way");
    dialogs.ok();
    // The form comes back on its working copy, with the edits; the operator
    // leaves it.
    whenModal<TForm6>([this](TForm6& again) {
      EXPECT_EQ(again.DBEdit2->text(), "\"Союз садоводов\"");
      dialogs.no("Сохранить?");
      again.N1->trigger();
    });
    f.N2->trigger();
  });
  EnterAssociationRecord(nullptr, *engine);
  ASSERT_EQ(dialogs.boxes().size(), 2);
  EXPECT_TRUE(dialogs.texts().at(0).startsWith("Не удалось сохранить таблицу " + actual("union.dbf") +
                                               "; сведения остались в рабочей копии"))
      << dialogs.texts().at(0).toStdString();
  EXPECT_EQ(rows(engine->PathOf("t", "union.dbf"), {"CONFNAME"}), QStringList({"\"Союз садоводов\""}));
  EXPECT_FALSE(files::fileExists(engine->PathOf("l", "pubun_p.dbf")));
}

// A group header whose table cannot be replaced: the form comes back on its
// edits, and once the table can be replaced its save goes in.
TEST_F(RecordCommandsTest, AFailedSaveOpensTheFormAgainUntilItSaves) {
  settings("refer=1\r\nref_iklevel=2\r\n");
  const QString blocked = drive.host(actual("unionref_rsg~new.dbf"));
  onModal<Txref>([&](Txref& f) {
    fillGroupHeader(f);
    QDir().mkpath(blocked);
    dialogs.ok();
    whenModal<Txref>([&](Txref& again) {
      EXPECT_EQ(again.DBEdit6->text(), "А.А. Петров");
      EXPECT_EQ(rows(actual("unionref_rsg.dbf"), {"NLP1"}), QStringList()) << "made from the template";
      QDir(blocked).removeRecursively();
      again.N2->trigger();
    });
    f.N2->trigger();
  });
  EnterGroupHeader(nullptr, *engine, "unionref_rsg");
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.texts().at(0).startsWith("Не удалось сохранить таблицу " + actual("unionref_rsg.dbf")))
      << dialogs.texts().at(0).toStdString();
  EXPECT_EQ(rows(actual("unionref_rsg.dbf"), {"NLP1"}), QStringList({"А.А. Петров"}));
}

// A text pasted into a record form that its field cannot store, the focus
// left in the control: every save road stops with one box naming the field
// and the character, the form open on the control with the text; nothing is
// stored until the text is mended, and then what the form shows is stored;
// settings.ini names the group's subject as its row does.
TEST_F(RecordCommandsTest, ATextTheFieldRefusesStopsEverySaveRoad) {
  const QString association = "urovproved=3\r\nvsys=2\r\n";
  const QString subgroup = "refer=1\r\nref_iklevel=2\r\n";
  const auto team2 = [](QWidget& f) -> QWidget* { return static_cast<TForm6&>(f).DBEdit2; };
  const auto memo = [](QWidget& f) -> QWidget* { return static_cast<Txref&>(f).DBMemo1; };
  const auto subject = [](QWidget& f) -> QWidget* { return static_cast<Txref&>(f).DBComboBox1; };
  const TypedTextCase cases[] = {
      {"a Tatar letter and a minus sign", association, true, team2, "CONFNAME", "\"Союз садоводов Хә−1\"",
       "\"ә\"", "\"Союз садоводов Х-1\""},
      {"a control character", association, true, team2, "CONFNAME", "\"Союз\x01садоводов\"",
       "содержит управляющий знак с кодом 1", "\"Союз садоводов\""},
      {"a Tatar letter in a name", subgroup, false,
       [](QWidget& f) -> QWidget* { return static_cast<Txref&>(f).DBEdit10; }, "NLP2", "Б.Б. Сәләтова",
       "\"ә\"", "Б.Б. Салатова"},
      {"a minus sign in the question", subgroup, false, memo, "QREF", "\"Согласны ли Вы − да?\"", "U+2212",
       "\"Согласны ли Вы?\""},
      {"a tab in the question", subgroup, false, memo, "QREF", "\"Согласны\tли Вы?\"",
       "содержит управляющий знак с кодом 9", "\"Согласны ли Вы?\""},
      {"a Tatar letter in the subject", subgroup, false, subject, "SNAM", "Тверская обләсть", "(U+04D9)",
       "Псковская область"},
      {"a minus sign in the subject", subgroup, false, subject, "SNAM", "Тверская−область", "(U+2212)",
       "Псковская область"},
      {"an emoji in the subject", subgroup, false, subject, "SNAM", "Тверская область \U0001F600",
       "(U+1F600)", "Псковская область"},
  };
  for (const TypedTextCase& c : cases)
    for (const Road road : {Road::Save, Road::ExitYes}) {
      SCOPED_TRACE(std::string(c.what) + (road == Road::Save ? ", Сохранить" : ", Выход"));
      settings(c.defaults);
      const auto act = [&](platform::Form& f, QAction* save, QAction* exit,
                           const std::function<void()>& fill) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        fill();
        QWidget* control = c.control(f);
        paste(control, c.refused);
        const auto saveBy = [&] {
          if (road == Road::ExitYes) dialogs.yes("Сохранить?");
          dialogs.ok();
          (road == Road::Save ? save : exit)->trigger();
        };
        saveBy();
        EXPECT_EQ(f.modalResult(), mrNone);
        ASSERT_FALSE(dialogs.texts().isEmpty());
        const QString box = dialogs.texts().last();
        EXPECT_TRUE(box.contains(QString::fromLatin1(c.field)) && box.contains(c.named)) << box.toStdString();
        EXPECT_EQ(dialogs.texts().size(), road == Road::ExitYes ? 2 : 1)
            << dialogs.texts().join("; ").toStdString();
        EXPECT_EQ(shown(control), c.refused);
        EXPECT_TRUE(control->hasFocus());
        EXPECT_EQ(setting("ref_rsgterr"), "<none>") << "nothing of a refused save is written";
        dialogs.verify();
        paste(control, c.mended);
        if (road == Road::ExitYes) dialogs.yes("Сохранить?");
        (road == Road::Save ? save : exit)->trigger();
        EXPECT_EQ(f.modalResult(), mrSaved) << dialogs.texts().join("; ").toStdString();
        if (f.modalResult() != mrSaved) f.setModalResult(mrDiscarded);
      };
      QString stored;
      if (c.association) {
        onModal<TForm6>([&](TForm6& f) {
          act(f, f.N2, f.N1, [&] {
            type(f.DBEdit1, "конференции");
            f.DBComboBox1->setCurrentIndex(1);
            emit f.DBComboBox1->activated(1);
          });
        });
        EnterAssociationRecord(nullptr, *engine);
        stored = rows(actual("union.dbf"), {c.field}).value(0);
      } else {
        onModal<Txref>([&](Txref& f) { act(f, f.N2, f.N1, [&] { fillGroupHeader(f); }); });
        EnterGroupHeader(nullptr, *engine, "unionref_rsg");
        stored = rows(actual("unionref_rsg.dbf"), {c.field}).value(0);
        EXPECT_EQ(setting("ref_rsgterr"), rows(actual("unionref_rsg.dbf"), {"SNAM"}).value(0));
      }
      dialogs.verify();
      EXPECT_EQ(stored, c.mended);
    }
}
