// The background jobs over HTTP with the service's clock fixed: recurring runs by their
// schedule, their cap and their checks, the oldest due date after a payment (repeatable),
// a customer's invoices in one answer, and a stop of the service during a long run (with a
// mail stuck at its peer).
#include "app/data/LBusinessStore.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/llib/net/MailTestPeers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <utility>

namespace {

using web_kit::Response;

time_t At(const char* date) {
    time_t t = 0;
    LDateTime::SetDateTime(t, date, "09:00:00");
    return t;
}

// The body of a spaced text answer.
std::string Sentence(const Response& answer) {
    return answer.body.substr(0, 1) == " " ? answer.body.substr(1) : "<not spaced>" + answer.body;
}

class WebJobsTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedHeadOffice();
        web_kit::SeedRecord("", kLListCustomers, "山田商店", {{"Name", "山田商店"}});
    }
    bool StartAt(const char* date) {
        setenv("TALLION_TEST_NOW", std::to_string(At(date)).c_str(), 1);
        return StartService();
    }
    static void SeedTemplate(const char* list, const std::string& key, const char* start,
                             const char* interval) {
        web_kit::SeedRecord("", list, key,
                            {{"Customer", "山田商店"},
                             {"Date", "2026-01-01"},
                             {"ItemCount", "1"},
                             {"Item1Description", "保守"},
                             {"Item1Qty", "1"},
                             {"Item1UnitValue", "1000"},
                             {"Item1TaxName", "無し"},
                             {"Total", "1000"},
                             {"RecurStart", start},
                             {"RecurInterval", interval}});
    }
    // Starts the recurring run of RCR1 (weekly since 2020, far more than the cap of 120 due)
    // in a web connection and waits until it has made invoices.
    std::thread StartLongRun(web_kit::WebClient& admin) {
        std::thread run([&admin] { admin.Post("runrecurringinvoice?cust=1", "ref0=RCR1"); });
        EXPECT_TRUE(tallion_test::WaitUntil([&] { return Count(kLListInvoices) >= 2; },
                                            std::chrono::seconds(60)));
        return run;
    }
    // Nothing was left behind when the stop's bound ran out.
    void ExpectNothingLeftBehind() const {
        const std::string log = ServiceLog();
        EXPECT_EQ(log.find("時間内に終了しませんでした"), std::string::npos) << log;
        EXPECT_EQ(log.find("終了しないスレッドがあります"), std::string::npos) << log;
    }
    size_t Count(const char* list) {
        LProfile business;
        size_t count = 0;
        LForEachRecord<LRecord>(*business.FindHeldList(list), [&](LRecord&) {
            ++count;
            return true;
        });
        return count;
    }
};

TEST_F(WebJobsTest, RecurringRunsMakeWhatIsDueAndRefuseWhatIsNot) {
    // Monthly from 1 February: on 20 March two invoices are due.
    SeedTemplate(kLListInvoicesRecurring, "RCR1", "2026-02-01", "2");
    SeedTemplate(kLListOrdersRecurring, "RCR1", "2026-04-01", "2");
    ASSERT_TRUE(StartAt("2026-03-20")) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));

    const auto before = web_kit::Snapshot(SharedFolder());
    // Refused before anything runs: view-only, a template that is not there, too many.
    EXPECT_EQ(viewer.Post("runrecurringinvoice?cust=1", "ref0=RCR1").status, 403);
    EXPECT_EQ(admin.Post("runrecurringinvoice?cust=2", "ref0=RCR1&ref1=RCR9").status, 404);
    EXPECT_EQ(admin.Post("runrecurringinvoice?cust=501", "ref0=RCR1").status, 404);
    EXPECT_EQ(admin.Post("runrecurringinvoice?cust=-1", "").status, 404);
    EXPECT_EQ(admin.Post("runrecurringinvoice?cust=abc", "").status, 404);
    EXPECT_EQ(admin.Post("runrecurringinvoice", "").status, 404);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);

    EXPECT_EQ(Sentence(admin.Post("runrecurringinvoice?cust=0", "")),
              "記録予定の定期請求はありません。");
    EXPECT_EQ(Sentence(admin.Post("runrecurringinvoice?cust=1", "ref0=RCR1")),
              "2通の定期請求が作成されました。");
    EXPECT_EQ(Count(kLListInvoices), 2u);
    EXPECT_EQ(web_kit::StoredField("", kLListInvoicesRecurring, "RCR1", "RecurLast"), "2026-03-01");
    // Up to date now.
    EXPECT_EQ(Sentence(admin.Post("runrecurringinvoice?cust=1", "ref0=RCR1")),
              "記録予定の定期請求はありません。");
    // An order template not yet due.
    EXPECT_EQ(Sentence(admin.Post("runrecurringorder?cust=1", "ref0=RCR1")),
              "0通の定期注文書が作成されました。");
    EXPECT_EQ(Count(kLListOrders), 0u);
}

