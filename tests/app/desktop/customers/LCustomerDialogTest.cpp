// The customer sheet driven as a user drives it: only the tabs that were shown are saved,
// the rename asked about and carried through every list, the main tab's checks (e-mail
// addresses, the sending method of the other tab, names), the shared ship-to address, the
// info tab's opening balance, and the invoice editor's edit-customer button.
#include "app/data/LCustomerSheetRules.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/desktop/LInvoiceDialog.h"
#include "app/desktop/LMailClientMessage.h"
#include "llib/gen/LFileLock.h"
#include "tests/app/desktop/customers/CustomerSheetTestSupport.h"
#include "tests/llib/platform/PlatformStandIns.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace tallion_test {
namespace {

constexpr const char* kRenameQuestion = "取引先名を変更";

// A new customer saved from the main tab alone gets its fields and none of the other
// tab's; an existing one edited on the other tab only keeps its main fields. The info tab
// exists for existing customers only.
TEST_F(CustomerSheetTest, OnlyTheTabsShownAreSaved) {
    SetOption("Options", "CountryCode", "JP");
    char key[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunSheet(key, [&](UserSteps& sheet) {
        EXPECT_EQ(sheet.Caption(), "取引先");
        EXPECT_EQ(TabCount(sheet), 2);
        UserSteps main = Tab(sheet, kMainTab);
        EXPECT_TRUE(main.Checked(kIdCustomerActive));
        EXPECT_TRUE(main.Checked(kIdCustomerUseForShipping));
        main.Type(kIdCustomerName, "  山田商店 ");
        main.Type(kIdCustomerContact, "山田 太郎");
        main.Type(kIdCustomerAddress, "東京都千代田区1-1");
        main.Type(kIdCustomerEmail, "taro@example.co.jp, hanako@example.co.jp");
        sheet.Press(kCmOk);
    }));
    EXPECT_STREQ(key, "山田商店");
    EXPECT_EQ(Field(key, "Contact"), "山田 太郎");
    EXPECT_EQ(Field(key, "FullAddress"), "東京都千代田区1-1");
    EXPECT_EQ(Field(key, "FullShipAddress"), "東京都千代田区1-1");
    EXPECT_EQ(Field(key, "CustomerCountryCode"), "JP");
    EXPECT_EQ(Field(key, "Email"), "taro@example.co.jp, hanako@example.co.jp");
    EXPECT_EQ(Field(key, "Active"), "1");
    for (const char* otherField : {"PreferredMethod", "Tax", "PaymentTerms", "Notes", "Group"})
        EXPECT_EQ(Field(key, otherField), "(none)") << otherField;

    EXPECT_TRUE(RunSheet(key, [&](UserSteps& sheet) {
        EXPECT_EQ(TabCount(sheet), 3);
        UserSteps other = Tab(sheet, kOtherTab);
        EXPECT_EQ(
            other.Entries(kIdCustomerMethod),
            (std::vector<std::string>{"デフォルト", "電子メール", "Fax", "入金", "記録", "印刷"}));
        other.Choose(kIdCustomerMethod, "記録");
        other.Type(kIdCustomerNotes, "社内メモ");
        other.Type(kIdCustomerSalesPerson, "高橋");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Field(key, "PreferredMethod"), "4");
    EXPECT_EQ(Field(key, "Notes"), "社内メモ");
    EXPECT_EQ(Field(key, "SalesPerson"), "高橋");
    EXPECT_TRUE(Stored("SalesPerson", "高橋").Exists());
    EXPECT_EQ(Field(key, "Contact"), "山田 太郎");
    EXPECT_EQ(Field(key, "Group"), "デフォルト");
}

// "Acme" renamed "Acme KK" after "続行する": the record and every list that named it move
// to the new name; "キャンセル" keeps the sheet open without a bubble; a name another
// customer holds is refused after the question.
TEST_F(CustomerSheetTest, RenameAskedAndCarriedThrough) {
    MakeRecord("Customers", "Acme", {{"FullAddress", "大阪市北区1-2"}, {"Balance", "5000"}});
    MakeRecord("Customers", "Beta", {{"FullAddress", "札幌市"}});
    for (const char* list : {"Invoices", "InvoicesDrafts", "InvoicesRecurring", "OrdersRecurring",
                             "Quotes", "CreditNotes", "Payments"})
        MakeRecord(list, "1", {{"Customer", "Acme"}, {"Total", "5000"}});
    char key[kLFixedBufferSize] = "Acme";
    EXPECT_TRUE(RunSheet(key, [&](UserSteps& sheet) {
        UserSteps main = Tab(sheet, kMainTab);
        EXPECT_EQ(main.Text(kIdCustomerName), "Acme");
        EXPECT_EQ(main.Text(kIdCustomerAddress), "大阪市北区1-2");
        main.Type(kIdCustomerName, "Beta");
        Kit().Answer(kRenameQuestion, "続行する");
        sheet.Press(kCmOk);
        ASSERT_TRUE(sheet.IsOpen());
        EXPECT_EQ(main.BubbleId(), kIdCustomerName);
        EXPECT_EQ(main.BubbleText(), kLCustomerRenameTaken);
        main.Type(kIdCustomerName, "Acme KK");
        Kit().Answer(kRenameQuestion, "キャンセル");
        sheet.Press(kCmOk);
        ASSERT_TRUE(sheet.IsOpen());
        Kit().Answer(kRenameQuestion, "続行する");
        sheet.Press(kCmOk);
    }));
    ASSERT_GE(Kit().Questions().size(), 1u);
    EXPECT_EQ(Kit().Questions().back().text,
              "取引先名を「Acme」から「Acme KK」に変更します。\n変換後は「Acme」の取引先情報が全て"
              "「Acme KK」の取引先情報として記録されます。\n変換してもよろしいですか？");
    EXPECT_STREQ(key, "Acme KK");
    EXPECT_FALSE(Stored("Customers", "Acme").Exists());
    EXPECT_EQ(Field("Acme KK", "Balance"), "5000");
    EXPECT_EQ(Field("Acme KK", "FullAddress"), "大阪市北区1-2");
    EXPECT_EQ(Field("Beta", "FullAddress"), "札幌市");
    for (const char* list : {"Invoices", "InvoicesDrafts", "InvoicesRecurring", "OrdersRecurring",
                             "Quotes", "CreditNotes", "Payments"}) {
        EXPECT_EQ(Stored(list, "1").Get("Customer"), "Acme KK") << list;
        EXPECT_EQ(Stored(list, "1").Get("Total"), "5000") << list;
    }
}

// A rename whose references cannot all be written (an invoice held by another writer) is
// told: the record has its new name, the sheet stays open on it, and the next operation
// rewrites the rest.
TEST_F(CustomerSheetTest, ARenameThatCannotFinishIsTold) {
    MakeRecord("Customers", "Acme", {{"Balance", "5000"}});
    for (const char* list : {"Invoices", "Payments"})
        MakeRecord(list, "1", {{"Customer", "Acme"}, {"Total", "5000"}});
    int held = open((SharedFolder() + "/Invoices/1.dat").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    LFileLockSetWaitDivisor(1000);
    char key[kLFixedBufferSize] = "Acme";
    EXPECT_TRUE(RunSheet(key, [&](UserSteps& sheet) {
        UserSteps main = Tab(sheet, kMainTab);
        main.Type(kIdCustomerName, "Acme KK");
        Kit().Answer(kRenameQuestion, "続行する");
        Kit().Answer(kLCustomerRenameUnfinished, "OK");
        sheet.Press(kCmOk);
        ASSERT_TRUE(sheet.IsOpen());
        close(held);
        LFileLockSetWaitDivisor(1);
        sheet.Press(kCmOk);
    }));
    EXPECT_STREQ(key, "Acme KK");
    EXPECT_FALSE(Stored("Customers", "Acme").Exists());
    EXPECT_EQ(Field("Acme KK", "Balance"), "5000");
    EXPECT_EQ(Stored("Payments", "1").Get("Customer"), "Acme KK");
    EXPECT_EQ(Stored("Invoices", "1").Get("Customer"), "Acme");
    LQVFinishInterruptedOperations(Profile());
    EXPECT_EQ(Stored("Invoices", "1").Get("Customer"), "Acme KK");
}

// The main tab's refusals, each a bubble at its field with the sheet left open and nothing
// stored: names, e-mail addresses (a query or a second header smuggled in), and the
// fields the other tab's sending method demands, the main tab brought to the front.
TEST_F(CustomerSheetTest, MainTabRefusals) {
    const std::string tooLong(300, 'N');
    struct Case {
        std::string name;
        const char* email;
        const char* method;
        int bubble;
        const char* message;
    } cases[] = {
        {"", "", nullptr, kIdCustomerName, kLCustomerNameMissing},
        {tooLong, "", nullptr, kIdCustomerName, kLCustomerNameTooLong},
        {"山田商店", "taro@example.jp?cc=boss@example.jp", nullptr, kIdCustomerEmail,
         kLCustomerEmailInvalid},
        {"山田商店", "taro@example.jp&bcc=x@example.jp", nullptr, kIdCustomerEmail,
         kLCustomerEmailInvalid},
        {"山田商店", "", "電子メール", kIdCustomerEmail, kLCustomerEmailForEmail},
        {"山田商店", "", "Fax", kIdCustomerFax, kLCustomerFaxForFax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20) + " / " + c.email);
        char key[kLFixedBufferSize] = {};
        EXPECT_FALSE(RunSheet(key, [&](UserSteps& sheet) {
            UserSteps main = Tab(sheet, kMainTab);
            main.Type(kIdCustomerName, c.name);
            if (c.email[0])
                main.Type(kIdCustomerEmail, c.email);
            if (c.method)
                Tab(sheet, kOtherTab).Choose(kIdCustomerMethod, c.method);
            sheet.Press(kCmOk);
            ASSERT_TRUE(sheet.IsOpen());
            EXPECT_EQ(CurrentTab(sheet), kMainTab);
            EXPECT_EQ(main.BubbleId(), c.bubble);
            EXPECT_EQ(main.BubbleText(), c.message);
            sheet.Press(kCmCancel);
        }));
        EXPECT_STREQ(key, "");
        EXPECT_TRUE(StoredRecord::Keys(SharedFolder(), "Customers").empty());
    }
}

// The send button checks the address first; a good one opens a new message in the mail
// client, and a client that does not start is said so.
TEST_F(CustomerSheetTest, SendButtonChecksTheAddress) {
    const std::string record = Home().Path("mail"), fail = Home().Path("fail");
    platform_test::WriteStandIn(Home().Path("bin/xdg-email"), record,
                                "[ -e '" + fail + "' ] && exit 3; exit 0");
    ScopedVariable path("PATH", Home().Path("bin").c_str());
    char key[kLFixedBufferSize] = {};
    EXPECT_FALSE(RunSheet(key, [&](UserSteps& sheet) {
        UserSteps main = Tab(sheet, kMainTab);
        main.Type(kIdCustomerEmail, "taro@example.jp?subject=x");
        main.Press(kIdCustomerSendEmail);
        EXPECT_EQ(main.BubbleId(), kIdCustomerEmail);
        EXPECT_EQ(main.BubbleText(), kCustomerEmailBubble);
        main.Type(kIdCustomerEmail, " taro@example.jp ");
        main.Press(kIdCustomerSendEmail);
        EXPECT_EQ(platform_test::ReadRecordedArguments(record),
                  (std::vector<std::string>{"--utf8", "--subject", "<title>", "--body", "<message>",
                                            "mailto:taro%40example.jp"}));
        std::ofstream(fail).put('1');
        Kit().Answer(kLMailClientStartFailed, "OK");
        main.Press(kIdCustomerSendEmail);
        EXPECT_TRUE(sheet.IsOpen());
        sheet.Press(kCmCancel);
    }));
}

// With the bill-to address used for shipping, the other tab shows it disabled and does
// not write it; unchecking the box and switching tabs empties the ship-to address, which
// the other tab then writes as typed.
TEST_F(CustomerSheetTest, ShipToAddressFollowsTheBox) {
    MakeRecord("Customers", "山田商店",
               {{"FullAddress", "東京都千代田区1-1"},
                {"UseForShipping", "1"},
                {"FullShipAddress", "東京都千代田区1-1"}});
    char key[kLFixedBufferSize] = "山田商店";
    EXPECT_TRUE(RunSheet(key, [&](UserSteps& sheet) {
        UserSteps other = Tab(sheet, kOtherTab);
        EXPECT_FALSE(other.Enabled(kIdCustomerShipTo));
        EXPECT_EQ(other.Text(kIdCustomerShipTo), "東京都千代田区1-1");
        UserSteps main = Tab(sheet, kMainTab);
        main.Tick(kIdCustomerUseForShipping, false);
        Tab(sheet, kOtherTab);
        EXPECT_TRUE(other.Enabled(kIdCustomerShipTo));
        EXPECT_EQ(other.Text(kIdCustomerShipTo), "");
        other.Type(kIdCustomerShipTo, "大阪府大阪市北区2-2 倉庫");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Field(key, "UseForShipping"), "0");
    EXPECT_EQ(Field(key, "FullShipAddress"), "大阪府大阪市北区2-2 倉庫");
    EXPECT_EQ(Field(key, "FullAddress"), "東京都千代田区1-1");
}

// Stored codes shown back: "PaymentTerms" 0 shows no terms and disables the days, and is
// written back as 0; "PreferredMethod" 5 shows "入金"; a salesperson without record is
// kept.
TEST_F(CustomerSheetTest, OtherTabShowsStoredCodes) {
    MakeRecord("Customers", "Acme",
               {{"PreferredMethod", "5"},
                {"PaymentTerms", "0"},
                {"PaymentTermsDays", "45"},
                {"Tax", "1"},
                {"SalesPerson", "退職した担当者"},
                {"Group", "卸"}});
    char key[kLFixedBufferSize] = "Acme";
    EXPECT_TRUE(RunSheet(key, [&](UserSteps& sheet) {
        UserSteps other = Tab(sheet, kOtherTab);
        EXPECT_EQ(other.Text(kIdCustomerMethod), "入金");
        EXPECT_EQ(other.Text(kIdCustomerTerms), "");
        EXPECT_FALSE(other.Enabled(kIdCustomerTermsDays));
        EXPECT_TRUE(other.Checked(kIdCustomerTaxExempt));
        EXPECT_EQ(other.Text(kIdCustomerGroup), "卸");
        EXPECT_EQ(other.Text(kIdCustomerSalesPerson), "退職した担当者");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Field(key, "PreferredMethod"), "5");
    EXPECT_EQ(Field(key, "PaymentTerms"), "0");
    EXPECT_EQ(Field(key, "PaymentTermsDays"), "45");
    EXPECT_EQ(Field(key, "Tax"), "1");
    EXPECT_EQ(Field(key, "SalesPerson"), "退職した担当者");
    EXPECT_EQ(Stored("CustomerGroups", "卸").Get("Type"), "0");
}

// The info tab shows the figures; a new opening balance is stored with the balance
// recomputed after "保存（推奨）", and nothing is stored after "破棄".
TEST_F(CustomerSheetTest, InfoTabOpeningBalance) {
    MakeRecord("Customers", "Acme",
               {{"OpeningBalance", "0"},
                {"Balance", "12000"},
                {"OldestDue", "2026-04-12"},
                {"LastInvoice", "10001"}});
    MakeRecord("Invoices", "10001", {{"Customer", "Acme"}, {"Total", "12000"}});
    char key[kLFixedBufferSize] = "Acme";
    EXPECT_TRUE(RunSheet(key, [&](UserSteps& sheet) {
        UserSteps info = Tab(sheet, kInfoTab);
        EXPECT_EQ(info.Text(kIdCustomerOpeningBalance), "￥0");
        EXPECT_EQ(info.Text(kIdCustomerBalance), "￥12,000");
        EXPECT_FALSE(info.Text(kIdCustomerOldestDue).empty());
        EXPECT_EQ(info.Text(kIdCustomerLastInvoice), "10001");
        info.Type(kIdCustomerOpeningBalance, "3000");
        Kit().Answer("取引先残高を更新", "破棄");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Field(key, "OpeningBalance"), "0");
    EXPECT_TRUE(RunSheet(key, [&](UserSteps& sheet) {
        Tab(sheet, kInfoTab).Type(kIdCustomerOpeningBalance, "5,000");
        Kit().Answer("取引先残高を更新", "保存（推奨）");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Field(key, "OpeningBalance"), "5000");
    EXPECT_EQ(Field(key, "Balance"), "17000");
    EXPECT_EQ(Field(key, "OldestDue"), "2026-03-13");
}

// A sheet opened on a name that no customer holds yet (an editor's typed customer) saves it
// as a new customer; one deleted while its sheet was open is not made again.
TEST_F(CustomerSheetTest, ASheetOnANameWithoutRecordMakesItUnlessItWasDeleted) {
    char key[kLFixedBufferSize] = "新規商店";
    EXPECT_TRUE(RunSheet(key, [&](UserSteps& sheet) {
        UserSteps main = Tab(sheet, kMainTab);
        main.Type(kIdCustomerName, key);
        main.Type(kIdCustomerPhone, "03-1234-5678");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Field(key, "Phone"), "03-1234-5678");

    EXPECT_FALSE(RunSheet(key, [&](UserSteps& sheet) {
        ASSERT_TRUE(LFileStoreListBase(Profile().GetDataStore(), "Customers").Delete(key));
        Tab(sheet, kMainTab).Type(kIdCustomerPhone, "03-9999-9999");
        const std::string message = LClaimMessage(LClaimState::kGone, kCustomerKindName);
        Kit().Answer(message.substr(0, message.find("。")), "OK");
        sheet.Press(kCmOk);
        ASSERT_TRUE(sheet.IsOpen());
        sheet.Press(kCmCancel);
    }));
    EXPECT_FALSE(Stored("Customers", key).Exists());
}

// The invoice editor's edit-customer button opens the sheet on the typed customer; a
// rename there comes back into the editor's customer and its address.
TEST_F(CustomerSheetTest, InvoiceEditorButtonOpensTheSheet) {
    MakeRecord("Customers", "山田商店",
               {{"Name", "山田商店"}, {"FullAddress", "東京都千代田区1-1"}});
    LInvoiceDialog dialog(Profile(), "", "山田商店", false, false, false, false);
    Kit().When(kCustomerSheetCaption, [&](UserSteps& sheet) {
        UserSteps main = Tab(sheet, kMainTab);
        EXPECT_EQ(main.Text(kIdCustomerName), "山田商店");
        main.Type(kIdCustomerName, "山田商事");
        main.Type(kIdCustomerAddress, "東京都港区2-2");
        Kit().Answer(kRenameQuestion, "続行する");
        sheet.Press(kCmOk);
    });
    Kit().When("新規請求書", [&](UserSteps& user) {
        user.Press(kIdInvEditCustomer);
        EXPECT_EQ(user.Text(kIdInvCustomer), "山田商事");
        EXPECT_EQ(user.Text(kIdInvBillTo), "東京都港区2-2");
        user.Press(kCmCancel);
    });
    EXPECT_FALSE(Kit().Run([&] { return dialog.Open(Kit().HostView()); }));
    EXPECT_FALSE(Stored("Customers", "山田商店").Exists());
    EXPECT_EQ(Stored("Customers", "山田商事").Get("FullAddress"), "東京都港区2-2");
}

} // namespace
} // namespace tallion_test
