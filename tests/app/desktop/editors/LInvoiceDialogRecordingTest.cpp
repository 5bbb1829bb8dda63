// The invoice editor recording over a business on disk, driven as a user drives it: the
// road of a new invoice to its stored file, the number checks, the customer renamed or
// kept, paid invoices, the customer's open credit notes and payments, source orders and
// quotes, the first-use menu, stock on a retried recording, drafts, recurring templates
// and a PDF saved after recording.
#include "app/data/LDocumentAccess.h"
#include "app/data/LPaymentAllocation.h"
#include "app/desktop/LInvoiceRecordMethods.h"
#include "app/layouts/DlgGendlgRECURRINGDIALOG.h"
#include "llib/qt/LDialogMenu.h"
#include "tests/app/desktop/editors/InvoiceEditorTestSupport.h"
#include "tests/common/CommandOutput.h"

#include <QDateTimeEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using tallion_test::InvoiceEditorFixture;
using tallion_test::kInvDraftQuestion;
using tallion_test::kInvNewCaption;
using tallion_test::Line;
using tallion_test::StoredRecord;
using tallion_test::UserSteps;

constexpr const char* kRate = "10.000000/0.000000/0";
constexpr const char* kEditCaption = "請求書を編集 [10005]";
constexpr int kSalesListView = 121; // the order and quote lists
const Line kTwoOfA{.code = "A", .qty = 2, .unit = 1000, .tax = "消費税", .rate = kRate};

class InvoiceRecordingTest : public InvoiceEditorFixture {
protected:
    void SetUp() override {
        InvoiceEditorFixture::SetUp();
        SetOption("Invoice", "FirstTimeUse", "0");
    }
    // The recorded invoice 10005 of 山田商店: two of item A, total 2,200, on the balance.
    void MakeYamadaInvoice() {
        MakeRecord("Customers", "山田商店",
                   {{"Name", "山田商店"}, {"Balance", "2200"}, {"PaymentTerms", "2"}});
        MakeDocument("Invoices", "10005", {kTwoOfA},
                     {{"IsDraft", "0"},
                      {"Customer", "山田商店"},
                      {"Date", "2026-03-01"},
                      {"PaymentTerms", "2"},
                      {"PaymentTermsDays", "30"},
                      {"ShippingTaxName", "無し"},
                      {"Item1Description", "A"},
                      {"Total", "2200"}});
    }
    // A new invoice for the customer with one line of item A, recorded by OK.
    void TypeCustomerAndLine(LInvoiceDialog& dialog, UserSteps& user, const char* customer) {
        user.Type(kIdInvCustomer, customer);
        AddLine(dialog, "2", "A", "消費税", "1,000");
    }
    std::string Balance(const char* customer) {
        return Stored("Customers", customer).Get("Balance");
    }
    // The links of the customer menu, top to bottom.
    enum CustomerChoice { kRename, kNewCustomer, kKeepEditing };
    // Clicks the link of a choice dialog, counted from the top.
    void ClickLink(UserSteps& menu, int index) {
        QWidget* link = menu.Control(kIdDialogMenuFirstLink + index);
        ASSERT_TRUE(link);
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
        Kit().AfterStep();
    }
};

// The road of a new invoice: a new customer typed in, a line of a stocked item and one
// with a new item code, recorded under the number shown.
TEST_F(InvoiceRecordingTest, NewInvoiceRoad) {
    MakeItem("A", 10);
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    std::string draftKey;
    EXPECT_TRUE(RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
        draftKey = dialog.GetInvoiceKey();
        EXPECT_EQ(user.Text(kIdInvNumber), "10000");
        TypeCustomerAndLine(dialog, user, "Acme");
        AddLine(dialog, "1", "NEW1", "消費税", "500");
        user.Press(kCmOk);
        EXPECT_FALSE(user.IsOpen());
    }));
    StoredRecord invoice = Stored("Invoices", "10000");
    ASSERT_TRUE(invoice.Exists());
    EXPECT_EQ(invoice.Get("Customer"), "Acme");
    EXPECT_EQ(invoice.Get("Total"), "2750");
    EXPECT_EQ(invoice.Get("IsDraft"), "0");
    EXPECT_EQ(invoice.Get("Date"), "2026-03-13");
    EXPECT_EQ(invoice.Get("Item2Code"), "NEW1");
    EXPECT_FALSE(Stored("InvoicesDrafts", draftKey).Exists());
    EXPECT_EQ(std::string(dialog.GetInvoiceKey()), "10000");
    StoredRecord customer = Stored("Customers", "Acme");
    EXPECT_EQ(customer.Get("Balance"), "2750");
    EXPECT_EQ(customer.Get("LastInvoice"), "10000");
    EXPECT_EQ(customer.Get("OldestDue"), "2026-04-12");
    EXPECT_EQ(Stored("Misc", "Invoice").Get("Number"), "10001");
    EXPECT_EQ(Stored("Items", "NEW1").Get("Description"), "NEW1");
    EXPECT_EQ(Stored("Items", "A").Get("Quantity"), "8.000000");
}

