/*
 * Computes report amounts as exact ratios and rounds or truncates only in the last step, so that
 * no rounding error builds up.
 */
#include "app/data/LReportAmounts.h"

bool LQVCashShareRatio(long long paidInPeriod, long long base, long long& ratio) {
    if (base == 0) {
        ratio = kLCashShareScale;
        return true;
    }
    LMoneyRatio scaled =
        LMoneyRatio(paidInPeriod) * LMoneyRatio(kLCashShareScale) / LMoneyRatio(base);
    // Halves round away from zero: a negative share rounds as its size does.
    const bool negative = (paidInPeriod < 0) != (base < 0) && paidInPeriod != 0;
    if (negative)
        scaled = LMoneyRatio(0) - scaled;
    long long rounded = 0;
    if (!scaled.RoundHalfUp(rounded))
        return false;
    ratio = negative ? -rounded : rounded;
    return true;
}

bool LQVCashSharePart(long long amount, long long ratio, long long& part) {
    return (LMoneyRatio(amount) * LMoneyRatio(ratio) / LMoneyRatio(kLCashShareScale))
        .Truncate(part);
}

void LQVStockWorth::Add(long long unitValue, int digits, LQVDecimal quantity) {
    LMoneyRatio worth = LMoneyRatio(unitValue) * LMoneyRatio(quantity);
    // A value of 250 with 2 digits and a quantity of 3 adds 750 / 100, that is 7.5 major units.
    worth.DivideByPowerOfTen(digits);
    m_majorUnits += worth;
}

bool LQVStockWorth::GetMinorUnits(int currencyDigits, long long& amount) const {
    LMoneyRatio minor = m_majorUnits;
    for (int i = 0; i < currencyDigits; ++i)
        minor *= LMoneyRatio(10);
    return minor.RoundHalfUp(amount);
}
