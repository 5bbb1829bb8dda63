// The invoice list page over HTTP at a fixed clock: which rows each (kind, period, dates,
// customer) lists, hostile request values read as the saved filter, drafts sorted after
// recorded invoices, the view-only and phone columns, the recurring tab, the links
// (no business folder, a missing customer's e-mail link) and escaped texts.
#include "app/data/LInvoiceListRows.h"
#include "app/data/LListFilter.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/WebPageText.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using web_kit::Response;

constexpr const char* kPhone = "User-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)\r\n";
constexpr const char* kHostile = "<script>alert(1)</script>\"'&%s%n";

class WebInvoiceListTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedHeadOffice();
        web_kit::SeedRecord("", kLListCustomers, "山田商店",
                            {{"Name", "山田商店"}, {"Email", "yamada@example.jp"}});
        web_kit::SeedRecord("", kLListCustomers, kHostile, {{"Name", kHostile}});
        // Today is 2026-03-15; 1002 is yesterday's, recorded today.
        Invoice("1001", "2026-03-15", kHostile, "1000");
        Invoice("1002", "2026-03-14", "山田商店", "2000");
        Invoice("1010", "2026-02-10", "山田商店", "3000");
        Invoice("1020", "2026-02-11", "消えた店", "4000");
        web_kit::SeedRecord("", kLListInvoicesDrafts, "DFT1",
                            {{"Date", "2026-03-14"}, {"Customer", "山田商店"}, {"Total", "500"}});
        web_kit::SeedRecord("", kLListInvoicesRecurring, "RCR1",
                            {{"Customer", "山田商店"},
                             {"Date", "2026-01-01"},
                             {"Total", "1000"},
                             {"RecurStart", "2026-01-01"},
                             {"RecurInterval", "2"}});
        FixClock("2026-03-15");
    }
    static void Invoice(const char* key, const char* date, const char* customer,
                        const char* total) {
        web_kit::SeedRecord("", kLListInvoices, key,
                            {{"Date", date},
                             {"Customer", customer},
                             {"Total", total},
                             {"CustomerPO", std::string("PO-") + key}});
    }
    // The invoice keys of the page's rows, in their order.
    static std::string Keys(const std::string& body) {
        return web_kit::RowKeys(body, {"1001", "1002", "1010", "1020", "DFT1"});
    }
};

TEST_F(WebInvoiceListTest, ListsTheRowsTheFilterChooses) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    const std::string yamada = web_kit::Encode("山田商店");
    struct Case {
        std::string query;
        const char* keys;
    } const cases[] = {
        {"", "1010 1020 1002 1001"},
        {"?type=recorded", "1010 1020 1002 1001"},
        {"?type=draft", "DFT1"},
        {"?type=all", "1010 1020 1002 DFT1 1001"},
        // Yesterday: listed whatever its time of recording; today's not.
        {"?type=all&filterperiod=3", "1002 DFT1"},
        {"?filterperiod=2", "1001"},
        {"?filterperiod=1&filterdatestart=2026-02-01&filterdateend=2026-02-28", "1010 1020"},
        // Dates that are no dates give today.
        {"?filterperiod=1&filterdatestart=2024-02-30&filterdateend=99999-1-1", "1001"},
        {"?filterperiod=1&filterdatestart=&filterdateend=", "1001"},
        {"?type=all&filtercustomer=" + yamada, "1010 1002 DFT1"},
        {"?filtercustomer=" + web_kit::Encode(kHostile), "1001"},
        {"?filtercustomer=All", "1010 1020 1002 1001"},
        {"?filtercustomer=" + web_kit::Encode("全て"), "1010 1020 1002 1001"},
        {"?filtercustomer=" + std::string(300, 'x'), "1010 1020 1002 1001"},
        {"?filtercustomer=%ff%fe", "1010 1020 1002 1001"},
        // Numbers outside their lists read as the saved filter ("全て").
        {"?filterperiod=-1", "1010 1020 1002 1001"},
        {"?filterperiod=8", "1010 1020 1002 1001"},
        {"?filterperiod=1099511627776", "1010 1020 1002 1001"},
        {"?filterperiod=abc&iCol=abc&bAsc=2", "1010 1020 1002 1001"},
        {"?filterperiod=&iCol=-1&bAsc=-1", "1010 1020 1002 1001"},
        {"?type=all&iCol=99", "1010 1020 1002 DFT1 1001"},
        // Sorted by number: drafts after recorded invoices, either way round.
        {"?type=all&iCol=1&bAsc=1", "1001 1002 1010 1020 DFT1"},
        {"?type=all&iCol=1&bAsc=0", "DFT1 1020 1010 1002 1001"},
        {"?type=bogus%3Cb%3E", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Response page = admin.Get("invoicelist" + c.query);
        ASSERT_EQ(page.status, 200);
        EXPECT_EQ(Keys(page.body), c.keys);
        EXPECT_EQ(page.body.find("<script>alert"), std::string::npos);
        EXPECT_EQ(page.body.find("bogus"), std::string::npos);
        EXPECT_EQ(page.body.find(SharedFolder()), std::string::npos);
        EXPECT_EQ(page.body.find("profile="), std::string::npos);
    }

    // The saved filter is the default.
    {
        LProfile business;
        LListFilterStorePeriod(business, kLInvoiceListName, kLListFilterPeriodYesterday);
    }
    EXPECT_EQ(Keys(admin.Get("invoicelist?type=all").body), "1002 DFT1");
    EXPECT_EQ(Keys(admin.Get("invoicelist?type=all&filterperiod=0").body),
              "1010 1020 1002 DFT1 1001");
}

