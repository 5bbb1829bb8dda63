#include "app/print/LStatementComposer.h"

#include "app/data/LBusinessDates.h"
#include "app/print/LPackingSlipComposer.h"
#include "app/print/LReceiptComposer.h"
#include "app/print/LReportComposer.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFileStore.h"
#include "tests/app/print/ComposerTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::Count;
using print_test::Fields;
using print_test::LayoutText;
using print_test::LocalTime;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;
using print_test::Snapshot;
using print_test::TextsOf;

namespace {

// The customer's documents around May 2024: some before the month, some in it, one
// after it; and a customer whose name differs only in case, with an invoice of its own.
class StatementComposerTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        LClockSetFixedTime(LocalTime(2024, 6, 20, 12));
        Write("Customers", print_test::kCustomerName,
              {{"OpeningBalance", "10000"}, {"Address", "大阪府大阪市北区梅田2-2"}});
        // Before the period: +2,200 - 1,000 + 500.
        WriteInvoice("Invoices", "INV-A", 1, {{"Date", "2024-04-30"}});
        Write("Payments", "P-A", Payment("2024-04-15", 1000, false));
        Write("Payments", "R-A", Payment("2024-04-20", 500, true));
        // In it: +4,400, -3,000, +200, -1,100, +2,200.
        WriteInvoice("Invoices", "INV-B", 2,
                     {{"Date", "2024-05-01"}, {"CustomerPO", "PO-B"}, {"AmountPaid", "1100"}});
        Write("Payments", "P-B", Payment("2024-05-10", 3000, false, "振込"));
        Write("Payments", "R-B", Payment("2024-05-12", 200, true));
        Write("CreditNotes", "CN-B",
              {{"Customer", print_test::kCustomerName},
               {"Date", "2024-05-20"},
               {"Total", "1100"},
               {"InvoiceNumbers", "INV-B"},
               {"InvoiceAmounts", "\"1100\""}});
        WriteInvoice("Invoices", "INV-C", 1, {{"Date", "2024-05-31"}});
        // After it.
        WriteInvoice("Invoices", "INV-D", 5, {{"Date", "2024-06-01"}});
        // Another customer.
        Write("Customers", "Acme", {});
        Write("Customers", "ACME", {});
        WriteInvoice("Invoices", "INV-X", 3, {{"Customer", "ACME"}, {"Date", "2024-05-02"}});
        WriteInvoice("Invoices", "INV-Y", 1, {{"Customer", "Acme"}, {"Date", "2024-05-03"}});
    }
    void Write(const char* list, const char* key, const Fields& fields) {
        LRecord record;
        LFileStoreListBase store(Profile().GetDataStore(), list);
        if (!store.Open(record, key))
            store.CreateNewRecord(record, key);
        print_test::SetFields(record, fields);
        ASSERT_TRUE(record.Flush());
    }
    static Fields Payment(const char* date, long long amount, bool refund,
                          const char* reference = "") {
        return {{"Customer", print_test::kCustomerName},
                {"Date", date},
                {"Amount", std::to_string(amount)},
                {"IsRefund", refund ? "1" : "0"},
                {"PayRefNumber", reference},
                {"PaymentMethod", "現金"}};
    }
    // The statement of May 2024, sorted by date.
    LStatementPrinterData May(const char* customer = print_test::kCustomerName) {
        LStatementPrinterData data(Profile(), customer);
        data.periodKind = 1;
        data.periodStart = LocalTime(2024, 5, 1);
        data.periodEnd = LocalTime(2024, 5, 31, 23, 59, 59);
        data.sortByDate = true;
        data.sortAscending = true;
        return data;
    }
    template <class S>
    void Record(S& surface, LStatementPrinterData data) {
        print_test::RecordDocument(surface, data);
    }
    std::string Date(const char* stored) {
        char out[kLFixedBufferSize];
        LQVFormatDate(Profile(), stored, out);
        return out;
    }
};

// A report of one row.
class TestReport : public LReportBase {
public:
    explicit TestReport(LProfile& profile) : LReportBase(profile, StatementTableCols, true, true) {
        utf8strlcpy(szTitle, "取引先一覧", sizeof szTitle);
    }
    void GenerateReport() override { table.AddRow(kLReportRowDetail, {"2024/05/01", "INV-B"}); }
};

} // namespace

