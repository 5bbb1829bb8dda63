// The load figure of the report downloads (not run by CI; run on an optimised build): the
// inventory report of 1,000 items through "generatereport" as PDF and as CSV under wrk,
// 8 connections for 10 s, beside the same report written to a file by the composer in the
// same run (the floor), alone and on eight threads at once.
#include "app/data/LBusinessStore.h"
#include "app/data/LProfile.h"
#include "app/net/LOutputPDF.h"
#include "app/print/LReportComposer.h"
#include "app/print/LReportItems.h"
#include "app/print/LReportPrinterData.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/common/CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

class WebReportLoadTest : public web_kit::WebKitTest {};

TEST_F(WebReportLoadTest, DISABLED_InventoryReportDownloadsUnderWrk) {
    web_kit::SeedBusiness("本社");
    web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
    {
        LProfile business;
        LFileStoreListBase items(business.GetDataStore(), kLListItems, kLListKeyField);
        for (int i = 0; i < 1000; ++i) {
            LRecord item;
            char code[32];
            snprintf(code, sizeof code, "ITEM-%04d", i);
            items.CreateNewRecord(item, code);
            item.SetString("Description", "サンプル部品の説明文");
            item.SetInt64("Value", 1000 + i);
            item.SetString("ManageInventory", "1");
            item.SetFloat("Quantity", i % 50);
            ASSERT_TRUE(items.Save(item));
        }
    }
    // The floor: the composer writes the same report to a file, 50 times; and the same on
    // eight threads at once, the floor of eight connections (the downloads share the
    // cores as these do).
    const auto compose = [&](bool csv, const std::string& path) {
        const auto start = std::chrono::steady_clock::now();
        LProfile business;
        LReportInventory report(business, 0, false, true);
        report.GenerateReport();
        LReportPrinter printer(business, report);
        LStringLongTemplate<char> reason;
        const bool written =
            csv ? report.table.SaveToCSV(path.c_str())
                : LOutputWritePDF(path.c_str(), printer, LOutputPaperSize(printer), reason);
        EXPECT_TRUE(written) << path;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    const auto print = [](const char* what, bool csv, std::vector<double>& ms) {
        std::sort(ms.begin(), ms.end());
        printf("== %s %s: median %.2f ms, p99 %.2f ms\n", what, csv ? "CSV" : "PDF",
               ms[ms.size() / 2], ms[ms.size() * 99 / 100]);
    };
    for (bool csv : {false, true}) {
        const char* extension = csv ? ".csv" : ".pdf";
        std::vector<double> ms;
        for (int i = 0; i < 50; ++i)
            ms.push_back(compose(csv, Home().Path(std::string("floor") + extension)));
        print("floor", csv, ms);
        std::vector<std::vector<double>> perThread(8);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                const std::string path = Home().Path("floor" + std::to_string(t) + extension);
                for (int i = 0; i < 10; ++i)
                    perThread[t].push_back(compose(csv, path));
            });
        for (std::thread& thread : threads)
            thread.join();
        std::vector<double> all;
        for (const std::vector<double>& times : perThread)
            all.insert(all.end(), times.begin(), times.end());
        print("floor x8", csv, all);
    }
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));
    ASSERT_EQ(client.Get("generatereport?report=8").status, 200);
    const std::string cookie = "Cookie: tallion_sess=" + client.Cookie("tallion_sess");
    const char* duration = getenv("TALLION_WRK_DURATION");
    // Eight connections, and one: its latency is the download's own time.
    for (const char* target : {"generatereport?report=8", "generatereport?report=8&csv=1"})
        for (const char* connections : {"8", "1"}) {
            printf("== %s, %s connections\n%s", target, connections,
                   tallion_test::CommandOutput(std::string("wrk --latency -t") +
                                               (connections[0] == '8' ? "2" : "1") + " -c" +
                                               connections + " -d" + (duration ? duration : "10s") +
                                               " -H '" + cookie + "' '" + Url(target) + "' 2>&1")
                       .c_str());
            fflush(stdout);
        }
}

} // namespace
