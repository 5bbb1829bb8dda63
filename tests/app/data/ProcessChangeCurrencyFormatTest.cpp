#include "app/data/ProcessChangeCurrencyFormat.h"

#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LInvItemLines.h"
#include "app/data/LPayment.h"
#include "app/data/LSalesDocumentTotals.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/app/data/LProcessTestSupport.h"
#include "tests/app/data/LStoredFiguresCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tallion_test::RecordingProcess;

// Every file of the business by path, with its bytes.
using Snapshot = std::map<std::string, std::string>;

class ProcessChangeCurrencyFormatTest : public tallion_test::DocumentTest {
protected:
    // A business whose amounts all read amount (or its negation), in every list the change
    // rewrites.
    void MakeBusiness(const std::string& amount) {
        const std::string negative = "-" + amount;
        MakeRecord(
            "Items", "W",
            {{"Value", amount},
             {"ValueDigits", std::to_string(Profile().GetCurrencyProfile().iCurrencyDigits)}});
        MakeRecord("Items", "X", {{"Description", "no price"}});
        MakeCustomer("A", std::stoll(negative));
        MakeCustomer("B", std::stoll(amount));
        MakeRecord("Invoices", "I1",
                   {{"Total", amount}, {"AmountPaid", amount}, {"AmountRefunded", "-1"}});
        MakeRecord("Invoices", "I2", {{"Total", amount}});
        MakeRecord("InvoicesDrafts", "D1", {{"Total", amount}});
        MakeRecord("Quotes", "Q1", {{"Total", amount}});
        MakeRecord("Orders", "O1", {{"Total", amount}});
        MakeRecord("CreditNotes", "C1",
                   {{"Total", amount},
                    {"InvoiceNumbers", "I1"},
                    {"InvoiceAmounts", "\"" + negative + "\""}});
        MakeRecord("Payments", "P1",
                   {{"Amount", amount},
                    {"InvoiceNumber", "I1,I2"},
                    {"InvoiceAmounts", "\"" + amount + "\",\"" + negative + "\""}});
        // The older form: its amounts are derived when read.
        MakeRecord("Payments", "PL", {{"Amount", amount}, {"InvoiceNumber", "I2"}});
    }
    Snapshot TakeSnapshot() {
        Snapshot files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(SharedFolder())) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path());
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().string()] = bytes.str();
        }
        return files;
    }
};

TEST_F(ProcessChangeCurrencyFormatTest, EveryAmountMovesToTheNewDigits) {
    struct Case {
        int from, to;
        const char* amount;
        const char* rescaled;
        int statementMin, rescaledMin;
    } cases[] = {
        // Two digits less: 1999 minor units are 19 (one step at a time would give 199, then
        // 19), truncated toward zero.
        {2, 0, "1999", "19", 500, 5},
        {0, 3, "7", "7000", 500, 500000},
        {2, 2, "1999", "1999", 500, 500},
    };
    for (const Case& c : cases) {
        SetCurrencyDigits(c.from);
        MakeBusiness(c.amount);
        const std::string rescaled = c.rescaled, negative = std::string("-") + c.rescaled;
        ProcessChangeCurrencyFormat job{&Profile(), c.from, c.to, c.statementMin};
        RecordingProcess process;
        ASSERT_EQ(Process(process, job), kLProcessDone) << c.from << " to " << c.to;
        EXPECT_EQ(job.iCurrentDigits, c.to);
        EXPECT_EQ(job.iStatementMin, c.rescaledMin);
        EXPECT_EQ(Profile().GetCurrencyProfile().iCurrencyDigits, c.to);
        EXPECT_EQ(Field("Misc", "Options", "CurrencyDigits"), std::to_string(c.to));
        EXPECT_EQ(Field("Misc", "Company", "AutoStatementMin"), std::to_string(c.rescaledMin));
        EXPECT_TRUE(process.ProgressIsOrdered());
        EXPECT_EQ(process.progress.back(), 1.0);
        EXPECT_EQ(process.statuses.front(), "通貨のフォーマットを変更...");

        // A price keeps its value: fewer digits keep its own.
        EXPECT_EQ(Field("Items", "W", "Value"), c.to < c.from ? c.amount : rescaled);
        EXPECT_EQ(Field("Items", "W", "ValueDigits"), std::to_string(std::max(c.from, c.to)));
        EXPECT_EQ(Field("Customers", "A", "Balance"), negative);
        EXPECT_EQ(Field("Customers", "B", "Balance"), rescaled);
        EXPECT_EQ(Field("Invoices", "I1", "Total"), rescaled);
        EXPECT_EQ(Field("Invoices", "I1", "AmountPaid"), rescaled);
        EXPECT_EQ(Field("Invoices", "I2", "Total"), rescaled);
        EXPECT_EQ(Field("Quotes", "Q1", "Total"), rescaled);
        EXPECT_EQ(Field("Orders", "O1", "Total"), rescaled);
        EXPECT_EQ(Field("CreditNotes", "C1", "Total"), rescaled);
        EXPECT_EQ(Field("CreditNotes", "C1", "InvoiceAmounts"), "\"" + negative + "\"");
        EXPECT_EQ(Field("Payments", "P1", "Amount"), rescaled);
        EXPECT_EQ(Field("Payments", "P1", "InvoiceAmounts"),
                  "\"" + rescaled + "\",\"" + negative + "\"");
        EXPECT_EQ(Field("InvoicesDrafts", "D1", "Total"), rescaled);
        // Markers and caches still to be built keep what they hold.
        EXPECT_EQ(Field("Invoices", "I1", "AmountRefunded"), "-1");
        EXPECT_EQ(Field("Invoices", "I2", "AmountPaid"), "(none)");
        EXPECT_EQ(Field("Items", "X", "Value"), "(none)");
        EXPECT_EQ(Field("Items", "X", "ValueDigits"), "(none)");
        // The older form keeps its form and reads in the new digits.
        EXPECT_EQ(Field("Payments", "PL", "Amount"), rescaled);
        EXPECT_EQ(Field("Payments", "PL", "InvoiceAmounts"), "(none)");
        LPayment legacy;
        ASSERT_TRUE(List("Payments").Open(legacy, "PL"));
        EXPECT_EQ(legacy.GetAppliedAmount("I2", Profile()), std::stoll(rescaled));
        legacy.ClearUnsavedChanges();
    }
}

