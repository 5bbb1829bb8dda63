// The desktop's windows over a business as a real one is (bench/BenchBusiness.h), of the
// size given (20,000 invoices unless told), as a user meets them: the invoice list and the
// customer list opened, and the payment dialog opened on the customer with the most open
// invoices (the business's twentieth: 1,000 at 20,000, 100 at 2,000), each timed from the
// command to the end of the event loop's first drawing of the window with its rows. The
// lists' facts are made first as the desktop makes them in the background when a business
// opens (timed too); then the first opening of each and the median of later ones, and
// choosing that customer in an open payment dialog. Beside them the floors of
// the same run: each record folder the window shows read file by file, and the resident
// memory of the process before and after.
//
// The second number, when given, is the open invoices of that customer instead: 1000 with
// 2000 invoices compares the payment dialog like with like.
//
//   bench_desktop_windows [invoices (20000) [open invoices of the customer]] [benchmark flags]
//
// "compare" holds two businesses in one process and opens the three windows on each in
// turn, round after round, with the process's CPU time beside the wall time, so that
// two sizes can be told apart on a shared machine (RunComparison below):
//
//   bench_desktop_windows compare [small (2000) [large (20000) [rounds (21)]]]
#include "app/data/LListWarmThread.h"
#include "app/data/LProfile.h"
#include "app/desktop/LAppEntry.h"
#include "app/desktop/LCustomerJobs.h"
#include "app/desktop/LCustomerListWindow.h"
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "app/desktop/LPaymentDialog.h"
#include "app/layouts/DlgGendlgPAYMENT.h"
#include "bench/BenchBusiness.h"
#include "bench/BenchHome.h"
#include "bench/BenchQtMain.h"
#include "bench/BenchTiming.h"
#include "llib/qt/LQtMainLoop.h"
#include "llib/qt/LResourceIcons.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <time.h>
#include <utility>
#include <vector>

namespace {

int gInvoices = 20000;
int gCustomerOpen = 0;

BenchHome& TheHome() {
    static BenchHome home;
    return home;
}

// A business of that many invoices in folder (the default business when empty); the
// customer with the most open invoices has customerOpen of them when given.
struct Business {
    Business(int invoices, int customerOpen, const std::string& folder) {
        if (!folder.empty())
            profile.SetDatabaseName(folder.c_str());
        BenchBusinessPlan plan = BenchBusinessPlanFor(invoices);
        if (customerOpen > 0)
            plan.bigCustomerOpen = customerOpen;
        made = BenchMakeBusiness(profile, plan);
        BenchPrintBusiness(stdout, made);
        // Seen at once, so that a profiler can be attached once the businesses are made.
        std::fflush(stdout);
        // Past the file system's tick, so that the lists' folders count as settled.
        usleep(300000);
    }
    LProfile profile;
    BenchBusinessMade made;
};

Business& TheBusiness() {
    TheHome();
    static Business business(gInvoices, gCustomerOpen, "");
    return business;
}

double CpuMillisecondsNow() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

long ResidentKilobytes() {
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    long kilobytes = 0;
    while (status && fgets(line, sizeof line, status))
        if (strncmp(line, "VmRSS:", 6) == 0)
            kilobytes = atol(line + 6);
    if (status)
        fclose(status);
    return kilobytes;
}

// Watches a window's top-level widget from the opening command on: once its list shows
// rows, the next drawing the event loop asks for is let through, then the time is taken
// and the window closed.
class DrawnWatch : public QObject {
public:
    DrawnWatch(std::function<int()> rows, std::function<void()> close)
        : m_rows(std::move(rows)), m_close(std::move(close)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_inside || milliseconds > 0 || event->type() != QEvent::UpdateRequest)
            return false;
        const int shown = m_rows();
        if (shown <= 0)
            return false;
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        milliseconds = MillisecondsSince(start);
        cpuMilliseconds = CpuMillisecondsNow() - cpuStart;
        rows = shown;
        if (!shot.empty())
            static_cast<QWidget*>(watched)->grab().save(QString::fromStdString(shot));
        m_close();
        return true;
    }

