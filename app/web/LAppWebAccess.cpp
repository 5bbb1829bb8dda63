#include "app/web/LAppWebAccess.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LOptionRecord.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LFile.h"
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebPage.h"
#include "llib/web/LWebletSession.h"

#include <cstring>

namespace {

constexpr const char* kStaleForm = "このページの有効期限が切れました。もう一度操作してください。";

bool OpenSessionAccount(const LWebletForm& form, LWebAccount& account) {
    if (!LWebletHasSession(form))
        return false;
    const char* user = form.pSession->GetParm(kLWebletSessionUserKey);
    return *user && LWebAccountOpen(user, account);
}

// The company name of the session's business ("" when it has none or may not be opened).
bool SessionCompanyName(const LWebletForm& form, char* out) {
    *out = '\0';
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    if (!business)
        return false;
    LRecord company;
    LOptionRecordOpen(*business, company, kLCompanyOptionsRecord);
    company.GetString("Name", "", out);
    return true;
}

bool MayUseSessionBusiness(const LWebletForm& form, const LWebAccount& account) {
    if (account.IsAdministrator()) {
        char folder[kLFixedBufferSize];
        return WLSessionBusinessFolder(form, folder);
    }
    char profiles[kLFixedBufferSize], name[kLFixedBufferSize];
    account.GetString("Profiles", "", profiles);
    if (!*profiles || !SessionCompanyName(form, name))
        return false;
    for (LCommaSeparatedListIteratorTemplate<char> it(profiles); !it.IsFinished(); it.Next())
        if (strcmp(it.GetItem().c_str(), name) == 0)
            return true;
    return false;
}

bool IsPageKind(unsigned flags, const LWebletForm& form) {
    const unsigned kind = flags & kWLKindMask;
    return kind == kWLKindPage || (kind == kWLKindDialog && !form.bPost);
}

// The check with the account it read, when it read one.
LWLAccess CheckAccess(LWebletForm& form, unsigned level, LWebAccount& account) {
    if (!LWebletHasSession(form))
        return LWLAccess::kNoSession;
    if (level == kWLAccessSession)
        return LWLAccess::kAllowed;
    // Granted already in this request at this level or above (the levels include those
    // below them): a page checks again what its script was let in for.
    if (form.pSession->GetAccountCheck().level >= level)
        return LWLAccess::kAllowed;
    bool allowed = OpenSessionAccount(form, account) && account.IsEnabled();
    if (allowed && level != kWLAccessAccount)
        allowed = MayUseSessionBusiness(form, account);
    if (!allowed) {
        form.pSession->DeleteSession();
        LWebletSetSessionCookie(form, "");
        return LWLAccess::kAccountRefused;
    }
    if (level == kWLAccessAdministrator && !account.IsAdministrator())
        return LWLAccess::kNotAdministrator;
    return LWLAccess::kAllowed;
}

} // namespace

LWLAccess WLCheckAccess(LWebletForm& form, unsigned level) {
    LWebAccount account;
    return CheckAccess(form, level, account);
}

bool AuthenticateEx(LWebletForm& form) {
    if (WLCheckAccess(form, kWLAccessBusiness) == LWLAccess::kAllowed)
        return true;
    WLRedirectLogon(form);
    return false;
}

void WLSessionInvalidPage(LWebletForm& form) {
    WLStandardHeader(form, "", "", "", "");
    wfprintf(form,
             "<center>セッションが時間切れになりました。<a "
             "href=\"logon\"><b>ここをクリックして</b></a>再度ログインしてください。</center>");
    WLStandardFooter(form);
}

bool WLValidateSession(LWebletForm& form) {
    switch (WLCheckAccess(form, kWLAccessBusiness)) {
    case LWLAccess::kAllowed:
        return true;
    case LWLAccess::kNoSession:
        WLSessionInvalidPage(form);
        return false;
    default:
        WLAnswerForbidden(form, "このユーザーにはアクセス権がありません");
        return false;
    }
}

