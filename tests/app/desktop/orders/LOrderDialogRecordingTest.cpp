// The order editor recording over a business on disk, driven as a user drives it: a new
// order to its stored file with exact totals, stock taken once over re-recordings and a
// stopped save, drafts kept or thrown away on Cancel, the conversion into an invoice and
// saving as a recurring order.
#include "app/data/LDocumentAccess.h"
#include "app/data/LRecurring.h"
#include "app/layouts/DlgGendlgRECURRINGORDERDIALOG.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/desktop/orders/OrderEditorTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tallion_test::kOrdDraftQuestion;
using tallion_test::kOrdNewCaption;
using tallion_test::kOrdRate;
using tallion_test::Line;
using tallion_test::OrderEditorFixture;
using tallion_test::StoredRecord;
using tallion_test::UserSteps;

class OrderRecordingTest : public OrderEditorFixture {
protected:
    // A new order of two of item A for the customer, recorded; answers its key.
    std::string RecordNewOrder(const char* customer) {
        LOrderDialog dialog(Profile(), "", "", false, false);
        std::string draft;
        EXPECT_TRUE(RunOrderEditor(dialog, kOrdNewCaption, [&](UserSteps& user) {
            draft = dialog.GetOrderKey();
            TypeCustomerAndLine(dialog, user, customer);
            user.Press(kCmOk);
            EXPECT_FALSE(user.IsOpen());
        }));
        EXPECT_FALSE(Stored("OrdersDrafts", draft).Exists());
        return dialog.GetOrderKey();
    }
};

// The road of a new order: its lines and exact totals stored under the next number, the
// draft gone, the new customer made with its address, the stock taken.
TEST_F(OrderRecordingTest, NewOrderRecorded) {
    MakeItem("A", 10);
    const std::string key = RecordNewOrder("Acme");
    ASSERT_FALSE(key.empty());
    EXPECT_NE(key.rfind("DFT", 0), 0u) << key;
    StoredRecord order = Stored("Orders", key);
    ASSERT_TRUE(order.Exists());
    EXPECT_EQ(order.Get("Customer"), "Acme");
    EXPECT_EQ(order.Get("Total"), "2200");
    EXPECT_EQ(order.Get("IsDraft"), "0");
    EXPECT_EQ(order.Get("Date"), "2026-03-13");
    EXPECT_EQ(order.Get("Item1Code"), "A");
    EXPECT_EQ(order.Get("Item1Qty"), "2.000000");
    EXPECT_TRUE(Stored("Customers", "Acme").Exists());
    EXPECT_EQ(Stock("A"), "8.000000");
}

// Recording the order again takes its stock once: unchanged it stays, a changed quantity
// moves the difference, and a save stopped on the customer menu moves nothing.
TEST_F(OrderRecordingTest, StockTakenOnceOverRecordings) {
    MakeItem("A", 10);
    MakeCustomer("Acme", 0);
    const std::string key = RecordNewOrder("Acme");
    ASSERT_EQ(Stock("A"), "8.000000");
    const std::string caption = "注文書を編集 [" + key + "]";

    LOrderDialog same(Profile(), key.c_str(), "", false, false);
    EXPECT_TRUE(RunOrderEditor(same, caption, [&](UserSteps& user) { user.Press(kCmOk); }));
    EXPECT_EQ(Stock("A"), "8.000000");

    LOrderDialog more(Profile(), key.c_str(), "", false, false);
    EXPECT_TRUE(RunOrderEditor(more, caption, [&](UserSteps& user) {
        AddGridLine(more.grid, "3", "A", "消費税", "1,000");
        user.Press(kCmOk);
    }));
    EXPECT_EQ(Stock("A"), "5.000000");
    EXPECT_EQ(Stored("Orders", key).Get("Total"), "5500");

    LOrderDialog stopped(Profile(), key.c_str(), "", false, false);
    EXPECT_FALSE(RunOrderEditor(stopped, caption, [&](UserSteps& user) {
        user.Type(kIdOrdCustomer, "Beta");
        Kit().When("取引先を保存", [&](UserSteps& menu) { ClickLink(menu, 2); });
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
    }));
    EXPECT_EQ(Stock("A"), "5.000000");
    EXPECT_EQ(Stored("Orders", key).Get("Customer"), "Acme");
    EXPECT_FALSE(Stored("Customers", "Beta").Exists());
}

