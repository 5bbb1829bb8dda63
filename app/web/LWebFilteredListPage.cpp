/*
 * Builds web list pages narrowed by period, dates and customer, and keeps their finished HTML so
 * that an unchanged page can be sent again without being rebuilt. SetLinksAndTabs picks the list's
 * kind, and ReadFilter lays the request's values over the saved filter and loads the customers.
 * The filter bar, the scripts and the kept bodies' keys draw on the members these two fill, so
 * both come first. A body is looked up by a key for what was asked and a version for the data
 * behind it; on a miss it is recorded while it is written. Kept bodies and customer pull-downs are
 * static, shared by the pages of every business in the process.
 */
#include "app/web/LWebFilteredListPage.h"

#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesListRows.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebItemForm.h"
#include "app/web/LWebRequestValues.h"
#include "llib/web/LWebKeptBodies.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// The script in WriteScripts repeats 102 to 105 as literal element ids, and WriteFilterBar uses
// "103" and "104" as parameter names, so these numbers must change together.
constexpr int kPeriodId = 102;
constexpr int kStartId = 103;
constexpr int kEndId = 104;
constexpr int kCustomerId = 105;
constexpr int kUpdateId = 106;
// Rows a page: the whole list is sorted, a page shows its slice.
constexpr size_t kRowsPerPage = 100;
// Businesses whose customers' pull-down is kept.
constexpr size_t kKeptCustomerOptions = 8;

// The customers' pull-down for this read of them: made again only when their keys changed (a
// new keys serial), since encoding hundreds of names cost more than the rest of the filter bar.
std::shared_ptr<const LWebPullDownOptions> CustomerOptions(const LCustomerContacts& contacts) {
    // The kept customers are changed in place while nobody holds them: one entry a business's
    // customers, found by their serial.
    struct Kept {
        // Weak, because a shared pointer here would hold the customers and so stop them from being
        // changed in place.
        std::weak_ptr<const LKeptRecords<LCustomerFacts>> customers;
        uint64_t serial = 0;
        std::shared_ptr<const LWebPullDownOptions> options;
    };
    static std::mutex mutex;
    static std::vector<Kept> kept;
    {
        // The lock is released before the options are made, so slow encoding does not hold up
        // other requests. Two threads may then make the same options; the second to finish
        // replaces the first one's entry.
        std::lock_guard<std::mutex> lock(mutex);
        for (const Kept& entry : kept)
            if (entry.serial == contacts.keysSerial)
                return entry.options;
    }
    std::vector<std::string> texts;
    texts.reserve(contacts.customers->size() + 1);
    // The entry for all customers takes option 0, so customer i is option i + 1.
    // WLListFilterCustomer counts the same way, and doUpdate in the script treats index 0 as no
    // customer.
    texts.emplace_back(kLListAllCustomers);
    for (const auto& customer : *contacts.customers)
        texts.push_back(customer->key);
    auto options = std::make_shared<const LWebPullDownOptions>(LWebMakePullDownOptions(texts));
    std::lock_guard<std::mutex> lock(mutex);
    // Drops entries whose customers are gone, and the entry for these same customers under an
    // earlier serial. Doing this before the size check means a live entry of another business is
    // pushed out only when the list is really full.
    std::erase_if(kept, [&contacts](const Kept& entry) {
        const auto customers = entry.customers.lock();
        return !customers || customers == contacts.customers;
    });
    // The front entry is the one added longest ago; a hit does not move an entry, so use does not
    // protect it.
    if (kept.size() >= kKeptCustomerOptions)
        kept.erase(kept.begin());
    kept.push_back({contacts.customers, contacts.keysSerial, options});
    return options;
}

// The size of the last body kept: a new one takes its room at once instead of growing to it
// copy by copy.
std::atomic<size_t> g_lastKeptBodySize{0};

} // namespace

// One store serves every page object, so whatever makes two bodies differ has to be in their key
// or version.
LWebKeptBodies& LWebFilteredListPage::KeptBodies() {
    // A few dozen pages of each list (an invoice list's page of 100 rows is about 260 KB).
    static LWebKeptBodies bodies(64, 16 << 20);
    return bodies;
}

