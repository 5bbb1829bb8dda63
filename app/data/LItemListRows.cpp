/*
 * Builds the texts of the item list and carries out its tax change and its deletion. Rows and
 * editor choices are both made from one set of facts kept per item, not from the records directly.
 * Changes go to the store itself, under a claim on the item that is held until the function
 * returns. Deletion first searches the recurring templates and gives up when one of them names the
 * code.
 */
#include "app/data/LItemListRows.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LItem.h"
#include "app/data/LItemSheetRules.h"
#include "app/data/LKeptRecordFacts.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollection.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "llib/gen/LNumberFormat.h"

#include <cstring>

namespace {

constexpr const char* kBlanks = " \t\r\n";

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(kBlanks);
    // A text of blanks alone becomes empty, which Listed takes as a search for every item.
    if (first == std::string::npos)
        return std::string();
    // A first non-blank was found, so a last one exists too: for "  ab " first is 2, the last is
    // 3, and 2 bytes are kept.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

LFileStoreListBase Items(const LProfile& profile) {
    return LFileStoreListBase(profile.GetDataStore(), kLListItems, kLListKeyField);
}

// What the list needs of one item, kept per item file.
struct ItemFacts {
    std::string description;
    int taxRate = 0;
    long long value = 0;
    int valueDigits = -1;
    double quantity = 0;
    double warnQuantity = 0;
    std::string lastUsed;
};

ItemFacts FactsOf(const LItem& item) {
    ItemFacts facts;
    LStringLongTemplate<char> description;
    item.GetString("Description", "", description);
    // The pointer is tested because a std::string must not be assigned from null.
    if (description.c_str())
        facts.description = description.c_str();
    facts.taxRate = item.GetInt("TaxRate", 0);
    facts.value = item.GetInt64("Value", 0);
    // -1 stands for an item without stored decimals; 0 is a real count and must stay distinct from
    // it.
    facts.valueDigits = item.GetInt("ValueDigits", -1);
    facts.quantity = item.GetFloat("Quantity", 0);
    if (item.GetBool("ManageInventory", false) && item.GetFloat("WarnQuantity", 0) > 0)
        facts.warnQuantity = item.GetFloat("WarnQuantity", 0);
    char lastUsed[kLFixedBufferSize];
    item.GetString("LastUsed", "", lastUsed);
    facts.lastUsed = lastUsed;
    return facts;
}

bool Listed(const std::string& code, const std::string& description, const std::string& search) {
    return search.empty() || code.find(search) != std::string::npos ||
           description.find(search) != std::string::npos;
}

// One buffer serves the tax, the price and the quantity in turn. Each text is copied into the row
// before the next call overwrites it, so a new column must keep that pattern.
LItemListRow RowOf(LProfile& profile, const std::string& code, const ItemFacts& item) {
    LItemListRow row;
    row.texts[kLItemListColCode] = code;
    row.texts[kLItemListColDescription] = item.description;
    char text[kLFixedBufferSize];
    LUtilities::ListTaxToName(profile, item.taxRate, text);
    // An index that gives no name is shown as the default entry, so the cell is not left blank.
    row.texts[kLItemListColTax] = text[0] ? text : kLTaxNameDefault;
    LItemFormatPriceOf(profile, item.value, item.valueDigits, text);
    row.texts[kLItemListColPrice] = text;
    LQVFormatFloatToTextWithThousandsSeparator(profile.GetCurrencyProfile(), item.quantity, text);
    row.texts[kLItemListColQuantity] = text;
    row.texts[kLItemListColLastUsed] = item.lastUsed;
    return row;
}

// Callers keep the returned pointer while they loop, which holds the collection alive for that
// time.
std::shared_ptr<const LKeptRecords<ItemFacts>> KeptItems(const LProfile& profile) {
    return LKeptRecordFacts<ItemFacts, LItem>(Items(profile), "item list", "",
                                              [](LItem& item) { return FactsOf(item); });
}

} // namespace

std::vector<LItemListRow> LItemListQueryRows(LProfile& profile, const std::string& search) {
    const std::string word = Trimmed(search);
    // The tax names of every row from one reading of the options.
    LOptionRecordReadScope optionReadings;
    const auto items = KeptItems(profile);
    std::vector<LItemListRow> rows;
    for (const auto& item : *items)
        if (Listed(item->key, item->facts.description, word))
            rows.push_back(RowOf(profile, item->key, item->facts));
    return rows;
}

