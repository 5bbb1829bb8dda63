/*
 * Turns the user's column order into a list of column ids, the ids into column definitions, and
 * the document's lines into rows of text. The id list links the steps, so the same list and the
 * same smallPaper value belong in each of them. Every line is first read into an ItemLine, from
 * which CellText makes the text of one column at a time. On small paper the discount, tax name and
 * tax rate leave the line's own row and follow it as separate rows.
 */
#include "app/print/LItemTableColumns.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LTotals.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"

#include <algorithm>
#include <cstring>

namespace {

// Closes both template tables. CopyTemplate never copies it, because it stops at the end of the id
// list.
constexpr LVColDynamicGlobal kEndMark = {nullptr, -1, 4, false};

// The groups of the user's column order, and how many places it has.
enum ItemColumnGroup : int {
    kGroupQuantity = 0,
    kGroupItemCode = 1,
    kGroupDescription = 2,
    kGroupUnitPrice = 3,
    kGroupDiscount = 4,
    // One place for up to three columns, so the tax columns always move together.
    kGroupTax = 5,
    kGroupLineTotal = 6,
    kGroupCount = 7,
};

// The title key of each id in the "Invoice" options.
constexpr const char* kTitleKeys[kLItemColumnIdCount] = {
    "QuantityColumnTitle",     "ItemcodeColumnTitle",       "DescriptionColumnTitle",
    "UnitPriceColumnTitle",    "DiscountColumnTitle",       "SalesTaxNameColumnTitle",
    "SalesTaxRateColumnTitle", "SalesTaxAmountColumnTitle", "TotalColumnTitle",
};

// A refund's item table names three of its columns itself.
struct RefundTitle {
    int id;
    const char* title;
};
// A column that is not listed here keeps the title of its template.
constexpr RefundTitle kRefundTitles[] = {
    {kLItemColumnDescription, "品名"},
    {kLItemColumnUnitPrice, "金額"},
    {kLItemColumnLineTotal, "返金"},
};

// The value comes first: the text "10%" gives the label "10% 割引".
constexpr const char* kSmallPaperDiscountFormat = "%s 割引";
constexpr const char* kSmallPaperTaxRateFormat = "%s 税金";

// The end mark, 9, fails this test, which is how the loops over an id list stop.
bool IsItemColumnId(int id) {
    return id >= 0 && id < kLItemColumnIdCount;
}

// Columns that small paper prints as rows of their own under their line.
bool IsSmallPaperRowId(int id) {
    // The tax amount is not among them; when shown, it stays a cell of the line's row on small
    // paper too.
    return id == kLItemColumnDiscount || id == kLItemColumnTaxName || id == kLItemColumnTaxRate;
}

// Copies one template per id and sets count to the number copied. Entries from count on are left
// alone, so the zeroed entry that ends the caller's table survives.
void CopyTemplate(LVColDynamicGlobal* columns, const int* ids, bool smallPaper, int& count) {
    const LVColDynamicGlobal* templates = smallPaper ? InvoiceTableColsSmall : InvoiceTableCols;
    for (count = 0; count < kLItemColumnIdCount && IsItemColumnId(ids[count]); ++count)
        columns[count] = templates[ids[count]];
}

// What one document line says, as the cells need it.
struct ItemLine {
    // Kept because LQVGetItemTotal works from the document and the line's number, not from the
    // fields below.
    int index = 0;
    char code[kLFixedBufferSize] = {};
    // Lines without item code are text lines.
    bool article = false;
    double quantity = 0;
    // In units of 10^-priceDigits.
    long long unitValue = 0;
    int priceDigits = 0;
    double discount = 0;
    char taxName[kLFixedBufferSize] = {};
    char taxRate[kLFixedBufferSize] = {};
    long long taxAmount = 0;
    LStringLongTemplate<char> description;
};

// Settles the fallbacks for missing tax names, tax rates and price digits in one place, so that
// CellText only has to format. It expects a fresh ItemLine.
void ReadLine(const LQVItemCollectionRecord& document, int i, const LProfile& profile,
              const LInvoiceOptions& invoiceOptions, ItemLine& line) {
    line.index = i;
    document.GetItemCode(i, line.code);
    line.article = line.code[0] != 0;
    line.quantity = document.GetItemQty(i);
    // The value can only be read together with the digits set next. In a currency with 2 digits,
    // 12500 stored with 3 digits keeps 3 and means 12.500, while 1250 stored with 0 digits is
    // raised to 2 and means 12.50.
    line.unitValue = document.GetItemUnitValue(i);
    // A unit value with fewer decimals than the currency, or none stored, is in minor
    // units, as the document's totals take it.
    line.priceDigits =
        std::max(document.GetItemUnitValueDigits(i), profile.GetCurrencyProfile().iCurrencyDigits);
    line.discount = document.GetItemDiscount(i);
    document.GetItemTaxName(i, line.taxName);
    // An empty name counts as the default tax. Writing the marker here lets CellText recognise
    // both forms with one comparison.
    if (!line.taxName[0])
        utf8strlcpy(line.taxName, kLTaxNameDefault, sizeof line.taxName);
    document.GetItemTaxPercentage(i, line.taxRate);
    // A stored rate wins; the rate is worked out only when the document holds none for the line.
    if (!line.taxRate[0])
        document.CalculateTaxPercentage(profile, invoiceOptions, i, line.taxRate);
    line.taxAmount = document.GetItemTaxAmount(i);
    document.GetItemDescription(i, line.description);
}

// The text of the line's cell in column id.
void CellText(int id, const ItemLine& line, const LQVItemCollectionRecord& document,
              LProfile& profile, LStringLongTemplate<char>& out) {
    const LLocaleCurrencyProfile& formats = profile.GetCurrencyProfile();
    // Stays empty unless a case fills it, so a blank column of a text line and an unknown id both
    // end as an empty cell.
    char text[kLFixedBufferSize] = {};
    switch (id) {
    case kLItemColumnQuantity:
        // An article prints its quantity even when it is 0, a text line only when it is not. Unit
        // price, discount and line total follow the same rule.
        if (line.article || line.quantity != 0)
            LQVFormatFloatToTextWithThousandsSeparator(formats, line.quantity, text);
        break;
    case kLItemColumnItemCode:
        utf8strlcpy(text, line.code, sizeof text);
        break;
    case kLItemColumnDescription:
        // Returns at once, because the assignment after the switch would replace the description
        // with the empty text. It also keeps long descriptions out of the fixed-size buffer.
        out = line.description;
        return;
    case kLItemColumnUnitPrice:
        if (line.article || line.unitValue != 0)
            LFormatPriceCurrencyToTextExtraDigits(formats, line.unitValue, text, " ",
                                                  static_cast<unsigned long>(line.priceDigits),
                                                  false, true, true);
        break;
    case kLItemColumnDiscount:
        if (line.article || line.discount != 0)
            LQVFormatFloatToPercentageText(formats, line.discount, text);
        break;
    case kLItemColumnTaxName:
        // The tax cells test only for an article: a text line shows no tax even if its fields hold
        // some.
        if (!line.article)
            break;
        // The marker itself is not printed; the document supplies the name to show for it.
        if (strcmp(line.taxName, kLTaxNameDefault) == 0)
            document.GetDefaultTaxName(text);
        else
            utf8strlcpy(text, line.taxName, sizeof text);
        break;
    case kLItemColumnTaxRate:
        if (line.article)
            utf8strlcpy(text, line.taxRate, sizeof text);
        break;
    case kLItemColumnTaxAmount:
        if (line.article)
            LLocaleFormatCurrencyToText(formats, line.taxAmount, text, "", false);
        break;
    case kLItemColumnLineTotal: {
        // The line's amount after its discount, as the document's totals count it, with or
        // without a discount column.
        long long amount = 0;
        // The cell also stays empty when the total cannot be worked out.
        if (LQVGetItemTotal(document, line.index, /*noDiscount=*/false,
                            LQVGetItemExtraDigits(profile, document, line.index), amount) &&
            (line.article || amount != 0))
            LLocaleFormatCurrencyToText(formats, amount, text, " ", false);
        break;
    }
    default:
        break;
    }
    out = text;
}

// The row that small paper prints under a line for its discount, tax name or tax rate;
// nothing when the text is empty (or, for a rate, begins with "0").
void AddSmallPaperRow(LReportTable& table, int id, const char* text) {
    if (!text[0])
        return;
    char label[kLFixedBufferSize];
    switch (id) {
    case kLItemColumnDiscount:
        tplsnprintf(label, sizeof label, kSmallPaperDiscountFormat, text);
        break;
    case kLItemColumnTaxRate:
        if (text[0] == '0')
            return;
        tplsnprintf(label, sizeof label, kSmallPaperTaxRateFormat, text);
        break;
    // The tax name is printed as it is, without a format around it.
    default:
        utf8strlcpy(label, text, sizeof label);
        break;
    }
    // The empty first cell keeps the label out of the first column.
    table.AddRow(kLReportRowDetail, {"", label});
}

} // namespace

