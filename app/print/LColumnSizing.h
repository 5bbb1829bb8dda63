#pragma once
// Before a table is printed its columns get pixel positions, and the totals block its
// place and height:
// - LInvoicePrinterSizeItemColumns widens the item columns to their contents, in
//   characters, within a cap per column;
// - LReportTablePrinterGetColumns turns any table's widths in characters into pixel
//   positions across the page, spare width going to the stretching columns;
// - LReportTableFitAmountColumns gives the amounts of a table of set columns their room;
// - LInvoicePrinterMeasureAndAlignTotals hangs the two totals columns from the right edge
//   of the item table, each as wide as its widest text;
// - LReportMeasureTableHeight measures the height a table will take when printed.
//
// The invoice, order, quote and credit-note composers call them in this order: fill the
// item table; size its columns (style, compact = more than six columns); fill the totals;
// position the item columns (margins = frame left + the style's TablePadding, no style,
// not compact); align the totals; measure the totals' height (style, the item table's
// compact). Each saves the surface's font slots and restores them.
//
// A character is a tenth of the width of "1234567890" in the font the operation measures
// with. Fonts come from the text attributes of the style (LInvoiceStyleOptions::
// GetTextAttributes; Helvetica 11 without style), one size smaller when compact, scaled
// as the surface scales fonts.

#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LItemTableColumns.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportSurface.h"
#include "app/print/LReportTable.h"

#include <algorithm>
#include <cmath>

// The sample whose width gives ten characters.
inline constexpr const char* kLCharacterWidthSample = "1234567890";
inline constexpr int kLCharacterWidthSampleLength = 10;
// The text whose height is a line.
inline constexpr const char* kLLineHeightSample = "0";
// Item columns grow to their content plus this many characters.
inline constexpr int kLItemColumnContentPadding = 3;

// The widest an item column grows, in characters, by id (for its amounts, no more than
// they need).
inline constexpr int kLItemColumnCaps[kLItemColumnIdCount] = {10, 14, 15, 12, 10, 14, 14, 14, 13};

// A column of amounts wider than its cap keeps this many characters beside its widest.
inline constexpr int kLAmountColumnMargin = 1;

// Whether the item column of the id holds amounts: unit prices, line taxes, line totals.
inline constexpr bool LItemColumnHoldsAmounts(int id) {
    return id == kLItemColumnUnitPrice || id == kLItemColumnTaxAmount ||
           id == kLItemColumnLineTotal;
}

// The fonts of a table: the attributes' own (large), one size smaller (row) and that
// bold (boldRow). Remittance-slip rows are in the large font, final rows in the bold row
// font, every other kind in the row font.
struct LReportTableFonts {
    LGuiFont large;
    LGuiFont row;
    LGuiFont boldRow;

    const LGuiFont& ForKind(int kind) const {
        return kind == kLReportRowRemittance ? large : kind == kLReportRowFinal ? boldRow : row;
    }
};

// A font of the attributes at size (program units, scaled for the surface); sizes below
// 1 are taken as 1.
template <class S>
LGuiFont LReportTableMakeFont(const S& s, const stTextAttributeSettings& attributes, int size,
                              int weight) {
    return LReportMakeFont(std::max(1, LReportScaledFontSize(s, size)), weight, attributes.italic,
                           attributes.fontFace);
}

// attributes.fontSize is already lowered for a compact table.
template <class S>
LReportTableFonts LReportMakeTableFonts(const S& s, const stTextAttributeSettings& attributes) {
    LReportTableFonts fonts;
    int size = attributes.fontSize;
    fonts.large = LReportTableMakeFont(s, attributes, size, attributes.fontWeight);
    fonts.row = LReportTableMakeFont(s, attributes, size - 1, attributes.fontWeight);
    fonts.boldRow = LReportTableMakeFont(s, attributes, size - 1, kLFontWeightBold);
    return fonts;
}

// The body attributes of a table: the style's (or the defaults), one size smaller when
// compact.
inline stTextAttributeSettings LReportTableAttributes(const LInvoiceStyleOptions* style,
                                                      bool compact) {
    stTextAttributeSettings attributes;
    LInvoiceStyleOptions::GetTextAttributes(attributes, style);
    if (compact)
        --attributes.fontSize;
    return attributes;
}

