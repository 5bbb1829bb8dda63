// Load figures of the web pages under wrk (not run by CI: bench/web_list_load.sh runs it
// on an optimised build): the main page and the stand-in invoice list of 1,000 rows in
// fifteen columns, with and without reading the records, on one connection and on 64.
#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"
#include "bench/BenchSalesDocuments.h"
#include "tests/app/web/kit/WebKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class WebListLoadTest : public web_kit::WebKitTest {};

std::string RunWrk(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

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
            printf("-- %s connections\n%s", connections, RunWrk(command).c_str());
            fflush(stdout);
        }
    }
}

} // namespace
