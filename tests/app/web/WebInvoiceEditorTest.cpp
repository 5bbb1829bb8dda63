// The browser's invoice editor over HTTP against the running service: its working copy
// (one per session, never another list's draft, never a field left in a record), recording
// with balance, stock and numbers, conversions, the customer question, drafts, Cancel,
// view-only accounts, the checks on bad input, and totals that agree with the data layer.
#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvItemLines.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LSalesDocumentTotals.h"
#include "app/data/ProcessChangeCurrencyFormat.h"
#include "app/web/LServiceEngine.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LMoneyFormat.h"
#include "tests/app/web/ServicePipeClient.h"
#include "tests/app/web/WebInvoicePagesFixture.h"
#include "tests/app/web/kit/WebPageText.h"
#include "tests/llib/net/MailTestPeers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

using web_kit::Encode;
using web_kit::Response;
using web_kit::StoredField;

// A file-wide short name for the helper that builds the field of the pressed button from its
// caption. The tests join its result and the form's fields with "&", so one post says both which
// button was pressed and what the page held.
const auto Submit = web_kit::EditorSubmit;

// Each test starts with the item A1 (ten in stock) and the customer 山田商店 already stored, and
// starts the service itself. That lets a test seed further records or options before the service
// runs, or write them beside it afterwards.
class WebInvoiceEditorTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        // The override replaces the base class's SetUp, so it has to be called by hand, and first,
        // since the seeding below builds on what it prepares.
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer();
        // The header fields a normal invoice posts, already encoded: the date, the payment terms
        // with their days, the document's tax, the shipping tax and the shipping amount. Choices
        // travel as "index$text". A test changes one by passing a further "name=value" to Form; it
        // comes later in the body and the later value counts.
        m_formHeader = {
            {"213", "2026-03-15"},           {"115", Encode("1$売掛け（日数）")}, {"117", "30"},
            {"123", Encode("0$デフォルト")}, {"215", Encode("0$無し")},           {"138", "0"}};
    }
    // Works the customer's balance out again from the stored records and compares it with the
    // Balance field that recordings adjust step by step. A recording that books an amount twice,
    // or forgets the former customer, shows up here even where the test names no figure. The
    // ASSERTs leave only this helper; the calling test runs on.
    void ExpectBalanceFromRecords(const char* name) {
        LProfile business(nullptr, nullptr);
        LCustomer customer;
        ASSERT_TRUE(LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
                        .Open(customer, name));
        long long balance = 0;
        ASSERT_TRUE(LCustomerCalculateBalance(business, customer, false, balance));
        // A customer without a Balance field counts as 0, so a missing field passes only when the
        // records come to 0 too.
        EXPECT_EQ(customer.GetInt64("Balance", 0), balance) << name;
    }
};

// Follows one invoice through its whole life: page opened, working copy made, post refused without
// the token, recorded, copy gone. Snapshots of the shared folder around the refused posts prove
// that nothing was written, where checking single fields could miss a stray record.
TEST_F(WebInvoiceEditorTest, NewInvoiceIsRecordedFromItsWorkingCopy) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    Response page =
        admin.Get("invoiceprop?onok=invoicelist&oncancel=invoicelist&dialogtype=invoice");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("新規請求書を追加"), std::string::npos);
    EXPECT_NE(page.body.find("下書きとして保存"), std::string::npos);
    // Each visit its own copy; the first page left by its Cancel takes only its own.
    const std::string first = CopyOf(page);
    // The same address a second time in the same session. It must give a new key, or two open tabs
    // would write into one working copy.
    page = admin.Get("invoiceprop?onok=invoicelist&oncancel=invoicelist&dialogtype=invoice");
    const std::string copy = CopyOf(page);
    EXPECT_NE(copy, first);
    // The older page is left while the newer one is still open; the next check then finds the
    // newer copy as the remaining one.
    LeaveByCancel(admin, "invoiceprop", first);
    ASSERT_NO_FATAL_FAILURE(ExpectNewWorkingCopy(copy, kLListInvoicesDrafts));

    // Without the token nothing runs.
    const auto before = web_kit::Snapshot(SharedFolder());
    // Two A1 at 1,000 and one line of work at 500 make 2,500 before tax. The comma in "1,000"
    // checks that a grouped amount is read as typed; the second line has an empty item code and so
    // moves no stock.
    const std::string form =
        Form(copy, "山田商店", {"2|A1|部品|1,000", "1||作業|500"}) + "&onok=invoicelist";
    // The last argument, false, sends the post without the token; the body is the very one that
    // succeeds below, so the 403 can come only from the missing token.
    EXPECT_EQ(admin.Post("invoiceprop", Submit("記録") + "&" + form, false).status, 403);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    // The terms are not stored yet, which makes the 30 days read after the recording proof that
    // the recording wrote them.
    EXPECT_EQ(StoredField("", kLListMisc, kLInvoiceOptionsRecord, "PaymentTermsDays"), "<none>");

    const Response recorded = admin.Post("invoiceprop", Submit("記録") + "&" + form);
    EXPECT_NE(recorded.body.find("window.location = 'invoicelist'"), std::string::npos)
        << recorded.body;
    EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{});
    const std::vector<std::string> invoices = Keys(kLListInvoices);
    // An ASSERT, because the next line reads invoices[0] and would go out of range on an empty
    // list.
    ASSERT_EQ(invoices.size(), 1u);
    EXPECT_EQ(invoices[0], "10000");
    // 2,500 and the default tax of 10 %.
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "Total"), "2750");
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "Customer"), "山田商店");
    // Ten in stock less the two on the first line. The quantity is stored as decimal text, so it
    // is compared as a number and not as a string.
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 8);
    EXPECT_EQ(StoredField("", kLListCustomers, "山田商店", "Balance"), "2750");
    EXPECT_NE(StoredField("", kLListCustomers, "山田商店", "OldestDue"), "<none>");
    // The terms chosen become the next invoice's.
    EXPECT_EQ(StoredField("", kLListMisc, kLInvoiceOptionsRecord, "PaymentTerms"), "2");
    EXPECT_EQ(StoredField("", kLListMisc, kLInvoiceOptionsRecord, "PaymentTermsDays"), "30");
    ExpectBalanceFromRecords("山田商店");
    ExpectNoWorkingCopyField();
    // The copy's life ended: submitting it again writes nothing.
    const auto after = web_kit::Snapshot(SharedFolder());
    // The recording deleted the working copy, so the same form finds nothing to record and the
    // answer asks for the page to be opened again. This is what keeps a double click or a resent
    // page from making a second invoice.
    EXPECT_NE(admin.Post("invoiceprop", Submit("記録") + "&" + form).body.find("開き直して"),
              std::string::npos);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), after);
}

// With the inventory link on, a submit restarts the desktops' link sync and a recording
// that queued quantities wakes it; with the link off the desktops hear nothing.
TEST_F(WebInvoiceEditorTest, InventoryLinkNotifiesTheDesktops) {
    // The test stands in for a desktop on the service's pipe and reads the notices sent to it. The
    // desktop connects before the first recording, so that the notices of that recording have a
    // listener.
    ASSERT_TRUE(StartService()) << Service().Errors();
    tallion_test::ServicePipeClient desktop;
    ASSERT_NO_FATAL_FAILURE(web_kit::ConnectDesktop(desktop));
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    // Opens a fresh page for each recording, because a working copy ends with the recording that
    // used it. The link is switched between the two calls, so the same steps run once with it on
    // and once with it off.
    const auto record = [&] {
        const std::string copy =
            CopyOf(admin.Get("invoiceprop?onok=invoicelist&dialogtype=invoice"));
        admin.Post("invoiceprop",
                   Submit("記録") + "&" + Form(copy, "山田商店", {"2|A1|部品|1000"}));
    };
    web_kit::SetInventoryLink(true);
    record();
    // The order counts: the restart comes from the submit, the wake from the quantities queued by
    // the recording.
    EXPECT_EQ(web_kit::ReceiveNotices(desktop, 2),
              (std::vector<unsigned>{kWLNotifyRestartItemSync, kWLNotifyWakeItemSync}));
    // One item on the invoice leaves one entry in the queue.
    EXPECT_EQ(Keys("SyncItems").size(), 1u);
    web_kit::SetInventoryLink(false);
    record();
    EXPECT_EQ(web_kit::ReceiveNotices(desktop, 0), std::vector<unsigned>{});
    // Both recordings went through, so the silence after the second one is due to the link being
    // off and not to a refused post.
    EXPECT_EQ(Keys(kLListInvoices).size(), 2u);
}

