#pragma once
// The amounts of the reports that are not stored in a record: the cash-basis share of an
// invoice's taxes and the worth of the stock. Exact, on LMoneyArithmetic.h, rounded once.

#include "app/data/LMoneyArithmetic.h"

// The share of an invoice's taxes counted in a period on the cash basis, as the integer
// r of r / kLCashShareScale: paid in the period over the base (1 when the base is 0),
// rounded to four decimals, halves away from zero. False when it does not fit.
inline constexpr long long kLCashShareScale = 10000;
[[nodiscard]] bool LQVCashShareRatio(long long paidInPeriod, long long base, long long& ratio);
// amount × ratio / kLCashShareScale, truncated toward zero.
[[nodiscard]] bool LQVCashSharePart(long long amount, long long ratio, long long& part);

// The worth of a stock: the sum of each item's unit value (in units of 10^-digits) times
// its quantity, exactly; rounded half up to minor currency units only when asked.
class LQVStockWorth {
public:
    void Add(long long unitValue, int digits, LQVDecimal quantity);
    // False when a step did not fit.
    [[nodiscard]] bool GetMinorUnits(int currencyDigits, long long& amount) const;

private:
    LMoneyRatio m_majorUnits;
};
