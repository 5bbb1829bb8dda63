/*
 * Checks the lines and bands drawn around a report page, on three kinds of surface. The helpers
 * build a style from name and value fields, draw once on a recording surface and hand back the
 * filled rectangles, which the tests compare with literal coordinates worked out for A4 at 72
 * pixels an inch (595 x 842). The real PDF tests then write one page for each style, close the
 * file, render the pages and probe single pixels, so they depend on page number and style number
 * being the same. The last test draws into a bitmap and reads its bytes. The frame has to be built
 * from the same style as the border, because the border lies in the margin which that style makes
 * the frame leave free.
 */
#include "app/print/LPageBorders.h"

#include "app/print/LReportLayoutData.h"
#include "llib/graphics/LImagePainter.h"
#include "tests/app/print/LRecordingSurface.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using print_test::Fields;
using print_test::kBlack;
using print_test::kBlue;
using print_test::kRed;
using print_test::kTwoColours;
using print_test::MakeStyle;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::SameColour;

namespace {

// One expected fill in whole pixels. The colour carries no alpha; FilledExactly compares it as
// fully opaque.
struct Rect {
    int x, y, width, height;
    LGuiColor colour;
};

// Text for failure messages only. Positions are cut to whole numbers, so a fill that is off by a
// fraction fails the comparison yet prints like the expected one. Red and blue are enough to tell
// the black, red and blue of these tests apart.
std::string Describe(const std::vector<RecordedOp>& fills) {
    std::string text;
    for (const RecordedOp& f : fills)
        text += "(" + std::to_string(int(f.x)) + ", " + std::to_string(int(f.y)) + ", " +
                std::to_string(int(f.width)) + ", " + std::to_string(int(f.height)) + " #" +
                std::to_string(f.colour.colour.GetRed8()) + "/" +
                std::to_string(f.colour.colour.GetBlue8()) + ") ";
    return text;
}

::testing::AssertionResult FilledExactly(const std::vector<RecordedOp>& fills,
                                         const std::vector<Rect>& expected) {
    // The sizes are compared first, and the loop stops at the first difference, so expected[i] is
    // never read past its end. Order counts: the same rectangles drawn in another sequence do not
    // match.
    bool same = fills.size() == expected.size();
    for (size_t i = 0; same && i < fills.size(); ++i) {
        const RecordedOp& f = fills[i];
        const Rect& e = expected[i];
        same = f.x == e.x && f.y == e.y && f.width == e.width && f.height == e.height &&
               f.colour == LGuiColorAlpha(e.colour, 255);
    }
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "filled " << Describe(fills);
}

std::vector<RecordedOp> MainBorderFills(int borderStyle, const Fields& colours) {
    Fields fields = colours;
    // The style number is added to the caller's colours, so an empty list of colours still selects
    // a border and shows what is drawn without them.
    fields.push_back({"BorderStyle", std::to_string(borderStyle)});
    LInvoiceStyleOptions style;
    MakeStyle(style, fields);
    RecordingPDF surface;
    LOptions options;
    LReportLayoutData frame(options, surface, false, &style);
    LReportStartPage(surface);
    // The frame's own rectangle is passed, not the border's. The drawing works outwards from it: a
    // frame at 62 gives an outer edge at 50 for style 1.
    ReportDrawMainBorder(surface, frame.left, frame.top, frame.width, frame.height, style);
    return surface.Fills();
}

// Draws one band at the fixed corner (40, 100). The header flag picks both the option that is set
// and the side that is drawn, so a band shows up only if the drawing reads the option of its own
// side.
std::vector<RecordedOp> BandFills(int band, bool header, int width) {
    LInvoiceStyleOptions style;
    Fields fields = kTwoColours;
    fields.push_back({header ? "HeaderBorderStyle" : "FooterBorderStyle", std::to_string(band)});
    MakeStyle(style, fields);
    RecordingPDF surface;
    LReportStartPage(surface);
    ReportDrawHeaderFooterBorder(surface, 40, 100, width, header, style);
    return surface.Fills();
}

} // namespace