// A working copy is a draft record that belongs to one session. The test puts other records under
// the same key, in the orders' drafts and later in the invoices' drafts, and checks that the
// service's clean-up goes by ownership and not by the key alone.
TEST_F(WebInvoiceEditorTest, WorkingCopiesAreTheSessionsOwnOnly) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    // The same account signed in a second time: ownership follows the session, so even this user's
    // other session may not record the copy.
    web_kit::WebClient other = SignedIn("admin@example.jp");
    const std::string copy = CopyOf(admin.Get("invoiceprop"));
    ASSERT_FALSE(copy.empty());
    // An order draft of the same key, and another session's post of this copy.
    web_kit::SeedRecord("", kLListOrdersDrafts, copy, {{"Customer", "山田商店"}});
    EXPECT_NE(
        other.Post("invoiceprop", Submit("記録") + "&" + Form(copy, "山田商店", {"1|A1|部品|1000"}))
            .body.find("開き直して"),
        std::string::npos);
    // The desktop saves an invoice draft under the key after the copy went: the list page
    // deletes only the session's own copy.
    LProfile(nullptr, nullptr).GetInvoicesDrafts().Delete(copy.c_str());
    // Takes the place of the deleted working copy under the same key, but without the working-copy
    // field. The list page and the main page, opened next, must leave it alone although the
    // session still knew a copy by that key.
    web_kit::SeedRecord("", kLListInvoicesDrafts, copy, {{"Customer", "デスクトップ"}});
    ASSERT_EQ(admin.Get("invoicelist?type=all").status, 200);
    ASSERT_EQ(admin.Get("main").status, 200);
    EXPECT_EQ(StoredField("", kLListInvoicesDrafts, copy, "Customer"), "デスクトップ");
    EXPECT_EQ(StoredField("", kLListOrdersDrafts, copy, "Customer"), "山田商店");
    // Opening that draft in the browser copies it; Cancel deletes the copy and gives its
    // number back, and leaves the draft.
    const Response page = admin.Get("invoiceprop?type=draft&id=" + copy);
    const std::string second = CopyOf(page);
    // The desktop's draft is opened as a copy with its own key, so that editing in the browser and
    // then cancelling cannot touch the draft itself.
    ASSERT_NE(second, copy);
    EXPECT_EQ(StoredField("", kLListInvoicesDrafts, second, "Customer"), "デスクトップ");
    // Read after the copy was made, so the counter already includes the copy's number. Cancel is
    // expected to set it back by exactly one.
    const std::string number = StoredField("", kLListMisc, "Invoice", "DraftNumber");
    const Response cancel =
        admin.Post("invoiceprop?type=draft", Submit("キャンセル") + "&id=" + second);
    EXPECT_NE(cancel.body.find("window.location"), std::string::npos) << cancel.body;
    EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{copy});
    EXPECT_EQ(std::stoi(StoredField("", kLListMisc, "Invoice", "DraftNumber")),
              std::stoi(number) - 1);
    ExpectNoWorkingCopyField();
}

