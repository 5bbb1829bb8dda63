#include "app/data/LPaymentAllocation.h"

#include "app/data/LCreditNoteApplication.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LInvoiceDeleteJob.h"
#include "app/data/LKeptAllocations.h"
#include "app/data/LPaymentRecording.h"
#include "app/data/LSalesListRules.h"
#include "app/data/LSortedInvoiceList.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/app/data/LStoredFiguresCheck.h"
#include "tests/llib/gen/LFileTestSupport.h"
#include "tests/llib/gen/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class LPaymentAllocationTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        SetCurrencyDigits(0);
    }
    void MakeInvoice(const char* key, long long total, long long paid = 0, long long refunded = 0,
                     const char* customer = "A") {
        MakeRecord("Invoices", key,
                   {{"Customer", customer},
                    {"Date", "2024-04-01"},
                    {"Total", std::to_string(total)},
                    {"AmountPaid", std::to_string(paid)},
                    {"AmountRefunded", std::to_string(refunded)}});
    }
    // keys bare, amounts quoted, as the allocation writes them.
    void MakePayment(const char* key, long long amount, const char* keys, const char* amounts,
                     bool refund = false, const char* customer = "A") {
        MakeRecord("Payments", key,
                   {{"Customer", customer},
                    {"Amount", std::to_string(amount)},
                    {"IsRefund", refund ? "1" : "0"},
                    {"InvoiceNumber", keys},
                    {"InvoiceAmounts", amounts}});
    }
    void MakeCreditNote(const char* key, long long total, const char* keys, const char* amounts,
                        const char* customer = "A") {
        MakeRecord("CreditNotes", key,
                   {{"Customer", customer},
                    {"Total", std::to_string(total)},
                    {"InvoiceNumbers", keys},
                    {"InvoiceAmounts", amounts}});
    }
    std::string Paid(const char* invoice) { return Field("Invoices", invoice, "AmountPaid"); }
    std::string Refunded(const char* invoice) {
        return Field("Invoices", invoice, "AmountRefunded");
    }
    std::string Amounts(const char* list, const char* key) {
        return Field(list, key, "InvoiceAmounts");
    }
    // The keys of a list, without ".dat".
    std::vector<std::string> Keys(const char* list) {
        std::vector<std::string> keys;
        for (std::string name : tallion_test::ListFolder(SharedFolder() + "/" + list))
            keys.push_back(name.substr(0, name.size() - 4));
        return keys;
    }
};

TEST_F(LPaymentAllocationTest, ExcessOverTheTotalIsTakenFromStoredAllocations) {
    MakeCustomer("A");
    MakeInvoice("I1", 80, 50);
    MakePayment("PA", 50, "I1", "\"50\"");
    MakePayment("PB", 60, "", "");
    LPayment b;
    LInvoice invoice;
    ASSERT_TRUE(List("Payments").Open(b, "PB"));
    ASSERT_TRUE(List("Invoices").Open(invoice, "I1"));

    // 50 + 60 is 110 on a total of 80: A's stored allocation gives up 30.
    EXPECT_EQ(LPaymentApplyToInvoice(b, invoice, 60, Profile(), false), 60);
    EXPECT_EQ(Paid("I1"), "80");
    EXPECT_EQ(Field("Payments", "PA", "InvoiceNumber"), "I1");
    EXPECT_EQ(Amounts("Payments", "PA"), "\"20\"");
    EXPECT_EQ(invoice.GetAmountPaid(Profile()), 80);
    // The payment is saved once the excess is taken from the others.
    EXPECT_EQ(Amounts("Payments", "PB"), "\"60\"");
    EXPECT_EQ(b.GetUnappliedAmount(Profile()), 0);

    // Setting an allocation to what it is moves it to the end and changes no sum.
    MakeInvoice("I2", 100, 10);
    MakeInvoice("I3", 100, 20);
    MakePayment("PC", 30, "I2,I3", "\"10\",\"20\"");
    LPayment c;
    LInvoice second;
    ASSERT_TRUE(List("Payments").Open(c, "PC"));
    ASSERT_TRUE(List("Invoices").Open(second, "I2"));
    EXPECT_EQ(LPaymentApplyToInvoice(c, second, 10, Profile(), false), 10);
    ASSERT_TRUE(c.Flush());
    EXPECT_EQ(Field("Payments", "PC", "InvoiceNumber"), "I3,I2");
    EXPECT_EQ(Amounts("Payments", "PC"), "\"20\",\"10\"");
    EXPECT_EQ(Paid("I2"), "10");
    EXPECT_EQ(Paid("I3"), "20");
}

TEST_F(LPaymentAllocationTest, OlderFormsAreDerivedOnReadAndConvertedWhenChanged) {
    MakeRecord("Invoices", "L1", {{"Customer", "A"}, {"Total", "600"}});
    MakeRecord("Invoices", "L2",
               {{"Customer", "A"}, {"Total", "600"}, {"ItemCount", "1"}, {"Item1Discount", "5"}});
    MakeRecord("Invoices", "L3", {{"Customer", "A"}, {"Total", "300"}});
    MakeRecord("Payments", "P",
               {{"Customer", "A"}, {"Amount", "1000"}, {"InvoiceNumber", "L1,GONE,L2,L3"}});
    MakeRecord("CreditNotes", "N",
               {{"Customer", "A"}, {"Total", "500"}, {"InvoiceNumbers", "L3,L1"}});

    LPayment payment;
    ASSERT_TRUE(List("Payments").Open(payment, "P"));
    LStringLongTemplate<char> keys, amounts;
    payment.GetAppliedToInvoices(keys, Profile());
    payment.GetAppliedToInvoiceAmounts(amounts, Profile());
    // A missing invoice is dropped, and so is the invoice the amount no longer reaches.
    EXPECT_STREQ(keys.c_str(), "L1,L2");
    EXPECT_STREQ(amounts.c_str(), "\"600\",\"400\"");
    EXPECT_EQ(payment.GetAppliedAmount("L2", Profile()), 400);
    EXPECT_EQ(payment.GetAppliedAmount("L3", Profile()), 0);
    EXPECT_EQ(payment.GetUnappliedAmount(Profile()), 0);
    EXPECT_TRUE(payment.IsAppliedToInvoicesDiscounted(Profile()));
    // Reading writes nothing, not even when the holder lets the record go.
    payment.Invalidate();
    EXPECT_EQ(Amounts("Payments", "P"), "(none)");
    EXPECT_EQ(Field("Payments", "P", "InvoiceNumber"), "L1,GONE,L2,L3");

    LCreditNote creditNote;
    ASSERT_TRUE(List("CreditNotes").Open(creditNote, "N"));
    EXPECT_EQ(creditNote.GetTotalAppliedAmount(Profile()), 500);
    EXPECT_EQ(creditNote.GetAppliedAmount("L1", Profile()), 200);
    creditNote.Invalidate();
    EXPECT_EQ(Amounts("CreditNotes", "N"), "(none)");

    // Changing the allocation stores it in the current form.
    LPayment changed;
    LInvoice l1;
    ASSERT_TRUE(List("Payments").Open(changed, "P"));
    ASSERT_TRUE(List("Invoices").Open(l1, "L1"));
    EXPECT_EQ(LPaymentUnapply(changed, l1, Profile(), false), 600);
    EXPECT_EQ(Field("Payments", "P", "InvoiceNumber"), "L2");
    EXPECT_EQ(Amounts("Payments", "P"), "\"400\"");
}

