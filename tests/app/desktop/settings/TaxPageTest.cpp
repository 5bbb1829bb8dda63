// The tax page driven as a user drives it: the tax-rate dialog's refusals and what it
// stores, the combined choice, renames that reach the combined taxes and the documents,
// deleting with and without the documents, resetting through the wizard (finished for
// Japan and for a Canadian province, or cancelled) with the item question, and the page's
// display options.
#include "app/data/LTaxOptions.h"
#include "app/desktop/LResetTaxWizard.h"
#include "app/desktop/LTaxPage.h"
#include "llib/qt/LHelpUnavailable.h"
#include "tests/app/desktop/kit/TabWalk.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"

#include <algorithm>

namespace tallion_test {
namespace {

// Drives the tax page and its dialogs, and compares what the page shows with the stored records.
// OnTaxPage opens the sheet and InDialog opens the tax-rate dialog on top of it; both press Cancel
// if the steps leave their window open. Answers and dialog steps have to be registered before the
// button that needs them is pressed. Adding, editing, deleting and resetting taxes are stored at
// once, so their results hold although the sheet is then cancelled; the display options are
// checked after OK.
constexpr const char* kDocumentQuestion = "記録済みの全ての取引から税金を削除しますか？";

class TaxPageTest : public SettingsTest {
protected:
    // The base fixture is set up first and the currency setting added to it. With no currency
    // digits the amounts in the documents are whole numbers, such as 1100 and 1000.
    void SetUp() override {
        SettingsTest::SetUp();
        SetCurrencyDigits(0);
    }
    // The sheet on the tax page; the steps get the page.
    bool OnTaxPage(std::function<void(UserSteps& page, UserSteps& sheet)> steps) {
        return OpenSheet(kSettingsPageTax, [&](OptionsSheet& sheet, UserSteps& sheetSteps) {
            UserSteps page = ShowPage(sheet, sheet.initialPage);
            steps(page, sheetSteps);
            // A test that pressed OK itself has already closed the sheet, so Cancel is sent only
            // to a sheet that is still open. That keeps the returned result true for such a test.
            if (sheetSteps.IsOpen())
                sheetSteps.Press(kCmCancel);
        });
    }
    // Opens the tax-rate dialog with that button and runs the steps in it.
    void InDialog(UserSteps& page, int button, std::function<void(UserSteps&)> steps) {
        // Without this flag a dialog that never opened would leave the steps and their checks
        // unrun, and the test would pass unnoticed.
        bool shown = false;
        Kit().When(kTaxRateDialogCaption, [&](UserSteps& dialog) {
            shown = true;
            steps(dialog);
            // An accepted OK has closed the dialog by now. After a refused one it is still open,
            // and Cancel lets the next call begin with a fresh dialog.
            if (dialog.IsOpen())
                dialog.Press(kCmCancel);
        });
        page.Press(button);
        EXPECT_TRUE(shown);
    }
    std::vector<std::string> ListNames(UserSteps& page) {
        std::vector<std::string> names;
        for (int row = 0; row < page.Rows(kIdTaxList); ++row)
            names.push_back(page.Cell(kIdTaxList, row, 0));
        return names;
    }
    // Gives the row on screen, or -1 when no tax has that name. A row is not the tax's number in
    // the stored keys, so look it up again after the list changes.
    static int RowOf(UserSteps& page, const char* name) {
        for (int row = 0; row < page.Rows(kIdTaxList); ++row)
            if (page.Cell(kIdTaxList, row, 0) == name)
                return row;
        return -1;
    }
    // Stored in this order, the taxes are numbered 1 to 4: 消費税, GST, PST, HST. HST combines the
    // two before it, with their rates 5 and 7 as its own pair. The numbers in the tests' keys,
    // such as TaxRate4, depend on this order.
    void CanadianTaxes() {
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("GST", 5), LTaxRate("PST", 7),
                  LTaxRate("HST", 5, 7, false, "GST+PST")},
                 1);
    }
};

