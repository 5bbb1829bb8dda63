// Every printout of one small business, end to end: each document type drawn into a PDF
// file and printed through a real print server, both checked for their texts.
#include "app/print/LCustomerShipLabelComposer.h"
#include "app/print/LDeliveryStatementComposer.h"
#include "app/print/LEnvelopeComposer.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LPackingSlipComposer.h"
#include "app/print/LPrintFunctionTemplate.h"
#include "app/print/LReceiptComposer.h"
#include "app/print/LReportComposer.h"
#include "app/print/LSalesDocumentComposer.h"
#include "app/print/LSendLogPrintout.h"
#include "app/print/LShippingLabelComposer.h"
#include "app/print/LStatementComposer.h"
#include "llib/gen/LClock.h"
#include "llib/graphics/LImagePainter.h"
#include "llib/graphics/LPrintInfo.h"
#include "tests/app/print/ComposerTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The array is handed on without a length, so the entry with a null heading closes it. A detail
// row fills the two columns in this order.
const LVColDynamicGlobal kReportColumns[] = {
    {"請求書", 12, kLColumnAlignLeft, false},
    {"合計", 12, kLColumnAlignRight, false},
    {nullptr, 0, kLColumnAlignLeft, false},
};

class InvoiceListReport : public LReportBase {
public:
    explicit InvoiceListReport(LProfile& profile)
        : LReportBase(profile, kReportColumns, true, true) {
        utf8strlcpy(szTitle, "請求書一覧", sizeof szTitle);
    }
    // The row is added by hand and iCount set to match. A second call would add the row again
    // while iCount stayed 1, so Printouts calls this once. The amount is fixed text, unrelated to
    // INV1's stored total, and is not among the expected words.
    void GenerateReport() override {
        table.AddRow(kLReportRowDetail, {"INV1", "¥2,200"});
        iCount = 1;
    }
};

// One printout: how it is drawn into a PDF file (none for a printer-only one), how it is
// handed to the printer, how it is drawn in a preview (none for one without), and words
// the PDF and the paper must show.
struct Printout {
    const char* name;
    // The tests check this and toPreview for null before calling them; toPrinter is called
    // unchecked, so each entry has to supply it.
    std::function<::testing::AssertionResult(const std::string& path)> toPdf;
    std::function<bool()> toPrinter;
    std::vector<std::string> words;
    std::function<void()> toPreview = nullptr;
};

// Draws the printout as a print preview does, into a bitmap of an A4 page.
template <class Data>
void Preview(Data& data) {
    LImageBuffer bitmap;
    // A4 is 210 by 297 mm; at 72 pixels per inch the width is 210 / 25.4 * 72 = 595 and the height
    // 842, both rounded.
    bitmap.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 595, 842, false));
    LImageBufferPainter painter(bitmap);
    TemplatePrintPreviewSurface surface(painter);
    PrintingFunction(surface, data);
}

template <class Data>
bool Print(Data& data) {
    LPrintFunctionTemplate<Data> adapter(data);
    return LPrinter::PrintToDefaultPrinterV(adapter);
}

// Builds the printer data anew for each use, so a printout never sees another's state.
template <class Data, class Make>
Printout Document(const char* name, Make make, std::vector<std::string> words) {
    // The initialisers follow the field order of Printout. Each closure holds its own copy of make
    // and calls it when run, so no printer data is built while the list is put together. Callers
    // have to name Data, which cannot be deduced from make.
    return {name,
            [make](const std::string& path) {
                std::unique_ptr<Data> data = make();
                return print_test::WritePdf(path, *data);
            },
            [make] {
                std::unique_ptr<Data> data = make();
                return Print(*data);
            },
            std::move(words),
            [make] {
                std::unique_ptr<Data> data = make();
                Preview(*data);
            }};
}

