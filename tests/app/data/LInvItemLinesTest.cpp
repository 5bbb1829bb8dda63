/*
 * Exercises LInvItemLines, the lines an editor holds for a document, from cell texts to stored
 * record fields and back. Texts go in through AddItem, SetCell or EditCellText, or from a record
 * through LoadItemsFromRecord; results are read as cells, as numbers or as the fields
 * SaveItemsToRecord writes. Tests that loop over cases build a fresh object for each one, while
 * the others share the fixture's Lines(). Line indexes count from 0 in the object, but from 1 in
 * the stored field names and in the stored number of the discount line.
 */
#include "app/data/LInvItemLines.h"

#include "app/data/LTotals.h"
#include "llib/gen/LClock.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tallion_test::Line;

class LInvItemLinesTest : public tallion_test::DocumentTest {
protected:
    // The base set-up runs first, because the options and taxes are written through Profile(). Two
    // currency digits make ¥12.34 the amount 1234. The default rate 1 picks 消費税 at 10 %; 軽減 at 8 %
    // is tax 2, which a stored tax number gives as 3, since 0 stands for the default and 1 for no
    // tax.
    void SetUp() override {
        DocumentTest::SetUp();
        SetOption("Options", "CurrencySymbol", "¥");
        SetCurrencyDigits(2);
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 1);
    }
    // The object is built on the first call, so hideDiscount counts only there; later calls return
    // the same lines whatever they pass. Options a test needs at construction have to be set
    // before that first call.
    LInvItemLines& Lines(bool hideDiscount = false) {
        if (!m_pLines)
            m_pLines = std::make_unique<LInvItemLines>(Profile(), hideDiscount, true);
        return *m_pLines;
    }
    std::string Cell(int line, int cell) { return Lines().GetCell(line, cell); }
    std::vector<std::string> Codes() {
        std::vector<std::string> codes;
        for (int i = 0; i < Lines().GetItemCount(); ++i)
            codes.push_back(Cell(i, kLInvCellCode));
        return codes;
    }
    long long Total(int line) {
        long long total = 0;
        EXPECT_TRUE(LQVGetItemTotal(Lines(), line, Lines().IsDiscountHidden(),
                                    LQVGetItemExtraDigits(Profile(), Lines(), line), total));
        return total;
    }
    std::string Rate(int line) {
        char text[kLFixedBufferSize];
        Lines().GetItemTaxRate(line, text);
        return text;
    }
    // A field that was not stored reads as "(none)", which keeps it apart from one stored with an
    // empty text.
    static std::string Stored(const LRecord& record, const char* field) {
        char text[kLFixedBufferSize];
        record.GetString(field, "(none)", text);
        return text;
    }

    // Starts null in each test, as the test framework builds a new fixture object for every one,
    // so no lines carry over.
    std::unique_ptr<LInvItemLines> m_pLines;
};

// The total is worked out from the price as typed, with its extra decimals, and rounded once at
// the end: 1.5 x 0.33333 is 49.9995 minor units, so 50. Rounding the price to 0.33 first would
// give 49.5 before the final rounding.
TEST_F(LInvItemLinesTest, LineTotalsFromTheTexts) {
    struct Case {
        double qty;
        const char* price;
        double discount;
        bool hide;
        long long total;
        const char* shown;
    } cases[] = {
        // 3 x 1.005 less 10 %: floor(271.35 + 0.5); the grid shows it after the discount
        // with the discount column hidden too, as the totals count it.
        {3, "1.005", 10, false, 271, "¥2.71 "},          {3, "1.005", 10, true, 302, "¥2.71 "},
        {2, "1,234.50", 0, false, 246900, "¥2,469.00 "}, {1.5, "0.33333", 0, false, 50, "¥0.50 "},
        {1, "-1,000", 0, false, -100000, "-¥1,000.00 "},
    };
    for (const Case& c : cases) {
        LInvItemLines lines(Profile(), c.hide, false);
        lines.AddItem(c.qty, "A", "a", "デフォルト", c.price, c.discount);
        // Fills the total cell, which is read below. The cell and the computed total part ways in
        // the hidden case: the cell shows 2.71 after the discount, while LQVGetItemTotal, told
        // that the discount is hidden, leaves it out and gives 302.
        lines.ApplyLineTotal(0);
        long long total = 0;
        ASSERT_TRUE(
            LQVGetItemTotal(lines, 0, c.hide, LQVGetItemExtraDigits(Profile(), lines, 0), total));
        EXPECT_EQ(total, c.total) << c.price;
        EXPECT_STREQ(lines.GetCell(0, kLInvCellTotal), c.shown) << c.price;
    }
}