// The number of a new invoice: the largest accepted, one more refused, a used key refused.
TEST_F(InvoiceRecordingTest, NumberChecks) {
    MakeYamadaInvoice();
    struct Case {
        const char* number;
        const char* tip;
    } cases[] = {
        {"2000000001", "入力した数値は大きすぎます。別の数値を入力してください。"},
        {"10005", "入力した番号は既に他の請求書に使われています。別の番号を入力してください。 "},
        {"2000000000", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
        bool recorded = RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
            TypeCustomerAndLine(dialog, user, "Acme");
            user.Type(kIdInvNumber, c.number);
            user.Press(kCmOk);
            if (!c.tip)
                return;
            EXPECT_EQ(user.BubbleId(), kIdInvNumber);
            EXPECT_EQ(user.BubbleText(), c.tip);
        });
        EXPECT_EQ(recorded, c.tip == nullptr);
    }
    EXPECT_TRUE(Stored("Invoices", "2000000000").Exists());
    EXPECT_EQ(Stored("Misc", "Invoice").Get("Number"), "2000000001");
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "Invoices").size(), 2u);
}

// What the operator typed or pasted that cannot be recorded: each says why at its control
// and keeps the editor open; full-width digits are read as digits.
TEST_F(InvoiceRecordingTest, InputRefusedOrRead) {
    std::string longName;
    while (longName.size() < 300)
        longName += "山";
    const std::string longNotes(1025, 'x');
    struct Case {
        const char* what;
        std::string customer;
        int field;
        std::string text;
        bool shipToOwn;
        int tipAt;
        const char* tip;
    } cases[] = {
        {"no customer", "", 0, "", false, kIdInvCustomer, "取引先名を入力してください。"},
        {"name too long for a key", longName, 0, "", false, kIdInvCustomer, "取引先名が長すぎます"},
        {"letters in the shipping", "Acme", kIdInvShipping, "12abc", false, kIdInvShipping,
         "正しい送料を入力してください。"},
        {"negative shipping", "Acme", kIdInvShipping, "-5", false, kIdInvShipping,
         "負の数を送料に使用することはできません。"},
        {"notes over 1024 bytes", "Acme", kIdInvNotes, longNotes, false, kIdInvNotes,
         "コメントが長すぎます。"},
        {"no ship-to address", "Acme", 0, "", true, kIdInvShipTo,
         "正しい送付先住所を入力してください。"},
        {"full-width shipping", "Acme", kIdInvShipping, "５００", false, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
        bool recorded = RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
            AddLine(dialog, "2", "A", "消費税", "1,000");
            dialog.CBSetText(kIdInvCustomer, c.customer.c_str());
            if (c.field)
                dialog.SetText(c.field, c.text.c_str());
            if (c.shipToOwn) {
                dialog.SetCheck(kIdInvSameAsBillTo, false);
                dialog.SetText(kIdInvShipTo, " ");
            }
            user.Press(kCmOk);
            if (!c.tip)
                return;
            EXPECT_TRUE(user.IsOpen());
            EXPECT_EQ(user.BubbleId(), c.tipAt);
            EXPECT_EQ(user.BubbleText(), c.tip);
        });
        EXPECT_EQ(recorded, c.tip == nullptr);
    }
    EXPECT_EQ(Stored("Invoices", "10000").Get("ShippingCosts"), "500");
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "Invoices").size(), 1u);
}