// Covers reading and posting for a view-only account. The snapshot is taken before the first page
// is opened, because opening the editor makes a working copy for other accounts and here must not
// even do that.
TEST_F(WebInvoiceEditorTest, ViewOnlyAccountsSeeTheInvoiceAndWriteNothing) {
    web_kit::SeedDocument(kLListInvoices, "1001", "山田商店", "2026-03-02", "1000",
                          "1|A1|部品|1000", {{"Item1Discount", "10"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient viewer = SignedIn("viewer@example.jp");
    const auto before = web_kit::Snapshot(SharedFolder());
    ASSERT_NO_FATAL_FAILURE(web_kit::ExpectViewOnlyPage(
        viewer.Get("invoiceprop?type=recorded&id=1001&oldrate=false"), "1001",
        {"記録して入金処理", "記録して印刷", "記録してメール送信"}));
    // The addresses that would make a working copy for an editor: a new invoice, one from an order
    // and one from a quote. They still answer with a page; the snapshot at the end shows that they
    // stored nothing.
    for (const char* query : {"", "orderid=5001", "quoteid=Q1"})
        EXPECT_EQ(viewer.Get(std::string("invoiceprop?") + query).status, 200);
    // Tries the editor's buttons by their captions, including the drafts, the recurring invoice
    // and Cancel, since a page without buttons does not stop a post made by hand.
    web_kit::ExpectNoButtonGoesOn(viewer, "invoiceprop",
                                  {"記録", "下書きとして保存", "定期発行として保存",
                                   "記録して入金処理", "記録して印刷", "記録してメール送信",
                                   "キャンセル"},
                                  Form("1001", "山田商店", {"1|A1|部品|1000"}), {"invoicelist"});
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
}

// The number row shows a stored invoice's own number, to an editor and to a view-only
// account; the two order numbers are labelled by what they hold.
TEST_F(WebInvoiceEditorTest, StoredInvoiceShowsItsNumberAndLabelsSayWhatTheyHold) {
    web_kit::SeedDocument(kLListInvoices, "1001", "山田商店", "2026-03-02", "1000", "1||作業|1000");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    web_kit::WebClient viewer = SignedIn("viewer@example.jp");
    // Cuts the number pull-down out of the page, from its id to its closing tag, so that the
    // number is looked for there and not found by chance elsewhere. Without the pull-down the
    // result is empty and the searches in it fail.
    const auto numberChoice = [](const std::string& body) {
        const size_t at = body.find("id=234");
        return at == std::string::npos ? std::string()
                                       : body.substr(at, body.find("</select>", at) - at);
    };
    for (auto* client : {&admin, &viewer}) {
        const Response page = client->Get("invoiceprop?type=recorded&id=1001&oldrate=false");
        ASSERT_EQ(page.status, 200);
        EXPECT_NE(numberChoice(page.body).find(">1001</option>"), std::string::npos)
            << numberChoice(page.body);
        EXPECT_NE(page.body.find("注文書番号："), std::string::npos);
        EXPECT_NE(page.body.find("取引先注文番号："), std::string::npos);
        // The label 取引先注文番号： itself ends in 注文番号：, which accounts for the one match; 注文書番号： does
        // not contain it. A count of 2 would mean that a bare 注文番号： label is back, which does not
        // say whose number it is.
        EXPECT_EQ(web_kit::Count(page.body, "注文番号："), 1u);
    }
    // A new invoice has no number yet.
    EXPECT_EQ(numberChoice(admin.Get("invoiceprop").body).find("<option"), std::string::npos);
}

// One refused input for the table in BadInputIsRefusedBeforeAnythingIsWritten: a label for the
// trace, one "name=value" put behind a good form, and the message the answer must show.
struct BadInput {
    const char* name;
    std::string extra;
    const char* message;
};

// The customer choice offers every customer, an inactive one too, in byte order, and
// follows the customers another process adds, changes and removes.
TEST_F(WebInvoiceEditorTest, CustomerChoiceFollowsTheCustomersWrittenBesideTheService) {
    // Together with 山田商店 these show the order: in bytes "C" comes before "b", and both come before
    // the Japanese name, whose UTF-8 bytes lie above ASCII. A sort that ignores case would give b,
    // C.
    web_kit::SeedRecord("", kLListCustomers, "b", {{"Balance", "0"}});
    web_kit::SeedRecord("", kLListCustomers, "C", {{"Balance", "0"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    // Loads the page anew on each call, so each comparison shows what the running service knows at
    // that moment and not what it read at its start.
    const auto choice = [&] { return web_kit::ChoiceTexts(admin.Get("invoiceprop").body, 108); };
    EXPECT_EQ(choice(), "|C|b|山田商店|");
    web_kit::SeedRecord("", kLListCustomers, "A", {{"Balance", "0"}});
    // Makes the existing customer b inactive. It has to stay in the choice, as the next comparison
    // shows, while the new A moves to the front.
    web_kit::SeedRecord("", kLListCustomers, "b", {{"Active", "0"}});
    EXPECT_EQ(choice(), "|A|C|b|山田商店|");
    LProfile business(nullptr, nullptr);
    // Deleted straight from the store, past the service, as another process would do it.
    ASSERT_TRUE(LFileStoreListBase(business.GetDataStore(), kLListCustomers).Delete("C"));
    EXPECT_EQ(choice(), "|A|b|山田商店|");
}

// The items a line offers, in the codes' byte order with their stock and warning level,
// follow the items another process adds, changes and removes.
TEST_F(WebInvoiceEditorTest, ItemChoicesFollowTheItemsWrittenBesideTheService) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    // Each item's code and description, then its tax's name ("" the default), warning level
    // and stock.
    const auto items = [&] {
        // The page hands the items to its script as one "aItems[n] = [...]" line each; the helper
        // collects these lines from a freshly loaded page.
        const std::string body = admin.Get("invoiceprop").body;
        std::string shown;
        for (size_t at = body.find("aItems["); at != std::string::npos;
             at = body.find("aItems[", at + 1)) {
            const std::string line = body.substr(at, body.find('\n', at) - at);
            // The script also uses aItems[...] outside the assignments; only lines with " = ["
            // carry an item.
            if (line.find(" = [") == std::string::npos)
                continue;
            // The first "', '" ends the code; the search from behind it finds the one that ends
            // the description, so this is the position of the description's closing quote.
            const size_t price = line.find("', '", line.find("', '") + 4);
            // Leaves the price out: everything up to the description's closing quote is kept, then
            // the text goes on behind the quote that closes the price. What remains of A1 is
            // ['A1', '部品', '', 0.000000, 10.000000].
            shown += line.substr(0, price + 1) + line.substr(line.find("', ", price + 4) + 1) + "|";
        }
        return shown;
    };
    EXPECT_EQ(items(), "aItems[0] = ['A1', '部品', '', 0.000000, 10.000000];|");
    // Sorts before A1, so A1 must move from index 0 to index 1. Its TaxRate 1 shows as 無し, while
    // A1 without a tax of its own shows an empty name; the warning level 5 and the stock 20 are
    // the last two values.
    web_kit::SeedRecord("", kLListItems, "A0",
                        {{"Description", "ボルト"},
                         {"Value", "250"},
                         {"TaxRate", "1"},
                         {"ManageInventory", "1"},
                         {"WarnQuantity", "5"},
                         {"Quantity", "20"}});
    // Changes only the stock of a known item; its line must show 7 with the description unchanged.
    web_kit::SeedRecord("", kLListItems, "A1", {{"Quantity", "7"}});
    EXPECT_EQ(items(), "aItems[0] = ['A0', 'ボルト', '無し', 5.000000, 20.000000];|"
                       "aItems[1] = ['A1', '部品', '', 0.000000, 7.000000];|");
    LProfile business(nullptr, nullptr);
    ASSERT_TRUE(LFileStoreListBase(business.GetDataStore(), kLListItems).Delete("A0"));
    EXPECT_EQ(items(), "aItems[0] = ['A1', '部品', '', 0.000000, 7.000000];|");
}

// Each bad value is posted with an otherwise good form, so the message can come from that value
// alone. One snapshot spans all the cases: none may store a record, use up an invoice number or
// change the working copy.
TEST_F(WebInvoiceEditorTest, BadInputIsRefusedBeforeAnythingIsWritten) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    // One copy serves all the cases and the good post after them, which also shows that a refusal
    // does not end the copy.
    const std::string copy = CopyOf(admin.Get("invoiceprop"));
    const auto before = web_kit::Snapshot(SharedFolder());
    // The values are near misses as well as nonsense: 2024 is a leap year and yet has no 30
    // February, ３０ is a number to the eye but not in ASCII digits, 99$ has the right shape but an
    // index beyond the list, and a name of 300 letters is text like any other except for its
    // length.
    const BadInput cases[] = {
        {"date 30 February", "213=2024-02-30", "有効な請求書の日付を入力してください。"},
        {"date of year 99999", "213=99999-1-1", "有効な請求書の日付を入力してください。"},
        {"money 1e400", "138=1e400", "金額を正しく入力してください。"},
        {"money --5", "138=--5", "金額を正しく入力してください。"},
        {"days -3", "117=-3", "日数には正数を入力してください。"},
        {"days full width", "117=" + Encode("３０"), "日数には正数を入力してください。"},
        {"terms outside", "115=7$x", "一覧から選択してください。"},
        {"tax outside", "123=5$x", "一覧から選択してください。"},
        {"shipping tax outside", "215=99$x", "一覧から選択してください。"},
        {"no customer", "109=", "取引先名を入力してください。"},
        {"long customer", "109=" + std::string(300, 'a'), "取引先名が長すぎます"},
        {"no rows", "iRowLength=-4", "未入力の文書は保存することができません。"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        // The later value of a name is the one read.
        const std::string body =
            Submit("記録") + "&" + Form(copy, "山田商店", {"1|A1|部品|1000"}, {c.extra});
        web_kit::ExpectRefused(admin, "invoiceprop", body, c.message);
    }
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    // Rows said to be there but not posted are empty rows: the posted line is recorded.
    admin.Post("invoiceprop",
               Submit("記録") + "&" +
                   Form(copy, "山田商店", {"1|A1|部品|1000"}, {"iRowLength=400000"}));
    // The form claims 400,000 rows and posts one. One stored line shows that the count in the form
    // is not taken as the number of lines to store. The number 10000 shows that the refused posts
    // before it used none.
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "ItemCount"), "1");
}

// An invoice can start from an order, from a quote or as a draft. The three share one test because
// each leaves the working copies in a state the next one builds on, such as the single copy left
// when the drafts are counted.
TEST_F(WebInvoiceEditorTest, ConversionsAndDrafts) {
    web_kit::SeedDocument(kLListOrders, "5001", "山田商店", "2026-02-01", "", "3|A1|部品|1000");
    web_kit::SeedDocument(kLListQuotes, "Q1", "山田商店", "2026-01-01", "", "1||見積|700");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");

    // An order keeps its date, locks the lines, leaves stock alone and is marked invoiced.
    Response page = admin.Get("invoiceprop?type=all&orderid=5001&cncl=orderlist");
    std::string copy = CopyOf(page);
    EXPECT_EQ(StoredField("", kLListInvoicesDrafts, copy, "Date"), "2026-02-01");
    // The page named by cncl becomes the target of Cancel, with the type of the address added to
    // it.
    EXPECT_NE(page.body.find("name=oncancel value='orderlist?type=all'"), std::string::npos);
    // The page has no button to add an item, because the lines of an order's invoice are fixed.
    EXPECT_EQ(page.body.find("品目を追加"), std::string::npos);
    // The order's date has to be posted explicitly, since the common header says 2026-03-15 and
    // would replace it. Field 110 carries the order number, which ties the invoice to the order.
    const std::string body =
        Form(copy, "山田商店", {"3|A1|部品|1000"}, {"213=2026-02-01", "110=5001"});
    admin.Post("invoiceprop", Submit("記録") + "&" + body);
    ASSERT_EQ(Keys(kLListInvoices).size(), 1u);
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "OrderNumber"), "5001");
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "Date"), "2026-02-01");
    EXPECT_EQ(StoredField("", kLListOrders, "5001", "Status"), "1");
    // Still the full ten although the invoice lists three A1: recording the invoice of an order
    // takes nothing from stock.
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 10);

    // A quote gets today; a quote that does not exist makes a plain new invoice.
    copy = CopyOf(admin.Get("invoiceprop?type=all&quoteid=Q1&cncl=invoicelist"));
    // Not the quote's own 2026-01-01: the quote's date is dropped, unlike the order's above.
    EXPECT_EQ(StoredField("", kLListInvoicesDrafts, copy, "Date"), "2026-03-15");
    EXPECT_EQ(StoredField("", kLListInvoicesDrafts, copy, "QuoteNumber"), "Q1");
    // Removes the quote's copy, so that the count after the next page can be exactly one.
    LeaveByCancel(admin, "invoiceprop", copy);
    copy = CopyOf(admin.Get("invoiceprop?type=all&quoteid=Q9&cncl=invoicelist"));
    EXPECT_EQ(StoredField("", kLListInvoicesDrafts, copy, "QuoteNumber"), "<none>");
    EXPECT_EQ(Keys(kLListInvoicesDrafts).size(), 1u);

    // A draft with a shipping tax no longer offered: refused at the list, nothing kept.
    web_kit::ExpectRefused(admin, "invoiceprop",
                           Submit("下書きとして保存") + "&" +
                               Form(copy, "", {"1||作業|100"}, {"215=" + Encode("1$旧税")}),
                           "一覧から選択してください。");
    // The refused save left the field in place, so the record is still a working copy and the same
    // form can be corrected and sent again, as the next post does.
    EXPECT_NE(StoredField("", kLListInvoicesDrafts, copy, "WebWorkingCopy"), "<none>");
    // A draft with an empty customer, kept without the working-copy field.
    const Response draft = admin.Post("invoiceprop", Submit("下書きとして保存") + "&" +
                                                         Form(copy, "", {"1||作業|100"}));
    EXPECT_NE(draft.body.find("window.location = 'invoicelist?type=recorded'"), std::string::npos)
        << draft.body;
    // Saved under the copy's own key: the working copy itself becomes the draft and no second
    // record is made.
    EXPECT_EQ(StoredField("", kLListInvoicesDrafts, copy, "IsDraft"), "1");
    ExpectNoWorkingCopyField();
    ExpectBalanceFromRecords("山田商店");

    // Former rates lock the page; anything but "true" is the normal editor.
    Response old = admin.Get("invoiceprop?type=recorded&id=10000&oldrate=true");
    EXPECT_NE(old.body.find("var bAllowEditing = false;"), std::string::npos);
    EXPECT_EQ(old.body.find("品目を追加"), std::string::npos);
    // A value that merely resembles "true" and holds markup and a quote. It has to count as not
    // true, which leaves the lines open for editing.
    old = admin.Get("invoiceprop?type=recorded&id=10000&oldrate=" + Encode("tru<e>'"));
    EXPECT_NE(old.body.find("var bAllowEditing = true;"), std::string::npos);
}