// CopyTemplate indexes this table by column id, so the entries must stay in the order of
// eItemColumnId: "割引" stands fifth because its id is 4. A moved entry would give one column the
// title, width and alignment of another.
const LVColDynamicGlobal InvoiceTableCols[kLItemColumnIdCount + 1] = {
    {"数量", 4, kLColumnAlignRight, false},    {"品目コード", 6, kLColumnAlignLeft, false},
    {"品名", 14, kLColumnAlignLeft, true},     {"単価", 9, kLColumnAlignRight, false},
    {"割引", 10, kLColumnAlignRight, false},   {"税金", 6, kLColumnAlignLeft, false},
    {"税金(%)", 8, kLColumnAlignRight, false}, {"消費税", 6, kLColumnAlignRight, false},
    {"合計", 14, kLColumnAlignRight, false},   kEndMark,
};

// Only quantity, description and line total have a title and a width here. The other entries hold
// their places so that this table can be indexed by id as well.
const LVColDynamicGlobal InvoiceTableColsSmall[kLItemColumnIdCount + 1] = {
    {"数量", 4, kLColumnAlignCentre, false}, {"", 0, kLColumnAlignLeft, false},
    {"品名", 11, kLColumnAlignLeft, true},   {"", 0, kLColumnAlignRight, false},
    {"", 0, kLColumnAlignRight, false},      {"", 0, kLColumnAlignLeft, false},
    {"", 0, kLColumnAlignRight, false},      {"", 0, kLColumnAlignRight, false},
    {"合計", 9, kLColumnAlignRight, false},  kEndMark,
};

