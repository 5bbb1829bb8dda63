// The credit-note and payment list pages over HTTP at a fixed clock: which rows each kind,
// period and customer lists (refunds never), drafts after recorded notes, the applied
// amounts, one link per applied invoice, the view-only and phone columns, paging, and the
// hostile texts escaped with no business folder in any link.
#include "app/data/LListFilter.h"
#include "app/data/LPaymentListRows.h"
#include "app/data/LSalesListRows.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/WebPageText.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using web_kit::Response;

// A complete header line with its line ending, handed to Get as an extra header; it is what makes
// the service choose the phone layout.
constexpr const char* kPhone = "User-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)\r\n";
constexpr const char* kHostile = "<script>alert(1)</script>\"'&%s%n";
// The form expected in the page: angle brackets, both quotes and the ampersand become entities,
// while %s%n must come through unchanged.
constexpr const char* kHostileEscaped = "&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;%s%n";

// The seeded dates, amounts and customers are chosen so that each filter or sort order gives a
// different, predictable string of keys. A change to one record here can alter the expected keys
// in several tests.
class WebCreditNotePaymentListTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedHeadOffice();
        web_kit::SeedRecord("", kLListCustomers, "Yamada", {{"Name", "Yamada"}});
        web_kit::SeedRecord("", kLListCustomers, kHostile, {{"Name", kHostile}});
        // 4001 applied in full to 1001, 4002 to nothing; 4010 last month's.
        CreditNote(kLListCreditNotes, "4001", "2026-03-15", kHostile, "1000", "1001", "1000");
        // The totals 1000, 2000, 3000 and 500 all differ, so sorting by amount has a single right
        // answer. The notes without an invoice keep their whole total to apply.
        CreditNote(kLListCreditNotes, "4002", "2026-03-14", "Yamada", "2000", "", "");
        CreditNote(kLListCreditNotes, "4010", "2026-02-10", "Yamada", "3000", "", "");
        CreditNote(kLListCreditNotesDrafts, "DFT1", "2026-03-13", "Yamada", "500", "", "");
        web_kit::SeedRecord("", kLListInvoices, "1001",
                            {{"Date", "2026-03-01"}, {"Customer", kHostile}, {"Total", "5000"}});
        // The ampersand in the key is deliberate: it needs percent-encoding inside a link and an
        // entity in the visible text, and the payment list test checks both.
        web_kit::SeedRecord("", kLListInvoices, "1002&x",
                            {{"Date", "2026-03-01"}, {"Customer", "Yamada"}, {"Total", "5000"}});
        // 1 pays two invoices; 2 nothing; 3 is a refund.
        web_kit::SeedRecord("", kLListPayments, "1",
                            {{"Date", "2026-03-15"},
                             {"Customer", "Yamada"},
                             {"Amount", "1500"},
                             {"PaymentMethod", kHostile},
                             {"InvoiceNumber", "1001,1002&x"},
                             {"InvoiceAmounts", "\"1000\",\"500\""}});
        // Dated in February, for the other customer and with a smaller amount than payment 1, so
        // the date, customer and amount cases can tell the two apart.
        web_kit::SeedRecord("", kLListPayments, "2",
                            {{"Date", "2026-02-01"},
                             {"Customer", kHostile},
                             {"Amount", "700"},
                             {"PaymentMethod", "現金"}});
        // The date and customer are the same as payment 1's, so the period and customer filters
        // would let it through. Only IsRefund can keep it off the list.
        web_kit::SeedRecord(
            "", kLListPayments, "3",
            {{"Date", "2026-03-15"}, {"Customer", "Yamada"}, {"Amount", "900"}, {"IsRefund", "1"}});
        // The expected results of the relative periods depend on this day. Moving it means working
        // out those cases again.
        FixClock("2026-03-15");
    }
    // Takes at most one applied invoice. The amount is stored in quotes, 1000 as "1000" with the
    // quote marks, and an empty amount is stored as an empty field without them. Pass "" for
    // nothing applied, not null, as the first character is read.
    static void CreditNote(const char* list, const char* key, const char* date,
                           const char* customer, const char* total, const char* invoice,
                           const char* amount) {
        web_kit::SeedRecord("", list, key,
                            {{"Date", date},
                             {"Customer", customer},
                             {"Total", total},
                             {"SalesPerson", "営業"},
                             {"InvoiceNumbers", invoice},
                             {"InvoiceAmounts", *amount ? std::string("\"") + amount + "\"" : ""}});
    }
    // The keys (first cells' texts) of the page's rows, in their order.
    static std::string Keys(const std::string& body, std::initializer_list<const char*> keys) {
        // The keys passed in are the candidates; the result follows the page, so their order here
        // does not matter. The two endings match a key that is the cell's plain text and one that
        // is the text of a link.
        return web_kit::RowKeys(body, keys, {"</td>", "</a></td>"});
    }
    static std::string Notes(const std::string& body) {
        return Keys(body, {"4001", "4002", "4010", "DFT1"});
    }
    // The refund's key 3 is among the candidates on purpose: if it were listed, it would turn up
    // in the result and break the comparison.
    static std::string Payments(const std::string& body) { return Keys(body, {"1", "2", "3"}); }
};

