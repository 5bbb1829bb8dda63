// The quick cash sale driven as an operator drives it: lines added through the grid's
// line dialog, the record button and its menu, the cash and cheque dialogs; then the
// invoice, payment, customer, stock and link records read back from the business folder.
#include "app/desktop/LQInvoiceDialog.h"
#include "app/desktop/MainDialogTables.h"

#include "app/data/LMoneyArithmetic.h"
#include "app/desktop/LCashPayDlg.h"
#include "app/desktop/LCheckPayDlg.h"
#include "app/desktop/LEditInvoiceItemDlg.h"
#include "app/desktop/LInvoiceDialog.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using tallion_test::DesktopTest;
using tallion_test::StoredRecord;
using tallion_test::UserSteps;

// Runs counter sales from the grid lines to the payment or the invoice editor, then reads back the
// records they leave in the business folder. The fixture gives the business one tax and a stocked
// item, and its helpers hold the steps the scripts share. A dialog's script is registered before
// the press that opens it, so the payment and editor scripts are nested inside the sale's script.
// Amounts are compared first as the dialogs show them and then as stored.
constexpr const char* kCaption = "クイック入力";
// Every sale is booked to this one customer, so successive sales share its balance and its last
// invoice.
constexpr const char* kCustomer = "クイック請求書";
// Stored dates are compared with this fixed day, so the tests depend on the fixture running with
// its clock there.
constexpr const char* kToday = "2026-03-13";

// The numbers are kept as typed text, so quantity and price must be written with the decimal and
// grouping symbols the business uses at that moment.
struct SaleLine {
    std::string qty;
    std::string code;
    std::string description;
    std::string price;
};

class QuickSaleTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // The 10 % is added on top of the line prices: 3 x 1,000 comes to 3,300.
        SetTaxes({LTaxRate("消費税", 10)}, 1);
        // The stock checks count down from these ten.
        MakeItem("W1", 10);
    }

    // The grid embedded in the sale's window.
    static LMacWindow& Grid(UserSteps& sale) {
        // The grid is a window of its own inside the sale's and is recognised by holding the item
        // list. The sale's own window is passed over, so that a match there cannot stand in for
        // the grid.
        for (QWidget* widget : sale.Window().hWindow->findChildren<QWidget*>()) {
            LMacWindow* window = LCocoaWindow::GetThisProperty(widget);
            if (window && window != &sale.Window() && window->GetControl(kIdItemsList))
                return *window;
        }
        // A reference has to be returned, so the failure is recorded and the sale's window stands
        // in.
        ADD_FAILURE() << "the sale has no grid";
        return sale.Window();
    }
    // Adds each line through the grid's line dialog.
    void AddLines(UserSteps& sale, const std::vector<SaleLine>& lines) {
        // The add button belongs to the grid's window, so it is pressed through steps of its own
        // and not through the sale's.
        UserSteps grid(Kit(), Grid(sale));
        for (const SaleLine& line : lines) {
            // Registered anew for each line. The script holds line by reference, so its dialog has
            // to be over before the loop moves on.
            Kit().When("品目を追加", [&](UserSteps& dialog) {
                dialog.Type(kIdItemDlgQuantity, line.qty);
                dialog.Type(kIdItemDlgCode, line.code);
                dialog.Type(kIdItemDlgDescription, line.description);
                dialog.Type(kIdItemDlgPrice, line.price);
                dialog.Press(kCmOk);
            });
            grid.Press(kIdItemsAdd);
        }
    }
    // Clicks the arrow of the record button and picks the method from its menu.
    void ChooseMethod(UserSteps& sale, const std::string& method) {
        // The choice has to be waiting before the click that opens the menu.
        Kit().Answer(method, method);
        QWidget* button = sale.Control(kCmOk);
        ASSERT_TRUE(button);
        // Four pixels in from the right edge, halfway down, lands on the arrow; a press on the
        // button itself starts the payment instead.
        QTest::mouseClick(button, Qt::LeftButton, {},
                          QPoint(button->width() - 4, button->height() / 2));
        // The raw mouse click does not go through UserSteps, so the kit's work after a step is
        // called by hand.
        Kit().AfterStep();
    }
    // Discards the sale with the cancel question answered "破棄".
    void Discard(UserSteps& sale) {
        // The question comes up when the sale has lines; an empty sale closes without it.
        Kit().Answer("この取引を破棄しますか？", "破棄");
        sale.Press(kCmCancel);
    }
    // Answers true when the sale was recorded and false when it was given up.
    bool RunSale(const tallion_test::DesktopKit::Script& steps) {
        Kit().When(kCaption, steps);
        return Kit().Run([&] { return LOpenQInvoiceDialog(Kit().HostView(), Profile()); });
    }
    std::vector<std::string> Keys(const char* list) const {
        return StoredRecord::Keys(SharedFolder(), list);
    }
    // The keys of list that are not in before.
    std::vector<std::string> NewKeys(const char* list,
                                     const std::vector<std::string>& before) const {
        // Keys are looked up by value, so a new record is found wherever the store lists it.
        std::vector<std::string> added;
        for (const std::string& key : Keys(list))
            if (std::find(before.begin(), before.end(), key) == before.end())
                added.push_back(key);
        return added;
    }
    // The field the dialog focused while opening still has the focus.
    static bool Focused(UserSteps& user, int id) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* control = user.Control(id);
        // The focus may sit on a widget inside the control, so an ancestor of the focused widget
        // counts as well.
        return focus && control && (focus == control || control->isAncestorOf(focus));
    }
    // Compares the values and not their spelling, so a test does not depend on how a record writes
    // its decimals.
    static bool SameNumber(const std::string& stored, LQVDecimal expected) {
        return LQVDecimalSame(LQVDecimalFromText(stored.c_str()), expected);
    }
};

