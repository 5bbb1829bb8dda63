/*
 * Shows the quotes in a list window and turns its commands into calls to the editors, the output
 * functions and the conversions. AddRows builds a query from the mode, the hide flags and the
 * user's filter, then hands the resulting rows to the base class, which gets columns, menus and
 * output functions as tables. Command takes the copy and conversion commands itself and leaves the
 * others to LSalesListWindow. As a selector, the window runs until it closes, and the chosen keys
 * are read from it afterwards.
 */
#include "app/desktop/LQuoteListWindow.h"

#include "app/data/LProfile.h"
#include "app/data/LSalesListRules.h"
#include "app/desktop/LEditorDocument.h"
#include "app/desktop/LImportCSVDrivers.h"
#include "app/desktop/LInvoiceOpeners.h"
#include "app/desktop/LOrderDialog.h"
#include "app/desktop/LOrderPrintPreview.h"
#include "app/desktop/LQuoteDialog.h"
#include "app/desktop/LQuoteListTables.h"
#include "app/net/LDocumentSend.h"
#include "llib/gen/LWebPage.h"

namespace {

// The output table passes the view before the key, while LQuotePrint takes it last; this puts the
// arguments in order.
bool PrintQuote(LProfile& business, QWidget* view, const char* key) {
    return LQuotePrint(business, key, view);
}

bool PreviewQuote(QWidget* view, LProfile& business, const char* key) {
    return LQuotePrintPreview(business, key, view, false, false, false);
}

bool EmailQuote(LProfile& business, const char* key, const char* address, bool useGiven,
                bool alwaysPrompt, bool promptIfInvalid, QWidget* view, char* errorText) {
    return LQuoteEmail(business, key, address, useGiven, alwaysPrompt, promptIfInvalid, view,
                       errorText);
}

// Filled by position. The fax and PDF functions already have the expected form and go in without
// an adapter.
const LSalesListOutput kQuoteOutput = {
    {"Quote", "SaveFolder"},
    "見積書",
    "選択した見積書のうち1通がフォルダ内に既に存在します。既存の見積書を上書きしますか？",
    "見積書を上書きする",
    PrintQuote,
    PreviewQuote,
    EmailQuote,
    LQuoteFax,
    LQuoteSaveToPDF,
    LQuoteSaveToPDFInFolder,
};

} // namespace

// Conversion tracking is fixed for the window's life because Tables and AddRows both depend on it:
// the rows must fit the columns shown.
LQuoteListWindow::LQuoteListWindow(LProfile& business, bool selectMode, bool hideOrdered,
                                   LQuoteTypes type, bool typeLocked, bool hideInvoiced)
    : LSalesListWindow(business, selectMode), m_hideOrdered(hideOrdered),
      m_hideInvoiced(hideInvoiced), m_type(type), m_typeLocked(typeLocked),
      m_conversionTracking(LQuoteListConversionTracking(business)) {}

void LQuoteListWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLQuoteListName, 140, 30, 140, 15);
}

const LListWindowTables& LQuoteListWindow::Tables() const {
    return LQuoteListTables(IsSelectMode(), m_conversionTracking);
}

const LSalesListMenus& LQuoteListWindow::Menus() const {
    return LQuoteListMenus();
}

std::string LQuoteListWindow::AddRows() {
    // A selector lists recorded quotes only. The type is put back before CurrentFilter reads it,
    // otherwise the query would still use the other type.
    if (IsSelectMode() && PDLGetCurSel(kLListIdType) != kLListTypeRecorded)
        PDLSetCurSel(kLListIdType, kLListTypeRecorded);
    LQuoteListQuery query;
    query.selectMode = IsSelectMode();
    query.hideOrdered = m_hideOrdered;
    query.hideInvoiced = m_hideInvoiced;
    query.filter = CurrentFilter();
    query.searchWord = SearchWord();
    query.conversionTracking = m_conversionTracking;
    LSalesListRows rows = LQuoteListQueryRows(m_profile, query);
    // Must come before ShowRows, which takes the rows by move and leaves nothing reliable to add
    // up.
    const std::string total = LQuoteListTotalLine(m_profile, rows);
    ShowRows(std::move(rows));
    return total;
}

std::string LQuoteListWindow::SelectionLineOf(const std::vector<const LSalesListRow*>& selected) {
    return LQuoteListSelectionLine(m_profile, selected);
}

