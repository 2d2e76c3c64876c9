// The entry commands of the association record and the group headers: the
// working copies, the copy back on a save only, the journal, the regional
// branches, and failed copies.
#include "tests/persons/forms/records_fixture.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "persons/recordcommands.h"
#include "persons/xppname.h"
#include "persons/xref.h"
#include "persons/xteam.h"
#include "platform/core/asidefile.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/tablereplace.h"
#include "platform/widgets/dbcontrols.h"
#include "support/db_fixture.h"
#include "support/file_size_limit.h"
#include "support/flushes_past_mark.h"
#include "support/on_each_box.h"
#include "support/out_folders.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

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
  // The actual table that the form's save puts in place.
  QString savedTable(bool association) {
    return association ? actual("union.dbf") : actual("unionref_rsg.dbf");
  }
  // The association's branches in place, as its record's save puts them.
  void buildBranches(const QString& registrationNumber) {
    tablefiles::StagedCopy(engine->BuildRegionalBranchesAside(registrationNumber),
                           engine->PathOf("l", "pubun_p.dbf"))
        .commit();
  }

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

  // The campaign before a save: party 1006 with five regional groups, its
  // record and its branches; or the subgroup of Псковская область.
  void setUpSaved(bool association) {
    if (association) {
      settings("urovproved=1\r\nvsys=1\r\nnumregup=1006\r\nrgq=5\r\n");
      table("union", "a", "union.dbf",
            {{{"CONFTYPE", "съезда"}, {"CONFNAME", "\"Партия пенсионеров\""}, {"CODE", "ПП"}}});
      buildBranches("1006");
    } else {
      settings("refer=1\r\nref_iklevel=2\r\nref_rsgterr=Псковская область\r\n");
      table("unionref", "a", "unionref_rsg.dbf",
            {{{"SNAM", "Псковская область"},
              {"SNUM", "60"},
              {"DIASG", "01.03.2026"},
              {"NLP1", "В.В. Прежний"},
              {"NLP2", "Г.Г. Прежняя"},
              {"QREF", "\"Согласны ли Вы?\""}}});
    }
  }
  // What the keys, the record and what is built from them say: the party's
  // number, group count, name and branches; or the territory, the subject
  // with its code and the chairman.
  QStringList saved(bool association) {
    if (association)
      return {setting("numregup"), setting("rgq"), rows(actual("union.dbf"), {"CONFNAME"}).join(";"),
              rows(engine->PathOf("l", "pubun_p.dbf"), {"NUMREGOO"}).join(";")};
    return {setting("ref_rsgterr"), rows(actual("unionref_rsg.dbf"), {"SNAM", "SNUM", "NLP1"}).join(";")};
  }
  static QStringList savedBefore(bool association) {
    if (association) return {"1006", "5", "\"Партия пенсионеров\"", "1006-69"};
    return {"Псковская область", "Псковская область|60|В.В. Прежний"};
  }
  static QStringList savedAfter(bool association) {
    if (association) return {"1007", "7", "\"Зелёная партия\"", "1007-69"};
    return {"Тверская область", "Тверская область|69|А.А. Петров"};
  }

  // The form edited to party 1007 (chosen in the chooser) with seven groups,
  // or to the subgroup of Тверская область; then `then` with the form's
  // "Сохранить", "Отменить" and "Выход".
  using Then = std::function<void(platform::Form& form, QAction* save, QAction* cancel, QAction* exit)>;
  void editThen(bool association, const Then& then) {
    if (association)
      onModal<TForm6>([this, then](TForm6& f) { editShown(f, then); });
    else
      onModal<Txref>([then](Txref& f) { editShown(f, then); });
  }
  // The same on every showing of the form for as long as the result lives:
  // a showing past `showings` fails the test and is closed.
  std::unique_ptr<ModalShowings> editEachShowing(bool association, int showings, const Then& then) {
    if (association)
      return std::make_unique<EachModal<TForm6>>([this, then](TForm6& f, int) { editShown(f, then); },
                                                 showings);
    return std::make_unique<EachModal<Txref>>([then](Txref& f, int) { editShown(f, then); }, showings);
  }
  void editShown(TForm6& f, const Then& then) {
    onModal<TForm16>([](TForm16& chooser) {
      ASSERT_TRUE(chooser.Query1->locate("numregoo", {"1007"}));
      chooser.SelectParty();
    });
    f.Button1->click();
    f.MaskEdit1->setText("7");
    then(f, f.N2, f.N3, f.N1);
  }
  static void editShown(Txref& f, const Then& then) {
    fillGroupHeader(f);
    then(f, f.N2, f.N3, f.N1);
  }
  // The form still shows the edits editThen made.
  static void expectEdits(platform::Form& form, bool association) {
    if (association) {
      auto& f = static_cast<TForm6&>(form);
      EXPECT_EQ(f.DBEdit2->text(), "\"Зелёная партия\"");
      EXPECT_EQ(f.Edit1->text(), "1007");
      EXPECT_EQ(f.MaskEdit1->text(), "7");
    } else {
      EXPECT_EQ(static_cast<Txref&>(form).DBEdit6->text(), "А.А. Петров");
    }
  }
  void enter(bool association) {
    if (association)
      EnterAssociationRecord(nullptr, *engine);
    else
      EnterGroupHeader(nullptr, *engine, "unionref_rsg");
  }
  QByteArray fileBytes(const QString& winPath) {
    QFile file(drive.host(winPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
  }
  QByteArray settingsFile() { return fileBytes(engine->PathOf("l", "settings.ini")); }
};

// The two save roads of the record forms: the menu's "Сохранить", and
// "Выход" answered "Да".
enum class Road { Save, ExitYes };

// The form and the road, for a test's trace.
std::string formAndRoad(bool association, Road road) {
  return std::string(association ? "the association record, " : "the group header, ") +
         (road == Road::Save ? "Сохранить" : "Выход, Да");
}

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
  buildBranches("1006");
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

  // The actual folder back for what follows.
  ASSERT_TRUE(QFile::remove(drive.host(winPath("base1\\actual"))));
  ASSERT_TRUE(QDir().mkpath(drive.host(winPath("base1\\actual"))));

  // Another party chosen, or another subject, and the copy back refused for
  // want of room (settings.ini would still fit); the form comes back on its
  // edits and is left unsaved: settings.ini is as it was byte for byte, and
  // the record and the branches name the party (the subject) of before.
  struct Leaving {
    const char* what;
    std::function<void(QAction* cancel, QAction* exit)> leave;
  };
  const Leaving leavings[] = {
      {"Отменить",
       [this](QAction* cancel, QAction*) {
         dialogs.yes("Отменить изменения?");
         cancel->trigger();
       }},
      {"Выход, Нет",
       [this](QAction*, QAction* exit) {
         dialogs.no("Сохранить?");
         exit->trigger();
       }},
  };
  for (const bool association : {true, false})
    for (const Leaving& leaving : leavings) {
      SCOPED_TRACE(std::string(association ? "the association record, " : "the group header, ") +
                   leaving.what);
      setUpSaved(association);
      const QByteArray before = settingsFile();
      dialogs.verify();
      // The disk fills up as the record's copy is written beside its table
      // in the actual folder.
      const QString copied =
          drive.host(actual(association ? "union~new.dbf" : "unionref_rsg~new.dbt")).chopped(4);
      std::optional<testsupport::FileSizeLimit> full;
      const files::CopyHook hook = files::setCopyHook([&](const QString& to) {
        if (to.startsWith(copied)) full.emplace(200);
      });
      // Room again once the refusal is told, before the form comes back.
      const testsupport::OnEachBox freed([&](const QString&) { full.reset(); });
      editThen(association, [&](platform::Form&, QAction* save, QAction*, QAction*) {
        dialogs.ok();
        const auto again = [&](platform::Form& form, QAction* cancel, QAction* exit) {
          EXPECT_EQ(dialogs.boxes().size(), 1);
          expectEdits(form, association);
          leaving.leave(cancel, exit);
        };
        // The form comes back once this showing has ended.
        if (association)
          whenModal<TForm6>([again](TForm6& f) { again(f, f.N3, f.N1); });
        else
          whenModal<Txref>([again](Txref& f) { again(f, f.N3, f.N1); });
        save->trigger();
      });
      enter(association);
      files::setCopyHook(hook);
      full.reset();
      ASSERT_FALSE(dialogs.texts().isEmpty());
      const QString table = savedTable(association);
      EXPECT_TRUE(dialogs.texts().at(0).startsWith("Не удалось сохранить таблицу " + table +
                                                   "; сведения остались в рабочей копии"))
          << dialogs.texts().at(0).toStdString();
      dialogs.verify();
      EXPECT_EQ(settingsFile(), before);
      EXPECT_EQ(saved(association), savedBefore(association));
    }
}

