#pragma once
// A bug report the user chose to send: the maker's bug page, opened with the machine's
// figures, and the crash report, uploaded as form data over HTTPS to the crash-upload
// host ("MakerServices"/"CrashUploadHost", empty by default: then nothing is uploaded).
// Nothing here runs without the user's action.

#include "llib/gen/LProcessInterface.h"

#include <ctime>
#include <string>

inline constexpr unsigned kLCrashUploadTimeoutMs = 60000;

struct LBugReportOrder {
    // The crash report to upload and the name it is uploaded under; both empty when there
    // is none.
    std::string reportPath;
    std::string uploadName;
    // The bug page; empty when the maker's site is not set.
    std::string pageAddress;
};

// "Linux_Tallion_<date>-<time>-<nnnn>.crash" from the UTC time and a number below 10000.
std::string LBugReportUploadName(time_t now, unsigned number);

// The order of a report: with crash and a report file, that file under a new upload
// name; the page's query holds the installation id, the machine's figures and the fault
// record.
LBugReportOrder LBugReportPrepare(bool crash, const char* reportPath);

// Uploads the report (status line 0 names the job); the file is deleted after an answer
// 200 only. 2 without the upload host or on failure.
LProcessResult LBugReportUpload(LProcessInterface& process, const LBugReportOrder& order);
