// The order editor's form: filling from quotes (open quotes offered, the header of the
// last quote with the lines of all, a missing quote stopping the lines), the quotes
// marked ordered on saving, a known customer typed over another's quote, the ship-by
// field, and the window for review.
#include "tests/app/desktop/orders/OrderEditorTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tallion_test::kOrdNewCaption;
using tallion_test::kOrdRate;
using tallion_test::Line;
using tallion_test::OrderEditorFixture;
using tallion_test::UserSteps;

class OrderEditorTest : public OrderEditorFixture {
protected:
    // Quotes Q1 and Q2 of 山田商店 (open), Q3 of 佐藤商事 (ordered) and Q4 (invoiced).
    void MakeQuotes() {
        MakeRecord("Customers", "山田商店", {{"Name", "山田商店"}, {"PaymentTerms", "1"}});
        MakeDocument("Quotes", "Q1",
                     {Line{.code = "A", .qty = 2, .unit = 1000, .tax = "消費税", .rate = kOrdRate}},
                     {{"Customer", "山田商店"},
                      {"Status", "0"},
                      {"Address", "東京都千代田区1-1"},
                      {"Notes", "一つ目"}});
        MakeDocument("Quotes", "Q2",
                     {Line{.code = "B", .qty = 1, .unit = 500, .tax = "消費税", .rate = kOrdRate}},
                     {{"Customer", "山田商店"},
                      {"Status", "0"},
                      {"Address", "大阪府大阪市2-2"},
                      {"Notes", "二つ目"}});
        MakeDocument("Quotes", "Q3", {}, {{"Customer", "佐藤商事"}, {"Status", "1"}});
        MakeDocument("Quotes", "Q4", {}, {{"Customer", "佐藤商事"}, {"Status", "2"}});
    }
    static std::vector<std::string> Codes(const LOrderDialog& dialog) {
        std::vector<std::string> codes;
        for (int i = 0; i < dialog.grid.GetItemCount(); ++i) {
            char code[kLFixedBufferSize];
            dialog.grid.GetItemCode(i, code);
            codes.emplace_back(code);
        }
        return codes;
    }
};

// Two quotes of one customer: the header of the second, the lines of both in list order,
// only open quotes offered; saving as a draft marks both quotes ordered.
TEST_F(OrderEditorTest, FromQuotes) {
    MakeQuotes();
    LOrderDialog dialog(Profile(), "Q1,Q2", "", true, false);
    EXPECT_TRUE(RunOrderEditor(dialog, kOrdNewCaption, [&](UserSteps& user) {
        EXPECT_EQ(user.Entries(kIdOrdQuote),
                  (std::vector<std::string>{"[見積書を選択]", "Q1", "Q2"}));
        EXPECT_EQ(user.Text(kIdOrdQuote), "Q2");
        EXPECT_EQ(user.Text(kIdOrdCustomer), "山田商店");
        EXPECT_EQ(user.Text(kIdOrdBillTo), "大阪府大阪市2-2");
        EXPECT_EQ(user.Text(kIdOrdNotes), "二つ目");
        EXPECT_EQ(user.Text(kIdOrdTerms), "代引き");
        EXPECT_EQ(Codes(dialog), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(std::string(dialog.GetAppliedQuotes()), "Q1,Q2");
        ChooseMethod(dialog, "下書きとして保存");
    }));
    EXPECT_EQ(Stored("Quotes", "Q1").Get("Status"), "1");
    EXPECT_EQ(Stored("Quotes", "Q2").Get("Status"), "1");
    const std::string key = dialog.GetOrderKey();
    EXPECT_EQ(Stored("OrdersDrafts", key).Get("QuoteNumber"), "Q2");
    EXPECT_EQ(Stored("OrdersDrafts", key).Get("Total"), "2750");
}

// A missing second quote: the first quote's header, no lines.
TEST_F(OrderEditorTest, MissingQuoteLoadsNoLines) {
    MakeQuotes();
    LOrderDialog dialog(Profile(), "Q1,QX", "", true, false);
    RunOrderEditor(dialog, kOrdNewCaption, [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdOrdBillTo), "東京都千代田区1-1");
        EXPECT_EQ(dialog.grid.GetItemCount(), 0);
    });
}

