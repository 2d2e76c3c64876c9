// The reference to a tree node that cannot dangle.
#include "lists/entryref.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(EntryRef, FindsItsNodeWhereverItMovesAndNothingOnceItIsGone) {
  QTreeWidget tree;
  auto* first = new QTreeWidgetItem(&tree, QStringList("first"));
  auto* second = new QTreeWidgetItem(&tree, QStringList("second"));
  auto* entry = new QTreeWidgetItem(first, QStringList("entry"));

  EntryRef ref;
  EXPECT_FALSE(ref.isSet());
  EXPECT_EQ(ref.in(&tree), nullptr);
  ref.set(&tree, entry);
  EXPECT_TRUE(ref.isSet());
  EXPECT_EQ(ref.in(&tree), entry);

  // Moved under another root it is still the same node.
  second->addChild(first->takeChild(0));
  EXPECT_EQ(ref.in(&tree), entry);
  // Another tree does not hold it.
  QTreeWidget other;
  EXPECT_EQ(ref.in(&other), nullptr);

  // Deleted, and a new node made in its stead: the reference finds nothing.
  delete entry;
  auto* fresh = new QTreeWidgetItem(second, QStringList("entry"));
  EXPECT_EQ(ref.in(&tree), nullptr);
  EXPECT_TRUE(ref.isSet());

  // A new node replaces the noted one; reset forgets it.
  EntryRef again;
  again.set(&tree, first);
  again.set(&tree, fresh);
  EXPECT_EQ(again.in(&tree), fresh);
  again.reset();
  EXPECT_EQ(again.in(&tree), nullptr);
  again.set(&tree, nullptr);
  EXPECT_FALSE(again.isSet());
}

} // namespace
