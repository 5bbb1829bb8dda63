/*
 * Asks which records a list should show and turns the answer into that list's query string. One
 * constant table entry per dialog supplies texts, value tables and switches, and the small classes
 * at the end only bind an entry to the shared body. Pull-downs send "index$text"; CmOk reads the
 * index back, maps a kind to its type word and passes a period on as its number. In the browser, a
 * change of period fetches matching dates through "prdselchange" and fills the two date fields,
 * which stay disabled while the first period is selected.
 */
#include "app/web/LWebPeriodDialogs.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LSalesListRows.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// These ids are also the HTML names of the controls. The scripts below spell 1001, 1002 and 1003
// out as literals, so a change here must be made there too.
constexpr int kPeriodId = 1001;
constexpr int kStartId = 1002;
constexpr int kEndId = 1003;
constexpr int kKindId = 1004;
constexpr int kCustomerId = 1005;
// A customer whose oldest due date is older than this is left out of the invoice member.
constexpr time_t kStaleDueSeconds = 63072000;

// kNone shows no customer pull-down, kAll offers every customer, and kRecent leaves out those with
// a long overdue date.
enum class Customers { kNone, kAll, kRecent };

} // namespace

// What sets one dialog apart from the others. The kind tables are read with one shared index, so
// kindTypes, and kindValues when given, need an entry for each of kindTexts in the same order.
struct LWebPeriodMember {
    const char* okText;
    const char* help;
    const char* kindLabel;
    // Null-ended; the kinds' texts, the values the pull-down sends (null: the texts) and
    // the list's "type" for each.
    const char* const* kindTexts;
    const char* const* kindValues;
    const char* const* kindTypes;
    // Null sends the period texts themselves. A table given here is read up to
    // kLListFilterPeriodCount, not up to its null end, so it must have at least that many entries.
    const char* const* periodValues;
    Customers customers;
    // The list page; "%s" the kind, "%d" the period, the dates and the customer.
    const char* list;
    // When false, the kind tables are never read and may be null, and the query carries no "type".
    bool hasKind;
    // Whether the dates are checked (the credit-note member passes them on unchecked).
    bool checksDates;
};

namespace {

constexpr const char* kAllKinds[] = {"全て", "記録済み", "下書き", "定期", nullptr};
// Serves both kAllKinds and kOrderKinds, which differ only in the wording of their first entry:
// index 2 is "下書き" in both and gives "draft".
constexpr const char* kAllTypes[] = {"all", "recorded", "draft", "recurring", nullptr};
constexpr const char* kOrderKinds[] = {"下書きおよび記録済み", "記録済み", "下書き", "定期",
                                       nullptr};
constexpr const char* kQuoteKinds[] = {"全て", "記録済み", "下書き", nullptr};
constexpr const char* kQuoteTypes[] = {"all", "recorded", "draft", nullptr};
// Sent in place of the shown texts, for example "1$Recorded" for "記録済み". CmOk looks only at the
// number before the "$".
constexpr const char* kCreditValues[] = {"All", "Recorded", "Draft", nullptr};
constexpr const char* kCreditPeriodValues[] = {"All",        "Custom Period", "Today",
                                               "Yesterday",  "This Week",     "Last Week",
                                               "This Month", "Last Month",    nullptr};

// The entries are filled by position, so a field added to LWebPeriodMember must be added at the
// same place in each of them. They have static lifetime because the dialogs keep a reference, not
// a copy.
const LWebPeriodMember kInvoice{"請求書を表示",
                                "help/selectinvoiceperiodweb.html",
                                "請求書を選択：",
                                kAllKinds,
                                nullptr,
                                kAllTypes,
                                nullptr,
                                Customers::kRecent,
                                "invoicelist",
                                true,
                                true};
const LWebPeriodMember kOrder{"注文書を表示",
                              "help/selectorderperiodweb.html",
                              "注文書を選択：",
                              kOrderKinds,
                              nullptr,
                              kAllTypes,
                              nullptr,
                              Customers::kAll,
                              "orderlist",
                              true,
                              true};
const LWebPeriodMember kQuote{"見積書を表示",
                              "help/selectquoteperiodweb.html",
                              "見積書を選択：",
                              kQuoteKinds,
                              nullptr,
                              kQuoteTypes,
                              nullptr,
                              Customers::kAll,
                              "quotelist",
                              true,
                              true};
const LWebPeriodMember kCreditNote{"貸方票を表示",
                                   "help/selectcreditnotesweb.html",
                                   "貸方票を選択：",
                                   kQuoteKinds,
                                   kCreditValues,
                                   kQuoteTypes,
                                   kCreditPeriodValues,
                                   Customers::kNone,
                                   "creditnotelist",
                                   true,
                                   false};
const LWebPeriodMember kPayment{"入金を表示",
                                "help/selectpaymentperiodweb.html",
                                "",
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                Customers::kNone,
                                "paymentlist",
                                false,
                                true};

// A null table counts as empty, so callers need no test of their own.
size_t CountOf(const char* const* table) {
    size_t count = 0;
    while (table && table[count])
        ++count;
    return count;
}

// The index a pull-down's value names ("%d$text"), or 0 when it names none of count.
size_t SelectedIndex(const char* value, size_t count) {
    char* end = nullptr;
    // With a count of 4, "2$下書き" gives 2, while "7$x", "-1$x", "2" and "abc" all give 0. A number
    // too large for long is clamped by strtol and then fails the range test. The sign is tested
    // before the cast, which would turn a negative number into a huge one.
    const long index = strtol(value, &end, 10);
    if (end == value || *end != '$' || index < 0 || static_cast<size_t>(index) >= count)
        return 0;
    return static_cast<size_t>(index);
}

// Builds the choices for the pull-down and, in CmOk, the list a posted name is checked against.
// The all-customers entry comes first and is the only one when no business is open.
std::vector<std::string> CustomerList(const LWebletForm& form, Customers kind) {
    std::vector<std::string> names{kLListAllCustomers};
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    if (!business || kind == Customers::kNone)
        return names;
    const time_t now = LClockGetTime();
    LForEachRecord<LRecord>(
        LFileStoreListBase(business->GetDataStore(), kLListCustomers), [&](LRecord& customer) {
            char due[kLFixedBufferSize];
            customer.GetString("OldestDue", "", due);
            time_t t = 0;
            if (*due)
                LDateTime::SetDateTime(t, due, "12:00");
            // The limit is 730 days of 86400 seconds: a due date 800 days back drops the customer,
            // one 700 days back does not. A customer without an oldest due date stays in the list.
            const bool stale = kind == Customers::kRecent && *due && now - t > kStaleDueSeconds;
            if (!stale)
                names.push_back(customer.GetPrimaryKey());
            return true;
        });
    return names;
}

} // namespace

