// Table services: statements, re-sorting in place, selects into tables made
// from templates, the record buffer, appends, stamps and deletes.
#include "engine/tablefiles.h"
#include "platform/core/asidefile.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/tablereplace.h"
#include "support/engine_tables_fixture.h"
#include "support/file_size_limit.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Runs the engine's table services on table files in a folder tree that the base fixture sets up,
// then reads the results back from disk. Tests that touch files seed them with table(),
// copyTemplate() or addRows(), make the call and compare a column in row order, so the order of
// rows is checked along with their values. Sorting and selecting build the result from an empty
// template, which must lie in the clean folder beforehand. Path kinds a, c and t lead to the
// actual, clean and trash folders. Failure tests also check that the old rows survive and that no
// part-made file stays behind.
class TableServices : public EngineTablesFixture {
protected:
  // The field names tell which template a table was made from, which is how
  // SelectToTableTemplateChoice uses them.
  QStringList fieldsOf(const QString& tablePath) {
    platform::Table t(tablePath);
    t.open();
    return t.fieldNames();
  }

  // A link table of three rows in the actual folder.
  QString linkTable() {
    // File order is B, A, C. Ordered by RGNUM and then LNUM the rows become C (1,2), A (1,3), B
    // (2,1), and RGNUM=1 drops B, so a sort that did nothing cannot pass for one that worked.
    return table("p2list", "a", "p2list.dbf",
                 {{{"RGNUM", "2"}, {"LNUM", "1"}, {"PERSONCODE", "B"}},
                  {{"RGNUM", "1"}, {"LNUM", "3"}, {"PERSONCODE", "A"}},
                  {{"RGNUM", "1"}, {"LNUM", "2"}, {"PERSONCODE", "C"}}});
  }

  // persons.dbf with a memo value, and its clean template (plist.dbf, also
  // under the name persons.dbf, which SelectToTable takes).
  QString personsTable() {
    copyTemplate("plist", "base1\\clean\\plist.dbf");
    copyTemplate("plist", "base1\\clean\\persons.dbf");
    // The first row carries the awkward values: an apostrophe that a statement has to double, and
    // a memo whose line break and "=" must survive both the copies and the NAME=value record
    // buffer.
    return table("plist", "a", "persons.dbf",
                 {{{"PERSONCODE", "A1"}, {"LAST_NAME", "О'Нил"}, {"UINFO", "длинный текст\r\na=b"}},
                  {{"PERSONCODE", "B2"}, {"LAST_NAME", "Иванов"}, {"UINFO", "второй"}}});
  }
};

// Compares the generated statements as plain strings. No table is opened, so the paths need not
// exist.
TEST_F(TableServices, StatementTexts) {
  EXPECT_EQ(tdbengine::SelectText("c:\\t\\plist.dbf", {}, {}), "SELECT * FROM 'c:\\t\\plist.dbf'");
  // The order fields are passed before the conditions, although WHERE comes before ORDER BY in the
  // text.
  EXPECT_EQ(tdbengine::SelectText("c:\\t\\plist.dbf", {"f1", "f2"}, {"c1", "c2"}),
            "SELECT * FROM 'c:\\t\\plist.dbf' WHERE c1 AND c2 ORDER BY f1, f2");
  EXPECT_EQ(tdbengine::SelectText("c:\\O'Brien\\a.dbf", {"f"}, {}),
            "SELECT * FROM 'c:\\O''Brien\\a.dbf' ORDER BY f");
  // An empty value drops its pair from the condition. B goes, and C must still be matched with
  // "3", so names and values are paired by position before the empty ones are skipped.
  EXPECT_EQ(tdbengine::DeleteText("c:\\t\\x.dbf", {"A", "B", "C"}, {"1", "", "3"}),
            "DELETE FROM 'c:\\t\\x.dbf' WHERE A='1' AND C='3'");
  EXPECT_EQ(tdbengine::DeleteText("c:\\t\\x.dbf", {"A"}, {"O'Neil"}),
            "DELETE FROM 'c:\\t\\x.dbf' WHERE A='O''Neil'");
  // With nothing but empty values the text stops after WHERE. DeleteWhere depends on this being an
  // invalid statement: without the dangling WHERE it would delete every row.
  EXPECT_EQ(tdbengine::DeleteText("c:\\t\\x.dbf", {"A"}, {""}), "DELETE FROM 'c:\\t\\x.dbf' WHERE ");
  EXPECT_EQ(tdbengine::ConditionText("LAST_NAME", "д'Артаньян"), "LAST_NAME='д''Артаньян'");
}

