// The tree view on real widgets, on the offscreen platform.
#include "LControlTestWindow.h"

#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LCocoaTreeView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Tests the tree through its manager instead of through a window and an id. The manager adds,
// moves through, selects and checks items, the widget shows them, and the window records the
// commands sent. Item pointers returned by the add calls are the handles for all later questions,
// while row numbers depend on what is expanded at the time. The label-edit test builds its own
// trees, because the flags differ from pass to pass.
constexpr int kTree = 1000;
constexpr int kSelectionCommand = 1001;

class TreeViewTest : public ::testing::Test {
protected:
    // The manager is created on an existing tree, so the order is window, tree, manager. The flag
    // 0x100 is the one that gives items check boxes.
    void SetUp() override {
        window.Open();
        tree = LCocoaTreeViewImpl::Create(window, kTree, 0x100, QRect(10, 10, 300, 300));
        manager = LCocoaTreeViewManager::Create(tree, &window);
        manager->setSelectionChangeCommand(kSelectionCommand);
    }
    // getText fills a buffer of the caller's; copying it into a string lets the tests compare and
    // store labels.
    std::string Text(LCocoaTreeViewManager::Item item) const {
        char text[260];
        manager->getText(text, item);
        return text;
    }
    // Counts one command only, so others that the window records do not disturb the result.
    int Count(int command) const {
        return int(std::count(window.commands.begin(), window.commands.end(), command));
    }

    LControlTestWindow window;
    LCocoaTreeViewImpl* tree = nullptr;
    LCocoaTreeViewManager* manager = nullptr;
};

TEST_F(TreeViewTest, AddingPlacesItemsAndWidensForDepth) {
    // The arguments are label, parent, the sibling to follow, image index and a number kept with
    // the item, which dataForItem returns.
    auto* a = manager->addItem("a", nullptr, nullptr, -1, 1);
    auto* b = manager->addItem("b", nullptr, nullptr, -1, 2);
    auto* a1 = manager->addItem("a1", a, nullptr, -1, 0);
    auto* a2 = manager->addItem("a2", a, a1, -1, 0);
    manager->addItem("a3", a, b, -1, 0); // b is not a child of a: appended
    auto* a0 = manager->addItemFirst("a0", a, -1, 0);
    // The children of a now stand as a0, a1, a2, a3.
    EXPECT_EQ(Text(manager->firstChildOfItem(a)), "a0");
    EXPECT_EQ(manager->previousSiblingOfItem(a0), nullptr);
    EXPECT_EQ(Text(manager->nextSiblingOfItem(a2)), "a3");
    EXPECT_EQ(Text(manager->previousSiblingOfItem(manager->nextSiblingOfItem(a2))), "a2");
    // getRoot answers the first top-level item, not a hidden node above it.
    EXPECT_EQ(manager->getRoot(), a);
    EXPECT_EQ(manager->minimumColumnWidth(), 216);
    // Adding at the front leaves the minimum width alone even at a new depth. The addItem that
    // follows at the same depth raises it by 16, from 216 to 232.
    manager->addItemFirst("deep first", a1, -1, 0);
    EXPECT_EQ(manager->minimumColumnWidth(), 216);
    manager->addItem("deep", a1, nullptr, -1, 0);
    EXPECT_EQ(manager->minimumColumnWidth(), 232);
    EXPECT_GE(tree->header()->sectionSize(0), 232);

    // Rows count the visible items only: collapsed children are not rows.
    EXPECT_EQ(manager->rowCount(), 2u);
    EXPECT_EQ(manager->getItemIndex(b), 1);
    EXPECT_EQ(manager->getItemIndex(a1), -1);
    // The rows become a, a0, a1, a2, a3, b. That makes six, with a1 at 2 and b at 5; the children
    // of a1 stay hidden because a1 itself is still collapsed.
    manager->expandItem(a);
    EXPECT_EQ(manager->rowCount(), 6u);
    EXPECT_EQ(manager->getItemIndex(b), 5);
    EXPECT_EQ(manager->getItem(2), a1);
    EXPECT_EQ(manager->dataForItem(b), 2u);
    EXPECT_EQ(manager->dataForItem(nullptr), 0u);

    // Names end with a number: 2 before 10, at every level.
    auto* x10 = manager->addItem("x10", a1, nullptr, -1, 0);
    // Added after x10, so the wanted order cannot come from the order of adding.
    manager->addItem("x2", a1, nullptr, -1, 0);
    (void)x10;
    tree->setSortableHeader(true);
    manager->sortRows();
    std::vector<std::string> under;
    for (auto* item = manager->firstChildOfItem(a1); item; item = manager->nextSiblingOfItem(item))
        under.push_back(Text(item));
    // Before sorting the order was deep first, deep, x10, x2. A plain text comparison would leave
    // x10 ahead of x2, as the character 1 sorts before 2.
    EXPECT_EQ(under, (std::vector<std::string>{"deep", "deep first", "x2", "x10"}));
}

