#pragma once
// The communication settings' fixture: the settings sheet's fixture with the e-mail
// defaults already taken, a page of the sheet found by its title, and the stored user
// settings read back.

#include "llib/gen/LUserSettings.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"

#include <cstring>
#include <string>

namespace tallion_test {

class CommunicationTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The first-run defaults of sending were taken: the page shows what is stored.
        LUserSettingSetString("Email", "DefaultsSet", "1");
    }
    // The sheet on that page; the steps get the page and the sheet.
    bool OnPage(int page, const char* title,
                std::function<void(UserSteps& page, UserSteps& sheet)> steps) {
        return OpenSheet(page, [&](OptionsSheet& sheet, UserSteps& sheetSteps) {
            EXPECT_EQ(Title(sheetSteps), title);
            for (size_t i = 0; i < sheet.pages.GetSize(); ++i)
                if (strcmp(sheet.pages[i]->szTitle, title) == 0) {
                    UserSteps pageSteps = ShowPage(sheet, int(i));
                    steps(pageSteps, sheetSteps);
                    return;
                }
            ADD_FAILURE() << "no page " << title;
            sheetSteps.Press(kCmCancel);
        });
    }
    static std::string UserSetting(const char* section, const char* key) {
        char value[kLFixedBufferSize];
        return LUserSettingGetString(section, key, "(none)", value) ? value : "(none)";
    }
    static std::string Password(const char* section, const char* key) {
        char value[kLFixedBufferSize];
        LUserSettingGetPassword(section, key, "", value);
        return value;
    }
};

} // namespace tallion_test
