/*
 * Serves small pages, dialogs and plain answers that browser tests drive to exercise the web
 * framework from the outside. WebTestPagesInstall ties each handler to a script name; a request
 * then runs the handler with its form, from which the pages read their parameters. Handlers that
 * act on a submit append a line to one shared text file, so a test can tell from that file what
 * ran. The dialogs follow one path: fields are generated, then an OK is checked, and the session
 * or the invoice is changed if the checks pass. The editor and the invoice list also work on the
 * business opened for the session.
 */
#include "tests/app/web/kit/WebTestPages.h"

#include "app/data/LDocuments.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LKeptRecordFacts.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LAppWebPages.h"
#include "app/web/LWebDialogQV.h"
#include "app/web/LWebNavTabsControls.h"
#include "llib/gen/LFile.h"
#include "llib/web/LHtmlList.h"
#include "llib/web/LWebDialog.h"
#include "llib/web/LWebPage.h"
#include "llib/web/LWebletSession.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The stream is a temporary, so the line is flushed and the file closed before the handler goes
// on; a test may read it once the answer arrives. Append mode keeps the lines of earlier requests.
void NoteRun(const std::string& what) {
    std::ofstream(WebTestRunsPath(), std::ios::app) << what << "\n";
}

// Gives a test both outcomes of an OK: a value that is refused with a message beside 101, and one
// that is accepted and kept in the session.
class TestDialog : public LWebDialog {
public:
    explicit TestDialog(LWebletForm& form) : LWebDialog(form, 0) {
        SetDialogTitle("テスト ダイアログ");
        AddSpecialSubmit("Special", "main");
        // The entry of null pointers ends the list. The array is static, so it outlives the
        // constructor that hands it on.
        static const LNavLinkData kLinks[] = {
            {"main", "メイン", false}, {"logoff", "ログオフ", false}, {nullptr, nullptr, false}};
        SetNavLinks(kLinks);
    }
    // Tooltip and message come straight from the request, so a test can send arbitrary text
    // through both. An empty "message" opens no popup.
    void InitDialog() override {
        SetToolTip(101, m_form.GetParm("tip"));
        if (*m_form.GetParm("message"))
            PopupControlDataInvalid(101, m_form.GetParm("message"));
    }
    void Generate() override {
        AddInput(101, "名前:", 30);
        AddPullDownList(102, "種類:", {"請求書", "見積書", "注文書"}, true);
        AddCheckBox(103, "確認済み", false);
    }
    // The run is noted before the checks, so a refused OK leaves a line as well. That line holds
    // the value as GetControlValue gives it, while the checks and the session use the trimmed
    // text.
    bool CmOk() override {
        NoteRun(std::string("ok ") + GetControlValue(101));
        const std::string name = GetTextAndTrim(101);
        if (name.empty()) {
            PopupControlDataInvalid(101, "名前を入力してください。");
            return false;
        }
        // The name has at least one character here because the empty case has returned. "!abc"
        // shows "abc"; a lone "!" passes on an empty message.
        if (name[0] == '!') {
            PopupControlDataInvalid(101, name.c_str() + 1);
            return false;
        }
        // Reached after both checks, so a refused name leaves the previous "testname" in the
        // session.
        m_form.pSession->SetString("testname", name.c_str());
        return true;
    }
    void CmCancel() override { NoteRun("cancel"); }
};

// Sends one request value into several output contexts: element text, attributes, inline handlers,
// script text, JSON and list cells. Each context needs its own escaping, and the element ids let a
// test compare what the browser ends up with to what it sent.
class TestEchoPage : public LWebPage {
public:
    explicit TestEchoPage(LWebletForm& form) : LWebPage(form) { SetTitle(form.GetParm("v")); }
    void Generate() override {
        const char* v = m_form.GetParm("v");
        wfprintf(m_form, "<p id=html>%H</p>", v);
        wfprintf(m_form, "<p><a id=attr href='main' title='%H' data-v='%H'>link</a></p>", v, v);
        // The two buttons mirror each other: here the attribute stands in single quotes and the
        // script string in double quotes, below it is the other way round. One value with both
        // kinds of quotes therefore tests %V against ending either the string or the attribute.
        wfprintf(m_form,
                 "<button id=click type=button "
                 "onclick='document.getElementById(\"out\").textContent = \"%V\"'>x</button>",
                 v);
        wfprintf(m_form,
                 "<button id=click2 type=button "
                 "onclick=\"document.getElementById('out').textContent = '%V'\">y</button>",
                 v);
        wfprintf(m_form, "<p id=out></p>");
        // A browser does not run a script element of type application/json; its text is data,
        // which echoJson below parses. The %J output must therefore form a valid JSON string
        // between the quotes.
        wfprintf(m_form, "<script type='application/json' id=json>{\"v\":\"%J\"}</script>", v);
        // echoScript takes the value as a script literal, echoJson by way of the element "json",
        // which must be in the page when this script runs.
        AddJScriptFunctionPrintf("var echoScript = '%V';var echoJson = "
                                 "JSON.parse(document.getElementById('json').textContent).v;",
                                 v);
        // The value goes through the list writer four times: as a column's title and its last
        // argument, as a formatted cell and as the text of a link.
        LHtmlList list(m_form, 0, true);
        list.AddColumn(v, 50, kLHtmlAlignLeft, true, v);
        list.AddColumn("b", 50, kLHtmlAlignLeft, true);
        auto row = std::make_unique<LHtmlListRow>();
        row->AddCellPrintF("%H", v);
        row->AddCellTextLink("main", v);
        list.AddRow(std::move(row));
        list.Write(m_form, 100);
    }
};

