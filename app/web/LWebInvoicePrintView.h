#pragma once
// "invoiceprintview": one invoice of the session's business as a printable page under a
// fixed bar of buttons (print, new invoice, invoice list, main page). The document is the
// HTML that e-mails carry; pressing "印刷" prints and posts "invoiceprintlog", which
// adds the print to the invoice's log.

#include "app/web/LAppWebPages.h"

class LWebInvoicePrintView : public LWebPageEx {
public:
    explicit LWebInvoicePrintView(LWebletForm& form);
    void PrintHeader() override;
    void Generate() override;
};

// The invoice list's tab a request names: "recorded", "draft", "all" or "recurring";
// anything else is "recorded".
const char* WLInvoiceListType(const char* requested);