    BenchClock::time_point start = BenchClock::now();
    double cpuStart = CpuMillisecondsNow();
    // Where to save a picture of the window once drawn, when not empty.
    std::string shot;
    double milliseconds = 0;
    // The whole process's, from the command to the drawing.
    double cpuMilliseconds = 0;
    int rows = 0;

private:
    std::function<int()> m_rows;
    std::function<void()> m_close;
    bool m_inside = false;
};

// A window that installs the watch on its top-level widget once it is made.
template <class Window>
class WatchedWindow : public Window {
public:
    template <class... Args>
    WatchedWindow(std::string shot, int listView, Args&&... args)
        : Window(std::forward<Args>(args)...), m_shot(std::move(shot)), m_listView(listView) {}

    void InitDialog() override {
        Window::InitDialog();
        watch = std::make_unique<DrawnWatch>([this] { return this->LVGetCount(m_listView); },
                                             [this] { this->PostCommand(kCmCancel); });
        watch->start = m_start;
        watch->cpuStart = m_cpuStart;
        watch->shot = m_shot;
        this->hWindow->window()->installEventFilter(watch.get());
    }

    std::unique_ptr<DrawnWatch> watch;

private:
    BenchClock::time_point m_start = BenchClock::now();
    double m_cpuStart = CpuMillisecondsNow();
    std::string m_shot;
    int m_listView;
};

struct Opening {
    double first = 0, median = 0;
    int rows = 0;
};
Opening gFirstWindow, gInvoiceList, gCustomerList, gPaymentDialog;
double gChooseCustomer = 0;
int gChosenRows = 0;
double gInvoiceWalk = 0, gCustomerWalk = 0;
long gResidentBefore = 0, gResidentAfter = 0;
double gListWarm = 0;

// Opens the window state's iterations times, the first opening kept apart.
// TALLION_BENCH_SCREENSHOTS=<folder>: the first opening of each window saved there as
// name.png.
std::string ShotPath(const char* name) {
    const char* folder = getenv("TALLION_BENCH_SCREENSHOTS");
    return folder ? std::string(folder) + "/" + name + ".png" : "";
}

struct Drawn {
    double milliseconds = 0, cpuMilliseconds = 0;
    int rows = 0;
};

// One opening of the window until drawn with its rows, then closed; no rows when it
// showed none.
template <class Window, class... Args>
Drawn OpenOnce(const std::string& shot, int listView, Args&&... args) {
    WatchedWindow<Window> window(shot, listView, args...);
    window.Open(nullptr);
    if (!window.watch)
        return {};
    return {window.watch->milliseconds, window.watch->cpuMilliseconds, window.watch->rows};
}

template <class Window, class... Args>
void TimeOpenings(benchmark::State& state, Opening& opening, const char* name, int listView,
                  Args&&... args) {
    std::vector<double> runs;
    for (auto _ : state) {
        const Drawn drawn = OpenOnce<Window>(runs.empty() ? ShotPath(name) : "", listView, args...);
        if (drawn.rows <= 0) {
            state.SkipWithError("the window showed no rows");
            return;
        }
        runs.push_back(drawn.milliseconds);
        opening.rows = drawn.rows;
    }
    opening.first = runs.front();
    const std::vector<double> later(runs.begin() + 1, runs.end());
    opening.median = later.empty() ? opening.first : Median(later);
    state.counters["first_ms"] = opening.first;
    state.counters["median_ms"] = opening.median;
    state.counters["rows"] = opening.rows;
}

void BM_ResidentBefore(benchmark::State& state) {
    TheBusiness();
    for (auto _ : state)
        gResidentBefore = ResidentKilobytes();
}
BENCHMARK(BM_ResidentBefore)->Iterations(1);

