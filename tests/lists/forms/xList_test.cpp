// The list editor under the offscreen platform: what it shows of each kind of
// list, the sorted and filtered views, the expansion record, saving, the ways
// it ends, and the list-entry command around it.
#include "lists/forms/list_editor_fixture.h"
#include "lists/listcommands.h"
#include "lists/xList.h"
#include "platform/core/asidefile.h"
#include "platform/core/files.h"
#include "platform/core/flushgroup.h"
#include "platform/core/guard.h"
#include "platform/core/ini.h"
#include "platform/core/tablereplace.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"
#include "support/file_size_limit.h"
#include "support/flushes_past_mark.h"
#include "support/form_driver.h"
#include "support/on_each_box.h"
#include "support/out_folders.h"
#include "support/snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <system_error>

namespace {

TEST_F(ListEditor, ProportionalListShowsGroupsAndTheFreePersons) {
  proportional();
  auto form = editor("p2list.dbf");
  form->FormShow();
  EXPECT_EQ(form->windowTitle(), "Ввод списка кандидатов по пропорциональной системе");
  EXPECT_EQ(form->Label2->text(), "Лица, не включенные в пропорциональный список");
  EXPECT_EQ(form->Label3->text(), "Список кандидатов по пропорциональной системе");
  // A person of the district list stays free for the proportional one.
  EXPECT_EQ(boxRows(*form),
            QStringList({"Дмитриев Дмитрий , 04.04.1973 [D]", "Евгеньев Евгений , 05.05.1974 [E]"}));
  EXPECT_EQ(form->Label9->text(), "В списке: 2 лиц");
  // LNUM 2, 5 and 9 are shown as places 1, 2 and 3.
  EXPECT_EQ(shape(form->TreeView1),
            QStringList({"0", ">1. Яковлев Яков , 01.01.1970", "Северная", ">1. Алексеев Алексей ",
                         ">2. Фёдоров Фёдор ", ">3. Борисов Борис Борисович, 02.02.1971", "Южная"}));
  EXPECT_EQ(shape(form->TreeView2), QStringList({"0", ">A", "Северная", ">C", ">F", ">B", "Южная"}));
  EXPECT_EQ(form->PListCodes, QStringList({"A", "B", "C", "F"}));
  EXPECT_TRUE(form->TreeView3->isHidden());
  EXPECT_FALSE(form->TreeView1->isHidden());
  EXPECT_EQ(form->ExpandedRoots, QList<int>(7, 0));
  EXPECT_TRUE(form->N17->isVisible());
}

TEST_F(ListEditor, EveryKindHasItsTitlesAndRoots) {
  const struct {
    const char* list;
    const char* persons;
    const char* caption;
    const char* box;
  } cases[] = {
      {"u2list.dbf", "upersons.dbf", "Ввод списка уполномоченных представителей",
       "Лица, не включенные в список уполномоченных представителей"},
      {"ru2list.dbf", "rupersons.dbf", "Ввод списка уполномоченных представителей региональных отделений",
       "Лица, не включенные в список уполномоченных представителей региональных отделений"},
      {"d2list.dbf", "dpersons.dbf", "Ввод списка доверенных лиц",
       "Лица, не включенные в список доверенных лиц"},
      {"kd2list.dbf", "kdpersons.dbf", "Ввод списка доверенных лиц кандидата",
       "Лица, не включенные в список доверенных лиц кандидата"},
  };
  for (const auto& c : cases) {
    persons("t", c.persons, {{"P1", "Первый", "Пётр", "", ""}, {"P2", "Второй", "Павел", "", ""}});
    links("t", c.list, {"||2|P1"});
    auto form = editor(c.list);
    form->FormShow();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption)) << c.list;
    EXPECT_EQ(form->Label2->text(), QString::fromUtf8(c.box)) << c.list;
    EXPECT_EQ(shape(form->TreeView1), QStringList({"Список", ">1. Первый Пётр "})) << c.list;
    EXPECT_EQ(boxRows(*form), QStringList({"Второй Павел  [P2]"})) << c.list;
  }
}

TEST_F(ListEditor, DistrictListHasOneUnnumberedRootPerDistrict) {
  districts({"05|Центральный", "2|Заречный", "3|Пустой"});
  persons("t", "persons.dbf", {{"A", "Иванов", "Иван", "", ""}, {"B", "Петров", "Пётр", "", ""}});
  links("t", "m2list.dbf", {"|05|1|A", "|2|1|B"});
  auto form = editor("m2list.dbf");
  form->FormShow();
  EXPECT_FALSE(form->N10->isVisible());
  EXPECT_FALSE(form->N17->isVisible());
  EXPECT_EQ(shape(form->TreeView1),
            QStringList({"05. Центральный", ">Иванов Иван ", "2. Заречный", ">Петров Пётр ", "3. Пустой"}));
  EXPECT_EQ(form->DistrictNumbers, QStringList({"05", "2", "3"}));
  // Saved and shown again, the district "05" keeps its candidate.
  form->SaveListM();
  EXPECT_EQ(linkRows("t", "m2list.dbf"), QStringList({"|05|1|A", "|2|1|B"}));
  form->ReloadList();
  EXPECT_EQ(shape(form->TreeView2), QStringList({"05. Центральный", ">A", "2. Заречный", ">B", "3. Пустой"}));
}