// The opening balance folds in what lies before the period; the rows run in date order
// with their balance; the totals row and the final balance; what lies after the period
// and the other customers' documents are left out.
TEST_F(StatementComposerTest, BalancesOfAPeriod) {
    LStatementCustomer customer;
    LStatementReadCustomer(Profile(), print_test::kCustomerName, customer);
    LReportTable table(&Profile(), StatementTableCols, kLReportTableFlags);
    LStatementSums sums;
    LStatementFillTable(Profile(), May(), customer, table, sums);
    EXPECT_EQ(sums.opening, 10000 + 2200 - 1000 + 500);
    EXPECT_EQ(sums.charges, 4400 + 200 + 2200);
    EXPECT_EQ(sums.credits, 3000 + 1100);
    EXPECT_EQ(sums.balance, 11700 + 6800 - 4100);
    std::vector<std::vector<std::string>> rows;
    for (const LReportTableRow* row = table.GetFirstRow(); row; row = row->pNext) {
        std::vector<std::string> cells;
        for (const LReportTableCell* cell = row->GetFirstCell(); cell; cell = cell->pNext)
            cells.push_back(cell->GetText());
        rows.push_back(cells);
    }
    std::vector<std::vector<std::string>> expected = {
        {Date("2024-05-01"), "INV-B", "PO-B", "一部未払い", "4,400", "", "16,100"},
        {Date("2024-05-10"), "入金", "振込", "", "", "3,000", "13,100"},
        {Date("2024-05-12"), "返金", "現金", "", "200", "", "13,300"},
        {Date("2024-05-20"), "入金額", "INV-B", "全て割当て済み", "", "1,100", "12,200"},
        {Date("2024-05-31"), "INV-C", "", "未払い", "2,200", "", "14,400"},
        {"", "合計", "", "", "6,800", "4,100", "14,400"},
    };
    EXPECT_EQ(rows, expected);

    // A refund dated before the period raises the opening balance and leaves the final
    // balance as it was.
    Write("Payments", "R-B", Payment("2024-04-30", 200, true));
    LReportTable moved(&Profile(), StatementTableCols, kLReportTableFlags);
    LStatementSums after;
    LStatementFillTable(Profile(), May(), customer, moved, after);
    EXPECT_EQ(after.opening, sums.opening + 200);
    EXPECT_EQ(after.balance, sums.balance);

    // Names that differ only in case are different customers.
    for (const char* other : {"Acme", "ACME"}) {
        LStatementCustomer acme;
        LStatementReadCustomer(Profile(), other, acme);
        LReportTable own(&Profile(), StatementTableCols, kLReportTableFlags);
        LStatementSums acmeSums;
        LStatementFillTable(Profile(), May(other), acme, own, acmeSums);
        EXPECT_EQ(own.GetRowCount(), 2) << other << ": its invoice and the totals";
        EXPECT_STREQ(own.GetFirstRow()->GetFirstCell()->pNext->GetText(),
                     strcmp(other, "ACME") == 0 ? "INV-X" : "INV-Y");
    }
}