// What the desktop makes in the background when the business opens, before the user opens
// a window; TALLION_BENCH_COLD=1 leaves it out, so that the first openings make it.
void BM_ListWarm(benchmark::State& state) {
    const char* cold = getenv("TALLION_BENCH_COLD");
    for (auto _ : state) {
        if (cold && strcmp(cold, "1") == 0)
            continue;
        const BenchClock::time_point start = BenchClock::now();
        LListWarmBusiness(TheBusiness().profile.GetDatabaseName(), LListWarmDesktopInvoiceRows,
                          [] { return false; });
        gListWarm = MillisecondsSince(start);
    }
}
BENCHMARK(BM_ListWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The process's first window pays for what Qt sets up once (fonts, glyphs, style): in the
// desktop the main window has paid it before any list opens. An opening of the customer
// list, timed apart.
void BM_ProcessFirstWindow(benchmark::State& state) {
    TimeOpenings<LCustomerListWindow>(state, gFirstWindow, "first_window", kLCustomerListView,
                                      TheBusiness().profile, false);
}
BENCHMARK(BM_ProcessFirstWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_InvoiceListOpens(benchmark::State& state) {
    TimeOpenings<LInvoiceListWindow>(state, gInvoiceList, "invoice_list", kLInvoiceListView,
                                     TheBusiness().profile, false, kLInvoiceTypesByPullDown, false,
                                     nullptr, "");
}
BENCHMARK(BM_InvoiceListOpens)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);

void BM_CustomerListOpens(benchmark::State& state) {
    TimeOpenings<LCustomerListWindow>(state, gCustomerList, "customer_list", kLCustomerListView,
                                      TheBusiness().profile, false);
}
BENCHMARK(BM_CustomerListOpens)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);

// As the customer list's payment command opens it: a new payment of the customer.
void BM_PaymentDialogOpens(benchmark::State& state) {
    char key[kLFixedBufferSize] = {};
    const std::string customer = TheBusiness().made.bigCustomer;
    TimeOpenings<LPaymentDialog>(state, gPaymentDialog, "payment_dialog", kIdPaymentInvoices,
                                 TheBusiness().profile, key, customer.c_str(), "", false);
}
BENCHMARK(BM_PaymentDialogOpens)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);

// A dialog opened on no customer in which the user then chooses the customer: from the
// choice to the invoices drawn.
class ChoosingPaymentDialog : public LPaymentDialog {
public:
    ChoosingPaymentDialog(LProfile& business, char* key, std::string customer)
        : LPaymentDialog(business, key, "", "", false), m_customer(std::move(customer)) {}

    void InitDialog() override {
        LPaymentDialog::InitDialog();
        TimerSet(1, 0);
    }
    void EvTimer(int id) override {
        if (id != 1)
            return LPaymentDialog::EvTimer(id);
        watch = std::make_unique<DrawnWatch>([this] { return LVGetCount(kIdPaymentInvoices); },
                                             [this] { PostCommand(kCmCancel); });
        hWindow->window()->installEventFilter(watch.get());
        PDLSetCurSel(kIdPaymentCustomer, m_customer.c_str());
        watch->start = BenchClock::now();
        watch->cpuStart = CpuMillisecondsNow();
        Command(kCmPaymentCustomerChanged, 0);
    }

    std::unique_ptr<DrawnWatch> watch;

private:
    std::string m_customer;
};

void BM_PaymentDialogChoosesCustomer(benchmark::State& state) {
    std::vector<double> runs;
    for (auto _ : state) {
        char key[kLFixedBufferSize] = {};
        ChoosingPaymentDialog dialog(TheBusiness().profile, key, TheBusiness().made.bigCustomer);
        dialog.Open(nullptr);
        if (!dialog.watch || dialog.watch->rows <= 0) {
            state.SkipWithError("the dialog showed no invoices");
            return;
        }
        runs.push_back(dialog.watch->milliseconds);
        gChosenRows = dialog.watch->rows;
    }
    gChooseCustomer = Median(runs);
    state.counters["median_ms"] = gChooseCustomer;
}
BENCHMARK(BM_PaymentDialogChoosesCustomer)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(11);

void BM_ResidentAfter(benchmark::State& state) {
    for (auto _ : state)
        gResidentAfter = ResidentKilobytes();
}
BENCHMARK(BM_ResidentAfter)->Iterations(1);

// The floors: every invoice file, and every customer file, read once.
void BM_InvoiceWalk(benchmark::State& state) {
    gInvoiceWalk = BenchPlainWalkMedian(state, TheBusiness().profile.GetInvoices().GetListFolder(),
                                        TheBusiness().made.plan.invoices);
}
BENCHMARK(BM_InvoiceWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);

