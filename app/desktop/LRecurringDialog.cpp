/*
 * Shows the schedule of a recurring invoice or order template and writes it back on OK. The base
 * class fills the controls, remembers the version shown and reads the controls again; the two
 * derived dialogs open their own kind of document and save it. CmOk claims the template first when
 * it is edited on its own, then opens it, writes the schedule, updates prices and totals, and
 * stores it. A false result from CmOk leaves the dialog open.
 */
#include "app/desktop/LRecurringDialog.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LRecurring.h"
#include "app/data/LTotals.h"
#include "app/layouts/DlgGendlgRECURRINGDIALOG.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

namespace {

constexpr const char* kNewStartText = "新しい開始日が入力されました。新開始日から、全ての自動請求"
                                      "書処理はリセットされます。";
constexpr const char* kNewStartCaption = "定期";
constexpr const char* kSaveFailedText = "スケジュールを保存できませんでした。";

// The day of a "%.4d-%.2d-%.2d" text at 00:00:00; 0 when it does not read as a day.
time_t DayOf(const std::string& text) {
    // 0 stands for "no day", so callers can fall through to their next choice of date.
    time_t t = 0;
    if (!text.empty() && LDateTime::ValidateDateYYYYHMMHDD(text.c_str()))
        LDateTime::SetDateTime(t, text.c_str(), "00:00:00");
    return t;
}

// Keeps a stored list index only when the list has such a row: with a count of 5, a stored 4 is
// kept, while 5 or -1 gives the fallback.
int ChoiceOf(const LQVItemCollectionRecord& recurring, const char* field, int fallback, int count) {
    const int value = recurring.GetInt(field, fallback);
    return value >= 0 && value < count ? value : fallback;
}

bool ConfirmNewStart(QWidget* view) {
    LAlertWithButtonTextAndCheckBox alert(view, kNewStartText, kNewStartCaption);
    alert.iStyle = kLAlertStyleWarning;
    alert.SetButtonText(1, "続行する");
    alert.SetButtonText(2, "キャンセル");
    // Button 1 goes on; any other result counts as a refusal.
    return alert._Run() == 1;
}

} // namespace

LRecurringScheduleDialog::LRecurringScheduleDialog(LProfile& business, const char* key,
                                                   const char* startDate)
    : m_business(business), m_key(key ? key : ""), m_startDate(startDate ? startDate : "") {}

void LRecurringScheduleDialog::ShowSchedule(const LQVItemCollectionRecord& recurring) {
    // The version is taken from the record being shown, since ClaimTemplate later compares the
    // template with it.
    m_version = LDocumentVersionOf(m_business, recurring);
    SetButtonText(kCmOk, "保存");
    DTPInitDateTimeLocal(kIdRecurringStart);
    char stored[kLFixedBufferSize];
    recurring.GetString("RecurStart", "", stored);
    // The caller's start date wins over the stored one; the stored one is used when the caller's
    // is missing or does not read as a day.
    time_t start = DayOf(m_startDate);
    if (!start)
        start = DayOf(stored);
    // A start that does not read as a day shows today.
    if (start)
        DTPSetDateTime(kIdRecurringStart, LDateTime(start));
    // Rows are added in array order and the row index is what WriteSchedule stores, so reordering
    // either text array would change the meaning of schedules already saved.
    for (const char* interval : szaRecurringIntervals)
        PDLAddString(kIdRecurringInterval, interval);
    PDLSetCurSel(kIdRecurringInterval,
                 ChoiceOf(recurring, "RecurInterval", kLRecurMonthly, kLRecurIntervalCount));
    for (const char* action : szaRecurringActions)
        PDLAddString(kIdRecurringAction, action);
    PDLSetCurSel(kIdRecurringAction,
                 ChoiceOf(recurring, "RecurAction", kLRecurRecordOnly, kLRecurActionCount));
    SetCheck(kIdRecurringReplaceText, recurring.GetBool("RecurReplaceText", false));
    SetCheck(kIdRecurringUpdatePrices, recurring.GetBool("RecurUpdatePrices", false));
}

std::string LRecurringScheduleDialog::PickedStart() {
    char date[kLFixedBufferSize] = {};
    LDateTime::GetDateYYYYHMMHDD(DTPGetDateTime(kIdRecurringStart).t, date);
    return date;
}

