// The main window's backup, restore, settings, start-wizard and web-access commands.
// Backup and restore, the settings sheet, the start wizard and web access come with
// their own parts of the program; until then their commands say they are not available.

#include "app/data/LCompanyOptions.h"
#include "app/desktop/MainDialog.h"
#include "app/desktop/MainDialogRules.h"
#include "llib/qt/LNotYetAvailable.h"

void MainDialog::CmBackup() {
    LShowNotYetAvailable(hWindow);
}

void MainDialog::CmRestore() {
    // The repairs (MainDialogRestore.h) follow only a restore that reported success.
    LShowNotYetAvailable(hWindow);
}

bool MainDialog::CmSettings(SETTINGS_PAGE) {
    LShowNotYetAvailable(hWindow);
    return false;
}

void MainDialog::CmSettings() {
    CmSettings(kSettingsPageBusiness);
}

void MainDialog::OpenStartWizard() {
    if (!bStartWizard)
        return;
    bStartWizard = false;
    LCompanyOptions company;
    LOptionRecordOpen(profile, company);
    char name[kLFixedBufferSize];
    company.GetOptionText("Name", name);
    if (name[0])
        TimerSet(kMainTimerTodo, 0);
    else
        TmWizard();
}

void MainDialog::TmWizard() {
    // Until the wizard exists a business without a name starts like a named one.
    TimerSet(kMainTimerTodo, 0);
}

void MainDialog::CmWebControlPanel() {
    LShowNotYetAvailable(hWindow);
}
