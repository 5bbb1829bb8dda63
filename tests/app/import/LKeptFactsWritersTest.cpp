// The lists' facts kept per record follow every writer: the desktop's and the browser's
// payment, recording and deletion paths, an import, a restore, another process, and files
// replaced or rewritten in place from outside with their times put back; the item, order,
// quote and credit note lists likewise. At every step the kept rows equal rows made afresh,
// and once the folders settled only the changed records are read.
#include "app/data/LCustomerBalance.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LInvoiceDeleteJob.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LItemListRows.h"
#include "app/data/LItemSheetRules.h"
#include "app/data/LKeptRecordFacts.h"
#include "app/data/LListSnapshots.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LPaymentRecording.h"
#include "app/data/LSalesListRows.h"
#include "app/data/LSalesListRules.h"
#include "app/data/LSortedInvoiceList.h"
#include "app/import/LVerifiedFolderCopy.h"
#include "app/import/ProcessImportSalesDocuments.h"
#include "tests/app/import/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

timespec g_now{};
timespec TestClock() {
    return g_now;
}

constexpr int kInvoices = 40;

class LKeptFactsWritersTest : public tallion_test::ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        SetCurrencyDigits(0);
        SetTaxes({LTaxRate("消費税", 10)}, 1);
        MakeCustomer("山田商店");
        for (int i = 1; i <= kInvoices; ++i)
            MakeRecord("Invoices", std::to_string(1000 + i).c_str(),
                       {{"Date", "2026-03-01"},
                        {"Customer", "山田商店"},
                        {"Total", "1000"},
                        {"AmountPaid", "0"}});
        // Recorded in the browser, not yet paid: no amount paid of their own.
        for (const char* key : {"2001", "2002"})
            MakeRecord("Invoices", key,
                       {{"Date", "2026-03-02"}, {"Customer", "山田商店"}, {"Total", "2000"}});
        Settle();
    }
    void TearDown() override {
        LFolderSnapshotCache::SetClockForTests(nullptr);
        Forget();
        ImportTest::TearDown();
    }
    static void Forget() {
        LListSnapshotCache().Clear();
        LKeptRecordsClear();
    }
    // The folders' changes lie a tick of the file system's clock behind: what is read can
    // be kept.
    void Settle() {
        timespec latest{};
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(Profile().GetDatabaseName())) {
            struct stat status;
            ASSERT_EQ(stat(entry.path().c_str(), &status), 0);
            latest = std::max(latest, status.st_ctim, [](const timespec& a, const timespec& b) {
                return a.tv_sec < b.tv_sec;
            });
        }
        g_now = {latest.tv_sec + 10, 0};
        LFolderSnapshotCache::SetClockForTests(TestClock);
    }
    // The rows of every invoice, and of those of one customer or a period (shared, as kept
    // between queries, or made for the query alone), and the customer's figures.
    static std::string RowsOf(LProfile& profile, bool shared = true) {
        LInvoiceListQuery all;
        all.types = kLInvoiceTypesAll;
        all.moneyTexts = false;
        LInvoiceListQuery customer = all;
        customer.customer = "山田商店";
        LInvoiceListQuery period = all;
        period.filter.period = kLListFilterPeriodDates;
        period.filter.dateStart = "2026-03-02";
        period.filter.dateEnd = "2026-03-31";
        std::string text;
        for (const LInvoiceListQuery* query : {&all, &customer, &period}) {
            const auto rows = shared ? LInvoiceListQuerySharedRows(profile, *query)
                                     : std::make_shared<const LInvoiceListRows>(
                                           LInvoiceListQueryRows(profile, *query));
            for (const LInvoiceListRow& row : rows->rows)
                text += row.key + " " + std::to_string(row.amount) + " " +
                        row.texts[kLInvoiceListColStatus] + "|";
            text += std::to_string(rows->total) + "\n";
        }
        // The customer's figures, from the same kept facts.
        LCustomer record;
        EXPECT_TRUE(LAppDataBaseList<LCustomer>(profile, kLListCustomers).Open(record, "山田商店"));
        long long balance = 0;
        EXPECT_TRUE(LCustomerCalculateBalance(profile, record, true, balance));
        char due[kLFixedBufferSize], last[kLFixedBufferSize];
        LCustomerCalculateOldestDueDate(profile, record, due);
        LCustomerFindLastInvoice(profile, record, last);
        // What the customer's payments hold unapplied, against a walk of the payments.
        long long unapplied = 0, walked = 0;
        LCustomerCalculateUnallocatedPayments(profile, record, unapplied);
        LForEachRecord<LPayment>(
            LAppDataBaseList<LPayment>(profile, kLListPayments), [&](LPayment& payment) {
                if (LRecordIsOfCustomer(payment, "山田商店") && !payment.GetBool("IsRefund", false))
                    walked += payment.GetUnappliedAmount(profile);
                return true;
            });
        EXPECT_EQ(unapplied, walked);
        long long credit = 0, walkedCredit = 0;
        LCustomerCalculateUnallocatedCreditNotes(profile, record, credit);
        LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&](LCreditNote& creditNote) {
            if (LRecordIsOfCustomer(creditNote, "山田商店"))
                walkedCredit +=
                    creditNote.GetInt64("Total", 0) - creditNote.GetTotalAppliedAmount(profile);
            return true;
        });
        EXPECT_EQ(credit, walkedCredit);
        return text + std::to_string(balance) + " " + due + " " + last + " " +
               std::to_string(unapplied) + " " + std::to_string(credit) + "\n";
    }
    // The item list, the order list, the quote list searched for "special", the credit note
    // list and the customers of the sales lists' filter.
    static std::string OtherRowsOf(LProfile& profile) {
        std::string text = "items:";
        for (const LItemListRow& row : LItemListQueryRows(profile, ""))
            text += row.texts[kLItemListColCode] + " " + row.texts[kLItemListColDescription] + " " +
                    row.texts[kLItemListColTax] + " " + row.texts[kLItemListColPrice] + "|";
        const auto add = [&text](const char* name, const LSalesListRows& rows, int column) {
            text += name;
            for (const LSalesListRow& row : rows.rows)
                text += row.key + " " + std::to_string(row.amount) + " " +
                        std::to_string(row.remaining) + " " + row.texts[column] + "|";
        };
        LOrderListQuery orders;
        orders.filter.type = "全て";
        add("\norders:", LOrderListQueryRows(profile, orders), kLOrderListColStatus);
        LQuoteListQuery quotes;
        quotes.filter.type = "全て";
        quotes.searchWord = "special";
        add("\nquotes:", LQuoteListQueryRows(profile, quotes), kLQuoteListColStatus);
        LCreditNoteListQuery creditNotes;
        creditNotes.filter.type = "全て";
        add("\ncredit notes:", LCreditNoteListQueryRows(profile, creditNotes),
            kLCreditNoteListColInvoices);
        text += "\ncustomers:";
        for (const std::string& name : LCustomerKeys(profile, false))
            text += name + "|";
        return text;
    }
    // The rows as kept (the invoice list's unless rowsOf is given), checked against the rows
    // made afresh; reads counts the record files read for the first.
    std::string Rows(unsigned long long* reads = nullptr,
                     std::string (*rowsOf)(LProfile&) = nullptr) {
        const auto query = [&](bool shared) {
            return rowsOf ? rowsOf(Profile()) : RowsOf(Profile(), shared);
        };
        const unsigned long long before = LKeptRecordsReadCount();
        const std::string kept = query(true);
        if (reads)
            *reads = LKeptRecordsReadCount() - before;
        Forget();
        EXPECT_EQ(kept, query(false));
        return kept;
    }
    // What the customer's payments and credit notes leave unapplied, from the kept
    // allocations, equals the sums of a walk of the records.
    void ExpectUnappliedAsWalked(const char* what) {
        LCustomer customer;
        ASSERT_TRUE(List("Customers").Open(customer, "山田商店"));
        long long payments = 0, creditNotes = 0;
        LCustomerCalculateUnallocatedPayments(Profile(), customer, payments);
        LCustomerCalculateUnallocatedCreditNotes(Profile(), customer, creditNotes);
        long long walkedPayments = 0, walkedCreditNotes = 0;
        LForEachRecord<LPayment>(List("Payments"), [&](LPayment& payment) {
            if (LRecordIsOfCustomer(payment, "山田商店") && !payment.GetBool("IsRefund", false))
                walkedPayments += payment.GetUnappliedAmount(Profile());
            return true;
        });
        LForEachRecord<LCreditNote>(List("CreditNotes"), [&](LCreditNote& creditNote) {
            if (LRecordIsOfCustomer(creditNote, "山田商店"))
                walkedCreditNotes +=
                    creditNote.GetInt64("Total", 0) - creditNote.GetTotalAppliedAmount(Profile());
            return true;
        });
        EXPECT_EQ(payments, walkedPayments) << what;
        EXPECT_EQ(creditNotes, walkedCreditNotes) << what;
    }
    std::string RecordPath(const char* list, const char* key) {
        return std::string(Profile().GetDatabaseName()) + "/" + list + "/" + key + ".dat";
    }
    std::string InvoicePath(const char* key) { return RecordPath("Invoices", key); }
    void SetInvoiceDate(const char* key, const char* date) {
        LRecord invoice;
        ASSERT_TRUE(List("Invoices").Open(invoice, key));
        invoice.SetString("Date", date);
        ASSERT_TRUE(invoice.Flush());
    }
    // A payment of the invoice written by another process, as a peer writes it; applied
    // (the whole amount unless given) goes to the invoice.
    void PayFromAnotherProcess(const char* key, const char* invoice, long long amount,
                               long long applied = -1) {
        InAnotherProcess([&] {
            LRecord payment;
            List("Payments").CreateNewRecord(payment, key);
            payment.SetString("Customer", "山田商店");
            payment.SetInt64("Amount", amount);
            payment.SetString("InvoiceNumber", invoice);
            const long long toInvoice = applied < 0 ? amount : applied;
            payment.SetString("InvoiceAmounts", ("\"" + std::to_string(toInvoice) + "\"").c_str());
            return payment.Flush();
        });
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Another process's work, waited for.
    static void InAnotherProcess(const std::function<bool()>& work) {
        const pid_t child = fork();
        if (child == 0)
            _exit(work() ? 0 : 1);
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(status, 0);
    }
    // A new invoice of 3,000 recorded from a draft under the number wanted, as the desktop's
    // editor records it or as the browser's, which writes the recorded invoice again.
    static void RecordInvoice(LProfile& profile, const char* wanted, bool desktop) {
        LInvoice draft;
        ASSERT_TRUE(LInvoiceCreateDraft(profile, draft));
        draft.SetString("Date", "2026-03-03");
        draft.SetString("Customer", "山田商店");
        draft.SetString("Total", "3000");
        ASSERT_TRUE(draft.Flush());
        char key[kLFixedBufferSize];
        snprintf(key, sizeof key, "%s", draft.GetPrimaryKey());
        draft.Invalidate();
        ASSERT_TRUE(LInvoiceRecord(profile, key, false, wanted, !desktop));
        ASSERT_STREQ(key, wanted);
        if (desktop)
            return;
        LInvoice recorded;
        ASSERT_TRUE(profile.GetInvoices().Open(recorded, key));
        recorded.SetString("IsDraft", "0");
        ASSERT_TRUE(recorded.Flush());
    }
    void Pay(const char* invoice, long long amount, bool desktop) {
        LPaymentRecordEntry entry;
        entry.date = "2026-03-10";
        entry.customer = "山田商店";
        entry.method = "振込";
        entry.amount = amount;
        entry.invoices.push_back({invoice});
        LPaymentRecord(
            Profile(), entry,
            [&](LPaymentPlan& plan) {
                if (desktop) {
                    plan.Set(invoice, amount);
                    return;
                }
                LSortedInvoiceList list(Profile());
                list.LoadInvoicesById(invoice);
                LPaymentPlanShareOut(plan, amount, false, list);
            },
            [&](const char* customer) { LPaymentRetotalQuietly(Profile(), customer); });
    }
};

