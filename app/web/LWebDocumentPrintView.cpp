#include "app/web/LWebDocumentPrintView.h"

#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/net/LDocumentHTMLPages.h"
#include "app/net/LHTMLPageFragments.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebRequestValues.h"

#include <cstring>
#include <memory>

namespace {

void Put(LWebletForm& form, const char* text) {
    form.Write(text, strlen(text));
}

constexpr const char* kPrintScript =
    "<script type='text/javascript'>function printPage() {var buttons = "
    "document.getElementById('ButtonTable');var padding = "
    "document.getElementById('PaddingTable');buttons.style.visibility = "
    "'hidden';padding.style.display = 'none';window.print();buttons.style.visibility = "
    "'visible';padding.style.display = 'inline';}</script>";

constexpr const char* const kOrderKinds[] = {"recorded", "draft", "all", "recurring", nullptr};
constexpr const char* const kQuoteKinds[] = {"recorded", "draft", "all", nullptr};

constexpr LWebPrintViewNames kOrderNames = {
    "Order",          kLOrderOptionsRecord, "orderprop",       "orderlist", "新規注文書",
    "NewOrderButton", "注文書一覧",         "OrderListButton", kOrderKinds, OrderHTMLBodyGenerate};
constexpr LWebPrintViewNames kQuoteNames = {
    "Quote",          kLQuoteOptionsRecord, "quoteprop",       "quotelist", "新規見積書",
    "NewQuoteButton", "見積書一覧",         "QuoteListButton", kQuoteKinds, QuoteHTMLBodyGenerate};

} // namespace

LWebDocumentPrintView::LWebDocumentPrintView(LWebletForm& form, const LWebPrintViewNames& names)
    : LWebPageEx(form, "Tallion"), m_names(names) {}

void WLPrintViewClosingMessage(LProfile& business, const char* optionRecord,
                               LStringLongTemplate<char>& html) {
    LRecord options;
    LOptionRecordOpen(business, options, optionRecord);
    LStringLongTemplate<char> notes, footer;
    options.GetString("NotesText", "", notes);
    options.GetString("FooterText", "", footer);
    LHTMLEscapeWithBreaks(notes);
    LHTMLEscapeWithBreaks(footer);
    html = notes.c_str();
    html.Append("<br><br>");
    html.Append(footer.c_str());
}

void LWebDocumentPrintView::Open() {
    if (!Authenticate())
        return;
    WLWriteAnswerHead(m_form, "200 OK", "text/html; charset=utf-8");
    Put(m_form, "<!DOCTYPE html><html><head><meta charset=utf-8><title>Tallion</title>");
    Put(m_form, kPrintScript);
    Put(m_form, "</head><body><table id=\"PaddingTable\" border=\"0\" width=\"100%\" "
                "style=\"z-index: 0;\"><tr><td style=\"height:50px;\"></td></tr></table>");
    Generate();
    Put(m_form, "</body></html>");
}

void LWebDocumentPrintView::Generate() {
    const bool mayEdit = WLMayEdit(m_form);
    // The buttons' type is one of the list's tabs, whatever the request says.
    const char* requested = m_form.GetParm("type", "");
    const char* type = m_names.kinds[0];
    for (const char* const* kind = m_names.kinds; *kind; ++kind)
        if (strcmp(requested, *kind) == 0)
            type = *kind;
    const char* key = nullptr;
    if (!WLRequestKey(m_form, "key", &key))
        key = "";
    // The session's business: a "profile" in the request names nothing here.
    if (std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form)) {
        LStringLongTemplate<char> closing, html;
        WLPrintViewClosingMessage(*business, m_names.optionRecord, closing);
        if (*key)
            m_names.generate(*business, key, closing.c_str(), html, true);
        // Data, never a format.
        m_form.Write(html.c_str(), html.GetLength());
    }
    Put(m_form, "<table id=\"ButtonTable\" border=\"0\" width=\"100%\" style=\"position: fixed; "
                "top: 0px; left: 0px; background-color: white; z-index: 1;\"><tr>");
    if (m_form.GetParm("cfm", "0")[0] == '1')
        wfprintf(m_form,
                 "<td align=\"left\"><p style=\"margin: 0px; font-size: 14px; font-weight: "
                 "bold;\">%H %H has been successfully recorded.</p></td>",
                 m_names.noticeWord, key);
    wfprintf(m_form,
             "<td align=\"right\"><input type=button value=\"%H\" onclick=\"printPage();\" "
             "id=\"PrintButton\"/>",
             "印刷");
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
