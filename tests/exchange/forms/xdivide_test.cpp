// The division window: the box and the tree as loaded, the drag rules, the
// carrier commands, the saved division and a picture with two carriers.
#include "exchange/xdivide.h"
#include "mainwindow/xhint.h"
#include "platform/core/ini.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"
#include "support/engine_tables_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class DivisionWindow : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    writeText("base1\\list\\settings.ini", "[defaults]\r\nvtype=1\r\nzbool=1\r\n");
    writeText("base1\\list\\regroups.ini", "[regroups]\r\nСеверная=\r\nЮжная=\r\nЗападная=\r\nВосточная=\r\n"
                                           "[rgdata]\r\nrgd0=Тверь\r\nrgd1=Ржев\r\n"
                                           "[rgd0]\r\nЮжная=2\r\nСеверная=1\r\n[rgd1]\r\nВосточная=4\r\n");
    dialogs.verify();
  }
  std::unique_ptr<TForm25> window() {
    auto form = std::make_unique<TForm25>(nullptr, engine.get(), engine->ListDir());
    form->show();
    QApplication::processEvents();
    return form;
  }
  static QStringList shape(const platform::TreeView* tree) {
    QStringList lines;
    for (const QTreeWidgetItem* node : tree->allNodes())
      lines << (node->parent() ? ">" : "") + node->text(0);
    return lines;
  }
  static QPoint at(platform::TreeView* tree, QTreeWidgetItem* node) {
    return tree->visualItemRect(node).center();
  }
  static QTreeWidgetItem* node(platform::TreeView* tree, const QString& text) {
    for (QTreeWidgetItem* n : tree->allNodes())
      if (n->text(0) == text) return n;
    return nullptr;
  }
};

TEST_F(DivisionWindow, LoadsTheGroupsAndTheSavedDivision) {
  auto form = window();
  EXPECT_EQ(form->windowTitle(), "Разделение региональных групп для распределенного ввода");
  EXPECT_EQ(form->Label1->text(), "Региональные группы");
  EXPECT_EQ(form->Label2->text(), "Носители для других машин");
  EXPECT_EQ(form->GroupKeys, QStringList({"0", "Северная", "Южная", "Западная", "Восточная"}));
  EXPECT_EQ(form->GroupNumbers, QStringList({"0", "1", "2", "3", "4"}));
  // zbool 1: the general part "0" is a group of the box.
  EXPECT_EQ(form->BoxLines(), QStringList({"0", "Западная"}));
  EXPECT_EQ(shape(form->TreeView1), QStringList({"Тверь", ">Южная", ">Северная", "Ржев", ">Восточная"}));
  QStringList menu;
  for (QAction* a : form->menuBar()->actions())
    menu << a->text();
  EXPECT_EQ(menu, QStringList({"Подготовить носители", "Сохранить разделение", "Помощь", "Выход"}));
}

TEST_F(DivisionWindow, DragRules) {
  auto form = window();
  platform::TreeView* tree = form->TreeView1;
  // From the box onto a group: the end of that group's carrier.
  form->ListBox1->setCurrentRow(0);
  form->TreeView1DragDrop(form->ListBox1, at(tree, node(tree, "Северная")));
  EXPECT_EQ(shape(tree), QStringList({"Тверь", ">Южная", ">Северная", ">0", "Ржев", ">Восточная"}));
  EXPECT_EQ(form->BoxLines(), QStringList({"Западная"}));
  // Onto empty space: nothing.
  form->ListBox1->setCurrentRow(0);
  form->TreeView1DragDrop(form->ListBox1, QPoint(5, tree->viewport()->height() - 2));
  EXPECT_EQ(form->BoxLines(), QStringList({"Западная"}));
  // A group onto a group of another carrier: stands before it.
  tree->setSelectedNode(node(tree, "Восточная"));
  form->TreeView1DragDrop(tree, at(tree, node(tree, "Северная")));
  EXPECT_EQ(shape(tree), QStringList({"Тверь", ">Южная", ">Восточная", ">Северная", ">0", "Ржев"}));
  // A group onto its own carrier: to the end.
  tree->setSelectedNode(node(tree, "Южная"));
  form->TreeView1DragDrop(tree, at(tree, node(tree, "Тверь")));
  EXPECT_EQ(shape(tree), QStringList({"Тверь", ">Восточная", ">Северная", ">0", ">Южная", "Ржев"}));
  // A carrier is not dragged.
  tree->setSelectedNode(node(tree, "Ржев"));
  form->TreeView1DragDrop(tree, at(tree, node(tree, "Тверь")));
  EXPECT_EQ(shape(tree).size(), 6);
  // Back to the box: at its end.
  tree->setSelectedNode(node(tree, "Северная"));
  form->ListBox1DragDrop(tree, QPoint(1, 1));
  EXPECT_EQ(form->BoxLines(), QStringList({"Западная", "Северная"}));
  EXPECT_TRUE(form->TreeView1DragOver(form->ListBox1, {}));
  EXPECT_FALSE(form->ListBox1DragOver(form->ListBox1, {}));
}

