#include "app/data/LProfile.h"

#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LNewBusiness.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LOptionFields.h"
#include "app/data/LOptions.h"
#include "app/data/LStagedUnit.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFolderChangeNotices.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The stored text, the default only when the field is absent.
void ReadSymbol(const LRecord& options, const char* field, const char* defaultValue, char* out) {
    char text[kLFixedBufferSize];
    options.GetString(field, defaultValue, text);
    LCharsetsCopyCut(out, kLFormatSymbolBytes + 1, text, strlen(text));
}

// The businesses in which this process last found no operation to finish and no staging
// folder: the change marks, then, of the folders a writer that dies leaves them in.
struct NothingLeft {
    std::mutex mutex;
    std::map<std::string, std::vector<LFolderChangeMark>> marks;
};
NothingLeft& NothingLeftFound() {
    static NothingLeft found;
    return found;
}
// Businesses remembered; more start afresh.
constexpr size_t kNothingLeftBusinesses = 64;

// The folders' marks now; false when one cannot be watched.
bool MarkFolders(const std::vector<std::string>& folders, std::vector<LFolderChangeMark>& marks) {
    marks.assign(folders.size(), LFolderChangeMark());
    for (size_t i = 0; i < folders.size(); ++i)
        if (folders[i].empty() || !LFolderChangeNotices::Instance().Mark(folders[i], marks[i]))
            return false;
    return true;
}

} // namespace

LProfile::LProfile() : m_measurementUnits(LNewBusinessSystemMeasurementUnits() != 0) {
    Create();
    Reload();
    FinishOrphanedOperations();
}

LProfile::LProfile(const char* folder, const char* stagingFolder)
    : LBusinessStore(folder), m_measurementUnits(LNewBusinessSystemMeasurementUnits() != 0) {
    SetStagingFolder(stagingFolder);
    Create();
    Reload();
    FinishOrphanedOperations();
}

LProfile::~LProfile() {
    Destroy();
}

void LProfile::SetDatabaseName(const char* folder) {
    Destroy();
    SetFolder(folder);
    Create();
    Reload();
    FinishOrphanedOperations();
}

// Operations whose writers died are finished before anything reads the business: they left
// an intent in the intents folder, or a staging folder beside the business, and either
// gives its folder a change notice (whichever process wrote). While neither folder had one
// since nothing was left there, nothing is read.
void LProfile::FinishOrphanedOperations() {
    const bool staged = GetDataStore().GetStagingFolder()[0] != 0;
    const std::vector<std::string> folders = {LOperationJournalIntentsFolder(*this),
                                              LStagedUnitStagingParent(*this)};
    std::vector<LFolderChangeMark> before;
    const bool watched = !staged && MarkFolders(folders, before);
    NothingLeft& found = NothingLeftFound();
    if (watched) {
        std::lock_guard<std::mutex> lock(found.mutex);
        const auto known = found.marks.find(GetDatabaseName());
        if (known != found.marks.end() && known->second == before)
            return;
    }
    LQVFinishInterruptedOperations(*this);
    const bool nothingLeft = LStagedUnitRemoveAbandoned(*this);
    // A change while they looked may be what they missed.
    std::vector<LFolderChangeMark> after;
    if (!watched || !nothingLeft || !MarkFolders(folders, after) || after != before)
        return;
    std::lock_guard<std::mutex> lock(found.mutex);
    if (found.marks.size() >= kNothingLeftBusinesses)
        found.marks.clear();
    found.marks[GetDatabaseName()] = std::move(before);
}

void LProfile::Reload() {
    // The "Options" record.
    LOptions options;
    LOptionRecordOpen(*this, options);
    // The formats.
    ReadFormats(options);
    // A seeded business is left as it is.
    if (options.GetBool("Init", false))
        return;
    // First use.
    LNewBusinessSeed(*this, m_currencyProfile, options);
}

void LProfile::ReadFormats(const LRecord& options) {
    ReadSymbol(options, "CurrencySymbol", kLDefaultCurrencySymbol,
               m_currencyProfile.szCurrencySymbol);
    m_currencyProfile.iSymbolPosition = options.GetInt("CurrencyOrder", kLDefaultCurrencyOrder);
    // A damaged or hand-made value must not overflow the powers of ten of the amounts.
    m_currencyProfile.iCurrencyDigits = std::clamp(
        options.GetInt("CurrencyDigits", kLDefaultCurrencyDigits), 0, kLMaxCurrencyDigits);
    ReadSymbol(options, "DecimalSymbol", kLDefaultDecimalSymbol,
               m_currencyProfile.szDecimalSeparator);
    ReadSymbol(options, "ThousandsSymbol", kLDefaultThousandsSymbol,
               m_currencyProfile.szGroupingSeparator);
    m_measurementUnits.iInches = options.GetInt("MeasurementUnits", kLDefaultMeasurementUnits);
}

void LProfile::OptionsSetNotesAndFooterText() {
    LNewBusinessSetNotesAndFooterText(*this);
}
