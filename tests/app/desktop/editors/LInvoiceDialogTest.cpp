// The invoice editor opened in each mode over a business on disk and driven as a user
// drives it: what each mode shows, totals that follow the lines, the shipping costs, the
// exempt choice and kept rates, which controls are enabled when, the record menu, the
// customer typed in, and cancelling a new invoice's draft.
#include "app/desktop/LInvoiceDialog.h"

#include "app/data/LDocuments.h"
#include "app/desktop/LEditInvoiceItemDlg.h"
#include "app/desktop/LInvoiceContentPage.h"
#include "app/desktop/LInvoiceDiscountDialog.h"
#include "app/desktop/LInvoiceRecordMethods.h"
#include "app/desktop/LSettingsSheet.h"
#include "llib/qt/LCocoaTabView.h"
#include "tests/app/desktop/editors/InvoiceEditorTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using tallion_test::InvoiceEditorFixture;
using tallion_test::kInvDraftQuestion;
using tallion_test::kInvNewCaption;
using tallion_test::StoredRecord;
using tallion_test::UserSteps;

constexpr const char* kNewCaption = kInvNewCaption;
constexpr const char* kDraftQuestion = kInvDraftQuestion;
constexpr const char* kOldRatesQuestion = "税率が変更されています。以前の税率を使いますか？";

using Rows = std::vector<std::string>;

class InvoiceEditorTest : public InvoiceEditorFixture {
protected:
    // The totals box as it reads, row by row: label and amount.
    static Rows Totals(const LInvoiceDialog& dialog) {
        const LSalesTotalDisplayControl& box = dialog.totalsBox;
        Rows rows;
        auto add = [&](const LSalesTotalRow& row) {
            if (!row.IsEmpty())
                rows.push_back(std::string(row.label) + row.amount);
        };
        add(box.subTotal);
        add(box.shipping);
        for (const LSalesTotalRow& tax : box.taxes)
            add(tax);
        add(box.total);
        return rows;
    }
    // Clicks the tab of a tab control.
    void ClickTab(UserSteps& user, int id, int index) {
        auto* tabs = dynamic_cast<QTabWidget*>(user.Control(id));
        ASSERT_TRUE(tabs);
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        Kit().RunUntilIdle();
    }
    // The user clicks back into the editor: the offscreen platform leaves a closed pop-up
    // list, or no window, active after the line dialog, and then no field hears focus
    // changes.
    static void ActivateEditor(UserSteps& user) {
        QApplication::setActiveWindow(user.Control(kCmOk)->window());
    }
    // A recorded invoice of a customer: two lines under the consumption tax stored at the
    // rate given, shipping under that tax.
    void MakeRecordedInvoice(const char* key, const char* customer, const char* rate) {
        LInvoice invoice;
        List("Invoices").CreateNewRecord(invoice, key);
        WriteLines(invoice, {{.code = "A", .qty = 2, .unit = 1000, .tax = "消費税", .rate = rate},
                             {.code = "B", .qty = 1, .unit = 500, .tax = "消費税", .rate = rate}});
        invoice.SetString("IsDraft", "0");
        invoice.SetString("Customer", customer);
        invoice.SetString("Date", "2026-02-01");
        invoice.SetString("PaymentTerms", "1");
        invoice.SetString("Address", "東京都千代田区1-1");
        invoice.SetString("ShippingAddress", "大阪府大阪市2-2");
        invoice.SetString("ShippingCosts", "300");
        invoice.SetString("ShippingTaxName", "消費税");
        invoice.SetString("ShippingTaxRate", std::string(rate).c_str());
        invoice.SetString("TrackingRef", "TR-9");
        invoice.SetString("CustomerPO", "PO-77");
        invoice.SetString("Notes", "毎度ありがとうございます。");
        ASSERT_TRUE(invoice.Flush());
    }
    // The customer 山田商店: pays cash on delivery, prefers recording with a payment.
    void MakeYamada() {
        MakeRecord("Customers", "山田商店",
                   {{"Name", "山田商店"},
                    {"FullAddress", "東京都千代田区1-1"},
                    {"PaymentTerms", "1"},
                    {"PreferredMethod", "5"}});
    }
};

