#include "app/print/LNotesFooterText.h"

#include "app/data/LDocumentOptions.h"
#include "app/data/LInvoiceOptions.h"
#include "tests/app/print/ComposerTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::Fields;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;

namespace {

// Recording metrics without style: the large notes font is Helvetica 11 bold (5.5 pixels
// a character, 11 a line), the small one 10. The gap is 14; the A4 frame runs from 54 to
// 788, 487 wide (88 characters of the large font to a line).
constexpr int kGap = 14;
constexpr int kLine = 11;

std::string Lines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += (n > 1 ? "\n" : "") + std::string("行") + std::to_string(n);
    return text;
}

class NotesTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        pageTable.SetPageFooterLabel("ラベル");
        invoice.SetPrimaryKey("INV10001");
        invoice.SetString("Customer", print_test::kCustomerName);
        invoice.SetInt64("Total", 2200);
        // No texts of the business's seeding.
        SetOptions("Invoice", {{"NotesText", ""}, {"FooterText", ""}});
    }
    void ReadOptions() { LOptionRecordOpen(Profile(), invoiceOptions); }
    struct Heights {
        int footer = -1, notesText = -1, notes = -1;
    };
    template <class Document, class Options>
    Heights Measure(const Document& document, const Options& options) {
        Heights heights;
        LReportLayoutData frame(LOptions(), surface, false, nullptr);
        LInvoicePrinterMeasureNotes(Profile(), surface, options, document, frame, heights.footer,
                                    heights.notesText, heights.notes, style);
        return heights;
    }
    // Prints from y on a fresh page of the frame; answers the texts drawn that are not
    // empty (the page header of a break is).
    std::vector<RecordedOp> Print(LReportLayoutData& frame, int& y, bool stored = true) {
        surface.Clear();
        surface.pagesStarted = surface.openPages = 0;
        LReportStartPage(surface);
        LReportSelectFont(surface, LReportMakeFont(30, kLFontWeightRegular, false, "IPAMincho"));
        unsigned long page = 1;
        whole = LInvoicePrintNotes(Profile(), surface, pageTable, y, frame, invoiceOptions, invoice,
                                   page, true, true, stored, style);
        return print_test::NonEmptyTexts(surface);
    }

    LInvoice invoice;
    LInvoiceOptions invoiceOptions;
    const LInvoiceStyleOptions* style = nullptr;
    LReportTable pageTable{nullptr, nullptr, kLItemTableFlags};
    RecordingPDF surface;
    bool whole = true;
};

} // namespace

TEST_F(NotesTest, PlaceholdersAreExpandedOnlyWhenTheInvoiceOptionsSaySo) {
    struct Case {
        bool on;
        const char* text;
        const char* expanded;
    } cases[] = {
        {false, "請求書%NUMBER%", "請求書%NUMBER%"},
        {true, "請求書%NUMBER%", "請求書INV10001"},
        {true, "合計%AMT%", "合計¥2,200 "},
        {true, "%CUSTOMER%様 %CUSTOMER%様", "山田商店様 山田商店様"},
        {true, "%number%", "%number%"},
    };
    for (const Case& c : cases) {
        SetOptions("Invoice", {{"InvoiceCommentsReplaceText", c.on ? "1" : "0"}});
        LStringLongTemplate<char> text(c.text);
        LStringLongArgumentExpander::ExpandNumberAmountAndCustomer(Profile(), invoice, text);
        EXPECT_STREQ(text.c_str(), c.expanded) << c.text;
    }
    // The temporary invoice of a receipt: a number inserted is searched for the later
    // placeholders, a customer inserted never again for its own.
    LInvoiceTemporary receipt;
    utf8strlcpy(receipt.number, "%CUSTOMER%", sizeof receipt.number);
    utf8strlcpy(receipt.customer, "%CUSTOMER%の%NUMBER%", sizeof receipt.customer);
    receipt.total = -500;
    LStringLongTemplate<char> text("%NUMBER%/%AMT%");
    LStringLongArgumentExpander::ExpandNumberAmountAndCustomer(Profile(), receipt, text);
    EXPECT_STREQ(text.c_str(), "%CUSTOMER%の%NUMBER%/-¥500 ");
}

