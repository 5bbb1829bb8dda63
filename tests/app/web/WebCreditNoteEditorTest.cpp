// The browser's credit-note editor over HTTP against the running service: what each button
// writes and where it sends the browser, applying the credit only to an invoice of the
// credit note's own customer, read-only credit notes (applied, former rates, view-only
// accounts) writing nothing, the working copy (one per session, never a draft saved
// elsewhere), edits of recorded notes and drafts, and bad input. After every flow each
// customer's "Balance" is what app/data computes from the records and each invoice's
// "AmountPaid" what app/data rebuilds from its payments and credit notes.
#include "app/data/LDocuments.h"
#include "app/data/LOptionRecord.h"
#include "tests/app/data/LStoredFiguresCheck.h"
#include "tests/app/web/WebInvoicePagesFixture.h"
#include "tests/app/web/kit/WebPageText.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using web_kit::Encode;
using web_kit::Response;
using web_kit::StoredField;

constexpr const char* kYamada = "山田商店";
constexpr const char* kSato = "佐藤商事";

const auto Submit = web_kit::EditorSubmit;

class WebCreditNoteEditorTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedRecord("", kLListItems, "A1", {{"Description", "部品"}, {"Value", "1000"}});
        // As recording their invoices of 1 March leaves them.
        for (const auto& [customer, balance] :
             {std::pair{kYamada, "4500"}, std::pair{kSato, "900"}})
            web_kit::SeedRecord(
                "", kLListCustomers, customer,
                {{"Name", customer}, {"Balance", balance}, {"OldestDue", "2026-03-31"}});
        Invoice("1001", kYamada, "3000");
        Invoice("1003", kYamada, "1500");
        Invoice("2001", kSato, "900");
        web_kit::SeedRecord("", kLListInvoicesDrafts, "DFT1",
                            {{"Date", "2026-03-01"}, {"Customer", kYamada}, {"Total", "100"}});
        m_formHeader = {{"213", "2026-03-15"}, {"123", Encode("0$デフォルト")}};
    }
    static void Invoice(const char* key, const char* customer, const char* total) {
        web_kit::SeedDocument(kLListInvoices, key, customer, "2026-03-01", total,
                              std::string("1|A1|部品|") + total,
                              {{"Address", "東京都"}, {"SalesPerson", "鈴木"}});
    }
    // The editor opened anew by the client; the key of its working copy.
    static std::string Open(web_kit::WebClient& client, const std::string& query = "") {
        const Response page = client.Get("creditnoteprop" + query);
        EXPECT_EQ(page.status, 200);
        return CopyOf(page);
    }
    static std::string Chosen(const char* invoice) {
        return "110=" + Encode(std::string("1$") + invoice);
    }
    // Every customer's stored balance and every invoice's paid amount are what the records
    // give.
    static void ExpectFiguresFromRecords() {
        LProfile business(nullptr, nullptr);
        tallion_test::ExpectStoredFiguresFromRecords(business);
    }
    static std::string Balance(const char* customer) {
        return StoredField("", kLListCustomers, customer, "Balance");
    }
    static std::string Paid(const char* invoice) {
        return StoredField("", kLListInvoices, invoice, "AmountPaid");
    }
};