// A stored price is an integer with its count of decimals, so 12345 with 3 is 12.345. Loading
// brings it to at least the currency's two decimals and at most five, dropping zeros it does not
// need: 12340 with 3 becomes 1234 with 2, and 5 with 0 becomes 500 with 2.
TEST_F(LInvItemLinesTest, PricesOnLoad) {
    struct Case {
        long long unit;
        int digits;
        const char* shown;
        long long value;
        int valueDigits;
    } cases[] = {
        {12340, 3, "¥12.34 ", 1234, 2},           // the extra decimal is not needed
        {12345, 3, "¥12.345 ", 12345, 3},         // it is
        {1234, -1, "¥12.34 ", 1234, 2},           // no digits stored: minor units
        {5, 0, "¥5.00 ", 500, 2},                 // fewer decimals than the currency
        {123456789, 7, "¥12.34568 ", 1234568, 5}, // beyond five decimals: rounded to five
        {1200, 40, "", 0, 2},                     // far beyond: nothing left of it
        {7, -9, "¥0.07 ", 7, 2},
    };
    for (const Case& c : cases) {
        LInvoice invoice;
        // With digits of -1 WriteLines leaves the field out, whereas -9 is really stored. Both end
        // up read as minor units, so 7 shows as ¥0.07.
        WriteLines(invoice, {{.code = "P", .qty = 1, .unit = c.unit, .digits = c.digits}});
        LInvItemLines lines(Profile(), true, false);
        lines.LoadItemsFromRecord(invoice);
        ASSERT_EQ(lines.GetItemCount(), 1);
        // The text, the integer and its decimals are checked together, because a wrong pair could
        // still show the right price.
        EXPECT_STREQ(lines.GetCell(0, kLInvCellUnitPrice), c.shown) << c.unit << "/" << c.digits;
        EXPECT_EQ(lines.GetItemUnitValue(0), c.value) << c.unit << "/" << c.digits;
        EXPECT_EQ(lines.GetItemUnitValueDigits(0), c.valueDigits) << c.unit << "/" << c.digits;
    }
}

// A line's rate is stored as "first rate/second rate/compound flag". When that text can be read it
// wins over the current tax table: 軽減 stored at 5 stays at 5 although the tax now stands at 8. A
// bare number is resolved through the table instead, so 3 gives tax 2, 軽減 at 8.
TEST_F(LInvItemLinesTest, TaxNamesAndRatesOnLoad) {
    struct Case {
        const char* rate;
        const char* name;
        const char* shownName;
        const char* lineRate;
    } cases[] = {
        // The former form: 1 is no tax, 0 the default, t + 1 tax t.
        {"1", "", "無し", "0.000000/0.000000/0"},
        {"0", "", "消費税", "10.000000/0.000000/0"},
        {"3", "", "軽減", "8.000000/0.000000/0"},
        {"5.000000/0.000000/0", "軽減", "軽減", "5.000000/0.000000/0"},
        // Texts no program wrote: the line's own tax, at its current rate.
        {"abc", "軽減", "軽減", "8.000000/0.000000/0"},
        {"x/y/1", "消費税", "消費税", "10.000000/0.000000/0"},
        {"-7", "不明", "不明", "0.000000/0.000000/0"},
    };
    for (const Case& c : cases) {
        LInvoice invoice;
        WriteLines(invoice, {{.code = "P", .qty = 1, .unit = 100, .tax = c.name, .rate = c.rate}});
        LInvItemLines lines(Profile(), true, false);
        lines.LoadItemsFromRecord(invoice);
        char text[kLFixedBufferSize];
        lines.GetItemTaxName(0, text);
        // The name has to be compared before the next call, which writes the rate into the same
        // buffer.
        EXPECT_STREQ(text, c.shownName) << c.rate;
        EXPECT_EQ(lines.GetItemTaxRate(0, text), -1);
        EXPECT_STREQ(text, c.lineRate) << c.rate;
    }
}

