/*
 * Shows and saves the schedule by which an invoice or order is issued again and again. InitDialog
 * fills the controls from the stored template or from the editor's working copy, Generate puts
 * them in the page, and CmOk checks the user's rights, the date and the interval before it hands a
 * Schedule to EditSchedule or SaveSchedule. Both of these open the business anew and claim the
 * record before they write. What differs between invoices and orders lies in LWebRecurringMember
 * for the page and in Kind for the data, so the shared steps are written once.
 */
#include "app/web/LWebRecurringDialogs.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoiceRecording.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LRecurring.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebInvoicePrintView.h"
#include "app/web/LWebRecordVersion.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"

#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

// One constant row per document type. The dialogs keep a reference to their row, so a row must
// have static storage. The four ids name the controls in Generate and again when posted values are
// read, and draftType picks the kind of working copy the save dialog opens.
struct LWebRecurringMember {
    const char* title;
    const LWebPage::LNavLinkData* links;
    int startId;
    int intervalId;
    int replaceId;
    int updateId;
    const char* saveDefaultType;
    const char* listPage;
    int draftType;
    bool isInvoice;
};

namespace {

constexpr const char* kBadStart = "正しい定期発行開始日を入力してください。";
constexpr const char* kBadInterval = "発行頻度を選択してください。";
constexpr const char* kNoDocument = "この書類が見つかりません。";
constexpr const char* kNotSaved = "定期発行の書類を保存できませんでした。";
constexpr const char* kViewOnly = "閲覧のみのユーザーは変更できません。";
constexpr const char* kNoon = "12:00:00";

constexpr LWebPage::LNavLinkData kInvoiceLinks[] = {
    {"main", "メイン", false},     {"invoicelist", "請求書一覧", false},
    {"logoff", "ログオフ", false}, {"help/recurringinvoicescheduleweb.html", "ヘルプ", true},
    {nullptr, nullptr, false},
};
constexpr LWebPage::LNavLinkData kOrderLinks[] = {
    {"main", "メイン", false},     {"orderlist", "注文書一覧", false},
    {"logoff", "ログオフ", false}, {"help/recurringorderscheduleweb.html", "ヘルプ", true},
    {nullptr, nullptr, false},
};

// Filled by position, so the order of the struct's members counts: 141 is the start date's
// control, 142 the interval's, 139 the %period% box and 158 the price box.
const LWebRecurringMember kInvoiceMember{
    "定期請求のスケジュール", kInvoiceLinks, 141, 142, 139, 158, "recurring", "invoicelist",
    kDraftInvoices,           true};
const LWebRecurringMember kOrderMember{
    "定期発行スケジュール", kOrderLinks, 162, 163, 160, 161, "recorded", "orderlist",
    kDraftOrders,           false};

// The list tab a request names (a tab of the member's list, else its default).
const char* ListType(const LWebletForm& form, const char* fallback) {
    const char* type = form.GetParm("type");
    return *type ? WLInvoiceListType(type) : fallback;
}

// "YYYY-MM-DD" of a date text read at local midnight; false when it names no day.
bool NormalisedDate(const std::string& text, char* out) {
    // Tested before the conversion, so that text naming no day is never converted; out is then
    // left as it was. Callers pass a buffer of kLFixedBufferSize.
    if (!WLIsRealDate(text.c_str()))
        return false;
    time_t t = 0;
    LDateTime::SetDateTime(t, text.c_str(), "00:00:00");
    LDateTime::GetDateYYYYHMMHDD(t, out);
    return true;
}

// Compares calendar days only, by formatting both times as date text: a date of 2024-03-05 matches
// a due time at any hour of that local day. An empty date matches nothing.
bool SameDayAtNoon(const char* date, time_t due) {
    if (!*date)
        return false;
    time_t day = 0;
    LDateTime::SetDateTime(day, date, kNoon);
    char a[kLFixedBufferSize], b[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(day, a);
    LDateTime::GetDateYYYYHMMHDD(due, b);
    return strcmp(a, b) == 0;
}

// What differs between the two document types.
template <class Doc>
struct Kind;

// Gives the function templates below their lists, their create and record calls and the name used
// in messages, all chosen at compile time. A further document type needs its own specialization
// with the same members, since the primary template is only declared.
template <>
struct Kind<LInvoice> {
    static const LFileStoreListBase& Recurring(LProfile& b) { return b.GetInvoicesRecurring(); }
    static const LFileStoreListBase& Recorded(LProfile& b) { return b.GetInvoices(); }
    static const LFileStoreListBase& Drafts(LProfile& b) { return b.GetInvoicesDrafts(); }
    static bool Create(LProfile& b, LInvoice& d) { return LInvoiceCreateRecurring(b, d); }
    static constexpr const char* kName = "請求書";
    static bool Generate(LProfile& b, LInvoice& d, char* key) {
        return LRecurringRecord(b, d, key);
    }
};
template <>
struct Kind<LOrder> {
    static const LFileStoreListBase& Recurring(LProfile& b) { return b.GetOrdersRecurring(); }
    static const LFileStoreListBase& Recorded(LProfile& b) { return b.GetOrders(); }
    static const LFileStoreListBase& Drafts(LProfile& b) { return b.GetOrdersDrafts(); }
    static bool Create(LProfile& b, LOrder& d) { return LOrderCreateRecurring(b, d); }
    static constexpr const char* kName = "注文書";
    static bool Generate(LProfile& b, LOrder& d, char* key) {
        return LRecurringOrderRecord(b, d, key);
    }
};

struct Schedule {
    char start[kLFixedBufferSize];
    int interval;
    bool replaceText;
    bool updatePrices;
};

// Leaves the start date to the callers, because an edited invoice writes it only when it changed.
// The boxes are stored as "1" or "0", and InitDialog takes only "1" as checked.
void WriteSchedule(LRecord& document, const Schedule& schedule) {
    document.SetInt("RecurInterval", schedule.interval);
    document.SetString("RecurReplaceText", schedule.replaceText ? "1" : "0");
    document.SetString("RecurUpdatePrices", schedule.updatePrices ? "1" : "0");
}

} // namespace

// ---- base

LWebRecurringBaseDialog::LWebRecurringBaseDialog(LWebletForm& form,
                                                 const LWebRecurringMember& member)
    : LWebDialogEx(form), m_member(member) {
    SetNavLinks(member.links);
    SetDialogTitle(member.title);
    SetOkText("記録");
    // Disables the two buttons in the browser when the privileges are 3. This is only for display:
    // a form can be posted without the script, so CmOk asks RefuseViewOnly again on the server.
    AddJScriptFunctionPrintf(
        "var nPrivileges = %d;\nfunction doOnLoad() {for (var id of ['54545', '54546']) {var "
        "button = document.getElementById(id);if (button) button.disabled = nPrivileges == "
        "3;}if (typeof EvOnLoad == 'function') EvOnLoad();}\nLAddEventListener(window, "
        "'onload', doOnLoad);\n",
        WLGetPrivileges(form));
}

LWebInvoiceRecurringBaseDialog::LWebInvoiceRecurringBaseDialog(LWebletForm& form)
    : LWebRecurringBaseDialog(form, kInvoiceMember) {}
LWebOrderRecurringBaseDialog::LWebOrderRecurringBaseDialog(LWebletForm& form)
    : LWebRecurringBaseDialog(form, kOrderMember) {}

void LWebRecurringBaseDialog::Generate() {
    AddHiddenField("type", ListType(m_form, "recorded"));
    AddHiddenField("id", m_form.GetParm("id"));
    // Set by the base InitDialog, which must therefore run before this. The save dialogs override
    // InitDialog and leave it empty, so their form carries no version.
    if (!m_version.empty())
        AddHiddenField(kWLRecordVersionField, m_version.c_str());
    DateTimeInit();
    AddDateInput(m_member.startId, "開始日：");
    // The position in this list is what gets stored as RecurInterval, and ReadSchedule bounds the
    // posted index by the same count. Reordering the list would change the meaning of stored
    // schedules.
    std::vector<std::string> intervals(szaRecurringIntervals,
                                       szaRecurringIntervals + kLRecurIntervalCount);
    AddPullDownList(m_member.intervalId, "発行頻度：", intervals, true);
    AddCheckBox(m_member.replaceId, "%period%の文字列を日付に変更", false);
    AddCheckBox(m_member.updateId, "変更のあった品目の価格を更新", false);
}

void LWebRecurringBaseDialog::InitDialog() {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    const char* key = m_form.GetParm("id");
    LRecord document;
    const LFileStoreListBase* list = nullptr;
    if (business)
        list = m_member.isInvoice ? &business->GetInvoicesRecurring()
                                  : &business->GetOrdersRecurring();
    // The list is null exactly when no business opened, so passing this test also means business
    // may be dereferenced below. On failure only the interval gets a value, the same 2 that a
    // template without RecurInterval gets.
    if (!list || !WLIsRequestKey(key) || !list->Open(document, key)) {
        SetText(m_member.intervalId, "2$");
        return;
    }
    // Taken from the very record the controls are filled from, so that the later save is compared
    // with what the user actually saw.
    m_version = LDocumentVersionText(LDocumentVersionOf(*business, document));
    char text[kLFixedBufferSize];
    document.GetString("RecurStart", "", text);
    SetText(m_member.startId, text);
    // The pull-down takes its selection as the index followed by "$": a stored interval of 5
    // becomes "5$".
    SetText(m_member.intervalId,
            (std::to_string(document.GetInt("RecurInterval", 2)) + "$").c_str());
    document.GetString("RecurReplaceText", "", text);
    SetText(m_member.replaceId, strcmp(text, "1") == 0 ? "on" : "");
    document.GetString("RecurUpdatePrices", "", text);
    SetText(m_member.updateId, strcmp(text, "1") == 0 ? "on" : "");
}

// Returns true when the user is refused, so callers stop on true, unlike ReadSchedule, where false
// means stop.
bool LWebRecurringBaseDialog::RefuseViewOnly() {
    if (WLMayEdit(m_form))
        return false;
    PopupBoxError(kViewOnly);
    return true;
}

bool LWebRecurringBaseDialog::ReadSchedule(char* start, int& interval) {
    if (!NormalisedDate(GetTextAndTrim(m_member.startId), start)) {
        PopupControlDataInvalid(m_member.startId, kBadStart);
        return false;
    }
    // Index 0 is a valid choice, so -1 serves as the fallback for a value that gives no index.
    interval = WLPullDownIndex(GetControlValue(m_member.intervalId), kLRecurIntervalCount, -1);
    if (interval < 0) {
        PopupControlDataInvalid(m_member.intervalId, kBadInterval);
        return false;
    }
    return true;
}

namespace {

// Changes the schedule of an existing template in place. The order is claim, open, version check,
// write: the check is made while the claim is held, so another save that claims the template
// cannot slip in between the check and Flush. Each refusal returns before anything is written.
template <class Doc>
bool EditSchedule(LWebRecurringBaseDialog& dialog, LWebletForm& form, const Schedule& schedule) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    const char* key = form.GetParm("id");
    if (!business || !WLIsRequestKey(key)) {
        dialog.PopupBoxError(kNoDocument);
        return false;
    }
    // The template from its read to its write, while it is as the page opened it.
    LDocumentClaim claim(*business, Kind<Doc>::Recurring(*business).GetListName(), key);
    if (!claim.IsHeld()) {
        dialog.PopupBoxError(LClaimMessage(LClaimState::kBusy, Kind<Doc>::kName).c_str());
        return false;
    }
    Doc document;
    if (!Kind<Doc>::Recurring(*business).Open(document, key)) {
        dialog.PopupBoxError(kNoDocument);
        return false;
    }
    LDocumentVersion opened;
    if (!WLPostedRecordVersion(dialog, opened))
        return false;
    if (const LClaimState state = claim.Check(opened); state != LClaimState::kCurrent) {
        dialog.PopupBoxError(LClaimMessage(state, Kind<Doc>::kName).c_str());
        return false;
    }
    WriteSchedule(document, schedule);
    LDocumentSetShippingAddressRequired(document);
    // Read before the start is overwritten, since the invoice branch compares the two. They are
    // compared as text, so a stored date in another spelling counts as a new start.
    char stored[kLFixedBufferSize];
    document.GetString("RecurStart", "", stored);
    // An invoice whose start is unchanged keeps RecurLast, so its schedule runs on: stored
    // 2024-04-01 and posted 2024-04-01 skip the block. An order gets its start and the price step
    // on every save.
    if constexpr (std::is_same_v<Doc, LInvoice>) {
        // A new start begins the schedule again: the next due date is the start.
        if (strcmp(stored, schedule.start) != 0) {
            document.SetString("RecurLast", "");
            document.SetString("RecurStart", schedule.start);
            LRecurringUpdatePrice(*business, document);
        }
    } else {
        document.SetString("RecurStart", schedule.start);
        LRecurringUpdatePrice(*business, document);
    }
    if (!document.Flush()) {
        dialog.PopupBoxError(kNotSaved);
        return false;
    }
    claim.Advance();
    return true;
}

// Turns the working copy into a template in stages: claim the copy and its origin, fill the target
// and flush it, then remove the copy and make the first document if one is due. Nothing of the
// copy is deleted before the template is stored, so a failed save can be tried again.
template <class Doc>
bool SaveSchedule(LWebRecurringBaseDialog& dialog, LWebletForm& form,
                  const LWebRecurringMember& member, const Schedule& schedule) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    const std::string key = form.GetParm("id");
    // Claimed with what it was copied from, so that of parallel posts one makes the template,
    // and never over a template changed since the copy was made.
    WLWorkingCopyClaim claim;
    Doc source;
    // A missing business is treated as kGone, which gives one failure path and keeps the claim
    // from dereferencing null.
    const LClaimState copy =
        business ? claim.Claim(form, *business, member.draftType, key.c_str()) : LClaimState::kGone;
    if (copy != LClaimState::kCurrent || !claim.Open(source)) {
        // Only a busy copy gets a message of its own; the other failures are shown as a document
        // not found.
        dialog.PopupBoxError(copy == LClaimState::kBusy
                                 ? LClaimMessage(copy, Kind<Doc>::kName).c_str()
                                 : kNoDocument);
        return false;
    }
    if (const LClaimState origin = claim.ClaimOrigin(); origin != LClaimState::kCurrent) {
        dialog.PopupBoxError(LClaimMessage(origin, Kind<Doc>::kName).c_str());
        return false;
    }
    const WLCopyOrigin& origin = claim.Origin();
    const std::string& oldId = origin.key;
    const LFileStoreListBase& templates = Kind<Doc>::Recurring(*business);
    // The template the copy came from gets the new schedule; anything else a new one.
    Doc target;
    bool created = false;
    // The template is reused only when the copy came from the recurring list and that record still
    // opens. A copy made from a recorded document or a draft goes on to Create. The flag created
    // decides below whether a failed write is undone and whether the origin is advanced.
    if (origin.list != templates.GetListName() || !templates.Open(target, oldId.c_str())) {
        if (!Kind<Doc>::Create(*business, target)) {
            dialog.PopupBoxError(kNotSaved);
            return false;
        }
        created = true;
    }
    // The copy comes first and the schedule after it, so that the working copy's own RecurStart,
    // interval and boxes cannot replace what the user just entered.
    target.CopyRecord(source);
    WLStripWorkingCopyFields(target);
    target.SetString("RecurStart", schedule.start);
    WriteSchedule(target, schedule);
    char sourceDate[kLFixedBufferSize];
    source.GetString("Date", "", sourceDate);
    if constexpr (std::is_same_v<Doc, LInvoice>) {
        char normalised[kLFixedBufferSize];
        // Applies when the key does not begin with DFT in either case and the invoice is dated on
        // the start day itself. With Date and start both 2024-05-01, RecurLast becomes that date,
        // whereas EditSchedule empties RecurLast to begin a schedule again. The date is stored as
        // the source spelled it; the normalised form serves only the comparison.
        if (strncasecmp(key.c_str(), "DFT", 3) != 0 && NormalisedDate(sourceDate, normalised) &&
            strcmp(normalised, schedule.start) == 0)
            target.SetString("RecurLast", sourceDate);
    }
    LDocumentSetShippingAddressRequired(target);
    LRecurringUpdatePrice(*business, target);
    // A new order template remembers the key it was copied from; one that is updated keeps the
    // parent it has.
    if constexpr (std::is_same_v<Doc, LInvoice>)
        target.SetString("IsDraft", "0");
    else if (created)
        target.SetString("RecurParentOrder", oldId.c_str());
    // A template made in this call is deleted again, so that no unfinished one stays in the list.
    // One that existed before is not deleted.
    if (!target.Flush()) {
        if (created)
            templates.Delete(target.GetPrimaryKey());
        dialog.PopupBoxError(kNotSaved);
        return false;
    }
    // Only a reused template is the origin itself, and it has just been rewritten; a new template
    // leaves the origin as it was.
    if (!created)
        claim.AdvanceOrigin();
    // The working copy's life ends here (and a stored draft it was made from).
    source.Invalidate();
    const LFileStoreListBase& drafts = Kind<Doc>::Drafts(*business);
    LQVDeleteDraft(drafts, key.c_str());
    if (origin.list == drafts.GetListName())
        WLDeleteEditedDraft(drafts, oldId.c_str());
    // Done after the template is stored, so a save that failed earlier leaves the quote's status
    // alone.
    if constexpr (std::is_same_v<Doc, LOrder>) {
        if (!origin.fromQuote.empty())
            LQuoteSetStatus(*business, origin.fromQuote.c_str(), 1);
    }
    // The first document, when it is due already and is not the one the copy came from.
    const time_t due = LRecurringGetDueDate(target).t;
    // A due time still ahead ends the save here, with the template alone.
    if (due > LClockGetTime())
        return true;
    Doc recorded;
    // A recorded origin dated on the due day already stands for the first document. An order dated
    // 2024-06-10 with its first due day on 2024-06-10 returns here, where going on would make a
    // second one for the same day.
    if (origin.list == Kind<Doc>::Recorded(*business).GetListName() &&
        Kind<Doc>::Recorded(*business).Open(recorded, oldId.c_str())) {
        char date[kLFixedBufferSize];
        recorded.GetString("Date", "", date);
        recorded.Invalidate();
        if (SameDayAtNoon(date, due))
            return true;
    }
    char generated[kLFixedBufferSize] = {};
    // The template goes in by non-const reference, and the Flush after it stores what the
    // recording changed there. Failing to make a document does not fail the save, because the
    // template is already stored.
    if (Kind<Doc>::Generate(*business, target, generated)) {
        target.Flush();
        if constexpr (std::is_same_v<Doc, LInvoice>) {
            // The invoice is opened again by the key that Generate wrote, because the charge works
            // on the recorded invoice and not on the template.
            LInvoice invoice;
            if (business->GetInvoices().Open(invoice, generated)) {
                RecurringChargeCreditCard(*business, invoice);
                invoice.Invalidate();
            }
        }
    }
    return true;
}

