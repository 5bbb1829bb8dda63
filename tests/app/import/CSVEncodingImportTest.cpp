// Customer and item files as spreadsheets in Japan save them, in every encoding a file
// comes in, through the import engine and the row processors: the records hold the text
// the spreadsheet shows.
#include "app/import/ProcessImportMasterRecords.h"

#include "tests/app/import/ImportTestSupport.h"
#include "tests/common/TextEncodings.h"

#include <gtest/gtest.h>

namespace {

using tallion_test::Encoded;

// As the spreadsheet shows them: half-width katakana, NEC and IBM extensions, the
// full-width tilde (code page 932's 0x8160), a line break inside a quoted cell.
const std::string kCustomers =
    "取引先名,問い合わせ先,住所,電話番号\r\n"
    "株式会社ﾔﾏﾀﾞ商事,山田 太郎,東京都千代田区丸の内１－１,03-1234-5678\r\n"
    "㈱髙島屋①,髙橋～様,\"大阪府大阪市\r\n中央区\",06-0000-0000\r\n"
    "ﾃｽﾄ･ｶﾝﾊﾟﾆｰ,－,〒100-0001,０３－１１１１\r\n";
// The position is the importer's field and the value is the file's column, as Run() assigns them;
// -1 goes to a field this file has no column for. So field 3, checked below as FullAddress, takes
// column 2, and field 5, the phone, takes column 3.
const std::vector<int> kCustomerColumns = {0, 1, -1, 2, -1, 3};
const std::string kItems = "品目コード,品名,価格,数量\r\n"
                           "A-001,ﾎﾞｰﾙﾍﾟﾝ（黒）,120,10\r\n"
                           "髙-①,ＮＥＣ拡張㈱～Ⅲ,1500,0\r\n";
const std::vector<int> kItemColumns = {0, 1, 2, 3};

// One way a file can arrive: how the UTF-8 text becomes the file's bytes, and the encoding the
// import is told to use. The converter is a plain function pointer, so the lambdas in the table
// cannot capture anything.
struct FileEncoding {
    const char* title;
    std::string (*bytes)(const std::string& text);
    LCSVEncoding asked;
};

// The Shift_JIS bytes come twice, once to be detected and once with the encoding named, so both
// routes must give the same records. The UTF-16 entry without a mark has to be recognised by its
// content alone.
const FileEncoding kEncodings[] = {
    {"UTF-8", [](const std::string& text) { return text; }, kLCSVEncodingAuto},
    {"UTF-8 with its mark", [](const std::string& text) { return "\xEF\xBB\xBF" + text; },
     kLCSVEncodingAuto},
    {"UTF-16 little-endian with its mark",
     [](const std::string& text) { return "\xFF\xFE" + Encoded(text, "UTF-16LE"); },
     kLCSVEncodingAuto},
    {"UTF-16 big-endian with its mark",
     [](const std::string& text) { return "\xFE\xFF" + Encoded(text, "UTF-16BE"); },
     kLCSVEncodingAuto},
    {"UTF-16 big-endian without a mark",
     [](const std::string& text) { return Encoded(text, "UTF-16BE"); }, kLCSVEncodingAuto},
    {"Shift_JIS", [](const std::string& text) { return Encoded(text, "CP932"); },
     kLCSVEncodingAuto},
    {"Shift_JIS as chosen", [](const std::string& text) { return Encoded(text, "CP932"); },
     kLCSVEncodingShiftJIS},
};

class CSVEncodingImportTest : public tallion_test::ImportTest {
protected:
    // With no decimal places a price of 120 is stored as 120, the figure the item checks expect.
    void SetUp() override {
        ImportTest::SetUp();
        SetCurrencyDigits(0);
    }
};

TEST_F(CSVEncodingImportTest, CustomerAndItemFilesInEveryEncoding) {
    // Each pass imports into the same business, so later passes meet the records of earlier ones.
    for (const FileEncoding& encoding : kEncodings) {
        SCOPED_TRACE(encoding.title);
        ProcessImportCustomers customers(Profile(), kLCustomerCSVImportSection,
                                         kLCustomerImportFields);
        customers.SetEncoding(encoding.asked);
        ASSERT_EQ(Run(customers, encoding.bytes(kCustomers), kCustomerColumns), kLProcessDone)
            << ::testing::PrintToString(Log(customers));
        // The file has five physical lines but three records: the header is not counted, and the
        // line break inside the quoted address does not end its row.
        EXPECT_EQ(customers.GetImported(), 3);
        EXPECT_EQ(Field("Customers", "株式会社ﾔﾏﾀﾞ商事", "Contact"), "山田 太郎");
        EXPECT_EQ(Field("Customers", "株式会社ﾔﾏﾀﾞ商事", "FullAddress"),
                  "東京都千代田区丸の内１－１");
        EXPECT_EQ(Field("Customers", "㈱髙島屋①", "Contact"), "髙橋～様");
        EXPECT_EQ(Field("Customers", "㈱髙島屋①", "FullAddress"), "大阪府大阪市\r\n中央区");
        EXPECT_EQ(Field("Customers", "ﾃｽﾄ･ｶﾝﾊﾟﾆｰ", "Contact"), "－");
        EXPECT_EQ(Field("Customers", "ﾃｽﾄ･ｶﾝﾊﾟﾆｰ", "Phone"), "０３－１１１１");

        ProcessImportItems items(Profile(), kLItemsCSVImportSection, kLItemImportFields);
        items.SetEncoding(encoding.asked);
        ASSERT_EQ(Run(items, encoding.bytes(kItems), kItemColumns), kLProcessDone)
            << ::testing::PrintToString(Log(items));
        EXPECT_EQ(items.GetImported(), 2);
        EXPECT_EQ(Field("Items", "A-001", "Description"), "ﾎﾞｰﾙﾍﾟﾝ（黒）");
        EXPECT_EQ(Field("Items", "A-001", "Value"), "120");
        EXPECT_EQ(Field("Items", "髙-①", "Description"), "ＮＥＣ拡張㈱～Ⅲ");
        EXPECT_EQ(Field("Items", "髙-①", "Value"), "1500");
    }
    // Seven passes of three customers still leave three files. A name decoded differently in one
    // pass would have added another.
    EXPECT_EQ(tallion_test::ListFolder(SharedFolder() + "/Customers").size(), 3u);
    EXPECT_EQ(tallion_test::ListFolder(SharedFolder() + "/Items").size(), 2u);
}

TEST_F(CSVEncodingImportTest, FiveThousandShiftJISRowsGoInWhole) {
    std::string text = "取引先名,電話番号\r\n";
    // The row number makes each name distinct, so 5000 rows must give 5000 files. Its growing
    // length also shifts where the two-byte characters fall across roughly 140 KB of text.
    for (int row = 1; row <= 5000; ++row)
        text += "ｶﾌﾞｼｷｶﾞｲｼｬ髙" + std::to_string(row) + ",０３－" + std::to_string(row) + "\r\n";
    ProcessImportCustomers customers(Profile(), kLCustomerCSVImportSection, kLCustomerImportFields);
    // No encoding is set here, so the processor's default has to cope with the Shift_JIS bytes.
    ASSERT_EQ(Run(customers, Encoded(text, "CP932"), {0, -1, -1, -1, -1, 1}), kLProcessDone);
    EXPECT_EQ(customers.GetImported(), 5000);
    EXPECT_EQ(tallion_test::ListFolder(SharedFolder() + "/Customers").size(), 5000u);
    // A row close to the end shows that the text is still decoded correctly there, with name and
    // phone from the same row.
    EXPECT_EQ(Field("Customers", "ｶﾌﾞｼｷｶﾞｲｼｬ髙4999", "Phone"), "０３－4999");
}

} // namespace
