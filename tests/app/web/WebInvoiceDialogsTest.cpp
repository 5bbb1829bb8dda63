// The invoice's print view, its log and pay-now, and the recurring schedule dialogs over
// HTTP against the running service: what each writes on disk, what it refuses before
// touching anything (view-only accounts, other businesses, keys of other lists, bad
// input), and that composed texts arrive as data.
#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoicePayment.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LDateTime.h"
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using web_kit::Response;
using web_kit::StoredField;

// Sends the dialogs' requests straight to the service, without a browser, and compares the answers
// with the records on disk. The form bodies start with the label of the pressed button, which
// decides what the service does with the rest. The tests share one pattern: seed, start the
// service, log on, take a snapshot of the shared folder, send what must be refused or only read,
// and require the snapshot unchanged before any permitted write is tried. Working copies
// additionally need a token that the draft and the client's session both hold.
const std::string kRecord = "submit=" + web_kit::Encode("記録");
const std::string kReceive = "submit=" + web_kit::Encode("受領");
const std::string kSaveLog = "submit=" + web_kit::Encode("履歴を保存");
const std::string kCancel = "submit=" + web_kit::Encode("キャンセル");

// Two businesses hold an invoice 1001 with different customers, so a page that reads the wrong
// business shows the wrong name and does not merely come up empty.
class WebInvoiceDialogsTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        m_branch = web_kit::SeedFurtherBusiness(SharedFolder(), 1, "支社");
        web_kit::SeedAccount(
            {"branch@example.jp", "secret-one", "支社の利用者", false, true, 2, "\"支社\","});
        // The balance equals the one unpaid invoice below; the pay-now test relies on that when it
        // works out the balance after its payments.
        web_kit::SeedRecord("", kLListCustomers, "本社の客", {{"Balance", "10000"}});
        // The log text carries "&", "=" and "%", which a mistake in HTML escaping, form encoding
        // or formatting would change.
        web_kit::SeedRecord("", kLListInvoices, "1001",
                            {{"Customer", "本社の客"},
                             {"Date", "2026-03-02"},
                             {"Total", "10000"},
                             {"InvLog", "2026-03-02 10:00請求書1001が a&b=c 100% により印刷さ"
                                        "れました。\r\n"},
                             {"ItemCount", "1"},
                             {"Item1Description", "作業"},
                             {"Item1Qty", "1"},
                             {"Item1UnitValue", "10000"}});
        web_kit::SeedRecord(m_branch, kLListInvoices, "1001",
                            {{"Customer", "支社の客"}, {"Date", "2026-03-03"}, {"Total", "500"}});
    }
    // Draft key of list made the client's working copy of a new document, or of the stored
    // document origin names ("WebCopyOfList", "WebCopyOf"), at its version when seeded.
    void MakeWorkingCopy(web_kit::WebClient& client, const char* list, const std::string& key,
                         web_kit::Fields fields, web_kit::Fields origin = {}) {
        // The further seeds of this key add to the record, so the document's own fields stay
        // beside the marks of a working copy. The client must already be logged on, since the last
        // step writes into its session.
        web_kit::SeedRecord("", list, key, fields);
        LProfile business(nullptr, nullptr);
        web_kit::SeedRecord(
            "", list, key,
            {{"WebWorkingCopy", "0123456789abcdef"},
             {"WebCopyOfVersion", LDocumentVersionText(LDocumentVersionOfNew(business))}});
        web_kit::SeedRecord("", list, key, origin);
        // The session's token has to equal the draft's WebWorkingCopy; a session without it is
        // answered that the document cannot be found.
        web_kit::SetSessionValue(SharedFolder(), client, "drafttoken", "0123456789abcdef");
    }
    // Set by SeedFurtherBusiness and passed to SeedRecord to write into the branch and not the
    // head office.
    std::string m_branch;
};

