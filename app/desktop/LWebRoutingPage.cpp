/*
 * Turns the check boxes of a settings page into stored web server settings and requests to the
 * service, and shows what came of them. Command routes the clicks; a change of internet access
 * goes through CmInternetAccess or SwitchInternetAccessOff, which store the setting and wait in a
 * progress dialog when there is something to wait for. A request number taken before the change
 * ties that wait to its own run. UpdateUI then reads status and addresses afresh, so the page
 * shows the stored state. The account list differs: its check marks stay in the list view until
 * CmOk writes them, while a removal acts at once.
 */
#include "app/desktop/LWebRoutingPage.h"

#include "app/desktop/LWebAccountDlg.h"
#include "app/desktop/LWebAdvRouting.h"
#include "app/desktop/ProcessDialogs.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/net/LNetRouting.h"
#include "llib/platform/LServiceAgent.h"
#include "llib/platform/LServiceControl.h"
#include "llib/platform/LServiceEngineProxy.h"
#include "llib/platform/LWebRouting.h"
#include "llib/platform/LWebletServerDesktop.h"
#include "llib/qt/LAlert.h"
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebRoutingRun.h"
#include "llib/web/LWebTLS.h"
#include "llib/web/LWebletServer.h"

#include <QLabel>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kEnabledTitle = "有効にする";
constexpr const char* kInternetQuestion =
    "インターネットからのアクセスを有効にすると、ルーターのポートが開かれ、このプログラムに"
    "インターネットから HTTPS で接続できるようになります。ローカルネットワークのアドレスも "
    "https:// に変わり、http:// のブックマークではつながらなくなります。通信はこのプログラムが"
    "作成した独自の証明書で暗号化されるため、ブラウザーは最初の接続時に警告を表示します。"
    "有効にしますか？";
// Stands in the public link's place while internet access is ticked and no usable public address
// is known.
constexpr const char* kNoPublicAddressText = "（まだありません：ウィザードを実行してください）";
constexpr const char* kNotCoveredText =
    "証明書が %s を含んでいないため、ブラウザーはこのアドレスで警告を表示します。";
constexpr const char* kInternetTitle = "インターネットからのアクセス";
constexpr LGuiColor kGreen(58, 125, 26);
constexpr LGuiColor kRed(204, 0, 0);
constexpr LGuiColor kPlain(0, 0, 0);
// Column 0 doubles as the account's key: InitUsersList puts the primary key there, and
// SelectedKeys and CmOk read it back to find the account. The entry without a title ends the
// table.
const LVColDynamicGlobal kUserColumns[] = {
    {"アカウントの電子メール", 36, 0, 1}, {"アカウント名", 15, 0, 0}, {nullptr, 0, 0, 0}};

// Collects the keys of the selected rows from top to bottom and gives the first such row to the
// caller, who selects it again after a refill. With rows 2 and 5 selected it returns two keys and
// firstRow is 2; with none, no keys and -1.
std::vector<std::string> SelectedKeys(LMacWindow& window, int* firstRow) {
    std::vector<std::string> keys;
    *firstRow = -1;
    for (int row = 0; row < window.LVGetCount(kIdWebAccessUsers); ++row) {
        if (!window.LVGetSel(kIdWebAccessUsers, row))
            continue;
        if (*firstRow < 0)
            *firstRow = row;
        char key[kLFixedBufferSize];
        window.LVGetColumnString(kIdWebAccessUsers, row, 0, key);
        keys.emplace_back(key);
    }
    return keys;
}

} // namespace

LWebRoutingPage::LWebRoutingPage() : LEmbeddedPage(false, false, false), LListViewSorter(0) {}

// Gives up the shared window pointer only while it still holds this page, so another window that
// has registered since is left alone. CmOk does the same; this covers a page that goes away
// without it.
LWebRoutingPage::~LWebRoutingPage() {
    if (LServiceAgent::hwndDlg.load() == hWindow)
        LServiceAgent::hwndDlg = nullptr;
}

