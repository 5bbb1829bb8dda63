// The customer list driven as a user drives it: the group filter and the inactive switch,
// deleting past a customer who still owes, the salesperson and group cells and the change
// command, choosing in select mode and from the invoice editor's customer-list button, and
// the document keys whose editors are not built yet.
#include "app/desktop/LCustomerDialog.h"
#include "app/desktop/LCustomerPage.h"
#include "app/desktop/LInvoiceDialog.h"
#include "app/desktop/LOrderDialog.h"
#include "app/layouts/DlgGendlgPAYMENT.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LStockDialogs.h"
#include "tests/app/desktop/customerlist/CustomerListTestSupport.h"
#include "tests/llib/platform/PlatformStandIns.h"

#include <gtest/gtest.h>

#include <utility>

namespace tallion_test {
namespace {

// "全て" lists every group but hides inactive customers until the box is ticked; a group
// lists its customers ignoring letter case and never those of the default group; the
// chosen group is kept for the next opening.
TEST_F(CustomerListTest, GroupAndInactiveFilters) {
    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        EXPECT_EQ(list.Entries(kLCustomerListIdGroup),
                  (std::vector<std::string>{"全て", "卸売", "Retail"}));
        EXPECT_EQ(list.Text(kLCustomerListIdGroup), "全て");
        EXPECT_EQ(SortedNames(list), Sorted({"ABC商事", "伊藤商店", "大野", "Baba"}));
        const int abc = RowOf(list, "ABC商事");
        const std::vector<std::string> texts = {"ABC商事", "￥120,000 ", "2026-02-28",  "1001",
                                                "佐藤",    "卸売",       "03-1111-2222"};
        for (int column = 0; column < kLCustomerListColCount; ++column)
            EXPECT_EQ(list.Cell(kCustomerList, abc, column), texts[size_t(column)]) << column;
        EXPECT_EQ(list.Cell(kCustomerList, RowOf(list, "伊藤商店"), kLCustomerListColGroup),
                  "デフォルト");

        list.Tick(kLCustomerListIdShowInactive);
        EXPECT_EQ(SortedNames(list), Sorted({"ABC商事", "伊藤商店", "大野", "上田工業", "Baba"}));
        list.Choose(kLCustomerListIdGroup, "Retail");
        EXPECT_EQ(SortedNames(list), Sorted({"大野", "Baba"}));
        list.Choose(kLCustomerListIdGroup, "卸売");
        EXPECT_EQ(Names(list), std::vector<std::string>{"ABC商事"});
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });

    char stored[kLFixedBufferSize] = {};
    LUserSettingGetString("CustomerGroup", "LastSelect", "", stored);
    EXPECT_STREQ(stored, "卸売");
    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        EXPECT_EQ(list.Text(kLCustomerListIdGroup), "卸売");
        EXPECT_FALSE(list.Checked(kLCustomerListIdShowInactive));
        EXPECT_EQ(Names(list), std::vector<std::string>{"ABC商事"});
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });
}

