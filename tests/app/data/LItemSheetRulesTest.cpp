// The item sheet's rules on a real business folder: what the item tab takes as code,
// description and price, how it saves and renames an item, and the inventory tab's stock
// levels.
#include "app/data/LItemSheetRules.h"

#include "app/data/LItem.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tallion_test {
namespace {

class ItemSheetRulesTest : public DocumentTest {
protected:
    // The fixed 2 is the tax choice, which ANewItemIsStoredWithItsOwnDecimals later finds in the
    // record's TaxRate.
    LItemSheetCheck Read(const char* code, const char* price, LItemEntry& entry,
                         const char* description = "ウィジェット") {
        return LItemReadEntry(Profile(), code, description, price, 2, entry);
    }
    // Saves an entry read from the texts onto the item of current.
    LItemSheetCheck Save(char* current, const char* code, const char* description = "品名") {
        LItemEntry entry;
        const LItemSheetCheck read = Read(code, "100", entry, description);
        // A refused entry is returned before LItemSaveEntry is called, so neither the buffer nor a
        // record is touched. The caller sees one result whichever of the two steps refused.
        return read.Passed() ? LItemSaveEntry(Profile(), current, entry) : read;
    }
    std::string Field(const char* code, const char* name) {
        LItem item;
        // A missing record and a missing field give different texts, so a failed comparison tells
        // which of them it was.
        if (!List("Items").Open(item, code))
            return "(no item)";
        char value[kLFixedBufferSize];
        item.GetString(name, "(none)", value);
        return value;
    }
    bool Exists(const char* code) { return List("Items").TestRecordExists(code); }
};

TEST_F(ItemSheetRulesTest, TheItemTabTakesCodeDescriptionAndPrice) {
    // The longest code accepted. The limit counts bytes, not characters, which is why the 34
    // characters built next, at three UTF-8 bytes each, are too long at 102.
    const std::string code100(100, 'A');
    std::string kanji34;
    for (int i = 0; i < 34; ++i)
        kanji34 += "品";
    // One row is a set of typed texts with the currency's decimals and the expected outcome.
    // Refused rows leave value and valueDigits at their defaults, which are not compared for them.
    struct Case {
        std::string code;
        const char* description;
        const char* price;
        int digits;
        LItemSheetField field;
        // nullptr stands for the out-of-range text, which is defined after the table.
        const char* message;
        long long value = 0;
        unsigned long valueDigits = 0;
    } cases[] = {
        {"  WID2 ", "ウィジェット", "1,234", 0, LItemSheetField::kNone, "", 1234, 0},
        {code100, "a", "0", 0, LItemSheetField::kNone, "", 0, 0},
        {"", "a", "1", 0, LItemSheetField::kCode, kLItemCodeMissing},
        {"   ", "a", "1", 0, LItemSheetField::kCode, kLItemCodeMissing},
        {code100 + "A", "a", "1", 0, LItemSheetField::kCode, kLItemCodeTooLong},
        // 34 characters, 102 bytes.
        {kanji34, "a", "1", 0, LItemSheetField::kCode, kLItemCodeTooLong},
        {"W", " \t\r\n\x7f ", "1", 0, LItemSheetField::kDescription, kLItemDescriptionMissing},
        {"W", "a", "", 0, LItemSheetField::kPrice, kLItemPriceInvalid},
        {"W", "a", "12abc", 0, LItemSheetField::kPrice, kLItemPriceInvalid},
        {"W", "a", "--5", 0, LItemSheetField::kPrice, kLItemPriceInvalid},
        {"W", "a", "-500", 0, LItemSheetField::kNone, "", -500, 0},
        {"W", "a", "￥１２．５", 0, LItemSheetField::kNone, "", 125, 1},
        {"W", "a", "¥2,000", 0, LItemSheetField::kNone, "", 2000, 0},
        {"W", "a", "12.3456", 2, LItemSheetField::kNone, "", 123456, 4},
        {"W", "a", "12.3", 2, LItemSheetField::kNone, "", 1230, 2},
        {"W", "a", "9999999999999", 0, LItemSheetField::kNone, "", 9999999999999, 0},
        {"W", "a", "10000000000000", 0, LItemSheetField::kPrice, nullptr},
        {"W", "a", "-99999999999999999", 0, LItemSheetField::kPrice, nullptr},
    };
    // Written out in full so that a change in the wording or in the numbers it contains fails the
    // test.
    const char* outOfRange = "品目価格は-10000000000000以上または10000000000000以下でなければ"
                             "なりません。";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " / " + c.price);
        // Has to precede the read, because the currency's decimals decide the stored form: with
        // two, "12.3" becomes 1230 with 2 digits, while "12.3456" keeps its four as 123456 with 4.
        SetCurrencyDigits(c.digits);
        LItemEntry entry;
        const LItemSheetCheck check =
            LItemReadEntry(Profile(), c.code.c_str(), c.description, c.price, 3, entry);
        EXPECT_EQ(check.field, c.field);
        EXPECT_EQ(check.message, c.message ? c.message : outOfRange);
        // What a refused read leaves in entry is not checked, so callers should not rely on it.
        if (!check.Passed())
            continue;
        EXPECT_EQ(entry.value, c.value);
        EXPECT_EQ(entry.valueDigits, c.valueDigits);
        EXPECT_EQ(entry.taxRate, 3);
    }
    // Whitespace is trimmed from both ends only; the line break inside the description stays.
    LItemEntry entry;
    ASSERT_TRUE(Read("  WID2 ", "1", entry, "\t 一行目\n二行目 \n").Passed());
    EXPECT_EQ(entry.code, "WID2");
    EXPECT_EQ(entry.description, "一行目\n二行目");
}

