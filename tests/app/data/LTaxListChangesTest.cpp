// Deleting taxes and taking them out of the recorded documents: the renumbered list with
// what follows a tax by number, the refusal of a combined tax's component, the documents'
// lines, totals, per-tax slots and the customers' balances after the removal, and a
// writer killed during the removal.
#include "app/data/LTaxListChanges.h"

#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTaxRemoval.h"
#include "app/data/LTotals.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/app/data/LStoredFiguresCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

using tallion_test::FieldList;
using tallion_test::KillWriterDuringItsWork;
using tallion_test::ListFolder;
using tallion_test::ReadRecordFields;

// Starts each test with the same five taxes, numbered from 1: 消費税, 軽減, GST, PST and HST. HST is
// defined as GST+PST, so the list holds a combined tax together with both of its components. The
// documents made here store their taxes by name, while items, the default and the zero-rate marks
// refer to a tax by its number or position; the tests cover both kinds of reference.
class LTaxListChangesTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Without decimals the amounts are whole units, so "Total" 2180 means 2,180 and each tax
        // is rounded to a whole number.
        SetCurrencyDigits(0);
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8), LTaxRate("GST", 5),
                  LTaxRate("PST", 7), LTaxRate("HST", 5, 7, false, "GST+PST")},
                 2);
        // The marks belong to taxes 2 and 3, 軽減 and GST. They are stored by number, so a deletion
        // further up the list has to move them.
        SetOption("Tax", "ZeroRate2", "1");
        SetOption("Tax", "ZeroRate3", "1");
    }
    // Hides the inherited Field so that a field that is absent reads as "(none)" and can be told
    // from one stored empty. The tests need both: a cleared percentage is stored as "", while a
    // freed slot must be gone.
    std::string Field(const char* list, const char* key, const char* field) {
        for (const auto& [name, value] : ReadRecordFields(Profile(), list, key))
            if (name == field)
                return value;
        return "(none)";
    }
    // An invoice-like document: lines of 軽減 (80 tax) and 消費税 (100), slots for both.
    void MakeDocument(const char* list, const char* key, const char* customer, bool inclusive) {
        // Without included tax the total is 2,000 + 80 + 100 = 2,180; with it the 180 is already
        // inside the 2,000. The amounts stand three times, on the lines, in the slots by component
        // and in the slots by combined tax, and a removal has to keep all three in step. The
        // customer's balance is not touched here.
        MakeRecord(list, key,
                   {{"Customer", customer},
                    {"IsTaxInclusive", inclusive ? "1" : "0"},
                    {"Total", inclusive ? "2000" : "2180"},
                    {"ItemCount", "2"},
                    {"Item1TaxName", "軽減"},
                    {"Item1TaxRate", "8.000000/0.000000/0"},
                    {"Item1VATPercentage", "8%"},
                    {"Item1VATAmount", "80"},
                    {"Item2TaxName", "消費税"},
                    {"Item2TaxRate", "10.000000/0.000000/0"},
                    {"Item2VATPercentage", "10%"},
                    {"Item2VATAmount", "100"},
                    {"TaxAmountCount", "2"},
                    {"TaxAmountName1", "軽減"},
                    {"TaxAmount1", "80"},
                    {"TaxAmountName2", "消費税"},
                    {"TaxAmount2", "100"},
                    {"TaxAmountCountCombined", "2"},
                    {"TaxAmountNameCombined1", "軽減"},
                    {"TaxAmountCombined1", "80"},
                    {"TaxAmountNameCombined2", "消費税"},
                    {"TaxAmountCombined2", "100"}});
    }
    // The numbers are positions in the list as it stands before the call, counted from 1, and need
    // not be in order.
    LTaxDeleteResult Delete(std::vector<int> numbers, LTaxDeletion& deletion) {
        return LTaxDeleteRates(Profile(), numbers, deletion);
    }
};

// A definition is two names joined by "+", with a leading "*" for a compound tax. Parsing drops
// the star from the first name, while rewriting a definition keeps it.
TEST_F(LTaxListChangesTest, CombinedDefinitionsAreReadAndRewrittenOneWay) {
    char first[kLFixedBufferSize], second[kLFixedBufferSize], out[kLFixedBufferSize];
    EXPECT_TRUE(LTaxParseCombinedTaxString("*GST+PST", first, second));
    EXPECT_STREQ(first, "GST");
    EXPECT_STREQ(second, "PST");
    // An empty definition is no combined tax: the call returns false, and it clears the first
    // name, which still held "GST" from the parse above.
    EXPECT_FALSE(LTaxParseCombinedTaxString("", first, second));
    EXPECT_STREQ(first, "");
    // The deleted names come as one string with a "|" after each name. One deleted component
    // leaves its place empty, "*+PST", and losing both leaves an empty definition. "PS|" must not
    // match PST, so names are compared whole, and a null list changes nothing.
    const struct {
        const char* deleted;
        const char* definition;
        const char* expected;
    } cases[] = {
        {"GST|", "*GST+PST", "*+PST"},
        {"GST|PST|", "GST+PST", ""},
        {"QST|", "GST+PST", "GST+PST"},
        {nullptr, "GST+PST", "GST+PST"},
        {"GST|", "", ""},
        {"PS|", "GST+PST", "GST+PST"},
    };
    for (const auto& c : cases) {
        LTaxUpdateCombinedTaxString(c.deleted, c.definition, out);
        EXPECT_STREQ(out, c.expected) << c.definition;
    }
    // A null definition is taken as an empty one, and the output is still written.
    LTaxUpdateCombinedTaxString("GST|", nullptr, out);
    EXPECT_STREQ(out, "");
}