// The member must outlive the dialog. In the script, UpdateCustInfo splits a reply of "name=value"
// pairs at "&" and skips empty values, so a reply without dates leaves the fields as they are.
// generateRequest refreshes the enabled state through enablectls before it sends the index of the
// chosen period.
LWebPeriodDialog::LWebPeriodDialog(LWebletForm& form, const LWebPeriodMember& member)
    : LWebDialogEx(form), m_member(member) {
    SetCancelPage("main");
    SetOkText(member.okText);
    SetDialogTitle(member.okText);
    const LNavLinkData links[] = {{"main", "メイン", false},
                                  {"logoff", "ログオフ", false},
                                  {member.help, "ヘルプ", true},
                                  {nullptr, nullptr, false}};
    SetNavLinks(links);
    SetButtonsAtTop(false);
    // The dialog frame brings "ajax.js".
    AddJScriptText(
        "function UpdateCustInfo(text) {var parts = text.split('&');for (var i = 0; i < "
        "parts.length; i++) {var at = parts[i].indexOf('=');if (at < 0) continue;var name = "
        "parts[i].substring(0, at).trim();var value = "
        "decodeURIComponent(parts[i].substring(at + 1));if (!value) continue;if (name == "
        "'datestart') document.getElementsByName('1002')[0].value = value;if (name == 'dateend') "
        "document.getElementsByName('1003')[0].value = value;}}\n"
        "function generateRequest() {var index = "
        "document.getElementsByName('1001')[0].selectedIndex;enablectls();"
        "SimpleAjaxCall('prdselchange', 'rps=' + index, UpdateCustInfo);}\n");
}

void LWebPeriodDialog::AddPullDownListWithAdditionalInfo(int id, const char* label,
                                                         const char* const* texts, size_t count,
                                                         const char* const* values,
                                                         const char* attributes) {
    StartRow(id, false);
    // The attributes go into the tag unescaped because they are markup, so pass only fixed text
    // there; the label and tooltip are escaped.
    wfprintf(m_form, "%H</td><td><select name=%d id=%d title=\"%H\" %s>", label, id, id,
             GetToolTipText(id), attributes);
    // The choice is taken from the control's value, so a page shown again after a failed check
    // keeps what was selected.
    const size_t selected = SelectedIndex(GetControlValue(id, "0$"), count);
    for (size_t i = 0; i < count; ++i)
        wfprintf(m_form, "<option value=\"%d$%H\"%s>%H</option>", static_cast<int>(i),
                 values ? values[i] : texts[i], i == selected ? " selected" : "", texts[i]);
    wfprintf(m_form, "</select></td></tr>");
}

// The dates start as the current month although the first period is selected. They are disabled at
// that point, and serve as a starting value once another period is chosen.
void LWebPeriodDialog::InitDialog() {
    char start[kLFixedBufferSize], end[kLFixedBufferSize];
    LQVGetDTRangeText(kLListFilterPeriodThisMonth, start, end);
    SetText(kStartId, start);
    SetText(kEndId, end);
    SetText(kPeriodId, "0$");
    SetText(kKindId, "0$");
}

