#pragma once
// The machine description of bug reports and the last recorded fault: figures of the
// machine only (memory, processor, graphics adapters), never record text, file names or
// settings but the fault record's own. Encoded forms percent-encode every byte but
// letters, digits and "!-._~".

#include "llib/gen/LStringList.h"

#include <cstddef>
#include <string>

// Encoded forms stop at this many characters (259 for the fault record).
inline constexpr size_t kLMachineDataEncodedLimit = 8192;
inline constexpr size_t kLFaultRecordEncodedLimit = 259;

// Where the machine is read from: "/" but in tests, which point it at a fixture tree
// holding proc/cpuinfo, sys/class/drm and usr/share/misc/pci.ids.
void LMachineDataSetRootFolder(const char* folder);

// The graphics adapters' names: "vendor device" from pci.ids, or the hexadecimal ids.
void LMachineGetGPUDescriptions(LStringListTemplate<char>& list);

// "&memphys=%lu&cpu=%s&disp=%s": physical memory in MB, "brand (n CPUs)", and
// "GPU0:name" "GPU1:name" ... joined without separator.
void LDebugGetMachineDataForBugReport(std::string& out);
// The same percent-encoded, at most kLMachineDataEncodedLimit characters.
std::string LDebugGetMachineDataForBugReportEncoded();

// "dump=<name>&" when there is an upload name, then "memfrhp=%d&memfrlg=%d", "&" and the
// machine description.
void LDebugGetMachineDataForCrashReport(std::string& out, const char* uploadName, int freeHeapMB,
                                        int largestFreeMB);
std::string LDebugGetMachineDataForCrashReportEncoded(const char* uploadName, int freeHeapMB,
                                                      int largestFreeMB);

// The fault record of section "RDF" (user and shared settings): "id=<ID>&th=<Thread>&cs="
// with ID and Thread percent-encoded, at most 259 characters; "" when neither has a time.
std::string LRDFaultGetRecord();
// The record percent-encoded once more, as one query value.
std::string LRDFaultGetLatest();

// Letters, digits and "!-._~" as they are, every other byte as %XX, at most limit
// characters (an escape that does not fit is left out).
std::string LMachineDataEncode(const std::string& text, size_t limit);
