// The payment and refund dialog driven by the kit: a new payment spread and edited by hand,
// a stored payment edited without a change, with another amount and with another
// customer, the refund limit, the first record-action question and an invoice changed by
// another user meanwhile; each checked in the stored records.
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LPaymentRecording.h"
#include "app/data/LTypedAmount.h"
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListTables.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "llib/qt/LDialogMenu.h"
#include "tests/app/data/LStoredFiguresCheck.h"
#include "tests/app/desktop/payments/PaymentTestSupport.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tallion_test::PaymentTest;
using tallion_test::StoredRecord;
using tallion_test::UserSteps;

constexpr int kOpenColumn = 5;
constexpr int kAppliedColumn = 6;

std::vector<std::string> PaymentKeys(const std::string& folder) {
    return StoredRecord::Keys(folder, "Payments");
}

// Typed with full-width digits and separators, the amount is spread earliest due first; a
// cell set by hand keeps its value and the others are served in priority order.
TEST_F(PaymentTest, NewPaymentSpreadAndOneCellEdited) {
    PassFirstUse();
    char key[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunPayment(key, "A", "", false, [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdPaymentAmount), "￥7,000");
        EXPECT_EQ(user.Rows(kIdPaymentInvoices), 3);
        user.Type(kIdPaymentAmount, "￥５，０００");
        user.Focus(kIdPaymentMethod);
        EXPECT_EQ(user.Text(kIdPaymentAmount), "￥5,000");
        EXPECT_EQ(user.Cell(kIdPaymentInvoices, 0, kAppliedColumn), "￥2,000");
        EXPECT_EQ(user.Cell(kIdPaymentInvoices, 1, kAppliedColumn), "￥2,000");
        EXPECT_EQ(user.Cell(kIdPaymentInvoices, 2, kAppliedColumn), "￥1,000");
        user.EditCell(kIdPaymentInvoices, 2, kAppliedColumn, "3,000");
        EXPECT_EQ(user.Cell(kIdPaymentInvoices, 0, kAppliedColumn), "￥2,000");
        EXPECT_EQ(user.Cell(kIdPaymentInvoices, 1, kAppliedColumn), "");
        EXPECT_EQ(user.Cell(kIdPaymentInvoices, 2, kAppliedColumn), "￥3,000");
        EXPECT_EQ(user.Text(kIdPaymentAmountLeft), "未割当額：￥0");
        EXPECT_EQ(user.Text(kCmOk), kPaymentRecordOnlyText);
        user.Press(kCmOk);
    }));
    ASSERT_EQ(PaymentKeys(SharedFolder()), std::vector<std::string>{key});
    const StoredRecord payment = Stored("Payments", key);
    EXPECT_EQ(payment.Get("Amount"), "5000");
    EXPECT_EQ(payment.Get("Customer"), "A");
    EXPECT_EQ(payment.Get("IsRefund"), "0");
    EXPECT_EQ(payment.Get("Date"), "2026-03-13");
    EXPECT_EQ(payment.Get("InvoiceNumber"), "I1,I3");
    EXPECT_EQ(payment.Get("InvoiceAmounts"), "\"2000\",\"3000\"");
    EXPECT_EQ(Paid("I1"), "2000");
    EXPECT_EQ(Paid("I2"), "0");
    EXPECT_EQ(Paid("I3"), "3000");
    EXPECT_EQ(Balance("A"), "2000");
    EXPECT_EQ(Stored("Customers", "A").Get("Active"), "1");
    EXPECT_EQ(Stored("Misc", "Payment").Get("PreferredRecordAction"), "0");
}

