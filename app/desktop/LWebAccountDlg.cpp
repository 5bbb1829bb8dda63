/*
 * Loads a web account into the dialog, or the defaults for a new one, and writes the fields back
 * on OK. The key from the constructor selects the mode: InitDialog clears it when no such account
 * opens, and CmOk then creates a record instead of updating one. InitDialog also keeps the
 * revision of the record it showed, which CmOk compares with the stored one before writing. The
 * field checks in CmOk all come before the first field is set, and each one that fails returns
 * through Refuse.
 */
#include "app/desktop/LWebAccountDlg.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LDocumentClaim.h"
#include "app/layouts/DlgGendlgUSERACCOUNT.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LWebPage.h"
#include "llib/net/LEmail.h"
#include "llib/qt/LAlert.h"
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebSecrets.h"

#include <cstring>
#include <string>

namespace {

constexpr int kBubbleError = 2;
// Passwords are read whole: a longer one is refused by the rules, never cut.
constexpr size_t kPasswordBufferSize = 2048;
const LVColDynamicGlobal kBusinessColumns[] = {{"会社名", 11, 0, 1}, {nullptr, 0, 0, 0}};

// The checked businesses as the browser pages read them: each name in double quotes and
// followed by a comma.
std::string ProfilesText(LMacWindow& window) {
    // With Aoi and Kita checked the result is "Aoi","Kita", including the last comma; with no row
    // checked it is an empty string.
    std::string out;
    for (int row = 0; row < window.LVGetCount(kIdWebAccountBusinesses); ++row) {
        if (!window.LVGetCheck(kIdWebAccountBusinesses, row))
            continue;
        char name[kLFixedBufferSize];
        window.LVGetColumnString(kIdWebAccountBusinesses, row, 0, name);
        out += '"';
        out += name;
        out += "\",";
    }
    return out;
}

// Compares whole items, case included, so a list that holds only "Kita 2" does not match the
// business "Kita".
bool ProfilesHold(const char* profiles, const char* name) {
    for (LCommaSeparatedListIteratorTemplate<char> it(profiles); !it.IsFinished(); it.Next())
        if (strcmp(it.GetItem().c_str(), name) == 0)
            return true;
    return false;
}

} // namespace

LWebAccountDlg::LWebAccountDlg(const char* key) {
    // A null key becomes an empty one, which means a new account.
    utf8strlcpy(m_szKey, key ? key : "", sizeof m_szKey);
}

void LWebAccountDlg::InitDialog() {
    // 1.
    LVInit(kIdWebAccountBusinesses, kBusinessColumns);
    LVSetStyleCheck(kIdWebAccountBusinesses);
    for (const LBusinessFolderInfo& business : LBusinessFolderBusinesses())
        LVAddRow(kIdWebAccountBusinesses, business.name.c_str());
    LWebAccount account;
    if (m_szKey[0] && LWebAccountOpen(m_szKey, account)) {
        // 2. The password fields stay empty.
        m_revision = LDocumentGetRevision(account);
        char text[kLFixedBufferSize];
        account.GetString("DisplayName", "", text);
        SetText(kIdWebAccountName, text);
        SetText(kIdWebAccountEmail, account.GetPrimaryKey());
        SetCheck(kIdWebAccountEnabled, account.IsEnabled());
        // 1 is administrator and 3 is view only. A missing value reads as 2, and any other number
        // also selects the ordinary user, so an odd value never shows as administrator.
        const int privileges = account.GetInt("Priviligies", 2);
        SetRadioCheck(privileges == 1   ? kIdWebAccountAdministrator
                      : privileges == 3 ? kIdWebAccountViewOnly
                                        : kIdWebAccountUser,
                      true);
        char profiles[kLFixedBufferSize];
        account.GetString("Profiles", "", profiles);
        // An administrator gets every row checked, whatever the stored list says; for the others
        // only the businesses named in it are checked.
        for (int row = 0; row < LVGetCount(kIdWebAccountBusinesses); ++row) {
            char name[kLFixedBufferSize];
            LVGetColumnString(kIdWebAccountBusinesses, row, 0, name);
            LVSetCheck(kIdWebAccountBusinesses, row,
                       privileges == 1 || ProfilesHold(profiles, name));
        }
        // The address is the record's key. CmOk takes the key of an existing account from the
        // record and does not read this field.
        EnableControl(kIdWebAccountEmail, false);
    } else {
        // 3.
        m_szKey[0] = 0;
        SetRadioCheck(kIdWebAccountUser, true);
        SetCheck(kIdWebAccountEnabled, true);
        // Row 0 exists only when there is at least one business.
        if (LVGetCount(kIdWebAccountBusinesses))
            LVSetCheck(kIdWebAccountBusinesses, 0, true);
    }
    // 4.
    EditPromptSet(kIdWebAccountName, "山田 太郎");
    EditPromptSet(kIdWebAccountEmail, "taro@example.jp");
    EnableControls();
}