// Putting the quote pull-down back to the prompt and saving opens the quote again; a known
// customer typed over another customer's quote takes the pull-down back to the prompt.
TEST_F(OrderEditorTest, QuoteLeftAndCustomerTypedOver) {
    MakeQuotes();
    MakeRecord("Customers", "佐藤商事", {{"Name", "佐藤商事"}});
    LOrderDialog fromQuote(Profile(), "Q1", "", true, false);
    EXPECT_TRUE(RunOrderEditor(fromQuote, kOrdNewCaption,
                               [&](UserSteps&) { ChooseMethod(fromQuote, "下書きとして保存"); }));
    const std::string key = fromQuote.GetOrderKey();
    ASSERT_EQ(Stored("Quotes", "Q1").Get("Status"), "1");

    LOrderDialog edit(Profile(), key.c_str(), "", false, false);
    EXPECT_TRUE(RunOrderEditor(edit, "注文書を編集 [" + key + "]", [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdOrdQuote), "Q1");
        user.Type(kIdOrdCustomer, "佐藤商事");
        EXPECT_EQ(user.Text(kIdOrdQuote), "[見積書を選択]");
        ChooseMethod(edit, "下書きとして保存");
    }));
    EXPECT_EQ(Stored("Quotes", "Q1").Get("Status"), "0");
    EXPECT_EQ(Stored("OrdersDrafts", key).Get("QuoteNumber"), "");
}

// The ship-by field is a combo only from two ship-by records on.
TEST_F(OrderEditorTest, ShipByComboFromTwoRecords) {
    for (int records : {1, 2}) {
        SCOPED_TRACE(records);
        const char* name = records == 1 ? "宅配便" : "郵便";
        MakeRecord("ShipBy", name, {{"ID", name}});
        LOrderDialog dialog(Profile(), "", "", false, false);
        RunOrderEditor(dialog, kOrdNewCaption, [&](UserSteps& user) {
            EXPECT_EQ(user.Entries(kIdOrdShipBy).size(), records == 1 ? 0u : 3u);
        });
    }
}

// For review: a recorded order with lines.
TEST_F(OrderEditorTest, ScreensOrderEditor) {
    MakeQuotes();
    MakeRecord("SalesPerson", "鈴木", {{"ID", "鈴木"}});
    MakeDocument(
        "Orders", "5001",
        {Line{.code = "A", .qty = 2, .unit = 1000, .tax = "消費税", .rate = kOrdRate},
         Line{.code = "B", .qty = 1, .unit = 500, .tax = "軽減", .rate = "8.000000/0.000000/0"}},
        {{"Customer", "山田商店"},
         {"Date", "2026-03-01"},
         {"QuoteNumber", "Q1"},
         {"SalesPerson", "鈴木"},
         {"Address", "東京都千代田区1-1\n山田商店 御中"},
         {"Notes", "納期は三月末です。"},
         {"IsDraft", "0"}});
    LOrderDialog dialog(Profile(), "5001", "", false, false);
    RunOrderEditor(dialog, "注文書を編集 [5001]", [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kCmOk), "記録");
        const std::string path = ScreenshotPath("order_editor");
        if (!path.empty())
            user.Grab(path);
        QWidget* top = user.Control(kCmOk)->window();
        for (int id : {int(kCmOk), int(kCmCancel), int(kCmHelp), kIdOrdPreview, kIdOrdInvoice,
                       kIdOrdTotals, kIdOrdTracking, kIdOrdInternalNotes, kIdOrdTax}) {
            QWidget* control = user.Control(id);
            ASSERT_TRUE(control) << id;
            const QRect inWindow(control->mapTo(top, QPoint(0, 0)), control->size());
            EXPECT_TRUE(top->rect().contains(inWindow)) << id;
        }
    });
}

} // namespace