class TestTabsPage : public LWebPageWithNavTabs {
public:
    // The base is constructed before this class's own members, which works because both tables are
    // static constants and need no instance.
    explicit TestTabsPage(LWebletForm& form)
        : LWebPageWithNavTabs(form, LWebNavTabs(kTabs, kSubLinks)) {
        SetTitle("タブ");
    }
    void Generate() override { wfprintf(m_form, "<p id=tabbody>本文</p>"); }
    // Answers with the control's id alone and ignores the text argument: a command for control 5
    // gets "control=5".
    void CommandAJAX(int id, const char*) override { wfprintf(m_form, "control=%d", id); }

private:
    static constexpr LWebNavTabs::Tab kTabs[] = {
        {"main", "メイン", false}, {"testtabs", "タブ", true}, {nullptr, nullptr, false}};
    static constexpr LWebNavTabs::SubLink kSubLinks[] = {{
                                                             "testecho?v=1",
                                                             "一",
                                                         },
                                                         {"testecho?v=2", "二"},
                                                         {nullptr, nullptr}};
};

class TestTasksPage : public LWebPageMain {
public:
    explicit TestTasksPage(LWebletForm& form) : LWebPageMain(form, kTasks, kCommon) {
        SetTitle("作業");
    }

private:
    // Both tables end with an entry of null pointers. The description holds markup, so a test can
    // see how the page writes it.
    static constexpr Task kTasks[] = {
        {"testdialog", "ダイアログ", "<i>説明</i>", "cal.gif", "", ""},
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
    static constexpr CommonTask kCommon[] = {{"testecho?v=x", "エコー"}, {nullptr, nullptr}};
};

// The line is noted before the answer goes out, so a test that has the answer can count on it. The
// 7 is the length of "changed" and must follow the text.
void TestChange(LWebletForm& form) {
    NoteRun("change");
    WLWritePlainAnswer(form, "changed", 7);
}

// The count is turned into a named string because the answer takes a pointer and a length, and
// both must stay valid during the call.
void TestKeptReads(LWebletForm& form) {
    const std::string count = std::to_string(LKeptRecordsReadCount());
    WLWritePlainAnswer(form, count.c_str(), count.size());
}

} // namespace