// A date typed into the invoice's date with its day selected, or pasted over it, is the
// date recorded; one that does not exist is refused at the field and holds 記録 once, never
// recorded as 3 February or 28 February.
TEST_F(InvoiceRecordingTest, TheDateTypedIsTheDateRecordedByKeys) {
    for (bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "pasted" : "typed");
        const auto Enter = [&](UserSteps& user, const char* text) {
            if (pasted)
                user.PasteDate(kIdInvDate, text);
            else
                user.TypeDate(kIdInvDate, QDateTimeEdit::DaySection, text);
        };
        LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
        std::string number;
        EXPECT_TRUE(RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
            TypeCustomerAndLine(dialog, user, "Acme");
            number = user.Text(kIdInvNumber);
            auto* date = qobject_cast<QDateTimeEdit*>(user.Control(kIdInvDate));
            ASSERT_TRUE(date);
            // As a Japanese system shows it; the tests run in the C locale.
            date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
            Enter(user, "2026/02/30");
            user.Press(kCmOk);
            ASSERT_TRUE(user.IsOpen());
            EXPECT_EQ(user.BubbleId(), kIdInvDate);
            EXPECT_EQ(user.BubbleText(), "「2026/02/30」という日付はありません。");
            EXPECT_FALSE(Stored("Invoices", number).Exists());
            Enter(user, "2026/02/27");
            user.Press(kCmOk);
        }));
        EXPECT_EQ(Stored("Invoices", number).Get("Date"), "2026-02-27");
    }
}

// An invoice edited while the web service changed it and its customer record went: the
// fields the service wrote stay, and the customer is made again.
TEST_F(InvoiceRecordingTest, EditedInvoiceKeepsChangesMadeMeanwhile) {
    MakeYamadaInvoice();
    LInvoiceDialog dialog(Profile(), "10005", "", false, false, false, false);
    EXPECT_TRUE(RunEditor(dialog, kEditCaption, [&](UserSteps& user) {
        List("Invoices").Update("10005", [](LRecord& invoice) {
            invoice.SetString("WebViewed", "1");
            return true;
        });
        List("Customers").Delete("山田商店");
        dialog.SetText(kIdInvTracking, "TR-1");
        user.Press(kCmOk);
    }));
    StoredRecord invoice = Stored("Invoices", "10005");
    EXPECT_EQ(invoice.Get("WebViewed"), "1");
    EXPECT_EQ(invoice.Get("TrackingRef"), "TR-1");
    EXPECT_EQ(Stored("Customers", "山田商店").Get("LastInvoice"), "10005");
}

// Cancelling a new invoice with lines and answering "保存" keeps it as a draft.
TEST_F(InvoiceRecordingTest, CancelKeepsTheDraft) {
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    std::string key;
    EXPECT_FALSE(RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
        key = dialog.GetInvoiceKey();
        TypeCustomerAndLine(dialog, user, "Acme");
        Kit().Answer(kInvDraftQuestion, "保存");
        user.Press(kCmCancel);
        EXPECT_FALSE(user.IsOpen());
    }));
    StoredRecord draft = Stored("InvoicesDrafts", key);
    EXPECT_EQ(draft.Get("Customer"), "Acme");
    EXPECT_EQ(draft.Get("Item1Code"), "A");
    EXPECT_EQ(draft.Get("Total"), "2200");
    EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "Invoices").empty());
    EXPECT_EQ(Stored("Misc", "Invoice").Get("DraftNumber"), "2");
}