// Candidates placed in districts the book no longer has stand under no root:
// the opening names them in one box, and a save after the operator's moves
// writes their rows back as they were, after the tree's.
TEST_F(ListEditor, ACandidateOfADistrictTheBookLacksSurvivesOpenAndSave) {
  districts({"1|Первый", "2|Второй"});
  persons("a", "persons.dbf",
          {{"A", "Иванов", "Иван", "Иванович", "01.01.1970"},
           {"B", "Петров", "Пётр", "", "02.02.1971"},
           {"C", "Сидоров", "Сидор", "", ""},
           {"D", "Дмитриев", "Дмитрий", "", ""}});
  const QString actual = links("a", "m2list.dbf", {"|1|1|A", "|7|3|B", "|2|1|C", "|07|2|D"});
  {
    // The kept row carries what the exchange of lists fills in as well.
    platform::Table t(actual);
    t.open();
    ASSERT_TRUE(t.locate("PERSONCODE", {"B"}));
    t.fieldByName("DATE_ACT")->setAsString("01.03.2026");
    t.fieldByName("OTYPE")->setAsString("1");
    t.fieldByName("ONAME")->setAsString("Седьмой");
    t.post();
  }
  const QStringList fields = {"DATE_ACT", "OTYPE", "ONUM", "ONAME", "LNUM", "PERSONCODE"};
  const QString kept = rows(actual, fields).at(1);
  ASSERT_EQ(kept, "01.03.2026|1|7|Седьмой|3|B");

  dialogs.ok("Округов этих кандидатов нет в справочнике округов. В списке они не показаны; при сохранении "
             "их записи остаются без изменений:\n"
             "Петров Пётр , 02.02.1971 (округ 7)\n"
             "Дмитриев Дмитрий (округ 07)");
  enterList("m2list.dbf", [&](TForm21& form) {
    form.resize(1280, 800);
    form.TreeView1->expandAll();
    QApplication::processEvents();
    EXPECT_EQ(shape(form.TreeView1), QStringList({"1. Первый", ">Иванов Иван Иванович, 01.01.1970",
                                                  "2. Второй", ">Сидоров Сидор "}));
    EXPECT_EQ(form.ListView1->count(), 0) << "in neither pane, yet on the list";
    // The operator takes one of her places back to the box, and saves.
    form.TreeView1->setSelectedNode(node(form, 0, 0));
    ASSERT_TRUE(dragAndDrop(form.TreeView1, form.ListView1, QPoint(5, 5)));
    form.save->trigger();
  });
  dialogs.verify();
  EXPECT_EQ(rows(actual, fields), QStringList({"||2||1|C", kept, "||07||2|D"}));
}

// Entries of a group no root of the proportional tree shows (no group list,
// a blank group number, a number without its root) are named in one box at
// the opening, and every road to the save writes their rows back as they
// were: the link table's rows are those of before, and no other file of the
// campaign changes but the journal and the list's person index. A row whose
// person is missing goes under a root shown, as it always did.
TEST_F(ListEditor, EntriesOfGroupsNoRootShowsSurviveEverySave) {
  const QString why = "Групп этих кандидатов нет среди групп списка. В списке они не показаны; при "
                      "сохранении их записи остаются без изменений:\n";
  const struct {
    const char* name;
    const char* settings; // nullptr: no settings.ini
    QStringList groups;   // empty: no regroups.ini
    QStringList stored;   // RGNUM|ONUM|LNUM|PERSONCODE, in record order
    QStringList saved;
    const char* named; // the box's lines
  } cases[] = {
      {"no settings, no group list: «Список» alone",
       nullptr,
       {},
       {"0||1|A", "0||2|B", "1||1|C", "2||1|D", "5||1|E"},
       {"0||1|A", "0||2|B", "1||1|C", "2||1|D", "5||1|E"},
       "Алексеев Алексей (группа 1)\nДмитриев Дмитрий (группа 2)\nЕвгеньев Евгений (группа 5)"},
      {"a blank group number",
       "zbool=1\r\nrgbool=1\r\n",
       {"Северная", "Южная"},
       {"0||1|A", "1||1|B", "1||2|Z", "||1|C", "||2|Y"},
       {"0||1|A", "1||1|B", "||1|C", "||2|Y"},
       "Алексеев Алексей (группа не указана)\nY (группа не указана)"},
      {"numbers without their root",
       "zbool=0\r\nrgbool=1\r\n",
       {"Северная", "Южная"},
       {"1||1|A", "2||1|B", "0||1|C", "3||1|D", "-1||1|E"},
       {"1||1|A", "2||1|B", "0||1|C", "3||1|D", "-1||1|E"},
       "Алексеев Алексей (группа 0)\nДмитриев Дмитрий (группа 3)\nЕвгеньев Евгений (группа -1)"},
  };
  const struct {
    const char* name;
    std::function<void(TForm21&)> save;
  } roads[] = {
      {"Сохранить", [](TForm21& f) { f.save->trigger(); }},
      {"Выход, Да",
       [this](TForm21& f) {
         dialogs.yes("Сохранить перед выходом?");
         f.exit->trigger();
       }},
      {"Удалить лица, Нет; Сохранить",
       [this](TForm21& f) {
         selectBoxRows(f, {0});
         dialogs.no("Удалить лица?");
         f.N7->trigger();
         f.save->trigger();
       }},
  };
  const QString actual = path("a", "p2list.dbf");
  const QSet<QString> written = {drive.host(winPath("base1\\log\\log.dbf")), drive.host(actual),
                                 drive.host(path("t", "p2list.dbf")), drive.host(path("a", "p2list.ini"))};
  const auto unwritten = [&] {
    QMap<QString, QByteArray> files = filesUnder(drive.root());
    for (const QString& file : written)
      files.remove(file);
    return files;
  };
  // The files made, changed or gone since before.
  const auto changedSince = [&](const QMap<QString, QByteArray>& before) {
    const QMap<QString, QByteArray> now = unwritten();
    QStringList changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
      if (before.value(it.key()) != it.value() || !before.contains(it.key())) changed << it.key();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      if (!now.contains(it.key())) changed << it.key();
    return changed;
  };
  for (const auto& c : cases)
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(c.name) + ", " + road.name);
      QFile::remove(drive.host(path("l", "settings.ini")));
      QFile::remove(drive.host(path("l", "regroups.ini")));
      if (c.settings) settings(c.settings);
      if (!c.groups.isEmpty()) regroups(c.groups);
      persons("a", "persons.dbf",
              {{"A", "Яковлев", "Яков", "", ""},
               {"B", "Борисов", "Борис", "", ""},
               {"C", "Алексеев", "Алексей", "", ""},
               {"D", "Дмитриев", "Дмитрий", "", ""},
               {"E", "Евгеньев", "Евгений", "", ""},
               {"F", "Фёдоров", "Фёдор", "", ""}});
      links("a", "p2list.dbf", c.stored);
      ASSERT_EQ(linkRows("a", "p2list.dbf"), c.stored);
      dialogs.ok(why + c.named);
      QMap<QString, QByteArray> before;
      enterList("p2list.dbf", [&](TForm21& f) {
        ASSERT_TRUE(f.BoxCodes.contains("F"));
        before = unwritten();
        road.save(f);
      });
      dialogs.verify();
      EXPECT_EQ(linkRows("a", "p2list.dbf"), c.saved);
      EXPECT_EQ(linkRows("t", "p2list.dbf"), c.saved);
      EXPECT_FALSE(before.isEmpty());
      EXPECT_EQ(changedSince(before), QStringList());
    }
}

