#pragma once
// Numbers as users see and type them (in a profile's separators) and as records store
// them (always "." as the decimal point). Text outputs take kLFixedBufferSize bytes.

#include "llib/gen/LLocaleProfiles.h"
#include "llib/gen/LPrintf.h"

#include <cstddef>

// Writes a string of decimal digits with the separator between groups of three,
// counted from the right: 1234567890 with "," is 1,234,567,890.
void LLocaleWriteGroupedDigits(LFixedLengthStringWriterTemplate<char>& writer, const char* digits,
                               const char* separator);

// A whole value as "%.0f", any other with the profile's decimal digits and decimal
// separator; no grouping.
void LLocaleFormatFloatToText(const LLocaleNumberProfile& profile, double value, char* out);
// The text read with the profile's decimal separator; grouping separators end it.
double LLocaleFormatTextToFloat(const LLocaleNumberProfile& profile, const char* text);

// Up to 10 decimals without trailing zeros, grouping in whole parts of 1000 and more.
void LQVFormatFloatToTextWithThousandsSeparator(const LLocaleNumberProfile& profile, double value,
                                                char* out);
// The number before the first "%".
double LQVPercentageTextToFloat(const LLocaleNumberProfile& profile, const char* text);

// Lengths are stored in inches and shown in the profile's unit with two decimals.
void LLocaleFormatMeasurementUnitToLocal(const LLocaleMeasurementUnitProfile& profile,
                                         double inches, char* out);
double LLocaleFormatLocalToMeasurementUnit(const LLocaleMeasurementUnitProfile& profile,
                                           const char* text);

// Record numbers: "%.6lf" with "." whatever the process locale; answers the length
// that the formatting wrote.
size_t ftotl(char* out, double value);
// Reads a record number: "." is the decimal point, at most six decimals are read, a
// "-" anywhere makes it negative, other characters are ignored.
double ttofl(const char* text);
// The same number exactly: units times 10^-decimals (at most six decimals); false when
// its digits do not fit 64 bits.
bool ttodecimal(const char* text, long long& units, int& decimals);
