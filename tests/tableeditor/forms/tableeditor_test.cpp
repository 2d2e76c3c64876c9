// The table editor's two routines and the commands that open it: what the
// editor is given, what happens after a save or a leave, and the copies.
#include "tests/support/engine_tables_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/form_driver.h"
#include "tests/support/snapshot.h"

#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/tablereplace.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/progressbar.h"
#include "platform/widgets/qtdialogs.h"
#include "tableeditor/tableeditor.h"
#include "tableeditor/xdbedit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <source_location>

using namespace platform;

namespace {

// Fixture for the editor's tests. The folder letters passed to path() and table() carry much of
// the meaning: in these tests "l" holds the ini files, "t" the working copies, "a" the actual
// lists and "c" the empty templates that lists are made from.
class TableEditorTest : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    QDir().mkpath(drive.host(winPath("base1\\log")));
    // One empty template for each table kind the tests use. A test may take one away to make a
    // command fail, as the failed-copy test does with reflist.dbf.
    for (const char* schema : {"log", "plist", "ulist", "reflist", "obshob", "pubun"})
      table(schema, "c", QString::fromLatin1(schema) + ".dbf");
    // Of the files the first test opens, only the journal gets a caption here. The others have no
    // entry, which is why their expected window title is the general "Редактирование таблицы".
    ini("headers.ini").writeString("headers", "log.dbf", "Журнал действий оператора");
  }

  // A new object on each call, so a check made after the editor ran does not look through one kept
  // from before the run.
  IniFile ini(const QString& name) const { return IniFile(path("l", name)); }

  // Runs the routine with the action applied to the editor once it is up; the
  // action must end the editor: one still open within seconds fails the test
  // at the caller's line and is closed.
  int withEditor(const std::function<void(TfTEdit&)>& act, const std::function<int()>& run,
                 std::source_location where = std::source_location::current()) {
    // Turned on only when an editor was really found. Without it a run that opens nothing would
    // pass each check placed inside the action, since that action would never be called.
    bool seen = false;
    // Stopped when the run ends, so a timer that never fired cannot reach
    // this frame later.
    QTimer start;
    // The action may run dialogs and event loops of its own. A repeating zero timer would fire
    // again inside them and apply the action a second time.
    start.setSingleShot(true);
    // Everything is captured by reference. That holds because run() returns before this frame
    // ends, and the connection goes with the timer that owns it.
    QObject::connect(&start, &QTimer::timeout, [&] {
      // QPointer turns null when the editor is destroyed, so the test after the action can tell a
      // closed and deleted editor from one still there without touching freed memory.
      const QPointer<TfTEdit> editor = activeModal<TfTEdit>();
      // There is no second try: if no editor is modal when the timer fires, seen stays false and
      // the run fails below.
      if (!editor) return;
      seen = true;
      act(*editor);
      if (editor) failIfLeftOpen(editor, 10000, QStringLiteral("the action on the table editor"), where);
    });
    // Must be started before run(), which blocks in the editor's modal loop. The zero timeout
    // fires from that loop, once the editor is up.
    start.start(0);
    const int result = run();
    // EXPECT and not ASSERT: fatal gtest assertions return without a value and so do not compile
    // in a function that returns int.
    EXPECT_TRUE(seen) << "no editor came up";
    return result;
  }

  QString fieldAtCursor(TfTEdit& editor) const {
    return editor.DBGrid1->columnField(editor.DBGrid1->selectedIndex());
  }
  // Ask only for a field the grid has. A caller that is not sure tests columnOfField() for a
  // negative index first, as the start column test does for PCODE.
  bool columnShown(TfTEdit& editor, const char* field) const {
    return editor.DBGrid1->columnVisible(editor.DBGrid1->columnOfField(QString::fromLatin1(field)));
  }
};

// What an editor was given and showed.
struct Seen {
  QString caption, tableName, tablePath;
  // No container has -1 entries, so a Seen that was never filled in fails the comparison instead
  // of matching a table without detail lines.
  int detailLines = -1;
  // choose starts as true although each case expects false, so here too an unfilled record cannot
  // pass.
  bool journal = false, memo = false, choose = true, save = true;
};

// Fills Seen by position, so the order must follow the declaration of its fields. Call it while
// the editor is up: a widget such as Memo1 reports isVisible() only when its window is shown too.
Seen look(TfTEdit& editor) {
  return {editor.windowTitle(),       editor.TableName,
          editor.TablePath,           int(editor.DetailTables->size()),
          editor.JournalView,         editor.Memo1->isVisible(),
          editor.choose->isVisible(), editor.save->isVisible()};
}

} // namespace

TEST_F(TableEditorTest, BothRoutinesGiveTheEditorWhatItsTableNeeds) {
  struct Case {
    const char* name;
    const char* schema;
    const char* file;
    // Chooses the routine: true goes through EditTableWithRules, false through OpenTableEditor.
    // The plain routine is expected to leave TablePath empty, the other to fill in the full path.
    bool plain;
    Seen expected;
  };
  const QString t = path("t", "");
  // The expected values read: caption, table name, table path, detail lines, journal, memo,
  // choose, save. Only the journal has its save command hidden, and only the proportional list
  // gets detail lines, 20 of them.
  const Case cases[] = {
      {"journal view",
       "log",
       "log.dbf",
       false,
       {"Журнал действий оператора", "log.dbf", t + "log.dbf", 0, true, false, false, false}},
      {"proportional list",
       "plist",
       "plist.dbf",
       false,
       {"Редактирование таблицы", "plist.dbf", t + "plist.dbf", 20, false, true, false, true}},
      {"member list",
       "reflist",
       "rsg_reflist.dbf",
       false,
       {"Редактирование таблицы", "rsg_reflist.dbf", t + "rsg_reflist.dbf", 0, false, true, false, true}},
      {"branches, plain",
       "obshob",
       "obshob.dbf",
       true,
       {"Редактирование таблицы", "obshob.dbf", "", 0, false, false, false, true}},
  };
  for (const Case& c : cases) {
    const QString file = table(c.schema, "t", c.file);
    Seen seen;
    const int result = withEditor(
        [&](TfTEdit& editor) {
          // Taken before the modal result is set, while the editor is still on screen; the copy
          // outlives the editor and is compared after the run.
          seen = look(editor);
          editor.setModalResult(mrDiscarded);
        },
        [&] {
          return c.plain ? EditTableWithRules(nullptr, *engine, file)
                         : OpenTableEditor(nullptr, *engine, file);
        });
    // Both routines turn a discarded editor into 0; the save test below shows 1 for a saved one.
    EXPECT_EQ(result, 0) << c.name;
    EXPECT_EQ(seen.caption, c.expected.caption) << c.name;
    EXPECT_EQ(seen.tableName, c.expected.tableName) << c.name;
    EXPECT_EQ(seen.tablePath, c.expected.tablePath) << c.name;
    EXPECT_EQ(seen.detailLines, c.expected.detailLines) << c.name;
    EXPECT_EQ(seen.journal, c.expected.journal) << c.name;
    EXPECT_EQ(seen.memo, c.expected.memo) << c.name;
    EXPECT_EQ(seen.choose, c.expected.choose) << c.name;
    EXPECT_EQ(seen.save, c.expected.save) << c.name;
  }
}

