/*
 * Checks what the application assumes about a user from the system locale and from a chosen
 * country. The first two tests switch the system locale for each table row and read back the
 * country, the tax flag and the currency names. The last passes a country code straight to the
 * reset and reads the result from the option objects it filled and from the company record it
 * stored.
 */
#include "app/data/LRegionalDefaults.h"

#include "app/data/LCompanyOptions.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LTaxOptions.h"
#include "tests/app/data/LDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tallion_test::ScopedSystemLocale;

TEST(LRegionalDefaults, CountryOfTheSystemLocaleAndValueAddedTax) {
    struct Case {
        const char* locale;
        const char* country;
        bool vat;
    } cases[] = {
        {"ja_JP.UTF-8", "JP", true},
        {"en_US.UTF-8", "US", false},
        {"zh_HK.UTF-8", "HK", false},
        {"de_DE.UTF-8", "DE", true},
        // No country in the locale's name.
        {"C.UTF-8", "JP", true},
        {"C", "JP", true},
    };
    for (const Case& c : cases) {
        // The time zone stays Asia/Tokyo throughout, so the locale name is the only input that
        // differs between cases.
        ScopedSystemLocale locale(c.locale, "Asia/Tokyo");
        char country[kLFixedBufferSize];
        LGetLocationCountryISO3166(country);
        EXPECT_STREQ(country, c.country) << c.locale;
        EXPECT_EQ(IsVATApplicable(), c.vat) << c.locale;
    }
}

// The symbol has to match exactly: "¥ " with a trailing space gets the dollar names, as an empty
// symbol does. The country counts too: "¥" is 円 under ja_JP but 人民元 under zh_CN.
TEST(LRegionalDefaults, CurrencyNamesBySymbolAndCountry) {
    struct Case {
        const char* locale;
        const char* symbol;
        const char* name;
        const char* minor;
    } cases[] = {
        {"ja_JP.UTF-8", "$", "ドル", "セント"},
        {"ja_JP.UTF-8", "¥", "円", "銭"},
        {"ja_JP.UTF-8", "￥", "円", "銭"},
        {"ja_JP.UTF-8", "€", "ユーロ", "セント"},
        {"ja_JP.UTF-8", "£", "Pound", "Pence"},
        {"ja_JP.UTF-8", "¥ ", "ドル", "セント"},
        {"zh_CN.UTF-8", "¥", "人民元", ""},
        {"he_IL.UTF-8", "₪", "Shekel", "Agora"},
        {"en_PH.UTF-8", "₱", "Peso", "Sentimo"},
        {"en_US.UTF-8", "€", "ユーロ", "セント"},
        {"C", "", "ドル", "セント"},
    };
    for (const Case& c : cases) {
        ScopedSystemLocale locale(c.locale, "Asia/Tokyo");
        // Both buffers start as "x", so the empty minor name expected for zh_CN appears only if
        // the call really writes an empty string.
        char name[kLFixedBufferSize] = "x", minor[kLFixedBufferSize] = "x";
        LGetLocaleCurrencyFullName(c.symbol, name, minor);
        EXPECT_STREQ(name, c.name) << c.locale << " " << c.symbol;
        EXPECT_STREQ(minor, c.minor) << c.locale << " " << c.symbol;
    }
}

class LRegionalDefaultsTest : public tallion_test::BusinessTest {};

TEST_F(LRegionalDefaultsTest, ResetToACountry) {
    struct Case {
        const char* country;
        const char* invoiceTitle;
        const char* orderTitle;
        int paper;
        int rates;
    } cases[] = {
        {"AU", "タックスインボイス", "受注書", kLOptionsPaperA4, 1},
        {"US", "請求書", "注文書", kLOptionsPaperLetter, 0},
        {"CA", "請求書", "注文書", kLOptionsPaperLetter, 1},
        {"GB", "請求書", "注文書", kLOptionsPaperA4, 3},
    };
    for (const Case& c : cases) {
        LOptions options;
        LTaxOptions tax;
        LInvoiceOptions invoice;
        LOrderOptions order;
        // Legal is no case's expected size, so the paper check below can pass only if the reset
        // replaces it.
        options.SetPaperSize(kLOptionsPaperLegal);
        LOptionsSetRegionalDefaults(Profile(), c.country, options, tax, invoice, order);

        char text[kLFixedBufferSize];
        invoice.GetOptionText("Title", text);
        EXPECT_STREQ(text, c.invoiceTitle) << c.country;
        order.GetOptionText("Title", text);
        EXPECT_STREQ(text, c.orderTitle) << c.country;
        options.GetOptionText("SalesTaxLabel", text);
        EXPECT_STREQ(text, "消費税");
        EXPECT_EQ(options.GetPaperSize(), c.paper) << c.country;
        EXPECT_EQ(tax.GetOptionInt("TaxSystem"), c.rates) << c.country;

        // The company record is saved by the reset itself.
        LCompanyOptions company;
        // Opened from the data store into a fresh object, because the reset receives no company
        // object to fill.
        ASSERT_TRUE(LFileStoreListBase(Profile().GetDataStore(), "Misc").Open(company, "Company"));
        company.GetOptionText("PaymentMethodsList", text);
        EXPECT_STREQ(text, "現金,小切手,クレジットカード,銀行振込み,その他");
    }
}

} // namespace
