/*
 * Checks how a customer's stored balance is moved by an amount, and how balance, last invoice and
 * oldest due date are worked out from the documents. The first fixture works on an opened customer
 * record and compares the copy in memory with the file, also when another process writes it. The
 * second plants invoices, payments and credit notes, calls a calculation or the retotal job, and
 * reads the result from its output or from the customer's record. Customer names inside documents
 * match whatever their case, while the key of a customer record has to match exactly.
 */
#include "app/data/LCustomerBalance.h"

#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/llib/gen/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace {

using tallion_test::FieldList;

class LCustomerBalanceTest : public tallion_test::BusinessTest {
protected:
    // Makes a new list object over the profile's store at each call, so what passes from one call
    // to the next is the stored files.
    LFileStoreListBase Customers() {
        return LFileStoreListBase(Profile().GetDataStore(), kLListCustomers);
    }
    void MakeCustomer(const char* key, const char* balance) {
        LRecord record;
        Customers().CreateNewRecord(record, key);
        record.SetString("Name", key);
        // A null balance leaves the field out of the record, which is a different start from a
        // stored 0.
        if (balance)
            record.SetString("Balance", balance);
        ASSERT_TRUE(record.Flush());
    }
    std::string StoredBalance(const char* key) { return Field(kLListCustomers, key, "Balance"); }
};

TEST_F(LCustomerBalanceTest, MovesTheStoredBalanceAndSavesPendingChanges) {
    MakeCustomer("A", nullptr);
    LCustomer customer;
    ASSERT_TRUE(Customers().Open(customer, "A"));
    // Left unsaved on purpose: the balance change that follows has to write it along with the new
    // balance.
    customer.SetString("Phone", "03-1234");
    LCustomerChangeBalance(Profile(), customer, 1500);
    EXPECT_FALSE(customer.HasUnsavedChanges());
    // A missing balance counts as 0, so the first change gives 1500 and the second 1500 - 2000 =
    // -500. The default of -1 would show up if the field were absent.
    EXPECT_EQ(customer.GetInt64("Balance", -1), 1500);
    LCustomerChangeBalance(Profile(), customer, -2000);
    EXPECT_EQ(customer.GetInt64("Balance", -1), -500);
    EXPECT_EQ(Fields(kLListCustomers, "A"),
              (FieldList{{"Name", "A"}, {"Phone", "03-1234"}, {"Balance", "-500"}}));
}

TEST_F(LCustomerBalanceTest, AChangeMadeMeanwhileElsewhereIsKept) {
    MakeCustomer("A", "100");
    LCustomer customer;
    ASSERT_TRUE(Customers().Open(customer, "A"));
    // Another process moves the balance after this record was read.
    {
        LCustomer other;
        ASSERT_TRUE(Customers().Open(other, "A"));
        LCustomerChangeBalance(Profile(), other, 50);
    }
    // The copy in memory still says 100, but the amount has to be added to what is stored: 100 +
    // 50 + 10 = 160. Adding it to the copy would give 110 and lose the other change.
    LCustomerChangeBalance(Profile(), customer, 10);
    EXPECT_EQ(customer.GetInt64("Balance", -1), 160);
    // Closing the record later writes no stale balance back.
    customer.SetString("Phone", "1");
    customer.Invalidate();
    EXPECT_EQ(StoredBalance("A"), "160");
}

TEST_F(LCustomerBalanceTest, TwoProcessesLoseNoChange) {
    MakeCustomer("A", "0");
    constexpr int kChanges = 1000;
    // Each process opens its own copy of the record and then makes its changes while the other
    // does the same. One adds 1000 and the other 1 at a time, so a wrong total hints at whose
    // changes were lost. With none lost it is 1000 * 1000 + 1000 * 1 = 1,001,000.
    ASSERT_TRUE(tallion_test::RunInProcessesAtOnce(2, [&](int process) {
        LCustomer customer;
        if (!Customers().Open(customer, "A"))
            return false;
        for (int i = 0; i < kChanges; ++i)
            LCustomerChangeBalance(Profile(), customer, process == 0 ? 1000 : 1);
        return true;
    }));
    EXPECT_EQ(StoredBalance("A"), std::to_string(kChanges * 1001));
}

