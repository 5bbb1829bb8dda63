#pragma once
// The system locale: chosen by the environment (LC_ALL, LC_*, LANG), made the process
// locale once at start, before any other thread exists, and kept as the few values that
// the date, number and money formats take from it.

#include <cstddef>

// Texts taken from the system locale hold at most 5 bytes.
inline constexpr size_t kLSystemLocaleTextSize = 6;

// The order of the parts of a date as the locale writes it.
enum LDateOrder : int {
    kLDateOrderMonthDayYear = 0,
    kLDateOrderDayMonthYear = 1,
    kLDateOrderYearMonthDay = 2,
};

struct LSystemLocaleValues {
    char szIdentifier[kLSystemLocaleTextSize];        // language and country, "ja_JP"
    char szCountryCode[3];                            // "JP"; empty when the locale names none
    char szDecimalSeparator[kLSystemLocaleTextSize];  // empty when the locale has none
    char szGroupingSeparator[kLSystemLocaleTextSize]; // empty when the locale has none
    char szCurrencySymbol[kLSystemLocaleTextSize];    // empty when the locale has none
    char szCurrencyCode[4];      // ISO 4217 code of the locale's currency; empty when it has none
    int iCurrencyDigits;         // minor-unit digits of the locale's currency
    int iCurrencySymbolPosition; // 0 symbol before the amount, 1 after, -1 the locale has none
    int iDateFormatOrder;        // an LDateOrder
    bool bMetric;
};

// Sets the process locale from the environment and keeps its values. The process entry
// calls it once before starting threads; tests call it again after changing LC_ALL.
void LSystemLocaleLoad();
// The values of the last load; the first use loads.
const LSystemLocaleValues& LSystemLocaleGet();

// The process locale as setlocale names it for the category of the first call; that call
// loads the system locale. Later calls answer the same text.
const char* LGetLocale(int category);

// The LDateOrder of the process locale's date format.
int LGetLocaleDateFormatOrder();

// The decimal point that the C library's formatter and strtod use in the process locale.
const char* LProcessDecimalPoint();
