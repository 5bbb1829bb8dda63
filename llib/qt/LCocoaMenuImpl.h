#pragma once
// Native menus edited by command: every operation addresses the items whose command is
// the given one, searched depth first through submenus (each item before the items of
// its own submenu). A menu is a QMenu or a QMenuBar; the command is the action's data
// (-1 for submenu items). Main thread only.

#include "llib/gen/LKey.h"

#include <QList>

class LMacWindow;
class QAction;
class QIcon;
class QMenu;
class QWidget;

class LCocoaMenuImpl {
public:
    static void setCurrentPopupMenuWindow(LMacWindow* window);
    static LMacWindow* currentPopupMenuWindow();

    // A new menu titled with the prepared caption, owned by the caller.
    static QMenu* createMenu(const char* caption);
    static QAction* createItem(QWidget* menu, int command, const char* title);
    static QAction* addItem(QWidget* menu, int command, const char* title);
    static QAction* addItem(QWidget* menu, int command, const char* title, LKey shortcut);
    // Inserts after the first item with afterCommand, in that item's menu; answers the
    // item found, null when there is none.
    static QAction* insertItemAfterCommand(QWidget* menu, int command, int afterCommand,
                                           const char* title);
    static void addSeparator(QWidget* menu);
    static void insertSeparatorBeforeCommand(QWidget* menu, int command);
    // Appends an item carrying the submenu (a copy when it already has a parent menu).
    static QAction* addSubmenu(QWidget* menu, const char* title, QMenu* submenu);
    // Attaches the submenu (a copy when it already has a parent menu) to the first item
    // with the command, titled as the item; null when there is none. A disabled menu
    // bar stays disabled.
    static QAction* addSubmenuToCommand(QWidget* menu, int command, QMenu* submenu);
    // A copy of the menu with its items, submenus and their states.
    static QMenu* copyMenu(QMenu* source, QWidget* parent);
    static bool removeItem(QWidget* menu, int command);
    static void setItemTitle(QWidget* menu, int command, const char* title);
    static bool getItemTitle(QWidget* menu, int command, char* out);
    static bool getItemTitle(QWidget* menu, size_t index, char* out);
    static void setItemShortcut(QWidget* menu, int command, LKey key);
    static void setItemImage(QWidget* menu, int command, const QIcon& image);
    static void enableItem(QWidget* menu, int command, bool enable);
    static bool isItemEnabled(QWidget* menu, int command);
    static void enableItems(QWidget* menu, bool enable);
    static void showItem(QWidget* menu, int command, bool visible);
    static void checkItem(QWidget* menu, int command, bool check);
    // The direct submenu whose title is the prepared caption.
    static QMenu* getSubmenu(QWidget* menu, const char* caption);
    static QList<QAction*> findItems(QWidget* menu, int command);
    static QAction* findFirstItem(QWidget* menu, int command);
    // The action of every item: the command goes to the item's window.
    static void handleItemClick(QAction* item);

    // The window recorded on a menu (through its content view); null when gone.
    static void setMenuWindow(QWidget* menu, LMacWindow* window);
    static LMacWindow* menuWindow(QWidget* menu);
    // The command of an item: -1 for submenu items.
    static int itemCommand(const QAction* item);
    // While a pop-up menu is asked, its items' own triggers send nothing.
    static bool bAskingPopup;
};
