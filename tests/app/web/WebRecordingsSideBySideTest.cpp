// Recordings of unrelated documents side by side (not run by CI:
// bench/web_recordings_side_by_side.sh runs it on an optimised build): 1, 2, 4 and 8 browser
// sessions at once (TALLION_BENCH_CLIENTS), each opening the invoice editor and recording a new
// invoice for its own customer, over and over for TALLION_BENCH_SECONDS; then each editing
// and recording again an invoice of its own. For each: recordings a second, the median and
// 90th percentile of one POST of 記録, and the service's CPU per recording (its editor's GET
// and its POST); one client is the floor, beside one fsynced file write and the load. Every
// post is checked: a failed one is printed, and the case fails.
#include "app/data/LDocumentClaim.h"
#include "app/data/LProfile.h"
#include "bench/BenchBusiness.h"
#include "llib/gen/LFileUpdateLock.h"
#include "tests/app/web/WebInvoicePagesFixture.h"
#include "tests/app/web/WebLoadFigures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using web_kit::Encode;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The recorded invoices' keys.
std::set<std::string> InvoiceKeys() {
    LProfile business;
    std::set<std::string> keys;
    for (const auto& entry :
         std::filesystem::directory_iterator(business.GetInvoices().GetListFolder()))
        if (entry.path().extension() == ".dat" && entry.path().filename().string()[0] != '.')
            keys.insert(entry.path().stem().string());
    return keys;
}

long long RevisionOf(const std::string& key) {
    LProfile business;
    LInvoice invoice;
    return business.GetInvoices().Open(invoice, key.c_str()) ? LDocumentGetRevision(invoice) : -1;
}

// One small record written as the store writes one: a new file flushed, renamed in place,
// the folder flushed. The median of 21.
double FsyncFloorMs() {
    LProfile business;
    const std::string folder = business.GetInvoices().GetListFolder();
    std::vector<double> times;
    const std::string text(400, 'x');
    for (int i = 0; i < 21; ++i) {
        const auto start = Clock::now();
        LTemporaryFile file;
        if (!file.Write(folder.c_str(), text.data(), text.size(), 0666) ||
            !file.MoveOver((folder + "/.floor").c_str()))
            return -1;
        LFileFlushFolder(folder.c_str());
        times.push_back(MillisecondsSince(start));
    }
    std::filesystem::remove(folder + "/.floor");
    return web_kit::SpreadOf(times).median;
}

class WebRecordingsSideBySideTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        m_formHeader = {
            {"213", "2026-03-15"},           {"115", Encode("1$売掛け（日数）")}, {"117", "30"},
            {"123", Encode("0$デフォルト")}, {"215", Encode("0$無し")},           {"138", "0"}};
    }

    // What one run of clients side by side did.
    struct Run {
        int posts = 0;
        int failed = 0;
        double seconds = 0;
        double cpuMs = 0;
        std::vector<double> postMs;
    };

    // Each client, on its own thread and session, opens the editor and posts 記録 until the
    // time is up: a new invoice for its customer, or (edited non-empty) an edit of its invoice.
    Run RunClients(const std::vector<web_kit::WebClient*>& clients,
                   const std::vector<std::string>& edited, double seconds) {
        Run run;
        std::mutex mutex;
        const pid_t service = Service().Pid();
        const double cpuBefore = web_kit::ProcessCpuMs(service);
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::duration<double>(seconds);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < clients.size(); ++i)
            threads.emplace_back([&, i] {
                web_kit::WebClient& client = *clients[i];
                const std::string customer = CustomerOf(i);
                int failures = 0;
                for (int n = 0; Clock::now() < deadline && failures < 3; ++n) {
                    const std::string page =
                        edited.empty()
                            ? "invoiceprop?onok=invoicelist&oncancel=invoicelist&dialogtype=invoice"
                            : "invoiceprop?type=recorded&onok=invoicelist&oncancel=invoicelist&id=" +
                                  Encode(edited[i]);
                    const web_kit::Response editor = client.Get(page);
                    const std::string copy = CopyOf(editor);
                    // An edit changes its total each time, so that the balance moves.
                    const std::string price = n % 2 ? "1,200" : "1,000";
                    const std::string form =
                        web_kit::EditorSubmit("記録") + "&" +
                        Form(copy, customer, {"2|ITEM-001|部品|" + price, "1||作業|500"}) +
                        "&onok=invoicelist";
                    const auto posted = Clock::now();
                    const web_kit::Response answer =
                        copy.empty() ? web_kit::Response{} : client.Post("invoiceprop", form);
                    const double ms = MillisecondsSince(posted);
                    // The list, or first the question about the customer's free payments.
                    const bool recorded =
                        answer.status == 200 &&
                        (answer.body.find("window.location = 'invoicelist'") != std::string::npos ||
                         answer.body.find("window.location = 'invoiceapplypayment") !=
                             std::string::npos);
                    std::lock_guard<std::mutex> guard(mutex);
                    if (recorded) {
                        ++run.posts;
                        run.postMs.push_back(ms);
                        continue;
                    }
                    ++run.failed;
                    ++failures;
                    printf("!! client %zu: %s failed (GET %d, POST %d): %.300s\n", i,
                           copy.empty() ? "the editor" : "記録", editor.status, answer.status,
                           (copy.empty() ? editor.body : answer.body).c_str());
                    fflush(stdout);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        run.seconds = MillisecondsSince(start) / 1000;
        run.cpuMs = web_kit::ProcessCpuMs(service) - cpuBefore;
        return run;
    }

    static std::string CustomerOf(size_t client) {
        return bench_business::CustomerName(10 + static_cast<int>(client));
    }

    void Print(const char* what, int clients, const Run& run, const Run& floor) {
        const web_kit::Spread spread = web_kit::SpreadOf(run.postMs);
        const double rate = run.seconds > 0 ? run.posts / run.seconds : 0;
        const double floorRate = floor.seconds > 0 ? floor.posts / floor.seconds : 0;
        printf("## %s, %d client%s: %d recorded in %.1f s, %.1f a second (%.2fx one client); "
               "POST median %.1f ms, p90 %.1f ms (%.2fx one client's median); service CPU per "
               "recording %.1f ms; %d failed\n",
               what, clients, clients == 1 ? "" : "s", run.posts, run.seconds, rate,
               floorRate > 0 ? rate / floorRate : 0, spread.median, spread.p90,
               floor.postMs.empty() ? 0 : spread.p90 / web_kit::SpreadOf(floor.postMs).median,
               run.posts ? run.cpuMs / run.posts : 0, run.failed);
        fflush(stdout);
    }
};

TEST_F(WebRecordingsSideBySideTest, DISABLED_DifferentCustomers) {
    const BenchBusinessMade made = BenchMakeBusinessSizedByEnvironment();
    ASSERT_TRUE(StartService()) << Service().Errors();
    const char* secondsText = getenv("TALLION_BENCH_SECONDS");
    const double seconds = secondsText ? atof(secondsText) : 8;
    std::vector<int> counts;
    std::istringstream countsText(getenv("TALLION_BENCH_CLIENTS") ? getenv("TALLION_BENCH_CLIENTS")
                                                                  : "1 2 4 8");
    for (int count; countsText >> count;)
        if (count > 0)
            counts.push_back(count);
    ASSERT_FALSE(counts.empty());
    const int most = *std::max_element(counts.begin(), counts.end());
    // Each its own session, from the loopback address the rate limits leave alone.
    std::vector<web_kit::WebClient> clients;
    for (int i = 0; i < most; ++i)
        clients.push_back(SignedIn("admin@example.jp"));
    printf("## service pid %d; one fsynced file write %.2f ms\n", static_cast<int>(Service().Pid()),
           FsyncFloorMs());
    fflush(stdout);
    if (const char* pause = getenv("TALLION_BENCH_PAUSE"))
        sleep(static_cast<unsigned>(atoi(pause)));

    // The first count's clients, the first two, ...
    const auto running = [&](int count) {
        std::vector<web_kit::WebClient*> first;
        for (int i = 0; i < count; ++i)
            first.push_back(&clients[static_cast<size_t>(i)]);
        return first;
    };
    // New invoices; one warming round first (the kept facts, the editor's first page), whose
    // failed posts fail the run as well.
    int failed = RunClients(running(1), {}, 1).failed;
    Run floor;
    for (int count : counts) {
        const std::set<std::string> before = InvoiceKeys();
        printf("-- load average before: %s\n", web_kit::LoadAverage().c_str());
        const Run run = RunClients(running(count), {}, seconds);
        const size_t added = InvoiceKeys().size() - before.size();
        if (added != static_cast<size_t>(run.posts)) {
            printf("!! %d recordings answered, %zu invoices added\n", run.posts, added);
            ++failed;
        }
        if (count == counts.front())
            floor = run;
        Print("new invoices", count, run, floor);
        failed += run.failed;
    }

    // Edits: each client's newest invoice of its customer.
    std::vector<std::string> edited(static_cast<size_t>(most));
    {
        LProfile business;
        for (const std::string& key : InvoiceKeys()) {
            LInvoice invoice;
            if (!business.GetInvoices().Open(invoice, key.c_str()))
                continue;
            char customer[kLFixedBufferSize];
            invoice.GetString("Customer", "", customer);
            for (int i = 0; i < most; ++i)
                if (CustomerOf(i) == customer &&
                    (edited[i].empty() || atoll(key.c_str()) > atoll(edited[i].c_str())))
                    edited[i] = key;
        }
    }
    for (const std::string& key : edited)
        ASSERT_FALSE(key.empty());
    for (int count : counts) {
        std::vector<long long> revisions;
        for (int i = 0; i < count; ++i)
            revisions.push_back(RevisionOf(edited[i]));
        printf("-- load average before: %s\n", web_kit::LoadAverage().c_str());
        const std::vector<std::string> theirs(edited.begin(), edited.begin() + count);
        const Run run = RunClients(running(count), theirs, seconds);
        long long advanced = 0;
        for (int i = 0; i < count; ++i)
            advanced += RevisionOf(edited[i]) - revisions[i];
        if (advanced != run.posts) {
            printf("!! %d edits answered, the invoices' revisions went %lld up\n", run.posts,
                   advanced);
            ++failed;
        }
        if (count == counts.front())
            floor = run;
        Print("edits of different invoices", count, run, floor);
        failed += run.failed;
    }
    printf("## load average after: %s; business: %d invoices\n", web_kit::LoadAverage().c_str(),
           made.plan.invoices);
    EXPECT_EQ(failed, 0) << "posts failed";
}

} // namespace
