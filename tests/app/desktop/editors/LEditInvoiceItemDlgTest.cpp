// The line dialog driven as a user drives it: the item looked up while the code is typed,
// the tax choices, the checks of OK, the item written back with its price's own decimals,
// the stock labels and the buttons of parts not built yet.
#include "app/desktop/LEditInvoiceItemDlg.h"

#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <string>
#include <vector>

namespace {

using tallion_test::DesktopTest;
using tallion_test::StoredRecord;
using tallion_test::UserSteps;

// Run chooses between these window captions by addedLine and registers its script under the chosen
// one, so a test has to set addedLine before it calls Run.
constexpr const char* kAdd = "品目を追加";
constexpr const char* kEdit = "品目を編集";

class LineDialogTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // typedMatch is static and so shared by every dialog in the process. Without this reset, a
        // match left behind by one test would carry over into the next.
        LEditInvoiceItemDlg::typedMatch = false;
    }
    // value counts units of the last decimal kept, and digits says how many decimals there are:
    // 12345 with 3 digits is shown as ￥12.345. taxRate is a position in the tax choices, where 2
    // is the first stored rate and 3 the second.
    void MakePricedItem(const char* code, const char* description, long long value, int digits,
                        int taxRate) {
        MakeRecord("Items", code,
                   {{"Description", description},
                    {"Value", std::to_string(value)},
                    {"ValueDigits", std::to_string(digits)},
                    {"TaxRate", std::to_string(taxRate)}});
    }
    // Runs the dialog with the script; its answer.
    bool Run(LEditInvoiceItemDlg& dialog, const tallion_test::DesktopKit::Script& steps) {
        // The script has to be registered before the dialog opens, because Kit().Run comes back
        // only with the answer of Open: true after an accepted OK, false after a cancel.
        Kit().When(dialog.addedLine ? kAdd : kEdit, steps);
        return Kit().Run([&] { return dialog.Open(Kit().HostView()); });
    }
    // A line of the grid being edited: quantity 2, code, description, 1,000 minor units.
    void EditLine(LEditInvoiceItemDlg& dialog, const char* code) {
        // addedLine and unitValueDigits are left as the dialog was constructed, so a test that
        // needs other decimals sets them after this call.
        dialog.quantity = 2;
        // itemCode is a fixed array. snprintf cuts a longer code to fit and still terminates it.
        snprintf(dialog.itemCode, sizeof dialog.itemCode, "%s", code);
        dialog.description = "既存の品名";
        dialog.unitValue = 1000;
        // With creation off, OK accepts a code such as A-1 that no item has, and writes no item
        // for it.
        dialog.createItems = false;
    }
};

TEST_F(LineDialogTest, TypingACodeFillsFromTheItemAndTypingPastItEmptiesOnce) {
    SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減税率", 8)}, 1);
    MakePricedItem("AB1", "りんご", 12345, 3, 3);
    LEditInvoiceItemDlg dialog(Profile(), false);
    dialog.addedLine = true;
    dialog.createItems = false;
    EXPECT_FALSE(Run(dialog, [](UserSteps& user) {
        // Type replaces the field's text and TypeMore appends to it, so the code runs through AB,
        // AB1, AB1X and AB1XY. Only AB1 belongs to an item; the beginning AB fills nothing.
        user.Type(kIdItemDlgCode, "AB");
        EXPECT_EQ(user.Text(kIdItemDlgDescription), "");
        user.TypeMore(kIdItemDlgCode, "1");
        EXPECT_EQ(user.Text(kIdItemDlgDescription), "りんご");
        EXPECT_EQ(user.Text(kIdItemDlgTax), "軽減税率");
        EXPECT_EQ(user.Text(kIdItemDlgPrice), "￥12.345");
        EXPECT_TRUE(user.Enabled(kIdItemDlgEditItem));
        // Going from the match AB1 to the unknown AB1X takes back what the item had filled in, and
        // the tax returns to the default entry.
        user.TypeMore(kIdItemDlgCode, "X");
        EXPECT_EQ(user.Text(kIdItemDlgDescription), "");
        EXPECT_EQ(user.Text(kIdItemDlgTax), "デフォルト");
        EXPECT_EQ(user.Text(kIdItemDlgPrice), "");
        // The emptying belongs to the step away from a match. AB1X matched nothing, so typing on
        // to AB1XY must leave a description entered by hand alone.
        user.Type(kIdItemDlgDescription, "手入力の品名");
        user.TypeMore(kIdItemDlgCode, "Y");
        EXPECT_EQ(user.Text(kIdItemDlgDescription), "手入力の品名");
        user.Press(kCmCancel);
    }));
}

