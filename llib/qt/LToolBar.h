#pragma once
// The tool bar of one window: a constant table of items with the window's key map,
// enabled, hidden and queried by command id. The tool bar keeps copies of the records,
// puts each item's shortcut into its tooltip, appends the standard items, remembers its
// item list and visibility in the user settings and drives the native tool bar. Main
// thread only.

#include "llib/gen/LKey.h"
#include "llib/gen/LString.h"
#include "llib/gen/LVector.h"
#include "llib/graphics/LGeometry.h"
#include "llib/qt/LCocoaMenu.h"

#include <cstddef>
#include <cstdint>

class LCocoaToolbarImpl;
class LMacWindow;
class QWidget;

class LToolBar {
public:
    // One row of a tool-bar table. Kinds: 0 (and any other) a plain button, 2 a button
    // left out of the known-item list, 3/8/11/17 a split drop-down, 9/16/18 a whole
    // drop-down, 5 a flexible space, 6 a separator (never placed), 7/8/9/14 selectable,
    // 10/15/17/18 the check look.
    struct ToolBarItem {
        uint8_t nType = 0;
        int iCommand = 0;
        int iIconID = 0;
        const char* szName = nullptr;
        const char* szLabel = nullptr;
        const char* szTooltip = nullptr;
        bool bReserved1 = false;
        // The copy's tooltip text was allocated by the tool bar.
        bool bTooltipAllocated = false;
        uint16_t uReserved2 = 0;
        uint8_t uReserved3 = 0;
        bool bReserved4 = false;
    };

    LToolBar();
    virtual ~LToolBar();
    LToolBar(const LToolBar&) = delete;
    LToolBar& operator=(const LToolBar&) = delete;

    virtual void SetToolBar(LMacWindow& window, const ToolBarItem* items, size_t count,
                            const LKeyToCommandMap* map, size_t mapCount);
    virtual void SetToolBarSmallIcons(LMacWindow& window, const ToolBarItem* items, size_t count,
                                      const LKeyToCommandMap* map, size_t mapCount);

    // The settings key; called before the tool bar is set.
    void SetToolBarName(const char* name);
    void _SetToolBar(LMacWindow& window, const ToolBarItem* items, size_t count,
                     const LKeyToCommandMap* map, size_t mapCount);
    // With a flexible space and Help after the window's items.
    void SetToolBarWithHelp(LMacWindow& window, const ToolBarItem* items, size_t count,
                            const LKeyToCommandMap* map, size_t mapCount);
    // With a flexible space, Share and Help.
    void SetToolBarWithShareAndHelp(LMacWindow& window, const ToolBarItem* items, size_t count,
                                    const LKeyToCommandMap* map, size_t mapCount);
    void AddToolBarItems(const ToolBarItem* items, size_t count, const LKeyToCommandMap* map,
                         size_t mapCount);
    void UpdateToolBar();
    // The names of the items (kind 2 and unnamed ones left out) joined by spaces.
    void GetKnownItemList(LStringLongTemplate<char>& out) const;
    void HideToolBarItem(int command, bool hide);
    void EnableToolBarItem(int command, bool enable);
    bool IsToolBarItemEnabled(int command) const;
    void ShowToolBar(bool show);
    bool IsToolBarVisible() const;
    void HandleToolBarItemDropdown(LMacWindow& window, int command, int dropDownCommand);
    // The item's rectangle in pixels of the window's content; empty without one.
    void GetToolBarItemBounds(int command, LBoundingBox2T<int>& rect) const;
    // The height of the visible tool bar of the view's window in pixels.
    static int GetToolBarHeight(QWidget* view);

    LMacWindow* pOwnerWindow = nullptr;
    LVector<const ToolBarItem*> vecItems;
    char szToolBarName[kLFixedBufferSize] = {};
    char szToolBarID[kLFixedBufferSize] = {};
    LCocoaToolbarImpl* pCocoaToolbar = nullptr;
    LPopupMenu menuShare;

private:
    void SetToolBarWithExtras(LMacWindow& window, const ToolBarItem* items, size_t count,
                              const LKeyToCommandMap* map, size_t mapCount,
                              const ToolBarItem* extras, size_t extraCount,
                              const LKeyToCommandMap* extraMap);
    void FreeItems();
};

// The help command and its shortcut, Ctrl+? (Shift+Ctrl+/).
inline constexpr int kCmToolBarHelp = 0x61686C70; // 'ahlp'
inline constexpr int kCmToolBarShare = 9303;