bool LQuoteListWindow::ConversionAllowed(int command, bool fromMenu) {
    // From a menu the conversions start out as possible; from elsewhere a row must be selected.
    // With no selection the first index is negative, so both start as false.
    const bool start = fromMenu || LVGetFirstSel(Tables().listId) >= 0;
    const LQuoteConversions allowed =
        LQuoteListConversions(m_profile, SelectedKeys(), {start, start});
    // Any command other than the order one gets the answer for the invoice, so pass only the two
    // conversion ids.
    return command == kLQuoteListCmCreateOrder ? allowed.toOrder : allowed.toInvoice;
}

void LQuoteListWindow::EnableCommands() {
    EnableSalesCommands(kLListCmEdit, kLQuoteListCmCopy,
                        {kLQuoteListCmCreateOrder, kLQuoteListCmCreateInvoice});
}

void LQuoteListWindow::CmNew() {
    LOpenQuoteDialog(hWindow, m_profile, "", "", false, false);
    FillList();
}

void LQuoteListWindow::CmCopy() {
    // A negative row means there is no single selected quote to copy.
    const int row = SingleSelectedRow();
    if (row < 0)
        return;
    char customer[kLFixedBufferSize] = {};
    LVGetColumnString(Tables().listId, row, kLQuoteListColCustomer, customer);
    // The fifth argument is true for a copy; CmEdit passes the same kind of key with false to open
    // the quote itself.
    LOpenQuoteDialog(hWindow, m_profile, RowKey(row).c_str(), customer, true, false);
    FillList();
}

void LQuoteListWindow::CmEdit() {
    const std::string key = OneRowKey();
    if (key.empty())
        return;
    LOpenQuoteDialog(hWindow, m_profile, key.c_str(), "", false, false);
    FillList();
}

void LQuoteListWindow::CmDelete() {
    if (!AskDeleteSelection("選択した見積書を削除します。よろしいですか？",
                            "選択した%d通の見積書を削除します。よろしいですか？", "見積書を削除",
                            "見積書を削除"))
        return;
    if (!LQuoteListDeleteKeys(m_profile, SelectedKeys()))
        LTellDocumentBusy(hWindow);
    // Runs after a failed deletion too, so the list shows what is still stored.
    FillList();
}

void LQuoteListWindow::CmCreateOrder() {
    LProfile& business = m_profile;
    QWidget* view = hWindow;
    // The callback refers to the local variables above, so it may be used only until Convert
    // returns.
    Convert({"選択した見積書から注文書を作成しますか？", "注文書作成", nullptr,
             kLQuoteListColCustomer, [&](const char* keys, const char* customer) {
                 LOpenOrderDialog(view, business, keys, customer, true, false);
             }});
}

void LQuoteListWindow::CmCreateInvoice() {
    LProfile& business = m_profile;
    QWidget* view = hWindow;
    // Unlike the order conversion, this one supplies a message for quotes of different customers;
    // CmCreateOrder passes nullptr there.
    Convert({"選択した見積書から請求書を作成しますか？", "請求書作成",
             "請求書の作成に、別の取引先の見積書が選択されました。", kLQuoteListColCustomer,
             [&](const char* keys, const char* customer) {
                 LOpenInvoiceDialog(view, business, keys, customer, false, true, false, false);
             }});
}

const LSalesListOutput& LQuoteListWindow::Output() const {
    return kQuoteOutput;
}

bool LQuoteListWindow::ImportFromCSV() {
    return ImportQuotesFromCSV(m_profile, hWindow);
}

void LQuoteListWindow::Command(int id, int detail) {
    switch (id) {
    case kLQuoteListCmCreateOrder:
        CmCreateOrder();
        break;
    case kLQuoteListCmCreateInvoice:
        CmCreateInvoice();
        break;
    case kLQuoteListCmCopy:
        CmCopy();
        break;
    default:
        // Everything else, finding included, goes to the base class and returns without the
        // EnableControls call below.
        LSalesListWindow::Command(id, detail);
        return;
    }
    EnableControls();
}

void LQuoteListWindow::CmHelp() {
    LOpenHelpPage(hWindow, IsSelectMode() ? "quotesselectlist" : "quoteslist");
}

void LOpenQuoteList(QWidget* parentView, LProfile& business) {
    // The main list starts with recorded quotes, hides none and leaves the type free to change.
    LQuoteListWindow window(business, false, false, kLListTypeRecorded, false, false);
    window.Open(parentView);
}

std::string LSelectQuotes(QWidget* parentView, LProfile& business, bool hideOrdered) {
    // The type is locked and invoiced quotes are hidden for every caller; only hiding the ordered
    // ones is up to the caller.
    LQuoteListWindow window(business, true, hideOrdered, kLListTypeRecorded, true, true);
    window.Open(parentView);
    return window.GetChosenKeys();
}
