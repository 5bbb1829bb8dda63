// Imports at a real business's size: 50,000 customers, and 50,000 invoice lines (10,000
// invoices of 5 lines for 5 customers), each through the CSV import with the open-files
// limit at 1,024, beside the floor of writing the same records one by one through the
// record store. Each run starts from an empty list. Reported at the end: the time of each, the
// ratio of import to floor, the most files the process held open during an import (sampled every
// millisecond), and the peak resident memory of the process.
#include "app/data/LCustomer.h"
#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"
#include "app/import/ProcessImportMasterRecords.h"
#include "app/import/ProcessImportSalesDocuments.h"
#include "bench/BenchHome.h"
#include "bench/BenchTiming.h"
#include "llib/gen/LFile.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Two imports are each paired with a plain writing of the same records, and the four benchmarks
// share one business. The CSV files are made before the timed loops, from the same helpers and
// constants the plain writing uses or with matching texts. Times go into gCustomers and gInvoices,
// which main prints once the benchmarks have run. Each round ends by moving its lists away with
// the clock paused, and the next one relies on that to start empty.
constexpr int kCustomers = 50000;
constexpr int kDocuments = 10000;
constexpr int kLinesPerDocument = 5;
constexpr int kDocumentCustomers = 5;
constexpr rlim_t kOpenFilesLimit = 1024;
// Holds no comma, so it can stand unquoted as one CSV field.
constexpr const char* kAddress = "東京都千代田区丸の内1-2-3 サンプルビル5階";

// The order of the members matters: the home is constructed before the profile and destroyed after
// it.
struct Business {
    BenchHome home;
    LProfile profile;
};

Business& TheBusiness() {
    static Business business;
    return business;
}

std::string Numbered(const char* prefix, int number) {
    char text[64];
    snprintf(text, sizeof text, "%s%d", prefix, number);
    return text;
}

// The number is padded to five digits and starts at 1: i = 0 ends in 00001, i = 49999 in 50000. No
// two customers share a name, which the plain writing also uses as the record key.
std::string CustomerName(int i) {
    char name[64];
    snprintf(name, sizeof name, "株式会社サンプル商事%05d", i + 1);
    return name;
}

// For i = 12345 this gives 03-2345-6415, since 7 * 12345 = 86415. Numbers repeat after 10,000
// customers, so they cannot serve as keys.
std::string Phone(int i) {
    char phone[32];
    snprintf(phone, sizeof phone, "03-%04d-%04d", i % 10000, (i * 7) % 10000);
    return phone;
}

// The stream is local, so the file is flushed and closed on return, before an importer opens the
// path.
std::string CustomersFile() {
    const std::string path = TheBusiness().home.path + "/customers.csv";
    std::ofstream out(path);
    out << "取引先名,住所,電話番号\n";
    for (int i = 0; i < kCustomers; ++i)
        out << CustomerName(i) << "," << kAddress << "," << Phone(i) << "\n";
    return path;
}

std::string InvoicesFile() {
    const std::string path = TheBusiness().home.path + "/invoices.csv";
    std::ofstream out(path);
    out << "key,customer,date,qty,code,desc,price\n";
    for (int document = 0; document < kDocuments; ++document)
        for (int line = 0; line < kLinesPerDocument; ++line)
            out << "R" << document << ",株式会社サンプル商事" << document % kDocumentCustomers
                << ",2026-03-01," << line + 1 << ",ITEM-00" << line
                << ",事務用品 A4コピー用紙 500枚入り,1000\n";
    return path;
}

// Moves the lists a run wrote aside, so that the next starts as this one did (deleting
// 50,000 files one by one takes longer than writing them on a disk that discards freed
// blocks at once; the home's removal at the end does it).
void EmptyLists() {
    // Counts over the whole process, so each call gets a folder of its own (run1, run2 and so on)
    // and no rename meets the lists of an earlier run.
    static int runs = 0;
    const std::string folder = TheBusiness().profile.GetDatabaseName();
    const std::string aside = TheBusiness().home.path + Numbered("/run", ++runs);
    mkdir(aside.c_str(), 0700);
    // A list the run did not create has nothing to move; its rename fails without effect and the
    // loop goes on.
    for (const char* list : {"Customers", "Invoices", "Items", "SalesPerson"})
        rename((folder + "/" + list).c_str(), (aside + "/" + list).c_str());
    // Comes after the renames, so that the profile reloads with the lists already gone.
    TheBusiness().profile.Reload();
}

