/*
 * Fills a document with made-up contents so that a layout can be shown without real data. The tax
 * comes from the business's own options, read once and then copied into each line. Each line's tax
 * amount and percentage are then worked out by the document itself, and the default tax is set
 * last.
 */
#include "app/data/LQVRecordPreviewInfoSet.h"

#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"

namespace {

constexpr int kSampleLines = 7;
constexpr long long kSampleUnitValue = 1000;
constexpr double kSampleDiscountPercent = 10;
constexpr double kPlaceholderTaxRate = 8;
constexpr const char* kPlaceholderTaxName = "[税金] ";

// The tax given to each sample line. The initial values stand for a business without a default
// tax, where only the names are filled in afterwards.
struct SampleTax {
    char name[kLFixedBufferSize] = {};
    char combinedName[kLFixedBufferSize] = {};
    double rate = kPlaceholderTaxRate;
    double secondRate = 0;
    bool compound = false;
};

SampleTax ReadSampleTax(const LTaxOptions& tax, int number) {
    SampleTax sample;
    // Number 0 means that no default tax is chosen: the placeholder name is used and the rate
    // stays at 8 with no second rate.
    if (number != 0) {
        tax.GetTaxName(number, sample.name);
        tax.GetTaxRate(number, sample.rate, sample.secondRate, sample.compound);
    } else {
        utf8strlcpy(sample.name, kPlaceholderTaxName, sizeof sample.name);
    }
    char field[64];
    tplsnprintf(field, sizeof field, "TaxCombined%d", number);
    tax.GetString(field, "", sample.combinedName);
    // A tax without a combined name of its own goes by its plain name, so the combined name is
    // filled in either way.
    if (!sample.combinedName[0])
        utf8strlcpy(sample.combinedName, sample.name, sizeof sample.combinedName);
    return sample;
}

} // namespace

void LQVRecordPreviewInfoSet(LProfile& business, const LOptions& options,
                             LQVItemCollectionRecord& document) {
    char today[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), today);
    document.SetString("Date", today);
    document.SetString("Customer", "[取引先名]");
    document.SetString("Address", "[請求先住所]");
    document.SetString("ShippingAddress", "[送付先住所]");
    LTaxOptions tax;
    LOptionRecordOpen(business, tax);
    const int number = tax.GetInt("DefaultRate", 0);
    const SampleTax sample = ReadSampleTax(tax, number);
    document.SetString("ShippingTaxName", "なし");
    document.SetInt("ItemCount", kSampleLines);
    // The option is worded as a negative, so the sample carries discounts unless it is set.
    // Otherwise the field is not written at all.
    const bool discount = !options.GetOptionBool("DontShowDiscountColumn");
    for (int i = 0; i < kSampleLines; ++i) {
        document.SetFloat(LQVItemField(i, "Qty"), 1);
        document.SetString(LQVItemField(i, "Code"), "0000");
        document.SetString(LQVItemField(i, "Description"), "テスト品目");
        document.SetInt64(LQVItemField(i, "UnitValue"), kSampleUnitValue);
        document.SetItemTaxRate(i, sample.rate, sample.secondRate, sample.compound);
        document.SetString(LQVItemField(i, "TaxName"), sample.name);
        document.SetString(LQVItemField(i, "CombinedTaxName"), sample.combinedName);
        if (discount)
            document.SetFloat(LQVItemField(i, "Discount"), kSampleDiscountPercent);
        // The calculation is given only the line number, so the quantity, price, rate and discount
        // must already be in the document. An amount that does not fit leaves "VATAmount"
        // unwritten.
        long long amount = 0;
        if (document.CalculateTaxAmount(business, i, amount))
            document.SetInt64(LQVItemField(i, "VATAmount"), amount);
        char percentage[kLFixedBufferSize];
        document.CalculateTaxPercentage(business, i, percentage);
        document.SetString(LQVItemField(i, "VATPercentage"), percentage);
    }
    LQVUpdateDefaultTax(tax, document, number);
}
