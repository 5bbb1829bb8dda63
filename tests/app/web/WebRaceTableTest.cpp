// Changes of one stored document that meet, against the running service with parallel
// clients: edit/edit, edit/delete, delete/delete, payment/payment (one form posted again and
// again, two forms), apply/save, forged and missing versions and form ids, and two tabs of
// one session. The posts of a race leave together, spaced 0, 2, 10 or 50 ms. Each round ends
// with the books whole: every document as one form made it, and the stock, each customer's
// balance and each invoice's amount paid as the data layer recomputes them from the
// documents. Every round prints a RACE line with what it found.
#include "app/data/LChangeRefProcess.h"
#include "app/data/LCustomerListRows.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocuments.h"
#include "app/data/LPayment.h"
#include "app/data/LPaymentForms.h"
#include "app/data/LStock.h"
#include "tests/app/web/RecordWriters.h"
#include "tests/app/web/WebEditorKinds.h"
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <latch>
#include <thread>

namespace {

using web_kit::EditorKind;
using web_kit::Encode;
using web_kit::HiddenFields;
using web_kit::Response;
using web_kit::StoredField;

constexpr const char* kCustomer = "山田商店";
constexpr const char* kEdited = "7001";
constexpr double kStartStock = 10;
const std::vector<int> kSpacings = {0, 2, 10, 50};

// What an answer did.
enum class Outcome { kWentOn, kStale, kGone, kDigits, kEnded, kBusy, kRefused };

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::kWentOn:
        return "went on";
    case Outcome::kStale:
        return "stale";
    case Outcome::kGone:
        return "gone";
    case Outcome::kDigits:
        return "digits changed";
    case Outcome::kEnded:
        return "ended";
    case Outcome::kBusy:
        return "busy";
    case Outcome::kRefused:
        return "refused";
    }
    return "";
}

Outcome OutcomeOf(const Response& answer) {
    const std::string& body = answer.body;
    if (body.find("ほかのユーザーが変更しました") != std::string::npos)
        return Outcome::kStale;
    if (body.find("ほかのユーザーが削除しました") != std::string::npos)
        return Outcome::kGone;
    if (body.find("小数点以下の桁数が変更") != std::string::npos)
        return Outcome::kDigits;
    if (body.find("の編集は終了しています") != std::string::npos)
        return Outcome::kEnded;
    if (body.find("変更中のため") != std::string::npos)
        return Outcome::kBusy;
    if ((answer.status == 200 && body.find("window.location") != std::string::npos &&
         body.find("PopupBox") == std::string::npos) ||
        answer.status == 302 || answer.status == 303)
        return Outcome::kWentOn;
    return Outcome::kRefused;
}

// Where a successful answer sends the browser.
std::string Onward(const Response& answer) {
    if (answer.status == 302 || answer.status == 303)
        return answer.Header("location");
    const size_t at = answer.body.rfind("window.location = '");
    return at == std::string::npos ? ""
                                   : answer.body.substr(at, answer.body.find('\'', at + 20) - at);
}

std::string Without(const std::string& fields, const std::string& name) {
    std::string kept;
    size_t from = 0;
    while (from <= fields.size()) {
        size_t end = fields.find('&', from);
        if (end == std::string::npos)
            end = fields.size();
        const std::string pair = fields.substr(from, end - from);
        if (!pair.empty() && pair.rfind(name + "=", 0) != 0)
            kept += (kept.empty() ? "" : "&") + pair;
        from = end + 1;
    }
    return kept;
}

struct Post {
    const web_kit::WebClient* client;
    std::string page;
    std::string body;
};

class WebRaceTableTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer();
    }

    // The posts leave together, post i spacingMs * i after the first; their answers.
    static std::vector<Response> PostTogether(const std::vector<Post>& posts, int spacingMs) {
        std::vector<Response> answers(posts.size());
        std::latch start(static_cast<std::ptrdiff_t>(posts.size()));
        std::vector<std::thread> threads;
        for (size_t i = 0; i < posts.size(); ++i)
            threads.emplace_back([&, i] {
                web_kit::WebClient own = *posts[i].client;
                own.SetReadTimeoutMs(60000);
                start.arrive_and_wait();
                std::this_thread::sleep_for(std::chrono::milliseconds(spacingMs * i));
                answers[i] = own.Post(posts[i].page, posts[i].body);
            });
        for (std::thread& thread : threads)
            thread.join();
        return answers;
    }

    // No document, payment or credit note of the default business; A1 and the customer as
    // they were before any.
    void ClearBooks() {
        LProfile business(nullptr, nullptr);
        for (const char* list : {kLListInvoices, kLListOrders, kLListQuotes, kLListCreditNotes,
                                 kLListPayments, kLListInvoicesRecurring, kLListOrdersRecurring})
            for (const std::string& key : Keys(list))
                LFileStoreListBase(business.GetDataStore(), list, kLListKeyField)
                    .Delete(key.c_str());
        web_kit::SeedRecord("", kLListItems, "A1", {{"Quantity", "10"}});
        web_kit::SeedRecord("", kLListCustomers, kCustomer, {{"Balance", "0"}});
    }
    // The books cleared, and the customer, A1 and the recurring invoice R1 as first seeded,
    // with no field a record page wrote.
    void ClearBooksAndRecords() {
        ClearBooks();
        LProfile business(nullptr, nullptr);
        LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
            .Delete(kCustomer);
        LFileStoreListBase(business.GetDataStore(), kLListItems, kLListKeyField).Delete("A1");
        web_kit::SeedStockedItemAndCustomer();
        web_kit::SeedRecord(
            "", kLListInvoicesRecurring, "R1",
            {{"Customer", kCustomer}, {"RecurStart", "2026-04-01"}, {"RecurInterval", "2"}});
    }
    // The document kEdited of the kind with quantity A1, recorded: its stock out, its total
    // in the balance.
    void SeedRecorded(const char* list, bool movesStock, int balanceSign, int quantity,
                      const char* key = kEdited) {
        const long long total = quantity * 1100LL;
        web_kit::SeedDocument(list, key, kCustomer, "2026-03-02", std::to_string(total).c_str(),
                              std::to_string(quantity) + "|A1|部品|1000");
        AddStock(movesStock ? -quantity : 0);
        AddBalance(balanceSign * total);
    }
    static void AddStock(double delta) {
        web_kit::SeedRecord(
            "", kLListItems, "A1",
            {{"Quantity",
              std::to_string(std::stod(StoredField("", kLListItems, "A1", "Quantity")) + delta)}});
    }
    static void AddBalance(long long delta) {
        web_kit::SeedRecord(
            "", kLListCustomers, kCustomer,
            {{"Balance",
              std::to_string(std::stoll(StoredField("", kLListCustomers, kCustomer, "Balance")) +
                             delta)}});
    }

    // The books checked whole; what they hold, for the round's line ("stock -3" and the like
    // where a stored figure is off its recomputation).
    std::string ExpectBooksWhole() {
        LProfile business(nullptr, nullptr);
        std::string found;
        bool whole = true;
        const auto note = [&](bool ok, const std::string& text) {
            whole = whole && ok;
            if (!ok)
                found += " " + text;
        };
        // Every document is one form: its total is its one line's.
        LQVItemQuantityMap stock;
        std::map<std::string, long long> creditOn;
        for (const EditorKind& kind : web_kit::EditorKinds()) {
            for (const std::string& key : Keys(kind.recorded)) {
                const std::string quantity = StoredField("", kind.recorded, key, "Item1Qty");
                const std::string total = StoredField("", kind.recorded, key, "Total");
                found += std::string(" ") + kind.name + " " + key + " " + quantity + "x/" + total;
                note(total == std::to_string(std::stoll(quantity) * 1100), "(blend)");
            }
        }
        LForEachRecord<LInvoice>(business.GetInvoices(), [&](LInvoice& invoice) {
            LInvoiceAddStockChanges(invoice, -1, stock);
            return true;
        });
        LForEachRecord<LOrder>(business.GetOrders(), [&](LOrder& order) {
            if (!order.IsDraft())
                LOrderAddStockChanges(order, -1, stock);
            return true;
        });
        const double stored = std::stod(StoredField("", kLListItems, "A1", "Quantity"));
        const double recomputed = kStartStock + stock.GetValue("A1", 0.0);
        note(stored == recomputed, "stock " + std::to_string(stored - recomputed));
        const long long balance =
            std::stoll(StoredField("", kLListCustomers, kCustomer, "Balance"));
        const long long computed = web_kit::RecomputedBalance(kCustomer);
        note(balance == computed, "balance " + std::to_string(balance - computed));
        // Each invoice's amount paid is what the payments and credit notes give it, never more
        // than its total; no payment gives more than its amount.
        std::map<std::string, long long> given;
        int payments = 0;
        LForEachRecord<LPayment>(
            LFileStoreListBase(business.GetDataStore(), kLListPayments), [&](LPayment& payment) {
                ++payments;
                long long sum = 0;
                for (const std::string& key : Keys(kLListInvoices)) {
                    const long long share = payment.GetAppliedAmount(key.c_str(), business);
                    given[key] += share;
                    sum += share;
                }
                note(sum <= payment.GetInt64("Amount", 0), "payment over its amount");
                return true;
            });
        LForEachRecord<LCreditNote>(business.GetCreditNotes(), [&](LCreditNote& creditNote) {
            for (const std::string& key : Keys(kLListInvoices))
                given[key] += creditNote.GetAppliedAmount(key.c_str(), business);
            return true;
        });
        for (const std::string& key : Keys(kLListInvoices)) {
            const long long paid =
                std::stoll(StoredField("", kLListInvoices, key, "AmountPaid") == "<none>"
                               ? "0"
                               : StoredField("", kLListInvoices, key, "AmountPaid"));
            const long long total = std::stoll(StoredField("", kLListInvoices, key, "Total"));
            note(paid == given[key], "paid " + key + " " + std::to_string(paid - given[key]));
            note(paid <= total, "paid " + key + " over total");
            if (paid)
                found += " paid " + key + " " + std::to_string(paid);
        }
        if (payments)
            found += " payments " + std::to_string(payments);
        EXPECT_TRUE(whole) << found;
        return (whole ? "books whole:" : "BOOKS OFF:") + found;
    }

    static std::string Outcomes(const std::vector<Response>& answers) {
        std::string text;
        for (const Response& answer : answers)
            text += std::string(text.empty() ? "" : ", ") + OutcomeName(OutcomeOf(answer));
        return text;
    }
    static int Count(const std::vector<Response>& answers, Outcome outcome) {
        int count = 0;
        for (const Response& answer : answers)
            count += OutcomeOf(answer) == outcome;
        return count;
    }
    // The post that lost a race is told the record changed or, while the winner still held
    // its claim past a person's wait (a slow machine), that it is busy: neither writes.
    static int CountLost(const std::vector<Response>& answers) {
        return Count(answers, Outcome::kStale) + Count(answers, Outcome::kBusy);
    }
    static void Report(const std::string& race, const std::string& kind, int spacing,
                       const std::vector<Response>& answers, const std::string& books) {
        std::printf("RACE | %s | %s | %d ms | %s | %s\n", race.c_str(), kind.c_str(), spacing,
                    Outcomes(answers).c_str(), books.c_str());
        std::fflush(stdout);
    }

    // The editor's form of the kind over copy, recording quantity A1.
    std::string RecordForm(const EditorKind& kind, const std::string& copy, int quantity,
                           const std::string& button = "記録",
                           const std::vector<std::string>& overrides = {}) {
        m_formHeader = kind.header;
        return web_kit::EditorSubmit(button) + "&" +
               Form(copy, kCustomer, {std::to_string(quantity) + "|A1|部品|1000"}, overrides);
    }
    // The stored document kEdited's quantity of A1.
    static double Quantity(const char* list) {
        return std::stod(StoredField("", list, kEdited, "Item1Qty"));
    }
    static std::string EditPage(const EditorKind& kind) {
        return std::string(kind.page) + "?type=recorded&id=" + kEdited + "&oldrate=false";
    }
    static std::string DeleteBody() {
        return std::string("id=") + kEdited + "&confirmed=yes&type=recorded";
    }
    // A round of each kind at each spacing, each from books that hold the recorded kEdited
    // of the kind alone.
    void ForEachRound(const std::function<void(const EditorKind&, int spacing)>& round) {
        for (const EditorKind& kind : web_kit::EditorKinds()) {
            for (int spacing : kSpacings) {
                SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(spacing) + " ms");
                ClearBooks();
                SeedRecorded(kind.recorded, kind.movesStock, kind.balanceSign, 3);
                round(kind, spacing);
            }
        }
    }
};

// Two people record their edits of one recorded document: one edit is recorded whole, the
// other is told the document changed and writes nothing.
TEST_F(WebRaceTableTest, EditMeetsEdit) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    web_kit::WebClient b = SignedIn("admin@example.jp");
    ForEachRound([&](const EditorKind& kind, int spacing) {
        const std::string copyA = CopyOf(a.Get(EditPage(kind)));
        const std::string copyB = CopyOf(b.Get(EditPage(kind)));
        ASSERT_FALSE(copyA.empty());
        ASSERT_FALSE(copyB.empty());
        const std::vector<Response> answers =
            PostTogether({{&a, kind.page, RecordForm(kind, copyA, 5)},
                          {&b, kind.page, RecordForm(kind, copyB, 7)}},
                         spacing);
        Report("edit/edit", kind.name, spacing, answers, ExpectBooksWhole());
        EXPECT_EQ(Count(answers, Outcome::kWentOn), 1) << Outcomes(answers);
        EXPECT_EQ(CountLost(answers), 1) << Outcomes(answers);
        EXPECT_EQ(Keys(kind.recorded), std::vector<std::string>{kEdited});
    });
}

