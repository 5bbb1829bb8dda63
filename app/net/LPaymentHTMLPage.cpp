/*
 * Builds the receipt for one payment twice in a single pass, as an HTML page and as plain text.
 * The payment, its options and its customer are read first, then the invoices it was applied to
 * are walked in list order, giving item rows and running sums. The totals block is written from
 * those sums after the last row. The HTML takes the escaped form of a value and the text takes the
 * raw form, so the two outputs have to be fed side by side.
 */
#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentOptions.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPayment.h"
#include "app/data/LProfile.h"
#include "app/data/LRegionalDefaults.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/net/LDocumentHTMLPages.h"
#include "app/net/LHTMLPageFragments.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LDateTime.h"

#include <algorithm>
#include <cstring>

namespace {

// These labels are fixed words, unlike the titles read from the option records. They go into the
// HTML unescaped, so they must hold no markup characters.
constexpr const char* kInvoiceNumberLabel = "請求書番号：";
constexpr const char* kMethodLabel = "入金方法：";
constexpr const char* kAmountLabel = "入金額：";
constexpr const char* kReceivedLabel = "預り額";
// A description cell holds at most this many bytes, "<br>" counted for each line end.
constexpr size_t kCellBytes = kLFixedBufferSize - 1;
// The length of "<br>".
constexpr size_t kBreakBytes = 4;

// Gives the length of a UTF-8 character from its first byte, so that a cut falls between
// characters. The lead byte 0xE8 of "請" gives 3, and an ASCII letter gives 1. A stray continuation
// byte such as 0x80 also counts as 1, so the scan still moves on.
size_t CharacterBytes(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    return lead >= 0xC0 ? 2 : 1;
}

// The description of a line cut so that the cell, prefix and "<br>"s included, stays
// within kCellBytes.
void CutDescription(LStringLongTemplate<char>& description, size_t prefixBytes) {
    // The prefix uses up part of the room before the text is looked at. If it already fills the
    // cell, the first character fails the test and the description becomes empty.
    size_t used = prefixBytes;
    const char* text = description.c_str();
    size_t end = 0;
    while (text[end]) {
        size_t step = CharacterBytes(static_cast<unsigned char>(text[end]));
        // A character broken off at the end of the string would otherwise carry the scan past the
        // terminator.
        step = std::min(step, description.GetLength() - end);
        // "\r\n" is one line end: its "\n" costs nothing more.
        const bool breaks =
            text[end] == '\r' || (text[end] == '\n' && (!end || text[end - 1] != '\r'));
        // "a\r\nb" costs 1 + 4 + 0 + 1 = 6 bytes. Since the "\n" after a "\r" is free, a cut
        // cannot fall between the two.
        size_t cost = breaks ? kBreakBytes : text[end] == '\n' ? 0 : step;
        if (used + cost > kCellBytes)
            break;
        used += cost;
        end += step;
    }
    // end stands on a character boundary, just after the last character that fitted.
    description.SetLength(end);
}

// Whether a recorded invoice of the list has a line with a discount.
bool AnyRecordedInvoiceDiscounted(LProfile& profile, const LStringLongTemplate<char>& keys) {
    // Goes through the keys until the first invoice with a discount. Empty keys and invoices that
    // do not open are passed over, so an empty list gives false.
    for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next()) {
        LInvoice stored, invoice;
        const char* key = it.GetItem().c_str();
        if (!key[0] || !profile.GetInvoices().Open(stored, key))
            continue;
        LHTMLMakeReadOnlyCopy(stored, invoice);
        // The questions are put to the copy; the stored record is left with no changes pending.
        stored.ClearUnsavedChanges();
        if (LHTMLHasDiscount(invoice))
            return true;
    }
    return false;
}

// The sums over the payment's invoices.
struct ReceiptSums {
    // The money fields add with saturation, so a sum too large for the type stops at the limit and
    // does not wrap round to a wrong sign.
    long long total = 0;
    long long subtotal = 0;
    long long shipping = 0;
    LQVTaxAmountMap taxes;

