// The quote list's columns, tool bars, key maps and context menus.
#include "app/desktop/LQuoteListTables.h"

#include "app/desktop/LQuoteListWindow.h"

#include <iterator>

namespace {

constexpr int kListView = 121;
constexpr uint32_t kReturnKey = 0x24000000u;
constexpr const char* kChooseText = "見積書を選択してください";

// The first six are the columns without conversion tracking.
const LVColDynamicGlobal kTrackingColumns[] = {
    {"日付", 13, 0, 0},        {"見積書", 8, 0, 0}, {"取引先", 17, 0, 1},
    {"営業担当者", 14, 0, 1},  {"状況", 14, 0, 1},  {"金額 ", 12, 1, 0},
    {"予想成約率 ", 12, 1, 0}, {"完了", 12, 0, 0},  {nullptr, -1, 0, 0},
};
// Copies of the first six tracking columns, so titles and widths agree in both layouts and the
// column numbers of those six hold in either. An entry with a null title and -1 ends each list.
const LVColDynamicGlobal kColumns[] = {
    kTrackingColumns[0], kTrackingColumns[1], kTrackingColumns[2], kTrackingColumns[3],
    kTrackingColumns[4], kTrackingColumns[5], {nullptr, -1, 0, 0},
};

// The dates ("%.4d-%.2d-%.2d") sort as dates by their text.
const int kMoneyColumns[] = {kLQuoteListColNumber, kLQuoteListColAmount, -1};
// The columns that finding looks through, ended by -1; status and amount are left out.
const int kFindColumns[] = {kLQuoteListColDate, kLQuoteListColNumber, kLQuoteListColCustomer,
                            kLQuoteListColSalesPerson, -1};

// The row without a command or texts divides the commands that change quotes from those that
// output them. Finding and the CSV import have no button and are reached by key or menu.
const LToolBar::ToolBarItem kToolBar[] = {
    {0, kLListCmNew, 370, "新規", "新規", "新しい見積書を追加"},
    {0, kLQuoteListCmCopy, 376, "コピー", "コピー", "選択した見積書をコピー"},
    {0, kLListCmDelete, 372, "削除", "削除", "選択した見積書を削除"},
    {0, kLListCmEdit, 373, "編集", "編集", "この見積書を編集"},
    {0, kLQuoteListCmCreateOrder, 351, "注文書", "注文書", "注文書作成"},
    {0, kLQuoteListCmCreateInvoice, 357, "請求書", "請求書", "請求書作成"},
    {6, 0, 0, nullptr, nullptr, nullptr},
    {0, kLSalesListCmPreview, 345, "プレビュー", "プレビュー",
     "選択した見積書の印刷プレビューを表示"},
    {0, kLSalesListCmPrint, 344, "印刷", "印刷", "選択した見積書を印刷"},
    {0, kLSalesListCmEmail, 343, "電子メール", "電子メール", "選択した見積書を電子メール送信"},
    {0, kLSalesListCmFax, 346, "Fax", "Fax", "選択した見積書をFaxで送信"},
    {0, kLSalesListCmSavePDF, 303, "保存", "保存", "見積書を PDF ファイルで保存"},
};

// The selector offers choosing alone, so quotes cannot be created, changed or deleted from its
// tool bar.
const LToolBar::ToolBarItem kSelectToolBar[] = {
    {0, kLListCmChoose, 369, "選択", "選択", "この見積書を選択"},
};

// Modifiers are part of the key code: Command-P prints while Shift added to it previews, and
// Return alone chooses while Option-Return edits.
const LKeyToCommandMap kKeys[] = {
    {LKey(kLKeyCommand | 'E', false), kLSalesListCmEmail},
    {LKey(kLKeyCommand | 'N', false), kLListCmNew},
    {LKey(kLKeyCommand | kLKeyShift | 'P', false), kLSalesListCmPreview},
    {LKey(kLKeyCommand | 'P', false), kLSalesListCmPrint},
    {LKey(kLKeyOption | kReturnKey, false), kLListCmEdit},
    {LKey(kLKeyCommandDelete, false), kLListCmDelete},
    {LKey(kReturnKey, false), kLListCmChoose},
    {LKey(kLKeyCommand | 'F', false), kLQuoteListCmFind},
    {LKey(kLKeyCommand | 'G', false), kLQuoteListCmFindNext},
};

// Leaves out the editing and output keys of the full list, so the keyboard offers no more than the
// selector's menus do.
const LKeyToCommandMap kSelectKeys[] = {
    {LKey(kReturnKey, false), kLListCmChoose},
    {LKey(kLKeyCommand | 'F', false), kLQuoteListCmFind},
    {LKey(kLKeyCommand | 'G', false), kLQuoteListCmFindNext},
};

// The %s in two of these texts stands for the searched word, so a reworded text has to keep
// exactly one.
constexpr LListFindTexts kFindTexts = {
    "見積書を検索",
    "「%s」に一致する情報は見つかりませんでした。",
    "見積書が見つかりませんでした",
    "「%s」に一致する見積書はこれ以上見つかりませんでした。",
};

using N = LSalesMenuNeeds;
// The third value of a row names what the command needs, such as one selected quote; rows with id
// 0 are separators.
const LSalesMenuRow kSelectMenu[] = {
    {kLListCmChoose, "見積書を選択", N::kOne, true},
    {0, nullptr, N::kNothing, false},
    {kLQuoteListCmFind, "見積書検索", N::kFind, true},
    {kLQuoteListCmFindNext, "次の見積書を検索", N::kFindNext, true},
};
// Holds only commands that make sense without a selected quote. The CSV import appears in this
// context menu and not in the one for selected rows.
const LSalesMenuRow kNothingSelectedMenu[] = {
    {kLListCmNew, "新規見積書", N::kNothing, true},
    {0, nullptr, N::kNothing, false},
    {kLQuoteListCmFind, "見積書検索", N::kFind, true},
    {kLQuoteListCmFindNext, "次の見積書を検索", N::kFindNext, true},
    {0, nullptr, N::kNothing, false},
    {kLSalesListCmImportCSV, "CSVから見積書をインポート", N::kNothing, true},
};
// Copy, edit and preview need exactly one quote, while delete, print and send work on several. The
// two conversions have a need of their own, because several quotes can go into one document.
const LSalesMenuRow kRowsSelectedMenu[] = {
    {kLListCmNew, "新規見積書", N::kNothing, true},
    {kLQuoteListCmCopy, "見積書をコピー", N::kOne, false},
    {kLListCmDelete, "見積書を削除", N::kNothing, true},
    {kLListCmEdit, "見積書編集", N::kOne, true},
    {kLQuoteListCmCreateOrder, "注文書作成", N::kConversion, true},
    {kLQuoteListCmCreateInvoice, "請求書作成", N::kConversion, true},
    {0, nullptr, N::kNothing, false},
    {kLQuoteListCmFind, "見積書検索", N::kFind, true},
    {kLQuoteListCmFindNext, "次の見積書を検索", N::kFindNext, true},
    {0, nullptr, N::kNothing, false},
    {kLSalesListCmPrint, "見積書を印刷", N::kNothing, true},
    {kLSalesListCmPreview, "印刷プレビュー", N::kOne, true},
    {kLSalesListCmEmail, "見積書をメールで送信", N::kNothing, true},
    {kLSalesListCmFax, "見積書をFaxで送信", N::kNothing, true},
    {kLSalesListCmSavePDF, "PDFで保存", N::kNothing, true},
};

// Uses the same command ids as the tool bar and the context menus, so one handler serves them all.
// The letter after "&" is the menu's access key.
const LMenuItem kBarMenu[] = {
    LMenuOpen("見積書(&Q)"),
    LMenuRow(kLListCmNew, "新規見積書(&N)"),
    LMenuRow(kLQuoteListCmCopy, "見積書をコピー"),
    LMenuRow(kLListCmDelete, "見積書を削除"),
    LMenuRow(kLListCmEdit, "見積書編集"),
    LMenuRow(kLQuoteListCmCreateOrder, "注文書作成"),
    LMenuRow(kLQuoteListCmCreateInvoice, "請求書作成"),
    kLMenuSeparator,
    LMenuRow(kLQuoteListCmFind, "見積書検索"),
    LMenuRow(kLQuoteListCmFindNext, "次の見積書を検索"),
    kLMenuSeparator,
    LMenuRow(kLSalesListCmPrint, "見積書を印刷(&P)"),
    LMenuRow(kLSalesListCmPreview, "印刷プレビュー"),
    LMenuRow(kLSalesListCmEmail, "見積書をメールで送信(&E)"),
    LMenuRow(kLSalesListCmFax, "見積書をFaxで送信(&F)"),
    LMenuRow(kLSalesListCmSavePDF, "PDFで保存"),
    LMenuRow(kLSalesListCmImportCSV, "CSVから見積書をインポート"),
    kLMenuEnd,
};

// Has to match kSelectToolBar and kSelectKeys: a command added to one of them for the selector is
// not added to the others by itself.
const LMenuItem kSelectBarMenu[] = {
    LMenuOpen("見積書(&Q)"),
    LMenuRow(kLListCmChoose, "見積書を選択(&S)"),
    kLMenuSeparator,
    LMenuRow(kLQuoteListCmFind, "見積書検索"),
    LMenuRow(kLQuoteListCmFindNext, "次の見積書を検索"),
    kLMenuEnd,
};

// The result is filled by position, so the order must follow the fields of LListWindowTables. Each
// array is switched together with its size: the selector gets 1 tool bar row and 3 keys, the full
// list 12 and 9.
LListWindowTables MakeTables(bool selectMode, const LVColDynamicGlobal* columns) {
    return {
        kLQuoteListName,
        "見積書",
        kListView,
        kLQuoteListColNumber,
        columns,
        kMoneyColumns,
        kFindColumns,
        kFindTexts,
        selectMode ? "QuoteListWithSelect" : "QuoteListWithoutSelect",
        selectMode ? kSelectToolBar : kToolBar,
        selectMode ? std::size(kSelectToolBar) : std::size(kToolBar),
        selectMode ? kSelectKeys : kKeys,
        selectMode ? std::size(kSelectKeys) : std::size(kKeys),
        kChooseText,
        nullptr,
        selectMode ? kSelectBarMenu : kBarMenu,
        selectMode ? std::size(kSelectBarMenu) : std::size(kBarMenu),
    };
}

} // namespace

// All four combinations are built on the first call and live until the program ends, so callers
// may keep the reference.
const LListWindowTables& LQuoteListTables(bool selectMode, bool conversionTracking) {
    static const LListWindowTables tables[2][2] = {
        {MakeTables(false, kColumns), MakeTables(false, kTrackingColumns)},
        {MakeTables(true, kColumns), MakeTables(true, kTrackingColumns)},
    };
    // The flags serve as indexes 0 and 1: a selector without tracking is tables[1][0], which has
    // the six plain columns.
    return tables[selectMode][conversionTracking];
}

const LSalesListMenus& LQuoteListMenus() {
    // Filled by position: the selector's menu, the one for no selection, then the one for selected
    // rows.
    static const LSalesListMenus menus = {
        {kSelectMenu, std::size(kSelectMenu)},
        {kNothingSelectedMenu, std::size(kNothingSelectedMenu)},
        {kRowsSelectedMenu, std::size(kRowsSelectedMenu)},
    };
    return menus;
}
