#pragma once
// The settings sheet's pages of communication: the inventory server, the device sync,
// e-mail and the page of other settings, with their rows in the sheet's page table.

#include "app/desktop/LEmailSendSettingsDlg.h"
#include "app/desktop/LLinkSyncDlg.h"
#include "app/desktop/LOtherPage.h"
#include "app/desktop/LSyncDevicePage.h"
#include "app/desktop/MainDialog.h"
#include "llib/qt/LDialog.h"

#include <vector>

class LCommunicationPages {
public:
    struct Row {
        SETTINGS_PAGE index;
        LEmbeddedPage* page;
        const char* title;
        int width;
        int height;
        LDialogGenData::Builder builder;
    };

    explicit LCommunicationPages(LProfile& business);

    // In page order; the sync page only where the cloud client supports the system.
    std::vector<Row> Rows();

    LLinkSyncDlg inventory;
    LSyncDevicePage syncDevices;
    LEmailSettingsDlg email;
    LOtherPage other;
};
