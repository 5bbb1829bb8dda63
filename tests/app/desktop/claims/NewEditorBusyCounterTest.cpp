// The document counters held by another process while the operator works at the desktop's
// window thread: a new document of every type tells the busy text and opens no editor (and
// makes no draft); a new order, quote or credit note recorded meanwhile says why it was not
// recorded, keeps its lines and records once the counter is free.
#include "tests/app/desktop/claims/ClaimTestSupport.h"

#include "llib/gen/LFileUserWait.h"

#include <sys/file.h>

namespace tallion_test {
namespace {

using EditorSteps = std::function<void(UserSteps&, LInvItemsList&)>;

class NewEditorBusyCounterTest : public EditorClaimTest {
protected:
    // The counter of the type's documents, its record file held by a child process as a
    // writer of it holds it.
    std::unique_ptr<LockHeldByChild> HoldCounter(LQVDocumentType type) {
        return std::make_unique<LockHeldByChild>(SharedFolder() + "/" + kLListMisc + "/" +
                                                     LQVGetDocumentLists(type).pszOptionRecord +
                                                     ".dat",
                                                 LOCK_EX);
    }

    // A new editor of the type; steps (when given) are taken in its window, and one left
    // open is cancelled, its lines thrown away. Answers what the editor's run answered.
    bool RunNewEditor(LQVDocumentType type, const EditorSteps& steps) {
        switch (type) {
        case kLQVDocumentInvoice: {
            LInvoiceDialog editor(Profile(), "", "", false, false, false, false);
            return RunNew(editor, "新規請求書", steps);
        }
        case kLQVDocumentOrder: {
            LOrderDialog editor(Profile(), "", "", false, false);
            return RunNew(editor, kOrdNewCaption, steps);
        }
        case kLQVDocumentQuote: {
            LQuoteDialog editor(Profile(), "", "", false, false);
            return RunNew(editor, "新規見積書", steps);
        }
        case kLQVDocumentCreditNote: {
            LCreditNoteDialog editor(Profile(), "", "", false, true);
            return RunNew(editor, "新規貸方票", steps);
        }
        }
        return false;
    }

    // As the desktop's window thread waits.
    const LFileUserWaitScope m_userWaits;

private:
    template <class Editor>
    bool RunNew(Editor& editor, const char* caption, const EditorSteps& steps) {
        if (steps)
            Kit().When(caption, [&](UserSteps& user) {
                steps(user, editor.grid);
                if (!user.IsOpen())
                    return;
                if (editor.grid.GetItemCount() > 0)
                    Kit().Answer("下書きとして保存しますか", "破棄");
                user.Press(kCmCancel);
            });
        return Kit().Run([&] { return editor.Open(Kit().HostView()); });
    }
};

TEST_F(NewEditorBusyCounterTest, ANewDocumentTellsBusyAndOpensNoEditor) {
    for (const LQVDocumentType type :
         {kLQVDocumentInvoice, kLQVDocumentOrder, kLQVDocumentQuote, kLQVDocumentCreditNote}) {
        SCOPED_TRACE(type);
        const auto held = HoldCounter(type);
        Kit().Answer(kLBusinessBusyText, "OK");
        EXPECT_FALSE(RunNewEditor(type, nullptr));
        EXPECT_TRUE(Kit().ShownWindows().empty());
        EXPECT_TRUE(
            StoredRecord::Keys(SharedFolder(), LQVGetDocumentLists(type).pszDrafts).empty());
    }
}

TEST_F(NewEditorBusyCounterTest, ADocumentRecordedWhileItsCounterIsHeldSaysBusyAndKeepsItsLines) {
    struct Row {
        LQVDocumentType type;
        const char* kindName;
        int customerControl;
    };
    const Row rows[] = {
        {kLQVDocumentOrder, "注文書", kIdOrdCustomer},
        {kLQVDocumentQuote, "見積書", kIdQuoCustomer},
        {kLQVDocumentCreditNote, "貸方票", kIdCrnCustomer},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kindName);
        const char* recorded = LQVGetDocumentLists(row.type).pszRecorded;
        EXPECT_TRUE(RunNewEditor(row.type, [&](UserSteps& user, LInvItemsList& grid) {
            user.Type(row.customerControl, kYamada);
            AddGridLine(grid, "2", "A", "消費税", "1,000");
            {
                const auto held = HoldCounter(row.type);
                ExpectRefused(user, grid, LClaimState::kBusy, row.kindName);
                EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), recorded).empty());
            }
            user.Press(kCmOk);
            EXPECT_FALSE(user.IsOpen());
        }));
        const std::vector<std::string> keys = StoredRecord::Keys(SharedFolder(), recorded);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(Stored(recorded, keys[0]).Get("Total"), "2200");
        EXPECT_EQ(Stored(recorded, keys[0]).Get("Customer"), kYamada);
    }
}

} // namespace
} // namespace tallion_test
