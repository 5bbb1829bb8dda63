#include "app/data/LOptionRecord.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LKeptRecordFacts.h"
#include "app/data/LOptionFields.h"
#include "llib/gen/LBoundedLruMap.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LUser.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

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

// A record file as the outermost read scope of the thread first read it.
struct ScopeReading {
    bool found = false;
    LStringLongTemplate<char> text;
};
// By list folder and key.
using ScopeReadings = std::unordered_map<std::string, ScopeReading>;

thread_local ScopeReadings* tScopeReadings = nullptr;
thread_local int tScopeDepth = 0;

// The texts read, by list folder and key, each with the stamp of the file it came from:
// a reading takes one again while the file is the same, by the rule the kept facts
// follow (settled past the clock's tick and unchanged while read), at the cost of a stat.
struct KeptReading {
    LRecordFileStamp stamp;
    LStringLongTemplate<char> text;
};
constexpr size_t kMaxKeptReadings = 256;
std::mutex g_keptReadingsMutex;
// Bounded by their number only: option records are small.
LBoundedLruMap<std::string, KeptReading> g_keptReadings(kMaxKeptReadings, SIZE_MAX);

bool ReadKept(const LFileStoreListBase& misc, const char* recordKey, const std::string& name,
              LStringLongTemplate<char>& text) {
    LRecordFileStamp before;
    if (misc.IsStaged() || !LReadRecordFileStamp(misc, recordKey, before) || !before.settled)
        return misc.ReadRecordText(recordKey, text);
    {
        std::lock_guard<std::mutex> guard(g_keptReadingsMutex);
        const KeptReading* kept = g_keptReadings.Find(name);
        if (kept && kept->stamp.SameFile(before)) {
            text = kept->text;
            return true;
        }
    }
    if (!misc.ReadRecordText(recordKey, text))
        return false;
    LRecordFileStamp after;
    if (LReadRecordFileStamp(misc, recordKey, after) && after.SameFile(before)) {
        std::lock_guard<std::mutex> guard(g_keptReadingsMutex);
        g_keptReadings.Emplace(name, name.size() + text.GetLength(), KeptReading{before, text});
    }
    return true;
}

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
    // A document asks for hundreds of defaults: the tables by name, made once.
    using Fields = std::unordered_map<std::string_view, const LOptionField*>;
    static const std::unordered_map<std::string_view, Fields> index = [] {
        std::unordered_map<std::string_view, Fields> made;
        for (const LOptionTable& table : kOptionTables) {
            Fields& fields = made[table.pszRecordKey];
            for (const LOptionField* entry = table.pFields; entry->pszName; ++entry)
                fields.emplace(entry->pszName, entry);
        }
        return made;
    }();
    auto table = index.find(recordKey);
    if (table == index.end())
        return nullptr;
    auto entry = table->second.find(field);
    return entry == table->second.end() ? nullptr : entry->second;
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

// The text an open of the option record reads, the scope's or own; null when there is no
// file.
const LStringLongTemplate<char>* OptionRecordText(const LFileStoreListBase& misc,
                                                  const char* recordKey,
                                                  LStringLongTemplate<char>& own) {
    std::string name = std::string(misc.GetListFolder()) + '\0' + recordKey;
    ScopeReadings* readings = tScopeReadings;
    if (!readings) {
        // Each open outside a scope sees the file as it is now, at the cost of a stat while
        // it is unchanged: a business opened for every request reads its options once.
        return ReadKept(misc, recordKey, name, own) ? &own : nullptr;
    }
    auto [reading, isNew] = readings->try_emplace(name);
    if (isNew)
        reading->second.found = ReadKept(misc, recordKey, name, reading->second.text);
    return reading->second.found ? &reading->second.text : nullptr;
}

void LOptionRecordOpen(const LBusinessStore& business, LRecord& record, const char* recordKey) {
    const LFileStoreListBase& misc = business.GetMisc();
    LStringLongTemplate<char> own;
    misc.OpenAlwaysFrom(record, recordKey, OptionRecordText(misc, recordKey, own));
}

std::string LOptionRecordText(const LBusinessStore& business, const char* recordKey) {
    LStringLongTemplate<char> own;
    const LStringLongTemplate<char>* text = OptionRecordText(business.GetMisc(), recordKey, own);
    return text ? std::string(text->c_str(), text->GetLength()) : std::string();
}

LOptionRecordReadScope::LOptionRecordReadScope() {
    if (tScopeDepth++ == 0)
        tScopeReadings = new ScopeReadings;
}

LOptionRecordReadScope::~LOptionRecordReadScope() {
    if (--tScopeDepth == 0) {
        delete tScopeReadings;
        tScopeReadings = nullptr;
    }
}