    // Adds one invoice to the running sums. Taxes are gathered by raw name, so the same tax on two
    // invoices becomes one row: 500 and 300 under one name give 800.
    void Add(const LInvoice& invoice, bool separately, const LTaxOptions& taxOptions) {
        total = LMoneyAddSaturated(total, invoice.GetInt64("Total", 0));
        long long invoiceSubtotal = 0;
        // An invoice that yields no subtotal still counts in the total and the shipping.
        if (invoice.GetSubTotal(invoiceSubtotal))
            subtotal = LMoneyAddSaturated(subtotal, invoiceSubtotal);
        shipping = LMoneyAddSaturated(shipping, invoice.GetInt64("ShippingCosts", 0));
        LHTMLTaxTotals totals;
        LHTMLReadTaxTotals(invoice, separately, totals);
        bool vat = IsVATApplicable();
        for (size_t k = 0; k < totals.GetSize(); ++k) {
            const LHTMLTaxTotal& tax = totals[k];
            long long zero = 0;
            // A tax name not met before starts from zero.
            long long sum = taxes.GetValue(tax.name.raw, zero);
            // A tax of zero normally makes no row. Where VAT applies and the tax is marked as zero
            // VAT, the sum so far is stored again, which creates a row of 0 or leaves an earlier
            // sum as it was.
            if (tax.amount != 0)
                taxes.SetValue(tax.name.raw, LMoneyAddSaturated(sum, tax.amount));
            else if (vat && taxOptions.IsZeroVat(tax.name.raw))
                taxes.SetValue(tax.name.raw, sum);
        }
    }
};

} // namespace

