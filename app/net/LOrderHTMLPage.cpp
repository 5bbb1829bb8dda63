/*
 * Builds the HTML page of one order by appending its parts to html from top to bottom. It works on
 * a read-only copy of the order; the page setup, the order options and the labels are read first,
 * since the later parts draw on them. The page parts shared with other documents come from the
 * LHTML helpers, while the choice of rows and totals is made here.
 */
#include "app/data/LDocumentAccess.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LProfile.h"
#include "app/net/LDocumentHTMLPages.h"
#include "app/net/LHTMLPageFragments.h"
#include "app/print/LTotalsTable.h"

namespace {

// The order's labels: its own title and header labels, the rest shared with invoices.
struct OrderLabels {
    LHTMLText title, number, date, salesperson, billing, shipping, shippingCosts, subtotal, total;
    void Read(const LOrderOptions& orderOptions, const LInvoiceOptions& invoiceOptions) {
        title.Read(orderOptions, "Title");
        number.Read(orderOptions, "OrderNoTitle");
        date.Read(orderOptions, "OrderDateTitle");
        // From here on the wording comes from the invoice options, so a business that changes
        // these labels for its invoices changes them on its orders as well.
        salesperson.Read(invoiceOptions, "SalespersonTitle");
        billing.Read(invoiceOptions, "BillingAddressTitle");
        shipping.Read(invoiceOptions, "ShippingAddressTitle");
        shippingCosts.Read(invoiceOptions, "ShippingCostsTitle");
        subtotal.Read(invoiceOptions, "SubtotalTitle");
        total.Read(invoiceOptions, "TotalTitle");
    }
};

} // namespace

void OrderHTMLBodyGenerate(LProfile& profile, const char* key, const char* closingMessage,
                           LStringLongTemplate<char>& html, bool withLogo) {
    // Preparation.
    html = kLHTMLPageOpening;
    LOrder stored, order;
    // html already holds the page opening at this point, so when no copy of the order can be taken
    // the caller gets that opening and nothing after it.
    if (!LHTMLTakeReadOnlyCopy(LOrderOpen(profile, stored, key), stored, order))
        return;
    LHTMLPageSetup setup;
    LHTMLReadPageSetup(profile, kLHTMLOrderPage, withLogo, &order, setup);
    const LInvoiceOptions& invoiceOptions = setup.invoiceOptions;
    const LHTMLItemTable& table = setup.table;
    LOrderOptions orderOptions;
    LOptionRecordOpen(profile, orderOptions);
    OrderLabels labels;
    labels.Read(orderOptions, invoiceOptions);
    // These texts have to live until the page is finished: the rows and lines below keep pointers
    // into them, not copies.
    LHTMLText number(order.GetPrimaryKey()), quoteNumber, salesPerson, shipBy, trackingRef,
        customerPO, customer;
    quoteNumber.Read(order, "QuoteNumber");
    salesPerson.Read(order, "SalesPerson");
    shipBy.Read(order, "ShipBy");
    trackingRef.Read(order, "TrackingRef");
    customerPO.Read(order, "CustomerPO");
    customer.Read(order, "Customer");
    LStringLongTemplate<char> date, address, shippingAddress;
    LHTMLReadDateAndAddresses(setup.options, order, date, address, shippingAddress);
    // Header, logo, company and title.
    LHTMLAppendCompanyAndTitle(html, kLHTMLOrderPage, setup.company, nullptr, labels.title.c_str());
    // Labels and values.
    struct Row {
        bool shown;
        const char* label;
        const char* value;
    };
    // The array order is the order on the page. The salesperson needs both a value and the
    // PrintSalesperson option; the other rows need just a value.
    const Row rows[] = {
        {!quoteNumber.IsEmpty(), "見積書番号：", quoteNumber.c_str()},
        {!salesPerson.IsEmpty() && invoiceOptions.GetOptionBool("PrintSalesperson"),
         labels.salesperson.c_str(), salesPerson.c_str()},
        {!shipBy.IsEmpty(), "発送方法：", shipBy.c_str()},
        {!trackingRef.IsEmpty(), "トラッキング番号：", trackingRef.c_str()},
        {!customerPO.IsEmpty(), "注文番号：", customerPO.c_str()},
    };
    // Named strings, because lines stores their c_str() pointers; a temporary would be gone before
    // LHTMLAppendLabelledValues reads them.
    const std::string boldLabel = std::string("<b>") + labels.number.c_str() + "</b>";
    const std::string boldNumber = std::string("<b>") + number.c_str() + "</b>";
    std::vector<LHTMLLabelledValue> lines = {{labels.date.c_str(), date.c_str(), false},
                                             {boldLabel.c_str(), boldNumber.c_str(), false}};
    // Date and number are in the list whatever they hold. An order with ShipBy as its sole
    // optional value thus gets three lines: date, number and shipping method.
    for (const Row& row : rows)
        if (row.shown)
            lines.push_back({row.label, row.value, true});
    LHTMLAppendLabelledValues(html, lines, nullptr);
    // Address row, bill-to and ship-to.
    LHTMLAppendAddressRow(html, LHTMLAddressRowSpan(setup.company));
    // A null shipping address stands for an order without one of its own; a missing
    // ShippingAddressRequired field counts as false.
    LHTMLAppendPlainAddresses(
        html, invoiceOptions.GetOptionBool("HideBillShipLabels"), labels.billing.c_str(),
        labels.shipping.c_str(), customer.c_str(), address.c_str(),
        order.GetBool("ShippingAddressRequired", false) ? shippingAddress.c_str() : nullptr);
    // The item table.
    LHTMLAppendPlainItems(html, profile, order, kLHTMLOrderPage, table, setup.titles);
    // Totals; shipping costs are listed so that the lines add up to the total.
    long long shippingCosts = order.GetInt64("ShippingCosts", 0);
    // Filled by GetSubTotal and then reduced in place, so the order of the conditions below
    // matters, and a failure in either step drops the subtotal line. With a stored subtotal of
    // 11000 and shipping costs of 1000, the page lists 10000 and 1000.
    long long subtotal = 0;
    // An order's subtotal leaves its shipping costs in; shown beside them it leaves them out.
    bool subtotalShown =
        (shippingCosts != 0 || LInvoicePrinterTaxWillPrint<LOrder>(order, profile)) &&
        order.GetSubTotal(subtotal) && LMoneySubtract(subtotal, shippingCosts);
    LHTMLTaxTotals taxes;
    LHTMLReadTaxTotals(order, table.separately, taxes);
    std::vector<LHTMLTotalLine> totals;
    if (subtotalShown)
        totals.push_back({labels.subtotal.c_str(), subtotal});
    if (shippingCosts != 0)
        totals.push_back({labels.shippingCosts.c_str(), shippingCosts});
    // The total is the order's stored Total field, 0 when absent; it is not added up from the
    // lines above.
    LHTMLAppendPlainTotals(html, profile, table, totals, taxes, labels.total.c_str(),
                           order.GetInt64("Total", 0));
    // Notes, closing message, end.
    LHTMLAppendNotesAndClosing(html, order, closingMessage);
}
