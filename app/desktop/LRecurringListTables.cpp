/*
 * Holds the fixed data that sets the recurring invoice list, the recurring order list and the
 * generate window apart: columns, search columns and texts, toolbars and menus. Each function at
 * the end gathers one window's data into an LListWindowTables, which the window reads through
 * Tables(). Columns and column lists carry an end mark, while toolbars and key maps are passed
 * with their count, and menus have both.
 */
#include "app/desktop/LRecurringListTables.h"

#include "app/data/LRecurringListRows.h"
#include "app/desktop/LRecurringListWindow.h"
#include "app/desktop/LStartupTables.h"

#include <iterator>

namespace {

// Alignment values for the third field of a column.
constexpr uint64_t kLeft = 0;
constexpr uint64_t kRight = 1;
constexpr uint64_t kCentre = 2;

// Columns are addressed by position through the kLRecurringCol constants, so a column added or
// moved here must be matched there and in the row texts. The row with a null caption ends the
// list.
const LVColDynamicGlobal kInvoiceColumns[] = {
    {"参照", 10, kLeft, 0},       {"取引先", 20, kLeft, 1},     {"金額 ", 12, kRight, 0},
    {"発行頻度", 11, kCentre, 0}, {"初回発行日", 12, kLeft, 0}, {"最終記録", 12, kLeft, 0},
    {"次回発行日", 17, kLeft, 0}, {nullptr, -1, 0, 0},
};
// Same columns as the invoices, with a wider last one: 19 instead of 17.
const LVColDynamicGlobal kOrderColumns[] = {
    {"参照", 10, kLeft, 0},       {"取引先", 20, kLeft, 1},     {"金額 ", 12, kRight, 0},
    {"発行頻度", 11, kCentre, 0}, {"初回発行日", 12, kLeft, 0}, {"最終記録", 12, kLeft, 0},
    {"次回発行日", 19, kLeft, 0}, {nullptr, -1, 0, 0},
};

// The date columns hold "%.4d-%.2d-%.2d" texts, which sort as the days they name.
const int kMoneyColumns[] = {kLRecurringColKey, kLRecurringColTotal, -1};
// The amount is left out, so a search does not look at totals. The -1 ends the list and must stay
// last.
const int kFindColumns[] = {kLRecurringColKey,
                            kLRecurringColCustomer,
                            kLRecurringColInterval,
                            kLRecurringColStart,
                            kLRecurringColLast,
                            kLRecurringColDue,
                            -1};

// Kind 6 marks a gap between buttons; it has no command and no texts.
constexpr LToolBar::ToolBarItem kSeparator = {6, 0, 0, nullptr, nullptr, nullptr};

// The second field is the command a button sends. The menus use the same constants, so a button
// and its menu row reach the same handler.
const LToolBar::ToolBarItem kInvoiceToolBar[] = {
    {0, kLRecurringCmNew, 370, "新規", "新規", "新しい定期請求を追加"},
    {0, kLRecurringCmDelete, 372, "削除", "削除", "選択した定期請求を削除"},
    {0, kLRecurringCmEditTemplate, 373, "編集", "編集", "選択した請求書の内容を編集"},
    {0, kLRecurringCmSchedule, 347, "スケジュール", "スケジュール",
     "選択した請求書の定期発行スケジュールを変更する"},
    kSeparator,
    {0, kLRecurringCmPreview, 345, "プレビュー", "プレビュー",
     "選択した請求書の印刷プレビューを表示"},
    kSeparator,
    {0, kLRecurringCmRun, 374, "実行", "実行", "選択した請求書を今すぐ実行する"},
};
// Sends the same commands as the invoice toolbar; the window that receives them decides that they
// concern orders.
const LToolBar::ToolBarItem kOrderToolBar[] = {
    {0, kLRecurringCmNew, 370, "新規", "新規", "新しい定期発行請求書を追加"},
    {0, kLRecurringCmDelete, 372, "削除", "削除", "定期注文書を削除"},
    {0, kLRecurringCmEditTemplate, 373, "編集", "編集", "選択した注文書の内容を編集する"},
    {0, kLRecurringCmSchedule, 347, "スケジュール", "スケジュール",
     "選択した注文書の定期発行スケジュールを変更"},
    kSeparator,
    {0, kLRecurringCmPreview, 345, "プレビュー", "プレビュー",
     "選択した注文書の印刷プレビューを表示"},
    kSeparator,
    {0, kLRecurringCmRun, 374, "実行", "実行",
     "選択した定期注文書のトランザクションをいますぐ実行"},
};
// Offers no new, delete or schedule button; the schedule is still reached by double click or from
// the context menu.
const LToolBar::ToolBarItem kGenerateToolBar[] = {
    {0, kLRecurringCmEditTemplate, 373, "編集", "編集", "請求書内容を編集"},
    kSeparator,
    {0, kLRecurringCmPreview, 345, "プレビュー", "プレビュー", "選択した請求書の印刷プレビュー"},
    kSeparator,
    {0, kLRecurringCmRun, 374, "実行", "実行", "選択した定期取引を今すぐ実行"},
};

// The searched text takes the place of %s in the second and fourth texts, so each must keep its
// one %s. The generate window shares these texts.
constexpr LListFindTexts kInvoiceFindTexts = {
    "定期請求を検索",
    "「%s」に一致する請求書が見つかりませんでした。",
    "定期請求が見つかりませんでした",
    "「%s」に一致する請求書はこれ以上見つかりませんでした。",
};
constexpr LListFindTexts kOrderFindTexts = {
    "定期注文書を検索",
    "「%s」に一致する注文書が見つかりませんでした。",
    "定期注文書が見つかりませんでした",
    "「%s」に一致する注文書はこれ以上見つかりませんでした。",
};

// A menu starts with LMenuOpen and closes with kLMenuEnd. The & marks the letter that picks a row
// from the keyboard, so the letters within one menu should differ.
const LMenuItem kInvoiceMenu[] = {
    LMenuOpen("請求書(&I)"),
    LMenuRow(kLRecurringCmNew, "新規請求書(&N)"),
    LMenuRow(kLRecurringCmDelete, "定期請求を削除(&D)"),
    LMenuRow(kLRecurringCmSchedule, "定期発行スケジュールを編集(&S)"),
    LMenuRow(kLRecurringCmEditTemplate, "定期請求を編集(&E)"),
    LMenuRow(kLRecurringCmPreview, "定期請求をプレビュー(&P)"),
    LMenuRow(kLRecurringCmShowLog, "履歴を表示"),
    kLMenuSeparator,
    LMenuRow(kLRecurringCmFind, "定期請求を検索"),
    LMenuRow(kLRecurringCmFindNext, "次の定期請求を検索"),
    kLMenuSeparator,
    LMenuRow(kLRecurringCmRun, "選択した請求書を今すぐ発行(&R)"),
    kLMenuEnd,
};

// Has no history row, unlike the invoice menu; the order context menu leaves it out too.
const LMenuItem kOrderMenu[] = {
    LMenuOpen("注文書(&O)"),
    LMenuRow(kLRecurringCmNew, "新規定期発行注文書"),
    LMenuRow(kLRecurringCmDelete, "定期注文書を削除(&D)"),
    LMenuRow(kLRecurringCmSchedule, "定期注文書のスケジュールを編集(&S)"),
    LMenuRow(kLRecurringCmEditTemplate, "定期注文書の順序を編集(&E)"),
    LMenuRow(kLRecurringCmPreview, "定期注文書の順序をプレビュー(&P)"),
    kLMenuSeparator,
    LMenuRow(kLRecurringCmFind, "定期注文書を検索"),
    LMenuRow(kLRecurringCmFindNext, "次の定期注文書を検索"),
    kLMenuSeparator,
    LMenuRow(kLRecurringCmRun, "選択した注文書を今すぐ発行(&R)"),
    kLMenuEnd,
};

// Limited to what the generate toolbar offers: edit, preview and run.
const LMenuItem kGenerateMenu[] = {
    LMenuOpen("請求書(&I)"),
    LMenuRow(kLRecurringCmEditTemplate, "定期請求を編集(&E)"),
    LMenuRow(kLRecurringCmPreview, "定期請求をプレビュー(&P)"),
    kLMenuSeparator,
    LMenuRow(kLRecurringCmRun, "選択した定期請求書を発行"),
    kLMenuEnd,
};

} // namespace