// Opened for an invoice, each amount typed and left with Tab lands on that invoice up to
// what it owes, then on the others in priority order; the label beside the list says what
// is left over. Enter records the amount typed last, where the rows show it.
TEST_F(PaymentTest, TypedAmountsFillTheGivenInvoiceFirstByKeys) {
    PassFirstUse();
    char key[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunPayment(key, "A", "I2", false, [&](UserSteps& user) {
        ASSERT_EQ(user.Cell(kIdPaymentInvoices, 1, 1), "I2");
        const struct {
            const char* typed;
            const char* rows[3]; // I1, I2, I3
            const char* left;
        } steps[] = {
            {"1000", {"", "￥1,000", ""}, "未割当額：￥0"},
            {"1500", {"", "￥1,500", ""}, "未割当額：￥0"},
            {"4500", {"￥2,000", "￥2,000", "￥500"}, "未割当額：￥0"},
            {"8000", {"￥2,000", "￥2,000", "￥3,000"}, "未割当額：￥1,000"},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.typed);
            user.Type(kIdPaymentAmount, step.typed);
            user.Key(Qt::Key_Tab);
            for (int row = 0; row < 3; ++row)
                EXPECT_EQ(user.Cell(kIdPaymentInvoices, row, kAppliedColumn), step.rows[row]);
            EXPECT_EQ(user.Text(kIdPaymentAmountLeft), step.left);
        }
        // Enter in the amount takes it and records, as Enter does in every other field.
        user.Type(kIdPaymentAmount, "1800");
        user.Key(Qt::Key_Return);
        EXPECT_FALSE(user.IsOpen());
    }));
    const StoredRecord payment = Stored("Payments", key);
    EXPECT_EQ(payment.Get("Amount"), "1800");
    EXPECT_EQ(payment.Get("InvoiceNumber"), "I2");
    EXPECT_EQ(Paid("I2"), "1800");
    EXPECT_EQ(Kit().Questions().size(), 0u);
}

// Text that is no amount, a negative one or one with decimals the yen cannot hold is
// refused at the field, as in every amount field, and changes neither the rows nor what OK
// or Enter may record; full-width digits, the half-width yen sign and trailing zeros are
// an amount.
TEST_F(PaymentTest, TextThatIsNoAmountIsRefused) {
    PassFirstUse();
    char key[kLFixedBufferSize] = {};
    EXPECT_FALSE(RunPayment(key, "A", "I2", false, [&](UserSteps& user) {
        const struct {
            const char* typed;
            const char* message;
        } refusals[] = {{"7万円", kPaymentAmountInvalid}, {"12abc", kPaymentAmountInvalid},
                        {"--5", kPaymentAmountInvalid},   {"1000.5", kLTypedAmountTooManyDecimals},
                        {"-500", kPaymentAmountNegative}, {"－５００", kPaymentAmountNegative}};
        for (const auto& refused : refusals) {
            SCOPED_TRACE(refused.typed);
            user.Type(kIdPaymentAmount, refused.typed);
            user.Key(Qt::Key_Tab);
            EXPECT_EQ(user.BubbleId(), kIdPaymentAmount);
            EXPECT_EQ(user.BubbleText(), refused.message);
            EXPECT_EQ(user.Text(kIdPaymentAmount), refused.typed);
            EXPECT_EQ(user.Cell(kIdPaymentInvoices, 1, kAppliedColumn), "￥2,000");
            user.Press(kCmOk);
            EXPECT_TRUE(user.IsOpen());
            EXPECT_EQ(user.BubbleText(), refused.message);
            user.Type(kIdPaymentAmount, refused.typed);
            user.Key(Qt::Key_Return);
            EXPECT_TRUE(user.IsOpen());
            EXPECT_EQ(user.BubbleText(), refused.message);
        }
        const struct {
            const char* typed;
            const char* shown;
        } amounts[] = {{"１２０", "￥120"}, {"¥1,200", "￥1,200"}, {"1000.00", "￥1,000"}};
        for (const auto& taken : amounts) {
            SCOPED_TRACE(taken.typed);
            user.Type(kIdPaymentAmount, taken.typed);
            user.Key(Qt::Key_Tab);
            EXPECT_EQ(user.Text(kIdPaymentAmount), taken.shown);
            EXPECT_EQ(user.Cell(kIdPaymentInvoices, 1, kAppliedColumn), taken.shown);
        }
        user.Press(kCmCancel);
    }));
    EXPECT_TRUE(PaymentKeys(SharedFolder()).empty());
    EXPECT_EQ(Paid("I2"), "0");
}

