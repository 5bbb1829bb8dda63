#pragma once
// What the HTML pages of invoices, orders, quotes and receipts share: the escaping of record
// texts, the colours, the switches and titles of the item table, the texts of one line,
// the images written into the page, and the read-only copies of the records they show.
//
// Every text that comes from a record reaches a page escaped (EscapeText), so that no
// record can add markup or script to a page; fixed fragments, colours and formatted
// numbers go in as they are. Images go into the page itself as data: URIs, so that no
// picture of a business is published outside the page.

#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "llib/gen/LString.h"
#include "llib/gen/LVector.h"

#include <vector>

class LCompanyOptions;
class LProfile;

// The pages that share the fragments.
enum LHTMLPageKind : int {
    kLHTMLInvoicePage,
    kLHTMLOrderPage,
    kLHTMLReceiptPage,
    kLHTMLQuotePage,
};

// Appends text with "&", "<", ">", """ and "'" written as character references.
void LHTMLAppendEscaped(LStringLongTemplate<char>& out, const char* text);
// Replaces text by its escaped form with "<br>" for each line end: "\r\n", "\r" and "\n"
// alike, as texts typed on this system end their lines in "\n" and older or imported ones
// in "\r" or "\r\n".
void LHTMLEscapeWithBreaks(LStringLongTemplate<char>& text);
// The plain text of a page's closing message: "<br>" a CR, "&nbsp;" a blank, the
// escapes of LHTMLAppendEscaped their characters again.
void LHTMLClosingMessageToText(const char* html, LStringLongTemplate<char>& text);

// A short record text, cut to a kLFixedBufferSize-byte buffer, as stored (for plain text)
// and escaped (for the page).
struct LHTMLText {
    LHTMLText() = default;
    explicit LHTMLText(const char* text) { Set(text); }
    void Set(const char* text);
    // An option record's text field with its default.
    template <class View>
    void Read(const LOptionRecordView<View>& options, const char* field) {
        char text[kLFixedBufferSize];
        options.GetOptionText(field, text);
        Set(text);
    }
    void Read(const LRecord& record, const char* field) {
        char text[kLFixedBufferSize];
        record.GetString(field, "", text);
        Set(text);
    }
    bool IsEmpty() const { return raw[0] == 0; }
    const char* c_str() const { return html.c_str(); }
    char raw[kLFixedBufferSize] = {};
    LStringLongTemplate<char> html;
};

// A count field of a record ("ItemCount", "TaxAmountCount", ...) kept within what the
// record can hold: never below 0 and never above its number of fields, so that a count
// that lies does not make a page loop over fields that are not there.
int LHTMLReadCount(const LRecord& record, const char* field, int defaultValue);

// Whether a line within the record's lines, the discount line included, has a discount.
bool LHTMLHasDiscount(const LQVItemCollectionRecord& document);

// Binds copy to nothing and gives it stored's fields and key: what a page derives while
// reading is never written back.
void LHTMLMakeReadOnlyCopy(const LRecord& stored, LRecord& copy);

// The colours of a page, "#RRGGBB".
struct LHTMLColours {
    char companyName[8] = "#000000";
    char title[8] = "#000000";
    char text[8] = "#000000";
    char heading[8] = "#000000";
};
void LHTMLReadColours(const LProfile& profile, LHTMLColours& colours);

// The item table's columns and the switches the line texts depend on.
struct LHTMLItemTable {
    bool itemCode = false;
    bool discount = false;
    // 0 none, 1 rates, 2 names.
    int taxColumn = 0;
    bool taxAmount = false;
    bool parentheses = false;
    bool separately = true;
    // Receipts show every line's numbers, code or not.
    bool everyLine = false;
    // The options the rate texts are written with.
    const LInvoiceOptions* invoiceOptions = nullptr;

    // Keeps invoiceOptions, which must outlive the table.
    void ReadSwitches(const LOptions& options, const LInvoiceOptions& invoiceOptions);
    // The filler cells of the totals row: one plus one per optional column.
    int FillerCells() const;
};

// The texts of one line; record texts escaped and with "<br>" for their line ends (the
// plain-text description has the "<br>" unescaped).
struct LHTMLLine {
    LStringLongTemplate<char> quantity;
    LHTMLText code;
    LStringLongTemplate<char> description;
    LStringLongTemplate<char> descriptionText;
    LStringLongTemplate<char> price;
    LStringLongTemplate<char> discountText;
    LHTMLText tax;
    LStringLongTemplate<char> taxAmount;
    LStringLongTemplate<char> total;
};
// The item table's titles, from the "Invoice" options.
struct LHTMLColumnTitles {
    LHTMLText quantity, itemCode, description, unitPrice, discount, taxRate, taxName, taxAmount,
        total;
    void Read(const LInvoiceOptions& invoiceOptions);
};

