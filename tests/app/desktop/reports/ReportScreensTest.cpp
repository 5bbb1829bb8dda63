// The report window and the six report prompts, grabbed for review with their Japanese
// texts; the items-per-customer prompt at a wide and a narrow width.

#include "app/desktop/LReportPrompts.h"
#include "app/desktop/LReportRuns.h"
#include "app/desktop/LReportView.h"
#include "app/desktop/MainDialogReports.h"
#include "app/layouts/DlgGendlgDATETIMEPERIODSORTCOLUMN.h"
#include "app/layouts/DlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERS.h"
#include "app/layouts/DlgGendlgDATETIMEPERIODTYPE.h"
#include "app/layouts/DlgGendlgREPORTAGINGACCOUNTSRECEIVABLE.h"
#include "app/layouts/DlgGendlgREPORTITEMSPERCUSTOMER.h"
#include "app/layouts/DlgGendlgSORTCOLUMN.h"
#include "tests/app/desktop/kit/TextFit.h"
#include "tests/app/desktop/reports/ReportsDesktopTestSupport.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>

namespace tallion_test {
namespace {

class ReportScreensTest : public ReportsDesktopTest {
protected:
    static void Grab(UserSteps& user, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            user.Grab(path);
    }
    static QRect At(UserSteps& user, int id) {
        int x = 0, y = 0, w = 0, h = 0;
        user.Window().GetControlPixels(id, x, y, w, h);
        return QRect(x, y, w, h);
    }
    // The prompt of the command grabbed under the name, then cancelled.
    void GrabPrompt(int command, const char* caption, const char* name) {
        Kit().When(caption, [&](UserSteps& prompt) {
            Grab(prompt, name);
            prompt.Press(kCmCancel);
        });
        Kit().Run(
            [&] { LReportRun(Kit().HostView(), Profile(), *MainFindReportCommand(command)); });
    }
};

// The invoices report at 1280 x 800: title, sub-title, the two pairs at the top right, the
// rows below them; no summary text overlaps the title.
TEST_F(ReportScreensTest, ReportWindowScreens) {
    Kit().When(kDlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERSCaption,
               [](UserSteps& prompt) { prompt.Press(kCmOk); });
    Kit().When("報告書: 請求書", [&](UserSteps& window) {
        window.Window().SizeDialogPixels(1280, 800);
        Kit().RunUntilIdle();
        Grab(window, "report_window");
        EXPECT_LE(At(window, 111).right(), At(window, 116).left());
        EXPECT_LE(At(window, 119).bottom(), At(window, kLReportViewList).top());
        EXPECT_EQ(window.Rows(kLReportViewList), 4);
        window.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LReportRun(Kit().HostView(), Profile(), *MainFindReportCommand(1202)); });
}

// The aged receivables as it opens and maximised, with a long customer name: on a screen of
// 1280 pixels or more the window opens as wide as its columns want, so the customer column
// shows every name whole and no column needs a horizontal scroll bar at either size (on
// 1024 the amount columns, each as wide as a twelve-digit amount, leave it less).
TEST_F(ReportScreensTest, AgingReportScreens) {
    const char* longName = "株式会社さくら商事 東京本社";
    MakeRecord("Customers", longName, {{"Name", longName}, {"Balance", "123456789012"}});
    MakeInvoice("1004", longName, "2026-01-05", 123456789012, 0, 0);
    Profile().Reload();
    Kit().When(kDlgGendlgREPORTAGINGACCOUNTSRECEIVABLECaption,
               [](UserSteps& prompt) { prompt.Press(kCmOk); });
    Kit().When("報告書: 売掛金年齢表", [&](UserSteps& window) {
        Grab(window, "report_aging_opened");
        QWidget* opened = window.Control(kLReportViewList)->window();
        if (ScreenWidthOf(opened) >= 1280)
            for (const std::string& cut : CutCellsIn(opened))
                ADD_FAILURE() << "as opened: " << cut;
        window.Maximize();
        Grab(window, "report_aging");
        ASSERT_GE(window.Rows(kLReportViewList), 2);
        QWidget* top = window.Control(kLReportViewList)->window();
        if (ScreenWidthOf(top) >= 1280)
            for (const std::string& cut : CutCellsIn(top))
                ADD_FAILURE() << cut;
        window.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LReportRun(Kit().HostView(), Profile(), *MainFindReportCommand(1213)); });
}

TEST_F(ReportScreensTest, PromptScreens) {
    GrabPrompt(1201, kDlgGendlgSORTCOLUMNCaption, "prompt_sort_column");
    GrabPrompt(1213, kDlgGendlgREPORTAGINGACCOUNTSRECEIVABLECaption, "prompt_aging");
    GrabPrompt(1206, kDlgGendlgDATETIMEPERIODSORTCOLUMNCaption, "prompt_period");
    GrabPrompt(1202, kDlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERSCaption, "prompt_customers");
    GrabPrompt(1214, kDlgGendlgDATETIMEPERIODTYPECaption, "prompt_sales_tax");
}

// Wide and narrow, every control stays inside the window and above the button row.
TEST_F(ReportScreensTest, ItemsPerCustomerPromptScreens) {
    Kit().When(kDlgGendlgREPORTITEMSPERCUSTOMERCaption, [&](UserSteps& dialog) {
        int width = 0, height = 0;
        dialog.Window().GetClientSize(width, height);
        dialog.Resize(width * 3 / 2, height);
        Grab(dialog, "prompt_items_per_customer_wide");
        EXPECT_LE(At(dialog, kIdItemsAscending).bottom(), At(dialog, kCmOk).top());
        dialog.Resize(width * 3 / 5, height + height / 2);
        Grab(dialog, "prompt_items_per_customer_narrow");
        int narrow = 0, tall = 0;
        dialog.Window().GetClientSize(narrow, tall);
        EXPECT_LE(At(dialog, kIdItemsCustomer).right(), narrow);
        EXPECT_LE(At(dialog, kIdItemsAscending).bottom(), At(dialog, kCmOk).top());
        dialog.Press(kCmCancel);
    });
    Kit().Run([&] { LReportRun(Kit().HostView(), Profile(), *MainFindReportCommand(1211)); });
}

} // namespace
} // namespace tallion_test