// Every amount field of every kind of record, from no digits to two and back: each amount
// moves to the new digits (a line's own finer price keeps its value), nothing else moves,
// and the way back gives every file as it was.
TEST_F(ProcessChangeCurrencyFormatTest, EveryKindOfRecordAndEveryAmountFieldRoundTrips) {
    struct Amount {
        const char* field;
        const char* before;
        const char* after;
    };
    // A document's amounts, whatever list holds it: lines in minor units with and without
    // their own digits, a finer price of three decimals, and fields that are no amounts.
    const std::vector<Amount> document = {
        {"Total", "4950", "495000"},
        {"AmountPaid", "1000", "100000"},
        {"AmountRefunded", "-1", "-1"},
        {"ShippingCosts", "500", "50000"},
        {"RecordDiscountAmount", "30", "3000"},
        {"TaxAmountCount", "2", "2"},
        {"TaxAmount1", "400", "40000"},
        {"TaxAmountName1", "消費税", "消費税"},
        {"TaxAmount2", "50", "5000"},
        {"TaxAmountCountCombined", "1", "1"},
        {"TaxAmountCombined1", "450", "45000"},
        {"ItemCount", "3", "3"},
        {"Item1Qty", "2.000000", "2.000000"},
        {"Item1UnitValue", "2000", "200000"},
        {"Item1VATAmount", "400", "40000"},
        {"Item1VATPercentage", "10%", "10%"},
        {"Item2UnitValue", "12345", "12345"},
        {"Item2UnitValueDigits", "3", "3"},
        {"Item2VATAmount", "", ""},
        {"Item3UnitValue", "-30", "-3000"},
        {"Item3UnitValueDigits", "0", "2"},
        {"Item3Discount", "10.000000", "10.000000"},
    };
    struct Kind {
        const char* list;
        std::vector<Amount> amounts;
    };
    std::vector<Kind> kinds = {
        {"Items", {{"Value", "8000", "800000"}, {"ValueDigits", "0", "2"}, {"Quantity", "3", "3"}}},
        {"Items", {{"Value", "12345", "12345"}, {"ValueDigits", "3", "3"}}},
        {"Customers", {{"Balance", "-7", "-700"}, {"OpeningBalance", "5", "500"}}},
        {"Payments",
         {{"Amount", "1000", "100000"},
          {"InvoiceNumber", "K2", "K2"},
          {"InvoiceAmounts", "\"1000\"", "\"100000\""}}},
        {"CreditNotes",
         {{"Total", "-110", "-11000"},
          {"TaxAmount1", "-10", "-1000"},
          {"InvoiceNumbers", "K2", "K2"},
          {"InvoiceAmounts", "\"-110\"", "\"-11000\""}}},
        {"Misc", {{"AutoStatementMin", "500", "50000"}}},
    };
    for (const char* list :
         {"Invoices", "InvoicesDrafts", "InvoicesRecurring", "Quotes", "QuotesDrafts", "Orders",
          "OrdersDrafts", "OrdersRecurring", "CreditNotes", "CreditNotesDrafts"})
        kinds.push_back({list, document});
    auto keyOf = [](const Kind& kind, size_t n) {
        return std::string(kind.list) == "Misc" ? std::string("Company") : "K" + std::to_string(n);
    };
    SetCurrencyDigits(0);
    for (size_t n = 0; n < kinds.size(); ++n) {
        LRecord record;
        List(kinds[n].list).CreateNewRecord(record, keyOf(kinds[n], n).c_str());
        for (const Amount& amount : kinds[n].amounts)
            record.SetString(amount.field, amount.before);
        ASSERT_TRUE(record.Flush());
    }
    const Snapshot before = TakeSnapshot();

    ProcessChangeCurrencyFormat up{&Profile(), 0, 2, 500};
    RecordingProcess process;
    ASSERT_EQ(Process(process, up), kLProcessDone);
    for (size_t n = 0; n < kinds.size(); ++n)
        for (const Amount& amount : kinds[n].amounts)
            EXPECT_EQ(Field(kinds[n].list, keyOf(kinds[n], n).c_str(), amount.field), amount.after)
                << kinds[n].list << " " << amount.field;

    ProcessChangeCurrencyFormat down{&Profile(), 2, 0, 50000};
    ASSERT_EQ(Process(process, down), kLProcessDone);
    EXPECT_EQ(TakeSnapshot(), before);
}

