// The browser's quote editor over HTTP against the running service: what each button does
// (with and without unknown items), its checks shown at their controls, the working copy
// (one per session, always the quote asked for), edited recorded quotes and drafts, the
// customer question, view-only accounts writing nothing, a recording that fails, and
// "記録してメール送信" through the e-mail step to the SMTP stand-in.
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "llib/gen/LCharsets.h"
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <tuple>

namespace {

using web_kit::Encode;
using web_kit::Response;
using web_kit::StoredField;

std::string Repeat(const char* text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

const auto Submit = web_kit::EditorSubmit;

class WebQuoteEditorTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer();
        web_kit::SeedRecord("", kLListSalesPerson, "佐藤", {});
        m_formHeader = {{"213", "2026-03-15"},
                        {"120", Encode("佐藤")},
                        {"123", Encode("0$デフォルト")},
                        {"130", Encode("東京都\n千代田区")},
                        {"155", Encode("納期は相談")}};
    }
    // A new quote's page and its copy, then a submit of it.
    Response SubmitNew(web_kit::WebClient& client, const std::string& button,
                       const std::vector<std::string>& lines, const std::string& query = "") {
        const std::string copy = CopyOf(client.Get("quoteprop" + query));
        EXPECT_FALSE(copy.empty());
        return client.Post("quoteprop" + query,
                           Submit(button) + "&" + Form(copy, "山田商店", lines));
    }
    void SeedQuote(const char* list, const char* key, const char* customer) {
        web_kit::SeedDocument(list, key, customer, "2026-03-02", "1100", "1|A1|部品|1000");
    }
};

TEST_F(WebQuoteEditorTest, NewQuoteIsRecordedFromItsWorkingCopy) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    Response page = admin.Get("quoteprop?onok=quotelist&oncancel=quotelist&type=draft");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("新規見積書を追加"), std::string::npos);
    for (const char* button : {"記録", "記録して印刷", "記録してメール送信", "下書きとして保存"})
        EXPECT_NE(page.body.find(std::string("value='") + button + "'"), std::string::npos)
            << button;
    // The first salesperson, today's date, and no totals until there are lines.
    EXPECT_NE(page.body.find("value='佐藤'"), std::string::npos);
    EXPECT_NE(page.body.find("<div id=textt align=right style='display:none'>"), std::string::npos);
    // Each visit its own copy; the first page left by its Cancel takes only its own.
    const std::string first = CopyOf(page);
    page = admin.Get("quoteprop");
    const std::string copy = CopyOf(page);
    EXPECT_NE(copy, first);
    LeaveByCancel(admin, "quoteprop", first);
    ASSERT_NO_FATAL_FAILURE(ExpectNewWorkingCopy(copy, kLListQuotesDrafts));

    const std::string form = Form(copy, "山田商店", {"2|A1|部品|1,000", "1||作業|500"});
    // Without the token nothing runs.
    const auto before = web_kit::Snapshot(SharedFolder());
    EXPECT_EQ(admin.Post("quoteprop", Submit("記録") + "&" + form, false).status, 403);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);

    const Response recorded =
        admin.Post("quoteprop", Submit("記録") + "&" + form + "&onok=quotelist");
    EXPECT_NE(recorded.body.find("window.location = 'quotelist'"), std::string::npos)
        << recorded.body;
    EXPECT_EQ(Keys(kLListQuotesDrafts), std::vector<std::string>{});
    const std::vector<std::string> quotes = Keys(kLListQuotes);
    ASSERT_EQ(quotes.size(), 1u);
    const std::string key = quotes[0];
    // 2,500 and the default tax of 10 %; a quote takes nothing out of stock.
    EXPECT_EQ(StoredField("", kLListQuotes, key, "Total"), "2750");
    EXPECT_EQ(StoredField("", kLListQuotes, key, "IsDraft"), "0");
    EXPECT_EQ(StoredField("", kLListQuotes, key, "SalesPerson"), "佐藤");
    EXPECT_EQ(StoredField("", kLListQuotes, key, "Address"), "東京都\r\n千代田区");
    EXPECT_EQ(StoredField("", kLListQuotes, key, "Notes"), "納期は相談");
    EXPECT_EQ(StoredField("", kLListItems, "A1", "Quantity"), "10");
    EXPECT_EQ(StoredField("", kLListCustomers, "山田商店", "Balance"), "0");
    EXPECT_EQ(StoredField("", kLListCustomers, "山田商店", "LastMethod"), "4");
    EXPECT_EQ(StoredField("", kLListCustomers, "山田商店", "FullAddress"), "東京都\r\n千代田区");
    ExpectNoWorkingCopyField();
    // The copy's life ended: submitting it again writes nothing.
    const auto after = web_kit::Snapshot(SharedFolder());
    EXPECT_NE(admin.Post("quoteprop", Submit("記録") + "&" + form).body.find("開き直して"),
              std::string::npos);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), after);

    // The recorded quote's page shows its totals from the data layer.
    page = admin.Get("quoteprop?type=recorded&id=" + key + "&oldrate=false");
    EXPECT_NE(page.body.find("見積書編集"), std::string::npos);
    EXPECT_NE(page.body.find("合計：¥2,750"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("小計：¥2,500"), std::string::npos);
}