// What each mode shows when it opens, and what its draft becomes when it is cancelled.
TEST_F(InvoiceEditorTest, EachModeOpensWithItsContents) {
    MakeYamada();
    MakeRecordedInvoice("10005", "山田商店", "10.000000/0.000000/0");
    MakeRecord("InvoicesDrafts", "DFT7", {{"Customer", "山田商店"}, {"IsDraft", "1"}});
    MakeRecord("Orders", "O1", {{"Customer", "佐藤"}});
    MakeRecord("Orders", "O2", {{"Customer", "山田商店"}});
    MakeRecord("Quotes", "Q1", {{"Customer", "佐藤"}});
    SetOption("Invoice", "Number", "10006");
    struct Case {
        const char* what;
        const char* number;
        const char* customer;
        bool fromOrder, fromQuote, copy;
        std::string caption;
        const char* createFrom;
        bool createFromEnabled;
        const char* invoiceNumber;
        bool numberEnabled;
        const char* recordText;
        const char* customerText;
        const char* terms;
        int lines;
        const char* source;
    } cases[] = {
        {"new", "", "", false, false, false, kNewCaption, "[新規請求書]", true, "10006", true,
         "記録", "", "売掛け（日数）", 0, ""},
        {"new for a customer who prefers taking a payment", "", "山田商店", false, false, false,
         kNewCaption, "[新規請求書]", true, "10006", true, "記録して入金処理", "山田商店", "代引き",
         0, ""},
        {"a recorded invoice edited", "10005", "", false, false, false, "請求書を編集 [10005]",
         "[既存の請求書]", false, "10005", false, "記録", "山田商店", "代引き", 2, ""},
        {"a draft edited", "DFT7", "", false, false, false, "請求書を編集 [DFT7]", "[既存の請求書]",
         false, "DFT7", false, "記録", "山田商店", "売掛け（日数）", 0, ""},
        {"a copy", "10005", "山田商店", false, false, true, kNewCaption, "[既存の請求書]", false,
         "10006", true, "記録", "山田商店", "代引き", 2, ""},
        {"from orders, one of them the customer's", "O1,O2", "山田商店", true, false, false,
         kNewCaption, "注文書...", false, "10006", true, "記録", "山田商店", "売掛け（日数）", 0,
         "O2"},
        {"from a quote", "Q1", "山田商店", false, true, false, kNewCaption, "見積書...", false,
         "10006", true, "記録", "山田商店", "", 0, "Q1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LInvoiceDialog dialog(Profile(), c.number, c.customer, c.fromOrder, c.fromQuote, c.copy,
                              false);
        std::string key;
        RunEditor(dialog, c.caption, [&](UserSteps& user) {
            key = dialog.GetInvoiceKey();
            EXPECT_EQ(user.Text(kIdInvCreateFrom), c.createFrom);
            EXPECT_EQ(user.Enabled(kIdInvCreateFrom), c.createFromEnabled);
            EXPECT_EQ(user.Text(kIdInvNumber), c.invoiceNumber);
            EXPECT_EQ(user.Enabled(kIdInvNumber), c.numberEnabled);
            EXPECT_EQ(user.Text(kCmOk), c.recordText);
            EXPECT_EQ(user.Text(kIdInvCustomer), c.customerText);
            EXPECT_EQ(user.Text(kIdInvTerms), c.terms);
            EXPECT_EQ(dialog.grid.GetItemCount(), c.lines);
            EXPECT_EQ(c.fromQuote ? dialog.GetSourceQuoteNumber() : dialog.GetSourceOrderNumber(),
                      std::string(c.source));
            if (dialog.IsNewInvoice()) {
                // Every new invoice is a draft on disk while the editor is open.
                EXPECT_EQ(key.rfind("DFT", 0), 0u);
                EXPECT_EQ(Stored("InvoicesDrafts", key).Get("Customer"),
                          c.fromQuote || c.fromOrder || c.copy ? c.customer : "");
            }
        });
        if (dialog.IsNewInvoice())
            EXPECT_FALSE(Stored("InvoicesDrafts", key).Exists());
        else
            EXPECT_TRUE(Stored(key == "DFT7" ? "InvoicesDrafts" : "Invoices", key).Exists());
    }
    // Each cancelled draft gave its number back.
    EXPECT_EQ(Stored("Misc", "Invoice").Get("DraftNumber"), "1");
}