// An amount beyond what the invoices owe is recorded only once the user says so; a
// cancelled question leaves the dialog open and nothing written.
TEST_F(PaymentTest, AnUnallocatedAmountIsAskedAbout) {
    PassFirstUse();
    Kit().Answer("どの請求書にも割り当てられていません", "キャンセル");
    Kit().Answer("どの請求書にも割り当てられていません", kPaymentUnallocatedRecord);
    char key[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunPayment(key, "B", "", false, [&](UserSteps& user) {
        user.Type(kIdPaymentAmount, "2000");
        user.Key(Qt::Key_Tab);
        EXPECT_EQ(user.Text(kIdPaymentAmountLeft), "未割当額：￥500");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_TRUE(PaymentKeys(SharedFolder()).empty());
        user.Press(kCmOk);
    }));
    ASSERT_EQ(Kit().Questions().size(), 2u);
    EXPECT_EQ(Kit().Questions()[0].caption, kPaymentUnallocatedCaption);
    EXPECT_NE(Kit().Questions()[0].text.find("￥500"), std::string::npos);
    const StoredRecord payment = Stored("Payments", key);
    EXPECT_EQ(payment.Get("Amount"), "2000");
    EXPECT_EQ(payment.Get("InvoiceNumber"), "J1");
    EXPECT_EQ(Paid("J1"), "1500");
    EXPECT_EQ(Balance("B"), "-500");
}

// The refusals of a cell leave it and the others as they were.
TEST_F(PaymentTest, RefusedCellEdits) {
    PassFirstUse();
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"-5", "マイナスの金額での入金処理はできません。"},
        {"2,001", "請求金額より大きい金額で入金処理を行うことはできません。"},
        {"1.5", kLTypedAmountTooManyDecimals},
    };
    for (const Case& c : cases)
        Kit().Answer(c.message, "OK");
    char key[kLFixedBufferSize] = {};
    EXPECT_FALSE(RunPayment(key, "A", "", false, [&](UserSteps& user) {
        user.Type(kIdPaymentAmount, "1500");
        user.Focus(kIdPaymentMethod);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            user.EditCell(kIdPaymentInvoices, 0, kAppliedColumn, c.typed);
            EXPECT_EQ(user.Cell(kIdPaymentInvoices, 0, kAppliedColumn), "￥1,500");
        }
        user.Press(kCmCancel);
    }));
    EXPECT_TRUE(PaymentKeys(SharedFolder()).empty());
    EXPECT_EQ(Paid("I1"), "0");
}

// Opened from an invoice, the invoice is paid in full; a payment that could clear every
// invoice is refused until it does.
TEST_F(PaymentTest, GivenInvoiceAndTheClearEveryInvoiceRule) {
    PassFirstUse();
    char key[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunPayment(key, "A", "I2", false, [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdPaymentAmount), "￥2,000");
        user.Type(kIdPaymentAmount, "7000");
        user.Focus(kIdPaymentMethod);
        user.EditCell(kIdPaymentInvoices, 0, kAppliedColumn, "0");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(user.BubbleText(), kPaymentMustClearEveryInvoice);
        user.Type(kIdPaymentAmount, "2000");
        user.Focus(kIdPaymentMethod);
        user.Press(kCmOk);
    }));
    EXPECT_EQ(Stored("Payments", key).Get("InvoiceNumber"), "I2");
    EXPECT_EQ(Paid("I2"), "2000");
    EXPECT_EQ(Balance("A"), "5000");
}

TEST_F(PaymentTest, EditingWithoutAChangeWritesNothingNew) {
    PassFirstUse();
    MakeStoredPayment();
    char key[kLFixedBufferSize] = "PAY";
    EXPECT_TRUE(RunPayment(key, "", "", false, [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdPaymentAmount), "￥3,000");
        EXPECT_EQ(user.Cell(kIdPaymentInvoices, 0, kAppliedColumn), "￥1,000");
        EXPECT_EQ(user.Cell(kIdPaymentInvoices, 0, 1), "I2");
        user.Press(kCmOk);
    }));
    EXPECT_STREQ(key, "PAY");
    EXPECT_EQ(PaymentKeys(SharedFolder()), std::vector<std::string>{"PAY"});
    EXPECT_EQ(Stored("Payments", "PAY").Get("InvoiceAmounts"), "\"2000\",\"1000\"");
    EXPECT_EQ(Paid("I1"), "2000");
    EXPECT_EQ(Paid("I2"), "1000");
    EXPECT_EQ(Balance("A"), "4000");
}

