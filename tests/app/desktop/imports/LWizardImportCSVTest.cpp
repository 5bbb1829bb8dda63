#include "app/desktop/LWizardImportCSV.h"

#include "app/desktop/LImportCSVDrivers.h"
#include "app/desktop/LItemListWindow.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LWizard.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tallion_test {
namespace {

constexpr const char* kWizardCaption = "CSVインポートウィザード";
constexpr int kIdFile = 19602;
constexpr int kIdFields = 19612;
constexpr int kIdMatchList = 20605;
constexpr int kIdClear = 20607;
constexpr int kIdFirstRow = 20611;
constexpr int kIdResults = 21602;

class LWizardImportCSVTest : public DesktopTest {
protected:
    std::string WriteFile(const std::string& bytes) {
        std::string path = Home().Path("items.csv");
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The steps on the page the wizard shows.
    static void OnPage(DesktopKit& kit, UserSteps& wizard,
                       const std::function<void(UserSteps&)>& steps) {
        auto* window = dynamic_cast<LWizard*>(&wizard.Window());
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->GetCurrentPage(), nullptr);
        UserSteps page(kit, *window->GetCurrentPage());
        steps(page);
    }
    static std::vector<std::string> Column(UserSteps& page, int list, int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < page.Rows(list); ++row)
            cells.push_back(page.Cell(list, row, column));
        return cells;
    }
};

// The whole way through: the file remembered, saved choices restored or dropped, a header
// refused twice, Back, the import and its results.
TEST_F(LWizardImportCSVTest, ItemsThroughTheWizard) {
    MakeRecord("Items", "OLD", {{"Description", "古い"}, {"Value", "9"}});
    const std::string path = WriteFile("コード,名前,価格\nA,りんご,120\nOLD,,\n,なし,1\n");
    // Saved choices: the code in column 0 and a description in column 9, beyond the file.
    LUserSettingSetString("ItemsCSVImport", "Count", "7");
    LUserSettingSetString("ItemsCSVImport", "0", "0");
    LUserSettingSetString("ItemsCSVImport", "1", "9");
    Kit().Answer("この領域は既に割り当てられています。", "OK");
    Kit().When(kWizardCaption, [&](UserSteps& wizard) {
        OnPage(Kit(), wizard, [&](UserSteps& intro) {
            EXPECT_EQ(Column(intro, kIdFields, 0).front(), "（必須）品目コード");
            EXPECT_EQ(intro.Rows(kIdFields), 7);
            intro.Type(kIdFile, path + ".none");
        });
        wizard.Press(kCmOk);
        OnPage(Kit(), wizard, [&](UserSteps& intro) {
            EXPECT_EQ(intro.BubbleText(),
                      "ファイルが見つかりませんでした。別のファイルを選択してください。");
            intro.Type(kIdFile, path);
        });
        wizard.Press(kCmOk);
        OnPage(Kit(), wizard, [&](UserSteps& match) {
            EXPECT_EQ(Column(match, kIdMatchList, 1),
                      (std::vector<std::string>{"コード", "クリックして適用", "クリックして適用",
                                                "クリックして適用", "クリックして適用",
                                                "クリックして適用", "クリックして適用"}));
            EXPECT_EQ(match.Text(kIdFirstRow), "2");
            match.ChooseCell(kIdMatchList, 2, 1, "価格");
            // "価格" is taken: refused, the row keeps what it had.
            match.ChooseCell(kIdMatchList, 1, 1, "価格");
            EXPECT_EQ(match.Cell(kIdMatchList, 1, 1), "クリックして適用");
            match.ChooseCell(kIdMatchList, 1, 1, "名前");
        });
        wizard.Press(kCmBack);
        wizard.Press(kCmOk);
        // Shown again, the page reads the saved choices, which Back did not change.
        OnPage(Kit(), wizard, [&](UserSteps& match) {
            EXPECT_EQ(match.Cell(kIdMatchList, 1, 1), "クリックして適用");
            match.ChooseCell(kIdMatchList, 1, 1, "名前");
            match.ChooseCell(kIdMatchList, 2, 1, "価格");
        });
        wizard.Press(kCmOk);
        OnPage(Kit(), wizard, [&](UserSteps& results) {
            EXPECT_EQ(Column(results, kIdResults, 0),
                      (std::vector<std::string>{"2のインポートが完了しました",
                                                "1のインポートが失敗しました",
                                                "行番号#0004：「品目コード」がありません"}));
        });
        EXPECT_FALSE(wizard.Visible(kCmCancel));
        wizard.Press(kCmFinish);
    });
    EXPECT_TRUE(Kit().Run(
        [&] { return LItemListWindow::ImportItemsFromCSV(Profile(), Kit().HostView()); }));
    EXPECT_EQ(Stored("Items", "A").Get("Description"), "りんご");
    EXPECT_EQ(Stored("Items", "A").Get("Value"), "120");
    EXPECT_EQ(Stored("Items", "OLD").Get("Description"), "");
    // The choices and the file are kept for the next run.
    char text[kLFixedBufferSize];
    LUserSettingGetString("ItemsCSVImport", "1", "", text);
    EXPECT_STREQ(text, "1");
    LUserSettingGetString("Settings", "ItemsCSVImport", "", text);
    EXPECT_EQ(text, path);
}

