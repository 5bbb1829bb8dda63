/*
 * Converts two older forms of data: salesperson names in the user settings become records of each
 * business, and a credit note's single invoice link becomes an applied amount. Both remove the old
 * data last, and its presence is what makes them run, so an interrupted conversion starts again
 * and skips what is already there. Credit notes also go through an operation intent, shared by the
 * normal run and the finishing of an interrupted one, because a balance change cannot be
 * recognised from the balance itself.
 */
#include "app/data/LRecordMigrations.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LDocuments.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"

#include <cstring>

namespace {

constexpr const char* kSalesPersonSection = "SalesPersonList";
constexpr const char* kCountKey = "Count";
constexpr const char* kItemKeyFormat = "Item %d";
constexpr const char* kOldInvoiceField = "Invoice";

void ItemKey(char* out, int i) {
    tplsnprintf(out, kLFixedBufferSize, kItemKeyFormat, i);
}

// Adds the salespeople of the settings, items 1 to n, that the open business lacks.
void AddSalespeople(LProfile& profile, int n) {
    const LFileStoreListBase& salespeople = profile.GetSalesPersons();
    for (int i = 1; i <= n; ++i) {
        char key[kLFixedBufferSize], name[kLFixedBufferSize];
        ItemKey(key, i);
        LUserSettingGetString(kSalesPersonSection, key, "", name);
        // Names already present are skipped, so a repeated run adds no duplicates; an empty name
        // is an item that is missing from the settings.
        if (!name[0] || salespeople.TestRecordExists(name))
            continue;
        // A salesperson record holds only its key.
        LRecord record;
        salespeople.CreateNewRecord(record);
        record.SetPrimaryKey(name);
        record.Flush();
    }
}

// The intent of converting a credit note: its key. The field "Invoice" goes last, so a
// credit note that still has it is converted again; the balance moves once.
constexpr const char* kOperationField = "Operation";
constexpr const char* kUpdateCreditNoteOperation = "UpdateCreditNote";
constexpr const char* kKeyField = "Key";

// Without an intent (a credit note not bound to a file), the balance moves unguarded.
void RunCreditNoteUpdate(LProfile& profile, LOperationIntent* intent, LCreditNote& creditNote) {
    // When the field is already gone, an earlier run got past the conversion and only the intent
    // is left to end.
    if (creditNote.TestFieldExists(kOldInvoiceField)) {
        char key[kLFixedBufferSize], customer[kLFixedBufferSize];
        creditNote.GetString(kOldInvoiceField, "", key);
        creditNote.GetString("Customer", "", customer);
        long long total = creditNote.GetInt64("Total", 0), delta;
        LInvoice invoice;
        // If the invoice does not open, nothing is applied and no balance moves, but the old link
        // is still removed below.
        if (key[0] && profile.GetInvoices().Open(invoice, key)) {
            // An earlier run may have applied the credit before it was cut short; an applied
            // amount equal to the total shows that, and applying is skipped.
            if (creditNote.GetAppliedAmount(key, profile) != total)
                LCreditNoteApplyToInvoice(creditNote, invoice, total, profile);
            if (!intent) {
                LCoreDataCreditNoteApply(profile, creditNote, 1);
            } else if (customer[0] && LMoneyNegate(total, delta)) {
                // A credit lowers what the customer owes: a total of 500 gives a delta of -500,
                // and a balance of 2000 becomes 1500. UpdateOnce ties the change to this intent,
                // so finishing the same intent does not subtract again.
                LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers,
                                             kLListKeyField);
                intent->UpdateOnce(customers, customer, [delta](LRecord& record) {
                    long long balance = record.GetInt64("Balance", 0);
                    // A record without fields is no stored customer; refusing it avoids writing
                    // one that holds nothing but a balance.
                    if (!record.GetFields().GetFirst() || !LMoneyAdd(balance, delta))
                        return false;
                    record.SetInt64("Balance", balance);
                    return true;
                });
            }
        }
        creditNote.DeleteField(kOldInvoiceField);
        // The note is saved before the intent ends. In the other order, a crash between the two
        // would leave the old field in the file with no intent to show that the balance had moved.
        if (intent)
            creditNote.Flush();
    }
    if (intent)
        intent->End();
}

} // namespace

void ConvertSalespeopleFromRegistry(LProfile& profile) {
    // "Count" doubles as the sign that there is something to convert, which is why it is deleted
    // after everything else.
    if (!LUserSettingTestExists(kSalesPersonSection, kCountKey))
        return;
    int n = LUserSettingGet<int>(kSalesPersonSection, kCountKey, 0);
    char current[kLFixedBufferSize];
    // The name is copied because the loop below switches the profile to other businesses.
    utf8strlcpy(current, profile.GetDatabaseName(), sizeof current);
    // Every business folder, also one that holds no options yet; switching reloads the
    // business's options.
    const std::vector<std::string> folders = LBusinessFolderList(LBusinessFolderScope::kAll);
    for (size_t i = 0; i < folders.size(); ++i) {
        // The first folder of the list is selected with null instead of by its name.
        profile.SetDatabaseName(i == 0 ? nullptr : folders[i].c_str());
        AddSalespeople(profile, n);
    }
    // The names are deleted only after the loop has been through every folder; deleting them
    // earlier would lose them for businesses not yet reached. A run cut short here finds the
    // deleted items empty next time and passes over them.
    for (int i = 1; i <= n; ++i) {
        char key[kLFixedBufferSize];
        ItemKey(key, i);
        LUserSettingDeleteItem(kSalesPersonSection, key);
    }
    LUserSettingDeleteItem(kSalesPersonSection, kCountKey);
    // Back to the business the caller was on.
    if (strcmp(profile.GetDatabaseName(), current) != 0)
        profile.SetDatabaseName(current);
}

void UpdateCreditNoteRecords(LProfile& profile) {
    // Where no intent could be begun, the note is changed only in memory, and the walk saves it
    // before moving on.
    LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&profile](LCreditNote& creditNote) {
        LUpdateCreditNote(profile, creditNote);
        return true;
    });
}

void LUpdateCreditNote(LProfile& profile, LCreditNote& creditNote) {
    if (!creditNote.TestFieldExists(kOldInvoiceField))
        return;
    LRecord arguments;
    arguments.SetString(kOperationField, kUpdateCreditNoteOperation);
    arguments.SetString(kKeyField, creditNote.GetPrimaryKey());
    LOperationIntent intent;
    // Only a bound note gets an intent, since finishing one later means opening the note again by
    // its key. If Begin fails, the conversion still goes ahead, without the guard.
    bool journaled = creditNote.IsBound() && intent.Begin(profile, arguments);
    RunCreditNoteUpdate(profile, journaled ? &intent : nullptr, creditNote);
}

bool LRecordMigrationsFinish(LProfile& profile, LOperationIntent& intent,
                             const LRecord& arguments) {
    char operation[kLFixedBufferSize], key[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    // An intent of another operation is left untouched, neither run nor ended.
    if (strcmp(operation, kUpdateCreditNoteOperation) != 0)
        return false;
    arguments.GetString(kKeyField, "", key);
    LCreditNote creditNote;
    // A note that no longer opens leaves nothing to convert, so its intent is simply ended. Either
    // way the answer is true, as the intent was of this kind.
    if (key[0] && profile.GetCreditNotes().Open(creditNote, key))
        RunCreditNoteUpdate(profile, &intent, creditNote);
    else
        intent.End();
    return true;
}