// Adds the invoice, order, quote, credit note and payment that the printouts draw on, and hands
// both tests the same list. The IDs and texts written in SetUp are the ones Printouts looks for,
// so the two change together.
class AllPrintoutsTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        // The statement's default period is the month of the documents.
        LClockSetFixedTime(print_test::LocalTime(2024, 5, 20, 12));
        // The third argument decides the totals expected later: 2 gives 4,400 on the invoice,
        // order and quote, 1 gives 2,200 on the credit note. The send log is checked for this log
        // text and the delivery statement for the recipient name.
        WriteInvoice("Invoices", "INV1", 2,
                     {{"InvLog", "2024/05/11 メールで送信しました。"},
                      {"RecipientName", "山田太郎"},
                      {"DeliveryAddress", "大阪府堺市1-1"}});
        WriteInvoice("Orders", "ORD1", 2);
        WriteInvoice("Quotes", "QUO1", 2);
        WriteInvoice("CreditNotes", "CRN1", 1);
        LRecord payment;
        LFileStoreListBase(Profile().GetDataStore(), "Payments").CreateNewRecord(payment, "PAY1");
        // Pays INV1 in full, 4,400 of 4,400. The amount per invoice carries quotation marks inside
        // the stored value.
        print_test::SetFields(payment, {{"Customer", print_test::kCustomerName},
                                        {"Amount", "4400"},
                                        {"Date", "2024-05-15"},
                                        {"InvoiceNumber", "INV1"},
                                        {"InvoiceAmounts", "\"4400\""}});
        // A fatal failure in SetUp keeps the test body from running, so no printout is tried
        // without the payment.
        ASSERT_TRUE(payment.Flush());
    }

    std::vector<Printout> Printouts() {
        LProfile& profile = Profile();
        // Generated once and shared by the PDF, printer and preview closures, each of which wraps
        // it in a new LReportPrinter. They capture the shared pointer by value, which keeps the
        // report alive after this function returns.
        auto report = std::make_shared<InvoiceListReport>(profile);
        report->GenerateReport();
        return {
            Document<LInvoicePrinterData>(
                "invoice", [&] { return std::make_unique<LInvoicePrinterData>(profile, "INV1"); },
                {"請求書", "INV1", "4,400"}),
            Document<LOrderPrinterData>(
                "order", [&] { return std::make_unique<LOrderPrinterData>(profile, "ORD1"); },
                {"注文書", "ORD1", "4,400"}),
            Document<LQuotePrinterData>(
                "quote", [&] { return std::make_unique<LQuotePrinterData>(profile, "QUO1"); },
                {"見積書", "QUO1", "4,400"}),
            Document<LCreditNotePrinterData>(
                "credit note",
                [&] { return std::make_unique<LCreditNotePrinterData>(profile, "CRN1"); },
                {"貸方票", "CRN1", "2,200"}),
            Document<LPackingSlipPrinterData>(
                "packing slip",
                [&] { return std::make_unique<LPackingSlipPrinterData>(profile, "INV1"); },
                {"梱包明細書", "ボールペン2"}),
            Document<LDeliveryStatementPrinterData>(
                "delivery statement",
                [&] { return std::make_unique<LDeliveryStatementPrinterData>(profile, "INV1"); },
                {"納品書", "納品先：", "山田太郎", "ボールペン2"}),
            Document<LPaymentPrinterData>(
                "receipt", [&] { return std::make_unique<LPaymentPrinterData>(profile, "PAY1"); },
                {"領収書", "INV1", "4,400"}),
            Document<LStatementPrinterData>("statement",
                                            [&] {
                                                return std::make_unique<LStatementPrinterData>(
                                                    profile, print_test::kCustomerName);
                                            },
                                            {"明細書", "INV1", print_test::kCustomerName}),
            Document<LShipLabelPrinterData>("shipping label",
                                            [&] {
                                                return std::make_unique<LShipLabelPrinterData>(
                                                    profile, "INV1", "天地無用");
                                            },
                                            {"INV1", "天地無用", print_test::kCustomerName}),
            Document<LCustomerShipLabelPrinterData>(
                "customer shipping label",
                [&] {
                    return std::make_unique<LCustomerShipLabelPrinterData>(
                        profile, print_test::kCustomerName, "取扱注意");
                },
                {"取扱注意", print_test::kCustomerName, print_test::kCompanyName}),
            Document<LReportPrinter>(
                "report",
                [&, report] { return std::make_unique<LReportPrinter>(profile, *report); },
                {"請求書一覧", "INV1", "ページ 1"}),
            {"envelope",
             [&](const std::string& path) {
                 // Built without Document, which passes no paper size to WritePdf; this one asks
                 // for Letter.
                 LEnvelopePrinterData data(profile, print_test::kCustomerName);
                 return print_test::WritePdf(path, data, LPrint::kPaperLetter);
             },
             [&] {
                 LEnvelopePrinterData data(profile, print_test::kCustomerName);
                 return Print(data);
             },
             {print_test::kCustomerName, print_test::kCompanyName}},
            {"send log",
             nullptr,
             [&] {
                 LLogPrinterData data(profile, "INV1");
                 return Print(data);
             },
             {"メールで送信しました。"}},
        };
    }
};