void LWebRoutingPage::InitDialog() {
    LEmbeddedPage::InitDialog();
    // 1.
    HLSetText(kIdWebAccessLocalLink, "");
    HLSetText(kIdWebAccessPublicLink, "");
    HLSetText(kIdWebAccessHelpLink, "");
    HLSetTextColor(kIdWebAccessLocalLink, LGuiColor(0, 0, 238));
    HLSetTextColor(kIdWebAccessPublicLink, LGuiColor(0, 0, 238));
    // A control that is no QLabel gives null here and keeps its own wrapping.
    if (auto* status = qobject_cast<QLabel*>(GetControl(kIdWebAccessStatus)))
        status->setWordWrap(true);
    // 2.
    LServiceAgent::hwndDlg = hWindow;
    // 3. Local access is web access with the network chosen; internet access is that
    // and the server's TLS.
    const bool local = LWebletServerIsEnabled() && LWebletServerIsNetworkAccessOn();
    SetCheck(kIdWebAccessLocal, local);
    // All conditions must hold: with internet access and TLS stored but network access off, this
    // box stays clear. Both boxes are set before UpdateUI, which reads them for the status, the
    // links and the enabling.
    SetCheck(kIdWebAccessPublic, local && LWebletServerIsPublicEnabled() && LWebletServerIsTLSOn());
    // 4.
    UpdateUI();
    // 5.
    LVInit(kIdWebAccessUsers, kUserColumns);
    LVSetStyleCheck(kIdWebAccessUsers);
    LVSetCheckColumnTitle(kIdWebAccessUsers, kEnabledTitle);
    LVSetMultipleSelection(kIdWebAccessUsers, true);
    // These events come back through Command under the given ids.
    HandleLVDoubleClick(kIdWebAccessUsers, kCmWebAccessUserDoubleClick);
    HandleLVSelChange(kIdWebAccessUsers, kCmWebAccessUserSelected);
    HandleLVCheckChange(kIdWebAccessUsers, kCmWebAccessUserChecked);
    LVSorterInit(this, kIdWebAccessUsers);
    InitUsersList();
}

void LWebRoutingPage::DestroyDialog() {
    LVDestroy(kIdWebAccessUsers, nullptr);
}

// Writes the status first and the links after it, because InitHyperLinks ends in
// TellNamesNotCovered, which may replace the status text and colour just set.
void LWebRoutingPage::UpdateUI() {
    // 1.-2.
    const LWebRoutingStatus status = LWebRoutingGetStatus(GetCheck(kIdWebAccessPublic));
    SetStaticText(kIdWebAccessStatus, status.text.c_str());
    SetStaticTextColor(kIdWebAccessStatus, status.tone == LWebRoutingTone::Good      ? kGreen
                                           : status.tone == LWebRoutingTone::Problem ? kRed
                                                                                     : kPlain);
    // Number 0 means that the status has no help page, and label and link are hidden. A number
    // such as 12 links to the page "kb12".
    const bool help = status.helpNumber != 0;
    if (help) {
        char page[32], address[kLFixedBufferSize];
        tplsnprintf(page, sizeof page, "kb%d", status.helpNumber);
        LHelpGetHelpPageFilePath(address, page);
        HLUpdateLink(kIdWebAccessHelpLink, address);
        HLSetText(kIdWebAccessHelpLink, "詳細情報");
    }
    ShowControl(kIdWebAccessHelpLabel, help);
    ShowControl(kIdWebAccessHelpLink, help);
    // 3.
    InitHyperLinks();
    EnableControls();
}

