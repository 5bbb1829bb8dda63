// The figures of a business as a real one is (bench/BenchBusiness.h), of the size given
// (20,000 invoices unless told): how long making it took; the invoice list's rows (all,
// recorded in one year, one customer's) asked again and again, after one invoice changed
// (beside the same question with nothing changed after the same pause, and that invoice
// opened after the same pause; wall and CPU time),
// after one was recorded, after one was deleted and after one recorded was paid; deleting an
// unpaid and a paid invoice; the customer and payment lists' rows; the item, order, quote and
// credit note lists' rows, the sales lists' customer filter and the customers' keys and
// contacts, first, again and after one record changed; the payment dialog's invoices of the
// customer with the most open invoices;
// recording an invoice from its draft, a payment (by the invoice's customer), a credit note
// from its draft and its application to one invoice; the sales-by-customer and sales tax
// reports over the three years. Beside each, the floor of reading one record file. Medians of
// the runs, in milliseconds.
//
//   bench_real_business [invoices (20000)]
//
// TALLION_BENCH_CHANGE_ROUNDS=<n> asks the rows after one change n times (7 unless told), for
// a steadier median or a profile.
#include "app/data/LCustomerHelpers.h"
#include "app/data/LCustomerListRows.h"
#include "app/data/LDTPeriod.h"
#include "app/data/LInvoiceDeleteJob.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LItemListRows.h"
#include "app/data/LListSnapshots.h"
#include "app/data/LPaymentListRows.h"
#include "app/data/LSalesListRows.h"
#include "app/print/LReportCustomers.h"
#include "app/print/LReportSalesTax.h"
#include "bench/BenchBusiness.h"
#include "bench/BenchHome.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double Milliseconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The thread's CPU time of run: under load, the wall time also counts waits to be run.
double CpuMilliseconds(const std::function<void()>& run) {
    timespec start, end;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    run();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
           static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
}

double MedianOf(int runs, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(Milliseconds(run));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Print(const char* what, double ms) {
    printf("%-58s %9.3f ms\n", what, ms);
}

LInvoiceListQuery Query(const char* type, const char* start, const char* end,
                        const std::string& customer) {
    LInvoiceListQuery query;
    query.filter.type = type;
    if (start) {
        query.filter.period = kLListFilterPeriodDates;
        query.filter.dateStart = start;
        query.filter.dateEnd = end;
    }
    query.customer = customer;
    query.moneyTexts = false;
    return query;
}

// A change of the invoice's salesperson, written as an editor saves it.
void ChangeInvoice(LProfile& profile, const std::string& key, int round) {
    LInvoice invoice;
    if (LInvoiceOpen(profile, invoice, key.c_str())) {
        invoice.SetString("SalesPerson", round % 2 ? "鈴木" : "佐藤");
        invoice.Flush();
    }
}

// One record of the list saved again with another salesperson ("Description" for items).
void ChangeRecord(const LFileStoreListBase& list, const std::string& key, const char* field,
                  int round) {
    LRecord record;
    if (!key.empty() && list.Open(record, key.c_str())) {
        record.SetString(field, round % 2 ? "鈴木" : "佐藤");
        record.Flush();
    }
}

// A list's rows asked first, again, and after one of its records changed (the median of
// seven changes).
void PrintListFigures(const char* name, const std::function<void()>& rows,
                      const std::function<void(int)>& change) {
    Print((std::string(name) + ": first").c_str(), Milliseconds(rows));
    Print((std::string(name) + ": again").c_str(), MedianOf(21, rows));
    std::vector<double> afterChange;
    for (int round = 0; round < 7; ++round) {
        change(round);
        usleep(150000);
        afterChange.push_back(Milliseconds(rows));
    }
    std::sort(afterChange.begin(), afterChange.end());
    Print((std::string(name) + ": after one changed").c_str(), afterChange[3]);
}

// The list's first key, once asked: the first query of a list is measured cold.
std::string& FirstKey(std::string& key, const LSalesListRows& rows) {
    if (key.empty() && !rows.rows.empty())
        key = rows.rows.front().key;
    return key;
}

} // namespace

