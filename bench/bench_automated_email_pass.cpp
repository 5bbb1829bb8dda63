// One pass of the automated e-mail thread over a business of 2,000 customers, 5,000
// quotes and 10,000 invoices with every switch on and the statement step due, but no
// quote inside its window and no customer or invoice overdue: the pass reads every record
// and sends nothing. Beside it the floor, the same record files opened, read and closed.
// Then 100 due statements e-mailed to an SMTP server on loopback, in statements a second.
#include "app/data/LDocuments.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/net/LAutomatedEmailThread.h"
#include "app/net/LStatementEmail.h"
#include "bench/BenchCustomers.h"
#include "bench/BenchHome.h"
#include "bench/BenchSMTPSink.h"
#include "bench/BenchSalesDocuments.h"
#include "bench/BenchTiming.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LIPAddress.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kCustomers = 2000;
constexpr int kQuotes = 5000;
constexpr int kInvoices = 10000;
constexpr int kStatements = 100;
// The pass may take up to this many times the floor; it decides only the word printed at the end,
// not the exit code.
constexpr double kAllowedRatio = 2.0;
// 2027-06-01 12:00 UTC: the quotes of 2026 are past their 30-day window and the
// invoices of 2027-05-20 are not yet due.
constexpr time_t kNow = 1811851200;

void SetOption(LProfile& profile, const char* record, const char* field, const char* value) {
    LRecord options;
    LOptionRecordOpen(profile, options, record);
    options.SetString(field, value);
}

// The member order matters: home comes first, so HOME and the XDG folders point into the temporary
// folder before the profile is constructed, and that folder is removed only after the other
// members are destroyed.
struct Business {
    BenchHome home;
    SMTPSink sink;
    LProfile profile;
    std::vector<std::string> folders;
    Business() {
        LClockSetFixedTime(kNow);
        LIPSetLocalFQDN("localhost");
        // The sink's port differs from run to run, so the host setting is put together here, after
        // the sink has been constructed.
        std::string host = "127.0.0.1:" + std::to_string(sink.Port());
        LUserSettingSetString("Email", "DefaultsSet", "1");
        LUserSettingSetString("Email", "SendDirect", "0");
        LUserSettingSetString("Email", "UseSMTPHost", "1");
        LUserSettingSetString("Email", "MailSMTPHost", host.c_str());
        LUserSettingSetString("Email", "ReplyToEmail", "office@abc.example.test");
        SetOption(profile, "Company", "Name", "ABC");
        SetOption(profile, "Quote", "AutomatedFollowUp", "1");
        SetOption(profile, "Quote", "AutomatedExpiry", "30");
        SetOption(profile, "Company", "AutomatedStatement", "1");
        SetOption(profile, "Company", "AutomatedStatementType", "2");
        folders.push_back(BenchWriteCustomers(profile, kCustomers, [](LCustomer& customer, int) {
            customer.SetString("Balance", "0");
        }));
        folders.push_back(BenchWriteSalesDocuments<LQuote>(profile.GetQuotes(), kQuotes, 1, 5));
        // The callback runs after the writer's own fields and before the flush, so its date
        // replaces the 2026 one. With 30 days' terms an invoice of 2027-05-20 falls due on
        // 2027-06-19, after the fixed clock, while the latest quote date, 2026-12-28, plus 30 days
        // is 2027-01-27, well before it.
        folders.push_back(BenchWriteSalesDocuments<LInvoice>(
            profile.GetInvoices(), kInvoices, 1, 5, [](LInvoice& invoice, int) {
                invoice.SetString("Date", "2027-05-20");
                invoice.SetString("PaymentTermsDays", "30");
            }));
    }
};

// Built on the first call, by whichever benchmark runs first, and shared by the rest. Each
// benchmark calls it ahead of its loop, so writing the 17,000 records is not timed.
Business& TheBusiness() {
    static Business business;
    return business;
}

double gPass = 0, gFloor = 0, gStatementsPerSecond = 0;

