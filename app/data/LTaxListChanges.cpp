/*
 * Deletes taxes from a business's numbered list and keeps whatever refers to them by number in
 * step. LTaxDeleteRates checks the request under a business hold, turns it into a map from former
 * to new numbers and begins an intent with that map before the first write. RunDeletion then
 * changes the "Tax" record and the items from the map alone, which lets LTaxDeleteFinish repeat
 * the same steps from the arguments. The map cannot be worked out later, because the rewritten
 * record no longer has the former numbers.
 */
#include "app/data/LTaxListChanges.h"

#include "app/data/LDocumentClaim.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTaxOptions.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

constexpr const char* kOperationField = "Operation";
// LTaxDeleteFinish recognizes its intents by this text. With another value, a deletion begun under
// the old one would no longer be finished.
constexpr const char* kDeleteTaxesOperation = "DeleteTaxes";
// The new number of every former one ("old:new,..."; 0 deleted).
constexpr const char* kNumbersField = "Numbers";
// Also the offset between the two numberings: an item's "TaxRate" minus 1 is the tax number, so 4
// means tax 3.
constexpr int kNoTaxEntry = 1;

// One tax while the list is renumbered.
struct LTaxData {
    std::string name;
    std::string combined;
    double rate = 0;
    double secondRate = 0;
    bool compound = false;
    bool zeroRate = false;
};

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

// The new number of each former one: kept taxes 1 to n in their former order, deleted
// ones 0.
std::map<int, int> NewNumbers(int count, const std::vector<int>& deleted) {
    std::map<int, int> numbers;
    // Only kept taxes advance next. With 4 taxes and number 2 deleted, the map is 1 to 1, 2 to 0,
    // 3 to 2 and 4 to 3.
    int next = 1;
    for (int i = 1; i <= count; ++i)
        numbers[i] = std::find(deleted.begin(), deleted.end(), i) != deleted.end() ? 0 : next++;
    return numbers;
}

// The map iterates in key order, so the example above gives "1:1,2:0,3:2,4:3". ParseNumbers reads
// this form back.
std::string FormatNumbers(const std::map<int, int>& numbers) {
    std::string text;
    for (const auto& [former, now] : numbers)
        text += (text.empty() ? "" : ",") + std::to_string(former) + ":" + std::to_string(now);
    return text;
}

std::map<int, int> ParseNumbers(const char* text) {
    std::map<int, int> numbers;
    for (const char* at = text; *at;) {
        char* end = nullptr;
        long former = strtol(at, &end, 10);
        // Malformed text ends the reading, and the pairs before it are kept. Empty text gives an
        // empty map.
        if (*end != ':')
            break;
        long now = strtol(end + 1, &end, 10);
        numbers[int(former)] = int(now);
        if (*end != ',')
            break;
        at = end + 1;
    }
    return numbers;
}

