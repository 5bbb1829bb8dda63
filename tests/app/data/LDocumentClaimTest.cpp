/*
 * Runs changes of the same records against each other, from several processes at once or cut off
 * by a kill, and checks that documents, payments, stock and balances still agree. The fixture
 * records documents and payments the way the pages do; child processes work through an LProfile of
 * their own on the shared folder, or hold a lock while the parent is refused. After children have
 * written, Profile() is reloaded before its figures are compared, and after a kill
 * LQVFinishInterruptedOperations runs before them too. SweepKills times one undisturbed run and
 * then kills fresh writers at growing delays.
 */
#include "app/data/LDocumentClaim.h"

#include "app/data/LChangeRefProcess.h"
#include "app/data/LCreditNoteApplication.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LCustomerGroups.h"
#include "app/data/LCustomerListRows.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LInvoicePayment.h"
#include "app/data/LInvoiceRecording.h"
#include "app/data/LItemListRows.h"
#include "app/data/LPayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LPaymentRecording.h"
#include "app/data/LRecordEdit.h"
#include "app/data/LSalesPersons.h"
#include "app/data/LSortedInvoiceList.h"
#include "app/data/LTotals.h"
#include "app/data/ProcessChangeCurrencyFormat.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LFileLock.h"
#include "tests/app/data/LDataTestSupport.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/app/data/LProcessTestSupport.h"
#include "tests/app/data/LStoredFiguresCheck.h"
#include "tests/llib/gen/LFileTestSupport.h"
#include "tests/llib/gen/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using tallion_test::HeldByChild;
using tallion_test::ListFolder;

// Starts a test from customer A, 100 of item P, one tax of 10 % and amounts without decimals. An
// invoice from RecordDocument then comes to 2 × 1,000 + 200 = 2,200, the figure the expected
// shares and balances below are built on.
class LDocumentClaimTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        SetCurrencyDigits(0);
        SetTaxes({LTaxRate("消費税", 10)}, 1);
        MakeCustomer("A");
        MakeItem("P", 100);
    }

    // A recorded document of customer A: 2 × P at 1,000 (+10 % tax on invoices).
    void SweepKills(const char* name, int invoices, const std::function<void()>& prepare,
                    const std::function<bool(LProfile&, const std::vector<std::string>&)>& act,
                    const std::function<bool(const std::vector<std::string>&)>& whole);

    std::string RecordDocument(LQVDocumentType type) {
        return RecordAsEditorsDo(type, "A", "2026-12-01",
                                 {{.code = "P", .qty = 2, .unit = 1000, .tax = "消費税"}});
    }

    // Pays from the fixture's own Profile(); PayIn does the same in the business of a child
    // process. invoices is one key, or several separated by commas.
    LPaymentRecordResult Pay(const std::string& formId, long long amount, const char* invoices,
                             std::string* key = nullptr) {
        return PayIn(Profile(), formId, amount, invoices, key);
    }
    // A payment as the browser's page records it, the invoices it pays named.
    static LPaymentRecordResult PayIn(LProfile& business, const std::string& formId,
                                      long long amount, const char* invoices,
                                      std::string* key = nullptr) {
        LPaymentRecordEntry entry;
        for (LCommaSeparatedListIteratorTemplate<char> it(invoices); !it.IsFinished(); it.Next())
            entry.invoices.push_back({it.GetItem().c_str()});
        entry.date = "2026-12-10";
        entry.customer = "A";
        entry.method = "振込";
        entry.amount = amount;
        entry.formId = formId;
        // The two callbacks do the sharing out and the new balance. The invoices are loaded inside
        // the first one, so the shares come from the amounts open when the payment is being
        // recorded, not from those open when the form was made.
        const LPaymentRecordResult result = LPaymentRecord(
            business, entry,
            [&](LPaymentPlan& plan) {
                LSortedInvoiceList list(business);
                list.LoadInvoicesById(invoices);
                LPaymentPlanShareOut(plan, amount, false, list);
            },
            [&](const char* customer) { LPaymentRetotalQuietly(business, customer); });
        // Copied out whatever the result is: for a form posted before, entry.key names the payment
        // recorded the first time.
        if (key)
            *key = entry.key;
        return result;
    }

    // Customer A must be stored: Field answers "(none)" otherwise, and std::stoll throws on that.
    long long StoredBalance() { return std::stoll(Field("Customers", "A", "Balance")); }
    // Works the balance out anew rather than reading the stored field. Comparing the two catches a
    // writer that changed a document but not the balance, or the reverse.
    long long RecomputedBalance() {
        LCustomer customer;
        EXPECT_TRUE(LAppDataBaseList<LCustomer>(Profile(), kLListCustomers).Open(customer, "A"));
        long long balance = 0;
        EXPECT_TRUE(LCustomerCalculateBalance(Profile(), customer, true, balance));
        return balance;
    }
    double Stock() { return std::stod(Field("Items", "P", "Quantity")); }
    // Counts files by name. Names with a leading dot are left out, and a list whose folder does
    // not exist yet counts 0.
    size_t Count(const char* list) { return ListFolder(SharedFolder() + "/" + list).size(); }
};