struct ButtonCase {
    const char* button;
    bool unknownItem;
    // The page the answer sends the browser to ("" none: the button's own list page);
    // "%K" stands for the saved key.
    std::string target;
    bool recorded;
};

TEST_F(WebQuoteEditorTest, EachButtonSavesAndSendsTheBrowserOn) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string itemsSave = "quoteitemssave?type=all\\x26onok=";
    const ButtonCase cases[] = {
        {"記録", false, "quotelist?type=all", true},
        {"記録", true, itemsSave + "quotelist\\x26oncancel=quotelist\\x26id=%K", true},
        {"記録して印刷", false, "quoteprintview?type=all\\x26key=%K\\x26cfm=1", true},
        // Printing does not ask about new items.
        {"記録して印刷", true, "quoteprintview?type=all\\x26key=%K\\x26cfm=1", true},
        {"記録してメール送信", false, "recordemailinfo", true},
        {"記録してメール送信", true,
         itemsSave + "recordemailinfo\\x26oncancel=recordemailinfo\\x26id=%K", true},
        {"下書きとして保存", false, "quotelist?type=all", false},
        {"下書きとして保存", true, itemsSave + "quotelist\\x26oncancel=quotelist\\x26id=%K", false},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.unknownItem ? " with a new item" : ""));
        const auto quotes = Keys(kLListQuotes);
        const auto drafts = Keys(kLListQuotesDrafts);
        const std::string copy = CopyOf(admin.Get("quoteprop?type=all"));
        const Response answer = admin.Post(
            "quoteprop?type=all",
            Submit(c.button) + "&" +
                Form(copy, "山田商店", {c.unknownItem ? "1|NEW1|新品|300" : "1|A1|部品|1000"}));
        const auto quotesAfter = Keys(kLListQuotes);
        const auto draftsAfter = Keys(kLListQuotesDrafts);
        std::string key;
        if (c.recorded) {
            ASSERT_EQ(quotesAfter.size(), quotes.size() + 1);
            EXPECT_EQ(draftsAfter, drafts);
            for (const std::string& k : quotesAfter)
                if (std::find(quotes.begin(), quotes.end(), k) == quotes.end())
                    key = k;
        } else {
            EXPECT_EQ(quotesAfter, quotes);
            ASSERT_EQ(draftsAfter.size(), drafts.size() + 1);
            key = copy;
            EXPECT_EQ(StoredField("", kLListQuotesDrafts, copy, "IsDraft"), "1");
        }
        std::string target = c.target;
        if (const size_t at = target.find("%K"); at != std::string::npos)
            target.replace(at, 2, key);
        EXPECT_NE(answer.body.find("window.location = '" + target + "'"), std::string::npos)
            << answer.body;
        // One redirect only.
        EXPECT_EQ(answer.body.find("window.location", answer.body.find("window.location") + 1),
                  std::string::npos)
            << answer.body;
        // The new item is saved only by the question's answer.
        EXPECT_EQ(StoredField("", kLListItems, "NEW1", "Description"), "<none>");
    }
    // The e-mail step's values are the last quote's, encoded, without a business folder.
    const Response mail = admin.Get("recordemailinfo");
    EXPECT_EQ(mail.status, 200);
    ExpectNoWorkingCopyField();
}

