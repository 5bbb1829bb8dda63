/*
 * Checks the block LReportPrintTitle draws for a document's title and the stamp LReportPrintStatus
 * draws across the page frame. Recording surfaces keep the drawing calls as ops, so places, sizes,
 * fonts and colours are compared as exact numbers; the last test writes a PDF and reads back its
 * words and pixels. MakeTitleStyle prepares the style, StartPage opens a page with a known font
 * selected, and ExpectCallersFont checks afterwards that this font and black text are current.
 * Both printing functions move the caller's y down by what they drew, so a title printed after a
 * stamp lands below it.
 */
#include "app/print/LDocumentTitle.h"

#include "tests/app/print/LRecordingSurface.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::FaceOf;
using print_test::Fields;
using print_test::kBlue;
using print_test::kRed;
using print_test::kTwoColours;
using print_test::MakeStyle;
using print_test::ProgramSize;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;

namespace {

// The title style: size 13 (the default), in colour 2, with the fields added.
void MakeTitleStyle(LInvoiceStyleOptions& style, const Fields& more = {}) {
    Fields fields = kTwoColours;
    fields.push_back({"InvoiceTitleColor", "2"});
    // The added fields go last so that they win over the ones above: OnARealPdf passes
    // InvoiceTitleColor 1 and gets its text in colour 1, not 2.
    fields.insert(fields.end(), more.begin(), more.end());
    MakeStyle(style, fields);
}

// A page with a caller's font current (and another one parked behind it).
template <class S>
void StartPage(S& surface) {
    LReportStartPage(surface);
    // Two fonts that differ in both face and size, so a call that brings back the wrong one shows
    // up in ExpectCallersFont.
    LReportSelectFont(surface, LReportMakeFont(50, kLFontWeightRegular, false, "IPAGothic"));
    LReportSelectFont(surface, LReportMakeFont(30, kLFontWeightRegular, false, "IPAMincho"));
}

// After a call both the current and the previous font must be the 30 IPAMincho selected last in
// StartPage, not the title's font or the 50 IPAGothic. The size compared is the one the program
// asked for: it stays 30 on a printer with scale 1.5.
template <class S>
void ExpectCallersFont(const S& surface, const char* what) {
    EXPECT_EQ(FaceOf(surface.context.font), "IPAMincho") << what;
    EXPECT_EQ(ProgramSize(surface.context.font), 30) << what;
    EXPECT_EQ(FaceOf(surface.context.previousFont), "IPAMincho") << what;
    EXPECT_EQ(surface.context.textColor, LGuiColorAlpha(0, 0, 0, 255)) << what;
}

} // namespace

TEST(LReportPrintTitle, ShrinkRule) {
    // Size 13: 26 when it fits on one line (13 a character), else 23 (11.5 a character)
    // when that fits, else 26 wrapped. The text width is the cell less 6 on each side.
    struct Case {
        const char* name;
        const char* text;
        int width;
        int fontSize;
        int textHeight;
        // Width of the recorded text box: the cell less its paddings, and 5 more when the title
        // wraps over the white box.
        int boxWidth;
        // Width of the white fill: a one-line title's own width plus both paddings, so 3
        // characters at 13 give 39 + 12 = 51. A wrapped title takes the whole cell, 98 + 12 = 110,
        // at 7 characters a line and so two lines of 26.
        int whiteWidth;
    } cases[] = {
        {"fits at twice the size", "請求書", 200, 26, 26, 188, 39 + 12},
        {"fits at 1.75 times", "0123456789", 130, 23, 23, 118, 115 + 12},
        {"exactly fits at 1.75 times", "0123456789", 127, 23, 23, 115, 115 + 12},
        {"fits at neither, wraps in a wider box", "0123456789", 110, 26, 52, 98 + 5, 98 + 12},
    };
    for (const Case& c : cases) {
        LInvoiceStyleOptions style;
        MakeTitleStyle(style);
        RecordingPDF surface;
        StartPage(surface);
        // Both are passed by reference: x moves right by the left padding, y moves down by the
        // whole block, and the return value is the block's height.
        int x = 10, y = 20;
        int height = LReportPrintTitle(surface, style, c.text, x, y, c.width, false);
        int blockHeight = 6 + c.textHeight + 6;
        EXPECT_EQ(height, blockHeight) << c.name;
        EXPECT_EQ(x, 16) << c.name;
        EXPECT_EQ(y, 20 + blockHeight) << c.name;
        auto fills = surface.Fills();
        ASSERT_EQ(fills.size(), 1u) << c.name << ": the white box, no decoration";
        EXPECT_EQ(fills[0].x, 10) << c.name;
        EXPECT_EQ(fills[0].y, 20) << c.name;
        EXPECT_EQ(fills[0].width, c.whiteWidth) << c.name;
        EXPECT_EQ(fills[0].height, blockHeight) << c.name;
        EXPECT_EQ(fills[0].colour, LGuiColorAlpha(255, 255, 255, 255)) << c.name;
        auto texts = surface.Texts();
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_EQ(texts[0].text, c.text);
        EXPECT_EQ(texts[0].fontSize, c.fontSize) << c.name;
        EXPECT_EQ(texts[0].fontWeight, 700) << c.name;
        EXPECT_EQ(texts[0].face, "MS Gothic") << c.name;
        EXPECT_EQ(texts[0].x, 16) << c.name;
        EXPECT_EQ(texts[0].y, 26) << c.name;
        EXPECT_EQ(texts[0].width, c.boxWidth) << c.name;
        EXPECT_EQ(texts[0].height, c.textHeight) << c.name;
        EXPECT_EQ(texts[0].format.wrapping, kLTextWrap) << c.name;
        EXPECT_EQ(texts[0].colour, LGuiColorAlpha(kBlue, 255)) << c.name;
        ExpectCallersFont(surface, c.name);
    }
}