TEST_F(LKeptFactsWritersTest, KeptFactsFollowEveryWriter) {
    const std::string backup = Home().Path("backups");
    std::filesystem::create_directories(backup);
    tallion_test::RecordingProcess process;
    ASSERT_EQ(LBackupCopyVerified(process, SharedFolder().c_str(), backup.c_str(), "b"),
              kLProcessDone);
    const std::string first = Rows();
    ASSERT_NE(first.find("2001 2000 未払い|"), std::string::npos);

    struct Writer {
        const char* what;
        std::function<void()> write;
        // What a row shows after it (or a row it took away); the records at most read again
        // for it once settled, an invoice once for the list's facts and once for the
        // customers'.
        const char* row;
        unsigned long long reads;
        const char* gone = "";
    } const writers[] = {
        {"the desktop's payment", [&] { Pay("2001", 500, true); }, "2001 2000 一部未払い|", 3},
        {"the browser's payment", [&] { Pay("2001", 1500, false); }, "2001 2000 入金済み|", 3},
        {"an import",
         [&] {
             LStringListTemplate<char> customers, lowStock, shortDocuments;
             ProcessImportInvoices import(Profile(), customers, lowStock, shortDocuments,
                                          kLInvoicesCSVImportSection, kLInvoiceImportFields);
             // key, customer, date, salesperson, qty, code, description, unit value, tax.
             std::vector<int> columns(24, -1);
             columns[0] = 0, columns[2] = 1, columns[3] = 2, columns[6] = 3, columns[15] = 4;
             columns[16] = 5, columns[17] = 6, columns[18] = 7, columns[20] = 8;
             ASSERT_EQ(Run(import,
                           "key,customer,date,sales,qty,code,desc,price,tax\n"
                           "INV-9,山田商店,2026-03-04,,3,,品物,100,\n",
                           columns),
                       kLProcessDone);
             ASSERT_EQ(import.GetImported(), 1) << testing::PrintToString(Log(import));
         },
         "INV-9 300 未払い|", 2},
        {"another process's payment of an invoice without an amount paid",
         [&] { PayFromAnotherProcess("P9", "2002", 1000); }, "2002 2000 一部未払い|", 1},
        {"another process's second payment of it, part of it left unapplied",
         [&] { PayFromAnotherProcess("P8", "2002", 1500, 1000); }, "2002 2000 入金済み|", 1},
        {"the first of those payments removed from outside",
         [&] { ASSERT_EQ(unlink(RecordPath("Payments", "P9").c_str()), 0); },
         "2002 2000 一部未払い|", 0},
        {"the second removed", [&] { ASSERT_EQ(unlink(RecordPath("Payments", "P8").c_str()), 0); },
         "2002 2000 未払い|", 0},
        {"another process's payment left partly unapplied",
         [&] { PayFromAnotherProcess("P7", "2002", 700, 200); }, "2002 2000 一部未払い|", 1},
        {"a file replaced from outside",
         [&] {
             std::string text = ReadFile(InvoicePath("1001"));
             text.replace(text.find("1000"), 4, "5000");
             std::ofstream(InvoicePath("1001") + ".new", std::ios::binary) << text;
             ASSERT_EQ(rename((InvoicePath("1001") + ".new").c_str(), InvoicePath("1001").c_str()),
                       0);
         },
         "1001 5000 未払い|", 2},
        {"a file rewritten in place, its times put back",
         [&] {
             const std::string path = InvoicePath("1002");
             struct stat status;
             ASSERT_EQ(stat(path.c_str(), &status), 0);
             std::string text = ReadFile(path);
             text.replace(text.find("1000"), 4, "9000");
             const int file = open(path.c_str(), O_WRONLY);
             ASSERT_EQ(pwrite(file, text.data(), text.size(), 0),
                       static_cast<ssize_t>(text.size()));
             const timespec times[2] = {status.st_atim, status.st_mtim};
             ASSERT_EQ(futimens(file, times), 0);
             close(file);
         },
         "1002 9000 未払い|", 2},
        {"an invoice's date moved into the period", [&] { SetInvoiceDate("1005", "2026-03-05"); },
         "1005 1000 未払い|", 2},
        {"and out of it again", [&] { SetInvoiceDate("1005", "2026-03-01"); }, "1005 1000 未払い|",
         2},
        {"an invoice listed after it changed",
         [&] {
             LRecord invoice;
             ASSERT_TRUE(List("Invoices").Open(invoice, "2002"));
             invoice.SetString("Total", "2500");
             ASSERT_TRUE(invoice.Flush());
         },
         "2002 2500 一部未払い|", 2},
        {"a credit note of the customer with 500 of its 800 unapplied",
         [&] {
             LRecord creditNote;
             List("CreditNotes").CreateNewRecord(creditNote, "C1");
             creditNote.SetString("Customer", "山田商店");
             creditNote.SetInt64("Total", 800);
             creditNote.SetString("InvoiceNumbers", "2002");
             creditNote.SetString("InvoiceAmounts", "\"-300\"");
             ASSERT_TRUE(creditNote.Flush());
         },
         "2002 2500 一部未払い|", 2},
        {"a restore",
         [&] {
             ASSERT_EQ(
                 LRestoreExchangeVerified(process, (backup + "/b").c_str(), SharedFolder().c_str()),
                 kLProcessDone);
         },
         "2001 2000 未払い|", 2 * (kInvoices + 2)},
        // New invoices at the list's start, in its middle and at its end, and taken out again.
        {"the desktop's recording", [&] { RecordInvoice(Profile(), "1000", true); },
         "\n1000 3000 未払い|1001 ", 2},
        {"the browser's recording", [&] { RecordInvoice(Profile(), "1500", false); },
         "|1040 1000 未払い|1500 3000 未払い|2001 ", 2},
        {"another process's new invoice",
         [&] {
             InAnotherProcess([&] {
                 LRecord invoice;
                 List("Invoices").CreateNewRecord(invoice, "9999");
                 invoice.SetString("Date", "2026-03-04");
                 invoice.SetString("Customer", "山田商店");
                 invoice.SetString("Total", "4000");
                 return invoice.Flush();
             });
         },
         "2002 2000 未払い|9999 4000 未払い|", 2},
        {"the list's deletion (desktop and browser)",
         [&] { LInvoiceDeleteKeys(Profile(), {"1500"}); }, "|1040 1000 未払い|2001 ", 0, "|1500 "},
        {"the editor's deletion", [&] { LInvoiceDelete(Profile(), "1000"); }, "\n1001 ", 0,
         "1000 3000"},
        {"another process's removal",
         [&] { InAnotherProcess([&] { return unlink(InvoicePath("9999").c_str()) == 0; }); },
         "2002 2000 未払い|", 0, "|9999 "},
    };
    for (const Writer& writer : writers) {
        writer.write();
        Settle();
        unsigned long long reads = 0;
        const std::string rows = Rows(&reads);
        EXPECT_NE(rows.find(writer.row), std::string::npos) << writer.what << "\n" << rows;
        if (writer.gone[0]) {
            EXPECT_EQ(rows.find(writer.gone), std::string::npos) << writer.what << "\n" << rows;
        }
        EXPECT_LE(reads, writer.reads) << writer.what;
        ExpectUnappliedAsWalked(writer.what);
        // Kept until the next change: nothing is read.
        const unsigned long long before = LKeptRecordsReadCount();
        EXPECT_EQ(RowsOf(Profile()), rows) << writer.what;
        EXPECT_EQ(LKeptRecordsReadCount(), before) << writer.what;
    }
    EXPECT_EQ(Rows(), first);
}