TEST_F(ListEditor, WithoutAListNothingIsShown) {
  auto form = editor(QString());
  form->FormShow();
  EXPECT_EQ(form->windowTitle(), "Ввод списка кандидатов");
  EXPECT_EQ(form->Label9->text(), "В списке: 0 лиц");
  EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0);
  EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheet2)));
  form->PopupMenu1Popup(); // changes nothing
  EXPECT_EQ(form->ListView1->count(), 0);
  form->saveClick(); // saves nothing, still ends with 1
  EXPECT_EQ(form->modalResult(), 1);
  EXPECT_FALSE(platform::files::fileExists(path("t", "p2list.dbf")));
}

TEST_F(ListEditor, SavingWritesGroupsByRootPosition) {
  proportional();
  auto form = editor("p2list.dbf");
  form->FormShow();
  form->TreeView1->topLevelItem(2)->setExpanded(true);
  form->saveClick();
  EXPECT_EQ(form->modalResult(), 1);
  EXPECT_EQ(linkRows("t", "p2list.dbf"), QStringList({"0||1|A", "1||1|C", "1||2|F", "1||3|B"}));
  EXPECT_EQ(form->ExpandedRoots, QList<int>({0, 0, 0, 0, 0, 0, 1}));
  // The next build expands the root again.
  form->ReloadList();
  EXPECT_TRUE(form->TreeView1->topLevelItem(2)->isExpanded());
  EXPECT_FALSE(form->TreeView1->topLevelItem(1)->isExpanded());
}

TEST_F(ListEditor, WithoutGroupsTheGeneralPartIsShownAndSavedOnce) {
  proportional("zbool=1\r\nrgbool=0\r\n");
  auto form = editor("p2list.dbf");
  form->FormShow();
  EXPECT_EQ(shape(form->TreeView1).mid(0, 2), QStringList({"Список", ">1. Яковлев Яков , 01.01.1970"}));
  form->SaveListP();
  EXPECT_EQ(linkRows("t", "p2list.dbf"), QStringList({"0||1|A", "0||1|C", "0||2|F", "0||3|B"}));
}

TEST_F(ListEditor, AFailedSaveIsReportedAndKeepsTheEditorOpen) {
  proportional();
  auto form = editor("p2list.dbf");
  form->FormShow();
  const QStringList before = shape(form->TreeView1);
  platform::files::removeFile(path("c", "p2list.dbf"));
  dialogs.ok();
  EXPECT_TRUE(platform::runGuarded(form.get(), &TForm21::saveClick))
      << "the editor's own box, not the guard's";
  EXPECT_TRUE(dialogs.texts().last().startsWith("Не найден шаблон таблицы"));
  EXPECT_TRUE(dialogs.texts().last().endsWith("\nСписок не сохранен. Рабочие копии оставлены в папке " +
                                              tdbengine::DirOf(path("t", "p2list.dbf"))))
      << dialogs.texts().last().toStdString();
  EXPECT_NE(form->modalResult(), 1);
  // The old rows stay, once each.
  EXPECT_EQ(linkRows("t", "p2list.dbf"), QStringList({"0||1|A", "1||9|B", "1||2|C", "1||5|F"}));
  EXPECT_EQ(shape(form->TreeView1), before);
}

