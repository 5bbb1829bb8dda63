/*
 * Checks how report text is placed, wrapped, shifted and measured, and how a long text is split to
 * fit a height. Most tests start a page on a recording surface, select a font of known size, call
 * the function under test and compare the recorded texts with an expected box, alignment and
 * wrapping. Measured sizes follow from the font selected last, so the expected numbers hold only
 * after the page start has chosen it. The last test repeats the splitting on a real PDF page,
 * where character sizes are measured rather than known in advance.
 */
#include "app/print/LReportDrawText.h"

#include "app/print/LReportLayoutData.h"
#include "tests/app/print/LRecordingSurface.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <string>

using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;

namespace {

// Size 20: every character 10 pixels wide, every line 20 high.
constexpr int kSize = 20;

// A template so that the recorders and the real PDF writer can share it. On the recorders the size
// drives the expected numbers: a character is half of it wide and a line all of it high.
template <class S>
void UseFont(S& surface, int size = kSize) {
    LReportSelectFont(surface, LReportMakeFont(size, kLFontWeightRegular, false, "Helvetica"));
}

// Selecting the font leaves no entry in the recorder's list, so a started page counts as one
// operation. The splitting test relies on that.
template <class S>
void StartPage(S& surface) {
    LReportStartPage(surface);
    UseFont(surface);
}

// What a test expects of one drawn text. Vertical alignment and trimming have no field because
// DrewIn demands the same two values for each text.
struct Box {
    double x, y, width, height;
    int alignX, wrap;
};

::testing::AssertionResult DrewIn(const RecordedOp& op, const Box& box) {
    // Coordinates are compared exactly, with no tolerance. When a failure prints numbers that all
    // match, the cause is the kind, the vertical alignment or the trimming, which the message does
    // not show.
    if (op.kind == RecordedOp::kText && op.x == box.x && op.y == box.y && op.width == box.width &&
        op.height == box.height && op.format.alignmentX == box.alignX &&
        op.format.wrapping == box.wrap && op.format.alignmentY == kLAlignTop &&
        op.format.trimming == kLTextTrimClip)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "'" << op.text << "' in (" << op.x << ", " << op.y
                                         << ", " << op.width << ", " << op.height << "), alignment "
                                         << op.format.alignmentX << ", wrap " << op.format.wrapping;
}

} // namespace

TEST(LReportDrawText, AttributeAlignmentCentresTwoAndRightAlignsFour) {
    // Indexed by the alignment code. Codes without a meaning of their own, such as 3 and 5, fall
    // back to left like 0.
    const int expected[] = {kLAlignLeft, kLAlignLeft,  kLAlignCentreX,
                            kLAlignLeft, kLAlignRight, kLAlignLeft};
    RecordingPDF surface;
    StartPage(surface);
    // The text ends with a parenthesis on purpose: the transparent variant would move it on a PDF,
    // while this function has to leave x at 10.
    for (int alignment = 0; alignment <= 5; ++alignment)
        LReportDrawText(surface, "a)", 10, 20, 30, 40, alignment);
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 6u);
    for (int alignment = 0; alignment <= 5; ++alignment)
        EXPECT_TRUE(DrewIn(texts[alignment], {10, 20, 30, 40, expected[alignment], kLTextWrap}))
            << alignment << ": no shift, always wrapped";
}

TEST(LReportDrawText, ClosingParenthesisShiftRule) {
    // Space, tab, carriage return and line feed after the parenthesis do not count. Ending with a
    // parenthesis is still not enough: "a) )" answers false although "a))" answers true, because a
    // blank stands between the two.
    struct Case {
        const char* text;
        bool shifted;
    } cases[] = {
        {"(税込)", true}, {"a) ", true},   {"a)\t\r\n", true}, {"a))", true},   {")", true},
        {"a)b", false},   {"a) b", false}, {"a) (b", false},   {"a) )", false}, {"a)請", false},
        {"abc", false},   {"", false},     {"a）", false}, // a full-width parenthesis is another
                                                           // character
    };
    for (const Case& c : cases)
        EXPECT_EQ(LReportHasClosingParenthesisShift(c.text), c.shifted) << c.text;
    // A null text is allowed and counts as having no parenthesis.
    EXPECT_FALSE(LReportHasClosingParenthesisShift(nullptr));
}

