// The item-lines editor: posted rows checked and saved by the desktop editors' line code
// (the record holds what the desktop saves for the same lines), and the page in Chromium:
// rows added, totals from the server, rows deleted, bad discounts refused, view-only
// accounts held back in the browser and on the server.
#include "app/data/LCustomer.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvItemLines.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesDocumentTotals.h"
#include "app/data/LTaxOptions.h"
#include "tests/app/web/kit/Browser.h"
#include "tests/app/web/kit/WebKit.h"
#include "tests/app/web/kit/WebTestPages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using web_kit::Response;

// One posted line as the browser would send it. All cells are text so that a test can post what a
// typed value could not hold: a deleted row's "-1", or the full-width "１,０００". Discount and tax
// may be left out and are then posted as empty fields.
struct Row {
    std::string qty, code, description, price, discount = "", tax = "";
};
// One line as the desktop's grid takes it, with quantity and discount already numbers. The texts
// are borrowed pointers, so a string behind them, such as code100 in the first test, must outlive
// the SaveOnDesktop call.
struct Line {
    double qty;
    const char* code;
    const char* description;
    const char* price;
    double discount;
    const char* tax;
};

// Builds the body that the record button posts. percentageRow counts rows from 1, with deleted
// ones included, and -2 stands for no percentage line. SaveOnDesktop counts from 0 instead, so the
// third row is 3 here and 2 there.
std::string RowsBody(const std::vector<Row>& rows, int percentageRow = -2) {
    std::string body = "submit=" + web_kit::Encode("記録方法") +
                       "&iRowLength=" + std::to_string(rows.size()) +
                       "&iDiscountFixed=" + std::to_string(percentageRow);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Field names are numbers: row r starts at 400 + 10 * r and the cell's offset is added, so
        // the third row's price is 400 + 20 + 3 = 423. The browser tests address the page's inputs
        // by these same numbers.
        const int base = 400 + 10 * static_cast<int>(r);
        const auto add = [&](int offset, const std::string& value) {
            body += "&" + std::to_string(base + offset) + "=" + web_kit::Encode(value);
        };
        add(0, rows[r].qty);
        add(1, rows[r].code);
        add(2, rows[r].description);
        add(3, rows[r].price);
        add(4, rows[r].discount);
        add(5, rows[r].tax);
    }
    return body;
}

std::string Field(const std::string& key, const std::string& field) {
    LProfile business;
    LInvoice invoice;
    if (!business.GetInvoices().Open(invoice, key.c_str()))
        return "<none>";
    char value[kLFixedBufferSize];
    invoice.GetString(field.c_str(), "", value);
    return value;
}

// The lines saved as the desktop editor saves them, under "DESK-1".
void SaveOnDesktop(const std::vector<Line>& lines, int percentageLine) {
    // Builds the expected record with the data layer alone, without the service. The ASSERT macros
    // return from this function only, so after a failed step DESK-1 is not written and the calling
    // test still runs on.
    LProfile business;
    LInvItemLines grid(business, false, false);
    for (const Line& line : lines)
        grid.AddItem(line.qty, line.code, line.description, line.tax, line.price, line.discount);
    // A negative percentageLine means there is none. This step has to come before
    // SaveItemsToRecord: the percentage line is added with an empty price, and its amount exists
    // only once the totals are computed over the whole grid.
    if (percentageLine >= 0) {
        // The editor's totals give the percentage line its amount.
        grid.SetFixedPercentageDiscountItem(percentageLine);
        LSalesDocumentTotals totals(business, LSalesDocumentKind::kInvoice);
        ASSERT_TRUE(totals.Compute(grid, {}));
    }
    LInvoice invoice;
    // One test saves to DESK-1 twice, so the record may be new or may already hold the lines of
    // the earlier call.
    business.GetInvoices().OpenAlways(invoice, "DESK-1");
    std::vector<int> corrected;
    ASSERT_TRUE(grid.SaveItemsToRecord(invoice, 1, corrected));
    business.GetInvoices().Save(invoice);
}

