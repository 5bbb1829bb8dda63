// Invoices e-mailed without a window, as the automated e-mail thread sends them: 100
// one-page invoices through LInvoiceEmail to an SMTP server on loopback (texts built,
// PDF rendered into a temporary file, message dispatched, file deleted, send logged).
// Beside it the two floors of the same work: the 100 PDFs rendered only, and 100 PDFs
// rendered beforehand sent through the dispatcher only. At the end the output layer's
// share: what the full run takes beyond the sum of the floors.
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/net/LDocumentEmailTexts.h"
#include "app/net/LDocumentSend.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LReportPDF.h"
#include "bench/BenchHome.h"
#include "bench/BenchSMTPSink.h"
#include "bench/BenchTiming.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmailSend.h"
#include "llib/net/LIPAddress.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Three benchmarks work on one shared business with 100 invoices, mail settings that point at the
// local sink, and one customer. Each hands its work for a single invoice to Rounds, which times it
// and leaves the median round in that benchmark's global. main runs them and then sets the full
// round against the sum of the two floors. The printed share therefore needs the three to run in
// one process, over the same invoices.
constexpr int kInvoices = 100;
constexpr int kFirstKey = 10001;
constexpr const char* kRecipient = "yamada@example.test";
// A fraction of the floors' sum. The printed text spells out the same limit as "10 %", so the two
// have to change together.
constexpr double kAllowedShare = 0.10;

void SetOption(LProfile& profile, const char* record, const char* field, const char* value) {
    LRecord options;
    LOptionRecordOpen(profile, options, record);
    options.SetString(field, value);
}

// Key(0) is "10001" and Key(99) is "10100".
std::string Key(int i) {
    return std::to_string(kFirstKey + i);
}

// Members are constructed in declaration order, so the home exists before the sink and the
// profile, and the sink can already give its port when the constructor body runs.
struct Business {
    BenchHome home;
    SMTPSink sink;
    LProfile profile;
    Business() {
        LIPSetLocalFQDN("localhost");
        std::string host = "127.0.0.1:" + std::to_string(sink.Port());
        LUserSettingSetString("Email", "DefaultsSet", "1");
        LUserSettingSetString("Email", "SendDirect", "0");
        LUserSettingSetString("Email", "UseSMTPHost", "1");
        LUserSettingSetString("Email", "MailSMTPHost", host.c_str());
        LUserSettingSetString("Email", "ReplyToEmail", "office@abc.example.test");
        SetOption(profile, "Options", "CurrencySymbol", "¥");
        SetOption(profile, "Options", "CurrencyDigits", "0");
        profile.Reload();
        SetOption(profile, "Company", "Name", "ABC");
        SetOption(profile, "Company", "Address", "東京都千代田区丸の内1-2-3");
        LRecord customer;
        // The record's key is the same text that WriteInvoice stores in each invoice's Customer
        // field, so a change to one needs the other.
        LFileStoreListBase(profile.GetDataStore(), kLListCustomers)
            .CreateNewRecord(customer, "山田商店");
        customer.SetString("Email", kRecipient);
        customer.Flush();
        for (int i = 0; i < kInvoices; ++i)
            WriteInvoice(Key(i).c_str(), i);
    }
    // Quantities are 1, 2 and 3 at one unit value, so invoice 0 sums to 1200 * 6 = 7200 and stores
    // a Total of 720000, a hundred times that. Invoice 1 gives 1237 * 6 = 7422 and 742200. A
    // change to the lines needs the Total formula changed too.
    void WriteInvoice(const char* key, int i) {
        LRecord invoice;
        LFileStoreListBase(profile.GetDataStore(), kLListInvoices).CreateNewRecord(invoice, key);
        for (int line = 0; line < 3; ++line) {
            // Codes do not repeat across invoices: i = 2, line = 1 gives ITEM-7, and the last is
            // ITEM-299.
            invoice.SetString(LQVItemField(line, "Code"),
                              ("ITEM-" + std::to_string(i * 3 + line)).c_str());
            invoice.SetString(LQVItemField(line, "Description"), "ボールペン 黒 0.5mm 10本入り");
            invoice.SetFloat(LQVItemField(line, "Qty"), 1 + line);
            invoice.SetInt64(LQVItemField(line, "UnitValue"), 1200 + 37 * i);
            invoice.SetString(LQVItemField(line, "TaxName"), "消費税");
        }
        invoice.SetInt("ItemCount", 3);
        invoice.SetString("Customer", "山田商店");
        invoice.SetString("Date", "2024-05-10");
        invoice.SetInt64("Total", 720000 + 22200 * i);
        invoice.Flush();
    }
};

