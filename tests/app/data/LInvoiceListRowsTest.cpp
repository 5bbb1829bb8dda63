/*
 * Checks which invoices the list query returns, the text each row shows, and the amounts added up
 * under the list. The fixture stops the clock at one moment, so the period filters give the same
 * days on every run. Most tests write records into a test business, run a query over them and
 * compare sorted keys or joined row texts, so the order in which the query returns its rows is
 * left open. One test follows the kept keys of recorded invoices through writes and removals by
 * this process and another, counting how many records are read again. Another stores the list
 * filter and reads it back.
 */
#include "app/data/LInvoiceListRows.h"

#include "app/data/LKeptRecordFacts.h"
#include "llib/gen/LClock.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/llib/gen/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// With the clock at 15 March 2026, "this month" is March and "last month" is February. Changing
// that date changes the expected keys and days in the tests below.
class LInvoiceListRowsTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        time_t now = 0;
        LDateTime::SetDateTime(now, 2026, 3, 15, 10, 0, 0);
        LClockSetFixedTime(now);
    }
    void TearDown() override {
        // The fixed time is shared by the whole process, so it must be undone here or later tests
        // would also run in March 2026.
        LClockUseSystemTime();
        DocumentTest::TearDown();
    }
    // Writes the record first, then opens it again to add a single line item, whose code X-1 is
    // the same for every invoice made here. A failed assertion only leaves this helper; the
    // calling test goes on.
    void MakeInvoice(const char* list, const char* key,
                     std::initializer_list<std::pair<const char*, std::string>> fields,
                     const char* lineDescription = "") {
        MakeRecord(list, key, fields);
        LRecord invoice;
        ASSERT_TRUE(List(list).Open(invoice, key));
        invoice.SetInt("ItemCount", 1);
        invoice.SetString("Item1Code", "X-1");
        invoice.SetString("Item1Description", lineDescription);
        ASSERT_TRUE(invoice.Flush());
    }
    // The rows' texts joined by "|", sorted by key.
    std::vector<std::string> RowTexts(const LInvoiceListRows& rows) {
        std::vector<std::string> texts;
        for (const LInvoiceListRow& row : rows.rows) {
            // Each row must have at least two texts: this line needs the first, and the sort below
            // needs a "|" to search for.
            std::string text = row.texts[0];
            for (size_t i = 1; i < row.texts.size(); ++i)
                text += "|" + row.texts[i];
            texts.push_back(text);
        }
        // Compares from the first "|", which skips the date column and starts at the key. The "|"
        // after a key takes part too: it is above the digits in byte order, so "max2" comes before
        // "max".
        std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
            return a.substr(a.find('|')) < b.substr(b.find('|'));
        });
        return texts;
    }
    std::vector<std::string> Keys(const LInvoiceListQuery& query) {
        std::vector<std::string> keys;
        for (const LInvoiceListRow& row : LInvoiceListQueryRows(Profile(), query).rows)
            keys.push_back(row.key);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Thirty invoices over February to April, a third of them in March; two drafts.
    void MakeThirtyInvoicesAndTwoDrafts() {
        for (int i = 1; i <= 30; ++i) {
            // Remainders 0, 1 and 2 give February, March and April. The day i % 28 + 1 stays
            // within 1 to 28, so it exists in February too: 13 gives 2026-03-14 and 28 gives
            // 2026-03-01.
            const int month = i % 3 == 0 ? 2 : i % 3 == 1 ? 3 : 4;
            char date[16];
            snprintf(date, sizeof date, "2026-%.2d-%.2d", month, i % 28 + 1);
            // Multiples of 5 get the upper-case name with a suffix and the numbers just after them
            // plain "acme". The others carry their own number, so they can be searched for by it.
            const std::string customer = i % 5 == 0   ? "ACME商事"
                                         : i % 5 == 1 ? "acme"
                                                      : "Other" + std::to_string(i);
            // Two March invoices of other customers have the word in their line only, 13 in lower
            // case and 22 in upper case, to show that descriptions match in exact case.
            const char* description = i == 13 ? "部品 acme 用" : i == 22 ? "ACME 部品" : "部品";
            MakeInvoice("Invoices", std::to_string(1000 + i).c_str(),
                        {{"Date", date},
                         {"Customer", customer},
                         {"SalesPerson", i == 4 ? "Acme" : "佐藤"},
                         {"OrderNumber", i == 16 ? "77" : ""},
                         {"Total", std::to_string(i * 1000)},
                         {"AmountPaid", i == 10   ? "10000"
                                        : i == 25 ? "5000"
                                                  : "0"}},
                        description);
        }
        MakeInvoice("InvoicesDrafts", "DFT1",
                    {{"Date", "2026-03-20"}, {"Customer", "Acme"}, {"Total", "500"}});
        MakeInvoice("InvoicesDrafts", "DFT2",
                    {{"Date", "2026-03-21"}, {"Customer", "Beta"}, {"Total", "700"}});
    }
};

