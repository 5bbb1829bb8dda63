/*
 * Shared parts of the browser lists of documents: the bar above the list, the links and icon cells
 * of a row, and the rows of the recurring tab. The methods take their paths, captions and type
 * names from m_names, so one code serves several kinds of document. ReadFilterAndCompany comes
 * before the rows are written, because the PDF names use the company name it stores. The two free
 * functions at the end work on the list and row they are given and use no page state.
 */
#include "app/web/LWebDocumentListPage.h"

#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LRecurringListRows.h"

#include <algorithm>

namespace {

// The recurring tab's run of the checked templates; "@RUN@" is the run's path.
constexpr const char* kRunScript =
    "function generateRequest() {var boxes = "
    "document.querySelectorAll('table.hltbl input[type=checkbox]');var body = "
    "'reservedpara=0';var count = 0;for (var i = 0; i < boxes.length; i++) {if "
    "(!boxes[i].checked) continue;body += '&ref' + count + '=' + "
    "encodeURIComponent(boxes[i].value);count++;}if (count == 0) "
    "return;SimpleAjaxCall('@RUN@?cust=' + count, body, function(text) "
    "{alert(text);window.location = listPath + '?type=recurring';}, function() "
    "{alert('発行できませんでした。');});}\n";

} // namespace

void LWebDocumentListPage::ReadFilterAndCompany(LProfile& business) {
    ReadFilter(business);
    // The name is read once and kept for the whole list, so that AddPdfAndPrintCells need not open
    // the record for each row. Without a name it is empty.
    LRecord company;
    LOptionRecordOpen(business, company, kLCompanyOptionsRecord);
    char name[kLFixedBufferSize];
    company.GetString("Name", "", name);
    m_companyName = name;
}

void LWebDocumentListPage::WriteControlBar(bool recurring, bool mayEdit) {
    std::string button;
    // The button for a new document needs a known kind and is left off the recurring tab. There
    // its place goes to the run button, which small screens do not get: their rows have no
    // checkboxes to tick.
    if (mayEdit && !recurring && !m_kind.empty()) {
        const std::string id = std::string("new") + m_names.dialogType;
        button = WLListAddButton(m_names.editor, id.c_str(), m_names.newButton,
                                 {{"onok", m_names.path},
                                  {"oncancel", m_names.path},
                                  {"type", m_kind.c_str()},
                                  {"dialogtype", m_names.dialogType}});
    } else if (mayEdit && recurring && !m_form.bMobile && m_names.runPath) {
        LStringLongTemplate<char> html;
        html.sprintf("<button type=button id=generate onclick='generateRequest();'>%H</button>",
                     m_names.runButton);
        button = html.c_str();
    }
    std::string runScript;
    // The script goes in whenever there is a run path, with or without the button. Two ticked
    // templates post "reservedpara=0&ref0=...&ref1=..." to the path with "?cust=2"; with none
    // ticked nothing is sent.
    if (m_names.runPath) {
        runScript = kRunScript;
        // The run path is one of the page's own constants, never request text.
        runScript.replace(runScript.find("@RUN@"), 5, m_names.runPath);
    }
    LWebFilteredListPage::WriteControlBar(!recurring, button, runScript);
}

const std::string& LWebDocumentListPage::CustomerEmail(const std::string& customer) const {
    return m_contacts.Email(customer);
}

// A document whose tax rate has changed goes to the "ratechanged" page first, with the editor
// passed as its class; others open the editor directly.
std::string LWebDocumentListPage::EditLink(const char* key, bool taxRateChanged) const {
    return taxRateChanged ? WLListLink("ratechanged?class=%U&type=%U&id=%U",
                                       {m_names.editor, m_kind.c_str(), key})
                          : WLListLink("%U?type=%U&id=%U&oldrate=false",
                                       {m_names.editor, m_kind.c_str(), key});
}

void LWebDocumentListPage::AddEmailCell(LHtmlListRow& row, const std::string& customer,
                                        const char* key) const {
    // The document type is a plain number: encoded, it stays what it is.
    const std::string& email = CustomerEmail(customer);
    // Without a stored address the link leaves the email parameter out, but the icon stays, so
    // each row has the same cells. The values must follow the order of the "%U" marks.
    if (!email.empty())
        WLListIconCell(row, "recordemailfromlist?type=%U&email=%U&customer=%U&key=%U&typelist=%U",
                       {m_names.documentType, email.c_str(), customer.c_str(), key, m_kind.c_str()},
                       "email", "電子メール");
    else
        WLListIconCell(row, "recordemailfromlist?type=%U&customer=%U&key=%U&typelist=%U",
                       {m_names.documentType, customer.c_str(), key, m_kind.c_str()}, "email",
                       "電子メール");
}

void LWebDocumentListPage::AddPdfAndPrintCells(LHtmlListRow& row, const std::string& key) const {
    const std::string name = m_companyName + " " + m_names.documentName + " " + key;
    WLListIconCell(row, "generatepdf?type=%U&key=%U&name=%U",
                   {m_names.documentType, key.c_str(), name.c_str()}, "pdf", "PDFで保存");
    WLListIconCell(row, "%U?type=%U&key=%U&cfm=0", {m_names.printView, m_kind.c_str(), key.c_str()},
                   "print", "印刷");
}

// Hands the list just a row id and the one value it sorts by. With sort column 1, the second of
// sortValues is passed on; a column that is negative or past the end gives an empty text.
void WLListAddDeferredRow(LHtmlList& list, size_t id, std::vector<std::string> sortValues,
                          const std::vector<int>& numericColumns) {
    const int column = list.GetRowSortColumn();
    const bool inside = column >= 0 && static_cast<size_t>(column) < sortValues.size();
    const bool numeric =
        std::find(numericColumns.begin(), numericColumns.end(), column) != numericColumns.end();
    list.AddDeferredRow(
        id, inside ? std::move(sortValues[static_cast<size_t>(column)]) : std::string(), numeric);
}

std::unique_ptr<LHtmlListRowExB> WLListRecurringRow(const LRecurringListRow& source, int index,
                                                    bool small) {
    const std::string& key = source.texts[kLRecurringColKey];
    const std::string& name = source.texts[kLRecurringColCustomer];
    auto row = std::make_unique<LHtmlListRowExB>();
    // Column numbers count from 0 and must follow the cells added below. In the full row 1 is the
    // key, 3 the total, and 5 to 7 the start, last and due columns; in the small row 2 is the last
    // column.
    for (int column : small ? std::vector<int>{2} : std::vector<int>{1, 3, 5, 6, 7})
        row->AddNumericColumn(column);
    if (!small) {
        row->AddCellPrintF("<input type=checkbox id=check%d name='check%d' value='%H'>", index,
                           index, key.c_str());
        // The key is sorted without its first three characters, so "ABC12" goes by "12". A key of
        // three or fewer is used whole.
        row->AddCellPrintFWithOrder(key.size() > 3 ? key.c_str() + 3 : key.c_str(), "%H",
                                    key.c_str());
    }
    // Sorted in lower case, so capitals make no difference to the order, but shown as written.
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