// The form's own write of its keys into the settings copy refused (a folder
// where the copy was): the box names the table the save puts in place and says
// the edits stay, then why; the form stays open on its edits, and once left
// nothing has changed.
TEST_F(RecordCommandsTest, ASettingsCopyThatRefusesTheKeysKeepsTheFormOpenAndChangesNothing) {
  const QString copy = drive.host(engine->PathOf("t", "settings.ini"));
  for (const bool association : {true, false}) {
    SCOPED_TRACE(association ? "the association record" : "the group header");
    setUpSaved(association);
    const QByteArray before = settingsFile();
    const QString table = savedTable(association);
    const QByteArray record = fileBytes(table);
    dialogs.verify();
    editThen(association, [&](platform::Form& form, QAction* save, QAction* cancel, QAction*) {
      ASSERT_TRUE(QFile::remove(copy));
      ASSERT_TRUE(QDir().mkpath(copy));
      dialogs.ok();
      save->trigger();
      EXPECT_EQ(form.modalResult(), mrNone);
      EXPECT_TRUE(form.isVisible());
      ASSERT_EQ(dialogs.texts().size(), 1);
      const QString box = dialogs.texts().at(0);
      EXPECT_TRUE(
          box.startsWith("Не удалось сохранить таблицу " + table + "; сведения остались в рабочей копии\n"))
          << box.toStdString();
      EXPECT_TRUE(box.contains(engine->PathOf("t", "settings.ini"), Qt::CaseInsensitive))
          << "then why: " << box.toStdString();
      expectEdits(form, association);
      dialogs.yes("Отменить изменения?");
      cancel->trigger();
    });
    enter(association);
    dialogs.verify();
    QDir(copy).removeRecursively();
    EXPECT_EQ(settingsFile(), before);
    EXPECT_EQ(fileBytes(table), record);
    EXPECT_EQ(saved(association), savedBefore(association));
  }
}