// Clients listing while one records and deletes an invoice over and over: every list is
// whole (its total the sum of its rows, each invoice once, in the kept order) and never
// older than the last write that ended before it was asked for.
TEST_F(LKeptFactsWritersTest, ListsWhileOneRecordsAreNeverStaleOrHalfMade) {
    LFolderSnapshotCache::SetClockForTests(nullptr);
    // A payment, as a business has them: the rows then follow each change in place.
    Pay("1001", 500, true);
    constexpr int kClients = 64, kRounds = 6;
    // The writes begun and ended: after an odd number the invoice is there.
    std::atomic<int> begun{0}, ended{0};
    std::atomic<int> clientsStarted{0};
    std::atomic<bool> done{false};
    std::atomic<int> faults{0};
    const auto textOf = [](const LInvoiceListRows& rows) {
        std::string text = std::to_string(rows.total);
        for (const LInvoiceListRow& row : rows.rows)
            text += "|" + row.key + " " + std::to_string(row.amount);
        return text;
    };
    // A list as answered; the one answered before stays held meanwhile and must not change.
    const auto list = [&](LProfile& profile, std::shared_ptr<const LInvoiceListRows>& held,
                          std::string& heldText) {
        LInvoiceListQuery query;
        query.filter.type = "記録済み";
        query.moneyTexts = false;
        const int endedBefore = ended.load();
        const auto rows = LInvoiceListQuerySharedRows(profile, query);
        const int begunAfter = begun.load();
        long long total = 0;
        bool shown = false, ordered = true;
        for (size_t i = 0; i < rows->rows.size(); ++i) {
            total += rows->rows[i].amount;
            shown = shown || rows->rows[i].key == "1500";
            ordered = ordered && (i == 0 || rows->rows[i - 1].key < rows->rows[i].key);
        }
        const size_t count = kInvoices + 2 + (shown ? 1 : 0);
        // No write in between: the list shows the last one.
        const bool fresh = begunAfter != endedBefore || shown == (endedBefore % 2 == 1);
        if (total != rows->total || !ordered || rows->rows.size() != count || !fresh ||
            (held && textOf(*held) != heldText))
            ++faults;
        held = rows;
        heldText = textOf(*rows);
    };
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&] {
            LProfile profile;
            std::shared_ptr<const LInvoiceListRows> held;
            std::string heldText;
            list(profile, held, heldText);
            ++clientsStarted;
            while (!done)
                list(profile, held, heldText);
        });
    while (clientsStarted < kClients)
        std::this_thread::yield();
    for (int round = 0; round < kRounds; ++round) {
        ++begun;
        RecordInvoice(Profile(), "1500", round % 2 == 0);
        ++ended;
        ++begun;
        LInvoiceDeleteKeys(Profile(), {"1500"});
        ++ended;
    }
    done = true;
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(Rows().find("1500 "), std::string::npos);
}