// Fills only the boxes: any non-empty control value counts as checked. The start stays empty and
// the interval 0 until ReadSchedule sets them, so the result must not be saved before that call
// succeeds.
Schedule ReadChecks(const LWebRecurringBaseDialog& dialog, int replaceId, int updateId) {
    Schedule schedule{};
    schedule.replaceText = *dialog.GetControlValue(replaceId);
    schedule.updatePrices = *dialog.GetControlValue(updateId);
    return schedule;
}

} // namespace

// ---- edit dialogs

bool LWebInvoiceRecurringEditDialog::CmOk() {
    Schedule schedule = ReadChecks(*this, m_member.replaceId, m_member.updateId);
    // The rights are tested first, so a view-only user gets that message and not one about the
    // date. The schedule is passed on only when both tests succeed.
    if (RefuseViewOnly() || !ReadSchedule(schedule.start, schedule.interval))
        return false;
    return EditSchedule<LInvoice>(*this, m_form, schedule);
}

bool LWebOrderRecurringEditDialog::CmOk() {
    Schedule schedule = ReadChecks(*this, m_member.replaceId, m_member.updateId);
    if (RefuseViewOnly() || !ReadSchedule(schedule.start, schedule.interval))
        return false;
    return EditSchedule<LOrder>(*this, m_form, schedule);
}