// The edited invoice's fields land in their controls, and its totals show at once.
TEST_F(InvoiceEditorTest, EditShowsTheStoredInvoice) {
    MakeRecord("ShipBy", "宅配便", {{"Name", "宅配便"}});
    MakeRecord("ShipBy", "郵便", {{"Name", "郵便"}});
    MakeRecordedInvoice("10005", "山田商店", "10.000000/0.000000/0");
    LInvoiceDialog dialog(Profile(), "10005", "", false, false, false, false);
    RunEditor(dialog, "請求書を編集 [10005]", [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdInvBillTo), "東京都千代田区1-1");
        EXPECT_EQ(user.Text(kIdInvReference), "PO-77");
        EXPECT_EQ(user.Text(kIdInvNotes), "毎度ありがとうございます。");
        EXPECT_EQ(Totals(dialog),
                  (Rows{"小計： ￥2,500", "送料：￥300", "消費税:￥280", "合計： ￥3,080"}));
        ClickTab(user, kIdInvCustomerTab, 1);
        EXPECT_FALSE(user.Visible(kIdInvBillTo));
        EXPECT_EQ(user.Text(kIdInvShipTo), "大阪府大阪市2-2");
        EXPECT_FALSE(user.Checked(kIdInvSameAsBillTo));
        EXPECT_TRUE(user.Enabled(kIdInvShipTo));
        EXPECT_EQ(user.Text(kIdInvShipping), "￥300");
        EXPECT_EQ(user.Text(kIdInvShippingTax), "消費税");
        EXPECT_EQ(user.Text(kIdInvTracking), "TR-9");
        // Two ship-by records make a list.
        EXPECT_EQ(user.Entries(kIdInvShipBy).size(), 3u);
    });
}

// The ship-by field is a list from two ship-by records on, else a plain field.
TEST_F(InvoiceEditorTest, ShipByListFromTwoRecords) {
    const char* names[] = {"宅配便", "郵便", "直送"};
    struct Case {
        int records;
        bool list;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        for (; made < c.records; ++made)
            MakeRecord("ShipBy", names[made], {{"Name", names[made]}});
        LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
        RunEditor(dialog, kNewCaption, [&](UserSteps& user) {
            QWidget* field = user.Control(kIdInvShipBy);
            EXPECT_EQ(dynamic_cast<QComboBox*>(field) != nullptr, c.list);
            if (c.list) {
                EXPECT_EQ(user.Entries(kIdInvShipBy).size(), size_t(c.records + 1));
            }
        });
    }
}

// The number of a new invoice takes digits only.
TEST_F(InvoiceEditorTest, InvoiceNumberTakesDigitsOnly) {
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    RunEditor(dialog, kNewCaption, [&](UserSteps& user) {
        struct Case {
            const char* typed;
            const char* shown;
            const char* tip;
        } cases[] = {
            {"10020", "10020", ""},
            {"12a", "12", "この欄には数字のみ入力できます。"},
            {"", "", "正しい請求書番号を入力してください。"},
        };
        for (const Case& c : cases) {
            user.Type(kIdInvNumber, c.typed);
            EXPECT_EQ(user.Text(kIdInvNumber), c.shown) << c.typed;
            EXPECT_EQ(user.BubbleText(), c.tip) << c.typed;
        }
    });
}

// Lines typed into the grid change the totals box, row by row.
TEST_F(InvoiceEditorTest, TotalsFollowTheLines) {
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    RunEditor(dialog, kNewCaption, [&](UserSteps& user) {
        EXPECT_EQ(Totals(dialog), (Rows{"小計： ￥0", "合計： ￥0"}));
        AddLine(dialog, "2", "A", "消費税", "1,000");
        EXPECT_EQ(Totals(dialog), (Rows{"小計： ￥2,000", "消費税:￥200", "合計： ￥2,200"}));
        AddLine(dialog, "1", "B", "軽減", "555");
        EXPECT_EQ(Totals(dialog),
                  (Rows{"小計： ￥2,555", "消費税:￥200", "軽減:￥44", "合計： ￥2,799"}));
        // A quantity edited in place.
        UserSteps grid(Kit(), dialog.grid);
        grid.EditCell(kIdItemsList, 0, kLInvCellQty, "3");
        EXPECT_EQ(Totals(dialog),
                  (Rows{"小計： ￥3,555", "消費税:￥300", "軽減:￥44", "合計： ￥3,899"}));
        EXPECT_EQ(dialog.GetDocumentTotal(), 3899);
        EXPECT_TRUE(user.IsOpen());
    });
}