// Loading must cope with a record whose count and lines disagree. Two thousand million lines are
// announced, items 1, 2 and 4 exist, and just those three come back, closed up without a gap.
TEST_F(LInvItemLinesTest, StoredLinesThatAreNotThere) {
    LInvoice invoice;
    WriteLines(invoice, {{.code = "A", .qty = 2, .unit = 100}, {.code = "B", .qty = 1, .unit = 5}});
    // A count beyond the lines, a hole, and a quantity and price that do not parse.
    invoice.SetInt("ItemCount", 2000000000);
    // WriteLines filled items 1 and 2, so writing item 4 directly leaves item 3 as the hole.
    invoice.SetString("Item4Code", "D");
    invoice.SetString("Item4Qty", "zwei");
    invoice.SetString("Item4UnitValue", "lots");
    invoice.SetString("Item4Description", "d");
    // Stored line numbers start at 1, so this 4 names the line coded D. Closing the hole puts D at
    // index 2, and the discount index has to move with it; otherwise it would point past the last
    // line.
    invoice.SetInt("FixedPercentageDiscountItem", 4);
    Lines().LoadItemsFromRecord(invoice);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"A", "B", "D"}));
    // The unreadable quantity becomes 0 and the unreadable price an empty cell, but the line
    // itself is kept.
    EXPECT_EQ(Cell(2, kLInvCellQty), "0");
    EXPECT_EQ(Cell(2, kLInvCellUnitPrice), "");
    // The discount line index names the same line after the hole.
    EXPECT_EQ(Lines().GetFixedPercentageDiscountItem(), 2);
}

// Follows one save through its steps: the whole-document discount line moves to the end, a zero
// quantity becomes 1, the tax fields are computed, and the items used are dated. The first line
// shows the sums: 2 x ¥1,000.00 is 200000 minor units, and 10 % of that is the 20000 stored as its
// tax.
TEST_F(LInvItemLinesTest, SaveItemsToRecordFields) {
    // Set before the save, as "LastUsed" takes its date from the clock. The moment is midnight
    // UTC, nine in the morning in Tokyo, so both places agree on the day.
    LClockSetFixedTime(1717200000); // 2024-06-01 in Tokyo
    // The item has to be on file for the save to have something to date.
    MakeItem("W1", 10);
    Lines(false).AddItem(2, "W1", "ウィジェット", "デフォルト", "¥1,000.00 ", 0);
    Lines().AddItem(1, "割引", "割引", "無し", "-¥100.00 ", 10);
    // Marks the second line added, index 1. The save moves it behind the two lines that follow, to
    // index 3, which the record stores as 4.
    Lines().SetFixedPercentageDiscountItem(1);
    Lines().AddItem(1, "", "送料込み", "軽減", "¥0.123 ", 0);
    // A priced line without quantity.
    Lines().AddItem(1, "Z", "ゼロ", "無し", "¥50.00 ", 0);
    Lines().SetCell(3, kLInvCellQty, "0");
    LInvoice invoice;
    std::vector<int> corrected;
    ASSERT_TRUE(Lines().SaveItemsToRecord(invoice, 1, corrected));

    // The discount line went last; quantity 0 became 1.
    EXPECT_EQ(Codes(), (std::vector<std::string>{"W1", "", "Z", "割引"}));
    // Corrected lines are reported by their index after the reordering: the line coded Z was added
    // as index 3 and is 2 once the discount line has gone to the end. The caller can therefore use
    // the index on the lines as they now stand.
    EXPECT_EQ(corrected, std::vector<int>{2});
    EXPECT_EQ(Cell(2, kLInvCellQty), "1");
    EXPECT_EQ(Cell(2, kLInvCellTotal), "¥50.00 ");
    struct Expect {
        const char* field;
        const char* value;
    } expected[] = {
        {"ItemCount", "4"},
        {"FixedPercentageDiscountItem", "4"},
        {"IsTaxInclusive", "0"},
        {"Item1Code", "W1"},
        {"Item1Description", "ウィジェット"},
        {"Item1Qty", "2.000000"},
        {"Item1UnitValue", "100000"},
        {"Item1UnitValueDigits", "2"},
        {"Item1TaxName", "デフォルト"},
        {"Item1TaxRate", "10.000000/0.000000/0"},
        {"Item1CombinedTaxName", "デフォルト"},
        {"Item1VATAmount", "20000"},
        {"Item2TaxName", "軽減"},
        {"Item2TaxRate", "8.000000/0.000000/0"},
        {"Item2UnitValue", "123"},
        {"Item2UnitValueDigits", "3"},
        // Quantity 1 before the tax fields were computed.
        {"Item3Qty", "1.000000"},
        {"Item3TaxRate", "0.000000/0.000000/0"},
        {"Item3VATAmount", "0"},
        {"Item4Code", "割引"},
        {"Item4Qty", "1.000000"},
        {"Item4Discount", "10.000000"},
        {"Item4TaxName", "無し"},
    };
    for (const Expect& e : expected)
        EXPECT_EQ(Stored(invoice, e.field), e.value) << e.field;
    // The used item is dated.
    EXPECT_EQ(Field("Items", "W1", "LastUsed"), "2024-06-01");
    // Puts the real clock back, so that tests run later in this process do not see the fixed date.
    LClockUseSystemTime();
}

