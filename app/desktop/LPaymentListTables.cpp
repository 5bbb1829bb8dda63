// The payment and refund lists' columns, tool bars, key map and context menus; the two
// lists differ only in their words.
#include "app/desktop/LPaymentListTables.h"

#include "app/data/LPaymentListRows.h"
#include "app/desktop/LPaymentListWindow.h"

#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

constexpr int kListView = 101;
constexpr uint32_t kReturnKey = 0x24000000u;

// The order must agree with the kLPaymentListCol constants, which the sort and find tables below
// use to name columns. The row with a null title ends the table.
const LVColDynamicGlobal kPaymentColumns[] = {
    {"日付", 13, 0, 0}, {"領収書", 10, 0, 0}, {"取引先", 20, 0, 1},    {"入金方法", 12, 2, 0},
    {"金額", 12, 1, 0}, {"請求書", 12, 1, 0}, {"参照番号 ", 20, 1, 1}, {nullptr, -1, 0, 0},
};
// Matches the payment columns in order and layout and differs only in the last title, which is why
// both lists can share kMoneyColumns and kFindColumns. A column added or moved here has to change
// there too.
const LVColDynamicGlobal kRefundColumns[] = {
    {"日付", 13, 0, 0}, {"領収書", 10, 0, 0}, {"取引先", 20, 0, 1},   {"入金方法", 12, 2, 0},
    {"金額", 12, 1, 0}, {"請求書", 12, 1, 0}, {"返金番号", 20, 1, 1}, {nullptr, -1, 0, 0},
};

// Receipt numbers and amounts sort by value.
const int kMoneyColumns[] = {kLPaymentListColNumber, kLPaymentListColAmount, -1};
// The payment method and the amount are left out, so a search does not look in them. The -1 ends
// the list.
const int kFindColumns[] = {kLPaymentListColDate,      kLPaymentListColNumber,
                            kLPaymentListColCustomer,  kLPaymentListColInvoices,
                            kLPaymentListColReference, -1};

// The row without a command or texts divides the editing commands from the receipt commands. There
// is no end row: LPaymentListTables passes the count from std::size, so adding a button needs no
// other change here.
const LToolBar::ToolBarItem kPaymentToolBar[] = {
    {0, kLListCmNew, 370, "新規", "新規", "新しい入金処理を行う"},
    {0, kLListCmDelete, 372, "削除", "削除", "選択した入金を取り消し、削除する"},
    {0, kLListCmEdit, 373, "編集", "編集", "選択した入金情報を編集"},
    {6, 0, 0, nullptr, nullptr, nullptr},
    {0, kLSalesListCmPreview, 345, "プレビュー", "プレビュー",
     "選択した領収書の印刷プレビューを表示"},
    {0, kLSalesListCmPrint, 344, "印刷", "印刷", "選択した領収書を印刷"},
    {0, kLSalesListCmEmail, 343, "電子メール", "電子メール", "選択した領収書を電子メール送信"},
    {0, kLSalesListCmFax, 346, "Fax", "Fax", "選択した領収書をFaxで送信"},
    {0, kLSalesListCmSavePDF, 303, "保存", "保存", "領収書をPDFファイルで保存"},
};
// Has the same commands in the same order as the payment bar; only the long texts of new, delete
// and edit differ.
const LToolBar::ToolBarItem kRefundToolBar[] = {
    {0, kLListCmNew, 370, "新規", "新規", "新規返金を作成"},
    {0, kLListCmDelete, 372, "削除", "削除", "選択した返金を取り消して一覧から削除"},
    {0, kLListCmEdit, 373, "編集", "編集", "選択した返金の情報を編集"},
    {6, 0, 0, nullptr, nullptr, nullptr},
    {0, kLSalesListCmPreview, 345, "プレビュー", "プレビュー",
     "選択した領収書の印刷プレビューを表示"},
    {0, kLSalesListCmPrint, 344, "印刷", "印刷", "選択した領収書を印刷"},
    {0, kLSalesListCmEmail, 343, "電子メール", "電子メール", "選択した領収書を電子メール送信"},
    {0, kLSalesListCmFax, 346, "Fax", "Fax", "選択した領収書をFaxで送信"},
    {0, kLSalesListCmSavePDF, 303, "保存", "保存", "領収書をPDFファイルで保存"},
};