TEST(LReportPrintTitle, MeasuringOnlyDrawsNothingAndMovesNothing) {
    LInvoiceStyleOptions style;
    MakeTitleStyle(style, {{"GlobalHeaderStyle", "5"}});
    // Titles of 3, 10 and 12 characters: the first needs 39 and fits on one line, the last needs
    // 138 even at the smaller size and must wrap in a cell of 120.
    for (const char* text : {"請求書", "0123456789", "見積書兼注文請書（控え）"}) {
        RecordingPDF surface;
        StartPage(surface);
        int x = 10, y = 20;
        int measured = LReportPrintTitle(surface, style, text, x, y, 120, true);
        // The one op is there from StartPage; measuring adds none.
        EXPECT_EQ(surface.ops.size(), 1u) << text;
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, 20);
        ExpectCallersFont(surface, text);
        // The same x and y serve again because measuring left them alone. Callers rely on the two
        // heights being equal when they reserve room before drawing.
        int drawn = LReportPrintTitle(surface, style, text, x, y, 120, false);
        EXPECT_EQ(measured, drawn) << text;
        EXPECT_EQ(y, 20 + drawn) << text;
    }
}

TEST(LReportPrintTitle, AlignedTitleCarriesItsBoxAndDecorationAlong) {
    struct Case {
        const char* name;
        int storedAlignment; // 0 left, 1 right, 2 centre
        int blockX;
    } cases[] = {
        // Box style: paddings 8, text width 184, the title 39 wide.
        {"left", 0, 10},
        {"right", 1, 10 + 184 - 39},
        {"centre", 2, 10 + (184 - 39) / 2},
    };
    for (const Case& c : cases) {
        LInvoiceStyleOptions style;
        // With UseGlobalHeaderStyle off, the title's own InvoiceTitleHeaderStyle decides the
        // decoration.
        MakeTitleStyle(style, {{"UseGlobalHeaderStyle", "0"},
                               {"InvoiceTitleHeaderStyle", "3"},
                               {"InvoiceTitleTextAlign", std::to_string(c.storedAlignment)}});
        RecordingPDF surface;
        StartPage(surface);
        int x = 10, y = 20;
        EXPECT_EQ(LReportPrintTitle(surface, style, "請求書", x, y, 200, false), 8 + 26 + 8);
        auto fills = surface.Fills();
        // One white box and the four sides of the frame. They follow the title, not the cell:
        // right-aligned, the block starts at 10 + 184 - 39 = 155; centred, at 10 + 145 / 2 = 82 in
        // whole numbers.
        ASSERT_EQ(fills.size(), 5u) << c.name;
        // White, then the frame of colour 1 around the title's own width.
        EXPECT_EQ(fills[0].x, c.blockX) << c.name;
        EXPECT_EQ(fills[0].width, 39 + 16) << c.name;
        EXPECT_EQ(fills[1].x, c.blockX) << c.name;
        EXPECT_EQ(fills[1].width, 39 + 16) << c.name;
        EXPECT_EQ(fills[1].height, 2) << c.name;
        EXPECT_EQ(fills[1].colour, LGuiColorAlpha(kRed, 255)) << c.name;
        // The side at the block's right end, 2 thick; for the right-aligned title that is 155 + 55
        // - 2 = 208.
        EXPECT_EQ(fills[3].x, c.blockX + 39 + 16 - 2) << c.name;
        // The text in the whole text width, aligned; transparent, so never widened.
        auto texts = surface.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].x, 18) << c.name;
        EXPECT_EQ(texts[0].y, 28) << c.name;
        EXPECT_EQ(texts[0].width, 184) << c.name;
        EXPECT_EQ(texts[0].format.alignmentX, c.storedAlignment == 1   ? kLAlignRight
                                              : c.storedAlignment == 2 ? kLAlignCentreX
                                                                       : kLAlignLeft)
            << c.name;
        // The returned x is the cell's left plus the padding whatever the alignment, so it doesn't
        // tell where an aligned title stands.
        EXPECT_EQ(x, 18) << c.name;
    }
}