// Each line is four fills in the order top, left, right, bottom, with the outer line's four before
// the inner line's. The sides run the full height and so overlap the corners. For style 1 the
// frame is 595 - 2 x 62 = 471 wide, the border 471 + 2 x 12 = 495, and its right side starts at 50
// + 495 - 2 = 543.
TEST(ReportDrawMainBorder, LinesLieAroundTheFrameInsideItsMargin) {
    // Thin: the frame starts at 62; the border's outer edge 12 outside it.
    EXPECT_TRUE(FilledExactly(MainBorderFills(1, kTwoColours), {{50, 50, 495, 2, kRed},
                                                                {50, 50, 2, 742, kRed},
                                                                {543, 50, 2, 742, kRed},
                                                                {50, 790, 495, 2, kRed}}));
    // Thick and thin: the frame starts at 85, the outer edge at 51, the thin line 6
    // inside the 9 of the thick one.
    EXPECT_TRUE(FilledExactly(MainBorderFills(8, kTwoColours), {{51, 51, 493, 9, kRed},
                                                                {51, 51, 9, 740, kRed},
                                                                {535, 51, 9, 740, kRed},
                                                                {51, 782, 493, 9, kRed},
                                                                {66, 66, 463, 2, kRed},
                                                                {66, 66, 2, 710, kRed},
                                                                {527, 66, 2, 710, kRed},
                                                                {66, 774, 463, 2, kRed}}));
    // Two thin lines: the outer edge 24 outside the frame (frame at 71).
    auto seven = MainBorderFills(7, kTwoColours);
    // Fatal on failure, since the lines below index up to the fifth fill, which is the inner
    // line's top.
    ASSERT_EQ(seven.size(), 8u);
    EXPECT_EQ(seven[0].x, 71 - 24);
    // The inner line starts after the outer line's 2 and a gap of 6: 47 + 8 = 55. It loses those 8
    // on both sides, which makes it 501 - 16 = 485 wide.
    EXPECT_EQ(seven[4].x, 71 - 24 + 2 + 6);
    EXPECT_EQ(seven[4].width, 595 - 2 * 71 + 2 * 24 - 2 * 8);
    // Numbers outside 1 to 10 draw nothing, rather than falling back to some other style.
    for (int borderStyle : {0, -1, 11})
        EXPECT_TRUE(MainBorderFills(borderStyle, kTwoColours).empty()) << borderStyle;
}

TEST(ReportDrawMainBorder, ColoursOfEachStyleAndMissingColoursInBlack) {
    const Fields oneColour = {{"Color1Red", "200"}, {"Color1Green", "0"}, {"Color1Blue", "0"}};
    struct Case {
        int borderStyle;
        int outer, inner; // colour numbers; 0 for no inner line
    } cases[] = {{1, 1, 0}, {2, 2, 0}, {3, 1, 0}, {4, 2, 0}, {5, 1, 1},
                 {6, 2, 2}, {7, 1, 2}, {8, 1, 1}, {9, 2, 2}, {10, 1, 2}};
    // Runs every style with no colour, one colour and two colours set. A line whose colour number
    // is higher than the count of colours set must come out black: style 2 with one colour is
    // black, not red, while style 7 then has a red outer line and a black inner one.
    for (const Case& c : cases) {
        for (int colours = 0; colours <= 2; ++colours) {
            Fields palette = colours == 2 ? kTwoColours : colours == 1 ? oneColour : Fields();
            auto fills = MainBorderFills(c.borderStyle, palette);
            ASSERT_EQ(fills.size(), c.inner ? 8u : 4u) << c.borderStyle;
            auto expected = [colours](int number) {
                if (number > colours)
                    return kBlack;
                return number == 1 ? kRed : kBlue;
            };
            // Fills 0 to 3 belong to the outer line, 4 to 7 to the inner one.
            for (size_t i = 0; i < fills.size(); ++i)
                EXPECT_EQ(fills[i].colour, LGuiColorAlpha(expected(i < 4 ? c.outer : c.inner), 255))
                    << "style " << c.borderStyle << ", " << colours << " colours, fill " << i;
        }
    }
}