TEST_F(LineDialogTest, OffersTheTaxesSortedAndAnswersTheChosenIndex) {
    // The pull-down is sorted, but the index counts in stored order after two fixed entries. With
    // b税, A税, c税 stored, index 3 is the second rate, A税, though it is listed first of the three,
    // and choosing c税 answers 4. Without any rates the only entry is 無し, the control is disabled,
    // and a line that came in with 0 answers kItemDlgTaxNone.
    struct Case {
        std::vector<LTaxRate> taxes;
        int lineTax;
        std::vector<std::string> entries;
        std::string selected;
        bool enabled;
        std::string choose;
        int answer;
    } cases[] = {
        {{}, 0, {"無し"}, "無し", false, "", kItemDlgTaxNone},
        {{LTaxRate("b税", 10), LTaxRate("A税", 8), LTaxRate("c税", 5)},
         3,
         {"デフォルト", "無し", "A税", "b税", "c税"},
         "A税",
         true,
         "c税",
         4},
        {{LTaxRate("消費税", 10)},
         1,
         {"デフォルト", "無し", "消費税"},
         "無し",
         true,
         "デフォルト",
         kItemDlgTaxDefault},
    };
    for (const Case& c : cases) {
        LTaxOptions taxOptions;
        LOptionRecordOpen(Profile(), taxOptions);
        // The cases share one profile, so the rates of the previous case are removed first.
        taxOptions.DeleteAllTaxRates();
        LTaxOptionsSetRates(taxOptions, c.taxes.data(), int(c.taxes.size()));
        // The dialog is handed the profile and not this object, so the rates have to be flushed
        // before it is constructed.
        taxOptions.Flush();
        LEditInvoiceItemDlg dialog(Profile(), false);
        EditLine(dialog, "A-1");
        dialog.taxListIndex = c.lineTax;
        EXPECT_TRUE(Run(dialog, [&](UserSteps& user) {
            EXPECT_EQ(user.Entries(kIdItemDlgTax), c.entries);
            EXPECT_EQ(user.Text(kIdItemDlgTax), c.selected);
            EXPECT_EQ(user.Enabled(kIdItemDlgTax), c.enabled);
            if (!c.choose.empty())
                user.Choose(kIdItemDlgTax, c.choose);
            user.Press(kCmOk);
        })) << c.selected;
        EXPECT_EQ(dialog.taxListIndex, c.answer) << c.selected;
    }
}

TEST_F(LineDialogTest, OkRefusesBadInputWithABubbleAndStaysOpen) {
    // A row replaces one field of an otherwise acceptable line, so the bubble can only come from
    // that field. Full-width digits are refused here, although the grid's own price cell accepts
    // １２３．５.
    struct Case {
        int field;
        std::string typed;
        int bubbleOn;
        std::string bubble;
    } cases[] = {
        {kIdItemDlgQuantity, "1x", kIdItemDlgQuantity, "正数を入力してください。"},
        {kIdItemDlgQuantity, "-3", kIdItemDlgQuantity, "正数を入力してください。"},
        {kIdItemDlgCode, "", kIdItemDlgCode,
         "品目コードを入力してください。\n新規品目の場合は何らかの覚えやすいコードを作り入力します"
         "。\n入力情報は自動的に品目一覧に保存されます。"},
        {kIdItemDlgCode, std::string(101, 'C'), kIdItemDlgCode,
         "もう少し短い品目コードを入力してください。"},
        // 90 bytes, too many for the new item's file name.
        {kIdItemDlgCode, "長長長長長長長長長長長長長長長長長長長長長長長長長長長長長長",
         kIdItemDlgCode, "もう少し短い品目コードを入力してください。"},
        {kIdItemDlgDescription, "", kIdItemDlgDescription, "品名を入力してください。"},
        {kIdItemDlgDiscount, "100.5", kIdItemDlgDiscount,
         "割引は100%以下の正数でなければなりません。"},
        {kIdItemDlgDiscount, "-1", kIdItemDlgDiscount,
         "割引は100%以下の正数でなければなりません。"},
        {kIdItemDlgPrice, "1.2.3", kIdItemDlgPrice, "有効な値を入力してください。"},
        {kIdItemDlgPrice, "１２３", kIdItemDlgPrice, "有効な値を入力してください。"},
        {kIdItemDlgPrice, "10000000000000", kIdItemDlgPrice,
         "品目の単価は10000000000000以下でなければなりません。"},
    };
    for (const Case& c : cases) {
        LEditInvoiceItemDlg dialog(Profile(), false);
        EditLine(dialog, "A-1");
        EXPECT_FALSE(Run(dialog, [&](UserSteps& user) {
            user.Type(c.field, c.typed);
            user.Press(kCmOk);
            EXPECT_TRUE(user.IsOpen());
            EXPECT_EQ(user.BubbleId(), c.bubbleOn) << c.typed;
            EXPECT_EQ(user.BubbleText(), c.bubble) << c.typed;
            EXPECT_EQ(user.BubbleKind(), 2);
            user.Press(kCmCancel);
        })) << c.typed;
        // The members keep their old values through a refused OK and the cancel after it: with -3
        // typed, quantity is still 2.
        EXPECT_DOUBLE_EQ(dialog.quantity, 2) << c.typed;
        EXPECT_STREQ(dialog.itemCode, "A-1") << c.typed;
    }
    // A code of exactly 100 bytes and a discount of 100% pass.
    LEditInvoiceItemDlg dialog(Profile(), false);
    EditLine(dialog, "A-1");
    EXPECT_TRUE(Run(dialog, [](UserSteps& user) {
        user.Type(kIdItemDlgCode, std::string(100, 'C'));
        user.Type(kIdItemDlgDescription, "品名");
        user.Type(kIdItemDlgDiscount, "100");
        // The grouping comma is accepted, and the quantity is read as 1234.5.
        user.Type(kIdItemDlgQuantity, "1,234.5");
        user.Press(kCmOk);
    }));
    EXPECT_EQ(std::string(dialog.itemCode), std::string(100, 'C'));
    EXPECT_DOUBLE_EQ(dialog.discount, 100);
    EXPECT_DOUBLE_EQ(dialog.quantity, 1234.5);
}

