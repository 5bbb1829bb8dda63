#pragma once
// A customer of the business: a record of the "Customers" list, keyed by the customer's
// name. "Balance" (minor units) is what the customer owes.

#include "llib/gen/LRecord.h"

class LCustomer : public LRecord {};

// The longest "Email" text a send takes. A longer one is refused whole, never cut: cut
// short, a list of addresses could end inside one and name a stranger.
inline constexpr size_t kLCustomerEmailMaxLength = kLFixedBufferSize - 1;

// The customer's "Email" into a buffer of kLFixedBufferSize bytes. False, with the buffer
// empty, when the stored text is longer than kLCustomerEmailMaxLength.
bool LCustomerGetEmail(const LRecord& customer, char* out);

// What the user is told when a window meets such a text.
inline constexpr const char* kLCustomerEmailTooLongText =
    "この取引先のメールアドレスは259バイトを超えているため、使用しません（途中で切ると別の宛先"
    "になるおそれがあります）。";
inline constexpr const char* kLCustomerEmailTooLongCaption = "メールアドレスが長すぎます";