// The quantity has to be corrected before the tax is computed. One times ¥50.00 at 10 % is 500
// minor units; with the 0 still in place the record would hold quantity 1 beside a tax of 0.
TEST_F(LInvItemLinesTest, QuantityZeroLineGetsTheTaxOfOne) {
    Lines().AddItem(1, "Q", "q", "消費税", "¥50.00 ", 0);
    Lines().SetCell(0, kLInvCellQty, "0");
    LInvoice invoice;
    std::vector<int> corrected;
    ASSERT_TRUE(Lines().SaveItemsToRecord(invoice, 1, corrected));
    EXPECT_EQ(Stored(invoice, "Item1Qty"), "1.000000");
    EXPECT_EQ(Stored(invoice, "Item1VATAmount"), "500");
    EXPECT_EQ(Stored(invoice, "Item1VATPercentage"), "10%");
}

// The older form stores the bare number 1 and no tax name. Loading turns it into the name 無し, and
// saving writes that name with zero rates in the current form, so the ¥10.00 line does not pick up
// the default 10 % on the way.
TEST_F(LInvItemLinesTest, OlderFormNoTaxStaysUntaxedWhenSavedAgain) {
    LInvoice stored;
    WriteLines(stored, {{.code = "P", .qty = 1, .unit = 1000, .rate = "1"}});
    Lines().LoadItemsFromRecord(stored);
    LInvoice saved;
    std::vector<int> corrected;
    ASSERT_TRUE(Lines().SaveItemsToRecord(saved, 1, corrected));
    EXPECT_EQ(Stored(saved, "Item1TaxName"), "無し");
    EXPECT_EQ(Stored(saved, "Item1TaxRate"), "0.000000/0.000000/0");
    EXPECT_EQ(Stored(saved, "Item1VATAmount"), "0");
}

TEST_F(LInvItemLinesTest, ValidateItemsMessages) {
    // Turns on the stock check that the last two cases need: with 3 of S on hand, 4 is refused and
    // exactly 3 passes.
    SetOption("Options", "WarnAboutQty", "1");
    MakeItem("S", 3);
    const std::string longCode(101, 'c');
    // 90 bytes, but three times that as a record file name: no item could be made of it.
    std::string unstorableCode;
    for (int n = 0; n < 30; ++n)
        unstorableCode += "長";
    // The longest code accepted; one character more, as in longCode, is refused.
    const std::string longestCode(100, 'c');
    struct Case {
        const char* code;
        const char* qty;
        const char* description;
        const char* price;
        const char* discount;
        const char* message;
    } cases[] = {
        {"", "1", "ok", "¥1.00 ", "0%", ""},
        {longCode.c_str(), "1", "d", "¥1.00 ", "", "品目コードを短くしてください。"},
        {unstorableCode.c_str(), "1", "d", "¥1.00 ", "", "品目コードを短くしてください。"},
        {longestCode.c_str(), "1", "d", "¥1.00 ", "", ""},
        {"A", "-1", "d", "¥1.00 ", "", "マイナスの品目数を入力することはできません。"},
        {"A", "1", "  ", "¥1.00 ", "", "品名を記入してください。"},
        {"割引", "1", "", "-¥1.00 ", "", ""},
        {"A", "1", "d", "", "5%", "単価を記入してください。"},
        {"A", "1", "d", "¥1.00 ", "101%", "品目割引は、0～100％でなければなりません。"},
        {"S", "4", "在庫", "¥1.00 ", "",
         "品目数量が現在の在庫数より多くなっています。\u3000\nS [在庫] 3.00残存個数"},
        {"S", "3", "在庫", "¥1.00 ", "", ""},
    };
    // An empty message stands for lines that pass. The first case shows that a line needs no code,
    // and the one coded 割引 that a discount line may have a negative price and no description.
    for (const Case& c : cases) {
        LInvItemLines lines(Profile(), false, true);
        lines.AppendNewLine();
        // In column order, 0 quantity, 1 code, 2 description, 3 price and 4 discount, which
        // differs from the order in the table above, where the code comes first.
        const char* texts[] = {c.qty, c.code, c.description, c.price, c.discount};
        for (int cell = 0; cell < 5; ++cell)
            lines.SetCell(0, cell, texts[cell]);
        // Blank lines at the end go first.
        lines.AppendNewLine();
        lines.AppendNewLine();
        LInvItemsFailure failure;
        EXPECT_EQ(lines.ValidateItems(failure), !c.message[0]) << c.message;
        EXPECT_EQ(failure.message, c.message);
        // Both blank lines are gone whether or not the check passed, so a refused document has
        // been trimmed as well.
        EXPECT_EQ(lines.GetItemCount(), 1);
    }
    // A document without lines passes.
    LInvItemLines empty(Profile(), false, true);
    LInvItemsFailure failure;
    EXPECT_TRUE(empty.ValidateItems(failure));
}

