// The refunds-and-returns dialog: customers in credit first, which ways to settle the
// selected customer allows, what a click on a closed way says, and correcting the latest
// invoice of a customer with one invoice.
#include "app/desktop/LRefundsReturns.h"
#include "app/data/LRefundsReturnsRules.h"
#include "tests/app/desktop/kit/TextFit.h"
#include "tests/app/desktop/paymentlist/PaymentListTestSupport.h"

#include <QTest>
#include <QWidget>

namespace tallion_test {
namespace {

using Strings = std::vector<std::string>;

constexpr const char* kCaption = "返品/返金";
constexpr const char* kNoOpenInvoice = "この取引先には未払いの請求書がありません。";
constexpr const char* kNothingToRefund = "この取引先には未払い額がありません。"
                                         "請求額の変更または貸方票の発行を先に行ってください。";
constexpr const char* kChooseCustomer = "取引先を選択してください。";

// The five customers give the four button states a selection can lead to. A 返金 (credit of 3,000
// and a recent invoice) opens all three ways, E 大口 (credit, no invoice) closes adjusting, D 最近
// (owes 500, recent invoice) closes the refund, and B 古い and C 新規 leave only the credit note.
class LRefundsReturnsTest : public DesktopTest {
protected:
    // The expected order of the list, the button states and the bubbles all rest on these balances
    // and dates, so a changed record here shifts several tests at once.
    void SetUp() override {
        DesktopTest::SetUp();
        MakeCustomer("E 大口", "-5000", "", "");
        MakeCustomer("A 返金", "-3000", "", "20001");
        MakeCustomer("D 最近", "500", "2026-04-09", "20003");
        // Owes 1,000 on unpaid invoices, yet adjusting is expected closed, whereas D 最近 with the
        // same invoice amounts dated 2026-03-10 has it open. The difference lies in the age of the
        // invoices.
        MakeCustomer("B 古い", "1000", "2025-04-11", "20002");
        MakeCustomer("C 新規", "0", "", "");
        MakeInvoice("20001", "A 返金", "2026-03-01");
        // 366 days before the test's today.
        MakeInvoice("20002", "B 古い", "2025-03-12");
        // A second old invoice, with a higher number than 20002 but an earlier date, while the
        // customer's LastInvoice names 20002.
        MakeInvoice("20004", "B 古い", "2025-01-12");
        MakeInvoice("20003", "D 最近", "2026-03-10");
    }
    void MakeCustomer(const char* name, const char* balance, const char* oldestDue,
                      const char* lastInvoice) {
        MakeRecord("Customers", name,
                   {{"Name", name},
                    {"Balance", balance},
                    {"OldestDue", oldestDue},
                    {"LastInvoice", lastInvoice}});
    }
    // Every invoice is wholly unpaid with the same total, so only its customer and date tell one
    // from another.
    void MakeInvoice(const char* key, const char* customer, const char* date) {
        MakeRecord("Invoices", key,
                   {{"Customer", customer},
                    {"Date", date},
                    {"Total", "1000"},
                    {"AmountPaid", "0"},
                    {"AmountRefunded", "0"}});
    }
    // Looks the row up by name because the list is sorted by the dialog, not by the tests. Answers
    // -1 when the customer is not listed.
    static int RowOf(UserSteps& dialog, const std::string& customer) {
        for (int row = 0; row < dialog.Rows(kLRefundsReturnsIdList); ++row)
            if (dialog.Cell(kLRefundsReturnsIdList, row, kLRefundsReturnsColCustomer) == customer)
                return row;
        return -1;
    }
    // A press inside a closed button, which Qt hands to the dialog's surface.
    void ClickClosed(UserSteps& dialog, int id) {
        QWidget* button = dialog.Control(id);
        ASSERT_TRUE(button);
        // The button must be closed, since an open one would start its action instead of
        // explaining itself. A failed assertion leaves only this helper, not the calling test.
        ASSERT_FALSE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        Kit().AfterStep();
    }
    // Runs the dialog with the steps as its script and returns once it has closed. The script is
    // registered before the run, and steps that leave the dialog open need not close it, as Cancel
    // is pressed for them.
    void Open(const std::function<void(UserSteps&)>& steps) {
        Kit().When(kCaption, [&](UserSteps& dialog) {
            steps(dialog);
            if (dialog.IsOpen())
                dialog.Press(kCmCancel);
        });
        Kit().Run([&] { LOpenRefundsReturns(Kit().HostView(), Profile()); });
    }
};

TEST_F(LRefundsReturnsTest, CustomersInCreditComeFirst) {
    Open([&](UserSteps& dialog) {
        Strings customers;
        for (int row = 0; row < dialog.Rows(kLRefundsReturnsIdList); ++row)
            customers.push_back(dialog.Cell(kLRefundsReturnsIdList, row, 0));
        // Credits come first, the larger one leading (-5,000 before -3,000), then the customers
        // not in credit. The letters in the names are deliberately out of sequence here, so a list
        // sorted by name would fail.
        EXPECT_EQ(customers, (Strings{"E 大口", "A 返金", "D 最近", "B 古い", "C 新規"}));
        const int row = RowOf(dialog, "A 返金");
        EXPECT_EQ(dialog.Cell(kLRefundsReturnsIdList, row, kLRefundsReturnsColBalance),
                  "-￥3,000 ");
        // The date is not in the customer record: it belongs to invoice 20001, which the record
        // names in LastInvoice.
        EXPECT_EQ(dialog.Cell(kLRefundsReturnsIdList, row, kLRefundsReturnsColInvoiceDate),
                  "2026-03-01");
        EXPECT_FALSE(dialog.Visible(kCmOk));
    });
}

// Each customer: which ways are open, and what a click on each closed one says: an alert
// (its text), a bubble (the control it points at and its text), or nothing.
TEST_F(LRefundsReturnsTest, ClosedWaysExplainThemselves) {
    // Either alert is set, with bubbleId 0 and a null bubble, or alert is null and the two bubble
    // fields say what is expected.
    struct Explained {
        int button;
        const char* alert;
        int bubbleId;
        const char* bubble;
    };
    struct Case {
        const char* customer;
        bool adjust, credit, refund;
        std::vector<Explained> clicks;
    };
    // The case without a customer must stay first, because later cases select a row and nothing
    // clears the selection again. For a closed refund the bubble points at a way that is open:
    // adjusting for D 最近, the credit note for B 古い and C 新規, whose adjusting is closed too.
    const Case cases[] = {
        {nullptr,
         false,
         false,
         false,
         {{kLRefundsReturnsIdAdjustInvoice, nullptr, kLRefundsReturnsIdList, kChooseCustomer},
          {kLRefundsReturnsIdCreditNote, nullptr, kLRefundsReturnsIdList, kChooseCustomer},
          {kLRefundsReturnsIdRefund, nullptr, kLRefundsReturnsIdList, kChooseCustomer}}},
        {"E 大口",
         false,
         true,
         true,
         {{kLRefundsReturnsIdAdjustInvoice, kNoOpenInvoice, 0, nullptr}}},
        {"A 返金", true, true, true, {}},
        {"D 最近",
         true,
         true,
         false,
         {{kLRefundsReturnsIdRefund, nullptr, kLRefundsReturnsIdAdjustInvoice, kNothingToRefund}}},
        {"B 古い",
         false,
         true,
         false,
         {{kLRefundsReturnsIdAdjustInvoice, kNoOpenInvoice, 0, nullptr},
          {kLRefundsReturnsIdRefund, nullptr, kLRefundsReturnsIdCreditNote, kNothingToRefund}}},
        {"C 新規",
         false,
         true,
         false,
         {{kLRefundsReturnsIdRefund, nullptr, kLRefundsReturnsIdCreditNote, kNothingToRefund}}},
    };
    // Queues one OK for each alert before the dialog runs, here two with the same text, for E 大口
    // and B 古い.
    for (const Case& c : cases)
        for (const Explained& click : c.clicks)
            if (click.alert)
                Kit().Answer(click.alert, "OK");
    Open([&](UserSteps& dialog) {
        for (const Case& c : cases) {
            const std::string name = c.customer ? c.customer : "(none)";
            if (c.customer)
                dialog.SelectRows(kLRefundsReturnsIdList, {RowOf(dialog, c.customer)});
            EXPECT_EQ(dialog.Enabled(kLRefundsReturnsIdAdjustInvoice), c.adjust) << name;
            EXPECT_EQ(dialog.Enabled(kLRefundsReturnsIdCreditNote), c.credit) << name;
            EXPECT_EQ(dialog.Enabled(kLRefundsReturnsIdRefund), c.refund) << name;
            for (const Explained& click : c.clicks) {
                // Counted before the click, so that an alert shows as exactly one more question
                // and a bubble as none.
                const size_t asked = Kit().Questions().size();
                ClickClosed(dialog, click.button);
                if (click.alert) {
                    ASSERT_EQ(Kit().Questions().size(), asked + 1) << name << click.button;
                    EXPECT_EQ(Kit().Questions().back().caption, "警告");
                    // An alert case has no bubble to compare.
                    continue;
                }
                EXPECT_EQ(Kit().Questions().size(), asked) << name << click.button;
                ASSERT_FALSE(Kit().Bubbles().empty()) << name << click.button;
                EXPECT_EQ(Kit().Bubbles().back().id, click.bubbleId) << name << click.button;
                EXPECT_EQ(Kit().Bubbles().back().text, click.bubble) << name << click.button;
            }
        }
        // A click beside the buttons says nothing.
        const size_t bubbles = Kit().Bubbles().size();
        // The point lies in the top left corner of the dialog's own surface, which receives the
        // presses on closed buttons as well, so the dialog has to tell the two apart by position.
        QTest::mouseClick(dialog.Window().hWindow, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        Kit().AfterStep();
        EXPECT_EQ(Kit().Bubbles().size(), bubbles);
    });
}

// A customer with one invoice: the invoice editor opens on it at once; closed without
// recording, the dialog stays.
TEST_F(LRefundsReturnsTest, AdjustInvoiceOpensTheOnlyInvoice) {
    // Registered before the dialog opens, since the editor appears while the button press below is
    // still being handled.
    Kit().When("請求書を編集 [20003]", [&](UserSteps& editor) {
        EXPECT_EQ(editor.Text(108), "D 最近");
        editor.Press(kCmCancel);
    });
    Open([&](UserSteps& dialog) {
        dialog.SelectRows(kLRefundsReturnsIdList, {RowOf(dialog, "D 最近")});
        dialog.Press(kLRefundsReturnsIdAdjustInvoice);
        EXPECT_TRUE(dialog.IsOpen());
    });
}

// The customers' names and the dates show whole, the dialog growing for a long name; a name
// wider than the screen is the only text cut, in a dialog that stays on the screen.
TEST_F(LRefundsReturnsTest, NamesAndDatesShowWhole) {
    const struct {
        std::string name;
        bool fits;
    } cases[] = {
        {"鈴木工業株式会社 東日本営業本部", true},
        {std::string(3, 'W') + std::string(120, 'M'), false},
    };
    for (const auto& c : cases) {
        MakeCustomer(c.name.c_str(), "-2000", "2026-12-17", "20009");
        MakeInvoice("20009", c.name.c_str(), "2026-12-17");
        Open([&](UserSteps& dialog) {
            QWidget* top = dialog.Window().GetCocoaWindow();
            const std::vector<std::string> cuts = CutCellsIn(top);
            if (c.fits) {
                // The message is built only when the check fails, so front() is not called on an
                // empty list.
                EXPECT_TRUE(cuts.empty()) << cuts.front() << " width " << top->width();
                EXPECT_GT(top->width(), 624);
            } else {
                ASSERT_EQ(cuts.size(), 1u) << cuts.back();
                // The one cut text must be the name itself, which shows that the date beside it
                // stayed whole.
                EXPECT_NE(cuts[0].find(c.name), std::string::npos) << cuts[0];
                // The frame geometry includes the window's borders, so the whole window has to
                // fit, not just its contents.
                EXPECT_LE(top->frameGeometry().width(), ScreenWidthOf(top));
            }
        });
        // Removes this round's customer so that the next round lists only its own name beside the
        // five of the set-up.
        ASSERT_TRUE(List("Customers").Delete(c.name.c_str()));
    }
}

TEST_F(LRefundsReturnsTest, RefundsReturnsScreens) {
    // The long name makes the picture show the dialog in its widened form.
    MakeCustomer("鈴木工業株式会社 東日本営業本部", "-2000", "2026-12-17", "20009");
    MakeInvoice("20009", "鈴木工業株式会社 東日本営業本部", "2026-12-17");
    Open([&](UserSteps& dialog) {
        dialog.SelectRows(kLRefundsReturnsIdList, {RowOf(dialog, "D 最近")});
        // An empty path means no picture is wanted; the dialog is still opened and a row selected.
        const std::string path = ScreenshotPath("refunds_returns");
        if (!path.empty())
            dialog.Grab(path);
    });
}

} // namespace
} // namespace tallion_test
