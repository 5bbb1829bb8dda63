#pragma once
// The native tool bar of a window: a QToolBar of tool buttons with the label under the
// icon, flexible spaces, and drop-down buttons whose arrow (split) or whole face sends
// the drop-down command. Every click comes back to the window as a command.

#include "llib/gen/LVector.h"
#include "llib/qt/LToolBar.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QToolBar>
#include <QToolButton>

class LMacWindow;
class QAction;

// A tool button with a drop-down arrow: whole (every click is the drop-down) or split
// (the part right of the divider is). Reached by Tab, it opens its menu on the keys of the
// pull-down lists (Alt+Down, Alt+Up, F4); Space presses its face.
class LCocoaDropDownButton : public QToolButton {
public:
    LCocoaDropDownButton(QWidget* parent, bool whole);

    void setWholeType() { bWholeType = true; }
    void setDropDownCommand(int command) { _dropDownCommand = command; }
    int dropDownCommand() const { return _dropDownCommand; }
    bool isSplitTypeArrowClicked() const { return bSplitTypeArrowClicked; }
    bool isWholeType() const { return bWholeType; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool bSplitTypeArrowClicked = false;
    bool bWholeType;
    int _dropDownCommand = 0;
};

// One item: its record, the button and the action that places it in the tool bar.
struct LCocoaToolbarItemImpl {
    const LToolBar::ToolBarItem* pItem = nullptr;
    QPointer<QToolButton> itemButton;
    QPointer<QAction> action;
    int _commandID = -1;
    int _iconID = -1;
};

class LCocoaToolbarImpl {
public:
    LCocoaToolbarImpl(LMacWindow* window, const char* toolbarID);
    ~LCocoaToolbarImpl();
    LCocoaToolbarImpl(const LCocoaToolbarImpl&) = delete;
    LCocoaToolbarImpl& operator=(const LCocoaToolbarImpl&) = delete;

    void setItems(const LVector<const LToolBar::ToolBarItem*>* items) { pItems = items; }
    const LVector<const LToolBar::ToolBarItem*>* items() const { return pItems; }
    void createItems();
    void resetItems();
    void destroyToolbar();
    void showToolbar(bool show);
    bool isToolbarVisible() const;
    void enableItem(int command, bool enable);
    bool isItemEnabled(int command) const;
    void showItem(int command, bool visible);
    bool isItemVisible(int command) const;
    void setItemLabel(int command, const char* label);
    void setItemIcon(int command, int iconID);
    void setItemTooltip(int command, const char* tooltip);
    void selectItem(int command, bool selected);
    bool isItemSelected(int command) const;
    void setDropDownCommand(int command, int dropDownCommand);
    // The item's extent in the window's coordinates, as high as the tool bar, y 0.
    QRect getDropDownItemBounds(int command) const;
    void handleItemClick(QToolButton* sender);

    QToolBar* toolbar() const { return tlbr; }
    // The buttons in tool-bar order, visible or not (the flexible spaces left out).
    QList<QToolButton*> buttons() const;

private:
    LCocoaToolbarItemImpl* Find(int command) const;
    LCocoaToolbarItemImpl* createItem(size_t index);
    void setItemString(LCocoaToolbarItemImpl& item, const char* label);

    QPointer<QToolBar> tlbr;
    LMacWindow* pWindow;
    const LVector<const LToolBar::ToolBarItem*>* pItems = nullptr;
    QList<LCocoaToolbarItemImpl*> arrItems;
    QString m_identifier;
};
