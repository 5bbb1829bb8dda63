#pragma once
// Migrations that bring data of older versions into the current form. The main window runs
// them on its profile at every start, in this order; each does nothing once its data is
// converted.

class LCreditNote;
class LOperationIntent;
class LProfile;
class LRecord;

// Moves the salesperson names kept in the user settings ("SalesPersonList": "Count",
// "Item <n>") into the "SalesPerson" list of every business, then deletes those settings.
// The profile goes through every business and is left on the business it was on.
void ConvertSalespeopleFromRegistry(LProfile& profile);
// Applies LUpdateCreditNote to every recorded credit note, saving each that changed.
void UpdateCreditNoteRecords(LProfile& profile);
// A credit note with the older single link "Invoice" is applied to that invoice with its
// whole total (and the customer's balance moved), and loses the field. A credit note bound
// to its file is saved at once, under an intent: a conversion cut short by a crash is
// finished by LRecordMigrationsFinish, moving the balance once. Of another one the caller
// saves it.
void LUpdateCreditNote(LProfile& profile, LCreditNote& creditNote);
// Finishes the interrupted conversion of that intent; false when the intent is of another
// operation.
bool LRecordMigrationsFinish(LProfile& profile, LOperationIntent& intent, const LRecord& arguments);
