// The invoice list page over HTTP at a fixed clock: which rows each (kind, period, dates,
// customer) lists, hostile request values read as the saved filter, drafts sorted after
// recorded invoices, the view-only and phone columns, the recurring tab, the links
// (no business folder, a missing customer's e-mail link) and escaped texts; and the kept
// page of each list of documents (invoices, orders, quotes, credit notes) following every
// change it shows.
#include "app/data/LDocuments.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LListFilter.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/WebPageText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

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
    // One field of an invoice written, the others kept.
    static void SetField(const char* key, const char* field, const char* value) {
        LProfile business;
        LInvoice invoice;
        ASSERT_TRUE(business.GetInvoices().Open(invoice, key));
        invoice.SetString(field, value);
        ASSERT_TRUE(invoice.Flush());
    }
    // Waits until the folders the rows follow have settled (the service keeps rows only of
    // folders changed at least a tick, 100 ms, ago), then asks the list twice, so that its rows and
    // page are kept.
    void SettleAndRead(web_kit::WebClient& client,
                       const std::string& page = "invoicelist?type=all") {
        const std::string shared = SharedFolder();
        timespec latest{};
        for (const char* list :
             {kLListInvoices, kLListInvoicesDrafts, kLListCustomers, kLListPayments,
              kLListCreditNotes, kLListCreditNotesDrafts, kLListOrders, kLListOrdersDrafts,
              kLListQuotes, kLListQuotesDrafts, kLListMisc}) {
            struct stat status;
            if (stat((shared + "/" + list).c_str(), &status) == 0 &&
                status.st_ctim.tv_sec * 1000000000LL + status.st_ctim.tv_nsec >
                    latest.tv_sec * 1000000000LL + latest.tv_nsec)
                latest = status.st_ctim;
        }
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const long long waitNs = (latest.tv_sec - now.tv_sec) * 1000000000LL +
                                 (latest.tv_nsec - now.tv_nsec) + 150000000LL;
        if (waitNs > 0)
            usleep(static_cast<useconds_t>(waitNs / 1000));
        const Response first = client.Get(page);
        ASSERT_EQ(first.status, 200);
        // The second, from the page kept by the first, is the same to the byte.
        const Response second = client.Get(page);
        ASSERT_EQ(second.status, 200);
        EXPECT_EQ(second.body, first.body);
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
    // Rows written first for the viewer are the editor's with the editor's links.
    EXPECT_EQ(viewer.Get("invoicelist?type=draft").body.find("invoicedelete"), std::string::npos);
    EXPECT_NE(admin.Get("invoicelist?type=draft").body.find("invoicedelete?type=draft&amp;id=DFT1"),
              std::string::npos);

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

// The service keeps the list's rows between requests; what this process (another writer)
// saves, renames in or deletes shows in the next answer. Each change waits until the folders
// have settled and the service answered twice, so the rows were kept before the change.
TEST_F(WebInvoiceListTest, ChangesByAnotherProcessShowAtOnce) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    const std::string shared = SharedFolder();
    auto settleAndRead = [&] { SettleAndRead(admin); };
    const std::string invoices = shared + "/" + kLListInvoices + "/";
    // A record made in another folder of the business, to be renamed in whole.
    std::filesystem::create_directories(shared + "/Elsewhere");
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* keys;
        const char* shown;
    } const steps[] = {
        {"a save", [] { Invoice("1002", "2026-03-14", "山田商店", "2468"); },
         "1010 1020 1002 DFT1 1001", "2,468"},
        {"a record file renamed in",
         [&] {
             web_kit::SeedRecord(
                 "", "Elsewhere", "1030",
                 {{"Date", "2026-03-01"}, {"Customer", "山田商店"}, {"Total", "7"}});
             ASSERT_EQ(
                 rename((shared + "/Elsewhere/1030.dat").c_str(), (invoices + "1030.dat").c_str()),
                 0);
         },
         "1010 1020 1030 1002 DFT1 1001", nullptr},
        {"a delete", [&] { ASSERT_EQ(unlink((invoices + "1020.dat").c_str()), 0); },
         "1010 1030 1002 DFT1 1001", nullptr},
        {"a draft",
         [] {
             web_kit::SeedRecord(
                 "", kLListInvoicesDrafts, "DFT2",
                 {{"Date", "2026-03-13"}, {"Customer", "山田商店"}, {"Total", "9"}});
         },
         "1010 1030 DFT2 1002 DFT1 1001", nullptr},
        {"a customer's new address",
         [] {
             web_kit::SeedRecord("", kLListCustomers, "山田商店", {{"Email", "new@example.jp"}});
         },
         "1010 1030 DFT2 1002 DFT1 1001", "email=new%40example.jp"},
        {"a new customer",
         [] {
             web_kit::SeedRecord("", kLListCustomers, "ZZ商店", {{"Name", "ZZ商店"}});
         },
         "1010 1030 DFT2 1002 DFT1 1001", ">ZZ商店</option>"},
        // The rows' cells written from the business's formats and name are written again.
        {"the company's new name",
         [] {
             web_kit::SeedRecord("", kLListMisc, kLCompanyOptionsRecord, {{"Name", "新社名"}});
         },
         "1010 1030 DFT2 1002 DFT1 1001",
         "name=%E6%96%B0%E7%A4%BE%E5%90%8D%20%E8%AB%8B%E6%B1%82%E6%9B%B8%201002"},
        {"another thousands separator",
         [] {
             web_kit::SeedRecord("", kLListMisc, "Options", {{"ThousandsSymbol", "_"}});
         },
         "1010 1030 DFT2 1002 DFT1 1001", "2_468"},
        {"the separator back",
         [] {
             web_kit::SeedRecord("", kLListMisc, "Options", {{"ThousandsSymbol", ","}});
         },
         "1010 1030 DFT2 1002 DFT1 1001", "2,468"},
        // The rows' order kept for the rows before is theirs no longer, also where the rows
        // follow a change in their places (the amounts paid written in).
        {"amounts paid written",
         [] {
             for (const char* key : {"1001", "1002", "1010", "1030"})
                 SetField(key, "AmountPaid", "0");
         },
         "1010 1030 DFT2 1002 DFT1 1001", nullptr},
        {"a later date", [] { SetField("1010", "Date", "2026-03-16"); },
         "1030 DFT2 1002 DFT1 1001 1010", nullptr},
        {"an earlier date", [] { SetField("1010", "Date", "2026-02-01"); },
         "1010 1030 DFT2 1002 DFT1 1001", nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        settleAndRead();
        step.change();
        const Response page = admin.Get("invoicelist?type=all");
        EXPECT_EQ(
            web_kit::RowKeys(page.body, {"1001", "1002", "1010", "1020", "1030", "DFT1", "DFT2"}),
            step.keys);
        if (step.shown) {
            EXPECT_NE(page.body.find(step.shown), std::string::npos);
        }
    }
    // The kept customers' pull-down marks the chosen customer, the new one included, and only it.
    for (const char* chosen : {"ZZ商店", "山田商店", "ZZ商店"}) {
        const std::string body =
            admin.Get("invoicelist?type=all&filtercustomer=" + web_kit::Encode(chosen)).body;
        const size_t list = body.find("<select id=105");
        const std::string customers = body.substr(list, body.find("</select>", list) - list);
        EXPECT_NE(customers.find(std::string("\" selected>") + chosen + "</option>"),
                  std::string::npos)
            << chosen;
        EXPECT_EQ(web_kit::Count(customers, " selected>"), 1u) << chosen;
    }
    // Two saves within one tick, each read at once.
    for (int i = 0; i < 10; ++i) {
        Invoice("1002", "2026-03-14", "山田商店", std::to_string(5000 + i).c_str());
        EXPECT_NE(admin.Get("invoicelist?type=all").body.find("5,00" + std::to_string(i)),
                  std::string::npos)
            << i;
    }
    // The balance column sorts by amount, not by text ("7" after "5009").
    EXPECT_EQ(web_kit::RowKeys(admin.Get("invoicelist?type=all&iCol=7&bAsc=0").body,
                               {"1001", "1002", "1010", "1030"}),
              "1002 1010 1001 1030");
}