// The flush of the folder that the save's mark was just put in fails (no room
// for the folder's update), and every flush after it too, those of the
// removals of the save's records among them: the box gives the mark's reason,
// not a later one, the form stays on its edits, and once it is left nothing
// has changed and no record or mark is left.
TEST_F(RecordCommandsTest, AMarkWhoseFlushFailsIsTheReasonTheBoxGives) {
  for (const bool association : {true, false}) {
    SCOPED_TRACE(association ? "the association record" : "the group header");
    setUpSaved(association);
    const QByteArray before = settingsFile();
    const QString table = savedTable(association);
    const QByteArray record = fileBytes(table);
    dialogs.verify();
    bool markFailed = false;
    int later = 0;
    setFolderSyncHook([&](const QString& folder) {
      if (!markFailed) {
        if (QDir(folder).entryList({"*~group"}, QDir::Files | QDir::Hidden).isEmpty()) return;
        markFailed = true;
        throw std::system_error(ENOSPC, std::generic_category());
      }
      ++later;
      throw std::system_error(EIO, std::generic_category());
    });
    const auto unhook = qScopeGuard([] { setFolderSyncHook({}); });
    editThen(association, [&](platform::Form&, QAction* save, QAction*, QAction*) {
      dialogs.ok();
      // The form comes back on its edits once this showing has ended; the
      // operator leaves it.
      const auto again = [&](platform::Form& form, QAction* cancel) {
        setFolderSyncHook({});
        expectEdits(form, association);
        dialogs.yes("Отменить изменения?");
        cancel->trigger();
      };
      if (association)
        whenModal<TForm6>([again](TForm6& f) { again(f, f.N3); });
      else
        whenModal<Txref>([again](Txref& f) { again(f, f.N3); });
      save->trigger();
    });
    enter(association);
    setFolderSyncHook({});
    EXPECT_TRUE(markFailed);
    EXPECT_GE(later, 1);
    ASSERT_FALSE(dialogs.texts().isEmpty());
    const QString box = dialogs.texts().at(0);
    EXPECT_TRUE(
        box.startsWith("Не удалось сохранить таблицу " + table + "; сведения остались в рабочей копии\n"))
        << box.toStdString();
    EXPECT_TRUE(box.contains(systemErrorText(ENOSPC))) << box.toStdString();
    EXPECT_FALSE(box.contains(systemErrorText(EIO))) << box.toStdString();
    dialogs.verify();
    EXPECT_EQ(settingsFile(), before);
    EXPECT_EQ(fileBytes(table), record);
    EXPECT_EQ(saved(association), savedBefore(association));
    for (const char* kind : {"a", "l"})
      EXPECT_EQ(files::listFiles(engine->PathOf(kind, QString()), "*~*"), QStringList()) << kind;
  }
}