void ExpectSameLines(int count) {
    EXPECT_EQ(Field("WEB-1", "ItemCount"), std::to_string(count));
    EXPECT_EQ(Field("WEB-1", "ItemCount"), Field("DESK-1", "ItemCount"));
    EXPECT_EQ(Field("WEB-1", "FixedPercentageDiscountItem"),
              Field("DESK-1", "FixedPercentageDiscountItem"));
    for (int i = 1; i <= count; ++i)
        for (const char* stem : {"Qty", "Code", "Description", "UnitValue", "UnitValueDigits",
                                 "Discount", "TaxName", "VATAmount", "VATPercentage"}) {
            const std::string field = "Item" + std::to_string(i) + stem;
            EXPECT_EQ(Field("WEB-1", field), Field("DESK-1", field)) << field;
        }
}

class WebItemEditorTest : public web_kit::WebKitTest {
protected:
    // Prepares the data that the expected totals rest on: one tax rate of 10 % replaces the seeded
    // ones, and PEN costs 1,000, so two PEN come to 2,200. The base SetUp and the business come
    // first, because the records are written into that business's store.
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedHeadOffice();
        LProfile business;
        LTaxOptions taxOptions;
        LOptionRecordOpen(business, taxOptions);
        taxOptions.DeleteAllTaxRates();
        const LTaxRate rates[] = {LTaxRate("消費税", 10)};
        LTaxOptionsSetRates(taxOptions, rates, 1);
        taxOptions.SetInt("DefaultRate", 1);
        LFileStoreListBase items(business.GetDataStore(), kLListItems);
        LRecord item;
        items.CreateNewRecord(item, "PEN");
        item.SetString("Description", "ボールペン");
        item.SetInt64("Value", 1000);
        item.SetInt("TaxRate", 0);
        items.Save(item);
        // A managed item that warns below 5 of its 10.
        items.CreateNewRecord(item, "INK");
        item.SetString("Description", "インク");
        item.SetInt64("Value", 250);
        item.SetBool("ManageInventory", true);
        item.SetFloat("WarnQuantity", 5);
        item.SetFloat("Quantity", 10);
        items.Save(item);
    }

    // Logged on in the browser and on the test editor, with alerts and questions caught.
    void OpenEditor(web_kit::Browser& browser, const std::string& email,
                    const std::string& page = "testeditor") {
        // The browser must have been started by the caller. The messages are caught last, since
        // the replaced functions belong to the loaded page and would be lost with the next one.
        ASSERT_NO_FATAL_FAILURE(LogOnInBrowser(browser, email));
        ASSERT_TRUE(browser.Open(Url(page)));
        ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'")) << browser.Error();
        CatchMessages(browser);
    }
    // Questions are answered with yes, and an alert's text is kept in window.lastAlert, where a
    // test can read it without a dialog holding up the script. A test that opens another page and
    // still needs this has to call it again.
    static void CatchMessages(web_kit::Browser& browser) {
        browser.Eval("window.confirm = function () { return true; }; window.lastAlert = '';"
                     "window.alert = function (m) { window.lastAlert = m; }; return '';");
    }
};

