// The item list's context menu: the choose item first in select mode, then the item
// commands, find and the imports, each with the shortcut its command has in the key map.
#include "app/data/LQVMultiBusinessCheck.h"
#include "app/desktop/LItemListTables.h"
#include "app/desktop/LItemListWindow.h"
#include "llib/qt/LCocoaMenu.h"

#include <QCursor>

void LItemListWindow::CmContextMenu() {
    const LListWindowTables& tables = Tables();
    LPopupMenu menu;
    menu.Create(this, "");
    auto add = [&](int command, const char* caption) {
        menu.AppendMenuItemWithShortcut(command, caption,
                                        LQVMapCommandToKey(command, tables.keys, tables.keyCount));
    };
    const int selected = LVGetSelCount(kLItemListView);
    const bool rows = LVGetCount(kLItemListView) > 0;

    if (IsSelectMode()) {
        add(kLListCmChoose, "この品目を選択");
        menu.EnableMenuItem(kLListCmChoose, selected == 1);
    }
    add(kLListCmNew, "新規品目を追加");
    add(kLListCmDelete, "この品目を削除");
    add(kLListCmEdit, "この品目を編集");
    menu.EnableMenuItem(kLListCmDelete, selected > 0);
    menu.EnableMenuItem(kLListCmEdit, selected == 1);
    menu.AppendMenuSeparator();
    add(kLItemListCmFind, "品目を検索");
    add(kLItemListCmFindNext, "次の品目を検索");
    menu.EnableMenuItem(kLItemListCmFind, rows);
    menu.EnableMenuItem(kLItemListCmFindNext, rows && HasFindText());
    menu.AppendMenuSeparator();
    add(kLItemListCmImportCSV, "CSVから品目をインポート(&I)");
    add(kLItemListCmImportBusiness, "他の会社から品目をインポート");
    menu.EnableMenuItem(kLItemListCmImportBusiness, LQVMultiBusinessCheck());
    menu.ShowPopupMenu(*this, nullptr, QCursor::pos(), true);
}
