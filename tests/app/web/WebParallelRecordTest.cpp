// One form of a browser editor posted from several threads at once (a double click, a
// retried request) against the running service: the working copy is recorded once, new or
// edited, whatever the number of posts, and every other post is told the copy's edit ended.
#include "tests/app/web/WebEditorKinds.h"
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <latch>
#include <thread>

namespace {

using web_kit::Encode;
using web_kit::Response;
using web_kit::StoredField;

constexpr const char* kCustomer = "山田商店";
constexpr const char* kEnded = "の編集は終了しています";

using web_kit::EditorKind;

class WebParallelRecordTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer();
    }

    // The form posted from threads threads at once, each on its own connection of the one
    // session; the answers.
    static std::vector<Response> PostAtOnce(const web_kit::WebClient& client,
                                            const std::string& page, const std::string& body,
                                            int threads) {
        std::vector<Response> answers(threads);
        std::latch start(threads);
        std::vector<std::thread> posts;
        for (int i = 0; i < threads; ++i)
            posts.emplace_back([&, i] {
                web_kit::WebClient own = client;
                own.SetReadTimeoutMs(60000);
                start.arrive_and_wait();
                answers[i] = own.Post(page, body);
            });
        for (std::thread& post : posts)
            post.join();
        return answers;
    }

    std::string KindForm(const EditorKind& kind, const std::string& copy, int quantity) {
        m_formHeader = kind.header;
        return web_kit::EditorSubmit("記録") + "&" +
               Form(copy, kCustomer, {std::to_string(quantity) + "|A1|部品|1000"});
    }

    static double Stock() { return std::stod(StoredField("", kLListItems, "A1", "Quantity")); }
    static long long Balance() {
        return std::stoll(StoredField("", kLListCustomers, kCustomer, "Balance"));
    }
    static long long RecomputedBalance() { return web_kit::RecomputedBalance(kCustomer); }

    // Exactly one post went on; every other was told the edit had ended.
    static void ExpectOneWentOn(const std::vector<Response>& answers) {
        int wentOn = 0;
        for (const Response& answer : answers) {
            EXPECT_EQ(answer.status, 200);
            if (answer.body.find(kEnded) == std::string::npos)
                ++wentOn;
        }
        EXPECT_EQ(wentOn, 1);
    }
    // No working copy is left and the draft counter stayed a draft number.
    void ExpectNoCopyLeft(const EditorKind& kind) {
        EXPECT_EQ(Keys(kind.drafts), std::vector<std::string>{});
        EXPECT_GE(std::stoi(StoredField("", kLListMisc, kind.options, "DraftNumber")), 1);
    }
};

// A new document of each kind recorded by 2, 3, 8 and 16 posts of its form at once: one
// document, its lines out of stock once, the balance moved once and equal to what the
// documents give.
TEST_F(WebParallelRecordTest, ParallelPostsOfANewDocumentRecordItOnce) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    for (const EditorKind& kind : web_kit::EditorKinds()) {
        for (int threads : {2, 3, 8, 16}) {
            SCOPED_TRACE(std::string(kind.name) + " from " + std::to_string(threads) + " threads");
            const size_t documents = Keys(kind.recorded).size();
            const double stock = Stock();
            const long long balance = Balance();
            const std::string copy = CopyOf(admin.Get(kind.page));
            ASSERT_FALSE(copy.empty());
            const std::vector<Response> answers =
                PostAtOnce(admin, kind.page, KindForm(kind, copy, 2), threads);
            ExpectOneWentOn(answers);
            std::printf("FIGURE new %s %d: documents %zu, stock %+g, balance %+lld (recomputed "
                        "%+lld), drafts left %zu, DraftNumber %s\n",
                        kind.name, threads, Keys(kind.recorded).size() - documents, Stock() - stock,
                        Balance() - balance, RecomputedBalance() - balance,
                        Keys(kind.drafts).size(),
                        StoredField("", kLListMisc, kind.options, "DraftNumber").c_str());
            EXPECT_EQ(Keys(kind.recorded).size() - documents, 1u);
            EXPECT_EQ(Stock(), stock - (kind.movesStock ? 2 : 0));
            // 2,000 and the default tax of 10 %.
            EXPECT_EQ(Balance() - balance, kind.balanceSign * 2200);
            EXPECT_EQ(Balance(), RecomputedBalance());
            ExpectNoCopyLeft(kind);
        }
    }
}

// A recorded document of each kind (three A1, 3,300) edited to seven A1 by eight posts at
// once: still one document, the stock moved by the difference once, the balance by it
// once.
TEST_F(WebParallelRecordTest, ParallelPostsOfAnEditRecordItOnce) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    for (const EditorKind& kind : web_kit::EditorKinds()) {
        SCOPED_TRACE(kind.name);
        // The document as recording it left the stock and the balance.
        web_kit::SeedDocument(kind.recorded, "7001", kCustomer, "2026-03-02", "3300",
                              "3|A1|部品|1000");
        const double stock = Stock() - (kind.movesStock ? 3 : 0);
        const long long balance = Balance() + kind.balanceSign * 3300;
        web_kit::SeedRecord("", kLListItems, "A1", {{"Quantity", std::to_string(stock)}});
        web_kit::SeedRecord("", kLListCustomers, kCustomer, {{"Balance", std::to_string(balance)}});
        const size_t documents = Keys(kind.recorded).size();
        const std::string copy =
            CopyOf(admin.Get(std::string(kind.page) + "?type=recorded&id=7001&oldrate=false"));
        ASSERT_FALSE(copy.empty());
        ExpectOneWentOn(PostAtOnce(admin, kind.page, KindForm(kind, copy, 7), 8));
        EXPECT_EQ(Keys(kind.recorded).size(), documents);
        EXPECT_EQ(StoredField("", kind.recorded, "7001", "Total"), "7700");
        EXPECT_EQ(Stock(), stock - (kind.movesStock ? 4 : 0));
        EXPECT_EQ(Balance() - balance, kind.balanceSign * 4400);
        EXPECT_EQ(Balance(), RecomputedBalance());
        ExpectNoCopyLeft(kind);
    }
}

} // namespace
