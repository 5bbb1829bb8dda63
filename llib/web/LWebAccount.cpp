#include "llib/web/LWebAccount.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LKeptFileTexts.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/net/LEmailBackground.h"
#include "llib/web/LWebAccountIndex.h"
#include "llib/web/LWebSecrets.h"
#include "llib/web/LWebletSession.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr const char* kPassword = "Password";
constexpr const char* kFailTime = "LogonFailTime";
constexpr const char* kFailures = "LogonFailures";
constexpr const char* kTokenHash = "ResetTokenHash";
constexpr const char* kTokenExpires = "ResetTokenExpires";
constexpr const char* kResetMailTime = "ResetMailTime";

std::atomic<std::vector<LWebLinkOrigin> (*)()> gLinkOrigins{nullptr};

// Account files as they were read, while the change notices name no change of them: every
// request checks its account, and one disabled, changed, removed or replaced by any process
// on this machine is read again at the next.
constexpr size_t kReadAccountsKept = 256;
constexpr size_t kReadAccountsBytes = 1u << 20;
LKeptFileTexts gReadAccounts(kReadAccountsKept, kReadAccountsBytes);

// The account stored under key, from its file's text kept while unchanged.
bool OpenKept(const LFileStoreListBase& list, const char* key, LWebAccount& account) {
    std::string path;
    if (list.IsStaged() || !list.MakeRecordPath(path, key))
        return false;
    const size_t name = path.rfind('/');
    if (name == std::string::npos)
        return false;
    std::string text;
    time_t modified = 0;
    if (!gReadAccounts.Read(path.substr(0, name), path.c_str() + name + 1, text, modified))
        return false;
    LStringLongTemplate<char> content;
    content.Append(text.c_str(), text.size());
    list.OpenAlwaysFrom(account, key, &content);
    return true;
}

bool IsEnabledAdministrator(const LRecord& record) {
    return record.GetBool("Enabled", false) && record.GetBool("Administrator", false);
}

// Enabled administrators other than key.
int OtherEnabledAdministrators(const char* key) {
    LFileStoreListBase list = LWebAccountGetList();
    LWebAccount account;
    int count = 0;
    std::unique_ptr<LFileStoreIteratorBase> walk(list.CreateIteratorBase(account));
    for (; account.IsBound(); walk->Next(account))
        if (strcmp(account.GetPrimaryKey(), key) != 0 && IsEnabledAdministrator(account))
            ++count;
    return count;
}

size_t CountCharacters(const char* text) {
    size_t count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if ((*p & 0xC0) != 0x80)
            ++count;
    return count;
}

// The lock-out rule over a record's fields (see LWebAccount::ValidateLogon).
int ValidateLogonFields(LRecord& record, const char* password, time_t now) {
    const long long failTime = record.GetInt64(kFailTime, 0);
    const int failures = record.GetInt(kFailures, 0);
    const bool withinWindow = now - failTime <= kLWebLogonFailWindowSeconds;
    // A locked account costs the verification every other answer costs: the time tells
    // nothing about the account.
    if (withinWindow && failures > kLWebLogonMaxFailures) {
        LWebPasswordVerifyNothing(password);
        return kLWebLogonLockedOut;
    }
    char stored[kLFixedBufferSize];
    record.GetString(kPassword, "", stored);
    if (!LWebPasswordVerify(stored, password)) {
        record.SetInt64(kFailTime, now);
        record.SetInt(kFailures, withinWindow ? failures + 1 : 1);
        return kLWebLogonWrongPassword;
    }
    record.SetInt64(kFailTime, 0);
    record.SetInt(kFailures, 0);
    // Older data kept the password itself: from now on only its hash.
    char hash[kLWebPasswordHashSize];
    if (!LWebIsPasswordHash(stored) && LWebPasswordHash(password, hash))
        record.SetString(kPassword, hash);
    return record.GetBool("Enabled", false) ? kLWebLogonAccepted : kLWebLogonDisabled;
}

} // namespace

LFileStoreListBase LWebAccountGetList() {
    // The store is made for each use: its folder follows the user's data folder.
    // (Its folder is made when it is missing.)
    const LFileStoreDataStoreAppFolder store;
    return LFileStoreListBase(store, kLWebAccountsList);
}

void LWebAccount::GetAccountEmail(char* out) const {
    utf8strlcpy(out, GetPrimaryKey(), kLFixedBufferSize);
}