// Follows texts with markup, percent signs and line ends from the stored options and the address
// into the page, then checks whose invoice is shown and which buttons an account gets. The only
// write tried is a post without its token, so the folder must end as it began.
TEST_F(WebInvoiceDialogsTest, PrintViewShowsTheSessionsBusinessAsData) {
    {
        // The block closes the profile and the options record before the service starts, so the
        // test does not hold them while the service reads them.
        LProfile business(nullptr, nullptr);
        LRecord options;
        LOptionRecordOpen(business, options, kLInvoiceOptionsRecord);
        options.SetString("NotesText", "お振込は100%前払い\r<b>です</b>");
        // Longer than a fixed buffer: shown whole.
        options.SetString("FooterText", ("%s%n" + std::string(300, 'x') + "終").c_str());
    }
    // The key itself carries format specifiers and a tag, for the notice that repeats it.
    web_kit::SeedRecord("", kLListInvoices, "%s%n<b>",
                        {{"Customer", "本社の客"}, {"Date", "2026-03-04"}, {"Total", "1"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port()), branch(Port());
    LogOn(admin, "admin@example.jp");
    LogOn(viewer, "viewer@example.jp");
    LogOn(branch, "branch@example.jp");
    // Taken after the log-ons, so whatever they write does not count as a change made by the
    // pages.
    const auto before = web_kit::Snapshot(SharedFolder());

    Response page = admin.Get("invoiceprintview?type=draft&key=1001&cfm=0");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("本社の客"), std::string::npos);
    // The note's "\r" becomes one <br> and its own <b> is escaped; two <br> then separate the note
    // from the footer, whose %s%n must come through as written.
    EXPECT_NE(page.body.find("お振込は100%前払い<br>&lt;b&gt;です&lt;/b&gt;<br><br>%s%n" +
                             std::string(300, 'x') + "終"),
              std::string::npos)
        << page.body;
    // A doubled percent sign would mean the text was prepared for a format string and never passed
    // through one.
    EXPECT_EQ(page.body.find("100%%"), std::string::npos);
    // The notice depends on cfm: 0 here leaves it out, 1 in the next request shows it.
    EXPECT_EQ(page.body.find("を記録しました"), std::string::npos);
    // type=draft only steers the links back; the invoice shown is still 1001 from the recorded
    // list.
    EXPECT_NE(page.body.find("invoiceprop?onok=invoicelist&amp;oncancel=invoicelist&amp;type="
                             "draft"),
              std::string::npos);
    // The page's script needs this token to post the print's log line, which is refused without
    // it.
    EXPECT_NE(page.body.find("<meta name=csrf-token"), std::string::npos);
    EXPECT_EQ(page.Header("x-frame-options"), "DENY");

    // The notice's key is text; a type outside the list is the recorded tab.
    page = admin.Get("invoiceprintview?type=" + web_kit::Encode("x';alert(1);'") +
                     "&cfm=1&key=" + web_kit::Encode("%s%n<b>"));
    EXPECT_NE(page.body.find("請求書 %s%n&lt;b&gt; を記録しました。"), std::string::npos)
        << page.body;
    EXPECT_NE(page.body.find("invoicelist?type=recorded'"), std::string::npos);
    EXPECT_EQ(page.body.find("alert(1)"), std::string::npos);

    // A user of the branch naming the head office's folder sees the branch's invoice.
    page = branch.Get("invoiceprintview?key=1001&profile=" + web_kit::Encode(SharedFolder()));
    // The business comes from the session, so the profile parameter changes nothing, and the
    // folder named in it is not echoed either.
    EXPECT_NE(page.body.find("支社の客"), std::string::npos);
    EXPECT_EQ(page.body.find("本社の客"), std::string::npos);
    EXPECT_EQ(page.body.find(SharedFolder()), std::string::npos);

    // A view-only account: no new invoice.
    page = viewer.Get("invoiceprintview?key=1001");
    EXPECT_NE(page.body.find("PrintButton"), std::string::npos);
    EXPECT_EQ(page.body.find("NewInvoiceButton"), std::string::npos);
    EXPECT_NE(page.body.find("InvoiceListButton"), std::string::npos);
    // Without a session: the log-on.
    web_kit::WebClient stranger(Port());
    EXPECT_EQ(stranger.Get("invoiceprintview?key=1001").status, 302);
    // The print's log line only by POST with the token.
    EXPECT_EQ(admin.Post("invoiceprintlog?id=1001&currentDateTimeBrowser=x", "", false).status,
              403);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
}

// A view-only account may read the log and download it. Saving takes two requests: the post
// prepares the file in the session and the answer sends the browser on to fetch it.
TEST_F(WebInvoiceDialogsTest, LogIsShownAndDownloadedWhole) {
    web_kit::SeedRecord("", kLListInvoices, "1002", {{"Customer", "本社の客"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient viewer(Port());
    LogOn(viewer, "viewer@example.jp");
    const auto before = web_kit::Snapshot(SharedFolder());
    Response page =
        viewer.Get("invoicelog?type=all&id=1001&cncl=" + web_kit::Encode("invoicelist"));
    ASSERT_EQ(page.status, 200);
    // Only "&" needs escaping here; "=" and "%" must arrive unchanged and undoubled.
    EXPECT_NE(page.body.find("a&amp;b=c 100% により"), std::string::npos) << page.body;
    // The cancel target is put together from cncl and type: invoicelist and all give
    // invoicelist?type=all.
    EXPECT_NE(page.body.find("name=oncancel value='invoicelist?type=all'"), std::string::npos);
    // The download holds the stored text with "&", "=" and "%", named after the key.
    const Response ok = viewer.Post("invoicelog", kSaveLog + "&id=1001&8000=changed");
    EXPECT_NE(ok.body.find("window.location = 'reportredirect?download=generatelog"),
              std::string::npos)
        << ok.body;
    // This request names no invoice; what it delivers was settled by the post before it, so the
    // two must stay in this order and use the same client.
    const Response file = viewer.Get("generatelog");
    ASSERT_EQ(file.status, 200);
    EXPECT_EQ(file.body, StoredField("", kLListInvoices, "1001", "InvLog"));
    EXPECT_NE(file.Header("content-disposition").find("1001.log"), std::string::npos);
    // An invoice without a log shows an empty text; a key of nothing answers a message.
    page = viewer.Get("invoicelog?id=1002");
    EXPECT_NE(page.body.find("rows=20 cols=80 title=''></textarea>"), std::string::npos)
        << page.body;
    EXPECT_NE(viewer.Post("invoicelog", kSaveLog + "&id=9").body.find("請求書が見つかりません。"),
              std::string::npos);
    // Covers the posts too: saving the log is a download and leaves the stored records alone.
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
}

// Starts from an invoice of 10,000 with 3,000 already paid, and expects pay-now to cover the full
// total with a new payment, which frees the earlier one.
TEST_F(WebInvoiceDialogsTest, PayNowPaysTheWholeRecordedInvoiceOnce) {
    // DFT1 and RCR1 really exist, but in other lists, so refusing them proves that pay-now looks
    // among the recorded invoices only.
    web_kit::SeedRecord("", kLListInvoicesDrafts, "DFT1",
                        {{"Customer", "本社の客"}, {"Total", "500"}});
    web_kit::SeedRecord("", kLListInvoicesRecurring, "RCR1",
                        {{"Customer", "本社の客"}, {"Total", "500"}});
    // Receives the first payment's key, which later tells it apart from the payment made through
    // the page.
    char earlier[kLFixedBufferSize];
    {
        LProfile business(nullptr, nullptr);
        LInvoice invoice;
        ASSERT_TRUE(business.GetInvoices().Open(invoice, "1001"));
        ASSERT_TRUE(LInvoiceRecordPayment(business, invoice, 3000, "現金", "", earlier));
    }
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port());
    LogOn(admin, "admin@example.jp");
    LogOn(viewer, "viewer@example.jp");
    Response page = admin.Get("invoicepay?id=1001");
    ASSERT_EQ(page.status, 200);
    // The page offers the invoice's total, not the 7,000 still open.
    EXPECT_NE(page.body.find("10,000"), std::string::npos) << page.body;

    // Refused before anything: view-only, no token, keys of other lists or of nothing.
    const auto before = web_kit::Snapshot(SharedFolder());
    EXPECT_EQ(viewer.Get("invoicepay?id=1001").status, 403);
    EXPECT_EQ(viewer.Post("invoicepay", kReceive + "&id=1001").status, 403);
    EXPECT_EQ(admin.Post("invoicepay", kReceive + "&id=1001", false).status, 403);
    for (const char* key : {"DFT1", "RCR1", "9", ""}) {
        SCOPED_TRACE(key);
        // Without a type in the address the answer returns to the "all" tab; the successful
        // payment below passes type=recorded and returns there.
        const Response answer = admin.Post("invoicepay", kReceive + "&id=" + key);
        EXPECT_NE(answer.body.find("window.location = 'invoicelist?type=all'"), std::string::npos)
            << answer.body;
    }
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);

    // By cheque without a number, with the page's once-only id.
    const std::string formId = web_kit::HiddenValue(page, "formid");
    // The page was opened before the refused posts, none of which sent its id, so the id is still
    // unused here.
    ASSERT_FALSE(formId.empty()) << page.body;
    // rbg20=2002 chooses the cheque and 2101 holds two encoded spaces, which must be trimmed to an
    // empty reference number.
    const Response paid = admin.Post("invoicepay?type=recorded",
                                     kReceive + "&id=1001&rbg20=2002&2101=%20%20&formid=" + formId);
    EXPECT_NE(paid.body.find("window.location = 'invoicelist?type=recorded'"), std::string::npos)
        << paid.body;
    LProfile business(nullptr, nullptr);
    std::string payment;
    // Two payments are expected by now; the one whose key is not the earlier one is the page's.
    for (const std::string& key : Keys(kLListPayments))
        if (key != earlier)
            payment = key;
    ASSERT_FALSE(payment.empty());
    EXPECT_EQ(StoredField("", kLListPayments, payment, "Amount"), "10000");
    // The payment takes the invoice's own date.
    EXPECT_EQ(StoredField("", kLListPayments, payment, "Date"), "2026-03-02");
    EXPECT_EQ(StoredField("", kLListPayments, payment, "PaymentMethod"), "小切手");
    EXPECT_EQ(StoredField("", kLListPayments, payment, "PayRefNumber"), "");
    // 10000 and not 13000: the new payment replaces the earlier 3,000 on this invoice and does not
    // add to it.
    EXPECT_EQ(StoredField("", kLListInvoices, "1001", "AmountPaid"), "10000");
    // The earlier payment's 3,000 is free again; the balance is what the records give.
    LCustomer customer;
    ASSERT_TRUE(LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
                    .Open(customer, "本社の客"));
    long long unallocated = 0, balance = 0;
    LCustomerCalculateUnallocatedPayments(business, customer, unallocated);
    EXPECT_EQ(unallocated, 3000);
    ASSERT_TRUE(LCustomerCalculateBalance(business, customer, false, balance));
    // 10,000 invoiced less 3,000 and 10,000 paid leaves -3,000, a credit for the customer.
    EXPECT_EQ(balance, -3000);
    // The balance stored with the customer has to agree with the one recomputed from the
    // documents.
    EXPECT_EQ(customer.GetInt64("Balance", 0), balance);
}

// One form that must be refused: the start date and frequency to post, and the message the answer
// must contain.
struct ScheduleCase {
    const char* start;
    const char* interval;
    const char* message;
};

// Tries each refused form on both schedule pages, then saves one valid form on each. Both
// templates start with the same dates, so the different handling of RecurLast stands out.
TEST_F(WebInvoiceDialogsTest, ScheduleEditKeepsTheDocumentsRules) {
    web_kit::SeedRecord("", kLListInvoicesRecurring, "RCR1",
                        {{"Customer", "本社の客"},
                         {"RecurStart", "2026-01-10"},
                         {"RecurLast", "2026-03-10"},
                         {"RecurInterval", "2"}});
    web_kit::SeedRecord("", kLListOrdersRecurring, "RCR1",
                        {{"Customer", "本社の客"},
                         {"RecurStart", "2026-01-10"},
                         {"RecurLast", "2026-03-10"},
                         {"RecurInterval", "2"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port());
    LogOn(admin, "admin@example.jp");
    LogOn(viewer, "viewer@example.jp");
    Response page = admin.Get("invoiceschedule?type=recurring&id=RCR1");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("value='2026-01-10'"), std::string::npos) << page.body;
    // An option's value is the interval's number, "$" and its label; the posts below send just
    // "2$", so the number in front is what counts.
    EXPECT_NE(page.body.find("value='2$毎月' selected"), std::string::npos);
    EXPECT_NE(viewer.Get("orderschedule?id=RCR1").body.find("var nPrivileges = 3;"),
              std::string::npos);

    const auto before = web_kit::Snapshot(SharedFolder());
    // In turn: a day that February 2024 lacks, a five-digit year, no date, then a frequency above
    // the choices, one below them and one that is no number.
    const ScheduleCase refused[] = {
        {"2024-02-30", "2$", "正しい定期発行開始日を入力してください。"},
        {"99999-1-1", "2$", "正しい定期発行開始日を入力してください。"},
        {"", "2$", "正しい定期発行開始日を入力してください。"},
        {"2026-04-01", "8$", "発行頻度を選択してください。"},
        {"2026-04-01", "-1$", "発行頻度を選択してください。"},
        {"2026-04-01", "x", "発行頻度を選択してください。"},
    };
    for (const char* path : {"invoiceschedule", "orderschedule"})
        for (const ScheduleCase& c : refused) {
            SCOPED_TRACE(std::string(path) + " " + c.start + " " + c.interval);
            // The two pages name their fields differently: 141 and 142 on the invoice's, 162 and
            // 163 on the order's, told apart here by the path's first letter.
            const std::string body = kRecord + "&id=RCR1&" + (path[0] == 'i' ? "141=" : "162=") +
                                     c.start + (path[0] == 'i' ? "&142=" : "&163=") +
                                     web_kit::Encode(c.interval);
            EXPECT_NE(admin.Post(path, body).body.find(c.message), std::string::npos);
        }
    // 1001 is a recorded invoice and no template, so it has no schedule to edit, just like a key
    // that names nothing.
    for (const char* key : {"9", "1001", "DFT1"})
        EXPECT_NE(admin.Post("invoiceschedule", kRecord + "&id=" + key + "&141=2026-04-01&142=2$")
                      .body.find("この書類が見つかりません。"),
                  std::string::npos);
    // The view-only account is answered with a message in the dialog, whereas a post without the
    // token gets a bare 403.
    EXPECT_NE(viewer.Post("invoiceschedule", kRecord + "&id=RCR1&141=2026-04-01&142=2$")
                  .body.find("閲覧のみのユーザーは変更できません。"),
              std::string::npos);
    EXPECT_EQ(
        admin.Post("invoiceschedule", kRecord + "&id=RCR1&141=2026-04-01&142=2$", false).status,
        403);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);

    // An invoice schedule starts again at its new start; an order's keeps its last run.
    // The form as each page opened it (the template's id and version).
    const auto opened = [&](const char* page) {
        // Fetched anew for each save, so the form carries the template's version as it is just
        // before that post.
        return "&" + web_kit::HiddenFields(admin.Get(std::string(page) + "?id=RCR1"));
    };
    EXPECT_NE(admin
                  .Post("invoiceschedule",
                        kRecord + opened("invoiceschedule") + "&141=2026-04-01&142=0$&139=on")
                  .body.find("window.location"),
              std::string::npos);
    EXPECT_EQ(StoredField("", kLListInvoicesRecurring, "RCR1", "RecurStart"), "2026-04-01");
    // Clearing the last run is what makes the invoice schedule begin again; the old 2026-03-10
    // would otherwise still count as done.
    EXPECT_EQ(StoredField("", kLListInvoicesRecurring, "RCR1", "RecurLast"), "");
    EXPECT_EQ(StoredField("", kLListInvoicesRecurring, "RCR1", "RecurInterval"), "0");
    EXPECT_EQ(StoredField("", kLListInvoicesRecurring, "RCR1", "RecurReplaceText"), "1");
    // The post names 139 but not 158. A browser does not send an unticked box, so a field left out
    // is stored as 0.
    EXPECT_EQ(StoredField("", kLListInvoicesRecurring, "RCR1", "RecurUpdatePrices"), "0");
    admin.Post("orderschedule", kRecord + opened("orderschedule") + "&162=2026-04-01&163=3$");
    EXPECT_EQ(StoredField("", kLListOrdersRecurring, "RCR1", "RecurStart"), "2026-04-01");
    // The order keeps 2026-03-10 although its start moved to 2026-04-01.
    EXPECT_EQ(StoredField("", kLListOrdersRecurring, "RCR1", "RecurLast"), "2026-03-10");
    EXPECT_EQ(StoredField("", kLListOrdersRecurring, "RCR1", "RecurInterval"), "3");
}

// Follows a session's draft until it becomes a recurring template: first the requests that must
// leave it alone, then a save that is due at once, and last a save that is not yet due.
TEST_F(WebInvoiceDialogsTest, ScheduleSaveTurnsTheWorkingCopyIntoATemplate) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    // Both clients use the same account, so what separates them below is the session and not the
    // user's rights.
    web_kit::WebClient admin(Port()), other(Port());
    LogOn(admin, "admin@example.jp");
    LogOn(other, "admin@example.jp");
    const web_kit::Fields invoice = {
        {"Customer", "本社の客"},  {"Date", "2026-03-15"},       {"Total", "2000"},
        {"ItemCount", "1"},        {"Item1Description", "保守"}, {"Item1Qty", "1"},
        {"Item1UnitValue", "2000"}};
    MakeWorkingCopy(admin, kLListInvoicesDrafts, "DFT5", invoice);
    Response page = admin.Get("invoiceschedulesave?id=DFT5");
    ASSERT_EQ(page.status, 200);
    // The proposed start is the draft's own date.
    EXPECT_NE(page.body.find("value='2026-03-15'"), std::string::npos);
    EXPECT_NE(page.body.find("name=oncancel value='invoiceprop?id=DFT5'"), std::string::npos);

    // Another session, a copy of another kind, a key of nothing: nothing written.
    const auto before = web_kit::Snapshot(SharedFolder());
    EXPECT_NE(other.Post("invoiceschedulesave", kRecord + "&id=DFT5&141=2026-03-15&142=2$")
                  .body.find("この書類が見つかりません。"),
              std::string::npos);
    // DFT5 is an invoice draft; the order page looks for an order draft of that key and finds
    // none.
    EXPECT_NE(admin.Post("orderschedulesave", kRecord + "&id=DFT5&162=2026-03-15&163=2$")
                  .body.find("この書類が見つかりません。"),
              std::string::npos);
    // The invoice save's Cancel keeps the copy.
    EXPECT_NE(admin.Post("invoiceschedulesave?id=DFT5", kCancel)
                  .body.find("window.location = 'invoiceprop?id=DFT5'"),
              std::string::npos);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);

    // Dated today: the template, and its first invoice at once.
    const Response saved =
        admin.Post("invoiceschedulesave", kRecord + "&id=DFT5&141=2026-03-15&142=2$&158=on");
    EXPECT_NE(saved.body.find("window.location = 'invoicelist?type=recurring'"), std::string::npos)
        << saved.body;
    // The draft is used up: it leaves the draft list as its template appears.
    EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{});
    ASSERT_EQ(Keys(kLListInvoicesRecurring).size(), 1u);
    const std::string rcr = Keys(kLListInvoicesRecurring)[0];
    EXPECT_EQ(StoredField("", kLListInvoicesRecurring, rcr, "RecurStart"), "2026-03-15");
    // The first invoice was made during the save, so the last run is already the start date.
    EXPECT_EQ(StoredField("", kLListInvoicesRecurring, rcr, "RecurLast"), "2026-03-15");
    EXPECT_EQ(StoredField("", kLListInvoicesRecurring, rcr, "RecurUpdatePrices"), "1");
    EXPECT_EQ(StoredField("", kLListInvoicesRecurring, rcr, "IsDraft"), "0");
    // The seeded 1001 and the invoice just made.
    EXPECT_EQ(Keys(kLListInvoices).size(), 2u);
    // The working copy's mark must not survive in the template, in the new invoice or in any other
    // file.
    for (const auto& [path, bytes] : web_kit::Snapshot(SharedFolder()))
        EXPECT_EQ(bytes.find("WebWorkingCopy"), std::string::npos) << path;
    // The session names no working copy any more.
    EXPECT_NE(admin.Post("invoiceschedulesave", kRecord + "&id=DFT5&141=2026-03-15&142=2$")
                  .body.find("この書類が見つかりません。"),
              std::string::npos);

    // Starting next month: a template only.
    MakeWorkingCopy(admin, kLListInvoicesDrafts, "DFT6", invoice);
    // The start lies a month ahead, so the templates grow to two while the invoices stay at two.
    admin.Post("invoiceschedulesave", kRecord + "&id=DFT6&141=2026-04-15&142=2$");
    EXPECT_EQ(Keys(kLListInvoicesRecurring).size(), 2u);
    EXPECT_EQ(Keys(kLListInvoices).size(), 2u);
}

