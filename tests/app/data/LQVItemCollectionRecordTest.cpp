/*
 * Checks how invoices, orders, quotes and credit notes turn their stored text fields into typed
 * values: tax rates, lines, drafts and subtotals. The records are filled through SetString in
 * memory and read back through the typed getters, so no business folder is needed. Fields number
 * lines from 1 while the getters take an index from 0, so "Item1Code" is read with GetItemCode(0).
 * Case tables build new records for every row, since a field left from the row before would hide
 * the effect of an absent one.
 */
#include "app/data/LQVItemCollectionRecord.h"

#include "app/data/LDocuments.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// A text that is a plain number is an index and becomes the result; other texts give -1 and fill
// the rates. A missing part reads as 0 or false, so "8/2" is 8 and 2 without compounding, and a
// third part of "2" does not count as compound.
TEST(LQVItemCollectionRecord, TaxRateTexts) {
    struct Case {
        const char* text;
        int result;
        double rate, rate2;
        bool compound;
    } cases[] = {
        // A former index leaves the caller's values.
        {"3", 3, -7, -7, true},
        {"", -1, 0, 0, false},
        {"8.000000/0.000000/0", -1, 8, 0, false},
        {"5/9.975/1", -1, 5, 9.975, true},
        {"8/2", -1, 8, 2, false},
        {"5/9.975/2", -1, 5, 9.975, false},
    };
    for (const Case& c : cases) {
        // None of the texts parses to -7, so the case "3" shows that the outputs were left alone.
        // For the same reason compound starts as true: the cases that expect false prove that it
        // was written.
        double rate = -7, rate2 = -7;
        bool compound = true;
        EXPECT_EQ(LQVGetTaxRate(c.text, rate, rate2, compound), c.result) << c.text;
        EXPECT_EQ(rate, c.rate) << c.text;
        EXPECT_EQ(rate2, c.rate2) << c.text;
        EXPECT_EQ(compound, c.compound) << c.text;

        // The line's text form gives the text, or the index without touching the output.
        LInvoice invoice;
        invoice.SetString("Item1TaxRate", c.text);
        char out[kLFixedBufferSize] = "untouched";
        EXPECT_EQ(invoice.GetItemTaxRate(0, out), c.result) << c.text;
        EXPECT_STREQ(out, c.result >= 0 ? "untouched" : c.text);
    }

    LInvoice invoice;
    // Index 1 is stored under "Item2TaxRate". Rates are written with six decimals and the flag as
    // 0 or 1, and this same form is parsed in the cases above.
    invoice.SetItemTaxRate(1, 8, 0, false);
    invoice.SetDefaultTaxRate(5, 9.975, true);
    char text[kLFixedBufferSize];
    invoice.GetString("Item2TaxRate", "", text);
    EXPECT_STREQ(text, "8.000000/0.000000/0");
    invoice.GetString("DefaultTaxRate", "", text);
    EXPECT_STREQ(text, "5.000000/9.975000/1");
    // An absent default rate reads as none.
    LOrder order;
    // Both start at -1, so the sum of 0 below shows that the absent rate was written as zeros and
    // not just skipped.
    double rate = -1, rate2 = -1;
    bool compound = true;
    EXPECT_EQ(order.GetDefaultTaxRate(rate, rate2, compound), -1);
    EXPECT_EQ(rate + rate2, 0);
    EXPECT_FALSE(compound);
}

TEST(LQVItemCollectionRecord, LinesAndTheirDefaults) {
    LQuote quote;
    EXPECT_EQ(quote.GetItemCount(), 0);
    quote.SetString("Item1Code", "P");
    // The description is read into a growing string instead of a fixed buffer, and all 1000
    // characters must come back.
    quote.SetString("Item1Description", std::string(1000, 'd').c_str());
    quote.SetString("Item1Qty", "2.5");
    quote.SetString("Item1UnitValue", "12345");
    quote.SetString("Item5Discount", "10");
    quote.SetInt("ItemCount", 4);
    char text[kLFixedBufferSize];
    quote.GetItemCode(0, text);
    EXPECT_STREQ(text, "P");
    LStringLongTemplate<char> description;
    quote.GetItemDescription(0, description);
    EXPECT_EQ(description.GetLength(), 1000u);
    EXPECT_EQ(quote.GetItemQty(0), 2.5);
    EXPECT_EQ(quote.GetItemUnitValue(0), 12345);
    // -1 means that the line stores no digits of its own, which differs from a stored 0.
    EXPECT_EQ(quote.GetItemUnitValueDigits(0), -1);
    EXPECT_EQ(quote.GetItemDiscount(0), 0);
    // Line 5 lies beyond the count.
    EXPECT_FALSE(quote.CheckItemDiscount());
    // A fraction below 1 must still count as a discount; read as an integer it would be 0.
    quote.SetString("Item4Discount", "0.5");
    EXPECT_TRUE(quote.CheckItemDiscount());

    // The stored line number starts at 1 and the getter gives it less one: "3" is index 2 and "0"
    // is -1. An absent field and negative numbers all give -2, so "-2" does not become -3.
    struct DiscountLine {
        const char* stored;
        int line;
    } discountLines[] = {{nullptr, -2}, {"-2", -2}, {"-1", -2}, {"0", -1}, {"3", 2}};
    for (const DiscountLine& d : discountLines) {
        LOrder order;
        if (d.stored)
            order.SetString("FixedPercentageDiscountItem", d.stored);
        EXPECT_EQ(order.GetFixedPercentageDiscountItem(), d.line) << (d.stored ? d.stored : "-");
    }

    // Currency signs and grouping commas are skipped, and a leading minus is kept. Parentheses do
    // not make an amount negative: "(50)" is 50. Twenty nines exceed 64 bits and give 0, not the
    // largest value.
    struct TaxAmount {
        const char* stored;
        long long amount;
    } taxAmounts[] = {{"", 0},
                      {"1234", 1234},
                      {"1,234", 1234},
                      {"¥1,234円", 1234},
                      {"-50", -50},
                      {"(50)", 50},
                      {"99999999999999999999", 0}};
    for (const TaxAmount& t : taxAmounts) {
        LCreditNote creditNote;
        creditNote.SetString("Item1VATAmount", t.stored);
        EXPECT_EQ(creditNote.GetItemTaxAmount(0), t.amount) << t.stored;
    }
}

