// The invoice list's rows and the customers' contacts kept between queries: read once while
// their folders are unchanged, and made again at the first query after a save, a record file
// renamed in, a delete, a draft, or a customer's new name or address.
#include "app/data/LListSnapshots.h"

#include "app/data/LChangeRefProcess.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LKeptRecordFacts.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

timespec g_now{};
timespec TestClock() {
    return g_now;
}

class LListSnapshotsTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        LListSnapshotCache().Clear();
        MakeCustomer("山田商店");
        MakeCustomer("佐藤商事");
        for (const char* key : {"1001", "1002"})
            MakeRecord("Invoices", key,
                       {{"Date", "2026-03-01"},
                        {"Customer", "山田商店"},
                        {"Total", "1000"},
                        {"AmountPaid", "0"}});
        Settle();
    }
    void TearDown() override {
        LFolderSnapshotCache::SetClockForTests(nullptr);
        LListSnapshotCache().Clear();
        DocumentTest::TearDown();
    }
    // Gives every list folder a time of its own, as the next tick of the file system's
    // clock would, and lets the cache's clock stand well after it: what was read can be
    // kept, and a write after it is told apart without waiting for a real tick.
    void Settle() {
        ++m_stamp;
        timespec latest{};
        for (const auto& entry : std::filesystem::directory_iterator(Profile().GetDatabaseName())) {
            if (!entry.is_directory())
                continue;
            const timespec times[2] = {{m_stamp, 0}, {m_stamp, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, entry.path().c_str(), times, 0), 0);
            struct stat status;
            ASSERT_EQ(stat(entry.path().c_str(), &status), 0);
            if (status.st_ctim.tv_sec > latest.tv_sec)
                latest = status.st_ctim;
        }
        g_now = {latest.tv_sec + 10, 0};
        LFolderSnapshotCache::SetClockForTests(TestClock);
    }
    // "key customer total|" of each row of every invoice and draft, in key order.
    std::string Rows() {
        LInvoiceListQuery query;
        query.types = kLInvoiceTypesAll;
        std::set<std::string> rows;
        for (const LInvoiceListRow& row : LInvoiceListQueryRows(Profile(), query).rows)
            rows.insert(row.key + " " + row.texts[kLInvoiceListColCustomer] + " " +
                        row.texts[kLInvoiceListColAmount] + "|");
        // The shared rows, their money written after, are the same.
        query.moneyTexts = false;
        std::set<std::string> shared;
        const auto sharedRows = LInvoiceListQuerySharedRows(Profile(), query);
        for (LInvoiceListRow row : sharedRows->rows) {
            LInvoiceListFormatMoney(Profile(), row);
            shared.insert(row.key + " " + row.texts[kLInvoiceListColCustomer] + " " +
                          row.texts[kLInvoiceListColAmount] + "|");
        }
        EXPECT_EQ(shared, rows);
        std::string text;
        for (const std::string& row : rows)
            text += row;
        return text;
    }
    std::string Contacts() {
        const auto contacts = LListCustomerContacts(Profile());
        std::string text;
        for (const std::string& key : contacts->keys) {
            const auto email = contacts->emails.find(key);
            text += key + (email == contacts->emails.end() ? "" : " " + email->second) + "|";
        }
        return text;
    }

    long m_stamp = 1000;
};

TEST_F(LListSnapshotsTest, RowsAreReadAgainOnlyAfterAChange) {
    UseYen();
    Settle();
    const std::string first = Rows();
    const uint64_t made = LListSnapshotCache().GetMadeCount();
    EXPECT_EQ(Rows(), first);
    EXPECT_EQ(LListSnapshotCache().GetMadeCount(), made);

    const std::string invoices = std::string(Profile().GetDatabaseName()) + "/Invoices/";
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* rows;
    } const steps[] = {
        {"an edit saved",
         [&] {
             LRecord invoice;
             ASSERT_TRUE(List("Invoices").Open(invoice, "1002"));
             invoice.SetString("Total", "2500");
             ASSERT_TRUE(invoice.Flush());
         },
         "1001 山田商店 ￥1,000 |1002 山田商店 ￥2,500 |"},
        {"a record file renamed in by another writer",
         [&] {
             std::filesystem::copy_file(invoices + "1001.dat", invoices + "../.1003.tmp");
             ASSERT_EQ(rename((invoices + "../.1003.tmp").c_str(), (invoices + "1003.dat").c_str()),
                       0);
         },
         "1001 山田商店 ￥1,000 |1002 山田商店 ￥2,500 |1003 山田商店 ￥1,000 |"},
        {"a delete", [&] { ASSERT_TRUE(List("Invoices").Delete("1001")); },
         "1002 山田商店 ￥2,500 |1003 山田商店 ￥1,000 |"},
        {"a draft",
         [&] {
             MakeRecord("InvoicesDrafts", "DFT1",
                        {{"Date", "2026-03-02"}, {"Customer", "佐藤商事"}, {"Total", "300"}});
         },
         "1002 山田商店 ￥2,500 |1003 山田商店 ￥1,000 |DFT1 佐藤商事 ￥300 |"},
        {"a customer renamed",
         [&] {
             LCustomerRename rename(Profile(), "山田商店", "山田本店");
             LProcessInterfaceVoid silent;
             ASSERT_EQ(Process(silent, rename), kLProcessDone);
         },
         "1002 山田本店 ￥2,500 |1003 山田本店 ￥1,000 |DFT1 佐藤商事 ￥300 |"},
    };
    for (const Step& step : steps) {
        step.change();
        // At once, before the folders settle: read afresh.
        EXPECT_EQ(Rows(), step.rows) << step.what;
        Settle();
        EXPECT_EQ(Rows(), step.rows) << step.what;
        const uint64_t kept = LListSnapshotCache().GetMadeCount();
        EXPECT_EQ(Rows(), step.rows) << step.what;
        EXPECT_EQ(LListSnapshotCache().GetMadeCount(), kept) << step.what;
    }
}

