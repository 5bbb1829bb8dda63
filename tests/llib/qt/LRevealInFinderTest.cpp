// Revealing files in the file manager, against a stand-in of it on a private session bus,
// and through xdg-open while no file manager is on the bus.
#include "llib/qt/LRevealInFinder.h"
#include "llib/gen/LUnixCommand.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/platform/PlatformStandIns.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The file manager's stand-in in this clone (written by the build).
extern const char kFileManagerStandin[];

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// A file that does not exist gives an empty vector, because the first getline already fails. An
// expectation then reports a missing record as a plain mismatch instead of stopping the test.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    Strings lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// toString() without FullyEncoded keeps letters such as 請求書 readable instead of turning them into
// percent codes. The recorded lines are compared as text, so they must have this same form.
std::string Uri(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString();
}

void Stop(pid_t pid) {
    // The pids start at -1 and keep that value if nothing was launched. kill() with -1 would
    // signal every process this user may signal, and with 0 the test's own process group.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status;
    // Reaps the child, so no zombie stays behind and the process has really ended when Stop
    // returns.
    waitpid(pid, &status, 0);
}

// SetUp starts the bus and points the environment at it, but no file manager runs until a test
// calls StartFileManager. One test can therefore check the behaviour before and after it appears.
class LRevealInFinderTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        // A bus of the test's own, which activates nothing.
        const std::string config = Home().Path("bus.conf");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the daemon is started to read it.
        std::ofstream(config) << "<busconfig><type>session</type><listen>unix:tmpdir="
                              << Home().Root()
                              << "</listen><policy context=\"default\"><allow own=\"*\"/>"
                                 "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                                 "</policy></busconfig>\n";
        // Kept in a named string because the argument array holds only a pointer into it, which
        // must stay valid until OpenPipe has run.
        const std::string configOption = "--config-file=" + config;
        const char* arguments[] = {"/usr/bin/dbus-daemon", configOption.c_str(), "--nofork",
                                   "--print-address=1", nullptr};
        int output = -1, input = kLPipeNotAsked;
        ASSERT_TRUE(OpenPipe(m_bus, output, input, arguments));
        std::string address;
        char c;
        // The daemon writes its address as one line on descriptor 1. The blocking read also serves
        // as the wait for its start; if it exits early, read returns 0 and the empty address fails
        // the assertion below.
        while (read(output, &c, 1) == 1 && c != '\n')
            address += c;
        close(output);
        ASSERT_FALSE(address.empty());
        m_address = std::make_unique<tallion_test::ScopedVariable>("DBUS_SESSION_BUS_ADDRESS",
                                                                   address.c_str());
    }
    void TearDown() override {
        // The client goes before its bus, and the variable is restored last. GoogleTest runs
        // TearDown even after a failed SetUp, so either pid may still be -1 here.
        Stop(m_fileManager);
        Stop(m_bus);
        m_address.reset();
        TestWithTemporaryHome::TearDown();
    }
    void StartFileManager() {
        const std::string ready = Home().Path("ready"), record = Record();
        // The interpreter has an absolute path, so it starts even while a test has narrowed PATH.
        const char* arguments[] = {"/usr/bin/python3", kFileManagerStandin, record.c_str(),
                                   ready.c_str(), nullptr};
        int output = kLPipeNotAsked, input = kLPipeNotAsked;
        ASSERT_TRUE(OpenPipe(m_fileManager, output, input, arguments));
        ASSERT_TRUE(platform_test::WaitForFile(ready, 60000)) << ready;
    }
    std::string Record() const { return Home().Path("shown"); }

    pid_t m_bus = -1;
    pid_t m_fileManager = -1;
    std::unique_ptr<tallion_test::ScopedVariable> m_address;
};

TEST_F(LRevealInFinderTest, TheFileManagerShowsTheFileOrTheFolderOpened) {
    const std::string folder = Home().Path("請求書");
    fs::create_directories(folder + "/sub");
    std::ofstream(folder + "/INV1.pdf") << "%PDF";
    fs::create_directories(Home().Path("empty/only-folders"));

    // No file manager on the bus: the folder opens with xdg-open.
    tallion_test::ScopedVariable path("PATH", Home().Path("bin").c_str());
    const std::string opened = Home().Path("opened");
    platform_test::WriteStandIn(Home().Path("bin/xdg-open"), opened);
    LRevealInFinder((folder + "/INV1.pdf").c_str());
    EXPECT_EQ(platform_test::ReadRecordedArguments(opened), Strings{folder});
    // Removed so that the next check sees only its own call. The second removal below lets the
    // last expectation prove that xdg-open was not run again.
    fs::remove(opened);
    LRevealInFinder(folder.c_str());
    EXPECT_EQ(platform_test::ReadRecordedArguments(opened), Strings{folder});
    fs::remove(opened);

    StartFileManager();
    LRevealInFinder(folder.c_str());
    LRevealInFinder(Home().Path("empty").c_str());
    LRevealInFinder((folder + "/INV1.pdf").c_str());
    // A folder is shown by a file inside it: the first call gives INV1.pdf, not the subfolder sub.
    // The folder "empty" has no file, only a subfolder, so it is shown itself.
    EXPECT_EQ(Lines(Record()), (Strings{Uri(folder + "/INV1.pdf"), Uri(Home().Path("empty")),
                                        Uri(folder + "/INV1.pdf")}));
    EXPECT_FALSE(fs::exists(opened));
}

TEST(LCreateNSURL, TextIsEscapedOnlyWhenItIsNoURLAsItStands) {
    EXPECT_EQ(LCreateNSURL("https://example.com/a?b=c#d").toString().toStdString(),
              "https://example.com/a?b=c#d");
    EXPECT_EQ(LCreateNSURL("https://example.com/a b").toString(QUrl::FullyEncoded).toStdString(),
              "https://example.com/a%20b");
    // The bracket of the IPv6 host is never closed, which escaping cannot mend, so the result is
    // an empty URL, as for null.
    EXPECT_TRUE(LCreateNSURL("http://[::1").isEmpty());
    EXPECT_TRUE(LCreateNSURL(nullptr).isEmpty());
}

} // namespace