// The disk full (no free block) as the save rebuilds the working link table:
// "Сохранить" and "Выход" answered "Да" each say why, that the list was not
// saved and where its working copies stay, as a failed copy back does; the
// editor stays open on its edits and no file changes.
TEST_F(ListEditor, AFullDiskAtTheSaveKeepsTheEditorOpenOnItsEdits) {
  settings("zbool=1\r\nrgbool=1\r\nurovproved=1\r\n");
  regroups({"Северная", "Южная"});
  persons("a", "persons.dbf",
          {{"A", "Яковлев", "Яков", "", "01.01.1970"},
           {"B", "Борисов", "Борис", "Борисович", "02.02.1971"},
           {"C", "Алексеев", "Алексей", "", ""},
           {"E", "Евгеньев", "Евгений", "", "05.05.1974"}});
  links("a", "p2list.dbf", {"0||1|A", "1||9|B", "1||2|C"});
  const QString working = drive.host(path("t", "p2list"));
  const QString notSaved =
      "\nСписок не сохранен. Рабочие копии оставлены в папке " + tdbengine::DirOf(path("t", "p2list.dbf"));
  const struct {
    const char* road;
    QAction* TForm21::*action;
    bool asks; // "Сохранить перед выходом?", answered "Да"
  } roads[] = {{"Сохранить", &TForm21::save, false}, {"Выход, Да", &TForm21::exit, true}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    dialogs.verify();
    enterList("p2list.dbf", [&](TForm21& f) {
      // E, the one person in the box, cut and pasted into the second group.
      ASSERT_EQ(f.BoxCodes, QStringList({"E"}));
      cutBoxRowIntoGroup(f, 0, 2);
      const QStringList edited = shape(f.TreeView2);
      ASSERT_EQ(edited, QStringList({"0", ">A", "Северная", ">C", ">B", "Южная", ">E"}));
      const QMap<QString, QByteArray> before = filesUnder(drive.root());
      std::optional<testsupport::FileSizeLimit> full;
      const platform::files::CopyHook hook = platform::files::setCopyHook([&](const QString& to) {
        if (to.startsWith(working)) full.emplace(0);
      });
      {
        // Room again once the refusal is told.
        const testsupport::OnEachBox freed([&](const QString&) { full.reset(); });
        if (road.asks) dialogs.yes("Сохранить перед выходом?");
        dialogs.ok();
        (f.*road.action)->trigger();
      }
      platform::files::setCopyHook(hook);
      full.reset();
      ASSERT_FALSE(dialogs.texts().isEmpty());
      const QString box = dialogs.texts().last();
      EXPECT_TRUE(box.startsWith("Не удалось скопировать файл " + path("c", "p2list.dbf")) &&
                  box.endsWith(notSaved))
          << box.toStdString();
      dialogs.verify();
      EXPECT_TRUE(f.isVisible());
      EXPECT_NE(f.modalResult(), platform::mrOk);
      EXPECT_EQ(shape(f.TreeView2), edited);
      EXPECT_EQ(f.BoxCodes, QStringList());
      EXPECT_EQ(filesUnder(drive.root()), before);
      dialogs.yes("Выйти без сохранения? Все изменения будут утеряны!");
      f.cancel->trigger();
    });
    EXPECT_EQ(linkRows("a", "p2list.dbf"), QStringList({"0||1|A", "1||9|B", "1||2|C"}));
  }
}

// The flush of the actual folder after the save's last file, the candidates'
// index p2list.ini, failing (the device gone): "Сохранить" ends with the
// failure box and the system's reason, not as saved.
TEST_F(ListEditor, AFailedFlushAfterTheSaveGivesTheFailureBox) {
  settings("zbool=1\r\nrgbool=1\r\nurovproved=1\r\n");
  regroups({"Северная"});
  persons("a", "persons.dbf",
          {{"A", "Яковлев", "Яков", "", "01.01.1970"}, {"B", "Борисов", "Борис", "", ""}});
  links("a", "p2list.dbf", {"0||1|A"});
  bool indexFlushed = false;
  int failed = 0;
  platform::setFileSyncHook([&](const QString& file) {
    if (QFileInfo(file).fileName().compare("p2list.ini", Qt::CaseInsensitive) == 0) indexFlushed = true;
  });
  platform::setFolderSyncHook([&](const QString&) {
    if (!indexFlushed || failed++ > 0) return;
    throw std::system_error(EIO, std::generic_category());
  });
  const auto unhook = qScopeGuard([] {
    platform::setFileSyncHook({});
    platform::setFolderSyncHook({});
  });
  // As the main window's menu runs the command.
  platform::runGuarded(platform::kListsCaption, [&] {
    enterList("p2list.dbf", [&](TForm21& f) {
      dialogs.ok();
      f.save->trigger();
    });
  });
  QList<ScriptedDialogs::Box> boxes;
  for (const auto& box : dialogs.boxes())
    if (box.kind == ScriptedDialogs::Kind::Message) boxes << box;
  dialogs.verify();
  EXPECT_GE(failed, 1);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].icon, platform::Icon::Error);
  EXPECT_TRUE(boxes[0].text.contains("p2list.ini") && boxes[0].text.contains(platform::systemErrorText(EIO)))
      << boxes[0].text.toStdString();
}

