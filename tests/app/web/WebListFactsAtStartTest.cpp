// The service makes the lists' kept facts of the businesses its browser users may open in
// the background once it starts: the first invoice list reads no record then, and a business
// that no enabled account may use is not read.
#include "tests/app/web/WebBusinessFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int kUsedInvoices = 30;
constexpr int kUnusedInvoices = 60;

class WebListFactsAtStartTest : public web_kit::WebKitTest {
protected:
    static void SeedInvoices(const std::string& folder, int count) {
        web_kit::SeedRecord(folder, kLListCustomers, "山田商店", {{"Balance", "0"}});
        for (int i = 0; i < count; ++i)
            web_kit::SeedRecord(folder, kLListInvoices, std::to_string(1001 + i),
                                {{"Customer", "山田商店"},
                                 {"Date", "2026-03-02"},
                                 {"Total", "1000"},
                                 {"AmountPaid", "0"}});
    }
    // The records the service's kept facts have read so far.
    long long KeptReads() {
        return std::stoll("0" + web_kit::WebClient(Port()).Get("testkeptreads").body);
    }
};

TEST_F(WebListFactsAtStartTest, TheFirstListFindsTheFactsMadeAtStart) {
    web_kit::SeedBusiness("本社");
    SeedInvoices("", kUsedInvoices);
    SeedInvoices(web_kit::SeedFurtherBusiness(SharedFolder(), 1, "支社"), kUnusedInvoices);
    // A user of the head office alone, and an administrator who is disabled.
    web_kit::SeedAccount({"user@example.jp", "secret-one", "利用者", false, true, 2, "\"本社\","});
    web_kit::SeedAccount({"off@example.jp", "secret-one", "管理者", true, false, 1, ""});
    ASSERT_TRUE(StartService()) << Service().Errors();

    // Every invoice of the head office read, without a request for it.
    ASSERT_TRUE(tallion_test::WaitUntil([&] { return KeptReads() >= kUsedInvoices; }, 60s))
        << KeptReads();
    // Done once the count stays.
    long long reads = KeptReads();
    ASSERT_TRUE(tallion_test::WaitUntil(
        [&] {
            const long long before = reads;
            std::this_thread::sleep_for(500ms);
            reads = KeptReads();
            return reads == before;
        },
        60s));
    EXPECT_LT(reads, kUsedInvoices + kUnusedInvoices) << "the branch nobody may use was read";

    web_kit::WebClient user(Port());
    ASSERT_TRUE(user.LogOn("user@example.jp", "secret-one")) << user.LastError();
    const web_kit::Response list = user.Get("invoicelist");
    ASSERT_EQ(list.status, 200);
    EXPECT_NE(list.body.find("1030"), std::string::npos);
    EXPECT_EQ(KeptReads(), reads) << "the first list read records";
}

} // namespace