// Three selected customers, the second still owing: the first is deleted, the operator
// keeps the second at the unpaid question, and the whole deletion stops there. Documents
// naming a deleted customer are left alone.
TEST_F(CustomerListTest, DeleteStopsAtACustomerWhoOwes) {
    MakeRecord("Customers", "Aoki", {{"Balance", "0"}, {"Group", "Retail"}});
    MakeRecord("Customers", "Chiba", {{"Balance", "0"}, {"Group", "Retail"}});
    MakeRecord("Invoices", "1002", {{"Customer", "Aoki"}, {"Total", "100"}});
    Kit().Answer("選択した取引先を削除します。よろしいですか？", "削除");
    Kit().Answer("Babaには未払金があります。この取引先を削除します。よろしいですか？",
                 "キャンセル");
    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        list.Choose(kLCustomerListIdGroup, "Retail");
        list.SelectRows(kCustomerList,
                        {RowOf(list, "Aoki"), RowOf(list, "Baba"), RowOf(list, "Chiba")});
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(SortedNames(list), Sorted({"大野", "Baba", "Chiba"}));
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });
    EXPECT_EQ(Sorted(StoredCustomers()),
              Sorted({"ABC商事", "伊藤商店", "大野", "上田工業", "Baba", "Chiba"}));
    EXPECT_EQ(Stored("Invoices", "1002").Get("Customer"), "Aoki");
    const AskedQuestion& unpaid = Kit().Questions().back();
    EXPECT_EQ(unpaid.caption, "取引先を削除");
    EXPECT_EQ(unpaid.choices, (std::vector<std::string>{"削除", "キャンセル"}));

    // Answered "削除", the one who owes goes too.
    Kit().Answer("選択した取引先を削除します。よろしいですか？", "削除");
    Kit().Answer("Babaには未払金があります。この取引先を削除します。よろしいですか？", "削除");
    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kCustomerList, {RowOf(list, "Baba"), RowOf(list, "Chiba")});
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Names(list), std::vector<std::string>{"大野"});
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });
}

// A cell's choice changes only its row's customer; "営業担当者を変更" changes every selected
// customer, and "グループを変更" offers "デフォルト" before the groups.
TEST_F(CustomerListTest, SalesPersonAndGroupCells) {
    Kit().Answer("営業担当者を変更", "営業担当者を変更");
    Kit().Answer("グループを変更", "グループを変更");
    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        list.ChooseCell(kCustomerList, RowOf(list, "伊藤商店"), kLCustomerListColSalesPerson,
                        "鈴木");
        EXPECT_EQ(Field("伊藤商店", "SalesPerson"), "鈴木");
        EXPECT_EQ(Field("ABC商事", "SalesPerson"), "佐藤");
        EXPECT_EQ(list.Cell(kCustomerList, RowOf(list, "伊藤商店"), kLCustomerListColSalesPerson),
                  "鈴木");
        list.ChooseCell(kCustomerList, RowOf(list, "ABC商事"), kLCustomerListColGroup, "Retail");
        EXPECT_EQ(Field("ABC商事", "Group"), "Retail");
        EXPECT_EQ(Field("伊藤商店", "Group"), "(none)");

        list.SelectRows(kCustomerList, {RowOf(list, "大野"), RowOf(list, "Baba")});
        Kit().When("営業担当者を変更", [&](UserSteps& dialog) {
            EXPECT_EQ(dialog.Entries(kIdStockPullDown),
                      (std::vector<std::string>{"", "佐藤", "鈴木"}));
            dialog.Choose(kIdStockPullDown, "佐藤");
            dialog.Press(kCmOk);
        });
        list.Window().SendCommand(kLListCmRightClick);
        Kit().RunUntilIdle();
        EXPECT_EQ(Field("大野", "SalesPerson"), "佐藤");
        EXPECT_EQ(Field("Baba", "SalesPerson"), "佐藤");
        EXPECT_EQ(Field("伊藤商店", "SalesPerson"), "鈴木");

        // The refill keeps only the first selected customer's row.
        EXPECT_EQ(list.Window().LVGetSelCount(kCustomerList), 1);
        list.SelectRows(kCustomerList, {RowOf(list, "大野"), RowOf(list, "Baba")});
        Kit().When("取引先名グループを変更", [&](UserSteps& dialog) {
            EXPECT_EQ(dialog.Entries(kIdStockPullDown),
                      (std::vector<std::string>{"デフォルト", "卸売", "Retail"}));
            dialog.Choose(kIdStockPullDown, "デフォルト");
            dialog.Press(kCmOk);
        });
        list.Window().SendCommand(kLListCmRightClick);
        Kit().RunUntilIdle();
        EXPECT_EQ(Field("大野", "Group"), "デフォルト");
        EXPECT_EQ(Field("Baba", "Group"), "デフォルト");
        EXPECT_EQ(list.Cell(kCustomerList, RowOf(list, "Baba"), kLCustomerListColGroup),
                  "デフォルト");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });
}