TEST_F(LineDialogTest, AnItemKeptWithFourDecimalsIsComparedAndSavedInItsOwnUnits) {
    // The currency has two decimals but the item has four. The price must stay 123456 with 4
    // digits all the way through, since cutting it to the currency's decimals would turn 12.3456
    // into 12.34.
    SetCurrencyDigits(2);
    MakePricedItem("P4", "ねじ", 123456, 4, 0);
    LEditInvoiceItemDlg dialog(Profile(), false);
    EditLine(dialog, "P4");
    dialog.description = "ねじ";
    dialog.unitValue = 123456;
    dialog.unitValueDigits = 4;
    EXPECT_TRUE(Run(dialog, [](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdItemDlgPrice), "￥12.3456");
        // The same price in the same units is no change for the item.
        user.Type(kIdItemDlgDescription, "ねじ");
        EXPECT_FALSE(user.Enabled(kIdItemDlgSaveToItem));
        user.Type(kIdItemDlgDescription, "太いねじ");
        EXPECT_TRUE(user.Enabled(kIdItemDlgSaveToItem));
        // The box can be ticked only once the line differs from the item; here the new description
        // enables it.
        user.Tick(kIdItemDlgSaveToItem);
        user.Press(kCmOk);
    }));
    StoredRecord item = Stored("Items", "P4");
    EXPECT_EQ(item.Get("Description"), "太いねじ");
    EXPECT_EQ(item.Get("Value"), "123456");
    EXPECT_EQ(item.Get("ValueDigits"), "4");
    // Wrapping one side in std::string makes this compare the text and not two pointers.
    EXPECT_EQ(dialog.description.c_str(), std::string("太いねじ"));
    EXPECT_STREQ(dialog.unitPriceText, "￥12.3456");
    EXPECT_EQ(dialog.unitValue, 123456);
    EXPECT_EQ(dialog.unitValueDigits, 4);

    // Unticked, only the line changes.
    LEditInvoiceItemDlg again(Profile(), false);
    EditLine(again, "P4");
    EXPECT_TRUE(Run(again, [](UserSteps& user) {
        user.Type(kIdItemDlgDescription, "細いねじ");
        user.Type(kIdItemDlgPrice, "7");
        user.Press(kCmOk);
    }));
    EXPECT_EQ(again.description.c_str(), std::string("細いねじ"));
    EXPECT_EQ(Stored("Items", "P4").Get("Description"), "太いねじ");
    EXPECT_EQ(Stored("Items", "P4").Get("Value"), "123456");
}

