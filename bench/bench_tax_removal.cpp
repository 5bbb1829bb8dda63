// Taking one removed tax out of the recorded documents: 10,000 invoices of 5 lines (one line
// of the removed tax each) over 2,000 customers, every invoice rewritten and every
// customer's balance moved once. Beside it the floor: each of the same files opened, read,
// written back in place and closed; and a second floor, what any write that never tears a
// file costs: each file locked and read, a new file written beside it and renamed over it,
// and the file system flushed once at the end. The business is copied afresh and flushed to
// the disk before each run, outside the timing. Medians of the runs, and the ratios to both
// floors at the end.
#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"
#include "app/data/LTaxRemoval.h"
#include "bench/BenchCustomers.h"
#include "bench/BenchHome.h"
#include "bench/BenchSalesDocuments.h"
#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kInvoices = 10000;
constexpr int kLinesPerInvoice = 5;
constexpr int kCustomers = 2000;
constexpr const char* kRemovedTax = "軽減";

// The pristine business, written once per run; each benchmark run works on a copy.
struct Business {
    Business() {
        pristine = profile.GetDatabaseName();
        BenchWriteCustomers(profile, kCustomers,
                            [](LCustomer& customer, int) { customer.SetString("Balance", "0"); });
        BenchWriteSalesDocuments<LInvoice>(
            profile.GetInvoices(), kInvoices, 100001, kLinesPerInvoice,
            [](LInvoice& invoice, int i) {
                char customer[64];
                snprintf(customer, sizeof customer, "株式会社サンプル商事%05d", i % kCustomers + 1);
                invoice.SetString("Customer", customer);
                invoice.SetString(LQVItemField(0, "TaxName"), kRemovedTax);
                invoice.SetString(LQVItemField(0, "VATAmount"), "80");
                for (int line = 1; line < kLinesPerInvoice; ++line)
                    invoice.SetString(LQVItemField(line, "VATAmount"), "200");
                invoice.SetInt("TaxAmountCount", 2);
                invoice.SetString("TaxAmountName1", kRemovedTax);
                invoice.SetString("TaxAmount1", "80");
                invoice.SetString("TaxAmountName2", "消費税");
                invoice.SetString("TaxAmount2", "800");
            });
        work = std::string(home.path) + "/work";
    }
    // A fresh copy of the business's lists at work.
    void Refresh() {
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
        for (const char* list : {"Invoices", "Customers", "Misc"})
            std::filesystem::copy(pristine + "/" + list, work + "/" + list,
                                  std::filesystem::copy_options::recursive);
        // On the disk, as a business's records are: a run that replaces them frees their
        // blocks, one that writes in place does not.
        const int folder = open(work.c_str(), O_RDONLY | O_DIRECTORY);
        syncfs(folder);
        close(folder);
    }
    BenchHome home;
    LProfile profile;
    std::string pristine;
    std::string work;
};

Business& TheBusiness() {
    static Business business;
    return business;
}

double gRemoval = 0, gFloor = 0, gSafeFloor = 0;

// Each record file opened, read, written back whole and closed.
int ReadWriteEveryRecordFile(const std::string& folder) {
    char buffer[16384];
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const int descriptor = open(entry.path().c_str(), O_RDWR);
        const ssize_t length = read(descriptor, buffer, sizeof buffer);
        if (length > 0)
            benchmark::DoNotOptimize(pwrite(descriptor, buffer, size_t(length), 0));
        close(descriptor);
        ++count;
    }
    return count;
}

// Each record file locked and read, its content written to a new file in the folder and
// renamed over it.
int ReplaceEveryRecordFile(const std::string& folder) {
    char buffer[16384];
    int count = 0;
    const std::string temporary = folder + "/.~bench";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const int descriptor = open(entry.path().c_str(), O_RDONLY);
        flock(descriptor, LOCK_EX);
        const ssize_t length = read(descriptor, buffer, sizeof buffer);
        const int replacement = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (length > 0)
            benchmark::DoNotOptimize(write(replacement, buffer, size_t(length)));
        close(replacement);
        rename(temporary.c_str(), entry.path().c_str());
        close(descriptor);
        ++count;
    }
    return count;
}

void BM_TaxRemoval(benchmark::State& state) {
    Business& business = TheBusiness();
    std::vector<double> runs;
    for (auto _ : state) {
        state.PauseTiming();
        business.Refresh();
        LProfile work;
        work.SetDatabaseName(business.work.c_str());
        LProcessInterfaceVoid quiet;
        state.ResumeTiming();
        const BenchClock::time_point start = BenchClock::now();
        const bool done = LTaxRemoveFromDocuments(quiet, work, kRemovedTax, kLTaxRemovalDeleted);
        runs.push_back(MillisecondsSince(start));
        if (!done)
            state.SkipWithError("the removal failed");
    }
    gRemoval = Median(runs);
    state.counters["median_ms"] = gRemoval;
}
BENCHMARK(BM_TaxRemoval)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Times walk over a fresh copy of the business at each iteration (walk answers the record
// files it handled) and answers the median.
template <class Walk>
double MedianOfFloorRuns(benchmark::State& state, Walk walk) {
    Business& business = TheBusiness();
    std::vector<double> runs;
    for (auto _ : state) {
        state.PauseTiming();
        business.Refresh();
        state.ResumeTiming();
        const BenchClock::time_point start = BenchClock::now();
        const int count = walk(business.work);
        runs.push_back(MillisecondsSince(start));
        if (count != kInvoices + kCustomers)
            state.SkipWithError("the folders did not hold every record file");
    }
    const double median = Median(runs);
    state.counters["median_ms"] = median;
    return median;
}

void BM_PlainReadWrite(benchmark::State& state) {
    gFloor = MedianOfFloorRuns(state, [](const std::string& work) {
        return ReadWriteEveryRecordFile(work + "/Invoices") +
               ReadWriteEveryRecordFile(work + "/Customers");
    });
}
BENCHMARK(BM_PlainReadWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SafeReplace(benchmark::State& state) {
    gSafeFloor = MedianOfFloorRuns(state, [](const std::string& work) {
        const int count = ReplaceEveryRecordFile(work + "/Invoices") +
                          ReplaceEveryRecordFile(work + "/Customers");
        const int folder = open(work.c_str(), O_RDONLY | O_DIRECTORY);
        syncfs(folder);
        close(folder);
        return count;
    });
}
BENCHMARK(BM_SafeReplace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gRemoval > 0 && gFloor > 0 && gSafeFloor > 0)
        std::printf("%d invoices of %d lines, %d customers: removal median %.1f ms, plain "
                    "open/read/write %.1f ms, ratio %.1f; locked replace by rename %.1f ms, "
                    "ratio %.1f\n",
                    kInvoices, kLinesPerInvoice, kCustomers, gRemoval, gFloor, gRemoval / gFloor,
                    gSafeFloor, gRemoval / gSafeFloor);
    return 0;
}