// A character's width in the current font: a tenth of the sample's width rounded up.
template <class S>
int LReportCharacterWidth(S& s) {
    return LReportMeasureTextWidth(s, kLCharacterWidthSample) / kLCharacterWidthSampleLength;
}

// The font slots of the surface, saved on entry and put back on return.
template <class S>
class LReportSavedFonts {
public:
    explicit LReportSavedFonts(S& s)
        : m_s(s), m_current(s.context.font), m_previous(s.context.previousFont) {}
    ~LReportSavedFonts() {
        m_s.context.font.SetFont(m_current);
        m_s.context.previousFont.SetFont(m_previous);
    }
    LReportSavedFonts(const LReportSavedFonts&) = delete;
    LReportSavedFonts& operator=(const LReportSavedFonts&) = delete;

private:
    S& m_s;
    LGuiFont m_current;
    LGuiFont m_previous;
};

template <class S>
void LReportUseFont(S& s, const LGuiFont& font) {
    s.context.font.SetFont(font);
}

template <class S>
void LInvoicePrinterSizeItemColumns(S& s, LReportTable& table, LVColDynamicGlobal* columns,
                                    const int* ids, const LInvoiceStyleOptions* style,
                                    bool compact) {
    LReportSavedFonts<S> saved(s);
    // The body font.
    stTextAttributeSettings body = LReportTableAttributes(style, compact);
    LGuiFont bodyFont = LReportTableMakeFont(s, body, body.fontSize, body.fontWeight);
    // The heading font.
    LGuiFont headingFont;
    if (style && !style->GetOptionBool("UseGlobalTextAttributes")) {
        stTextAttributeSettings heading;
        style->GetHeaderTextAttributes(heading);
        if (compact)
            --heading.fontSize;
        headingFont = LReportTableMakeFont(s, heading, heading.fontSize, heading.fontWeight);
    } else {
        headingFont = LReportTableMakeFont(s, body, body.fontSize, kLFontWeightBold);
    }
    int idCount = 0;
    while (idCount < kLItemColumnIdCount && ids[idCount] >= 0 && ids[idCount] < kLItemColumnEnd)
        ++idCount;
    // The widest cell of each id but the description.
    LReportUseFont(s, bodyFont);
    int widest[kLItemColumnIdCount] = {};
    for (const LReportTableRow* row = table.GetFirstRow(); row; row = row->pNext) {
        int j = 0;
        for (const LReportTableCell* cell = row->GetFirstCell(); cell && j < idCount;
             cell = cell->pNext, ++j) {
            int id = ids[j];
            if (id != kLItemColumnDescription)
                widest[id] = std::max(widest[id], LReportMeasureTextWidth(s, cell->GetText()));
        }
    }
    // The character width of the heading font.
    LReportUseFont(s, headingFont);
    int characterWidth = std::max(1, LReportCharacterWidth(s));
    // Each column: its content in characters, within its cap; never narrower. A column of
    // amounts grows past its cap to its widest amount, which never wraps.
    for (int j = 0; j < idCount && columns[j].title; ++j) {
        int id = ids[j];
        int content = std::max(widest[id], LReportMeasureTextWidth(s, columns[j].title));
        int characters = content / characterWidth + kLItemColumnContentPadding;
        characters = std::min(characters, kLItemColumnCaps[id]);
        if (LItemColumnHoldsAmounts(id))
            characters = std::max(characters, (widest[id] + characterWidth - 1) / characterWidth +
                                                  kLAmountColumnMargin);
        columns[j].width = std::max(columns[j].width, characters);
    }
}