void LWebRoutingPage::InitHyperLinks() {
    char address[kLFixedBufferSize], url[kLFixedBufferSize];
    // What answers: the server stays on TLS while the router may still forward to it.
    const char* scheme = LWebletServerIsServingTLS() ? "https" : "http";
    // The address the local network reaches while the box is ticked; greyed while it is not,
    // when nothing listens.
    LWebRoutingGetNetworkAddress(address);
    // The url buffer serves both links in turn, so the local link is finished before the public
    // one is built.
    tplsnprintf(url, sizeof url, "%s://%s", scheme, address);
    HLSetText(kIdWebAccessLocalLink, url);
    HLUpdateLink(kIdWebAccessLocalLink, url);
    // No public address is given out while internet access is off, nor one that is none.
    url[0] = 0;
    // Text and target of the public link can differ. Box clear: both are empty. Box ticked without
    // a usable address: the notice is shown and the target stays empty. Otherwise both are the
    // same url.
    const char* shown = "";
    if (GetCheck(kIdWebAccessPublic)) {
        shown = kNoPublicAddressText;
        if (LWebRoutingGetUsablePublicAddress(address)) {
            tplsnprintf(url, sizeof url, "%s://%s", scheme, address);
            shown = url;
        }
    }
    HLSetText(kIdWebAccessPublicLink, shown);
    HLUpdateLink(kIdWebAccessPublicLink, url);
    TellNamesNotCovered();
}

// Leaves the status from UpdateUI alone when internet access is off, when the certificate is the
// program's own, or when every allowed host is covered.
void LWebRoutingPage::TellNamesNotCovered() {
    if (!GetCheck(kIdWebAccessPublic))
        return;
    // The program's own certificate is made again by the service; an operator's is told.
    auto settings = std::make_unique<LWebletServerSettings>();
    settings->ReadUserSettings();
    if (LWebTLSIsOwnCertificate(settings->szCertificateFile))
        return;
    std::string missing;
    // The separator goes before every name but the first: "alpha" and "beta" become "alpha, beta".
    for (const std::string& name :
         LWebTLSNamesNotCovered(settings->szCertificateFile, settings->strAllowedHosts.c_str()))
        missing += (missing.empty() ? "" : ", ") + name;
    if (missing.empty())
        return;
    char text[kLFixedBufferSize * 2];
    tplsnprintf(text, sizeof text, kNotCoveredText, missing.c_str());
    SetStaticText(kIdWebAccessStatus, text);
    SetStaticTextColor(kIdWebAccessStatus, kRed);
}

// Rebuilds the list from the stored accounts. The first row ends up selected, so callers that want
// another row must select it afterwards.
void LWebRoutingPage::InitUsersList() {
    LVClear(kIdWebAccessUsers);
    LFileStoreListBase list = LWebAccountGetList();
    LWebAccount account;
    std::unique_ptr<LFileStoreIteratorBase> walk(list.CreateIteratorBase(account));
    // One account object is bound to each record in turn; the loop ends once it is no longer
    // bound, and an empty store adds no rows.
    for (; account.IsBound(); walk->Next(account)) {
        char name[kLFixedBufferSize];
        account.GetString("DisplayName", "", name);
        const int row = LVAddRow(kIdWebAccessUsers, account.GetPrimaryKey(), name);
        // An account without a stored "Enabled" value shows as disabled.
        LVSetCheck(kIdWebAccessUsers, row, account.GetInt("Enabled", 0) != 0);
    }
    // Sorting comes before the selection, so that row 0 is the first row in the order shown.
    LVSorterSort(0);
    if (LVGetCount(kIdWebAccessUsers))
        LVSetCurSel(kIdWebAccessUsers, 0);
    EnableControls();
}

// Works from the boxes and the selection alone, so it can be called after any change to either.
void LWebRoutingPage::EnableControls() {
    const bool local = GetCheck(kIdWebAccessLocal);
    EnableControl(kIdWebAccessLocalLabel, local);
    EnableControl(kIdWebAccessLocalLink, local);
    EnableControl(kIdWebAccessAdvanced, local);
    const bool internet = GetCheck(kIdWebAccessPublic);
    for (int id : {kIdWebAccessPublicLabel, kIdWebAccessPublicLink, kIdWebAccessWizard,
                   kIdWebAccessStatusLabel, kIdWebAccessStatus, kIdWebAccessHelpLink})
        EnableControl(id, internet);
    // Removing takes any number of rows, editing exactly one: with two rows selected, only the
    // remove button is enabled.
    const int selected = LVGetSelCount(kIdWebAccessUsers);
    EnableControl(kIdWebAccessUserRemove, selected > 0);
    EnableControl(kIdWebAccessUserEdit, selected == 1);
}

