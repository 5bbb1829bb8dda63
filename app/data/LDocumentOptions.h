#pragma once
// Typed views of the option records of the other documents: numbering, titles, labels,
// notes and footer of quotes, credit notes, packing slips, delivery statements, receipts
// and statements, read through the view's typed getters.

#include "app/data/LOptionRecord.h"

class LQuoteOptions : public LOptionRecordView<LQuoteOptions> {
public:
    static constexpr const char* kRecordKey = kLQuoteOptionsRecord;
};

class LCreditNoteOptions : public LOptionRecordView<LCreditNoteOptions> {
public:
    static constexpr const char* kRecordKey = kLCreditNoteOptionsRecord;
};

class LPackingSlipOptions : public LOptionRecordView<LPackingSlipOptions> {
public:
    static constexpr const char* kRecordKey = kLPackingSlipOptionsRecord;
};

class LDeliveryStatementOptions : public LOptionRecordView<LDeliveryStatementOptions> {
public:
    static constexpr const char* kRecordKey = kLDeliveryStatementOptionsRecord;
};

class LReceiptOptions : public LOptionRecordView<LReceiptOptions> {
public:
    static constexpr const char* kRecordKey = kLReceiptOptionsRecord;
};

class LStatementOptions : public LOptionRecordView<LStatementOptions> {
public:
    static constexpr const char* kRecordKey = kLStatementOptionsRecord;
};