void BM_CustomerWalk(benchmark::State& state) {
    LAppDataBaseList<LRecord> customers(TheBusiness().profile, kLListCustomers);
    gCustomerWalk =
        BenchPlainWalkMedian(state, customers.GetListFolder(), TheBusiness().made.plan.customers);
}
BENCHMARK(BM_CustomerWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);

void PrintOpening(const char* what, const Opening& opening, double floor) {
    std::printf("%-44s first %8.1f ms, then median %7.1f ms (%d rows; floor %.1f ms)\n", what,
                opening.first, opening.median, opening.rows, floor);
}

// --- Both sizes in one process, opened in turn ---

struct Compared {
    const char* name;
    std::function<Drawn(Business&)> open;
    std::vector<Drawn> small, large;
};

Drawn OpenInvoiceList(Business& business) {
    return OpenOnce<LInvoiceListWindow>("", kLInvoiceListView, business.profile, false,
                                        kLInvoiceTypesByPullDown, false, nullptr, "");
}

Drawn OpenCustomerList(Business& business) {
    return OpenOnce<LCustomerListWindow>("", kLCustomerListView, business.profile, false);
}

Drawn OpenPaymentDialog(Business& business) {
    char key[kLFixedBufferSize] = {};
    return OpenOnce<LPaymentDialog>("", kIdPaymentInvoices, business.profile, key,
                                    business.made.bigCustomer.c_str(), "", false);
}

std::string Quartiles(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    char text[96];
    snprintf(text, sizeof text, "%6.2f (%.2f-%.2f)", values[n / 2], values[n / 4],
             values[(3 * n) / 4]);
    return text;
}

std::vector<double> Field(const std::vector<Drawn>& runs, double Drawn::*field) {
    std::vector<double> values;
    for (const Drawn& run : runs)
        values.push_back(run.*field);
    return values;
}

std::vector<double> Ratios(const std::vector<Drawn>& large, const std::vector<Drawn>& small,
                           double Drawn::*field) {
    std::vector<double> ratios;
    for (size_t i = 0; i < large.size() && i < small.size(); ++i)
        ratios.push_back(large[i].*field / small[i].*field);
    return ratios;
}

// The last 1, 5 and 15 minutes'.
std::string LoadAverage() {
    double minutes[3] = {};
    if (FILE* load = fopen("/proc/loadavg", "r")) {
        if (fscanf(load, "%lf %lf %lf", &minutes[0], &minutes[1], &minutes[2]) != 3)
            minutes[0] = minutes[1] = minutes[2] = 0;
        fclose(load);
    }
    char text[64];
    snprintf(text, sizeof text, "%.1f %.1f %.1f", minutes[0], minutes[1], minutes[2]);
    return text;
}

