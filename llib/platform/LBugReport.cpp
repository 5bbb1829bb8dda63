/*
 * Gathers what a bug report needs and sends its crash file. LBugReportPrepare fills an order:
 * first the file and its upload name, because the encoded machine data carries that name, then the
 * page address that holds the data. LBugReportUpload takes such an order, posts the file and
 * deletes it after success. The order is all the two share, and its file or its page address may
 * be empty.
 */
#include "llib/platform/LBugReport.h"

#include "llib/gen/LOSVersion.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LString.h"
#include "llib/gen/LSystemFigures.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LHTTPClient.h"
#include "llib/platform/LMachineData.h"
#include "llib/platform/LMakerServices.h"

#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

constexpr unsigned kUploadNumberBound = 10000;
constexpr unsigned long long kBytesPerMB = 1048576;
constexpr int kHTTPStatusOK = 200;
constexpr const char* kUploadStatus = "クラッシュダンプファイルをアップロード中";

// Rounds down and stops at the largest int: 1572864 bytes give 1.
int MegaBytes(unsigned long long bytes) {
    const unsigned long long mb = bytes / kBytesPerMB;
    return mb > 0x7fffffff ? 0x7fffffff : int(mb);
}

unsigned RandomBelow(unsigned bound) {
    std::random_device device;
    return device() % bound;
}

} // namespace

std::string LBugReportUploadName(time_t now, unsigned number) {
    tm utc{};
    gmtime_r(&now, &utc);
    char name[96];
    // tm counts years from 1900 and months from 0, hence the additions. The remainder keeps the
    // number to four digits: 12345 is written as 2345.
    snprintf(name, sizeof name, "Linux_%s_%.4d-%.2d-%.2d-%.2d-%.2d-%.2d-%04u.crash",
             kLProductShortName, utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
             utc.tm_min, utc.tm_sec, number % kUploadNumberBound);
    return name;
}

LBugReportOrder LBugReportPrepare(bool crash, const char* reportPath) {
    LBugReportOrder order;
    // 1.
    char iid[kLFixedBufferSize];
    _LUserSettingGetString("Software", "IID", "", iid);
    const int freeHeap = MegaBytes(LMemoryGetFreeHeapSize());
    const int largestFree = MegaBytes(LMemoryGetLargestFreeRegionSize());
    // 2.
    if (crash && reportPath && reportPath[0]) {
        order.reportPath = reportPath;
        order.uploadName = LBugReportUploadName(time(nullptr), RandomBelow(kUploadNumberBound));
    }
    // 3.
    const std::string data =
        LDebugGetMachineDataForCrashReportEncoded(order.uploadName.c_str(), freeHeap, largestFree);
    const std::string rdf = LRDFaultGetLatest();
    // 4.
    char host[kLFixedBufferSize];
    // The crash file is already in the order here, so it can still be uploaded when there is no
    // page to open.
    if (!LMakerGetHost(LMakerHost::kFirstSite, host))
        return order;
    unsigned char major = 0, minor = 0;
    LGetOSVersion(major, minor);
    char start[kLFixedBufferSize + 160];
    // The minor version takes two digits, so 6.8 becomes Linux608. The encoded id is appended
    // afterwards, outside this buffer's limit.
    snprintf(start, sizeof start,
             "https://%s/software/jp/bug.html?software=%s&version=%s&lang=jp"
             "&xi=AbTermOrHang-Linux%d%02d&iid=",
             host, kLProductShortName, kLProductVersion, major, minor);
    order.pageAddress = start;
    order.pageAddress += LMachineDataEncode(iid, kLFaultRecordEncodedLimit);
    order.pageAddress += "&data=" + data + "&rdf=" + rdf;
    return order;
}

LProcessResult LBugReportUpload(LProcessInterface& process, const LBugReportOrder& order) {
    char host[kLFixedBufferSize];
    if (order.reportPath.empty() || !LMakerGetHost(LMakerHost::kCrashUpload, host))
        return kLProcessFailed;
    process.SetStatus(kUploadStatus, 0);
    const std::string address = std::string("https://") + host + "/minidumpupload";
    int status = 0;
    const LProcessResult result = ProcessHTTPPostFileAsFormData(
        process, address.c_str(), order.reportPath.c_str(), order.uploadName.c_str(),
        "application/octet-stream", status, kLCrashUploadTimeoutMs);
    // A completed transfer can still carry another status; the file then stays on disk and the
    // order can be uploaded again.
    if (result != kLProcessDone || status != kHTTPStatusOK)
        return kLProcessFailed;
    unlink(order.reportPath.c_str());
    return kLProcessDone;
}