// Its former shares come off its invoices and the new spread goes on.
TEST_F(PaymentTest, AChangedAmountIsSpreadAnew) {
    PassFirstUse();
    MakeStoredPayment();
    char key[kLFixedBufferSize] = "PAY";
    EXPECT_TRUE(RunPayment(key, "", "", false, [&](UserSteps& user) {
        user.Type(kIdPaymentAmount, "5000");
        user.Focus(kIdPaymentMethod);
        user.Press(kCmOk);
    }));
    EXPECT_EQ(PaymentKeys(SharedFolder()), std::vector<std::string>{"PAY"});
    const StoredRecord payment = Stored("Payments", "PAY");
    EXPECT_EQ(payment.Get("Amount"), "5000");
    EXPECT_EQ(payment.Get("InvoiceNumber"), "I2,I1,I3");
    EXPECT_EQ(Paid("I1"), "2000");
    EXPECT_EQ(Paid("I2"), "2000");
    EXPECT_EQ(Paid("I3"), "1000");
    EXPECT_EQ(Balance("A"), "2000");
}

// Another customer chosen in the list moves the record, not a second payment.
TEST_F(PaymentTest, AChangedCustomerMovesTheRecord) {
    PassFirstUse();
    MakeStoredPayment();
    char key[kLFixedBufferSize] = "PAY";
    EXPECT_TRUE(RunPayment(key, "", "", false, [&](UserSteps& user) {
        user.Choose(kIdPaymentCustomer, "B");
        EXPECT_EQ(user.Text(kIdPaymentAmount), "￥1,500");
        EXPECT_EQ(user.Rows(kIdPaymentInvoices), 1);
        user.Press(kCmOk);
    }));
    EXPECT_STREQ(key, "PAY");
    EXPECT_EQ(PaymentKeys(SharedFolder()), std::vector<std::string>{"PAY"});
    const StoredRecord payment = Stored("Payments", "PAY");
    EXPECT_EQ(payment.Get("Customer"), "B");
    EXPECT_EQ(payment.Get("Amount"), "1500");
    EXPECT_EQ(payment.Get("InvoiceNumber"), "J1");
    EXPECT_EQ(Paid("I1"), "0");
    EXPECT_EQ(Paid("I2"), "0");
    EXPECT_EQ(Paid("J1"), "1500");
    EXPECT_EQ(Balance("A"), "7000");
    EXPECT_EQ(Balance("B"), "0");
}

// A stored payment whose lists differ in length, with an amount that does not parse and an
// invoice that is gone, opens with every invoice of the customer and records cleanly.
TEST_F(PaymentTest, ALopsidedStoredPaymentOpensAndRecords) {
    PassFirstUse();
    MakeInvoice("I1", "A", "2026-01-10", 2000, 1000);
    MakeRecord("Payments", "ODD",
               {{"Customer", "A"},
                {"Amount", "1000"},
                {"IsRefund", "0"},
                {"InvoiceNumber", "I1,GONE,I2"},
                {"InvoiceAmounts", "\"1000\",\"x\""}});
    char key[kLFixedBufferSize] = "ODD";
    EXPECT_TRUE(RunPayment(key, "", "", false, [&](UserSteps& user) {
        EXPECT_EQ(user.Rows(kIdPaymentInvoices), 3);
        user.Type(kIdPaymentAmount, "3000");
        user.Focus(kIdPaymentMethod);
        user.Press(kCmOk);
    }));
    EXPECT_EQ(Stored("Payments", "ODD").Get("InvoiceNumber"), "I1,I2");
    EXPECT_EQ(Paid("I1"), "2000");
    EXPECT_EQ(Paid("I2"), "1000");
}

// A row of the invoice list: its key, what it owes and its share.
struct ShownRow {
    const char* key;
    const char* open;
    const char* applied;
};
struct ChangedMeanwhile {
    const char* name;
    void (*elsewhere)(LProfile& other);
    const char* refusal;
    std::vector<ShownRow> rows;
    const char* invoiceNumbers;
    const char* invoiceAmounts;
    const char* balance;
};
void PrintTo(const ChangedMeanwhile& c, std::ostream* out) {
    *out << c.name;
}

