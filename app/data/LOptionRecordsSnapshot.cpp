#include "app/data/LOptionRecordsSnapshot.h"

#include "app/data/LOptionImages.h"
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
    for (const auto& entry : m_records) {
        const std::string& key = entry.first;
        const std::string& text = entry.second;
        const bool written = records.Update(key.c_str(), [&](LRecord& record) {
            if (TextOf(record) == text)
                return false;
            LRecord before;
            LRecordParseText(LStringLongTemplate<char>(text.c_str()), before);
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