int main(int argc, char** argv) {
    const int invoices = argc > 1 ? atoi(argv[1]) : 20000;
    // More rounds of the request after one invoice changed, for a steadier median or a profile.
    const char* rounds = getenv("TALLION_BENCH_CHANGE_ROUNDS");
    const int changeRounds = rounds && atoi(rounds) > 0 ? atoi(rounds) : 7;
    BenchHome home;
    LProfile profile;
    const BenchBusinessMade made = BenchMakeBusiness(profile, BenchBusinessPlanFor(invoices));
    BenchPrintBusiness(stdout, made);
    // Past the file system's tick, so that the lists' folders count as settled.
    usleep(300000);

    std::string path;
    profile.GetInvoices().MakeRecordPath(path, made.unpaidInvoice.c_str());
    Print("floor: one invoice file opened, read, closed", MedianOf(21, [&] {
              char buffer[16384];
              const int descriptor = open(path.c_str(), O_RDONLY);
              if (read(descriptor, buffer, sizeof buffer) < 0)
                  perror(path.c_str());
              close(descriptor);
          }));

    Print("floor: one invoice opened as the lists open it", MedianOf(21, [&] {
              LInvoice invoice;
              LInvoiceOpen(profile, invoice, made.unpaidInvoice.c_str());
          }));

    struct Case {
        const char* name;
        LInvoiceListQuery query;
    };
    const Case cases[] = {
        {"invoice list rows, all", Query("全て", nullptr, nullptr, "")},
        {"invoice list rows, recorded, 2025", Query("記録済み", "2025-01-01", "2025-12-31", "")},
        {"invoice list rows, one customer", Query("全て", nullptr, nullptr, made.bigCustomer)},
    };
    for (const Case& c : cases) {
        const double first = Milliseconds([&] { LInvoiceListQuerySharedRows(profile, c.query); });
        Print((std::string(c.name) + ": first").c_str(), first);
        Print((std::string(c.name) + ": again").c_str(),
              MedianOf(21, [&] { LInvoiceListQuerySharedRows(profile, c.query); }));
    }
    // Each after the same pause, the wall and the CPU time: the one invoice opened as the
    // lists open it, the rows after it changed, and their like-for-like floor, the rows with
    // nothing changed (an idle process wakes to cold caches).
    std::vector<double> afterChange, afterChangeCpu, afterPause, afterPauseCpu, read, readCpu;
    const auto timed = [](std::vector<double>& wall, std::vector<double>& cpu,
                          const std::function<void()>& run) {
        double used = 0;
        wall.push_back(Milliseconds([&] { used = CpuMilliseconds(run); }));
        cpu.push_back(used);
    };
    const auto rows = [&] { LInvoiceListQuerySharedRows(profile, cases[0].query); };
    for (int round = 0; round < changeRounds; ++round) {
        usleep(150000);
        timed(read, readCpu, [&] {
            LInvoice invoice;
            LInvoiceOpen(profile, invoice, made.unpaidInvoice.c_str());
        });
        usleep(150000);
        timed(afterPause, afterPauseCpu, rows);
        ChangeInvoice(profile, made.unpaidInvoice, round);
        usleep(150000);
        timed(afterChange, afterChangeCpu, rows);
    }
    for (auto* times :
         {&afterChange, &afterChangeCpu, &afterPause, &afterPauseCpu, &read, &readCpu})
        std::sort(times->begin(), times->end());
    const int median = changeRounds / 2;
    Print("invoice list rows, all: after one invoice changed", afterChange[median]);
    Print("invoice list rows, all: again after the same pause", afterPause[median]);
    Print("floor: one invoice opened as the lists open it, after it", read[median]);
    Print("  the same, CPU: after one invoice changed", afterChangeCpu[median]);
    Print("  the same, CPU: again after the same pause", afterPauseCpu[median]);
    Print("  the same, CPU: one invoice opened, after the same pause", readCpu[median]);
    // An invoice recorded from its draft, then deleted, as the desktop and the browser do.
    std::vector<double> afterAdded, afterRemoved, deleting;
    for (int round = 0; round < 7; ++round) {
        char key[kLFixedBufferSize];
        bench_business::MakeDraftInvoice(profile, made.plan.items, key);
        LInvoiceRecord(profile, key, false, "", true);
        usleep(150000);
        afterAdded.push_back(
            Milliseconds([&] { LInvoiceListQuerySharedRows(profile, cases[0].query); }));
        deleting.push_back(Milliseconds([&] { LInvoiceDeleteKeys(profile, {key}); }));
        usleep(150000);
        afterRemoved.push_back(
            Milliseconds([&] { LInvoiceListQuerySharedRows(profile, cases[0].query); }));
    }
    std::sort(afterAdded.begin(), afterAdded.end());
    std::sort(afterRemoved.begin(), afterRemoved.end());
    Print("invoice list rows, all: after one invoice added", afterAdded[3]);
    Print("invoice list rows, all: after one invoice removed", afterRemoved[3]);
    std::sort(deleting.begin(), deleting.end());
    Print("deleting one unpaid invoice", deleting[3]);
    // A payment of an invoice that holds no amount paid, after an invoice was recorded.
    std::vector<double> afterPaid;
    std::vector<std::string> paid;
    for (int round = 0; round < 7; ++round) {
        char key[kLFixedBufferSize];
        bench_business::MakeDraftInvoice(profile, made.plan.items, key);
        LInvoiceRecord(profile, key, false, "", true);
        usleep(150000);
        LInvoiceListQuerySharedRows(profile, cases[0].query);
        bench_business::Pay(profile, bench_business::CustomerName(7), "2026-12-01", {{key, 1}}, 1);
        paid.push_back(key);
        usleep(150000);
        afterPaid.push_back(
            Milliseconds([&] { LInvoiceListQuerySharedRows(profile, cases[0].query); }));
    }
    std::sort(afterPaid.begin(), afterPaid.end());
    Print("invoice list rows, all: after one recorded, then paid", afterPaid[3]);
    // Its payment goes to the customer's other invoices.
    deleting.clear();
    for (const std::string& key : paid)
        deleting.push_back(Milliseconds([&] { LInvoiceDeleteKeys(profile, {key}); }));
    std::sort(deleting.begin(), deleting.end());
    Print("deleting one paid invoice", deleting[3]);

    Print("customer list rows",
          MedianOf(5, [&] { LCustomerListQueryRows(profile, "全て", false); }));
    LPaymentListQuery payments;
    payments.filter.type = "全て";
    Print("payment list rows", MedianOf(5, [&] { LPaymentListQueryRows(profile, payments); }));
    const LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    PrintListFigures(
        "item list rows", [&] { LItemListQueryRows(profile, ""); },
        [&](int round) { ChangeRecord(items, bench_business::ItemCode(0), "Description", round); });
    Print("item list rows, search", MedianOf(5, [&] { LItemListQueryRows(profile, "ITEM-01"); }));
    LOrderListQuery orders;
    orders.filter.type = "全て";
    std::string order;
    PrintListFigures(
        "order list rows, all", [&] { LOrderListQueryRows(profile, orders); },
        [&](int round) {
            ChangeRecord(profile.GetOrders(), FirstKey(order, LOrderListQueryRows(profile, orders)),
                         "SalesPerson", round);
        });
    LQuoteListQuery quotes;
    quotes.filter.type = "全て";
    std::string quote;
    PrintListFigures(
        "quote list rows, all", [&] { LQuoteListQueryRows(profile, quotes); },
        [&](int round) {
            ChangeRecord(profile.GetQuotes(), FirstKey(quote, LQuoteListQueryRows(profile, quotes)),
                         "SalesPerson", round);
        });
    quotes.searchWord = "ITEM-01";
    Print("quote list rows, search", MedianOf(5, [&] { LQuoteListQueryRows(profile, quotes); }));
    LCreditNoteListQuery creditNotes;
    creditNotes.filter.type = "全て";
    std::string creditNote;
    PrintListFigures(
        "credit note list rows, all", [&] { LCreditNoteListQueryRows(profile, creditNotes); },
        [&](int round) {
            ChangeRecord(profile.GetCreditNotes(),
                         FirstKey(creditNote, LCreditNoteListQueryRows(profile, creditNotes)),
                         "SalesPerson", round);
        });
    const LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers, kLListKeyField);
    PrintListFigures(
        "sales lists' customer filter", [&] { LCustomerKeys(profile, false); },
        [&](int round) {
            ChangeRecord(customers, bench_business::CustomerName(1), "Memo", round);
        });
    PrintListFigures(
        "customers' keys and contacts",
        [&] {
            LListCustomerContacts(profile);
            LCustomerKeys(profile, true);
        },
        [&](int round) {
            ChangeRecord(customers, bench_business::CustomerName(1), "Memo", round);
        });
    Print("payment dialog's invoices of the first customer", MedianOf(5, [&] {
              LSortedInvoiceList list(profile);
              list.LoadInvoices(made.bigCustomer.c_str());
          }));

    // The floor of a durable write: a small file written and flushed, then its folder.
    const std::string floorFile = std::string(profile.GetDatabaseName()) + "/fsync-floor";
    Print("floor: one small file written, flushed, folder flushed", MedianOf(7, [&] {
              const int descriptor = open(floorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
              if (write(descriptor, "floor", 5) != 5 || fsync(descriptor) != 0)
                  perror(floorFile.c_str());
              close(descriptor);
              const int folder = open(profile.GetDatabaseName(), O_RDONLY | O_DIRECTORY);
              fsync(folder);
              close(folder);
          }));
    unlink(floorFile.c_str());
    const auto recordInvoice = [&] {
        char key[kLFixedBufferSize];
        bench_business::MakeDraftInvoice(profile, made.plan.items, key);
        LInvoiceRecord(profile, key, false, "", true);
    };
    // Paid by the invoice's own customer, as the payment dialog offers its invoices.
    std::string payer;
    {
        LInvoice unpaid;
        char customer[kLFixedBufferSize] = "";
        if (LInvoiceOpen(profile, unpaid, made.unpaidInvoice.c_str()))
            unpaid.GetString("Customer", "", customer);
        payer = customer;
    }
    const auto recordPayment = [&] {
        bench_business::Pay(profile, payer, "2026-12-01", {{made.unpaidInvoice, 1}}, 1);
    };
    // A credit note recorded from its draft, then applied to an invoice of its customer
    // recorded for it; each timed alone.
    std::vector<double> creditNoteRecorded, creditNoteApplied;
    const auto creditNoteRound = [&] {
        char invoice[kLFixedBufferSize], creditNote[kLFixedBufferSize];
        bench_business::MakeDraftInvoice(profile, made.plan.items, invoice);
        LInvoiceRecord(profile, invoice, false, "", true);
        bench_business::MakeDraftCreditNote(profile, bench_business::CustomerName(7), "2026-12-01",
                                            creditNote);
        creditNoteRecorded.push_back(
            Milliseconds([&] { LCreditNoteRecord(profile, creditNote, false); }));
        creditNoteApplied.push_back(
            Milliseconds([&] { bench_business::ApplyCreditNote(profile, creditNote, invoice); }));
    };
    const auto printCreditNotes = [&](const char* recorded, const char* applied) {
        creditNoteRecorded.clear();
        creditNoteApplied.clear();
        for (int round = 0; round < 7; ++round)
            creditNoteRound();
        std::sort(creditNoteRecorded.begin(), creditNoteRecorded.end());
        std::sort(creditNoteApplied.begin(), creditNoteApplied.end());
        Print(recorded, creditNoteRecorded[3]);
        Print(applied, creditNoteApplied[3]);
    };
    Print("recording an invoice (draft to recorded)", MedianOf(7, recordInvoice));
    Print("recording a payment of one invoice (browser path)", MedianOf(7, recordPayment));
    printCreditNotes("recording a credit note (draft to recorded)",
                     "applying a credit note to one invoice");
    // The same work with no write waiting for the disk: what is not the durable writes.
    LFileMarkUnsyncedTree(profile.GetDatabaseName());
    Print("recording an invoice, writes not flushed", MedianOf(7, recordInvoice));
    Print("recording a payment, writes not flushed", MedianOf(7, recordPayment));
    printCreditNotes("recording a credit note, writes not flushed",
                     "applying a credit note, writes not flushed");
    std::vector<double> deletingUnflushed;
    for (int round = 0; round < 7; ++round) {
        char key[kLFixedBufferSize];
        bench_business::MakeDraftInvoice(profile, made.plan.items, key);
        LInvoiceRecord(profile, key, false, "", true);
        deletingUnflushed.push_back(Milliseconds([&] { LInvoiceDeleteKeys(profile, {key}); }));
    }
    std::sort(deletingUnflushed.begin(), deletingUnflushed.end());
    Print("deleting one unpaid invoice, writes not flushed", deletingUnflushed[3]);
    LFileUnmarkUnsyncedTree(profile.GetDatabaseName());

    LStringListTemplate<char> names;
    for (int i = 0; i < made.plan.customers; ++i)
        names.Add(bench_business::CustomerName(i).c_str());
    LDTPeriod period = LDTPeriod::FromDates("2024-01-01", "2026-12-31");
    Print("sales-by-customer report, three years", MedianOf(3, [&] {
              LReportCustomerSales report(profile, period, 0, true, names);
              report.GenerateReport();
          }));
    Print("sales tax report, three years", MedianOf(3, [&] {
              LReportSalesTax report(profile, period);
              report.GenerateReport();
          }));
    return 0;
}
