/*
 * Writes an order or a quote of the session's business as a printable HTML page with a button bar.
 * One class serves both; constant name tables tell it which option record, editor, list and
 * generator to use. Open authenticates, sends the head with the print script and calls Generate,
 * which writes the document, closing message included, and then the bar. The page goes out piece
 * by piece in order, so a tag opened in one step may be closed in a later one.
 */
#include "app/web/LWebDocumentPrintView.h"

#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/net/LDocumentHTMLPages.h"
#include "app/net/LHTMLPageFragments.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebRequestValues.h"
#include "llib/web/LWebletSession.h"

#include <cstring>
#include <memory>

namespace {

// Sends the text as bytes, so a percent sign stays as it is (width="100%"). Text that goes through
// wfprintf must double it, as the bar's last cell does with 5%%.
void Put(LWebletForm& form, const char* text) {
    form.Write(text, strlen(text));
}

// printPage() hides the bar while the browser prints; a page with a print log posts the
// key (the body's "data-key") and the browser's local time after printing.
constexpr const char* kPrintScriptStart =
    "<script type='text/javascript'>function printPage() {var buttons = "
    "document.getElementById('ButtonTable');var padding = "
    "document.getElementById('PaddingTable');buttons.style.visibility = "
    "'hidden';padding.style.display = 'none';window.print();";
// Goes through wfprintf for its one %s, so it can hold no other percent sign. getMonth counts from
// 0, hence the + 1, and slice(-2) keeps two digits: March gives '03', October '010' cut to '10'.
constexpr const char* kPrintScriptLog =
    "var now = new Date();var month = ('0' + (now.getMonth() + 1)).slice(-2);var day = ('0' + "
    "now.getDate()).slice(-2);var time = now.toTimeString().split(' ')[0];"
    "initAJAXRequest('%s?id=' + encodeURIComponent(document.body.getAttribute('data-key')) + "
    "'&currentDateTimeBrowser=' + encodeURIComponent(now.getFullYear() + '-' + month + '-' + "
    "day + ' ' + time));";
constexpr const char* kPrintScriptEnd =
    "buttons.style.visibility = 'visible';padding.style.display = 'inline';}";
// Sent only when there is a print log, on the pages that also load ajax.js.
constexpr const char* kPrintScriptAJAX =
    "\nfunction initAJAXRequest(url) {SimpleAjaxCall(url, '', null, null, null, 0);}\n";

// The request's key when it may name a record, else empty.
const char* PrintViewKey(const LWebletForm& form) {
    const char* key = nullptr;
    return WLRequestKey(form, "key", &key) ? key : "";
}

constexpr const char* const kOrderKinds[] = {"recorded", "draft", "all", "recurring", nullptr};
// Without a recurring tab, a request for "recurring" reads as "recorded" here.
constexpr const char* const kQuoteKinds[] = {"recorded", "draft", "all", nullptr};

// Values match the struct's fields by position. The null at the end means no print log: the page
// then carries neither the posting script nor the key in its body tag.
constexpr LWebPrintViewNames kOrderNames = {
    "注文書",     kLOrderOptionsRecord,  "orderprop",  "orderlist",
    "新規注文書", "NewOrderButton",      "注文書一覧", "OrderListButton",
    kOrderKinds,  OrderHTMLBodyGenerate, true,         nullptr};
constexpr LWebPrintViewNames kQuoteNames = {
    "見積書",     kLQuoteOptionsRecord,  "quoteprop",  "quotelist",
    "新規見積書", "NewQuoteButton",      "見積書一覧", "QuoteListButton",
    kQuoteKinds,  QuoteHTMLBodyGenerate, true,         nullptr};

} // namespace

// Keeps a reference to names, so they must outlive the page; the tables above are constants for
// that reason.
LWebDocumentPrintView::LWebDocumentPrintView(LWebletForm& form, const LWebPrintViewNames& names)
    : LWebPageEx(form, "Tallion"), m_names(names) {}

void WLPrintViewClosingMessage(LProfile& business, const char* optionRecord,
                               LStringLongTemplate<char>& html) {
    LRecord options;
    LOptionRecordOpen(business, options, optionRecord);
    LStringLongTemplate<char> notes, footer;
    options.GetString("NotesText", "", notes);
    options.GetString("FooterText", "", footer);
    // Each text is escaped before the two are joined. Escaping afterwards would turn the
    // "<br><br>" between them into visible text.
    LHTMLEscapeWithBreaks(notes);
    LHTMLEscapeWithBreaks(footer);
    html = notes.c_str();
    html.Append("<br><br>");
    html.Append(footer.c_str());
}

// Returns a pointer out of tabs, not the request's own text, which is why Generate can put the
// result into its links unescaped. The match is exact, a null request gives the first tab, and
// tabs must hold at least one name before its null.
const char* WLPrintViewListTab(const char* const* tabs, const char* requested) {
    for (const char* const* tab = tabs; *tab; ++tab)
        if (requested && strcmp(requested, *tab) == 0)
            return *tab;
    return tabs[0];
}