// Prices of their own decimals and in the currency's through chains of changes over every
// kind of record that holds one: each keeps its value; the chains that come back to where
// they started without passing below a price's decimals give back every file byte for
// byte. Before, ¥2.5 became ¥2.50 and then ¥2.
TEST_F(ProcessChangeCurrencyFormatTest, APriceKeepsItsValueThroughAnyChainOfChanges) {
    struct Price {
        const char* value;
        const char* digits; // null: no digits field
    };
    struct Chain {
        std::vector<int> digits;
        std::vector<Price> prices;
        bool byteForByte;
    };
    const Chain chains[] = {
        {{0, 2, 0}, {{"25", "1"}, {"1000", nullptr}, {"1000", "0"}, {"12345", "3"}}, true},
        {{0, 3, 1, 0}, {{"25", "1"}, {"1000", nullptr}, {"12345", "3"}, {"-30", "0"}}, true},
        {{2, 0, 2}, {{"1999", "2"}, {"25", nullptr}, {"1900", "2"}, {"12345", "3"}}, false},
    };
    // The value of a price as a decimal: "2.5" for 25 of one decimal.
    auto valueOf = [](const std::string& value, const std::string& digits, int currency) {
        const int places =
            digits == "(none)" || std::stoi(digits) <= currency ? currency : std::stoi(digits);
        long double exact = std::stold(value);
        for (int i = 0; i < places; ++i)
            exact /= 10;
        std::ostringstream text;
        text.precision(12);
        text << exact;
        return text.str();
    };
    const std::vector<const char*> documents = {
        "Invoices", "InvoicesDrafts", "InvoicesRecurring", "Quotes",      "QuotesDrafts",
        "Orders",   "OrdersDrafts",   "OrdersRecurring",   "CreditNotes", "CreditNotesDrafts"};
    for (const Chain& chain : chains) {
        SCOPED_TRACE(::testing::PrintToString(chain.digits));
        for (const char* list : documents)
            std::filesystem::remove_all(SharedFolder() + "/" + list);
        for (const char* list : {"Items", "Customers"})
            std::filesystem::remove_all(SharedFolder() + "/" + list);
        const int start = chain.digits.front();
        SetCurrencyDigits(start);
        SetOption("Company", "AutoStatementMin", "500");
        MakeCustomer("A", 200);
        std::vector<std::pair<std::string, std::string>> items;
        for (size_t n = 0; n < chain.prices.size(); ++n) {
            const Price& price = chain.prices[n];
            const std::string key = "W" + std::to_string(n);
            LRecord item;
            List("Items").CreateNewRecord(item, key.c_str());
            item.SetString("Value", price.value);
            if (price.digits)
                item.SetString("ValueDigits", price.digits);
            ASSERT_TRUE(item.Flush());
            items.emplace_back(key, "Item" + std::to_string(n + 1));
        }
        for (const char* list : documents) {
            LRecord document;
            List(list).CreateNewRecord(document, "D");
            document.SetString("Customer", "A");
            document.SetString("Total", "1999");
            document.SetInt("ItemCount", int(chain.prices.size()));
            for (size_t n = 0; n < chain.prices.size(); ++n) {
                const std::string line = "Item" + std::to_string(n + 1);
                document.SetString((line + "Qty").c_str(), "20000.000000");
                document.SetString((line + "UnitValue").c_str(), chain.prices[n].value);
                if (chain.prices[n].digits)
                    document.SetString((line + "UnitValueDigits").c_str(), chain.prices[n].digits);
            }
            ASSERT_TRUE(document.Flush());
        }
        const Snapshot before = TakeSnapshot();
        for (size_t step = 1; step < chain.digits.size(); ++step) {
            const int from = chain.digits[step - 1], to = chain.digits[step];
            ProcessChangeCurrencyFormat job{
                &Profile(), from, to, std::stoi(Field("Misc", "Company", "AutoStatementMin"))};
            RecordingProcess process;
            ASSERT_EQ(Process(process, job), kLProcessDone) << from << " to " << to;
            // Every price means what it meant, in whatever digits the currency has now.
            for (size_t n = 0; n < chain.prices.size(); ++n) {
                const Price& price = chain.prices[n];
                const std::string original =
                    valueOf(price.value, price.digits ? price.digits : "(none)", start);
                EXPECT_EQ(valueOf(Field("Items", items[n].first.c_str(), "Value"),
                                  Field("Items", items[n].first.c_str(), "ValueDigits"), to),
                          original)
                    << "item " << n << " at " << to;
                for (const char* list : documents)
                    EXPECT_EQ(
                        valueOf(Field(list, "D", (items[n].second + "UnitValue").c_str()),
                                Field(list, "D", (items[n].second + "UnitValueDigits").c_str()),
                                to),
                        original)
                        << list << " line " << n << " at " << to;
            }
        }
        if (chain.byteForByte)
            EXPECT_EQ(TakeSnapshot(), before);
        else
            EXPECT_EQ(Field("Invoices", "D", "Total"), "1900") << "amounts are cut once";
    }
}

