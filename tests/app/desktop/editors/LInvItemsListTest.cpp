// The line-item grid in a small host dialog, driven as a user drives it: lines added
// through the line dialog, cells edited in place, refusals, deleting with its question,
// the three discount kinds, the tax settings entry, keys and drops; and a stored
// document loaded and saved again, compared with its golden file.
#include "app/desktop/LInvItemsList.h"

#include "app/data/LDocuments.h"
#include "app/desktop/LEditInvoiceItemDlg.h"
#include "app/desktop/LInvoiceDiscountDialog.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCommandRouting.h"
#include "llib/qt/LEmbeddedSheet.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The golden saved record in this clone (written by the build).
extern const char kGridGolden[];

namespace {

using tallion_test::DesktopTest;
using tallion_test::UserSteps;

constexpr const char* kHostCaption = "明細テスト";
constexpr int kGridMessage = 1;

// An editor in miniature: the grid above an OK button, counting the grid's messages and
// the commands it posts.
class GridHost : public LDialog, public LInterWinMessageHandler {
public:
    GridHost(LProfile& profile, bool hideDiscount, const char* word = "請求書")
        : grid(profile, word, hideDiscount, true, kGridMessage) {}

    bool Open(QWidget* parentView) { return OpenBlankNonResizable(parentView, 110.f, 26.f); }
    void InitDialog() override {
        SetCaption(kHostCaption);
        int width = 0, height = 0;
        GetClientSize(width, height);
        grid.Init(*this, width - 20, height - 60);
        grid.MovePixels(10, 10, width - 20, height - 60);
        AddOk(width - 110, height - 40, 100);
        HandleInterWinMessage(*this, kGridMessage);
    }
    void DestroyDialog() override { grid.Destroy(); }
    void Command(int id, int detail) override {
        commands.push_back(id);
        LDialog::Command(id, detail);
    }
    void EvInterWinMessage(int event, long, long) override {
        if (event == kGridMessage)
            ++messages;
    }

    LInvItemsList grid;
    int messages = 0;
    std::vector<int> commands;
};

class GridTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        SetOption("Options", "CurrencySymbol", "¥");
        SetCurrencyDigits(0);
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 1);
    }
    // Opens the host over the kit's host and runs the steps on the grid; OK ends it.
    void RunGrid(GridHost& host, const tallion_test::DesktopKit::Script& steps) {
        Kit().When(kHostCaption, [&](UserSteps& user) {
            UserSteps grid(Kit(), host.grid);
            steps(grid);
            if (user.IsOpen())
                user.Press(kCmOk);
        });
        Kit().Run([&] { return host.Open(Kit().HostView()); });
    }
    static std::vector<std::string> Row(UserSteps& user, int row) {
        std::vector<std::string> cells;
        for (int column = 0; column < kLInvCellCount; ++column)
            cells.push_back(user.Cell(kIdItemsList, row, column));
        return cells;
    }
    static std::vector<std::string> Codes(UserSteps& user) {
        std::vector<std::string> codes;
        for (int row = 0; row < user.Rows(kIdItemsList); ++row)
            codes.push_back(user.Cell(kIdItemsList, row, kLInvCellCode));
        return codes;
    }
    // A 3-decimal price, an older-form "no tax" line and a percentage discount line in the
    // middle.
    static void WriteFixtureDocument(LInvoice& stored) {
        WriteLines(
            stored,
            {{.code = "P3",
              .qty = 2,
              .unit = 12345,
              .tax = "消費税",
              .rate = "10.000000/0.000000/0",
              .digits = 3},
             {.code = "割引", .qty = 1, .unit = -500, .tax = "無し", .rate = "1", .discount = 5},
             {.code = "N", .qty = 1, .unit = 1000, .rate = "1"}});
        stored.SetString("Item1Description", "三桁の単価");
        stored.SetString("Item2Description", "割引");
        stored.SetString("Item3Description", "非課税");
        stored.SetInt("FixedPercentageDiscountItem", 2);
    }
    static void AddThree(GridHost& host) {
        host.grid.AddItem(1, "A", "えー", "消費税", "¥100 ", 0);
        host.grid.AddItem(2, "B", "びー", "消費税", "¥200 ", 0);
        host.grid.AddItem(3, "C", "しー", "軽減", "¥300 ", 0);
    }
};

