// The order and quote print views over HTTP: the session's business whatever "profile"
// says, the document as data (a "%" arrives once), the recorded notice with an escaped key,
// the buttons' type from the list's tabs only, the view-only buttons, a key naming nothing.
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/WebPageText.h"

#include <gtest/gtest.h>

namespace {

using web_kit::Response;

// The fixture stores a document under the same key, 5001, in the order and the quote list of two
// businesses, differing only in the customer, so the customer shown on a page tells whose document
// was read. SetUp does not start the service: each test calls StartService itself once its data is
// seeded, which lets a test add more first.
class WebPrintViewTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedBusiness("本社");
        // The returned folder serves twice: as the place to seed the branch's records, and as the
        // "profile" value a request sends. The first business goes by the empty folder name.
        m_branch = web_kit::SeedFurtherBusiness(SharedFolder(), 1, "支社");
        web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
        web_kit::SeedAccount(
            {"viewer@example.jp", "secret-one", "閲覧者", false, true, 3, "\"本社\","});
        web_kit::SeedAccount(
            {"user@example.jp", "secret-one", "支社の利用者", false, true, 2, "\"支社\","});
        // The tags and the "%s" in the head office's customer, and the "100%" in the notes, would
        // come out changed if the page wrote them as markup or used them as a format string.
        for (const auto& [folder, customer] :
             {std::pair<std::string, const char*>{"", "本社の<b>お客</b>%s"},
              {m_branch, "支社のお客"}}) {
            for (const char* list : {kLListOrders, kLListQuotes})
                web_kit::SeedRecord(folder, list, "5001",
                                    {{"Date", "2026-03-15"},
                                     {"Customer", customer},
                                     {"Notes", "100% 確実"},
                                     {"ItemCount", "1"},
                                     {"Item1Code", "P1"},
                                     {"Item1Description", "ボールペン"},
                                     {"Item1Qty", "2"},
                                     {"Item1UnitValue", "1000"},
                                     {"Total", "2000"}});
        }
        // Only the head office gets these texts. The page is expected to join notes and footer
        // with two "<br>" and to turn the footer's "\r" into one more.
        for (const char* record : {"Order", "Quote"})
            web_kit::SeedRecord(
                "", kLListMisc, record,
                {{"NotesText", "<i>備考</i> 50%"}, {"FooterText", "振込 %d\r次行"}});
    }
    std::string m_branch;
};