TEST_F(LKeptFactsWritersTest, TheOtherListsFollowEveryWriter) {
    MakeCustomer("Kato");
    for (const char* code : {"A-1", "A-2"})
        MakeRecord("Items", code, {{"Description", "ねじ"}, {"Value", "100"}});
    for (const char* key : {"O-1", "O-2"})
        MakeRecord("Orders", key,
                   {{"Date", "2026-03-05"}, {"Customer", "山田商店"}, {"Total", "5000"}});
    for (const auto& [key, line] : {std::pair{"Q-1", "special part"}, {"Q-2", "plain part"}})
        MakeRecord("Quotes", key,
                   {{"Date", "2026-03-06"},
                    {"Customer", "山田商店"},
                    {"Total", "700"},
                    {"ItemCount", "1"},
                    {LQVItemField(0, "Description"), line}});
    MakeRecord("CreditNotes", "C-1",
               {{"Date", "2026-03-07"},
                {"Customer", "山田商店"},
                {"Total", "300"},
                {"InvoiceNumbers", "1003"},
                {"InvoiceAmounts", "\"300\""}});
    // The older form: what it applied follows the invoice's total.
    MakeRecord("CreditNotes", "C-2",
               {{"Date", "2026-03-07"},
                {"Customer", "山田商店"},
                {"Total", "500"},
                {"InvoiceNumbers", "1005"}});
    Settle();
    const std::string first = Rows(nullptr, OtherRowsOf);
    ASSERT_NE(first.find("quotes:Q-1 700 0 未処理|\n"), std::string::npos) << first;
    ASSERT_NE(first.find("C-2 500 0 1005|"), std::string::npos) << first;
    ASSERT_NE(first.find("Kato|"), std::string::npos) << first;

    const auto replaceFromOutside = [&](const char* list, const char* key, const char* from,
                                        const char* to) {
        const std::string path = RecordPath(list, key);
        std::string text = ReadFile(path);
        text.replace(text.find(from), strlen(from), to);
        std::ofstream(path + ".new", std::ios::binary) << text;
        ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
    };
    struct Writer {
        const char* what;
        std::function<void()> write;
        // What the rows show after it and what they no longer show; the records at most
        // read again for it once settled.
        const char* row;
        const char* gone;
        unsigned long long reads;
    } const writers[] = {
        {"the desktop's item tax cell",
         [&] { ASSERT_TRUE(LItemListSetTaxRate(Profile(), "A-1", 2)); }, "A-1 ねじ 消費税", "", 1},
        {"the browser's item dialog",
         [&] {
             LItemEntry entry;
             entry.code = "A-2";
             entry.description = "ボルト";
             entry.value = 250;
             char code[kLFixedBufferSize] = "A-2";
             ASSERT_TRUE(LItemSaveEntry(Profile(), code, entry).Passed());
         },
         "A-2 ボルト", "A-2 ねじ", 1},
        {"the desktop's order deletion", [&] { LOrderListDeleteKeys(Profile(), {"O-2"}); },
         "O-1 5000 0 未処理|", "O-2", 0},
        {"another process invoicing an order",
         [&] {
             const pid_t child = fork();
             if (child == 0) {
                 LRecord order;
                 _exit(List("Orders").Open(order, "O-1") &&
                               (order.SetInt("Status", kLOrderStatusInvoiced), order.Flush())
                           ? 0
                           : 1);
             }
             int status = -1;
             ASSERT_EQ(waitpid(child, &status, 0), child);
             ASSERT_EQ(status, 0);
         },
         "O-1 5000 0 請求済み|", "", 1},
        {"a quote replaced from outside",
         [&] { replaceFromOutside("Quotes", "Q-2", "plain", "special"); }, "Q-2 700 0 未処理|", "",
         1},
        {"the browser's quote deletion", [&] { LQuoteDelete(Profile(), "Q-1"); },
         "Q-2 700 0 未処理|", "Q-1", 0},
        {"a credit note replaced from outside",
         [&] { replaceFromOutside("CreditNotes", "C-1", "Total=300", "Total=800"); },
         "C-1 800 500 1003|", "", 1},
        // The invoice it paid owes again: its customer's oldest due date moves too.
        {"the desktop's credit note taken back",
         [&] { ASSERT_TRUE(LCreditNoteListTakeBack(Profile(), "C-1")); }, "C-1 800 800 |", "", 2},
        {"a customer's file removed from outside",
         [&] { ASSERT_EQ(unlink(RecordPath("Customers", "Kato").c_str()), 0); },
         "customers:", "Kato|", 0},
        {"the invoice under a credit note of the older form",
         [&] { replaceFromOutside("Invoices", "1005", "Total=1000", "Total=200"); },
         "C-2 500 300 1005|", "", 0},
    };
    for (const Writer& writer : writers) {
        writer.write();
        Settle();
        unsigned long long reads = 0;
        const std::string rows = Rows(&reads, OtherRowsOf);
        EXPECT_NE(rows.find(writer.row), std::string::npos) << writer.what << "\n" << rows;
        if (writer.gone[0]) {
            EXPECT_EQ(rows.find(writer.gone), std::string::npos) << writer.what << "\n" << rows;
        }
        EXPECT_LE(reads, writer.reads) << writer.what;
        ExpectUnappliedAsWalked(writer.what);
        const unsigned long long before = LKeptRecordsReadCount();
        EXPECT_EQ(OtherRowsOf(Profile()), rows) << writer.what;
        EXPECT_EQ(LKeptRecordsReadCount(), before) << writer.what;
    }
}