// Two stacked bars are always 6 apart: band 6 has its second bar at 100 + 4 + 6 = 110, band 8 as a
// header at 100 + 18 + 6 = 124. The two bars of band 5 stand side by side and must fill the width
// without a gap or an overlap: over 100 they are 67 and 33, the second starting at 40 + 67 = 107.
// Numbers outside 1 to 8 draw nothing.
TEST(ReportDrawHeaderFooterBorder, BandsOfEachStyle) {
    struct Case {
        int band;
        bool header;
        int width;
        std::vector<Rect> fills;
    } cases[] = {
        {1, true, 100, {{40, 100, 100, 4, kRed}}},
        {2, false, 100, {{40, 100, 100, 4, kBlue}}},
        {3, true, 100, {{40, 100, 100, 18, kRed}}},
        {4, true, 100, {{40, 100, 100, 18, kBlue}}},
        {5, true, 100, {{40, 100, 67, 18, kRed}, {107, 100, 33, 18, kBlue}}},
        {5, false, 99, {{40, 100, 66, 18, kRed}, {106, 100, 33, 18, kBlue}}},
        {6, true, 100, {{40, 100, 100, 4, kRed}, {40, 110, 100, 4, kRed}}},
        {7, false, 100, {{40, 100, 100, 4, kBlue}, {40, 110, 100, 4, kBlue}}},
        // The footer's band is the header's upside down.
        {8, true, 100, {{40, 100, 100, 18, kRed}, {40, 124, 100, 4, kBlue}}},
        {8, false, 100, {{40, 100, 100, 4, kBlue}, {40, 110, 100, 18, kRed}}},
        {0, true, 100, {}},
        {9, false, 100, {}},
        {-1, true, 100, {}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(FilledExactly(BandFills(c.band, c.header, c.width), c.fills))
            << "band " << c.band << (c.header ? " header" : " footer") << " over " << c.width;
}

// The heights are in inches. Each offset is half the height less 0.045, so band 8 gives 0.50 / 2 -
// 0.045 = 0.205 and no band gives -0.045.
TEST(ReportDrawHeaderFooterBorder, ReservedHeightsAndInlineOffsets) {
    const double heights[] = {0, 0.15, 0.15, 0.35, 0.35, 0.35, 0.30, 0.30, 0.50, 0};
    const double offsets[] = {-0.045, 0.03, 0.03, 0.13, 0.13, 0.13, 0.105, 0.105, 0.205, -0.045};
    for (int band = 0; band <= 9; ++band) {
        LInvoiceStyleOptions style;
        style.SetInt("HeaderBorderStyle", band);
        // The footer gets the mirrored number, so that the two sides differ in each round. Reading
        // the wrong side's option then shows wherever the two heights differ, such as 0.15 against
        // 0.50 for band 1.
        style.SetInt("FooterBorderStyle", 9 - band);
        EXPECT_EQ(ReportMeasureHeaderFooterBorderHeight(&style, true), heights[band]) << band;
        EXPECT_EQ(ReportMeasureHeaderFooterBorderHeight(&style, false), heights[9 - band]) << band;
        EXPECT_EQ(ReportMeasureHeaderBorderInlineOffset(&style), offsets[band]) << band;
    }
    // No style at all measures the same as a style without a band.
    EXPECT_EQ(ReportMeasureHeaderFooterBorderHeight(nullptr, true), 0);
    EXPECT_EQ(ReportMeasureHeaderBorderInlineOffset(nullptr), -0.045);
    // Reserved as int(ppi x height): 10, 25 and 36 pixels at 72.
    RecordingPDF surface;
    // The fraction is dropped, not rounded: 0.15 x 72 = 10.8 gives 10. That still holds the bar of
    // 4 pixels; likewise 36 holds the 18 + 6 + 4 = 28 of band 8.
    EXPECT_EQ(LReportPixels(surface, heights[1]), 10);
    EXPECT_EQ(LReportPixels(surface, heights[3]), 25);
    EXPECT_EQ(LReportPixels(surface, heights[8]), 36);
}

// Every main border style on its own page of a real PDF: the lines lie where the
// geometry says, in their colours, with white between them and inside the frame.
TEST(ReportDrawMainBorder, EveryStyleOnARealPdf) {
    // The writer lives in a block of its own, and Finish must succeed before the file is inspected
    // and rendered below.
    std::string path = image_test::TempPath("main-borders.pdf");
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        ASSERT_TRUE(writer.IsOpen());
        for (int borderStyle = 1; borderStyle <= 10; ++borderStyle) {
            LInvoiceStyleOptions style;
            Fields fields = kTwoColours;
            fields.push_back({"BorderStyle", std::to_string(borderStyle)});
            MakeStyle(style, fields);
            LOptions options;
            LReportLayoutData frame(options, writer, false, &style);
            LReportStartPage(writer);
            LReportSetDefaultStroke(writer);
            ReportDrawMainBorder(writer, frame.left, frame.top, frame.width, frame.height, style);
            PrintingFunction_EndPage(writer, &style);
        }
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "10");
    EXPECT_EQ(print_test::PdfInfo(path, "Page size").substr(0, 9), "595 x 842");
    for (int borderStyle = 1; borderStyle <= 10; ++borderStyle) {
        print_test::RenderedPage page = print_test::RenderPdfPage(path, borderStyle);
        ASSERT_EQ(page.width, 595);
        ASSERT_EQ(page.height, 842);
        // The kinds of line and their colour numbers are asked for here, so this test is about
        // where the lines land on the page. Which colours belong to which style is pinned by the
        // literal table of the colour test above.
        LMainBorderStyle lines = LGetMainBorderStyle(borderStyle);
        int outer = lines.outer == kLBorderLineThick ? 9 : 2;
        // An inner line is taken as thin whatever its kind, which matches the widths in the
        // recorded fills.
        int inner = lines.inner == kLBorderLineNone ? 0 : 2;
        LInvoiceStyleOptions style;
        style.SetInt("BorderStyle", borderStyle);
        int frameLeft = 54 + int(ReportMeasureMainBorderMargin(&style) * 72);
        int room = outer + 6 + (inner ? 6 + inner : 0);
        // The margin outside the border is half the room of the lines and gaps, rounded down.
        // Style 1: frame 54 + 8 = 62, room 2 + 6 = 8, x0 = 62 - 8 - 4 = 50. Style 8: frame 85,
        // room 9 + 6 + 6 + 2 = 23, x0 = 85 - 23 - 11 = 51.
        int x0 = frameLeft - room - room / 2;
        // Black fills index 0 so that colour numbers 1 and 2 can be used as indices directly.
        const LGuiColor colours[] = {kBlack, kRed, kBlue};
        // Half the page height, a row that crosses only the upright sides of the border.
        const int middle = 421;
        // The outer line's middle on the left, right and top edges, then the gap; a
        // line from L of width w covers L + 0.5 to L + w + 0.5 (pages start on pixel
        // centres), so the pixel L + w / 2 is wholly inside it.
        EXPECT_TRUE(SameColour(page.At(x0 + outer / 2, middle), colours[lines.outerColour]))
            << borderStyle;
        EXPECT_TRUE(
            SameColour(page.At(595 - x0 - outer + outer / 2, middle), colours[lines.outerColour]))
            << borderStyle;
        // x0 serves as a row here, because the border is as far from the top of the page as from
        // its left edge.
        EXPECT_TRUE(SameColour(page.At(297, x0 + outer / 2), colours[lines.outerColour]))
            << borderStyle;
        // The middle of the 6 pixel gap inside the outer line; for style 8 that is column 51 + 9 +
        // 3 = 63.
        EXPECT_TRUE(SameColour(page.At(x0 + outer + 3, middle), print_test::kWhite)) << borderStyle;
        if (inner) {
            int x1 = x0 + outer + 6;
            EXPECT_TRUE(SameColour(page.At(x1 + 1, middle), colours[lines.innerColour]))
                << borderStyle;
            EXPECT_TRUE(SameColour(page.At(x1 + inner + 3, middle), print_test::kWhite))
                << borderStyle;
        }
        EXPECT_TRUE(SameColour(page.At(frameLeft, middle), print_test::kWhite)) << borderStyle;
        EXPECT_TRUE(SameColour(page.At(x0 - 2, middle), print_test::kWhite)) << borderStyle;
    }
}

// Every band style as a header at the top of a page and as a footer at its bottom.
TEST(ReportDrawHeaderFooterBorder, EveryBandOnARealPdf) {
    std::string path = image_test::TempPath("bands.pdf");
    // Header and footer bands share a page. The tallest band is 28 pixels, so 100 and 700 keep the
    // probes of one clear of the other.
    constexpr int kHeaderTop = 100, kFooterTop = 700, kLeft = 54, kWidth = 487;
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        ASSERT_TRUE(writer.IsOpen());
        for (int band = 1; band <= 8; ++band) {
            LInvoiceStyleOptions style;
            Fields fields = kTwoColours;
            fields.push_back({"HeaderBorderStyle", std::to_string(band)});
            fields.push_back({"FooterBorderStyle", std::to_string(band)});
            MakeStyle(style, fields);
            LReportStartPage(writer);
            ReportDrawHeaderFooterBorder(writer, kLeft, kHeaderTop, kWidth, true, style);
            ReportDrawHeaderFooterBorder(writer, kLeft, kFooterTop, kWidth, false, style);
            PrintingFunction_EndPage(writer, &style);
        }
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "8");
    // Where to look in each band (its first bar's middle, its second bar's middle, a row
    // of the gap between them or -1), and the colours of both bars.
    struct Probe {
        int first, second, gap;
        LGuiColor firstColour, secondColour;
    };
    // Rows are counted from the band's top. Band 8 as a header has bars over rows 0 to 17 and 24
    // to 27, hence 9, 26 and the gap row 21. Band 5 has no second row, since its bars lie side by
    // side; its second colour is looked for at another column instead.
    const Probe header[] = {
        {2, -1, -1, kRed, kRed},   {2, -1, -1, kBlue, kBlue}, {9, -1, -1, kRed, kRed},
        {9, -1, -1, kBlue, kBlue}, {9, -1, -1, kRed, kBlue},  {2, 12, 7, kRed, kRed},
        {2, 12, 7, kBlue, kBlue},  {9, 26, 21, kRed, kBlue},
    };
    // Only band 8 differs between header and footer: the thin bar comes first, over rows 0 to 3,
    // then the thick one over rows 10 to 27 with its middle at 19.
    const Probe footer8 = {2, 19, 7, kBlue, kRed};
    for (int band = 1; band <= 8; ++band) {
        print_test::RenderedPage page = print_test::RenderPdfPage(path, band);
        ASSERT_EQ(page.width, 595);
        for (bool top : {true, false}) {
            const Probe& probe = band == 8 && !top ? footer8 : header[band - 1];
            int y = top ? kHeaderTop : kFooterTop;
            // Band 5: colour 1 over the first two thirds, colour 2 over the last third.
            int x = band == 5 ? kLeft + kWidth - 10 : kLeft + kWidth / 2;
            // For band 5 the probe column is 54 + 487 - 10 = 531, well inside the last third, so
            // colour 2 is expected there; the extra check at the left end below covers colour 1.
            LGuiColor first = band == 5 ? probe.secondColour : probe.firstColour;
            EXPECT_TRUE(SameColour(page.At(x, y + probe.first), first)) << band << top;
            if (band == 5) {
                EXPECT_TRUE(SameColour(page.At(kLeft + 10, y + probe.first), kRed)) << band;
            }
            if (probe.second >= 0) {
                EXPECT_TRUE(SameColour(page.At(x, y + probe.second), probe.secondColour))
                    << band << top;
            }
            if (probe.gap >= 0) {
                EXPECT_TRUE(SameColour(page.At(x, y + probe.gap), print_test::kWhite))
                    << band << top;
            }
            // Three pixels above the band and three to its left must be blank, so a bar that is
            // shifted or too wide is noticed.
            EXPECT_TRUE(SameColour(page.At(x, y - 3), print_test::kWhite)) << band << top;
            EXPECT_TRUE(SameColour(page.At(kLeft - 3, y + probe.first), print_test::kWhite))
                << band << top;
        }
    }
}