// The match page's refusals: a required field without header, a first row below 1; the
// clear button.
TEST_F(LWizardImportCSVTest, MatchPageRefusals) {
    const std::string path = WriteFile("名前,電話\n佐藤,03\n");
    Kit().When(kWizardCaption, [&](UserSteps& wizard) {
        OnPage(Kit(), wizard, [&](UserSteps& intro) { intro.Type(kIdFile, path); });
        wizard.Press(kCmOk);
        OnPage(Kit(), wizard, [&](UserSteps& match) {
            match.ChooseCell(kIdMatchList, 5, 1, "電話");
            wizard.Press(kCmOk);
            EXPECT_EQ(match.BubbleText(), "(必須)取引先名にヘッダーが割り当てられていません。");
            match.ChooseCell(kIdMatchList, 0, 1, "名前");
            match.Type(kIdFirstRow, "0");
            wizard.Press(kCmOk);
            EXPECT_EQ(match.BubbleText(), "最初の行に正の数を入力してください。");
            match.Press(kIdClear);
            EXPECT_EQ(match.Cell(kIdMatchList, 0, 1), "クリックして適用");
        });
        wizard.Key(Qt::Key_Escape);
    });
    EXPECT_FALSE(Kit().Run([&] { return ImportCustomersFromCSV(Profile(), Kit().HostView()); }));
    EXPECT_FALSE(Stored("Customers", "佐藤").Exists());
}

// Invoices that ran short of a stocked item: the warning's "削除" deletes them, "いいえ"
// keeps them.
TEST_F(LWizardImportCSVTest, TheStockWarningDeletesTheShortInvoicesWhenAsked) {
    // The columns as a former run chose them: code, customer, quantity, item, name, price.
    const std::pair<const char*, const char*> choices[] = {
        {"Count", "24"}, {"0", "0"}, {"2", "1"}, {"15", "2"}, {"16", "3"}, {"17", "4"}, {"18", "5"}};
    for (const auto& [key, value] : choices)
        LUserSettingSetString("InvoicesCSVImport", key, value);
    SetOption("Options", "WarnAboutQty", "1");
    const struct {
        const char* answer;
        const char* item;
        const char* enough;
        const char* tooMany;
        bool shortKept;
    } cases[] = {{"いいえ", "P", "I1", "I2", true}, {"削除", "Q", "I3", "I4", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string path =
            WriteFile(std::string("番号,請求先,数量,コード,品名,単価\n") + c.enough + ",A社,2," +
                      c.item + ",ペン,100\n" + c.tooMany + ",A社,9," + c.item + ",ペン,100\n");
        MakeRecord("Items", c.item,
                   {{"ManageInventory", "1"}, {"Quantity", "5"}, {"WarnQuantity", "4"}});
        Kit().Answer("これらの請求書を削除しますか？", c.answer);
        Kit().When(kWizardCaption, [&](UserSteps& wizard) {
            OnPage(Kit(), wizard, [&](UserSteps& intro) { intro.Type(kIdFile, path); });
            wizard.Press(kCmOk);
            wizard.Press(kCmOk);
            wizard.Press(kCmFinish);
        });
        EXPECT_TRUE(
            Kit().Run([&] { return ImportInvoicesFromCSV(Profile(), Kit().HostView()); }));
        EXPECT_TRUE(Stored("Invoices", c.enough).Exists());
        EXPECT_EQ(Stored("Invoices", c.tooMany).Exists(), c.shortKept);
        EXPECT_EQ(std::stod(Stored("Items", c.item).Get("Quantity")), 3.0);
    }
}

} // namespace
} // namespace tallion_test