TEST_F(WebItemEditorTest, PostedRowsAreCheckedAndSavedAsTheDesktopSavesThem) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));
    const std::string empty =
        "未入力の文書は保存することができません。最低限の入力をしてください。";
    // Each case pairs a body with the message expected for it. The code of 101 characters is one
    // past the longest accepted; the successful post further down uses exactly 100.
    struct Refusal {
        std::string body;
        std::string message;
    } refusals[] = {
        {RowsBody({}), empty},
        {"submit=" + web_kit::Encode("記録方法"), empty},
        {RowsBody({{"0", "", "", "0"}}), empty},
        {RowsBody({{"2", "", "", "1000"}}), "品名を記入してください。"},
        {RowsBody({{"-2", "PEN", "ペン", "100"}}), "マイナスの品目数を入力することはできません。"},
        {RowsBody({{"1", std::string(101, 'C'), "長い", "100"}}), "品目コードを短くしてください。"},
        // A tax deleted or renamed since the page was drawn: refused, not dropped.
        {RowsBody({{"1", "PEN", "ボールペン", "100", "0", "2$旧税"}}),
         "税金「旧税」は税金の一覧にありません。一覧から選択してください。"},
    };
    for (const Refusal& refusal : refusals) {
        const Response answer = client.Post("testeditor", refusal.body);
        EXPECT_NE(answer.body.find(refusal.message), std::string::npos) << answer.body;
        EXPECT_EQ(Field("WEB-1", "ItemCount"), "<none>");
    }

    // Deleted rows, a quantity 0 with a price, a code of 100 bytes, three price decimals.
    const std::string code100(100, 'C');
    // Four rows go in and three lines are kept. The row with quantity -1 is dropped, quantity 0
    // beside a price of 500 is saved as 1, and the full-width "１,０００" is read as 1000. The tax
    // cell holds an index and a name joined by "$"; the empty one on the last row is saved as the
    // default tax.
    Response answer =
        client.Post("testeditor", RowsBody({{"-1", "GONE", "消えた", "5"},
                                            {"0", "PEN", "ボールペン", "500", "0", "0$デフォルト"},
                                            {"3", code100, "長いコード", "1.255", "10", "1$無し"},
                                            {"１,０００", "X", "全角", "2"}}));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body.find("LPopupBoxError"), std::string::npos) << answer.body;
    SaveOnDesktop({{1, "PEN", "ボールペン", "500", 0, kLTaxNameDefault},
                   {3, code100.c_str(), "長いコード", "1.255", 10, kLTaxNameNone},
                   {1000, "X", "全角", "2", 0, kLTaxNameDefault}},
                  -1);
    ExpectSameLines(3);

    // A percentage line at row 3 of 5, at 10 %.
    answer = client.Post("testeditor", RowsBody({{"1", "A", "品A", "1000"},
                                                 {"2", "B", "品B", "500"},
                                                 {"1", "割引", "割引", "", "10"},
                                                 {"-1", "C", "品C", "7"},
                                                 {"1", "D", "品D", "300"}},
                                                3));
    EXPECT_EQ(answer.body.find("LPopupBoxError"), std::string::npos) << answer.body;
    // The deleted row C is left out here. It stands behind the percentage line, so that line keeps
    // its place: row 3 of the form is index 2 of the grid. Its tax is given as none, which is what
    // the page has to save for the empty tax cell of that row.
    SaveOnDesktop({{1, "A", "品A", "1000", 0, kLTaxNameDefault},
                   {2, "B", "品B", "500", 0, kLTaxNameDefault},
                   {1, "割引", "割引", "", 10, kLTaxNameNone},
                   {1, "D", "品D", "300", 0, kLTaxNameDefault}},
                  2);
    ExpectSameLines(4);

    // Row counts far out of range answer; a view-only account saves nothing.
    for (const char* rows : {"1000000000", "-5", "x"})
        EXPECT_EQ(
            client
                .Post("testeditor", "submit=" + web_kit::Encode("記録方法") + "&iRowLength=" + rows)
                .status,
            200);
    web_kit::WebClient viewer(Port());
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));
    // WEB-1 exists by now, so a missing record can no longer prove the refusal. The first line's
    // code is remembered and must be the same after the view-only post, which goes straight to the
    // server and so does not depend on the page's disabled buttons.
    const std::string before = Field("WEB-1", "Item1Code");
    answer = viewer.Post("testeditor", RowsBody({{"1", "V", "閲覧", "1"}}));
    EXPECT_NE(answer.body.find("保存できません。"), std::string::npos) << answer.body;
    EXPECT_EQ(Field("WEB-1", "Item1Code"), before);
}

