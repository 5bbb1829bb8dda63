#include "app/print/LReportComposer.h"

#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/app/print/LRecordingSurface.h"
#include "tests/llib/graphics/ImageTestSupport.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;

namespace {

const LVColDynamicGlobal kTestReportCols[] = {
    {"請求書", 12, kLColumnAlignLeft, false},
    {"取引先", 16, kLColumnAlignLeft, true},
    {"合計", 12, kLColumnAlignRight, false},
    {nullptr, 0, kLColumnAlignLeft, false},
};

// A report of invoices: a row per invoice, numbered from INV1.
class TestInvoiceReport : public LReportBase {
public:
    TestInvoiceReport(LProfile& profile, int rows)
        : LReportBase(profile, kTestReportCols, true, true), m_rows(rows) {
        utf8strlcpy(szTitle, "請求書", sizeof szTitle);
        utf8strlcpy(szSubTitle, "2024/05/01～2024/05/31", sizeof szSubTitle);
        utf8strlcpy(szSummaryLabel[0], "請求書数：", sizeof szSummaryLabel[0]);
        utf8strlcpy(szSummaryLabel[1], "合計：", sizeof szSummaryLabel[1]);
    }
    void GenerateReport() override {
        for (int n = 1; n <= m_rows; ++n) {
            std::string key = "INV" + std::to_string(n);
            table.AddRow(kLReportRowDetail, {key.c_str(), print_test::kCustomerName, "¥2,200"});
        }
        iCount = m_rows;
        tplsnprintf(szSummaryValue[0], sizeof szSummaryValue[0], "%d", m_rows);
        tplsnprintf(szSummaryValue[1], sizeof szSummaryValue[1], "¥%d", 2200 * m_rows);
    }

private:
    int m_rows;
};

std::vector<RecordedOp> TextsOf(const print_test::Recorder& surface, const std::string& text) {
    std::vector<RecordedOp> found;
    for (const RecordedOp& op : surface.Texts())
        if (op.text == text)
            found.push_back(op);
    return found;
}

class ReportComposerTest : public print_test::InvoiceBusinessTest {
protected:
    template <class S>
    void Record(S& surface, LReportBase& report) {
        LReportPrinter data(Profile(), report);
        PrintingFunction(surface, data);
        EXPECT_EQ(surface.openPages, 0) << "every page ended";
        EXPECT_EQ(surface.drawnOutsidePage, 0);
    }
};

} // namespace