TEST_F(LTaxListChangesTest, DeletionRenumbersInTheFormerOrderAndMovesWhatFollowsANumber) {
    // Items by position: 0 none, 1 no tax, n + 1 tax n.
    for (const auto& [code, position] : {std::pair{"none", "0"},
                                         {"notax", "1"},
                                         {"std", "2"},
                                         {"reduced", "3"},
                                         {"gst", "4"},
                                         {"hst", "6"}})
        MakeRecord("Items", code, {{"TaxRate", position}});
    // Only tax 2, 軽減, goes, so GST, PST and HST each move up by one and 消費税 stays at 1.
    LTaxDeletion deletion;
    ASSERT_EQ(Delete({2}, deletion), kLTaxDeleted);
    EXPECT_EQ(deletion.removedNames, std::vector<std::string>{"軽減"});
    EXPECT_EQ(deletion.newDefault, 0) << "the default tax went";
    // All settings of the tax list, its size, default, names, rates and marks, are fields of the
    // one record "Tax" in "Misc".
    const auto value = [&](const char* name) { return Field("Misc", "Tax", name); };
    EXPECT_EQ(value("TaxSystem"), "4");
    EXPECT_EQ(value("DefaultRate"), "0");
    EXPECT_EQ(value("TaxName1"), "消費税");
    EXPECT_EQ(value("TaxName2"), "GST");
    EXPECT_EQ(value("TaxName3"), "PST");
    EXPECT_EQ(value("TaxName4"), "HST");
    // The definition names its components rather than numbering them, so it stays the same while
    // HST itself moves from 5 to 4.
    EXPECT_EQ(value("TaxCombined4"), "GST+PST");
    EXPECT_EQ(value("TaxRate4"), "5.000000/7.000000/0");
    EXPECT_EQ(value("ZeroRate2"), "1") << "GST's mark moved with it";
    // 消費税 had no mark, and it must not pick one up from the shift.
    EXPECT_EQ(value("ZeroRate1"), "0");
    // The list is one shorter, so the fields of the former last number have to be deleted, not
    // left behind as a second HST.
    EXPECT_EQ(value("TaxName5"), "(none)");
    EXPECT_EQ(value("PendingOperations"), "(none)");
    for (const auto& [code, position] : {std::pair{"none", "0"},
                                         {"notax", "1"},
                                         {"std", "2"},
                                         {"reduced", "1"},
                                         {"gst", "3"},
                                         {"hst", "5"}})
        EXPECT_EQ(Field("Items", code, "TaxRate"), position) << code;
    // An operation leaves a file in this folder for as long as it is unfinished, so an empty
    // folder shows that the deletion ran to its end.
    EXPECT_TRUE(ListFolder(SharedFolder() + "/.Intents").empty());
}

// Follows one list through three deletions, each starting from what the one before left: a refused
// one, one that moves the default, and one that empties the list.
TEST_F(LTaxListChangesTest, TheDefaultFollowsItsTaxAndAComponentIsRefused) {
    // Number 4 is PST, which none of the first two deletions names.
    SetOption("Tax", "DefaultRate", "4");
    LTaxDeletion deletion;
    const FieldList before = ReadRecordFields(Profile(), "Misc", "Tax");
    // GST is refused as a component of HST even though HST, number 5, is in the same request. The
    // refusal covers the whole request: HST stays too, which the comparison of the full record
    // below proves.
    EXPECT_EQ(Delete({5, 3}, deletion), kLTaxDeleteRefusedComponent);
    EXPECT_EQ(deletion.refusedName, "GST");
    EXPECT_EQ(ReadRecordFields(Profile(), "Misc", "Tax"), before) << "nothing changed";
    // With 消費税 and HST gone, 軽減, GST and PST become 1, 2 and 3, so the default moves from 4 to 3.
    ASSERT_EQ(Delete({1, 5}, deletion), kLTaxDeleted);
    EXPECT_EQ(deletion.newDefault, 3) << "PST is number 3 now";
    EXPECT_EQ(Field("Misc", "Tax", "TaxSystem"), "3");
    // GST and PST can go now because HST, which was built from them, went in the step before. The
    // default falls to 0, which stands for none.
    ASSERT_EQ(Delete({1, 2, 3}, deletion), kLTaxDeleted);
    EXPECT_EQ(Field("Misc", "Tax", "TaxSystem"), "0");
    EXPECT_EQ(Field("Misc", "Tax", "DefaultRate"), "0");
}

