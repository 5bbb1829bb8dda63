#pragma once
// The "Webアクセス" page of the settings sheet: browser access from the local network (the
// server then listens on every interface; off, only on this computer), the address to
// give to browsers, the routing status, and the web accounts (add, remove, edit, enable).
// The check boxes act at once; the accounts' check marks are written by CmOk. Access from
// the internet is offered only over the server's TLS, after a question.

#include "llib/qt/LEmbeddedWindow.h"
#include "llib/qt/LListViewHandlers.h"

inline constexpr int kIdWebAccessLocal = 10002;
inline constexpr int kIdWebAccessLocalLabel = 10006;
inline constexpr int kIdWebAccessLocalLink = 10007;
inline constexpr int kIdWebAccessPublic = 10009;
inline constexpr int kIdWebAccessPublicLabel = 10013;
inline constexpr int kIdWebAccessPublicLink = 10014;
inline constexpr int kIdWebAccessWizard = 10016;
inline constexpr int kIdWebAccessStatusLabel = 10018;
inline constexpr int kIdWebAccessStatus = 10019;
inline constexpr int kIdWebAccessHelpLabel = 10021;
inline constexpr int kIdWebAccessHelpLink = 10022;
inline constexpr int kIdWebAccessAdvanced = 10024;
inline constexpr int kIdWebAccessUsers = 10028;
inline constexpr int kIdWebAccessUserAdd = 10030;
inline constexpr int kIdWebAccessUserRemove = 10031;
inline constexpr int kIdWebAccessUserEdit = 10032;
inline constexpr int kCmWebAccessUserDoubleClick = 12412;
inline constexpr int kCmWebAccessUserSelected = 12413;
inline constexpr int kCmWebAccessUserChecked = 12414;

class LWebRoutingPage : public LEmbeddedPage, public LListViewSorter {
public:
    LWebRoutingPage();
    ~LWebRoutingPage() override;

    void InitDialog() override;
    void DestroyDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void CmHelp() override;
    void Command(int id, int detail) override;

    void UpdateUI();
    void InitHyperLinks();
    void InitUsersList();
    // Asks before switching on (makes the certificate when missing); a certificate that
    // does not load leaves internet access off, with its message.
    void CmInternetAccess(bool on);
    // Has the service delete the router's mapping and waits for its answer.
    void SwitchInternetAccessOff();
    // Tells, in the status, the names an operator's certificate does not cover.
    void TellNamesNotCovered();
    void CmUserAdd();
    void CmUserRemove();
    void CmUserSettings();
    void CmUserCheckChanged() {}
};

class QWidget;

// The service runs the routing wizard: a new request with the wizard asked for (the request
// goes with the next web settings change), and the wait for its answer in a progress
// dialog; false (with the stored error of an unfinished wizard) when it did not succeed or
// no service is connected. The wait of a switch-off (off) is for the router's port to
// close, and stores no error.
long LWebRoutingAskWizard();
bool LWebRoutingGuiWaitForService(QWidget* parent, long request, bool off = false);
// Both, with the change sent to the service.
bool LWebRoutingGuiAutoConfigureRun(QWidget* parent);
// The routing run's stored error, shown once (on the service's notice 0x100000C); true.
bool LWebRoutingGuiRun(QWidget* parent);
