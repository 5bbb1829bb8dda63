// The customer group list's column, tool bar and key map.
#include "app/desktop/LCustomerGroupListTables.h"

#include "app/desktop/LStartupTables.h"

#include <iterator>

namespace {

const LVColDynamicGlobal kLCustomerGroupListCols[] = {
    {"グループ", 17, 0, 1},
    {nullptr, -1, 0, 0},
};

// Both index lists end at -1: there are no money columns at all, and find looks in column 0, the
// group name.
const int kNoMoneyColumns[] = {-1};
const int kFindColumns[] = {0, -1};

const LToolBar::ToolBarItem kToolBar[] = {
    {0, kLListCmChoose, 369, "選択", "選択", "この取引先グループを選択"},
    {0, kLListCmNew, 370, "挿入", "挿入", "新しいグループを追加"},
    {0, kLListCmDelete, 372, "削除", "削除", "選択したグループを削除"},
    {0, kLListCmEdit, 373, "編集", "編集", "選択したグループの詳細を編集"},
};

constexpr LListFindTexts kFindTexts = {
    "取引先グループを検索",
    "「%s」に一致するグループが見つかりませんでした。",
    "グループが見つかりませんでした",
    "「%s」と一致するグループはこれ以上見つかりませんでした。 ",
};

// Both modes share this menu, so it has no choose row; that command is on the tool bar and, in
// select mode, in the context menu.
const LMenuItem kMenu[] = {
    LMenuOpen("取引先グループ(&C)"),
    LMenuRow(kLListCmNew, "新規グループを追加"),
    LMenuRow(kLListCmDelete, "グループを削除(&D)"),
    LMenuRow(kLListCmEdit, "グループの詳細を編集(&E)"),
    kLMenuSeparator,
    LMenuRow(kLListCmFind, "取引先グループを検索"),
    LMenuRow(kLListCmFindNext, "次の取引先グループを検索"),
    kLMenuEnd,
};

// std::size takes the lengths from the arrays, so a new button, key or menu row needs no count
// changed here. The column and index lists carry no count and must keep their end entries.
LListWindowTables TablesOfMode(const char* toolBarName) {
    return {
        kLCustomerGroupListName,
        kLCustomerGroupListCaptionText,
        kLCustomerGroupListView,
        0,
        kLCustomerGroupListCols,
        kNoMoneyColumns,
        kFindColumns,
        kFindTexts,
        toolBarName,
        kToolBar,
        std::size(kToolBar),
        LCustomerGroupListWindowKeyToCommandMapList,
        std::size(LCustomerGroupListWindowKeyToCommandMapList),
        "取引先グループを選択してください",
        nullptr,
        kMenu,
        std::size(kMenu),
    };
}

} // namespace

// The first call builds both tables, whichever mode it asks for. They last until the program ends,
// so a window may hold on to the reference.
const LListWindowTables& LCustomerGroupListTables(bool selectMode) {
    static const LListWindowTables normal = TablesOfMode("CustomerGroupListWithoutSelect");
    static const LListWindowTables select = TablesOfMode("CustomerGroupListWithSelect");
    return selectMode ? select : normal;
}
