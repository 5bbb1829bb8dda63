// The payment dialog over HTTP: opened from an invoice it shows that invoice, its customer
// and what it owes; OK records the payment, shares it out earliest due first (or over the
// listed invoices) and moves the customer's balance once, so the stored "Balance" stays what
// app/data computes from the records; unchanged customer and amount move nothing; checks in
// order; view-only accounts and unknown payments write nothing.
#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LPaymentRecording.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTypedAmount.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

namespace {

using web_kit::Encode;
using web_kit::Response;

constexpr const char* kHostile = "<script>alert(1)</script>\"'&%s%n";
constexpr const char* kYamada = "山田商店";

class WebPaymentDialogTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedHeadOffice();
        web_kit::SeedRecord("", kLListCustomers, kYamada,
                            {{"Name", kYamada}, {"Balance", "3500"}, {"Active", "0"}});
        web_kit::SeedRecord("", kLListCustomers, kHostile,
                            {{"Name", kHostile}, {"Balance", "900"}});
        Invoice("1001", "2026-01-10", kYamada, "1000");
        Invoice("1002", "2026-02-10", kYamada, "2000");
        Invoice("1003", "2026-03-01", kYamada, "500");
        Invoice("2001", "2026-03-01", kHostile, "900");
        web_kit::SeedRecord("", kLListInvoicesDrafts, "DFT1",
                            {{"Date", "2026-03-01"}, {"Customer", kYamada}, {"Total", "100"}});
        FixClock("2026-03-15");
    }
    static void Invoice(const char* key, const char* date, const char* customer,
                        const char* total) {
        web_kit::SeedRecord("", kLListInvoices, key,
                            {{"Date", date}, {"Customer", customer}, {"Total", total}});
    }
    // The form as posted: customer index 2 is "山田商店" (the empty entry, then byte order).
    // A new payment's form carries a once-only id of its own, an edit's the version of the
    // payment as stored now.
    static std::string Form(web_kit::WebClient& client, const std::string& id,
                            const std::string& amount, const std::string& invoices = "",
                            const std::string& reference = "",
                            const std::string& customer = std::string("2$") + kYamada) {
        LProfile business;
        LRecord payment;
        const std::string own =
            id.empty() ? "&formid=" + web_kit::HiddenValue(client.Get("paymentprop"), "formid")
            : LFileStoreListBase(business.GetDataStore(), kLListPayments).Open(payment, id.c_str())
                ? "&version=" + LDocumentVersionText(LDocumentVersionOf(business, payment))
                : "";
        return "id=" + Encode(id) + own + "&1001=2026-03-15&1005=" + Encode(customer) +
               "&1004=" + Encode(invoices) + "&1002=" + Encode(amount) +
               "&1003=" + Encode("3$銀行振込み") + "&1008=" + Encode(reference) +
               "&submit=" + Encode("記録");
    }
    static std::string Paid(const char* invoice) {
        return web_kit::StoredField("", kLListInvoices, invoice, "AmountPaid");
    }
    static std::string OnlyPaymentKey() {
        LProfile business;
        std::string key;
        LForEachRecord<LRecord>(LFileStoreListBase(business.GetDataStore(), kLListPayments),
                                [&](LRecord& payment) {
                                    key = payment.GetPrimaryKey();
                                    return true;
                                });
        return key;
    }
    static std::string Balance(const char* customer) {
        return web_kit::StoredField("", kLListCustomers, customer, "Balance");
    }
    // The stored balance is what app/data computes from the records (the seeded balances
    // are the invoices' totals, so no opening balance is left over).
    static void ExpectBalanceFromRecords(const char* key) {
        LProfile business;
        LCustomer customer;
        ASSERT_TRUE(LAppDataBaseList<LCustomer>(business, kLListCustomers).Open(customer, key));
        long long computed = 0;
        ASSERT_TRUE(LCustomerCalculateBalance(business, customer, false, computed));
        EXPECT_EQ(Balance(key), std::to_string(computed)) << key;
    }
};