// The process's open files, less the one the count itself holds.
int OpenFiles() {
    DIR* folder = opendir("/proc/self/fd");
    // A count of 0 can never raise the peak, so a sample that fails leaves the figure as it was.
    if (!folder)
        return 0;
    int count = 0;
    // Skips "." and "..". With three files open the folder shows four descriptors, the fourth
    // being the one opendir holds, and the result is 3.
    while (const dirent* entry = readdir(folder))
        count += entry->d_name[0] != '.';
    closedir(folder);
    return count - 1;
}

// The most files open while it lives, and the open-files limit lowered meanwhile.
class OpenFilesWatch {
public:
    OpenFilesWatch() {
        getrlimit(RLIMIT_NOFILE, &m_limit);
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without privileges.
        const rlimit lowered{kOpenFilesLimit, m_limit.rlim_max};
        setrlimit(RLIMIT_NOFILE, &lowered);
        m_thread = std::thread([this] {
            while (!m_stop) {
                const int open = OpenFiles();
                // Only this thread writes m_peak, so the separate test and store cannot lose a
                // higher value.
                if (open > m_peak)
                    m_peak = open;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~OpenFilesWatch() {
        // The flag must be set before the join, or the join would wait forever; the join must come
        // before the thread member is destroyed, because destroying a joinable std::thread ends
        // the program.
        m_stop = true;
        m_thread.join();
        setrlimit(RLIMIT_NOFILE, &m_limit);
    }
    int Peak() const { return m_peak; }

private:
    rlimit m_limit{};
    // Atomic, as are the peak figures: the sampling thread and the owner use both at the same
    // time.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_peak{0};
    std::thread m_thread;
};

// Times in milliseconds, one entry per round: RunImport adds to import, the plain writing to
// floor. The peak is the highest over all rounds.
struct Figures {
    std::vector<double> import, floor;
    int peakOpenFiles = 0;
};
Figures gCustomers, gInvoices;

// Runs one prepared import and notes its time and peak. expectedRows counts CSV rows, not records:
// the invoice import expects 10,000 * 5 = 50,000.
void RunImport(benchmark::State& state, LProcessImportCSV& processor, int expectedRows,
               Figures& figures) {
    LProcessInterfaceVoid process;
    const auto start = BenchClock::now();
    LProcessResult result;
    {
        // The block ends the watch right after the import, so the old limit is back before
        // anything else runs. Starting and joining the thread fall within the measured time, the
        // join waiting out at most about one sleep of a millisecond.
        OpenFilesWatch watch;
        result = processor.Process(process);
        figures.peakOpenFiles = std::max(figures.peakOpenFiles, watch.Peak());
    }
    figures.import.push_back(MillisecondsSince(start));
    if (result != kLProcessDone || processor.GetImported() != expectedRows)
        state.SkipWithError("the import did not take every row");
}

void BM_ImportCustomers(benchmark::State& state) {
    const std::string path = CustomersFile();
    for (auto _ : state) {
        ProcessImportCustomers processor(TheBusiness().profile, kLCustomerCSVImportSection,
                                         kLCustomerImportFields);
        processor.SetFilePath(path.c_str());
        // name, address, phone
        processor.Assign(0, 0);
        // The first number is the import field, the second the CSV column counted from 0: here the
        // second column, the address, goes to field 3.
        processor.Assign(3, 1);
        processor.Assign(5, 2);
        RunImport(state, processor, kCustomers, gCustomers);
        state.PauseTiming();
        EmptyLists();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportCustomers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Creates and flushes one record per customer with the name, address and phone the CSV file
// carries, so both ways store the same data.
void BM_WriteCustomers(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = BenchClock::now();
        const LFileStoreListBase customers(TheBusiness().profile.GetDataStore(), kLListCustomers,
                                           kLListKeyField);
        for (int i = 0; i < kCustomers; ++i) {
            LCustomer customer;
            customers.CreateNewRecord(customer, CustomerName(i).c_str());
            customer.SetString("Name", CustomerName(i).c_str());
            customer.SetString("FullAddress", kAddress);
            customer.SetString("Phone", Phone(i).c_str());
            if (!customer.Flush()) {
                state.SkipWithError("a record could not be written");
                return;
            }
        }
        gCustomers.floor.push_back(MillisecondsSince(start));
        state.PauseTiming();
        EmptyLists();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WriteCustomers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ImportInvoiceLines(benchmark::State& state) {
    const std::string path = InvoicesFile();
    for (auto _ : state) {
        // Declared before the processor that is given them, so they outlive it.
        LStringListTemplate<char> customers, lowStock, shortDocuments;
        ProcessImportInvoices processor(TheBusiness().profile, customers, lowStock, shortDocuments,
                                        kLInvoicesCSVImportSection, kLInvoiceImportFields);
        processor.SetFilePath(path.c_str());
        // Pairs of import field and CSV column: {15, 3} takes the quantity from the fourth column,
        // {18, 6} the price from the last.
        const int columns[][2] = {{0, 0}, {2, 1}, {3, 2}, {15, 3}, {16, 4}, {17, 5}, {18, 6}};
        for (const auto& pair : columns)
            processor.Assign(pair[0], pair[1]);
        RunImport(state, processor, kDocuments * kLinesPerDocument, gInvoices);
        state.PauseTiming();
        EmptyLists();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportInvoiceLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The floor: the same invoices written one record each through the store.
void BM_WriteInvoices(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = BenchClock::now();
        const LFileStoreListBase& invoices = TheBusiness().profile.GetInvoices();
        for (int document = 0; document < kDocuments; ++document) {
            const std::string key = Numbered("R", document);
            // The same cycle as in the CSV file: five customers in turn, document 7 going to
            // number 2.
            const std::string customer =
                Numbered("株式会社サンプル商事", document % kDocumentCustomers);
            LInvoice invoice;
            invoices.CreateNewRecord(invoice, key.c_str());
            invoice.SetString("Customer", customer.c_str());
            invoice.SetString("Date", "2026-03-01");
            for (int line = 0; line < kLinesPerDocument; ++line) {
                const std::string code = Numbered("ITEM-00", line);
                invoice.SetString(LQVItemField(line, "Qty"), std::to_string(line + 1).c_str());
                invoice.SetString(LQVItemField(line, "Code"), code.c_str());
                invoice.SetString(LQVItemField(line, "Description"),
                                  "事務用品 A4コピー用紙 500枚入り");
                invoice.SetInt64(LQVItemField(line, "UnitValue"), 1000);
            }
            // Set once per invoice, after its lines, and flushed with them as a single record.
            invoice.SetInt("ItemCount", kLinesPerDocument);
            if (!invoice.Flush()) {
                state.SkipWithError("a record could not be written");
                return;
            }
        }
        gInvoices.floor.push_back(MillisecondsSince(start));
        state.PauseTiming();
        EmptyLists();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WriteInvoices)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Prints nothing unless both medians are above zero, which also keeps the division sound when a
// filter has left out one of the pair. An import of 3000 ms against a floor of 2000 ms gives ratio
// 1.50.
void Report(const char* what, const Figures& figures) {
    const double import = Median(figures.import), floor = Median(figures.floor);
    if (import > 0 && floor > 0)
        std::printf("%s: import %.0f ms, floor (one by one) %.0f ms, ratio %.2f; at most "
                    "%d files open (limit %d)\n",
                    what, import, floor, import / floor, figures.peakOpenFiles,
                    static_cast<int>(kOpenFilesLimit));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Creates the business here, so that its set-up does not fall into the first benchmark.
    TheBusiness();
    benchmark::RunSpecifiedBenchmarks();
    Report("50,000 customers", gCustomers);
    Report("50,000 invoice lines (10,000 invoices)", gInvoices);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 204800 prints as 200 MB. The peak covers the whole
    // process, the plain writing included.
    std::printf("peak resident memory of the process: %.0f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
