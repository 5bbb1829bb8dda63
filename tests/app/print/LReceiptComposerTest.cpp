#include "app/print/LReceiptComposer.h"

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
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;
using print_test::Snapshot;
using print_test::TextsOf;

namespace {

// Three invoices of 1, 2 and 3 lines (2,200, 4,400 and 6,600 yen with 200 yen of tax a
// line), a payment of all three, a refund over all three and a payment applied to none.
class ReceiptComposerTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        WriteInvoice("Invoices", "INV1", 1, {{"Notes", "一件目の備考。"}});
        WriteInvoice("Invoices", "INV2", 2);
        WriteInvoice("Invoices", "INV3", 3, {{"Notes", "三件目の備考。"}});
        WritePayment("P1", 13200, false, "INV1,INV2,INV3", "\"2200\",\"4400\",\"6600\"",
                     {{"PayRefNumber", "振込123"}, {"PaymentMethod", "銀行振込"}});
        WritePayment("R1", 5000, true, "INV1,INV2,INV3", "\"1000\",\"2000\",\"2000\"");
        WritePayment("P9", 3000, false, "", "");
    }
    void WritePayment(const char* key, long long amount, bool refund, const char* invoices,
                      const char* amounts, const Fields& more = {}) {
        LRecord payment;
        LFileStoreListBase(Profile().GetDataStore(), "Payments").CreateNewRecord(payment, key);
        Fields fields = {{"Customer", print_test::kCustomerName},
                         {"Amount", std::to_string(amount)},
                         {"IsRefund", refund ? "1" : "0"},
                         {"Date", "2024-05-15"},
                         {"InvoiceNumber", invoices}};
        if (amounts[0])
            fields.push_back({"InvoiceAmounts", amounts});
        fields.insert(fields.end(), more.begin(), more.end());
        print_test::SetFields(payment, fields);
        ASSERT_TRUE(payment.Flush());
    }
    template <class S>
    void Record(S& surface, const char* key) {
        LPaymentPrinterData data(Profile(), key);
        print_test::RecordDocument(surface, data);
    }
    std::string PrintPdf(const char* key, const char* name) {
        std::string path = image_test::TempPath(name);
        LPaymentPrinterData data(Profile(), key);
        EXPECT_TRUE(print_test::WritePdf(path, data));
        return path;
    }
};

} // namespace

// A payment of three invoices on a real PDF: the details, each invoice's line and its
// item lines, the totals summed over the three with the tax map, the joined notes, no
// page label; and no record written, though the customer's full address and the
// payment's allocation of an older form are derived on the way.
TEST_F(ReceiptComposerTest, PaymentOfThreeInvoices) {
    SetOptions("Receipt", {{"NotesText", "領収書番号%NUMBER%"}});
    SetOptions("Invoice", {{"InvoiceCommentsReplaceText", "1"}});
    WritePayment("P2", 13200, false, "INV1,INV2,INV3", "");
    auto before = Snapshot(Home().Path(".local/share"));
    std::string path = PrintPdf("P2", "receipt.pdf");
    EXPECT_TRUE(before == Snapshot(Home().Path(".local/share")));
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}));
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "1");
    std::string text = LayoutText(path);
    for (const char* word :
         {"領収書", "P2", "入金額：", "13,200", "入金方法：", "請求書番号： INV1",
          "請求書番号： INV3", "ボールペン3", "小計", "¥12,000", "消費税", "¥1,200", "合計",
          "¥13,200", "預り額", "一件目の備考。三件目の備考。", "領収書番号P2", "請求先：",
          "山田商店"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    EXPECT_EQ(text.find("ページ"), std::string::npos) << text;
    // The header's amount carries the currency sign, as the amounts under it do.
    const size_t label = text.find("入金額：");
    ASSERT_NE(label, std::string::npos) << text;
    const std::string line = text.substr(label, text.find('\n', label) - label);
    EXPECT_NE(line.find("¥13,200"), std::string::npos) << line;
}

// A refund over three invoices: one heading row, then for each invoice an empty row and
// its row; the refund's amount only in the third invoice's row and in the last total.
TEST_F(ReceiptComposerTest, RefundOverThreeInvoices) {
    RecordingPDF surface;
    Record(surface, "R1");
    EXPECT_EQ(Count(surface, "返金番号： R1"), 1u);
    EXPECT_EQ(Count(surface, "返金："), 1u);
    EXPECT_EQ(Count(surface, "返金額："), 1u);
    EXPECT_EQ(Count(surface, "返金方法："), 1u);
    auto refund = TextsOf(surface, "¥5,000");
    ASSERT_EQ(refund.size(), 3u)
        << "in the details above, the third invoice's row and the last total";
    refund.erase(refund.begin());
    auto third = TextsOf(surface, "請求書番号： INV3");
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(refund[0].y, third[0].y);
    for (const char* invoice : {"請求書番号： INV1", "請求書番号： INV2"}) {
        auto row = TextsOf(surface, invoice);
        ASSERT_EQ(row.size(), 1u);
        EXPECT_LT(row[0].y, third[0].y);
    }
    // Each invoice's amount beside it, the empty rows between them.
    EXPECT_EQ(Count(surface, "¥2,200"), 1u);
    EXPECT_EQ(Count(surface, "¥6,600"), 1u);
    auto done = TextsOf(surface, "本日返金完了");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].y, refund[1].y);
    // A refund has no item lines and no summed totals.
    EXPECT_EQ(Count(surface, "ボールペン1"), 0u);
    EXPECT_EQ(Count(surface, "小計"), 0u);
    EXPECT_EQ(Count(surface, "合計"), 0u);
}

