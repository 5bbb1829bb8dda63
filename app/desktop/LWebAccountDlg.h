#pragma once
// The web account dialog of the web access page: adds an account (keyed by its lower-cased
// e-mail address) or edits one. A password is never shown: both password fields start
// empty, and for an existing account both left empty keep the stored hash.

#include "llib/qt/LDialog.h"

class QWidget;

inline constexpr int kIdWebAccountName = 102;
inline constexpr int kIdWebAccountEmail = 104;
inline constexpr int kIdWebAccountPassword = 106;
inline constexpr int kIdWebAccountPasswordAgain = 108;
inline constexpr int kIdWebAccountEnabled = 110;
inline constexpr int kIdWebAccountAdministrator = 112;
inline constexpr int kIdWebAccountUser = 113;
inline constexpr int kIdWebAccountViewOnly = 114;
inline constexpr int kIdWebAccountBusinesses = 116;

class LWebAccountDlg : public LDialog {
public:
    // key: the account's e-mail address, empty for a new account.
    explicit LWebAccountDlg(const char* key);

    void InitDialog() override;
    void DestroyDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void CmCheckUserProfiles();

private:
    bool Refuse(int id, const char* text, bool clearPasswords = false);

    char m_szKey[kLFixedBufferSize] = {};
    // The account's revision as the dialog showed it.
    long long m_revision = 0;
};

// Runs the dialog over parent; true when it closed with OK (the account was saved).
bool LWebAccountDlgOpen(QWidget* parent, const char* key);
