/*
 * Chooses the prefix text and whether it may be edited: while cloud sync is active the device's
 * user setting is returned before any option record is opened, otherwise the record's
 * "NumberPrefix" is.
 */
#include "app/data/LNumberPrefixSetting.h"

#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFileStoreSync.h"
#include "llib/gen/LUserSettings.h"

LNumberPrefixSetting LNumberPrefixForSettings(const LProfile& profile, const char* optionRecord) {
    char prefix[kLFixedBufferSize];
    if (IsSyncToCloudActive()) {
        LUserSettingGetString("Sync", "SyncDevicePrefix", "", prefix);
        return {prefix, false};
    }
    LRecord options;
    LOptionRecordOpen(profile, options, optionRecord);
    LOptionGetText(options, optionRecord, "NumberPrefix", prefix);
    return {prefix, true};
}
