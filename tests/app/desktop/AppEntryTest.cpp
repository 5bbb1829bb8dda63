// The process entry and the single instance, driven through real processes: the
// program itself for its modes, and a host that runs the real entry with a small main
// window for the hand-over.
#include "app/desktop/LAppSingleInstance.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The test host and the program in this build (written by the build).
extern const char kEntryTestHost[];
extern const char kTallionProgram[];

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What a process, its answer or a line of the log is waited for at most: only a guard
// against a hang, as a sanitised build on two busy cores takes seconds for each.
constexpr auto kStartTime = 60s;

// Copies this process's environment without the dropped names. Comparing one character past the
// name takes in the equals sign, so dropping HOME leaves an entry such as HOMEPAGE=x in place. A
// caller that sets a variable anew drops it here first, or the child would get two entries of one
// name.
std::vector<std::string> CurrentEnvironment(const std::vector<std::string>& drop) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        bool keep = true;
        for (const auto& name : drop)
            keep = keep && text.compare(0, name.size() + 1, name + "=") != 0;
        if (keep)
            result.push_back(text);
    }
    return result;
}

// Gives the child's pid, or -1 when it could not be started. The first argument is the program, so
// the list must not be empty. The pointer arrays borrow the callers' strings, which is enough
// because they are only needed until posix_spawnp returns. The caller owes each child a WaitExit,
// or it stays a zombie.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& stderrPath = "/dev/null") {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawnp gets no count, so a null pointer has to end this array and the environment
    // below.
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file is opened in the child and truncated, so a path used for several runs in a row
    // holds only the last run's errors.
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status, or -1 when the process is still running at the time-out.
int WaitExit(pid_t pid, Clock::duration timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        // A death by signal gives 128 plus its number, so SIGKILL (9) gives 137 and cannot pass
        // for a clean 0. A successful waitpid also reaps the child: asking again for the same pid
        // finds nothing and ends in -1 at the time-out.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // The deadline is looked at after the process, so one that has already ended is reported
        // even with no time left.
        if (Clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(20ms);
    }
}

// A file that does not exist yet gives no lines rather than an error, which lets callers poll a
// log before the host has created it.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Only whole lines count: "exit" does not match "exit shutdown", nor "args 1" the line "args 128".
size_t CountLines(const std::string& path, const std::string& line) {
    size_t count = 0;
    for (const auto& each : ReadLines(path))
        count += each == line;
    return count;
}

