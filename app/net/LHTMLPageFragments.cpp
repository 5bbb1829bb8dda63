/*
 * Builds the pieces of HTML pages and plain-text versions for business documents such as invoices,
 * receipts, orders and quotes. LHTMLReadPageSetup gathers options, column titles, table switches,
 * company data and colours, and the append functions then add markup to one growing string. The
 * pieces fit together only in page order, because many leave a cell, row or table open that a
 * later piece closes. Item rows pass through LHTMLReadLine, which formats one document line into
 * an LHTMLLine, and the heading, rows and totals all follow the same LHTMLItemTable switches so
 * that their columns match. Option records are read through detached copies where loading may
 * alter them.
 */
#include "app/net/LHTMLPageFragments.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LBusinessFormats.h"
#include "app/data/LCompanyOptions.h"
#include "app/data/LOptionImages.h"
#include "app/data/LProfile.h"
#include "app/data/LTotals.h"
#include "app/print/LCompanyLogo.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "llib/gen/LBase64.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A rate this small counts as no rate.
constexpr double kRateEpsilon = 2.220446049250313e-16;
// The line tax name that stands for the document's default tax.
constexpr const char* kDefaultTaxName = "デフォルト";
// Unit values are stored with at most this many decimals; more is taken as none stored.
constexpr int kMaxUnitValueDigits = 9;
// Pictures larger than this are not put into a page.
constexpr long kMaxImageBytes = 8L * 1024 * 1024;

// Pairs a character with the HTML reference that replaces it. The table below serves both
// directions, escaping and turning a closing message back into text.
struct CharacterReference {
    char character;
    const char* reference;
};
constexpr CharacterReference kReferences[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"},
};

// The channels are 16 bits wide, so the shift keeps the high byte: red 0xFFFF gives FF and 0x8000
// gives 80. The buffer must hold 8 bytes, for the hash sign, six digits and the terminating zero.
void FormatColour(const LGuiColor& colour, char* out) {
    snprintf(out, 8, "#%02X%02X%02X", colour.red >> 8, colour.green >> 8, colour.blue >> 8);
}

// Reads a whole file into bytes and returns false if it cannot be opened, measured or fully read,
// or if it exceeds kMaxImageBytes. An empty file counts as success with no bytes. After a failed
// read the vector may already be resized, so callers must use it only on true.
bool ReadFile(const char* path, std::vector<unsigned char>& bytes) {
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    bool ok = fseek(file, 0, SEEK_END) == 0;
    long size = ok ? ftell(file) : -1;
    // A failed seek or ftell leaves size at -1, which fails here before the value is converted to
    // size_t. The seek back to the start is needed because measuring left the position at the end.
    ok = size >= 0 && size <= kMaxImageBytes && fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    fclose(file);
    return ok;
}

// Writes the line's tax rate as text, or leaves out empty if there is none. Percentage text
// delivered by the document wins. Otherwise the text is calculated, but only when at least one of
// the two rates differs from zero by more than kRateEpsilon, so an untaxed line stays blank
// instead of showing a zero rate.
void TaxRateText(const LProfile& profile, const LInvoiceOptions& invoiceOptions,
                 const LQVItemCollectionRecord& document, int i, char* out) {
    out[0] = 0;
    document.GetItemTaxPercentage(i, out);
    if (out[0])
        return;
    double rate = 0, rate2 = 0;
    bool compound = false;
    document.GetItemTaxRate(i, rate, rate2, compound);
    if (std::fabs(rate) > kRateEpsilon || std::fabs(rate2) > kRateEpsilon)
        document.CalculateTaxPercentage(profile, invoiceOptions, i, out);
}

void TaxNameText(const LHTMLItemTable& table, const LQVItemCollectionRecord& document, int i,
                 char* out) {
    if (table.separately)
        document.GetItemCombinedTaxName(i, out);
    else
        document.GetItemTaxName(i, out);
    // Both an empty name and the placeholder name give way to the document's own default tax name,
    // so the placeholder does not reach the page.
    if (!out[0] || strcmp(out, kDefaultTaxName) == 0)
        document.GetDefaultTaxName(out);
}

} // namespace

// Copies text in runs: run marks the first character not yet written, and each special character
// flushes the run before it and then adds its reference. For "a<b" the output receives "a", "&lt;"
// and finally "b". The output is only appended to, so callers can build on existing content.
void LHTMLAppendEscaped(LStringLongTemplate<char>& out, const char* text) {
    const char* run = text;
    for (const char* p = text; *p; ++p) {
        for (const CharacterReference& reference : kReferences) {
            if (*p != reference.character)
                continue;
            out.Append(run, static_cast<size_t>(p - run));
            out.Append(reference.reference);
            run = p + 1;
            break;
        }
    }
    // Writes the tail after the last special character, or the whole text when there was none.
    out.Append(run);
}

// Escapes the text in place and turns line ends into break tags. Escaping has to come first, since
// otherwise the angle brackets of the added tags would be escaped too. Calling this twice on the
// same text would escape the references again, so "&amp;" would become "&amp;amp;".
void LHTMLEscapeWithBreaks(LStringLongTemplate<char>& text) {
    LStringLongTemplate<char> escaped, broken;
    LHTMLAppendEscaped(escaped, text.c_str());
    const char* run = escaped.c_str();
    for (const char* p = run; *p; ++p) {
        if (*p != '\r' && *p != '\n')
            continue;
        broken.Append(run, static_cast<size_t>(p - run));
        broken.Append("<br>");
        // A carriage return with a line feed is one line end, so "a\r\nb" gives one break, while
        // "\n\n" gives two. Looking at p[1] stays within the string because p[0] is not the
        // terminator.
        if (p[0] == '\r' && p[1] == '\n')
            ++p;
        run = p + 1;
    }
    broken.Append(run);
    text = broken;
}