// Lines whose code is not on file yet become items, taking description, price and tax from the
// line. The second N1 must not overwrite the first, the discount line never becomes an item, and
// N2, having no description, gets none.
TEST_F(LInvItemLinesTest, SaveNewItemsFirstDescriptionWins) {
    MakeItem("Old", 1);
    Lines().AddItem(1, "N1", "最初", "軽減", "¥12.34 ", 0);
    Lines().AddItem(1, "N1", "二番目", "無し", "¥99.00 ", 0);
    // Differs from the item on file only in case, and so counts as that item: its description is
    // not written.
    Lines().AddItem(1, "old", "既存", "", "¥1.00 ", 0);
    Lines().AddItem(1, "N2", "", "", "¥1.00 ", 0);
    Lines().AddItem(1, "割引", "割引", "無し", "-¥5.00 ", 0);
    Lines().AddItem(1, "Big", "大", "謎", "¥999,999,999,999,999.00 ", 0);
    ASSERT_TRUE(Lines().SaveNewItems());
    EXPECT_EQ(Field("Items", "N1", "Description"), "最初");
    EXPECT_EQ(Field("Items", "N1", "Value"), "1234");
    // Items keep the tax as a number, one above its place in the table: 軽減 is tax 2, hence 3. The
    // tax name 謎 further down matches no tax, and its item gets 0, the default.
    EXPECT_EQ(Field("Items", "N1", "TaxRate"), "3");
    EXPECT_EQ(Field("Items", "old", "Description"), "(none)");
    EXPECT_EQ(Field("Items", "N2", "Description"), "(none)");
    EXPECT_EQ(Field("Items", "割引", "Description"), "(none)");
    // The typed price would be 99999999999999900 minor units; the stored value is held at a
    // ceiling of 10000000000000.
    EXPECT_EQ(Field("Items", "Big", "Value"), "10000000000000");
    EXPECT_EQ(Field("Items", "Big", "TaxRate"), "0");
}

// One tax choice is applied to the whole document: 1 makes coded lines untaxed, and 0 gives them
// back their own tax. Lines without a code keep what they have under both.
TEST_F(LInvItemLinesTest, ApplyTaxRate) {
    // Gives item R tax 2, 軽減, as its own. X has no item on file, so under choice 0 it falls back
    // to the default tax while R returns to 軽減.
    MakeRecord("Items", "R", {{"TaxRate", "3"}});
    Lines().AddItem(1, "R", "r", "消費税", "¥1.00 ", 0);
    Lines().AddItem(1, "X", "x", "軽減", "¥1.00 ", 0);
    Lines().AddItem(1, "", "no code", "軽減", "¥1.00 ", 0);
    Lines().AddItem(1, "割引", "割引", "無し", "-¥1.00 ", 0);
    auto taxes = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < Lines().GetItemCount(); ++i)
            names.push_back(Cell(i, kLInvCellTax));
        return names;
    };
    Lines().ApplyTaxRate(1);
    EXPECT_EQ(taxes(), (std::vector<std::string>{"無し", "無し", "軽減", "無し"}));
    // Only a choice that overrides the items counts as in force; going back to 0 ends it.
    EXPECT_TRUE(Lines().IsDocumentTaxChoiceInForce());
    Lines().ApplyTaxRate(0);
    EXPECT_EQ(taxes(), (std::vector<std::string>{"軽減", "消費税", "軽減", "無し"}));
    EXPECT_FALSE(Lines().IsDocumentTaxChoiceInForce());
    // New lines follow the choice.
    Lines().ApplyTaxRate(2);
    Lines().AppendNewLine();
    EXPECT_EQ(Cell(4, kLInvCellTax), "無し");
}

