/*
 * Serves three browser pages: a list of reports, a dialog that gathers a report's customers,
 * period and order, and a page that downloads or mails a customer statement. The table kReports
 * steers the first two: it decides whether a report is made at once or opens the dialog, and which
 * fields the dialog shows. Each dialog is built anew from the request, so its state travels in
 * hidden fields that the constructor or CmOk reads back. CmOk checks the input, stores the choices
 * as text in the session and only then redirects to the page that starts the download. Mailing a
 * statement is the exception: it happens inside CmOk itself.
 */
#include "app/web/LWebReportPages.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/net/LStatementEmail.h"
#include "app/print/LReportComposer.h"
#include "app/print/LReportCustomers.h"
#include "app/print/LReportDocuments.h"
#include "app/print/LReportItems.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebDownloads.h"
#include "app/web/LWebRequestValues.h"
#include "app/web/LWebSendLimit.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/web/LWebletSession.h"

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The page scripts below repeat some of these ids as plain text: '1001', '1002', '1003', '1005'
// and 2000 in the period dialog, '301', '1002' and '1003' on the statement page. Change a number
// here and in the scripts together, or the scripts no longer find their controls.
constexpr int kPeriodId = 1001;
constexpr int kStartId = 1002;
constexpr int kEndId = 1003;
constexpr int kCustomerId = 1004;
constexpr int kCheckAllId = 1005;
constexpr int kCustomerListId = 1006;
constexpr int kSortId = 1007;
constexpr int kTaxKindId = 1008;
// A customer row uses two ids: an even one for its check box and the next odd one for the hidden
// field with its key. Row 0 has 2000 and 2001, row 3 has 2006 and 2007.
constexpr int kFirstCustomerRowId = 2000;
constexpr int kCsvId = 3000;
constexpr int kDescendingId = 4000;
constexpr int kAscendingId = 4001;
constexpr int kAutomaticId = 301;
constexpr int kGivenPeriodId = 302;
constexpr int kBoxHeight = 150;

constexpr const char* kNoCustomer = "取引先を選択してください。";
constexpr const char* kNoStart = "開始日を入力してください。";
constexpr const char* kNoEnd = "終了日を入力してください。";
constexpr const char* kBadDate = "日付を正しく入力してください。";
constexpr const char* kEndBeforeStart = "終了日は開始日以降でなければなりません。";
constexpr const char* kNoStatementCustomer =
    "予期しないエラーが発生しました。取引先一覧を開くことができませんでした。";
constexpr const char* kViewOnly = "閲覧のみのユーザーは変更できません。";

// One line of the reports page. The same entry gives the period dialog its title, its sort list
// and the sort column chosen at first.
struct ReportRow {
    int id;
    const char* text;
    // "" for the reports made at once.
    const char* dialogQuery;
    // The sort list and its default, null for none.
    const LVColDynamicGlobal* columns;
    int defaultSort;
};

// A dialogQuery holds the switches for the dialog's address and ends in "&" so that the report
// number can follow. "?" stands for a dialog without switches; it is not empty, because empty
// means no dialog, and the link leaves it out.
constexpr ReportRow kReports[] = {
    {1, "未回収売掛金", "", nullptr, 0},
    {2, "注文書", "withcustomerlist=1&", LReportOrders::reportCols, 5},
    {3, "請求書", "withcustomerlist=1&", LReportInvoices::reportCols, 7},
    {4, "見積書", "withcustomerlist=1&", LReportQuotes::reportCols, 5},
    {5, "入金/返金レポート", "withcustomerlist=1&", LReportPayments::reportCols, 4},
    {6, "営業担当者別売上", "?", LReportSalesPerson::reportCols, 2},
    {7, "品目別売上", "?", LReportItems::reportCols, 2},
    {8, "在庫", "", nullptr, 0},
    {9, "取引先別品目", "withcustomers=1&", LReportItemsPerCustomer::reportCols, 2},
    {10, "取引先", "", nullptr, 0},
    {11, "取引先別売上", "withcustomerlist=1&", LReportCustomerSales::reportCols, 1},
    {12, "売掛金年齢表", "withcustomeronly=1&", nullptr, 0},
    {13, "消費税報告書", "sorted=0&", nullptr, 0},
};

