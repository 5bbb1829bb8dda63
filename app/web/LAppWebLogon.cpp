/*
 * Logs a user on and lets them choose the business the session works in. The log-on checks the
 * account and settles where to land before it touches the session; only then does it replace the
 * session, store the user key and business in it, send the cookie and redirect. The choice dialog
 * works on the existing session and changes just its "profile" value. Both paths share the
 * session's user key and the account's "LastUsedProfiles" field, which the next log-on reads to
 * pick a business.
 */
#include "app/web/LAppWebLogon.h"

#include "app/data/LBusinessFolders.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebBusinessChoice.h"
#include "llib/gen/LFile.h"
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebletSession.h"

#include <cstring>

namespace {

// Ties the pull-down that Generate adds to the value and text CmOk reads back.
constexpr int kCompanyListId = 104;
constexpr const char* kNoAccess = "このユーザーにはアクセス権がありません";

// Where a log-on lands: the page, the business folder (empty: none chosen yet) and the
// name to remember as the last used one (empty: keep it).
struct LogonTarget {
    // When set, the other members keep their defaults and CmOk stops before any session work.
    bool refused = false;
    const char* page = "main";
    std::string folder;
    std::string lastUsed;
};

// One allowed business is taken without asking. Otherwise the last used one decides: if "Profiles"
// lists A and B and the last was B, the user lands on "main" in B's folder; if the last was C, the
// page becomes "chooseprofile" and the folder stays empty.
LogonTarget ChooseLogonTarget(const LWebAccount& account) {
    LogonTarget target;
    const std::vector<LWebBusiness> all = WLEnumerateBusinesses();
    const std::vector<LWebBusiness> allowed = WLAllowedBusinesses(account, all);
    if (allowed.size() == 1) {
        target.folder = allowed.front().folder;
        target.lastUsed = allowed.front().name;
        return target;
    }
    LStringLongTemplate<char> last, profiles;
    account.GetString("LastUsedProfiles", "", last);
    account.GetString("Profiles", "", profiles);
    const bool administrator = account.IsAdministrator();
    // A user with a remembered business but an empty "Profiles" is refused; administrators skip
    // this test, as they do the listing test below.
    if (!administrator && profiles.IsEmpty() && !last.IsEmpty()) {
        target.refused = true;
        return target;
    }
    const LWebBusiness* business =
        last.IsEmpty() || (!administrator && !WLIsProfileListed(profiles.c_str(), last.c_str()))
            ? nullptr
            : WLFindBusinessNamed(all, last.c_str());
    // lastUsed stays empty here, because the name found is the one already stored.
    if (business)
        target.folder = business->folder;
    else
        target.page = "chooseprofile";
    return target;
}

void SetLastUsedProfile(const char* key, const std::string& name) {
    // The callback returns false without changing the record when it has no "Enabled" field or
    // already holds this name.
    LWebAccountGetList().Update(key, [&](LRecord& record) {
        LStringLongTemplate<char> stored;
        record.GetString("LastUsedProfiles", "", stored);
        if (!record.TestFieldExists("Enabled") || name == stored.c_str())
            return false;
        record.SetString("LastUsedProfiles", name.c_str());
        return true;
    });
}

} // namespace

std::string LAppWebAccountLogonPage::GetCompanyName(const char* folder) {
    return LBusinessFolderRead(folder).name;
}

bool LAppWebAccountLogonPage::CmOk() {
    // A missing, disabled and locked account all get the one message.
    std::string email;
    if (!CheckLogonFields(email))
        return false;
    char key[kLFixedBufferSize];
    LWebAccount account;
    // The order matters: key is filled by the lookup before Open uses it, and IsEnabled is asked
    // only of an opened account.
    if (!LWebAccountFindKey(email.c_str(), key) || !LWebAccountGetList().Open(account, key) ||
        !account.IsEnabled()) {
        PopupControlDataInvalid(kLWebLogonEmailId, kLWebLogonFailedMessage);
        return false;
    }
    const LogonTarget target = ChooseLogonTarget(account);
    if (target.refused) {
        PopupControlDataInvalid(kLWebLogonEmailId, kNoAccess);
        return false;
    }
    // Settled: now the session, always a new one.
    LWebletSessionDataFileBased& session = LWebletFormSession(m_form);
    // Deleting first keeps the earlier session's user key and business out of the new one.
    session.DeleteSession();
    if (!session.CreateNewSession(*GetControlValue(kLWebLogonRememberId) != 0)) {
        PopupBoxError("セッションを作成できません。");
        return false;
    }
    session.SetString(kLWebletSessionUserKey, key);
    // Without a folder the session starts with no "profile"; the choice page sets it.
    if (!target.folder.empty())
        session.SetString("profile", target.folder.c_str());
    if (!target.lastUsed.empty())
        SetLastUsedProfile(key, target.lastUsed);
    LWebletSetSessionCookie(m_form, session.GetId());
    const char* onok = m_form.GetParm("onok");
    // The page first asked for travels along: "onok" of "invoicelist" is handed to "chooseprofile"
    // as its own "onok". An empty one or "main" is left off, since that dialog's OK page is "main"
    // anyway.
    if (strcmp(target.page, "main") != 0) {
        LStringLongTemplate<char> choose;
        if (*onok && strcmp(onok, "main") != 0)
            choose.sprintf("chooseprofile?onok=%U", onok);
        else
            choose.Append("chooseprofile");
        Redirect(choose.c_str());
    } else {
        Redirect(*onok ? onok : "main");
    }
    return true;
}