// The draft here is a copy of the recorded order 5001 that also names a quote. Saving its schedule
// must link the template to that order and not record the order again, even though the start is
// the order's own date.
TEST_F(WebInvoiceDialogsTest, OrderScheduleFromARecordedOrderMakesNoDuplicate) {
    web_kit::SeedRecord("", kLListOrders, "5001",
                        {{"Customer", "本社の客"}, {"Date", "2026-03-15"}});
    web_kit::SeedRecord("", kLListQuotes, "Q7", {{"Customer", "本社の客"}, {"Status", "0"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    LogOn(admin, "admin@example.jp");
    MakeWorkingCopy(
        admin, kLListOrdersDrafts, "DFT2", {{"Customer", "本社の客"}, {"Date", "2026-03-15"}},
        {{"WebCopyOfList", kLListOrders}, {"WebCopyOf", "5001"}, {"WebFromQuote", "Q7"}});
    const Response saved =
        admin.Post("orderschedulesave", kRecord + "&id=DFT2&162=2026-03-15&163=2$");
    EXPECT_NE(saved.body.find("window.location = 'orderlist?type=recorded'"), std::string::npos)
        << saved.body;
    ASSERT_EQ(Keys(kLListOrdersRecurring).size(), 1u);
    const std::string rcr = Keys(kLListOrdersRecurring)[0];
    // The template remembers the order it was made from.
    EXPECT_EQ(StoredField("", kLListOrdersRecurring, rcr, "RecurParentOrder"), "5001");
    EXPECT_EQ(Keys(kLListOrders), std::vector<std::string>{"5001"});
    EXPECT_EQ(Keys(kLListOrdersDrafts), std::vector<std::string>{});
    // Saving the schedule also settles the quote named by WebFromQuote: its status goes from 0 to
    // 1.
    EXPECT_EQ(StoredField("", kLListQuotes, "Q7", "Status"), "1");

    // The order save's Cancel deletes only the session's own copy and goes to the list.
    MakeWorkingCopy(admin, kLListOrdersDrafts, "DFT3", {{"Customer", "本社の客"}});
    // An invoice draft with the same key, which shows that Cancel deletes by list as well as by
    // key.
    web_kit::SeedRecord("", kLListInvoicesDrafts, "DFT3", {{"Customer", "本社の客"}});
    const Response cancel = admin.Post("orderschedulesave?id=DFT3", kCancel);
    // Unlike the invoice page's Cancel, which returns to the editor with the copy kept, this one
    // ends at the order list.
    EXPECT_NE(cancel.body.find("window.location = 'orderlist?type=recorded'"), std::string::npos)
        << cancel.body;
    EXPECT_EQ(Keys(kLListOrdersDrafts), std::vector<std::string>{});
    EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{"DFT3"});
}

// Every new path by every kind of account: what a GET answers, and that no GET writes
// anything but the editor's working copy, which the session's end then removes.
TEST_F(WebInvoiceDialogsTest, AccessTableOfTheInvoicePages) {
    web_kit::SeedAccount({"user@example.jp", "secret-one", "利用者", false, true, 2, "\"本社\","});
    web_kit::SeedAccount({"off@example.jp", "secret-one", "停止", false, true, 2, "\"本社\","});
    web_kit::SeedRecord("", kLListInvoicesRecurring, "RCR1", {{"Customer", "本社の客"}});
    web_kit::SeedRecord("", kLListOrdersRecurring, "RCR1", {{"Customer", "本社の客"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), user(Port()), viewer(Port()), off(Port()), none(Port());
    LogOn(admin, "admin@example.jp");
    LogOn(user, "user@example.jp");
    LogOn(viewer, "viewer@example.jp");
    // This account has to log on while it is still enabled; the 302 it gets afterwards shows that
    // an open session does not outlive the disabling.
    LogOn(off, "off@example.jp");
    // The account is disabled after its log-on.
    web_kit::SeedRecord("", "Accounts", "off@example.jp", {{"Enabled", "0"}});
    // Taken after the log-ons and the disabling, so only the page requests and the log-offs can
    // cause a difference.
    const auto before = web_kit::Snapshot(SharedFolder());
    // Only the view-only account's status varies by path; the other accounts' answers are fixed in
    // the loop.
    struct Row {
        const char* target;
        int viewOnly;
    } rows[] = {
        {"invoiceprintview?key=1001", 200},
        {"invoicelog?id=1001", 200},
        {"invoicepay?id=1001", 403},
        {"invoiceschedule?id=RCR1", 200},
        {"invoiceschedulesave?id=DFT9", 200},
        {"orderschedule?id=RCR1", 200},
        {"orderschedulesave?id=DFT9", 200},
        {"invoiceprop?type=recorded&id=1001", 200},
        {"invoiceprop?orderid=5&quoteid=6", 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        EXPECT_EQ(admin.Get(row.target).status, 200);
        EXPECT_EQ(user.Get(row.target).status, 200);
        EXPECT_EQ(viewer.Get(row.target).status, row.viewOnly);
        EXPECT_EQ(off.Get(row.target).status, 302);
        EXPECT_EQ(none.Get(row.target).status, 302);
    }
    // The viewer is not logged off, so the comparison also requires that its visits to the editor
    // left no draft behind.
    for (web_kit::WebClient* client : {&admin, &user})
        ASSERT_EQ(client->Post("logoff", "").status, 200);
    auto after = web_kit::Snapshot(SharedFolder());
    // Making the copies took draft numbers (and the store's hidden owner files of drafts
    // may linger); nothing else changed.
    const auto hidden = [](const auto& entry) {
        // Matches a file or folder below the shared folder whose name starts with a dot.
        return entry.first.find("/.") != std::string::npos;
    };
    after.erase("Misc/Invoice.dat");
    std::erase_if(after, hidden);
    // The same entries are taken out of both sides, so they can neither appear, change nor vanish
    // as a difference.
    auto expected = before;
    expected.erase("Misc/Invoice.dat");
    std::erase_if(expected, hidden);
    // This direction finds files that are new or changed; the loop after it finds those that
    // disappeared, and needs no second look at the bytes.
    for (const auto& [path, bytes] : after)
        EXPECT_TRUE(expected.count(path) && expected.at(path) == bytes) << path;
    for (const auto& [path, bytes] : expected)
        EXPECT_TRUE(after.count(path)) << path;
}

} // namespace