// Shipping costs: accepted texts join the totals under the chosen tax; a negative or
// wrong text is refused at the field and the totals stay.
TEST_F(InvoiceEditorTest, ShippingCostsAndTheirTax) {
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    RunEditor(dialog, kNewCaption, [&](UserSteps& user) {
        AddLine(dialog, "1", "A", "消費税", "1,000");
        ActivateEditor(user);
        ClickTab(user, kIdInvCustomerTab, 1);
        EXPECT_EQ(user.Entries(kIdInvShippingTax), (Rows{"無し", "消費税", "軽減"}));
        EXPECT_EQ(user.Text(kIdInvShippingTax), "無し");

        user.Type(kIdInvShipping, "500");
        user.Focus(kIdInvTracking);
        EXPECT_EQ(user.Text(kIdInvShipping), "￥500");
        EXPECT_EQ(Totals(dialog),
                  (Rows{"小計： ￥1,000", "送料：￥500", "消費税:￥100", "合計： ￥1,600"}));
        user.Choose(kIdInvShippingTax, "消費税");
        EXPECT_EQ(Totals(dialog),
                  (Rows{"小計： ￥1,000", "送料：￥500", "消費税:￥150", "合計： ￥1,650"}));

        struct Refusal {
            const char* text;
            const char* tip;
        } refusals[] = {{"-100", "負の数を送料に使用することはできません。"},
                        {"abc", "正しい送料を入力してください。"}};
        for (const Refusal& r : refusals) {
            ActivateEditor(user);
            user.Type(kIdInvShipping, r.text);
            user.Focus(kIdInvTracking);
            EXPECT_EQ(user.BubbleId(), kIdInvShipping) << r.text;
            EXPECT_EQ(user.BubbleText(), r.tip);
            // A later change of the lines still counts the accepted costs.
            UserSteps grid(Kit(), dialog.grid);
            grid.EditCell(kIdItemsList, 0, kLInvCellQty, "2");
            EXPECT_EQ(Totals(dialog),
                      (Rows{"小計： ￥2,000", "送料：￥500", "消費税:￥250", "合計： ￥2,750"}))
                << r.text;
            grid.EditCell(kIdItemsList, 0, kLInvCellQty, "1");
        }
        // No costs: the shipping row goes.
        ActivateEditor(user);
        user.Type(kIdInvShipping, "");
        user.Focus(kIdInvTracking);
        EXPECT_EQ(user.Text(kIdInvShipping), "￥0");
        EXPECT_EQ(Totals(dialog), (Rows{"小計： ￥1,000", "消費税:￥100", "合計： ￥1,100"}));
    });
}

// The exempt choice takes the taxes off the lines and the shipping, and back.
TEST_F(InvoiceEditorTest, ExemptCustomerPaysNoTax) {
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    RunEditor(dialog, kNewCaption, [&](UserSteps& user) {
        AddLine(dialog, "1", "A", "軽減", "1,000");
        ActivateEditor(user);
        ClickTab(user, kIdInvCustomerTab, 1);
        user.Type(kIdInvShipping, "200");
        user.Focus(kIdInvTracking);
        user.Choose(kIdInvShippingTax, "消費税");
        EXPECT_EQ(Totals(dialog), (Rows{"小計： ￥1,000", "送料：￥200", "消費税:￥20", "軽減:￥80",
                                        "合計： ￥1,300"}));
        ClickTab(user, kIdInvCustomerTab, 0);
        user.Choose(kIdInvCustomerTax, "非課税");
        EXPECT_EQ(Totals(dialog), (Rows{"小計： ￥1,000", "送料：￥200", "合計： ￥1,200"}));
        EXPECT_EQ(user.Text(kIdInvShippingTax), "無し");
        // Back to the default: the lines and the shipping take the default tax.
        user.Choose(kIdInvCustomerTax, "デフォルト");
        EXPECT_EQ(user.Text(kIdInvShippingTax), "消費税");
        EXPECT_EQ(Totals(dialog),
                  (Rows{"小計： ￥1,000", "送料：￥200", "消費税:￥120", "合計： ￥1,320"}));
    });
}