// A missing "AmountPaid" or "AmountRefunded" is computed in memory on reading, from the
// payments and the credit notes of the invoice's customer; only a change of an allocation
// stores it.
TEST_F(LPaymentAllocationTest, PaidAndRefundedAmountsAreRebuiltFromPaymentsAndCreditNotes) {
    MakeRecord("Invoices", "I", {{"Customer", "A"}, {"Total", "100"}, {"AmountRefunded", "-1"}});
    MakePayment("P1", 50, "I", "\"30\"");
    MakePayment("P2", 20, "X,I", "\"5\",\"20\"");
    MakePayment("R1", 15, "I", "\"15\"", true);
    // Another customer's payment that names the invoice does not count; a credit note
    // counts on the side of its amount's sign.
    MakePayment("PB", 70, "I", "\"70\"", false, "B");
    MakeCreditNote("N", 40, "I", "\"40\"");
    MakeCreditNote("M", 10, "I", "\"-4\"");

    LInvoice invoice;
    ASSERT_TRUE(List("Invoices").Open(invoice, "I"));
    EXPECT_EQ(invoice.GetAmountPaid(Profile()), 90);
    EXPECT_EQ(invoice.GetAmountRefunded(Profile()), 11);
    invoice.Invalidate();
    EXPECT_EQ(Paid("I"), "(none)");
    EXPECT_EQ(Refunded("I"), "-1");

    // A rebuilt amount over the total reads as it is; the repair trims the allocations
    // and answers the total.
    MakeRecord("Invoices", "J", {{"Customer", "A"}, {"Total", "60"}});
    MakePayment("P3", 100, "J", "\"100\"");
    LInvoice over;
    ASSERT_TRUE(List("Invoices").Open(over, "J"));
    EXPECT_EQ(over.GetAmountPaid(Profile()), 100);
    EXPECT_EQ(Paid("J"), "(none)");
    EXPECT_EQ(Amounts("Payments", "P3"), "\"100\"");
    EXPECT_EQ(over.UpdateAmountPaid(Profile()), 60);
    EXPECT_EQ(Paid("J"), "60");
    EXPECT_EQ(Amounts("Payments", "P3"), "\"60\"");

    // Recording a payment on an invoice without the field stores the rebuilt amount with it.
    LPayment p4;
    MakePayment("P4", 5, "", "");
    ASSERT_TRUE(List("Payments").Open(p4, "P4"));
    ASSERT_TRUE(List("Invoices").Open(invoice, "I"));
    LPaymentApplyToInvoice(p4, invoice, 5, Profile(), false);
    EXPECT_EQ(Paid("I"), "95");

    // Drafts and invoices without key have nothing applied.
    LInvoice draft, keyless;
    MakeRecord("Invoices", "D", {{"Customer", "A"}, {"Total", "100"}, {"IsDraft", "1"}});
    ASSERT_TRUE(List("Invoices").Open(draft, "D"));
    keyless.SetString("Customer", "A");
    for (LInvoice* none : {&draft, &keyless}) {
        EXPECT_EQ(none->GetAmountPaid(Profile()), 0);
        EXPECT_EQ(none->GetAmountRefunded(Profile()), 0);
    }
}

// A payment that already pays part of an invoice adds only the rest: neither what is left to
// cover nor the customer's balance counts the existing part again.
TEST_F(LPaymentAllocationTest, AutomaticApplicationCountsOnlyTheNewPart) {
    MakeCustomer("A", 1000);
    MakeInvoice("I", 100, 30);
    MakePayment("P", 100, "I", "\"30\"");
    // An over-applied payment brings the customer's unallocated total to 0, the case in
    // which the applied amount comes off the balance.
    MakeInvoice("J", 200, 120);
    MakePayment("Q", 50, "J", "\"120\"");

    LInvoice invoice;
    ASSERT_TRUE(List("Invoices").Open(invoice, "I"));
    EXPECT_EQ(LInvoiceApplyPayment(Profile(), invoice), 70);
    EXPECT_EQ(Paid("I"), "100");
    EXPECT_EQ(Field("Payments", "P", "InvoiceNumber"), "I");
    EXPECT_EQ(Amounts("Payments", "P"), "\"100\"");
    EXPECT_EQ(Field("Customers", "A", "Balance"), "930");
    // Nothing is left to cover.
    EXPECT_EQ(LInvoiceApplyPayment(Profile(), invoice), 0);

    // The same with credit notes.
    MakeInvoice("K", 100, 30);
    MakeCreditNote("N", 100, "K", "\"30\"");
    MakeInvoice("L", 200, 120);
    MakeCreditNote("M", 50, "L", "\"120\"");
    LInvoice third;
    ASSERT_TRUE(List("Invoices").Open(third, "K"));
    EXPECT_EQ(LInvoiceApplyCreditNote(Profile(), third), 70);
    EXPECT_EQ(Paid("K"), "100");
    EXPECT_EQ(Amounts("CreditNotes", "N"), "\"100\"");
    EXPECT_EQ(Field("Customers", "A", "Balance"), "860");
}

