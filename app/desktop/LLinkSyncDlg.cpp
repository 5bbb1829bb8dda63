/*
 * Edits the inventory link settings of one business and tries the connection out. The fields are
 * read and validated in one place, ReadClientInput, which hands back the typed connection, stores
 * it, or both. The location request and the item update store the fields first, because their jobs
 * are given just the business. The check before saving instead passes the typed connection to test
 * jobs and stores nothing. CmCheck leaves a flag that CmOk uses up, so that one confirmation of
 * the sheet doesn't test the server twice.
 */
#include "app/desktop/LLinkSyncDlg.h"

#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/desktop/ProcessDialogs.h"
#include "app/net/ItemSyncThread.h"
#include "app/net/LinkSyncLocationRequest.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

#include <cstdlib>

namespace {

constexpr int kBubbleError = 0;
constexpr int kAlertFirstButton = 1;
constexpr int kAlertSecondButton = 2;
constexpr int kAlertThirdButton = 3;
constexpr const char* kChangeSettings = "設定を変更";
constexpr const char* kSaveSettings = "設定を保存";
constexpr const char* kShowManual = "製品マニュアルを表示";
constexpr const char* kHelpPage = "linksyncclient";
constexpr const char* kAuthKeyRequired =
    "在庫サーバーまたは在庫管理プログラムに接続するためのアクセス認証コードを入力してください。";
constexpr const char* kAddressRequired =
    "在庫サーバーまたは在庫管理プログラムに接続するためのサーバーまたはIPアドレスを入力してくださ"
    "い。";
constexpr const char* kPortRequired =
    "主プログラムがWeb接続に使用しているポート番号を入力してください。";
constexpr const char* kPortInvalid =
    "主プログラムがWeb接続に使用している正しいポート番号を入力してください。";
constexpr const char* kLocationRequired = "この会社に設定されている倉庫名を入力してください。";
constexpr const char* kRequestFailed = "倉庫のリクエスト失敗";
constexpr int kHighestPort = 65535;

// Shows an alert with one to three buttons and returns the number of the one chosen. A null second
// or third text leaves that button out.
int Ask(QWidget* view, const char* text, const char* caption, const char* first, const char* second,
        const char* third = nullptr, int style = kLAlertStyleInformational) {
    LAlertWithButtonTextAndCheckBox alert(view, text, caption);
    alert.iStyle = style;
    alert.SetButtonText(1, first);
    if (second)
        alert.SetButtonText(2, second);
    if (third)
        alert.SetButtonText(3, third);
    return alert._Run();
}

// The decimal number at the start of the text ("8080abc" is 8080), or -1 when it starts
// with none or is out of any port's range.
long LeadingPort(const char* text) {
    // strtol would accept leading blanks and a sign, so the first character must be a digit: " 80"
    // and "-5" both give -1.
    if (*text < '0' || *text > '9')
        return -1;
    char* end = nullptr;
    const long value = strtol(text, &end, 10);
    // A number too long for a long comes back from strtol as LONG_MAX, which is above 65535 and so
    // gives -1 as well. "0" is refused too.
    return value < 1 || value > kHighestPort ? -1 : value;
}

} // namespace

LLinkSyncDlg::LLinkSyncDlg(LProfile& business)
    : LEmbeddedPage(false, true, false), m_business(business) {}

LLinkSyncDlg::~LLinkSyncDlg() {
    Destroy();
}

void LLinkSyncDlg::InitDialog() {
    LEmbeddedPage::InitDialog();
    LOptions options;
    LOptionRecordOpen(m_business, options);
    // The quantity warning doesn't depend on the link, so it is loaded before the early return.
    // With the link off the connection fields stay blank, even if values are stored.
    SetCheck(kIdLinkSyncWarnAboutQty, options.GetOptionBool("WarnAboutQty"));
    if (!options.GetOptionBool("ClientEnabled"))
        return;
    SetCheck(kIdLinkSyncEnabled, true);
    LStringLongTemplate<char> text;
    options.GetString("ClientAuthKey", "", text);
    SetText(kIdLinkSyncAuthKey, text);
    options.GetString("ServerAddress", "", text);
    SetText(kIdLinkSyncAddress, text);
    SetInt(kIdLinkSyncPort, options.GetOptionInt("ServerPort"));
    options.GetString("ClientLocation", "", text);
    CBSetText(kIdLinkSyncLocation, text.c_str());
}

// The link's fields and buttons follow its check box. The box itself and the quantity warning are
// left out, so they stay usable with the link off.
void LLinkSyncDlg::EnableControls() {
    const bool on = GetCheck(kIdLinkSyncEnabled);
    for (int id : {kIdLinkSyncAuthKey, kIdLinkSyncAddress, kIdLinkSyncPort, kIdLinkSyncLocation,
                   kIdLinkSyncLocationRequest, kIdLinkSyncUpdate})
        EnableControl(id, on);
}