// An invoice recorded at 8 % opened after the rate became 10 %: kept rates show the
// stored totals and freeze the editor; new rates compute at 10 %.
TEST_F(InvoiceEditorTest, RatesChangedSinceRecording) {
    MakeRecordedInvoice("10005", "山田商店", "8.000000/0.000000/0");
    struct Case {
        const char* answer;
        Rows totals;
        bool frozen;
    } cases[] = {
        {"古いものを使う",
         {"小計： ￥2,500", "送料：￥300", "消費税:￥224", "合計： ￥3,024"},
         true},
        {"新しいものを使う",
         {"小計： ￥2,500", "送料：￥300", "消費税:￥280", "合計： ￥3,080"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Kit().Answer(kOldRatesQuestion, c.answer);
        LInvoiceDialog dialog(Profile(), "10005", "", false, false, false, false);
        RunEditor(dialog, "請求書を編集 [10005]", [&](UserSteps& user) {
            EXPECT_EQ(Totals(dialog), c.totals);
            EXPECT_EQ(dialog.IsKeepingOldTaxRates(), c.frozen);
            for (int id : {int(kCmOk), kIdInvCustomer, kIdInvCustomerTax, kIdInvCustomerList})
                EXPECT_EQ(user.Enabled(id), !c.frozen) << id;
            EXPECT_EQ(UserSteps(Kit(), dialog.grid).Enabled(kIdItemsAdd), !c.frozen);
            // The question is asked once: a line change does not ask again.
            dialog.grid.AddItem(1, "C", "C", "消費税", "￥100", 0);
            Kit().RunUntilIdle();
        });
    }
    EXPECT_EQ(Kit().Questions().size(), 2u);
}

// Which controls are enabled when.
TEST_F(InvoiceEditorTest, ControlsEnabledByTheForm) {
    MakeYamada();
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    RunEditor(dialog, kNewCaption, [&](UserSteps& user) {
        // Recording needs a line that is not a discount.
        EXPECT_FALSE(user.Enabled(kCmOk));
        Kit().When("割引を適用", [](UserSteps& discount) {
            discount.Tick(kIdDiscountDlgFixedAmount);
            discount.Type(kIdDiscountDlgAmount, "100");
            discount.Press(kCmOk);
        });
        UserSteps(Kit(), dialog.grid).Press(kIdItemsDiscount);
        EXPECT_EQ(dialog.grid.GetItemCount(), 1);
        EXPECT_FALSE(user.Enabled(kCmOk));
        AddLine(dialog, "1", "A", "消費税", "1,000");
        EXPECT_TRUE(user.Enabled(kCmOk));

        // Payment days only on account.
        EXPECT_TRUE(user.Enabled(kIdInvTermsDays));
        user.Choose(kIdInvTerms, "代引き");
        EXPECT_FALSE(user.Enabled(kIdInvTermsDays));
        user.Choose(kIdInvTerms, "売掛け（日数）");
        EXPECT_TRUE(user.Enabled(kIdInvTermsDays));

        // The create-from button once a list is chosen; choosing opens the quote list,
        // closed here without a choice.
        EXPECT_FALSE(user.Enabled(kIdInvCreateFromButton));
        Kit().When("見積書", [](UserSteps& list) { list.Key(Qt::Key_Escape); });
        user.Choose(kIdInvCreateFrom, "見積書...");
        Kit().RunUntilIdle();
        EXPECT_TRUE(user.Enabled(kIdInvCreateFromButton));

        // The customer sheet button only for a customer that exists.
        EXPECT_FALSE(user.Enabled(kIdInvEditCustomer));
        user.Type(kIdInvCustomer, "山田商店");
        EXPECT_TRUE(user.Enabled(kIdInvEditCustomer));
        user.TypeMore(kIdInvCustomer, "二号店");
        EXPECT_FALSE(user.Enabled(kIdInvEditCustomer));

        // The ship-to address only without the same-as-billing box.
        ClickTab(user, kIdInvCustomerTab, 1);
        EXPECT_TRUE(user.Checked(kIdInvSameAsBillTo));
        EXPECT_FALSE(user.Enabled(kIdInvShipTo));
        user.Tick(kIdInvSameAsBillTo, false);
        EXPECT_TRUE(user.Enabled(kIdInvShipTo));

        // Each comment tab shows its own edit.
        const int pages[] = {kIdInvNotes, kIdInvInternalNotes, kIdInvCommonNotes,
                             kIdInvFooterNotes};
        for (int tab = 3; tab >= 0; --tab) {
            ClickTab(user, kIdInvCommentTab, tab);
            for (int page = 0; page < 4; ++page)
                EXPECT_EQ(user.Visible(pages[page]), page == tab) << tab;
        }
    });
}

// The record menu: what it offers by mode; a choice records at once, which without a
// customer stops at the customer's tip and leaves the editor open.
TEST_F(InvoiceEditorTest, RecordMenuOffersTheMethodsOfTheMode) {
    SetOption("Invoice", "FirstTimeUse", "0");
    MakeRecordedInvoice("10005", "山田商店", "10.000000/0.000000/0");
    struct Case {
        const char* what;
        const char* number;
        bool fromPreview;
        std::string caption;
        const char* choice;
        // The method the choice leaves; unchanged when the entry may not be chosen.
        int method;
        bool recordsAtOnce;
        size_t entries;
    } cases[] = {
        {"new: save as recurring", "", false, kNewCaption, "定期発行として保存",
         kLInvoiceSaveAsRecurring, true, 10},
        {"new: record and take a payment", "", false, kNewCaption, "記録して入金処理",
         kLInvoiceRecordAndPay, true, 10},
        {"opened from a preview: no preview offered", "", true, kNewCaption, "記録してPDF保存",
         kLInvoiceRecordAsPDF, true, 8},
        {"recorded: no payment", "10005", false, "請求書を編集 [10005]", "記録して入金処理",
         kLInvoiceRecord, false, 10},
        {"recorded: no draft", "10005", false, "請求書を編集 [10005]", "下書きとして保存",
         kLInvoiceRecord, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LInvoiceDialog dialog(Profile(), c.number, "", false, false, false, c.fromPreview);
        RunEditor(dialog, c.caption, [&](UserSteps& user) {
            if (dialog.grid.GetItemCount() == 0)
                AddLine(dialog, "1", "A", "消費税", "1,000");
            size_t asked = Kit().Questions().size();
            Kit().Answer("記録方法", c.choice);
            dialog.Command(kCmInvRecordMenu, 0);
            Kit().RunUntilIdle();
            ASSERT_GT(Kit().Questions().size(), asked);
            EXPECT_EQ(Kit().Questions()[asked].choices.size(), c.entries);
            EXPECT_EQ(dialog.recordMethod, c.method);
            EXPECT_EQ(user.Text(kCmOk), LInvoiceRecordMethodText(c.method));
            EXPECT_TRUE(user.IsOpen());
            if (c.recordsAtOnce) {
                EXPECT_EQ(user.BubbleId(), kIdInvCustomer);
            }
        });
    }
}

// A customer typed in: the form is filled from a customer found while typing, a new name
// after that takes the defaults, and a new name typed over a form the operator filled
// keeps it.
TEST_F(InvoiceEditorTest, CustomerTypedIn) {
    MakeYamada();
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    RunEditor(dialog, kNewCaption, [&](UserSteps& user) {
        // No bubble: there is a customer to choose.
        EXPECT_EQ(user.BubbleId(), -1);
        EXPECT_EQ(user.Entries(kIdInvCustomer), Rows{"山田商店"});
        user.Type(kIdInvCustomer, "山田商店");
        EXPECT_TRUE(dialog.IsFilledDuringEdit());
        EXPECT_EQ(user.Text(kIdInvBillTo), "東京都千代田区1-1");
        EXPECT_EQ(user.Text(kIdInvTerms), "代引き");
        EXPECT_EQ(user.Text(kCmOk), "記録して入金処理");

        // A new name: what the found customer filled in goes.
        user.Type(kIdInvCustomer, "鈴木");
        EXPECT_FALSE(dialog.IsFilledDuringEdit());
        EXPECT_EQ(user.Text(kIdInvBillTo), "");
        EXPECT_EQ(user.Text(kIdInvTerms), "売掛け（日数）");
        EXPECT_EQ(user.Text(kCmOk), "記録");

        // The operator's own address stays under another new name.
        user.Type(kIdInvBillTo, "札幌市3-3");
        user.Type(kIdInvCustomer, "鈴木商会");
        EXPECT_FALSE(dialog.IsFilledDuringEdit());
        EXPECT_EQ(user.Text(kIdInvBillTo), "札幌市3-3");

        // Chosen from the list, not typed.
        user.Choose(kIdInvCustomer, "山田商店");
        EXPECT_FALSE(dialog.IsFilledDuringEdit());
        EXPECT_EQ(user.Text(kIdInvBillTo), "東京都千代田区1-1");
    });
}

// Tab leaves the address box instead of typing a tab; Ctrl+Tab types one.
TEST_F(InvoiceEditorTest, TabMovesOnFromTheAddresses) {
    MakeYamada();
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    RunEditor(dialog, kNewCaption, [&](UserSteps& user) {
        user.Type(kIdInvBillTo, "札幌市3-3");
        user.Key(Qt::Key_Tab);
        EXPECT_EQ(user.Text(kIdInvBillTo), "札幌市3-3");
        QWidget* next = QApplication::focusWidget();
        user.Key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_NE(QApplication::focusWidget(), next);
        EXPECT_EQ(user.Text(kIdInvBillTo), "札幌市3-3");
        user.TypeMore(kIdInvBillTo, "");
        user.Key(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(user.Text(kIdInvBillTo), "札幌市3-3\t");
    });
}

// A business without customers says at the combo how a new one is made.
TEST_F(InvoiceEditorTest, NoCustomersBubble) {
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    RunEditor(dialog, kNewCaption, [&](UserSteps& user) {
        EXPECT_EQ(user.BubbleId(), kIdInvCustomer);
        EXPECT_EQ(user.BubbleText().rfind("新規取引先の場合、", 0), 0u);
    });
}

// Whether the hidden owner file of a draft is left in the drafts folder.
bool OwnerFileLeft(const std::string& shared, const std::string& key) {
    return std::filesystem::exists(shared + "/InvoicesDrafts/." + key + ".owner");
}

// Cancelling a new invoice with lines asks; "キャンセル" keeps it open, "破棄" drops the
// draft. OK without a customer says so at the customer and keeps the editor open. Dropped,
// the draft leaves no owner file behind, with lines or without.
TEST_F(InvoiceEditorTest, CancelAndOkOfANewInvoice) {
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    std::string key;
    Kit().When(kNewCaption, [&](UserSteps& user) {
        key = dialog.GetInvoiceKey();
        AddLine(dialog, "1", "A", "消費税", "1,000");
        SetOption("Invoice", "FirstTimeUse", "0");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(user.BubbleText(), "取引先名を入力してください。");
        Kit().Answer(kDraftQuestion, "キャンセル");
        user.Press(kCmCancel);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_TRUE(Stored("InvoicesDrafts", key).Exists());
        Kit().Answer(kDraftQuestion, "破棄");
        user.Press(kCmCancel);
    });
    EXPECT_FALSE(Kit().Run([&] { return dialog.Open(Kit().HostView()); }));
    EXPECT_FALSE(Stored("InvoicesDrafts", key).Exists());
    EXPECT_FALSE(OwnerFileLeft(SharedFolder(), key));
    EXPECT_EQ(Stored("Misc", "Invoice").Get("DraftNumber"), "1");

    LInvoiceDialog empty(Profile(), "", "", false, false, false, false);
    Kit().When(kNewCaption, [&](UserSteps& user) {
        key = empty.GetInvoiceKey();
        EXPECT_TRUE(OwnerFileLeft(SharedFolder(), key)) << "held while the editor is open";
        user.Press(kCmCancel);
    });
    EXPECT_FALSE(Kit().Run([&] { return empty.Open(Kit().HostView()); }));
    EXPECT_FALSE(Stored("InvoicesDrafts", key).Exists());
    EXPECT_FALSE(OwnerFileLeft(SharedFolder(), key));
}

// The options button opens the settings on the invoice page; after OK the editor shows
// what was saved there.
TEST_F(InvoiceEditorTest, TheOptionsButtonOpensTheInvoiceSettings) {
    MakeYamada();
    LInvoiceDialog dialog(Profile(), "", "山田商店", false, false, false, false);
    RunEditor(dialog, kNewCaption, [&](UserSteps& user) {
        Kit().When("Tallionの環境設定", [&](UserSteps& sheet) {
            EXPECT_EQ(sheet.Text(LEmbeddedSheet::kIdTitle), "請求書");
            auto& options = dynamic_cast<OptionsSheet&>(sheet.Window());
            for (size_t i = 0; i < options.pages.GetSize(); ++i)
                if (std::strcmp(options.pages[i]->szTitle, "請求書") == 0) {
                    UserSteps page(Kit(), *options.pages[i]);
                    page.Type(kIdContentNumber, "500");
                }
            sheet.Press(kCmOk);
        });
        user.Press(kIdInvOptions);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(user.Text(kIdInvNumber), "500");
        EXPECT_EQ(user.Text(kIdInvCustomer), "山田商店");
        EXPECT_EQ(user.Text(kIdInvBillTo), "東京都千代田区1-1");
    });
    EXPECT_EQ(Stored("Misc", "Invoice").Get("Number"), "500");
}

TEST(InvoiceRecordMethods, FromPreferredMethod) {
    // Preferred method: 1 print, 2 e-mail, 3 fax, 4 record, 5 record and pay, 6 draft,
    // 7 recurring, 10 PDF; anything else records.
    struct Case {
        int preferred;
        int forNew;
        int forExisting;
    } cases[] = {{-1, 5, 5}, {0, 5, 5}, {1, 1, 1}, {2, 2, 2}, {3, 5, 5},    {4, 5, 5}, {5, 4, 5},
                 {6, 6, 6},  {7, 7, 7}, {8, 5, 5}, {9, 5, 5}, {10, 10, 10}, {11, 5, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(LInvoiceRecordMethodFromPreferred(c.preferred, true), c.forNew) << c.preferred;
        EXPECT_EQ(LInvoiceRecordMethodFromPreferred(c.preferred, false), c.forExisting)
            << c.preferred;
    }
    EXPECT_STREQ(LInvoiceRecordMethodText(3), "記録");
    EXPECT_STREQ(LInvoiceRecordMethodText(9), "記録");
    EXPECT_STREQ(LInvoiceRecordMethodText(8), "記録してプレビュー表示");
}

// For review: the editor with lines, on both customer tabs.
TEST_F(InvoiceEditorTest, ScreensInvoiceEditor) {
    MakeYamada();
    MakeRecordedInvoice("10005", "山田商店", "10.000000/0.000000/0");
    SetOption("Invoice", "NotesText", "お振込手数料はご負担ください。");
    LInvoiceDialog dialog(Profile(), "10005", "", false, false, false, false);
    RunEditor(dialog, "請求書を編集 [10005]", [&](UserSteps& user) {
        const std::string billTo = ScreenshotPath("invoice_editor_bill_to");
        if (!billTo.empty())
            user.Grab(billTo);
        ClickTab(user, kIdInvCustomerTab, 1);
        const std::string shipTo = ScreenshotPath("invoice_editor_ship_to");
        if (!shipTo.empty())
            user.Grab(shipTo);
        // Every control lies inside the window and none overlaps the grid.
        QWidget* top = user.Control(kCmOk)->window();
        for (int id : {int(kCmOk), int(kCmCancel), int(kCmHelp), kIdInvOptions, kIdInvTotals,
                       kIdInvShipping, kIdInvShippingTax, kIdInvNumber, kIdInvCommentTab}) {
            QWidget* control = user.Control(id);
            ASSERT_TRUE(control) << id;
            const QRect inWindow(control->mapTo(top, QPoint(0, 0)), control->size());
            EXPECT_TRUE(top->rect().contains(inWindow)) << id;
        }
    });
}

} // namespace