// An editor open on a recorded document while the desktop renames the document's customer
// or its salesperson (which rewrites the document): the editor's 記録 is told the document
// changed, and neither the old name nor a customer or salesperson of it comes back.
TEST_F(WebRaceTableTest, ARenameThatRewritesTheDocumentMakesItsOpenEditorStale) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    const std::string newCustomer = "山田商店（新）";
    const struct {
        const char* name;
        const char* field;
        std::string value;
        std::function<void()> rename;
    } renames[] = {
        {"customer renamed", "Customer", newCustomer,
         [&] {
             LProfile business(nullptr, nullptr);
             LCustomerRename rename(business, kCustomer, newCustomer.c_str());
             LProcessInterfaceVoid quiet;
             EXPECT_EQ(Process(quiet, rename), kLProcessDone);
         }},
        {"salesperson renamed", "SalesPerson", "鈴木",
         [] {
             LProfile business(nullptr, nullptr);
             LSalesPersonChangeRefProcess job(business, "佐藤", "鈴木", true);
             LProcessInterfaceVoid quiet;
             EXPECT_EQ(Process(quiet, job), kLProcessDone);
         }},
    };
    for (const auto& rename : renames) {
        for (const EditorKind& kind : web_kit::EditorKinds()) {
            SCOPED_TRACE(std::string(kind.name) + ", " + rename.name);
            ClearBooksAndRecords();
            {
                LProfile business(nullptr, nullptr);
                for (const char* list : {kLListCustomers, kLListSalesPerson})
                    for (const char* name : {newCustomer.c_str(), "佐藤", "鈴木"})
                        LFileStoreListBase(business.GetDataStore(), list, kLListKeyField)
                            .Delete(name);
            }
            web_kit::SeedRecord("", kLListSalesPerson, "佐藤", {});
            SeedRecorded(kind.recorded, kind.movesStock, kind.balanceSign, 3);
            web_kit::SeedRecord("", kind.recorded, kEdited, {{"SalesPerson", "佐藤"}});
            const std::string copy = CopyOf(a.Get(EditPage(kind)));
            ASSERT_FALSE(copy.empty());
            rename.rename();
            const Response answer =
                a.Post(kind.page, RecordForm(kind, copy, 5, "記録", {"120=" + Encode("佐藤")}));
            EXPECT_EQ(OutcomeOf(answer), Outcome::kStale) << answer.body;
            EXPECT_EQ(StoredField("", kind.recorded, kEdited, rename.field), rename.value);
            EXPECT_EQ(Quantity(kind.recorded), 3);
            const std::vector<std::string> customers = Keys(kLListCustomers);
            const std::vector<std::string> salesPersons = Keys(kLListSalesPerson);
            if (std::string(rename.field) == "Customer") {
                EXPECT_EQ(std::count(customers.begin(), customers.end(), kCustomer), 0);
            } else {
                EXPECT_EQ(salesPersons, std::vector<std::string>{"鈴木"});
            }
        }
    }
}

// An edit recorded while another person deletes the document: the document is gone either
// way, with everything it did; an edit that comes second is told so and makes no new one.
TEST_F(WebRaceTableTest, EditMeetsDelete) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    web_kit::WebClient b = SignedIn("admin@example.jp");
    ForEachRound([&](const EditorKind& kind, int spacing) {
        const std::string copy = CopyOf(a.Get(EditPage(kind)));
        ASSERT_FALSE(copy.empty());
        const std::vector<Response> answers = PostTogether(
            {{&a, kind.page, RecordForm(kind, copy, 5)}, {&b, kind.deletePage, DeleteBody()}},
            spacing);
        Report("edit/delete", kind.name, spacing, answers, ExpectBooksWhole());
        EXPECT_EQ(Keys(kind.recorded), std::vector<std::string>{});
        EXPECT_EQ(OutcomeOf(answers[1]), Outcome::kWentOn);
        EXPECT_TRUE(OutcomeOf(answers[0]) == Outcome::kWentOn ||
                    OutcomeOf(answers[0]) == Outcome::kGone)
            << Outcomes(answers);
    });
    // An edit opened before the document was deleted is refused, not recorded anew.
    for (const EditorKind& kind : web_kit::EditorKinds()) {
        SCOPED_TRACE(std::string(kind.name) + " deleted before");
        ClearBooks();
        SeedRecorded(kind.recorded, kind.movesStock, kind.balanceSign, 3);
        const std::string copy = CopyOf(a.Get(EditPage(kind)));
        ASSERT_FALSE(copy.empty());
        const Response deleted = b.Post(kind.deletePage, DeleteBody());
        const Response edit = a.Post(kind.page, RecordForm(kind, copy, 5));
        Report("delete, then edit", kind.name, 0, {deleted, edit}, ExpectBooksWhole());
        EXPECT_EQ(OutcomeOf(edit), Outcome::kGone);
        EXPECT_EQ(Keys(kind.recorded), std::vector<std::string>{});
    }
}

// Two to sixteen confirmed deletes of one document from two sessions: it goes once, and
// every answer is the list, as for a document that is missing.
TEST_F(WebRaceTableTest, DeleteMeetsDelete) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    web_kit::WebClient b = SignedIn("admin@example.jp");
    for (const EditorKind& kind : web_kit::EditorKinds()) {
        for (int posts : {2, 8, 16}) {
            for (int spacing : posts == 2 ? kSpacings : std::vector<int>{0}) {
                SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(posts) + " posts " +
                             std::to_string(spacing) + " ms");
                ClearBooks();
                SeedRecorded(kind.recorded, kind.movesStock, kind.balanceSign, 3);
                std::vector<Post> deletes;
                for (int i = 0; i < posts; ++i)
                    deletes.push_back({i % 2 ? &b : &a, kind.deletePage, DeleteBody()});
                const std::vector<Response> answers = PostTogether(deletes, spacing);
                Report("delete/delete x" + std::to_string(posts), kind.name, spacing, answers,
                       ExpectBooksWhole());
                EXPECT_EQ(Count(answers, Outcome::kWentOn), posts) << Outcomes(answers);
                EXPECT_EQ(Keys(kind.recorded), std::vector<std::string>{});
            }
        }
    }
}

// The payment dialog and pay-now of the invoice kEdited (3,300 owed).
class WebPaymentRaceTest : public WebRaceTableTest {
protected:
    struct PaymentPage {
        const char* name;
        std::string open;
        // The filled fields beside the page's hidden ones.
        std::string fields;
    };
    static const std::vector<PaymentPage>& PaymentPages() {
        static const std::vector<PaymentPage> pages = {
            {"payment dialog", "paymentprop?invid=7001&onok=invoicelist&oncancel=invoicelist",
             "1001=2026-03-15&1005=" + Encode(std::string("1$") + kCustomer) +
                 "&1004=7001&1002=3300&1003=" + Encode("0$現金") +
                 "&1008=&submit=" + Encode("記録")},
            {"pay-now", "invoicepay?id=7001&type=recorded", "rbg20=2001&submit=" + Encode("受領")},
        };
        return pages;
    }
    void SeedInvoice() {
        ClearBooks();
        SeedRecorded(kLListInvoices, true, 1, 3);
    }
    // The page opened by client and filled: the form to post.
    static std::string FilledForm(web_kit::WebClient& client, const PaymentPage& page) {
        const Response opened = client.Get(page.open);
        EXPECT_EQ(opened.status, 200);
        return HiddenFields(opened) + "&" + page.fields;
    }
    static std::string PagePath(const PaymentPage& page) {
        return page.open.substr(0, page.open.find('?'));
    }
};

// One filled form posted 2 to 8 times at once, or again after its answer: one payment, and
// every answer is the first one's.
TEST_F(WebPaymentRaceTest, OneFormPostedAgainRecordsOnePayment) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    for (const PaymentPage& page : PaymentPages()) {
        for (int posts : {2, 8}) {
            for (int spacing : posts == 2 ? kSpacings : std::vector<int>{0}) {
                SCOPED_TRACE(std::string(page.name) + " " + std::to_string(posts) + " posts " +
                             std::to_string(spacing) + " ms");
                SeedInvoice();
                const std::string form = FilledForm(a, page);
                const std::vector<Response> answers =
                    PostTogether(std::vector<Post>(posts, {&a, PagePath(page), form}), spacing);
                Report("one form x" + std::to_string(posts), page.name, spacing, answers,
                       ExpectBooksWhole());
                EXPECT_EQ(Keys(kLListPayments).size(), 1u);
                for (const Response& answer : answers) {
                    EXPECT_EQ(OutcomeOf(answer), Outcome::kWentOn);
                    EXPECT_EQ(Onward(answer), Onward(answers[0]));
                }
            }
        }
        SCOPED_TRACE(std::string(page.name) + " posted again after its answer");
        SeedInvoice();
        const std::string form = FilledForm(a, page);
        const Response first = a.Post(PagePath(page), form);
        const Response again = a.Post(PagePath(page), form);
        Report("one form, again after its answer", page.name, 0, {first, again},
               ExpectBooksWhole());
        EXPECT_EQ(Keys(kLListPayments).size(), 1u);
        EXPECT_EQ(Onward(again), Onward(first));
        EXPECT_EQ(OutcomeOf(again), Outcome::kWentOn);
    }
}