// 12.3456 with two currency digits is stored with its four decimals and shown back so.
TEST_F(ItemSheetRulesTest, ANewItemIsStoredWithItsOwnDecimals) {
    SetCurrencyDigits(2);
    LItemEntry entry;
    ASSERT_TRUE(Read("WID2", "12.3456", entry).Passed());
    // An empty code buffer means a new item. A successful save writes the new code into it, so the
    // next save with the same buffer addresses the same record.
    char code[kLFixedBufferSize] = {};
    ASSERT_TRUE(LItemSaveEntry(Profile(), code, entry).Passed());
    EXPECT_STREQ(code, "WID2");
    EXPECT_EQ(Field("WID2", "Value"), "123456");
    EXPECT_EQ(Field("WID2", "ValueDigits"), "4");
    EXPECT_EQ(Field("WID2", "TaxRate"), "2");
    EXPECT_EQ(Field("WID2", "Description"), "ウィジェット");
    LItem item;
    ASSERT_TRUE(List("Items").Open(item, "WID2"));
    char shown[kLFixedBufferSize];
    LItemFormatPrice(Profile(), item, shown);
    EXPECT_STREQ(shown, "￥12.3456 ");
    // Without digits of its own the price takes the currency's two, so the same 123456 now reads
    // 1,234.56 instead of 12.3456.
    item.DeleteField("ValueDigits");
    LItemFormatPrice(Profile(), item, shown);
    EXPECT_STREQ(shown, "￥1,234.56 ");
    // A negative count is treated like an absent one.
    item.SetInt("ValueDigits", -1);
    LItemFormatPrice(Profile(), item, shown);
    EXPECT_STREQ(shown, "￥1,234.56 ");
    // The ValueDigits edits above only serve the formatting, and no Flush writes them.
    item.ClearUnsavedChanges();
}

TEST_F(ItemSheetRulesTest, TypedPricesAreShownBackWithTheirDecimals) {
    SetCurrencyDigits(2);
    // A readable price gains the currency's decimals when it has fewer, so "1234" becomes
    // 1,234.00. Text that is no price comes back exactly as typed, which leaves the user's input
    // there to correct.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{" 12.3456 ", "￥12.3456 "},
                 {"1234", "￥1,234.00 "},
                 {"１２", "￥12.00 "},
                 {"12abc", "12abc"},
                 {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        char shown[kLFixedBufferSize];
        LItemReformatPrice(Profile(), c.typed, shown);
        EXPECT_STREQ(shown, c.shown);
    }
}