// An invoice typed over to a new customer name: rename the customer, make a new one, or
// keep editing with nothing written.
TEST_F(InvoiceRecordingTest, CustomerRenameMenu) {
    struct Case {
        CustomerChoice choice;
        bool recorded;
        const char* invoiceCustomer;
        const char* oldBalance;
        const char* newBalance;
    } cases[] = {
        {kKeepEditing, false, "山田商店", "2200", "(none)"},
        {kNewCustomer, true, "山田商事", "0", "2200"},
        {kRename, true, "山田商事", "(none)", "2200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        MakeYamadaInvoice();
        List("Customers").Delete("山田商事");
        LInvoiceDialog dialog(Profile(), "10005", "", false, false, false, false);
        bool recorded = RunEditor(dialog, kEditCaption, [&](UserSteps& user) {
            user.Type(kIdInvCustomer, "山田商事");
            Kit().When("取引先を保存", [&](UserSteps& menu) { ClickLink(menu, c.choice); });
            user.Press(kCmOk);
            EXPECT_EQ(user.IsOpen(), !c.recorded);
        });
        EXPECT_EQ(recorded, c.recorded);
        EXPECT_EQ(Stored("Invoices", "10005").Get("Customer"), c.invoiceCustomer);
        StoredRecord old = Stored("Customers", "山田商店");
        EXPECT_EQ(old.Exists() ? old.Get("Balance") : "(none)", c.oldBalance);
        StoredRecord renamed = Stored("Customers", "山田商事");
        EXPECT_EQ(renamed.Exists() ? renamed.Get("Balance") : "(none)", c.newBalance);
    }
}

// A paid invoice asks before its customer or its total changes; the second answer keeps the
// editor open with nothing written.
TEST_F(InvoiceRecordingTest, PaidInvoiceQuestions) {
    MakeYamadaInvoice();
    LPayment payment;
    List("Payments").CreateNewRecord(payment, "P1");
    payment.SetString("Customer", "山田商店");
    payment.SetInt64("Amount", 1000);
    ASSERT_TRUE(payment.Flush());
    LInvoice invoice;
    ASSERT_TRUE(LInvoiceOpen(Profile(), invoice, "10005"));
    LPaymentApplyToInvoice(payment, invoice, 1000, Profile(), false);
    invoice.Invalidate();
    payment.Invalidate();
    const std::string before = Stored("Invoices", "10005").Dump();

    LInvoiceDialog dialog(Profile(), "10005", "", false, false, false, false);
    RunEditor(dialog, kEditCaption, [&](UserSteps& user) {
        AddLine(dialog, "1", "B", "消費税", "100");
        Kit().Answer("このまま作業を続けると合計額が変更されます。", "キャンセル");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        user.Type(kIdInvCustomer, "鈴木");
        Kit().Answer("変更前の取引先名で既に支払いが行われています", "いいえ");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
    });
    EXPECT_EQ(Stored("Invoices", "10005").Dump(), before);

    // "変更": the total grows and the paid amount stays.
    LInvoiceDialog again(Profile(), "10005", "", false, false, false, false);
    EXPECT_TRUE(RunEditor(again, kEditCaption, [&](UserSteps& user) {
        AddLine(again, "1", "B", "消費税", "100");
        Kit().Answer("このまま作業を続けると合計額が変更されます。", "変更");
        user.Press(kCmOk);
    }));
    EXPECT_EQ(Stored("Invoices", "10005").Get("Total"), "2310");
    EXPECT_EQ(Stored("Invoices", "10005").Get("AmountPaid"), "1000");
    EXPECT_EQ(Balance("山田商店"), "2310");
}

// The customer's open credit notes and payments are offered to a new invoice.
TEST_F(InvoiceRecordingTest, CreditNoteAndOverpaymentOffers) {
    MakeRecord("Customers", "山田商店", {{"Name", "山田商店"}, {"Balance", "-800"}});
    MakeRecord("CreditNotes", "C1", {{"Customer", "山田商店"}, {"Total", "500"}});
    MakeRecord("Payments", "P1", {{"Customer", "山田商店"}, {"Amount", "300"}});
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    EXPECT_TRUE(RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
        TypeCustomerAndLine(dialog, user, "山田商店");
        Kit().Answer("取引先用の貸方票が複数あります。合計金額は￥500です。",
                     "クレジットを適用する");
        Kit().Answer("取引先から￥300を合計額とした過入金があります。", "入金処理");
        user.Press(kCmOk);
    }));
    EXPECT_EQ(Stored("Invoices", "10000").Get("AmountPaid"), "800");
    EXPECT_EQ(Stored("Payments", "P1").Get("InvoiceNumber"), "10000");
}

