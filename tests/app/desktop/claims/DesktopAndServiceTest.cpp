// The desktop's editors and the running service on one business: while an editor is open
// on a stored document, a browser session edits, deletes or applies it, or another process
// changes the currency's digits; the editor's save then writes nothing, tells the operator
// why and keeps the form. After every case the stored documents are whole (one side's
// form, never a blend), and stock and every stored balance are what the data layer
// computes from the documents.
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LStock.h"
#include "app/data/ProcessChangeCurrencyFormat.h"
#include "app/desktop/LCreditNoteDialog.h"
#include "app/desktop/LCustomerDialog.h"
#include "app/desktop/LCustomerPage.h"
#include "app/desktop/LEditInvoiceItemDlg.h"
#include "app/desktop/LInvoiceDialog.h"
#include "app/desktop/LItemDialog.h"
#include "app/desktop/LRecurringEditSchedule.h"
#include "app/desktop/LWebAccountDlg.h"
#include "app/layouts/DlgGendlgRECURRINGDIALOG.h"
#include "app/layouts/DlgGendlgUSERACCOUNT.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/web/LWebAccount.h"
#include "tests/app/data/LStoredFiguresCheck.h"
#include "tests/app/desktop/kit/DesktopKit.h"
#include "tests/app/web/RecordWriters.h"
#include "tests/app/web/WebInvoicePagesFixture.h"
#include "tests/llib/gen/LLocaleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using tallion_test::UserSteps;
using web_kit::Encode;
using web_kit::StoredField;

constexpr const char* kYamada = "山田商店";
constexpr const char* kSato = "佐藤商事";
// The stock of item A1 before any document.
constexpr double kStock = 10;
// 2026-03-15 09:00 in Tokyo, the service's day too.
constexpr time_t kToday = 1773532800;

const std::vector<std::pair<std::string, std::string>> kInvoiceHeader = {
    {"213", "2026-03-15"},           {"115", Encode("1$売掛け（日数）")}, {"117", "30"},
    {"123", Encode("0$デフォルト")}, {"215", Encode("0$無し")},           {"138", "0"}};
const std::vector<std::pair<std::string, std::string>> kCreditNoteHeader = {
    {"213", "2026-03-15"}, {"123", Encode("0$デフォルト")}};

class DesktopAndServiceTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        m_pLocale = std::make_unique<tallion_test::ScopedSystemLocale>("ja_JP.UTF-8", "Asia/Tokyo");
        LClockSetFixedTime(kToday);
        web_kit::SeedRecord("", kLListItems, "A1",
                            {{"Description", "部品"},
                             {"Value", "1000"},
                             {"ManageInventory", "1"},
                             {"Quantity", std::to_string(kStock)}});
        for (const char* customer : {kYamada, kSato})
            web_kit::SeedRecord("", kLListCustomers, customer,
                                {{"Name", customer}, {"Balance", "0"}});
        for (const char* options : {kLInvoiceOptionsRecord, kLCreditNoteOptionsRecord})
            web_kit::SeedRecord("", kLListMisc, options, {{"FirstTimeUse", "0"}});
        ASSERT_TRUE(StartService()) << Service().Errors();
        m_pAdmin = std::make_unique<web_kit::WebClient>(SignedIn("admin@example.jp"));
        m_pDesktop = std::make_unique<LProfile>();
        m_pKit = std::make_unique<tallion_test::DesktopKit>();
        // The browser's requests run inside the editor's steps, on a loaded machine.
        m_pKit->SetWatchdog(180000);
    }
    void TearDown() override {
        m_pKit.reset();
        m_pDesktop.reset();
        m_pAdmin.reset();
        LClockUseSystemTime();
        m_pLocale.reset();
        InvoicePagesTest::TearDown();
    }

    tallion_test::DesktopKit& Kit() { return *m_pKit; }
    LProfile& Desktop() { return *m_pDesktop; }
    web_kit::WebClient& Browser() { return *m_pAdmin; }

    // A new document recorded in the browser: its editor's form with one line of quantity
    // A1 (and extra fields); the key it was recorded under.
    std::string RecordInBrowser(const char* page, const char* list,
                                const std::vector<std::pair<std::string, std::string>>& header,
                                int quantity, const std::string& extra = "") {
        const std::vector<std::string> before = Keys(list);
        m_formHeader = header;
        const std::string copy = CopyOf(Browser().Get(page));
        EXPECT_FALSE(copy.empty());
        Browser().Post(page, web_kit::EditorSubmit("記録") + "&" +
                                 Form(copy, kYamada, {LineOf(quantity)}, {extra}));
        for (const std::string& key : Keys(list))
            if (std::find(before.begin(), before.end(), key) == before.end())
                return key;
        ADD_FAILURE() << "nothing recorded in " << list;
        return "";
    }
    // The browser's edit of the stored document: its page opened, then the form posted with
    // the button; the answer's body.
    std::string EditInBrowser(const char* page, const std::string& key,
                              const std::vector<std::pair<std::string, std::string>>& header,
                              const char* button, int quantity, const std::string& extra = "") {
        m_formHeader = header;
        const std::string copy = CopyOf(
            Browser().Get(std::string(page) + "?type=recorded&id=" + key + "&oldrate=false"));
        EXPECT_FALSE(copy.empty());
        return Browser()
            .Post(page, web_kit::EditorSubmit(button) + "&" +
                            Form(copy, kYamada, {LineOf(quantity)}, {extra}))
            .body;
    }
    static std::string LineOf(int quantity) { return std::to_string(quantity) + "|A1|部品|1000"; }

    // A line of A1 added in the editor's grid through its line dialog.
    void AddLine(LInvItemsList& grid, const char* quantity) {
        UserSteps steps(Kit(), grid);
        Kit().When("品目を追加", [&](UserSteps& line) {
            line.Type(kIdItemDlgQuantity, quantity);
            line.Type(kIdItemDlgCode, "A1");
            line.Type(kIdItemDlgPrice, "1000");
            line.Press(kCmOk);
        });
        steps.Press(kIdItemsAdd);
    }
    // The editor's OK refused with the claim's message for state: the alert answered, the
    // editor still open with its lines, then left with Cancel (a new document's draft thrown
    // away with the answer to draftQuestion).
    void ExpectRefusedAndLeave(UserSteps& user, const LInvItemsList& grid, LClaimState state,
                               const char* kind, const char* draftQuestion = nullptr) {
        const int lines = grid.GetItemCount();
        const std::string message = LClaimMessage(state, kind);
        Kit().Answer(message.substr(0, message.find("。")), "OK");
        user.Press(kCmOk);
        ASSERT_TRUE(user.IsOpen());
        EXPECT_EQ(grid.GetItemCount(), lines);
        if (draftQuestion)
            Kit().Answer(draftQuestion, "破棄");
        user.Press(kCmCancel);
    }

    // The quantities recorded invoices took from A1, as the data layer counts them.
    double RecomputedStock() {
        LProfile business;
        LQVItemQuantityMap taken;
        LForEachRecord<LInvoice>(business.GetInvoices(), [&](LInvoice& invoice) {
            LInvoiceAddStockChanges(invoice, -1, taken);
            return true;
        });
        return kStock + taken.GetValue("A1", 0.0);
    }
    static double Stock() { return std::stod(StoredField("", kLListItems, "A1", "Quantity")); }
    // Stock, every customer's balance and every invoice's paid amount are what the data
    // layer computes from the documents.
    void ExpectFiguresFromRecords() {
        EXPECT_EQ(Stock(), RecomputedStock());
        LProfile business;
        tallion_test::ExpectStoredFiguresFromRecords(business);
    }

    std::unique_ptr<tallion_test::ScopedSystemLocale> m_pLocale;
    std::unique_ptr<web_kit::WebClient> m_pAdmin;
    std::unique_ptr<LProfile> m_pDesktop;
    std::unique_ptr<tallion_test::DesktopKit> m_pKit;
};