// One tax total of a document: the separate set ("TaxAmount<k>", "TaxAmountName<k>") or
// the combined set, every entry of its count.
struct LHTMLTaxTotal {
    LHTMLText name;
    long long amount = 0;
};
using LHTMLTaxTotals = LVector<LHTMLTaxTotal>;
void LHTMLReadTaxTotals(const LRecord& document, bool separately, LHTMLTaxTotals& totals);

// The heading row of the item table, each title in the heading colour when one is given;
// the receipt's starts with a line break.
void LHTMLAppendItemHeading(LStringLongTemplate<char>& html, LHTMLPageKind kind,
                            const LHTMLItemTable& table, const LHTMLColumnTitles& titles,
                            const char* headingColour);
// A line's row, its cells in the text colour (invoice and receipt).
void LHTMLAppendItemRow(LStringLongTemplate<char>& html, const LHTMLItemTable& table,
                        const LHTMLLine& line, const char* colour);
// A line's row without colours (order).
void LHTMLAppendPlainItemRow(LStringLongTemplate<char>& html, const LHTMLItemTable& table,
                             const LHTMLLine& line);
// A line of the plain-text part.
void LHTMLAppendItemText(LStringLongTemplate<char>& text, const LHTMLItemTable& table,
                         const LHTMLLine& line);
// The filler cells of the totals row ("&nbsp;", or the order's "&nbsp").
void LHTMLAppendTotalsFiller(LStringLongTemplate<char>& html, const LHTMLItemTable& table,
                             const char* space);

// Line i (from 0) of the document; the amount is the one the document's totals count.
void LHTMLReadLine(LProfile& profile, const LQVItemCollectionRecord& document, int i,
                   const LHTMLItemTable& table, LHTMLLine& line);

// An image file as a data: URI; false for what is not a PNG or JPEG file.
bool LHTMLImageDataURI(const char* path, LStringLongTemplate<char>& uri);
// The company logo's data: URI, its path repaired for this reading only and accepted only
// from the images folder; false without a usable logo.
bool LHTMLCompanyLogoURI(LCompanyOptions& company, LStringLongTemplate<char>& uri);

// The company's texts as every page shows them.
struct LHTMLCompany {
    char name[kLFixedBufferSize] = {};
    char number[kLFixedBufferSize] = {};
    LStringLongTemplate<char> address;
    LStringLongTemplate<char> contact;
    LStringLongTemplate<char> logo;
};
// Reads "Company"; the logo only when withLogo.
void LHTMLReadCompany(const LProfile& profile, bool withLogo, LHTMLCompany& company);

// An amount as the page writes money: LLocaleFormatCurrencyToText without parentheses.
void LHTMLFormatAmount(const LProfile& profile, long long amount, const char* suffix,
                       LStringLongTemplate<char>& out);
// A stored date through the business's printed-date options.
void LHTMLFormatDate(const LOptions& options, const char* date, LStringLongTemplate<char>& out);

// Gives copy stored's fields when opened; stored keeps no changes. False when not opened.
bool LHTMLTakeReadOnlyCopy(bool opened, LRecord& stored, LRecord& copy);

// What every page reads before its own labels: the business's and the "Invoice" options,
// the item table's titles and switches, the company (its logo when withLogo) and, on the
// invoice and the receipt, the colours. The code column and the discount column follow
// document; the receipt (no document) shows every line and sets its discounts itself.
struct LHTMLPageSetup {
    LHTMLPageSetup() = default;
    // The table keeps a pointer to invoiceOptions.
    LHTMLPageSetup(const LHTMLPageSetup&) = delete;
    LHTMLPageSetup& operator=(const LHTMLPageSetup&) = delete;
    LOptions options;
    LInvoiceOptions invoiceOptions;
    LHTMLColumnTitles titles;
    LHTMLItemTable table;
    LHTMLCompany company;
    LHTMLColours colours;
};
void LHTMLReadPageSetup(LProfile& profile, LHTMLPageKind kind, bool withLogo,
                        const LQVItemCollectionRecord* document, LHTMLPageSetup& setup);

// Fragments shared by the pages.
inline constexpr const char* kLHTMLPageOpening =
    "<html><body style=\"font-family: Helvetica; font-size: 12px;\">\r\n";