// Built on the first call. The benchmarks call this before Rounds, so the set-up stays out of the
// timings.
Business& TheBusiness() {
    static Business business;
    return business;
}

// The wall time of each benchmark's rounds of 100, in seconds.
double gFullRound = 0, gRenderRound = 0, gDispatchRound = 0;

// Times one round of the work for each invoice; per-invoice times into the median.
template <class Work>
void Rounds(benchmark::State& state, double& round, Work work) {
    // With 5 iterations, each gathers 500 samples and rounds gathers 5.
    std::vector<double> each, rounds;
    for (auto _ : state) {
        auto roundStart = std::chrono::steady_clock::now();
        for (int i = 0; i < kInvoices; ++i) {
            auto start = std::chrono::steady_clock::now();
            // SkipWithError marks the run as failed but does not leave the loops, so the remaining
            // invoices are still attempted.
            if (!work(i))
                state.SkipWithError("an invoice was not done");
            each.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        rounds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - roundStart).count());
    }
    // Written through the reference to the caller's global, which stays 0 if that benchmark is not
    // run.
    round = Median(rounds);
    // kIsRate divides the count by the elapsed time: 500 invoices in 2 seconds show as 250.
    state.counters["messages/s"] =
        benchmark::Counter(double(state.iterations()) * kInvoices, benchmark::Counter::kIsRate);
    state.counters["median_ms"] = Median(each) * 1000;
}

void BM_EmailInvoices(benchmark::State& state) {
    Business& business = TheBusiness();
    Rounds(state, gFullRound, [&](int i) {
        char error[kLFixedBufferSize];
        return LInvoiceEmail(business.profile, Key(i).c_str(), "", false, false, false, nullptr,
                             error);
    });
}

// One path serves every invoice, and its removal is timed because the full run deletes its file as
// well.
void BM_RenderFloor(benchmark::State& state) {
    Business& business = TheBusiness();
    std::string path = business.home.path + "/floor.pdf";
    Rounds(state, gRenderRound, [&](int i) {
        LInvoicePrinterData data(business.profile, Key(i).c_str());
        bool written = LReportWritePDF(path.c_str(), data);
        std::remove(path.c_str());
        return written;
    });
}

// All PDFs are written before Rounds starts, so only the dispatch is timed.
void BM_DispatchFloor(benchmark::State& state) {
    Business& business = TheBusiness();
    std::vector<std::string> paths;
    for (int i = 0; i < kInvoices; ++i) {
        paths.push_back(business.home.path + "/ABC-請求書-" + Key(i) + ".pdf");
        LInvoicePrinterData data(business.profile, Key(i).c_str());
        LReportWritePDF(paths.back().c_str(), data);
    }
    char subject[kLFixedBufferSize];
    LStringLongTemplate<char> body;
    // The texts come from the first invoice and serve all 100 messages, so building them is not in
    // this floor and counts towards the output layer's share.
    LInvoiceEmailSubjectAndMessage(business.profile, Key(0).c_str(), "", subject, body);
    Rounds(state, gDispatchRound, [&](int i) {
        const char* attachments[] = {paths[i].c_str()};
        LEmailSendProcess job;
        job.recipients = kRecipient;
        job.subject = subject;
        job.textBody = body.c_str();
        job.attachments = attachments;
        job.attachmentCount = 1;
        job.SetFromAddress("office@abc.example.test");
        LProcessInterfaceVoid process;
        return Process(process, job) == kLProcessDone;
    });
}

// Real time is used because waiting for the server does not show up as CPU time of this thread.
BENCHMARK(BM_EmailInvoices)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RenderFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DispatchFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double floors = gRenderRound + gDispatchRound;
    // A filter on the command line can leave these at 0, and the test also prevents a division by
    // zero. A full round of 1.05 s against floors of 0.6 s and 0.4 s gives a share of 0.05,
    // printed as 5.0 % and "under". The share does not affect the exit code.
    if (gFullRound > 0 && floors > 0) {
        double share = (gFullRound - floors) / floors;
        std::printf("100 invoices: %.1f ms e-mailed, floors %.1f ms rendered + %.1f ms "
                    "dispatched = %.1f ms; output layer adds %.1f %% (%s 10 %%)\n",
                    gFullRound * 1000, gRenderRound * 1000, gDispatchRound * 1000, floors * 1000,
                    share * 100, share < kAllowedShare ? "under" : "not under");
    }
    return 0;
}
