#pragma once
// The settings page "在庫": the out-of-stock warning, and the link to an inventory server
// on the local network: its access code, address and port and this business's warehouse.
// The warehouse list can be fetched, an item update run at once, and both sync requests
// are tried in test mode, with the connection as typed, when the sheet checks its pages,
// before any page saves.

#include "llib/qt/LEmbeddedWindow.h"

class LProfile;
struct LinkSyncConnection;

inline constexpr int kIdLinkSyncWarnAboutQty = 10001;
inline constexpr int kIdLinkSyncEnabled = 10003;
inline constexpr int kIdLinkSyncAuthKey = 10005;
inline constexpr int kIdLinkSyncAddress = 10007;
inline constexpr int kIdLinkSyncPort = 10009;
inline constexpr int kIdLinkSyncLocation = 10011;
inline constexpr int kIdLinkSyncLocationRequest = 10016;
inline constexpr int kIdLinkSyncUpdate = 10017;

class LLinkSyncDlg : public LEmbeddedPage {
public:
    explicit LLinkSyncDlg(LProfile& business);
    ~LLinkSyncDlg() override;

    void InitDialog() override;
    bool CmCheck() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    // Validates the access code, address, port and (when required) the location, with a
    // bubble tip at the first that fails; saving writes the four connection fields.
    bool ValidateClientInput(bool requireLocation, bool save);
    void CmLinkSyncHandleCheckbox();
    void CmLinkSyncLocationRequest();
    void CmLinkSyncUpdate();

private:
    // ValidateClientInput that also gives back the connection as typed.
    bool ReadClientInput(bool requireLocation, bool save, LinkSyncConnection& typed);
    // What a test request came to: it worked, or it failed and the user chose.
    enum class TestOutcome { kPassed, kSaveAnyway, kChangeSettings };
    // Runs one of the link-sync client's requests in test mode over the typed connection.
    template <class Data>
    TestOutcome TestRequest(const LinkSyncConnection& typed, const char* caption,
                            const char* failureCaption);

    LProfile& m_business;
    // CmCheck passed and nothing was asked since: CmOk saves without testing again.
    bool m_bChecked = false;
};
