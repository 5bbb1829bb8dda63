// Figures of the first browser invoice list after the service starts, over a business as a
// real one is (bench/BenchBusiness.h; not run by CI: bench/web_first_list.sh runs it on an
// optimised build): the service started again and again, its first "invoicelist" asked at
// once (by a session of an earlier start, as soon as a connection to the port succeeds,
// while the service's work at start may be under way), a while after the start
// (TALLION_BENCH_ASK_AFTER_MS, when set) and once the service has gone quiet (its work at
// start done), each with its wall time and the service's CPU; beside a plain read of the
// files the list reads (invoices, customers, payments, credit notes). With
// TALLION_BENCH_COLD=1 the kernel's caches are dropped before each start and each plain read
// (root only), as after a reboot. TALLION_BENCH_SERVICES names service programs joined by ":"
// (another build's web test service beside this one's) that take turns start by start over
// the same business. With TALLION_BENCH_KEPT_BUSINESS naming a folder, the business made is
// kept there (a folder per size) and a later run copies it in instead of making it again.
// Any list that does not answer the list fails the run.
#include "bench/BenchBusiness.h"
#include "tests/app/web/WebInvoicePagesFixture.h"
#include "tests/app/web/WebLoadFigures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool Cold() {
    const char* cold = getenv("TALLION_BENCH_COLD");
    return cold && atoi(cold) == 1;
}

// The page cache, dentries and inodes dropped, when the run is cold: the files are read
// from the disk again.
void DropCachesWhenCold() {
    if (!Cold())
        return;
    sync();
    std::ofstream drop("/proc/sys/vm/drop_caches");
    drop << "3\n";
    drop.flush();
    ASSERT_TRUE(drop.good()) << "TALLION_BENCH_COLD=1 needs root to drop the caches";
}

// The business of the size asked for, made or copied from the kept one (its sessions and web
// accounts are this run's own).
void MakeOrCopyBusiness(const std::string& shared) {
    namespace fs = std::filesystem;
    const char* kept = getenv("TALLION_BENCH_KEPT_BUSINESS");
    const char* size = getenv("TALLION_BENCH_INVOICES");
    const fs::path folder =
        kept ? fs::path(kept) / (std::string("invoices-") + (size ? size : "2000")) : fs::path();
    const auto copyAllBut = [](const fs::path& from, const fs::path& to) {
        for (const auto& entry : fs::directory_iterator(from))
            if (entry.path().filename() != "Web")
                fs::copy(entry.path(), to / entry.path().filename(),
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    };
    if (kept && fs::exists(folder / "made.txt")) {
        copyAllBut(folder, shared);
        std::ifstream made(folder / "made.txt");
        std::string line;
        std::getline(made, line);
        printf("%s (kept)\n", line.c_str());
        return;
    }
    const BenchBusinessMade made = BenchMakeBusinessSizedByEnvironment();
    if (!kept)
        return;
    fs::remove_all(folder);
    fs::create_directories(folder);
    copyAllBut(shared, folder);
    FILE* file = fopen((folder / "made.txt").c_str(), "w");
    ASSERT_NE(file, nullptr);
    BenchPrintBusiness(file, made);
    fclose(file);
}

// Every file of the folders read whole, as a plain program would.
double PlainRead(const std::vector<std::string>& folders) {
    const Clock::time_point start = Clock::now();
    std::vector<char> buffer(1 << 16);
    for (const std::string& folder : folders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            std::ifstream file(entry.path(), std::ios::binary);
            while (file.read(buffer.data(), static_cast<std::streamsize>(buffer.size())))
                ;
        }
    }
    return MsSince(start);
}

// What the starts of one service program measured.
struct Figures {
    std::string program;
    std::vector<double> portAfter, atOnceWall, atOnceCpu, afterWall, afterCpu, quietWall, quietCpu,
        quietAfter, startCpu;
};

