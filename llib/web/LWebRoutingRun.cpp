/*
 * Keeps one router port mapping in line with the web access settings and reports how it stands.
 * The owner's thread takes each request through RunOnce, which deletes a stale mapping, confirms
 * the one in place or calls LWebRoutingRun to make it. Desktop and service meet in the user
 * settings: one side raises a request number, a run stores its result and the number it answers,
 * and the waiting dialog polls for both. Inside the owner, m_requestMutex puts the callers in
 * order and m_mutex guards the state shared with the thread; where both are needed, m_requestMutex
 * is taken first.
 */
#include "llib/web/LWebRoutingRun.h"

#include "llib/gen/LDebugThreads.h"
#include "llib/gen/LIDNA.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LNetRouting.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr const char* kSection = "WebServer";
constexpr uint16_t kDefaultPort = 1096;
constexpr const char* kRunRequestKey = "RunRequest";
constexpr const char* kRunAnswerKey = "RunAnswer";
constexpr const char* kRunResultKey = "RunResult";
constexpr const char* kOldMappingText =
    "ルーターの以前のポートマッピング（ポート%d）を削除できなかったため、新しいポートは開いて"
    "いません。";
// The result of a run that found internet access off.
constexpr int kRunOff = 2;
// The longest wait before a failed delete is tried again.
constexpr unsigned kMaxRetryMs = 15 * 60 * 1000;
constexpr const char* kTestedText = "ネットワークは正しく設定されています";
constexpr const char* kUntestedText =
    "現在の構成はテストされていません。「Webルーティングとテスト用ウィザードを実行」ボタンを"
    "クリックし、テストを行ってください。";
constexpr const char* kOffText =
    "インターネットからのアクセスはオフです。ルーターのポートは開かれていません。";
constexpr const char* kNotCheckedText =
    "ルーターのポート%dを開きましたが、インターネットから接続できるかはテストしていません"
    "（接続テスト用のサーバーが設定されていません）。";
constexpr const char* kNotCheckedServerDownText =
    "ルーターのポート%dを開きましたが、接続テスト用のサーバー（%s）が応答しないため、接続はテス"
    "トしていません。";
constexpr const char* kClosingText = "ルーターのポートを閉じています";
constexpr const char* kClosingPortText =
    "ルーターのポート%dの転送を削除しています。終わるまでは、まだ転送されている可能性があります。";
constexpr const char* kNotClosedText =
    "ルーターのポート%dの転送を削除できませんでした（%s）。まだ転送されている可能性があります。"
    "削除は自動で再試行します。";
constexpr const char* kUncheckedText =
    "インターネットからのアクセスはオフです。ルーターのポート%dの転送は、このコンピューターのもの"
    "かルーターが答えないため、削除していません。ルーターの設定で確認し、不要なら削除してください"
    "。";
constexpr const char* kBadDomainText =
    "ドメイン名はインターネットで使える形にできないため、証明書にも接続先にも含まれていません。"
    "ルーティングの詳細オプションで、「.」で区切られた各部分が空でなく63バイト以内になるよう直して"
    "ください。";
constexpr const char* kServerFailedText =
    "HTTPS サーバーを開始できないため、ルーターのポートは開かれていません。証明書と秘密鍵を確認"
    "してください。";

// An empty or absent value and exactly "0" are off; any other text is on.
bool IsOn(const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString(kSection, key, "", value);
    return value[0] && strcmp(value, "0") != 0;
}

// The value is read as a long, so that one out of range is seen as such: 70000 gives the fallback,
// where a 16-bit read could wrap it to 4464. Zero, which also stands for a missing setting, and
// negative values give the fallback too.
int Port(const char* key, int fallback) {
    const long port = LUserSettingGet<long>(kSection, key, 0);
    return port > 0 && port <= 0xFFFF ? static_cast<int>(port) : fallback;
}

int LocalPort() {
    return Port("Port", kDefaultPort);
}