TEST_F(DivisionWindow, OnlyTheSelectedLineOfTheBoxMoves) {
  auto form = window();
  platform::TreeView* tree = form->TreeView1;
  // The last line: once it leaves, the line before it is current.
  form->ListBox1->setCurrentRow(1);
  form->TreeView1DragDrop(form->ListBox1, at(tree, node(tree, "Ржев")));
  EXPECT_EQ(form->BoxLines(), QStringList({"0"}));
  EXPECT_EQ(shape(tree), QStringList({"Тверь", ">Южная", ">Северная", "Ржев", ">Восточная", ">Западная"}));
}

TEST_F(DivisionWindow, TheHintOpensOncePerOpeningThoughTheWindowRepaintsUnderIt) {
  writeText("base1\\list\\hints.ini",
            "[hints]\r\ndivide=1\r\n[divide]\r\nПеретащите группы на носители.\r\n");
  TForm25 form(nullptr, engine.get(), engine->ListDir());
  // Wired as the main window wires it.
  form.ShowHintOnce = [&](bool& shown) { ShowHintOnce(&form, *engine, "divide", shown); };
  QList<TForm24*> hints;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* hint = activeModal<TForm24>();
    if (!hint || hints.contains(hint)) return;
    hints << hint;
    failIfLeftOpen(hint, 10000, QStringLiteral("the hint's Button1"));
    if (hints.size() > 1) return hint->Button1->click();
    // The window repaints while its hint is up, then the hint is closed.
    form.repaint();
    QTimer::singleShot(100, hint->Button1, &QPushButton::click);
  });
  watch.start(5);
  form.show();
  // The hint comes up and is closed; the window then repaints a while longer
  // without bringing it back.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !hints.isEmpty() && !activeModal<TForm24>(); }, 20000));
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 1000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  form.repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(hints.size(), 1);
  EXPECT_TRUE(form.HintShown);
}

TEST_F(DivisionWindow, CarrierCommands) {
  auto form = window();
  platform::TreeView* tree = form->TreeView1;
  // With a group selected, rename and delete leave it alone.
  tree->setSelectedNode(node(tree, "Южная"));
  form->N5Click();
  form->N6Click();
  EXPECT_EQ(shape(tree), QStringList({"Тверь", ">Южная", ">Северная", "Ржев", ">Восточная"}));
  // Delete a carrier: its groups go to the end of the box in their order.
  tree->setSelectedNode(node(tree, "Тверь"));
  dialogs.no("Удалить носитель?");
  form->N6Click();
  dialogs.yes("Удалить носитель?");
  form->N6Click();
  EXPECT_EQ(form->BoxLines(), QStringList({"0", "Западная", "Южная", "Северная"}));
  tree->setSelectedNode(node(tree, "Ржев"));
  dialogs.input(QString("Торжок"), "Введите название носителя");
  form->N5->trigger();
  // A cancelled box changes nothing; a blank name is refused.
  const QString noName = "Не введено название носителя!";
  dialogs.input(std::nullopt, "Введите название носителя");
  form->N5->trigger();
  dialogs.input(QString(" "), "Введите название носителя").ok(noName);
  form->N5->trigger();
  dialogs.input(std::nullopt, "Введите название носителя");
  form->N2->trigger();
  dialogs.input(QString(""), "Введите название носителя").ok(noName);
  form->N2->trigger();
  dialogs.input(QString("Кимры"), "Введите название носителя");
  form->N2->trigger();
  EXPECT_EQ(shape(tree), QStringList({"Торжок", ">Восточная", "Кимры"}));
  dialogs.ok("Разделение на носители успешно сохранено!");
  form->N4Click();
  const platform::IniFile ini(path("l", "regroups.ini"));
  EXPECT_EQ(ini.readSectionValues("rgdata"), QStringList({"rgd0=Торжок", "rgd1=Кимры"}));
  EXPECT_EQ(ini.readSectionValues("rgd0"), QStringList({"Восточная=4"}));
  EXPECT_FALSE(ini.sectionExists("rgd1"));
  // A group selected: no print.
  tree->setSelectedNode(node(tree, "Восточная"));
  form->N8Click();
}

