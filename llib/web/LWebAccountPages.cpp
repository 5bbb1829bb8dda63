#include "llib/web/LWebAccountPages.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LLog.h"
#include "llib/net/LEmail.h"
#include "llib/web/LNetIPRateLimit.h"
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebPasswordResets.h"
#include "llib/web/LWebletSession.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kRateLimitDelayMs = 20;
constexpr long long kRateLimitLogIntervalMs = 30000;
constexpr const char* kInvalidResetLink = "このリンクは無効か、有効期限が切れています。もう一度パス"
                                          "ワードのリセットをお申し込みください。";

constexpr const char* kTooManyResets = "パスワードのリセットのお申し込みが多すぎます。しばらくして"
                                       "からもう一度お試しください。";

std::atomic<long long> gLastLoginLimitLog{0};
std::atomic<long long> gLastResetLimitLog{0};

long long SteadyMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SleepMs(int milliseconds) {
    timespec left{0, static_cast<long>(milliseconds) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool IsLanguageFileName(const char* name) {
    if (!*name || *name == '.')
        return false;
    for (const char* p = name; *p; ++p)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
              *p == '-' || *p == '_' || *p == '.'))
            return false;
    return true;
}

// Over the table's limits: the attempt is counted, logged at most every 30 s and delayed.
bool IsOverRateLimit(LWebletForm& form, LNetIPRateLimit& table, uint32_t shortLimit,
                     uint32_t longLimit, std::atomic<long long>& lastLog, const char* logText) {
    if (!table.TestExceedsRateThreshold(form.ipAddress, shortLimit, longLimit))
        return false;
    const long long now = SteadyMs();
    long long last = lastLog.load();
    if (now - last >= kRateLimitLogIntervalMs && lastLog.compare_exchange_strong(last, now)) {
        char address[16];
        form.GetClientAddressText(address);
        LOGWARNF("%s %s", logText, address);
    }
    table.IncrementCount(form.ipAddress);
    // A flood waits without holding composing slots.
    form.LeaveComposing();
    SleepMs(kRateLimitDelayMs);
    return true;
}

// The lost-password and reset pages' own limit: a user whom wrong passwords locked out has
// spent none of it.
bool IsOverResetLimit(LWebletForm& form) {
    return IsOverRateLimit(form, gNetIPRateLimitResets, kLNetRateResetsShort, kLNetRateResetsLong,
                           gLastResetLimitLog,
                           "IPRateLimit: "
                           "パスワードのリセットを申し込む回数が制限を超えました。IPをブロック");
}

} // namespace

bool LWebletLoginIPRateLimitTest(LWebletForm& form) {
    return IsOverRateLimit(form, gNetIPRateLimitLogins, kLNetRateLoginsShort, kLNetRateLoginsLong,
                           gLastLoginLimitLog,
                           "IPRateLimit: ログインを試みる回数が制限を超えました。IPをブロック");
}

// ---- log-on