// Each button on a new credit note of 1,000 and 10 % tax: what is stored and where the
// browser goes.
TEST_F(WebCreditNoteEditorTest, EachButtonRecordsOrKeepsTheWorkingCopy) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const Response page = admin.Get("creditnoteprop?onok=creditnotelist&dialogtype=creditnote");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("新規貸方票を追加"), std::string::npos);
    for (const char* button : {"記録して適用", "記録してメール送信", "下書きとして保存"})
        EXPECT_NE(page.body.find(std::string("value='") + button), std::string::npos) << button;
    // The invoices to copy: recorded ones of every customer, no draft.
    EXPECT_NE(page.body.find(">2001</option>"), std::string::npos);
    EXPECT_EQ(page.body.find(">DFT1</option>"), std::string::npos);
    EXPECT_EQ(admin.Get("help/creditnotemainweb.html").status, 200);
    // That page left by its Cancel: its copy goes.
    admin.Post("creditnoteprop", Submit("キャンセル") + "&id=" + CopyOf(page));

    struct Case {
        const char* button;
        std::string extra;
        const char* answer;
        const char* list;
        const char* number;
        const char* yamada;
        const char* paid1001;
    } const cases[] = {
        {"記録", "", "window.location = 'creditnotelist'", kLListCreditNotes, "10000", "3400",
         "<none>"},
        {"記録して適用", Chosen("1001"), "window.location = 'creditnotelist?type=recorded'",
         kLListCreditNotes, "10001", "2300", "1100"},
        {"記録してメール送信", "", "window.location = 'recordemailinfo'", kLListCreditNotes,
         "10002", "1200", "1100"},
        {"下書きとして保存", "", "window.location = 'creditnotelist?type=recorded'",
         kLListCreditNotesDrafts, "", "1200", "1100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const std::string copy = Open(admin, "?onok=creditnotelist");
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(StoredField("", kLListCreditNotesDrafts, copy, "Date"), "2026-03-15");
        const std::string number = StoredField("", kLListMisc, "CreditNote", "DraftNumber");
        const Response answer =
            admin.Post("creditnoteprop", Submit(c.button) + "&" +
                                             Form(copy, kYamada, {"1|A1|部品|1000"}, {c.extra}) +
                                             "&onok=creditnotelist");
        EXPECT_NE(answer.body.find(c.answer), std::string::npos) << answer.body;
        const std::string key = c.list == kLListCreditNotes ? c.number : copy;
        EXPECT_EQ(StoredField("", c.list, key, "Total"), "1100");
        EXPECT_EQ(StoredField("", c.list, key, "Customer"), kYamada);
        EXPECT_EQ(Balance(kYamada), c.yamada);
        EXPECT_EQ(Paid("1001"), c.paid1001);
        if (c.list == kLListCreditNotes) {
            EXPECT_EQ(StoredField("", c.list, key, "IsDraft"), "0");
            // The working copy went and its number came back.
            EXPECT_EQ(std::stoi(StoredField("", kLListMisc, "CreditNote", "DraftNumber")),
                      std::stoi(number) - 1);
            EXPECT_EQ(Keys(kLListCreditNotesDrafts), std::vector<std::string>{});
        } else {
            EXPECT_EQ(StoredField("", c.list, key, "IsDraft"), "1");
        }
        ExpectFiguresFromRecords();
    }
    EXPECT_EQ(Keys(kLListCreditNotes).size(), 3u);
    EXPECT_EQ(StoredField("", kLListCreditNotes, "10001", "InvoiceNumbers"), "1001");
    EXPECT_EQ(admin.Get("recordemailinfo").status, 200);
    ExpectNoWorkingCopyField();

    // An unknown item goes through the items-save question before the list.
    const std::string copy = Open(admin);
    const Response answer = admin.Post(
        "creditnoteprop", Submit("記録") + "&" + Form(copy, kYamada, {"1|NEW1|新品|300"}));
    EXPECT_NE(answer.body.find("window.location = 'creditnoteitemssave?type=recorded\\x26onok="
                               "creditnotelist\\x26oncancel=creditnotelist\\x26id="),
              std::string::npos)
        << answer.body;
    // Cancel of a new one deletes the copy and gives its number back.
    const std::string cancelled = Open(admin);
    const std::string number = StoredField("", kLListMisc, "CreditNote", "DraftNumber");
    admin.Post("creditnoteprop", Submit("キャンセル") + "&id=" + cancelled);
    EXPECT_EQ(StoredField("", kLListCreditNotesDrafts, cancelled, "Date"), "<none>");
    EXPECT_EQ(std::stoi(StoredField("", kLListMisc, "CreditNote", "DraftNumber")),
              std::stoi(number) - 1);
    ExpectFiguresFromRecords();
}

