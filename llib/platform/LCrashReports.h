#pragma once
// Finding the newest crash report of this program among the reports in the crash-report
// folder: the files whose names begin with "Tallion", each read line by line for the
// keys "Process:", "Path:", "Identifier:", "Version:" and "Date/Time:". A report counts
// when all five match this program; the answer is the report of the newest time of all
// the folder's reports, so a newer report of another version hides the older ones.

#include "llib/gen/LString.h"

#include <cstddef>

inline constexpr size_t kLCrashReportsMaxFiles = 1000;
inline constexpr unsigned kLCrashReportLockTimeoutMs = 1000;

// The newest report (path, 260 bytes) in folder for the executable at executablePath;
// false with "" when there is none.
bool LCrashReportFindLatest(const char* folder, const char* executablePath, char* out,
                            unsigned lockTimeoutMs = kLCrashReportLockTimeoutMs);
// The same for the reports' folder and the running executable.
bool LMacGetLatestCrashReport(char* out);