// Two forms of two people posted together: two payments, and the invoice paid no more than
// its total, its amount paid what the payments give it.
TEST_F(WebPaymentRaceTest, TwoFormsKeepTheAllocationsWhole) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    web_kit::WebClient b = SignedIn("admin@example.jp");
    for (const PaymentPage& page : PaymentPages()) {
        for (int spacing : kSpacings) {
            SCOPED_TRACE(std::string(page.name) + " " + std::to_string(spacing) + " ms");
            SeedInvoice();
            const std::string formA = FilledForm(a, page);
            const std::string formB = FilledForm(b, page);
            const std::vector<Response> answers =
                PostTogether({{&a, PagePath(page), formA}, {&b, PagePath(page), formB}}, spacing);
            Report("two forms", page.name, spacing, answers, ExpectBooksWhole());
            EXPECT_EQ(Count(answers, Outcome::kWentOn), 2) << Outcomes(answers);
            EXPECT_EQ(Keys(kLListPayments).size(), 2u);
            EXPECT_EQ(StoredField("", kLListInvoices, kEdited, "AmountPaid"), "3300");
        }
    }
}

// The payment dialog's customer between the page's opening and its 記録: another person adds
// a customer that sorts before the one chosen, deletes its neighbour, or renames or deletes
// the one chosen; or the form posts a forged, empty or unknown value. A new payment and an
// edit of a stored one each go to the customer whose name the option carries, or are refused
// with the message beside the pull-down (the browser keeps the form) and store nothing.
TEST_F(WebPaymentRaceTest, APaymentGoesToTheCustomerChosenWhateverTheListDidMeanwhile) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    web_kit::WebClient b = SignedIn("admin@example.jp");
    const std::string neighbour = "O'Reilly 商店";
    const auto saveCustomer = [&](const std::string& open, const std::string& change) {
        const Response opened = b.Get(open);
        EXPECT_EQ(OutcomeOf(b.Post("customerprop",
                                   web_kit::PageForm(opened, change + "&4003=1%24", "変更を保存"))),
                  Outcome::kWentOn);
    };
    const auto deleteCustomer = [&](const std::string& name) {
        EXPECT_EQ(OutcomeOf(b.Post("customerdelete", "id=" + Encode(name) + "&confirmed=yes")),
                  Outcome::kWentOn);
    };
    struct Writer {
        const char* name;
        std::function<void()> write;
    };
    const std::vector<Writer> writers = {
        {"nothing", [] {}},
        {"a customer added before it",
         [&] { saveCustomer("customerprop", "2001=" + Encode("Aoki 商店")); }},
        {"its neighbour deleted", [&] { deleteCustomer(neighbour); }},
        {"it renamed",
         [&] {
             saveCustomer("customerprop?id=" + Encode(kCustomer),
                          "2001=" + Encode("山田商店（新）"));
         }},
        {"it deleted", [&] { deleteCustomer(kCustomer); }},
    };
    // What the chosen option posts: as the page drew it, or forged.
    struct Value {
        const char* name;
        std::function<std::string(const Response& page)> posted;
    };
    const std::vector<Value> values = {
        {"as drawn",
         [](const Response& page) {
             const size_t name = page.body.find(std::string("$") + kCustomer + "'");
             const size_t value = page.body.rfind("value='", name) + 7;
             return page.body.substr(value, name - value) + "$" + kCustomer;
         }},
        {"a forged index", [](const Response&) { return std::string("99$") + kCustomer; }},
        {"the neighbour's index", [](const Response&) { return std::string("1$") + kCustomer; }},
        {"an index alone", [](const Response&) { return std::string("2$"); }},
        {"empty", [](const Response&) { return std::string(); }},
        {"a name no longer stored", [](const Response&) { return std::string("2$幽霊商店"); }},
    };
    const std::string pickName = "入金元の取引先名を入力してください。";
    const std::string notFound =
        "この取引先が見つかりません。選択オプションを使用して、取引先を検索してください。";
    for (const bool edit : {false, true}) {
        for (const Writer& writer : writers) {
            for (const Value& value : values) {
                SCOPED_TRACE(std::string(edit ? "edit, " : "new, ") + writer.name + ", " +
                             value.name);
                ClearBooksAndRecords();
                LProfile business(nullptr, nullptr);
                for (const char* name : {"Aoki 商店", "山田商店（新）"})
                    LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
                        .Delete(name);
                web_kit::SeedRecord("", kLListCustomers, neighbour, {{"Balance", "0"}});
                SeedRecorded(kLListInvoices, true, 1, 3);
                std::string key;
                if (edit) {
                    const Response opened = a.Get("paymentprop");
                    ASSERT_EQ(OutcomeOf(a.Post("paymentprop",
                                               HiddenFields(opened) + "&1001=2026-03-10&1005=" +
                                                   Encode(values[0].posted(opened)) +
                                                   "&1004=&1002=500&1003=" + Encode("0$現金") +
                                                   "&submit=" + Encode("記録"))),
                              Outcome::kWentOn);
                    key = Keys(kLListPayments).at(0);
                }
                const Response opened =
                    a.Get(edit ? "paymentprop?id=" + Encode(key) : "paymentprop");
                writer.write();
                const std::string chosen = value.posted(opened);
                const Response answer =
                    a.Post("paymentprop", HiddenFields(opened) +
                                              "&1001=2026-03-15&1005=" + Encode(chosen) +
                                              "&1004=&1002=1000&1003=" + Encode("0$現金") +
                                              "&1008=ref&submit=" + Encode("記録"));
                // Where the payment belongs: the customer its option names, while stored.
                const std::string* refusal = nullptr;
                if (chosen.find(std::string("$") + kCustomer) == std::string::npos)
                    refusal = chosen.find("$幽霊") == std::string::npos ? &pickName : &notFound;
                else if (std::string(writer.name) == "it renamed" ||
                         std::string(writer.name) == "it deleted")
                    refusal = &notFound;
                const std::vector<std::string> payments = Keys(kLListPayments);
                if (refusal) {
                    EXPECT_EQ(OutcomeOf(answer), Outcome::kRefused);
                    EXPECT_NE(answer.body.find("LPopupControlMessage('1005', '" + *refusal),
                              std::string::npos)
                        << answer.body;
                    EXPECT_EQ(payments.size(), edit ? 1u : 0u);
                    if (edit) {
                        EXPECT_EQ(StoredField("", kLListPayments, key, "PayRefNumber"), "");
                    }
                } else {
                    EXPECT_EQ(OutcomeOf(answer), Outcome::kWentOn) << answer.body;
                    EXPECT_EQ(payments.size(), 1u);
                    for (const std::string& payment : payments) {
                        EXPECT_EQ(StoredField("", kLListPayments, payment, "Customer"), kCustomer);
                        EXPECT_EQ(StoredField("", kLListPayments, payment, "Amount"), "1000");
                    }
                }
                // Every balance as the data layer recomputes it; the neighbour never paid.
                for (const std::string& customer : Keys(kLListCustomers)) {
                    const std::string stored =
                        StoredField("", kLListCustomers, customer, "Balance");
                    EXPECT_EQ(std::stoll(stored == "<none>" ? "0" : stored),
                              web_kit::RecomputedBalance(customer.c_str()))
                        << customer;
                }
                if (std::string(writer.name) != "its neighbour deleted") {
                    EXPECT_EQ(StoredField("", kLListCustomers, neighbour, "Balance"), "0");
                }
                if (std::string(writer.name) != "it renamed" &&
                    std::string(writer.name) != "it deleted")
                    Report(std::string("customer: ") + writer.name + ", " + value.name,
                           edit ? "payment edit" : "new payment", 0, {answer}, ExpectBooksWhole());
            }
        }
    }
}

