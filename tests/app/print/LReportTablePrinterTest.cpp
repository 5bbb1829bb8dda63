#include "app/print/LReportTablePrinter.h"

#include "app/print/LTotalsTable.h"
#include "tests/app/print/LRecordingSurface.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;

namespace {

// The recording surface: a character of program size p is p/2 pixels wide, a line p
// pixels high. Without style the rows are in Helvetica 10 (line 10, half line 5) and the
// titles in its bold; the A4 frame of default margins runs from 54 to 788. A row takes
// 5 + 10 + 5 pixels and a pixel of rule: 21.

const LVColDynamicGlobal kColumns[] = {{"番号", 6, kLColumnAlignLeft, false},
                                       {"品名", 14, kLColumnAlignLeft, true},
                                       {"金額", 10, kLColumnAlignCentre, false},
                                       {nullptr, -1, 4, false}};

std::string RowLabel(int n) {
    return "行" + std::to_string(n);
}

// A three-column table of count rows "行n", a description and an amount.
void AddRows(LReportTable& table, int count) {
    for (int n = 1; n <= count; ++n)
        table.AddRow(kLReportRowDetail, {RowLabel(n).c_str(), "ボールペン", "¥1,000"});
}

// Prints the table on a page that is already open, as a composer does.
template <class S>
struct Printout {
    S& surface;
    LOptions options;
    LReportLayoutData frame;
    LReportTablePrinterColunm columns[kLReportTableMaxColumns];
    unsigned long page = 1;

    Printout(S& s, bool smallPaper = false) : surface(s), frame(options, s, smallPaper, nullptr) {}

    bool Print(const LReportTable& table, int& y, int following = 0, int reserve = 0,
               bool drawFrame = true, const LInvoiceStyleOptions* style = nullptr) {
        LReportTablePrinterGetColumns(surface, table, frame.left, frame.left, columns, nullptr,
                                      false);
        return LReportTablePrinterPrintWithCols(surface, table, y, frame, columns, page, following,
                                                reserve, drawFrame, style, false);
    }
};

std::vector<RecordedOp> Ops(const print_test::Recorder& surface, RecordedOp::Kind kind,
                            int page = 0) {
    std::vector<RecordedOp> found;
    for (const RecordedOp& op : surface.Of(kind))
        if (page == 0 || op.page == page)
            found.push_back(op);
    return found;
}

// The y of each text drawn, by text.
std::map<std::string, std::vector<double>> TextTops(const print_test::Recorder& surface, int page) {
    std::map<std::string, std::vector<double>> tops;
    for (const RecordedOp& op : Ops(surface, RecordedOp::kText, page))
        tops[op.text].push_back(op.y);
    return tops;
}

// The rows "行n" drawn on each page, in order.
std::vector<std::vector<int>> RowsByPage(const print_test::Recorder& surface) {
    std::vector<std::vector<int>> pages(surface.pagesStarted);
    for (const RecordedOp& op : Ops(surface, RecordedOp::kText))
        if (op.text.rfind("行", 0) == 0)
            pages[op.page - 1].push_back(std::stoi(op.text.substr(std::string("行").size())));
    return pages;
}

TEST(LReportTablePrinter, PaginatesA120RowTable) {
    RecordingPDF surface;
    LReportStartPage(surface);
    LReportSelectFont(surface, LReportMakeFont(30, kLFontWeightBold, false, "IPAMincho"));
    LReportTable table(nullptr, kColumns, kLItemTableFlags);
    table.SetPageFooterLabel("ラベル");
    AddRows(table, 120);
    Printout<RecordingPDF> printout(surface);
    int y = 100;
    ASSERT_TRUE(printout.Print(table, y));

    // Page 1 from 100: the header at 105, rows from 125 while a row's top leaves 15
    // pixels (half a line and a line): 31 rows. Later pages from the frame's top, 54:
    // the header at 59, rows from 79: 34 rows.
    auto pages = RowsByPage(surface);
    ASSERT_EQ(pages.size(), 4u);
    std::vector<size_t> sizes;
    std::vector<int> all;
    for (const auto& rows : pages) {
        sizes.push_back(rows.size());
        all.insert(all.end(), rows.begin(), rows.end());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{31, 34, 34, 21}));
    for (int n = 1; n <= 120; ++n)
        ASSERT_EQ(all[n - 1], n) << "each row once, in order";
    const double headerTops[] = {105, 59, 59, 59};
    const double firstRowTops[] = {125, 79, 79, 79};
    for (int page = 1; page <= 4; ++page) {
        auto tops = TextTops(surface, page);
        for (const char* title : {"番号", "品名", "金額"})
            EXPECT_EQ(tops[title], std::vector<double>{headerTops[page - 1]}) << page;
        EXPECT_EQ(tops[RowLabel(pages[page - 1][0])][0], firstRowTops[page - 1]) << page;
        EXPECT_EQ(tops[RowLabel(pages[page - 1][1])][0], firstRowTops[page - 1] + 21) << page;
    }
    // Three pages ended inside, each with its label; the counter stands at the fourth.
    EXPECT_EQ(Ops(surface, RecordedOp::kEndPage).size(), 3u);
    EXPECT_EQ(printout.page, 4u);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(TextTops(surface, page).count("ラベル ページ " + std::to_string(page)), 1u);
    EXPECT_EQ(surface.drawnOutsidePage, 0);