void PayFiveHundredOnI1(LProfile& other) {
    LPaymentRecordEntry entry;
    entry.date = "2026-03-12";
    entry.customer = "A";
    entry.method = "現金";
    entry.amount = 500;
    entry.invoices.push_back({"I1"});
    const auto settle = [](LPaymentPlan& plan) { plan.Set("I1", 500); };
    EXPECT_EQ(
        LPaymentRecord(other, entry, settle,
                       [&](const char* customer) { LPaymentRetotalQuietly(other, customer); }),
        LPaymentRecordResult::kSavedAndMoved);
}

void DeleteI2(LProfile& other) {
    EXPECT_TRUE(LInvoiceDelete(other, "I2"));
}

class PaymentChangedMeanwhileTest : public PaymentTest,
                                    public testing::WithParamInterface<ChangedMeanwhile> {};

// Another user pays or deletes one of the invoices while the dialog shows them: OK records
// nothing and says so, the dialog shows the invoices as they are now with the amount shared
// out again and the rest of the form as typed, and the next OK records.
TEST_P(PaymentChangedMeanwhileTest, TheInvoicesAreShownAnewAndTheNextOkRecords) {
    const ChangedMeanwhile& c = GetParam();
    PassFirstUse();
    // Its credit has no document behind it, which the figures' check would count.
    List("Customers").Delete("C");
    // B's oldest due date as recording its invoice would have left it.
    LCustomerUpdateOldestDueDate(Profile(), "B");
    Kit().Answer(c.refusal, "OK");
    char key[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunPayment(key, "A", "", false, [&](UserSteps& user) {
        user.SetDate(kIdPaymentDate, 2026, 3, 11);
        user.Type(kIdPaymentAmount, "5000");
        user.Choose(kIdPaymentMethod, "銀行振込み");
        user.Type(kIdPaymentReference, "振込 0077");
        EXPECT_EQ(user.Cell(kIdPaymentInvoices, 2, kAppliedColumn), "￥1,000");
        {
            LProfile other;
            c.elsewhere(other);
        }
        const std::vector<std::string> before = PaymentKeys(SharedFolder());
        user.Press(kCmOk);
        ASSERT_TRUE(user.IsOpen());
        EXPECT_EQ(PaymentKeys(SharedFolder()), before);
        ASSERT_EQ(user.Rows(kIdPaymentInvoices), static_cast<int>(c.rows.size()));
        for (int row = 0; row < user.Rows(kIdPaymentInvoices); ++row) {
            EXPECT_EQ(user.Cell(kIdPaymentInvoices, row, 1), c.rows[row].key);
            EXPECT_EQ(user.Cell(kIdPaymentInvoices, row, kOpenColumn), c.rows[row].open);
            EXPECT_EQ(user.Cell(kIdPaymentInvoices, row, kAppliedColumn), c.rows[row].applied);
        }
        EXPECT_EQ(user.Text(kIdPaymentAmount), "￥5,000");
        EXPECT_EQ(user.Text(kIdPaymentMethod), "銀行振込み");
        EXPECT_EQ(user.Text(kIdPaymentReference), "振込 0077");
        EXPECT_EQ(user.Text(kIdPaymentCustomer), "A");
        EXPECT_EQ(user.Text(kIdPaymentAmountLeft), "未割当額：￥0");
        Grab(user, (std::string("payment_refused_") + c.name).c_str());
        user.Press(kCmOk);
    }));
    ASSERT_EQ(Kit().Questions().size(), 1u);
    EXPECT_EQ(Kit().Questions()[0].text, std::string(c.refusal) + kPaymentInvoicesShownAnew);
    const StoredRecord payment = Stored("Payments", key);
    EXPECT_EQ(payment.Get("Amount"), "5000");
    EXPECT_EQ(payment.Get("Date"), "2026-03-11");
    EXPECT_EQ(payment.Get("PaymentMethod"), "銀行振込み");
    EXPECT_EQ(payment.Get("PayRefNumber"), "振込 0077");
    EXPECT_EQ(payment.Get("InvoiceNumber"), c.invoiceNumbers);
    EXPECT_EQ(payment.Get("InvoiceAmounts"), c.invoiceAmounts);
    EXPECT_EQ(Balance("A"), c.balance);
    tallion_test::ExpectStoredFiguresFromRecords(Profile());
}