TEST_F(TaxPageTest, TheRateDialogRefusesBadInputAndStoresRateTexts) {
    SetTaxes({LTaxRate("消費税", 10)}, 1);
    // A row has either a bubble, for a refused input, or a stored text, for an accepted one. The
    // stored text is first rate, second rate and compound flag, so a single 10% tax becomes
    // 10.000000/0.000000/0. A percent sign and full-width digits are accepted, but text after the
    // sign is not.
    const struct {
        const char* name;
        const char* rate;
        const char* bubble;
        const char* stored;
    } cases[] = {
        {"A", "10", nullptr, "10.000000/0.000000/0"},
        {"B", "10%", nullptr, "10.000000/0.000000/0"},
        {"C", "８", nullptr, "8.000000/0.000000/0"},
        {"D", "8.5", nullptr, "8.500000/0.000000/0"},
        {"E", "", "税率を入力してください。", nullptr},
        {"E", "%", "税率を入力してください。", nullptr},
        {"E", "8％x", "有効な税率値を入力してください。", nullptr},
        {"E", "100.5", "-100～100の間の数字を入力してください。", nullptr},
        {"E", "10%x", "有効な税率値を入力してください。", nullptr},
        {"E", "-1", "有効な税率値を入力してください。", nullptr},
        {"E", "1,5", "有効な税率値を入力してください。", nullptr},
        {"E", "150", "-100～100の間の数字を入力してください。", nullptr},
        {"E+F", "5",
         "単一税率の税金名には+マークを使うことはできません。マークを削除してください。", nullptr},
        {"消費税", "5", "税名が既に存在しています。", nullptr},
        {"  ", "5", "税名を入力してください。", nullptr},
    };
    OnTaxPage([&](UserSteps& page, UserSteps&) {
        // Starts at 1 for the tax that is already stored. Only accepted rows raise it, so A to D
        // are expected as taxes 2 to 5, and a refused row must not use up a number.
        int count = 1;
        for (const auto& c : cases) {
            InDialog(page, kIdTaxAdd, [&](UserSteps& dialog) {
                // The dialog opens with this name and the zero-rate box ticked each time, even
                // though the name is taken. The untouched tick is why ZeroRate is stored as 1
                // below.
                EXPECT_EQ(dialog.Text(kIdTaxRateName), "消費税");
                EXPECT_TRUE(dialog.Checked(kIdTaxRateZero));
                dialog.Type(kIdTaxRateName, c.name);
                dialog.Type(kIdTaxRateValue, c.rate);
                dialog.Press(kCmOk);
                if (c.bubble) {
                    EXPECT_TRUE(dialog.IsOpen()) << c.name << " " << c.rate;
                    EXPECT_EQ(dialog.BubbleText(), c.bubble) << c.name << " " << c.rate;
                } else {
                    EXPECT_FALSE(dialog.IsOpen()) << c.name;
                }
            });
            if (!c.stored)
                continue;
            ++count;
            const std::string n = std::to_string(count);
            EXPECT_EQ(Option("Tax", ("TaxRate" + n).c_str()), c.stored) << c.name;
            EXPECT_EQ(Option("Tax", ("TaxName" + n).c_str()), c.name);
            EXPECT_EQ(Option("Tax", ("ZeroRate" + n).c_str()), "1");
        }
        // TaxSystem holds the number of taxes: the first one and the four accepted rows.
        EXPECT_EQ(Option("Tax", "TaxSystem"), "5");
        EXPECT_EQ(page.Rows(kIdTaxList), 5);
        EXPECT_EQ(page.Entries(kIdTaxDefault).size(), 6u) << "非課税 and the five";
    });
}

// A reduced rate typed as a typist types it: the name, Tab, the rate, Tab on to the radio
// buttons, and 保存; the 8 lands in the rate, not on a radio button.
TEST_F(TaxPageTest, TabFollowsTheNameToTheRate) {
    SetTaxes({LTaxRate("消費税", 10)}, 1);
    OnTaxPage([&](UserSteps& page, UserSteps&) {
        InDialog(page, kIdTaxAdd, [&](UserSteps& dialog) {
            // The suggested name has to be replaced first, because 消費税 exists already and OK would
            // refuse it as a duplicate.
            dialog.Type(kIdTaxRateName, "軽減税率");
            TypeThroughWithTab(
                Kit(), dialog,
                {{kIdTaxRateName, ""}, {kIdTaxRateValue, "8"}, {kIdTaxRateSingle, ""}});
            dialog.Press(kCmOk);
            EXPECT_FALSE(dialog.IsOpen());
        });
        EXPECT_EQ(Option("Tax", "TaxName2"), "軽減税率");
        EXPECT_EQ(Option("Tax", "TaxRate2"), "8.000000/0.000000/0");
    });
}

