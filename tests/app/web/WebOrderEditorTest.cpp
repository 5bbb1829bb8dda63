// The browser's order editor over HTTP against the running service: each button's outcome
// with and without unknown items, the checks and where they show, view-only accounts
// writing nothing, working copies that belong to the order opened, quote conversions that
// mark the quote only when the order is saved, edits of stored orders and drafts (stock
// and quote statuses), and "記録してFax送信" through the SMTP stand-in.
#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "app/web/LServiceEngine.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/web/ServicePipeClient.h"
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

namespace {

using web_kit::Encode;
using web_kit::Response;
using web_kit::StoredField;

const auto Submit = web_kit::EditorSubmit;

// A page address as the answer's script writes it ("&" as "\x26").
std::string Js(std::string text) {
    for (size_t at = 0; (at = text.find('&', at)) != std::string::npos; at += 4)
        text.replace(at, 1, "\\x26");
    return text;
}

class WebOrderEditorTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer();
        m_formHeader = {{"213", "2026-03-15"},
                        {"110", Encode("0$")},
                        {"115", Encode("1$売掛け（日数）")},
                        {"117", "30"},
                        {"123", Encode("0$デフォルト")}};
    }
    static constexpr const char* kNewOrder =
        "orderprop?onok=orderlist&oncancel=orderlist&type=recorded&dialogtype=order";
    void SeedOrder(const char* list, const char* key, const char* quantity,
                   const char* quote = "") {
        web_kit::SeedDocument(list, key, "山田商店", "2026-03-02", "3300",
                              std::string(quantity) + "|A1|部品|1000", {{"QuoteNumber", quote}});
    }
};

TEST_F(WebOrderEditorTest, NewOrderIsRecordedFromItsWorkingCopy) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    Response page = admin.Get(kNewOrder);
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("新規注文書"), std::string::npos);
    EXPECT_NE(page.body.find("help/ordermainweb.html"), std::string::npos);
    EXPECT_EQ(admin.Get("help/ordermainweb.html").status, 200);
    for (const char* button : {"記録してメール送信", "記録してFax送信", "記録して印刷",
                               "定期発行として保存", "下書きとして保存"})
        EXPECT_NE(page.body.find(std::string("value='") + button), std::string::npos) << button;
    // Each visit its own copy, dated today; the first page left by its Cancel takes only
    // its own.
    const std::string first = CopyOf(page);
    page = admin.Get(kNewOrder);
    const std::string copy = CopyOf(page);
    ASSERT_FALSE(copy.empty());
    EXPECT_NE(copy, first);
    LeaveByCancel(admin, "orderprop", first);
    EXPECT_EQ(Keys(kLListOrdersDrafts), std::vector<std::string>{copy});
    EXPECT_EQ(StoredField("", kLListOrdersDrafts, copy, "Date"), "2026-03-15");
    EXPECT_EQ(StoredField("", kLListOrdersDrafts, copy, "PaymentTerms"), "2");
    EXPECT_EQ(StoredField("", kLListOrdersDrafts, copy, "PaymentTermsDays"), "30");

    const std::string form = Form(copy, "山田商店", {"2|A1|部品|1,000", "1||作業|500"}) +
                             "&onok=orderlist%3Ftype%3Drecorded";
    EXPECT_EQ(admin.Post("orderprop", Submit("記録") + "&" + form, false).status, 403);
    const Response recorded = admin.Post("orderprop", Submit("記録") + "&" + form);
    EXPECT_NE(recorded.body.find("window.location = 'orderlist?type=recorded'"), std::string::npos)
        << recorded.body;
    EXPECT_EQ(Keys(kLListOrdersDrafts), std::vector<std::string>{});
    const std::vector<std::string> orders = Keys(kLListOrders);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(StoredField("", kLListOrders, orders[0], "Total"), "2750");
    EXPECT_EQ(StoredField("", kLListOrders, orders[0], "IsDraft"), "0");
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 8);
    ExpectNoWorkingCopyField();
    // The copy is gone: a second post of it records nothing.
    EXPECT_NE(admin.Post("orderprop", Submit("記録") + "&" + form).body.find("開き直して"),
              std::string::npos);
    EXPECT_EQ(Keys(kLListOrders).size(), 1u);
}