// New and edit run the customer sheet and select the customer's row, under its new name
// after a rename; the group shown is kept.
TEST_F(CustomerListTest, NewAndEditSelectTheCustomer) {
    auto enterName = [&](const char* name) {
        return [this, name](UserSteps& sheet) {
            auto& pages = dynamic_cast<LPropertySheet&>(sheet.Window()).pages;
            UserSteps main(Kit(), *pages[0]);
            main.Type(kIdCustomerName, name);
            sheet.Press(kCmOk);
        };
    };
    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        Kit().When(kCustomerSheetCaption, enterName("新井商会"));
        list.Key(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(SortedNames(list), Sorted({"ABC商事", "伊藤商店", "大野", "Baba", "新井商会"}));
        EXPECT_EQ(list.Window().LVGetFirstSel(kCustomerList), RowOf(list, "新井商会"));

        list.SelectRows(kCustomerList, {RowOf(list, "伊藤商店")});
        Kit().Answer("「伊東商店」", kCustomerRenameContinue);
        Kit().When(kCustomerSheetCaption, enterName("伊東商店"));
        list.Key(Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(RowOf(list, "伊藤商店"), -1);
        EXPECT_EQ(list.Window().LVGetFirstSel(kCustomerList), RowOf(list, "伊東商店"));

        // The group shown stays after the sheet, with the rows it lists.
        list.Choose(kLCustomerListIdGroup, "Retail");
        list.SelectRows(kCustomerList, {RowOf(list, "Baba")});
        Kit().When(kCustomerSheetCaption, enterName("Baba"));
        list.Key(Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(list.Text(kLCustomerListIdGroup), "Retail");
        EXPECT_EQ(SortedNames(list), Sorted({"大野", "Baba"}));
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });
    EXPECT_EQ(Field("伊東商店", "Phone"), "06-3333-4444");
}

// "取引先残高を再計算" asks first, then recomputes the selected customers only, and the
// rows show their new balances.
TEST_F(CustomerListTest, RecalculateTheSelectedBalances) {
    MakeRecord("Invoices", "1", {{"Customer", "Baba"}, {"Total", "4200"}});
    MakeRecord("Invoices", "2", {{"Customer", "大野"}, {"Total", "900"}});
    Kit().Answer("取引先残高を再計算", "取引先残高を再計算");
    Kit().Answer("選択した取引先の残高を再計算します。よろしいですか？", "再計算");
    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kCustomerList, {RowOf(list, "Baba")});
        list.Window().SendCommand(kLListCmRightClick);
        Kit().RunUntilIdle();
        EXPECT_EQ(list.Cell(kCustomerList, RowOf(list, "Baba"), kLCustomerListColBalance),
                  "￥4,200 ");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });
    EXPECT_EQ(Field("Baba", "Balance"), "4200");
    EXPECT_EQ(Field("大野", "Balance"), "-500") << "not selected";
}

// Return hands back the selected customer's name in select mode; Escape hands back none.
TEST_F(CustomerListTest, SelectModeHandsBackTheChosenName) {
    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kCustomerList, {RowOf(list, "伊藤商店")});
        list.Key(Qt::Key_Return);
    });
    EXPECT_EQ(Kit().Run([&] { return LSelectCustomer(Kit().HostView(), Profile()); }), "伊藤商店");

    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kCustomerList, {0});
        list.Key(Qt::Key_Escape);
    });
    EXPECT_EQ(Kit().Run([&] { return LSelectCustomer(Kit().HostView(), Profile()); }), "");
}