// Runs one removal over every kind of document and checks each place where the tax was kept. The
// documents differ in one respect each: tax included or not, a customer that has no record, and a
// list that does or does not count towards the balance.
TEST_F(LTaxListChangesTest, RemovalFromDocumentsKeepsTotalsBalancesAndSlotsInStep) {
    MakeCustomer("A", 10000);
    MakeCustomer("B", 5000);
    MakeDocument("Invoices", "I1", "A", false);
    MakeDocument("Invoices", "I2", "A", true);
    // No customer "gone" exists. The document must still be corrected, and the balance change must
    // not create a customer record, which is checked further down.
    MakeDocument("Invoices", "I3", "gone", false);
    MakeDocument("CreditNotes", "C1", "B", false);
    MakeDocument("Orders", "O1", "A", false);
    // More lines counted than stored, and a line of the tax without amount.
    MakeRecord(
        "Quotes", "Q1",
        {{"Total", "500"}, {"ItemCount", "9"}, {"Item1TaxName", "軽減"}, {"Item1VATAmount", "0"}});
    LProcessInterfaceVoid quiet;
    ASSERT_TRUE(LTaxRemoveFromDocuments(quiet, Profile(), "軽減", kLTaxRemovalDeleted));

    const FieldList expectedLines = {
        {"Item1TaxName", "なし"},        {"Item1TaxRate", "0.000000/0.000000/0"},
        {"Item1VATPercentage", ""},      {"Item1VATAmount", "0"},
        {"Item2TaxName", "消費税"},      {"Item2VATAmount", "100"},
        {"TaxAmountCount", "1"},         {"TaxAmountName1", "消費税"},
        {"TaxAmount1", "100"},           {"TaxAmountName2", "(none)"},
        {"TaxAmountCountCombined", "1"}, {"TaxAmountNameCombined1", "消費税"},
        {"TaxAmountCombined1", "100"},   {"PendingOperations", "(none)"}};
    // The total falls by the 80 of 軽減, 2,180 to 2,100, except in I2, whose prices include the tax:
    // there the customer still pays 2,000.
    const struct {
        const char* list;
        const char* key;
        const char* total;
    } documents[] = {{"Invoices", "I1", "2100"},
                     {"Invoices", "I2", "2000"},
                     {"Invoices", "I3", "2100"},
                     {"CreditNotes", "C1", "2100"},
                     {"Orders", "O1", "2100"}};
    for (const auto& document : documents) {
        EXPECT_EQ(Field(document.list, document.key, "Total"), document.total) << document.key;
        for (const auto& [name, value] : expectedLines)
            EXPECT_EQ(Field(document.list, document.key, name.c_str()), value)
                << document.key << " " << name;
    }
    EXPECT_EQ(Field("Customers", "A", "Balance"), "9920") << "I1 less 80; I2 inclusive; O1 none";
    EXPECT_EQ(Field("Customers", "B", "Balance"), "5080") << "a credit note raises it";
    EXPECT_EQ(Field("Customers", "gone", "Balance"), "(none)");
    EXPECT_EQ(Field("Quotes", "Q1", "Item1TaxName"), "軽減") << "no amount, no change";
    EXPECT_EQ(Field("Quotes", "Q1", "Total"), "500");
    EXPECT_TRUE(ListFolder(SharedFolder() + "/.Intents").empty());

    // A second run finds nothing left to do.
    ASSERT_TRUE(LTaxRemoveFromDocuments(quiet, Profile(), "軽減", kLTaxRemovalDeleted));
    // The balance would show a repeated deduction first: taking the 80 off again would give 9840.
    EXPECT_EQ(Field("Customers", "A", "Balance"), "9920");
    EXPECT_EQ(Field("Invoices", "I1", "Total"), "2100");
}

