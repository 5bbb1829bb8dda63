#include "app/data/LCustomerMailMerge.h"

#include "llib/gen/LFileLock.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kHeaderLine =
    "\"取引先\",\"問い合わせ先\",\"名\",\"住所\",\"送付先住所\",\"電話番号\",\"電話番号２\","
    "\"Fax\",\"電子メール\",\"メモ\",\"営業担当者\",\"追加情報\"\r\n";

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LCustomerMailMergeTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeRecord("Customers", "ABC商事",
                   {{"Contact", "山田 太郎"},
                    {"ContactFirst", "太郎"},
                    {"FullAddress", "東京都港区1-2\r\nABCビル3F"},
                    {"ShippingAddress", "倉庫1"},
                    {"ShipCity", "川崎市"},
                    {"Phone", "03-1111-2222"},
                    {"Phone2", "090-1"},
                    {"Fax", "03-1111-2223"},
                    {"Email", "abc@example.test"},
                    {"Notes", "He said \"hi\"\tthere"},
                    {"SalesPerson", "佐藤"},
                    {"AdditionalInfo", "=1+2"}});
        MakeRecord("Customers", "伊藤商店", {{"Contact", "伊藤"}, {"Phone", "06-3333-4444"}});
        m_path = Home().Path("merge.csv");
    }
    std::string m_path;
};

// The whole file, with and without the byte-order mark: the header, the rows in the order
// given, "名" falling back to the contact, the addresses (stored or built) on one line,
// quotes doubled, a formula-like cell as typed, and a customer without record as its key.
TEST_F(LCustomerMailMergeTest, WritesTheExpectedFile) {
    const std::string rows =
        std::string(kHeaderLine) +
        "\"伊藤商店\",\"伊藤\",\"伊藤\",\"\",\"\",\"06-3333-4444\",\"\",\"\",\"\",\"\",\"\","
        "\"\"\r\n"
        "\"ABC商事\",\"山田 太郎\",\"太郎\",\"東京都港区1-2  ABCビル3F\",\"倉庫1  川崎市  \","
        "\"03-1111-2222\",\"090-1\",\"03-1111-2223\",\"abc@example.test\","
        "\"He said \"\"hi\"\" there\",\"佐藤\",\"=1+2\"\r\n"
        "\"消えた\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    for (const bool bom : {false, true}) {
        SetOption("Options", "CSVBOMIncluded", bom ? "1" : "0");
        ASSERT_TRUE(
            LCustomerMailMergeExport(Profile(), {"伊藤商店", "ABC商事", "消えた"}, m_path.c_str()));
        EXPECT_EQ(FileBytes(m_path), (bom ? "\xEF\xBB\xBF" : "") + rows) << bom;
    }
    // An export writes no record: the built shipping address stays unstored.
    LRecord customer;
    ASSERT_TRUE(List("Customers").Open(customer, "ABC商事"));
    LStringLongTemplate<char> stored;
    customer.GetString("FullShipAddress", "(none)", stored);
    EXPECT_STREQ(stored.c_str(), "(none)");
}

// A longer file is emptied first; the file is created under the process's mask.
TEST_F(LCustomerMailMergeTest, ReplacesTheFileUnderTheProcessMask) {
    std::ofstream(m_path) << std::string(4000, 'x');
    ASSERT_TRUE(LCustomerMailMergeExport(Profile(), {}, m_path.c_str()));
    EXPECT_EQ(FileBytes(m_path), kHeaderLine);

    const std::string fresh = Home().Path("fresh.csv");
    const mode_t previous = umask(077);
    ASSERT_TRUE(LCustomerMailMergeExport(Profile(), {"伊藤商店"}, fresh.c_str()));
    umask(previous);
    struct stat info {};
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A file that cannot be opened, or that another writer holds locked, is refused and left
// as it was.
TEST_F(LCustomerMailMergeTest, RefusesAFileItCannotOpenOrLock) {
    EXPECT_FALSE(LCustomerMailMergeExport(Profile(), {"伊藤商店"},
                                          Home().Path("no/such/folder.csv").c_str()));
    EXPECT_FALSE(LCustomerMailMergeExport(Profile(), {"伊藤商店"}, Home().Path("").c_str()));

    std::ofstream(m_path) << "held";
    const int holder = open(m_path.c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    LFileLockSetWaitDivisor(100);
    EXPECT_FALSE(LCustomerMailMergeExport(Profile(), {"伊藤商店"}, m_path.c_str()));
    LFileLockSetWaitDivisor(1);
    close(holder);
    EXPECT_EQ(FileBytes(m_path), "held");
}

} // namespace
