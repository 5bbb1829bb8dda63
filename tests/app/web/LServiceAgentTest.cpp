// The launch agent and the service control against the real service process, started
// detached as it is where no user manager answers, and against stand-ins that hold the
// service's lock or answer on its pipe.
#include "llib/platform/LServiceAgent.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LNamedPipe.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LNetRouting.h"
#include "llib/platform/LServiceControl.h"
#include "llib/platform/LServiceEngineProxy.h"
#include "llib/platform/LWebletServerDesktop.h"
#include "llib/unix/LPipeLock.h"
#include "llib/web/LWebTLS.h"
#include "tests/app/web/ServiceTestSupport.h"
#include "tests/common/CommandOutput.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; posix_spawn below passes it on as the child's
// environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using namespace tallion_test;

std::string UnitPath() {
    char path[kLFixedBufferSize];
    EXPECT_TRUE(LServiceAgent::GetUnitPath(path));
    return path;
}

// The mode is set explicitly, so the copy can be run by its owner whatever CopyFile does with
// permissions.
bool CopyExecutable(const char* source, const std::string& target) {
    return LFile::CopyFile(source, target.c_str()) && chmod(target.c_str(), 0700) == 0;
}

class LServiceAgentTest : public TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        ASSERT_TRUE(LUserSettingSetString("Service", "Delay", "0"));
        // Makes the agent act as if no user manager answered, so that starts go the detached way
        // even on a computer where systemd runs.
        LServiceAgent::SetUserManagerForTest(false);
        LServiceAgent::SetProgram(TallionProgram());
    }
    void TearDown() override {
        // The service is a separate process that outlives the test, so it is asked to stop and
        // given up to 15 seconds to go before the home folder is removed beneath it.
        if (LServiceIsRunning())
            LServiceStopSoon();
        WaitUntil([] { return !LServiceIsRunning(); }, 15s);
        // The program path and the timeouts are static settings of their classes and would carry
        // over into the next test in this process.
        LServiceAgent::SetProgram(nullptr);
        LServiceEngineProxy::SetTimeoutsForTest(0, 0);
        TestWithTemporaryHome::TearDown();
    }
};

