/*
 * Checks which paper code, paper identifier and small-paper flag a printout gets from the stored
 * options, then prints a bordered two-page document and compares it with a PDF of the same
 * document. The first tests write option records into a temporary home and ask printer data
 * objects about them. The last one runs a CUPS test server: the same PrintingFunction fills the
 * print job through the adapter and the PDF file directly. Both results are then rendered, and
 * single pixels, words and the position of the title are compared.
 */
#include "app/print/LReportPrinterData.h"

#include "app/data/LDocumentOptions.h"
#include "app/data/LOptions.h"
#include "app/print/LDocumentTitle.h"
#include "app/print/LPageHeaderFooter.h"
#include "app/print/LPrintFunctionTemplate.h"
#include "llib/graphics/LPrintInfo.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/graphics/CupsTestServer.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

using print_test::FileExists;
namespace {

// The profile works on the temporary home, so it is created after the base class has set that up
// and released before the base class tears it down.
class PrinterDataTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_pProfile = std::make_unique<LProfile>();
    }
    void TearDown() override {
        m_pProfile.reset();
        TestWithTemporaryHome::TearDown();
    }
    LProfile& Profile() { return *m_pProfile; }
    std::string OptionsFile() const {
        return Home().Path(".local/share/Tallion/Shared/Misc/Options.dat");
    }
    // The stored paper, or no "Options" record at all for an empty text.
    void StorePaper(const char* value) {
        if (!value[0]) {
            // The result is not read, because a file that is already absent is just what is
            // wanted.
            unlink(OptionsFile().c_str());
            return;
        }
        LOptions options;
        LOptionRecordOpen(Profile(), options);
        options.SetString("PaperSize", value);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(options.Flush());
    }

private:
    std::unique_ptr<LProfile> m_pProfile;
};

// A document of bordered pages, each with its furniture, for the adapter to print.
struct BorderedPages {
    // Not owned: the style has to outlive the printing.
    const LInvoiceStyleOptions* style;
    int pages;
    // Lets a test see that both pages came from one call.
    int calls = 0;
};

struct PageTexts {
    const char* GetPageHeaderText() const { return ""; }
    const char* GetPageFooterLabel() const { return "請求書番号INV9"; }
};

// Stands in the same namespace as BorderedPages, so that the adapter can find this overload
// through its argument type although its header comes earlier. One body serves printer and PDF, so
// a difference between the two comes from the surface and not from the drawing steps.
template <class S>
void PrintingFunction(S& s, BorderedPages& data) {
    ++data.calls;
    LOptions options;
    // Computed once, before the first page starts, and used for each page.
    LReportLayoutData frame(options, s, false, data.style);
    unsigned long page = 1;
    LReportStartPage(s);
    LReportSetDefaultStroke(s);
    // Drawn before the loop and so on the first page only. The layer for every page is left to
    // PrintingFunction_EndPage.
    data.style->DrawImages(kLStyleImageLayerFirstPage, s);
    for (int n = 1; n <= data.pages; ++n) {
        if (n > 1)
            LReportStartPage(s);
        ReportDrawMainBorder(s, frame.left, frame.top, frame.width, frame.height, *data.style);
        // Fresh copies on each page, so the title starts at the frame's corner whatever the call
        // does with them.
        int x = frame.left, y = frame.top;
        LReportPrintTitle(s, *data.style, "請求書", x, y, frame.halfWidth, false);
        // In a document of one page, the last page is reached with page still at 1, and 0 is
        // passed on instead.
        if (n == data.pages && page == 1)
            page = 0;
        LReportPageHeaderFooter(s, PageTexts(), page, frame, data.style);
        PrintingFunction_EndPage(s, data.style);
    }
}

} // namespace

TEST_F(PrinterDataTest, PaperCodeAndPaperIdFromTheBusinessOptions) {
    // A missing record, 0, 7, -3 and 12 all count as code 0. Landscape adds 12 to the codes 0 to
    // 2, so 1 becomes 13, and leaves 24 and 25 alone. A stored 12 is therefore not taken as a
    // landscape code. Small paper always has the identifier 8 and does not change the code.
    struct Case {
        const char* stored;
        bool landscape;
        bool small;
        int code;
        LPaperSizeID id;
    } cases[] = {
        {"", false, false, 0, 5},   {"0", true, false, 12, 5},  {"7", false, false, 0, 5},
        {"-3", true, false, 12, 5}, {"1", false, false, 1, 18}, {"1", true, false, 13, 18},
        {"2", true, false, 14, 19}, {"2", false, true, 2, 8},   {"24", false, false, 24, 6},
        {"24", true, false, 24, 6}, {"25", true, false, 25, 7}, {"25", false, true, 25, 8},
        {"12", false, false, 0, 5}, {"", true, true, 12, 8},
    };
    for (const Case& c : cases) {
        StorePaper(c.stored);
        LReportPrinterData data(Profile(), c.small, c.landscape);
        EXPECT_EQ(data.GetPaperSize(), c.code) << c.stored << " " << c.landscape << c.small;
        EXPECT_EQ(data.GetPaperSizeID(), c.id) << c.stored << " " << c.landscape << c.small;
        EXPECT_EQ(LReportGetPaperSize(Profile(), c.landscape), c.code);
        if (!c.stored[0]) {
            EXPECT_FALSE(FileExists(OptionsFile())) << "asking writes no record";
        }
    }
    // A changed option applies to the next printout.
    LInvoicePrinterData invoice(Profile(), "INV1");
    // The object was created before this value was stored, so it has to look the paper up at each
    // call rather than keep it.
    StorePaper("1");
    EXPECT_EQ(invoice.GetPaperSize(), 1);
    StorePaper("2");
    EXPECT_EQ(invoice.GetPaperSize(), 2);
    EXPECT_EQ(invoice.templateName, nullptr);
}