// Runs one session through a table of queries and compares the keys in page order, then saves a
// customer filter and checks that a query without one picks it up.
TEST_F(WebCreditNotePaymentListTest, CreditNoteListListsTheRowsTheFilterChooses) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    // Without a sort the notes run by date, oldest first: 02-10, 03-14 and 03-15 give 4010 4002
    // 4001, and the draft of 03-13 falls before 4002. With the clock at 03-15, filterperiod=3
    // leaves only the note of the day before, and filterperiod=1 takes the two dates given.
    // Out-of-range period and sort values fall back to the plain list. Descending by column 5 the
    // totals run 3000, 2000, 1000, 500.
    struct Case {
        std::string query;
        const char* keys;
    } const cases[] = {
        {"", "4010 4002 4001"},
        {"?type=draft", "DFT1"},
        // Recorded notes and drafts interleave by date.
        {"?type=all", "4010 DFT1 4002 4001"},
        {"?type=all&filterperiod=3", "4002"},
        {"?filterperiod=1&filterdatestart=2026-02-01&filterdateend=2026-02-28", "4010"},
        {"?type=all&filtercustomer=Yamada", "4010 DFT1 4002"},
        {"?filtercustomer=" + web_kit::Encode(kHostile), "4001"},
        // A customer that is none lists every note.
        {"?filtercustomer=Gone", "4010 4002 4001"},
        {"?filterperiod=99&iCol=-4&bAsc=7", "4010 4002 4001"},
        // By number, drafts after recorded notes either way round; by amount.
        {"?type=all&iCol=1&bAsc=1", "4001 4002 4010 DFT1"},
        {"?type=all&iCol=1&bAsc=0", "DFT1 4010 4002 4001"},
        {"?type=all&iCol=5&bAsc=0", "4010 4002 4001 DFT1"},
        {"?type=junk%3Cb%3E", ""},
    };
    // A period given in one query must not carry over: the Yamada case comes right after the
    // February range and still expects the March notes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Response page = admin.Get("creditnotelist" + c.query);
        ASSERT_EQ(page.status, 200);
        // An unknown type is still answered with 200, but with no rows, hence the empty string.
        EXPECT_EQ(Notes(page.body), c.keys);
        EXPECT_EQ(page.body.find("<script>alert"), std::string::npos);
        // The unknown type must not be echoed in the page, in any form. The other queries do not
        // contain the word, so the check can stay in the loop.
        EXPECT_EQ(page.body.find("junk"), std::string::npos);
        EXPECT_EQ(page.body.find(SharedFolder()), std::string::npos);
        EXPECT_EQ(page.body.find("profile="), std::string::npos);
    }
    // The saved filter is the default.
    {
        // The inner block ends the profile's life before the page is requested.
        LProfile business;
        LListFilterStoreCustomer(business, kLCreditNoteListName, "Yamada");
    }
    // The query names no customer, yet the keys are those of the explicit Yamada case above: 4001
    // belongs to the other customer and drops out.
    EXPECT_EQ(Notes(admin.Get("creditnotelist?type=all").body), "4010 DFT1 4002");
}