// The three sorts share one table, so each starts from the rows that the one before it left.
TEST_F(TableServices, SortTableRewritesInPlace) {
  const QString table = linkTable();
  copyTemplate("p2list", "base1\\clean\\p2list.dbf");
  const QString tmpl = path("c", "p2list.dbf");

  // Without order fields or conditions the rebuild keeps the file order.
  engine->SortTable(tmpl, table, {}, {});
  EXPECT_EQ(column(table, "PERSONCODE"), QStringList({"B", "A", "C"}));

  engine->SortTable(tmpl, table, {"RGNUM", "LNUM"}, {});
  EXPECT_EQ(column(table, "PERSONCODE"), QStringList({"C", "A", "B"}));

  // A condition removes rows from the table itself: B has RGNUM 2 and is gone afterwards. LNUM
  // then puts C (2) before A (3).
  engine->SortTable(tmpl, table, {"LNUM"}, {"RGNUM=1"});
  EXPECT_EQ(column(table, "PERSONCODE"), QStringList({"C", "A"}));
  EXPECT_EQ(column(table, "LNUM"), QStringList({"2", "3"}));
}

TEST_F(TableServices, SortTableOnMissingTableCreatesNothing) {
  // The template is present, so the missing table is the one reason to do nothing. A rebuild that
  // went ahead would leave an empty p2list.dbf in the actual folder.
  copyTemplate("p2list", "base1\\clean\\p2list.dbf");
  engine->SortTable(path("c", "p2list.dbf"), path("a", "p2list.dbf"), {"LNUM"}, {});
  EXPECT_FALSE(exists("base1\\actual\\p2list.dbf"));
}

TEST_F(TableServices, MissingTemplateLeavesTheTableAlone) {
  const QString table = linkTable();
  // No template was copied to the clean folder, so the sort has to fail before it touches the
  // rows.
  EXPECT_THROW(engine->SortTable(path("c", "p2list.dbf"), table, {"LNUM"}, {}), platform::Error);
  EXPECT_EQ(column(table, "PERSONCODE"), QStringList({"B", "A", "C"}));

  const QString target = path("t", "p2list.dbf");
  // This makes an empty table at the target's own path, not a template in the clean folder. The
  // KEEP row added to it shows whether a failed select emptied or replaced the target.
  copyTemplate("p2list", "base1\\trash\\p2list.dbf");
  addRows(target, {{{"PERSONCODE", "KEEP"}}});
  EXPECT_THROW(engine->SelectToTable(table, target, {}, {}), platform::Error);
  EXPECT_EQ(column(target, "PERSONCODE"), QStringList({"KEEP"}));
}

TEST_F(TableServices, RebuiltTableHasItsOwnMemoFile) {
  const QString persons = personsTable();
  const QString target = path("t", "persons.dbf");
  // A memo file that belongs to nothing stands where the copy goes.
  drive.writeFile(winPath("base1\\trash\\persons.dbt"), QByteArray(700, 'x'));
  ASSERT_FALSE(exists("base1\\trash\\persons.dbf"));

  // The value has to come back from a memo file made for this copy, not from the 700 stray bytes
  // that already stood under its name.
  EXPECT_TRUE(engine->SelectToTable(persons, target, {"PERSONCODE"}, {"A1"}));
  EXPECT_EQ(column(target, "UINFO"), QStringList({"длинный текст\r\na=b"}));

  // Without any memo file beside the target.
  QFile::remove(drive.host(winPath("base1\\trash\\persons.dbt")));
  QFile::remove(drive.host(winPath("base1\\trash\\persons.dbf")));
  // Empty name and value lists set no condition, so both rows are copied.
  EXPECT_TRUE(engine->SelectToTable(persons, target, {}, {}));
  EXPECT_TRUE(exists("base1\\trash\\persons.dbt"));
  EXPECT_EQ(column(target, "UINFO"), QStringList({"длинный текст\r\na=b", "второй"}));

  // Re-sorting keeps the memo values with their rows.
  engine->SortTable(path("c", "plist.dbf"), persons, {"LAST_NAME"}, {});
  // Иванов sorts before О'Нил, so row B2 moves to the front. A memo reference that did not follow
  // its row would show here as swapped texts.
  EXPECT_EQ(column(persons, "UINFO"), QStringList({"второй", "длинный текст\r\na=b"}));
  // Nothing is left beside the tables.
  EXPECT_EQ(platform::files::listFiles(winPath("base1\\trash")), QStringList({"persons.dbf", "persons.dbt"}));
  EXPECT_EQ(platform::files::listFiles(winPath("base1\\actual")),
            QStringList({"persons.dbf", "persons.dbt"}));
}

