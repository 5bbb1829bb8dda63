#pragma once
// The first use of a business: its option records get the default notes and footers, the
// formats as stored values, the country and the country's taxes and texts, and the mark
// "Init" of a seeded business.

#include "llib/gen/LLocaleProfiles.h"

class LBusinessStore;
class LOptions;

// Lengths are kept in inches (1) on a system that does not measure in metric units, else
// in millimetres (0).
int LNewBusinessSystemMeasurementUnits();

// Seeds the option records of the business. currency holds the formats read from
// options; its empty symbols take their defaults. options is saved last, when it is
// closed here.
void LNewBusinessSeed(const LBusinessStore& business, LLocaleCurrencyProfile& currency,
                      LOptions& options);

// The country's regional defaults (tax rates, titles, tax label, paper, payment methods),
// written as its records close; country is a two-letter code.
void LSetDefaultOptions(const LBusinessStore& business, const char* country);

// The default notes and footer texts of the quote, receipt, credit-note and packing slip
// options.
void LNewBusinessSetNotesAndFooterText(const LBusinessStore& business);
