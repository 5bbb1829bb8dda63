/*
 * Runs the conversions of old data on a test business and compares the stored fields afterwards.
 * One moves salespeople from the user settings into records of the businesses; the other replaces
 * the "Invoice" field of credit notes by invoice numbers and amounts, and moves the invoice's paid
 * amount and the customer's balance with it. Both may run again on converted data, so the tests
 * repeat them and expect no second effect. After a killed run, the interrupted operation has to be
 * finished before the conversion is repeated.
 */
#include "app/data/LRecordMigrations.h"

#include "app/data/LDocumentLifeCycle.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Adds nothing to DocumentTest, which supplies the profile, the folder and the record helpers; the
// name of its own groups these tests.
class LRecordMigrationsTest : public tallion_test::DocumentTest {};

TEST_F(LRecordMigrationsTest, SalespeopleMoveFromTheSettingsIntoEveryBusiness) {
    ASSERT_TRUE(LUserSettingSetString("SalesPersonList", "Count", "2"));
    ASSERT_TRUE(LUserSettingSetString("SalesPersonList", "Item 1", "佐藤 A"));
    // An empty name must not become a record, yet its key has to leave the settings like the
    // others.
    ASSERT_TRUE(LUserSettingSetString("SalesPersonList", "Item 2", ""));
    const std::string multi = SharedFolder() + "/MultiBus";
    for (const char* folder : {"1", "2", "__MACOSX", ".hidden"})
        std::filesystem::create_directories(multi + "/" + folder);
    std::ofstream(multi + "/notes.txt") << "not a business";
    // The second business already has the salesperson, with a field of its own.
    LProfile& profile = Profile();
    // Records are made in the business the profile is on, so it moves to the second one for this
    // record and then to the first, where the conversion starts.
    profile.SetDatabaseName((multi + "/2").c_str());
    MakeRecord("SalesPerson", "佐藤 A", {{"Email", "a@example.com"}});
    profile.SetDatabaseName((multi + "/1").c_str());

    ConvertSalespeopleFromRegistry(profile);
    // The profile stays on the business it was on.
    EXPECT_EQ(profile.GetDatabaseName(), multi + "/1");
    for (const std::string& business : {SharedFolder(), multi + "/1", multi + "/2"}) {
        profile.SetDatabaseName(business.c_str());
        EXPECT_TRUE(profile.GetSalesPersons().TestRecordExists("佐藤 A")) << business;
        // A single entry shows both that the empty name made no record and that the second
        // business did not get a duplicate.
        EXPECT_EQ(tallion_test::ListFolder(business + "/SalesPerson").size(), 1u) << business;
    }
    // The loop above ended on the second business, so this reads its record: the conversion must
    // not overwrite a salesperson that exists.
    EXPECT_EQ(Fields("SalesPerson", "佐藤 A"),
              (tallion_test::FieldList{{"Email", "a@example.com"}}));
    for (const char* skipped : {"__MACOSX", ".hidden"})
        EXPECT_FALSE(std::filesystem::exists(multi + "/" + skipped + "/SalesPerson")) << skipped;
    for (const char* key : {"Count", "Item 1", "Item 2"})
        EXPECT_FALSE(LUserSettingTestExists("SalesPersonList", key)) << key;

    // Once converted there is nothing left to do.
    profile.SetDatabaseName(nullptr);
    // A deleted salesperson shows whether the second run does anything: had the settings kept the
    // name, it would come back.
    ASSERT_TRUE(profile.GetSalesPersons().Delete("佐藤 A"));
    ConvertSalespeopleFromRegistry(profile);
    EXPECT_FALSE(profile.GetSalesPersons().TestRecordExists("佐藤 A"));
}

