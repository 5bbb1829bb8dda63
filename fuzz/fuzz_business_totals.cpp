// A document's totals, taxes and per-line tax fields from an arbitrary record: amounts too
// large for 64 bits are refused, never wrapped or converted out of range.
#include "app/data/LDocuments.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LStock.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "fuzz/FuzzChecks.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LRecordText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using fuzz_checks::Check;

// Longer documents only take longer.
constexpr int kMaxLines = 64;

// Made once in LLVMFuzzerInitialize and shared by all inputs, so it cannot be a plain global
// object: its constructor would run before the environment is redirected.
LProfile* g_pProfile = nullptr;
std::string g_home;

// Runs at exit. The profile goes first, while the folder it was opened under still exists.
void RemoveHome() {
    delete g_pProfile;
    std::filesystem::remove_all(g_home);
}

} // namespace

// libFuzzer calls this once, before the first input. The environment has to point at the new
// folder before the profile is constructed, or the profile could pick up the user's own
// directories.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/fuzz-totals.XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the template must be a writable array and
    // not a literal.
    Check(mkdtemp(folder) != nullptr);
    g_home = folder;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        setenv(variable, folder, 1);
    // Exit handlers and static destructors run in reverse order of registration. g_home was
    // constructed earlier, so it is still alive when RemoveHome reads it.
    atexit(RemoveHome);
    g_pProfile = new LProfile;
    // Simple, combined and compound taxes; line discounts count.
    static constexpr LTaxRate kRates[] = {
        LTaxRate("消費税", 10),
        LTaxRate("軽減", 8),
        LTaxRate("GST", 5),
        LTaxRate("QST", 9.975),
        LTaxRate("HST", 5, 9.975, true, "*GST+QST"),
        LTaxRate("PST", 5, 7, false, "GST+軽減"),
    };
    LTaxOptions taxOptions;
    LOptionRecordOpen(*g_pProfile, taxOptions);
    LTaxOptionsSetRates(taxOptions, kRates, sizeof kRates / sizeof kRates[0]);
    taxOptions.SetInt("DefaultRate", 1);
    taxOptions.Invalidate();
    LRecord options;
    LOptionRecordOpen(*g_pProfile, options, kLOptionsRecord);
    options.SetString("DontShowDiscountColumn", "0");
    options.Invalidate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LProfile& profile = *g_pProfile;
    LInvoice invoice;
    // The bytes pass through c_str(), so the record is the text before the first NUL and whatever
    // follows is ignored.
    LRecordParseText(
        LStringLongTemplate<char>(std::string(reinterpret_cast<const char*>(data), size).c_str()),
        invoice);
    int count = invoice.GetItemCount();
    if (count > kMaxLines || invoice.GetFixedPercentageDiscountItem() > kMaxLines)
        return 0;

    long long subTotal;
    invoice.GetSubTotal(subTotal);
    LQVIsTaxRateChanged(profile, invoice);
    // The amounts are computed only to exercise the arithmetic. Just the percentage, which is
    // written as text, has a result to check.
    for (int i = 0; i < count; ++i) {
        char percentage[kLFixedBufferSize];
        invoice.CalculateTaxPercentage(profile, i, percentage);
        Check(strlen(percentage) < kLFixedBufferSize);
        long long amount;
        invoice.CalculateTaxAmount(profile, i, amount);
        invoice.GetItemTaxAmount(i);
    }
    LQVItemQuantityMap lines;
    LQVItemSyncBuildItemMap(invoice, lines);

    // Both forms of the taxes over the same lines.
    LTaxOptions taxOptions;
    LOptionRecordOpen(profile, taxOptions);
    LQVTaxNameMap names;
    LQVTaxRateMap rates;
    LQVTaxAmountMap amounts, subtotals;
    char formerName[kLFixedBufferSize];
    // Fills the maps and the former name that LQVSumItems and LApplyTaxes work on below, so it has
    // to come first.
    LQVExtractTaxNames(profile, taxOptions, invoice, names, rates, amounts, subtotals, 1,
                       invoice.GetBool("UseOldTaxRates", true), formerName);
    long long untaxed;
    // A false answer means there is no usable sum, and then no taxes are applied.
    if (LQVSumItems(profile, invoice, subtotals, 1, false, formerName, untaxed)) {
        LStringListTemplate<char> components;
        for (bool inclusive : {false, true}) {
            // Each pass starts from its own copy of the sum and an empty tax map, because
            // LApplyTaxes changes the total it is given. Inclusive taxes are already within the
            // prices: a sum of 1100 must still be 1100 afterwards, while the exclusive pass may
            // change it.
            long long total = untaxed;
            LQVTaxAmountMap taxes;
            LApplyTaxes(total, names, rates, taxes, subtotals, components, inclusive, inclusive);
            Check(!inclusive || total == untaxed);
        }
    }

    // What the stored totals say of themselves.
    if (LInvoiceSumTotals(profile, invoice)) {
        // The default of -1 stands for a missing field, so the check also proves that a successful
        // summing stored both counts.
        int taxes = invoice.GetInt("TaxAmountCount", -1);
        Check(taxes >= 0 && invoice.GetInt("TaxAmountCountCombined", -1) >= 0);
    }
    return 0;
}