// An invoice recorded without minor digits, 3 x ¥1,749.6 of no tax (¥5,248.8 rounded to
// ¥5,249) and one of 10 % tax, then the currency given two digits: opened and saved again,
// as the editor and the recording recompute it, each keeps its total (the first re-summed
// to ¥5,248.80 before); a new invoice of the same lines is computed in the new digits.
TEST_F(ProcessChangeCurrencyFormatTest, ARecordedDocumentKeepsItsTotalAfterAChange) {
    SetCurrencyDigits(0);
    SetTaxes({LTaxRate("消費税", 10)}, 1);
    MakeCustomer("A", 0);
    const struct {
        const char* key;
        const char* tax;
        long long total; // at no digits
        long long fresh; // of the same lines made at two digits
    } cases[] = {{"R1", "無し", 5249, 524880}, {"R2", "消費税", 5774, 577368}};
    for (const auto& c : cases) {
        LInvoice invoice;
        List("Invoices").CreateNewRecord(invoice, c.key);
        invoice.SetString("Customer", "A");
        WriteLines(invoice, {{.qty = 3, .unit = 17496, .tax = c.tax, .digits = 1}});
        ASSERT_TRUE(invoice.Flush());
        ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice));
        EXPECT_EQ(invoice.GetInt64("Total", 0), c.total) << c.key;
    }
    const long long balance = std::stoll(Field("Customers", "A", "Balance"));
    ProcessChangeCurrencyFormat job{&Profile(), 0, 2, 500};
    RecordingProcess process;
    ASSERT_EQ(Process(process, job), kLProcessDone);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Field("Invoices", c.key, "Total"), std::to_string(c.total * 100));
        EXPECT_EQ(Field("Invoices", c.key, "AmountRoundingDigits"), "2");
        // The editor's lines and totals box.
        LInvoice stored;
        ASSERT_TRUE(List("Invoices").Open(stored, c.key));
        LInvItemLines lines(Profile(), true, false);
        lines.LoadItemsFromRecordReadOnly(stored);
        LSalesDocumentTotals box(Profile(), LSalesDocumentKind::kInvoice);
        LSalesTotalsChoices choices;
        choices.keptRates = &stored;
        ASSERT_TRUE(box.Compute(lines, choices));
        EXPECT_EQ(box.GetTotal(), c.total * 100);
        // Saved again: the lines written back and the totals recomputed.
        std::vector<int> corrected;
        ASSERT_TRUE(lines.SaveItemsToRecord(stored, 0, corrected));
        ASSERT_TRUE(LInvoiceSumTotals(Profile(), stored));
        EXPECT_EQ(Field("Invoices", c.key, "Total"), std::to_string(c.total * 100));
        // The same lines in a new invoice.
        LInvoice fresh;
        WriteLines(fresh, {{.qty = 3, .unit = 17496, .tax = c.tax, .digits = 2}});
        fresh.SetString("Item1UnitValue", "174960");
        ASSERT_TRUE(LInvoiceSumTotalsUnsaved(Profile(), fresh));
        EXPECT_EQ(fresh.GetInt64("Total", 0), c.fresh);
    }
    EXPECT_EQ(std::stoll(Field("Customers", "A", "Balance")), balance * 100);
}

