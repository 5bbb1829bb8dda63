// The quote editor over a business on disk: a new quote recorded with exact totals and no
// stock moved, a copy of a quote, drafts kept or thrown away on Cancel, the record button
// with discount lines only, and the window for review.
#include "app/desktop/LQuoteDialog.h"
#include "app/desktop/LOrderDialog.h"
#include "app/desktop/LQuoteListWindow.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/desktop/orders/OrderEditorTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tallion_test::kOrdRate;
using tallion_test::Line;
using tallion_test::OrderEditorFixture;
using tallion_test::StoredRecord;
using tallion_test::UserSteps;

constexpr const char* kNewCaption = "新規見積書";
constexpr const char* kDraftQuestion = "この見積書を下書きとして保存しますか？";

class QuoteEditorTest : public OrderEditorFixture {
protected:
    void SetUp() override {
        OrderEditorFixture::SetUp();
        SetOption("Quote", "FirstTimeUse", "0");
    }
    bool RunQuoteEditor(LQuoteDialog& dialog, const std::string& caption,
                        const std::function<void(UserSteps&)>& steps) {
        Kit().When(caption, [&](UserSteps& user) {
            steps(user);
            if (!user.IsOpen())
                return;
            if (dialog.IsNewQuote() && dialog.grid.GetItemCount() > 0)
                Kit().Answer(kDraftQuestion, "破棄");
            user.Press(kCmCancel);
        });
        return Kit().Run([&] { return dialog.Open(Kit().HostView()); });
    }
    void MakeQuote() {
        MakeRecord("Customers", "山田商店", {{"Name", "山田商店"}});
        MakeDocument("Quotes", "Q7",
                     {Line{.code = "A", .qty = 2, .unit = 1000, .tax = "消費税", .rate = kOrdRate}},
                     {{"Customer", "山田商店"},
                      {"Date", "2026-02-20"},
                      {"Address", "東京都千代田区1-1"},
                      {"Notes", "有効期限は一か月です。"},
                      {"Status", "0"},
                      {"IsDraft", "0"}});
    }
};

// A new quote recorded under its number with exact totals; stock does not move.
TEST_F(QuoteEditorTest, NewQuoteRecorded) {
    MakeItem("A", 10);
    LQuoteDialog dialog(Profile(), "", "", false, false);
    std::string draft;
    EXPECT_TRUE(RunQuoteEditor(dialog, kNewCaption, [&](UserSteps& user) {
        draft = dialog.GetQuoteKey();
        user.Type(kIdQuoCustomer, "Acme");
        AddGridLine(dialog.grid, "2", "A", "消費税", "1,000");
        user.Press(kCmOk);
        EXPECT_FALSE(user.IsOpen());
    }));
    const std::string key = dialog.GetQuoteKey();
    EXPECT_NE(key.rfind("DFT", 0), 0u) << key;
    StoredRecord quote = Stored("Quotes", key);
    ASSERT_TRUE(quote.Exists());
    EXPECT_EQ(quote.Get("Customer"), "Acme");
    EXPECT_EQ(quote.Get("Total"), "2200");
    EXPECT_EQ(quote.Get("IsDraft"), "0");
    EXPECT_FALSE(Stored("QuotesDrafts", draft).Exists());
    EXPECT_EQ(Stock("A"), "10.000000");
}

// The chain of a sale: a quote recorded, turned into an order from the quote list, the
// order recorded and turned into an invoice from its editor, which records. The quote
// ends invoiced (2), the order invoiced (1), the invoice names both, and the stock is
// taken once.
TEST_F(QuoteEditorTest, QuoteToOrderToInvoice) {
    MakeItem("A", 10);
    // The installation always shows the invoice's preview after recording.
    LUserSettingSetString("Software", "SVar", "TALLIONShowPreviewV2onTALLIONShowPreviewOnceoff");
    LQuoteDialog quoteEditor(Profile(), "", "", false, false);
    EXPECT_TRUE(RunQuoteEditor(quoteEditor, kNewCaption, [&](UserSteps& user) {
        user.Type(kIdQuoCustomer, "Acme");
        AddGridLine(quoteEditor.grid, "2", "A", "消費税", "1,000");
        user.Press(kCmOk);
    }));
    const std::string quote = quoteEditor.GetQuoteKey();

    Kit().When("見積書", [&](UserSteps& list) {
        list.SelectRows(121, {0});
        Kit().When("新規注文書", [&](UserSteps& order) {
            EXPECT_EQ(order.Text(kIdOrdCustomer), "Acme");
            Kit().When("プレビュー", [](UserSteps& preview) { preview.Key(Qt::Key_Escape); });
            order.Press(kCmOk);
            EXPECT_FALSE(order.IsOpen());
        });
        list.Window().SendCommand(kLQuoteListCmCreateOrder);
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenQuoteList(Kit().HostView(), Profile()); });
    const std::vector<std::string> orders = StoredRecord::Keys(SharedFolder(), "Orders");
    ASSERT_EQ(orders.size(), 1u);
    const std::string order = orders[0];
    EXPECT_EQ(Stored("Quotes", quote).Get("Status"), "1");
    EXPECT_EQ(Stock("A"), "8.000000");

    Kit().When("注文書を編集 [" + order + "]", [&](UserSteps& editor) {
        Kit().When("新規請求書", [&](UserSteps& invoice) { invoice.Press(kCmOk); });
        Kit().When("プレビュー", [](UserSteps& preview) { preview.Key(Qt::Key_Escape); });
        editor.Press(kIdOrdInvoice);
        Kit().RunUntilIdle();
        EXPECT_FALSE(editor.IsOpen());
    });
    Kit().Run([&] {
        return LOpenOrderDialog(Kit().HostView(), Profile(), order.c_str(), "", false, true);
    });
    StoredRecord invoice = Stored("Invoices", "10000");
    ASSERT_TRUE(invoice.Exists());
    EXPECT_EQ(invoice.Get("OrderNumber"), order);
    EXPECT_EQ(invoice.Get("QuoteNumber"), quote);
    EXPECT_EQ(invoice.Get("Total"), "2200");
    EXPECT_EQ(Stored("Orders", order).Get("Status"), "1");
    EXPECT_EQ(Stored("Quotes", quote).Get("Status"), "2");
    EXPECT_EQ(Stock("A"), "8.000000");
}