// compare [small (2000) [large (20000) [rounds (21)]]]: both businesses in one process,
// the small one's customer with as many open invoices as the large one's. Their lists'
// facts are made as at a start and each window opened once on each untimed; then each
// round opens every window on both, small first in even rounds and large first in odd
// ones, so that both sizes meet the same load of a shared machine. The figures are the
// medians and quartiles of the openings, and of each round's ratio large / small.
int RunComparison(int argc, char** argv) {
    const int smallSize = argc > 2 ? atoi(argv[2]) : 2000;
    const int largeSize = argc > 3 ? atoi(argv[3]) : 20000;
    const int rounds = argc > 4 ? atoi(argv[4]) : 21;
    if (smallSize <= 0 || largeSize <= 0 || rounds <= 0) {
        std::fprintf(stderr, "compare [small [large [rounds]]]: positive numbers\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    LQtMainLoop loop;
    const std::string largeFolder = TheHome().path + "/Large";
    Business small(smallSize, BenchBusinessPlanFor(largeSize).bigCustomerOpen, "");
    Business large(largeSize, 0, largeFolder);
    for (Business* business : {&small, &large})
        LListWarmBusiness(business->profile.GetDatabaseName(), LListWarmDesktopInvoiceRows,
                          [] { return false; });

    std::vector<Compared> windows = {{"invoice list", OpenInvoiceList, {}, {}},
                                     {"customer list", OpenCustomerList, {}, {}},
                                     {"payment dialog", OpenPaymentDialog, {}, {}}};
    std::vector<Drawn> smallFloor, largeFloor;
    const auto walk = [](Business& business) {
        const BenchClock::time_point start = BenchClock::now();
        BenchReadEveryRecordFile(business.profile.GetInvoices().GetListFolder());
        return Drawn{MillisecondsSince(start), 0, 0};
    };
    for (Compared& window : windows)
        for (Business* business : {&small, &large})
            if (window.open(*business).rows <= 0) {
                std::fprintf(stderr, "the %s showed no rows\n", window.name);
                return 1;
            }
    const std::string loadBefore = LoadAverage();
    for (int round = 0; round < rounds; ++round) {
        const bool smallFirst = round % 2 == 0;
        for (Compared& window : windows) {
            if (smallFirst)
                window.small.push_back(window.open(small));
            window.large.push_back(window.open(large));
            if (!smallFirst)
                window.small.push_back(window.open(small));
        }
        smallFloor.push_back(walk(small));
        largeFloor.push_back(walk(large));
    }
    std::printf("\n%d rounds; load average %s before, %s after\n", rounds, loadBefore.c_str(),
                LoadAverage().c_str());
    std::printf("medians (quartiles) in ms, opened until drawn with the rows; CPU is the "
                "process's\n");
    std::printf("floor, every invoice file read: %d %s, %d %s\n", smallSize,
                Quartiles(Field(smallFloor, &Drawn::milliseconds)).c_str(), largeSize,
                Quartiles(Field(largeFloor, &Drawn::milliseconds)).c_str());
    for (const Compared& window : windows) {
        std::printf("%s (%d and %d rows)\n", window.name, window.small.back().rows,
                    window.large.back().rows);
        for (const auto& [what, field] :
             {std::pair{"wall", &Drawn::milliseconds}, std::pair{"CPU ", &Drawn::cpuMilliseconds}})
            std::printf("  %s %6d: %s  %6d: %s  ratio of the rounds %s\n", what, smallSize,
                        Quartiles(Field(window.small, field)).c_str(), largeSize,
                        Quartiles(Field(window.large, field)).c_str(),
                        Quartiles(Ratios(window.large, window.small, field)).c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool compare = argc > 1 && strcmp(argv[1], "compare") == 0;
    for (int* number : {&gInvoices, &gCustomerOpen}) {
        if (compare || argc < 2 || argv[1][0] == '-')
            break;
        *number = atoi(argv[1]);
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    // As the desktop runs; TALLION_BENCH_GLIBC_HEAPS=1 leaves glibc's own, to compare.
    const char* glibcHeaps = getenv("TALLION_BENCH_GLIBC_HEAPS");
    if (!glibcHeaps || strcmp(glibcHeaps, "1") != 0)
        LHeapLimitsApply(kLDesktopHeapLimits);
    // The pictures show the tool bars' icons as the desktop does.
    LQtInstallResourceIcons();
    if (compare)
        return RunComparison(argc, argv);
    RunQtBenchmarks(argc, argv);
    std::printf("lists' facts made in the background at the start: %.1f ms%s\n", gListWarm,
                gListWarm > 0 ? "" : " (left out)");
    std::printf("floors: every invoice file read %.1f ms, every customer file read %.1f ms\n",
                gInvoiceWalk, gCustomerWalk);
    std::printf("the process's first window (the customer list) %.1f ms\n", gFirstWindow.first);
    PrintOpening("invoice list opened, rows drawn", gInvoiceList, gInvoiceWalk);
    PrintOpening("customer list opened, rows drawn", gCustomerList, gCustomerWalk);
    PrintOpening("payment dialog opened on the customer", gPaymentDialog, gInvoiceWalk);
    std::printf("%-44s median %7.1f ms (%d rows; floor %.1f ms)\n",
                "payment dialog, customer chosen, rows drawn", gChooseCustomer, gChosenRows,
                gInvoiceWalk);
    std::printf("resident memory: %.1f MB with the business made, %.1f MB after the windows\n",
                gResidentBefore / 1024.0, gResidentAfter / 1024.0);
    return 0;
}