// Gathers what changes the look of a row without being in the row's data: business, company, list
// kind, money format, small layout and edit right. Leaving one out would let, for example, a body
// with edit controls be found for a user who may not edit.
std::string LWebFilteredListPage::RowContext(const LProfile& business, std::string_view company,
                                             bool small, bool mayEdit) const {
    const LLocaleCurrencyProfile& money = business.GetCurrencyProfile();
    std::string context;
    for (std::string_view text :
         {std::string_view(business.GetDatabaseName()), company, std::string_view(m_kind),
          std::string_view(money.szCurrencySymbol), std::string_view(money.szDecimalSeparator),
          std::string_view(money.szGroupingSeparator)})
        LWebKeptBodies::AppendKeyPart(context, text);
    for (long long value : {money.iSymbolPosition, money.iCurrencyDigits, money.iDecimalDigits,
                            static_cast<int>(small), static_cast<int>(mayEdit)})
        LWebKeptBodies::AppendKeyPart(context, value);
    return context;
}

// The key says which page was asked for, the frame covers the customers and the row count, and the
// version is the frame plus the state of each row source. If only a source's version goes from 7
// to 8, the version text changes while the key and frame stay the same.
LWebFilteredListPage::KeptBodyName
LWebFilteredListPage::KeptBodyNameOf(const std::string& rowContext, size_t rowCount,
                                     const std::vector<KeptRowSource>& rows) const {
    KeptBodyName name;
    std::string& key = name.key;
    key = rowContext;
    LWebKeptBodies::AppendKeyPart(key, m_form.szScriptPath);
    for (auto* node = m_form.parameters.GetFirstNode(); node;
         node = LHashTableTemplate<char>::GetNextNode(node)) {
        LWebKeptBodies::AppendKeyPart(key, node->key.c_str());
        LWebKeptBodies::AppendKeyPart(key, node->pValue ? node->pValue->c_str() : "");
        // A parameter without a value and one with an empty value both add "" above; the 1 or 0
        // tells them apart.
        LWebKeptBodies::AppendKeyPart(key, node->pValue ? 1 : 0);
    }
    // The filter in effect is added besides the parameters because it may come from the saved
    // options. Two requests with no parameters at all can show different lists once the saved
    // filter has changed.
    for (std::string_view text :
         {std::string_view(m_filter.dateStart), std::string_view(m_filter.dateEnd),
          std::string_view(m_filter.type), std::string_view(m_firstDay),
          std::string_view(m_lastDay), std::string_view(m_customer)})
        LWebKeptBodies::AppendKeyPart(key, text);
    for (long long value :
         {static_cast<long long>(m_filter.period), static_cast<long long>(m_customerIndex)})
        LWebKeptBodies::AppendKeyPart(key, value);
    AppendBodyStateKey(key);
    for (long long value :
         {static_cast<long long>(m_contacts.serial), static_cast<long long>(m_contacts.keysSerial),
          static_cast<long long>(rowCount)})
        LWebKeptBodies::AppendKeyPart(name.frame, value);
    name.version = name.frame;
    // The objects themselves go along with the version, which holds only the row sources'
    // addresses as numbers.
    name.sources = {m_contacts.customers, m_customerOptions};
    for (const KeptRowSource& source : rows) {
        LWebKeptBodies::AppendKeyPart(
            name.version, static_cast<long long>(reinterpret_cast<uintptr_t>(source.value.get())));
        LWebKeptBodies::AppendKeyPart(name.version, static_cast<long long>(source.version));
        name.sources.push_back(source.value);
    }
    return name;
}

// Returns false when nothing kept fits the name; nothing has been written then, and the caller
// must write the body itself.
bool LWebFilteredListPage::WriteKeptBodyOf(const KeptBodyName& name) {
    const auto kept = KeptBodies().Find(name.key, name.version, name.sources);
    if (kept)
        WriteKeptBody(kept);
    return kept != nullptr;
}

// Takes a finished body: unlike WriteAndKeepBody it sets no frame and does not check the row
// stamps.
void LWebFilteredListPage::KeepAndWriteBody(const KeptBodyName& name,
                                            std::shared_ptr<LWebKeptBody> body) {
    KeptBodies().Keep(name.key, name.version, name.sources, body);
    WriteKeptBody(body);
}