// A missing word does not stop the check, so one run reports all of them, each with the whole
// extracted text. Words match as plain substrings, so "4,400" needs its comma. The argument where
// just labels the message.
void ExpectWords(const std::string& pdf, const Printout& printout, const char* where) {
    std::string text = print_test::PdfText(pdf);
    for (const std::string& word : printout.words)
        EXPECT_NE(text.find(word), std::string::npos)
            << printout.name << " " << where << ": " << word << "\n"
            << text;
}

} // namespace

TEST_F(AllPrintoutsTest, EveryPrintoutToPdfAndToPaper) {
    print_test::CupsTestServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    LPrintInfoSetShared(LPrintInfo());
    // WaitForJobs is compared with a running total: 1 after the invoice, 2 after the order. A
    // printout that yields no job, or two, breaks the match.
    int jobs = 0;
    for (const Printout& printout : Printouts()) {
        if (printout.toPdf) {
            std::string path = image_test::TempPath(std::string(printout.name) + ".pdf");
            ASSERT_TRUE(printout.toPdf(path)) << printout.name;
            image_test::Bytes out;
            // Checks the structure of the file, which a search for words would not show; the
            // tool's output goes into the failure message.
            EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}, &out))
                << printout.name << std::string(out.begin(), out.end());
            ExpectWords(path, printout, "PDF");
        }
        ASSERT_TRUE(printout.toPrinter()) << printout.name << server.LogTail();
        // The wait has to come before OutputPath is read, or the paper check could see an earlier
        // printout's output or none.
        ASSERT_EQ(server.WaitForJobs(), ++jobs) << printout.name << server.LogTail();
        ExpectWords(server.OutputPath(), printout, "paper");
    }
}

// Composing never writes a record: a business whose invoice lacks "AmountPaid", paid by a
// payment of the older form (its invoice list alone) and a credit note, with a customer
// without "FullAddress", keeps every byte of its folder through every printout drawn into
// a PDF file and into a preview; the invoice shows the amount paid computed from both.
TEST_F(AllPrintoutsTest, ComposingWritesNothing) {
    LInvoice invoice;
    ASSERT_TRUE(OpenInvoice("Invoices", "INV1", invoice));
    // Without the stored figure, the amount paid has to be worked out from the payment and credit
    // note changed below.
    invoice.DeleteField("AmountPaid");
    ASSERT_TRUE(invoice.Flush());
    invoice.Invalidate();
    LRecord payment;
    ASSERT_TRUE(LFileStoreListBase(Profile().GetDataStore(), "Payments").Open(payment, "PAY1"));
    payment.SetString("Amount", "1000");
    // InvoiceNumber is now the payment's sole link to INV1, with no amount per invoice, and the
    // full 1,000 is expected to count towards it.
    payment.DeleteField("InvoiceAmounts");
    ASSERT_TRUE(payment.Flush());
    payment.Invalidate();
    LRecord creditNote;
    ASSERT_TRUE(
        LFileStoreListBase(Profile().GetDataStore(), "CreditNotes").Open(creditNote, "CRN1"));
    // Puts 400 of the credit note's 2,200 against INV1, so 400 and not the whole credit counts as
    // paid.
    print_test::SetFields(creditNote, {{"InvoiceNumbers", "INV1"}, {"InvoiceAmounts", "\"400\""}});
    ASSERT_TRUE(creditNote.Flush());
    creditNote.Invalidate();

    std::string business = Home().Path(".local/share");
    // Taken after the last setup write and before any composing. The PDFs must land outside this
    // folder, or they would show up as changes.
    auto before = print_test::Snapshot(business);
    // Nothing is printed here, so no print server is started. The send log has neither a PDF nor a
    // preview, so its turn just repeats the comparison.
    for (const Printout& printout : Printouts()) {
        if (printout.toPdf) {
            std::string path = image_test::TempPath(std::string(printout.name) + ".pdf");
            ASSERT_TRUE(printout.toPdf(path)) << printout.name;
            if (std::string(printout.name) == "invoice") {
                // Paid 1,000 + 400 of 4,400: a balance of 3,000.
                std::string text = print_test::PdfText(path);
                EXPECT_NE(text.find("1,400"), std::string::npos) << text;
                EXPECT_NE(text.find("3,000"), std::string::npos) << text;
            }
        }
        if (printout.toPreview)
            printout.toPreview();
        // Each comparison uses the same first snapshot, so a stray write shows at the printout
        // that made it. Later ones then fail too while the change remains, so look at the first
        // name reported.
        EXPECT_TRUE(before == print_test::Snapshot(business)) << printout.name;
    }
}
