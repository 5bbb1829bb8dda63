#pragma once
// The settings tests' fixture: the sheet opened over the kit's host on a page, its pages
// driven by the kit, and screenshots for review.

#include "app/desktop/LSettingsSheet.h"
#include "app/desktop/MainDialog.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tallion_test {

inline constexpr const char* kSheetCaption = "Tallionの環境設定";

class SettingsTest : public DesktopTest {
protected:
    using SheetSteps = std::function<void(OptionsSheet&, UserSteps&)>;

    // Runs the sheet on that page with the steps; whether it closed with OK.
    bool OpenSheet(int page, SheetSteps steps) {
        Kit().When(kSheetCaption, [&](UserSteps& sheet) {
            steps(dynamic_cast<OptionsSheet&>(sheet.Window()), sheet);
        });
        return Kit().Run([&] {
            return OpenSettingsDialog(Profile(), Kit().HostView(), SETTINGS_PAGE(page), nullptr);
        });
    }
    // Shows the page of that index as a click on its tree item does; the steps on it.
    UserSteps ShowPage(OptionsSheet& sheet, int index) {
        sheet.SetPageAtIndex(index);
        Kit().AfterStep();
        return UserSteps(Kit(), *sheet.pages[size_t(index)]);
    }
    static std::string Title(UserSteps& sheet) { return sheet.Text(LEmbeddedSheet::kIdTitle); }
    static void Grab(UserSteps& steps, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            steps.Grab(path);
    }
    std::string Option(const char* record, const char* field) const {
        const StoredRecord stored = Stored("Misc", record);
        return stored.Has(field) ? stored.Get(field) : "(none)";
    }
};

} // namespace tallion_test