// A changed code moves the record; a code that another record holds byte for byte is
// refused, and one that differs only in letter case is another code.
TEST_F(ItemSheetRulesTest, RenamesMoveTheRecordButNeverOntoAnother) {
    // The buffer names the record being edited and is reused through the test, so each step
    // depends on the code the step before left in it.
    char code[kLFixedBufferSize] = "wid2";
    MakeRecord("Items", "wid2", {{"Description", "旧"}, {"Quantity", "5.000000"}});

    // Only the case differs and no record holds the new code: the record moves.
    ASSERT_TRUE(Save(code, "WID2").Passed());
    EXPECT_STREQ(code, "WID2");
    EXPECT_FALSE(Exists("wid2"));
    // The entry carries no quantity, so finding it under the new code shows that the record was
    // moved with its other fields, not written anew.
    EXPECT_EQ(Field("WID2", "Quantity"), "5.000000");
    EXPECT_EQ(Field("WID2", "Description"), "品名");

    // Back to lower case while another record holds "wid2" exactly.
    MakeRecord("Items", "wid2", {{"Description", "別の品目"}});
    // A refusal has to leave three things alone: the buffer, the record being edited and the
    // record that holds the wanted code.
    LItemSheetCheck check = Save(code, "wid2", "変更");
    EXPECT_EQ(check.field, LItemSheetField::kCode);
    EXPECT_EQ(check.message, kLItemCodeTaken);
    EXPECT_STREQ(code, "WID2");
    EXPECT_EQ(Field("WID2", "Description"), "品名");
    EXPECT_EQ(Field("wid2", "Description"), "別の品目");

    // Onto another code that exists, and a new item under an existing code.
    MakeRecord("Items", "GAD1", {{"Description", "ガジェット"}});
    EXPECT_EQ(Save(code, "GAD1").message, kLItemCodeTaken);
    // For a new item the buffer must still be empty after the refusal, or a second attempt would
    // be taken as an edit of GAD1.
    char fresh[kLFixedBufferSize] = {};
    EXPECT_EQ(Save(fresh, "GAD1").message, kLItemCodeTaken);
    EXPECT_STREQ(fresh, "");
    EXPECT_EQ(Field("GAD1", "Description"), "ガジェット");

    // The same code saves in place.
    ASSERT_TRUE(Save(code, "WID2", "同じ").Passed());
    EXPECT_EQ(Field("WID2", "Description"), "同じ");

    // A buffer code that no longer exists makes a new item.
    char gone[kLFixedBufferSize] = "GONE";
    ASSERT_TRUE(Save(gone, "NEW1").Passed());
    EXPECT_STREQ(gone, "NEW1");
    EXPECT_EQ(Field("NEW1", "Description"), "品名");
}

// Keys are file names with percent-encoded bytes: a code spelled as an encoding is a
// code of its own, and one whose file name would not fit is refused as too long.
TEST_F(ItemSheetRulesTest, CodesWithEncodedCharactersAreCodesOfTheirOwn) {
    // With its slash encoded, this key's file name contains "%2F". Were the percent sign of the
    // code saved below not encoded as well, both items would share one file.
    MakeRecord("Items", "A/B", {{"Description", "スラッシュ"}});
    char code[kLFixedBufferSize] = {};
    ASSERT_TRUE(Save(code, "A%2FB").Passed());
    EXPECT_EQ(Field("A/B", "Description"), "スラッシュ");
    EXPECT_EQ(Field("A%2FB", "Description"), "品名");

    char slashes[kLFixedBufferSize] = {};
    // Ninety bytes are within the code limit of 100, but each slash takes three characters once
    // encoded, which makes 270, more than the 255 bytes that common Linux file systems allow for a
    // name.
    const LItemSheetCheck check = Save(slashes, std::string(90, '/').c_str());
    EXPECT_EQ(check.field, LItemSheetField::kCode);
    EXPECT_EQ(check.message, kLItemCodeTooLong);
    EXPECT_STREQ(slashes, "");
}