TEST(LReportPrintTitle, TransparentStylesDrawWrappedTitlesInTheTextWidth) {
    LInvoiceStyleOptions style;
    MakeTitleStyle(style, {{"GlobalHeaderStyle", "1"}});
    RecordingPDF surface;
    StartPage(surface);
    int x = 0, y = 0;
    LReportPrintTitle(surface, style, "0123456789", x, y, 110, false);
    auto fills = surface.Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].colour, LGuiColorAlpha(kRed, 255)) << "the background of style 1";
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 1u);
    // The title wraps as in the last case of ShrinkRule, but its box stays at 98 without the 5
    // extra, since the text is transparent here.
    EXPECT_EQ(texts[0].width, 98);
    EXPECT_EQ(texts[0].height, 52);
}

TEST(LReportPrintTitle, AttributesAndScaleOfTheSurface) {
    LInvoiceStyleOptions style;
    MakeTitleStyle(style, {{"InvoiceTitleFontSize", "15"},
                           {"InvoiceTitleFontFace", "IPAMincho"},
                           {"InvoiceTitleItalic", "1"},
                           {"InvoiceTitleFontWeight", "400"},
                           {"GlobalFontSize", "9"}});
    RecordingPrinter printer;
    printer.scale = 1.5;
    StartPage(printer);
    int x = 0, y = 0;
    LReportPrintTitle(printer, style, "請求書", x, y, 500, false);
    auto texts = printer.Texts();
    ASSERT_EQ(texts.size(), 1u);
    // Twice the title's own size 15, times the scale 1.5. The global size 9 is stored but has no
    // effect until UseGlobalTextAttributes is set below.
    EXPECT_EQ(texts[0].fontSize, 45);
    EXPECT_EQ(texts[0].face, "IPAMincho");
    EXPECT_TRUE(texts[0].italic);
    EXPECT_EQ(texts[0].fontWeight, 400);
    ExpectCallersFont(printer, "printer");

    // The global attributes when the style says so; 1.75 x 9 x 1.5 = 23.625.
    style.SetBool("UseGlobalTextAttributes", true);
    // Drops the first title's ops, so that Texts()[0] below is the second title.
    printer.Clear();
    // The text width is 144 once the paddings are off; they stay 6 a side despite the scale.
    // Twelve characters at 27 need 12 x 13.5 = 162 and don't fit; at 24 they need exactly 144.
    LReportPrintTitle(printer, style, "請求書請求書請求書請求書", x, y, 12 + 12 * 12, false);
    EXPECT_EQ(printer.Texts()[0].fontSize, 24) << "shrunk from 27";
    ExpectCallersFont(printer, "printer, shrunk");
}

TEST(LReportPrintStatus, StampAcrossTheFrame) {
    LOptions options;
    RecordingPDF surface;
    LReportLayoutData frame(options, surface, false, nullptr);
    StartPage(surface);
    int y = 54;
    // Helvetica 24 bold: 12 a character, 40 to a line of the frame's 487.
    LReportPrintStatus(surface, frame, "入金済み", y, LGuiColor(230, 72, 72));
    EXPECT_EQ(y, 54 + 24);
    // 50 characters of 12 need 600, more than the frame's 487, so the stamp takes two lines of 24.
    std::string wide(50, 'x');
    LReportPrintStatus(surface, frame, wide.c_str(), y, LGuiColor(255, 0, 0));
    EXPECT_EQ(y, 54 + 24 + 48) << "wrapped: down by both lines";
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].x, 54);
    EXPECT_EQ(texts[0].y, 54);
    EXPECT_EQ(texts[0].width, 487);
    EXPECT_EQ(texts[0].height, 24);
    EXPECT_EQ(texts[0].format.alignmentX, kLAlignCentreX);
    EXPECT_EQ(texts[0].format.wrapping, kLTextWrap);
    EXPECT_EQ(texts[0].face, "Helvetica");
    EXPECT_EQ(texts[0].fontSize, 24);
    EXPECT_EQ(texts[0].fontWeight, kLFontWeightBold);
    EXPECT_EQ(texts[0].colour, LGuiColorAlpha(LGuiColor(230, 72, 72), 255));
    EXPECT_EQ(texts[1].height, 48);
    EXPECT_EQ(texts[1].colour, LGuiColorAlpha(LGuiColor(255, 0, 0), 255));
    ExpectCallersFont(surface, "stamp");
    // Unlike the title, the stamp lays no white box under its text.
    EXPECT_TRUE(surface.Fills().empty());

    RecordingPrinter printer;
    printer.scale = 1.25;
    StartPage(printer);
    // The frame still comes from the PDF surface, so only the font size is checked here: 24 x 1.25
    // = 30.
    LReportPrintStatus(printer, frame, "コピー", y, LGuiColor(255, 0, 0));
    EXPECT_EQ(printer.Texts()[0].fontSize, 30);
}

