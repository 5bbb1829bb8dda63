#pragma once
// The fixture of the recipient prompts' tests: the window-test fixture with a fax
// gateway configured, and a helper that runs one prompt under a script.

#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmail.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <utility>

namespace tallion_test {

inline constexpr const char* kEmailCaption = "電子メールアドレス";
inline constexpr const char* kFaxCaption = "Fax番号";
inline constexpr const char* kMultiCaption = "複数にメールを送信";
inline constexpr const char* kFaxGateway = "fax.example.test";

class PromptTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        LUserSettingSetString("Fax", "Gateway", kFaxGateway);
    }
    void TearDown() override {
        LFax::SetSettingsDialogHook(nullptr);
        DesktopTest::TearDown();
    }
    // Scripts the window of that caption and runs the opener; answers what it answers.
    template <class F>
    auto RunPrompt(const char* caption, DesktopKit::Script steps, F&& opener) {
        Kit().When(caption, std::move(steps));
        return Kit().Run(std::forward<F>(opener));
    }
};

} // namespace tallion_test
