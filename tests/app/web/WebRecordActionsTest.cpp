// The record actions over HTTP against the real service: who may run them, that only the
// question's form posted with the token changes anything, and what each changes, the
// business folder compared before and after.
#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LRecordWalk.h"
#include "app/web/LServiceEngine.h"
#include "llib/gen/LDateTime.h"
#include "tests/app/web/ServicePipeClient.h"
#include "tests/app/web/WebBusinessFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

using web_kit::Encode;
using web_kit::Response;
using web_kit::SeedRecord;
using web_kit::Snapshot;
using web_kit::StoredField;

constexpr const char* kNone = "<none>";

// The sixteen actions; the conversions only redirect.
const char* const kActions[] = {
    "itemdelete",          "customerdelete",   "quotedelete",    "invoicedelete",
    "orderdelete",         "creditnotedelete", "paymentdelete",  "paymentdeletefi",
    "invoiceapplypayment", "quoteco",          "orderci",        "quoteci",
    "invoiceitemssave",    "quoteitemssave",   "orderitemssave", "creditnoteitemssave",
};

bool IsConversion(const std::string& path) {
    return path == "quoteco" || path == "orderci" || path == "quoteci";
}

// A document of one line per code (quantity 2 each).
void SeedDocument(const char* list, const std::string& key,
                  std::initializer_list<const char*> codes, web_kit::Fields extra = {}) {
    SeedRecord("", list, key,
               {{"Customer", "山田商店"},
                {"Date", "2026-03-01"},
                {"Total", "1000"},
                {"ItemCount", std::to_string(codes.size())}});
    LProfile business;
    LFileStoreListBase records(business.GetDataStore(), list, kLListKeyField);
    records.Update(key.c_str(), [&](LRecord& record) {
        int n = 1;
        for (const char* code : codes) {
            const std::string stem = "Item" + std::to_string(n++);
            record.SetString((stem + "Code").c_str(), code);
            record.SetString((stem + "Description").c_str(), *code ? code : "説明のみ");
            record.SetString((stem + "Qty").c_str(), "2");
            record.SetString((stem + "UnitValue").c_str(), "100");
        }
        for (const auto& [name, value] : extra)
            record.SetString(name, value.c_str());
        return true;
    });
}

class WebRecordActionsTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedBusiness("本社");
        web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
        web_kit::SeedAccount(
            {"user@example.jp", "secret-one", "利用者", false, true, 2, "\"本社\","});
        web_kit::SeedAccount(
            {"viewer@example.jp", "secret-one", "閲覧者", false, true, 3, "\"本社\","});
        SeedRecord("", kLListCustomers, "山田商店", {{"Balance", "0"}});
        SeedRecord("", kLListCustomers, "一円", {{"Balance", "1"}});
        SeedRecord("", kLListItems, "A-1", {{"Description", "定期品"}, {"Value", "100"}});
        SeedRecord("", kLListItems, "B-2", {{"Description", "部品"}, {"Value", "100"}});
        SeedDocument(kLListInvoicesRecurring, "RCR1", {"A-1"});
        SeedDocument(kLListInvoices, "INV1", {"B-2"}, {{"AmountPaid", "500"}});
        SeedRecord("", kLListPayments, "PAY1",
                   {{"Customer", "山田商店"},
                    {"Amount", "500"},
                    {"InvoiceNumber", "INV1"},
                    {"InvoiceAmounts", "\"500\""}});
        SeedDocument(kLListInvoices, "INV2", {"X-1", "Y-2", "X-1"}, {{"Customer", "別客"}});
        SeedDocument(kLListOrders, "ORD1", {"X-1"});
        SeedDocument(kLListInvoices, "INV3", {"X-1"},
                     {{"OrderNumber", "ORD1"}, {"Customer", "別客"}});
        SeedDocument(kLListOrders, "ORD2", {"X-1"});
        SeedDocument(kLListOrders, "ORD3", {"X-1"}, {{"Status", "1"}});
        SeedDocument(kLListQuotes, "Q1", {"X-1"});
        SeedDocument(kLListCreditNotes, "CN1", {"X-1"});
        SeedDocument(kLListInvoices, "INV4", {"B-2"}, {{"AmountPaid", "300"}});
        for (const char* payment : {"P1", "P2"})
            SeedRecord("", kLListPayments, payment,
                       {{"Customer", "山田商店"},
                        {"Amount", "150"},
                        {"InvoiceNumber", "INV4"},
                        {"InvoiceAmounts", "\"150\""}});
    }
    void TearDown() override {
        unsetenv("TALLION_TEST_NOW");
        WebKitTest::TearDown();
    }
    void SetClientEnabled(bool on) {
        LProfile business;
        LFileStoreListBase misc(business.GetDataStore(), kLListMisc);
        misc.Update("Options", [&](LRecord& record) {
            record.SetString("ClientEnabled", on ? "1" : "0");
            return true;
        });
    }
    size_t SyncItems() {
        size_t count = 0;
        LProfile business;
        LForEachRecord<LRecord>(
            LFileStoreListBase(business.GetDataStore(), "SyncItems", kLListKeyField),
            [&](LRecord&) {
                ++count;
                return true;
            });
        return count;
    }
    static Response Confirm(web_kit::WebClient& client, const std::string& path,
                            const std::string& id, const std::string& more = "") {
        return client.Post(path, "id=" + Encode(id) + "&confirmed=yes&type=recorded" + more);
    }
    void ExpectUnchanged(const std::map<std::string, std::string>& before) {
        const auto after = Snapshot(SharedFolder());
        for (const auto& [path, bytes] : after) {
            const auto was = before.find(path);
            EXPECT_TRUE(was != before.end() && was->second == bytes) << path;
        }
        EXPECT_EQ(after.size(), before.size());
    }
};

