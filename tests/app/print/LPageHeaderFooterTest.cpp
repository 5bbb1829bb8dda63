/*
 * Prints small documents through the page header and footer function and checks the two texts,
 * their places and fonts, the style's border and the page number. PrintPages starts each page, has
 * its header and footer drawn, then ends it, passing along one counter that the function advances.
 * Recording PDF and printer surfaces keep the drawing calls for the tests to read; the last test
 * writes a real PDF and reads its words back.
 */
#include "app/print/LPageHeaderFooter.h"

#include "tests/app/print/LRecordingSurface.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::FaceOf;
using print_test::Fields;
using print_test::MakeStyle;
using print_test::ProgramSize;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;

namespace {

// The two page texts of a report table.
struct PageTexts {
    const char* header = "";
    const char* footer = "";
    const char* GetPageHeaderText() const { return header; }
    const char* GetPageFooterLabel() const { return footer; }
};

// A document of the given number of pages, each ended the way the composers end them.
template <class S>
unsigned long PrintPages(S& surface, int pages, const PageTexts& texts,
                         const LInvoiceStyleOptions* style) {
    LOptions options;
    LReportLayoutData frame(options, surface, false, style);
    unsigned long page = 1;
    LReportStartPage(surface);
    // Covers all pages but the last and opens the next page before looping, so the last page is
    // already open when the loop ends. A count below 1 would still print one page.
    for (int n = 1; n < pages; ++n) {
        LReportPageHeaderFooter(surface, texts, page, frame, style);
        PrintingFunction_EndPage(surface, style);
        LReportStartPage(surface);
    }
    // The counter is still 1 only when the loop never ran, that is for a one-page document.
    // Passing 0 then leaves the label empty, and the call advances it to 1. With three pages the
    // calls get 1, 2 and 3, and the result is 4.
    if (page == 1)
        page = 0;
    LReportPageHeaderFooter(surface, texts, page, frame, style);
    PrintingFunction_EndPage(surface, style);
    return page;
}

// The page labels: the second text of each call.
std::vector<std::string> Labels(const print_test::Recorder& surface) {
    std::vector<std::string> labels;
    auto texts = surface.Texts();
    // Each call draws the header text and then the label, so the labels sit at the odd indexes.
    // Empty texts are recorded too, which keeps the pairs in step.
    for (size_t i = 1; i < texts.size(); i += 2)
        labels.push_back(texts[i].text);
    return labels;
}

} // namespace

TEST(LReportPageHeaderFooter, PageCounterConvention) {
    PageTexts texts{"", "請求書番号INV1"};
    RecordingPDF one;
    EXPECT_EQ(PrintPages(one, 1, texts, nullptr), 1u) << "0 advanced to 1";
    EXPECT_EQ(Labels(one), std::vector<std::string>{""}) << "a one-page document has no label";

    RecordingPDF three;
    EXPECT_EQ(PrintPages(three, 3, texts, nullptr), 4u);
    EXPECT_EQ(Labels(three),
              (std::vector<std::string>{"請求書番号INV1 ページ 1", "請求書番号INV1 ページ 2",
                                        "請求書番号INV1 ページ 3"}));
    EXPECT_EQ(three.drawnOutsidePage, 0);
    EXPECT_EQ(three.openPages, 0);

    // An empty footer label still prints the blank, the word and the number.
    RecordingPDF unlabelled;
    // Two pages are needed: on a single page the label would be empty whatever the footer text.
    PrintPages(unlabelled, 2, PageTexts(), nullptr);
    EXPECT_EQ(Labels(unlabelled), (std::vector<std::string>{" ページ 1", " ページ 2"}));

    // A footer label too long for the buffer is cut at a whole character.
    std::string longLabel;
    // At 3 bytes a character this makes 300 bytes, before the page word and number are added.
    for (int i = 0; i < 100; ++i)
        longLabel += "番";
    RecordingPDF cut;
    PrintPages(cut, 2, PageTexts{"", longLabel.c_str()}, nullptr);
    std::string first = Labels(cut)[0];
    EXPECT_EQ(first.size(), 258u) << "86 whole characters of 3 bytes";
    // The footer label alone fills the space, so the page word and number are lost in the cut.
    EXPECT_EQ(first, longLabel.substr(0, 258));
}

