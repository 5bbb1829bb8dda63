/*
 * Checks memory figures, the search for a running program and the resources folder against what
 * Linux itself reports. The memory tests compare with /proc and sysinfo, and change the data limit
 * only in a child process. The program search is tried on NamedChild processes, which live under a
 * chosen command name until End kills them. The expected folder is worked out from the file
 * system, so the test holds whether or not the folder exists.
 */
#include "llib/gen/LSystemFigures.h"
#include "llib/gen/LFile.h"

#include "tests/common/LTestEnvironment.h"

#include <fstream>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr unsigned long long kMegabyte = 1024 * 1024;

unsigned long long AvailableFromMemoryInfo() {
    std::ifstream in("/proc/meminfo");
    std::string field;
    unsigned long long kilobytes = 0;
    // Each turn reads a field name and its number; the rest of the line, such as the unit, is then
    // skipped so that the next read starts at a name.
    while (in >> field >> kilobytes) {
        if (field == "MemAvailable:")
            return kilobytes * 1024;
        in.ignore(256, '\n');
    }
    return 0;
}

unsigned long long TotalMemory() {
    struct sysinfo figures;
    // totalram counts units of mem_unit bytes. The cast comes first so that the product is
    // computed in 64 bits.
    return sysinfo(&figures) == 0
               ? static_cast<unsigned long long>(figures.totalram) * figures.mem_unit
               : 0;
}

TEST(LMemoryFigures, AgreeWithTheKernel) {
    // Free memory changes all the time, so one reading is taken on each side of the call, with a
    // tenth allowed beyond both. Readings of 1000 and 900 would accept 810 to 1100.
    unsigned long long before = AvailableFromMemoryInfo();
    unsigned long long available = LMemoryGetAvailableVirtualMemorySize();
    unsigned long long after = AvailableFromMemoryInfo();
    unsigned long long total = TotalMemory();
    ASSERT_GT(before, 0u);
    EXPECT_GE(available, std::min(before, after) - std::min(before, after) / 10);
    EXPECT_LE(available, std::max(before, after) + std::max(before, after) / 10);
    unsigned long long free = LMemoryGetLargestFreeRegionSize();
    EXPECT_GT(free, 0u);
    EXPECT_LE(free, total);
    EXPECT_LE(LMemoryGetFreeHeapSize(), total);
}

// The data-size limit caps the free heap at what it leaves above the virtual size.
TEST(LMemoryFigures, FreeHeapStopsAtTheDataLimit) {
    auto run = [] {
        std::ifstream statm("/proc/self/statm");
        unsigned long long pages = 0;
        // The first number in statm is the virtual size in pages.
        statm >> pages;
        unsigned long long used = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
        rlimit original;
        getrlimit(RLIMIT_DATA, &original);
        rlimit capped = original;
        // Only the soft limit is changed, because a process without privileges could not raise a
        // lowered hard limit again.
        capped.rlim_cur = used + 64 * kMegabyte;
        setrlimit(RLIMIT_DATA, &capped);
        unsigned long long aboveUse = LMemoryGetFreeHeapSize();
        // With the limit below the size in use, the answer must be 0; an unsigned subtraction
        // would wrap to a huge number.
        capped.rlim_cur = used / 2;
        setrlimit(RLIMIT_DATA, &capped);
        unsigned long long belowUse = LMemoryGetFreeHeapSize();
        setrlimit(RLIMIT_DATA, &original);

        unsigned long long available = LMemoryGetAvailableVirtualMemorySize();
        // With less than 64 MB available, memory itself may be the tighter bound, so the cap is
        // not judged. The lower bound of 32 MB leaves room for what the process takes between the
        // reading and the call.
        bool capShows =
            available < 64 * kMegabyte || (aboveUse <= 64 * kMegabyte && aboveUse > 32 * kMegabyte);
        _exit(capShows && belowUse == 0 ? 0 : 1);
    };
    // The body runs in a child process, so the limits and the _exit do not touch the other tests.
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

// A child that takes the command name given and waits until it is killed.
class NamedChild {
public:
    // The constructor waits on the pipe until the child has taken its name; without that, a test
    // could search before the name is set.
    explicit NamedChild(const std::string& name) {
        int ready[2];
        if (pipe(ready) != 0)
            ADD_FAILURE() << "pipe";
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_NAME, name.c_str());
            char byte = 1;
            if (write(ready[1], &byte, 1) == 1)
                for (;;)
                    pause();
            _exit(0);
        }
        // The parent must close its own write end; otherwise the read would block for ever if the
        // child ended without writing.
        close(ready[1]);
        char byte = 0;
        if (read(ready[0], &byte, 1) != 1)
            ADD_FAILURE() << "the child did not start";
        close(ready[0]);
    }
    ~NamedChild() { End(); }
    NamedChild(const NamedChild&) = delete;
    NamedChild& operator=(const NamedChild&) = delete;

    void End() {
        // This makes a second End harmless and covers a failed fork. It also matters because kill
        // with -1 would signal every process the user may signal.
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        // A killed child stays in the process table as a zombie until it is waited for.
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

TEST(LIsApplicationRunning, MatchesWholeCommandNamesOfLiveProcesses) {
    // The process id keeps the names apart from those of other test runs on the same machine.
    std::string id = std::to_string(getpid());
    std::string shortName = "tlnp" + id;
    // 12 letters, at least one digit and 6 more letters make 19 bytes or more, always above the 15
    // that are kept.
    std::string longName = "tallionprobe" + id + "xyzxyz";
    std::string kept = longName.substr(0, 15);
    EXPECT_FALSE(LIsApplicationRunning(shortName.c_str()));
    {
        NamedChild child(shortName);
        NamedChild longChild(longName);
        EXPECT_TRUE(LIsApplicationRunning(shortName.c_str()));
        EXPECT_FALSE(LIsApplicationRunning(shortName.substr(0, shortName.size() - 1).c_str()));
        EXPECT_FALSE(LIsApplicationRunning((shortName + "x").c_str()));
        // Linux keeps 15 bytes of a name: the long name itself never matches.
        EXPECT_TRUE(LIsApplicationRunning(kept.c_str()));
        EXPECT_FALSE(LIsApplicationRunning(longName.c_str()));
        child.End();
        EXPECT_FALSE(LIsApplicationRunning(shortName.c_str()));
    }
    EXPECT_FALSE(LIsApplicationRunning(""));
}

TEST(LResourcesFolder, IsTheProgramsResourcesFolderWhenItExists) {
    char folder[kLFixedBufferSize];
    LFile::GetResourcesFolder(folder);
    struct stat status;
    std::string expected = stat(folder, &status) == 0 && S_ISDIR(status.st_mode) ? folder : "";
    // Old content shows that an empty answer is really written.
    char out[kLFixedBufferSize] = "stale";
    LGetInstalledApplicationResourcesFolder(out, sizeof out);
    EXPECT_EQ(std::string(out), expected);
    // One byte has room only for the terminator, so the result is an empty string.
    char tiny[1] = {'x'};
    LGetInstalledApplicationResourcesFolder(tiny, sizeof tiny);
    EXPECT_EQ(tiny[0], 0);
}

} // namespace