// Gives a pointer into the constant table, so it stays valid and must not be freed. A number
// outside the table, such as the 0 of a dialog without a report, gives null, which Generate and
// CmOk test for.
const ReportRow* FindReport(long long id) {
    for (const ReportRow& row : kReports)
        if (row.id == id)
            return &row;
    return nullptr;
}

// The array carries no length: an entry with a null title ends it. A null array counts as empty,
// which suits the reports without a sort list.
int CountOf(const LVColDynamicGlobal* columns) {
    int count = 0;
    while (columns && columns[count].title)
        ++count;
    return count;
}

std::string DateText(time_t t) {
    char text[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(t, text);
    return text;
}

// Only the exact text "1" switches on; a missing parameter or any other text counts as off.
bool IsSwitchOn(const LWebletForm& form, const char* name) {
    return strcmp(form.GetParm(name), "1") == 0;
}

// "2026-03-01" at the first or last moment of the day; false for no real date.
bool DayTime(const std::string& text, bool last, time_t& t) {
    // On failure t keeps its old value, so callers must look at the result before they use the
    // time.
    if (!WLIsRealDate(text.c_str()))
        return false;
    t = 0;
    LDateTime::SetDateTime(t, text.c_str(), last ? "23:59:59" : "00:00:00");
    return true;
}

// Both the drawing of the check boxes and the check of the submitted row count use this list, so
// the two go by the same choice of customers.
std::vector<std::string> ActiveCustomers(LProfile& business) {
    LStringListTemplate<char> keys;
    QVCommonCustomersListGet(business, keys, true);
    std::vector<std::string> out;
    for (size_t i = 0; i < keys.GetCount(); ++i)
        out.emplace_back(keys[i]);
    return out;
}

} // namespace

// ---- the reports page