TEST_F(TableEditorTest, ASaveAppliesTheQueueAndReSortsByTheDictionary) {
  const QString file = table("plist", "t", "plist.dbf",
                             {{{"LNUM", "3"}, {"LAST_NAME", "Петров"}},
                              {{"LNUM", "1"}, {"LAST_NAME", "Иванов"}},
                              {{"LNUM", "0"}, {"LAST_NAME", "Без номера"}}});
  // In these sections the key itself is the sort term or the condition, and the value stays empty.
  // With the rows numbered 3, 1, 0 the rule LNUM>0 drops "Без номера", and the order puts Иванов
  // (1) before Петров (3).
  ini("plist.ini").writeString("order", "LNUM", "");
  ini("plist.ini").writeString("rule", "LNUM>0", "");
  // A leftover queue from earlier work, under another section name, so that its removal can be
  // told from the queue the action writes.
  ini("delete.ini").writeString("old", "1>", "");
  // Leaving comes first because it must not change the table; the saving pass then starts from the
  // same three rows. It also starts with the queue the first pass left behind, which has to be
  // gone before its editor opens.
  for (int saved : {0, 1}) {
    const int result = withEditor(
        [&](TfTEdit& editor) {
          EXPECT_FALSE(exists("base1\\list\\delete.ini")); // removed before the editor
          IniFile queue(path("l", "delete.ini"));
          // Numbered parts of one person: surname, first name, patronymic, birth date. No row in
          // the table carries this surname, so the row lost on saving is the work of the rule and
          // not of the queue.
          for (const char* key : {"1>Сидоров", "2>Иван", "3>Иванович", "4>01.01.1970"})
            queue.writeString("1", key, "");
          editor.setModalResult(saved ? mrSaved : mrDiscarded);
        },
        [&] { return OpenTableEditor(nullptr, *engine, file); });
    // The loop value doubles as the expected result: 0 for a discarded editor, 1 for a saved one.
    EXPECT_EQ(result, saved);
    // Left: the queue stays unapplied; saved: applied and emptied.
    EXPECT_EQ(ini("delete.ini").sectionExists("1"), !saved);
    // The discarded pass must show the three rows in the order they were stored, unsorted and
    // unfiltered.
    EXPECT_EQ(column(file, "LAST_NAME"),
              saved ? QStringList({"Иванов", "Петров"}) : QStringList({"Петров", "Иванов", "Без номера"}));
  }
}

TEST_F(TableEditorTest, AMissingTableGivesNoEditorButTheQueueIsGone) {
  ini("delete.ini").writeString("1", "1>Сидоров", "");
  // No table was made under "t" in this test. The call is made directly, without withEditor,
  // because it has to return by itself with no modal window to close.
  EXPECT_EQ(OpenTableEditor(nullptr, *engine, path("t", "plist.dbf")), 0);
  EXPECT_FALSE(exists("base1\\list\\delete.ini"));
  EXPECT_EQ(dialogs.boxes().size(), 1); // the operator's name only
}

TEST_F(TableEditorTest, ADamagedTableIsNamedInABoxWithoutAnEditor) {
  drive.writeFile(path("t", "plist.dbf"), QByteArray("not a table"));
  // The answer is lined up before the call, since the box comes up while OpenTableEditor is still
  // running.
  dialogs.ok();
  EXPECT_EQ(OpenTableEditor(nullptr, *engine, path("t", "plist.dbf")), 0);
  // Fatal, because the next line indexes the second box. The first is the operator's name, as in
  // the test above.
  ASSERT_EQ(dialogs.boxes().size(), 2);
  // Either separator is accepted, so the check does not depend on how the path is written on the
  // platform.
  EXPECT_TRUE(dialogs.boxes()[1].text.contains("trash/plist.dbf") ||
              dialogs.boxes()[1].text.contains("trash\\plist.dbf"))
      << dialogs.boxes()[1].text.toStdString();
}

TEST_F(TableEditorTest, ARefusedSortTermIsNamedAndTheTableStaysAsSaved) {
  const QString file = table("reflist", "t", "rsg_reflist.dbf",
                             {{{"LNUM", "2"}, {"LAST_NAME", "Б"}}, {{"LNUM", "1"}, {"LAST_NAME", "А"}}});
  // A sort term naming no field of the table. The rows are stored as 2, 1, so a sort by number
  // that did run would show up as a changed order.
  ini("rsg_reflist.ini").writeString("order", "NO_SUCH_FIELD", "");
  dialogs.ok();
  // The result is still 1: the save itself went through, and a sort that cannot be made afterwards
  // does not turn it into a leave.
  EXPECT_EQ(withEditor([](TfTEdit& editor) { editor.setModalResult(mrSaved); },
                       [&] { return OpenTableEditor(nullptr, *engine, file); }),
            1);
  ASSERT_EQ(dialogs.boxes().size(), 2);
  EXPECT_TRUE(dialogs.boxes()[1].text.contains("rsg_reflist.ini")) << dialogs.boxes()[0].text.toStdString();
  // Still the stored order, Б (2) before А (1).
  EXPECT_EQ(column(file, "LAST_NAME"), QStringList({"Б", "А"}));
}

// The sort is committed, but its renames fail twice: it is made, and the
// operator is told that the next open puts it in place, not that it failed.
TEST_F(TableEditorTest, ASortCommittedButNotYetInPlaceIsAWarningNotAFailure) {
  // POWERS is a memo, so the sort has to carry its text along with the row. The two texts are in
  // the wrong order to begin with, to make a memo left behind visible.
  const QString file = table("reflist", "t", "rsg_reflist.dbf",
                             {{{"LNUM", "2"}, {"LAST_NAME", "Б"}, {"POWERS", "второе"}},
                              {{"LNUM", "1"}, {"LAST_NAME", "А"}, {"POWERS", "первое"}}});
  ini("rsg_reflist.ini").writeString("order", "LNUM", "");
  dialogs.ok();
  EXPECT_EQ(withEditor(
                [](TfTEdit& editor) {
                  // Set inside the action, so that making and opening the table run without it and
                  // only the replacement after the save meets the failure. It throws at each
                  // rename step, so a repeated attempt fails as well.
                  setReplaceHook([](ReplaceStep step, int) {
                    if (step == ReplaceStep::BeforeRename) throw Error("Не удаётся заменить файл");
                  });
                  editor.setModalResult(mrSaved);
                },
                [&] { return OpenTableEditor(nullptr, *engine, file); }),
            1);
  // The hook is global and must be taken off before the table is read below: that read is the next
  // open, which has to finish the replacement. It also must not reach later tests.
  setReplaceHook({});
  ASSERT_EQ(dialogs.boxes().size(), 2);
  // The icon separates the two outcomes: the change is kept and only its placing is late, so this
  // is a warning.
  EXPECT_EQ(dialogs.boxes()[1].icon, Icon::Warning);
  EXPECT_TRUE(dialogs.boxes()[1].text.startsWith("Изменения записаны; замена таблицы "))
      << dialogs.boxes()[1].text.toStdString();
  // Reading the table shows the sorted rows, 1 before 2, so the committed sort was not lost when
  // its renames failed.
  EXPECT_EQ(column(file, "LAST_NAME"), QStringList({"А", "Б"}));
  // The memo texts moved with their rows.
  EXPECT_EQ(column(file, "POWERS"), QStringList({"первое", "второе"}));
}