// The kept rows' total follows each changed row by its amount; near the 64-bit bound it is
// still what the rows made afresh sum to, the same amount left out where the sum overflows.
TEST_F(LKeptFactsWritersTest, AFollowedTotalIsTheRowsSumNearThe64BitBound) {
    LInvoiceListQuery all;
    all.types = kLInvoiceTypesAll;
    all.moneyTexts = false;
    const auto amounts = [](const LInvoiceListRows& rows) {
        std::string text = std::to_string(rows.total);
        for (const LInvoiceListRow& row : rows.rows)
            if (row.hasAmount)
                text += " " + row.key;
        return text;
    };
    // Amounts paid held by the invoices: the rows follow without the payments' index.
    for (const char* key : {"2001", "2002"}) {
        LRecord invoice;
        ASSERT_TRUE(List("Invoices").Open(invoice, key));
        invoice.SetString("AmountPaid", "0");
        ASSERT_TRUE(invoice.Flush());
    }
    ASSERT_EQ(LInvoiceListQuerySharedRows(Profile(), all)->total, 44000);
    const std::string max = std::to_string(LLONG_MAX);
    const struct {
        const char* key;
        std::string total;
    } steps[] = {
        {"2001", std::to_string(LLONG_MAX - 1000000)}, // the rows still sum
        {"2002", "2000000"},                           // past the bound: one is left out
        {"2002", "2000"},
        {"2001", "-" + max}, // the amounts' sizes past the bound, their sum not
        {"2002", "-5000"},
        {"2001", "2000"},
        {"2002", max},
    };
    for (const auto& step : steps) {
        LRecord invoice;
        ASSERT_TRUE(List("Invoices").Open(invoice, step.key));
        invoice.SetString("Total", step.total.c_str());
        ASSERT_TRUE(invoice.Flush());
        const auto kept = LInvoiceListQuerySharedRows(Profile(), all);
        EXPECT_EQ(amounts(*kept), amounts(LInvoiceListQueryRows(Profile(), all)))
            << step.key << " " << step.total;
    }
}

