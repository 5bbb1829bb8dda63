#pragma once
// Money is a signed 64-bit count of minor units. Every sum that could leave that range is
// checked, so an amount too large is an error and never a wrapped total. Amounts computed
// from quantities, percentages and rates are exact: the stored decimal texts are read as
// decimals (LQVDecimal), the computation runs on exact fractions (LMoneyRatio) and is
// rounded once at its end; no binary floating point lies between the stored text and the
// rounded amount.

#include <climits>
#include <concepts>

// Percentages are hundredths.
inline constexpr long long kLPercent = 100;

// Each answers false, leaving the target as it was, when the result would not fit.
[[nodiscard]] inline bool LMoneyAdd(long long& sum, long long value) {
    long long result;
    if (__builtin_add_overflow(sum, value, &result))
        return false;
    sum = result;
    return true;
}

[[nodiscard]] inline bool LMoneySubtract(long long& difference, long long value) {
    long long result;
    if (__builtin_sub_overflow(difference, value, &result))
        return false;
    difference = result;
    return true;
}

[[nodiscard]] inline bool LMoneyNegate(long long value, long long& out) {
    return !__builtin_sub_overflow(0LL, value, &out);
}

// Sums of stored amounts that nothing can refuse (what a list of allocations adds up to)
// stop at the ends of the range instead of wrapping.
[[nodiscard]] inline long long LMoneyAddSaturated(long long sum, long long value) {
    long long result;
    if (!__builtin_add_overflow(sum, value, &result))
        return result;
    return value > 0 ? LLONG_MAX : LLONG_MIN;
}

[[nodiscard]] inline long long LMoneySubtractSaturated(long long difference, long long value) {
    long long result;
    if (!__builtin_sub_overflow(difference, value, &result))
        return result;
    return value < 0 ? LLONG_MAX : LLONG_MIN;
}

[[nodiscard]] inline long long LMoneyAbsSaturated(long long value) {
    return value == LLONG_MIN ? LLONG_MAX : (value < 0 ? -value : value);
}

// A stored decimal number exactly: units times 10^-decimals. A text whose digits do not
// fit 64 bits gives an invalid number, which fails every computation it enters.
struct LQVDecimal {
    long long units = 0;
    int decimals = 0;
    bool valid = true;

    constexpr LQVDecimal() = default;
    template <std::integral Whole>
    constexpr explicit LQVDecimal(Whole whole) : units(whole) {}
    constexpr LQVDecimal(long long value, int places) : units(value), decimals(places) {}
    // A binary fraction is never taken for an exact number.
    template <std::floating_point Binary>
    LQVDecimal(Binary) = delete;

    bool IsZero() const { return valid && units == 0; }
    // Whether a rate or percentage is to be applied: above 0, or invalid, so that the
    // computation fails instead of leaving it out.
    bool Applies() const { return !valid || units > 0; }
};

// Whether two decimals are the same number ("12.3" and "12.300"); false when either is
// invalid.
bool LQVDecimalSame(LQVDecimal a, LQVDecimal b);

// A record number text as ttofl reads it ("." the point, at most six decimals), exactly:
// "9.975" is 9975 thousandths.
LQVDecimal LQVDecimalFromText(const char* text);

// An exact fraction of 128-bit integers on which an amount is computed. A step whose
// result would not fit marks the fraction failed, and every later step keeps it failed, so
// a computation is checked once, where it is rounded.
class LMoneyRatio {
public:
    LMoneyRatio() = default;
    constexpr explicit LMoneyRatio(long long whole) : m_num(whole) {}
    explicit LMoneyRatio(LQVDecimal decimal);

    LMoneyRatio& operator*=(const LMoneyRatio& other);
    LMoneyRatio& operator/=(const LMoneyRatio& other);
    LMoneyRatio& operator+=(const LMoneyRatio& other);
    LMoneyRatio& operator-=(const LMoneyRatio& other);
    // Divides by 10^exponent (exponent >= 0).
    LMoneyRatio& DivideByPowerOfTen(int exponent);

    // floor(value + 1/2): halves round up (toward plus infinity).
    [[nodiscard]] bool RoundHalfUp(long long& out) const;
    // Toward zero.
    [[nodiscard]] bool Truncate(long long& out) const;

private:
    void Reduce();
    void Fail();

    __int128 m_num = 0;
    __int128 m_den = 1;
    bool m_bFailed = false;
};

inline LMoneyRatio operator*(LMoneyRatio left, const LMoneyRatio& right) {
    return left *= right;
}
inline LMoneyRatio operator/(LMoneyRatio left, const LMoneyRatio& right) {
    return left /= right;
}
inline LMoneyRatio operator+(LMoneyRatio left, const LMoneyRatio& right) {
    return left += right;
}
inline LMoneyRatio operator-(LMoneyRatio left, const LMoneyRatio& right) {
    return left -= right;
}