// The thumbnail surface draws the same border into its bitmap.
TEST(ReportDrawMainBorder, OnTheThumbnailBitmap) {
    // The bitmap has the A4 size in pixels at 72 an inch, so the coordinates of the recorded fills
    // hold here unchanged.
    LImageBuffer bitmap;
    bitmap.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 595, 842, false));
    {
        LImageBufferPainter painter(bitmap);
        // The white checks at the end need a white ground under the border.
        LPaintSurface::Clear(painter.context, LGuiColorAlpha(255, 255, 255, 255));
        TemplatePrintPreviewSurface surface(painter);
        LInvoiceStyleOptions style;
        Fields fields = kTwoColours;
        fields.push_back({"BorderStyle", "10"});
        MakeStyle(style, fields);
        LOptions options;
        LReportLayoutData frame(options, surface, false, &style);
        EXPECT_EQ(frame.left, 85);
        LReportStartPage(surface);
        ReportDrawMainBorder(surface, frame.left, frame.top, frame.width, frame.height, style);
        PrintingFunction_EndPage(surface, &style);
    }
    auto at = [&bitmap](int x, int y) {
        LPixelColour c;
        // Rows are stepped by the format's stride, which may be more than 4 bytes times the width.
        // The pixel is copied out rather than read through a cast pointer, which avoids alignment
        // and aliasing trouble.
        memcpy(&c, bitmap.GetData() + size_t(y) * bitmap.GetFormat().stride + 4 * size_t(x),
               sizeof c);
        return LGuiColor(c.red, c.green, c.blue);
    };
    // Outer thick line from 51 (colour 1), inner thin line from 66 (colour 2).
    EXPECT_TRUE(SameColour(at(55, 400), kRed));
    EXPECT_TRUE(SameColour(at(400, 55), kRed));
    // The inner line starts at 51 + 9 + 6 = 66 and covers columns 66 and 67.
    EXPECT_TRUE(SameColour(at(67, 400), kBlue));
    // White in the gap (columns 60 to 65), then outside the border, then inside the frame, which
    // starts at 85.
    EXPECT_TRUE(SameColour(at(63, 400), print_test::kWhite));
    EXPECT_TRUE(SameColour(at(48, 400), print_test::kWhite));
    EXPECT_TRUE(SameColour(at(100, 400), print_test::kWhite));
}