// The default period: from the first of this month after the 14th, else of the month
// before (December before a January 14th), to the end of today; an oldest due date less
// the terms moves the start back.
TEST_F(StatementComposerTest, DefaultPeriods) {
    struct Case {
        time_t now;
        const char* oldestDue;
        time_t from, to;
    } cases[] = {
        {LocalTime(2024, 5, 14, 9), "", LocalTime(2024, 4, 1), LocalTime(2024, 5, 14, 23, 59, 59)},
        {LocalTime(2024, 5, 15, 9), "", LocalTime(2024, 5, 1), LocalTime(2024, 5, 15, 23, 59, 59)},
        {LocalTime(2024, 1, 14, 9), "", LocalTime(2023, 12, 1), LocalTime(2024, 1, 14, 23, 59, 59)},
        {LocalTime(2024, 1, 15, 9), "", LocalTime(2024, 1, 1), LocalTime(2024, 1, 15, 23, 59, 59)},
        {LocalTime(2024, 3, 31, 23), "", LocalTime(2024, 3, 1), LocalTime(2024, 3, 31, 23, 59, 59)},
        // 2024-04-10 less 30 days: 2024-03-11.
        {LocalTime(2024, 5, 20, 9), "2024-04-10", LocalTime(2024, 3, 11),
         LocalTime(2024, 5, 20, 23, 59, 59)},
        // A start it would move later stays.
        {LocalTime(2024, 5, 20, 9), "2024-06-30", LocalTime(2024, 5, 1),
         LocalTime(2024, 5, 20, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        LClockSetFixedTime(c.now);
        LCustomer customer;
        customer.SetString("OldestDue", c.oldestDue);
        LStatementPrinterData data(Profile(), print_test::kCustomerName);
        time_t from = 0, to = 0;
        LStatementGetPeriod(data, customer, from, to);
        EXPECT_EQ(from, c.from) << c.now << " " << c.oldestDue;
        EXPECT_EQ(to, c.to) << c.now;
    }
    // A period given is taken as it is.
    LStatementPrinterData given = May();
    time_t from = 0, to = 0;
    LStatementGetPeriod(given, LCustomer(), from, to);
    EXPECT_EQ(from, LocalTime(2024, 5, 1));
    EXPECT_EQ(to, LocalTime(2024, 5, 31, 23, 59, 59));
}

// A real PDF: the title, the customer, the period and opening balance in the details
// block, the rows and the final balance, on one page without label; and no record
// written, though the customer's full address is assembled on the way.
TEST_F(StatementComposerTest, RealPdfWritesNothing) {
    auto before = Snapshot(Home().Path(".local/share"));
    std::string path = image_test::TempPath("statement.pdf");
    LStatementPrinterData data = May();
    ASSERT_TRUE(print_test::WritePdf(path, data));
    EXPECT_TRUE(before == Snapshot(Home().Path(".local/share")));
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}));
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "1");
    std::string text = LayoutText(path);
    for (std::string word : {std::string("明細書"), std::string(print_test::kCustomerName),
                             std::string("大阪府大阪市北区梅田2-2"), std::string("開始日："),
                             Date("2024-05-01"), std::string("終了日："), Date("2024-05-31"),
                             std::string("期首残高："), std::string("11,700"), std::string("INV-B"),
                             std::string("16,100"), std::string("14,400"), std::string("残高")})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    for (const char* absent : {"INV-A", "INV-D", "INV-X", "ページ", "送付先"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
    // The credit note's row on one line: its date, status and amounts whole.
    const size_t status = text.find("全て割当て済み");
    ASSERT_NE(status, std::string::npos) << text;
    const size_t start = text.rfind('\n', status) + 1, end = text.find('\n', status);
    const std::string line = text.substr(start, end - start);
    for (std::string word : {Date("2024-05-20"), std::string("入金額"), std::string("INV-B"),
                             std::string("1,100"), std::string("12,200")})
        EXPECT_NE(line.find(word), std::string::npos) << word << "\n" << text;
}

// Without sorting the rows stay grouped by kind, the balance following that order; the
// details block leaves out a zero opening balance.
TEST_F(StatementComposerTest, WalkOrderAndZeroOpening) {
    Write("Customers", print_test::kCustomerName, {{"OpeningBalance", "-1700"}});
    LStatementPrinterData data = May();
    data.sortByDate = false;
    RecordingPDF surface;
    Record(surface, data);
    auto invoice = TextsOf(surface, "INV-C"), payment = TextsOf(surface, "入金"),
         credit = TextsOf(surface, "入金額");
    ASSERT_EQ(invoice.size(), 1u);
    ASSERT_EQ(payment.size(), 1u);
    ASSERT_EQ(credit.size(), 2u) << "the column title and the credit note";
    EXPECT_LT(invoice[0].y, payment[0].y);
    EXPECT_LT(payment[0].y, credit[1].y);
    EXPECT_EQ(Count(surface, "期首残高："), 0u);
    EXPECT_EQ(Count(surface, "開始日："), 1u);
}

// A comment longer than a page flows over the pages that follow, each with the
// statement's page furniture; every line once. Measured in the style's size.
TEST_F(StatementComposerTest, CommentOverPages) {
    std::string comment;
    for (int n = 1; n <= 150; ++n)
        comment += "コメント" + std::to_string(n) + "\n";
    comment.pop_back();
    SetOptions("Statement", {{"CommentsText", comment}, {"CommentsAlign", "1"}});
    RecordingPDF surface;
    Record(surface, May());
    ASSERT_GE(surface.pagesStarted, 3);
    std::string all;
    for (const RecordedOp& op : surface.Texts())
        if (op.fontSize == 12 && op.fontWeight == kLFontWeightBold)
            all += op.text + "\n";
    for (int n = 1; n <= 150; ++n) {
        std::string line = "コメント" + std::to_string(n) + "\n";
        size_t at = all.find(line);
        EXPECT_NE(at, std::string::npos) << n;
        EXPECT_EQ(all.find(line, at + 1), std::string::npos) << n;
    }
    for (int page = 1; page < surface.pagesStarted; ++page)
        EXPECT_EQ(Count(surface, " ページ " + std::to_string(page)), 1u) << page;

    LStatementOptions statementOptions;
    LOptionRecordOpen(Profile(), statementOptions);
    LOptions options;
    LReportLayoutData frame(options, surface, false, nullptr);
    int height = -1;
    LStatementOptions none;
    LStatementPrinterMeasureComment(surface, none, frame, height, nullptr);
    EXPECT_EQ(height, -1) << "no comment leaves the height alone";
    LStatementPrinterMeasureComment(surface, statementOptions, frame, height, nullptr);
    EXPECT_EQ(height, 150 * 11 + 14) << "11 pixels a line without a style, and the gap";
}

// A page that cannot take a line of the comment ends it instead of adding pages without
// end.
TEST_F(StatementComposerTest, CommentWithoutRoomEnds) {
    SetOptions("Statement", {{"CommentsText", "一行目\n二行目"}});
    SetOptions("Options", {{"MarginTopBottom", "5.8"}});
    LStatementOptions statementOptions;
    LOptionRecordOpen(Profile(), statementOptions);
    LOptions options;
    LOptionRecordOpen(Profile(), options);
    RecordingPDF surface;
    LReportStartPage(surface);
    LReportLayoutData frame(options, surface, false, nullptr);
    LReportTable table(&Profile(), StatementTableCols, kLReportTableFlags);
    int y = frame.top;
    unsigned long page = 1;
    LStatementPrintComments(surface, table, y, frame, statementOptions, page, nullptr);
    EXPECT_EQ(surface.pagesStarted, 2);
    EXPECT_EQ(page, 2u);
    EXPECT_EQ(Count(surface, "一行目"), 0u);
    LReportSurfaceEndPage(surface);

    RecordingPDF whole;
    Record(whole, May());
    EXPECT_LE(whole.pagesStarted, 3);
}

// The printer draws the same texts in the same places as the PDF.
TEST_F(StatementComposerTest, PrinterTwin) {
    SetOptions("Statement", {{"CommentsText", "お支払いは月末までにお願いします"}});
    RecordingPDF pdf;
    RecordingPrinter printer;
    Record(pdf, May());
    Record(printer, May());
    EXPECT_TRUE(print_test::SameTexts(pdf, printer, false));
    EXPECT_EQ(Count(pdf, "お支払いは月末までにお願いします"), 1u);
}

// The statement, the packing slip, the receipt and a report printed on paper through the
// print adapter: each job's pages hold the words of the same document saved as a PDF.
TEST_F(StatementComposerTest, DocumentsPrintThroughTheAdapter) {
    print_test::CupsTestServer server;
    int jobs = 0;
    auto print = [&](auto& data, const std::vector<std::string>& words) {
        ASSERT_TRUE(print_test::PrintJob(server, data, ++jobs));
        std::string text = LayoutText(server.OutputPath());
        for (const std::string& word : words)
            EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    };
    LStatementPrinterData statement = May();
    print(statement, {"明細書", "INV-B", "14,400"});
    LPackingSlipPrinterData slip(Profile(), "INV-B");
    print(slip, {"梱包明細書", "INV-B", "ボールペン2"});
    LPaymentPrinterData receipt(Profile(), "P-B");
    print(receipt, {"領収書", "P-B", "3,000"});
    TestReport report(Profile());
    report.GenerateReport();
    LReportPrinter reportData(Profile(), report);
    print(reportData, {"取引先一覧", "ページ 1"});
}