TEST_F(LCustomerBalanceTest, NothingChangesWithoutAnOpenRecordOrOnOverflow) {
    // This customer was never opened from a list, so there is no file to change and the value in
    // memory stays as well.
    LCustomer unbound;
    unbound.SetString("Balance", "5");
    LCustomerChangeBalance(Profile(), unbound, 10);
    EXPECT_EQ(unbound.GetInt64("Balance", 0), 5);

    // The customer's file went away: no record is made for it.
    MakeCustomer("Gone", "5");
    LCustomer gone;
    ASSERT_TRUE(Customers().Open(gone, "Gone"));
    // The record is deleted while it is still open, so the change finds no file and must not bring
    // one back.
    ASSERT_TRUE(Customers().Delete("Gone"));
    LCustomerChangeBalance(Profile(), gone, 10);
    EXPECT_FALSE(Customers().TestRecordExists("Gone"));

    // One below the largest value: adding 2 would overflow and is refused with the stored balance
    // kept, while adding 1 reaches the limit exactly and is accepted. The refusal leaves the
    // record usable for the next change.
    MakeCustomer("Rich", std::to_string(LLONG_MAX - 1).c_str());
    LCustomer rich;
    ASSERT_TRUE(Customers().Open(rich, "Rich"));
    LCustomerChangeBalance(Profile(), rich, 2);
    EXPECT_EQ(StoredBalance("Rich"), std::to_string(LLONG_MAX - 1));
    LCustomerChangeBalance(Profile(), rich, 1);
    EXPECT_EQ(StoredBalance("Rich"), std::to_string(LLONG_MAX));
}

} // namespace

