/*
 * Calculates with decimal numbers exactly, as reduced fractions of 128-bit integers, and rounds
 * only when a 64-bit result is asked for. A text becomes an LQVDecimal, which LMoneyRatio takes as
 * units over a power of ten. An invalid number, a zero divisor or an overflow marks the ratio as
 * failed, and later operations carry the mark along. A chain of steps therefore needs one check,
 * at RoundHalfUp or Truncate.
 */
#include "app/data/LMoneyArithmetic.h"

#include "llib/gen/LNumberFormat.h"

#include <climits>
#include <utility>

namespace {

// 10^38 is the largest power of ten in a signed 128-bit integer.
constexpr int kLargestPowerOfTen = 38;

__int128 Absolute(__int128 value) {
    return value < 0 ? -value : value;
}

// Euclid's method: 12 and 18 become 18 and 12, then 12 and 6, then 6 and 0, giving 6. The result
// is 0 only when both are 0.
__int128 GreatestCommonDivisor(__int128 a, __int128 b) {
    a = Absolute(a);
    b = Absolute(b);
    while (b != 0) {
        __int128 rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// Rounds toward minus infinity.
__int128 FloorDivide(__int128 num, __int128 den) {
    __int128 quotient = num / den;
    // Division in C++ drops the fraction toward zero, so an inexact negative result is one too
    // high: -7 / 2 gives -3 and is lowered to -4.
    if ((num % den != 0) && ((num < 0) != (den < 0)))
        --quotient;
    return quotient;
}

// out is written only when the value fits.
bool FitsMoney(__int128 value, long long& out) {
    if (value > LLONG_MAX || value < LLONG_MIN)
        return false;
    out = static_cast<long long>(value);
    return true;
}

} // namespace

bool LQVDecimalSame(LQVDecimal a, LQVDecimal b) {
    if (!a.valid || !b.valid)
        return false;
    // The number with fewer decimals is the one scaled up, since that is exact: 1.5 is 15 with 1
    // decimal, becomes 150, and equals 1.50.
    if (a.decimals > b.decimals)
        std::swap(a, b);
    // Scaled up only while it can still equal a 64-bit number, so any count of decimals is
    // safe.
    __int128 scaled = a.units;
    for (int d = a.decimals; d < b.decimals && scaled != 0; ++d) {
        if (scaled > LLONG_MAX || scaled < LLONG_MIN)
            return false;
        scaled *= 10;
    }
    return scaled == b.units;
}

LQVDecimal LQVDecimalFromText(const char* text) {
    long long units = 0;
    int decimals = 0;
    LQVDecimal number;
    if (ttodecimal(text, units, decimals))
        number = LQVDecimal(units, decimals);
    else
        number.valid = false;
    return number;
}

LMoneyRatio::LMoneyRatio(LQVDecimal decimal) : m_num(decimal.units) {
    // 10.50 arrives as 1050 units with 2 decimals and becomes 1050/100, reduced to 21/2.
    if (!decimal.valid)
        Fail();
    else
        DivideByPowerOfTen(decimal.decimals);
}

void LMoneyRatio::Fail() {
    m_bFailed = true;
    // 0/1 keeps the denominator usable, but only m_bFailed tells a failure from a true zero.
    m_num = 0;
    m_den = 1;
}

void LMoneyRatio::Reduce() {
    // The sign belongs in the numerator; RoundHalfUp needs a positive denominator to add its half
    // in the right direction.
    if (m_den < 0) {
        m_num = -m_num;
        m_den = -m_den;
    }
    __int128 divisor = GreatestCommonDivisor(m_num, m_den);
    if (divisor > 1) {
        m_num /= divisor;
        m_den /= divisor;
    }
}

LMoneyRatio& LMoneyRatio::operator*=(const LMoneyRatio& other) {
    if (m_bFailed || other.m_bFailed) {
        Fail();
        return *this;
    }
    // Cross-reduced first, so that the products stay as small as they can.
    __int128 a = GreatestCommonDivisor(m_num, other.m_den);
    __int128 b = GreatestCommonDivisor(other.m_num, m_den);
    if (a == 0)
        a = 1;
    if (b == 0)
        b = 1;
    // Computed aside, so this ratio stays whole until both products are known to fit, and other
    // may be this same ratio.
    __int128 num, den;
    if (__builtin_mul_overflow(m_num / a, other.m_num / b, &num) ||
        __builtin_mul_overflow(m_den / b, other.m_den / a, &den)) {
        Fail();
        return *this;
    }
    m_num = num;
    m_den = den;
    Reduce();
    return *this;
}

LMoneyRatio& LMoneyRatio::operator/=(const LMoneyRatio& other) {
    if (other.m_bFailed || other.m_num == 0) {
        Fail();
        return *this;
    }
    LMoneyRatio inverse;
    inverse.m_num = other.m_den;
    inverse.m_den = other.m_num;
    // Swapping can leave a negative denominator: dividing by -2/3 gives 3/-2, which becomes -3/2.
    // A failed left side is caught by the multiplication.
    inverse.Reduce();
    return *this *= inverse;
}

LMoneyRatio& LMoneyRatio::operator+=(const LMoneyRatio& other) {
    if (m_bFailed || other.m_bFailed) {
        Fail();
        return *this;
    }
    // 1/4 + 1/6 gives (6 + 4)/24, reduced to 5/12.
    __int128 left, right, num, den;
    if (__builtin_mul_overflow(m_num, other.m_den, &left) ||
        __builtin_mul_overflow(other.m_num, m_den, &right) ||
        __builtin_add_overflow(left, right, &num) ||
        __builtin_mul_overflow(m_den, other.m_den, &den)) {
        Fail();
        return *this;
    }
    m_num = num;
    m_den = den;
    Reduce();
    return *this;
}

LMoneyRatio& LMoneyRatio::operator-=(const LMoneyRatio& other) {
    LMoneyRatio negated = other;
    // The copy keeps other's failed mark, so the addition still sees it.
    negated.m_num = -negated.m_num;
    return *this += negated;
}

LMoneyRatio& LMoneyRatio::DivideByPowerOfTen(int exponent) {
    if (m_bFailed || exponent <= 0)
        return *this;
    if (exponent > kLargestPowerOfTen) {
        // Any value of 128 bits divided by more than 10^38 lies strictly between -1/2 and
        // 1/2, so it rounds and truncates to 0.
        m_num = 0;
        m_den = 1;
        return *this;
    }
    __int128 power = 1;
    for (int k = 0; k < exponent; ++k)
        power *= 10;
    LMoneyRatio divisor;
    divisor.m_num = power;
    return *this /= divisor;
}

bool LMoneyRatio::RoundHalfUp(long long& out) const {
    __int128 twice, sum, twiceDen;
    if (m_bFailed || __builtin_mul_overflow(m_num, 2, &twice) ||
        __builtin_add_overflow(twice, m_den, &sum) || __builtin_mul_overflow(m_den, 2, &twiceDen))
        return false;
    // Adds one half and rounds down, as (2 * num + den) / (2 * den). 5/2 gives 12/4 = 3, and -5/2
    // gives -8/4 = -2, so halves go toward plus infinity.
    return FitsMoney(FloorDivide(sum, twiceDen), out);
}

bool LMoneyRatio::Truncate(long long& out) const {
    // The fraction is dropped toward zero, so -7/2 gives -3. On false, out is unchanged.
    return !m_bFailed && FitsMoney(m_num / m_den, out);
}
