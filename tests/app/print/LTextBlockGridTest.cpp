/*
 * Checks how the blocks of a printed header are laid out in a grid of four rows and three columns.
 * The first tests feed fixed numbers to the functions that widen a block, read the grid from a
 * style and place the cells. The walk test joins these, with a callback that records cells and
 * moves y instead of printing. The last two tests send a filled header through DrawHeader, into a
 * PDF file and into a bitmap, and look for words and pixels where the same arithmetic puts them.
 */
#include "app/print/LTextBlockGrid.h"

#include "app/print/LAddressBlocks.h"
#include "app/print/LCompanyDetailsBlock.h"
#include "app/print/LCompanyLogo.h"
#include "app/print/LDocumentTitle.h"
#include "app/print/LInvoiceDetailsBlock.h"
#include "llib/graphics/LImagePainter.h"
#include "tests/app/print/HeaderTestSupport.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using print_test::kGreen;
using print_test::kRed;
using print_test::MakeStyle;
using print_test::RecordingPDF;
using print_test::SameColour;

namespace {

constexpr int N = eTextBlockNone;
constexpr int kTitle = eTextBlockTitle;
constexpr int kCompany = eTextBlockCompany;
constexpr int kDetails = eTextBlockDetails;
constexpr int kLogo = eTextBlockLogo;
constexpr int kBillTo = eTextBlockBillTo;
constexpr int kShipTo = eTextBlockShipTo;

// Stored alignment of the other text.
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kCentre = 2;

} // namespace

// At 72 pixels per inch the ideal widths are: title and details 216, company, bill-to and
// ship-to 270, logo 144, any other kind 180.
TEST(InvoiceStyleTextBlockIdealWidthAdjust, GrowIntoEmptyNeighbours) {
    // A block grows by what it lacks to its ideal width, as far as free cells allow. When two
    // outer blocks want more than the middle cell holds, they split it in proportion to what they
    // lack: with cells of 100 the company lacks 170 and the details 116, so they get 100 * 170 /
    // 286 = 59 and 100 * 116 / 286 = 40, both cut down.
    struct Case {
        const char* name;
        int row[3];
        // Alignment picks the direction when a middle block has free cells on both sides: left
        // keeps x, right moves it by the whole growth (216 - 150 = 66), centred by half (33). With
        // one free side the block grows to that side whatever its alignment.
        int alignment;
        int cellWidth;
        int column;
        // Change of x. It is zero or negative, since growing to the left moves the left edge and
        // keeps the right one: the bill-to block lacks 270 - 100 = 170, which two free cells of
        // 100 can give.
        int moved;
        // The cell width is the lower limit, so 300 stays although the company's ideal is 270. A
        // centred block gains at most one cell in total: the company lacks 170 but gets 100, 50 on
        // each side.
        int width;
    } cases[] = {
        {"company grows right", {kCompany, N, kDetails}, kLeft, 175, 0, 0, 270},
        {"details share the middle", {kCompany, N, kDetails}, kLeft, 175, 2, -41, 216},
        {"narrow company shares in proportion", {kCompany, N, kDetails}, kLeft, 100, 0, 0, 159},
        {"narrow details share in proportion", {kCompany, N, kDetails}, kLeft, 100, 2, -40, 140},
        {"outer blocks never overlap", {kCompany, N, kLogo}, kLeft, 100, 0, 0, 179},
        {"the logo's share", {kCompany, N, kLogo}, kLeft, 100, 2, -20, 120},
        {"right block too narrow only", {kCompany, N, kLogo}, kLeft, 150, 0, 0, 270},
        {"centred alone in the middle", {N, kTitle, N}, kCentre, 150, 1, -33, 216},
        {"centred grows by at most a cell", {N, kCompany, N}, kCentre, 100, 1, -50, 200},
        {"left-aligned alone in the middle", {N, kTitle, N}, kLeft, 150, 1, 0, 216},
        {"right-aligned grows left", {N, kTitle, N}, kRight, 150, 1, -66, 216},
        {"right-aligned at the left grows right", {kCompany, N, N}, kRight, 100, 0, 0, 270},
        {"across two free cells", {N, N, kBillTo}, kLeft, 100, 2, -170, 270},
        {"centred beside a neighbour", {kTitle, kCompany, N}, kCentre, 150, 1, 0, 270},
        {"no free cell", {kDetails, kCompany, kBillTo}, kLeft, 175, 1, 0, 175},
        {"no free cell at the left", {kDetails, kCompany, kBillTo}, kLeft, 175, 0, 0, 175},
        {"wide enough already", {kCompany, N, kDetails}, kLeft, 300, 0, 0, 300},
        {"an empty cell never changes", {N, N, N}, kLeft, 10, 1, 0, 10},
        {"an unknown kind", {9, N, N}, kLeft, 150, 0, 0, 180},
    };
    RecordingPDF surface;
    for (const Case& c : cases) {
        LInvoiceStyleOptions style;
        style.SetInt("OtherTextAlign", c.alignment);
        int x = 1000, width = c.cellWidth;
        InvoiceStyleTextBlockIdealWidthAdjust(c.row, c.column, surface, style, c.cellWidth, x,
                                              width);
        EXPECT_EQ(x, 1000 + c.moved) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
    }
    // Outside the row nothing happens.
    LInvoiceStyleOptions style;
    int row[3] = {kCompany, N, N};
    // The indexes next to the valid 0 to 2. The column has to be checked before the kind is looked
    // up, or the lookup would leave the array.
    for (int column : {-1, 3}) {
        int x = 10, width = 100;
        InvoiceStyleTextBlockIdealWidthAdjust(row, column, surface, style, 100, x, width);
        EXPECT_EQ(x, 10);
        EXPECT_EQ(width, 100);
    }
    int x = 10, width = 100;
    InvoiceStyleTextBlockIdealWidthAdjust(nullptr, 0, surface, style, 100, x, width);
    EXPECT_EQ(width, 100);
}

