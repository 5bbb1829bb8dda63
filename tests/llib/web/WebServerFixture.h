#pragma once
// A web server on a free loopback port over a temporary home, with a data web folder, a
// shipped web folder, and the test scripts registered once for the program.

#include "llib/gen/LSignalObject.h"
#include "llib/web/LWebletServer.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/web/WebTestClient.h"

#include <atomic>
#include <functional>
#include <string>

namespace web_test {

// What the test scripts saw.
struct ScriptCounters {
    std::atomic<int> echoRuns{0};
    std::atomic<int> changeRuns{0};
    std::atomic<int> logonLibraryRuns{0};
    std::atomic<int> logonApplicationRuns{0};
    std::atomic<int> blockingRuns{0};
    // The blocking script waits for this and ignores stop requests.
    LSignalObject releaseBlocking;
    LSignalObject blockingEnded;
    // The script "later" leaves work for after its answer that waits for releaseLater
    // (twice the hang time at most), then sets laterEnded.
    LSignalObject releaseLater;
    LSignalObject laterEnded;
    // The file the script "fullpath" answers with, named in full.
    std::string fullPath;
};
ScriptCounters& Counters();

// The time a wait for something the test set going may take before it counts as hung.
inline constexpr int kHangMs = 60000;
// Polls until done, for kHangMs at most; true when it came.
bool WaitUntil(const std::function<bool()>& done);

// Registers the test scripts (once for the program).
void InstallTestScripts();

class WebServerTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the server after change has adjusted the settings.
    void Start(const std::function<void(LWebletServerSettings&)>& change = {});
    void WriteFile(const std::string& relative, const std::string& content, bool shipped = false);

    std::string m_dataWeb;
    std::string m_shippedWeb;
    LWebletServer m_server;
    int m_port = 0;
};

} // namespace web_test
