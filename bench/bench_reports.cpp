// The reports over a business of 10,000 invoices of 5 lines, 2,000 customers, 5,000
// payments and 300 credit notes: the invoices report, the aging report and the cash-basis
// sales tax report generated, each beside the floor of a plain open, read and close of
// the record files it reads. Then the report window, offscreen, filling its list with the
// 10,000 rows of the invoices report. Medians of the runs, and the ratios at the end.
#include "app/data/LDTPeriod.h"
#include "app/data/LDocuments.h"
#include "app/data/LPayment.h"
#include "app/data/LProfile.h"
#include "app/desktop/LReportView.h"
#include "app/print/LReportAging.h"
#include "app/print/LReportDocuments.h"
#include "app/print/LReportSalesTax.h"
#include "bench/BenchHome.h"
#include "bench/BenchQtMain.h"
#include "bench/BenchSalesDocuments.h"
#include "bench/BenchTiming.h"
#include "bench/BenchWindowFill.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kInvoices = 10000;
constexpr int kLinesPerInvoice = 5;
constexpr int kCustomers = 2000;
constexpr int kPayments = 5000;
constexpr int kCreditNotes = 300;
constexpr int kFirstInvoice = 100001;

std::string CustomerName(int i) {
    char name[64];
    snprintf(name, sizeof name, "株式会社サンプル商事%04d", i % kCustomers);
    return name;
}

// The business, in a home of its own, written once per run.
struct Business {
    Business() {
        LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers, kLListKeyField);
        for (int i = 0; i < kCustomers; ++i) {
            LRecord customer;
            customers.CreateNewRecord(customer, CustomerName(i).c_str());
            customer.SetString("Balance", "11000");
            customer.Flush();
            names.Add(CustomerName(i).c_str());
        }
        invoiceFolder = BenchWriteSalesDocuments<LInvoice>(
            profile.GetInvoices(), kInvoices, kFirstInvoice, kLinesPerInvoice,
            [](LInvoice& invoice, int i) {
                invoice.SetString("Customer", CustomerName(i).c_str());
                invoice.SetString("AmountPaid", i < kPayments ? "5000" : "0");
                invoice.SetString("TaxAmountCount", "1");
                invoice.SetString("TaxAmount1", "1000");
                invoice.SetString("TaxAmountName1", "消費税");
            });
        LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
        for (int i = 0; i < kPayments; ++i) {
            LPayment payment;
            payments.CreateNewRecord(payment, std::to_string(i + 1).c_str());
            char date[16];
            snprintf(date, sizeof date, "2026-%.2d-%.2d", i % 12 + 1, i % 28 + 1);
            payment.SetString("Customer", CustomerName(i).c_str());
            payment.SetString("Date", date);
            payment.SetString("Amount", "5000");
            payment.SetString("PaymentMethod", "振込");
            payment.SetString("InvoiceNumber", std::to_string(kFirstInvoice + i).c_str());
            payment.SetString("InvoiceAmounts", "\"5000\"");
            payment.Flush();
        }
        paymentFolder = payments.GetListFolder();
        creditNoteFolder = BenchWriteSalesDocuments<LCreditNote>(
            profile.GetCreditNotes(), kCreditNotes, 1, 1, [](LCreditNote& note, int i) {
                note.SetString("Customer", CustomerName(i * 7).c_str());
                note.SetString("InvoiceNumbers", "");
                note.SetString("InvoiceAmounts", "");
                note.SetString("TaxAmountCount", "1");
                note.SetString("TaxAmount1", "100");
                note.SetString("TaxAmountName1", "消費税");
            });
        period = LDTPeriod::FromDates("2026-01-01", "2026-12-31");
    }
    BenchHome home;
    LProfile profile;
    LStringListTemplate<char> names;
    LDTPeriod period;
    std::string invoiceFolder, paymentFolder, creditNoteFolder;
};

Business& TheBusiness() {
    static Business business;
    return business;
}

// The medians of each benchmark's runs, in milliseconds.
double gInvoices = 0, gAging = 0, gCashTax = 0, gWalkInvoices = 0, gWalkPayments = 0,
       gWalkCreditNotes = 0, gWindowFill = 0;

template <class Make>
void RunReport(benchmark::State& state, double& median, int expectedCount, Make make) {
    median = BenchMedianOf(state, "the report did not count what it should", [&] {
        auto report = make(TheBusiness());
        report->GenerateReport();
        return report->iCount == expectedCount;
    });
}

void BM_InvoicesReport(benchmark::State& state) {
    RunReport(state, gInvoices, kInvoices, [](Business& b) {
        return std::make_unique<LReportInvoices>(b.profile, b.period, 7, false, b.names);
    });
}
BENCHMARK(BM_InvoicesReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

void BM_AgingReport(benchmark::State& state) {
    RunReport(state, gAging, kCustomers, [](Business& b) {
        return std::make_unique<LReportAccountsReceivableAgingReport>(b.profile, 6, false, b.names);
    });
}
BENCHMARK(BM_AgingReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

void BM_CashSalesTaxReport(benchmark::State& state) {
    RunReport(state, gCashTax, 1, [](Business& b) {
        return std::make_unique<QVReportCashSalesTax>(b.profile, b.period);
    });
}
BENCHMARK(BM_CashSalesTaxReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

// The floors: every record file of each folder read once.
void BM_PlainWalkInvoices(benchmark::State& state) {
    gWalkInvoices = BenchPlainWalkMedian(state, TheBusiness().invoiceFolder, kInvoices);
}
BENCHMARK(BM_PlainWalkInvoices)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

void BM_PlainWalkPayments(benchmark::State& state) {
    gWalkPayments = BenchPlainWalkMedian(state, TheBusiness().paymentFolder, kPayments);
}
BENCHMARK(BM_PlainWalkPayments)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

void BM_PlainWalkCreditNotes(benchmark::State& state) {
    gWalkCreditNotes = BenchPlainWalkMedian(state, TheBusiness().creditNoteFolder, kCreditNotes);
}
BENCHMARK(BM_PlainWalkCreditNotes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

void BM_ReportWindowFill(benchmark::State& state) {
    Business& b = TheBusiness();
    LReportInvoices report(b.profile, b.period, 7, false, b.names);
    report.GenerateReport();
    // The rows and the totals line.
    gWindowFill = BenchWindowFillMedian<LReportViewWindow>(state, kLReportViewList, kInvoices + 1,
                                                           {}, report);
}
BENCHMARK(BM_ReportWindowFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    RunQtBenchmarks(argc, argv);
    // The invoices report reads the invoices; the aging report the invoices and the credit
    // notes; the cash-basis report the payments twice, the invoices they pay and the credit
    // notes.
    const double agingFloor = gWalkInvoices + gWalkCreditNotes;
    const double cashFloor = 2 * gWalkPayments + gWalkInvoices / 2 + gWalkCreditNotes;
    if (gWalkInvoices > 0)
        std::printf("invoices report %.1f ms (floor %.1f, ratio %.2f); aging %.1f ms (floor "
                    "%.1f, ratio %.2f); cash-basis sales tax %.1f ms (floor %.1f, ratio %.2f)\n",
                    gInvoices, gWalkInvoices, gInvoices / gWalkInvoices, gAging, agingFloor,
                    gAging / agingFloor, gCashTax, cashFloor, gCashTax / cashFloor);
    if (gWindowFill > 0)
        std::printf("report window fill of %d rows median %.1f ms\n", kInvoices + 1, gWindowFill);
    return 0;
}
