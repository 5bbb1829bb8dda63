// The order list's columns, tool bars, key maps and context menus.
#include "app/desktop/LOrderListTables.h"

#include "app/desktop/LOrderListWindow.h"

#include <iterator>

namespace {

constexpr int kListView = 121;
// Spelled so since the first version; users' sort settings are stored under it.
constexpr const char* kSortName = "OrderLIstSortSettings";
constexpr uint32_t kReturnKey = 0x24000000u;

// The window tables pass no count for the columns, so the row with the null title must stay last.
// The tables below name columns by the kLOrderListCol constants, so moving or adding a row here
// means checking those too.
const LVColDynamicGlobal kColumns[] = {
    {"日付", 13, 0, 0},       {"注文書", 8, 0, 0}, {"見積書", 8, 0, 0}, {"取引先", 17, 0, 1},
    {"営業担当者", 14, 0, 1}, {"状況", 14, 0, 1},  {"金額 ", 12, 1, 0}, {nullptr, -1, 0, 0},
};

// The two numbers sort as numbers.
const int kMoneyColumns[] = {kLOrderListColNumber, kLOrderListColQuote, kLOrderListColAmount, -1};
// Status and amount are not searched. As in kMoneyColumns, -1 ends the list, because no count is
// passed with it.
const int kFindColumns[] = {kLOrderListColDate,     kLOrderListColNumber,      kLOrderListColQuote,
                            kLOrderListColCustomer, kLOrderListColSalesPerson, -1};

// Passed on together with its size, so it needs no end row. The row without command or texts sets
// the commands that work on the record apart from preview, print, sending and saving.
const LToolBar::ToolBarItem kToolBar[] = {
    {0, kLListCmNew, 370, "新規", "新規", "新しい注文書を追加"},
    {0, kLListCmDelete, 372, "削除", "削除", "選択した注文書を削除"},
    {0, kLListCmEdit, 373, "編集", "編集", "選択した注文書の内容を編集"},
    {0, kLOrderListCmCreateInvoice, 357, "請求書", "請求書", "この注文書を請求書に変換"},
    {6, 0, 0, nullptr, nullptr, nullptr},
    {0, kLSalesListCmPreview, 345, "プレビュー", "プレビュー",
     "選択した注文書の印刷プレビューを表示"},
    {0, kLSalesListCmPrint, 344, "印刷", "印刷", "選択した注文書を印刷"},
    {0, kLSalesListCmEmail, 343, "電子メール", "電子メール", "選択した注文書を電子メール送信"},
    {0, kLSalesListCmFax, 346, "Fax", "Fax", "選択した注文書をFaxで送信"},
    {0, kLSalesListCmSavePDF, 303, "保存", "保存", "注文書をPDFファイルで保存"},
};

// A window opened to choose an order offers this one button, with none that adds, changes or
// deletes orders.
const LToolBar::ToolBarItem kSelectToolBar[] = {
    {0, kLListCmChoose, 369, "選択", "選択", "この注文書を選択"},
};

// Return alone sends the choose command and Return with Option opens the editor. Preview and print
// share the letter P and differ only by Shift. Fax, PDF, the conversion to an invoice and the CSV
// import have no key here.
const LKeyToCommandMap kKeys[] = {
    {LKey(kLKeyCommand | 'E', false), kLSalesListCmEmail},
    {LKey(kLKeyCommand | 'N', false), kLListCmNew},
    {LKey(kLKeyCommand | kLKeyShift | 'P', false), kLSalesListCmPreview},
    {LKey(kLKeyCommand | 'P', false), kLSalesListCmPrint},
    {LKey(kLKeyOption | kReturnKey, false), kLListCmEdit},
    {LKey(kLKeyCommandDelete, false), kLListCmDelete},
    {LKey(kReturnKey, false), kLListCmChoose},
    {LKey(kLKeyCommand | 'F', false), kLOrderListCmFind},
    {LKey(kLKeyCommand | 'G', false), kLOrderListCmFindNext},
};

// Choosing and searching only: the keys for new, edit, delete, print, preview and email are left
// out, so they do nothing through this map.
const LKeyToCommandMap kSelectKeys[] = {
    {LKey(kReturnKey, false), kLListCmChoose},
    {LKey(kLKeyCommand | 'F', false), kLOrderListCmFind},
    {LKey(kLKeyCommand | 'G', false), kLOrderListCmFindNext},
};

// The second and fourth texts are format strings with one %s each for the text searched for. A
// changed wording must keep exactly that one, and the four texts must stay in this order.
constexpr LListFindTexts kFindTexts = {
    "注文書を検索",
    "「%s」に一致する情報は見つかりませんでした。",
    "注文書が見つかりませんでした",
    "「%s」に一致する注文書はこれ以上見つかりませんでした。",
};

using N = LSalesMenuNeeds;
// The third value of a row says what the command needs before it can be used, such as one selected
// order or a text to search for. Rows with command 0 and no text are separators.
const LSalesMenuRow kSelectMenu[] = {
    {kLListCmChoose, "注文書を選択", N::kOne, true},
    {0, nullptr, N::kNothing, false},
    {kLOrderListCmFind, "注文書検索", N::kFind, true},
    {kLOrderListCmFindNext, "次の注文書を検索", N::kFindNext, true},
};
// Nothing here acts on an existing order. The CSV import appears in this context menu but not in
// the one for selected rows.
const LSalesMenuRow kNothingSelectedMenu[] = {
    {kLListCmNew, "新規注文書", N::kNothing, true},
    {0, nullptr, N::kNothing, false},
    {kLOrderListCmFind, "注文書検索", N::kFind, true},
    {kLOrderListCmFindNext, "次の注文書を検索", N::kFindNext, true},
    {0, nullptr, N::kNothing, false},
    {kLSalesListCmImportCSV, "CSVから注文書をインポート", N::kNothing, true},
};
// Edit and preview ask for exactly one order. Delete, print, email, fax and PDF can take several
// and ask for nothing more, since this menu already implies a selection. The conversion to an
// invoice has a condition of its own.
const LSalesMenuRow kRowsSelectedMenu[] = {
    {kLListCmNew, "新規注文書", N::kNothing, true},
    {kLListCmDelete, "注文書を削除", N::kNothing, true},
    {kLListCmEdit, "注文書を編集", N::kOne, true},
    {kLOrderListCmCreateInvoice, "この注文書を請求書に変換", N::kConversion, false},
    {0, nullptr, N::kNothing, false},
    {kLOrderListCmFind, "注文書検索", N::kFind, true},
    {kLOrderListCmFindNext, "次の注文書を検索", N::kFindNext, true},
    {0, nullptr, N::kNothing, false},
    {kLSalesListCmPrint, "注文書を印刷", N::kNothing, true},
    {kLSalesListCmPreview, "印刷プレビュー", N::kOne, true},
    {kLSalesListCmEmail, "注文書をメールで送付", N::kNothing, true},
    {kLSalesListCmFax, "注文書をFaxで送付", N::kNothing, true},
    {kLSalesListCmSavePDF, "PDFで保存", N::kNothing, true},
};

// Holds the commands of both context menus of the normal window, so a command added to one of them
// belongs here too. LMenuOpen and kLMenuEnd enclose the rows. The letters after & must differ
// within the menu; N, P, E and F are taken.
const LMenuItem kBarMenu[] = {
    LMenuOpen("注文書(&O)"),
    LMenuRow(kLListCmNew, "新規注文書(&N)"),
    LMenuRow(kLListCmDelete, "注文書を削除"),
    LMenuRow(kLListCmEdit, "注文書を編集"),
    LMenuRow(kLOrderListCmCreateInvoice, "この注文書を請求書に変換"),
    kLMenuSeparator,
    LMenuRow(kLOrderListCmFind, "注文書検索"),
    LMenuRow(kLOrderListCmFindNext, "次の注文書を検索"),
    kLMenuSeparator,
    LMenuRow(kLSalesListCmPrint, "注文書を印刷(&P)"),
    LMenuRow(kLSalesListCmPreview, "印刷プレビュー"),
    LMenuRow(kLSalesListCmEmail, "注文書をメールで送付(&E)"),
    LMenuRow(kLSalesListCmFax, "注文書をFaxで送付(&F)"),
    LMenuRow(kLSalesListCmSavePDF, "PDFで保存"),
    LMenuRow(kLSalesListCmImportCSV, "CSVから注文書をインポート"),
    kLMenuEnd,
};

// The same three commands as in kSelectMenu, so the menu bar offers no more than the context menu
// while an order is being chosen.
const LMenuItem kSelectBarMenu[] = {
    LMenuOpen("注文書(&O)"),
    LMenuRow(kLListCmChoose, "注文書を選択(&S)"),
    kLMenuSeparator,
    LMenuRow(kLOrderListCmFind, "注文書検索"),
    LMenuRow(kLOrderListCmFindNext, "次の注文書を検索"),
    kLMenuEnd,
};

} // namespace

