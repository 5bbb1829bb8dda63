// Load figures of the browser's pages over a business as a real one is (bench/BenchBusiness.h;
// not run by CI: bench/web_business_load.sh runs it on an optimised build). For each invoice
// list page (all, recorded in 2025, one customer's) under wrk, then a static file of the
// page's size from the same server in the same run: requests a second, latency and the
// service's CPU per answer. Then one request at a time, with nothing changed and after one
// invoice changed, one added and one removed; recording an invoice from the browser's editor
// and a payment from its dialog; and the service's memory before, after the runs and 30 s
// later. The recordings alone: WebBusinessLoadTest.DISABLED_RecordingOnly.
#include "app/data/LDocuments.h"
#include "app/data/LInvoiceDeleteJob.h"
#include "app/data/LProfile.h"
#include "bench/BenchBusiness.h"
#include "tests/app/web/WebInvoicePagesFixture.h"
#include "tests/app/web/WebLoadFigures.h"
#include "tests/app/web/kit/WebPageText.h"
#include "tests/common/CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

using web_kit::Encode;

using web_kit::LoadAverage;
using web_kit::ProcessCpuMs;
using web_kit::ThreadsCpuMs;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

template <class Run>
double Milliseconds(Run&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

class WebBusinessLoadTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        m_formHeader = {
            {"213", "2026-03-15"},           {"115", Encode("1$売掛け（日数）")}, {"117", "30"},
            {"123", Encode("0$デフォルト")}, {"215", Encode("0$無し")},           {"138", "0"}};
    }
    // wrk on one target, with the service's CPU per answer.
    void Wrk(const std::string& target, const std::string& cookie) {
        const char* duration = getenv("TALLION_WRK_DURATION");
        const char* cpus = getenv("TALLION_WRK_CPUS");
        const std::string command = std::string("taskset -c ") + (cpus ? cpus : "0,1") +
                                    " wrk --latency -t2 -c64 -d" + (duration ? duration : "10s") +
                                    " -H '" + cookie + "' '" + Url(target) + "' 2>&1";
        const std::string load = LoadAverage();
        const double before = ProcessCpuMs(Service().Pid());
        const std::string output = tallion_test::CommandOutput(command);
        const double used = ProcessCpuMs(Service().Pid()) - before;
        const double requests = web_kit::WrkRequests(output);
        printf("== %s\n-- load average before: %s\n%s   CPU per request: %.3f ms\n", target.c_str(),
               load.c_str(), output.c_str(), requests > 0 ? used / requests : 0.0);
        fflush(stdout);
    }
    // Whether a recording's answer sends the browser on to the list; a failure is printed.
    static bool Succeeded(const char* what, const web_kit::Response& answer) {
        if (answer.status == 200 &&
            answer.body.find("window.location = 'invoicelist'") != std::string::npos)
            return true;
        printf("!! %s failed (status %d): %.300s\n", what, answer.status, answer.body.c_str());
        fflush(stdout);
        return false;
    }
    // The stored records of a list of the business.
    static size_t RecordCount(const char* list) {
        LProfile business;
        const LFileStoreListBase records(business.GetDataStore(), list, kLListKeyField);
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(records.GetListFolder()))
            count += entry.path().extension() == ".dat" &&
                     entry.path().filename().string()[0] != '.';
        return count;
    }
    // The POST of 記録 to its answer: an invoice from the browser's editor, then a payment of
    // one open invoice from the payment dialog. A strace of the service can find where they
    // begin by the access of "recording-begins".
    void RecordFromTheBrowser(web_kit::WebClient& admin, const BenchBusinessMade& made) {
        access("recording-begins", F_OK);
        const size_t invoicesBefore = RecordCount(kLListInvoices);
        const size_t paymentsBefore = RecordCount(kLListPayments);
        int failed = 0;
        // Each kind's times, and the service's CPU summed over them but the first, which may
        // make the kept facts (its clock ticks are coarse).
        struct Timed {
            std::vector<double> times;
            double cpu = 0;
        } editors, invoices, payments, creditNotes;
        const auto timed = [this](Timed& kind, const std::function<void()>& request) {
            const double before = ProcessCpuMs(Service().Pid());
            const double time = Milliseconds(request);
            if (!kind.times.empty())
                kind.cpu += ProcessCpuMs(Service().Pid()) - before;
            kind.times.push_back(time);
        };
        for (int i = 0; i < 9; ++i) {
            web_kit::Response editor;
            timed(editors, [&] {
                editor = admin.Get(
                    "invoiceprop?onok=invoicelist&oncancel=invoicelist&dialogtype=invoice");
            });
            const std::string copy = CopyOf(editor);
            ASSERT_FALSE(copy.empty());
            const std::string form = Form(copy, bench_business::CustomerName(3),
                                          {"2|ITEM-001|部品|1,000", "1||作業|500"}) +
                                     "&onok=invoicelist";
            web_kit::Response answer;
            timed(invoices, [&] {
                answer = admin.Post("invoiceprop", web_kit::EditorSubmit("記録") + "&" + form);
            });
            failed += !Succeeded("an invoice", answer);
        }
        // The payment dialog's customers: none first, then every customer's key in order.
        LProfile business;
        LInvoice unpaid;
        ASSERT_TRUE(business.GetInvoices().Open(unpaid, made.unpaidInvoice.c_str()));
        char name[kLFixedBufferSize];
        unpaid.GetString("Customer", "", name);
        int index = 1;
        while (index <= made.plan.customers && bench_business::CustomerName(index - 1) < name)
            ++index;
        const std::string customer = std::to_string(index) + "$" + name;
        for (int i = 0; i < 9; ++i) {
            // The once-only id the dialog's page issues to the session, as a browser posts it.
            const std::string formId = web_kit::HiddenValue(
                admin.Get("paymentprop?onok=invoicelist&oncancel=invoicelist&invid=" +
                          Encode(made.unpaidInvoice)),
                "formid");
            const std::string form = "id=&formid=" + Encode(formId) + "&1001=2026-03-15&1005=" +
                                     Encode(customer) + "&1004=" + Encode(made.unpaidInvoice) +
                                     "&1002=1&1003=" + Encode("3$銀行振込み") +
                                     "&1008=&submit=" + Encode("記録");
            web_kit::Response answer;
            timed(payments, [&] { answer = admin.Post("paymentprop?onok=invoicelist", form); });
            failed += !Succeeded("a payment", answer);
        }
        // A new credit note's editor lists every invoice to copy from.
        for (int i = 0; i < 9; ++i)
            timed(creditNotes, [&] {
                EXPECT_EQ(
                    admin.Get("creditnoteprop?onok=creditnotelist&dialogtype=creditnote").status,
                    200);
            });
        // Each answer said so; the records say so too.
        const size_t invoicesAdded = RecordCount(kLListInvoices) - invoicesBefore;
        const size_t paymentsAdded = RecordCount(kLListPayments) - paymentsBefore;
        if (invoicesAdded != invoices.times.size() || paymentsAdded != payments.times.size()) {
            printf("!! %zu invoices and %zu payments recorded of %zu and %zu posted\n",
                   invoicesAdded, paymentsAdded, invoices.times.size(), payments.times.size());
            ++failed;
        }
        EXPECT_EQ(failed, 0) << "recordings failed";
        const auto cpu = [](const Timed& kind) {
            return kind.cpu / static_cast<double>(kind.times.size() - 1);
        };
        printf("## browser recording (POST to answer): median %.2f ms; a payment %.2f ms; the "
               "invoice editor opened (GET) %.2f ms; a credit note's editor opened %.2f ms\n"
               "## service CPU per request, in the same order: %.2f, %.2f, %.2f, %.2f ms\n",
               Median(invoices.times), Median(payments.times), Median(editors.times),
               Median(creditNotes.times), cpu(invoices), cpu(payments), cpu(editors),
               cpu(creditNotes));
        fflush(stdout);
    }
};

