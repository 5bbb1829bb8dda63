#pragma once
// Menus built from constant item tables and driven by integer commands: the menu bar
// a main window hands over, submenus and context menus. A chosen item reaches its
// window as a command through Command. Shortcuts are shown as text after a tab in an
// item's caption and never become Qt shortcuts, so a key always goes through the
// receiving window's key map. Main thread only.

#include "llib/gen/LKey.h"

#include <QPoint>
#include <QPointer>

#include <cstddef>

class LMacWindow;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// One row of a menu table: iCommand > 0 with a caption is an item; < -1 with a caption
// an item sending -iCommand; -1 with a caption opens a submenu, -1 without one closes
// it; 0 without a caption is a separator.
struct LMenuItem {
    int iCommand;
    const char* szCaption;
    int iImageID;
};

// Rows of menu tables.
constexpr LMenuItem LMenuRow(int command, const char* caption) {
    return {command, caption, -1};
}
constexpr LMenuItem LMenuOpen(const char* caption) {
    return {-1, caption, -1};
}
inline constexpr LMenuItem kLMenuSeparator = {0, nullptr, -1};
inline constexpr LMenuItem kLMenuEnd = {-1, nullptr, -1};

// The caption as shown: "(&X)" accelerators and single "&" removed, "&&" made "&", cut
// at the first tab; out holds kLFixedBufferSize bytes.
void LPrepareForMenuItem(char* out, const char* caption);

class LPopupMenu;

class LCocoaMenu {
public:
    LCocoaMenu() = default;
    ~LCocoaMenu();
    LCocoaMenu(const LCocoaMenu&) = delete;
    LCocoaMenu& operator=(const LCocoaMenu&) = delete;

    void Create(LMacWindow* window, const char* caption);
    void AppendMenuItem(int command, const char* caption);
    void AppendMenuItemWithShortcut(int command, const char* caption, LKey key);
    void AppendMenuSeparator();
    void AppendSubMenu(const LPopupMenu& submenu, const char* caption);
    void EnableMenuItem(int command, bool enable);
    void CheckMenuItem(int command, bool check);
    void SetDefaultMenuItem(int command);
    // The application menu's menu of that caption ("ヘルプ" included); null when none.
    QMenu* GetMenuByCaption(const char* caption) const;
    // The caption of the direct item at index into out (kLFixedBufferSize bytes).
    void GetMenuItemCaption(size_t index, char* out) const;
    // Deletes the native menu; the caller clears pNSMenu.
    void Release();

    bool bPopup = false;
    // A QMenu, or the QMenuBar of the application menu (not owned then).
    QPointer<QWidget> pNSMenu;
    LMacWindow* pOwnerWindow = nullptr;
    const LKeyToCommandMap* pKeyMap = nullptr;
    size_t nKeyMapCount = 0;

protected:
    bool bOwnsMenu = true;
};

class LPopupMenu : public LCocoaMenu {
public:
    LPopupMenu() { bPopup = true; }

    // Shows the menu as a context menu through the question seam and sends the chosen
    // command. The point is in view's coordinates unless screenPoint is set; a null view
    // is the window's content.
    void ShowPopupMenu(LMacWindow& window, QWidget* view, QPoint point, bool screenPoint);
};

// Where a menu of that size opens at point: 10 pixels inside the screen's rectangle.
QPoint LPopupMenuPlacement(const QRect& screen, const QSize& menu, QPoint point);

class LMainMenu : public LCocoaMenu {
public:
    static LMainMenu theMainMenu;

    // The main window's menu bar becomes the application menu; owner receives its commands.
    static void SetMainMenu(QMenuBar* menuBar, LMacWindow* owner);
    // One modal state more or less: the top-level items are disabled while any is active.
    static void DisableMenus();
    static void EnableMenus();
    static void EnableMenuItem(int command, bool enable);
    static bool IsMenuItemEnabled(int command);
    static void EnableMenuItemList(const int* commands, bool enable);
    static void EnableMenuItemRange(int first, int last, bool enable);
    static void CheckMenuItem(int first, int last, int checked);
    static void CheckMenuRadioItem(int first, int last, int checked);
    static void SetMenuTitle(int command, const char* caption);
    static void SetMenuShortcut(int command, const LKeyToCommandMap* map, size_t count);
    static void RemoveMenuItem(int command);
    static void InsertMenuItemAfter(int command, int afterCommand, const char* caption);
    static void InsertMenuSeparator(int command, int unused);

    static unsigned uRefCount;

private:
    LMainMenu() { bOwnsMenu = false; }
};

// Holds the main menu disabled for a modal run, an alert or a panel.
class LMainMenuModalScope {
public:
    LMainMenuModalScope() { LMainMenu::DisableMenus(); }
    ~LMainMenuModalScope() { LMainMenu::EnableMenus(); }
    LMainMenuModalScope(const LMainMenuModalScope&) = delete;
    LMainMenuModalScope& operator=(const LMainMenuModalScope&) = delete;
};

// The menu bar of a window other than the main window: each carries its own, above its
// tool bar, and its items send their commands to it. The window owns the native bar.
class LMenuContainer : public LCocoaMenu {
public:
    LMenuContainer() { bOwnsMenu = false; }

    // Builds the window's menu bar from the table, anew when it had one, each command's
    // shortcut from the key map. Nothing without the window's native window.
    void SetMenu(LMacWindow& window, const LMenuItem* items, size_t count,
                 const LKeyToCommandMap* keys, size_t keyCount);
    bool HasMenuItem(int command) const;
    bool IsMenuItemEnabled(int command) const;
    void RemoveMenuItem(int command);
};

// Adds one item: a key-map row of the command gives it its shortcut, else an image id
// of 1 or more its image.
void LMenuAddItem(LCocoaMenu& menu, int command, const char* caption, const LKeyToCommandMap* map,
                  size_t count, int imageID);
// Adds the row at index (a whole submenu for a header); the index after what it added.
size_t LMenuAdd(LCocoaMenu& menu, const LMenuItem* items, size_t index, size_t count,
                const LKeyToCommandMap* map, size_t mapCount);
// Adds rows from index to the end of the current submenu; index ends after its closing row.
void LMenuAddItems(LCocoaMenu& menu, const LMenuItem* items, size_t& index, size_t count,
                   const LKeyToCommandMap* map, size_t mapCount);