// Reverses the markup of a closing message for the plain-text version. Break tags become a bare
// carriage return and non-breaking spaces become ordinary ones.
void LHTMLClosingMessageToText(const char* html, LStringLongTemplate<char>& text) {
    text = html;
    text.ReplaceText("<br>", "\r");
    text.ReplaceText("&nbsp;", " ");
    // "&amp;" last, so that an escaped reference comes back as it was typed.
    for (const CharacterReference& reference : kReferences)
        if (reference.character != '&') {
            char character[2] = {reference.character, 0};
            text.ReplaceText(reference.reference, character);
        }
    // For example "&amp;lt;" ends as "&lt;". Had the ampersand been replaced earlier, the result
    // would have been turned into "<" by the later replacement.
    text.ReplaceText("&amp;", "&");
}

// Keeps the plain and the escaped form side by side. The escaped form is built from raw and not
// from the argument, so both hold the same text even when it was cut to fit the buffer.
void LHTMLText::Set(const char* text) {
    utf8strlcpy(raw, text, sizeof raw);
    html.Empty();
    LHTMLAppendEscaped(html, raw);
}

void LHTMLColumnTitles::Read(const LInvoiceOptions& invoiceOptions) {
    quantity.Read(invoiceOptions, "QuantityColumnTitle");
    itemCode.Read(invoiceOptions, "ItemcodeColumnTitle");
    description.Read(invoiceOptions, "DescriptionColumnTitle");
    unitPrice.Read(invoiceOptions, "UnitPriceColumnTitle");
    discount.Read(invoiceOptions, "DiscountColumnTitle");
    taxRate.Read(invoiceOptions, "SalesTaxRateColumnTitle");
    taxName.Read(invoiceOptions, "SalesTaxNameColumnTitle");
    taxAmount.Read(invoiceOptions, "SalesTaxAmountColumnTitle");
    total.Read(invoiceOptions, "TotalColumnTitle");
}

// Fills totals with the document's tax amounts and names, replacing earlier content. The fields
// are numbered from 1: with separately false and k at 2, the pair read is TaxAmountCombined2 and
// TaxAmountNameCombined2. A missing count is taken as 3. Entries with a zero amount are kept here,
// and LHTMLAppendPlainTotals skips them when printing.
void LHTMLReadTaxTotals(const LRecord& document, bool separately, LHTMLTaxTotals& totals) {
    totals.SetSize(0);
    const char* countField = separately ? "TaxAmountCount" : "TaxAmountCountCombined";
    const char* amountField = separately ? "TaxAmount%d" : "TaxAmountCombined%d";
    const char* nameField = separately ? "TaxAmountName%d" : "TaxAmountNameCombined%d";
    int count = LHTMLReadCount(document, countField, 3);
    for (int k = 1; k <= count; ++k) {
        char field[64];
        LHTMLTaxTotal total;
        tplsnprintf(field, sizeof field, amountField, k);
        total.amount = document.GetInt64(field, 0);
        tplsnprintf(field, sizeof field, nameField, k);
        total.name.Read(document, field);
        totals.Add(total);
    }
}

namespace {

// The first column draws its own left border. The other heading cells have none, because the right
// border of the cell before them already forms the line between the two.
constexpr const char* kHeadingFirstCell =
    "<td align=\"right\" style=\"border-left: 1px solid; border-right: 1px solid; border-top: "
    "1px solid; border-bottom: 1px solid; padding: 6px; font-weight: bold; font-size: 12px;\">";
constexpr const char* kHeadingLeftCell =
    "<td align=\"left\" style=\"border-left: none; border-right: 1px solid; border-top: 1px "
    "solid; border-bottom: 1px solid; padding: 6px; font-weight: bold; font-size: 12px;\">";
// The invoice's item-code heading lacks the last semicolon.
constexpr const char* kHeadingCodeCell =
    "<td align=\"left\" style=\"border-left: none; border-right: 1px solid; border-top: 1px "
    "solid; border-bottom: 1px solid; padding: 6px; font-weight: bold; font-size: 12px\">";
constexpr const char* kHeadingRightCell =
    "<td align=\"right\" style=\"border-left: none; border-right: 1px solid; border-top: 1px "
    "solid; border-bottom: 1px solid; padding: 6px; font-weight: bold; font-size: 12px;\">";
// Deliberately ends before the closing bracket of the tag, so that the code using it can add an
// align attribute or close the tag at once. Every use must supply that bracket.
constexpr const char* kRowCellStyle =
    "<td style=\"border-left: none; border-right: 1px solid; border-top: none; border-bottom: "
    "none; padding-left: 6px; padding-right: 6px; font-size: 12px;\"";

// Writes one complete heading cell. A null colour leaves out the font tag, which is how the pages
// without colours use it.
void AppendHeadingCell(LStringLongTemplate<char>& html, const char* cell, const LHTMLText& title,
                       const char* colour) {
    html.Append(cell);
    if (colour)
        html.tsprintfappend("<font color=%s>%s</font>", colour, title.c_str());
    else
        html.Append(title.c_str());
    html.Append("</td>");
}

} // namespace

