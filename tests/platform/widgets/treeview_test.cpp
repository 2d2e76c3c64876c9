/*
 * Drags rows from a list box onto a tree and checks where they land, which sources are refused and
 * how nodes are numbered. Each test builds a ListEditor, whose two callbacks stand for the owner
 * of the widgets: onDragOver notes the source and accepts or refuses it, and onDragDrop moves the
 * selected rows. The tests choose a point from a node's rectangle, run the drag through
 * dragAndDrop and then read both widgets.
 */
#include "tests/support/form_driver.h"

#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"

#include <QHBoxLayout>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A box of free persons beside a tree of groups, wired the way the list
// editor wires them: the tree takes drops from the box and from itself, the
// selected box rows go to the end of the root under the pointer.
struct ListEditor {
  QWidget window;
  ListBox* box = new ListBox;
  TreeView* tree = new TreeView;
  // Sources in the order onDragOver saw them, the refused ones included, since each is noted
  // before the answer.
  QList<QWidget*> sources;

  ListEditor() {
    // Adding the widgets to the window's layout makes the window their parent, so it deletes both
    // and the plain pointers need no delete.
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(tree);
    box->addRow(QStringLiteral("Иванов Иван Иванович, 01.02.1970"), QStringLiteral("K1"));
    box->addRow(QStringLiteral("Петров Петр Петрович, 03.04.1980"), QStringLiteral("K2"));
    box->addRow(QStringLiteral("Сидоров Сидор Сидорович, 05.06.1990"), QStringLiteral("K3"));
    QTreeWidgetItem* first = tree->addRoot(QStringLiteral("1. Центральная"));
    tree->addChild(first, QStringLiteral("1. Смирнов Олег Павлович, 07.08.1960"), QStringLiteral("K9"));
    tree->addRoot(QStringLiteral("2. Северная"));
    tree->expandAll();
    box->dragDrop().setDragSource(true);
    tree->dragDrop().setDragSource(true);
    tree->dragDrop().onDragOver = [this](QWidget* source, const QPoint&) {
      sources << source;
      return source == box || source == tree;
    };
    tree->dragDrop().onDragDrop = [this](QWidget* source, const QPoint& pos) {
      // A drop on an entry is raised to the root above it, so the new nodes go beside that entry
      // and not under it. A drop from the tree itself passes onDragOver but changes nothing here.
      QTreeWidgetItem* root = TreeView::rootOf(tree->nodeAt(pos));
      if (!root || source != box) return;
      const QList<int> rows = box->selectedRows();
      // Each added node becomes the selected one, so the last one added stays selected.
      for (int row : rows)
        tree->setSelectedNode(tree->addChild(root, box->item(row)->text(), box->keyOf(row)));
      // Removes from the last row back, so the remaining numbers stay right: with rows 0 and 2,
      // taking 0 first would move row 2 to 1. takeItem hands the item over, hence the delete.
      for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        delete box->takeItem(*it);
    };
    window.resize(600, 300);
    window.show();
  }
};

} // namespace

TEST(TreeView, DropFromTheBoxAddsToTheRootUnderThePointer) {
  ListEditor editor;
  editor.box->item(0)->setSelected(true);
  editor.box->item(2)->setSelected(true);
  QTreeWidgetItem* entry = editor.tree->topLevelItem(0)->child(0);
  // The entry is visible because the constructor expanded the tree; a collapsed one would have no
  // rectangle to aim at.
  const QPoint onEntry = editor.tree->visualItemRect(entry).center();
  ASSERT_EQ(editor.tree->nodeAt(onEntry), entry) << "hit test";

  EXPECT_TRUE(dragAndDrop(editor.box, editor.tree, onEntry));

  QTreeWidgetItem* root = editor.tree->topLevelItem(0);
  // One entry was there before, and the two selected rows follow it in box order.
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Иванов Иван Иванович, 01.02.1970"));
  EXPECT_EQ(TreeView::keyOf(root->child(2)), QStringLiteral("K3"));
  EXPECT_EQ(editor.tree->selectedNode(), root->child(2));
  ASSERT_EQ(editor.box->count(), 1);
  EXPECT_EQ(editor.box->keyOf(0), QStringLiteral("K2"));
  EXPECT_EQ(editor.sources.constLast(), editor.box);
}

TEST(TreeView, DropFromAnotherSourceIsRefused) {
  ListEditor editor;
  ListBox stranger;
  // A row is selected so that a drop handled by mistake would have something to move.
  editor.box->item(0)->setSelected(true);
  const QPoint onRoot = editor.tree->visualItemRect(editor.tree->topLevelItem(1)).center();
  EXPECT_FALSE(dragAndDrop(&stranger, editor.tree, onRoot));
  EXPECT_EQ(editor.tree->topLevelItem(1)->childCount(), 0);
  EXPECT_EQ(editor.box->count(), 3);
}

// Nodes are numbered from 0, each root followed by its children, whether shown or not: the first
// root is 0, its child 1, the second root 2. With three nodes, index 3 is past the end and gives
// null.
TEST(TreeView, AbsoluteIndexCountsCollapsedNodes) {
  ListEditor editor;
  editor.tree->collapseAll();
  QTreeWidgetItem* second = editor.tree->topLevelItem(1);
  EXPECT_EQ(editor.tree->nodeCount(), 3);
  EXPECT_EQ(editor.tree->absoluteIndex(second), 2);
  EXPECT_EQ(editor.tree->nodeAtAbsoluteIndex(1), editor.tree->topLevelItem(0)->child(0));
  EXPECT_EQ(editor.tree->nodeAtAbsoluteIndex(3), nullptr);
  EXPECT_EQ(TreeView::rootOf(editor.tree->nodeAtAbsoluteIndex(1)), editor.tree->topLevelItem(0));
  editor.tree->expandAll();
  // The second root has no children, so it need not report itself expanded.
  EXPECT_TRUE(second->isExpanded() || second->childCount() == 0);
  EXPECT_TRUE(editor.tree->topLevelItem(0)->isExpanded());
}
