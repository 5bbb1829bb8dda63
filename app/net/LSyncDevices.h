#pragma once
// The list of devices that share a business through the cloud store: "devices.dat" at the
// top of the store, one CSV line with every device's record-number prefix in double
// quotes (the head device's prefix is empty), the writing device's own prefix last.
// A device joins by reading the list, taking the first free prefix and writing the list
// back as an update of the revision it read (an add when there was none), so that of two
// devices joining at once one reads again; a list is started afresh only when the store
// says it has none.

#include "llib/gen/LProcessInterface.h"

#include <string>
#include <vector>

class LCloud;

inline constexpr const char* kSyncDevicesFileName = "devices.dat";

// Every field of every line of the list's text (CR, LF or CR LF ends a line; empty
// lines are skipped).
std::vector<std::string> LSyncDevicesParse(const std::string& text);
// The list's line: each prefix quoted, inner quotes doubled, bytes below 33 as blanks,
// CR LF at the end.
std::string LSyncDevicesFormat(const std::vector<std::string>& prefixes);
// The first of "A" to "Z", then "AA" to "ZZ", that the list does not hold; empty when
// every one is taken.
std::string LSyncDevicesNextPrefix(const std::vector<std::string>& held);

// Reads the store's list into prefixes through a local copy in folder; exists tells
// whether the store has one, revision (260 bytes) the revision read. 2 when the store
// could not be asked or the list not read.
LProcessResult LSyncDevicesRead(LProcessInterface& process, LCloud& cloud, const char* folder,
                                std::vector<std::string>& prefixes, bool& exists, char* revision);

// One device's entry written into the store's list.
struct LSyncDevicesUpdateJob {
    LCloud* pCloud = nullptr;
    // The private folder of the local copies.
    std::string folder;
    // The device's entry before (removed from the list), and the one to write: a member
    // that joins leaves it empty and gets the first free prefix.
    std::string previousPrefix;
    std::string prefix;
    bool computePrefix = false;
};

// Reads, computes and writes until the store takes the list in the revision read (a few
// tries); 2 when the list cannot be read, written or locked locally, or no prefix is
// free.
LProcessResult Process(LProcessInterface& process, LSyncDevicesUpdateJob& job);

// The cloud store's sign-in, run under a progress window whose Cancel reaches it.
struct LCloudSignInJob {
    LCloud* pCloud = nullptr;
};
LProcessResult Process(LProcessInterface& process, LCloudSignInJob& job);