void LRecurringScheduleDialog::WriteSchedule(LQVItemCollectionRecord& recurring,
                                             const std::string& start) {
    recurring.SetString("RecurStart", start.c_str());
    recurring.SetInt("RecurInterval", PDLGetCurSel(kIdRecurringInterval));
    recurring.SetInt("RecurAction", PDLGetCurSel(kIdRecurringAction));
    recurring.SetString("RecurReplaceText", GetCheck(kIdRecurringReplaceText) ? "1" : "0");
    recurring.SetString("RecurUpdatePrices", GetCheck(kIdRecurringUpdatePrices) ? "1" : "0");
}

void LRecurringScheduleDialog::RefuseSaveFailed() {
    ::PopupBoxInfo(hWindow, kSaveFailedText, kNewStartCaption);
}

bool LRecurringScheduleDialog::ClaimTemplate(std::optional<LRecordSheetSave>& save,
                                             const char* kindName) {
    // Without a list from SaveOnlyAsShown no claim is made: save stays empty, and CmOk later skips
    // Done.
    if (!m_templateList)
        return true;
    // The key is passed twice because saving a schedule does not rename the template.
    save.emplace(m_business, m_templateList, m_key.c_str(), m_key.c_str(), m_version, kindName);
    return save->Allowed(hWindow);
}

void LRecurringDialog::InitDialog() {
    LInvoice recurring;
    LInvoiceOpen(m_business, recurring, m_key.c_str());
    ShowSchedule(recurring);
}

bool LRecurringDialog::CmOk() {
    // A new start is confirmed on the template as shown, before anything is claimed.
    const std::string start = PickedStart();
    char stored[kLFixedBufferSize] = {};
    {
        // This copy serves just to read the stored start; the block ends it before the claim is
        // made and the template is opened again.
        LInvoice shown;
        if (!LInvoiceOpen(m_business, shown, m_key.c_str())) {
            RefuseSaveFailed();
            return false;
        }
        shown.GetString("RecurStart", "", stored);
    }
    // Both sides are texts of the same date form, so comparing them compares days. Stored
    // "2024-01-31" with "2024-02-01" picked asks the operator; an empty stored start is a first
    // schedule and does not ask.
    const bool restarts = stored[0] && start != stored;
    if (restarts && !ConfirmNewStart(hWindow))
        return false;
    std::optional<LRecordSheetSave> save;
    if (!ClaimTemplate(save, "請求書"))
        return false;
    // Opened again after the claim, so the changes go onto the template as it is now and not onto
    // the copy read before the question.
    LInvoice recurring;
    if (!LInvoiceOpen(m_business, recurring, m_key.c_str())) {
        RefuseSaveFailed();
        return false;
    }
    // Without its last run the template counts from the new start; this must happen before the
    // prices are updated and the record is stored.
    if (restarts)
        recurring.DeleteField("RecurLast");
    WriteSchedule(recurring, start);
    // New prices make a new total.
    if (LRecurringUpdatePrice(m_business, recurring))
        LInvoiceSumTotals(m_business, recurring);
    // On failure Done is not reached, so the version held by the dialog does not move on to a
    // state that was not stored.
    if (!recurring.Invalidate()) {
        RefuseSaveFailed();
        return false;
    }
    if (save)
        save->Done(m_key.c_str());
    return true;
}

void LRecurringDialog::CmHelp() {
    LOpenHelpPage(hWindow, "recurringdialog");
}

void LRecurringOrderDialog::InitDialog() {
    LOrder recurring;
    LOrderOpen(m_business, recurring, m_key.c_str());
    ShowSchedule(recurring);
}

// Works as the invoice dialog does, but compares no start dates and asks nothing: RecurLast stays
// in the order even when the start changes.
bool LRecurringOrderDialog::CmOk() {
    std::optional<LRecordSheetSave> save;
    if (!ClaimTemplate(save, "注文書"))
        return false;
    LOrder recurring;
    // The order is opened after the claim, so the schedule is written onto the state that was
    // checked.
    if (!LOrderOpen(m_business, recurring, m_key.c_str())) {
        RefuseSaveFailed();
        return false;
    }
    WriteSchedule(recurring, PickedStart());
    if (LRecurringUpdatePrice(m_business, recurring))
        LOrderSumTotals(m_business, recurring);
    if (!recurring.Invalidate()) {
        RefuseSaveFailed();
        return false;
    }
    // save is empty when an editor's own save covers the template.
    if (save)
        save->Done(m_key.c_str());
    return true;
}

void LRecurringOrderDialog::CmHelp() {
    LOpenHelpPage(hWindow, "recurringorderdialog");
}