// "記録して適用" applies at most what the invoice owes, only to a recorded invoice of the
// credit note's customer; a credit note with credit applied then opens read-only.
// The active customers and the recorded invoices to copy, in byte order, follow what
// another process writes beside the service.
TEST_F(WebCreditNoteEditorTest, ChoicesFollowTheRecordsWrittenBesideTheService) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const auto choices = [&] {
        const Response page = admin.Get("creditnoteprop");
        return web_kit::ChoiceTexts(page.body, 108) + " " + web_kit::ChoiceTexts(page.body, 110);
    };
    EXPECT_EQ(choices(), "|佐藤商事|山田商店| |1001|1003|2001|");
    web_kit::SeedRecord("", kLListCustomers, kSato, {{"Active", "0"}});
    Invoice("1002", kYamada, "700");
    EXPECT_EQ(choices(), "|山田商店| |1001|1002|1003|2001|");
    LProfile business(nullptr, nullptr);
    ASSERT_TRUE(LFileStoreListBase(business.GetDataStore(), kLListInvoices).Delete("1003"));
    web_kit::SeedRecord("", kLListCustomers, kSato, {{"Active", "1"}});
    EXPECT_EQ(choices(), "|佐藤商事|山田商店| |1001|1002|2001|");
}

TEST_F(WebCreditNoteEditorTest, ApplyingCreditsOnlyWhatTheCustomersInvoiceOwes) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    std::string copy = Open(admin);
    // Refusals write nothing.
    struct Refusal {
        const char* name;
        std::string extra;
        const char* message;
    } const refusals[] = {
        {"no invoice", "", "貸方票を適用する請求書を指定してください"},
        {"another customer's", Chosen("2001"),
         "請求書「2001」は、別の取引先宛てに発行されています。 山田商店宛ての請求書のみ選択して"
         "ください"},
        {"no such invoice", Chosen("9999"), "一覧から選択してください。"},
        {"a key with NUL", "110=1%24A%00B", "一覧から選択してください。"},
    };
    const auto before = web_kit::Snapshot(SharedFolder());
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        web_kit::ExpectRefused(admin, "creditnoteprop",
                               Submit("記録して適用") + "&" +
                                   Form(copy, kYamada, {"1|A1|部品|1000"}, {refusal.extra}),
                               refusal.message);
    }
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);

    // 1,100 against 1,500 owed applies 1,100; a second 1,100 against the 400 left applies 400.
    for (const char* expected : {"1100", "1500"}) {
        copy = Open(admin);
        admin.Post("creditnoteprop", Submit("記録して適用") + "&" +
                                         Form(copy, kYamada, {"1|A1|部品|1000"}, {Chosen("1003")}));
        EXPECT_EQ(Paid("1003"), expected);
        ExpectFiguresFromRecords();
    }
    const std::vector<std::string> notes = {"10000", "10001"};
    EXPECT_EQ(Keys(kLListCreditNotes).size(), 2u);
    EXPECT_EQ(StoredField("", kLListCreditNotes, "10001", "InvoiceAmounts"), "\"400\"");
    // A draft invoice: recorded, nothing applied.
    copy = Open(admin);
    admin.Post("creditnoteprop", Submit("記録して適用") + "&" +
                                     Form(copy, kYamada, {"1|A1|部品|1000"}, {Chosen("DFT1")}));
    EXPECT_EQ(Keys(kLListCreditNotes).size(), 3u);
    EXPECT_EQ(StoredField("", kLListCreditNotes, "10002", "InvoiceNumbers"), "<none>");
    EXPECT_EQ(Balance(kYamada), "1200");
    ExpectFiguresFromRecords();

    // The applied credit note opens read-only, as stored: no copy, the invoices shown.
    const auto applied = web_kit::Snapshot(SharedFolder());
    const Response page =
        admin.Get("creditnoteprop?type=recorded&id=" + notes[1] + "&oldrate=false");
    EXPECT_EQ(CopyOf(page), notes[1]);
    EXPECT_NE(page.body.find("var bAllowEditing = false;"), std::string::npos);
    EXPECT_EQ(page.body.find("品目を追加"), std::string::npos);
    EXPECT_NE(page.body.find("請求書番号："), std::string::npos);
    EXPECT_NE(page.body.find("value='1003' readonly"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("合計：¥1,100"), std::string::npos);
    for (const char* button : {"記録", "記録して適用", "下書きとして保存"}) {
        const Response answer = admin.Post(
            "creditnoteprop?id=" + notes[1],
            Submit(button) + "&" + Form(notes[1], kSato, {"1|A1|部品|9000"}, {Chosen("2001")}));
        EXPECT_NE(answer.body.find("請求書に適用済みの貸方票は変更できません。"), std::string::npos)
            << button << answer.body;
    }
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), applied);
}