// A copy is a new draft with the copied form and lines, dated as the copied quote, with
// no linked invoice; saving it as a draft leaves the copied quote as it was.
TEST_F(QuoteEditorTest, CopyOfAQuote) {
    MakeQuote();
    MakeRecord("Invoices", "10000", {{"QuoteNumber", "Q7"}});
    LQuoteDialog dialog(Profile(), "Q7", "山田商店", true, false);
    EXPECT_TRUE(RunQuoteEditor(dialog, kNewCaption, [&](UserSteps& user) {
        EXPECT_EQ(std::string(dialog.GetQuoteKey()).rfind("DFT", 0), 0u);
        EXPECT_EQ(user.Text(kIdQuoCustomer), "山田商店");
        EXPECT_EQ(user.Text(kIdQuoBillTo), "東京都千代田区1-1");
        EXPECT_EQ(user.Text(kIdQuoNotes), "有効期限は一か月です。");
        EXPECT_EQ(user.Text(kIdQuoInvoice), "請求書に変換");
        EXPECT_EQ(dialog.grid.GetItemCount(), 1);
        EXPECT_EQ(std::string(dialog.GetLinkedInvoice()), "");
        ChooseMethod(dialog, "下書きとして保存");
    }));
    StoredRecord copy = Stored("QuotesDrafts", dialog.GetQuoteKey());
    EXPECT_EQ(copy.Get("Date"), "2026-02-20");
    EXPECT_EQ(copy.Get("Total"), "2200");
    EXPECT_EQ(copy.Get("IsDraft"), "1");
    EXPECT_EQ(Stored("Quotes", "Q7").Get("Customer"), "山田商店");
}

// Cancel on a new quote with lines: "保存" keeps a draft marked as one, "破棄" removes
// only the draft made at the start.
TEST_F(QuoteEditorTest, DraftKeptOrThrownAwayOnCancel) {
    MakeQuote();
    for (const char* answer : {"保存", "破棄"}) {
        SCOPED_TRACE(answer);
        LQuoteDialog dialog(Profile(), "", "", false, false);
        std::string key;
        RunQuoteEditor(dialog, kNewCaption, [&](UserSteps& user) {
            key = dialog.GetQuoteKey();
            user.Type(kIdQuoCustomer, "Acme");
            AddGridLine(dialog.grid, "1", "A", "消費税", "1,000");
            Kit().Answer(kDraftQuestion, answer);
            user.Press(kCmCancel);
            EXPECT_FALSE(user.IsOpen());
        });
        StoredRecord draft = Stored("QuotesDrafts", key);
        EXPECT_EQ(draft.Exists(), answer == std::string("保存"));
        if (draft.Exists()) {
            EXPECT_EQ(draft.Get("IsDraft"), "1");
        }
        EXPECT_TRUE(Stored("Quotes", "Q7").Exists());
    }
}

// Button 161 records the quote and runs the invoice editor over the host; the invoice
// records with the quote's number and the quote becomes invoiced.
TEST_F(QuoteEditorTest, ConvertToInvoice) {
    LUserSettingSetString("Software", "SVar", "TALLIONShowPreviewV2onTALLIONShowPreviewOnceoff");
    LQuoteDialog dialog(Profile(), "", "", false, false);
    EXPECT_FALSE(RunQuoteEditor(dialog, kNewCaption, [&](UserSteps& user) {
        user.Type(kIdQuoCustomer, "Acme");
        AddGridLine(dialog.grid, "2", "A", "消費税", "1,000");
        Kit().When("新規請求書", [&](UserSteps& invoice) {
            EXPECT_FALSE(user.IsOpen());
            invoice.Press(kCmOk);
        });
        Kit().When("プレビュー", [](UserSteps& preview) { preview.Key(Qt::Key_Escape); });
        user.Press(kIdQuoInvoice);
        Kit().RunUntilIdle();
        EXPECT_FALSE(user.IsOpen());
    }));
    const std::string key = dialog.GetQuoteKey();
    EXPECT_EQ(Stored("Quotes", key).Get("Status"), "2");
    EXPECT_EQ(Stored("Invoices", "10000").Get("QuoteNumber"), key);
    EXPECT_EQ(Stored("Invoices", "10000").Get("Total"), "2200");
}

// For review: a recorded quote with lines.
TEST_F(QuoteEditorTest, ScreensQuoteEditor) {
    MakeQuote();
    LQuoteDialog dialog(Profile(), "Q7", "", false, false);
    RunQuoteEditor(dialog, "見積書編集 [Q7]", [&](UserSteps& user) {
        const std::string path = ScreenshotPath("quote_editor");
        if (!path.empty())
            user.Grab(path);
        QWidget* top = user.Control(kCmOk)->window();
        for (int id : {int(kCmOk), int(kCmCancel), kIdQuoPreview, kIdQuoInvoice, kIdQuoTotals,
                       kIdQuoTax, kIdQuoSameAsBillTo}) {
            QWidget* control = user.Control(id);
            ASSERT_TRUE(control) << id;
            const QRect inWindow(control->mapTo(top, QPoint(0, 0)), control->size());
            EXPECT_TRUE(top->rect().contains(inWindow)) << id;
        }
    });
}

} // namespace