TEST_F(WebQuoteEditorTest, EditedQuotesKeepTheirNumberOrTakeTheNext) {
    SeedQuote(kLListQuotes, "3001", "山田商店");
    SeedQuote(kLListQuotesDrafts, "DFT7", "山田商店");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    // A recorded quote: "記録" keeps its number, the copy goes.
    std::string copy = CopyOf(admin.Get("quoteprop?type=recorded&id=3001&oldrate=false"));
    ASSERT_NE(copy, "3001");
    EXPECT_EQ(StoredField("", kLListQuotesDrafts, copy, "Customer"), "山田商店");
    admin.Post("quoteprop", Submit("記録") + "&" + Form(copy, "山田商店", {"3|A1|部品|1000"}));
    EXPECT_EQ(Keys(kLListQuotes), std::vector<std::string>{"3001"});
    EXPECT_EQ(StoredField("", kLListQuotes, "3001", "Total"), "3300");
    EXPECT_EQ(Keys(kLListQuotesDrafts), std::vector<std::string>{"DFT7"});
    // A draft saved as a draft: one draft, the edited one, with the new content.
    copy = CopyOf(admin.Get("quoteprop?type=draft&id=DFT7&oldrate=false"));
    admin.Post("quoteprop",
               Submit("下書きとして保存") + "&" + Form(copy, "山田商店", {"5|A1|部品|1000"}));
    EXPECT_EQ(Keys(kLListQuotesDrafts), std::vector<std::string>{"DFT7"});
    EXPECT_EQ(std::stod(StoredField("", kLListQuotesDrafts, "DFT7", "Item1Qty")), 5);
    // The draft recorded: the next number; the draft and its copy go.
    copy = CopyOf(admin.Get("quoteprop?type=draft&id=DFT7&oldrate=false"));
    admin.Post("quoteprop", Submit("記録") + "&" + Form(copy, "山田商店", {"2|A1|部品|1000"}));
    const std::vector<std::string> quotes = Keys(kLListQuotes);
    ASSERT_EQ(quotes.size(), 2u);
    EXPECT_EQ(Keys(kLListQuotesDrafts), std::vector<std::string>{});
    // A recorded quote saved as a draft stays as it was; the copy becomes a new draft.
    copy = CopyOf(admin.Get("quoteprop?type=recorded&id=3001&oldrate=false"));
    admin.Post("quoteprop",
               Submit("下書きとして保存") + "&" + Form(copy, "山田商店", {"9|A1|部品|1000"}));
    EXPECT_EQ(std::stod(StoredField("", kLListQuotes, "3001", "Item1Qty")), 3);
    EXPECT_EQ(Keys(kLListQuotesDrafts), std::vector<std::string>{copy});
    EXPECT_EQ(std::stod(StoredField("", kLListQuotesDrafts, copy, "Item1Qty")), 9);
    // Cancel of a new quote deletes its copy and gives its number back.
    const std::string number = StoredField("", kLListMisc, "Quote", "DraftNumber");
    const std::string fresh = CopyOf(admin.Get("quoteprop"));
    const Response cancel = admin.Post("quoteprop", Submit("キャンセル") + "&id=" + fresh);
    EXPECT_NE(cancel.body.find("window.location"), std::string::npos) << cancel.body;
    EXPECT_EQ(Keys(kLListQuotesDrafts), std::vector<std::string>{copy});
    EXPECT_EQ(StoredField("", kLListMisc, "Quote", "DraftNumber"), number);
    ExpectNoWorkingCopyField();
}

