// The PDF download of a one-page invoice through the program's server, driven by
// bench/web_downloads.sh with wrk, beside the floor: the same invoice drawn in-process into
// a PDF file by the same composer and writer.
//
//   bench_web_downloads server
//     In the home of the environment: a business with the invoice "INV10001" (3 lines),
//     an administrator and a session of it; the program's URL table on a free loopback
//     port (exempt from the rate limits). Prints "port N" and "cookie tallion_sess=<id>"
//     and serves until standard input closes.
//   bench_web_downloads floor <count>
//     Draws the invoice that many times in-process; prints p50 and p99 in milliseconds.
#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/net/LOutputPDF.h"
#include "app/print/LInvoiceComposer.h"
#include "app/web/LWebScriptArray.h"
#include "bench/BenchHome.h"
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebSecrets.h"
#include "llib/web/LWebletServer.h"
#include "llib/web/LWebletSession.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kKey = "INV10001";

void SetOption(LProfile& profile, const char* record, const char* field, const char* value) {
    LRecord options;
    LOptionRecordOpen(profile, options, record);
    options.SetString(field, value);
}

void SeedBusiness() {
    LProfile profile;
    SetOption(profile, "Options", "CurrencySymbol", "¥");
    SetOption(profile, "Options", "CurrencyDigits", "0");
    SetOption(profile, "Company", "Name", "タリオン商事");
    SetOption(profile, "Company", "Address", "東京都千代田区丸の内1-2-3");
    LRecord invoice;
    LFileStoreListBase(profile.GetDataStore(), kLListInvoices).CreateNewRecord(invoice, kKey);
    for (int i = 0; i < 3; ++i) {
        invoice.SetString(LQVItemField(i, "Code"), ("ITEM-" + std::to_string(1000 + i)).c_str());
        invoice.SetString(LQVItemField(i, "Description"), "ボールペン 黒 0.5mm 10本入り");
        invoice.SetFloat(LQVItemField(i, "Qty"), 1 + i);
        invoice.SetInt64(LQVItemField(i, "UnitValue"), 1200 + 37 * i);
        invoice.SetString(LQVItemField(i, "TaxName"), "消費税");
    }
    invoice.SetInt("ItemCount", 3);
    invoice.SetString("Customer", "山田商店");
    invoice.SetString("Date", "2024-05-10");
    invoice.SetInt64("Total", 4200000);
    invoice.Flush();
}

int RunServer() {
    SeedBusiness();
    LRecord account;
    LFileStoreListBase accounts = LWebAccountGetList();
    accounts.OpenAlways(account, "load@example.jp");
    account.SetBool("Enabled", true);
    account.SetBool("Administrator", true);
    account.SetInt("Priviligies", 1);
    accounts.Save(account);
    LWebletFileSessionSteps steps;
    LWebletSetSessionSteps(&steps);
    WLInstallWebScripts();
    LWebletSessionDataFileBased session;
    session.CreateNewSession(false);
    session.SetString(kLWebletSessionUserKey, "load@example.jp");
    session.FlushSession();
    LWebletServerSettings settings;
    settings.port = 0;
    settings.strRateLimitExempt = "127.0.0.1";
    LWebletServer server;
    if (!server.StartServer(settings) || !server.WaitListening(5000)) {
        fprintf(stderr, "the server did not start\n");
        return 1;
    }
    printf("port %d\ncookie %s=%s\n", server.GetListeningPort(), kLWebletSessionCookie,
           session.GetId());
    fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    const bool stopped = server.StopServer();
    LWebletSetSessionSteps(nullptr);
    return stopped ? 0 : 1;
}

int MeasureFloor(int count) {
    BenchHome home;
    SeedBusiness();
    LProfile profile;
    const std::string path = home.path + "/invoice.pdf";
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        LInvoicePrinterData data(profile, kKey);
        LStringLongTemplate<char> reason;
        if (!LOutputWritePDF(path.c_str(), data, LOutputPaperSize(data), reason)) {
            fprintf(stderr, "not written: %s\n", reason.c_str());
            return 1;
        }
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    printf("in-process one-page invoice: p50 %.2f ms p99 %.2f ms\n", times[times.size() / 2],
           times[times.size() * 99 / 100]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "server") == 0)
        return RunServer();
    if (argc == 3 && strcmp(argv[1], "floor") == 0)
        return MeasureFloor(std::max(1, atoi(argv[2])));
    fprintf(stderr, "bench_web_downloads server | floor <count>\n");
    return 2;
}