// The dialog's ? button without any help page says why, and the dialog stays as it was.
TEST_F(TaxPageTest, HelpSaysWhyItCannotOpen) {
    Kit().Answer(kLNoHelpText, "OK");
    OnTaxPage([&](UserSteps& page, UserSteps&) {
        InDialog(page, kIdTaxAdd, [&](UserSteps& dialog) {
            dialog.Press(kCmHelp);
            EXPECT_TRUE(dialog.IsOpen());
        });
    });
    // One press of help must ask exactly one question, so closing the dialog and the sheet
    // afterwards must not add another. The assertion also guards the index below.
    ASSERT_EQ(Kit().Questions().size(), 1u);
    EXPECT_EQ(Kit().Questions()[0].caption, kLNoHelpCaption);
}

TEST_F(TaxPageTest, AFirstTaxBecomesTheDefaultAndResetNeedsATax) {
    // A damaged count reads as no tax.
    SetTaxes({}, 0);
    // Written after SetTaxes so that the bad count is the value the page finds.
    SetOption("Tax", "TaxSystem", "-2");
    OnTaxPage([&](UserSteps& page, UserSteps&) {
        EXPECT_EQ(page.Rows(kIdTaxList), 0);
        EXPECT_FALSE(page.Enabled(kIdTaxReset));
        EXPECT_EQ(page.Entries(kIdTaxDefault), std::vector<std::string>{"非課税"});
        InDialog(page, kIdTaxAdd, [&](UserSteps& dialog) {
            EXPECT_FALSE(dialog.Enabled(kIdTaxRateCombined));
            // Only the rate is typed. The suggested name stays and is what TaxName1 is expected to
            // hold.
            dialog.Type(kIdTaxRateValue, "10");
            dialog.Press(kCmOk);
        });
        // Nobody chose a default: adding the first tax to an empty list must select it and store
        // its number.
        EXPECT_EQ(Option("Tax", "DefaultRate"), "1");
        EXPECT_EQ(Option("Tax", "TaxSystem"), "1");
        EXPECT_EQ(Option("Tax", "TaxName1"), "消費税");
        EXPECT_EQ(page.Text(kIdTaxDefault), "消費税");
        EXPECT_TRUE(page.Enabled(kIdTaxReset));
    });
}

TEST_F(TaxPageTest, CombinedTaxesNeedTwoOtherSingleTaxesAndTwoChoices) {
    SetTaxes({LTaxRate("GST", 5), LTaxRate("PST", 7)}, 1);
    OnTaxPage([&](UserSteps& page, UserSteps&) {
        // The tax being edited cannot be part of itself, so with GST open only PST is left to
        // combine. A new tax can use both, which is why the same box is enabled in the next
        // dialog.
        page.SelectRows(kIdTaxList, {RowOf(page, "GST")});
        InDialog(page, kIdTaxEdit, [&](UserSteps& dialog) {
            EXPECT_FALSE(dialog.Enabled(kIdTaxRateCombined)) << "one other single tax only";
        });
        InDialog(page, kIdTaxAdd, [&](UserSteps& dialog) {
            ASSERT_TRUE(dialog.Enabled(kIdTaxRateCombined));
            dialog.Type(kIdTaxRateName, "HST+");
            dialog.Tick(kIdTaxRateCombined);
            // A combined tax takes its rates from its two parts, so its own rate and zero-rate
            // fields are disabled.
            EXPECT_FALSE(dialog.Enabled(kIdTaxRateValue));
            EXPECT_FALSE(dialog.Enabled(kIdTaxRateZero));
            EXPECT_EQ(dialog.Entries(kIdTaxRateFirst), (std::vector<std::string>{"GST", "PST"}));
            // The choices are checked in order: nothing chosen puts the bubble at the first box,
            // and GST chosen twice puts it at the second. The dialog stays open between the tries,
            // so each one only corrects the last.
            dialog.Press(kCmOk);
            EXPECT_EQ(dialog.BubbleId(), kIdTaxRateFirst);
            EXPECT_EQ(dialog.BubbleText(), "正しい税率を選択してください。");
            dialog.Choose(kIdTaxRateFirst, "GST");
            dialog.Choose(kIdTaxRateSecond, "GST");
            dialog.Press(kCmOk);
            EXPECT_EQ(dialog.BubbleId(), kIdTaxRateSecond);
            EXPECT_EQ(dialog.BubbleText(), "統合する2種類の税金を選択してください。");
            dialog.Choose(kIdTaxRateSecond, "PST");
            dialog.Tick(kIdTaxRateCompound);
            dialog.Press(kCmOk);
            EXPECT_FALSE(dialog.IsOpen());
        });
        EXPECT_EQ(Option("Tax", "TaxName3"), "HST+") << "a combined name may hold +";
        // The compound tick shows up twice: as the star before the names and as the last figure of
        // the rate text. 5 and 7 are the rates of GST and PST.
        EXPECT_EQ(Option("Tax", "TaxCombined3"), "*GST+PST");
        EXPECT_EQ(Option("Tax", "TaxRate3"), "5.000000/7.000000/1");
        EXPECT_EQ(Option("Tax", "ZeroRate3"), "0");
        EXPECT_EQ(page.Cell(kIdTaxList, RowOf(page, "HST+"), 1), "*GST+PST");
    });
}

