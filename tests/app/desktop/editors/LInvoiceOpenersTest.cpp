// The invoice editor's openers: each runs the editor over the host window in its own mode,
// and once it recorded takes a payment or shows the preview as the record method asks;
// the preview's rule for plain recording by the installation's two switches.
#include "app/desktop/LInvoiceOpeners.h"

#include "app/desktop/LInvoiceDialog.h"
#include "app/desktop/LInvoiceRecordMethods.h"
#include "app/desktop/LPayNowDlg.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/desktop/editors/InvoiceEditorTestSupport.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

using tallion_test::InvoiceEditorFixture;
using tallion_test::kInvNewCaption;
using tallion_test::StoredRecord;
using tallion_test::UserSteps;

constexpr const char* kPayNowCaption = "入金方法を選択";
constexpr const char* kPreviewCaption = "プレビュー";
constexpr const char* kInvoiceKey = "900";
constexpr const char* kAlwaysPreview = "TALLIONShowPreviewV2onTALLIONShowPreviewOnceoff";
constexpr const char* kNeverPreview = "TALLIONShowPreviewV2offTALLIONShowPreviewOnceoff";

class InvoiceOpenersTest : public InvoiceEditorFixture {
protected:
    void SetUp() override {
        InvoiceEditorFixture::SetUp();
        MakeRecord("Customers", "山田商店", {{"Name", "山田商店"}, {"Balance", "10800"}});
        MakeRecord("Invoices", kInvoiceKey,
                   {{"Customer", "山田商店"},
                    {"Date", "2026-03-10"},
                    {"Total", "10800"},
                    {"AmountPaid", "0"}});
    }
    int PreviewCount() {
        const std::vector<std::string>& shown = Kit().ShownWindows();
        return int(std::count(shown.begin(), shown.end(), kPreviewCaption));
    }
    // The next preview is closed at once.
    void ClosePreview() {
        Kit().When(kPreviewCaption, [](UserSteps& preview) { preview.Key(Qt::Key_Escape); });
    }
    int PayNowCount() {
        const std::vector<std::string>& shown = Kit().ShownWindows();
        return int(std::count(shown.begin(), shown.end(), kPayNowCaption));
    }
    // Clicks the arrow of the record button and picks the method from its menu.
    void ChooseMethod(UserSteps& editor, const std::string& method) {
        Kit().Answer(method, method);
        QWidget* button = editor.Control(kCmOk);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {},
                          QPoint(button->width() - 4, button->height() / 2));
        Kit().AfterStep();
    }
    // The key of the one recorded invoice that is not the fixture's.
    std::string NewInvoice() const {
        std::vector<std::string> keys = StoredRecord::Keys(SharedFolder(), "Invoices");
        keys.erase(std::remove(keys.begin(), keys.end(), kInvoiceKey), keys.end());
        return keys.size() == 1 ? keys[0] : std::string();
    }
};