// Recording an invoice made from an order marks the order invoiced and the quote named in
// it too; one made from a quote marks the quote.
TEST_F(InvoiceRecordingTest, FromOrdersAndQuotes) {
    MakeRecord("Customers", "山田商店", {{"Name", "山田商店"}});
    MakeDocument("Orders", "O1", {kTwoOfA},
                 {{"Customer", "山田商店"},
                  {"QuoteNumber", "Q1"},
                  {"Status", "0"},
                  {"Item1Description", "A"}});
    MakeDocument("Quotes", "Q1", {kTwoOfA},
                 {{"Customer", "山田商店"}, {"Status", "0"}, {"Item1Description", "A"}});
    MakeDocument("Quotes", "Q2", {kTwoOfA},
                 {{"Customer", "山田商店"}, {"Status", "0"}, {"Item1Description", "A"}});
    LInvoiceDialog fromOrder(Profile(), "O1", "山田商店", true, false, false, false);
    EXPECT_TRUE(RunEditor(fromOrder, kInvNewCaption, [&](UserSteps& user) { user.Press(kCmOk); }));
    EXPECT_EQ(Stored("Orders", "O1").Get("Status"), "1");
    EXPECT_EQ(Stored("Quotes", "Q1").Get("Status"), "2");
    EXPECT_EQ(Stored("Invoices", "10000").Get("OrderNumber"), "O1");
    LInvoiceDialog fromQuote(Profile(), "Q2", "山田商店", false, true, false, false);
    EXPECT_TRUE(RunEditor(fromQuote, kInvNewCaption, [&](UserSteps& user) { user.Press(kCmOk); }));
    EXPECT_EQ(Stored("Quotes", "Q2").Get("Status"), "2");
    EXPECT_EQ(Stored("Invoices", "10001").Get("QuoteNumber"), "Q2");
}

// Orders and quotes chosen through the create-from list are the invoice's sources as
// given ones are: named in the invoice, marked invoiced, and the order's stock is handed
// over to the invoice rather than taken a second time.
TEST_F(InvoiceRecordingTest, SourcesChosenFromTheCreateFromList) {
    MakeRecord("Customers", "山田商店", {{"Name", "山田商店"}});
    MakeItem("A", 8); // the order holds two
    MakeDocument("Orders", "O1", {kTwoOfA},
                 {{"Customer", "山田商店"}, {"Status", "0"}, {"Item1Description", "A"}});
    MakeDocument("Quotes", "Q2", {kTwoOfA},
                 {{"Customer", "山田商店"}, {"Status", "0"}, {"Item1Description", "A"}});
    struct Case {
        const char* entry;
        const char* listCaption;
        const char* sourceField;
        const char* sourceList;
        const char* sourceKey;
        const char* invoicedStatus;
        const char* quantity;
    };
    const Case cases[] = {
        {"注文書...", "注文書", "OrderNumber", "Orders", "O1", "1", "8.000000"},
        {"見積書...", "見積書", "QuoteNumber", "Quotes", "Q2", "2", "6.000000"},
    };
    int number = 10000;
    for (const Case& c : cases) {
        LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
        EXPECT_TRUE(RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
            Kit().When(c.listCaption, [](UserSteps& list) {
                list.SelectRows(kSalesListView, {0});
                list.Key(Qt::Key_Return);
            });
            user.Choose(kIdInvCreateFrom, c.entry);
            Kit().RunUntilIdle();
            EXPECT_EQ(user.Text(kIdInvCustomer), "山田商店");
            user.Press(kCmOk);
        }));
        const std::string key = std::to_string(number++);
        EXPECT_EQ(Stored("Invoices", key).Get(c.sourceField), c.sourceKey) << c.entry;
        EXPECT_EQ(Stored(c.sourceList, c.sourceKey).Get("Status"), c.invoicedStatus) << c.entry;
        EXPECT_EQ(Stored("Items", "A").Get("Quantity"), c.quantity) << c.entry;
    }
}

// The first OK of a business asks how to record; dismissing it records nothing, and the
// question is not asked again.
TEST_F(InvoiceRecordingTest, FirstUseRecordMenu) {
    SetOption("Invoice", "FirstTimeUse", "1");
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    EXPECT_TRUE(RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
        TypeCustomerAndLine(dialog, user, "Acme");
        Kit().When("記録オプション", [](UserSteps& menu) { menu.Press(kCmCancel); });
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(dialog.recordMethod, kLInvoiceRecord);
        EXPECT_EQ(Stored("Misc", "Invoice").Get("FirstTimeUse"), "0");
        EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "Invoices").empty());
        user.Press(kCmOk);
    }));
    EXPECT_TRUE(Stored("Invoices", "10000").Exists());

    SetOption("Invoice", "FirstTimeUse", "1");
    LInvoiceDialog second(Profile(), "", "", false, false, false, false);
    EXPECT_TRUE(RunEditor(second, kInvNewCaption, [&](UserSteps& user) {
        TypeCustomerAndLine(second, user, "Acme");
        Kit().When("記録オプション", [&](UserSteps& menu) { ClickLink(menu, 0); });
        user.Press(kCmOk);
    }));
    EXPECT_TRUE(Stored("Invoices", "10001").Exists());
    EXPECT_EQ(Stored("Misc", "Invoice").Get("PreferredMethod"), "4");
}

