#pragma once
// A customer of the business: a record of the "Customers" list, keyed by the customer's
// name. "Balance" (minor units) is what the customer owes.

#include "llib/gen/LRecord.h"

class LCustomer : public LRecord {};