void WLAnswerForbidden(LWebletForm& form, const char* message) {
    // A dialog's post runs its answer as a script.
    const bool dialogPost = form.bPost && *form.GetParm("submit") != '\0';
    LStringLongTemplate<char> text;
    if (dialogPost)
        text.sprintf("alert('%V');\nDisableSubmits(false);\n", message);
    else
        text.Append(message);
    WLWriteAnswerHead(form, "403 Forbidden",
                      dialogPost ? "text/javascript; charset=utf-8" : "text/plain; charset=utf-8",
                      static_cast<long long>(text.GetLength()));
    form.Write(text.c_str(), text.GetLength());
}

void WLAnswerForbiddenPage(LWebletForm& form, const char* message) {
    WLAnswerMessagePage(form, "403 Forbidden", message);
}

bool WLIsAdministator(const LWebletForm& form) {
    LWebAccount account;
    return OpenSessionAccount(form, account) && account.IsAdministrator();
}

int WLGetPrivileges(const LWebletForm& form) {
    if (LWebletHasSession(form) && form.pSession->GetAccountCheck().level != 0)
        return form.pSession->GetAccountCheck().privileges;
    LWebAccount account;
    if (!OpenSessionAccount(form, account))
        return kWLPrivilegeViewOnly;
    return account.GetPrivileges();
}

bool WLMayEdit(const LWebletForm& form) {
    return WLGetPrivileges(form) != kWLPrivilegeViewOnly;
}

bool WLSessionBusinessFolder(const LWebletForm& form, char* out) {
    return WLBusinessFolderOf(LWebletHasSession(form) ? form.pSession->GetParm("profile") : "",
                              out);
}

bool WLBusinessFolderOf(const char* profile, char* out) {
    if (!*profile) {
        LFile::GetSharedDataFolderApp(out);
        return true;
    }
    if (strlen(profile) >= kLFixedBufferSize || !LBusinessFolderIsListed(profile))
        return false;
    utf8strlcpy(out, profile, kLFixedBufferSize);
    return true;
}

std::unique_ptr<LProfile> WLOpenSessionBusiness(const LWebletForm& form) {
    char folder[kLFixedBufferSize];
    if (!WLSessionBusinessFolder(form, folder))
        return nullptr;
    return std::make_unique<LProfile>(folder, nullptr);
}

bool WLAppAccessCheck(LWebletForm& form, const LWebletScriptTreeItemTemplated& script) {
    const unsigned level = script.flags & kWLAccessMask;
    if (!level)
        return true;
    LWebAccount account;
    const LWLAccess access = CheckAccess(form, level, account);
    // What a script that changes nothing was let in for holds for the rest of its answer:
    // the page asks again, and for the account's rights.
    if (access == LWLAccess::kAllowed && level != kWLAccessSession && !script.bChangesState &&
        account.IsBound())
        form.pSession->SetAccountCheck({level, account.GetPrivileges()});
    // A page or a link followed in the browser is refused with a page to read and a way
    // back; a script's request with a text its script shows.
    const bool followed =
        IsPageKind(script.flags, form) || (script.flags & kWLKindMask) == kWLKindAction;
    if (access != LWLAccess::kAllowed) {
        if (IsPageKind(script.flags, form) && access != LWLAccess::kNotAdministrator)
            WLRedirectLogon(form);
        else if (access == LWLAccess::kNoSession)
            WLSessionInvalidPage(form);
        else if (followed)
            WLAnswerForbiddenPage(form, "このユーザーにはアクセス権がありません");
        else
            WLAnswerForbidden(form, "このユーザーにはアクセス権がありません");
        return false;
    }
    // A record action's GET asks; its post is the question's answer, which carries the
    // session's token: any other post is refused, not asked again.
    if ((script.flags & kWLKindMask) == kWLKindAction && form.bPost &&
        !LWebletIsSessionTokenValid(form)) {
        WLAnswerForbiddenPage(form, kStaleForm);
        return false;
    }
    if ((script.flags & kWLNeedsEditing) && !WLMayEdit(form)) {
        if (followed)
            WLAnswerForbiddenPage(form, kWLViewOnlyText);
        else
            WLAnswerForbidden(form, kWLViewOnlyText);
        return false;
    }
    return true;
}