TEST_F(WebQuoteEditorTest, WorkingCopyIsAlwaysTheQuoteAskedFor) {
    SeedQuote(kLListQuotes, "3001", "山田商店");
    web_kit::SeedRecord("", kLListCustomers, "鈴木工業", {{"Balance", "0"}});
    SeedQuote(kLListQuotes, "3002", "鈴木工業");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    web_kit::WebClient other = SignedIn("admin@example.jp");
    // Quote A opened in one tab, quote B in another: B is shown, A's copy stays for its tab.
    const std::string copyA = CopyOf(admin.Get("quoteprop?type=recorded&id=3001&oldrate=false"));
    const Response pageB = admin.Get("quoteprop?type=recorded&id=3002&oldrate=false");
    const std::string copyB = CopyOf(pageB);
    ASSERT_NE(copyA, copyB);
    EXPECT_NE(pageB.body.find("value='鈴木工業'"), std::string::npos);
    EXPECT_EQ(KeySet(kLListQuotesDrafts), (std::set<std::string>{copyA, copyB}));
    // B's copy cannot be submitted by another session.
    const auto before = web_kit::Snapshot(SharedFolder());
    EXPECT_NE(other.Post("quoteprop", Submit("記録") + "&" + Form(copyB, "鈴木工業", {"7|A1|x|1"}))
                  .body.find("開き直して"),
              std::string::npos);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    // The page again keeps B's copy; B is saved as B, then A as A.
    EXPECT_EQ(CopyOf(admin.Get("quoteprop?type=recorded&id=" + copyB)), copyB);
    admin.Post("quoteprop", Submit("記録") + "&" + Form(copyB, "鈴木工業", {"4|A1|部品|1000"}));
    admin.Post("quoteprop", Submit("記録") + "&" + Form(copyA, "山田商店", {"7|A1|部品|1000"}));
    EXPECT_EQ(std::stod(StoredField("", kLListQuotes, "3002", "Item1Qty")), 4);
    EXPECT_EQ(std::stod(StoredField("", kLListQuotes, "3001", "Item1Qty")), 7);
    EXPECT_EQ(Keys(kLListQuotes), (std::vector<std::string>{"3001", "3002"}));
    EXPECT_EQ(Keys(kLListQuotesDrafts), std::vector<std::string>{});
    // The session's copies stay through another editor and the list, and go with the
    // session; a draft the desktop saved under the key of a copy that went stays.
    const std::string invoiceCopy = CopyOf(admin.Get("invoiceprop"));
    ASSERT_FALSE(invoiceCopy.empty());
    const std::string copy = CopyOf(admin.Get("quoteprop"));
    ASSERT_EQ(admin.Get("quotelist?type=all").status, 200);
    EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{invoiceCopy});
    EXPECT_EQ(Keys(kLListQuotesDrafts), std::vector<std::string>{copy});
    LProfile(nullptr, nullptr).GetQuotesDrafts().Delete(copy.c_str());
    web_kit::SeedRecord("", kLListQuotesDrafts, copy, {{"Customer", "デスクトップ"}});
    ASSERT_EQ(admin.Post("logoff", "").status, 200);
    EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{});
    EXPECT_EQ(StoredField("", kLListQuotesDrafts, copy, "Customer"), "デスクトップ");
    ExpectNoWorkingCopyField();
}

TEST_F(WebQuoteEditorTest, ViewOnlyAccountsSeeTheQuoteAndWriteNothing) {
    SeedQuote(kLListQuotes, "3001", "山田商店");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient viewer = SignedIn("viewer@example.jp");
    const auto before = web_kit::Snapshot(SharedFolder());
    const Response page = viewer.Get("quoteprop?type=recorded&id=3001&oldrate=false");
    ASSERT_NO_FATAL_FAILURE(
        web_kit::ExpectViewOnlyPage(page, "3001", {"記録して印刷", "記録してメール送信"}));
    EXPECT_NE(page.body.find("value='下書きとして保存'"), std::string::npos);
    EXPECT_EQ(page.body.find("品目を追加"), std::string::npos);
    EXPECT_EQ(viewer.Get("quoteprop").status, 200);
    // Every button, on the stored quote and on a key naming nothing.
    for (const char* id : {"3001", "DFT1"}) {
        SCOPED_TRACE(id);
        web_kit::ExpectNoButtonGoesOn(
            viewer, "quoteprop",
            {"記録", "記録して印刷", "記録してメール送信", "下書きとして保存", "キャンセル"},
            Form(id, "山田商店", {"1|NEW1|新品|1000"}), {"quote", "recordemailinfo"});
    }
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
}

struct BadInput {
    const char* name;
    std::string extra;
    // The control the message is shown at (-1: a box) and the message.
    int control;
    const char* message;
};