void LWebRoutingPage::Command(int id, int detail) {
    switch (id) {
    case kIdWebAccessLocal: {
        const bool on = GetCheck(kIdWebAccessLocal);
        // The service deletes the router's mapping when internet access goes off, before
        // it stops.
        if (!on) {
            // The box is cleared in code, and the switch-off is then called explicitly, ahead of
            // the two calls that turn off the server.
            SetCheck(kIdWebAccessPublic, false);
            SwitchInternetAccessOff();
        }
        // The operator's choice: the network, or nothing beyond this computer.
        LWebletServerSetNetworkAccess(on);
        // Both settings change together, since InitDialog ticks the local box only when the server
        // is enabled and network access is on.
        LWebletServerEnable(on);
        UpdateUI();
        return;
    }
    case kIdWebAccessPublic:
        // The box already shows the operator's wish here; CmInternetAccess may set it back.
        CmInternetAccess(GetCheck(kIdWebAccessPublic));
        return;
    case kIdWebAccessWizard:
        if (GetCheck(kIdWebAccessPublic)) {
            LWebRoutingGuiAutoConfigureRun(hWindow);
            UpdateUI();
        }
        return;
    case kIdWebAccessAdvanced:
        // A changed configuration is tested again while internet access is on.
        if (LWebRoutingOpenAdvancedRoutingDialog(hWindow) && GetCheck(kIdWebAccessPublic))
            LWebRoutingGuiAutoConfigureRun(hWindow);
        else
            LServiceControl<MainEngine>(kServiceCommandWebSettingsChanged, nullptr, 0);
        // Follows either branch, since the dialog or the run may have changed the addresses and
        // the status.
        UpdateUI();
        return;
    case kIdWebAccessUserAdd:
        CmUserAdd();
        return;
    case kIdWebAccessUserRemove:
        CmUserRemove();
        return;
    case kIdWebAccessUserEdit:
    case kCmWebAccessUserDoubleClick:
        CmUserSettings();
        return;
    case kCmWebAccessUserSelected:
        EnableControls();
        return;
    case kCmWebAccessUserChecked:
        CmUserCheckChanged();
        return;
    default:
        LEmbeddedPage::Command(id, detail);
    }
}

// Works in two halves: the question and the certificate may turn on into false, then the box and
// the settings follow the final value. A refused question therefore takes the same path as
// switching off.
void LWebRoutingPage::CmInternetAccess(bool on) {
    if (on && !LWebletServerIsTLSOn()) {
        LAlert question(hWindow, kInternetQuestion, kInternetTitle);
        question.SetButtonText(1, "有効にする");
        question.SetButtonText(2, "キャンセル");
        // Only the first button counts as consent; any other result switches off.
        on = question._Run() == 1;
    }
    if (on) {
        // The certificate names what the server will answer to.
        auto settings = std::make_unique<LWebletServerSettings>();
        settings->ReadUserSettings();
        char error[kLFixedBufferSize];
        if (!LWebTLSEnsureCertificate(settings->szCertificateFile, settings->szKeyFile,
                                      settings->strAllowedHosts.c_str(), error, sizeof error)) {
            // From here a failed certificate is handled like a refusal: the box is cleared and
            // internet access is stored as off.
            on = false;
            LOGERRORF("%s", error);
            LAlert message(hWindow, error, kInternetTitle);
            message.SetButtonText(1, "OK");
            message._Run();
        }
    }
    SetCheck(kIdWebAccessPublic, on);
    if (on && !GetCheck(kIdWebAccessLocal)) {
        // The router forwards to this computer's network address.
        SetCheck(kIdWebAccessLocal, true);
        LWebletServerSetNetworkAccess(true);
        LWebletServerEnable(true);
    }
    // The service owns the router's mapping: switched on, it runs the wizard once its HTTPS
    // server listens; switched off, it stops any run and deletes what was mapped.
    if (on) {
        // Must be read before LWebletServerSetInternetAccess(true), after which it could no longer
        // tell a new change from a repeated one. When the setting was already stored, the explicit
        // command below carries the new request to the service.
        const bool stored = LWebletServerIsPublicEnabled() && LWebletServerIsTLSOn();
        // The request is stored before anything is sent, so the service finds it when the change
        // arrives.
        const long request = LWebRoutingAskWizard();
        // The change goes to the service once; already stored, it is sent all the same.
        LWebletServerSetInternetAccess(true);
        if (stored)
            LServiceControl<MainEngine>(kServiceCommandWebSettingsChanged, nullptr, 0);
        // The outcome is not tested here, because UpdateUI reads the routing status right after.
        LWebRoutingGuiWaitForService(hWindow, request);
    } else {
        SwitchInternetAccessOff();
    }
    UpdateUI();
}