// Without a stored public port the router forwards the local port's own number: with neither set,
// both are 1096.
int PublicPort() {
    return Port("PublicPort", LocalPort());
}

void StorePublicPort(int port) {
    char text[16];
    snprintf(text, sizeof text, "%d", port);
    LUserSettingSetString(kSection, "PublicPort", text);
}

} // namespace

bool LWebRoutingIsInternetAccessOn() {
    return IsOn("Enabled") && IsOn("PublicEnabled") && IsOn("TLS");
}

int LWebRoutingAutoConfigure(LProcessInterface& process, const LUPNPMayMap& mayMap) {
    // 1.
    process.SetStatus("ルーティングテスト\u3000ウィザード", 0);
    // 2. Nothing is mapped for plain HTTP.
    if (!LWebRoutingIsInternetAccessOn())
        return 0;
    // 3.-4.
    int publicPort = PublicPort();
    // Both settings are written only after success, so a failed or cancelled wizard does not mark
    // itself as done and LWebRoutingRun does not take the renewal path on its account.
    if (LNetRoutingAutoConfigure(process, LocalPort(), publicPort, mayMap) != kLProcessDone)
        return 1;
    // 5.
    LUserSettingSetString(kSection, "AutoRouting", "1");
    StorePublicPort(publicPort);
    return 0;
}

int LWebRoutingRun(LProcessInterface& process, const LUPNPMayMap& mayMap) {
    // 1. Internet access off: a mapping a failed delete or a crash left goes.
    if (!LWebRoutingIsInternetAccessOn())
        return LNetRoutingUnmapPort(process) == kLProcessDone ? 0 : 1;
    // 2.
    if (!IsOn("AutoRouting"))
        return LWebRoutingAutoConfigure(process, mayMap);
    // 3.
    process.SetProgressIndeterminateOn();
    const int publicPort = PublicPort();
    if (LNetRoutingRun(process, LocalPort(), publicPort, mayMap) != kLProcessDone)
        return 1;
    // This also fixes a public port that was only a fallback until now: with Port 1096 and no
    // PublicPort, 1096 is stored, and a later change of Port to 2000 leaves the public port at
    // 1096.
    StorePublicPort(publicPort);
    process.SetProgressIndeterminateOff();
    return 0;
}

// Polls the settings every 100 ms, at most 3000 times for the default 300000 ms. The time is
// counted in polls, not by a clock, and a timeout of 0 fails without looking. A missing result
// reads as 1, a failure.
LProcessResult Process(LProcessInterface& process, LWebRoutingProcess& data) {
    process.SetStatus(data.off ? kClosingText : "ルーティングテスト\u3000ウィザード", 0);
    process.SetProgressIndeterminateOn();
    constexpr unsigned kPollMs = 100;
    for (unsigned waited = 0; waited < data.timeoutMs; waited += kPollMs) {
        // An answer of a run that found internet access off is not the wizard's: a run that
        // finds it on answers again.
        const long result = LUserSettingGet<long>(kLNetRoutingSection, kRunResultKey, 1);
        // A switch-off is judged by the recorded port and not by the result: what matters is that
        // nothing is mapped any more.
        if (LWebRoutingIsRunAnswered(data.request) && data.off)
            return LNetRoutingGetMappedPort() == 0 ? kLProcessDone : kLProcessFailed;
        if (LWebRoutingIsRunAnswered(data.request) && result != kRunOff)
            return result == 0 ? kLProcessDone : kLProcessFailed;
        if (process.ProcessWait(kPollMs) == kLProcessStopped)
            return kLProcessStopped;
    }
    return kLProcessFailed;
}

LProcessResult Process(LProcessInterface& process, LProcessPingMeData& data) {
    return data.port ? ProcessNetPingMeCheck(process, data.port, data.szAddress)
                     : ProcessNetPingMeGetPublicIP(process, data.szAddress);
}

