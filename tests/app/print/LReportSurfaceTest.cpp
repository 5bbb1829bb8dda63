/*
 * Checks the helpers that let report code treat a printer, a PDF and a preview thumbnail alike:
 * surface kind, scaling, font and colour state, and line placement. The first three tests look at
 * types or at recording surfaces, whose state can be read directly. The last one draws through the
 * real PDF writer and thumbnail, then reads pixels back; there a page is started, given the
 * default stroke, drawn on and ended, in that order.
 */
#include "app/print/LReportSurface.h"

#include "app/print/LReportLayoutData.h"
#include "llib/graphics/LImagePainter.h"
#include "tests/app/print/LRecordingSurface.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using print_test::FaceOf;
using print_test::ProgramSize;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;

TEST(LReportSurface, KindsOfTheRealSurfaces) {
    EXPECT_EQ(LReportSurfaceKindOf<LPDFWriter>, kLReportSurfacePDF);
    EXPECT_EQ(LReportSurfaceKindOf<LPrintSurface>, kLReportSurfacePrinter);
    EXPECT_EQ(LReportSurfaceKindOf<TemplatePrintPreviewSurface>, kLReportSurfaceThumbnail);
}

TEST(LReportSurface, FontSizesScaleAndRoundHalfAwayFromZero) {
    RecordingPrinter printer;
    struct Case {
        double scale, size;
        // The size is multiplied by the scale before rounding: 1.5 x 11 = 16.5 gives 17, and -2.5
        // gives -3, not -2.
        int expected;
    } cases[] = {
        {1, 11, 11}, {1.5, 11, 17}, {1.5, 12, 18},  {2, 11, 22},
        {1, 2.5, 3}, {1, -2.5, -3}, {1, 2.4999, 2}, {1.25, 24, 30},
    };
    for (const Case& c : cases) {
        printer.scale = c.scale;
        EXPECT_EQ(LReportScaledFontSize(printer, c.size), c.expected) << c.scale << " " << c.size;
    }
    // On PDF the scale is the resolution over 72: desktop files keep their sizes.
    RecordingPDF desktop;
    RecordingPDF web(1240, 1753, 150);
    EXPECT_EQ(LReportScaledFontSize(desktop, 11), 11);
    // 11 x 150 / 72 = 22.9, rounded to 23.
    EXPECT_EQ(LReportScaledFontSize(web, 11), 23);
    EXPECT_EQ(LReportSurfaceScale(web), 150.0 / 72);
    EXPECT_EQ(LReportSurfaceUnprintableLeft(web), 0);
    // 0.09 x 150 = 13.5 gives 13: lengths in inches drop the fraction, unlike font sizes.
    EXPECT_EQ(LReportPixels(web, 0.09), 13);
}

TEST(LReportSurface, OneSavedFontSlot) {
    RecordingPDF surface;
    LReportSelectFont(surface, LReportMakeFont(10, kLFontWeightRegular, false, "IPAGothic"));
    LReportSelectFont(surface, LReportMakeFont(20, kLFontWeightBold, true, "IPAMincho"));
    EXPECT_EQ(FaceOf(surface.context.font), "IPAMincho");
    EXPECT_EQ(ProgramSize(surface.context.font), 20);
    EXPECT_TRUE(surface.context.font.IsItalic());
    // This selection overwrites the saved IPAGothic with IPAMincho, so nested selections cannot be
    // unwound step by step.
    LReportSelectFont(surface, LReportMakeFont(30, kLFontWeightRegular, false, "Helvetica"));
    LReportRestoreFont(surface);
    EXPECT_EQ(FaceOf(surface.context.font), "IPAMincho") << "the font selected before, only";
    // A second restore has nothing older to return to and leaves the font as it is.
    LReportRestoreFont(surface);
    EXPECT_EQ(FaceOf(surface.context.font), "IPAMincho");
    LReportSetTextColor(surface, LGuiColor(1, 2, 3));
    EXPECT_EQ(surface.context.textColor, LGuiColorAlpha(1, 2, 3, 255));
    LReportSetTextColorBlack(surface);
    EXPECT_EQ(surface.context.textColor, LGuiColorAlpha(0, 0, 0, 255));
}

// Pages of the PDF writer and the thumbnail start on pixel centres: a line of width 1 at
// y = 100 covers exactly the pixel row 100 there, as on the printer.
TEST(LReportSurface, LinesCoverWholePixelsOnEverySurface) {
    std::string path = image_test::TempPath("lines.pdf");
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        LReportStartPage(writer);
        LReportSetDefaultStroke(writer);
        LReportSurfaceSetPenColor(writer, LGuiColor(0, 0, 0));
        LReportSurfaceDrawLine(writer, 50, 100, 300, 100);
        LReportSurfaceDrawLine(writer, 400, 50, 400, 300);
        PrintingFunction_EndPage(writer, nullptr);
        // The file must be finished before it is rendered below.
        ASSERT_TRUE(writer.Finish());
    }
    print_test::RenderedPage page = print_test::RenderPdfPage(path, 1);
    // At 595 pixels for the width of A4, a pixel is a point, so the drawing coordinates can be
    // probed unchanged.
    ASSERT_EQ(page.width, 595);
    EXPECT_TRUE(print_test::SameColour(page.At(200, 100), print_test::kBlack, 30));
    // A line centred on a pixel boundary would spread grey over two rows, and a neighbour would
    // fail this tolerance.
    EXPECT_TRUE(print_test::SameColour(page.At(200, 99), print_test::kWhite, 30));
    EXPECT_TRUE(print_test::SameColour(page.At(200, 101), print_test::kWhite, 30));
    EXPECT_TRUE(print_test::SameColour(page.At(400, 200), print_test::kBlack, 30));
    EXPECT_TRUE(print_test::SameColour(page.At(401, 200), print_test::kWhite, 30));

    LImageBuffer bitmap;
    bitmap.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 595, 842, false));
    {
        LImageBufferPainter painter(bitmap);
        // White everywhere first, so that a dark pixel can come only from the line.
        LPaintSurface::Clear(painter.context, LGuiColorAlpha(255, 255, 255, 255));
        TemplatePrintPreviewSurface thumbnail(painter);
        LReportStartPage(thumbnail);
        LReportSetDefaultStroke(thumbnail);
        LReportSurfaceDrawLine(thumbnail, 50, 100, 300, 100);
        PrintingFunction_EndPage(thumbnail, nullptr);
    }
    auto blue = [&bitmap](int x, int y) {
        // Blue is the first of the four bytes of a pixel in this format; for black on white, one
        // channel is enough.
        return bitmap.GetData()[size_t(y) * bitmap.GetFormat().stride + 4 * size_t(x)];
    };
    EXPECT_LT(blue(200, 100), 30);
    EXPECT_GT(blue(200, 99), 225);
    EXPECT_GT(blue(200, 101), 225);
}
