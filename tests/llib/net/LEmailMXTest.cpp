/*
 * Checks the mail exchanger look-up and direct delivery with two tests that work as a pair. The
 * first starts a name server and a mail server, then runs this same program again with a filter
 * that selects the second, passing the address prefix in an environment variable. That variable
 * also decides the roles: the first test skips when it is set, the second when it is not, so an
 * ordinary run never sends the second test's queries to the machine's real resolver. The parent
 * judges by the child's exit status and by the messages the mail server stored.
 */
#include "llib/net/LEmailSMTP.h"

#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmailSend.h"
#include "llib/net/LIPAddress.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/MailTestPeers.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

extern char** environ;

using namespace net_test;

namespace {

// A fixed path: on a system that keeps the library elsewhere the test is skipped.
constexpr const char* kResolvWrapper = "/usr/lib/x86_64-linux-gnu/libresolv_wrapper.so";
constexpr const char* kChildVariable = "TALLION_MX_CHILD";

// The look-ups and the direct route run in a child of this program whose resolver
// libresolv-wrapper points at the name-server stand-in; the parent starts the peers on
// addresses of a 127.x.y.0/24 of its own, so that port 25 and 53 are free.
class EmailMXTest : public tallion_test::TestWithTemporaryHome {};

TEST_F(EmailMXTest, DirectRouteFollowsTheMailExchangers) {
    if (getenv(kChildVariable))
        GTEST_SKIP();
    if (access(kResolvWrapper, R_OK) != 0 || geteuid() != 0)
        GTEST_SKIP() << "needs libresolv-wrapper and the right to bind ports 25 and 53";
    std::mt19937 generator(std::random_device{}());
    std::string net = "127." + std::to_string(1 + generator() % 250) + "." +
                      std::to_string(1 + generator() % 250) + ".";
    std::string store = Home().Path("mx-store");
    PeerProcess names(
        {"/usr/bin/python3", PeerScript("dns_mx.py"), net + "53", net + "1", net + "2"});
    // The name server is given .1 and .2 as the exchangers, but this test starts a mail server on
    // .2 alone. Delivery therefore depends on going on to the second host when the first does not
    // answer.
    auto server = StartSMTPServer(store, {"--addr", net + "2", "--port", "25"});
    ASSERT_TRUE(names.IsRunning());
    ASSERT_TRUE(server->IsRunning());
    std::string conf = Home().Path("resolv.conf");
    WriteFile(conf, "nameserver " + net + "53\n");

    std::vector<std::string> variables;
    // ASAN_OPTIONS is left out of the copy because it is added again below with one more option,
    // and the name should not occur twice.
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
            variables.push_back(*e);
    const char* asan = getenv("ASAN_OPTIONS");
    // AddressSanitizer stops a program at start when another library is loaded ahead of its
    // runtime, which is just what LD_PRELOAD does here.
    variables.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                        ":verify_asan_link_order=0");
    variables.push_back(std::string("LD_PRELOAD=") + kResolvWrapper);
    variables.push_back("RESOLV_WRAPPER_CONF=" + conf);
    variables.push_back("RESOLV_WRAPPER_DISABLE_DEEPBIND=1");
    variables.push_back(std::string(kChildVariable) + "=" + net);
    // The pointers lead into the strings of variables, so that vector must not change from here
    // until the child has been started. The null pointer marks the end of the list.
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=EmailMXChild.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child whose test was skipped also exits with 0. It is the count of stored messages below
    // that proves the sending took place.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed";
    auto messages = StoredMessages(store);
    ASSERT_EQ(messages.size(), 2u) << "one connection per recipient";
    // 29 characters are the first two lines, 17 for the sender and 12 for the recipient, each with
    // its line feed. What follows in the file is not compared.
    EXPECT_EQ(ReadFile(messages[0] + "/envelope.txt").substr(0, 29),
              "from@example.com\na@good.test\n");
    EXPECT_EQ(ReadFile(messages[1] + "/envelope.txt").substr(0, 29),
              "from@example.com\nb@good.test\n");
}

class EmailMXChild : public tallion_test::TestWithTemporaryHome {};

TEST_F(EmailMXChild, LookUpsAndDirectSend) {
    const char* net = getenv(kChildVariable);
    if (!net)
        GTEST_SKIP();
    LIPSetLocalFQDN("localhost");
    LProcessInterfaceVoid process;
    struct Case {
        const char* domain;
        std::vector<std::string> hosts;
    };
    // Only good.test yields exchangers, in the order they are to be tried. In the other cases the
    // look-up still reports success and returns the domain itself as the one host, the rule mail
    // delivery uses for domains without MX records.
    const Case cases[] = {
        {"good.test", {std::string(net) + "1", std::string(net) + "2"}},
        {"nomx.test", {"nomx.test"}},
        {"malformed.test", {"malformed.test"}},
        {"unknown.test", {"unknown.test"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> hosts;
        EXPECT_EQ(LEmailMXLookup(process, c.domain, hosts), kLProcessDone);
        EXPECT_EQ(hosts, c.hosts) << c.domain;
    }
    // Turns off the configured mail server, so the job takes the direct route.
    ASSERT_TRUE(LUserSettingSetString("Email", "UseSMTPHost", "0"));
    LEmailSendProcess job;
    job.recipients = "a@good.test, b@good.test";
    job.subject = "direct";
    job.textBody = "body";
    job.SetFromAddress("from@example.com");
    EXPECT_EQ(Process(process, job), kLProcessDone);

    // A domain whose mail server cannot be reached: the message says that it was direct
    // delivery that failed, naming the recipient, never the domain as "the mail server".
    RecordingProcess failing;
    // The look-up above gave this domain itself as the host, so the failure arises in delivering
    // to it and not in the look-up.
    job.recipients = "c@unknown.test";
    EXPECT_EQ(Process(failing, job), kLProcessFailed);
    char expected[8192];
    // Built from the same format constant as the real message, so the check survives a change of
    // wording but still pins both names.
    tplsnprintf(expected, sizeof expected, kLEmailDirectFailed, "c@unknown.test", "unknown.test");
    EXPECT_EQ(failing.error, expected);
}

} // namespace