TEST(LTextBlockGrid, KindsAndCellGeometry) {
    LInvoiceStyleOptions style;
    int grid[kLTextBlockGridRows][kLTextBlockGridColumns];
    LInvoiceStyleGetTextBlocks(style, grid);
    // The layout of an untouched style. Both arrays hold plain ints row by row, so one memcmp
    // compares the twelve cells; their shapes must stay equal for the byte count to fit.
    const int defaults[4][3] = {
        {N, N, kTitle}, {N, N, N}, {kCompany, N, kDetails}, {kBillTo, N, kShipTo}};
    EXPECT_EQ(memcmp(grid, defaults, sizeof grid), 0);
    const char* keys[4][3] = {
        {"TextBlockLeftHeader", "TextBlockMiddleHeader", "TextBlockRightHeader"},
        {"TextBlockTopLeft", "TextBlockTopMiddle", "TextBlockTopRight"},
        {"TextBlockMiddleLeft", "TextBlockCenter", "TextBlockMiddleRight"},
        {"TextBlockBottomLeft", "TextBlockBottomMiddle", "TextBlockBottomRight"}};
    // Each key gets a number of its own, 10 to 21, so that two swapped keys would show.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            style.SetInt(keys[i][j], 10 + 3 * i + j);
    LInvoiceStyleGetTextBlocks(style, grid);
    // Row 3, column 1 is the exception: 20 is stored under its key, yet the cell reads as empty.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(grid[i][j], i == 3 && j == 1 ? N : 10 + 3 * i + j) << keys[i][j];
    // Cells are a third of the frame rounded up, not trimmed to it.
    EXPECT_EQ(LTextBlockGridCellWidth(523), 175);
    EXPECT_EQ(LTextBlockGridCellWidth(525), 175);
    // 487 / 3 = 162.3 gives 163, so three cells take 489 and the right column ends two past the
    // frame.
    EXPECT_EQ(LTextBlockGridCellWidth(487), 163);
    LReportLayoutData frame(LOptions(), RecordingPDF(), false, nullptr);
    frame.width = 523;
    EXPECT_EQ(LTextBlockGridColumnX(frame, 0), frame.left);
    EXPECT_EQ(LTextBlockGridColumnX(frame, 1), frame.left + 175);
    EXPECT_EQ(LTextBlockGridColumnX(frame, 2), frame.left + 350);
    EXPECT_EQ(LTextBlockGridRowGap(RecordingPDF()), 7);
    // The gap follows the resolution: 7 at 72 pixels per inch, 15 on this A4 surface at 150.
    EXPECT_EQ(LTextBlockGridRowGap(RecordingPDF(1240, 1754, 150)), 15);
}

