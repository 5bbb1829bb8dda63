// The CSV import of invoices: a file of 10,000 rows (2,000 documents of 5 lines, 5
// customers) into a business of 10,000 invoices, the staged work (every row, and the
// balances of the touched customers) and the commit reported apart. Beside it the floor: a
// plain loop that writes the same 2,000 invoices of 5 lines through the record store.
// Medians of the runs, and the ratio of the whole import to the floor at the end.
#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"
#include "app/import/ProcessImportSalesDocuments.h"
#include "bench/BenchHome.h"
#include "bench/BenchSalesDocuments.h"
#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kInvoices = 10000;
constexpr int kDocuments = 2000;
constexpr int kLinesPerDocument = 5;
constexpr int kCustomers = 5;
constexpr const char* kSavingStatus = "インポートしたデータを保存しています...";

struct Business {
    Business() { BenchWriteSalesDocuments<LInvoice>(profile.GetInvoices(), kInvoices, 100001, 5); }
    BenchHome home;
    LProfile profile;
};

Business& TheBusiness() {
    static Business business;
    return business;
}

// The file of one run, its keys unique to the run.
std::string WriteFile(int run) {
    const std::string path = TheBusiness().home.path + "/import" + std::to_string(run) + ".csv";
    std::ofstream out(path);
    out << "key,customer,date,qty,code,desc,price\n";
    for (int document = 0; document < kDocuments; ++document)
        for (int line = 0; line < kLinesPerDocument; ++line)
            out << "R" << run << "-" << document << ",株式会社サンプル商事" << document % kCustomers
                << ",2026-03-01," << line + 1 << ",ITEM-00" << line
                << ",事務用品 A4コピー用紙 500枚入り,1000\n";
    return path;
}

// Notes when the rows are done and the commit begins.
class SplitProcess : public LProcessInterfaceVoid {
public:
    void SetStatus(const char* text, int) override {
        if (strcmp(text, kSavingStatus) == 0)
            split = BenchClock::now();
    }
    BenchClock::time_point split;
};

std::vector<double> gStaged, gCommit, gWhole, gFloor;
int gRun = 0;

void BM_CSVImport(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = WriteFile(++gRun);
        LStringListTemplate<char> customers, lowStock, shortDocuments;
        ProcessImportInvoices processor(TheBusiness().profile, customers, lowStock, shortDocuments,
                                        kLInvoicesCSVImportSection, kLInvoiceImportFields);
        processor.SetFilePath(path.c_str());
        const int columns[][2] = {{0, 0}, {2, 1}, {3, 2}, {15, 3}, {16, 4}, {17, 5}, {18, 6}};
        for (const auto& pair : columns)
            processor.Assign(pair[0], pair[1]);
        SplitProcess process;
        state.ResumeTiming();
        const auto start = BenchClock::now();
        const LProcessResult result = processor.Process(process);
        const auto end = BenchClock::now();
        if (result != kLProcessDone || processor.GetImported() != kDocuments * kLinesPerDocument) {
            state.SkipWithError("the import did not take every row");
            return;
        }
        gStaged.push_back(std::chrono::duration<double, std::milli>(process.split - start).count());
        gCommit.push_back(std::chrono::duration<double, std::milli>(end - process.split).count());
        gWhole.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
}
BENCHMARK(BM_CSVImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floor: the same documents written one record each through the store.
void BM_PlainWrites(benchmark::State& state) {
    for (auto _ : state) {
        const int run = ++gRun;
        const auto start = BenchClock::now();
        const LFileStoreListBase& invoices = TheBusiness().profile.GetInvoices();
        for (int document = 0; document < kDocuments; ++document) {
            const std::string key = "F" + std::to_string(run) + "-" + std::to_string(document);
            LInvoice invoice;
            invoices.CreateNewRecord(invoice, key.c_str());
            invoice.SetString("Customer", "株式会社サンプル商事0");
            invoice.SetString("Date", "2026-03-01");
            for (int line = 0; line < kLinesPerDocument; ++line) {
                invoice.SetString(LQVItemField(line, "Qty"), std::to_string(line + 1).c_str());
                invoice.SetString(LQVItemField(line, "Code"), "ITEM-001");
                invoice.SetString(LQVItemField(line, "Description"),
                                  "事務用品 A4コピー用紙 500枚入り");
                invoice.SetInt64(LQVItemField(line, "UnitValue"), 1000);
            }
            invoice.SetInt("ItemCount", kLinesPerDocument);
            if (!invoice.Flush()) {
                state.SkipWithError("a record could not be written");
                return;
            }
        }
        gFloor.push_back(MillisecondsSince(start));
    }
}
BENCHMARK(BM_PlainWrites)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double floor = Median(gFloor), whole = Median(gWhole);
    if (floor > 0 && whole > 0)
        std::printf("%d rows (%d documents) into %d invoices: staged work median %.0f ms, commit "
                    "%.0f ms, whole import %.0f ms; plain writes %.0f ms; ratio %.1f\n",
                    kDocuments * kLinesPerDocument, kDocuments, kInvoices, Median(gStaged),
                    Median(gCommit), whole, floor, whole / floor);
    return 0;
}
