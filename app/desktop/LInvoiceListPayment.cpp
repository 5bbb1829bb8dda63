// The invoice list's payment command: a new payment of the selected invoice's customer,
// applied to that invoice.
#include "app/data/LBusinessStore.h"
#include "app/data/LDocuments.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "app/desktop/LPaymentDialog.h"
#include "llib/qt/LAlert.h"

namespace {

// Passes the single selected row's key through a chain of checks, and a failed check ends the
// command before the payment dialog opens. The key must open a recorded invoice that is not yet
// paid, and a customer named on it must still be on file. The list is refilled when the dialog
// returns true.
constexpr const char* kRefusedCaption = "入金処理ができません";

} // namespace

void LInvoiceListWindow::CmApplyPayment() {
    const std::string key = OneRowKey();
    if (key.empty())
        return;
    LInvoice invoice;
    if (!m_profile.GetInvoices().Open(invoice, key.c_str())) {
        // A draft gets a message; a key found in neither store ends the command silently.
        if (m_profile.GetInvoicesDrafts().TestRecordExists(key.c_str()))
            ::PopupBoxInfo(hWindow, "下書きの請求書に入金処理を行うことはできません。",
                           kRefusedCaption);
        return;
    }
    if (LInvoiceGetStatus(invoice, m_profile) == kLInvoiceStatusPaid)
        return;
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    // An invoice without a customer skips this lookup and still reaches the dialog.
    if (customer[0] &&
        !LAppDataBaseList<LRecord>(m_profile, kLListCustomers).TestRecordExists(customer)) {
        ::PopupBoxInfo(hWindow,
                       "取引先が見つかりません。入金処理を行う前に取引先を入力してください。",
                       kRefusedCaption);
        return;
    }
    char payment[kLFixedBufferSize] = {};
    if (LOpenPaymentDialog(hWindow, m_profile, payment, customer, key.c_str(), false))
        FillList();
}