TEST_F(LInvoiceListRowsTest, ThisMonthBothTypesSearchedForAcme) {
    MakeThirtyInvoicesAndTwoDrafts();
    LInvoiceListQuery query;
    query.filter.period = kLListFilterPeriodThisMonth;
    query.filter.type = "全て";
    // The spaces around the word are ignored; none of the expected rows has a text with them.
    query.searchWord = "  acme ";
    const LInvoiceListRows rows = LInvoiceListQueryRows(Profile(), query);

    // Of the ten March invoices, 1004 has "Acme" only as salesperson and 1022 "ACME" only in its
    // line, so neither matches. 1010 is fully paid and its balance is empty; 1025 has 5,000 of
    // 25,000 paid and shows 20,000. The draft shows no balance although its state is unpaid.
    EXPECT_EQ(RowTexts(rows), (std::vector<std::string>{
                                  "2026-03-02|1001||acme|佐藤|￥1,000 |￥1,000|未払い",
                                  "2026-03-11|1010||ACME商事|佐藤|￥10,000 ||入金済み",
                                  "2026-03-14|1013||Other13|佐藤|￥13,000 |￥13,000|未払い",
                                  "2026-03-17|1016|77|acme|佐藤|￥16,000 |￥16,000|未払い",
                                  "2026-03-26|1025||ACME商事|佐藤|￥25,000 |￥20,000|一部未払い",
                                  "2026-03-20|DFT1||Acme||￥500 ||未払い",
                              }));
    // Adds the full totals, not the balances, and counts the draft: 1,000 + 10,000 + 13,000 +
    // 16,000 + 25,000 + 500 = 65,500.
    EXPECT_EQ(rows.total, 65500);
    EXPECT_EQ(LInvoiceListTotalLine(Profile(), rows), "6通の請求書。合計金額：￥65,500");

    // Holds pointers into rows.rows, so rows must stay alive and unchanged while they are used.
    std::vector<const LInvoiceListRow*> selected;
    for (const LInvoiceListRow& row : rows.rows)
        if (row.key == "1001" || row.key == "DFT1")
            selected.push_back(&row);
    EXPECT_EQ(LInvoiceListSelectionLine(Profile(), selected),
              "2通の請求書を選択しました　　計：￥1,500");
}

