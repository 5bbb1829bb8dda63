#include "app/web/ServiceMain.h"

#include "llib/gen/LHeapLimits.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LNamedPipe.h"
#include "llib/gen/LThread.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/gen/LUnixApp.h"
#include "llib/gen/LUserSettings.h"
#include "llib/graphics/LPDFFont.h"
#include "llib/platform/LOnlineHelp.h"
#include "llib/platform/LServiceAgent.h"
#include "llib/unix/LPipeLock.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <openssl/crypto.h>
#include <poll.h>
#include <unistd.h>

LServiceEngine<MainEngine>* pServiceEngine = nullptr;

namespace {

constexpr int kListenerPriority = 20;
constexpr int kDefaultDelayMs = 1000;
// After a load the service comes back near where it started: few heaps shared by the
// connection threads, each trimmed above a fixed 1 MB (left to glibc, the bound grows to
// twice the largest block ever freed, the kept facts' vectors, and each heap kept that
// much); pages and kept facts below 8 MB come from the heaps, so a page costs no fresh
// mapping.
constexpr LHeapLimits kServiceHeapLimits{4, 1024 * 1024, 8 * 1024 * 1024};

volatile sig_atomic_t gStopDescriptor = -1;
volatile sig_atomic_t gStopRequested = 0;

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = LServiceTermSignalHandler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A desktop that goes away mid-send must not end the service.
    signal(SIGPIPE, SIG_IGN);
}

// Waits the delay out unless the stop signal comes first; a signal does not cut it short.
void WaitDelay(int stopDescriptor, int delayMs) {
    const long long end = ServiceMessageNowMs() + delayMs;
    for (;;) {
        long long left = end - ServiceMessageNowMs();
        if (left <= 0)
            return;
        pollfd entry{stopDescriptor, POLLIN, 0};
        int ready = poll(&entry, 1, static_cast<int>(left));
        if (ready > 0)
            return;
        if (ready < 0 && errno != EINTR)
            return;
    }
}

} // namespace

void LServiceTermSignalHandler(int) {
    gStopRequested = 1;
    int descriptor = gStopDescriptor;
    if (descriptor >= 0) {
        int saved = errno;
        char byte = 1;
        ssize_t ignored = write(descriptor, &byte, 1);
        (void)ignored;
        errno = saved;
    }
}

int ServiceMain() {
    LHeapLimitsApply(kServiceHeapLimits);
    // A connection thread's crypto state goes with its body, not after the service has
    // already seen it finished and may be leaving.
    LThreadAddEndHandler(OPENSSL_thread_stop);
    // 1. The service runs as the user who started it.
    gAppIsRunningAsService = true;
    LPlatformSetOnlineHelpPageFunction();
    InstallSignalHandlers();
    // One service per user: the lock beside the pipe's socket decides it.
    LPipeLock lock;
    if (!lock.TryLock(kLServicePipeName)) {
        if (!lock.HasLockFile()) {
            LOGERRORF("バックグラウンド サービスのロックファイルを作成できません。");
            return 1;
        }
        LOG("バックグラウンド サービスは既に実行されています。");
        return 0;
    }
    lock.WritePid();
    // 2.
    auto engine = std::make_unique<LServiceEngine<MainEngine>>();
    if (!engine->SetPipeName(kLServicePipeName))
        LOGERRORF("サービスパイプのパスが長すぎます。");
    else
        engine->Start(kListenerPriority);
    gStopDescriptor = engine->GetStopDescriptor();
    if (gStopRequested)
        engine->SetStop();
    // 3.
    fputs(kServiceStartedMarker, stdout);
    fflush(stdout);
    // 4.
    int delay = LUserSettingGet<int>("Service", "Delay", kDefaultDelayMs);
    WaitDelay(engine->GetStopReadDescriptor(), delay < 0 ? 0 : delay);
    // 5. The first document a browser asks for finds its fonts ready; a stop during the
    // delay waits for no font.
    if (!engine->IsStopSet()) {
        LPDFFontFace::PrepareDocumentFacesInBackground();
        engine->mainEngine.Start();
    }
    // 6.
    pServiceEngine = engine.get();
    engine->Wait();
    bool ended = engine->Stop();
    pServiceEngine = nullptr;
    gStopDescriptor = -1;
    if (!ended) {
        // Threads that did not end still use the engine: leave without destroying it.
        LOGWARNF("バックグラウンド サービスを終了します (終了しないスレッドがあります)。");
        fflush(nullptr);
        _exit(0);
    }
    engine.reset();
    return 0;
}

int ServiceHelper(const char* action) {
    if (strcmp(action, "-install") == 0)
        return LServiceAgent::Install() ? 0 : 1;
    if (strcmp(action, "-uninstall") == 0)
        return LServiceAgent::Uninstall() ? 0 : 1;
    return 0;
}
