/*
 * Checks how margins, border style, resolution and printer offsets become the pixel frame that
 * report content is laid out in, and how the pictures of a style are drawn on their layers. The
 * frame tests fill option records, build a frame for a recording surface and compare six integers.
 * Lengths are stored in inches, multiplied by the resolution and truncated. A printer surface also
 * takes off the strip it cannot print on, a PDF does not. The picture tests write small files into
 * a temporary home, refer to them from a style and look at the recorded image operations.
 */
#include "app/print/LReportLayoutData.h"

#include "tests/app/print/LRecordingSurface.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

using print_test::Fields;
using print_test::MakeStyle;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;

namespace {

// Listed in the order the tables use. The bottom is a coordinate counted from the top of the page,
// the height a distance, and halfWidth drops the remainder, so 487 gives 243.
struct Frame {
    int top, left, width, halfWidth, bottom, height;
};

::testing::AssertionResult IsFrame(const LReportLayoutData& frame, const Frame& expected) {
    Frame actual{frame.top, frame.left, frame.width, frame.halfWidth, frame.bottom, frame.height};
    if (actual.top == expected.top && actual.left == expected.left &&
        actual.width == expected.width && actual.halfWidth == expected.halfWidth &&
        actual.bottom == expected.bottom && actual.height == expected.height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "top " << actual.top << ", left " << actual.left << ", width " << actual.width
           << ", half " << actual.halfWidth << ", bottom " << actual.bottom << ", height "
           << actual.height;
}

} // namespace

TEST(LReportLayoutData, FrameFromMarginsAndBorder) {
    // The default margin of 0.75 inch at 72 pixels per inch is 54, so the width is 595 - 2 x 54 =
    // 487, the bottom 842 - 54 = 788 and the height 788 - 54 = 734. A border adds its own
    // truncated margin: 0.12 x 72 = 8.64 counts as 8, which moves the thin border's frame to 62.
    struct Case {
        const char* name;
        Fields options;
        int borderStyle; // -1: no style at all
        // Small paper has its own pair of margin options, so a MarginSides of 2 changes nothing
        // there. Without those options its margin is 0.25 inch, 18 pixels at 72.
        bool small;
        float ppi;
        float pageWidth, pageHeight;
        Frame frame;
    } cases[] = {
        {"defaults, no style", {}, -1, false, 72, 595, 842, {54, 54, 487, 243, 788, 734}},
        {"border 0", {}, 0, false, 72, 595, 842, {54, 54, 487, 243, 788, 734}},
        {"thin border", {}, 1, false, 72, 595, 842, {62, 62, 471, 235, 780, 718}},
        {"double border", {}, 8, false, 72, 595, 842, {85, 85, 425, 212, 757, 672}},
        {"border 11 is none", {}, 11, false, 72, 595, 842, {54, 54, 487, 243, 788, 734}},
        {"small paper", {}, -1, true, 72, 212, 298, {18, 18, 176, 88, 280, 262}},
        {"small margins of the record",
         {{"SmallMarginTopBottom", "0.1"}, {"SmallMarginSides", "0.2"}, {"MarginSides", "2"}},
         -1,
         true,
         72,
         212,
         298,
         {7, 14, 184, 92, 291, 284}},
        // Each term is truncated alone: int(0.75 x 600) + int(0.43999999999999995 x 600).
        {"600 ppi, double border",
         {},
         10,
         false,
         600,
         4960,
         7016,
         {450 + 263, 713, 3534, 1767, 6303, 5590}},
        {"150 ppi",
         {{"MarginTopBottom", "0.5"}, {"MarginSides", "0.09"}},
         3,
         false,
         150,
         1240,
         1753,
         {75 + 33, 13 + 33, 1148, 574, 1645, 1537}},
    };
    for (const Case& c : cases) {
        LOptions options;
        print_test::SetFields(options, c.options);
        LInvoiceStyleOptions style;
        MakeStyle(style, {{"BorderStyle", std::to_string(c.borderStyle)}});
        RecordingPDF surface(c.pageWidth, c.pageHeight, c.ppi);
        // For -1 the frame gets a null pointer, so the style filled above plays no part in that
        // case.
        LReportLayoutData frame(options, surface, c.small, c.borderStyle < 0 ? nullptr : &style);
        EXPECT_TRUE(IsFrame(frame, c.frame)) << c.name;
        EXPECT_EQ(frame.smallPaper, c.small) << c.name;
    }
}

TEST(LReportLayoutData, MainBorderMarginsByStyle) {
    // In inches, indexed by border style. Styles 0 and 11 have no margin, and -1, which has no
    // entry here, is expected to give 0 as well.
    const double margins[] = {0, 0.12, 0.12, 0.22, 0.22, 0.24, 0.24, 0.24, 0.44, 0.44, 0.44, 0};
    for (int borderStyle = -1; borderStyle <= 11; ++borderStyle) {
        LInvoiceStyleOptions style;
        style.SetInt("BorderStyle", borderStyle);
        double expected = borderStyle < 0 ? 0 : margins[borderStyle];
        double margin = ReportMeasureMainBorderMargin(&style);
        EXPECT_NEAR(margin, expected, 1e-15) << borderStyle;
        if (borderStyle >= 8 && borderStyle <= 10) {
            // The tolerance above is wider than the gap between neighbouring doubles, so only this
            // truncation tells them apart: a margin of 0.44 itself would give 264.
            EXPECT_EQ(int(margin * 600), 263) << "the double just below 0.44";
        }
    }
    EXPECT_EQ(ReportMeasureMainBorderMargin(nullptr), 0);
}

TEST(LReportLayoutData, PrinterTakesOffTheUnprintableOffsets) {
    LOptions options;
    // The surface reports its printable area only: 18 points are missing on the left and right, 36
    // at the top and bottom.
    RecordingPrinter printer(595 - 36, 842 - 72, 72);
    printer.unprintableLeft = 18;
    printer.unprintableTop = 36;
    LReportLayoutData onPrinter(options, printer, false, nullptr);
    RecordingPDF pdf;
    LReportLayoutData onPdf(options, pdf, false, nullptr);
    // On the paper the content starts where the PDF's does.
    EXPECT_EQ(onPrinter.left + printer.unprintableLeft, onPdf.left);
    EXPECT_EQ(onPrinter.top + printer.unprintableTop, onPdf.top);
    // Left is 54 - 18 = 36 and top 54 - 36 = 18. The right and bottom edges take off the same
    // reduced values from the smaller area, which gives the 487 by 734 of the PDF again.
    EXPECT_TRUE(IsFrame(onPrinter, {18, 36, 559 - 72, 243, 770 - 18, 770 - 36}));

    // The offsets count at the surface's scale, truncated alone.
    printer.scale = 1.5;
    printer.unprintableLeft = 7;
    printer.unprintableTop = 5;
    LReportLayoutData scaled(options, printer, false, nullptr);
    // 7 x 1.5 = 10.5 counts as 10, and 5 x 1.5 = 7.5 as 7. The scale applies to the offsets alone;
    // the margin stays 54.
    EXPECT_EQ(scaled.left, 54 - 10);
    EXPECT_EQ(scaled.top, 54 - 7);
}

TEST(LReportLayoutData, PositionedBlocksTakeOffTheUnprintableLeftOffset) {
    RecordingPrinter printer(559, 770, 72);
    printer.unprintableLeft = 18;
    printer.unprintableTop = 36;
    RecordingPDF pdf;
    // Only the left offset matters for an x position, so the top offset of 36 must not show in the
    // result.
    EXPECT_EQ(LReportPositionedX(printer, 0.75), 54 - 18);
    EXPECT_EQ(LReportPositionedX(pdf, 0.75), 54);
    printer.scale = 1.5;
    printer.unprintableLeft = 7;
    EXPECT_EQ(LReportPositionedX(printer, 1), 72 - 10);
}

TEST(LReportLayoutData, NegativeValuesAreRepairedEachAsComputed) {
    // The order of the repairs decides these numbers. For a margin of 0.1 the top is 7 - 36 = -29,
    // the bottom 770 + 29 = 799 and the height 799 + 29 = 828; only then does the top become 0.
    // For 7 inches the top is 504 and the bottom 266, so the negative height is replaced by 266.
    // For 12 inches the top is 864, and the bottom of -94 becomes 770 first. For sides of 5 inches
    // the width would be 559 - 2 x 342, so it becomes the full 559.
    struct Case {
        const char* name;
        Fields options;
        int unprintableTop;
        Frame frame;
    } cases[] = {
        // Side margins wider than half the page: the content spans the whole page.
        {"side margins", {{"MarginSides", "5"}}, 0, {54, 0, 559, 279, 716, 662}},
        // A top above the printable area is 0, but the bottom keeps the computed top.
        {"top above the printable area",
         {{"MarginTopBottom", "0.1"}},
         36,
         {0, 36, 487, 243, 799, 828}},
        // Top and bottom cross: the height becomes the bottom and the top 0.
        {"crossing", {{"MarginTopBottom", "7"}}, 0, {0, 36, 487, 243, 266, 266}},
        // A top below the page: the bottom becomes the page height, then the height too.
        {"top below the page", {{"MarginTopBottom", "12"}}, 0, {0, 36, 487, 243, 770, 770}},
    };
    for (const Case& c : cases) {
        LOptions options;
        print_test::SetFields(options, c.options);
        RecordingPrinter printer(559, 770, 72);
        printer.unprintableLeft = 18;
        printer.unprintableTop = c.unprintableTop;
        LReportLayoutData frame(options, printer, false, nullptr);
        EXPECT_TRUE(IsFrame(frame, c.frame)) << c.name;
    }
}

// Gives each test a fresh home and a style with four images. The z value picks the layer: entry 1
// is for the first page, 2 and 4 are for every page, and 3 sits on a layer that no test here
// draws, so it must stay out of the results. Position and size are in inches.
class StyleImagesTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        // Has to come first, because the pictures below are written into the home it sets up.
        TestWithTemporaryHome::SetUp();
        print_test::WriteStylePicture("first.png", 4, 2, LGuiColor(255, 0, 0));
        print_test::WriteStylePicture("last.png", 3, 3, LGuiColor(0, 255, 0));
        print_test::WriteStylePicture("every.png", 2, 5, LGuiColor(0, 0, 255));
        MakeStyle(style, {{"Images", "4"},
                          {"Image1", "first.png"},
                          {"Image1z", "1"},
                          {"Image1x", "0.5"},
                          {"Image1y", "1.25"},
                          {"Image1w", "2"},
                          {"Image1h", "1.01"},
                          {"Image2", "every.png"},
                          {"Image2z", "3"},
                          {"Image2x", "7"},
                          {"Image2y", "10.5"},
                          {"Image2w", "0.5"},
                          {"Image2h", "0.5"},
                          {"Image3", "last.png"},
                          {"Image3z", "2"},
                          {"Image4", "every.png"},
                          {"Image4z", "3"},
                          {"Image4x", "1"}});
        ASSERT_EQ(style.GetImageCount(), 4);
    }
    LInvoiceStyleOptions style;
};

