/*
 * Gathers figures about the machine from sysconf, /proc/cpuinfo, the DRM class folders and
 * pci.ids, and appends them to a caller's string as "&name=value" text. The crash-report text puts
 * its own fields first and then calls the bug-report text, which in turn asks for the adapter
 * list. The encoded forms build the raw text completely and escape it only at the end. File reads
 * share gRoot, so a root set later affects only later calls, while the sysconf figures ignore it.
 * The fault record is separate and comes from the settings.
 */
#include "llib/platform/LMachineData.h"

#include "llib/gen/LEscape.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned long kBytesPerMB = 1048576;
// Counted in bytes; it bounds the processor brand and each adapter name.
constexpr size_t kModelNameLimit = 259;
const char* const kFaultSection = "RDF";

std::string gRoot = "/";

// Expects a path that begins with "/", so one trailing slash of the root is dropped: "/" gives
// "/proc/cpuinfo" and "/tmp/tree/" gives "/tmp/tree/proc/cpuinfo".
std::string UnderRoot(const char* path) {
    std::string full = gRoot;
    if (!full.empty() && full.back() == '/')
        full.pop_back();
    return full + path;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    // A first non-blank exists here, so find_last_not_of cannot fail: " a b\n" has first 1 and
    // last 3, which keeps 3 characters, "a b".
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string ProcessorBrand() {
    std::ifstream file(UnderRoot("/proc/cpuinfo"));
    std::string line;
    while (std::getline(file, line)) {
        const size_t colon = line.find(':');
        // The key is padded before the colon, hence the trimming. Splitting at the first colon
        // keeps later ones in the value, and the first processor's line ends the search.
        if (colon != std::string::npos && Trimmed(line.substr(0, colon)) == "model name")
            return Trimmed(line.substr(colon + 1)).substr(0, kModelNameLimit);
    }
    return "";
}

// "0x10de" in a sysfs file to 0x10de; false when the file holds no such number.
bool ReadHexId(const std::string& path, unsigned& id) {
    std::ifstream file(path);
    std::string text;
    if (!std::getline(file, text))
        return false;
    char* end = nullptr;
    const unsigned long value = strtoul(text.c_str(), &end, 16);
    // strtoul stops at the first character that is no hex digit, so end still at the start means
    // no number at all. An overflowing number comes back as ULONG_MAX and fails the range check
    // too; id is left untouched on every failure.
    if (end == text.c_str() || value > 0xffff)
        return false;
    id = unsigned(value);
    return true;
}

// The vendor's and the device's names from pci.ids: a vendor line is four hex digits,
// two blanks and the name; its devices follow on lines that begin with one tab.
std::string PCIName(unsigned vendor, unsigned device) {
    // When the list cannot be opened the loop never runs and the answer is "", which makes the
    // caller fall back to the numeric ids.
    std::ifstream file(UnderRoot("/usr/share/misc/pci.ids"));
    char vendorId[8], deviceId[8];
    snprintf(vendorId, sizeof vendorId, "%04x", vendor);
    snprintf(deviceId, sizeof deviceId, "%04x", device);
    std::string line, vendorName;
    bool inVendor = false;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] != '\t') {
            // The next unindented line ends the vendor's block, so an unlisted device yields the
            // vendor's name alone.
            if (inVendor)
                break;
            // More than 6 characters means the four digits, two blanks and at least one character
            // of a name.
            inVendor = line.compare(0, 4, vendorId) == 0 && line.size() > 6;
            if (inVendor)
                vendorName = Trimmed(line.substr(4));
            continue;
        }
        // A second tab marks a subsystem line, whose ids must not be taken for a device's. The
        // name starts after the tab and four digits, at index 5.
        if (inVendor && line.size() > 7 && line[1] != '\t' && line.compare(1, 4, deviceId) == 0)
            return vendorName + " " + Trimmed(line.substr(5));
    }
    return vendorName;
}

// The adapters' device folders: "card<N>" entries of the DRM class, without the
// connectors ("card0-HDMI-A-1"), in the order of their numbers.
std::vector<std::string> AdapterFolders() {
    std::vector<std::pair<long, std::string>> cards;
    const std::string drm = UnderRoot("/sys/class/drm");
    LFile::FolderIterator entries;
    for (bool more = entries.Open(drm.c_str(), "card*"); more; more = entries.Next()) {
        const char* name = entries.GetFileName();
        char* end = nullptr;
        const long number = strtol(name + 4, &end, 10);
        // "card0-HDMI-A-1" stops at the "-" and is passed over; "card1" is read to its end and
        // kept.
        if (end == name + 4 || *end)
            continue;
        cards.emplace_back(number, drm + "/" + name + "/device");
    }
    // Sorting by the number, not the text, puts card2 before card10.
    std::sort(cards.begin(), cards.end());
    std::vector<std::string> folders;
    for (auto& card : cards)
        folders.push_back(card.second);
    return folders;
}