// An invoice that does not hold its amount paid sums its payments: the shared rows follow a
// payment recorded in another list, though no invoice changed.
TEST_F(LListSnapshotsTest, SharedRowsFollowPaymentsOfInvoicesWithoutAStoredAmountPaid) {
    MakeRecord("Invoices", "1003",
               {{"Date", "2026-03-01"}, {"Customer", "山田商店"}, {"Total", "1000"}});
    Settle();
    const auto status = [&] {
        LInvoiceListQuery query;
        query.types = kLInvoiceTypesAll;
        query.moneyTexts = false;
        const auto rows = LInvoiceListQuerySharedRows(Profile(), query);
        for (const LInvoiceListRow& row : rows->rows)
            if (row.key == "1003")
                return row.texts[kLInvoiceListColStatus];
        return std::string("none");
    };
    EXPECT_EQ(status(), "未払い");
    EXPECT_EQ(status(), "未払い");
    MakeRecord("Payments", "P1",
               {{"Customer", "山田商店"},
                {"Amount", "1000"},
                {"IsRefund", "0"},
                {"InvoiceNumber", "1003"},
                {"InvoiceAmounts", "\"1000\""}});
    // The invoices' and options' folders are as they were, and settled.
    EXPECT_EQ(status(), "入金済み");
}

TEST_F(LListSnapshotsTest, TheRatesQuestionFollowsTheBusinesssRates) {
    // Kept rows compare each invoice with the rates the business has now.
    SetTaxes({LTaxRate("消費税", 10)}, 1);
    {
        LInvoice invoice;
        ASSERT_TRUE(Profile().GetInvoices().Open(invoice, "1001"));
        invoice.SetString("DefaultTaxName", "消費税");
        WriteLines(invoice, {{.tax = "消費税", .rate = "10.000000/0.000000/0"}});
        ASSERT_TRUE(invoice.Flush());
    }
    auto changed = [this] {
        LInvoiceListQuery query;
        query.excludedKey = "1002";
        const LInvoiceListRows rows = LInvoiceListQueryRows(Profile(), query);
        return rows.rows.size() == 1 && rows.rows[0].taxRateChanged;
    };
    char path[kLFixedBufferSize];
    ASSERT_TRUE(Profile().GetMisc().MakeRecordPath(path, kLTaxOptionsRecord));
    const auto text = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Settle();
    EXPECT_FALSE(changed());
    EXPECT_FALSE(changed());
    const std::string tenPercent = text();
    SetTaxes({LTaxRate("消費税", 8)}, 1);
    EXPECT_TRUE(changed());
    Settle();
    EXPECT_TRUE(changed());
    // Another program writes the former rates back into the same file and puts its
    // modification time back: only its change time tells.
    struct stat before;
    ASSERT_EQ(stat(path, &before), 0);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << tenPercent;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path, times, 0), 0);
    EXPECT_FALSE(changed());
    Settle();
    EXPECT_FALSE(changed());
}

TEST_F(LListSnapshotsTest, CustomerContactsFollowTheCustomers) {
    EXPECT_EQ(Contacts(), "佐藤商事|山田商店|");
    const uint64_t made = LListSnapshotCache().GetMadeCount();
    EXPECT_EQ(Contacts(), "佐藤商事|山田商店|");
    EXPECT_EQ(LListSnapshotCache().GetMadeCount(), made);

    LRecord customer;
    ASSERT_TRUE(List("Customers").Open(customer, "佐藤商事"));
    customer.SetString("Email", "sato@example.jp");
    ASSERT_TRUE(customer.Flush());
    // Only the changed customer is read again.
    const unsigned long long reads = LKeptRecordsReadCount();
    EXPECT_EQ(Contacts(), "佐藤商事 sato@example.jp|山田商店|");
    EXPECT_EQ(LKeptRecordsReadCount(), reads + 1);
    LCustomerRename rename(Profile(), "佐藤商事", "ABC");
    LProcessInterfaceVoid silent;
    ASSERT_EQ(Process(silent, rename), kLProcessDone);
    EXPECT_EQ(Contacts(), "ABC sato@example.jp|山田商店|");
}

} // namespace
