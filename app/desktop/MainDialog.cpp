// The main window's construction, start-up sequence, layout and shutdown.
#include "app/desktop/MainDialog.h"

#include "app/desktop/LDiagnostics.h"
#include "app/desktop/LRateItDialog.h"
#include "app/desktop/LServiceAgent.h"
#include "llib/platform/LUsageStats.h"

#include "app/data/LCompanyOptions.h"
#include "app/data/LDocumentOptions.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LOptions.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LRecordMigrations.h"
#include "app/data/LTaxOptions.h"
#include "app/data/ProcessChangeCurrencyFormat.h"
#include "app/desktop/LStartupTables.h"
#include "app/desktop/LToolBarShareLinkBarOrButton.h"
#include "app/desktop/MainDialogContent.h"
#include "app/desktop/MainDialogTables.h"
#include "app/desktop/MainDialogThreads.h"
#include "app/import/LVerifiedFolderCopy.h"
#include "app/net/LFileStoreSyncThread.h"
#include "app/print/LTemplateMergeNewParameters.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LCloud.h"
#include "llib/platform/LMakerServices.h"
#include "llib/platform/LSVariant.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LProgressDialog.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The Help menu's link to the tutorial video, the page item 1412 opens.
const LHelpLinksData kMainHelpLinks[] = {
    {"チュートリアル動画", kMainTutorialPageKey},
    {nullptr, nullptr},
};

// The address of a page of the maker's pages (section "MakerPages") by its key.
bool MainTutorialPageURL(char* out, const char* pageKey) {
    // A key that is not in the section reads as the empty default, which the return value reports
    // as no address.
    _LUserSettingGetString(kLMakerPagesSection, pageKey, "", out);
    return out[0] != 0;
}

// Shared by the three timers that InitDialog sets, so that their work begins after the start-up
// sequence instead of inside it.
constexpr unsigned kStartTimerDelayMs = 100;
constexpr int kThreadPriorityBackground = 8;
// Indexes of status-bar parts; part 0 holds the program text. The sync part exists only while
// SetStatusParts was last given two shares.
constexpr int kStatusBarPartCompany = 1;
constexpr int kStatusBarPartSync = 2;
constexpr int kCmMultipleBusinesses = 1007;
constexpr const char* kProgramStatusText =
    "Tallion 請求書作成ソフト v 10.24  © Tallion Software. All rights reserved.";

// Empty text and "0" both mean off; other text, such as "1", means on.
bool SettingIsSet(const char* value) {
    return value[0] && strcmp(value, "0") != 0;
}

// Asked anew at each layout and sync start, so the window keeps no copy of the setting that could
// go stale.
bool CloudSyncWanted() {
    char value[kLFixedBufferSize] = {};
    _LSharedSettingGetString("Sync", "SyncDeviceEnabled", "", value);
    return SettingIsSet(value);
}

// Parts at shares of the width, each widened to its text while the texts fit side by side:
// a text is cut only when the window is too narrow for all of them, and then each gives up
// room in proportion to its length. Parts: the program, the business, the sync state.
void SetStatusParts(MainDialog& window, std::initializer_list<double> shares, int width) {
    const int pad = int(3 * window.fCharWidthPixels + 0.5f);
    // Three entries, in the order of the parts, so a caller may pass at most two shares. The sync
    // part is measured with a fixed text, which keeps its width the same whatever state it shows.
    const int needs[] = {
        window.MeasureStaticTextWidthPixels(kProgramStatusText) + pad,
        window.MeasureStaticTextWidthPixels(window.CompanyStatusText().c_str()) + pad,
        window.MeasureStaticTextWidthPixels("同期されていません") + pad,
    };
    // The last part has no share of its own: it takes what the others leave, hence one part more
    // than shares.
    const int count = int(shares.size()) + 1;
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += needs[i];
    int edges[kStatusBarMaxParts] = {};
    int left = 0, i = 0;
    for (double share : shares) {
        int edge = int(share * width);
        // Example with width 1000, needs 300, 200 and 150, and shares 0.4 and 0.9: the first edge
        // stays at 400, within 300 to 650. The second would be 900 but is held to 850, which
        // leaves the last part its 150. As total fits in width, the lower bound of the clamp
        // cannot pass the upper one, which std::clamp requires.
        if (total <= width) {
            int after = 0;
            for (int j = i + 1; j < count; ++j)
                after += needs[j];
            edge = std::clamp(edge, left + needs[i], width - after);
        } else {
            // The shares are ignored here. With width 500 and needs 300, 200 and 150, the edges
            // are 230 and 383, and the last part keeps 117. The product is formed in double, so it
            // neither overflows int nor loses its fraction before the division.
            edge = left + int(double(needs[i]) * width / total);
        }
        edges[i++] = left = edge;
    }
    // The last part gets no computed edge; -1 lets it run to the end of the bar.
    edges[i] = -1;
    window.StatusBarSetParts(count, edges);
}

