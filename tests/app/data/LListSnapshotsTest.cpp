// The invoice list's rows, the other sales lists' drafts and the customers' contacts kept
// between queries: read once while their folders are unchanged, and made again at the first
// query after a save, a record file renamed in, a delete, a draft, or a customer's new name
// or address.
#include "app/data/LListSnapshots.h"

#include "app/data/LChangeRefProcess.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LKeptRecordFacts.h"
#include "app/data/LListWarmThread.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LSalesListRows.h"
#include "app/data/LStagedUnit.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <algorithm>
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
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    // The business's one rate 10 %, and invoice 1001 with a line at it.
    void TenPercentBusinessAndInvoice() {
        SetTaxes({LTaxRate("消費税", 10)}, 1);
        LInvoice invoice;
        ASSERT_TRUE(Profile().GetInvoices().Open(invoice, "1001"));
        invoice.SetString("DefaultTaxName", "消費税");
        WriteLines(invoice, {{.tax = "消費税", .rate = "10.000000/0.000000/0"}});
        ASSERT_TRUE(invoice.Flush());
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
        // And so are the shared rows that keep their money texts.
        query.moneyTexts = true;
        EXPECT_EQ(MoneyTexts(*LInvoiceListQuerySharedRows(Profile(), query)),
                  MoneyTexts(LInvoiceListQueryRows(Profile(), query)));
        std::string text;
        for (const std::string& row : rows)
            text += row;
        return text;
    }
    // "key amount balance|" of each row, in key order.
    static std::string MoneyTexts(const LInvoiceListRows& rows) {
        std::set<std::string> texts;
        for (const LInvoiceListRow& row : rows.rows)
            texts.insert(row.key + " " + row.texts[kLInvoiceListColAmount] + "/" +
                         row.texts[kLInvoiceListColBalance] + "|");
        std::string text;
        for (const std::string& row : texts)
            text += row;
        return text;
    }
    std::string SharedMoneyTexts(LProfile& business) {
        LInvoiceListQuery query;
        query.types = kLInvoiceTypesAll;
        return MoneyTexts(*LInvoiceListQuerySharedRows(business, query));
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

// A business of invoices enough for their first listing to be read ahead: the rows are
// every invoice's whether nothing was made before, the background made them first, or it was
// stopped at once while making them (its read-ahead threads ended with it).
TEST_F(LListSnapshotsTest, RowsOfManyInvoicesAreEveryInvoiceWhateverTheBackgroundDid) {
    UseYen();
    std::string expected = "1001 山田商店 ￥1,000 |1002 山田商店 ￥1,000 |";
    for (int i = 0; i < 400; ++i) {
        const std::string key = std::to_string(5000 + i), total = std::to_string(1000 + i * 7);
        MakeRecord("Invoices", key.c_str(),
                   {{"Date", "2026-03-01"},
                    {"Customer", "佐藤商事"},
                    {"Total", total},
                    {"AmountPaid", "0"}});
        expected += key + " 佐藤商事 ￥" + total.substr(0, 1) + "," + total.substr(1) + " |";
    }
    Settle();
    enum class Warm { nothing, whole, stoppedAtOnce };
    for (const Warm warm : {Warm::nothing, Warm::whole, Warm::stoppedAtOnce}) {
        SCOPED_TRACE(static_cast<int>(warm));
        LKeptRecordsClear();
        LListSnapshotCache().Clear();
        if (warm != Warm::nothing) {
            LListWarmThread thread({Profile().GetDatabaseName()}, LListWarmDesktopInvoiceRows);
            thread.Start(kLThreadPriorityNormal);
            if (warm == Warm::whole) {
                ASSERT_TRUE(thread.GetFinishedSignal().WaitSignal(60000));
            }
            ASSERT_TRUE(thread.StopWithin(60000));
        }
        EXPECT_EQ(Rows(), expected);
    }
}

// The order, quote and credit note lists' drafts likewise: read once while the drafts'
// folder is unchanged, made again at the first query after a draft saved, added or deleted
// or a working copy made there (never listed itself).
TEST_F(LListSnapshotsTest, SalesListDraftRowsAreReadAgainOnlyAfterAChange) {
    const auto allTypes = [] {
        LListFilter filter;
        filter.type = szaListTypes[kLListTypeAll];
        return filter;
    };
    struct Kind {
        const char* drafts;
        int customerColumn;
        std::function<LSalesListRows(LProfile&)> rows;
    } const kinds[] = {
        {"OrdersDrafts", kLOrderListColCustomer,
         [&](LProfile& business) {
             LOrderListQuery query;
             query.filter = allTypes();
             return LOrderListQueryRows(business, query);
         }},
        {"QuotesDrafts", kLQuoteListColCustomer,
         [&](LProfile& business) {
             LQuoteListQuery query;
             query.filter = allTypes();
             return LQuoteListQueryRows(business, query);
         }},
        {"CreditNotesDrafts", kLCreditNoteListColCustomer,
         [&](LProfile& business) {
             LCreditNoteListQuery query;
             query.filter = allTypes();
             return LCreditNoteListQueryRows(business, query);
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.drafts);
        // "key customer amount|" of each row, in key order.
        const auto rows = [&] {
            std::set<std::string> keyed;
            for (const LSalesListRow& row : kind.rows(Profile()).rows)
                keyed.insert(row.key + " " + row.texts[kind.customerColumn] + " " +
                             std::to_string(row.amount) + "|");
            std::string text;
            for (const std::string& row : keyed)
                text += row;
            return text;
        };
        MakeRecord(kind.drafts, "DFT1",
                   {{"Date", "2026-03-02"}, {"Customer", "佐藤商事"}, {"Total", "300"}});
        Settle();
        EXPECT_EQ(rows(), "DFT1 佐藤商事 300|");
        const uint64_t made = LListSnapshotCache().GetMadeCount();
        EXPECT_EQ(rows(), "DFT1 佐藤商事 300|");
        EXPECT_EQ(LListSnapshotCache().GetMadeCount(), made);
        struct Step {
            const char* what;
            std::function<void()> change;
            const char* rows;
        } const steps[] = {
            {"a draft saved",
             [&] {
                 LRecord draft;
                 ASSERT_TRUE(List(kind.drafts).Open(draft, "DFT1"));
                 draft.SetString("Total", "450");
                 ASSERT_TRUE(draft.Flush());
             },
             "DFT1 佐藤商事 450|"},
            {"a draft added",
             [&] {
                 MakeRecord(kind.drafts, "DFT2",
                            {{"Date", "2026-03-03"}, {"Customer", "山田商店"}, {"Total", "70"}});
             },
             "DFT1 佐藤商事 450|DFT2 山田商店 70|"},
            {"another session's working copy",
             [&] {
                 MakeRecord(kind.drafts, "DFT3",
                            {{"Date", "2026-03-03"},
                             {"Customer", "山田商店"},
                             {"Total", "9"},
                             {kLQVWorkingCopyField, "tok"}});
             },
             "DFT1 佐藤商事 450|DFT2 山田商店 70|"},
            {"a draft deleted", [&] { ASSERT_TRUE(List(kind.drafts).Delete("DFT1")); },
             "DFT2 山田商店 70|"},
        };
        for (const Step& step : steps) {
            step.change();
            // At once, before the folder settles: read afresh.
            EXPECT_EQ(rows(), step.rows) << step.what;
            Settle();
            EXPECT_EQ(rows(), step.rows) << step.what;
            const uint64_t kept = LListSnapshotCache().GetMadeCount();
            EXPECT_EQ(rows(), step.rows) << step.what;
            EXPECT_EQ(LListSnapshotCache().GetMadeCount(), kept) << step.what;
        }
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
                {"Amount", "600"},
                {"IsRefund", "0"},
                {"InvoiceNumber", "1003"},
                {"InvoiceAmounts", "\"600\""}});
    // The invoices' and options' folders are as they were, and settled.
    EXPECT_EQ(status(), "一部未払い");
    MakeRecord("CreditNotes", "C1",
               {{"Customer", "山田商店"},
                {"Total", "400"},
                {"InvoiceNumbers", "1003"},
                {"InvoiceAmounts", "\"400\""}});
    EXPECT_EQ(status(), "入金済み");
}

TEST_F(LListSnapshotsTest, TheRatesQuestionFollowsTheBusinesssRates) {
    // Kept rows compare each invoice with the rates the business has now.
    ASSERT_NO_FATAL_FAILURE(TenPercentBusinessAndInvoice());
    // The rows made afresh and the shared rows, which follow what changed since they were
    // made, answer alike.
    auto changed = [this] {
        LInvoiceListQuery query;
        query.excludedKey = "1002";
        const LInvoiceListRows rows = LInvoiceListQueryRows(Profile(), query);
        const auto shared = LInvoiceListQuerySharedRows(Profile(), query);
        const bool answer = rows.rows.size() == 1 && rows.rows[0].taxRateChanged;
        EXPECT_EQ(shared->rows.size() == 1 && shared->rows[0].taxRateChanged, answer);
        return answer;
    };
    std::string path;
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
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << tenPercent;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_FALSE(changed());
    Settle();
    EXPECT_FALSE(changed());
}

TEST_F(LListSnapshotsTest, SharedRowsFollowTheRatesWhenOnlyTheOptionsChanged) {
    // Rows kept from settled folders take only what changed since: here the options alone.
    ASSERT_NO_FATAL_FAILURE(TenPercentBusinessAndInvoice());
    Settle();
    const auto changed = [this] {
        LInvoiceListQuery query;
        query.types = kLInvoiceTypesAll;
        query.moneyTexts = false;
        for (const LInvoiceListRow& row : LInvoiceListQuerySharedRows(Profile(), query)->rows)
            if (row.key == "1001")
                return row.taxRateChanged;
        ADD_FAILURE() << "no row";
        return false;
    };
    EXPECT_FALSE(changed());
    EXPECT_FALSE(changed());
    SetTaxes({LTaxRate("消費税", 8)}, 1);
    EXPECT_TRUE(changed());
    SetTaxes({LTaxRate("消費税", 10)}, 1);
    EXPECT_FALSE(changed());
}

// The shared rows keep their money texts in the currency format they were made in: a
// format changed since, as the currency settings write it, shows at the next query, and so
// does an amount changed by another process.
TEST_F(LListSnapshotsTest, KeptMoneyTextsFollowTheCurrencyFormatAndTheRows) {
    UseYen();
    Settle();
    EXPECT_EQ(SharedMoneyTexts(Profile()), "1001 ￥1,000 /￥1,000|1002 ￥1,000 /￥1,000|");
    EXPECT_EQ(SharedMoneyTexts(Profile()), "1001 ￥1,000 /￥1,000|1002 ￥1,000 /￥1,000|");
    UseYen("$");
    EXPECT_EQ(SharedMoneyTexts(Profile()), "1001 $1,000 /$1,000|1002 $1,000 /$1,000|");
    SetCurrencyDigits(2);
    Settle();
    EXPECT_EQ(SharedMoneyTexts(Profile()), "1001 $10.00 /$10.00|1002 $10.00 /$10.00|");

    const pid_t child = fork();
    if (child == 0) {
        LRecord invoice;
        _exit(List("Invoices").Open(invoice, "1002") &&
                      (invoice.SetString("Total", "123456"), invoice.SetString("AmountPaid", "100"),
                       invoice.Flush())
                  ? 0
                  : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(SharedMoneyTexts(Profile()), "1001 $10.00 /$10.00|1002 $1,234.56 /$1,233.56|");
    Settle();
    EXPECT_EQ(SharedMoneyTexts(Profile()), "1001 $10.00 /$10.00|1002 $1,234.56 /$1,233.56|");
}

// Two businesses open in one process (the service's) each show their own rows, whichever
// was asked last and whichever changed since.
// Kept rows name those made again in their places since the revision before, so that what
// is kept of each row elsewhere (a sort's numbers) follows them; a row put in or taken out
// names none.
TEST_F(LListSnapshotsTest, SharedRowsNameTheRowsMadeAgainInTheirPlaces) {
    MakeRecord(
        "Invoices", "1003",
        {{"Date", "2026-03-02"}, {"Customer", "佐藤商事"}, {"Total", "500"}, {"AmountPaid", "0"}});
    Settle();
    const auto rewrite = [this](const char* key, const char* field, const char* value) {
        LRecord invoice;
        ASSERT_TRUE(Profile().GetInvoices().Open(invoice, key));
        invoice.SetString(field, value);
        ASSERT_TRUE(invoice.Flush());
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        // The keys of the rows named, or "-" when none can be.
        const char* remade;
    } const steps[] = {
        {"a sales person", [&] { rewrite("1002", "SalesPerson", "鈴木"); }, "1002"},
        {"a later date", [&] { rewrite("1001", "Date", "2026-04-01"); }, "1001"},
        {"two totals",
         [&] {
             rewrite("1001", "Total", "900");
             rewrite("1003", "Total", "800");
         },
         "1001 1003"},
        {"an invoice added",
         [&] {
             MakeRecord("Invoices", "1004", {{"Date", "2026-03-03"}, {"Customer", "山田商店"}});
         },
         "-"},
        {"an invoice removed",
         [&] {
             std::string path;
             ASSERT_TRUE(Profile().GetInvoices().MakeRecordPath(path, "1002"));
             ASSERT_EQ(unlink(path.c_str()), 0);
         },
         "-"},
    };
    LInvoiceListQuery query;
    query.moneyTexts = false;
    unsigned long long revision = LInvoiceListQuerySharedRows(Profile(), query)->revision;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const auto rows = LInvoiceListQuerySharedRows(Profile(), query);
        std::string remade = "-";
        if (rows->followed != 0) {
            EXPECT_EQ(rows->followed, revision);
            std::set<std::string> keys;
            for (size_t row : rows->remade)
                keys.insert(rows->rows.at(row).key);
            remade.clear();
            for (const std::string& key : keys)
                remade += (remade.empty() ? "" : " ") + key;
        }
        EXPECT_EQ(remade, step.remade);
        EXPECT_NE(rows->revision, revision);
        revision = rows->revision;
    }
}

TEST_F(LListSnapshotsTest, SharedRowsAreKeptPerBusiness) {
    UseYen();
    const std::string folder = Home().Path(".local/share/Tallion/Second");
    std::filesystem::create_directories(folder);
    LProfile second;
    second.SetDatabaseName(folder.c_str());
    LRecord invoice;
    LFileStoreListBase(second.GetDataStore(), "Invoices").CreateNewRecord(invoice, "2001");
    invoice.SetString("Date", "2026-03-01");
    invoice.SetString("Customer", "佐藤商事");
    invoice.SetString("Total", "700");
    invoice.SetString("AmountPaid", "0");
    ASSERT_TRUE(invoice.Flush());
    const std::string first = "1001 ￥1,000 /￥1,000|1002 ￥1,000 /￥1,000|";
    const std::string other = MoneyTexts(LInvoiceListQueryRows(second, LInvoiceListQuery{}));
    ASSERT_EQ(other.substr(0, 5), "2001 ");
    EXPECT_EQ(SharedMoneyTexts(second), other);
    EXPECT_EQ(SharedMoneyTexts(Profile()), first);
    LRecord changed;
    ASSERT_TRUE(LFileStoreListBase(second.GetDataStore(), "Invoices").Open(changed, "2001"));
    changed.SetString("Total", "900");
    ASSERT_TRUE(changed.Flush());
    const std::string otherChanged = MoneyTexts(LInvoiceListQueryRows(second, LInvoiceListQuery{}));
    EXPECT_NE(otherChanged, other);
    EXPECT_EQ(SharedMoneyTexts(second), otherChanged);
    EXPECT_EQ(SharedMoneyTexts(Profile()), first);
}

TEST_F(LListSnapshotsTest, CustomerContactsFollowTheCustomers) {
    EXPECT_EQ(CustomerContacts(), "佐藤商事|山田商店|");
    // Unchanged customers are neither read nor copied: the same facts under the same serial.
    const unsigned long long unchanged = LKeptRecordsReadCount();
    const LCustomerContacts first = LListCustomerContacts(Profile());
    const LCustomerContacts again = LListCustomerContacts(Profile());
    EXPECT_EQ(again.serial, first.serial);
    EXPECT_EQ(again.customers, first.customers);
    EXPECT_EQ(LKeptRecordsReadCount(), unchanged);

    LRecord customer;
    ASSERT_TRUE(List("Customers").Open(customer, "佐藤商事"));
    customer.SetString("Email", "sato@example.jp");
    customer.SetBool("Active", false);
    ASSERT_TRUE(customer.Flush());
    // Only the changed customer is read again, once for the contacts and the editors' keys.
    const unsigned long long reads = LKeptRecordsReadCount();
    EXPECT_EQ(CustomerContacts(), "佐藤商事 sato@example.jp|山田商店|");
    EXPECT_EQ(LCustomerKeys(Profile(), true), std::vector<std::string>{"山田商店"});
    EXPECT_EQ(LKeptRecordsReadCount(), reads + 1);
    // The answers given before still hold what they held.
    EXPECT_EQ(first.Email("佐藤商事"), "");
    EXPECT_NE(LListCustomerContacts(Profile()).serial, first.serial);
    // Its key stayed: the keys serial too.
    EXPECT_EQ(again.keysSerial, first.keysSerial);
    EXPECT_EQ(LListCustomerContacts(Profile()).keysSerial, first.keysSerial);
    LCustomerRename rename(Profile(), "佐藤商事", "ABC");
    LProcessInterfaceVoid silent;
    ASSERT_EQ(Process(silent, rename), kLProcessDone);
    EXPECT_EQ(CustomerContacts(), "ABC sato@example.jp|山田商店|");
    const LCustomerContacts renamed = LListCustomerContacts(Profile());
    EXPECT_EQ(renamed.Email("佐藤商事"), "");
    EXPECT_NE(renamed.keysSerial, first.keysSerial);
    // A customer added or removed, by this process or another, gives new keys.
    uint64_t keys = renamed.keysSerial;
    for (const std::function<void()>& change : std::vector<std::function<void()>>{
             [&] { MakeCustomer("新規"); }, [&] { ASSERT_TRUE(List("Customers").Delete("新規")); },
             [&] {
                 const pid_t child = fork();
                 if (child == 0) {
                     LRecord added;
                     List("Customers").CreateNewRecord(added, "別プロセス");
                     added.SetString("Name", "別プロセス");
                     _exit(added.Flush() ? 0 : 1);
                 }
                 int status = 0;
                 ASSERT_EQ(waitpid(child, &status, 0), child);
                 ASSERT_EQ(status, 0);
             }}) {
        SCOPED_TRACE(keys);
        change();
        const uint64_t now = LListCustomerContacts(Profile()).keysSerial;
        EXPECT_NE(now, keys);
        keys = now;
    }
}

// A staged business (an import, a restore) shows its own customers over the business's, in
// key order, and leaves the business's kept facts as they were.
TEST_F(LListSnapshotsTest, StagedCustomerContactsAreTheStagingsInKeyOrder) {
    EXPECT_EQ(CustomerContacts(), "佐藤商事|山田商店|");
    LStagedUnit unit(Profile());
    ASSERT_TRUE(unit.IsOpen());
    LFileStoreListBase staged(unit.GetProfile().GetDataStore(), kLListCustomers);
    for (const char* key : {"Z", "A"}) {
        LRecord customer;
        staged.CreateNewRecord(customer, key);
        customer.SetString("Email", (std::string(key) + "@example.jp").c_str());
        ASSERT_TRUE(customer.Flush());
    }
    ASSERT_TRUE(staged.Delete("佐藤商事"));
    const LCustomerContacts contacts = LListCustomerContacts(unit.GetProfile());
    std::string text;
    for (const auto& customer : *contacts.customers)
        text += customer->key + " " + contacts.Email(customer->key) + "|";
    EXPECT_EQ(text, "A A@example.jp|Z Z@example.jp|山田商店 |");
    std::vector<std::string> keys = LCustomerKeys(unit.GetProfile(), true);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "Z", "山田商店"}));
    EXPECT_EQ(CustomerContacts(), "佐藤商事|山田商店|");
}

} // namespace