TEST_F(LInvItemLinesTest, DeleteTracksTheDiscountLineAndMovesAttributes) {
    struct Case {
        std::vector<int> rows;
        int fixed;
    } cases[] = {
        {{1}, 2},
        {{1, 3}, kLNoDiscountItem},
        {{4}, 3},
        {{0, 1, 2}, 0},
    };
    for (const Case& c : cases) {
        LInvItemLines lines(Profile(), false, false);
        for (const char* code : {"a", "b", "c", "d", "e"}) {
            lines.AddItem(1, code, code, "消費税", "¥1.00 ", 0);
            // Each line gets a rate derived from its code, a 0, b 1 and so on, so that a rate left
            // behind by its line shows up below.
            lines.SetItemTaxRate(lines.GetItemCount() - 1, code[0] - 'a', 0, false);
        }
        lines.SetFixedPercentageDiscountItem(3);
        lines.DeleteLines(c.rows);
        EXPECT_EQ(lines.GetFixedPercentageDiscountItem(), c.fixed);
        // Every line keeps its own rate.
        for (int i = 0; i < lines.GetItemCount(); ++i) {
            double rate = -1, rate2;
            bool compound;
            lines.GetItemTaxRate(i, rate, rate2, compound);
            EXPECT_EQ(rate, lines.GetCell(i, kLInvCellCode)[0] - 'a');
        }
    }
}

// The target is an index in the order before the move, and the moved lines land before the line
// found there, in their own order. Moving 3 and 5 to 1 gives 0 3 5 1 2 4 6 7. A target at or past
// the end, 8 or 20, puts them last.
TEST_F(LInvItemLinesTest, DragOrder) {
    struct Case {
        std::vector<int> rows;
        int target;
        std::vector<int> order;
        int fixed;
    } cases[] = {
        {{3, 5}, 1, {0, 3, 5, 1, 2, 4, 6, 7}, 5},
        {{3, 5}, 8, {0, 1, 2, 4, 6, 7, 3, 5}, 3},
        {{3, 5}, 20, {0, 1, 2, 4, 6, 7, 3, 5}, 3},
        // Dropped onto one of themselves: in their order, before the next line that stays.
        {{3, 5}, 3, {0, 1, 2, 3, 5, 4, 6, 7}, 5},
        {{3, 4}, 4, {0, 1, 2, 3, 4, 5, 6, 7}, 4},
        {{6, 7}, 7, {0, 1, 2, 3, 4, 5, 6, 7}, 4},
    };
    for (const Case& c : cases) {
        LInvItemLines lines(Profile(), false, false);
        for (int i = 0; i < 8; ++i) {
            std::string code = std::to_string(i);
            lines.AddItem(1, code.c_str(), "d", "消費税", "¥1.00 ", 0);
            lines.SetItemTaxRate(i, i, 0, false);
        }
        lines.SetFixedPercentageDiscountItem(4);
        lines.MoveLines(c.rows, c.target);
        std::vector<int> order;
        for (int i = 0; i < 8; ++i) {
            order.push_back(std::stoi(lines.GetCell(i, kLInvCellCode)));
            double rate, rate2;
            bool compound;
            lines.GetItemTaxRate(i, rate, rate2, compound);
            EXPECT_EQ(rate, order.back());
        }
        EXPECT_EQ(order, c.order) << c.target;
        EXPECT_EQ(lines.GetFixedPercentageDiscountItem(), c.fixed) << c.target;
    }
}

// The result says what became of the typed text and shown what the cell holds afterwards. A
// refused text leaves the saved one in place, such as ¥5.00 after "1.2.3", while "12円" is applied
// as 12 and reported all the same.
TEST_F(LInvItemLinesTest, EditingCells) {
    struct Case {
        const char* code;
        int column;
        const char* typed;
        LInvCellEdit result;
        const char* shown;
    } cases[] = {
        {"", 0, "0", LInvCellEdit::kApplied, ""},
        {"A", 0, "0", LInvCellEdit::kApplied, "0"},
        {"A", 0, "1234.5", LInvCellEdit::kApplied, "1,234.5"},
        {"A", 3, "12.5", LInvCellEdit::kApplied, "¥12.50 "},
        {"A", 3, "1.23456", LInvCellEdit::kApplied, "¥1.23456 "},
        {"", 3, "0", LInvCellEdit::kApplied, ""},
        {"A", 3, "12円", LInvCellEdit::kAppliedBadCurrency, "¥12.00 "},
        // Pasted: full-width digits are digits; two decimal points are no number.
        {"A", 3, "１２３．４", LInvCellEdit::kApplied, "¥123.40 "},
        {"A", 3, "1.2.3", LInvCellEdit::kRefusedNotANumber, "¥5.00 "},
        {"A", 4, "12.5", LInvCellEdit::kApplied, "12.5%"},
        {"A", 4, "0", LInvCellEdit::kApplied, ""},
        {"A", 2, "１２", LInvCellEdit::kApplied, "１２"},
        {"割引", 3, "-3", LInvCellEdit::kApplied, "-¥3.00 "},
        {"割引", 3, "3", LInvCellEdit::kRefusedPositiveDiscountPrice, "¥5.00 "},
        {"割引", 0, "2", LInvCellEdit::kRefusedDiscountQty, "1"},
    };
    for (const Case& c : cases) {
        LInvItemLines lines(Profile(), false, false);
        lines.AddItem(1, c.code, "d", "消費税", "¥5.00 ", 0);
        // Copied before the edit, since EditCellText needs the former text to compare with and to
        // put back.
        std::string saved = lines.GetCell(0, c.column);
        EXPECT_EQ(lines.EditCellText(0, c.column, c.typed, saved.c_str()), c.result) << c.typed;
        EXPECT_STREQ(lines.GetCell(0, c.column), c.shown) << c.typed;
    }

    // The whole-document discount line keeps everything; a hidden discount column only
    // takes the text.
    Lines().AddItem(1, "割引", "割引", "無し", "-¥5.00 ", 10);
    Lines().SetFixedPercentageDiscountItem(0);
    EXPECT_EQ(Lines().EditCellText(0, 2, "x", "割引"), LInvCellEdit::kRefusedFixedLine);
    EXPECT_EQ(Cell(0, kLInvCellDescription), "割引");
    LInvItemLines hidden(Profile(), true, false);
    hidden.AddItem(1, "A", "d", "消費税", "¥5.00 ", 0);
    EXPECT_EQ(hidden.EditCellText(0, 4, "10", "0%"), LInvCellEdit::kDiscountColumnHidden);
    // Typing what the cell already held is reported as unchanged, even where the column is hidden.
    EXPECT_EQ(hidden.EditCellText(0, 4, "10", "10"), LInvCellEdit::kUnchanged);
}

