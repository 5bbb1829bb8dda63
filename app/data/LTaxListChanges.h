#pragma once
// Changes of a business's tax list as a whole: deleting taxes (the rest renumbered 1 to n in
// their former order) and resetting every item to the no-tax entry. What follows a tax by
// its number moves with it: "DefaultRate", the "ZeroRate<i>" marks and the items' "TaxRate"
// (0 none, 1 the no-tax entry, n + 1 tax n); an item of a deleted tax gets the no-tax entry.
// Both hold the business while they run and move the revision of every item they rewrite,
// so that a page or sheet opened on it before refuses its copy.
// A deletion is one operation of LOperationJournal.h: the "Tax" record and every item
// change once, and a deletion cut short is finished by the next operation.

#include <string>
#include <vector>

class LOperationIntent;
class LProfile;
class LRecord;

enum LTaxDeleteResult {
    kLTaxDeleted,
    // A tax to delete is a component of a combined tax; nothing changed.
    kLTaxDeleteRefusedComponent,
    kLTaxDeleteFailed,
    // Another change of the business did not end in time; nothing changed.
    kLTaxDeleteBusy,
};

struct LTaxDeletion {
    // The names of the deleted taxes in the order asked, for the removal from documents.
    std::vector<std::string> removedNames;
    // The component that refused the deletion.
    std::string refusedName;
    // "DefaultRate" afterwards (0 when the default tax went).
    int newDefault = 0;
};

// Deletes the taxes of those numbers (1 to "TaxSystem"; others are ignored).
LTaxDeleteResult LTaxDeleteRates(LProfile& profile, const std::vector<int>& numbers,
                                 LTaxDeletion& result);

// The names of taxes 1 to "TaxSystem" in number order.
std::vector<std::string> LTaxListNames(LProfile& profile);

// Sets "TaxRate" of every item to the no-tax entry (1); false when another change of the
// business did not end in time (nothing changed then).
bool LTaxResetItemsToNoTax(LProfile& profile);

// Runs again a deletion whose writer died; false when the intent is none.
bool LTaxDeleteFinish(LProfile& profile, LOperationIntent& intent, const LRecord& arguments);
