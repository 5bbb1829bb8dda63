/*
 * Turns one stored invoice into two parallel outputs, an HTML page and a plain-text part. It works
 * on a detached copy of the record, reads options, labels and texts first, then appends from top
 * to bottom. The order of the calls is therefore the order on the page, and since tables opened by
 * one call are closed by a later one, the calls cannot be moved freely. Texts held as LHTMLText
 * carry both forms: raw goes to the text part, c_str() to the page. Item lines and amounts are
 * formatted once and written to both outputs, which keeps the two in agreement.
 */
#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecurring.h"
#include "app/net/LDocumentHTMLPages.h"
#include "app/net/LHTMLPageFragments.h"
#include "app/print/LCompanyLogo.h"
#include "app/print/LNotesFooterText.h"
#include "app/print/LSealStamps.h"
#include "app/print/LTotalsTable.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cstring>

namespace {

// Used when an invoice stores no terms, and also the lowest value for which a due date is worked
// out and shown.
constexpr int kDefaultPaymentTerms = 2;
// Invoices with these terms never get the overdue mark, and being below kDefaultPaymentTerms they
// show no due date either.
constexpr int kCashOnDelivery = 1;
constexpr const char* kRecurringPrefix = "RCR";
// The %s goes in unescaped, so pass fixed texts here and no record texts.
constexpr const char* kMarkFormat = "<p align=\"center\" style=\"font-size: 26px; font-weight: "
                                    "bold; color: red; margin: 0px;\">%s</p>";
constexpr const char* kStampPositions[kLSealStampSlotCount] = {"left", "middle", "right"};

// The invoice's labels.
struct InvoiceLabels {
    LHTMLText title, salesperson, number, date, billing, shipping, dueDate, shippingCosts, balance,
        paid, subtotal, total;
    // Fills both forms of each label from the options; it must run before the labels are used, as
    // they start out empty.
    void Read(const LInvoiceOptions& options) {
        title.Read(options, "Title");
        salesperson.Read(options, "SalespersonTitle");
        number.Read(options, "InvoiceNoTitle");
        date.Read(options, "InvoiceDateTitle");
        billing.Read(options, "BillingAddressTitle");
        shipping.Read(options, "ShippingAddressTitle");
        dueDate.Read(options, "DueDateTitle");
        shippingCosts.Read(options, "ShippingCostsTitle");
        balance.Read(options, "BalanceTitle");
        paid.Read(options, "PaidTitle");
        subtotal.Read(options, "SubtotalTitle");
        total.Read(options, "TotalTitle");
    }
};

// One custom field's name and value; shown when either is not empty.
struct CustomField {
    LHTMLText name, value;
    bool Shown() const { return !name.IsEmpty() || !value.IsEmpty(); }
    // Gives a blank for a missing name, so that a field with just a value still has something in
    // its label's place.
    const char* NameOrSpace() const { return name.IsEmpty() ? "&nbsp;" : name.c_str(); }
    const char* ValueOrSpace() const { return value.IsEmpty() ? "&nbsp;" : value.c_str(); }
};

// Fields are numbered from 1 in the record: place "Top" and n = 1 read "CustomFieldsTopName1" and
// "CustomFieldsTopValue1". A field that is not stored reads as empty and so is not shown.
void ReadCustomField(const LRecord& invoice, const char* place, int n, CustomField& field) {
    char key[64];
    tplsnprintf(key, sizeof key, "CustomFields%sName%d", place, n);
    field.name.Read(invoice, key);
    tplsnprintf(key, sizeof key, "CustomFields%sValue%d", place, n);
    field.value.Read(invoice, key);
}

// What the page says of the invoice.
struct InvoicePage {
    LHTMLText number, orderNumber, salesPerson, trackingRef, shipBy, customerPO, customer;
    // addressText keeps the address as stored for the text part, while address and shippingAddress
    // are later escaped in place for the page.
    LStringLongTemplate<char> date, dueDate, address, shippingAddress, addressText;
    int paymentTerms = kDefaultPaymentTerms;
    bool paid = false;
    long long total = 0;
    long long amountPaid = 0;
};

// Writes at most one mark, tried in the order overdue, paid, copy. Each option is tested together
// with its condition, so a mark that is switched off lets a later one through: a paid invoice that
// was printed before shows the copy mark when "PaidWatermark" is off and "CopyWatermark" is on.
// Needs number, paymentTerms and paid already set in page.
void AppendMark(LStringLongTemplate<char>& html, LInvoice& invoice, const InvoicePage& page,
                const LInvoiceOptions& options) {
    // Numbers that start with the prefix take their due date from the recurring rules, others from
    // the invoice's own terms. The raw number is compared, as the escaped one is meant for the
    // page.
    time_t due = strncmp(page.number.raw, kRecurringPrefix, strlen(kRecurringPrefix)) == 0
                     ? LRecurringGetDueDate(invoice).t
                     : LInvoiceCalculateDueDate(invoice);
    // The comparison is strict: at exactly the due time the invoice is not yet overdue.
    if (options.GetOptionBool("OverdueWatermark") && LClockGetTime() > due &&
        page.paymentTerms != kCashOnDelivery && !page.paid)
        html.tsprintfappend(kMarkFormat, "支払期限超過");
    else if (options.GetOptionBool("PaidWatermark") && page.paid)
        html.tsprintfappend(kMarkFormat, "入金済み");
    else if (options.GetOptionBool("CopyWatermark") && invoice.GetBool("InvoiceWasPrinted", false))
        html.tsprintfappend(kMarkFormat, "コピー");
}

// Writes a row with one place per stamp slot, or nothing at all when stamps are switched off.
void AppendStamps(LStringLongTemplate<char>& html, const LInvoiceOptions& options) {
    if (!options.GetOptionBool("StampsEnabled"))
        return;
    // Repairing a path needs a record that can be changed; the detached copy takes the changes, so
    // the business's stored options stay as they are.
    LInvoiceOptions copy;
    LHTMLMakeReadOnlyCopy(options, copy);
    html.Append("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\"style=\"border: "
                "none;\"><tr><td>");
    for (int k = 0; k < kLSealStampSlotCount; ++k) {
        const LSealStampSlot& slot = kLSealStampSlots[k];
        if (k > 0)
            html.Append("</td><td>");
        // A slot that is switched off still writes a cell of stamp size without a border, so the
        // stamps after it do not move into its place.
        if (!copy.GetOptionBool(slot.enabledKey)) {
            html.Append("<td height=\"47\" width=\"47\" nowrap=\"nowrap\"></td>");
            continue;
        }
        // Has to come before the path is read below, so that the getter sees the repaired path.
        LReportRepairImagePath(copy, slot.repairPath);
        char path[kLFixedBufferSize];
        LStringLongTemplate<char> uri;
        // getPath is a pointer to a member function, called on the repaired copy. When there is no
        // path, or the file is not a PNG or JPEG, the slot falls back to an empty bordered box.
        if ((copy.*slot.getPath)(path) && LHTMLImageDataURI(path, uri)) {
            html.Append("<table bordercolor=\"black\" border=\"1\" cellspacing=\"0\"><td "
                        "height=\"47\" width=\"47\"><img src=\"");
            html.Append(uri);
            html.Append("\" border=\"0\" height=\"43\" width=\"43\" alt=\"\"></td></table>");
        } else {
            html.Append("<table bordercolor=\"black\" border=\"1\" cellspacing=\"0\"><tr><td "
                        "height=\"47\" width=\"47\" nowrap=\"nowrap\"></td></tr></table>");
        }
    }
    html.Append("</td></tr></table>");
}

} // namespace