TEST_F(TableEditorTest, StartColumnAndHiddenColumnsFollowTheTableAndSettings) {
  struct Case {
    const char* schema;
    const char* file;
    int rgbool, vtype; // -2: not written
    const char* start;
    const char* hiddenField;
  };
  // Each row gives the settings, then the start column and the field that must be hidden. With
  // nothing written plist.dbf starts at RGNUM; rgbool 0 hides that column and the start moves to
  // LNUM. The same settings, rgbool 1 and vtype 0, hide PCODE in ulist.dbf but not in rulist.dbf.
  const Case cases[] = {
      {"plist", "plist.dbf", -2, -2, "RGNUM", nullptr}, {"plist", "plist.dbf", 0, 1, "LNUM", "RGNUM"},
      {"plist", "mlist.dbf", 1, 1, "ONUM", nullptr},    {"ulist", "ulist.dbf", 1, 0, "LNUM", "PCODE"},
      {"ulist", "rulist.dbf", 1, 0, "LNUM", nullptr},   {"obshob", "obshob.dbf", 1, 1, "SUBJCOD", nullptr},
  };
  for (const Case& c : cases) {
    // Values of the case before would otherwise stay in the file, and -2 would no longer mean an
    // absent key.
    files::removeFile(path("l", "settings.ini"));
    if (c.rgbool != -2) ini("settings.ini").writeInteger("defaults", "rgbool", c.rgbool);
    if (c.vtype != -2) ini("settings.ini").writeInteger("defaults", "vtype", c.vtype);
    // Every column shown by the dictionary, so only the editor hides any.
    const QString file = table(c.schema, "t", c.file);
    // The dictionary path is asked of the engine, so the test writes to the same ini the engine
    // uses for this table.
    IniFile dictionary(engine->TableIniPath(file));
    // Opened only to list the field names, and closed again before the editor opens the same file.
    Table fields(file);
    fields.open();
    for (const QString& field : fields.fieldNames())
      dictionary.writeString("hidden", field, "0");
    fields.close();
    QString start;
    // Both start as true, so a case that expects no hidden field, or a table without PCODE, passes
    // without a reading.
    bool hiddenGone = true, pcodeShown = true;
    withEditor(
        [&](TfTEdit& editor) {
          start = fieldAtCursor(editor);
          if (c.hiddenField) hiddenGone = !columnShown(editor, c.hiddenField);
          // Not each of these tables has the column, hence the index test before asking whether it
          // is shown.
          if (editor.DBGrid1->columnOfField("PCODE") >= 0) pcodeShown = columnShown(editor, "PCODE");
          editor.setModalResult(mrDiscarded);
        },
        [&] { return OpenTableEditor(nullptr, *engine, file); });
    EXPECT_EQ(start, QString::fromLatin1(c.start)) << c.file << " rgbool " << c.rgbool;
    EXPECT_TRUE(hiddenGone) << c.file;
    // PCODE is checked only where the case hides nothing. In the ulist.dbf case it is the hidden
    // field itself and must not be shown.
    if (!c.hiddenField) {
      EXPECT_TRUE(pcodeShown) << c.file;
    }
  }
}

TEST_F(TableEditorTest, APropertyMachineTypesNothingButStillInserts) {
  // The settings are written before the editor is made, because the read-only grid and the memo
  // are checked right after construction, with no table open yet.
  ini("settings.ini").writeString("defaults", "auto", "property");
  ini("settings.ini").writeInteger("defaults", "refer", 1);
  ini("settings.ini").writeInteger("defaults", "ref_iklevel", 2);
  TfTEdit editor(nullptr, engine.get());
  EXPECT_TRUE(editor.DBGrid1->readOnly());
  // Counts lines by their breaks: five parts mean four line breaks.
  EXPECT_EQ(editor.Memo1->toPlainText().split('\n').size(), 5);
  const QString file = table("reflist", "t", "rsg_reflist.dbf", {{{"LAST_NAME", "Иванов"}}});
  engine->OpenInGrid(file, *editor.DBGrid1);
  editor.btInsertClick();
  // The read-only grid stops typing into cells, but the insert command must still bring the data
  // set into the Insert state.
  EXPECT_EQ(editor.Data()->state(), DataSetState::Insert);
  // Drops the unposted row, so that closing the grid does not meet a pending insert.
  editor.Data()->cancel();
  engine->CloseGrid(*editor.DBGrid1);
}

TEST_F(TableEditorTest, PlainExitsAndMovement) {
  // Three rows and not two: starting on the first, a move to the next row would stop at "Второй",
  // while the button has to reach "Третий".
  const QString file =
      table("reflist", "t", "rsg_reflist.dbf",
            {{{"LAST_NAME", "Первый"}}, {{"LAST_NAME", "Второй"}}, {{"LAST_NAME", "Третий"}}});
  // The editor is made directly and never runs modally, so a modal result only gets recorded. That
  // lets one editor go through several exits in a row.
  TfTEdit editor(nullptr, engine.get());
  engine->OpenInGrid(file, *editor.DBGrid1);
  editor.btNextClick();
  EXPECT_EQ(editor.Data()->fieldByName("LAST_NAME")->asString(), QStringLiteral("Третий"));
  editor.btPrevClick();
  EXPECT_EQ(editor.Data()->fieldByName("LAST_NAME")->asString(), QStringLiteral("Первый"));

  // Answering no must leave the modal result at mrNone, which is what keeps a running editor open.
  dialogs.no("Отменить изменения?");
  editor.cancelClick();
  EXPECT_EQ(editor.modalResult(), mrNone);
  EXPECT_EQ(dialogs.boxes().last().caption, QStringLiteral("Списки БД"));
  dialogs.yes("Отменить изменения?");
  editor.cancelClick();
  EXPECT_EQ(editor.modalResult(), mrDiscarded);
  editor.chooseClick();
  EXPECT_EQ(editor.modalResult(), mrChosen);
  // Runs with mrChosen still set, so the check shows that leaving overwrites an earlier result. No
  // answer is lined up for it, unlike the cancel above.
  editor.btQuitClick();
  EXPECT_EQ(editor.modalResult(), mrDiscarded);
  engine->CloseGrid(*editor.DBGrid1);
}