void LWebAccountDlg::DestroyDialog() {
    LVDestroy(kIdWebAccountBusinesses, nullptr);
}

void LWebAccountDlg::EnableControls() {
    // The list is locked for an administrator, whose rows are all checked by InitDialog or
    // CmCheckUserProfiles. Going back to another role unlocks it but leaves those checks set, for
    // the user to clear.
    EnableControl(kIdWebAccountBusinesses, !GetRadioCheck(kIdWebAccountAdministrator));
}

void LWebAccountDlg::Command(int id, int detail) {
    if (id == kIdWebAccountAdministrator) {
        CmCheckUserProfiles();
        EnableControls();
        return;
    }
    if (id == kIdWebAccountUser || id == kIdWebAccountViewOnly) {
        EnableControls();
        return;
    }
    LDialog::Command(id, detail);
}

void LWebAccountDlg::CmCheckUserProfiles() {
    if (!GetRadioCheck(kIdWebAccountAdministrator))
        return;
    for (int row = 0; row < LVGetCount(kIdWebAccountBusinesses); ++row)
        LVSetCheck(kIdWebAccountBusinesses, row, true);
}

// Always returns false, so a check in CmOk can report its message and refuse the OK in one return
// statement.
bool LWebAccountDlg::Refuse(int id, const char* text, bool clearPasswords) {
    if (clearPasswords) {
        SetText(kIdWebAccountPassword, "");
        SetText(kIdWebAccountPasswordAgain, "");
    }
    BubbleTipShow(bubbleTip, id, text, kBubbleError);
    return false;
}