LProcessResult Process(LProcessInterface& process,
                       LWebRoutingConfigDlgPublicIPTestConnection& data) {
    process.SetStatus("接続テスト", 0);
    char reached[kLFixedBufferSize];
    // The text written to reached is dropped; only the result of the check goes back to the
    // dialog.
    return ProcessNetPingMeCheck(process, data.port, reached);
}

// The first finding that applies decides the text and hides the later ones: with access off, an
// unchecked port, no port, then a port still recorded; with access on, a bad domain, a stored
// problem, then the outcome of the test.
LWebRoutingStatus LWebRoutingGetStatus(bool internetAccess) {
    LWebRoutingStatus status;
    char text[kLFixedBufferSize * 3], answer[kLFixedBufferSize];
    const int mapped = LNetRoutingGetMappedPort();
    if (!internetAccess) {
        // Closed only once no gateway may still forward the port.
        if (mapped == 0 && LNetRoutingGetUncheckedPort() != 0) {
            snprintf(text, sizeof text, kUncheckedText, LNetRoutingGetUncheckedPort());
            status.text = text;
            status.tone = LWebRoutingTone::Problem;
            return status;
        }
        if (mapped == 0) {
            status.text = kOffText;
            return status;
        }
        if (LNetRoutingGetUnmapAnswer(answer))
            snprintf(text, sizeof text, kNotClosedText, mapped, answer);
        else
            snprintf(text, sizeof text, kClosingPortText, mapped);
        status.text = text;
        status.tone = LWebRoutingTone::Problem;
        return status;
    }
    // From here on each early return reports a problem; only a test that was made and reached the
    // port turns the tone to Good at the end.
    status.tone = LWebRoutingTone::Problem;
    // A domain browsers cannot ask for is in neither the certificate nor the server's names.
    char domain[kLFixedBufferSize];
    LUserSettingGetString(kLNetRoutingSection, "DomainName", "", domain);
    std::string ascii;
    if (LUserSettingGet<int>(kLNetRoutingSection, "PublicAddressMode", 0) == 2 && domain[0] &&
        !LIDNAToASCII(domain, ascii)) {
        status.text = kBadDomainText;
        return status;
    }
    // The stored problem whole: some run past a short text.
    LStringLongTemplate<char> error;
    _LSettingGetString(kLSettingCurrentUser, kLNetRoutingSection, "Error", "", error);
    if (error.c_str()[0]) {
        status.text = error.c_str();
        status.helpNumber = LUserSettingGet<int>(kLNetRoutingSection, "ErrorKB", 0);
        return status;
    }
    // Green only for what the reachability test confirmed.
    const bool tested = LUserSettingGet<int>(kLNetRoutingSection, "Tested", 0) != 0;
    const bool reached = LUserSettingGet<int>(kLNetRoutingSection, "Reached", 0) != 0;
    char server[kLFixedBufferSize];
    LUserSettingGetString(kLNetRoutingSection, kLNetRoutingServerKey, "", server);
    const bool serverDown =
        server[0] && LUserSettingGet<int>(kLNetRoutingSection, kLNetRoutingServerDownKey, 0);
    // With Tested 1, Reached 0 and port 1096 mapped, the text says that the port is open but
    // unchecked, and names the test server if that one was down. Without a mapped port the same
    // values give the untested text, as does Tested 0 whatever Reached holds.
    if (tested && !reached && mapped && serverDown)
        snprintf(text, sizeof text, kNotCheckedServerDownText, mapped, server);
    else if (tested && !reached && mapped)
        snprintf(text, sizeof text, kNotCheckedText, mapped);
    else
        snprintf(text, sizeof text, "%s", tested && reached ? kTestedText : kUntestedText);
    status.text = text;
    if (tested && reached)
        status.tone = LWebRoutingTone::Good;
    return status;
}