// Which notes text and footer text are measured: a recorded invoice its stored copies
// (even empty ones), a draft and every other document type the option record's.
TEST_F(NotesTest, StoredCopiesOrTheOptionRecordsTexts) {
    SetOptions("Invoice", {{"NotesText", "ABCD"}, {"FooterText", "EFGH\nIJ"}});
    SetOptions("Order", {{"NotesText", "ABCD"}, {"FooterText", ""}});
    ReadOptions();
    LOrderOptions orderOptions;
    LOptionRecordOpen(Profile(), orderOptions);

    // A recorded invoice without copies: nothing.
    Heights recorded = Measure(invoice, invoiceOptions);
    EXPECT_EQ(recorded.footer, 0);
    EXPECT_EQ(recorded.notesText, 0);
    EXPECT_EQ(recorded.notes, 0);
    // Its copies when it has them: one line and two lines, each with the gap.
    invoice.SetString("CommonNotes", "X");
    invoice.SetString("CommonFootNotes", "Y\r\nZ\nW");
    Heights copies = Measure(invoice, invoiceOptions);
    EXPECT_EQ(copies.notesText, kLine + kGap);
    EXPECT_EQ(copies.footer, 3 * kLine + kGap);
    // As a draft, the option record's texts.
    WriteInvoice("InvoicesDrafts", "INV10001", 1);
    Heights draft = Measure(invoice, invoiceOptions);
    EXPECT_EQ(draft.notesText, kLine + kGap);
    EXPECT_EQ(draft.footer, 2 * kLine + kGap);
    // An order: its own option record, whatever it stores; its own notes always.
    LOrder order;
    order.SetString("CommonNotes", "1\n2\n3\n4");
    order.SetString("Notes", "注");
    Heights orderHeights = Measure(order, orderOptions);
    EXPECT_EQ(orderHeights.notesText, kLine + kGap);
    EXPECT_EQ(orderHeights.footer, 0);
    EXPECT_EQ(orderHeights.notes, kLine + kGap);
}

// A text of only "%CUSTOMER%" for a document without customer expands to nothing: no
// height, no gap, nothing drawn.
TEST_F(NotesTest, ATextThatExpandsToNothingTakesNoRoom) {
    SetOptions("Invoice", {{"InvoiceCommentsReplaceText", "1"}, {"FooterText", "%CUSTOMER%"}});
    ReadOptions();
    invoice.SetString("Customer", "");
    WriteInvoice("InvoicesDrafts", "INV10001", 1);
    EXPECT_EQ(Measure(invoice, invoiceOptions).footer, 0);
    LReportLayoutData frame(LOptions(), surface, false, nullptr);
    int y = 300;
    EXPECT_TRUE(Print(frame, y).empty());
    EXPECT_EQ(y, 300);
    EXPECT_EQ(surface.pagesStarted, 1);
}

// The document's notes in the font current on entry and its alignment; the notes text
// and the footer text each in the font their size option chooses, bold; the font left
// current is the footer's.
TEST_F(NotesTest, FontsAlignmentsAndPositions) {
    SetOptions("Invoice", {{"NotesFontSize", "0"},
                           {"FooterFontSize", "1"},
                           {"NotesAlign", "1"},
                           {"FooterAlign", "2"}});
    ReadOptions();
    invoice.SetString("Notes", "注記");
    invoice.SetString("CommonNotes", "備考");
    invoice.SetString("CommonFootNotes", "以上");
    LReportLayoutData frame(LOptions(), surface, false, nullptr);
    int y = 300;
    auto texts = Print(frame, y);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(print_test::TextAt(texts[0], "注記", 54, 300 + kGap, 487, 30));
    EXPECT_EQ(texts[0].fontSize, 30) << "the font current on entry";
    EXPECT_EQ(texts[0].format.alignmentX, kLAlignCentreX);
    int notesTop = 300 + kGap + 30 + kGap;
    EXPECT_TRUE(print_test::TextAt(texts[1], "備考", 54, notesTop, 487, kLine));
    EXPECT_EQ(texts[1].fontSize, 11);
    EXPECT_EQ(texts[1].fontWeight, kLFontWeightBold);
    EXPECT_TRUE(print_test::TextAt(texts[2], "以上", 54, notesTop + kLine + kGap, 487, 10));
    EXPECT_EQ(texts[2].fontSize, 10);
    EXPECT_EQ(texts[2].fontWeight, kLFontWeightBold);
    EXPECT_EQ(texts[2].format.alignmentX, kLAlignRight);
    EXPECT_EQ(y, notesTop + kLine + kGap + 10);
    EXPECT_EQ(print_test::ProgramSize(surface.context.font), 10);
}

