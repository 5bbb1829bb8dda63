#include "app/print/LColumnSizing.h"

#include "app/print/LTotalsTable.h"

#include "tests/app/print/LRecordingSurface.h"
#include "tests/app/print/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using print_test::RecordingPDF;
using print_test::RecordingPrinter;

namespace {

// The recording surface draws a character of a program size p p/2 pixels wide and a line
// p pixels high. Without style the body text is Helvetica 11: rows in 10, a character of
// the large font 5.5 pixels, so "1234567890" is 55 pixels and a character 5.

using Position = std::tuple<int, int, int, int>; // left, text left, right, text right

Position At(const LReportTablePrinterColunm& column) {
    return {column.left, column.textLeft, column.right, column.textRight};
}

const int kDefaultIds[] = {kLItemColumnQuantity,  kLItemColumnItemCode,  kLItemColumnDescription,
                           kLItemColumnUnitPrice, kLItemColumnLineTotal, kLItemColumnEnd};

// The default item columns of a normal invoice, zeroed after the last.
struct ItemColumns {
    LVColDynamicGlobal columns[kLItemColumnListSize] = {};
    ItemColumns() {
        for (int j = 0; kDefaultIds[j] != kLItemColumnEnd; ++j)
            columns[j] = InvoiceTableCols[kDefaultIds[j]];
    }
};

TEST(LColumnSizing, ItemColumnsGrowToTheirContentWithinTheirCaps) {
    RecordingPDF surface;
    ItemColumns items;
    LReportTable table(nullptr, items.columns, kLItemTableFlags);
    // 7 characters: 39 pixels, 7 + 3 characters; a long description is not measured; the
    // line total would take 15 but stops at 13, under its template's 14.
    table.AddRow(kLReportRowDetail,
                 {"1,234.5", "ABC", std::string(80, 'x').c_str(), "¥1,500 ", "¥1,851,750 "});
    // A small-paper row counts for the first two columns.
    table.AddRow(kLReportRowDetail, {"", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"});
    LInvoicePrinterSizeItemColumns(surface, table, items.columns, kDefaultIds, nullptr, false);
    std::vector<int> widths;
    for (int j = 0; j < 5; ++j)
        widths.push_back(items.columns[j].width);
    EXPECT_EQ(widths, (std::vector<int>{10, 14, 14, 10, 14}));
    EXPECT_EQ(items.columns[5].title, nullptr);

    // An amount wider than its column's cap widens the column, so that it never wraps.
    ItemColumns big;
    LReportTable amounts(nullptr, big.columns, kLItemTableFlags);
    amounts.AddRow(kLReportRowDetail, {"1", "A", "x", "¥999,999,999,999 ", "¥1,099,999,999,999 "});
    LInvoicePrinterSizeItemColumns(surface, amounts, big.columns, kDefaultIds, nullptr, false);
    EXPECT_GT(big.columns[3].width, kLItemColumnCaps[kLItemColumnUnitPrice]);
    EXPECT_GT(big.columns[4].width, big.columns[3].width);
    EXPECT_LE(big.columns[0].width, kLItemColumnCaps[kLItemColumnQuantity]);

    // Widths never shrink, and a compact table measures one size smaller: 10 characters
    // of 5 pixels; "1,234.5" is 35 pixels, 7 + 3 characters.
    ItemColumns wide;
    wide.columns[0].width = 12;
    LInvoicePrinterSizeItemColumns(surface, table, wide.columns, kDefaultIds, nullptr, true);
    EXPECT_EQ(wide.columns[0].width, 12);
    ItemColumns compact;
    LReportTable small(nullptr, compact.columns, kLItemTableFlags);
    small.AddRow(kLReportRowDetail, {"12345678901", "", "", "", ""});
    LInvoicePrinterSizeItemColumns(surface, small, compact.columns, kDefaultIds, nullptr, true);
    EXPECT_EQ(compact.columns[0].width, 10) << "11 characters of 5 pixels: 11 + 3, capped";

    // With a style whose global attributes are off the titles are measured in its header
    // text attributes: a 20-pixel header font makes characters of 10 pixels.
    LInvoiceStyleOptions style;
    print_test::MakeStyle(style, {{"HeaderTextFontSize", "20"}});
    ItemColumns styled;
    LInvoicePrinterSizeItemColumns(surface, table, styled.columns, kDefaultIds, &style, false);
    // The body is MS Gothic 12 (6 pixels a character): "1,234.5" is 42 pixels, 4 + 3.
    EXPECT_EQ(styled.columns[0].width, 7);
    EXPECT_EQ(surface.drawnOutsidePage, 0);
}

TEST(LColumnSizing, ColumnPositions) {
    // The default item columns on an A4 PDF with the frame's margins: 47 characters of 5
    // pixels and a padding of 5 on each side of 5 columns leave 202 pixels, all for the
    // description, the only stretching column.
    RecordingPDF surface;
    ItemColumns items;
    LReportTable table(nullptr, items.columns, kLItemTableFlags);
    LReportTablePrinterColunm positions[kLItemColumnListSize];
    LReportTablePrinterGetColumns(surface, table, 54, 54, positions, nullptr, false);
    EXPECT_EQ(std::vector<Position>({At(positions[0]), At(positions[1]), At(positions[2]),
                                     At(positions[3]), At(positions[4])}),
              (std::vector<Position>{{54, 59, 84, 79},
                                     {84, 89, 124, 119},
                                     {124, 129, 406, 401},
                                     {406, 411, 461, 456},
                                     {461, 466, 541, 536}}));

    // Three stretching columns of 7, 11 and 10 characters share 300 pixels: 7/28 of it,
    // then 11/21 of the rest, then what is left.
    const LVColDynamicGlobal shares[] = {{"日付", 7, 0, true},
                                         {"得意先", 11, 0, true},
                                         {"番号", 10, 0, true},
                                         {nullptr, -1, 4, false}};
    LReportTable report(nullptr, shares, kLReportTableFlags);
    // 140 + 2 x 5 x 3 + 300 = 470 pixels between the margins.
    LReportTablePrinterGetColumns(surface, report, 0, int(surface.pageWidth) - 470, positions,
                                  nullptr, false);
    EXPECT_EQ(positions[0].textRight - positions[0].textLeft, 35 + 75);
    EXPECT_EQ(positions[1].textRight - positions[1].textLeft, 55 + 11 * 225 / 21);
    EXPECT_EQ(positions[2].textRight - positions[2].textLeft, 50 + 225 - 11 * 225 / 21);
    EXPECT_EQ(positions[2].right, 470);

    // Too wide for the page: the padding shrinks and nothing stretches. 4 columns of 30
    // characters leave 487 - 40 - 600 = -153: padding max(5 - 20, ceil(5 / 4)) = 2.
    const LVColDynamicGlobal wide[] = {{"a", 30, 0, true},
                                       {"b", 30, 0, false},
                                       {"c", 30, 0, false},
                                       {"d", 30, 0, false},
                                       {nullptr, -1, 4, false}};
    LReportTable tooWide(nullptr, wide, kLReportTableFlags);
    LReportTablePrinterGetColumns(surface, tooWide, 54, 54, positions, nullptr, false);
    EXPECT_EQ(At(positions[0]), (Position{54, 56, 208, 206}));
    EXPECT_EQ(positions[3].right, 54 + 4 * 154);

    // On a printer of scale 2 the fonts double: characters of 11 pixels (110 / 10).
    RecordingPrinter printer(1190, 1684, 144);
    printer.scale = 2;
    LReportTablePrinterGetColumns(printer, table, 108, 108, positions, nullptr, false);
    EXPECT_EQ(At(positions[0]), (Position{108, 119, 174, 163}));
    EXPECT_EQ(positions[4].right, 1190 - 108);
}

TEST(LColumnSizing, AtMost32ColumnsArePositioned) {
    RecordingPDF surface;
    std::vector<LVColDynamicGlobal> columns(34, LVColDynamicGlobal{"x", 1, 0, false});
    columns.push_back({nullptr, -1, 4, false});
    LReportTable table(nullptr, columns.data(), kLReportTableFlags);
    LReportTablePrinterColunm positions[kLReportTableMaxColumns + 1];
    positions[kLReportTableMaxColumns].left = -7;
    LReportTablePrinterGetColumns(surface, table, 0, 0, positions, nullptr, false);
    EXPECT_EQ(positions[kLReportTableMaxColumns].left, -7);
    EXPECT_GT(positions[kLReportTableMaxColumns - 1].left, 0);
}

TEST(LColumnSizing, TotalsHangFromTheLastItemColumn) {
    RecordingPDF surface;
    const LReportTablePrinterColunm items[] = {
        {54, 59, 84, 79}, {84, 89, 406, 401}, {406, 411, 541, 536}};
    const int ids[] = {kLItemColumnQuantity, kLItemColumnDescription, kLItemColumnLineTotal,
                       kLItemColumnEnd};
    LReportTable totals(nullptr, InvoiceSubTotalTableCols, kLTotalsTableFlags);
    totals.AddRow(kLReportRowDetail, {"小計", "¥1,000"});
    // A final row is measured bold, one size below the body: 7 characters of 5 pixels.
    totals.AddRow(kLReportRowFinal, {"合計", "¥11,100"});
    LReportTablePrinterColunm placed[2];
    LInvoicePrinterMeasureAndAlignTotals(surface, nullptr, totals, placed, items, ids);
    EXPECT_EQ(At(placed[1]), (Position{496, 501, 541, 536}));
    EXPECT_EQ(At(placed[0]), (Position{476, 481, 496, 491}));

    // A label wider than the item table reaches left of it.
    totals.AddRow(kLReportRowDetail, {std::string(120, 'x').c_str(), ""});
    LInvoicePrinterMeasureAndAlignTotals(surface, nullptr, totals, placed, items, ids);
    EXPECT_EQ(placed[0].left, 496 - 5 - 600 - 5);
    EXPECT_LT(placed[0].left, items[0].left);
}

TEST(LColumnSizing, TableHeight) {
    RecordingPDF surface;
    const LReportTablePrinterColunm positions[] = {{0, 5, 100, 95}, {100, 105, 200, 195}};
    // Three totals rows without titles, the header flag set: a line (10, "0" in the bold
    // row font) plus three times a line and a row.
    LReportTable totals(nullptr, InvoiceSubTotalTableCols, kLTotalsTableFlags);
    totals.AddRow(kLReportRowDetail, {"小計", "1"});
    totals.AddRow(kLReportRowDetail, {"消費税", "2"});
    totals.AddRow(kLReportRowFinal, {"合計", "3"});
    EXPECT_EQ(LReportMeasureTableHeight(surface, totals, positions, nullptr, false), 10 + 3 * 20);
    EXPECT_EQ(LReportMeasureTableHeight(surface, totals, positions, nullptr, true), 9 + 3 * 18);
    // A spacer adds nothing; a row wrapping to two lines adds a line more; an indent and
    // a trailing unit counts in the width: 16 + 3 characters of 5 pixels wrap at 18.
    totals.AddRow(kLReportRowSpacer, {"x", "y"});
    totals.AddRow(kLReportRowDetail, 1, 1, false, {"", std::string(16, 'y').c_str()});
    EXPECT_EQ(LReportMeasureTableHeight(surface, totals, positions, nullptr, false),
              10 + 3 * 20 + 10 + 20);

    // Titles: a line, the tallest title wrapped in its column, and two half lines; a
    // style that colours its rules adds a pixel a row.
    std::string longTitle(30, 't');
    const LVColDynamicGlobal titled[] = {
        {"日付", 10, 0, false}, {longTitle.c_str(), 10, 0, false}, {nullptr, -1, 4, false}};
    LReportTable report(nullptr, titled, kLReportTableFlags);
    report.AddRow(kLReportRowDetail, {"a", "b"});
    EXPECT_EQ(LReportMeasureTableHeight(surface, report, positions, nullptr, false),
              10 + 20 + 10 + 20);
    LInvoiceStyleOptions style;
    print_test::MakeStyle(style, {{"TableHorizontalColor", "2"}, {"OtherTextFontSize", "11"}});
    EXPECT_EQ(LReportMeasureTableHeight(surface, report, positions, &style, false),
              10 + 20 + 10 + 21);
    // Without the header flag the head is two lines whatever the titles.
    report.SetFlags(kLRemittanceTableFlags);
    EXPECT_EQ(LReportMeasureTableHeight(surface, report, positions, nullptr, false), 20 + 20);
}

} // namespace

namespace {

TEST(LColumnSizing, EveryOperationGivesTheFontSlotsBack) {
    RecordingPDF surface;
    LReportSelectFont(surface, LReportMakeFont(20, kLFontWeightRegular, false, "IPAMincho"));
    LReportSelectFont(surface, LReportMakeFont(30, kLFontWeightBold, true, "IPAGothic"));
    auto slots = [&] {
        return std::make_tuple(print_test::FaceOf(surface.context.font),
                               print_test::ProgramSize(surface.context.font),
                               print_test::FaceOf(surface.context.previousFont),
                               print_test::ProgramSize(surface.context.previousFont));
    };
    auto entry = slots();
    ItemColumns items;
    LReportTable table(nullptr, items.columns, kLItemTableFlags);
    table.AddRow(kLReportRowFinal, {"1", "2", "3", "4", "5"});
    LReportTablePrinterColunm positions[kLItemColumnListSize];
    LInvoicePrinterSizeItemColumns(surface, table, items.columns, kDefaultIds, nullptr, false);
    EXPECT_EQ(slots(), entry);
    LReportTablePrinterGetColumns(surface, table, 54, 54, positions, nullptr, false);
    EXPECT_EQ(slots(), entry);
    LReportTablePrinterColunm placed[2];
    LInvoicePrinterMeasureAndAlignTotals(surface, nullptr, table, placed, positions, kDefaultIds);
    EXPECT_EQ(slots(), entry);
    LReportMeasureTableHeight(surface, table, positions, nullptr, false);
    EXPECT_EQ(slots(), entry);
}

} // namespace