// Both lists use this one map, so a change reaches payments and refunds alike. Return alone is
// tied to kLPaymentListCmNothing, while Option with Return edits.
const LKeyToCommandMap kKeys[] = {
    {LKey(kLKeyCommand | 'N', false), kLListCmNew},
    {LKey(kLKeyCommandDelete, false), kLListCmDelete},
    {LKey(kLKeyCommand | kLKeyShift | 'P', false), kLSalesListCmPreview},
    {LKey(kLKeyCommand | 'P', false), kLSalesListCmPrint},
    {LKey(kLKeyCommand | 'E', false), kLSalesListCmEmail},
    {LKey(kLKeyOption | kReturnKey, false), kLListCmEdit},
    {LKey(kReturnKey, false), kLPaymentListCmNothing},
    {LKey(kLKeyCommand | 'F', false), kLPaymentListCmFind},
    {LKey(kLKeyCommand | 'G', false), kLPaymentListCmFindNext},
};

// The second and fourth texts take the searched words at their %s, so a reworded text must keep
// that one placeholder.
constexpr LListFindTexts kPaymentFindTexts = {
    "入金を検索",
    "「%s」に一致する情報は見つかりませんでした。",
    "入金が見つかりませんでした",
    "「%s」に一致する入金はこれ以上見つかりませんでした。",
};
constexpr LListFindTexts kRefundFindTexts = {
    "返金を検索",
    "「%s」に一致する情報は見つかりませんでした。",
    "返金が見つかりませんでした",
    "「%s」を含む返金がこれ以上見つかりませんでした。",
};

using N = LSalesMenuNeeds;
// Without a selection delete, edit and refund are shown closed.
const LSalesMenuRow kPaymentNothingSelected[] = {
    {kLListCmNew, "新規入金", N::kNothing, true},
    {kLListCmDelete, "入金を削除", N::kOne, false},
    {kLListCmEdit, "入金を編集", N::kOne, false},
    {kLPaymentListCmRefund, "返金", N::kOne, false},
    {0, nullptr, N::kNothing, false},
    {kLPaymentListCmFind, "入金を検索", N::kFind, true},
    {kLPaymentListCmFindNext, "次の入金を検索", N::kFindNext, true},
};
// Delete carries kOne in the table for no selection but kNothing here, where rows are already
// selected. Edit, refund and preview still carry kOne, unlike print, email, fax and PDF, which can
// serve several receipts.
const LSalesMenuRow kPaymentRowsSelected[] = {
    {kLListCmNew, "新規入金", N::kNothing, true},
    {kLListCmDelete, "入金を削除", N::kNothing, false},
    {kLListCmEdit, "入金を編集", N::kOne, false},
    {kLPaymentListCmRefund, "返金", N::kOne, false},
    {0, nullptr, N::kNothing, false},
    {kLPaymentListCmFind, "入金を検索", N::kFind, true},
    {kLPaymentListCmFindNext, "次の入金を検索", N::kFindNext, true},
    {0, nullptr, N::kNothing, false},
    {kLSalesListCmPrint, "領収書を印刷", N::kNothing, false},
    {kLSalesListCmPreview, "印刷プレビュー", N::kOne, false},
    {kLSalesListCmEmail, "領収書をメールで送付", N::kNothing, false},
    {kLSalesListCmFax, "領収書をFaxで送付", N::kNothing, false},
    {kLSalesListCmSavePDF, "PDFで保存", N::kNothing, false},
};
// The payment menu for no selection without its refund row, since a refund is not itself refunded
// from this list.
const LSalesMenuRow kRefundNothingSelected[] = {
    {kLListCmNew, "新規返金", N::kNothing, true},
    {kLListCmDelete, "返金を削除", N::kOne, false},
    {kLListCmEdit, "返金を編集", N::kOne, false},
    {0, nullptr, N::kNothing, false},
    {kLPaymentListCmFind, "返金を検索", N::kFind, true},
    {kLPaymentListCmFindNext, "次の返金を検索", N::kFindNext, true},
};
// Follows kPaymentRowsSelected row for row apart from the missing refund command; a change to the
// needs of a shared command belongs in both tables.
const LSalesMenuRow kRefundRowsSelected[] = {
    {kLListCmNew, "新規返金", N::kNothing, true},
    {kLListCmDelete, "返金を削除", N::kNothing, false},
    {kLListCmEdit, "返金を編集", N::kOne, false},
    {0, nullptr, N::kNothing, false},
    {kLPaymentListCmFind, "返金を検索", N::kFind, true},
    {kLPaymentListCmFindNext, "次の返金を検索", N::kFindNext, true},
    {0, nullptr, N::kNothing, false},
    {kLSalesListCmPrint, "領収書を印刷", N::kNothing, false},
    {kLSalesListCmPreview, "印刷プレビュー", N::kOne, false},
    {kLSalesListCmEmail, "領収書をメールで送付", N::kNothing, false},
    {kLSalesListCmFax, "領収書をFaxで送付", N::kNothing, false},
    {kLSalesListCmSavePDF, "PDFで保存", N::kNothing, false},
};