// A footer text taller than the room below y: what fits is drawn down to the frame's
// bottom, the page gets its label but no border, the rest goes on at the next page's
// top in black. On small paper the bottom is the paper's and the rest goes on at 0
// without furniture (and in its colour).
TEST_F(NotesTest, TextFlowsOverPages) {
    LInvoiceStyleOptions blue;
    print_test::MakeStyle(blue, {{"Color1Red", "0"},
                                 {"Color1Green", "0"},
                                 {"Color1Blue", "200"},
                                 {"OtherTextColor", "1"},
                                 {"OtherTextFontSize", "11"},
                                 {"BorderStyle", "1"}});
    style = &blue;
    std::string text = Lines(20);
    invoice.SetString("CommonFootNotes", text.c_str());
    ReadOptions();
    struct Case {
        bool smallPaper;
        int y;
        int firstPageLines;
        int nextTop;
    } cases[] = {
        // From 700 + 14: 74 pixels, 6 lines; then from 54.
        {false, 700, 6, 54},
        // To the paper's 842: 128 pixels, 11 lines; then from 0.
        {true, 700, 11, 0},
    };
    for (const Case& c : cases) {
        LReportLayoutData frame(LOptions(), surface, c.smallPaper, nullptr);
        int y = c.y;
        auto texts = Print(frame, y);
        EXPECT_TRUE(whole);
        EXPECT_EQ(surface.pagesStarted, 2);
        std::string joined, label;
        std::vector<RecordedOp> pieces;
        for (const RecordedOp& op : texts) {
            if (op.text.find("ページ") != std::string::npos) {
                label = op.text;
                continue;
            }
            pieces.push_back(op);
            joined += op.text;
        }
        ASSERT_EQ(pieces.size(), 2u) << c.smallPaper;
        EXPECT_EQ(joined, text);
        EXPECT_EQ(pieces[0].page, 1);
        EXPECT_EQ(pieces[0].y, c.y + kGap);
        EXPECT_EQ(pieces[0].height, c.firstPageLines * kLine);
        EXPECT_EQ(pieces[0].colour, LGuiColorAlpha(0, 0, 200, 255));
        EXPECT_EQ(pieces[1].page, 2);
        EXPECT_EQ(pieces[1].y, c.nextTop);
        // The furniture leaves black; without it the colour stays.
        EXPECT_EQ(pieces[1].colour,
                  c.smallPaper ? LGuiColorAlpha(0, 0, 200, 255) : LGuiColorAlpha(0, 0, 0, 255));
        // The cut falls before a line break, which begins the rest with an empty line.
        EXPECT_EQ(y, c.nextTop + (20 - c.firstPageLines + 1) * kLine);
        EXPECT_EQ(label, c.smallPaper ? "" : "ラベル ページ 1");
        EXPECT_TRUE(surface.Fills().empty()) << "no main border at a break";
    }
}

// Less than a line of room before a text: the page breaks before its first line. A frame
// lower than a line cannot take any of it: the text stops there, with no page made
// without end. The document's own notes are drawn whole, past the bottom.
TEST_F(NotesTest, NoRoomForALine) {
    invoice.SetString("CommonNotes", "備考");
    invoice.SetString("Notes", Lines(100).c_str());
    ReadOptions();
    LReportLayoutData frame(LOptions(), surface, false, nullptr);
    int y = 500;
    auto texts = Print(frame, y);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].height, 100 * 30) << "the notes reach below the frame";
    EXPECT_TRUE(print_test::TextAt(texts[2], "備考", 54, 54, 487, kLine));
    EXPECT_EQ(texts[2].page, 2);

    invoice.SetString("Notes", "");
    invoice.SetString("CommonNotes", Lines(3).c_str());
    frame.bottom = frame.top + kLine - 1;
    y = frame.top;
    Print(frame, y);
    EXPECT_FALSE(whole);
    EXPECT_EQ(surface.pagesStarted, 2);
    EXPECT_EQ(surface.openPages, 1) << "the page stays open for the composer";
}

// On the printer the notes fonts take the surface's scale: 11 x 1.5 is 17, 10 x 1.5 15.
TEST_F(NotesTest, PrinterScalesTheFonts) {
    RecordingPrinter printer;
    printer.scale = 1.5;
    invoice.SetString("CommonNotes", "備考");
    invoice.SetString("CommonFootNotes", "以上");
    SetOptions("Invoice", {{"FooterFontSize", "1"}});
    ReadOptions();
    LReportLayoutData frame(LOptions(), printer, false, nullptr);
    LReportStartPage(printer);
    int y = 100;
    unsigned long page = 1;
    LInvoicePrintNotes(Profile(), printer, pageTable, y, frame, invoiceOptions, invoice, page, true,
                       true, true, nullptr);
    auto texts = printer.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].fontSize, 17);
    EXPECT_EQ(texts[1].fontSize, 15);
}