// Recording under a name that is not a known customer is ambiguous: a new customer or a new name
// for the old one. The service therefore answers with a question, stores nothing, and acts only
// when the same form comes back with the choice in rbg8; this test answers 801, the next one 800.
TEST_F(WebInvoiceEditorTest, ChangedCustomerNameAsksFirst) {
    web_kit::SeedDocument(kLListInvoices, "1001", "山田商店", "2026-03-02", "1000", "1||作業|1000");
    // Brings the customer's stored balance in line with the seeded invoice of 1,000, so that the
    // move can be followed as 1,000 going down to 0.
    web_kit::SeedRecord("", kLListCustomers, "山田商店", {{"Balance", "1000"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string copy = CopyOf(admin.Get("invoiceprop?type=recorded&id=1001"));
    EXPECT_EQ(StoredField("", kLListInvoicesDrafts, copy, "Customer"), "山田商店");
    // A recorded invoice is not kept as a draft.
    EXPECT_NE(admin
                  .Post("invoiceprop",
                        Submit("下書きとして保存") + "&" + Form(copy, "山田商店", {"1||作業|1000"}))
                  .body.find("下書きとして保存できません"),
              std::string::npos);
    // A name with a quote, a bracket, markup-like text, & and %, which must come through the
    // script, the form and the store as plain text.
    const std::string hostile = "');alert(1);//A&B=%";
    const std::string form = Form(copy, hostile, {"1||作業|1200"});
    const Response question = admin.Post("invoiceprop", Submit("記録") + "&" + form);
    EXPECT_NE(question.body.find("ShowCustomerSaveOptions();"), std::string::npos) << question.body;
    // Inside the script the quote is written \x27 and the ampersand \x26, so the name cannot end
    // the string it stands in; the check after it makes sure the bare form appears nowhere.
    EXPECT_NE(question.body.find("\\x27);alert(1);//A\\x26B=%"), std::string::npos)
        << question.body;
    EXPECT_EQ(question.body.find("');alert"), std::string::npos);
    // The question alone changes nothing: until it is answered the invoice keeps its customer.
    EXPECT_EQ(StoredField("", kLListInvoices, "1001", "Customer"), "山田商店");

    // "Create a new customer": the invoice moves to it with its total.
    const Response saved =
        admin.Post("invoiceprop", Submit("記録") + "&" + form + "&rbg8=801&120=" + Encode("佐藤"));
    EXPECT_NE(saved.body.find("window.location"), std::string::npos) << saved.body;
    EXPECT_EQ(StoredField("", kLListInvoices, "1001", "Customer"), hostile);
    // 1,200 and the default tax of 10 %.
    EXPECT_EQ(StoredField("", kLListInvoices, "1001", "Total"), "1320");
    // The new customer starts with the terms posted in the header, 30 days, and with the
    // salesperson from field 120.
    EXPECT_EQ(StoredField("", kLListCustomers, hostile, "PaymentTermsDays"), "30");
    EXPECT_EQ(StoredField("", kLListCustomers, hostile, "SalesPerson"), "佐藤");
    EXPECT_EQ(StoredField("", kLListCustomers, hostile, "Balance"), "1320");
    // The old customer gives up the 1,000 the invoice had when it was recorded, and the new one
    // takes on the 1,320 it has now. Moving a single figure for both would leave one of them
    // wrong.
    EXPECT_EQ(StoredField("", kLListCustomers, "山田商店", "Balance"), "0");
    ExpectBalanceFromRecords("山田商店");
    ExpectBalanceFromRecords(hostile.c_str());
    ExpectNoWorkingCopyField();
}

// The other answer to the question, 800, keeps the customer and changes its name. The second
// invoice is never opened in the editor, so it shows that the rename reaches the customer's other
// records and not just the invoice at hand.
TEST_F(WebInvoiceEditorTest, RenamingTheCustomerRenamesItEverywhere) {
    for (const char* key : {"1001", "1002"})
        web_kit::SeedDocument(kLListInvoices, key, "佐々木", "2026-03-02", "1100", "1||作業|1000");
    // Two invoices of 1,100 make the balance of 2,200. The 45 days differ from the 30 the form
    // posts, so it shows below which of the two survives.
    web_kit::SeedRecord("", kLListCustomers, "佐々木",
                        {{"Balance", "2200"}, {"PaymentTermsDays", "45"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    web_kit::WebClient viewer = SignedIn("viewer@example.jp");
    const std::string copy = CopyOf(admin.Get("invoiceprop?type=recorded&id=1001"));
    const std::string form = Form(copy, "佐々木商事", {"1||作業|1000"});
    // A view-only account renames nothing, whatever it posts.
    const auto before = web_kit::Snapshot(SharedFolder());
    // The viewer names the administrator's working copy and gives a complete answer to the
    // question; the account's rights alone have to stop it. The same form is then sent by the
    // administrator and works, so the form was not at fault.
    viewer.Post("invoiceprop", Submit("記録") + "&" + form + "&rbg8=800");
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);

    const Response saved = admin.Post("invoiceprop", Submit("記録") + "&" + form + "&rbg8=800");
    EXPECT_NE(saved.body.find("window.location"), std::string::npos) << saved.body;
    EXPECT_EQ(StoredField("", kLListCustomers, "佐々木", "Balance"), "<none>");
    // The customer keeps its own 45 days although the form says 30; a rename does not take over
    // the invoice's terms.
    EXPECT_EQ(StoredField("", kLListCustomers, "佐々木商事", "PaymentTermsDays"), "45");
    // Unchanged at 2,200, since the edited invoice comes to the same 1,100 again and the other
    // invoice moved with the name.
    EXPECT_EQ(StoredField("", kLListCustomers, "佐々木商事", "Balance"), "2200");
    for (const char* key : {"1001", "1002"})
        EXPECT_EQ(StoredField("", kLListInvoices, key, "Customer"), "佐々木商事") << key;
    ExpectBalanceFromRecords("佐々木商事");
    ExpectNoWorkingCopyField();
}

// A recorded invoice edited below the credit note applied to it keeps that note only up to
// its new total, and one moved to another customer keeps none of the former customer's
// notes: what they give up is the former customer's free credit again. The same post sent
// twice acts once.
TEST_F(WebInvoiceEditorTest, EditedInvoicesGiveUpCreditNotesPastTheirTotalOrCustomer) {
    // 佐藤 must exist beforehand: moving an invoice to a known customer raises no question, so the
    // post further down needs no rbg8.
    web_kit::SeedRecord("", kLListCustomers, "佐藤", {{"Balance", "0"}});
    web_kit::SeedRecord("", kLListCustomers, "山田商店", {{"Balance", "0"}});
    // Two separate pairs, each invoice paid in full by a note of its own, so that lowering the one
    // and moving the other do not mix.
    for (const auto& [invoice, note, total] :
         {std::tuple{"1001", "C1", "1000"}, std::tuple{"1002", "C2", "500"}}) {
        web_kit::SeedDocument(kLListInvoices, invoice, "山田商店", "2026-03-02", total,
                              std::string("1||作業|") + total, {{"AmountPaid", total}});
        // The note lists the invoices it pays and the amounts in two parallel fields, with the
        // amount stored in quotes. Both, and AmountPaid on the invoice, have to change together
        // when the invoice gives up part of the note.
        web_kit::SeedRecord("", kLListCreditNotes, note,
                            {{"Customer", "山田商店"},
                             {"Total", total},
                             {"InvoiceNumbers", invoice},
                             {"InvoiceAmounts", std::string("\"") + total + "\""}});
    }
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    // The part of the customer's credit notes that is applied to no invoice, worked out from the
    // store again on each call. It starts at 0, as both notes are used up.
    auto freeCredit = [] {
        LProfile business(nullptr, nullptr);
        long long credit = 0;
        LCustomerCalculateUnallocatedCreditNotes(business, "山田商店", credit);
        return credit;
    };

    // 400 and the default tax of 10 %.
    const std::string lowered =
        Submit("記録") + "&" +
        Form(CopyOf(admin.Get("invoiceprop?type=recorded&id=1001")), "山田商店", {"1||作業|400"});
    admin.Post("invoiceprop", lowered);
    EXPECT_EQ(StoredField("", kLListInvoices, "1001", "Total"), "440");
    EXPECT_EQ(StoredField("", kLListInvoices, "1001", "AmountPaid"), "440");
    EXPECT_EQ(StoredField("", kLListCreditNotes, "C1", "InvoiceAmounts"), "\"440\"");
    // The note of 1,000 now covers 440, which leaves 560 free.
    EXPECT_EQ(freeCredit(), 560);
    // The lowered form is posted once more and must change nothing; releasing the credit a second
    // time would give the customer money twice.
    const auto once = web_kit::Snapshot(SharedFolder());
    admin.Post("invoiceprop", lowered);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), once);

    admin.Post("invoiceprop", Submit("記録") + "&" +
                                  Form(CopyOf(admin.Get("invoiceprop?type=recorded&id=1002")),
                                       "佐藤", {"1||作業|500"}));
    EXPECT_EQ(StoredField("", kLListInvoices, "1002", "Customer"), "佐藤");
    // A credit note pays only invoices of its own customer, so at 佐藤 the invoice is unpaid again.
    EXPECT_EQ(StoredField("", kLListInvoices, "1002", "AmountPaid"), "0");
    EXPECT_EQ(StoredField("", kLListCreditNotes, "C2", "InvoiceNumbers"), "");
    // The 560 from the lowered invoice and the whole 500 of C2.
    EXPECT_EQ(freeCredit(), 1060);
    ExpectBalanceFromRecords("山田商店");
    ExpectBalanceFromRecords("佐藤");
}

// Each record button leads to a different next page, and an unapplied payment or an unknown item
// puts another page in between. The invoices are numbered on from 10000 in the order of the posts,
// so a recording added in the middle shifts the numbers expected further down.
TEST_F(WebInvoiceEditorTest, RecordButtonsSendTheBrowserOn) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    // Print: the print view with its notice; no business folder in the address.
    std::string copy = CopyOf(admin.Get("invoiceprop"));
    Response answer =
        admin.Post("invoiceprop?type=all",
                   Submit("記録して印刷") + "&" + Form(copy, "山田商店", {"1|A1|部品|1000"}));
    EXPECT_NE(
        answer.body.find("window.location = 'invoiceprintview?type=all\\x26key=10000\\x26cfm=1'"),
        std::string::npos)
        << answer.body;
    // Pay: pay-now last.
    copy = CopyOf(admin.Get("invoiceprop"));
    answer = admin.Post("invoiceprop", Submit("記録して入金処理") + "&" +
                                           Form(copy, "山田商店", {"1|A1|部品|1000"}));
    EXPECT_NE(answer.body.find("window.location = 'invoicepay?id=10001'"), std::string::npos)
        << answer.body;
    // From here on the customer has a payment that belongs to no invoice yet, which makes the
    // following recordings ask whether to apply it. It is seeded after the first two buttons so
    // that they go straight on.
    web_kit::SeedRecord("", kLListPayments, "P1",
                        {{"Customer", "山田商店"}, {"Amount", "5000"}, {"Date", "2026-03-01"}});
    copy = CopyOf(admin.Get("invoiceprop"));
    // 10 and the 10 % tax make 11, well within the payment of 5,000.
    answer = admin.Post("invoiceprop",
                        Submit("記録して入金処理") + "&" + Form(copy, "山田商店", {"1||作業|10"}));
    // A customer with a payment not yet applied: the apply question, carrying pay-now on.
    EXPECT_NE(answer.body.find("window.location = 'invoiceapplypayment?id=10002\\x26onok="
                               "invoicepay%3Fid%3D10002';"),
              std::string::npos)
        << answer.body;
    // The direct jump must be absent, as a second window.location would override the question.
    EXPECT_EQ(answer.body.find("window.location = 'invoicepay"), std::string::npos);
    // The target travels inside the address as onok and is encoded, so that its own "?" and "=" do
    // not count as part of the outer address.
    const std::string question = "invoiceapplypayment?id=10002&onok=";
    Response asked = admin.Get(question + Encode("invoicepay?id=10002"));
    EXPECT_NE(asked.body.find("<input type=hidden name='onok' value='invoicepay?id=10002'>"),
              std::string::npos)
        << asked.body;
    // Declining goes on to pay-now too.
    EXPECT_NE(asked.body.find("id=confirmno href='invoicepay?id=10002'"), std::string::npos);
    // An onward page of another host, an absolute path or no page of ours: back to the list.
    for (const char* foreign : {"http://evil.example/invoicepay", "//evil.example/invoicepay",
                                "/invoicepay?id=10002", "javascript:alert(1)", "nosuchpage"}) {
        // Each of these is dropped on both ways through the question: the page names the list for
        // declining and carries no hidden onok, and the confirming post is sent on to the list.
        asked = admin.Get(question + Encode(foreign));
        EXPECT_NE(asked.body.find("id=confirmno href='invoicelist?type=recorded'"),
                  std::string::npos)
            << foreign;
        EXPECT_EQ(asked.body.find("name='onok'"), std::string::npos) << foreign;
        EXPECT_EQ(
            admin.Post("invoiceapplypayment", "id=10002&confirmed=yes&onok=" + Encode(foreign))
                .Header("location"),
            "invoicelist?type=recorded")
            << foreign;
    }
    // The loop confirmed the question once for each address, five times in all, and the invoice is
    // still paid with 11: the payment is applied up to the total and not once more for each post.
    EXPECT_EQ(StoredField("", kLListInvoices, "10002", "AmountPaid"), "11");
    // Yes goes on to pay-now, the payment applied once.
    EXPECT_EQ(admin
                  .Post("invoiceapplypayment",
                        "id=10002&confirmed=yes&onok=" + Encode("invoicepay?id=10002"))
                  .Header("location"),
              "invoicepay?id=10002");
    EXPECT_EQ(StoredField("", kLListInvoices, "10002", "AmountPaid"), "11");
    EXPECT_EQ(admin.Get("invoicepay?id=10002").status, 200);
    // E-mail likewise: the question first, then the e-mail step.
    copy = CopyOf(admin.Get("invoiceprop"));
    answer = admin.Post("invoiceprop", Submit("記録してメール送信") + "&" +
                                           Form(copy, "山田商店", {"1||作業|10"}));
    EXPECT_NE(answer.body.find("window.location = 'invoiceapplypayment?id=10003\\x26onok="
                               "recordemailinfo';"),
              std::string::npos)
        << answer.body;
    EXPECT_EQ(answer.body.find("window.location = 'recordemailinfo'"), std::string::npos);
    {
        LProfile business(nullptr, nullptr);
        // Without the payment the following recordings are not led through the question again.
        LFileStoreListBase(business.GetDataStore(), kLListPayments).Delete("P1");
    }
    // An unknown item goes through the items-save action first.
    copy = CopyOf(admin.Get("invoiceprop"));
    // NEW1 is not among the items, so the browser is first sent to the page that offers to save
    // it. The pages to go on to and the invoice's number, 10004, go along in the address.
    answer = admin.Post("invoiceprop",
                        Submit("記録") + "&" + Form(copy, "山田商店", {"1|NEW1|新品|300"}));
    EXPECT_NE(answer.body.find("window.location = 'invoiceitemssave?type=recorded\\x26onok="
                               "invoicelist\\x26oncancel=invoicelist\\x26id=10004'"),
              std::string::npos)
        << answer.body;
    // E-mail: the e-mail step's values, encoded, without a business folder.
    copy = CopyOf(admin.Get("invoiceprop"));
    answer = admin.Post("invoiceprop", Submit("記録してメール送信") + "&" +
                                           Form(copy, "山田商店", {"1|A1|部品|1000"}));
    EXPECT_NE(answer.body.find("window.location = 'recordemailinfo'"), std::string::npos)
        << answer.body;
    // The address carries no values; the page answers from what the service kept for this session.
    EXPECT_EQ(admin.Get("recordemailinfo").status, 200);
    // Recurring: the schedule dialog with the same copy, which it turns into a template.
    copy = CopyOf(admin.Get("invoiceprop"));
    // Nothing is recorded at this point: the working copy stays and its key is handed to the
    // schedule page, whose own post below makes the template.
    answer = admin.Post("invoiceprop", Submit("定期発行として保存") + "&" +
                                           Form(copy, "山田商店", {"1|A1|部品|1000"}));
    EXPECT_NE(answer.body.find(
                  "window.location = 'invoiceschedulesave?type=recurring\\x26id=" + copy + "'"),
              std::string::npos)
        << answer.body;
    answer = admin.Post("invoiceschedulesave",
                        Submit("記録") + "&id=" + copy + "&141=2026-03-15&142=2$");
    EXPECT_EQ(Keys(kLListInvoicesRecurring).size(), 1u);
    // Six recorded through the buttons, 10000 to 10005, and one generated from the template.
    EXPECT_EQ(Keys(kLListInvoices).size(), 7u);
    EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{});
    // Four invoices of one A1 each (the generated one too).
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 6);
    ExpectBalanceFromRecords("山田商店");
    ExpectNoWorkingCopyField();
}