TEST_F(TableEditorTest, AMoveOverATableDamagedMeanwhileIsABoxAndTheEditorStaysOpen) {
  struct Case {
    const char* button;
    // A pointer to member names the button before any editor exists; editor.*c.control picks it
    // from the editor of the current run.
    QPushButton* TfTEdit::*control;
  };
  for (const Case& c :
       {Case{"Первая запись", &TfTEdit::btPrev}, Case{"Последняя запись", &TfTEdit::btNext}}) {
    // Made anew for each button, because the pass before left a file that is no table.
    const QString file =
        table("reflist", "t", "rsg_reflist.dbf", {{{"LAST_NAME", "Первый"}}, {{"LAST_NAME", "Второй"}}});
    dialogs.ok();
    EXPECT_EQ(withEditor(
                  [&](TfTEdit& editor) {
                    // Another program puts something that is no table in
                    // place of the working copy while the editor is open.
                    QFile::remove(drive.host(file));
                    drive.writeFile(file, QByteArray("not a table"));
                    QPushButton* button = editor.*c.control;
                    // Checks the caption of the button against the case, so that a message naming
                    // "Первая запись" really speaks of the control that was clicked.
                    EXPECT_EQ(button->text(), QString::fromUtf8(c.button));
                    // A real click and not a call of the handler, so the error has to be dealt
                    // with on the way from the button's signal.
                    QTest::mouseClick(button, Qt::LeftButton);
                    EXPECT_TRUE(editor.isVisible()) << c.button;
                    EXPECT_EQ(editor.modalResult(), mrNone) << c.button;
                    // The action must end the editor itself, and the damaged file must not stand
                    // in the way of leaving.
                    QTest::mouseClick(editor.btQuit, Qt::LeftButton);
                  },
                  [&] { return OpenTableEditor(nullptr, *engine, file); }),
              0)
        << c.button;
    ASSERT_FALSE(dialogs.boxes().isEmpty()) << c.button;
    const QString box = dialogs.boxes().last().text;
    EXPECT_TRUE(box.contains("rsg_reflist.dbf") && box.contains(QStringLiteral("повреждена")))
        << c.button << ": " << box.toStdString();
    dialogs.verify();
  }
}

TEST_F(TableEditorTest, NamesOfTheCurrentRowAreCapitalisedAndAnUnchangedRowIsNotRewritten) {
  struct Case {
    const char* name;
    bool names;   // flc.ini [names] holds LAST_NAME, FIRST_NAME and a field without a column
    bool pending; // the row holds an unposted change before
    const char *last, *first;
    const char* expectedLast;
    const char* expectedFirst;
    bool rewritten;
  };
  // A name gets a capital first letter. After a separator the case that was typed decides:
  // "иванов-петров" becomes "Иванов-петров", but "ИВАНОВ-ПЕТРОВ" becomes "Иванов-Петров". An
  // already proper name is written only if the row had a pending change.
  const Case cases[] = {
      {"typed in lower case", true, false, "иванов-петров", "ИВАН", "Иванов-петров", "Иван", true},
      {"typed in upper case", true, false, "ИВАНОВ-ПЕТРОВ", "ИВАН", "Иванов-Петров", "Иван", true},
      {"already proper", true, false, "Иванов", "Иван", "Иванов", "Иван", false},
      {"proper but edited", true, true, "Иванов", "Иван", "Иванов", "Иван", true},
      {"no name fields", false, false, "иванов-петров", "ИВАН", "иванов-петров", "ИВАН", false},
  };
  for (const Case& c : cases) {
    // The name list of the case before must go, or the last case would still find name fields.
    files::removeFile(path("l", "flc.ini"));
    ini("flc.ini").writeString("separators", "-", "");
    // The list mixes in a field the table lacks, which must be passed over, and a lower-case
    // "first_name", which must still find FIRST_NAME.
    if (c.names)
      for (const char* field : {"LAST_NAME", "NO_SUCH_FIELD", "first_name"})
        ini("flc.ini").writeString("names", field, "");
    const QString file = table("reflist", "t", "rsg_reflist.dbf",
                               {{{"LAST_NAME", c.last}, {"FIRST_NAME", c.first}, {"MID_NAME", "иванович"}}});
    TfTEdit editor(nullptr, engine.get());
    // Set by hand because the editor is built without OpenTableEditor; CapitaliseNames then finds
    // the flc.ini written above.
    editor.SettingsFolder = engine->ListDir();
    engine->OpenInGrid(file, *editor.DBGrid1);
    DataSet& data = *editor.Data();
    // The same text is put back on purpose: the row counts as edited although no value differs,
    // and that alone must lead to a write.
    if (c.pending) {
      data.edit();
      data.fieldByName("MID_NAME")->setAsString("иванович");
    }
    int changes = 0;
    // Connected after the pending edit was made, so the counter sees only what CapitaliseNames
    // causes.
    QObject::connect(&data, &DataSet::rowChanged, [&] { ++changes; });
    editor.CapitaliseNames(data);
    // Holds for each case: a pending edit gets posted, and a row that needed nothing is not left
    // in the Edit state.
    EXPECT_EQ(data.state(), DataSetState::Browse) << c.name;
    // Only whether the row was written matters, not how many signals one write sends.
    EXPECT_EQ(changes > 0, c.rewritten) << c.name;
    engine->CloseGrid(*editor.DBGrid1);
    EXPECT_EQ(column(file, "LAST_NAME"), QStringList({c.expectedLast})) << c.name;
    EXPECT_EQ(column(file, "FIRST_NAME"), QStringList({c.expectedFirst})) << c.name;
    // MID_NAME is not among the listed names, so its lower-case text must survive in each case.
    EXPECT_EQ(column(file, "MID_NAME"), QStringList({"иванович"})) << c.name;
  }
}

// A memo holding a line break shows in its cell as one line. F2, Enter, the
// next row and "Выход с сохранением" leave it as it was stored; a cell typed
// into is stored as it showed, the break a blank.
TEST_F(TableEditorTest, AMemoCellLeftAsItWasKeepsItsLineBreak) {
  ini("flc.ini").writeString("rsg_reflist.dbf", "LNUM:notempty", "");
  const struct {
    const char* typed; // at the end of the cell; nothing when null
    const char* stored;
  } cases[] = {{nullptr, "первое\r\nвторое"}, {"ё", "первое второеё"}};
  for (const auto& c : cases) {
    // A null pointer cannot stand for text in the trace, so the untouched case gets words of its
    // own.
    SCOPED_TRACE(c.typed ? c.typed : "left as it was");
    const QString file = table(
        "reflist", "t", "rsg_reflist.dbf",
        {{{"LNUM", "1"}, {"LAST_NAME", "Иванов"}, {"FIRST_NAME", "Иван"}, {"POWERS", "первое\r\nвторое"}},
         {{"LNUM", "2"}, {"LAST_NAME", "Петров"}, {"FIRST_NAME", "Пётр"}}});
    TfTEdit editor(nullptr, engine.get());
    // The checks of a save go by TableName, so a directly built editor needs it set along with the
    // settings folder.
    editor.TableName = "rsg_reflist.dbf";
    editor.SettingsFolder = engine->ListDir();
    engine->OpenInGrid(file, *editor.DBGrid1);
    engine->SetupGrid(file, *editor.DBGrid1);
    editor.show();
    // Keyboard focus exists only in an active window; without this wait focusWidget() below could
    // be null or belong to something else.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    DBGrid& grid = *editor.DBGrid1;
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, grid.columnOfField("POWERS")));
    QTest::keyClick(&grid, Qt::Key_F2);
    // F2 opens an input line inside the grid and gives it the focus. The ancestor test makes sure
    // that the line found is the cell's and not another input of the editor.
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(cell && grid.isAncestorOf(cell));
    EXPECT_EQ(cell->text(), "первое второе");
    if (c.typed) {
      // Puts the cursor at the end and clears any selection, so the letter is added to the text
      // and does not replace it.
      QTest::keyClick(cell, Qt::Key_End);
      typeText(cell, QString::fromUtf8(c.typed));
    }
    // Enter is also the editor's double-click, which wants the person's identity.
    dialogs.ok("НЕ заполнены ВСЕ идентифицирующие поля (Фамилия, Имя, Дата рождения)!");
    QTest::keyClick(cell, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::mouseClick(editor.btSave, Qt::LeftButton);
    EXPECT_EQ(editor.modalResult(), mrSaved);
    engine->CloseGrid(grid);
    // The second row was made without POWERS and must still be empty, although the cursor passed
    // through it.
    EXPECT_EQ(column(file, "POWERS"), QStringList({QString::fromUtf8(c.stored), ""}));
    dialogs.verify();
  }
}

