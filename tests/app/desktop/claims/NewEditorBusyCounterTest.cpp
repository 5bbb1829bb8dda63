// The document counters held by another process while the operator works at the desktop's
// window thread: a new invoice or order tells the busy text and opens no editor (and makes no
// draft); an order recorded meanwhile says why it was not recorded, keeps its lines and records
// once the counter is free.
#include "tests/app/desktop/claims/ClaimTestSupport.h"

#include "llib/gen/LFileUserWait.h"

#include <sys/file.h>

namespace tallion_test {
namespace {

class NewEditorBusyCounterTest : public EditorClaimTest {
protected:
    // The counter's record file, held by a child process as a writer of it holds it.
    std::unique_ptr<LockHeldByChild> HoldCounter(const char* optionRecord) {
        return std::make_unique<LockHeldByChild>(
            SharedFolder() + "/" + kLListMisc + "/" + optionRecord + ".dat", LOCK_EX);
    }

    // As the desktop's window thread waits.
    const LFileUserWaitScope m_userWaits;
};

TEST_F(NewEditorBusyCounterTest, ANewDocumentTellsBusyAndOpensNoEditor) {
    struct Row {
        const char* counter;
        const char* drafts;
        std::function<bool()> open;
    };
    const Row rows[] = {
        {kLInvoiceOptionsRecord, kLListInvoicesDrafts,
         [&] {
             LInvoiceDialog dialog(Profile(), "", "", false, false, false, false);
             return dialog.Open(Kit().HostView());
         }},
        {kLOrderOptionsRecord, kLListOrdersDrafts,
         [&] {
             LOrderDialog dialog(Profile(), "", "", false, false);
             return dialog.Open(Kit().HostView());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counter);
        const auto held = HoldCounter(row.counter);
        Kit().Answer(kLBusinessBusyText, "OK");
        EXPECT_FALSE(Kit().Run(row.open));
        EXPECT_TRUE(Kit().ShownWindows().empty());
        EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), row.drafts).empty());
    }
}

TEST_F(NewEditorBusyCounterTest, AnOrderRecordedWhileItsCounterIsHeldSaysBusyAndKeepsItsLines) {
    LOrderDialog dialog(Profile(), "", "", false, false);
    EXPECT_TRUE(RunOrderEditor(dialog, kOrdNewCaption, [&](UserSteps& user) {
        TypeCustomerAndLine(dialog, user, kYamada);
        {
            const auto held = HoldCounter(kLOrderOptionsRecord);
            const std::string busy = LClaimMessage(LClaimState::kBusy, "注文書");
            Kit().Answer(busy.substr(0, busy.find("。")), "OK");
            user.Press(kCmOk);
            EXPECT_TRUE(user.IsOpen());
            EXPECT_EQ(dialog.grid.GetItemCount(), 1);
            EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), kLListOrders).empty());
        }
        user.Press(kCmOk);
        EXPECT_FALSE(user.IsOpen());
    }));
    const std::vector<std::string> orders = StoredRecord::Keys(SharedFolder(), kLListOrders);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(Stored(kLListOrders, orders[0]).Get("Total"), "2200");
    EXPECT_EQ(Stored(kLListOrders, orders[0]).Get("Customer"), kYamada);
}

} // namespace
} // namespace tallion_test
