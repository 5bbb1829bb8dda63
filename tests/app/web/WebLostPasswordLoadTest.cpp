// Figures of the lost-password page's answer and close times by the kind of address asked
// for (not run by CI: bench/web_lost_password.sh runs it on an optimised build): an
// account's, an unknown one, one asked for again within the 15 minutes, a disabled account's
// and a locked account's, each asked once from its own loopback address, the kinds
// interleaved in a fixed shuffled order, the mail going to the SMTP stand-in, among as many
// accounts in all as TALLION_BENCH_ACCOUNTS asks (the others never asked for). Each kind's
// median and spread (10th and 90th percentiles) of the POST's wall time to its answer and to
// the connection's end, and its share of answers over 2 ms; then how far the ends of an
// account's and of an unknown address's requests lie apart (the medians' difference and the
// two-sided p of a rank-sum test).
#include "tests/app/web/WebLoadFigures.h"
#include "tests/app/web/kit/WebMailTest.h"
#include "tests/llib/web/WebTestClient.h"

#include "llib/web/LWebAccount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using web_kit::Encode;

struct Kind {
    const char* name;
    const char* prefix;
    std::vector<double> times;
    std::vector<double> closes;
};

// The two-sided p of the rank-sum test of a and b (normal approximation, ranks of ties
// averaged).
double RankSumP(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<std::pair<double, bool>> all;
    for (double value : a)
        all.emplace_back(value, true);
    for (double value : b)
        all.emplace_back(value, false);
    std::sort(all.begin(), all.end());
    double rankSumA = 0;
    for (size_t i = 0; i < all.size();) {
        size_t j = i;
        while (j < all.size() && all[j].first == all[i].first)
            ++j;
        const double rank = (static_cast<double>(i + j) + 1) / 2;
        for (size_t k = i; k < j; ++k)
            if (all[k].second)
                rankSumA += rank;
        i = j;
    }
    const double n = static_cast<double>(a.size());
    const double m = static_cast<double>(b.size());
    const double u = rankSumA - n * (n + 1) / 2;
    const double z = (u - n * m / 2) / std::sqrt(n * m * (n + m + 1) / 12);
    return std::erfc(std::fabs(z) / std::sqrt(2.0));
}

class WebLostPasswordLoadTest : public web_kit::WebKitMailTest {};

TEST_F(WebLostPasswordLoadTest, DISABLED_AnswerTimeByKindOfAddress) {
    const char* countText = getenv("TALLION_BENCH_PER_KIND");
    const int perKind = countText ? std::max(5, atoi(countText)) : 60;
    std::vector<Kind> kinds = {{"existing", "e", {}, {}},
                               {"unknown", "u", {}, {}},
                               {"asked again within 15 minutes", "r", {}, {}},
                               {"disabled", "d", {}, {}},
                               {"locked", "l", {}, {}}};
    const char* accountsText = getenv("TALLION_BENCH_ACCOUNTS");
    const int accounts = accountsText ? atoi(accountsText) : 0;
    // The accounts (their passwords stored as they are: the page never checks one).
    const long long now = static_cast<long long>(time(nullptr));
    for (int i = 4 * perKind; i < accounts; ++i)
        web_kit::SeedAccount({"p" + std::to_string(i) + "@example.jp", "secret-one", "利用者",
                              false, true, 2, "", true});
    for (int i = 0; i < perKind; ++i) {
        for (const char* prefix : {"e", "r", "d", "l"}) {
            const std::string email = prefix + std::to_string(i) + "@example.jp";
            web_kit::SeedAccount(
                {email, "secret-one", "利用者", false, *prefix != 'd', 2, "", true});
            LWebAccountGetList().Update(email.c_str(), [&](LRecord& record) {
                if (*prefix == 'r')
                    record.SetInt64("ResetMailTime", now);
                if (*prefix == 'l') {
                    record.SetInt64("LogonFailTime", now);
                    record.SetInt("LogonFailures", 6);
                }
                return true;
            });
        }
    }
    ASSERT_NO_FATAL_FAILURE(StartMail());
    ASSERT_TRUE(StartService()) << Service().Errors();
    // Every request from its own address, its form (and the form's cookie) fetched first.
    struct Request {
        size_t kind;
        std::string email;
        std::string token;
        std::string source;
        std::unique_ptr<web_kit::WebClient> client;
    };
    std::vector<Request> requests;
    for (size_t k = 0; k < kinds.size(); ++k)
        for (int i = 0; i < perKind; ++i)
            requests.push_back(
                {k, kinds[k].prefix + std::to_string(i) + "@example.jp", "", "", {}});
    std::shuffle(requests.begin(), requests.end(), std::mt19937(20260315));
    for (size_t i = 0; i < requests.size(); ++i) {
        Request& request = requests[i];
        request.source = "127.0." + std::to_string(1 + i / 250) + "." + std::to_string(2 + i % 250);
        request.client = std::make_unique<web_kit::WebClient>(Port(), request.source);
        const web_kit::Response form = request.client->Get("lostpassword");
        const size_t at = form.body.find("name=csrftoken value='");
        ASSERT_NE(at, std::string::npos);
        request.token = form.body.substr(at + 22, 32);
    }
    printf("## load average before: %s\n", web_kit::LoadAverage().c_str());
    for (Request& request : requests) {
        const std::string body = "101=" + Encode(request.email) +
                                 "&onok=lostpasswordsent&csrftoken=" + request.token +
                                 "&submit=" + Encode("  OK  ");
        web_test::RawClient raw;
        ASSERT_TRUE(raw.Connect(Port(), request.source.c_str()));
        const std::string bytes = request.client->PostRequest("lostpassword", body, false);
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(raw.Send(bytes));
        const web_test::Response answer = raw.Read();
        const Clock::time_point answered = Clock::now();
        ASSERT_TRUE(raw.WaitClosed());
        const Clock::time_point closed = Clock::now();
        kinds[request.kind].times.push_back(
            std::chrono::duration<double, std::milli>(answered - start).count());
        kinds[request.kind].closes.push_back(
            std::chrono::duration<double, std::milli>(closed - start).count());
        ASSERT_EQ(answer.body, "window.location = 'lostpasswordsent';\n");
        // One request at a time, as one person would ask.
        usleep(20000);
    }
    printf("## load average after: %s\n", web_kit::LoadAverage().c_str());
    printf("## %d accounts\n", std::max(accounts, 4 * perKind));
    for (const Kind& kind : kinds) {
        const web_kit::Spread spread = web_kit::SpreadOf(kind.times);
        const auto over =
            std::count_if(kind.times.begin(), kind.times.end(), [](double ms) { return ms > 2.0; });
        const web_kit::Spread close = web_kit::SpreadOf(kind.closes);
        printf("## %s: answer median %.3f ms (p10 %.3f, p90 %.3f), %.0f %% over 2 ms; end median "
               "%.3f ms (p10 %.3f, p90 %.3f); %zu requests\n",
               kind.name, spread.median, spread.p10, spread.p90,
               100.0 * static_cast<double>(over) / static_cast<double>(kind.times.size()),
               close.median, close.p10, close.p90, kind.times.size());
    }
    const double existing = web_kit::SpreadOf(kinds[0].closes).median;
    const double unknown = web_kit::SpreadOf(kinds[1].closes).median;
    printf("## end, existing less unknown: %+.3f ms (medians), p = %.3f\n", existing - unknown,
           RankSumP(kinds[0].closes, kinds[1].closes));
}

} // namespace