// A payment of kCustomer posted in the browser while the customer is renamed or deleted,
// in the browser or by the desktop's process (the data layer here), the two 0 to 50 ms apart
// either way: the payment goes on only under the name the customer holds when it is claimed
// (a rename that comes after moves it), or is refused; the customer never comes back under a
// name it no longer has, and a stored customer's balance is the data layer's recomputation.
TEST_F(WebPaymentRaceTest, APaymentMeetsARenameOrADeleteOfItsCustomer) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    web_kit::WebClient b = SignedIn("admin@example.jp");
    const std::string renamed = "山田商店（新）";
    const std::string notFound = "この取引先が見つかりません。";
    const std::string changedMeanwhile = "LPopupControlMessage('1005', '取引先「" +
                                         std::string(kCustomer) +
                                         "」は、ほかのユーザーが名前を変更したか削除しました。";
    const struct {
        const char* name;
        bool renames;
        bool inBrowser;
    } writers[] = {{"browser rename", true, true},
                   {"browser delete", false, true},
                   {"desktop rename", true, false},
                   {"desktop delete", false, false}};
    for (const auto& writer : writers) {
        for (const int spacing : kSpacings) {
            for (const bool paymentFirst : {true, false}) {
                SCOPED_TRACE(std::string(writer.name) + ", " + std::to_string(spacing) + " ms, " +
                             (paymentFirst ? "payment first" : "payment second"));
                ClearBooksAndRecords();
                {
                    LProfile business(nullptr, nullptr);
                    LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
                        .Delete(renamed.c_str());
                }
                SeedRecorded(kLListInvoices, true, 1, 3);
                const Response payPage = a.Get("paymentprop");
                const size_t name = payPage.body.find(std::string("$") + kCustomer + "'");
                ASSERT_NE(name, std::string::npos) << payPage.body;
                const size_t value = payPage.body.rfind("value='", name) + 7;
                const std::string payment =
                    HiddenFields(payPage) + "&1001=2026-03-15&1005=" +
                    Encode(payPage.body.substr(value, name - value) + "$" + kCustomer) +
                    "&1004=&1002=1000&1003=" + Encode("0$現金") + "&1008=&submit=" + Encode("記録");
                std::string writerBody;
                if (writer.inBrowser && writer.renames)
                    writerBody =
                        web_kit::PageForm(b.Get("customerprop?id=" + Encode(kCustomer)),
                                          "2001=" + Encode(renamed) + "&4003=1%24", "変更を保存");
                else if (writer.inBrowser)
                    writerBody = "id=" + Encode(kCustomer) + "&confirmed=yes";
                Response paid, written;
                const auto pay = [&] {
                    web_kit::WebClient own = a;
                    own.SetReadTimeoutMs(60000);
                    paid = own.Post("paymentprop", payment);
                };
                const auto write = [&] {
                    if (writer.inBrowser) {
                        web_kit::WebClient own = b;
                        own.SetReadTimeoutMs(60000);
                        written = own.Post(writer.renames ? "customerprop" : "customerdelete",
                                           writerBody);
                        return;
                    }
                    LProfile business(nullptr, nullptr);
                    if (writer.renames) {
                        LCustomerRename rename(business, kCustomer, renamed.c_str());
                        LProcessInterfaceVoid silent;
                        EXPECT_EQ(Process(silent, rename), kLProcessDone);
                    } else {
                        EXPECT_TRUE(LCustomerListDelete(business, kCustomer));
                    }
                };
                std::latch start(2);
                const auto leave = [&](const std::function<void()>& act, bool second) {
                    return std::thread([&, act, second] {
                        start.arrive_and_wait();
                        if (second)
                            std::this_thread::sleep_for(std::chrono::milliseconds(spacing));
                        act();
                    });
                };
                std::thread first = leave(pay, !paymentFirst);
                std::thread other = leave(write, paymentFirst);
                first.join();
                other.join();
                if (writer.inBrowser) {
                    EXPECT_EQ(OutcomeOf(written), Outcome::kWentOn) << written.body;
                }

                // The customer is stored under its new name alone, or not at all.
                const std::vector<std::string> customers = Keys(kLListCustomers);
                const auto stored = [&](const std::string& key) {
                    return std::count(customers.begin(), customers.end(), key);
                };
                EXPECT_EQ(stored(kCustomer), 0);
                EXPECT_EQ(stored(renamed), writer.renames ? 1 : 0);
                const Outcome outcome = OutcomeOf(paid);
                const std::vector<std::string> payments = Keys(kLListPayments);
                if (outcome == Outcome::kWentOn) {
                    ASSERT_EQ(payments.size(), 1u);
                    EXPECT_EQ(StoredField("", kLListPayments, payments[0], "Customer"),
                              writer.renames ? renamed : std::string(kCustomer));
                    EXPECT_EQ(StoredField("", kLListPayments, payments[0], "Amount"), "1000");
                } else {
                    // Refused at the customer's choice (not found, or found changed under
                    // the payment's claim), or busy while the customer's change held it.
                    if (outcome != Outcome::kBusy) {
                        EXPECT_EQ(outcome, Outcome::kRefused);
                        EXPECT_TRUE(paid.body.find("LPopupControlMessage('1005', '" + notFound) !=
                                        std::string::npos ||
                                    paid.body.find(changedMeanwhile) != std::string::npos)
                            << paid.body;
                    }
                    EXPECT_TRUE(payments.empty());
                }
                if (writer.renames) {
                    EXPECT_EQ(StoredField("", kLListInvoices, kEdited, "Customer"), renamed);
                    EXPECT_EQ(std::stoll(StoredField("", kLListCustomers, renamed, "Balance")),
                              web_kit::RecomputedBalance(renamed.c_str()));
                }
                std::printf(
                    "RACE | customer %s | payment %s | %d ms | %s | customers:", writer.name,
                    paymentFirst ? "first" : "second", spacing, OutcomeName(outcome));
                for (const std::string& customer : customers)
                    std::printf(" %s", customer.c_str());
                std::printf("\n");
                std::fflush(stdout);
            }
        }
    }
}