TEST_F(GridTest, AddsALineThroughTheLineDialogAndCancelsAnother) {
    GridHost host(Profile(), true);
    RunGrid(host, [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdItemsAdd), "品目を追加");
        Kit().When("品目を追加", [](UserSteps& dialog) {
            // The dialog opens with its first field focused.
            QWidget* focus = QApplication::focusWidget();
            QWidget* quantity = dialog.Control(kIdItemDlgQuantity);
            EXPECT_TRUE(focus && (focus == quantity || quantity->isAncestorOf(focus)));
            dialog.Type(kIdItemDlgQuantity, "2");
            dialog.Type(kIdItemDlgCode, "W1");
            dialog.Type(kIdItemDlgDescription, "ウィジェット");
            dialog.Choose(kIdItemDlgTax, "軽減");
            dialog.Type(kIdItemDlgPrice, "1,000");
            dialog.Press(kCmOk);
        });
        user.Press(kIdItemsAdd);
        EXPECT_EQ(Row(user, 0), (std::vector<std::string>{"2", "W1", "ウィジェット", "1,000", "0%",
                                                          "軽減", "¥2,000 "}));
        EXPECT_EQ(host.messages, 2);

        // A new line whose dialog is cancelled goes again: one message each way.
        Kit().When("品目を追加", [](UserSteps& dialog) { dialog.Press(kCmCancel); });
        user.Press(kIdItemsAdd);
        EXPECT_EQ(user.Rows(kIdItemsList), 1);
        EXPECT_EQ(host.messages, 4);

        // The line edited again in the dialog.
        user.SelectRows(kIdItemsList, {0});
        Kit().When("品目を編集", [](UserSteps& dialog) {
            EXPECT_EQ(dialog.Text(kIdItemDlgQuantity), "2");
            dialog.Type(kIdItemDlgQuantity, "3");
            dialog.Press(kCmOk);
        });
        user.Press(kIdItemsEdit);
        EXPECT_EQ(user.Cell(kIdItemsList, 0, kLInvCellTotal), "¥3,000 ");
    });
    // New items wait for the document to be recorded.
    EXPECT_FALSE(Stored("Items", "W1").Exists());
}

// The empty grid's placeholder invites a click: it adds a line; with lines a click only
// selects.
TEST_F(GridTest, ClickOnTheEmptyGridAddsALine) {
    GridHost host(Profile(), true);
    RunGrid(host, [&](UserSteps& user) {
        auto* list = dynamic_cast<QAbstractItemView*>(user.Control(kIdItemsList));
        ASSERT_NE(list, nullptr);
        Kit().When("品目を追加", [](UserSteps& dialog) {
            dialog.Type(kIdItemDlgQuantity, "1");
            dialog.Type(kIdItemDlgCode, "W1");
            dialog.Type(kIdItemDlgDescription, "ウィジェット");
            dialog.Type(kIdItemDlgPrice, "500");
            dialog.Press(kCmOk);
        });
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
        Kit().RunUntilIdle();
        EXPECT_EQ(Codes(user), std::vector<std::string>{"W1"});
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(40, list->viewport()->height() - 4));
        Kit().RunUntilIdle();
        EXPECT_EQ(Codes(user), std::vector<std::string>{"W1"});
    });
}

