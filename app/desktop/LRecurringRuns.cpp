/*
 * Runs recurring templates as jobs under progress windows and tells the operator how they went. A
 * caller packs borrowed pointers into a data struct, a progress dialog runs the matching Process
 * overload, and that hands the work to the run steps and shows any notice they leave. Besides the
 * job's result, the order runs compare the due date in the store before and after, which shows
 * whether an order was recorded even when its action failed.
 */
#include "app/desktop/LRecurringRuns.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LRecurring.h"
#include "app/net/LOutputTemplates.h"
#include "app/net/LRecurringRunSteps.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LPrintf.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LProcessDialog.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kInvoiceRunCaption = "定期発行を実行しています";
constexpr const char* kOrderRunCaption = "定期注文書を発行しています";
constexpr const char* kAllOrdersCaption = "定期注文書を発行";
constexpr const char* kResultCaption = "結果";
constexpr const char* kOrderNotRecordedText = "定期注文%sから注文書を作成できませんでした。";

// An empty text means the run has nothing to tell.
void ShowNotice(const LRecurringNotice& notice) {
    if (!notice.text.empty())
        PopupBoxError(notice.text.c_str(), notice.caption.c_str());
}

// A template without the field counts as record only, so it has no sending step that could fail.
int ActionOf(const LRecord& recurring) {
    return recurring.GetInt("RecurAction", kLRecurRecordOnly);
}

// An empty customer name is false without a look into the store.
bool CustomerExists(LProfile& business, const LRecord& recurring) {
    char customer[kLFixedBufferSize];
    recurring.GetString("Customer", "", customer);
    return customer[0] &&
           LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
               .TestRecordExists(customer);
}

// One run of an order template inside a catch-up loop: the result, and whether the
// template's due date moved on.
LProcessResult RunOrderOnce(LProcessInterface& process, LProfile& business, LOrder& recurring,
                            bool& moved) {
    // Read before the run, because the run works on this same record and may move its date.
    const time_t before = LRecurringGetDueDate(recurring).t;
    LRecurringOrderRunData data{&business, &recurring};
    const LProcessResult result = Process(process, data);
    // The stored date decides, not the result. If it was 1 March before and is 1 April now, the
    // template moved on, even when printing or sending then failed.
    moved = LRecurringStoredDueDate(business, kLListOrdersRecurring, recurring.GetPrimaryKey()) >
            before;
    return result;
}

// The template moves on to its due date without an order: its parent order is that date's.
// False when the stored template did not move.
bool SkipParentDate(LProfile& business, LOrder& recurring) {
    // Taken before RecurLast is overwritten, since the comparison below needs the old due date.
    // The store is read back only after a successful flush.
    const time_t due = LRecurringGetDueDate(recurring).t;
    char text[kLFixedBufferSize] = {};
    LDateTime::GetDateYYYYHMMHDD(due, text);
    recurring.SetString("RecurLast", text);
    return recurring.Flush() && LRecurringStoredDueDate(business, kLListOrdersRecurring,
                                                        recurring.GetPrimaryKey()) > due;
}

// A run of an order template that failed at its action: which action, unless stopped.
void AlertOrderActionFailed(QWidget* parentView, const LOrder& recurring, LProcessResult result) {
    static const char* const kFailedTexts[kLRecurActionCount] = {
        nullptr, "定期注文%sの印刷に失敗しました。", "定期注文%sの電子メール送信に失敗しました。",
        "定期注文%sのFax送信に失敗しました。"};
    // The guard below keeps the action inside the table and away from the null entry for record
    // only, which must not reach the formatting. A stop was the operator's own choice and needs no
    // alert.
    const int action = ActionOf(recurring);
    if (action <= kLRecurRecordOnly || action >= kLRecurActionCount || result == kLProcessStopped)
        return;
    char text[kLFixedBufferSize * 2];
    tplsnprintf(text, sizeof text, kFailedTexts[action], recurring.GetPrimaryKey());
    PopupBoxInfo(parentView, text, kResultCaption);
}

} // namespace

// The notice is shown after the run has ended and does not alter the result.
LProcessResult Process(LProcessInterface& process, LRecurringRunData& data) {
    LRecurringNotice notice;
    const LProcessResult result =
        LRecurringRunInvoice(process, *data.pProfile, *data.pRecurring, notice);
    ShowNotice(notice);
    return result;
}

LProcessResult Process(LProcessInterface& process, LRecurringOrderRunData& data) {
    LRecurringNotice notice;
    const LProcessResult result =
        LRecurringRunOrder(process, *data.pProfile, *data.pRecurring, notice);
    ShowNotice(notice);
    return result;
}