void LPaymentMultipartBodyGenerate(LProfile& profile, const char* key, const char* closingMessage,
                                   LStringLongTemplate<char>& html, LStringLongTemplate<char>& text,
                                   bool withLogo) {
    // The outputs, the options and the payment.
    html = kLHTMLPageOpening;
    // Both outputs are reset before the payment is looked up, so nothing from an earlier use of
    // the buffers stays. If the payment cannot be read, html holds just the page opening and text
    // is empty.
    text.Empty();
    LPayment stored, payment;
    LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    // An empty key is not looked up. The key itself must not be null, because its first byte is
    // read here.
    if (!LHTMLTakeReadOnlyCopy(key[0] && payments.Open(stored, key), stored, payment))
        return;
    // Options, switches, the company and the colours; the invoices and the labels.
    LHTMLPageSetup setup;
    LHTMLReadPageSetup(profile, kLHTMLReceiptPage, withLogo, nullptr, setup);
    const LOptions& options = setup.options;
    const LInvoiceOptions& invoiceOptions = setup.invoiceOptions;
    LHTMLItemTable& table = setup.table;
    const LHTMLCompany& company = setup.company;
    const LHTMLColours& colours = setup.colours;
    LStringLongTemplate<char> invoiceKeys;
    payment.GetAppliedToInvoices(invoiceKeys, profile);
    // The discount column is settled for the whole table from all the recorded invoices. This has
    // to come before the heading and the rows, which share the same table settings and must have
    // the same columns.
    table.discount = AnyRecordedInvoiceDiscounted(profile, invoiceKeys);
    LReceiptOptions receiptOptions;
    LTaxOptions taxOptions;
    LOptionRecordOpen(profile, receiptOptions);
    LOptionRecordOpen(profile, taxOptions);
    LHTMLText title, numberLabel, dateLabel, subtotalLabel, shippingLabel, totalLabel;
    title.Read(receiptOptions, "Title");
    numberLabel.Read(receiptOptions, "ReceiptNoTitle");
    dateLabel.Read(receiptOptions, "ReceiptDateTitle");
    subtotalLabel.Read(invoiceOptions, "SubtotalTitle");
    shippingLabel.Read(invoiceOptions, "ShippingCostsTitle");
    totalLabel.Read(invoiceOptions, "TotalTitle");
    // The payment's texts and the customer's address.
    LHTMLText number(payment.GetPrimaryKey()), customer, method;
    customer.Read(payment, "Customer");
    method.Read(payment, "PaymentMethod");
    char field[kLFixedBufferSize];
    payment.GetString("Date", "", field);
    LStringLongTemplate<char> date, amount, fullAddress;
    LHTMLFormatDate(options, field, date);
    LHTMLFormatAmount(profile, payment.GetInt64("Amount", 0), "", amount);
    // Without a customer name, or when the customer's record does not open, fullAddress stays
    // empty and the name is printed alone.
    if (!customer.IsEmpty()) {
        LCustomer customerRecord;
        LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers, kLListKeyField);
        if (customers.Open(customerRecord, customer.raw))
            LCustomerReadFullAddress(customerRecord, "Address", "City", "State", "ZIPCode",
                                     "Country", "FullAddress", fullAddress);
    }
    // The plain-text header, then the HTML forms.
    LHTMLAppendCompanyText(text, company, title.raw, dateLabel.raw, date.c_str(), numberLabel.raw,
                           number.raw);
    if (!method.IsEmpty())
        text.tsprintfappend("\r\n%s %s", kMethodLabel, method.raw);
    text.tsprintfappend("\r\n%s %s", kAmountLabel, amount.c_str());
    text.tsprintfappend("\r\n\r\n%s\r\n%s\r\n\r\n", customer.raw, fullAddress.c_str());
    // The address is escaped in place, so this must stay after the plain-text header has taken it
    // and before the HTML uses it.
    LHTMLEscapeWithBreaks(fullAddress);
    const char* textColour = colours.text;

    // Page 1-2: header, logo, company and title.
    LHTMLAppendCompanyAndTitle(html, kLHTMLReceiptPage, company, &colours, title.c_str());
    // Labels and values.
    const char* columnFormat = "<td nowrap=\"nowrap\" style=\"font-size: 12px; line-height: 14px; "
                               "color: %s\">%s<br><b>%s</b>";
    // The labels and the values are two cells side by side, with their lines joined by <br>. Both
    // cells must have the same lines in the same order: date, number, payment method if there is
    // one, amount. A line added to one cell alone would shift the rest against their labels.
    html.Append("<tr>");
    html.tsprintfappend(columnFormat, textColour, dateLabel.c_str(), numberLabel.c_str());
    if (!method.IsEmpty())
        html.tsprintfappend("<br>%s", kMethodLabel);
    html.tsprintfappend("<br>%s", kAmountLabel);
    html.Append("</td>");
    html.tsprintfappend(columnFormat, textColour, date.c_str(), number.c_str());
    if (!method.IsEmpty())
        html.tsprintfappend("<br>%s", method.c_str());
    html.tsprintfappend("<br>%s", amount.c_str());
    // Address row and customer.
    LHTMLAppendAddressRow(html, LHTMLAddressRowSpan(company));
    html.tsprintfappend("<td nowrap=\"nowrap\" style=\"border: none; font-size: 12px;\"><p "
                        "style=\"line-height: 14px; margin: 0px; color: %s\">",
                        textColour);
    html.tsprintfappend("<b>%s</b><br>%s</p></td><td width=\"100%%\" style=\"border: "
                        "none;\"></td></tr></table></td><td width=\"50%%\"><table border=\"1\" "
                        "cellpadding=\"0\" cellspacing=\"0\" style=\"border: none;\"><tr>",
                        customer.c_str(), fullAddress.c_str());
    html.Append("</p></td><td width=\"100%\" style=\"border: none;\"></td></tr></table>");
    html.Append(kLHTMLBeforeItemTable);
    // The item table over every invoice that opens, in list order.
    LHTMLAppendItemHeading(html, kLHTMLReceiptPage, table, setup.titles, colours.heading);
    ReceiptSums sums;
    for (LCommaSeparatedListIteratorTemplate<char> it(invoiceKeys); !it.IsFinished(); it.Next()) {
        const char* invoiceKey = it.GetItem().c_str();
        LInvoice storedInvoice, invoice;
        // A key that is empty or cannot be opened is skipped, so its invoice adds neither rows nor
        // money.
        if (!invoiceKey[0] || !LInvoiceOpen(profile, storedInvoice, invoiceKey))
            continue;
        LHTMLMakeReadOnlyCopy(storedInvoice, invoice);
        storedInvoice.ClearUnsavedChanges();
        LHTMLText escapedKey(invoice.GetPrimaryKey());
        // An invoice without lines shows no rows, and so no invoice number, but its money still
        // goes into the sums below.
        int lines = LHTMLReadCount(invoice, "ItemCount", 0);
        for (int i = 0; i < lines; ++i) {
            LHTMLLine line;
            LHTMLReadLine(profile, invoice, i, table, line);
            // The description cell, the first headed by the invoice's number.
            LStringLongTemplate<char> raw, prefixHTML, prefixText;
            // The description is read again in raw form, because the cut and the prefix must come
            // before escaping. The two description fields set by LHTMLReadLine are replaced
            // further down.
            invoice.GetItemDescription(i, raw);
            if (i == 0) {
                // The prefix is made twice, with the raw number for the text and the escaped one
                // for the HTML. On later lines both stay empty and the whole cell is free for the
                // description.
                prefixText.tsprintfappend("%s %s \r\n <br> ", kInvoiceNumberLabel, escapedKey.raw);
                prefixHTML.tsprintfappend("%s %s \r\n <br> ", kInvoiceNumberLabel,
                                          escapedKey.c_str());
            }
            // The cut is made once on the raw text, so both outputs end at the same character and
            // no HTML entity is split.
            CutDescription(raw, prefixText.GetLength());
            line.descriptionText = prefixText;
            // The text version is copied before raw is escaped in place for the HTML.
            LStringLongTemplate<char> described = raw;
            described.ReplaceText("\r", "<br>");
            line.descriptionText.Append(described);
            LHTMLEscapeWithBreaks(raw);
            line.description = prefixHTML;
            line.description.Append(raw);
            LHTMLAppendItemRow(html, table, line, textColour);
            LHTMLAppendItemText(text, table, line);
        }
        sums.Add(invoice, table.separately, taxOptions);
    }
    // Sorting comes after the last invoice. The labels and the amounts are later written by two
    // separate walks over this list, and they line up because both see the same order.
    sums.taxes.GetNodes().Sort();
    // Totals.
    bool subtotalShown = sums.shipping != 0 || sums.taxes.GetNodes().GetCount() > 0;
    LHTMLAppendTotalsFiller(html, table, "&nbsp;");
    html.Append(kLHTMLTotalsLabelCell);
    html.tsprintfappend("<p style=\"line-height: 18px; color: %s\">", textColour);
    // The conditions for these labels must match those for the amounts below, since the two cells
    // are lined up line by line.
    if (subtotalShown)
        html.tsprintfappend("%s<br>", subtotalLabel.c_str());
    if (sums.shipping != 0)
        html.tsprintfappend("%s<br>", shippingLabel.c_str());
    for (auto* node = sums.taxes.GetNodes().GetFirst(); node; node = node->pNext) {
        LHTMLText name(node->key.sz);
        html.tsprintfappend("%s<br>", name.c_str());
    }
    html.tsprintfappend("<b>%s</b><br><b>%s</b>", totalLabel.c_str(), kReceivedLabel);
    html.Append(kLHTMLTotalsAmountCell);
    html.tsprintfappend("<p style=\"line-height: 18px; color: %s\">", textColour);
    LStringLongTemplate<char> sum;
    // Writes one amount to both outputs. The format wraps the HTML alone; the text gets "label:
    // amount" on a line of its own. For this reason the label passed in is the raw one, while the
    // HTML label is already in the cell to the left.
    auto amountLine = [&](const char* label, long long value, const char* format) {
        LHTMLFormatAmount(profile, value, "", sum);
        html.tsprintfappend(format, sum.c_str());
        text.tsprintfappend("%s: %s\r\n", label, sum.c_str());
    };
    if (subtotalShown)
        amountLine(subtotalLabel.raw, sums.subtotal, "%s<br>");
    if (sums.shipping != 0)
        amountLine(shippingLabel.raw, sums.shipping, "%s<br>");
    for (auto* node = sums.taxes.GetNodes().GetFirst(); node; node = node->pNext)
        amountLine(node->key.sz, node->value, "%s<br>");
    // This is the sum of the invoices, while the line after it shows the payment's own amount. The
    // two can differ: invoices of 12,000 with a payment of 10,000 print both figures.
    amountLine(totalLabel.raw, sums.total, "<b>%s</b><br>");
    html.tsprintfappend("<b>%s</b></p></td></tr></table><br></td></tr></table>", amount.c_str());
    LStringLongTemplate<char> closingText;
    // The text ends with a text form of the closing message; the HTML gets the message through its
    // own helper below.
    LHTMLClosingMessageToText(closingMessage, closingText);
    text.tsprintfappend("%s: %s\r\n\r\n%s", kReceivedLabel, amount.c_str(), closingText.c_str());
    // The closing message.
    html.tsprintfappend("<p style=\"color: %s\">", textColour);
    LHTMLAppendClosingMessage(html, closingMessage);
    // The remittance slip, with the payment's amount.
    if (invoiceOptions.GetOptionBool("RemittanceSlip")) {
        // field held the payment date until now and can be reused, as that date is already
        // formatted. The slip carries today's date, not the payment's.
        LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), field);
        LStringLongTemplate<char> today;
        LHTMLFormatDate(options, field, today);
        LHTMLAppendRemittanceSlip(html, numberLabel.c_str(), number.c_str(), customer.c_str(),
                                  today.c_str(), amount.c_str());
    }
    html.Append(kLHTMLPageClosing);
}