// Cancel on a new order with lines: "保存" keeps the draft with the form, "破棄" removes
// it and gives its number back; neither moves stock.
TEST_F(OrderRecordingTest, DraftKeptOrThrownAwayOnCancel) {
    MakeItem("A", 10);
    LOrderDialog kept(Profile(), "", "", false, false);
    std::string keptKey;
    EXPECT_FALSE(RunOrderEditor(kept, kOrdNewCaption, [&](UserSteps& user) {
        keptKey = kept.GetOrderKey();
        TypeCustomerAndLine(kept, user, "Acme");
        Kit().Answer(kOrdDraftQuestion, "保存");
        user.Press(kCmCancel);
        EXPECT_FALSE(user.IsOpen());
    }));
    StoredRecord draft = Stored("OrdersDrafts", keptKey);
    ASSERT_TRUE(draft.Exists());
    EXPECT_EQ(draft.Get("Customer"), "Acme");
    EXPECT_EQ(draft.Get("Total"), "2200");
    const std::string counter = Stored("Misc", "Order").Get("DraftNumber");

    LOrderDialog thrown(Profile(), "", "", false, false);
    std::string thrownKey;
    EXPECT_FALSE(RunOrderEditor(thrown, kOrdNewCaption, [&](UserSteps& user) {
        thrownKey = thrown.GetOrderKey();
        EXPECT_TRUE(Stored("OrdersDrafts", thrownKey).Exists());
        TypeCustomerAndLine(thrown, user, "Acme");
        Kit().Answer(kOrdDraftQuestion, "破棄");
        user.Press(kCmCancel);
        EXPECT_FALSE(user.IsOpen());
    }));
    EXPECT_NE(thrownKey, keptKey);
    EXPECT_FALSE(Stored("OrdersDrafts", thrownKey).Exists());
    EXPECT_EQ(Stored("Misc", "Order").Get("DraftNumber"), counter);
    EXPECT_EQ(Stock("A"), "10.000000");
}

// Saving a recorded order as a draft leaves it and makes a draft copy the editor edits.
TEST_F(OrderRecordingTest, RecordedOrderSavedAsDraftCopy) {
    MakeItem("A", 10);
    const std::string key = RecordNewOrder("Acme");
    LOrderDialog dialog(Profile(), key.c_str(), "", false, false);
    EXPECT_TRUE(RunOrderEditor(dialog, "注文書を編集 [" + key + "]", [&](UserSteps& user) {
        user.Type(kIdOrdReference, "PO-7");
        ChooseMethod(dialog, "下書きとして保存");
        EXPECT_FALSE(user.IsOpen());
    }));
    const std::string copy = dialog.GetOrderKey();
    EXPECT_EQ(copy.rfind("DFT", 0), 0u) << copy;
    EXPECT_EQ(Stored("OrdersDrafts", copy).Get("CustomerPO"), "PO-7");
    EXPECT_EQ(Stored("OrdersDrafts", copy).Get("IsDraft"), "1");
    EXPECT_EQ(Stored("Orders", key).Get("CustomerPO"), "");
    EXPECT_EQ(Stock("A"), "8.000000");
}

