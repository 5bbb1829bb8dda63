#pragma once
// The number, money, date and length formats that a business carries. They start from
// the system locale; the business then overwrites them from its options. Plain values.

#include "llib/gen/LString.h"

struct LLocaleNumberProfile {
    // "." and "," unless the system locale has its own separators; 2 decimal digits.
    LLocaleNumberProfile();

    char szDecimalSeparator[kLFixedBufferSize];
    char szGroupingSeparator[kLFixedBufferSize];
    int iDecimalDigits;
};

// Where a currency profile writes its symbol; any other value writes none.
enum LCurrencySymbolPosition : int {
    kLCurrencySymbolBefore = 0,
    kLCurrencySymbolAfter = 1,
};

struct LLocaleCurrencyProfile : LLocaleNumberProfile {
    // The symbol only in a Japanese region (see the region table), the symbol before the
    // number, the minor digits of the system locale's currency.
    LLocaleCurrencyProfile();

    char szCurrencySymbol[kLFixedBufferSize];
    int iSymbolPosition; // an LCurrencySymbolPosition
    int iCurrencyDigits;
};

struct LLocaleDateProfile {
    // The system locale's date order.
    LLocaleDateProfile();

    int iDateOrder; // an LDateOrder
};

struct LLocaleMeasurementUnitProfile {
    explicit LLocaleMeasurementUnitProfile(bool inches = false) : iInches(inches ? 1 : 0) {}

    int iInches; // non-zero: lengths are shown in inches; 0: in millimetres
};

// The stored form "%.4d-%.2d-%.2d" of a date typed in the profile's order; empty when
// nothing could be read. out holds kLFixedBufferSize bytes.
void LLocaleFormatLocalToDate(const LLocaleDateProfile& profile, const char* text, char* out);
