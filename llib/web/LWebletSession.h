#pragma once
// The session of a browser: a name/value table in one file per session in "SessionData"
// of the shared data folder, named by the cookie "tallion_sess". The id is "l"
// (remembered) or "s", then 32 hexadecimal digits of 128 random bits; a cookie of any
// other form names no session and touches no file.
//
// Files are 0600 and replaced whole at the flush: the new content goes to a temporary
// file beside the old one and is renamed over it under an exclusive lock held only for
// that write, so readers take no lock and always see a whole file. The flush merges the
// request's own changes into what is on disk then, so two requests of one browser that
// change the session at once both keep their values.
//
// Each session holds a 128-bit token ("csrftoken") that every state-changing request
// must send back.

#include "llib/gen/LHashTable.h"
#include "llib/gen/LString.h"
#include "llib/web/LWebSecrets.h"
#include "llib/web/LWebletForm.h"

#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

inline constexpr const char* kLWebletSessionCookie = "tallion_sess";
inline constexpr const char* kLWebletSessionCsrfKey = "csrftoken";
inline constexpr const char* kLWebletSessionUserKey = "user";
// "l" or "s" and 32 hexadecimal digits.
inline constexpr size_t kLWebletSessionIdLength = 1 + kLWebTokenHexDigits;
// Pruning ages (seconds since the last change); the remembered cookie lives as long.
inline constexpr time_t kLWebletSessionMaxAge = 604800;
inline constexpr time_t kLWebletSessionRememberedMaxAge = 15768000;

class LWebletSessionDataFileBased {
public:
    LWebletSessionDataFileBased() = default;
    LWebletSessionDataFileBased(const LWebletSessionDataFileBased&) = delete;
    LWebletSessionDataFileBased& operator=(const LWebletSessionDataFileBased&) = delete;

    // Reads the session of id; false when the id is not of the session form or names no
    // file. An expired session ends here; pruning the others is not a request's work.
    bool LoadSession(const char* id);
    // A fresh session with a new id and token; its file is written at the flush.
    bool CreateNewSession(bool remember);
    // Forgets the values and removes the file.
    void DeleteSession();

    bool HasSession() const { return !m_path.empty(); }
    const char* GetId() const { return m_id.c_str(); }
    bool IsRemembered() const { return !m_id.empty() && m_id[0] == 'l'; }
    const char* GetParm(const char* name, const char* defaultText = "") const {
        return m_values.GetParm(name, defaultText);
    }
    const char* GetCsrfToken() const { return GetParm(kLWebletSessionCsrfKey); }
    void SetString(const char* name, const char* value);
    void DeleteField(const char* name);
    // Adds item to the value of name, a list of items joined by spaces, of which the latest
    // keep stay. The item joins the list as stored when the changes are written, under the
    // file's lock, so that requests of one session at once each keep theirs.
    void AppendToList(const char* name, const std::string& item, size_t keep);
    // Writes the changes when there are any; false when they could not be written.
    bool FlushSession();

    // What the application found of the session's account earlier in this request, so
    // that it reads the account once: never stored, and forgotten with any change of the
    // session's values.
    struct AccountCheck {
        // The access level granted; 0 when none was recorded.
        unsigned level = 0;
        int privileges = 0;
    };
    const AccountCheck& GetAccountCheck() const { return m_accountCheck; }
    void SetAccountCheck(const AccountCheck& check) { m_accountCheck = check; }

    // Whether text has the form of a session id.
    static bool IsSessionId(const char* text);
    static void GetFolder(char* out);
    // Removes the sessions of user (the "user" value compared exactly), except keepId's.
    static void DeleteUserSessions(const char* user, const char* keepId);
    // Told the values of every session that ends: deleted (log-off, log-on, an account's
    // sessions), pruned, or found expired when loaded; so that what a session left in the
    // businesses goes with it. Set once, before the server starts.
    using EndHook = void (*)(const LHashTableTemplate<char>& values);
    static void SetEndHook(EndHook hook);
    // The values of name of every session that has not ended (none when empty).
    static std::set<std::string> CollectValues(const char* name);
    // Ends the sessions past their age (telling the end hook) and removes the temporary
    // files a crash left; the service runs it on a timer.
    static void PruneEnded();

private:
    LHashTableTemplate<char> m_values;
    // The request's changes by name: a value, or none for a removal.
    std::map<std::string, std::optional<std::string>> m_changes;
    // The items the request adds to list values, by name, and how many of each list stay.
    struct ListAppend {
        std::vector<std::string> items;
        size_t keep = 0;
    };
    std::map<std::string, ListAppend> m_appends;
    std::string m_id;
    std::string m_path;
    bool m_bNew = false;
    AccountCheck m_accountCheck;
};

// The session steps of the connection threads over these files.
class LWebletFileSessionSteps : public LWebletSessionSteps {
public:
    bool LoadSession(LWebletForm& form, const char* id) override;
    void FlushSession(LWebletForm& form) override;
    bool IsChangeAllowed(const LWebletForm& form) override;
};

// The request's session object, made empty when it has none (for a log-on).
LWebletSessionDataFileBased& LWebletFormSession(LWebletForm& form);
// The request has a loaded or new session.
bool LWebletHasSession(const LWebletForm& form);

// A state change sent by the browser of this server: when it sends Origin, that is this
// server's own ("http(s)://" and the Host header).
bool LWebletIsOriginAllowed(const LWebletForm& form);
// A POST with the session's token, in the field "csrftoken" or the header
// "X-Tallion-CSRF", from this server's origin.
bool LWebletIsSessionTokenValid(const LWebletForm& form);

// The session cookie's header line for the request's session (Max-Age for a
// remembered one, Secure over TLS); an empty id clears the cookie.
void LWebletSetSessionCookie(LWebletForm& form, const char* id);
// The double-submit cookie of the forms that run without a session.
inline constexpr const char* kLWebletFormCookie = "tallion_form";
// Sets a new double-submit value in the cookie and answers it for the form; a valid
// one the browser already holds is kept.
void LWebletSetFormToken(LWebletForm& form, char (&token)[kLWebTokenSize]);
// A POST whose field "csrftoken" equals its double-submit cookie, from this origin.
bool LWebletIsFormTokenValid(const LWebletForm& form);