// The path is put together on each call from the application's shared data folder. A test and the
// service agree on the file only while both resolve that folder to the same place.
std::string WebTestRunsPath() {
    char folder[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(folder);
    return std::string(folder) + "/test-runs.txt";
}

// An item-lines editor with the header controls the editor script needs: the customer
// (list 108 under edit box 109), the source document 110, payment terms 115 and days 117,
// the salesperson 120, the document tax list 123, the addresses 130 and 136, the shipping
// cost 138, the date 213, the kind of document to start from 233 and its documents 234,
// the totals, and the record and pay buttons. Its record writes the posted lines into the
// invoice "WEB-1"; "origid" comes from the request.
class TestEditor : public LWebDialogQV {
public:
    explicit TestEditor(LWebletForm& form) : LWebDialogQV(form, 0) {
        SetDialogTitle("テスト 請求書");
        // The usual buttons are switched off; the two special submits below take their place.
        m_bHasOk = false;
        m_bHasCancel = false;
        AddSpecialSubmit("記録方法", "main");
        AddSpecialSubmit("記録して入金処理", "main");
        // Supplies the globals and functions for the editor script. testInput ties the submit
        // buttons to the result of testListInput, and generateRequestTax, which the tax list 123
        // calls on a change, passes on to requestTaxTotals.
        AddJScriptText("var bDontShowDiscountColumn = true;\nvar iDiscountFixed = -2;\n"
                       "var szDiscountText = '割引';\nvar iNoDiscountFixedItem = -2;\n"
                       "var szDiscountPercentageButton = 236;\nvar bAllowEditing = true;\n"
                       "var bNewInvoice = true;\n"
                       "function testInput() { if (testListInput()) enableSubmitButtons(); else "
                       "disableSubmitButtons(); }\nfunction generateRequestTax() { "
                       "requestTaxTotals(); }\n");
        // The function is named by text, so this must match the definition in the script above.
        UpdateJScriptDialogPageReload(110, "generateRequestTax");
    }
    void Generate() override {
        // Both lists stay empty when no business is open, and the editor is still written, with no
        // customers or taxes to choose.
        std::vector<std::string> customers, taxes;
        if (LProfile* business = GetBusiness()) {
            LForEachRecord<LRecord>(LFileStoreListBase(business->GetDataStore(), kLListCustomers),
                                    [&](LRecord& c) {
                                        customers.push_back(c.GetPrimaryKey());
                                        return true;
                                    });
            LInvItemLines lines(*business, false, false);
            taxes = lines.TaxChoices();
        }
        AddEditablePullDownListStyles();
        AddEditablePullDownListWithAdditionalInfo(108, 109, 107, "取引先:", customers, false,
                                                  "onchange='onCustomerSelChange()'",
                                                  "onchange='onCustomerEditChange()'");
        // This row is pieced together: the label text closes the first cell, the list follows in
        // the same row, and the "</tr>" ends it. Changing one piece without the others breaks the
        // table.
        StartRow(110, false);
        wfprintf(m_form, "%s", "注文:</td>");
        AddPullDownListWithAdditionalInfoSameRow("left", 110, {"A-1", "A-2"},
                                                 "onchange='doChangeOrder()'", 10, true, false);
        wfprintf(m_form, "%s", "</tr>");
        AddPullDownList(115, "支払条件:", {"受領時", "日数指定"}, true,
                        "onchange='doChangePaymentTerms()'");
        AddInputWithAdditionalInfo(117, "日数:", "onblur='doChangeDays()'", 4, true);
        AddInputWithAdditionalInfo(120, "担当者:", "", 20, true);
        AddPullDownList(123, "税金:", taxes, true, "onchange='generateRequestTax()'");
        AddInputWithAdditionalInfo(130, "住所:", "", 40, true);
        AddInputWithAdditionalInfo(136, "配送先:", "", 40, true);
        AddInputWithAdditionalInfo(138, "送料:", "onblur='doChangeShippingCost()'", 10, true);
        AddInputWithAdditionalInfo(213, "日付:", "onblur='doChangeDate()'", 12, true);
        AddPullDownList(233, "元にする文書:", {"", "見積書", "注文書", "下書き"}, true,
                        "onchange='generateRequestUse()'");
        AddPullDownList(234, "文書:", {}, true, "onchange='generateRequestSelect()'");
        // The same fixed key that CmOk opens, so the page and the saved record name one invoice.
        AddHiddenField("id", "WEB-1");
        AddHiddenField("origid", m_form.GetParm("origid"));
        StartRow(236, true);
        // The argument of doAddRow tells the two buttons apart. The id 236 of the second one is
        // also the value of szDiscountPercentageButton in the constructor's script, so they change
        // together.
        AddButtonEA(235, "品目を追加", "onclick='doAddRow(0)'");
        AddButtonEA(236, "低率割引", "onclick='doAddRow(2)'");
        wfprintf(m_form, "%s", "</td></tr>");
        AddItemList(0, true, false);
        StartRow(300, true);
        // The totals' places are written empty, under fixed ids. The closing tags at the end
        // belong to the row begun by StartRow above.
        wfprintf(m_form, "%s",
                 "<div id=text1></div><div id=text2></div><div id=textst></div><div "
                 "id=textsc></div><div id=textt></div></td></tr>");
    }
    bool CmOk() override {
        // Checking and saving start from the same first row id, so the rows that were checked are
        // the rows that are stored.
        if (!ValidateItems(kWLFirstItemRowId, false))
            return false;
        LProfile* business = GetBusiness();
        LInvoice invoice;
        business->GetInvoices().OpenAlways(invoice, "WEB-1");
        // A failure returns before Save, so the changes made to the invoice object so far are not
        // stored. The run is noted after Save, unlike in the test dialog: a "testeditor" line
        // means the OK went all the way through.
        if (!SaveItemsToRecord(invoice, kWLFirstItemRowId, 1)) {
            PopupBoxError("保存できません。");
            return false;
        }
        business->GetInvoices().Save(invoice);
        NoteRun("testeditor");
        return true;
    }
};

// A stand-in of the invoice list page for the framework's timings: the invoice list's
// rows in fifteen columns on a page with tabs and the filter bar; "stub=1" makes 1,000 rows
// (or "rows" of them) without reading a record.
class TestInvoiceListPage : public LWebPageWithNavTabsControls {
public:
    explicit TestInvoiceListPage(LWebletForm& form) : LWebPageWithNavTabsControls(form, "請求書") {}
    void Generate() override {
        IncludeScriptFile("table.js");
        // The filter bar: period, the two dates (usable only for "期間指定"), a button.
        DateTimeInit();
        // Parameter "200" is the period list's own id, and "1" is the position of "期間指定" in it.
        // Both date fields, the button and the first date's picker are usable only with that
        // choice.
        const bool dates = strcmp(m_form.GetParm("200"), "1") == 0;
        AddPullDownList(200, "期間:", {"全て", "期間指定", "今月"}, "onchange='void 0'",
                        dates ? 1 : 0);
        AddDateInput(201, "開始:", "class=date", dates, 12);
        AddDateInput(202, "終了:", "class=date", dates, 12);
        AddButton(203, "表示", "onclick='void 0'");
        EnableControl(203, dates);
        EnableControl("201_datepick", dates);
        LInvoiceListRows rows;
        if (strcmp(m_form.GetParm("stub"), "1") == 0) {
            // "rows": fewer rows (a browser test).
            const int count = atoi(m_form.GetParm("rows", "1000"));
            rows.rows.resize(count > 0 && count < 1000 ? count : 1000);
            for (size_t i = 0; i < rows.rows.size(); ++i) {
                LInvoiceListRow& row = rows.rows[i];
                // The key is set before the texts because the second text copies it. Keys run from
                // 10000 to at most 10999, so they are distinct and equally long.
                row.key = std::to_string(10000 + i);
                row.texts = {"2026/12/01", row.key,   "",   "株式会社テスト商事",
                             "田中",       "¥12,345", "¥0", "支払済"};
            }
        } else if (std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form)) {
            // Without "stub=1" the rows are read from the session's business. If none can be
            // opened, the list is written with its headings alone.
            LInvoiceListQuery query;
            query.types = kLInvoiceTypesAll;
            rows = LInvoiceListQueryRows(*business, query);
        }
        LHtmlList list(m_form, 0, false);
        for (const char* title : {"日付", "番号", "注文", "取引先", "担当者", "金額", "残高",
                                  "状態", "送付", "印刷", "メール", "入金", "複製", "PDF", "削除"})
            list.AddColumn(title, 6, 0, true);
        // A stub row fills the fifteen columns with its eight texts, the first of them as a link
        // to the invoice, and seven action links.
        for (const LInvoiceListRow& source : rows.rows) {
            auto row = std::make_unique<LHtmlListRow>();
            row->AddCellTextLink(("invoiceprop?id=" + source.key).c_str(), source.texts[0].c_str());
            for (size_t c = 1; c < source.texts.size(); ++c)
                row->AddCellPrintF("%H", source.texts[c].c_str());
            // The order must follow the last seven column titles, from "送付" to "削除"; a link moved
            // here lands under another heading.
            for (const char* action : {"invoicesend", "invoiceprintview", "recordemailfromlist",
                                       "invoicepay", "invoicecopy", "generatepdf", "invoicedelete"})
                row->AddCellTextLink((std::string(action) + "?id=" + source.key).c_str(), "・");
            list.AddRow(std::move(row));
        }
        list.Write(m_form, 100);
    }
};

// The script names are also used as link targets in the tables above, such as "testecho?v=1" and
// "testtabs", so a renamed script needs its links renamed too. The two pages that work on a
// business are registered with kWLAccessBusiness, and the one that stands for a change of data
// with kLWebletScriptChangesState.
void WebTestPagesInstall() {
    LWebletInstallScript("testinvoicelist", WLWebPageRun<TestInvoiceListPage>, true,
                         kWLKindPage | kWLAccessBusiness);
    LWebletInstallScript("testeditor", WLWebDialogRun<TestEditor>, true,
                         kWLKindDialog | kWLAccessBusiness);
    LWebletInstallScript("testdialog", WLWebDialogRun<TestDialog>, true);
    LWebletInstallScript("testecho", WLWebPageRun<TestEchoPage>, true);
    LWebletInstallScript("testchange", TestChange, true, kLWebletScriptChangesState);
    LWebletInstallScript("testkeptreads", TestKeptReads, true);
    LWebletInstallScript("testtabs", WLWebPageRun<TestTabsPage>, true);
    LWebletInstallScript("testtasks", WLWebPageRun<TestTasksPage>, true);
    LWebletInstallScript("testdownloadredirect", WLWebPageRun<LWebPageDownloadAndRedirect>, true);
}
