// The window's tree-view operations: creating a tree, adding items under their nodes and
// selecting them from the program.
#include "llib/qt/LCocoaTreeView.h"
#include "llib/qt/LMacWindow.h"

namespace {
// Where a tree waits until the layout moves it.
const QRect kParkingFrame(0, 0, 500, 30);

// The operations on an existing tree come through this lookup, directly or by way of
// TreeManagerOfId, and do nothing when it yields null.
LCocoaTreeViewImpl* TreeOfId(const LMacWindow& window, int id) {
    return window.ScrollableControlGetImplById<LCocoaTreeViewImpl>(id);
}

// Null in two cases: there is no tree with this id, or TVInit has not yet given it a controller.
// The cast relies on TVInit, which attaches an LCocoaTreeViewManager.
LCocoaTreeViewManager* TreeManagerOfId(const LMacWindow& window, int id) {
    LCocoaTreeViewImpl* tree = TreeOfId(window, id);
    return tree ? static_cast<LCocoaTreeViewManager*>(tree->baseManager()) : nullptr;
}

// A node handed back by a caller: an item of this tree (null stays null).
bool IsItemOf(LCocoaTreeViewManager* manager, const LCocoaOutlineViewNode* node) {
    if (!node || !node->row)
        return false;
    // Climbs to the topmost ancestor. An item of another tree ends at that tree's root, so the
    // comparison below turns it away.
    while (node->parent)
        node = node->parent;
    return node == manager->rootNode();
}
} // namespace

// The new tree has no controller yet: call TVInit before adding items, or they are refused.
void LMacWindow::AddTreeView(int id, const LTreeFlags& flags) {
    if (hWindow)
        LCocoaTreeViewImpl::Create(*this, id, flags.value, kParkingFrame);
}

void LMacWindow::TVInit(int id) {
    // A second call keeps the controller, so the nodes handed out stay valid.
    LCocoaTreeViewImpl* tree = TreeOfId(*this, id);
    if (tree && !tree->baseManager())
        LCocoaTreeViewManager::Create(tree, this);
}

// The command is kept by the controller, so a call made before TVInit is lost.
void LMacWindow::HandleTVSelChange(int id, int command) {
    if (LCocoaTreeViewManager* manager = TreeManagerOfId(*this, id))
        manager->setSelectionChangeCommand(command);
}

// Returns the new node, which later calls can pass as parent, or null if nothing was added. A null
// parent goes through to the controller, while a parent from another tree is refused.
LCocoaOutlineViewNode* LMacWindow::TVAddItem(int id, const char* text, int image,
                                             unsigned long data, LCocoaOutlineViewNode* after,
                                             LCocoaOutlineViewNode* parent) {
    LCocoaTreeViewManager* manager = TreeManagerOfId(*this, id);
    if (!manager || (parent && !IsItemOf(manager, parent)))
        return nullptr;
    return manager->addItem(text, parent, after, image, data);
}

LCocoaOutlineViewNode* LMacWindow::TVAddItemFirst(int id, const char* text, int image,
                                                  unsigned long data,
                                                  LCocoaOutlineViewNode* parent) {
    LCocoaTreeViewManager* manager = TreeManagerOfId(*this, id);
    if (!manager || (parent && !IsItemOf(manager, parent)))
        return nullptr;
    return manager->addItemFirst(text, parent, image, data);
}

// Selects without notifying the program of its own change. A null node is passed on to the
// controller; a node of another tree leaves the selection as it was.
void LMacWindow::TVSelectItem(int id, LCocoaOutlineViewNode* node) {
    LCocoaTreeViewManager* manager = TreeManagerOfId(*this, id);
    if (!manager || (node && !IsItemOf(manager, node)))
        return;
    manager->expandTreeRoot();
    // Both flags are saved because the caller may already have notices switched off. Writing a
    // plain false afterwards would turn them on again too early.
    bool ignored = manager->ignoresSelectionNotices();
    bool received = manager->receivedSelectionNotice();
    manager->setIgnoreSelectionNotices(true);
    manager->selectItem(node);
    manager->setIgnoreSelectionNotices(ignored);
    // Only a mark made by this selection is wiped. If one was already set on entry, it stays for
    // whoever has yet to read it.
    if (!received)
        manager->clearReceivedSelectionNotice();
}

LCocoaOutlineViewNode* LMacWindow::TVGetSel(int id) {
    LCocoaTreeViewManager* manager = TreeManagerOfId(*this, id);
    return manager ? manager->getSelectedItem() : nullptr;
}