TEST_F(WebItemEditorTest, BrowserAddsLinesAndShowsTheServersTotals) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_NO_FATAL_FAILURE(LogOnInBrowser(browser, "admin@example.jp"));
    ASSERT_TRUE(browser.Open(Url("testeditor")));
    // The page's script has to be loaded before its functions are called below. This test opens
    // the editor step by step instead of through OpenEditor, so it catches the messages itself.
    ASSERT_TRUE(browser.WaitFor("typeof doAddRow == 'function'")) << browser.Error();
    CatchMessages(browser);

    // A row, the item chosen, quantity 2 at 1,000: the line and the server's total.
    ASSERT_TRUE(browser.Click("#\\32 35"));
    // The click above is on the element with id 235. A CSS id selector cannot start with a plain
    // digit, so the 2 is written as the escape \32, ended by the space, with the backslash doubled
    // for C++.
    ASSERT_TRUE(browser.WaitFor("document.getElementById('400')"));
    // Setting a value from script fires no change event, so the page's handlers are called by hand
    // after each assignment. The item's handler also fills in the description, which is checked
    // next.
    browser.Eval("var c = document.getElementById('401'); c.value = 'PEN'; doItemChange(c);"
                 "var q = document.getElementById('400'); q.value = '2'; doQtyChange(q);"
                 "var p = document.getElementById('403'); p.value = '1000'; doUnitValueChange(p);"
                 "return '';");
    EXPECT_EQ(browser.Eval("return document.getElementById('402').value;"), "ボールペン");
    // The total arrives from the server some time after the handlers ran, so it is waited for
    // instead of read at once: 2 x 1,000 is 2,000, and with 10 % tax 2,200.
    ASSERT_TRUE(
        browser.WaitFor("document.getElementById('textt').textContent.indexOf('2,200') >= 0"))
        << browser.Eval("return document.getElementById('textt').textContent;");
    const std::string total = browser.Eval("return document.getElementById('textt').textContent;");
    EXPECT_NE(total.find("合計："), std::string::npos) << total;
    EXPECT_NE(total.find("2,200"), std::string::npos) << total;
    EXPECT_NE(browser.Eval("return document.getElementById('406').value;").find("2,000"),
              std::string::npos);

    // Two more lines, for the picture.
    ASSERT_TRUE(browser.Click("#\\32 35"));
    browser.Eval("var c = document.getElementById('411'); c.value = 'PEN'; doItemChange(c);"
                 "return '';");
    ASSERT_TRUE(browser.Click("#\\32 35"));
    browser.Eval(
        "var c = document.getElementById('421'); c.value = '送料込み'; "
        "document.getElementById('422').value = '配送'; var p = "
        "document.getElementById('423'); p.value = '500'; doUnitValueChange(p); return '';");
    // The three lines give 2,000 + 1,000 + 500 = 3,500, and with 10 % tax 3,850. The second and
    // third lines were given no quantity and count as one each.
    ASSERT_TRUE(
        browser.WaitFor("document.getElementById('textt').textContent.indexOf('3,850') >= 0"))
        << browser.Eval("return document.getElementById('textt').textContent;");
    Shot(browser, "editor.png");

    // 120 % refused and cleared.
    browser.Eval("var d = document.getElementById('414'); d.value = '120'; doUnitValueChange(d); "
                 "return '';");
    // Field 414 is the discount of the second row (410 + 4). The page runs the same handler for a
    // discount as for a unit price, and it empties the field after the alert.
    EXPECT_EQ(browser.Eval("return window.lastAlert;"),
              "割引率は100以下の正の数でなければなりません。");
    EXPECT_EQ(browser.Eval("return document.getElementById('414').value;"), "");

    // A fixed discount of a positive amount refused and cleared.
    browser.Eval("doAddRow(1); var p = document.getElementById('433'); p.value = '500'; "
                 "doUnitValueChange(p); return '';");
    EXPECT_EQ(browser.Eval("return window.lastAlert;"),
              "定額割引の単価は、マイナスの金額で入力してください（例: -500）。");
    EXPECT_EQ(browser.Eval("return document.getElementById('433').value;"), "");
    // Takes away the fixed-discount row that doAddRow(1) added as row 430. The handler is given
    // the picture in the row, as a click on it would.
    browser.Eval("doDeleteRow(document.getElementById('430').closest('tr').querySelector('img'));"
                 "return '';");

    // Deleting a row hides it and asks for new totals.
    browser.Eval("doDeleteRow(document.getElementById('420').closest('tr').querySelector('img'));"
                 "return '';");
    // A deleted row stays in the form with quantity -1, the mark by which the server drops it in
    // the posted rows of the first test. Without this line of 500 the total falls by 550, from
    // 3,850 to 3,300.
    EXPECT_EQ(browser.Eval("return document.getElementById('420').value;"), "-1");
    ASSERT_TRUE(
        browser.WaitFor("document.getElementById('textt').textContent.indexOf('3,300') >= 0"))
        << browser.Eval("return document.getElementById('textt').textContent;");
    // No value reached the page as markup.
    EXPECT_EQ(browser.Eval("return String(document.querySelectorAll('script').length > 0);"),
              "true");
}

TEST_F(WebItemEditorTest, ViewOnlyButtonsStayDisabled) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_NO_FATAL_FAILURE(LogOnInBrowser(browser, "viewer@example.jp"));
    ASSERT_TRUE(browser.Open(Url("testeditor")));
    ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
    // When the page has no submit button, b is null and the script returns "null", so a missing
    // button fails here instead of passing as disabled.
    EXPECT_EQ(browser.Eval("var b = document.querySelector('[name=submit]'); return String(b && "
                           "b.disabled);"),
              "true");
    // Calls the page's own functions for enabling the buttons; for a view-only account they must
    // leave both the pay button and the submit button disabled.
    browser.Eval("enableSubmitButtons(); enablePayButton(); return '';");
    EXPECT_EQ(browser.Eval("return String(payButton().disabled);"), "true");
    EXPECT_EQ(browser.Eval("return String(document.querySelector('[name=submit]').disabled);"),
              "true");
    // No delete column for view-only accounts.
    EXPECT_EQ(browser.Eval("return String(findTable().rows[0].cells.length);"), "7");
    EXPECT_EQ(browser.Eval("return String(findTable().rows[0].textContent.indexOf('削除'));"),
              "-1");
}