// A stored "IsDraft" decides over the key, so "DFT5" with "0" is no draft. Without the flag, the
// key "DFT5" makes a draft of invoices, orders and quotes, but not in lower case. Credit notes go
// by the flag alone.
TEST(LQVItemCollectionRecord, DraftsByFlagOrKey) {
    struct Case {
        const char* key;
        const char* flag; // null: no "IsDraft"
        bool invoice, creditNote;
    } cases[] = {
        {"DFT5", nullptr, true, false},   {"DFT5", "0", false, false},
        {"10000", "1", true, true},       {"dft5", nullptr, false, false},
        {"10000", nullptr, false, false},
    };
    for (const Case& c : cases) {
        LInvoice invoice;
        LOrder order;
        LQuote quote;
        LCreditNote creditNote;
        // The list type is spelled out because the four addresses have different types, from which
        // no common one can be deduced.
        for (LQVItemCollectionRecord* document : std::initializer_list<LQVItemCollectionRecord*>{
                 &invoice, &order, &quote, &creditNote}) {
            document->SetPrimaryKey(c.key);
            if (c.flag)
                document->SetString("IsDraft", c.flag);
        }
        EXPECT_EQ(invoice.IsDraft(), c.invoice) << c.key;
        EXPECT_EQ(order.IsDraft(), c.invoice) << c.key;
        EXPECT_EQ(quote.IsDraft(), c.invoice) << c.key;
        EXPECT_EQ(creditNote.IsDraft(), c.creditNote) << c.key;
    }
    LOrder order;
    order.SetIsDraft(true);
    char flag[kLFixedBufferSize];
    order.GetString("IsDraft", "", flag);
    EXPECT_STREQ(flag, "1");
}

// The subtotal is the total less the counted tax amounts, and invoices also take off the shipping
// costs. With a count of 1 that is 9500 for the invoice and 10000 for the others; without a count
// it is 9270 and 9770.
TEST(LQVItemCollectionRecord, SubTotalsFromStoredTotals) {
    struct Case {
        const char* count; // null: no "TaxAmountCount"
        long long invoice, others;
    } cases[] = {
        {"1", 11000 - 500 - 1000, 11000 - 1000},
        // Without a count the first three amounts are taken.
        {nullptr, 11000 - 500 - 1000 - 200 - 30, 11000 - 1000 - 200 - 30},
    };
    for (const Case& c : cases) {
        LInvoice invoice;
        LOrder order;
        LQuote quote;
        LCreditNote creditNote;
        for (LRecord* document :
             std::initializer_list<LRecord*>{&invoice, &order, &quote, &creditNote}) {
            document->SetString("Total", "11000");
            document->SetString("ShippingCosts", "500");
            if (c.count)
                document->SetString("TaxAmountCount", c.count);
            document->SetString("TaxAmount1", "1000");
            document->SetString("TaxAmount2", "200");
            document->SetString("TaxAmount3", "30");
            // Lies past the three amounts taken by default; if it were deducted, the subtotals
            // would be 4 too low.
            document->SetString("TaxAmount4", "4");
        }
        long long subTotals[4] = {};
        ASSERT_TRUE(invoice.GetSubTotal(subTotals[0]));
        ASSERT_TRUE(order.GetSubTotal(subTotals[1]));
        ASSERT_TRUE(quote.GetSubTotal(subTotals[2]));
        ASSERT_TRUE(creditNote.GetSubTotal(subTotals[3]));
        EXPECT_EQ(subTotals[0], c.invoice);
        EXPECT_EQ(subTotals[1], c.others);
        EXPECT_EQ(subTotals[2], c.others);
        EXPECT_EQ(subTotals[3], c.others);
    }
}

// A damaged count is walked only as far as the fields the record holds: lines up to the
// last one with a field, tax amounts up to the last one stored, none for a count below 1.
TEST(LQVItemCollectionRecord, CountsBeyondTheStoredFields) {
    struct Case {
        const char* count;
        int lines;
        long long subTotal;
    } cases[] = {
        {"2147483647", 3, 11000 - 1000 - 200},
        {"-5", 0, 11000},
        {"2", 2, 11000 - 1000 - 200},
    };
    for (const Case& c : cases) {
        LInvoice invoice;
        invoice.SetString("Item1Code", "A");
        invoice.SetString("Item3Discount", "10");
        invoice.SetString("ItemCount", c.count);
        invoice.SetString("Total", "11000");
        invoice.SetString("TaxAmountCount", c.count);
        invoice.SetString("TaxAmount1", "1000");
        invoice.SetString("TaxAmount2", "200");
        EXPECT_EQ(invoice.GetItemCount(), c.lines) << c.count;
        EXPECT_EQ(invoice.CheckItemDiscount(), c.lines == 3) << c.count;
        long long subTotal = 0;
        ASSERT_TRUE(invoice.GetSubTotal(subTotal));
        EXPECT_EQ(subTotal, c.subTotal) << c.count;
    }
}

} // namespace