TEST_F(GridTest, CellsEditedInPlace) {
    MakeItem("A", 50);
    SetOption("Invoice", "QuantityColumnTitle", "個数");
    GridHost host(Profile(), false);
    AddThree(host);
    host.grid.AddItem(1, "割引", "割引", "無し", "-¥50 ", 0);
    RunGrid(host, [&](UserSteps& user) {
        // The column titles come from the invoice options once the grid is up.
        auto* list = dynamic_cast<LCocoaListViewImpl*>(user.Control(kIdItemsList));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->model()
                      ->headerData(list->manager()->modelColumnOfData(kLInvCellQty), Qt::Horizontal)
                      .toString()
                      .toStdString(),
                  "個数");
        user.EditCell(kIdItemsList, 0, kLInvCellQty, "4");
        user.EditCell(kIdItemsList, 0, kLInvCellDiscount, "25");
        EXPECT_EQ(Row(user, 0),
                  (std::vector<std::string>{"4", "A", "えー", "¥100 ", "25%", "消費税", "¥300 "}));
        user.EditCell(kIdItemsList, 1, kLInvCellUnitPrice, "１２３．５");
        EXPECT_EQ(user.Cell(kIdItemsList, 1, kLInvCellUnitPrice), "¥123.5 ");
        EXPECT_EQ(user.Cell(kIdItemsList, 1, kLInvCellTotal), "¥247 ");
        int messages = host.messages;

        // A discount line: a negative price is taken, a positive one and any quantity not.
        user.EditCell(kIdItemsList, 3, kLInvCellUnitPrice, "-80");
        EXPECT_EQ(user.Cell(kIdItemsList, 3, kLInvCellTotal), "-¥80 ");
        user.EditCell(kIdItemsList, 3, kLInvCellUnitPrice, "80");
        EXPECT_EQ(user.BubbleText(),
                  "適切な値を入力してください。割引は負の値にする必要があります");
        EXPECT_EQ(user.Cell(kIdItemsList, 3, kLInvCellUnitPrice), "-¥80 ");
        user.EditCell(kIdItemsList, 3, kLInvCellQty, "2");
        EXPECT_EQ(user.BubbleText(), "割引数量は1でなければなりません");
        EXPECT_EQ(user.Cell(kIdItemsList, 3, kLInvCellQty), "1");
        EXPECT_EQ(host.messages, messages + 1);

        // A price with two decimal points is no number.
        user.EditCell(kIdItemsList, 2, kLInvCellUnitPrice, "1.2.3");
        EXPECT_EQ(user.BubbleText(), "有効な値を入力してください。");
        EXPECT_EQ(user.Cell(kIdItemsList, 2, kLInvCellUnitPrice), "¥300 ");

        // A tax picked in the pull-down; the settings entry opens the sheet on the tax page,
        // and the editor hears when it closed.
        user.ChooseCell(kIdItemsList, 2, kLInvCellTax, "消費税");
        EXPECT_EQ(user.Cell(kIdItemsList, 2, kLInvCellTax), "消費税");
        bool sheetShown = false;
        Kit().When("Tallionの環境設定", [&](UserSteps& sheet) {
            sheetShown = true;
            // The tax page, under the tax label the regional defaults wrote.
            EXPECT_EQ(sheet.Text(LEmbeddedSheet::kIdTitle), "消費税");
            sheet.Press(kCmCancel);
        });
        user.ChooseCell(kIdItemsList, 2, kLInvCellTax, kLTaxNameSetRates);
        Kit().RunUntilIdle();
        EXPECT_TRUE(sheetShown);
        EXPECT_NE(std::find(host.commands.begin(), host.commands.end(), kCmItemsTaxSettingsClosed),
                  host.commands.end());
        EXPECT_EQ(user.Cell(kIdItemsList, 2, kLInvCellTax), "消費税");

        // Validation points at the list.
        user.EditCell(kIdItemsList, 1, kLInvCellQty, "-1");
        EXPECT_FALSE(host.grid.ValidateItems());
        Kit().RunUntilIdle();
        EXPECT_EQ(user.BubbleId(), kIdItemsList);
        EXPECT_EQ(user.BubbleText(), "マイナスの品目数を入力することはできません。");
        EXPECT_EQ(user.BubbleKind(), 2);
        user.EditCell(kIdItemsList, 1, kLInvCellQty, "2");

        // A new code of 30 Japanese characters: no item file could hold it.
        const std::string code = "長長長長長長長長長長長長長長長長長長長長長長長長長長長長長長";
        host.grid.AddItem(1, code.c_str(), "長い品目", "", "¥100 ", 0);
        EXPECT_FALSE(host.grid.ValidateItems());
        Kit().RunUntilIdle();
        EXPECT_EQ(user.BubbleId(), kIdItemsList);
        EXPECT_EQ(user.BubbleText(), "品目コードを短くしてください。");
    });
    char rate[kLFixedBufferSize];
    host.grid.GetItemTaxRate(2, rate);
    EXPECT_STREQ(rate, "0.000000/0.000000/0");
    EXPECT_EQ(std::count(host.commands.begin(), host.commands.end(), kCmItemsTaxSettingsClosed), 1);
}