TEST_F(WebPaymentDialogTest, FromAnInvoiceRecordsAndMovesTheBalanceOnce) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));

    // The invoice list's payment icon: that invoice, its customer, what it owes.
    Response page =
        admin.Get("paymentprop?oncancel=invoicelist&onok=invoicelist&invid=1002&type=recorded");
    ASSERT_EQ(page.status, 200) << Service().Errors();
    EXPECT_NE(page.body.find("value='1002'"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("¥2,000"), std::string::npos);
    EXPECT_NE(page.body.find("selected>山田商店"), std::string::npos);
    EXPECT_NE(page.body.find("2026-03-15"), std::string::npos);
    EXPECT_EQ(page.body.find("<script>alert"), std::string::npos);

    // "記録": 2,000 to 1002; the balance moves in this request; back to the invoice list.
    Response answer = admin.Post("paymentprop?onok=invoicelist&oncancel=invoicelist",
                                 Form(admin, "", "¥2,000", "1002"));
    EXPECT_NE(answer.body.find("window.location = 'invoicelist'"), std::string::npos)
        << answer.body.substr(answer.body.size() > 600 ? answer.body.size() - 600 : 0);
    EXPECT_EQ(Paid("1002"), "2000");
    EXPECT_EQ(Paid("1001"), "<none>");
    EXPECT_EQ(Balance(kYamada), "1500");
    EXPECT_EQ(web_kit::StoredField("", kLListCustomers, kYamada, "Active"), "1");
    ExpectBalanceFromRecords(kYamada);
    const std::string key = OnlyPaymentKey();
    EXPECT_EQ(web_kit::StoredField("", kLListPayments, key, "PaymentMethod"), "銀行振込み");

    // Editing the reference alone moves nothing.
    answer = admin.Post("paymentprop?onok=invoicelist", Form(admin, key, "2000", "1002", "振込-7"));
    EXPECT_EQ(web_kit::StoredField("", kLListPayments, key, "PayRefNumber"), "振込-7");
    EXPECT_EQ(Balance(kYamada), "1500");
    EXPECT_EQ(Paid("1002"), "2000");

    // A new amount moves the balance once, however often the same form is sent.
    const std::string again = Form(admin, key, "2,500", "");
    for (int i = 0; i < 2; ++i) {
        admin.Post("paymentprop", again);
        EXPECT_EQ(Balance(kYamada), "1000");
        ExpectBalanceFromRecords(kYamada);
    }
    // Earliest due first: 1001 in full, the rest to 1002.
    EXPECT_EQ(Paid("1001"), "1000");
    EXPECT_EQ(Paid("1002"), "1500");
    EXPECT_EQ(Paid("1003"), "<none>");
}

TEST_F(WebPaymentDialogTest, MoreThanEveryInvoiceOwesStaysFree) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    admin.Post("paymentprop", Form(admin, "", "4000"));
    EXPECT_EQ(Paid("1001"), "1000");
    EXPECT_EQ(Paid("1002"), "2000");
    EXPECT_EQ(Paid("1003"), "500");
    EXPECT_EQ(Balance(kYamada), "-500");
    ExpectBalanceFromRecords(kYamada);
    // Another customer's invoices are untouched.
    EXPECT_EQ(Paid("2001"), "<none>");
    EXPECT_EQ(Balance(kHostile), "900");
}