TEST(LReportDrawText, TransparentTextDiffersBetweenPdfAndPrinter) {
    RecordingPDF pdf;
    RecordingPrinter printer;
    StartPage(pdf);
    StartPage(printer);
    const char* texts[] = {"金額)", "金額"};
    // Each text is drawn left and then right, so entries 0 and 1 are the text with the
    // parenthesis, 2 and 3 the one without.
    for (const char* text : texts) {
        for (int alignment : {kLTextAlignLeft, kLTextAlignRight}) {
            LReportDrawTextTransparent(pdf, text, 100, 50, 40, 60, alignment);
            LReportDrawTextTransparent(printer, text, 100, 50, 40, 60, alignment);
        }
    }
    auto onPdf = pdf.Texts();
    auto onPrinter = printer.Texts();
    ASSERT_EQ(onPdf.size(), 4u);
    ASSERT_EQ(onPrinter.size(), 4u);
    // PDF: wrapped, moved right by the width of ")" when the text ends with it.
    EXPECT_TRUE(DrewIn(onPdf[0], {110, 50, 40, 60, kLAlignLeft, kLTextWrap}));
    // The shift depends on the text and not on the alignment: at size 20 the parenthesis is 10
    // wide, so 100 becomes 110 here too.
    EXPECT_TRUE(DrewIn(onPdf[1], {110, 50, 40, 60, kLAlignRight, kLTextWrap}));
    EXPECT_TRUE(DrewIn(onPdf[3], {100, 50, 40, 60, kLAlignRight, kLTextWrap}));
    // Printer: never moved; right-aligned text on one line, overflowing its box.
    EXPECT_TRUE(DrewIn(onPrinter[0], {100, 50, 40, 60, kLAlignLeft, kLTextWrap}));
    EXPECT_TRUE(DrewIn(onPrinter[1], {100, 50, 40, 60, kLAlignRight, kLTextNoWrapping}));
    EXPECT_TRUE(DrewIn(onPrinter[2], {100, 50, 40, 60, kLAlignLeft, kLTextWrap}));
}

TEST(LReportDrawText, WrapMembersDrawInTheMeasuredHeightAndAnswerIt) {
    RecordingPrinter surface;
    StartPage(surface);
    // 25 characters, 10 to a line of 100 pixels: 3 lines of 20.
    const char* text = "abcdefghijklmnopqrstuvwxy";
    EXPECT_EQ(LReportDrawTextWrap(surface, text, 5, 7, 100), 60);
    EXPECT_EQ(LReportDrawTextCenterAlignWrap(surface, text, 5, 7, 100), 60);
    EXPECT_EQ(LReportDrawTextRightAlignWrap(surface, "(注)", 5, 7, 100), 20);
    // An empty text measures 0 high yet still reaches the surface, which is why four texts are
    // recorded below and not three.
    EXPECT_EQ(LReportDrawTextWrap(surface, "", 5, 7, 100), 0);
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_TRUE(DrewIn(texts[0], {5, 7, 100, 60, kLAlignLeft, kLTextWrap}));
    EXPECT_TRUE(DrewIn(texts[1], {5, 7, 100, 60, kLAlignCentreX, kLTextWrap}));
    EXPECT_TRUE(DrewIn(texts[2], {15, 7, 100, 20, kLAlignRight, kLTextWrap}))
        << "shifted on every surface, the box keeping its width";

    // Measured sizes are rounded up: at size 11 a character is 5.5 wide.
    UseFont(surface, 11);
    EXPECT_EQ(LReportMeasureTextWidth(surface, "0"), 6);
    // The sum is rounded, not each character: 3 x 5.5 = 16.5 gives 17, where three rounded
    // characters would give 18.
    EXPECT_EQ(LReportMeasureTextWidth(surface, "000"), 17);
    // Two characters fill the width of 11 exactly and the third wraps, so two lines of 11 make 22.
    EXPECT_EQ(LReportMeasureTextHeight(surface, "000", 11), 22);
}

TEST(LReportDrawText, CustomSettingsAlignment) {
    // At 10 pixels a character "narrow" takes 60 of the 100 and the long text 250. The alignment
    // code matters only for a text that fits, so code 3 draws nothing for the first and still
    // draws the second.
    struct Case {
        const char* text;
        int alignment;
        bool drawn;
        int alignX;
        int wrap;
    } cases[] = {
        {"narrow", kLCustomAlignLeft, true, kLAlignLeft, kLTextWrap},
        {"narrow", kLCustomAlignCentre, true, kLAlignCentreX, kLTextWrap},
        {"narrow", kLCustomAlignRight, true, kLAlignRight, kLTextNoWrapping},
        {"narrow", 3, false, 0, 0},
        {"narrow", -1, false, 0, 0},
        // Wider than the box: left and wrapped, whatever the code.
        {"a text wider than the box", kLCustomAlignRight, true, kLAlignLeft, kLTextWrap},
        {"a text wider than the box", 3, true, kLAlignLeft, kLTextWrap},
    };
    for (const Case& c : cases) {
        RecordingPDF surface;
        StartPage(surface);
        PrintTextCustomSettings(surface, c.text, 1, 2, 100, 40, c.alignment);
        auto texts = surface.Texts();
        // Has to stop the test on a mismatch, since texts[0] is read below.
        ASSERT_EQ(texts.size(), c.drawn ? 1u : 0u) << c.text << " " << c.alignment;
        if (c.drawn) {
            EXPECT_TRUE(DrewIn(texts[0], {1, 2, 100, 40, c.alignX, c.wrap}))
                << c.text << " " << c.alignment;
        }
    }
}

