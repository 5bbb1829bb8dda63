// Editing, paying and deleting the previewed document: the editor and the pages rendered
// again, the payment of what is still owed as it lies on disk, and the deletion by kind with
// the goods given back to the inventory link.
#include "app/desktop/LInvoicePayNow.h"
#include "app/desktop/LPayNowDlg.h"
#include "tests/app/desktop/previewrecord/PreviewRecordTestSupport.h"

namespace tallion_test {
namespace {

constexpr const char* kPayNowCaption = "入金方法を選択";

// The editor opens on the shown document, the pages are rendered again whatever it did, and
// an invoice's apply payment follows its paid state; a key that opens nothing opens no
// editor, which would start a new document instead.
TEST_F(PreviewRecordTest, EditRendersAgainAndSetsApplyPayment) {
    struct Case {
        const char* what;
        const char* kind;
        const char* key;
        std::string paid; // of invoice 10001
        const char* editor;
        std::vector<std::pair<int, bool>> enabled;
    } cases[] = {
        {"unpaid invoice", "請求書", "10001", "0", "請求書を編集 [10001]", {{1010, true}}},
        {"paid invoice", "請求書", "10001", "10000", "請求書を編集 [10001]", {{1010, false}}},
        {"recurring invoice", "Recurring Invoice", "RCR1", "0", "請求書を編集 [RCR1]", {}},
        {"unknown invoice", "請求書", "99999", "0", nullptr, {}},
        {"no key", "請求書", "", "0", nullptr, {}},
    };
    MakeDocument("InvoicesRecurring", "RCR1", "2026-03-10");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDocument("Invoices", "10001", "2026-03-10", {{"AmountPaid", c.paid}});
        const size_t shown = Kit().ShownWindows().size();
        if (c.editor)
            Kit().When(c.editor, [](UserSteps& editor) { editor.Press(kCmCancel); });
        RecordingPreviewHost host(Kit().HostView());
        Kit().Run([&] { LPreviewCmEdit(host, Profile(), c.kind, c.key); });
        EXPECT_EQ(Kit().ShownWindows().size() - shown, c.editor ? 1u : 0u);
        EXPECT_EQ(host.refreshes, 1);
        EXPECT_EQ(host.enabled, c.enabled);
        EXPECT_EQ(host.closes, 0);
    }
    EXPECT_TRUE(Keys("InvoicesDrafts").empty());
}

class PreviewPaymentTest : public PreviewRecordTest {
protected:
    // A payment of the customer applied to the invoices listed, with their amounts.
    void MakePayment(const char* key, long long amount, const char* invoices, const char* amounts) {
        MakeRecord("Payments", key,
                   {{"Customer", kPreviewCustomer},
                    {"Amount", std::to_string(amount)},
                    {"InvoiceNumber", invoices},
                    {"InvoiceAmounts", amounts}});
    }
    void Pay(const char* key, const DesktopKit::Script& steps) {
        if (steps)
            Kit().When(kPayNowCaption, steps);
        RecordingPreviewHost host(Kit().HostView());
        Kit().Run([&] { LPreviewCmApplyPayment(host, Profile(), "請求書", key); });
        EXPECT_EQ(host.refreshes, 0);
    }
};

// 2500 of 10000 paid (by a payment that also names an invoice that is not on file): the
// payment records the 7500 still owed, dated as the invoice, whatever amount was typed.
TEST_F(PreviewPaymentTest, RecordsWhatIsStillOwed) {
    MakePayment("P-1", 2600, "99999,10001", "\"100\",\"2500\"");
    MakeDocument("Invoices", "10001", "2026-03-10", {{"AmountPaid", "2500"}});
    Pay("10001", [](UserSteps& dialog) {
        EXPECT_EQ(dialog.Text(kIdPayNowAmount), "￥7,500");
        dialog.Tick(kIdPayNowCheque);
        dialog.Type(kIdPayNowChequeNumber, "0042");
        dialog.Type(kIdPayNowAmount, "1000");
        dialog.Press(kCmOk);
    });
    const std::string key = NewKey("Payments", {"P-1"});
    ASSERT_FALSE(key.empty());
    const StoredRecord payment = Stored("Payments", key);
    EXPECT_EQ(payment.Get("Amount"), "7500");
    EXPECT_EQ(payment.Get("Date"), "2026-03-10");
    EXPECT_EQ(payment.Get("PaymentMethod"), "小切手");
    EXPECT_EQ(payment.Get("PayRefNumber"), "0042");
    EXPECT_EQ(payment.Get("Customer"), kPreviewCustomer);
    EXPECT_EQ(payment.Get("InvoiceNumber"), "10001");
    EXPECT_EQ(Stored("Invoices", "10001").Get("AmountPaid"), "10000");
    EXPECT_EQ(Stored("Customers", kPreviewCustomer).Get("Balance"), "2500");
    EXPECT_EQ(Stored("Payments", "P-1").Get("InvoiceAmounts"), "\"100\",\"2500\"");
}

// Nothing is recorded for an invoice that owes nothing, before the dialog or once it closed
// (paid meanwhile elsewhere), for a cancel, a key that opens nothing or names no invoice of
// the kind, or a draft, which is refused with a message.
TEST_F(PreviewPaymentTest, NothingIsRecordedWhenNothingIsOwed) {
    struct Case {
        const char* what;
        const char* key;
        const char* list;
        std::string total, paid;
        bool dialog, paidMeanwhile, refused;
    } cases[] = {
        {"paid meanwhile", "10001", "Invoices", "10000", "0", true, true, false},
        {"cancelled", "10001", "Invoices", "10000", "0", true, false, false},
        {"already paid", "10001", "Invoices", "10000", "10000", false, false, false},
        {"zero total", "10001", "Invoices", "0", "0", false, false, false},
        {"unknown key", "99999", "Invoices", "10000", "0", false, false, false},
        {"draft", "DFT1", "InvoicesDrafts", "10000", "0", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& key : Keys("Payments"))
            List("Payments").Delete(key.c_str());
        MakeDocument(c.list, c.key == std::string("99999") ? "10001" : c.key, "2026-03-10",
                     {{"Total", c.total}, {"AmountPaid", c.paid}});
        const size_t asked = Kit().Questions().size();
        if (c.refused)
            Kit().Answer(kPayNowDraftRefused, "OK");
        Pay(c.key, c.dialog ? DesktopKit::Script([&](UserSteps& dialog) {
                if (!c.paidMeanwhile) {
                    dialog.Press(kCmCancel);
                    return;
                }
                MakePayment("P-9", 10000, "10001", "\"10000\"");
                LRecord invoice;
                ASSERT_TRUE(List("Invoices").Open(invoice, "10001"));
                invoice.SetString("AmountPaid", "10000");
                ASSERT_TRUE(invoice.Flush());
                dialog.Press(kCmOk);
            })
                            : DesktopKit::Script());
        EXPECT_EQ(Keys("Payments"),
                  c.paidMeanwhile ? std::vector<std::string>{"P-9"} : std::vector<std::string>{});
        EXPECT_EQ(Kit().Questions().size() - asked, c.refused ? 1u : 0u);
        EXPECT_EQ(Stored("Customers", kPreviewCustomer).Get("Balance"), "10000");
    }
    // An order's key that happens to name an invoice takes no payment for it.
    for (const std::string& key : Keys("Payments"))
        List("Payments").Delete(key.c_str());
    MakeDocument("Invoices", "10001", "2026-03-10");
    RecordingPreviewHost host(Kit().HostView());
    Kit().Run([&] { LPreviewCmApplyPayment(host, Profile(), "Order", "10001"); });
    EXPECT_TRUE(Keys("Payments").empty());
}

// Each kind asks its own question; the answer 削除 closes the window before the document
// goes, and with the inventory link on the goods of an invoice or an open order are queued
// and the window under the preview is told. An invoiced order's goods went with its invoice.
TEST_F(PreviewRecordTest, DeleteAsksClosesAndDeletesByKind) {
    SetOption("Options", "ClientEnabled", "1");
    struct Case {
        const char* kind;
        const char* list;
        const char* key;
        const char* question;
        std::string status;
        bool queued;
    } cases[] = {
        {"請求書", "Invoices", "10001", "選択した請求書を削除します。よろしいですか？", "", true},
        {"Order", "Orders", "20001", "選択した注文書を削除します。よろしいですか？", "0", true},
        {"Order", "Orders", "20001", "選択した注文書を削除します。よろしいですか？", "1", false},
        {"Quote", "Quotes", "30001", "選択した見積書を削除します。よろしいですか？", "", false},
        {"Recurring Invoice", "InvoicesRecurring", "RCR1",
         "選択した定期請求を削除します。よろしいですか？", "", false},
        {"Recurring Order", "OrdersRecurring", "RCR1",
         "選択した定期注文書を削除します。よろしいですか？", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.status);
        for (const std::string& key : Keys("SyncItems"))
            List("SyncItems").Delete(key.c_str());
        Kit().ClearHost();
        MakeDocument(c.list, c.key, "2026-03-10", {{"Status", c.status}});
        const std::string caption = std::string(c.kind) + "を削除しますか？";

        // Cancel keeps everything.
        Kit().Answer(c.question, "キャンセル");
        RecordingPreviewHost kept(Kit().HostView());
        Kit().Run([&] { LPreviewCmDelete(kept, Profile(), c.kind, c.key); });
        EXPECT_TRUE(List(c.list).TestRecordExists(c.key));
        EXPECT_EQ(kept.closes, 0);

        Kit().Answer(c.question, "削除");
        RecordingPreviewHost host(Kit().HostView());
        Kit().Run([&] { LPreviewCmDelete(host, Profile(), c.kind, c.key); });
        EXPECT_EQ(Kit().Questions().back().caption, caption);
        EXPECT_EQ(Kit().Questions().back().choices,
                  (std::vector<std::string>{"削除", "キャンセル"}));
        EXPECT_FALSE(List(c.list).TestRecordExists(c.key));
        EXPECT_EQ(host.closes, 1);
        const std::vector<std::string> queued = Keys("SyncItems");
        ASSERT_EQ(queued.size(), c.queued ? 1u : 0u);
        if (c.queued) {
            EXPECT_EQ(Stored("SyncItems", queued[0]).Get("Name"), "W");
            EXPECT_EQ(std::stod(Stored("SyncItems", queued[0]).Get("Qty")), 2.0);
        }
        EXPECT_EQ(Kit().HostCommands(), c.queued ? std::vector<int>{5555} : std::vector<int>{});
    }
}

// Without the inventory link nothing is queued; a key that opens nothing deletes nothing
// else, and a kind without records asks nothing.
TEST_F(PreviewRecordTest, DeleteQueuesNothingWithoutTheLinkOrDocument) {
    MakeDocument("Invoices", "10001", "2026-03-10");
    for (const char* key : {"10001", "99999"}) {
        Kit().Answer("選択した請求書を削除します。", "削除");
        RecordingPreviewHost host(Kit().HostView());
        Kit().Run([&] { LPreviewCmDelete(host, Profile(), "請求書", key); });
        EXPECT_EQ(host.closes, 1);
    }
    RecordingPreviewHost host(Kit().HostView());
    Kit().Run([&] { LPreviewCmDelete(host, Profile(), "Packing Slip", "10001"); });
    EXPECT_EQ(host.closes, 0);
    EXPECT_TRUE(Keys("Invoices").empty());
    EXPECT_TRUE(Keys("SyncItems").empty());
    EXPECT_TRUE(Kit().HostCommands().empty());
    EXPECT_EQ(Kit().Questions().size(), 2u);
}

} // namespace
} // namespace tallion_test
