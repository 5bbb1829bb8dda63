// The salesperson records: which names make a key, adding, and renames that never take
// over another salesperson's record.
#include "app/data/LSalesPersons.h"

#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LSalesPersonsTest : public tallion_test::DocumentTest {
protected:
    // Reads file names from the disk, so a test sees the exact spelling under which a record is
    // stored.
    std::vector<std::string> Stored() {
        return tallion_test::ListFolder(SharedFolder() + "/SalesPerson");
    }
};

TEST_F(LSalesPersonsTest, NamesThatMakeAKey) {
    std::string kanji;
    // One 佐 is three bytes in UTF-8, so 80 make 240. Written as %XX, each byte takes three
    // characters, 720 in all, which is why this name fails while 100 plain letters pass.
    for (int i = 0; i < 80; ++i)
        kanji += "佐";
    const std::pair<std::string, LSalesPersonNameCheck> cases[] = {
        {"佐藤 一郎", kLSalesPersonNameOk},
        {"A.B", kLSalesPersonNameOk},
        {"", kLSalesPersonNameEmpty},
        {"a/b", kLSalesPersonNameNotAFileName},
        {"..", kLSalesPersonNameNotAFileName},
        {"x..y", kLSalesPersonNameNotAFileName},
        {std::string(100, 'a'), kLSalesPersonNameOk},
        {std::string(259, 'a'), kLSalesPersonNameTooLong}, // its file path would not fit
        {std::string(300, 'a'), kLSalesPersonNameTooLong},
        {kanji, kLSalesPersonNameTooLong}, // 240 bytes, encoded three times as long
    };
    for (const auto& [name, check] : cases)
        EXPECT_EQ(LSalesPersonCheckName(Profile(), name.c_str()), check) << name;
    // EXPECT_STREQ tells a null pointer from an empty string, so an accepted name must give a real
    // empty text.
    EXPECT_STREQ(LSalesPersonNameCheckText(kLSalesPersonNameOk), "");
    EXPECT_STREQ(LSalesPersonNameCheckText(kLSalesPersonNameEmpty),
                 "営業担当者名を入力してください。");
}

TEST_F(LSalesPersonsTest, AddAndRename) {
    EXPECT_EQ(LSalesPersonAdd(Profile(), "Ito"), kLSalesPersonSaved);
    EXPECT_EQ(LSalesPersonAdd(Profile(), "Sato"), kLSalesPersonSaved);
    EXPECT_EQ(LSalesPersonAdd(Profile(), "Ito"), kLSalesPersonNameTaken);
    EXPECT_EQ(LSalesPersonRename(Profile(), "Ito", "Sato"), kLSalesPersonNameTaken);
    // A record does not stand in its own way: renaming to the same name, or changing only its
    // case, is saved and not refused as taken.
    EXPECT_EQ(LSalesPersonRename(Profile(), "Ito", "Ito"), kLSalesPersonSaved);
    EXPECT_EQ(LSalesPersonRename(Profile(), "Ito", "ITO"), kLSalesPersonSaved);
    EXPECT_EQ(LSalesPersonRename(Profile(), "Nobody", "Kato"), kLSalesPersonMissing);
    // ITO.dat shows that the file took the new case, and the absence of Kato.dat that a failed
    // rename creates nothing.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"ITO.dat", "Sato.dat"}));
    EXPECT_TRUE(LSalesPersonDelete(Profile(), "ITO"));
    EXPECT_FALSE(LSalesPersonExists(Profile(), "ITO"));
    EXPECT_TRUE(LSalesPersonExists(Profile(), "Sato"));
}

} // namespace
