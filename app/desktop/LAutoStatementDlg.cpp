/*
 * Maps three radio buttons onto two flags, e-mail and print, and keeps the pair in the user
 * settings between runs. InitDialog reads the stored pair and ticks the matching button; CmOk
 * turns the ticked button back into the pair and stores it. The flags are references to the
 * caller's variables, so both steps write straight into them.
 */
#include "app/desktop/LAutoStatementDlg.h"

#include "app/layouts/DlgGendlgAUTOSTATEMENT.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kEmailKey = "AutoStatementEmail";
constexpr const char* kPrintKey = "AutoStatementPrint";

// On unless the value begins with "0".
bool SettingOn(const char* key) {
    char value[kLFixedBufferSize];
    _LUserSettingGetString(kSection, key, "", value);
    return value[0] != '0';
}

} // namespace

void LAutoStatementDlg::InitDialog() {
    // This already overwrites the caller's flags, so after a cancel they hold the stored choice
    // and only the return value tells OK from cancel.
    m_email = SettingOn(kEmailKey);
    m_print = SettingOn(kPrintKey);
    if (m_email && m_print)
        SetRadioCheck(kIdAutoStatementEmailOrPrint, true);
    else if (m_print)
        SetRadioCheck(kIdAutoStatementPrint, true);
    else if (m_email)
        SetRadioCheck(kIdAutoStatementEmail, true);
}

bool LAutoStatementDlg::CmOk() {
    if (GetRadioCheck(kIdAutoStatementEmailOrPrint)) {
        m_email = m_print = true;
    } else if (GetRadioCheck(kIdAutoStatementPrint)) {
        m_email = false;
        m_print = true;
    } else if (GetRadioCheck(kIdAutoStatementEmail)) {
        m_email = true;
        m_print = false;
    }
    LUserSettingSetString(kSection, kEmailKey, m_email ? "1" : "0");
    LUserSettingSetString(kSection, kPrintKey, m_print ? "1" : "0");
    return true;
}

void LAutoStatementDlg::CmHelp() {
    LOpenHelpPage(hWindow, "autostatement");
}

bool LAutoStatementDlgRun(QWidget* parentView, bool& email, bool& print) {
    LAutoStatementDlg dialog(email, print);
    LDialog::OpenGenData gen(kDlgGendlgAUTOSTATEMENTCaption, kDlgGendlgAUTOSTATEMENTWidth,
                             kDlgGendlgAUTOSTATEMENTHeight, DlgGendlgAUTOSTATEMENT<LDialog>, false);
    return dialog.Open(parentView, gen);
}
