// The period dialogs in front of the lists: a fresh dialog's choices, the checks and the
// redirect of every member as one table, the customer list of the invoice member, and in
// Chromium the period that fills both dates.
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/Browser.h"

#include <gtest/gtest.h>

namespace {

using web_kit::Encode;
using web_kit::Response;

class WebPeriodDialogsTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedBusiness("本社");
        web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
        web_kit::SeedRecord("", kLListCustomers, "東京 商会", {{"Name", "東京 商会"}});
        web_kit::SeedRecord("", kLListCustomers, "古い店",
                            {{"Name", "古い店"}, {"OldestDue", "2023-01-10"}});
        web_kit::SeedRecord("", kLListCustomers, "長" + std::string(87, 'a'), {{"Name", "長"}});
        FixClock("2026-03-15");
    }
};

TEST_F(WebPeriodDialogsTest, MembersCheckAndRedirectAsTheirTableSays) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));

    // A fresh dialog: "全て", this month's days in the disabled inputs.
    Response page = admin.Get("invoicelistperiod");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<option value=\"0$全て\" selected>全て</option>"), std::string::npos);
    EXPECT_NE(page.body.find("2026-03-01"), std::string::npos);
    EXPECT_NE(page.body.find("2026-03-31"), std::string::npos);
    // A customer whose oldest due date is over two years old is left out here only.
    EXPECT_EQ(page.body.find("古い店"), std::string::npos);
    EXPECT_NE(page.body.find("東京 商会"), std::string::npos);
    EXPECT_NE(admin.Get("orderlistperiod").body.find("古い店"), std::string::npos);

    const std::string tokyo = "&1005=" + Encode("1$東京 商会");
    const std::string longCustomer = "長" + std::string(87, 'a');
    struct Case {
        const char* path;
        const char* ok;
        std::string fields;
        // The redirect, or the error message.
        std::string answer;
    } const cases[] = {
        {"invoicelistperiod", "請求書を表示", "1001=0$&1002=&1003=&1004=0$" + tokyo,
         "invoicelist?type=all&filterperiod=0&filterdatestart=&filterdateend=&filtercustomer="
         "%E6%9D%B1%E4%BA%AC%20%E5%95%86%E4%BC%9A"},
        {"invoicelistperiod", "請求書を表示",
         "1001=1$&1002=2026-03-01&1003=2026-03-02&1004=3$&1005=0$" + Encode("全て"),
         "invoicelist?type=recurring&filterperiod=1&filterdatestart=2026-03-01&filterdateend="
         "2026-03-02&filtercustomer=%E5%85%A8%E3%81%A6"},
        {"invoicelistperiod", "請求書を表示", "1001=1$&1002=2026-03-01&1003=&1004=0$",
         "選択期間の日付が正しくありません。"},
        {"invoicelistperiod", "請求書を表示", "1001=1$&1002=2024-02-30&1003=2024-03-01&1004=0$",
         "選択期間の日付が正しくありません。"},
        {"orderlistperiod", "注文書を表示", "1001=1$&1002=99999-1-1&1003=2024-03-01&1004=0$",
         "選択期間の日付が正しくありません。"},
        {"quotelistperiod", "見積書を表示", "1001=1$&1002=2024-05-02&1003=2024-05-01&1004=0$",
         "終了日は開始日以降でなければなりません。"},
        {"paymentlistperiod", "入金を表示", "1001=1$&1002=2024-05-02&1003=2024-05-01",
         "終了日は開始日以降でなければなりません。"},
        // Values outside the lists read as their first entries; the customer must be one
        // the list offers, and a long name is encoded whole.
        {"orderlistperiod", "注文書を表示",
         "1001=9$&1002=&1003=&1004=-1$&1005=" + Encode("1$よその店"),
         "orderlist?type=all&filterperiod=0&filterdatestart=&filterdateend=&filtercustomer=%E5%"
         "85%A8%E3%81%A6"},
        {"quotelistperiod", "見積書を表示",
         "1001=1099511627776$&1004=2$&1005=" + Encode("9$" + longCustomer),
         "quotelist?type=draft&filterperiod=0&filterdatestart=&filterdateend=&filtercustomer=" +
             Encode(longCustomer)},
        {"creditnotelistperiod", "貸方票を表示", "1001=6$&1002=x&1003=y&1004=1$Recorded",
         "creditnotelist?type=recorded&filterperiod=6&filterdatestart=x&filterdateend=y&"
         "filtercustomer=All"},
        {"paymentlistperiod", "入金を表示", "1001=2$&1002=2026-03-15&1003=2026-03-15",
         "paymentlist?&filterperiod=2&filterdatestart=2026-03-15&filterdateend=2026-03-15&"
         "filtercustomer=All"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (" " + c.fields));
        const Response answer = admin.Post(c.path, c.fields + "&submit=" + Encode(c.ok));
        ASSERT_EQ(answer.status, 200);
        if (c.answer.find('?') != std::string::npos) {
            // In a script string "&" is written \x26.
            std::string target;
            for (char ch : c.answer)
                target += ch == '&' ? std::string("\\x26") : std::string(1, ch);
            EXPECT_EQ(answer.body, "window.location = '" + target + "';\n");
        } else {
            EXPECT_NE(answer.body.find("LPopupBoxError('" + c.answer + "')"), std::string::npos)
                << answer.body;
        }
    }
    // Cancel goes to the main page; every help page is there.
    EXPECT_EQ(admin.Post("invoicelistperiod", "submit=" + Encode("キャンセル")).body,
              "window.location = 'main';\n");
    for (const char* help :
         {"selectinvoiceperiodweb", "selectorderperiodweb", "selectquoteperiodweb",
          "selectcreditnotesweb", "selectpaymentperiodweb"})
        EXPECT_EQ(admin.Get(std::string("help/") + help + ".html").status, 200) << help;
}

} // namespace