// The walk of the default grid on an A4 frame (left 54, width 487, cells 163): each
// row starts 7 below the lowest block of the row before, empty rows included.
TEST(LTextBlockGrid, WalkOfTheDefaultGrid) {
    RecordingPDF surface;
    LOptions options;
    LReportLayoutData frame(options, surface, false, nullptr);
    LInvoiceStyleOptions style;
    int grid[kLTextBlockGridRows][kLTextBlockGridColumns];
    LInvoiceStyleGetTextBlocks(style, grid);
    struct Cell {
        int kind, row, column, x, y, width;
        bool operator==(const Cell&) const = default;
    };
    std::vector<Cell> cells;
    // The walk reads y back through the reference to learn where a block ended. The cells of one
    // row are still offered the same top, whatever an earlier cell did to y.
    int end = LTextBlockGridWalk(surface, frame, style, grid, 100,
                                 [&](int kind, int row, int column, int& x, int& y, int width) {
                                     cells.push_back({kind, row, column, x, y, width});
                                     // A made-up height of ten per kind number. The larger kind
                                     // sets the height of its row: 10 for the title's, 30 for the
                                     // company's and 60 for the addresses'.
                                     y += 10 * kind;
                                 });
    // Columns start at 54, 217 and 380. The title lacks 216 - 163 = 53 and moves left by that.
    // Company and details lack 107 + 53 = 160, which the free 163 covers. Bill-to and ship-to lack
    // 107 each, so they halve the 163, get 81 after cutting and end up 244 wide. The rows start at
    // 100, 100 + 10 + 7, 117 + 7 and 124 + 30 + 7.
    std::vector<Cell> expected = {
        {N, 0, 0, 54, 100, 163},
        {N, 0, 1, 217, 100, 163},
        {kTitle, 0, 2, 380 - 53, 100, 216},
        {N, 1, 0, 54, 117, 163},
        {N, 1, 1, 217, 117, 163},
        {N, 1, 2, 380, 117, 163},
        {kCompany, 2, 0, 54, 124, 270},
        {N, 2, 1, 217, 124, 163},
        {kDetails, 2, 2, 380 - 53, 124, 216},
        {kBillTo, 3, 0, 54, 161, 244},
        {N, 3, 1, 217, 161, 163},
        {kShipTo, 3, 2, 380 - 81, 161, 244},
    };
    ASSERT_EQ(cells.size(), expected.size());
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_TRUE(cells[i] == expected[i]) << "cell " << i << ": x " << cells[i].x << " y "
                                             << cells[i].y << " width " << cells[i].width;
    // The gap is added after the last row as well, so a caller can go on drawing at the returned
    // y.
    EXPECT_EQ(end, 161 + 60 + 7);
}

