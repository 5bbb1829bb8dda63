#pragma once
// What the invoice editor's record button does, as tables: the button and menu text of
// each record method, the order and the conditions of the record-method menu, and the
// editor's method for a customer's or the business's preferred method.

#include <cstddef>

enum LInvoiceRecordMethod : int {
    kLInvoiceRecordAndPrint = 1,
    kLInvoiceRecordAndEmail = 2,
    kLInvoiceRecordAndPay = 4,
    kLInvoiceRecord = 5,
    kLInvoiceSaveAsDraft = 6,
    kLInvoiceSaveAsRecurring = 7,
    kLInvoiceRecordAndPreview = 8,
    kLInvoiceRecordAsPDF = 10,
};

// The menu sends this plus the method.
inline constexpr int kCmInvoiceRecordMethodBase = 2000;

// When a menu entry may be chosen.
enum class LInvoiceMethodOffer {
    kAlways,
    // A new invoice (also a copy or a conversion).
    kNewOnly,
    // A new invoice, or an existing one that is still a draft.
    kNewOrDraft,
    // Left out of the menu when the editor was opened from a print preview.
    kNotFromPreview,
};

struct LInvoiceMethodMenuRow {
    // 0 is a separator.
    int method;
    LInvoiceMethodOffer offer;
};

// The record-method menu, top to bottom.
extern const LInvoiceMethodMenuRow kLInvoiceMethodMenu[];
extern const size_t kLInvoiceMethodMenuCount;

// The button and menu text of a method; "記録" for a method without one.
const char* LInvoiceRecordMethodText(int method);
// The editor's method for a stored preferred method (1 print, 2 e-mail, 3 fax, 4 record,
// 5 record and take a payment, 6 draft, 7 recurring, 10 PDF).
int LInvoiceRecordMethodFromPreferred(int preferred, bool newInvoice);
