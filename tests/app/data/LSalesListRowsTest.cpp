/*
 * Tests the queries behind the sales order and quote lists, the texts and total lines made from
 * their rows, and the rules for converting and deleting selected documents. Most tests store
 * records through MakeOrders, MakeQuotes or MakeDocument, call the list functions with the
 * fixture's profile, and compare keys, texts or flags. The clock is fixed for every test, because
 * the period filter and the conversion rate depend on today. Recorded documents and drafts are
 * stored in separate lists, so Orders and OrdersDrafts are filled and checked apart.
 */
#include "app/data/LSalesListRows.h"
#include "app/data/LSalesListRules.h"

#include "app/data/LRecordWalk.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LSalesListRowsTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        time_t now = 0;
        LDateTime::SetDateTime(now, 2026, 3, 15, 10, 0, 0);
        LClockSetFixedTime(now);
    }
    void TearDown() override {
        // The fixed time belongs to no fixture object, so it would outlast this test and reach
        // later ones in the same process.
        LClockUseSystemTime();
        DocumentTest::TearDown();
    }
    // The meaning of status depends on the list: 0 is open in both, 1 is invoiced for an order but
    // ordered for a quote, and 2 is an invoiced quote. Every document gets one item line, whose
    // code and description the quote search reads.
    void MakeDocument(const char* list, const char* key, const char* date, const char* customer,
                      int status, const char* total, const char* code = "X-1",
                      const char* description = "部品") {
        MakeRecord(list, key,
                   {{"Date", date},
                    {"Customer", customer},
                    {"SalesPerson", "佐藤"},
                    {"Status", std::to_string(status)},
                    {"Total", total},
                    {"ItemCount", "1"},
                    {"Item1Code", code},
                    {"Item1Qty", "2"},
                    {"Item1Description", description}});
    }
    // Walks the stored records themselves, not the list rows, so it shows what a deletion really
    // left. The callback returns true to go on to the next record.
    std::vector<std::string> StoredKeys(const char* list) {
        std::vector<std::string> keys;
        LForEachRecord<LRecord>(List(list), [&](LRecord& record) {
            keys.emplace_back(record.GetPrimaryKey());
            return true;
        });
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Sorted, so the filter tests check which rows are listed and not their order. Digits sort
    // before letters, which puts DFT1 last in the expected lists.
    static std::vector<std::string> Keys(const LSalesListRows& rows) {
        std::vector<std::string> keys;
        for (const LSalesListRow& row : rows.rows)
            keys.push_back(row.key);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    std::vector<std::string> OrderKeys(const LOrderListQuery& query) {
        return Keys(LOrderListQueryRows(Profile(), query));
    }
    std::vector<std::string> QuoteKeys(const LQuoteListQuery& query) {
        return Keys(LQuoteListQueryRows(Profile(), query));
    }
    // 2002 is both the only invoiced order and the only one outside March. 2003 differs from the
    // ACME orders by case alone and has a negative total.
    void MakeOrders() {
        MakeDocument("Orders", "2001", "2026-03-02", "ACME", 0, "12000");
        MakeDocument("Orders", "2002", "2026-02-10", "山田商店", 1, "5000");
        MakeDocument("Orders", "2003", "2026-03-09", "acme", 0, "-300");
        MakeDocument("OrdersDrafts", "DFT1", "2026-03-12", "ACME", 0, "800");
    }
    // Each recorded quote holds "acme" in another place or case: 3001 in the customer, 3002 in the
    // description, 3003 in the description in capitals, 3004 in the code.
    void MakeQuotes() {
        MakeDocument("Quotes", "3001", "2026-03-02", "ACME Corp", 0, "1000", "Q-1", "部品");
        MakeDocument("Quotes", "3002", "2026-03-03", "山田商店", 1, "2000", "Q-2", "acme 部品");
        MakeDocument("Quotes", "3003", "2026-03-04", "鈴木工業", 2, "3000", "Q-3", "ACME 部品");
        MakeDocument("Quotes", "3004", "2026-03-05", "鈴木工業", 0, "4000", "acme-9", "部品");
        MakeDocument("QuotesDrafts", "DFT1", "2026-03-06", "鈴木工業", 0, "500");
    }
};

// The type, hide-invoiced, customer and period filters of the order list, the row texts
// and the total line.
TEST_F(LSalesListRowsTest, OrderRowsFollowTheFilters) {
    MakeOrders();
    using Keys = std::vector<std::string>;
    LOrderListQuery query;
    EXPECT_EQ(OrderKeys(query), (Keys{"2001", "2002", "2003"})) << "no type stored: recorded";
    query.filter.type = "全て";
    EXPECT_EQ(OrderKeys(query), (Keys{"2001", "2002", "2003", "DFT1"}));
    query.filter.type = "下書き";
    EXPECT_EQ(OrderKeys(query), (Keys{"DFT1"}));
    // The type filter still asks for drafts here, and select mode overrides it. Of the recorded
    // orders, hideInvoiced then drops 2002.
    query.selectMode = true;
    query.hideInvoiced = true;
    EXPECT_EQ(OrderKeys(query), (Keys{"2001", "2003"})) << "a selector lists recorded orders";
    query = {};
    query.filter.type = "全て";
    query.customer = "ACME";
    EXPECT_EQ(OrderKeys(query), (Keys{"2001", "DFT1"})) << "the customer matches exactly";
    // With the customer still set, 2003 (acme) would stay out and the period filter could not be
    // seen alone.
    query.customer.clear();
    query.filter.period = kLListFilterPeriodThisMonth;
    EXPECT_EQ(OrderKeys(query), (Keys{"2001", "2003", "DFT1"}));

    query = {};
    const LSalesListRows rows = LOrderListQueryRows(Profile(), query);
    // 12000 + 5000 - 300 = 16700; the draft's 800 is not among the rows and so not in the sum.
    EXPECT_EQ(LOrderListTotalLine(Profile(), rows), "全3通　　合計金額：￥16,700");
    for (const LSalesListRow& row : rows.rows) {
        ASSERT_EQ(row.texts.size(), size_t(kLOrderListColCount));
        if (row.key == "2002") {
            EXPECT_EQ(row.texts[kLOrderListColStatus], "請求済み");
            EXPECT_EQ(row.texts[kLOrderListColAmount], "￥5,000 ");
        }
        if (row.key == "2003") {
            EXPECT_EQ(row.texts[kLOrderListColStatus], "未処理");
            EXPECT_EQ(row.texts[kLOrderListColAmount], "-￥300 ");
        }
    }
    // A result of 0 from find means the line starts with this text. The sum after it is left
    // unchecked, since it depends on which two rows come first, and this test does not fix the row
    // order.
    EXPECT_EQ(LOrderListSelectionLine(Profile(), {&rows.rows[0], &rows.rows[1]})
                  .find("2通の注文書を選択しました　　合計："),
              0u);
}

// The quote search: the customer ignoring case, the key, a line's code or description as
// written; the ordered and invoiced quotes hidden as the opener asks.
TEST_F(LSalesListRowsTest, QuoteSearchReadsCustomersKeysAndLines) {
    MakeQuotes();
    using Keys = std::vector<std::string>;
    LQuoteListQuery query;
    // The spaces around the word must not count, as no stored text holds "acme" with two spaces
    // before it.
    query.searchWord = "  acme ";
    EXPECT_EQ(QuoteKeys(query), (Keys{"3001", "3002", "3004"}))
        << "ACME Corp by its customer, 3002 by its description, 3004 by its code; not the "
           "line in capitals";
    // A part of the key is enough: "300" is in all four.
    query.searchWord = "300";
    EXPECT_EQ(QuoteKeys(query), (Keys{"3001", "3002", "3003", "3004"}));
    // An empty word filters nothing, so only the two hide flags act from here on.
    query.searchWord = "";
    query.hideOrdered = true;
    EXPECT_EQ(QuoteKeys(query), (Keys{"3001", "3003", "3004"}));
    query.hideInvoiced = true;
    EXPECT_EQ(QuoteKeys(query), (Keys{"3001", "3004"}));
    query.hideOrdered = false;
    EXPECT_EQ(QuoteKeys(query), (Keys{"3001", "3002", "3004"}))
        << "the invoice editor's selector shows ordered quotes";

    // Without conversion tracking a row ends before kLQuoteListColRate, so its text count equals
    // that index. Indexing the rate column here would read past the end.
    const LSalesListRows rows = LQuoteListQueryRows(Profile(), {});
    EXPECT_EQ(LQuoteListTotalLine(Profile(), rows), "4通の見積書。合計金額：￥10,000");
    for (const LSalesListRow& row : rows.rows) {
        ASSERT_EQ(row.texts.size(), size_t(kLQuoteListColRate)) << "no tracking columns";
        const char* expected = row.key == "3002"   ? "注文済み"
                               : row.key == "3003" ? "請求済み"
                                                   : "未処理";
        EXPECT_EQ(row.texts[kLQuoteListColStatus], expected) << row.key;
    }
}

// The expected conversion rate with the clock at 2026-03-15 10:00: P falls to 0 over T
// days and goes below zero after.
TEST_F(LSalesListRowsTest, ExpectedConversionRateByAge) {
    SetOption("Quote", "QuoteConversionTracking", "1");
    ASSERT_TRUE(LQuoteListConversionTracking(Profile()));
    struct Case {
        const char* date;
        const char* probability;
        const char* time;
        const char* text;
    };
    // The rate is P - P * days / T. With P 10 and T 80, 40 days give 10 - 5 = 5, and 100 days give
    // 10 - 12.5 = -2.5. With P 30 and T 70, 50 days give 8.5714, shown to three decimals, while
    // trailing zeros are dropped. Empty options give the same as 10 and 80: 10 - 0.125 = 9.875. A
    // date that cannot be read leaves only the trailing space.
    const Case cases[] = {
        {"2026-02-03", "10", "80", "5% "},     // 40 days
        {"2025-12-05", "10", "80", "-2.5% "},  // 100 days
        {"2026-03-15", "10", "80", "10% "},    // today
        {"2026-03-14", "", "", "9.875% "},     // the defaults, one day
        {"2026-01-24", "30", "70", "8.571% "}, // 50 days, 10:00 not a whole day more
        {"2026-02-03", "10", "0", "10% "},     // no time: no fall
        {"not a date", "10", "80", " "},
    };
    for (const Case& c : cases) {
        SetOption("Quote", "QuoteConversionProbability", c.probability);
        SetOption("Quote", "QuoteConversionTime", c.time);
        // Key 1 is used again in each round, so the last round's quote goes first. In the first
        // round there is none, and the result is ignored.
        List("Quotes").Delete("1");
        MakeDocument("Quotes", "1", c.date, "ACME", 2, "100");
        LQuoteListQuery query;
        query.conversionTracking = true;
        const LSalesListRows rows = LQuoteListQueryRows(Profile(), query);
        ASSERT_EQ(rows.rows.size(), 1u);
        ASSERT_EQ(rows.rows[0].texts.size(), size_t(kLQuoteListColCount));
        EXPECT_EQ(rows.rows[0].texts[kLQuoteListColRate], c.text) << c.date << " " << c.time;
        // The quote is stored as invoiced (status 2), yet this column still reads Open.
        EXPECT_EQ(rows.rows[0].texts[kLQuoteListColDone], "Open");
    }
}

// Which selections convert: drafts never, an invoiced order never; an ordered quote only
// to an invoice, an invoiced one to nothing.
TEST_F(LSalesListRowsTest, ConversionRules) {
    MakeOrders();
    MakeQuotes();
    using Keys = std::vector<std::string>;
    EXPECT_TRUE(LOrderListCanConvert(Profile(), {"2001", "2003"}));
    EXPECT_FALSE(LOrderListCanConvert(Profile(), {"2001", "DFT1"}));
    EXPECT_FALSE(LOrderListCanConvert(Profile(), {"2001", "2002"}));
    // A key without a record refuses the selection, and so does an empty selection below.
    EXPECT_FALSE(LOrderListCanConvert(Profile(), {"missing"}));
    EXPECT_FALSE(LOrderListCanConvert(Profile(), {}));

    struct Case {
        Keys keys;
        bool toOrder, toInvoice;
    };
    // One quote decides for the whole selection: 3001 alone could become an order, but 3002 beside
    // it is already ordered, so only the invoice is left.
    const Case cases[] = {
        {{"3001", "3004"}, true, true},
        {{"3001", "3002"}, false, true},
        {{"3003"}, false, false},
        {{"3001", "DFT1"}, false, false},
    };
    for (const Case& c : cases) {
        const LQuoteConversions allowed = LQuoteListConversions(Profile(), c.keys, {true, true});
        EXPECT_EQ(allowed.toOrder, c.toOrder) << c.keys.back();
        EXPECT_EQ(allowed.toInvoice, c.toInvoice) << c.keys.back();
    }
    const LQuoteConversions none = LQuoteListConversions(Profile(), {"3001"}, {false, false});
    EXPECT_FALSE(none.toOrder || none.toInvoice) << "no current row";
}

TEST_F(LSalesListRowsTest, CustomersOfACombinedConversion) {
    // The blank customer of key 1 is skipped for the proposal and the names, but its key stays.
    // Names are listed once, in order of first appearance, and ACME Corp counts as different from
    // ACME.
    const LListCustomerChoice choice = LListCollectCustomers(
        {{"1", ""}, {"2", "ACME"}, {"3", "山田"}, {"4", "ACME"}, {"5", "ACME Corp"}});
    EXPECT_EQ(choice.proposed, "ACME");
    EXPECT_EQ(choice.customers, "ACME,山田,ACME Corp");
    EXPECT_EQ(choice.keys, "1,2,3,4,5");
    EXPECT_TRUE(choice.mixed);
    const LListCustomerChoice one = LListCollectCustomers({{"1", "ACME"}, {"2", "ACME"}});
    EXPECT_EQ(one.customers, "ACME");
    EXPECT_FALSE(one.mixed);
}

// Deleting an open recorded order gives its quantities back to the inventory link while
// its client is on; an invoiced order and a draft give nothing back.
TEST_F(LSalesListRowsTest, DeletingOrdersQueuesStockOnlyForOpenRecordedOrders) {
    MakeOrders();
    // The link client off: nothing is queued.
    ASSERT_FALSE(LOrderListDeleteKeys(Profile(), {"2003"}));
    EXPECT_TRUE(StoredKeys("SyncItems").empty());
    SetOption("Options", "ClientEnabled", "1");
    // The result tells whether stock was queued, not whether anything was deleted: both documents
    // go, as the empty lists below show.
    EXPECT_FALSE(LOrderListDeleteKeys(Profile(), {"2002", "DFT1"}));
    EXPECT_TRUE(StoredKeys("SyncItems").empty());
    EXPECT_TRUE(LOrderListDeleteKeys(Profile(), {"2001"}));
    ASSERT_EQ(StoredKeys("SyncItems").size(), 1u);
    EXPECT_TRUE(StoredKeys("Orders").empty());
    EXPECT_TRUE(StoredKeys("OrdersDrafts").empty());

    MakeQuotes();
    // One call takes recorded and draft keys together and deletes each from its own list.
    LQuoteListDeleteKeys(Profile(), {"3001", "DFT1"});
    EXPECT_EQ(StoredKeys("Quotes"), (std::vector<std::string>{"3002", "3003", "3004"}));
    EXPECT_TRUE(StoredKeys("QuotesDrafts").empty());
}

} // namespace
