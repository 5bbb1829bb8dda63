/*
 * Copies three stores when constructed and writes them back in Restore: the option records and the
 * web accounts through their own snapshot members, the sync settings through a small table of
 * keys. The object has to be made before the save begins, because Restore knows no other state
 * than the one read in the constructor. Restore compares each setting with its present text first
 * and writes just the differences.
 */
#include "app/desktop/LSettingsSheetSnapshot.h"

#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"
#include "llib/web/LWebAccount.h"

namespace {

constexpr const char* kSyncSection = "Sync";

} // namespace

LSettingsSheetSnapshot::LSettingsSheetSnapshot(const LProfile& business)
    : m_options(business), m_webAccounts(LWebAccountGetList()) {
    // What the sync devices page writes on OK.
    m_settings = {{true, kSyncSection, "SyncDeviceEnabled", {}},
                  {true, kSyncSection, "SyncDeviceStoragePlatform", {}},
                  {false, kSyncSection, "SyncDevicePrefix", {}}};
    for (Setting& setting : m_settings) {
        char text[kLFixedBufferSize];
        const bool found = setting.shared
                               ? _LSharedSettingGetString(setting.section, setting.key, "", text)
                               : _LUserSettingGetString(setting.section, setting.key, "", text);
        // A key not found keeps no value, which Restore tells apart from a key stored as empty
        // text.
        if (found)
            setting.text = text;
    }
}

bool LSettingsSheetSnapshot::Restore() const {
    bool restored = m_options.Restore();
    // The call stands left of && so that an earlier failure does not skip it.
    restored = m_webAccounts.Restore() && restored;
    for (const Setting& setting : m_settings) {
        char now[kLFixedBufferSize];
        if (setting.shared) {
            // The shared settings keep a key once made: unset reads as empty.
            const bool found = _LSharedSettingGetString(setting.section, setting.key, "", now);
            const std::string text = setting.text.value_or("");
            // Unset then and "1" now writes ""; unset both times writes nothing.
            if ((found || setting.text) && text != now)
                restored =
                    LSharedSettingSetString(setting.section, setting.key, text.c_str()) && restored;
            continue;
        }
        const bool found = _LUserSettingGetString(setting.section, setting.key, "", now);
        // A user setting can be removed again, so one that was unset then but exists now is
        // deleted, not emptied.
        if (setting.text && (!found || *setting.text != now))
            restored = LUserSettingSetString(setting.section, setting.key, setting.text->c_str()) &&
                       restored;
        else if (!setting.text && found)
            restored = LUserSettingDeleteItem(setting.section, setting.key) && restored;
    }
    return restored;
}
