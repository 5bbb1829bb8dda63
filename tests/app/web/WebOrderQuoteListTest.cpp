// The order and quote list pages over HTTP at a fixed clock: the rows each (kind, period,
// dates, customer) lists, drafts after recorded documents, the conversion links by status,
// the view-only and phone columns, the recurring tab, links without a business folder,
// escaped texts and the pages of a long list.
#include "app/data/LListFilter.h"
#include "app/data/LSalesListRows.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/WebPageText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using web_kit::Response;

constexpr const char* kPhone = "User-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)\r\n";
constexpr const char* kHostile = "<script>alert(1)</script>\"'&%s%n";
constexpr const char* kEscapedHostile = "&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;%s%n";

class WebOrderQuoteListTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedHeadOffice();
        web_kit::SeedRecord("", kLListCustomers, "山田商店",
                            {{"Name", "山田商店"}, {"Email", "yamada@example.jp"}});
        web_kit::SeedRecord("", kLListCustomers, kHostile, {{"Name", kHostile}});
        // Today is 2026-03-15. The second of each is made into the next document.
        for (const char* list : {kLListOrders, kLListQuotes}) {
            const bool orders = list == kLListOrders;
            Document(list, orders ? "2001" : "3001", "2026-03-15", kHostile, "1000", 0);
            Document(list, orders ? "2002" : "3002", "2026-03-14", "山田商店", "2000", 1);
            Document(list, orders ? "2010" : "3010", "2026-02-10", "山田商店", "30000", 2);
            Document(orders ? kLListOrdersDrafts : kLListQuotesDrafts, "DFT1", "2026-03-14",
                     "山田商店", "500", 0);
        }
        web_kit::SeedRecord("", kLListOrdersRecurring, "RCR1",
                            {{"Customer", kHostile},
                             {"Date", "2026-01-01"},
                             {"Total", "1000"},
                             {"RecurStart", "2026-01-01"},
                             {"RecurInterval", "2"}});
        FixClock("2026-03-15");
    }
    static void Document(const char* list, const char* key, const char* date, const char* customer,
                         const char* total, int status) {
        web_kit::SeedRecord("", list, key,
                            {{"Date", date},
                             {"Customer", customer},
                             {"Total", total},
                             {"SalesPerson", kHostile},
                             {"QuoteNumber", std::string("Q-") + key},
                             {"Status", std::to_string(status)}});
    }
    // The keys of the page's rows, in their order.
    static std::string Keys(const std::string& body) {
        return web_kit::RowKeys(body, {"2001", "2002", "2010", "3001", "3002", "3010", "DFT1"});
    }
};