// StagedCopy works in two steps. The constructor prepares the copy aside and throws if it cannot,
// commit() puts it in place, and destruction without a commit discards it.
TEST_F(TableServices, StagedCopiesReplaceTheirTargetsWithTheMemoOrNotAtAll) {
  const QString persons = personsTable();
  const QString target = path("t", "persons.dbf");
  {
    tablefiles::StagedCopy copy(persons, target);
    EXPECT_FALSE(exists("base1\\trash\\persons.dbf")); // nothing until the commit
    copy.commit();
  }
  EXPECT_EQ(column(target, "UINFO"), QStringList({"длинный текст\r\na=b", "второй"}));
  { tablefiles::StagedCopy forgotten(persons, path("t", "other.dbf")); }
  // The copy meant for other.dbf was destroyed without a commit, so neither that table nor
  // anything staged for it may remain.
  EXPECT_EQ(platform::files::listFiles(winPath("base1\\trash")), QStringList({"persons.dbf", "persons.dbt"}));
  // A copy that cannot be made leaves the target as it was.
  EXPECT_THROW(tablefiles::StagedCopy(path("a", "missing.dbf"), target), platform::Error);
  EXPECT_EQ(column(target, "PERSONCODE"), QStringList({"A1", "B2"}));
}

// A re-sort (a table rebuilt aside) and a staged copy stopped inside their
// replacement step, as by a crash, are finished by the next open: the new
// rows with their own memo values, nothing left beside the table.
TEST_F(TableServices, AReplacementStoppedInItsStepsIsFinishedByTheNextOpen) {
  // A type unrelated to platform::Error, so EXPECT_THROW accepts the stop made by the hook but not
  // a file operation that really failed.
  struct Stopped {};
  const struct {
    platform::ReplaceStep step;
    // Compared with the hook's second argument: 0 and 1 stop before the first and the second
    // rename, and -1 belongs to the steps outside the renames.
    int rename;
  } stops[] = {{platform::ReplaceStep::IntentWritten, -1},
               {platform::ReplaceStep::BeforeRename, 0},
               {platform::ReplaceStep::BeforeRename, 1},
               {platform::ReplaceStep::RenamesDone, -1}};
  for (const auto& stop : stops) {
    // Packs step and rename into one number for the failure message: a step of value 2 with rename
    // 1 would show as 21, and with rename -1 as 19.
    SCOPED_TRACE(int(stop.step) * 10 + stop.rename);
    const QString persons = personsTable();
    const QString target = path("t", "persons.dbf");
    // The target starts with a row and memo of its own, so a replacement that was not completed
    // shows as OLD.
    table("plist", "t", "persons.dbf", {{{"PERSONCODE", "OLD"}, {"UINFO", "старый текст"}}});
    platform::setReplaceHook([&](platform::ReplaceStep step, int rename) {
      if (step == stop.step && rename == stop.rename) throw Stopped();
    });
    EXPECT_THROW(engine->SortTable(path("c", "plist.dbf"), persons, {"LAST_NAME"}, {}), Stopped);
    EXPECT_THROW(tablefiles::copyTable(persons, target), Stopped);
    // The hook must go before the tables are read. The reads below open them, and that open has to
    // get through the very steps at which the hook throws.
    platform::setReplaceHook({});
    EXPECT_EQ(column(persons, "UINFO"), QStringList({"второй", "длинный текст\r\na=b"}));
    // This is the sorted order, not the A1, B2 order in which persons was written, so the copy
    // must have been taken from the sort's completed result although the sort itself was stopped.
    EXPECT_EQ(column(target, "UINFO"), QStringList({"второй", "длинный текст\r\na=b"}));
    EXPECT_EQ(platform::files::listFiles(winPath("base1\\actual")),
              QStringList({"persons.dbf", "persons.dbt"}));
    EXPECT_EQ(platform::files::listFiles(winPath("base1\\trash")),
              QStringList({"persons.dbf", "persons.dbt"}));
  }
}

