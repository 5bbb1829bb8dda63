#pragma once
// The payment list in the browser ("paymentlist"): received payments (never refunds) with
// the filter bar, and one row per payment with a link to each invoice it pays, its receipt
// and its links. The rows come from the list's query in app/data.

#include "app/web/LWebFilteredListPage.h"

class LWebPaymentsPage : public LWebFilteredListPage {
public:
    explicit LWebPaymentsPage(LWebletForm& form);
    void Generate() override;
};

void WLPaymentList(LWebletForm& form);