bool LWebAccountDlg::CmOk() {
    // 1.
    char nameBuffer[kLFixedBufferSize];
    const char* name = LStringTrim(GetText(kIdWebAccountName, nameBuffer));
    if (!name[0])
        return Refuse(kIdWebAccountName, "アカウント名を入力してください。");
    // 2.
    LFileStoreListBase list = LWebAccountGetList();
    LWebAccount account;
    const bool existing = m_szKey[0] && LWebAccountOpen(m_szKey, account);
    char key[kLFixedBufferSize];
    if (existing) {
        utf8strlcpy(key, account.GetPrimaryKey(), sizeof key);
    } else {
        char email[kLFixedBufferSize], found[kLFixedBufferSize];
        LWebAccountNormaliseKey(GetText(kIdWebAccountEmail, email), key);
        if (!key[0] || !LEmail::ValidateAddressSingle(key))
            return Refuse(kIdWebAccountEmail,
                          "新規アカウント用の正しい電子メールアドレスを入力してください。");
        if (LWebAccountFindKey(key, found))
            return Refuse(kIdWebAccountEmail,
                          "この電子メールアドレスは別のアカウントで使われています。\n"
                          "別の電子メールアドレスを入力してください。");
        list.CreateNewRecordExclusive(account, key);
    }
    // 3.-4. Both left empty keep an existing account's password.
    std::string password(kPasswordBufferSize, '\0'), again(kPasswordBufferSize, '\0');
    GetText(kIdWebAccountPassword, password.data(), kPasswordBufferSize);
    GetText(kIdWebAccountPasswordAgain, again.data(), kPasswordBufferSize);
    const char* typed = LStringTrim(password.data());
    const char* repeated = LStringTrim(again.data());
    // Text in either field means a password change. With only the second field filled, the empty
    // first one goes on to the password rules instead of silently keeping the old hash.
    const bool keepPassword = existing && !typed[0] && !repeated[0];
    if (!keepPassword) {
        if (LWebAccountPasswordProblem(typed))
            return Refuse(kIdWebAccountPassword,
                          "アカウントのパスワードを入力してください。\n"
                          "パスワードは最低6文字必要です。",
                          true);
        if (strcmp(typed, repeated) != 0)
            return Refuse(kIdWebAccountPasswordAgain,
                          "アカウントのパスワードを再入力してください。\n"
                          "パスワードが一致する必要があります。",
                          true);
    }
    const bool administrator = GetRadioCheck(kIdWebAccountAdministrator);
    const bool enabled = GetCheck(kIdWebAccountEnabled);
    // Asked only for an existing account, since adding one cannot take away the last enabled
    // administrator.
    if (existing && !LWebAccountMayChangeRights(key, administrator, enabled))
        return Refuse(kIdWebAccountAdministrator,
                      "最後の有効な管理者アカウントは、無効にすることも権限を変更することも"
                      "できません。");
    // Hashed before anything is written, so a failure here leaves the stored record as it was.
    char hash[kLWebPasswordHashSize] = {};
    if (!keepPassword && !LWebPasswordHash(typed, hash))
        return Refuse(kIdWebAccountPassword, "パスワードを保存できませんでした。", true);
    const std::string profiles = ProfilesText(*this);
    // Shared by both ways of saving. For an existing account it receives the record as stored at
    // that moment, not the copy opened above, so fields this dialog does not set keep their
    // current values.
    const auto write = [&](LRecord& record) {
        // 5.
        record.SetString("DisplayName", name);
        if (!keepPassword)
            record.SetString("Password", hash);
        // 6.
        if (enabled != record.GetBool("Enabled", false)) {
            LOGF("%s%s",
                 enabled ? "以下のアカウントは有効になりました："
                         : "以下のアカウントは無効になりました：",
                 key);
            record.SetString("Enabled", enabled ? "1" : "0");
        }
        // 7.
        record.SetString("Administrator", administrator ? "1" : "0");
        if (administrator)
            record.SetString("Priviligies", "1");
        else if (GetRadioCheck(kIdWebAccountUser))
            record.SetString("Priviligies", "2");
        else if (GetRadioCheck(kIdWebAccountViewOnly))
            record.SetString("Priviligies", "3");
        // 8.
        record.SetString("Profiles", profiles.c_str());
    };
    // 9. A new account is made exclusively; an existing one is written only while it is as
    // the dialog showed it, the check and the writes under the record's one lock.
    if (!existing) {
        write(account);
        if (list.Save(account, true) != kLFileStoreSaved)
            return Refuse(kIdWebAccountEmail, "アカウントを保存できませんでした。");
        return true;
    }
    bool stale = false;
    const bool saved = list.Update(key, [&](LRecord& stored) {
        // A record without any field is no longer there, and counts as changed just like one with
        // another revision.
        if (!stored.GetFields().GetFirst() || LDocumentGetRevision(stored) != m_revision) {
            stale = true;
            return false;
        }
        write(stored);
        // If two dialogs open the account at revision 4, the first save stores 5, and the second
        // one then finds 5 instead of 4 and is refused rather than overwriting the first.
        stored.SetInt64(kLQVRevisionField, m_revision + 1);
        return true;
    });
    // The callback's flag separates a changed record from a failed write, which the bool from
    // Update alone would not tell apart.
    if (stale) {
        LAlert alert(hWindow, LClaimMessage(LClaimState::kChanged, kLWebAccountKindName).c_str(),
                     "アカウントを保存");
        alert.iStyle = kLAlertStyleWarning;
        alert._Run();
        return false;
    }
    if (!saved)
        return Refuse(kIdWebAccountEmail, "アカウントを保存できませんでした。");
    // Keeps the member in step with the revision just stored.
    ++m_revision;
    return true;
}

void LWebAccountDlg::CmHelp() {
    LOpenHelpPage(hWindow, "useraccount");
}

bool LWebAccountDlgOpen(QWidget* parent, const char* key) {
    LWebAccountDlg dialog(key);
    LDialog::OpenGenData gen(kDlgGendlgUSERACCOUNTCaption, kDlgGendlgUSERACCOUNTWidth,
                             kDlgGendlgUSERACCOUNTHeight, DlgGendlgUSERACCOUNT<LDialog>, false);
    const bool saved = dialog.Open(parent, gen);
    return saved;
}
