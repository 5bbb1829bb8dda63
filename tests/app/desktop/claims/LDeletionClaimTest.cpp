// Deletions whose claim another change holds: the window says that the business is busy
// and deletes nothing; once the other change ended, the deletion goes through.
#include "tests/app/desktop/claims/ClaimTestSupport.h"

#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListTables.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "llib/gen/LUserSettings.h"

namespace tallion_test {
namespace {

// A deletion whose claim another change holds: the invoice list's delete and a new
// invoice's Cancel say that other changes keep the business busy and delete nothing; once
// the other change ended, they delete.
TEST_F(EditorClaimTest, ADeletionThatCannotHaveItsClaimSaysSo) {
    const std::string key = RecordDocument(kLQVDocumentInvoice, 2);
    LUserSettingSetString("Settings", kLDeleteInvoiceShowAgainKey, "1");
    const std::string busy(kLBusinessBusyText, strstr(kLBusinessBusyText, "。"));
    {
        ShortLockWaits shortWaits;
        const ClaimHeldElsewhere held(Profile(), kLListInvoices, key);
        ASSERT_TRUE(held.IsHeld());
        Kit().Answer(busy, "OK");
        Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
            list.SelectRows(kLInvoiceListView, {0});
            list.Key(Qt::Key_Backspace, Qt::ControlModifier);
            list.Key(Qt::Key_Escape);
        });
        Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
    }
    EXPECT_TRUE(Stored("Invoices", key).Exists());
    EXPECT_EQ(Stored("Items", "A").Get("Quantity"), "8.000000");

    LInvoiceDialog editor(Profile(), "", "", false, false, false, false);
    Kit().When(kInvNewCaption, [&](UserSteps& user) {
        const std::string draft = editor.GetInvoiceKey();
        {
            ShortLockWaits shortWaits;
            const ClaimHeldElsewhere held(Profile(), kLListInvoicesDrafts, draft);
            Kit().Answer(busy, "OK");
            user.Press(kCmCancel);
            EXPECT_TRUE(user.IsOpen());
            EXPECT_TRUE(Stored("InvoicesDrafts", draft).Exists());
        }
        user.Press(kCmCancel);
        EXPECT_FALSE(user.IsOpen());
        EXPECT_FALSE(Stored("InvoicesDrafts", draft).Exists());
    });
    Kit().Run([&] { return editor.Open(Kit().HostView()); });

    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kLInvoiceListView, {0});
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
    EXPECT_FALSE(Stored("Invoices", key).Exists());
    EXPECT_EQ(Stored("Items", "A").Get("Quantity"), "10.000000");
    ExpectBalanceFromRecords();
}

} // namespace
} // namespace tallion_test