TEST_F(PrinterDataTest, ReceiptsAreSmallWhenTheBusinessPrintsSmallReceipts) {
    // No receipt record exists yet, and without one the flag is off.
    EXPECT_FALSE(LPaymentPrinterData(Profile(), "PAY1").smallPaper);
    LReceiptOptions receipt;
    LOptionRecordOpen(Profile(), receipt);
    receipt.SetBool("SmallReceipt", true);
    ASSERT_TRUE(receipt.Flush());
    LPaymentPrinterData payment(Profile(), "PAY1");
    EXPECT_TRUE(payment.smallPaper);
    // The small-paper identifier, as in the table of the test above.
    EXPECT_EQ(payment.GetPaperSizeID(), 8);
    EXPECT_EQ(payment.GetPaperSize(), 0) << "the code ignores small paper";
    EXPECT_STREQ(payment.documentKey, "PAY1");
}

// Printed through the adapter on a print server whose printable area starts 18 points
// from the paper's left edge and 36 from its top: the frame takes the offsets off, so the
// border lands on the paper where it lies on the PDF of the same document.
class LPrintFunctionTemplateTest : public tallion_test::TestWithTemporaryHome {};

TEST_F(LPrintFunctionTemplateTest, PrintsTheDocumentWhereThePdfHasIt) {
    print_test::CupsTestServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    // The shared print info outlives a single test, so default values replace whatever was set
    // before.
    LPrintInfoSetShared(LPrintInfo());
    LInvoiceStyleOptions style;
    print_test::MakeStyle(
        style,
        {{"Color1Red", "200"}, {"Color1Green", "0"}, {"Color1Blue", "0"}, {"BorderStyle", "8"}});
    BorderedPages onPaper{&style, 2};
    LPrintFunctionTemplate<BorderedPages> adapter(onPaper);
    LPrintSettings settings;
    EXPECT_TRUE(adapter.CanPrint(nullptr, settings));
    ASSERT_TRUE(LPrinter::PrintToDefaultPrinterV(adapter)) << server.LogTail();
    ASSERT_EQ(server.WaitForJobs(), 1) << server.LogTail();
    // Both pages come from a single pass over the document, in a single job.
    EXPECT_EQ(onPaper.calls, 1);

    std::string pdf = image_test::TempPath("bordered.pdf");
    {
        // The inner scope destroys the writer before the file is read below.
        LPDFWriter writer(pdf.c_str(), LPrint::kPaperA4);
        BorderedPages onPdf{&style, 2};
        PrintingFunction(writer, onPdf);
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_EQ(print_test::PdfInfo(server.OutputPath(), "Pages"), "2");
    EXPECT_EQ(print_test::PdfInfo(pdf, "Pages"), "2");
    const LGuiColor red(200, 0, 0);
    for (int page = 1; page <= 2; ++page) {
        print_test::RenderedPage paper = print_test::RenderPdfPage(server.OutputPath(), page);
        print_test::RenderedPage file = print_test::RenderPdfPage(pdf, page);
        // 595 pixels for a page 595 points wide: one pixel is one point, so the positions below
        // can be read as points.
        ASSERT_EQ(paper.width, 595);
        ASSERT_EQ(file.width, 595);
        // The thick outer line from 51 on every side, the thin inner one from 66.
        for (const print_test::RenderedPage* rendered : {&paper, &file}) {
            // Pixel 55 lies in the thick line, and 595 - 56 = 539 is its mirror image on the
            // right, as 842 - 56 = 786 is at the bottom. The other coordinate, 421 or 297, is the
            // middle of the page, away from the corners. Pixel 63 falls between the two lines and
            // has to be white.
            EXPECT_TRUE(print_test::SameColour(rendered->At(55, 421), red, 40)) << page;
            EXPECT_TRUE(print_test::SameColour(rendered->At(297, 55), red, 40)) << page;
            EXPECT_TRUE(print_test::SameColour(rendered->At(595 - 56, 421), red, 40)) << page;
            EXPECT_TRUE(print_test::SameColour(rendered->At(297, 842 - 56), red, 40)) << page;
            EXPECT_TRUE(print_test::SameColour(rendered->At(67, 421), red, 40)) << page;
            EXPECT_TRUE(print_test::SameColour(rendered->At(63, 421), print_test::kWhite, 40))
                << page;
        }
    }
    // The same words on both, the title at the same place on the paper.
    for (const std::string& path : {server.OutputPath(), pdf}) {
        std::string text = print_test::PdfText(path);
        EXPECT_NE(text.find("請求書"), std::string::npos) << path;
        EXPECT_NE(text.find("ページ"), std::string::npos) << path;
    }
    // Compares whole words, so the footer label, which begins with the same characters, is not
    // taken for the title. Without a match the answer is -1, which lies outside the page.
    auto titleLeft = [](const std::string& path) {
        for (const print_test::PdfWord& word : print_test::PdfWords(path, 1))
            if (word.text == "請求書")
                return word.xMin;
        return -1.0;
    };
    EXPECT_NEAR(titleLeft(server.OutputPath()), titleLeft(pdf), 1);
}