// Compares the same list for an account that may edit and one that may only view, first in the
// desktop layout and then on a phone.
TEST_F(WebCreditNotePaymentListTest, CreditNoteRowsShowWhatIsLeftToApplyAndTheLinks) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    // The second client connects from another loopback address, so the two sessions do not share
    // one.
    web_kit::WebClient admin(Port()), viewer(Port(), "127.0.0.5");
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));

    Response page = admin.Get("creditnotelist?type=recorded");
    EXPECT_NE(page.body.find("新規貸方票を追加"), std::string::npos);
    EXPECT_NE(page.body.find(kHostileEscaped), std::string::npos);
    // Applied in full: nothing left, the invoice named; applied to nothing: its total.
    EXPECT_NE(page.body.find(">1001</td>"), std::string::npos) << page.body;
    // Note 4001: its total of 1000 less the 1000 applied to invoice 1001. Note 4010 has nothing
    // applied and keeps its 3000.
    EXPECT_NE(page.body.find(">¥0 </td>"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find(">¥3,000 </td>"), std::string::npos);
    // The links are compared as they stand in the HTML, where the & between parameters is written
    // &amp;.
    EXPECT_NE(page.body.find("generatepdf?type=4&amp;key=4002&amp;name=CreditNote-4002"),
              std::string::npos);
    EXPECT_NE(page.body.find("creditnoteprop?type=recorded&amp;id=4002&amp;oldrate=false"),
              std::string::npos);
    EXPECT_NE(page.body.find("creditnotedelete?type=recorded&amp;id=4002"), std::string::npos);

    page = viewer.Get("creditnotelist?type=all");
    ASSERT_EQ(page.status, 200) << Service().Errors();
    EXPECT_EQ(Notes(page.body), "4010 DFT1 4002 4001");
    // The editor's link stays for the view-only account, and its type repeats the kind of list
    // asked for: all here, recorded in the admin's page above.
    EXPECT_NE(page.body.find("creditnoteprop?type=all&amp;id=4002&amp;oldrate=false"),
              std::string::npos);
    for (const char* hidden : {"新規貸方票を追加", "creditnotedelete", "削除", "ratechanged"})
        EXPECT_EQ(page.body.find(hidden), std::string::npos) << hidden;

    // A phone: date, the number as the editor's link, customer, PDF; no amounts.
    page = admin.Get("creditnotelist?type=recorded", kPhone);
    EXPECT_NE(page.body.find(
                  "<a href='creditnoteprop?type=recorded&amp;id=4002&amp;oldrate=false'>4002</a>"),
              std::string::npos)
        << page.body;
    // 2000 is the total of 4002, which is on this page, so its absence shows that the amount
    // columns are left out and not just the row.
    EXPECT_EQ(page.body.find("¥2,000"), std::string::npos);
    EXPECT_EQ(page.body.find("営業担当者"), std::string::npos);
    EXPECT_NE(page.body.find("creditnotedelete"), std::string::npos);
    EXPECT_EQ(viewer.Get("creditnotelist", kPhone).body.find("creditnotedelete"),
              std::string::npos);

    // The help page the list names is served.
    EXPECT_EQ(admin.Get("help/creditnoteslistweb.html").status, 200);
}