TEST_F(StyleImagesTest, EachLayerDrawsItsImagesInListOrder) {
    RecordingPDF surface;
    LReportStartPage(surface);
    style.DrawImages(kLStyleImageLayerFirstPage, surface);
    auto images = surface.Of(RecordedOp::kImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].x, 36);
    EXPECT_EQ(images[0].y, 90);
    EXPECT_EQ(images[0].width, 144);
    EXPECT_EQ(images[0].height, 72) << "trunc(1.01 x 72)";
    // In an image record x2 holds the picture's own width in pixels. The three files differ in
    // width, so 4 identifies first.png.
    EXPECT_EQ(images[0].x2, 4) << "the picture of the entry";

    surface.Clear();
    style.DrawImages(kLStyleImageLayerEveryPage, surface);
    images = surface.Of(RecordedOp::kImage);
    ASSERT_EQ(images.size(), 2u);
    // Entry 2 comes before entry 4, as in the list: 7 x 72 = 504 and 10.5 x 72 = 756.
    EXPECT_EQ(images[0].x, 504);
    EXPECT_EQ(images[0].y, 756);
    EXPECT_EQ(images[1].x, 72);
    // Entry 4 has no w or h. It is still recorded, so the count of 2 includes it.
    EXPECT_EQ(images[1].width, 0) << "no size, no area";

    surface.Clear();
    // Clear has also dropped the page start, so the list stays empty only if neither call draws.
    // No entry is on layer 0, and the second style has no images at all.
    style.DrawImages(0, surface);
    LInvoiceStyleOptions none;
    none.DrawImages(kLStyleImageLayerEveryPage, surface);
    EXPECT_TRUE(surface.ops.empty());
}

TEST_F(StyleImagesTest, EveryPageEndDrawsLayerThreeWhenGivenTheStyle) {
    RecordingPrinter surface;
    LReportStartPage(surface);
    PrintingFunction_EndPage(surface, &style);
    LReportStartPage(surface);
    PrintingFunction_EndPage(surface, nullptr);
    std::vector<RecordedOp::Kind> kinds;
    for (const RecordedOp& op : surface.ops)
        kinds.push_back(op.kind);
    // The pictures have to come before the end of the page they belong to. The second page, ended
    // with a null style, gets none.
    EXPECT_EQ(kinds, (std::vector<RecordedOp::Kind>{RecordedOp::kStartPage, RecordedOp::kImage,
                                                    RecordedOp::kImage, RecordedOp::kEndPage,
                                                    RecordedOp::kStartPage, RecordedOp::kEndPage}));
    EXPECT_EQ(surface.openPages, 0);
    EXPECT_EQ(surface.drawnOutsidePage, 0);
}