TEST_F(WebQuoteEditorTest, ChecksAreShownAtTheirControlsAndWriteNothing) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string copy = CopyOf(admin.Get("quoteprop"));
    const auto before = web_kit::Snapshot(SharedFolder());
    const BadInput cases[] = {
        {"no date", "213=", 213, "有効な見積書発行日を入力してください。"},
        {"date 30 February", "213=2024-02-30", 213, "有効な見積書発行日を入力してください。"},
        {"date of year 99999", "213=99999-1-1", 213, "有効な見積書発行日を入力してください。"},
        {"no customer", "109=", 107, "取引先名を入力してください。"},
        {"blank customer", "109=%20%20", 107, "取引先名を入力してください。"},
        {"long customer", "109=" + std::string(300, 'a'), 107, "取引先名が長すぎます"},
        {"long customer in kana", "109=" + Encode(Repeat("あ", 90)), 107, "取引先名が長すぎます"},
        {"tax outside", "123=5$x", 123, "一覧から選択してください。"},
        {"tax not a list value", "123=" + Encode("<script>"), 123, "一覧から選択してください。"},
        {"no rows", "iRowLength=-4", -1, "未入力の文書は保存することができません。"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        // The later value of a name is the one read.
        const std::string body =
            Submit("記録") + "&" + Form(copy, "山田商店", {"1|A1|部品|1000"}, {c.extra});
        const Response answer = web_kit::ExpectRefused(admin, "quoteprop", body, c.message);
        if (c.control >= 0) {
            EXPECT_NE(answer.body.find("LPopupControlMessage('" + std::to_string(c.control) +
                                       "', '" + c.message),
                      std::string::npos)
                << answer.body;
        }
        EXPECT_NE(answer.body.find("DisableSubmits(false)"), std::string::npos);
    }
    // A draft needs no customer or date, but a name that fits.
    const Response longDraft =
        admin.Post("quoteprop", Submit("下書きとして保存") + "&" +
                                    Form(copy, std::string(300, 'a'), {"1|A1|部品|1000"}));
    EXPECT_NE(longDraft.body.find("LPopupControlMessage('107', '取引先名が長すぎます"),
              std::string::npos);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    admin.Post("quoteprop",
               Submit("下書きとして保存") + "&" + Form(copy, "", {"1|A1|部品|1000"}, {"213="}));
    EXPECT_EQ(StoredField("", kLListQuotesDrafts, copy, "Customer"), "");
    EXPECT_EQ(Keys(kLListCustomers), std::vector<std::string>{"山田商店"});
}

// Quote numbers of the address that name no quote, or are no key, open a new quote.
TEST_F(WebQuoteEditorTest, BadQuoteNumbersOpenANewQuote) {
    SeedQuote(kLListQuotes, "3001", "山田商店");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    for (const std::string& id :
         {std::string("9999"), std::string("3001%24"), std::string("..%2F3001"),
          std::string("%2Fetc%2Fpasswd"), std::string(300, '3'), Encode("見積書<script>")}) {
        SCOPED_TRACE(id);
        const Response page = admin.Get("quoteprop?type=" + Encode("<x>") + "&id=" + id);
        ASSERT_EQ(page.status, 200);
        const std::string copy = CopyOf(page);
        EXPECT_EQ(copy.rfind("DFT", 0), 0u) << copy;
        EXPECT_EQ(page.body.find("value='山田商店'"), std::string::npos);
        EXPECT_EQ(page.body.find("<x>"), std::string::npos);
        EXPECT_EQ(page.body.find("<script>"), std::string::npos);
        EXPECT_EQ(KeySet(kLListQuotesDrafts).count(copy), 1u);
    }
    // Six pages: the session keeps the newest five copies.
    EXPECT_EQ(Keys(kLListQuotesDrafts).size(), 5u);
    EXPECT_EQ(Keys(kLListQuotes), std::vector<std::string>{"3001"});
}

