#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentOptions.h"
#include "app/data/LProfile.h"
#include "app/net/LDocumentHTMLPages.h"
#include "app/net/LHTMLPageFragments.h"
#include "app/print/LTotalsTable.h"

namespace {

// A bottom text block that shows the shipping address.
constexpr int kTextBlockShippingAddress = 6;

} // namespace

void QuoteHTMLBodyGenerate(LProfile& profile, const char* key, const char* closingMessage,
                           LStringLongTemplate<char>& html, bool withLogo) {
    // Preparation.
    html = kLHTMLPageOpening;
    LOptions options;
    LOptionRecordOpen(profile, options);
    LQuote stored, quote;
    if (!LQuoteOpen(profile, stored, key))
        return;
    LHTMLMakeReadOnlyCopy(stored, quote);
    stored.ClearUnsavedChanges();
    LQuoteOptions quoteOptions;
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(profile, quoteOptions);
    LOptionRecordOpen(profile, invoiceOptions);
    LRecord style;
    LOptionRecordOpen(profile, style, "InvoiceStyle");
    LHTMLText title, salespersonTitle, billingTitle, shippingTitle, subtotalTitle, totalTitle;
    title.Read(quoteOptions, "Title");
    salespersonTitle.Read(invoiceOptions, "SalespersonTitle");
    billingTitle.Read(invoiceOptions, "BillingAddressTitle");
    shippingTitle.Read(invoiceOptions, "ShippingAddressTitle");
    subtotalTitle.Read(invoiceOptions, "SubtotalTitle");
    totalTitle.Read(invoiceOptions, "TotalTitle");
    LHTMLColumnTitles titles;
    titles.Read(invoiceOptions);
    LHTMLItemTable table;
    table.ReadSwitches(options, invoiceOptions);
    table.itemCode = invoiceOptions.GetOptionBool("ShowItemCode");
    table.discount = LHTMLHasDiscount(quote);
    LHTMLText number(quote.GetPrimaryKey()), salesPerson, customer;
    salesPerson.Read(quote, "SalesPerson");
    customer.Read(quote, "Customer");
    char field[kLFixedBufferSize];
    quote.GetString("Date", "", field);
    LStringLongTemplate<char> date, address, shippingAddress;
    LHTMLFormatDate(options, field, date);
    LHTMLEscapeWithBreaks(date);
    quote.GetString("Address", "", address);
    quote.GetString("ShippingAddress", "", shippingAddress);
    LHTMLEscapeWithBreaks(address);
    LHTMLEscapeWithBreaks(shippingAddress);
    // Header, logo, company and title.
    LHTMLCompany company;
    LHTMLAppendPlainCompanyAndTitle(html, profile, withLogo, title.c_str(), company);
    // Labels and values.
    const bool salesPersonShown =
        !salesPerson.IsEmpty() && invoiceOptions.GetOptionBool("PrintSalesperson");
    html.Append("<tr><td nowrap=\"nowrap\" style=\"font-size: 12px; line-height: "
                "14px;\">日付：<br><b>見積書番号：</b>");
    if (salesPersonShown)
        html.tsprintfappend("<br>%s", salespersonTitle.c_str());
    html.tsprintfappend("</td><td nowrap=\"nowrap\" style=\"font-size: 12px; line-height: "
                        "14px;\">%s<br><b>%s</b>",
                        date.c_str(), number.c_str());
    if (salesPersonShown)
        html.tsprintfappend("<br>%s", salesPerson.c_str());
    // Address row, bill-to and ship-to.
    LHTMLAppendAddressRow(html, LHTMLAddressRowSpan(company));
    const bool shipping = quote.GetBool("ShippingAddressRequired", false) ||
                          style.GetInt("TextBlockBottomLeft", 5) == kTextBlockShippingAddress ||
                          style.GetInt("TextBlockBottomRight", 6) == kTextBlockShippingAddress;
    LHTMLAppendPlainAddresses(html, invoiceOptions.GetOptionBool("HideBillShipLabels"),
                              billingTitle.c_str(), shippingTitle.c_str(), customer.c_str(),
                              address.c_str(), shipping ? shippingAddress.c_str() : nullptr);
    // The item table; every line value comes from the line's stored figures.
    html.Append(kLHTMLBeforeItemTable);
    LHTMLAppendItemHeading(html, kLHTMLQuotePage, table, titles, nullptr);
    const int lines = LHTMLReadCount(quote, "ItemCount", 0);
    for (int i = 0; i < lines; ++i) {
        LHTMLLine line;
        LHTMLReadLine(profile, quote, i, table, line);
        LHTMLAppendPlainItemRow(html, table, line);
    }
    // Totals.
    long long subtotal = 0;
    const bool subtotalShown =
        LInvoicePrinterTaxWillPrint<LQuote>(quote, profile) && quote.GetSubTotal(subtotal);
    LHTMLTaxTotals taxes;
    LHTMLReadTaxTotals(quote, table.separately, taxes);
    LHTMLAppendTotalsFiller(html, table, "&nbsp");
    html.Append("<td style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; "
                "border-bottom: none;\">&nbsp</td><td align=\"right\" nowrap=\"nowrap\" "
                "style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; "
                "border-bottom: 1px solid; padding: 6px;font-size: 12px;\"><p style=\"line-height: "
                "18px\">");
    if (subtotalShown)
        html.tsprintfappend("%s<br>", subtotalTitle.c_str());
    for (size_t k = 0; k < taxes.GetSize(); ++k)
        if (taxes[k].amount != 0)
            html.tsprintfappend("%s<br>", taxes[k].name.c_str());
    html.tsprintfappend("<b>%s</b>", totalTitle.c_str());
    html.Append("</p></td><td align=\"right\" nowrap=\"nowrap\" style=\"border-left: none; "
                "border-right: 1px solid; border-top: 1px solid; border-bottom: 1px solid; "
                "padding: 6px; font-size: 12px;\"><p style=\"line-height: 18px\">");
    LStringLongTemplate<char> amount;
    if (subtotalShown) {
        LHTMLFormatAmount(profile, subtotal, "", amount);
        html.tsprintfappend("%s<br>", amount.c_str());
    }
    for (size_t k = 0; k < taxes.GetSize(); ++k)
        if (taxes[k].amount != 0) {
            LHTMLFormatAmount(profile, taxes[k].amount, "", amount);
            html.tsprintfappend("%s<br>", amount.c_str());
        }
    LHTMLFormatAmount(profile, quote.GetInt64("Total", 0), "", amount);
    html.tsprintfappend("<b>%s</b></p></td></tr></table><br></td></tr></table>", amount.c_str());
    // Notes, closing message, end.
    LStringLongTemplate<char> notes;
    quote.GetString("Notes", "", notes);
    if (!notes.IsEmpty()) {
        LHTMLEscapeWithBreaks(notes);
        html.tsprintfappend("<br>%s<br>", notes.c_str());
    }
    LHTMLAppendClosingMessage(html, closingMessage);
    html.Append(kLHTMLPageClosing);
}
