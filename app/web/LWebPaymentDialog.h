#pragma once
// The payment dialog in the browser ("paymentprop"): date, customer, the invoices paid,
// amount, method and reference. OK records the payment through app/data, shares it out over
// the listed invoices (or the customer's open invoices, earliest due first) and, for a new
// payment or a changed customer or amount, moves the customer's balance in the same request.
// A new payment's page carries a once-only id, so that the form posted again records
// nothing more; an edit's page carries the payment's version, so that it never writes over
// a payment changed since.

#include "app/web/LWebDialogQV.h"

#include <string>
#include <vector>

class LWebPaymentDialog : public LWebDialogQV {
public:
    explicit LWebPaymentDialog(LWebletForm& form);
    void InitDialog() override;
    void Generate() override;
    bool CmOk() override;

private:
    std::vector<std::string> PaymentMethods() const;
    // The empty entry and the customer keys in byte order.
    std::vector<std::string> Customers() const;

    std::string m_key;
    bool m_keyValid = true;
    // The page's once-only id (a new payment) or the version of the payment it shows.
    std::string m_formId;
    std::string m_version;
};

void WLPaymentProp(LWebletForm& form);