// Opens the item table and writes its heading row. The table stays open for the rows and totals
// that follow. The column order and the switches tested here must match those of the row
// functions, or the headings will stand over the wrong values.
void LHTMLAppendItemHeading(LStringLongTemplate<char>& html, LHTMLPageKind kind,
                            const LHTMLItemTable& table, const LHTMLColumnTitles& titles,
                            const char* headingColour) {
    if (kind == kLHTMLReceiptPage)
        html.Append("<br>");
    html.Append("<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" "
                "style=\"border: none;\">\r\n<tr>");
    AppendHeadingCell(html, kHeadingFirstCell, titles.quantity, headingColour);
    if (table.itemCode)
        AppendHeadingCell(html,
                          kind == kLHTMLOrderPage || kind == kLHTMLQuotePage ? kHeadingLeftCell
                                                                             : kHeadingCodeCell,
                          titles.itemCode, headingColour);
    AppendHeadingCell(html, kHeadingLeftCell, titles.description, headingColour);
    AppendHeadingCell(html, kHeadingRightCell, titles.unitPrice, headingColour);
    if (table.discount)
        AppendHeadingCell(html, kHeadingRightCell, titles.discount, headingColour);
    // A value of 1 shows rates and any other non-zero value shows names, in one shared column.
    if (table.taxColumn)
        AppendHeadingCell(html, kHeadingRightCell,
                          table.taxColumn == 1 ? titles.taxRate : titles.taxName, headingColour);
    if (table.taxAmount)
        AppendHeadingCell(html, kHeadingRightCell, titles.taxAmount, headingColour);
    AppendHeadingCell(html, kHeadingRightCell, titles.total, headingColour);
    html.Append("</tr>\r\n");
}

// Writes one coloured row. Each step writes the text of the current cell, closes it and starts the
// next one, so the optional columns can be left out without breaking the chain. After the price,
// the pending cell tag is still unfinished, and whichever step comes next begins with the align
// attribute that completes it.
void LHTMLAppendItemRow(LStringLongTemplate<char>& html, const LHTMLItemTable& table,
                        const LHTMLLine& line, const char* colour) {
    html.tsprintfappend(
        "<tr><td style=\"border-left: 1px solid; border-right: 1px solid; border-top: none; "
        "border-bottom: none; padding-left: 6px; padding-right: 6px; font-size: 12px;\" "
        "align=\"right\"><font color=%s>%s</font></td>%s >",
        colour, line.quantity.c_str(), kRowCellStyle);
    if (table.itemCode)
        html.tsprintfappend("<font color=%s>%s</font></td>%s>", colour, line.code.c_str(),
                            kRowCellStyle);
    html.tsprintfappend("<font color=%s>%s</font></td>%s align=\"right\"><font "
                        "color=%s>%s</font></td>%s",
                        colour, line.description.c_str(), kRowCellStyle, colour, line.price.c_str(),
                        kRowCellStyle);
    auto openCell = [&](const char* text) {
        html.tsprintfappend(" align=\"right\"><font color=%s>%s</font></td>%s", colour, text,
                            kRowCellStyle);
    };
    if (table.discount)
        openCell(line.discountText.IsEmpty() ? "&nbsp" : line.discountText.c_str());
    if (table.taxColumn)
        openCell(line.tax.c_str());
    if (table.taxAmount)
        openCell(line.taxAmount.c_str());
    html.tsprintfappend(" align=\"right\"><font color=%s>%s</font></td></tr>\r\n", colour,
                        line.total.IsEmpty() ? "&nbsp;" : line.total.c_str());
}

// The same row without font tags. Unlike in the coloured version, each step after the price leaves
// the next cell's tag already complete and right-aligned, so the next step adds only its text. The
// two patterns cannot be mixed within one row.
void LHTMLAppendPlainItemRow(LStringLongTemplate<char>& html, const LHTMLItemTable& table,
                             const LHTMLLine& line) {
    html.tsprintfappend(
        "<tr><td style=\"border-left: 1px solid; border-right: 1px solid; border-top: none; "
        "border-bottom: none; padding-left: 6px; padding-right: 6px; font-size: 12px;\" "
        "align=\"right\">%s</td>%s >",
        line.quantity.c_str(), kRowCellStyle);
    if (table.itemCode)
        html.tsprintfappend("%s</td>%s>", line.code.c_str(), kRowCellStyle);
    html.tsprintfappend("%s</td>%s align=\"right\">%s</td>%s align=\"right\">",
                        line.description.c_str(), kRowCellStyle, line.price.c_str(), kRowCellStyle);
    auto cell = [&](const char* text) {
        html.tsprintfappend("%s</td>%s align=\"right\">", text, kRowCellStyle);
    };
    if (table.discount)
        cell(line.discountText.IsEmpty() ? "&nbsp" : line.discountText.c_str());
    if (table.taxColumn)
        cell(line.tax.c_str());
    if (table.taxAmount)
        cell(line.taxAmount.c_str());
    html.tsprintfappend("%s</td></tr>\r\n", line.total.IsEmpty() ? "&nbsp;" : line.total.c_str());
}