// The "Tax" record after the deletion: the kept taxes under their new numbers with their
// zero-rate marks, combined definitions without the deleted names, the default followed.
void RenumberTaxRecord(LTaxOptions& tax, const std::map<int, int>& numbers) {
    // Every former tax has an entry, deleted ones too, so the size of the map is the former count.
    const int count = int(numbers.size());
    std::vector<LTaxData> kept;
    std::string deletedNames;
    char defaultName[kLFixedBufferSize] = {};
    // The default is remembered by name, since its number may change and DeleteAllTaxRates sets
    // the field to 0.
    const int formerDefault = tax.GetOptionInt("DefaultRate");
    if (formerDefault > 0 && formerDefault <= count)
        tax.GetTaxName(formerDefault, defaultName);
    for (int i = 1; i <= count; ++i) {
        char name[kLFixedBufferSize], combined[kLFixedBufferSize];
        tax.GetTaxName(i, name);
        if (numbers.at(i) == 0) {
            if (name[0])
                deletedNames.append(name).append("|");
            continue;
        }
        LTaxData data;
        data.name = name;
        tax.GetString(LNumberedField("TaxCombined", i), "", combined);
        data.combined = combined;
        tax.GetTaxRate(i, data.rate, data.secondRate, data.compound);
        data.zeroRate = tax.GetBool(LNumberedField("ZeroRate", i), false);
        kept.push_back(data);
    }
    // Everything needed has been copied to kept by now. Writing while reading would overwrite
    // taxes not yet read.
    tax.DeleteAllTaxRates();
    // DeleteAllTaxRates leaves these marks alone. Without this loop, the marks above the new count
    // would stay and apply to taxes added later.
    for (int i = 1; i <= count; ++i)
        tax.DeleteField(LNumberedField("ZeroRate", i));
    int newDefault = 0;
    for (size_t k = 0; k < kept.size(); ++k) {
        const int j = int(k) + 1;
        const LTaxData& data = kept[k];
        char combined[kLFixedBufferSize];
        LTaxUpdateCombinedTaxString(deletedNames.c_str(), data.combined.c_str(), combined);
        tax.SetString(LNumberedField("TaxName", j), data.name.c_str());
        tax.SetString(LNumberedField("TaxCombined", j), combined);
        tax.SetTaxRate(j, data.rate, data.secondRate, data.compound);
        tax.SetString(LNumberedField("ZeroRate", j), data.zeroRate ? "1" : "0");
        if (!newDefault && defaultName[0] && data.name == defaultName)
            newDefault = j;
    }
    // Still 0 when no kept tax has the name of the former default.
    tax.SetInt("DefaultRate", newDefault);
    tax.SetInt("TaxSystem", int(kept.size()));
}

// The steps of a deletion under its intent, each once: the "Tax" record, then the items.
void RunDeletion(LProfile& profile, LOperationIntent& intent, const LRecord& arguments) {
    LStringLongTemplate<char> text;
    arguments.GetString(kNumbersField, "", text);
    const std::map<int, int> numbers = ParseNumbers(text.c_str());
    intent.UpdateOnce(List(profile, kLListMisc), kLTaxOptionsRecord, [&](LRecord& record) {
        LTaxOptions tax;
        tax.CopyRecord(record);
        RenumberTaxRecord(tax, numbers);
        record.CopyRecord(tax);
        return true;
    });
    // Keys are collected first, so that no item is written while the walk over the list is
    // running.
    std::vector<std::string> keys;
    LForEachRecord<LRecord>(List(profile, kLListItems), [&](LRecord& item) {
        const int position = item.GetInt("TaxRate", 0);
        if (position > kNoTaxEntry && numbers.count(position - 1))
            keys.push_back(item.GetPrimaryKey());
        return true;
    });
    // Each item may be moved only once. With tax 2 deleted, an item at 4 (tax 3) goes to 3 (tax
    // 2); a second pass would take that for the deleted tax and set 1.
    for (const std::string& key : keys)
        intent.UpdateOnce(List(profile, kLListItems), key.c_str(), [&](LRecord& item) {
            const int position = item.GetInt("TaxRate", 0);
            // The item is tested again at the moment of writing, as it may have changed or gone
            // since the walk.
            if (!item.GetFields().GetFirst() || position <= kNoTaxEntry ||
                !numbers.count(position - 1))
                return false;
            const int now = numbers.at(position - 1);
            item.SetInt("TaxRate", now ? now + 1 : kNoTaxEntry);
            LDocumentAdvanceRevision(item);
            return true;
        });
    // Ends the intent only after the last item, so that an interruption before this still leaves
    // something to finish.
    intent.End();
}

} // namespace

// The name of tax n is at index n - 1.
std::vector<std::string> LTaxListNames(LProfile& profile) {
    LTaxOptions tax;
    LOptionRecordOpen(profile, tax);
    std::vector<std::string> names;
    const int count = tax.GetOptionInt("TaxSystem");
    for (int i = 1; i <= count; ++i) {
        char name[kLFixedBufferSize];
        tax.GetTaxName(i, name);
        names.emplace_back(name);
    }
    return names;
}

