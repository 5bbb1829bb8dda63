// The main window's timers, notifications of the service and the sync threads, handed-over
// commands, the link-sync thread and the info-bar hints.
#include "app/data/LOptionRecord.h"
#include "app/data/LOptions.h"
#include "app/desktop/LAppEntry.h"
#include "app/desktop/LImportXMLDesktop.h"
#include "app/desktop/LWebRoutingPage.h"
#include "app/desktop/MainDialog.h"
#include "app/desktop/MainDialogRules.h"
#include "app/desktop/MainDialogTables.h"
#include "app/desktop/MainDialogThreads.h"
#include "app/net/LFileStoreSyncThread.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/gen/LWebPage.h"
#include "llib/net/LCloud.h"
#include "llib/platform/LCompanionPrograms.h"
#include "llib/platform/LSVariant.h"
#include "llib/platform/LWebletServerDesktop.h"
#include "llib/qt/LAlert.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kThreadPriorityItemSync = 4;
constexpr int kStatusBarPartSync = 2;
constexpr int kSyncErrorSeconds = 10;
constexpr size_t kHandedOverReplySize = 8200;

constexpr unsigned kEngineWakeItemSync = 5044;
constexpr unsigned kEngineRestartItemSync = 5045;
constexpr unsigned kQueuedSyncError = 400;
constexpr unsigned kQueuedSyncDone = 500;
constexpr unsigned kQueuedSyncing = 501;
constexpr unsigned kQueuedNotSynced = 502;
constexpr unsigned kQueuedSyncLoginFailed = 503;

void ShowHint(LInfoBar<LMainWindow>& bar, const MainInfoBarHint& hint) {
    bar.Show(hint.text, hint.button1, hint.command1, hint.button2, hint.command2);
}

// Cuts text into a reply of at most 259 bytes.
void SetReply(char* reply, const std::string& text) {
    utf8strlcpy(reply, text.c_str(), kLFixedBufferSize);
}

} // namespace

void MainDialog::EvTimer(int id) {
    switch (id) {
    case kMainTimerItemSync:
        UpdateItemSyncThread();
        return;
    case kMainTimerSeventhRunOffer:
        TmInfoBarShow();
        return;
    case kMainTimerTodo:
        UpdateTodo();
        return;
    case kMainTimerWebServerState:
        LWebletServerEnable(LWebletServerIsEnabled());
        return;
    case kMainTimerWebServerRestart:
        mainEngineProxy.Control(kServiceCommandRestartWeb, nullptr, 0);
        return;
    case kMainTimerOpenWebAddress: {
        char address[kLFixedBufferSize];
        // With internet access on, the server speaks HTTPS only.
        snprintf(address, sizeof address, "%s://127.0.0.1:%u/",
                 LWebletServerIsTLSOn() ? "https" : "http",
                 static_cast<unsigned>(LWebletServerGetPort()));
        LOpenWebPage(address);
        return;
    }
    default:
        return;
    }
}

void MainDialog::EvEngineNotify(unsigned type, const void*, unsigned long) {
    switch (type) {
    case kEngineWakeItemSync:
        if (itemSyncThread && itemSyncThread->IsRunning())
            itemSyncThread->Wake();
        return;
    case kEngineRestartItemSync:
        UpdateItemSyncThread();
        return;
    case kServiceCommandWebSettingsChanged:
        mainEngineProxy.Control(kServiceCommandRestartWeb, nullptr, 0);
        return;
    case kServiceNotifyRoutingDone:
        LWebRoutingGuiRun(hWindow);
        return;
    default:
        return;
    }
}

