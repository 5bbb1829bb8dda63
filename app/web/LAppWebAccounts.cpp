/*
 * Lists the web accounts and creates or edits one of them in a dialog. The list links to the
 * dialog with the account's key as "id"; without an "id" the dialog creates an account. m_key, set
 * in the constructor, carries that choice through the other methods. InitDialog loads the fields
 * and the record's revision, Generate writes them out with one box per business, and CmOk checks
 * the posted values and stores them in a single Update, which is refused when the revision has
 * moved on since the page was opened.
 */
#include "app/web/LAppWebAccounts.h"

#include "app/web/LAppWebAccess.h"
#include "app/web/LWebRecordVersion.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LLog.h"
#include "llib/net/LEmail.h"
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebSecrets.h"
#include "llib/web/LWebletLog.h"
#include "llib/web/LWebletSession.h"

#include <cstring>
#include <memory>

namespace {

constexpr int kNameId = 101;
constexpr int kEmailId = 102;
constexpr int kPasswordId = 103;
constexpr int kPasswordAgainId = 104;
constexpr int kEnabledId = 200;
constexpr int kAdministratorId = 301;
constexpr int kUserId = 302;
constexpr int kViewOnlyId = 303;
// Business boxes count up from here by their place in the list, so the third one is control 402.
// Keep this the highest id, as the list has no fixed length.
constexpr int kFirstBusinessId = 400;
// Put before the business's id to form the box's field name. AddOrganizations writes that name and
// CmOk reads it back, so both must build it the same way.
constexpr const char* kBusinessField = "b_";
constexpr const char* kLastAdministrator = "有効な管理者アカウントが最低1つ必要です。";

// Either field is enough to count as an account. CmOk uses this inside Update to tell a stored
// account from a record that holds none yet.
bool IsAccountRecord(const LRecord& record) {
    return record.TestFieldExists("Enabled") || record.TestFieldExists("Password");
}

void LogAccountLine(const char* text, const char* value) {
    char escaped[kLWebletLogRequestSize];
    LWebletLogEscape(escaped, sizeof escaped, value);
    LOG(text, escaped);
}

} // namespace

// ---- the list