// Credit notes took their totals off the balance when they were recorded: applying several
// of them, to one invoice or to several, leaves the balance where the statement has it, and
// each note is judged by the customer's unallocated total as it stands before it.
TEST_F(LPaymentAllocationTest, SeveralCreditNotesKeepTheBalanceOfTheStatement) {
    struct Note {
        const char* key;
        long long total;
        const char* keys;
        const char* amounts;
    };
    struct Invoice {
        const char* key;
        long long total;
        long long paid;
        long long covered; // newly covered by the notes
    };
    struct Case {
        const char* name;
        std::vector<Note> notes;
        std::vector<Invoice> invoices; // applied in this order
    } cases[] = {
        {"two notes, one invoice",
         {{"N1", 300, "", ""}, {"N2", 200, "", ""}},
         {{"I", 1000, 0, 500}}},
        {"three notes, one invoice",
         {{"N1", 300, "", ""}, {"N2", 200, "", ""}, {"N3", 100, "", ""}},
         {{"I", 550, 0, 550}}},
        {"three notes, two invoices",
         {{"N1", 300, "", ""}, {"N2", 200, "", ""}, {"N3", 100, "", ""}},
         {{"I", 250, 0, 250}, {"J", 400, 0, 350}}},
        // A note applied beyond its total elsewhere: the unallocated totals before the two
        // notes (50, then -50) add up to 0, though neither is 0.
        {"beside an over-applied note",
         {{"M", 50, "X", "\"200\""}, {"N1", 100, "", ""}, {"N2", 100, "", ""}},
         {{"X", 200, 200, 0}, {"I", 1000, 0, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* list : {"Customers", "Invoices", "CreditNotes"})
            std::filesystem::remove_all(SharedFolder() + "/" + list);
        long long statement = 0;
        for (const Invoice& invoice : c.invoices) {
            MakeInvoice(invoice.key, invoice.total, invoice.paid);
            statement += invoice.total;
        }
        for (const Note& note : c.notes) {
            MakeCreditNote(note.key, note.total, note.keys, note.amounts);
            statement -= note.total;
        }
        MakeCustomer("A", statement);
        for (const Invoice& row : c.invoices) {
            LInvoice invoice;
            ASSERT_TRUE(List("Invoices").Open(invoice, row.key));
            EXPECT_EQ(LInvoiceApplyCreditNote(Profile(), invoice), row.covered) << row.key;
            EXPECT_EQ(Paid(row.key), std::to_string(row.paid + row.covered)) << row.key;
            EXPECT_EQ(Field("Customers", "A", "Balance"), std::to_string(statement)) << row.key;
        }
        LCustomer customer;
        ASSERT_TRUE(List("Customers").Open(customer, "A"));
        long long fromDocuments = 0;
        ASSERT_TRUE(LCustomerCalculateBalance(Profile(), customer, true, fromDocuments));
        EXPECT_EQ(fromDocuments, statement);
    }
}

TEST_F(LPaymentAllocationTest, CreditNotesCoverARefundOnTheRefundedSide) {
    MakeCustomer("A");
    MakeInvoice("I", 100, 100, 40);
    MakePayment("P", 100, "I", "\"100\"");
    MakePayment("R", 40, "I", "\"40\"", true);
    MakeCreditNote("N", 50, "", "");

    LInvoice invoice;
    ASSERT_TRUE(List("Invoices").Open(invoice, "I"));
    EXPECT_EQ(LInvoiceApplyCreditNote(Profile(), invoice), 40);
    EXPECT_EQ(Amounts("CreditNotes", "N"), "\"-40\"");
    EXPECT_EQ(Refunded("I"), "0");
    EXPECT_EQ(Paid("I"), "100");

    LCreditNote creditNote;
    ASSERT_TRUE(List("CreditNotes").Open(creditNote, "N"));
    EXPECT_EQ(creditNote.GetTotalAppliedAmount(Profile()), 40);
    EXPECT_EQ(creditNote.GetAppliedAmount("I", Profile()), -40);
    // Unapplying gives the refunded amount back; the paid side is not touched.
    EXPECT_EQ(LCreditNoteUnapply(creditNote, invoice, Profile()), -40);
    EXPECT_EQ(Refunded("I"), "40");
    EXPECT_EQ(Paid("I"), "100");
    EXPECT_EQ(Amounts("CreditNotes", "N"), "");

    // Either sign replaces the allocation it had: -40 then -30 leaves -30.
    EXPECT_EQ(LCreditNoteApplyToInvoice(creditNote, invoice, -40, Profile()), -40);
    EXPECT_EQ(LCreditNoteApplyToInvoice(creditNote, invoice, -30, Profile()), -30);
    EXPECT_EQ(Amounts("CreditNotes", "N"), "\"-30\"");
    EXPECT_EQ(Refunded("I"), "10");
}

// An invoice of 11,000 paid 16,000, then a refund recorded as the payment windows record it
// (applied to the invoice, as the refund window shares it out, or to nothing): the refund
// uses up the credit it pays back, so the next invoice is offered only what is left, and
// what applying it covers agrees with the stored balance. Credit notes' credit likewise.
TEST_F(LPaymentAllocationTest, ARefundUsesUpTheCreditItPaysBack) {
    struct Case {
        const char* what;
        long long creditNote; // an unapplied credit note of this total
        long long refund;
        bool toInvoice;
        long long payments; // the unallocated payments after the refund
        long long creditNotes;
    };
    const Case cases[] = {
        {"the whole overpayment, shared to the invoice", 0, 5000, true, 0, 0},
        {"the whole overpayment, to nothing", 0, 5000, false, 0, 0},
        {"part of it, shared to the invoice", 0, 3000, true, 2000, 0},
        {"part of it, to nothing", 0, 3000, false, 2000, 0},
        {"the overpayment and a credit note's", 4000, 9000, false, 0, 0},
        {"the overpayment and part of a credit note's", 4000, 6000, true, 0, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* list : {"Customers", "Invoices", "Payments", "CreditNotes"})
            std::filesystem::remove_all(SharedFolder() + "/" + list);
        MakeCustomer("A", 11000);
        MakeInvoice("I1", 11000);
        if (c.creditNote) {
            MakeCreditNote("N", c.creditNote, "", "");
            LCustomerChangeBalance(Profile(), "A", -c.creditNote);
        }
        auto record = [&](long long amount, bool refund) {
            LPaymentRecordEntry entry;
            entry.date = "2024-04-02";
            entry.customer = "A";
            entry.amount = amount;
            entry.refund = refund;
            entry.invoices.push_back({"I1"});
            const auto settle = [&](LPaymentPlan& plan) {
                if (!refund || c.toInvoice)
                    plan.Set("I1", refund ? amount : 11000);
            };
            EXPECT_EQ(LPaymentRecord(Profile(), entry, settle, [](const char*) {}),
                      LPaymentRecordResult::kSavedAndMoved);
        };
        record(16000, false);
        record(c.refund, true);
        EXPECT_EQ(Field("Customers", "A", "Balance"),
                  std::to_string(-5000 - c.creditNote + c.refund));
        long long payments = 0, creditNotes = 0;
        LCustomerCalculateUnallocatedPayments(Profile(), "A", payments);
        LCustomerCalculateUnallocatedCreditNotes(Profile(), "A", creditNotes);
        EXPECT_EQ(payments, c.payments);
        EXPECT_EQ(creditNotes, c.creditNotes);
        // The next invoice takes what is left, and owes what the balance says.
        MakeInvoice("I2", 22000);
        LCustomerChangeBalance(Profile(), "A", 22000);
        LInvoice next;
        ASSERT_TRUE(List("Invoices").Open(next, "I2"));
        EXPECT_EQ(LInvoiceApplyPayment(Profile(), next), c.payments);
        EXPECT_EQ(LInvoiceApplyCreditNote(Profile(), next), c.creditNotes);
        ASSERT_TRUE(List("Invoices").Open(next, "I2"));
        EXPECT_EQ(LInvoiceGetAmountOwed(Profile(), next),
                  std::stoll(Field("Customers", "A", "Balance")));
        EXPECT_EQ(Field("Customers", "A", "Balance"),
                  std::to_string(22000 - c.payments - c.creditNotes));
        LCustomer customer;
        ASSERT_TRUE(List("Customers").Open(customer, "A"));
        long long fromDocuments = 0;
        ASSERT_TRUE(LCustomerCalculateBalance(Profile(), customer, true, fromDocuments));
        EXPECT_EQ(fromDocuments, 22000 - c.payments - c.creditNotes);
    }
}

// Every way of applying credit, or taking it back, moves the customer's oldest due date to
// what its invoices still owe: an invoice due 2024-03-31 and one due 2024-07-01, with 100
// of credit that settles the earlier one or stops settling it.
TEST_F(LPaymentAllocationTest, CreditAppliedOrTakenBackMovesTheOldestDueDate) {
    const auto unpaidOf = [&](const std::string& customer) {
        auto list = std::make_unique<LSortedInvoiceList>(Profile());
        list->LoadUnpaidInvoices(customer.c_str());
        return list;
    };
    struct Way {
        const char* name;
        bool applied; // the credit starts unapplied and is applied; else it is taken back
        bool payment; // the credit is a payment, not a credit note
        std::function<void(const std::string& customer)> run;
    } ways[] = {
        {"invoice offers credit notes", true, false,
         [&](const std::string& c) {
             LInvoice invoice;
             ASSERT_TRUE(List("Invoices").Open(invoice, (c + "E").c_str()));
             EXPECT_EQ(LInvoiceApplyCreditNote(Profile(), invoice), 100);
         }},
        {"invoice offers payments", true, true,
         [&](const std::string& c) {
             LInvoice invoice;
             ASSERT_TRUE(List("Invoices").Open(invoice, (c + "E").c_str()));
             EXPECT_EQ(LInvoiceApplyPayment(Profile(), invoice), 100);
         }},
        {"apply dialog", true, false,
         [&](const std::string& c) {
             LCreditNote creditNote;
             ASSERT_TRUE(List("CreditNotes").Open(creditNote, (c + "N").c_str()));
             auto list = unpaidOf(c);
             LSortedInvoice* row = list->Find((c + "E").c_str());
             ASSERT_NE(row, nullptr);
             row->iApplied = 100;
             EXPECT_EQ(LCreditNoteRecordApplication(Profile(), creditNote, *list),
                       LClaimState::kCurrent);
         }},
        {"refund offers credit notes", true, false,
         [&](const std::string& c) {
             auto list = unpaidOf(c);
             EXPECT_TRUE(LCustomerApplyCreditNotesToInvoices(Profile(), c.c_str(), *list));
         }},
        {"credit note deleted", false, false,
         [&](const std::string& c) {
             EXPECT_TRUE(LCreditNoteDelete(Profile(), (c + "N").c_str()));
         }},
        {"credit note taken back", false, false,
         [&](const std::string& c) { EXPECT_TRUE(LCreditNoteListTakeBack(Profile(), c + "N")); }},
    };
    int n = 0;
    for (const Way& way : ways) {
        const std::string c = "C" + std::to_string(n++);
        const long long credit = way.applied ? 0 : 100;
        // The credit is in the balance whether applied or not.
        MakeRecord("Customers", c.c_str(),
                   {{"Name", c},
                    {"Balance", "100"},
                    {"OldestDue", way.applied ? "2024-03-31" : "2024-07-01"}});
        MakeRecord("Invoices", (c + "E").c_str(),
                   {{"Customer", c},
                    {"Date", "2024-03-01"},
                    {"Total", "100"},
                    {"AmountPaid", std::to_string(credit)}});
        MakeRecord("Invoices", (c + "L").c_str(),
                   {{"Customer", c}, {"Date", "2024-06-01"}, {"Total", "100"}});
        const std::string keys = way.applied ? "" : c + "E";
        const char* amounts = way.applied ? "" : "\"100\"";
        if (way.payment)
            MakePayment((c + "P").c_str(), 100, keys.c_str(), amounts, false, c.c_str());
        else
            MakeCreditNote((c + "N").c_str(), 100, keys.c_str(), amounts, c.c_str());

        way.run(c);
        EXPECT_EQ(Paid((c + "E").c_str()), way.applied ? "100" : "0") << way.name;
        EXPECT_EQ(Field("Customers", c.c_str(), "OldestDue"),
                  way.applied ? "2024-07-01" : "2024-03-31")
            << way.name;
    }
    // Balances and paid amounts follow too, and no other customer's date is off.
    tallion_test::ExpectStoredFiguresFromRecords(Profile());
}

TEST_F(LPaymentAllocationTest, DeletingAnInvoiceTakesItsAllocationsAndReappliesItsPayments) {
    MakeCustomer("A", 0);
    MakeInvoice("I", 100, 80, 10);
    MakeInvoice("I2", 100, 40);
    MakeInvoice("I3", 50);
    MakePayment("P", 130, "I,I2", "\"60\",\"40\"");
    MakeCreditNote("N", 20, "I", "\"20\"");
    MakePayment("R", 10, "I", "\"10\"", true);
    // An invoice of total 0 keeps what names it.
    MakeInvoice("Z", 0);
    MakePayment("PZ", 5, "Z", "\"5\"");

    LInvoice invoice;
    ASSERT_TRUE(List("Invoices").Open(invoice, "I"));
    LStringLongTemplate<char> references;
    LInvoiceGetPaymentRef(Profile(), invoice, references);
    EXPECT_TRUE(strcmp(references.c_str(), "P,R") == 0 || strcmp(references.c_str(), "R,P") == 0)
        << references.c_str();
    invoice.Invalidate();

    LQVDeleteInvoice("I", Profile());
    EXPECT_EQ(Field("Invoices", "I", "Total"), "(none)");
    EXPECT_EQ(Amounts("CreditNotes", "N"), "");
    // The payment's unapplied 90 goes to the customer's unpaid invoices in order: the 60
    // that I2 still owes (its existing 40 is not counted again), then 30 to I3. The refund
    // is not applied as a payment.
    EXPECT_EQ(Field("Payments", "P", "InvoiceNumber"), "I2,I3");
    EXPECT_EQ(Amounts("Payments", "P"), "\"100\",\"30\"");
    EXPECT_EQ(Paid("I2"), "100");
    EXPECT_EQ(Paid("I3"), "30");
    EXPECT_EQ(Amounts("Payments", "R"), "");

    LInvoice zero;
    ASSERT_TRUE(List("Invoices").Open(zero, "Z"));
    EXPECT_EQ(LInvoiceUnapplyAllPayments(Profile(), zero), 0);
    EXPECT_EQ(LInvoiceUnapplyAllCreditNotes(Profile(), zero), 0);
    EXPECT_EQ(Amounts("Payments", "PZ"), "\"5\"");
}

TEST_F(LPaymentAllocationTest, ADeletedInvoiceIsNamedByNoAllocationAfterItsTotalWasLowered) {
    struct Applied {
        const char* list; // "Payments" or "CreditNotes"
        const char* key;
        long long amount;  // the payment's amount or the note's total
        long long applied; // what it applies to the invoice
    };
    struct Case {
        const char* name;
        long long total;
        long long lowered;
        std::vector<Applied> applied;
    } cases[] = {
        {"payments", 100, 50, {{"Payments", "P1", 60, 60}, {"Payments", "P2", 40, 40}}},
        {"notes", 100, 50, {{"CreditNotes", "N1", 60, 60}, {"CreditNotes", "N2", 40, 40}}},
        {"note to zero", 100, 0, {{"CreditNotes", "N1", 100, 100}}},
        {"zero allocation", 100, 100, {{"Payments", "P1", 100, 100}, {"Payments", "P2", 30, 0}}},
    };
    for (const Case& c : cases) {
        const std::string prefix = std::string(c.name) + " ";
        const std::string customer = prefix + "C";
        const std::string invoiceKey = prefix + "I";
        MakeCustomer(customer.c_str());
        MakeInvoice(invoiceKey.c_str(), c.total, c.total, 0, customer.c_str());
        long long payments = 0, notes = 0;
        for (const Applied& a : c.applied) {
            const std::string key = prefix + a.key;
            const std::string amount = "\"" + std::to_string(a.applied) + "\"";
            if (strcmp(a.list, "Payments") == 0) {
                MakePayment(key.c_str(), a.amount, invoiceKey.c_str(), amount.c_str(), false,
                            customer.c_str());
                payments += a.amount;
            } else {
                MakeCreditNote(key.c_str(), a.amount, invoiceKey.c_str(), amount.c_str(),
                               customer.c_str());
                notes += a.amount;
            }
        }
        // The editors' save: a total below what was paid gives up the excess.
        {
            LInvoice invoice;
            ASSERT_TRUE(List("Invoices").Open(invoice, invoiceKey.c_str())) << c.name;
            invoice.SetInt64("Total", c.lowered);
            LInvoiceGiveUpExcessAllocations(Profile(), invoice);
            ASSERT_TRUE(invoice.Flush()) << c.name;
        }

        LQVDeleteInvoice(invoiceKey.c_str(), Profile());

        EXPECT_EQ(Field("Invoices", invoiceKey.c_str(), "Total"), "(none)") << c.name;
        for (const Applied& a : c.applied) {
            const std::string key = prefix + a.key;
            const char* keysField =
                strcmp(a.list, "Payments") == 0 ? "InvoiceNumber" : "InvoiceNumbers";
            EXPECT_FALSE(LCommaSeparatedListContains(Field(a.list, key.c_str(), keysField).c_str(),
                                                     invoiceKey.c_str()))
                << c.name << " " << a.key;
        }
        long long unallocatedPayments = 0, unallocatedNotes = 0;
        LCustomerCalculateUnallocatedPayments(Profile(), customer.c_str(), unallocatedPayments);
        LCustomerCalculateUnallocatedCreditNotes(Profile(), customer.c_str(), unallocatedNotes);
        EXPECT_EQ(unallocatedPayments, payments) << c.name;
        EXPECT_EQ(unallocatedNotes, notes) << c.name;
    }
}

// The editors' save of a recorded invoice: a total lowered below what is applied gives up the
// excess, payments first, then credit notes; a move to another customer takes every payment,
// refund and credit note of the former one off it. What is taken off shows as the former
// customer's free payments and credit, and a record that keeps its allocation is not written.
TEST_F(LPaymentAllocationTest, AnEditedInvoiceKeepsNoAllocationPastItsTotalOrOfAnotherCustomer) {
    struct Applied {
        const char* list; // "Payments", "Refunds" (payments with IsRefund) or "CreditNotes"
        const char* key;
        long long amount;  // the payment's amount or the note's total
        long long applied; // what it applies to the invoice before the save
        long long after;   // and after
    };
    struct Case {
        const char* name;
        long long total;
        long long edited;   // the total the save writes
        const char* moveTo; // the new customer, none when it stays
        std::vector<Applied> applied;
        long long paid; // the invoice's "AmountPaid" after the save
    } cases[] = {
        {"notes past the total", 100, 60, nullptr, {{"CreditNotes", "N1", 100, 100, 60}}, 60},
        {"payments give up first",
         100,
         30,
         nullptr,
         {{"Payments", "P1", 50, 50, 0}, {"CreditNotes", "N1", 50, 50, 30}},
         30},
        {"still above what is applied",
         100,
         70,
         nullptr,
         {{"Payments", "P1", 30, 30, 30}, {"CreditNotes", "N1", 20, 20, 20}},
         50},
        {"moved with notes and a refund",
         100,
         100,
         "B",
         {{"Payments", "P1", 40, 40, 0},
          {"CreditNotes", "N1", 60, 60, 0},
          {"Refunds", "R1", 10, 10, 0}},
         0},
    };
    MakeCustomer("B");
    for (const Case& c : cases) {
        const std::string prefix = std::string(c.name) + " ";
        const std::string customer = prefix + "A";
        const std::string invoiceKey = prefix + "I";
        MakeCustomer(customer.c_str(), c.total);
        long long paid = 0, refunded = 0;
        for (const Applied& a : c.applied)
            (strcmp(a.list, "Refunds") == 0 ? refunded : paid) += a.applied;
        MakeInvoice(invoiceKey.c_str(), c.total, paid, refunded, customer.c_str());
        for (const Applied& a : c.applied) {
            const std::string key = prefix + a.key;
            const std::string amount = "\"" + std::to_string(a.applied) + "\"";
            if (strcmp(a.list, "CreditNotes") == 0)
                MakeCreditNote(key.c_str(), a.amount, invoiceKey.c_str(), amount.c_str(),
                               customer.c_str());
            else
                MakePayment(key.c_str(), a.amount, invoiceKey.c_str(), amount.c_str(),
                            strcmp(a.list, "Refunds") == 0, customer.c_str());
        }
        auto fileOf = [&](const Applied& a) {
            const char* folder = strcmp(a.list, "CreditNotes") == 0 ? "CreditNotes" : "Payments";
            return SharedFolder() + "/" + folder + "/" + prefix + a.key + ".dat";
        };
        std::map<std::string, std::string> before;
        for (const Applied& a : c.applied)
            before[a.key] = tallion_test::ReadFileBytes(fileOf(a));

        {
            LInvoice invoice;
            ASSERT_TRUE(List("Invoices").Open(invoice, invoiceKey.c_str())) << c.name;
            if (c.moveTo) {
                LInvoiceLeaveCustomer(Profile(), invoice, customer.c_str());
                invoice.SetString("Customer", c.moveTo);
            }
            invoice.SetInt64("Total", c.edited);
            LInvoiceGiveUpExcessAllocations(Profile(), invoice);
            ASSERT_TRUE(invoice.Flush()) << c.name;
        }

        EXPECT_EQ(Field("Invoices", invoiceKey.c_str(), "Total"), std::to_string(c.edited))
            << c.name;
        EXPECT_EQ(Paid(invoiceKey.c_str()), std::to_string(c.paid)) << c.name;
        if (c.moveTo) {
            EXPECT_EQ(Refunded(invoiceKey.c_str()), "0") << c.name;
            EXPECT_EQ(Field("Customers", customer.c_str(), "Balance"), "0") << c.name;
        }
        long long freePayments = 0, freeNotes = 0;
        for (const Applied& a : c.applied) {
            const std::string key = prefix + a.key;
            const char* list = strcmp(a.list, "CreditNotes") == 0 ? "CreditNotes" : "Payments";
            const std::string amounts = Amounts(list, key.c_str());
            EXPECT_EQ(amounts, a.after ? "\"" + std::to_string(a.after) + "\"" : "")
                << c.name << " " << a.key;
            if (a.after == a.applied) {
                EXPECT_EQ(tallion_test::ReadFileBytes(fileOf(a)), before[a.key])
                    << c.name << " " << a.key;
            }
            // What a refund paid back is no free payment.
            if (strcmp(a.list, "Payments") == 0)
                freePayments += a.amount - a.after;
            else if (strcmp(a.list, "CreditNotes") == 0)
                freeNotes += a.amount - a.after;
            else
                freePayments -= a.amount - a.after;
        }
        long long unallocatedPayments = 0, unallocatedNotes = 0;
        LCustomerCalculateUnallocatedPayments(Profile(), customer.c_str(), unallocatedPayments);
        LCustomerCalculateUnallocatedCreditNotes(Profile(), customer.c_str(), unallocatedNotes);
        EXPECT_EQ(unallocatedPayments, freePayments) << c.name;
        EXPECT_EQ(unallocatedNotes, freeNotes) << c.name;
    }
}

// The record files the kernel saw opened in a folder while this lived.
class OpenedRecordFiles {
public:
    explicit OpenedRecordFiles(const std::string& folder)
        : m_descriptor(inotify_init1(IN_NONBLOCK)) {
        EXPECT_GE(inotify_add_watch(m_descriptor, folder.c_str(), IN_OPEN), 0) << folder;
    }
    ~OpenedRecordFiles() { close(m_descriptor); }
    OpenedRecordFiles(const OpenedRecordFiles&) = delete;
    OpenedRecordFiles& operator=(const OpenedRecordFiles&) = delete;

    std::set<std::string> Keys() {
        alignas(inotify_event) char buffer[65536];
        for (ssize_t length; (length = read(m_descriptor, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len ? event->name : "";
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0)
                    m_keys.insert(name.substr(0, name.size() - 4));
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return m_keys;
    }

private:
    int m_descriptor;
    std::set<std::string> m_keys;
};

TEST_F(LPaymentAllocationTest, DeletingAnInvoiceReadsOnlyTheRecordsThatNameIt) {
    MakeCustomer("A");
    MakeCustomer("B");
    // I was A's when PA paid it, then became B's; PB, the refund R and the note N are B's.
    MakeInvoice("I", 100, 90, 10, "B");
    MakeInvoice("J", 100, 10, 0, "A");
    MakePayment("PA", 40, "I,J", "\"30\",\"10\"", false, "A");
    MakePayment("PB", 40, "I", "\"40\"", false, "B");
    MakePayment("R", 10, "I", "\"10\"", true, "B");
    MakeCreditNote("N", 20, "I", "\"20\"", "B");
    // Others that pay J or nothing, under both customers.
    for (int i = 0; i < 20; ++i) {
        const std::string key = "Q" + std::to_string(i);
        MakePayment(key.c_str(), 5, i % 2 ? "J" : "", i % 2 ? "\"0\"" : "", false,
                    i % 3 ? "A" : "B");
        MakeCreditNote(("M" + std::to_string(i)).c_str(), 5, "J", "\"0\"", "A");
    }
    long long sum = 0;
    ASSERT_TRUE(LKeptAllocationSum(Profile(), "B", "I", false, sum));
    EXPECT_EQ(sum, 60);

    OpenedRecordFiles payments(SharedFolder() + "/Payments");
    OpenedRecordFiles creditNotes(SharedFolder() + "/CreditNotes");
    LInvoiceDeleteKeys(Profile(), {"I"});

    EXPECT_EQ(payments.Keys(), (std::set<std::string>{"PA", "PB", "R"}));
    EXPECT_EQ(creditNotes.Keys(), std::set<std::string>{"N"});
    EXPECT_EQ(Field("Invoices", "I", "Total"), "(none)");
    // The former customer's payment gives I up and goes to A's open J.
    EXPECT_EQ(Field("Payments", "PA", "InvoiceNumber"), "J");
    EXPECT_EQ(Amounts("Payments", "PA"), "\"40\"");
    EXPECT_EQ(Paid("J"), "40");
    for (const char* key : {"PB", "R"})
        EXPECT_EQ(Amounts("Payments", key), "") << key;
    EXPECT_EQ(Amounts("CreditNotes", "N"), "");
    EXPECT_EQ(Amounts("Payments", "Q1"), "\"0\"");
}

// An edit that lowers the total walks only the payments and credit notes that name the
// invoice, in the order of their keys, not the whole folders.
TEST_F(LPaymentAllocationTest, GivingUpAnExcessReadsOnlyTheRecordsThatNameTheInvoice) {
    MakeInvoice("I", 100, 80);
    MakeInvoice("J", 100, 10);
    MakePayment("PB", 40, "I", "\"40\"");
    MakePayment("PC", 20, "I,J", "\"20\",\"10\"");
    MakeCreditNote("N", 20, "I", "\"20\"");
    for (int i = 0; i < 20; ++i) {
        MakePayment(("Q" + std::to_string(i)).c_str(), 5, i % 2 ? "J" : "", i % 2 ? "\"0\"" : "");
        MakeCreditNote(("M" + std::to_string(i)).c_str(), 5, "J", "\"0\"");
    }
    long long sum = 0;
    ASSERT_TRUE(LKeptAllocationSum(Profile(), "A", "I", false, sum));
    EXPECT_EQ(sum, 80);

    OpenedRecordFiles payments(SharedFolder() + "/Payments");
    OpenedRecordFiles creditNotes(SharedFolder() + "/CreditNotes");
    {
        LInvoice invoice;
        ASSERT_TRUE(List("Invoices").Open(invoice, "I"));
        invoice.SetInt64("Total", 10);
        LInvoiceGiveUpExcessAllocations(Profile(), invoice);
        ASSERT_TRUE(invoice.Flush());
    }

    EXPECT_EQ(payments.Keys(), (std::set<std::string>{"PB", "PC"}));
    EXPECT_EQ(creditNotes.Keys(), std::set<std::string>{"N"});
    EXPECT_EQ(Amounts("Payments", "PB"), "");
    EXPECT_EQ(Field("Payments", "PC", "InvoiceNumber"), "J");
    EXPECT_EQ(Amounts("CreditNotes", "N"), "\"10\"");
    EXPECT_EQ(Paid("I"), "10");
    EXPECT_EQ(Paid("J"), "10");
}

TEST_F(LPaymentAllocationTest, PaymentKeys) {
    SetOption("Receipt", "NumberPrefix", "rcr");
    char key[kLFixedBufferSize];
    ASSERT_TRUE(LPaymentCreatePrimaryKey(Profile(), key));
    EXPECT_STREQ(key, "rcr-10000");
    EXPECT_EQ(Field("Misc", "Receipt", "Number"), "10001");
    SetOption("Receipt", "Number", "10000");
    MakePayment("rcr-10000", 1, "", "");
    ASSERT_TRUE(LPaymentCreatePrimaryKey(Profile(), key));
    EXPECT_STREQ(key, "rcr-10001");
    EXPECT_EQ(Field("Misc", "Receipt", "Number"), "10002");
}

TEST_F(LPaymentAllocationTest, DeletingAPaymentOrARefund) {
    // Invoice 100, payments 100 and 100: the customer is owed 100.
    MakeRecord("Customers", "A", {{"Balance", "-100"}, {"OldestDue", "2000-01-01"}});
    MakeInvoice("I1", 100, 100);
    MakePayment("P", 100, "I1", "\"100\"");
    MakePayment("Q", 100, "", "");
    LPaymentDelete("P", Profile(), false);
    EXPECT_EQ(Field("Payments", "P", "Amount"), "(none)");
    EXPECT_EQ(Field("Customers", "A", "Balance"), "0");
    // The other payment fills the invoice the deleted one paid.
    EXPECT_EQ(Field("Payments", "Q", "InvoiceNumber"), "I1");
    EXPECT_EQ(Paid("I1"), "100");
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "");

    // A refund takes every credit-note allocation of its customer to the refunded invoices
    // with it, whatever their side; I2 owes again what N2 paid, and the oldest due date is
    // taken from what the invoices owe.
    MakeRecord("Customers", "A", {{"Balance", "100"}, {"OldestDue", "2000-01-01"}});
    MakeInvoice("I2", 100, 95, 0);
    MakeInvoice("I3", 100, 10);
    MakePayment("PP", 80, "I2", "\"80\"");
    MakePayment("R", 40, "I2", "\"40\"", true);
    MakeCreditNote("N", 60, "I2,I3", "\"-40\",\"10\"");
    MakeCreditNote("N2", 10, "I2", "\"10\"");
    MakeCreditNote("M", 5, "I2", "\"5\"", "B");
    LPaymentDelete("R", Profile(), true);
    EXPECT_EQ(Field("Customers", "A", "Balance"), "60");
    EXPECT_EQ(Field("CreditNotes", "N", "InvoiceNumbers"), "I3");
    EXPECT_EQ(Amounts("CreditNotes", "N"), "\"10\"");
    EXPECT_EQ(Amounts("CreditNotes", "N2"), "");
    EXPECT_EQ(Amounts("CreditNotes", "M"), "\"5\"");
    EXPECT_EQ(Refunded("I2"), "0");
    EXPECT_EQ(Paid("I2"), "85");
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "2024-05-01");
}

TEST_F(LPaymentAllocationTest, TwoProcessesApplyingToOneInvoiceLoseNothing) {
    constexpr int kEach = 20;
    MakeCustomer("A");
    MakeInvoice("I", 1000);
    auto applyPayments = [&](const char* prefix) {
        for (int i = 0; i < kEach; ++i) {
            std::string key = prefix + std::to_string(i);
            LPayment payment;
            List("Payments").CreateNewRecord(payment, key.c_str());
            payment.SetString("Customer", "A");
            payment.SetInt64("Amount", 1);
            LInvoice invoice;
            if (!List("Invoices").Open(invoice, "I"))
                return false;
            LPaymentApplyToInvoice(payment, invoice, 1, Profile(), false);
            if (!payment.Flush())
                return false;
        }
        return true;
    };
    Profile();
    ASSERT_TRUE(tallion_test::RunInProcessesAtOnce(
        2, [&](int process) { return applyPayments(process == 0 ? "M" : "C"); }));
    EXPECT_EQ(Paid("I"), std::to_string(2 * kEach));
}

// When the customer has nothing unallocated, applying a payment also takes the amount off
// the balance. A writer killed inside that application leaves both or neither once the next
// operation finished it: the balance moves exactly once for every payment that applies.
TEST_F(LPaymentAllocationTest, AKilledApplicationMovesTheBalanceOnceWithIt) {
    const char* rounds = getenv("TALLION_KILL_ROUNDS");
    int killCount = rounds ? atoi(rounds) : 8;
    constexpr long long kStart = 1000000;
    MakeCustomer("A", kStart);
    // Q applies 100 more than it has: each new payment of 100 leaves A nothing unallocated.
    MakeInvoice("J", 1000, 100);
    MakePayment("Q", 0, "J", "\"100\"");
    std::mt19937 random(13);
    long long expected = kStart;
    int finished = 0, applied = 0;
    for (int round = 0; round < killCount; ++round) {
        std::string key = std::to_string(round);
        std::string invoice = std::string("I").append(key), payment = std::string("P").append(key);
        MakeInvoice(invoice.c_str(), 100);
        MakePayment(payment.c_str(), 100, "", "");
        bool ran = tallion_test::KillWriterDuringItsWork(random, 150000, [&](int i) {
            if (i == 1) {
                LInvoice record;
                if (!List("Invoices").Open(record, invoice.c_str()))
                    _exit(1);
                LInvoiceApplyPayment(Profile(), record);
            }
            return i < 2;
        });
        ASSERT_TRUE(ran) << "the writer failed in round " << round;
        finished += tallion_test::ListFolder(SharedFolder() + "/.Intents").empty() ? 0 : 1;
        LQVFinishInterruptedOperations(Profile());
        ASSERT_EQ(tallion_test::ListFolder(SharedFolder() + "/.Intents"),
                  std::vector<std::string>{});
        if (Amounts("Payments", payment.c_str()) == "\"100\"") {
            expected -= 100;
            ++applied;
            ASSERT_EQ(Paid(invoice.c_str()), "100") << "round " << round;
        } else {
            // Not applied at all; both go, so that the next round starts as this one did.
            ASSERT_EQ(Amounts("Payments", payment.c_str()), "") << "round " << round;
            ASSERT_EQ(Paid(invoice.c_str()), "0") << "round " << round;
            List("Payments").Delete(payment.c_str());
            List("Invoices").Delete(invoice.c_str());
        }
        ASSERT_EQ(Field("Customers", "A", "Balance"), std::to_string(expected))
            << "round " << round;
    }
    printf("%d kills, %d left an application to finish, %d applied\n", killCount, finished,
           applied);
}

// A repair waits for the live allocations of other threads and processes: one that cannot
// have the lock in time leaves the intents for the next operation.
TEST_F(LPaymentAllocationTest, ARepairDoesNotRunBesideALiveAllocation) {
    MakeCustomer("A");
    MakeInvoice("I", 100, 70);
    MakePayment("P", 100, "I", "\"40\"");
    {
        // An allocation that died after moving the invoice's amount.
        LOperationIntent intent;
        LRecord arguments;
        arguments.SetString("Operation", "Allocation");
        arguments.SetString("Invoices", "I");
        ASSERT_TRUE(intent.Begin(Profile(), arguments));
    }
    tallion_test::ShortLockWaits shortWaits;
    std::promise<void> held, release;
    std::thread live([&] {
        LAllocationLock lock(Profile(), LAllocationLock::kLive);
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    LQVFinishInterruptedOperations(Profile());
    EXPECT_EQ(Paid("I"), "70");
    EXPECT_EQ(tallion_test::ListFolder(SharedFolder() + "/.Intents").size(), 1u);
    release.set_value();
    live.join();
    LQVFinishInterruptedOperations(Profile());
    EXPECT_EQ(Paid("I"), "40");
    EXPECT_TRUE(tallion_test::ListFolder(SharedFolder() + "/.Intents").empty());
}

// Kills a writer that applies, takes back and deletes payments, refunds and credit notes
// and deletes an invoice with its payments applied again; after each kill the next
// operation finishes what the writer left. Then every invoice's paid and refunded amounts
// are the sums of the stored allocations, no allocation names a deleted invoice and the
// balance matches the documents. TALLION_KILL_ROUNDS sets the number of kills.
TEST_F(LPaymentAllocationTest, AKilledWriterLeavesNoAllocationHalfDone) {
    const char* rounds = getenv("TALLION_KILL_ROUNDS");
    int killCount = rounds ? atoi(rounds) : 6;
    MakeCustomer("A");
    std::mt19937 random(11);
    int finished = 0;
    auto balanceOfDocuments = [&] {
        long long balance = 0;
        for (const std::string& key : Keys("Invoices"))
            balance += std::stoll(Field("Invoices", key.c_str(), "Total"));
        for (const std::string& key : Keys("Payments")) {
            long long amount = std::stoll(Field("Payments", key.c_str(), "Amount"));
            balance += Field("Payments", key.c_str(), "IsRefund") == "1" ? amount : -amount;
        }
        for (const std::string& key : Keys("CreditNotes"))
            balance -= std::stoll(Field("CreditNotes", key.c_str(), "Total"));
        return balance;
    };
    for (int round = 0; round < killCount; ++round) {
        std::string r = std::to_string(round);
        std::string ia = "I" + r + "a", ib = "I" + r + "b", ic = "I" + r + "c";
        std::string pa = "P" + r + "a", pb = "P" + r + "b", refund = "R" + r, note = "C" + r;
        for (const std::string& key : {ia, ib, ic})
            MakeInvoice(key.c_str(), 1000);
        MakePayment(pa.c_str(), 700, "", "");
        MakePayment(pb.c_str(), 500, "", "");
        MakePayment(refund.c_str(), 200, "", "", true);
        MakeCreditNote(note.c_str(), 400, "", "");
        MakeRecord("Customers", "A", {{"Balance", std::to_string(balanceOfDocuments())}});
        Profile();

        auto apply = [&](const std::string& payment, const std::string& invoice, long long amount,
                         bool isRefund) {
            LPayment record;
            LInvoice target;
            if (!List("Payments").Open(record, payment.c_str()) ||
                !List("Invoices").Open(target, invoice.c_str()))
                _exit(1);
            LPaymentApplyToInvoice(record, target, amount, Profile(), isRefund);
            return record.Flush();
        };
        bool ran = tallion_test::KillWriterDuringItsWork(random, 60000, [&](int n) {
            LInvoice invoice;
            LPayment payment;
            LCreditNote creditNote;
            switch (n) {
            case 0:
                return apply(pa, ia, 300, false);
            case 1:
                return apply(pa, ib, 400, false);
            case 2:
                if (!List("CreditNotes").Open(creditNote, note.c_str()) ||
                    !List("Invoices").Open(invoice, ia.c_str()))
                    _exit(1);
                LCreditNoteApplyToInvoice(creditNote, invoice, 250, Profile());
                return true;
            case 3:
                return apply(refund, ia, 100, true);
            case 4:
                if (!List("Payments").Open(payment, pa.c_str()) ||
                    !List("Invoices").Open(invoice, ib.c_str()))
                    _exit(1);
                LPaymentUnapply(payment, invoice, Profile(), false);
                return true;
            case 5:
                if (!List("Invoices").Open(invoice, ic.c_str()))
                    _exit(1);
                LInvoiceApplyPayment(Profile(), invoice);
                return true;
            case 6:
                LPaymentDelete(pa.c_str(), Profile(), false);
                return true;
            case 7:
                LCreditNoteDelete(Profile(), note.c_str());
                return true;
            case 8:
                LPaymentDelete(refund.c_str(), Profile(), true);
                return true;
            case 9:
                LQVDeleteInvoice(ic.c_str(), Profile());
                return true;
            default:
                return false;
            }
        });
        ASSERT_TRUE(ran) << "the writer failed in round " << round;

        finished += tallion_test::ListFolder(SharedFolder() + "/.Intents").empty() ? 0 : 1;
        LQVFinishInterruptedOperations(Profile());
        ASSERT_TRUE(tallion_test::ListFolder(SharedFolder() + "/.Intents").empty());

        std::map<std::string, long long> paid, refunded;
        for (const std::string& key : Keys("Invoices"))
            paid[key] = refunded[key] = 0;
        for (const char* list : {"Payments", "CreditNotes"}) {
            for (const std::string& key : Keys(list)) {
                bool isRefund = Field(list, key.c_str(), "IsRefund") == "1";
                LStringLongTemplate<char> keys, amounts;
                LPayment payment;
                LCreditNote creditNote;
                if (strcmp(list, "Payments") == 0) {
                    ASSERT_TRUE(List(list).Open(payment, key.c_str()));
                    payment.GetAppliedToInvoiceAmounts(amounts, Profile());
                    payment.GetAppliedToInvoices(keys, Profile());
                } else {
                    ASSERT_TRUE(List(list).Open(creditNote, key.c_str()));
                    creditNote.GetAppliedToInvoiceAmounts(amounts, Profile());
                    creditNote.GetAppliedToInvoices(keys, Profile());
                }
                LCommaSeparatedListIteratorTemplate<char> k(keys), a(amounts);
                for (; !k.IsFinished() && !a.IsFinished(); k.Next(), a.Next()) {
                    std::string invoice = k.GetItem().c_str();
                    long long amount = std::stoll(a.GetItem().c_str());
                    ASSERT_EQ(paid.count(invoice), 1u) << key << " names a deleted " << invoice;
                    (isRefund || amount < 0 ? refunded : paid)[invoice] += amount;
                }
            }
        }
        for (const auto& [key, sum] : paid) {
            ASSERT_EQ(Paid(key.c_str()), std::to_string(sum)) << key << ", round " << round;
            ASSERT_EQ(Refunded(key.c_str()), std::to_string(refunded[key])) << key;
        }
        ASSERT_EQ(Field("Customers", "A", "Balance"), std::to_string(balanceOfDocuments()))
            << "round " << round;
    }
    printf("%d kills, %d left an allocation to finish\n", killCount, finished);
}

} // namespace