TEST(LReportPageHeaderFooter, WithoutAStyleHelveticaInBlackAboveAndBelowTheFrame) {
    RecordingPDF surface;
    LReportStartPage(surface);
    // The font and colour on entry differ from those the function uses, so the checks at the end
    // can tell them apart: the font is put back, the colour is not.
    LGuiFont entry = LReportMakeFont(30, kLFontWeightBold, false, "IPAMincho");
    LReportSelectFont(surface, entry);
    LReportSetTextColor(surface, LGuiColor(1, 2, 3));
    LOptions options;
    LReportLayoutData frame(options, surface, false, nullptr);
    unsigned long page = 5;
    LReportPageHeaderFooter(surface, PageTexts{"売上報告書 2024年", "ラベル"}, page, frame,
                            nullptr);
    EXPECT_EQ(page, 6u);
    EXPECT_TRUE(surface.Fills().empty()) << "no border without a style";
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // Size 11: the line height is 11; the header text two lines above the frame.
    const RecordedOp& header = texts[0];
    EXPECT_EQ(header.text, "売上報告書 2024年");
    EXPECT_EQ(header.x, 54);
    EXPECT_EQ(header.y, 54 - 22);
    EXPECT_EQ(header.width, 487);
    EXPECT_EQ(header.height, 11);
    EXPECT_EQ(header.format.alignmentX, kLAlignRight);
    EXPECT_EQ(header.format.wrapping, kLTextNoWrapping);
    EXPECT_EQ(header.face, "Helvetica");
    EXPECT_EQ(header.fontSize, 11);
    EXPECT_EQ(header.fontWeight, kLFontWeightRegular);
    EXPECT_EQ(header.colour, LGuiColorAlpha(0, 0, 0, 255));
    // The label a quarter inch above the bottom edge, one size smaller.
    const RecordedOp& label = texts[1];
    EXPECT_EQ(label.text, "ラベル ページ 5");
    EXPECT_EQ(label.x, 54);
    // A quarter of 72 pixels is 18, which gives 824. The distance is taken from the page edge, not
    // from the frame.
    EXPECT_EQ(label.y, 842 - 18);
    EXPECT_EQ(label.width, 487);
    EXPECT_EQ(label.height, 11) << "the header font's line";
    EXPECT_EQ(label.format.alignmentX, kLAlignRight);
    EXPECT_EQ(label.fontSize, 10);
    // The font current on entry is current again (and still parked); the text is black.
    EXPECT_EQ(FaceOf(surface.context.font), "IPAMincho");
    EXPECT_EQ(ProgramSize(surface.context.font), 30);
    EXPECT_EQ(FaceOf(surface.context.previousFont), "IPAMincho");
    EXPECT_EQ(surface.context.textColor, LGuiColorAlpha(0, 0, 0, 255));
}

TEST(LReportPageHeaderFooter, WithAStyleItsBorderFirstThenItsBodyText) {
    LInvoiceStyleOptions style;
    // The OtherText fields set the font, and OtherTextColor 1 selects the Color1 values, so the
    // text is expected in (200, 0, 0). The global size 20 is stored as well but has no effect
    // until UseGlobalTextAttributes is set further down.
    MakeStyle(style, {{"Color1Red", "200"},
                      {"Color1Green", "0"},
                      {"Color1Blue", "0"},
                      {"BorderStyle", "1"},
                      {"OtherTextFontSize", "14"},
                      {"OtherTextFontWeight", "700"},
                      {"OtherTextFontFace", "IPAMincho"},
                      {"OtherTextItalic", "1"},
                      {"OtherTextColor", "1"},
                      {"GlobalFontSize", "20"}});
    RecordingPDF surface;
    PrintPages(surface, 2, PageTexts{"", "X"}, &style);
    // Each page: the border's four lines around the frame (at 62), then the texts.
    std::vector<RecordedOp::Kind> firstPage;
    for (const RecordedOp& op : surface.ops)
        if (op.page == 1)
            firstPage.push_back(op.kind);
    EXPECT_EQ(firstPage, (std::vector<RecordedOp::Kind>{RecordedOp::kStartPage, RecordedOp::kFill,
                                                        RecordedOp::kFill, RecordedOp::kFill,
                                                        RecordedOp::kFill, RecordedOp::kText,
                                                        RecordedOp::kText, RecordedOp::kEndPage}));
    auto fills = surface.Fills();
    // Two pages of four border lines each, so index 4 is the first line of the second page.
    ASSERT_EQ(fills.size(), 8u);
    EXPECT_EQ(fills[0].x, 50);
    EXPECT_EQ(fills[4].x, 50) << "the same border on every page";
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].face, "IPAMincho");
    EXPECT_EQ(texts[0].fontSize, 14);
    EXPECT_EQ(texts[0].fontWeight, 700);
    EXPECT_TRUE(texts[0].italic);
    EXPECT_EQ(texts[0].colour, LGuiColorAlpha(LGuiColor(200, 0, 0), 255));
    // Two lines of 14 above a frame that starts at 62, which gives 34.
    EXPECT_EQ(texts[0].y, 62 - 28);
    EXPECT_EQ(texts[1].fontSize, 13);
    EXPECT_EQ(texts[1].text, "X ページ 1");
    EXPECT_EQ(texts[3].text, "X ページ 2");

    // The global attributes when the style says so.
    style.SetBool("UseGlobalTextAttributes", true);
    RecordingPDF global;
    PrintPages(global, 1, PageTexts(), &style);
    EXPECT_EQ(global.Texts()[0].fontSize, 20);
}

