// The item list's columns, tool bar and key map.
#include "app/desktop/LItemListTables.h"

#include "app/data/LItemListRows.h"
#include "app/desktop/LStartupTables.h"

#include <iterator>

namespace {

// Column 0 takes the business's own title when the window opens.
const LVColDynamicGlobal kColumns[] = {
    {"品目コード", 10, 0, 1}, {"品名", 25, 0, 1},       {"税金 ", 12, 0, 0}, {"価格 ", 12, 1, 0},
    {"数量 ", 12, 1, 0},      {"前回使用日", 14, 2, 0}, {nullptr, -1, 0, 0},
};

// The stored "LastUsed" dates sort as amounts too.
const int kMoneyColumns[] = {kLItemListColPrice, kLItemListColQuantity, kLItemListColLastUsed, -1};
// The table struct gets no count for this list or the money columns, so the closing -1 is what
// marks the end.
const int kFindColumns[] = {kLItemListColCode, kLItemListColDescription, -1};

const LToolBar::ToolBarItem kToolBar[] = {
    {0, kLListCmChoose, 369, "選択", "選択", "この品目を選択"},
    {0, kLListCmNew, 370, "新規", "新規", "新しい品目を追加する"},
    {0, kLListCmDelete, 372, "削除", "削除", "選択した品目を削除する"},
    {0, kLListCmEdit, 373, "編集", "編集", "選択した品目の品名を編集する"},
    {0, kLItemListCmReport, 344, "報告書", "報告書", "印刷一覧"},
};

constexpr LListFindTexts kFindTexts = {
    "品目を検索",
    "「%s」に一致する品目が見つかりませんでした。",
    "品目が見つかりませんでした",
    "「%s」に一致する品目はこれ以上見つかりませんでした。",
};

// The menu holds the choose row in both modes; LItemListWindow::InitDialog removes it when the
// window isn't a selector.
const LMenuItem kMenu[] = {
    LMenuOpen("品目(&I)"),
    LMenuRow(kLListCmChoose, "この品目を選択(&S)"),
    LMenuRow(kLListCmNew, "新規品目を追加(&N)"),
    LMenuRow(kLListCmDelete, "この品目を削除"),
    LMenuRow(kLListCmEdit, "この品目を編集"),
    kLMenuSeparator,
    LMenuRow(kLItemListCmFind, "品目を検索"),
    LMenuRow(kLItemListCmFindNext, "次の品目を検索"),
    kLMenuSeparator,
    LMenuRow(kLItemListCmReport, "報告書"),
    LMenuRow(kLItemListCmImportCSV, "CSVから品目をインポート(&I)"),
    LMenuRow(kLItemListCmImportBusiness, "他の会社から品目をインポート"),
    kLMenuEnd,
};

// Builds the tables of one mode. The initializer is positional, so its entries must stay in the
// order of the struct's fields. Both modes share the same arrays and differ just in the tool bar
// name passed in.
LListWindowTables TablesOfMode(const char* toolBarName) {
    LListWindowTables tables = {
        kLItemListName,
        kLItemListCaptionText,
        kLItemListView,
        kLItemListColCode,
        kColumns,
        kMoneyColumns,
        kFindColumns,
        kFindTexts,
        toolBarName,
        kToolBar,
        std::size(kToolBar),
        LItemListWindowKeyToCommandMapList,
        std::size(LItemListWindowKeyToCommandMapList),
        "品目を選択してください",
    };
    tables.menu = kMenu;
    tables.menuCount = std::size(kMenu);
    return tables;
}

} // namespace

// Both tables are built on the first call, whichever mode it asks for, and live until the program
// ends. Callers such as CmContextMenu can therefore hold the returned reference without copying
// it.
const LListWindowTables& LItemListTables(bool selectMode) {
    static const LListWindowTables normal = TablesOfMode("ItemListWithoutSelect");
    static const LListWindowTables select = TablesOfMode("ItemListWithSelect");
    return selectMode ? select : normal;
}