// Numbers only grow, by one from the last stored: after 7 comes 8, and the first ever is 1, which
// an absent answer (0) does not satisfy.
long LWebRoutingNewRunRequest() {
    const long request = LUserSettingGet<long>(kLNetRoutingSection, kRunRequestKey, 0) + 1;
    char text[32];
    snprintf(text, sizeof text, "%ld", request);
    LUserSettingSetString(kLNetRoutingSection, kRunRequestKey, text);
    return request;
}

// At least, not equal: a run that read request 9 also answers request 8, whose number was replaced
// before a run took it up.
bool LWebRoutingIsRunAnswered(long request) {
    return LUserSettingGet<long>(kLNetRoutingSection, kRunAnswerKey, 0) >= request;
}

class LWebRoutingOwner::Runner : public LThread {
public:
    explicit Runner(LWebRoutingOwner& owner) : LThread("WebRoutingRunner"), m_owner(owner) {}
    // The stop belongs in this destructor: by the time the base class's runs, the ThreadFunction
    // override and m_owner are already gone.
    ~Runner() override { StopThreadNow(); }

protected:
    void ThreadFunction() override {
        LDebugThreadSetName("WEBR");
        m_owner.RunRequests(*this);
    }

private:
    LWebRoutingOwner& m_owner;
};

LWebRoutingOwner::LWebRoutingOwner(std::function<LWebRoutingServer()> server,
                                   std::function<void()> done)
    : m_server(std::move(server)), m_done(std::move(done)) {}

// Waits for a Request under way, then takes the runner out under m_mutex but destroys it after the
// lock is released, since its thread may need m_mutex to come to its end.
LWebRoutingOwner::~LWebRoutingOwner() {
    std::lock_guard<std::mutex> serial(m_requestMutex);
    std::unique_ptr<Runner> runner;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        runner = std::move(m_runner);
    }
    runner.reset();
}

// A busy runner that may go on only gets the flag m_again and looks at it after its run. In the
// other cases the runner, whether it maps, waits for a retry or renewal, or has ended, is replaced
// by a new one, which starts at once.
void LWebRoutingOwner::Request() {
    std::lock_guard<std::mutex> serial(m_requestMutex);
    std::unique_ptr<Runner> previous;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_again = true;
        // A run that only deletes is left to finish: stopped, it would leave its record and
        // ask again.
        if (m_busy && (LWebRoutingIsInternetAccessOn() || !m_mapping))
            return;
        // Switched off: the mapping run under way maps nothing more from here on.
        if (m_busy)
            m_runner->StopThreadSoon();
        previous = std::move(m_runner);
    }
    // Done without m_mutex, which the old thread takes on its way out; m_requestMutex is still
    // held, so no second caller can start a runner in between.
    previous.reset();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Both flags are set again because the old runner may have cleared them as it ended. They
        // are set before the new thread starts, so that a WaitIdle right after Request does not
        // find the owner idle.
        m_again = true;
        m_busy = true;
    }
    m_runner = std::make_unique<Runner>(*this);
    m_runner->Start(kLThreadPriorityService);
}

// The condition is tested before the first wait: an idle owner answers at once, and a timeout of 0
// merely asks.
bool LWebRoutingOwner::WaitIdle(unsigned timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !m_busy; });
}

// Taken up at the thread's next pass; a wait already under way keeps its length.
void LWebRoutingOwner::SetRetryDelay(unsigned firstMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_retryDelayMs = firstMs;
}

void LWebRoutingOwner::SetRenewalDelay(unsigned ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_renewalDelayMs = ms;
}

// For example, port 1096 recorded while PublicPort is now 8443 is outstanding even with access on.
// A starting server is no reason to delete.
bool LWebRoutingOwner::DeleteOutstanding() const {
    const int mapped = LNetRoutingGetMappedPort();
    return mapped != 0 && (!LWebRoutingIsInternetAccessOn() || mapped != PublicPort() ||
                           m_server() == LWebRoutingServer::Failed);
}