TEST_F(LKeptFactsWritersTest, ABrokenRecordAndAClockPutBackShowNothingStale) {
    // Bytes that are no record, and an empty file, among the invoices.
    std::ofstream(InvoicePath("1999"), std::ios::binary) << std::string("\0\xff\xfe=\n\n=\x01", 8);
    std::ofstream(InvoicePath("1998"), std::ios::binary);
    Settle();
    const std::string rows = Rows();
    EXPECT_NE(rows.find("1040 1000 未払い|"), std::string::npos);
    const auto change = [&](const char* key, const char* total) {
        LRecord invoice;
        ASSERT_TRUE(List("Invoices").Open(invoice, key));
        invoice.SetString("Total", total);
        ASSERT_TRUE(invoice.Flush());
    };

    // The clock put back a day: the records written before it are still known by their
    // times, and a change shows.
    g_now.tv_sec -= 86400;
    change("1003", "7000");
    unsigned long long reads = 0;
    EXPECT_NE(Rows(&reads).find("1003 7000 未払い|"), std::string::npos);
    EXPECT_LE(reads, 2u);

    // The real clock: everything was written within its tick, read afresh each time.
    LFolderSnapshotCache::SetClockForTests(nullptr);
    for (const char* total : {"7100", "7200"}) {
        change("1004", total);
        EXPECT_NE(Rows().find(std::string("1004 ") + total + " 未払い|"), std::string::npos);
    }
}

} // namespace