void MainDialog::EvQueuedNotifyData(unsigned type, const void* data, unsigned long length) {
    switch (type) {
    case kQueuedSyncError: {
        // Whole: the notice may join two errors, and the second must not be cut off.
        const std::string text(static_cast<const char*>(data),
                               data ? strnlen(static_cast<const char*>(data), length) : 0);
        NotifyTray(text.c_str(), "同期エラー", kSyncErrorSeconds);
        return;
    }
    case kQueuedSyncDone:
        soInitialSync.Set();
        StatusBarSetText("同期済み", kStatusBarPartSync);
        UpdateCompanyName();
        UpdateExplorerBar();
        profile.Reload();
        return;
    case kQueuedSyncing:
        StatusBarSetText("同期中", kStatusBarPartSync);
        return;
    case kQueuedNotSynced:
        StatusBarSetText("同期されていません", kStatusBarPartSync);
        return;
    case kQueuedSyncLoginFailed: {
        LFileStoreSyncStop();
        LAlertWithButtonTextAndCheckBox alert(
            hWindow, "このデバイスをDropboxアカウントに接続するための認証が完了しませんでした。",
            "ログインに失敗しました");
        alert.SetButtonText(1, "再試行");
        alert.SetButtonText(2, "キャンセル");
        if (alert._Run() == 1) {
            CloudStoreAssignDropbox();
            LFileStoreSyncStart(gpCloudStore.get(), this, &fileStoreSyncFolderVetoer);
        } else {
            int width = 0, height = 0;
            GetClientSize(width, height);
            const int edges[] = {int(0.55 * width), -1};
            StatusBarSetParts(2, edges);
        }
        return;
    }
    default:
        return;
    }
}

void MainDialog::EvRunArguments(char** argv, int count) {
    if (count <= 1)
        return;
    // The reply stays here: the hand-over is one-way.
    std::vector<char> reply(kHandedOverReplySize);
    ExecuteCommand(count - 1, argv + 1, reply.data());
}

int MainDialog::EvAPICommand(int argc, char** argv, char* reply) {
    SetReply(reply, "OK");
    int result = 0;
    // Only a regular file imported whole in this run may be deleted, after all imports.
    std::string imported;
    bool deleteImported = false;
    for (int i = 0; i < argc; ++i) {
        const char* argument = argv[i];
        const bool invoice = strcmp(argument, "--createinvoice") == 0;
        const bool order = strcmp(argument, "--createorder") == 0;
        if ((invoice || order) && i + 1 < argc) {
            const char* path = argv[++i];
            BringToFront();
            const bool whole = invoice ? ImportInvoice(path, profile, hWindow)
                                       : ImportOrder(path, profile, hWindow);
            if (whole) {
                imported = path;
            } else {
                SetReply(reply, std::string("インポートできませんでした： ") + path);
                result = -1;
            }
            UpdateExplorerBar();
            UpdateTodo();
        } else if (strcmp(argument, "--deleteimportfile") == 0) {
            deleteImported = true;
        } else {
            SetReply(reply, std::string("不明なコマンド： ") + argument);
            result = -1;
        }
    }
    struct stat status;
    if (deleteImported && !imported.empty() && lstat(imported.c_str(), &status) == 0 &&
        S_ISREG(status.st_mode))
        unlink(imported.c_str());
    return result;
}

void MainDialog::UpdateItemSyncThread() {
    if (itemSyncThread) {
        if (MainDialogStopThread(*itemSyncThread, "The link-sync thread"))
            itemSyncThread.reset();
        else
            itemSyncThread.release(); // still running: its object must outlive it
    }
    LOptions options;
    LOptionRecordOpen(profile, options);
    if (!options.GetOptionBool("ClientEnabled"))
        return;
    itemSyncThread = std::make_unique<ItemSyncThread>(profile, this);
    itemSyncThread->Start(kThreadPriorityItemSync);
}

void MainDialog::UpdateInfoBar() {
    MainInfoBarHint hint;
    const bool recurringVariant =
        LSVariantApp("TALLIONInfobarRunRecurringon", "TALLIONInfobarRunRecurringoff");
    if (MainInfoBarChooseHint(profile, recurringVariant, hint))
        ShowHint(infoBar, hint);
}

void MainDialog::TmInfoBarShow() {
    if (!MainSeventhRunOfferDue())
        return;
    if (!LIsProgramInstalled(MainCompanionProgramName(kMainCmAccountingProgram)))
        ShowHint(infoBar, MainSeventhRunOfferHint());
}
