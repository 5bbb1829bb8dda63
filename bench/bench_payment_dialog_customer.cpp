// Choosing a customer in the payment dialog over a business of 10,000 invoices of 500
// customers: the dialog reckons the customer's balance, loads the customer's invoices
// (a walk of every invoice file) and shows them. Beside it the floor: a plain open, read
// and close of each invoice file. Medians of the runs, and their ratio at the end.
#include "app/data/LBusinessStore.h"
#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"
#include "app/desktop/LPaymentDialog.h"
#include "app/layouts/DlgGendlgPAYMENT.h"
#include "bench/BenchHome.h"
#include "bench/BenchQtMain.h"
#include "bench/BenchSalesDocuments.h"
#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kInvoices = 10000;
constexpr int kCustomers = 500;
constexpr int kLinesPerInvoice = 5;
constexpr int kChooseTimer = 1;

std::string CustomerName(int i) {
    char name[64];
    snprintf(name, sizeof name, "株式会社サンプル商事%04d", i % kCustomers);
    return name;
}

// The business, in a home of its own, written once per run.
struct Business {
    Business() {
        folder = BenchWriteSalesDocuments<LInvoice>(
            profile.GetInvoices(), kInvoices, 100001, kLinesPerInvoice,
            [](LInvoice& invoice, int) { invoice.SetString("AmountPaid", "0"); });
        LAppDataBaseList<LRecord> customers(profile, kLListCustomers);
        for (int i = 0; i < kCustomers; ++i) {
            LRecord customer;
            customers.CreateNewRecord(customer, CustomerName(i).c_str());
            customer.SetString("Name", CustomerName(i).c_str());
            customer.Flush();
        }
    }
    BenchHome home;
    LProfile profile;
    std::string folder;
};

Business& TheBusiness() {
    static Business business;
    return business;
}

// A new payment dialog that, once on screen, chooses one customer in its list as the user
// does, times what the choice runs, counts the rows shown and closes.
class TimedPaymentDialog : public LPaymentDialog {
public:
    TimedPaymentDialog(LProfile& business, char* key, std::string customer)
        : LPaymentDialog(business, key, "", "", false), m_customer(std::move(customer)) {}

    void InitDialog() override {
        LPaymentDialog::InitDialog();
        TimerSet(kChooseTimer, 0);
    }
    void EvTimer(int id) override {
        if (id != kChooseTimer)
            return LPaymentDialog::EvTimer(id);
        PDLSetCurSel(kIdPaymentCustomer, m_customer.c_str());
        const BenchClock::time_point start = BenchClock::now();
        Command(kCmPaymentCustomerChanged, 0);
        milliseconds = MillisecondsSince(start);
        rows = LVGetCount(kIdPaymentInvoices);
        PostCommand(kCmCancel);
    }

    double milliseconds = 0;
    int rows = -1;

private:
    std::string m_customer;
};

double gChoose = 0, gPlainWalk = 0;

void BM_ChooseCustomer(benchmark::State& state) {
    std::vector<double> runs;
    int run = 0;
    for (auto _ : state) {
        char key[kLFixedBufferSize] = {};
        TimedPaymentDialog dialog(TheBusiness().profile, key, CustomerName(run++ * 37));
        dialog.Open(nullptr);
        runs.push_back(dialog.milliseconds);
        if (dialog.rows != kInvoices / kCustomers)
            state.SkipWithError("the dialog did not show the customer's invoices");
    }
    gChoose = Median(runs);
    state.counters["median_ms"] = gChoose;
}
BENCHMARK(BM_ChooseCustomer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// The floor: every invoice file read once.
void BM_PlainWalk(benchmark::State& state) {
    gPlainWalk = BenchPlainWalkMedian(state, TheBusiness().folder, kInvoices);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    RunQtBenchmarks(argc, argv);
    if (gChoose > 0 && gPlainWalk > 0)
        std::printf("%d invoices of %d customers: choosing a customer median %.1f ms, plain "
                    "walk %.1f ms (ratio %.1f)\n",
                    kInvoices, kCustomers, gChoose, gPlainWalk, gChoose / gPlainWalk);
    return 0;
}