TEST_F(TaxPageTest, RenamesReachCombinedTaxesAndDocumentsAndRateChangesTheCombinedRates) {
    CanadianTaxes();
    // Each of the three lists gets a document that names GST, so that a rename which misses one
    // list is noticed at the end.
    for (const char* list : {"Invoices", "InvoicesRecurring", "Orders"})
        MakeRecord(list, "D1",
                   {{"ItemCount", "1"}, {"Item1TaxName", "GST"}, {"Item1CombinedTaxName", "HST"}});
    OnTaxPage([&](UserSteps& page, UserSteps&) {
        // The rate alone: no rename job, the combined rate follows.
        page.SelectRows(kIdTaxList, {RowOf(page, "PST")});
        InDialog(page, kIdTaxEdit, [&](UserSteps& dialog) {
            EXPECT_EQ(dialog.Text(kIdTaxRateValue), "7%");
            dialog.Type(kIdTaxRateValue, "8");
            dialog.Press(kCmOk);
        });
        // HST is tax 4 and PST its second part, so changing PST from 7 to 8 must change only the
        // second figure.
        EXPECT_EQ(Option("Tax", "TaxRate4"), "5.000000/8.000000/0");
        // Checked before GST is renamed below, so that only the rate change can have shown the
        // rename window.
        const auto& shown = Kit().ShownWindows();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "税金名を変更"), 0);

        page.SelectRows(kIdTaxList, {RowOf(page, "GST")});
        InDialog(page, kIdTaxEdit, [&](UserSteps& dialog) {
            dialog.Type(kIdTaxRateName, "連邦税");
            dialog.Type(kIdTaxRateValue, "6");
            dialog.Press(kCmOk);
        });
        // One edit changes name and rate together. The combined tax must follow in both: its text
        // gets the new name, and its first rate goes from 5 to 6 while the 8 from the earlier edit
        // stays.
        EXPECT_EQ(Option("Tax", "TaxName2"), "連邦税");
        EXPECT_EQ(Option("Tax", "TaxCombined4"), "連邦税+PST");
        EXPECT_EQ(Option("Tax", "TaxRate4"), "6.000000/8.000000/0");
        EXPECT_EQ(page.Cell(kIdTaxList, RowOf(page, "HST"), 1), "連邦税+PST");
    });
    for (const char* list : {"Invoices", "InvoicesRecurring", "Orders"})
        EXPECT_EQ(Stored(list, "D1").Get("Item1TaxName"), "連邦税") << list;
}