// The window's menu: its own rows, then the receipt rows both lists end with.
std::vector<LMenuItem> BarMenu(std::initializer_list<LMenuItem> rows) {
    // The caller's rows start with LMenuOpen and must not close the menu themselves: the kLMenuEnd
    // added below does that. The separator is added here too, so the rows should not end with one.
    std::vector<LMenuItem> menu(rows);
    menu.insert(menu.end(), {kLMenuSeparator, LMenuRow(kLSalesListCmPreview, "印刷プレビュー"),
                             LMenuRow(kLSalesListCmPrint, "領収書を印刷(&P)"),
                             LMenuRow(kLSalesListCmEmail, "領収書をメールで送付(&E)"),
                             LMenuRow(kLSalesListCmFax, "領収書をFaxで送付(&F)"),
                             LMenuRow(kLSalesListCmSavePDF, "PDFで保存"), kLMenuEnd});
    return menu;
}

// Built once, on the first call, and kept for the rest of the program. LPaymentListTables stores
// its data pointer and size, so the vector must not be changed afterwards.
const std::vector<LMenuItem>& PaymentBarMenu() {
    static const std::vector<LMenuItem> menu = BarMenu({
        LMenuOpen("入金処理(&P)"),
        LMenuRow(kLListCmNew, "新規入金(&P)"),
        LMenuRow(kLListCmDelete, "入金を削除"),
        LMenuRow(kLListCmEdit, "入金を編集"),
        LMenuRow(kLPaymentListCmRefund, "返金"),
        kLMenuSeparator,
        LMenuRow(kLPaymentListCmFind, "入金を検索"),
        LMenuRow(kLPaymentListCmFindNext, "次の入金を検索"),
    });
    return menu;
}

// Kept in a static of its own for the same reason as the payment menu, because the refund tables
// hold a pointer into it.
const std::vector<LMenuItem>& RefundBarMenu() {
    static const std::vector<LMenuItem> menu = BarMenu({
        LMenuOpen("返金 (&R)"),
        LMenuRow(kLListCmNew, "新規返金 (&N)"),
        LMenuRow(kLListCmDelete, "返金を削除"),
        LMenuRow(kLListCmEdit, "返金を編集"),
        kLMenuSeparator,
        LMenuRow(kLPaymentListCmFind, "返金を検索"),
        LMenuRow(kLPaymentListCmFindNext, "次の返金を検索"),
    });
    return menu;
}

} // namespace

// The first call builds both tables, whichever list is asked for. The values are matched to the
// members of LListWindowTables by position, so their order must follow that type, and each count
// must stay beside its own array.
const LListWindowTables& LPaymentListTables(bool refund) {
    // The tool bar keeps no state of its own: it has no name.
    static const LListWindowTables payments = {
        kLPaymentListName,
        "入金",
        kListView,
        kLPaymentListColNumber,
        kPaymentColumns,
        kMoneyColumns,
        kFindColumns,
        kPaymentFindTexts,
        "",
        kPaymentToolBar,
        std::size(kPaymentToolBar),
        kKeys,
        std::size(kKeys),
        "",
        nullptr,
        PaymentBarMenu().data(),
        PaymentBarMenu().size(),
    };
    // Shares the list name, the control id, the number column, the sort and find columns and the
    // keys with payments; the title, columns, find texts, tool bar and menu are the refund ones.
    static const LListWindowTables refunds = {
        kLPaymentListName,
        "返金",
        kListView,
        kLPaymentListColNumber,
        kRefundColumns,
        kMoneyColumns,
        kFindColumns,
        kRefundFindTexts,
        "",
        kRefundToolBar,
        std::size(kRefundToolBar),
        kKeys,
        std::size(kKeys),
        "",
        nullptr,
        RefundBarMenu().data(),
        RefundBarMenu().size(),
    };
    // The reference is to a static, so a caller may keep it for as long as the program runs.
    return refund ? refunds : payments;
}

// Each entry pairs a table with its row count. The first is empty, the second is for no selection
// and the third for selected rows; the menu tables have no end row, so the count alone marks where
// they stop.
const LSalesListMenus& LPaymentListMenus(bool refund) {
    static const LSalesListMenus payments = {
        {nullptr, 0},
        {kPaymentNothingSelected, std::size(kPaymentNothingSelected)},
        {kPaymentRowsSelected, std::size(kPaymentRowsSelected)},
    };
    static const LSalesListMenus refunds = {
        {nullptr, 0},
        {kRefundNothingSelected, std::size(kRefundNothingSelected)},
        {kRefundRowsSelected, std::size(kRefundRowsSelected)},
    };
    return refund ? refunds : payments;
}
