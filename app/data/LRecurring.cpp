// Not built yet: generation from recurring templates. Until it is, recording a template's
// key generates nothing.
#include "app/data/LRecurring.h"

bool LRecurringRecord(LProfile&, LInvoice&, char*) {
    return false;
}

bool LRecurringOrderRecord(LProfile&, LOrder&, char*) {
    return false;
}