// Fewer digits cut a recorded invoice's total; opened and saved unchanged it keeps what the
// change stored, the balance with it; a changed line computes it anew in the new digits.
TEST_F(ProcessChangeCurrencyFormatTest, ALoweredDocumentKeepsItsTotalUntilALineChanges) {
    const struct {
        int from, to;
        long long total, kept, changed; // changed: one line more of the first item
    } cases[] = {
        {2, 0, 135259, 1352, 1356}, {3, 0, 1352582, 1352, 1356}, {3, 1, 1352582, 13525, 13554}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        SetCurrencyDigits(c.from);
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 1);
        const std::string customer = "K" + std::to_string(c.from) + std::to_string(c.to);
        MakeCustomer(customer.c_str(), 0);
        const long long scale = c.from == 2 ? 10 : 100;
        const std::string key = RecordAsEditorsDo(
            kLQVDocumentInvoice, customer.c_str(), "2026-05-01",
            {{.qty = 7, .unit = 25 * scale, .tax = "消費税", .rate = "10.000000/0.000000/0"},
             {.qty = 1,
              .unit = 1234567,
              .tax = "軽減",
              .rate = "8.000000/0.000000/0",
              .digits = 3}});
        ASSERT_EQ(Field("Invoices", key.c_str(), "Total"), std::to_string(c.total));
        ProcessChangeCurrencyFormat job{&Profile(), c.from, c.to, 0};
        RecordingProcess process;
        ASSERT_EQ(Process(process, job), kLProcessDone);
        EXPECT_EQ(Field("Invoices", key.c_str(), "Total"), std::to_string(c.kept));
        EXPECT_EQ(Field("Customers", customer.c_str(), "Balance"), std::to_string(c.kept));
        // The editor's box shows what saving stores: the kept amounts while the lines are
        // those they were kept for, the recomputed ones once a line changed.
        const auto box = [&](const LInvoice& stored, const LInvItemLines& lines, long long total) {
            LSalesDocumentTotals totals(Profile(), LSalesDocumentKind::kInvoice);
            LSalesTotalsChoices choices;
            choices.shippingTaxName = kLTaxNameNone;
            choices.storedDocument = &stored;
            ASSERT_TRUE(totals.Compute(lines, choices));
            EXPECT_EQ(totals.GetTotal(), total);
            long long sum = totals.GetSubTotal();
            for (int row = 0; row < totals.GetTaxRowCount(); ++row)
                sum += totals.GetTaxRowAmount(row);
            EXPECT_EQ(sum, total) << "rows add up";
        };
        for (int save = 0; save < 2; ++save) {
            LInvoice stored;
            ASSERT_TRUE(List("Invoices").Open(stored, key.c_str()));
            LInvItemLines lines(Profile(), true, false);
            lines.LoadItemsFromRecordReadOnly(stored);
            box(stored, lines, c.kept);
            if (save == 0) {
                LInvItemLines changed(Profile(), true, false);
                changed.LoadItemsFromRecordReadOnly(stored);
                changed.EditCellText(0, kLInvCellQty, "8", "7");
                box(stored, changed, c.changed);
            }
            std::vector<int> corrected;
            ASSERT_TRUE(lines.SaveItemsToRecord(stored, 0, corrected));
            ASSERT_TRUE(LInvoiceSumTotals(Profile(), stored));
        }
        EXPECT_EQ(Field("Invoices", key.c_str(), "Total"), std::to_string(c.kept)) << "unchanged";
        EXPECT_EQ(Field("Customers", customer.c_str(), "Balance"), std::to_string(c.kept));
        LInvoice stored;
        ASSERT_TRUE(List("Invoices").Open(stored, key.c_str()));
        stored.SetFloat("Item1Qty", 8);
        ASSERT_TRUE(LInvoiceSumTotals(Profile(), stored));
        stored.Invalidate();
        EXPECT_EQ(Field("Invoices", key.c_str(), "Total"), std::to_string(c.changed));
        EXPECT_EQ(Field("Invoices", key.c_str(), "KeptAmounts"), "(none)");
        EXPECT_EQ(Field("Customers", customer.c_str(), "Balance"), std::to_string(c.changed));
        tallion_test::ExpectStoredFiguresFromRecords(Profile());
    }
}

// Fewer digits cut each amount on its own: two invoices of ¥10.99 come to ¥10 each, so their
// customer's balance of ¥21.98 becomes ¥20, not ¥21; an invoice paid ¥5.55 twice is paid
// ¥10, not ¥11. Every stored figure still agrees with its documents, after a kill too.
TEST_F(ProcessChangeCurrencyFormatTest, SumsFollowTheirCutPartsAfterFewerDigits) {
    SetCurrencyDigits(2);
    SetTaxes({LTaxRate("消費税", 10)}, 1);
    MakeCustomer("A", 0);
    std::vector<std::string> invoices;
    for (int i = 0; i < 2; ++i)
        invoices.push_back(RecordAsEditorsDo(kLQVDocumentInvoice, "A", "2026-05-01",
                                             {{.qty = 1, .unit = 1099, .tax = "無し"}}));
    for (const char* key : {"P1", "P2"})
        MakeRecord("Payments", key,
                   {{"Customer", "A"},
                    {"Amount", "555"},
                    {"InvoiceNumber", invoices[0]},
                    {"InvoiceAmounts", "\"555\""}});
    // As recording the payments leaves them.
    List("Invoices").Update(invoices[0].c_str(), [](LRecord& invoice) {
        invoice.SetString("AmountPaid", "1110");
        return true;
    });
    List("Customers").Update("A", [](LRecord& customer) {
        customer.SetString("Balance", "1088");
        return true;
    });
    tallion_test::ExpectStoredFiguresFromRecords(Profile());
    ProcessChangeCurrencyFormat job{&Profile(), 2, 0, 0};
    RecordingProcess process;
    ASSERT_EQ(Process(process, job), kLProcessDone);
    EXPECT_EQ(Field("Customers", "A", "Balance"), "10");
    EXPECT_EQ(Field("Invoices", invoices[0].c_str(), "AmountPaid"), "10");
    tallion_test::ExpectStoredFiguresFromRecords(Profile());
}