// What an unchanged list costs while other users have editors open: each in a session of
// its own, editing one recorded invoice and a new order, quote and credit note
// (TALLION_BENCH_OPEN_EDITORS, "0,5,15,45" when unset). At each count, for each list page
// (the invoice, order, quote and credit note lists): the service's CPU of one request at a
// time, then the page and a static file of its bytes under wrk (the floor), with the ratios
// of their CPU per request and requests a second; and for each editor, the service's CPU of
// opening it one at a time beside that of a static file of its page's bytes. The service
// runs on TALLION_WRK_SERVICE_CPUS ("2,3").
class WebListEditorsLoad {
public:
    struct WrkRun {
        double perSecond = 0;
        double cpuPerRequest = 0;
        std::string latency;
    };

    static std::vector<int> EditorCounts() {
        const char* text = getenv("TALLION_BENCH_OPEN_EDITORS");
        std::vector<int> counts;
        std::string list = text && *text ? text : "0,5,15,45";
        for (size_t at = 0; at < list.size();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            counts.push_back(atoi(list.substr(at, comma - at).c_str()));
            at = comma + 1;
        }
        return counts;
    }
    static void PinService(pid_t service) {
        const char* cpus = getenv("TALLION_WRK_SERVICE_CPUS");
        tallion_test::CommandOutput(std::string("taskset -a -p -c ") + (cpus ? cpus : "2,3") + " " +
                                    std::to_string(service) + " 2>&1");
    }
    static WrkRun Wrk(const std::string& url, const std::string& cookie, pid_t service) {
        const char* duration = getenv("TALLION_WRK_DURATION");
        const char* cpus = getenv("TALLION_WRK_CPUS");
        const std::string command = std::string("taskset -c ") + (cpus ? cpus : "0,1") +
                                    " wrk --latency -t2 -c64 -d" + (duration ? duration : "10s") +
                                    " -H '" + cookie + "' '" + url + "' 2>&1";
        const double before = ProcessCpuMs(service);
        const std::string output = tallion_test::CommandOutput(command);
        const double used = ProcessCpuMs(service) - before;
        WrkRun run;
        const double requests = web_kit::WrkRequests(output);
        if (const size_t at = output.find("Requests/sec:"); at != std::string::npos)
            run.perSecond = atof(output.c_str() + at + 13);
        run.cpuPerRequest = requests > 0 ? used / requests : 0;
        if (const size_t at = output.find("50%"); at != std::string::npos)
            run.latency = output.substr(at, output.find('\n', at) - at);
        // A run with failed requests tells no truth.
        EXPECT_EQ(output.find("Non-2xx"), std::string::npos) << output;
        EXPECT_EQ(output.find("Socket errors"), std::string::npos) << output;
        EXPECT_GT(requests, 0) << output;
        return run;
    }
};