class WebFirstListLoadTest : public web_kit::InvoicePagesTest {
protected:
    // Waits until the service's CPU time has not moved for a second (at most a minute), and
    // notes how long after its start it last moved (to a tenth of a second) and its CPU by
    // then.
    void WaitQuiet(Clock::time_point started, Figures& figures) {
        double last = web_kit::ProcessCpuMs(Service().Pid());
        Clock::time_point moved = Clock::now();
        for (int i = 0, still = 0; i < 600 && still < 10; ++i) {
            usleep(100000);
            const double now = web_kit::ProcessCpuMs(Service().Pid());
            still = now == last ? still + 1 : 0;
            if (now != last)
                moved = Clock::now();
            last = now;
        }
        figures.quietAfter.push_back(
            std::chrono::duration<double, std::milli>(moved - started).count());
        figures.startCpu.push_back(last);
    }
    // How long after the start the list is asked in the rounds that wait; 0: not asked.
    int m_askAfterMs = 0;
    // The session the lists are asked in, made at an earlier start: a log-on would delay the
    // list asked at once.
    std::string m_session;
    void SignInOnce() {
        ASSERT_TRUE(StartService()) << Service().Errors();
        m_session = SignedIn("admin@example.jp").Cookie("tallion_sess");
        ASSERT_FALSE(m_session.empty());
        EXPECT_EQ(StopService(), 0);
    }
    enum class Asked { atOnce, after, quiet };
    // The first list of a freshly started service, asked at once (as soon as the port
    // answers), m_askAfterMs after the start or once it went quiet: its wall time and the
    // service's CPU while it was answered.
    void FirstList(Asked asked, Figures& figures) {
        const bool quiet = asked == Asked::quiet;
        SetServiceProgram(figures.program);
        ASSERT_NO_FATAL_FAILURE(DropCachesWhenCold());
        const Clock::time_point started = Clock::now();
        if (quiet) {
            ASSERT_TRUE(StartService()) << Service().Errors();
            WaitQuiet(started, figures);
        } else {
            ASSERT_TRUE(StartServiceUntilPortAnswers()) << Service().Errors();
            if (asked == Asked::atOnce)
                figures.portAfter.push_back(MsSince(started));
            else
                std::this_thread::sleep_until(started + std::chrono::milliseconds(m_askAfterMs));
        }
        web_kit::WebClient admin(Port());
        admin.SetCookie("tallion_sess", m_session);
        admin.SetReadTimeoutMs(120000);
        // Asked at once, the thread making the facts may end meanwhile, and the count of the
        // threads living would lose its time: the process's own count, in clock ticks, keeps it.
        const auto cpuMs = quiet ? web_kit::ThreadsCpuMs : web_kit::ProcessCpuMs;
        const double before = cpuMs(Service().Pid());
        const Clock::time_point start = Clock::now();
        const web_kit::Response list = admin.Get("invoicelist");
        const double wall = MsSince(start), cpu = cpuMs(Service().Pid()) - before;
        (quiet                   ? figures.quietWall
         : asked == Asked::after ? figures.afterWall
                                 : figures.atOnceWall)
            .push_back(wall);
        (quiet                   ? figures.quietCpu
         : asked == Asked::after ? figures.afterCpu
                                 : figures.atOnceCpu)
            .push_back(cpu);
        const char* when = quiet ? "quiet" : asked == Asked::after ? "after a while" : "at once";
        ASSERT_EQ(list.status, 200) << when;
        ASSERT_NE(list.body.find("hltbl"), std::string::npos)
            << when << ": " << list.body.substr(0, 400);
        EXPECT_EQ(StopService(), 0);
    }
    void Print(const Figures& figures) const {
        const std::string name = figures.program.empty() ? "this build's service" : figures.program;
        const auto print = [&](const char* what, const std::vector<double>& values) {
            const web_kit::Spread spread = web_kit::SpreadOf(values);
            printf("## [%s] %s: median %.1f ms (p10 %.1f, p90 %.1f); each:", name.c_str(), what,
                   spread.median, spread.p10, spread.p90);
            for (const double value : values)
                printf(" %.0f", value);
            printf("\n");
        };
        print("the port answered after the service was started", figures.portAfter);
        print("first list asked as soon as the port answered, wall", figures.atOnceWall);
        print("  the service's CPU meanwhile (its work at start still under way included)",
              figures.atOnceCpu);
        if (m_askAfterMs > 0) {
            const std::string what = "first list asked " + std::to_string(m_askAfterMs) +
                                     " ms after the service was started, wall";
            print(what.c_str(), figures.afterWall);
            print("  the service's CPU meanwhile", figures.afterCpu);
        }
        print("first list once the service went quiet after its start, wall", figures.quietWall);
        print("  the service's CPU meanwhile", figures.quietCpu);
        print("the service's CPU last moved after its start (its work at start, to a tenth of a "
              "second)",
              figures.quietAfter);
        print("  its CPU by then", figures.startCpu);
    }
};

TEST_F(WebFirstListLoadTest, DISABLED_FirstListAfterStart) {
    const std::string shared = SharedFolder();
    ASSERT_NO_FATAL_FAILURE(MakeOrCopyBusiness(shared));
    const std::vector<std::string> folders = {shared + "/Invoices", shared + "/Customers",
                                              shared + "/Payments", shared + "/CreditNotes"};
    std::vector<double> plain;
    for (int i = 0; i < 5; ++i) {
        ASSERT_NO_FATAL_FAILURE(DropCachesWhenCold());
        plain.push_back(PlainRead(folders));
    }
    std::vector<Figures> services;
    std::string programs = getenv("TALLION_BENCH_SERVICES") ? getenv("TALLION_BENCH_SERVICES") : "";
    for (size_t from = 0;;) {
        const size_t colon = programs.find(':', from);
        services.emplace_back().program = programs.substr(from, colon - from);
        if (colon == std::string::npos)
            break;
        from = colon + 1;
    }
    const char* roundsText = getenv("TALLION_BENCH_ROUNDS");
    const int rounds = roundsText ? std::max(1, atoi(roundsText)) : 7;
    const char* afterText = getenv("TALLION_BENCH_ASK_AFTER_MS");
    m_askAfterMs = afterText ? std::max(0, atoi(afterText)) : 0;
    ASSERT_NO_FATAL_FAILURE(SignInOnce());
    printf("## %s cache; load average before: %s\n", Cold() ? "cold" : "warm",
           web_kit::LoadAverage().c_str());
    // Each round starts each service two or three times: asked at once, after a while (when
    // asked for), and once quiet.
    for (int round = 0; round < rounds; ++round)
        for (Figures& figures : services) {
            ASSERT_NO_FATAL_FAILURE(FirstList(Asked::atOnce, figures));
            if (m_askAfterMs > 0) {
                ASSERT_NO_FATAL_FAILURE(FirstList(Asked::after, figures));
            }
            ASSERT_NO_FATAL_FAILURE(FirstList(Asked::quiet, figures));
        }
    const web_kit::Spread spread = web_kit::SpreadOf(plain);
    printf("## plain read of the invoices, customers, payments and credit notes: median %.1f ms "
           "(p10 %.1f, p90 %.1f)\n",
           spread.median, spread.p10, spread.p90);
    for (const Figures& figures : services)
        Print(figures);
    printf("## load average after: %s\n", web_kit::LoadAverage().c_str());
}

} // namespace