// Editing: a recorded credit note keeps its number and moves its total between customers;
// an edited draft takes the changes; a copy of an invoice replaces the session's copy.
TEST_F(WebCreditNoteEditorTest, EditsKeepNumbersAndMoveBalances) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    std::string copy = Open(admin);
    admin.Post("creditnoteprop", Submit("記録") + "&" + Form(copy, kYamada, {"1|A1|部品|1000"}));
    const std::string note = Keys(kLListCreditNotes).at(0);
    EXPECT_EQ(Balance(kYamada), "3400");

    // Moved to another customer: 1,100 back to the first, off the second.
    copy = Open(admin, "?type=recorded&id=" + note + "&oldrate=false");
    ASSERT_NE(copy, note);
    EXPECT_EQ(StoredField("", kLListCreditNotesDrafts, copy, "Customer"), kYamada);
    Response answer =
        admin.Post("creditnoteprop", Submit("記録") + "&" + Form(copy, kSato, {"2|A1|部品|1000"}));
    EXPECT_NE(answer.body.find("window.location"), std::string::npos) << answer.body;
    EXPECT_EQ(Keys(kLListCreditNotes), std::vector<std::string>{note});
    EXPECT_EQ(StoredField("", kLListCreditNotes, note, "Customer"), kSato);
    EXPECT_EQ(StoredField("", kLListCreditNotes, note, "Total"), "2200");
    EXPECT_EQ(Balance(kYamada), "4500");
    EXPECT_EQ(Balance(kSato), "-1300");
    EXPECT_EQ(Keys(kLListCreditNotesDrafts), std::vector<std::string>{});
    ExpectFiguresFromRecords();

    // Kept as a draft: the recorded one stays, the copy becomes a new draft.
    copy = Open(admin, "?type=recorded&id=" + note);
    admin.Post("creditnoteprop",
               Submit("下書きとして保存") + "&" + Form(copy, "", {"5|A1|部品|1000"}));
    EXPECT_EQ(StoredField("", kLListCreditNotes, note, "Total"), "2200");
    EXPECT_EQ(Keys(kLListCreditNotesDrafts), std::vector<std::string>{copy});
    EXPECT_EQ(StoredField("", kLListCreditNotesDrafts, copy, "Customer"), "");
    const std::string draft = copy;
    // The draft edited and kept: the changes go into it, the copy goes.
    copy = Open(admin, "?type=draft&id=" + draft);
    ASSERT_NE(copy, draft);
    admin.Post("creditnoteprop",
               Submit("下書きとして保存") + "&" + Form(copy, "新しい取引先", {"3|A1|部品|1000"}));
    EXPECT_EQ(Keys(kLListCreditNotesDrafts), std::vector<std::string>{draft});
    EXPECT_EQ(StoredField("", kLListCreditNotesDrafts, draft, "Total"), "3300");
    EXPECT_EQ(StoredField("", kLListCustomers, "新しい取引先", "Active"), "1");
    // Recorded from the draft: a new number, the draft gone.
    copy = Open(admin, "?type=draft&id=" + draft);
    admin.Post("creditnoteprop",
               Submit("記録") + "&" + Form(copy, "新しい取引先", {"3|A1|部品|1000"}));
    EXPECT_EQ(Keys(kLListCreditNotesDrafts), std::vector<std::string>{});
    EXPECT_EQ(Keys(kLListCreditNotes).size(), 2u);
    EXPECT_EQ(Balance("新しい取引先"), "-3300");
    ExpectFiguresFromRecords();

    // Copying an invoice: its customer, texts and lines, dated today; the former copy goes.
    const std::string first = Open(admin);
    Response page = admin.Get("creditnoteprop?type=all&id=" + first + "&invoiceid=1003");
    copy = CopyOf(page);
    ASSERT_NE(copy, first);
    EXPECT_EQ(Keys(kLListCreditNotesDrafts), std::vector<std::string>{copy});
    EXPECT_EQ(StoredField("", kLListCreditNotesDrafts, copy, "Customer"), kYamada);
    EXPECT_EQ(StoredField("", kLListCreditNotesDrafts, copy, "Date"), "2026-03-15");
    EXPECT_EQ(StoredField("", kLListCreditNotesDrafts, copy, "Address"), "東京都");
    EXPECT_EQ(StoredField("", kLListCreditNotesDrafts, copy, "Item1UnitValue"), "1500");
    EXPECT_NE(page.body.find("<option value='2$1003' selected>1003</option>"), std::string::npos);
    // An invoice of no key, or none at all: a plain new credit note, its page's own copy.
    for (const char* junk : {"9999", "%00", "DFT1"}) {
        page = admin.Get(std::string("creditnoteprop?invoiceid=") + junk);
        EXPECT_EQ(StoredField("", kLListCreditNotesDrafts, CopyOf(page), "Customer"), "<none>")
            << junk;
    }
    EXPECT_EQ(Keys(kLListCreditNotesDrafts).size(), 4u);
    ExpectFiguresFromRecords();
}