// A view-only account gets the warning page with 403 before anything is read; the old GET
// link with "confirmed=yes", a post without the token, with another session's token or
// from another origin only ask again. The business stays byte for byte.
TEST_F(WebRecordActionsTest, OnlyTheConfirmedPostOfAnEditorChangesAnything) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), user(Port()), viewer(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(user.LogOn("user@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));
    const auto before = Snapshot(SharedFolder());
    const std::string ids[] = {"INV1", "INV2", "A-1", "一円", "P1,P2", "Q1", "ORD2", "CN1", "PAY1"};
    for (const std::string path : kActions) {
        SCOPED_TRACE(path);
        for (const std::string& id : ids) {
            const std::string query = "id=" + Encode(id) + "&confirmed=yes&confirmeddelpaid=yes";
            for (const Response& refused :
                 {viewer.Post(path, query), viewer.Get(path + "?" + query)}) {
                EXPECT_EQ(refused.status, 403);
                EXPECT_NE(refused.body.find("閲覧のみのユーザーは変更できません。"),
                          std::string::npos);
            }
            if (IsConversion(path))
                continue;
            // A GET asks; a post without the session's token, with another's or from
            // another site is refused.
            const Response asked = admin.Get(path + "?" + query);
            EXPECT_EQ(asked.status, 200);
            EXPECT_NE(asked.body.find("<form method=post action='" + path + "'"), std::string::npos)
                << asked.body;
            EXPECT_NE(asked.body.find("name=csrftoken value='" + admin.Token() + "'"),
                      std::string::npos);
            for (const Response& refused :
                 {admin.Post(path, query, false),
                  admin.Post(path, query + "&csrftoken=" + user.Token(), false),
                  admin.Post(path, query, true, "Origin: http://evil.example\r\n")})
                EXPECT_EQ(refused.status, 403);
        }
    }
    ExpectUnchanged(before);
    // No session: the session-expired page.
    web_kit::WebClient stranger(Port());
    EXPECT_NE(stranger.Get("invoicedelete?id=INV1").body.find("セッションが時間切れ"),
              std::string::npos);
}

// Ids that may name no record are refused whole, never cut; "/" and ".." are record keys
// like any other and stay inside the business.
TEST_F(WebRecordActionsTest, HostileIdsAreRefusedOrStayKeys) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    const auto before = Snapshot(SharedFolder());
    for (const std::string path : kActions) {
        SCOPED_TRACE(path);
        for (const std::string& id : {std::string(300, 'a'), std::string("")}) {
            EXPECT_EQ(Confirm(admin, path, id).status, 404);
        }
        // "INV2%00x" would be cut to an existing key.
        EXPECT_EQ(admin.Post(path, "id=INV2%00x&confirmed=yes").status, 404);
        EXPECT_EQ(admin.Get(path + "?id=INV2%00x").status, 404);
    }
    // The conversions carry the key encoded.
    Response moved = admin.Get("quoteco?id=" + Encode("Q/1 &x=") + "&type=" + Encode("a&b"));
    EXPECT_EQ(moved.status, 302);
    EXPECT_EQ(moved.Header("location"),
              "orderprop?type=a%26b&quoteid=Q%2F1%20%26x%3D&cncl=quotelist");
    EXPECT_EQ(admin.Get("orderci?id=ORD2").Header("location"),
              "invoiceprop?type=recorded&orderid=ORD2&cncl=orderlist");
    EXPECT_EQ(admin.Get("quoteci?id=Q1").Header("location"),
              "invoiceprop?type=recorded&quoteid=Q1&cncl=quotelist");
    ExpectUnchanged(before);
    for (const std::string path : kActions)
        for (const char* id : {"/", "..", "../Invoices/INV2", "../../Settings"}) {
            const Response answer = Confirm(admin, path, id);
            EXPECT_TRUE(answer.status == 302 || answer.status == 200) << path << id;
        }
    EXPECT_NE(StoredField("", kLListInvoices, "INV2", "Total"), kNone);
    // A thousand keys, empty items and repeats: each payment once, the invoice kept.
    std::string many = ",P1,,P1";
    for (int i = 0; i < 1000; ++i)
        many += ",X" + std::to_string(i);
    EXPECT_EQ(Confirm(admin, "paymentdeletefi", many).status, 302);
    EXPECT_EQ(StoredField("", kLListPayments, "P1", "Amount"), kNone);
    EXPECT_EQ(StoredField("", kLListPayments, "P2", "Amount"), "150");
    EXPECT_NE(StoredField("", kLListInvoices, "INV4", "Total"), kNone);
}

TEST_F(WebRecordActionsTest, EachActionChangesWhatItSays) {
    SetClientEnabled(true);
    // Items made today carry the service's date.
    time_t now = 0;
    LDateTime::SetDateTime(now, "2026-03-15", "09:00:00");
    setenv("TALLION_TEST_NOW", std::to_string(now).c_str(), 1);
    // Items-save: a discount line, a known code in other case, an empty code, a new code
    // twice (the first line wins), a price with its own decimals.
    SeedDocument(
        kLListInvoices, "INV5", {"割引", "a-1", "", "N-1", "N-1"},
        {{"Item4UnitValue", "12345"}, {"Item4UnitValueDigits", "3"}, {"Item4Description", "新品"}});
    SeedDocument(kLListCreditNotes, "CN2", {"C-9"});
    SeedRecord("", kLListCustomers, "過払", {{"Balance", "-200"}});
    SeedRecord(
        "", kLListPayments, "PAY9",
        {{"Customer", "過払"}, {"Amount", "200"}, {"InvoiceNumber", ""}, {"InvoiceAmounts", ""}});
    SeedDocument(kLListInvoices, "INV9", {"B-2"}, {{"Customer", "過払"}, {"Total", "300"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    tallion_test::ServicePipeClient desktop;
    ASSERT_TRUE(desktop.Connect());
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));

    // An item of a recurring invoice stays, with the warning; another goes, its documents
    // keep their lines.
    Response answer = Confirm(admin, "itemdelete", "A-1");
    EXPECT_NE(answer.body.find("定期請求に使われている可能性があるため、品目「A-1」を削除することが"
                               "できません。"),
              std::string::npos);
    EXPECT_EQ(StoredField("", kLListItems, "A-1", "Value"), "100");
    EXPECT_EQ(Confirm(admin, "itemdelete", "B-2").Header("location"), "itemlist");
    EXPECT_EQ(StoredField("", kLListItems, "B-2", "Value"), kNone);
    EXPECT_EQ(StoredField("", kLListInvoices, "INV1", "Item1Code"), "B-2");

    // Balance 0 against one minor unit.
    EXPECT_NE(admin.Get("customerdelete?id=" + Encode("山田商店"))
                  .body.find("選択した項目を削除します。よろしいですか？"),
              std::string::npos);
    EXPECT_NE(admin.Get("customerdelete?id=" + Encode("一円"))
                  .body.find("一円には未払金があります。この取引先を削除します。よろしいですか？"),
              std::string::npos);
    {
        // Another change holds the customer: the confirmed delete says it could not, and
        // the customer stays.
        LProfile business(nullptr, nullptr);
        const LDocumentClaim held(business, kLListCustomers, "一円");
        ASSERT_TRUE(held.IsHeld());
        answer = Confirm(admin, "customerdelete", "一円");
        EXPECT_NE(answer.body.find(kLBusinessBusyText), std::string::npos) << answer.body;
        EXPECT_EQ(StoredField("", kLListCustomers, "一円", "Balance"), "1");
    }
    EXPECT_EQ(Confirm(admin, "customerdelete", "一円").Header("location"), "customerlist");
    EXPECT_EQ(StoredField("", kLListCustomers, "一円", "Balance"), kNone);

    // A paid invoice takes both questions; the second posts both confirmations.
    answer = Confirm(admin, "invoicedelete", "INV1");
    EXPECT_NE(answer.body.find("この請求書は入金処理済みです。"), std::string::npos);
    EXPECT_NE(answer.body.find("name='confirmed' value='yes'"), std::string::npos) << answer.body;
    EXPECT_NE(StoredField("", kLListInvoices, "INV1", "Total"), kNone);
    answer = Confirm(admin, "invoicedelete", "INV1", "&confirmeddelpaid=yes");
    EXPECT_EQ(answer.Header("location"), "invoicelist?type=recorded");
    EXPECT_EQ(StoredField("", kLListInvoices, "INV1", "Total"), kNone);

    // Without an order on file: one "SyncItems" record per code and one wake-up (INV1's
    // one code woke it too); from an existing order, and an invoiced order: nothing.
    const auto wakes = [&] {
        int count = 0;
        for (tallion_test::PipeMessage message; desktop.Receive(message, 300);)
            count += message.header.kind == kServiceKindNotify &&
                     message.header.command == kWLNotifyWakeItemSync;
        return count;
    };
    ASSERT_EQ(SyncItems(), 1u);
    EXPECT_EQ(wakes(), 1);
    EXPECT_EQ(Confirm(admin, "invoicedelete", "INV2").status, 302);
    EXPECT_EQ(SyncItems(), 3u);
    EXPECT_EQ(wakes(), 1);
    EXPECT_EQ(Confirm(admin, "invoicedelete", "INV3").status, 302);
    EXPECT_EQ(Confirm(admin, "orderdelete", "ORD3").status, 302);
    EXPECT_EQ(SyncItems(), 3u);
    EXPECT_EQ(StoredField("", kLListOrders, "ORD3", "Total"), kNone);
    EXPECT_EQ(wakes(), 0);
    // The link client off: an open order queues nothing.
    SetClientEnabled(false);
    EXPECT_EQ(Confirm(admin, "orderdelete", "ORD2").status, 302);
    EXPECT_EQ(SyncItems(), 3u);
    EXPECT_EQ(StoredField("", kLListOrders, "ORD2", "Total"), kNone);

    // Quote, credit note, payment.
    EXPECT_EQ(Confirm(admin, "quotedelete", "Q1").Header("location"), "quotelist?type=recorded");
    EXPECT_EQ(StoredField("", kLListQuotes, "Q1", "Total"), kNone);
    EXPECT_EQ(Confirm(admin, "creditnotedelete", "CN1").status, 302);
    EXPECT_EQ(StoredField("", kLListCreditNotes, "CN1", "Total"), kNone);
    EXPECT_EQ(Confirm(admin, "paymentdelete", "PAY1").Header("location"), "paymentlist");
    EXPECT_EQ(StoredField("", kLListPayments, "PAY1", "Amount"), kNone);

    // Two payments of an invoice go, the invoice stays.
    answer = admin.Get("paymentdeletefi?id=P1,P2&type=all");
    EXPECT_NE(answer.body.find("この請求書に対する入金があります。それらも一緒に削除しますか？"),
              std::string::npos);
    EXPECT_NE(answer.body.find("<a id=confirmno href='invoicelist?type=all'>"), std::string::npos);
    EXPECT_EQ(admin.Post("paymentdeletefi", "id=P1%2CP2&confirmed=yes&type=all").Header("location"),
              "invoicelist?type=all");
    EXPECT_EQ(StoredField("", kLListPayments, "P1", "Amount"), kNone);
    EXPECT_EQ(StoredField("", kLListPayments, "P2", "Amount"), kNone);
    EXPECT_NE(StoredField("", kLListInvoices, "INV4", "Total"), kNone);

    // The customer's unallocated payment covers the invoice.
    EXPECT_NE(admin.Get("invoiceapplypayment?id=INV9")
                  .body.find("取引先には過払い金があります。この請求書に適用しますか？"),
              std::string::npos);
    EXPECT_EQ(Confirm(admin, "invoiceapplypayment", "INV9").Header("location"),
              "invoicelist?type=recorded");
    EXPECT_EQ(StoredField("", kLListInvoices, "INV9", "AmountPaid"), "200");

    // Items-save: exactly one item, from the first line of its code; back to "onok".
    answer = admin.Post("invoiceitemssave",
                        "id=INV5&confirmed=yes&onok=" + Encode("invoicelist?type=all"));
    EXPECT_EQ(answer.Header("location"), "invoicelist?type=all");
    EXPECT_EQ(StoredField("", kLListItems, "N-1", "Description"), "新品");
    EXPECT_EQ(StoredField("", kLListItems, "N-1", "Value"), "12345");
    EXPECT_EQ(StoredField("", kLListItems, "N-1", "ValueDigits"), "3");
    EXPECT_EQ(StoredField("", kLListItems, "N-1", "LastUsed"), "2026-03-15");
    for (const char* absent : {"a-1", "割引", ""})
        EXPECT_EQ(StoredField("", kLListItems, absent, "Description"), kNone) << absent;
    std::set<std::string> items;
    LProfile business;
    LForEachRecord<LRecord>(
        LFileStoreListBase(business.GetDataStore(), kLListItems, kLListKeyField),
        [&](LRecord& item) {
            items.insert(item.GetPrimaryKey());
            return true;
        });
    EXPECT_EQ(items, (std::set<std::string>{"A-1", "N-1"}));
    // A credit note's new item gets no "LastUsed"; without "onok" back to its list.
    answer = Confirm(admin, "creditnoteitemssave", "CN2");
    EXPECT_EQ(answer.Header("location"), "creditnotelist?type=recorded");
    EXPECT_EQ(StoredField("", kLListItems, "C-9", "Description"), "C-9");
    EXPECT_EQ(StoredField("", kLListItems, "C-9", "LastUsed"), kNone);
    // No document, nothing made.
    EXPECT_EQ(Confirm(admin, "orderitemssave", "NOPE").status, 302);
}

} // namespace