TEST_F(WebInvoiceListTest, ColumnsLinksAndTabsFollowTheAccountAndTheDevice) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port(), "127.0.0.5");
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));

    Response page = admin.Get("invoicelist?type=all");
    EXPECT_NE(page.body.find("新規請求書を追加"), std::string::npos);
    EXPECT_NE(page.body.find("入金処理"), std::string::npos);
    EXPECT_NE(page.body.find(">PO-1002</td>"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;%s%n"),
              std::string::npos);
    // The e-mail link carries the customer's address, or none when the customer is gone.
    EXPECT_NE(
        page.body.find("recordemailfromlist?type=1&amp;email=yamada%40example.jp&amp;customer="
                       "%E5%B1%B1%E7%94%B0%E5%95%86%E5%BA%97&amp;key=1002&amp;typelist=all"),
        std::string::npos);
    EXPECT_NE(
        page.body.find("recordemailfromlist?type=1&amp;customer=%E6%B6%88%E3%81%88%E3%81%9F%E5"
                       "%BA%97&amp;key=1020"),
        std::string::npos);
    EXPECT_NE(page.body.find("invoiceprop?type=all&amp;id=DFT1&amp;oldrate=false"),
              std::string::npos);
    EXPECT_NE(
        page.body.find("paymentprop?oncancel=invoicelist&amp;onok=invoicelist&amp;invid=1002"),
        std::string::npos);
    EXPECT_EQ(page.body.find("invid=DFT1"), std::string::npos);

    page = viewer.Get("invoicelist?type=all");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(Keys(page.body), "1010 1020 1002 DFT1 1001");
    for (const char* hidden : {"新規請求書を追加", "入金処理", "invoicedelete", "invoiceprop?"})
        EXPECT_EQ(page.body.find(hidden), std::string::npos) << hidden;

    // A phone: date, number (the editor's link) and customer, and the payment cell.
    page = admin.Get("invoicelist?type=recorded", kPhone);
    EXPECT_NE(page.body.find(
                  "<a href='invoiceprop?type=recorded&amp;id=1002&amp;oldrate=false'>1002</a>"),
              std::string::npos)
        << page.body;
    EXPECT_EQ(page.body.find("営業担当者"), std::string::npos);
    EXPECT_NE(page.body.find("記録済み</"), std::string::npos);

    // The recurring tab: the template with its box, the run button, no period.
    page = admin.Get("invoicelist?type=recurring");
    EXPECT_NE(page.body.find("<input type=checkbox id=check0 name='check0' value='RCR1'>"),
              std::string::npos);
    EXPECT_NE(page.body.find("選択した請求書を発行"), std::string::npos);
    EXPECT_NE(page.body.find("invoiceschedule?type=recurring&amp;id=RCR1"), std::string::npos);
    EXPECT_EQ(viewer.Get("invoicelist?type=recurring").body.find("選択した請求書を発行"),
              std::string::npos);

    // Without a session: to the log-on.
    web_kit::WebClient stranger(Port(), "127.0.0.6");
    EXPECT_EQ(stranger.Get("invoicelist").status, 302);

    // Every file the page names is served.
    for (const char* file :
         {"email.gif", "pdf.gif", "print.gif", "packing-slip.gif", "ship-label.gif", "log.gif",
          "sell.gif", "edit.gif", "trash.gif", "cal.gif", "table.js", "ajax.js", "datepicker.js",
          "help/invoiceslistweb.html"})
        EXPECT_EQ(admin.Get(file).status, 200) << file;
}

} // namespace
