// The four editors on a stored document that another session changed or deleted while they
// were open: their saves write nothing and say why with the form kept; an editor that saved
// saves again; the messages on a real screen.
#include "tests/app/desktop/claims/ClaimTestSupport.h"

#include "app/data/ProcessChangeCurrencyFormat.h"

namespace tallion_test {
namespace {

// Every editor on a recorded document that another session changed or deleted while it
// was open: its OK writes nothing, says so and keeps the form; the document stays as the
// other session left it, or gone, and the balance and stock are what the documents give.
TEST_F(EditorClaimTest, EachEditorRefusesADocumentChangedOrDeletedMeanwhile) {
    const char* const kinds[] = {"請求書", "注文書", "見積書", "貸方票"};
    for (LQVDocumentType type :
         {kLQVDocumentInvoice, kLQVDocumentOrder, kLQVDocumentQuote, kLQVDocumentCreditNote}) {
        for (bool deleted : {false, true}) {
            SCOPED_TRACE(std::string(kinds[type]) + (deleted ? " deleted" : " changed"));
            const char* list = LQVGetDocumentLists(type).pszRecorded;
            const std::string key = RecordDocument(type, 2);
            const std::string stock = Stored("Items", "A").Get("Quantity");
            StoredRecord left;
            RunEditor(type, key, [&](UserSteps& user, LInvItemsList& grid) {
                AddGridLine(grid, "1", "A", "消費税", "1,000");
                if (deleted)
                    DeleteElsewhere(type, key);
                else
                    ChangeElsewhere(list, key);
                left = Stored(list, key);
                ExpectRefused(user, grid, deleted ? LClaimState::kGone : LClaimState::kChanged,
                              kinds[type]);
            });
            EXPECT_EQ(Stored(list, key).Dump(), left.Dump());
            EXPECT_EQ(StoredRecord::Keys(SharedFolder(), list).size(), deleted ? 0u : 1u);
            if (!deleted) {
                EXPECT_EQ(Stored(list, key).Get("Notes"), kOtherNotes);
            }
            // A deleted invoice or order gave its stock back; nothing else moved it.
            const bool stocked = type == kLQVDocumentInvoice || type == kLQVDocumentOrder;
            EXPECT_EQ(Stored("Items", "A").Get("Quantity"),
                      deleted && stocked ? "10.000000" : stock);
            ExpectBalanceFromRecords();
            if (!deleted)
                DeleteElsewhere(type, key);
        }
    }
}

// An editor that saved stays the document's editor: the order's 保存してプレビュー writes
// and puts the revision up, and its 記録 afterwards is not taken for someone else's change.
TEST_F(EditorClaimTest, AnEditorSavesAgainAfterItsOwnSave) {
    const std::string key = RecordDocument(kLQVDocumentOrder, 2);
    RunEditor(kLQVDocumentOrder, key, [&](UserSteps& user, LInvItemsList& grid) {
        AddGridLine(grid, "1", "A", "消費税", "1,000");
        Kit().When("プレビュー", [](UserSteps& preview) { preview.Key(Qt::Key_Escape); });
        user.Press(kIdOrdPreview);
        EXPECT_EQ(Stored("Orders", key).Get("Revision"), "1");
        AddGridLine(grid, "1", "A", "消費税", "1,000");
        user.Press(kCmOk);
        EXPECT_FALSE(user.IsOpen());
    });
    EXPECT_EQ(Stored("Orders", key).Get("Revision"), "2");
    EXPECT_EQ(Stored("Orders", key).Get("ItemCount"), "3");
}

// The messages on a real screen: a document changed meanwhile, the currency's digits changed
// meanwhile, a deletion that cannot start.
TEST_F(EditorClaimTest, RefusalScreens) {
    const std::string key = RecordDocument(kLQVDocumentInvoice, 2);
    RunEditor(kLQVDocumentInvoice, key, [&](UserSteps& user, LInvItemsList& grid) {
        AddGridLine(grid, "1", "A", "消費税", "1,000");
        ChangeElsewhere(kLListInvoices, key);
        GrabRealAlert("claim_changed", [&] { user.Press(kCmOk); });
        EXPECT_TRUE(user.IsOpen());
    });
    RunEditor(kLQVDocumentInvoice, key, [&](UserSteps& user, LInvItemsList& grid) {
        AddGridLine(grid, "1", "A", "消費税", "1,000");
        LProfile other;
        ProcessChangeCurrencyFormat job{&other, 0, 2, 0};
        LProcessInterfaceVoid quiet;
        ASSERT_EQ(Process(quiet, job), kLProcessDone);
        GrabRealAlert("claim_digits_changed", [&] { user.Press(kCmOk); });
        EXPECT_TRUE(user.IsOpen());
    });
    LInvoiceDialog editor(Profile(), "", "", false, false, false, false);
    Kit().When(kInvNewCaption, [&](UserSteps& user) {
        {
            ShortLockWaits shortWaits;
            const ClaimHeldElsewhere held(Profile(), kLListInvoicesDrafts, editor.GetInvoiceKey());
            GrabRealAlert("claim_busy", [&] { user.Press(kCmCancel); });
        }
        user.Press(kCmCancel);
    });
    Kit().Run([&] { return editor.Open(Kit().HostView()); });
}

} // namespace
} // namespace tallion_test
