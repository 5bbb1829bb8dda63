// The business's readers of typed prices and of the country in an address, on arbitrary
// bytes.
#include "app/data/LAddressCountry.h"
#include "app/data/LBusinessFormats.h"
#include "llib/gen/LCountryTable.h"
#include "llib/gen/LMoneyFormat.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The three texts are copied whole into the profile's arrays, so a new profile's literals must fit
// there together with their terminators.
LLocaleCurrencyProfile MakeProfile(const char* symbol, int position, int digits,
                                   const char* decimal, const char* grouping) {
    LLocaleCurrencyProfile profile;
    strcpy(profile.szCurrencySymbol, symbol);
    profile.iSymbolPosition = position;
    profile.iCurrencyDigits = digits;
    strcpy(profile.szDecimalSeparator, decimal);
    strcpy(profile.szGroupingSeparator, grouping);
    return profile;
}

// Walks the table up to its closing null pointer and accepts an exact, case-sensitive match only.
bool IsCountryName(const char* name) {
    for (const char* const* country = szaCountryOptions; *country; ++country)
        if (strcmp(*country, name) == 0)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once, on the first input. The third profile swaps the two separators of the others, so
    // a reader that ignored the profile would take a grouping mark for a decimal one.
    static const LLocaleCurrencyProfile profiles[] = {
        MakeProfile("$", 0, 2, ".", ","),
        MakeProfile("￥", 0, 0, ".", ","),
        MakeProfile("kr.", 1, 3, ",", "."),
    };
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* p = text.c_str();

    // Every price read stays within the cap and reads back from its own text.
    for (const LLocaleCurrencyProfile& profile : profiles) {
        unsigned long digits = 0;
        // The amount is an integer that means something only together with its count of extra
        // decimals, so the second reading below must give back both.
        long long amount = LFormatPriceTextToCurrencyExtraDigits(profile, p, digits);
        if (amount > kLMaxTypedAmount || amount < -kLMaxTypedAmount || digits > kLMaxExtraDigits)
            __builtin_trap();
        char written[kLFixedBufferSize];
        LFormatPriceCurrencyToTextExtraDigits(profile, amount, written, "", digits, false, true,
                                              true);
        unsigned long readDigits = 0;
        if (LFormatPriceTextToCurrencyExtraDigits(profile, written, readDigits) != amount ||
            readDigits != digits)
            __builtin_trap();
    }

    // Any amount with any number of decimals fits the buffer.
    if (size >= sizeof(long long) + 1) {
        // The first bytes give the amount and the next one the decimals, 0 to 255. The amount may
        // be any 64-bit value, far beyond the cap on typed ones, and memcpy is used because data
        // need not be aligned for a long long.
        long long amount;
        memcpy(&amount, data, sizeof amount);
        char written[kLFixedBufferSize];
        LFormatPriceCurrencyToTextExtraDigits(profiles[2], amount, written, p, data[sizeof amount],
                                              true, true, true);
        if (strlen(written) >= kLFixedBufferSize)
            __builtin_trap();
    }

    // Finding no country is a normal answer. When one is reported, it must be a name from the
    // table, letter for letter.
    char country[kLFixedBufferSize] = "";
    if (LQVParseAddressCountry(p, country) && !IsCountryName(country))
        __builtin_trap();
    return 0;
}
