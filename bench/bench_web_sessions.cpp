// Pages that need a session under load, driven by bench/web_sessions.sh with wrk, and the
// cost of one password verification.
//
//   bench_web_sessions server <session files>
//     The program's server on a free loopback port (127.0.0.1 exempt from the rate
//     limits) with the page "sessionpage", which needs a session, over a "SessionData"
//     folder holding that many session files in the home folder of the environment.
//     Prints "port N" and "cookie tallion_sess=<id>" and serves until standard input
//     closes.
//   bench_web_sessions argon2
//     Prints the median of 21 Argon2id verifications in milliseconds.
//   bench_web_sessions logon
//     Prints the median time of 20 refused log-ons per account state (no account, wrong
//     password, locked, disabled) and of 20 accepted ones, over accounts it writes into the
//     data folder of the environment's home.

#include "llib/gen/LClock.h"
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebPage.h"
#include "llib/web/LWebSecrets.h"
#include "llib/web/LWebletServer.h"
#include "llib/web/LWebletSession.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class SessionPage : public LWebPage {
public:
    explicit SessionPage(LWebletForm& form) : LWebPage(form) { SetTitle("負荷"); }
    void Generate() override {
        wfprintf(m_form, "<p>%H</p>", m_form.pSession->GetParm(kLWebletSessionUserKey));
    }
};

int RunServer(int files) {
    LWebletFileSessionSteps steps;
    LWebletSetSessionSteps(&steps);
    LWebletInstallScript("sessionpage", WLWebPageRun<SessionPage>, true);
    std::string id;
    for (int i = 0; i < files; ++i) {
        LWebletSessionDataFileBased session;
        session.CreateNewSession(i % 3 == 0);
        session.SetString(kLWebletSessionUserKey, "load@example.jp");
        session.FlushSession();
        id = session.GetId();
    }
    LWebletServerSettings settings;
    settings.port = 0;
    settings.strRateLimitExempt = "127.0.0.1";
    LWebletServer server;
    if (!server.StartServer(settings) || !server.WaitListening(5000)) {
        fprintf(stderr, "the server did not start\n");
        return 1;
    }
    printf("port %d\ncookie %s=%s\n", server.GetListeningPort(), kLWebletSessionCookie, id.c_str());
    fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    const bool stopped = server.StopServer();
    LWebletSetSessionSteps(nullptr);
    return stopped ? 0 : 1;
}

int MeasureArgon2() {
    char hash[kLWebPasswordHashSize];
    if (!LWebPasswordHash("correct horse battery staple", hash))
        return 1;
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        const auto start = std::chrono::steady_clock::now();
        LWebPasswordVerify(hash, "correct horse battery staple");
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    printf("argon2id verify median %.1f ms\n", times[times.size() / 2]);
    return 0;
}

constexpr const char* kLogonPassword = "correct horse battery staple";

void WriteAccount(const char* email, bool enabled, int failures) {
    LFileStoreListBase list = LWebAccountGetList();
    LWebAccount account;
    list.OpenAlways(account, email);
    account.SetAccountPassword(kLogonPassword);
    account.SetBool("Enabled", enabled);
    account.SetInt("LogonFailures", failures);
    account.SetInt64("LogonFailTime", failures ? LClockGetTime() : 0);
    list.Save(account);
}

int MeasureLogon() {
    struct State {
        const char* name;
        const char* email;
        const char* password;
        bool enabled;
        int failures;
        int expected;
    };
    const State states[] = {
        {"no account", "nobody@example.jp", "wrong password", true, 0, kLWebLogonNoAccount},
        {"wrong password", "user@example.jp", "wrong password", true, 0, kLWebLogonWrongPassword},
        {"locked", "locked@example.jp", kLogonPassword, true, 6, kLWebLogonLockedOut},
        {"disabled", "off@example.jp", kLogonPassword, false, 0, kLWebLogonDisabled},
        {"accepted", "user@example.jp", kLogonPassword, true, 0, kLWebLogonAccepted},
    };
    for (const State& state : states) {
        std::vector<double> times;
        for (int i = 0; i < 20; ++i) {
            // Each try starts from the state's own record (a wrong password counts).
            if (strcmp(state.email, "nobody@example.jp") != 0)
                WriteAccount(state.email, state.enabled, state.failures);
            const auto start = std::chrono::steady_clock::now();
            const int result = LWebAccountValidateLogon(state.email, state.password);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            if (result != state.expected) {
                fprintf(stderr, "%s: answered %d\n", state.name, result);
                return 1;
            }
        }
        std::sort(times.begin(), times.end());
        printf("logon %-15s median %.2f ms\n", state.name, (times[9] + times[10]) / 2);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "server") == 0)
        return RunServer(atoi(argv[2]));
    if (argc == 2 && strcmp(argv[1], "argon2") == 0)
        return MeasureArgon2();
    if (argc == 2 && strcmp(argv[1], "logon") == 0)
        return MeasureLogon();
    fprintf(stderr, "bench_web_sessions server <files> | argon2 | logon\n");
    return 2;
}
