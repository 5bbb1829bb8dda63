// The recurring runs: how many documents a template's catch-up makes for its schedule,
// templates that make none, the all-orders job with a parent order, and the print and
// e-mail actions on a real print server and the SMTP stand-in.
#include "llib/gen/LUserSettings.h"
#include "llib/graphics/LPrintSurface.h"
#include "llib/net/LIPAddress.h"
#include "tests/app/desktop/recurring/RecurringTestSupport.h"
#include "tests/llib/graphics/CupsTestServer.h"
#include "tests/llib/net/MailTestPeers.h"

namespace tallion_test {
namespace {

time_t At(const char* date, const char* time) {
    time_t t = 0;
    LDateTime::SetDateTime(t, date, time);
    return t;
}

int RunUntilDue(DesktopKit& kit, LProfile& profile) {
    return kit.Run([&] {
        LInvoice recurring;
        if (!profile.GetInvoicesRecurring().Open(recurring, "RCR1"))
            return -1;
        return LRecurringRunInvoiceUntilDue(kit.HostView(), profile, recurring);
    });
}

// The invoices of one catch-up, by schedule and day: one per missed due date, none for a
// template that is not due, never due or cannot be read.
TEST_F(RecurringTest, CatchUpMakesOneInvoicePerMissedDueDate) {
    struct Case {
        const char* start;
        const char* last;
        const char* interval;
        const char* today;
        std::vector<std::string> dates;
    } cases[] = {
        {"2024-01-31", "", "2", "2024-03-10", {"2024-01-31", "2024-02-29"}},
        {"2024-01-31", "", "2", "2024-03-31", {"2024-01-31", "2024-02-29", "2024-03-31"}},
        {"2024-03-01", "2024-03-01", "0", "2024-03-22", {"2024-03-08", "2024-03-15", "2024-03-22"}},
        {"2024-03-01", "2024-03-22", "0", "2024-03-22", {}},
        {"2024-01-15", "", "6", "2026-01-15", {"2024-01-15", "2025-01-15", "2026-01-15"}},
        {"2024-01-15", "", "-1", "2026-01-15", {}},
        {"2024-01-15", "", "8", "2026-01-15", {}},
        {"2024-02-30", "", "2", "2026-01-15", {}},
        {"", "", "2", "2026-01-15", {}},
    };
    for (const Case& c : cases) {
        for (const std::string& key : Keys("Invoices"))
            List("Invoices").Delete(key.c_str());
        MakeTemplate(
            "InvoicesRecurring", "RCR1",
            {{"RecurStart", c.start}, {"RecurLast", c.last}, {"RecurInterval", c.interval}});
        LClockSetFixedTime(At(c.today, "09:00:00"));
        EXPECT_EQ(RunUntilDue(Kit(), Profile()), int(c.dates.size())) << c.start << " " << c.today;
        std::vector<std::string> dates;
        for (const std::string& key : Keys("Invoices"))
            dates.push_back(Stored("Invoices", key).Get("Date"));
        EXPECT_EQ(dates, c.dates) << c.start << " " << c.today;
        if (!c.dates.empty()) {
            EXPECT_EQ(Stored("InvoicesRecurring", "RCR1").Get("RecurLast"), c.dates.back());
        }
    }
}

// A template whose customer is gone makes nothing and says so; one whose item is gone
// makes its invoice at the template's own price; a record-only run notes the customer's
// last invoice and the balance takes the total.
TEST_F(RecurringTest, GoneCustomerMakesNothingAndGoneItemKeepsItsPrice) {
    MakeTemplate("InvoicesRecurring", "RCR1", {{"RecurStart", "2026-03-01"}}, "閉店した店");
    Kit().Answer("閉店した店", "OK");
    EXPECT_EQ(RunUntilDue(Kit(), Profile()), 0);
    EXPECT_TRUE(Keys("Invoices").empty());
    EXPECT_FALSE(Stored("InvoicesRecurring", "RCR1").Has("RecurLast"));

    MakeTemplate(
        "InvoicesRecurring", "RCR1",
        {{"RecurStart", "2026-03-01"}, {"RecurUpdatePrices", "1"}, {"Item1Code", "消えた品目"}});
    EXPECT_EQ(RunUntilDue(Kit(), Profile()), 1);
    ASSERT_EQ(Keys("Invoices").size(), 1u);
    const std::string key = Keys("Invoices")[0];
    EXPECT_EQ(Stored("Invoices", key).Get("Total"), "1000");
    EXPECT_EQ(Stored("Customers", "山田商店").Get("LastInvoice"), key);
    EXPECT_EQ(Stored("Customers", "山田商店").Get("Balance"), "1000");
}

// A card charge pays the generated invoice and leaves the balance where it was.
TEST_F(RecurringTest, CardChargeOfARunSettlesTheBalance) {
    MakeTemplate("InvoicesRecurring", "RCR1", {{"RecurStart", "2026-03-01"}, {"RecurCharge", "1"}});
    EXPECT_EQ(RunUntilDue(Kit(), Profile()), 1);
    const std::string key = Keys("Invoices").at(0);
    EXPECT_EQ(Stored("Invoices", key).Get("AmountPaid"), "1000");
    EXPECT_EQ(Keys("Payments").size(), 1u);
    EXPECT_EQ(Stored("Customers", "山田商店").Get("Balance"), "0");
}

// The all-orders job: a due date that the parent order covers only moves the template
// on, and with nothing else due the job reports none; a template without a parent makes
// its missed orders.
TEST_F(RecurringTest, AllOrdersJobSkipsTheParentOrdersDate) {
    MakeRecord("Orders", "10000", {{"Customer", "山田商店"}, {"Date", "2026-03-13"}});
    MakeTemplate("OrdersRecurring", "RCR1",
                 {{"RecurStart", "2026-03-13"}, {"RecurParentOrder", "10000"}});
    Kit().Answer("0通の注文書を作成しました。", "続行する");
    EXPECT_EQ(Kit().Run([&] { return LRecurringRunAllOrders(Kit().HostView(), Profile()); }),
              kLProcessFailed);
    EXPECT_EQ(Stored("OrdersRecurring", "RCR1").Get("RecurLast"), "2026-03-13");
    EXPECT_EQ(Keys("Orders"), std::vector<std::string>{"10000"});

    MakeTemplate("OrdersRecurring", "RCR2", {{"RecurStart", "2026-02-13"}});
    Kit().Answer("2通の注文書を作成しました。", "続行する");
    EXPECT_EQ(Kit().Run([&] { return LRecurringRunAllOrders(Kit().HostView(), Profile()); }),
              kLProcessDone);
    EXPECT_EQ(Keys("Orders").size(), 3u);
    EXPECT_EQ(Stored("OrdersRecurring", "RCR2").Get("RecurLast"), "2026-03-13");
    EXPECT_EQ(Stored("OrdersRecurring", "RCR1").Get("RecurLast"), "2026-03-13");
}

// The print action prints the new invoice on the default queue of a real print server
// and writes the printed line into the template's log.
TEST_F(RecurringTest, PrintActionPrintsOnTheDefaultPrinterAndLogsIt) {
    print_test::CupsTestServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    LPrintInfoSetShared(LPrintInfo());
    MakeTemplate("InvoicesRecurring", "RCR1", {{"RecurStart", "2026-03-13"}, {"RecurAction", "1"}});
    EXPECT_TRUE(Kit().Run(
        [&] { return LRecurringGenerateDueInvoices(Kit().HostView(), Profile(), "RCR1"); }));
    EXPECT_EQ(server.WaitForJobs(), 1) << server.LogTail();
    EXPECT_EQ(Keys("Invoices").size(), 1u);
    EXPECT_NE(Stored("InvoicesRecurring", "RCR1").Get("InvLog").find("が印刷されました。"),
              std::string::npos);
}

class RecurringEmailTest : public RecurringTest {
protected:
    static constexpr const char* kRefused = "refused@example.test";
    void SetUp() override {
        RecurringTest::SetUp();
        LIPSetLocalFQDN("localhost");
        m_store = Home().Path("store");
        m_server = net_test::StartSMTPServer(m_store, {"--reject", std::string(kRefused) + ":550"});
        ASSERT_TRUE(m_server->IsRunning());
        const std::string host = "127.0.0.1:" + std::to_string(m_server->Port());
        for (auto [key, value] : {std::pair<const char*, const char*>{"DefaultsSet", "1"},
                                  {"SendDirect", "0"},
                                  {"UseSMTPHost", "1"},
                                  {"MailSMTPHost", host.c_str()},
                                  {"ReplyToEmail", "office@abc.example.test"}})
            ASSERT_TRUE(LUserSettingSetString("Email", key, value));
    }
    void TearDown() override {
        m_server.reset();
        RecurringTest::TearDown();
    }
    std::string m_store;
    std::unique_ptr<net_test::PeerProcess> m_server;
};

// The e-mail action sends the new invoice to the customer and logs the address in the
// template; a refused send keeps the one invoice recorded, logs the failure, tells the
// operator its number and records nothing more.
TEST_F(RecurringEmailTest, EmailActionSendsAndAFailedSendRecordsNothingMore) {
    MakeTemplate("InvoicesRecurring", "RCR1", {{"RecurStart", "2026-03-13"}, {"RecurAction", "2"}});
    EXPECT_TRUE(Kit().Run(
        [&] { return LRecurringGenerateDueInvoices(Kit().HostView(), Profile(), "RCR1"); }));
    const std::vector<std::string> messages = net_test::StoredMessages(m_store);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(net_test::ReadFile(messages[0] + "/envelope.txt").find("yamada@example.test"),
              std::string::npos);
    EXPECT_NE(Stored("InvoicesRecurring", "RCR1").Get("InvLog").find("yamada@example.test"),
              std::string::npos);

    MakeRecord("Customers", "山田商店", {{"Email", kRefused}});
    MakeTemplate("InvoicesRecurring", "RCR2", {{"RecurStart", "2026-03-13"}, {"RecurAction", "2"}});
    Kit().Answer("定期請求のコピーは記録されました：請求書 10001", "OK");
    Kit().Answer(kRefused, "続行する");
    EXPECT_TRUE(Kit().Run(
        [&] { return LRecurringGenerateDueInvoices(Kit().HostView(), Profile(), "RCR2"); }));
    ASSERT_EQ(Kit().Questions().size(), 2u);
    EXPECT_EQ(Kit().Questions()[1].caption, "電子メールの送信に失敗しました");
    EXPECT_EQ(Keys("Invoices").size(), 2u);
    EXPECT_EQ(Stored("InvoicesRecurring", "RCR2").Get("RecurLast"), "2026-03-13");
    EXPECT_NE(Stored("InvoicesRecurring", "RCR2").Get("InvLog").find(kRefused), std::string::npos);
    EXPECT_EQ(net_test::StoredMessages(m_store).size(), 1u);
}

// The customer's address list goes whole or not at all: at 259 bytes every address gets the
// invoice; at 263, where a cut at 259 bytes would end in "boss@example.com", the invoice is
// recorded, nothing is sent, the template's log says so and the operator is told why.
TEST_F(RecurringEmailTest, AnAddressListIsTakenWholeOrRefused) {
    for (size_t bytes : {259u, 263u}) {
        SCOPED_TRACE(bytes);
        std::string list;
        for (int i = 10; i < 20; ++i)
            list += "user" + std::to_string(i) + "@example.test, ";
        const std::string last = "boss@example.company";
        list += std::string(bytes - list.size() - last.size() - 15, 'p') + "@example.test, " + last;
        ASSERT_EQ(list.size(), bytes);
        MakeRecord("Customers", "山田商店", {{"Email", list}});
        const std::string key = "RCR" + std::to_string(bytes);
        MakeTemplate("InvoicesRecurring", key.c_str(),
                     {{"RecurStart", "2026-03-13"}, {"RecurAction", "2"}});
        const size_t sentBefore = net_test::StoredMessages(m_store).size();
        const size_t askedBefore = Kit().Questions().size();
        if (bytes > 259)
            Kit().Answer("259バイト", "OK");
        EXPECT_TRUE(Kit().Run([&] {
            return LRecurringGenerateDueInvoices(Kit().HostView(), Profile(), key.c_str());
        }));
        const std::vector<std::string> messages = net_test::StoredMessages(m_store);
        const std::string log = Stored("InvoicesRecurring", key.c_str()).Get("InvLog");
        if (bytes == 259) {
            ASSERT_EQ(messages.size(), sentBefore + 1);
            const std::string envelope = net_test::ReadFile(messages.back() + "/envelope.txt");
            EXPECT_NE(envelope.find("\nboss@example.company\n"), std::string::npos) << envelope;
            EXPECT_NE(envelope.find("\nuser10@example.test\n"), std::string::npos) << envelope;
            EXPECT_EQ(Kit().Questions().size(), askedBefore);
            continue;
        }
        EXPECT_EQ(messages.size(), sentBefore);
        ASSERT_EQ(Kit().Questions().size(), askedBefore + 1);
        EXPECT_EQ(Kit().Questions().back().caption, "メールアドレスが長すぎます");
        EXPECT_NE(log.find("電子メール送信に失敗しました"), std::string::npos) << log;
        EXPECT_EQ(log.find("boss@example.com"), std::string::npos) << log;
    }
}

} // namespace
} // namespace tallion_test