// Both sales run in one business folder: the key lists read after the first are the baseline for
// finding the records of the second, and the stock of W1 goes from 10 to 8 to 5.
TEST_F(QuickSaleTest, CashThenChequeSalesRecordAnInvoiceAndAPaymentEach) {
    // Cash: two lines, one of them an item new to the business; the receipt is asked for.
    EXPECT_TRUE(RunSale([&](UserSteps& sale) {
        EXPECT_EQ(sale.Text(kCmOk), "現金で支払い");
        // Without a line there is nothing to record; adding lines enables the button.
        EXPECT_FALSE(sale.Enabled(kCmOk));
        // 2 x 1,000 + 500 = 2,500, and the 10 % tax makes the 2,750 that the cash dialog asks for.
        AddLines(sale, {{"2", "W1", "ウィジェット", "1,000"}, {"1", "N1", "新しい品", "500"}});
        EXPECT_TRUE(sale.Enabled(kCmOk));
        sale.Type(kIdQInvoiceNotes, "ありがとうございました");
        sale.Type(kIdQInvoiceSalesPerson, "佐藤");
        Kit().When("現金で支払い", [&](UserSteps& cash) {
            EXPECT_TRUE(Focused(cash, kIdCashDlgTendered));
            EXPECT_EQ(cash.Text(kIdCashDlgAmountDue), "￥2,750");
            EXPECT_TRUE(cash.Checked(kIdCashDlgPrintReceipt));
            // 2,000 - 2,750 = -750: the change is shown while the amount is still short, and the
            // refusal comes at OK.
            cash.Type(kIdCashDlgTendered, "2000");
            EXPECT_EQ(cash.Text(kIdCashDlgChange), "-￥750");
            cash.Press(kCmOk);
            EXPECT_EQ(cash.BubbleText(), "請求書の全額をお支払いください。");
            // Text that is no number gets a tip of its own, different from the one for too little
            // money.
            cash.Type(kIdCashDlgTendered, "abc");
            cash.Press(kCmOk);
            EXPECT_EQ(cash.BubbleText(), "金額を正しく入力してください。");
            cash.Type(kIdCashDlgTendered, "3000");
            EXPECT_EQ(cash.Text(kIdCashDlgChange), "￥250");
            // The receipt box is left ticked, so OK leads on to the preview and its script has to
            // be in place by then. Closing the preview with Escape does not undo the sale.
            Kit().When("プレビュー", [](UserSteps& preview) { preview.Key(Qt::Key_Escape); });
            cash.Press(kCmOk);
        });
        sale.Press(kCmOk);
    }));
    std::vector<std::string> invoices = Keys("Invoices");
    std::vector<std::string> payments = Keys("Payments");
    // The first entries are read below, so the test stops here if a list is empty.
    ASSERT_EQ(invoices.size(), 1u);
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_TRUE(Keys("InvoicesDrafts").empty());
    StoredRecord invoice = Stored("Invoices", invoices[0]);
    EXPECT_EQ(invoice.Get("Customer"), kCustomer);
    EXPECT_EQ(invoice.Get("Date"), kToday);
    EXPECT_EQ(invoice.Get("PaymentTerms"), "0");
    EXPECT_EQ(invoice.Get("SalesPerson"), "佐藤");
    EXPECT_EQ(invoice.Get("Notes"), "ありがとうございました");
    EXPECT_EQ(invoice.Get("ItemCount"), "2");
    EXPECT_EQ(invoice.Get("Item1Code"), "W1");
    EXPECT_TRUE(SameNumber(invoice.Get("Item1Qty"), LQVDecimal(2)));
    EXPECT_EQ(invoice.Get("Item2Code"), "N1");
    EXPECT_EQ(invoice.Get("Total"), "2750");
    EXPECT_EQ(invoice.Get("AmountPaid"), "2750");
    StoredRecord payment = Stored("Payments", payments[0]);
    EXPECT_EQ(payment.Get("Date"), kToday);
    // The payment is the 2,750 due, not the 3,000 handed over.
    EXPECT_EQ(payment.Get("Amount"), "2750");
    EXPECT_EQ(payment.Get("PaymentMethod"), "現金");
    EXPECT_EQ(payment.Get("Customer"), kCustomer);
    // A cash payment has no reference field at all, where the cheque below stores its number.
    EXPECT_FALSE(payment.Has("PayRefNumber"));
    EXPECT_EQ(payment.Get("InvoiceNumber"), invoices[0]);
    // The customer is made by the first sale, owes nothing and points at the invoice.
    StoredRecord customer = Stored("Customers", kCustomer);
    EXPECT_EQ(customer.Get("Balance"), "0");
    EXPECT_EQ(customer.Get("LastInvoice"), invoices[0]);
    // Stock taken; the new item and salesperson made.
    EXPECT_TRUE(SameNumber(Stored("Items", "W1").Get("Quantity"), LQVDecimal(8)));
    EXPECT_TRUE(Stored("Items", "N1").Exists());
    EXPECT_TRUE(Stored("SalesPerson", "佐藤").Exists());

    // Cheque: the number is needed; no receipt this time.
    EXPECT_TRUE(RunSale([&](UserSteps& sale) {
        // The name typed into the first sale became a record and is now offered in the list.
        EXPECT_EQ(sale.Entries(kIdQInvoiceSalesPerson), std::vector<std::string>{"佐藤"});
        AddLines(sale, {{"3", "W1", "ウィジェット", "1,000"}});
        // The dialog's caption ends differently from the menu entry chosen below, so the script
        // and ChooseMethod need their own texts.
        Kit().When("小切手で支払う", [&](UserSteps& cheque) {
            EXPECT_TRUE(Focused(cheque, kIdCheckDlgNumber));
            EXPECT_EQ(cheque.Text(kIdCheckDlgAmountDue), "￥3,300");
            // Blanks alone count as no number, and the blanks round CHK-42 are cut before it is
            // stored.
            cheque.Type(kIdCheckDlgNumber, "  ");
            cheque.Press(kCmOk);
            EXPECT_EQ(cheque.BubbleText(), "小切手番号を入力してください。");
            cheque.Type(kIdCheckDlgNumber, " CHK-42 ");
            // With the receipt unticked no preview follows, so none is scripted.
            cheque.Tick(kIdCheckDlgPrintReceipt, false);
            cheque.Press(kCmOk);
        });
        ChooseMethod(sale, "小切手で支払い");
    }));
    std::vector<std::string> newInvoices = NewKeys("Invoices", invoices);
    std::vector<std::string> newPayments = NewKeys("Payments", payments);
    ASSERT_EQ(newInvoices.size(), 1u);
    ASSERT_EQ(newPayments.size(), 1u);
    EXPECT_EQ(Stored("Invoices", newInvoices[0]).Get("Total"), "3300");
    StoredRecord cheque = Stored("Payments", newPayments[0]);
    EXPECT_EQ(cheque.Get("PayRefNumber"), "CHK-42");
    EXPECT_EQ(cheque.Get("PaymentMethod"), "小切手");
    EXPECT_EQ(cheque.Get("Amount"), "3300");
    EXPECT_EQ(cheque.Get("InvoiceNumber"), newInvoices[0]);
    EXPECT_EQ(Stored("Invoices", newInvoices[0]).Get("AmountPaid"), "3300");
    EXPECT_EQ(Stored("Customers", kCustomer).Get("Balance"), "0");
    EXPECT_EQ(Stored("Customers", kCustomer).Get("LastInvoice"), newInvoices[0]);
    EXPECT_TRUE(SameNumber(Stored("Items", "W1").Get("Quantity"), LQVDecimal(5)));
}