void LLinkSyncDlg::Command(int id, int detail) {
    switch (id) {
    case kIdLinkSyncEnabled:
        CmLinkSyncHandleCheckbox();
        return;
    case kIdLinkSyncLocationRequest:
        CmLinkSyncLocationRequest();
        return;
    case kIdLinkSyncUpdate:
        CmLinkSyncUpdate();
        return;
    default:
        LEmbeddedPage::Command(id, detail);
    }
}

// Switching the link off blanks the fields on the page; the stored settings stay as they are until
// CmOk. Switching it on changes no text.
void LLinkSyncDlg::CmLinkSyncHandleCheckbox() {
    if (GetCheck(kIdLinkSyncEnabled))
        return;
    for (int id : {kIdLinkSyncAuthKey, kIdLinkSyncAddress, kIdLinkSyncPort})
        SetText(id, "");
    CBSetText(kIdLinkSyncLocation, "");
}

bool LLinkSyncDlg::ValidateClientInput(bool requireLocation, bool save) {
    LinkSyncConnection typed;
    return ReadClientInput(requireLocation, save, typed);
}

// Reads the page, shows a tip at the first failed check and returns false. Until every check has
// passed, typed is not assigned and nothing is stored, so a failure leaves both as they were.
bool LLinkSyncDlg::ReadClientInput(bool requireLocation, bool save, LinkSyncConnection& typed) {
    char key[kLFixedBufferSize], address[kLFixedBufferSize], port[kLFixedBufferSize],
        location[kLFixedBufferSize];
    GetTextAndTrim(kIdLinkSyncAuthKey, key);
    GetTextAndTrim(kIdLinkSyncAddress, address);
    GetTextAndTrim(kIdLinkSyncPort, port);
    CBGetText(kIdLinkSyncLocation, location);
    LStringTrim(location);
    const long portNumber = LeadingPort(port);
    // The order decides which message appears. An empty port also makes portNumber -1, so the
    // check for a missing port must come before the one for an invalid port: "" asks for a port,
    // "70000" asks for a correct one.
    const struct {
        bool failed;
        int id;
        const char* message;
    } checks[] = {
        {!key[0], kIdLinkSyncAuthKey, kAuthKeyRequired},
        {!address[0], kIdLinkSyncAddress, kAddressRequired},
        {!port[0], kIdLinkSyncPort, kPortRequired},
        {portNumber < 0, kIdLinkSyncPort, kPortInvalid},
        {requireLocation && !location[0], kIdLinkSyncLocation, kLocationRequired},
    };
    for (const auto& check : checks)
        if (check.failed) {
            BubbleTipShow(bubbleTip, check.id, check.message, kBubbleError);
            return false;
        }
    // Filled by position: the address comes before the key here, the reverse of the order on the
    // page.
    typed = {address, key, location, int(portNumber)};
    // ClientEnabled is not written here. A save made for a location request or an update stores
    // the connection, but the link is switched on or off in CmOk.
    if (save) {
        LOptions options;
        LOptionRecordOpen(m_business, options);
        options.SetString("ClientAuthKey", key);
        options.SetString("ServerAddress", address);
        options.SetString("ClientLocation", location);
        options.SetInt("ServerPort", int(portNumber));
    }
    return true;
}

void LLinkSyncDlg::CmLinkSyncLocationRequest() {
    // 1. and 2.
    if (Ask(hWindow,
            "倉庫一覧をリクエストするには、まずこれらの設定を保存してください。作業を続けますか？",
            "倉庫一覧をリクエスト", "リクエストを送信", "キャンセル") != kAlertFirstButton ||
        !ValidateClientInput(false, true))
        return;
    // 3.
    CBClear(kIdLinkSyncLocation);
    LocationRequestData job(&m_business);
    LProcessDialog<LocationRequestData> dialog("倉庫情報をリクエスト", job);
    // A dialog that can't open counts as a failed request. A finished request either fills the
    // list or reports that the server has no locations, a stopped one says nothing, and a failed
    // one shows the job's error.
    const LProcessResult result = dialog.Open(hWindow) ? dialog.result : kLProcessFailed;
    // 4. and 5.
    if (result == kLProcessDone && !job.answer.IsEmpty()) {
        for (LCommaSeparatedListIteratorTemplate<char> it(job.answer); !it.IsFinished(); it.Next())
            CBAddString(kIdLinkSyncLocation, it.GetItem().c_str());
    } else if (result == kLProcessDone) {
        Ask(hWindow, "サーバーのプログラムは倉庫情報が入力されていないか、倉庫に対応していません。",
            kRequestFailed, "OK", nullptr);
    } else if (result != kLProcessStopped) {
        // The first button goes back to the page; any other answer opens the help page.
        if (Ask(hWindow, job.szError, kRequestFailed, "パラメータを変更", "ヘルプ") !=
            kAlertFirstButton)
            LOpenHelpPage(hWindow, kHelpPage);
    }
}