TEST_F(WebJobsTest, OneRequestMakesAtMostTheCapOfATemplate) {
    // Weekly since 2020: far more than the cap is due.
    SeedTemplate(kLListInvoicesRecurring, "RCR1", "2020-01-06", "0");
    ASSERT_TRUE(StartAt("2026-03-20")) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    admin.SetReadTimeoutMs(120000);
    EXPECT_EQ(Sentence(admin.Post("runrecurringinvoice?cust=1", "ref0=RCR1")),
              "120通の定期請求が作成されました。");
    EXPECT_EQ(Count(kLListInvoices), 120u);
    EXPECT_NE(ServiceLog().find("定期発行RCR1は1回の実行で作成できる上限（120通）に達した"),
              std::string::npos);
}

TEST_F(WebJobsTest, ApplyPaymentSetsTheOldestDueFromTheInvoicesAndCanBeRepeated) {
    // Due 1 March (1,000) and 1 April (2,000); the payment of 1,500 settled March and paid
    // 500 of April.
    web_kit::SeedRecord("", kLListCustomers, "山田商店",
                        {{"Name", "山田商店"}, {"Balance", "1500"}, {"OldestDue", "2026-03-01"}});
    web_kit::SeedRecord("", kLListInvoices, "1001",
                        {{"Customer", "山田商店"},
                         {"Date", "2026-01-30"},
                         {"Total", "1000"},
                         {"AmountPaid", "1000"},
                         {"PaymentTerms", "2"},
                         {"PaymentTermsDays", "30"}});
    web_kit::SeedRecord("", kLListInvoices, "1002",
                        {{"Customer", "山田商店"},
                         {"Date", "2026-03-02"},
                         {"Total", "2000"},
                         {"AmountPaid", "500"},
                         {"PaymentTerms", "2"},
                         {"PaymentTermsDays", "30"}});
    web_kit::SeedRecord("", kLListPayments, "P1",
                        {{"Customer", "山田商店"},
                         {"Amount", "1500"},
                         {"Date", "2026-03-10"},
                         {"InvoiceNumber", "1001,1002"},
                         {"InvoiceAmounts", "\"1000\",\"500\""}});
    ASSERT_TRUE(StartAt("2026-03-20")) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));

    EXPECT_EQ(viewer.Post("applypayment?cust=P1", "").status, 403);
    EXPECT_EQ(admin.Get("applypayment?cust=P1").status, 405);
    EXPECT_EQ(admin.Post("applypayment?cust=P9", "").status, 404);
    for (int i = 0; i < 2; ++i) {
        const Response answer = admin.Post("applypayment?cust=P1", "");
        EXPECT_EQ(answer.status, 302);
        EXPECT_EQ(answer.Header("location"), "paymentlist");
        EXPECT_EQ(web_kit::StoredField("", kLListCustomers, "山田商店", "OldestDue"), "2026-04-01");
        EXPECT_EQ(web_kit::StoredField("", kLListCustomers, "山田商店", "Balance"), "1500");
    }
}

