/*
 * Owns the communication pages and pairs each with its title, size and layout builder for the
 * settings sheet.
 */
#include "app/desktop/LCommunicationPages.h"

#include "app/layouts/DlgGendlgEMAIL.h"
#include "app/layouts/DlgGendlgLINKSYNC.h"
#include "app/layouts/DlgGendlgOTHER.h"
#include "app/layouts/DlgGendlgSYNCDEVICES.h"
#include "llib/net/LDropBox.h"

LCommunicationPages::LCommunicationPages(LProfile& business)
    : inventory(business), syncDevices(business), other(business) {}

// The rows point at this object's own pages, so it must stay in place and outlive their use. The
// order of the pushes is the page order.
std::vector<LCommunicationPages::Row> LCommunicationPages::Rows() {
    std::vector<Row> rows = {
        {kSettingsPageInventory, &inventory, "在庫", kDlgGendlgLINKSYNCWidth,
         kDlgGendlgLINKSYNCHeight, DlgGendlgLINKSYNC<LDialog>},
    };
    // syncDevices is constructed either way; without support it simply gets no row, and the later
    // rows move up.
    if (LDropBox::IsOSSupported())
        rows.push_back({kSettingsPageSyncDevices, &syncDevices, "デバイスを同期",
                        kDlgGendlgSYNCDEVICESWidth, kDlgGendlgSYNCDEVICESHeight,
                        DlgGendlgSYNCDEVICES<LDialog>});
    rows.push_back({kSettingsPageEmail, &email, kDlgGendlgEMAILCaption, kDlgGendlgEMAILWidth,
                    kDlgGendlgEMAILHeight, DlgGendlgEMAIL<LDialog>});
    rows.push_back({kSettingsPageOther, &other, "その他", kDlgGendlgOTHERWidth,
                    kDlgGendlgOTHERHeight, DlgGendlgOTHER<LDialog>});
    return rows;
}