namespace grid_test {

// What the grid of a whole invoice header shows.
struct HeaderContent {
    LCompanyOptions company;
    LInvoiceOptions invoiceOptions;
    LOptions options;
    LInvoice invoice;
    LInvoiceStyleOptions style;
};

// The header the way a composer walks it: every block in its cell.
template <class S>
int DrawHeader(S& s, HeaderContent& content) {
    LReportLayoutData frame(content.options, s, false, &content.style);
    int grid[kLTextBlockGridRows][kLTextBlockGridColumns];
    LInvoiceStyleGetTextBlocks(content.style, grid);
    char customer[kLFixedBufferSize], address[kLFixedBufferSize], shipping[kLFixedBufferSize];
    content.invoice.GetString("Customer", "", customer);
    content.invoice.GetString("Address", "", address);
    content.invoice.GetString("ShippingAddress", "", shipping);
    return LTextBlockGridWalk(
        s, frame, content.style, grid, frame.top,
        [&](int kind, int, int, int& x, int& y, int width) {
            // The kind alone picks the block; row and column are ignored because the walk has
            // already turned them into x, y and width.
            switch (kind) {
            case eTextBlockTitle:
                LReportPrintTitle(s, content.style, "請求書", x, y, width, false);
                break;
            case eTextBlockCompany:
                PrintCompanyDetails(s, content.company, content.style, x, y, width, false, false,
                                    0.75);
                break;
            case eTextBlockDetails:
                InvoicePrinterPrintInvoiceDetails(s, content.invoice, content.options,
                                                  content.invoiceOptions, content.style, false, x,
                                                  y, width);
                break;
            case eTextBlockLogo:
                PrintCompanyLogo(s, content.company, x, y, width, 0.75, true);
                break;
            case eTextBlockBillTo:
                PrintAddress(s, "請求先：", customer, address, "", content.style, x, y, width, 0,
                             false);
                break;
            case eTextBlockShipTo:
                // The customer's name is left empty here, so this block shows the address alone,
                // unlike the bill-to block.
                PrintAddress(s, "送付先：", "", shipping, "", content.style, x, y, width, 0, false);
                break;
            default:
                // An empty cell or unknown kind leaves y as it is, so a row of nothing else adds
                // just the gap.
                break;
            }
        });
}

// Every block of the header exists for the printer surface too.
template int DrawHeader<LPrintSurface>(LPrintSurface&, HeaderContent&);

} // namespace grid_test

namespace {

using grid_test::DrawHeader;
using grid_test::HeaderContent;

class HeaderGridTest : public print_test::BusinessTest {
protected:
    void SetUp() override {
        BusinessTest::SetUp();
        content.company.SetString("Name", "タリオン商事");
        content.company.SetString("Address", "東京都千代田区丸の内1-2-3");
        // Scaled to a height of 54, 400 x 100 would be 216 wide, more than the cell's 163. The
        // plain green lets a single pixel prove that the logo is there.
        content.company.SetString(
            "LogoJpeg", print_test::WriteImagesPicture("logo.png", 400, 100, kGreen).c_str());
        content.invoice.SetPrimaryKey("INV10001");
        content.invoice.SetString("Date", "2024-05-10");
        content.invoice.SetString("Customer", "山田商店");
        content.invoice.SetString("Address", "大阪府大阪市北区梅田2-2");
        content.invoice.SetString("ShippingAddress", "京都府京都市下京区3-3");
        // The logo at the header's left, the title right-aligned at its right; block
        // rules in red.
        MakeStyle(content.style, {{"Color1Red", "200"},
                                  {"Color1Green", "0"},
                                  {"Color1Blue", "0"},
                                  {"GlobalHeaderStyle", "5"},
                                  {"TextBlockLeftHeader", "4"},
                                  {"InvoiceTitleTextAlign", "1"}});
    }
    HeaderContent content;
};

} // namespace