// View-only accounts see the stored credit note and write nothing with any button; accounts
// without the business reach nothing.
TEST_F(WebCreditNoteEditorTest, ViewOnlyAccountsWriteNothing) {
    web_kit::SeedDocument(kLListCreditNotes, "5001", kYamada, "2026-03-02", "1100",
                          "1|A1|部品|1000", {{"IsDraft", "0"}});
    web_kit::SeedRecord("", kLListCustomers, kYamada, {{"Name", kYamada}, {"Balance", "3400"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient viewer = SignedIn("viewer@example.jp");
    web_kit::WebClient stranger(Port(), "127.0.0.9");
    const auto before = web_kit::Snapshot(SharedFolder());
    ASSERT_NO_FATAL_FAILURE(web_kit::ExpectViewOnlyPage(
        viewer.Get("creditnoteprop?type=recorded&id=5001&oldrate=false"), "5001",
        {"記録して適用", "記録してメール送信"}));
    for (const char* query : {"", "?invoiceid=1001", "?id=9999"})
        EXPECT_EQ(viewer.Get(std::string("creditnoteprop") + query).status, 200) << query;
    web_kit::ExpectNoButtonGoesOn(
        viewer, "creditnoteprop",
        {"記録", "記録して適用", "記録してメール送信", "下書きとして保存", "キャンセル"},
        Form("5001", kSato, {"1|A1|部品|1000"}, {Chosen("1001")}), {"creditnotelist"});
    EXPECT_EQ(stranger.Get("creditnoteprop").status, 302);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
}

// Each page its own working copy: two credit notes open in two tabs of one session are
// recorded each over its own; a copy that is not the session's own (another session's, a
// draft saved elsewhere) takes no submit; the list leaves the session's copies and the
// session's end takes them.
TEST_F(WebCreditNoteEditorTest, WorkingCopiesAreTheSessionsOwnOnly) {
    for (const char* key : {"5001", "5002"})
        web_kit::SeedDocument(kLListCreditNotes, key, kYamada, "2026-03-02", "0", "1||作業|0");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    web_kit::WebClient other = SignedIn("admin@example.jp", "127.0.0.7");
    const std::string copyA = Open(admin, "?id=5001");
    const std::string copyB = Open(admin, "?id=5002");
    EXPECT_EQ(Keys(kLListCreditNotesDrafts).size(), 2u);
    const auto before = web_kit::Snapshot(SharedFolder());
    // B is not the other session's.
    EXPECT_NE(
        other.Post("creditnoteprop", Submit("記録") + "&" + Form(copyB, kSato, {"1||作業|10"}))
            .body.find("開き直して"),
        std::string::npos);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    // Each recorded over its own (the numbers kept).
    admin.Post("creditnoteprop", Submit("記録") + "&" + Form(copyB, kYamada, {"1||作業|10"}));
    admin.Post("creditnoteprop", Submit("記録") + "&" + Form(copyA, kYamada, {"2||作業|10"}));
    EXPECT_EQ(StoredField("", kLListCreditNotes, "5002", "Total"), "11");
    EXPECT_EQ(StoredField("", kLListCreditNotes, "5001", "Total"), "22");
    EXPECT_EQ(Keys(kLListCreditNotes).size(), 2u);
    EXPECT_EQ(Keys(kLListCreditNotesDrafts), std::vector<std::string>{});
    ExpectFiguresFromRecords();

    // Left behind, the copy stays for its tab when the list is opened; a draft the desktop
    // saved under its key after it went is no copy of the session.
    const std::string left = Open(admin, "?id=5001");
    ASSERT_EQ(admin.Get("creditnotelist?type=all").status, 200);
    EXPECT_EQ(Keys(kLListCreditNotesDrafts), std::vector<std::string>{left});
    const std::string again = Open(admin);
    LProfile(nullptr, nullptr).GetCreditNotesDrafts().Delete(again.c_str());
    web_kit::SeedRecord("", kLListCreditNotesDrafts, again, {{"Customer", "デスクトップ"}});
    ASSERT_EQ(admin.Get("creditnotelist").status, 200);
    EXPECT_EQ(StoredField("", kLListCreditNotesDrafts, again, "Customer"), "デスクトップ");
    EXPECT_NE(admin
                  .Post("creditnoteprop",
                        Submit("下書きとして保存") + "&" + Form(again, "", {"1||作業|10"}))
                  .body.find("開き直して"),
              std::string::npos);
    EXPECT_EQ(StoredField("", kLListCreditNotesDrafts, again, "Customer"), "デスクトップ");
    // The session's end takes its copy and leaves the desktop's draft.
    ASSERT_EQ(admin.Post("logoff", "").status, 200);
    EXPECT_EQ(Keys(kLListCreditNotesDrafts), std::vector<std::string>{again});
    ExpectNoWorkingCopyField();
}

TEST_F(WebCreditNoteEditorTest, BadInputIsRefusedBeforeAnythingIsWritten) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string copy = Open(admin);
    const auto before = web_kit::Snapshot(SharedFolder());
    struct BadInput {
        const char* name;
        std::string extra;
        const char* message;
    } const cases[] = {
        {"date 30 February", "213=2024-02-30", "正しい貸方票発行日を入力してください。"},
        {"no date", "213=", "正しい貸方票発行日を入力してください。"},
        {"no customer", "109=", "取引先名を入力してください。"},
        {"long customer", "109=" + std::string(300, 'a'), "取引先名が長すぎます"},
        {"tax outside", "123=5$x", "一覧から選択してください。"},
        {"no rows", "iRowLength=-4", "未入力の文書は保存することができません。"},
        {"negative quantity", "400=-2", ""},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        const Response answer = web_kit::ExpectRefused(
            admin, "creditnoteprop",
            Submit("記録") + "&" + Form(copy, kYamada, {"1|A1|部品|1000"}, {c.extra}), c.message);
        EXPECT_NE(answer.body.find("DisableSubmits(false);"), std::string::npos) << answer.body;
    }
    // A customer that does not exist yet is made only once the checks pass.
    EXPECT_NE(admin.Post("creditnoteprop", Submit("記録") + "&" + Form(copy, "<b>新顧客'\"&", {}))
                  .body.find("未入力の文書は保存することができません。"),
              std::string::npos);
    // A draft may have no customer and no date, but not a name too long for a record.
    EXPECT_NE(admin
                  .Post("creditnoteprop",
                        Submit("下書きとして保存") + "&" + Form(copy, std::string(300, 'a'), {}))
                  .body.find("取引先名が長すぎます"),
              std::string::npos);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    // Junk list tabs and cancel pages fall back to the list's own.
    const Response page = admin.Get("creditnoteprop?type=" + Encode("<x>'") +
                                    "&cncl=" + Encode("javascript:alert(1)"));
    EXPECT_NE(page.body.find("name='type' id='type' type=hidden value='recorded'"),
              std::string::npos);
    EXPECT_EQ(page.body.find("javascript:alert"), std::string::npos);
    EXPECT_NE(admin.Get("creditnoteprop?type=draft&cncl=invoicelist")
                  .body.find("name=oncancel value='invoicelist?type=draft'"),
              std::string::npos);
    // A customer, salesperson and notes holding markup come back as text.
    const std::string hostile = "<b>x</b>'\"&";
    const std::string other = Open(admin);
    admin.Post("creditnoteprop", Submit("記録") + "&" +
                                     Form(other, hostile, {"1||作業|10"},
                                          {"120=" + Encode(hostile), "155=" + Encode(hostile)}));
    ASSERT_EQ(Keys(kLListCreditNotes).size(), 1u);
    const Response edited = admin.Get("creditnoteprop?id=10000");
    EXPECT_EQ(edited.body.find("<b>x"), std::string::npos);
    EXPECT_NE(edited.body.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos);
    ExpectFiguresFromRecords();
}

// The list offers the older-rates question for a credit note recorded at rates that changed
// since; "はい" shows it read-only at those rates, "いいえ" edits it at today's.
TEST_F(WebCreditNoteEditorTest, ChangedRatesAskAndShowTheFormerTotals) {
    web_kit::SetFirstTaxRate("8.000000/0.000000/0");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    web_kit::WebClient viewer = SignedIn("viewer@example.jp", "127.0.0.6");
    std::string copy = Open(admin);
    admin.Post("creditnoteprop", Submit("記録") + "&" + Form(copy, kYamada, {"1||作業|1000"}));
    const std::string note = Keys(kLListCreditNotes).at(0);
    ASSERT_EQ(StoredField("", kLListCreditNotes, note, "Total"), "1080");
    Response list = admin.Get("creditnotelist?type=recorded");
    EXPECT_EQ(list.body.find("ratechanged"), std::string::npos);
    web_kit::SetFirstTaxRate("10.000000/0.000000/0");
    list = admin.Get("creditnotelist?type=recorded");
    const std::string link = "ratechanged?class=creditnoteprop&amp;type=recorded&amp;id=" + note;
    EXPECT_NE(list.body.find(link), std::string::npos) << list.body;
    EXPECT_EQ(viewer.Get("creditnotelist?type=recorded").body.find("ratechanged"),
              std::string::npos);
    const Response question =
        admin.Get("ratechanged?class=creditnoteprop&type=recorded&id=" + note);
    const std::string yes = "creditnoteprop?type=recorded&amp;id=" + note + "&amp;oldrate=true";
    EXPECT_NE(question.body.find("href='" + yes + "'"), std::string::npos) << question.body;

    const auto before = web_kit::Snapshot(SharedFolder());
    Response page = admin.Get("creditnoteprop?type=recorded&id=" + note + "&oldrate=true");
    EXPECT_EQ(CopyOf(page), note);
    EXPECT_NE(page.body.find("合計：¥1,080"), std::string::npos);
    EXPECT_NE(page.body.find("var bAllowEditing = false;"), std::string::npos);
    EXPECT_NE(admin
                  .Post("creditnoteprop?oldrate=true",
                        Submit("記録") + "&" + Form(note, kYamada, {"1||作業|1000"}))
                  .body.find("以前の税率で開いた貸方票は変更できません。"),
              std::string::npos);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    page = admin.Get("creditnoteprop?type=recorded&id=" + note + "&oldrate=false");
    EXPECT_NE(CopyOf(page), note);
    EXPECT_NE(page.body.find("合計：¥1,100"), std::string::npos);
    EXPECT_NE(page.body.find("var bAllowEditing = true;"), std::string::npos);
}

} // namespace