TEST_F(WebOrderQuoteListTest, ListsTheRowsTheFilterChooses) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    const std::string yamada = web_kit::Encode("山田商店");
    struct Case {
        std::string query;
        const char* orders;
        const char* quotes;
    } const cases[] = {
        {"", "2010 2002 2001", "3010 3002 3001"},
        {"?type=draft", "DFT1", "DFT1"},
        {"?type=all", "2010 2002 DFT1 2001", "3010 3002 DFT1 3001"},
        {"?type=all&filterperiod=3", "2002 DFT1", "3002 DFT1"},
        {"?filterperiod=1&filterdatestart=2026-02-01&filterdateend=2026-02-28", "2010", "3010"},
        {"?type=all&filtercustomer=" + yamada, "2010 2002 DFT1", "3010 3002 DFT1"},
        {"?filtercustomer=" + web_kit::Encode(kHostile), "2001", "3001"},
        {"?filtercustomer=" + web_kit::Encode("消えた店"), "2010 2002 2001", "3010 3002 3001"},
        {"?filterperiod=8&filtercustomer=%ff%fe", "2010 2002 2001", "3010 3002 3001"},
        // By number: drafts after recorded documents, either way round.
        {"?type=all&iCol=1&bAsc=1", "2001 2002 2010 DFT1", "3001 3002 3010 DFT1"},
        {"?type=all&iCol=1&bAsc=0", "DFT1 2010 2002 2001", "DFT1 3010 3002 3001"},
        // By amount, as numbers (30000 after 2000).
        {"?iCol=5&bAsc=1", "2001 2002 2010", ""},
        {"?iCol=4&bAsc=0", "", "3010 3002 3001"},
        {"?type=bogus%3Cb%3E", "", ""},
        {"?type=recurring", "", ""},
    };
    for (const Case& c : cases) {
        for (const bool orders : {true, false}) {
            const char* expected = orders ? c.orders : c.quotes;
            if (!*expected && (c.query.find("iCol=4") != std::string::npos ||
                               c.query.find("iCol=5") != std::string::npos))
                continue;
            const std::string path = (orders ? "orderlist" : "quotelist") + c.query;
            SCOPED_TRACE(path);
            const Response page = admin.Get(path);
            ASSERT_EQ(page.status, 200);
            EXPECT_EQ(Keys(page.body), expected);
            EXPECT_EQ(page.body.find("<script>alert"), std::string::npos);
            EXPECT_EQ(page.body.find("bogus"), std::string::npos);
            EXPECT_EQ(page.body.find("profile="), std::string::npos);
        }
    }

    // The saved filter is the default, each list its own.
    {
        LProfile business;
        LListFilterStorePeriod(business, kLOrderListName, kLListFilterPeriodYesterday);
    }
    EXPECT_EQ(Keys(admin.Get("orderlist?type=all").body), "2002 DFT1");
    EXPECT_EQ(Keys(admin.Get("quotelist?type=all").body), "3010 3002 DFT1 3001");
}

