// Fewer currency digits cut a recorded document's total; each editor opened on it and saved
// untouched keeps what the change stored, and the customer's balance with it.
#include "tests/app/desktop/claims/ClaimTestSupport.h"

#include "app/data/ProcessChangeCurrencyFormat.h"

namespace tallion_test {
namespace {

// At two digits 7 × ¥2.50 and 1 × ¥1,234.567 with 10 % come to ¥1,377.28; at none the
// change stores ¥1,377, where the same lines computed anew come to ¥1,378.
TEST_F(EditorClaimTest, EachEditorSavesALoweredDocumentUntouchedWithItsTotal) {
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
    for (const auto& [type, key] : documents) {
        SCOPED_TRACE(kinds[type]);
        const char* list = LQVGetDocumentLists(type).pszRecorded;
        EXPECT_EQ(Stored(list, key).Get("Total"), "1377");
        const char* customer = type == kLQVDocumentCreditNote ? "B" : kYamada;
        const std::string balance = Stored("Customers", customer).Get("Balance");
        RunEditor(type, key, [&](UserSteps& user, LInvItemsList&) {
            user.Press(kCmOk);
            EXPECT_FALSE(user.IsOpen());
        });
        EXPECT_EQ(Stored(list, key).Get("Total"), "1377");
        EXPECT_EQ(Stored("Customers", customer).Get("Balance"), balance);
        ExpectBalanceFromRecords();
    }
}

} // namespace
} // namespace tallion_test
