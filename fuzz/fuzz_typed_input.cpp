// The readers of typed money, numbers, dates and words on arbitrary bytes.
#include "llib/gen/LDateTime.h"
#include "llib/gen/LInputText.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Copies the texts unbounded, so they must be short literals that fit the profile's arrays.
LLocaleCurrencyProfile MakeProfile(const char* symbol, int digits, const char* decimal,
                                   const char* grouping) {
    LLocaleCurrencyProfile profile;
    strcpy(profile.szCurrencySymbol, symbol);
    profile.iCurrencyDigits = digits;
    strcpy(profile.szDecimalSeparator, decimal);
    strcpy(profile.szGroupingSeparator, grouping);
    return profile;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once, on the first input, with two, no and three decimals, the last with the
    // separators swapped.
    static const LLocaleCurrencyProfile profiles[] = {
        MakeProfile("$", 2, ".", ","),
        MakeProfile("￥", 0, ".", ","),
        MakeProfile("kr.", 3, ",", "."),
    };
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* p = text.c_str();

    // Every amount read stays within the cap and reads back from its own text.
    for (const LLocaleCurrencyProfile& profile : profiles) {
        long long amount = LLocaleFormatTextToCurrency(profile, p);
        if (amount > kLMaxTypedAmount || amount < -kLMaxTypedAmount)
            __builtin_trap();
        // The reader has to understand its writer's text with the parentheses option off and on,
        // and give back the same amount.
        for (bool parentheses : {false, true}) {
            char written[kLFixedBufferSize];
            LLocaleFormatCurrencyToText(profile, amount, written, "", parentheses);
            if (LLocaleFormatTextToCurrency(profile, written) != amount)
                __builtin_trap();
        }
        // These results are not checked. The calls only have to get through arbitrary text.
        LLocaleFormatTextToFloat(profile, p);
        LQVValidatePercentage(profile, p);
    }
    ttofl(p);

    // Tries each of the three order values. The date is formatted and shifted whether or not the
    // text was accepted as a date.
    for (int order = 0; order < 3; ++order) {
        LDateTime date;
        date.SetTextDateInOrder(p, order);
        char stored[kLFixedBufferSize];
        LDateTime::GetDateYYYYHMMHDD(date.t, stored);
        // The shift follows from the input's length: an empty input goes back 50 months, one of 62
        // bytes goes forward 12.
        date.AdjustByMonths(static_cast<int>(size) - 50);
    }
    time_t t = 0;
    LDateTime::SetDateTime(t, p, p);
    LDateTime::ValidateDateYYYYHMMHDD(p);
    CheckDate(p);

    LQVFindWord(p, "net");
    std::string words = text;
    // The cleanup works in place, so it gets a copy, as p points into text. The copy ends at the
    // first NUL, leaving no stray bytes behind it.
    words.resize(strlen(p));
    LQVCleanupWhitespace(words.data());
    // However long the input was, the cleaned text must come out shorter than a fixed buffer.
    if (strlen(words.c_str()) >= kLFixedBufferSize)
        __builtin_trap();
    return 0;
}
