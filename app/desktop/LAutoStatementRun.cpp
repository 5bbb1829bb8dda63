/*
 * Walks the customers once and issues a statement to each one that is due, by e-mail or on the
 * default printer. LAutoStatementRun puts Process under a progress window; Process asks for each
 * customer whether a statement is due and hands the due ones to Issue, which picks the way out
 * from the two flags and the stored address. The steps of the walk share one Counts, from which
 * ShowResult words the closing message. The run's date is written only after the walk has gone
 * through to its end.
 */
#include "app/desktop/LAutoStatementRun.h"

#include "app/data/LAutoStatementDue.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/desktop/LCustomerStatementGenerate.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/net/LOutputTemplates.h"
#include "app/net/LStatementEmail.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"
#include "llib/net/LEmail.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LProcessDialog.h"

namespace {

constexpr const char* kCaption = "明細書を作成";
constexpr const char* kSearching = "検索しています...";
constexpr const char* kRememberLabel = "取引先メールとして保存";
constexpr const char* kRememberLabelFormat = "取引先メールとして保存： %s";
constexpr const char* kNothingDueCaption = "自動明細書";
constexpr const char* kNothingDue = "印刷または電子メール送信する明細書がありません。";
constexpr const char* kResultCaption = "結果";
constexpr const char* kResultButton = "続行する";

// Successes only: a failed e-mail goes to the log and a failed print adds nothing, so the sum can
// be lower than the number of due customers.
struct Counts {
    unsigned long sent = 0;
    unsigned long printed = 0;
};

void LogFailure(const char* customer, const char* error) {
    LOGF("自動明細書を%sに送信できませんでした：%s", customer, error);
}

void Send(LProcessResult result, const char* customer, const char* error, Counts& counts) {
    if (result == kLProcessDone)
        ++counts.sent;
    else
        LogFailure(customer, error);
}

void Print(LStatementPrinterData& data, Counts& counts) {
    if (LQVPrintToDefaultPrinter(data))
        ++counts.printed;
}

// The address asked for over the view; false when the prompt was cancelled.
bool AskAddress(QWidget* parentView, LCustomer& customer, char* address) {
    const char* key = customer.GetPrimaryKey();
    char label[kLFixedBufferSize];
    if (key[0]) {
        LStringLongTemplate<char> text;
        text.sprintf(kRememberLabelFormat, key);
        LCharsetsCopyCut(label, sizeof label, text.c_str(), text.GetLength());
    } else {
        utf8strlcpy(label, kRememberLabel, sizeof label);
    }
    bool remember = true;
    LStringLongTemplate<char> unusedComment;
    if (!LPromptEmailAddress(parentView, address, remember, unusedComment, label))
        return false;
    // Saved before the statement is sent, so the address stays with the customer even if that
    // sending fails. Without this the address serves just the one statement.
    if (remember) {
        customer.SetString("Email", address);
        customer.Flush();
    }
    return true;
}

// One due customer's statement; false when the address prompt was cancelled.
bool Issue(LProcessInterface& process, LAutoStatementRunData& run, LPrint::PaperSize paper,
           LCustomer& customer, Counts& counts) {
    LProfile& business = run.pProfile;
    const char* key = customer.GetPrimaryKey();
    LStatementPrinterData data(business, key);
    LStatementPrinterDataFill(data, 0, 0, 0, true, true);
    char error[kLFixedBufferSize] = {};
    LStringLongTemplate<char> stored;
    customer.GetString("Email", "", stored);
    // Whole or not at all: a cut list could name a stranger.
    const bool valid =
        stored.GetLength() < kLFixedBufferSize && LEmail::ValidateAddress(stored.c_str());
    // With both flags a customer without a valid address gets paper, so this branch never prompts.
    if (run.bEmail && run.bPrint) {
        if (valid)
            Send(LCustomerEmailStatement(business, customer, paper, process, data, error), key,
                 error, counts);
        else
            Print(data, counts);
    } else if (run.bEmail) {
        char address[kLFixedBufferSize] = {};
        if (valid)
            utf8strlcpy(address, stored.c_str(), sizeof address);
        else if (!AskAddress(run.pView, customer, address))
            return false;
        // The address is passed along because a typed one that was not to be remembered is not in
        // the customer record.
        Send(LCustomerEmailStatement(business, key, address, paper, process, data, error), key,
             error, counts);
    } else if (run.bPrint) {
        Print(data, counts);
    }
    return true;
}

void ShowResult(const LAutoStatementRunData& run, const Counts& counts) {
    char text[kLFixedBufferSize];
    if (run.bEmail && run.bPrint)
        tplsnprintf(text, sizeof text, "自動明細書を電子メールで%lu枚送信し、%lu枚印刷しました。",
                    counts.sent, counts.printed);
    else if (run.bEmail)
        tplsnprintf(text, sizeof text, "自動明細書を%lu枚電子メールで送信しました。", counts.sent);
    else if (run.bPrint)
        tplsnprintf(text, sizeof text, "自動明細書を%lu枚印刷しました。", counts.printed);
    else
        return;
    // Nothing went out, for example when the one due customer's prompt was cancelled, so there is
    // nothing to report.
    if (counts.sent + counts.printed == 0)
        return;
    LAlertWithButtonTextAndCheckBox alert(nullptr, text, kResultCaption);
    alert.SetButtonText(1, kResultButton);
    alert._Run();
}

} // namespace

LProcessResult Process(LProcessInterface& process, LAutoStatementRunData& run) {
    LProfile& business = run.pProfile;
    // 1.
    const int option = LAutoStatementReadOption(business);
    const LPrint::PaperSize paper = LReportGetPaperSize(business, false);
    // 2.
    process.SetStatus(kCaption, 0);
    process.SetStatus(kSearching, 1);
    // Taken once, so the due test of each customer and the date written at the end agree, however
    // long prompts and sending take.
    const time_t now = LClockGetTime();
    // 3-5. Every customer in the store's order.
    Counts counts;
    // Set by a due customer, not by a statement issued; a run whose prompts were all cancelled
    // therefore does not claim that none was due.
    bool anyDue = false;
    LFileStoreListBase customers(business.GetDataStore(), kLListCustomers, kLListKeyField);
    // The callback's false ends the walk, its true goes on. A cancelled address prompt skips just
    // that customer: Issue's result decides only whether the status goes back to searching.
    const bool walked = LForEachRecord<LCustomer>(customers, [&](LCustomer& customer) {
        if (process.IsToStop())
            return false;
        if (!LAutoStatementIsDue(customer, option, now))
            return true;
        anyDue = true;
        process.SetStatus(customer.GetPrimaryKey(), 1);
        if (Issue(process, run, paper, customer, counts))
            process.SetStatus(kSearching, 1);
        return true;
    });
    // Leaves before the date is written. Statements issued up to then stay issued, and no result
    // is shown.
    if (!walked)
        return kLProcessStopped;
    // 6.
    if (!anyDue)
        PopupBoxInfo(run.pView, kNothingDue, kNothingDueCaption);
    // A failed save is in the day log already.
    LAutoStatementWriteLastRun(business, now);
    // 8-9.
    ShowResult(run, counts);
    return kLProcessDone;
}

bool LAutoStatementRun(LProfile& business, QWidget* parentView, bool email, bool print) {
    LAutoStatementRunData data{business, parentView, email, print};
    LProcessDialog<LAutoStatementRunData> progress(kCaption, data);
    progress.Open(parentView);
    return progress.result == kLProcessDone;
}
