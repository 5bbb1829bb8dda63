#pragma once
// The tree view: the outline control with one column ("TVCOLUMN", no header) whose
// items are addressed by their nodes. Items carry a text, an image and a selected image
// from the control's image list, a value of the caller's and, with the check-box flag, a
// check box that changes no other item. Selecting an item expands its ancestors.

#include "llib/qt/LCocoaOutlineViewManager.h"
#include "llib/qt/LListViewHandlers.h"

inline constexpr const char* kTVColumnID = "TVCOLUMN";

class LCocoaTreeViewRowModel : public LCocoaOutlineViewRowModel {
public:
    LCocoaTreeViewRowModel() { canHaveChildRows = true; }
    // Every column answers the one item.
    LCocoaOutlineViewItemModel* itemForColumn(int) override { return &item; }
    LCocoaOutlineViewItemModel* getOrCreateItem(int) override { return &item; }

    LCocoaOutlineViewItemModel item;
};

class LCocoaTreeViewImpl : public LCocoaOutlineViewImpl {
public:
    LCocoaTreeViewImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    ~LCocoaTreeViewImpl() override;
    // The scroll view of that id over the window's content with a tree view in it.
    static LCocoaTreeViewImpl* Create(LMacWindow& window, int id, unsigned flags,
                                      const QRect& rect);

    // Bit 3: labels edited in place (click on the selected item, or the edit key);
    // bit 8: check boxes.
    void setDefaultSettingsAndFlags(unsigned flags);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
};

class LCocoaTreeViewManager : public LCocoaOutlineViewManager {
public:
    using Item = LCocoaOutlineViewNode*;
    static constexpr int kMinimumColumnWidth = 200;
    static constexpr int kIndentPerLevel = 16;

    LCocoaTreeViewManager(LCocoaTreeViewImpl* view, LMacWindow* window);
    // Makes the manager and hands it to the view.
    static LCocoaTreeViewManager* Create(LCocoaTreeViewImpl* view, LMacWindow* window);

    // Parent null: top level. After null, or not a child of the parent: appended.
    Item addItem(const char* text, Item parent, Item after, int image, uint64_t data);
    Item addItemFirst(const char* text, Item parent, int image, uint64_t data);
    Item addItemLast(const char* text, Item parent, int image, uint64_t data) {
        return addItem(text, parent, nullptr, image, data);
    }
    void setText(const char* text, Item item);
    // Into a 260-byte buffer, cut at a whole character; "" for no item.
    void getText(char* out, Item item) const;
    // An index outside the image list changes nothing.
    void setImage(int image, Item item);
    void setSelectedImage(int image, Item item);
    // 0 also when the item has none.
    int imageForItem(Item item) const;
    void setData(uint64_t data, Item item);
    uint64_t dataForItem(Item item) const;
    void deleteItem(Item item);
    Item getSelectedItem() const;
    // Expands the ancestors, then selects the item alone and scrolls to it; null
    // deselects all.
    void selectItem(Item item);
    int getItemIndex(Item item) const { return item ? indexOfNode(item) : -1; }
    Item getItem(int row) const { return treeNodeOfRow(row); }
    // In window pixels; the vertical origin given as minus the bottom.
    QRect getItemRect(Item item) const;
    Item getRoot() const;
    Item firstChildOfItem(Item item) const;
    Item nextSiblingOfItem(Item item) const;
    Item previousSiblingOfItem(Item item) const;
    void expandTreeRoot();
    void expandItem(Item item);
    void collapseItem(Item item);
    void changeCheckState(int row, bool check);
    bool isRowChecked(int row) const;
    int minimumColumnWidth() const { return m_minColumnWidth; }
    void fitColumn();

    bool isItemExpandable(const Node* node) const override { return node->HasChildren(); }

    // Hears the end of a label edit of an item still shown; not owned.
    LTreeViewLabelEditHandler* editHandler() const { return m_pEditHandler; }
    void setEditHandler(LTreeViewLabelEditHandler* handler) { m_pEditHandler = handler; }
    // Items can be dragged while a handler is set; not owned.
    LTreeViewDragHandler* tvDragHandler() const { return m_pDragHandler; }
    void setTvDragHandler(LTreeViewDragHandler* handler);
    void handleEndEditing(Node* node, int column, const QString& text) override;

private:
    Item AddAt(const char* text, Item parent, int index, int image, uint64_t data);
    void Redraw(Item item);

    int m_minColumnWidth = kMinimumColumnWidth;
    LTreeViewLabelEditHandler* m_pEditHandler = nullptr;
    LTreeViewDragHandler* m_pDragHandler = nullptr;
};