void WLAppLogon(LWebletForm& form) {
    // A post goes to the dialog even when a session exists, so signing in again replaces that
    // session.
    if (LWebletHasSession(form) && !form.bPost) {
        WLRedirect(form, form.GetParm("onok", "main"));
        return;
    }
    WLWebDialogRun<LAppWebAccountLogonPage>(form);
}

// ---- company choice

LWebSelectProfileDialog::LWebSelectProfileDialog(LWebletForm& form) : LWebDialog(form, 0) {
    SetDialogTitle("会社を選択");
    // The entry with the null link ends the table.
    static const LNavLinkData kLinks[] = {{"main", "メイン", false},
                                          {"logoff", "ログオフ", false},
                                          {"help/webmultibiz.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    SetNavLinks(kLinks);
    SetOkPage("main");
    SetButtonsAtTop(false);
}

void LWebSelectProfileDialog::Generate() {
    LWebAccount account;
    const char* user = m_form.pSession->GetParm(kLWebletSessionUserKey);
    std::vector<LWebBusiness> allowed;
    // An account that cannot be opened leaves the list empty and so gets the same answer as one
    // without businesses.
    if (LWebAccountOpen(user, account))
        allowed = WLAllowedBusinesses(account, WLEnumerateBusinesses());
    if (allowed.empty()) {
        AddStaticBold(kNoAccess);
        // CmOk looks for this field and sends the user to "logon" instead of reading a list that
        // was never drawn.
        AddHiddenField("error", 1);
        return;
    }
    // The business the session works in now.
    char folder[kLFixedBufferSize];
    std::string current;
    // The name stays empty when the session has no business yet, as after a log-on that led here.
    if (WLSessionBusinessFolder(m_form, folder))
        current = LAppWebAccountLogonPage::GetCompanyName(folder);
    LStringLongTemplate<char> text;
    text.sprintf(m_form.bMobile ? "現在の会社：%s" : "現在選択されている会社名：%s",
                 current.c_str());
    AddStatic(text.c_str());
    AddVerticalSpace(1);
    // Chosen by name: of two businesses of one name, the first is the one.
    std::vector<std::string> names;
    for (const LWebBusiness& business : allowed)
        names.push_back(business.name);
    AddPullDownList(kCompanyListId, m_form.bMobile ? "変更先：" : "他の会社を選択する：", names,
                    true);
}

bool LWebSelectProfileDialog::CmOk() {
    if (strcmp(m_form.GetParm("error"), "1") == 0) {
        Redirect("logon");
        return true;
    }
    const char* value = GetControlValue(kCompanyListId);
    const std::string chosen = PDLGetText(kCompanyListId);
    LWebAccount account;
    char key[kLFixedBufferSize];
    const char* user = m_form.pSession->GetParm(kLWebletSessionUserKey);
    const LWebBusiness* business = nullptr;
    std::vector<LWebBusiness> allowed;
    // The account and its businesses are read again on the post, so rights withdrawn while the
    // page was open count. Any failed step leaves business null; a non-null business therefore
    // also means key was filled, which SetLastUsedProfile below relies on.
    if (strchr(value, '$') && LWebAccountFindKey(user, key) &&
        LWebAccountGetList().Open(account, key) && account.IsEnabled()) {
        allowed = WLAllowedBusinesses(account, WLEnumerateBusinesses());
        business = WLFindBusinessNamed(allowed, chosen);
    }
    if (!business) {
        PopupControlDataInvalid(kCompanyListId, kNoAccess);
        return false;
    }
    m_form.pSession->SetString("profile", business->folder.c_str());
    SetLastUsedProfile(key, chosen);
    return true;
}

void WLSelectProfile(LWebletForm& form) {
    WLWebDialogRun<LWebSelectProfileDialog>(form);
}
