// Line discounts on every printed sales document: each line's amount is printed after its
// discount, with or without a discount column, so that the printed amounts add up to the
// printed subtotal; and stored counts that lie about the lines print what is there.

#include "app/data/LInvItemLines.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/print/LDeliveryStatementComposer.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LSalesDocumentComposer.h"
#include "tests/app/print/ComposerTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using print_test::AmountsOf;
using print_test::Fields;
using print_test::LayoutText;

namespace {

// The last amount of each printed line that holds a word, in page order.
std::vector<long long> LastAmountsOfLinesWith(const std::string& text, const std::string& word) {
    std::vector<long long> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<long long> amounts = AmountsOf(line);
        if (line.find(word) != std::string::npos && !amounts.empty())
            found.push_back(amounts.back());
    }
    return found;
}

// One printed document kind: the list its records live in, how its totals are stored and
// how it is printed into a PDF file.
struct Kind {
    const char* name;
    const char* list;
    std::function<bool(LProfile&, const char* list, const char* key)> sumTotals;
    std::function<bool(LProfile&, const char* key, const std::string& path)> print;
};

template <class Document, class Sum>
auto SumTotalsWith(Sum sum) {
    return [sum](LProfile& profile, const char* list, const char* key) {
        Document document;
        if (!LFileStoreListBase(profile.GetDataStore(), list).Open(document, key))
            return false;
        return sum(profile, document) && document.Flush();
    };
}

template <class Data>
bool PrintInto(LProfile& profile, const char* key, const std::string& path) {
    Data data(profile, key);
    return bool(print_test::DrawPdf(path, data.GetPaperSize(), [&data](LPDFWriter& writer) {
        PrintingFunction(writer, data);
    }));
}

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"invoice", "Invoices", SumTotalsWith<LInvoice>(LInvoiceSumTotals),
         PrintInto<LInvoicePrinterData>},
        {"delivery statement", "Invoices", SumTotalsWith<LInvoice>(LInvoiceSumTotals),
         PrintInto<LDeliveryStatementPrinterData>},
        {"order", "Orders", SumTotalsWith<LOrder>(LOrderSumTotals), PrintInto<LOrderPrinterData>},
        {"quote", "Quotes", SumTotalsWith<LQuote>(LQuoteSumTotals), PrintInto<LQuotePrinterData>},
        {"credit note", "CreditNotes", SumTotalsWith<LCreditNote>(LCreditNoteSumTotals),
         PrintInto<LCreditNotePrinterData>},
    };
    return kinds;
}

// The invoice business with two taxes: "消費税" 10 % (the default) and "軽減" 8 %.
class LineDiscountPrintoutsTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        LTaxOptions taxOptions;
        LOptionRecordOpen(Profile(), taxOptions);
        taxOptions.DeleteAllTaxRates();
        const LTaxRate rates[] = {LTaxRate("消費税", 10), LTaxRate("軽減", 8)};
        LTaxOptionsSetRates(taxOptions, rates, 2);
        taxOptions.SetInt("DefaultRate", 1);
        ASSERT_TRUE(taxOptions.Flush());
    }
};

// Three lines of 2 x 1,000: the first 10 % off, the second whole, the third at the reduced
// rate 15 % off. Whether the business shows the discount column or not (by default it does
// not), every kind prints 1,800, 2,000 and 1,700 under the subtotal 5,500 the totals stored.
TEST_F(LineDiscountPrintoutsTest, PrintedLineAmountsAddUpToThePrintedSubtotal) {
    const Fields discounted = {
        {"Item1Discount", "10"}, {"Item3TaxName", "軽減"}, {"Item3Discount", "15"}};
    for (const char* hidden : {"1", "0"}) {
        SetOptions("Options", {{"DontShowDiscountColumn", hidden}});
        int n = 0;
        for (const Kind& kind : Kinds()) {
            SCOPED_TRACE(std::string(kind.name) + ", discount column hidden: " + hidden);
            std::string key = std::string("LD") + hidden + std::to_string(++n);
            WriteInvoice(kind.list, key.c_str(), 3, discounted);
            ASSERT_TRUE(kind.sumTotals(Profile(), kind.list, key.c_str()));
            std::string path = image_test::TempPath(key + ".pdf");
            ASSERT_TRUE(kind.print(Profile(), key.c_str(), path));
            std::string text = LayoutText(path);
            EXPECT_EQ(LastAmountsOfLinesWith(text, "ボールペン"),
                      (std::vector<long long>{1800, 2000, 1700}))
                << text;
            EXPECT_EQ(LastAmountsOfLinesWith(text, "小計"), (std::vector<long long>{5500})) << text;
        }
    }
}