// A carrier's caption edited in place (F2, as the operator does) takes a
// name; one that ends empty or blank gives the box of the input box and the
// caption stays as it was, also in the saved division.
TEST_F(DivisionWindow, AnInPlaceEditEndingEmptyKeepsTheCaption) {
  auto form = window();
  platform::TreeView* tree = form->TreeView1;
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  auto editCaption = [&](const QString& from, const QString& typed) {
    tree->setFocus();
    tree->setSelectedNode(node(tree, from));
    QTest::keyClick(tree, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, tree) << "no editor opened";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    typeText(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
  };
  const QString noName = "Не введено название носителя!";
  for (const QString& typed : {QString(), QString("   ")}) {
    SCOPED_TRACE(typed.toStdString());
    const qsizetype shown = dialogs.boxes().size();
    dialogs.ok(noName);
    editCaption("Тверь", typed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.boxes().size() > shown; }, 10000));
    EXPECT_EQ(shape(tree), QStringList({"Тверь", ">Южная", ">Северная", "Ржев", ">Восточная"}));
  }
  editCaption("Ржев", "Торжок");
  QApplication::processEvents();
  EXPECT_EQ(shape(tree), QStringList({"Тверь", ">Южная", ">Северная", "Торжок", ">Восточная"}));
  dialogs.ok("Разделение на носители успешно сохранено!");
  form->N4->trigger();
  dialogs.verify();
  EXPECT_EQ(platform::IniFile(path("l", "regroups.ini")).readSectionValues("rgdata"),
            QStringList({"rgd0=Тверь", "rgd1=Торжок"}));
}

// A carrier's name is a value of regroups.ini: a name it cannot hold is
// refused with the box that names the character. The input box asks again
// with it; an edit in place keeps the caption. A TAB pasted in place is a
// blank.
TEST_F(DivisionWindow, ACarrierNameTheFileCannotHoldIsRefused) {
  const QString prompt = "Введите название носителя";
  const struct {
    const char* name;
    QString pasted;
    QString box; // empty: the name is taken
  } cases[] = {
      {"0x01", "Тор\x01жок", "Значение поля Название носителя содержит управляющий знак с кодом 1"},
      {"0x1B", "\x1bТоржок", "Значение поля Название носителя содержит управляющий знак с кодом 27"},
      {"0x7F", "Торжок\x7f", "Значение поля Название носителя содержит управляющий знак с кодом 127"},
      {"a Tatar letter", "Сәләт",
       "Поле Название носителя: Символ \"ә\" (U+04D9) нельзя записать в кодировке 1251"},
      {"a minus sign", "Ржев−2",
       "Поле Название носителя: Символ \"−\" (U+2212) нельзя записать в кодировке 1251"},
      {"a TAB", "Тор\tжок", ""},
  };
  auto form = window();
  platform::TreeView* tree = form->TreeView1;
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  const QStringList shown = {"Тверь", ">Южная", ">Северная", "Ржев", ">Восточная"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.box.isEmpty()) {
      dialogs.input(c.pasted, prompt).ok(c.box).input(std::nullopt, prompt);
      form->N2->trigger();
      EXPECT_EQ(dialogs.boxes().value(1).caption, "Ошибка");
      EXPECT_EQ(dialogs.boxes().value(2).defaultText, c.pasted) << "asked again with the text to mend";
      dialogs.verify();
      EXPECT_EQ(shape(tree), shown);
      dialogs.ok(c.box);
    }
    tree->setFocus();
    tree->setSelectedNode(node(tree, "Ржев"));
    QTest::keyClick(tree, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, tree) << "no editor opened";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(c.pasted);
    QTest::keySequence(editor, QKeySequence::Paste);
    QTest::keyClick(editor, Qt::Key_Return);
    if (c.box.isEmpty()) {
      QApplication::processEvents();
      EXPECT_EQ(shape(tree), QStringList({"Тверь", ">Южная", ">Северная", "Тор жок", ">Восточная"}));
      break;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.pending() == 0; }, 10000)) << "no box";
    EXPECT_EQ(dialogs.boxes().value(0).caption, "Ошибка");
    dialogs.verify();
    EXPECT_EQ(shape(tree), shown);
  }
  dialogs.ok("Разделение на носители успешно сохранено!");
  form->N4->trigger();
  dialogs.verify();
  EXPECT_EQ(platform::IniFile(path("l", "regroups.ini")).readSectionValues("rgdata"),
            QStringList({"rgd0=Тверь", "rgd1=Тор жок"}));
}

TEST_F(DivisionWindow, UnknownSavedGroupIsNotSaved) {
  writeText("base1\\list\\regroups.ini",
            "[regroups]\r\nСеверная=\r\n[rgdata]\r\nrgd0=Тверь\r\n[rgd0]\r\nСтарая=7\r\n");
  auto form = window();
  EXPECT_EQ(shape(form->TreeView1), QStringList({"Тверь", ">Старая"}));
  dialogs.ok();
  EXPECT_FALSE(form->SaveDivision());
  EXPECT_EQ(readText("base1\\list\\regroups.ini"),
            "[regroups]\r\nСеверная=\r\n[rgdata]\r\nrgd0=Тверь\r\n[rgd0]\r\nСтарая=7\r\n");
}

TEST_F(DivisionWindow, Picture) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  auto form = window();
  snapshot(*form, "division_window");
  // The box's last line dragged onto a carrier: that line alone goes.
  form->ListBox1->setCurrentRow(form->ListBox1->count() - 1);
  form->TreeView1DragDrop(form->ListBox1, at(form->TreeView1, node(form->TreeView1, "Ржев")));
  snapshot(*form, "division_window_last_line_dragged");
}

} // namespace