// Waits, with a stop button, until cloud sync has made its first pass.
class InitialSyncProgress : public LProgressDialog {
public:
    explicit InitialSyncProgress(LSignalObjectRef signal)
        : LProgressDialog("同期"), m_signal(signal) {}
    bool MainFunction() override {
        SetProgressIndeterminateOn();
        SetStatus("クラウドにデータベースを同期しています。", 0);
        // A stop counts as not synced even when the signal arrives at the same moment.
        // MainFunction returns true either way, so the caller must read bSynced for the outcome.
        bSynced = ProcessWaitSignalForever(m_signal) == kLProcessDone && !IsToStop();
        return true;
    }
    bool bSynced = false;

private:
    LSignalObjectRef m_signal;
};

int ClientWidth(const LMacWindow& window) {
    int width = 0, height = 0;
    window.GetClientSize(width, height);
    return width;
}

} // namespace

// Static, so the thread object outlives any one window. That is why DestroyDialog detaches it from
// the window's profile.
LoadTemplatesPreviewThread MainDialog::templatesPreviewLoadThread;
LSignalObject MainDialog::soTemplatesPreviewGenerated;

MainDialog::MainDialog() {
    SetKeyMap(MainDialogKeyMap, std::size(MainDialogKeyMap));
}

MainDialog::~MainDialog() {
    // The window goes first, so that DestroyDialog runs while the members exist.
    if (hWindow)
        MainWindowDestroy();
    // DestroyDialog already empties this pointer when the thread stopped in time, so this is a
    // second attempt for one that did not.
    if (itemSyncThread && !MainDialogStopThread(*itemSyncThread, "The link-sync thread"))
        itemSyncThread.release(); // still running: its object must outlive it
    StopAutomatedEmailThread();
}

// Runs from DestroyDialog and again from the destructor; the second call finds a null pointer and
// does nothing. After a release the reset has nothing to delete, so the object of a running thread
// is left alone.
void MainDialog::StopAutomatedEmailThread() {
    if (automatedEmailThread &&
        !MainDialogStopThread(*automatedEmailThread, "The automated e-mail thread"))
        automatedEmailThread.release(); // still running: its object must outlive it
    automatedEmailThread.reset();
}

void MainDialog::StartListWarm() {
    if (listWarmThread && !MainDialogStopThread(*listWarmThread, "The list facts thread"))
        listWarmThread.release(); // still running: its object must outlive it
    // The old thread must be stopped or released before this assignment, which destroys whatever
    // the pointer still owns. The vector holds its own copy of the database name, so a later
    // change of the profile does not reach the thread.
    listWarmThread = std::make_unique<LListWarmThread>(
        std::vector<std::string>{profile.GetDatabaseName()}, LListWarmDesktopInvoiceRows);
    listWarmThread->Start(kThreadPriorityBackground);
}

