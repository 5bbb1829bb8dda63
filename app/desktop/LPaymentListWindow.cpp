/*
 * Runs one window class as either the payment list or the refund list: the flag given at
 * construction picks the tables, menus, receipt output, row query, wording and help page. Command
 * takes the list's own ids and passes the rest to the base classes. New, edit and refund meet in
 * OpenPaymentDialog, which refills the list when the dialog reports success, and deletion refills
 * it too. The customer filter has to be in place before AddRows reads it.
 */
#include "app/desktop/LPaymentListWindow.h"

#include "app/data/LPaymentAllocation.h"
#include "app/data/LPaymentListRows.h"
#include "app/data/LProfile.h"
#include "app/desktop/LDocumentPrintPreviews.h"
#include "app/desktop/LEditorDocument.h"
#include "app/desktop/LPaymentDialog.h"
#include "app/desktop/LPaymentListTables.h"
#include "app/desktop/LReceiptOutput.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LWebPage.h"

namespace {

// Payment and refund lists both fill the filter and report its changes under this one key.
constexpr const char* kCustomerFilterKey = "PaymentListFilterCustomer";

bool PrintReceipt(LProfile& business, QWidget* view, const char* key) {
    return LPaymentPrint(business, key, view);
}

bool PreviewReceipt(QWidget* view, LProfile& business, const char* key) {
    return LPaymentPrintPreview(business, key, view, false);
}

// The output table's e-mail entry has no parameter for the kind of record, so the refund flag is
// fixed at compile time, giving one function for each kind.
template <bool refunds>
bool EmailReceipt(LProfile& business, const char* key, const char* address, bool useGiven, bool,
                  bool promptIfInvalid, QWidget* view, char*) {
    return LPaymentEmail(business, key, address, useGiven, promptIfInvalid, view, refunds);
}

// The receipt sender reports its own failures.
bool FaxReceipt(LProfile& business, const char* key, QWidget* view, char*) {
    return LPaymentFax(business, key, view);
}

// The two instances differ only in their e-mail entry; a refund list shows the same texts as a
// payment list.
template <bool refunds>
const LSalesListOutput kReceiptOutput = {
    {"Payment", "SaveFolder"},
    "領収書",
    "選択した入金のうち1つがフォルダ内に既に存在します。既存の入金を上書きしますか？",
    "入金を上書きする",
    PrintReceipt,
    PreviewReceipt,
    EmailReceipt<refunds>,
    FaxReceipt,
    LPaymentSaveToPDF,
    LPaymentSaveToPDFInFolder,
};

} // namespace

// A null customer becomes an empty string, since std::string must not be built from a null
// pointer.
LPaymentListWindow::LPaymentListWindow(LProfile& business, const char* customer, bool refund)
    : LSalesListWindow(business, false), m_customer(customer ? customer : ""), m_refund(refund) {}

void LPaymentListWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLPaymentListName, 120, 30, 119, 15);
}

const LListWindowTables& LPaymentListWindow::Tables() const {
    return LPaymentListTables(m_refund);
}

const LSalesListMenus& LPaymentListWindow::Menus() const {
    return LPaymentListMenus(m_refund);
}

const LSalesListOutput& LPaymentListWindow::Output() const {
    return m_refund ? kReceiptOutput<true> : kReceiptOutput<false>;
}

void LPaymentListWindow::InitDialog() {
    LSalesListWindow::InitDialog();
    // A refund list keeps its ordinary caption even when a customer was given.
    if (!m_refund && !m_customer.empty())
        SetCaption((m_customer + " 入金").c_str());
    HandlePDLSelChange(kLListIdSearch, kLListCmSearchChanged);
}

void LPaymentListWindow::CreateFilterField() {
    // Filled before the first fill reads it.
    CreateCustomerFilter();
    FillCustomerFilter(kCustomerFilterKey, m_customer);
}

std::string LPaymentListWindow::AddRows() {
    LPaymentListQuery query;
    query.refund = m_refund;
    query.filter = CurrentFilter();
    query.customer = CustomerFilter(m_customer);
    ShowRows(LPaymentListQueryRows(m_profile, query));
    return {};
}

void LPaymentListWindow::EnableCommands() {
    const bool current = LVGetCurSel(Tables().listId) >= 0;
    const bool one = SingleSelectedRow() >= 0;
    EnableCommandItem(kLListCmDelete, current);
    EnableCommandItem(kLListCmEdit, one);
    // The loop relies on the ids from print to save PDF being consecutive. Preview is set after
    // it, so that its stricter one-row rule wins if its id lies within that range.
    for (int id = kLSalesListCmPrint; id <= kLSalesListCmSavePDF; ++id)
        EnableCommandItem(id, current);
    EnableCommandItem(kLSalesListCmPreview, one);
    EnableMenuItem(kLPaymentListCmRefund, one);
}

void LPaymentListWindow::OpenPaymentDialog(const std::string& key, bool refund) {
    char buffer[kLFixedBufferSize] = {};
    // The dialog works on this buffer, not on the caller's key. It is read again afterwards to
    // find the row, and only after the refill, when a new record has a row to select.
    LCharsetsCopyCut(buffer, sizeof buffer, key.c_str(), key.size());
    if (!LOpenPaymentDialog(hWindow, m_profile, buffer, m_customer.c_str(), "", refund))
        return;
    FillList();
    SelectKey(buffer);
}

void LPaymentListWindow::CmNew() {
    OpenPaymentDialog("", m_refund);
}

void LPaymentListWindow::CmEdit() {
    // An empty key would open a new record, so without one selected row nothing opens.
    if (const std::string key = OneRowKey(); !key.empty())
        OpenPaymentDialog(key, m_refund);
}

void LPaymentListWindow::CmDelete() {
    const char* question = m_refund
                               ? "選択した返金を取り消して一覧から削除します。よろしいですか？ "
                               : "選択した入金を取り消し削除します。よろしいですか？ ";
    const char* caption = m_refund ? "返金を削除" : "入金を削除";
    if (!AskDeleteSelection(question, question, caption, caption))
        return;
    bool all = true;
    // The deletion stands left of && so that a failure does not stop the others: with results
    // false, true, both are tried and one notice follows. The list is refilled either way, as some
    // records may be gone.
    for (const std::string& key : SelectedKeys())
        all = LPaymentDelete(key.c_str(), m_profile, m_refund) && all;
    if (!all)
        LTellDocumentBusy(hWindow);
    FillList();
}

void LPaymentListWindow::Command(int id, int detail) {
    // Cases that break end in EnableControls below; those that return skip it.
    switch (id) {
    case kLPaymentListCmRefund:
        // The payment dialog records a new refund prefilled from the payment.
        if (const std::string key = OneRowKey(); !key.empty())
            OpenPaymentDialog(key, true);
        break;
    case kLPaymentListCmFind:
    case kLPaymentListCmFindNext:
        LListWindowBase::Command(id, detail);
        return;
    case kLPaymentListCmNothing:
        return;
    case kLListCmSearchChanged:
        CustomerFilterChanged(kCustomerFilterKey);
        break;
    default:
        LSalesListWindow::Command(id, detail);
        return;
    }
    EnableControls();
}

void LPaymentListWindow::CmHelp() {
    LOpenHelpPage(hWindow, m_refund ? "refundslist" : "paymentslist");
}

void LOpenPaymentList(QWidget* parentView, LProfile& business, const char* customer, bool refund) {
    // The window can live on the stack because Open returns only after it has closed.
    LPaymentListWindow window(business, customer, refund);
    window.Open(parentView);
}
