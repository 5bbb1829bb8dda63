#include "llib/web/LWebletServer.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LDebugThreads.h"
#include "llib/gen/LDetachedThread.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileUserWait.h"
#include "llib/gen/LHeapLimits.h"
#include "llib/gen/LIDNA.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LIPAddress.h"
#include "llib/net/LIPOwnNetworks.h"
#include "llib/net/LNetRouting.h"
#include "llib/net/LSSLSocket.h"
#include "llib/net/LTCPListener.h"
#include "llib/web/LNetIPRateLimit.h"
#include "llib/web/LWebTLS.h"
#include "llib/web/LWebletComposingGate.h"
#include "llib/web/LWebletLog.h"
#include "llib/web/LWebletScripts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char* kNoSniff = "X-Content-Type-Options: nosniff\r\n";
constexpr const char* kSessionCookie = "tallion_sess";
constexpr unsigned kSessionRefusedPauseMs = 550;
constexpr long long kRateLogPeriodMs = 30000;
// After an answer that closes: how long unread request bytes are drained, so that the
// close does not reset the connection before the client read the answer.
constexpr unsigned kLingerMs = 500;
constexpr size_t kLingerBytes = 65536;
constexpr size_t kInitialInputSize = 16384;
constexpr unsigned kStopPollMs = 20;
// A connection thread without a connection for this long ends, so that threads go back
// to their number before a load.
constexpr unsigned kIdleThreadMs = 2000;
// When the last connection thread ends, the heaps' free memory goes back to the system only
// if the process grew by this much since the last time: a load's, not a single request's.
constexpr size_t kGiveBackAfterGrowth = 8 * 1024 * 1024;

constexpr const char* kGreyListPaths[] = {
    "/.env",
    "/.git",
    "/_asterisk/",
    "/_ignition/execute-solution",
    "/actuator/health",
    "/api/jsonws/invoke",
    "/Autodiscover/Autodiscover.xml",
    "/ecp/Current/exporttool/microsoft.exchange.ediscovery.exporttool.application",
    "/GponForm/diag_Form",
    "/manager/html",
    "/mifs/.;/services/LogService",
    "/mgmt/tm/util/bash",
    "/owa/auth/logon.aspx",
    "/owa/auth/x.js",
    "/solr/",
    "/solr/admin/info/system",
    "/webadmin/Index.action",
    "/webfig/",
    "/wp-admin",
    "/wp-content/plugins/wp-file-manager/readme.txt",
};

using SteadyClock = std::chrono::steady_clock;

long long SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}

// A warning written at most once per period (the rate-limit lines, which a flood would
// otherwise write for every connection).
template <class... A>
void WarnRateLimited(std::atomic<long long>& last, const char* format, const A&... args) {
    const long long now = SteadyMs();
    long long previous = last.load();
    if (previous != 0 && now - previous < kRateLogPeriodMs)
        return;
    if (!last.compare_exchange_strong(previous, now))
        return;
    LOGWARNF(format, args...);
}

std::atomic<long long> gLastConnectionLimitLog{0};
std::atomic<long long> gLastSessionLimitLog{0};

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Every "%" followed by two hexadecimal digits.
bool IsPercentEncodingValid(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (text[i] == '%') {
            if (i + 2 >= length || !IsHex(text[i + 1]) || !IsHex(text[i + 2]))
                return false;
            i += 2;
        }
    return true;
}

enum class PathDecode { Ok, Bad, TooLong, HasNul };

// The request path decoded strictly ("+" stays): a bad escape is refused, a decoded NUL
// noted, nothing cut.
PathDecode DecodePath(const char* path, size_t length, char* out, size_t size) {
    size_t written = 0;
    bool hasNul = false;
    for (size_t i = 0; i < length; ++i) {
        char c = path[i];
        if (c == '%') {
            if (i + 2 >= length || !IsHex(path[i + 1]) || !IsHex(path[i + 2]))
                return PathDecode::Bad;
            c = static_cast<char>(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]));
            i += 2;
        }
        if (c == 0) {
            hasNul = true;
            continue;
        }
        if (written + 1 >= size)
            return PathDecode::TooLong;
        out[written++] = c;
    }
    out[written] = 0;
    return hasNul ? PathDecode::HasNul : PathDecode::Ok;
}

bool ContainsIgnoringCase(const char* text, const char* word) {
    return strcasestr(text, word) != nullptr;
}

bool IsMobileAgent(const char* agent) {
    return strstr(agent, "iPhone") || (strstr(agent, "Android") && strstr(agent, "Mobile")) ||
           strstr(agent, "BlackBerry") || strstr(agent, "IEMobile") || strstr(agent, "Windows CE");
}

bool IsBotPath(const char* path) {
    for (const char* entry : kGreyListPaths)
        if (strcmp(path, entry) == 0)
            return true;
    const char* dot = strrchr(path, '.');
    return dot && strcasecmp(dot, ".php") == 0 && !strchr(dot, '/');
}

// A configured host name as a browser sends it: an internationalised name in its A-label
// form, in lower case, without a final dot.
std::string HostForm(const std::string& name) {
    std::string form;
    if (LIDNAToASCII(name.c_str(), form))
        return form;
    form = name;
    while (!form.empty() && form.back() == '.')
        form.pop_back();
    for (char& c : form)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return form;
}

bool IsSettingOn(const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString("WebServer", key, "", value);
    return value[0] && strcmp(value, "0") != 0;
}

// The public address and domain name name this server only while internet access (over
// TLS) is on; off, a forward the router still holds must reach nothing.
bool ArePublicNamesOwn() {
    return IsSettingOn("PublicEnabled") && IsSettingOn("TLS");
}

// Whether the port a Host header names is one this server answers on: the port it listens
// on, or the public port the router forwards to it while internet access is on. A Host
// without a port (or with an empty one) names the scheme's own, which only a forward to this
// port reaches.
bool IsOwnPort(const char* host, uint16_t listening) {
    std::string text(host);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    size_t colon = text.rfind(':');
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || (close + 1 < text.size() && text[close + 1] != ':'))
            return false;
        colon = close + 1 < text.size() ? close + 1 : std::string::npos;
    }
    if (colon == std::string::npos || colon + 1 == text.size())
        return true;
    const std::string digits = text.substr(colon + 1);
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long port = strtol(digits.c_str(), nullptr, 10);
    if (port == listening)
        return true;
    if (!IsSettingOn("PublicEnabled"))
        return false;
    const long publicPort = LUserSettingGet<long>("WebServer", "PublicPort", 0);
    return publicPort > 0 && port == publicPort;
}

