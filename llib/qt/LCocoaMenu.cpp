/*
 * Builds and runs menus on top of QMenu and QMenuBar, with LCocoaMenuImpl doing the work on the
 * single items. A menu is filled item by item or from a table of LMenuItem rows, which LMenuAdd
 * and LMenuAddItems read by calling each other for nested submenus. A popup is put to the user as
 * a question, and the chosen entry is then run as a click. The static LMainMenu functions share
 * one main menu and a count of disable requests, while LMenuContainer gives a window its own bar
 * and can refill it.
 */
#include "llib/qt/LCocoaMenu.h"

#include "llib/gen/LString.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/qt/LCocoaMenuImpl.h"
#include "llib/qt/LGuiIconQt.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <cstring>

// The one menu the static LMainMenu functions work on. It has no bar until SetMainMenu is called.
LMainMenu LMainMenu::theMainMenu;
// How many DisableMenus calls still wait for their EnableMenus.
unsigned LMainMenu::uRefCount = 0;

namespace {

// Nesting depth while a table is added (0 at the top level).
int iChild = 0;

// A menu object may hold a QMenuBar as well as a QMenu; for a bar the result is null.
QMenu* AsMenu(QWidget* widget) {
    return qobject_cast<QMenu*>(widget);
}

} // namespace

// Drops the part after a tab, where a caption may carry its shortcut: "Open\tCtrl+O" is cut before
// the tab. The caller's buffer must have room for the whole prepared caption, as the cut comes
// last.
void LPrepareForMenuItem(char* out, const char* caption) {
    LPrepareForDisplay(out, caption ? caption : "");
    if (char* tab = strchr(out, '\t'))
        *tab = 0;
}

LCocoaMenu::~LCocoaMenu() {
    Release();
    pNSMenu = nullptr;
}

// Releases the menu held so far, so one object can be created again without keeping the old one.
void LCocoaMenu::Create(LMacWindow* window, const char* caption) {
    Release();
    pNSMenu = LCocoaMenuImpl::createMenu(caption);
    pOwnerWindow = window;
    LCocoaMenuImpl::setMenuWindow(pNSMenu, window);
}

// The first entry for the command in the menu's key map gives the shortcut. Without a map or a
// match the item is added with none.
void LCocoaMenu::AppendMenuItem(int command, const char* caption) {
    for (size_t i = 0; pKeyMap && i < nKeyMapCount; ++i)
        if (pKeyMap[i].iCommand == command) {
            LCocoaMenuImpl::addItem(pNSMenu, command, caption, pKeyMap[i].key);
            return;
        }
    LCocoaMenuImpl::addItem(pNSMenu, command, caption);
}

// An empty key does not mean that there is no shortcut: AppendMenuItem may still find one in the
// key map.
void LCocoaMenu::AppendMenuItemWithShortcut(int command, const char* caption, LKey key) {
    if (!key.uKey)
        AppendMenuItem(command, caption);
    else
        LCocoaMenuImpl::addItem(pNSMenu, command, caption, key);
}

void LCocoaMenu::AppendMenuSeparator() {
    LCocoaMenuImpl::addSeparator(pNSMenu);
}

// If the submenu object holds no QMenu, nothing is added.
void LCocoaMenu::AppendSubMenu(const LPopupMenu& submenu, const char* caption) {
    // The submenu's object keeps its own menu: the item carries a copy.
    if (QMenu* source = AsMenu(submenu.pNSMenu))
        LCocoaMenuImpl::addSubmenu(pNSMenu, caption, LCocoaMenuImpl::copyMenu(source, nullptr));
}

void LCocoaMenu::EnableMenuItem(int command, bool enable) {
    LCocoaMenuImpl::enableItem(pNSMenu, command, enable);
}

void LCocoaMenu::CheckMenuItem(int command, bool check) {
    LCocoaMenuImpl::checkItem(pNSMenu, command, check);
}

// The default item is shown by the same check mark that CheckMenuItem sets, so CheckMenuItem with
// false takes it off again.
void LCocoaMenu::SetDefaultMenuItem(int command) {
    LCocoaMenuImpl::checkItem(pNSMenu, command, true);
}

QMenu* LCocoaMenu::GetMenuByCaption(const char* caption) const {
    // The help menu is an ordinary submenu titled "ヘルプ" here.
    return LCocoaMenuImpl::getSubmenu(pNSMenu, caption);
}

// The output is set to an empty string if the item has no title to give. No size is passed, so the
// caller's buffer must be large enough.
void LCocoaMenu::GetMenuItemCaption(size_t index, char* out) const {
    if (!LCocoaMenuImpl::getItemTitle(pNSMenu, index, out))
        out[0] = 0;
}

