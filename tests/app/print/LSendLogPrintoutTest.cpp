#include "app/print/LSendLogPrintout.h"

#include "app/print/LPrintFunctionTemplate.h"
#include "llib/graphics/LPrintInfo.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/app/print/LRecordingSurface.h"
#include "tests/llib/graphics/CupsTestServer.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using print_test::RecordedOp;
using print_test::RecordingPrinter;

namespace {

// A send log of that many lines, each naming its number.
std::string LogOf(int lines) {
    std::string log;
    for (int n = 1; n <= lines; ++n)
        log += "2024-05-10 10:00 請求書 INV30001 を印刷しました 第" + std::to_string(n) + "回\r\n";
    return log;
}

class SendLogTest : public print_test::InvoiceBusinessTest {
protected:
    void Record(RecordingPrinter& surface, const char* key = kKey) {
        LLogPrinterData data(Profile(), key);
        PrintingFunction(surface, data);
        EXPECT_EQ(surface.openPages, 0);
        EXPECT_EQ(surface.drawnOutsidePage, 0);
    }
    // Every part drawn, in order.
    static std::string PrintedText(const RecordingPrinter& surface) {
        std::string all;
        for (const RecordedOp& op : surface.Texts())
            all += op.text;
        return all;
    }

    static constexpr const char* kKey = "INV30001";
    // Three pages on the recording surface (lines of 11), and on paper.
    static constexpr int kLongLog = 150;
    static constexpr int kLongPaperLog = 200;
};

} // namespace

// On A4 (top and side margins 54) a short log is one part 0.2 inch below the top margin
// at the frame's left (its last line break measures a line of its own); a long one continues at the
// top margin of the next pages, every part above the usable bottom, nothing lost or printed twice.
TEST_F(SendLogTest, RunningTextOverPages) {
    WriteInvoice("Invoices", kKey, 1, {{"InvLog", LogOf(3)}});
    RecordingPrinter shortLog;
    Record(shortLog);
    EXPECT_EQ(shortLog.pagesStarted, 1);
    auto texts = shortLog.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(print_test::TextAt(texts[0], LogOf(3), 54, 54 + 14, 487, 4 * 11));
    EXPECT_EQ(texts[0].fontSize, 11);

    WriteInvoice("Invoices", kKey, 1, {{"InvLog", LogOf(kLongLog)}});
    RecordingPrinter longLog;
    Record(longLog);
    EXPECT_EQ(longLog.pagesStarted, 3);
    EXPECT_EQ(PrintedText(longLog), LogOf(kLongLog));
    for (const RecordedOp& op : longLog.Texts()) {
        EXPECT_EQ(op.y, op.page == 1 ? 54 + 14 : 54) << op.page;
        EXPECT_LE(op.y + op.height, 842 - 54);
    }
}

// The frame's top takes off the printer's unprintable top; a page with less room than a
// line under the first start leaves the first page empty; a usable height below one line
// still prints every line once, and ends.
TEST_F(SendLogTest, MarginsAndCrampedPages) {
    WriteInvoice("Invoices", kKey, 1, {{"InvLog", LogOf(3)}});
    RecordingPrinter paper(595 - 36, 842 - 72, 72);
    paper.unprintableLeft = 18;
    paper.unprintableTop = 18;
    Record(paper);
    ASSERT_EQ(paper.Texts().size(), 1u);
    EXPECT_EQ(paper.Texts()[0].y, 36 + 14);
    EXPECT_EQ(paper.Texts()[0].x, 36);

    // Top 410: 842 - 820 - 14 leaves 8 under the first start, 22 on later pages.
    SetOptions("Options", {{"MarginTopBottom", "5.7"}});
    RecordingPrinter late;
    Record(late);
    ASSERT_FALSE(late.Texts().empty());
    EXPECT_EQ(late.Texts()[0].page, 2);
    EXPECT_EQ(late.Texts()[0].y, 410);
    EXPECT_EQ(PrintedText(late), LogOf(3));

    // Top 417: 8 under the top on every page.
    SetOptions("Options", {{"MarginTopBottom", "5.8"}});
    RecordingPrinter cramped;
    Record(cramped);
    EXPECT_EQ(PrintedText(cramped), LogOf(3));
    EXPECT_LE(cramped.pagesStarted, 4);
}

// A missing invoice or an empty log prints one empty page.
TEST_F(SendLogTest, NothingToPrint) {
    WriteInvoice("Invoices", kKey, 1);
    for (const char* key : {kKey, "NONE"}) {
        RecordingPrinter surface;
        Record(surface, key);
        EXPECT_EQ(surface.pagesStarted, 1) << key;
        EXPECT_TRUE(surface.Texts().empty()) << key;
    }
}

// Printed through the adapter on a print server: three pages holding every line once.
TEST_F(SendLogTest, ThreePagesOnPaper) {
    print_test::CupsTestServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    WriteInvoice("Invoices", kKey, 1, {{"InvLog", LogOf(kLongPaperLog)}});
    LPrintInfoSetShared(LPrintInfo());
    LLogPrinterData data(Profile(), kKey);
    LPrintFunctionTemplate<LLogPrinterData> adapter(data);
    ASSERT_TRUE(LPrinter::PrintToDefaultPrinterV(adapter)) << server.LogTail();
    ASSERT_EQ(server.WaitForJobs(), 1) << server.LogTail();
    EXPECT_EQ(print_test::PdfInfo(server.OutputPath(), "Pages"), "3");
    std::string text =
        paint_test::ToolOutput({"pdftotext", "-enc", "UTF-8", server.OutputPath(), "-"});
    for (int n = 1; n <= kLongPaperLog; ++n) {
        std::string line = "第" + std::to_string(n) + "回";
        size_t at = text.find(line);
        EXPECT_NE(at, std::string::npos) << n;
        EXPECT_EQ(text.find(line, at + 1), std::string::npos) << n;
    }
}
