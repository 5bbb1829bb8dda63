// The prefix box of the numbering settings: the business's prefix, or while cloud sync is
// active the device's, which OK must not store over the shared one.
#include "app/data/LNumberPrefixSetting.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

namespace tallion_test {
namespace {

class LNumberPrefixSettingTest : public DocumentTest {};

TEST_F(LNumberPrefixSettingTest, TheDevicePrefixWhileSyncIsActiveAndNotEditable) {
    SetOption("Invoice", "NumberPrefix", "INV-");
    ASSERT_TRUE(LUserSettingSetString("Sync", "SyncDevicePrefix", "M2-"));
    const struct {
        const char* syncActive;
        const char* text;
        bool editable;
    } cases[] = {{"0", "INV-", true}, {"1", "M2-", false}, {"", "INV-", true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LSharedSettingSetString("Settings", "SyncIsActive", c.syncActive));
        const LNumberPrefixSetting setting = LNumberPrefixForSettings(Profile(), "Invoice");
        EXPECT_EQ(setting.text, c.text) << c.syncActive;
        EXPECT_EQ(setting.editable, c.editable) << c.syncActive;
    }
    ASSERT_TRUE(LSharedSettingSetString("Settings", "SyncIsActive", "0"));
    EXPECT_EQ(LNumberPrefixForSettings(Profile(), "Quote").text, "") << "no prefix stored";
}

} // namespace
} // namespace tallion_test