// A payment of kEdited and another session's edit (down to 1 × A1) or confirmed delete of it,
// posted together: the invoice never keeps more paid than its total nor comes back once
// deleted, no payment keeps an amount on a deleted invoice, and an edit that meets the
// payment is told the invoice changed.
TEST_F(WebPaymentRaceTest, APaymentMeetsAnEditOrADeleteOfTheInvoice) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    web_kit::WebClient b = SignedIn("admin@example.jp");
    const EditorKind& invoice = web_kit::EditorKinds()[0];
    ASSERT_EQ(std::string(invoice.recorded), kLListInvoices);
    for (const PaymentPage& page : PaymentPages()) {
        for (const bool deletes : {false, true}) {
            for (int spacing : kSpacings) {
                const std::string race = deletes ? "payment/delete" : "payment/edit";
                SCOPED_TRACE(race + " " + page.name + " " + std::to_string(spacing) + " ms");
                SeedInvoice();
                const std::string payment = FilledForm(a, page);
                const std::string change =
                    deletes ? DeleteBody()
                            : RecordForm(invoice, CopyOf(b.Get(EditPage(invoice))), 1);
                const std::vector<Response> answers =
                    PostTogether({{&a, PagePath(page), payment},
                                  {&b, deletes ? invoice.deletePage : invoice.page, change}},
                                 spacing);
                Report(race, page.name, spacing, answers, ExpectBooksWhole());
                // A payment that came first makes the delete ask its second question.
                if (deletes && !Keys(kLListInvoices).empty()) {
                    EXPECT_EQ(OutcomeOf(answers[0]), Outcome::kWentOn);
                    EXPECT_EQ(OutcomeOf(answers[1]), Outcome::kRefused);
                }
            }
        }
    }
}

// Pages of one session opened at once each keep the form id they were issued: each form,
// posted later, records its payment.
TEST_F(WebPaymentRaceTest, PagesOfOneSessionOpenedAtOnceKeepTheirFormIds) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient session = SignedIn("admin@example.jp");
    constexpr int kTabs = 4;
    for (const PaymentPage& page : PaymentPages()) {
        SCOPED_TRACE(page.name);
        SeedInvoice();
        std::vector<std::string> forms(kTabs);
        std::vector<std::thread> tabs;
        for (int i = 0; i < kTabs; ++i)
            tabs.emplace_back([&, i] {
                web_kit::WebClient tab = session;
                forms[i] = FilledForm(tab, page);
            });
        for (std::thread& tab : tabs)
            tab.join();
        for (const std::string& form : forms) {
            SeedInvoice();
            EXPECT_EQ(OutcomeOf(session.Post(PagePath(page), form)), Outcome::kWentOn);
            EXPECT_EQ(Keys(kLListPayments).size(), 1u);
        }
    }
}

// A form without its once-only id, or with one of another form, records nothing; an edit of
// a payment without the version its page opened, with a forged one or with one another edit
// made stale, writes nothing.
TEST_F(WebPaymentRaceTest, ForgedOrMissingIdsRecordNothing) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    web_kit::WebClient b = SignedIn("admin@example.jp");
    for (const PaymentPage& page : PaymentPages()) {
        // A well-formed id the service never issued, and one it issued to another session.
        const std::string others = web_kit::HiddenValue(b.Get(page.open), "formid");
        ASSERT_FALSE(others.empty());
        for (const auto& [name, id] : std::vector<std::pair<std::string, std::string>>{
                 {"missing form id", ""},
                 {"forged form id", "formid=..%2Fx"},
                 {"form id never issued", "formid=" + LPaymentNewFormId()},
                 {"another session's form id", "formid=" + others}}) {
            SCOPED_TRACE(std::string(page.name) + " " + name);
            SeedInvoice();
            const std::string form = Without(FilledForm(a, page), "formid") + "&" + id;
            const Response answer = a.Post(PagePath(page), form);
            Report(name, page.name, 0, {answer}, ExpectBooksWhole());
            EXPECT_EQ(OutcomeOf(answer), Outcome::kRefused);
            EXPECT_EQ(Keys(kLListPayments), std::vector<std::string>{});
        }
    }
    // The payment of the dialog edited: to 1,000 with a missing, a forged and a stale version.
    SeedInvoice();
    const PaymentPage& dialog = PaymentPages()[0];
    EXPECT_EQ(OutcomeOf(a.Post("paymentprop", FilledForm(a, dialog))), Outcome::kWentOn);
    ASSERT_EQ(Keys(kLListPayments).size(), 1u);
    const std::string payment = Keys(kLListPayments)[0];
    const std::string edit = "paymentprop?id=" + payment;
    const auto editForm = [&](web_kit::WebClient& client, const std::string& amount) {
        return HiddenFields(client.Get(edit)) +
               "&1001=2026-03-15&1005=" + Encode(std::string("1$") + kCustomer) +
               "&1004=7001&1002=" + amount + "&1003=" + Encode("0$現金") +
               "&1008=&submit=" + Encode("記録");
    };
    for (const auto& [name, version] : std::vector<std::pair<std::string, std::string>>{
             {"missing version", ""}, {"forged version", "version=x.0"}}) {
        SCOPED_TRACE(name);
        const Response answer =
            a.Post("paymentprop", Without(editForm(a, "1000"), "version") + "&" + version);
        Report(name, "payment dialog edit", 0, {answer}, ExpectBooksWhole());
        EXPECT_EQ(OutcomeOf(answer), Outcome::kRefused);
        EXPECT_EQ(StoredField("", kLListPayments, payment, "Amount"), "3300");
    }
    const std::string staleForm = editForm(a, "1000");
    EXPECT_EQ(OutcomeOf(b.Post("paymentprop", editForm(b, "2000"))), Outcome::kWentOn);
    const Response stale = a.Post("paymentprop", staleForm);
    Report("stale version", "payment dialog edit", 0, {stale}, ExpectBooksWhole());
    EXPECT_EQ(OutcomeOf(stale), Outcome::kStale);
    EXPECT_EQ(StoredField("", kLListPayments, payment, "Amount"), "2000");
}

// A recorded credit note applied to an invoice by one person while another records an edit
// of it: one of them goes on, the other is told the credit note changed.
TEST_F(WebRaceTableTest, ApplyMeetsSave) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    web_kit::WebClient b = SignedIn("admin@example.jp");
    const EditorKind& creditNotes = web_kit::EditorKinds()[3];
    for (int spacing : kSpacings) {
        SCOPED_TRACE(std::to_string(spacing) + " ms");
        ClearBooks();
        SeedRecorded(kLListInvoices, true, 1, 3, "7002");
        SeedRecorded(kLListCreditNotes, false, -1, 1);
        const std::string copyA = CopyOf(a.Get(EditPage(creditNotes)));
        const std::string copyB = CopyOf(b.Get(EditPage(creditNotes)));
        ASSERT_FALSE(copyA.empty());
        ASSERT_FALSE(copyB.empty());
        const std::vector<Response> answers = PostTogether(
            {{&a, creditNotes.page,
              RecordForm(creditNotes, copyA, 1, "記録して適用", {"110=" + Encode("1$7002")})},
             {&b, creditNotes.page, RecordForm(creditNotes, copyB, 2)}},
            spacing);
        Report("apply/save", creditNotes.name, spacing, answers, ExpectBooksWhole());
        EXPECT_EQ(Count(answers, Outcome::kWentOn), 1) << Outcomes(answers);
        EXPECT_EQ(CountLost(answers), 1) << Outcomes(answers);
        const bool applied = OutcomeOf(answers[0]) == Outcome::kWentOn;
        EXPECT_EQ(StoredField("", kLListInvoices, "7002", "AmountPaid"),
                  applied ? "1100" : "<none>");
    }
}

// A form posted again after its answer: the edit ended, nothing more is written.
TEST_F(WebRaceTableTest, AnEditPostedAgainAfterItsAnswerWritesNothingMore) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    for (const EditorKind& kind : web_kit::EditorKinds()) {
        SCOPED_TRACE(kind.name);
        ClearBooks();
        SeedRecorded(kind.recorded, kind.movesStock, kind.balanceSign, 3);
        const std::string copy = CopyOf(a.Get(EditPage(kind)));
        ASSERT_FALSE(copy.empty());
        const Response first = a.Post(kind.page, RecordForm(kind, copy, 5));
        const Response again = a.Post(kind.page, RecordForm(kind, copy, 5));
        Report("edit, again after its answer", kind.name, 0, {first, again}, ExpectBooksWhole());
        EXPECT_EQ(OutcomeOf(first), Outcome::kWentOn);
        EXPECT_EQ(OutcomeOf(again), Outcome::kEnded);
        EXPECT_EQ(Quantity(kind.recorded), 5);
    }
}

