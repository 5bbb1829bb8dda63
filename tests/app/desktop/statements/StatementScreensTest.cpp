// The statements dialog at a wide and a narrow width and the automatic statements'
// dialog, grabbed for review with their Japanese texts.
#include "app/desktop/LAutoStatementDlg.h"
#include "app/desktop/LCustomerStatementsDialog.h"
#include "app/layouts/DlgGendlgAUTOSTATEMENT.h"
#include "app/layouts/DlgGendlgCUSTOMERSTATEMENTSDIALOG.h"
#include "llib/qt/LMacWindow.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <QRect>

namespace tallion_test {
namespace {

class StatementScreensTest : public DesktopTest {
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
};

// Wide, the five outputs share two lines; narrow, they wrap onto more lines and the list
// keeps the room that is left; nothing overlaps the button row.
TEST_F(StatementScreensTest, StatementsDialogScreens) {
    for (const char* name : {"青木商店", "伊藤商店", "上田工業", "江藤", "小田原運輸"})
        MakeRecord("Customers", name, {{"Name", name}});
    Kit().When(kDlgGendlgCUSTOMERSTATEMENTSDIALOGCaption, [&](UserSteps& dialog) {
        int width = 0, height = 0;
        dialog.Window().GetClientSize(width, height);
        dialog.Resize(width * 3 / 2, height);
        Grab(dialog, "statements_wide");
        const QRect printWide = At(dialog, kIdStatementsPrint);
        const QRect pdfWide = At(dialog, kIdStatementsPDF);
        EXPECT_EQ(printWide.y(), pdfWide.y()) << "one line of outputs when wide";

        dialog.Resize(width * 3 / 5, height + height / 5);
        Grab(dialog, "statements_narrow");
        EXPECT_GT(At(dialog, kIdStatementsPDF).y(), At(dialog, kIdStatementsPrint).y());
        dialog.Window().GetClientSize(width, height);
        EXPECT_LE(At(dialog, kIdStatementsPDF).bottom(), At(dialog, kCmOk).top());
        EXPECT_LE(At(dialog, kIdStatementsCustomers).right(), width);
        dialog.Press(kCmCancel);
    });
    Kit().Run([&] { LCustomerStatementsRun(Kit().HostView(), Profile()); });
}

TEST_F(StatementScreensTest, AutoStatementDialogScreens) {
    Kit().When(kDlgGendlgAUTOSTATEMENTCaption, [&](UserSteps& dialog) {
        Grab(dialog, "auto_statement");
        dialog.Press(kCmCancel);
    });
    bool email = false, print = false;
    Kit().Run([&] { return LAutoStatementDlgRun(Kit().HostView(), email, print); });
}

} // namespace
} // namespace tallion_test