// Both tables are built on the first call and last as long as the program, so callers may keep the
// reference. The two modes share columns, search texts and sort name, and differ in tool bar,
// keys, menu bar and one name.
const LListWindowTables& LOrderListTables(bool selectMode) {
    // The values are matched by position alone. Each std::size must follow its own array, or the
    // window would read too few or too many rows.
    static const LListWindowTables normal = {
        kLOrderListName,
        "注文書",
        kListView,
        kLOrderListColNumber,
        kColumns,
        kMoneyColumns,
        kFindColumns,
        kFindTexts,
        "OrderListWithoutSelect",
        kToolBar,
        std::size(kToolBar),
        kKeys,
        std::size(kKeys),
        "注文書を選択してください",
        kSortName,
        kBarMenu,
        std::size(kBarMenu),
    };
    // Uses the same kSortName as the normal window, so both keep their sort settings under one
    // name. A column change has to suit both modes for that reason.
    static const LListWindowTables select = {
        kLOrderListName,
        "注文書",
        kListView,
        kLOrderListColNumber,
        kColumns,
        kMoneyColumns,
        kFindColumns,
        kFindTexts,
        "OrderListWithSelect",
        kSelectToolBar,
        std::size(kSelectToolBar),
        kSelectKeys,
        std::size(kSelectKeys),
        "注文書を選択してください",
        kSortName,
        kSelectBarMenu,
        std::size(kSelectBarMenu),
    };
    return selectMode ? select : normal;
}

// Gives the context menus for choosing, for no selection and for selected rows, in that order. All
// three entries have the same form, so the compiler would not notice if two were swapped.
const LSalesListMenus& LOrderListMenus() {
    static const LSalesListMenus menus = {
        {kSelectMenu, std::size(kSelectMenu)},
        {kNothingSelectedMenu, std::size(kNothingSelectedMenu)},
        {kRowsSelectedMenu, std::size(kRowsSelectedMenu)},
    };
    return menus;
}