// A folder's flush failing once the save has put its tables' mark in place
// (the device failing for a moment), each flush past the mark in turn or every
// one until the box: the save is made, not confirmed. One warning box names
// the folder and the system's reason and never calls the changes written; the
// editor closes as after a save and never comes back (the person taken out
// loses his declaration rows, the index names the saved persons); while the
// program runs both tables are the new ones, each renamed once; and the next
// open finishes what is left, with no record or mark left behind.
TEST_F(ListEditor, AFlushFailingPastTheSavesMarkIsASaveWithAWarning) {
  using testsupport::FlushesPastTheMark;
  const QString actualFolder = QFileInfo(drive.host(path("a", "p2list.dbf"))).absolutePath();
  const auto filesNamed = [&](const QStringList& parts) {
    QStringList found;
    for (const QString& name : QDir(actualFolder).entryList(QDir::Files | QDir::Hidden))
      for (const QString& part : parts)
        if (name.contains(part)) found << name;
    return found;
  };
  const auto bytes = [this](const QString& winPath) {
    QFile file(drive.host(winPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
  };
  struct Run {
    int flushesPastTheMark = 0;
    int failed = 0;
    std::map<int, int> renames;
    bool inPlaceAtTheBox = false;
  };
  // One save of the list, C placed in the group and D taken out, with the
  // flush past the mark numbered `failing` failing, or every one until the
  // box, or none.
  const auto save = [&](int failing) {
    settings("zbool=1\r\nrgbool=1\r\nurovproved=1\r\n");
    regroups({"Северная"});
    persons("a", "persons.dbf",
            {{"A", "Яковлев", "Яков", "", "01.01.1970"},
             {"C", "Алексеев", "Алексей", "", ""},
             {"D", "Дмитриев", "Дмитрий", "", ""}});
    links("a", "p2list.dbf", {"0||1|A"});
    table("income", "a", "income.dbf", {{{"PERSONCODE", "A"}}, {{"PERSONCODE", "D"}}});
    dialogs.verify();
    Run run;
    FlushesPastTheMark disk(failing);
    // What the running program finds as the box shows, before anything opens
    // the tables again; the device is well again after it.
    const testsupport::OnEachBox atTheBox([&](const QString&) {
      disk.heal();
      run.inPlaceAtTheBox = filesNamed({"~new", "~own"}).isEmpty() &&
                            bytes(path("a", "p2list.dbf")) == bytes(path("t", "p2list.dbf")) &&
                            bytes(path("a", "persons.dbf")) == bytes(path("t", "persons.dbf"));
    });
    if (failing != FlushesPastTheMark::kNone) dialogs.ok();
    {
      const EachModal<TForm21> shown(
          [&](TForm21& f, int) {
            ASSERT_EQ(f.BoxCodes, QStringList({"C", "D"}));
            cutBoxRowIntoGroup(f, 0, 1);
            f.RemovedCodes << "D";
            f.save->trigger();
            EXPECT_EQ(f.modalResult(), platform::mrOk);
          },
          1);
      // As the main window's menu runs the command.
      platform::runGuarded(platform::kListsCaption,
                           [&] { EnterList(nullptr, *engine, "p2list.dbf", winPath("Main.ini")); });
    }
    run.flushesPastTheMark = disk.counted();
    run.failed = disk.failed();
    run.renames = disk.renames();
    return run;
  };
  const auto expectSaved = [&] {
    EXPECT_EQ(linkRows("a", "p2list.dbf"), QStringList({"0||1|A", "1||1|C"}));
    EXPECT_EQ(column(path("a", "persons.dbf"), "PERSONCODE"), QStringList({"A", "C"}));
    EXPECT_EQ(column(path("a", "income.dbf"), "PERSONCODE"), QStringList({"A"}));
    EXPECT_EQ(platform::IniFile(path("a", "p2list.ini")).readSection("p2list"), QStringList({"A", "C"}));
    EXPECT_EQ(filesNamed({"~new", "~own", "~intent", "~group"}), QStringList());
  };

  int flushesPastTheMark = 0;
  {
    SCOPED_TRACE("no flush failing");
    const Run clean = save(FlushesPastTheMark::kNone);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(" | ").toStdString();
    dialogs.verify();
    expectSaved();
    flushesPastTheMark = clean.flushesPastTheMark;
    EXPECT_GT(flushesPastTheMark, 1);
  }
  for (int failing = FlushesPastTheMark::kEvery; failing < flushesPastTheMark; ++failing) {
    SCOPED_TRACE(failing == FlushesPastTheMark::kEvery
                     ? std::string("every flush past the mark failing")
                     : "flush " + std::to_string(failing) + " past the mark failing");
    const Run run = save(failing);
    EXPECT_GE(run.failed, 1);
    QList<ScriptedDialogs::Box> boxes;
    for (const auto& box : dialogs.boxes())
      if (box.kind == ScriptedDialogs::Kind::Message) boxes << box;
    dialogs.verify();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].icon, platform::Icon::Warning);
    EXPECT_TRUE(boxes[0].text.startsWith("Изменения внесены, но диск сообщил об ошибке при их записи: ") &&
                boxes[0].text.contains(platform::systemErrorText(EIO)) && !boxes[0].text.contains("записаны"))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(run.inPlaceAtTheBox);
    ASSERT_FALSE(run.renames.empty());
    for (const auto& [rename, made] : run.renames)
      EXPECT_EQ(made, 1) << "rename " << rename;
    expectSaved();
  }
}

TEST_F(ListEditor, ExitAndCancelAsk) {
  proportional();
  const QString exitQuestion = "Сохранить перед выходом?";
  const QString cancelQuestion = "Выйти без сохранения? Все изменения будут утеряны!";
  {
    auto form = editor("p2list.dbf");
    form->FormShow();
    delete form->TreeView1->topLevelItem(0)->takeChild(0);
    delete form->TreeView2->topLevelItem(0)->takeChild(0);
    dialogs.no(exitQuestion);
    form->exitClick();
    EXPECT_EQ(form->modalResult(), -1);
    EXPECT_EQ(linkRows("t", "p2list.dbf").size(), 4);
    dialogs.yes(exitQuestion);
    form->exitClick();
    EXPECT_EQ(form->modalResult(), 1);
    EXPECT_EQ(linkRows("t", "p2list.dbf"), QStringList({"1||1|C", "1||2|F", "1||3|B"}));
  }
  auto form = editor("p2list.dbf");
  dialogs.no(cancelQuestion);
  form->cancelClick();
  EXPECT_EQ(form->modalResult(), 0);
  dialogs.yes(cancelQuestion);
  form->cancelClick();
  EXPECT_EQ(form->modalResult(), 2);
  EXPECT_EQ(dialogs.boxes().last().caption, "Внимание!");
}

TEST_F(ListEditor, AWindowCloseAsksAsCancelDoes) {
  proportional();
  auto form = editor("p2list.dbf");
  dialogs.no("Выйти без сохранения? Все изменения будут утеряны!");
  dialogs.yes("Выйти без сохранения? Все изменения будут утеряны!");
  const int result = execWhile(*form, [&] {
    form->close(); // answered No: stays open
    EXPECT_TRUE(form->isVisible());
    form->close();
  });
  EXPECT_EQ(result, 2);
}

TEST_F(ListEditor, ASavedCloseTakesRemovedPersonsOutOfTheWorkingTable) {
  proportional();
  for (int result : {2, 1}) {
    persons("t", "persons.dbf", {{"AB", "Длинный", "Код", "", ""}, {"A", "Короткий", "Код", "", ""}});
    auto form = editor("p2list.dbf");
    form->RemovedCodes = QStringList({"A", "", "NOBODY"});
    form->setModalResult(result);
    form->FormClose();
    const QStringList expected = result == 1 ? QStringList({"AB"}) : QStringList({"AB", "A"});
    EXPECT_EQ(column(path("t", "persons.dbf"), "PERSONCODE"), expected) << result;
    EXPECT_EQ(form->DeletedPersonCodes, result == 1 ? QStringList({"A"}) : QStringList()) << result;
  }
}