// Deletes the menu only if this object owns it. Code that hands the menu over must therefore clear
// pNSMenu first, as LMenuAdd does.
void LCocoaMenu::Release() {
    if (bOwnsMenu && pNSMenu)
        delete pNSMenu.data();
}

// The point is in the view's coordinates unless screenPoint is set, and without a view the
// window's own widget is used. Nothing is shown without a QMenu or a window.
void LPopupMenu::ShowPopupMenu(LMacWindow& window, QWidget* view, QPoint point, bool screenPoint) {
    QMenu* menu = AsMenu(pNSMenu);
    if (!menu || !window.hWindow)
        return;
    if (!view)
        view = window.hWindow;
    if (!screenPoint)
        point = view->mapToGlobal(point);
    // Without a screen an empty rectangle is passed on, and LPopupMenuPlacement then leaves the
    // point as it is.
    QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    point = LPopupMenuPlacement(screen ? screen->geometry() : QRect(), menu->sizeHint(), point);

    LGuiQuestion question;
    question.kind = LGuiQuestionKind::kPopupMenu;
    // The menu's title names the question; a context menu does not show it.
    question.caption = menu->title().toUtf8().constData();
    question.menu = menu;
    question.x = point.x();
    question.y = point.y();
    const QList<QAction*> entries = LGuiPopupMenuEntries(menu);
    // Separators add an empty choice so that the choices keep the same positions as the entries;
    // the answer's number can then be used directly as an index.
    for (QAction* entry : entries)
        question.choices.Add(entry->isSeparator()
                                 ? ""
                                 : entry->property("llibTitle").toString().toUtf8().constData());
    // The window stays current until the chosen item has been handled, and is cleared even if
    // nothing was chosen. The asking flag covers the question alone, so it is already off when the
    // click is handled.
    LCocoaMenuImpl::setCurrentPopupMenuWindow(&window);
    LCocoaMenuImpl::bAskingPopup = true;
    LGuiAnswer answer = LGuiAsk(&window, question);
    LCocoaMenuImpl::bAskingPopup = false;
    // Only an enabled item that sends a command counts as chosen.
    if (answer.choice >= 0 && answer.choice < entries.size()) {
        QAction* chosen = entries[answer.choice];
        if (chosen->isEnabled() && LCocoaMenuImpl::itemCommand(chosen) >= 0)
            LCocoaMenuImpl::handleItemClick(chosen);
    }
    LCocoaMenuImpl::setCurrentPopupMenuWindow(nullptr);
}

// Keeps the menu 10 pixels from the screen's edges, with at most one correction for each axis. On
// a 1920 by 1080 screen at (0, 0), a 200 by 300 menu at (1850, 5) would pass the right limit of
// 1910, so x becomes 1710, and y is raised to 10.
QPoint LPopupMenuPlacement(const QRect& screen, const QSize& menu, QPoint point) {
    constexpr int kMargin = 10;
    if (screen.isEmpty())
        return point;
    int right = screen.x() + screen.width() - kMargin;
    int bottom = screen.y() + screen.height() - kMargin;
    if (point.x() < screen.x() + kMargin)
        point.setX(screen.x() + kMargin);
    else if (point.x() + menu.width() >= right)
        point.setX(right - menu.width());
    if (point.y() + menu.height() >= bottom)
        point.setY(bottom - menu.height());
    else if (point.y() < screen.y() + kMargin)
        point.setY(screen.y() + kMargin);
    return point;
}

// To align right, the point moves left by the menu's width: with the cursor at x 500 and a menu
// 120 wide, the menu starts at 380 and ends at the cursor.
void LMacWindow::DisplayPopupMenu(LPopupMenu& menu, bool alignRight) {
    QPoint point = QCursor::pos();
    if (alignRight && menu.pNSMenu)
        point.rx() -= menu.pNSMenu->sizeHint().width();
    menu.ShowPopupMenu(*this, nullptr, point, true);
}

void LMacWindow::DisplayPopupMenu(LPopupMenu& menu, int id) {
    QWidget* control = GetControl(id);
    if (!control)
        return;
    // The point is in the control's coordinates, so the menu opens along its lower edge.
    menu.ShowPopupMenu(*this, control, QPoint(0, control->height()), false);
}

void LMainMenu::SetMainMenu(QMenuBar* menuBar, LMacWindow* owner) {
    theMainMenu.pNSMenu = menuBar;
    theMainMenu.pOwnerWindow = owner;
    LCocoaMenuImpl::setMenuWindow(menuBar, owner);
}