// Three invoices of ¥10.99 and a payment applied to two of them, then the currency loses its
// two digits: the invoices come to ¥10, and the payment is the sum of its parts, each cut on
// its own, so one that settled its invoices still settles them with all of itself (before:
// ¥21 applying ¥20, ¥1 left for the next invoice) and one with a rest keeps only that rest
// cut (¥3.02 gives ¥3, not ¥5).
TEST_F(ProcessChangeCurrencyFormatTest, APaymentIsCutAsItsParts) {
    const struct {
        long long amount;
        const char* rescaled;
        long long unapplied;
    } cases[] = {{2198, "20", 0}, {2500, "23", 3}};
    SetTaxes({LTaxRate("消費税", 10)}, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        for (const char* list : {"Invoices", "InvoicesDrafts", "Payments", "Customers"})
            std::filesystem::remove_all(SharedFolder() + "/" + list);
        SetCurrencyDigits(2);
        const std::string customer = "A";
        MakeCustomer(customer.c_str(), 0);
        std::vector<std::string> invoices;
        for (int i = 0; i < 3; ++i)
            invoices.push_back(RecordAsEditorsDo(kLQVDocumentInvoice, customer.c_str(),
                                                 "2026-05-01",
                                                 {{.qty = 1, .unit = 1099, .tax = "無し"}}));
        const std::string payment = "P1";
        MakeRecord("Payments", payment.c_str(),
                   {{"Customer", customer},
                    {"Amount", std::to_string(c.amount)},
                    {"InvoiceNumber", invoices[0] + "," + invoices[1]},
                    {"InvoiceAmounts", "\"1099\",\"1099\""}});
        // As recording the payment leaves them.
        for (int i = 0; i < 2; ++i)
            List("Invoices").Update(invoices[i].c_str(), [](LRecord& invoice) {
                invoice.SetString("AmountPaid", "1099");
                return true;
            });
        List("Customers").Update(customer.c_str(), [&](LRecord& record) {
            record.SetInt64("Balance", 3 * 1099 - c.amount);
            return true;
        });
        tallion_test::ExpectStoredFiguresFromRecords(Profile());

        ProcessChangeCurrencyFormat job{&Profile(), 2, 0, 0};
        RecordingProcess process;
        ASSERT_EQ(Process(process, job), kLProcessDone);
        EXPECT_EQ(Field("Payments", payment.c_str(), "Amount"), c.rescaled);
        EXPECT_EQ(Field("Payments", payment.c_str(), "InvoiceAmounts"), "\"10\",\"10\"");
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Field("Invoices", invoices[i].c_str(), "AmountPaid"),
                      Field("Invoices", invoices[i].c_str(), "Total"))
                << "settled";
        EXPECT_EQ(Field("Invoices", invoices[2].c_str(), "Total"), "10");
        LPayment stored;
        ASSERT_TRUE(List("Payments").Open(stored, payment.c_str()));
        EXPECT_EQ(stored.GetUnappliedAmount(Profile()), c.unapplied);
        stored.ClearUnsavedChanges();
        long long credit = 0;
        LCustomerCalculateUnallocatedPayments(Profile(), customer.c_str(), credit);
        EXPECT_EQ(credit, c.unapplied);
        EXPECT_EQ(Field("Customers", customer.c_str(), "Balance"),
                  std::to_string(30 - std::stoll(c.rescaled)));
        tallion_test::ExpectStoredFiguresFromRecords(Profile());
    }
}

TEST_F(ProcessChangeCurrencyFormatTest, AStopBeforeTheEndChangesNothing) {
    SetCurrencyDigits(2);
    MakeBusiness("1999");
    MakeRecord("Misc", "Company", {{"AutoStatementMin", "500"}});
    const Snapshot before = TakeSnapshot();
    // Twelve records are read first; the thirteenth question is the last before anything is
    // written.
    constexpr int kRecords = 12;
    for (int stopAt : {0, 5, kRecords}) {
        ProcessChangeCurrencyFormat job{&Profile(), 2, 0, 500};
        RecordingProcess process(stopAt);
        EXPECT_EQ(Process(process, job), kLProcessStopped) << stopAt;
        EXPECT_EQ(TakeSnapshot(), before) << stopAt;
        EXPECT_EQ(job.iCurrentDigits, 2);
        EXPECT_EQ(job.iStatementMin, 500);
        EXPECT_TRUE(process.ProgressIsOrdered());
    }
    ProcessChangeCurrencyFormat job{&Profile(), 2, 0, 500};
    RecordingProcess process(kRecords + 1);
    EXPECT_EQ(Process(process, job), kLProcessDone);
    EXPECT_EQ(Field("Invoices", "I1", "Total"), "19");
}

// A change asked for with digits read before another one ended: rescaling from them would
// rescale every amount a second time.
TEST_F(ProcessChangeCurrencyFormatTest, AChangeFromStaleDigitsRescalesNothingAgain) {
    SetCurrencyDigits(2);
    MakeBusiness("1999");
    {
        ProcessChangeCurrencyFormat earlier{&Profile(), 2, 0, 500};
        RecordingProcess process;
        ASSERT_EQ(Process(process, earlier), kLProcessDone);
    }
    const Snapshot changed = TakeSnapshot();
    const struct {
        int to;
        LProcessResult result;
    } cases[] = {{0, kLProcessDone}, {3, kLProcessFailed}};
    for (const auto& c : cases) {
        ProcessChangeCurrencyFormat stale{&Profile(), 2, c.to, 500};
        RecordingProcess process;
        EXPECT_EQ(Process(process, stale), c.result) << c.to;
        EXPECT_EQ(process.errors.size(), c.result == kLProcessDone ? 0u : 1u) << c.to;
        EXPECT_EQ(TakeSnapshot(), changed) << c.to;
        EXPECT_EQ(stale.iCurrentDigits, c.result == kLProcessDone ? 0 : 2) << c.to;
    }
}

