// What the composers print of a document's money, read back from real PDFs: the totals
// rows mean what their labels say and add up to the total, with prices that include tax
// and taxed shipping too, and an amount of ten or more digits stays whole on its line on
// every composer, its column wider or its text smaller.

#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/print/LDeliveryStatementComposer.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LReceiptComposer.h"
#include "app/print/LSalesDocumentComposer.h"
#include "app/print/LStatementComposer.h"
#include "tests/app/print/ComposerTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using print_test::AmountsOf;
using print_test::Fields;
using print_test::LayoutText;

namespace {

// The last amount of the last printed line that holds the word; -1 when none does.
long long LastAmountWith(const std::string& text, const std::string& word) {
    long long found = -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<long long> amounts = AmountsOf(line);
        if (line.find(word) != std::string::npos && !amounts.empty())
            found = amounts.back();
    }
    return found;
}

template <class Data>
bool PrintInto(LProfile& profile, const char* key, const std::string& path) {
    Data data(profile, key);
    return bool(print_test::DrawPdf(path, data.GetPaperSize(), [&data](LPDFWriter& writer) {
        PrintingFunction(writer, data);
    }));
}

// "消費税" 10 % (the default) and "軽減" 8 %.
class PrintedAmountsTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        SetTaxInclusive(false);
    }
    void SetTaxInclusive(bool inclusive) {
        LTaxOptions taxOptions;
        LOptionRecordOpen(Profile(), taxOptions);
        taxOptions.DeleteAllTaxRates();
        const LTaxRate rates[] = {LTaxRate("消費税", 10), LTaxRate("軽減", 8)};
        LTaxOptionsSetRates(taxOptions, rates, 2);
        taxOptions.SetInt("DefaultRate", 1);
        taxOptions.SetBool("TaxInclusive", inclusive);
        ASSERT_TRUE(taxOptions.Flush());
    }
    // Payment "PBIG" of the customer, paying invoice "BIG" amount (minor units) in full.
    void WritePaymentOfBig(const char* amount) {
        LRecord payment;
        LFileStoreListBase(Profile().GetDataStore(), "Payments").CreateNewRecord(payment, "PBIG");
        print_test::SetFields(payment, {{"Customer", print_test::kCustomerName},
                                        {"Amount", amount},
                                        {"IsRefund", "0"},
                                        {"Date", "2024-05-15"},
                                        {"InvoiceNumber", "BIG"},
                                        {"InvoiceAmounts", std::string("\"") + amount + "\""}});
        ASSERT_TRUE(payment.Flush());
    }
};

// Lines of ¥148 at 10 % and ¥1,938 at 8 % and shipping of ¥880 at 10 %. With prices that
// include tax the shipping's ¥80 of tax is in the tax row, so the shipping row shows ¥800
// and the subtotal is the goods before tax, ¥1,929 (it was ¥1,849: the goods less every
// tax, the shipping's too); without, the rows are as they were. Either way they add up.
TEST_F(PrintedAmountsTest, TotalsRowsAddUpWithPricesThatIncludeTaxAndTaxedShipping) {
    struct Case {
        bool inclusive;
        long long subtotal, shipping, standard, reduced, total;
    };
    const Case cases[] = {
        {true, 1929, 800, 93, 144, 2966},
        {false, 2086, 880, 103, 155, 3224},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inclusive ? "prices with tax" : "prices without tax");
        SetTaxInclusive(c.inclusive);
        const std::string key = c.inclusive ? "INC" : "EXC";
        WriteInvoice("Invoices", key.c_str(), 2,
                     {{"IsTaxInclusive", c.inclusive ? "1" : "0"},
                      {"Item1Qty", "1.000000"},
                      {"Item1UnitValue", "148"},
                      {"Item1TaxRate", "10.000000/0.000000/0"},
                      {"Item2Qty", "1.000000"},
                      {"Item2UnitValue", "1938"},
                      {"Item2TaxName", "軽減"},
                      {"Item2TaxRate", "8.000000/0.000000/0"},
                      {"ShippingCosts", "880"},
                      {"ShippingTaxName", "消費税"},
                      {"ShippingTaxRate", "10.000000/0.000000/0"}});
        LInvoice invoice;
        ASSERT_TRUE(OpenInvoice("Invoices", key.c_str(), invoice));
        ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice));
        long long subtotal = 0, shipping = 0;
        ASSERT_TRUE(invoice.GetSubTotal(subtotal));
        ASSERT_TRUE(invoice.GetShippingBeforeTax(shipping));
        EXPECT_EQ(subtotal, c.subtotal);
        EXPECT_EQ(shipping, c.shipping);

        const std::string path = image_test::TempPath(key + ".pdf");
        ASSERT_TRUE(PrintInto<LInvoicePrinterData>(Profile(), key.c_str(), path));
        const std::string text = LayoutText(path);
        EXPECT_EQ(LastAmountWith(text, "小計"), c.subtotal) << text;
        EXPECT_EQ(LastAmountWith(text, "送料"), c.shipping) << text;
        EXPECT_EQ(LastAmountWith(text, "消費税"), c.standard) << text;
        EXPECT_EQ(LastAmountWith(text, "軽減"), c.reduced) << text;
        EXPECT_EQ(LastAmountWith(text, "合計"), c.total) << text;
        EXPECT_EQ(c.subtotal + c.shipping + c.standard + c.reduced, c.total);
    }
}