// Stores the setting in every case, but waits for the service only when a router port is still
// mapped.
void LWebRoutingPage::SwitchInternetAccessOff() {
    // Takes a new number without asking for the wizard: unlike LWebRoutingAskWizard, it leaves
    // "AutoRouting" as it is.
    const long request = LWebRoutingNewRunRequest();
    // Read before the setter changes the stored state. Either setting counts as on, since clearing
    // one of them is already a change.
    const bool wasOn = LWebletServerIsPublicEnabled() || LWebletServerIsTLSOn();
    LWebletServerSetInternetAccess(false);
    // Port 0 means that nothing is mapped, so no progress dialog appears.
    if (LNetRoutingGetMappedPort() == 0)
        return;
    // A mapping left by a delete that failed is asked for again; the page tells how the
    // router answered once the service asked it.
    if (!wasOn)
        LServiceControl<MainEngine>(kServiceCommandWebSettingsChanged, nullptr, 0);
    LWebRoutingGuiWaitForService(hWindow, request, true);
}

void LWebRoutingPage::CmUserAdd() {
    if (LWebAccountDlgOpen(hWindow, ""))
        InitUsersList();
}

// Serves the edit button and the double click. Should several rows be selected, the first one is
// edited.
void LWebRoutingPage::CmUserSettings() {
    int row = -1;
    const std::vector<std::string> keys = SelectedKeys(*this, &row);
    if (keys.empty())
        return;
    LWebAccountDlgOpen(hWindow, keys.front().c_str());
    InitUsersList();
    // InitUsersList has selected row 0; the earlier row number is selected again if the refilled
    // list still has it.
    if (row < LVGetCount(kIdWebAccessUsers))
        LVSetCurSel(kIdWebAccessUsers, row);
    EnableControls();
}

void LWebRoutingPage::CmUserRemove() {
    int row = -1;
    // The keys are gathered before anything is deleted, because row numbers lose their meaning
    // once the list is refilled.
    const std::vector<std::string> keys = SelectedKeys(*this, &row);
    if (keys.empty())
        return;
    LAlert alert(hWindow, "選択したユーザーを削除します。よろしいですか？", "削除する");
    alert.SetButtonText(1, "削除");
    alert.SetButtonText(2, "いいえ");
    if (alert._Run() != 1)
        return;
    // A refusal does not stop the others: of three accounts with the second refused, the first and
    // third are deleted, and one message follows at the end.
    bool refused = false;
    for (const std::string& key : keys)
        if (!LWebAccountDelete(key.c_str()))
            refused = true;
    InitUsersList();
    // Selects the row that moved up into the first removed place. If rows 2 and 3 of four are
    // removed, row 2 no longer exists and row 0 stays selected.
    if (row >= 0 && row < LVGetCount(kIdWebAccessUsers))
        LVSetCurSel(kIdWebAccessUsers, row);
    EnableControls();
    if (refused) {
        LAlert message(hWindow, "最後の有効な管理者アカウントは削除できません。", "削除する");
        message.SetButtonText(1, "OK");
        message._Run();
    }
}

