#pragma once
// An item of the business: a record of the "Items" list, keyed by its code. "Quantity"
// (double) is its stock when it has one; only items with "ManageInventory" take part in
// the stock operations. "Value" is its unit price, "TaxRate" its tax selector index.

#include "llib/gen/LRecord.h"

class LItem : public LRecord {};
