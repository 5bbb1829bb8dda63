#pragma once
// The settings page "その他": the fax settings button, the CSV encoding, the restriction
// of the program to administrators and listed users (only an administrator changes it),
// the business's payment methods and the question about saving before a preview.

#include "llib/qt/LEmbeddedWindow.h"

class LProfile;

inline constexpr int kIdOtherFaxSettings = 10002;
inline constexpr int kIdOtherCSVUTF8 = 10004;
inline constexpr int kIdOtherCSVWithBOM = 10005;
inline constexpr int kIdOtherAllowedOnly = 10007;
inline constexpr int kIdOtherAllowedUsers = 10009;
inline constexpr int kIdOtherAllowedUsersLabel = 10010;
inline constexpr int kIdOtherPaymentMethods = 10013;
inline constexpr int kIdOtherPromptSaveOnPreview = 10015;

class LOtherPage : public LEmbeddedPage {
public:
    // The administrator flag is the running user's rights, fixed when the page is made.
    explicit LOtherPage(LProfile& business);
    LOtherPage(LProfile& business, bool administrator);
    ~LOtherPage() override;

    void InitDialog() override;
    bool CmCheck() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

private:
    LProfile& m_business;
    const bool m_bAdministrator;
};