// One line of ¥999,999,999,999 and 10 % tax (a total of ¥1,099,999,999,999) on every
// composer that prints amounts, the receipt also on small paper: each amount is printed
// whole, never "¥999,999,9" on one line and "99" on the next.
TEST_F(PrintedAmountsTest, AmountsOfTwelveDigitsStayWholeOnEveryComposer) {
    const std::string line = "¥999,999,999,999", total = "¥1,099,999,999,999";
    const Fields big = {{"Item1Qty", "1.000000"},
                        {"Item1UnitValue", "999999999999"},
                        {"Item1TaxRate", "10.000000/0.000000/0"},
                        {"TaxAmount1", "99999999999"},
                        {"Total", "1099999999999"}};
    struct Kind {
        const char* name;
        const char* list;
        std::function<bool(const std::string& path)> print;
        std::vector<std::string> amounts;
    };
    const std::vector<Kind> kinds = {
        {"invoice",
         "Invoices",
         [&](const std::string& path) {
             return PrintInto<LInvoicePrinterData>(Profile(), "BIG", path);
         },
         {line, total}},
        {"delivery statement",
         "Invoices",
         [&](const std::string& path) {
             return PrintInto<LDeliveryStatementPrinterData>(Profile(), "BIG", path);
         },
         {line, total}},
        {"order",
         "Orders",
         [&](const std::string& path) {
             return PrintInto<LOrderPrinterData>(Profile(), "BIG", path);
         },
         {line, total}},
        {"quote",
         "Quotes",
         [&](const std::string& path) {
             return PrintInto<LQuotePrinterData>(Profile(), "BIG", path);
         },
         {line, total}},
        {"credit note",
         "CreditNotes",
         [&](const std::string& path) {
             return PrintInto<LCreditNotePrinterData>(Profile(), "BIG", path);
         },
         {line, total}},
        {"receipt",
         "Invoices",
         [&](const std::string& path) {
             LPaymentPrinterData data(Profile(), "PBIG");
             return bool(print_test::WritePdf(path, data));
         },
         {line, total}},
        {"statement",
         "Invoices",
         [&](const std::string& path) {
             LStatementPrinterData data(Profile(), print_test::kCustomerName);
             data.periodKind = 1;
             data.periodStart = print_test::LocalTime(2024, 5, 1);
             data.periodEnd = print_test::LocalTime(2024, 5, 31, 23, 59, 59);
             return bool(print_test::WritePdf(path, data));
         },
         {"1,099,999,999,999"}},
    };
    for (bool small : {false, true}) {
        SetOptions("Receipt", {{"SmallReceipt", small ? "1" : "0"}});
        for (const Kind& kind : kinds) {
            if (small && std::string(kind.name) != "receipt")
                continue;
            SCOPED_TRACE(std::string(kind.name) + (small ? " on small paper" : ""));
            for (const char* list : {"Invoices", "Orders", "Quotes", "CreditNotes", "Payments"})
                std::filesystem::remove_all(
                    LFileStoreListBase(Profile().GetDataStore(), list).GetListFolder());
            WriteInvoice(kind.list, "BIG", 1, big);
            WritePaymentOfBig("1099999999999");
            const std::string path = image_test::TempPath(std::string("big.pdf"));
            ASSERT_TRUE(kind.print(path));
            const std::string text = LayoutText(path);
            for (const std::string& amount : kind.amounts)
                EXPECT_NE(text.find(amount), std::string::npos) << amount << "\n" << text;
            EXPECT_EQ(text.find("¥999,999,9\n"), std::string::npos) << text;
        }
    }
}

} // namespace

namespace {

// ¥1,000,000,000,000 (thirteen digits) paid on an invoice of that total: the receipt's
// header amount and the statement's amounts are printed whole, on one line, at the height
// of the text beside them; the room comes out of the labels' share and the columns that
// stretch.
TEST_F(PrintedAmountsTest, ThirteenDigitAmountsTakeTheRoomFirst) {
    const std::string amount = "1,000,000,000,000";
    WriteInvoice("Invoices", "BIG", 1,
                 {{"Item1UnitValue", "1000000000000"},
                  {"Item1Qty", "1.000000"},
                  {"Item1TaxName", "無し"},
                  {"TaxAmount1", "0"},
                  {"Total", "1000000000000"}});
    WritePaymentOfBig("1000000000000");
    struct Kind {
        const char* name;
        std::function<bool(const std::string& path)> print;
        const char* neighbour; // a word printed in the amounts' size
    };
    const Kind kinds[] = {
        {"receipt",
         [&](const std::string& path) {
             LPaymentPrinterData data(Profile(), "PBIG");
             return bool(print_test::WritePdf(path, data));
         },
         "入金額："},
        {"statement",
         [&](const std::string& path) {
             LStatementPrinterData data(Profile(), print_test::kCustomerName);
             data.periodKind = 1;
             data.periodStart = print_test::LocalTime(2024, 5, 1);
             data.periodEnd = print_test::LocalTime(2024, 5, 31, 23, 59, 59);
             return bool(print_test::WritePdf(path, data));
         },
         "BIG"},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = image_test::TempPath(std::string(kind.name) + "13.pdf");
        ASSERT_TRUE(kind.print(path));
        const std::vector<print_test::PdfWord> words = print_test::PdfWords(path, 1);
        double neighbour = 0;
        for (const auto& word : words)
            if (word.text == kind.neighbour)
                neighbour = word.yMax - word.yMin;
        ASSERT_GT(neighbour, 0) << kind.neighbour;
        int whole = 0;
        for (const auto& word : words) {
            if (word.text.find("1,000,000,000") == std::string::npos)
                continue;
            EXPECT_NE(word.text.find(amount), std::string::npos) << word.text << " is cut";
            EXPECT_GE(word.yMax - word.yMin, 0.9 * neighbour) << word.text << " is shrunk";
            ++whole;
        }
        EXPECT_GE(whole, 2);
    }
}

} // namespace
