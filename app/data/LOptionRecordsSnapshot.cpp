#include "app/data/LOptionRecordsSnapshot.h"

#include "app/data/LOptionImages.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileUpdateLock.h"

#include <fstream>
#include <iterator>
#include <utility>

#include <unistd.h>

namespace {

LFileStoreListBase OptionRecords(const LProfile& business) {
    return LFileStoreListBase(business.GetDataStore(), kLListMisc, kLListKeyField);
}

bool ReadBytes(const char* path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The files of the images folder that the option records name; only such files are taken.
std::set<std::string> NamedImages(const LProfile& business) {
    std::set<std::string> named;
    LForEachRecord<LRecord>(OptionRecords(business), [&](LRecord& record) {
        for (const LRecordField* field = record.GetFields().GetFirst(); field;
             field = field->pNext) {
            char image[kLFixedBufferSize];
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
        if (ReadBytes(image.c_str(), bytes))
            m_images[image] = std::move(bytes);
    }
}

bool LOptionRecordsSnapshot::Restore() const {
    const std::set<std::string> namedNow = NamedImages(m_business);
    bool restored = m_records.Restore();
    for (const auto& [path, bytes] : m_images) {
        if (LFile::TestFileExists(path.c_str()))
            continue;
        LTemporaryFile temporary;
        const std::string folder = path.substr(0, path.rfind('/'));
        restored = temporary.Write(folder.c_str(), bytes.data(), bytes.size(), 0644) &&
                   temporary.MoveOver(path.c_str()) && restored;
    }
    // A copy that only the undone change named; kept while another business names it.
    for (const std::string& path : namedNow)
        if (!m_named.count(path) && !LOptionImagesNamedByAnyBusiness(path.c_str()))
            unlink(path.c_str());
    return restored;
}