// Deletions of one document sent at once by several processes (two people, a repeated post,
// the desktop beside the browser) reverse it once.
TEST_F(LDocumentClaimTest, DeletionsOfOneDocumentAtOnceActOnce) {
    struct Case {
        const char* name;
        std::function<std::string()> make;
        std::function<bool(LProfile&, const char*)> remove;
        const char* list;
    };
    const Case cases[] = {
        {"invoice", [&] { return RecordDocument(kLQVDocumentInvoice); },
         [](LProfile& b, const char* k) { return LInvoiceDelete(b, k); }, "Invoices"},
        {"invoice and its payments", [&] { return RecordDocument(kLQVDocumentInvoice); },
         [](LProfile& b, const char* k) { return LQVDeleteInvoice(k, b); }, "Invoices"},
        {"order", [&] { return RecordDocument(kLQVDocumentOrder); },
         [](LProfile& b, const char* k) { return LOrderDelete(b, k); }, "Orders"},
        {"credit note", [&] { return RecordDocument(kLQVDocumentCreditNote); },
         [](LProfile& b, const char* k) { return LCreditNoteDelete(b, k); }, "CreditNotes"},
        {"payment",
         [&] {
             std::string key;
             EXPECT_EQ(Pay("", 700, "", &key), LPaymentRecordResult::kSavedAndMoved);
             return key;
         },
         [](LProfile& b, const char* k) { return LPaymentDelete(k, b, false); }, "Payments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The figures are taken before make, so one reversal has to bring back exactly these. With
        // an invoice the stock goes 100, 98, 100; a second reversal would make it 102.
        const long long balanceBefore = StoredBalance();
        const double stockBefore = Stock();
        const size_t countBefore = Count(c.list);
        const std::string key = c.make();
        ASSERT_EQ(Count(c.list), countBefore + 1);
        // Each child opens its own LProfile, as separate programs would, so the children work on
        // the same folder but not on the same objects.
        ASSERT_TRUE(tallion_test::RunInProcessesAtOnce(8, [&](int) {
            LProfile business(SharedFolder().c_str(), nullptr);
            return c.remove(business, key.c_str());
        }));
        // The children wrote behind the back of the parent's Profile(), which may still hold what
        // it read before.
        Profile().Reload();
        EXPECT_EQ(Count(c.list), countBefore);
        EXPECT_EQ(StoredBalance(), balanceBefore);
        EXPECT_EQ(StoredBalance(), RecomputedBalance());
        EXPECT_EQ(Stock(), stockBefore);
    }
}

// An editor's change goes on only while the document is as the editor opened it.
TEST_F(LDocumentClaimTest, AClaimTellsWhatChangedSinceTheEditorOpened) {
    const std::string key = RecordDocument(kLQVDocumentInvoice);
    LInvoice opened;
    ASSERT_TRUE(Profile().GetInvoices().Open(opened, key.c_str()));
    const LDocumentVersion version = LDocumentVersionOf(Profile(), opened);
    EXPECT_EQ(version.revision, 0);
    {
        // The claim ends with this block, because the currency job further down cannot run while a
        // document is claimed.
        LDocumentClaim claim(Profile(), kLListInvoices, key.c_str());
        EXPECT_EQ(claim.Check(version), LClaimState::kCurrent);
        // A record without revision is revision 0; a claimed change puts it one up.
        LDocumentVersion now;
        // Advance moves the stored revision from 0 to 1 and answers the new version in now. The
        // version taken at opening is stale from here on, even for the holder of the claim.
        ASSERT_TRUE(claim.Advance(&now));
        EXPECT_EQ(now.revision, 1);
        EXPECT_EQ(claim.Check(now), LClaimState::kCurrent);
        EXPECT_EQ(claim.Check(version), LClaimState::kChanged);
    }
    // A version as a form carries it, and forms that are not one.
    LDocumentVersion parsed;
    // A version is a revision and the currency digits its amounts were made with, here 12 and 2.
    // Parsing must take both halves back exactly and refuse a missing half, a sign, a blank,
    // trailing text or a digits part as large as 99.
    EXPECT_TRUE(LDocumentVersionParse(LDocumentVersionText({12, 2}).c_str(), parsed));
    EXPECT_EQ(parsed, (LDocumentVersion{12, 2}));
    for (const char* text : {"", "1", "1.", ".2", "-1.0", "1.0x", "1.99", " 1.0", "1.0.0"})
        EXPECT_FALSE(LDocumentVersionParse(text, parsed)) << text;

    // Other currency digits since the editor made its amounts.
    const LDocumentVersion current{1, 0};
    // Takes the business from 0 to 2 digits. An integer amount of 2200 means 2,200 before and
    // 22.00 after, so an editor's old amounts must not be saved even though the revision is still
    // 1, as the check of {1, 2} shows.
    ProcessChangeCurrencyFormat job{&Profile(), 0, 2, 0};
    LProcessInterfaceVoid quiet;
    ASSERT_EQ(Process(quiet, job), kLProcessDone);
    {
        LDocumentClaim claim(Profile(), kLListInvoices, key.c_str());
        EXPECT_EQ(claim.Check(current), LClaimState::kDigitsChanged);
        EXPECT_EQ(claim.Check({1, 2}), LClaimState::kCurrent);
    }
    // Deleted since.
    ASSERT_TRUE(LInvoiceDelete(Profile(), key.c_str()));
    LDocumentClaim claim(Profile(), kLListInvoices, key.c_str());
    // The version is the right one for the record as last stored, so only the deletion can refuse
    // it. Advance has to fail as well, with no record left to put a revision on.
    EXPECT_EQ(claim.Check({1, 2}), LClaimState::kGone);
    EXPECT_FALSE(claim.Exists());
    EXPECT_FALSE(claim.Advance());
}

// A business job and the claimed changes wait for each other: neither writes while the other
// runs, and the one that cannot wait longer says so and changes nothing.
TEST_F(LDocumentClaimTest, ABusinessJobAndClaimedChangesExcludeEachOther) {
    const std::string key = RecordDocument(kLQVDocumentInvoice);
    const long long balance = StoredBalance();
    // Lock waits are cut to a hundredth so that the refusals come quickly. The setting outlasts
    // the blocks and is put back to 1 at the end.
    LFileLockSetWaitDivisor(100);
    {
        HeldByChild job([&] {
            // Made with new and kept in a static pointer, so the hold outlives the lambda and
            // lasts as long as the child does; a local one would be let go on return.
            static LBusinessHold* hold = new LBusinessHold(SharedFolder().c_str());
            return hold->IsHeld();
        });
        // The parent's deletion and payment both run into the child's hold. The payment answers
        // kNotCurrent, not kFailed, and a claim taken now reports kBusy even for the right
        // version.
        EXPECT_FALSE(LInvoiceDelete(Profile(), key.c_str()));
        EXPECT_EQ(Pay(LPaymentNewFormId(), 500, key.c_str()), LPaymentRecordResult::kNotCurrent);
        LDocumentClaim claim(Profile(), kLListInvoices, key.c_str());
        EXPECT_EQ(claim.Check({0, 0}), LClaimState::kBusy);
    }
    EXPECT_EQ(StoredBalance(), balance);
    EXPECT_EQ(Count("Payments"), 0u);
    {
        HeldByChild change([&] {
            static LDocumentClaim* claim =
                new LDocumentClaim(Profile(), kLListInvoices, key.c_str());
            return claim->IsHeld();
        });
        ProcessChangeCurrencyFormat job{&Profile(), 0, 2, 0};
        tallion_test::RecordingProcess process;
        EXPECT_EQ(Process(process, job), kLProcessFailed);
        ASSERT_EQ(process.errors.size(), 1u);
        EXPECT_EQ(process.errors[0], kLBusinessBusyText);
    }
    LFileLockSetWaitDivisor(1);
    EXPECT_EQ(Field("Misc", "Options", "CurrencyDigits"), "0");
    EXPECT_EQ(Field("Invoices", key.c_str(), "Total"), "2200");
}

// One filled payment form posted again and again, at once or after its answer, records one
// payment; two forms of one customer share out the open amount once between them.
TEST_F(LDocumentClaimTest, APaymentFormRecordsOnceHoweverOftenItIsPosted) {
    const std::string invoice = RecordDocument(kLQVDocumentInvoice);
    // Made once before the fork, so the eight children post the same id; the two forms further
    // down each make their own.
    const std::string form = LPaymentNewFormId();
    ASSERT_TRUE(LPaymentFormIdIsValid(form));
    ASSERT_TRUE(tallion_test::RunInProcessesAtOnce(8, [&](int) {
        LProfile business(SharedFolder().c_str(), nullptr);
        LPaymentRecordEntry entry;
        entry.date = "2026-12-10";
        entry.customer = "A";
        entry.amount = 2200;
        entry.formId = form;
        entry.invoices.push_back({invoice});
        const LPaymentRecordResult result = LPaymentRecord(
            business, entry,
            [&](LPaymentPlan& plan) {
                LSortedInvoiceList list(business);
                list.LoadInvoicesById(invoice.c_str());
                LPaymentPlanShareOut(plan, 2200, false, list);
            },
            [&](const char* customer) { LPaymentRetotalQuietly(business, customer); });
        // Whichever child comes first records the payment and the rest find it recorded. Both
        // answers are right; kNotCurrent or kFailed is not.
        return result == LPaymentRecordResult::kSavedAndMoved ||
               result == LPaymentRecordResult::kAlreadyRecorded;
    }));
    Profile().Reload();
    EXPECT_EQ(Count("Payments"), 1u);
    std::string again;
    EXPECT_EQ(Pay(form, 2200, invoice.c_str(), &again), LPaymentRecordResult::kAlreadyRecorded);
    // A payment's file is its key with .dat, so this shows that the late post is given the key of
    // the one payment there is.
    EXPECT_EQ(again + ".dat", ListFolder(SharedFolder() + "/Payments").front());
    EXPECT_EQ(Count("Payments"), 1u);
    EXPECT_EQ(StoredBalance(), 0);
    EXPECT_EQ(StoredBalance(), RecomputedBalance());

    // Two forms paying the whole of a second invoice at once: it takes one of them whole.
    const std::string second = RecordDocument(kLQVDocumentInvoice);
    ASSERT_TRUE(tallion_test::RunInProcessesAtOnce(2, [&](int) {
        LProfile business(SharedFolder().c_str(), nullptr);
        LPaymentRecordEntry entry;
        entry.date = "2026-12-11";
        entry.customer = "A";
        entry.amount = 2200;
        // Called in the child, so the two posts are different forms and both are recorded. The one
        // that comes second finds nothing left open on the invoice, and its 2,200 stays unapplied.
        entry.formId = LPaymentNewFormId();
        entry.invoices.push_back({second});
        return LPaymentRecord(
                   business, entry,
                   [&](LPaymentPlan& plan) {
                       LSortedInvoiceList list(business);
                       list.LoadInvoicesById(second.c_str());
                       LPaymentPlanShareOut(plan, 2200, false, list);
                   },
                   [&](const char* customer) { LPaymentRetotalQuietly(business, customer); }) ==
               LPaymentRecordResult::kSavedAndMoved;
    }));
    Profile().Reload();
    LInvoice paid;
    ASSERT_TRUE(Profile().GetInvoices().Open(paid, second.c_str()));
    EXPECT_EQ(paid.GetAmountPaid(Profile()), 2200);
    long long allocated = 0;
    LForEachRecord<LPayment>(List("Payments"), [&](LPayment& payment) {
        allocated += payment.GetAppliedAmount(second.c_str(), Profile());
        return true;
    });
    EXPECT_EQ(allocated, 2200);
    // The balance was 0; the invoice adds 2,200 and the two payments take 4,400, which leaves a
    // credit of 2,200.
    EXPECT_EQ(StoredBalance(), -2200);
    EXPECT_EQ(StoredBalance(), RecomputedBalance());

    // The pay-now page's form: once, however often it is posted.
    const std::string third = RecordDocument(kLQVDocumentInvoice);
    LInvoice opened;
    ASSERT_TRUE(Profile().GetInvoices().Open(opened, third.c_str()));
    const LDocumentVersion openedVersion = LDocumentVersionOf(Profile(), opened);
    const std::string payNow = LPaymentNewFormId();
    ASSERT_TRUE(tallion_test::RunInProcessesAtOnce(4, [&](int) {
        LProfile business(SharedFolder().c_str(), nullptr);
        char key[kLFixedBufferSize];
        const LPayInFullResult result =
            LInvoicePayInFull(business, third.c_str(), kLPayNowMethodCash, "", payNow, key);
        return result == LPayInFullResult::kRecorded ||
               result == LPayInFullResult::kAlreadyRecorded;
    }));
    Profile().Reload();
    // One payment from the first form, two from the second pair and one from the four pay-now
    // posts. The last pays its invoice in full, 2,200 against 2,200, so the balance stays at
    // -2,200.
    EXPECT_EQ(Count("Payments"), 4u);
    EXPECT_EQ(StoredBalance(), -2200);
    EXPECT_EQ(StoredBalance(), RecomputedBalance());
    // An editor that had the invoice open would write its amount paid back: it is told.
    EXPECT_EQ(LDocumentClaim(Profile(), kLListInvoices, third.c_str()).Check(openedVersion),
              LClaimState::kChanged);

    // Forged ids touch nothing.
    for (const char* forged : {"../../x", "ABCDEF0123456789abcdef0123456789", "12", ""})
        EXPECT_FALSE(LPaymentFormIdIsValid(forged)) << forged;
    EXPECT_EQ(Pay("../../x", 100, ""), LPaymentRecordResult::kFailed);
    char key[kLFixedBufferSize];
    // An empty id is refused on the pay-now page, whereas Pay records with one in other tests. The
    // count below shows that neither refused call left a payment.
    EXPECT_EQ(LInvoicePayInFull(Profile(), third.c_str(), kLPayNowMethodCash, "", "", key),
              LPayInFullResult::kFailed);
    EXPECT_EQ(Count("Payments"), 4u);
}

// Applying a credit note puts its revision up, so that an editor that opened it before is
// refused; an apply from a dialog opened before another apply is refused too.
TEST_F(LDocumentClaimTest, ACreditNoteAppliedMeanwhileIsNotWrittenOver) {
    const std::string invoice = RecordDocument(kLQVDocumentInvoice);
    const std::string key = RecordDocument(kLQVDocumentCreditNote);
    LCreditNote creditNote;
    ASSERT_TRUE(Profile().GetCreditNotes().Open(creditNote, key.c_str()));
    const LDocumentVersion editorOpened = LDocumentVersionOf(Profile(), creditNote);

    LSortedInvoiceList invoices(Profile());
    invoices.LoadInvoicesById(invoice.c_str());
    ASSERT_NE(invoices.GetInvoices().GetFirst(), nullptr);
    invoices.GetInvoices().GetFirst()->iApplied = 1000;
    EXPECT_EQ(LCreditNoteRecordApplication(Profile(), creditNote, invoices, &editorOpened),
              LClaimState::kCurrent);
    // The same call with the same opened version stands for the second dialog. The first apply
    // moved the revision, so this one is refused and 1,000 is applied once, not twice.
    EXPECT_EQ(LCreditNoteRecordApplication(Profile(), creditNote, invoices, &editorOpened),
              LClaimState::kChanged);
    LDocumentClaim claim(Profile(), kLListCreditNotes, key.c_str());
    EXPECT_EQ(claim.Check(editorOpened), LClaimState::kChanged);
    EXPECT_EQ(StoredBalance(), RecomputedBalance());
}

// A payment of an invoice and a deletion of it sent at once take turns: the payment never
// writes the deleted invoice back, nor keeps an amount on it.
TEST_F(LDocumentClaimTest, APaymentAndADeletionOfTheInvoiceItPaysTakeTurns) {
    struct Case {
        const char* name;
        // Takes every answer but kFailed: the payment is recorded if it comes first and refused if
        // the invoice is already gone, and both are right.
        std::function<bool(LProfile&, const std::string&)> pay;
        std::function<bool(LProfile&, const char*)> remove;
    };
    const Case cases[] = {
        {"payment page, deletion",
         [](LProfile& b, const std::string& k) {
             return PayIn(b, LPaymentNewFormId(), 1100, k.c_str()) != LPaymentRecordResult::kFailed;
         },
         [](LProfile& b, const char* k) { return LInvoiceDelete(b, k); }},
        {"payment page, deletion that applies the payments again",
         [](LProfile& b, const std::string& k) {
             return PayIn(b, LPaymentNewFormId(), 1100, k.c_str()) != LPaymentRecordResult::kFailed;
         },
         [](LProfile& b, const char* k) { return LQVDeleteInvoice(k, b); }},
        {"pay-now, deletion",
         [](LProfile& b, const std::string& k) {
             char key[kLFixedBufferSize];
             return LInvoicePayInFull(b, k.c_str(), kLPayNowMethodCash, "", LPaymentNewFormId(),
                                      key) != LPayInFullResult::kFailed;
         },
         [](LProfile& b, const char* k) { return LInvoiceDelete(b, k); }},
    };
    const double stockBefore = Stock();
    for (const Case& c : cases) {
        // Which process comes first is left to the scheduler, so the race is run six times for a
        // chance at either order.
        for (int trial = 0; trial < 6; ++trial) {
            SCOPED_TRACE(testing::Message() << c.name << " #" << trial);
            const std::string invoice = RecordDocument(kLQVDocumentInvoice);
            ASSERT_TRUE(tallion_test::RunInProcessesAtOnce(2, [&](int n) {
                LProfile business(SharedFolder().c_str(), nullptr);
                return n == 0 ? c.pay(business, invoice) : c.remove(business, invoice.c_str());
            }));
            Profile().Reload();
            // Holds in both orders. A payment that read the invoice before the deletion and wrote
            // it after would store it again.
            EXPECT_FALSE(Profile().GetInvoices().TestRecordExists(invoice.c_str()));
            LForEachRecord<LPayment>(List("Payments"), [&](LPayment& payment) {
                // The payment may well be stored; what must be gone is its share of the deleted
                // invoice.
                EXPECT_EQ(payment.GetAppliedAmount(invoice.c_str(), Profile()), 0);
                return true;
            });
            EXPECT_EQ(Stock(), stockBefore);
            tallion_test::ExpectStoredFiguresFromRecords(Profile());
        }
    }
}

// What happens to customer A beside a payment of it: renamed to B, or deleted.
struct CustomerWriter {
    const char* name;
    std::function<bool(LProfile&)> write;
    // The customer the payments name afterwards.
    const char* payee;
};
// Built on first use and kept to the end of the program. The order matters: another test takes the
// rename as [0] and the deletion as [1].
const std::vector<CustomerWriter>& CustomerWriters() {
    static const std::vector<CustomerWriter> writers = {
        {"rename",
         [](LProfile& b) {
             LCustomerRename job(b, "A", "B");
             LProcessInterfaceVoid quiet;
             return Process(quiet, job) == kLProcessDone;
         },
         "B"},
        {"deletion", [](LProfile& b) { return LCustomerListDelete(b, "A"); }, "A"},
    };
    return writers;
}

// A payment of customer A recorded after A was renamed or deleted (the page checked the name
// before): the payment page refuses it naming the customer, pay-now pays the invoice under the
// name it has now; neither writes a record under the name no longer stored.
TEST_F(LDocumentClaimTest, APaymentOfACustomerRenamedOrDeletedSinceItsFormWritesNoRecordOfIt) {
    for (const CustomerWriter& writer : CustomerWriters()) {
        for (const bool payNow : {false, true}) {
            SCOPED_TRACE(testing::Message() << writer.name << (payNow ? ", pay-now" : ", page"));
            // The writer of the round before took A away, and a rename left B behind. Both are set
            // back, so that B is free for the next rename.
            MakeCustomer("A");
            List("Customers").Delete("B");
            const std::string invoice = RecordDocument(kLQVDocumentInvoice);
            ASSERT_TRUE(writer.write(Profile()));
            if (payNow) {
                char key[kLFixedBufferSize];
                // The call names no customer; the one on the invoice counts. That is B after the
                // rename and still A after the deletion, which leaves the names on documents
                // alone.
                EXPECT_EQ(LInvoicePayInFull(Profile(), invoice.c_str(), kLPayNowMethodCash, "",
                                            LPaymentNewFormId(), key),
                          LPayInFullResult::kRecorded);
                EXPECT_EQ(Field("Payments", key, "Customer"), writer.payee);
            } else {
                LPaymentRecordEntry entry;
                entry.date = "2026-12-10";
                entry.customer = "A";
                entry.method = "振込";
                entry.amount = 500;
                LClaimState state = LClaimState::kCurrent;
                // No invoice is named, so there is nothing to share out and the first callback is
                // null. The refusal can then only come from the customer.
                EXPECT_EQ(LPaymentRecord(
                              Profile(), entry, nullptr,
                              [&](const char* c) { LPaymentRetotalQuietly(Profile(), c); }, &state),
                          LPaymentRecordResult::kNotCurrent);
                EXPECT_EQ(state, LClaimState::kGone);
                EXPECT_NE(LPaymentRefusalMessage(entry, state, "入金").find("取引先「A」"),
                          std::string::npos);
                EXPECT_EQ(Count("Payments"), 0u);
            }
            // Retotals a customer that is no longer stored, as a late writer would; it must not
            // create the record again.
            LPaymentRetotalQuietly(Profile(), "A");
            EXPECT_FALSE(List("Customers").TestRecordExists("A"));
            tallion_test::ExpectStoredFiguresFromRecords(Profile());
            // Drops the four characters of .dat to get the key. Payments and invoice go before the
            // next round, which expects to count 0 payments.
            for (const std::string& key : ListFolder(SharedFolder() + "/Payments"))
                List("Payments").Delete(key.substr(0, key.size() - 4).c_str());
            List("Invoices").Delete(invoice.c_str());
        }
    }
}

// A payment of customer A and its rename or deletion sent at once by two processes take
// turns: a payment recorded first is renamed with A or stays when A is deleted, one that comes
// second is refused (the payment page) or pays the invoice under its name now (pay-now); A
// never comes back, and every balance is its recomputation.
TEST_F(LDocumentClaimTest, APaymentAndARenameOrDeletionOfItsCustomerTakeTurns) {
    // The page may be refused, because its form names A. Pay-now has to record in either order,
    // since the invoice is there throughout and gives it the customer.
    const std::function<bool(LProfile&, const std::string&)> payers[] = {
        [](LProfile& b, const std::string& k) {
            const LPaymentRecordResult result = PayIn(b, LPaymentNewFormId(), 1100, k.c_str());
            return result == LPaymentRecordResult::kSavedAndMoved ||
                   result == LPaymentRecordResult::kNotCurrent;
        },
        [](LProfile& b, const std::string& k) {
            char key[kLFixedBufferSize];
            return LInvoicePayInFull(b, k.c_str(), kLPayNowMethodCash, "", LPaymentNewFormId(),
                                     key) == LPayInFullResult::kRecorded;
        },
    };
    for (const CustomerWriter& writer : CustomerWriters()) {
        for (int payer = 0; payer < 2; ++payer) {
            for (int trial = 0; trial < 6; ++trial) {
                SCOPED_TRACE(testing::Message()
                             << writer.name << (payer ? ", pay-now #" : ", page #") << trial);
                MakeCustomer("A");
                List("Customers").Delete("B");
                const std::string invoice = RecordDocument(kLQVDocumentInvoice);
                ASSERT_TRUE(tallion_test::RunInProcessesAtOnce(2, [&](int n) {
                    LProfile business(SharedFolder().c_str(), nullptr);
                    return n == 0 ? payers[payer](business, invoice) : writer.write(business);
                }));
                Profile().Reload();
                EXPECT_FALSE(List("Customers").TestRecordExists("A"));
                // With a page payment that came second there is no record and nothing to check.
                // With a rename, a payment written first under A must have been moved to B by it.
                LForEachRecord<LPayment>(List("Payments"), [&](LPayment& payment) {
                    char customer[kLFixedBufferSize];
                    payment.GetString("Customer", "", customer);
                    EXPECT_STREQ(customer, writer.payee);
                    return true;
                });
                tallion_test::ExpectStoredFiguresFromRecords(Profile());
                for (const std::string& file : ListFolder(SharedFolder() + "/Payments"))
                    List("Payments").Delete(file.substr(0, file.size() - 4).c_str());
                List("Invoices").Delete(invoice.c_str());
            }
        }
    }
}

// A rename or a deletion whose record another change holds waits for it, then gives up and
// changes nothing; once let go, it goes through: a customer's rename and deletion, an item's,
// a salesperson's and a customer group's deletion.
TEST_F(LDocumentClaimTest, RenamesAndDeletionsOfRecordsClaimWhatTheyChange) {
    LSalesPersonAdd(Profile(), "佐藤");
    LCustomerGroupAdd(Profile(), "卸");
    struct Case {
        // list and key name the record the child claims; change is refused while it does, and has
        // removed that record once it succeeds, for a rename as well as a deletion.
        const char* list;
        const char* key;
        std::function<bool(LProfile&)> change;
    };
    const Case cases[] = {
        {kLListCustomers, "A", CustomerWriters()[0].write},
        {kLListCustomers, "A", CustomerWriters()[1].write},
        {kLListItems, "P",
         [](LProfile& b) { return LItemListDeleteItem(b, "P") == LItemDeleteResult::kDeleted; }},
        {kLListSalesPerson, "佐藤", [](LProfile& b) { return LSalesPersonDelete(b, "佐藤"); }},
        {kLListCustomerGroups, "卸",
         [](LProfile& b) {
             return LCustomerGroupDelete(b, "卸") == LCustomerGroupDeleteResult::kDeleted;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.list << " " << c.key);
        // The two customer cases both take A away, so it is made again, and B is cleared for the
        // rename.
        MakeCustomer("A");
        List("Customers").Delete("B");
        {
            LFileLockSetWaitDivisor(100);
            HeldByChild change([&] {
                static LDocumentClaim* claim = new LDocumentClaim(Profile(), c.list, c.key);
                return claim->IsHeld();
            });
            EXPECT_FALSE(c.change(Profile()));
            EXPECT_TRUE(List(c.list).TestRecordExists(c.key));
            EXPECT_FALSE(List("Customers").TestRecordExists("B"));
            LFileLockSetWaitDivisor(1);
        }
        // The child ended with the block and its claim with it, so the same call now goes through.
        EXPECT_TRUE(c.change(Profile()));
        EXPECT_FALSE(List(c.list).TestRecordExists(c.key));
    }
}

// A salesperson renamed or deleted, or a customer group renamed, between a customer page's
// opening and its save: the customers it rewrote moved their revision, so the page's save is
// refused as stale rather than writing back the old name.
TEST_F(LDocumentClaimTest, ARenameOfWhatACustomerNamesMakesItsOpenPageStale) {
    struct Case {
        const char* name;
        std::function<bool(LProfile&)> change;
        const char* field;
        const char* value;
    };
    // Makes the change for a new name; an empty one is the deletion, for which the last argument
    // is false. newName is captured as a pointer, so it has to be a literal or live as long as the
    // case.
    const auto renameSalesPerson = [](const char* newName) {
        return [newName](LProfile& b) {
            LSalesPersonChangeRefProcess job(b, "佐藤", newName, newName[0] != 0);
            LProcessInterfaceVoid quiet;
            return Process(quiet, job) == kLProcessDone;
        };
    };
    const Case cases[] = {
        {"salesperson renamed", renameSalesPerson("鈴木"), "SalesPerson", "鈴木"},
        {"salesperson deleted", renameSalesPerson(""), "SalesPerson", ""},
        {"group renamed",
         [](LProfile& b) {
             return LCustomerGroupRename(b, "卸", "小売", true) == LCustomerGroupSaveResult::kSaved;
         },
         "Group", "小売"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List("SalesPerson").Delete("鈴木");
        List("CustomerGroups").Delete("小売");
        LSalesPersonAdd(Profile(), "佐藤");
        LCustomerGroupAdd(Profile(), "卸");
        List("Customers").Update("A", [](LRecord& customer) {
            customer.SetString("SalesPerson", "佐藤");
            customer.SetString("Group", "卸");
            return true;
        });
        // Read after the names are set on A and before the change, so that the change is the one
        // thing that can move the revision.
        const LDocumentVersion opened = LRecordEditVersionOf(Profile(), kLListCustomers, "A");
        ASSERT_TRUE(c.change(Profile()));
        EXPECT_EQ(Field("Customers", "A", c.field), c.value);
        const LRecordEdit save(Profile(), kLListCustomers, "A", "A");
        // The change rewrote A without the page knowing; had the revision stayed, the page would
        // store 佐藤 or 卸 again.
        EXPECT_EQ(save.Check(opened), LClaimState::kChanged);
    }
}

// A payment recorded from a window goes on only while each invoice it pays is as the window
// showed it: an invoice paid, lowered or deleted meanwhile refuses it, naming the invoice.
TEST_F(LDocumentClaimTest, APaymentRefusesAnInvoiceChangedSinceItWasShown) {
    const std::string invoice = RecordDocument(kLQVDocumentInvoice);
    // Plays a window that showed the invoice at a total of 2200 with paidShown already paid, and
    // offers the rest: 2200 - 1100 = 1100. Answers the reason of a refusal, or kCurrent when it
    // was not refused, and the message for the user.
    const auto payAsShown = [&](long long paidShown) {
        LPaymentRecordEntry entry;
        entry.date = "2026-12-10";
        entry.customer = "A";
        entry.amount = 2200;
        entry.invoices.push_back({invoice, true, 2200, paidShown});
        LClaimState state = LClaimState::kCurrent;
        const LPaymentRecordResult result = LPaymentRecord(
            Profile(), entry,
            [&](LPaymentPlan& plan) { plan.Set(invoice.c_str(), 2200 - paidShown); },
            [&](const char* customer) { LPaymentRetotalQuietly(Profile(), customer); }, &state);
        return std::pair{result == LPaymentRecordResult::kNotCurrent ? state
                                                                     : LClaimState::kCurrent,
                         LPaymentRefusalMessage(entry, state, "入金")};
    };
    // Paid meanwhile by another payment: refused, and nothing written.
    ASSERT_EQ(Pay("", 1100, invoice.c_str()), LPaymentRecordResult::kSavedAndMoved);
    const size_t payments = Count("Payments");
    const auto [changed, message] = payAsShown(0);
    EXPECT_EQ(changed, LClaimState::kChanged);
    EXPECT_NE(message.find("請求書「" + invoice + "」"), std::string::npos) << message;
    EXPECT_EQ(Count("Payments"), payments);
    tallion_test::ExpectStoredFiguresFromRecords(Profile());
    // As shown now: recorded.
    EXPECT_EQ(payAsShown(1100).first, LClaimState::kCurrent);
    // kCurrent above says only that there was no refusal. The 1,100 of each payment adding up to
    // 2200 shows that the second one was stored.
    EXPECT_EQ(Field("Invoices", invoice.c_str(), "AmountPaid"), "2200");
    // Deleted meanwhile.
    ASSERT_TRUE(LInvoiceDelete(Profile(), invoice.c_str()));
    // 2200 is what was paid when the invoice was last stored, so the figures shown are right and
    // only the deletion refuses it.
    EXPECT_EQ(payAsShown(2200).first, LClaimState::kGone);
    EXPECT_FALSE(Profile().GetInvoices().TestRecordExists(invoice.c_str()));
    tallion_test::ExpectStoredFiguresFromRecords(Profile());
}

// An edit of a recorded document as the editors record it: its customer and it claimed, its
// quantity of P and its customer set, the whole one operation.
bool EditAsEditorsDo(LProfile& business, LQVDocumentType type, const std::string& key, int quantity,
                     const char* customer = "A") {
    const char* list = LQVGetDocumentLists(type).pszRecorded;
    // claims is declared first and so is let go last: document and customer stay claimed from
    // before the read until the edit is finished.
    LClaimSet claims(business);
    if (LClaimWithCustomer(claims, list, key.c_str()) != LClaimState::kCurrent)
        return false;
    // An LInvoice serves to read and write the record of each of the three types; an LOrder or
    // LCreditNote copy is made where a function needs one.
    LInvoice document;
    if (!LFileStoreListBase(business.GetDataStore(), list, kLListKeyField)
             .Open(document, key.c_str()))
        return false;
    // Collects the stock the stored version holds, before the quantity is overwritten. For an edit
    // from 2 to 5 it gives back 2, so the stock goes from 98 to 95. A credit note leaves the map
    // empty.
    LQVItemQuantityMap givenBack;
    if (type == kLQVDocumentOrder) {
        LOrder order;
        order.CopyRecord(document);
        LOrderAddStockChanges(order, 1, givenBack);
    } else if (type == kLQVDocumentInvoice) {
        LInvoiceAddStockChanges(document, 1, givenBack);
    }
    LDocumentEditRecording edit;
    // Comes before the record is changed, and Finish after it is written, so a writer killed in
    // between leaves an operation that the next opening can settle.
    if (!edit.Begin(business, type, key.c_str(), givenBack, type != kLQVDocumentCreditNote))
        return false;
    document.SetString("Customer", customer);
    document.SetFloat(LQVItemField(0, "Qty"), quantity);
    if (type == kLQVDocumentCreditNote) {
        LCreditNote creditNote;
        creditNote.CopyRecord(document);
        if (!LCreditNoteSumTotals(business, creditNote))
            return false;
        document.SetInt64("Total", creditNote.GetInt64("Total", 0));
    } else if (!LInvoiceSumTotalsBeforeRecording(business, document)) {
        return false;
    }
    if (!document.Flush())
        return false;
    document.Invalidate();
    edit.Finish();
    return true;
}

// A new invoice or order of 2 × P recorded as the editors record it, its stock in the
// recording.
bool RecordNewAsEditorsDo(LProfile& business, LQVDocumentType type) {
    LInvoice draft;
    if (!LQVCreateDraft(business, draft, type))
        return false;
    draft.SetString("Customer", "A");
    draft.SetString("Date", "2026-12-01");
    draft.SetString(LQVItemField(0, "Code"), "P");
    draft.SetFloat(LQVItemField(0, "Qty"), 2);
    draft.SetInt64(LQVItemField(0, "UnitValue"), 1000);
    // Has to match the one item row filled above, row 0.
    draft.SetInt("ItemCount", 1);
    if (!LInvoiceSumTotalsUnsaved(business, draft) || !draft.Flush())
        return false;
    char key[kLFixedBufferSize];
    // Copied before Invalidate, since the key is needed after the draft is let go.
    snprintf(key, sizeof key, "%s", draft.GetPrimaryKey());
    draft.Invalidate();
    // A new document replaces nothing, so no stock is given back; the whole quantity of 2 is
    // taken.
    const LQVItemQuantityMap none;
    return type == kLQVDocumentOrder ? LOrderRecord(business, key, false, true, &none)
                                     : LInvoiceRecord(business, key, false, "", true, &none);
}

// The stock of P that the recorded invoices and orders hold.
double StockHeldByDocuments(LProfile& business) {
    // Adds up the quantities over both lists with factor 1; the answer is 0 when no document names
    // P. Credit notes are left out, as their edits take no stock either.
    LQVItemQuantityMap held;
    LForEachRecord<LInvoice>(business.GetInvoices(), [&](LInvoice& stored) {
        LInvoiceAddStockChanges(stored, 1, held);
        return true;
    });
    LForEachRecord<LOrder>(business.GetOrders(), [&](LOrder& stored) {
        LOrderAddStockChanges(stored, 1, held);
        return true;
    });
    return held.GetValue("P", 0.0);
}

// A writer killed at any instant of a recording leaves it whole or undone once the business
// is opened again: the documents, the stock and every balance agree.
TEST_F(LDocumentClaimTest, AKillAtAnyInstantOfARecordingLeavesItWholeOrUndone) {
    MakeCustomer("B");
    struct Case {
        const char* name;
        LQVDocumentType document;
        std::function<bool(LProfile&, const std::string&, int)> step;
    };
    const Case cases[] = {
        {"new", kLQVDocumentInvoice,
         [](LProfile& b, const std::string&, int) {
             return RecordNewAsEditorsDo(b, kLQVDocumentInvoice);
         }},
        {"edit", kLQVDocumentInvoice,
         [](LProfile& b, const std::string& k, int i) {
             // The document is recorded with 2, so step 0 sets 5 and step 1 sets 2 again: each
             // edit moves the stock by 3.
             return EditAsEditorsDo(b, kLQVDocumentInvoice, k, i % 2 ? 2 : 5);
         }},
        {"delete", kLQVDocumentInvoice,
         [](LProfile& b, const std::string& k, int i) {
             return i == 0 && LInvoiceDelete(b, k.c_str());
         }},
        {"payment", kLQVDocumentInvoice,
         [](LProfile& b, const std::string& k, int) {
             return PayIn(b, LPaymentNewFormId(), 700, k.c_str()) ==
                    LPaymentRecordResult::kSavedAndMoved;
         }},
        {"pay-now", kLQVDocumentInvoice,
         [](LProfile& b, const std::string& k, int i) {
             char key[kLFixedBufferSize];
             return i == 0 &&
                    LInvoicePayInFull(b, k.c_str(), kLPayNowMethodCash, "", LPaymentNewFormId(),
                                      key) == LPayInFullResult::kRecorded;
         }},
        // Each edit moves the credit note to the other customer, or changes its amount.
        {"credit-note edit", kLQVDocumentCreditNote,
         [](LProfile& b, const std::string& k, int i) {
             // Quantity and customer run 1 A, 2 B, 3 A, 1 B, 2 A, 3 B over the step numbers, and
             // then start again.
             return EditAsEditorsDo(b, kLQVDocumentCreditNote, k, i % 3 + 1, i % 2 ? "B" : "A");
         }},
        {"order new", kLQVDocumentOrder,
         [](LProfile& b, const std::string&, int) {
             return RecordNewAsEditorsDo(b, kLQVDocumentOrder);
         }},
        {"order edit", kLQVDocumentOrder,
         [](LProfile& b, const std::string& k, int i) {
             return EditAsEditorsDo(b, kLQVDocumentOrder, k, i % 2 ? 2 : 5);
         }},
    };
    // A fixed seed gives the same delays in each run, though what a delay hits still depends on
    // the machine.
    std::mt19937 random(118);
    for (const Case& c : cases) {
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(testing::Message() << c.name << " round " << round);
            const std::string document = RecordDocument(c.document);
            ASSERT_TRUE(tallion_test::KillWriterDuringItsWork(random, 30000, [&](int i) {
                LProfile business(SharedFolder().c_str(), nullptr);
                return c.step(business, document, i);
            }));
            Profile().Reload();
            // Finishes or undoes what the kill cut off. The figures below are only promised after
            // this, on a reloaded business.
            LQVFinishInterruptedOperations(Profile());
            // Documents of earlier rounds stay stored, so the expected stock is worked out from
            // the records. With a single invoice of 5 it would be 95.
            EXPECT_EQ(Stock(), 100 - StockHeldByDocuments(Profile()));
            tallion_test::ExpectStoredFiguresFromRecords(Profile());
        }
    }
}

// Kills a writer at every 2 ms of act, over invoices recorded for each round (sorted by key)
// after prepare,
// from its start to past its end as one run without a kill takes it; after each kill the
// business is opened again and whole (keys) checks the round, answering whether act happened.
// Prints how many rounds it happened in.
void LDocumentClaimTest::SweepKills(
    const char* name, int invoices, const std::function<void()>& prepare,
    const std::function<bool(LProfile&, const std::vector<std::string>&)>& act,
    const std::function<bool(const std::vector<std::string>&)>& whole) {
    // Sorted, so that keys[i] pairs with the i-th expected share of a case.
    const auto recordInvoices = [&] {
        std::vector<std::string> keys;
        for (int i = 0; i < invoices; ++i)
            keys.push_back(RecordDocument(kLQVDocumentInvoice));
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    std::vector<std::string> keys = recordInvoices();
    prepare();
    // The span covers opening a business, act and the reload, so it is rather longer than act
    // alone.
    const auto started = std::chrono::steady_clock::now();
    {
        LProfile business(SharedFolder().c_str(), nullptr);
        ASSERT_TRUE(act(business, keys));
    }
    Profile().Reload();
    const long long span = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - started)
                               .count();
    int happened = 0, rounds = 0;
    // Steps by 2,000 us to 4,000 past the span. A span of 9,000 gives the delays 0 to 12,000,
    // seven rounds; 30 rounds, up to 58,000, are the limit.
    for (long long at = 0; at <= span + 4000 && rounds < 30; at += 2000, ++rounds) {
        SCOPED_TRACE(testing::Message() << name << " killed at " << at << " us");
        // prepare follows the recording and comes before the fork, so what it stores in the
        // caller's variables is known to act in the child and to whole afterwards.
        keys = recordInvoices();
        prepare();
        ASSERT_TRUE(
            tallion_test::KillWriterAfterItsFirstStep(static_cast<int>(at), [&](int step) {
                // Step 0 does nothing: its byte starts the clock, and the delay then runs from
                // just before the business is opened. As first step, act would be over before the
                // clock started.
                if (step == 0)
                    return true;
                LProfile business(SharedFolder().c_str(), nullptr);
                act(business, keys);
                return false;
            }));
        Profile().Reload();
        LQVFinishInterruptedOperations(Profile());
        happened += whole(keys) ? 1 : 0;
        tallion_test::ExpectStoredFiguresFromRecords(Profile());
    }
    // A number between 0 and rounds shows that the kills fell on both sides of the moment from
    // which the operation counts.
    std::cout << name << ": happened after " << happened << " of " << rounds << " kills\n";
}

long long AmountPaid(LProfile& business, const std::string& key) {
    LInvoice invoice;
    EXPECT_TRUE(business.GetInvoices().Open(invoice, key.c_str())) << key;
    return invoice.GetAmountPaid(business);
}

// A payment killed at every 2 ms of its recording is, once the business is opened again,
// stored as the user gave it, each invoice with its share, or not stored at all.
TEST_F(LDocumentClaimTest, AKillAtEveryInstantOfAPaymentLeavesItAsGivenOrUndone) {
    struct Case {
        const char* name;
        int invoices;
        long long amount;
        // The desktop's dialog sets these shares; the browser's page shares the amount out.
        std::vector<long long> desktopShares;
        // One share for each invoice, in key order. 3,000 over two invoices of 2,200 is shared out
        // as 2,200 and 800; over a single one, 800 is left as credit.
        std::vector<long long> expected;
    };
    const Case cases[] = {
        {"one invoice", 1, 700, {}, {700}},
        {"two invoices", 2, 3000, {}, {2200, 800}},
        {"five invoices", 5, 11000, {}, {2200, 2200, 2200, 2200, 2200}},
        {"credit left over", 1, 3000, {}, {2200}},
        {"the desktop's shares", 2, 2500, {1200, 1300}, {1200, 1300}},
    };
    const auto paymentKeys = [&] {
        std::set<std::string> keys;
        for (const std::string& file : ListFolder(SharedFolder() + "/Payments"))
            keys.insert(file.substr(0, file.size() - 4));
        return keys;
    };
    for (const Case& c : cases) {
        // Set by the prepare step of each round. The payment of the round is then found as the key
        // that was not there before.
        std::set<std::string> before;
        const auto pay = [&](LProfile& business, const std::vector<std::string>& keys) {
            LPaymentRecordEntry entry;
            entry.date = "2026-12-10";
            entry.customer = "A";
            entry.method = "振込";
            entry.amount = c.amount;
            entry.formId = LPaymentNewFormId();
            std::string list;
            for (const std::string& key : keys) {
                // 2200 and 0 are the total and the amount paid of an invoice just recorded, which
                // is what a dialog would show for it.
                entry.invoices.push_back({key, !c.desktopShares.empty(), 2200, 0});
                list += (list.empty() ? "" : ",") + key;
            }
            return LPaymentRecord(
                       business, entry,
                       [&](LPaymentPlan& plan) {
                           // With shares of the desktop's dialog the plan is set from them, 1,200
                           // and 1,300; without them this loop does nothing and the amount is
                           // shared out below.
                           for (size_t i = 0; i < c.desktopShares.size(); ++i)
                               plan.Set(keys[i].c_str(), c.desktopShares[i]);
                           LSortedInvoiceList invoices(business);
                           invoices.LoadInvoicesById(list.c_str());
                           if (c.desktopShares.empty())
                               LPaymentPlanShareOut(plan, c.amount, false, invoices);
                       },
                       [&](const char* customer) { LPaymentRetotalQuietly(business, customer); }) ==
                   LPaymentRecordResult::kSavedAndMoved;
        };
        SweepKills(c.name, c.invoices, [&] { before = paymentKeys(); }, pay, [&](const std::vector<std::string>& keys) {
            std::vector<std::string> added;
            for (const std::string& key : paymentKeys())
                if (!before.count(key))
                    added.push_back(key);
            EXPECT_LE(added.size(), 1u);
            // Undone has to mean undone on the invoices too: without a payment none of them may
            // show an amount paid.
            if (added.empty()) {
                for (const std::string& key : keys)
                    EXPECT_EQ(AmountPaid(Profile(), key), 0) << key;
                return false;
            }
            LPayment payment;
            EXPECT_TRUE(List("Payments").Open(payment, added[0].c_str()));
            EXPECT_EQ(payment.GetInt64("Amount", 0), c.amount);
            // A stored payment must carry its full shares. With 3,000 over two invoices, 2,200 on
            // the first and 0 on the second would be a half-done recording.
            for (size_t i = 0; i < keys.size(); ++i)
                EXPECT_EQ(payment.GetAppliedAmount(keys[i].c_str(), Profile()), c.expected[i])
                    << keys[i];
            return true;
        });
    }
}

// A credit note applied to two invoices and killed at every 2 ms is, once the business is
// opened again, applied to both as given or to neither.
TEST_F(LDocumentClaimTest, AKillAtEveryInstantOfACreditNoteAppliedLeavesItAsGivenOrUndone) {
    // Holds the key of the round's credit note, made anew by the prepare step; apply reads it in
    // the child, the check afterwards in the parent.
    std::string creditNote;
    const auto apply = [&](LProfile& business, const std::vector<std::string>& keys) {
        LCreditNote note;
        if (!business.GetCreditNotes().Open(note, creditNote.c_str()))
            return false;
        LSortedInvoiceList invoices(business);
        invoices.LoadInvoicesById((keys[0] + "," + keys[1]).c_str());
        for (LSortedInvoice* row = invoices.GetInvoices().GetFirst(); row; row = row->pNext)
            row->iApplied = 1100;
        return LCreditNoteRecordApplication(business, note, invoices) == LClaimState::kCurrent;
    };
    SweepKills(
        "credit note on two invoices", 2,
        [&] { creditNote = RecordDocument(kLQVDocumentCreditNote); }, apply,
        [&](const std::vector<std::string>& keys) {
            LCreditNote note;
            EXPECT_TRUE(List("CreditNotes").Open(note, creditNote.c_str()));
            const long long first = note.GetAppliedAmount(keys[0].c_str(), Profile());
            const long long second = note.GetAppliedAmount(keys[1].c_str(), Profile());
            // Equal amounts rule out one invoice without the other, and the next check rules out a
            // part: 0 and 0 or 1,100 and 1,100 are the two outcomes allowed.
            EXPECT_EQ(first, second) << "applied to one invoice of two";
            EXPECT_TRUE(first == 0 || first == 1100) << first;
            return first != 0;
        });
}

} // namespace