// A save from the menu or the keys takes no focus from a cell still being
// typed into: the save writes the cell's text with its checks first. A text
// the field refuses is its box, and the editor stays open with the cell; a
// good one is stored, by "Сохранить" and by "Выход" → "Да" alike.
TEST_F(TableEditorTest, ASaveWritesTheCellBeingTypedIntoWithItsChecks) {
  const struct {
    const char* command;
    const char* typed;
    const char* stored;
    bool refused;
  } cases[] = {
      {"Сохранить", "Петрович", "Петрович", false},
      {"Выход", "Петрович", "Петрович", false},
      {"Сохранить", "7,5", "Иванович", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.typed);
    const QString file = table("pubun", "t", "pubun.dbf", {{{"NAMOO", "Иванович"}, {"NUM", "1"}}});
    TfTEdit editor(nullptr, engine.get());
    editor.TableName = "pubun.dbf";
    editor.SettingsFolder = engine->ListDir();
    engine->OpenInGrid(file, *editor.DBGrid1);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    DBGrid& grid = *editor.DBGrid1;
    grid.setFocus();
    // A refusal needs a field that does not take "7,5", which is NUM; the accepted text goes into
    // NAMOO.
    const char* field = c.refused ? "NUM" : "NAMOO";
    grid.setCurrentIndex(grid.model()->index(0, grid.columnOfField(field)));
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(cell && grid.isAncestorOf(cell));
    // Typing then replaces the old text, so "Петрович" is stored by itself and not joined to
    // "Иванович".
    cell->selectAll();
    typeText(cell, QString::fromUtf8(c.typed));
    if (c.refused) dialogs.ok();
    // The question comes only with "Выход". Both commands are triggered as actions, which leaves
    // the focus in the cell, the point of this test.
    if (QString::fromUtf8(c.command) == "Выход") dialogs.yes("Сохранить?");
    (QString::fromUtf8(c.command) == "Выход" ? editor.exit : editor.save)->trigger();
    // A copy, so the later checks on the box do not depend on what verify() does to the recorded
    // list.
    const auto boxes = dialogs.boxes();
    dialogs.verify();
    EXPECT_EQ(editor.modalResult(), c.refused ? mrNone : mrSaved);
    // A refused text keeps the cell open for correction; an accepted one must have closed it.
    EXPECT_EQ(grid.editing(), c.refused);
    if (c.refused) {
      ASSERT_FALSE(boxes.isEmpty());
      EXPECT_TRUE(boxes.last().text.contains("«7,5»")) << boxes.last().text.toStdString();
      // The cell pointer is used only in this branch, where the cell is known to be still open.
      EXPECT_EQ(cell->text(), "7,5");
    }
    engine->CloseGrid(grid);
    // After a refusal NUM holds its old 1, so nothing of "7,5" got into the table.
    EXPECT_EQ(column(file, field), QStringList({QString::fromUtf8(c.refused ? "1" : c.stored)}));
  }
}

TEST_F(TableEditorTest, TheThreeSaveCommandsCheckListsAndBranchesAndPassOtherTables) {
  ini("flc.ini").writeString("rsg_reflist.dbf", "LNUM:notempty", "");
  struct Case {
    const char* name;
    const char* schema;
    const char* file;
    bool sound;
  };
  const Case cases[] = {
      {"member list, sound", "reflist", "rsg_reflist.dbf", true},
      {"member list, repeated number", "reflist", "rsg_reflist.dbf", false},
      {"branches, sound", "obshob", "obshob.dbf", true},
      {"branches, repeated subject", "obshob", "obshob.dbf", false},
      {"another table", "pubun", "pubun.dbf", false},
  };
  // The three ways to save: the button, the menu command and the exit answered with yes. Each gets
  // a new table and a new editor.
  enum Command { Button, Menu, Exit };
  for (const Case& c : cases) {
    for (Command command : {Button, Menu, Exit}) {
      const QString file = table(c.schema, "t", c.file);
      const bool branches = QLatin1String(c.schema) == QLatin1String("obshob");
      const bool other = QLatin1String(c.schema) == QLatin1String("pubun");
      TfTEdit editor(nullptr, engine.get());
      editor.TableName = c.file;
      editor.SettingsFolder = engine->ListDir();
      engine->OpenInGrid(file, *editor.DBGrid1);
      DataSet& data = *editor.Data();
      // Two rows, the second typed and not yet posted when the command runs.
      for (int row = 0; row < 2 && !other; ++row) {
        data.append();
        // The numbers are 1 and 2 for a sound table. Otherwise the second row repeats the 1, which
        // is the fault the check has to find.
        const QString number = QString::number(row == 1 && !c.sound ? 1 : row + 1);
        if (branches) {
          data.fieldByName("SUBJCOD")->setAsString(number);
          data.fieldByName("NUMREGOO")->setAsString("1" + number);
          data.fieldByName("NAMOO")->setAsString("Отделение " + QString::number(row));
        } else {
          data.fieldByName("LNUM")->setAsString(number);
          data.fieldByName("LAST_NAME")->setAsString("Член" + QString::number(row));
          data.fieldByName("FIRST_NAME")->setAsString("Иван");
          data.fieldByName("DATE_BIRTH")->setAsString("01.01.1970");
        }
        // Only the first row is posted; the second stays in Insert for the command to take over.
        if (row == 0) data.post();
      }
      if (command == Exit) dialogs.yes("Сохранить?");
      // One answer for the complaint of a failed check. The other table gets none, as it has no
      // check to fail.
      if (!c.sound && !other) dialogs.ok();
      switch (command) {
      case Button:
        editor.btSaveClick();
        break;
      case Menu:
        editor.saveClick();
        break;
      case Exit:
        editor.exitClick();
        break;
      }
      // The other table passes although its case says sound is false: what is tested there is that
      // no check is applied.
      const bool passes = c.sound || other;
      EXPECT_EQ(editor.modalResult(), passes ? mrSaved : mrNone) << c.name << " " << command;
      // The typed row is posted even when the check then refuses the save, so no case may leave
      // the data set in Insert.
      EXPECT_EQ(data.state(), DataSetState::Browse) << c.name;
      // The editor is never shown in this test, so isVisible() would be false for each widget.
      // isVisibleTo() and isHidden() judge the panel and the grid by their own state: the panel is
      // put away and the grid is back.
      EXPECT_FALSE(editor.Panel3->isVisibleTo(&editor)) << c.name;
      EXPECT_FALSE(editor.DBGrid1->isHidden()) << c.name;
      engine->CloseGrid(*editor.DBGrid1);
      if (!other) {
        // Both rows are in the file even after a refused save; the refusal concerns leaving the
        // editor, not the rows already written.
        EXPECT_EQ(columnInFile(file, branches ? "NAMOO" : "LAST_NAME").size(), 2) << c.name;
      }
      dialogs.verify();
    }
  }
}