TEST_F(ItemSheetRulesTest, TheInventoryTabTakesPositiveLevels) {
    // An empty field gives no value rather than 0, yet an empty ideal level counts as 0 against
    // the reorder level: "5" is refused and "0" passes. Full-width digits, accepted in a price,
    // are refused here.
    struct Case {
        // When false, a typed quantity is replaced by 0, as the last row shows with "7". The
        // reorder level is still checked against the ideal one.
        bool manage;
        const char* quantity;
        const char* ideal;
        const char* warn;
        LItemSheetField field;
        const char* message;
        // Empty by default, so the refused rows can leave the expected levels out.
        std::optional<double> q = {}, i = {}, w = {};
    } cases[] = {
        {true, "1,234.5", "10", "5", LItemSheetField::kNone, "", 1234.5, 10, 5},
        {true, "", "", "", LItemSheetField::kNone, "", {}, {}, {}},
        {true, "", "", "0", LItemSheetField::kNone, "", {}, {}, 0},
        {true, "-5", "", "", LItemSheetField::kQuantity, kLItemStockNotPositive},
        {true, "１２", "", "", LItemSheetField::kQuantity, kLItemStockNotPositive},
        {true, "3", "1.2.3", "", LItemSheetField::kIdealQuantity, kLItemStockNotPositive},
        {true, "3", "", "abc", LItemSheetField::kWarnQuantity, kLItemStockNotPositive},
        {true, "3", "", "5", LItemSheetField::kWarnQuantity, kLItemReorderAboveIdeal},
        {true, "3", "4", "5", LItemSheetField::kWarnQuantity, kLItemReorderAboveIdeal},
        {false, "7", "", "3", LItemSheetField::kWarnQuantity, kLItemReorderAboveIdeal},
        {false, "7", "", "", LItemSheetField::kNone, "", 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " / " + c.ideal + " / " + c.warn);
        LItemStock stock;
        const LItemSheetCheck check =
            LItemReadStock(Profile(), c.manage, c.quantity, c.ideal, c.warn, stock);
        EXPECT_EQ(check.field, c.field);
        EXPECT_EQ(check.message, c.message);
        if (!check.Passed())
            continue;
        // Compares optionals, so a level that was left empty is told apart from one of 0.
        EXPECT_EQ(stock.quantity, c.q);
        EXPECT_EQ(stock.idealQuantity, c.i);
        EXPECT_EQ(stock.warnQuantity, c.w);
        EXPECT_EQ(stock.manage, c.manage);
    }
}

// An emptied level leaves the record; the levels are shown grouped, and not at all while
// the stock is not managed.
TEST_F(ItemSheetRulesTest, StockLevelsAreWrittenAndShown) {
    MakeRecord("Items", "WID2",
               {{"Quantity", "1500.000000"}, {"IdealQuantity", "20"}, {"ManageInventory", "1"}});
    LItem item;
    ASSERT_TRUE(List("Items").Open(item, "WID2"));
    char shown[kLFixedBufferSize];
    LItemFormatStock(Profile(), item, "Quantity", shown);
    EXPECT_STREQ(shown, "1,500");
    // The record has no WarnQuantity yet, and an absent level is shown as empty text, not as 0.
    LItemFormatStock(Profile(), item, "WarnQuantity", shown);
    EXPECT_STREQ(shown, "");
    // This copy was read before the saves below; the item is opened again at the end to show what
    // they stored.
    item.Invalidate();

    LItemStock stock;
    // The empty quantity becomes a level without a value, and saving that removes the 1500 from
    // the record instead of writing 0.
    ASSERT_TRUE(LItemReadStock(Profile(), true, "", "30", "10", stock).Passed());
    ASSERT_TRUE(LItemSaveStock(Profile(), "WID2", stock));
    EXPECT_EQ(Field("WID2", "Quantity"), "(none)");
    EXPECT_EQ(Field("WID2", "IdealQuantity"), "30.000000");
    EXPECT_EQ(Field("WID2", "WarnQuantity"), "10.000000");
    EXPECT_EQ(Field("WID2", "ManageInventory"), "1");

    // The typed 8 is dropped because the stock is no longer managed: the record gets a quantity of
    // 0, written with six decimals.
    ASSERT_TRUE(LItemReadStock(Profile(), false, "8", "", "", stock).Passed());
    ASSERT_TRUE(LItemSaveStock(Profile(), "WID2", stock));
    EXPECT_EQ(Field("WID2", "Quantity"), "0.000000");
    EXPECT_EQ(Field("WID2", "ManageInventory"), "0");
    ASSERT_TRUE(List("Items").Open(item, "WID2"));
    // The record does hold a Quantity now, so the empty text comes from ManageInventory being 0.
    LItemFormatStock(Profile(), item, "Quantity", shown);
    EXPECT_STREQ(shown, "");

    // Saving levels needs an existing item; for an unknown code it reports failure and creates no
    // record.
    EXPECT_FALSE(LItemSaveStock(Profile(), "NONE", stock));
    EXPECT_FALSE(Exists("NONE"));
}

} // namespace
} // namespace tallion_test
