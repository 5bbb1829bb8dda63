#pragma once
// The check for a newer version of the program: the maker's version file, fetched over
// HTTPS from the version-file host, names the newest version, the page that describes it
// and a download address. The check only reads it; the program never downloads or
// replaces itself.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

// This program's version, in hundredths ("10.24").
inline constexpr int kLAppVersionHundredths = 1024;
inline constexpr const char* kLVersionFilePath = "versions/tallion_mac_jp.txt";
inline constexpr size_t kLVersionFileBufferSize = 2048;
inline constexpr unsigned kLVersionFileTimeoutMs = 17048;

struct LProcessCheckForVersionUpdates {
    // The newest version the server names, in hundredths, and as a number.
    int versionHundredths = 0;
    double version = 0;
    // The page that describes it and the download address, each at most 259 bytes.
    char info[kLFixedBufferSize] = {};
    char download[kLFixedBufferSize] = {};
};

// A decimal version text ("10.29", "10", "10.3") in hundredths, further decimals dropped;
// false for text that is no such number or does not fit.
bool LVersionTextToHundredths(const char* text, int& hundredths);

// Reads the version file's text: "version=", then "info=", then "download=", each
// searched after the previous one, each value up to the next "&" or the end with the line
// ends around it dropped. False when a key is missing, a value is empty or longer than
// 259 bytes, or the version is no number.
bool LVersionFileParse(const char* text, LProcessCheckForVersionUpdates& data);

// The check: the version file from the version-file host. 0 done, 1 stopped, 2 failed
// (also when no host is set, the answer's status is not 200 or the file does not read).
LProcessResult Process(LProcessInterface& process, LProcessCheckForVersionUpdates& data);