// Shipping charged each tax, then 軽減 (or the only tax) removed: the shipping's tax leaves
// the total with the lines' and the slot, and the customer is billed only what the
// remaining slots hold.
TEST_F(LTaxListChangesTest, ShippingTaxedAtTheRemovedTaxLeavesWithIt) {
    // Each case gives one invoice before and after the removal. "slots" false stores a slot count
    // of 0, so that the shipping's tax has to be worked out from its own rate: 500 at 8 % is 40,
    // and with the line's 80 the total loses 120, 2,720 to 2,600.
    struct Case {
        const char* what;
        const char* removed;
        const char* shippingTax;
        bool inclusive;
        bool slots;
        long long total;
        long long totalAfter;
        const char* shippingTaxAfter;
        FieldList slotsAfter;
    };
    // Lines of 1,000 at 軽減 (80) and 1,000 at 消費税 (100), shipping 500.
    const Case cases[] = {
        {"shipping at 軽減",
         "軽減",
         "軽減",
         false,
         true,
         2720,
         2600,
         "無し",
         {{"TaxAmountCount", "1"}, {"TaxAmountName1", "消費税"}, {"TaxAmount1", "100"}}},
        {"shipping at 消費税",
         "軽減",
         "消費税",
         false,
         true,
         2730,
         2650,
         "消費税",
         {{"TaxAmountCount", "1"}, {"TaxAmountName1", "消費税"}, {"TaxAmount1", "150"}}},
        {"shipping untaxed",
         "軽減",
         "無し",
         false,
         true,
         2680,
         2600,
         "無し",
         {{"TaxAmountCount", "1"}, {"TaxAmountName1", "消費税"}, {"TaxAmount1", "100"}}},
        {"shipping at 消費税, 消費税 removed",
         "消費税",
         "消費税",
         false,
         true,
         2730,
         2580,
         "無し",
         {{"TaxAmountCount", "1"}, {"TaxAmountName1", "軽減"}, {"TaxAmount1", "80"}}},
        {"prices with tax",
         "軽減",
         "軽減",
         true,
         true,
         2500,
         2500,
         "無し",
         {{"TaxAmountCount", "1"}, {"TaxAmountName1", "消費税"}, {"TaxAmount1", "100"}}},
        {"no slots stored: the shipping's rate",
         "軽減",
         "軽減",
         false,
         false,
         2720,
         2600,
         "無し",
         {{"TaxAmountCount", "0"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own invoice and customer. The invoices of earlier cases stay stored
        // and later removals go over them too, but with separate customers that cannot disturb the
        // balance under test.
        const std::string key = "S" + std::to_string(++n), customer = "C" + key;
        MakeCustomer(customer.c_str(), 10000);
        const bool shippingReduced = std::string(c.shippingTax) == "軽減";
        const bool shippingStandard = std::string(c.shippingTax) == "消費税";
        // A slot holds the lines' tax and the shipping's together: 80 + 40 = 120 at 8 %, or 100 +
        // 50 = 150 at 10 %.
        const long long reduced = shippingReduced ? 120 : 80;
        const long long standard = shippingStandard ? 150 : 100;
        MakeRecord("Invoices", key.c_str(),
                   {{"Customer", customer},
                    {"IsTaxInclusive", c.inclusive ? "1" : "0"},
                    {"Total", std::to_string(c.total)},
                    {"ShippingCosts", "500"},
                    {"ShippingTaxName", c.shippingTax},
                    {"ShippingTaxRate", shippingReduced    ? "8.000000/0.000000/0"
                                        : shippingStandard ? "10.000000/0.000000/0"
                                                           : "0.000000/0.000000/0"},
                    {"ItemCount", "2"},
                    {"Item1TaxName", "軽減"},
                    {"Item1VATAmount", "80"},
                    {"Item2TaxName", "消費税"},
                    {"Item2VATAmount", "100"},
                    {"TaxAmountCount", c.slots ? "2" : "0"},
                    {"TaxAmountName1", "軽減"},
                    {"TaxAmount1", std::to_string(reduced)},
                    {"TaxAmountName2", "消費税"},
                    {"TaxAmount2", std::to_string(standard)},
                    {"TaxAmountCountCombined", "0"}});
        LProcessInterfaceVoid quiet;
        ASSERT_TRUE(LTaxRemoveFromDocuments(quiet, Profile(), c.removed, kLTaxRemovalDeleted));
        EXPECT_EQ(Field("Invoices", key.c_str(), "Total"), std::to_string(c.totalAfter));
        // Shipping without tax is named 無し, while a line that loses its tax gets なし; the two
        // spellings are stored values and must not be mixed up.
        EXPECT_EQ(Field("Invoices", key.c_str(), "ShippingTaxName"), c.shippingTaxAfter);
        for (const auto& [name, value] : c.slotsAfter)
            EXPECT_EQ(Field("Invoices", key.c_str(), name.c_str()), value) << name;
        // The customer starts at 10,000 without the invoice being billed, so only the difference
        // counts: 2,720 to 2,600 leaves 9,880.
        EXPECT_EQ(Field("Customers", customer.c_str(), "Balance"),
                  std::to_string(10000 - (c.total - c.totalAfter)));
    }
}

// Documents totalled as the editors record them, then one tax removed: the total and the
// customer's balance lose the tax the document charged (its slot), not its lines' own
// rounded taxes, and what prints above the total still adds up to it.
TEST_F(LTaxListChangesTest, RemovalTakesOffTheTaxCharged) {
    using tallion_test::Line;
    // "totalAfter" has to equal the subtotal, the shipping and the remaining slots of one set
    // added up. In the case with a line's discount that is 1,899 + 880 + 80 = 2,859; with included
    // prices and shipping it is 1,931 + 155 + 880 = 2,966.
    struct Case {
        const char* what;
        std::vector<Line> lines;
        int discountLine; // from 1; 0 for none
        long long shipping;
        const char* shippingTax;
        bool inclusive;
        const char* removed;
        long long total;
        long long totalAfter;
        long long subtotalAfter;
        const char* slotsAfter; // by component | by combined tax
    };
    // Chosen for its rounding: three such lines make 45, whose tax of 4.5 is charged as 5, for a
    // total of 50. Each line's own 1.5 rounds to a whole number, so the three can add up to 3 or 6
    // but not to the 5 that has to come off.
    const Line ten{.qty = 1, .unit = 15, .tax = "消費税", .rate = "10.000000/0.000000/0"};
    // Charges 50 + 70 = 120 on 1,000. Split into components, its 50 shares the GST slot with the
    // 50 of the plain GST line, so removing HST must lower that slot to 50 rather than delete it.
    const Line hst{
        .qty = 1, .unit = 1000, .tax = "HST", .rate = "5.000000/7.000000/0", .combined = "GST+PST"};
    // The percentage discount case shows why the slot counts: 1,000 at 10 % less 10 % is charged
    // 90, so 1,962 becomes 1,872, while the undiscounted tax of 100 would take off too much. In
    // the next case the slot covers the line and the shipping, 899 + 880 = 1,779, taxed 178: 3,037
    // - 178 = 2,859.
    const Case cases[] = {
        {"three lines of 15 at 10 %", {ten, ten, ten}, 0, 0, "", false, "消費税", 50, 45, 45, "|"},
        {"1,000 at 10 % and 1,000 at 8 % less 10 %",
         {{.qty = 1, .unit = 1000, .tax = "消費税", .rate = "10.000000/0.000000/0"},
          {.qty = 1, .unit = 1000, .tax = "軽減", .rate = "8.000000/0.000000/0"},
          {.qty = 1, .unit = 0, .discount = 10}},
         3,
         0,
         "",
         false,
         "消費税",
         1962,
         1872,
         1800,
         "軽減=72|軽減=72"},
        {"a line's discount, shipping at the removed tax",
         {{.qty = 3, .unit = 333, .tax = "消費税", .rate = "10.000000/0.000000/0", .discount = 10},
          {.qty = 1, .unit = 1000, .tax = "軽減", .rate = "8.000000/0.000000/0"}},
         0,
         880,
         "消費税",
         false,
         "消費税",
         3037,
         2859,
         1899,
         "軽減=80|軽減=80"},
        {"prices with tax", {ten, ten, ten}, 0, 0, "", true, "消費税", 45, 45, 45, "|"},
        {"prices with tax, shipping at the removed tax",
         {{.qty = 1, .unit = 2086, .tax = "軽減", .rate = "8.000000/0.000000/0"}},
         0,
         880,
         "消費税",
         true,
         "消費税",
         2966,
         2966,
         1931,
         "軽減=155|軽減=155"},
        {"a combined tax shown by its components",
         {hst, {.qty = 1, .unit = 1000, .tax = "GST", .rate = "5.000000/0.000000/0"}},
         0,
         0,
         "",
         false,
         "HST",
         2170,
         2050,
         2000,
         "GST=50|GST=50"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = "T" + std::to_string(++n), customer = "C" + key;
        MakeCustomer(customer.c_str(), 0);
        // The option is set to match the invoice's own flag, so that the settings and the document
        // agree on whether prices include tax.
        SetOption("Tax", "TaxInclusive", c.inclusive ? "1" : "0");
        {
            // The inner block ends this object's life before the removal runs, so no open copy of
            // the invoice is around while the stored one is rewritten.
            LInvoice invoice;
            List("Invoices").CreateNewRecord(invoice, key.c_str());
            invoice.SetString("Customer", customer.c_str());
            invoice.SetString("IsTaxInclusive", c.inclusive ? "1" : "0");
            WriteLines(invoice, c.lines);
            // This field counts lines from 1, so it is left out when there is no discount line.
            if (c.discountLine)
                invoice.SetInt("FixedPercentageDiscountItem", c.discountLine);
            if (c.shipping) {
                invoice.SetInt64("ShippingCosts", c.shipping);
                invoice.SetString("ShippingTaxName", c.shippingTax);
                invoice.SetString("ShippingTaxRate", "10.000000/0.000000/0");
            }
            // Stores each line's own rounded tax beside the slots, which gives the removal both
            // figures; only the slot's may come off the total.
            for (int i = 0; i < invoice.GetItemCount(); ++i) {
                long long amount = 0;
                ASSERT_TRUE(invoice.CalculateTaxAmount(Profile(), i, amount));
                invoice.SetInt64(LQVItemField(i, "VATAmount"), amount);
            }
            // The lines are saved first and then summed. Summing fills in the total and the slots
            // that the removal works from.
            ASSERT_TRUE(invoice.Flush());
            ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice));
        }
        EXPECT_EQ(Field("Invoices", key.c_str(), "Total"), std::to_string(c.total));
        // Read from the store after the summing, so that the check below measures only what the
        // removal changes.
        const long long balance = std::stoll(Field("Customers", customer.c_str(), "Balance"));
        LProcessInterfaceVoid quiet;
        ASSERT_TRUE(LTaxRemoveFromDocuments(quiet, Profile(), c.removed, kLTaxRemovalDeleted));
        EXPECT_EQ(Field("Invoices", key.c_str(), "Total"), std::to_string(c.totalAfter));
        EXPECT_EQ(Field("Customers", customer.c_str(), "Balance"),
                  std::to_string(balance - (c.total - c.totalAfter)));
        LInvoice after;
        ASSERT_TRUE(List("Invoices").Open(after, key.c_str()));
        // With included prices the subtotal is what remains after the tax still charged: 2,086 at
        // 8 % contains 155, so 1,931. Once no taxed line is left, as with the three lines of 15,
        // it is the full 45.
        long long subtotal = 0;
        ASSERT_TRUE(after.GetSubTotal(subtotal));
        EXPECT_EQ(subtotal, c.subtotalAfter);
        std::string slots;
        // Builds one text from both sets of slots, for example "GST=50|GST=50". The set's name
        // goes between the field name and the number, as in "TaxAmountNameCombined1", and the bar
        // is added after the first set only, so two empty sets give "|".
        for (const char* set : {"", "Combined"}) {
            const int count = after.GetInt((std::string("TaxAmountCount") + set).c_str(), 0);
            for (int i = 1; i <= count; ++i) {
                const std::string number = set + std::to_string(i);
                slots += (i > 1 ? "," : "") +
                         Field("Invoices", key.c_str(), ("TaxAmountName" + number).c_str()) + "=" +
                         Field("Invoices", key.c_str(), ("TaxAmount" + number).c_str());
            }
            slots += set[0] ? "" : "|";
        }
        EXPECT_EQ(slots, c.slotsAfter);
        // The amounts could be right while a line still named the tax, and the next summing would
        // then charge it again.
        for (int i = 0; i < after.GetItemCount(); ++i) {
            char name[kLFixedBufferSize];
            after.GetItemTaxName(i, name);
            EXPECT_STRNE(name, c.removed) << "line " << i + 1;
        }
    }
}

// A compound combined tax removed from an invoice of its own, GST and PST lines, with
// either display: its lines leave with their tax, the total and balance lose it, and a later
// save of the invoice finds the same total. A document of an older form that named the
// combined tax only in its combined name is matched there without separate display.
TEST_F(LTaxListChangesTest, ACombinedTaxLeavesItsLinesWhicheverDisplayIsOn) {
    using tallion_test::Line;
    // Replaces the fixture's list. HST is compound here: its 7 % is taken on the price with the 5
    // % already added.
    SetTaxes({LTaxRate("GST", 5), LTaxRate("PST", 7), LTaxRate("HST", 5, 7, true, "*GST+PST")}, 1);
    // HST on 1,999 is 100 + 147 = 247, GST on 1,000 is 50 and PST 70, so the total is 3,999 + 367
    // = 4,366. Without HST it is 3,999 + 120 = 4,119. The plain GST and PST lines share their
    // slots with the parts of HST and must keep their own tax.
    const std::vector<Line> lines = {
        {.qty = 1,
         .unit = 1999,
         .tax = "HST",
         .rate = "5.000000/7.000000/1",
         .combined = "*GST+PST"},
        {.qty = 1, .unit = 1000, .tax = "GST", .rate = "5.000000/0.000000/0", .combined = "GST"},
        {.qty = 1, .unit = 1000, .tax = "PST", .rate = "7.000000/0.000000/0", .combined = "PST"}};
    // Every pass has its own customer, so each balance starts at 0 and comes from one invoice.
    for (const char* separately : {"1", "0"}) {
        SCOPED_TRACE(separately);
        SetOption("Invoice", "DisplayCombinedTaxSeparately", separately);
        const std::string customer = std::string("C") + separately;
        MakeCustomer(customer.c_str(), 0);
        const std::string key =
            RecordAsEditorsDo(kLQVDocumentInvoice, customer.c_str(), "2026-05-01", lines);
        ASSERT_EQ(Field("Invoices", key.c_str(), "Total"), "4366");
        LProcessInterfaceVoid quiet;
        ASSERT_TRUE(LTaxRemoveFromDocuments(quiet, Profile(), "HST", kLTaxRemovalDeleted));
        EXPECT_EQ(Field("Invoices", key.c_str(), "Total"), "4119");
        EXPECT_EQ(Field("Invoices", key.c_str(), "Item1TaxName"), "なし");
        EXPECT_EQ(Field("Customers", customer.c_str(), "Balance"), "4119");
        // Recomputes the balances and paid amounts from the documents, so a figure that was
        // adjusted wrongly but plausibly is caught as well.
        tallion_test::ExpectStoredFiguresFromRecords(Profile());
        LInvoice saved;
        ASSERT_TRUE(List("Invoices").Open(saved, key.c_str()));
        ASSERT_TRUE(LInvoiceSumTotals(Profile(), saved));
        saved.Invalidate();
        EXPECT_EQ(Field("Invoices", key.c_str(), "Total"), "4119") << "a later save";
        EXPECT_EQ(Field("Customers", customer.c_str(), "Balance"), "4119");
    }

    // Without separate display the lines are matched by their combined name. This one is named GST
    // but carries "OLD" as its combined name, and it has no slots, so its own 120 comes off: 1,120
    // to 1,000 and the balance from 1,000 to 880.
    SetOption("Invoice", "DisplayCombinedTaxSeparately", "0");
    MakeCustomer("A", 1000);
    MakeRecord("Invoices", "I1",
               {{"Customer", "A"},
                {"Total", "1120"},
                {"ItemCount", "1"},
                {"Item1TaxName", "GST"},
                {"Item1CombinedTaxName", "OLD"},
                {"Item1VATAmount", "120"}});
    LProcessInterfaceVoid quiet;
    ASSERT_TRUE(LTaxRemoveFromDocuments(quiet, Profile(), "OLD", kLTaxRemovalDeleted));
    EXPECT_EQ(Field("Invoices", "I1", "Total"), "1000");
    EXPECT_EQ(Field("Customers", "A", "Balance"), "880");
}

// A tax removed from an applied credit note and a paid invoice: the note's application is
// cut back to what it now holds and the invoice owes the rest again; the invoice gives its
// payment back what its lowered total no longer takes. Every stored figure agrees with the
// documents, and a second run changes nothing.
TEST_F(LTaxListChangesTest, ApplicationsFollowTheDocumentsARemovalChanges) {
    using tallion_test::Line;
    // The balance starts at 0, so in the end it consists only of the documents recorded below.
    MakeCustomer("A", 0);
    // The tax on 1,234 at 8 % is 98.72, rounded to 99, which makes 1,333. The credit note and the
    // small invoice both use this line, so each loses 99.
    const Line food{
        .code = "FOOD-01", .qty = 1, .unit = 1234, .tax = "軽減", .rate = "8.000000/0.000000/0"};
    const std::string large = RecordAsEditorsDo(
        kLQVDocumentInvoice, "A", "2026-05-01",
        {{.qty = 1, .unit = 100000, .tax = "消費税", .rate = "10.000000/0.000000/0"}});
    const std::string small = RecordAsEditorsDo(kLQVDocumentInvoice, "A", "2026-05-02", {food});
    const std::string note = RecordAsEditorsDo(kLQVDocumentCreditNote, "A", "2026-05-03", {food});
    ASSERT_EQ(Field("CreditNotes", note.c_str(), "Total"), "1333");
    ASSERT_EQ(Field("Invoices", small.c_str(), "Total"), "1333");
    LInvoice invoice;
    ASSERT_TRUE(List("Invoices").Open(invoice, large.c_str()));
    // The note goes to the large invoice, which has no 軽減 of its own. Its paid amount can
    // therefore change only because the note shrinks.
    ASSERT_EQ(LInvoiceApplyCreditNote(Profile(), invoice), 1333);
    invoice.Invalidate();
    // This payment is written as a bare record, so the customer's balance has to be lowered by a
    // separate call to stay in step with it.
    MakeRecord("Payments", "P1", {{"Customer", "A"}, {"Amount", "1333"}});
    ASSERT_TRUE(LCustomerChangeBalance(Profile(), "A", -1333));
    ASSERT_TRUE(List("Invoices").Open(invoice, small.c_str()));
    ASSERT_EQ(LInvoiceApplyPayment(Profile(), invoice), 1333);
    invoice.Invalidate();
    // Makes sure the figures agree before the removal, so that a failure after it can be put down
    // to the removal.
    tallion_test::ExpectStoredFiguresFromRecords(Profile());

    for (int run = 0; run < 2; ++run) {
        LProcessInterfaceVoid quiet;
        ASSERT_TRUE(LTaxRemoveFromDocuments(quiet, Profile(), "軽減", kLTaxRemovalDeleted));
        EXPECT_EQ(Field("CreditNotes", note.c_str(), "Total"), "1234");
        EXPECT_EQ(Field("CreditNotes", note.c_str(), "InvoiceAmounts"), "\"1234\"");
        EXPECT_EQ(Field("Invoices", large.c_str(), "AmountPaid"), "1234");
        EXPECT_EQ(Field("Invoices", small.c_str(), "Total"), "1234");
        EXPECT_EQ(Field("Invoices", small.c_str(), "AmountPaid"), "1234");
        // The payment keeps its amount of 1,333 but has only 1,234 applied; the other 99 is free
        // again.
        EXPECT_EQ(Field("Payments", "P1", "InvoiceAmounts"), "\"1234\"");
        // 110,000 + 1,234 less the note's 1,234 and the payment's 1,333.
        EXPECT_EQ(Field("Customers", "A", "Balance"), "108667");
        tallion_test::ExpectStoredFiguresFromRecords(Profile());
    }
}

// A removal that settles the customer's oldest open invoice (its total falls to what it was
// paid) and cuts back a credit note, so that a later invoice owes again: the customer's
// oldest due date moves from the first to the second.
TEST_F(LTaxListChangesTest, ARemovalMovesTheOldestDueDateToWhatIsStillOwed) {
    // The 80 follows from the documents below: invoices of 2,180 + 2,180 less the credit note's
    // 2,180 and the payment's 2,100.
    MakeCustomer("A", 80);
    MakeDocument("Invoices", "E", "A", false);
    // L has no taxed line, so its total stays at 2,180 and it can owe again only through the
    // credit note.
    MakeRecord("Invoices", "L", {{"Customer", "A"}, {"Total", "2180"}, {"AmountPaid", "2180"}});
    MakeDocument("CreditNotes", "N", "A", false);
    MakeRecord("Payments", "P",
               {{"Customer", "A"},
                {"Amount", "2100"},
                {"InvoiceNumber", "E"},
                {"InvoiceAmounts", "\"2100\""}});
    // Fills in what MakeDocument does not set. E gets 2,100 paid of its 2,180 and so still owes
    // 80, while the note's full 2,180 is applied to L, which is settled.
    for (const auto& [list, key, field, value] :
         {std::tuple{"Invoices", "E", "Date", "2026-01-01"},
          std::tuple{"Invoices", "E", "AmountPaid", "2100"},
          std::tuple{"Invoices", "L", "Date", "2026-03-01"},
          std::tuple{"CreditNotes", "N", "InvoiceNumbers", "L"},
          std::tuple{"CreditNotes", "N", "InvoiceAmounts", "\"2180\""}}) {
        LRecord record;
        ASSERT_TRUE(List(list).Open(record, key));
        record.SetString(field, value);
        ASSERT_TRUE(record.Flush());
    }
    // The fields above were written directly to the records, so the oldest due date has to be
    // worked out from them once. It is 30 days after the date of E, the one invoice with something
    // owed.
    LCustomerUpdateOldestDueDate(Profile(), "A");
    ASSERT_EQ(Field("Customers", "A", "OldestDue"), "2026-01-31");

    LProcessInterfaceVoid quiet;
    ASSERT_TRUE(LTaxRemoveFromDocuments(quiet, Profile(), "軽減", kLTaxRemovalDeleted));
    EXPECT_EQ(Field("Invoices", "E", "Total"), "2100");
    // The note now holds 2,100, so L is 80 short and becomes the oldest open invoice: 30 days
    // after 2026-03-01 is 2026-03-31. E is settled, as its total fell to the 2,100 already paid.
    EXPECT_EQ(Field("Invoices", "L", "AmountPaid"), "2100");
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "2026-03-31");
    tallion_test::ExpectStoredFiguresFromRecords(Profile());
}

// Kills a writer that removes taxes from many documents at random moments; after the next
// operation finishes its intent every document and its customer's balance agree.
// TALLION_KILL_ROUNDS sets the number of kills.
TEST_F(LTaxListChangesTest, AKilledRemovalIsFinishedWithBalancesInStep) {
    const char* rounds = getenv("TALLION_KILL_ROUNDS");
    const int killCount = rounds ? atoi(rounds) : 6;
    constexpr int kDocuments = 100;
    // The fixed seed gives the same sequence of random numbers in each run, though where a kill
    // lands still depends on the machine's speed.
    std::mt19937 random(11);
    int interrupted = 0;
    for (int round = 0; round < killCount; ++round) {
        // Names carry the round, so no balance is left over from an earlier one.
        const std::string customers[2] = {"B" + std::to_string(round), "A" + std::to_string(round)};
        for (const std::string& customer : customers)
            MakeCustomer(customer.c_str(), 100000);
        for (int i = 0; i < kDocuments; ++i) {
            const std::string key = "R" + std::to_string(round) + "-" + std::to_string(i);
            // Even numbers are invoices of the first customer; odd ones alternate between invoices
            // and credit notes of the second. A complete removal thus takes the first from 100,000
            // to 96,000, while the second's 25 invoices and 25 notes cancel out at 100,000.
            MakeDocument(i % 4 == 3 ? "CreditNotes" : "Invoices", key.c_str(),
                         customers[i % 2].c_str(), false);
        }
        // Step 0 only starts the clock of the kill; step 1 is the removal, the last.
        const bool ran = KillWriterDuringItsWork(random, 60000, [&](int step) {
            if (step == 0)
                return true;
            LProcessInterfaceVoid quiet;
            // _exit ends the process at once, without running exit handlers or the destructors of
            // static objects.
            if (!LTaxRemoveFromDocuments(quiet, Profile(), "軽減", kLTaxRemovalDeleted))
                _exit(1);
            return false;
        });
        ASSERT_TRUE(ran);
        // A file left here means that the kill hit an operation under way. The number is counted
        // but not required, since a kill may also fall before or after one.
        interrupted += ListFolder(SharedFolder() + "/.Intents").empty() ? 0 : 1;
        // Stands for the next operation, which completes what the intent describes. The checks
        // below hold only after this step.
        LQVFinishInterruptedOperations(Profile());
        ASSERT_TRUE(ListFolder(SharedFolder() + "/.Intents").empty());
        // A document either lost its 80 or (when the kill came before its list's intent) was
        // left whole; each customer moved by exactly what its documents lost.
        long long expected[2] = {100000, 100000};
        for (int i = 0; i < kDocuments; ++i) {
            const std::string key = "R" + std::to_string(round) + "-" + std::to_string(i);
            const bool credit = i % 4 == 3;
            const std::string total =
                Field(credit ? "CreditNotes" : "Invoices", key.c_str(), "Total");
            // Any other total would mean a document changed halfway, or one whose tax was taken
            // off twice.
            ASSERT_TRUE(total == "2100" || total == "2180") << key << " " << total;
            // A smaller invoice lowers what the customer owes, and a smaller credit note raises
            // it.
            if (total == "2100")
                expected[i % 2] += credit ? 80 : -80;
        }
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(Field("Customers", customers[k].c_str(), "Balance"),
                      std::to_string(expected[k]))
                << round;
        // Clears this round's documents, so that the next removal has only its own hundred to work
        // through.
        for (const char* list : {"Invoices", "CreditNotes"})
            for (const std::string& name : ListFolder(SharedFolder() + "/" + list))
                std::remove((SharedFolder() + "/" + list + "/" + name).c_str());
    }
    // Puts the count into the test's report, where it shows how many kills really interrupted an
    // operation.
    RecordProperty("interrupted", interrupted);
}

} // namespace