void LWebFilteredListPage::WriteAndKeepBody(const KeptBodyName& name,
                                            const std::function<void()>& write) {
    auto body = std::make_shared<LWebKeptBody>();
    const size_t last = g_lastKeptBodySize.load(std::memory_order_relaxed);
    // Takes an eighth more than the last body, so one that is slightly larger still fits: after
    // 240,000 characters it reserves 270,000. The size is only a hint, so a relaxed load is enough
    // and a value from another list does no harm.
    body->html.reserve(last + last / 8);
    body->frame = name.frame;
    BeginKeepingBody(*body);
    // Set only while write runs, since the body is local to this call and may be gone afterwards.
    m_keeping = body.get();
    write();
    m_keeping = nullptr;
    // When recording did not succeed the page is simply not kept, and the next request writes it
    // anew.
    if (!EndKeepingBody(*body))
        return;
    // A row without a stamp cannot be told from another later: such a body keeps no rows.
    if (body->rowStarts.size() != body->rowStamps.size() ||
        std::find(body->rowStamps.begin(), body->rowStamps.end(), 0) != body->rowStamps.end()) {
        body->rowStarts.clear();
        body->rowStamps.clear();
    }
    // The size must be read before the body is moved into the store on the next line.
    g_lastKeptBodySize.store(body->html.size(), std::memory_order_relaxed);
    KeptBodies().Keep(name.key, name.version, name.sources, std::move(body));
}

// Keeps a body only when its sources are known: no row sources, or a filter that was never read,
// means it is written directly each time.
void LWebFilteredListPage::WriteBodyKeptWhileUnchanged(const std::string& rowContext,
                                                       const std::vector<KeptRowSource>& rows,
                                                       const std::function<void()>& write) {
    if (rows.empty() || !m_contacts.customers || !m_customerOptions) {
        write();
        return;
    }
    // The name is made before write runs. WriteFilterBar adds parameters 103 and 104 to the form,
    // and a name made after that would not match the next request's.
    const KeptBodyName name = KeptBodyNameOf(rowContext, 0, rows);
    if (!WriteKeptBodyOf(name))
        WriteAndKeepBody(name, write);
}

std::vector<LWebFilteredListPage::KeptRowSource>
LWebFilteredListPage::SalesListSources(LProfile& business, LSalesListKind kind) const {
    std::vector<KeptRowSource> sources;
    if (m_kind != "recorded" && m_kind != "draft" && m_kind != "all")
        return sources;
    // The first pass is for recorded entries and the second for drafts. "recorded" skips the
    // second, "draft" skips the first, and "all" takes both, so it yields two sources.
    for (const bool drafts : {false, true}) {
        if (m_kind == (drafts ? "recorded" : "draft"))
            continue;
        LSalesListSource source;
        // One source that cannot be had empties the whole result, because a body kept on half its
        // sources would miss changes in the other. WriteBodyKeptWhileUnchanged then keeps nothing.
        if (!LSalesListSourceOf(business, kind, drafts, source))
            return {};
        sources.push_back({std::move(source.value), source.version});
    }
    return sources;
}

LWebFilteredListPage::LWebFilteredListPage(LWebletForm& form, const char* title, const char* path,
                                           const char* listName)
    : LWebPageWithNavTabsControls(form, title), m_path(path), m_listName(listName) {}

void LWebFilteredListPage::SetLinksAndTabs(const char* helpPage, const LWebListKind* kinds,
                                           size_t count) {
    m_navLinks[0] = {"main", "メイン", false};
    m_navLinks[1] = {"logoff", "ログオフ", false};
    m_navLinks[2] = {helpPage, "ヘルプ", true};
    m_navLinks[3] = {nullptr, nullptr, false};
    SetNavLinks(m_navLinks);
    // Without kinds m_tabData stays empty, which WriteScripts and WriteControlBar take to mean
    // that the page has no type.
    if (!count)
        return;
    const char* type = m_form.GetParm("type", "recorded");
    // The extra element stays value-initialized and follows the last real tab. m_tabs is given the
    // vector's address below, so the vector is sized once, before that.
    m_tabData.resize(count + 1);
    for (size_t i = 0; i < count; ++i) {
        const bool active = strcmp(type, kinds[i].name) == 0;
        // The kind is copied from the table, not from the request; an unknown type leaves m_kind
        // as it was and no tab active.
        if (active)
            m_kind = kinds[i].name;
        m_tabData[i] = {kinds[i].link, m_form.bMobile ? kinds[i].shortText : kinds[i].text, active};
    }
    m_tabs = LWebNavTabs(m_tabData.data(), nullptr);
}