const LListWindowTables& LRecurringInvoiceListTables() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The values are matched to the members by position, and each array must be followed by its
    // own size, or a window would read past its end or lose its last entries.
    static const LListWindowTables tables = {
        "RecurringInvoiceList",
        kLRecurringInvoiceListCaption,
        kLRecurringListView,
        kLRecurringColKey,
        kInvoiceColumns,
        kMoneyColumns,
        kFindColumns,
        kInvoiceFindTexts,
        "RecurringInvoiceList",
        kInvoiceToolBar,
        std::size(kInvoiceToolBar),
        LRecurringInvoiceListWindowKeyToCommandMapList,
        std::size(LRecurringInvoiceListWindowKeyToCommandMapList),
        "",
        nullptr,
        kInvoiceMenu,
        std::size(kInvoiceMenu),
    };
    return tables;
}

const LListWindowTables& LRecurringOrderListTables() {
    // Shares the view id, key column and money and search columns with the invoice list, so shared
    // list code can treat both alike; columns, texts, toolbar, keys and menu are its own.
    static const LListWindowTables tables = {
        "RecurringOrderList",
        kLRecurringOrderListCaption,
        kLRecurringListView,
        kLRecurringColKey,
        kOrderColumns,
        kMoneyColumns,
        kFindColumns,
        kOrderFindTexts,
        "RecurringOrderList",
        kOrderToolBar,
        std::size(kOrderToolBar),
        LRecurringOrderListWindowKeyToCommandMapList,
        std::size(LRecurringOrderListWindowKeyToCommandMapList),
        "",
        nullptr,
        kOrderMenu,
        std::size(kOrderMenu),
    };
    return tables;
}

const LListWindowTables& LRecurringGenerateWindowTables() {
    // Takes columns and search texts from the invoice list, since the rows are the same kind of
    // template, but has its own name, toolbar, key map and menu. Its context menu does not read
    // this key map: it shows the shortcuts of the invoice list, so a key changed in one map has to
    // be checked against the other.
    static const LListWindowTables tables = {
        "RecurringInvoiceGenerateWindow",
        "発行する定期請求を選択",
        kLRecurringListView,
        kLRecurringColKey,
        kInvoiceColumns,
        kMoneyColumns,
        kFindColumns,
        kInvoiceFindTexts,
        "RecurringInvoiceGenerateWindow",
        kGenerateToolBar,
        std::size(kGenerateToolBar),
        LRecurringInvoiceGenerateWindowKeyToCommandMapList,
        std::size(LRecurringInvoiceGenerateWindowKeyToCommandMapList),
        "",
        nullptr,
        kGenerateMenu,
        std::size(kGenerateMenu),
    };
    return tables;
}