// The currency's digits changed between the page's opening and its 記録 (as a business job
// that rescales every amount would change them): neither a new document nor an edit is
// written with amounts made in the former digits.
TEST_F(WebRaceTableTest, ADigitsChangeSinceTheOpenWritesNothing) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    for (const EditorKind& kind : web_kit::EditorKinds()) {
        SCOPED_TRACE(kind.name);
        ClearBooks();
        web_kit::SeedRecord("", kLListMisc, kLOptionsRecord, {{"CurrencyDigits", "0"}});
        SeedRecorded(kind.recorded, kind.movesStock, kind.balanceSign, 3);
        const std::string edited = CopyOf(a.Get(EditPage(kind)));
        const std::string made = CopyOf(a.Get(kind.page));
        ASSERT_FALSE(edited.empty());
        ASSERT_FALSE(made.empty());
        web_kit::SeedRecord("", kLListMisc, kLOptionsRecord, {{"CurrencyDigits", "2"}});
        const std::vector<Response> answers = {a.Post(kind.page, RecordForm(kind, edited, 5)),
                                               a.Post(kind.page, RecordForm(kind, made, 2))};
        web_kit::SeedRecord("", kLListMisc, kLOptionsRecord, {{"CurrencyDigits", "0"}});
        Report("digits changed since the open", kind.name, 0, answers, ExpectBooksWhole());
        EXPECT_EQ(Count(answers, Outcome::kDigits), 2) << Outcomes(answers);
        EXPECT_EQ(Quantity(kind.recorded), 3);
        EXPECT_EQ(Keys(kind.recorded), std::vector<std::string>{kEdited});
    }
}

// A change that another process holds the document or the customer against waits for it,
// then gives up with the busy text and changes nothing; once let go, it goes on.
TEST_F(WebRaceTableTest, AClaimHeldElsewhereAnswersBusyAndChangesNothing) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    const EditorKind& invoices = web_kit::EditorKinds()[0];
    ClearBooks();
    SeedRecorded(kLListInvoices, true, 1, 3);
    const std::string copy = CopyOf(a.Get(EditPage(invoices)));
    ASSERT_FALSE(copy.empty());
    const std::string payment = HiddenFields(a.Get("paymentprop?invid=7001&onok=invoicelist")) +
                                "&1001=2026-03-15&1005=" + Encode(std::string("1$") + kCustomer) +
                                "&1004=7001&1002=3300&1003=" + Encode("0$現金") +
                                "&submit=" + Encode("記録");
    std::vector<Response> answers;
    {
        LProfile business(nullptr, nullptr);
        const LDocumentClaim invoice(business, kLListInvoices, kEdited);
        const LDocumentClaim customer(business, kLListCustomers, kCustomer);
        ASSERT_TRUE(invoice.IsHeld());
        ASSERT_TRUE(customer.IsHeld());
        answers = PostTogether({{&a, invoices.page, RecordForm(invoices, copy, 5)},
                                {&a, invoices.deletePage, DeleteBody()},
                                {&a, "paymentprop", payment},
                                {&a, "invoiceapplypayment", DeleteBody()}},
                               0);
    }
    Report("held elsewhere", "invoice, payment, credit applied", 0, answers, ExpectBooksWhole());
    for (const Response& answer : answers)
        EXPECT_EQ(OutcomeOf(answer), Outcome::kBusy) << answer.body;
    EXPECT_EQ(Quantity(kLListInvoices), 3);
    EXPECT_EQ(Keys(kLListPayments), std::vector<std::string>{});
    // Let go: the edit goes on with the same form.
    EXPECT_EQ(OutcomeOf(a.Post(invoices.page, RecordForm(invoices, copy, 5))), Outcome::kWentOn);
    EXPECT_EQ(Quantity(kLListInvoices), 5);
}

// Two tabs of one session: one edits the recorded document, the other makes a new one,
// opened one after the other in either order or at once; each tab records its own form into
// its own document.
TEST_F(WebRaceTableTest, TwoTabsOfOneSessionEachRecordTheirOwn) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient session = SignedIn("admin@example.jp");
    enum class Opening { kEditFirst, kNewFirst, kAtOnce };
    for (const EditorKind& kind : web_kit::EditorKinds()) {
        for (Opening opening : {Opening::kEditFirst, Opening::kNewFirst, Opening::kAtOnce}) {
            const char* how = opening == Opening::kEditFirst  ? "edit opened first"
                              : opening == Opening::kNewFirst ? "new opened first"
                                                              : "opened at once";
            SCOPED_TRACE(std::string(kind.name) + " " + how);
            ClearBooks();
            SeedRecorded(kind.recorded, kind.movesStock, kind.balanceSign, 3);
            std::string editCopy, newCopy;
            if (opening == Opening::kAtOnce) {
                std::thread edit([&] {
                    web_kit::WebClient tab = session;
                    editCopy = CopyOf(tab.Get(EditPage(kind)));
                });
                web_kit::WebClient tab = session;
                newCopy = CopyOf(tab.Get(kind.page));
                edit.join();
            } else if (opening == Opening::kEditFirst) {
                editCopy = CopyOf(session.Get(EditPage(kind)));
                newCopy = CopyOf(session.Get(kind.page));
            } else {
                newCopy = CopyOf(session.Get(kind.page));
                editCopy = CopyOf(session.Get(EditPage(kind)));
            }
            ASSERT_FALSE(editCopy.empty());
            ASSERT_FALSE(newCopy.empty());
            const Response newRecorded = session.Post(kind.page, RecordForm(kind, newCopy, 2));
            const Response editRecorded = session.Post(kind.page, RecordForm(kind, editCopy, 5));
            Report(std::string("two tabs, ") + how, kind.name, 0, {editRecorded, newRecorded},
                   ExpectBooksWhole());
            EXPECT_EQ(OutcomeOf(editRecorded), Outcome::kWentOn);
            EXPECT_EQ(OutcomeOf(newRecorded), Outcome::kWentOn);
            EXPECT_EQ(Quantity(kind.recorded), 5);
            EXPECT_EQ(Keys(kind.recorded).size(), 2u);
        }
    }
}

// The record pages of a customer, an item and a recurring invoice's schedule: what a save
// posts beside the page's hidden fields, and the stored field that tells one save from the
// other.
struct RecordPage {
    const char* name;
    std::string open;
    std::string path;
    const char* button;
    const char* list;
    const char* key;
    // The first save's change, and the change of the page left open before it.
    std::string first;
    std::string stale;
    const char* field;
    const char* firstValue;
    const char* staleField;
    const char* staleValue;
};

