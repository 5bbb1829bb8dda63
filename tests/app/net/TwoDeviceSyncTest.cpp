#include "tests/app/net/SyncTestDevice.h"

#include "app/net/LSyncDevices.h"
#include "llib/gen/LFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

// The second device's program in this build (written by the build).
extern const char kSyncDevice[];

extern char** environ;

namespace {

using namespace std::chrono_literals;

// One device: the sync_device program in a home of its own.
class DeviceProcess {
public:
    // The folders are made before any process starts, because Spawn points the XDG variables and
    // TMPDIR at them. The empty name in the list creates the root itself.
    explicit DeviceProcess(const std::string& root) : m_root(root) {
        for (const char* folder : {"", "/data", "/config", "/cache", "/tmp"})
            LFile::CreateFolderTree((root + folder).c_str());
    }
    // A failed ASSERT leaves the test early, and this still ends the child process.
    ~DeviceProcess() { Stop(); }

    std::string Shared(const std::string& relative) const {
        return m_root + "/data/Tallion/Shared/" + relative;
    }
    std::string NotifyLog() const { return m_root + "/notify.log"; }

    // Overwrites m_pid, so a device that is already running must be stopped or waited for first,
    // or nothing would end the earlier process.
    bool Start(const std::string& mode, const std::vector<int>& ports) {
        std::vector<std::string> args = {"run", mode};
        for (int port : ports)
            args.push_back("127.0.0.1:" + std::to_string(port));
        m_pid = Spawn(args);
        return m_pid > 0;
    }
    // Starts joining the store's device list as a new member; Wait gives the exit code.
    bool StartJoin(const std::vector<int>& ports) {
        std::vector<std::string> args = {"join"};
        for (int port : ports)
            args.push_back("127.0.0.1:" + std::to_string(port));
        m_pid = Spawn(args);
        return m_pid > 0;
    }
    // Blocks without a limit until the process ends, and gives -1 if a signal ended it. A process
    // must have been started, since waitpid with -1 would wait for any child. Clearing m_pid keeps
    // the destructor from signalling a process that has already been collected.
    int Wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Prefix() const { return m_root + "/prefix.txt"; }
    // Saves a customer through the record store, as the editor would.
    int Save(const std::string& key, const std::string& name) {
        // The pid stays local because m_pid may belong to the device still running in the same
        // home. The record has been written, or has failed, by the time this returns.
        pid_t pid = Spawn({"save", "Customers", key, name});
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Stop() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        // Waiting after the signal collects the child and makes sure that it no longer touches its
        // files once Stop returns.
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    // Starts the program with the test's own environment, in which the variables below are
    // replaced. The map keeps one value per name, so an inherited HOME can't appear beside the new
    // one.
    pid_t Spawn(const std::vector<std::string>& args) {
        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            // The name ends at the first '=', so a value may contain more of them: "A=b=c" gives
            // the name A and the value "b=c".
            const char* equals = strchr(*entry, '=');
            if (equals)
                variables[std::string(*entry, static_cast<size_t>(equals - *entry))] = equals + 1;
        }
        variables["HOME"] = m_root;
        variables["XDG_DATA_HOME"] = m_root + "/data";
        variables["XDG_CONFIG_HOME"] = m_root + "/config";
        variables["XDG_CACHE_HOME"] = m_root + "/cache";
        variables["TMPDIR"] = m_root + "/tmp";
        // A device killed in the middle of a request leaves OpenSSL's per-thread state.
        variables["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1";
        std::vector<std::string> texts;
        for (const auto& [name, value] : variables)
            texts.push_back(name + "=" + value);
        // The pointers are taken only after the strings are complete. Adding to texts or all later
        // could move the strings and leave these pointers dangling. Both arrays must end with a
        // null pointer.
        std::vector<char*> envp, argv;
        for (std::string& text : texts)
            envp.push_back(text.data());
        envp.push_back(nullptr);
        std::string program = kSyncDevice;
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        // posix_spawn returns an error number rather than setting -1, and it takes the program as
        // a path without searching PATH.
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            return -1;
        return pid;
    }

    std::string m_root;
    pid_t m_pid = -1;
};

// Polls every 50 ms on the steady clock, so a change of the system time does not alter the limit.
// The condition is checked once more after the limit, which counts a result that came during the
// last sleep.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

class TwoDeviceSyncTest : public sync_test::SyncTest {};

TEST_F(TwoDeviceSyncTest, SavedCustomerReachesTheOtherDevice) {
    SetFaults(R"({"changes": true})");
    std::vector<int> ports = {m_store->Port(0), m_store->Port(1), m_store->Port(2),
                              m_store->Port(3)};
    DeviceProcess first(Home().Path("first")), second(Home().Path("second"));
    LFile::CreateFolderTree(first.Shared("Customers").c_str());
    // The first record is a plain file that exists before the device starts, so the "seed" run has
    // to find it by itself.
    Write(first.Shared("Customers/C0.dat"), "Name=%E6%9C%80%E5%88%9D");

    ASSERT_TRUE(first.Start("seed", ports));
    // The second device starts only when the store has the record, so "adopt" has something to
    // fetch.
    ASSERT_TRUE(WaitFor([&] { return StoreText("Customers/C0.dat") != "<missing>"; }, 60s));
    ASSERT_TRUE(second.Start("adopt", ports));
    EXPECT_TRUE(WaitFor(
        [&] { return Read(second.Shared("Customers/C0.dat")) == "Name=%E6%9C%80%E5%88%9D"; }, 60s));

    // Another process saves the record, so the running device has to notice the change in its
    // folder. The saved bytes then serve as the expected value, whatever else the record store
    // writes into the file.
    ASSERT_EQ(first.Save("C1", "Tanaka"), 0);
    std::string saved = Read(first.Shared("Customers/C1.dat"));
    ASSERT_NE(saved, "<missing>");
    EXPECT_TRUE(WaitFor([&] { return Read(second.Shared("Customers/C1.dat")) == saved; }, 60s));
    EXPECT_TRUE(WaitFor(
        [&] {
            std::string log = Read(second.NotifyLog());
            return log.find("501\n") != std::string::npos && log.rfind("500\n") > log.find("501");
        },
        60s));

    // The first download of the next record is dropped: nothing is lost, it comes later.
    SetFaults(R"({"changes": true, "drop_first": {"/2/files/download": 1}})");
    ASSERT_EQ(first.Save("C2", "Suzuki"), 0);
    std::string second_saved = Read(first.Shared("Customers/C2.dat"));
    EXPECT_TRUE(
        WaitFor([&] { return Read(second.Shared("Customers/C2.dat")) == second_saved; }, 60s));
    // Besides the late arrival, the retry must not have changed the sender's copy or the earlier
    // record on either side.
    EXPECT_EQ(Read(first.Shared("Customers/C2.dat")), second_saved);
    EXPECT_EQ(Read(first.Shared("Customers/C1.dat")), saved);
    EXPECT_EQ(Read(second.Shared("Customers/C1.dat")), saved);
    first.Stop();
    second.Stop();
}

// Two devices that join at once read the same list; the store takes the first upload
// in the revision read and refuses the other, which reads again: two prefixes, both in
// the list, next to the head's.
TEST_F(TwoDeviceSyncTest, DevicesJoiningAtOnceGetTwoPrefixes) {
    // The list starts with one entry, the empty prefix, which is the head's.
    StorePut("devices.dat", "\"\"\r\n");
    // The slowed download widens the time in which both joins can read the same list before either
    // uploads its own.
    SetFaults(R"({"slow": {"/2/files/download": 0.5}})");
    std::vector<int> ports = {m_store->Port(0), m_store->Port(1), m_store->Port(2),
                              m_store->Port(3)};
    DeviceProcess first(Home().Path("first")), second(Home().Path("second"));
    // Both are started before either is waited for, otherwise the joins would run one after the
    // other.
    ASSERT_TRUE(first.StartJoin(ports));
    ASSERT_TRUE(second.StartJoin(ports));
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
    const std::string a = Read(first.Prefix()), b = Read(second.Prefix());
    EXPECT_NE(a, b);
    const std::vector<std::string> listed = LSyncDevicesParse(StoreText("devices.dat"));
    // Three entries are the empty one and the two new ones. A lost update would leave two, even
    // though each device had got a prefix.
    EXPECT_EQ(listed.size(), 3u) << StoreText("devices.dat");
    for (const std::string& prefix : {std::string(), a, b})
        EXPECT_NE(std::find(listed.begin(), listed.end(), prefix), listed.end()) << prefix;
    EXPECT_GE(Requests("/2/files/upload").size(), 3u);
}

} // namespace
