/*
 * Checks the rows a customer search gives for invoices and drafts. A test writes records into its
 * business and calls the fixture's Search, which queries the recorded invoices before the drafts
 * and flattens each row to one string. Comparing the resulting vector in one go thus covers which
 * records match, their order, the stored texts and the money format.
 */
#include "app/data/LInvoiceSearchRows.h"

#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LInvoiceSearchRowsTest : public tallion_test::DocumentTest {
protected:
    // Rows as "date|key|salesperson|total", each list's rows sorted by key.
    std::vector<std::string> Search(const char* customer) {
        std::vector<std::string> texts;
        for (const char* name : {"Invoices", "InvoicesDrafts"}) {
            // A fresh vector per list keeps the sort below from mixing drafts in among the
            // recorded invoices.
            std::vector<LInvoiceSearchRow> rows;
            LInvoiceSearchAddRows(Profile(), LInvoiceList(Profile(), name), customer, rows);
            // The sort makes the result independent of the order in which the rows were added.
            std::sort(rows.begin(), rows.end(),
                      [](const auto& a, const auto& b) { return a.key < b.key; });
            for (const LInvoiceSearchRow& row : rows)
                texts.push_back(row.date + "|" + row.key + "|" + row.salesPerson + "|" + row.total);
        }
        return texts;
    }
};

TEST_F(LInvoiceSearchRowsTest, ListsTheCustomersRecordedInvoicesThenDraftsIgnoringCase) {
    MakeRecord("Invoices", "1002",
               {{"Customer", "ACME"}, {"Date", "2026-03-02"}, {"Total", "123456"}});
    MakeRecord(
        "Invoices", "1001",
        {{"Customer", "Acme"}, {"Date", "2026-03-01"}, {"SalesPerson", "佐藤"}, {"Total", "-500"}});
    // Must stay out of a search for "acme": the whole name has to match, not its beginning.
    MakeRecord("Invoices", "1003", {{"Customer", "Acme Ltd"}, {"Total", "1"}});
    MakeRecord("Invoices", "1004", {{"Customer", "Other"}, {"Total", "1"}});
    MakeRecord("InvoicesDrafts", "DFT1",
               {{"Customer", "acme"}, {"Date", "2026-03-05"}, {"Total", "0"}});

    EXPECT_EQ(Search("acme"),
              (std::vector<std::string>{"2026-03-01|1001|佐藤|-￥500", "2026-03-02|1002||￥123,456",
                                        "2026-03-05|DFT1||￥0"}));
    EXPECT_TRUE(Search("nobody").empty());
}

TEST_F(LInvoiceSearchRowsTest, CustomerWithDraftsOnlyGetsTheirRows) {
    MakeRecord("Invoices", "1001", {{"Customer", "Other"}, {"Total", "100"}});
    MakeRecord("InvoicesDrafts", "DFT2", {{"Customer", "新規商事"}, {"Total", "2500"}});
    MakeRecord("InvoicesDrafts", "DFT3", {{"Customer", "新規商事"}, {"Total", "1"}});
    EXPECT_EQ(Search("新規商事"), (std::vector<std::string>{"|DFT2||￥2,500", "|DFT3||￥1"}));
}

// Whatever a record holds, the row shows what is there and only well-formed totals become
// money.
TEST_F(LInvoiceSearchRowsTest, RowsShowUnreadableTextsAsStored) {
    MakeRecord("Invoices", "請求/1%", {{"Customer", "A"}, {"Date", "昨日"}, {"Total", "12,3x"}});
    // No such day exists, yet the date is shown as stored; the absent total leaves an empty text.
    MakeRecord("Invoices", "a b&c=d", {{"Customer", "A"}, {"Date", "2026-02-30"}});
    // Twenty digits do not fit a signed 64-bit integer, so this total stays plain text; the next
    // record holds the smallest value that does fit and is formatted.
    MakeRecord("Invoices", "big", {{"Customer", "A"}, {"Total", "99999999999999999999"}});
    MakeRecord("Invoices", "min", {{"Customer", "A"}, {"Total", "-9223372036854775808"}});
    MakeRecord("Invoices", "nocustomer", {{"Total", "5"}});

    EXPECT_EQ(Search("a"), (std::vector<std::string>{
                               "2026-02-30|a b&c=d||",
                               "|big||99999999999999999999",
                               "|min||-￥9,223,372,036,854,775,808",
                               "昨日|請求/1%||12,3x",
                           }));
}

} // namespace
