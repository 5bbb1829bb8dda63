/*
 * Fills the delivery dialog from the invoice that the key opens, checks what the user typed and
 * writes it back to the same invoice. InitDialog and CmOk each open the record for themselves, so
 * the key has to work twice and no record stays open while the user types. CmOk closes the dialog
 * even when the invoice could not be opened or flushed; the stored flag carries that outcome to
 * LOpenDeliveryStatementDlg, which answers true for a confirmed and stored dialog.
 */
#include "app/desktop/LDeliveryStatementDlg.h"

#include "app/data/LDocumentAccess.h"
#include "app/desktop/LShippingDocuments.h"
#include "app/layouts/DlgGendlgDELIVERYSTATEMENT.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LWebPage.h"

namespace {

constexpr int kBubbleError = 2;
constexpr int kNoonHour = 12;

} // namespace

// The key is kept as a pointer, not copied, so the caller's string has to live until the dialog
// has closed.
LDeliveryStatementDlg::LDeliveryStatementDlg(LProfile& business, const char* key)
    : m_profile(business), m_pszKey(key) {}

void LDeliveryStatementDlg::InitDialog() {
    DTPInitDateTimeLocal(kIdDeliveryIssued);
    SetToday();
    LInvoice invoice;
    if (!LInvoiceOpen(m_profile, invoice, m_pszKey))
        return;
    LStringLongTemplate<char> customer, address;
    invoice.GetString("Customer", "", customer);
    invoice.GetString("Address", "", address);
    invoice.ClearUnsavedChanges();
    SetText(kIdDeliveryRecipient, customer.c_str());
    SetText(kIdDeliveryAddress, address.c_str());
}

void LDeliveryStatementDlg::SetToday() {
    const time_t now = LClockGetTime();
    tm local{};
    localtime_r(&now, &local);
    time_t noon = now;
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 stand for January 2026.
    LDateTime::SetDateTime(noon, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, kNoonHour,
                           0, 0);
    DTPSetDateTime(kIdDeliveryIssued, LDateTime(noon));
}

bool LDeliveryStatementDlg::CmOk() {
    // 1-2. A name and an address the composer can take.
    LStringLongTemplate<char> name, address;
    GetText(kIdDeliveryRecipient, name);
    if (name.IsEmpty()) {
        BubbleTipShow(bubbleTip, kIdDeliveryRecipient, kDeliveryRecipientMissing, kBubbleError);
        return false;
    }
    GetText(kIdDeliveryAddress, address);
    // The limit counts bytes, not characters: 1024 pass, 1025 are refused.
    if (address.GetLength() > kDeliveryAddressMaxBytes) {
        BubbleTipShow(bubbleTip, kIdDeliveryAddress, kDeliveryAddressTooLong, kBubbleError);
        return false;
    }
    if (address.IsEmpty()) {
        BubbleTipShow(bubbleTip, kIdDeliveryAddress, kDeliveryAddressMissing, kBubbleError);
        return false;
    }
    // Stored on the invoice, when the key still opens one.
    char recipient[kLFixedBufferSize], issued[kLFixedBufferSize];
    // A long name is cut to the buffer, whereas a long address was refused above.
    LCharsetsCopyCut(recipient, kLFixedBufferSize, name.c_str(), name.GetLength());
    LDateTime::GetDateYYYYHMMHDD(DTPGetDateTime(kIdDeliveryIssued).t, issued);
    LInvoice invoice;
    if (LInvoiceOpen(m_profile, invoice, m_pszKey)) {
        invoice.SetString("RecipientName", recipient);
        invoice.SetString("DeliveryAddress", address.c_str());
        invoice.SetString("IssuedDate", issued);
        // Stays false when the invoice did not open or the flush failed.
        m_bStored = invoice.Flush();
    }
    return true;
}

void LDeliveryStatementDlg::CmHelp() {
    LOpenHelpPage(hWindow, "deliverystatement");
}

bool LOpenDeliveryStatementDlg(QWidget* parent, LProfile& business, const char* key) {
    LDeliveryStatementDlg dialog(business, key);
    LDialog::OpenGenData gen(kDlgGendlgDELIVERYSTATEMENTCaption, kDlgGendlgDELIVERYSTATEMENTWidth,
                             kDlgGendlgDELIVERYSTATEMENTHeight, DlgGendlgDELIVERYSTATEMENT<LDialog>,
                             false);
    // Nothing goes out for an invoice that could not take the values.
    return dialog.Open(parent, gen) && dialog.IsStored();
}
