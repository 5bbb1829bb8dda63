// Fewer currency digits cut a recorded document's total; each editor opened on it shows and,
// saved untouched, keeps what the change stored, and the customer's balance with it; a
// changed line shows and stores the total computed anew.
#include "tests/app/desktop/claims/ClaimTestSupport.h"

#include "app/data/LPaymentAllocation.h"
#include "app/data/ProcessChangeCurrencyFormat.h"

namespace tallion_test {
namespace {

// At two digits 7 × ¥2.50 and 1 × ¥1,234.567 with 10 % come to ¥1,377.28; at none the
// change stores ¥1,377, where the same lines computed anew come to ¥1,378, and to ¥1,381
// with 8 × ¥2.50.
TEST_F(EditorClaimTest, EachEditorShowsAndSavesALoweredDocumentsTotalUntilALineChanges) {
    MakeCustomer("B");
    SetOption("Options", "CurrencyDigits", "2");
    Profile().Reload();
    const char* const kinds[] = {"請求書", "注文書", "見積書", "貸方票"};
    std::vector<std::pair<LQVDocumentType, std::string>> documents;
    for (LQVDocumentType type :
         {kLQVDocumentInvoice, kLQVDocumentOrder, kLQVDocumentQuote, kLQVDocumentCreditNote}) {
        // The credit note of another customer: the invoice editor offers to apply it otherwise.
        const char* customer = type == kLQVDocumentCreditNote ? "B" : kYamada;
        const std::string key = RecordAsEditorsDo(
            type, customer, "2026-03-10",
            {{.code = "A", .qty = 7, .unit = 250, .tax = "消費税", .rate = kOrdRate},
             {.code = "A",
              .qty = 1,
              .unit = 1234567,
              .tax = "消費税",
              .rate = kOrdRate,
              .digits = 3}});
        List(LQVGetDocumentLists(type).pszRecorded).Update(key.c_str(), [](LRecord& document) {
            document.SetString(LQVItemField(0, "Description"), "A");
            document.SetString(LQVItemField(1, "Description"), "A");
            return true;
        });
        documents.emplace_back(type, key);
    }
    ProcessChangeCurrencyFormat job{&Profile(), 2, 0, 0};
    LProcessInterfaceVoid quiet;
    ASSERT_EQ(Process(quiet, job), kLProcessDone);
    // The invoice is paid in part: a save that changes its total asks first.
    {
        LPayment payment;
        List("Payments").CreateNewRecord(payment, "P1");
        payment.SetString("Customer", kYamada);
        payment.SetInt64("Amount", 100);
        ASSERT_TRUE(payment.Flush());
        LInvoice invoice;
        ASSERT_TRUE(LInvoiceOpen(Profile(), invoice, documents[0].second.c_str()));
        LPaymentApplyToInvoice(payment, invoice, 100, Profile(), false);
        ASSERT_TRUE(LCustomerChangeBalance(Profile(), kYamada, -100));
    }
    // Opened untouched, the box shows the kept total, which saving keeps; with one line
    // changed (8 × ¥2.50), the recomputed one, which saving stores.
    const struct {
        const char* qty;
        const char* shown;
        const char* stored;
    } steps[] = {{nullptr, "￥1,377", "1377"}, {"8", "￥1,381", "1381"}};
    for (const auto& step : steps)
        for (const auto& [type, key] : documents) {
            SCOPED_TRACE(std::string(kinds[type]) + (step.qty ? " changed" : " untouched"));
            const char* list = LQVGetDocumentLists(type).pszRecorded;
            const char* customer = type == kLQVDocumentCreditNote ? "B" : kYamada;
            const std::string balance = Stored("Customers", customer).Get("Balance");
            RunEditor(type, key, [&](UserSteps& user, LInvItemsList& grid) {
                if (step.qty)
                    UserSteps(Kit(), grid).EditCell(kIdItemsList, 0, kLInvCellQty, step.qty);
                EXPECT_EQ(ShownTotal(), step.shown);
                if (step.qty && type == kLQVDocumentInvoice)
                    Kit().Answer("このまま作業を続けると合計額が変更されます。", "変更");
                user.Press(kCmOk);
                EXPECT_FALSE(user.IsOpen());
            });
            EXPECT_EQ(Stored(list, key).Get("Total"), step.stored);
            EXPECT_EQ(Stored(list, key).Get("KeptAmounts") == "(none)", step.qty != nullptr);
            if (!step.qty) {
                EXPECT_EQ(Stored("Customers", customer).Get("Balance"), balance);
            }
            ExpectBalanceFromRecords();
        }
}

} // namespace
} // namespace tallion_test