// A table copy that fails on a full disk names the file that failed, where it
// went and the system's reason, once each; the target stays as it was.
TEST_F(TableServices, AFailedTableCopyNamesTheFilesAndTheReason) {
  const QString persons = personsTable();
  const QString target = path("t", "persons.dbf");
  table("plist", "t", "persons.dbf", {{{"PERSONCODE", "OLD"}}});
  QString message;
  {
    // A size limit of 600 bytes plays the full disk, which is why the expected reason below is
    // EFBIG. It is confined to this block, so the checks run without it.
    const testsupport::FileSizeLimit full(600);
    try {
      tablefiles::copyTable(persons, target);
    } catch (const platform::Error& e) {
      // If nothing is thrown, message stays empty and the comparison below fails, so a copy that
      // wrongly succeeds is caught too.
      message = e.message();
    }
  }
  EXPECT_EQ(message, "Не удалось скопировать файл " + path("a", "persons.dbt") + " в " +
                         path("t", "persons.dbt") + ": " + platform::systemErrorText(EFBIG));
  EXPECT_EQ(column(target, "PERSONCODE"), QStringList({"OLD"}));
}

// A template copy whose memo file cannot be written leaves no table that
// would lack it.
TEST_F(TableServices, ATemplateCopyWithoutItsMemoFileLeavesNoTable) {
  copyTemplate("plist", "base1\\clean\\plist.dbf");
  // A folder under the memo file's name makes writing persons.dbt fail, while persons.dbf could
  // still be written.
  QDir().mkpath(drive.host(winPath("base1\\trash\\persons.dbt")));
  EXPECT_THROW(tablefiles::copyTemplateFiles(path("c", "plist.dbf"), path("t", "persons.dbf")),
               platform::Error);
  EXPECT_FALSE(exists("base1\\trash\\persons.dbf"));
}

TEST_F(TableServices, SelectToTableConditions) {
  const QString persons = personsTable();
  const QString target = path("t", "persons.dbf");
  EXPECT_TRUE(engine->SelectToTable(persons, target, {"PERSONCODE", "LAST_NAME"}, {"", ""}));
  EXPECT_EQ(column(target, "PERSONCODE"), QStringList({"A1", "B2"}));
  // The second select replaces the target instead of adding to it: B2 from the first one is gone.
  // The empty PERSONCODE sets no condition, and the apostrophe in the name must reach the
  // statement doubled.
  EXPECT_TRUE(engine->SelectToTable(persons, target, {"PERSONCODE", "LAST_NAME"}, {"", "О'Нил"}));
  EXPECT_EQ(column(target, "PERSONCODE"), QStringList({"A1"}));
}

TEST_F(TableServices, SelectToTableOnMissingSourceMakesBoth) {
  copyTemplate("plist", "base1\\clean\\plist.dbf");
  // Unlike SortTable, a select creates its missing source from the template and still succeeds,
  // with an empty target.
  EXPECT_TRUE(engine->SelectToTable(path("a", "plist.dbf"), path("t", "plist.dbf"), {"PERSONCODE"}, {"X"}));
  // RecordCount gives -1 for a missing table, so 0 proves that the file exists and has no rows.
  EXPECT_EQ(engine->RecordCount(path("a", "plist.dbf")), 0);
  EXPECT_EQ(engine->RecordCount(path("t", "plist.dbf")), 0);
  EXPECT_TRUE(exists("base1\\actual\\plist.dbt"));
}