// A percentage off the whole document over lines of both taxes, entered as the editors do:
// the printed discount is the percentage of the lines and the printed lines add up to the
// printed subtotal (they missed it by ¥1 when each tax's share was cut on its own).
TEST_F(LineDiscountPrintoutsTest, APercentageOffLinesOfTwoTaxesAddsUpInPrint) {
    struct Case {
        const char* key;
        const char* firstPrice;
        const char* firstTax;
        const char* secondPrice;
        const char* secondTax;
        double percent;
        long long discount, subTotal;
    };
    const Case cases[] = {
        {"PD1", "¥999 ", "軽減", "¥4 ", "消費税", 3, -30, 973},
        {"PD2", "¥1,999 ", "消費税", "¥2,999 ", "軽減", 5, -249, 4749},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        WriteInvoice("Invoices", c.key, 0);
        LInvoice invoice;
        ASSERT_TRUE(OpenInvoice("Invoices", c.key, invoice));
        LInvItemLines lines(Profile(), true, false);
        lines.AddItem(1.0, "P1", "ボールペン1", c.firstTax, c.firstPrice, 0);
        lines.AddItem(1.0, "P2", "ボールペン2", c.secondTax, c.secondPrice, 0);
        lines.AddItem(1.0, "割引", "割引", "無し", "¥0 ", c.percent);
        lines.SetFixedPercentageDiscountItem(2);
        // The editors' live totals put the discount on its line.
        LTaxOptions taxOptions;
        LOptionRecordOpen(Profile(), taxOptions);
        LQVTaxNameMap names;
        LQVTaxRateMap rates;
        LQVTaxAmountMap amounts, subtotals;
        LQVExtractTaxNames(taxOptions, lines, names, rates, amounts, subtotals, 1, false, nullptr);
        long long shown = 0;
        ASSERT_TRUE(LQVSumItems(Profile(), taxOptions, lines, subtotals, 1, false, nullptr, shown));
        for (auto* node = subtotals.GetNodes().GetFirst(); node; node = node->pNext)
            shown += node->value;
        EXPECT_EQ(shown, c.subTotal);
        std::vector<int> corrected;
        ASSERT_TRUE(lines.SaveItemsToRecord(invoice, 1, corrected));
        ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice));

        std::string path = image_test::TempPath(std::string(c.key) + ".pdf");
        ASSERT_TRUE(PrintInto<LInvoicePrinterData>(Profile(), c.key, path));
        std::string text = LayoutText(path);
        std::vector<long long> printed = LastAmountsOfLinesWith(text, "ボールペン");
        std::vector<long long> discount = LastAmountsOfLinesWith(text, "割引");
        ASSERT_EQ(printed.size(), 2u) << text;
        ASSERT_FALSE(discount.empty()) << text;
        EXPECT_EQ(discount.back(), c.discount) << text;
        EXPECT_EQ(LastAmountsOfLinesWith(text, "小計"), (std::vector<long long>{c.subTotal}))
            << text;
        EXPECT_EQ(printed[0] + printed[1] + discount.back(), c.subTotal) << text;
    }
}

// A damaged document whose counts say two billion lines and tax amounts, or fewer than
// none, stores its totals and prints its two lines at once.
TEST_F(LineDiscountPrintoutsTest, CountsBeyondTheStoredFieldsCostNothing) {
    for (const char* count : {"2147483647", "-5"}) {
        SCOPED_TRACE(count);
        std::string key = std::string("BAD") + count;
        WriteInvoice(
            "Invoices", key.c_str(), 2,
            {{"ItemCount", count}, {"TaxAmountCount", count}, {"TaxAmountCountCombined", count}});
        std::string path = image_test::TempPath("bad.pdf");
        ASSERT_TRUE(PrintInto<LInvoicePrinterData>(Profile(), key.c_str(), path));
        bool negative = count[0] == '-';
        EXPECT_EQ(LastAmountsOfLinesWith(LayoutText(path), "ボールペン").size(),
                  negative ? 0u : 2u);
        LInvoice invoice;
        ASSERT_TRUE(OpenInvoice("Invoices", key.c_str(), invoice));
        ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice));
        EXPECT_EQ(invoice.GetInt64("Total", 0), negative ? 0 : 4400);
        long long subTotal = -1;
        ASSERT_TRUE(invoice.GetSubTotal(subTotal));
        EXPECT_EQ(subTotal, negative ? 0 : 4000);
    }
}

} // namespace
