#pragma once
// The choices of the regional and currency settings and the currency dialogs: printed date
// formats, units of length, currency position and digits, the common currency symbols and
// names and which name goes with which symbol, and the Canadian provinces. Plain data with
// the lookups the windows share; the lists end in a null entry.

#include <cstddef>
#include <iterator>

struct LDateFormatRow {
    int format; // 2 numeric with a four-digit year, 3 with a two-digit year
    int order;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
    char separator;
};
inline constexpr LDateFormatRow aDateFormats[] = {
    {2, 0, '/'}, {2, 1, '/'}, {2, 2, '/'}, {3, 0, '/'}, {3, 1, '/'},
    {2, 0, '-'}, {2, 1, '-'}, {2, 2, '-'}, {3, 0, '-'}, {3, 1, '-'},
    {2, 0, '.'}, {2, 1, '.'}, {2, 2, '.'}, {3, 0, '.'}, {3, 1, '.'},
};
inline constexpr int kDateFormatRowCount = int(std::size(aDateFormats));
// The row with all three values, -1 when none has them.
int LDateFormatRowFind(int format, int order, const char* separator);

// Index = "MeasurementUnits".
extern const char* const szaUnits[];
// Index = "CurrencyOrder"; "$" stands for the business's sign (LCurrencySampleText).
extern const char* const szaCurrencyOrder[];
// Index = "CurrencyDigits"; likewise.
extern const char* const szaCurrencyDigits[];
inline constexpr int kCurrencyOrderCount = 2;
inline constexpr int kCurrencyDigitsCount = 4;

// A choice of the two lists above as the business shows it: its "$" replaced by symbol,
// into a buffer of size bytes, cut on a whole character.
void LCurrencySampleText(const char* pattern, const char* symbol, char* out, size_t size);

extern const char* const szaCommonCurrencySymbols[];
extern const char* const szaCommonCurrencyNames[];

struct LCurrencyNameAndSymbol {
    const char* name;
    const char* symbol;
};
// One name may have several symbols and one symbol several names; the first pair wins.
extern const LCurrencyNameAndSymbol szaCurrencyNamesAndSymbolsMap[];
extern const size_t kCurrencyNamesAndSymbolsCount;

// The name to show after the symbol changed: null when the symbol is empty, no pair has it,
// or a pair of it already has the current name; else the first pair's name.
const char* LCurrencyNameForSymbol(const char* symbol, const char* currentName);
// The same with the roles swapped.
const char* LCurrencySymbolForName(const char* name, const char* currentSymbol);

// Position + 1 is the province number of the Canadian tax rates.
extern const char* const aszProvinces[];
inline constexpr int kProvinceOntario = 8;
inline constexpr int kProvinceQuebec = 10;
inline constexpr int kProvinceNone = 13;