// Follows the same pattern as the credit-note test: a table of queries, then the links of single
// rows, then the view-only and phone layouts. Key 3 is in none of the expected strings.
TEST_F(WebCreditNotePaymentListTest, PaymentListLeavesOutRefundsAndLinksEachInvoice) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port(), "127.0.0.5");
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));
    // Column 4 is the amount: ascending puts 700 before 1500, so 2 comes before 1. filterperiod=2
    // keeps the payment dated on the fixed day and drops the one of 02-01. In the last case
    // neither the period nor the start date, a 30 February, can be used, and the list comes back
    // unfiltered.
    struct Case {
        std::string query;
        const char* keys;
    } const cases[] = {
        {"", "1 2"},
        {"?iCol=0&bAsc=0", "2 1"},
        {"?iCol=1&bAsc=1", "2 1"},
        {"?iCol=4&bAsc=1", "2 1"},
        {"?iCol=4&bAsc=0", "1 2"},
        {"?filterperiod=2", "1"},
        {"?filterperiod=1&filterdatestart=2026-02-01&filterdateend=2026-02-28", "2"},
        {"?filtercustomer=Yamada", "1"},
        // The customer named by a link is compared without regard to case and wins.
        {"?customer=yAMADA&filtercustomer=" + web_kit::Encode(kHostile), "1"},
        {"?customer=" + web_kit::Encode(kHostile), "2"},
        // Present but empty, it still takes the place of the filter.
        {"?customer=&filtercustomer=Yamada", "1 2"},
        {"?filterperiod=abc&filterdatestart=2024-02-30&filterdateend=", "1 2"},
    };
    // The queries share one session, and the last one names no customer right after one with
    // filtercustomer=Yamada. It expects both payments, so a filter in the address must not be
    // saved.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Response page = admin.Get("paymentlist" + c.query);
        ASSERT_EQ(page.status, 200);
        EXPECT_EQ(Payments(page.body), c.keys);
        EXPECT_EQ(page.body.find("<script>alert"), std::string::npos);
        EXPECT_EQ(page.body.find("profile="), std::string::npos);
    }
    // The pull-down names the customer of the link when it is one.
    EXPECT_NE(admin.Get("paymentlist?customer=Yamada").body.find("selected>Yamada"),
              std::string::npos);

    Response page = admin.Get("paymentlist");
    EXPECT_NE(page.body.find("入金処理"), std::string::npos);
    // The method escaped; one link for each applied invoice, each key encoded.
    EXPECT_NE(page.body.find(">" + std::string(kHostileEscaped) + "</td>"), std::string::npos);
    // The stored 1001,1002&x is split at the comma into two links. In the address the key is
    // 1002%26x, because a bare & would end the id at 1002; in the visible text it is 1002&amp;x.
    EXPECT_NE(
        page.body.find("<a href='invoiceprop?type=recorded&amp;id=1001&amp;oldrate=false&amp;"
                       "oncancel=paymentlist'>1001</a>, <a href='invoiceprop?type=recorded&amp;"
                       "id=1002%26x&amp;oldrate=false&amp;oncancel=paymentlist'>1002&amp;x</a>"),
        std::string::npos)
        << page.body;
    EXPECT_NE(page.body.find("receiptsaveaspdf?id=2"), std::string::npos);
    EXPECT_NE(page.body.find("paymentprop?oncancel=paymentlist&amp;onok=paymentlist&amp;id=2"),
              std::string::npos);
    EXPECT_NE(page.body.find("paymentdelete?id=2"), std::string::npos);
    // The amount of payment 1, which equals the 1000 and 500 applied to its two invoices.
    EXPECT_NE(page.body.find(">¥1,500 </td>"), std::string::npos);

    // View-only: the receipt only. A phone: date, customer, amount and the delete link.
    page = viewer.Get("paymentlist");
    EXPECT_NE(page.body.find("receiptsaveaspdf?id=2"), std::string::npos);
    for (const char* hidden : {"入金処理", "paymentprop", "paymentdelete"})
        EXPECT_EQ(page.body.find(hidden), std::string::npos) << hidden;
    page = admin.Get("paymentlist", kPhone);
    EXPECT_NE(page.body.find("paymentdelete?id=2"), std::string::npos);
    // These are left out for the admin too, so it is the phone layout and not the account's rights
    // that hides them.
    for (const char* hidden : {"receiptsaveaspdf", "paymentprop?", "入金方法"})
        EXPECT_EQ(page.body.find(hidden), std::string::npos) << hidden;
    page = viewer.Get("paymentlist", kPhone);
    // Each search gives the first match, so equal positions mean that the header's link to main is
    // the first such link in the page.
    EXPECT_EQ(page.body.find("<a href"), page.body.find("<a href=main class=headerapp"));
    EXPECT_EQ(admin.Get("help/paymentslistweb.html").status, 200);
}

// Adds payments 100 to 249 with amounts 10000 to 10149. They share one date and customer, so the
// amount alone decides their order, and they are seeded before the service starts.
TEST_F(WebCreditNotePaymentListTest, PaymentListPagesByAHundredSortedOnTheServer) {
    for (int i = 0; i < 150; ++i)
        web_kit::SeedRecord("", kLListPayments, std::to_string(100 + i),
                            {{"Date", "2026-01-01"},
                             {"Customer", "Yamada"},
                             {"Amount", std::to_string(10000 + i)}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    // Descending by amount: 249 first on page 1, the seeded small ones at the end of page 2.
    Response page = admin.Get("paymentlist?iCol=4&bAsc=0");
    // The first hundred rows are 249 down to 150. Were the rows cut into pages before sorting, 249
    // could not be relied on to be here.
    EXPECT_NE(page.body.find(">249</td>"), std::string::npos);
    EXPECT_EQ(page.body.find(">2</td>"), std::string::npos);
    // The 150 added here and the seeded payments 1 and 2; the refund is not counted.
    EXPECT_NE(page.body.find("152 件中"), std::string::npos) << page.body.substr(0, 300);
    page = admin.Get("paymentlist?iCol=4&bAsc=0&page=2");
    EXPECT_EQ(page.body.find(">249</td>"), std::string::npos);
    // Page 2 runs from 149 down to 100 and ends with payment 1 of 1500, then payment 2 of 700.
    EXPECT_LT(page.body.find(">1</td>"), page.body.find(">2</td>"));
}

} // namespace
