#pragma once
// Who may do what in the browser: the rules every script of the application's URL table
// carries (the access it needs, whether it needs editing rights, its kind), the check the
// server runs on them before a script, the application's authentication and the one way
// to the session's business.

#include "app/data/LProfile.h"
#include "llib/web/LWebletForm.h"
#include "llib/web/LWebletScripts.h"

#include <memory>

// Flags of a script of the application, beside the server's own.
enum : unsigned {
    // Access: a session only; an enabled account; an enabled account with the right to
    // the session's business (administrators have every business); an administrator.
    kWLAccessSession = 1u * kLWebletScriptApplicationFlags,
    kWLAccessAccount = 2u * kLWebletScriptApplicationFlags,
    kWLAccessBusiness = 3u * kLWebletScriptApplicationFlags,
    kWLAccessAdministrator = 4u * kLWebletScriptApplicationFlags,
    kWLAccessMask = 7u * kLWebletScriptApplicationFlags,
    // View-only accounts are refused before anything is read for writing.
    kWLNeedsEditing = 8u * kLWebletScriptApplicationFlags,
    // Kinds: a page or dialog answers a refusal by sending the browser to the log-on;
    // everything else (AJAX, actions, downloads) with 403.
    kWLKindPage = 0,
    kWLKindDialog = 16u * kLWebletScriptApplicationFlags,
    kWLKindAJAX = 32u * kLWebletScriptApplicationFlags,
    kWLKindAction = 48u * kLWebletScriptApplicationFlags,
    kWLKindDownload = 64u * kLWebletScriptApplicationFlags,
    kWLKindMask = 112u * kLWebletScriptApplicationFlags,
};

// Web account privileges (field "Priviligies").
inline constexpr int kWLPrivilegeAdministrator = 1;
inline constexpr int kWLPrivilegeViewOnly = 3;

// The refusal a view-only account gets for anything that would change a record.
inline constexpr const char* kWLViewOnlyText = "閲覧のみのユーザーは変更できません。";

enum class LWLAccess {
    kAllowed,
    kNoSession,
    // A missing or disabled account, or one without the business: the session ends.
    kAccountRefused,
    kNotAdministrator,
};

// The account and business test of AuthenticateEx without an answer; level is one of
// the access flags. A refused account's session is deleted.
LWLAccess WLCheckAccess(LWebletForm& form, unsigned level);

// The application's authentication: a session, an enabled account and its right to the
// session's business; otherwise the session ends and the browser goes to "logon".
bool AuthenticateEx(LWebletForm& form);
// AuthenticateEx for the AJAX, download and action scripts: a refusal answers 403 (or
// the session-expired page without a session).
bool WLValidateSession(LWebletForm& form);
void WLSessionInvalidPage(LWebletForm& form);

// The session user's account fields (false / 0 without an account).
bool WLIsAdministator(const LWebletForm& form);
// 1 administrator, 2 user, 3 view only; a missing account has no rights (3).
int WLGetPrivileges(const LWebletForm& form);
// Whether the session's user may change records.
bool WLMayEdit(const LWebletForm& form);

// The folder of the session's business: its "profile" when that is the shared data folder
// or a business inside its "MultiBus", the shared data folder when it names none; false
// for anything else. A request's own "profile" is never read.
bool WLSessionBusinessFolder(const LWebletForm& form, char* out);
// The same for a session's "profile" value.
bool WLBusinessFolderOf(const char* profile, char* out);
// The session's business opened for this request; null when the session names none that
// may be opened.
std::unique_ptr<LProfile> WLOpenSessionBusiness(const LWebletForm& form);

// The server's check of every script of the application (installed with the table).
bool WLAppAccessCheck(LWebletForm& form, const LWebletScriptTreeItemTemplated& script);
// 403 with a short text (AJAX, actions) or a script line (a dialog's post).
void WLAnswerForbidden(LWebletForm& form, const char* message);
// 403 with a page holding the message and a link back to the main page.
void WLAnswerForbiddenPage(LWebletForm& form, const char* message);
