/*
 * Builds the HTML page of one quote. It reads the quote through a read-only copy, then gathers the
 * shared page setup and the quote's own titles, and appends the parts to html from top to bottom.
 * The order of the append calls is the order of the page, because each part carries on from the
 * markup before it. Headings for addresses, salesperson and totals come from the invoice options,
 * while the page title comes from the quote options.
 */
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

// Replaces whatever html held. When the quote cannot be read, html is left with just the page
// opening.
void QuoteHTMLBodyGenerate(LProfile& profile, const char* key, const char* closingMessage,
                           LStringLongTemplate<char>& html, bool withLogo) {
    // Preparation.
    html = kLHTMLPageOpening;
    LQuote stored, quote;
    if (!LHTMLTakeReadOnlyCopy(LQuoteOpen(profile, stored, key), stored, quote))
        return;
    LHTMLPageSetup setup;
    // The quote is passed in, so the setup is read with this document at hand and must follow the
    // successful copy.
    LHTMLReadPageSetup(profile, kLHTMLQuotePage, withLogo, &quote, setup);
    const LInvoiceOptions& invoiceOptions = setup.invoiceOptions;
    const LHTMLItemTable& table = setup.table;
    LQuoteOptions quoteOptions;
    LOptionRecordOpen(profile, quoteOptions);
    // The style is read as a plain record by its name; here it serves just to tell which text
    // blocks stand at the bottom.
    LRecord style;
    LOptionRecordOpen(profile, style, "InvoiceStyle");
    LHTMLText title, salespersonTitle, billingTitle, shippingTitle, subtotalTitle, totalTitle;
    title.Read(quoteOptions, "Title");
    salespersonTitle.Read(invoiceOptions, "SalespersonTitle");
    billingTitle.Read(invoiceOptions, "BillingAddressTitle");
    shippingTitle.Read(invoiceOptions, "ShippingAddressTitle");
    subtotalTitle.Read(invoiceOptions, "SubtotalTitle");
    totalTitle.Read(invoiceOptions, "TotalTitle");
    LHTMLText number(quote.GetPrimaryKey()), salesPerson, customer;
    salesPerson.Read(quote, "SalesPerson");
    customer.Read(quote, "Customer");
    LStringLongTemplate<char> date, address, shippingAddress;
    LHTMLReadDateAndAddresses(setup.options, quote, date, address, shippingAddress);
    // Header, logo, company and title.
    LHTMLAppendCompanyAndTitle(html, kLHTMLQuotePage, setup.company, nullptr, title.c_str());
    // Labels and values.
    const bool salesPersonShown =
        !salesPerson.IsEmpty() && invoiceOptions.GetOptionBool("PrintSalesperson");
    // The bold number is kept in a named string so that its characters are still there when the
    // lines are written out. The value is already escaped, so the tags around it are the only
    // markup added here.
    const std::string boldNumber = std::string("<b>") + number.c_str() + "</b>";
    std::vector<LHTMLLabelledValue> lines = {{"日付：", date.c_str(), false},
                                             {"<b>見積書番号：</b>", boldNumber.c_str(), false}};
    // The salesperson line needs both a name on the quote and the option to print it.
    if (salesPersonShown)
        lines.push_back({salespersonTitle.c_str(), salesPerson.c_str(), true});
    LHTMLAppendLabelledValues(html, lines, nullptr);
    // Address row, bill-to and ship-to.
    LHTMLAppendAddressRow(html, LHTMLAddressRowSpan(setup.company));
    // The shipping address shows if the quote asks for it or if either bottom block is set to it.
    // The right block falls back to 6, which is the shipping address block, so a style without a
    // stored TextBlockBottomRight shows the address. The left block falls back to 5, which does
    // not.
    const bool shipping = quote.GetBool("ShippingAddressRequired", false) ||
                          style.GetInt("TextBlockBottomLeft", 5) == kTextBlockShippingAddress ||
                          style.GetInt("TextBlockBottomRight", 6) == kTextBlockShippingAddress;
    // A null shipping address tells the helper to leave that address out, which differs from
    // passing an empty one.
    LHTMLAppendPlainAddresses(html, invoiceOptions.GetOptionBool("HideBillShipLabels"),
                              billingTitle.c_str(), shippingTitle.c_str(), customer.c_str(),
                              address.c_str(), shipping ? shippingAddress.c_str() : nullptr);
    // The item table; every line value comes from the line's stored figures.
    LHTMLAppendPlainItems(html, profile, quote, kLHTMLQuotePage, table, setup.titles);
    // Totals.
    long long subtotal = 0;
    // The subtotal is fetched just when tax will print; otherwise subtotal stays 0 and is not
    // used.
    const bool subtotalShown =
        LInvoicePrinterTaxWillPrint<LQuote>(quote, profile) && quote.GetSubTotal(subtotal);
    LHTMLTaxTotals taxes;
    LHTMLReadTaxTotals(quote, table.separately, taxes);
    std::vector<LHTMLTotalLine> totals;
    // Without this line the list goes on empty, and the totals block is made from the taxes and
    // the total alone.
    if (subtotalShown)
        totals.push_back({subtotalTitle.c_str(), subtotal});
    // The total is the quote's stored figure, 0 if it has none; it is not added up here from the
    // subtotal and taxes.
    LHTMLAppendPlainTotals(html, profile, table, totals, taxes, totalTitle.c_str(),
                           quote.GetInt64("Total", 0));
    // Notes, closing message, end.
    LHTMLAppendNotesAndClosing(html, quote, closingMessage);
}