// The rows of the totals block, and the last row's label, by document and paper.
TEST_F(ReceiptComposerTest, TotalsRows) {
    WriteInvoice(
        "Invoices", "INV4", 1,
        {{"TaxAmountCount", "0"}, {"TaxAmount1", "0"}, {"TaxAmountName1", ""}, {"Total", "2000"}});
    WriteInvoice("Invoices", "INV5", 1,
                 {{"ShippingCosts", "500"}, {"RecordDiscountAmount", "300"}, {"Total", "2400"}});
    WritePayment("P4", 2000, false, "INV4", "\"2000\"");
    WritePayment("P5", 2400, false, "INV5", "\"2400\"");
    struct Case {
        const char* key;
        bool small;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {"P4", false, {"合計", "預り額"}, {"小計", "送料", "割引", "消費税"}},
        {"P5", false, {"割引", "-¥300", "小計", "送料", "¥500", "消費税", "預り額"}, {}},
        {"P4", true, {"入金済み", "金額："}, {"預り額", "入金額：", "入金方法："}},
        {"R1", true, {"返金済み", "金額："}, {"本日返金完了", "返金額：", "返金方法："}},
    };
    for (const Case& c : cases) {
        SetOptions("Receipt", {{"SmallReceipt", c.small ? "1" : "0"}});
        RecordingPDF surface;
        Record(surface, c.key);
        for (const char* text : c.shown)
            EXPECT_GE(Count(surface, text), 1u) << c.key << (c.small ? " small: " : ": ") << text;
        for (const char* text : c.hidden)
            EXPECT_EQ(Count(surface, text), 0u) << c.key << (c.small ? " small: " : ": ") << text;
    }
}