// The limit covers the whole of out, including what it held before. The first byte that does not
// fit ends the work, even if a later one would: "ab/c" gives "ab%2F" with limit 5 and "ab" with
// limit 4.
void AppendEncoded(std::string& out, const std::string& text, size_t limit) {
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char byte : text) {
        const size_t need = LURIIsUnreservedByte(byte) ? 1 : 3;
        if (out.size() + need > limit)
            return;
        if (need == 1) {
            out += char(byte);
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
}

} // namespace

void LMachineDataSetRootFolder(const char* folder) {
    gRoot = folder && folder[0] ? folder : "/";
}

std::string LMachineDataEncode(const std::string& text, size_t limit) {
    std::string out;
    AppendEncoded(out, text, limit);
    return out;
}

// An adapter without both ids is skipped, so positions in the list can differ from the card
// numbers.
void LMachineGetGPUDescriptions(LStringListTemplate<char>& list) {
    list.Clear();
    for (const std::string& folder : AdapterFolders()) {
        unsigned vendor = 0, device = 0;
        if (!ReadHexId(folder + "/vendor", vendor) || !ReadHexId(folder + "/device", device))
            continue;
        std::string name = PCIName(vendor, device);
        // Ids 0x10de and 0x2684 with no vendor entry become "10de:2684".
        if (name.empty()) {
            char ids[16];
            snprintf(ids, sizeof ids, "%04x:%04x", vendor, device);
            name = ids;
        }
        list.Add(name.substr(0, kModelNameLimit).c_str());
    }
}

void LDebugGetMachineDataForBugReport(std::string& out) {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 when it cannot tell, which is reported as 0. Otherwise 4194304 pages of
    // 4096 bytes give 16384 MB.
    const unsigned long memory = pages > 0 && pageSize > 0
                                     ? (unsigned long)pages * (unsigned long)pageSize / kBytesPerMB
                                     : 0;
    const long processors = sysconf(_SC_NPROCESSORS_CONF);
    char text[64];
    snprintf(text, sizeof text, "&memphys=%lu&cpu=", memory);
    out += text;
    out += ProcessorBrand();
    snprintf(text, sizeof text, " (%ld CPUs)&disp=", processors > 0 ? processors : 0);
    out += text;
    LStringListTemplate<char> adapters;
    LMachineGetGPUDescriptions(adapters);
    for (size_t i = 0; i < adapters.GetCount(); ++i) {
        snprintf(text, sizeof text, "GPU%zu:", i);
        out += text;
        out += adapters[i];
    }
}

// The separators are escaped as well, "&" to %26 and "=" to %3D, so the result is a single value.
std::string LDebugGetMachineDataForBugReportEncoded() {
    std::string data;
    LDebugGetMachineDataForBugReport(data);
    return LMachineDataEncode(data, kLMachineDataEncodedLimit);
}

void LDebugGetMachineDataForCrashReport(std::string& out, const char* uploadName, int freeHeapMB,
                                        int largestFreeMB) {
    if (uploadName && uploadName[0]) {
        out += "dump=";
        out += uploadName;
        out += "&";
    }
    char text[64];
    snprintf(text, sizeof text, "memfrhp=%d&memfrlg=%d&", freeHeapMB, largestFreeMB);
    out += text;
    LDebugGetMachineDataForBugReport(out);
}

std::string LDebugGetMachineDataForCrashReportEncoded(const char* uploadName, int freeHeapMB,
                                                      int largestFreeMB) {
    // The upload name and heap figures stand first, so the encoding limit cuts from the adapter
    // end.
    std::string data;
    LDebugGetMachineDataForCrashReport(data, uploadName, freeHeapMB, largestFreeMB);
    return LMachineDataEncode(data, kLMachineDataEncodedLimit);
}

std::string LRDFaultGetRecord() {
    const long userTime = LUserSettingGet<long>(kFaultSection, "Time", 0);
    const long sharedTime = LSharedSettingGet<long>(kFaultSection, "Time", 0);
    if (userTime == 0 && sharedTime == 0)
        return "";
    char id[kLFixedBufferSize], thread[kLFixedBufferSize];
    if (sharedTime != 0 && sharedTime < userTime) {
        _LSharedSettingGetString(kFaultSection, "ID", "", id);
        _LSharedSettingGetString(kFaultSection, "Thread", "", thread);
    } else {
        _LUserSettingGetString(kFaultSection, "ID", "", id);
        _LUserSettingGetString(kFaultSection, "Thread", "", thread);
    }
    std::string record = "id=";
    // The limit counts the "id=" already there, leaving 256 characters for the ID.
    AppendEncoded(record, id, kLFaultRecordEncodedLimit);
    record += "&th=";
    AppendEncoded(record, thread, kLFaultRecordEncodedLimit);
    record += "&cs=";
    // The "&th=" and "&cs=" labels are added without a check. An ID that fills all 259 characters
    // brings the record to 267; the cut then removes only label text, never part of an escape.
    if (record.size() > kLFaultRecordEncodedLimit)
        record.resize(kLFaultRecordEncodedLimit);
    return record;
}

std::string LRDFaultGetLatest() {
    // The escapes are escaped again: "id=a%20b" becomes "id%3Da%2520b". The limit of 259 applies
    // to this longer form.
    return LMachineDataEncode(LRDFaultGetRecord(), kLFaultRecordEncodedLimit);
}
