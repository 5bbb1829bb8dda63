/*
 * Supplies the shared document print view with what is particular to invoices: one constant table
 * of captions, page names, list tabs and the body writer.
 */
#include "app/web/LWebInvoicePrintView.h"

#include "app/data/LOptionRecord.h"
#include "app/net/LDocumentHTMLPages.h"

namespace {

// The closing nullptr marks the end, as the array is passed on without a count.
constexpr const char* const kInvoiceKinds[] = {"recorded", "draft", "all", "recurring", nullptr};

// The HTML part of the invoice's e-mail body.
void InvoiceHTMLBodyGenerate(LProfile& profile, const char* key, const char* closingMessage,
                             LStringLongTemplate<char>& html, bool withLogo) {
    // The generator writes both parts of the body; this one is dropped on return.
    LStringLongTemplate<char> text;
    LInvoiceMultipartBodyGenerate(profile, key, closingMessage, html, text, withLogo);
}

constexpr LWebPrintViewNames kInvoiceNames = {
    "請求書",      kLInvoiceOptionsRecord,  "invoiceprop", "invoicelist",
    "新規請求書",  "NewInvoiceButton",      "請求書一覧",  "InvoiceListButton",
    kInvoiceKinds, InvoiceHTMLBodyGenerate, false,         "invoiceprintlog"};

} // namespace

const char* WLInvoiceListType(const char* requested) {
    return WLPrintViewListTab(kInvoiceKinds, requested);
}

LWebInvoicePrintView::LWebInvoicePrintView(LWebletForm& form)
    : LWebDocumentPrintView(form, kInvoiceNames) {}