void LWebDocumentPrintView::Open() {
    // Must come before any output: on failure Open adds nothing to the answer.
    if (!Authenticate())
        return;
    WLWriteAnswerHead(m_form, "200 OK", "text/html; charset=utf-8");
    Put(m_form, "<!DOCTYPE html><html><head><meta charset=utf-8>");
    Put(m_form, kWLViewportMeta);
    Put(m_form, "<title>Tallion</title>");
    // The print's log line goes by POST with the session's token ("ajax.js"); a view-only
    // account writes no record, so its print is not logged.
    const char* printLog = WLMayEdit(m_form) ? m_names.printLog : nullptr;
    if (printLog) {
        if (LWebletHasSession(m_form) && *m_form.pSession->GetCsrfToken())
            wfprintf(m_form, "<meta name=csrf-token content='%H'>",
                     m_form.pSession->GetCsrfToken());
        Put(m_form, "<script type='text/javascript' src='ajax.js'></script>");
    }
    // printPage is sent in parts. The start leaves the function open, the log part joins its body
    // when there is one, and the end restores the bar and closes it.
    Put(m_form, kPrintScriptStart);
    if (printLog)
        wfprintf(m_form, kPrintScriptLog, printLog);
    Put(m_form, kPrintScriptEnd);
    if (printLog)
        Put(m_form, kPrintScriptAJAX);
    // The body tag stays open so that data-key can be added; the ">" before the padding table
    // closes it.
    Put(m_form, "</script></head><body");
    if (printLog)
        wfprintf(m_form, " data-key='%H'", PrintViewKey(m_form));
    Put(m_form, "><table id=\"PaddingTable\" border=\"0\" width=\"100%\" "
                "style=\"z-index: 0;\"><tr><td style=\"height:50px;\"></td></tr></table>");
    Generate();
    Put(m_form, "</body></html>");
}

void LWebDocumentPrintView::Generate() {
    const bool mayEdit = WLMayEdit(m_form);
    // The buttons' type is one of the list's tabs, whatever the request says.
    const char* type = WLPrintViewListTab(m_names.kinds, m_form.GetParm("type", ""));
    const char* key = PrintViewKey(m_form);
    // The session's business: a "profile" in the request names nothing here.
    if (std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form)) {
        LStringLongTemplate<char> closing, html;
        WLPrintViewClosingMessage(*business, m_names.optionRecord, closing);
        // Without a usable key nothing is generated, html stays empty and the page shows only its
        // bar.
        if (*key)
            m_names.generate(*business, key, closing.c_str(), html, m_names.withLogo);
        // Data, never a format.
        m_form.Write(html.c_str(), html.GetLength());
    }
    // Comes after the document but is fixed at the top of the window; the 50px padding table
    // written by Open keeps it from covering the first lines.
    Put(m_form, "<table id=\"ButtonTable\" border=\"0\" width=\"100%\" style=\"position: fixed; "
                "top: 0px; left: 0px; background-color: white; z-index: 1;\"><tr>");
    // Only the first character counts, so "1" and "10" both show the notice.
    if (m_form.GetParm("cfm", "0")[0] == '1')
        wfprintf(m_form,
                 "<td align=\"left\"><p style=\"margin: 0px; font-size: 14px; font-weight: "
                 "bold;\">%H %H を記録しました。</p></td>",
                 m_names.noticeWord, key);
    // Opens the cell that holds all the buttons; the main page's button closes it.
    wfprintf(m_form,
             "<td align=\"right\"><input type=button value=\"%H\" onclick=\"printPage();\" "
             "id=\"PrintButton\"/>",
             "印刷");
    // Both outcomes of the editor lead back to the list. For an order on the draft tab the address
    // is orderprop?onok=orderlist&oncancel=orderlist&type=draft, with each & written as an entity
    // inside the attribute.
    if (mayEdit)
        wfprintf(m_form,
                 "<input type=button value=\"%H\" "
                 "onclick=\"window.location='%s?onok=%s&amp;oncancel=%s&amp;type=%s';\" "
                 "id=\"%s\"/>",
                 m_names.newButton, m_names.editor, m_names.list, m_names.list, type,
                 m_names.newButtonId);
    wfprintf(m_form,
             "<input type=button value=\"%H\" onclick=\"window.location='%s?type=%s';\" "
             "id=\"%s\"/>",
             m_names.listButton, m_names.list, type, m_names.listButtonId);
    wfprintf(m_form,
             "<input type=button value=\"%H\" onclick=\"window.location='main';\" "
             "id=\"MainButton\"/></td><td width=\"5%%\"></td></tr></table>",
             "メイン");
}

LWebOrderPrintView::LWebOrderPrintView(LWebletForm& form)
    : LWebDocumentPrintView(form, kOrderNames) {}

LWebQuotePrintView::LWebQuotePrintView(LWebletForm& form)
    : LWebDocumentPrintView(form, kQuoteNames) {}

void WLOrderPrintView(LWebletForm& form) {
    WLWebPageRun<LWebOrderPrintView>(form);
}

void WLQuotePrintView(LWebletForm& form) {
    WLWebPageRun<LWebQuotePrintView>(form);
}
