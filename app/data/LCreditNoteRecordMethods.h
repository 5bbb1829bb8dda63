#pragma once
// What the credit-note editor's record button does: the methods, their button text, the
// method a customer's preferred or last one gives, and the method kept as a customer's
// last one.

enum LCreditNoteRecordMethod : int {
    kLCreditNoteRecordAndPrint = 1,
    kLCreditNoteRecordAndEmail = 2,
    kLCreditNoteRecordAndFax = 3,
    kLCreditNoteRecord = 4,
    kLCreditNoteSaveAsDraft = 5,
    kLCreditNoteRecordAndPreview = 6,
};

// The button and menu text of a method; "記録" for any other value.
const char* LCreditNoteRecordMethodText(int method);
// A customer's method becomes the editor's only when it is e-mail, fax or record;
// any other keeps current.
int LCreditNoteRecordMethodFromCustomer(int customerMethod, int current);
// The customer's LastMethod for an editor method: print, e-mail, fax and record keep
// their number; 0 for a method that leaves it.
int LCreditNoteStoredMethodOf(int method);
// Whether the opener shows the preview after the run.
bool LCreditNoteMethodShowsPreview(int method);
