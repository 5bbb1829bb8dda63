// Typed amounts on a real business: every spelling of the yen a Japanese keyboard or web
// page gives, full-width digits and separators, and decimals the currency cannot hold
// refused with their own message instead of being cut off.
#include "app/data/LTypedAmount.h"

#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace tallion_test {
namespace {

class TypedAmountTest : public DocumentTest {};

TEST_F(TypedAmountTest, ReadsEveryYenSpellingAndRefusesDecimalsTheCurrencyCannotHold) {
    constexpr const char* kNoAmount = "no amount";
    struct Case {
        const char* symbol;
        const char* order; // "0": before the amount, "1": after
        int digits;
        const char* typed;
        long long amount; // -1: refused
        const char* refusal = kNoAmount;
    } cases[] = {
        {"￥", "0", 0, "¥2,000", 2000},
        {"￥", "0", 0, "￥2,000", 2000},
        {"￥", "0", 0, "¥1500", 1500},
        {"￥", "0", 0, "2,000円", -1},
        {"￥", "0", 0, "￥１，５００", 1500},
        {"￥", "0", 0, "1000.0", 1000},
        {"￥", "0", 0, "¥1,000.00", 1000},
        {"￥", "0", 0, "1000.5", -1, kLTypedAmountTooManyDecimals},
        {"￥", "0", 0, "¥１０００．５", -1, kLTypedAmountTooManyDecimals},
        {"￥", "0", 0, "-1000.5", -1, kLTypedAmountTooManyDecimals},
        {"￥", "0", 0, "¥￥2000", -1},
        {"￥", "0", 0, "¥12abc", -1},
        {"￥", "0", 0, "", -1},
        {"¥", "0", 0, "￥2,000", 2000},
        {"円", "1", 0, "¥2,000", 2000},
        {"円", "1", 0, "2,000円", 2000},
        {"€", "0", 0, "¥2000", -1},
        {"￥", "0", 2, "¥1,234.50", 123450},
        {"￥", "0", 2, "1.00", 100},
        {"￥", "0", 2, "1.005", -1, kLTypedAmountTooManyDecimals},
        {"￥", "0", 2, "1.0050", -1, kLTypedAmountTooManyDecimals},
        {"￥", "0", 3, "1.005", 1005},
        {"￥", "0", 3, "1.0050", 1005},
        {"￥", "0", 3, "1.0005", -1, kLTypedAmountTooManyDecimals},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " " + std::to_string(c.digits) + " " + c.typed);
        UseYen(c.symbol);
        SetOption("Options", "CurrencyOrder", c.order);
        SetCurrencyDigits(c.digits);
        long long amount = -1;
        EXPECT_EQ(LQVReadTypedAmount(Profile(), c.typed, amount), c.amount >= 0);
        EXPECT_EQ(amount, c.amount);
        if (c.amount < 0) {
            EXPECT_STREQ(LQVTypedAmountRefusal(Profile(), c.typed, kNoAmount), c.refusal);
        }
    }
}

} // namespace
} // namespace tallion_test