// The form's own write of its keys into the settings copy refused once the
// copy opened (no room for the copy's new version): "Сохранить" and "Выход"
// answered "Да" show the box naming the table the save puts in place, the
// form stays open on its edits, and at the press the settings copy and every
// campaign file are as they were, only the working copy holding the posted
// row; once the form is left nothing has changed.
TEST_F(RecordCommandsTest, AKeysWriteRefusedAfterTheSettingsCopyOpenedKeepsTheFormOpen) {
  const QString copyHost = drive.host(engine->PathOf("t", "settings.ini"));
  for (const bool association : {true, false})
    for (const Road road : {Road::Save, Road::ExitYes}) {
      SCOPED_TRACE(formAndRoad(association, road));
      setUpSaved(association);
      const QString table = savedTable(association);
      const QString working = drive.host(engine->PathOf("t", association ? "union." : "unionref_rsg."));
      const auto withoutWorkingCopy = [&] {
        QMap<QString, QByteArray> found = filesUnder(drive.root());
        found.removeIf([&](const auto& file) { return file.key().startsWith(working, Qt::CaseInsensitive); });
        return found;
      };
      const QByteArray settingsBefore = settingsFile();
      const QByteArray record = fileBytes(table);
      dialogs.verify();
      int refusals = 0;
      editThen(association, [&](platform::Form& form, QAction* save, QAction* cancel, QAction* exit) {
        setAsideHook([&](AsideStep step, const QString& hostTarget) {
          if (step != AsideStep::Rename || hostTarget != copyHost) return 0;
          ++refusals;
          return ENOSPC;
        });
        const auto unhook = qScopeGuard([] { setAsideHook({}); });
        const QMap<QString, QByteArray> before = withoutWorkingCopy();
        if (road == Road::ExitYes) dialogs.yes("Сохранить?");
        dialogs.ok();
        (road == Road::Save ? save : exit)->trigger();
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(form.modalResult(), mrNone);
        EXPECT_TRUE(form.isVisible());
        ASSERT_FALSE(dialogs.texts().isEmpty());
        const QString box = dialogs.texts().last();
        EXPECT_TRUE(
            box.startsWith("Не удалось сохранить таблицу " + table + "; сведения остались в рабочей копии\n"))
            << box.toStdString();
        EXPECT_TRUE(box.contains(engine->PathOf("t", "settings.ini"), Qt::CaseInsensitive))
            << "then why: " << box.toStdString();
        dialogs.verify();
        expectEdits(form, association);
        EXPECT_EQ(withoutWorkingCopy(), before);
        setAsideHook({});
        dialogs.yes("Отменить изменения?");
        cancel->trigger();
      });
      enter(association);
      dialogs.verify();
      EXPECT_EQ(settingsFile(), settingsBefore);
      EXPECT_EQ(fileBytes(table), record);
      EXPECT_EQ(saved(association), savedBefore(association));
    }
}