TEST_F(TableEditorTest, ExitAsksFirstAndTheJournalLeavesAtOnce) {
  const QString file = table("reflist", "t", "rsg_reflist.dbf");
  // The same file is opened under two names, so nothing but TableName can make the editor treat it
  // as the journal.
  for (const char* name : {"rsg_reflist.dbf", "log.dbf"}) {
    TfTEdit editor(nullptr, engine.get());
    editor.TableName = name;
    editor.SettingsFolder = engine->ListDir();
    engine->OpenInGrid(file, *editor.DBGrid1);
    const bool journal = QLatin1String(name) == QLatin1String("log.dbf");
    if (!journal) dialogs.no("Сохранить?");
    editor.exitClick();
    // Answering no to "Сохранить?" still leaves, only without a save; it does not bring the
    // operator back to the editor.
    EXPECT_EQ(editor.modalResult(), mrDiscarded) << name;
    engine->CloseGrid(*editor.DBGrid1);
    dialogs.verify();
  }
}

TEST_F(TableEditorTest, AValueTheRulesCannotJudgeIsABoxAndTheEditorStaysOpen) {
  ini("flc.ini").writeString("rsg_reflist.dbf", "LNUM:notempty", "");
  // February has no 31st, so the text fits the field but cannot be read as a date.
  const QString file =
      table("reflist", "t", "rsg_reflist.dbf",
            {{{"LNUM", "1"}, {"LAST_NAME", "Иванов"}, {"FIRST_NAME", "Иван"}, {"DATE_BIRTH", "31.02.1990"}}});
  TfTEdit editor(nullptr, engine.get());
  editor.TableName = "rsg_reflist.dbf";
  editor.SettingsFolder = engine->ListDir();
  engine->OpenInGrid(file, *editor.DBGrid1);
  const qsizetype before = dialogs.boxes().size();
  dialogs.ok();
  editor.btSaveClick();
  EXPECT_EQ(editor.modalResult(), mrNone);
  ASSERT_EQ(dialogs.boxes().size(), before + 1);
  // The message has to lead the operator to the row: it names the table, the field and the person.
  for (const char* part : {"rsg_reflist.dbf", "DATE_BIRTH", "Иванов Иван"})
    EXPECT_TRUE(dialogs.boxes().last().text.contains(part)) << dialogs.boxes().last().text.toStdString();
  engine->CloseGrid(*editor.DBGrid1);
  // The unreadable value stays as it was, neither cleared nor turned into another date.
  EXPECT_EQ(column(file, "DATE_BIRTH"), QStringList({"31.02.1990"}));
}

TEST_F(TableEditorTest, AWindowCloseAsksLikeCancelAndTheJournalViewClosesAtOnce) {
  const QString file = table("reflist", "t", "rsg_reflist.dbf");
  // The answers are used in this order: the first close is refused and the editor stays, the
  // second one ends it.
  dialogs.no("Отменить изменения?").yes("Отменить изменения?");
  EXPECT_EQ(withEditor(
                [&](TfTEdit& editor) {
                  editor.close();
                  EXPECT_TRUE(editor.isVisible());
                  editor.close();
                },
                [&] { return OpenTableEditor(nullptr, *engine, file); }),
            0);
  const QString journal = table("log", "t", "log.dbf");
  // No answer is added for the journal, and the count below shows that no question was asked.
  EXPECT_EQ(withEditor([&](TfTEdit& editor) { editor.close(); },
                       [&] { return OpenTableEditor(nullptr, *engine, journal); }),
            0);
  EXPECT_EQ(dialogs.boxes().size(), 3); // the operator's name and two questions
}

TEST_F(TableEditorTest, TheJournalViewShowsItsOwnRecordAndIsNeverCopiedBack) {
  int rows = 0;
  QString lastCode;
  withEditor(
      [&](TfTEdit& editor) {
        // Kept outside the editor and checked after the run, when the data set behind it is gone.
        rows = editor.Data()->recordCount();
        editor.Data()->last();
        lastCode = editor.Data()->fieldByName("ACTN_CODE")->asString();
        // A change made and posted while viewing. It lands in the copy the viewer works on, and
        // the checks below show the real journal untouched.
        editor.Data()->edit();
        editor.Data()->fieldByName("OPER")->setAsString("Подделка");
        editor.Data()->post();
        editor.exitClick();
      },
      [&] {
        ViewJournal(nullptr, *engine);
        return 0;
      });
  // The one record is that of this very viewing, so it must have been written before the copy was
  // taken.
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(lastCode, QStringLiteral("1"));
  EXPECT_EQ(column(path("log", "log.dbf"), "OPER"), QStringList({"Петров"}));
  EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_TRGT"), QStringList({path("log", "log.dbf")}));
}

TEST_F(TableEditorTest, MemberListIsMadeFromTheTemplateAndCopiedBackOnlyOnASave) {
  // The discarded pass comes first: had it been copied back, the actual list would hold one row
  // already and the check for 0 would fail.
  for (int saved : {0, 1}) {
    withEditor(
        [&](TfTEdit& editor) {
          // The list did not exist before; it is there by the time the editor opens, together with
          // its memo file.
          EXPECT_TRUE(exists("base1\\actual\\rsg_reflist.dbf"));
          EXPECT_TRUE(exists("base1\\actual\\rsg_reflist.dbt"));
          editor.Data()->append();
          editor.Data()->fieldByName("LAST_NAME")->setAsString("Новый");
          editor.Data()->post();
          editor.setModalResult(saved ? mrSaved : mrDiscarded);
        },
        [&] {
          EditMemberList(nullptr, *engine, "rsg");
          return 0;
        });
    EXPECT_EQ(column(path("a", "rsg_reflist.dbf"), "LAST_NAME").size(), saved ? 1 : 0) << saved;
  }
  // One record for each opening, whether or not the work was saved.
  EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE"), QStringList({"14", "14"}));
}