TEST_F(WebJobsTest, SearchAnswersEveryInvoiceOfTheCustomerAtOnce) {
    for (const char* key : {"1001", "1002", "1003"})
        web_kit::SeedRecord("", kLListInvoices, key,
                            {{"Customer", "山田商店"},
                             {"Date", "2026-03-02"},
                             {"SalesPerson", "a&b=c"},
                             {"Total", "1000"}});
    web_kit::SeedRecord("", kLListInvoices, "2001", {{"Customer", "別の店"}, {"Total", "5"}});
    ASSERT_TRUE(StartAt("2026-03-20")) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    const Response answer = admin.Get("searchinvoices?cust=" + web_kit::Encode("山田商店"));
    ASSERT_EQ(answer.status, 200);
    const std::string body = Sentence(answer);
    size_t lines = 0;
    for (size_t at = body.find('\n'); at != std::string::npos; at = body.find('\n', at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << body;
    EXPECT_NE(body.find("date=2026-03-02&invoice=1002&sp=a%26b%3Dc&amount="), std::string::npos)
        << body;
    EXPECT_EQ(body.find("2001"), std::string::npos);
}

TEST_F(WebJobsTest, StoppingTheServiceEndsALongRun) {
    SeedTemplate(kLListInvoicesRecurring, "RCR1", "2020-01-06", "0");
    ASSERT_TRUE(StartAt("2026-03-20")) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    std::thread run = StartLongRun(admin);
    // The run ends at the stop, short of what it would have made, and its connection is not
    // left behind.
    EXPECT_EQ(StopService(), 0);
    run.join();
    EXPECT_LT(Count(kLListInvoices), 120u);
    ExpectNothingLeftBehind();
}

// One bound covers the whole stop: a long run in a web connection and a mail whose peer
// accepted it and never says a word.
TEST_F(WebJobsTest, StoppingDuringALongRunWithAMailStuckAtItsPeerEndsWithinTheBound) {
    auto peer = net_test::StartRawSMTPPeer("silent", Home().Path("smtp.log"));
    ASSERT_TRUE(peer->IsRunning());
    for (auto [key, value] : {std::pair<const char*, std::string>{"DefaultsSet", "1"},
                              {"SendDirect", "0"},
                              {"UseSMTPHost", "1"},
                              {"MailSMTPHost", "127.0.0.1:" + std::to_string(peer->Port())},
                              {"ReplyToEmail", "office@example.test"}})
        ASSERT_TRUE(LUserSettingSetString("Email", key, value.c_str()));
    SeedTemplate(kLListInvoicesRecurring, "RCR1", "2020-01-06", "0");
    ASSERT_TRUE(StartAt("2026-03-20")) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    // A lost-password mail goes to the queue, whose thread connects to the silent peer.
    web_kit::WebClient asker(Port(), "127.0.0.7");
    const Response form = asker.Get("lostpassword");
    const size_t at = form.body.find("name=csrftoken value='");
    ASSERT_NE(at, std::string::npos);
    const Response asked = asker.Post(
        "lostpassword",
        "101=admin%40example.jp&onok=lostpasswordsent&csrftoken=" + form.body.substr(at + 22, 32) +
            "&submit=" + web_kit::Encode("  OK  "),
        false);
    ASSERT_EQ(asked.body, "window.location = 'lostpasswordsent';\n");
    std::thread run = StartLongRun(admin);
    // The stop reaches the mail's wait for the peer's greeting (a minute), after its grace,
    // and the run: neither is left behind.
    EXPECT_EQ(StopService(), 0);
    run.join();
    EXPECT_LT(Count(kLListInvoices), 120u);
    EXPECT_NE(ServiceLog().find("電子メールは送信されずに破棄されました（停止）"),
              std::string::npos);
    ExpectNothingLeftBehind();
}

} // namespace