std::vector<LItemChoice> LItemChoices(const LProfile& profile) {
    const auto items = KeptItems(profile);
    std::vector<LItemChoice> choices;
    choices.reserve(items->size());
    // The braces fill LItemChoice by position. Value, decimals and tax index are all numbers, so
    // the order here must follow the order of the fields in the struct.
    for (const auto& item : *items)
        choices.push_back({item->key, item->facts.description, item->facts.value,
                           item->facts.valueDigits, item->facts.taxRate, item->facts.warnQuantity,
                           item->facts.quantity});
    return choices;
}

std::string LItemListCodeTitle(LProfile& profile) {
    LInvoiceOptions options;
    LOptionRecordOpen(profile, options);
    char title[kLFixedBufferSize];
    options.GetOptionText("ItemcodeColumnTitle", title);
    return title;
}

std::vector<std::string> LItemListTaxChoices(LProfile& profile) {
    // An entry's position is the stored tax index: the default is 0, none is 1 and tax t is t + 1.
    // With two taxes there are four entries, and the second tax is entry 3.
    std::vector<std::string> choices = {kLTaxNameDefault};
    LTaxOptions taxOptions;
    LOptionRecordOpen(profile, taxOptions);
    const int taxCount = taxOptions.GetOptionInt("TaxSystem");
    // Without taxes the default is the only entry, and the entry for none is left out as well.
    if (taxCount < 1)
        return choices;
    choices.push_back(kLTaxNameNone);
    for (int t = 1; t <= taxCount; ++t) {
        char name[kLFixedBufferSize];
        taxOptions.GetTaxName(t, name);
        choices.push_back(name);
    }
    return choices;
}

bool LItemListSetTaxRate(LProfile& profile, const char* code, int taxRate) {
    const LFileStoreListBase items = Items(profile);
    // An item deleted meanwhile is not made again.
    if (!code[0] || !items.TestRecordExists(code))
        return false;
    // The item's claim, as an editor's save takes it; the revision moves, so that a page or
    // sheet opened on the item before refuses its copy.
    const LDocumentClaim claim(profile, kLListItems, code);
    if (!claim.IsHeld())
        return false;
    return items.Update(code, [taxRate](LRecord& item) {
        // Checked again inside the update, since the item can go away after the test above. A
        // record without fields is taken as gone, and no tax rate is set on it.
        if (!item.GetFields().GetFirst())
            return false;
        item.SetInt("TaxRate", taxRate);
        LDocumentAdvanceRevision(item);
        return true;
    });
}

namespace {

// One search serves invoice and order templates alike. The first match ends both loops: the flag
// stops the lines of the current template, and the negated flag returned to the walk stops the
// templates.
template <class Document>
bool UsedByTemplateOf(const LFileStoreListBase& templates, const char* code) {
    bool used = false;
    LForEachRecord<Document>(templates, [&](Document& recurring) {
        const int count = recurring.GetItemCount();
        for (int i = 0; i < count && !used; ++i) {
            char lineCode[kLFixedBufferSize];
            recurring.GetItemCode(i, lineCode);
            // An exact comparison, so a line with "a-1" does not hold back the deletion of "A-1".
            used = strcmp(lineCode, code) == 0;
        }
        return !used;
    });
    return used;
}

} // namespace

bool LItemUsedByRecurringInvoice(LProfile& profile, const char* code) {
    return UsedByTemplateOf<LInvoice>(profile.GetInvoicesRecurring(), code);
}

bool LItemUsedByRecurringOrder(LProfile& profile, const char* code) {
    return UsedByTemplateOf<LOrder>(profile.GetOrdersRecurring(), code);
}

LItemDeleteResult LItemListDeleteItem(LProfile& profile, const char* code) {
    // Invoices are asked first, so a code used by both kinds is reported as used by a recurring
    // invoice.
    if (LItemUsedByRecurringInvoice(profile, code))
        return LItemDeleteResult::kUsedByRecurringInvoice;
    if (LItemUsedByRecurringOrder(profile, code))
        return LItemDeleteResult::kUsedByRecurringOrder;
    // Under the claim the item's page or sheet saves it with: a save meanwhile finds it gone.
    const LDocumentClaim claim(profile, kLListItems, code);
    // Without the claim the deletion is not tried. A claim that was not obtained and a failed
    // deletion both give kFailed, so the caller cannot tell them apart.
    return claim.IsHeld() && Items(profile).Delete(code) ? LItemDeleteResult::kDeleted
                                                         : LItemDeleteResult::kFailed;
}

std::string LItemListDeleteRefusedText(const char* code, LItemDeleteResult result) {
    // Only kUsedByRecurringOrder selects the order wording. The other values, kFailed included,
    // give the invoice wording, so the text suits only the two refusals caused by a template.
    const char* user = result == LItemDeleteResult::kUsedByRecurringOrder ? "定期注文" : "定期請求";
    return std::string(user) + "に使われている可能性があるため、品目「" + code +
           "」を削除することができません。";
}
