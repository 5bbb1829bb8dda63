#pragma once
// The user settings of a home that the X runs' fixtures leave past its first start: this
// version installed (else the first start installs it again and draws the variants anew)
// and the variants the run expects.

#include "llib/gen/LProductInfo.h"
#include "llib/gen/LUserSettings.h"

#include <ctime>
#include <string>

inline void WritePastFirstStart(const char* variants) {
    LUserSettingSetString("Settings", "FirstRun", "1");
    LUserSettingSetString("Settings", "CurrentVersion", kLProductVersion);
    LUserSettingSetString("Settings", "InstallDate", std::to_string(long(time(nullptr))).c_str());
    LUserSettingSetString("Software", "SVar", variants);
}
