#include "app/desktop/LAppDelegate.h"

#include "app/desktop/LAppPlatformSteps.h"
#include "app/desktop/LAppQuitSignals.h"
#include "app/desktop/LServiceAgent.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LMainLoop.h"
#include "llib/gen/LUnixApp.h"
#include "llib/gen/LUserSettings.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <cstring>

namespace {

constexpr int kHangCommandNone = 0;

bool IsSettingSet(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString(section, key, "", value);
    return value[0] && strcmp(value, "0") != 0;
}

} // namespace

LAppDelegate::LAppDelegate(LAppMainWindowFactory factory, LAppSingleInstance& instance)
    : m_factory(std::move(factory)), m_instance(instance) {}

LAppDelegate::~LAppDelegate() {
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
    if (!m_pMainDialog || m_bTerminating)
        return;
    m_pMainDialog->SetShutdownFlag(shutdown);
    if (m_pMainDialog->CloseTopModalWindow()) {
        // The modal window was asked to cancel; one more try once it has had the chance.
        LMainLoopPost([this, shutdown] { QuitRetry(shutdown); });
        return;
    }
    QuitRetry(shutdown);
}

void LAppDelegate::QuitRetry(bool shutdown) {
    if (!m_pMainDialog || m_bTerminating)
        return;
    m_pMainDialog->SetShutdownFlag(shutdown);
    if (m_pMainDialog->CloseTopModalWindow() || !m_pMainDialog->CmExit()) {
        m_pMainDialog->SetShutdownFlag(false);
        return;
    }
    Terminate();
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
