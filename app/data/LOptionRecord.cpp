#include "app/data/LOptionRecord.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LOptionFields.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LUser.h"

#include <cstring>

namespace {

struct LOptionTable {
    const char* pszRecordKey;
    const LOptionField* pFields;
};

constexpr LOptionTable kOptionTables[] = {
    {kLOptionsRecord, kLOptionsFields},
    {kLCompanyOptionsRecord, kLCompanyOptionsFields},
    {kLTaxOptionsRecord, kLTaxOptionsFields},
    {kLInvoiceOptionsRecord, kLInvoiceOptionsFields},
    {kLOrderOptionsRecord, kLOrderOptionsFields},
    {kLQuoteOptionsRecord, kLQuoteOptionsFields},
    {kLReceiptOptionsRecord, kLReceiptOptionsFields},
    {kLPaymentOptionsRecord, kLPaymentOptionsFields},
    {kLCreditNoteOptionsRecord, kLCreditNoteOptionsFields},
    {kLPackingSlipOptionsRecord, kLPackingSlipOptionsFields},
    {kLDeliveryStatementOptionsRecord, kLDeliveryStatementOptionsFields},
    {kLStatementOptionsRecord, kLStatementOptionsFields},
    {kLInvoiceStyleOptionsRecord, kLInvoiceStyleOptionsFields},
};

double DefaultNumber(const char* recordKey, const char* field) {
    const LOptionField* entry = LOptionRecordFindField(recordKey, field);
    return entry ? entry->dDefaultNumber : 0;
}

} // namespace

const LOptionField* LOptionRecordGetFields(const char* recordKey) {
    for (const LOptionTable& table : kOptionTables)
        if (strcmp(table.pszRecordKey, recordKey) == 0)
            return table.pFields;
    return nullptr;
}

const LOptionField* LOptionRecordFindField(const char* recordKey, const char* field) {
    const LOptionField* entry = LOptionRecordGetFields(recordKey);
    for (; entry && entry->pszName; ++entry)
        if (strcmp(entry->pszName, field) == 0)
            return entry;
    return nullptr;
}

void LOptionGetText(const LRecord& record, const char* recordKey, const char* field, char* out) {
    record.GetString(field, "", out);
    if (out[0])
        return;
    const LOptionField* entry = LOptionRecordFindField(recordKey, field);
    if (!entry)
        return;
    if (entry->pszDefaultText)
        utf8strlcpy(out, entry->pszDefaultText, kLFixedBufferSize);
    else
        LGetLoginName(out);
}

int LOptionGetInt(const LRecord& record, const char* recordKey, const char* field) {
    return record.GetInt(field, static_cast<int>(DefaultNumber(recordKey, field)));
}

bool LOptionGetBool(const LRecord& record, const char* recordKey, const char* field) {
    return record.GetBool(field, DefaultNumber(recordKey, field) != 0);
}

double LOptionGetDouble(const LRecord& record, const char* recordKey, const char* field) {
    return record.GetFloat(field, DefaultNumber(recordKey, field));
}

long long LOptionGetInt64(const LRecord& record, const char* recordKey, const char* field) {
    return record.GetInt64(field, static_cast<long long>(DefaultNumber(recordKey, field)));
}

void LOptionRecordOpen(const LBusinessStore& business, LRecord& record, const char* recordKey) {
    LFileStoreListBase misc(business.GetDataStore(), kLListMisc, kLListKeyField);
    misc.OpenAlways(record, recordKey);
}