TEST_F(TableServices, SelectToTableTemplateChoice) {
  // Templates told apart by their fields: plist.dbf has LAST_NAME, the
  // others are link-table shaped.
  copyTemplate("plist", "base1\\clean\\plist.dbf");
  copyTemplate("ulist", "base1\\clean\\ulist.dbf");
  copyTemplate("p2list", "base1\\clean\\rulist.dbf");
  copyTemplate("p2list", "base1\\clean\\mlist.dbf");
  // Pairs of source name and expected template. The names are compared with their case: mlist.dbf
  // goes to plist.dbf, but Mlist.dbf falls through to a template of its own name.
  const std::pair<const char*, const char*> cases[] = {
      {"mlist.dbf", "plist.dbf"}, {"plist.dbf", "plist.dbf"},   {"dlist.dbf", "ulist.dbf"},
      {"ulist.dbf", "ulist.dbf"}, {"rulist.dbf", "rulist.dbf"}, {"Mlist.dbf", "Mlist.dbf"},
  };
  for (const auto& [source, tmpl] : cases)
    EXPECT_EQ(engine->SelectTemplateFor(source), path("c", tmpl)) << source;

  // The source has the fields of plist while the clean mlist.dbf is link-table shaped, so
  // LAST_NAME in the target shows that plist.dbf was used.
  copyTemplate("plist", "base1\\actual\\mlist.dbf");
  addRows(path("a", "mlist.dbf"), {{{"PERSONCODE", "M"}, {"RGNUM", "4"}, {"LAST_NAME", "Петров"}}});
  ASSERT_TRUE(engine->SelectToTable(path("a", "mlist.dbf"), path("t", "mlist.dbf"), {}, {}));
  EXPECT_TRUE(fieldsOf(path("t", "mlist.dbf")).contains("LAST_NAME"));
  EXPECT_EQ(column(path("t", "mlist.dbf"), "LAST_NAME"), QStringList({"Петров"}));

  // The reverse case: the source has LAST_NAME and the template does not. The field is dropped,
  // and PERSONCODE, which both have, is copied.
  copyTemplate("ulist", "base1\\actual\\rulist.dbf");
  addRows(path("a", "rulist.dbf"), {{{"PERSONCODE", "R"}, {"LAST_NAME", "Сидоров"}}});
  ASSERT_TRUE(engine->SelectToTable(path("a", "rulist.dbf"), path("t", "rulist.dbf"), {}, {}));
  EXPECT_FALSE(fieldsOf(path("t", "rulist.dbf")).contains("LAST_NAME"));
  EXPECT_EQ(column(path("t", "rulist.dbf"), "PERSONCODE"), QStringList({"R"}));
}

TEST_F(TableServices, RecordBufferCopiesByFieldName) {
  const QString persons = personsTable();
  platform::Table source(persons);
  source.open();
  source.first();
  engine->ReadRecord(source);
  // The buffer holds one NAME=value entry for each field, so a memo with a line break is still a
  // single entry.
  EXPECT_EQ(engine->RecordBuffer.size(), source.fieldCount());
  EXPECT_TRUE(engine->RecordBuffer.contains("UINFO=длинный текст\r\na=b"));
  EXPECT_TRUE(engine->RecordBuffer.contains("PERSONCODE=A1"));

  // A target with other fields in another order takes what it has.
  copyTemplate("p2list", "base1\\trash\\p2list.dbf");
  platform::Table target(path("t", "p2list.dbf"));
  target.open();
  target.append();
  engine->WriteRecord(target);
  // column() goes by the path and not by the open target, so the value is seen if WriteRecord has
  // posted the row.
  EXPECT_EQ(column(path("t", "p2list.dbf"), "PERSONCODE"), QStringList({"A1"}));

  // Only the first "=" separates; names must match exactly.
  engine->RecordBuffer = QStringList({"PERSONCODE=A=B", "NOSUCH=1", "lnum=9", "RGNUM=5"});
  target.append();
  // Two of the four entries land: PERSONCODE takes "A=B" and RGNUM takes "5". NOSUCH has no field
  // and lnum differs from LNUM in case, and both are passed over without an error.
  engine->WriteRecord(target);
  EXPECT_EQ(column(path("t", "p2list.dbf"), "PERSONCODE"), QStringList({"A1", "A=B"}));
  EXPECT_EQ(column(path("t", "p2list.dbf"), "RGNUM"), QStringList({"", "5"}));
  EXPECT_EQ(column(path("t", "p2list.dbf"), "LNUM"), QStringList({"", ""}));

  // A browsing row is put into editing first.
  target.first();
  engine->RecordBuffer = QStringList({"ONUM=12"});
  engine->WriteRecord(target);
  EXPECT_EQ(column(path("t", "p2list.dbf"), "ONUM"), QStringList({"12", ""}));
}

