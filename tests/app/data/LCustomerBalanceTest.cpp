#include "app/data/LCustomerBalance.h"

#include "tests/app/data/LDataTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tallion_test::FieldList;

class LCustomerBalanceTest : public tallion_test::BusinessTest {
protected:
    LFileStoreListBase Customers() {
        return LFileStoreListBase(Profile().GetDataStore(), kLListCustomers);
    }
    void MakeCustomer(const char* key, const char* balance) {
        LRecord record;
        Customers().CreateNewRecord(record, key);
        record.SetString("Name", key);
        if (balance)
            record.SetString("Balance", balance);
        ASSERT_TRUE(record.Flush());
    }
    std::string StoredBalance(const char* key) {
        for (const auto& [name, value] : Fields(kLListCustomers, key))
            if (name == "Balance")
                return value;
        return "(none)";
    }
};

TEST_F(LCustomerBalanceTest, MovesTheStoredBalanceAndSavesPendingChanges) {
    MakeCustomer("A", nullptr);
    LCustomer customer;
    ASSERT_TRUE(Customers().Open(customer, "A"));
    customer.SetString("Phone", "03-1234");
    LCustomerChangeBalance(Profile(), customer, 1500);
    EXPECT_FALSE(customer.HasUnsavedChanges());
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
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t child = fork();
    if (child == 0) {
        close(start[1]);
        char go;
        if (read(start[0], &go, 1) != 1)
            _exit(1);
        LCustomer customer;
        Customers().Open(customer, "A");
        for (int i = 0; i < kChanges; ++i)
            LCustomerChangeBalance(Profile(), customer, 1);
        _exit(0);
    }
    close(start[0]);
    LCustomer customer;
    ASSERT_TRUE(Customers().Open(customer, "A"));
    ASSERT_EQ(write(start[1], "g", 1), 1);
    close(start[1]);
    for (int i = 0; i < kChanges; ++i)
        LCustomerChangeBalance(Profile(), customer, 1000);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(StoredBalance("A"), std::to_string(kChanges * 1001));
}

TEST_F(LCustomerBalanceTest, NothingChangesWithoutAnOpenRecordOrOnOverflow) {
    LCustomer unbound;
    unbound.SetString("Balance", "5");
    LCustomerChangeBalance(Profile(), unbound, 10);
    EXPECT_EQ(unbound.GetInt64("Balance", 0), 5);

    // The customer's file went away: no record is made for it.
    MakeCustomer("Gone", "5");
    LCustomer gone;
    ASSERT_TRUE(Customers().Open(gone, "Gone"));
    ASSERT_TRUE(Customers().Delete("Gone"));
    LCustomerChangeBalance(Profile(), gone, 10);
    EXPECT_FALSE(Customers().TestRecordExists("Gone"));

    MakeCustomer("Rich", std::to_string(LLONG_MAX - 1).c_str());
    LCustomer rich;
    ASSERT_TRUE(Customers().Open(rich, "Rich"));
    LCustomerChangeBalance(Profile(), rich, 2);
    EXPECT_EQ(StoredBalance("Rich"), std::to_string(LLONG_MAX - 1));
    LCustomerChangeBalance(Profile(), rich, 1);
    EXPECT_EQ(StoredBalance("Rich"), std::to_string(LLONG_MAX));
}

} // namespace