// The unit's ExecStart carries any path systemd's way, and systemd reads it back.
TEST_F(LServiceAgentTest, UnitTextQuotesThePathAndVerifies) {
    struct Case {
        const char* folder;
        const char* execStart;
    };
    // Each value continues the line after the home folder, starting in the middle of the quoted
    // path. A percent sign begins a specifier in a unit file, so "100%" must appear as "100%%";
    // blanks and dollar signs stay as they are within the quotes.
    const Case cases[] = {
        {"plain", "/plain/tallion\" -service"},
        {"with blank", "/with blank/tallion\" -service"},
        {"100%", "/100%%/tallion\" -service"},
        {"$HOME", "/$HOME/tallion\" -service"},
        {"$(touch x)", "/$(touch x)/tallion\" -service"},
    };
    for (const Case& c : cases) {
        const std::string folder = Home().Path(c.folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << c.folder;
        const std::string program = folder + "/tallion";
        // systemd-analyze checks that the command exists and can be run, so a real executable has
        // to stand at the path.
        ASSERT_TRUE(CopyExecutable("/usr/bin/true", program));
        std::string text;
        ASSERT_TRUE(LServiceAgent::MakeUnitText(program.c_str(), "0123", text));
        const std::string expected = "ExecStart=\"" + Home().Root() + c.execStart + "\n";
        EXPECT_NE(text.find(expected), std::string::npos) << text;
        EXPECT_NE(text.find("Restart=no\n"), std::string::npos);
        // Without an [Install] section systemctl has nothing to enable, so the unit is not tied to
        // a login or boot target.
        EXPECT_EQ(text.find("[Install]"), std::string::npos);
        EXPECT_NE(text.find("X-Tallion-Version=10.24JP\n"), std::string::npos);
        // The unit lies directly in the home folder and not in the case's folder, so the shell
        // command below does not have to quote the odd characters.
        const std::string unit = Home().Path("jp.tev.tallion.agent.service");
        std::ofstream(unit) << text;
        const std::string command = "systemd-analyze verify '" + unit + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[512];
        std::string output;
        while (fgets(line, sizeof line, pipe))
            output += line;
        EXPECT_EQ(pclose(pipe), 0) << c.folder << ": " << output;
        // The output may mention other units of this computer; only a message that names tallion
        // counts against the text.
        EXPECT_EQ(output.find("tallion"), std::string::npos) << output;
    }
    EXPECT_FALSE(LFile::TestFileExists(Home().Path("x").c_str()));
    std::string text;
    // A line break would end the ExecStart line, and quotes and backslashes have a meaning of
    // their own in systemd's syntax. Such paths are refused, not escaped.
    for (const char* refused : {"/a\nb/tallion", "/a\"b/tallion", "/a'b/tallion", "/a\\b/tallion"})
        EXPECT_FALSE(LServiceAgent::MakeUnitText(refused, "0", text)) << refused;
    // A path that does not start at the root is refused too.
    EXPECT_FALSE(LServiceAgent::MakeUnitText("tallion", "0", text));
}

// The unit names the executable with its digest: an update, a unit edited by hand or
// without its digest line are no longer installed. The folders come from the XDG
// variables, whatever LOGNAME says.
TEST_F(LServiceAgentTest, InstalledUntilTheProgramOrTheUnitChanges) {
    ScopedVariable logname("LOGNAME", "someone-else");
    const std::string program = Home().Path("tallion");
    ASSERT_TRUE(CopyExecutable("/usr/bin/sleep", program));
    LServiceAgent::SetProgram(program.c_str());
    EXPECT_EQ(UnitPath(), Home().Root() + "/.config/systemd/user/jp.tev.tallion.agent.service");
    char install[kLFixedBufferSize];
    ASSERT_TRUE(LServiceAgent::GetInstallFolder(install));
    EXPECT_EQ(std::string(install), Home().Root() + "/.local/share/TEV Software/Tallion/");
    EXPECT_FALSE(LServiceAgent::IsInstalled());
    ASSERT_TRUE(LServiceAgent::Install());
    EXPECT_TRUE(LServiceAgent::IsInstalled());
    EXPECT_TRUE(LFile::IsFolder(install));
    const std::string original = ReadWholeFile(UnitPath());
    EXPECT_NE(original.find("ExecStart=\"" + program + "\" -service\n"), std::string::npos);

    // One more byte changes the digest while the path stays the same, so the unit no longer
    // matches until Install writes it again.
    std::ofstream(program, std::ios::app) << "x";
    EXPECT_FALSE(LServiceAgent::IsInstalled());
    ASSERT_TRUE(LServiceAgent::Install());
    EXPECT_TRUE(LServiceAgent::IsInstalled());

    const std::string installed = ReadWholeFile(UnitPath());
    // Each edit starts from a fresh copy of the installed text, so one thing is wrong at a time:
    // the command, with the old one turned into a comment; the digest line, removed up to and
    // including its line break; and the version, shortened from 10.24JP to 10.24.
    const std::string edits[] = {
        std::string(installed).replace(installed.find("ExecStart="), 10,
                                       "ExecStart=/bin/sh -c x #"),
        std::string(installed).erase(installed.find("X-Tallion-MD5="),
                                     installed.find('\n', installed.find("X-Tallion-MD5=")) -
                                         installed.find("X-Tallion-MD5=") + 1),
        std::string(installed).replace(installed.find("10.24JP"), 7, "10.24"),
    };
    for (const std::string& edit : edits) {
        std::ofstream(UnitPath(), std::ios::trunc) << edit;
        EXPECT_FALSE(LServiceAgent::IsInstalled()) << edit;
    }
    // The helper mode installs for the program itself.
    ServiceProcess helper;
    ASSERT_TRUE(helper.Spawn(Home().Root(), {"-install"}));
    EXPECT_EQ(helper.WaitExit(60s), 0);
    // The unit still held the last edit, which names the copy in the home folder, so finding the
    // real program here proves that the helper wrote the unit anew.
    EXPECT_NE(ReadWholeFile(UnitPath()).find(std::string("ExecStart=\"") + TallionProgram()),
              std::string::npos);
}

// Without a user manager the service starts detached and stops through its pipe, twice;
// a start while it runs does nothing.
TEST_F(LServiceAgentTest, DetachedStartAndStopTwice) {
    // The second round shows that a stop leaves nothing behind, in the lock or the pipe, that
    // would prevent the next start.
    for (int round = 0; round < 2; ++round) {
        ASSERT_FALSE(LServiceIsRunning());
        ASSERT_TRUE(LServiceStartSoon()) << round;
        EXPECT_TRUE(LServiceIsRunning());
        char version[kLFixedBufferSize];
        EXPECT_TRUE(LServiceGetVersionString(version));
        EXPECT_STREQ(version, kServiceVersion);
        EXPECT_TRUE(LServiceIsRunningAndActiveAndMatchingVersionString());
        // The detached service is not a child of the test, so its id is taken from the lock it
        // holds.
        const pid_t pid = LPipeLock::GetHolder(kLServicePipeName);
        EXPECT_FALSE(LServiceStartSoon());
        // The same holder as before: the refused start has not replaced the running process.
        EXPECT_EQ(LPipeLock::GetHolder(kLServicePipeName), pid);
        // Not our child: it belongs to its own session.
        EXPECT_EQ(getsid(pid), pid);
        ASSERT_TRUE(LServiceStopSoon());
        // The stop request returns before the process has ended, so the end has to be waited for.
        // Only then does another stop have nothing to act on and return false.
        EXPECT_TRUE(WaitUntil([] { return !LServiceIsRunning(); }, 60s)) << round;
        EXPECT_FALSE(LServiceStopSoon());
    }
}

std::string ListeningSockets() {
    FILE* pipe = popen("ss -ltnH 2>/dev/null", "r");
    if (!pipe)
        return "";
    std::string out;
    char line[512];
    while (fgets(line, sizeof line, pipe))
        out += line;
    pclose(pipe);
    return out;
}

// Network access is the operator's choice: without it the server listens on 127.0.0.1
// only, with it on every interface, and switching it back closes that again.
TEST_F(LServiceAgentTest, NetworkAccessDecidesWhereTheServerListens) {
    const std::string port = std::to_string(net_test::FreePort());
    ASSERT_TRUE(LUserSettingSetString("WebServer", "Port", port.c_str()));
    ASSERT_TRUE(LUserSettingSetString("WebServer", "Enabled", "1"));
    ASSERT_TRUE(LServiceStartSoon());
    const std::string local = "127.0.0.1:" + port + " ", every = "0.0.0.0:" + port + " ";
    ASSERT_TRUE(WaitUntil([&] { return ListeningSockets().find(local) != std::string::npos; }, 60s))
        << ListeningSockets();
    EXPECT_EQ(ListeningSockets().find(every), std::string::npos);
    MainEngineProxy proxy;
    ASSERT_TRUE(proxy.Start());
    // The server starts out local, so true comes first to make a real change and false then has
    // something to take back.
    for (bool network : {true, false}) {
        LWebletServerSetNetworkAccess(network);
        // The setting is stored by the test process, and the running service is then told to
        // restart its web server so that it listens anew.
        proxy.Control(kServiceCommandRestartWeb, nullptr, 0);
        const std::string wanted = network ? every : local, gone = network ? local : every;
        EXPECT_TRUE(WaitUntil(
            [&] {
                // One listing serves both conditions, so the new address must be there and the old
                // one gone at the same moment.
                const std::string sockets = ListeningSockets();
                return sockets.find(wanted) != std::string::npos &&
                       sockets.find(gone) == std::string::npos;
            },
            60s))
            << network << "\n"
            << ListeningSockets();
    }
    proxy.Disconnect();
}

// Internet access: the real service speaks only TLS with the program's certificate, which
// curl verifies for this computer's name; plain HTTP is not answered; cookies carry Secure.
TEST_F(LServiceAgentTest, InternetAccessServesOnlyTLS) {
    char certificate[kLFixedBufferSize], key[kLFixedBufferSize], error[kLFixedBufferSize];
    LWebTLSGetCertificatePaths(certificate, key);
    // Made before the service starts, so that curl below can be given this very certificate as the
    // one to trust.
    ASSERT_TRUE(LWebTLSEnsureCertificate(certificate, key, "", error, sizeof error)) << error;
    const std::string port = std::to_string(net_test::FreePort());
    ASSERT_TRUE(LUserSettingSetString("WebServer", "Port", port.c_str()));
    ASSERT_TRUE(LUserSettingSetString("WebServer", "Enabled", "1"));
    ASSERT_TRUE(LUserSettingSetString("WebServer", "TLS", "1"));
    ASSERT_TRUE(LServiceStartSoon());
    ASSERT_TRUE(WaitUntil(
        [&] { return ListeningSockets().find("127.0.0.1:" + port + " ") != std::string::npos; },
        60s));
    // Zero-filled and passed one byte short, so the name is terminated even if gethostname cuts it
    // off.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const std::string target = std::string(host) + ":" + port;
    const std::string secure =
        CommandOutput("curl -sS -i --max-time 20 --cacert '" + std::string(certificate) +
                      "' --resolve '" + target + ":127.0.0.1' 'https://" + target + "/logon' 2>&1");
    // With 0 as the start position rfind can match only at the beginning, so this tests a prefix.
    EXPECT_EQ(secure.rfind("HTTP/1.1 200", 0), 0u) << secure;
    size_t cookies = 0;
    // Each header is cut off at its line end, so that a Secure attribute of a later cookie cannot
    // make up for one that lacks it. The count afterwards keeps the loop from passing merely
    // because there were no cookies.
    for (size_t at = secure.find("Set-Cookie:"); at != std::string::npos;
         at = secure.find("Set-Cookie:", at + 1), ++cookies)
        EXPECT_NE(secure.substr(at, secure.find('\n', at) - at).find("; Secure"), std::string::npos)
            << secure;
    EXPECT_GT(cookies, 0u) << secure;
    // The shell appends curl's exit code to the output. A refused or broken answer gives another
    // code, such as exit=52 for an empty reply, and no status line.
    const std::string plain = CommandOutput("curl -sS -i --max-time 20 'http://127.0.0.1:" + port +
                                            "/logon' 2>/dev/null; echo exit=$?");
    EXPECT_EQ(plain.find("HTTP/"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("exit=0"), std::string::npos) << plain;
}

// A web start with internet access off deletes a port mapping that a crash left, through
// the UPnP stand-in on loopback, and forgets it.
TEST_F(LServiceAgentTest, WebStartDeletesALeftPortMapping) {
    const std::string log = Home().Path("gateway.log");
    // This computer's mapping, recorded without its gateway as an older version did.
    char client[kLFixedBufferSize];
    LNetRoutingGetPrivateAddress(0, client);
    net_test::PeerProcess gateway({"/usr/bin/python3", net_test::PeerScript("upnp_gateway.py"),
                                   "--log", log, "--no-ppp", "--held",
                                   std::string("18080=") + client});
    ASSERT_TRUE(gateway.IsRunning());
    ASSERT_TRUE(LUserSettingSetString("Routing", "SSDPAddress",
                                      ("127.0.0.1:" + std::to_string(gateway.Port(0))).c_str()));
    ASSERT_TRUE(LUserSettingSetString("Routing", "MappedPort", "18080"));
    ASSERT_TRUE(
        LUserSettingSetString("WebServer", "Port", std::to_string(net_test::FreePort()).c_str()));
    ASSERT_TRUE(LUserSettingSetString("WebServer", "Enabled", "1"));
    ASSERT_TRUE(LServiceStartSoon());
    const auto heard = [&] {
        std::ifstream file(log);
        return std::string((std::istreambuf_iterator<char>(file)), {});
    };
    EXPECT_TRUE(WaitUntil(
        [&] { return heard().find("WANIPConnection DeletePortMapping <") != std::string::npos; },
        60s))
        << heard();
    EXPECT_NE(heard().find("<NewExternalPort>18080</NewExternalPort>"), std::string::npos);
    // With internet access off the port must not be mapped again. "DeletePortMapping" does not
    // contain this text, so the expected request does not trip the check.
    EXPECT_EQ(heard().find("AddPortMapping"), std::string::npos) << heard();
    // The service clears the setting in its own process, so the test polls for the empty value
    // instead of expecting it as soon as the request is in the log.
    EXPECT_TRUE(WaitUntil(
        [] {
            char value[kLFixedBufferSize];
            LUserSettingGetString("Routing", "MappedPort", "", value);
            return value[0] == 0;
        },
        60s));
}

// A service whose pipe is gone is ended by a signal to the lock's holder.
TEST_F(LServiceAgentTest, UnloadSignalsTheServiceWhenItsPipeIsGone) {
    ASSERT_TRUE(LServiceStartSoon());
    char path[kLFixedBufferSize];
    ASSERT_TRUE(LNamedPipeRef::MakeFilePath(path, kLServicePipeName));
    // Removes only the socket's name. The service keeps running and holds its lock, but a new
    // connection can no longer reach it.
    ASSERT_EQ(unlink(path), 0);
    LProcessInterfaceVoid process;
    EXPECT_EQ(ProcessUnloadAgent(process), kLProcessDone);
    // Checked without a wait: the unload may report that it is done only once the service has
    // gone.
    EXPECT_FALSE(LServiceIsRunning());
}

// Whoever holds the lock, only this program of this user is signalled: a copy of sleep
// called "TallionAgent" whose id is in the lock, the lock holding garbage or pid 1.
TEST_F(LServiceAgentTest, OnlyTheServiceItselfIsSignalled) {
    const std::string impostor = Home().Path("TallionAgent");
    ASSERT_TRUE(CopyExecutable("/usr/bin/sleep", impostor));
    char* argv[] = {const_cast<char*>(impostor.c_str()), const_cast<char*>("60"), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, impostor.c_str(), nullptr, nullptr, argv, environ), 0);
    // A process of that name alone does not count as a running service; the lock decides.
    EXPECT_FALSE(LServiceIsRunning());

    LPipeLock lock;
    ASSERT_TRUE(lock.TryLock(kLServicePipeName));
    char lockPath[kLFixedBufferSize];
    ASSERT_TRUE(LPipeLock::MakeLockPath(lockPath, kLServicePipeName));
    // Nobody answers on the pipe in this test, so short timeouts keep the three rounds from
    // waiting long.
    LServiceEngineProxy::SetTimeoutsForTest(200, 200);
    for (const std::string& content :
         {std::to_string(pid) + "\n", std::string("garbage"), std::string("1\n")}) {
        // Changes only the text that names a holder. The test process keeps the lock, so the
        // service counts as running with each content, yet Unload has to fail because no holder it
        // may signal is named.
        std::ofstream(lockPath, std::ios::trunc) << content;
        EXPECT_TRUE(LServiceIsRunning()) << content;
        char version[kLFixedBufferSize];
        EXPECT_FALSE(LServiceGetVersionString(version));
        EXPECT_FALSE(LServiceAgent::Unload()) << content;
    }
    // A result of 0 means that the child has not ended. The signal test below would not be enough
    // alone, since kill with 0 also succeeds for a child that has died and not been reaped.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0);
    EXPECT_EQ(kill(pid, 0), 0);
    kill(pid, SIGKILL);
    // Reaps the killed child so that no zombie is left for the rest of the test process.
    waitpid(pid, nullptr, 0);
}

// A stand-in that holds the lock and answers the version it is given (or nothing).
class VersionStandIn {
public:
    explicit VersionStandIn(const char* version) : m_version(version) {
        m_lock.TryLock(kLServicePipeName);
        char path[kLFixedBufferSize];
        LNamedPipeRef::MakeFilePath(path, kLServicePipeName);
        m_path = path;
        m_listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The length includes the terminating zero.
        memcpy(address.sun_path, path, strlen(path) + 1);
        bind(m_listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listening, 5);
        m_thread = std::thread([this] { Serve(); });
    }
    ~VersionStandIn() {
        // The order matters: the flag ends the outer loop, shutdown wakes a blocked accept, and
        // the socket is closed only after the join, so that its number cannot be reused while the
        // thread still needs it.
        m_stop = true;
        shutdown(m_listening, SHUT_RDWR);
        m_thread.join();
        close(m_listening);
        unlink(m_path.c_str());
    }

private:
    // Serves one connection at a time, until the peer closes it or sends nothing for two seconds.
    // The destructor may therefore have to wait that long for the thread.
    void Serve() {
        while (!m_stop) {
            int connection = accept(m_listening, nullptr, nullptr);
            if (connection < 0)
                return;
            ServiceMessageHeader header{};
            ServiceMessagePayload payload;
            while (ServiceMessageWaitReadable(connection, -1, 2000) == ServiceReceiveResult::Ok &&
                   ServiceMessageReceive(connection, header, payload, -1) ==
                       ServiceReceiveResult::Ok) {
                // The request is taken and dropped, so the client runs into its own timeout.
                if (!m_version)
                    continue;
                const bool version = header.command == kServiceCommandGetVersion;
                // Repeats the request's sequence number so that the reply can be matched to it.
                // The length counts the terminating zero, so "10.24JP" is sent as 8 bytes; any
                // other command gets an empty reply.
                ServiceMessageHeader reply{kServiceMessageMagic, kServiceKindReply, 1,
                                           version ? uint32_t(strlen(m_version) + 1) : 0,
                                           header.sequence};
                ServiceMessageSend(connection, reply, version ? m_version : nullptr, reply.length,
                                   1000);
            }
            close(connection);
        }
    }

    const char* m_version;
    LPipeLock m_lock;
    std::string m_path;
    int m_listening = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(LServiceAgentTest, OnlyTheCurrentVersionCountsAsRunningAndCurrent) {
    LServiceEngineProxy::SetTimeoutsForTest(300, 300);
    struct Case {
        const char* version;
        bool current;
    };
    // "10.24" is the beginning of the current version, so the whole string has to match and not
    // only a prefix. With no answer at all the service still counts as running, because the lock
    // is held, but not as current.
    for (const Case& c : {Case{"10.24JP", true}, Case{"10.24", false}, Case{nullptr, false}}) {
        VersionStandIn standIn(c.version);
        ASSERT_TRUE(LServiceIsRunning());
        EXPECT_EQ(LServiceIsRunningAndActiveAndMatchingVersionString(), c.current)
            << (c.version ? c.version : "(silent)");
    }
}

// The marker is the one line and CR LF, 76 bytes; each state asked twice is true.
TEST_F(LServiceAgentTest, DisableMarker) {
    char shared[kLFixedBufferSize], marker[kLFixedBufferSize];
    LFile::GetUserDataFolderAppSubFolder("Shared", shared);
    LFile::_MakeFilePath(marker, shared, "ServiceDisabled", "");
    // No marker exists yet, so allowing the automatic start succeeds with nothing to remove.
    EXPECT_TRUE(LServiceSetAutoRun(true));
    EXPECT_TRUE(LServiceSetAutoRun(false));
    EXPECT_TRUE(LServiceSetAutoRun(false));
    const std::string text = ReadWholeFile(marker);
    // In UTF-8 the 24 Japanese characters take 72 bytes, and the two slashes and CR LF add 4. The
    // size is read after two calls, so the second one has not appended a second line.
    EXPECT_EQ(text.size(), 76u);
    EXPECT_EQ(text, "//このファイルはサービスの自動実行を無効にします。\r\n");
    EXPECT_TRUE(LServiceSetAutoRun(true));
    EXPECT_FALSE(LFile::TestFileExists(marker));
    EXPECT_TRUE(LServiceSetAutoRun(true));
}

} // namespace