TEST_F(ListEditor, SortedViewsSortTextsWithTheirCodes) {
  proportional();
  // Two persons alike in name.
  persons("t", "persons.dbf",
          {{"A", "Яковлев", "Яков", "", ""},
           {"B", "Борисов", "Борис", "", ""},
           {"C", "Алексеев", "Алексей", "", ""},
           {"F", "Борисов", "Борис", "", ""},
           {"G", "алексеев", "Алексей", "", ""}});
  links("t", "p2list.dbf", {"1||1|A", "1||2|B", "1||3|C", "1||4|F", "2||1|G", "2||2|A"});
  auto form = editor("p2list.dbf");
  form->FormShow();
  form->SortRootMode = true;
  form->SortRootIndex = 1; // the group "Северная" of the edit tree
  form->BuildGroupTree();
  EXPECT_FALSE(form->TreeView3->isHidden());
  EXPECT_EQ(shape(form->TreeView3),
            QStringList({"0", "Северная", ">1. Алексеев Алексей ", ">2. Борисов Борис ", ">3. Борисов Борис ",
                         ">4. Яковлев Яков ", "Южная", ">1. алексеев Алексей ", ">2. Яковлев Яков "}));
  EXPECT_EQ(shape(form->TreeView4),
            QStringList({"0", "Северная", ">C", ">B", ">F", ">A", "Южная", ">G", ">A"}));
  // The edit tree keeps its order.
  EXPECT_EQ(shape(form->TreeView2),
            QStringList({"0", "Северная", ">A", ">B", ">C", ">F", "Южная", ">G", ">A"}));

  form->SortRootMode = false;
  form->SortAllMode = true;
  form->BuildGroupTree();
  EXPECT_EQ(shape(form->TreeView4),
            QStringList({"0", "Северная", ">C", ">B", ">F", ">A", "Южная", ">G", ">A"}));
  EXPECT_EQ(form->TreeView3->topLevelItem(2)->child(0)->text(0).mid(0, 3), "1. ");
}

TEST_F(ListEditor, ATreeFilterShowsTheMatchingEntriesInTheView) {
  proportional();
  auto form = editor("p2list.dbf");
  form->FormShow();
  form->TreeFilter = "LOWER(LAST_NAME) like 'б%'";
  form->BuildGroupTree();
  EXPECT_EQ(shape(form->TreeView3),
            QStringList({"0", "Северная", ">1. Борисов Борис Борисович, 02.02.1971", "Южная"}));
  EXPECT_TRUE(form->TreeView3->topLevelItem(1)->isExpanded());
  EXPECT_EQ(form->TreeView1->topLevelItem(1)->childCount(), 3);
  form->TreeFilter.clear();
  form->BuildGroupTree();
  EXPECT_TRUE(form->TreeView3->isHidden());
}

// ---- The list-entry command ---------------------------------------------------

TEST_F(ListEditor, FirstEntrySaveAndReopen) {
  proportional();
  enterList("p2list.dbf", [&](TForm21& form) {
    EXPECT_EQ(form.ListPath, path("t", "p2list.dbf"));
    EXPECT_EQ(form.SettingsFolder, engine->ListDir());
    EXPECT_EQ(form.TreeView1->nodeCount(), 3); // the actual tables were empty
    form.saveClick();
  });
  EXPECT_EQ(journal(), QStringList({"14", "14"}));
  EXPECT_TRUE(platform::files::fileExists(path("a", "persons.dbt")));
  EXPECT_TRUE(platform::IniFile(path("a", "p2list.ini")).readSection("p2list").isEmpty());

  // Persons entered in the actual folder, placed, saved, and shown alike again.
  persons("a", "persons.dbf", {{"A", "Яковлев", "Яков", "", ""}, {"B", "Борисов", "Борис", "", ""}});
  links("a", "p2list.dbf", {"1||1|B"});
  QStringList shown;
  enterList("p2list.dbf", [&](TForm21& form) {
    shown = shape(form.TreeView1);
    form.saveClick();
  });
  enterList("p2list.dbf", [&](TForm21& form) {
    EXPECT_EQ(shape(form.TreeView1), shown);
    form.saveClick();
  });
  EXPECT_EQ(platform::IniFile(path("a", "p2list.ini")).readSectionValues("p2list"),
            QStringList({"A=1", "B=1"}));
}

TEST_F(ListEditor, CancelKeepsTheActualTablesAndRewritesTheIndex) {
  proportional();
  persons("a", "persons.dbf", {{"A", "Яковлев", "Яков", "", ""}});
  writeText("base1\\actual\\p2list.ini", "[p2list]\r\nSTALE=1\r\n");
  dialogs.yes("Выйти без сохранения? Все изменения будут утеряны!");
  enterList("p2list.dbf", [&](TForm21& form) {
    persons("t", "persons.dbf", {{"NEW", "Новый", "Человек", "", ""}});
    form.cancelClick();
  });
  EXPECT_EQ(column(path("a", "persons.dbf"), "PERSONCODE"), QStringList({"A"}));
  EXPECT_EQ(platform::IniFile(path("a", "p2list.ini")).readSectionValues("p2list"), QStringList({"A=1"}));
}