// One recorded invoice edited at the desktop and in the browser: whichever saves second
// is refused, and the invoice, its stock and its customer's balance are the first save's,
// whole.
TEST_F(DesktopAndServiceTest, TheSecondOfTwoEditsOfAnInvoiceIsRefused) {
    struct Case {
        const char* name;
        bool desktopFirst;
    } const cases[] = {{"the browser first", false}, {"the desktop first", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = RecordInBrowser("invoiceprop", kLListInvoices, kInvoiceHeader, 2);
        ASSERT_FALSE(key.empty());
        LInvoiceDialog editor(Desktop(), key.c_str(), "", false, false, false, false);
        std::string browserAnswer;
        Kit().When("請求書を編集 [" + key + "]", [&](UserSteps& user) {
            AddLine(editor.grid, "1");
            if (c.desktopFirst) {
                m_formHeader = kInvoiceHeader;
                const std::string copy =
                    CopyOf(Browser().Get("invoiceprop?type=recorded&id=" + key + "&oldrate=false"));
                user.Press(kCmOk);
                EXPECT_FALSE(user.IsOpen());
                browserAnswer = Browser()
                                    .Post("invoiceprop", web_kit::EditorSubmit("記録") + "&" +
                                                             Form(copy, kYamada, {LineOf(5)}))
                                    .body;
                return;
            }
            EditInBrowser("invoiceprop", key, kInvoiceHeader, "記録", 5);
            ExpectRefusedAndLeave(user, editor.grid, LClaimState::kChanged, "請求書");
        });
        Kit().Run([&] { return editor.Open(Kit().HostView()); });
        EXPECT_EQ(Keys(kLListInvoices).size(), 1u);
        if (c.desktopFirst) {
            // The desktop's two lines: 2 + 1 A1.
            EXPECT_NE(browserAnswer.find(LClaimMessage(LClaimState::kChanged, "請求書")),
                      std::string::npos)
                << browserAnswer;
            EXPECT_EQ(StoredField("", kLListInvoices, key, "ItemCount"), "2");
            EXPECT_EQ(StoredField("", kLListInvoices, key, "Total"), "3300");
        } else {
            EXPECT_EQ(StoredField("", kLListInvoices, key, "ItemCount"), "1");
            EXPECT_EQ(StoredField("", kLListInvoices, key, "Item1Qty"), "5.000000");
            EXPECT_EQ(StoredField("", kLListInvoices, key, "Total"), "5500");
        }
        ExpectFiguresFromRecords();
        ASSERT_TRUE(LInvoiceDelete(Desktop(), key.c_str()));
    }
}

// An invoice the browser deleted while the desktop had it open: its 記録 is refused and
// records nothing, not even as a new invoice.
TEST_F(DesktopAndServiceTest, AnInvoiceDeletedMeanwhileIsNotRecordedAgain) {
    const std::string key = RecordInBrowser("invoiceprop", kLListInvoices, kInvoiceHeader, 2);
    ASSERT_FALSE(key.empty());
    LInvoiceDialog editor(Desktop(), key.c_str(), "", false, false, false, false);
    Kit().When("請求書を編集 [" + key + "]", [&](UserSteps& user) {
        AddLine(editor.grid, "1");
        Browser().Post("invoicedelete", "id=" + key + "&confirmed=yes&type=recorded");
        ASSERT_TRUE(Keys(kLListInvoices).empty());
        ExpectRefusedAndLeave(user, editor.grid, LClaimState::kGone, "請求書");
    });
    Kit().Run([&] { return editor.Open(Kit().HostView()); });
    EXPECT_TRUE(Keys(kLListInvoices).empty());
    EXPECT_TRUE(Keys(kLListInvoicesDrafts).empty());
    EXPECT_EQ(StoredField("", kLListCustomers, kYamada, "Balance"), "0");
    EXPECT_EQ(Stock(), kStock);
    ExpectFiguresFromRecords();
}

// A credit note the browser applied to an invoice while the desktop's editor had it open
// (editable then): the desktop's save, to another customer, is refused; the credit note
// stays applied to its customer's invoice.
TEST_F(DesktopAndServiceTest, ACreditNoteAppliedMeanwhileIsNotSaved) {
    const std::string invoice = RecordInBrowser("invoiceprop", kLListInvoices, kInvoiceHeader, 3);
    const std::string note =
        RecordInBrowser("creditnoteprop", kLListCreditNotes, kCreditNoteHeader, 1);
    ASSERT_FALSE(invoice.empty());
    ASSERT_FALSE(note.empty());
    LCreditNoteDialog editor(Desktop(), note.c_str(), "", false, true);
    ASSERT_TRUE(editor.IsEditable());
    Kit().When("貸方票を編集 [" + note + "]", [&](UserSteps& user) {
        user.Type(kIdCrnCustomer, kSato);
        EditInBrowser("creditnoteprop", note, kCreditNoteHeader, "記録して適用", 1,
                      "110=" + Encode("1$" + invoice));
        ASSERT_EQ(StoredField("", kLListCreditNotes, note, "InvoiceAmounts"), "\"1100\"");
        ExpectRefusedAndLeave(user, editor.grid, LClaimState::kChanged, "貸方票");
    });
    Kit().Run([&] { return editor.Open(Kit().HostView()); });
    EXPECT_EQ(StoredField("", kLListCreditNotes, note, "Customer"), kYamada);
    EXPECT_EQ(StoredField("", kLListCreditNotes, note, "Total"), "1100");
    EXPECT_EQ(StoredField("", kLListCreditNotes, note, "InvoiceNumbers"), invoice);
    EXPECT_EQ(StoredField("", kLListInvoices, invoice, "AmountPaid"), "1100");
    EXPECT_EQ(StoredField("", kLListCustomers, kSato, "Balance"), "0");
    ExpectFiguresFromRecords();
}

// Another process changes the currency's digits while the desktop's editor is open on a
// recorded invoice or on a new one: the editor's amounts are in the old digits, so its
// 記録 is refused and the invoices, stock and balances stay as the change left them.
TEST_F(DesktopAndServiceTest, ADigitsChangeMeanwhileRefusesTheEditorsAmounts) {
    const std::string key = RecordInBrowser("invoiceprop", kLListInvoices, kInvoiceHeader, 2);
    ASSERT_FALSE(key.empty());
    // The change in a process of its own, as the other program runs it.
    const auto changeDigits = [](int from, int to) {
        const pid_t child = fork();
        if (child == 0) {
            LProfile business;
            ProcessChangeCurrencyFormat job{&business, from, to, 0};
            LProcessInterfaceVoid quiet;
            _exit(Process(quiet, job) == kLProcessDone ? 0 : 1);
        }
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    struct Case {
        const char* name;
        std::string number;
        std::string caption;
    } const cases[] = {{"a recorded invoice", key, "請求書を編集 [" + key + "]"},
                       {"a new invoice", "", "新規請求書"}};
    int digits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LInvoiceDialog editor(Desktop(), c.number.c_str(), "", false, false, false, false);
        Kit().When(c.caption, [&](UserSteps& user) {
            if (c.number.empty())
                user.Type(kIdInvCustomer, kYamada);
            AddLine(editor.grid, "1");
            ASSERT_TRUE(changeDigits(digits, digits + 2));
            digits += 2;
            const std::string total = StoredField("", kLListInvoices, key, "Total");
            ExpectRefusedAndLeave(user, editor.grid, LClaimState::kDigitsChanged, "請求書",
                                  c.number.empty() ? "この請求書を下書きとして保存しますか？"
                                                   : nullptr);
            EXPECT_EQ(StoredField("", kLListInvoices, key, "Total"), total);
        });
        Kit().Run([&] { return editor.Open(Kit().HostView()); });
        // The desktop's business reads the new digits, so an editor opened again is right.
        EXPECT_EQ(Desktop().GetCurrencyProfile().iCurrencyDigits, digits);
        EXPECT_EQ(Keys(kLListInvoices), std::vector<std::string>{key});
        EXPECT_TRUE(Keys(kLListInvoicesDrafts).empty());
        ExpectFiguresFromRecords();
    }
    // 2 × 1,000 and 10 %, at four digits.
    EXPECT_EQ(StoredField("", kLListInvoices, key, "Total"), "22000000");
    EXPECT_EQ(Stock(), kStock - 2);
}

// A customer's or an item's sheet at the desktop, and the browser's page of the same record:
// whichever saves second from what it opened before the first save is refused and writes
// nothing, the sheet staying open with what was typed; the first save's field stays. A
// payment, or an invoice that takes stock, recorded in the browser while the sheet is open
// (the item's on its stock tab) changes nothing the sheet edits: its OK goes on, and the
// balance and the stock stay the recording's.
TEST_F(DesktopAndServiceTest, AStaleRecordSheetOrPageIsRefused) {
    enum class Side { kSavesFirst, kSavesSecond, kRecords };
    struct Case {
        const char* name;
        const char* caption;
        const char* list;
        const char* key;
        int control;
        const char* typed;
        const char* typedField;
        const char* page;
        std::string change;
        const char* changedField;
        const char* changedValue;
        Side browser;
    };
    const std::string customerPage = std::string("customerprop?id=") + Encode(kYamada);
    const std::string customerChange = "2005=03-1111-2222&4003=1%24";
    const std::string itemChange =
        "102=" + Encode("部品") + "&103=1200&201=" + Encode("0$デフォルト") + "&301=on";
    const Case cases[] = {
        {"customer, the browser first", kCustomerSheetCaption, kLListCustomers, kYamada,
         kIdCustomerEmail, "yamada@example.jp", "Email", customerPage.c_str(), customerChange,
         "Phone", "03-1111-2222", Side::kSavesFirst},
        {"customer, the desktop first", kCustomerSheetCaption, kLListCustomers, kYamada,
         kIdCustomerEmail, "yamada@example.jp", "Email", customerPage.c_str(), customerChange,
         "Phone", "03-1111-2222", Side::kSavesSecond},
        {"item, the browser first", kItemSheetCaption, kLListItems, "A1", kIdItemDescription,
         "部品（改）", "Description", "itemprop?id=A1", itemChange, "Value", "1200",
         Side::kSavesFirst},
        {"item, the desktop first", kItemSheetCaption, kLListItems, "A1", kIdItemDescription,
         "部品（改）", "Description", "itemprop?id=A1", itemChange, "Value", "1200",
         Side::kSavesSecond},
        {"customer, a payment meanwhile", kCustomerSheetCaption, kLListCustomers, kYamada,
         kIdCustomerEmail, "yamada@example.jp", "Email", customerPage.c_str(), "", "", "",
         Side::kRecords},
        {"item, an invoice meanwhile", kItemSheetCaption, kLListItems, "A1", kIdItemDescription,
         "部品（改）", "Description", "itemprop?id=A1", "", "", "", Side::kRecords},
    };
    const std::string invoice = RecordInBrowser("invoiceprop", kLListInvoices, kInvoiceHeader, 2);
    ASSERT_FALSE(invoice.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char key[kLFixedBufferSize];
        snprintf(key, sizeof key, "%s", c.key);
        std::string browserAnswer;
        Kit().When(c.caption, [&](UserSteps& sheet) {
            auto& pages = dynamic_cast<LPropertySheet&>(sheet.Window()).pages;
            UserSteps first(Kit(), *pages[0]);
            first.Type(c.control, c.typed);
            if (c.browser == Side::kRecords) {
                if (c.list == std::string(kLListCustomers)) {
                    const std::string payment =
                        web_kit::HiddenFields(Browser().Get("paymentprop?invid=" + invoice)) +
                        "&1001=2026-03-15&1005=" + Encode(std::string("2$") + kYamada) +
                        "&1004=" + invoice + "&1002=1100&1003=" + Encode("0$現金") +
                        "&submit=" + Encode("記録");
                    Browser().Post("paymentprop", payment);
                    ASSERT_EQ(StoredField("", kLListCustomers, kYamada, "Balance"), "1100");
                } else {
                    auto& tabs = *dynamic_cast<LPropertySheet&>(sheet.Window()).pTabView;
                    tabs.selectTab(1);
                    Kit().RunUntilIdle();
                    ASSERT_FALSE(
                        RecordInBrowser("invoiceprop", kLListInvoices, kInvoiceHeader, 3).empty());
                    ASSERT_EQ(Stock(), kStock - 5);
                }
                sheet.Press(kCmOk);
                EXPECT_FALSE(sheet.IsOpen());
                return;
            }
            const web_kit::Response opened = Browser().Get(c.page);
            const std::string form = web_kit::PageForm(opened, c.change, "変更を保存");
            if (c.browser == Side::kSavesSecond) {
                sheet.Press(kCmOk);
                EXPECT_FALSE(sheet.IsOpen());
                browserAnswer = Browser().Post(c.page, form).body;
                return;
            }
            browserAnswer = Browser().Post(c.page, form).body;
            const std::string message = LClaimMessage(
                LClaimState::kChanged,
                c.list == std::string(kLListCustomers) ? kCustomerKindName : kItemKindName);
            Kit().Answer(message.substr(0, message.find("。")), "OK");
            sheet.Press(kCmOk);
            ASSERT_TRUE(sheet.IsOpen());
            EXPECT_EQ(first.Text(c.control), c.typed);
            sheet.Press(kCmCancel);
        });
        const bool saved = Kit().Run([&] {
            return c.list == std::string(kLListCustomers)
                       ? LOpenCustomerDialog(Kit().HostView(), Desktop(), key, false, 0, false)
                       : LOpenItemDialog(Kit().HostView(), Desktop(), key, false);
        });
        EXPECT_EQ(saved, c.browser != Side::kSavesFirst);
        if (c.browser == Side::kSavesFirst) {
            EXPECT_EQ(StoredField("", c.list, c.key, c.changedField), c.changedValue);
            EXPECT_NE(StoredField("", c.list, c.key, c.typedField), c.typed);
        } else {
            EXPECT_EQ(StoredField("", c.list, c.key, c.typedField), c.typed);
        }
        if (c.browser == Side::kSavesSecond) {
            EXPECT_NE(browserAnswer.find("ほかのユーザーが変更しました"), std::string::npos)
                << browserAnswer;
            EXPECT_NE(StoredField("", c.list, c.key, c.changedField), c.changedValue);
        }
        ExpectFiguresFromRecords();
        // The next case starts from the record as seeded.
        web_kit::SeedRecord("", kLListCustomers, kYamada, {{"Phone", ""}, {"Email", ""}});
        web_kit::SeedRecord("", kLListItems, "A1", {{"Description", "部品"}, {"Value", "1000"}});
    }
    EXPECT_EQ(StoredField("", kLListCustomers, kYamada, "Balance"), "4400");
    EXPECT_EQ(Stock(), kStock - 5);
}

// A customer's or an item's sheet left open while a change that is no editor's writes the
// record (an import, a tax deleted, every item reset to no tax, a tax chosen in the items
// list): its OK is told the record changed and writes nothing, the sheet staying open with
// what was typed, so what the writer stored stays (the item's 軽減税率 among the renumbered
// taxes too, which the sheet's list still shows at its former place).
TEST_F(DesktopAndServiceTest, ASheetOpenBeforeAWriterIsRefused) {
    for (const web_kit::RecordWriter& writer : web_kit::RecordWriters()) {
        SCOPED_TRACE(writer.name);
        const bool customer = writer.list == std::string(kLListCustomers);
        const int control = customer ? kIdCustomerEmail : kIdItemDescription;
        const char* typed = customer ? "yamada@example.jp" : "部品（改）";
        const char* typedField = customer ? "Email" : "Description";
        web_kit::SeedRecord("", kLListCustomers, kYamada, {{"Phone", ""}, {"Email", ""}});
        web_kit::SeedRecord("", kLListItems, "A1",
                            {{"Description", "部品"}, {"Value", "1000"}, {"TaxRate", "0"}});
        writer.seed();
        char key[kLFixedBufferSize];
        snprintf(key, sizeof key, "%s", writer.key);
        Kit().When(customer ? kCustomerSheetCaption : kItemSheetCaption, [&](UserSteps& sheet) {
            auto& pages = dynamic_cast<LPropertySheet&>(sheet.Window()).pages;
            UserSteps first(Kit(), *pages[0]);
            first.Type(control, typed);
            writer.write();
            const std::string message =
                LClaimMessage(LClaimState::kChanged, customer ? kCustomerKindName : kItemKindName);
            Kit().Answer(message.substr(0, message.find("。")), "OK");
            sheet.Press(kCmOk);
            ASSERT_TRUE(sheet.IsOpen());
            EXPECT_EQ(first.Text(control), typed);
            sheet.Press(kCmCancel);
        });
        const bool saved = Kit().Run([&] {
            return customer ? LOpenCustomerDialog(Kit().HostView(), Desktop(), key, false, 0, false)
                            : LOpenItemDialog(Kit().HostView(), Desktop(), key, false);
        });
        EXPECT_FALSE(saved);
        EXPECT_EQ(StoredField("", writer.list, writer.key, writer.field), writer.value);
        EXPECT_NE(StoredField("", writer.list, writer.key, typedField), typed);
        ExpectFiguresFromRecords();
    }
}

// A recurring invoice's schedule opened from the recurring list at the desktop and in the
// browser: whichever saves second from what it showed before the first save is refused and
// writes nothing; the first save's interval stays.
TEST_F(DesktopAndServiceTest, AStaleScheduleOfATemplateIsRefused) {
    for (const bool desktopFirst : {false, true}) {
        SCOPED_TRACE(desktopFirst ? "the desktop first" : "the browser first");
        web_kit::SeedRecord("", kLListInvoicesRecurring, "R1",
                            {{"Customer", kYamada},
                             {"RecurStart", "2026-04-01"},
                             {"RecurInterval", "2"},
                             {"RecurReplaceText", "0"}});
        std::string browserAnswer;
        Kit().When(kDlgGendlgRECURRINGDIALOGCaption, [&](UserSteps& dialog) {
            dialog.Tick(kIdRecurringReplaceText);
            const std::string form = web_kit::PageForm(Browser().Get("invoiceschedule?id=R1"),
                                                       "141=2026-04-01&142=1%24", "記録");
            if (desktopFirst) {
                dialog.Press(kCmOk);
                EXPECT_FALSE(dialog.IsOpen());
                browserAnswer = Browser().Post("invoiceschedule", form).body;
                return;
            }
            browserAnswer = Browser().Post("invoiceschedule", form).body;
            const std::string message = LClaimMessage(LClaimState::kChanged, "請求書");
            Kit().Answer(message.substr(0, message.find("。")), "OK");
            dialog.Press(kCmOk);
            ASSERT_TRUE(dialog.IsOpen());
            EXPECT_TRUE(dialog.Checked(kIdRecurringReplaceText));
            dialog.Press(kCmCancel);
        });
        EXPECT_EQ(Kit().Run([&] {
            return LRecurringEditSchedule(Desktop(), "R1", Kit().HostView(), nullptr, true);
        }),
                  desktopFirst);
        EXPECT_EQ(StoredField("", kLListInvoicesRecurring, "R1", "RecurReplaceText"),
                  desktopFirst ? "1" : "0");
        EXPECT_EQ(StoredField("", kLListInvoicesRecurring, "R1", "RecurInterval"),
                  desktopFirst ? "2" : "1");
        EXPECT_EQ(browserAnswer.find("ほかのユーザーが変更しました") != std::string::npos,
                  desktopFirst)
            << browserAnswer;
    }
}

// A web account open in the desktop's account dialog while an administrator saves it in the
// browser: the dialog's OK is refused and writes nothing, the dialog stays open with what was
// typed, and the browser's change stays.
TEST_F(DesktopAndServiceTest, AStaleAccountDialogIsRefused) {
    web_kit::SeedAccount({"staff@example.jp", "secret-one", "担当", false, true, 2, "\"本社\","});
    Kit().When(kDlgGendlgUSERACCOUNTCaption, [&](UserSteps& dialog) {
        dialog.Type(kIdWebAccountName, "デスクトップの名前");
        const web_kit::Response opened = Browser().Get("userprop?id=staff%40example.jp");
        const std::string form = web_kit::HiddenFields(opened) +
                                 "&101=" + Encode("ブラウザの名前") +
                                 "&200=on&rbg3=303&submit=" + Encode("  OK  ");
        ASSERT_EQ(Browser().Post("userprop", form).body, "window.location = 'userlist';\n");
        const std::string message = LClaimMessage(LClaimState::kChanged, kLWebAccountKindName);
        Kit().Answer(message.substr(0, message.find("。")), "OK");
        dialog.Press(kCmOk);
        ASSERT_TRUE(dialog.IsOpen());
        EXPECT_EQ(dialog.Text(kIdWebAccountName), "デスクトップの名前");
        dialog.Press(kCmCancel);
    });
    EXPECT_FALSE(
        Kit().Run([&] { return LWebAccountDlgOpen(Kit().HostView(), "staff@example.jp"); }));
    EXPECT_EQ(web_kit::AccountField("staff@example.jp", "DisplayName"), "ブラウザの名前");
    EXPECT_EQ(web_kit::AccountField("staff@example.jp", "Priviligies"), "3");
}

} // namespace
