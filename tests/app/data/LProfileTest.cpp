/*
 * Checks how a profile opens a business folder: what it seeds into the "Misc" records, which
 * stored options it reads back, and how it switches and reopens folders. The fixture's profile is
 * opened by the first Profile() call of a test, so a locale or files that should influence the
 * opening are set up before that call. Later edits go through an option record and take effect on
 * the profile's formats with Reload(). Tests then compare the stored fields and files with the
 * formats held in memory, because the two can differ, as with clamped digits or cut symbols.
 */
#include "app/data/LProfile.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LCustomer.h"
#include "app/data/LOptionRecord.h"
#include "llib/gen/LFolderSnapshotCache.h"
#include "tests/app/data/LDataTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

using tallion_test::FieldList;
using tallion_test::ListFolder;
using tallion_test::ReadFileBytes;
using tallion_test::StagingFolders;
using tallion_test::WriteFileBytes;

// Shared by the invoice, order and quote records; receipts, credit notes and packing slips have
// notes of their own, while the footer below is common to all six.
constexpr const char* kPaymentNotes =
    "お支払い方法についてのご質問は弊社までお問い合わせください。";
constexpr const char* kThanks = "ご利用ありがとうございます";

class LProfileTest : public tallion_test::BusinessTest {
protected:
    // Expects the formats read when the options record names none: dollars with two digits,
    // whatever the locale. A business that carries the seeding mark but no formats ends up here,
    // not with the yen that seeding would store.
    void ExpectDefaultFormats() {
        const LLocaleCurrencyProfile& currency = Profile().GetCurrencyProfile();
        EXPECT_STREQ(currency.szCurrencySymbol, "$");
        EXPECT_EQ(currency.iSymbolPosition, 0);
        EXPECT_EQ(currency.iCurrencyDigits, 2);
        EXPECT_STREQ(currency.szDecimalSeparator, ".");
        EXPECT_STREQ(currency.szGroupingSeparator, ",");
    }
    std::string MiscFile(const char* key) { return SharedFolder() + "/Misc/" + key + ".dat"; }
    // Changes one option and makes the profile read it. The inner block ends the record's life
    // before Reload(), so the reload does not run while the record is still open with the change.
    // References to the formats should be fetched again afterwards, as the callers do.
    void SetOptionsField(const char* field, const char* value) {
        {
            LRecord options;
            LOptionRecordOpen(Profile(), options, "Options");
            options.SetString(field, value);
        }
        Profile().Reload();
    }
};

TEST_F(LProfileTest, NewBusinessIsSeededWithExactOptionRecords) {
    LProfile& profile = Profile();
    const LLocaleCurrencyProfile& currency = profile.GetCurrencyProfile();
    EXPECT_STREQ(currency.szCurrencySymbol, "￥");
    EXPECT_EQ(currency.iCurrencyDigits, 0);
    EXPECT_EQ(profile.GetMeasurementUnits().iInches, 1);
    EXPECT_STREQ(profile.GetDatabaseName(), SharedFolder().c_str());

    // Every list folder of the business, the held ones and "Misc".
    for (const char* list : {"Invoices", "InvoicesRecurring", "InvoicesDrafts", "Orders",
                             "OrdersRecurring", "OrdersDrafts", "Quotes", "QuotesDrafts",
                             "CreditNotes", "CreditNotesDrafts", "SalesPerson", "Misc"}) {
        struct stat status;
        EXPECT_EQ(stat((SharedFolder() + "/" + list).c_str(), &status), 0) << list;
    }
    // The folder listing is compared whole, so a record that seeding adds or drops fails here even
    // if each record checked below is right.
    EXPECT_EQ(ListFolder(SharedFolder() + "/Misc"),
              (std::vector<std::string>{"Company.dat", "CreditNote.dat", "Invoice.dat",
                                        "Options.dat", "Order.dat", "PackingSlip.dat", "Quote.dat",
                                        "Receipt.dat", "Tax.dat"}));

    // The fields are compared in stored order, with "Init" last. That field is the mark of a
    // seeded business: with it the stored values are taken as they are, without it the next load
    // seeds again.
    EXPECT_EQ(Fields("Misc", "Options"), (FieldList{{"CurrencyType", "JPY"},
                                                    {"CurrencySymbol", "￥"},
                                                    {"CurrencyOrder", "0"},
                                                    {"CurrencyDigits", "0"},
                                                    {"DecimalSymbol", "."},
                                                    {"ThousandsSymbol", ","},
                                                    {"MeasurementUnits", "0"},
                                                    {"CountryCode", "JP"},
                                                    {"SalesTaxLabel", "消費税"},
                                                    {"PaperSize", "0"},
                                                    {"Init", "1"}}));
    // "TaxCombined1" is expected as a stored field with empty text, which is not the same as a
    // field that is absent.
    EXPECT_EQ(Fields("Misc", "Tax"), (FieldList{{"TaxName1", "消費税"},
                                                {"TaxRate1", "10.000000/0.000000/0"},
                                                {"TaxCombined1", ""},
                                                {"TaxSystem", "1"},
                                                {"DefaultRate", "1"},
                                                {"TaxInclusive", "0"}}));
    EXPECT_EQ(
        Fields("Misc", "Company"),
        (FieldList{{"PaymentMethodsList", "現金,小切手,クレジットカード,銀行振込み,その他"}}));
    FieldList paymentNotes{{"NotesText", kPaymentNotes}, {"FooterText", kThanks}};
    EXPECT_EQ(Fields("Misc", "Invoice"), paymentNotes);
    EXPECT_EQ(Fields("Misc", "Order"), paymentNotes);
    EXPECT_EQ(Fields("Misc", "Quote"), paymentNotes);
    EXPECT_EQ(Fields("Misc", "Receipt"),
              (FieldList{{"NotesText",
                          "この領収書に関する詳細につきましては、弊社までお問い合わせください。"},
                         {"FooterText", kThanks}}));
    EXPECT_EQ(Fields("Misc", "CreditNote"),
              (FieldList{
                  {"NotesText", "この貸方票に関するご質問は弊社までお気軽にお問い合わせください。"},
                  {"FooterText", kThanks}}));
    EXPECT_EQ(Fields("Misc", "PackingSlip"),
              (FieldList{{"NotesText", "梱包明細書に関するご質問は弊社までご連絡ください。"},
                         {"FooterText", kThanks}}));
}