// The title and the stamp on a real page: the text where the block says, in its colour
// and over its white box.
TEST(LReportPrintTitle, OnARealPdf) {
    std::string path = image_test::TempPath("title.pdf");
    LInvoiceStyleOptions style;
    MakeTitleStyle(
        style,
        {{"GlobalHeaderStyle", "2"}, {"InvoiceTitleTextAlign", "1"}, {"InvoiceTitleColor", "1"}});
    // Kept outside the writer's block because the pixel scan needs it after the PDF is finished
    // and the writer is gone.
    int titleHeight = 0;
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        ASSERT_TRUE(writer.IsOpen());
        LOptions options;
        LReportLayoutData frame(options, writer, false, &style);
        LReportStartPage(writer);
        // The stamp moves y down from the frame's top, and the title starts at the y it leaves.
        int y = frame.top;
        LReportPrintStatus(writer, frame, "支払期限超過", y, LGuiColor(255, 0, 0));
        int x = frame.left;
        titleHeight = LReportPrintTitle(writer, style, "請求書", x, y, frame.width, false);
        PrintingFunction_EndPage(writer, &style);
        ASSERT_TRUE(writer.Finish());
    }
    std::string text = print_test::PdfText(path);
    EXPECT_NE(text.find("支払期限超過"), std::string::npos);
    EXPECT_NE(text.find("請求書"), std::string::npos);
    // A word that isn't found leaves its zeros, which fail the checks on stampBottom and titleLeft
    // below.
    double stampBottom = 0, titleLeft = 0, titleRight = 0, titleTop = 0;
    for (const print_test::PdfWord& word : print_test::PdfWords(path, 1)) {
        if (word.text == "支払期限超過")
            stampBottom = word.yMax;
        if (word.text == "請求書") {
            titleLeft = word.xMin;
            titleRight = word.xMax;
            titleTop = word.yMin;
        }
    }
    // The stamp centred across the top, the title right-aligned under it.
    EXPECT_GT(stampBottom, 54);
    EXPECT_GT(titleTop, stampBottom - 1);
    // 541 is the frame's right edge, 54 + 487, and 6 the title's padding.
    EXPECT_NEAR(titleRight, 541 - 6, 3);
    EXPECT_GT(titleLeft, 400);
    // The background of colour 2 around the title, the text over it in colour 1.
    print_test::RenderedPage page = print_test::RenderPdfPage(path, 1);
    // At 595 pixels across, one pixel is one point of the A4 page, so the word positions can be
    // used directly as pixel positions.
    ASSERT_EQ(page.width, 595);
    // 3 right of the text is still inside the padding of 6 and shows the background; 10 left of it
    // is outside the block, which shows that the background ends with the title instead of filling
    // the frame.
    EXPECT_TRUE(print_test::SameColour(page.At(int(titleRight) + 3, int(titleTop) + 2), kBlue));
    EXPECT_TRUE(print_test::SameColour(page.At(int(titleLeft) - 10, int(titleTop) + 2),
                                       print_test::kWhite));
    // Counts pixels near red instead of comparing single ones, because smoothed glyph edges blend
    // into the blue behind them.
    int red = 0;
    for (int py = int(titleTop); py < int(titleTop) + titleHeight; ++py)
        for (int px = int(titleLeft); px < int(titleRight); ++px)
            red += print_test::SameColour(page.At(px, py), kRed, 40) ? 1 : 0;
    EXPECT_GT(red, 50) << "the title's glyphs";
}
