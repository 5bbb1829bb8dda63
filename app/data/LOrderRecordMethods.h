#pragma once
// What the order and quote editors' record button does: the methods, their button text,
// the editor's method for a customer's or the business's preferred method, and the method
// kept as a customer's last one.

enum LOrderRecordMethod : int {
    kLOrderRecordAndPrint = 1,
    kLOrderRecordAndEmail = 2,
    // A plain record that offers no menu entry of its own.
    kLOrderRecordPlain = 3,
    kLOrderRecord = 4,
    kLOrderSaveAsDraft = 5,
    kLOrderSaveAsRecurring = 6,
    kLOrderRecordAsPDF = 7,
    kLOrderRecordAndPreview = 8,
};

// The button and menu text of a method; "記録" for any other value.
const char* LOrderRecordMethodText(int method);
// The editor's method for a stored preferred method (1 print, 2 e-mail, 4 record, 6 draft,
// 7 recurring, 10 PDF); any other keeps current.
int LOrderRecordMethodFromPreferred(int preferred, int current);
// The customer's LastMethod for an editor method; 0 for a method that leaves it.
int LOrderStoredMethodOf(int method);

// The quote editor's methods share the numbers; 3 and 6 are never offered, and a quote
// keeps no draft or recurring method as preferred or last one.
const char* LQuoteRecordMethodText(int method);
int LQuoteRecordMethodFromPreferred(int preferred, int current);
int LQuoteStoredMethodOf(int method);
