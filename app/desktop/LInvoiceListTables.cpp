// The invoice list's columns, tool bars and key maps.
#include "app/desktop/LInvoiceListTables.h"

#include "app/data/LInvoiceListRows.h"
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListWindow.h"

#include <iterator>

namespace {

// Supplies the shared list window with the static tables that describe the invoice list.
// LInvoiceListTables picks one of two sets by mode: both use the same columns and find texts,
// while tool bar, keys and menu differ. The ids in these tables come back to
// LInvoiceListWindow::Command, so they must agree with the command enum of that window.
constexpr uint32_t kReturnKey = 0x24000000u;

// The order has to match the kLInvoiceListCol indexes: AddRows hands over a row's texts as one
// array in column order, and the window reads customer and status back by index. The null title
// with -1 ends the table, which is passed on without a count.
const LVColDynamicGlobal kColumns[] = {
    {"日付", 13, 0, 0},   {"請求書", 10, 0, 0},     {"注文書", 8, 0, 0},
    {"取引先", 14, 0, 1}, {"営業担当者", 10, 0, 1}, {"金額 ", 12, 1, 0},
    {"残高", 14, 1, 0},   {"状況", 14, 1, 0},       {nullptr, -1, 0, 0},
};

// Holds the number and order columns besides the two amounts, unlike AmountColumns in the window,
// which has just the amounts. The -1 ends the list.
const int kMoneyColumns[] = {kLInvoiceListColNumber, kLInvoiceListColOrder, kLInvoiceListColAmount,
                             kLInvoiceListColBalance, -1};
// Amount, balance and status are left out, so a find does not look at them.
const int kFindColumns[] = {kLInvoiceListColDate,        kLInvoiceListColNumber,
                            kLInvoiceListColOrder,       kLInvoiceListColCustomer,
                            kLInvoiceListColSalesPerson, -1};

// The plain numbers are ids of LInvoiceListCommands: 1011 to 1015 are print, e-mail, fax, preview
// and PDF, 1041 is payment, 1043 credit note, 1047 EDI and 5000 packing slip. An id changed in the
// enum must be changed here by hand as well.
const LToolBar::ToolBarItem kToolBar[] = {
    {0, kLListCmNew, 370, "新規", "新規", "新しい請求書を追加"},
    {0, kLListCmCopy, 376, "コピー", "コピー", "選択した請求書をコピー"},
    {0, kLListCmDelete, 372, "削除", "削除", "選択した請求書を削除"},
    {0, kLListCmEdit, 373, "編集", "編集", "この請求書を編集"},
    {6, 0, 0, nullptr, nullptr, nullptr},
    {0, 1014, 345, "プレビュー", "プレビュー", "選択した請求書の印刷プレビューを表示"},
    {0, 1011, 344, "印刷", "印刷", "選択した請求書を印刷"},
    {0, 1012, 343, "電子メール", "電子メール", "選択した請求書を電子メール送信"},
    {0, 1013, 346, "Fax", "Fax", "選択した請求書をFaxで送信"},
    {0, 1015, 303, "保存", "保存", "請求書をPDFファイルで保存"},
    {0, 1047, 303, "EDI用の書式に保存", "EDI用の書式に保存", "請求書をEDI用の書式で保存"},
    {6, 0, 0, nullptr, nullptr, nullptr},
    {0, 1041, 358, "入金", "入金", "この請求書に入金処理を行う"},
    {0, 1043, 381, "貸方票", "貸方票", "この請求書に貸方票を割り当てる"},
    {16, 5000, 382, "梱包明細書", "梱包明細書", "この請求書の梱包明細書を作成"},
};

const LToolBar::ToolBarItem kSelectToolBar[] = {
    {0, kLListCmChoose, 369, "選択", "選択", "請求書を選択"},
};

// Shift turns printing into preview: P gives 1011 and Shift+P 1014 for the invoice, S gives 1051
// and Shift+S 1050 for the packing slip. C applies a credit note (1043); copying an invoice has no
// key.
const LKeyToCommandMap kKeys[] = {
    {LKey(kLKeyCommand | 'E', false), 1012},
    {LKey(kLKeyCommand | 'N', false), kLListCmNew},
    {LKey(kLKeyCommand | kLKeyShift | 'P', false), 1014},
    {LKey(kLKeyCommand | 'P', false), 1011},
    {LKey(kLKeyCommand | 'Y', false), 1041},
    {LKey(kLKeyCommand | 'C', false), 1043},
    {LKey(kLKeyOption | kReturnKey, false), kLListCmEdit},
    {LKey(kLKeyCommandDelete, false), kLListCmDelete},
    {LKey(kReturnKey, false), kLListCmChoose},
    {LKey(kLKeyCommand | 'S', false), 1051},
    {LKey(kLKeyCommand | kLKeyShift | 'S', false), 1050},
    {LKey(kLKeyCommand | 'F', false), kLListCmFind},
    {LKey(kLKeyCommand | 'G', false), kLListCmFindNext},
    {LKey(kLKeyCommand | 'L', false), 1042},
};

// New, edit, delete and the output commands have no key while an invoice is being chosen.
const LKeyToCommandMap kSelectKeys[] = {
    {LKey(kReturnKey, false), kLListCmChoose},
    {LKey(kLKeyCommand | 'F', false), kLListCmFind},
    {LKey(kLKeyCommand | 'G', false), kLListCmFindNext},
};

// A flat list that nests by position: an LMenuOpen before the previous menu's kLMenuEnd starts a
// submenu, so every open needs its own end. The numbered settings rows must match
// kSettingsCommands in the window; 1047 is missing among them because it is the EDI command.
const LMenuItem kMenu[] = {
    LMenuOpen("請求書(&I)"),
    LMenuRow(kLListCmNew, "新規請求書(&N)"),
    LMenuRow(kLListCmCopy, "請求書をコピー"),
    LMenuRow(kLListCmDelete, "請求書を削除"),
    LMenuRow(kLListCmEdit, "請求書を編集"),
    LMenuOpen("請求書の環境設定..."),
    LMenuRow(1045, "会社ロゴ"),
    LMenuRow(1046, "テンプレート"),
    LMenuRow(1048, "名称"),
    LMenuRow(1049, "カスタム化"),
    LMenuRow(1044, "環境設定"),
    kLMenuEnd,
    kLMenuSeparator,
    LMenuRow(kLListCmFind, "請求書を検索"),
    LMenuRow(kLListCmFindNext, "次の請求書を検索"),
    kLMenuSeparator,
    LMenuRow(kLInvoiceListCmPrint, "請求書を印刷(&P)"),
    LMenuRow(kLInvoiceListCmPreview, "印刷プレビュー"),
    LMenuRow(kLInvoiceListCmEmail, "請求書をメールで送信(&E)"),
    LMenuRow(kLInvoiceListCmFax, "請求書をFaxで送信(&F)"),
    LMenuRow(kLInvoiceListCmSavePDF, "PDFで保存"),
    LMenuRow(kLInvoiceListCmShowLog, "履歴を表示"),
    LMenuRow(kLInvoiceListCmImportCSV, "CSVから請求書をインポート"),
    LMenuRow(kLInvoiceListCmSaveEDI, "請求書をEDI用の書式で保存"),
    kLMenuSeparator,
    LMenuRow(kLInvoiceListCmPayment, "入金処理(&Y)"),
    LMenuRow(kLInvoiceListCmApplyCreditNote, "貸方票を割り当て(&C)..."),
    kLMenuEnd,
    LMenuOpen("梱包明細書(&P)"),
    LMenuRow(kLInvoiceListCmPackingSlipPreview, "梱包明細書のプレビューを表示"),
    LMenuRow(kLInvoiceListCmPackingSlipPrint, "梱包明細書を印刷(&P)"),
    LMenuRow(kLInvoiceListCmPackingSlipEmail, "梱包明細書をメールで送信(&E)"),
    LMenuRow(kLInvoiceListCmPackingSlipFax, "梱包明細書をFaxで送信(&F)"),
    LMenuRow(kLInvoiceListCmPackingSlipPDF, "PDFとして保存"),
    kLMenuEnd,
    LMenuOpen("納品書"),
    LMenuRow(kLInvoiceListCmDeliveryPreview, "納品書をプレビュー"),
    LMenuRow(kLInvoiceListCmDeliveryPrint, "納品書を印刷"),
    LMenuRow(kLInvoiceListCmDeliveryEmail, "納品書を電子メール送信"),
    LMenuRow(kLInvoiceListCmDeliveryFax, "納品書をFax送信"),
    LMenuRow(kLInvoiceListCmDeliveryPDF, "PDFとして保存"),
    kLMenuEnd,
    LMenuOpen("出荷ラベル"),
    LMenuRow(kLInvoiceListCmShipLabelPreview, "出荷ラベルをプレビュー"),
    LMenuRow(kLInvoiceListCmShipLabelPrint, "出荷ラベルを印刷(&P)"),
    LMenuRow(kLInvoiceListCmShipLabelEmail, "出荷ラベルをメールで送信(&E)"),
    LMenuRow(kLInvoiceListCmShipLabelFax, "出荷ラベルをFaxで送信(&F)"),
    LMenuRow(kLInvoiceListCmShipLabelPDF, "PDFとして保存"),
    kLMenuEnd,
};

const LMenuItem kSelectMenu[] = {
    LMenuOpen("請求書(&I)"),
    LMenuRow(kLListCmChoose, "請求書を選択(&S)"),
    kLMenuSeparator,
    LMenuRow(kLListCmFind, "請求書を検索"),
    LMenuRow(kLListCmFindNext, "次の請求書を検索"),
    kLMenuEnd,
};

constexpr LListFindTexts kFindTexts = {
    "請求書を検索",
    "「%s」に一致する情報は見つかりませんでした。",
    "請求書が見つかりませんでした",
    "「%s」に一致する請求書はこれ以上見つかりませんでした。",
};

// The array references let the compiler deduce the counts, so a new row needs no other change:
// kSelectToolBar gives 1 and kSelectKeys gives 3.
template <size_t ToolBarCount, size_t KeyCount, size_t MenuCount>
LListWindowTables
TablesOfMode(const char* toolBarName, const LToolBar::ToolBarItem (&toolBar)[ToolBarCount],
             const LKeyToCommandMap (&keys)[KeyCount], const LMenuItem (&menu)[MenuCount]) {
    // Filled by position, so these values must follow the member order of LListWindowTables; the
    // menu is set by name afterwards.
    LListWindowTables tables = {
        kLInvoiceListName, kLInvoiceListCaptionText,
        kLInvoiceListView, kLInvoiceListKeyColumn,
        kColumns,          kMoneyColumns,
        kFindColumns,      kFindTexts,
        toolBarName,       toolBar,
        ToolBarCount,      keys,
        KeyCount,          "請求書を選択してください",
    };
    tables.menu = menu;
    tables.menuCount = MenuCount;
    return tables;
}

} // namespace

// Both sets are built on the first call, whichever mode asks, and live until the program ends, so
// callers may keep the reference.
const LListWindowTables& LInvoiceListTables(bool selectMode) {
    static const LListWindowTables normal =
        TablesOfMode("InvoiceListWithoutSelect", kToolBar, kKeys, kMenu);
    static const LListWindowTables select =
        TablesOfMode("InvoiceListWithSelect", kSelectToolBar, kSelectKeys, kSelectMenu);
    return selectMode ? select : normal;
}