// Replaces whatever html and text held before. When the invoice cannot be opened, html is left
// with the page opening alone and text is empty. closingMessage is markup: it goes to the page as
// such and is turned back into plain text for the text part.
void LInvoiceMultipartBodyGenerate(LProfile& profile, const char* key, const char* closingMessage,
                                   LStringLongTemplate<char>& html, LStringLongTemplate<char>& text,
                                   bool withLogo) {
    // The outputs, the options and the invoice.
    html = kLHTMLPageOpening;
    text.Empty();
    LInvoice stored, invoice;
    // The open call fills stored while the arguments are evaluated; stored is passed by reference,
    // so the copy is taken from the opened record whatever the order of evaluation.
    if (!LHTMLTakeReadOnlyCopy(LInvoiceOpen(profile, stored, key), stored, invoice))
        return;
    // Options, switches, the company and the colours, then the labels.
    LHTMLPageSetup setup;
    // Needs the filled invoice, as the code and discount columns depend on it. setup must live
    // until the end of the function, since its table points at its invoiceOptions and the
    // references below point into it.
    LHTMLReadPageSetup(profile, kLHTMLInvoicePage, withLogo, &invoice, setup);
    const LOptions& options = setup.options;
    const LInvoiceOptions& invoiceOptions = setup.invoiceOptions;
    const LHTMLItemTable& table = setup.table;
    const LHTMLCompany& company = setup.company;
    InvoiceLabels labels;
    labels.Read(invoiceOptions);
    // Number, dates and the invoice's texts.
    InvoicePage page;
    page.number.Set(invoice.GetPrimaryKey());
    char field[kLFixedBufferSize];
    invoice.GetString("Date", "", field);
    LHTMLFormatDate(options, field, page.date);
    page.paymentTerms = invoice.GetInt("PaymentTerms", kDefaultPaymentTerms);
    // Lower terms leave dueDate empty, and that emptiness is what later hides the due date in both
    // outputs.
    if (page.paymentTerms >= kDefaultPaymentTerms) {
        // Reuses field, whose earlier date has already been formatted into page.date.
        LDateTime::GetDateYYYYHMMHDD(LInvoiceCalculateDueDate(invoice), field);
        LHTMLFormatDate(options, field, page.dueDate);
    }
    page.orderNumber.Read(invoice, "OrderNumber");
    page.salesPerson.Read(invoice, "SalesPerson");
    page.trackingRef.Read(invoice, "TrackingRef");
    page.shipBy.Read(invoice, "ShipBy");
    page.customerPO.Read(invoice, "CustomerPO");
    page.customer.Read(invoice, "Customer");
    invoice.GetString("Address", "", page.addressText);
    page.address = page.addressText;
    invoice.GetString("ShippingAddress", "", page.shippingAddress);
    // The status, not a comparison of amounts, decides between the paid and the balance wording
    // below and also steers the marks.
    page.paid = LInvoiceGetStatus(invoice, profile) == kLInvoiceStatusPaid;
    page.total = invoice.GetInt64("Total", 0);
    page.amountPaid = invoice.GetAmountPaid(profile);
    // The plain-text header, then the HTML forms of the multi-line texts.
    LHTMLAppendCompanyText(text, company, labels.title.raw, labels.date.raw, page.date.c_str(),
                           labels.number.raw, page.number.raw);
    text.tsprintfappend("\r\n%s %s", labels.salesperson.raw, page.salesPerson.raw);
    // The text part shows a due date whenever there is one; the page additionally asks for
    // "PrintDueDate".
    if (!page.dueDate.IsEmpty())
        text.tsprintfappend("\r\n%s %s", labels.dueDate.raw, page.dueDate.c_str());
    text.Append("\r\n\r\n");
    bool hideLabels = invoiceOptions.GetOptionBool("HideBillShipLabels");
    if (!hideLabels)
        text.tsprintfappend("%s\r\n", labels.billing.raw);
    text.tsprintfappend("%s\r\n%s\r\n\r\n", page.customer.raw, page.addressText.c_str());
    // Escaping replaces the string itself, so it must run exactly once: a second pass would turn
    // "&amp;" into "&amp;amp;" and show the breaks as text.
    LHTMLEscapeWithBreaks(page.address);
    LHTMLEscapeWithBreaks(page.shippingAddress);
    const char* textColour = setup.colours.text;

    // Page 1: the status mark.
    AppendMark(html, invoice, page, invoiceOptions);
    // Header, logo, company and title.
    LHTMLAppendCompanyAndTitle(html, kLHTMLInvoicePage, company, &setup.colours,
                               labels.title.c_str());
    // Labels and values side by side.
    bool dueShown = !page.dueDate.IsEmpty() && invoiceOptions.GetOptionBool("PrintDueDate");
    bool salesShown =
        !page.salesPerson.IsEmpty() && invoiceOptions.GetOptionBool("PrintSalesperson");
    int topCount = LHTMLReadCount(invoice, "CustomFieldsTopCount", 0);
    LStringLongTemplate<char> dueDateHTML;
    // The formatted dates are plain text and serve the text part as they are, so the page gets
    // escaped copies.
    LHTMLAppendEscaped(dueDateHTML, page.dueDate.c_str());
    LStringLongTemplate<char> dateHTML;
    LHTMLAppendEscaped(dateHTML, page.date.c_str());
    struct Row {
        bool shown;
        LHTMLLabelledValue line;
    };
    // The order here is the order on the page. The entries hold pointers into page, labels and the
    // escaped dates, which must stay unchanged until the header is written.
    const Row rows[] = {
        {!page.orderNumber.IsEmpty(), {"注文番号：", page.orderNumber.c_str(), true}},
        {dueShown, {labels.dueDate.c_str(), dueDateHTML.c_str(), false}},
        {salesShown, {labels.salesperson.c_str(), page.salesPerson.c_str(), true}},
        {!page.shipBy.IsEmpty(), {"発送方法：", page.shipBy.c_str(), true}},
        {!page.trackingRef.IsEmpty(), {"トラッキング番号：", page.trackingRef.c_str(), true}},
        {!page.customerPO.IsEmpty(), {"注文番号：", page.customerPO.c_str(), true}},
    };
    // Named strings rather than temporaries, because the header lines keep just their pointers.
    // Both parts are escaped already, so the added bold tags survive.
    const std::string boldLabel = std::string("<b>") + labels.number.c_str() + "</b>";
    const std::string boldNumber = std::string("<b>") + page.number.c_str() + "</b>";
    // Date and number are always present, so the list is never empty and there is always a last
    // cell for the address row to continue in.
    std::vector<LHTMLLabelledValue> header = {{labels.date.c_str(), dateHTML.c_str(), false},
                                              {boldLabel.c_str(), boldNumber.c_str(), false}};
    for (const Row& row : rows)
        if (row.shown)
            header.push_back(row.line);
    // Sized once before the loop: header keeps pointers into these elements, and growing the
    // vector later could move them and leave the pointers dangling.
    std::vector<CustomField> customs(static_cast<size_t>(std::max(topCount, 0)));
    for (int n = 1; n <= topCount; ++n) {
        CustomField& custom = customs[static_cast<size_t>(n - 1)];
        ReadCustomField(invoice, "Top", n, custom);
        if (custom.Shown())
            header.push_back({custom.NameOrSpace(), custom.ValueOrSpace(), true});
    }
    LHTMLAppendLabelledValues(html, header, textColour);
    // Address row, bill-to and ship-to.
    LHTMLAppendAddressRow(html, LHTMLAddressRowSpan(company));
    const char* addressCell = "<td nowrap=\"nowrap\" style=\"border: none; font-size: 12px;\"><p "
                              "style=\"line-height: 14px; margin: 0px; color: %s\">";
    html.tsprintfappend(addressCell, textColour);
    if (!hideLabels)
        html.tsprintfappend("<b>%s</b></font><br>", labels.billing.c_str());
    html.tsprintfappend("<b>%s</b><br>%s</p></td><td width=\"100%%\" style=\"border: "
                        "none;\"></td></tr></table></td><td width=\"50%%\"><table border=\"0\" "
                        "cellpadding=\"0\" cellspacing=\"0\" style=\"border: none;\"><tr>",
                        page.customer.c_str(), page.address.c_str());
    html.tsprintfappend(addressCell, textColour);
    // Without a shipping address the title is left out too, but the cell is still written to keep
    // the layout.
    if (!hideLabels && !page.shippingAddress.IsEmpty())
        html.tsprintfappend("<b>%s</b></font><br>", labels.shipping.c_str());
    html.tsprintfappend("%s</p></td><td width=\"100%%\" style=\"border: none;\"></td></tr></table>",
                        page.shippingAddress.c_str());
    // Stamps.
    AppendStamps(html, invoiceOptions);
    // The item table.
    html.Append(kLHTMLBeforeItemTable);
    LHTMLAppendItemHeading(html, kLHTMLInvoicePage, table, setup.titles, nullptr);
    int lines = LHTMLReadCount(invoice, "ItemCount", 0);
    for (int i = 0; i < lines; ++i) {
        LHTMLLine line;
        // One reading of the line feeds both the table row and the text part; line is new on each
        // pass, so nothing carries over from the line before.
        LHTMLReadLine(profile, invoice, i, table, line);
        LHTMLAppendItemRow(html, table, line, textColour);
        LHTMLAppendItemText(text, table, line);
    }
    // Totals.
    long long shippingCosts = invoice.GetInt64("ShippingCosts", 0);
    // A subtotal is worth showing just when something stands between it and the total: shipping
    // costs or a tax that will print.
    bool subtotalShown =
        shippingCosts != 0 || LInvoicePrinterTaxWillPrint<LInvoice>(invoice, profile);
    long long subtotal = 0;
    // If the subtotal cannot be worked out, its row is dropped from the labels and the amounts
    // alike.
    if (!invoice.GetSubTotal(subtotal))
        subtotalShown = false;
    LHTMLTaxTotals taxes;
    LHTMLReadTaxTotals(invoice, table.separately, taxes);
    // The last row shows what was paid on a paid invoice and what is still open otherwise: with a
    // total of 10000 and 3000 paid it is 7000. The subtraction stops at the limits of the type
    // instead of overflowing.
    long long due =
        page.paid ? page.amountPaid : LMoneySubtractSaturated(page.total, page.amountPaid);
    LStringLongTemplate<char> amount;
    LHTMLAppendTotalsFiller(html, table, "&nbsp;");
    html.Append(kLHTMLTotalsLabelCell);
    html.tsprintfappend("<p style=\"line-height: 18px; color: %s\">", textColour);
    // Labels and amounts are two separate cells whose lines pair up by position alone. The
    // conditions here must therefore match those of the amounts below: with shipping costs, one
    // tax of 1000 and one of 0, both cells get five lines.
    if (subtotalShown)
        html.tsprintfappend("%s<br>", labels.subtotal.c_str());
    if (shippingCosts != 0)
        html.tsprintfappend("%s<br>", labels.shippingCosts.c_str());
    for (size_t k = 0; k < taxes.GetSize(); ++k)
        if (taxes[k].amount != 0)
            html.tsprintfappend("%s<br>", taxes[k].name.c_str());
    const LHTMLText& dueLabel = page.paid ? labels.paid : labels.balance;
    html.tsprintfappend("<b>%s</b><br><b>%s</b>", labels.total.c_str(), dueLabel.c_str());
    html.Append(kLHTMLTotalsAmountCell);
    html.tsprintfappend("<p style=\"line-height: 18px; color: %s\">", textColour);
    // Formats a value once, then writes it to the page in the given format and to the text part
    // with its raw label. It leaves the result in the shared amount, which the next call
    // overwrites.
    auto amountLine = [&](const char* label, long long value, const char* format) {
        LHTMLFormatAmount(profile, value, "", amount);
        html.tsprintfappend(format, amount.c_str());
        text.tsprintfappend("%s: %s\r\n", label, amount.c_str());
    };
    if (subtotalShown)
        amountLine(labels.subtotal.raw, subtotal, "%s<br>");
    // Before its tax, which the tax lines hold; the costs as stored when that cannot be said.
    long long shippingBeforeTax = shippingCosts;
    if (!invoice.GetShippingBeforeTax(shippingBeforeTax))
        shippingBeforeTax = shippingCosts;
    // Tests the stored costs, not the amount before tax, because the label above was written on
    // that same condition.
    if (shippingCosts != 0)
        amountLine(labels.shippingCosts.raw, shippingBeforeTax, "%s<br>");
    for (size_t k = 0; k < taxes.GetSize(); ++k)
        if (taxes[k].amount != 0)
            amountLine(taxes[k].name.raw, taxes[k].amount, "%s<br>");
    amountLine(labels.total.raw, page.total, "<b>%s</b><br>");
    // Not done through amountLine, since this row also closes the cell and its tables, and its
    // text line is followed by the closing message. amount must keep this value until that line is
    // written.
    LHTMLFormatAmount(profile, due, "", amount);
    html.tsprintfappend("<b>%s</b></p></td></tr></table><br></td></tr></table>", amount.c_str());
    LStringLongTemplate<char> closingText;
    LHTMLClosingMessageToText(closingMessage, closingText);
    text.tsprintfappend("%s: %s\r\n\r\n%s", dueLabel.raw, amount.c_str(), closingText.c_str());
    // Notes, placeholders expanded before they are escaped.
    html.tsprintfappend("<p style=\"color: %s\">", textColour);
    LStringLongTemplate<char> notes;
    invoice.GetString("Notes", "", notes);
    if (!notes.IsEmpty()) {
        // With the placeholders filled in first, the texts they bring in are escaped along with
        // the rest of the notes.
        LStringLongArgumentExpander::ExpandNumberAmountAndCustomer(profile, invoice, notes);
        LHTMLEscapeWithBreaks(notes);
        html.tsprintfappend("<br>%s<br>", notes.c_str());
    }
    // Closing message and bottom custom fields.
    LHTMLAppendClosingMessage(html, closingMessage);
    int bottomCount = LHTMLReadCount(invoice, "CustomFieldsBottomCount", 0);
    for (int n = 1; n <= bottomCount; ++n) {
        // Can be local to the loop, unlike the top fields, because its texts are written out at
        // once and no pointers to them are kept.
        CustomField custom;
        ReadCustomField(invoice, "Bottom", n, custom);
        if (custom.Shown())
            html.tsprintfappend("<br><b>%s</b> %s<br>", custom.NameOrSpace(),
                                custom.ValueOrSpace());
    }
    // Remittance slip.
    if (invoiceOptions.GetOptionBool("RemittanceSlip")) {
        LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), field);
        LStringLongTemplate<char> today, balance;
        LHTMLFormatDate(options, field, today);
        // The slip asks for the open balance even on a paid invoice: with 10000 of 10000 paid, the
        // totals show 10000 as paid and the slip shows 0.
        LHTMLFormatAmount(profile, LMoneySubtractSaturated(page.total, page.amountPaid), "",
                          balance);
        LHTMLAppendRemittanceSlip(html, labels.number.c_str(), page.number.c_str(),
                                  page.customer.c_str(), today.c_str(), balance.c_str());
    }
    html.Append(kLHTMLPageClosing);
}
