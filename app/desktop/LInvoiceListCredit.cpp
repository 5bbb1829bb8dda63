// The invoice list's credit commands: applying a credit note to the selected invoice and
// writing a credit note from it.
#include "app/data/LBusinessStore.h"
#include "app/data/LDocuments.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/desktop/LApplyCreditNoteDialog.h"
#include "app/desktop/LCreditNoteDialog.h"
#include "app/desktop/LInvoiceListTables.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "llib/qt/LAlert.h"

// Ends silently when there is no single selected row, when the invoice is already paid, or when
// the key is in neither list. The recorded list is tried first; a key found only among the drafts
// gets an explanation instead.
void LInvoiceListWindow::CmApplyCreditNote() {
    const int row = SingleSelectedRow();
    const std::string key = row >= 0 ? RowKey(row) : std::string();
    if (key.empty())
        return;
    LInvoice invoice;
    if (m_profile.GetInvoices().Open(invoice, key.c_str())) {
        if (LInvoiceGetStatus(invoice, m_profile) == kLInvoiceStatusPaid)
            return;
    } else if (m_profile.GetInvoicesDrafts().TestRecordExists(key.c_str())) {
        ::PopupBoxInfo(hWindow, "下書きの請求書に貸方票を割り当てることはできません。",
                       "貸方票を割り当てられません");
        return;
    } else {
        return;
    }
    // The list is filled again only when the dialog reports true.
    if (LOpenApplyCreditNoteDialog(hWindow, m_profile, "", key.c_str()))
        FillList();
}

// Works on recorded invoices only: a draft's key does not open in that list, so the command ends
// without a message.
void LInvoiceListWindow::CmCreateCreditNote() {
    const int row = SingleSelectedRow();
    const std::string key = row >= 0 ? RowKey(row) : std::string();
    LInvoice invoice;
    if (key.empty() || !m_profile.GetInvoices().Open(invoice, key.c_str()))
        return;
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    // An invoice with no customer skips this lookup and goes on to the dialog with an empty name.
    // A name missing from the customer list is refused.
    if (customer[0] &&
        !LFileStoreListBase(m_profile.GetDataStore(), kLListCustomers, kLListKeyField)
             .TestRecordExists(customer)) {
        ::PopupBoxInfo(hWindow,
                       "取引先が見つかりません。貸方票を作成する前に取引先情報を入力してください。",
                       "貸方票を作成できません。");
        return;
    }
    if (LOpenCreditNoteDialog(hWindow, m_profile, key.c_str(), customer, false, true))
        FillList();
}