// A quote's texts reach the page as text, whatever they hold.
TEST_F(WebQuoteEditorTest, HostileTextsOfAQuoteStayText) {
    const std::string script = "<script>alert(1)</script>";
    web_kit::SeedRecord("", kLListCustomers, "'><b>x", {{"Balance", "0"}});
    web_kit::SeedRecord("", kLListSalesPerson, "\"" + script, {});
    web_kit::SeedDocument(kLListQuotes, "3001", "'><b>x", "2026-03-02", "",
                          "1|A1|\"><img src=x onerror=alert(1)>|1000",
                          {{"SalesPerson", "';" + script},
                           {"Address", "</textarea>" + script},
                           {"Notes", "</textarea>" + script},
                           {"NotesIternal", "%s%n%%"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const Response page = admin.Get("quoteprop?type=recorded&id=3001&oldrate=false");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find(script), std::string::npos);
    EXPECT_EQ(page.body.find("<img src=x"), std::string::npos);
    EXPECT_EQ(page.body.find("'><b>x"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;/textarea&gt;&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.body.find("%s%n%%"), std::string::npos);
}

TEST_F(WebQuoteEditorTest, ChangedCustomerNameAsksFirst) {
    // A stored name longer than a customer's (a quote of another program's data): the
    // question's texts pass the cut inside its characters.
    const std::string former = Repeat("旧", 150);
    SeedQuote(kLListQuotes, "3001", former.c_str());
    SeedQuote(kLListQuotes, "3002", "山田商店");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    std::string copy = CopyOf(admin.Get("quoteprop?type=recorded&id=3001&oldrate=false"));
    const std::string form = Form(copy, "新規商事", {"1|A1|部品|1000"});
    const auto before = web_kit::Snapshot(SharedFolder());
    Response answer = admin.Post("quoteprop", Submit("記録") + "&" + form);
    EXPECT_NE(answer.body.find("ShowCustomerSaveOptions();"), std::string::npos) << answer.body;
    EXPECT_EQ(answer.body.find("window.location"), std::string::npos);
    EXPECT_TRUE(LIsValidUTF8(answer.body.data(), answer.body.size()));
    // Each text at most 259 bytes, cut at a whole character.
    for (const char* start :
         {"UpdateCustSaveRadioOption(800, '", "UpdateCustSaveRadioOption(801, '", ", 900, '"}) {
        const size_t at = answer.body.find(start);
        ASSERT_NE(at, std::string::npos) << start;
        const size_t from = at + strlen(start);
        const std::string label = answer.body.substr(from, answer.body.find('\'', from) - from);
        EXPECT_LE(label.size(), 259u) << start;
        EXPECT_GE(label.size(), 257u) << start;
        EXPECT_TRUE(LIsValidUTF8(label.data(), label.size())) << label;
    }
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    // 801: the new customer is made with the quote.
    admin.Post("quoteprop", Submit("記録") + "&" + form + "&rbg8=801&801=801");
    EXPECT_EQ(StoredField("", kLListQuotes, "3001", "Customer"), "新規商事");
    EXPECT_EQ(StoredField("", kLListCustomers, "新規商事", "SalesPerson"), "佐藤");
    EXPECT_EQ(StoredField("", kLListCustomers, "新規商事", "FullAddress"), "東京都\r\n千代田区");
    // 800: the customer is renamed everywhere.
    copy = CopyOf(admin.Get("quoteprop?type=recorded&id=3002&oldrate=false"));
    answer =
        admin.Post("quoteprop", Submit("記録") + "&" + Form(copy, "改名商事", {"1|A1|部品|1000"}) +
                                    "&rbg8=800&800=800");
    EXPECT_NE(answer.body.find("window.location"), std::string::npos) << answer.body;
    EXPECT_EQ(StoredField("", kLListQuotes, "3002", "Customer"), "改名商事");
    EXPECT_EQ(StoredField("", kLListCustomers, "山田商店", "Balance"), "<none>");
    EXPECT_NE(StoredField("", kLListCustomers, "改名商事", "Balance"), "<none>");
}

// A recording that fails says so and keeps the copy, to submit again.
TEST_F(WebQuoteEditorTest, FailedRecordingKeepsTheWorkingCopy) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string copy = CopyOf(admin.Get("quoteprop"));
    const std::string form = Form(copy, "山田商店", {"1|A1|部品|1000"});
    // The recorded quotes cannot be written.
    const std::string quotes = LProfile(nullptr, nullptr).GetQuotes().GetListFolder();
    rmdir(quotes.c_str());
    std::ofstream(quotes) << "x";
    const Response failed = admin.Post("quoteprop", Submit("記録") + "&" + form);
    EXPECT_NE(failed.body.find("LPopupBoxError('見積書を保存できませんでした。')"),
              std::string::npos)
        << failed.body;
    EXPECT_EQ(failed.body.find("window.location"), std::string::npos);
    EXPECT_EQ(Keys(kLListQuotes), std::vector<std::string>{});
    EXPECT_EQ(Keys(kLListQuotesDrafts), std::vector<std::string>{copy});
    unlink(quotes.c_str());
    const Response recorded = admin.Post("quoteprop", Submit("記録") + "&" + form);
    EXPECT_NE(recorded.body.find("window.location = 'quotelist?type=recorded'"), std::string::npos)
        << recorded.body;
    EXPECT_EQ(Keys(kLListQuotes).size(), 1u);
    EXPECT_EQ(Keys(kLListQuotesDrafts), std::vector<std::string>{});
    ExpectNoWorkingCopyField();
}

// A quote recorded at 8 %, the rate then 10 %: kept at its recorded rates, the page and the
// totals the script fetches for the session's own copy stay at 8 %; otherwise 10 %.
TEST_F(WebQuoteEditorTest, FormerRatesTotalFromTheSessionsWorkingCopy) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    web_kit::SetFirstTaxRate("8.000000/0.000000/0");
    ASSERT_NE(SubmitNew(admin, "記録", {"1||作業|1000"}).body.find("window.location"),
              std::string::npos);
    const std::string key = Keys(kLListQuotes).at(0);
    ASSERT_EQ(StoredField("", kLListQuotes, key, "Total"), "1080");
    web_kit::SetFirstTaxRate("10.000000/0.000000/0");
    const std::string lines =
        "reservedpara=0&Qty0=1&UnitValue0=1000&Discount0=0&TaxName0=" + Encode("デフォルト");
    const std::string request = "pdltaxselchange?cbtax=0&itemcount=1&iDiscountFixed=-2";
    for (const auto& [oldRate, pagesCopy, expected] :
         {std::tuple{"true", true, "1,080"}, std::tuple{"false", true, "1,100"},
          std::tuple{"true", false, "1,100"}}) {
        SCOPED_TRACE(std::string(oldRate) + (pagesCopy ? " page's copy" : " record's key"));
        const Response page =
            admin.Get("quoteprop?type=recorded&id=" + key + "&oldrate=" + oldRate);
        const std::string copy = CopyOf(page);
        ASSERT_FALSE(copy.empty());
        if (pagesCopy) {
            EXPECT_NE(page.body.find(std::string("合計：¥") + expected), std::string::npos);
        }
        const Response answer =
            admin.Post(request + "&oldrate=" + oldRate + "&id=" + (pagesCopy ? copy : key), lines);
        EXPECT_NE(answer.body.find("textt=" + Encode(std::string("合計：¥") + expected)),
                  std::string::npos)
            << answer.body;
    }
    EXPECT_EQ(StoredField("", kLListQuotes, key, "Total"), "1080");
}

class WebQuoteEditorMailTest : public web_kit::InvoicePagesTest {};

TEST_F(WebQuoteEditorMailTest, RecordAndEmailGoesThroughTheEmailDialog) {
    StartMail();
    web_kit::SeedRecord("", kLListCustomers, "A&B=%",
                        {{"Balance", "0"}, {"Email", "ab@example.test"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    const std::string copy = CopyOf(admin.Get("quoteprop?type=all"));
    const std::string form = "id=" + copy + "&109=" + Encode("A&B=%") +
                             "&213=2026-03-15&123=0%24&iDiscountFixed=-2&iRowLength=1" +
                             "&400=1&401=&402=" + Encode("作業") + "&403=1000";
    const Response recorded =
        admin.Post("quoteprop?type=all", Submit("記録してメール送信") + "&" + form);
    EXPECT_NE(recorded.body.find("window.location = 'recordemailinfo'"), std::string::npos)
        << recorded.body;
    EXPECT_EQ(Sent(), 0u);
    const Response dialog = admin.Get("recordemailinfo");
    ASSERT_EQ(dialog.status, 200);
    EXPECT_NE(dialog.body.find("value='ab@example.test'"), std::string::npos);
    EXPECT_NE(dialog.body.find("A&amp;B=%にこのメールアドレスを保存"), std::string::npos);
    const Response sent =
        admin.Post("recordemailinfo", "submit=%20%20OK%20%20&101=" + Encode("ab@example.test"));
    EXPECT_NE(sent.body.find("window.location = 'quotelist?type=all'"), std::string::npos)
        << sent.body;
    ASSERT_EQ(Sent(), 1u);
    const std::vector<std::string> quotes = Keys(kLListQuotes);
    ASSERT_EQ(quotes.size(), 1u);
    const std::vector<std::string> messages = net_test::StoredMessages(m_store);
    EXPECT_NE(net_test::ReadFile(messages[0] + "/subject.txt").find(quotes[0]), std::string::npos);
    EXPECT_EQ(StoredField("", kLListCustomers, "A&B=%", "LastMethod"), "2");
}

} // namespace
