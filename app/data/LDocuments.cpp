/*
 * Routes each document type to the base class's shared computations; drafts are told by key, and
 * the subtotal flag is true only for invoices, which hold shipping costs.
 */
#include "app/data/LDocuments.h"

bool LInvoice::IsDraft() const {
    return IsDraftByKey();
}

bool LInvoice::GetSubTotal(long long& subTotal) const {
    return GetSubTotalOf(true, subTotal);
}

bool LOrder::IsDraft() const {
    return IsDraftByKey();
}

bool LOrder::GetSubTotal(long long& subTotal) const {
    return GetSubTotalOf(false, subTotal);
}

bool LQuote::IsDraft() const {
    return IsDraftByKey();
}

bool LQuote::GetSubTotal(long long& subTotal) const {
    return GetSubTotalOf(false, subTotal);
}

bool LCreditNote::GetSubTotal(long long& subTotal) const {
    return GetSubTotalOf(false, subTotal);
}
