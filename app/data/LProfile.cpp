#include "app/data/LProfile.h"

#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LNewBusiness.h"
#include "app/data/LOptionFields.h"
#include "app/data/LOptions.h"
#include "app/data/LStagedUnit.h"
#include "llib/gen/LCharsets.h"

#include <algorithm>
#include <cstring>

namespace {

// The stored text, the default only when the field is absent.
void ReadSymbol(const LRecord& options, const char* field, const char* defaultValue, char* out) {
    char text[kLFixedBufferSize];
    options.GetString(field, defaultValue, text);
    LCharsetsCopyCut(out, kLFormatSymbolBytes + 1, text, strlen(text));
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

// Operations whose writers died are finished before anything reads the business; with none
// left, this is one read of the intents folder, and one of the business's parent folder for
// the staging folders of units that died before their commit.
void LProfile::FinishOrphanedOperations() {
    LQVFinishInterruptedOperations(*this);
    LStagedUnitRemoveAbandoned(*this);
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