TEST(LReportPageHeaderFooter, FontsScaleWithTheSurface) {
    struct Case {
        const char* name;
        int headerSize, footerSize, labelTop;
    };
    RecordingPrinter printer(559, 770, 72);
    // The scale multiplies the font sizes: 11 x 1.5 = 16.5 becomes 17, and 10 x 1.5 = 15. The
    // footer is made one size smaller before scaling, as 17 - 1 would give 16. The label's place
    // ignores the scale: 72 / 4 = 18.
    printer.scale = 1.5;
    PrintPages(printer, 1, PageTexts(), nullptr);
    // Here the resolution does the scaling, by 150 / 72: 11 gives 22.9, rounded to 23, and 10
    // gives 20.8, rounded to 21. A quarter inch is 37.5 pixels, cut to 37.
    RecordingPDF web(1240, 1753, 150);
    PrintPages(web, 1, PageTexts(), nullptr);
    const Case cases[] = {{"printer at scale 1.5", 17, 15, 770 - 18},
                          {"PDF at 150 pixels per inch", 23, 21, 1753 - 37}};
    const print_test::Recorder* surfaces[] = {&printer, &web};
    for (int i = 0; i < 2; ++i) {
        auto texts = surfaces[i]->Texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].fontSize, cases[i].headerSize) << cases[i].name;
        EXPECT_EQ(texts[1].fontSize, cases[i].footerSize) << cases[i].name;
        EXPECT_EQ(texts[1].y, cases[i].labelTop) << cases[i].name;
    }
}

// Three pages of a real PDF: each label lies at the frame's right edge, 18 points above
// the bottom edge of its page.
TEST(LReportPageHeaderFooter, LabelsOnARealPdf) {
    std::string path = image_test::TempPath("page-labels.pdf");
    {
        // The writer has its own block, so it is finished and destroyed before the file is read
        // back.
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_EQ(PrintPages(writer, 3, PageTexts{"得意先一覧", "請求書番号INV1"}, nullptr), 4u);
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "3");
    for (int page = 1; page <= 3; ++page) {
        auto words = print_test::PdfWords(path, page);
        std::string text;
        double right = 0, top = 1e9;
        for (const print_test::PdfWord& word : words) {
            // Heights grow downwards, so this drops the header text in the upper part of the 842
            // high page and keeps the label.
            if (word.yMin < 400)
                continue;
            text += word.text; // words split where the script changes
            right = std::max(right, word.xMax);
            top = std::min(top, word.yMin);
        }
        // Blanks separate the words and are not part of them, so the joined text has none.
        EXPECT_EQ(text, "請求書番号INV1ページ" + std::to_string(page)) << page;
        EXPECT_NEAR(right, 54 + 487, 2) << page;
        EXPECT_NEAR(top, 842 - 18, 3) << page;
        // The header text right-aligned above the frame.
        bool header = false;
        // The word must end above the frame's top at 54 and reach close to its right edge at 541.
        for (const print_test::PdfWord& word : words)
            header = header || (word.text == "得意先一覧" && word.yMax < 54 && word.xMax > 530);
        EXPECT_TRUE(header) << page;
    }
}