// With the places set to 2, 0, 6, 1, 3, 4, 5 and only unitPrice shown, ids becomes 2, 0, 8, 3 and
// the end mark 9, and the answer is 4.
int LInvoicePrinterGetItemColumnOrder(int* ids, const LItemColumnsShown& shown) {
    // The group of each place.
    int groups[kGroupCount];
    for (int place = 0; place < kGroupCount; ++place) {
        char key[kLFixedBufferSize];
        tplsnprintf(key, sizeof key, kLItemColumnOrderKey, place);
        // A place without a setting takes its own number as group, which gives the order 0 to 6.
        groups[place] = LUserSettingGet<int>(kLItemColumnOrderSection, key, place);
    }
    // The ids of each group, a group at most once.
    int count = 0;
    // Also what keeps ids within its buffer: six groups add at most one id and the tax group at
    // most three, so nine ids and the end mark just fill kLItemColumnListSize entries.
    bool placed[kGroupCount] = {};
    auto add = [&](bool shown, int id) {
        if (shown)
            ids[count++] = id;
    };
    for (int group : groups) {
        // The range must be tested before placed is read, because a stray setting such as -1 or 7
        // would index outside the array.
        if (group < 0 || group >= kGroupCount || placed[group])
            continue;
        placed[group] = true;
        switch (group) {
        case kGroupQuantity:
            add(true, kLItemColumnQuantity);
            break;
        case kGroupItemCode:
            add(shown.itemCode, kLItemColumnItemCode);
            break;
        case kGroupDescription:
            add(true, kLItemColumnDescription);
            break;
        case kGroupUnitPrice:
            add(shown.unitPrice, kLItemColumnUnitPrice);
            break;
        case kGroupDiscount:
            add(shown.discount, kLItemColumnDiscount);
            break;
        // The order is name, amount, rate, which differs from the order of the ids (5, 7, 6).
        case kGroupTax:
            add(shown.taxName, kLItemColumnTaxName);
            add(shown.taxAmount, kLItemColumnTaxAmount);
            add(shown.taxRate, kLItemColumnTaxRate);
            break;
        // Only the line total can arrive here, since the range test has dropped every value
        // outside the groups.
        default:
            add(true, kLItemColumnLineTotal);
            break;
        }
    }
    // The end mark.
    ids[count] = kLItemColumnEnd;
    return count;
}