TEST_F(TreeViewTest, SelectingExpandsAncestorsAndChecksStayApart) {
    auto* top = manager->addItem("会社", nullptr, nullptr, -1, 0);
    auto* middle = manager->addItem("書類", top, nullptr, -1, 0);
    auto* leaf = manager->addItem("請求書", middle, nullptr, -1, 0);
    manager->addItem("見積書", middle, nullptr, -1, 0);
    window.commands.clear();

    // The manager's selectItem does send the selection command, unlike the window's TVSelectItem,
    // which is quiet.
    manager->selectItem(leaf);
    EXPECT_TRUE(tree->isExpanded(manager->model()->IndexOfNode(top)));
    EXPECT_TRUE(tree->isExpanded(manager->model()->IndexOfNode(middle)));
    EXPECT_EQ(manager->getSelectedItem(), leaf);
    // With both ancestors open the rows are top 0, middle 1, leaf 2.
    EXPECT_EQ(manager->getItemIndex(leaf), 2);
    EXPECT_EQ(manager->selectedRows(), std::vector<int>{2});
    EXPECT_FALSE(manager->getItemRect(leaf).isEmpty());
    // The y is negative although the row is on view, so these rectangles do not count downwards
    // from the top as Qt's visualRect does.
    EXPECT_LT(manager->getItemRect(leaf).y(), 0);

    // A reload (an added item) keeps the selection and sends no command; the command
    // went once for the selection itself.
    EXPECT_EQ(Count(kSelectionCommand), 1);
    manager->addItem("納品書", middle, nullptr, -1, 0);
    EXPECT_EQ(manager->getSelectedItem(), leaf);
    EXPECT_EQ(Count(kSelectionCommand), 1);
    EXPECT_TRUE(tree->isExpanded(manager->model()->IndexOfNode(middle)));

    // Row 1 is middle. Its parent in row 0 and its child in row 2 must not follow it, and a row of
    // -1 counts as unchecked.
    manager->changeCheckState(1, true);
    EXPECT_TRUE(manager->isRowChecked(1));
    EXPECT_FALSE(manager->isRowChecked(0));
    EXPECT_FALSE(manager->isRowChecked(2));
    EXPECT_FALSE(manager->isRowChecked(-1));

    char text[260];
    // The buffer is not initialised, so the empty string can only come from the call: a null item
    // still writes a terminated text.
    manager->getText(text, nullptr);
    EXPECT_STREQ(text, "");
    manager->selectItem(nullptr);
    EXPECT_EQ(manager->getSelectedItem(), nullptr);

    // The three children go with their parent, which leaves top as the only row.
    manager->deleteItem(middle);
    EXPECT_EQ(manager->rowCount(), 1u);
    EXPECT_EQ(manager->firstChildOfItem(top), nullptr);
}

TEST_F(TreeViewTest, SelectedImageShowsOnTheSelectedRowOnly) {
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    manager->setImageList({red, blue});
    auto* a = manager->addItem("a", nullptr, nullptr, 0, 0);
    auto* b = manager->addItem("b", nullptr, nullptr, -1, 0);
    EXPECT_EQ(manager->imageForItem(a), 0);
    // An item added with image -1 reads back as image 0.
    EXPECT_EQ(manager->imageForItem(b), 0);
    // Index 5 lies beyond the list of two, and the item still answers 0.
    manager->setImage(5, b);
    EXPECT_EQ(manager->imageForItem(b), 0);
    manager->setSelectedImage(1, a);
    // Asks the model for the decoration, as the view does when painting, and samples one pixel. No
    // pixmap gives an invalid colour, which equals neither red nor blue.
    auto shown = [&](LCocoaTreeViewManager::Item item) {
        QPixmap pixmap =
            manager->model()->IndexOfNode(item).data(Qt::DecorationRole).value<QPixmap>();
        return pixmap.isNull() ? QColor() : QColor(pixmap.toImage().pixel(1, 1));
    };
    EXPECT_EQ(shown(a), QColor(Qt::red));
    manager->selectItem(a);
    EXPECT_EQ(shown(a), QColor(Qt::blue));
    // Moving the selection away must bring back the normal image of a.
    manager->selectItem(b);
    EXPECT_EQ(shown(a), QColor(Qt::red));
}

// Stands in for the program's side of label editing: it keeps a record of each edit and, when it
// has a manager, writes the new text into the item. The text is copied into a string, so a record
// does not depend on the pointer passed in.
class RecordingLabelEdit : public LTreeViewLabelEditHandler {
public:
    void EvTVLabelEditChanged(int tree, void* item, const char* text) override {
        edits.push_back({tree, item, text});
        if (manager)
            manager->setText(text, static_cast<LCocoaTreeViewManager::Item>(item));
    }
    struct Edit {
        int tree;
        void* item;
        std::string text;
    };
    std::vector<Edit> edits;
    LCocoaTreeViewManager* manager = nullptr;
};