// One set of tax options, lines and shipping for the test below, which has the total worked out in
// several places and compares them.
struct TotalsCase {
    const char* name;
    // Tax options written before the invoice (field, value).
    std::vector<std::pair<const char*, const char*>> taxes;
    // Lines "qty|code|description|price|tax name".
    std::vector<std::string> lines;
    // Exempts the whole document, by choosing 非課税 in the header; the lines keep their own tax
    // names.
    bool exempt;
    const char* shipping;
    // The tax by its name; the test turns it into the number the pull-down posts.
    const char* shippingTax;
};

// The text of a totals row of the page ("" when missing).
std::string RowText(const std::string& page, const std::string& id) {
    // The space after the id belongs to the search: it keeps a longer id with the same beginning
    // from matching.
    const size_t at = page.find("<div id=" + id + " ");
    if (at == std::string::npos)
        return "";
    // Three characters on, behind the "<b>", so that only the row's text is returned.
    const size_t start = page.find("<b>", at) + 3;
    return page.substr(start, page.find("</b>", start) - start);
}

// The same invoice is totalled by the recording, the desktop's calculator, the page of the
// recorded invoice and the answer to the script's totals request. Each must agree with the stored
// total, so a rounding or tax rule changed in just one of them fails here. The figures themselves
// are not written down.
TEST_F(WebInvoiceEditorTest, TotalsOfPageAnswerDesktopAndRecordAgree) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::vector<std::pair<const char*, const char*>> twoRates = {
        {"TaxSystem", "3"},
        {"TaxName2", "軽減税率"},
        {"TaxRate2", "8.000000/0.000000/0"},
        {"TaxName3", "複合"},
        {"TaxRate3", "5.000000/3.000000/1"},
        {"TaxCombined3", "州税+市税"}};
    // The options stay stored from one case to the next, so the order matters: "inclusive" turns
    // TaxInclusive on and "exempt" has to turn it off again, for itself and for the cases after
    // it.
    const TotalsCase cases[] = {
        {"exclusive", {}, {"3|A1|部品|1,000|", "1||作業|333|"}, false, "0", "無し"},
        {"inclusive",
         {{"TaxInclusive", "1"}},
         {"1||作業|1,100|", "2||部材|55|"},
         false,
         "0",
         "無し"},
        {"exempt", {{"TaxInclusive", "0"}}, {"2|A1|部品|1,000|"}, true, "0", "無し"},
        {"shipping taxed", {}, {"1||作業|1,000|"}, false, "500", "消費税"},
        {"rates and compound",
         twoRates,
         {"1||食品|1,000|軽減税率", "1||雑貨|1,000|消費税", "1||輸入品|999|複合"},
         false,
         "300",
         "軽減税率"},
    };
    // Each case records exactly one invoice, so counting up from 10000 gives its number.
    int number = 10000;
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            LProfile business(nullptr, nullptr);
            LFileStoreListBase(business.GetDataStore(), kLListMisc, kLListKeyField)
                .Update(kLTaxOptionsRecord, [&](LRecord& tax) {
                    for (const auto& [field, value] : c.taxes)
                        tax.SetString(field, value);
                    return true;
                });
        }
        std::vector<std::string> choices;
        {
            LProfile business(nullptr, nullptr);
            LInvItemLines lines(business, false, false);
            // Read after the case's options were written, since the numbers posted below are
            // positions in this list and added taxes change it.
            choices = lines.TaxChoices();
        }
        // A tax's position in the list, or 0 when the name is not in it. The lines that end in "|"
        // have an empty tax name and are posted as "0$", the first choice.
        const auto indexOf = [&](const std::string& name) {
            for (size_t i = 0; i < choices.size(); ++i)
                if (choices[i] == name)
                    return static_cast<int>(i);
            return 0;
        };
        std::vector<std::string> rows, overrides, cells;
        std::string ajax;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const std::string& line = c.lines[i];
            // The tax name stands behind the last bar: "1||食品|1,000|軽減税率" splits into the row
            // "1||食品|1,000" for Form and the name 軽減税率.
            const size_t tax = line.rfind('|');
            rows.push_back(line.substr(0, tax));
            const std::string taxName = line.substr(tax + 1);
            const int index = indexOf(taxName);
            // The tax fields of the lines lie ten apart: 405 for the first line, 415 for the
            // second, 425 for the third.
            overrides.push_back(std::to_string(405 + 10 * i) + "=" +
                                Encode(std::to_string(index) + "$" + taxName));
            const std::string qty = line.substr(0, line.find('|'));
            // The price is the text between the last two bars: from "3|A1|部品|1,000|" it takes
            // "1,000".
            const std::string price =
                line.substr(line.rfind('|', tax - 1) + 1, tax - line.rfind('|', tax - 1) - 1);
            // The same line in the form the page's script sends it, with the tax given by name and
            // not by number.
            ajax += "&Qty" + std::to_string(i) + "=" + qty + "&UnitValue" + std::to_string(i) +
                    "=" + Encode(price) + "&Discount" + std::to_string(i) + "=0&TaxName" +
                    std::to_string(i) + "=" + Encode(taxName);
        }
        const int shippingIndex = indexOf(c.shippingTax);
        overrides.push_back("123=" + Encode(c.exempt ? "1$非課税" : "0$デフォルト"));
        overrides.push_back("138=" + Encode(c.shipping));
        // The shipping pull-down has no default entry, so its numbers are one lower than those of
        // the lines: 無し is at 1 in the list and is posted here as 0.
        overrides.push_back("215=" +
                            Encode(std::to_string(shippingIndex - 1) + "$" + c.shippingTax));
        const std::string copy = CopyOf(admin.Get("invoiceprop"));
        const Response recorded = admin.Post(
            "invoiceprop", Submit("記録") + "&" + Form(copy, "山田商店", rows, overrides));
        ASSERT_NE(recorded.body.find("window.location"), std::string::npos) << recorded.body;
        const std::string key = std::to_string(number++);
        // The stored total is the figure the other three are held against.
        const long long total = std::stoll(StoredField("", kLListInvoices, key, "Total"));

        // The desktop editors' calculator over the recorded lines.
        char expected[kLFixedBufferSize];
        {
            LProfile business(nullptr, nullptr);
            LInvoice invoice;
            ASSERT_TRUE(business.GetInvoices().Open(invoice, key.c_str()));
            LInvItemLines lines(business, false, false);
            lines.LoadItemsFromRecordReadOnly(invoice);
            LSalesTotalsChoices chosen;
            // The shipping is read back from the record while the tax and the exemption come from
            // the case, so the calculator starts from the amount as it was stored.
            chosen.shipping = invoice.GetInt64("ShippingCosts", 0);
            chosen.shippingTaxName = c.shippingTax;
            chosen.exempt = c.exempt;
            LSalesDocumentTotals totals(business, LSalesDocumentKind::kInvoice);
            ASSERT_TRUE(totals.Compute(lines, chosen));
            EXPECT_EQ(totals.GetTotal(), total);
            LLocaleFormatCurrencyToText(business.GetCurrencyProfile(), total, expected, "", false);
        }
        // The page of the recorded invoice and the totals request of the same form.
        const Response page = admin.Get("invoiceprop?type=recorded&id=" + key);
        EXPECT_EQ(RowText(page.body, "textt"), std::string("合計：") + expected);
        // The choices for the whole document go in the address and the lines in the body, as in
        // the other tests that make this request.
        const Response answer = admin.Post(
            "pdltaxselchange?cbtax=" + std::string(c.exempt ? "1" : "0") +
                "&itemcount=" + std::to_string(c.lines.size()) + "&sc=" + Encode(c.shipping) +
                "&shtax=" + Encode(c.shippingTax) + "&iDiscountFixed=-2",
            "reservedpara=0" + ajax);
        EXPECT_NE(answer.body.find("textt=" + Encode(std::string("合計：") + expected)),
                  std::string::npos)
            << answer.body << " " << expected;
        // The tax rows of the page are those of the answer.
        for (int row = 1; row <= 3; ++row) {
            const std::string text = RowText(page.body, "text" + std::to_string(row));
            // How many tax rows a page has depends on the case; a missing one is skipped. A row
            // that is there must appear in the answer with the same text, whichever row it has
            // there.
            if (!text.empty()) {
                EXPECT_NE(answer.body.find("=" + Encode(text)), std::string::npos) << text;
            }
        }
        ExpectBalanceFromRecords("山田商店");
    }
}