// Button 160 records the order, hides the editor and runs the invoice editor over the
// host; the invoice records with the order's number, marks it invoiced and the stock is
// taken once in all.
TEST_F(OrderRecordingTest, ConvertToInvoice) {
    MakeItem("A", 10);
    // The installation always shows the invoice's preview after recording.
    LUserSettingSetString("Software", "SVar", "TALLIONShowPreviewV2onTALLIONShowPreviewOnceoff");
    LOrderDialog dialog(Profile(), "", "", false, false);
    bool invoiceShown = false;
    EXPECT_FALSE(RunOrderEditor(dialog, kOrdNewCaption, [&](UserSteps& user) {
        TypeCustomerAndLine(dialog, user, "Acme");
        EXPECT_EQ(user.Text(kIdOrdInvoice), "請求書に変換");
        Kit().When("新規請求書", [&](UserSteps& invoice) {
            invoiceShown = true;
            EXPECT_FALSE(user.IsOpen());
            invoice.Press(kCmOk);
        });
        Kit().When("プレビュー", [](UserSteps& preview) { preview.Key(Qt::Key_Escape); });
        user.Press(kIdOrdInvoice);
        Kit().RunUntilIdle();
        EXPECT_FALSE(user.IsOpen());
    }));
    EXPECT_TRUE(invoiceShown);
    const std::string key = dialog.GetOrderKey();
    EXPECT_EQ(Stored("Orders", key).Get("Status"), "1");
    StoredRecord invoice = Stored("Invoices", "10000");
    ASSERT_TRUE(invoice.Exists());
    EXPECT_EQ(invoice.Get("OrderNumber"), key);
    EXPECT_EQ(invoice.Get("Total"), "2200");
    EXPECT_EQ(Stock("A"), "8.000000");
}

// The invoice editor cancelled: the order stays recorded and its editor shows again.
TEST_F(OrderRecordingTest, ConversionCancelledKeepsTheEditor) {
    MakeItem("A", 10);
    LOrderDialog dialog(Profile(), "", "", false, false);
    RunOrderEditor(dialog, kOrdNewCaption, [&](UserSteps& user) {
        TypeCustomerAndLine(dialog, user, "Acme");
        Kit().When("新規請求書", [&](UserSteps& invoice) {
            Kit().Answer("この請求書を下書きとして保存しますか？", "破棄");
            invoice.Press(kCmCancel);
        });
        user.Press(kIdOrdInvoice);
        Kit().RunUntilIdle();
        EXPECT_TRUE(user.IsOpen());
        EXPECT_FALSE(dialog.IsNewOrder());
        EXPECT_TRUE(Stored("Orders", dialog.GetOrderKey()).Exists());
        user.Press(kCmCancel);
    });
    EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "Invoices").empty());
    EXPECT_EQ(Stock("A"), "8.000000");
}

// Saving a new order as recurring: a cancelled schedule saves nothing and keeps the editor
// on its draft; a confirmed one replaces the draft by the template, which starts on the
// order's date, and makes its first order at once.
TEST_F(OrderRecordingTest, SaveAsRecurring) {
    MakeItem("A", 10);
    LOrderDialog dialog(Profile(), "", "", false, false);
    dialog.recordMethod = kLOrderSaveAsRecurring;
    std::string draft;
    RunOrderEditor(dialog, kOrdNewCaption, [&](UserSteps& user) {
        draft = dialog.GetOrderKey();
        EXPECT_EQ(user.Text(kCmOk), "定期発行として保存");
        TypeCustomerAndLine(dialog, user, "Acme");
        Kit().When(kDlgGendlgRECURRINGORDERDIALOGCaption,
                   [](UserSteps& schedule) { schedule.Press(kCmCancel); });
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(std::string(dialog.GetOrderKey()), draft);
        EXPECT_TRUE(Stored("OrdersDrafts", draft).Exists());
        EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "OrdersRecurring").empty());

        Kit().When(kDlgGendlgRECURRINGORDERDIALOGCaption,
                   [](UserSteps& schedule) { schedule.Press(kCmOk); });
        user.Press(kCmOk);
        EXPECT_FALSE(user.IsOpen());
    });
    EXPECT_FALSE(Stored("OrdersDrafts", draft).Exists());
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "OrdersRecurring"),
              std::vector<std::string>{"RCR1"});
    const StoredRecord recurring = Stored("OrdersRecurring", "RCR1");
    EXPECT_EQ(recurring.Get("RecurStart"), "2026-03-13");
    EXPECT_EQ(recurring.Get("RecurLast"), "2026-03-13");
    const std::vector<std::string> orders = StoredRecord::Keys(SharedFolder(), "Orders");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(Stored("Orders", orders[0]).Get("Date"), "2026-03-13");
    EXPECT_EQ(Stored("Orders", orders[0]).Get("Total"), "2200");
}

