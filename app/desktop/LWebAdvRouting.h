#pragma once
// The advanced routing dialog of the web access page: the local port and how the local
// address is shown, the public port and address (detected, given, or a domain name), and
// the connection test of the public port. Any change marks the configuration untested.

#include "llib/qt/LDialog.h"

class QWidget;

inline constexpr int kIdAdvRoutingLocalPort = 102;
inline constexpr int kIdAdvRoutingLocalMode = 105;
inline constexpr int kIdAdvRoutingLocalAddress = 109;
inline constexpr int kIdAdvRoutingPublicPort = 111;
inline constexpr int kIdAdvRoutingPublicMode = 114;
inline constexpr int kIdAdvRoutingPublicAddress = 116;
inline constexpr int kIdAdvRoutingTest = 120;
inline constexpr int kCmAdvRoutingLocalMode = 1130;
inline constexpr int kCmAdvRoutingPublicMode = 1131;

class LWebAdvRouting : public LDialog {
public:
    void InitDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    void UpdateUI();
    bool CmTestConnection();

private:
    void CmPublicModeChanged();
    // Port 21 asks first; false when the operator stays in the dialog.
    bool ConfirmPort(int port);
};

// Runs the dialog over parent; true when it closed with OK.
bool LWebRoutingOpenAdvancedRoutingDialog(QWidget* parent);