TEST_F(QuickSaleTest, CancelledPaymentRecordsNothingAndTheSaleKeepsItsLines) {
    EXPECT_FALSE(RunSale([&](UserSteps& sale) {
        AddLines(sale, {{"1", "W1", "ウィジェット", "1,000"}});
        // A memo over 1024 bytes is refused at its edit.
        sale.Type(kIdQInvoiceInternalNotes, std::string(1025, 'x'));
        // The memo is one byte over the limit, so this press stops at its edit before any payment
        // dialog. The cash script is registered only after the memo has been emptied.
        sale.Press(kCmOk);
        EXPECT_EQ(sale.BubbleId(), kIdQInvoiceInternalNotes);
        sale.Type(kIdQInvoiceInternalNotes, "");
        Kit().When("現金で支払い", [](UserSteps& cash) { cash.Press(kCmCancel); });
        sale.Press(kCmOk);
        // The grid is looked up through the sale's window next, so the script ends here if that
        // has closed.
        ASSERT_TRUE(sale.IsOpen());
        UserSteps grid(Kit(), Grid(sale));
        EXPECT_EQ(grid.Rows(kIdItemsList), 1);
        // Cancelling the sale asks first; "キャンセル" keeps it.
        Kit().Answer("この取引を破棄しますか？", "キャンセル");
        sale.Press(kCmCancel);
        EXPECT_TRUE(sale.IsOpen());
        Discard(sale);
    }));
    EXPECT_TRUE(Keys("Invoices").empty());
    EXPECT_TRUE(Keys("InvoicesDrafts").empty());
    EXPECT_TRUE(Keys("Payments").empty());
    // The counter customer comes with the first recorded sale, so a discarded one must not leave
    // it behind.
    EXPECT_FALSE(Stored("Customers", kCustomer).Exists());
    EXPECT_TRUE(SameNumber(Stored("Items", "W1").Get("Quantity"), LQVDecimal(10)));
    // An empty sale closes without a question.
    EXPECT_FALSE(RunSale([](UserSteps& sale) { sale.Press(kCmCancel); }));
}

