#pragma once
// The customer operations the record dialogs and the document life cycle share: moving a
// customer's balance and finding the oldest due date of the customer's open invoices.

#include "app/data/LCustomer.h"

class LProfile;

// Adds delta to the "Balance" of an open customer record and saves it at once. The
// record's pending changes are saved first; the balance then changes in the record file
// under one exclusive lock, so that a change made meanwhile by another process is kept,
// and the record shows the new value. A record that is not open, a customer whose file
// is gone and a balance that would overflow change nothing.
void LCustomerChangeBalance(LProfile& profile, LCustomer& customer, long long delta);

// The earliest due date, "%.4d-%.2d-%.2d", of the customer's unpaid and partly paid
// invoices (customer keys compared ignoring case); empty when there is none. Nothing
// happens for a null buffer or a customer record that is not open. It is defined with
// the invoice life cycle, which gives due dates and payment states.
void LCustomerCalculateOldestDueDate(LProfile& profile, const LCustomer& customer, char* date);