void LWebPeriodDialog::Generate() {
    if (m_member.customers != Customers::kNone)
        AddPullDownList(kCustomerId, "取引先を選択：", CustomerList(m_form, m_member.customers),
                        true);
    // CmOk tests the same two switches, so a control left out here is not read there.
    if (m_member.hasKind)
        AddPullDownListWithAdditionalInfo(kKindId, m_member.kindLabel, m_member.kindTexts,
                                          CountOf(m_member.kindTexts), m_member.kindValues, "");
    AddPullDownListWithAdditionalInfo(kPeriodId, "期間を選択：", szaListFilterPeriods,
                                      kLListFilterPeriodCount, m_member.periodValues,
                                      "onchange=\"generateRequest();\"");
    DateTimeInit();
    AddDateInput(kStartId, "開始日：");
    AddDateInput(kEndId, "終了日：");
}

void LWebPeriodDialog::EnableControls() {
    // The date inputs need the period pull-down to be enabled and past its first entry, while
    // their picker buttons depend on the selected entry alone. Browsers do not submit disabled
    // inputs, so the first period normally arrives without dates.
    m_enable.Append(
        "var period = document.getElementsByName('1001')[0];var on = !period.disabled && "
        "period.selectedIndex > 0;var names = ['1002', '1003'];for (var i = 0; i < 2; i++) "
        "{document.getElementsByName(names[i])[0].disabled = !on;var buttons = "
        "document.getElementsByName(names[i] + '_datepick');for (var j = 0; j < buttons.length; "
        "j++) buttons[j].disabled = period.selectedIndex == 0;}\n");
}

bool LWebPeriodDialog::CmOk() {
    const std::string start = GetTextAndTrim(kStartId);
    const std::string end = GetTextAndTrim(kEndId);
    const size_t period = SelectedIndex(GetControlValue(kPeriodId), kLListFilterPeriodCount);
    // Period 0 passes with both dates empty; a later period needs both. A date that is present
    // must be a real one whatever the period.
    if (m_member.checksDates) {
        // Dates reach the list page only as real days.
        if ((period > 0 && (start.empty() || end.empty())) ||
            (!start.empty() && !WLIsRealDate(start.c_str())) ||
            (!end.empty() && !WLIsRealDate(end.c_str()))) {
            PopupBoxError("選択期間の日付が正しくありません。");
            return false;
        }
        // This compares text, which follows the calendar only for dates written year first with
        // padded month and day. Equal dates pass, giving a period of one day.
        if (!start.empty() && !end.empty() && end < start) {
            PopupBoxError("終了日は開始日以降でなければなりません。");
            return false;
        }
    }
    LStringLongTemplate<char> target;
    if (m_member.hasKind) {
        const size_t kind = SelectedIndex(GetControlValue(kKindId), CountOf(m_member.kindTexts));
        // The first part ends in "&" so that the filter values can be appended directly: kind 1 of
        // the invoice dialog gives "invoicelist?type=recorded&".
        target.sprintf("%s?type=%U&", m_member.list, m_member.kindTypes[kind]);
    } else {
        target.sprintf("%s?&", m_member.list);
    }
    // The customer must be one the list offers; the whole name is encoded.
    std::string customer = "All";
    // The list is built afresh and the posted name must match an entry exactly. A name not found
    // leaves "All" standing, which is then replaced by the all-customers entry; dialogs without
    // the pull-down send "All" itself.
    if (m_member.customers != Customers::kNone) {
        const std::string chosen = PDLGetText(kCustomerId);
        for (const std::string& name : CustomerList(m_form, m_member.customers))
            if (name == chosen)
                customer = chosen;
        if (customer == "All")
            customer = kLListAllCustomers;
    }
    target.tsprintfappend("filterperiod=%d&filterdatestart=%U&filterdateend=%U&filtercustomer=%U",
                          static_cast<int>(period), start.c_str(), end.c_str(), customer.c_str());
    Redirect(target.c_str());
    return true;
}

// Each of these classes adds only its table entry; behaviour belongs in the shared base.
LWebInvoicePeriodDialog::LWebInvoicePeriodDialog(LWebletForm& form)
    : LWebPeriodDialog(form, kInvoice) {}
LWebOrderPeriodDialog::LWebOrderPeriodDialog(LWebletForm& form) : LWebPeriodDialog(form, kOrder) {}
LWebQuotePeriodDialog::LWebQuotePeriodDialog(LWebletForm& form) : LWebPeriodDialog(form, kQuote) {}
LWebCreditNotePeriodDialog::LWebCreditNotePeriodDialog(LWebletForm& form)
    : LWebPeriodDialog(form, kCreditNote) {}
LWebPaymentPeriodDialog::LWebPaymentPeriodDialog(LWebletForm& form)
    : LWebPeriodDialog(form, kPayment) {}
