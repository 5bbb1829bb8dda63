// Figures of the browser's item, order, quote and credit note list pages over a business as
// a real one is (bench/BenchBusiness.h; not run by CI: bench/web_sales_lists_load.sh runs it
// on an optimised build). For each page, one request at a time: the time to the answer and
// the service's CPU per answer, with nothing changed and after one of its records changed
// (written by this process, another than the service's); beside it a static file of the
// page's size from the same server in the same run (the floor).
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "bench/BenchBusiness.h"
#include "tests/app/web/WebInvoicePagesFixture.h"
#include "tests/app/web/WebLoadFigures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRequests = 21;
constexpr int kChanges = 7;

struct Figure {
    double ms = 0;
    double cpuMs = 0;
};

class WebSalesListsLoadTest : public web_kit::InvoicePagesTest {
protected:
    // The median time of one run, and the service's mean CPU per run.
    Figure Measure(int runs, const std::function<void()>& run) {
        std::vector<double> times;
        double cpu = 0;
        for (int i = 0; i < runs; ++i) {
            const double before = web_kit::ProcessCpuMs(Service().Pid());
            const auto start = std::chrono::steady_clock::now();
            run();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            cpu += web_kit::ProcessCpuMs(Service().Pid()) - before;
        }
        std::sort(times.begin(), times.end());
        return {times[times.size() / 2], cpu / runs};
    }
};

TEST_F(WebSalesListsLoadTest, DISABLED_OneRequestAtATime) {
    BenchMakeBusinessSizedByEnvironment();
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    std::filesystem::create_directories(SharedFolder() + "/Web");
    LProfile business;
    const LFileStoreListBase items(business.GetDataStore(), kLListItems, kLListKeyField);
    struct Page {
        const char* target;
        const LFileStoreListBase& list;
        const char* field;
    } const pages[] = {
        {"itemlist", items, "Description"},
        {"orderlist?type=all", business.GetOrders(), "SalesPerson"},
        {"quotelist?type=all", business.GetQuotes(), "SalesPerson"},
        {"creditnotelist?type=all", business.GetCreditNotes(), "SalesPerson"},
    };
    printf("load average: %s\n", web_kit::LoadAverage().c_str());
    for (const Page& page : pages) {
        const web_kit::Response answer = admin.Get(page.target);
        ASSERT_EQ(answer.status, 200) << page.target;
        const std::string floor = std::string("floor-") + page.target[0] + ".html";
        std::ofstream(SharedFolder() + "/Web/" + floor, std::ios::binary) << answer.body;
        const Figure unchanged = Measure(kRequests, [&] { admin.Get(page.target); });
        const Figure still = Measure(kRequests, [&] { admin.Get(floor); });
        // The first record of the listing, changed as an editor saves it, then the page.
        std::string key;
        LForEachRecord<LRecord>(page.list, [&](LRecord& record) {
            key = record.GetPrimaryKey();
            return false;
        });
        std::vector<double> times;
        double cpu = 0;
        for (int round = 0; round < kChanges; ++round) {
            LRecord record;
            ASSERT_TRUE(page.list.Open(record, key.c_str())) << page.target;
            record.SetString(page.field, round % 2 ? "鈴木" : "佐藤");
            ASSERT_TRUE(record.Flush());
            record.Invalidate();
            usleep(200000);
            const Figure one = Measure(1, [&] { admin.Get(page.target); });
            times.push_back(one.ms);
            cpu += one.cpuMs;
        }
        std::sort(times.begin(), times.end());
        const Figure afterChange{times[kChanges / 2], cpu / kChanges};
        printf("## %s: %zu bytes; unchanged %.2f ms (CPU %.2f ms); after one record changed "
               "%.2f ms (CPU %.2f ms); static file %.2f ms (CPU %.2f ms)\n",
               page.target, answer.body.size(), unchanged.ms, unchanged.cpuMs, afterChange.ms,
               afterChange.cpuMs, still.ms, still.cpuMs);
        fflush(stdout);
    }
}

} // namespace