// "請求書を発行" opens the invoice editor on a draft for the counter customer with the sale's
// lines (quantity and discount as the exact numbers typed, in the business's own format),
// salesperson and memos. Cancelling the editor returns to the sale with its lines;
// recording there closes the sale, and the invoice's preview is asked for.
TEST_F(QuickSaleTest, IssuingAnInvoiceOpensTheEditorWithTheSale) {
    // The script types a discount into the line dialog, so the discount column must not be hidden.
    SetOption("Options", "DontShowDiscountColumn", "0");
    SetOption("Invoice", "FirstTimeUse", "0");
    // Both rows mean quantity 1.5, price 1000 and discount 12.5, written with the two symbols
    // swapped. The cancelled row has to run first: it expects no stored invoice, and both rows
    // expect the editor to offer number 10000.
    struct Case {
        const char* decimal;
        const char* grouping;
        SaleLine line;
        const char* discount;
        bool record;
    } cases[] = {
        {".", ",", {"1.5", "W1", "ウィジェット", "1,000"}, "12.5", false},
        {",", ".", {"1,5", "W1", "ウィジェット", "1.000"}, "12,5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimal);
        SetOption("Options", "DecimalSymbol", c.decimal);
        SetOption("Options", "ThousandsSymbol", c.grouping);
        // The reload comes before the dialog is made, so that it works with the symbols just set.
        Profile().Reload();
        // Made here and not through RunSale, because the editor's script compares its total with
        // this object's.
        LQInvoiceDialog sale(Profile());
        Kit().When(kCaption, [&](UserSteps& user) {
            // This line is entered by hand because AddLines does not type a discount.
            Kit().When("品目を追加", [&](UserSteps& line) {
                line.Type(kIdItemDlgQuantity, c.line.qty);
                line.Type(kIdItemDlgCode, c.line.code);
                line.Type(kIdItemDlgDescription, c.line.description);
                line.Type(kIdItemDlgPrice, c.line.price);
                line.Type(kIdItemDlgDiscount, c.discount);
                line.Press(kCmOk);
            });
            UserSteps(Kit(), Grid(user)).Press(kIdItemsAdd);
            // Neither 2 nor 500 contains a symbol, so this line reads the same in both rows.
            AddLines(user, {{"2", "N1", "配送手数料", "500"}});
            user.Type(kIdQInvoiceSalesPerson, "佐藤");
            user.Type(kIdQInvoiceNotes, "ありがとうございました");
            user.Type(kIdQInvoiceInternalNotes, "店頭");
            Kit().When("新規請求書", [&](UserSteps& editor) {
                // The cast relies on this caption belonging to the invoice editor, whose key, grid
                // and total are read below.
                auto& dialog = static_cast<LInvoiceDialog&>(editor.Window());
                EXPECT_EQ(editor.Text(kIdInvCustomer), kCustomer);
                // The draft is already stored while the editor is open; after either way out the
                // list of drafts has to be empty.
                EXPECT_EQ(Stored("InvoicesDrafts", dialog.GetInvoiceKey()).Get("Customer"),
                          kCustomer);
                EXPECT_EQ(editor.Text(kIdInvSalesPerson), "佐藤");
                EXPECT_EQ(editor.Text(kIdInvNotes), "ありがとうございました");
                EXPECT_EQ(editor.Text(kIdInvInternalNotes), "店頭");
                EXPECT_EQ(editor.Text(kIdInvNumber), "10000");
                ASSERT_EQ(dialog.grid.GetItemCount(), 2);
                // LQVDecimal(15, 1) is 15 with one decimal place, 1.5, whichever symbol it was
                // typed with.
                EXPECT_TRUE(LQVDecimalSame(dialog.grid.GetItemQtyExact(0), LQVDecimal(15, 1)));
                EXPECT_TRUE(
                    LQVDecimalSame(dialog.grid.GetItemDiscountExact(0), LQVDecimal(125, 1)));
                EXPECT_EQ(dialog.grid.GetItemUnitValue(0), 1000);
                char code[kLFixedBufferSize];
                dialog.grid.GetItemCode(1, code);
                EXPECT_STREQ(code, "N1");
                EXPECT_TRUE(LQVDecimalSame(dialog.grid.GetItemQtyExact(1), LQVDecimal(2)));
                // The same lines come to the same total.
                EXPECT_EQ(dialog.GetDocumentTotal(), sale.GetTotal());
                if (c.record) {
                    Kit().When("プレビュー",
                               [](UserSteps& preview) { preview.Key(Qt::Key_Escape); });
                    editor.Press(kCmOk);
                    return;
                }
                // This drops the draft and closes the editor, not the sale behind it, which has to
                // show both lines again.
                Kit().Answer("この請求書を下書きとして保存しますか？", "破棄");
                editor.Press(kCmCancel);
            });
            ChooseMethod(user, "請求書を発行");
            // Recording in the editor has closed the sale, so there is no window left to read or
            // discard.
            if (c.record)
                return;
            ASSERT_TRUE(user.IsOpen());
            EXPECT_EQ(UserSteps(Kit(), Grid(user)).Rows(kIdItemsList), 2);
            Discard(user);
        });
        EXPECT_EQ(Kit().Run([&] { return sale.Open(Kit().HostView()); }), c.record);
        EXPECT_TRUE(Keys("InvoicesDrafts").empty());
        // Issuing an invoice takes no money, so neither row leaves a payment.
        EXPECT_TRUE(Keys("Payments").empty());
        const std::vector<std::string> invoices = Keys("Invoices");
        ASSERT_EQ(invoices.size(), c.record ? 1u : 0u);
        if (!c.record)
            continue;
        StoredRecord invoice = Stored("Invoices", invoices[0]);
        EXPECT_EQ(invoice.Get("Customer"), kCustomer);
        EXPECT_EQ(invoice.Get("SalesPerson"), "佐藤");
        EXPECT_EQ(invoice.Get("Notes"), "ありがとうございました");
        EXPECT_EQ(invoice.Get("NotesIternal"), "店頭");
        EXPECT_EQ(invoice.Get("Item1Code"), "W1");
        EXPECT_TRUE(SameNumber(invoice.Get("Item1Qty"), LQVDecimal(15, 1)));
        EXPECT_TRUE(SameNumber(invoice.Get("Item1Discount"), LQVDecimal(125, 1)));
        EXPECT_TRUE(SameNumber(invoice.Get("Item2Qty"), LQVDecimal(2)));
    }
}

// Quantities typed with a comma as the decimal symbol reach the invoice, the stock and the
// editor's accessor as the numbers they are.
TEST_F(QuickSaleTest, DecimalQuantitiesSurviveExactly) {
    SetOption("Options", "DecimalSymbol", ",");
    SetOption("Options", "ThousandsSymbol", ".");
    Profile().Reload();
    MakeItem("W2", 10);
    // The three lines use different items, so each stock can be checked against its own line.
    MakeItem("W3", 2000);
    struct Case {
        SaleLine line;
        LQVDecimal qty;
        LQVDecimal stockLeft;
    };
    // The second argument is the number of decimals: 1,25 is (125, 2), and 10 - 1.25 = 8.75 is
    // (875, 2). In the same way 10 - 0.333 = 9.667 and 2000 - 12.5 = 1987.5.
    const std::vector<Case> cases = {
        {{"1,25", "W1", "一", "1.000"}, LQVDecimal(125, 2), LQVDecimal(875, 2)},
        {{"0,333", "W2", "二", "7"}, LQVDecimal(333, 3), LQVDecimal(9667, 3)},
        {{"12,5", "W3", "三", "2"}, LQVDecimal(125, 1), LQVDecimal(19875, 1)},
    };
    LQInvoiceDialog dialog(Profile());
    // The expected total is taken from the dialog, since 0,333 x 7 = 2,331 leaves it to the sale's
    // own rounding; the records then have to agree with it.
    long long shownTotal = 0;
    Kit().When(kCaption, [&](UserSteps& sale) {
        std::vector<SaleLine> lines;
        for (const Case& c : cases)
            lines.push_back(c.line);
        AddLines(sale, lines);
        // Read before the payment, so a wrong quantity here points to the grid and not to the
        // recording.
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_TRUE(LQVDecimalSame(dialog.GetDialogItemQuantity(int(i)), cases[i].qty)) << i;
        shownTotal = dialog.GetTotal();
        Kit().When("現金で支払い", [](UserSteps& cash) {
            // With a point as the grouping symbol this is ten million, far more than the amount
            // due.
            cash.Type(kIdCashDlgTendered, "10.000.000");
            cash.Tick(kIdCashDlgPrintReceipt, false);
            cash.Press(kCmOk);
        });
        sale.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] { return dialog.Open(Kit().HostView()); }));
    std::vector<std::string> invoices = Keys("Invoices");
    ASSERT_EQ(invoices.size(), 1u);
    StoredRecord invoice = Stored("Invoices", invoices[0]);
    const char* codes[] = {"W1", "W2", "W3"};
    for (size_t i = 0; i < cases.size(); ++i) {
        // The invoice numbers its item fields from 1, the cases count from 0.
        EXPECT_TRUE(SameNumber(invoice.Get("Item" + std::to_string(i + 1) + "Qty"), cases[i].qty))
            << invoice.Get("Item" + std::to_string(i + 1) + "Qty");
        EXPECT_TRUE(SameNumber(Stored("Items", codes[i]).Get("Quantity"), cases[i].stockLeft))
            << codes[i];
    }
    EXPECT_EQ(invoice.Get("Total"), std::to_string(shownTotal));
    // The key is asked of the dialog object after its window has closed, so the object has to
    // outlive the run.
    EXPECT_EQ(Stored("Payments", dialog.GetPaymentKey()).Get("Amount"), std::to_string(shownTotal));
}

