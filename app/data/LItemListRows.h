#pragma once
// The rows of the item list and what its commands change: which items the search text
// lists and the texts of their columns, the entries of the tax cell and the tax an entry
// stores, and deleting an item unless a recurring invoice template uses it. The list
// window shows these rows; nothing here needs a window.

#include <array>
#include <string>
#include <vector>

class LProfile;

inline constexpr const char* kLItemListName = "ItemList";

// The columns of the list, in their order.
enum LItemListCols : int {
    kLItemListColCode = 0,
    kLItemListColDescription = 1,
    kLItemListColTax = 2,
    kLItemListColPrice = 3,
    kLItemListColQuantity = 4,
    kLItemListColLastUsed = 5,
    kLItemListColCount
};

struct LItemListRow {
    std::array<std::string, kLItemListColCount> texts;
};

// The items of "Items" in their stored order whose code or description holds the search
// text, trimmed, byte for byte (letter case counts); every item when it is empty.
std::vector<LItemListRow> LItemListQueryRows(LProfile& profile, const std::string& search);

// What the editors offer of an item for a line.
struct LItemChoice {
    std::string code;
    std::string description;
    long long value = 0;
    int valueDigits = -1;
    int taxRate = 0;
    // "WarnQuantity" of an item whose stock is managed, else 0.
    double warnQuantity = 0;
    double quantity = 0;
};
// Every item in the codes' byte order, from the list's kept facts: only the items whose
// files changed since are read.
std::vector<LItemChoice> LItemChoices(const LProfile& profile);

// The title of the code column: "ItemcodeColumnTitle" of the "Invoice" options.
std::string LItemListCodeTitle(LProfile& profile);

// The entries of the tax cell, entry n standing for "TaxRate" n: "デフォルト", and with
// taxes "無し" and the business's taxes in their order.
std::vector<std::string> LItemListTaxChoices(LProfile& profile);
// Writes the item's "TaxRate" under its claim, one revision up; false when the item is gone
// or cannot be claimed or written.
bool LItemListSetTaxRate(LProfile& profile, const char* code, int taxRate);

// Whether a line of a recurring invoice (order) template names the item code, byte for
// byte.
bool LItemUsedByRecurringInvoice(LProfile& profile, const char* code);
bool LItemUsedByRecurringOrder(LProfile& profile, const char* code);

enum class LItemDeleteResult {
    kDeleted,
    kUsedByRecurringInvoice,
    kUsedByRecurringOrder,
    kFailed,
};
// Deletes the item's record unless a recurring invoice or order template uses it: its next
// run would bill or order an item that is gone.
LItemDeleteResult LItemListDeleteItem(LProfile& profile, const char* code);

// The message of a refused deletion: "定期請求に使われている可能性があるため、品目「%s」を
// 削除することができません。", for a recurring order with "定期注文" instead.
std::string
LItemListDeleteRefusedText(const char* code,
                           LItemDeleteResult result = LItemDeleteResult::kUsedByRecurringInvoice);