TEST_F(LProfileTest, RegionalSeedingFollowsTheSystemCountry) {
    // Must come before the first Profile(), since the country is taken while the new business is
    // seeded.
    UseLocale("en_US.UTF-8");
    Profile();
    // No tax table for the US: the "Tax" record is never written.
    struct stat status;
    EXPECT_NE(stat(MiscFile("Tax").c_str(), &status), 0);
    FieldList options = Fields("Misc", "Options");
    // A missing field yields "(none)", so a failure tells it apart from a field stored empty.
    auto value = [&options](const std::string& name) {
        for (const auto& [field, text] : options)
            if (field == name)
                return text;
        return std::string("(none)");
    };
    EXPECT_EQ(value("CountryCode"), "US");
    EXPECT_EQ(value("CurrencyType"), "USD");
    EXPECT_EQ(value("PaperSize"), "1");
    // US units: lengths stay in inches.
    EXPECT_EQ(value("MeasurementUnits"), "1");
}

TEST_F(LProfileTest, SeededBusinessIsReadWithoutWriting) {
    std::string misc = SharedFolder() + "/Misc";
    std::filesystem::create_directories(misc);
    // The mark alone, with no formats and no other records. Opening must neither fill in the
    // missing fields nor create the other "Misc" files, which the folder listing and the unchanged
    // bytes below prove.
    WriteFileBytes(MiscFile("Options"), "Init=1");
    Profile();
    ExpectDefaultFormats();
    EXPECT_EQ(Profile().GetMeasurementUnits().iInches, 1);
    EXPECT_EQ(ListFolder(misc), std::vector<std::string>{"Options.dat"});
    EXPECT_EQ(ReadFileBytes(MiscFile("Options")), "Init=1");
}

TEST_F(LProfileTest, StoredFormatsAreReadAndSymbolsCutToTenBytes) {
    struct Case {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"ABCDEFGHIJKL", "ABCDEFGHIJ"},
        // Four three-byte characters: the fourth would end past byte 10.
        {"€€€€", "€€€"},
        // Stored empty stays empty once the business is seeded.
        {"", ""},
    };
    // The values differ from the defaults in ExpectDefaultFormats(), for example order 1 against 0
    // and swapped separators, so a profile that fell back to defaults could not pass. The mark
    // from the first opening stays in the record, which is why the empty symbol of the last case
    // is not replaced.
    for (const Case& c : cases) {
        LRecord options;
        LOptionRecordOpen(Profile(), options, "Options");
        options.SetString("CurrencySymbol", c.stored);
        options.SetString("CurrencyOrder", "1");
        options.SetString("CurrencyDigits", "0");
        options.SetString("DecimalSymbol", ",");
        options.SetString("ThousandsSymbol", ".");
        options.SetString("MeasurementUnits", "0");
        // Done with the record before the reload; here it stands in for the closing block used in
        // SetOptionsField().
        options.Invalidate();
        Profile().Reload();
        const LLocaleCurrencyProfile& currency = Profile().GetCurrencyProfile();
        EXPECT_STREQ(currency.szCurrencySymbol, c.expected) << c.stored;
        EXPECT_EQ(currency.iSymbolPosition, 1);
        EXPECT_EQ(currency.iCurrencyDigits, 0);
        EXPECT_STREQ(currency.szDecimalSeparator, ",");
        EXPECT_STREQ(currency.szGroupingSeparator, ".");
        EXPECT_EQ(Profile().GetMeasurementUnits().iInches, 0);
    }
}

