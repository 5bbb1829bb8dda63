/*
 * Runs the order list in two modes, as the main window's list and as a selector that hands back
 * order keys. The base window supplies the general behaviour and calls the hooks here for tables,
 * menus, rows and command states, while Command takes the ids this window handles itself. Rows
 * come from a query made of the mode, the current filter and the chosen customer, so the commands
 * that change orders fill the list again afterwards. The two free functions at the end fix the
 * mode.
 */
#include "app/desktop/LOrderListWindow.h"

#include "app/data/LProfile.h"
#include "app/data/LSalesListRules.h"
#include "app/desktop/LEditorDocument.h"
#include "app/desktop/LImportCSVDrivers.h"
#include "app/desktop/LInvoiceOpeners.h"
#include "app/desktop/LOrderDialog.h"
#include "app/desktop/LOrderListTables.h"
#include "app/desktop/LOrderPrintPreview.h"
#include "app/net/LDocumentSend.h"
#include "llib/gen/LWebPage.h"

namespace {

constexpr const char* kCustomerFilterKey = "OrderListFilterCustomer";

// Swaps the last two arguments so that LOrderPrint fits the function type kOrderOutput takes.
bool PrintOrder(LProfile& business, QWidget* view, const char* key) {
    return LOrderPrint(business, key, view);
}

bool PreviewOrder(QWidget* view, LProfile& business, const char* key) {
    return LOrderPrintPreview(view, business, key, "Order", false);
}

// Filled by position: the texts and functions must stay in the order of LSalesListOutput's fields.
const LSalesListOutput kOrderOutput = {
    {"Order", "SaveFolder"},
    "注文書",
    "選択した注文書のうち1通がフォルダ内に既に存在します。既存の注文書を上書きしますか？",
    "注文書を上書きする",
    PrintOrder,
    PreviewOrder,
    LOrderEmail,
    LOrderFax,
    LOrderSaveToPDF,
    LOrderSaveToPDFInFolder,
};

} // namespace

LOrderListWindow::LOrderListWindow(LProfile& business, bool selectMode, bool hideInvoiced,
                                   LOrderTypes type, bool typeLocked)
    : LSalesListWindow(business, selectMode), m_hideInvoiced(hideInvoiced), m_type(type),
      m_typeLocked(typeLocked) {}

void LOrderListWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLOrderListName, 134, 30, 133, 15);
}

const LListWindowTables& LOrderListWindow::Tables() const {
    return LOrderListTables(IsSelectMode());
}

const LSalesListMenus& LOrderListWindow::Menus() const {
    return LOrderListMenus();
}

void LOrderListWindow::InitDialog() {
    LSalesListWindow::InitDialog();
    FillCustomerFilter(kCustomerFilterKey, "");
    // Attached after the filter is filled, so that filling it cannot come back to Command as a
    // search change.
    HandlePDLSelChange(kLListIdSearch, kLListCmSearchChanged);
}

void LOrderListWindow::CreateFilterField() {
    CreateCustomerFilter();
}

std::string LOrderListWindow::AddRows() {
    // A selector offers recorded orders only. The type is put back before CurrentFilter reads it,
    // or the query would still use the other type.
    if (IsSelectMode() && PDLGetCurSel(kLListIdType) != kLListTypeRecorded)
        PDLSetCurSel(kLListIdType, kLListTypeRecorded);
    LOrderListQuery query;
    query.selectMode = IsSelectMode();
    query.hideInvoiced = m_hideInvoiced;
    query.filter = CurrentFilter();
    query.customer = CustomerFilter("");
    LSalesListRows rows = LOrderListQueryRows(m_profile, query);
    // Taken before the rows are moved into ShowRows; after the move they can no longer be counted
    // on.
    const std::string total = LOrderListTotalLine(m_profile, rows);
    ShowRows(std::move(rows));
    return total;
}

std::string LOrderListWindow::SelectionLineOf(const std::vector<const LSalesListRow*>& selected) {
    return LOrderListSelectionLine(m_profile, selected);
}

// Outside a menu an empty selection is refused at once, without asking the data rules. From a menu
// the decision is left to LOrderListCanConvert entirely.
bool LOrderListWindow::ConversionAllowed(int, bool fromMenu) {
    if (!fromMenu && LVGetFirstSel(Tables().listId) < 0)
        return false;
    return LOrderListCanConvert(m_profile, SelectedKeys());
}

void LOrderListWindow::EnableCommands() {
    EnableSalesCommands(kLListCmEdit, 0, {kLOrderListCmCreateInvoice});
}

void LOrderListWindow::CmNew() {
    LOpenOrderDialog(hWindow, m_profile, "", "", false, false);
    // The opener's answer is not looked at, so the list is filled again after a cancel too.
    FillList();
}

void LOrderListWindow::CmEdit() {
    const std::string key = OneRowKey();
    // An empty key must not reach the opener, because CmNew passes an empty number to start a new
    // order.
    if (key.empty())
        return;
    LOpenOrderDialog(hWindow, m_profile, key.c_str(), "", false, false);
    FillList();
    // The editor may have added a customer.
    FillCustomerFilter(kCustomerFilterKey, "");
}

void LOrderListWindow::CmDelete() {
    if (!AskDeleteSelection("選択した注文書を削除します。よろしいですか？",
                            "合計%d通の選択した注文書を削除します。よろしいですか？",
                            "注文書を削除", "書類を削除"))
        return;
    bool busy = false;
    // The return value and busy are separate answers: one run can both wake the item sync and
    // report a busy document.
    if (LOrderListDeleteKeys(m_profile, SelectedKeys(), &busy))
        PostParentCommand(kLListCmWakeItemSync);
    if (busy)
        LTellDocumentBusy(hWindow);
    FillList();
}

void LOrderListWindow::CmCreateInvoice() {
    LProfile& business = m_profile;
    QWidget* view = hWindow;
    Convert({"選択した注文書から請求書を作成しますか？", "この注文書を請求書に変換",
             "請求書作成に、別の取引先の注文書が選択されました。", kLOrderListColCustomer,
             [&](const char* keys, const char* customer) {
                 LOpenInvoiceDialog(view, business, keys, customer, true, false, false, false);
             }});
}

const LSalesListOutput& LOrderListWindow::Output() const {
    return kOrderOutput;
}

bool LOrderListWindow::ImportFromCSV() {
    return ImportOrdersFromCSV(m_profile, hWindow);
}

void LOrderListWindow::Command(int id, int detail) {
    switch (id) {
    case kLOrderListCmCreateInvoice:
        CmCreateInvoice();
        break;
    case kLListCmSearchChanged:
        CustomerFilterChanged(kCustomerFilterKey);
        break;
    default:
        LSalesListWindow::Command(id, detail);
        // Commands of the base leave here; only the ids handled above go on to EnableControls.
        return;
    }
    EnableControls();
}

void LOrderListWindow::CmHelp() {
    LOpenHelpPage(hWindow, IsSelectMode() ? "ordersselectlist" : "orderslist");
}

void LOpenOrderList(QWidget* parentView, LProfile& business) {
    LOrderListWindow window(business, false, false, kLListTypeRecorded, false);
    window.Open(parentView);
}

std::string LSelectOrders(QWidget* parentView, LProfile& business) {
    LOrderListWindow window(business, true, true, kLListTypeRecorded, true);
    // The window object outlives its closing, so the chosen keys can still be read from it.
    window.Open(parentView);
    return window.GetChosenKeys();
}
