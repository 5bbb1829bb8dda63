// The address-book import's rows and the customers made from them: the texts by the
// person's names, labels and order, and what an import keeps of an existing customer.
#include "app/data/LMacAddressBookEntry.h"

#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives the import tests a business to write customers into. The row test above the import ones is
// a plain TEST because building a row from an entry needs no stored data.
class LMacAddressBookEntryTest : public tallion_test::DocumentTest {};

// Fills the columns from the first one on and leaves the others as a new row has them, so
// Row({"Bare"}) is a row with a customer name alone. Pass no more texts than the row has columns.
LMacAddressBookRow Row(std::vector<std::string> texts) {
    LMacAddressBookRow row;
    for (size_t i = 0; i < texts.size(); ++i)
        row.texts[i] = texts[i];
    return row;
}

TEST(LMacAddressBookRowTest, TextsOfAPerson) {
    const std::string longName(300, 'x');
    // 山 takes three bytes in UTF-8, so this is 261 bytes and a cut at 259 would fall after the
    // first byte of the character. The row must end at 258 bytes instead of holding a broken
    // character.
    const std::string kanji = std::string(258, 'a') + "山";
    struct Case {
        const char* what;
        LMacAddressBookEntry entry;
        std::vector<std::string> texts;
    };
    // The expected texts stand in column order: customer name, full name, first name, phone,
    // e-mail. The full name is first name, space, last name, so a person with only the first name
    // "a" gives "a " with the space kept, while no names at all give an empty text and not a lone
    // space.
    const Case cases[] = {
        {"organisation named",
         {"太郎", "山田", "山田商店", {}, {}},
         {"山田商店", "太郎 山田", "太郎", "", ""}},
        {"no organisation: the first name",
         {"花子", "佐藤", "", {}, {}},
         {"花子", "花子 佐藤", "花子", "", ""}},
        {"no names at all", {"", "", "", {}, {}}, {"", "", "", "", ""}},
        {"home e-mail before work, first of each; first work phone",
         {"A",
          "B",
          "C",
          {{"work", "w1@x.jp"}, {"other", "o@x.jp"}, {"home", "h1@x.jp"}, {"home", "h2@x.jp"}},
          {{"home", "03-1"}, {"work", "03-2"}, {"work", "03-3"}}},
         {"C", "A B", "A", "03-2", "h1@x.jp"}},
        {"work e-mail alone",
         {"A", "B", "C", {{"work", "w@x.jp"}}, {{"mobile", "090"}}},
         {"C", "A B", "A", "", "w@x.jp"}},
        {"cut at 259 bytes at a whole character",
         {"a", "", longName, {}, {}},
         {std::string(259, 'x'), "a ", "a", "", ""}},
        {"a character across the cut is left out",
         {"a", "", kanji, {}, {}},
         {std::string(258, 'a'), "a ", "a", "", ""}},
    };
    for (const Case& c : cases) {
        const LMacAddressBookRow row = LMacAddressBookRowOf(c.entry);
        for (int i = 0; i < kLMacAddressBookColCount; ++i)
            EXPECT_EQ(row.texts[i], c.texts[i]) << c.what << " column " << i;
    }
}

TEST_F(LMacAddressBookEntryTest, ImportCreatesOrUpdatesTheCustomer) {
    // The record has a value in each field the import can write, plus Address and Balance, which
    // it must leave alone.
    MakeRecord("Customers", "山田商店",
               {{"Contact", "旧担当"},
                {"ContactFirst", "旧"},
                {"Phone", "03-0000"},
                {"Email", "old@x.jp"},
                {"Address", "東京都"},
                {"Balance", "500"}});
    EXPECT_EQ(LMacAddressBookImportRow(Profile(), Row({"山田商店", "太郎 山田", "太郎", "", ""})),
              kLMacAddressBookImported);
    EXPECT_EQ(Field("Customers", "山田商店", "Contact"), "太郎 山田");
    EXPECT_EQ(Field("Customers", "山田商店", "ContactFirst"), "太郎");
    EXPECT_EQ(Field("Customers", "山田商店", "Phone"), "03-0000") << "an empty value keeps it";
    EXPECT_EQ(Field("Customers", "山田商店", "Email"), "old@x.jp");
    EXPECT_EQ(Field("Customers", "山田商店", "Address"), "東京都");
    EXPECT_EQ(Field("Customers", "山田商店", "Balance"), "500");

    // No customer 花子 exists yet, so this row takes the creating path; Balance then reads "(none)"
    // because new records get no default for it.
    EXPECT_EQ(
        LMacAddressBookImportRow(Profile(), Row({"花子", "花子 佐藤", "花子", "03-2", "h@x.jp"})),
        kLMacAddressBookImported);
    EXPECT_EQ(Field("Customers", "花子", "Email"), "h@x.jp");
    EXPECT_EQ(Field("Customers", "花子", "Balance"), "(none)") << "nothing else is written";
    EXPECT_EQ(LMacAddressBookImportRow(Profile(), Row({"Bare"})), kLMacAddressBookImported);
    EXPECT_TRUE(List("Customers").TestRecordExists("Bare"));
    // Names differ in case: another customer.
    EXPECT_EQ(LMacAddressBookImportRow(Profile(), Row({"bare", "x y"})), kLMacAddressBookImported);
    // The first customer was made without a contact; a contact here would mean that the row for
    // "bare" had updated "Bare".
    EXPECT_EQ(Field("Customers", "Bare", "Contact"), "(none)");
    EXPECT_EQ(Field("Customers", "bare", "Contact"), "x y");
}

TEST_F(LMacAddressBookEntryTest, NamesThatMakeNoKeyAreRefused) {
    EXPECT_EQ(LMacAddressBookImportRow(Profile(), Row({"", "太郎 山田"})), kLMacAddressBookNoName);
    // 90 kanji fit 259 bytes but not a file name once encoded.
    std::string longName;
    // 80 characters of three bytes are 240 bytes, which is under the 259 a row text can hold, so
    // the refusal comes from the length of the key and not from the row.
    for (int i = 0; i < 80; ++i)
        longName += "山";
    EXPECT_EQ(LMacAddressBookImportRow(Profile(), Row({longName, "a b"})),
              kLMacAddressBookNameTooLong);
    // A refused row must leave no file behind, not even an empty record.
    EXPECT_EQ(tallion_test::ListFolder(SharedFolder() + "/Customers"), std::vector<std::string>{});
}

} // namespace
