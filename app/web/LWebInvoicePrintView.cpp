#include "app/web/LWebInvoicePrintView.h"

#include "app/data/LOptionRecord.h"
#include "app/net/LDocumentHTMLPages.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebDocumentPrintView.h"
#include "app/web/LWebRequestValues.h"
#include "llib/web/LWebletSession.h"

#include <cstring>
#include <memory>

namespace {

void Put(LWebletForm& form, const char* text) {
    form.Write(text, strlen(text));
}

} // namespace

const char* WLInvoiceListType(const char* requested) {
    for (const char* type : {"recorded", "draft", "all", "recurring"})
        if (requested && strcmp(requested, type) == 0)
            return type;
    return "recorded";
}

LWebInvoicePrintView::LWebInvoicePrintView(LWebletForm& form) : LWebPageEx(form, "Tallion") {
    AddJScriptText(
        "function printPage() {var buttons = document.getElementById('ButtonTable');var padding "
        "= document.getElementById('PaddingTable');buttons.style.visibility = "
        "'hidden';padding.style.display = 'none';window.print();var now = new Date();var "
        "month = ('0' + (now.getMonth() + 1)).slice(-2);var day = ('0' + "
        "now.getDate()).slice(-2);var time = now.toTimeString().split(' ')[0];"
        "initAJAXRequest('invoiceprintlog?id=' + encodeURIComponent(document.body."
        "getAttribute('data-key')) + '&currentDateTimeBrowser=' + encodeURIComponent("
        "now.getFullYear() + '-' + month + '-' + day + ' ' + time));buttons.style.visibility = "
        "'visible';padding.style.display = 'inline';}\n"
        "function initAJAXRequest(url) {SimpleAjaxCall(url, '', null, null, null, 0);}\n");
}

void LWebInvoicePrintView::PrintHeader() {
    WLWriteAnswerHead(m_form, "200 OK", "text/html; charset=utf-8");
    Put(m_form, "<!DOCTYPE html><html><head><meta charset=utf-8><title>Tallion</title>");
    if (LWebletHasSession(m_form) && *m_form.pSession->GetCsrfToken())
        wfprintf(m_form, "<meta name=csrf-token content='%H'>", m_form.pSession->GetCsrfToken());
    wfprintf(m_form,
             "<script type='text/javascript' src='ajax.js'></script></head><body "
             "data-key='%H'><table id=\"PaddingTable\" border=\"0\" width=\"100%%\" "
             "style=\"z-index: 0;\"><tr><td style=\"height:50px;\"></td></tr></table>",
             m_form.GetParm("key"));
}

void LWebInvoicePrintView::Generate() {
    const bool viewOnly = WLGetPrivileges(m_form) == kWLPrivilegeViewOnly;
    const char* key = m_form.GetParm("key");
    const char* type = WLInvoiceListType(m_form.GetParm("type"));
    LStringLongTemplate<char> html, text;
    // The business is the session's; a "profile" of the request is not read.
    if (std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form)) {
        LStringLongTemplate<char> closing;
        WLPrintViewClosingMessage(*business, kLInvoiceOptionsRecord, closing);
        LInvoiceMultipartBodyGenerate(*business, WLIsRequestKey(key) ? key : "", closing.c_str(),
                                      html, text, false);
    }
    // The document goes out as it is, never as a format.
    m_form.Write(html.c_str(), html.GetLength());
    Put(m_form, "<table id=\"ButtonTable\" border=\"0\" width=\"100%\" style=\"position: fixed; "
                "top: 0px; left: 0px; background-color: white; z-index: 1;\"><tr>");
    if (m_form.GetParm("cfm")[0] == '1')
        wfprintf(m_form,
                 "<td align=\"left\"><p style=\"margin: 0px; font-size: 14px; font-weight: "
                 "bold;\">Invoice %H has been successfully recorded.</p></td>",
                 key);
    Put(m_form, "<td align=\"right\"><input type=button value=\"印刷\" onclick=\"printPage();\" "
                "id=\"PrintButton\"/>");
    if (!viewOnly)
        wfprintf(m_form,
                 "<input type=button value=\"新規請求書\" onclick=\"window.location='invoiceprop?"
                 "onok=invoicelist&amp;oncancel=invoicelist&amp;type=%s';\" "
                 "id=\"NewInvoiceButton\"/>",
                 type);
    wfprintf(m_form,
             "<input type=button value=\"請求書一覧\" "
             "onclick=\"window.location='invoicelist?type=%s';\" id=\"InvoiceListButton\"/>"
             "<input type=button value=\"メイン\" onclick=\"window.location='main';\" "
             "id=\"MainButton\"/></td><td width=\"5%%\"></td></tr></table>",
             type);
}
