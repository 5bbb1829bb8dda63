// The invoice editor filled from its sources over a business on disk: orders, a quote
// and another invoice give their customer, header fields, notes and lines, and the
// totals shown are the data layer's calculator's over those lines.
#include "app/desktop/LInvoiceDialog.h"
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListTables.h"
#include "app/desktop/LInvoiceListWindow.h"

#include "app/data/LDocuments.h"
#include "app/data/LSalesDocumentTotals.h"
#include "llib/gen/LDateTime.h"
#include "tests/app/desktop/editors/InvoiceEditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using tallion_test::InvoiceEditorFixture;
using tallion_test::kInvDraftQuestion;
using tallion_test::kInvNewCaption;
using tallion_test::Line;
using tallion_test::UserSteps;

constexpr const char* kRate = "10.000000/0.000000/0";

using Rows = std::vector<std::string>;

class InvoiceEditorSourcesTest : public InvoiceEditorFixture {
protected:
    void SetUp() override {
        InvoiceEditorFixture::SetUp();
        SetOption("Invoice", "Number", "10006");
    }

    void RunEditor(LInvoiceDialog& dialog, const std::function<void(UserSteps&)>& steps) {
        InvoiceEditorFixture::RunEditor(dialog, kInvNewCaption, steps);
    }
    // The amounts of the totals box, row by row (the box words its own labels).
    static Rows Shown(const LInvoiceDialog& dialog) {
        const LSalesTotalDisplayControl& box = dialog.totalsBox;
        Rows rows;
        auto add = [&](const LSalesTotalRow& row) {
            if (!row.IsEmpty())
                rows.push_back(row.amount);
        };
        add(box.subTotal);
        add(box.shipping);
        for (const LSalesTotalRow& tax : box.taxes)
            add(tax);
        add(box.total);
        return rows;
    }
    // The calculator's amounts over the given lines, with shipping under the consumption tax.
    Rows Calculated(const std::vector<Line>& lines, long long shipping) {
        LInvoice document;
        List("Expected").CreateNewRecord(document, "E");
        WriteLines(document, lines);
        LSalesTotalsChoices choices;
        choices.shipping = shipping;
        choices.shippingTaxName = shipping ? "消費税" : "無し";
        LSalesDocumentTotals totals(Profile(), LSalesDocumentKind::kInvoice);
        EXPECT_TRUE(totals.Compute(document, choices));
        Rows rows;
        auto add = [&](const LSalesTotalsRow& row) {
            if (!row.IsEmpty())
                rows.push_back(row.amount);
        };
        add(totals.GetSubTotalRow());
        add(totals.GetShippingRow());
        for (int row = 0; row < totals.GetTaxRowCount(); ++row)
            add(totals.GetTaxRow(row));
        add(totals.GetTotalRow());
        return rows;
    }
};

const Line kLineA{.code = "A", .qty = 1, .unit = 1000, .tax = "消費税", .rate = kRate};
const Line kLineB{.code = "B", .qty = 2, .unit = 500, .tax = "消費税", .rate = kRate};
const Line kLineC{.code = "C", .qty = 1, .unit = 200, .tax = "消費税", .rate = kRate};

// Notes longer than any fixed buffer, cut nowhere.
std::string LongNotes() {
    std::string notes;
    while (notes.size() <= 1500)
        notes += "毎度ありがとうございます。";
    return notes;
}