LWebReportsPage::LWebReportsPage(LWebletForm& form) : LWebPageEx(form, "報告書") {
    // The row of nulls ends the table, since SetNavLinks is given no count.
    static const LNavLinkData kLinks[] = {{"main", "メイン", false},
                                          {"logoff", "ログオフ", false},
                                          {"help/reports.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    SetNavLinks(kLinks);
}

void LWebReportsPage::Generate() {
    IncludeScriptFile("ajax.js");
    // A click on a report made at once first asks the server for the item count. The reply is read
    // as name=value pairs; it is split at "&" before decoding, so an encoded "&" inside a value
    // survives. A missing or zero count shows a message and stays on the page; otherwise the
    // browser goes to "generatereport" with the id and csv from the reply.
    AddJScriptText(
        "function trimAll(text) {return text.replace(/^\\s+|\\s+$/g, '');}\n"
        "function DisplayReport(text) {var values = {};var parts = trimAll(text).split('&');for "
        "(var i = 0; i < parts.length; i++) {var at = parts[i].indexOf('=');if (at > 0) "
        "values[trimAll(parts[i].substring(0, at))] = decodeURIComponent(parts[i].substring(at "
        "+ 1));}if (!values.count || values.count == '0') "
        "{alert('この報告書に関する情報はありません。');return;}window.location = "
        "'generatereport?report=' + encodeURIComponent(values.id) + (values.csv ? '&csv=' + "
        "encodeURIComponent(values.csv) : '');}\n"
        "function generateReport(repid, bCsv) {SimpleAjaxCall('getreportitemcount', 'rep=' + "
        "repid + '&csv=' + bCsv, DisplayReport);}\n");
    LHtmlList list;
    list.AddColumn("", 100, kLHtmlAlignLeft, false);
    for (const ReportRow& report : kReports) {
        // A report without a dialog gets two script links, PDF and CSV. The others get one link to
        // the dialog: report 2 leads to "reportperiod?withcustomerlist=1&report=2" and report 6 to
        // "reportperiod?report=6".
        auto row = std::make_unique<LHtmlListRow>();
        if (!*report.dialogQuery)
            row->AddCellPrintF("<a href=\"JavaScript:void(0);\" id=report%d "
                               "onClick=\"generateReport(%d,0);\">%H</a>&nbsp;&nbsp;<a "
                               "href=\"JavaScript:void(0);\" id=reportcsv%d "
                               "onClick=\"generateReport(%d,1);\">%H</a>",
                               report.id, report.id, report.text, report.id, report.id, "(CSV)");
        else
            row->AddCellPrintF("<a href=\"reportperiod?%sreport=%d\" id=report%d>%H</a>&nbsp;"
                               "&nbsp;",
                               *report.dialogQuery == '?' ? "" : report.dialogQuery, report.id,
                               report.id, report.text);
        list.AddRow(std::move(row));
    }
    IncludeScriptFile("table.js");
    list.Write(m_form, 100);
    wfprintf(m_form, "<p>");
}

void LWebReportsPage::GenerateReport(LWebletForm& form) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    long long id = 0, csv = 0;
    // The number may be 1 to 13 here, but only 1, 8 and 10 create a report below. The rest leave
    // the pointer null and end in the same redirect as an empty report. A missing csv counts as 0,
    // a PDF.
    if (!business || !WLParseNumberInRange(form.GetParm("report"), 1, 13, id) ||
        !WLParseNumberInRange(form.GetParm("csv", "0"), 0, 1, csv)) {
        WLRedirect(form, "reports");
        return;
    }
    std::unique_ptr<LReportBase> report;
    const char* name = "";
    if (id == 1) {
        report = std::make_unique<LReportUnpaidInvoices>(*business, 2, false);
        name = "未払い";
    } else if (id == 8) {
        report = std::make_unique<LReportInventory>(*business, 0, false, true);
        name = "在庫";
    } else if (id == 10) {
        report = std::make_unique<LReportCustomers>(*business, 2, false);
        name = "取引先";
    }
    if (report)
        report->GenerateReport();
    // The count is tested again here because the address can be opened without the script's
    // question, and the data may have changed since. The null test has to come first, as iCount is
    // read through the pointer.
    if (!report || report->iCount < 1) {
        WLRedirect(form, "reports");
        return;
    }
    LReportPrinter printer(*business, *report);
    if (csv)
        GenerateCSVReport(form, printer, name);
    else
        GeneratePDFReport(form, printer, name);
}

void WLGenerateReport(LWebletForm& form) {
    LWebReportsPage::GenerateReport(form);
}

// ---- the report period dialog

void LWebReportPeriodDialog::SetThisMonth(std::string& start, std::string& end) {
    LDateTime first, last;
    LQVGetDTRangeThisMonth(first, last);
    start = DateText(first.t);
    // The end is the clock's current day and not the end of the range, unlike in the three
    // functions below. On 2026-03-10 the text is "2026-03-10".
    end = DateText(LClockGetTime());
}

void LWebReportPeriodDialog::SetLastMonth(std::string& start, std::string& end) {
    LDateTime first, last;
    LQVGetDTRangeLastMonth(first, last);
    start = DateText(first.t);
    end = DateText(last.t);
}

void LWebReportPeriodDialog::SetThisYear(std::string& start, std::string& end) {
    LDateTime first, last;
    LQVGetDTRangeThisYear(first, last);
    start = DateText(first.t);
    end = DateText(last.t);
}

void LWebReportPeriodDialog::SetLastYear(std::string& start, std::string& end) {
    LDateTime first, last;
    LQVGetDTRangeLastYear(first, last);
    start = DateText(first.t);
    end = DateText(last.t);
}

LWebReportPeriodDialog::LWebReportPeriodDialog(LWebletForm& form)
    : LWebDialogEx(form), m_customers(kBoxHeight) {
    // Reports 1, 8 and 10 have an empty dialogQuery and so leave m_report at 0, just like a number
    // out of range. Generate and CmOk then go back to "reports". A nonzero m_report therefore has
    // a table entry, which the title below relies on.
    long long id = 0;
    if (WLParseNumberInRange(form.GetParm("report"), 1, 13, id) && FindReport(id) &&
        *FindReport(id)->dialogQuery)
        m_report = static_cast<int>(id);
    m_withCustomerList = IsSwitchOn(form, "withcustomerlist");
    m_withCustomerOnly = IsSwitchOn(form, "withcustomeronly");
    m_withCustomers = IsSwitchOn(form, "withcustomers");
    // Sorting is on unless the request says "0", the reverse of the other switches. Among the
    // table's links only report 13 sends "sorted=0".
    m_sorted = strcmp(form.GetParm("sorted", "1"), "0") != 0;
    SetCancelPage("reports");
    SetOkText("作成");
    SetDialogTitle(m_report ? FindReport(m_report)->text : "報告書");
    SetButtonsAtTop(false);
    // Choosing a period sends its position in the list to "cbrpselchange" and puts the returned
    // dates into the two date fields; an empty value leaves a field as it was. The customer
    // functions find the boxes by id 2000 + 2 * row, with the number of rows from the hidden
    // "rowscount". The select-all box is ticked only when there is at least one row and every row
    // is ticked. The button to disable is found by its caption, which must equal the text given to
    // SetOkText.
    AddJScriptText(
        "function trimAll(text) {return text.replace(/^\\s+|\\s+$/g, '');}\n"
        "function UpdateCustInfo(text) {var parts = trimAll(text).split('&');for (var i = 0; i < "
        "parts.length; i++) {var at = parts[i].indexOf('=');if (at < 0) continue;var name = "
        "trimAll(parts[i].substring(0, at));var value = "
        "decodeURIComponent(parts[i].substring(at + 1));if (!value) continue;if (name == "
        "'datestart') document.getElementById('1002').value = value;if (name == 'dateend') "
        "document.getElementById('1003').value = value;}}\n"
        "function generateRequest() {SimpleAjaxCall('cbrpselchange', 'rps=' + "
        "document.getElementById('1001').selectedIndex, UpdateCustInfo);}\n"
        "function customerBoxes() {var rows = parseInt(document.getElementById('rowscount') ? "
        "document.getElementById('rowscount').value : '0', 10) || 0;var boxes = [];for (var r = "
        "0; r < rows; r++) {var box = document.getElementById(String(2000 + 2 * r));if (box) "
        "boxes.push(box);}return boxes;}\n"
        "function doOnChangeCustomer() {var boxes = customerBoxes();var all = boxes.length > "
        "0;for (var i = 0; i < boxes.length; i++) all = all && "
        "boxes[i].checked;document.getElementById('1005').checked = all;}\n"
        "function CheckAll() {var on = document.getElementById('1005').checked;var boxes = "
        "customerBoxes();for (var i = 0; i < boxes.length; i++) boxes[i].checked = on;}\n"
        "function disableGenerateButton() {var inputs = "
        "document.getElementsByTagName('input');for (var i = 0; i < inputs.length; i++) if "
        "(inputs[i].type == 'submit' && trimAll(inputs[i].value) == '作成') inputs[i].disabled "
        "= true;}\n");
    static const LNavLinkData kLinks[] = {{"main", "メイン", false},
                                          {"logoff", "ログオフ", false},
                                          {"help/webreportperiod.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    SetNavLinks(kLinks);
}

void LWebReportPeriodDialog::InitDialog() {
    std::string start, end;
    SetThisMonth(start, end);
    SetText(kStartId, start.c_str());
    SetText(kEndId, end.c_str());
    // Any non-empty text means ticked: Generate tests this value for emptiness, just as CmOk tests
    // the CSV box, which starts empty and so gives a PDF.
    SetText(kCheckAllId, "1");
    SetText(kCsvId, "");
    SetRadioCheck(kDescendingId, true);
    // Pull-down values are set as an index followed by "$". For report 3, whose default sort is 7,
    // the sort list below gets "7$".
    SetText(kPeriodId, "0$");
    SetText(kTaxKindId, "0$");
    if (const ReportRow* report = FindReport(m_report))
        SetText(kSortId, (std::to_string(report->defaultSort) + "$").c_str());
}

void LWebReportPeriodDialog::FillCustomerList(LProfile& business, bool checked) {
    m_customers.AddColumn("", 2, kLHtmlAlignLeft, true);
    m_customers.AddColumn("取引先", 60, kLHtmlAlignLeft, true);
    m_customers.AddColumn("", 0, kLHtmlAlignLeft, true);
    // Counts the rows as they are added. It numbers the controls here and later goes into
    // "rowscount", so it must match the rows drawn.
    m_rows = 0;
    for (const std::string& key : ActiveCustomers(business)) {
        const int box = kFirstCustomerRowId + 2 * m_rows;
        auto row = std::make_unique<LHtmlListRow>();
        row->AddCellPrintF("<input onchange='doOnChangeCustomer();' type=checkbox id=%d "
                           "name=\"check%d\" value=1%s>",
                           box, box, checked ? " checked" : "");
        row->AddCellPrintF("%H", key.c_str());
        // The key travels with its row, so CmOk learns which customer was ticked from the field at
        // box + 1 and not from the position in a list read anew.
        row->AddCellPrintF("<input name=\"%d\" id=\"%d\" type=hidden value=\"%H\">", box + 1,
                           box + 1, key.c_str());
        m_customers.AddRow(std::move(row));
        ++m_rows;
    }
}

// StartRow opens the table row, and the closing tags here end it, so the two belong together. Null
// attributes give a plain div.
void LWebReportPeriodDialog::AddList(LHtmlListQV& list, int id, int width, const char* attributes) {
    StartRow(id, true);
    wfprintf(m_form, "<div %s>", attributes ? attributes : "");
    list.WriteBox(m_form, width, id);
    wfprintf(m_form, "</div></td></tr>");
}

void LWebReportPeriodDialog::Generate() {
    const ReportRow* report = FindReport(m_report);
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    if (!report || !business) {
        Redirect("reports");
        return;
    }
    // The dialog object does not outlast the request, so the report number and switches are sent
    // along and read again by the constructor when the form comes back. The two customer list
    // switches follow in their own branch.
    AddHiddenField("report", m_report);
    AddHiddenField("withcustomers", m_withCustomers ? 1 : 0);
    AddHiddenField("sorted", m_sorted ? 1 : 0);
    // A single customer from a pull-down takes precedence over the check boxes. The keys come
    // straight from the customer store, the same one CmOk tests the choice against.
    if (m_withCustomers) {
        std::vector<std::string> keys;
        LForEachRecord<LRecord>(
            LFileStoreListBase(business->GetDataStore(), kLListCustomers, kLListKeyField),
            [&](LRecord& customer) {
                keys.emplace_back(customer.GetPrimaryKey());
                return true;
            });
        AddPullDownList(kCustomerId, "取引先を選択：", keys, true);
    } else if (m_withCustomerList || m_withCustomerOnly) {
        AddStatic("取引先を選択：");
        StartRow(kCheckAllId, true);
        wfprintf(m_form,
                 "<label><input type=checkbox id=%d name=%d%s onclick='CheckAll();'>%H</label>"
                 "</td></tr>",
                 kCheckAllId, kCheckAllId, *GetControlValue(kCheckAllId) ? " checked" : "",
                 "全て選択");
        FillCustomerList(*business, *GetControlValue(kCheckAllId) != '\0');
        AddList(m_customers, kCustomerListId, 100, "");
        AddHiddenField("withcustomerlist", m_withCustomerList ? 1 : 0);
        AddHiddenField("withcustomeronly", m_withCustomerOnly ? 1 : 0);
        // Has to come after FillCustomerList, which sets m_rows. Both the script and CmOk depend
        // on this number to find the rows.
        AddHiddenField("rowscount", m_rows);
        // Once the page has loaded, each row's box takes the state of the select-all box.
        AddJScriptText("LAddEventListener(window, 'onload', CheckAll);\n");
    }
    // The report with customers only, number 12, has no period and no order; CmOk skips the date
    // checks for it in the same way.
    if (!m_withCustomerOnly) {
        AddPullDownList(kPeriodId, "期間を選択：", {"選択", "今月", "先月", "今年", "去年"}, true,
                        "onchange=\"generateRequest();\"");
        DateTimeInit();
        AddDateInput(kStartId, "開始日：");
        AddDateInput(kEndId, "終了日：");
    }
    // Report 13 asks for its kind where the others may offer a sort column. Its table entry has no
    // columns, so it could not fill a sort list.
    if (m_report == 13) {
        AddPullDownList(kTaxKindId,
                        "報告書の種類:", {"見越計上(支払い済み/未払い)", "現金（支払済み）"}, true);
        AddCheckBox(kCsvId, "報告書をCSVファイルに保存", false);
    } else {
        AddCheckBox(kCsvId, "報告書をCSVファイルに保存", false);
        if (report->columns) {
            std::vector<std::string> titles;
            for (int i = 0; i < CountOf(report->columns); ++i)
                titles.emplace_back(report->columns[i].title);
            AddPullDownList(kSortId, "このカラムを基準に並べ替え：", titles, true);
        }
    }
    if (!m_withCustomerOnly && m_sorted) {
        StartRow(kDescendingId, true);
        AddRadioButton(kDescendingId, "降順", false, false, false);
        wfprintf(m_form, "&nbsp;");
        AddRadioButton(kAscendingId, "昇順", false, false, false);
        wfprintf(m_form, "</td></tr>");
    }
}

// Each failed check shows a message at the control concerned and returns false before anything is
// stored, so the session never receives half a choice from here.
bool LWebReportPeriodDialog::CmOk() {
    const ReportRow* report = FindReport(m_report);
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    if (!report || !business) {
        Redirect("reports");
        return true;
    }
    LHashTableTemplate<char> values;
    values.SetString("outputType", *GetControlValue(kCsvId) ? "csv" : "pdf");
    const bool withList = m_withCustomerList || m_withCustomerOnly;
    values.SetString("bShowWithCustomerList", withList ? "1" : "0");
    // The customers: the ticked rows of those listed, never more rows than listed.
    if (withList) {
        const std::vector<std::string> listed = ActiveCustomers(*business);
        long long rows = 0;
        // A count that is no number or is above the listed customers becomes 0, which leads to the
        // message to choose a customer. With 5 customers listed, a "rowscount" of 6 is refused.
        if (!WLParseNumberInRange(m_form.GetParm("rowscount"), 0,
                                  static_cast<long long>(listed.size()), rows))
            rows = 0;
        int count = 0;
        for (long long r = 0; r < rows; ++r) {
            const int box = kFirstCustomerRowId + 2 * static_cast<int>(r);
            const std::string check = "check" + std::to_string(box);
            // Browsers send nothing for an unticked box, so an empty parameter means the row was
            // not chosen.
            if (!*m_form.GetParm(check.c_str()))
                continue;
            // The chosen customers are numbered without gaps, whatever their rows. With rows 0 and
            // 2 ticked, multiCus0 comes from field 2001, multiCus1 from field 2005, and iCustomers
            // is 2.
            values.SetString(("multiCus" + std::to_string(count++)).c_str(),
                             GetControlValue(box + 1));
        }
        if (count == 0) {
            PopupControlDataInvalid(kCheckAllId, kNoCustomer);
            return false;
        }
        values.SetString("iCustomers", std::to_string(count).c_str());
    }
    if (m_withCustomers) {
        const std::string customer = PDLGetText(kCustomerId);
        // The form of the key is checked first, so the store is only asked about a key that
        // passed.
        if (!WLIsRequestKey(customer.c_str()) ||
            !LFileStoreListBase(business->GetDataStore(), kLListCustomers, kLListKeyField)
                 .TestRecordExists(customer.c_str())) {
            PopupControlDataInvalid(kCustomerId, kNoCustomer);
            return false;
        }
        values.SetString("customer", customer.c_str());
    }
    // The period.
    std::string start, end;
    if (!m_withCustomerOnly) {
        start = GetTextAndTrim(kStartId);
        end = GetTextAndTrim(kEndId);
        time_t first = 0, last = 0;
        if (start.empty() || end.empty()) {
            // With both fields empty the message goes to the start date, so the user fills them in
            // from the top.
            PopupControlDataInvalid(start.empty() ? kStartId : kEndId,
                                    start.empty() ? kNoStart : kNoEnd);
            return false;
        }
        if (!DayTime(start, false, first) || !DayTime(end, true, last)) {
            // The start is tested a second time to find the field at fault: if it is a real date,
            // the end must be the wrong one.
            PopupControlDataInvalid(DayTime(start, false, first) ? kEndId : kStartId, kBadDate);
            return false;
        }
        // The start counts from 00:00:00 and the end to 23:59:59, so a period of one day, such as
        // 2026-03-01 to 2026-03-01, passes.
        if (last < first) {
            PopupControlDataInvalid(kEndId, kEndBeforeStart);
            return false;
        }
    }
    // The dates are stored as the entered text, not as times. Both are empty for the report
    // without a period.
    values.SetString("periodStart", start.c_str());
    values.SetString("periodEnd", end.c_str());
    const int columns = CountOf(report->columns);
    // Reports without a sort list, 12 and 13, store column 0 and do not look at the field.
    const int sort =
        columns ? WLPullDownIndex(GetControlValue(kSortId), columns, report->defaultSort) : 0;
    values.SetString("sortColumn", std::to_string(sort).c_str());
    values.SetString("sortAscending", GetRadioCheck(kAscendingId) ? "1" : "0");
    values.SetString("reportType", std::to_string(m_report).c_str());
    // Stored for all reports to keep the set of values the same, though only report 13 shows this
    // list.
    values.SetString("reportSubType",
                     std::to_string(WLPullDownIndex(GetControlValue(kTaxKindId), 2, 0)).c_str());
    // The redirect only starts the download, which is a request of its own, so the values have to
    // be in the session before it.
    WLStoreSessionValues(m_form, "periodReport", values);
    Redirect("reportredirect?download=generatereportperiod&redirect=reports&downloadTime=1&"
             "redirectTime=60000");
    return true;
}

// ---- the statement page

LWebReportPeriodStatement::LWebReportPeriodStatement(LWebletForm& form) : LWebDialogEx(form) {
    // Comes from the customer list's link at first and later from the hidden field "id" that
    // Generate writes, so the key survives a submit.
    m_key = form.GetParm("id");
    SetOkText("作成");
    if (!*form.GetParm("onok"))
        SetOkPage("customerlist");
    SetCancelPage("customerlist");
    SetDialogTitle("明細書");
    LStringLongTemplate<char> question;
    question.sprintf("PDF形式の明細書を電子メールで%sに送付します。", m_key.c_str());
    // Only accounts that may edit send mail.
    if (WLMayEdit(form))
        SetSpecialButtonConfirm("メールを送信", "customerlist", question.c_str());
    SetButtonsAtTop(false);
    static const LNavLinkData kLinks[] = {{"main", "メイン", false},
                                          {"logoff", "ログオフ", false},
                                          {"help/customstatementperiodweb.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    SetNavLinks(kLinks);
}

void LWebReportPeriodStatement::InitDialog() {
    std::string start, end;
    LWebReportPeriodDialog::SetThisMonth(start, end);
    // The dates are filled in although the automatic period is chosen, so a user who switches to a
    // given period starts from this month.
    SetText(kStartId, start.c_str());
    SetText(kEndId, end.c_str());
    SetRadioCheck(kAutomaticId, true);
}

void LWebReportPeriodStatement::Generate() {
    AddHiddenField("id", m_key.c_str());
    AddRadioButton(kAutomaticId, "自動的に今月または最も古い支払い期日を使用", true, false, true);
    AddRadioButton(kGivenPeriodId, "明細書期間を入力する", true, false, true);
    DateTimeInit();
    AddDateInput(kStartId, "開始日：");
    AddDateInput(kEndId, "終了日：");
    // While the automatic choice is ticked, the date fields and their picker buttons, named like
    // "1002_datepick", are disabled. Browsers do not send disabled fields, and CmOk does not read
    // them in that case.
    AddJScriptText(
        "function statementDates() {var automatic = document.getElementById('301').checked;var "
        "names = ['1002', '1003'];for (var i = 0; i < 2; i++) "
        "{document.getElementById(names[i]).disabled = automatic;var buttons = "
        "document.getElementsByName(names[i] + '_datepick');for (var j = 0; j < buttons.length; "
        "j++) buttons[j].disabled = automatic;}}\n"
        "function enablectls() {statementDates();}\n"
        "LAddEventListener(window, 'onload', statementDates);\n");
}

bool LWebReportPeriodStatement::CmOk() {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    // The key comes from the request, so it is checked before either way of delivery uses it.
    if (!business || !WLIsRequestKey(m_key.c_str()) || m_form.bParameterHadNul) {
        PopupBoxError(kNoStatementCustomer);
        return false;
    }
    // Everything except an explicit choice of the given period counts as automatic. The texts then
    // stay empty and both times 0.
    const bool automatic = !GetRadioCheck(kGivenPeriodId);
    const std::string start = automatic ? "" : GetTextAndTrim(kStartId);
    const std::string end = automatic ? "" : GetTextAndTrim(kEndId);
    time_t first = 0, last = 0;
    if (!automatic) {
        if (!DayTime(start, false, first) || !DayTime(end, true, last)) {
            PopupControlDataInvalid(kStartId, kBadDate);
            return false;
        }
        if (last < first) {
            PopupControlDataInvalid(kStartId, kEndBeforeStart);
            return false;
        }
    }
    // Both buttons arrive here, and the caption tells them apart. It must stay equal to the one
    // given to SetSpecialButtonConfirm, or a press of the mail button would start a download
    // instead.
    const char* pressed = m_form.GetParm("submit");
    if (strcmp(pressed, "メールを送信") == 0) {
        // Mail is for accounts that may edit, within the hourly limit.
        if (!WLMayEdit(m_form)) {
            PopupBoxError(kViewOnly);
            return false;
        }
        LCustomer customer;
        if (!LFileStoreListBase(business->GetDataStore(), kLListCustomers, kLListKeyField)
                 .Open(customer, m_key.c_str())) {
            PopupBoxError(kNoStatementCustomer);
            return false;
        }
        // Asked only after the right to edit and the customer have been confirmed, so a request
        // refused for those reasons does not reach the limit.
        if (!WLTakeEmailSend(m_form.pSession->GetParm(kLWebletSessionUserKey))) {
            PopupBoxError(kWLEmailLimitText);
            return false;
        }
        LOptions options;
        LOptionRecordOpen(*business, options);
        LStatementPrinterData data(*business, m_key.c_str());
        // The same 0 and 1 as "iMode" in the download below. The times matter for 1; for 0 they
        // are both 0.
        data.periodKind = automatic ? 0 : 1;
        data.periodStart = first;
        data.periodEnd = last;
        data.sortByDate = true;
        data.sortAscending = true;
        LProcessInterfaceVoid silent;
        // Starts out empty so that the test after the call can tell whether a reason was written.
        // If not, the general text is shown.
        char error[kLFixedBufferSize] = {};
        // The mail server may take its time: not while holding a composing slot.
        m_form.LeaveComposing();
        // Any result other than kLProcessDone counts as a failure, not just an outright error.
        if (LCustomerEmailStatement(*business, customer,
                                    static_cast<LPrint::PaperSize>(options.GetPaperSize()), silent,
                                    data, error) != kLProcessDone) {
            PopupBoxError(*error ? error : "明細書を送信できませんでした。");
            return false;
        }
        return true;
    }
    LHashTableTemplate<char> values;
    // The download gets its data through the session, as in the period dialog but under a
    // different name, so the two choices do not overwrite each other.
    values.SetString("customer", m_key.c_str());
    values.SetString("iMode", automatic ? "0" : "1");
    values.SetString("periodStart", start.c_str());
    values.SetString("periodEnd", end.c_str());
    WLStoreSessionValues(m_form, "generateStatement", values);
    Redirect("reportredirect?download=generateStatement&redirect=customerlist&downloadTime=1&"
             "redirectTime=8000");
    return true;
}