TEST_F(WebBusinessLoadTest, DISABLED_ListWithOpenEditors) {
    const BenchBusinessMade made = BenchMakeBusinessSizedByEnvironment();
    ASSERT_TRUE(StartService()) << Service().Errors();
    const pid_t service = Service().Pid();
    WebListEditorsLoad::PinService(service);
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string cookie = "Cookie: tallion_sess=" + admin.Cookie("tallion_sess");
    const std::vector<std::string> pages = {
        "invoicelist",
        "invoicelist?type=all",
        "invoicelist?type=all&filtercustomer=" + Encode(made.bigCustomer),
        "orderlist?type=all",
        "quotelist?type=all",
        "creditnotelist?type=all",
    };
    const char* const newEditors[] = {"orderprop", "quoteprop", "creditnoteprop"};
    // The recorded invoices the editors open, one each.
    std::vector<std::string> invoices;
    {
        LProfile business;
        LForEachRecord<LRecord>(business.GetInvoices(), [&](LRecord& invoice) {
            invoices.push_back(invoice.GetPrimaryKey());
            return invoices.size() < 100;
        });
    }
    std::filesystem::create_directories(SharedFolder() + "/Web");
    std::vector<web_kit::WebClient> editors;
    for (const int count : WebListEditorsLoad::EditorCounts()) {
        while (static_cast<int>(editors.size()) < count) {
            editors.push_back(SignedIn("admin@example.jp"));
            const std::string id = invoices[editors.size() % invoices.size()];
            ASSERT_FALSE(
                CopyOf(editors.back().Get("invoiceprop?type=recorded&oldrate=false&id=" + id))
                    .empty());
            for (const char* editor : newEditors)
                ASSERT_FALSE(CopyOf(editors.back().Get(editor)).empty()) << editor;
        }
        for (size_t i = 0; i < pages.size(); ++i) {
            // Made once; then asked unchanged.
            const web_kit::Response page = admin.Get(pages[i]);
            ASSERT_EQ(page.status, 200) << pages[i];
            std::vector<double> cpu;
            for (int request = 0; request < 101; ++request) {
                const double before = ThreadsCpuMs(service);
                ASSERT_EQ(admin.Get(pages[i]).status, 200);
                cpu.push_back(ThreadsCpuMs(service) - before);
            }
            const std::string floor = "editorsfloor" + std::to_string(i) + ".html";
            std::ofstream(SharedFolder() + "/Web/" + floor, std::ios::binary) << page.body;
            const std::string load = LoadAverage();
            const auto list = WebListEditorsLoad::Wrk(Url(pages[i]), cookie, service);
            const auto file = WebListEditorsLoad::Wrk(Url(floor), cookie, service);
            printf("## %d editors open, %s (%zu bytes): service CPU per unchanged request %.3f ms "
                   "one at a time; under wrk %.0f/s (CPU %.3f ms), static file of its bytes "
                   "%.0f/s (CPU %.3f ms): CPU %.2fx the file, requests/s %.2fx; load %s\n"
                   "##   latency %s | file %s\n",
                   count, pages[i].c_str(), page.body.size(), Median(cpu), list.perSecond,
                   list.cpuPerRequest, file.perSecond, file.cpuPerRequest,
                   file.cpuPerRequest > 0 ? list.cpuPerRequest / file.cpuPerRequest : 0.0,
                   list.perSecond > 0 ? file.perSecond / list.perSecond : 0.0, load.c_str(),
                   list.latency.c_str(), file.latency.c_str());
            fflush(stdout);
        }
        // Opening each editor anew, beside a static file of its page's bytes.
        for (const char* editor : {"invoiceprop", "orderprop", "quoteprop", "creditnoteprop"}) {
            std::vector<double> cpu, fileCpu;
            std::string body;
            for (int request = 0; request < 21; ++request) {
                const double before = ThreadsCpuMs(service);
                const web_kit::Response page = admin.Get(editor);
                cpu.push_back(ThreadsCpuMs(service) - before);
                ASSERT_FALSE(CopyOf(page).empty()) << editor;
                body = page.body;
            }
            const std::string floor = std::string("editorfloor-") + editor + ".html";
            std::ofstream(SharedFolder() + "/Web/" + floor, std::ios::binary) << body;
            for (int request = 0; request < 21; ++request) {
                const double before = ThreadsCpuMs(service);
                ASSERT_EQ(admin.Get(floor).status, 200);
                fileCpu.push_back(ThreadsCpuMs(service) - before);
            }
            printf("## %d editors open, opening %s (%zu bytes): service CPU %.3f ms one at a "
                   "time, static file of its bytes %.3f ms: %.2fx the file\n",
                   count, editor, body.size(), Median(cpu), Median(fileCpu),
                   Median(fileCpu) > 0 ? Median(cpu) / Median(fileCpu) : 0.0);
            fflush(stdout);
        }
    }
}

