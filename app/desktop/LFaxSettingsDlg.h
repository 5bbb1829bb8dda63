#pragma once
// The fax settings: the domain of the e-mail-to-fax gateway. A fax to number N goes by
// e-mail to N, "@" and this domain (user setting "Fax"/"Gateway").

#include "llib/qt/LDialog.h"

class QWidget;

inline constexpr int kIdFaxSettingsIntroduction = 103;
inline constexpr int kIdFaxSettingsGateway = 107;
inline constexpr int kIdFaxSettingsGatewaysLink = 109;

class LFaxSettingsDlg : public LDialog {
public:
    void InitDialog() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
};

// Runs the dialog over the parent view; true when it was closed with OK.
bool LFaxSettingsDialogOpen(QWidget* parentView);