TEST_F(ListEditor, RemovedPersonsLeaveWithTheirDeclarationRowsOnlyWhenSaved) {
  persons("a", "upersons.dbf", {{"U1", "Первый", "", "", ""}, {"U2", "Второй", "", "", ""}});
  for (const char* name : {"income", "tincome", "property"})
    table(name, "a", QString(name) + ".dbf", {{{"PERSONCODE", "U2"}}, {{"PERSONCODE", "U1"}}});
  dialogs.yes("Выйти без сохранения? Все изменения будут утеряны!");
  enterList("u2list.dbf", [](TForm21& form) {
    form.RemovedCodes << "U2";
    form.cancelClick();
  });
  EXPECT_EQ(column(path("a", "upersons.dbf"), "PERSONCODE"), QStringList({"U1", "U2"}));
  EXPECT_EQ(column(path("a", "income.dbf"), "PERSONCODE"), QStringList({"U2", "U1"}));

  enterList("u2list.dbf", [](TForm21& form) {
    form.RemovedCodes << "U2";
    form.saveClick();
  });
  EXPECT_EQ(column(path("a", "upersons.dbf"), "PERSONCODE"), QStringList({"U1"}));
  EXPECT_EQ(column(path("a", "income.dbf"), "PERSONCODE"), QStringList({"U1"}));
  EXPECT_EQ(column(path("a", "property.dbf"), "PERSONCODE"), QStringList({"U1"}));
  EXPECT_EQ(column(path("a", "tincome.dbf"), "PERSONCODE"), QStringList({"U2", "U1"}));
  EXPECT_FALSE(platform::files::fileExists(path("a", "u2list.ini")));
}

TEST_F(ListEditor, AFailedCopyBackSavesNothingAndDeletesNothing) {
  persons("a", "upersons.dbf", {{"U1", "Первый", "", "", ""}, {"U2", "Второй", "", "", ""}});
  table("income", "a", "income.dbf", {{{"PERSONCODE", "U2"}}});
  ASSERT_TRUE(QDir().mkpath(drive.host(path("a", "u2list~new.dbf"))));
  dialogs.ok();
  enterList("u2list.dbf", [this](TForm21& form) {
    form.RemovedCodes << "U2";
    // The editor comes back on the working copies; the operator leaves it.
    whenModal<TForm21>([this](TForm21& again) {
      dialogs.yes("Выйти без сохранения? Все изменения будут утеряны!");
      again.cancel->trigger();
    });
    form.saveClick();
  });
  EXPECT_TRUE(dialogs.texts().at(1).contains("Список не сохранен"))
      << dialogs.texts().join(" | ").toStdString();
  EXPECT_EQ(column(path("a", "upersons.dbf"), "PERSONCODE"), QStringList({"U1", "U2"}));
  EXPECT_EQ(column(path("a", "income.dbf"), "PERSONCODE"), QStringList({"U2"}));
  EXPECT_EQ(column(path("t", "upersons.dbf"), "PERSONCODE"), QStringList({"U1"})); // the working copy is kept
}

// A save that fails brings the editor back on the same working copies; once
// the tables can be replaced its save goes in, and the person the first run
// took out loses the declaration rows.
TEST_F(ListEditor, AFailedCopyBackOpensTheEditorAgainUntilItSaves) {
  dialogs.verify(); // the operator's name
  persons("a", "upersons.dbf", {{"U1", "Первый", "", "", ""}, {"U2", "Второй", "", "", ""}});
  table("income", "a", "income.dbf", {{{"PERSONCODE", "U2"}}, {{"PERSONCODE", "U1"}}});
  const QString blocked = drive.host(path("a", "u2list~new.dbf"));
  ASSERT_TRUE(QDir().mkpath(blocked));
  dialogs.ok();
  enterList("u2list.dbf", [&](TForm21& form) {
    form.RemovedCodes << "U2";
    whenModal<TForm21>([&](TForm21& again) {
      EXPECT_EQ(column(path("t", "upersons.dbf"), "PERSONCODE"), QStringList({"U1"}));
      EXPECT_EQ(column(path("a", "upersons.dbf"), "PERSONCODE"), QStringList({"U1", "U2"}));
      QDir(blocked).removeRecursively();
      again.save->trigger();
    });
    form.save->trigger();
  });
  ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(" | ").toStdString();
  EXPECT_TRUE(dialogs.texts().at(0).contains("Список не сохранен")) << dialogs.texts().at(0).toStdString();
  EXPECT_EQ(column(path("a", "upersons.dbf"), "PERSONCODE"), QStringList({"U1"}));
  EXPECT_EQ(column(path("a", "income.dbf"), "PERSONCODE"), QStringList({"U1"}));
}

// A save whose link table cannot be put in place once the save committed
// (another file stands in its place) is left for the table's next open. Once
// that file is gone, the list opens with what was saved, the replacement
// finished, and its next save keeps the move.
TEST_F(ListEditor, AReplacementASaveLeftIsFinishedWhenTheListOpensAgain) {
  settings("zbool=1\r\nrgbool=1\r\nurovproved=1\r\n");
  regroups({"Северная", "Южная"});
  persons("a", "persons.dbf",
          {{"A", "Яковлев", "Яков", "", "01.01.1970"}, {"C", "Алексеев", "Алексей", "", ""}});
  links("a", "p2list.dbf", {"0||1|A"});
  const QString actualLink = drive.host(path("a", "p2list.dbf"));
  dialogs.verify(); // the operator's name
  dialogs.ok();
  blockActualTableOnSave(actualLink);
  // As the main window runs the command: the person index, rewritten from
  // the persons table, waits for the replacement without a box of its own.
  platform::runGuarded(platform::kListsCaption, [&] {
    enterList("p2list.dbf", [&](TForm21& form) {
      ASSERT_EQ(form.BoxCodes, QStringList({"C"}));
      cutBoxRowIntoGroup(form, 0, 1);
      form.save->trigger();
    });
  });
  platform::setReplaceHook({});
  ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(" | ").toStdString();
  EXPECT_TRUE(dialogs.texts().at(0).startsWith("Изменения записаны; замена таблицы"))
      << dialogs.texts().at(0).toStdString();
  EXPECT_TRUE(platform::files::fileExists(path("a", "p2list~new.dbf")));
  dialogs.verify();

  ASSERT_TRUE(QDir(actualLink).removeRecursively());
  enterList("p2list.dbf", [this](TForm21& form) {
    EXPECT_TRUE(form.BoxCodes.isEmpty());
    EXPECT_EQ(linkRows("t", "p2list.dbf"), QStringList({"0||1|A", "1||1|C"}));
    form.save->trigger();
  });
  EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(" | ").toStdString();
  EXPECT_EQ(linkRows("a", "p2list.dbf"), QStringList({"0||1|A", "1||1|C"}));
  for (const char* left : {"p2list~new.dbf", "p2list.dbf~intent", "persons.dbf~intent", "persons.dbf~group"})
    EXPECT_FALSE(QFile::exists(drive.host(path("a", left)))) << left;
}