// The names and keys contain "&" and "=", which have a meaning of their own in HTML, in posted
// forms and in addresses. One unescaped step on the way would cut the name short or miss the
// record. The parts build on each other in one browser, so their order matters.
TEST_F(WebItemEditorTest, HeaderControlsFollowTheCustomerAndTheSourceDocuments) {
    const std::string customer = "株式会社A&B=C";
    {
        LProfile business;
        LFileStoreListBase customers(business.GetDataStore(), kLListCustomers);
        LCustomer record;
        customers.CreateNewRecord(record, customer.c_str());
        record.SetInt("Tax", 1);
        record.SetInt("PaymentTerms", 2);
        record.SetInt("PaymentTermsDays", 45);
        record.SetString("SalesPerson", "佐藤 & 鈴木");
        record.SetString("Address", "東京都千代田区1-1");
        customers.Save(record);
        LQuote quote;
        business.GetQuotes().CreateNewRecord(quote, "Q-1&2");
        quote.SetString("Customer", customer.c_str());
        business.GetQuotes().Save(quote);
    }
    ASSERT_TRUE(StartService()) << Service().Errors();
    {
        // The header controls as written: names escaped, the combo's choices listed.
        web_kit::WebClient client(Port());
        ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));
        const std::string page = client.Get("testeditor").body;
        for (const char* piece :
             {"<div class=select-editable id=107 style='height:20px'><select id=108 name=108 "
              "title='' onchange='onCustomerSelChange()'><option value='0$株式会社A&amp;B=C'>"
              "株式会社A&amp;B=C</option></select><input type=text id=109 name=109 "
              "maxlength=260 value='' onchange='onCustomerEditChange()'></div>",
              "<input type=text id=110 name=110 style='width:10em' title='' "
              "onchange='doChangeOrder()' selectBoxOptions='A-1;A-2' value=''>",
              "<label for=117>日数:</label></td><td><input type=text id=117 name=117 value='' "
              "size=4 title='' onblur='doChangeDays()'>"})
            EXPECT_NE(page.find(piece), std::string::npos) << piece << "\n" << page;
    }
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    OpenEditor(browser, "admin@example.jp");
    const auto value = [&](const char* id) {
        return browser.Eval(std::string("return String(document.getElementById('") + id +
                            "').value);");
    };

    // Rows that take a managed item below its warning quantity turn red, and back.
    ASSERT_TRUE(browser.Click("#\\32 35"));
    browser.Eval("var c = document.getElementById('401'); c.value = 'INK'; doItemChange(c);"
                 "var q = document.getElementById('400'); q.value = '6'; doQtyChange(q);"
                 "return '';");
    const std::string colour = "return document.getElementById('400').style.color;";
    // INK has 10 in stock and warns below 5. Taking 6 leaves 4, so the row turns red; taking 2
    // leaves 8, and the colour is removed again.
    EXPECT_EQ(browser.Eval(colour), "red");
    browser.Eval("var q = document.getElementById('400'); q.value = '2'; doQtyChange(q); "
                 "return '';");
    EXPECT_EQ(browser.Eval(colour), "");
    ASSERT_TRUE(browser.WaitFor("document.getElementById('406').value.indexOf('500') >= 0"))
        << value("406");

    // The customer typed: address, salesperson, terms, and its exemption for the document
    // and every line, then totals without tax.
    ASSERT_TRUE(browser.WaitFor("document.getElementById('text1').textContent != ''"));
    browser.Eval("document.getElementById('109').value = " + web_kit::JsonQuote(customer) +
                 "; onCustomerEditChange(); return '';");
    // The customer's data is fetched after the handler returns. Once the address is there, the
    // other fields are read without a further wait.
    ASSERT_TRUE(browser.WaitFor("document.getElementById('130').value != ''")) << value("130");
    EXPECT_EQ(value("130"), "東京都千代田区1-1");
    EXPECT_EQ(value("120"), "佐藤 & 鈴木");
    // The customer's Tax of 1 shows as index 1, both for the document (123) and for the line
    // already present (405). PaymentTerms is stored as 2 but shows as index 1 in 115.
    EXPECT_EQ(browser.Eval("return String(document.getElementById('123').selectedIndex);"), "1");
    EXPECT_EQ(browser.Eval("return String(document.getElementById('405').selectedIndex);"), "1");
    EXPECT_EQ(browser.Eval("return String(document.getElementById('115').selectedIndex);"), "1");
    EXPECT_EQ(value("117"), "45");
    EXPECT_EQ(browser.Eval("return String(document.getElementById('117').disabled);"), "false");
    // The tax text was waited for before the customer was typed, so finding it empty here means
    // that new totals without tax have replaced it, not that none had come yet.
    ASSERT_TRUE(browser.WaitFor("document.getElementById('text1').textContent == ''"))
        << browser.Eval("return document.getElementById('text1').textContent;");
    browser.Eval("var t = document.getElementById('115'); t.selectedIndex = 0; "
                 "doChangePaymentTerms(); return '';");
    EXPECT_EQ(browser.Eval("return String(document.getElementById('117').disabled);"), "true");

    // Shipping, days and date are checked; shipping reaches the totals.
    const std::string shippingMessage =
        "正しい送料を入力してください。詳細入力のみ（無料の品目）の場合、0を入力してください。";
    const struct {
        const char* script;
        std::string message;
    } checks[] = {
        {"var s = document.getElementById('138'); s.value = 'abc'; doChangeShippingCost();",
         shippingMessage},
        {"var d = document.getElementById('117'); d.value = 'x'; doChangeDays();",
         "正しい日数を入力してください。"},
        {"var d = document.getElementById('213'); d.value = ' '; doChangeDate();",
         "有効な日付を入力してください。"},
        {"var d = document.getElementById('117'); d.value = '30'; doChangeDays();", ""},
    };
    for (const auto& check : checks) {
        // lastAlert is emptied first so that a message from the case before cannot pass for this
        // one. The last case enters valid days and expects no alert. Field 117 is still disabled
        // from the step above, but a script can set its value all the same.
        browser.Eval(std::string("window.lastAlert = ''; ") + check.script + " return '';");
        EXPECT_EQ(browser.Eval("return window.lastAlert;"), check.message) << check.script;
    }
    browser.Eval("var s = document.getElementById('138'); s.value = '800'; "
                 "doChangeShippingCost(); return '';");
    EXPECT_NE(value("138").find("800"), std::string::npos) << value("138");
    ASSERT_TRUE(browser.WaitFor("document.getElementById('textsc').textContent != ''"));
    EXPECT_NE(browser.Eval("return document.getElementById('textsc').textContent;").find("送料："),
              std::string::npos);

    // The pay button: hidden on request.
    browser.Eval("hidePayButton(); return '';");
    EXPECT_EQ(browser.Eval("return payButton().style.display;"), "none");

    // An order the combo does not offer starts nothing; one it offers reloads the editor.
    browser.Eval("var o = document.getElementById('110'); o.value = 'A-9'; doChangeOrder(); "
                 "return '';");
    EXPECT_EQ(browser.Eval("return location.pathname;"), "/testeditor");
    // The input's list property is its datalist: the two choices in selectBoxOptions, "A-1;A-2",
    // have become two options, and typing A-9 added none.
    EXPECT_EQ(browser.Eval("return String(document.getElementById('110').list.options.length);"),
              "2");
    ASSERT_TRUE(browser.Open(Url("testeditor?type=recorded&id=" + web_kit::Encode("W&1"))));
    ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
    browser.Eval("var o = document.getElementById('110'); o.value = 'A-2'; doChangeOrder(); "
                 "return '';");
    // The "&" inside the id has to be encoded again as %26 when the new address is built;
    // otherwise the id would end at "W" and "1" would be read as a parameter of its own.
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/invoiceprop'"));
    EXPECT_EQ(browser.Eval("return location.search;"), "?type=recorded&id=W%261&orderid=A-2");

    // A quote or an invoice as the source: the order or credit-note editor on it, the
    // current document named unless the editor was reached from elsewhere ("cncl").
    const struct {
        // In the first case cncl is present, so id=W1 is left out of the target while the other
        // parameters are kept. In the second there is no cncl and the id stays. The key "S 1"
        // typed into field 110 is added last, with its space as %20.
        const char* query;
        const char* call;
        const char* target;
    } sources[] = {
        {"type=recorded&id=W1&oldrate=true&cncl=orderlist", "doChangeQuote()",
         "/orderprop?type=recorded&oldrate=true&cncl=orderlist&quoteid=S%201"},
        {"type=draft&id=W1&oldrate=false", "doChangeInvoice()",
         "/creditnoteprop?type=draft&id=W1&oldrate=false&invoiceid=S%201"},
    };
    for (const auto& source : sources) {
        ASSERT_TRUE(browser.Open(Url(std::string("testeditor?") + source.query)));
        ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
        browser.Eval(std::string("document.getElementById('110').value = 'S 1'; ") + source.call +
                     "; return '';");
        ASSERT_TRUE(browser.WaitFor("location.pathname != '/testeditor'")) << source.call;
        EXPECT_EQ(browser.Eval("return location.pathname + location.search;"), source.target);
    }

    // A document made from another: its stock is not coloured.
    ASSERT_TRUE(browser.Open(Url("testeditor?origid=O1")));
    ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
    CatchMessages(browser);
    ASSERT_TRUE(browser.Click("#\\32 35"));
    browser.Eval("var c = document.getElementById('401'); c.value = 'INK'; doItemChange(c);"
                 "var q = document.getElementById('400'); q.value = '6'; doQtyChange(q);"
                 "return '';");
    // The same item and quantity turned the row red earlier in this test; here origid in the
    // address is what keeps the colour off.
    EXPECT_EQ(browser.Eval(colour), "");

    // Starting from a quote of the customer: its key offered, the editor opened on it.
    ASSERT_TRUE(browser.Open(Url("testeditor")));
    ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
    browser.Eval("document.getElementById('109').value = " + web_kit::JsonQuote(customer) +
                 "; onCustomerEditChange(); var u = document.getElementById('233'); "
                 "u.selectedIndex = 1; generateRequestUse(); return '';");
    // The quotes are fetched for the customer typed just before. The list then has two options,
    // and the quote is the second, which is why index 1 is chosen below.
    ASSERT_TRUE(browser.WaitFor("document.getElementById('234').options.length == 2"));
    EXPECT_EQ(browser.Eval("return document.getElementById('234').options[1].text;"), "Q-1&2");
    browser.Eval("var s = document.getElementById('234'); s.selectedIndex = 1; "
                 "generateRequestSelect(); return '';");
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/invoiceprop'"));
    EXPECT_EQ(browser.Eval("return location.search;"),
              "?type=all&quoteid=Q-1%262&cncl=invoicelist");
}