LTaxDeleteResult LTaxDeleteRates(LProfile& profile, const std::vector<int>& numbers,
                                 LTaxDeletion& result) {
    // An unfinished deletion still has numbers to move, so it is completed before the list is
    // read.
    LQVFinishInterruptedOperations(profile);
    result = LTaxDeletion();
    // No item is saved while its tax is renumbered: a save resolves its tax's name to a
    // number under its claim, and the renumbering moves the revision of every item it writes.
    const LBusinessHold hold(profile);
    if (!hold.IsHeld())
        return kLTaxDeleteBusy;
    std::vector<int> deleted;
    std::map<int, int> newNumbers;
    {
        LTaxOptions tax;
        LOptionRecordOpen(profile, tax);
        const int count = std::max(0, tax.GetOptionInt("TaxSystem"));
        for (int number : numbers) {
            // A repeated number is skipped too, or its name would appear twice in removedNames.
            if (number < 1 || number > count ||
                std::find(deleted.begin(), deleted.end(), number) != deleted.end())
                continue;
            char name[kLFixedBufferSize];
            tax.GetTaxName(number, name);
            // The scan includes combined taxes that are themselves to be deleted. With GST, PST
            // and GST+PST, asking for 1 and 3 is refused with "GST".
            for (int i = 1; i <= count; ++i) {
                char combined[kLFixedBufferSize], first[kLFixedBufferSize],
                    second[kLFixedBufferSize];
                tax.GetString(LNumberedField("TaxCombined", i), "", combined);
                if (!combined[0])
                    continue;
                LTaxParseCombinedTaxString(combined, first, second);
                if (strcmp(first, name) == 0 || strcmp(second, name) == 0) {
                    result.refusedName = name;
                    return kLTaxDeleteRefusedComponent;
                }
            }
            deleted.push_back(number);
            result.removedNames.emplace_back(name);
        }
        newNumbers = NewNumbers(count, deleted);
    }
    LRecord arguments;
    arguments.SetString(kOperationField, kDeleteTaxesOperation);
    arguments.SetString(kNumbersField, FormatNumbers(newNumbers).c_str());
    LOperationIntent intent;
    if (!intent.Begin(profile, arguments))
        return kLTaxDeleteFailed;
    RunDeletion(profile, intent, arguments);
    LTaxOptions tax;
    // Read anew, because RunDeletion changed its own copy of the record.
    LOptionRecordOpen(profile, tax);
    result.newDefault = tax.GetOptionInt("DefaultRate");
    return kLTaxDeleted;
}

bool LTaxDeleteFinish(LProfile& profile, LOperationIntent& intent, const LRecord& arguments) {
    char operation[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    if (strcmp(operation, kDeleteTaxesOperation) != 0)
        return false;
    RunDeletion(profile, intent, arguments);
    return true;
}

// Needs no intent: every item gets the same value, so a repeated call only completes the rest.
bool LTaxResetItemsToNoTax(LProfile& profile) {
    const LBusinessHold hold(profile);
    if (!hold.IsHeld())
        return false;
    std::vector<std::string> keys;
    LForEachRecord<LRecord>(List(profile, kLListItems), [&](LRecord& item) {
        // An item without the field reads as 0 and is set as well. Items already at 1 are left
        // out, so their revision does not move.
        if (item.GetInt("TaxRate", 0) != kNoTaxEntry)
            keys.push_back(item.GetPrimaryKey());
        return true;
    });
    for (const std::string& key : keys)
        List(profile, kLListItems).Update(key.c_str(), [](LRecord& item) {
            if (!item.GetFields().GetFirst())
                return false;
            item.SetInt("TaxRate", kNoTaxEntry);
            LDocumentAdvanceRevision(item);
            return true;
        });
    return true;
}