TEST_F(TaxPageTest, DeletingRenumbersAndAsksAboutTheDocuments) {
    CanadianTaxes();
    // The default is PST, tax 3. Deleting tax 1 moves PST to number 2, and the default has to move
    // with it.
    SetOption("Tax", "DefaultRate", "3");
    MakeCustomer("A", 1000);
    MakeRecord("Invoices", "I1",
               {{"Customer", "A"},
                {"Total", "1100"},
                {"ItemCount", "1"},
                {"Item1TaxName", "消費税"},
                {"Item1VATAmount", "100"},
                {"TaxAmountCount", "1"},
                {"TaxAmountName1", "消費税"},
                {"TaxAmount1", "100"}});
    // An item stores the tax's number plus one, so 4 means PST as tax 3, and 3 is right once PST
    // has become tax 2.
    MakeRecord("Items", "P", {{"TaxRate", "4"}});
    OnTaxPage([&](UserSteps& page, UserSteps&) {
        // A component is refused, even beside its combined tax.
        page.SelectRows(kIdTaxList, {RowOf(page, "GST"), RowOf(page, "HST")});
        // The deletion is confirmed first and refused afterwards. The count of 4 below shows that
        // HST, selected along with GST, was not deleted either.
        Kit().Answer("選択した税率を削除します。", "削除");
        Kit().Answer("GSTは複合税率に設定されています。", "OK");
        page.Press(kIdTaxDelete);
        EXPECT_EQ(Option("Tax", "TaxSystem"), "4");

        // "キャンセル" changes nothing.
        page.SelectRows(kIdTaxList, {RowOf(page, "消費税")});
        Kit().Answer("選択した税率を削除します。", "キャンセル");
        page.Press(kIdTaxDelete);
        EXPECT_EQ(Option("Tax", "TaxSystem"), "4");

        // The row is still selected from the cancelled try, so pressing delete again acts on the
        // same tax.
        Kit().Answer("選択した税率を削除します。", "削除");
        Kit().Answer(kDocumentQuestion, "削除");
        page.Press(kIdTaxDelete);
        EXPECT_EQ(ListNames(page).size(), 3u);
        EXPECT_EQ(page.Text(kIdTaxDefault), "PST") << "the default follows its tax";
    });
    EXPECT_EQ(Option("Tax", "TaxName1"), "GST");
    EXPECT_EQ(Option("Tax", "DefaultRate"), "2");
    EXPECT_EQ(Stored("Items", "P").Get("TaxRate"), "3") << "PST is tax 2 now";
    const StoredRecord invoice = Stored("Invoices", "I1");
    // Removing the tax takes its 100 off the invoice total, 1100 to 1000, and off the customer's
    // balance, 1000 to 900.
    EXPECT_EQ(invoice.Get("Total"), "1000");
    EXPECT_EQ(invoice.Get("Item1TaxName"), "なし");
    EXPECT_EQ(invoice.Get("TaxAmountCount"), "0");
    EXPECT_EQ(Stored("Customers", "A").Get("Balance"), "900");
}

TEST_F(TaxPageTest, NoToTheDocumentQuestionKeepsThem) {
    SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 1);
    MakeRecord("Invoices", "I1",
               {{"Total", "1080"},
                {"ItemCount", "1"},
                {"Item1TaxName", "軽減"},
                {"Item1VATAmount", "80"}});
    OnTaxPage([&](UserSteps& page, UserSteps&) {
        page.SelectRows(kIdTaxList, {RowOf(page, "軽減")});
        Kit().Answer("選択した税率を削除します。", "削除");
        Kit().Answer(kDocumentQuestion, "いいえ");
        page.Press(kIdTaxDelete);
        EXPECT_EQ(ListNames(page), std::vector<std::string>{"消費税"});
    });
    // The invoice keeps a tax name that is no longer in the list, and its total still includes the
    // 80 of tax.
    EXPECT_EQ(Stored("Invoices", "I1").Get("Item1TaxName"), "軽減");
    EXPECT_EQ(Stored("Invoices", "I1").Get("Total"), "1080");
}

