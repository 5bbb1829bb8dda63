#pragma once
// "invoiceprintview": an invoice's print view (LWebDocumentPrintView). The document is the
// HTML that e-mails carry; pressing "印刷" prints and posts "invoiceprintlog", which adds
// the print to the invoice's log.

#include "app/web/LWebDocumentPrintView.h"

class LWebInvoicePrintView : public LWebDocumentPrintView {
public:
    explicit LWebInvoicePrintView(LWebletForm& form);
};

// The invoice list's tab a request names: "recorded", "draft", "all" or "recurring";
// anything else is "recorded".
const char* WLInvoiceListType(const char* requested);
