// The invoice style pages grabbed for review: the gallery with its thumbnails, the
// customise page on each tab, the captions page on both tabs, the header grid, the
// text-attributes dialog and the lower half of the content page.
#include "app/desktop/LInvoiceContentPage.h"
#include "app/desktop/LInvoiceCustomizePage.h"
#include "app/desktop/LInvoiceTextPage.h"
#include "app/layouts/DlgGendlgTEXTATTRIBUTES.h"
#include "tests/app/desktop/settings/InvoiceStyleTestSupport.h"

#include <QScrollArea>

namespace tallion_test {
namespace {

class InvoiceStyleScreensTest : public InvoiceStyleTest {};

TEST_F(InvoiceStyleScreensTest, InvoiceStyleScreens) {
    DrawThumbnails();
    ASSERT_TRUE(LInvoiceStyleApplyTemplate(Profile(), kModernName));
    OpenSheet(kSettingsPageInvoiceTemplate, [&](OptionsSheet& sheet, UserSteps& steps) {
        // The size of the screen the pages are looked at on.
        sheet.hWindow->window()->resize(1280, 800);
        Kit().AfterStep();
        ShowSettingsPage(sheet, kSettingsPageInvoiceTemplate);
        Grab(steps, "sheet_invoice_template");
        ShowSettingsPage(sheet, kSettingsPageInvoiceOther);
        Grab(steps, "sheet_invoice_other");
        UserSteps customise = ShowSettingsPage(sheet, kSettingsPageInvoiceCustomize);
        const char* tabs[] = {"sheet_invoice_customize_borders", "sheet_invoice_customize_styles",
                              "sheet_invoice_customize_colours"};
        for (int tab = 0; tab < 3; ++tab) {
            ClickTab(customise, kIdCustomizeTabs, tab);
            Grab(steps, tabs[tab]);
        }
        UserSteps text = ShowSettingsPage(sheet, kSettingsPageInvoiceText);
        Grab(steps, "sheet_invoice_text_captions");
        ClickTab(text, kIdTextTabs, 1);
        Grab(steps, "sheet_invoice_text_attributes");
        text.Tick(kIdTextPerKind);
        Kit().When(kDlgGendlgTEXTATTRIBUTESCaption, [&](UserSteps& dialog) {
            Grab(dialog, "text_attributes");
            dialog.Press(kCmCancel);
        });
        text.Press(kIdTextTitleAttributes);
        // The content page scrolled to its lower half.
        UserSteps content = ShowSettingsPage(sheet, kSettingsPageInvoice);
        if (QWidget* preview = content.Control(kIdContentPreview))
            for (QWidget* up = preview->parentWidget(); up; up = up->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(up)) {
                    area->ensureWidgetVisible(preview);
                    break;
                }
        Kit().AfterStep();
        Grab(steps, "sheet_invoice_content_lower");
        steps.Press(kCmCancel);
    });
}

} // namespace
} // namespace tallion_test