TEST_F(LInvItemLinesTest, WholeDocumentDiscountTruncates) {
    SetCurrencyDigits(0);
    Lines().AddItem(1, "A", "a", "消費税", "¥12,345 ", 0);
    long long amount = 0;
    ASSERT_TRUE(Lines().WholeDocumentDiscount(10, amount));
    // Ten percent of 12,345 is 1,234.5; the half yen is dropped, not rounded up to 1,235, and the
    // amount comes back negative, ready for a discount line.
    EXPECT_EQ(amount, -1234);
    // The discount line's own amount counts in full in the subtotal.
    Lines().AddItem(1, "割引", "割引", "無し", "-¥1,234 ", 10);
    Lines().SetFixedPercentageDiscountItem(1);
    EXPECT_EQ(Lines().GetSubtotal(), 12345 - 1234);
    // The totals show the current discount on its line.
    LQVTaxAmountMap subtotals;
    long long untaxed = 0;
    // Summing also writes to the lines: it recomputes the percentage line from the others. After
    // the price changes to ¥20,000 the next sum turns -¥1,234 into -¥2,000, so the cells are read
    // only after it.
    ASSERT_TRUE(LQVSumItems(Profile(), Lines(), subtotals, 1, false, nullptr, untaxed));
    EXPECT_EQ(Cell(1, kLInvCellUnitPrice), "-¥1,234 ");
    Lines().SetCell(0, kLInvCellUnitPrice, "¥20,000 ");
    ASSERT_TRUE(LQVSumItems(Profile(), Lines(), subtotals, 1, false, nullptr, untaxed));
    EXPECT_EQ(Cell(1, kLInvCellTotal), "-¥2,000 ");
}