template <class S>
void LReportTablePrinterGetColumns(S& s, const LReportTable& table, int leftMargin, int rightMargin,
                                   LReportTablePrinterColunm* positions,
                                   const LInvoiceStyleOptions* style, bool compact) {
    LReportSavedFonts<S> saved(s);
    // The character width of the large font (it may be 0).
    stTextAttributeSettings attributes = LReportTableAttributes(style, compact);
    LReportUseFont(s,
                   LReportTableMakeFont(s, attributes, attributes.fontSize, attributes.fontWeight));
    long long characterWidth = LReportCharacterWidth(s);
    // The columns' widths and stretch units.
    const LVColDynamicGlobal* columns = table.GetColumns();
    int count = table.GetColumnCount();
    long long sum = 0, stretchUnits = 0;
    for (int j = 0; j < count; ++j) {
        sum += columns[j].width * characterWidth;
        if (columns[j].stretch)
            stretchUnits += columns[j].width;
    }
    // The spare width.
    long long available = int(s.pageWidth) - (leftMargin + rightMargin);
    long long spare = available - 2 * characterWidth * count - sum;
    // Padding and what the stretching columns share; a table too wide narrows its
    // padding and stretches nothing.
    long long padding = characterWidth, extra = spare;
    if (spare < 0) {
        padding = 0;
        if (count > 0)
            padding =
                std::max<long long>(characterWidth - std::ceil(double(-spare) / (2.0 * count)),
                                    std::ceil(double(characterWidth) / count));
        extra = 0;
        stretchUnits = 0;
    }
    // Left to right.
    long long x = leftMargin;
    for (int j = 0; j < count; ++j) {
        long long width = columns[j].width * characterWidth;
        if (stretchUnits > 0 && columns[j].stretch) {
            long long add = columns[j].width * extra / stretchUnits;
            extra -= add;
            stretchUnits -= columns[j].width;
            width += add;
        }
        LReportTablePrinterColunm column;
        column.left = int(x);
        column.textLeft = int(x + padding);
        column.textRight = int(column.textLeft + width);
        column.right = int(column.textRight + padding);
        if (j < kLReportTableMaxColumns)
            positions[j] = column;
        x = column.right;
    }
}

// A table of set columns (a statement's) whose amounts would not fit: each right-aligned
// column grows to its widest text, title included, and the room comes first out of the
// stretching columns, then out of the other columns, each down to its own widest text;
// only what is still missing narrows the padding and shrinks the text when printed.
template <class S>
void LReportTableFitAmountColumns(S& s, const LReportTable& table, LVColDynamicGlobal* columns,
                                  int leftMargin, int rightMargin,
                                  const LInvoiceStyleOptions* style) {
    LReportSavedFonts<S> saved(s);
    // The widest font the table prints its cells in, and the characters of
    // LReportTablePrinterGetColumns.
    stTextAttributeSettings attributes = LReportTableAttributes(style, false);
    LReportUseFont(s,
                   LReportTableMakeFont(s, attributes, attributes.fontSize, attributes.fontWeight));
    const int characterWidth = std::max(1, LReportCharacterWidth(s));
    LReportUseFont(s, LReportTableMakeFont(s, attributes, attributes.fontSize, kLFontWeightBold));
    const int count = std::min(table.GetColumnCount(), kLReportTableMaxColumns);
    int widest[kLReportTableMaxColumns] = {};
    for (int j = 0; j < count; ++j)
        widest[j] = columns[j].title ? LReportMeasureTextWidth(s, columns[j].title) : 0;
    for (const LReportTableRow* row = table.GetFirstRow(); row; row = row->pNext) {
        int j = 0;
        for (const LReportTableCell* cell = row->GetFirstCell(); cell && j < count;
             cell = cell->pNext, ++j)
            widest[j] = std::max(widest[j], LReportMeasureTextWidth(s, cell->GetText()));
    }
    long long sum = 0;
    bool grew = false;
    for (int j = 0; j < count; ++j) {
        widest[j] = (widest[j] + characterWidth - 1) / characterWidth + kLAmountColumnMargin;
        if (columns[j].alignment == kLColumnAlignRight && widest[j] > columns[j].width) {
            columns[j].width = widest[j];
            grew = true;
        }
        sum += columns[j].width;
    }
    if (!grew)
        return;
    // Each column's own padding of a character on either side.
    const long long available =
        (int(s.pageWidth) - leftMargin - rightMargin) / characterWidth - 2LL * count;
    for (bool stretching : {true, false})
        for (int j = 0; j < count && sum > available; ++j) {
            if (columns[j].stretch != stretching || columns[j].alignment == kLColumnAlignRight ||
                columns[j].width <= widest[j])
                continue;
            const long long taken =
                std::min<long long>(columns[j].width - widest[j], sum - available);
            columns[j].width -= int(taken);
            sum -= taken;
        }
}