// Writes the check marks to the accounts, saving only those that differ from the store. It returns
// true even when a change was refused.
bool LWebRoutingPage::CmOk() {
    if (LServiceAgent::hwndDlg.load() == hWindow)
        LServiceAgent::hwndDlg = nullptr;
    LFileStoreListBase list = LWebAccountGetList();
    for (int row = 0; row < LVGetCount(kIdWebAccessUsers); ++row) {
        char key[kLFixedBufferSize];
        LVGetColumnString(kIdWebAccessUsers, row, 0, key);
        const bool enabled = LVGetCheck(kIdWebAccessUsers, row);
        LWebAccount account;
        // Skips a row whose account can no longer be opened, and one whose mark matches the store.
        if (!list.Open(account, key) || account.IsEnabled() == enabled)
            continue;
        // The last enabled administrator stays enabled.
        if (!LWebAccountMayChangeRights(key, account.IsAdministrator(), enabled)) {
            LOGWARNF("最後の有効な管理者アカウントは無効にできません: %s", key);
            continue;
        }
        account.SetString("Enabled", enabled ? "1" : "0");
        // Saved inside the loop, before the next row's rights are checked. With two administrators
        // unticked, an allowed change to the first is stored before the second is judged.
        list.Save(account);
    }
    return true;
}

void LWebRoutingPage::CmHelp() {
    LOpenHelpPage(hWindow, "webaccess");
}

// Sends nothing itself: the caller must pass a settings change to the service before waiting for
// the returned request.
long LWebRoutingAskWizard() {
    const long request = LWebRoutingNewRunRequest();
    LUserSettingSetString("WebServer", "AutoRouting", "0");
    return request;
}

bool LWebRoutingGuiWaitForService(QWidget* parent, long request, bool off) {
    LWebRoutingProcess job;
    job.request = request;
    job.off = off;
    LProcessDialog<LWebRoutingProcess> dialog(
        off ? "ルーターのポートを閉じています" : "ルーティングウィザードを起動", job);
    // The service runs the wizard; one that is not running is started first.
    LServiceEngineProxy* proxy = LServiceEngineProxy::pInstance.load();
    // Starting may fail, so the connection is tested again before the dialog opens. Without a
    // proxy or a connection the wait is skipped and the function ends in false.
    if (proxy && !proxy->IsConnected())
        proxy->ServiceStart();
    if (proxy && proxy->IsConnected())
        dialog.Open(parent);
    if (dialog.result == kLProcessDone)
        return true;
    // A wizard that the service did not finish; a later answer of the service replaces it.
    if (!off && !LWebRoutingIsRunAnswered(request)) {
        // Reached only while the request has no answer, so an error the service stored for this
        // run is not overwritten.
        LUserSettingSetString(kLNetRoutingSection, "Error",
                              "ルーティングウィザードが完了しませんでした。再度ウィザードを実行し、"
                              "接続が正しく行われていることを確認してください。");
        // Keeps the help number of an earlier error from standing beside this text.
        LUserSettingSetString(kLNetRoutingSection, "ErrorKB", "0");
    }
    return false;
}

// The order matters: the request is stored, the service is told, and only then does the wait
// begin.
bool LWebRoutingGuiAutoConfigureRun(QWidget* parent) {
    const long request = LWebRoutingAskWizard();
    LServiceControl<MainEngine>(kServiceCommandWebSettingsChanged, nullptr, 0);
    return LWebRoutingGuiWaitForService(parent, request);
}

bool LWebRoutingGuiRun(QWidget* parent) {
    char error[kLFixedBufferSize];
    int helpNumber = 0;
    // Nothing to show is also a success; the result is true on every path.
    if (!LNetRoutingErrorOnce(error, helpNumber) || !error[0])
        return true;
    LAlert alert(parent, error, "Tallion 請求書作成ソフト");
    alert.SetButtonText(1, "詳細情報");
    alert.SetButtonText(2, "続行する");
    if (alert._Run() == 1) {
        char page[32];
        tplsnprintf(page, sizeof page, "kb%d", helpNumber);
        LOpenHelpPage(parent, page);
    }
    return true;
}