TEST_F(GridTest, DeletesWithItsQuestionUntilToldNotToAsk) {
    GridHost host(Profile(), true);
    AddThree(host);
    host.grid.AddItem(1, "割引", "割引", "無し", "-¥10 ", 10);
    host.grid.SetFixedPercentageDiscountItem(3);
    RunGrid(host, [&](UserSteps& user) {
        user.SelectRows(kIdItemsList, {0, 1});
        Kit().Answer("選択した項目を請求書から削除します。よろしいですか？", "キャンセル");
        user.Press(kIdItemsDelete);
        EXPECT_EQ(user.Rows(kIdItemsList), 4);

        Kit().Answer("選択した項目を請求書から削除します。よろしいですか？", "削除", true);
        user.Press(kIdItemsDelete);
        EXPECT_EQ(Codes(user), (std::vector<std::string>{"C", "割引"}));
        EXPECT_EQ(host.grid.GetFixedPercentageDiscountItem(), 1);

        // Told not to ask: Ctrl+D deletes at once, the discount line with it.
        user.SelectRows(kIdItemsList, {1});
        EXPECT_TRUE(host.grid.EvKeyDown(LKey(kLKeyCommand | 'D', false)));
        EXPECT_EQ(Codes(user), std::vector<std::string>{"C"});
        EXPECT_EQ(host.grid.GetFixedPercentageDiscountItem(), kLNoDiscountItem);
        EXPECT_FALSE(host.grid.EvKeyDown(LKey(kLKeyCommand | 'E', false)));
    });
    char setting[kLFixedBufferSize];
    LUserSettingGetString("Settings", "InvoiceDeleteItemShowAgain", "", setting);
    EXPECT_STREQ(setting, "1");
    EXPECT_EQ(Kit().Questions().size(), 2u);
}

TEST_F(GridTest, TheThreeDiscountKinds) {
    GridHost host(Profile(), true);
    host.grid.AddItem(1, "A", "えー", "消費税", "¥12,345 ", 0);
    RunGrid(host, [&](UserSteps& user) {
        Kit().When("割引を適用", [](UserSteps& dialog) {
            dialog.Tick(kIdDiscountDlgFixedAmount);
            dialog.Type(kIdDiscountDlgAmount, "1,000");
            dialog.Press(kCmOk);
        });
        user.Press(kIdItemsDiscount);
        // The discount lowers what its line is taxed on: it takes the line's tax.
        EXPECT_EQ(Row(user, 1), (std::vector<std::string>{"1", "割引", "割引", "-¥1,000 ", "0%",
                                                          "消費税", "-¥1,000 "}));

        Kit().When("割引を適用", [](UserSteps& dialog) {
            dialog.Tick(kIdDiscountDlgWholeRate);
            dialog.Type(kIdDiscountDlgRate, "10");
            dialog.Press(kCmOk);
        });
        user.Press(kIdItemsDiscount);
        // 10 % of 11,345, truncated.
        EXPECT_EQ(user.Cell(kIdItemsList, 2, kLInvCellUnitPrice), "-¥1,134 ");
        EXPECT_EQ(host.grid.GetFixedPercentageDiscountItem(), 2);

        // A second rate is refused.
        Kit().When("割引を適用", [](UserSteps& dialog) {
            dialog.Tick(kIdDiscountDlgWholeRate);
            dialog.Press(kCmOk);
        });
        Kit().Answer("特定の割引率が設定された品目が既に存在します", "キャンセル");
        user.Press(kIdItemsDiscount);
        EXPECT_EQ(user.Rows(kIdItemsList), 3);

        // Per-line discounts show the column.
        EXPECT_TRUE(host.grid.IsDiscountHidden());
        Kit().When("割引を適用", [](UserSteps& dialog) {
            dialog.Tick(kIdDiscountDlgPerLine);
            dialog.Press(kCmOk);
        });
        user.Press(kIdItemsDiscount);
        EXPECT_FALSE(host.grid.IsDiscountHidden());
    });
    EXPECT_EQ(Stored("Misc", "Options").Get("DontShowDiscountColumn"), "0");
    EXPECT_EQ(Stored("Misc", "Invoice").Get("DiscountType"), "2");
}