template <class S>
void LInvoicePrinterMeasureAndAlignTotals(S& s, const LInvoiceStyleOptions* style,
                                          const LReportTable& totals,
                                          LReportTablePrinterColunm* totalsColumns,
                                          const LReportTablePrinterColunm* items, const int* ids) {
    LReportSavedFonts<S> saved(s);
    // The fonts.
    LReportTableFonts fonts = LReportMakeTableFonts(s, LReportTableAttributes(style, false));
    // The amounts end where the last item column's text ends.
    int last = -1;
    while (last + 1 < kLItemColumnIdCount && ids[last + 1] >= 0 && ids[last + 1] < kLItemColumnEnd)
        ++last;
    if (last < 0)
        return;
    LReportTablePrinterColunm& label = totalsColumns[0];
    LReportTablePrinterColunm& amount = totalsColumns[1];
    amount.right = items[last].right;
    amount.textRight = items[last].textRight;
    int padding = items[last].right - items[last].textRight;
    // The widest label and amount, each row in its kind's font.
    int widestLabel = 0, widestAmount = 0;
    for (const LReportTableRow* row = totals.GetFirstRow(); row; row = row->pNext) {
        LReportUseFont(s, fonts.ForKind(row->GetKind()));
        const LReportTableCell* cell = row->GetFirstCell();
        if (cell)
            widestLabel = std::max(widestLabel, LReportMeasureTextWidth(s, cell->GetText()));
        if (cell && cell->pNext)
            widestAmount =
                std::max(widestAmount, LReportMeasureTextWidth(s, cell->pNext->GetText()));
    }
    // Amounts, then labels to their left.
    amount.textLeft = amount.textRight - widestAmount;
    amount.left = amount.textLeft - padding;
    label.right = amount.left;
    label.textRight = label.right - padding;
    label.textLeft = label.textRight - widestLabel;
    label.left = label.textLeft - padding;
}

// The height of the head part and of every row as LReportTablePrinterPrintWithCols prints
// them, without the header row's HeaderVerticalPadding and heading font.
template <class S>
int LReportMeasureTableHeight(S& s, const LReportTable& table,
                              const LReportTablePrinterColunm* positions,
                              const LInvoiceStyleOptions* style, bool compact) {
    LReportSavedFonts<S> saved(s);
    // The fonts.
    LReportTableFonts fonts = LReportMakeTableFonts(s, LReportTableAttributes(style, compact));
    // A line in the bold row font.
    LReportUseFont(s, fonts.boldRow);
    int lineHeight = LReportMeasureTextHeight(s, kLLineHeightSample, int(s.pageWidth));
    int halfLine = lineHeight / 2;
    // A pixel per row for the rules of a style that colours them.
    int rulePixel = style && style->GetOptionInt("TableHorizontalColor") != 0 ? 1 : 0;
    // The head part.
    const LVColDynamicGlobal* columns = table.GetColumns();
    int count = std::min(table.GetColumnCount(), kLReportTableMaxColumns);
    bool titled = false;
    int titleHeight = 0;
    for (int j = 0; j < count; ++j) {
        if (!columns[j].title[0])
            continue;
        titled = true;
        int width = positions[j].textRight - positions[j].textLeft;
        titleHeight = std::max(titleHeight, LReportMeasureTextHeight(s, columns[j].title, width));
    }
    int height = table.ShowsHeaderRow() ? lineHeight : 2 * lineHeight;
    if (titled && table.ShowsHeaderRow())
        height = lineHeight + titleHeight + 2 * halfLine;
    // Every row but spacers.
    LStringLongTemplate<char> text;
    for (const LReportTableRow* row = table.GetFirstRow(); row; row = row->pNext) {
        if (row->GetKind() == kLReportRowSpacer)
            continue;
        LReportUseFont(s, fonts.ForKind(row->GetKind()));
        int rowHeight = 0;
        int j = 0;
        for (const LReportTableCell* cell = row->GetFirstCell(); cell && j < count;
             cell = cell->pNext, ++j) {
            LReportTableCellPrintText(*row, *cell, j, count, text);
            int width = positions[j].textRight - positions[j].textLeft;
            rowHeight = std::max(rowHeight, LReportMeasureCellHeight(s, text.c_str(), width));
        }
        height += lineHeight + rulePixel + rowHeight;
    }
    // The sum.
    return height;
}