// The thread's loop: take up a request, run it, and when none is left wait for the next retry or
// renewal. It ends when stopped or when there is nothing to wait for; the next Request then starts
// a new thread.
void LWebRoutingOwner::RunRequests(LProcessInterface& process) {
    unsigned retryMs = 0;
    for (;;) {
        bool again = false;
        unsigned firstRetryMs = 0, renewalMs = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            again = m_again && !process.IsToStop();
            m_again = false;
            firstRetryMs = m_retryDelayMs;
            renewalMs = m_renewalDelayMs;
            // m_busy is cleared under the same lock that read m_again. A Request therefore either
            // comes before, and its flag is seen here, or finds the owner idle and starts a new
            // runner; with two separate locks one could be lost in between.
            if (!again) {
                m_busy = false;
                m_idle.notify_all();
            }
        }
        if (!again) {
            // A mapping that should be gone and is not is asked for again after a while,
            // longer each time; one this owner made is checked now and then. A request in
            // the meantime replaces the wait.
            const bool retry = !process.IsToStop() && DeleteOutstanding();
            const bool renew = !retry && !process.IsToStop() && m_mappedPublic != 0 &&
                               LWebRoutingIsInternetAccessOn();
            if (!retry && !renew)
                return;
            // With the default of 30 s the waits are 30, 60, 120, 240 and 480 s, then 900 s each
            // time, as 960 is over the limit. A first delay of 0 becomes 1 ms, since 0 would stay
            // 0 and the loop would never pause.
            if (retry)
                retryMs = retryMs ? std::min(retryMs * 2, kMaxRetryMs) : std::max(firstRetryMs, 1u);
            if (process.ProcessWait(retry ? retryMs : std::max(renewalMs, 1u)) == kLProcessStopped)
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            if (process.IsToStop())
                return;
            // The thread makes a request of its own, and the due flag tells RunOnce what it is
            // for.
            m_busy = true;
            m_again = true;
            (retry ? m_retryDue : m_renewalDue) = true;
            continue;
        }
        // m_done is called on this thread without m_mutex but with m_busy still true, so WaitIdle
        // reports idle only after it has returned. It must not wait for the owner itself.
        if (RunOnce(process) && !process.IsToStop() && m_done)
            m_done();
        // The next failed delete starts again from the first delay.
        if (!DeleteOutstanding())
            retryMs = 0;
    }
}

void LWebRoutingOwner::SetMapping(bool mapping) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapping = mapping;
}

// Request orders a mapping run to stop under this same lock, so the check falls wholly before or
// after that order. m_server is called with m_mutex held and must not call back into the owner.
bool LWebRoutingOwner::MayMap(LProcessInterface& process) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A server restarting meanwhile is no reason to stop; one that failed is.
    return !process.IsToStop() && LWebRoutingIsInternetAccessOn() &&
           m_server() != LWebRoutingServer::Failed;
}

