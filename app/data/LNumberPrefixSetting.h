#pragma once
// The number prefix a settings page shows for a document kind. While cloud sync is
// active every device numbers with its own prefix, so the box shows that one, disabled,
// and OK leaves the business's "NumberPrefix" (which all synced devices share) as stored.

#include <string>

class LProfile;

struct LNumberPrefixSetting {
    std::string text;
    // OK writes the box into "NumberPrefix" only when this is set.
    bool editable = true;
};

// optionRecord names the document kind's option record ("Invoice", "Quote", ...).
LNumberPrefixSetting LNumberPrefixForSettings(const LProfile& profile, const char* optionRecord);