// Writes one line for the plain-text version, with tabs between values. It uses the unescaped
// forms of the code and tax. The description comes after the total, on a line of its own, followed
// by an empty line: with no optional columns the order is quantity, price, total, then
// description.
void LHTMLAppendItemText(LStringLongTemplate<char>& text, const LHTMLItemTable& table,
                         const LHTMLLine& line) {
    text.tsprintfappend("%s\t", line.quantity.c_str());
    if (table.itemCode)
        text.tsprintfappend("%s\t", line.code.raw);
    text.tsprintfappend("%s\t", line.price.c_str());
    if (table.discount)
        text.tsprintfappend("%s\t", line.discountText.c_str());
    if (table.taxColumn)
        text.tsprintfappend("%s\t", line.tax.raw);
    if (table.taxAmount)
        text.tsprintfappend("%s\t", line.taxAmount.c_str());
    text.tsprintfappend("%s\r\n%s\r\n\r\n", line.total.c_str(), line.descriptionText.c_str());
}

// Starts the totals row with empty cells that push the totals to the right. The row is left open,
// and the caller must add three more cells and close it.
void LHTMLAppendTotalsFiller(LStringLongTemplate<char>& html, const LHTMLItemTable& table,
                             const char* space) {
    html.Append("<tr>");
    for (int k = table.FillerCells(); k > 0; --k)
        html.tsprintfappend("<td style=\"border-left: none; border-right: none; border-top: 1px "
                            "solid; border-bottom: none;\">%s</td>",
                            space);
}

// Reads a count that will drive a loop and limits it to between zero and the number of fields in
// the record. A stored count of 5000 in a record of 40 fields becomes 40, and a negative count
// becomes 0, so a bad value cannot cause an endless run of empty lines.
int LHTMLReadCount(const LRecord& record, const char* field, int defaultValue) {
    int count = record.GetInt(field, defaultValue);
    // The size is capped at 1048576 before the cast, so it fits an int whatever the field count
    // is.
    int present = static_cast<int>(std::min<size_t>(record.GetFields().GetCount(), 1u << 20));
    return std::clamp(count, 0, present);
}

// Tells whether a discount column is worth showing: one line with a non-zero discount is enough,
// and a document without lines has none.
bool LHTMLHasDiscount(const LQVItemCollectionRecord& document) {
    int lines = LHTMLReadCount(document, "ItemCount", 0);
    for (int i = 0; i < lines; ++i)
        if (document.GetItemDiscount(i) != 0)
            return true;
    return false;
}

// Gives the copy the fields and keys of the stored record. The unsaved mark is cleared last, so
// that anything the copying itself marked as changed is dropped as well.
void LHTMLMakeReadOnlyCopy(const LRecord& stored, LRecord& copy) {
    copy.CopyRecord(stored);
    copy.SetKeys(stored.GetPrimaryKey(), stored.GetLoadedKey());
    copy.ClearUnsavedChanges();
}

void LHTMLReadColours(const LProfile& profile, LHTMLColours& colours) {
    // A style without colours takes the default template's fields, for this page only.
    LInvoiceStyleOptions stored, style;
    LOptionRecordOpen(profile, stored);
    LHTMLMakeReadOnlyCopy(stored, style);
    style.LoadColors();
    stTextAttributeSettings name, title, text, heading;
    // With one global setting, the company name, title, text and headings all share its colour.
    // Otherwise each has its own setting.
    if (style.GetOptionBool("UseGlobalTextAttributes")) {
        style.GetGlobalTextAttributes(name);
        title = text = heading = name;
    } else {
        style.GetCompanyNameTextAttributes(name);
        style.GetInvoiceTitleTextAttributes(title);
        style.GetOtherTextAttributes(text);
        style.GetHeaderTextAttributes(heading);
    }
    FormatColour(name.colour, colours.companyName);
    FormatColour(title.colour, colours.title);
    FormatColour(text.colour, colours.text);
    FormatColour(heading.colour, colours.heading);
}

// Sets the switches that come from options alone. It does not touch itemCode, discount or
// everyLine, which LHTMLReadPageSetup sets.
void LHTMLItemTable::ReadSwitches(const LOptions& options, const LInvoiceOptions& invoiceOptions) {
    // Only the address is kept, so the invoice options must outlive the table. In LHTMLPageSetup
    // both belong to the same object, so a copied setup would still refer to the options of the
    // one it was copied from.
    this->invoiceOptions = &invoiceOptions;
    separately = invoiceOptions.GetOptionBool("DisplayCombinedTaxSeparately");
    taxColumn = 0;
    if (options.GetOptionBool("DisplayTaxRateColumn")) {
        // The rate wins when both the rate and the name are switched on. Without
        // DisplayTaxRateColumn neither is shown.
        if (options.GetOptionBool("DisplayRowTaxPercentage"))
            taxColumn = 1;
        else if (options.GetOptionBool("DisplayRowTaxName"))
            taxColumn = 2;
    }
    taxAmount = options.GetOptionBool("DisplayRowTaxAmount");
    parentheses = options.GetOptionBool("UseParenthesesForNegative");
}

// Counts the columns left of the last three. The heading has four fixed columns plus the optional
// ones, so with an item code and a discount there are six columns and three filler cells. A new
// optional column must be counted here too.
int LHTMLItemTable::FillerCells() const {
    return 1 + (itemCode ? 1 : 0) + (discount ? 1 : 0) + (taxColumn ? 1 : 0) + (taxAmount ? 1 : 0);
}

