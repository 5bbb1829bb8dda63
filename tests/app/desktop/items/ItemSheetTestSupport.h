#pragma once
// The fixture of the item sheet tests: the window-test fixture in yen, the sheet run on a
// code buffer, and its tabs driven as a user drives them (a click on the tab, then the
// page's own controls).

#include "app/desktop/LItemDialog.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>

#include <cstring>
#include <string>
#include <utility>

namespace tallion_test {

inline constexpr int kItemTab = 0;
inline constexpr int kInventoryTab = 1;

class ItemSheetTest : public DesktopTest {
protected:
    // Runs the sheet on the code (the buffer keeps what it hands back); the steps get
    // the sheet.
    bool RunSheet(char* code, DesktopKit::Script steps) {
        Kit().When(kItemSheetCaption, std::move(steps));
        return Kit().Run([&] { return LOpenItemDialog(Kit().HostView(), Profile(), code, false); });
    }
    // Clicks the tab and answers the steps on its page.
    UserSteps Tab(UserSteps& sheet, int index) {
        auto* propertySheet = dynamic_cast<LPropertySheet*>(&sheet.Window());
        EXPECT_NE(propertySheet, nullptr);
        QTabBar* bar = propertySheet->pTabView->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        Kit().RunUntilIdle();
        EXPECT_EQ(propertySheet->pTabView->currentIndex(), index);
        return UserSteps(Kit(), *propertySheet->pages[size_t(index)]);
    }
    // The item tab filled and OK pressed.
    void Enter(UserSteps& sheet, const std::string& code, const std::string& description,
               const std::string& price) {
        UserSteps item = Tab(sheet, kItemTab);
        item.Type(kIdItemCode, code);
        item.Type(kIdItemDescription, description);
        item.Type(kIdItemPrice, price);
        sheet.Press(kCmOk);
    }
    std::string Field(const char* code, const char* name) const {
        const StoredRecord item = Stored("Items", code);
        return item.Has(name) ? item.Get(name) : "(none)";
    }
    static void Grab(UserSteps& user, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            user.Grab(path);
    }
};

} // namespace tallion_test