TEST_F(WebPaymentDialogTest, ChecksInOrderAndRefusalsWriteNothing) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port(), "127.0.0.5");
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));
    const auto before = web_kit::Snapshot(SharedFolder());
    struct Case {
        std::string form;
        const char* control;
        const char* message;
    } const cases[] = {
        {"id=&1001=2024-02-30&1002=100&1005=2%24x&submit=%E8%A8%98%E9%8C%B2", "1001",
         "正しい日付を入力"},
        {"id=&1001=&1002=100&1005=2%24x&submit=%E8%A8%98%E9%8C%B2", "1001", "正しい日付を入力"},
        {Form(admin, "", "0"), "1002", "入金額を入力してください。"},
        {Form(admin, "", "-0"), "1002", "入金額を入力してください。"},
        {Form(admin, "", "abc"), "1002", "入金額を入力してください。"},
        {Form(admin, "", "1e400"), "1002", "入金額を入力してください。"},
        {Form(admin, "", "1000.5"), "1002", kLTypedAmountTooManyDecimals},
        {Form(admin, "", "１．００５"), "1002", kLTypedAmountTooManyDecimals},
        {Form(admin, "", "100000000000000"), "1002", "入金額を入力してください。"},
        {Form(admin, "", "100", "", "", "0$"), "1005", "入金元の取引先名を入力してください。"},
        {Form(admin, "", "100", "2001"), "1004", "別の取引先宛てに発行されています。"},
        {Form(admin, "", "100", "1001, DFT1"), "1004",
         "下書きの請求書に入金処理を行うことはできません。"},
        {Form(admin, "", "100", "1001,9999"), "1004", "請求書が見つかりません。"},
        {Form(admin, "", "100", ",,1001,%00"), "1004", "請求書が見つかりません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const Response answer = admin.Post("paymentprop", c.form);
        EXPECT_NE(answer.body.find(std::string("LPopupControlMessage('") + c.control + "'"),
                  std::string::npos)
            << answer.body;
        EXPECT_NE(answer.body.find(c.message), std::string::npos) << answer.body;
        EXPECT_EQ(answer.body.find("<script>alert"), std::string::npos);
    }
    // An id that names no payment: the error box, nothing written.
    Response answer = admin.Post("paymentprop", Form(admin, "77", "100"));
    EXPECT_NE(answer.body.find("この入金は見つかりません。"), std::string::npos) << answer.body;
    EXPECT_NE(admin.Get("paymentprop?id=77").body.find("この入金は見つかりません。"),
              std::string::npos);
    // View-only: nothing recorded, and told so rather than sent on as if it were.
    answer = viewer.Post("paymentprop?onok=paymentlist", Form(viewer, "", "100", "1001"));
    EXPECT_NE(answer.body.find("閲覧のみのユーザーは変更できません。"), std::string::npos)
        << answer.body;
    EXPECT_EQ(answer.body.find("window.location"), std::string::npos) << answer.body;
    EXPECT_EQ(viewer.Get("paymentprop").status, 200);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
}

// An invoice key that names no invoice opens an empty payment (nothing filled in from it)
// and writes nothing; a list of a thousand keys pays each invoice once.
TEST_F(WebPaymentDialogTest, InvoiceKeysThatNameNothingOrRepeat) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    const auto before = web_kit::Snapshot(SharedFolder());
    for (const char* invoice : {"9999", "DFT1", "%00", "%3Cb%3E"}) {
        SCOPED_TRACE(invoice);
        const Response page =
            admin.Get(std::string("paymentprop?onok=invoicelist&invid=") + invoice);
        ASSERT_EQ(page.status, 200);
        EXPECT_EQ(page.body.find("selected>山田商店"), std::string::npos);
        EXPECT_EQ(page.body.find("<b>"), std::string::npos);
        EXPECT_NE(page.body.find("¥0"), std::string::npos);
    }
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    std::string unknown = "1001";
    for (int i = 0; i < 999; ++i)
        unknown += ",X" + std::to_string(i);
    EXPECT_NE(admin.Post("paymentprop", Form(admin, "", "100", unknown))
                  .body.find("請求書が見つかりません。"),
              std::string::npos);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    std::string repeated = "1002";
    for (int i = 0; i < 999; ++i)
        repeated += i % 2 ? ",1002" : ",1001";
    admin.Post("paymentprop", Form(admin, "", "3000", repeated));
    EXPECT_EQ(Paid("1001"), "1000");
    EXPECT_EQ(Paid("1002"), "2000");
    EXPECT_EQ(Paid("1003"), "<none>");
    EXPECT_EQ(Balance(kYamada), "500");
    ExpectBalanceFromRecords(kYamada);
}

} // namespace