// Calls nest, and the first one does the disabling. After two calls here, one EnableMenus leaves
// the count at 1 and the menus disabled. Without a main menu the call is not counted.
void LMainMenu::DisableMenus() {
    if (!theMainMenu.pNSMenu)
        return;
    if (++uRefCount == 1)
        LCocoaMenuImpl::enableItems(theMainMenu.pNSMenu, false);
}

void LMainMenu::EnableMenus() {
    // A surplus call is ignored; the count is unsigned and would wrap to a huge value.
    if (uRefCount == 0)
        return;
    if (--uRefCount == 0 && theMainMenu.pNSMenu)
        LCocoaMenuImpl::enableItems(theMainMenu.pNSMenu, true);
}

void LMainMenu::EnableMenuItem(int command, bool enable) {
    LCocoaMenuImpl::enableItem(theMainMenu.pNSMenu, command, enable);
}

bool LMainMenu::IsMenuItemEnabled(int command) {
    return LCocoaMenuImpl::isItemEnabled(theMainMenu.pNSMenu, command);
}

// The list ends with a 0 command, and a null list does nothing.
void LMainMenu::EnableMenuItemList(const int* commands, bool enable) {
    for (; commands && *commands; ++commands)
        EnableMenuItem(*commands, enable);
}

// Both ends are included; if first is greater than last, nothing happens.
void LMainMenu::EnableMenuItemRange(int first, int last, bool enable) {
    for (int command = first; command <= last; ++command)
        EnableMenuItem(command, enable);
}

// Clears the whole range before checking one item, so the range acts like a radio group. With 10,
// 12 and 11, items 10 to 12 are cleared and 11 is then checked.
void LMainMenu::CheckMenuItem(int first, int last, int checked) {
    for (int command = first; command <= last; ++command)
        LCocoaMenuImpl::checkItem(theMainMenu.pNSMenu, command, false);
    LCocoaMenuImpl::checkItem(theMainMenu.pNSMenu, checked, true);
}

void LMainMenu::CheckMenuRadioItem(int first, int last, int checked) {
    CheckMenuItem(first, last, checked);
}

void LMainMenu::SetMenuTitle(int command, const char* caption) {
    LCocoaMenuImpl::setItemTitle(theMainMenu.pNSMenu, command, caption);
}

// A command that is not in the map keeps the shortcut it had.
void LMainMenu::SetMenuShortcut(int command, const LKeyToCommandMap* map, size_t count) {
    for (size_t i = 0; map && i < count; ++i)
        if (map[i].iCommand == command) {
            LCocoaMenuImpl::setItemShortcut(theMainMenu.pNSMenu, command, map[i].key);
            return;
        }
}

void LMainMenu::RemoveMenuItem(int command) {
    LCocoaMenuImpl::removeItem(theMainMenu.pNSMenu, command);
}

void LMainMenu::InsertMenuItemAfter(int command, int afterCommand, const char* caption) {
    LCocoaMenuImpl::insertItemAfterCommand(theMainMenu.pNSMenu, command, afterCommand, caption);
}

void LMainMenu::InsertMenuSeparator(int command, int unused) {
    (void)unused;
    LCocoaMenuImpl::insertSeparatorBeforeCommand(theMainMenu.pNSMenu, command);
}

// The map passed in is tried first. If it has no match and there is no image, AppendMenuItem gives
// the menu's own key map a chance. An imageID below 1 means no icon.
void LMenuAddItem(LCocoaMenu& menu, int command, const char* caption, const LKeyToCommandMap* map,
                  size_t count, int imageID) {
    for (size_t i = 0; map && i < count; ++i)
        if (map[i].iCommand == command) {
            LCocoaMenuImpl::addItem(menu.pNSMenu, command, caption, map[i].key);
            return;
        }
    if (imageID < 1) {
        menu.AppendMenuItem(command, caption);
        return;
    }
    if (QAction* item = LCocoaMenuImpl::addItem(menu.pNSMenu, command, caption))
        item->setIcon(LGuiIconFromResource(imageID));
}