namespace {

using tallion_test::FieldList;

class LCustomerFiguresTest : public tallion_test::DocumentTest {};

// Stops when asked the given number of times.
class StopAfter : public LProcessInterfaceVoid {
public:
    explicit StopAfter(int questions) : m_iLeft(questions) {}
    // The first m_iLeft questions are answered with no and later ones with yes: StopAfter(1) lets
    // the first pass and stops at the second. The count runs on when the object is used for
    // another job.
    bool IsToStop() override { return m_iLeft-- <= 0; }
    // Keeps the latest text of each status line; the line has to be 0 or 1, the size of the array.
    void SetStatus(const char* text, int line) override { m_status[line] = text; }
    std::string m_status[2];

private:
    int m_iLeft;
};

TEST_F(LCustomerFiguresTest, ByKeyOnlyAnExistingCustomerMoves) {
    // Changing by key reports whether a customer was found. An unknown or empty key returns false,
    // and the empty folder below shows that no record was made for it.
    EXPECT_FALSE(LCustomerChangeBalance(Profile(), "none", 5));
    EXPECT_FALSE(LCustomerChangeBalance(Profile(), "", 5));
    EXPECT_EQ(tallion_test::ListFolder(SharedFolder() + "/Customers"), std::vector<std::string>{});
    MakeCustomer("A", 10);
    EXPECT_TRUE(LCustomerChangeBalance(Profile(), "A", -15));
    EXPECT_EQ(Field("Customers", "A", "Balance"), "-5");
    // Keys name files byte for byte.
    EXPECT_FALSE(LCustomerChangeBalance(Profile(), "a", 5));
}

TEST_F(LCustomerFiguresTest, BalanceFromTheDocuments) {
    MakeCustomer("Acme");
    // The names are spelled Acme, ACME and acme to show that documents are matched ignoring case;
    // the invoice of Other has to stay out of the sum.
    MakeRecord("Invoices", "1", {{"Customer", "Acme"}, {"Total", "1000"}});
    MakeRecord("Invoices", "2", {{"Customer", "ACME"}, {"Total", "500"}});
    MakeRecord("Invoices", "3", {{"Customer", "Other"}, {"Total", "999"}});
    MakeRecord("Payments", "1", {{"Customer", "acme"}, {"Amount", "300"}});
    MakeRecord("Payments", "2", {{"Customer", "Acme"}, {"Amount", "100"}, {"IsRefund", "1"}});
    MakeRecord("CreditNotes", "1", {{"Customer", "Acme"}, {"Total", "50"}});
    LCustomer customer;
    ASSERT_TRUE(List("Customers").Open(customer, "Acme"));
    long long balance = -1;
    ASSERT_TRUE(LCustomerCalculateBalance(Profile(), customer, true, balance));
    // Invoices add to what is owed, payments and credit notes take away, and a refund adds back:
    // 1250.
    EXPECT_EQ(balance, 1000 + 500 - 300 + 100 - 50);
    // Without refunds the 100 is left out of the sum, neither added nor subtracted, which gives
    // 1150.
    ASSERT_TRUE(LCustomerCalculateBalance(Profile(), customer, false, balance));
    EXPECT_EQ(balance, 1000 + 500 - 300 - 50);
    // A customer without a record behind it is no error: the call succeeds with a balance of 0.
    LCustomer unopened;
    ASSERT_TRUE(LCustomerCalculateBalance(Profile(), unopened, true, balance));
    EXPECT_EQ(balance, 0);
    // Together with the 1500 already invoiced this goes past the largest value, which is reported
    // by returning false.
    MakeRecord("Invoices", "4", {{"Customer", "Acme"}, {"Total", std::to_string(LLONG_MAX)}});
    EXPECT_FALSE(LCustomerCalculateBalance(Profile(), customer, true, balance));
}

// The figures of several customers from one walk are those of one walk per customer:
// documents and payments compared ignoring case, refunds, a sum that does not fit, a customer
// without documents.
TEST_F(LCustomerFiguresTest, SeveralCustomersInOneWalk) {
    for (const char* name : {"Acme", "Beta", "Rich", "Idle"})
        MakeCustomer(name);
    MakeRecord("Invoices", "1", {{"Customer", "Acme"}, {"Total", "1000"}, {"Date", "2024-03-01"}});
    MakeRecord(
        "Invoices", "2",
        {{"Customer", "ACME"}, {"Total", "500"}, {"Date", "2024-01-05"}, {"AmountPaid", "500"}});
    MakeRecord(
        "Invoices", "3",
        {{"Customer", "beta"}, {"Total", "999"}, {"Date", "2024-02-01"}, {"AmountPaid", "9"}});
    // LLONG_MAX plus the 1 of the next invoice does not fit, so one customer of the walk fails
    // while the figures of the others have to stay right.
    MakeRecord("Invoices", "4", {{"Customer", "Rich"}, {"Total", std::to_string(LLONG_MAX)}});
    MakeRecord("Invoices", "5", {{"Customer", "Rich"}, {"Total", "1"}});
    MakeRecord("Payments", "1", {{"Customer", "acme"}, {"Amount", "300"}});
    MakeRecord("Payments", "2", {{"Customer", "Acme"}, {"Amount", "100"}, {"IsRefund", "1"}});
    MakeRecord("Payments", "3", {{"Customer", "Beta"}, {"Amount", "9"}});
    MakeRecord("CreditNotes", "1", {{"Customer", "Acme"}, {"Total", "50"}});
    // Acme is asked for twice: the result has one entry per key, in the order of the keys,
    // repeated ones included.
    const std::vector<std::string> keys = {"Acme", "Beta", "Rich", "Idle", "Acme"};
    for (bool refunds : {true, false}) {
        std::vector<LCustomerFigures> figures;
        LCustomersCalculateFigures(Profile(), keys, refunds, figures);
        ASSERT_EQ(figures.size(), keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(keys[i]);
            LCustomer customer;
            ASSERT_TRUE(List("Customers").Open(customer, keys[i].c_str()));
            long long balance = -1;
            EXPECT_EQ(figures[i].fits,
                      LCustomerCalculateBalance(Profile(), customer, refunds, balance));
            // The balance is compared only where the sum fits; the oldest due date is compared for
            // each customer, Rich included.
            if (figures[i].fits) {
                EXPECT_EQ(figures[i].balance, balance);
            }
            char oldest[kLFixedBufferSize];
            LCustomerCalculateOldestDueDate(Profile(), customer, oldest);
            EXPECT_STREQ(figures[i].szOldestDue, oldest);
        }
        // 1000 + 500 - 300 + 100 - 50 = 1250, or 1150 without the refund.
        EXPECT_EQ(figures[0].balance, refunds ? 1250 : 1150);
        EXPECT_FALSE(figures[2].fits);
    }
}

TEST_F(LCustomerFiguresTest, LastInvoice) {
    // The later date wins, and on equal dates the key that is greater as text. So "10010" beats
    // "10009", but "9" beats "10010" on the same day and loses to it when that invoice is a day
    // later. No invoice gives an empty field.
    struct Case {
        std::vector<std::pair<const char*, const char*>> invoices; // key, date
        const char* last;
    } cases[] = {
        {{{"10009", "2024-05-01"}, {"10010", "2024-05-01"}}, "10010"},
        {{{"9", "2024-05-01"}, {"10010", "2024-05-01"}}, "9"},
        {{{"9", "2024-05-01"}, {"10010", "2024-05-02"}}, "10010"},
        {{}, ""},
    };
    MakeCustomer("A");
    for (const Case& c : cases) {
        // Invoices of the case before would take part in the next one, so they are deleted first.
        // ListFolder gives file names, and cutting the 4 characters of ".dat" leaves the key.
        for (const std::string& key : tallion_test::ListFolder(SharedFolder() + "/Invoices"))
            List("Invoices").Delete(key.substr(0, key.size() - 4).c_str());
        for (const auto& [key, date] : c.invoices)
            MakeRecord("Invoices", key, {{"Customer", "a"}, {"Date", date}});
        // The newest invoice of the lot belongs to another customer, so it would win if the names
        // were not compared.
        MakeRecord("Invoices", "99999", {{"Customer", "B"}, {"Date", "2030-01-01"}});
        LCustomerUpdateLastInvoice(Profile(), "A");
        EXPECT_EQ(Field("Customers", "A", "LastInvoice"), c.last);
    }
    char key[kLFixedBufferSize] = "untouched";
    LCustomer unopened;
    // For a customer that was never opened the buffer is left as it was, not emptied, so a caller
    // has to set it beforehand.
    LCustomerFindLastInvoice(Profile(), unopened, key);
    EXPECT_STREQ(key, "untouched");
}

TEST_F(LCustomerFiguresTest, OldestDueFromOpenInvoices) {
    MakeCustomer("A");
    // Due on their dates (cash on delivery) or 30 days on.
    MakeRecord(
        "Invoices", "1",
        {{"Customer", "A"}, {"Date", "2024-01-10"}, {"Total", "100"}, {"AmountPaid", "100"}});
    // With terms 1 this would be due on 2024-02-10, before the others, but an invoice of no amount
    // leaves nothing to pay and does not count.
    MakeRecord("Invoices", "2",
               {{"Customer", "A"}, {"Date", "2024-02-10"}, {"Total", "0"}, {"PaymentTerms", "1"}});
    MakeRecord("Invoices", "3",
               {{"Customer", "a"}, {"Date", "2024-03-10"}, {"Total", "100"}, {"AmountPaid", "40"}});
    MakeRecord("Invoices", "4", {{"Customer", "A"}, {"Date", "2024-03-01"}, {"Total", "100"}});
    MakeRecord(
        "Invoices", "5",
        {{"Customer", "B"}, {"Date", "2023-01-01"}, {"Total", "100"}, {"PaymentTerms", "1"}});
    // Open are invoice 3, due 30 days after 2024-03-10 on 2024-04-09, and invoice 4, due 30 days
    // after 2024-03-01 on 2024-03-31. The earlier date is stored.
    LCustomerUpdateOldestDueDate(Profile(), "A");
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "2024-03-31");
    List("Invoices").Delete("4");
    LCustomerUpdateOldestDueDate(Profile(), "A");
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "2024-04-09");
    // What remains for A is a paid invoice and one of no amount, so the stored date has to be
    // replaced by an empty one.
    List("Invoices").Delete("3");
    LCustomerUpdateOldestDueDate(Profile(), "A");
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "");
}