// Orders of two customers for the given customer: the walk stops at that customer's
// order, so its header fields win; the reference joins the order numbers taken; every
// listed order's lines come in list order; a listed order that does not exist is skipped.
TEST_F(InvoiceEditorSourcesTest, FromOrdersTheGivenCustomersOrderWins) {
    MakeRecord("SalesPerson", "鈴木", {{"Name", "鈴木"}});
    MakeDocument("Orders", "O1", {kLineA},
                 {{"Customer", "佐藤"},
                  {"CustomerPO", "PO-1"},
                  {"Address", "札幌市1-1"},
                  {"ShippingAddress", "函館市3-3"},
                  {"PaymentTerms", "1"},
                  {"Notes", "佐藤様分"}});
    MakeDocument("Orders", "O2", {kLineB},
                 {{"Customer", "山田商店"},
                  {"CustomerPO", "PO-2"},
                  {"Address", "東京都千代田区1-1"},
                  {"PaymentTerms", "3"},
                  {"PaymentTermsDays", "45"},
                  {"SalesPerson", "鈴木"},
                  {"TrackingRef", "TR-2"},
                  {"QuoteNumber", "Q9"},
                  {"Notes", LongNotes()},
                  {"NotesIternal", "社内メモ"}});
    MakeDocument("Orders", "O3", {kLineC},
                 {{"Customer", "佐藤"}, {"CustomerPO", "PO-3"}, {"Address", "札幌市2-2"}});
    // 山田商店 has no customer record any more: the order still names it.
    LInvoiceDialog dialog(Profile(), "O1,O9,O2,O3", "山田商店", true, false, false, false);
    RunEditor(dialog, [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdInvCustomer), "山田商店");
        EXPECT_FALSE(user.Enabled(kIdInvEditCustomer));
        EXPECT_EQ(user.Text(kIdInvReference), "PO-1, PO-2");
        EXPECT_EQ(user.Text(kIdInvBillTo), "東京都千代田区1-1");
        EXPECT_TRUE(user.Checked(kIdInvSameAsBillTo));
        EXPECT_EQ(user.Text(kIdInvTerms), "売掛け（日数）");
        EXPECT_EQ(user.Text(kIdInvTermsDays), "45");
        EXPECT_EQ(user.Text(kIdInvSalesPerson), "鈴木");
        EXPECT_EQ(user.Text(kIdInvTracking), "TR-2");
        EXPECT_EQ(user.Text(kIdInvNotes), LongNotes());
        EXPECT_EQ(user.Text(kIdInvInternalNotes), "社内メモ");
        EXPECT_EQ(user.Text(kIdInvNumber), "10006");
        EXPECT_EQ(dialog.GetSourceOrderNumber(), std::string("O2"));
        EXPECT_EQ(dialog.GetSourceQuoteNumber(), std::string("Q9"));
        EXPECT_EQ(Codes(dialog), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(Shown(dialog), Calculated({kLineA, kLineB, kLineC}, 0));
        // The orders' customer and lines stay as they are.
        for (int id : {kIdInvCustomer, kIdInvCustomerTax, kIdInvCustomerList})
            EXPECT_FALSE(user.Enabled(id)) << id;
        UserSteps grid(Kit(), dialog.grid);
        EXPECT_FALSE(grid.Enabled(kIdItemsAdd));
    });
}

