// Packing slips, delivery statements, shipping labels and receipts sent out to the SMTP
// stand-in, through the real prompts and the delivery-statement dialog driven like a
// user, with the PDFs they attach read back by pdftotext.

#include "app/desktop/LCustomerShipLabels.h"
#include "app/desktop/LDeliveryStatementDlg.h"
#include "app/desktop/LEmailDetailPromptDlg.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LFaxNumberDlg.h"
#include "app/desktop/LReceiptOutput.h"
#include "app/desktop/LShippingDocuments.h"
#include "app/layouts/DlgGendlgDELIVERYSTATEMENT.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LDialog.h"
#include "tests/app/desktop/kit/DesktopKit.h"
#include "tests/app/net/SendTestSupport.h"
#include "tests/common/CommandOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

using namespace send_test;
using tallion_test::DesktopKit;
using tallion_test::UserSteps;

namespace {

namespace fs = std::filesystem;

constexpr const char* kPaymentKey = "20001";
constexpr const char* kNotes = "午前中必着";
constexpr const char* kEmailCaption = "電子メールアドレス";
constexpr const char* kFaxCaption = "Fax番号";

class ShippingDocumentsTest : public SendTest {
protected:
    void SetUp() override {
        SendTest::SetUp();
        m_pKit = std::make_unique<DesktopKit>();
        // A payment applied to the invoice and to a key that opens nothing.
        LRecord payment;
        LFileStoreListBase(Profile().GetDataStore(), "Payments")
            .CreateNewRecord(payment, kPaymentKey);
        print_test::SetFields(payment, {{"Customer", print_test::kCustomerName},
                                        {"Date", "2024-06-30"},
                                        {"Amount", "2200"},
                                        {"PaymentMethod", "振込"},
                                        {"InvoiceNumber", "10001,INV404"}});
        ASSERT_TRUE(payment.Flush());
    }
    void TearDown() override {
        m_pKit.reset();
        SendTest::TearDown();
    }
    DesktopKit& Kit() { return *m_pKit; }
    std::string CustomerField(const char* field) {
        LRecord customer;
        LStringLongTemplate<char> value;
        if (LFileStoreListBase(Profile().GetDataStore(), "Customers")
                .Open(customer, print_test::kCustomerName))
            customer.GetString(field, "", value);
        return value.c_str();
    }
    std::string InvoiceField(const char* field) {
        LInvoice invoice;
        LStringLongTemplate<char> value;
        if (OpenInvoice("Invoices", kKey, invoice))
            invoice.GetString(field, "", value);
        return value.c_str();
    }
    // The bytes of the stored file of a record.
    std::string RecordFile(const char* list, const char* key) {
        for (const auto& entry : fs::recursive_directory_iterator(Home().Path("")))
            if (entry.is_regular_file() && entry.path().parent_path().filename().string() == list &&
                entry.path().stem().string() == key)
                return net_test::ReadFile(entry.path().string());
        return "";
    }
    // What the day logs under the home hold.
    std::string DayLogs() {
        std::string logs;
        for (const auto& entry : fs::recursive_directory_iterator(Home().Path("")))
            if (entry.is_regular_file() &&
                entry.path().filename().string().find("履歴.txt") != std::string::npos)
                logs += net_test::ReadFile(entry.path().string());
        return logs;
    }
    std::string PdfText(const std::string& bytes) {
        const std::string path = Home().Path("attachment.pdf");
        std::ofstream(path, std::ios::binary) << bytes;
        return tallion_test::CommandOutput("pdftotext -layout '" + path + "' -");
    }

private:
    std::unique_ptr<DesktopKit> m_pKit;
};

// Each family's e-mail without a view to the customer's stored address: the attachment
// is named from the company, the family's word and the key, and holds the document; the
// labels carry the shipping notes. The receipt of a payment that names an unknown invoice
// goes at once with its PDF, and no send writes the payment.
TEST_F(ShippingDocumentsTest, AttachmentNamesOfEachFamily) {
    struct Row {
        const char* name;
        std::function<bool()> send;
        const char* attachment;
        std::vector<std::string> texts;
    } rows[] = {
        {"packing slip",
         [&] {
             return LPackingSlipEmail(Profile(), kKey, "", false, true, true, nullptr, nullptr);
         },
         "ABC-梱包明細書-10001.pdf",
         {"10001"}},
        {"receipt",
         [&] { return LPaymentEmail(Profile(), kPaymentKey, "", false, true, nullptr, false); },
         "ABC領収書 20001.pdf",
         {"10001", "2,200"}},
        {"delivery statement",
         [&] { return LDeliveryStatementEmail(Profile(), kKey, nullptr); },
         "ABC-納品書-10001.pdf",
         {"10001"}},
        {"shipping label",
         [&] {
             return LShipLabelEmail(Profile(), kKey, kNotes, "", false, true, true, nullptr,
                                    nullptr);
         },
         "ABC-ShipLabel-10001.pdf",
         {kNotes, print_test::kCustomerName}},
        {"customer label",
         [&] {
             return LCustomerShipLabelEmail(Profile(), print_test::kCustomerName, kNotes, "", false,
                                            true, true, nullptr, nullptr);
         },
         "ABC-ShipLabel-山田商店.pdf",
         {kNotes, print_test::kCustomerName}},
    };
    const std::string payment = RecordFile("Payments", kPaymentKey);
    ASSERT_FALSE(payment.empty());
    for (const Row& row : rows) {
        const size_t before = MessageCount();
        ASSERT_TRUE(row.send()) << row.name;
        std::vector<Received> messages = MessagesFrom(before);
        ASSERT_EQ(messages.size(), 1u) << row.name;
        EXPECT_NE(messages[0].envelope.find(kCustomerEmail), std::string::npos) << row.name;
        ASSERT_EQ(messages[0].attachments.size(), 1u) << row.name;
        EXPECT_EQ(messages[0].attachments[0].first, row.attachment) << row.name;
        const std::string text = PdfText(messages[0].attachments[0].second);
        for (const std::string& expected : row.texts)
            EXPECT_NE(text.find(expected), std::string::npos) << row.name << ": " << text;
    }
    EXPECT_EQ(RecordFile("Payments", kPaymentKey), payment);
    EXPECT_TRUE(LeftPdfs().empty());
}

// A receipt whose customer has no valid address goes through the details prompt in the
// payment's wording; the user chooses the message body: HTML without attachment, the
// comment escaped, the customer's address kept as the unticked box says.
TEST_F(ShippingDocumentsTest, ReceiptToAnInvalidAddressAsHTMLThroughTheDetailsPrompt) {
    SetCustomer({{"Email", "not-an-address"}});
    Kit().When(kEmailCaption, [](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdEmailDetailsLabel),
                  "入金明細書の送信先となる電子メールアドレスを入力してください：");
        EXPECT_EQ(user.Text(kIdEmailDetailsAddress), "not-an-address");
        user.Type(kIdEmailDetailsAddress, "keiri@example.test");
        user.Tick(kIdEmailDetailsRemember, false);
        user.Tick(kIdEmailDetailsInBody);
        user.Type(kIdEmailDetailsComment, "<b>至急</b> ご確認を");
        user.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] {
        return LPaymentEmail(Profile(), kPaymentKey, "", false, true, Kit().HostView(), false);
    }));
    std::vector<Received> messages = MessagesFrom(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].envelope.find("keiri@example.test"), std::string::npos);
    EXPECT_TRUE(messages[0].attachments.empty());
    EXPECT_NE(messages[0].tree.find("text/html"), std::string::npos) << messages[0].tree;
    EXPECT_NE(messages[0].html.find("&lt;b&gt;至急&lt;/b&gt; ご確認を"), std::string::npos)
        << messages[0].html;
    EXPECT_EQ(messages[0].html.find("<b>至急"), std::string::npos);
    EXPECT_EQ(CustomerField("Email"), "not-an-address");
}