LProcessResult Process(LProcessInterface& process, LRecurringOrderRunAllData& data) {
    LProfile& business = *data.pProfile;
    process.SetStatus(kAllOrdersCaption, 0);
    process.SetStatus("お待ちください...", 1);
    // Taken once, so all templates are measured against the same moment and a long job does not
    // chase a moving end.
    const time_t now = LClockGetTime();
    int made = 0;
    bool stopped = false;
    LForEachRecord<LOrder>(business.GetOrdersRecurring(), [&](LOrder& recurring) {
        // Returning false ends the walk over the templates. The flag carries the reason out of the
        // lambda, so a stop can be told from a walk that reached its end.
        if (process.IsToStop()) {
            stopped = true;
            return false;
        }
        // Each pass moves the due date on, or the template is left.
        while (LRecurringGetDueDate(recurring).t <= now) {
            if (LRecurringOrderTestParent(business, recurring)) {
                // A skipped date makes no order and does not count in made. The loop then tests
                // the new due date, so several covered dates can be passed in a row; if the store
                // did not move, leaving the loop prevents endless repetition.
                if (!SkipParentDate(business, recurring))
                    break;
                continue;
            }
            bool moved = false;
            const LProcessResult result = RunOrderOnce(process, business, recurring, moved);
            if (result == kLProcessStopped) {
                stopped = true;
                return false;
            }
            // Only a finished run is counted. A failed run that still moved the date lets the loop
            // go on to the next one.
            if (result == kLProcessDone)
                ++made;
            // Without this the same due date would be run again and again.
            if (!moved)
                break;
        }
        return true;
    });
    if (stopped)
        return kLProcessStopped;
    char text[kLFixedBufferSize];
    tplsnprintf(text, sizeof text, "%d通の注文書を作成しました。", made);
    LAlertWithButtonTextAndCheckBox alert(nullptr, text, kResultCaption);
    alert.SetButtonText(1, "続行する");
    alert._Run();
    return made ? kLProcessDone : kLProcessFailed;
}

int LRecurringRunInvoiceUntilDue(QWidget* parentView, LProfile& business, LInvoice& recurring) {
    // The lambda is called once for each run, so each invoice gets a new progress window, while
    // data points at the same open template throughout.
    return LRecurringCatchUp(business, recurring, kLListInvoicesRecurring, LClockGetTime(),
                             [&] {
                                 LRecurringRunData data{&business, &recurring};
                                 LProcessDialog<LRecurringRunData> progress(kInvoiceRunCaption,
                                                                            data);
                                 progress.Open(parentView);
                                 return progress.result;
                             })
        .made;
}

LProcessResult LRecurringRunOrderOnce(QWidget* parentView, LProfile& business, LOrder& recurring) {
    LRecurringOrderRunData data{&business, &recurring};
    LProcessDialog<LRecurringOrderRunData> progress(kOrderRunCaption, data);
    progress.Open(parentView);
    return progress.result;
}

// Sorts a failure by the stored due date. If it moved on, the order exists and the template's
// action went wrong; if it did not, nothing was recorded. A stop returns false without an alert.
bool LRecurringRunFirstOrder(QWidget* parentView, LProfile& business, LOrder& recurring) {
    const time_t before = LRecurringGetDueDate(recurring).t;
    const LProcessResult result = LRecurringRunOrderOnce(parentView, business, recurring);
    if (result == kLProcessDone)
        return true;
    if (result == kLProcessStopped)
        return false;
    const bool recorded = LRecurringStoredDueDate(business, kLListOrdersRecurring,
                                                  recurring.GetPrimaryKey()) > before;
    if (recorded) {
        AlertOrderActionFailed(parentView, recurring, result);
    } else if (CustomerExists(business, recurring)) {
        // A template without its customer was told so by the run.
        char text[kLFixedBufferSize * 2];
        tplsnprintf(text, sizeof text, kOrderNotRecordedText, recurring.GetPrimaryKey());
        PopupBoxError(text, kResultCaption);
    }
    return false;
}

// The alert also sees a stopped run or a record-only template, and stays silent for both.
int LRecurringRunOrderUntilDue(QWidget* parentView, LProfile& business, LOrder& recurring) {
    const LRecurringCatchUpResult result =
        LRecurringCatchUp(business, recurring, kLListOrdersRecurring, LClockGetTime(),
                          [&] { return LRecurringRunOrderOnce(parentView, business, recurring); });
    if (result.last != kLProcessDone)
        AlertOrderActionFailed(parentView, recurring, result.last);
    return result.made;
}

LProcessResult LRecurringRunAllOrders(QWidget* parentView, LProfile& business) {
    LRecurringOrderRunAllData data{&business};
    LProcessDialog<LRecurringOrderRunAllData> progress(kAllOrdersCaption, data);
    progress.Open(parentView);
    return progress.result;
}