TEST_F(LineDialogTest, LeavingTheChangedPriceKeepsTheCurrencysDecimals) {
    SetCurrencyDigits(2);
    LEditInvoiceItemDlg dialog(Profile(), false);
    EditLine(dialog, "A-1");
    dialog.unitValue = 12345;
    dialog.unitValueDigits = 4;
    EXPECT_TRUE(Run(dialog, [](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdItemDlgPrice), "￥1.2345");
        user.Type(kIdItemDlgPrice, "2.5678");
        // Moving the focus away makes the price field reformat what was typed. The extra decimals
        // are cut, not rounded: 2.5678 becomes 2.56, where rounding would give 2.57. The opening
        // text ￥1.2345 shows that an untouched price keeps its four decimals.
        user.Focus(kIdItemDlgDiscount);
        EXPECT_EQ(user.Text(kIdItemDlgPrice), "￥2.56");
        user.Type(kIdItemDlgDiscount, "7.5");
        // Leaving the discount rewrites it as 7.50%, so OK has to read a text with a percent sign
        // and still answer 7.5.
        user.Focus(kIdItemDlgQuantity);
        EXPECT_EQ(user.Text(kIdItemDlgDiscount), "7.50%");
        user.Press(kCmOk);
    }));
    EXPECT_EQ(dialog.unitValue, 256);
    EXPECT_EQ(dialog.unitValueDigits, 2);
    EXPECT_DOUBLE_EQ(dialog.discount, 7.5);
}

TEST_F(LineDialogTest, CreatesAnUnknownItemOnlyWhenAskedTo) {
    SetTaxes({LTaxRate("消費税", 10)}, 1);
    for (bool create : {false, true}) {
        const std::string code = create ? "NEW-2" : "NEW-1";
        LEditInvoiceItemDlg dialog(Profile(), false);
        dialog.addedLine = true;
        dialog.createItems = create;
        EXPECT_TRUE(Run(dialog, [&](UserSteps& user) {
            user.Type(kIdItemDlgCode, code);
            user.Type(kIdItemDlgDescription, "新しい品");
            user.Choose(kIdItemDlgTax, "消費税");
            // OK follows with no Focus call in between, and the three typed decimals reach the
            // item: 1500125 with 3 digits.
            user.Type(kIdItemDlgPrice, "1,500.125");
            user.Press(kCmOk);
        }));
        StoredRecord item = Stored("Items", code);
        EXPECT_EQ(item.Exists(), create);
        if (create) {
            EXPECT_EQ(item.Get("Description"), "新しい品");
            EXPECT_EQ(item.Get("TaxRate"), "2");
            EXPECT_EQ(item.Get("Value"), "1500125");
            EXPECT_EQ(item.Get("ValueDigits"), "3");
        }
        // The line answers the chosen tax in both passes, whether or not an item was created.
        EXPECT_EQ(dialog.taxListIndex, 2);
    }
}

TEST_F(LineDialogTest, HiddenDiscountAnswersNone) {
    // The second constructor argument hides the discount. OK then answers 0 even though the line
    // came in with 15, so no discount stays on a line where the user cannot see it.
    LEditInvoiceItemDlg dialog(Profile(), true);
    EditLine(dialog, "A-1");
    dialog.discount = 15;
    EXPECT_TRUE(Run(dialog, [](UserSteps& user) {
        EXPECT_FALSE(user.Visible(kIdItemDlgDiscount));
        EXPECT_FALSE(user.Visible(kIdItemDlgDiscountLabel));
        user.Press(kCmOk);
    }));
    EXPECT_DOUBLE_EQ(dialog.discount, 0);
}