// After recording, by opener and method: the payment dialog on the recorded invoice, the
// invoice's preview (not built yet, so its message), or nothing.
TEST_F(InvoiceOpenersTest, AfterStepsByOpenerAndMethod) {
    enum Then { kNothing, kPayment, kPreview };
    struct Case {
        LInvoiceOpener opener;
        int method;
        bool fromPreview;
        const char* switches;
        Then then;
    } cases[] = {
        {LInvoiceOpener::kInvoice, kLInvoiceRecordAndPay, false, kNeverPreview, kPayment},
        {LInvoiceOpener::kInvoice, kLInvoiceRecord, false, kAlwaysPreview, kPreview},
        {LInvoiceOpener::kInvoice, kLInvoiceRecord, false, kNeverPreview, kNothing},
        {LInvoiceOpener::kInvoice, kLInvoiceRecordAndPreview, false, kNeverPreview, kPreview},
        {LInvoiceOpener::kInvoice, kLInvoiceRecordAndPreview, true, kAlwaysPreview, kNothing},
        {LInvoiceOpener::kInvoice, kLInvoiceRecordAndPrint, false, kAlwaysPreview, kNothing},
        {LInvoiceOpener::kInvoice, kLInvoiceSaveAsDraft, false, kAlwaysPreview, kNothing},
        {LInvoiceOpener::kNewRecurring, kLInvoiceRecordAndPay, false, kNeverPreview, kPayment},
        {LInvoiceOpener::kNewRecurring, kLInvoiceRecord, false, kNeverPreview, kPreview},
        {LInvoiceOpener::kNewRecurring, kLInvoiceSaveAsRecurring, false, kAlwaysPreview, kNothing},
        {LInvoiceOpener::kRecurring, kLInvoiceRecord, false, kNeverPreview, kPreview},
        {LInvoiceOpener::kRecurring, kLInvoiceRecordAndPreview, true, kAlwaysPreview, kNothing},
        {LInvoiceOpener::kRecurring, kLInvoiceRecordAndPay, false, kAlwaysPreview, kNothing},
        {LInvoiceOpener::kQuickSale, kLInvoiceRecordAndPay, false, kNeverPreview, kPayment},
        {LInvoiceOpener::kQuickSale, kLInvoiceRecordAndPrint, false, kNeverPreview, kPreview},
        {LInvoiceOpener::kQuickSale, kLInvoiceRecord, false, kNeverPreview, kPreview},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opener " << int(c.opener) << ", method " << c.method
                                        << (c.fromPreview ? ", from a preview" : ""));
        LUserSettingSetString("Software", "SVar", c.switches);
        const int previews = PreviewCount();
        const int payments = PayNowCount();
        if (c.then == kPayment)
            Kit().When(kPayNowCaption, [](UserSteps& payNow) {
                // The amount the recorded invoice still owes.
                EXPECT_EQ(payNow.Text(kIdPayNowAmount), "￥10,800");
                payNow.Press(kCmCancel);
            });
        if (c.then == kPreview)
            ClosePreview();
        Kit().Run([&] {
            LInvoiceRunAfterRecording(Kit().HostView(), Profile(), c.opener, c.method, kInvoiceKey,
                                      c.fromPreview);
        });
        EXPECT_EQ(PayNowCount() - payments, c.then == kPayment ? 1 : 0);
        EXPECT_EQ(PreviewCount() - previews, c.then == kPreview ? 1 : 0);
    }
    // Neither a cancelled payment nor a preview writes anything.
    EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "Payments").empty());
    EXPECT_FALSE(Stored("Invoices", kInvoiceKey).Has("InvLog"));
}

// Each opener runs the editor in its mode; a cancelled editor takes no after-step, leaves
// no draft, and the invoice opener then answers false while the recurring ones answer true.
TEST_F(InvoiceOpenersTest, OpenersRunTheEditorInTheirMode) {
    MakeRecord("InvoicesRecurring", "RCR1", {{"Customer", "山田商店"}, {"Total", "10800"}});
    struct Case {
        const char* what;
        std::function<bool()> open;
        std::string caption;
        const char* recordText;
        bool numberEnabled;
        bool answer;
    } cases[] = {
        {"a new invoice",
         [&] {
             return LOpenInvoiceDialog(Kit().HostView(), Profile(), "", "", false, false, false,
                                       false);
         },
         "新規請求書", "記録", true, false},
        {"a new recurring template",
         [&] { return LOpenNewRecurringInvoice(Kit().HostView(), Profile()); }, "新規請求書",
         "定期発行として保存", false, true},
        {"a recurring template",
         [&] { return LOpenRecurringInvoice(Kit().HostView(), Profile(), "RCR1", false); },
         "請求書を編集 [RCR1]", "定期発行として保存", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kit().When(c.caption, [&](UserSteps& editor) {
            EXPECT_EQ(editor.Text(kCmOk), c.recordText);
            EXPECT_EQ(editor.Enabled(kIdInvNumber), c.numberEnabled);
            editor.Press(kCmCancel);
        });
        EXPECT_EQ(Kit().Run(c.open), c.answer);
        EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "InvoicesDrafts").empty());
    }
    EXPECT_TRUE(Kit().Questions().empty());
    EXPECT_TRUE(Stored("InvoicesRecurring", "RCR1").Exists());
}

