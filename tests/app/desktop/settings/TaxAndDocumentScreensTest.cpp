// The tax page, the tax-rate dialog (a single and a combined tax), the reset-tax wizard and
// the document pages of the settings sheet, grabbed for review with their Japanese texts.
#include "app/data/LTaxOptions.h"
#include "app/desktop/LResetTaxWizard.h"
#include "app/desktop/LTaxPage.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"

namespace tallion_test {
namespace {

// Takes pictures of the tax page, both forms of the tax-rate dialog and seven document pages from
// one open sheet, then of the reset-tax wizard on its own. Each window's steps are registered
// before the action that opens it, and each window is closed with Cancel. Grab skips the picture
// when ScreenshotPath gives no path, but the windows are still walked through.
TEST_F(SettingsTest, TaxAndDocumentScreens) {
    SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減税率", 8), LTaxRate("GST", 5),
              LTaxRate("PST", 7), LTaxRate("HST", 5, 7, true, "*GST+PST")},
             1);
    OpenSheet(kSettingsPageTax, [&](OptionsSheet& sheet, UserSteps& steps) {
        UserSteps page = ShowPage(sheet, sheet.initialPage);
        Grab(steps, "sheet_tax");
        Kit().When(kTaxRateDialogCaption, [&](UserSteps& dialog) {
            Grab(dialog, "tax_rate_single");
            dialog.Press(kCmCancel);
        });
        // The row is found by its name, so the right tax is opened whatever order the list shows.
        for (int row = 0; row < page.Rows(kIdTaxList); ++row)
            if (page.Cell(kIdTaxList, row, 0) == "消費税")
                page.SelectRows(kIdTaxList, {row});
        page.Press(kIdTaxEdit);
        Kit().When(kTaxRateDialogCaption, [&](UserSteps& dialog) {
            Grab(dialog, "tax_rate_combined");
            dialog.Press(kCmCancel);
        });
        for (int row = 0; row < page.Rows(kIdTaxList); ++row)
            if (page.Cell(kIdTaxList, row, 0) == "HST")
                page.SelectRows(kIdTaxList, {row});
        page.Press(kIdTaxEdit);
        const struct {
            const char* title;
            const char* name;
        } pages[] = {{"見積書", "sheet_quote"},
                     {"注文書", "sheet_order"},
                     {"貸方票", "sheet_credit_note"},
                     {"梱包明細書", "sheet_packing_slip"},
                     {"納品書", "sheet_delivery_statement"},
                     {"領収書", "sheet_receipt"},
                     {"明細書", "sheet_statement"}};
        for (const auto& shown : pages) {
            // Pages are looked up by title because their index is not known here; -1 stays when no
            // page has that title and fails the check below.
            int position = -1;
            for (size_t i = 0; i < sheet.pages.GetSize(); ++i)
                if (std::string(sheet.pages[i]->szTitle) == shown.title)
                    position = int(i);
            ASSERT_GE(position, 0) << shown.name;
            ShowPage(sheet, position);
            Grab(steps, shown.name);
        }
        steps.Press(kCmCancel);
    });

    // Canada is chosen before the picture because the province box is disabled for Japan, the
    // country the wizard starts with.
    Kit().When(kResetTaxWizardCaption, [&](UserSteps& wizard) {
        auto& reset = dynamic_cast<LWizard&>(wizard.Window());
        UserSteps(Kit(), *reset.GetCurrentPage()).Choose(kIdResetTaxCountry, "カナダ");
        Grab(wizard, "reset_tax_wizard");
        wizard.Press(kCmCancel);
    });
    Kit().Run([&] { return LStartResetWizardRun(Profile(), Kit().HostView()); });
}

} // namespace
} // namespace tallion_test