    // Every second row shaded, across the pages: row 2 from half a line above its text,
    // as high as the row and a line.
    auto fills = Ops(surface, RecordedOp::kFill);
    ASSERT_EQ(fills.size(), 60u);
    EXPECT_EQ(fills[0].y, 125 + 21 - 5);
    EXPECT_EQ(fills[0].height, 20);
    EXPECT_EQ(fills[0].x, printout.columns[0].left + 1);
    EXPECT_EQ(fills[0].colour, LGuiColorAlpha(224, 224, 224, 255));

    // The last row ends at 79 + 20 x 21 + 16; the frame closes 0.2 inch (14 pixels)
    // above the bottom limit, and so does y.
    EXPECT_EQ(y, 788 - 14);
    auto last = Ops(surface, RecordedOp::kLine, 4).back();
    EXPECT_EQ(last.x, printout.columns[2].right);
    EXPECT_EQ(last.y2, 788 - 14);
    // The caller's font is back, the text black.
    EXPECT_EQ(print_test::FaceOf(surface.context.font), "IPAMincho");
    EXPECT_EQ(surface.context.textColor, LGuiColorAlpha(0, 0, 0, 255));
}

// The same table in a real PDF: every page begins with the column titles, every row is
// there once and in order, nothing runs below the frame, and each page carries its label.
TEST(LReportTablePrinter, PaginatesA120RowTableInARealPdf) {
    std::string path = image_test::TempPath("table-120.pdf");
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        ASSERT_TRUE(writer.IsOpen());
        LReportStartPage(writer);
        LReportSetDefaultStroke(writer);
        LReportTable table(nullptr, kColumns, kLItemTableFlags);
        table.SetPageFooterLabel("請求書番号INV1");
        AddRows(table, 120);
        Printout<LPDFWriter> printout(writer);
        int y = 100;
        ASSERT_TRUE(printout.Print(table, y));
        LReportPageHeaderFooter(writer, table, printout.page, printout.frame, nullptr);
        PrintingFunction_EndPage(writer, nullptr);
        ASSERT_TRUE(writer.Finish());
    }
    int pages = std::stoi(print_test::PdfInfo(path, "Pages"));
    EXPECT_GE(pages, 3) << "120 rows take more than two pages";
    int next = 1;
    for (int page = 1; page <= pages; ++page) {
        std::string text =
            paint_test::ToolOutput({"pdftotext", "-layout", "-enc", "UTF-8", "-f",
                                    std::to_string(page), "-l", std::to_string(page), path, "-"});
        std::istringstream lines(text);
        std::string line, first;
        while (first.empty() && std::getline(lines, line))
            if (line.find_first_not_of(' ') != std::string::npos)
                first = line;
        EXPECT_NE(first.find("番号"), std::string::npos) << page << ": " << first;
        EXPECT_NE(first.find("品名"), std::string::npos) << page << ": " << first;
        EXPECT_NE(first.find("金額"), std::string::npos) << page << ": " << first;
        while (std::getline(lines, line)) {
            size_t at = line.find("行");
            if (at == std::string::npos)
                continue;
            EXPECT_EQ(std::stoi(line.substr(at + std::string("行").size())), next) << page;
            ++next;
        }
        EXPECT_NE(text.find("請求書番号INV1 ページ " + std::to_string(page)), std::string::npos)
            << page;
        for (const print_test::PdfWord& word : print_test::PdfWords(path, page))
            if (word.text.rfind("行", 0) == 0) {
                EXPECT_LE(word.yMax, 788) << page << " " << word.text;
            }
    }
    EXPECT_EQ(next, 121);
}

