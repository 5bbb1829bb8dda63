// The customer list's columns, tool bars and key maps.
#include "app/desktop/LCustomerListTables.h"

#include "app/data/LCustomerListRows.h"
#include "app/desktop/LStartupTables.h"

#include <iterator>

namespace {

const LVColDynamicGlobal kColumns[] = {
    {"取引先", 16, 0, 1},       {"残高 ", 10, 1, 0},      {"支払い期日", 12, 2, 0},
    {"直近の請求書", 14, 2, 0}, {"営業担当者", 14, 0, 0}, {"グループ", 12, 0, 0},
    {"電話番号", 12, 0, 0},     {nullptr, -1, 0, 0},
};

const int kMoneyColumns[] = {kLCustomerListColBalance, kLCustomerListColOldestDue,
                             kLCustomerListColLastInvoice, -1};
const int kFindColumns[] = {kLCustomerListColName, kLCustomerListColSalesPerson,
                            kLCustomerListColPhone, -1};

const LToolBar::ToolBarItem kToolBar[] = {
    {0, kLListCmNew, 370, "新規", "新規", "新しい取引先を追加"},
    {0, kLListCmDelete, 372, "削除", "削除", "選択した取引先を削除"},
    {0, kLListCmEdit, 373, "編集", "編集", "選択した取引先の情報を編集"},
    {6, 0, 0, nullptr, nullptr, nullptr},
    {0, kLCustomerListCmNewQuote, 352, "見積書", "見積書", "選択した取引先宛ての新規見積書を作成"},
    {0, kLCustomerListCmNewOrder, 351, "注文書", "注文書",
     "選択した取引先宛てのを新規注文書を作成"},
    {0, kLCustomerListCmNewInvoice, 357, "請求書", "請求書", "選択した取引先宛の新規請求書を作成"},
    {0, kLCustomerListCmNewPayment, 358, "入金", "入金", "選択した取引先からの入金処理を行う"},
    {3, kLCustomerListCmStatement, 354, "明細書", "明細書", "選択した取引先宛の明細書を作成"},
    {16, kLCustomerListCmReportSave, 303, "保存", "保存", "全ての取引先情報を保存"},
};

const LToolBar::ToolBarItem kSelectToolBar[] = {
    {0, kLListCmChoose, 369, "選択", "選択", "この取引先を選択"},
    {0, kLListCmNew, 370, "新規", "新規", "新しい取引先を追加"},
    {0, kLListCmDelete, 372, "削除", "削除", "選択した取引先を削除"},
    {0, kLListCmEdit, 373, "編集", "編集", "選択した取引先の情報を編集"},
};

constexpr LListFindTexts kFindTexts = {
    "取引先検索",
    "「%s」に一致する取引先が見つかりませんでした。",
    "取引先が見つかりませんでした",
    "「%s」に一致する取引先はこれ以上見つかりませんでした。",
};

template <size_t ToolBarCount, size_t KeyCount>
LListWindowTables TablesOfMode(const char* toolBarName,
                               const LToolBar::ToolBarItem (&toolBar)[ToolBarCount],
                               const LKeyToCommandMap (&keys)[KeyCount]) {
    return {
        kLCustomerListName, kLCustomerListCaptionText,
        kLCustomerListView, kLCustomerListColName,
        kColumns,           kMoneyColumns,
        kFindColumns,       kFindTexts,
        toolBarName,        toolBar,
        ToolBarCount,       keys,
        KeyCount,           "取引先を選択してください",
    };
}

} // namespace

const LListWindowTables& LCustomerListTables(bool selectMode) {
    static const LListWindowTables normal =
        TablesOfMode("CustomerListWithoutSelect", kToolBar, LCustomerListWindowKeyToCommandMapList);
    static const LListWindowTables select = TablesOfMode(
        "CustomerListWithSelect", kSelectToolBar, LCustomerListWindowSelectKeyToCommandMapList);
    return selectMode ? select : normal;
}