// Where each button sends the browser, with every line known and with an unknown item.
TEST_F(WebOrderEditorTest, EachButtonsOutcome) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const struct {
        const char* button;
        const char* known;
        const char* unknown;
    } cases[] = {
        {"記録", "window.location = 'orderlist?type=recorded'",
         "orderitemssave?type=recorded&onok=orderlist%3Ftype%3Drecorded"},
        {"記録して印刷", "orderprintview?type=recorded&key=", "orderprintview?type=recorded&key="},
        {"記録してメール送信", "window.location = 'recordemailinfo'",
         "orderitemssave?type=recorded&onok=recordemailinfo&oncancel=recordemailinfo"},
        {"下書きとして保存", "window.location = 'orderlist?type=recorded'",
         "orderitemssave?type=recorded&onok=orderlist%3Ftype%3Drecorded"},
        {"定期発行として保存", "window.location = 'orderschedulesave?type=recorded&id=DFT",
         "orderitemssave?type=recorded&onok=orderschedulesave%3Ftype%3Drecorded%26id%3DDFT"},
    };
    size_t recordedCount = 0;
    for (const auto& c : cases) {
        for (const bool unknown : {false, true}) {
            SCOPED_TRACE(std::string(c.button) + (unknown ? " unknown" : " known"));
            const std::string copy = CopyOf(admin.Get(kNewOrder));
            const Response answer = admin.Post(
                "orderprop",
                Submit(c.button) + "&" +
                    Form(copy, "山田商店",
                         {"1|A1|部品|1000", unknown ? "1|ZZ9|新品|500" : "1||作業|500"}));
            EXPECT_NE(answer.body.find(Js(unknown ? c.unknown : c.known)), std::string::npos)
                << answer.body;
            const std::string button = c.button;
            if (button.rfind("記録", 0) == 0) {
                EXPECT_EQ(Keys(kLListOrders).size(), ++recordedCount);
            }
            if (button == "下書きとして保存") {
                EXPECT_EQ(StoredField("", kLListOrdersDrafts, copy, "IsDraft"), "1");
                EXPECT_EQ(StoredField("", kLListOrdersDrafts, copy, "WebWorkingCopy"), "<none>");
            }
            if (button == "定期発行として保存") {
                EXPECT_NE(StoredField("", kLListOrdersDrafts, copy, "WebWorkingCopy"), "<none>");
            }
        }
    }
    // The e-mail step holds the order's values, encoded, and no business folder.
    const Response dialog = admin.Get("recordemailinfo");
    EXPECT_EQ(dialog.status, 200);
    EXPECT_NE(dialog.body.find("山田商店にこのメールアドレスを保存"), std::string::npos);
}

