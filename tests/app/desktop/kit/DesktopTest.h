#pragma once
// The fixture of the window tests: a temporary business (the data tests' fixture: a fresh
// home with the user settings in it, the Japanese locale and the Tokyo zone), the clock
// fixed, and the kit that drives the windows over its host window. Record files are read
// back with the kit's own reader.

#include "app/data/LListRowTexts.h"
#include "llib/gen/LClock.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/app/desktop/kit/DesktopKit.h"
#include "tests/app/desktop/kit/StoredRecord.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace tallion_test {

class DesktopTest : public DocumentTest {
protected:
    // 2026-03-13 10:00 in Tokyo.
    static constexpr time_t kFixedTime = 1773363600;
    // The widest amount an amount column shows whole: twelve digits.
    static constexpr long long kWidestAmount = 999999999999;

    void SetUp() override {
        DocumentTest::SetUp();
        LClockSetFixedTime(kFixedTime);
        Profile();
        m_pKit = std::make_unique<DesktopKit>();
        m_pKit->CheckTextFit([this] { return LListMoneyText(Profile(), kWidestAmount); });
    }
    void TearDown() override {
        m_pKit.reset();
        LClockUseSystemTime();
        DocumentTest::TearDown();
    }

    DesktopKit& Kit() { return *m_pKit; }
    // A record file of the business as it lies on disk.
    StoredRecord Stored(const std::string& list, const std::string& key) const {
        return StoredRecord::Read(SharedFolder(), list, key);
    }
    // Where screenshots go: the folder TALLION_SCREENSHOT_DIR names, else none (empty).
    static std::string ScreenshotPath(const std::string& name) {
        const char* folder = getenv("TALLION_SCREENSHOT_DIR");
        return folder && *folder ? std::string(folder) + "/" + name + ".png" : std::string();
    }

private:
    std::unique_ptr<DesktopKit> m_pKit;
};

} // namespace tallion_test
