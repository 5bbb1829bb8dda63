// The four communication pages of the sheet, the e-mail settings alone in their dialog
// and the fax settings, grabbed for review with their Japanese texts.
#include "app/desktop/LEmailSendSettingsDlg.h"
#include "app/desktop/LFaxSettingsDlg.h"
#include "llib/net/LEmail.h"
#include "llib/qt/LEmbeddedSheet.h"
#include "tests/app/desktop/communication/CommunicationTestSupport.h"

namespace tallion_test {
namespace {

// The settings are stored before any window opens, since the e-mail page shows what is stored.
// UseSMTPHost at 1 with SendDirect at 0 picks the SMTP route, the one on which the server's rows
// are enabled.
TEST_F(CommunicationTest, CommunicationScreens) {
    LUserSettingSetString("Email", "UseSMTPHost", "1");
    LUserSettingSetString("Email", "SendDirect", "0");
    LUserSettingSetString("Email", "MailSMTPHost", "smtp.example.com:587");
    LUserSettingSetString("Email", "SMTPUserName", "info@example.com");
    // Stored through the password call, the counterpart of the LUserSettingGetPassword that the
    // fixture reads with.
    LUserSettingSetPassword("Email", "SMTPPassword", "secret");
    LUserSettingSetString("Email", "ReplyToEmail", "info@example.com");
    LUserSettingSetString("Email", "UseSSL", "1");
    // Each title must equal both the sheet's title and the page's szTitle, or OnPage reports a
    // failure.
    const struct {
        int page;
        const char* title;
        const char* name;
    } pages[] = {
        {kSettingsPageInventory, "在庫", "sheet_inventory"},
        {kSettingsPageSyncDevices, "デバイスを同期", "sheet_sync_devices"},
        {kSettingsPageEmail, "電子メール", "sheet_email"},
        {kSettingsPageOther, "その他", "sheet_other"},
    };
    // A sheet is opened for each page, and the steps must close it themselves: OnPage presses
    // Cancel only when it finds no page.
    for (const auto& page : pages)
        OnPage(page.page, page.title, [&](UserSteps&, UserSteps& sheet) {
            Grab(sheet, page.name);
            sheet.Press(kCmCancel);
        });

    // Registered before Run, which opens the dialog these steps act on.
    Kit().When("電子メール", [](UserSteps& dialog) {
        Grab(dialog, "email_dialog");
        dialog.Press(kCmCancel);
    });
    Kit().Run([&] { return LEmailSendSettingsDialogOpen(Kit().HostView()); });

    LUserSettingSetString("Fax", "Gateway", "fax.example.com");
    Kit().When("Fax設定", [](UserSteps& dialog) {
        Grab(dialog, "fax_settings");
        dialog.Press(kCmCancel);
    });
    Kit().Run([&] { return LFaxSettingsDialogOpen(Kit().HostView()); });
}

} // namespace
} // namespace tallion_test