TEST_F(WebOrderEditorTest, ChecksShowTheirTextsAndWriteNothing) {
    web_kit::SeedRecord("", kLListQuotes, "Q1", {{"Customer", "山田商店"}, {"Status", "0"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string copy = CopyOf(admin.Get(kNewOrder));
    const auto before = web_kit::Snapshot(SharedFolder());
    const struct {
        const char* name;
        std::string extra;
        const char* message;
        const char* where;
    } cases[] = {
        {"date 30 February", "213=2024-02-30", "有効な注文日を入力してください。", "box"},
        {"no date", "213=", "有効な注文日を入力してください。", "box"},
        {"days -3", "117=-3", "日数には正数を入力してください。", "box"},
        {"days letters", "117=abc", "日数には正数を入力してください。", "box"},
        {"no customer", "109=", "取引先名を入力してください。", "107"},
        {"long customer", "109=" + std::string(300, 'a'), "取引先名が長すぎます", "107"},
        {"terms outside", "115=7$x", "一覧から選択してください。", "115"},
        {"tax outside", "123=5$x", "一覧から選択してください。", "123"},
        {"quote naming none", "110=" + Encode("1$Q9"), "一覧から選択してください。", "110"},
        {"no rows", "iRowLength=-4", "未入力の文書は保存することができません。", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Response answer = web_kit::ExpectRefused(
            admin, "orderprop",
            Submit("記録") + "&" + Form(copy, "山田商店", {"1|A1|部品|1000"}, {c.extra}),
            c.message);
        const std::string where = c.where;
        // The order editor shows the date and days in an error box, the rest at the control.
        if (where == "box") {
            EXPECT_NE(answer.body.find("LPopupBoxError("), std::string::npos) << answer.body;
            EXPECT_EQ(answer.body.find("LPopupControlMessage"), std::string::npos);
        } else if (!where.empty()) {
            EXPECT_NE(answer.body.find("LPopupControlMessage('" + where + "'"), std::string::npos)
                << answer.body;
        }
    }
    // A draft takes an empty customer, not a name too long for a key.
    EXPECT_NE(admin
                  .Post("orderprop", Submit("下書きとして保存") + "&" +
                                         Form(copy, std::string(300, 'a'), {"1|A1|部品|1000"}))
                  .body.find("取引先名が長すぎます"),
              std::string::npos);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    // A quote value without "$" names no quote; an empty customer is a draft's right.
    const Response draft =
        admin.Post("orderprop", Submit("下書きとして保存") + "&" +
                                    Form(copy, "", {"1|A1|部品|1000"}, {"110=Q1"}));
    EXPECT_NE(draft.body.find("window.location = 'orderlist?type=recorded'"), std::string::npos)
        << draft.body;
    EXPECT_EQ(StoredField("", kLListOrdersDrafts, copy, "QuoteNumber"), "");
    EXPECT_EQ(StoredField("", kLListQuotes, "Q1", "Status"), "0");
}

TEST_F(WebOrderEditorTest, ViewOnlyAccountsSeeTheOrderAndWriteNothing) {
    SeedOrder(kLListOrders, "2001", "3");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient viewer = SignedIn("viewer@example.jp");
    const auto before = web_kit::Snapshot(SharedFolder());
    const Response page = viewer.Get("orderprop?type=recorded&id=2001&oldrate=false");
    ASSERT_NO_FATAL_FAILURE(web_kit::ExpectViewOnlyPage(
        page, "2001", {"記録してFax送信", "記録して印刷", "記録してメール送信"}));
    for (const char* offered : {"定期発行として保存", "下書きとして保存"})
        EXPECT_NE(page.body.find(std::string("value='") + offered), std::string::npos) << offered;
    // The quote number is read-only text.
    EXPECT_NE(page.body.find("id=quotekey"), std::string::npos);
    EXPECT_EQ(page.body.find("<select id=110"), std::string::npos);
    for (const char* query : {"", "quoteid=Q1", "id=2001&quoteid=Q1"})
        EXPECT_EQ(viewer.Get(std::string("orderprop?") + query).status, 200);
    web_kit::ExpectNoButtonGoesOn(viewer, "orderprop",
                                  {"記録", "記録して印刷", "記録してメール送信", "記録してFax送信",
                                   "下書きとして保存", "定期発行として保存", "キャンセル"},
                                  Form("2001", "山田商店", {"5|A1|部品|1000"}), {"order"});
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
}

// Open order A, then order B: B is shown and saved as B, A's copy left for its tab.
TEST_F(WebOrderEditorTest, WorkingCopyBelongsToTheOrderOpened) {
    SeedOrder(kLListOrders, "2001", "3");
    SeedOrder(kLListOrders, "2002", "4");
    web_kit::SeedRecord("", kLListOrders, "2002", {{"Customer", "鈴木商会"}});
    web_kit::SeedRecord("", kLListCustomers, "鈴木商会", {{"Balance", "0"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string first = CopyOf(admin.Get("orderprop?type=recorded&id=2001&oldrate=false"));
    Response page = admin.Get("orderprop?type=recorded&id=2002&oldrate=false");
    const std::string second = CopyOf(page);
    ASSERT_NE(second, first);
    EXPECT_NE(page.body.find("value='鈴木商会'"), std::string::npos);
    // A's copy stays for its tab.
    EXPECT_EQ(KeySet(kLListOrdersDrafts), (std::set<std::string>{first, second}));
    // Back on A: a copy of A again (and the title names A).
    page = admin.Get("orderprop?type=recorded&id=2001&oldrate=false");
    EXPECT_NE(page.body.find("注文書を編集 [2001]"), std::string::npos);
    EXPECT_EQ(page.body.find("value='鈴木商会'"), std::string::npos);
    const std::string third = CopyOf(page);
    // Reloading the page of its own copy keeps it.
    EXPECT_EQ(CopyOf(admin.Get("orderprop?type=recorded&id=" + third)), third);
    page = admin.Get("orderprop?type=recorded&id=2002&oldrate=false");
    const std::string fourth = CopyOf(page);
    const Response saved = admin.Post(
        "orderprop", Submit("記録") + "&" + Form(fourth, "鈴木商会", {"6|A1|部品|1000"}));
    EXPECT_NE(saved.body.find("window.location = 'orderlist"), std::string::npos) << saved.body;
    EXPECT_EQ(Keys(kLListOrders), (std::vector<std::string>{"2001", "2002"}));
    EXPECT_EQ(std::stod(StoredField("", kLListOrders, "2002", "Item1Qty")), 6);
    EXPECT_EQ(std::stod(StoredField("", kLListOrders, "2001", "Item1Qty")), 3);
    // Stock: the former 4 back, the new 6 out.
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 8);
    EXPECT_EQ(KeySet(kLListOrdersDrafts), (std::set<std::string>{first, second, third}));
    // The session's copies stay for their tabs through another editor and the list, and go
    // with the session; a draft the desktop saved under a copy's key after it went stays.
    const std::string invoiceCopy = CopyOf(admin.Get("invoiceprop"));
    ASSERT_FALSE(invoiceCopy.empty());
    const std::string fifth = CopyOf(admin.Get(kNewOrder));
    ASSERT_EQ(admin.Get("orderlist?type=all").status, 200);
    EXPECT_EQ(KeySet(kLListOrdersDrafts), (std::set<std::string>{first, second, third, fifth}));
    EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{invoiceCopy});
    LeaveByCancel(admin, "orderprop", fifth);
    web_kit::SeedRecord("", kLListOrdersDrafts, fifth, {{"Customer", "デスクトップ"}});
    ASSERT_EQ(admin.Post("logoff", "").status, 200);
    EXPECT_EQ(Keys(kLListOrdersDrafts), std::vector<std::string>{fifth});
    EXPECT_EQ(StoredField("", kLListOrdersDrafts, fifth, "Customer"), "デスクトップ");
    EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{});
    ExpectNoWorkingCopyField();
}

// "quoteco" lands on the editor with the quote converted; the quote is marked when the
// order is saved, not when the page opens. A quote naming none converts nothing.
TEST_F(WebOrderEditorTest, QuoteConversionMarksTheQuoteWhenSaved) {
    web_kit::SeedRecord("", kLListCustomers, "鈴木商会",
                        {{"Balance", "0"}, {"PaymentTerms", "1"}, {"PaymentTermsDays", "10"}});
    web_kit::SeedDocument(kLListQuotes, "Q1", "鈴木商会", "2026-02-20", "", "2|A1|部品|1000",
                          {{"Status", "0"}, {"SalesPerson", "佐藤"}, {"Item1TaxRate", "1"}});
    web_kit::SeedRecord("", kLListQuotes, "Q2", {{"Customer", "山田商店"}, {"Status", "1"}});
    web_kit::SeedRecord("", kLListQuotes, "Q3", {{"Customer", "山田商店"}, {"Status", "0"}});
    SeedOrder(kLListOrders, "2001", "3", "Q2");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string target = "orderprop?type=recorded&quoteid=Q1&cncl=quotelist";
    ASSERT_EQ(admin.Get("quoteco?type=recorded&id=Q1").Header("location"), target);
    Response page = admin.Get(target);
    const std::string copy = CopyOf(page);
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(StoredField("", kLListOrdersDrafts, copy, "QuoteNumber"), "Q1");
    EXPECT_EQ(StoredField("", kLListOrdersDrafts, copy, "Date"), "2026-02-20");
    EXPECT_EQ(StoredField("", kLListOrdersDrafts, copy, "PaymentTerms"), "1");
    EXPECT_EQ(StoredField("", kLListOrdersDrafts, copy, "PaymentTermsDays"), "10");
    // The line's tax index became the tax's rate.
    EXPECT_NE(StoredField("", kLListOrdersDrafts, copy, "Item1TaxRate").find('/'),
              std::string::npos);
    EXPECT_NE(page.body.find("selected>Q1</option>"), std::string::npos);
    EXPECT_EQ(StoredField("", kLListQuotes, "Q1", "Status"), "0");
    // A reload of the address is a page of its own, with its own copy of the conversion.
    const std::string reloaded = CopyOf(admin.Get(target));
    EXPECT_NE(reloaded, copy);
    EXPECT_EQ(StoredField("", kLListOrdersDrafts, reloaded, "QuoteNumber"), "Q1");
    LeaveByCancel(admin, "orderprop", reloaded);
    // Cancel goes back to the quote list; the quote stays open.
    const Response cancel = admin.Post("orderprop?type=recorded&quoteid=Q1&cncl=quotelist",
                                       Submit("キャンセル") + "&id=" + copy);
    EXPECT_NE(cancel.body.find("quotelist?type=recorded"), std::string::npos) << cancel.body;
    EXPECT_EQ(Keys(kLListOrdersDrafts), std::vector<std::string>{});
    EXPECT_EQ(StoredField("", kLListQuotes, "Q1", "Status"), "0");

    // A conversion left for another order: that order's save leaves the quote open.
    CopyOf(admin.Get(target));
    const std::string other = CopyOf(admin.Get("orderprop?type=recorded&id=2001&oldrate=false"));
    admin.Post("orderprop",
               Submit("記録") + "&" +
                   Form(other, "山田商店", {"3|A1|部品|1000"}, {"110=" + Encode("1$Q2")}));
    EXPECT_EQ(StoredField("", kLListOrders, "2001", "QuoteNumber"), "Q2");
    EXPECT_EQ(StoredField("", kLListQuotes, "Q1", "Status"), "0");

    const std::string again = CopyOf(admin.Get(target));
    admin.Post("orderprop",
               Submit("記録") + "&" +
                   Form(again, "鈴木商会", {"2|A1|部品|1000"}, {"110=" + Encode("1$Q1")}));
    EXPECT_EQ(StoredField("", kLListQuotes, "Q1", "Status"), "1");
    ASSERT_EQ(Keys(kLListOrders).size(), 2u);

    // A stored order's quote changed: the new one ordered, the former one open again.
    const std::string edit = CopyOf(admin.Get("orderprop?type=recorded&id=2001&oldrate=false"));
    admin.Post("orderprop",
               Submit("記録") + "&" +
                   Form(edit, "山田商店", {"3|A1|部品|1000"}, {"110=" + Encode("2$Q3")}));
    EXPECT_EQ(StoredField("", kLListOrders, "2001", "QuoteNumber"), "Q3");
    EXPECT_EQ(StoredField("", kLListQuotes, "Q3", "Status"), "1");
    EXPECT_EQ(StoredField("", kLListQuotes, "Q2", "Status"), "0");

    // "quoteid" naming no quote: a new, empty order.
    page = admin.Get("orderprop?type=recorded&quoteid=NOPE&cncl=quotelist");
    EXPECT_EQ(StoredField("", kLListOrdersDrafts, CopyOf(page), "QuoteNumber"), "<none>");
}

TEST_F(WebOrderEditorTest, DraftsKeepTheirKeyUntilRecorded) {
    SeedOrder(kLListOrdersDrafts, "DFT7", "2");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    std::string copy = CopyOf(admin.Get("orderprop?type=draft&id=DFT7&oldrate=false"));
    ASSERT_NE(copy, "DFT7");
    admin.Post("orderprop",
               Submit("下書きとして保存") + "&" + Form(copy, "山田商店", {"5|A1|部品|1000"}));
    EXPECT_EQ(Keys(kLListOrdersDrafts), std::vector<std::string>{"DFT7"});
    EXPECT_EQ(std::stod(StoredField("", kLListOrdersDrafts, "DFT7", "Item1Qty")), 5);
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 10);
    // Recorded: a new number, the draft gone, stock taken.
    copy = CopyOf(admin.Get("orderprop?type=draft&id=DFT7&oldrate=false"));
    admin.Post("orderprop", Submit("記録") + "&" + Form(copy, "山田商店", {"5|A1|部品|1000"}));
    EXPECT_EQ(Keys(kLListOrdersDrafts), std::vector<std::string>{});
    ASSERT_EQ(Keys(kLListOrders).size(), 1u);
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 5);
    ExpectNoWorkingCopyField();
}

// "記録してFax送信" mails the order to the number at the fax gateway; a customer without a
// number gets the error box and the order stays recorded, once: pressing again after the
// number was entered sends it without recording it a second time.
TEST_F(WebOrderEditorTest, FaxGoesToTheGatewayAndAFailureKeepsTheOrderOnce) {
    StartMail();
    ASSERT_TRUE(LUserSettingSetString("Fax", "Gateway", "fax.example.test"));
    web_kit::SeedRecord("", kLListCustomers, "鈴木商会",
                        {{"Balance", "0"}, {"Fax", "03-1234-5678"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    std::string copy = CopyOf(admin.Get(kNewOrder));
    Response answer = admin.Post("orderprop", Submit("記録してFax送信") + "&" +
                                                  Form(copy, "鈴木商会", {"1|A1|部品|1000"}));
    EXPECT_NE(answer.body.find("window.location = 'orderlist?type=recorded'"), std::string::npos)
        << answer.body;
    std::vector<std::string> messages = net_test::StoredMessages(m_store);
    ASSERT_EQ(messages.size(), 1u);
    const std::string envelope = net_test::ReadFile(messages[0] + "/envelope.txt");
    EXPECT_NE(envelope.find("03-1234-5678@fax.example.test"), std::string::npos) << envelope;
    EXPECT_EQ(Keys(kLListOrders).size(), 1u);
    EXPECT_EQ(Keys(kLListOrdersDrafts), std::vector<std::string>{});

    copy = CopyOf(admin.Get(kNewOrder));
    const std::string form = Form(copy, "山田商店", {"2|A1|部品|1000"});
    answer = admin.Post("orderprop", Submit("記録してFax送信") + "&" + form);
    EXPECT_NE(answer.body.find("山田商店にFaxを送信することができませんでした。この取引先のFax番号"
                               "を最初に入力してください。"),
              std::string::npos)
        << answer.body;
    EXPECT_EQ(answer.body.find("window.location"), std::string::npos);
    EXPECT_EQ(Keys(kLListOrders).size(), 2u);
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 7);
    // Letters only are no number either.
    web_kit::SeedRecord("", kLListCustomers, "山田商店", {{"Fax", "abc"}});
    answer = admin.Post("orderprop", Submit("記録してFax送信") + "&" + form);
    EXPECT_NE(answer.body.find("LPopupBoxError('Fax"), std::string::npos) << answer.body;
    EXPECT_EQ(Keys(kLListOrders).size(), 2u);
    web_kit::SeedRecord("", kLListCustomers, "山田商店", {{"Fax", "06-000-1111"}});
    answer = admin.Post("orderprop", Submit("記録してFax送信") + "&" + form);
    EXPECT_NE(answer.body.find("window.location = 'orderlist?type=recorded'"), std::string::npos)
        << answer.body;
    EXPECT_EQ(Keys(kLListOrders).size(), 2u);
    EXPECT_EQ(net_test::StoredMessages(m_store).size(), 2u);
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 7);
    EXPECT_EQ(Keys(kLListOrdersDrafts), std::vector<std::string>{});
    ExpectNoWorkingCopyField();
}

// An order kept at its recorded rates: locked, and its totals (page and the totals
// request naming the page's copy) stay those of the recorded rate.
TEST_F(WebOrderEditorTest, FormerRatesKeepTheRecordedTotals) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const auto total = web_kit::TotalText;
    web_kit::SetFirstTaxRate("8.000000/0.000000/0");
    const std::string copy = CopyOf(admin.Get(kNewOrder));
    admin.Post("orderprop", Submit("記録") + "&" + Form(copy, "山田商店", {"1||作業|1000"}));
    ASSERT_EQ(Keys(kLListOrders).size(), 1u);
    const std::string order = Keys(kLListOrders)[0];
    ASSERT_EQ(StoredField("", kLListOrders, order, "Total"), "1080");
    web_kit::SetFirstTaxRate("10.000000/0.000000/0");
    const std::string lines =
        "reservedpara=0&Qty0=1&UnitValue0=1000&Discount0=0&TaxName0=" + Encode("デフォルト");
    const std::string request = "pdltaxselchange?cbtax=0&itemcount=1&iDiscountFixed=-2";
    for (const auto& [oldRate, expected] : {std::pair{"true", 1080}, std::pair{"false", 1100}}) {
        SCOPED_TRACE(oldRate);
        const Response page =
            admin.Get("orderprop?type=recorded&id=" + order + "&oldrate=" + oldRate);
        EXPECT_NE(page.body.find(total(expected)), std::string::npos);
        EXPECT_NE(page.body.find(std::string("var bAllowEditing = ") +
                                 (std::string(oldRate) == "true" ? "false" : "true")),
                  std::string::npos);
        // Locked: the quote number as text, no buttons to add lines.
        EXPECT_EQ(page.body.find("id=quotekey") != std::string::npos,
                  std::string(oldRate) == "true");
        const Response answer =
            admin.Post(request + "&oldrate=" + oldRate + "&id=" + CopyOf(page), lines);
        EXPECT_NE(answer.body.find("textt=" + Encode(total(expected))), std::string::npos)
            << answer.body;
    }
    EXPECT_EQ(StoredField("", kLListOrders, order, "Total"), "1080");
}

// A name typed over a stored customer asks first; 801 makes a new customer of the order's
// salesperson and addresses, 800 renames the customer everywhere.
TEST_F(WebOrderEditorTest, ChangedCustomerNameAsksFirst) {
    SeedOrder(kLListOrders, "2001", "1");
    SeedOrder(kLListOrders, "2002", "1");
    web_kit::SeedRecord("", kLListSalesPerson, "佐藤", {});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    Response page = admin.Get("orderprop?type=recorded&id=2001&oldrate=false");
    // An order without a salesperson shows the first of the list.
    EXPECT_NE(page.body.find("value='佐藤'"), std::string::npos);
    std::string copy = CopyOf(page);
    const auto before = web_kit::Snapshot(SharedFolder());
    const std::string form = Form(copy, "新しい店<b>", {"1|A1|部品|1000"},
                                  {"120=" + Encode("田中"), "130=" + Encode("東京都\n千代田区")});
    Response answer = admin.Post("orderprop", Submit("記録") + "&" + form);
    EXPECT_NE(answer.body.find("ShowCustomerSaveOptions();"), std::string::npos) << answer.body;
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    answer = admin.Post("orderprop", Submit("記録") + "&" + form + "&rbg8=801&801=801");
    EXPECT_NE(answer.body.find("window.location"), std::string::npos) << answer.body;
    EXPECT_EQ(StoredField("", kLListOrders, "2001", "Customer"), "新しい店<b>");
    EXPECT_EQ(StoredField("", kLListCustomers, "新しい店<b>", "SalesPerson"), "田中");
    EXPECT_NE(StoredField("", kLListCustomers, "新しい店<b>", "FullAddress").find("千代田区"),
              std::string::npos);
    EXPECT_EQ(StoredField("", kLListCustomers, "山田商店", "Balance"), "0");

    copy = CopyOf(admin.Get("orderprop?type=recorded&id=2002&oldrate=false"));
    answer =
        admin.Post("orderprop", Submit("記録") + "&" + Form(copy, "山田商事", {"1|A1|部品|1000"}) +
                                    "&rbg8=800&800=800");
    EXPECT_NE(answer.body.find("window.location"), std::string::npos) << answer.body;
    EXPECT_EQ(StoredField("", kLListCustomers, "山田商店", "Balance"), "<none>");
    EXPECT_EQ(StoredField("", kLListOrders, "2002", "Customer"), "山田商事");
    EXPECT_EQ(StoredField("", kLListOrders, "2001", "Customer"), "新しい店<b>");
}

// With the inventory link on, a submit restarts the desktops' link sync and a recording
// that queued quantities wakes it.
TEST_F(WebOrderEditorTest, InventoryLinkNotifiesTheDesktops) {
    web_kit::SetInventoryLink(true);
    ASSERT_TRUE(StartService()) << Service().Errors();
    tallion_test::ServicePipeClient desktop;
    ASSERT_NO_FATAL_FAILURE(web_kit::ConnectDesktop(desktop));
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string copy = CopyOf(admin.Get(kNewOrder));
    admin.Post("orderprop", Submit("記録") + "&" + Form(copy, "山田商店", {"2|A1|部品|1000"}));
    EXPECT_EQ(web_kit::ReceiveNotices(desktop, 2),
              (std::vector<unsigned>{kWLNotifyRestartItemSync, kWLNotifyWakeItemSync}));
    EXPECT_EQ(Keys("SyncItems").size(), 1u);
    EXPECT_EQ(Keys(kLListOrders).size(), 1u);
}

} // namespace