// Formats line i of the document into the strings that the row functions print. Values that should
// not appear are left empty, and the row functions decide what stands in an empty cell.
void LHTMLReadLine(LProfile& profile, const LQVItemCollectionRecord& document, int i,
                   const LHTMLItemTable& table, LHTMLLine& line) {
    const LLocaleCurrencyProfile& formats = profile.GetCurrencyProfile();
    char text[kLFixedBufferSize];
    // Code and description.
    document.GetItemCode(i, text);
    line.code.Set(text);
    // A line with an item code is treated as an article, whose zero values are mostly still
    // printed. A line without a code is taken as free text, so its zero quantity, price and total
    // stay blank. On receipts everyLine makes each line count as an article.
    bool article = text[0] != 0 || table.everyLine;
    document.GetItemDescription(i, line.descriptionText);
    line.description = line.descriptionText;
    LHTMLEscapeWithBreaks(line.description);
    // Done after line.description has taken its copy, because the tags added here would otherwise
    // have been escaped in it.
    line.descriptionText.ReplaceText("\r", "<br>");
    // Quantity.
    double quantity = document.GetItemQty(i);
    text[0] = 0;
    if (quantity != 0 || article)
        LQVFormatFloatToTextWithThousandsSeparator(formats, quantity, text);
    line.quantity = text;
    // Unit price, with the decimals it is stored with.
    long long unitValue = document.GetItemUnitValue(i);
    int digits = document.GetItemUnitValueDigits(i);
    // With 2 currency digits, a stored 4 is kept, so a price can show four decimals. A stored 1 is
    // raised to 2, and a stored 12 is out of range and also falls back to 2.
    if (digits < formats.iCurrencyDigits || digits > kMaxUnitValueDigits)
        digits = formats.iCurrencyDigits;
    text[0] = 0;
    // A zero price is printed for an article, except where everyLine is set: there a zero price
    // stays blank although the quantity and total are still printed.
    if (unitValue != 0 || (article && !table.everyLine))
        LFormatPriceCurrencyToTextExtraDigits(
            formats, unitValue, text, " ", static_cast<unsigned long>(digits), false, true, true);
    line.price = text;
    // Discount.
    double discount = document.GetItemDiscount(i);
    text[0] = 0;
    // The discount is formatted only when the column exists. An article without a discount then
    // shows a zero percentage, while a free-text line stays blank.
    if (table.discount && (discount != 0 || (article && !table.everyLine)))
        LQVFormatFloatToPercentageText(formats, discount, text);
    line.discountText = text;
    // Tax name or rate, and the line's tax.
    text[0] = 0;
    // The pointer is null in a table whose switches were never read, and the rate is then left
    // blank.
    if (article && table.taxColumn == 1 && table.invoiceOptions) {
        TaxRateText(profile, *table.invoiceOptions, document, i, text);
    } else if (article && table.taxColumn == 2) {
        TaxNameText(table, document, i, text);
    }
    line.tax.Set(text);
    text[0] = 0;
    if (article && table.taxAmount)
        LLocaleFormatCurrencyToText(formats, document.GetItemTaxAmount(i), text, "",
                                    table.parentheses);
    line.taxAmount = text;
    // The amount the document's totals count for the line.
    long long amount = 0;
    text[0] = 0;
    // If no total can be obtained, the cell stays blank even for an article. Otherwise a zero
    // total is printed for articles only.
    if (LQVGetItemTotal(document, i, !table.discount, LQVGetItemExtraDigits(profile, document, i),
                        amount) &&
        (amount != 0 || article))
        LLocaleFormatCurrencyToText(formats, amount, text, " ", false);
    line.total = text;
}

// Puts the picture itself into the page as a data URI, so the page needs no separate image file.
// An empty path, an undecodable picture or a failed read returns false and leaves uri empty.
bool LHTMLImageDataURI(const char* path, LStringLongTemplate<char>& uri) {
    uri.Empty();
    LOptionImageKind kind = path[0] ? LOptionImagesCheckDecodable(path) : kLOptionImageNone;
    std::vector<unsigned char> bytes;
    if (kind == kLOptionImageNone || !ReadFile(path, bytes))
        return false;
    // Whatever is decodable and not PNG is labelled as JPEG, so a further image kind would need
    // its own branch here.
    uri = kind == kLOptionImagePNG ? "data:image/png;base64," : "data:image/jpeg;base64,";
    LStringLongTemplate<char> encoded;
    // The encoding must stay on one line because it goes straight into an attribute value.
    LBase64Encode(bytes.data(), bytes.size(), encoded, kLBase64NoLineBreaks);
    uri.Append(encoded);
    return true;
}

// The path is repaired before it is read. The repair receives the record itself, and
// LHTMLReadCompany passes its copy so that the stored options are not the ones handed over.
bool LHTMLCompanyLogoURI(LCompanyOptions& company, LStringLongTemplate<char>& uri) {
    uri.Empty();
    LReportRepairImagePath(company, &LCompanyOptions::CheckLogoJpegPath);
    char path[kLFixedBufferSize];
    return company.GetLogoJpegPath(path) && LHTMLImageDataURI(path, uri);
}