TEST(TreeLabelEditTest, ClickOnTheSelectedItemEditsItsLabelOnlyWithTheEditFlag) {
    LControlTestWindow window;
    window.Open();
    // The bit 0x8 allows label editing; the second pass has no flags and must leave the click
    // without effect.
    for (unsigned flags : {0x8u, 0x0u}) {
        SCOPED_TRACE(flags);
        auto* tree = LCocoaTreeViewImpl::Create(window, kTree, flags, QRect(10, 10, 300, 300));
        auto* manager = LCocoaTreeViewManager::Create(tree, &window);
        RecordingLabelEdit handler;
        handler.manager = manager;
        manager->setEditHandler(&handler);
        manager->addItem("見積書", nullptr, nullptr, -1, 0);
        auto* item = manager->addItem("請求書", nullptr, nullptr, -1, 0);
        // Selected by the program beforehand, so the click lands on an item that is already
        // selected, which is the condition for editing.
        manager->selectItem(item);
        Settle();

        // A click on the item already selected opens its editor.
        QRect cell = tree->visualRect(manager->model()->IndexOfNode(item));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
        // Looked up afresh on each call, because Qt creates the editor as a child of the viewport
        // when editing starts and removes it afterwards.
        auto editor = [&] { return tree->viewport()->findChild<QLineEdit*>(); };
        // An editor that must not open is given a while to show up all the same.
        bool opened =
            RunUntil([&] { return editor() && editor()->isVisible(); }, flags == 0 ? 900 : 60000);
        char text[260];
        if (flags == 0) {
            EXPECT_FALSE(opened);
        } else {
            ASSERT_TRUE(opened);
            EXPECT_EQ(editor()->text(), "請求書");
            editor()->setText("納品書");
            // Return commits the editor, and only a commit reaches the handler.
            QTest::keyClick(editor(), Qt::Key_Return);
            RunUntil([&] { return !handler.edits.empty(); });
            ASSERT_EQ(handler.edits.size(), 1u);
            EXPECT_EQ(handler.edits[0].tree, kTree);
            EXPECT_EQ(handler.edits[0].item, item);
            EXPECT_EQ(handler.edits[0].text, "納品書");
            // The label is what the handler wrote.
            manager->getText(text, item);
            EXPECT_STREQ(text, "納品書");
        }
        // Both passes use the same id, so this tree has to go before the next is made. It also
        // goes before the handler it points to, which lives until the end of the pass.
        delete window.GetControl(kTree);
        Settle();
    }
}

TEST_F(TreeViewTest, ImagesByResourceIdAndIconsOnce) {
    // Images are found as png/<id>.png below the resource folder, hence the subfolder and the
    // numeric file names.
    QTemporaryDir resources;
    ASSERT_TRUE(QDir(resources.path()).mkpath("png"));
    for (auto [name, colour] : {std::pair{"7", Qt::red}, std::pair{"9", Qt::blue}}) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(resources.path() + "/png/" + name + ".png"));
    }
    LGuiSetImageResourcesFolder(resources.path().toLocal8Bit().constData());
    auto colourOf = [&](size_t i) { return QColor(manager->images()[i].toImage().pixel(1, 1)); };

    // 8 has no image; the list ends at 0, so 5 is not read.
    const uint32_t ids[] = {7, 8, 9, 0, 5};
    manager->setImages(ids);
    // The missing 8 leaves no gap: 7 takes index 0 and 9 takes index 1.
    ASSERT_EQ(manager->images().size(), 2u);
    EXPECT_EQ(colourOf(0), QColor(Qt::red));
    EXPECT_EQ(colourOf(1), QColor(Qt::blue));

    LGuiIcon icons[2] = {LGuiIcon(9), LGuiIcon(404)};
    // Resource 9 is in the list already through setImages, yet the icon gets an entry of its own
    // at 2. Reuse applies to icons that were added as icons.
    EXPECT_EQ(manager->setIcon(&icons[0]), 2);
    EXPECT_EQ(manager->setIcon(&icons[1]), -1); // no such image
    EXPECT_EQ(manager->setIcon(nullptr), -1);
    LGuiIcon red(7);
    manager->setIcons(icons, 2); // the first is in the list already
    manager->setIcons(&red, 1);
    // The call with two icons adds nothing, since one is known and the other has no image. Icon 7
    // then takes index 3, giving red, blue, blue, red.
    ASSERT_EQ(manager->images().size(), 4u);
    EXPECT_EQ(colourOf(3), QColor(Qt::red));
    // The folder was set by a free function and not on the fixture's objects, so it is cleared
    // here before the temporary folder disappears.
    LGuiSetImageResourcesFolder(nullptr);
}

} // namespace
