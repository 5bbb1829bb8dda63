// A real double click in Chromium on the buttons that change the books: the confirmed
// delete of a document from its list and the payment dialog's 記録. Each acts once: the
// document goes with its stock and balance once, one payment is recorded, and the stored
// figures stay what the data layer recomputes. And an edit recorded over a document that
// changed since the page opened: refused with the form kept.
#include "app/data/LDocuments.h"
#include "tests/app/web/WebEditorKinds.h"
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

namespace {

using web_kit::Response;
using web_kit::StoredField;

constexpr const char* kCustomer = "山田商店";

class WebRaceBrowserTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer(true);
    }
    static long long Balance() {
        return std::stoll(StoredField("", kLListCustomers, kCustomer, "Balance"));
    }
};

TEST_F(WebRaceBrowserTest, ADoubleClickedDeleteDeletesOnce) {
    // movesStock says whether the recorded document had taken its three A1 out of stock.
    // balanceSign is the direction its total moved the customer's balance: 1 gives 3300, 0 leaves
    // it at 0, -1 gives -3300.
    struct Row {
        const char* list;
        const char* page;
        const char* back;
        bool movesStock;
        int balanceSign;
    };
    const Row rows[] = {{kLListInvoices, "invoicedelete", "/invoicelist", true, 1},
                        {kLListOrders, "orderdelete", "/orderlist", true, 0},
                        {kLListCreditNotes, "creditnotedelete", "/creditnotelist", false, -1}};
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        // The document as recording it left stock and balance: three A1, 3,300.
        web_kit::SeedDocument(row.list, "7001", kCustomer, "2026-03-02", "3300", "3|A1|部品|1000");
        // Both records are set again for each row, so no row depends on what the one before left.
        // For the invoice, stock starts at 10 - 3 = 7 and one delete brings it back to 10; a
        // second would show as 13, and the balance as -3300.
        web_kit::SeedRecord("", kLListItems, "A1", {{"Quantity", row.movesStock ? "7" : "10"}});
        web_kit::SeedRecord("", kLListCustomers, kCustomer,
                            {{"Balance", std::to_string(row.balanceSign * 3300)}});
        ASSERT_TRUE(browser.Open(Url(std::string(row.page) + "?id=7001&type=recorded")));
        ASSERT_TRUE(browser.DoubleClick("#confirmyes")) << browser.Error();
        // The stored records are read only once the browser has reached the list. Only the path is
        // compared, so a query on the list's address does not matter.
        ASSERT_TRUE(browser.WaitFor("location.pathname == '" + std::string(row.back) + "'"))
            << browser.Eval("return location.href;");
        EXPECT_EQ(Keys(row.list), std::vector<std::string>{});
        EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 10);
        EXPECT_EQ(Balance(), 0);
        EXPECT_EQ(Balance(), web_kit::RecomputedBalance(kCustomer));
    }
    Shot(browser, "double-clicked-delete.png");
}

TEST_F(WebRaceBrowserTest, ADoubleClickedPaymentRecordsOnce) {
    // The invoice's total and the customer's balance have to agree at the start, or the recomputed
    // balance at the end would differ even after a single payment.
    web_kit::SeedDocument(kLListInvoices, "7001", kCustomer, "2026-03-02", "3300",
                          "3|A1|部品|1000");
    web_kit::SeedRecord("", kLListCustomers, kCustomer, {{"Balance", "3300"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    ASSERT_TRUE(browser.Open(Url("paymentprop?invid=7001&onok=invoicelist&oncancel=invoicelist")));
    // The button's id is 54546. A CSS id selector cannot start with a bare digit, so the 5 is
    // written as the escape \35, and the space ends the escape; without it the digits after it
    // would be read as part of the same code.
    ASSERT_TRUE(browser.DoubleClick("#\\35 4546")) << browser.Error();
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/invoicelist'"))
        << browser.Eval("return location.href;");
    // Nothing is typed into the dialog, so the amount it opens with settles the whole 3,300. A
    // second recording would show as two payments here.
    EXPECT_EQ(Keys(kLListPayments).size(), 1u);
    EXPECT_EQ(StoredField("", kLListInvoices, "7001", "AmountPaid"), "3300");
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(Balance(), web_kit::RecomputedBalance(kCustomer));
}

TEST_F(WebRaceBrowserTest, AStaleEditIsRefusedWithTheFormKept) {
    web_kit::SeedDocument(kLListInvoices, "7001", kCustomer, "2026-03-02", "3300", "3|A1|部品|1000",
                          {{"Item1TaxRate", "0"}});
    web_kit::SeedRecord("", kLListItems, "A1", {{"Quantity", "7"}});
    web_kit::SeedRecord("", kLListCustomers, kCustomer, {{"Balance", "3300"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    const std::string edit = "invoiceprop?type=recorded&id=7001&oldrate=false";
    // The browser has to open the invoice before the other session records it; opened afterwards,
    // its page would already hold the seven and nothing would be stale.
    ASSERT_TRUE(browser.Open(Url(edit)));
    // Someone else records seven A1 over it meanwhile.
    web_kit::WebClient other = SignedIn("admin@example.jp");
    const std::string copy = CopyOf(other.Get(edit));
    m_formHeader = web_kit::EditorKinds()[0].header;
    const Response recorded =
        other.Post("invoiceprop",
                   web_kit::EditorSubmit("記録") + "&" + Form(copy, kCustomer, {"7|A1|部品|1000"}));
    // Stops here if the other session's save did not go through, since the browser's edit would
    // then have nothing to conflict with.
    ASSERT_NE(recorded.body.find("window.location"), std::string::npos) << recorded.body;
    // 400 is the first row's quantity. Setting a value from script fires no events, so blur is
    // sent by hand for the page to react as if the field had been left. 5 differs from both the
    // seeded 3 and the other session's 7, so the checks below can tell whose edit was kept.
    EXPECT_EQ(browser.Eval("var q = document.getElementById('400'); q.value = '5'; "
                           "q.dispatchEvent(new Event('blur')); return q.value;"),
              "5");
    ASSERT_EQ(web_kit::Press(browser, "記録"), "ok");
    ASSERT_TRUE(browser.WaitFor(
        "document.body.innerText.indexOf('ほかのユーザーが変更しました') >= 0"))
        << browser.Eval("return document.body.innerText;");
    EXPECT_EQ(browser.Eval("return location.pathname;"), "/invoiceprop");
    EXPECT_EQ(browser.Eval("return document.getElementById('400').value;"), "5");
    EXPECT_EQ(std::stod(StoredField("", kLListInvoices, "7001", "Item1Qty")), 7);
    // The seeded 7 gets the old three back and gives up seven: 7 + 3 - 7 = 3. Had the refused edit
    // been applied as well, 5 would be left.
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 3);
    EXPECT_EQ(Balance(), web_kit::RecomputedBalance(kCustomer));
    Shot(browser, "stale-edit-refused.png");
}

} // namespace