bool LWebAccount::SetAccountPassword(const char* password) {
    char hash[kLWebPasswordHashSize];
    if (!LWebPasswordHash(password, hash))
        return false;
    SetString(kPassword, hash);
    return true;
}

int LWebAccount::ValidateLogon(const char* password, time_t now) {
    return ValidateLogonFields(*this, password, now);
}

void LWebAccountNormaliseKey(const char* email, char* out) {
    char key[kLFixedBufferSize];
    utf8strlcpy(key, email ? email : "", sizeof key);
    LStringTrimWhiteSpace(key);
    for (char* p = key; *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    utf8strlcpy(out, key, kLFixedBufferSize);
}

bool LWebAccountFindKey(const char* email, char* out) {
    char key[kLFixedBufferSize];
    LWebAccountNormaliseKey(email, key);
    return LWebAccountIndexFind(LWebAccountGetList().GetListFolder(), key, out);
}

bool LWebAccountOpen(const char* email, LWebAccount& account) {
    // Asked several times a request: the lower-cased key is read straight away, and only
    // an account stored before keys were lower-cased is looked for.
    char key[kLFixedBufferSize];
    LWebAccountNormaliseKey(email, key);
    if (!key[0])
        return false;
    const LFileStoreListBase list = LWebAccountGetList();
    return OpenKept(list, key, account) ||
           (LWebAccountFindKey(email, key) && list.Open(account, key));
}

int LWebAccountValidateLogon(const char* email, const char* password) {
    char key[kLFixedBufferSize];
    if (strlen(password) > kLWebPasswordMaxBytes)
        return kLWebLogonWrongPassword;
    if (!LWebAccountFindKey(email, key)) {
        LWebPasswordVerifyNothing(password);
        return kLWebLogonNoAccount;
    }
    int result = kLWebLogonNoAccount;
    const time_t now = LClockGetTime();
    const bool updated = LWebAccountGetList().Update(key, [&](LRecord& record) {
        if (!record.TestFieldExists(kPassword) && !record.TestFieldExists("Enabled"))
            return false;
        result = ValidateLogonFields(record, password, now);
        return result != kLWebLogonLockedOut;
    });
    if (!updated && result != kLWebLogonLockedOut) {
        if (result == kLWebLogonNoAccount)
            LWebPasswordVerifyNothing(password);
        else
            LOGERRORF("Web アカウントのログオン記録を保存できません。");
        return result == kLWebLogonAccepted ? kLWebLogonWrongPassword : result;
    }
    return result;
}

const char* LWebAccountPasswordProblem(const char* password) {
    if (!password || !*password)
        return "パスワードが必要です。パスワードを入力してください。";
    if (strlen(password) > kLWebPasswordMaxBytes)
        return "パスワードが長すぎます。1,024 バイト以内で入力してください。";
    if (CountCharacters(password) < kLWebPasswordMinCharacters)
        return "アカウントのパスワードは6文字以上でなければなりません。";
    return nullptr;
}

bool LWebAccountIsLastEnabledAdministrator(const char* key) {
    LWebAccount account;
    if (!LWebAccountGetList().Open(account, key) || !IsEnabledAdministrator(account))
        return false;
    return OtherEnabledAdministrators(key) == 0;
}

bool LWebAccountMayChangeRights(const char* key, bool administrator, bool enabled) {
    return (administrator && enabled) || !LWebAccountIsLastEnabledAdministrator(key);
}

bool LWebAccountDelete(const char* email) {
    char key[kLFixedBufferSize];
    if (!email || !*email || !LWebAccountFindKey(email, key) ||
        LWebAccountIsLastEnabledAdministrator(key))
        return false;
    if (!LWebAccountGetList().Delete(key))
        return false;
    LWebletSessionDataFileBased::DeleteUserSessions(key, nullptr);
    return true;
}

bool LWebAccountChangePassword(const char* email, const char* password, const char* keepSessionId) {
    char key[kLFixedBufferSize];
    char hash[kLWebPasswordHashSize];
    if (LWebAccountPasswordProblem(password) || !LWebAccountFindKey(email, key) ||
        !LWebPasswordHash(password, hash))
        return false;
    const bool changed = LWebAccountGetList().Update(key, [&](LRecord& record) {
        if (!record.TestFieldExists(kPassword) && !record.TestFieldExists("Enabled"))
            return false;
        record.SetString(kPassword, hash);
        record.DeleteField(kTokenHash);
        record.DeleteField(kTokenExpires);
        return true;
    });
    if (changed)
        LWebletSessionDataFileBased::DeleteUserSessions(key, keepSessionId);
    return changed;
}

void LWebAccountSetLinkOrigins(std::vector<LWebLinkOrigin> (*origins)()) {
    gLinkOrigins = origins;
}

bool LWebAccountRequestPasswordReset(const char* email, std::function<void(bool sent)> onSettled) {
    char key[kLFixedBufferSize];
    if (!LWebAccountFindKey(email, key))
        return false;
    const auto origins = gLinkOrigins.load();
    const std::vector<LWebLinkOrigin> links = origins ? origins() : std::vector<LWebLinkOrigin>();
    if (links.empty()) {
        LOGWARNF("パスワードのリセットのメールを送れません: Web サーバーのアドレスがありません。");
        return false;
    }
    char token[kLWebTokenSize];
    if (!LWebRandomToken(token))
        return false;
    char tokenHash[65];
    LWebSHA256Hex(token, tokenHash);
    const time_t now = LClockGetTime();
    bool send = false;
    LWebAccountGetList().Update(key, [&](LRecord& record) {
        const long long lastMail = record.GetInt64(kResetMailTime, 0);
        if (!record.GetBool("Enabled", false) ||
            (now >= lastMail && now - lastMail < kLWebResetMailIntervalSeconds))
            return false;
        record.SetString(kTokenHash, tokenHash);
        record.SetInt64(kTokenExpires, now + kLWebResetTokenLifeSeconds);
        send = true;
        return true;
    });
    if (!send)
        return false;
    LStringLongTemplate<char> body;
    body.Append("Tallion 請求書作成ソフトのパスワードをリセットするには、1 時間以内に次のリンクを"
                "開いて新しいパスワードを設定してください:\n\n");
    for (const LWebLinkOrigin& link : links)
        body.tsprintfappend("%s:\n    %s/resetpassword?account=%U&token=%s\n\n", link.label.c_str(),
                            link.origin.c_str(), key, token);
    body.Append("お心当たりがない場合は、このメールを破棄してください。パスワードは変更されていませ"
                "ん。\n");
    // Only a mail that left counts against the account's 15 minutes.
    auto settled = [account = std::string(key), onSettled = std::move(onSettled)](bool sent) {
        if (sent)
            LWebAccountGetList().Update(account.c_str(), [](LRecord& record) {
                // An account removed meanwhile stays removed.
                if (!record.GetBool("Enabled", false))
                    return false;
                record.SetInt64(kResetMailTime, LClockGetTime());
                return true;
            });
        if (onSettled)
            onSettled(sent);
    };
    LSendEmailBackground(key, "Tallion 請求書作成ソフト: パスワードのリセット", key, body.c_str(),
                         nullptr, 0, false, std::move(settled));
    return true;
}

bool LWebAccountIsResetTokenValid(const char* email, const char* token) {
    LWebAccount account;
    if (!LWebIsToken(token) || !LWebAccountOpen(email, account) || !account.IsEnabled())
        return false;
    char stored[kLFixedBufferSize];
    char tokenHash[65];
    account.GetString(kTokenHash, "", stored);
    LWebSHA256Hex(token, tokenHash);
    return stored[0] && LWebEqualConstantTime(stored, tokenHash) &&
           LClockGetTime() < account.GetInt64(kTokenExpires, 0);
}

bool LWebAccountResetPassword(const char* email, const char* token, const char* password) {
    char key[kLFixedBufferSize];
    char hash[kLWebPasswordHashSize];
    if (!LWebIsToken(token) || LWebAccountPasswordProblem(password) ||
        !LWebAccountFindKey(email, key) || !LWebPasswordHash(password, hash))
        return false;
    char tokenHash[65];
    LWebSHA256Hex(token, tokenHash);
    const time_t now = LClockGetTime();
    bool reset = false;
    LWebAccountGetList().Update(key, [&](LRecord& record) {
        char stored[kLFixedBufferSize];
        record.GetString(kTokenHash, "", stored);
        if (!record.GetBool("Enabled", false) || !stored[0] ||
            !LWebEqualConstantTime(stored, tokenHash) || now >= record.GetInt64(kTokenExpires, 0))
            return false;
        record.SetString(kPassword, hash);
        record.DeleteField(kTokenHash);
        record.DeleteField(kTokenExpires);
        record.SetInt64(kFailTime, 0);
        record.SetInt(kFailures, 0);
        reset = true;
        return true;
    });
    if (reset)
        LWebletSessionDataFileBased::DeleteUserSessions(key, nullptr);
    return reset;
}