TEST_F(WebOrderQuoteListTest, LinksAndColumnsFollowTheStatusTheAccountAndTheDevice) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port(), "127.0.0.5");
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));

    Response page = admin.Get("orderlist?type=all");
    EXPECT_NE(page.body.find("新規注文書を追加"), std::string::npos);
    EXPECT_NE(page.body.find(kEscapedHostile), std::string::npos);
    EXPECT_NE(page.body.find(">Q-2002</td>"), std::string::npos);
    // An order made into an invoice and a draft offer no invoice; the others do.
    EXPECT_NE(page.body.find("orderci?type=all&amp;id=2001"), std::string::npos);
    EXPECT_NE(page.body.find("orderci?type=all&amp;id=2010"), std::string::npos);
    EXPECT_EQ(page.body.find("orderci?type=all&amp;id=2002"), std::string::npos);
    EXPECT_NE(page.body.find("orderprop?type=all&amp;id=DFT1&amp;oldrate=false"),
              std::string::npos);
    EXPECT_EQ(page.body.find("orderci?type=all&amp;id=DFT1"), std::string::npos);
    for (const char* link :
         {"orderprop?type=all&amp;id=2002&amp;oldrate=false", "orderdelete?type=all&amp;id=2002",
          "orderprintview?type=all&amp;key=2002&amp;cfm=0",
          "generatepdf?type=2&amp;key=2002&amp;name=%E6%9C%AC%E7%A4%BE%20%E6%B3%A8%E6%96%87%E6"
          "%9B%B8%202002"})
        EXPECT_NE(page.body.find(link), std::string::npos) << link;

    page = admin.Get("quotelist?type=all");
    EXPECT_NE(page.body.find("新規見積書を追加"), std::string::npos);
    // Status 0 both conversions, 1 the invoice only, 2 neither; a draft neither.
    for (const auto& [link, shown] :
         std::vector<std::pair<const char*, bool>>{{"quoteco?type=all&amp;id=3001", true},
                                                   {"quoteci?type=all&amp;id=3001", true},
                                                   {"quoteco?type=all&amp;id=3002", false},
                                                   {"quoteci?type=all&amp;id=3002", true},
                                                   {"quoteco?type=all&amp;id=3010", false},
                                                   {"quoteci?type=all&amp;id=3010", false},
                                                   {"quoteco?type=all&amp;id=DFT1", false},
                                                   {"quoteci?type=all&amp;id=DFT1", false}})
        EXPECT_EQ(page.body.find(link) != std::string::npos, shown) << link;
    // The e-mail link carries the customer's address, or none when it has none.
    EXPECT_NE(page.body.find("recordemailfromlist?type=3&amp;email=yamada%40example.jp&amp;"
                             "customer=%E5%B1%B1%E7%94%B0%E5%95%86%E5%BA%97&amp;key=3002&amp;"
                             "typelist=all"),
              std::string::npos);
    EXPECT_NE(page.body.find("recordemailfromlist?type=3&amp;customer=%3Cscript%3Ealert%281%29"
                             "%3C%2Fscript%3E%22%27%26%25s%25n&amp;key=3001"),
              std::string::npos);
    EXPECT_NE(page.body.find(kEscapedHostile), std::string::npos);

    // View-only: no new button, conversions or deletes; PDF and print (and for quotes the
    // plain edit and e-mail links) stay.
    page = viewer.Get("orderlist?type=all");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(Keys(page.body), "2010 2002 DFT1 2001");
    for (const char* hidden :
         {"新規注文書を追加", "請求書作成", "orderci", "orderdelete", "orderprop?", "ratechanged"})
        EXPECT_EQ(page.body.find(hidden), std::string::npos) << hidden;
    EXPECT_NE(page.body.find("orderprintview?type=all&amp;key=2002"), std::string::npos);
    page = viewer.Get("quotelist?type=all");
    for (const char* hidden :
         {"新規見積書を追加", "quoteco", "quoteci", "quotedelete", "注文書作成"})
        EXPECT_EQ(page.body.find(hidden), std::string::npos) << hidden;
    EXPECT_NE(page.body.find("quoteprop?type=all&amp;id=3002&amp;oldrate=false"),
              std::string::npos);

    // A phone: date, number (the editor's link), customer and the delete cell.
    page = admin.Get("orderlist?type=recorded", kPhone);
    EXPECT_NE(
        page.body.find("<a href='orderprop?type=recorded&amp;id=2002&amp;oldrate=false'>2002</a>"),
        std::string::npos);
    EXPECT_EQ(page.body.find("営業担当者"), std::string::npos);
    EXPECT_EQ(page.body.find("orderprintview"), std::string::npos);
    EXPECT_NE(page.body.find("orderdelete?type=recorded&amp;id=2002"), std::string::npos);
    page = viewer.Get("quotelist?type=recorded", kPhone);
    EXPECT_NE(page.body.find("<a href='quoteprop?type=recorded&amp;id=3002&amp;oldrate=false'>"),
              std::string::npos);
    EXPECT_EQ(page.body.find("quotedelete"), std::string::npos);
    EXPECT_EQ(page.body.find("全てを表示"), std::string::npos);
    EXPECT_NE(page.body.find("全て</"), std::string::npos);

    // The recurring tab of orders: the box, schedule, run button; none for a viewer or a phone.
    page = admin.Get("orderlist?type=recurring");
    EXPECT_NE(page.body.find("<input type=checkbox id=check0 name='check0' value='RCR1'>"),
              std::string::npos);
    EXPECT_NE(page.body.find("選択した注文書を発行"), std::string::npos);
    EXPECT_NE(page.body.find("runrecurringorder?cust="), std::string::npos);
    EXPECT_NE(page.body.find("orderschedule?type=recurring&amp;id=RCR1"), std::string::npos);
    EXPECT_NE(page.body.find("毎月"), std::string::npos);
    EXPECT_EQ(page.body.find("新規注文書を追加"), std::string::npos);
    EXPECT_EQ(viewer.Get("orderlist?type=recurring").body.find("選択した注文書を発行"),
              std::string::npos);
    page = admin.Get("orderlist?type=recurring", kPhone);
    EXPECT_EQ(page.body.find("選択した注文書を発行"), std::string::npos);
    EXPECT_EQ(page.body.find("orderdelete"), std::string::npos);
    // The quote list has no recurring tab nor run script.
    page = admin.Get("quotelist");
    EXPECT_EQ(page.body.find("type=recurring"), std::string::npos);
    EXPECT_EQ(page.body.find("generateRequest"), std::string::npos);

    // Without a session: to the log-on.
    web_kit::WebClient stranger(Port(), "127.0.0.6");
    EXPECT_EQ(stranger.Get("orderlist").status, 302);
    EXPECT_EQ(stranger.Get("quotelist").status, 302);

    // Every file the pages name is served.
    for (const char* file : {"place_order.gif", "create_invoice.gif", "help/orderslistweb.html",
                             "help/quoteslistweb.html"})
        EXPECT_EQ(admin.Get(file).status, 200) << file;
    const std::string style = admin.Get("s.css").body;
    EXPECT_NE(style.find("a.ic-place_order"), std::string::npos);
    EXPECT_NE(style.find("a.ic-create_invoice"), std::string::npos);
}