// The former rates live in the session's working copy, so the totals request can use them only
// when it names that copy. The invoice of 1,000 is recorded at 8 % and comes to 1,080; the rate
// then becomes 10 %, at which it would be 1,100, so the total tells which rate was used.
TEST_F(WebInvoiceEditorTest, FormerRatesTotalFromTheSessionsWorkingCopy) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const auto money = web_kit::TotalText;
    web_kit::SetFirstTaxRate("8.000000/0.000000/0");
    std::string copy = CopyOf(admin.Get("invoiceprop"));
    ASSERT_NE(
        admin.Post("invoiceprop", Submit("記録") + "&" + Form(copy, "山田商店", {"1||作業|1000"}))
            .body.find("window.location"),
        std::string::npos);
    ASSERT_EQ(StoredField("", kLListInvoices, "10000", "Total"), "1080");
    web_kit::SetFirstTaxRate("10.000000/0.000000/0");
    const std::string lines =
        "reservedpara=0&Qty0=1&UnitValue0=1000&Discount0=0&TaxName0=" + Encode("デフォルト");
    // Without the oldrate and id fields, which each request below adds for its own case.
    const std::string request =
        "pdltaxselchange?cbtax=0&itemcount=1&sc=0&shtax=" + Encode("無し") + "&iDiscountFixed=-2";
    struct Case {
        const char* oldRate;
        // The copy the request names: the page's own, or the recorded invoice's key.
        bool pagesCopy;
        // 1,080 for the former 8 %, 1,100 for the present 10 %.
        long long expected;
    };
    // The third case asks for the former rates but names the recorded invoice in place of a
    // working copy; the request is answered at today's rates.
    for (const Case& c :
         {Case{"true", true, 1080}, Case{"false", true, 1100}, Case{"true", false, 1100}}) {
        SCOPED_TRACE(std::string(c.oldRate) + (c.pagesCopy ? " page's copy" : " record's key"));
        const Response page =
            admin.Get(std::string("invoiceprop?type=recorded&id=10000&oldrate=") + c.oldRate);
        copy = CopyOf(page);
        ASSERT_FALSE(copy.empty());
        // In the third case the page itself still shows 1,080, because it was opened with the
        // former rates; only the request is expected to differ, so the page's row is not compared.
        if (c.pagesCopy) {
            EXPECT_EQ(RowText(page.body, "textt"), money(c.expected));
        }
        const Response answer = admin.Post(
            request + "&oldrate=" + c.oldRate + "&id=" + (c.pagesCopy ? copy : "10000"), lines);
        EXPECT_NE(answer.body.find("textt=" + Encode(money(c.expected))), std::string::npos)
            << answer.body;
    }
    // Another session's request naming this session's copy gets today's rates.
    const Response page = admin.Get("invoiceprop?type=recorded&id=10000&oldrate=true");
    // The same account in another session, which does not own the copy it names.
    web_kit::WebClient other = SignedIn("admin@example.jp");
    const Response answer = other.Post(request + "&oldrate=true&id=" + CopyOf(page), lines);
    EXPECT_NE(answer.body.find("textt=" + Encode(money(1100))), std::string::npos) << answer.body;
    // However often the totals were asked for, the recorded invoice was not changed.
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "Total"), "1080");
}

