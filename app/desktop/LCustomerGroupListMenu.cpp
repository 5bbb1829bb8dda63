// The customer group list's context menu: the choose item first in select mode, then the
// group commands and find, without shortcuts.
#include "app/desktop/LCustomerGroupListTables.h"
#include "app/desktop/LCustomerGroupListWindow.h"
#include "llib/qt/LCocoaMenu.h"

#include <QCursor>

void LCustomerGroupListWindow::CmContextMenu() {
    LPopupMenu menu;
    menu.Create(this, "");
    auto add = [&](int command, const char* caption, bool enabled) {
        menu.AppendMenuItem(command, caption);
        menu.EnableMenuItem(command, enabled);
    };
    const int selected = LVGetSelCount(kLCustomerGroupListView);
    const bool current = LVGetFirstSel(kLCustomerGroupListView) >= 0;
    const bool rows = LVGetCount(kLCustomerGroupListView) > 0;
    if (IsSelectMode())
        add(kLListCmChoose, "グループを選択", selected == 1);
    add(kLListCmNew, "新規グループを追加", true);
    add(kLListCmDelete, "このグループを削除", current);
    add(kLListCmEdit, "このグループを編集", selected == 1);
    menu.AppendMenuSeparator();
    add(kLListCmFind, "取引先グループを検索", rows);
    add(kLListCmFindNext, "次の取引先グループを検索", HasFindText());
    menu.ShowPopupMenu(*this, nullptr, QCursor::pos(), true);
}
