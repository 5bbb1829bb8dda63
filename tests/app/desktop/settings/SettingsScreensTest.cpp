// The settings sheet on each of its pages, a sample preview, the quick-start wizard's
// pages, the business chooser and the two currency dialogs, grabbed for review with their
// Japanese texts.
#include "app/desktop/LCurrencyDialogs.h"
#include "app/desktop/LInvoiceLayoutPage.h"
#include "app/desktop/LMultipleBusinessDlg.h"
#include "app/desktop/LStartWizard.h"
#include "app/layouts/DlgGendlgCHANGECURRENCY.h"
#include "app/layouts/DlgGendlgMULTIBUSINESS.h"
#include "app/layouts/DlgGendlgMULTICURRENCIES.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"

namespace tallion_test {
namespace {

TEST_F(SettingsTest, SettingsScreens) {
    MakeRecord("Misc", "Company",
               {{"Name", "山田商店"},
                {"Address", "東京都千代田区丸の内1-1-1"},
                {"Contact", "03-1234-5678"}});
    OpenSheet(kSettingsPageBusiness, [&](OptionsSheet& sheet, UserSteps& steps) {
        const char* names[] = {"sheet_business", "sheet_logo", "sheet_regional", "sheet_currency"};
        for (int page = 0; page < 4; ++page) {
            ShowPage(sheet, page);
            Grab(steps, names[page]);
        }
        steps.Press(kCmCancel);
    });

    // A sample preview from the sheet.
    Kit().When("プレビュー", [&](UserSteps& preview) {
        Grab(preview, "sheet_preview_invoice");
        preview.Key(Qt::Key_Escape);
    });
    OpenSheet(kSettingsPageBusiness, [&](OptionsSheet& sheet, UserSteps& steps) {
        sheet.Command(kCmSettingsPreview, 0);
        Kit().AfterStep();
        steps.Press(kCmCancel);
    });

    Kit().When(kStartWizardCaption, [&](UserSteps& wizard) {
        auto& run = dynamic_cast<NewBusinessWizard&>(wizard.Window());
        UserSteps(Kit(), run.namePage).Type(kIdStartWizardName, "山田商店");
        Grab(wizard, "wizard_name");
        wizard.Press(kCmOk);
        Grab(wizard, "wizard_details");
        wizard.Press(kCmCancel);
    });
    Kit().Run([&] { return LStartWizardRun(Profile(), Kit().HostView()); });

    Kit().When(kDlgGendlgMULTIBUSINESSCaption, [&](UserSteps& dialog) {
        Grab(dialog, "multiple_businesses");
        dialog.Press(kCmCancel);
    });
    Kit().Run([&] { return LMultipleBusinessSelect(Kit().HostView(), Profile()); });

    Kit().When(kDlgGendlgCHANGECURRENCYCaption, [&](UserSteps& change) {
        change.Type(kIdChangeCurrencySymbol, "€");
        Grab(change, "change_currency");
        change.Press(kCmOk);
    });
    Kit().When(kDlgGendlgMULTICURRENCIESCaption, [&](UserSteps& dialog) {
        dialog.Press(kIdMultiCurrencyAdd);
        Grab(dialog, "multiple_currencies");
        dialog.Press(kCmCancel);
    });
    Kit().Run([&] { return MultipleCurrenciesSelect(Kit().HostView(), Profile()); });
}

} // namespace
} // namespace tallion_test