// A recording stopped by the customer menu moves no stock, however often it is tried; the
// one that goes through returns the old lines and takes the new ones once.
TEST_F(InvoiceRecordingTest, StockOnARetriedRecording) {
    MakeYamadaInvoice();
    MakeItem("A", 8);
    LInvoiceDialog dialog(Profile(), "10005", "", false, false, false, false);
    EXPECT_TRUE(RunEditor(dialog, kEditCaption, [&](UserSteps& user) {
        user.Type(kIdInvCustomer, "山田商事");
        for (int attempt = 0; attempt < 2; ++attempt) {
            Kit().When("取引先を保存", [&](UserSteps& menu) { ClickLink(menu, kKeepEditing); });
            user.Press(kCmOk);
            EXPECT_EQ(Stored("Items", "A").Get("Quantity"), "8.000000");
        }
        UserSteps(Kit(), dialog.grid).EditCell(kIdItemsList, 0, kLInvCellQty, "3");
        Kit().When("取引先を保存", [&](UserSteps& menu) { ClickLink(menu, kNewCustomer); });
        user.Press(kCmOk);
    }));
    EXPECT_EQ(Stored("Items", "A").Get("Quantity"), "7.000000");
}

// With stock warnings on, a line that takes an item below its warning level asks first;
// "キャンセル" keeps the editor open with nothing written.
TEST_F(InvoiceRecordingTest, StockWarningAsks) {
    SetOption("Options", "WarnAboutQty", "1");
    MakeItem("A", 5);
    List("Items").Update("A", [](LRecord& item) {
        item.SetString("WarnQuantity", "4");
        return true;
    });
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    EXPECT_TRUE(RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
        TypeCustomerAndLine(dialog, user, "Acme");
        Kit().Answer("発注点以下になりました", "キャンセル");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "Invoices").empty());
        Kit().Answer("発注点以下になりました", "続行する");
        user.Press(kCmOk);
    }));
    EXPECT_EQ(Stored("Items", "A").Get("Quantity"), "3.000000");
}

// Saving as a draft from the record menu: a draft with the form, no number, no stock, and
// the customer's latest invoice stays the recorded one.
TEST_F(InvoiceRecordingTest, SaveAsDraft) {
    MakeItem("A", 10);
    MakeRecord("Customers", "Acme", {{"Name", "Acme"}, {"LastInvoice", "10002"}});
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    std::string key;
    EXPECT_TRUE(RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
        key = dialog.GetInvoiceKey();
        TypeCustomerAndLine(dialog, user, "Acme");
        Kit().Answer("記録方法", "下書きとして保存");
        dialog.Command(kCmInvRecordMenu, 0);
        Kit().RunUntilIdle();
    }));
    StoredRecord draft = Stored("InvoicesDrafts", key);
    EXPECT_EQ(draft.Get("IsDraft"), "1");
    EXPECT_EQ(draft.Get("Customer"), "Acme");
    EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "Invoices").empty());
    EXPECT_EQ(Stored("Items", "A").Get("Quantity"), "10.000000");
    EXPECT_EQ(Stored("Customers", "Acme").Get("LastInvoice"), "10002");
}

// Saving as recurring with the schedule not saved: the new template goes, the editor
// keeps its draft and stays open; the template never was the customer's latest invoice.
TEST_F(InvoiceRecordingTest, RecurringWithoutSchedule) {
    MakeRecord("Customers", "Acme", {{"Name", "Acme"}, {"LastInvoice", "10002"}});
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
        std::string key = dialog.GetInvoiceKey();
        TypeCustomerAndLine(dialog, user, "Acme");
        Kit().Answer("記録方法", "定期発行として保存");
        Kit().When(kDlgGendlgRECURRINGDIALOGCaption,
                   [](UserSteps& schedule) { schedule.Press(kCmCancel); });
        dialog.Command(kCmInvRecordMenu, 0);
        Kit().RunUntilIdle();
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(std::string(dialog.GetInvoiceKey()), key);
        EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "InvoicesRecurring").empty());
        EXPECT_TRUE(Stored("InvoicesDrafts", key).Exists());
    });
    EXPECT_EQ(Stored("Customers", "Acme").Get("LastInvoice"), "10002");
}

