#include "app/data/LProfile.h"

#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LNewBusiness.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LOptionFields.h"
#include "app/data/LOptions.h"
#include "app/data/LStagedUnit.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFolderSnapshotCache.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The stored text, the default only when the field is absent.
void ReadSymbol(const LRecord& options, const char* field, const char* defaultValue, char* out) {
    char text[kLFixedBufferSize];
    options.GetString(field, defaultValue, text);
    LCharsetsCopyCut(out, kLFormatSymbolBytes + 1, text, strlen(text));
}

// Businesses remembered; the least recently opened are looked at afresh.
constexpr size_t kNothingLeftBusinesses = 64;

// The businesses in which this process last found no operation to finish and no staging
// folder, kept while no change notice came from the folders a writer that dies leaves them
// in.
LFolderSnapshotCache& NothingLeftFound() {
    static LFolderSnapshotCache found(kNothingLeftBusinesses, kNothingLeftBusinesses,
                                      LFolderSnapshotCache::Proof::kNoticesOnly);
    return found;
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
    const auto finish = [this]() {
        LQVFinishInterruptedOperations(*this);
        return LStagedUnitRemoveAbandoned(*this);
    };
    if (GetDataStore().GetStagingFolder()[0] != 0) {
        finish();
        return;
    }
    const std::vector<std::string> folders = {LOperationJournalIntentsFolder(*this),
                                              LStagedUnitStagingParent(*this)};
    static const auto kNothing = std::make_shared<const bool>(true);
    NothingLeftFound().Get<bool>(GetDatabaseName(), folders, [&]() {
        return LFolderSnapshot<bool>{finish() ? kNothing : nullptr, 1};
    });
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

int LProfileCurrencyDigitsOf(const LRecord& options) {
    // A damaged or hand-made value must not overflow the powers of ten of the amounts.
    return std::clamp(options.GetInt("CurrencyDigits", kLDefaultCurrencyDigits), 0,
                      kLMaxCurrencyDigits);
}

void LProfile::ReadFormats(const LRecord& options) {
    ReadSymbol(options, "CurrencySymbol", kLDefaultCurrencySymbol,
               m_currencyProfile.szCurrencySymbol);
    m_currencyProfile.iSymbolPosition = options.GetInt("CurrencyOrder", kLDefaultCurrencyOrder);
    m_currencyProfile.iCurrencyDigits = LProfileCurrencyDigitsOf(options);
    ReadSymbol(options, "DecimalSymbol", kLDefaultDecimalSymbol,
               m_currencyProfile.szDecimalSeparator);
    ReadSymbol(options, "ThousandsSymbol", kLDefaultThousandsSymbol,
               m_currencyProfile.szGroupingSeparator);
    m_measurementUnits.iInches = options.GetInt("MeasurementUnits", kLDefaultMeasurementUnits);
}

void LProfile::OptionsSetNotesAndFooterText() {
    LNewBusinessSetNotesAndFooterText(*this);
}