// Where a receipt or delivery statement would end without a word: a given address that
// is not valid is told in an alert (no prompt, nothing sent); a fax the gateway setting
// refuses gets the fax alert; without a view the delivery statement's missing address
// and number go to the day log.
TEST_F(ShippingDocumentsTest, ReceiptAndDeliveryFailuresAreTold) {
    Kit().Answer("山田商店にメールを送ることができませんでした。", "OK");
    EXPECT_FALSE(Kit().Run([&] {
        return LPaymentEmail(Profile(), kPaymentKey, "wrong", true, true, Kit().HostView(), false);
    }));
    EXPECT_EQ(Kit().Questions().back().caption, "電子メールの送信に失敗しました");

    ASSERT_TRUE(LUserSettingSetString("Fax", "Gateway", "no gateway"));
    Kit().When(kFaxCaption, [](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdFaxPromptNumber), kCustomerFax);
        user.Type(kIdFaxPromptNumber, "0312345678");
        user.Press(kCmOk);
    });
    Kit().Answer("Faxゲートウェイサーバーの設定が正しくありません", "続行する");
    Kit().Answer("Faxの設定ダイアログを開きますか？", "キャンセル");
    EXPECT_FALSE(Kit().Run([&] { return LPaymentFax(Profile(), kPaymentKey, Kit().HostView()); }));
    EXPECT_EQ(MessageCount(), 0u);

    SetCustomer({{"Email", ""}, {"Fax", ""}});
    EXPECT_FALSE(LDeliveryStatementEmail(Profile(), kKey, nullptr));
    EXPECT_FALSE(LDeliveryStatementFax(Profile(), kKey, nullptr));
    const std::string logs = DayLogs();
    EXPECT_NE(logs.find("10001 山田商店にメールを送ることができませんでした。"), std::string::npos)
        << logs;
    EXPECT_NE(logs.find("10001 山田商店にFaxを送信することができませんでした。"), std::string::npos)
        << logs;
    EXPECT_EQ(MessageCount(), 0u);
}