// Calls RunPass directly and times it on the benchmark's own thread. The median goes to gPass for
// main to compare with the floor.
void BM_AutomatedEmailPass(benchmark::State& state) {
    Business& business = TheBusiness();
    LAutomatedEmailThread thread;
    std::vector<double> runs;
    for (auto _ : state) {
        state.PauseTiming();
        // Cleared before every run so that the statement step is due each time and not just in the
        // first; the write is kept out of both the library's timing and the median.
        SetOption(business.profile, "Company", "LastAutoStatement", "");
        state.ResumeTiming();
        const BenchClock::time_point start = BenchClock::now();
        if (!thread.RunPass())
            state.SkipWithError("the pass was stopped");
        runs.push_back(MillisecondsSince(start));
    }
    gPass = Median(runs);
    state.counters["median_ms"] = gPass;
}

// Reads the three folders the business recorded while it was written, so the floor covers the same
// 17,000 files as the pass; a different count marks the benchmark as failed.
void BM_PlainWalkFloor(benchmark::State& state) {
    Business& business = TheBusiness();
    std::vector<double> runs;
    for (auto _ : state) {
        const BenchClock::time_point start = BenchClock::now();
        int count = 0;
        for (const std::string& folder : business.folders)
            count += BenchReadEveryRecordFile(folder);
        runs.push_back(MillisecondsSince(start));
        if (count != kCustomers + kQuotes + kInvoices)
            state.SkipWithError("a folder did not hold every record file");
    }
    gFloor = Median(runs);
    state.counters["median_ms"] = gFloor;
}

void BM_EmailDueStatements(benchmark::State& state) {
    Business& business = TheBusiness();
    LProfile statements;
    // A database of its own under the same home keeps these 100 customers out of the folders that
    // the floor counts, while the mail settings made by TheBusiness still apply.
    statements.SetDatabaseName((business.home.path + "/statements").c_str());
    SetOption(statements, "Company", "Name", "ABC");
    const std::string folder = BenchWriteCustomers(statements, kStatements);
    std::vector<std::string> keys;
    for (int i = 0; i < kStatements; ++i) {
        char name[64];
        // Must match the name format in BenchWriteCustomers, where the name is also the record's
        // key: i = 0 gives the name ending in 00001.
        snprintf(name, sizeof name, "株式会社サンプル商事%05d", i + 1);
        keys.push_back(name);
    }
    for (auto _ : state) {
        for (const std::string& key : keys) {
            LStatementPrinterData data(statements, key.c_str());
            data.sortByDate = true;
            data.sortAscending = true;
            LProcessInterfaceVoid process;
            char error[kLFixedBufferSize];
            if (LCustomerEmailStatement(statements, key.c_str(), "office@example.test",
                                        LPrint::PaperSize(0), process, data,
                                        error) != kLProcessDone) {
                state.SkipWithError(error);
                return;
            }
        }
    }
    // The library divides the count by the elapsed time, which is wall time here because of
    // UseRealTime: 100 statements in 2 seconds would show as 50.
    state.counters["statements/s"] =
        benchmark::Counter(double(state.iterations()) * kStatements, benchmark::Counter::kIsRate);
    gStatementsPerSecond = double(state.iterations()) * kStatements;
}

// With five iterations the median is the third of the sorted times, so one slow run, such as a
// first one with cold caches, does not set the figure.
BENCHMARK(BM_AutomatedEmailPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainWalkFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EmailDueStatements)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter on the command line can leave either median at 0, so the summary is printed only
    // when both were measured, which also avoids dividing by zero. For example, 300 ms over a
    // floor of 200 ms gives 1.50, "within".
    if (gPass > 0 && gFloor > 0)
        std::printf("one pass over %d customers, %d quotes and %d invoices: %.1f ms, floor "
                    "%.1f ms, ratio %.2f (%s %.0f)\n",
                    kCustomers, kQuotes, kInvoices, gPass, gFloor, gPass / gFloor,
                    gPass / gFloor <= kAllowedRatio ? "within" : "not within", kAllowedRatio);
    return 0;
}