// Fewer currency digits cut a recorded invoice to ¥1,377 where its lines computed anew come
// to ¥1,378: the page and the totals request show the kept total while the lines are the
// stored ones, and recording them keeps it; with a line changed they show and record the
// total computed anew.
TEST_F(WebInvoiceEditorTest, ALoweredInvoiceShowsItsKeptTotalUntilALineChanges) {
    // With two digits 17.50 and 1,234.56 make 1,252.06, and 125.21 of tax brings the total to
    // 1,377.27. Without digits the lines round to 18 and 1,235, and 125 of tax makes 1,378. The
    // kept total is the first one cut down, 1,377, so the two figures differ by one.
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    web_kit::SeedRecord("", kLListMisc, kLOptionsRecord, {{"CurrencyDigits", "2"}});
    web_kit::SetFirstTaxRate("10.000000/0.000000/0");
    const std::string made = CopyOf(admin.Get("invoiceprop"));
    ASSERT_NE(
        admin
            .Post("invoiceprop", Submit("記録") + "&" +
                                     Form(made, "山田商店", {"7||作業|2.50", "1||部材|1,234.56"}))
            .body.find("window.location"),
        std::string::npos);
    // Stored in hundredths while the currency has two digits.
    ASSERT_EQ(StoredField("", kLListInvoices, "10000", "Total"), "137727");
    {
        LProfile business(nullptr, nullptr);
        // Runs the change from two digits to none straight on the data, beside the running
        // service, which has to show the result in the next page.
        ProcessChangeCurrencyFormat job{&business, 2, 0, 0};
        LProcessInterfaceVoid quiet;
        ASSERT_EQ(Process(quiet, job), kLProcessDone);
    }
    ASSERT_EQ(StoredField("", kLListInvoices, "10000", "Total"), "1377");
    // The lines' tax as the page's pull-downs post it: by name.
    const std::string taxName = Encode(StoredField("", kLListInvoices, "10000", "Item1TaxName"));
    // The unchanged lines come first, because recording the second case alters the stored invoice.
    // With a quantity of 8 the lines are 20 and 1,235, the tax 126, and the total 1,381.
    const struct {
        const char* qty;
        long long total;
    } cases[] = {{"7", 1377}, {"8", 1381}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qty);
        const Response page = admin.Get("invoiceprop?type=recorded&id=10000");
        const std::string copy = CopyOf(page);
        ASSERT_FALSE(copy.empty());
        // Both rounds open the page at 1,377: the first recording kept the total, and the second
        // round has not posted its change yet.
        EXPECT_EQ(RowText(page.body, "textt"), web_kit::TotalText(1377));
        // The totals request as the page's script posts it.
        const Response answer = admin.Post(
            "pdltaxselchange?cbtax=0&itemcount=2&sc=0&shtax=" + Encode("無し") +
                "&iDiscountFixed=-2&id=" + copy,
            std::string("reservedpara=0&Qty0=") + c.qty +
                "&UnitValue0=2.50&Discount0=0&TaxName0=" + taxName +
                "&Qty1=1&UnitValue1=" + Encode("1,234.56") + "&Discount1=0&TaxName1=" + taxName);
        EXPECT_NE(answer.body.find("textt=" + Encode(web_kit::TotalText(c.total))),
                  std::string::npos)
            << answer.body;
        // Records the same lines the totals request was asked about, so the total shown to the
        // user and the one stored are held to the same figure.
        const Response recorded = admin.Post(
            "invoiceprop",
            Submit("記録") + "&" +
                Form(copy, "山田商店", {std::string(c.qty) + "||作業|2.50", "1||部材|1,234.56"}));
        ASSERT_NE(recorded.body.find("window.location"), std::string::npos) << recorded.body;
        EXPECT_EQ(StoredField("", kLListInvoices, "10000", "Total"), std::to_string(c.total));
        ExpectBalanceFromRecords("山田商店");
    }
}