TEST_F(ProcessChangeCurrencyFormatTest, AnAmountThatWouldNotFitChangesNothing) {
    SetCurrencyDigits(0);
    MakeBusiness("7");
    MakeRecord("Orders", "O2", {{"Total", "9223372036854776"}});
    const Snapshot before = TakeSnapshot();
    ProcessChangeCurrencyFormat job{&Profile(), 0, 3, 500};
    RecordingProcess process;
    EXPECT_EQ(Process(process, job), kLProcessFailed);
    EXPECT_EQ(process.errors.size(), 1u);
    EXPECT_EQ(TakeSnapshot(), before);
    EXPECT_EQ(job.iCurrentDigits, 0);
}

// Another process leaves a payment that can no longer be rescaled while the records are
// rewritten: the records already rewritten get their amounts back.
TEST_F(ProcessChangeCurrencyFormatTest, ARecordThatCannotBeWrittenPutsTheOthersBack) {
    SetCurrencyDigits(0);
    MakeBusiness("7");
    Snapshot before = TakeSnapshot();
    int paymentLists = 0;
    RecordingProcess process;
    process.onStatus = [&](const char* text, int) {
        if (std::string(text) == "入金一覧" && ++paymentLists == 2)
            MakeRecord("Payments", "P1", {{"Amount", "9223372036854776"}});
    };
    ProcessChangeCurrencyFormat job{&Profile(), 0, 3, 500};
    EXPECT_EQ(Process(process, job), kLProcessFailed);
    EXPECT_FALSE(process.errors.empty());
    Snapshot after = TakeSnapshot();
    const std::string payment = SharedFolder() + "/Payments/P1.dat";
    EXPECT_EQ(Field("Payments", "P1", "Amount"), "9223372036854776");
    after.erase(payment);
    before.erase(payment);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Profile().GetCurrencyProfile().iCurrencyDigits, 0);
}

// A change on a disk that fills up while the records are rewritten: what was rewritten is put
// back, and what cannot be put back keeps the change to be finished. Until the disk has room
// again the business tells it is half changed and takes no other change; then the next
// operation, or the same change tried again, finishes it once: every file as a change on a
// roomy disk leaves it. Before, a failed put-back ended the change, leaving J028 and J037 at
// ¥100,000 with "CurrencyDigits" 0 for good.
TEST_F(ProcessChangeCurrencyFormatTest, AChangeOnAFullDiskIsFinishedOnceTheDiskHasRoom) {
    enum class Then { kNextOperation, kTryAgain };
    const struct {
        int from, to;
        const char* list;  // the list being rewritten when the disk fills
        int written;       // records of it written first
        bool roomAfterOne; // a record of room comes back after the first failed put-back
        Then then;
        bool changed; // whether the change stays to be finished
    } cases[] = {
        {0, 2, "品目一覧", 0, false, Then::kNextOperation, false},
        {0, 2, "請求書一覧", 10, false, Then::kNextOperation, true},
        {0, 2, "請求書一覧", 27, true, Then::kTryAgain, true},
        {2, 0, "入金一覧", 1, false, Then::kTryAgain, true},
        {2, 0, "請求書一覧", 0, true, Then::kNextOperation, true},
    };
    // Every file but the empty lock files that operations leave.
    const auto Business = [](const std::string& folder) {
        auto files = tallion_test::FolderTree(folder);
        for (auto file = files.begin(); file != files.end();)
            file = file->first.size() > 5 && file->first.ends_with(".lock") && file->second.empty()
                       ? files.erase(file)
                       : std::next(file);
        return files;
    };
    tallion_test::SmallFileSystem disk(SharedFolder(), 4 << 20);
    if (!disk.IsMounted())
        GTEST_SKIP() << "no file system of its own can be mounted here";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to) + " in " + c.list +
                     " after " + std::to_string(c.written));
        const std::string reference = Home().Path("reference");
        std::filesystem::remove_all(reference);
        for (const char* list : {"Items", "Customers", "Invoices", "Payments"})
            std::filesystem::remove_all(SharedFolder() + "/" + list);
        SetCurrencyDigits(c.from);
        SetOption("Company", "AutoStatementMin", "500");
        MakeCustomer("A", 40 * 1000 - 1000);
        MakeRecord("Items", "W", {{"Value", "1000"}});
        for (int i = 1; i <= 40; ++i) {
            const std::string key = (i < 10 ? "J00" : "J0") + std::to_string(i);
            MakeRecord("Invoices", key.c_str(),
                       {{"Customer", "A"},
                        {"Total", "1000"},
                        {"AmountPaid", i == 1 ? "1000" : "0"},
                        {"Item1UnitValue", "1000"}});
        }
        MakeRecord("Payments", "P1",
                   {{"Customer", "A"},
                    {"Amount", "1000"},
                    {"InvoiceNumber", "J001"},
                    {"InvoiceAmounts", "\"1000\""}});
        // The same change on a roomy disk.
        std::filesystem::copy(SharedFolder(), reference, std::filesystem::copy_options::recursive);
        {
            LProfile roomy;
            roomy.SetDatabaseName(reference.c_str());
            ProcessChangeCurrencyFormat job{&roomy, c.from, c.to, 500};
            RecordingProcess process;
            ASSERT_EQ(Process(process, job), kLProcessDone);
        }
        const auto before = Business(SharedFolder());

        RecordingProcess process;
        // The disk fills once that many records of the list were written again.
        int lists = 0, written = -1;
        process.onStatus = [&](const char* text, int) {
            if (std::string(text) != c.list || ++lists != 2)
                return;
            written = 0;
            if (c.written == 0)
                disk.Fill();
        };
        process.onProgress = [&](double) {
            if (written >= 0 && ++written == c.written)
                disk.Fill();
        };
        bool roomGiven = false;
        process.onError = [&](const char* text) {
            if (c.roomAfterOne && !roomGiven && strstr(text, "元に戻せませんでした")) {
                roomGiven = true;
                disk.Free();
            }
        };
        ProcessChangeCurrencyFormat job{&Profile(), c.from, c.to, 500};
        ASSERT_EQ(Process(process, job), kLProcessFailed);
        EXPECT_EQ(job.iCurrentDigits, c.from);
        if (!c.changed) {
            disk.Free();
            EXPECT_EQ(Business(SharedFolder()), before);
            EXPECT_FALSE(ProcessChangeCurrencyFormatIsUnfinished(Profile()));
            continue;
        }
        ASSERT_TRUE(ProcessChangeCurrencyFormatIsUnfinished(Profile()));
        if (c.roomAfterOne)
            disk.Fill();
        // Opened while the disk is full, the business says it is half changed, and another
        // change does not start.
        {
            LProfile opened;
            EXPECT_TRUE(ProcessChangeCurrencyFormatIsUnfinished(opened));
            ProcessChangeCurrencyFormat other{&opened, c.from, c.to, 500};
            RecordingProcess refused;
            EXPECT_EQ(Process(refused, other), kLProcessFailed);
            EXPECT_EQ(refused.errors.size(), 1u);
        }
        disk.Free();
        if (c.then == Then::kNextOperation) {
            LQVFinishInterruptedOperations(Profile());
        } else {
            RecordingProcess again;
            ProcessChangeCurrencyFormat retry{&Profile(), c.from, c.to, 500};
            EXPECT_EQ(Process(again, retry), kLProcessDone);
            EXPECT_EQ(retry.iCurrentDigits, c.to);
            EXPECT_EQ(retry.iStatementMin, c.to > c.from ? 50000 : 5);
        }
        EXPECT_FALSE(ProcessChangeCurrencyFormatIsUnfinished(Profile()));
        EXPECT_EQ(Profile().GetCurrencyProfile().iCurrencyDigits, c.to);
        EXPECT_EQ(Business(SharedFolder()), Business(reference));
    }
}

