#pragma once
// The customer sheet: the tabbed window in which one customer of the business is made or
// edited. Its main tab holds the name and contacts, the other tab the ship-to address,
// sending method, terms, salesperson, notes and group, and the info tab (existing
// customers only) the balances and the customer's invoices. The checks and writes are the
// customer sheet rules of the data model.

#include "app/data/LDocumentClaim.h"
#include "llib/gen/LString.h"
#include "llib/qt/LPropertySheet.h"

#include <string>

class LProfile;
class QWidget;

inline constexpr const char* kCustomerSheetCaption = "取引先";
inline constexpr const char* kCustomerTabTitle = "取引先";
inline constexpr const char* kCustomerOtherTabTitle = "その他";
inline constexpr const char* kCustomerInfoTabTitle = "情報";
// What the claims' messages call a customer.
inline constexpr const char* kCustomerKindName = "取引先";

// What the tabs of one sheet share: the caller's key buffer (260 bytes; empty for a new
// customer), which the main tab overwrites with the saved name; the sending method chosen
// on the other tab; the ship-to address; whether the bill-to address is also the ship-to
// address; the version of the customer the sheet holds, which each tab's save moves on.
struct LCustomerSheetShared {
    explicit LCustomerSheetShared(char* customerKey) : key(customerKey) {}

    char* key;
    char method[kLFixedBufferSize] = {};
    std::string shipTo;
    bool useForShipping = true;
    LDocumentVersion version;
};

// Runs the sheet over the parent on the key (260 bytes; empty: a new customer) and
// answers true when it was closed with OK, the key then naming the saved customer. With
// onlyOtherPage only the other tab is shown, without its address and notes; firstTab is
// the tab shown first.
bool LOpenCustomerDialog(QWidget* parentView, LProfile& business, char* key, bool onlyOtherPage,
                         int firstTab, bool unused);

class QVCustomerDialog : public LPropertySheet {};