LWebLogon::LWebLogon(LWebletForm& form) : LWebDialog(form, 0) {
    SetOkText("  ログイン  ");
    SetCancelText(nullptr);
    SetDialogTitle("ログイン");
    SetButtonsAtTop(false);
    SetOkPage("main");
    static const LNavLinkData kLinks[] = {{"help/login.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    SetNavLinks(kLinks);
    SetCheckBoxBesideButtons(kLWebLogonRememberId, "次回から入力を省略", false);
}

void LWebLogon::Generate() {
    AddInputEmailAddress(kLWebLogonEmailId, "電子メール:", 27);
    AddInputPassword(kLWebLogonPasswordId, "パスワード:", 27);
    AddHyperLinkSpanRightSmall(-1, "lostpassword", "パスワードをお忘れですか？");
    if (!m_focusId)
        SetFocusControl(kLWebLogonEmailId);
}

void LWebLogon::InitDialog() {
    SetToolTip(kLWebLogonEmailId, "ここに電子メールアドレスを入力してください");
    SetToolTip(kLWebLogonPasswordId, "パスワードを入力してください。パスワードを忘れた場合は、「パ"
                                     "スワードをお忘れですか？」をクリックしてください。");
}

bool LWebLogon::CheckLogonFields(std::string& email) {
    email = LowerCase(GetTextAndTrim(kLWebLogonEmailId));
    if (email.empty()) {
        PopupControlDataInvalid(kLWebLogonEmailId, "電子メールアドレスを入力してください。");
        return false;
    }
    if (!LEmail::ValidateAddressSingle(email.c_str())) {
        PopupControlDataInvalid(kLWebLogonEmailId, "電子メールアドレスを入力してください");
        return false;
    }
    const std::string password = GetTextAndTrim(kLWebLogonPasswordId);
    if (!Validate(email.c_str(), password.c_str())) {
        PopupControlDataInvalid(kLWebLogonEmailId, kLWebLogonFailedMessage);
        return false;
    }
    return true;
}

bool LWebLogon::CmOk() {
    std::string email;
    if (!CheckLogonFields(email))
        return false;
    // Always a new session: an id known before the log-on is worth nothing after it.
    LWebletSessionDataFileBased& session = LWebletFormSession(m_form);
    session.DeleteSession();
    const bool remember = *GetControlValue(kLWebLogonRememberId) != 0;
    if (!session.CreateNewSession(remember)) {
        PopupBoxError("セッションを作成できません。");
        return false;
    }
    char key[kLFixedBufferSize];
    if (!LWebAccountFindKey(email.c_str(), key))
        LWebAccountNormaliseKey(email.c_str(), key);
    session.SetString(kLWebletSessionUserKey, key);
    LWebletSetSessionCookie(m_form, session.GetId());
    Redirect(m_form.GetParm("onok"));
    return true;
}

bool LWebAccountLogonPage::Validate(const char* email, const char* password) {
    if (LWebletLoginIPRateLimitTest(m_form))
        return false;
    const int result = LWebAccountValidateLogon(email, password);
    if (result == kLWebLogonWrongPassword || result == kLWebLogonNoAccount)
        gNetIPRateLimitLogins.IncrementCount(m_form.ipAddress);
    return result == kLWebLogonAccepted;
}

void WLLogon(LWebletForm& form) {
    if (LWebletHasSession(form) && !form.bPost) {
        WLRedirect(form, form.GetParm("onok", "main"));
        return;
    }
    WLWebDialogRun<LWebAccountLogonPage>(form);
}

// ---- change password

LWebAccountChangePasswordPage::LWebAccountChangePasswordPage(LWebletForm& form)
    : LWebDialog(form, 0) {
    SetDialogTitle("パスワードの変更");
    static const LNavLinkData kLinks[] = {{"main", "メイン", false},
                                          {"logoff", "ログオフ", false},
                                          {"help/password.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    SetNavLinks(kLinks);
    SetOkPage("changepasswordchanged");
    SetCancelPage("main");
    SetButtonsAtTop(false);
}

void LWebAccountChangePasswordPage::Generate() {
    AddInputPassword(101, "古いパスワード: ", 24);
    AddInputPassword(102, "新しいパスワード: ", 24);
    AddInputPassword(103, "パスワードを再入力: ", 24);
}

bool LWebAccountChangePasswordPage::CmOk() {
    const std::string old = GetTextAndTrim(101);
    const std::string password = GetTextAndTrim(102);
    const std::string again = GetTextAndTrim(103);
    if (const char* problem = LWebAccountPasswordProblem(password.c_str())) {
        PopupControlDataInvalid(102, problem);
        return false;
    }
    if (again != password) {
        PopupControlDataInvalid(103, "再入力したパスワードが新しいパスワードと一致しません。");
        return false;
    }
    const char* user = m_form.pSession->GetParm(kLWebletSessionUserKey);
    // The old password counts like a log-on: guessing it here locks the account too.
    if (LWebAccountValidateLogon(user, old.c_str()) != kLWebLogonAccepted) {
        PopupControlDataInvalid(101, "パスワードが正しくありません。もう一度やり直してください。");
        return false;
    }
    return LWebAccountChangePassword(user, password.c_str(), m_form.pSession->GetId());
}

void LWebAccountChangePasswordChangedPage::Generate() {
    wfprintf(m_form,
             "<center>パスワードを変更しました。<p><a href='main'>こちら</a> をクリックすると"
             "メインページに戻ります。</center>");
}

// ---- lost and reset password

LWebAccountLostPasswordPage::LWebAccountLostPasswordPage(LWebletForm& form) : LWebDialog(form, 0) {
    SetDialogTitle("パスワードのリセット");
    static const LNavLinkData kLinks[] = {{"help/password.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    SetNavLinks(kLinks);
    SetOkPage("lostpasswordsent");
    SetCancelPage("logon");
    SetButtonsAtTop(false);
}

void LWebAccountLostPasswordPage::Generate() {
    AddStatic("電子メールアドレスを入力してください。パスワードをリセットするためのリンクをメールに"
              "てお知らせいたします。");
    AddInputEmailAddress(101, "電子メール：", 24);
    if (!m_focusId)
        SetFocusControl(101);
}

bool LWebAccountLostPasswordPage::CmOk() {
    const std::string email = LowerCase(GetTextAndTrim(101));
    if (email.empty()) {
        PopupControlDataInvalid(101, "電子メールアドレスを入力してください。");
        return false;
    }
    if (!LEmail::ValidateAddressSingle(email.c_str())) {
        PopupControlDataInvalid(101, "この電子メールは無効です。もう一度やり直してください。");
        return false;
    }
    // The address's limit answers for itself; within it the answer is the same for every
    // address, and nothing is looked up before the connection has ended.
    if (IsOverResetLimit(m_form)) {
        PopupControlDataInvalid(101, kTooManyResets);
        return false;
    }
    gNetIPRateLimitResets.IncrementCount(m_form.ipAddress);
    m_form.AfterAnswer([email] { LWebPasswordResetQueue(email.c_str()); });
    return true;
}

void LWebAccountLostPasswordSentPage::Generate() {
    wfprintf(m_form, "<center>"
                     "入力されたメールアドレスのアカウントがあれば、パスワードをリセットするための"
                     "リンクを送信しました。"
                     "<p>メールのリンクから新しいパスワードを設定した後、<a "
                     "href=\"logon\">こちら</a> をクリックしてログインしてください。</center>");
}

LWebAccountResetPasswordPage::LWebAccountResetPasswordPage(LWebletForm& form)
    : LWebDialog(form, 0) {
    SetDialogTitle("新しいパスワードの設定");
    SetOkPage("logon");
    SetCancelPage("logon");
    SetButtonsAtTop(false);
}

void LWebAccountResetPasswordPage::Generate() {
    const char* account = m_form.GetParm("account");
    const char* token = m_form.GetParm("token");
    if (!LWebAccountIsResetTokenValid(account, token)) {
        AddStatic(kInvalidResetLink);
        SetOkText(nullptr);
        return;
    }
    AddStatic(account);
    AddInputPassword(102, "新しいパスワード: ", 24);
    AddInputPassword(103, "パスワードを再入力: ", 24);
    AddHiddenField("account", account);
    AddHiddenField("token", token);
    if (!m_focusId)
        SetFocusControl(102);
}

bool LWebAccountResetPasswordPage::CmOk() {
    const std::string password = GetTextAndTrim(102);
    if (const char* problem = LWebAccountPasswordProblem(password.c_str())) {
        PopupControlDataInvalid(102, problem);
        return false;
    }
    if (GetTextAndTrim(103) != password) {
        PopupControlDataInvalid(103, "再入力したパスワードが新しいパスワードと一致しません。");
        return false;
    }
    if (IsOverResetLimit(m_form)) {
        PopupBoxError(kTooManyResets);
        return false;
    }
    if (!LWebAccountResetPassword(m_form.GetParm("account"), m_form.GetParm("token"),
                                  password.c_str())) {
        gNetIPRateLimitResets.IncrementCount(m_form.ipAddress);
        PopupBoxError(kInvalidResetLink);
        return false;
    }
    return true;
}

// ---- log-off

LWebLogOff::LWebLogOff(LWebletForm& form) : LWebPage(form) {
    SetTitle("ログオフ");
    if (!LWebletHasSession(form)) {
        m_bLoggedOff = true;
    } else if (LWebletIsSessionTokenValid(form)) {
        form.pSession->DeleteSession();
        LWebletSetSessionCookie(form, "");
        m_bLoggedOff = true;
    }
}

void LWebLogOff::Generate() {
    if (m_bLoggedOff) {
        wfprintf(m_form, "<center>ログアウトしました。Tallion "
                         "請求書作成ソフトをご利用いただきありがとうございました。"
                         "<br><br>再度ログインするには<a "
                         "href=\"logon\">こちら</a>をクリックしてください。</center>");
        return;
    }
    LStringLongTemplate<char> form;
    WLAppendLogOffForm(form, m_form);
    wfprintf(m_form, "<center>ログオフしますか？<br><br>%s</center>", form.c_str());
}

// ---- language maps

void LWebletScriptDizUdaDownload(LWebletForm& form) {
    const char* file = form.GetParm("file");
    const char* last = file;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\')
            last = p + 1;
    if (strlen(last) >= kLFixedBufferSize || !IsLanguageFileName(last)) {
        WLWritePlainAnswer(form, "", 0);
        return;
    }
    char folder[kLFixedBufferSize];
    LFile::GetSharedDataFolderAppSubFolder("Lang", folder);
    LWebletServeFile(form, folder, last);
}

void LWebAccountInstallScripts() {
    constexpr unsigned kLibrary = kLWebletScriptLibrary;
    LWebletInstallScript("logon", WLLogon, true, kLibrary);
    LWebletInstallScript("logoff", WLWebPageRun<LWebLogOff>, true, kLibrary);
    LWebletInstallScript("changepassword", WLWebDialogRun<LWebAccountChangePasswordPage>, true,
                         kLibrary);
    LWebletInstallScript("changepasswordchanged",
                         WLWebPageRun<LWebAccountChangePasswordChangedPage>, true, kLibrary);
    LWebletInstallScript("lostpassword", WLWebDialogRun<LWebAccountLostPasswordPage>, true,
                         kLibrary);
    LWebletInstallScript("lostpasswordsent", WLWebPageRun<LWebAccountLostPasswordSentPage>, true,
                         kLibrary);
    LWebletInstallScript("resetpassword", WLWebDialogRun<LWebAccountResetPasswordPage>, true,
                         kLibrary);
    LWebletInstallScript("_webscriptdizudadownload", LWebletScriptDizUdaDownload, true, kLibrary);
}
