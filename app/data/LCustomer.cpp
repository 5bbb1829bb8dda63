/*
 * Copies a customer's e-mail text out whole, terminator included, or refuses it when it exceeds
 * the fixed buffer.
 */
#include "app/data/LCustomer.h"

#include <cstring>

bool LCustomerGetEmail(const LRecord& customer, char* out) {
    LStringLongTemplate<char> whole;
    customer.GetString("Email", "", whole);
    out[0] = 0;
    if (whole.GetLength() > kLCustomerEmailMaxLength)
        return false;
    memcpy(out, whole.c_str(), whole.GetLength() + 1);
    return true;
}