// A fixed amount off the whole document lowers the tax of the lines it discounts: one
// discount line under their one tax, or one per tax in proportion to the lines' amounts,
// each rounded once and adding up to the discount; stored and totalled as an editor does.
TEST_F(LInvItemLinesTest, FixedDiscountLowersTheTaxOfItsLines) {
    SetCurrencyDigits(0);
    struct Given {
        const char* tax;
        const char* price;
    };
    // What one added discount line should hold; the defaulted comparison lets whole lists be
    // compared at once.
    struct Part {
        std::string description, tax, price;
        bool operator==(const Part&) const = default;
    };
    struct Case {
        const char* name;
        std::vector<Given> lines;
        long long discount;
        std::vector<Part> parts;
        tallion_test::FieldList taxes; // "TaxAmountName<n>" and "TaxAmount<n>"
        const char* total;
    } cases[] = {
        {"10,000 at 10 % less 1,000: tax 900, not 1,000",
         {{"消費税", "¥10,000 "}},
         -1000,
         {{"割引", "消費税", "-¥1,000 "}},
         {{"消費税", "900"}},
         "9900"},
        {"lines of the default tax: the discount follows the default",
         {{"デフォルト", "¥10,000 "}},
         -1000,
         {{"割引", "デフォルト", "-¥1,000 "}},
         {{"消費税", "900"}},
         "9900"},
        {"one tax borne under two names",
         {{"デフォルト", "¥5,000 "}, {"消費税", "¥5,000 "}},
         -1000,
         {{"割引", "消費税", "-¥1,000 "}},
         {{"消費税", "900"}},
         "9900"},
        {"two rates in proportion: 6,000 and 4,000",
         {{"消費税", "¥6,000 "}, {"軽減", "¥4,000 "}},
         -1000,
         {{"割引（消費税）", "消費税", "-¥600 "}, {"割引（軽減）", "軽減", "-¥400 "}},
         {{"消費税", "540"}, {"軽減", "288"}},
         "9828"},
        {"thirds: each rounded once, the first largest takes the rest",
         {{"消費税", "¥1,000 "}, {"軽減", "¥1,000 "}, {"無し", "¥1,000 "}},
         -100,
         {{"割引（消費税）", "消費税", "-¥34 "},
          {"割引（軽減）", "軽減", "-¥33 "},
          {"割引（無し）", "無し", "-¥33 "}},
         {{"消費税", "97"}, {"無し", "0"}, {"軽減", "77"}},
         "3074"},
        {"nothing to discount: no tax, as before",
         {{"消費税", "-¥500 "}},
         -100,
         {{"割引", "無し", "-¥100 "}},
         {{"消費税", "-50"}, {"無し", "0"}},
         "-650"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LInvItemLines lines(Profile(), true, false);
        for (const Given& given : c.lines)
            lines.AddItem(1, "A", "a", given.tax, given.price, 0);
        // Adds its discount lines behind those given, which is why the loop below starts at the
        // number of lines in the case. In the case of thirds, 100 over three equal amounts is 33
        // each, and the 1 left over goes to the first, making 34.
        ASSERT_TRUE(lines.AddFixedDiscount(c.discount));
        std::vector<Part> parts;
        for (int i = static_cast<int>(c.lines.size()); i < lines.GetItemCount(); ++i) {
            EXPECT_STREQ(lines.GetCell(i, kLInvCellCode), "割引");
            EXPECT_STREQ(lines.GetCell(i, kLInvCellQty), "1");
            parts.push_back({lines.GetCell(i, kLInvCellDescription), lines.GetCell(i, kLInvCellTax),
                             lines.GetCell(i, kLInvCellUnitPrice)});
        }
        EXPECT_EQ(parts, c.parts);

        LOrder order;
        List("Orders").CreateNewRecord(order, ("O" + std::to_string(++n)).c_str());
        order.SetString("UseOldTaxRates", "0");
        std::vector<int> corrected;
        ASSERT_TRUE(lines.SaveItemsToRecord(order, 1, corrected));
        // Totals are taken from the stored record, not from the lines in memory, so the save must
        // come first. For two rates, 5,400 at 10 % is 540 and 3,600 at 8 % is 288, which with the
        // 9,000 left makes 9,828.
        ASSERT_TRUE(LOrderSumTotals(Profile(), order));
        tallion_test::FieldList taxes;
        for (int k = 1; k <= order.GetInt("TaxAmountCount", 0); ++k)
            taxes.emplace_back(Stored(order, ("TaxAmountName" + std::to_string(k)).c_str()),
                               Stored(order, ("TaxAmount" + std::to_string(k)).c_str()));
        EXPECT_EQ(taxes, c.taxes);
        EXPECT_EQ(Stored(order, "Total"), c.total);
    }
}

// The document's one tax choice reaches its fixed discount lines too; the percentage line
// keeps its own.
TEST_F(LInvItemLinesTest, FixedDiscountFollowsTheDocumentTaxChoice) {
    Lines().AddItem(1, "A", "a", "軽減", "¥10.00 ", 0);
    ASSERT_TRUE(Lines().AddFixedDiscount(-100));
    Lines().AddItem(1, "割引", "割引", "無し", "-¥1.00 ", 10);
    // Index 2 is the percentage line. Without this mark nothing would set it apart from the fixed
    // discount at index 1, which bears the same code.
    Lines().SetFixedPercentageDiscountItem(2);
    // Before any choice is made, the fixed discount has the tax of the only line it discounts.
    EXPECT_EQ(Cell(1, kLInvCellTax), "軽減");
    Lines().ApplyTaxRate(2);
    EXPECT_EQ(Cell(0, kLInvCellTax), "消費税");
    EXPECT_EQ(Cell(1, kLInvCellTax), "消費税");
    EXPECT_EQ(Cell(2, kLInvCellTax), "無し");
}

} // namespace