// Seeding a second time overwrites the notes it owns, even edited ones, but leaves fields it does
// not know, such as "Title". Currency formats are treated differently: only an empty or missing
// one is filled in, as the symbol here and the kept formats in a later test show.
TEST_F(LProfileTest, DeletingTheMarkSeedsAgainOverSeededFields) {
    Profile();
    {
        LRecord invoice, options;
        LOptionRecordOpen(Profile(), invoice, "Invoice");
        invoice.SetString("NotesText", "changed");
        invoice.SetString("Title", "kept");
        LOptionRecordOpen(Profile(), options, "Options");
        options.DeleteField("Init");
        options.SetString("CurrencySymbol", "");
    }
    Profile().Reload();
    FieldList invoice = Fields("Misc", "Invoice");
    EXPECT_EQ(
        invoice,
        (FieldList{{"NotesText", kPaymentNotes}, {"FooterText", kThanks}, {"Title", "kept"}}));
    // An empty stored symbol takes the locale's when the business is seeded.
    EXPECT_STREQ(Profile().GetCurrencyProfile().szCurrencySymbol, "￥");
}

// A new business writes money in the currency its locale names, yen where it names none;
// the locale's own formats win where its currency is that one.
TEST_F(LProfileTest, NewBusinessCurrencyFollowsTheLocale) {
    // The price shows the formats working together. With 0 digits, 5000000 minor units are
    // 5,000,000 whole ones; with 2 digits they are 50,000.00. Order 1 puts the symbol after the
    // amount, as in the euro case. The two yen rows differ only in the symbol: the Japanese locale
    // supplies the full-width sign, while the C locale names no currency and gets the fallback
    // sign.
    struct Case {
        const char* locale;
        const char* type;
        const char* symbol;
        const char* order;
        const char* digits;
        const char* decimal;
        const char* grouping;
        const char* price; // 5000000 minor units as the business writes them
    } cases[] = {
        {"ja_JP.UTF-8", "JPY", "￥", "0", "0", ".", ",", "￥5,000,000"},
        {"C.UTF-8", "JPY", "¥", "0", "0", ".", ",", "¥5,000,000"},
        {"en_US.UTF-8", "USD", "$", "0", "2", ".", ",", "$50,000.00"},
        {"de_DE.UTF-8", "EUR", "€", "1", "2", ",", ".", "50.000,00€"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        UseLocale(c.locale);
        // A new business of its own for each locale.
        Profile().SetDatabaseName((SharedFolder() + "/MultiBus/" + c.locale).c_str());
        EXPECT_EQ(Field("Misc", "Options", "CurrencyType"), c.type);
        EXPECT_EQ(Field("Misc", "Options", "CurrencySymbol"), c.symbol);
        EXPECT_EQ(Field("Misc", "Options", "CurrencyOrder"), c.order);
        EXPECT_EQ(Field("Misc", "Options", "CurrencyDigits"), c.digits);
        EXPECT_EQ(Field("Misc", "Options", "DecimalSymbol"), c.decimal);
        EXPECT_EQ(Field("Misc", "Options", "ThousandsSymbol"), c.grouping);
        char text[kLFixedBufferSize];
        LFormatPriceCurrencyToTextExtraDigits(Profile().GetCurrencyProfile(), 5000000, text, "",
                                              std::stoul(c.digits), false, true, true);
        EXPECT_STREQ(text, c.price);
    }
}

TEST_F(LProfileTest, StoredFormatsOfABusinessAreKeptAndDigitsClamped) {
    // Formats stored before the first use stay; only the missing ones are seeded.
    std::filesystem::create_directories(SharedFolder() + "/Misc");
    // There is no "Init" here, so opening does seed. "%24" is the escaped dollar sign, read back
    // below as "US$", and the absent "CurrencyOrder" is filled in from the locale.
    WriteFileBytes(MiscFile("Options"), "CurrencySymbol=US%24&CurrencyDigits=3");
    Profile();
    EXPECT_EQ(Field("Misc", "Options", "CurrencySymbol"), "US$");
    EXPECT_EQ(Field("Misc", "Options", "CurrencyDigits"), "3");
    EXPECT_EQ(Field("Misc", "Options", "CurrencyOrder"), "0");
    // Digits that would overflow an amount's power of ten, or are negative, are clamped.
    for (const auto& [stored, read] : {std::pair{"19", 18}, {"-1", 0}, {"2147483647", 18}}) {
        SetOptionsField("CurrencyDigits", stored);
        EXPECT_EQ(Profile().GetCurrencyProfile().iCurrencyDigits, read) << stored;
    }
}

TEST_F(LProfileTest, SetDatabaseNameSwitchesFoldersAndKeepsPreviewRecords) {
    LProfile& profile = Profile();
    LRecord preview;
    // Preview records belong to the profile's temporary storage and not to a business folder, so
    // the count of 1 must survive the switch below.
    ASSERT_TRUE(profile.GetInvoiceTempStorage().CreateNewRecord(preview, "P1"));
    preview.Invalidate();

    std::string second = SharedFolder() + "/MultiBus/1";
    profile.SetDatabaseName(second.c_str());
    EXPECT_STREQ(profile.GetDatabaseName(), second.c_str());
    EXPECT_STREQ(profile.GetInvoices().GetListFolder(), (second + "/Invoices").c_str());
    // The mark being the last field shows that the switch also seeded the second business.
    EXPECT_EQ(Fields("Misc", "Options").back(), (std::pair<std::string, std::string>{"Init", "1"}));
    EXPECT_EQ(profile.GetInvoiceTempStorage().GetCount(), 1u);

    // Both an empty and a null name lead back to the shared folder. The cast gives the two list
    // elements one type, without which the loop would not compile.
    for (const char* name : {"", static_cast<const char*>(nullptr)}) {
        // Moves away first, so that each name has a real switch to undo; otherwise the second pass
        // would start in the shared folder already.
        profile.SetDatabaseName(second.c_str());
        profile.SetDatabaseName(name);
        EXPECT_STREQ(profile.GetDatabaseName(), SharedFolder().c_str());
        EXPECT_STREQ(profile.GetSalesPersons().GetListFolder(),
                     (SharedFolder() + "/SalesPerson").c_str());
    }
}

TEST_F(LProfileTest, IsEmptyCountsOnlyLoadableRecords) {
    LAppDataBaseList<LCustomer> customers(Profile(), kLListCustomers);
    EXPECT_TRUE(customers.IsEmpty());

    std::string folder = SharedFolder() + "/Customers";
    // A folder named like a record, and a file that is no record file.
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/Folder.dat").c_str(), 0700);
    WriteFileBytes(folder + "/note.txt", "a=1");
    EXPECT_TRUE(customers.IsEmpty());

    WriteFileBytes(folder + "/A.dat", "Name=A");
    EXPECT_FALSE(customers.IsEmpty());
    // Asking changes nothing.
    EXPECT_EQ(ReadFileBytes(folder + "/A.dat"), "Name=A");
}

// A business opened again sees what changed in its folder and beside it since it was last
// opened, however settled the folders' times are.
TEST_F(LProfileTest, ReopeningSeesRemovedListFoldersAndAbandonedStaging) {
    // Seeds the business first, so that the profiles opened in the loop find a complete folder to
    // reopen.
    Profile();
    tallion_test::SettledClockScope settledClock;
    // The second round removes the folder again after a reopening has restored it, so a state
    // remembered from the first round would be caught.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        LProfile opened;
        const std::string salesPersons = SharedFolder() + "/SalesPerson";
        ASSERT_TRUE(std::filesystem::is_directory(salesPersons));
        // rmdir() succeeds only on an empty folder, which holds here because the business has no
        // sales persons.
        ASSERT_EQ(rmdir(salesPersons.c_str()), 0);
        // Left by a unit that died before its commit: nobody holds it.
        ASSERT_EQ(
            mkdir((SharedFolder() + "/../.Shared.staging.dead" + std::to_string(round)).c_str(),
                  0700),
            0);
        // Exactly one staging folder shows that the opening itself left none behind, and that the
        // one just made is recognised by its name before the reopening has to remove it.
        ASSERT_EQ(StagingFolders(SharedFolder()), 1);
        LProfile reopened;
        EXPECT_TRUE(std::filesystem::is_directory(salesPersons));
        EXPECT_EQ(StagingFolders(SharedFolder()), 0);
    }
}

} // namespace