// Only the customer matches ignoring case; the key, salesperson, order number, date and
// the lines' codes and descriptions match in exact case.
// The recorded invoices' keys in byte order follow every writer, in this process or
// another; after one invoice was written only that one is read again.
TEST_F(LInvoiceListRowsTest, RecordedKeysFollowInvoicesAddedAndRemoved) {
    // Kept records outlive a single test, so they are emptied before any reads are counted.
    LKeptRecordsClear();
    // Returns whether the write succeeded instead of asserting, so that it can also be the work of
    // another process.
    const auto invoice = [this](const char* key) {
        LRecord record;
        List("Invoices").CreateNewRecord(record, key);
        record.SetString("Date", "2026-03-01");
        record.SetString("Customer", "acme");
        record.SetString("Total", "100");
        record.SetString("AmountPaid", "0");
        return record.Flush();
    };
    // Written out of order on purpose. In byte order 999 comes after 1010, unlike in number order.
    for (const char* key : {"999", "1010", "1002"})
        ASSERT_TRUE(invoice(key));
    MakeInvoice("InvoicesDrafts", "DFT1", {{"Customer", "acme"}, {"Total", "100"}});
    const auto keys = [this] {
        std::string joined;
        for (const std::string& key : LInvoiceListRecordedKeys(Profile()))
            joined += key + "|";
        return joined;
    };
    // This first call also reads the three invoices into the kept records. Without it the first
    // writer below would be charged for them as well. The draft DFT1 must not appear.
    EXPECT_EQ(keys(), "1002|1010|999|");
    // Deletes the data file itself, without going through the list's Delete, so the kept keys can
    // learn of it only from the folder.
    const auto remove = [this](const char* key) {
        std::string path;
        return LFileStoreDataStore::MakeDataFilePath(path, List("Invoices").GetListFolder(), key) &&
               std::remove(path.c_str()) == 0;
    };
    // The cases build on each other: each expected key list is the state after all writers up to
    // that one, so their order matters. A written invoice costs one read, a removed one none.
    struct Writer {
        const char* what;
        std::function<bool()> write;
        const char* keys;
        unsigned long long reads;
    } writers[] = {
        {"recorded by another process",
         [&] { return tallion_test::RunInProcess([&] { return invoice("1005"); }); },
         "1002|1005|1010|999|", 1},
        {"changed",
         [&] {
             LRecord record;
             return List("Invoices").Open(record, "999") &&
                    (record.SetString("Total", "200"), record.Flush());
         },
         "1002|1005|1010|999|", 1},
        {"removed by another process",
         [&] { return tallion_test::RunInProcess([&] { return remove("1010"); }); },
         "1002|1005|999|", 0},
        {"removed", [&] { return List("Invoices").Delete("1002"); }, "1005|999|", 0},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        // Taken before the write; keys() must then run before the second count, since asking for
        // the keys is what brings the kept records up to date.
        const unsigned long long reads = LKeptRecordsReadCount();
        ASSERT_TRUE(writer.write());
        EXPECT_EQ(keys(), writer.keys);
        EXPECT_EQ(LKeptRecordsReadCount(), reads + writer.reads);
    }
}