// A save that adds a person and is left to the next open of its tables says
// so once: the person index waits for the persons table. Once the obstacle
// is gone, the export takes the new person's declaration rows, in the same
// run or after the program was closed and started again.
TEST_F(ListEditor, APersonAPendingSaveAddedReachesTheExportOnceTheTablesAreInPlace) {
  for (const bool restart : {false, true}) {
    settings("zbool=1\r\nrgbool=1\r\nurovproved=1\r\nvsys=1\r\n");
    regroups({"Северная", "Южная"});
    persons("a", "persons.dbf", {{"A", "Яковлев", "Яков", "", "01.01.1970"}});
    links("a", "p2list.dbf", {"0||1|A"});
    table("income", "a", "income.dbf", {{{"PERSONCODE", "A"}}, {{"PERSONCODE", "N"}}});
    writeText("base1\\list\\income.ini", "[export]\r\nPERSONCODE=\r\n");
    writeText("base1\\actual\\p2list.ini", "[p2list]\r\nA=1\r\n");
    const QString index = path("a", "p2list.ini");
    const QString actualLink = drive.host(path("a", "p2list.dbf"));
    dialogs.verify(); // the operator's name
    dialogs.ok();
    blockActualTableOnSave(actualLink);
    platform::runGuarded(platform::kListsCaption, [&] {
      enterList("p2list.dbf", [&](TForm21& form) {
        // What the person form leaves in the working persons table.
        addRows(path("t", "persons.dbf"),
                {{{"PERSONCODE", "N"}, {"LAST_NAME", "Новиков"}, {"FIRST_NAME", "Николай"}}});
        form.save->trigger();
      });
    });
    platform::setReplaceHook({});
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(" | ").toStdString();
    EXPECT_TRUE(dialogs.texts().at(0).startsWith("Изменения записаны; замена таблицы"))
        << dialogs.texts().at(0).toStdString();
    dialogs.verify();
    EXPECT_EQ(platform::IniFile(index).readSection("p2list"), QStringList({"A"}));

    if (restart) engine.reset();
    ASSERT_TRUE(QDir(actualLink).removeRecursively());
    if (restart) engine = makeEngine();
    ASSERT_TRUE(engine->ExportTable(path("t", "income.txt"), path("a", "income.dbf")));
    EXPECT_EQ(platform::files::readFile(path("t", "income.txt")), QByteArray("A\r\nN\r\n"));
    EXPECT_EQ(platform::IniFile(index).readSection("p2list"), QStringList({"A", "N"}));
  }
}

TEST_F(ListEditor, DistrictListNeedsTheDistrictReference) {
  dialogs.ok("Отсутствуют сведения об избирательных округах! Ввод списка невозможен!");
  EnterList(nullptr, *engine, "m2list.dbf", winPath("Main.ini"));
  EXPECT_FALSE(platform::files::fileExists(path("a", "m2list.dbf")));
  EXPECT_TRUE(journal().isEmpty());
}

TEST_F(ListEditor, ADamagedTableOpensNoEditor) {
  table("ulist", "a", "dpersons.dbf");
  drive.writeFile(path("a", "dpersons.dbf"), "damaged");
  dialogs.ok();
  EnterList(nullptr, *engine, "d2list.dbf", winPath("Main.ini"));
  EXPECT_TRUE(dialogs.texts().last().contains("dpersons.dbf")) << dialogs.texts().last().toStdString();
  EXPECT_EQ(platform::files::readFile(path("a", "dpersons.dbf")), "damaged");
}

TEST_F(ListEditor, AListThatDoesNotOpenStillRewritesThePersonIndex) {
  const struct {
    const char* what;
    const char* damaged;
    QString index;
  } cases[] = {{"the link table damaged", "p2list.dbf", "[p2list]\r\nP1=1\r\n"},
               // The index cannot be read from it: no second box, the index as it was.
               {"the persons table damaged", "persons.dbf", "[p2list]\r\nOLD=1\r\n"}};
  dialogs.verify(); // the operator's name
  for (const auto& c : cases) {
    persons("a", "persons.dbf", {{"P1", "Первый", "", "", ""}});
    table("p2list", "a", "p2list.dbf");
    writeText("base1\\actual\\p2list.ini", "[p2list]\r\nOLD=1\r\n");
    drive.writeFile(path("a", c.damaged), "damaged");
    dialogs.ok();
    EnterList(nullptr, *engine, "p2list.dbf", winPath("Main.ini"));
    const QStringList boxes = dialogs.texts();
    dialogs.verify();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(boxes[0].contains(c.damaged)) << boxes[0].toStdString();
    EXPECT_EQ(readText("base1\\actual\\p2list.ini"), c.index) << c.what;
  }
}

// ---- Pictures -------------------------------------------------------------------

TEST_F(ListEditor, Snapshots) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  proportional("zbool=1\r\nrgbool=1\r\nurovproved=2\r\n");
  auto form = editor("p2list.dbf");
  form->FormShow();
  form->TreeView1->expandAll();
  snapshot(*form, "list_editor_proportional");
}

} // namespace