inline constexpr const char* kLHTMLPageClosing = "</body></html>";
// The logo cell: the image, then the company cell's start; the address row then spans 3
// columns instead of 2.
void LHTMLAppendLogo(LStringLongTemplate<char>& html, const LHTMLCompany& company);
int LHTMLAddressRowSpan(const LHTMLCompany& company);
// The address row's start.
void LHTMLAppendAddressRow(LStringLongTemplate<char>& html, int span);
// One line of the header's labels and values beside the title: the label and the value
// (markup, escaped already), and whether a long value may wrap (a free text, never a date or
// a number).
struct LHTMLLabelledValue {
    const char* label;
    const char* value;
    bool wraps;
};
// The lines, each a row of its own so that a value that wraps keeps its label beside its first
// line; the last value's cell is left open for the address row. colour: the text's colour, or
// null.
void LHTMLAppendLabelledValues(LStringLongTemplate<char>& html,
                               const std::vector<LHTMLLabelledValue>& lines, const char* colour);
// The header table's company block, the company escaped beside its logo, then the title's
// cell; in the page's colours when given (invoice and receipt), centred on the receipt.
void LHTMLAppendCompanyAndTitle(LStringLongTemplate<char>& html, LHTMLPageKind kind,
                                const LHTMLCompany& company, const LHTMLColours* colours,
                                const char* title);
// The plain-text part's header: the company as stored, the title, the date and the number.
void LHTMLAppendCompanyText(LStringLongTemplate<char>& text, const LHTMLCompany& company,
                            const char* title, const char* dateLabel, const char* date,
                            const char* numberLabel, const char* number);
// The order's and the quote's bill-to cell and the ship-to cell, or an empty one when
// shippingAddress is null; all texts already escaped.
void LHTMLAppendPlainAddresses(LStringLongTemplate<char>& html, bool hideLabels,
                               const char* billingTitle, const char* shippingTitle,
                               const char* customer, const char* address,
                               const char* shippingAddress);
// Between the address row and the item table.
inline constexpr const char* kLHTMLBeforeItemTable =
    "</td></tr></table>\r\n</td></tr></table>\r\n</td></tr><tr><td width=\"100%\">\r\n";
// The totals row's cells after the filler: the label cell and the amount cell.
inline constexpr const char* kLHTMLTotalsLabelCell =
    "<td style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; "
    "border-bottom: none;\">&nbsp;</td><td align=\"right\" nowrap=\"nowrap\" "
    "style=\"border-left: none; border-right: 1px solid; border-top: 1px solid; border-bottom: "
    "1px solid; padding: 6px;font-size: 12px;\">";
inline constexpr const char* kLHTMLTotalsAmountCell =
    "</p></td><td align=\"right\" nowrap=\"nowrap\" style=\"border-left: none; border-right: "
    "1px solid; border-top: 1px solid; border-bottom: 1px solid; padding: 6px; font-size: "
    "12px;\">";
// The remittance slip at the end of the page (record texts escaped by the caller).
void LHTMLAppendRemittanceSlip(LStringLongTemplate<char>& html, const char* numberLabel,
                               const char* number, const char* customer, const char* today,
                               const char* amount);
// The closing message, bold.
void LHTMLAppendClosingMessage(LStringLongTemplate<char>& html, const char* message);

// The pieces the order and quote pages (no colours) share.
// The document's date (formatted) and its addresses, escaped with breaks.
void LHTMLReadDateAndAddresses(const LOptions& options, const LRecord& document,
                               LStringLongTemplate<char>& date, LStringLongTemplate<char>& address,
                               LStringLongTemplate<char>& shippingAddress);
// The item table's heading and a row of every line.
void LHTMLAppendPlainItems(LStringLongTemplate<char>& html, LProfile& profile,
                           const LQVItemCollectionRecord& document, LHTMLPageKind kind,
                           const LHTMLItemTable& table, const LHTMLColumnTitles& titles);
// A line of the totals above the taxes (subtotal, shipping costs).
struct LHTMLTotalLine {
    const char* label;
    long long amount;
};
// The totals row: the lines given, every tax that is not zero, and the total in bold.
void LHTMLAppendPlainTotals(LStringLongTemplate<char>& html, const LProfile& profile,
                            const LHTMLItemTable& table, const std::vector<LHTMLTotalLine>& lines,
                            const LHTMLTaxTotals& taxes, const char* totalLabel, long long total);
// The document's notes when it has any, the closing message and the page's end.
void LHTMLAppendNotesAndClosing(LStringLongTemplate<char>& html, const LRecord& document,
                                const char* closingMessage);