TEST_F(TableEditorTest, AFailedCopyBackKeepsTheWorkingCopyAndSaysSo) {
  dialogs.ok();
  withEditor(
      [&](TfTEdit& editor) {
        editor.Data()->append();
        editor.Data()->fieldByName("LAST_NAME")->setAsString("Новый");
        editor.Data()->post();
        // The actual table cannot be replaced.
        QFile::remove(drive.host(path("a", "iag_reflist.dbf")));
        QDir().mkpath(drive.host(path("a", "iag_reflist.dbf")) + "/blocked");
        // The editor comes back on the working copy; the operator leaves it.
        whenModal<TfTEdit>([](TfTEdit& again) {
          EXPECT_EQ(again.Data()->recordCount(), 1);
          again.setModalResult(mrDiscarded);
        });
        editor.setModalResult(mrSaved);
      },
      [&] {
        EditMemberList(nullptr, *engine, "iag");
        return 0;
      });
  ASSERT_EQ(dialogs.boxes().size(), 2);
  EXPECT_TRUE(dialogs.boxes()[1].text.contains("не сохранена")) << dialogs.boxes()[0].text.toStdString();
  // The typed row is still in the working copy after the operator has left, so the work is not
  // lost with the failed copy.
  EXPECT_EQ(column(path("t", "iag_reflist.dbf"), "LAST_NAME"), QStringList({"Новый"}));
}

// The branches table cannot be replaced at the first save: the editor comes
// back on the same working copy, and its next save goes in.
TEST_F(TableEditorTest, AFailedCopyBackOpensTheEditorAgainUntilItSaves) {
  // A folder under this name stands in the way of the replacement until the second editor's action
  // takes it away.
  const QString blocked = drive.host(path("l", "obshob~new.dbf"));
  // One answer for one failure. The second save must raise no box, which the count of two below
  // confirms.
  dialogs.ok();
  withEditor(
      [&](TfTEdit& editor) {
        editor.Data()->append();
        editor.Data()->fieldByName("NAMOO")->setAsString("Отделение");
        editor.Data()->post();
        QDir().mkpath(blocked);
        whenModal<TfTEdit>([&](TfTEdit& again) {
          // The row typed in the first editor is there again, so the table was not copied anew
          // from the list folder.
          EXPECT_EQ(again.Data()->recordCount(), 1);
          QDir(blocked).removeRecursively();
          again.setModalResult(mrSaved);
        });
        editor.setModalResult(mrSaved);
      },
      [&] {
        EditRegionalBranches(nullptr, *engine);
        return 0;
      });
  ASSERT_EQ(dialogs.boxes().size(), 2) << dialogs.texts().join(" | ").toStdString();
  EXPECT_TRUE(dialogs.boxes()[1].text.contains("не сохранена")) << dialogs.boxes()[1].text.toStdString();
  EXPECT_EQ(column(path("l", "obshob.dbf"), "NAMOO"), QStringList({"Отделение"}));
}