// A custom field's caption is free text that ends up in HTML, in a form field's name and in the
// record. Each place needs it escaped or encoded in its own way, and the stored name has to be the
// plain text again.
TEST_F(WebInvoiceEditorTest, CustomFieldsKeepTheirNamesAsData) {
    {
        LProfile business(nullptr, nullptr);
        LFileStoreListBase(business.GetDataStore(), kLListMisc, kLListKeyField)
            .Update(kLInvoiceOptionsRecord, [](LRecord& options) {
                // Configured out of order, so that the sorting on the page can be seen.
                options.SetString("CustomFieldsTop", "b,A,c");
                options.SetString("CustomFieldsNotes", "<i>\"%s'");
                return true;
            });
    }
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const Response page = admin.Get("invoiceprop");
    const std::string copy = CopyOf(page);
    const size_t a = page.body.find(">A：</option>"), b = page.body.find(">b：</option>"),
                 c = page.body.find(">c：</option>");
    ASSERT_NE(a, std::string::npos) << page.body;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // A field's name is made of cfT or cfB for its place, the caption with its "：", and "#" with a
    // running number. The caption is escaped as HTML here, but the browser posts it back as plain
    // text.
    for (const char* name : {"name='cfTA：#1'", "name='cfTb：#1'", "name='cfTc：#1'",
                             "name='cfB&lt;i&gt;&quot;%s&#39;：#1'"})
        EXPECT_NE(page.body.find(name), std::string::npos) << name;
    EXPECT_EQ(page.body.find("<i>\""), std::string::npos);
    // Names and values are both encoded, since captions and values hold characters that would
    // otherwise split the form.
    admin.Post("invoiceprop", Submit("記録") + "&" +
                                  Form(copy, "山田商店", {"1|A1|部品|1000"},
                                       {Encode("cfTb：#1") + "=" + Encode("二番目&x=%"),
                                        Encode("cfB<i>\"%s'：#1") + "=" + Encode("下")}));
    // b is second in the sorted order A, b, c, and takes its value there.
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "CustomFieldsTopName2"), "b：");
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "CustomFieldsTopValue2"), "二番目&x=%");
    // All three fields are stored, though a value was posted for one only.
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "CustomFieldsTopCount"), "3");
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "CustomFieldsBottomName1"), "<i>\"%s'：");
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "CustomFieldsBottomValue1"), "下");
}

// The custom fields' values are posted by caption: fields configured and removed while the
// page is open move no value to another field, and a value typed into a removed one is kept.
TEST_F(WebInvoiceEditorTest, CustomFieldValuesFollowTheirCaptionsWhileTheOptionsChange) {
    // Writes the options straight to the store, so that it can be called again while the service
    // runs and a page is open.
    const auto configure = [](const char* top) {
        LProfile business(nullptr, nullptr);
        LFileStoreListBase(business.GetDataStore(), kLListMisc, kLListKeyField)
            .Update(kLInvoiceOptionsRecord, [&](LRecord& options) {
                options.SetString("CustomFieldsTop", top);
                return true;
            });
    };
    // The caption c appears twice on purpose; the "#1" and "#2" in the field names keep the two
    // apart.
    configure("b,c,d,c");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string copy = CopyOf(admin.Get("invoiceprop"));
    ASSERT_FALSE(copy.empty());
    // "a" sorts before every field the page showed; "d" goes.
    configure("a,b,c,c");
    // The fields as the open page named them, under the old options, with d still among them and a
    // unknown to it.
    const std::string posted[][2] = {
        {"cfTb：#1", "B値"}, {"cfTc：#1", "C値1"}, {"cfTc：#2", "C値2"}, {"cfTd：#1", "D値"}};
    std::vector<std::string> overrides;
    for (const auto& [name, value] : posted)
        overrides.push_back(Encode(name) + "=" + Encode(value));
    const Response recorded =
        admin.Post("invoiceprop",
                   Submit("記録") + "&" + Form(copy, "山田商店", {"1|A1|部品|1000"}, overrides));
    ASSERT_NE(recorded.body.find("window.location"), std::string::npos) << recorded.body;
    std::string stored;
    // Reads five fields: the four configured now and the removed d, which stays because it holds a
    // value.
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        stored +=
            StoredField("", kLListInvoices, "10000", ("CustomFieldsTopName" + n).c_str()) + "=" +
            StoredField("", kLListInvoices, "10000", ("CustomFieldsTopValue" + n).c_str()) + "|";
    }
    // Were the values matched by position, B値 would land in the new a and each following value one
    // field too early. By caption a stays empty and the two c fields keep their order.
    EXPECT_EQ(stored, "a：=|b：=B値|c：=C値1|c：=C値2|d：=D値|");
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "CustomFieldsTopCount"), "5");
}

// Follows the e-mail button to the end: the invoice is recorded, the dialog filled in from it, one
// message sent and the sending noted in the invoice's log. The name with & = and % checks that the
// customer is found again without being garbled on the way.
TEST_F(WebInvoiceEditorTest, RecordAndEmailGoesThroughTheEmailDialog) {
    StartMail();
    web_kit::SeedRecord("", kLListCustomers, "A&B=%",
                        {{"Balance", "0"}, {"Email", "ab@example.test"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string copy = CopyOf(admin.Get("invoiceprop"));
    const Response recorded =
        admin.Post("invoiceprop",
                   Submit("記録してメール送信") + "&" + Form(copy, "A&B=%", {"1|A1|部品|1000"}));
    EXPECT_NE(recorded.body.find("window.location = 'recordemailinfo'"), std::string::npos)
        << recorded.body;
    const Response dialog = admin.Get("recordemailinfo");
    ASSERT_EQ(dialog.status, 200);
    EXPECT_NE(dialog.body.find("value='ab@example.test'"), std::string::npos);
    // The customer's name appears in the dialog's text, with its & written as HTML.
    EXPECT_NE(dialog.body.find("A&amp;B=%にこのメールアドレスを保存"), std::string::npos);
    // The button's caption has two spaces on either side, and they belong to the value posted.
    const Response sent =
        admin.Post("recordemailinfo", "submit=%20%20OK%20%20&101=" + Encode("ab@example.test"));
    EXPECT_NE(sent.body.find("window.location = 'invoicelist?type=recorded'"), std::string::npos)
        << sent.body;
    const std::vector<std::string> messages = net_test::StoredMessages(m_store);
    // Exactly one message; the ASSERT also guards the messages[0] read next.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(net_test::ReadFile(messages[0] + "/subject.txt").find("10000"), std::string::npos);
    EXPECT_NE(StoredField("", kLListInvoices, "10000", "InvLog").find("ab@example.test"),
              std::string::npos);
    ExpectBalanceFromRecords("A&B=%");
}

} // namespace