TEST_F(GridTest, F2EditsADiscountLine) {
    GridHost host(Profile(), true);
    AddThree(host);
    host.grid.AddItem(1, "割引", "割引", "無し", "-¥10 ", 0);
    RunGrid(host, [&](UserSteps& user) {
        // F2 edits a discount line, which the edit button leaves alone.
        user.SelectRows(kIdItemsList, {3});
        EXPECT_FALSE(user.Enabled(kIdItemsEdit));
        EXPECT_TRUE(user.Enabled(kIdItemsDelete));
        Kit().When("品目を編集", [](UserSteps& dialog) {
            EXPECT_EQ(dialog.Text(kIdItemDlgCode), "割引");
            dialog.Press(kCmCancel);
        });
        EXPECT_TRUE(host.grid.EvKeyDown(LKey(120u << 24, false)));
        EXPECT_EQ(user.Rows(kIdItemsList), 4);
    });
}

TEST_F(GridTest, DroppedRowsMoveWithTheirRates) {
    GridHost host(Profile(), true);
    for (int i = 0; i < 8; ++i) {
        std::string code = std::to_string(i);
        host.grid.AddItem(1, code.c_str(), "d", "消費税", "¥1 ", 0);
        host.grid.SetItemTaxRate(i, i, 0, false);
    }
    RunGrid(host, [&](UserSteps& user) {
        user.SelectRows(kIdItemsList, {3, 5});
        user.Drop(kIdItemsList, 1);
        EXPECT_EQ(Codes(user), (std::vector<std::string>{"0", "3", "5", "1", "2", "4", "6", "7"}));
    });
    for (int i = 0; i < 8; ++i) {
        double rate = -1, rate2 = 0;
        bool compound = false;
        host.grid.GetItemTaxRate(i, rate, rate2, compound);
        char code[kLFixedBufferSize];
        host.grid.GetItemCode(i, code);
        EXPECT_EQ(rate, std::stoi(code));
    }
}

TEST_F(GridTest, StoredDocumentSavedAgainMatchesItsGoldenFile) {
    SetCurrencyDigits(2);
    LInvoice stored;
    WriteFixtureDocument(stored);
    GridHost host(Profile(), true);
    host.grid.LoadItemsFromRecord(stored);
    RunGrid(host, [&](UserSteps& user) {
        EXPECT_EQ(user.Cell(kIdItemsList, 0, kLInvCellUnitPrice), "¥12.345 ");
        EXPECT_EQ(user.Cell(kIdItemsList, 2, kLInvCellTax), "無し");
    });
    {
        LInvoice saved;
        List("Invoices").CreateNewRecord(saved, "20000");
        ASSERT_TRUE(host.grid.SaveItemsToRecord(saved, 1));
        ASSERT_TRUE(saved.Flush());
    }
    std::ifstream golden(kGridGolden);
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(Stored("Invoices", "20000").Dump(), expected.str());
}

// For review: the grid with lines, the discount column shown.
TEST_F(GridTest, ScreensGridWithLines) {
    SetCurrencyDigits(2);
    LInvoice stored;
    WriteFixtureDocument(stored);
    stored.SetFloat("Item1Discount", 10);
    GridHost host(Profile(), false);
    host.grid.LoadItemsFromRecord(stored);
    RunGrid(host, [&](UserSteps& user) {
        user.SelectRows(kIdItemsList, {0});
        const std::string path = ScreenshotPath("line_item_grid");
        if (!path.empty())
            user.Grab(path);
        // The list and the buttons lie inside the window.
        for (int id : {kIdItemsList, kIdItemsAdd, kIdItemsEdit, kIdItemsDelete, kIdItemsDiscount}) {
            QWidget* control = user.Control(id);
            ASSERT_TRUE(control) << id;
            const QRect inWindow(control->mapTo(control->window(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(control->window()->rect().contains(inWindow)) << id;
        }
        EXPECT_EQ(user.Cell(kIdItemsList, 0, kLInvCellDiscount), "10%");
    });
}

} // namespace