void LLinkSyncDlg::CmLinkSyncUpdate() {
    // 1.
    if (Ask(hWindow, "更新を行う前に現在の設定を保存する必要があります。作業を続けますか？",
            "更新する", "更新", "キャンセル") != kAlertFirstButton ||
        !ValidateClientInput(false, true))
        return;
    // 2.
    LinkSyncJobData data(m_business);
    // The job works on data, which is declared first and so outlives it. The error text is read
    // from data once the dialog has returned.
    LinkSyncItemUpdateData job{data};
    LProcessDialog<LinkSyncItemUpdateData> dialog("品目同期", job);
    dialog.Open(hWindow);
    // 3.
    if (data.szError[0])
        Ask(hWindow, data.szError, "同期エラー", "OK", nullptr, nullptr, kLAlertStyleWarning);
    else
        Ask(hWindow, "更新が完了しました。", "同期完了", "OK", nullptr);
}

// Data picks the request to try; the rest is the same for both. Setting typed and bTest makes the
// job use the fields as they stand on the page, without storing them first.
template <class Data>
LLinkSyncDlg::TestOutcome LLinkSyncDlg::TestRequest(const LinkSyncConnection& typed,
                                                    const char* caption,
                                                    const char* failureCaption) {
    LinkSyncJobData data(m_business);
    data.typed = typed;
    data.bTest = true;
    Data job{data};
    LProcessDialog<Data> dialog(caption, job);
    const LProcessResult result = dialog.Open(hWindow) ? dialog.result : kLProcessFailed;
    // Just kLProcessFailed leads to the question below. A test the user stopped counts as passed.
    if (result != kLProcessFailed)
        return TestOutcome::kPassed;
    // Changing the settings is the default: Enter never saves a connection that failed.
    LAlertWithButtonTextAndCheckBox alert(hWindow, data.szError, failureCaption);
    alert.SetButtonText(kAlertFirstButton, kChangeSettings);
    alert.SetButtonText(kAlertSecondButton, kSaveSettings);
    alert.SetButtonText(kAlertThirdButton, kShowManual);
    // Cancelling the alert gives the same answer as its first button, so it never leads to a save.
    alert.iCancelButton = kAlertFirstButton;
    switch (alert._Run()) {
    case kAlertSecondButton:
        return TestOutcome::kSaveAnyway;
    case kAlertThirdButton:
        // Reading the manual ends like changing the settings: the check fails and the page stays
        // open for corrections.
        LOpenHelpPage(hWindow, kHelpPage);
        return TestOutcome::kChangeSettings;
    default:
        return TestOutcome::kChangeSettings;
    }
}

bool LLinkSyncDlg::CmCheck() {
    // 1. and 2., before any page of the sheet saves: the connection as typed is tested.
    // Saving after a failed test saves without a second test, which would fail alike.
    m_bChecked = false;
    // The flag was cleared above so that a check that fails now can't leave an earlier pass
    // behind.
    LinkSyncConnection typed;
    if (GetCheck(kIdLinkSyncEnabled)) {
        if (!ReadClientInput(false, false, typed))
            return false;
        // The quantity test runs only if the item test passed. Choosing to save after a failed
        // item test skips it and lets the check succeed; choosing to change the settings in either
        // test makes the check fail.
        const TestOutcome items =
            TestRequest<LinkSyncItemUpdateData>(typed, "品目同期テスト", "接続テスト失敗");
        if (items == TestOutcome::kChangeSettings ||
            (items == TestOutcome::kPassed &&
             TestRequest<LinkSyncQuantityChangeData>(
                 typed, "数量更新テスト", "数量更新テスト失敗") == TestOutcome::kChangeSettings))
            return false;
    }
    m_bChecked = true;
    return true;
}

bool LLinkSyncDlg::CmOk() {
    // A check just passed (the sheet checks every page first) is not run, nor the server
    // tested, again.
    const bool checked = m_bChecked;
    // The flag is good for one save. A later CmOk without a new check tests the connection again.
    m_bChecked = false;
    if (!checked && !CmCheck())
        return false;
    // The fields are validated again as they are stored, so a bad field still stops the save. No
    // request is sent at this point.
    const bool on = GetCheck(kIdLinkSyncEnabled);
    if (on && !ValidateClientInput(false, true))
        return false;
    LOptions options;
    LOptionRecordOpen(m_business, options);
    // 3.
    if (!on) {
        // With the link off the stored connection is wiped, including one stored earlier by a
        // location request or an update.
        options.SetString("ClientAuthKey", "");
        options.SetString("ServerAddress", "");
        options.SetString("ClientLocation", "");
        options.SetInt("ServerPort", 0);
    }
    // 4.
    options.SetBool("ClientEnabled", on);
    options.SetBool("WarnAboutQty", GetCheck(kIdLinkSyncWarnAboutQty));
    return true;
}

void LLinkSyncDlg::CmHelp() {
    LOpenHelpPage(hWindow, "linksync");
}
