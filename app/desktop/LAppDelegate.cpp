#include "app/desktop/LAppDelegate.h"

#include "app/desktop/LAppPlatformSteps.h"
#include "app/desktop/LAppQuitSignals.h"
#include "app/desktop/LServiceAgent.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LMainLoop.h"
#include "llib/gen/LUnixApp.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LAppQuitRequest.h"
#include "llib/qt/LMacWindowManager.h"

#include <QApplication>
#include <QPointer>
#include <QSessionManager>
#include <QThread>
#include <QTimer>

#include <cstring>

namespace {

constexpr int kHangCommandNone = 0;
// How often a quit looks again whether the windows it closed have ended; how many looks a
// window asked to close has before it is asked once more, how often it is asked, and how
// many windows a quit closes before it gives up.
constexpr int kQuitRetryMs = 50;
constexpr int kQuitSettleWaits = 10;
constexpr int kQuitMostAsks = 2;
constexpr int kQuitMostWindows = 64;

// The delegate that Ctrl+Q of any window asks; the application has one.
LAppDelegate* gQuitDelegate = nullptr;

// A window of the program (a list, an editor, a dialog), not a question.
bool IsProgramWindow(QWidget* window) {
    return dynamic_cast<LCocoaWindowImpl*>(window) != nullptr;
}

bool IsSettingSet(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString(section, key, "", value);
    return value[0] && strcmp(value, "0") != 0;
}

} // namespace

LAppDelegate::LAppDelegate(LAppMainWindowFactory factory, LAppSingleInstance& instance)
    : m_factory(std::move(factory)), m_instance(instance) {}

LAppDelegate::~LAppDelegate() {
    if (gQuitDelegate == this) {
        gQuitDelegate = nullptr;
        LAppSetQuitRequestHandler(nullptr);
    }
    ApplicationWillTerminate();
}

bool LAppDelegate::ApplicationWillFinishLaunching() {
    if (!LInstallerInstall())
        return false;
    m_pMainDialog = m_factory ? m_factory() : nullptr;
    // Posted, so that the quit never destroys the notifier that reported the signal.
    m_pQuitSignals =
        std::make_unique<LAppQuitSignals>([this] { LMainLoopPost([this] { Quit(true); }); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                     [this](QSessionManager&) { LMainLoopPost([this] { Quit(true); }); });
    gQuitDelegate = this;
    LAppSetQuitRequestHandler([] {
        if (LAppDelegate* delegate = gQuitDelegate)
            LMainLoopPost([delegate] { delegate->Quit(false); });
    });
    return m_pMainDialog != nullptr;
}

bool LAppDelegate::ApplicationDidFinishLaunching() {
    if (!m_pMainDialog)
        return false;
    // The service and system checks come after the window's own: the library main window
    // cannot reach the service layer.
    if (!m_pMainDialog->InitApplication() || !LServiceStartupChecks())
        return false;
    m_instance.Listen([this](CopyData& received) { MainWindowReceivedArguments(received); });
    m_pMainDialog->MainWindowInitCommon();
    LMainLoopPost([this] { MainWindowPostInit(); });
    LDebugHangDetectorSetCurrentCommand(kHangCommandNone);
    m_pMainDialog->ShowWindow(true);
    return true;
}

void LAppDelegate::MainWindowPostInit() {
    if (!m_pMainDialog)
        return;
    CopyData data;
    CopyDataBuild(data, gargc, gargv);
    MainWindowReceivedArguments(data);
    if (m_pMainDialog)
        m_pMainDialog->EvWindowReady();
}

void LAppDelegate::MainWindowReceivedArguments(CopyData& data) {
    if (!m_pMainDialog || m_pMainDialog->IsClosing())
        return;
    int count = CopyDataSanitize(data);
    char* argv[kCopyDataMaxArguments + 1];
    for (int i = 0; i < count; ++i)
        argv[i] = data.arguments[i];
    argv[count] = nullptr;
    if (count == 1)
        m_pMainDialog->EvOpenApplication();
    m_pMainDialog->EvRunArguments(argv, count);
}

void LAppDelegate::Quit(bool shutdown) {
    if (!m_pMainDialog || m_bTerminating || m_bQuitting)
        return;
    m_bQuitting = true;
    ForgetAsked();
    QuitRetry(shutdown);
}

void LAppDelegate::QuitRetry(bool shutdown) {
    if (!m_pMainDialog || m_bTerminating)
        return;
    m_pMainDialog->SetShutdownFlag(shutdown);
    // Every window ends before the main window, each in turn from the top, and the code that
    // ran it returns first: a wizard's end steps or an editor's caller still use the
    // business the main window holds.
    QWidget* top = QApplication::activeModalWidget();
    // The window asked last is still there (compared by address, never used once gone).
    const bool same = m_bAsked && top == m_pAskedAddress && (!top || m_pAsked);
    if (same) {
        // It has a moment to close, and one more Cancel; one that stays keeps the program.
        if (m_iQuitWaits < kQuitSettleWaits) {
            QuitLater(shutdown);
        } else if (m_iAsks >= kQuitMostAsks) {
            QuitGiveUp();
        } else {
            ++m_iAsks;
            m_iQuitWaits = 0;
            m_pMainDialog->CloseTopModalWindow();
            QuitLater(shutdown);
        }
        return;
    }
    // A user's quit leaves a question to the user; a shut-down answers it with Cancel.
    if (top && !shutdown && !IsProgramWindow(top)) {
        QuitLater(shutdown);
        return;
    }
    if (m_pMainDialog->CloseTopModalWindow()) {
        if (++m_iWindowsAsked > kQuitMostWindows) {
            QuitGiveUp();
            return;
        }
        m_bAsked = true;
        m_pAsked = top;
        m_pAskedAddress = top;
        m_iAsks = 1;
        m_iQuitWaits = 0;
        QuitLater(shutdown);
        return;
    }
    if (QThread::currentThread()->loopLevel() > 1) {
        QuitLater(shutdown);
        return;
    }
    if (!m_pMainDialog->CmExit()) {
        QuitGiveUp();
        return;
    }
    Terminate();
}

void LAppDelegate::QuitLater(bool shutdown) {
    ++m_iQuitWaits;
    QTimer::singleShot(kQuitRetryMs, qApp, [this, shutdown] { QuitRetry(shutdown); });
}

void LAppDelegate::QuitGiveUp() {
    m_bQuitting = false;
    ForgetAsked();
    if (m_pMainDialog)
        m_pMainDialog->SetShutdownFlag(false);
}

void LAppDelegate::ForgetAsked() {
    m_bAsked = false;
    m_pAsked = nullptr;
    m_pAskedAddress = nullptr;
    m_iAsks = 0;
    m_iWindowsAsked = 0;
    m_iQuitWaits = 0;
}

void LAppDelegate::Terminate() {
    m_bTerminating = true;
    m_instance.StopListening();
    ApplicationWillTerminate();
    // QCoreApplication::quit would ask the windows to close first, which they refuse.
    QCoreApplication::exit(0);
}

void LAppDelegate::ApplicationWillTerminate() {
    m_pQuitSignals.reset();
    if (!m_pMainDialog)
        return;
    m_instance.StopListening();
    m_pMainDialog.reset();
    if (IsSettingSet("Settings", "DisableLaunchAtLogin")) {
        LUserSettingDeleteItem("Settings", "DisableLaunchAtLogin");
        LLaunchAtLoginRemove();
    }
}