// The definitions point into titles, so those buffers must live as long as the columns are in use.
void LInvoicePrinterInitItemColumns(LVColDynamicGlobal* columns, char (*titles)[kLFixedBufferSize],
                                    const int* ids, LProfile& profile, bool smallPaper) {
    // The titles' record.
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(profile, invoiceOptions);
    // Each column from its template, titled from the options.
    int count = 0;
    CopyTemplate(columns, ids, smallPaper, count);
    for (int j = 0; j < count; ++j) {
        // Such a column keeps the empty title of its template, and its title buffer is not
        // written.
        if (smallPaper && IsSmallPaperRowId(ids[j]))
            continue;
        invoiceOptions.GetOptionText(kTitleKeys[ids[j]], titles[j]);
        columns[j].title = titles[j];
    }
}

// Needs no profile, because the titles are fixed. They are still copied into the caller's buffers,
// so a renamed column points there just as an invoice's does.
void LRefundPrinterInitItemColumns(LVColDynamicGlobal* columns, char (*titles)[kLFixedBufferSize],
                                   const int* ids, bool smallPaper) {
    int count = 0;
    CopyTemplate(columns, ids, smallPaper, count);
    for (int j = 0; j < count; ++j) {
        for (const RefundTitle& refund : kRefundTitles) {
            if (refund.id != ids[j])
                continue;
            utf8strlcpy(titles[j], refund.title, kLFixedBufferSize);
            columns[j].title = titles[j];
        }
    }
}

// Goes through the ids twice for each line: first for the cells of the line's own row, then, on
// small paper, for the rows beneath it.
void LInvoicePrinterFillItemTable(LReportTable& table, const LQVItemCollectionRecord& document,
                                  const int* ids, LProfile& profile, bool smallPaper) {
    // Every line that the document's fields hold.
    int lineCount = document.GetItemCount();
    LStringLongTemplate<char> text;
    LInvoiceOptions invoiceOptions;
    // Opened once for all lines; ReadLine uses it for those without a stored tax rate.
    LOptionRecordOpen(profile, invoiceOptions);
    for (int i = 0; i < lineCount; ++i) {
        ItemLine line;
        ReadLine(document, i, profile, invoiceOptions, line);
        // All cells are added before the second loop adds further rows, so the pointer is not used
        // after another AddRow.
        LReportTableRow* row = table.AddRow(kLReportRowDetail, {});
        for (int j = 0; j < kLItemColumnIdCount && IsItemColumnId(ids[j]); ++j) {
            if (smallPaper && IsSmallPaperRowId(ids[j]))
                continue;
            CellText(ids[j], line, document, profile, text);
            row->AddCell(text.c_str());
        }
        // Small paper's rows under the line, in the order of their ids.
        for (int j = 0; smallPaper && j < kLItemColumnIdCount && IsItemColumnId(ids[j]); ++j) {
            if (!IsSmallPaperRowId(ids[j]))
                continue;
            // A text line without a discount gives an empty text for all three ids and so gets no
            // extra rows.
            CellText(ids[j], line, document, profile, text);
            AddSmallPaperRow(table, ids[j], text.c_str());
        }
    }
}
