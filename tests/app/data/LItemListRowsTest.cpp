/*
 * Checks the item list over four items that SetUp writes: the search, the column texts, the tax
 * choices, deletion, and the separate question whether another named business exists. Codes and
 * Row both go through LItemListQueryRows, so what a test sees after changing a tax rate or
 * deleting an item is a new query on the stored records. Deletion is tried against recurring
 * templates that MakeRecurringInvoice writes into either the invoice or the order list.
 */
#include "app/data/LItemListRows.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LQVMultiBusinessCheck.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class LItemListRowsTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The currency format is fixed here because RowTexts compares whole price and stock texts,
        // such as "￥5,000 " with its trailing space.
        SetOption("Options", "CurrencySymbol", "￥");
        SetOption("Options", "CurrencyOrder", "0");
        SetOption("Options", "ThousandsSymbol", ",");
        SetOption("Options", "DecimalSymbol", ".");
        SetCurrencyDigits(0);
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減税率", 8)}, 1);
        // TaxRate is a position in the tax choices: 0 is the default, 1 no tax, 2 the first rate,
        // 3 the second. Value 123456 with four ValueDigits means 12.3456.
        MakeRecord("Items", "WID-1",
                   {{"Description", "ウィジェット大"},
                    {"Value", "123456"},
                    {"ValueDigits", "4"},
                    {"TaxRate", "3"},
                    {"Quantity", "1234.500000"},
                    {"LastUsed", "2026-03-10"}});
        // Has neither ValueDigits, TaxRate nor Quantity, so its row shows what absent fields
        // become. "WID" finds it through the description only.
        MakeRecord("Items", "BOLT", {{"Description", "ミニWIDGET"}, {"Value", "5000"}});
        MakeRecord("Items", "wid-3", {{"Description", "widget"}, {"TaxRate", "1"}});
        MakeRecord("Items", "NUT", {{"Description", "ナット"}, {"TaxRate", "2"}});
    }
    std::vector<std::string> Codes(const std::string& search) {
        std::vector<std::string> codes;
        for (const LItemListRow& row : LItemListQueryRows(Profile(), search))
            codes.push_back(row.texts[kLItemListColCode]);
        // Sorting is by byte, so upper case comes before lower and "wid-3" ends up last in the
        // expected lists.
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    LItemListRow Row(const std::string& code) {
        for (const LItemListRow& row : LItemListQueryRows(Profile(), ""))
            if (row.texts[kLItemListColCode] == code)
                return row;
        // ASSERT macros cannot be used in a function that returns a value. ADD_FAILURE marks the
        // test failed and lets it go on with an empty row.
        ADD_FAILURE() << "no row " << code;
        return {};
    }
    void MakeRecurringInvoice(const char* key, const std::vector<std::string>& codes,
                              const char* list = kLListInvoicesRecurring) {
        LInvoice invoice;
        List(list).CreateNewRecord(invoice, key);
        std::vector<tallion_test::Line> lines;
        for (const std::string& code : codes)
            lines.push_back({.code = code});
        WriteLines(invoice, lines);
        // A failure here leaves only this helper; the calling test continues.
        ASSERT_TRUE(invoice.Flush());
    }
};