TEST(LFitFirstString, SplitsOffWhatFitsBetweenWholeCharacters) {
    // The text is split in place: the part that fits goes to first, and text keeps the rest. The
    // limit is a height. 26 letters at ten to a line need 60, so 59 leaves room for two whole
    // lines, which is 20 letters. A negative limit means no limit, while 0 lets no character
    // through.
    struct Case {
        const char* name;
        const char* text;
        int limit;
        const char* first;
        const char* rest;
    } cases[] = {
        {"negative limit", "abcdefghijklmnopqrstuvwxyz", -1, "abcdefghijklmnopqrstuvwxyz", ""},
        {"fits", "abcdefghijklmnopqrstuvwxyz", 60, "abcdefghijklmnopqrstuvwxyz", ""},
        {"less than a line", "abcdefghijklmnopqrstuvwxyz", 19, "", "abcdefghijklmnopqrstuvwxyz"},
        {"empty", "", 0, "", ""},
        {"two lines", "abcdefghijklmnopqrstuvwxyz", 59, "abcdefghijklmnopqrst", "uvwxyz"},
        {"one character of a line", "a", 0, "", "a"},
        {"Japanese", "請求書の明細をご確認ください。よろしくお願いします。", 20,
         "請求書の明細をご確認", "ください。よろしくお願いします。"},
        {"mixed", "No.123 請求書番号の通り", 20, "No.123 請求書", "番号の通り"},
    };
    for (const Case& c : cases) {
        RecordingPDF surface;
        StartPage(surface);
        // The old content of first shows that it is replaced, even when nothing fits and it must
        // end up empty.
        LStringLongTemplate<char> text(c.text), first("left over");
        LFitFirstString(surface, text, 100, c.limit, first);
        EXPECT_STREQ(first.c_str(), c.first) << c.name;
        EXPECT_STREQ(text.c_str(), c.rest) << c.name;
        // The one operation is the page start.
        EXPECT_EQ(surface.ops.size(), 1u) << "nothing drawn";
    }
}

TEST(LFitFirstString, CutsJapaneseTextBetweenCharactersOnARealPage) {
    std::string path = image_test::TempPath("fit-first-string.pdf");
    LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
    ASSERT_TRUE(writer.IsOpen());
    LReportStartPage(writer);
    UseFont(writer, 12);
    const std::string whole = "ご請求金額は下記のとおりです。お支払期限までにお振込みください。"
                              "請求書番号と同じ名義でお願いいたします。";
    // The height of one line is the unit for the limits below.
    int line = LReportMeasureTextHeight(writer, "0", 200);
    int character = LReportMeasureTextWidth(writer, "請");
    ASSERT_GT(line, 0);
    // Widths that leave part of a character's room at each line's end.
    for (int width : {7 * character + character / 2, 9 * character + character / 3,
                      10 * character + 2 * character / 3}) {
        for (int lines = 1; lines <= 3; ++lines) {
            LStringLongTemplate<char> text(whole.c_str()), first;
            LFitFirstString(writer, text, width, lines * line, first);
            std::string cut = first.c_str();
            EXPECT_TRUE(g_utf8_validate(cut.c_str(), -1, nullptr)) << width << " " << lines;
            EXPECT_TRUE(g_utf8_validate(text.c_str(), -1, nullptr)) << width << " " << lines;
            // The split may neither lose nor repeat anything, so both parts joined give back the
            // source byte for byte.
            EXPECT_EQ(cut + text.c_str(), whole);
            EXPECT_FALSE(cut.empty());
            EXPECT_LE(LReportMeasureTextHeight(writer, cut.c_str(), width), lines * line);
            // One more character would not fit.
            std::string longer = whole.substr(0, cut.size() + 3);
            // Each character of the source takes three bytes in UTF-8, so three more bytes are
            // exactly one more character. The source has 52 characters against about 30 in the
            // largest case, so there is one left to add each time.
            EXPECT_GT(LReportMeasureTextHeight(writer, longer.c_str(), width), lines * line)
                << width << " " << lines;
        }
    }
    PrintingFunction_EndPage(writer, nullptr);
}
