#pragma once
// The business's taxes in the benchmarks: the consumption tax at 10 % as the default and
// the reduced rate at 8 %.

#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LTaxOptions.h"

inline void BenchWriteTaxRates(LProfile& profile) {
    LTaxOptions taxOptions;
    LOptionRecordOpen(profile, taxOptions);
    const LTaxRate rates[] = {LTaxRate("消費税", 10), LTaxRate("軽減", 8)};
    LTaxOptionsSetRates(taxOptions, rates, 2);
    taxOptions.SetInt("DefaultRate", 1);
    taxOptions.Flush();
}