TEST_F(QuickSaleTest, InventoryLinkQueuesEachCodedLineAndWakesTheSyncOnce) {
    SetOption("Options", "ClientEnabled", "1");
    // Forgets the commands gathered so far, so that the count at the end covers this sale alone.
    Kit().ClearHost();
    EXPECT_TRUE(RunSale([&](UserSteps& sale) {
        AddLines(sale, {{"2", "W1", "ウィジェット", "1,000"}, {"4", "N1", "新しい品", "50"}});
        Kit().When("現金で支払い", [](UserSteps& cash) {
            // 2 x 1,000 + 4 x 50 = 2,200, with tax 2,420, so 5,000 is enough.
            cash.Type(kIdCashDlgTendered, "5000");
            cash.Tick(kIdCashDlgPrintReceipt, false);
            cash.Press(kCmOk);
        });
        sale.Press(kCmOk);
    }));
    std::vector<std::pair<std::string, std::string>> queued;
    for (const std::string& key : Keys("SyncItems")) {
        StoredRecord change = Stored("SyncItems", key);
        queued.emplace_back(change.Get("Name"), change.Get("Qty"));
    }
    // Sorted by name, because the keys need not follow the order of the lines; N1 then comes
    // before W1, although it was entered second.
    std::sort(queued.begin(), queued.end());
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].first, "N1");
    // The queue holds the change and not the stock left, so goods sold are negative.
    EXPECT_TRUE(SameNumber(queued[0].second, LQVDecimal(-4)));
    EXPECT_EQ(queued[1].first, "W1");
    EXPECT_TRUE(SameNumber(queued[1].second, LQVDecimal(-2)));
    const std::vector<int>& commands = Kit().HostCommands();
    // Two lines were queued but the host is woken once for the whole sale.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), kCmMainWakeItemSync), 1);
}