const std::vector<RecordPage>& RecordPages() {
    static const std::vector<RecordPage> pages = {
        {"customer", "customerprop?id=" + Encode(kCustomer), "customerprop", "変更を保存",
         kLListCustomers, kCustomer, "2005=03-1111-2222&4003=1%24",
         "2008=" + Encode("yamada@example.jp") + "&4003=1%24", "Phone", "03-1111-2222", "Email",
         "yamada@example.jp"},
        {"item", "itemprop?id=A1", "itemprop", "変更を保存", kLListItems, "A1",
         "102=" + Encode("部品") + "&103=1200&201=" + Encode("0$無し") + "&301=on",
         "102=" + Encode("部品（改）") + "&103=1000&201=" + Encode("0$無し") + "&301=on", "Value",
         "1200", "Description", "部品（改）"},
        {"schedule", "invoiceschedule?id=R1", "invoiceschedule", "記録", kLListInvoicesRecurring,
         "R1", "141=2026-04-01&142=1%24", "141=2026-04-01&142=2%24&139=on", "RecurInterval", "1",
         "RecurReplaceText", "1"},
    };
    return pages;
}

std::string RecordSave(const RecordPage& page, const Response& opened, const std::string& change) {
    return web_kit::PageForm(opened, change, page.button);
}

// A customer, item or schedule page left open while another tab, another person or an answer racing
// it saves the record: the first save is stored; the page opened before it is told the
// record changed, and writes nothing (the browser keeps its form: the answer only shows the
// message), so the first save's field stays and the stale page's never lands.
TEST_F(WebRaceTableTest, AStaleRecordPageIsRefused) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    web_kit::WebClient b = SignedIn("admin@example.jp");
    const auto expectFirstKept = [&](const RecordPage& page) {
        EXPECT_EQ(StoredField("", page.list, page.key, page.field), page.firstValue);
        EXPECT_NE(StoredField("", page.list, page.key, page.staleField), page.staleValue);
    };
    for (const RecordPage& page : RecordPages()) {
        for (const auto& [path, second] : std::vector<std::pair<std::string, web_kit::WebClient*>>{
                 {"two tabs", &a}, {"two sessions", &b}}) {
            SCOPED_TRACE(std::string(page.name) + " " + path);
            ClearBooksAndRecords();
            const Response openedA = a.Get(page.open);
            const Response openedB = second->Get(page.open);
            const Response first = second->Post(page.path, RecordSave(page, openedB, page.first));
            const Response stale = a.Post(page.path, RecordSave(page, openedA, page.stale));
            Report(path + ", the stale page saves", page.name, 0, {first, stale},
                   ExpectBooksWhole());
            EXPECT_EQ(OutcomeOf(first), Outcome::kWentOn) << first.body;
            EXPECT_EQ(OutcomeOf(stale), Outcome::kStale) << stale.body;
            expectFirstKept(page);
        }
        for (int spacing : kSpacings) {
            SCOPED_TRACE(std::string(page.name) + " " + std::to_string(spacing) + " ms");
            ClearBooksAndRecords();
            const Response openedA = a.Get(page.open);
            const Response openedB = b.Get(page.open);
            const std::vector<Response> answers =
                PostTogether({{&b, page.path, RecordSave(page, openedB, page.first)},
                              {&a, page.path, RecordSave(page, openedA, page.stale)}},
                             spacing);
            Report("save/save", page.name, spacing, answers, ExpectBooksWhole());
            EXPECT_EQ(Count(answers, Outcome::kWentOn), 1) << Outcomes(answers);
            EXPECT_EQ(CountLost(answers), 1) << Outcomes(answers);
            if (OutcomeOf(answers[0]) == Outcome::kWentOn)
                expectFirstKept(page);
        }
        SCOPED_TRACE(std::string(page.name) + " without its version");
        ClearBooksAndRecords();
        const Response forged =
            a.Post(page.path, Without(RecordSave(page, a.Get(page.open), page.first), "version"));
        EXPECT_EQ(OutcomeOf(forged), Outcome::kRefused);
        EXPECT_NE(StoredField("", page.list, page.key, page.field), page.firstValue);
    }
}

// The value of the option a page's pull-down shows chosen ("<index>$<name>").
std::string ChosenOption(const Response& page, int id) {
    const size_t list = page.body.find("<select id=" + std::to_string(id) + " ");
    const size_t chosen = page.body.find("' selected>", list);
    if (list == std::string::npos || chosen == std::string::npos)
        return "";
    const size_t value = page.body.rfind("value='", chosen) + 7;
    return page.body.substr(value, chosen - value);
}

// A customer's or an item's page left open while a change that is no editor's writes the
// record (an import, a tax deleted, every item reset to no tax, a tax chosen in the items
// list): the page's save is told the record changed and writes nothing, so what the writer
// stored stays (the import's price and phone, the item's 軽減税率 by its new number).
TEST_F(WebRaceTableTest, ARecordPageOpenBeforeAWriterIsRefused) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    for (const web_kit::RecordWriter& writer : web_kit::RecordWriters()) {
        const RecordPage& page = RecordPages()[writer.list == std::string(kLListCustomers) ? 0 : 1];
        SCOPED_TRACE(std::string(writer.name) + ", the " + page.name + " page");
        ClearBooksAndRecords();
        writer.seed();
        const Response opened = a.Get(page.open);
        writer.write();
        const std::string written = StoredField("", page.list, page.key, writer.field);
        ASSERT_EQ(written, writer.value);
        // The item page posts the tax it shows, as its user left it.
        const std::string change =
            page.list == std::string(kLListItems)
                ? Without(page.stale, "201") + "&201=" + Encode(ChosenOption(opened, 201))
                : page.stale;
        const Response stale = a.Post(page.path, RecordSave(page, opened, change));
        Report("a writer, then the page saves", std::string(writer.name) + " / " + page.name, 0,
               {stale}, ExpectBooksWhole());
        EXPECT_EQ(OutcomeOf(stale), Outcome::kStale) << stale.body;
        EXPECT_EQ(StoredField("", page.list, page.key, writer.field), writer.value);
        EXPECT_NE(StoredField("", page.list, page.key, page.staleField), page.staleValue);
    }
}

// A payment, or an invoice that takes stock, recorded while a customer's or an item's page
// is open changes nothing the page edits: the page's save goes on, and the balance and the
// stock stay what the recording made them.
TEST_F(WebRaceTableTest, ARecordingWhileARecordPageIsOpenKeepsItsFigures) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    web_kit::WebClient b = SignedIn("admin@example.jp");
    const EditorKind& invoices = web_kit::EditorKinds()[0];
    for (const RecordPage& page : RecordPages()) {
        SCOPED_TRACE(page.name);
        ClearBooksAndRecords();
        SeedRecorded(kLListInvoices, true, 1, 3);
        const Response opened = a.Get(page.open);
        const std::string payment =
            HiddenFields(b.Get("paymentprop?invid=7001&onok=invoicelist")) +
            "&1001=2026-03-15&1005=" + Encode(std::string("1$") + kCustomer) +
            "&1004=7001&1002=1100&1003=" + Encode("0$現金") + "&submit=" + Encode("記録");
        EXPECT_EQ(OutcomeOf(b.Post("paymentprop", payment)), Outcome::kWentOn);
        const std::string copy = CopyOf(b.Get(invoices.page));
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(OutcomeOf(b.Post(invoices.page, RecordForm(invoices, copy, 2))),
                  Outcome::kWentOn);
        const Response saved = a.Post(page.path, RecordSave(page, opened, page.first));
        Report("a payment and a recording, then the page saves", page.name, 0, {saved},
               ExpectBooksWhole());
        EXPECT_EQ(OutcomeOf(saved), Outcome::kWentOn) << saved.body;
        EXPECT_EQ(StoredField("", page.list, page.key, page.field), page.firstValue);
        EXPECT_EQ(StoredField("", kLListCustomers, kCustomer, "Balance"), "4400");
        EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), kStartStock - 5);
    }
}

} // namespace
