// The context menus of the recurring lists and the generate window, each item showing
// the shortcut its command has in the window's key map.
#include "app/desktop/LRecurringGenerateWindow.h"
#include "app/desktop/LRecurringListTables.h"
#include "app/desktop/LRecurringListWindow.h"
#include "app/desktop/LStartupTables.h"
#include "llib/qt/LCocoaMenu.h"

#include <QCursor>

#include <iterator>

namespace {

// What a menu needs to know of the list, taken once before the menu is built. It is filled by
// position, so the order of the fields must match the initialisers below.
struct MenuState {
    int selected;
    // True when SingleSelectedRow finds a row; commands that work on one template depend on it.
    bool one;
    // True when at least one row is selected, also with several.
    bool current;
    bool rows;
    bool findText;
};

// Builds a popup menu item by item and shows it at the mouse pointer. Items appear in the order
// they are added.
class Menu {
public:
    // The key map is kept as a pointer and not copied, so it must outlive the menu; the callers
    // pass static tables.
    Menu(LMacWindow& window, const LKeyToCommandMap* keys, size_t keyCount)
        : m_window(window), m_keys(keys), m_keyCount(keyCount) {
        m_menu.Create(&window, "");
    }
    // The shortcut is looked up from the command, so a changed key map shows up here without
    // touching the captions.
    void Add(int command, const char* caption, bool enabled = true) {
        m_menu.AppendMenuItemWithShortcut(command, caption,
                                          LQVMapCommandToKey(command, m_keys, m_keyCount));
        // The item is found by its command, so it has to be appended first.
        m_menu.EnableMenuItem(command, enabled);
    }
    void Separator() { m_menu.AppendMenuSeparator(); }
    // Find needs rows to search; find next also needs a text from an earlier search.
    void AddFind(const MenuState& state, const char* find, const char* findNext) {
        Add(kLRecurringCmFind, find, state.rows);
        Add(kLRecurringCmFindNext, findNext, state.rows && state.findText);
    }
    void Show() { m_menu.ShowPopupMenu(m_window, nullptr, QCursor::pos(), true); }

private:
    LMacWindow& m_window;
    const LKeyToCommandMap* m_keys;
    size_t m_keyCount;
    LPopupMenu m_menu;
};

} // namespace

void LRecurringInvoiceListWindow::CmContextMenu() {
    const LListWindowTables& tables = Tables();
    const MenuState state{LVGetSelCount(kLRecurringListView), SingleSelectedRow() >= 0,
                          LVGetFirstSel(kLRecurringListView) >= 0,
                          LVGetCount(kLRecurringListView) > 0, HasFindText()};
    Menu menu(*this, tables.keys, tables.keyCount);
    menu.Add(kLRecurringCmNew, "新しい定期発行請求書");
    // Deleting works on several rows, the commands below on one. With two rows selected, delete is
    // enabled and schedule, edit, log and run are grey.
    menu.Add(kLRecurringCmDelete, "定期請求を削除", state.current);
    menu.Add(kLRecurringCmSchedule, "定期スケジュールを編集", state.one);
    menu.Add(kLRecurringCmEditTemplate, "定期請求を編集", state.one);
    menu.Add(kLRecurringCmShowLog, "履歴を表示", state.one);
    menu.Separator();
    menu.AddFind(state, "定期請求を検索", "次の定期請求を検索");
    menu.Separator();
    menu.Add(kLRecurringCmRun, "請求書を今すぐ発行", state.one);
    menu.Show();
}

void LRecurringOrderListWindow::CmContextMenu() {
    const LListWindowTables& tables = Tables();
    const MenuState state{LVGetSelCount(kLRecurringListView), SingleSelectedRow() >= 0,
                          LVGetFirstSel(kLRecurringListView) >= 0,
                          LVGetCount(kLRecurringListView) > 0, HasFindText()};
    Menu menu(*this, tables.keys, tables.keyCount);
    menu.Add(kLRecurringCmNew, "新規定期発行注文書");
    // The same condition as in the invoice list, taken from the number of selected rows.
    menu.Add(kLRecurringCmDelete, "定期注文書を削除", state.selected > 0);
    menu.Add(kLRecurringCmSchedule, "定期発行スケジュールを編集", state.one);
    menu.Add(kLRecurringCmEditTemplate, "定期注文書の順序を編集", state.one);
    menu.Separator();
    menu.AddFind(state, "定期注文書を検索", "次の定期注文書を検索");
    menu.Separator();
    menu.Add(kLRecurringCmRun, "注文書を今すぐ発行", state.one);
    menu.Show();
}

// The generate window's menu takes the shortcuts of the recurring invoice list.
void LRecurringInvoiceGenerateWindow::CmContextMenu() {
    const MenuState state{LVGetSelCount(kLRecurringListView), SingleSelectedRow() >= 0,
                          LVGetFirstSel(kLRecurringListView) >= 0,
                          LVGetCount(kLRecurringListView) > 0, HasFindText()};
    Menu menu(*this, LRecurringInvoiceListWindowKeyToCommandMapList,
              std::size(LRecurringInvoiceListWindowKeyToCommandMapList));
    menu.Add(kLRecurringCmNew, "新規請求書");
    // With nothing selected the menu ends after the find items, since the remaining commands need
    // a row.
    if (state.selected == 0) {
        menu.Separator();
        menu.AddFind(state, "請求書を検索", "次の請求書を検索");
        menu.Show();
        return;
    }
    // No condition is needed: at least one row is selected here.
    menu.Add(kLRecurringCmDelete, "定期請求を削除");
    // Uses the generate window's own schedule command, as its double click does, so that Command
    // updates the controls afterwards.
    menu.Add(kLRecurringCmGenerateSchedule, "定期スケジュールを編集", state.one);
    menu.Add(kLRecurringCmEditTemplate, "定期請求を編集", state.one);
    menu.Separator();
    menu.AddFind(state, "請求書を検索", "次の請求書を検索");
    menu.Separator();
    // Depends on the check boxes and not on the selection, so it can be grey over a selected row
    // and enabled for rows that are not selected.
    menu.Add(kLRecurringCmRun, "請求書を今すぐ発行", !CheckedKeys().empty());
    menu.Show();
}