// The small receipt: the plain title and company header, the details stacked against
// the right edge, the customer and reference under the company, the roll's margins.
TEST_F(ReceiptComposerTest, SmallReceipt) {
    SetOptions("Receipt", {{"SmallReceipt", "1"}});
    SetOptions("Options", {{"SmallMarginTopBottom", "0.125"}, {"SmallMarginSides", "0.125"}});
    RecordingPDF surface;
    Record(surface, "P1");
    auto title = TextsOf(surface, "領収書");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].fontSize, 20);
    // The details' amount, drawn before the totals'.
    auto amount = TextsOf(surface, "¥13,200");
    ASSERT_FALSE(amount.empty());
    EXPECT_EQ(amount[0].x + amount[0].width, 595 - 9) << "against the frame's right edge";
    EXPECT_EQ(amount[0].format.alignmentX, kLAlignRight);
    auto customer = TextsOf(surface, print_test::kCustomerName);
    auto reference = TextsOf(surface, "入金参照番号：振込123");
    ASSERT_EQ(customer.size(), 1u);
    ASSERT_EQ(reference.size(), 1u);
    EXPECT_EQ(customer[0].x, 9);
    EXPECT_EQ(reference[0].y, customer[0].y + customer[0].height);
    EXPECT_EQ(Count(surface, "銀行振込"), 0u) << "no payment method on a small receipt";
    EXPECT_EQ(Count(surface, "ボールペン1"), 3u) << "the first line of each invoice";
}

// A payment applied to no invoice: the header, the details and the notes, no table and
// no page furniture; an unknown payment prints the same with a zero amount.
TEST_F(ReceiptComposerTest, WithoutInvoices) {
    SetOptions("Receipt", {{"FooterText", "またのご利用をお待ちしております"}});
    for (const char* key : {"P9", "NONE"}) {
        RecordingPDF surface;
        Record(surface, key);
        EXPECT_EQ(surface.pagesStarted, 1) << key;
        EXPECT_EQ(Count(surface, "またのご利用をお待ちしております"), 1u) << key;
        EXPECT_EQ(Count(surface, "預り額"), 0u) << key;
        EXPECT_EQ(Count(surface, "品名"), 0u) << key;
        for (const RecordedOp& op : surface.Texts())
            EXPECT_EQ(op.text.find("ページ"), std::string::npos) << key;
    }
    RecordingPDF unknown;
    Record(unknown, "NONE");
    EXPECT_EQ(Count(unknown, "¥0"), 1u);
}

// The normal details cell: a 240-pixel cell with block style 0 has its labels from
// x + 6, 142 wide, and its values from x + 148, 86 wide; the method row always prints.
TEST_F(ReceiptComposerTest, DetailsColumns) {
    LPaymentPrinterData data(Profile(), "P1");
    LReceiptPayment payment;
    LReceiptReadPayment(Profile(), "P9", payment);
    LOptions options;
    LReceiptOptions receiptOptions;
    LInvoiceStyleOptions style;
    RecordingPDF surface;
    LReportStartPage(surface);
    int x = 100, y = 50;
    PaymentPrinterPrintPaymentDetails(surface, payment.payment, data, options, receiptOptions,
                                      &style, x, y, 240);
    auto label = TextsOf(surface, "入金額：");
    auto value = TextsOf(surface, "¥3,000");
    auto method = TextsOf(surface, "入金方法：");
    ASSERT_EQ(label.size(), 1u);
    ASSERT_EQ(value.size(), 1u);
    ASSERT_EQ(method.size(), 1u);
    EXPECT_EQ(label[0].x, 106);
    EXPECT_EQ(label[0].width, 142);
    EXPECT_EQ(value[0].x, 248);
    EXPECT_EQ(value[0].width, 86);
    EXPECT_EQ(x, 100);
    EXPECT_GT(y, method[0].y);
}

// The printer draws the same texts at the same places as the PDF.
TEST_F(ReceiptComposerTest, PrinterTwin) {
    SetOptions("Options", {{"AddressPositioningEnabled", "1"}});
    RecordingPDF pdf;
    RecordingPrinter printer;
    Record(pdf, "P1");
    Record(printer, "P1");
    auto a = pdf.Texts(), b = printer.Texts();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i].text == b[i].text && a[i].x == b[i].x && a[i].y == b[i].y) << a[i].text;
    // The customer at its fixed position, untitled, with its reference line.
    auto customer = TextsOf(pdf, print_test::kCustomerName);
    ASSERT_EQ(customer.size(), 1u);
    EXPECT_EQ(customer[0].x, 72 + 6);
    EXPECT_EQ(Count(pdf, "請求先："), 0u);
    EXPECT_EQ(Count(pdf, "入金参照番号：振込123"), 1u);
}