// ---- save dialogs

namespace {

// The working copy's schedule as the save dialog starts it: its start (or its date) and
// interval, the boxes unchecked.
void InitFromWorkingCopy(LWebRecurringBaseDialog& dialog, LWebletForm& form,
                         const LWebRecurringMember& member) {
    // The values set here stand when no working copy opens: an empty start and interval 2. A copy
    // with no RecurStart offers its document date, so a copy dated 2024-07-01 starts with that
    // day.
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    LRecord copy;
    int interval = 2;
    char start[kLFixedBufferSize] = "";
    if (business &&
        WLOpenSessionWorkingCopy(form, *business, member.draftType, form.GetParm("id"), copy)) {
        copy.GetString("RecurStart", "", start);
        if (!*start)
            copy.GetString("Date", "", start);
        interval = copy.GetInt("RecurInterval", 2);
        copy.Invalidate();
    }
    dialog.SetText(member.startId, start);
    dialog.SetText(member.intervalId, (std::to_string(interval) + "$").c_str());
    dialog.SetText(member.replaceId, "");
    dialog.SetText(member.updateId, "");
}

} // namespace

LWebInvoiceRecurringSaveDialog::LWebInvoiceRecurringSaveDialog(LWebletForm& form)
    : LWebInvoiceRecurringBaseDialog(form) {
    LStringLongTemplate<char> page;
    page.sprintf("invoicelist?type=%s", ListType(form, m_member.saveDefaultType));
    SetOkPage(page.c_str());
    // Cancel returns to the invoice editor with the same id, and this dialog's CmCancel does
    // nothing, so the working copy is still there to go on with.
    page.sprintf("invoiceprop?id=%U", form.GetParm("id"));
    SetCancelPage(page.c_str());
}