TEST_F(LineDialogTest, ShowsTheStockAndTheCodesOrTheHintForANewBusiness) {
    // This part has to run before the items below are made, because the hint is expected while the
    // item list is empty.
    LEditInvoiceItemDlg fresh(Profile(), false);
    fresh.addedLine = true;
    EXPECT_FALSE(Run(fresh, [](UserSteps& user) {
        EXPECT_EQ(user.BubbleId(), kIdItemDlgCode);
        // rfind with position 0 tests for a prefix, so only the start of the hint is fixed here.
        EXPECT_EQ(user.BubbleText().rfind("新しい品目コードを作成する場合は", 0), 0u);
        EXPECT_FALSE(user.Enabled(kIdItemDlgEditItem));
        EXPECT_FALSE(user.Visible(kIdItemDlgStock));
        user.Press(kCmCancel);
    }));

    MakeRecord("Items", "b", {{"Description", "小文字"}});
    MakeRecord("Items", "S1",
               {{"Description", "在庫品"},
                {"ManageInventory", "1"},
                {"Quantity", "10"},
                {"WarnQuantity", "5"}});
    LEditInvoiceItemDlg dialog(Profile(), false);
    EditLine(dialog, "S1");
    dialog.quantity = 1;
    EXPECT_TRUE(Run(dialog, [&](UserSteps& user) {
        EXPECT_EQ(user.Entries(kIdItemDlgCode), (std::vector<std::string>{"S1", "b"}));
        EXPECT_EQ(user.Text(kIdItemDlgStock), "在庫品目：10");
        EXPECT_EQ(user.Text(kIdItemDlgReorderPoint), "発注点：5");
        auto* stock = static_cast<QLabel*>(user.Control(kIdItemDlgStock));
        // The normal colour is read from the label instead of being written down, as it depends on
        // the palette in use.
        const QColor normal = stock->palette().color(QPalette::WindowText);
        EXPECT_NE(normal, QColor(255, 0, 0));
        // With 10 in stock and a reorder point of 5, quantity 6 turns the label red and 5 does
        // not. Going back from 6 to 5 also proves that the normal colour is restored.
        user.Type(kIdItemDlgQuantity, "6");
        EXPECT_EQ(stock->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        user.Type(kIdItemDlgQuantity, "5");
        EXPECT_EQ(stock->palette().color(QPalette::WindowText), normal);
        user.Press(kCmOk);
    }));
}

// The item list closed without a choice leaves the line as it was.
TEST_F(LineDialogTest, ItemListClosedWithoutAChoiceKeepsTheLine) {
    LEditInvoiceItemDlg dialog(Profile(), false);
    EditLine(dialog, "A-1");
    // Registered ahead of Run because the list opens from inside the other script, during the
    // press of the select button.
    Kit().When("品目", [](UserSteps& list) { list.Key(Qt::Key_Escape); });
    EXPECT_FALSE(Run(dialog, [](UserSteps& user) {
        user.Press(kIdItemDlgSelectItem);
        EXPECT_EQ(user.Text(kIdItemDlgCode), "A-1");
        EXPECT_EQ(user.Text(kIdItemDlgDescription), "既存の品名");
        user.Type(kIdItemDlgCode, "");
        EXPECT_FALSE(user.Enabled(kIdItemDlgEditItem));
        user.Press(kCmCancel);
    }));
    EXPECT_TRUE(Kit().Questions().empty());
}

TEST_F(LineDialogTest, Screens) {
    SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減税率", 8)}, 1);
    MakeRecord("Items", "RINGO",
               {{"Description", "青森産りんご（大玉）"},
                {"Value", "398"},
                {"TaxRate", "3"},
                {"ManageInventory", "1"},
                {"Quantity", "12"},
                {"WarnQuantity", "10"}});
    LEditInvoiceItemDlg dialog(Profile(), false);
    dialog.addedLine = true;
    dialog.createItems = false;
    EXPECT_TRUE(Run(dialog, [&](UserSteps& user) {
        user.Type(kIdItemDlgQuantity, "3");
        user.Type(kIdItemDlgCode, "RINGO");
        user.Type(kIdItemDlgDiscount, "5");
        // Takes the focus off the discount, so that the picture shows it formatted.
        user.Focus(kIdItemDlgQuantity);
        // An empty path means no picture is wanted; the layout checks below run either way.
        const std::string path = ScreenshotPath("line_dialog");
        if (!path.empty())
            user.Grab(path);
        // Every control lies inside the window.
        for (int id : {kIdItemDlgQuantity, kIdItemDlgCode, kIdItemDlgEditItem,
                       kIdItemDlgDescription, kIdItemDlgPrice, kIdItemDlgSaveToItem, kCmOk}) {
            QWidget* control = user.Control(id);
            // ASSERT_TRUE returns from the script on failure, which keeps a null control from
            // being dereferenced on the next line.
            ASSERT_TRUE(control) << id;
            // A widget's own geometry is relative to its parent, so its corner is mapped to the
            // window before the rectangles are compared.
            const QRect inWindow(control->mapTo(control->window(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(control->window()->rect().contains(inWindow)) << id;
        }
        user.Press(kCmOk);
    }));
    EXPECT_STREQ(dialog.itemCode, "RINGO");
    // The script chooses no tax: index 3 comes from the item's TaxRate, filled in when the code
    // was typed.
    EXPECT_EQ(dialog.taxListIndex, 3);
}

} // namespace
