#pragma once
// Web user accounts: one record per user in the list "Accounts" of the "Shared" store,
// keyed by the lower-cased e-mail address. Passwords are kept only as Argon2id strings;
// an older plain value is accepted once and replaced by its hash. The rules every
// account page follows (keys, passwords, the last administrator) live here once.

#include "llib/gen/LFileStore.h"
#include "llib/gen/LRecord.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kLWebAccountsList = "Accounts";
// What the editors' messages call an account. Each save from an editor (the desktop's
// account dialog, the browser's user page) moves the account's "Revision" one up, and an
// editor that opened an older one writes nothing.
inline constexpr const char* kLWebAccountKindName = "アカウント";
inline constexpr size_t kLWebPasswordMinCharacters = 6;
// Wrong passwords in a row that lock an account, the window between them and the lock.
inline constexpr int kLWebLogonMaxFailures = 5;
inline constexpr time_t kLWebLogonFailWindowSeconds = 1199;
// One reset mail per account in this time; a reset link lives this long.
inline constexpr time_t kLWebResetMailIntervalSeconds = 900;
inline constexpr time_t kLWebResetTokenLifeSeconds = 3600;

enum LWebLogonResult : int {
    kLWebLogonAccepted = 0,
    kLWebLogonWrongPassword = 1,
    kLWebLogonNoAccount = 2,
    kLWebLogonLockedOut = 3,
    // The right password of a disabled account.
    kLWebLogonDisabled = 4,
};

// The list "Accounts" of the "Shared" store.
LFileStoreListBase LWebAccountGetList();

class LWebAccount : public LRecord {
public:
    void GetAccountEmail(char* out) const;
    // Stores the password's hash; false when it could not be made.
    bool SetAccountPassword(const char* password);
    bool IsEnabled() const { return GetBool("Enabled", false); }
    bool IsAdministrator() const { return GetBool("Administrator", false); }
    // 1 administrator, 2 user, 3 view only.
    int GetPrivileges() const { return GetInt("Priviligies", 3); }

    // The lock-out rule and the password check on this record's fields, at now; the
    // counters (and an older plain password, replaced by its hash) are changed in the
    // record, which the caller saves.
    int ValidateLogon(const char* password, time_t now);
};

// The address as a key: blanks trimmed, ASCII letters lower-cased (259 bytes at most).
void LWebAccountNormaliseKey(const char* email, char* out);
// The key of the stored account of email: the lower-cased key, or an older key that
// differs only in letter case; false when there is none. Found through the accounts' index
// (LWebAccountIndex.h), in the same time whether there is one or not.
bool LWebAccountFindKey(const char* email, char* out);
bool LWebAccountOpen(const char* email, LWebAccount& account);

// Checks the password and updates the counters under the record's lock: a
// LWebLogonResult. An unknown address costs one verification too.
int LWebAccountValidateLogon(const char* email, const char* password);

// The message for a password that may not be set (empty, shorter than six characters,
// longer than 1,024 bytes), or null. The password is trimmed by the caller.
const char* LWebAccountPasswordProblem(const char* password);
// Whether key is the only enabled administrator.
bool LWebAccountIsLastEnabledAdministrator(const char* key);
// Whether the account of key may become one with these rights: the last enabled
// administrator is never demoted or disabled.
bool LWebAccountMayChangeRights(const char* key, bool administrator, bool enabled);
// Deletes the account; false for an empty address, an unknown account or the last
// enabled administrator.
bool LWebAccountDelete(const char* email);

// Sets the password (hash) under the record's lock, clears a reset token and ends the
// account's other sessions (all when keepSessionId is null).
bool LWebAccountChangePassword(const char* email, const char* password, const char* keepSessionId);

// An address under which browsers reach this server, as a link's start
// ("http://192.168.1.5:1096"), and what it is for ("ローカルネットワーク").
struct LWebLinkOrigin {
    std::string label;
    std::string origin;
};
// Where the links of the reset mail lead: the server's own configured addresses, never the
// Host a request named. Set once by the application before the server starts.
void LWebAccountSetLinkOrigins(std::vector<LWebLinkOrigin> (*origins)());

// Lost password: for an enabled account whose last reset mail left 15 minutes ago or more,
// stores a new one-time token (as its SHA-256, one hour) and queues a mail with the link to
// "resetpassword" on each of the server's addresses; false when it queued none. The mail's
// leaving is stored in the account (the 15 minutes count from there), then onSettled is
// told, as the mail queue tells it (LEmailBackground.h). The lost-password page hands it
// over to LWebPasswordResets.h.
bool LWebAccountRequestPasswordReset(const char* email, std::function<void(bool sent)> onSettled);
// Whether token is the account's current reset token.
bool LWebAccountIsResetTokenValid(const char* email, const char* token);
// Sets the new password when token is valid, which uses the token up.
bool LWebAccountResetPassword(const char* email, const char* token, const char* password);
