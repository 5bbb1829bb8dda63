/*
 * Takes a copy of a business's option records and of the image files they name, and puts both back
 * on request. The constructor fills the record snapshot first, then the set of named images, then
 * their bytes. Restore works the other way round: it looks at the present records while they still
 * show the change, writes the old records back, then recreates missing images and removes files
 * that only the change named. The business is held by reference, so it must outlive the snapshot.
 */
#include "app/data/LOptionRecordsSnapshot.h"

#include "app/data/LOptionImages.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LRecordText.h"

#include <fstream>
#include <iterator>
#include <utility>

#include <unistd.h>

namespace {

LFileStoreListBase OptionRecords(const LProfile& business) {
    return LFileStoreListBase(business.GetDataStore(), kLListMisc, kLListKeyField);
}

bool ReadBytes(const char* path, std::string& bytes) {
    // An empty file still succeeds with empty bytes; only a file that does not open answers false.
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
// DigitsChangedSince reads entry 0 as the digits field, so that entry must stay first.
constexpr ConversionField kConversionFields[] = {{kLOptionsRecord, "CurrencyDigits"},
                                                 {kLCompanyOptionsRecord, "AutoStatementMin"}};

// The "=" keeps a field stored empty ("=") apart from an absent one (""); a stored 2 gives "=2".
std::string FieldText(const LRecord& record, const char* field) {
    if (!record.TestFieldExists(field))
        return {};
    LStringLongTemplate<char> value;
    record.GetString(field, "", value);
    return std::string("=") + value.c_str();
}

// The files of the images folder that the option records name; only such files are taken.
std::set<std::string> NamedImages(const LProfile& business) {
    std::set<std::string> named;
    LForEachRecord<LRecord>(OptionRecords(business), [&](LRecord& record) {
        for (const LRecordField* field = record.GetFields().GetFirst(); field;
             field = field->pNext) {
            char image[kLFixedBufferSize];
            // Deleted fields stay in the list with their mark, so they are passed over here.
            if (!field->bDeleted && LOptionImagesAcceptPath(field->GetValue().c_str(), image) &&
                LOptionImagesSniff(image) != kLOptionImageNone)
                named.insert(image);
        }
        return true;
    });
    return named;
}

} // namespace

LOptionRecordsSnapshot::LOptionRecordsSnapshot(const LProfile& business)
    : m_business(business), m_records(OptionRecords(business)), m_named(NamedImages(business)) {
    for (const std::string& image : m_named) {
        std::string bytes;
        // An image that cannot be read gets no entry, so Restore does not try to write it.
        if (ReadBytes(image.c_str(), bytes))
            m_images[image] = std::move(bytes);
    }
}

bool LOptionRecordsSnapshot::DigitsChangedSince(const LFileStoreListBase& records) const {
    std::string held;
    LRecord then, now;
    // Without a held record, then stays empty, and digits present now count as a change.
    if (m_records.TextHeld(kConversionFields[0].pszRecord, held))
        LRecordParseText(LStringLongTemplate<char>(held.c_str()), then);
    records.Load(kConversionFields[0].pszRecord, now);
    return FieldText(then, kConversionFields[0].pszField) !=
           FieldText(now, kConversionFields[0].pszField);
}

bool LOptionRecordsSnapshot::Restore() const {
    // Must be collected before the records go back, since afterwards they no longer name the
    // copies to remove.
    const std::set<std::string> namedNow = NamedImages(m_business);
    // A digits change that ended since (one left half done, finished by another process)
    // rescaled every amount: its digits and statement minimum stay with them.
    const bool digitsChanged = DigitsChangedSince(OptionRecords(m_business));
    bool restored = m_records.Restore([digitsChanged](const std::string& key, const LRecord& now,
                                                      LRecord& before) {
        // With digits held as 0 and now 2, the record about to be written gets 2; a field absent
        // now is deleted from it.
        for (const ConversionField& kept : kConversionFields) {
            if (!digitsChanged || key != kept.pszRecord)
                continue;
            if (now.TestFieldExists(kept.pszField)) {
                LStringLongTemplate<char> value;
                now.GetString(kept.pszField, "", value);
                before.SetString(kept.pszField, value.c_str());
            } else {
                before.DeleteField(kept.pszField);
            }
        }
    });
    for (const auto& [path, bytes] : m_images) {
        // A file still in place is kept without comparing its bytes.
        if (LFile::TestFileExists(path.c_str()))
            continue;
        LTemporaryFile temporary;
        const std::string folder = path.substr(0, path.rfind('/'));
        // restored stands last so that an earlier failure does not skip this write, yet still
        // makes the answer false.
        restored = temporary.Write(folder.c_str(), bytes.data(), bytes.size(), 0644) &&
                   temporary.MoveOver(path.c_str()) && restored;
    }
    // A copy that only the undone change named; kept while another business names it.
    for (const std::string& path : namedNow)
        if (!m_named.count(path) && !LOptionImagesNamedByAnyBusiness(path.c_str()))
            unlink(path.c_str());
    return restored;
}
