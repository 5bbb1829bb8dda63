/*
 * Fills the slip's table from one invoice and picks the decoration drawn round it. The constructor
 * adds the rows in printing order, mixing titles from the invoice options with fixed ones; the
 * print template in the header then measures or draws the finished table, asking for the block
 * style on both passes.
 */
#include "app/print/LRemittanceSlip.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"

// The entry with the null title closes the list, hence the one extra element.
const LVColDynamicGlobal RemittanceCols[kLRemittanceColumnCount + 1] = {
    {"", 27, kLColumnAlignLeft, false},
    {"", 30, kLColumnAlignLeft, true},
    {nullptr, -1, 4, false},
};

namespace {

constexpr const char* kCustomerLabel = "お客様名：";
constexpr const char* kAmountLabel = "同封金額：";

} // namespace

LInvoiceRemittanceSlip::LInvoiceRemittanceSlip(LInvoice& invoice,
                                               const LInvoiceOptions& invoiceOptions,
                                               const LOptions& options, LProfile& business)
    : LReportTable(&business, RemittanceCols, kLRemittanceTableFlags) {
    // Both buffers are refilled from row to row, so a row has to be added before the next text is
    // read.
    char label[kLFixedBufferSize], value[kLFixedBufferSize];
    // The number.
    invoiceOptions.GetOptionText("InvoiceNoTitle", label);
    AddRow(kLReportRowRemittance, {label, invoice.GetPrimaryKey()});
    // The customer.
    invoice.GetString("Customer", "", value);
    AddRow(kLReportRowRemittance, {kCustomerLabel, value});
    // The date.
    char date[kLFixedBufferSize];
    invoice.GetString("Date", "", date);
    LQVFormatDate(options, date, value);
    invoiceOptions.GetOptionText("InvoiceDateTitle", label);
    AddRow(kLReportRowRemittance, {label, value});
    // What is still owed.
    long long owed = LInvoiceGetAmountOwed(business, invoice);
    LLocaleFormatCurrencyToText(business.GetCurrencyProfile(), owed, value, "", false);
    AddRow(kLReportRowRemittance, {kAmountLabel, value});
}

eInvoiceStyleBlockOptions LRemittanceSlipBlockStyle(const LInvoiceStyleOptions& style) {
    // The slip's own style is returned as stored, so a background chosen there is kept; the filter
    // below touches the global style alone.
    if (!style.GetOptionBool("UseGlobalHeaderStyle"))
        return eInvoiceStyleBlockOptions(style.GetOptionInt("RemittanceSlipHeaderStyle"));
    int global = style.GetOptionInt("GlobalHeaderStyle");
    switch (global) {
    case eBlockStyleBackground1:
    case eBlockStyleBackground2:
    case eBlockStyleHeadingRules1:
    case eBlockStyleHeadingRules2:
    case eBlockStyleLeftBar1:
    case eBlockStyleLeftBar2:
        return eBlockStyleNone;
    default:
        return eInvoiceStyleBlockOptions(global);
    }
}
