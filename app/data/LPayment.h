#pragma once
// A payment or refund ("IsRefund") of a customer: a record of the "Payments" list with its
// "Amount", "Customer" and the invoices it is applied to ("InvoiceNumber" and
// "InvoiceAmounts", comma lists).

#include "llib/gen/LRecord.h"

class LPayment : public LRecord {};