// Tests the condition at once and then about every 20 ms, so it must bear being run many times. It
// is tested before the deadline each time, so a late success still counts.
bool WaitFor(const std::function<bool()>& condition, Clock::duration timeout) {
    auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Gives a connected descriptor that the caller closes, or -1 when nobody listens at the path.
int ConnectTo(const std::string& path) {
    int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short, so the path keeps its
    // terminating null. A path too long for the field would be cut and name another socket.
    strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// MSG_NOSIGNAL turns a connection the peer has closed into a failed send; without it SIGPIPE would
// end the whole test program. There is one send and no retry, so a partial write counts as
// failure.
bool SendAll(int descriptor, const void* bytes, size_t size) {
    return send(descriptor, bytes, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

// poll takes its time-out as an int of milliseconds: 60 s becomes 60000.
constexpr int kPeerCloseMs = std::chrono::milliseconds(kStartTime).count();

// True when the peer closed the connection within the time-out.
bool ClosedByPeer(int descriptor, int timeoutMs) {
    // A closed connection counts as readable: recv then gives 0, or -1 after a reset. A byte that
    // arrives, or silence until the time-out, gives false. A time-out of 0 asks about this moment
    // only.
    pollfd entry{descriptor, POLLIN, 0};
    char byte;
    return poll(&entry, 1, timeoutMs) == 1 && recv(descriptor, &byte, 1, 0) <= 0;
}

// Builds the block with the same CopyDataBuild the program's header offers. The first string takes
// the place of the program name and is counted but not logged by the host: {"p", "after-silent"}
// arrives as "args 2" and "after-silent".
CopyData BlockOf(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // One static block is filled again by each call and handed out as a copy, so a block built
    // earlier keeps its contents.
    static CopyData data;
    CopyDataBuild(data, static_cast<int>(argv.size()), argv.data());
    return data;
}

// Looks after one first instance. StartFirst sets m_first and m_firstLog, StopFirst ends the
// process in the regular way, and TearDown kills whatever a failed or deliberately stuck test
// leaves running. Processes from Launch are not recorded, so the test itself waits for them.
class AppEntryTest : public tallion_test::TestWithTemporaryHome {
protected:
    std::string SocketPath() const { return Home().Path(".cache/Tallion/.spipe.Tallion"); }

    // Both variables are dropped before they are set, so values from the caller's shell cannot
    // compete. The offscreen platform lets the host open its window without a display.
    std::vector<std::string> HostEnvironment(const std::string& log) const {
        auto environment = CurrentEnvironment({"QT_QPA_PLATFORM", "TALLION_TEST_HOST_LOG"});
        environment.push_back("QT_QPA_PLATFORM=offscreen");
        environment.push_back("TALLION_TEST_HOST_LOG=" + log);
        return environment;
    }

    // Puts the host's path in front of the arguments and sends its errors to a file beside the
    // log. The extra entries are appended without dropping earlier ones of the same name, so they
    // should be variables not set already.
    pid_t Launch(const std::vector<std::string>& arguments, const std::string& log,
                 const std::vector<std::string>& extraEnvironment = {}) {
        std::vector<std::string> argv{kEntryTestHost};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        auto environment = HostEnvironment(log);
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        return Spawn(argv, environment, log + ".stderr");
    }

    // Starts the first instance and waits until it runs its start-up arguments and
    // listens.
    void StartFirst(const std::vector<std::string>& extraEnvironment = {}) {
        m_firstLog = Home().Path("first.log");
        // The pid is stored before anything is asserted, so TearDown ends the process even when
        // the wait below fails.
        m_first = Launch({}, m_firstLog, extraEnvironment);
        ASSERT_GT(m_first, 0);
        // Both signs are needed: the log line tells that the window is ready, the socket that a
        // client has something to connect to. Exactly one "ready" is expected and the host appends
        // to its log, so the log has to be new for each start.
        ASSERT_TRUE(WaitFor(
            [&] {
                struct stat status {};
                return CountLines(m_firstLog, "ready") == 1 &&
                       lstat(SocketPath().c_str(), &status) == 0;
            },
            kStartTime));
    }

    // A quit from the system ends the first instance through its main window.
    void StopFirst() {
        ASSERT_EQ(kill(m_first, SIGTERM), 0);
        EXPECT_EQ(WaitExit(m_first, kStartTime), 0);
        // The process is reaped by now and the system may give its number to another one, so
        // TearDown must not signal it.
        m_first = -1;
        // The counts are taken after the process has ended, when nothing more can be added to the
        // log.
        EXPECT_EQ(CountLines(m_firstLog, "exit shutdown"), 1u);
        EXPECT_EQ(CountLines(m_firstLog, "destroyed"), 1u);
    }

    // SIGKILL cannot be refused, which matters for the host whose modal window turns down a quit.
    // The process is gone before the base class does its own clearing up.
    void TearDown() override {
        if (m_first > 0) {
            kill(m_first, SIGKILL);
            WaitExit(m_first, kStartTime);
        }
        TestWithTemporaryHome::TearDown();
    }

    // The sending process may end before the first instance has logged what it got, hence the
    // wait. Use it only for lines that must come: one that stays away costs the full 60 s.
    bool FirstLogHas(const std::string& line) {
        return WaitFor([&] { return CountLines(m_firstLog, line) > 0; }, kStartTime);
    }

    // The running first instance, or -1 when there is none to stop.
    pid_t m_first = -1;
    std::string m_firstLog;
};

TEST_F(AppEntryTest, AuxiliaryModesRunWithoutADisplay) {
    // Without these variables a mode that tried to open a window would fail, and with it the exit
    // status checked below.
    auto environment = CurrentEnvironment({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    // Nobody can be asked about a crash: the handler ends quietly and keeps the report.
    const std::string reports = Home().Path(".cache/Tallion/CrashReports");
    std::filesystem::create_directories(reports);
    std::ofstream(reports + "/Tallion_test.crash") << "Process: Tallion\n";
    pid_t handler =
        Spawn({kTallionProgram, "-crashhandler"}, environment, Home().Path("stderr.txt"));
    ASSERT_GT(handler, 0);
    EXPECT_EQ(WaitExit(handler, kStartTime), 0);
    EXPECT_TRUE(std::filesystem::exists(reports + "/Tallion_test.crash"));
    // The service's helper installs the agent's unit and takes the service down, without a
    // display.
    const std::string unit = Home().Path(".config/systemd/user/jp.tev.tallion.agent.service");
    // The order matters: the unit must exist after -install and still exist after -uninstall,
    // which stops the service but leaves the file.
    for (const char* action : {"-install", "-uninstall"}) {
        pid_t pid = Spawn({kTallionProgram, "-service", action}, environment);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitExit(pid, kStartTime), 0) << action;
        EXPECT_TRUE(std::filesystem::exists(unit)) << action;
    }
    // The related-program run installs nothing and ends at once.
    for (const char* mask : {"", "1f"}) {
        std::vector<std::string> argv{kTallionProgram, "-installrelated"};
        // The empty mask stands for a run without the argument, not for an empty argument.
        if (*mask)
            argv.push_back(mask);
        pid_t pid = Spawn(argv, environment, Home().Path("stderr.txt"));
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitExit(pid, kStartTime), 0) << mask;
    }
}

// The installer's record is checked before any mode runs.
TEST_F(AppEntryTest, InstallerRecordIsKeptOnlyForThisVersion) {
    // An empty version is filled in with the running one, 10.24, and a matching version stays.
    // With 10.2 both items go, which also shows that the start of the version string is not enough
    // for a match.
    const struct {
        const char* installedBy;
        const char* version;
        const char* expectedBy;
        const char* expectedVersion;
    } cases[] = {
        {"pkg", "", "pkg", "10.24"},
        {"pkg", "10.24", "pkg", "10.24"},
        {"pkg", "10.2", "", ""},
        {"", "", "", ""},
    };
    auto environment = CurrentEnvironment({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    for (const auto& each : cases) {
        for (auto [key, value] : {std::pair{"InstalledBy", each.installedBy},
                                  std::pair{"InstalledByVersion", each.version}}) {
            // An empty column deletes the item, which also clears what the case before left
            // behind.
            if (*value)
                ASSERT_TRUE(LUserSettingSetString("Software", key, value));
            else
                LUserSettingDeleteItem("Software", key);
        }
        // This mode needs no display and ends by itself; it is run here only for the check that
        // comes before it.
        pid_t pid = Spawn({kTallionProgram, "-service", "-install"}, environment);
        ASSERT_EQ(WaitExit(pid, kStartTime), 0);
        char by[kLFixedBufferSize];
        char version[kLFixedBufferSize];
        LUserSettingGetString("Software", "InstalledBy", "", by);
        LUserSettingGetString("Software", "InstalledByVersion", "", version);
        EXPECT_STREQ(by, each.expectedBy) << each.version;
        EXPECT_STREQ(version, each.expectedVersion) << each.version;
    }
}

TEST_F(AppEntryTest, BareSecondLaunchBringsTheFirstForwardAndExits) {
    StartFirst();
    // The first instance's own start already logs one "forward" and, with just the program name,
    // "args 1". The second launch is therefore recognised by the count reaching 2.
    EXPECT_EQ(CountLines(m_firstLog, "forward"), 1u);
    EXPECT_EQ(CountLines(m_firstLog, "args 1"), 1u);
    pid_t second = Launch({}, Home().Path("second.log"));
    EXPECT_EQ(WaitExit(second, kStartTime), 0) << "the second launch ending by itself";
    EXPECT_TRUE(WaitFor([&] { return CountLines(m_firstLog, "forward") == 2; }, kStartTime))
        << "the first instance brought forward";
    EXPECT_EQ(CountLines(Home().Path("second.log"), "ready"), 0u);
    StopFirst();
}

// A launch from a terminal without a display: the running instance takes its arguments;
// with none running, the program says why it cannot start instead of aborting.
TEST_F(AppEntryTest, LaunchWithoutDisplayHandsOverOrSaysSo) {
    auto noDisplay = CurrentEnvironment({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    // The empty string leaves QT_QPA_PLATFORM unset; the other two name platforms that need a
    // display.
    for (const char* platform : {"", "xcb", "wayland;xcb"}) {
        auto environment = noDisplay;
        if (*platform)
            environment.push_back(std::string("QT_QPA_PLATFORM=") + platform);
        std::string errors = Home().Path("stderr.txt");
        pid_t pid = Spawn({kTallionProgram, "--createinvoice", "x"}, environment, errors);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitExit(pid, kStartTime), 1) << platform;
        std::ifstream file(errors);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("DISPLAY"), std::string::npos) << text;
    }
    StartFirst();
    // The real program hands over to the test host, as both use the same socket. The count is 3
    // because the program name is included.
    pid_t later = Spawn({kTallionProgram, "--createinvoice", "x"}, noDisplay);
    EXPECT_EQ(WaitExit(later, kStartTime), 0);
    EXPECT_TRUE(FirstLogHas("args 3\t--createinvoice\tx"));
    StopFirst();
}

TEST_F(AppEntryTest, HandedOverArgumentsArriveCutAndCounted) {
    std::vector<std::string> many;
    std::string manyLine = "args 128";
    // The block carries 128 arguments with the program name among them, so a1 to a127 are expected
    // and a128 to a199 are cut off.
    for (int i = 1; i < 200; ++i) {
        many.push_back(std::string("a").append(std::to_string(i)));
        if (i < 128)
            manyLine.append("\t").append(many.back());
    }
    // A slot holds 259 bytes of text. After 258 x's one byte is left, too little for the
    // three-byte character that follows, so the cut falls before it and just the x's arrive. The
    // whole string is 258 + 14 * 3 = 300 bytes.
    std::string wide = std::string(258, 'x');
    for (int i = 0; i < 14; ++i)
        wide += "\xE3\x81\x82";
    ASSERT_EQ(wide.size(), 300u);
    const struct {
        std::vector<std::string> arguments;
        std::string arrives;
    } cases[] = {
        {{"--createinvoice", "p"}, "args 3\t--createinvoice\tp"},
        {many, manyLine},
        {{wide}, "args 2\t" + std::string(258, 'x')},
    };
    // One instance takes all the cases; their log lines differ, so a wait cannot be met by an
    // earlier case.
    StartFirst();
    for (const auto& each : cases) {
        pid_t later = Launch(each.arguments, Home().Path("later.log"));
        EXPECT_EQ(WaitExit(later, kStartTime), 0);
        EXPECT_TRUE(FirstLogHas(each.arrives)) << each.arrives.substr(0, 40);
    }
    StopFirst();
}

// A killed instance leaves its socket behind but not its lock: the next launch becomes
// the first instance and replaces the socket.
TEST_F(AppEntryTest, KilledInstanceLeavesNoClaimBehind) {
    StartFirst();
    ASSERT_EQ(kill(m_first, SIGKILL), 0);
    // Waiting until the process is reaped makes sure that its lock is gone before the next launch
    // asks for it.
    WaitExit(m_first, kStartTime);
    struct stat status {};
    // The stale socket must really be there, or the rest would prove nothing. It also satisfies
    // the socket check in StartFirst at once, so it is the later launch's arguments arriving that
    // show it was replaced.
    ASSERT_EQ(lstat(SocketPath().c_str(), &status), 0);
    // The old "ready" would end the wait in StartFirst before the new process is up.
    unlink(m_firstLog.c_str());
    StartFirst();
    pid_t later = Launch({"--createorder", "q"}, Home().Path("later.log"));
    EXPECT_EQ(WaitExit(later, kStartTime), 0);
    EXPECT_TRUE(FirstLogHas("args 3\t--createorder\tq"));
    StopFirst();
}

TEST_F(AppEntryTest, TwoLaunchesAtOnceGiveOneFirstInstance) {
    std::string logA = Home().Path("a.log");
    std::string logB = Home().Path("b.log");
    pid_t a = Launch({}, logA);
    pid_t b = Launch({}, logB);
    // Waits until one launch is ready and one has ended. The waitpid that succeeds reaps the loser
    // and makes the condition true, so it is not repeated for a process already gone.
    ASSERT_TRUE(WaitFor(
        [&] {
            return CountLines(logA, "ready") + CountLines(logB, "ready") > 0 &&
                   (waitpid(a, nullptr, WNOHANG) == a || waitpid(b, nullptr, WNOHANG) == b);
        },
        kStartTime));
    bool aFirst = CountLines(logA, "ready") == 1;
    // Recording the winner lets StopFirst and TearDown treat it like an instance from StartFirst.
    m_first = aFirst ? a : b;
    m_firstLog = aFirst ? logA : logB;
    EXPECT_EQ(CountLines(aFirst ? logB : logA, "ready"), 0u);
    // One "forward" is the winner's own start, the second comes from the loser's hand-over.
    EXPECT_TRUE(WaitFor([&] { return CountLines(m_firstLog, "forward") == 2; }, kStartTime))
        << "the first instance brought forward";
    StopFirst();
}

TEST_F(AppEntryTest, RawClientsCannotBreakTheListener) {
    StartFirst();
    // A block cut short is never delivered.
    int shortClient = ConnectTo(SocketPath());
    ASSERT_GE(shortClient, 0);
    CopyData cut = BlockOf({"p", "cut-short"});
    // A whole block is far larger than 1000 bytes: the next client's yields 127 arguments of 259
    // bytes each.
    ASSERT_TRUE(SendAll(shortClient, &cut, 1000));
    close(shortClient);

    // Out-of-range count and slots without an end are made safe.
    CopyData hostile;
    // Filling everything with one letter leaves no null byte in any slot, and the count of 500 is
    // far above the 128 slots.
    memset(&hostile, 'z', sizeof hostile);
    hostile.count = 500;
    int hostileClient = ConnectTo(SocketPath());
    ASSERT_TRUE(SendAll(hostileClient, &hostile, sizeof hostile));
    close(hostileClient);
    // The count is cut from 500 to 128 and each slot to 259 characters. The host logs from
    // argument 1 on, so 127 of them are expected.
    std::string clamped = "args 128";
    for (int i = 1; i < 128; ++i)
        clamped.append("\t").append(259, 'z');
    EXPECT_TRUE(FirstLogHas(clamped));

    // A silent client holds up nobody and is dropped after the read time-out.
    int silent = ConnectTo(SocketPath());
    ASSERT_GE(silent, 0);
    int next = ConnectTo(SocketPath());
    CopyData after = BlockOf({"p", "after-silent"});
    ASSERT_TRUE(SendAll(next, &after, sizeof after));
    close(next);
    EXPECT_TRUE(FirstLogHas("args 2\tafter-silent"));
    // It came while the silent client still held its connection.
    EXPECT_FALSE(ClosedByPeer(silent, 0)) << "the silent client dropped before the next one";

    // Only a few connections are read at once; one more is closed unread.
    std::this_thread::sleep_for(300ms);
    std::vector<int> held;
    // With the silent client these make four open connections, and the surplus one is the fifth.
    for (int i = 0; i < 3; ++i)
        held.push_back(ConnectTo(SocketPath()));
    int surplus = ConnectTo(SocketPath());
    CopyData refused = BlockOf({"p", "surplus"});
    // The result is not checked, as the listener may close the connection before the block is
    // through.
    SendAll(surplus, &refused, sizeof refused);
    EXPECT_TRUE(ClosedByPeer(surplus, kPeerCloseMs)) << "the surplus connection closed";
    close(surplus);

    // Waited for only now, because the surplus check needs the silent client to keep its place
    // until then.
    EXPECT_TRUE(ClosedByPeer(silent, kPeerCloseMs)) << "the silent client dropped";
    close(silent);
    for (int descriptor : held)
        close(descriptor);

    // Looked through at the end, so a block delivered late would show as well.
    for (const auto& line : ReadLines(m_firstLog))
        EXPECT_TRUE(line.find("cut-short") == std::string::npos &&
                    line.find("surplus") == std::string::npos)
            << line;
    StopFirst();
}

TEST_F(AppEntryTest, QuitMeetingARefusingModalWindowGivesUp) {
    StartFirst({"TALLION_TEST_HOST_MODAL=1"});
    ASSERT_EQ(kill(m_first, SIGTERM), 0);
    // The host logs "modal" for each attempt to close its modal window, and the quit makes two.
    EXPECT_TRUE(WaitFor([&] { return CountLines(m_firstLog, "modal") == 2; }, kStartTime))
        << "the modal window refusing twice";
    // Here the time-out is the wanted result: -1 means the process still runs. The second spent
    // waiting also gives a third attempt time to show in the count below. The process stays in
    // m_first for TearDown to kill.
    EXPECT_EQ(WaitExit(m_first, 1s), -1);
    EXPECT_EQ(CountLines(m_firstLog, "modal"), 2u);
    EXPECT_EQ(CountLines(m_firstLog, "exit shutdown"), 0u);
}

// The listener runs as another user; this process (root) connects to it.
TEST_F(AppEntryTest, AnotherUsersClientIsClosedUnread) {
    constexpr const char* kUser = "tallion-test-peer";
    if (getuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0 ||
        access("/usr/sbin/useradd", X_OK) != 0)
        GTEST_SKIP() << "needs root, setpriv and useradd";
    // The account is made once and stays on the machine, so later runs find it here.
    if (!getpwnam(kUser)) {
        pid_t add = Spawn({"/usr/sbin/useradd", "--system", "--no-create-home", kUser},
                          CurrentEnvironment({}));
        ASSERT_EQ(WaitExit(add, kStartTime), 0);
    }
    passwd* peer = getpwnam(kUser);
    ASSERT_NE(peer, nullptr);
    const std::string root = Home().Path("peer");
    // Parents come before their children, as mkdir makes one level at a time; the empty entry
    // makes the root folder itself. Each folder belongs to the other user, who could not write
    // there otherwise.
    for (const char* folder : {"", "/.local", "/.local/share", "/.config", "/.cache", "/tmp"}) {
        ASSERT_EQ(mkdir((root + folder).c_str(), 0700), 0);
        ASSERT_EQ(chown((root + folder).c_str(), peer->pw_uid, peer->pw_gid), 0);
    }
    // The other user needs search permission on the temporary home to reach the folder inside it;
    // 0711 grants that without letting the home be listed.
    ASSERT_EQ(chmod(Home().Root().c_str(), 0711), 0);
    m_firstLog = root + "/first.log";
    auto environment =
        CurrentEnvironment({"QT_QPA_PLATFORM", "TALLION_TEST_HOST_LOG", "HOME", "XDG_DATA_HOME",
                            "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "TMPDIR"});
    for (const std::string& entry : std::vector<std::string>{
             "HOME=" + root, "XDG_DATA_HOME=" + root + "/.local/share",
             "XDG_CONFIG_HOME=" + root + "/.config", "XDG_CACHE_HOME=" + root + "/.cache",
             "TMPDIR=" + root + "/tmp", std::string("QT_QPA_PLATFORM=offscreen"),
             "TALLION_TEST_HOST_LOG=" + m_firstLog})
        environment.push_back(entry);
    std::string uid = std::to_string(peer->pw_uid);
    std::string gid = std::to_string(peer->pw_gid);
    // setpriv replaces itself with the host, so this pid is the host's own and the SIGTERM from
    // StopFirst reaches it. Clearing the groups takes away those inherited from root.
    m_first = Spawn({"/usr/bin/setpriv", "--reuid=" + uid, "--regid=" + gid, "--clear-groups",
                     kEntryTestHost},
                    environment, root + "/tmp/stderr.txt");
    ASSERT_GT(m_first, 0);
    // SocketPath() names the socket in this test's own home, while the host has been given another
    // one.
    std::string socketPath = root + "/.cache/Tallion/.spipe.Tallion";
    ASSERT_TRUE(WaitFor(
        [&] {
            struct stat status {};
            return CountLines(m_firstLog, "ready") == 1 && lstat(socketPath.c_str(), &status) == 0;
        },
        kStartTime))
        << "the host could not start as " << kUser;
    int client = ConnectTo(socketPath);
    ASSERT_GE(client, 0);
    CopyData block = BlockOf({"p", "from-another-user"});
    // The listener may close before the block is sent, so a failed send is no error here.
    SendAll(client, &block, sizeof block);
    EXPECT_TRUE(ClosedByPeer(client, kPeerCloseMs)) << "the other user's client closed";
    close(client);
    // A line that must not come cannot be waited for, so a wrongly accepted block gets this long
    // to reach the log.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(CountLines(m_firstLog, "args 2\tfrom-another-user"), 0u);
    StopFirst();
}

} // namespace
