#pragma once
// The four browser document editors as the tests that post their forms see them: pages,
// lists, the header of each form and what recording a document does to stock and balance.

#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "tests/app/web/kit/WebKit.h"

#include <string>
#include <utility>
#include <vector>

namespace web_kit {

struct EditorKind {
    const char* name;
    const char* page;
    const char* recorded;
    const char* drafts;
    // The option record holding the draft counter.
    const char* options;
    // The header fields of the form after "id" and the customer.
    std::vector<std::pair<std::string, std::string>> header;
    // Recording takes the lines out of stock.
    bool movesStock;
    // What recording does to the customer's balance: +1 raises it by the total, -1 lowers it.
    int balanceSign;
    // The confirmed delete of a stored document.
    const char* deletePage;
};

inline const std::vector<EditorKind>& EditorKinds() {
    static const std::vector<EditorKind> kinds = {
        {"invoice",
         "invoiceprop",
         kLListInvoices,
         kLListInvoicesDrafts,
         kLInvoiceOptionsRecord,
         {{"213", "2026-03-15"},
          {"115", Encode("1$売掛け（日数）")},
          {"117", "30"},
          {"123", Encode("0$デフォルト")},
          {"215", Encode("0$無し")},
          {"138", "0"}},
         true,
         1,
         "invoicedelete"},
        {"order",
         "orderprop",
         kLListOrders,
         kLListOrdersDrafts,
         kLOrderOptionsRecord,
         {{"213", "2026-03-15"},
          {"110", Encode("0$")},
          {"115", Encode("1$売掛け（日数）")},
          {"117", "30"},
          {"123", Encode("0$デフォルト")}},
         true,
         0,
         "orderdelete"},
        {"quote",
         "quoteprop",
         kLListQuotes,
         kLListQuotesDrafts,
         kLQuoteOptionsRecord,
         {{"213", "2026-03-15"}, {"123", Encode("0$デフォルト")}},
         false,
         0,
         "quotedelete"},
        {"credit note",
         "creditnoteprop",
         kLListCreditNotes,
         kLListCreditNotesDrafts,
         kLCreditNoteOptionsRecord,
         {{"213", "2026-03-15"}, {"123", Encode("0$デフォルト")}},
         false,
         -1,
         "creditnotedelete"},
    };
    return kinds;
}

} // namespace web_kit