TEST_F(LInvoiceListRowsTest, SearchWordRulesTypesAndOpenerLimits) {
    MakeThirtyInvoicesAndTwoDrafts();
    auto query = [](const char* type, const char* word) {
        LInvoiceListQuery q;
        q.filter.type = type;
        q.searchWord = word;
        return q;
    };
    using Keys_ = std::vector<std::string>;
    // The word is matched as one piece, space included. Split at the space it would also find the
    // ACME customers, whose lines contain 部.
    EXPECT_EQ(Keys(query("全て", "ACME 部")), Keys_{"1022"});
    // Numbers from 1 to 30 with remainder 0 or 1 by 5, plus the draft for "Acme". They match
    // "acme" in whatever case it is typed.
    const Keys_ acmeCustomers{"1001", "1005", "1006", "1010", "1011", "1015", "1016",
                              "1020", "1021", "1025", "1026", "1030", "DFT1"};
    // Sorts again after adding the key, because Keys returns its result sorted.
    auto with = [&](const char* key) {
        Keys_ keys = acmeCustomers;
        keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    // The same word in another case changes only the one extra hit: "acme" finds the line of 1013,
    // "Acme" the salesperson of 1004.
    EXPECT_EQ(Keys(query("全て", "acme")), with("1013"));
    EXPECT_EQ(Keys(query("全て", "Acme")), with("1004"));
    Keys_ recordedOnly = with("1004");
    // DFT1 is last because letters sort after digits. An empty type stands for recorded invoices
    // only, so the draft drops out.
    recordedOnly.pop_back();
    EXPECT_EQ(Keys(query("", "Acme")), recordedOnly);
    EXPECT_EQ(Keys(query("記録済み", "Other2")),
              (Keys_{"1002", "1022", "1023", "1024", "1027", "1028", "1029"}));
    EXPECT_EQ(Keys(query("下書き", "")), (Keys_{"DFT1", "DFT2"}));
    // Only invoice 3 has this date: 3 % 3 = 0 gives February and 3 % 28 + 1 gives day 4.
    EXPECT_EQ(Keys(query("記録済み", "2026-02-04")), Keys_{"1003"});
    EXPECT_EQ(Keys(query("全て", "X-1")).size(), 32u);
    EXPECT_EQ(Keys(query("全て", "x-1")), Keys_{});
    EXPECT_EQ(Keys(query("全て", "77")), Keys_{"1016"});

    LInvoiceListQuery drafts = query("記録済み", "");
    // The opener's types win over the stored filter type, which here asks for recorded invoices,
    // and the excluded key is then left out.
    drafts.types = kLInvoiceTypesDrafts;
    drafts.excludedKey = "DFT2";
    EXPECT_EQ(Keys(drafts), Keys_{"DFT1"});

    LInvoiceListQuery ofCustomer = query("", "");
    ofCustomer.types = kLInvoiceTypesAll;
    // Unlike the search word, the customer limit needs the whole name in exact case: "ACME商事" and
    // the draft's "Acme" are both left out.
    ofCustomer.customer = "acme";
    EXPECT_EQ(Keys(ofCustomer), (Keys_{"1001", "1006", "1011", "1016", "1021", "1026"}));
}

TEST_F(LInvoiceListRowsTest, FiltersAreStoredInTheBusinessAndReadBack) {
    LListFilter filter;
    LListFilterRead(Profile(), kLInvoiceListName, filter);
    EXPECT_EQ(filter.period, kLListFilterPeriodAll);
    EXPECT_EQ(filter.type, "");

    // Type and period are stored by separate calls, and neither disturbs the other.
    LListFilterStoreType(Profile(), kLInvoiceListName, "下書き");
    LListFilterStorePeriod(Profile(), kLInvoiceListName, kLListFilterPeriodLastMonth);
    LListFilterRead(Profile(), kLInvoiceListName, filter);
    EXPECT_EQ(filter.period, kLListFilterPeriodLastMonth);
    EXPECT_EQ(filter.type, "下書き");
    std::string first, last;
    ASSERT_TRUE(LListFilterGetDays(filter, first, last));
    EXPECT_EQ(first + " " + last, "2026-02-01 2026-02-28");

    LListFilterStoreDates(Profile(), kLInvoiceListName, "2026-01-05", "2026-01-09");
    tallion_test::FieldList stored;
    // Keeps the fields whose name starts with the list's name, so other options in the same record
    // do not matter.
    for (const auto& field : tallion_test::ReadRecordFields(Profile(), "Misc", "Options"))
        if (field.first.rfind("InvoiceList", 0) == 0)
            stored.push_back(field);
    // Storing the dates also replaced the period: last month was stored before, and "1" now makes
    // the two chosen days count.
    EXPECT_EQ(stored, (tallion_test::FieldList{{"InvoiceListFilterType", "下書き"},
                                               {"InvoiceListFilterPeriod", "1"},
                                               {"InvoiceListFilterDateStart", "2026-01-05"},
                                               {"InvoiceListFilterDateEnd", "2026-01-09"}}));
    LListFilterRead(Profile(), kLInvoiceListName, filter);
    ASSERT_TRUE(LListFilterGetDays(filter, first, last));
    EXPECT_EQ(first + " " + last, "2026-01-05 2026-01-09");

    // A period of no entry shows everything; chosen dates that do not read give today.
    SetOption("Options", "InvoiceListFilterPeriod", "12");
    SetOption("Options", "InvoiceListFilterDateEnd", "2026-13-01");
    LListFilterRead(Profile(), kLInvoiceListName, filter);
    EXPECT_EQ(filter.period, kLListFilterPeriodAll);
    EXPECT_FALSE(LListFilterGetDays(filter, first, last));
    // Set by hand because the read above turned the unknown period into "all". The stored start
    // day is readable, but with an unreadable end both days become today.
    filter.period = kLListFilterPeriodDates;
    ASSERT_TRUE(LListFilterGetDays(filter, first, last));
    EXPECT_EQ(first + " " + last, "2026-03-15 2026-03-15");
}

// Whatever a record holds, the row shows what is there; a total that is not a whole number
// of minor units counts as nothing, and a date that is not a day passes no period.
TEST_F(LInvoiceListRowsTest, UnreadableRecordsShowTheirTextAndAddNothing) {
    // Keys with a slash, a percent sign, spaces or "&" must come back exactly as given, although a
    // slash cannot be part of a file name.
    MakeRecord("Invoices", "請求/1%", {{"Customer", "A"}, {"Date", "昨日"}, {"Total", "12,3x"}});
    MakeRecord("Invoices", "a b&c=d", {{"Date", "2026-02-30"}});
    // Twenty nines are more than 64 bits hold, so the text is shown as stored, without currency
    // sign or grouping.
    MakeRecord("Invoices", "big", {{"Date", "2026-03-01"}, {"Total", "99999999999999999999"}});
    MakeRecord("Invoices", "max", {{"Date", "2026-3-31"}, {"Total", "9223372036854775807"}});
    MakeRecord("Invoices", "max2", {{"Date", "2026-03-31x"}, {"Total", "9223372036854775807"}});
    MakeRecord("Invoices", "bare", {{"Notes", "日付も金額もなし"}});

    LInvoiceListQuery all;
    all.filter.type = "全て";
    const LInvoiceListRows rows = LInvoiceListQueryRows(Profile(), all);
    const std::string max = "￥9,223,372,036,854,775,807";
    // A record without a total is shown as complete, while one whose total cannot be read counts
    // as unpaid with an empty balance.
    EXPECT_EQ(RowTexts(rows), (std::vector<std::string>{
                                  "2026-02-30|a b&c=d|||| ||完了",
                                  "|bare|||| ||完了",
                                  "2026-03-01|big||||99999999999999999999 ||未払い",
                                  "2026-03-31x|max2||||" + max + " |" + max + "|未払い",
                                  "2026-3-31|max||||" + max + " |" + max + "|未払い",
                                  "昨日|請求/1%||A||12,3x ||未払い",
                              }));
    // One of the two largest amounts fits; the other would take the sum past 64 bits.
    EXPECT_EQ(rows.total, 9223372036854775807LL);
    // hasAmount is set only for the row whose amount went into the total. The row left out still
    // shows its amount, and the test does not fix which of the two it is.
    EXPECT_EQ(std::count_if(rows.rows.begin(), rows.rows.end(),
                            [](const LInvoiceListRow& row) { return row.hasAmount; }),
              1);

    all.searchWord = "/1%";
    EXPECT_EQ(Keys(all), std::vector<std::string>{"請求/1%"});
    // Letters whose lower case is longer, and a word longer than any customer.
    MakeRecord("InvoicesDrafts", "DFT1",
               {{"Customer", "ⱥⱥⱥⱥⱥⱥⱥⱥⱥⱥ商会"}, {"Date", "2026-01-05"}, {"IsDraft", "1"}});
    const std::string longWord(300, 'w');
    MakeRecord("InvoicesDrafts", "DFT2",
               {{"Customer", std::string(250, 'w')},
                {"Date", "2026-01-05"},
                {"ItemCount", "1"},
                {"Item1Description", "<" + longWord + ">"}});
    // In UTF-8 this letter takes two bytes and its lower case three, so the ten typed letters grow
    // from 20 to 30 bytes when folded.
    all.searchWord = "ȺȺȺȺȺȺȺȺȺȺ";
    EXPECT_EQ(Keys(all), std::vector<std::string>{"DFT1"});
    // The customer's 250 letters cannot contain the 300 searched for, so the hit has to come from
    // the line's description.
    all.searchWord = longWord;
    EXPECT_EQ(Keys(all), std::vector<std::string>{"DFT2"});
    all.searchWord = "";
    all.filter.period = kLListFilterPeriodThisMonth;
    // A month without its leading zero still reads as a day, so "max" on 31 March is in. The
    // trailing x keeps "max2" out, and the two drafts are dated January.
    EXPECT_EQ(Keys(all), (std::vector<std::string>{"big", "max"}));
}

} // namespace