// The retotal after a payment or an applied credit takes the date from what the invoices
// still owe, whatever the stored balance says.
TEST_F(LCustomerFiguresTest, RetotalTakesTheOldestDueFromTheInvoices) {
    // The invoices are 400 in March, 500 in April and 300 in May, and each row says how much of
    // them is paid. With March paid and 100 of April, April still owes 400 and gives the date. The
    // rows with a balance of 0 and -5 expect May all the same, because its 300 are open.
    struct Case {
        long long balance;
        const char* paidMarch;
        const char* paidApril;
        const char* paidMay;
        const char* oldestDue;
    } cases[] = {
        // A payment of 500 left unapplied: March is still owed.
        {700, "0", "0", "0", "2024-03-01"},
        // Credit applied to March and to part of April.
        {700, "400", "100", "0", "2024-04-01"},
        {0, "400", "500", "0", "2024-05-01"},
        {-5, "400", "500", "0", "2024-05-01"},
        // Nothing owed.
        {1200, "400", "500", "300", ""},
    };
    for (const Case& c : cases) {
        MakeCustomer("A", c.balance);
        // The keys do not follow the dates, so taking the first open invoice by key would give
        // May. Terms 1 make each due on its own date, and the January invoice of no amount must
        // not count as the oldest.
        for (const auto& [key, date, total, paid] :
             {std::tuple{"1", "2024-05-01", "300", c.paidMay},
              std::tuple{"2", "2024-03-01", "400", c.paidMarch},
              std::tuple{"3", "2024-04-01", "500", c.paidApril},
              std::tuple{"4", "2024-01-01", "0", "0"}})
            MakeRecord("Invoices", key,
                       {{"Customer", "A"},
                        {"Date", date},
                        {"Total", total},
                        {"AmountPaid", paid},
                        {"PaymentTerms", "1"}});
        LCoreDataRetotalCustomerData job{&Profile(), "A"};
        // Enough questions for the job to reach its end on these few invoices.
        StopAfter never(1000);
        EXPECT_EQ(Process(never, job), kLProcessDone);
        EXPECT_EQ(Field("Customers", "A", "OldestDue"), c.oldestDue) << c.balance << c.paidMarch;
        EXPECT_EQ(never.m_status[0], "取引先を再計算");
        EXPECT_EQ(never.m_status[1], "お待ちください...");
    }

    // A stop between invoices leaves the date alone.
    MakeRecord("Customers", "A", {{"Balance", "700"}, {"OldestDue", "kept"}});
    StopAfter soon(1);
    LCoreDataRetotalCustomerData job{&Profile(), "A"};
    EXPECT_EQ(Process(soon, job), kLProcessStopped);
    EXPECT_EQ(Field("Customers", "A", "OldestDue"), "kept");
    // A customer without record (renamed or deleted meanwhile) gets none.
    LCoreDataRetotalCustomerData newcomer{&Profile(), "New"};
    // This interface has used up its count and would answer a further question with a stop, so
    // being done shows that the missing record ends the job without one.
    EXPECT_EQ(Process(soon, newcomer), kLProcessDone);
    EXPECT_EQ(Fields("Customers", "New"), FieldList{});
}

} // namespace
