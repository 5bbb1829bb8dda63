// The customer list's columns, tool bars and key maps.
#include "app/desktop/LCustomerListTables.h"

#include "app/data/LCustomerListRows.h"
#include "app/desktop/LStartupTables.h"

#include <iterator>

namespace {

// Entry order is the column order: AddRows fills the columns by position from the seven texts of a
// row, and the kLCustomerListCol constants index the same positions. A column added or moved here
// needs the same change in the row texts, the constants and AddRows. The entry with a null title
// and -1 ends the list.
const LVColDynamicGlobal kColumns[] = {
    {"取引先", 16, 0, 1},       {"残高 ", 10, 1, 0},      {"支払い期日", 12, 2, 0},
    {"直近の請求書", 14, 2, 0}, {"営業担当者", 14, 0, 0}, {"グループ", 12, 0, 0},
    {"電話番号", 12, 0, 0},     {nullptr, -1, 0, 0},
};

// Column indexes closed by -1, as this array is handed over without a count. The set is wider than
// the window's AmountColumns, which names just the balance column.
const int kMoneyColumns[] = {kLCustomerListColBalance, kLCustomerListColOldestDue,
                             kLCustomerListColLastInvoice, -1};
// Name, salesperson and phone number, again closed by -1.
const int kFindColumns[] = {kLCustomerListColName, kLCustomerListColSalesPerson,
                            kLCustomerListColPhone, -1};

// No end entry is needed, since TablesOfMode takes the length from the array type. The entry
// without command and texts counts as an element too, which makes ten. InitDialog hangs a
// drop-down menu on the statement entry by its command id.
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

// A flat array that encodes nesting: LMenuOpen starts a menu and kLMenuEnd closes the innermost
// open one. The two ends in a row after the envelope entries close first that submenu, then the
// customer menu, so dropping one would nest the report menu inside the customer menu.
const LMenuItem kMenu[] = {
    LMenuOpen("取引先(&C)"),
    LMenuRow(kLListCmNew, "新規取引先を追加"),
    LMenuRow(kLListCmDelete, "取引先を削除(&D)"),
    LMenuRow(kLListCmEdit, "取引先情報を編集(&E)"),
    LMenuRow(kLCustomerListCmChangeSalesPerson, "営業担当者を変更(&L)"),
    LMenuRow(kLCustomerListCmChangeGroup, "グループを変更(&G)"),
    kLMenuSeparator,
    LMenuRow(kLCustomerListCmNewQuote, "見積書作成(&Q)"),
    LMenuRow(kLCustomerListCmNewOrder, "注文書作成(&O)"),
    LMenuRow(kLCustomerListCmNewInvoice, "請求書作成(&I)"),
    LMenuRow(kLCustomerListCmNewPayment, "入金処理(&Y)"),
    kLMenuSeparator,
    LMenuRow(kLCustomerListCmEmail, "取引先にメール送信(&E)"),
    kLMenuSeparator,
    LMenuRow(kLCustomerListCmFind, "取引先検索(&F)"),
    LMenuRow(kLCustomerListCmFindNext, "次の取引先を検索(&N)"),
    kLMenuSeparator,
    LMenuRow(kLCustomerListCmGroups, "取引先グループを管理(&G)"),
    LMenuRow(kLCustomerListCmImportCSV, "CSVから取引先をインポート(&I)"),
    LMenuRow(kLCustomerListCmImportAddressBook, "Outlookから取引先をインポート"),
    LMenuRow(kLCustomerListCmImportBusiness, "他の会社から取引先をインポート"),
    LMenuRow(kLCustomerListCmMailMergeCSV, "CSVにエクスポート（差し込み印刷用）"),
    kLMenuSeparator,
    LMenuRow(kLCustomerListCmRecalculate, "取引先残高を再計算"),
    LMenuOpen("封筒印刷"),
    LMenuRow(kLCustomerListCmEnvelopePrint, "印刷(&P)"),
    LMenuRow(kLCustomerListCmEnvelopePreview, "印刷プレビュー(&V)"),
    LMenuRow(kLCustomerListCmEnvelopePDF, "PDFファイルで保存(&D)"),
    kLMenuEnd,
    kLMenuEnd,
    LMenuOpen("報告書(&R)"),
    LMenuRow(kLCustomerListCmReportPrint, "印刷(&P)"),
    LMenuRow(kLCustomerListCmReportPreview, "印刷プレビュー(&V)"),
    LMenuRow(kLCustomerListCmReportEmail, "電子メールへ送信"),
    LMenuRow(kLCustomerListCmReportFax, "Faxで送信（&F）"),
    LMenuRow(kLCustomerListCmReportPDF, "PDFで保存(&S)"),
    LMenuRow(kLCustomerListCmReportCSV, "CSVで保存"),
    kLMenuEnd,
    LMenuOpen("出荷ラベル"),
    LMenuRow(kLCustomerListCmShipLabelPreview, "出荷ラベルをプレビュー"),
    LMenuRow(kLCustomerListCmShipLabelPrint, "出荷ラベルを印刷(&P)"),
    LMenuRow(kLCustomerListCmShipLabelEmail, "出荷ラベルをメールで送信(&E)"),
    LMenuRow(kLCustomerListCmShipLabelFax, "出荷ラベルをFaxで送信(&F)"),
    LMenuRow(kLCustomerListCmShipLabelPDF, "PDFとして保存"),
    kLMenuEnd,
};

// The import, document and output entries are absent here, which is why InitDialog leaves the
// business import item alone in select mode.
const LMenuItem kSelectMenu[] = {
    LMenuOpen("取引先(&C)"),
    LMenuRow(kLListCmChoose, "取引先を選択(&C)"),
    kLMenuSeparator,
    LMenuRow(kLListCmNew, "新規取引先を追加"),
    LMenuRow(kLListCmDelete, "取引先を削除(&D)"),
    LMenuRow(kLListCmEdit, "取引先情報を編集(&E)"),
    kLMenuSeparator,
    LMenuRow(kLCustomerListCmFind, "取引先検索(&F)"),
    LMenuRow(kLCustomerListCmFindNext, "次の取引先を検索(&N)"),
    kLMenuEnd,
};

// Order matters, as the fields are filled by position. The %s takes the text searched for, so both
// messages that have one must keep it.
constexpr LListFindTexts kFindTexts = {
    "取引先検索",
    "「%s」に一致する取引先が見つかりませんでした。",
    "取引先が見つかりませんでした",
    "「%s」に一致する取引先はこれ以上見つかりませんでした。",
};

// Taking the arrays by reference lets the compiler deduce their lengths, so a count cannot drift
// from its table. A plain pointer would not compile here.
template <size_t ToolBarCount, size_t KeyCount, size_t MenuCount>
LListWindowTables
TablesOfMode(const char* toolBarName, const LToolBar::ToolBarItem (&toolBar)[ToolBarCount],
             const LKeyToCommandMap (&keys)[KeyCount], const LMenuItem (&menu)[MenuCount]) {
    // Positional initialisation: the values must follow the field order of LListWindowTables. For
    // the selector, ToolBarCount comes out as 4.
    LListWindowTables tables = {
        kLCustomerListName, kLCustomerListCaptionText,
        kLCustomerListView, kLCustomerListColName,
        kColumns,           kMoneyColumns,
        kFindColumns,       kFindTexts,
        toolBarName,        toolBar,
        ToolBarCount,       keys,
        KeyCount,           "取引先を選択してください",
    };
    // The count includes separators and the open and end markers, so kSelectMenu counts 10 for its
    // seven commands.
    tables.menu = menu;
    tables.menuCount = MenuCount;
    return tables;
}

} // namespace

// Both sets are built on the first call, whichever mode asks, and live until the program ends, so
// callers may keep the reference. They point into the arrays above instead of copying them.
const LListWindowTables& LCustomerListTables(bool selectMode) {
    static const LListWindowTables normal = TablesOfMode(
        "CustomerListWithoutSelect", kToolBar, LCustomerListWindowKeyToCommandMapList, kMenu);
    static const LListWindowTables select =
        TablesOfMode("CustomerListWithSelect", kSelectToolBar,
                     LCustomerListWindowSelectKeyToCommandMapList, kSelectMenu);
    return selectMode ? select : normal;
}