// Saving a new invoice as recurring with its schedule saved: the draft goes, the template
// starts on the invoice's date, and the invoice of that due date is made at once.
TEST_F(InvoiceRecordingTest, RecurringWithScheduleMakesTheFirstInvoice) {
    MakeRecord("Customers", "Acme", {{"Name", "Acme"}, {"Balance", "0"}});
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    std::string draft;
    RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
        draft = dialog.GetInvoiceKey();
        TypeCustomerAndLine(dialog, user, "Acme");
        Kit().Answer("記録方法", "定期発行として保存");
        Kit().When(kDlgGendlgRECURRINGDIALOGCaption,
                   [](UserSteps& schedule) { schedule.Press(kCmOk); });
        dialog.Command(kCmInvRecordMenu, 0);
        Kit().RunUntilIdle();
        EXPECT_FALSE(user.IsOpen());
    });
    EXPECT_FALSE(Stored("InvoicesDrafts", draft).Exists());
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "InvoicesRecurring"),
              std::vector<std::string>{"RCR1"});
    const StoredRecord recurring = Stored("InvoicesRecurring", "RCR1");
    EXPECT_EQ(recurring.Get("RecurStart"), "2026-03-13");
    EXPECT_EQ(recurring.Get("RecurLast"), "2026-03-13");
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "Invoices"), std::vector<std::string>{"10000"});
    EXPECT_EQ(Stored("Invoices", "10000").Get("Date"), "2026-03-13");
    EXPECT_EQ(Stored("Customers", "Acme").Get("LastInvoice"), "10000");
}

// Record and save as PDF: the file chosen in the save panel is a one-page PDF of the
// invoice, and its folder is remembered.
TEST_F(InvoiceRecordingTest, RecordAndSaveAsPDF) {
    const std::string folder = Home().Path("書類");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/請求書10000.pdf";
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    EXPECT_TRUE(RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
        TypeCustomerAndLine(dialog, user, "Acme");
        Kit().Answer("記録方法", "記録してPDF保存");
        Kit().AnswerPath("PDFとして保存", path);
        dialog.Command(kCmInvRecordMenu, 0);
        Kit().RunUntilIdle();
    }));
    EXPECT_TRUE(Stored("Invoices", "10000").Exists());
    const std::string text = tallion_test::CommandOutput("pdftotext '" + path + "' - 2>/dev/null");
    EXPECT_NE(text.find("Acme"), std::string::npos) << text;
    EXPECT_NE(text.find("10000"), std::string::npos) << text;
}

// The windows recording shows: the first-use menu, the customer menu and a check's tip.
TEST_F(InvoiceRecordingTest, ScreensRecording) {
    SetOption("Invoice", "FirstTimeUse", "1");
    LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
    RunEditor(dialog, kInvNewCaption, [&](UserSteps& user) {
        AddLine(dialog, "2", "A", "消費税", "1,000");
        Kit().When("記録オプション", [&](UserSteps& menu) {
            const std::string path = ScreenshotPath("invoice_record_options");
            if (!path.empty())
                menu.Grab(path);
            ClickLink(menu, 0);
        });
        user.Press(kCmOk);
        EXPECT_EQ(user.BubbleText(), "取引先名を入力してください。");
        const std::string path = ScreenshotPath("invoice_customer_tip");
        if (!path.empty())
            user.Grab(path);
    });
    MakeYamadaInvoice();
    LInvoiceDialog edit(Profile(), "10005", "", false, false, false, false);
    RunEditor(edit, kEditCaption, [&](UserSteps& user) {
        user.Type(kIdInvCustomer, "山田商事");
        Kit().When("取引先を保存", [&](UserSteps& menu) {
            const std::string path = ScreenshotPath("invoice_customer_menu");
            if (!path.empty())
                menu.Grab(path);
            ClickLink(menu, kKeepEditing);
        });
        user.Press(kCmOk);
    });
}

} // namespace
