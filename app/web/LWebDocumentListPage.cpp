#include "app/web/LWebDocumentListPage.h"

#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LRecurringListRows.h"
#include "app/data/LSalesListRows.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebItemForm.h"
#include "app/web/LWebRequestValues.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPeriodId = 102;
constexpr int kStartId = 103;
constexpr int kEndId = 104;
constexpr int kCustomerId = 105;
constexpr int kUpdateId = 106;
// Rows a page: the whole list is sorted, a page shows its slice.
constexpr size_t kRowsPerPage = 100;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// "@LIST@" is the list's path, "@RUN@" the recurring run's.
constexpr const char* kFilterScripts =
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
    "document.getElementById('105');window.location = '@LIST@?type=' + "
    "encodeURIComponent(document.getElementById('type').value) + '&filterperiod=' + "
    "period.selectedIndex + '&filterdatestart=' + "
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
    "'';}enableDates(index != 0);SimpleAjaxCall('@LIST@periodchange', 'rps=' + index + "
    "'&start=' + encodeURIComponent(document.getElementById('103').value) + '&end=' + "
    "encodeURIComponent(document.getElementById('104').value), UpdateDateInfo);}\n"
    "function doOnChangeDate(input, first) {document.getElementById('102').selectedIndex = "
    "1;enableDates(true);var start = document.getElementById('103').value;var end = "
    "document.getElementById('104').value;if (!start) {alert('開始日を入力してください');"
    "return;}if (!end) {alert('終了日を入力してください');return;}if (start > end) "
    "{input.value = '';alert(first ? '開始日が正しくありません' : "
    "'終了日が正しくありません');return;}SimpleAjaxCall('@LIST@datechange', 'start=' + "
    "encodeURIComponent(start) + '&end=' + encodeURIComponent(end));}\n"
    "function doOnChangeDateStart(input) {doOnChangeDate(input, true);}\n"
    "function doOnChangeDateEnd(input) {doOnChangeDate(input, false);}\n"
    "function doOnChangeCustomer(list) {SimpleAjaxCall('@LIST@customerchange', "
    "'customer=' + encodeURIComponent(list.options[list.selectedIndex].text));}\n";

constexpr const char* kRunScript =
    "function generateRequest() {var boxes = "
    "document.querySelectorAll('table.hltbl input[type=checkbox]');var body = "
    "'reservedpara=0';var count = 0;for (var i = 0; i < boxes.length; i++) {if "
    "(!boxes[i].checked) continue;body += '&ref' + count + '=' + "
    "encodeURIComponent(boxes[i].value);count++;}if (count == 0) "
    "return;SimpleAjaxCall('@RUN@?cust=' + count, body, function(text) "
    "{alert(text);window.location = '@LIST@?type=recurring';}, function() "
    "{alert('発行できませんでした。');});}\n";

} // namespace

LWebDocumentListPage::LWebDocumentListPage(LWebletForm& form, const LWebDocumentListNames& names,
                                           const LWebListKind* kinds, size_t count)
    : LWebPageWithNavTabsControls(form, names.title), m_names(names) {
    const LNavLinkData links[] = {{"main", "メイン", false},
                                  {"logoff", "ログオフ", false},
                                  {names.helpPage, "ヘルプ", true},
                                  {nullptr, nullptr, false}};
    SetNavLinks(links);
    const char* type = form.GetParm("type", "recorded");
    m_tabData.resize(count + 1);
    for (size_t i = 0; i < count; ++i) {
        const bool active = strcmp(type, kinds[i].name) == 0;
        if (active)
            m_kind = kinds[i].name;
        m_tabData[i] = {kinds[i].link, form.bMobile ? kinds[i].shortText : kinds[i].text, active};
    }
    m_tabs = LWebNavTabs(m_tabData.data(), nullptr);
}

void LWebDocumentListPage::WriteScripts() {
    IncludeScriptFile("ajax.js");
    std::string scripts = kFilterScripts;
    if (m_names.runPath)
        scripts += kRunScript;
    ReplaceAll(scripts, "@LIST@", m_names.path);
    if (m_names.runPath)
        ReplaceAll(scripts, "@RUN@", m_names.runPath);
    AddJScriptText(scripts.c_str());
}

LWebDocumentListPage::Filter LWebDocumentListPage::ReadFilter(LProfile& business) {
    Filter result;
    LListFilter& filter = result.filter;
    LListFilterRead(business, m_names.filterName, filter);
    // Numbers and texts from the request that fall outside their lists read as the saved ones.
    const long long period = WLFormNumber(m_form, "filterperiod", filter.period);
    if (period >= 0 && period < kLListFilterPeriodCount)
        filter.period = static_cast<ListFilterPeriodTypes>(period);
    const char* start = WLRequestValue(m_form, "filterdatestart");
    const char* end = WLRequestValue(m_form, "filterdateend");
    if (start && end) {
        filter.dateStart = WLIsRealDate(start) ? start : "";
        filter.dateEnd = WLIsRealDate(end) ? end : "";
    }
    LListFilterGetDays(filter, result.first, result.last);
    {
        LRecord company;
        LOptionRecordOpen(business, company, kLCompanyOptionsRecord);
        char name[kLFixedBufferSize];
        company.GetString("Name", "", name);
        m_companyName = name;
    }
    m_customers = {kLListAllCustomers};
    LForEachRecord<LRecord>(LFileStoreListBase(business.GetDataStore(), kLListCustomers),
                            [&](LRecord& customer) {
                                char email[kLFixedBufferSize];
                                customer.GetString("Email", "", email);
                                m_customerEmails[customer.GetPrimaryKey()] = email;
                                m_customers.push_back(customer.GetPrimaryKey());
                                return true;
                            });
    std::sort(m_customers.begin() + 1, m_customers.end());
    LStringLongTemplate<char> savedCustomer;
    {
        LRecord options;
        LOptionRecordOpen(business, options, "Options");
        options.GetString((std::string(m_names.filterName) + "FilterCustomer").c_str(), "",
                          savedCustomer);
    }
    const char* requested = WLRequestValue(m_form, "filtercustomer");
    result.customer = requested ? requested : savedCustomer.c_str();
    m_customerIndex = 0;
    for (size_t i = 1; i < m_customers.size(); ++i)
        if (m_customers[i] == result.customer)
            m_customerIndex = static_cast<int>(i);
    if (!m_customerIndex)
        result.customer.clear();
    return result;
}

