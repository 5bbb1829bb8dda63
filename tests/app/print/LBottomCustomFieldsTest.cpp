#include "app/print/LBottomCustomFields.h"

#include "tests/app/print/ComposerTestSupport.h"
#include "tests/app/print/HeaderTestSupport.h"
#include "tests/app/print/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::Fields;
using print_test::RecordedOp;
using print_test::RecordingPDF;

namespace {

// Recording metrics without style: the large font is Helvetica 11 bold (11 a line), the
// gap 14; the A4 frame runs from 54 to 788.
constexpr int kGap = 14;
constexpr int kLine = 11;

class BottomFieldsTest : public ::testing::Test {
protected:
    void SetFields(const Fields& fields) { print_test::SetFields(invoice, fields); }
    int Measure() {
        int height = -1;
        LReportLayoutData frame(LOptions(), surface, false, nullptr);
        LInvoicePrinterMeasureCustomFieldsBottom(surface, invoiceOptions, invoice, frame, height,
                                                 style);
        return height;
    }
    // The texts drawn from y on a fresh page, the page header of a break left out.
    std::vector<RecordedOp> Print(int& y, bool smallPaper = false) {
        surface.Clear();
        LReportStartPage(surface);
        LReportLayoutData frame(LOptions(), surface, smallPaper, nullptr);
        unsigned long page = 1;
        LInvoicePrintCustomFieldsBottom(surface, pageTable, y, frame, invoiceOptions, invoice, page,
                                        style);
        return print_test::NonEmptyTexts(surface);
    }

    LInvoice invoice;
    LInvoiceOptions invoiceOptions;
    const LInvoiceStyleOptions* style = nullptr;
    LReportTable pageTable{nullptr, nullptr, kLItemTableFlags};
    RecordingPDF surface;
};

} // namespace

// No fields: no height and nothing drawn, but the text colour is set all the same.
TEST_F(BottomFieldsTest, NoFields) {
    LInvoiceStyleOptions blue;
    print_test::MakeStyle(
        blue,
        {{"Color1Red", "0"}, {"Color1Green", "0"}, {"Color1Blue", "200"}, {"OtherTextColor", "1"}});
    style = &blue;
    for (const char* count : {"", "0", "-3"}) {
        if (count[0])
            invoice.SetString("CustomFieldsBottomCount", count);
        EXPECT_EQ(Measure(), 0) << count;
        int y = 300;
        EXPECT_TRUE(Print(y).empty()) << count;
        EXPECT_EQ(y, 300);
        EXPECT_EQ(surface.context.textColor, LGuiColorAlpha(0, 0, 200, 255));
    }
}

// A field without name or value is measured like the others but takes no room when
// printed; a name or a value alone is printed without the blank.
TEST_F(BottomFieldsTest, LinesOfNamesAndValues) {
    SetFields({{"CustomFieldsBottomCount", "3"},
               {"CustomFieldsBottomName1", "担当"},
               {"CustomFieldsBottomValue3", "佐藤"}});
    EXPECT_EQ(Measure(), 3 * (kLine + kGap));
    int y = 100;
    auto texts = Print(y);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(print_test::TextAt(texts[0], "担当", 54, 100 + kGap, 487, kLine));
    EXPECT_TRUE(print_test::TextAt(texts[1], "佐藤", 54, 100 + 2 * kGap + kLine, 487, kLine));
    EXPECT_EQ(y, 100 + 2 * (kGap + kLine));
    // The footer's font and alignment.
    invoiceOptions.SetInt("FooterFontSize", 1);
    invoiceOptions.SetInt("FooterAlign", 2);
    SetFields({{"CustomFieldsBottomValue1", "A1"}});
    texts = Print(y);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "担当 A1");
    EXPECT_EQ(texts[0].fontSize, 10);
    EXPECT_EQ(texts[0].fontWeight, kLFontWeightBold);
    EXPECT_EQ(texts[0].format.alignmentX, kLAlignRight);
}

// A line that does not fit above the bottom goes to the next page's top, without its
// gap, after the page got its label; on small paper to y = 0 without furniture.
TEST_F(BottomFieldsTest, ALineThatDoesNotFitStartsANewPage) {
    SetFields({{"CustomFieldsBottomCount", "1"}, {"CustomFieldsBottomName1", "備考"}});
    pageTable.SetPageFooterLabel("ラベル");
    for (bool smallPaper : {false, true}) {
        surface.pagesStarted = surface.openPages = 0;
        int y = smallPaper ? 842 - kGap - 5 : 788 - kGap - 5;
        auto texts = Print(y, smallPaper);
        EXPECT_EQ(surface.pagesStarted, 2);
        ASSERT_EQ(texts.size(), smallPaper ? 1u : 2u);
        if (!smallPaper) {
            EXPECT_EQ(texts[0].text, "ラベル ページ 1");
        }
        const RecordedOp& line = texts.back();
        EXPECT_EQ(line.page, 2);
        EXPECT_EQ(line.y, smallPaper ? 0 : 54);
        EXPECT_EQ(y, line.y + kLine);
    }
}

// A stored count of two billion costs no more than the fields the invoice holds.
TEST_F(BottomFieldsTest, HugeCountEndsAtOnce) {
    SetFields({{"CustomFieldsBottomCount", "2000000000"}, {"CustomFieldsBottomName1", "備考"}});
    EXPECT_EQ(Measure(), 2 * (kLine + kGap));
    int y = 100;
    EXPECT_EQ(Print(y).size(), 1u);
}