// A report of one page on a real PDF: its header, its rows, and the page label
// "ページ 1".
TEST_F(ReportComposerTest, OnePageReportShowsPageOne) {
    TestInvoiceReport report(Profile(), 3);
    report.GenerateReport();
    std::string path = image_test::TempPath("report.pdf");
    LReportPrinter data(Profile(), report);
    LPDFWriter writer(path.c_str(), data.GetPaperSize());
    ASSERT_TRUE(writer.IsOpen());
    PrintingFunction(writer, data);
    ASSERT_TRUE(writer.Finish());
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}));
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "1");
    std::string text = paint_test::ToolOutput({"pdftotext", "-layout", "-enc", "UTF-8", path, "-"});
    for (const char* word : {"請求書", "2024/05/01～2024/05/31", "請求書数： 3", "合計： ¥6600",
                             print_test::kCompanyName, "取引先", "INV1", "INV3", "ページ 1"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    EXPECT_EQ(text.find("ページ 2"), std::string::npos) << text;
}

// A long report: the column titles and the page label on every page, every row once.
TEST_F(ReportComposerTest, LongReportOverPages) {
    TestInvoiceReport report(Profile(), 120);
    report.GenerateReport();
    RecordingPDF surface;
    Record(surface, report);
    ASSERT_GE(surface.pagesStarted, 3);
    for (int page = 1; page <= surface.pagesStarted; ++page) {
        int titles = 0, labels = 0;
        for (const RecordedOp& op : surface.Texts()) {
            titles += op.page == page && op.text == "取引先";
            labels += op.page == page && op.text == " ページ " + std::to_string(page);
        }
        EXPECT_EQ(titles, 1) << page;
        EXPECT_EQ(labels, 1) << page;
    }
    for (int n = 1; n <= 120; ++n)
        EXPECT_EQ(TextsOf(surface, "INV" + std::to_string(n)).size(), 1u) << n;
}

// The header's geometry on an A4 page at 72 pixels per inch: the right half from
// x 311 (229 wide); the block of lines against the frame's right edge; the company
// block as wide as the header leaves it; the table the header gap below the lowest.
TEST_F(ReportComposerTest, HeaderGeometry) {
    // Nothing but a company: the company block is 2W wide.
    TestInvoiceReport bare(Profile(), 1);
    bare.szTitle[0] = bare.szSubTitle[0] = 0;
    bare.szSummaryLabel[0][0] = bare.szSummaryLabel[1][0] = 0;
    RecordingPDF empty;
    Record(empty, bare);
    auto company = TextsOf(empty, print_test::kCompanyName);
    ASSERT_EQ(company.size(), 1u);
    EXPECT_EQ(company[0].x, 54);
    EXPECT_EQ(company[0].y, 54);
    EXPECT_EQ(company[0].width, 2 * 229);

    // A title wider than W wraps right-aligned in the right half; the company is W wide.
    // A prefix stands once at the block's left, the period after it; a pair with a label
    // and no value is left out, a value without label follows one blank.
    TestInvoiceReport full(Profile(), 2);
    full.GenerateReport();
    utf8strlcpy(full.szTitle, "とても長い報告書の題名がここに入りますとても長い報告書の題名",
                sizeof full.szTitle);
    utf8strlcpy(full.szSubTitlePrefix, "期間：", sizeof full.szSubTitlePrefix);
    full.szSummaryValue[0][0] = 0;
    full.szSummaryLabel[2][0] = 0;
    utf8strlcpy(full.szSummaryValue[2], "99", sizeof full.szSummaryValue[2]);
    RecordingPDF surface;
    Record(surface, full);
    auto title = TextsOf(surface, full.szTitle);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].x, 311);
    EXPECT_EQ(title[0].width, 229);
    EXPECT_EQ(title[0].format.alignmentX, kLAlignRight);
    EXPECT_GT(title[0].height, 18) << "wrapped";
    company = TextsOf(surface, print_test::kCompanyName);
    ASSERT_EQ(company.size(), 1u);
    EXPECT_EQ(company[0].width, 229);
    auto prefix = TextsOf(surface, "期間：");
    auto period = TextsOf(surface, full.szSubTitle);
    ASSERT_EQ(prefix.size(), 1u);
    ASSERT_EQ(period.size(), 1u);
    EXPECT_EQ(prefix[0].y, period[0].y);
    EXPECT_EQ(prefix[0].y, title[0].y + title[0].height + 21);
    EXPECT_GT(period[0].x, prefix[0].x);
    EXPECT_EQ(period[0].x + period[0].width, 541);
    EXPECT_TRUE(TextsOf(surface, "請求書数： ").empty());
    EXPECT_EQ(TextsOf(surface, "合計： ¥4400").size(), 1u);
    EXPECT_EQ(TextsOf(surface, " 99").size(), 1u);
}

// The printer draws the same pages and texts as the PDF; its fonts take the surface's
// scale.
TEST_F(ReportComposerTest, PrinterTwin) {
    TestInvoiceReport report(Profile(), 60);
    report.GenerateReport();
    RecordingPDF pdf;
    RecordingPrinter printer;
    Record(pdf, report);
    Record(printer, report);
    auto a = pdf.Texts(), b = printer.Texts();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i].text == b[i].text && a[i].x == b[i].x && a[i].y == b[i].y &&
                    a[i].page == b[i].page)
            << a[i].text;
    RecordingPrinter scaled;
    scaled.scale = 1.5;
    Record(scaled, report);
    auto title = TextsOf(scaled, "請求書");
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(title[0].fontSize, 27);
}