// A row the working copy cannot take (a full disk), by a move or by the save,
// is told on the working copy, and the actual table is said to be unchanged;
// a working copy that can no longer be read is told as the actual table the
// operator repairs. The editor stays open either way.
TEST_F(TableEditorTest, AFailureNamesTheWorkingCopyOrTheActualTableAsFitsIt) {
  const QString working = path("t", "iag_reflist.dbf");
  const QString actual = path("a", "iag_reflist.dbf");
  const struct {
    const char* name;
    QPushButton* TfTEdit::*button;
    bool damaged; // the working copy is no table any more, else it cannot grow
  } cases[] = {
      {"a full disk at an insert", &TfTEdit::btInsert, false},
      {"a full disk at the save", &TfTEdit::btSave, false},
      {"a damaged working copy at a move", &TfTEdit::btNext, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.ok();
    withEditor(
        [&](TfTEdit& editor) {
          editor.Data()->append();
          editor.Data()->fieldByName("LAST_NAME")->setAsString("Новый");
          if (c.damaged) {
            // This case posts first, so that its failure comes from reading the broken file and
            // not from the write.
            editor.Data()->post();
            QFile::remove(drive.host(working));
            drive.writeFile(working, QByteArray("not a table"));
            QTest::mouseClick(editor.*c.button, Qt::LeftButton);
          } else {
            // The limit equals the present size, so the file cannot grow by a single byte and
            // adding the row fails. It is lifted at the end of this block, before the editor is
            // closed and other files are written.
            const testsupport::FileSizeLimit full(QFileInfo(drive.host(working)).size());
            QTest::mouseClick(editor.*c.button, Qt::LeftButton);
          }
          EXPECT_TRUE(editor.isVisible());
          EXPECT_EQ(editor.modalResult(), mrNone);
          editor.setModalResult(mrDiscarded);
        },
        [&] {
          EditMemberList(nullptr, *engine, "iag");
          return 0;
        });
    ASSERT_FALSE(dialogs.boxes().isEmpty());
    const QString box = dialogs.boxes().last().text;
    dialogs.verify();
    if (c.damaged) {
      // Here the operator is pointed to the actual table, and the next check makes sure the
      // working copy is not named as well.
      EXPECT_TRUE(box.contains(actual, Qt::CaseInsensitive) && box.contains("повреждена"))
          << box.toStdString();
      EXPECT_FALSE(box.contains(working, Qt::CaseInsensitive)) << box.toStdString();
    } else {
      EXPECT_TRUE(box.contains(working, Qt::CaseInsensitive) && box.contains("ошибка записи"))
          << box.toStdString();
      // Compared as an ending, so the sentence about the unchanged table has to close the message.
      EXPECT_TRUE(box.endsWith("\nЭто рабочая копия таблицы " + actual + "; сама таблица не изменена."))
          << box.toStdString();
    }
    // Holds after each case, which also means that the next one starts from an empty list.
    EXPECT_TRUE(column(actual, "LAST_NAME").isEmpty());
  }
}

TEST_F(TableEditorTest, AFailedCopyBeforeTheEditorStopsTheCommand) {
  // The member list is made from this template, so without it the copy before the editor fails.
  files::removeFile(path("c", "reflist.dbf"));
  dialogs.ok();
  // Called without withEditor: the command must return on its own after the box. An editor opened
  // here would wait with nobody to close it.
  EditMemberList(nullptr, *engine, "rsg");
  ASSERT_EQ(dialogs.boxes().size(), 2);
  EXPECT_TRUE(dialogs.boxes()[1].text.contains(path("a", "rsg_reflist.dbf")));
}

TEST_F(TableEditorTest, BranchesTableComesFromTheAssociationsAndGoesBackToTheListFolder) {
  // An old working copy with one row, so that the zero count in the action can only come from a
  // newly made copy.
  table("pubun", "t", "obshob.dbf", {{{"NAMOO", "Старая копия"}}});
  withEditor(
      [&](TfTEdit& editor) {
        EXPECT_EQ(editor.Data()->recordCount(), 0); // the old working copy went first
        editor.Data()->append();
        editor.Data()->fieldByName("NAMOO")->setAsString("Отделение");
        editor.Data()->post();
        editor.setModalResult(mrSaved);
      },
      [&] {
        EditRegionalBranches(nullptr, *engine);
        return 0;
      });
  EXPECT_EQ(column(path("l", "obshob.dbf"), "NAMOO"), QStringList({"Отделение"}));
  EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE"), QStringList({"29"}));
}

// The editors as an operator sees them, over the installed dictionaries and
// the demonstration's data.
class EditorPicturesTest : public TableEditorTest {};

TEST_F(EditorPicturesTest, JournalView) {
  installListFile("headers.ini");
  installListFile("log.ini");
  installListFile("actions.ini");
  // Four records written here and one for opening the view make the five expected below.
  for (int code : {1, 14, 29, 1})
    engine->Journal->WriteAction(ActionCode(code), path("a", "rsg_reflist.dbf"), engine->OperatorName);
  withEditor(
      [&](TfTEdit& editor) {
        EXPECT_EQ(editor.Data()->recordCount(), 5);
        editor.resize(1280, 800);
        snapshot(editor, "xdbedit_journal");
        editor.exitClick();
      },
      [&] {
        ViewJournal(nullptr, *engine);
        return 0;
      });
}

TEST_F(EditorPicturesTest, MemberListOfTheDemonstrationSubgroup) {
  installListFile("headers.ini");
  installListFile("rsg_reflist.ini");
  installListFile("settings3.ini", "settings.ini");
  // The memo texts live in the .dbt file next to the table, so both files are needed.
  for (const char* ext : {".dbf", ".dbt"}) {
    const QString to = drive.host(path("a", QStringLiteral("rsg_reflist") + ext));
    // QFile::copy() does not overwrite and returns false if the target exists, which ends the test
    // here and not with a puzzling picture.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ROSTERRA_BINARY_DIR "/data/demo/base3/rsg_reflist") + ext, to));
    // The copy takes over the permissions of its source, so write access is given in case the
    // source is read-only.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
  }
  withEditor(
      [&](TfTEdit& editor) {
        EXPECT_EQ(editor.Data()->recordCount(), 5);
        EXPECT_TRUE(editor.BitBtn1->isVisible());
        editor.resize(1280, 800);
        snapshot(editor, "xdbedit_members");
        editor.btQuitClick();
      },
      [&] {
        EditMemberList(nullptr, *engine, "rsg");
        return 0;
      });
}

TEST_F(EditorPicturesTest, BranchesTableWithoutMemo) {
  installListFile("headers.ini");
  installListFile("obshob.ini");
  // Placed straight into the list folder, the table is there before the command runs, and its two
  // rows fill the picture.
  table("pubun", "l", "obshob.dbf",
        {{{"NUM", "1"},
          {"SUBJCOD", "69"},
          {"NUMREGOO", "1046900001234"},
          {"NAMOO", "Тверское региональное отделение"}},
         {{"NUM", "2"},
          {"SUBJCOD", "77"},
          {"NUMREGOO", "1027700005678"},
          {"NAMOO", "Московское городское отделение"}}});
  withEditor(
      [&](TfTEdit& editor) {
        EXPECT_FALSE(editor.Memo1->isVisible());
        editor.resize(1280, 800);
        snapshot(editor, "xdbedit_branches");
        editor.btQuitClick();
      },
      [&] {
        EditRegionalBranches(nullptr, *engine);
        return 0;
      });
}

namespace {

// Shows the boxes of a save on real dialogs: the first one is pictured with
// the editor behind it, still showing its checking panel.
class PicturedBoxes : public Dialogs {
public:
  // Installs itself for as long as it lives and keeps the dialogs it replaced; the destructor puts
  // them back. The editor must outlive it, since only a reference is held.
  explicit PicturedBoxes(TfTEdit& editor) : editor_(editor), previous_(setDialogs(this)) {}
  ~PicturedBoxes() override { setDialogs(previous_); }

  Answer message(const QString& text, const QString& caption, Buttons buttons, Icon icon) override {
    // Only the first box is shown for real. Later ones are answered at once, as no timer would be
    // waiting to close them.
    if (++shown_ > 1) return Answer::Ok;
    // Read at this moment because the panel is put away once the save is over; afterwards the test
    // could not see it.
    checkingShown = editor_.Panel3->isVisible() && editor_.ProgressBar1->value() > 0;
    snapshot(editor_, "xdbedit_checking");
    // Queued before the real box is opened, because message() blocks until the box is closed. The
    // timer fires inside the box's own event loop, takes the picture and presses OK.
    QTimer::singleShot(0, [] {
      if (const QPointer<QMessageBox> box = activeModal<QMessageBox>()) {
        snapshot(*box, "xdbedit_summary_box");
        box->accept();
        if (box) failIfLeftOpen(box, 10000, QStringLiteral("the summary box's OK"));
      }
    });
    // The real answer is passed on, so the save goes on as it would for an operator.
    return QtDialogs().message(text, caption, buttons, icon);
  }
  std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }

  bool checkingShown = false;

private:
  TfTEdit& editor_;
  Dialogs* previous_;
  int shown_ = 0;
};

} // namespace

TEST_F(EditorPicturesTest, CheckingPanelAndSummaryBox) {
  for (const char* name : {"flc.ini", "dlist.ini", "headers.ini"})
    installListFile(name);
  QList<QStringList> rows;
  // Three faults among forty rows: row 40 repeats the number 39, row 7 has a birth date in 2020
  // and row 12 has no post. The other rows differ only in number, surname and document number.
  for (int i = 1; i <= 40; ++i)
    rows.append({QString::number(i == 40 ? 39 : i), QStringLiteral("Фамилия%1").arg(i), "Иван", "Петрович",
                 i == 7 ? "15.03.2020" : "01.01.1970", i == 12 ? "" : "Инженер", "Москва", "паспорт",
                 QString::number(100000 + i), "01.02.2003"});
  const QString file = table("ulist", "t", "dlist.dbf");
  {
    // Kept in its own block, so the table is gone before the editor opens the same file.
    Table t(file);
    t.open();
    // The order must match the strings of each row above, as both are walked with one index.
    const QStringList fields{"LNUM", "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH",
                             "JPOS", "TOWN",      "DTYPE",      "DNUMBER",  "DDATE"};
    for (const QStringList& row : rows) {
      t.append();
      for (int i = 0; i < fields.size(); ++i)
        t.fieldByName(fields[i])->setAsString(row[i]);
      t.post();
    }
  }
  bool checkingShown = false;
  withEditor(
      [&](TfTEdit& editor) {
        editor.resize(1280, 800);
        // Lives only within the action, so the fixture's dialogs are back in place before the
        // editor closes.
        PicturedBoxes boxes(editor);
        editor.btSaveClick();
        // Copied out while the box object still exists; the check is made after the run.
        checkingShown = boxes.checkingShown;
        // The faults keep the save from going through, so the action has to end the editor itself.
        EXPECT_EQ(editor.modalResult(), mrNone);
        editor.setModalResult(mrDiscarded);
      },
      [&] { return OpenTableEditor(nullptr, *engine, file); });
  EXPECT_TRUE(checkingShown);
}