void LWebInvoiceRecurringSaveDialog::InitDialog() {
    InitFromWorkingCopy(*this, m_form, m_member);
}

bool LWebInvoiceRecurringSaveDialog::CmOk() {
    Schedule schedule = ReadChecks(*this, m_member.replaceId, m_member.updateId);
    if (RefuseViewOnly() || !ReadSchedule(schedule.start, schedule.interval))
        return false;
    return SaveSchedule<LInvoice>(*this, m_form, m_member, schedule);
}

LWebOrderRecurringSaveDialog::LWebOrderRecurringSaveDialog(LWebletForm& form)
    : LWebOrderRecurringBaseDialog(form) {
    LStringLongTemplate<char> page;
    page.sprintf("orderlist?type=%s", ListType(form, m_member.saveDefaultType));
    // Both ways out lead to the order list and not back to the editor, which is why CmCancel
    // removes the working copy.
    SetOkPage(page.c_str());
    SetCancelPage(page.c_str());
}

void LWebOrderRecurringSaveDialog::InitDialog() {
    InitFromWorkingCopy(*this, m_form, m_member);
}

bool LWebOrderRecurringSaveDialog::CmOk() {
    Schedule schedule = ReadChecks(*this, m_member.replaceId, m_member.updateId);
    if (RefuseViewOnly() || !ReadSchedule(schedule.start, schedule.interval))
        return false;
    return SaveSchedule<LOrder>(*this, m_form, m_member, schedule);
}

// Without a business or the right to edit, nothing is deleted.
void LWebOrderRecurringSaveDialog::CmCancel() {
    // The order editor's copy goes (only the session's own).
    if (std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
        business && WLMayEdit(m_form))
        WLDeleteSessionCopy(m_form, *business, kDraftOrders, m_form.GetParm("id"));
}