TEST_F(WebOrderQuoteListTest, ALongListShowsItsRowsAHundredAPage) {
    for (int i = 0; i < 250; ++i)
        web_kit::SeedRecord(
            "", kLListOrders, std::to_string(5000 + i),
            {{"Date", "2026-03-01"}, {"Customer", "山田商店"}, {"Total", std::to_string(i * 10)}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    // By amount, largest first: page 1 starts at 5249, page 3 ends with the smallest.
    Response page = admin.Get("orderlist?iCol=5&bAsc=0");
    EXPECT_EQ(web_kit::Count(page.body, "orderdelete?"), 100u);
    EXPECT_NE(page.body.find("253 件中 1〜100 件"), std::string::npos);
    EXPECT_NE(page.body.find(">5249</td>"), std::string::npos);
    EXPECT_EQ(page.body.find(">5000</td>"), std::string::npos);
    page = admin.Get("orderlist?iCol=5&bAsc=0&page=3");
    EXPECT_EQ(web_kit::Count(page.body, "orderdelete?"), 53u);
    EXPECT_NE(page.body.find(">5000</td>"), std::string::npos);
}

// Opening a list leaves the working copies as they are: the session's own of its kind and of
// an invoice made from it (another tab of the session may be editing them), and one whose
// session has ended (the service's clean-up takes it, never a request).
TEST_F(WebOrderQuoteListTest, ListsLeaveTheWorkingCopies) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    web_kit::SetSessionValue(SharedFolder(), admin, "drafttoken", "tok");
    // Seeded while the service runs: at its start it removes copies no session holds.
    for (const char* list : {kLListInvoicesDrafts, kLListOrdersDrafts, kLListQuotesDrafts})
        web_kit::SeedRecord("", list, "DFT1", {{"WebWorkingCopy", "tok"}});
    web_kit::SeedRecord("", kLListOrdersDrafts, "DFT2", {{"WebWorkingCopy", "ended"}});
    const auto exists = [](const LFileStoreListBase& (LProfile::*list)() const, const char* key) {
        LProfile business;
        return (business.*list)().TestRecordExists(key);
    };
    for (const char* list : {"orderlist", "quotelist"})
        ASSERT_EQ(admin.Get(list).status, 200) << list;
    EXPECT_TRUE(exists(&LProfile::GetInvoicesDrafts, "DFT1"));
    EXPECT_TRUE(exists(&LProfile::GetOrdersDrafts, "DFT1"));
    EXPECT_TRUE(exists(&LProfile::GetQuotesDrafts, "DFT1"));
    EXPECT_TRUE(exists(&LProfile::GetOrdersDrafts, "DFT2"));
}

} // namespace