// Adds the entry at index, with its whole submenu if it opens one, and returns the index of the
// next row to read. At or past the end it returns count, which stops a caller's loop.
size_t LMenuAdd(LCocoaMenu& menu, const LMenuItem* items, size_t index, size_t count,
                const LKeyToCommandMap* map, size_t mapCount) {
    if (index >= count)
        return count;
    const LMenuItem& row = items[index];
    // Adding a table again replaces the menus it adds, in the bar it adds them to (a
    // window's own menu bar leaves the application menu alone).
    if (iChild == 0)
        if (QMenu* existing = menu.GetMenuByCaption(row.szCaption))
            if (menu.pNSMenu) {
                // Taking the action out removes the old menu from the bar at once, while the
                // object itself is deleted later from the event loop.
                menu.pNSMenu->removeAction(existing->menuAction());
                existing->deleteLater();
            }
    if (row.iCommand == -1 && row.szCaption) {
        // A temporary wrapper that lets the submenu be filled like any other menu. It takes over
        // the owner window and key map, so nested items get the same shortcuts. Its pointer is
        // cleared at the end because its destructor would otherwise release a menu now in use.
        LCocoaMenu submenu;
        submenu.Create(menu.pOwnerWindow, row.szCaption);
        submenu.pKeyMap = menu.pKeyMap;
        submenu.nKeyMapCount = menu.nKeyMapCount;
        LCocoaMenuImpl::addSubmenu(menu.pNSMenu, row.szCaption, AsMenu(submenu.pNSMenu));
        size_t next = index + 1;
        // Moves next past the row that closes the submenu, so the value returned is the first row
        // after it.
        LMenuAddItems(submenu, items, next, count, map, mapCount);
        // The item keeps the menu.
        submenu.pNSMenu = nullptr;
        return next;
    }
    // A command below -1 stands for its positive value without an image: -205 adds command 205 and
    // passes -1 as the image.
    LMenuAddItem(menu, row.iCommand < -1 ? -row.iCommand : row.iCommand, row.szCaption, map,
                 mapCount, row.iCommand < -1 ? -1 : row.iImageID);
    return index + 1;
}

// Reads rows until one with command -1 and no caption closes this level, or the table ends. For
// the rows {-1, "File"}, {101, "Open"}, {0, null}, {102, "Quit"}, {-1, null}, it starts at index
// 1, adds an item, a separator and an item, and leaves index at 5. Rows that fit no case, such as
// 0 with a caption, are skipped.
void LMenuAddItems(LCocoaMenu& menu, const LMenuItem* items, size_t& index, size_t count,
                   const LKeyToCommandMap* map, size_t mapCount) {
    while (index < count) {
        const LMenuItem& row = items[index];
        if (row.iCommand == -1 && row.szCaption) {
            // Raised around the nested call so that LMenuAdd does not take a submenu for a
            // top-level menu and remove one with the same caption.
            ++iChild;
            index = LMenuAdd(menu, items, index, count, map, mapCount);
            --iChild;
        } else if (row.iCommand == -1) {
            ++index;
            return;
        } else if (row.iCommand == 0 && !row.szCaption) {
            menu.AppendMenuSeparator();
            ++index;
        } else if (row.szCaption && (row.iCommand > 0 || row.iCommand < -1)) {
            LMenuAddItem(menu, row.iCommand > 0 ? row.iCommand : -row.iCommand, row.szCaption, map,
                         mapCount, row.iCommand > 0 ? row.iImageID : -1);
            ++index;
        } else {
            ++index;
        }
    }
}

// LMenuContainer

void LMenuContainer::SetMenu(LMacWindow& window, const LMenuItem* items, size_t count,
                             const LKeyToCommandMap* keys, size_t keyCount) {
    if (!window.pCocoaWindow)
        return;
    // A second call empties the bar and uses it again. actions() returns a copy of the list, so
    // actions can be removed inside the loop. A submenu is deleted separately from the entry that
    // shows it.
    if (pNSMenu) {
        for (QAction* action : pNSMenu->actions()) {
            pNSMenu->removeAction(action);
            if (QMenu* submenu = action->menu())
                submenu->deleteLater();
            action->deleteLater();
        }
    } else {
        auto* bar = new QMenuBar();
        window.pCocoaWindow->SetMenuBarWidget(bar);
        pNSMenu = bar;
    }
    // Owner and key map must be set before the rows are added, because LMenuAdd copies them into
    // the submenus it creates.
    pOwnerWindow = &window;
    LCocoaMenuImpl::setMenuWindow(pNSMenu, &window);
    pKeyMap = keys;
    nKeyMapCount = keyCount;
    // Each pass adds one top-level entry with everything below it and goes on at the row returned.
    // A null table leaves the bar empty.
    for (size_t index = 0; items && index < count;)
        index = LMenuAdd(*this, items, index, count, keys, keyCount);
}

// Also false while the window has no bar yet, so it can be called before SetMenu.
bool LMenuContainer::HasMenuItem(int command) const {
    return pNSMenu && LCocoaMenuImpl::findFirstItem(pNSMenu, command);
}

bool LMenuContainer::IsMenuItemEnabled(int command) const {
    return pNSMenu && LCocoaMenuImpl::isItemEnabled(pNSMenu, command);
}

void LMenuContainer::RemoveMenuItem(int command) {
    if (pNSMenu)
        LCocoaMenuImpl::removeItem(pNSMenu, command);
}
