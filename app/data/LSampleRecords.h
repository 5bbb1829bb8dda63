#pragma once
// Payments and customers as the composers open them: from the business's list, else from
// the business's in-memory store, where the settings previews keep their sample payment
// and customer so that a preview writes nothing to the business.

class LProfile;
class LRecord;

bool LPaymentOpenWithSample(LProfile& profile, LRecord& payment, const char* key);
bool LCustomerOpenWithSample(LProfile& profile, LRecord& customer, const char* key);