// The command's copy of settings.ini gone while the form is open: "Сохранить"
// and "Выход" answered "Да" are refused with the box naming the table the
// save puts in place, the form stays open on its edits, and no file of any
// campaign changes, then or once the form is left. Gone once the form has
// saved, the copy fails the commit: the form comes back, nothing changed.
// Where the campaign has no settings.ini there is no copy to lose, and the
// save makes the file of the form's key.
TEST_F(RecordCommandsTest, ASettingsCopyGoneIsNeverMadeAnew) {
  const QString copy = engine->PathOf("t", "settings.ini");
  for (const bool association : {true, false})
    for (const Road road : {Road::Save, Road::ExitYes}) {
      SCOPED_TRACE(formAndRoad(association, road));
      setUpSaved(association);
      const QString table = savedTable(association);
      dialogs.verify();
      QMap<QString, QByteArray> before;
      editThen(association, [&](platform::Form& form, QAction* save, QAction* cancel, QAction* exit) {
        ASSERT_TRUE(files::removeFile(copy));
        before = filesUnder(drive.root());
        if (road == Road::ExitYes) dialogs.yes("Сохранить?");
        dialogs.ok();
        (road == Road::Save ? save : exit)->trigger();
        EXPECT_EQ(form.modalResult(), mrNone);
        EXPECT_TRUE(form.isVisible());
        ASSERT_FALSE(dialogs.texts().isEmpty());
        EXPECT_EQ(dialogs.texts().last(), "Не удалось сохранить таблицу " + table +
                                              "; сведения остались в рабочей копии\nФайл " + copy +
                                              " не найден");
        dialogs.verify();
        expectEdits(form, association);
        EXPECT_EQ(filesUnder(drive.root()), before);
        dialogs.yes("Отменить изменения?");
        cancel->trigger();
      });
      enter(association);
      dialogs.verify();
      EXPECT_EQ(filesUnder(drive.root()), before);
      EXPECT_EQ(saved(association), savedBefore(association));
    }

  for (const bool association : {true, false}) {
    SCOPED_TRACE(association ? "the association record, gone at the commit"
                             : "the group header, gone at the commit");
    setUpSaved(association);
    const QByteArray settingsBefore = settingsFile();
    const QString table = savedTable(association);
    const QByteArray record = fileBytes(table);
    dialogs.verify();
    editThen(association, [&](platform::Form& form, QAction* save, QAction*, QAction*) {
      save->trigger();
      EXPECT_EQ(form.modalResult(), mrSaved);
      ASSERT_TRUE(files::removeFile(copy));
      dialogs.ok();
      const auto again = [&](platform::Form& shown, QAction* cancel) {
        EXPECT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(" | ").toStdString();
        // The row's edits, kept in the working copy; the keys went with the copy.
        if (association)
          EXPECT_EQ(static_cast<TForm6&>(shown).DBEdit2->text(), "\"Зелёная партия\"");
        else
          EXPECT_EQ(static_cast<Txref&>(shown).DBEdit6->text(), "А.А. Петров");
        dialogs.yes("Отменить изменения?");
        cancel->trigger();
      };
      if (association)
        whenModal<TForm6>([again](TForm6& f) { again(f, f.N3); });
      else
        whenModal<Txref>([again](Txref& f) { again(f, f.N3); });
    });
    enter(association);
    ASSERT_EQ(dialogs.texts().size(), 2) << dialogs.texts().join(" | ").toStdString();
    EXPECT_TRUE(dialogs.texts().at(0).startsWith("Не удалось сохранить таблицу " + table +
                                                 "; сведения остались в рабочей копии\n"))
        << dialogs.texts().at(0).toStdString();
    dialogs.verify();
    EXPECT_EQ(settingsFile(), settingsBefore);
    EXPECT_EQ(fileBytes(table), record);
    EXPECT_EQ(saved(association), savedBefore(association));
  }

  for (const Road road : {Road::Save, Road::ExitYes}) {
    SCOPED_TRACE(road == Road::Save ? "no settings.ini, Сохранить" : "no settings.ini, Выход, Да");
    ASSERT_TRUE(files::removeFile(engine->PathOf("l", "settings.ini")));
    onModal<Txref>([&](Txref& f) {
      fillGroupHeader(f);
      if (road == Road::ExitYes) dialogs.yes("Сохранить?");
      (road == Road::Save ? f.N2 : f.N1)->trigger();
    });
    EnterGroupHeader(nullptr, *engine, "unionref_iag");
    dialogs.verify();
    EXPECT_EQ(settingsFile(), "[defaults]\r\nref_rsgterr=\r\n");
    EXPECT_EQ(rows(actual("unionref_iag.dbf"), {"NLP1"}), QStringList({"А.А. Петров"}));
  }
}

