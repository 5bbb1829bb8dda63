// Load figures of the web pages under wrk (not run by CI: bench/web_list_load.sh runs it
// on an optimised build): the main page and the stand-in invoice list of 1,000 rows in
// fifteen columns, with and without reading the records, on one connection and on 64.
#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"
#include "bench/BenchCustomers.h"
#include "bench/BenchSalesDocuments.h"
#include "tests/app/web/WebLoadFigures.h"
#include "tests/app/web/kit/WebKit.h"
#include "tests/app/web/kit/WebPageText.h"
#include "tests/common/CommandOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

class WebListLoadTest : public web_kit::WebKitTest {};

using web_kit::ProcessCpuMs;

TEST_F(WebListLoadTest, DISABLED_ListPageUnderWrk) {
    web_kit::SeedBusiness("本社");
    web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
    {
        LProfile business;
        BenchWriteSalesDocuments<LInvoice>(
            business.GetInvoices(), 1000, 100001, 5,
            [](LInvoice& invoice, int) { invoice.SetString("AmountPaid", "0"); });
    }
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));
    const std::string cookie = "Cookie: tallion_sess=" + client.Cookie("tallion_sess");
    const char* duration = getenv("TALLION_WRK_DURATION");
    // TALLION_WRK_ONLY: one target alone (for a profile).
    const char* only = getenv("TALLION_WRK_ONLY");
    for (const char* target : {"main", "testinvoicelist?stub=1", "testinvoicelist"}) {
        if (only && strcmp(only, target) != 0)
            continue;
        const web_kit::Response answer = client.Get(target);
        ASSERT_EQ(answer.status, 200) << target;
        printf("== %s (%zu bytes)\n", target, answer.body.size());
        for (const char* connections : {"1", "64"}) {
            const std::string command = std::string("taskset -c 0,1 wrk --latency -t") +
                                        (connections[1] ? "2" : "1") + " -c" + connections + " -d" +
                                        (duration ? duration : "10s") + " -H '" + cookie + "' '" +
                                        Url(target) + "' 2>&1";
            const double before = ProcessCpuMs(Service().Pid());
            const std::string output = tallion_test::CommandOutput(command);
            const double used = ProcessCpuMs(Service().Pid()) - before;
            const double requests = web_kit::WrkRequests(output);
            // CPU time per answer does not depend on what else the machine runs.
            printf("-- %s connections\n%s   CPU per request: %.2f ms\n", connections,
                   output.c_str(), requests > 0 ? used / requests : 0.0);
            fflush(stdout);
        }
    }
}

// The invoice list of 1,000 invoices over 300 customers, signed in (its first page of 100
// rows, all 1,000 read, filtered and sorted), beside a static file of the same size from the
// same server (the floor).
TEST_F(WebListLoadTest, DISABLED_InvoiceListUnderWrk) {
    web_kit::SeedBusiness("本社");
    web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
    {
        LProfile business;
        BenchWriteCustomers(business, 300);
        BenchWriteSalesDocuments<LInvoice>(
            business.GetInvoices(), 1000, 100001, 5, [](LInvoice& invoice, int i) {
                char customer[64];
                snprintf(customer, sizeof customer, "株式会社サンプル商事%05d", i % 300 + 1);
                invoice.SetString("Customer", customer);
                invoice.SetString("AmountPaid", "0");
            });
    }
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));
    const web_kit::Response page = client.Get("invoicelist?type=all");
    ASSERT_EQ(page.status, 200);
    std::filesystem::create_directories(SharedFolder() + "/Web");
    std::ofstream(SharedFolder() + "/Web/floor.html", std::ios::binary) << page.body;
    // TALLION_WRK_PAGE: a copy of the page to look at.
    if (const char* copy = getenv("TALLION_WRK_PAGE"))
        std::ofstream(copy, std::ios::binary) << page.body;
    const std::string cookie = "Cookie: tallion_sess=" + client.Cookie("tallion_sess");
    const char* duration = getenv("TALLION_WRK_DURATION");
    // TALLION_WRK_TARGETS: other paths, separated by spaces (for a comparison);
    // TALLION_WRK_CONNECTIONS: other than 64.
    std::vector<std::string> targets{"invoicelist?type=all", "floor.html"};
    if (const char* others = getenv("TALLION_WRK_TARGETS")) {
        targets.clear();
        std::istringstream words(others);
        for (std::string word; words >> word;)
            targets.push_back(word);
    }
    const char* connections = getenv("TALLION_WRK_CONNECTIONS");
    // TALLION_WRK_CPUS: the cores wrk runs on (0,1); TALLION_WRK_SERVICE_CPUS: the cores
    // the service's threads are kept to (any).
    const char* wrkCpus = getenv("TALLION_WRK_CPUS");
    if (const char* serviceCpus = getenv("TALLION_WRK_SERVICE_CPUS")) {
        ASSERT_EQ(system(("taskset -a -p -c " + std::string(serviceCpus) + " " +
                          std::to_string(Service().Pid()) + " >/dev/null")
                             .c_str()),
                  0);
    }
    for (const std::string& path : targets) {
        const char* target = path.c_str();
        printf("== %s (%zu bytes of %zu rows)\n", target, page.body.size(),
               web_kit::Count(page.body, "<tr><td "));
        const std::string command =
            std::string("taskset -c ") + (wrkCpus ? wrkCpus : "0,1") + " wrk --latency -t" +
            (connections && atoi(connections) < 2 ? "1" : "2") + " -c" +
            (connections ? connections : "64") + " -d" + (duration ? duration : "10s") + " -H '" +
            cookie + "' '" + Url(target) + "' 2>&1";
        const std::string load = web_kit::LoadAverage();
        const double before = ProcessCpuMs(Service().Pid());
        const std::string output = tallion_test::CommandOutput(command);
        const double used = ProcessCpuMs(Service().Pid()) - before;
        const double requests = web_kit::WrkRequests(output);
        printf("-- load average before: %s\n%s   CPU per request: %.2f ms\n", load.c_str(),
               output.c_str(), requests > 0 ? used / requests : 0.0);
        fflush(stdout);
    }
}

} // namespace