// The trimmed text is looked for in the code and in the description, byte for byte.
TEST_F(LItemListRowsTest, SearchMatchesCodeOrDescriptionWithCase) {
    const struct {
        const char* search;
        // Listed in the order Codes returns. "ット" finds both ナット and ウィジェット大, since a match may
        // begin inside a word.
        std::vector<std::string> codes;
    } cases[] = {
        {"", {"BOLT", "NUT", "WID-1", "wid-3"}},
        {"   ", {"BOLT", "NUT", "WID-1", "wid-3"}},
        {"WID", {"BOLT", "WID-1"}},
        {" WID ", {"BOLT", "WID-1"}},
        {"wid", {"wid-3"}},
        {"ナット", {"NUT"}},
        {"ット", {"NUT", "WID-1"}},
        {"大", {"WID-1"}},
        {"XYZ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codes(c.search), c.codes) << "«" << c.search << "»";
}

// The tax by the item's index ("デフォルト" for none), the price with its own decimals
// or the currency's, the stock grouped and 0 when absent, the last use as stored; the
// code column takes the business's own title.
TEST_F(LItemListRowsTest, RowTexts) {
    const struct {
        const char* code;
        // One text per column: code, description, tax, price, stock, last use. WID-1's own four
        // decimals win over the currency's none, and its stock of 1234.500000 loses the trailing
        // zeros.
        std::array<std::string, kLItemListColCount> texts;
    } cases[] = {
        {"WID-1", {"WID-1", "ウィジェット大", "軽減税率", "￥12.3456 ", "1,234.5", "2026-03-10"}},
        {"BOLT", {"BOLT", "ミニWIDGET", "デフォルト", "￥5,000 ", "0", ""}},
        {"wid-3", {"wid-3", "widget", "無し", "￥0 ", "0", ""}},
        {"NUT", {"NUT", "ナット", "消費税", "￥0 ", "0", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Row(c.code).texts, c.texts) << c.code;

    EXPECT_EQ(LItemListCodeTitle(Profile()), "品目コード");
    SetOption("Invoice", "ItemcodeColumnTitle", "商品番号");
    EXPECT_EQ(LItemListCodeTitle(Profile()), "商品番号");
}

TEST_F(LItemListRowsTest, TaxChoicesAndTheTaxAChoiceStores) {
    EXPECT_EQ(LItemListTaxChoices(Profile()),
              (std::vector<std::string>{"デフォルト", "無し", "消費税", "軽減税率"}));
    // The number passed is the position in the choices above, so 1 selects 無し.
    ASSERT_TRUE(LItemListSetTaxRate(Profile(), "BOLT", 1));
    EXPECT_EQ(Row("BOLT").texts[kLItemListColTax], "無し");
    ASSERT_TRUE(LItemListSetTaxRate(Profile(), "WID-1", 0));
    EXPECT_EQ(Row("WID-1").texts[kLItemListColTax], "デフォルト");
    EXPECT_EQ(Row("WID-1").texts[kLItemListColPrice], "￥12.3456 ") << "other fields are kept";

    EXPECT_FALSE(LItemListSetTaxRate(Profile(), "GONE", 2));
    EXPECT_FALSE(List("Items").TestRecordExists("GONE")) << "a missing item is not made";

    // Without any rates the choice of no tax goes too, and only the default is left.
    SetTaxes({}, 0);
    EXPECT_EQ(LItemListTaxChoices(Profile()), (std::vector<std::string>{"デフォルト"}));
}

// A line of a recurring invoice template naming the code exactly keeps the item; a code
// differing in case does not.
TEST_F(LItemListRowsTest, DeleteRefusedWhileARecurringInvoiceUsesTheItem) {
    MakeRecurringInvoice("RCR1", {"BOLT", "NUT"});
    // Differs from WID-1 in case only, so it must not hold that item back.
    MakeRecurringInvoice("RCR2", {"wid-1"});
    EXPECT_TRUE(LItemUsedByRecurringInvoice(Profile(), "NUT"));
    EXPECT_FALSE(LItemUsedByRecurringInvoice(Profile(), "WID-1"));
    // The beginning of a used code does not count as a use.
    EXPECT_FALSE(LItemUsedByRecurringInvoice(Profile(), "NU"));

    EXPECT_EQ(LItemListDeleteItem(Profile(), "NUT"), LItemDeleteResult::kUsedByRecurringInvoice);
    EXPECT_TRUE(List("Items").TestRecordExists("NUT"));
    EXPECT_EQ(LItemListDeleteItem(Profile(), "WID-1"), LItemDeleteResult::kDeleted);
    EXPECT_EQ(Codes(""), (std::vector<std::string>{"BOLT", "NUT", "wid-3"}));
    EXPECT_EQ(LItemListDeleteRefusedText("NUT"),
              "定期請求に使われている可能性があるため、品目「NUT」を削除することができません。");

    // A recurring order keeps its items too: its next run would order an item that is gone.
    MakeRecurringInvoice("RCR1", {"wid-3"}, kLListOrdersRecurring);
    // The order template shares the key RCR1 with an invoice template but lies in another list, so
    // only the question about orders finds wid-3.
    EXPECT_FALSE(LItemUsedByRecurringInvoice(Profile(), "wid-3"));
    EXPECT_TRUE(LItemUsedByRecurringOrder(Profile(), "wid-3"));
    EXPECT_EQ(LItemListDeleteItem(Profile(), "wid-3"), LItemDeleteResult::kUsedByRecurringOrder);
    EXPECT_TRUE(List("Items").TestRecordExists("wid-3"));
    // The wording follows the result passed in: BOLT is used by an invoice template, yet this text
    // speaks of orders.
    EXPECT_EQ(LItemListDeleteRefusedText("BOLT", LItemDeleteResult::kUsedByRecurringOrder),
              "定期注文に使われている可能性があるため、品目「BOLT」を削除することができません。");
}

// Another business counts only when its "Company" has a name; hidden folders and archive
// metadata do not count.
TEST_F(LItemListRowsTest, MultiBusinessCheck) {
    namespace fs = std::filesystem;
    const fs::path multiBus = fs::path(SharedFolder()) / kLMultiBusinessFolderName;
    EXPECT_FALSE(LQVMultiBusinessCheck()) << "no MultiBus folder";
    auto makeBusiness = [&](const char* folder, const char* name) {
        // Creates the business folder and its Misc folder together, before a store is opened on
        // them.
        fs::create_directories(multiBus / folder / kLListMisc);
        LFileStoreDataStore store((multiBus / folder).c_str());
        LFileStoreListBase misc(store, kLListMisc, kLListKeyField);
        LRecord company;
        misc.CreateNewRecord(company, "Company");
        company.SetString("Name", name);
        ASSERT_TRUE(company.Flush());
    };
    // Each of these three has a single reason not to count. The first lacks a name; the other two
    // have one, so only their folder names can rule them out.
    makeBusiness("1", "");
    makeBusiness(".2", "隠し");
    makeBusiness("__MACOSX", "アーカイブ");
    EXPECT_FALSE(LQVMultiBusinessCheck());
    makeBusiness("3", "支店");
    EXPECT_TRUE(LQVMultiBusinessCheck());
}

} // namespace
