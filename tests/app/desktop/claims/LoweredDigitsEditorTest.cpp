// Fewer currency digits cut a recorded document's total; each editor opened on it shows and,
// saved untouched, keeps what the change stored, and the customer's balance with it; a
// changed line shows and stores the total computed anew, in the digits the document is
// computed in, also once the currency has its digits back.
#include "tests/app/desktop/claims/ClaimTestSupport.h"

#include "app/data/LPaymentAllocation.h"
#include "app/data/ProcessChangeCurrencyFormat.h"

namespace tallion_test {
namespace {

class LoweredDigitsTest : public EditorClaimTest {
protected:
    struct Step {
        const char* qty; // the first line's quantity typed; null: nothing changed
        const char* shown;
        const char* stored;
        bool kept; // the amounts the change of digits stored are still kept
    };

    // At two digits, one document of each kind with 7 × ¥2.50 and 1 × ¥1,234.567 at 10 %,
    // the invoice paid in part; the currency's digits then changed to each of digits in
    // turn; then, for each step, each editor opened on its document, the step taken and
    // recorded.
    void ExpectEditorsStoreWhatTheyShow(const std::vector<int>& digits,
                                        const std::vector<Step>& steps) {
        SetOption("Options", "CurrencyDigits", "2");
        Profile().Reload();
        std::vector<std::pair<LQVDocumentType, std::string>> documents;
        for (LQVDocumentType type :
             {kLQVDocumentInvoice, kLQVDocumentOrder, kLQVDocumentQuote, kLQVDocumentCreditNote}) {
            // The credit note of another customer: the invoice editor offers to apply it
            // otherwise.
            const std::string key = RecordAsEditorsDo(
                type, CustomerOf(type), "2026-03-10",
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
        int from = 2;
        for (int to : digits) {
            ProcessChangeCurrencyFormat job{&Profile(), from, to, 0};
            LProcessInterfaceVoid quiet;
            ASSERT_EQ(Process(quiet, job), kLProcessDone);
            from = to;
        }
        // The invoice is paid in part: a save that changes its total asks first.
        {
            LPayment payment;
            List("Payments").CreateNewRecord(payment, ("P" + documents[0].second).c_str());
            payment.SetString("Customer", kYamada);
            payment.SetInt64("Amount", 100);
            ASSERT_TRUE(payment.Flush());
            LInvoice invoice;
            ASSERT_TRUE(LInvoiceOpen(Profile(), invoice, documents[0].second.c_str()));
            LPaymentApplyToInvoice(payment, invoice, 100, Profile(), false);
            ASSERT_TRUE(LCustomerChangeBalance(Profile(), kYamada, -100));
        }
        const char* const kinds[] = {"請求書", "注文書", "見積書", "貸方票"};
        for (const Step& step : steps)
            for (const auto& [type, key] : documents) {
                SCOPED_TRACE(std::string(kinds[type]) + (step.qty ? " changed" : " untouched"));
                const char* list = LQVGetDocumentLists(type).pszRecorded;
                const std::string balance = Stored("Customers", CustomerOf(type)).Get("Balance");
                std::string shown;
                RunEditor(type, key, [&](UserSteps& user, LInvItemsList& grid) {
                    if (step.qty)
                        UserSteps(Kit(), grid).EditCell(kIdItemsList, 0, kLInvCellQty, step.qty);
                    shown = ShownTotal();
                    if (step.qty && type == kLQVDocumentInvoice)
                        Kit().Answer("このまま作業を続けると合計額が変更されます。", "変更");
                    user.Press(kCmOk);
                    EXPECT_FALSE(user.IsOpen());
                });
                EXPECT_EQ(shown, step.shown);
                EXPECT_EQ(Stored(list, key).Get("Total"), step.stored);
                EXPECT_EQ(Stored(list, key).Get("KeptAmounts") != "(none)", step.kept);
                if (!step.qty) {
                    EXPECT_EQ(Stored("Customers", CustomerOf(type)).Get("Balance"), balance);
                }
                ExpectBalanceFromRecords();
            }
    }

private:
    static const char* CustomerOf(LQVDocumentType type) {
        return type == kLQVDocumentCreditNote ? "B" : kYamada;
    }
};

// At two digits 7 × ¥2.50 and 1 × ¥1,234.567 with 10 % come to ¥1,377.28; at none the
// change stores ¥1,377, where the same lines computed anew come to ¥1,378, and to ¥1,381
// with 8 × ¥2.50. Back at two digits the document is still computed in whole yen: ¥1,381.00
// with 8 × ¥2.50, never the ¥1,380.03 of the lines at two digits. Each editor stores what its
// box shows, and shows it again when opened on what it stored.
TEST_F(LoweredDigitsTest, EachEditorShowsAndSavesALoweredDocumentsTotalUntilALineChanges) {
    MakeCustomer("B");
    const Step toNone[] = {{nullptr, "￥1,377", "1377", true},
                           {"8", "￥1,381", "1381", false},
                           {nullptr, "￥1,381", "1381", false}};
    const Step backToTwo[] = {{nullptr, "￥1,377.00", "137700", true},
                              {"8", "￥1,381.00", "138100", false},
                              {nullptr, "￥1,381.00", "138100", false}};
    const struct {
        std::vector<int> digits; // the currency's digits changed from 2 to each in turn
        std::vector<Step> steps;
    } paths[] = {{{0}, {std::begin(toNone), std::end(toNone)}},
                 {{0, 2}, {std::begin(backToTwo), std::end(backToTwo)}}};
    for (const auto& path : paths) {
        SCOPED_TRACE("digits 2 to " + std::to_string(path.digits.back()) + " in " +
                     std::to_string(path.digits.size()) + " changes");
        ExpectEditorsStoreWhatTheyShow(path.digits, path.steps);
    }
}

} // namespace
} // namespace tallion_test