// A new recurring order whose first run fails tells the operator so and keeps the editor
// open; cancelling then throws nothing away: the saved template and the order made stay.
TEST_F(OrderRecordingTest, FailedFirstRunThenCancelKeepsTheTemplate) {
    MakeItem("A", 10);
    LOrderDialog dialog(Profile(), "", "", false, false);
    dialog.recordMethod = kLOrderSaveAsRecurring;
    RunOrderEditor(dialog, kOrdNewCaption, [&](UserSteps& user) {
        TypeCustomerAndLine(dialog, user, "Acme"); // a customer without an e-mail address
        Kit().When(kDlgGendlgRECURRINGORDERDIALOGCaption, [](UserSteps& schedule) {
            schedule.Choose(kIdRecurringAction, szaRecurringActions[kLRecurEmail]);
            schedule.Press(kCmOk);
        });
        Kit().Answer("メールの受信人が入力されていません。", "続行する");
        Kit().Answer("定期注文RCR1の電子メール送信に失敗しました。", "OK");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        ASSERT_FALSE(Kit().Questions().empty());
        EXPECT_EQ(Kit().Questions().back().text, "定期注文RCR1の電子メール送信に失敗しました。");
        EXPECT_EQ(std::string(dialog.GetOrderKey()), "RCR1");
        Kit().Answer(kOrdDraftQuestion, "破棄");
        user.Press(kCmCancel);
        EXPECT_FALSE(user.IsOpen());
    });
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "OrdersRecurring"),
              std::vector<std::string>{"RCR1"});
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "Orders").size(), 1u);
    EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "OrdersDrafts").empty());
}

// "記録" on a recurring order records the template in place: no order, no stock.
TEST_F(OrderRecordingTest, RecurringTemplateRecordedInPlace) {
    MakeItem("A", 10);
    MakeCustomer("Acme", 0);
    MakeDocument("OrdersRecurring", "RCR1",
                 {Line{.code = "A", .qty = 2, .unit = 1000, .tax = "消費税", .rate = kOrdRate}},
                 {{"Customer", "Acme"},
                  {"Date", "2026-03-01"},
                  {"Item1Description", "A"},
                  {"Total", "2200"}});
    Kit().When("注文書を編集 [RCR1]", [&](UserSteps& user) {
        auto& dialog = dynamic_cast<LOrderDialog&>(user.Window());
        EXPECT_EQ(user.Text(kCmOk), "定期発行として保存");
        AddGridLine(dialog.grid, "1", "A", "消費税", "1,000");
        ChooseMethod(dialog, "記録");
        EXPECT_FALSE(user.IsOpen());
    });
    EXPECT_TRUE(
        Kit().Run([&] { return LOpenRecurringOrder(Kit().HostView(), Profile(), "RCR1", true); }));
    EXPECT_EQ(Stored("OrdersRecurring", "RCR1").Get("Total"), "3300");
    EXPECT_EQ(Stored("OrdersRecurring", "RCR1").Get("IsDraft"), "0");
    EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "Orders").empty());
    EXPECT_EQ(Stock("A"), "10.000000");
}

// The opener answers true after recording and then asks for the order's print preview,
// which says it is not available yet; a cancelled editor answers false without it.
TEST_F(OrderRecordingTest, OpenerShowsThePreviewAfterRecording) {
    MakeCustomer("Acme", 0);
    for (bool record : {true, false}) {
        SCOPED_TRACE(record);
        Kit().When(kOrdNewCaption, [&](UserSteps& user) {
            EXPECT_EQ(user.Text(kIdOrdCustomer), "Acme");
            auto& dialog = dynamic_cast<LOrderDialog&>(user.Window());
            AddGridLine(dialog.grid, "1", "A", "消費税", "1,000");
            if (record) {
                Kit().When("プレビュー", [](UserSteps& preview) { preview.Key(Qt::Key_Escape); });
                user.Press(kCmOk);
            } else {
                Kit().Answer(kOrdDraftQuestion, "破棄");
                user.Press(kCmCancel);
            }
        });
        EXPECT_EQ(Kit().Run([&] {
            return LOpenOrderDialog(Kit().HostView(), Profile(), "", "Acme", false, false);
        }),
                  record);
    }
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "Orders").size(), 1u);
    EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "OrdersDrafts").empty());
}

} // namespace