// For review under an X server: the sale with its lines, then the cash dialog.
TEST_F(QuickSaleTest, Screens) {
    EXPECT_FALSE(RunSale([&](UserSteps& sale) {
        AddLines(sale, {{"2", "W1", "ウィジェット（青）", "1,000"},
                        {"1", "N1", "配送手数料", "500"},
                        {"3", "N2", "ボールペン", "120"}});
        sale.Type(kIdQInvoiceSalesPerson, "佐藤");
        sale.Type(kIdQInvoiceNotes, "ありがとうございました");
        const std::string path = ScreenshotPath("quick_sale");
        if (!path.empty())
            sale.Grab(path);
        // This check runs with or without a picture: a control that is cut off by the edge of the
        // window fails it.
        for (int id : {kIdQInvoiceSalesPerson, kIdQInvoiceNotes, kIdQInvoiceInternalNotes,
                       kIdQInvoiceTotals, kCmOk, kCmCancel, kCmHelp}) {
            QWidget* control = sale.Control(id);
            ASSERT_TRUE(control) << id;
            // A control's own position counts from its parent, so it is mapped to the window
            // before the two rectangles are compared.
            const QRect inWindow(control->mapTo(control->window(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(control->window()->rect().contains(inWindow)) << id;
        }
        // Each payment dialog with its field typed, grabbed, then cancelled.
        auto grabPayment = [](int field, const char* typed, const char* shot) {
            // The script is run after grabPayment has returned, so it copies its arguments; a
            // reference to them would dangle.
            return [=](UserSteps& payment) {
                payment.Type(field, typed);
                const std::string shotPath = ScreenshotPath(shot);
                if (!shotPath.empty())
                    payment.Grab(shotPath);
                payment.Press(kCmCancel);
            };
        };
        // Cancelling the cash dialog leaves the sale open with its lines, so the cheque dialog can
        // follow from the same sale.
        Kit().When("現金で支払い", grabPayment(kIdCashDlgTendered, "5000", "cash_dialog"));
        sale.Press(kCmOk);
        Kit().When("小切手で支払う", grabPayment(kIdCheckDlgNumber, "CHK-42", "cheque_dialog"));
        ChooseMethod(sale, "小切手で支払い");
        Discard(sale);
    }));
}

// For review under an X server: the invoice editor opened from a sale.
TEST_F(QuickSaleTest, ScreensInvoiceEditorFromQuickSale) {
    EXPECT_FALSE(RunSale([&](UserSteps& sale) {
        AddLines(sale,
                 {{"2", "W1", "ウィジェット（青）", "1,000"}, {"3", "N2", "ボールペン", "120"}});
        sale.Type(kIdQInvoiceSalesPerson, "佐藤");
        sale.Type(kIdQInvoiceNotes, "ありがとうございました");
        // Registered before the menu choice that opens the editor.
        Kit().When("新規請求書", [&](UserSteps& editor) {
            const std::string path = ScreenshotPath("invoice_editor_from_quick_sale");
            if (!path.empty())
                editor.Grab(path);
            // The draft is dropped, so control returns to the sale; Discard then ends that too,
            // and the run answers false.
            Kit().Answer("この請求書を下書きとして保存しますか？", "破棄");
            editor.Press(kCmCancel);
        });
        ChooseMethod(sale, "請求書を発行");
        Discard(sale);
    }));
}

} // namespace