// The delivery-statement dialog starts from the customer, the billing address and today;
// an empty name and an address of 1,025 bytes are refused in bubbles, 1,024 bytes are
// stored with the name and the date of issue. The next run starts afresh; a key that opens
// no invoice stores nothing and answers false.
TEST_F(ShippingDocumentsTest, DeliveryStatementDialogStoresItsThreeFields) {
    const std::string address1024 = "大阪市" + std::string(1015, 'x');
    ASSERT_EQ(address1024.size(), kDeliveryAddressMaxBytes);
    Kit().When(kDlgGendlgDELIVERYSTATEMENTCaption, [&](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdDeliveryRecipient), print_test::kCustomerName);
        EXPECT_EQ(user.Text(kIdDeliveryAddress), "大阪府大阪市北区梅田2-2");
        user.Type(kIdDeliveryRecipient, "");
        user.Press(kCmOk);
        EXPECT_EQ(user.BubbleText(), kDeliveryRecipientMissing);
        user.Type(kIdDeliveryRecipient, "佐藤倉庫");
        user.Type(kIdDeliveryAddress, address1024 + "y");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(user.BubbleId(), kIdDeliveryAddress);
        EXPECT_EQ(user.BubbleText(), kDeliveryAddressTooLong);
        user.Type(kIdDeliveryAddress, address1024);
        user.Press(kCmOk);
    });
    EXPECT_TRUE(
        Kit().Run([&] { return LOpenDeliveryStatementDlg(Kit().HostView(), Profile(), kKey); }));
    EXPECT_EQ(InvoiceField("RecipientName"), "佐藤倉庫");
    EXPECT_EQ(InvoiceField("DeliveryAddress"), address1024);
    EXPECT_EQ(InvoiceField("IssuedDate"), "2024-07-01");

    Kit().When(kDlgGendlgDELIVERYSTATEMENTCaption, [](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdDeliveryRecipient), print_test::kCustomerName);
        user.Press(kCmCancel);
    });
    EXPECT_FALSE(
        Kit().Run([&] { return LOpenDeliveryStatementDlg(Kit().HostView(), Profile(), kKey); }));
    EXPECT_EQ(InvoiceField("RecipientName"), "佐藤倉庫");

    Kit().When(kDlgGendlgDELIVERYSTATEMENTCaption, [](UserSteps& user) {
        EXPECT_EQ(user.Text(kIdDeliveryRecipient), "");
        user.Type(kIdDeliveryRecipient, "佐藤倉庫");
        user.Type(kIdDeliveryAddress, "大阪市");
        user.Press(kCmOk);
    });
    EXPECT_FALSE(
        Kit().Run([&] { return LOpenDeliveryStatementDlg(Kit().HostView(), Profile(), "99999"); }));
    EXPECT_TRUE(RecordFile("Invoices", "99999").empty());
}

// The dialog on a real X server, grabbed for review.
TEST_F(ShippingDocumentsTest, DeliveryStatementDialogScreens) {
    const char* folder = getenv("TALLION_SCREENSHOT_DIR");
    Kit().When(kDlgGendlgDELIVERYSTATEMENTCaption, [&](UserSteps& user) {
        if (folder && *folder)
            user.Grab(std::string(folder) + "/delivery_statement.png");
        user.Press(kCmCancel);
    });
    Kit().Run([&] { return LOpenDeliveryStatementDlg(Kit().HostView(), Profile(), kKey); });
}

} // namespace
