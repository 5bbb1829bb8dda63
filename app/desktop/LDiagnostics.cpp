/*
 * Asks about a run that ended abnormally and, if the user agrees, opens the bug page and uploads
 * the crash report. Two paths lead to LDebugHangDetectorBugReport: the main window's start, which
 * asks two questions and takes the newest report there is, and the crash handler mode, which waits
 * for a fresh report and asks one. The run's start time lives in a file-level variable from
 * LMainWindowDiagnosticsStart to EvMainWindowUtilBaseDestroy, so the first has to run before the
 * second.
 */
#include "app/desktop/LDiagnostics.h"

#include "app/desktop/LRateItDialog.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LString.h"
#include "llib/platform/LBugReport.h"
#include "llib/platform/LCrashReports.h"
#include "llib/platform/LHangDetector.h"
#include "llib/platform/LInstaller.h"
#include "llib/platform/LMachineData.h"
#include "llib/platform/LMakerServices.h"
#include "llib/platform/LUsageStats.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LProgressDialog.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kAbnormalEndCaption = "異常終了が検出されました";
constexpr const char* kHangQuestion =
    "前回Tallionを実行した際にクラッシュまたはハングが発生しましたか？\r\n\r\nTallionにこうした問"
    "題が発生した場合は「クラッシュ」を選択してください。その他のケース（強制終了を行った場合など）"
    "や、特に問題に気づかなかった場合、または覚えていないという場合は、「その他」をクリックしてくだ"
    "さい。";
constexpr const char* kReportQuestion =
    "Tallionが異常終了しました。問題の修正を試みますので宜しければ「バグを報告」ボタンをクリックし"
    "て"
    "弊社までバグの報告を行ってください。\r\n\r\nご協力ありがとうございます。";
constexpr const char* kUploadCaption = "クラッシュダンプファイルをアップロード中";
// The report shown as the question's details: more would not be read.
constexpr size_t kDetailsLimit = 64 * 1024;
constexpr time_t kFreshReportSeconds = 6;

// With these values the search makes 30 looks with 29 pauses between them, so it gives up after
// about 58 seconds.
int gFreshReportTries = 30;
unsigned gFreshReportIntervalMs = 2000;
unsigned gQuestionPauseMs = 600;
time_t gRunStartSeconds = 0;