// Collects the company's details as unescaped text, since the plain-text version uses them too.
// The logo is emptied first and stays empty when it is not wanted or cannot be loaded, which the
// layout functions take as no logo.
void LHTMLReadCompany(const LProfile& profile, bool withLogo, LHTMLCompany& company) {
    LCompanyOptions stored, options;
    LOptionRecordOpen(profile, stored);
    LHTMLMakeReadOnlyCopy(stored, options);
    options.GetOptionText("Name", company.name);
    options.GetOptionText("Number", company.number);
    options.GetString("Address", "", company.address);
    options.GetString("Contact", "", company.contact);
    company.logo.Empty();
    if (withLogo)
        LHTMLCompanyLogoURI(options, company.logo);
}

void LHTMLFormatAmount(const LProfile& profile, long long amount, const char* suffix,
                       LStringLongTemplate<char>& out) {
    char text[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(profile.GetCurrencyProfile(), amount, text, suffix, false);
    out = text;
}

// An empty date gives empty text and is not passed to the formatter.
void LHTMLFormatDate(const LOptions& options, const char* date, LStringLongTemplate<char>& out) {
    char text[kLFixedBufferSize] = {};
    if (date[0])
        LQVFormatDate(options, date, text);
    out = text;
}

// Writes the logo into the cell that LHTMLAppendCompanyAndTitle has just opened, then closes it
// and opens another for the company text beside it. Without a logo nothing is written, and the
// text goes into the first cell.
void LHTMLAppendLogo(LStringLongTemplate<char>& html, const LHTMLCompany& company) {
    if (company.logo.IsEmpty())
        return;
    html.Append("<img src=\"");
    html.Append(company.logo);
    html.Append("\" border=\"0\" height=\"75\" alt=\"\"></td><td valign=\"top\" "
                "nowrap=\"nowrap\" style=\"font-size: 12px;\">");
}

int LHTMLAddressRowSpan(const LHTMLCompany& company) {
    return company.logo.IsEmpty() ? 2 : 3;
}

// Ends the title block and starts the row that holds the addresses. It leaves an inner table row
// open, into which the address cells are then written. Its leading end tags close the last row
// left open by LHTMLAppendLabelledValues.
void LHTMLAppendAddressRow(LStringLongTemplate<char>& html, int span) {
    html.tsprintfappend(
        "</td></tr></table></td></tr><tr><td colspan=\"%i\"><table width=\"100%%\" border=\"0\" "
        "cellpadding=\"0\" cellspacing=\"0\"><tr><td width=\"50%\"><table border=\"1\" "
        "cellpadding=\"0\" cellspacing=\"0\"style=\"border: none;\"><tr>",
        span);
}

// Writes rows of a label and a value, such as a date or number, below the title. Labels and values
// are inserted as they are and must already be HTML. A null colour leaves the text in the default
// colour.
void LHTMLAppendLabelledValues(LStringLongTemplate<char>& html,
                               const std::vector<LHTMLLabelledValue>& lines, const char* colour) {
    std::string style = "font-size: 12px; line-height: 14px;";
    if (colour)
        style += std::string(" color: ") + colour + ";";
    for (size_t i = 0; i < lines.size(); ++i) {
        const LHTMLLabelledValue& line = lines[i];
        // Each row first closes the one before it, so the last row stays open for the address row
        // to close. A value marked as wrapping loses the nowrap attribute and may break anywhere,
        // which keeps a long unbroken value from widening the page.
        html.tsprintfappend("%s<tr><td nowrap=\"nowrap\" valign=\"top\" style=\"%s\">%s</td><td%s "
                            "style=\"%s%s\">%s",
                            i ? "</td></tr>" : "", style.c_str(), line.label,
                            line.wraps ? "" : " nowrap=\"nowrap\"", style.c_str(),
                            line.wraps ? " overflow-wrap: anywhere;" : "", line.value);
    }
}

// The message is inserted as HTML, so tags in it take effect. LHTMLClosingMessageToText makes the
// matching plain text.
void LHTMLAppendClosingMessage(LStringLongTemplate<char>& html, const char* message) {
    html.tsprintfappend("<br><b>%s</b><br><br>", message);
}

// Labels and values stand in two separate cells and line up only because both contain the same
// breaks in the same order: number, customer, date, amount. A value with a line break of its own
// would shift the ones below it.
void LHTMLAppendRemittanceSlip(LStringLongTemplate<char>& html, const char* numberLabel,
                               const char* number, const char* customer, const char* today,
                               const char* amount) {
    html.tsprintfappend(
        "<br><table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%%\" "
        "style=\"border-left: none; border-right: none; border-top: 1px solid; border-bottom: "
        "1px solid;\"><tr><td style=\"border: none;\">\r\n<table border=\"0\" "
        "width=\"100%%\"><tr><td colspan=\"2\" align=\"center\"><p align=\"center\" "
        "style=\"font-size: 12px; font-weight: bold; font-size: 12px; margin: "
        "0px;\">切り離してお支払いと一緒にご送付ください</p>\r\n<p align=\"center\" "
        "style=\"font-size: 12px; font-weight: bold; margin: 0px;\">送金伝票</p></td></tr>\r\n"
        "<tr><td width=\"20%%\" nowrap=\"nowrap\" style=\"font-size: 12px;\"><p "
        "style=\"line-height: 18px\">%s<br>お客様名：<br>日付：<br>同封金額：</p></td>\r\n<td "
        "nowrap=\"nowrap\" style=\"font-size: 12px;\"><p style=\"line-height: "
        "18px\">%s<br>%s<br>%s<br>%s</p></td></tr></table></td></tr></table>\r\n",
        numberLabel, number, customer, today, amount);
}

// Opens the outer table and writes the company block on the left and the title on the right. The
// title's table is left open for the labelled values. Null colours give the plain form, and the
// title must already be HTML.
void LHTMLAppendCompanyAndTitle(LStringLongTemplate<char>& html, LHTMLPageKind kind,
                                const LHTMLCompany& company, const LHTMLColours* colours,
                                const char* title) {
    const bool centred = kind == kLHTMLReceiptPage;
    html.tsprintfappend(
        "<table border=\"0\" width=\"100%%\" cellpadding=\"10\" cellspacing=\"0\"%s><tr><td "
        "width=\"100%%\"><table border=\"0\" width=\"100%%\"><tr><td width=\"65%%\"><table "
        "border=\"0\"><tr><td valign=\"top\" nowrap=\"nowrap\" style=\"font-size: 12px;\">",
        centred ? " align=\"center\"" : "");
    LHTMLAppendLogo(html, company);
    LHTMLText name(company.name), number(company.number);
    // Escaping works in place, so copies are used and the company data stays as it was for the
    // plain-text version.
    LStringLongTemplate<char> address = company.address, contact = company.contact;
    LHTMLEscapeWithBreaks(address);
    LHTMLEscapeWithBreaks(contact);
    if (colours)
        html.tsprintfappend("<font color=%s><b>%s</b></font><br><font color=%s>",
                            colours->companyName, name.c_str(), colours->text);
    else
        html.tsprintfappend("<b>%s</b><br>", name.c_str());
    if (!number.IsEmpty())
        html.tsprintfappend("%s<br>", number.c_str());
    // Closes the text colour opened together with the company name. Both tests on colours must
    // agree, or the font tag would be left unbalanced.
    html.tsprintfappend("%s<br>%s%s", address.c_str(), contact.c_str(), colours ? "</font>" : "");
    // The title spans two columns because the rows added below it have a label cell and a value
    // cell. The style attribute is left open here, so that a colour can still be added before its
    // closing quote is written.
    html.tsprintfappend(
        "</td></tr></table>\r\n</td><td><table border=\"0\"%s><tr><td colspan=\"2\" "
        "align=\"%s\">\r\n<p style=\"font-size: 20px; font-weight: bold;",
        centred ? " align=\"right\"" : "", centred ? "left" : "right");
    if (colours)
        html.tsprintfappend(" color: %s", colours->title);
    html.tsprintfappend("\">%s</p></td></tr>", title);
}

// Writes the plain-text page head from the unescaped company data. It ends right after the number
// without a line end, so the caller must add one before further text.
void LHTMLAppendCompanyText(LStringLongTemplate<char>& text, const LHTMLCompany& company,
                            const char* title, const char* dateLabel, const char* date,
                            const char* numberLabel, const char* number) {
    text.tsprintfappend("%s\r\n%s\r\n%s\r\n%s\r\n\r\n%s\r\n%s %s\r\n%s %s", company.name,
                        company.number, company.address.c_str(), company.contact.c_str(), title,
                        dateLabel, date, numberLabel, number);
}

// Takes the result of opening a record, and on failure returns false and leaves the copy
// untouched. On success the unsaved mark is cleared on the stored record as well as on the copy,
// so neither counts as changed.
bool LHTMLTakeReadOnlyCopy(bool opened, LRecord& stored, LRecord& copy) {
    if (!opened)
        return false;
    LHTMLMakeReadOnlyCopy(stored, copy);
    stored.ClearUnsavedChanges();
    return true;
}

// Fills a page setup in dependency order: the titles and switches are read from the option records
// opened just before. Colours are read only for invoices and receipts, so for other kinds
// setup.colours keeps what it held.
void LHTMLReadPageSetup(LProfile& profile, LHTMLPageKind kind, bool withLogo,
                        const LQVItemCollectionRecord* document, LHTMLPageSetup& setup) {
    LOptionRecordOpen(profile, setup.options);
    LOptionRecordOpen(profile, setup.invoiceOptions);
    setup.titles.Read(setup.invoiceOptions);
    setup.table.ReadSwitches(setup.options, setup.invoiceOptions);
    // Without a document, the item code and discount switches keep the values that setup already
    // had.
    if (document) {
        setup.table.itemCode = setup.invoiceOptions.GetOptionBool("ShowItemCode");
        setup.table.discount = LHTMLHasDiscount(*document);
    }
    setup.table.everyLine = kind == kLHTMLReceiptPage;
    LHTMLReadCompany(profile, withLogo, setup.company);
    if (kind == kLHTMLInvoicePage || kind == kLHTMLReceiptPage)
        LHTMLReadColours(profile, setup.colours);
}

// Writes the billing address into the row left open by LHTMLAppendAddressRow, closes that half and
// opens the right half for the shipping address. The names and addresses must already be HTML. A
// null shippingAddress means that no second address is shown.
void LHTMLAppendPlainAddresses(LStringLongTemplate<char>& html, bool hideLabels,
                               const char* billingTitle, const char* shippingTitle,
                               const char* customer, const char* address,
                               const char* shippingAddress) {
    static constexpr const char* kAddressCell =
        "<td nowrap=\"nowrap\" style=\"border: none; font-size: 12px;\"><p style=\"line-height: "
        "14px; margin: 0px;\">";
    html.Append(kAddressCell);
    if (!hideLabels)
        html.tsprintfappend("<b>%s</b><br>", billingTitle);
    html.tsprintfappend("<b>%s</b><br>%s</p></td><td width=\"100%%\" style=\"border: "
                        "none;\"></td></tr></table></td><td width=\"50%%\"><table border=\"1\" "
                        "cellpadding=\"0\" cellspacing=\"0\" style=\"border: none;\"><tr>",
                        customer, address);
    if (shippingAddress) {
        html.Append(kAddressCell);
        if (!hideLabels)
            html.tsprintfappend("<b>%s</b><br>", shippingTitle);
        html.tsprintfappend("<b>%s</b><br>%s</p></td><td width=\"100%%\" style=\"border: "
                            "none;\"></td></tr></table>",
                            customer, shippingAddress);
    } else {
        // Empty cells keep the right half a valid table. This text goes through Append and not
        // through a format, so the percent sign is written once here but twice in the formatted
        // pieces.
        html.Append("<td style=\"border: none;\"></td><td width=\"100%\" style=\"border: "
                    "none;\"></td></tr></table>");
    }
}

void LHTMLReadDateAndAddresses(const LOptions& options, const LRecord& document,
                               LStringLongTemplate<char>& date, LStringLongTemplate<char>& address,
                               LStringLongTemplate<char>& shippingAddress) {
    char field[kLFixedBufferSize];
    document.GetString("Date", "", field);
    LHTMLFormatDate(options, field, date);
    // Escaping follows the formatting, since the formatter needs the stored date and only its
    // result goes into the page.
    LHTMLEscapeWithBreaks(date);
    document.GetString("Address", "", address);
    document.GetString("ShippingAddress", "", shippingAddress);
    LHTMLEscapeWithBreaks(address);
    LHTMLEscapeWithBreaks(shippingAddress);
}

// Writes the heading and all rows without colours. The table stays open, and
// LHTMLAppendPlainTotals closes it.
void LHTMLAppendPlainItems(LStringLongTemplate<char>& html, LProfile& profile,
                           const LQVItemCollectionRecord& document, LHTMLPageKind kind,
                           const LHTMLItemTable& table, const LHTMLColumnTitles& titles) {
    html.Append(kLHTMLBeforeItemTable);
    LHTMLAppendItemHeading(html, kind, table, titles, nullptr);
    const int lines = LHTMLReadCount(document, "ItemCount", 0);
    for (int i = 0; i < lines; ++i) {
        LHTMLLine line;
        LHTMLReadLine(profile, document, i, table, line);
        LHTMLAppendPlainItemRow(html, table, line);
    }
}

// Writes the totals row, with all labels in one cell and all amounts in the next, matched only by
// their line breaks. The loops over both must therefore keep the same order and skip the same
// entries. With one line of 1000, taxes of 80 and 0 and a total of 1080, each cell has three
// entries. Given lines are printed even when zero, while zero taxes are left out.
void LHTMLAppendPlainTotals(LStringLongTemplate<char>& html, const LProfile& profile,
                            const LHTMLItemTable& table, const std::vector<LHTMLTotalLine>& lines,
                            const LHTMLTaxTotals& taxes, const char* totalLabel, long long total) {
    LHTMLAppendTotalsFiller(html, table, "&nbsp");
    html.Append("<td style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; "
                "border-bottom: none;\">&nbsp</td><td align=\"right\" nowrap=\"nowrap\" "
                "style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; "
                "border-bottom: 1px solid; padding: 6px;font-size: 12px;\"><p style=\"line-height: "
                "18px\">");
    for (const LHTMLTotalLine& line : lines)
        html.tsprintfappend("%s<br>", line.label);
    for (size_t k = 0; k < taxes.GetSize(); ++k)
        if (taxes[k].amount != 0)
            html.tsprintfappend("%s<br>", taxes[k].name.c_str());
    html.tsprintfappend("<b>%s</b>", totalLabel);
    html.Append("</p></td><td align=\"right\" nowrap=\"nowrap\" style=\"border-left: none; "
                "border-right: 1px solid; border-top: 1px solid; border-bottom: 1px solid; "
                "padding: 6px; font-size: 12px;\"><p style=\"line-height: 18px\">");
    LStringLongTemplate<char> amount;
    auto amountLine = [&](long long value) {
        LHTMLFormatAmount(profile, value, "", amount);
        html.tsprintfappend("%s<br>", amount.c_str());
    };
    for (const LHTMLTotalLine& line : lines)
        amountLine(line.amount);
    for (size_t k = 0; k < taxes.GetSize(); ++k)
        if (taxes[k].amount != 0)
            amountLine(taxes[k].amount);
    LHTMLFormatAmount(profile, total, "", amount);
    // Closes the item table and then the cell, row and table around it, so what follows stands
    // below the whole layout.
    html.tsprintfappend("<b>%s</b></p></td></tr></table><br></td></tr></table>", amount.c_str());
}

// Ends the page, so nothing may be appended after it. The notes are escaped here, while the
// closing message is already HTML. Empty notes leave no gap.
void LHTMLAppendNotesAndClosing(LStringLongTemplate<char>& html, const LRecord& document,
                                const char* closingMessage) {
    LStringLongTemplate<char> notes;
    document.GetString("Notes", "", notes);
    if (!notes.IsEmpty()) {
        LHTMLEscapeWithBreaks(notes);
        html.tsprintfappend("<br>%s<br>", notes.c_str());
    }
    LHTMLAppendClosingMessage(html, closingMessage);
    html.Append(kLHTMLPageClosing);
}