// The opener of a new invoice whose editor records: by the method chosen, the payment is
// taken on the invoice just recorded, or its preview is asked for.
TEST_F(InvoiceOpenersTest, ARecordedInvoiceGetsItsPaymentOrPreview) {
    SetOption("Invoice", "FirstTimeUse", "0");
    struct Case {
        const char* method;
        bool pays;
    } cases[] = {{"記録して入金処理", true}, {"記録してプレビュー表示", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Kit().When(kInvNewCaption, [&](UserSteps& editor) {
            editor.Type(kIdInvCustomer, "山田商店");
            AddLine(static_cast<LInvoiceDialog&>(editor.Window()), "2", "A", "消費税", "1,000");
            if (c.pays)
                Kit().When(kPayNowCaption, [](UserSteps& payNow) {
                    EXPECT_EQ(payNow.Text(kIdPayNowAmount), "￥2,200");
                    payNow.Press(kCmOk);
                });
            else
                ClosePreview();
            ChooseMethod(editor, c.method);
        });
        EXPECT_TRUE(Kit().Run([&] {
            return LOpenInvoiceDialog(Kit().HostView(), Profile(), "", "", false, false, false,
                                      false);
        }));
        const std::string key = NewInvoice();
        ASSERT_FALSE(key.empty());
        StoredRecord invoice = Stored("Invoices", key);
        EXPECT_EQ(invoice.Get("Customer"), "山田商店");
        EXPECT_EQ(invoice.Get("Total"), "2200");
        std::vector<std::string> payments = StoredRecord::Keys(SharedFolder(), "Payments");
        if (c.pays) {
            ASSERT_EQ(payments.size(), 1u);
            StoredRecord payment = Stored("Payments", payments[0]);
            EXPECT_EQ(payment.Get("InvoiceNumber"), key);
            EXPECT_EQ(payment.Get("Amount"), "2200");
            EXPECT_EQ(invoice.Get("AmountPaid"), "2200");
            ASSERT_TRUE(List("Payments").Delete(payments[0].c_str()));
        } else {
            EXPECT_TRUE(payments.empty());
        }
        EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "InvoicesDrafts").empty());
        ASSERT_TRUE(List("Invoices").Delete(key.c_str()));
    }
}

// The preview after recording: by the method, the preview the editor came from, and the
// installation's two switches, the once-switch showing it only the first time per user.
TEST_F(InvoiceOpenersTest, PreviewAfterRecording) {
    struct Case {
        const char* what;
        const char* switches;
        int method;
        bool fromPreview;
        bool shown;
        bool shownAgain;
    } cases[] = {
        {"record and preview", "", kLInvoiceRecordAndPreview, false, true, true},
        {"from a preview", "TALLIONShowPreviewV2onTALLIONShowPreviewOnceon",
         kLInvoiceRecordAndPreview, true, false, false},
        {"record and print", "TALLIONShowPreviewV2on", kLInvoiceRecordAndPrint, false, false,
         false},
        {"once", "TALLIONShowPreviewV2offTALLIONShowPreviewOnceon", kLInvoiceRecord, false, true,
         false},
        {"always", kAlwaysPreview, kLInvoiceRecord, false, true, true},
        {"never", kNeverPreview, kLInvoiceRecord, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LUserSettingSetString("Software", "SVar", c.switches);
        LUserSettingDeleteItem("Settings", "InvoiceRecordOnly");
        EXPECT_EQ(LInvoiceShowPreviewAfterRecording(c.method, c.fromPreview), c.shown);
        EXPECT_EQ(LInvoiceShowPreviewAfterRecording(c.method, c.fromPreview), c.shownAgain);
    }
    // A plain recording draws both switches once and keeps them.
    LUserSettingSetString("Software", "SVar", "");
    LInvoiceShowPreviewAfterRecording(kLInvoiceRecord, false);
    char switches[kLFixedBufferSize];
    LUserSettingGetString("Software", "SVar", "", switches);
    EXPECT_NE(strstr(switches, "TALLIONShowPreviewV2"), nullptr);
    EXPECT_NE(strstr(switches, "TALLIONShowPreviewOnce"), nullptr);
}

} // namespace