// A list of documents whose page is kept: its path, its records' lists, its editor and delete
// paths, and whether its rows link to the customer's e-mail address.
struct KeptList {
    const char* path;
    const char* recorded;
    const char* drafts;
    const char* editor;
    const char* deletePath;
    bool emails;
};

constexpr KeptList kKeptLists[] = {
    {"invoicelist", kLListInvoices, kLListInvoicesDrafts, "invoiceprop", "invoicedelete", true},
    {"orderlist", kLListOrders, kLListOrdersDrafts, "orderprop", "orderdelete", false},
    {"quotelist", kLListQuotes, kLListQuotesDrafts, "quoteprop", "quotedelete", true},
    {"creditnotelist", kLListCreditNotes, kLListCreditNotesDrafts, "creditnoteprop",
     "creditnotedelete", false},
};

void PrintTo(const KeptList& list, std::ostream* out) {
    *out << list.path;
}

class WebKeptListTest : public WebInvoiceListTest, public ::testing::WithParamInterface<KeptList> {
protected:
    static void Document(const char* list, const char* key, const char* date, const char* customer,
                         const char* total) {
        web_kit::SeedRecord("", list, key,
                            {{"Date", date}, {"Customer", customer}, {"Total", total}});
    }
};

// The service keeps a list's page as it was written while nothing it shows changed: each
// change, by the service or by another process, of a record, a draft, the session's own
// working copy or a setting the page shows, shows at the next request after the kept page was
// served, and each session gets its own token and name around a page another session's
// request kept.
TEST_P(WebKeptListTest, AKeptPageFollowsEveryChangeAndEachSessionGetsItsOwnParts) {
    const KeptList& list = GetParam();
    // The invoices' records of the fixture, in each list.
    Document(list.recorded, "1001", "2026-03-15", kHostile, "1000");
    Document(list.recorded, "1002", "2026-03-14", "山田商店", "2000");
    Document(list.recorded, "1010", "2026-02-10", "山田商店", "3000");
    Document(list.recorded, "1020", "2026-02-11", "消えた店", "4000");
    Document(list.drafts, "DFT1", "2026-03-14", "山田商店", "500");
    web_kit::SeedAccount({"second@example.jp", "secret-one", "二人目", true, true, 1, ""});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), second(Port(), "127.0.0.7");
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(second.LogOn("second@example.jp", "secret-one"));
    const std::string records = SharedFolder() + "/" + list.recorded + "/";
    const std::string page = std::string(list.path) + "?type=all";
    const auto account = [](int privileges) {
        web_kit::SeedAccount(
            {"admin@example.jp", "secret-one", "管理者", true, true, privileges, ""});
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* keys;
        const char* shown;
        const char* gone;
    } const steps[] = {
        {"a record deleted by the service",
         [&] {
             ASSERT_EQ(admin.Post(list.deletePath, "id=1010&confirmed=yes&type=recorded").status,
                       302);
         },
         "1020 1002 DFT1 1001", nullptr, "id=1010"},
        {"a record changed by another process",
         [&] { Document(list.recorded, "1002", "2026-03-14", "山田商店", "2468"); },
         "1020 1002 DFT1 1001", "2,468", nullptr},
        {"a record added by another process",
         [&] { Document(list.recorded, "1030", "2026-03-01", "山田商店", "7"); },
         "1020 1030 1002 DFT1 1001", nullptr, nullptr},
        {"a record removed by another process",
         [&] { ASSERT_EQ(unlink((records + "1020.dat").c_str()), 0); }, "1030 1002 DFT1 1001",
         nullptr, "id=1020"},
        {"a draft changed by another process",
         [&] { Document(list.drafts, "DFT1", "2026-03-14", "山田商店", "1357"); },
         "1030 1002 DFT1 1001", "1,357", nullptr},
        {"the session's own working copy opened and left",
         [&] { ASSERT_EQ(admin.Get(list.editor).status, 200); }, "1030 1002 DFT1 1001", nullptr,
         nullptr},
        {"a customer renamed by the service",
         [&] {
             admin.Post("customerprop",
                        web_kit::HiddenFields(
                            admin.Get("customerprop?id=" + web_kit::Encode("山田商店"))) +
                            "&2001=" + web_kit::Encode("山田本店") +
                            "&4003=1%24&4004=30&submit=" + web_kit::Encode("変更を保存"));
         },
         "1030 1002 DFT1 1001", ">山田本店</td>", ">山田商店</td>"},
        {"a customer's e-mail address changed by another process",
         [] {
             web_kit::SeedRecord("", kLListCustomers, "山田本店", {{"Email", "honten@example.jp"}});
         },
         "1030 1002 DFT1 1001", list.emails ? "email=honten%40example.jp" : nullptr, nullptr},
        {"an option changed by another process",
         [] {
             web_kit::SeedRecord("", kLListMisc, "Options", {{"ThousandsSymbol", "_"}});
         },
         "1030 1002 DFT1 1001", "2_468", "2,468"},
        {"a draft deleted by the service",
         [&] {
             ASSERT_EQ(admin.Post(list.deletePath, "id=DFT1&confirmed=yes&type=draft").status, 302);
         },
         "1030 1002 1001", nullptr, "id=DFT1"},
        {"the saved period changed by the service",
         [&] {
             ASSERT_EQ(admin.Post(std::string(list.path) + "periodchange", "rps=2").status, 200);
         },
         "1001", nullptr, nullptr},
        {"a setting changed by another process",
         [] { ASSERT_TRUE(LUserSettingSetString(kLMakerPagesSection, "Name", "製作所")); }, "1001",
         "製作所", nullptr},
        {"the account made view-only", [&] { account(3); }, "1001", nullptr, list.deletePath},
        {"the account's rights given back", [&] { account(1); }, "1001", list.deletePath, nullptr},
    };
    // Each step's page is also asked under a request of its own before the change, and after
    // it compared with the page of a request never asked before, written whole: a page made
    // from the one kept before (its unchanged rows taken from it) must be that page.
    const auto beside = [&](size_t step, const char* which) {
        return page + "&beside=" + which + std::to_string(step);
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.what);
        SettleAndRead(admin, page);
        ASSERT_EQ(admin.Get(beside(i, "kept")).status, 200);
        step.change();
        std::string fromKept = admin.Get(beside(i, "kept")).body;
        const std::string whole = admin.Get(beside(i, "anew")).body;
        for (size_t at = 0; (at = fromKept.find("beside=kept", at)) != std::string::npos;)
            fromKept.replace(at + 7, 4, "anew");
        EXPECT_EQ(fromKept, whole);
        const Response shown = admin.Get(page);
        EXPECT_EQ(web_kit::RowKeys(shown.body, {"1001", "1002", "1010", "1020", "1030", "DFT1"}),
                  step.keys);
        if (step.shown) {
            EXPECT_NE(shown.body.find(step.shown), std::string::npos);
        }
        if (step.gone) {
            EXPECT_EQ(shown.body.find(step.gone), std::string::npos);
        }
    }

    // Another user's request of the page the admin's kept, and the admin's again: each with
    // its own token and name, never the other's.
    SettleAndRead(admin, page);
    const std::string adminToken = admin.Token();
    for (web_kit::WebClient* client : {&second, &admin}) {
        const bool isAdmin = client == &admin;
        const std::string token = client->Token();
        ASSERT_FALSE(token.empty());
        const Response shown = client->Get(page);
        EXPECT_NE(shown.body.find("content='" + token + "'"), std::string::npos);
        EXPECT_NE(shown.body.find(isAdmin ? "admin@" : "second@"), std::string::npos);
        EXPECT_EQ(shown.body.find(isAdmin ? "second@" : "admin@"), std::string::npos);
        if (!isAdmin) {
            EXPECT_EQ(shown.body.find(adminToken), std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachList, WebKeptListTest, ::testing::ValuesIn(kKeptLists),
                         [](const ::testing::TestParamInfo<KeptList>& info) {
                             return std::string(info.param.path);
                         });

} // namespace
