#pragma once
// The fixture of the tests of the desktop's windows against other changes of their documents
// on one business: documents recorded as the editors record them, another session's claimed
// change or deletion, a claim held by another thread, the editors run on a stored document,
// their refusals answered, and the program's real message boxes grabbed.
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/desktop/LCreditNoteDialog.h"
#include "app/desktop/LQuoteDialog.h"
#include "tests/app/desktop/orders/OrderEditorTestSupport.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <semaphore>
#include <string>
#include <thread>

namespace tallion_test {

inline constexpr const char* kYamada = "山田商店";
inline constexpr const char* kOtherNotes = "ほかの利用者のメモ";

// The claim of a document held by another thread (another open of the claims' lock file)
// until the guard goes.
class ClaimHeldElsewhere {
public:
    ClaimHeldElsewhere(const LProfile& business, const char* list, const std::string& key)
        : m_thread([&business, list, key, this] {
              const LDocumentClaim claim(business, list, key.c_str());
              m_held = claim.IsHeld();
              m_ready.count_down();
              m_release.acquire();
          }) {
        m_ready.wait();
    }
    ~ClaimHeldElsewhere() {
        m_release.release();
        m_thread.join();
    }
    bool IsHeld() const { return m_held; }

private:
    std::latch m_ready{1};
    std::binary_semaphore m_release{0};
    bool m_held = false;
    std::thread m_thread;
};

class EditorClaimTest : public OrderEditorFixture {
protected:
    void SetUp() override {
        OrderEditorFixture::SetUp();
        for (const char* options : {"Quote", "CreditNote", "Payment"})
            SetOption(options, "FirstTimeUse", "0");
        MakeCustomer(kYamada);
        MakeItem("A", 10);
    }

    // A recorded document of the type: quantity × A at 1,000 for 山田商店 (+10 % tax), its
    // line described as the grid needs it.
    std::string RecordDocument(LQVDocumentType type, double quantity) {
        const std::string key = RecordAsEditorsDo(
            type, kYamada, "2026-03-10",
            {{.code = "A", .qty = quantity, .unit = 1000, .tax = "消費税", .rate = kOrdRate}});
        List(LQVGetDocumentLists(type).pszRecorded).Update(key.c_str(), [](LRecord& document) {
            document.SetString(LQVItemField(0, "Description"), "A");
            return true;
        });
        return key;
    }
    // Another session's claimed change of the stored document: its notes.
    static void ChangeElsewhere(const char* list, const std::string& key) {
        LProfile other;
        LDocumentClaim claim(other, list, key.c_str());
        ASSERT_TRUE(claim.IsHeld());
        LFileStoreListBase(other.GetDataStore(), list).Update(key.c_str(), [](LRecord& document) {
            document.SetString("Notes", kOtherNotes);
            return true;
        });
        ASSERT_TRUE(claim.Advance());
    }
    static void DeleteElsewhere(LQVDocumentType type, const std::string& key) {
        LProfile other;
        bool (*const deletions[])(LProfile&, const char*) = {LInvoiceDelete, LOrderDelete,
                                                             LQuoteDelete, LCreditNoteDelete};
        ASSERT_TRUE(deletions[type](other, key.c_str()));
    }
    // The customer's stored balance is what the documents give.
    void ExpectBalanceFromRecords() {
        LCustomer customer;
        ASSERT_TRUE(List("Customers").Open(customer, kYamada));
        long long balance = 0;
        ASSERT_TRUE(LCustomerCalculateBalance(Profile(), customer, false, balance));
        EXPECT_EQ(customer.GetInt64("Balance", 0), balance);
    }
    // The OK refused with the claim's message: the editor still open with its lines.
    void ExpectRefused(UserSteps& user, const LInvItemsList& grid, LClaimState state,
                       const char* kind) {
        const int lines = grid.GetItemCount();
        const std::string message = LClaimMessage(state, kind);
        Kit().Answer(message.substr(0, message.find("。")), "OK");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(grid.GetItemCount(), lines);
    }
    // The program's own message box that step shows, grabbed with the whole screen as name
    // (when screenshots are asked for) and answered with its first button.
    void GrabRealAlert(const std::string& name, const std::function<void()>& step) {
        LGuiSetQuestionAsker(nullptr);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                return; // not mapped yet
            poll.stop();
            if (const std::string path = ScreenshotPath(name); !path.empty()) {
                // The window manager maps the box a moment before its contents are drawn.
                box->repaint();
                for (int i = 0; i < 10; ++i)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QGuiApplication::primaryScreen()->grabWindow(0).save(path.c_str());
            }
            box->buttons().front()->click();
        });
        poll.start(10);
        step();
        LGuiSetQuestionAsker(&Kit());
    }
    // The total the open editor's totals box shows (RunEditor).
    std::string ShownTotal() const { return m_shownTotals->total.amount; }
    // The editor of the type on key, its steps taken with its grid; Cancel closes it after.
    void RunEditor(LQVDocumentType type, const std::string& key,
                   const std::function<void(UserSteps&, LInvItemsList&)>& steps) {
        const auto run = [&](auto& editor, const char* caption) {
            m_shownTotals = &editor.totalsBox;
            Kit().When(caption + key + "]", [&](UserSteps& user) {
                steps(user, editor.grid);
                if (user.IsOpen())
                    user.Press(kCmCancel);
            });
            Kit().Run([&] { return editor.Open(Kit().HostView()); });
        };
        switch (type) {
        case kLQVDocumentInvoice: {
            LInvoiceDialog editor(Profile(), key.c_str(), "", false, false, false, false);
            return run(editor, "請求書を編集 [");
        }
        case kLQVDocumentOrder: {
            LOrderDialog editor(Profile(), key.c_str(), "", false, false);
            return run(editor, "注文書を編集 [");
        }
        case kLQVDocumentQuote: {
            LQuoteDialog editor(Profile(), key.c_str(), "", false, false);
            return run(editor, "見積書編集 [");
        }
        case kLQVDocumentCreditNote: {
            LCreditNoteDialog editor(Profile(), key.c_str(), "", false, true);
            return run(editor, "貸方票を編集 [");
        }
        }
    }

private:
    const LSalesTotalDisplayControl* m_shownTotals = nullptr;
};

} // namespace tallion_test
