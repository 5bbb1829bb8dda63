/*
 * Ties the service pipe's listener, its connections and the application engine into one object per
 * process. The constructor hooks that object into the control route, the engine's notifications,
 * the main loop and the log. Wait then handles the connections' messages on the calling thread,
 * and Stop winds everything down under a single deadline. Notifications and log lines take the
 * same way out: a header and its payload are packed into one buffer and passed to Broadcast.
 */
#include "app/web/LServiceEngine.h"

#include "app/web/MainEngine.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/platform/LServiceControl.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

template <class Main>
LServiceEngine<Main>* LServiceEngine<Main>::pInstance = nullptr;

namespace {

// The route is a plain function without an object, so it finds the engine through pInstance; with
// no engine a command is dropped.
void EngineRoute(unsigned command, const void* data, unsigned long length) {
    if (auto* engine = LServiceEngine<MainEngine>::pInstance)
        engine->mainEngine.Control(command, data, length);
}

} // namespace

template <class Main>
LServiceEngine<Main>::LServiceEngine() : m_pLoop(std::make_shared<LServiceRunLoop>()) {
    // Set before the route is installed, because EngineRoute does nothing while pInstance is null.
    // The log forward comes last, when the loop and the notify handler are already in place.
    pInstance = this;
    LServiceControlSetEngineRoute(EngineRoute);
    char web[kLFixedBufferSize];
    LFile::GetSharedDataFolderAppSubFolder("Web", web);
    mainEngine.webControl.SetWebFolder(web);
    mainEngine.SetNotifyHandler(this);
    m_pLoop->Watch(m_soWake.GetReadDescriptor());
    m_pLoop->Watch(m_stop.GetReadDescriptor());
    m_pPreviousLoop = LMainLoopInstall(m_pLoop);
    gLLog.SetServiceForward(this);
}

template <class Main>
LServiceEngine<Main>::~LServiceEngine() {
    // Both callbacks are detached before the threads are stopped, so nothing logged or notified
    // from here on comes back into an object being destroyed.
    gLLog.SetServiceForward(nullptr);
    mainEngine.SetNotifyHandler(nullptr);
    StopThreadNow();
    m_connections.StopThreadsNow();
    LServiceControlSetEngineRoute(nullptr);
    LMainLoopInstall(m_pPreviousLoop);
    pInstance = nullptr;
}

template <class Main>
void LServiceEngine<Main>::Wait() {
    const int wake = m_soWake.GetReadDescriptor();
    // 3.
    if (m_soWake.IsSignaled()) {
        // Reset goes before the handling: a signal raised while HandleConnections runs then stays
        // set and brings another round. The other order could wipe it and leave a message waiting.
        m_soWake.Reset();
        HandleConnections();
    }
    // 1.-2., 4.
    m_pLoop->Run([&](int descriptor) {
        // Only the wake signal is handled here; for any other descriptor, the stop signal
        // included, the handler returns false.
        if (descriptor != wake)
            return false;
        m_soWake.Reset();
        HandleConnections();
        return true;
    });
}

template <class Main>
bool LServiceEngine<Main>::Stop() {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopBoundMs);
    // 1.
    StopThreadNow();
    // 2. Connection threads end at their stop signal; one that does not is left behind.
    m_connections.StopThreadsSoon();
    // Polls every 5 ms until the count reaches zero or the deadline passes. The count is read once
    // more afterwards, so a connection ending at the last moment still counts as ended.
    while (m_connections.GetCount() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    bool ended = m_connections.GetCount() == 0;
    if (!ended)
        LOGWARNF("サービスパイプの接続が時間内に終了しませんでした (%u)",
                 static_cast<unsigned>(m_connections.GetCount()));
    // 3.
    gLLog.SetServiceForward(nullptr);
    mainEngine.SetNotifyHandler(nullptr);
    // 4. Within what is left of the one bound.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // If the steps above took 3000 of the 10000 ms, the engine gets 7000. Past the deadline the
    // rest is negative and is raised to 0, as the cast to unsigned would make it huge. The
    // engine's Stop stands left of && so that it runs even when a connection was left behind.
    return mainEngine.Stop(static_cast<unsigned>(std::max<long long>(left.count(), 0))) && ended;
}

template <class Main>
void LServiceEngine<Main>::NewConnection(LServerPipe& pipe) {
    if (m_connections.GetCount() >= kMaxConnections) {
        LOGWARNF("サービスパイプの接続が多すぎるため閉じました。");
        return;
    }
    // The connection takes the descriptor and the pipe then gives it up, so it has one owner. If
    // the thread does not start, the connection is deleted here.
    auto* connection = new LServiceControlConnection<Main>(*this, pipe.GetDescriptor());
    pipe.Release();
    if (connection->StartDetached(m_connections, kConnectionPriority) != 0)
        delete connection;
}

template <class Main>
void LServiceEngine<Main>::ClientControl(unsigned command, const void* data, unsigned long length) {
    mainEngine.Control(command, data, length);
}

template <class Main>
void LServiceEngine<Main>::ClientStop() {
    m_stop.Set();
}

template <class Main>
void LServiceEngine<Main>::EvEngineNotify(unsigned command, const void* data,
                                          unsigned long length) {
    // Without data the payload is empty, but the header's last field still carries length, so a
    // bare number can travel that way. Payloads over the limit are dropped without a log line.
    const size_t size = data ? length : 0;
    if (size > kServiceMessageMaxPayload)
        return;
    ServiceMessageHeader header{kServiceMessageMagic, kServiceKindNotify, command,
                                static_cast<uint32_t>(size), static_cast<uint32_t>(length)};
    std::vector<unsigned char> message(sizeof header + size);
    memcpy(message.data(), &header, sizeof header);
    if (size)
        memcpy(message.data() + sizeof header, data, size);
    Broadcast(message.data(), message.size());
}

template <class Main>
void LServiceEngine<Main>::Log(const char* time, const char* text, int level) {
    // Both lengths include the terminating NUL. For "12:00" and "ok" they are 6 and 3: the payload
    // is 9 bytes, and the header's last field, 6, tells where the text begins.
    const size_t first = strlen(time) + 1;
    const size_t second = strlen(text) + 1;
    ServiceMessageHeader header{kServiceMessageMagic, kServiceKindLog, static_cast<uint32_t>(level),
                                static_cast<uint32_t>(first + second),
                                static_cast<uint32_t>(first)};
    std::vector<unsigned char> message(sizeof header + first + second);
    memcpy(message.data(), &header, sizeof header);
    memcpy(message.data() + sizeof header, time, first);
    memcpy(message.data() + sizeof header + first, text, second);
    Broadcast(message.data(), message.size());
}

// The member bodies live in this source file, so other files can link only against the
// instantiation made here.
template class LServiceEngine<MainEngine>;

void WLNotifyDesktops(unsigned command) {
    if (auto* engine = LServiceEngine<MainEngine>::pInstance)
        engine->EvEngineNotify(command, nullptr, 0);
}