TEST(LReportTablePrinter, TheLastRowStaysWithTheFollowingBlock) {
    // Two rows from 702: the last row's top is 748, 40 pixels above the bottom limit.
    struct Case {
        const char* what;
        LReportTableFlags flags;
        int rows;
        int following;
        int expectedPage;
    } cases[] = {
        {"room for the row, not for 50 pixels of totals", kLItemTableFlags, 2, 50, 2},
        {"room for the row and the gap", kLItemTableFlags, 2, 10, 1},
        {"a totals block keeps no room below it", kLTotalsTableFlags, 2, 50, 1},
        // Its row stays; the page still ends below it, so that the block goes on the next.
        {"a one-row table never moves its row", kLItemTableFlags, 1, 50, 1},
    };
    for (const Case& c : cases) {
        RecordingPDF surface;
        LReportStartPage(surface);
        LReportTable table(nullptr, kColumns, c.flags);
        AddRows(table, c.rows);
        Printout<RecordingPDF> printout(surface);
        int y = c.rows == 2 ? 702 : 723;
        ASSERT_TRUE(printout.Print(table, y, c.following));
        auto pages = RowsByPage(surface);
        ASSERT_GE(int(pages.size()), c.expectedPage) << c.what;
        EXPECT_EQ(pages[c.expectedPage - 1].back(), c.rows) << c.what;
    }
}

// A row taller than the space left: its first part down to the bottom limit, the rest
// on the next page under the repeated header, with no text lost.
TEST(LReportTablePrinter, SplitsARowAcrossPages) {
    RecordingPDF surface;
    LReportStartPage(surface);
    LReportTable table(nullptr, kColumns, kLItemTableFlags);
    table.AddRow(kLReportRowDetail, {"行1", "短い", "1"});
    std::string description;
    for (int line = 0; line < 40; ++line)
        description += "明細" + std::to_string(line % 10) + "\n";
    table.AddRow(kLReportRowDetail, {"行2", description.c_str(), "2"});
    table.AddRow(kLReportRowDetail, {"行3", "後", "3"});
    Printout<RecordingPDF> printout(surface);
    int y = 600;
    ASSERT_TRUE(printout.Print(table, y));
    ASSERT_EQ(surface.pagesStarted, 2);

    // Row 2's text starts at 646: the 142 pixels left hold 14 lines.
    std::string parts;
    std::vector<int> pagesOfParts;
    for (const RecordedOp& op : Ops(surface, RecordedOp::kText)) {
        if (op.text.find("明細") == std::string::npos)
            continue;
        parts += op.text;
        pagesOfParts.push_back(op.page);
        EXPECT_EQ(op.y, op.page == 1 ? 646 : 79);
    }
    EXPECT_EQ(parts, description);
    EXPECT_EQ(pagesOfParts, (std::vector<int>{1, 2}));
    auto first = Ops(surface, RecordedOp::kText, 1);
    auto it = std::find_if(first.begin(), first.end(),
                           [](const RecordedOp& op) { return op.text.rfind("明細", 0) == 0; });
    ASSERT_NE(it, first.end());
    EXPECT_EQ(std::count(it->text.begin(), it->text.end(), '\n'), 13);
    // The row's shading stops at the bottom limit on the first page.
    auto fills = Ops(surface, RecordedOp::kFill, 1);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].y + fills[0].height, 788 + 10 - 5);
    // The label of row 2 is drawn once, on the first page; the header again on the second.
    EXPECT_EQ(TextTops(surface, 1)["行2"].size(), 1u);
    EXPECT_EQ(TextTops(surface, 2).count("行2"), 0u);
    EXPECT_EQ(TextTops(surface, 2)["番号"], std::vector<double>{59});
    EXPECT_EQ(TextTops(surface, 2).count("行3"), 1u);
}