// A whole default header on a real PDF page: each block in its column, rows in order.
TEST_F(HeaderGridTest, OnARealPdf) {
    std::string path = image_test::TempPath("header.pdf");
    int end = 0;
    {
        // The writer has its own block and Finish runs inside it, so the file is complete and the
        // writer gone before the file is read back.
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        ASSERT_TRUE(writer.IsOpen());
        LReportStartPage(writer);
        end = DrawHeader(writer, content);
        PrintingFunction_EndPage(writer, &content.style);
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "1");
    struct Word {
        // -1 means not found. Each word searched for has a check below that -1 cannot meet, so a
        // missing word fails the test.
        double x = -1, y = -1, right = -1;
    };
    auto find = [&](const std::string& text) {
        // A later match overwrites an earlier one, so a word that occurs twice yields its last
        // place.
        Word found;
        for (const print_test::PdfWord& word : print_test::PdfWords(path, 1))
            if (word.text == text)
                found = {word.xMin, word.yMin, word.xMax};
        return found;
    };
    Word title = find("請求書"), company = find("タリオン商事"), number = find("INV10001"),
         billTo = find("請求先："), shipTo = find("送付先：");
    // The title right-aligned in the header row's right cell, grown to 216.
    EXPECT_NEAR(title.right, 327 + 216 - 6, 3);
    // The header row starts at 54 and is as high as the logo, 54, so 108 is its foot.
    EXPECT_LT(title.y, 54 + 54);
    // Company and details side by side in the middle row, below the header row.
    EXPECT_NEAR(company.x, 54 + 6, 2);
    EXPECT_GT(company.y, 54 + 54);
    // 327 is 380 - 53, the left edge of the details block once it has grown to 216.
    EXPECT_GT(number.x, 327);
    EXPECT_GT(number.y, 54 + 54);
    // Bill-to and ship-to in the bottom row.
    EXPECT_NEAR(billTo.x, 54 + 6, 2);
    EXPECT_NEAR(shipTo.x, 299 + 6, 2);
    EXPECT_NEAR(billTo.y, shipTo.y, 1);
    EXPECT_GT(billTo.y, number.y + 20);
    EXPECT_LT(billTo.y, end);
    print_test::RenderedPage page = print_test::RenderPdfPage(path, 1);
    // The logo, centred in its cell: 163 wide (squeezed from 216), 54 high.
    EXPECT_TRUE(SameColour(page.At(54 + 80, 54 + 27), kGreen));
    // y = 110 lies between the logo's foot at 108 and the middle row at 122, where nothing is
    // drawn.
    EXPECT_TRUE(SameColour(page.At(54 + 80, 54 + 56), print_test::kWhite));
}

// The same header in a style thumbnail's bitmap.
TEST_F(HeaderGridTest, OnTheThumbnailBitmap) {
    LImageBuffer bitmap;
    // A4 at 72 pixels per inch, so layout positions are also pixel positions.
    bitmap.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 595, 842, false));
    int end = 0;
    {
        LImageBufferPainter painter(bitmap);
        // The page needs a white ground first, because a check below expects white where nothing
        // is drawn.
        LPaintSurface::Clear(painter.context, LGuiColorAlpha(255, 255, 255, 255));
        TemplatePrintPreviewSurface surface(painter);
        LReportStartPage(surface);
        end = DrawHeader(surface, content);
        PrintingFunction_EndPage(surface, &content.style);
    }
    auto at = [&bitmap](int x, int y) {
        LPixelColour c;
        // Rows lie stride bytes apart, which may be more than 4 * 595, so the width must not be
        // used for the row offset.
        memcpy(&c, bitmap.GetData() + size_t(y) * bitmap.GetFormat().stride + 4 * size_t(x),
               sizeof c);
        return LGuiColor(c.red, c.green, c.blue);
    };
    EXPECT_TRUE(SameColour(at(54 + 80, 54 + 27), kGreen)) << "the logo";
    // The bar of the company block (9 high) at the middle row's top; the title's row
    // holds the logo (54) and the empty top row adds 7 twice.
    int middleTop = 54 + 54 + 7 + 7;
    // middleTop is 122 and the bar covers 122 to 130, so + 4 hits its middle and - 3 below falls
    // into the gap above it.
    EXPECT_TRUE(SameColour(at(100, middleTop + 4), kRed)) << "the company block's top bar";
    EXPECT_TRUE(SameColour(at(100, middleTop - 3), print_test::kWhite));
    EXPECT_GT(end, middleTop + 100);
}
