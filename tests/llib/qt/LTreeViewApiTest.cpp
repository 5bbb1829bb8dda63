// The window's tree-view operations on a shown window, offscreen: the answers for an id
// that is not a tree, where items go, selecting from the program (quietly, expanding the
// ancestors) against the user's selection, and the check-box flag.
#include "LControlTestWindow.h"
#include "tests/common/LTestEnvironment.h"

#include "llib/qt/LCocoaTreeView.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

namespace {

// Drives the TV operations of a window by control id, then reads the outcome back from the tree's
// model and view. The fixture holds a tree prepared with TVInit, one left without it, and a list.
// Tests build items through the window and keep the returned nodes as handles for parents,
// positions and selection. What the window sends piles up in window.commands, so an empty list
// there means that an operation was quiet.
constexpr int kTree = 80;
constexpr int kList = 81;
constexpr int kBareTree = 82; // no TVInit
constexpr int kMissing = 83;
constexpr int kSelect = 801;

using Node = LCocoaOutlineViewNode;

class TreeApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open(500, 400);
        window.AddTreeView(kTree, LTreeFlags());
        window.MoveControlPixels(kTree, 10, 10, 300, 300);
        window.TVInit(kTree);
        // Registered before any test runs, so an empty command list later means silence, not the
        // lack of a command to send.
        window.HandleTVSelChange(kTree, kSelect);
        window.AddTreeView(kBareTree, LTreeFlags());
        window.AddList(kList);
    }
    LCocoaTreeViewImpl* Tree(int id = kTree) {
        return window.ScrollableControlGetImplById<LCocoaTreeViewImpl>(id);
    }
    // Reads the stored nodes, not the rows on show, so a collapsed parent lists its children too.
    std::vector<std::string> Children(Node* parent) {
        std::vector<std::string> texts;
        for (const auto& child : parent->children)
            texts.push_back(*child->row->getColumnText(0));
        return texts;
    }

    // Declared before the window, so it is built first and destroyed last.
    tallion_test::TemporaryHome home;
    LControlTestWindow window;
};

TEST_F(TreeApiTest, AnIdOfAnotherKindAnswersNull) {
    Node* item = window.TVAddItem(kTree, "本物", 0, 1, nullptr, nullptr);
    for (int id : {kList, kBareTree, kMissing}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(window.TVAddItem(id, "a", 0, 0, nullptr, nullptr), nullptr);
        EXPECT_EQ(window.TVAddItemFirst(id, "a", 0, 0, nullptr), nullptr);
        EXPECT_EQ(window.TVGetSel(id), nullptr);
        window.TVSelectItem(id, item);
        window.HandleTVSelChange(id, kSelect);
    }
    // A node of this tree handed to another tree, and the root, are refused.
    window.TVInit(kBareTree);
    EXPECT_EQ(window.TVAddItem(kBareTree, "a", 0, 0, nullptr, item), nullptr);
    // An item added with a null parent hangs from the tree's hidden root, so its parent is that
    // root.
    window.TVSelectItem(kTree, item->parent);
    EXPECT_EQ(window.TVGetSel(kTree), nullptr);
    EXPECT_EQ(window.TVGetSel(kBareTree), nullptr); // empty tree
}

TEST_F(TreeApiTest, ItemsGoWhereAskedAndSelectingExpandsTheAncestorsQuietly) {
    Node* fruit = window.TVAddItem(kTree, "果物", 0, 1, nullptr, nullptr);
    Node* tools = window.TVAddItem(kTree, "工具", 0, 2, nullptr, nullptr);
    Node* apple = window.TVAddItem(kTree, "りんご", 0, 3, nullptr, fruit);
    window.TVAddItem(kTree, "みかん", 0, 4, nullptr, fruit);
    window.TVAddItem(kTree, "なし", 0, 5, apple, fruit); // after apple
    window.TVAddItem(kTree, "もも", 0, 6, tools, fruit); // after of another parent: last
    window.TVAddItemFirst(kTree, "いちご", 0, 7, fruit);
    window.TVAddItemFirst(kTree, "野菜", 0, 8, nullptr);
    // The order builds up as りんご, みかん; then なし goes in after りんご, もも to the end and いちご to the
    // front.
    EXPECT_EQ(Children(fruit),
              (std::vector<std::string>{"いちご", "りんご", "なし", "みかん", "もも"}));
    EXPECT_EQ(Children(fruit->parent), (std::vector<std::string>{"野菜", "果物", "工具"}));

    Node* kind = window.TVAddItem(kTree, "ふじ", 0, 9, nullptr, apple);
    Node* deep = window.TVAddItem(kTree, "青森産", 0, 10, nullptr, kind);
    // Lets work left over from building run first, so that the list cleared next holds only what
    // selecting sends.
    Settle();
    window.commands.clear();
    EXPECT_FALSE(Tree()->isExpanded(Tree()->baseManager()->model()->IndexOfNode(fruit)));
    // The item lies three levels below fruit, and none of the nodes between was expanded by hand.
    window.TVSelectItem(kTree, deep);
    EXPECT_EQ(window.TVGetSel(kTree), deep);
    auto* model = Tree()->baseManager()->model();
    for (Node* ancestor : {fruit, apple, kind})
        EXPECT_TRUE(Tree()->isExpanded(model->IndexOfNode(ancestor)));
    window.TVSelectItem(kTree, nullptr);
    EXPECT_EQ(window.TVGetSel(kTree), nullptr);
    // A command sent late would show up only once pending events have run.
    Settle();
    EXPECT_TRUE(window.commands.empty());

    // The user's click is heard.
    QRect row = Tree()->visualRect(model->IndexOfNode(tools));
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, row.center());
    Settle();
    EXPECT_EQ(window.TVGetSel(kTree), tools);
    EXPECT_EQ(window.commands, (std::vector<int>{kSelect}));
}

TEST_F(TreeApiTest, TheCheckBoxFlagGivesEveryItemACheckBox) {
    constexpr int kChecked = 84;
    window.AddTreeView(kChecked, LTreeFlags(0x100));
    window.TVInit(kChecked);
    for (int id : {kTree, kChecked}) {
        Node* parent = window.TVAddItem(id, "親", 0, 0, nullptr, nullptr);
        Node* child = window.TVAddItem(id, "子", 0, 0, nullptr, parent);
        window.TVSelectItem(id, child);
        auto* model = Tree(id)->baseManager()->model();
        // In Qt an invalid check state means no box at all, while an unticked box still has a
        // valid value. The fixture's tree, made without the flag, is the counter-case.
        for (Node* node : {parent, child})
            EXPECT_EQ(model->data(model->IndexOfNode(node), Qt::CheckStateRole).isValid(),
                      id == kChecked);
    }
}

} // namespace