// The invoice editor's customer-list button opens the list as a selector; the chosen
// customer fills the combo and the bill-to address. Closed without a choice, the typed
// name stays.
TEST_F(CustomerListTest, InvoiceEditorTakesTheChosenCustomer) {
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    Kit().When("新規請求書", [&](UserSteps& editor) {
        Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
            list.SelectRows(kCustomerList, {RowOf(list, "ABC商事")});
            list.Key(Qt::Key_Return);
        });
        editor.Press(kIdInvCustomerList);
        EXPECT_EQ(editor.Text(kIdInvCustomer), "ABC商事");
        EXPECT_EQ(editor.Text(kIdInvBillTo), "東京都港区1-2");
        EXPECT_EQ(Sorted(editor.Entries(kIdInvCustomer)),
                  Sorted({"ABC商事", "伊藤商店", "大野", "上田工業", "Baba"}));

        Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) { list.Key(Qt::Key_Escape); });
        editor.Press(kIdInvCustomerList);
        EXPECT_EQ(editor.Text(kIdInvCustomer), "ABC商事");
        editor.Press(kCmCancel);
    });
    Kit().Run([&] { return dialog.Open(Kit().HostView()); });
}

// Ctrl+Shift+Q starts a quote for the selected customer; Ctrl+Q makes none: it asks the
// application to quit, and there is none here. Ctrl+O starts an order the same way, and
// Ctrl+Y a payment from that customer. Without a selected row the keys do nothing.
TEST_F(CustomerListTest, DocumentKeysStartDocumentsAndNeverQuit) {
    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        list.Key(Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(Kit().Questions().empty());
        list.SelectRows(kCustomerList, {RowOf(list, "伊藤商店")});
        list.Key(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(list.IsOpen());
        EXPECT_EQ(Kit().ShownWindows().size(), 1u) << "Ctrl+Q makes no quote";
        for (const char* editor : {"新規見積書", "新規注文書"})
            Kit().When(editor, [](UserSteps& document) {
                EXPECT_EQ(document.Text(kIdOrdCustomer), "伊藤商店");
                document.Press(kCmCancel);
            });
        Kit().When(kDlgGendlgPAYMENTCaption, [](UserSteps& payment) {
            EXPECT_EQ(payment.Text(kIdPaymentCustomer), "伊藤商店");
            payment.Press(kCmCancel);
        });
        for (auto [key, modifiers] :
             {std::pair{Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier},
              std::pair{Qt::Key_O, Qt::KeyboardModifiers(Qt::ControlModifier)},
              std::pair{Qt::Key_Y, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
            list.Key(key, modifiers);
            EXPECT_TRUE(list.IsOpen()) << key;
        }
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });
    EXPECT_EQ(Kit().ShownWindows().size(), 4u);
    EXPECT_TRUE(Kit().Questions().empty());
    EXPECT_TRUE(Kit().Host().IsWindowValid());
}

// E-mail needs an address the check accepts before the mail client is asked.
TEST_F(CustomerListTest, EmailNeedsAValidAddress) {
    const std::string record = Home().Path("mail");
    platform_test::WriteStandIn(Home().Path("bin/xdg-email"), record);
    ScopedVariable path("PATH", Home().Path("bin").c_str());
    MakeRecord("Customers", "Aoki", {{"Email", "aoki@example.com"}});
    MakeRecord("Customers", "Chiba", {{"Email", "chiba@example.com?bcc=x@y.z"}});
    Kit().Answer("この取引先のメールアドレスが設定されていません。", "OK");
    Kit().Answer("この取引先のメールアドレスが設定されていません。", "OK");
    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        for (const char* name : {"伊藤商店", "Chiba"}) {
            list.SelectRows(kCustomerList, {RowOf(list, name)});
            list.Key(Qt::Key_E, Qt::ControlModifier);
        }
        EXPECT_FALSE(std::filesystem::exists(record));
        list.SelectRows(kCustomerList, {RowOf(list, "Aoki")});
        list.Key(Qt::Key_E, Qt::ControlModifier);
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });
    EXPECT_EQ(platform_test::ReadRecordedArguments(record).back(), "mailto:aoki%40example.com");
    ASSERT_EQ(Kit().Questions().size(), 2u);
    EXPECT_EQ(Kit().Questions()[0].caption, "メールアドレスがありません");
}

} // namespace
} // namespace tallion_test