// Quotes, and a copy of a recorded invoice: what each source gives the form.
TEST_F(InvoiceEditorSourcesTest, FromAQuoteAndAsACopy) {
    MakeRecord("Customers", "佐藤",
               {{"Name", "佐藤"}, {"PaymentTerms", "1"}, {"PaymentTermsDays", "10"}});
    MakeDocument("Quotes", "Q1", {kLineA, kLineB},
                 {{"Customer", "佐藤"},
                  {"Address", "札幌市1-1"},
                  {"ShippingAddress", "函館市3-3"},
                  {"PaymentTerms", "3"},
                  {"Notes", "見積のとおり"},
                  {"CustomerPO", "PO-Q"}});
    MakeDocument("Quotes", "Q2", {kLineC}, {{"Customer", "高橋"}, {"Notes", "高橋様分"}});
    MakeDocument("Invoices", "10005", {kLineA, kLineC},
                 {{"IsDraft", "0"},
                  {"Customer", "佐藤"},
                  {"Date", "2026-02-01"},
                  {"PaymentTerms", "1"},
                  {"PaymentTermsDays", "10"},
                  {"Address", "札幌市1-1"},
                  {"ShippingAddress", "函館市3-3"},
                  {"ShippingCosts", "300"},
                  {"ShippingTaxName", "消費税"},
                  {"CustomerPO", "PO-77"},
                  {"Notes", LongNotes()},
                  {"CommonNotes", "請求書ごとの備考"}});
    SetOption("Invoice", "NotesText", "既定の備考");
    struct Case {
        const char* what;
        const char* number;
        bool fromQuote, copy;
        const char* customer;
        const char* terms;
        const char* reference;
        std::string notes;
        const char* commonNotes;
        const char* shipping;
        std::vector<std::string> codes;
        Rows totals;
    } cases[] = {
        // Terms come from a customer's record, not the quote (高橋 has none, so 佐藤's
        // stay); no reference is taken.
        {"two quotes, the last one's header",
         "Q1,Q2",
         true,
         false,
         "高橋",
         "代引き",
         "",
         "高橋様分",
         "既定の備考",
         "￥0",
         {"A", "B", "C"},
         Calculated({kLineA, kLineB, kLineC}, 0)},
        {"one quote of a known customer",
         "Q1",
         true,
         false,
         "佐藤",
         "代引き",
         "",
         "見積のとおり",
         "既定の備考",
         "￥0",
         {"A", "B"},
         Calculated({kLineA, kLineB}, 0)},
        {"a copy",
         "10005",
         false,
         true,
         "佐藤",
         "代引き",
         "PO-77",
         LongNotes(),
         "請求書ごとの備考",
         "￥300",
         {"A", "C"},
         Calculated({kLineA, kLineC}, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LInvoiceDialog dialog(Profile(), c.number, "", false, c.fromQuote, c.copy, false);
        RunEditor(dialog, [&](UserSteps& user) {
            EXPECT_EQ(user.Text(kIdInvCustomer), c.customer);
            EXPECT_EQ(user.Text(kIdInvTerms), c.terms);
            EXPECT_EQ(user.Text(kIdInvReference), c.reference);
            EXPECT_EQ(user.Text(kIdInvNotes), c.notes);
            EXPECT_EQ(user.Text(kIdInvCommonNotes), c.commonNotes);
            EXPECT_EQ(user.Text(kIdInvShipping), c.shipping);
            EXPECT_EQ(user.Text(kIdInvNumber), "10006");
            EXPECT_EQ(dialog.GetSourceOrderNumber(), std::string(""));
            EXPECT_EQ(Codes(dialog), c.codes);
            EXPECT_EQ(Shown(dialog), c.totals);
            // Nothing of a quote or a copy is locked.
            EXPECT_TRUE(user.Enabled(kIdInvCustomerTax));
            UserSteps grid(Kit(), dialog.grid);
            EXPECT_TRUE(grid.Enabled(kIdItemsAdd));
        });
    }
}

// A copy is dated as a new invoice is, not on the copied invoice's date.
TEST_F(InvoiceEditorSourcesTest, ACopyIsDatedToday) {
    MakeDocument("Invoices", "10005", {kLineA},
                 {{"IsDraft", "0"}, {"Customer", "佐藤"}, {"Date", "2020-02-01"}});
    time_t dates[2] = {};
    const char* numbers[2] = {"", "10005"};
    for (int i = 0; i < 2; ++i) {
        LInvoiceDialog dialog(Profile(), numbers[i], "佐藤", false, false, i == 1, false);
        RunEditor(dialog, [&](UserSteps&) { dates[i] = dialog.DTPGetDateTime(kIdInvDate).t; });
    }
    // The pickers may differ in the time of day only.
    EXPECT_LT(std::llabs(dates[1] - dates[0]), 86400);
}

// A draft taken over in a new invoice: its fields, lines and custom fields come, the
// date and the number stay; only a key of the drafts list is taken.
TEST_F(InvoiceEditorSourcesTest, ADraftTakenOver) {
    MakeDocument("InvoicesDrafts", "DFT9", {kLineB, kLineC},
                 {{"IsDraft", "1"},
                  {"Customer", "高橋"},
                  {"Date", "2020-02-01"},
                  {"Notes", LongNotes()},
                  {"CustomFieldsBottomCount", "1"},
                  {"CustomFieldsBottomName1", "担当："},
                  {"CustomFieldsBottomValue1", "田中"}});
    MakeDocument("Invoices", "10005", {kLineA}, {{"IsDraft", "0"}, {"Customer", "佐藤"}});
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    RunEditor(dialog, [&](UserSteps& user) {
        const std::string date = user.Text(kIdInvDate);
        dialog.ApplyDraft("10005");
        EXPECT_EQ(user.Text(kIdInvCustomer), "");
        EXPECT_EQ(dialog.grid.GetItemCount(), 0);
        dialog.ApplyDraft("DFT9");
        EXPECT_EQ(user.Text(kIdInvCustomer), "高橋");
        EXPECT_EQ(user.Text(kIdInvNotes), LongNotes());
        EXPECT_EQ(user.Text(kIdInvNumber), "10006");
        EXPECT_EQ(user.Text(kIdInvDate), date);
        EXPECT_EQ(Codes(dialog), (std::vector<std::string>{"B", "C"}));
        EXPECT_EQ(Shown(dialog), Calculated({kLineB, kLineC}, 0));
        // The draft's field gets controls the new invoice did not have.
        EXPECT_EQ(user.Text(kIdInvBottomFieldCaption), "担当：");
        EXPECT_EQ(user.Text(kIdInvBottomFieldValue), "田中");
    });
}

// The create-from entries open the invoice list as a selector: recorded invoices to copy,
// drafts other than the editor's own to take over; the chosen one fills the editor.
TEST_F(InvoiceEditorSourcesTest, ChosenFromTheInvoiceList) {
    MakeDocument("Invoices", "10005", {kLineA}, {{"IsDraft", "0"}, {"Customer", "佐藤"}});
    MakeDocument("InvoicesDrafts", "DFT9", {kLineB, kLineC},
                 {{"IsDraft", "1"}, {"Customer", "高橋"}, {"Date", "2026-03-10"}});
    std::vector<std::vector<std::string>> listed;
    auto choose = [&](UserSteps& list) {
        std::vector<std::string> keys;
        for (int row = 0; row < list.Rows(kLInvoiceListView); ++row)
            keys.push_back(list.Cell(kLInvoiceListView, row, kLInvoiceListColNumber));
        listed.push_back(keys);
        list.SelectRows(kLInvoiceListView, {0});
        list.Key(Qt::Key_Return);
    };
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    RunEditor(dialog, [&](UserSteps& user) {
        Kit().When(kLInvoiceListCaptionText, choose);
        user.Choose(kIdInvCreateFrom, kCreateFromInvoice);
        Kit().RunUntilIdle();
        EXPECT_EQ(user.Text(kIdInvCustomer), "佐藤");
        EXPECT_EQ(Codes(dialog), (std::vector<std::string>{"A"}));

        Kit().When(kLInvoiceListCaptionText, choose);
        user.Choose(kIdInvCreateFrom, kCreateFromDraft);
        Kit().RunUntilIdle();
        EXPECT_EQ(user.Text(kIdInvCustomer), "高橋");
        EXPECT_EQ(Codes(dialog), (std::vector<std::string>{"B", "C"}));
    });
    EXPECT_EQ(listed, (std::vector<std::vector<std::string>>{{"10005"}, {"DFT9"}}));
}

// The configured fields, sorted by caption whatever the case, and those an invoice stored
// (also one no longer configured); the pull-down shows a field's value and typing stores
// it in the field chosen.
TEST_F(InvoiceEditorSourcesTest, CustomFields) {
    SetOption("Invoice", "CustomFieldsTop", "B注番,a部署");
    SetOption("Invoice", "CustomFieldsNotes", "担当");
    MakeDocument("Invoices", "10005", {kLineA},
                 {{"IsDraft", "0"},
                  {"Customer", "佐藤"},
                  {"CustomFieldsTopCount", "2"},
                  {"CustomFieldsTopName1", "旧項目："},
                  {"CustomFieldsTopValue1", "X-1"},
                  {"CustomFieldsTopName2", "B注番："},
                  {"CustomFieldsTopValue2", "N-5"}});
    using Fields = std::vector<std::pair<std::string, std::string>>;
    auto fields = [](const LCustomFields& list) {
        Fields out;
        for (const LCustomFieldList& field : list)
            out.emplace_back(field.caption, field.value);
        return out;
    };
    struct Case {
        const char* what;
        const char* number;
        bool copy;
        const char* caption;
        Fields top;
    } cases[] = {
        {"new", "", false, kInvNewCaption, {{"a部署：", ""}, {"B注番：", ""}}},
        {"edited",
         "10005",
         false,
         "請求書を編集 [10005]",
         {{"a部署：", ""}, {"B注番：", "N-5"}, {"旧項目：", "X-1"}}},
        {"copied",
         "10005",
         true,
         kInvNewCaption,
         {{"a部署：", ""}, {"B注番：", "N-5"}, {"旧項目：", "X-1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LInvoiceDialog dialog(Profile(), c.number, c.copy ? "佐藤" : "", false, false, c.copy,
                              false);
        Kit().When(c.caption, [&](UserSteps& user) {
            EXPECT_EQ(fields(dialog.GetTopCustomFields()), c.top);
            EXPECT_EQ(fields(dialog.GetBottomCustomFields()), (Fields{{"担当：", ""}}));
            std::vector<std::string> captions;
            for (const auto& field : c.top)
                captions.push_back(field.first);
            EXPECT_EQ(user.Entries(kIdInvTopFieldCaption), captions);
            EXPECT_EQ(user.Text(kIdInvTopFieldCaption), "a部署：");
            EXPECT_EQ(user.Text(kIdInvBottomFieldCaption), "担当：");
            user.Choose(kIdInvTopFieldCaption, "B注番：");
            EXPECT_EQ(user.Text(kIdInvTopFieldValue), c.top[1].second);
            user.Type(kIdInvTopFieldValue, "N-6");
            user.Type(kIdInvBottomFieldValue, "田中");
            user.Choose(kIdInvTopFieldCaption, "a部署：");
            EXPECT_EQ(user.Text(kIdInvTopFieldValue), "");
            EXPECT_EQ(dialog.GetTopCustomFields()[1].value, std::string("N-6"));
            EXPECT_EQ(dialog.GetBottomCustomFields()[0].value, std::string("田中"));
            if (dialog.IsNewInvoice() && dialog.grid.GetItemCount() > 0)
                Kit().Answer(kInvDraftQuestion, "破棄");
            user.Press(kCmCancel);
        });
        Kit().Run([&] { return dialog.Open(Kit().HostView()); });
    }
}

} // namespace
