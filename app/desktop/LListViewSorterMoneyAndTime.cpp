/*
 * Orders the cells of the sorted column in two ways that must agree: LVCompareFunc compares two
 * texts directly, and LVSortKey turns one text into bytes to compare. Both choose between amount
 * and text by asking IsMoneyColumn about the current sort column. Only LVCompareFunc applies the
 * direction; a key is the same for ascending and descending.
 */
#include "app/desktop/LListViewSorterMoneyAndTime.h"

#include "app/data/LProfile.h"
#include "llib/gen/LMoneyFormat.h"

#include <algorithm>
#include <cstdint>

namespace {
unsigned char FoldAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int Sign(long long value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}
} // namespace

int LListCompareTextIgnoringCase(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++x, ++y) {
        int difference = int(FoldAscii(*x)) - int(FoldAscii(*y));
        // The end of a shorter text is a zero byte that differs from the other's letter, so "ab"
        // sorts before "abc"; two ends together return 0.
        if (difference != 0 || *x == 0)
            return difference;
    }
}

void LListViewSorterMoneyAndTime::AddMoneyColumn(int column) {
    if (!IsMoneyColumn(column))
        m_moneyColumns.push_back(column);
}

bool LListViewSorterMoneyAndTime::IsMoneyColumn(int column) const {
    return std::find(m_moneyColumns.begin(), m_moneyColumns.end(), column) != m_moneyColumns.end();
}

int LListViewSorterMoneyAndTime::LVCompareFunc(LListViewSorter*, const char* a, const char* b) {
    int order = IsMoneyColumn(GetSortColumn()) ? CompareAmounts(a, b)
                                               : Sign(LListCompareTextIgnoringCase(a, b));
    return IsAscending() ? order : -order;
}

bool LListViewSorterMoneyAndTime::LVSortKey(const char* text, std::string& key) {
    key.assign(text ? text : "");
    if (!IsMoneyColumn(GetSortColumn())) {
        for (char& c : key)
            c = char(FoldAscii(static_cast<unsigned char>(c)));
        return true;
    }
    const LLocaleCurrencyProfile& currency = m_profile.GetCurrencyProfile();
    const bool hasAmount = text && LLocaleFormatCurrencyIsValid(currency, text);
    key.assign(1, hasAmount ? '\1' : '\0');
    if (!hasAmount)
        return true;
    // With the top bit flipped, -1 becomes 0x7fff...ff and 0 becomes 0x8000...00, so the negative
    // amount comes first when compared as unsigned bytes.
    const uint64_t biased =
        uint64_t(LLocaleFormatTextToCurrency(currency, text)) ^ (uint64_t(1) << 63);
    for (int shift = 56; shift >= 0; shift -= 8)
        key.push_back(char((biased >> shift) & 0xff));
    return true;
}

// A cell without a digit holds no amount; it sorts before every amount.
int LListViewSorterMoneyAndTime::CompareAmounts(const char* a, const char* b) const {
    const LLocaleCurrencyProfile& currency = m_profile.GetCurrencyProfile();
    bool hasA = a && LLocaleFormatCurrencyIsValid(currency, a);
    bool hasB = b && LLocaleFormatCurrencyIsValid(currency, b);
    // Exactly one cell has an amount here, so having one decides the order before either text is
    // converted.
    if (hasA != hasB)
        return hasA ? 1 : -1;
    if (!hasA)
        return 0;
    long long amountA = LLocaleFormatTextToCurrency(currency, a);
    long long amountB = LLocaleFormatTextToCurrency(currency, b);
    return amountA < amountB ? -1 : amountA > amountB ? 1 : 0;
}