// One pass: delete what should be gone, leave what is in place, else map. A pass that is stopped,
// or finds the server still starting, stores no answer, so the request stays open for a later run.
bool LWebRoutingOwner::RunOnce(LProcessInterface& process) {
    // Read once at the start: if 8 is read and 9 is asked for during the run, the run answers 8
    // and 9 waits for the next one.
    const long request = LUserSettingGet<long>(kLNetRoutingSection, kRunRequestKey, 0);
    const auto answer = [&](int result) {
        char text[32];
        snprintf(text, sizeof text, "%d", result);
        LUserSettingSetString(kLNetRoutingSection, kRunResultKey, text);
        snprintf(text, sizeof text, "%ld", request);
        LUserSettingSetString(kLNetRoutingSection, kRunAnswerKey, text);
    };
    const LWebRoutingServer server = m_server();
    const bool on = LWebRoutingIsInternetAccessOn();
    // 1. The server still starting: its listening asks again.
    if (on && server == LWebRoutingServer::Starting)
        return false;
    // 2. Nothing is mapped for a server that does not listen, nor while internet access is
    // off; a mapping of another port goes before the new one is made.
    const int publicPort = PublicPort();
    const int localPort = LocalPort();
    const int recorded = LNetRoutingGetMappedPort();
    // Each flag counts for one run. A run that returned above for a starting server leaves them
    // set for the next.
    const bool retryDue = std::exchange(m_retryDue, false);
    const bool renewalDue = std::exchange(m_renewalDue, false);
    if (!on || server == LWebRoutingServer::Failed || (recorded && recorded != publicPort)) {
        // A delete that failed is sent again by its retry, not by every request meanwhile
        // (a switch-off brings two: the settings and the server's restart).
        if (recorded && (!m_deleteFailed || retryDue)) {
            const LProcessResult removed = LNetRoutingUnmapPort(process);
            if (removed == kLProcessStopped)
                return false;
            m_deleteFailed = removed != kLProcessDone;
        }
        // Forgotten even if the delete failed or was skipped, so that step 3 cannot take the
        // mapping for one in place.
        m_mappedLocal = m_mappedPublic = 0;
        char error[kLFixedBufferSize] = {};
        if (on && server == LWebRoutingServer::Failed)
            snprintf(error, sizeof error, "%s", kServerFailedText);
        else if (on && LNetRoutingGetMappedPort() != 0)
            snprintf(error, sizeof error, kOldMappingText, LNetRoutingGetMappedPort());
        if (error[0]) {
            LUserSettingSetString(kLNetRoutingSection, "Error", error);
            LUserSettingSetString(kLNetRoutingSection, "ErrorKB", "0");
        }
        // Only a replaced port goes on from here: with 1096 recorded and 8443 wanted, a successful
        // delete leads to the mapping of 8443, a failed one ends the run with result 1.
        if (!on || server == LWebRoutingServer::Failed || LNetRoutingGetMappedPort() != 0) {
            answer(on ? 1 : kRunOff);
            return recorded || error[0];
        }
    }
    // 3. The mapping this owner made is in place; at the renewal, the gateways are asked
    // whether they still hold it, and one that lost it gets it again.
    if (IsOn("AutoRouting") && m_mappedLocal == localPort && m_mappedPublic == publicPort &&
        LNetRoutingGetMappedPort() == publicPort) {
        // An ordinary request trusts the record and is answered without asking the gateways. If
        // the check finds the mapping lost, the run goes on to step 4 and maps again.
        const LProcessResult held = renewalDue ? LNetRoutingCheckMapping(process) : kLProcessDone;
        if (held == kLProcessStopped)
            return false;
        if (held == kLProcessDone) {
            answer(0);
            return false;
        }
    }
    // 4.
    m_deleteFailed = false;
    // From here until SetMapping(false) a switch-off stops this run instead of letting it finish.
    SetMapping(true);
    const int result = LWebRoutingRun(process, [&](LUPNPMapStep step, const LUPNPGateway&) {
        return step != LUPNPMapStep::Asking || MayMap(process);
    });
    SetMapping(false);
    if (process.IsToStop())
        return false;
    // Switched off while the run went on, with no request yet: what it made goes now.
    if (!LWebRoutingIsInternetAccessOn() && LNetRoutingGetMappedPort() != 0) {
        const LProcessResult removed = LNetRoutingUnmapPort(process);
        if (removed == kLProcessStopped)
            return false;
        m_deleteFailed = removed != kLProcessDone;
    }
    // Record and public port are read again, as the run may have changed both. The local port is
    // the one from before the run: if the setting has changed since, the next run finds a
    // difference and maps anew.
    const bool mapped =
        LNetRoutingGetMappedPort() != 0 && LNetRoutingGetMappedPort() == PublicPort();
    m_mappedLocal = mapped ? localPort : 0;
    m_mappedPublic = mapped ? PublicPort() : 0;
    answer(result == 0 ? 0 : 1);
    return true;
}
