#pragma once
// Option records: the records of a business's "Misc" list, keyed by name, that hold
// everything the business configures. Whoever needs an option opens the record, reads
// the field with its default and, when it changes something, saves by closing the
// record; nothing is cached. The defaults of every field are the tables behind
// LOptionRecordFindField, so that every reader uses the same.

#include "llib/gen/LRecord.h"

#include <string>

class LBusinessStore;

// The keys of the option records in "Misc".
inline constexpr const char* kLOptionsRecord = "Options";
inline constexpr const char* kLCompanyOptionsRecord = "Company";
inline constexpr const char* kLTaxOptionsRecord = "Tax";
inline constexpr const char* kLInvoiceOptionsRecord = "Invoice";
inline constexpr const char* kLOrderOptionsRecord = "Order";
inline constexpr const char* kLQuoteOptionsRecord = "Quote";
inline constexpr const char* kLReceiptOptionsRecord = "Receipt";
inline constexpr const char* kLPaymentOptionsRecord = "Payment";
inline constexpr const char* kLCreditNoteOptionsRecord = "CreditNote";
inline constexpr const char* kLPackingSlipOptionsRecord = "PackingSlip";
inline constexpr const char* kLDeliveryStatementOptionsRecord = "DeliveryStatement";
inline constexpr const char* kLStatementOptionsRecord = "Statement";
// The business's invoice style; the style templates have the same fields.
inline constexpr const char* kLInvoiceStyleOptionsRecord = "InvoiceStyle";

enum LOptionFieldType : int {
    kLOptionText,
    kLOptionInt,
    kLOptionBool,
    kLOptionDouble,
    kLOptionInt64,
};

// One field of an option record and what a reader takes when it is absent or empty.
struct LOptionField {
    const char* pszName;
    LOptionFieldType type;
    // Text fields; null stands for the current login name.
    const char* pszDefaultText;
    // Number fields (bools are 0 or 1).
    double dDefaultNumber;
};

// The fields of an option record, ending in a null name; null for a key without table.
const LOptionField* LOptionRecordGetFields(const char* recordKey);
// Null when the record has no such field.
const LOptionField* LOptionRecordFindField(const char* recordKey, const char* field);

// A field's value, or its default when it is absent or empty. A field without table
// entry defaults to empty or 0. out holds kLFixedBufferSize bytes.
void LOptionGetText(const LRecord& record, const char* recordKey, const char* field, char* out);
int LOptionGetInt(const LRecord& record, const char* recordKey, const char* field);
bool LOptionGetBool(const LRecord& record, const char* recordKey, const char* field);
double LOptionGetDouble(const LRecord& record, const char* recordKey, const char* field);
long long LOptionGetInt64(const LRecord& record, const char* recordKey, const char* field);

// Opens an option record of the business; a missing one starts empty and is written
// when it is closed with changes. A file unchanged since it was last read here (its stat
// tells) is not read again.
void LOptionRecordOpen(const LBusinessStore& business, LRecord& record, const char* recordKey);
// The text such an open reads the record from, empty when there is none: two opens of the
// same text give the same record.
std::string LOptionRecordText(const LBusinessStore& business, const char* recordKey);

// While one lives on a thread, each option record is read from its file once there (at
// its first open) and later opens take that reading: a document composed in the scope
// reads each record once and sees one version of it. A file unchanged since a scope last
// read it is not read again: its stat tells. For work that only reads options:
// what is saved to an option record inside the scope is not seen by later opens in it.
// Scopes nest; the outermost one keeps the readings.
class LOptionRecordReadScope {
public:
    LOptionRecordReadScope();
    ~LOptionRecordReadScope();
    LOptionRecordReadScope(const LOptionRecordReadScope&) = delete;
    LOptionRecordReadScope& operator=(const LOptionRecordReadScope&) = delete;
};

// A typed view of one option record: a record with operations of its own and no data of
// its own. View names its record in kRecordKey.
template <class View>
class LOptionRecordView : public LRecord {
public:
    void GetOptionText(const char* field, char* out) const {
        LOptionGetText(*this, View::kRecordKey, field, out);
    }
    int GetOptionInt(const char* field) const {
        return LOptionGetInt(*this, View::kRecordKey, field);
    }
    bool GetOptionBool(const char* field) const {
        return LOptionGetBool(*this, View::kRecordKey, field);
    }
    double GetOptionDouble(const char* field) const {
        return LOptionGetDouble(*this, View::kRecordKey, field);
    }
    long long GetOptionInt64(const char* field) const {
        return LOptionGetInt64(*this, View::kRecordKey, field);
    }
};

template <class View>
void LOptionRecordOpen(const LBusinessStore& business, LOptionRecordView<View>& view) {
    LOptionRecordOpen(business, view, View::kRecordKey);
}
