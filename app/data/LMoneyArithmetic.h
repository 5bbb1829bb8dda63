#pragma once
// Money is a signed 64-bit count of minor units. Every sum that could leave that range is
// checked, and the roundings of doubles are range-checked before they become integers, so
// an amount too large is an error and never a wrapped total.

#include <climits>
#include <cmath>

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

// A whole-numbered double that is finite and within the 64-bit range.
[[nodiscard]] inline bool LMoneyFromWholeDouble(double value, long long& out) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (!(value >= -kTwoTo63 && value < kTwoTo63))
        return false;
    out = static_cast<long long>(value);
    return true;
}

// floor(value + 0.5): halves round up.
[[nodiscard]] inline bool LMoneyRoundHalfUp(double value, long long& out) {
    return LMoneyFromWholeDouble(std::floor(value + 0.5), out);
}

// Toward zero.
[[nodiscard]] inline bool LMoneyTruncate(double value, long long& out) {
    return LMoneyFromWholeDouble(std::trunc(value), out);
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