TEST_F(WebBusinessLoadTest, DISABLED_RealBusinessUnderWrk) {
    const BenchBusinessMade made = BenchMakeBusinessSizedByEnvironment();
    ASSERT_TRUE(StartService()) << Service().Errors();
    const pid_t service = Service().Pid();
    const double rssStart = web_kit::SettledRssMb(service);
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string cookie = "Cookie: tallion_sess=" + admin.Cookie("tallion_sess");
    const std::vector<std::string> pages = {
        "invoicelist?type=all",
        "invoicelist?type=recorded&filterperiod=1&filterdatestart=2025-01-01&filterdateend="
        "2025-12-31",
        "invoicelist?type=all&filtercustomer=" + Encode(made.bigCustomer),
    };
    // The kept facts: what one request of each page, one at a time, leaves. The pages are
    // written to TALLION_BENCH_PAGES when given, to compare two builds' pages.
    const char* pagesFolder = getenv("TALLION_BENCH_PAGES");
    for (size_t i = 0; i < pages.size(); ++i) {
        const web_kit::Response page = admin.Get(pages[i]);
        ASSERT_EQ(page.status, 200) << pages[i];
        if (pagesFolder)
            std::ofstream(std::string(pagesFolder) + "/page" + std::to_string(i) + ".html",
                          std::ios::binary)
                << page.body;
    }
    // With every sortable column both ways, and a later page.
    for (int column = 0; pagesFolder && column < 9; ++column)
        for (const char* order : {"&bAsc=1", "&bAsc=0&page=3"}) {
            const std::string target = pages[0] + "&iCol=" + std::to_string(column) + order;
            std::ofstream(std::string(pagesFolder) + "/sorted" + std::to_string(column) +
                              (order[6] == '1' ? "a" : "d") + ".html",
                          std::ios::binary)
                << admin.Get(target).body;
        }
    const double rssFacts = web_kit::SettledRssMb(service);
    printf("## service pid %d\n", static_cast<int>(service));
    fflush(stdout);
    std::filesystem::create_directories(SharedFolder() + "/Web");
    for (size_t i = 0; i < pages.size(); ++i) {
        const web_kit::Response page = admin.Get(pages[i]);
        ASSERT_EQ(page.status, 200) << pages[i];
        const std::string floor = "floor" + std::to_string(i) + ".html";
        std::ofstream(SharedFolder() + "/Web/" + floor, std::ios::binary) << page.body;
        printf("## %s: %zu bytes, %zu rows\n", pages[i].c_str(), page.body.size(),
               web_kit::Count(page.body, "<tr><td "));
        Wrk(pages[i], cookie);
        Wrk(floor, cookie);
    }
    const double rssAfter = web_kit::ProcessRssMb(service);

    // One request at a time: nothing changed, then after one invoice changed (written by this
    // process, another than the service's), past the file system's tick. Each request after a
    // change follows a pause, so a request with nothing changed after the same pause is its
    // like-for-like floor (an idle service wakes to cold caches).
    // Beside each, the service's CPU for it: a wall time past it waited to be run.
    std::vector<double> unchanged, paused, changed, reads;
    std::vector<double> unchangedCpu, pausedCpu, changedCpu;
    const auto request = [&](std::vector<double>& times, std::vector<double>& cpu) {
        const double before = ThreadsCpuMs(service);
        times.push_back(Milliseconds([&] { admin.Get(pages[0]); }));
        cpu.push_back(ThreadsCpuMs(service) - before);
    };
    for (int i = 0; i < 21; ++i)
        request(unchanged, unchangedCpu);
    {
        LProfile business;
        for (int i = 0; i < 9; ++i) {
            usleep(200000);
            request(paused, pausedCpu);
            LInvoice invoice;
            reads.push_back(Milliseconds(
                [&] { business.GetInvoices().Open(invoice, made.unpaidInvoice.c_str()); }));
            invoice.SetString("SalesPerson", i % 2 ? "鈴木" : "佐藤");
            ASSERT_TRUE(invoice.Flush());
            usleep(200000);
            request(changed, changedCpu);
        }
    }
    printf("## one request: unchanged %.2f ms, after one invoice changed %.2f ms, one invoice "
           "read %.3f ms\n## one request after the same pause: unchanged %.2f ms\n"
           "## service CPU of one request: unchanged %.2f ms, after the same pause %.2f ms, "
           "after one invoice changed %.2f ms\n",
           Median(unchanged), Median(changed), Median(reads), Median(paused), Median(unchangedCpu),
           Median(pausedCpu), Median(changedCpu));
    // After one invoice recorded from its draft, and after it was deleted again, by this
    // process.
    std::vector<double> added, removed;
    // The service's CPU for those requests alone, summed (its clock ticks are coarse).
    double addedCpu = 0, removedCpu = 0;
    const auto timed = [&](std::vector<double>& times, double& cpu) {
        const double before = ProcessCpuMs(Service().Pid());
        times.push_back(Milliseconds([&] { admin.Get(pages[0]); }));
        cpu += ProcessCpuMs(Service().Pid()) - before;
    };
    {
        LProfile business;
        for (int i = 0; i < 9; ++i) {
            char key[kLFixedBufferSize];
            ASSERT_TRUE(bench_business::MakeDraftInvoice(business, made.plan.items, key));
            ASSERT_TRUE(LInvoiceRecord(business, key, false, "", true));
            usleep(200000);
            timed(added, addedCpu);
            LInvoiceDeleteKeys(business, {key});
            usleep(200000);
            timed(removed, removedCpu);
        }
    }
    printf("## one request: after one invoice added %.2f ms (service CPU %.2f ms), after one "
           "removed %.2f ms (service CPU %.2f ms)\n",
           Median(added), addedCpu / static_cast<double>(added.size()), Median(removed),
           removedCpu / static_cast<double>(removed.size()));

    RecordFromTheBrowser(admin, made);
    sleep(30);
    const double rssLater = web_kit::ProcessRssMb(service);
    printf("## service RSS: %.1f MB started, %.1f MB after one request of each page (kept facts "
           "%.1f MB), %.1f MB after the runs, %.1f MB 30 s later (bound 1.3 x started + facts: "
           "%.1f MB)\n",
           rssStart, rssFacts, rssFacts - rssStart, rssAfter, rssLater,
           1.3 * rssStart + (rssFacts - rssStart));
}

// The recordings alone, on a business of TALLION_BENCH_INVOICES.
TEST_F(WebBusinessLoadTest, DISABLED_RecordingOnly) {
    const BenchBusinessMade made = BenchMakeBusinessSizedByEnvironment();
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    printf("## service pid %d, load average %s\n", static_cast<int>(Service().Pid()),
           LoadAverage().c_str());
    fflush(stdout);
    // Time to attach a profiler to the service.
    if (const char* pause = getenv("TALLION_BENCH_PAUSE"))
        sleep(static_cast<unsigned>(atoi(pause)));
    RecordFromTheBrowser(admin, made);
}

} // namespace
