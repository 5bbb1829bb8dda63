#pragma once
// What the settings sheet's save may write, taken before it: the option records with
// their images, the web accounts (their check marks) and the device sync settings, so
// that a save that fails part way puts every one of them back.

#include "app/data/LOptionRecordsSnapshot.h"
#include "app/data/LRecordListSnapshot.h"

#include <optional>
#include <string>
#include <vector>

class LSettingsSheetSnapshot {
public:
    explicit LSettingsSheetSnapshot(const LProfile& business);

    // False when something could not be written back (the rest is).
    bool Restore() const;

private:
    // A setting of the shared or the user's settings, and its text then (none: unset).
    struct Setting {
        bool shared;
        const char* section;
        const char* key;
        std::optional<std::string> text;
    };

    LOptionRecordsSnapshot m_options;
    LRecordListSnapshot m_webAccounts;
    std::vector<Setting> m_settings;
};