// A settings copy that cannot be made (a folder where it goes): a box naming
// the campaign's settings.ini, no form, nothing changed.
TEST_F(RecordCommandsTest, ASettingsCopyThatCannotBeMadeOpensNoForm) {
  setUpSaved(true);
  const QByteArray before = settingsFile();
  const QByteArray record = fileBytes(actual("union.dbf"));
  dialogs.verify();
  ASSERT_TRUE(QDir().mkpath(drive.host(engine->PathOf("t", "settings.ini"))));
  dialogs.ok();
  {
    const EachModal<TForm6> none([](TForm6&, int) {}, 0);
    EnterAssociationRecord(nullptr, *engine);
  }
  ASSERT_EQ(dialogs.texts().size(), 1);
  EXPECT_TRUE(dialogs.texts().at(0).startsWith("Не удалось подготовить рабочую копию файла " +
                                               engine->PathOf("l", "settings.ini")))
      << dialogs.texts().at(0).toStdString();
  EXPECT_EQ(settingsFile(), before);
  EXPECT_EQ(fileBytes(actual("union.dbf")), record);
  EXPECT_EQ(saved(true), savedBefore(true));
}

// The save killed at each step that reaches the disk, then the next start: the
// keys, the record and what is built from them are all of before or all of
// the save, never some of each.
TEST_F(RecordCommandsTest, ASaveKilledAtAnyStepLeavesTheKeysTheRecordAndTheBranchesOfOneSave) {
  for (const bool association : {true, false})
    for (int kill = 0;; ++kill) {
      SCOPED_TRACE(std::string(association ? "the association record" : "the group header") +
                   ", killed at step " + std::to_string(kill));
      setUpSaved(association);
      const bool killed = killedAtStep(
          kill,
          [&] {
            editThen(association,
                     [](platform::Form&, QAction* save, QAction*, QAction*) { save->trigger(); });
            enter(association);
            return true;
          },
          true);
      engine->SettleCampaignFolders(1); // as the next start does
      const QStringList found = saved(association);
      EXPECT_TRUE(found == savedBefore(association) || found == savedAfter(association))
          << found.join(" / ").toStdString();
      if (!killed) {
        EXPECT_EQ(found, savedAfter(association));
        EXPECT_GT(kill, 0) << "the save took no step that could be killed";
        break;
      }
    }
}