TEST_F(WebPrintViewTest, TheSessionsDocumentAsDataWithItsButtons) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port(), "127.0.0.5");
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));
    struct Kind {
        // The page's path, the document's name in the recorded notice, the list its button leads
        // to, and the text that marks the new-document button, which a view-only page must lack.
        const char* path;
        const char* word;
        const char* list;
        const char* newButton;
    } const kinds[] = {{"orderprintview", "注文書", "orderlist", "NewOrderButton"},
                       {"quoteprintview", "見積書", "quotelist", "NewQuoteButton"}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.path);
        const std::string path = kind.path;
        // The request names the branch's folder while the session belongs to the head office. Key
        // 5001 exists in both, so a page that followed "profile" would still answer 200 but with
        // 支社のお客, which the customer checks below would catch.
        Response page =
            admin.Get(path + "?type=all&profile=" + web_kit::Encode(m_branch) + "&key=5001&cfm=1");
        ASSERT_EQ(page.status, 200);
        EXPECT_NE(page.body.find("本社の&lt;b&gt;お客&lt;/b&gt;%s"), std::string::npos);
        EXPECT_EQ(page.body.find("支社のお客"), std::string::npos);
        // An exact count fails both when the note is missing or altered, as in "100%% 確実", and
        // when it is written twice.
        EXPECT_EQ(web_kit::Count(page.body, "100% 確実"), 1u);
        EXPECT_NE(page.body.find("&lt;i&gt;備考&lt;/i&gt; 50%<br><br>振込 %d<br>次行"),
                  std::string::npos);
        EXPECT_EQ(page.body.find("%%"), std::string::npos);
        EXPECT_NE(page.body.find(std::string(kind.word) + " 5001 を記録しました。"),
                  std::string::npos);
        EXPECT_NE(page.body.find(std::string("window.location='") + kind.list + "?type=all';"),
                  std::string::npos);
        EXPECT_NE(page.body.find(kind.newButton), std::string::npos);
        EXPECT_NE(page.body.find("id=\"ButtonTable\""), std::string::npos);

        // Other types read as "recorded"; a key is text; no notice without "cfm=1".
        page = admin.Get(path + "?type=" + web_kit::Encode("x';alert(1)//") +
                         "&key=" + web_kit::Encode("<script>x</script>") + "&cfm=1");
        ASSERT_EQ(page.status, 200);
        // The type ends up inside a quoted script string, window.location='...', where the quote
        // after "x" would end the string and let the rest run as script.
        EXPECT_EQ(page.body.find("alert(1)"), std::string::npos);
        EXPECT_EQ(page.body.find("<script>x"), std::string::npos);
        EXPECT_NE(page.body.find("&lt;script&gt;x&lt;/script&gt; を記録"), std::string::npos);
        EXPECT_NE(page.body.find(std::string(kind.list) + "?type=recorded';"), std::string::npos);
        // The key names no record, so the page is still a 200 with the notice, but without the
        // seeded line's description.
        EXPECT_EQ(page.body.find("ボールペン"), std::string::npos);
        page = admin.Get(path + "?key=5001&cfm=0");
        EXPECT_EQ(page.body.find("を記録しました"), std::string::npos);
        // Without the notice the document itself must still be there, so the missing text is not
        // just an empty page.
        EXPECT_NE(page.body.find("ボールペン"), std::string::npos);
        page = admin.Get(path + "?key=5001");
        EXPECT_EQ(page.body.find("を記録しました"), std::string::npos);

        // View-only: print, list and main, no new document.
        page = viewer.Get(path + "?key=5001");
        ASSERT_EQ(page.status, 200);
        EXPECT_EQ(page.body.find(kind.newButton), std::string::npos);
        EXPECT_NE(page.body.find("PrintButton"), std::string::npos);
        EXPECT_NE(page.body.find("MainButton"), std::string::npos);

        // A client that has not logged on is redirected instead of being shown the document.
        web_kit::WebClient stranger(Port(), "127.0.0.6");
        EXPECT_EQ(stranger.Get(path + "?key=5001").status, 302);
    }
}

// Each business's print view shows its own logo, written into the page: none is served.
TEST_F(WebPrintViewTest, EachBusinessShowsItsOwnLogo) {
    // Only the head office gets a logo, so the branch's page must show no image at all rather than
    // borrow this one.
    web_kit::SeedLogo("", "head-office.png");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), user(Port(), "127.0.0.7");
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(user.LogOn("user@example.jp", "secret-one"));
    for (const char* path : {"orderprintview?key=5001", "quoteprintview?key=5001"}) {
        SCOPED_TRACE(path);
        const Response head = admin.Get(path);
        EXPECT_NE(head.body.find("<img src=\"data:image/png;base64,iVBORw0KGgo"),
                  std::string::npos);
        // An image written as a data: address is blocked by the browser unless the page's policy
        // lists data: as an image source.
        EXPECT_NE(head.Header("content-security-policy").find("img-src 'self' data:"),
                  std::string::npos);
        const Response branch = user.Get(path);
        // Finding the customer first proves the branch's document was rendered; otherwise an error
        // page would also pass the check for no "<img".
        EXPECT_NE(branch.body.find("支社のお客"), std::string::npos);
        EXPECT_EQ(branch.body.find("<img"), std::string::npos);
    }
    EXPECT_EQ(admin.Get("invoicelogo.png").status, 404);
}

} // namespace