TEST_F(LRecordMigrationsTest, CreditNotesLoseTheirOldInvoiceLink) {
    SetCurrencyDigits(0);
    MakeCustomer("A", 1000);
    MakeRecord("Invoices", "I", {{"Customer", "A"}, {"Total", "500"}, {"AmountPaid", "0"}});
    // The one credit note whose invoice exists. Its 200 goes to the paid amount of "I", and the
    // balance falls from 1000 to 800.
    MakeRecord("CreditNotes", "C1", {{"Customer", "A"}, {"Total", "200"}, {"Invoice", "I"}});
    // The invoice is gone, so the link is dropped without amounts, and these 100 must not lower
    // the balance.
    MakeRecord("CreditNotes", "C2", {{"Customer", "A"}, {"Total", "100"}, {"Invoice", "GONE"}});
    MakeRecord("CreditNotes", "C3", {{"Customer", "A"}, {"Total", "50"}});
    MakeRecord("CreditNotes", "C4", {{"Customer", "A"}, {"Total", "50"}, {"Invoice", ""}});

    UpdateCreditNoteRecords(Profile());
    EXPECT_EQ(Fields("CreditNotes", "C1"), (tallion_test::FieldList{{"Customer", "A"},
                                                                    {"Total", "200"},
                                                                    {"InvoiceAmounts", "\"200\""},
                                                                    {"InvoiceNumbers", "I"}}));
    EXPECT_EQ(Field("Invoices", "I", "AmountPaid"), "200");
    EXPECT_EQ(Field("Customers", "A", "Balance"), "800");
    // "(none)" stands for an absent field, so the empty link of C4 must be removed too, not just
    // left empty.
    for (const char* key : {"C2", "C4"})
        EXPECT_EQ(Field("CreditNotes", key, "Invoice"), "(none)") << key;
    EXPECT_EQ(Field("CreditNotes", "C2", "InvoiceAmounts"), "(none)");
    EXPECT_EQ(Fields("CreditNotes", "C3"),
              (tallion_test::FieldList{{"Customer", "A"}, {"Total", "50"}}));
}

// A writer killed while it converts credit notes: the conversion run again at the next start,
// after the interrupted one was finished, applies each credit note and moves the balance
// once. TALLION_KILL_ROUNDS sets the number of kills.
TEST_F(LRecordMigrationsTest, AKilledConversionMovesTheBalanceOnce) {
    const char* rounds = getenv("TALLION_KILL_ROUNDS");
    // Takes half of the number set, so 10 gives 5 rounds; unset, it runs 6. A text that is no
    // number gives 0, and the test then passes without a kill.
    int killCount = rounds ? atoi(rounds) / 2 : 6;
    constexpr int kEach = 3;
    SetCurrencyDigits(0);
    MakeCustomer("A", 100000);
    std::mt19937 random(17);
    for (int round = 0; round < killCount; ++round) {
        for (int i = 0; i < kEach; ++i) {
            // Keys go on from round to round: round 1 makes 3, 4 and 5, and the earlier records
            // stay in place.
            std::string key = std::to_string(round * kEach + i);
            std::string invoice = std::string("I").append(key);
            MakeRecord("Invoices", invoice.c_str(),
                       {{"Customer", "A"}, {"Total", "500"}, {"AmountPaid", "0"}});
            MakeRecord("CreditNotes", std::string("C").append(key).c_str(),
                       {{"Customer", "A"}, {"Total", "100"}, {"Invoice", invoice}});
        }
        ASSERT_TRUE(tallion_test::KillWriterDuringItsWork(random, 60000,
                                                          [&](int i) {
                                                              // The conversion runs on call 1 alone; call 0 passes
                                                              // without work.
                                                              if (i == 1)
                                                                  UpdateCreditNoteRecords(
                                                                      Profile());
                                                              return i < 2;
                                                          }))
            << "the writer failed in round " << round;
        // The kill may leave some notes converted, one halfway and others untouched. This
        // completes the one begun, and the conversion below takes those that still have their
        // link.
        LQVFinishInterruptedOperations(Profile());
        UpdateCreditNoteRecords(Profile());
        int converted = (round + 1) * kEach;
        // Starts from 0 again, so a note from an earlier round that was applied twice shows up as
        // 200 paid.
        for (int i = 0; i < converted; ++i) {
            std::string key = std::to_string(i);
            ASSERT_EQ(Field("CreditNotes", ("C" + key).c_str(), "Invoice"), "(none)");
            ASSERT_EQ(Field("Invoices", ("I" + key).c_str(), "AmountPaid"), "100") << key;
        }
        // Every converted note lowers the balance by 100: after the second round, 6 notes leave
        // 99400.
        ASSERT_EQ(Field("Customers", "A", "Balance"), std::to_string(100000 - 100 * converted))
            << "round " << round;
    }
}

} // namespace