void LWebFilteredListPage::ReadFilter(LProfile& business) {
    LListFilterRead(business, m_listName, m_filter);
    // Numbers and texts from the request that fall outside their lists read as the saved ones.
    const long long period = WLFormNumber(m_form, "filterperiod", m_filter.period);
    if (period >= 0 && period < kLListFilterPeriodCount)
        m_filter.period = static_cast<ListFilterPeriodTypes>(period);
    const char* start = WLRequestValue(m_form, "filterdatestart");
    const char* end = WLRequestValue(m_form, "filterdateend");
    // The dates are replaced only as a pair; with one missing, both saved dates stay. A date that
    // is not real becomes empty and does not bring back the saved one.
    if (start && end) {
        m_filter.dateStart = WLIsRealDate(start) ? start : "";
        m_filter.dateEnd = WLIsRealDate(end) ? end : "";
    }
    LListFilterGetDays(m_filter, m_firstDay, m_lastDay);

    // The pull-down and the customer's index must come from the same read of the customers, or the
    // index could point at another name.
    m_contacts = LListCustomerContacts(business);
    m_customerOptions = CustomerOptions(m_contacts);
    m_customer = WLListFilterCustomer(business, m_listName, m_contacts,
                                      WLRequestValue(m_form, "filtercustomer"), m_customerIndex);
}

std::string WLListFilterCustomer(LProfile& business, const char* listName,
                                 const LCustomerContacts& contacts, const char* requested,
                                 int& index) {
    LStringLongTemplate<char> saved;
    // An empty request still counts as one: doUpdate sends it for all customers, and it must
    // override the saved choice. Only a missing parameter reads the saved option.
    if (!requested) {
        LRecord options;
        LOptionRecordOpen(business, options, "Options");
        options.GetString((std::string(listName) + "FilterCustomer").c_str(), "", saved);
    }
    const std::string customer = requested ? requested : saved.c_str();
    for (size_t i = 0; i < contacts.customers->size(); ++i)
        if ((*contacts.customers)[i]->key == customer) {
            index = static_cast<int>(i + 1);
            return customer;
        }
    // A customer no longer in the list falls back to option 0, all customers, and to an empty
    // name.
    index = 0;
    return std::string();
}

void LWebFilteredListPage::WriteScripts(const std::string& extraScript) {
    IncludeScriptFile("ajax.js");
    const bool withType = !m_tabData.empty();
    // The path is one of the page's own constants, never request text.
    std::string script = "var listPath = '" + std::string(m_path) + "';\n";
    // Both forms end ready for another parameter, "?type=recorded&" or "?", so doUpdate can append
    // its own directly.
    script += withType ? "function listQuery() {return '?type=' + "
                         "encodeURIComponent(document.getElementById('type').value) + '&';}\n"
                       : "function listQuery() {return '?';}\n";
    // The period travels as its position in the pull-down, so that order must match the enum
    // ReadFilter casts to. Position 0 clears and disables the dates; changing a date selects
    // position 1. UpdateDateInfo skips empty values in a reply, leaving those inputs as they are.
    script +=
        "function findTable() {return document.querySelector('table.hltbl');}\n"
        "function UpdateDateInfo(text) {var parts = text.split('&');for (var i = 0; i < "
        "parts.length; i++) {var pair = parts[i].split('=');if (pair.length != 2 || !pair[1]) "
        "continue;var value = decodeURIComponent(pair[1]);if (pair[0].indexOf('filterdatestart') "
        ">= 0) document.getElementById('103').value = value;if "
        "(pair[0].indexOf('filterdateend') >= 0) document.getElementById('104').value = "
        "value;}}\n"
        "function selectedText(id) {var list = document.getElementById(id);var value = "
        "list.options[list.selectedIndex].value;return "
        "decodeURIComponent(value.substring(value.indexOf('$') + 1));}\n"
        "function doUpdate() {var period = document.getElementById('102');var customer = "
        "document.getElementById('105');window.location = listPath + listQuery() + "
        "'filterperiod=' + period.selectedIndex + '&filterdatestart=' + "
        "encodeURIComponent(document.getElementById('103').value) + '&filterdateend=' + "
        "encodeURIComponent(document.getElementById('104').value) + '&filtercustomer=' + "
        "encodeURIComponent(customer.selectedIndex > 0 ? selectedText('105') : '');}\n"
        "function enableDates(on) {var names = ['103', '104'];for (var i = 0; i < 2; i++) "
        "{document.getElementById(names[i]).disabled = !on;var buttons = "
        "document.getElementsByName(names[i] + '_datepick');for (var j = 0; j < buttons.length; "
        "j++) buttons[j].disabled = !on;}}\n"
        "function doOnChangePeriod() {var index = "
        "document.getElementById('102').selectedIndex;if (index == 0) "
        "{document.getElementById('103').value = '';document.getElementById('104').value = "
        "'';}enableDates(index != 0);SimpleAjaxCall(listPath + 'periodchange', 'rps=' + index + "
        "'&start=' + encodeURIComponent(document.getElementById('103').value) + '&end=' + "
        "encodeURIComponent(document.getElementById('104').value), UpdateDateInfo);}\n"
        "function doOnChangeDate(input, first) {document.getElementById('102').selectedIndex = "
        "1;enableDates(true);var start = document.getElementById('103').value;var end = "
        "document.getElementById('104').value;if (!start) {alert('開始日を入力してください');"
        "return;}if (!end) {alert('終了日を入力してください');return;}if (start > end) "
        "{input.value = '';alert(first ? '開始日が正しくありません' : "
        "'終了日が正しくありません');return;}SimpleAjaxCall(listPath + 'datechange', 'start=' + "
        "encodeURIComponent(start) + '&end=' + encodeURIComponent(end));}\n"
        "function doOnChangeDateStart(input) {doOnChangeDate(input, true);}\n"
        "function doOnChangeDateEnd(input) {doOnChangeDate(input, false);}\n"
        "function doOnChangeCustomer(list) {SimpleAjaxCall(listPath + 'customerchange', "
        "'customer=' + encodeURIComponent(list.options[list.selectedIndex].text));}\n";
    script += extraScript;
    AddJScriptText(script.c_str());
}

