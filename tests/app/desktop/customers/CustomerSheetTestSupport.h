#pragma once
// The fixture of the customer sheet tests: the window-test fixture in yen, the sheet run
// on a key buffer, and its tabs driven as a user drives them (a click on the tab, then the
// page's own controls).

#include "app/desktop/LCustomerDialog.h"
#include "app/desktop/LCustomerInfoPage.h"
#include "app/desktop/LCustomerOtherPage.h"
#include "app/desktop/LCustomerPage.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>

#include <string>
#include <utility>

namespace tallion_test {

inline constexpr int kMainTab = 0;
inline constexpr int kOtherTab = 1;
inline constexpr int kInfoTab = 2;

class CustomerSheetTest : public DesktopTest {
protected:
    // Runs the sheet on the key (the buffer keeps what it hands back); the steps get the
    // sheet.
    bool RunSheet(char* key, DesktopKit::Script steps) {
        Kit().When(kCustomerSheetCaption, std::move(steps));
        return Kit().Run(
            [&] { return LOpenCustomerDialog(Kit().HostView(), Profile(), key, false, 0, false); });
    }
    static LPropertySheet& Sheet(UserSteps& sheet) {
        return dynamic_cast<LPropertySheet&>(sheet.Window());
    }
    static int TabCount(UserSteps& sheet) { return Sheet(sheet).pTabView->count(); }
    // Clicks the tab and answers the steps on its page.
    UserSteps Tab(UserSteps& sheet, int index) {
        LPropertySheet& propertySheet = Sheet(sheet);
        QTabBar* bar = propertySheet.pTabView->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        Kit().RunUntilIdle();
        EXPECT_EQ(propertySheet.pTabView->currentIndex(), index);
        return UserSteps(Kit(), *propertySheet.pages[size_t(index)]);
    }
    static int CurrentTab(UserSteps& sheet) { return Sheet(sheet).pTabView->currentIndex(); }
    std::string Field(const char* key, const char* name) const {
        const StoredRecord customer = Stored("Customers", key);
        return customer.Has(name) ? customer.Get(name) : "(none)";
    }
    static void Grab(UserSteps& user, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            user.Grab(path);
    }
};

} // namespace tallion_test