void AppendList(std::vector<std::string>& out, const char* text) {
    const char* p = text ? text : "";
    while (*p) {
        while (*p == ',' || *p == ';' || *p == ' ' || *p == '\t')
            ++p;
        const char* start = p;
        while (*p && *p != ',' && *p != ';' && *p != ' ' && *p != '\t')
            ++p;
        if (p > start)
            out.push_back(HostForm(std::string(start, p)));
    }
}

// This computer's names and addresses as they are now: a new lease changes the address
// the local network uses.
std::vector<std::string> LocalHostNames() {
    std::vector<std::string> names = {"localhost", "127.0.0.1"};
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) == 0 && name[0]) {
        AppendList(names, name);
        const std::string local = std::string(name) + ".local";
        AppendList(names, local.c_str());
    }
    for (const std::string& address : LWebLocalIPv4Addresses())
        AppendList(names, address.c_str());
    return names;
}

void JoinFolder(char* out, const char* folder, const char* name) {
    const size_t length = strlen(folder);
    tplsnprintf(out, kLFixedBufferSize, "%s%s%s", folder,
                length > 0 && folder[length - 1] == '/' ? "" : "/", name);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The listener and its connections.

class LWebletConnectionThread;

template <class Listener>
class LWebletServerListener : public Listener {
public:
    LWebletServerListener(LWebletServer& server, const LWebletServerSettings& settings,
                          uint32_t bindAddress);
    ~LWebletServerListener() override { this->StopThreadNow(); }

    // Host header check (DNS rebinding): this computer's names and addresses and the
    // configured ones.
    bool IsHostAllowed(LProcessInterface& process, const char* host);
    // Whether the peer (host order) is answered: one on this computer's networks always,
    // one beyond them only by the TLS server while internet access is on (it came through
    // the router's forward).
    bool IsPeerAnswered(uint32_t address) const;
    // The public address and domain name this server while internet access is on, and only
    // the TLS server: the plain one still runs for a moment after the switch.
    bool ArePublicNamesOwnNow() const { return m_tls.Get() && ArePublicNamesOwn(); }
    void ConnectionEnded(uint32_t address);
    // A connection thread's wait for its next connection: false when it should end (a
    // stop, or idle for kIdleThreadMs).
    bool TakeConnection(LThread& thread, bool first, int& descriptor, uint32_t& address);
    // Stops handing out connections and closes the queued ones.
    void StopHandingOut();

    LWebletServer& m_server;
    LWebletServerSettings m_settings;
    // Loaded before the listener starts when the settings ask for TLS.
    LWebTLSContext m_tls;
    // The configured names; this computer's own are read at each request, as its
    // addresses may change while the server runs.
    std::vector<std::string> m_allowedHosts;
    // The networks the settings name in place of this computer's own; empty: its own.
    std::vector<LIPNetwork> m_ownNetworks;
    std::atomic<bool> m_bBindConflict{false};
    std::atomic<bool> m_bListening{false};
    LSignalObject m_listeningSignal;
    std::atomic<size_t> m_connectionCount{0};

    // Declared before the owner: connection threads use them until the owner is gone.
    std::mutex m_mtxAddresses;
    std::unordered_map<uint32_t, size_t> m_addressCounts;
    // Accepted connections waiting for a thread, and the threads waiting for one (a
    // thread serves one connection after another and ends when idle).
    struct Pending {
        int descriptor;
        uint32_t address;
    };
    std::mutex m_mtxQueue;
    std::condition_variable m_queueChanged;
    std::deque<Pending> m_queue;
    size_t m_idleThreads = 0;
    size_t m_threads = 0;
    bool m_bStopping = false;
    LWebletComposingGate m_gate;
    LDetachedThreadsOwner m_owner;

protected:
    void ThreadFunction() override {
        LDebugThreadSetName("WEBL");
        Listener::ThreadFunction();
    }
    void NewConnection(LIPSocketTCP& socket) override;
    void BindConflict() override;
    void Listening() override;
};

class LWebletConnectionThread : public LDetachedThread {
public:
    explicit LWebletConnectionThread(LWebletServerListener<LTCPListener>& listener);
    ~LWebletConnectionThread() override;

    void SetError(const char* text) override;

protected:
    void ThreadFunction() override;

private:
    enum class Read { Ok, Closed, TimedOut, Stopped, LineTooLong, TooManyLines };

    void Serve(int descriptor, uint32_t address);
    // Bytes into buffer: the count, 0 when the peer closed or failed, -1 when none are
    // ready yet (decrypted first under TLS).
    ssize_t Receive(char* buffer, size_t size);
    // One request; false when the connection ends after it.
    bool ServeRequest(unsigned requestNumber);
    // Waits until bytes arrive or the deadline (steady ms) passes.
    Read Fill(long long deadline);
    Read ReadHead(long long deadline, size_t& headEnd, size_t& lines);
    Read ReadBody(unsigned long long length, long long deadline);
    void AnswerAndClose(const char* status, const char* extra = "");
    void LingeringClose();
    void LogRequest(bool warning, const char* format, const char* a, const char* b = nullptr);

    LWebletServerListener<LTCPListener>& m_listener;
    const LWebletServerLimits& m_limits;
    LSSLSocketTCP m_socket;
    uint32_t m_address = 0;
    char m_szAddress[16] = {};
    char m_szError[kLFixedBufferSize] = {};
    std::vector<char> m_input;
    std::vector<char*> m_lineStarts;
    size_t m_inputStart = 0;
    size_t m_inputEnd = 0;
    char* m_pOutput = nullptr;
    LWebletForm m_form;
};

template <class Listener>
LWebletServerListener<Listener>::LWebletServerListener(LWebletServer& server,
                                                       const LWebletServerSettings& settings,
                                                       uint32_t bindAddress)
    : Listener(settings.port), m_server(server), m_settings(settings),
      m_gate(settings.limits.composingSlots) {
    this->SetBindAddress(bindAddress);
    // A burst of new connections waits in the queue rather than being dropped (the
    // client would retry after a second).
    this->SetBacklog(static_cast<int>(std::max<size_t>(settings.limits.maxConnections, 50)));
    AppendList(m_allowedHosts, settings.strAllowedHosts.c_str());
    if (!LIPParseNetworks(settings.strOwnNetworks.c_str(), m_ownNetworks))
        m_ownNetworks.clear();
}

template <class Listener>
bool LWebletServerListener<Listener>::IsPeerAnswered(uint32_t address) const {
    return LIPIsOnNetworks(address, m_ownNetworks.empty() ? LIPOwnNetworks() : m_ownNetworks) ||
           ArePublicNamesOwnNow();
}

template <class Listener>
bool LWebletServerListener<Listener>::IsHostAllowed(LProcessInterface& process, const char* host) {
    // The name without its port and a final dot, in lower case.
    std::string name(host);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    const size_t colon = name.rfind(':');
    if (colon != std::string::npos && name.find(']') == std::string::npos) {
        const std::string port = name.substr(colon + 1);
        if (port.find_first_not_of("0123456789") != std::string::npos)
            return false;
        name.erase(colon);
    }
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    if (name.empty())
        return false;
    for (char& c : name)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (const std::string& local : LocalHostNames())
        if (name == local)
            return true;
    // The public address or domain as stored now: the routing wizard stores it while the
    // server runs, and the address the owner gives out must answer at once; with internet
    // access off it names no server here.
    char stored[kLFixedBufferSize];
    for (const char* key : {"StaticIPAddress", "DomainName"}) {
        LUserSettingGetString("Routing", key, "", stored);
        const std::string text = HostForm(stored);
        if (!text.empty() && name == text)
            return ArePublicNamesOwnNow();
    }
    for (const std::string& allowed : m_allowedHosts)
        if (name == allowed)
            return true;
    // The fully qualified name needs a look-up, kept for the process once made.
    char fqdn[kLFixedBufferSize];
    if (LIPGetLocalFQDN(process, fqdn) != kLProcessDone)
        return false;
    return strcasecmp(name.c_str(), fqdn) == 0;
}

template <class Listener>
void LWebletServerListener<Listener>::ConnectionEnded(uint32_t address) {
    {
        std::lock_guard<std::mutex> guard(m_mtxAddresses);
        auto found = m_addressCounts.find(address);
        if (found != m_addressCounts.end() && --found->second == 0)
            m_addressCounts.erase(found);
    }
    --m_connectionCount;
}

template <class Listener>
void LWebletServerListener<Listener>::NewConnection(LIPSocketTCP& socket) {
    // 1. The client's address.
    const uint32_t address = ntohl(this->GetPeerAddress().sin_addr.s_addr);
    const uint8_t octets[4] = {static_cast<uint8_t>(address >> 24),
                               static_cast<uint8_t>(address >> 16),
                               static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
    char dotted[16];
    tplsnprintf(dotted, sizeof dotted, "%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
    // 2. The connection rate of the address; a flood is closed unanswered.
    const bool exempt = gNetIPRateLimitConnections.IsExempt(octets);
    if (gNetIPRateLimitConnections.IncrementCountAndTestExceedsRateThreshold(
            octets, kLNetRateConnectionsShort, kLNetRateConnectionsLong)) {
        WarnRateLimited(gLastConnectionLimitLog,
                        "IPRateLimit: HTTP接続が制限を超えました。IPをブロック %s", dotted);
        return;
    }
    // 3. Connections at once, in all and per address.
    const LWebletServerLimits& limits = m_settings.limits;
    bool refused = false;
    {
        std::lock_guard<std::mutex> guard(m_mtxAddresses);
        size_t& count = m_addressCounts[address];
        if (m_connectionCount.load() >= limits.maxConnections ||
            (!exempt && count >= limits.maxConnectionsPerAddress)) {
            refused = true;
            if (count == 0)
                m_addressCounts.erase(address);
        } else {
            ++count;
            ++m_connectionCount;
        }
    }
    if (refused) {
        static constexpr char kBusy[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: "
                                        "0\r\nConnection: close\r\nRetry-After: 5\r\n"
                                        "X-Content-Type-Options: nosniff\r\n\r\n";
        // One try on the fresh socket, whose buffer has room: the listener never waits.
        // A TLS client could not read a plain answer.
        if (!m_tls.Get())
            (void)!send(socket.GetDescriptor(), kBusy, sizeof kBusy - 1,
                        MSG_NOSIGNAL | MSG_DONTWAIT);
        return;
    }
    // 4. A waiting connection thread takes it, else a new one.
    const int descriptor = socket.Detach();
    bool needsThread = false;
    {
        std::lock_guard<std::mutex> guard(m_mtxQueue);
        m_queue.push_back({descriptor, address});
        needsThread = m_idleThreads < m_queue.size();
    }
    if (!needsThread) {
        m_queueChanged.notify_one();
        return;
    }
    auto* thread = new LWebletConnectionThread(*this);
    if (thread->StartDetached(m_owner, kLThreadPriorityNormal) != 0) {
        delete thread;
        // No thread: the connection is closed unanswered, unless one became free.
        std::lock_guard<std::mutex> guard(m_mtxQueue);
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it)
            if (it->descriptor == descriptor) {
                m_queue.erase(it);
                close(descriptor);
                ConnectionEnded(address);
                break;
            }
    }
}

template <class Listener>
bool LWebletServerListener<Listener>::TakeConnection(LThread& thread, bool first, int& descriptor,
                                                     uint32_t& address) {
    std::unique_lock<std::mutex> lock(m_mtxQueue);
    if (first)
        ++m_threads;
    ++m_idleThreads;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kIdleThreadMs);
    for (;;) {
        if (m_bStopping || thread.IsToStop())
            break;
        if (!m_queue.empty()) {
            descriptor = m_queue.front().descriptor;
            address = m_queue.front().address;
            m_queue.pop_front();
            --m_idleThreads;
            return true;
        }
        if (m_queueChanged.wait_until(lock, deadline) == std::cv_status::timeout && m_queue.empty())
            break;
    }
    --m_idleThreads;
    // The last thread of a load gives the memory its connections used back.
    const bool last = --m_threads == 0;
    lock.unlock();
    if (last)
        LHeapGiveBackWhenGrown(kGiveBackAfterGrowth);
    return false;
}

template <class Listener>
void LWebletServerListener<Listener>::StopHandingOut() {
    std::deque<Pending> queued;
    {
        std::lock_guard<std::mutex> guard(m_mtxQueue);
        m_bStopping = true;
        queued.swap(m_queue);
    }
    m_queueChanged.notify_all();
    for (const Pending& pending : queued) {
        close(pending.descriptor);
        ConnectionEnded(pending.address);
    }
}

template <class Listener>
void LWebletServerListener<Listener>::BindConflict() {
    gLLog.Log("Web サーバーはTCP/IPポートにバインドできませんでした。", kLLogError);
    m_bBindConflict = true;
    LOGERRORF(
        "ポート%dは他のプログラムが使っている可能性があります。",
        static_cast<int>(m_settings.port ? m_settings.port : LWebletServerSettings::kDefaultPort));
}

template <class Listener>
void LWebletServerListener<Listener>::Listening() {
    m_bBindConflict = false;
    m_bListening = true;
    // The derived server hears of it before anyone waiting is woken.
    m_server.Listening();
    m_listeningSignal.Set();
}

template class LWebletServerListener<LTCPListener>;

LWebletConnectionThread::LWebletConnectionThread(LWebletServerListener<LTCPListener>& listener)
    : m_listener(listener), m_limits(listener.m_settings.limits) {}

LWebletConnectionThread::~LWebletConnectionThread() {
    StopThreadNow();
    delete[] m_pOutput;
}

void LWebletConnectionThread::SetError(const char* text) {
    tplsnprintf(m_szError, sizeof m_szError, "%s", text);
}

void LWebletConnectionThread::ThreadFunction() {
    LDebugThreadSetName("WEBC");
    m_pOutput = new char[LWebletForm::kOutputBufferSize];
    m_input.resize(kInitialInputSize);
    m_form.pProcess = this;
    m_form.pSocket = &m_socket;
    m_form.SetOutputBuffer(m_pOutput);
    int descriptor = -1;
    uint32_t address = 0;
    for (bool first = true; m_listener.TakeConnection(*this, first, descriptor, address);
         first = false) {
        Serve(descriptor, address);
        // A connection's thread keeps the name of the script it ran last (naming it back
        // after each request would cost two system calls a request).
        LDebugThreadSetName("WEBC");
        m_socket.CloseSocketAndContext();
        m_listener.ConnectionEnded(address);
    }
}

void LWebletConnectionThread::Serve(int descriptor, uint32_t address) {
    // Answers leave in writes of the form's 64 KiB buffer or whole: waiting to fill a
    // segment would only hold a kept connection's last one until the client's delayed
    // acknowledgement.
    const int noDelay = 1;
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    m_socket.AttachDescriptor(descriptor);
    m_address = address;
    tplsnprintf(m_szAddress, sizeof m_szAddress, "%d.%d.%d.%d", address >> 24,
                (address >> 16) & 255, (address >> 8) & 255, address & 255);
    m_inputStart = m_inputEnd = 0;
    // A long head of the last connection does not stay with the thread.
    if (m_input.size() > kInitialInputSize) {
        m_input.resize(kInitialInputSize);
        m_input.shrink_to_fit();
    }
    m_form.Reset();
    if (m_form.strBody.GetCapacity() > LWebletForm::kOutputBufferSize)
        m_form.strBody.Free();
    // Under TLS a connection that does not complete the handshake within the head time
    // (a plain request among them) ends unanswered. A peer beyond this computer's networks
    // came through a forward: refused before its request is read, unless internet access
    // is on.
    SSL_CTX* tls = m_listener.m_tls.Get();
    if (tls && (!m_socket.InitServerSSL(tls) ||
                m_socket.Handshake(*this, m_limits.headTimeoutMs) != kLProcessDone))
        return;
    if (!m_listener.IsPeerAnswered(address)) {
        LogRequest(true, "Weblet: %s from outside this computer's networks: %s",
                   tls ? "HTTPS" : "plain HTTP", m_szAddress);
        AnswerAndClose("403 Forbidden");
        LingeringClose();
        return;
    }
    for (unsigned request = 1; request <= m_limits.keepAliveMaxRequests; ++request)
        if (!ServeRequest(request))
            return;
}

LWebletConnectionThread::Read LWebletConnectionThread::Fill(long long deadline) {
    if (m_inputStart > 0 && m_inputStart == m_inputEnd)
        m_inputStart = m_inputEnd = 0;
    if (m_inputEnd == m_input.size()) {
        if (m_inputStart > 0) {
            memmove(m_input.data(), m_input.data() + m_inputStart, m_inputEnd - m_inputStart);
            m_inputEnd -= m_inputStart;
            m_inputStart = 0;
        } else {
            m_input.resize(m_input.size() * 2);
        }
    }
    // Called when the bytes at hand are not enough: wait first, then take what came (a
    // TLS session may hold decrypted bytes already).
    for (bool wait = !m_socket.HasSession();; wait = true) {
        if (!wait) {
            const ssize_t got = Receive(m_input.data() + m_inputEnd, m_input.size() - m_inputEnd);
            if (got > 0) {
                m_inputEnd += static_cast<size_t>(got);
                return Read::Ok;
            }
            if (got == 0)
                return Read::Closed;
        }
        const long long left = deadline - SteadyMs();
        if (left <= 0)
            return Read::TimedOut;
        pollfd entries[2] = {{m_socket.GetDescriptor(), POLLIN, 0},
                             {m_stop.GetReadDescriptor(), POLLIN, 0}};
        const int ready = poll(entries, 2, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            return Read::Closed;
        if (entries[1].revents)
            return Read::Stopped;
        if (ready <= 0 || entries[0].revents == 0)
            continue;
        const ssize_t got = Receive(m_input.data() + m_inputEnd, m_input.size() - m_inputEnd);
        if (got > 0) {
            m_inputEnd += static_cast<size_t>(got);
            return Read::Ok;
        }
        if (got == 0)
            return Read::Closed;
    }
}

ssize_t LWebletConnectionThread::Receive(char* buffer, size_t size) {
    if (m_socket.HasSession()) {
        const long got = m_socket.Read(buffer, size);
        if (got > 0)
            return got;
        return got == kLSSLWouldBlock ? -1 : 0;
    }
    const ssize_t got = recv(m_socket.GetDescriptor(), buffer, size, 0);
    if (got >= 0)
        return got;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : 0;
}

LWebletConnectionThread::Read LWebletConnectionThread::ReadHead(long long deadline, size_t& headEnd,
                                                                size_t& lines) {
    // Lines end at LF (a CR before it is dropped later); empty lines before the request
    // line are skipped. The head ends at the first empty line after it.
    lines = 0;
    size_t scan = m_inputStart;
    for (;;) {
        while (scan < m_inputEnd) {
            const char* begin = m_input.data() + scan;
            const char* newline = static_cast<const char*>(memchr(begin, '\n', m_inputEnd - scan));
            if (!newline)
                break;
            size_t length = static_cast<size_t>(newline - begin);
            const size_t content = length > 0 && begin[length - 1] == '\r' ? length - 1 : length;
            if (content > m_limits.maxLineBytes)
                return Read::LineTooLong;
            scan += length + 1;
            if (content == 0) {
                if (lines == 0) {
                    m_inputStart = scan;
                    continue;
                }
                headEnd = scan;
                return Read::Ok;
            }
            if (++lines > m_limits.maxHeaderLines + 1)
                return Read::TooManyLines;
        }
        // The unfinished line, with room for its CR.
        if (m_inputEnd - scan > m_limits.maxLineBytes + 1)
            return Read::LineTooLong;
        const size_t offset = scan - m_inputStart;
        const Read read = Fill(deadline);
        if (read != Read::Ok)
            return read;
        scan = m_inputStart + offset;
    }
}

LWebletConnectionThread::Read LWebletConnectionThread::ReadBody(unsigned long long length,
                                                                long long deadline) {
    LStringLongTemplate<char>& body = m_form.strBody;
    if (!body.GrowToSize(static_cast<size_t>(length) + 1))
        return Read::Closed;
    size_t have = std::min<size_t>(static_cast<size_t>(length), m_inputEnd - m_inputStart);
    memcpy(body.GetData(), m_input.data() + m_inputStart, have);
    m_inputStart += have;
    while (have < length) {
        const ssize_t got = Receive(body.GetData() + have, static_cast<size_t>(length) - have);
        if (got > 0) {
            have += static_cast<size_t>(got);
            continue;
        }
        if (got == 0)
            return Read::Closed;
        const long long left = deadline - SteadyMs();
        if (left <= 0)
            return Read::TimedOut;
        pollfd entries[2] = {{m_socket.GetDescriptor(), POLLIN, 0},
                             {m_stop.GetReadDescriptor(), POLLIN, 0}};
        if (poll(entries, 2, static_cast<int>(left)) < 0 && errno != EINTR)
            return Read::Closed;
        if (entries[1].revents)
            return Read::Stopped;
    }
    body.GetData()[have] = 0;
    body.SetLength(have);
    return Read::Ok;
}

void LWebletConnectionThread::AnswerAndClose(const char* status, const char* extra) {
    char answer[512];
    const size_t length = tplsnprintf(
        answer, sizeof answer, "HTTP/1.1 %s\r\nContent-Length: 0\r\nConnection: close\r\n%s%s\r\n",
        status, extra, kNoSniff);
    m_form.SendNow(answer, length, m_limits.answerTimeoutMs);
}

void LWebletConnectionThread::LingeringClose() {
    // Unread request bytes would make the close a reset, which can destroy the answer
    // before the client read it: drain what is there, briefly.
    const int descriptor = m_socket.GetDescriptor();
    if (descriptor < 0)
        return;
    shutdown(descriptor, SHUT_WR);
    char scratch[4096];
    size_t drained = 0;
    const long long deadline = SteadyMs() + kLingerMs;
    bool pending = m_inputEnd > m_inputStart;
    for (;;) {
        const ssize_t got = recv(descriptor, scratch, sizeof scratch, MSG_DONTWAIT);
        if (got == 0)
            return;
        if (got > 0) {
            pending = true;
            drained += static_cast<size_t>(got);
            if (drained > kLingerBytes)
                return;
            continue;
        }
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !pending)
            return;
        const long long left = deadline - SteadyMs();
        if (left <= 0)
            return;
        pollfd entries[2] = {{descriptor, POLLIN, 0}, {m_stop.GetReadDescriptor(), POLLIN, 0}};
        if (poll(entries, 2, static_cast<int>(left)) <= 0 || entries[1].revents)
            return;
    }
}

void LWebletConnectionThread::LogRequest(bool warning, const char* format, const char* a,
                                         const char* b) {
    char first[kLWebletLogRequestSize];
    char second[kLWebletLogRequestSize];
    LWebletLogEscape(first, sizeof first, a);
    LWebletLogEscape(second, sizeof second, b ? b : "");
    if (warning)
        LOGWARNF(format, first, second);
    else
        LOGF(format, first, second);
}

bool LWebletConnectionThread::ServeRequest(unsigned requestNumber) {
    // 2. The head: the first request within the head time from the connection, a later
    // one within the idle time for its first byte and the head time from there.
    if (requestNumber > 1 && m_inputEnd == m_inputStart) {
        const Read idle = Fill(SteadyMs() + m_limits.keepAliveIdleMs);
        if (idle != Read::Ok)
            return false;
    }
    size_t headEnd = 0;
    size_t lines = 0;
    const Read head = ReadHead(SteadyMs() + m_limits.headTimeoutMs, headEnd, lines);
    if (head == Read::LineTooLong) {
        AnswerAndClose(lines == 0 ? "414 URI Too Long" : "431 Request Header Fields Too Large");
        LingeringClose();
        return false;
    }
    if (head == Read::TooManyLines) {
        AnswerAndClose("431 Request Header Fields Too Large");
        LingeringClose();
        return false;
    }
    if (head != Read::Ok)
        return false;

    // The head's lines, terminated in place.
    char* const text = m_input.data() + m_inputStart;
    const size_t headLength = headEnd - m_inputStart;
    m_inputStart = headEnd;
    std::vector<char*>& lineStarts = m_lineStarts;
    lineStarts.clear();
    for (size_t i = 0, start = 0; i < headLength; ++i)
        if (text[i] == '\n') {
            size_t end = i;
            if (end > start && text[end - 1] == '\r')
                --end;
            text[end] = 0;
            text[i] = 0;
            if (end > start)
                lineStarts.push_back(text + start);
            start = i + 1;
        }
    if (lineStarts.empty())
        return false;

    // 3. Method, target and version.
    char* requestLine = lineStarts[0];
    char* method = requestLine;
    char* target = strchr(method, ' ');
    if (target) {
        *target++ = 0;
        while (*target == ' ')
            ++target;
    } else {
        target = method + strlen(method);
    }
    char* afterTarget = strchr(target, ' ');
    int version = 0;
    if (afterTarget) {
        *afterTarget++ = 0;
        const char* slash = strchr(afterTarget, '/');
        if (slash) {
            int major = 0, minor = 0;
            const char* p = slash + 1;
            while (*p >= '0' && *p <= '9' && major < 10)
                major = major * 10 + (*p++ - '0');
            if (*p == '.' && p[1] >= '0' && p[1] <= '9')
                minor = p[1] - '0';
            version = major * 10 + minor;
        }
    }

    // 4. GET and POST only.
    const bool isGet = strcmp(method, "GET") == 0;
    const bool isPost = strcmp(method, "POST") == 0;
    if (!isGet && !isPost) {
        if (strcmp(method, "OPTIONS") == 0)
            LogRequest(false, "Weblet: OPTIONS requested: %s (return error 501 Not Implemented)%s",
                       m_szAddress);
        else if (strcmp(method, "HEAD") == 0)
            LogRequest(false, "Weblet: HEAD requested: %s (return error 501 Not Implemented)%s",
                       m_szAddress);
        else if (*method && strcmp(method, "PROPFIND") != 0)
            LogRequest(true, "Weblet: Bad request method: %s %s", m_szAddress, method);
        AnswerAndClose("501 Not Implemented");
        LingeringClose();
        return false;
    }

    // 5. A fresh request.
    m_form.Reset();
    m_form.bPost = isPost;
    m_form.bTLS = m_socket.HasSession();
    m_form.ipAddress[0] = static_cast<uint8_t>(m_address >> 24);
    m_form.ipAddress[1] = static_cast<uint8_t>(m_address >> 16);
    m_form.ipAddress[2] = static_cast<uint8_t>(m_address >> 8);
    m_form.ipAddress[3] = static_cast<uint8_t>(m_address);

    // 6. The query.
    char* query = strchr(target, '?');
    size_t pathLength = query ? static_cast<size_t>(query - target) : strlen(target);
    if (query) {
        *query++ = 0;
        if (!IsPercentEncodingValid(query, strlen(query))) {
            LogRequest(true, "Weblet: Bad query encoding: %s %s", m_szAddress, query);
            AnswerAndClose("400 Bad Request");
            LingeringClose();
            return false;
        }
        m_form.parameters.LoadHTTPStringUTF8(query);
        m_form.bParameterHadNul = strstr(query, "%00") != nullptr;
    }

    // 7. The decoded path, never cut.
    char path[kLFixedBufferSize];
    const PathDecode decoded = DecodePath(target, pathLength, path, sizeof path);
    if (decoded == PathDecode::Bad) {
        LogRequest(true, "Weblet: Bad request URI encoding: %s %s", m_szAddress, target);
        AnswerAndClose("400 Bad Request");
        LingeringClose();
        return false;
    }
    // 8. An origin-form target, without NUL.
    if (decoded == PathDecode::TooLong || decoded == PathDecode::HasNul || path[0] != '/') {
        LogRequest(true, "Weblet: Invalid Request URI: %s %s", m_szAddress, target);
        AnswerAndClose("404 Not Found");
        LingeringClose();
        return false;
    }
    // 9. Bot probes raise the address's counts.
    if (IsBotPath(path)) {
        gNetIPRateLimitConnections.IPGreyListSet(m_form.ipAddress);
        LogRequest(false, "Weblet: Bot access request URI: %s %s", m_szAddress, path);
        AnswerAndClose("404 Not Found");
        LingeringClose();
        return false;
    }
    // 10. The script path.
    memcpy(m_form.szScriptPath, path + 1, strlen(path));

    // 11. Header lines.
    for (size_t i = 1; i < lineStarts.size(); ++i) {
        char* line = lineStarts[i];
        char* colon = strchr(line, ':');
        const char* blank = strpbrk(line, " \t");
        if (!colon || colon == line || (blank && blank < colon)) {
            LogRequest(true, "Weblet: Bad header line: %s %s", m_szAddress, line);
            AnswerAndClose("400 Bad Request");
            LingeringClose();
            return false;
        }
        *colon = 0;
        char* value = colon + 1;
        while (*value && static_cast<unsigned char>(*value) <= ' ')
            ++value;
        if (strcasecmp(line, "User-Agent") == 0 && IsMobileAgent(value))
            m_form.bMobile = true;
        m_form.headers.Add(line, value);
    }

    // The host the browser asked for must be this server (DNS rebinding).
    const size_t hosts = m_form.headers.Count("Host");
    if (hosts > 1 || (hosts == 0 && version >= 11)) {
        AnswerAndClose("400 Bad Request");
        LingeringClose();
        return false;
    }
    if (hosts == 1 && (!IsOwnPort(m_form.GetHeader("Host"), m_listener.GetBoundPort()) ||
                       !m_listener.IsHostAllowed(*this, m_form.GetHeader("Host")))) {
        LogRequest(true, "Weblet: Host not allowed: %s %s", m_szAddress, m_form.GetHeader("Host"));
        AnswerAndClose("421 Misdirected Request");
        LingeringClose();
        return false;
    }
    if (m_form.headers.Count("Transfer-Encoding") > 0) {
        AnswerAndClose("501 Not Implemented");
        LingeringClose();
        return false;
    }
    // The body's length: one decimal number within the cap.
    unsigned long long contentLength = 0;
    const size_t lengths = m_form.headers.Count("Content-Length");
    if (lengths > 1) {
        AnswerAndClose("400 Bad Request");
        LingeringClose();
        return false;
    }
    if (lengths == 1) {
        const char* p = m_form.GetHeader("Content-Length");
        const char* start = p;
        while (*p >= '0' && *p <= '9' && p - start < 19)
            contentLength = contentLength * 10 + static_cast<unsigned>(*p++ - '0');
        while (*p == ' ' || *p == '\t')
            ++p;
        if (p == start || *p) {
            AnswerAndClose("400 Bad Request");
            LingeringClose();
            return false;
        }
    }
    if (contentLength > m_limits.maxBodyBytes) {
        LogRequest(true, "Weblet: Content too long: %s %s", m_szAddress, m_form.szScriptPath);
        AnswerAndClose("500 Content Length Too Long");
        LingeringClose();
        return false;
    }

    // 12. Keep-alive for a static file.
    const bool mayKeepAlive = version >= 11 && isGet &&
                              !ContainsIgnoringCase(m_form.GetHeader("Connection"), "close") &&
                              requestNumber < m_limits.keepAliveMaxRequests;

    if (contentLength > 0) {
        // A client that waits for leave to send its body gets it at once.
        if (strcasecmp(m_form.GetHeader("Expect"), "100-continue") == 0 && version >= 11) {
            static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            if (!m_form.SendNow(kContinue, sizeof kContinue - 1, m_limits.answerTimeoutMs))
                return false;
        }
        const Read body = ReadBody(contentLength, SteadyMs() + m_limits.bodyTimeoutMs);
        if (body != Read::Ok)
            return false;
    }

    bool keepOpen = false;
    std::function<void()> afterAnswer;
    bool readBody = false;
    const LWebletScriptTreeItemTemplated* script = LWebletFindScript(m_form, isPost, readBody);
    LWebletSessionSteps* steps = LWebletGetSessionSteps();
    if (script) {
        // 13. A script.
        char threadName[32];
        tplsnprintf(threadName, sizeof threadName, "WEB-%s", m_form.szScriptPath);
        LDebugThreadSetName(threadName);
        if (script->bChangesState && !isPost) {
            AnswerAndClose("405 Method Not Allowed", "Allow: POST\r\n");
            LingeringClose();
            return false;
        }
        m_form.cookies.LoadCookieData(m_form.GetHeader("Cookie"));
        const char* id = m_form.GetCookie(kSessionCookie);
        if (script->bNeedsSession) {
            if (gNetIPRateLimitSessions.TestExceedsRateThreshold(
                    m_form.ipAddress, kLNetRateSessionsShort, kLNetRateSessionsLong)) {
                gNetIPRateLimitSessions.IncrementCount(m_form.ipAddress);
                WarnRateLimited(gLastSessionLimitLog,
                                "IPRateLimit: "
                                "セッションログインを試みる回数が制限を超えました。IPをブロック %s",
                                m_szAddress);
                if (*id)
                    ProcessWait(kSessionRefusedPauseMs);
            } else if (steps) {
                if (steps->LoadSession(m_form, id)) {
                    gNetIPRateLimitConnections.IPWhiteListSet(m_form.ipAddress);
                    gNetIPRateLimitSessions.IPWhiteListSet(m_form.ipAddress);
                } else {
                    gNetIPRateLimitSessions.IncrementCount(m_form.ipAddress);
                }
            }
        }
        if (readBody && !m_form.strBody.IsEmpty()) {
            const char* type = m_form.GetHeader("Content-Type");
            if (!*type || strncasecmp(type, "application/x-www-form-urlencoded", 33) == 0) {
                if (!IsPercentEncodingValid(m_form.strBody.c_str(), m_form.strBody.GetLength())) {
                    AnswerAndClose("400 Bad Request");
                    LingeringClose();
                    if (steps && m_form.pSession)
                        steps->FlushSession(m_form);
                    return false;
                }
                m_form.parameters.LoadHTTPStringUTF8(m_form.strBody.c_str());
                if (strstr(m_form.strBody.c_str(), "%00"))
                    m_form.bParameterHadNul = true;
            }
        }
        // A change needs the session's token from this server's own pages.
        if (script->bChangesState && steps && !steps->IsChangeAllowed(m_form)) {
            LogRequest(true, "Weblet: Change refused without token: %s %s", m_szAddress,
                       m_form.szScriptPath);
            AnswerAndClose("403 Forbidden");
            LingeringClose();
            steps->FlushSession(m_form);
            return false;
        }
        m_form.bKeepAlive = false;
        m_form.bHTTP11 = version >= 11;
        m_form.bKeepAliveAllowed = version >= 11 &&
                                   !ContainsIgnoringCase(m_form.GetHeader("Connection"), "close") &&
                                   requestNumber < m_limits.keepAliveMaxRequests;
        // Scripts compose in turn; the answer, kept meanwhile, leaves after the slot.
        if (m_form.EnterComposing(m_listener.m_gate)) {
            // The browser waits for the answer: data that another change holds is busy soon.
            const LFileUserWaitScope userWaits;
            const LWebletAccessCheck check = LWebletGetAccessCheck();
            if (!check || check(m_form, *script))
                script->handler(m_form);
            m_form.ReleaseComposingSlot();
        }
        // The session is written before the answer's last bytes leave: a browser that
        // goes on at once finds it.
        if (steps && m_form.pSession)
            steps->FlushSession(m_form);
        m_form.EndChunkedBody();
        m_form.SendKept();
        afterAnswer = m_form.TakeAfterAnswer();
        keepOpen = !afterAnswer && m_form.bKeepAlive && m_form.bKeepAliveAllowed;
    } else if (!LWebletIsServablePath(m_form.szScriptPath)) {
        // 14. Nothing outside the web roots, nothing hidden.
        LogRequest(true, "Weblet: Bad request: %s %s", m_szAddress, path);
        AnswerAndClose("404 Not Found");
        LingeringClose();
        return false;
    } else {
        // 15. A static file: the data folder's first, then the shipped one.
        m_form.bKeepAlive = mayKeepAlive;
        const char* roots[2] = {m_listener.m_settings.szWebFolder,
                                m_listener.m_settings.szResourcesWebFolder};
        LWebletServeFileFromRoots(m_form, roots, 2, m_form.szScriptPath, nullptr);
        keepOpen = mayKeepAlive;
    }
    // 16. Clean-up.
    if (steps && m_form.pSession)
        steps->FlushSession(m_form);
    const bool failed = m_form.IsSendFailed();
    m_form.Reset();
    if (afterAnswer) {
        // The client sees the end before the work starts.
        if (!failed)
            LingeringClose();
        afterAnswer();
        return false;
    }
    if (failed || IsToStop())
        return false;
    if (!keepOpen) {
        LingeringClose();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Settings and the controller.

void LWebletServerSettings::ReadUserSettings() {
    char folder[kLFixedBufferSize];
    LFile::GetSharedDataFolderAppSubFolder("Web", szWebFolder);
    LFile::GetResourcesFolder(folder);
    JoinFolder(szResourcesWebFolder, folder, "web");
    char value[kLFixedBufferSize];
    LUserSettingGetString("WebServer", "ListenAddress", "", value);
    tplsnprintf(szListenAddress, sizeof szListenAddress, "%s", value[0] ? value : "127.0.0.1");
    LStringLongTemplate<char> hosts;
    _LSettingGetString(kLSettingCurrentUser, "WebServer", "AllowedHosts", "", hosts);
    strAllowedHosts = hosts.c_str();
    for (const char* key : {"StaticIPAddress", "DomainName"}) {
        LUserSettingGetString("Routing", key, "", value);
        if (value[0] && ArePublicNamesOwn()) {
            strAllowedHosts.Append(",");
            strAllowedHosts.Append(value);
        }
    }
    LStringLongTemplate<char> exempt;
    _LSettingGetString(kLSettingCurrentUser, "WebServer", "RateLimitExempt", "", exempt);
    strRateLimitExempt = exempt.c_str();
    // A mapping the router may still hold forwards to TLS only (the pages' links follow the
    // same rule: LWebletServerIsServingTLS).
    bTLS = IsSettingOn("TLS") || LNetRoutingGetMappedPort() != 0;
    LWebTLSGetCertificatePaths(szCertificateFile, szKeyFile);
}

LWebletServer::LWebletServer() = default;

LWebletServer::~LWebletServer() {
    StopServer();
}

bool LWebletServer::StartServer(const LWebletServerSettings& settings) {
    StopServer();
    in_addr bind = {};
    const char* listenAddress =
        settings.szListenAddress[0] ? settings.szListenAddress : "127.0.0.1";
    if (inet_pton(AF_INET, listenAddress, &bind) != 1) {
        LOGERRORF("Web サーバーの待ち受けアドレスが正しくありません: %s", listenAddress);
        return false;
    }
    LWebletSetWebRoots(settings.szWebFolder, settings.szResourcesWebFolder);
    // Every connection holds a socket and its thread's signal pipes.
    rlimit files = {};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    uint32_t exempt[LNetIPRateLimit::kMaxExempt];
    const size_t exemptCount = LNetIPRateLimit::ParseAddressList(
        settings.strRateLimitExempt.c_str(), exempt, LNetIPRateLimit::kMaxExempt);
    gNetIPRateLimitConnections.SetExemptAddresses(exempt, exemptCount);
    gNetIPRateLimitSessions.SetExemptAddresses(exempt, exemptCount);

    auto* listener = new LWebletServerListener<LTCPListener>(*this, settings, ntohl(bind.s_addr));
    char error[kLFixedBufferSize] = {};
    const bool tlsReady =
        !settings.bTLS ||
        (LWebTLSEnsureCertificate(settings.szCertificateFile, settings.szKeyFile,
                                  settings.strAllowedHosts.c_str(), error, sizeof error) &&
         listener->m_tls.Load(settings.szCertificateFile, settings.szKeyFile, error, sizeof error));
    if (!tlsReady) {
        LOGERRORF("%s", error);
        delete listener;
        return false;
    }
    m_pListener = listener;
    m_pListener->Start(kLThreadPriorityNormal);
    return m_pListener->IsRunning();
}

bool LWebletServer::UpdateServerUnsecure(const LWebletServerSettings& settings, bool enabled) {
    if (enabled) {
        char text[kLLogFormattedSize];
        tplsnprintf(text, sizeof text, "%s (セキュリティで保護されていない)",
                    IsRunning() ? "Web サーバーを再スタート" : "Web サーバーを開始");
        gLLog.LogWithoutEmailing(text, kLLogInformation);
        return StartServer(settings);
    }
    if (IsRunning()) {
        LogStopping();
        StopServer();
    }
    return false;
}

void LWebletServer::LogStopping() const {
    if (!IsRunning())
        return;
    gLLog.LogWithoutEmailing(m_pListener->m_settings.bTLS
                                 ? "Web サーバーを停止 (TLS)"
                                 : "Web サーバーを停止 (セキュリティで保護されていない)",
                             kLLogInformation);
}

bool LWebletServer::StopServer(unsigned timeoutMs) {
    LWebletServerListener<LTCPListener>* listener = m_pListener;
    if (!listener)
        return true;
    m_pListener = nullptr;
    const long long deadline =
        SteadyMs() + std::min(timeoutMs, listener->m_settings.limits.stopTimeoutMs);
    // No new connections; the running ones are asked to end.
    listener->StopThreadNow();
    listener->StopHandingOut();
    listener->m_owner.StopThreadsSoon();
    listener->m_gate.Close();
    while (listener->m_connectionCount.load() > 0 && SteadyMs() < deadline)
        usleep(kStopPollMs * 1000);
    const size_t left = listener->m_connectionCount.load();
    if (left > 0) {
        // Left behind with what they use (and kept reachable): the process ends soon.
        LOGWARNF("Web サーバーの接続 %zu 件が時間内に終了しませんでした。", left);
        static std::mutex mtxLeftBehind;
        static auto* leftBehind = new std::vector<LWebletServerListener<LTCPListener>*>;
        std::lock_guard<std::mutex> guard(mtxLeftBehind);
        leftBehind->push_back(listener);
        return false;
    }
    delete listener;
    return true;
}

bool LWebletServer::IsRunning() const {
    return m_pListener && m_pListener->IsRunning();
}

bool LWebletServer::IsListening() const {
    return m_pListener && m_pListener->GetBoundPort() != 0;
}

bool LWebletServer::WaitListening(unsigned timeoutMs) const {
    if (!m_pListener)
        return false;
    m_pListener->m_listeningSignal.WaitSignal(timeoutMs);
    return IsListening();
}

uint16_t LWebletServer::GetListeningPort() const {
    return m_pListener ? m_pListener->GetBoundPort() : 0;
}

bool LWebletServer::HasBindConflict() const {
    return m_pListener && m_pListener->m_bBindConflict.load();
}

size_t LWebletServer::GetConnectionCount() const {
    return m_pListener ? m_pListener->m_connectionCount.load() : 0;
}
