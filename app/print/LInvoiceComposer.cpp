/*
 * Decides what an invoice's status stamp, address blocks and page label say, and instantiates the
 * template that draws them. PrintingFunction first has the stamp chosen, then looks up its text
 * and colour by the same enum value. It fills the two address blocks next, before measuring or
 * drawing the header grid, and makes the page label just before building the tables. Nothing is
 * kept between calls except a constant table of looks.
 */
#include "app/print/LInvoiceComposer.h"

#include "app/data/LCustomer.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"

#include <cstring>

namespace {

// "PaymentTerms": 1 is cash on delivery (never overdue); 2, on account, the default.
constexpr int kCashOnDelivery = 1;
constexpr int kDefaultPaymentTerms = 2;
// What the send log holds for an invoice printed before.
constexpr const char* kPrintedLogText = "印刷済み";
constexpr const char* kPageFooterLabelFormat = "請求書番号%s";

struct WatermarkLook {
    const char* text;
    LGuiColor colour;
};

// The enum value is the index, so the entries must stay in enum order. A value outside the enum's
// range gets the empty, black entry instead of reading past the table.
const WatermarkLook& LookOf(eInvoiceWatermark watermark) {
    static const WatermarkLook kLooks[] = {
        {"", LGuiColor(0, 0, 0)},
        {"入金済み", LGuiColor(230, 72, 72)},
        {"支払期限超過", LGuiColor(255, 0, 0)},
        {"コピー", LGuiColor(255, 0, 0)},
    };
    bool known = watermark >= kLInvoiceWatermarkNone && watermark <= kLInvoiceWatermarkCopy;
    return kLooks[known ? watermark : kLInvoiceWatermarkNone];
}

// Either sign is enough: the flag, or the printed text anywhere in the send log, which is read
// only when the flag is unset.
bool WasPrinted(const LInvoice& invoice) {
    if (invoice.GetBool("InvoiceWasPrinted", false))
        return true;
    LStringLongTemplate<char> log;
    invoice.GetString("InvLog", "", log);
    return strstr(log.c_str(), kPrintedLogText) != nullptr;
}

} // namespace

// The order of the tests sets the priority. A paid invoice with "PaidWatermark" off can't become
// overdue but can still be stamped as a copy. The key must not be null; an empty one counts as an
// ordinary invoice.
eInvoiceWatermark LInvoiceChooseWatermark(LProfile& profile, LInvoice& invoice,
                                          const LInvoiceOptions& invoiceOptions, const char* key) {
    // a. Paid or overdue, never for a recurring template.
    if (strncmp(key, kLRecurringKeyPrefix, strlen(kLRecurringKeyPrefix)) != 0) {
        bool paid = LInvoiceGetStatus(invoice, profile) == kLInvoiceStatusPaid;
        if (paid && invoiceOptions.GetOptionBool("PaidWatermark"))
            return kLInvoiceWatermarkPaid;
        // Missing terms read as 2, so such an invoice can be overdue; at the exact due time it is
        // not yet.
        if (!paid && invoiceOptions.GetOptionBool("OverdueWatermark") &&
            invoice.GetInt("PaymentTerms", kDefaultPaymentTerms) != kCashOnDelivery &&
            LClockGetTime() > LInvoiceCalculateDueDate(invoice))
            return kLInvoiceWatermarkOverdue;
    }
    // b. A copy.
    if (invoiceOptions.GetOptionBool("CopyWatermark") && WasPrinted(invoice))
        return kLInvoiceWatermarkCopy;
    return kLInvoiceWatermarkNone;
}

const char* LInvoiceWatermarkText(eInvoiceWatermark watermark) {
    return LookOf(watermark).text;
}

LGuiColor LInvoiceWatermarkColour(eInvoiceWatermark watermark) {
    return LookOf(watermark).colour;
}

void LInvoiceGetAddresses(LProfile& profile, const LInvoice& invoice,
                          const LInvoiceOptions& invoiceOptions, LStyledAddress& billTo,
                          LStyledAddress& shipTo) {
    bool hideLabels = invoiceOptions.GetOptionBool("HideBillShipLabels");
    // Bill-to: the customer's name and the invoice's address, the customer's extra text.
    if (!hideLabels)
        invoiceOptions.GetOptionText("BillingAddressTitle", billTo.title);
    invoice.GetString("Customer", "", billTo.name);
    invoice.GetString("Address", "", billTo.address);
    LCustomer customer;
    LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers);
    // With no name or no customer record, the extra text stays as the caller passed it.
    if (billTo.name[0] && customers.Open(customer, billTo.name))
        customer.GetString("AdditionalInfo", "", billTo.extra);
    // Ship-to: the shipping address, or the billing one.
    if (!hideLabels)
        invoiceOptions.GetOptionText("ShippingAddressTitle", shipTo.title);
    if (invoice.GetBool("ShippingAddressRequired", false))
        invoice.GetString("ShippingAddress", "", shipTo.address);
    else
        shipTo.address = billTo.address;
    // Without a required shipping address the two texts are equal, so the option alone hides the
    // block. The comparison is exact: one differing space keeps it shown.
    shipTo.shown = !(invoiceOptions.GetOptionBool("HideBillLabelSameAsShip") &&
                     strcmp(shipTo.address.c_str(), billTo.address.c_str()) == 0);
}

// The label buffer must hold kLFixedBufferSize characters; key "1001" gives "請求書番号1001".
void LInvoiceGetPageFooterLabel(const char* key, char* label) {
    tplsnprintf(label, kLFixedBufferSize, kPageFooterLabelFormat, key);
}

template void PrintingFunction<LPDFWriter>(LPDFWriter&, LInvoicePrinterData&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LInvoicePrinterData&);
template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                            LInvoicePrinterData&);