// A folder's flush failing once the save has put its group's mark in place
// (the device failing for a moment), each flush past the mark in turn or every
// one until the box: the save is made, not confirmed. One warning box names
// the folder and the system's reason and never calls the changes written; the
// form closes as after a save and never comes back; while the program runs
// the record, settings.ini and the association's branches are all the new
// ones, each renamed once; and the next open finishes what is left, with no
// record or mark of the group left behind.
TEST_F(RecordCommandsTest, AFlushFailingPastTheSavesMarkIsASaveWithAWarning) {
  using testsupport::FlushesPastTheMark;
  const auto filesNamed = [this](const QStringList& parts) {
    QStringList found;
    for (const char* kind : {"a", "l"}) {
      const QString folder = QFileInfo(drive.host(engine->PathOf(kind, "x"))).absolutePath();
      for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        for (const QString& part : parts)
          if (name.contains(part)) found << name;
    }
    return found;
  };
  struct Run {
    int flushesPastTheMark = 0;
    int failed = 0;
    std::map<int, int> renames;
    bool inPlaceAtTheBox = false;
  };
  // One save of the form, with the flush past the mark numbered `failing`
  // failing, or every one until the box, or none.
  const auto save = [&](bool association, int failing) {
    setUpSaved(association);
    dialogs.verify();
    const QString table = savedTable(association);
    const QString workingTable = engine->PathOf("t", association ? "union.dbf" : "unionref_rsg.dbf");
    Run run;
    FlushesPastTheMark disk(failing);
    // What the running program finds as the box shows, before anything opens
    // the group's tables again; the device is well again after it.
    const testsupport::OnEachBox atTheBox([&](const QString&) {
      disk.heal();
      run.inPlaceAtTheBox = filesNamed({"~new", "~own"}).isEmpty() &&
                            fileBytes(table) == fileBytes(workingTable) &&
                            settingsFile() == fileBytes(engine->PathOf("t", "settings.ini"));
    });
    if (failing != FlushesPastTheMark::kNone) dialogs.ok();
    {
      const std::unique_ptr<ModalShowings> form =
          editEachShowing(association, 1, [](platform::Form& f, QAction* saveAction, QAction*, QAction*) {
            saveAction->trigger();
            EXPECT_EQ(f.modalResult(), mrSaved);
          });
      enter(association);
    }
    run.flushesPastTheMark = disk.counted();
    run.failed = disk.failed();
    run.renames = disk.renames();
    return run;
  };

  for (const bool association : {true, false}) {
    const std::string form = association ? "the association record" : "the group header";
    int flushesPastTheMark = 0;
    {
      SCOPED_TRACE(form + ", no flush failing");
      const Run clean = save(association, FlushesPastTheMark::kNone);
      EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(" | ").toStdString();
      dialogs.verify();
      EXPECT_EQ(saved(association), savedAfter(association));
      flushesPastTheMark = clean.flushesPastTheMark;
      EXPECT_GT(flushesPastTheMark, 1);
    }
    for (int failing = FlushesPastTheMark::kEvery; failing < flushesPastTheMark; ++failing) {
      SCOPED_TRACE(form + (failing == FlushesPastTheMark::kEvery
                               ? std::string(", every flush past the mark failing")
                               : ", flush " + std::to_string(failing) + " past the mark failing"));
      const Run run = save(association, failing);
      EXPECT_GE(run.failed, 1);
      ASSERT_EQ(dialogs.boxes().size(), 1) << dialogs.texts().join(" | ").toStdString();
      const ScriptedDialogs::Box box = dialogs.boxes().at(0);
      dialogs.verify();
      EXPECT_EQ(box.icon, platform::Icon::Warning);
      EXPECT_TRUE(box.text.startsWith("Изменения внесены, но диск сообщил об ошибке при их записи: ") &&
                  box.text.contains(platform::systemErrorText(EIO)) && !box.text.contains("записаны"))
          << box.text.toStdString();
      EXPECT_TRUE(run.inPlaceAtTheBox);
      ASSERT_FALSE(run.renames.empty());
      for (const auto& [rename, made] : run.renames)
        EXPECT_EQ(made, 1) << "rename " << rename;
      // The next open finishes what is left.
      EXPECT_EQ(saved(association), savedAfter(association));
      EXPECT_EQ(filesNamed({"~new", "~own", "~intent", "~group"}), QStringList());
    }
  }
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
