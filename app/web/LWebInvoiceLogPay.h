#pragma once
// Two small dialogs about one invoice: its send and print history ("invoicelog"), shown
// and offered as a download, and pay-now ("invoicepay"), which records the whole invoice
// as paid in cash or by cheque.

#include "app/web/LAppWebPages.h"

#include <string>

class LWebInvoiceLog : public LWebDialogEx {
public:
    explicit LWebInvoiceLog(LWebletForm& form);
    void InitDialog() override;
    void Generate() override;
    bool CmOk() override;

private:
    std::string m_key;
};

class LWebInvoicePaymentDialog : public LWebDialogEx {
public:
    explicit LWebInvoicePaymentDialog(LWebletForm& form);
    void InitDialog() override;
    void Generate() override;
    bool CmOk() override;
};