void MainDialog::InitDialog() {
    // The remembered business.
    char folder[kLFixedBufferSize] = {};
    _LUserSettingGetString("MultipleBusiness", "WorkingFolder", "", folder);
    // A remembered folder that is gone, or is already open, leaves the profile as it is. The
    // switch has to come before the steps below, which all work on this profile.
    if (folder[0] && strcmp(folder, profile.GetDatabaseName()) != 0 && LFile::IsFolder(folder))
        profile.SetDatabaseName(folder);
    // Drafts left empty by editors that died go before any list shows them.
    LQVRemoveAbandonedDrafts(profile);
    // So does what a restore killed midway left beside the shared data folder.
    char shared[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    LRestoreRemoveLeftovers(shared);
    // 4.-5.
    LUserSettingSetString("InfoBar", "ShownRecurringInvoices", "0");
    RebuildDatabase();
    LOptionsCountLoad();
    // Menu, with the help links.
    SetMenu(kMainDialogMenu, kMainDialogMenuRows, MainDialogKeyMap, std::size(MainDialogKeyMap));
    helpLinks.Init(*this, kMainHelpLinks, MainTutorialPageURL);
    // Feedback goes to the maker's first site: without one the item would open nothing.
    if (LHelpFeedbackAddress("").empty())
        RemoveMenuItem(kCmMainFeedback);
    // Tool bar.
    SetToolBar(*this, kMainDialogToolBarItems, kMainDialogToolBarRows, MainDialogKeyMap,
               std::size(MainDialogKeyMap));
    LToolBarShareLinkBarOrButton::Fit(*this);
    HandleToolBarItemDropdown(*this, kCmMainReportPopup, kCmMainReportPopup);
    HandleToolBarItemDropdown(*this, kCmMainListPopup, kCmMainListPopup);
    if (!LSVariantApp("TALLIONWebacctbbtnon", "TALLIONWebacctbbtnoff"))
        HideToolBarItem(kCmMainWebAccess, true);
    // Explorer bar.
    explorerBar.SetExplorerBar(*this, kMainDialogExplorerBarId, kMainExplorerTopics,
                               kMainExplorerItems);
    explorerBar.SetTopicPictures(kMainExplorerTopicPictures, std::size(kMainExplorerTopicPictures));
    MainExplorerSetInitialState(explorerBar, LClockGetTime());
    // 9.-11.
    AddBlockDiagram();
    HandleInterWinMessage(*this, kMainDialogWebAccessOnMessage);
    SetCaptionDefaultDocument("");
    // Status bar.
    SetStatusParts(*this, {0.6}, ClientWidth(*this));
    // The bar starts with two parts. LayoutControls divides it again later and adds the third part
    // when sync is wanted.
    StatusBarSetText(kProgramStatusText, 0);
    // A narrow window trims the copyright: the tip shows it whole.
    StatusBarSetTipText(kProgramStatusText, 0);
    StatusBarHandleDropDown(this, kStatusBarPartCompany, kCmMultipleBusinesses);
    TimerInit(*this);
    TimerSet(kMainTimerItemSync, kStartTimerDelayMs);
    // Data migrations.
    ConvertSalespeopleFromRegistry(profile);
    UpdateCreditNoteRecords(profile);
    UpdateExplorerBar();
    // 16.-17.
    mainEngineProxy.SetNotifyTarget(this);
    mainEngineProxy.Start();
    TimerSet(kMainTimerWebServerState, kStartTimerDelayMs);
    // Template thumbnails.
    templatesPreviewLoadThread.pProfile = &profile;
    // Both pointers are written before StartRun, so the thread cannot begin with them unset.
    templatesPreviewLoadThread.pGeneratedSignal = &soTemplatesPreviewGenerated;
    templatesPreviewLoadThread.StartRun(kThreadPriorityBackground);
    TimerSet(kMainTimerSeventhRunOffer, kStartTimerDelayMs);
    // Cloud sync.
    if (CloudSyncWanted() && LSharedSettingGet<int>("Sync", "SyncDeviceStoragePlatform", 0) == 0) {
        // The store is assigned first because the next call takes the pointer out of gpCloudStore.
        // Unlike SyncFileStore, start-up does not wait for the first pass.
        CloudStoreAssignDropbox();
        LFileStoreSyncStart(gpCloudStore.get(), this, &fileStoreSyncFolderVetoer);
    }
    // Automated e-mail.
    LQuoteOptions quote;
    LOptionRecordOpen(profile, quote);
    LCompanyOptions company;
    LOptionRecordOpen(profile, company);
    if (!automatedEmailThread &&
        (quote.GetOptionBool("AutomatedFollowUp") || company.GetOptionBool("AutomatedStatement"))) {
        // One thread serves both quote follow-ups and customer statements, so either option is
        // enough to start it.
        automatedEmailThread = std::make_unique<LAutomatedEmailThread>();
        automatedEmailThread->Start(kThreadPriorityBackground);
    }
    // The invoice style, once brought up to date with the templates.
    char templateUpdate[kLFixedBufferSize] = {};
    _LUserSettingGetString("UpdateFunctions", "TemplateUpdate", "", templateUpdate);
    // Empty or "0" means the merge has not been done for this user. The "1" is written only after
    // the merge returns, so a start that is cut short repeats it next time.
    if (!templateUpdate[0] || strcmp(templateUpdate, "0") == 0) {
        LTemplateMergeNewParameters(profile);
        LUserSettingSetString("UpdateFunctions", "TemplateUpdate", "1");
    }
    pushNotificationClient.Init(*this);
    StartListWarm();
}

void MainDialog::EvWindowReady() {
    LMainWindow::EvWindowReady();
    // Before the wizard, which would name a business the import replaces.
    OfferPriorVersionData();
    OpenStartWizard();
    // Comes last so that it checks the business that is open after the import and the start
    // wizard, either of which may have changed it.
    WarnUnfinishedDigitsChange();
}

void MainDialog::WarnUnfinishedDigitsChange() {
    if (!ProcessChangeCurrencyFormatIsUnfinished(profile))
        return;
    LAlert alert(hWindow,
                 "通貨の桁数の変更が途中で止まっています。変更を終えるまで、金額は正しく表示されま"
                 "せん。ディスクの空きを確保すると、次の操作で変更を終えます。",
                 "通貨の桁数の変更");
    alert.iStyle = kLAlertStyleCritical;
    alert.SetButtonText(1, "OK");
    alert._Run();
}

void MainDialog::Close() {
    // While another modal window is open the service is left running and the base class alone
    // handles the request.
    if (AreOtherModalsOpen()) {
        LMainWindow::Close();
        return;
    }
    // 3.-4.
    LServiceAgent::hwndDlg = hWindow;
    // Remembered before the stop, because asking again after it would no longer tell whether the
    // service had been running.
    const bool serviceRan = LServiceIsRunning();
    if (serviceRan)
        LServiceAgent::Stop();
    LMainWindow::Close();
    // A null hWindow shows that the window really closed. If the close was refused, the service's
    // automatic start is left as it was.
    if (serviceRan && !hWindow)
        LServiceSetAutoRun(true);
}

// Takes down what InitDialog and later commands started. Timers go first so that no tick starts
// new work during the teardown; threads, panels and the service follow, and the base cleanup ends
// it.
void MainDialog::DestroyDialog() {
    // 1.-2.
    TimerDestroy(*this);
    // The profile is detached only after a confirmed stop, since clearing it earlier would change
    // the pointer under a running thread.
    if (MainDialogStopThread(templatesPreviewLoadThread, "The template-thumbnail thread"))
        templatesPreviewLoadThread.pProfile = nullptr;
    templatesPreviewLoadThread.ReleaseThumbnails();
    StopAutomatedEmailThread();
    if (listWarmThread && !MainDialogStopThread(*listWarmThread, "The list facts thread"))
        listWarmThread.release();
    // Deletes the object only when the thread has stopped; after the release above the pointer is
    // already null.
    listWarmThread.reset();
    MainDialogStopThread(pushNotificationClient, "The notice thread");
    explorerBar.DestroyExplorerBar();
    blockDiagram.Destroy();
    // Cloud sync.
    if (gFileStoreSyncThread.IsRunning() &&
        MainDialogStopThread(gFileStoreSyncThread, "The cloud-sync thread"))
        LFileStoreSyncStop();
    // Link sync.
    if (itemSyncThread && MainDialogStopThread(*itemSyncThread, "The link-sync thread"))
        itemSyncThread.reset();
    // 6.
    LServiceStop();
    // Close stored the window's handle there; it is cleared once the service is stopped, so the
    // agent does not keep the handle of a destroyed window.
    LServiceAgent::hwndDlg = nullptr;
    // 7. Also a reader that is still trying to reconnect.
    mainEngineProxy.Disconnect();
    mainEngineProxy.SetNotifyTarget(nullptr);
    // The proxy is disconnected before the queue goes, so it can no longer add notifications to a
    // queue that is being destroyed.
    QueuedNotifyDataHandlerDestroy();
    // A program the session ends asks nothing and opens nothing.
    EvMainWindowUtilBaseDestroy(GetShutdownFlag());
}

void MainDialog::EvClosingToBackground() {
    LMainWindowCloseChecks();
}

void MainDialog::LayoutControls(int width, int height) {
    // 1.-2.
    int x = 0;
    int y = LToolBar::GetToolBarHeight(hWindow);
    StatusBarLayout(hWindow, width, height);
    infoBar.Layout(x, y, width, height);
    // From here on height means the space below y. The status bar and the info bar above were
    // passed the value before this subtraction.
    height -= y;
    if (CloudSyncWanted())
        SetStatusParts(*this, {0.4, 0.9}, width);
    else
        SetStatusParts(*this, {0.45}, width);
    // The parts were just divided again, so the business text and its tip are set anew.
    UpdateCompanyName();
    // 4.-5.
    const int bar = std::min(int(kMainExplorerBarWidthChars * fCharWidthPixels + 0.5f), width / 3);
    if (explorerBar.IsWindowValid()) {
        MoveControlPixels(kMainDialogExplorerBarId, x, y, bar, height);
        explorerBar.UpdateContentSize();
    }
    // As bar is at most a third of width, the diagram has room at every positive width; -1 is
    // passed only when width is zero or less.
    if (blockDiagram.controlId >= 0)
        blockDiagram.MoveScrollViewPixels(x + bar, y, width - bar > 0 ? width - bar : -1, height);
}

void MainDialog::UpdateCompanyName() {
    char shown[kLFixedBufferSize];
    // The name alone may nearly fill a buffer of this size, so with the label and currency added
    // the text can be longer than shown and is cut to fit.
    utf8strlcpy(shown, CompanyStatusText().c_str(), sizeof shown);
    StatusBarSetText(shown, kStatusBarPartCompany);
    // A long name cut in a narrow window is read whole in the tip.
    StatusBarSetTipText(shown, kStatusBarPartCompany);
}

// Opens the option records on each call, and a layout pass calls it twice: once to measure the
// part and once to fill it.
std::string MainDialog::CompanyStatusText() {
    LCompanyOptions company;
    LOptionRecordOpen(profile, company);
    char name[kLFixedBufferSize] = {};
    char parent[kLFixedBufferSize] = {};
    company.GetOptionText("ParentCompany", parent);
    // A business with a parent shows the parent's name, but only while the parent's folder exists;
    // otherwise it shows its own. The currency below is that of the open business in both cases.
    if (parent[0] && LFile::IsFolder(parent)) {
        LProfile parentBusiness;
        // A separate profile reads the parent, so the open business stays selected.
        parentBusiness.SetDatabaseName(parent);
        LCompanyOptions parentCompany;
        LOptionRecordOpen(parentBusiness, parentCompany);
        parentCompany.GetOptionText("Name", name);
    } else {
        company.GetOptionText("Name", name);
    }
    LOptions options;
    LOptionRecordOpen(profile, options);
    char currency[kLFixedBufferSize] = {};
    options.GetOptionText("CurrencyName", currency);
    return std::string("会社概要：") + name + " (" + currency + ") ";
}

void MainDialog::UpdateTaxRates() {
    if (!IsWindowValid())
        return;
    LTaxOptions tax;
    LOptionRecordOpen(profile, tax);
    LTaxOptionsUpdateCombinedRates(tax);
}

void MainDialog::SyncFileStore(double splitWhenOff) {
    const int width = ClientWidth(*this);
    if (!CloudSyncWanted()) {
        // With sync off the bar returns to two parts, which removes the sync state, and a sync
        // still running is stopped.
        SetStatusParts(*this, {splitWhenOff}, width);
        if (gFileStoreSyncThread.IsRunning())
            LFileStoreSyncStop();
        return;
    }
    // A second call while sync runs must not initialize its data or start it again.
    if (gFileStoreSyncThread.IsRunning())
        return;
    SetStatusParts(*this, {0.4, 0.9}, width);
    StatusBarSetText("同期中", kStatusBarPartSync);
    char prefix[kLFixedBufferSize] = {};
    _LUserSettingGetString("Sync", "SyncDevicePrefix", "", prefix);
    // The flag is true when no device prefix has been stored yet.
    LFileStoreSyncInitializeData(prefix[0] == 0);
    CloudStoreAssignDropbox();
    LFileStoreSyncStart(gpCloudStore.get(), this, &fileStoreSyncFolderVetoer);
    // Clears a signal left set by an earlier sync, which would end the wait below at once.
    soInitialSync.Reset();
    // 4.-6.
    InitialSyncProgress progress(soInitialSync.GetRef());
    progress.Open(hWindow);
    // Reached as false both after the stop button and after a wait that did not complete.
    if (!progress.bSynced) {
        ::PopupBoxInfo(
            hWindow,
            "同期が中断されました。データベースが破損してる可能性があります。バックアップ"
            "から復元してみて下さい。",
            "同期");
        // Stops only the running sync. The setting that asks for it is not changed, so the next
        // call tries again.
        LFileStoreSyncStop();
    }
}
