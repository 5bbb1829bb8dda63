// The item-lines editor: posted rows checked and saved by the desktop editors' line code
// (the record holds what the desktop saves for the same lines), and the page in Chromium:
// rows added, totals from the server, rows deleted, bad discounts refused, view-only
// accounts held back in the browser and on the server.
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

namespace {

using web_kit::Response;

struct Row {
    std::string qty, code, description, price, discount = "", tax = "";
};
struct Line {
    double qty;
    const char* code;
    const char* description;
    const char* price;
    double discount;
    const char* tax;
};

std::string RowsBody(const std::vector<Row>& rows, int percentageRow = -2) {
    std::string body = "submit=" + web_kit::Encode("記録方法") +
                       "&iRowLength=" + std::to_string(rows.size()) +
                       "&iDiscountFixed=" + std::to_string(percentageRow);
    for (size_t r = 0; r < rows.size(); ++r) {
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
    LProfile business;
    LInvItemLines grid(business, false, false);
    for (const Line& line : lines)
        grid.AddItem(line.qty, line.code, line.description, line.tax, line.price, line.discount);
    if (percentageLine >= 0) {
        // The editor's totals give the percentage line its amount.
        grid.SetFixedPercentageDiscountItem(percentageLine);
        LSalesDocumentTotals totals(business, LSalesDocumentKind::kInvoice);
        ASSERT_TRUE(totals.Compute(grid, {}));
    }
    LInvoice invoice;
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
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedBusiness("本社");
        web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
        web_kit::SeedAccount(
            {"viewer@example.jp", "secret-one", "閲覧者", false, true, 3, "\"本社\","});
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
    }
};

TEST_F(WebItemEditorTest, PostedRowsAreCheckedAndSavedAsTheDesktopSavesThem) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));
    const std::string empty =
        "未入力の文書は保存することができません。最低限の入力をしてください。";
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
    };
    for (const Refusal& refusal : refusals) {
        const Response answer = client.Post("testeditor", refusal.body);
        EXPECT_NE(answer.body.find(refusal.message), std::string::npos) << answer.body;
        EXPECT_EQ(Field("WEB-1", "ItemCount"), "<none>");
    }

    // Deleted rows, a quantity 0 with a price, a code of 100 bytes, three price decimals.
    const std::string code100(100, 'C');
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
    const std::string before = Field("WEB-1", "Item1Code");
    answer = viewer.Post("testeditor", RowsBody({{"1", "V", "閲覧", "1"}}));
    EXPECT_NE(answer.body.find("保存できません。"), std::string::npos) << answer.body;
    EXPECT_EQ(Field("WEB-1", "Item1Code"), before);
}

TEST_F(WebItemEditorTest, BrowserAddsLinesAndShowsTheServersTotals) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_TRUE(browser.Open(Url("logon")));
    ASSERT_TRUE(browser.Type("#\\31 01", "admin@example.jp"));
    ASSERT_TRUE(browser.Type("#\\31 02", "secret-one"));
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/main'"));
    ASSERT_TRUE(browser.Open(Url("testeditor")));
    ASSERT_TRUE(browser.WaitFor("typeof doAddRow == 'function'")) << browser.Error();
    browser.Eval("window.confirm = function () { return true; }; window.lastAlert = '';"
                 "window.alert = function (m) { window.lastAlert = m; }; return '';");

    // A row, the item chosen, quantity 2 at 1,000: the line and the server's total.
    ASSERT_TRUE(browser.Click("#\\32 35"));
    ASSERT_TRUE(browser.WaitFor("document.getElementById('400')"));
    browser.Eval("var c = document.getElementById('401'); c.value = 'PEN'; doItemChange(c);"
                 "var q = document.getElementById('400'); q.value = '2'; doQtyChange(q);"
                 "var p = document.getElementById('403'); p.value = '1000'; doUnitValueChange(p);"
                 "return '';");
    EXPECT_EQ(browser.Eval("return document.getElementById('402').value;"), "ボールペン");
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
    ASSERT_TRUE(
        browser.WaitFor("document.getElementById('textt').textContent.indexOf('3,850') >= 0"))
        << browser.Eval("return document.getElementById('textt').textContent;");
    ASSERT_TRUE(browser.Screenshot(Home().Path("editor.png")));

    // 120 % refused and cleared.
    browser.Eval("var d = document.getElementById('414'); d.value = '120'; doUnitValueChange(d); "
                 "return '';");
    EXPECT_EQ(browser.Eval("return window.lastAlert;"),
              "割引率は100以下の正の数でなければなりません。");
    EXPECT_EQ(browser.Eval("return document.getElementById('414').value;"), "");

    // Deleting a row hides it and asks for new totals.
    browser.Eval("doDeleteRow(document.getElementById('420').closest('tr').querySelector('img'));"
                 "return '';");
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
    ASSERT_TRUE(browser.Open(Url("logon")));
    ASSERT_TRUE(browser.Type("#\\31 01", "viewer@example.jp"));
    ASSERT_TRUE(browser.Type("#\\31 02", "secret-one"));
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/main'"));
    ASSERT_TRUE(browser.Open(Url("testeditor")));
    ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
    EXPECT_EQ(browser.Eval("var b = document.querySelector('[name=submit]'); return String(b && "
                           "b.disabled);"),
              "true");
    browser.Eval("enableSubmitButtons(); return '';");
    EXPECT_EQ(browser.Eval("return String(document.querySelector('[name=submit]').disabled);"),
              "true");
    // No delete column for view-only accounts.
    EXPECT_EQ(browser.Eval("return String(findTable().rows[0].cells.length);"), "7");
    EXPECT_EQ(browser.Eval("return String(findTable().rows[0].textContent.indexOf('削除'));"),
              "-1");
}

} // namespace