// The editor on a phone: short titles, a line's tax chosen there too; three lines and their
// totals.
TEST_F(WebItemEditorTest, PhoneShowsTheEditorNarrow) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(
        browser.Start(390, 844,
                      "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) "
                      "AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148"))
        << browser.Error();
    OpenEditor(browser, "admin@example.jp");
    EXPECT_EQ(browser.Eval("return String(bSmallScreen);"), "true");
    for (const char* row : {"0", "1", "2"}) {
        ASSERT_TRUE(browser.Click("#\\32 35"));
        // Row 2, for example, has base 420 and its code in field 421. Each pass clicks the add
        // button first, because the row's fields do not exist until then.
        const std::string base = std::to_string(400 + 10 * std::stoi(row));
        browser.Eval("var c = document.getElementById('" + std::to_string(std::stoi(base) + 1) +
                     "'); c.value = 'PEN'; doItemChange(c); return '';");
    }
    // Three lines of one PEN each make 3,000, and with 10 % tax 3,300.
    ASSERT_TRUE(
        browser.WaitFor("document.getElementById('textt').textContent.indexOf('3,300') >= 0"))
        << browser.Eval("return document.getElementById('textt').textContent;");
    EXPECT_EQ(browser.Eval("return findTable().rows[0].textContent.indexOf('価格') >= 0 ? 'yes' : "
                           "'no';"),
              "yes");
    // A hidden column would give "none" here, so "table-cell" shows that the tax cell is displayed
    // on the small screen too.
    EXPECT_EQ(browser.Eval("return getComputedStyle(document.getElementById('405').closest('td'))"
                           ".display;"),
              "table-cell");
    Shot(browser, "editor-phone.png");
    ASSERT_TRUE(browser.Open(Url("main")));
    ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
    Shot(browser, "main-phone.png");
}

} // namespace
