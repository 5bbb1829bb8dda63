#include "app/data/LOptionRecordsSnapshot.h"

#include "app/data/LOptionImages.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LRecordText.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

namespace {

LFileStoreListBase OptionRecords(const LProfile& business) {
    return LFileStoreListBase(business.GetDataStore(), kLListMisc, kLListKeyField);
}

std::string TextOf(const LRecord& record) {
    LStringLongTemplate<char> text;
    LRecordFormatText(record, text);
    return text.c_str();
}

bool ReadBytes(const char* path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The fields that only a change of the currency's digits writes, all of them at its end.
struct ConversionField {
    const char* pszRecord;
    const char* pszField;
};
constexpr ConversionField kConversionFields[] = {{kLOptionsRecord, "CurrencyDigits"},
                                                 {kLCompanyOptionsRecord, "AutoStatementMin"}};

std::string FieldText(const LRecord& record, const char* field) {
    if (!record.TestFieldExists(field))
        return {};
    LStringLongTemplate<char> value;
    record.GetString(field, "", value);
    return std::string("=") + value.c_str();
}

} // namespace

LOptionRecordsSnapshot::LOptionRecordsSnapshot(const LProfile& business) : m_business(business) {
    LForEachRecord<LRecord>(OptionRecords(business), [&](LRecord& record) {
        m_records[record.GetPrimaryKey()] = TextOf(record);
        // The images the record names: only files of the images folder are taken.
        for (const LRecordField* field = record.GetFields().GetFirst(); field;
             field = field->pNext) {
            char image[kLFixedBufferSize];
            std::string bytes;
            if (!field->bDeleted && LOptionImagesAcceptPath(field->GetValue().c_str(), image) &&
                LOptionImagesSniff(image) != kLOptionImageNone && ReadBytes(image, bytes))
                m_images[image] = std::move(bytes);
        }
        return true;
    });
}

bool LOptionRecordsSnapshot::DigitsChangedSince(const LFileStoreListBase& records) const {
    const auto snapshot = m_records.find(kConversionFields[0].pszRecord);
    LRecord then, now;
    if (snapshot != m_records.end())
        LRecordParseText(LStringLongTemplate<char>(snapshot->second.c_str()), then);
    records.Load(kConversionFields[0].pszRecord, now);
    return FieldText(then, kConversionFields[0].pszField) !=
           FieldText(now, kConversionFields[0].pszField);
}

bool LOptionRecordsSnapshot::Restore() const {
    const LFileStoreListBase records = OptionRecords(m_business);
    bool restored = true;
    // Records made since go.
    std::set<std::string> made;
    LForEachRecord<LRecord>(records, [&](LRecord& record) {
        if (!m_records.count(record.GetPrimaryKey()))
            made.insert(record.GetPrimaryKey());
        return true;
    });
    for (const std::string& key : made)
        restored = records.Delete(key.c_str()) && restored;
    // A digits change that ended since (one left half done, finished by another process)
    // rescaled every amount: its digits and statement minimum stay with them.
    const bool digitsChanged = DigitsChangedSince(records);
    for (const auto& entry : m_records) {
        const std::string& key = entry.first;
        std::string text = entry.second;
        const bool written = records.Update(key.c_str(), [&](LRecord& record) {
            LRecord before;
            LRecordParseText(LStringLongTemplate<char>(text.c_str()), before);
            for (const ConversionField& kept : kConversionFields) {
                if (!digitsChanged || key != kept.pszRecord)
                    continue;
                if (record.TestFieldExists(kept.pszField)) {
                    LStringLongTemplate<char> value;
                    record.GetString(kept.pszField, "", value);
                    before.SetString(kept.pszField, value.c_str());
                } else {
                    before.DeleteField(kept.pszField);
                }
                text = TextOf(before);
            }
            if (TextOf(record) == text)
                return false;
            record.ClearFields();
            for (const LRecordField* field = before.GetFields().GetFirst(); field;
                 field = field->pNext)
                if (!field->bDeleted)
                    record.SetString(field->szName, field->GetValue().c_str());
            return true;
        });
        // Update answers false both for a failed write and for nothing to write.
        LRecord now;
        if (!written && (!records.Load(key.c_str(), now) || TextOf(now) != text))
            restored = false;
    }
    for (const auto& [path, bytes] : m_images) {
        if (LFile::TestFileExists(path.c_str()))
            continue;
        LTemporaryFile temporary;
        const std::string folder = path.substr(0, path.rfind('/'));
        restored = temporary.Write(folder.c_str(), bytes.data(), bytes.size(), 0644) &&
                   temporary.MoveOver(path.c_str()) && restored;
    }
    return restored;
}