LAppWebAccountsPage::LAppWebAccountsPage(LWebletForm& form) : LWebPageEx(form, "ユーザー一覧") {
    static const LNavLinkData kLinks[] = {{"main", "メイン", false},
                                          {"logoff", "ログオフ", false},
                                          {"help/userslistweb.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    SetNavLinks(kLinks);
}

void LAppWebAccountsPage::Generate() {
    LHtmlList list(m_form, 1, true);
    list.AddColumn("有効にする", 10, kLHtmlAlignCentreFixed, false);
    list.AddColumn("表示名", 71, kLHtmlAlignLeft, true);
    list.AddColumn("電子メールアドレス", 18, kLHtmlAlignLeft, true);
    list.AddColumn("編集", 2, kLHtmlAlignCentreFixed, false);
    list.AddColumn("削除", 2, kLHtmlAlignCentreFixed, false);
    LFileStoreListBase accounts = LWebAccountGetList();
    LWebAccount account;
    std::unique_ptr<LFileStoreIteratorBase> walk(accounts.CreateIteratorBase(account));
    int number = 300;
    // Creating the iterator has already bound the first account, so the loop tests before it
    // steps; an empty store gives no rows. The number only keeps the names of the disabled boxes
    // apart: check300, check301 and so on.
    for (; account.IsBound(); walk->Next(account), ++number) {
        const char* key = account.GetPrimaryKey();
        LStringLongTemplate<char> shown;
        account.GetString("DisplayName", "", shown);
        // An account without a display name is shown by its key, so that its link has a text to
        // click.
        if (shown.IsEmpty())
            shown.Append(key);
        auto row = std::make_unique<LHtmlListRow>();
        row->AddCellPrintFWithOrder(shown.c_str(),
                                    "<input type=checkbox name=check%d value=1 disabled%s>", number,
                                    account.IsEnabled() ? " checked" : "");
        row->AddCellPrintFWithOrder(shown.c_str(), "<a href='userprop?id=%U'>%H</a>", key,
                                    shown.c_str());
        row->AddCellPrintFWithOrder(key, "<a href='userprop?id=%U'>%H</a>", key, key);
        row->AddCellPrintF("<a href='userprop?id=%U'><img src='edit.gif' height=16 width=16 "
                           "title='%H' alt='%H' border=0></a>",
                           key, "ユーザーを編集", "ユーザーを編集");
        row->AddCellPrintF("<a href='userdelete?id=%U'><img src='trash.gif' height=16 width=16 "
                           "title='%H' alt='%H' border=0></a>",
                           key, "ユーザーを削除", "ユーザーを削除");
        list.AddRow(std::move(row));
    }
    // The form sends no "id", which is what makes the dialog start with an empty m_key and create
    // an account.
    wfprintf(m_form,
             "<form method=get action='userprop' style='margin:0px'><input type=hidden "
             "name=onok value='userlist'><input type=hidden name=oncancel "
             "value='userlist'><input type=submit id=adduser value='%H'></form>",
             "新規ユーザーを追加");
    wfprintf(m_form, "<table class=spacer><tr><td></td></tr></table>");
    IncludeScriptFile("table.js");
    list.Write(m_form, 100);
    wfprintf(m_form, "<p>");
}

// ---- the dialog

bool LAppWebAccountDialog::IsProfileEnabled(const char* profiles, const char* name) {
    return WLIsProfileListed(profiles, name);
}

LAppWebAccountDialog::LAppWebAccountDialog(LWebletForm& form) : LWebDialogEx(form) {
    char key[kLFixedBufferSize];
    // An "id" that finds no account leaves m_key empty although the title says edit. CmOk tells
    // this case from a new account by looking at "id" again.
    const char* id = form.GetParm("id");
    if (*id && LWebAccountFindKey(id, key))
        m_key = key;
    SetDialogTitle(*id ? "ユーザー情報を編集" : "新規ユーザーを追加");
    SetOkPage("userlist");
    static const LNavLinkData kLinks[] = {{"main", "メイン", false},
                                          {"userlist", "ユーザー一覧", false},
                                          {"logoff", "ログオフ", false},
                                          {"help/usersmainweb.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    SetNavLinks(kLinks);
    SetButtonsAtTop(false);
    m_businesses = WLEnumerateBusinesses();
    m_businessList.AddColumn("", 5, kLHtmlAlignCentre, true);
    m_businessList.AddColumn("会社名", 25, kLHtmlAlignLeft, true);
}

void LAppWebAccountDialog::InitDialog() {
    SetToolTip(kNameId, "ユーザー名を入力");
    SetToolTip(kEmailId, "ユーザーのメールアドレスを入力");
    SetToolTip(kPasswordId, "Webパネルのアクセス時に使用するパスワードを入力してください。");
    LWebAccount account;
    // A new account, or one that cannot be opened, starts as enabled with ordinary user rights.
    if (m_key.empty() || !LWebAccountGetList().Open(account, m_key.c_str())) {
        SetText(kEnabledId, "1");
        SetRadioCheck(kUserId, true);
        return;
    }
    // Generate writes this as a hidden field only when it is not empty, so InitDialog has to run
    // first. A new account has no version to compare.
    m_version = LDocumentVersionText({LDocumentGetRevision(account), 0});
    LStringLongTemplate<char> name;
    account.GetString("DisplayName", "", name);
    SetText(kNameId, name.c_str());
    SetText(kEmailId, m_key.c_str());
    // The password fields start empty: left so, the stored password stays.
    SetText(kEnabledId, account.IsEnabled() ? "1" : "");
    // Any value other than administrator or view only selects the ordinary user button.
    const int privileges = account.GetPrivileges();
    SetRadioCheck(privileges == kWLPrivilegeAdministrator ? kAdministratorId
                  : privileges == kWLPrivilegeViewOnly    ? kViewOnlyId
                                                          : kUserId,
                  true);
}

void LAppWebAccountDialog::Generate() {
    // The post brings the key back, and the constructor finds the same account by it.
    AddHiddenField("id", m_key.c_str());
    if (!m_version.empty())
        AddHiddenField(kWLRecordVersionField, m_version.c_str());
    AddInput(kNameId, "ユーザー名：", 24);
    // The address is the record's key, so it can be typed only while creating. For an existing
    // account CmOk takes the key from m_key and ignores the address field.
    if (m_key.empty())
        AddInput(kEmailId, "電子メールアドレス：", 24);
    else
        AddInputReadOnly(kEmailId, "電子メールアドレス：", 24);
    AddInputPassword(kPasswordId, "Webアクセスのパスワード：", 24);
    AddInputPassword(kPasswordAgainId, "パスワードを再入力：", 24);
    AddVerticalSpace(1);
    AddCheckBox(kEnabledId, "アカウントを有効にする", false);
    AddRadioButton(kAdministratorId, "管理者", true, false, true);
    AddRadioButton(kUserId, "ユーザー", true, false, true);
    AddRadioButton(kViewOnlyId, "閲覧のみ", true, false, true);
    AddVerticalSpace(1);
    LWebAccount account;
    if (!m_key.empty() && LWebAccountGetList().Open(account, m_key.c_str())) {
        LStringLongTemplate<char> profiles;
        account.GetString("Profiles", "", profiles);
        AddOrganizations(profiles.c_str(), account.GetPrivileges());
    } else {
        // Null stands for a new account and differs from an empty list: null ticks the first
        // business, while an existing user with an empty list gets no box ticked.
        AddOrganizations(nullptr, 0);
    }
    AddList(m_businessList, 100, -1, false);
}

void LAppWebAccountDialog::AddOrganizations(const char* profiles, int privileges) {
    const bool administrator = privileges == kWLPrivilegeAdministrator;
    for (size_t n = 0; n < m_businesses.size(); ++n) {
        const LWebBusiness& business = m_businesses[n];
        const int id = kFirstBusinessId + static_cast<int>(n);
        // An administrator has every business, so the boxes are all ticked whatever the stored
        // list says, and they are written disabled as well.
        const bool ticked =
            profiles ? administrator || IsProfileEnabled(profiles, business.name.c_str()) : n == 0;
        auto row = std::make_unique<LHtmlListRow>();
        // Named by the business's folder, not by its place in the list: a business added
        // meanwhile shifts no box.
        row->AddCellPrintFWithOrder(ticked ? "1" : "0",
                                    "<input type=checkbox id=%d name='%s%H' value=1%s%s>", id,
                                    kBusinessField, business.id.c_str(), ticked ? " checked" : "",
                                    profiles && administrator ? " disabled" : "");
        row->AddCellPrintF("<label for=%d>%H</label>", id, business.name.c_str());
        m_businessList.AddRow(std::move(row));
        DisableControlOnCheck(id, kAdministratorId);
        // Adds one statement per business to the script text, which ticks the box when the
        // administrator button is chosen.
        m_enable.tsprintfappend("if (document.getElementById('%d').checked) "
                                "document.getElementById('%d').checked = true;\n",
                                kAdministratorId, id);
    }
}

// Each check that fails shows its message and returns before anything is stored. The record is
// written only in the Update near the end, which repeats the tests that another request could have
// overtaken.
bool LAppWebAccountDialog::CmOk() {
    // The server let only administrators in; a write asks again.
    if (!WLIsAdministator(m_form)) {
        PopupBoxError("このユーザーにはアクセス権がありません");
        return false;
    }
    const std::string name = GetTextAndTrim(kNameId);
    if (name.empty()) {
        PopupControlDataInvalid(kNameId, "ユーザー名を入力してください");
        return false;
    }
    const bool isNew = m_key.empty();
    if (isNew && *m_form.GetParm("id")) {
        // The account was deleted meanwhile.
        PopupBoxError("このユーザーは存在しません。");
        return false;
    }
    // An edit goes on only while the account is as the page opened it.
    LDocumentVersion opened;
    // Fills opened with the revision the page was built from; the Update below compares it with
    // the stored one.
    if (!isNew && !WLPostedRecordVersion(*this, opened))
        return false;
    char key[kLFixedBufferSize];
    if (isNew) {
        const std::string email = GetTextAndTrim(kEmailId);
        // The length test comes first because the key has to fit a buffer of kLFixedBufferSize
        // bytes including its terminating null.
        if (email.size() >= kLFixedBufferSize || !LEmail::ValidateAddressSingle(email.c_str())) {
            PopupControlDataInvalid(kEmailId, "電子メールアドレスが無効です。\n新規アカウントを作成"
                                              "するには、有効なメールアドレスを入力してください。");
            return false;
        }
        // This gives an early answer beside the address field. It does not settle the matter, as
        // another request may add the same address before the Update, which looks again.
        if (LWebAccountFindKey(email.c_str(), key)) {
            PopupControlDataInvalid(kEmailId, "同じメールアドレスを持つ別のユーザーが既に存在しま"
                                              "す。別の名前を使用してください。");
            return false;
        }
        // The account is stored under the normalised address, not under the text as typed.
        LWebAccountNormaliseKey(email.c_str(), key);
    } else {
        utf8strlcpy(key, m_key.c_str(), sizeof key);
    }
    const std::string password = GetTextAndTrim(kPasswordId);
    const std::string again = GetTextAndTrim(kPasswordAgainId);
    // Editing with both fields empty keeps the stored password.
    const bool setsPassword = isNew || !password.empty() || !again.empty();
    if (setsPassword) {
        if (const char* problem = LWebAccountPasswordProblem(password.c_str())) {
            PopupControlDataInvalid(kPasswordId, problem);
            return false;
        }
        if (again != password) {
            PopupControlDataInvalid(kPasswordAgainId,
                                    "アカウントのパスワードを2度入力してください。\n"
                                    "2度とも同じパスワードを入力する必要があります。");
            return false;
        }
    }
    const bool enabled = *GetControlValue(kEnabledId) != 0;
    const bool administrator = GetRadioCheck(kAdministratorId);
    if (!isNew && !LWebAccountMayChangeRights(key, administrator, enabled)) {
        // The message goes to the control that caused the refusal: the enabled box when the
        // account was being disabled, otherwise the administrator button.
        PopupControlDataInvalid(enabled ? kAdministratorId : kEnabledId, kLastAdministrator);
        return false;
    }
    char hash[kLWebPasswordHashSize] = {};
    // Hashing comes before the Update, so a failure here leaves the stored account as it was.
    if (setsPassword && !LWebPasswordHash(password.c_str(), hash)) {
        PopupBoxError("パスワードを保存できません。");
        return false;
    }
    std::string profiles;
    // Browsers do not post disabled boxes, so an administrator's list is built from the flag and
    // not from the boxes. The boxes are named by business id, but the stored list holds business
    // names.
    for (const LWebBusiness& business : m_businesses)
        if (administrator || *m_form.GetParm((kBusinessField + business.id).c_str()))
            WLAppendProfile(profiles, business.name);
    // Update reports one result only, so these carry the reason for a refusal, and the earlier
    // enabled state, out of the callback.
    bool taken = false, stale = false, wasEnabled = false;
    const bool saved = LWebAccountGetList().Update(key, [&](LRecord& record) {
        // Catches two cases with one test: a new account whose address already has a record, and
        // an edit whose record is gone.
        if (IsAccountRecord(record) == isNew) {
            taken = true;
            return false;
        }
        // If the page was opened at revision 4 and someone else has saved since, the record holds
        // 5 and this post is refused instead of overwriting that change.
        if (!isNew && LDocumentGetRevision(record) != opened.revision) {
            stale = true;
            return false;
        }
        // Raising the revision is what makes other dialogs still open on this account stale.
        record.SetInt64(kLQVRevisionField, LDocumentGetRevision(record) + 1);
        // Has to be read before "Enabled" is overwritten below. A new record gives false.
        wasEnabled = record.GetBool("Enabled", false);
        record.SetString("DisplayName", name.c_str());
        if (setsPassword)
            record.SetString("Password", hash);
        record.SetString("Enabled", enabled ? "1" : "0");
        record.SetString("Administrator", administrator ? "1" : "0");
        // Written together with "Administrator" so that the two fields agree. If no button was
        // posted, the account gets view only, the lowest rights.
        record.SetInt("Priviligies", administrator            ? kWLPrivilegeAdministrator
                                     : GetRadioCheck(kUserId) ? 2
                                                              : kWLPrivilegeViewOnly);
        record.SetString("Profiles", profiles.c_str());
        return true;
    });
    // A refusal in the callback stores nothing, so taken and stale are tested before the general
    // failure to give their own messages.
    if (taken) {
        PopupControlDataInvalid(kEmailId, isNew
                                              ? "同じメールアドレスを持つ別のユーザーが既に存在しま"
                                                "す。別の名前を使用してください。"
                                              : "このユーザーは存在しません。");
        return false;
    }
    if (stale) {
        PopupBoxError(LClaimMessage(LClaimState::kChanged, kLWebAccountKindName).c_str());
        return false;
    }
    if (!saved) {
        PopupBoxError("ユーザーを保存できません。");
        return false;
    }
    if (isNew)
        LogAccountLine("新規ユーザーを登録 ", name.c_str());
    // A new account that starts enabled is logged here too, since wasEnabled is false for it.
    if (enabled != wasEnabled)
        LogAccountLine(
            enabled ? "アカウントは有効になりました： " : "アカウントは無効になりました： ", key);
    // A new password ends the account's other sessions.
    if (setsPassword && !isNew)
        LWebletSessionDataFileBased::DeleteUserSessions(key, m_form.pSession->GetId());
    return true;
}

void WLUserList(LWebletForm& form) {
    WLWebPageRun<LAppWebAccountsPage>(form);
}

// Serves both creating and editing; the request's "id" decides which.
void WLUserProp(LWebletForm& form) {
    WLWebDialogRun<LAppWebAccountDialog>(form);
}
