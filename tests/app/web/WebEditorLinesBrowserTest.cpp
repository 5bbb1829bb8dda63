// The line rows of the four editors (invoice, order, quote, credit note) in Chromium at a
// phone's, a tablet's and a desktop's width: every line, added by the page's script (added,
// removed and added again) or drawn by the server, shows each cell under its column's title,
// its tax a choice that can be reached and used; a line charged 8 % on a phone is stored so
// and drawn so again. Screenshots of each editor at each width.
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using web_kit::JsonQuote;
using web_kit::StoredField;

// "ok" when every shown line row shows the same columns as the title row, each cell under
// its title, and its tax (under "税金") a choice that is enabled, offers the business's taxes
// and lies within the page's width or what its scrolling box scrolls to; else what is not.
constexpr const char* kLinesUnderTitles = R"JS(
var table = document.querySelector('table.hltbl');
var titles = table.rows[0].cells;
function shown(e) { var r = e.getBoundingClientRect(); return getComputedStyle(e).display != 'none' && r.width > 0 && r.height > 0; }
function reachable(e) {
  var r = e.getBoundingClientRect(), limit = document.documentElement.scrollWidth;
  for (var p = e.parentElement; p; p = p.parentElement)
    if (/auto|scroll/.test(getComputedStyle(p).overflowX)) { limit = p.getBoundingClientRect().left + p.scrollWidth; break; }
  return r.left >= 0 && r.right <= limit;
}
var titled = [];
for (var i = 0; i < titles.length; i++) if (shown(titles[i])) titled.push(i);
if (titles[5].textContent.trim() != '税金' || !shown(titles[5])) return 'no tax title';
var lines = 0;
for (var r = 1; r < table.rows.length; r++) {
  var row = table.rows[r];
  if (!row.querySelector('input') || getComputedStyle(row).display == 'none') continue;
  lines++;
  var cells = [];
  for (var c = 0; c < row.cells.length; c++) if (shown(row.cells[c])) cells.push(c);
  if (cells.join() != titled.join()) return 'line ' + r + ' shows ' + cells.join() + ' under ' + titled.join();
  for (var k = 0; k < cells.length; k++) {
    var a = row.cells[cells[k]].getBoundingClientRect(), b = titles[cells[k]].getBoundingClientRect();
    if (Math.abs(a.left - b.left) > 1 || Math.abs(a.right - b.right) > 1) return 'line ' + r + ' cell ' + cells[k] + ' beside its title';
  }
  var tax = row.cells[5].querySelector('select');
  if (!tax || !shown(tax) || tax.disabled || tax.options.length < 4 || !reachable(tax)) return 'line ' + r + ' offers no tax';
}
return lines ? 'ok' : 'no lines';
)JS";

struct Editor {
    const char* name;
    const char* newPage;
    const char* list;
    const char* editPage;
};

constexpr Editor kEditors[] = {
    {"invoice", "invoiceprop?onok=invoicelist&oncancel=invoicelist&dialogtype=invoice",
     kLListInvoices, "invoiceprop?type=recorded&oldrate=false&id="},
    {"order", "orderprop?onok=orderlist&oncancel=orderlist&type=recorded&dialogtype=order",
     kLListOrders, "orderprop?type=recorded&oldrate=false&id="},
    {"quote", "quoteprop?onok=quotelist&oncancel=quotelist&type=recorded&dialogtype=quote",
     kLListQuotes, "quoteprop?type=recorded&oldrate=false&id="},
    {"creditnote",
     "creditnoteprop?onok=creditnotelist&oncancel=creditnotelist&type=recorded&dialogtype="
     "creditnote",
     kLListCreditNotes, "creditnoteprop?type=recorded&oldrate=false&id="},
};

class WebEditorLinesBrowserTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer();
        // Food at 8 % beside the default 10 %.
        web_kit::SeedRecord(
            "", kLListMisc, kLTaxOptionsRecord,
            {{"TaxSystem", "2"}, {"TaxName2", "軽減税率"}, {"TaxRate2", "8.000000/0.000000/0"}});
    }

    // Counts the page's requests still on their way in window.requestsOpen.
    static constexpr const char* kCountRequests =
        "if (window.requestsOpen === undefined) {"
        "  window.requestsOpen = 0;"
        "  var send = XMLHttpRequest.prototype.send;"
        "  XMLHttpRequest.prototype.send = function (body) {"
        "    window.requestsOpen++;"
        "    this.addEventListener('loadend', function () { window.requestsOpen--; });"
        "    return send.call(this, body);"
        "  };"
        "}"
        "return 'ok';";

    // Two lines added, the second removed, a third added (call under ASSERT_NO_FATAL_FAILURE).
    static void AddRemoveAndAddLines(web_kit::Browser& browser) {
        ASSERT_EQ(browser.Eval("window.confirm = function () { return true; }; return 'ok';"),
                  "ok");
        ASSERT_EQ(browser.Eval(kCountRequests), "ok");
        ASSERT_TRUE(browser.Click("[id='148']")) << browser.Error();
        ASSERT_TRUE(browser.Click("[id='148']")) << browser.Error();
        ASSERT_TRUE(browser.WaitFor("document.getElementById('415') !== null"));
        ASSERT_EQ(browser.Eval("document.getElementById('410').closest('tr').querySelector('img')"
                               ".click(); return document.getElementById('410').value;"),
                  "-1");
        // The removal asks the server for the totals, and their answer moves the button: a
        // press while it is on its way may land where the button was, as a user's would.
        ASSERT_TRUE(browser.WaitFor("window.requestsOpen === 0"));
        ASSERT_TRUE(browser.Click("[id='148']")) << browser.Error();
        ASSERT_TRUE(browser.WaitFor("document.getElementById('425') !== null"));
    }

    // The screenshot with the lines in sight.
    void ShotOfTheLines(web_kit::Browser& browser, const std::string& name) {
        browser.Eval("document.querySelector('table.hltbl').scrollIntoView(); return '';");
        Shot(browser, name);
    }

    // A line's description, price and tax, and its change sent.
    static std::string FillLine(web_kit::Browser& browser, int base, const std::string& description,
                                const std::string& tax) {
        return browser.Eval(
            "function set(id, value, event) { var c = document.getElementById(String(id)); "
            "c.value = value; c.dispatchEvent(new Event(event)); }"
            "set(" +
            std::to_string(base + 2) + ", " + JsonQuote(description) +
            ", 'change');"
            "set(" +
            std::to_string(base + 3) +
            ", '1000', 'blur');"
            "var tax = document.getElementById('" +
            std::to_string(base + 5) +
            "');"
            "for (var i = 0; i < tax.options.length; i++) if (tax.options[i].text == " +
            JsonQuote(tax) +
            ") tax.selectedIndex = i;"
            "tax.dispatchEvent(new Event('change')); return tax.options[tax.selectedIndex].text;");
    }
};

TEST_F(WebEditorLinesBrowserTest, EveryLineOffersItsTaxAtEveryWidth) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    for (const web_kit::Screen& screen :
         {web_kit::kPhoneScreen, web_kit::Screen{768, 1024, "", "-768"}, web_kit::kDesktopScreen}) {
        SCOPED_TRACE(screen.width);
        web_kit::Browser browser;
        ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp", screen));
        for (const Editor& editor : kEditors) {
            SCOPED_TRACE(editor.name);
            ASSERT_TRUE(browser.Open(Url(editor.newPage)));
            ASSERT_NO_FATAL_FAILURE(AddRemoveAndAddLines(browser));
            EXPECT_EQ(browser.Eval(kLinesUnderTitles), "ok");
            ShotOfTheLines(browser, std::string("lines-") + editor.name + screen.suffix + ".png");
        }
    }
}