// A writer killed while it changes the digits between 2 and 3, back and forth: once the
// next operation finished its run, every amount is in the digits "CurrencyDigits" says,
// none rescaled twice or left behind. TALLION_KILL_ROUNDS sets the number of kills.
TEST_F(ProcessChangeCurrencyFormatTest, AKilledChangeIsFinishedOnceEverywhere) {
    const char* rounds = getenv("TALLION_KILL_ROUNDS");
    int killCount = rounds ? atoi(rounds) / 2 : 6;
    constexpr int kCustomers = 12;
    SetCurrencyDigits(2);
    for (int i = 0; i < kCustomers; ++i) {
        std::string key = std::to_string(i);
        MakeCustomer(("A" + key).c_str(), 1000 + i);
        MakeRecord("Invoices", ("I" + key).c_str(),
                   {{"Total", std::to_string(2000 + i)},
                    {"TaxAmount1", std::to_string(200 + i)},
                    {"Item1UnitValue", std::to_string(1800 + i)}});
    }
    std::mt19937 random(19);
    int finished = 0;
    for (int round = 0; round < killCount; ++round) {
        int digits = std::stoi(Field("Misc", "Options", "CurrencyDigits"));
        ASSERT_TRUE(tallion_test::KillWriterDuringItsWork(
            random, 150000,
            [&](int i) {
                if (i == 1) {
                    tallion_test::RecordingProcess process;
                    ProcessChangeCurrencyFormat job{&Profile(), digits, digits == 2 ? 3 : 2, 0};
                    Process(process, job);
                }
                return i < 2;
            }))
            << "the writer failed in round " << round;
        finished += tallion_test::ListFolder(SharedFolder() + "/.Intents").empty() ? 0 : 1;
        LQVFinishInterruptedOperations(Profile());
        ASSERT_TRUE(tallion_test::ListFolder(SharedFolder() + "/.Intents").empty());
        std::string scale = Field("Misc", "Options", "CurrencyDigits") == "3" ? "0" : "";
        for (int i = 0; i < kCustomers; ++i) {
            std::string key = std::to_string(i);
            ASSERT_EQ(Field("Customers", ("A" + key).c_str(), "Balance"),
                      std::to_string(1000 + i) + scale)
                << "round " << round;
            ASSERT_EQ(Field("Invoices", ("I" + key).c_str(), "Total"),
                      std::to_string(2000 + i) + scale)
                << "round " << round;
            ASSERT_EQ(Field("Invoices", ("I" + key).c_str(), "TaxAmount1"),
                      std::to_string(200 + i) + scale)
                << "round " << round;
            ASSERT_EQ(Field("Invoices", ("I" + key).c_str(), "Item1UnitValue"),
                      std::to_string(1800 + i) + scale)
                << "round " << round;
        }
    }
    printf("%d kills, %d left a change to finish\n", killCount, finished);
}

} // namespace