INSTANTIATE_TEST_SUITE_P(
    Invoices, PaymentChangedMeanwhileTest,
    testing::Values(
        ChangedMeanwhile{"paid",
                         PayFiveHundredOnI1,
                         "請求書「I1」は、表示した後にほかのユーザーが変更しました。入金は記録"
                         "されていません。割り当てを確認してから、もう一度記録してください。",
                         {{"I1", "￥1,500", "￥1,500"},
                          {"I2", "￥2,000", "￥2,000"},
                          {"I3", "￥3,000", "￥1,500"}},
                         "I1,I2,I3",
                         "\"1500\",\"2000\",\"1500\"",
                         "1500"},
        ChangedMeanwhile{"deleted",
                         DeleteI2,
                         "請求書「I2」は、表示した後にほかのユーザーが削除しました。入金は記録"
                         "されていません。",
                         {{"I1", "￥2,000", "￥2,000"}, {"I3", "￥3,000", "￥3,000"}},
                         "I1,I3",
                         "\"2000\",\"3000\"",
                         "0"}),
    [](const testing::TestParamInfo<ChangedMeanwhile>& info) { return info.param.name; });

// A customer in credit by 5,000 can be refunded 5,000, not 5,001.
TEST_F(PaymentTest, TheRefundLimit) {
    PassFirstUse();
    char key[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunPayment(key, "C", "", true, [&](UserSteps& user) {
        EXPECT_FALSE(user.Visible(kIdPaymentInvoices));
        EXPECT_EQ(user.Text(kIdPaymentAmount), "￥5,000");
        user.Type(kIdPaymentAmount, "5001");
        user.Focus(kIdPaymentMethod);
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(user.BubbleText(),
                  "返金額をオリジナルの請求額（￥5,000）より低い額で入力してください。");
        user.Type(kIdPaymentAmount, "5000");
        user.Focus(kIdPaymentMethod);
        user.Press(kCmOk);
    }));
    const StoredRecord refund = Stored("Payments", key);
    EXPECT_EQ(refund.Get("IsRefund"), "1");
    EXPECT_EQ(refund.Get("Amount"), "5000");
    EXPECT_EQ(Balance("C"), "0");
}

// The first recording asks for the record action once; record only is remembered.
TEST_F(PaymentTest, TheFirstRecordingAsksForTheRecordAction) {
    char key[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunPayment(key, "B", "", false, [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kCmOk), kPaymentRecordSelectText);
        Kit().When("記録オプション", [&](UserSteps& menu) {
            QWidget* link = menu.Control(kIdDialogMenuFirstLink);
            ASSERT_TRUE(link);
            QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
            Kit().AfterStep();
        });
        user.Press(kCmOk);
    }));
    EXPECT_EQ(Stored("Misc", "Payment").Get("FirstTimeUse"), "0");
    EXPECT_EQ(Stored("Misc", "Payment").Get("PreferredRecordAction"), "0");
    EXPECT_EQ(Stored("Payments", key).Get("InvoiceNumber"), "J1");
    EXPECT_EQ(Balance("B"), "0");
}

// The invoice list's payment command pays the selected invoice in full; a draft is refused.
TEST_F(PaymentTest, TheInvoiceListPaysTheSelectedInvoice) {
    PassFirstUse();
    MakeRecord("InvoicesDrafts", "DFT1",
               {{"Customer", "A"}, {"Date", "2026-03-10"}, {"Total", "800"}});
    Kit().Answer("下書きの請求書に入金処理を行うことはできません。", "OK");
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        list.Choose(kLListIdType, "全て");
        for (const char* key : {"DFT1", "I2"}) {
            int row = 0;
            while (row < list.Rows(kLInvoiceListView) &&
                   list.Cell(kLInvoiceListView, row, kLInvoiceListColNumber) != key)
                ++row;
            list.SelectRows(kLInvoiceListView, {row});
            if (strcmp(key, "I2") == 0)
                Kit().When(kDlgGendlgPAYMENTCaption, [](UserSteps& payment) {
                    EXPECT_EQ(payment.Text(kIdPaymentCustomer), "A");
                    EXPECT_EQ(payment.Text(kIdPaymentAmount), "￥2,000");
                    payment.Press(kCmOk);
                });
            list.Window().SendCommand(kLInvoiceListCmPayment);
        }
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
    EXPECT_EQ(Paid("I2"), "2000");
    EXPECT_EQ(Balance("A"), "5000");
}

} // namespace