TEST(LReportTablePrinter, AMegabyteDescriptionWithoutBreaksStaysInItsCell) {
    RecordingPDF surface;
    LReportStartPage(surface);
    LReportTable table(nullptr, kColumns, kLItemTableFlags);
    std::string description;
    for (int i = 0; description.size() < (1u << 20); ++i)
        description += char('a' + i % 26);
    table.AddRow(kLReportRowDetail, {"行1", description.c_str(), "¥1,000"});
    table.AddRow(kLReportRowDetail, {"行2", "後", "2"});
    Printout<RecordingPDF> printout(surface);
    int y = 100;
    ASSERT_TRUE(printout.Print(table, y));

    const LReportTablePrinterColunm& cell = printout.columns[1];
    std::string parts;
    int pieces = 0;
    for (const RecordedOp& op : Ops(surface, RecordedOp::kText)) {
        if (op.text.empty() ||
            op.text.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
            continue;
        SCOPED_TRACE(op.page);
        ++pieces;
        parts += op.text;
        // Characters of 5 pixels, lines of 10, between the frame's top and bottom (54, 788).
        size_t perLine = size_t(op.width) / 5;
        double height = double((op.text.size() + perLine - 1) / perLine * 10);
        ASSERT_GE(op.x, cell.left);
        ASSERT_LE(op.x + op.width, cell.right);
        ASSERT_GE(op.y, 54);
        ASSERT_LE(op.y + height, 788);
    }
    EXPECT_EQ(parts, description);
    EXPECT_EQ(pieces, surface.pagesStarted);
    EXPECT_GT(surface.pagesStarted, 100);
}

TEST(LReportTablePrinter, SmallPaper) {
    RecordingPDF surface(164, 600, 72);
    LReportStartPage(surface);
    const LVColDynamicGlobal columns[] = {
        {"品名", 11, 0, true}, {"合計", 9, 1, false}, {nullptr, -1, 4, false}};
    LReportTable table(nullptr, columns, kLItemTableFlags);
    for (int n = 1; n <= 40; ++n)
        table.AddRow(kLReportRowDetail, {RowLabel(n).c_str(), "¥100"})
            ->SetCellFlags(1, kLReportCellOverline);
    // A row of 60 lines cannot stay on one roll page.
    std::string tall;
    for (int line = 0; line < 60; ++line)
        tall += "x\n";
    table.AddRow(kLReportRowDetail, {tall.c_str(), ""});
    table.AddRow(kLReportRowDetail, {"行41", ""});
    Printout<RecordingPDF> printout(surface, true);
    int y = 30;
    ASSERT_TRUE(printout.Print(table, y));

    // Pages end at the paper's bottom and go on at y = 0, without furniture; no shading,
    // no frame, no cell lines; the counter stays.
    EXPECT_EQ(surface.pagesStarted, 3);
    EXPECT_EQ(printout.page, 1u);
    EXPECT_TRUE(Ops(surface, RecordedOp::kFill).empty());
    for (const RecordedOp& line : Ops(surface, RecordedOp::kLine))
        EXPECT_EQ(line.y, line.y2) << "only the rules under the header and the rows";
    for (const RecordedOp& text : Ops(surface, RecordedOp::kText))
        EXPECT_EQ(text.text.find("ページ"), std::string::npos);
    EXPECT_EQ(TextTops(surface, 2)["品名"], std::vector<double>{5}) << "the header at 0 + 5";
    // After the split row the header is no longer repeated.
    int lastPage = surface.pagesStarted;
    EXPECT_EQ(TextTops(surface, lastPage).count("品名"), 0u);
    EXPECT_EQ(TextTops(surface, lastPage).count("行41"), 1u);
    // y stays below the last row.
    EXPECT_EQ(y, TextTops(surface, lastPage)["行41"][0] + 10 + 5 + 1);
}

// A page the printer starts that can take nothing of what is left ends the printout with
// an error instead of an endless run of pages.
TEST(LReportTablePrinter, EndsWhenAPageCanTakeNothing) {
    struct Case {
        const char* what;
        print_test::Fields style;
        int following;
        int frameTop;
        int startY;
        bool printed;
    } cases[] = {
        {"a header taller than a page", {{"HeaderVerticalPadding", "2000"}}, 0, 0, 100, false},
        {"rows in a font taller than a page", {{"OtherTextFontSize", "1000"}}, 0, 0, 100, false},
        {"margins that leave no room for a line", {}, 0, 780, 770, false},
        // Printed at the top of a page of its own; the block below breaks its own page.
        {"a following block taller than a page", {}, 2000, 0, 100, true},
    };
    for (const Case& c : cases) {
        RecordingPDF surface;
        LReportStartPage(surface);
        LInvoiceStyleOptions style;
        print_test::MakeStyle(style, c.style);
        LReportTable table(nullptr, kColumns, kLItemTableFlags);
        AddRows(table, 3);
        Printout<RecordingPDF> printout(surface);
        if (c.frameTop)
            printout.frame.top = c.frameTop;
        int y = c.startY;
        EXPECT_EQ(printout.Print(table, y, c.following, 0, true, &style), c.printed) << c.what;
        EXPECT_LE(surface.pagesStarted, 3) << c.what;
        EXPECT_EQ(surface.openPages, 1) << c.what;
    }
}

TEST(LReportTablePrinter, StyleDecoration) {
    RecordingPDF surface;
    LReportStartPage(surface);
    LInvoiceStyleOptions style;
    print_test::MakeStyle(style, {{"Colors", "2"},
                                  {"Color1Red", "200"},
                                  {"Color1Green", "0"},
                                  {"Color1Blue", "0"},
                                  {"Color2Red", "0"},
                                  {"Color2Green", "0"},
                                  {"Color2Blue", "200"},
                                  {"ItemTableHeaderColor", "2"},
                                  {"TableHeaderSeparators", "1"},
                                  {"TableHorizontalColor", "0"},
                                  {"TableVerticalColor", "1"},
                                  {"ShadeAlternateLines", "1"},
                                  {"HeaderVerticalPadding", "6"},
                                  {"TableHeadingTextColor", "1"},
                                  {"OtherTextFontSize", "11"}});
    LReportTable table(nullptr, kColumns, kLItemTableFlags);
    AddRows(table, 3);
    Printout<RecordingPDF> printout(surface);
    int y = 100;
    ASSERT_TRUE(printout.Print(table, y, 0, 0, true, &style));
    int left = printout.columns[0].left, right = printout.columns[2].right;

    // Titles in the table-heading attributes (Helvetica 12 bold, colour 1), 3 pixels
    // down; the header 12 + 6 high; the band as high as the header and a line, in colour 2.
    auto title = TextTops(surface, 1);
    EXPECT_EQ(title["番号"], std::vector<double>{105 + 3});
    auto texts = Ops(surface, RecordedOp::kText);
    EXPECT_EQ(texts[0].fontSize, 12);
    EXPECT_EQ(texts[0].fontWeight, kLFontWeightBold);
    EXPECT_EQ(texts[0].colour, LGuiColorAlpha(200, 0, 0, 255));
    EXPECT_EQ(texts[3].colour, LGuiColorAlpha(0, 0, 0, 255)) << "rows in the body colour";
    auto fills = Ops(surface, RecordedOp::kFill);
    ASSERT_EQ(fills.size(), 2u) << "the band and the second row";
    EXPECT_EQ(std::vector<double>({fills[0].x, fills[0].y, fills[0].width, fills[0].height}),
              std::vector<double>({double(left), 100, double(right - left), 18 + 10}));
    EXPECT_EQ(fills[0].colour, LGuiColorAlpha(0, 0, 200, 255));
    // No horizontal rules, so rows follow each other every 20 pixels.
    EXPECT_EQ(title["行2"][0] - title["行1"][0], 20);
    EXPECT_EQ(fills[1].y, title["行2"][0] - 5);
    auto lines = Ops(surface, RecordedOp::kLine);
    for (const RecordedOp& line : lines) {
        EXPECT_EQ(line.x, line.x2) << "vertical lines only";
        EXPECT_EQ(line.colour, LGuiColorAlpha(200, 0, 0, 255));
    }
    // Separators through the band, then the frame's verticals down to the close limit.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].y2, 100 + 28 - 1);
    EXPECT_EQ(lines[7].y2, 788 - 14);
}

// A shaded last row that splits while the room kept for what follows exceeds the room
// left: its band never has a negative height and never covers the rows above it.
TEST(LReportTablePrinter, ShadedSplitLastRowCoversNoPrintedRow) {
    RecordingPDF surface;
    LReportStartPage(surface);
    LInvoiceStyleOptions style;
    print_test::MakeStyle(style, {{"Colors", "1"},
                                  {"Color1Red", "200"},
                                  {"Color1Green", "0"},
                                  {"Color1Blue", "0"},
                                  {"ShadeAlternateLines", "1"}});
    LReportTable table(nullptr, kColumns, kLItemTableFlags);
    AddRows(table, 11);
    std::string tall;
    for (int n = 0; n < 100; ++n)
        tall += "ボールペン\n";
    table.AddRow(kLReportRowDetail, {RowLabel(12).c_str(), tall.c_str(), "¥1,000"});
    Printout<RecordingPDF> printout(surface);
    int y = 100;
    ASSERT_TRUE(printout.Print(table, y, 600, 0, true, &style));
    double row11Bottom = TextTops(surface, 1)[RowLabel(11)].at(0) + 10;
    auto fills = Ops(surface, RecordedOp::kFill, 1);
    ASSERT_FALSE(fills.empty());
    for (const RecordedOp& fill : fills) {
        EXPECT_GE(fill.height, 0);
        if (fill.y > TextTops(surface, 1)[RowLabel(10)].at(0)) {
            EXPECT_GE(fill.y, row11Bottom) << "the band starts below row 11";
        }
    }
}

TEST(LReportTablePrinter, CellLinesAndTheClosingPosition) {
    RecordingPDF surface;
    LReportStartPage(surface);
    LReportTable table(nullptr, kColumns, kLItemTableFlags);
    table.AddRow(kLReportRowDetail, {"行1", "", "100"});
    LReportTableRow* total = table.AddRow(kLReportRowFinal, 0, 0, true, {"合計", "", "100"});
    total->SetCellFlags(2, kLReportCellOverline | kLReportCellDoubleUnderline);
    Printout<RecordingPDF> printout(surface);
    int y = 100;
    // 40 pixels of totals and 100 of notes below: the frame closes at 788 - 154.
    ASSERT_TRUE(printout.Print(table, y, 40, 100));
    EXPECT_EQ(y, 788 - 154);
    const LReportTablePrinterColunm& amount = printout.columns[2];
    int top = int(TextTops(surface, 1)["合計"][0]);
    std::vector<std::vector<int>> cellLines;
    for (const RecordedOp& line : Ops(surface, RecordedOp::kLine))
        if (line.x == amount.textLeft || line.x == amount.left)
            cellLines.push_back({int(line.x), int(line.y), int(line.x2), int(line.y2)});
    EXPECT_EQ(cellLines, (std::vector<std::vector<int>>{
                             {amount.textLeft, top + 12, amount.textRight, top + 12},
                             {amount.textLeft, top + 14, amount.textRight, top + 14},
                             {amount.textLeft, top - 2, amount.textRight, top - 2},
                             {amount.left, top + 12, amount.right, top + 12},
                             {amount.left, 100, amount.left, 788 - 154},
                         }));
    // The total row is bold.
    EXPECT_EQ(Ops(surface, RecordedOp::kText).back().fontWeight, kLFontWeightBold);

    // A totals block without titles: no header, no frame, y 0.2 inch above the reserve.
    RecordingPDF second;
    LReportStartPage(second);
    LReportTable totals(nullptr, InvoiceSubTotalTableCols, kLTotalsTableFlags);
    totals.AddRow(kLReportRowFinal, {"合計", "¥100"});
    Printout<RecordingPDF> totalsPrintout(second);
    y = 300;
    ASSERT_TRUE(totalsPrintout.Print(totals, y, 40, 100, false));
    EXPECT_EQ(y, 788 - 100 - 14);
    EXPECT_TRUE(Ops(second, RecordedOp::kLine).empty()) << "no header extent to rule";

    // An empty table with a header: its header and its frame down to the close limit.
    RecordingPDF third;
    LReportStartPage(third);
    LReportTable empty(nullptr, kColumns, kLItemTableFlags);
    Printout<RecordingPDF> emptyPrintout(third);
    y = 100;
    ASSERT_TRUE(emptyPrintout.Print(empty, y));
    EXPECT_EQ(Ops(third, RecordedOp::kText).size(), 3u);
    EXPECT_EQ(y, 788 - 14);
}

} // namespace