// On a phone, food at 8 % and goods at 10 % in each editor, with the discount column shown:
// the server's totals follow the choices, the record keeps them, and the stored document's
// editor draws them again, each under its title.
TEST_F(WebEditorLinesBrowserTest, APhoneRecordsTheTaxChosenForALine) {
    web_kit::SeedRecord("", kLListMisc, kLOptionsRecord, {{"DontShowDiscountColumn", "0"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser phone;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(phone, "admin@example.jp", web_kit::kPhoneScreen));
    for (const Editor& editor : kEditors) {
        SCOPED_TRACE(editor.name);
        ASSERT_TRUE(phone.Open(Url(editor.newPage)));
        ASSERT_EQ(web_kit::ChooseCustomer(phone, "山田商店"), "山田商店");
        ASSERT_NO_FATAL_FAILURE(AddRemoveAndAddLines(phone));
        EXPECT_EQ(phone.Eval(kLinesUnderTitles), "ok");
        EXPECT_EQ(FillLine(phone, 400, "食品", "軽減税率"), "軽減税率");
        EXPECT_EQ(FillLine(phone, 420, "雑貨", "デフォルト"), "デフォルト");
        // 1,080 and 1,100.
        ASSERT_TRUE(
            phone.WaitFor("document.getElementById('textt').textContent.indexOf('2,180') >= 0"))
            << phone.Eval("return document.getElementById('textt').textContent;");
        const std::string page = std::string("/") + editor.newPage;
        ASSERT_EQ(web_kit::Press(phone, "記録"), "ok");
        ASSERT_TRUE(
            phone.WaitFor("location.pathname != " + JsonQuote(page.substr(0, page.find('?')))))
            << phone.Eval("return location.href;");
        const std::vector<std::string> keys = Keys(editor.list);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(StoredField("", editor.list, keys[0], "Item1Description"), "食品");
        EXPECT_EQ(StoredField("", editor.list, keys[0], "Item1TaxName"), "軽減税率");
        EXPECT_EQ(StoredField("", editor.list, keys[0], "Item2Description"), "雑貨");
        EXPECT_EQ(StoredField("", editor.list, keys[0], "Total"), "2180");

        ASSERT_TRUE(phone.Open(Url(editor.editPage + keys[0])));
        EXPECT_EQ(phone.Eval(kLinesUnderTitles), "ok");
        EXPECT_EQ(phone.Eval("var tax = document.getElementById('405'); "
                             "return tax.options[tax.selectedIndex].text;"),
                  "軽減税率");
        ShotOfTheLines(phone, std::string("lines-stored-") + editor.name + "-phone.png");
    }
    EXPECT_EQ(phone.AlertText(), "");
}

// The taxes defined in another order than their names' (GST last, shown first): an item
// taken on a line brings its own tax by name, after 非課税 of the document was undone too,
// and the invoice stores it.
TEST_F(WebEditorLinesBrowserTest, AnItemTakenOnALineBringsItsOwnTaxByName) {
    web_kit::SeedRecord(
        "", kLListMisc, kLTaxOptionsRecord,
        {{"TaxSystem", "3"}, {"TaxName3", "GST"}, {"TaxRate3", "5.000000/0.000000/0"}});
    // An item's tax: 1 none, n + 1 tax n.
    const struct {
        const char* code;
        const char* itemTax;
        const char* tax;
    } items[] = {{"B1", "3", "軽減税率"}, {"B2", "4", "GST"}, {"B3", "1", "無し"}};
    for (const auto& item : items)
        web_kit::SeedRecord(
            "", kLListItems, item.code,
            {{"Description", item.code}, {"Value", "100"}, {"TaxRate", item.itemTax}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp", web_kit::kDesktopScreen));
    ASSERT_TRUE(browser.Open(Url(kEditors[0].newPage)));
    ASSERT_EQ(web_kit::ChooseCustomer(browser, "山田商店"), "山田商店");
    for (int line = 0; line < 3; ++line)
        ASSERT_TRUE(browser.Click("[id='148']")) << browser.Error();
    ASSERT_TRUE(browser.WaitFor("document.getElementById('425') !== null"));
    const auto change = [&](const std::string& id, const std::string& script) {
        return browser.Eval("var c = document.getElementById('" + id + "'); " + script +
                            " c.dispatchEvent(new Event('change')); return 'ok';");
    };
    const auto shownTax = [&](int line) {
        return browser.Eval("var t = document.getElementById('" + std::to_string(405 + 10 * line) +
                            "'); return t.options[t.selectedIndex].text;");
    };
    for (int line = 0; line < 3; ++line) {
        ASSERT_EQ(change(std::to_string(401 + 10 * line),
                         "c.value = " + JsonQuote(items[line].code) + ";"),
                  "ok");
        EXPECT_EQ(shownTax(line), items[line].tax) << items[line].code;
    }
    ASSERT_EQ(change("123", "c.selectedIndex = 1;"), "ok");
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(shownTax(line), "無し") << items[line].code;
    ASSERT_EQ(change("123", "c.selectedIndex = 0;"), "ok");
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(shownTax(line), items[line].tax) << items[line].code;

    ASSERT_EQ(web_kit::Press(browser, "記録"), "ok");
    ASSERT_TRUE(browser.WaitFor("location.pathname != '/invoiceprop'"))
        << browser.Eval("return location.href;");
    const std::vector<std::string> keys = Keys(kLListInvoices);
    ASSERT_EQ(keys.size(), 1u);
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(StoredField("", kLListInvoices, keys[0],
                              ("Item" + std::to_string(line + 1) + "TaxName").c_str()),
                  items[line].tax);
    EXPECT_EQ(browser.AlertText(), "");
}

} // namespace