// The pause goes on after an interruption with the time left.
void Pause(unsigned ms) {
    // 2500 ms becomes 2 seconds and 500000000 nanoseconds. nanosleep writes the remaining time
    // into the same struct, which the next round then sleeps.
    timespec left{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// The report's text as it would be sent: a regular file only, at most kDetailsLimit bytes.
std::string ReportText(const char* path) {
    std::string text;
    if (!path || !path[0])
        return text;
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the
    // open from hanging on a pipe. The file type is then checked on the open descriptor, so it
    // concerns the very file that is read.
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return text;
    struct stat status;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        char buffer[4096];
        ssize_t n;
        // Short reads can carry the text past the limit by less than one buffer, which the resize
        // below trims. A read error ends the loop and keeps what was read so far.
        while (text.size() < kDetailsLimit && (n = read(descriptor, buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(n));
        if (text.size() > kDetailsLimit)
            text.resize(kDetailsLimit);
    }
    close(descriptor);
    return text;
}

// "バグを報告" (true) or "いいえ", with the report, when there is one, as the details.
bool AskReportQuestion(const char* reportPath) {
    LAlertWithButtonTextAndCheckBox alert(nullptr, kReportQuestion, kAbnormalEndCaption);
    alert.SetButtonText(1, "バグを報告");
    alert.SetButtonText(2, "いいえ");
    alert.iCancelButton = 2;
    alert.strDetails = ReportText(reportPath).c_str();
    // Button 2 doubles as the cancel button, so dismissing the alert is not taken as consent.
    return alert._Run() == 1;
}

// Keeps a reference to the order, which must outlive the dialog. MainFunction returns true
// whatever became of the upload.
class CrashUploadProgress : public LProgressDialog {
public:
    explicit CrashUploadProgress(const LBugReportOrder& order)
        : LProgressDialog(kUploadCaption), m_order(order) {}
    bool MainFunction() override {
        SetProgressIndeterminateOn();
        LBugReportUpload(*this, m_order);
        return true;
    }

private:
    const LBugReportOrder& m_order;
};

// The newest report written less than six seconds ago, looked for as often as asked.
bool FindFreshReport(char* out) {
    // A report five seconds old is accepted, one of six is not. The last failed look is not
    // followed by a pause, and zero tries mean that nothing is looked for.
    for (int attempt = 0; attempt < gFreshReportTries; ++attempt) {
        struct stat status;
        if (LMacGetLatestCrashReport(out) && stat(out, &status) == 0 &&
            time(nullptr) - status.st_mtime < kFreshReportSeconds)
            return true;
        if (attempt + 1 < gFreshReportTries)
            Pause(gFreshReportIntervalMs);
    }
    // The buffer may still hold the path of an older report, so it is emptied before the failure
    // is returned.
    out[0] = 0;
    return false;
}

} // namespace

void LDiagnosticsSetWaits(int freshReportTries, unsigned freshReportIntervalMs,
                          unsigned questionPauseMs) {
    gFreshReportTries = freshReportTries;
    gFreshReportIntervalMs = freshReportIntervalMs;
    gQuestionPauseMs = questionPauseMs;
}

void LMainWindowDiagnosticsStart() {
    // Noted before the early return below, because the run time is recorded after a normal start
    // as well.
    gRunStartSeconds = LClockGetTime();
    if (gLHangDetector.InitAndTest() != LHangDetector::Finding::kAbnormalEnd)
        return;
    // 6.
    LAlertWithButtonTextAndCheckBox alert(nullptr, kHangQuestion, kAbnormalEndCaption);
    alert.SetButtonText(1, "クラッシュ");
    alert.SetButtonText(2, "その他");
    alert.iCancelButton = 2;
    if (alert._Run() != 1)
        return;
    // 7.
    Pause(gQuestionPauseMs);
    char report[kLFixedBufferSize];
    if (!LMacGetLatestCrashReport(report))
        report[0] = 0;
    // Passes true even if no report was found: the bug page can still open, and the upload is
    // skipped when the order has no report path.
    if (AskReportQuestion(report))
        LDebugHangDetectorBugReport(true, nullptr);
}

void LMainWindowCloseChecks() {
    LFirstExitAfterInstallCheck();
    LMainWindowUsageStepsAtClose();
}

void EvMainWindowUtilBaseDestroy(bool skipExitChecks) {
    LInstallRecordRunTime(gRunStartSeconds, LClockGetTime());
    gRunStartSeconds = 0;
    // When the session ends the program, the options count is saved without the close checks.
    if (skipExitChecks)
        LOptionsCountSave();
    else
        LMainWindowCloseChecks();
    LDebugHangDetectorDestroy();
    gwDebugCurrentCommand = kLHangMarkerEnded;
}

void LDebugHangDetectorBugReport(bool crash, QWidget* view) {
    char report[kLFixedBufferSize] = {};
    // The report is looked up again here, not handed over by the caller, so it is the newest one
    // at this moment.
    if (crash && !LMacGetLatestCrashReport(report))
        report[0] = 0;
    const LBugReportOrder order = LBugReportPrepare(crash, report);
    if (!order.pageAddress.empty())
        LMakerOpenWebAddress(order.pageAddress.c_str());
    char host[kLFixedBufferSize];
    // The upload needs both a report path and a known upload host; the page above opens without
    // either.
    if (order.reportPath.empty() || !LMakerGetHost(LMakerHost::kCrashUpload, host))
        return;
    CrashUploadProgress progress(order);
    progress.Open(view);
}

int LDebugCrashHandlerBugReport() {
    char report[kLFixedBufferSize];
    const bool fresh = FindFreshReport(report);
    // The question is asked even when no fresh report turned up. In that case crash is false,
    // which keeps LDebugHangDetectorBugReport from picking up an older report.
    if (AskReportQuestion(fresh ? report : nullptr))
        LDebugHangDetectorBugReport(fresh, nullptr);
    return 0;
}

void LDiagnosticsSetFrameWindowHooks() {
    // Starts from the present hooks and changes two of them, so those set elsewhere survive.
    LFrameWindowHooks hooks = LFrameWindowGetHooks();
    hooks.getMachineData = [](LStringLongTemplate<char>& out) {
        std::string data;
        LDebugGetMachineDataForBugReport(data);
        out = data.c_str();
    };
    hooks.getLatestFault = [](LStringLongTemplate<char>& out) {
        out = LRDFaultGetRecord().c_str();
    };
    LFrameWindowSetHooks(hooks);
}