void LWebDocumentListPage::WriteControlBar(const Filter& state, bool recurring, bool mayEdit) {
    const LListFilter& filter = state.filter;
    WriteScripts();
    DateTimeInit();
    wfprintf(m_form, "<input type=hidden id=type name=type value='%H'>", m_kind.c_str());
    wfprintf(m_form, "<table border=\"0\" width=\"100%%\" cellpadding=\"5\" "
                     "cellspacing=\"0\"><tr><td>");
    std::vector<std::string> periods(szaListFilterPeriods,
                                     szaListFilterPeriods + kLListFilterPeriodCount);
    AddPullDownList(kPeriodId, "期間：", periods, "onchange=\"doOnChangePeriod();\"",
                    recurring ? 0 : filter.period);
    m_form.parameters.SetString("103", state.first.c_str());
    m_form.parameters.SetString("104", state.last.c_str());
    const bool datesOn = !recurring && filter.period != kLListFilterPeriodAll;
    AddDateInput(kStartId, "開始：", "onchange='doOnChangeDateStart(this);'", datesOn, 15);
    AddDateInput(kEndId, "終了：", "onchange='doOnChangeDateEnd(this);'", datesOn, 15);
    wfprintf(m_form, "&nbsp;");
    AddPullDownList(kCustomerId, "取引先：", m_customers, "onchange='doOnChangeCustomer(this);'",
                    m_customerIndex);
    AddButton(kUpdateId, "更新", "onclick=\"doUpdate();\"");
    if (recurring)
        EnableControl(kPeriodId, false);
    if (mayEdit && !recurring && !m_kind.empty())
        wfprintf(m_form,
                 "&nbsp;<form method=get action='%H' style='display:inline; "
                 "margin:0px'><input type=hidden name=onok value='%H'><input type=hidden "
                 "name=oncancel value='%H'><input type=hidden name=type value='%H'><input "
                 "type=hidden name=dialogtype value='%H'><input type=submit id=new%H "
                 "value='%H'></form>",
                 m_names.editor, m_names.path, m_names.path, m_kind.c_str(), m_names.dialogType,
                 m_names.dialogType, m_names.newButton);
    else if (mayEdit && recurring && !m_form.bMobile && m_names.runPath)
        wfprintf(m_form,
                 "&nbsp;<button type=button id=generate onclick='generateRequest();'>%H</button>",
                 m_names.runButton);
    wfprintf(
        m_form,
        "</td></tr></table><table class=spacer style='height:15px'><tr><td></td></tr></table>");
}

void LWebDocumentListPage::InitList(LHtmlList& list, LWebletForm& form) {
    list.SetPaging(form, kRowsPerPage);
}

void LWebDocumentListPage::WriteList(LHtmlList& list) {
    IncludeScriptFile("table.js");
    // The shown rows' tax rate checks read the tax options once.
    LOptionRecordReadScope optionReadings;
    list.Write(m_form, 100);
    wfprintf(m_form, "<p>");
}

std::string LWebDocumentListPage::CustomerEmail(const std::string& customer) const {
    const auto email = m_customerEmails.find(customer);
    return email == m_customerEmails.end() ? std::string() : email->second;
}

WLListDeferredRow::WLListDeferredRow(std::initializer_list<int> numericColumns,
                                     std::vector<std::string> sortValues,
                                     std::function<void(LHtmlListRow&)> writer)
    : m_writer(std::move(writer)) {
    for (int column : numericColumns)
        AddNumericColumn(column);
    for (std::string& value : sortValues)
        AddCell(LHtmlListCell(std::move(value), ""));
}

void WLListDeferredRow::PrepareForWrite() {
    m_cells.clear();
    m_writer(*this);
}

std::unique_ptr<LHtmlListRowExB> WLListRecurringRow(const LRecurringListRow& source, int index,
                                                    bool small) {
    const std::string& key = source.texts[kLRecurringColKey];
    const std::string& name = source.texts[kLRecurringColCustomer];
    auto row = std::make_unique<LHtmlListRowExB>();
    for (int column : small ? std::vector<int>{2} : std::vector<int>{1, 3, 5, 6, 7})
        row->AddNumericColumn(column);
    if (!small) {
        row->AddCellPrintF("<input type=checkbox id=check%d name='check%d' value='%H'>", index,
                           index, key.c_str());
        row->AddCellPrintFWithOrder(key.size() > 3 ? key.c_str() + 3 : key.c_str(), "%H",
                                    key.c_str());
    }
    row->AddCellPrintFWithOrder(WLListLowerCase(name).c_str(), "%H", name.c_str());
    if (small) {
        row->AddCellPrintF("%H", source.texts[kLRecurringColInterval].c_str());
        row->AddCellPrintF("%H", source.texts[kLRecurringColLast].c_str());
        return row;
    }
    for (int column : {kLRecurringColTotal, kLRecurringColInterval, kLRecurringColStart,
                       kLRecurringColLast, kLRecurringColDue})
        row->AddCellPrintF("%H", source.texts[column].c_str());
    return row;
}