TEST_F(TaxPageTest, ResetThroughTheWizard) {
    struct Case {
        const char* country;
        const char* province;
        const char* itemAnswer; // null: no items, no question
        const char* firstTax;
        const char* itemRate;
    } cases[] = {
        {"日本", nullptr, "リセット", "消費税", "1"},
        {"カナダ", "ブリティッシュコロンビア", "新規税率", "GST", "5"},
        {"日本", nullptr, nullptr, "消費税", "(none)"},
    };
    for (const Case& c : cases) {
        // Every round starts from the same old taxes, because the round before has replaced them.
        // The paper size is set to 1 so that Japan's 0 can be told from a value left alone.
        SetTaxes({LTaxRate("旧税", 10), LTaxRate("別税", 3)}, 1);
        SetOption("Options", "PaperSize", "1");
        // Removes the item of the round before; the last case needs an empty item list, for which
        // no question is expected.
        std::filesystem::remove_all(SharedFolder() + "/Items");
        if (c.itemAnswer)
            MakeRecord("Items", "P", {{"TaxRate", "5"}});
        OnTaxPage([&](UserSteps& page, UserSteps&) {
            Kit().Answer("税率をリセットします。", "リセット");
            Kit().When(kResetTaxWizardCaption, [&](UserSteps& wizard) {
                auto& reset = dynamic_cast<LWizard&>(wizard.Window());
                UserSteps country(Kit(), *reset.GetCurrentPage());
                // The wizard starts with Japan, where the province box is disabled. Choosing
                // Canada enables it with Ontario selected, so another province has to be chosen
                // explicitly.
                EXPECT_EQ(country.Text(kIdResetTaxCountry), "日本");
                EXPECT_FALSE(country.Enabled(kIdResetTaxProvince));
                country.Choose(kIdResetTaxCountry, c.country);
                if (c.province) {
                    EXPECT_TRUE(country.Enabled(kIdResetTaxProvince));
                    EXPECT_EQ(country.Text(kIdResetTaxProvince), "オンタリオ");
                    country.Choose(kIdResetTaxProvince, c.province);
                }
                wizard.Press(kCmFinish);
            });
            if (c.itemAnswer)
                Kit().Answer("品目一覧内の全品目の税金", c.itemAnswer);
            Kit().Answer(kDocumentQuestion, "いいえ");
            page.Press(kIdTaxReset);
            EXPECT_EQ(page.Cell(kIdTaxList, 0, 0), c.firstTax) << c.country;
        });
        EXPECT_EQ(Option("Tax", "TaxName1"), c.firstTax) << c.country;
        // リセット turns the item's 5 into 1, and 新規税率 leaves it at 5. In the last case there is no
        // item, and the missing record reads as (none).
        EXPECT_EQ(Stored("Items", "P").Get("TaxRate"), c.itemRate) << c.country;
        // Only Canada leaves the other regional defaults alone.
        EXPECT_EQ(Option("Options", "PaperSize"), c.province ? "1" : "0") << c.country;
    }
}

TEST_F(TaxPageTest, ACancelledResetKeepsTheOldTaxesAndAsksNothingMore) {
    SetTaxes({LTaxRate("旧税", 10), LTaxRate("別税", 3)}, 2);
    MakeRecord("Items", "P", {{"TaxRate", "3"}});
    // Taken before the sheet opens, so the comparison at the end covers every field of the tax
    // record and not just the names.
    const std::vector<std::pair<std::string, std::string>> before = Stored("Misc", "Tax").Fields();
    OnTaxPage([&](UserSteps& page, UserSteps&) {
        Kit().Answer("税率をリセットします。", "リセット");
        // No answers are prepared for the item and document questions, because a cancelled wizard
        // must end the reset before them.
        Kit().When(kResetTaxWizardCaption, [&](UserSteps& wizard) { wizard.Press(kCmCancel); });
        page.Press(kIdTaxReset);
        std::vector<std::string> names = ListNames(page);
        // Sorted so that the check does not depend on the list's order; by bytes 別税 comes before
        // 旧税.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"別税", "旧税"}));
    });
    EXPECT_EQ(Stored("Misc", "Tax").Fields(), before);
    EXPECT_EQ(Stored("Items", "P").Get("TaxRate"), "3");
}

TEST_F(TaxPageTest, DisplayOptionsWaitForOk) {
    SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 1);
    EXPECT_TRUE(OnTaxPage([&](UserSteps& page, UserSteps& sheet) {
        EXPECT_TRUE(page.Checked(kIdTaxCombinedSeparately)) << "on by default";
        EXPECT_FALSE(page.Checked(kIdTaxInclusive));
        page.Choose(kIdTaxDefault, "軽減");
        page.Tick(kIdTaxInclusive);
        page.Tick(kIdTaxDefaultExempt);
        page.Tick(kIdTaxCombinedSeparately, false);
        // The row-name box is checked as enabled only after the rate column is ticked, so keep
        // this order.
        page.Tick(kIdTaxRateColumn);
        EXPECT_TRUE(page.Enabled(kIdTaxRowName));
        page.Tick(kIdTaxRowName);
        // OK is pressed in the steps because OnTaxPage would otherwise close the sheet with Cancel
        // and return false.
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Option("Tax", "DefaultRate"), "2");
    EXPECT_EQ(Option("Tax", "TaxInclusive"), "1");
    EXPECT_EQ(Option("Tax", "DefaultExempt"), "1");
    EXPECT_EQ(Option("Invoice", "DisplayCombinedTaxSeparately"), "0");
    EXPECT_EQ(Option("Options", "DisplayTaxRateColumn"), "1");
    EXPECT_EQ(Option("Options", "DisplayRowTaxName"), "1");
    // The percentage box was never ticked, and its option is expected as 0.
    EXPECT_EQ(Option("Options", "DisplayRowTaxPercentage"), "0");
}

} // namespace
} // namespace tallion_test