void LWebFilteredListPage::WriteControlBar(bool datesEnabled, const std::string& addButton,
                                           const std::string& extraScript) {
    WriteScripts(extraScript);
    DateTimeInit();
    // listQuery reads this element under the same condition; without it, doUpdate would fail on a
    // page with tabs.
    if (!m_tabData.empty())
        wfprintf(m_form, "<input type=hidden id=type name=type value='%H'>", m_kind.c_str());
    WriteFilterBar(datesEnabled, addButton);
}

void LWebFilteredListPage::WriteFilterBar(bool datesEnabled, const std::string& addButton) {
    wfprintf(m_form, "<table border=\"0\" width=\"100%%\" cellpadding=\"5\" "
                     "cellspacing=\"0\"><tr><td>");
    std::vector<std::string> periods(szaListFilterPeriods,
                                     szaListFilterPeriods + kLListFilterPeriodCount);
    // With datesEnabled false the bar shows the first period whatever the filter holds, and the
    // period and both dates are disabled.
    AddPullDownList(kPeriodId, "期間：", periods, "onchange=\"doOnChangePeriod();\"",
                    datesEnabled ? m_filter.period : 0);
    // AddDateInput is passed no day, so the days are put in the form's parameters under the
    // inputs' ids before the inputs are added.
    m_form.parameters.SetString("103", m_firstDay.c_str());
    m_form.parameters.SetString("104", m_lastDay.c_str());
    const bool datesOn = datesEnabled && m_filter.period != kLListFilterPeriodAll;
    AddDateInput(kStartId, "開始：", "onchange='doOnChangeDateStart(this);'", datesOn, 15);
    AddDateInput(kEndId, "終了：", "onchange='doOnChangeDateEnd(this);'", datesOn, 15);
    wfprintf(m_form, "&nbsp;");
    AddPullDownList(kCustomerId, "取引先：", *m_customerOptions,
                    "onchange='doOnChangeCustomer(this);'", m_customerIndex);
    AddButton(kUpdateId, "更新", "onclick=\"doUpdate();\"");
    if (!datesEnabled)
        EnableControl(kPeriodId, false);
    // The button goes out as ready HTML, such as WLListAddButton returns, so its texts must
    // already be encoded.
    if (!addButton.empty())
        wfprintf(m_form, "&nbsp;%s", addButton.c_str());
    wfprintf(
        m_form,
        "</td></tr></table><table class=spacer style='height:15px'><tr><td></td></tr></table>");
}

void LWebFilteredListPage::InitList(LHtmlList& list) {
    list.SetPaging(m_form, kRowsPerPage);
}

void LWebFilteredListPage::WriteList(LHtmlList& list) {
    IncludeScriptFile("table.js");
    // The shown rows' tax rate checks read the tax options once.
    LOptionRecordReadScope optionReadings;
    list.Write(m_form, 100);
    wfprintf(m_form, "<p>");
}

// Makes a small GET form of its own, so the button opens the dialog with the given values as
// hidden fields. The inline style keeps it on the filter bar's line.
std::string WLListAddButton(const char* dialog, const char* id, const char* text,
                            std::initializer_list<std::pair<const char*, const char*>> values) {
    LStringLongTemplate<char> html;
    html.sprintf("<form method=get action='%H' style='display:inline; margin:0px'>", dialog);
    for (const auto& [name, value] : values)
        html.tsprintfappend("<input type=hidden name=%H value='%H'>", name, value);
    html.tsprintfappend("<input type=submit id=%H value='%H'></form>", id, text);
    return html.c_str();
}