TEST_F(TableServices, CountsAndFirstRecordTest) {
  const QString table = linkTable();
  EXPECT_EQ(engine->RecordCount(table), 3);
  EXPECT_EQ(engine->RecordCount(path("a", "none.dbf")), -1);
  EXPECT_TRUE(engine->IsFirstRecordFieldFilled(table, "PERSONCODE"));
  EXPECT_FALSE(engine->IsFirstRecordFieldFilled(table, "ONUM"));
  EXPECT_FALSE(engine->IsFirstRecordFieldFilled(path("a", "none.dbf"), "ONUM"));
  copyTemplate("p2list", "base1\\actual\\empty.dbf");
  // An empty table counts 0 and a missing one -1, while the field test answers false for both.
  EXPECT_EQ(engine->RecordCount(path("a", "empty.dbf")), 0);
  EXPECT_FALSE(engine->IsFirstRecordFieldFilled(path("a", "empty.dbf"), "PERSONCODE"));

  EXPECT_EQ(engine->CreateTableObject(path("a", "none.dbf")), nullptr);
  QObject owner;
  engine->OwnerForm = &owner;
  // The new table becomes a child of OwnerForm, so Qt deletes it together with owner and the test
  // must not. It is handed over closed, and opening it is left to the caller.
  platform::Table* t = engine->CreateTableObject(table);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->parent(), &owner);
  EXPECT_FALSE(t->active());
}

TEST_F(TableServices, MergeOfEditedRows) {
  // The personal-data form's pattern: stamp the copy, drop the old rows,
  // append the copy.
  const QString actual = linkTable();
  copyTemplate("p2list", "base1\\trash\\p2list.dbf");
  const QString copy = path("t", "p2list.dbf");
  addRows(copy, {{{"LNUM", "7"}}, {{"LNUM", "8"}}});

  // The rows of the copy have only LNUM. Stamping gives them the code and RGNUM by which the rows
  // they replace are found.
  EXPECT_TRUE(engine->SetFieldsAll(copy, {"PERSONCODE", "RGNUM"}, {"A", "1"}));
  EXPECT_EQ(column(copy, "PERSONCODE"), QStringList({"A", "A"}));
  // This has to come before the append: the new rows carry the same A and 1 and would be deleted
  // along with the old one.
  EXPECT_TRUE(engine->DeleteWhere(actual, {"PERSONCODE", "RGNUM"}, {"A", "1"}));
  EXPECT_EQ(column(actual, "PERSONCODE"), QStringList({"B", "C"}));
  EXPECT_TRUE(engine->AppendTable(copy, actual));
  EXPECT_EQ(column(actual, "PERSONCODE"), QStringList({"B", "C", "A", "A"}));
  EXPECT_EQ(column(actual, "LNUM"), QStringList({"1", "2", "7", "8"}));

  copyTemplate("p2list", "base1\\trash\\empty.dbf");
  // Appending an empty table counts as success and leaves the four rows: two kept and two added.
  EXPECT_TRUE(engine->AppendTable(path("t", "empty.dbf"), actual));
  EXPECT_EQ(engine->RecordCount(actual), 4);
}

TEST_F(TableServices, DeleteWhere) {
  const QString persons = personsTable();
  // The empty PERSONCODE is left out of the condition, so the row is found by LAST_NAME alone.
  EXPECT_TRUE(engine->DeleteWhere(persons, {"PERSONCODE", "LAST_NAME"}, {"", "О'Нил"}));
  EXPECT_EQ(column(persons, "PERSONCODE"), QStringList({"B2"}));

  // No non-empty value: the statement is rejected and nothing is deleted.
  EXPECT_THROW(engine->DeleteWhere(persons, {"PERSONCODE"}, {""}), platform::Error);
  EXPECT_THROW(engine->DeleteWhere(persons, {}, {}), platform::Error);
  // Fewer values than names is refused rather than widening the condition.
  EXPECT_THROW(engine->DeleteWhere(persons, {"PERSONCODE", "LAST_NAME"}, {"B2"}), platform::Error);
  EXPECT_EQ(column(persons, "PERSONCODE"), QStringList({"B2"}));
}

TEST_F(TableServices, OpenQuery) {
  const QString table = linkTable();
  platform::Query query;
  // A missing table leaves the query closed and raises no error, so callers have to look at
  // active().
  engine->OpenQuery(query, path("a", "none.dbf"), {}, {});
  EXPECT_FALSE(query.active());
  engine->OpenQuery(query, table, {"LNUM"}, {"RGNUM=1"});
  ASSERT_TRUE(query.active());
  EXPECT_EQ(query.recordCount(), 2);
  // The query is still open from the call above. Opening it again must drop the old condition: all
  // 3 rows come back, not the 2 with RGNUM=1.
  engine->OpenQuery(query, table, {}, {});
  EXPECT_EQ(query.recordCount(), 3);
}

} // namespace
