#pragma once
// The fixture of the sales documents' editors' and their dialogs' tests: the business
// "本社" with an administrator and a view-only account (password "secret-one"), the clock
// at 2026-03-15 09:00, the mail stand-in when a test starts it, the keys of a list and the
// log-ons; and what the editors' tests share: documents seeded, an editor's form, the
// rounds of a view-only account and of refused input, the desktops' notices, the browser
// signed in.

#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LRecordWalk.h"
#include "app/web/LServiceEngine.h"
#include "llib/gen/LMoneyFormat.h"
#include "tests/app/web/ServicePipeClient.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/Browser.h"
#include "tests/app/web/kit/WebMailTest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace web_kit {

// The value of a page's hidden field name; empty when none.
inline std::string HiddenValue(const Response& page, const std::string& name) {
    const std::string marker = "name='" + name + "' id='" + name + "' type=hidden value='";
    const size_t at = page.body.find(marker);
    if (at == std::string::npos)
        return "";
    const size_t start = at + marker.size();
    return page.body.substr(start, page.body.find('\'', start) - start);
}

// The working copy an editor's page names (its hidden "id"); empty when none.
inline std::string EditorCopyOf(const Response& page) {
    return HiddenValue(page, "id");
}

// An editor's form: the header fields (values encoded), then each line
// "qty|code|description|price" as the rows from 400; overrides replace a field's value
// ("name=value", the value encoded) or add the field; an empty one is skipped.
inline std::string EditorForm(std::vector<std::pair<std::string, std::string>> fields,
                              const std::vector<std::string>& lines,
                              const std::vector<std::string>& overrides) {
    fields.emplace_back("iDiscountFixed", "-2");
    fields.emplace_back("iRowLength", std::to_string(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> cells;
        size_t from = 0;
        for (size_t bar; (bar = lines[i].find('|', from)) != std::string::npos; from = bar + 1)
            cells.push_back(lines[i].substr(from, bar - from));
        cells.push_back(lines[i].substr(from));
        const int base = 400 + 10 * static_cast<int>(i);
        for (size_t c = 0; c < cells.size(); ++c)
            fields.emplace_back(std::to_string(base + c), Encode(cells[c]));
    }
    for (const std::string& override : overrides) {
        if (override.empty())
            continue;
        const size_t equals = override.find('=');
        const std::string name = override.substr(0, equals);
        bool replaced = false;
        for (auto& field : fields)
            if (field.first == name) {
                field.second = override.substr(equals + 1);
                replaced = true;
            }
        if (!replaced)
            fields.emplace_back(name, override.substr(equals + 1));
    }
    std::string body;
    for (const auto& [name, value] : fields)
        body += (body.empty() ? "" : "&") + name + "=" + value;
    return body;
}

// The item "A1" (部品 at 1000, ten in stock) and the customer "山田商店" the editors'
// tests sell to; the browser's tests write the item's tax index "0" (the default rate) out.
inline void SeedStockedItemAndCustomer(bool taxIndexWritten = false) {
    SeedRecord(
        "", kLListItems, "A1",
        {{"Description", "部品"}, {"Value", "1000"}, {"ManageInventory", "1"}, {"Quantity", "10"}});
    if (taxIndexWritten)
        SeedRecord("", kLListItems, "A1", {{"TaxRate", "0"}});
    SeedRecord("", kLListCustomers, "山田商店", {{"Balance", "0"}});
}

// A stored document of the default business: its customer and date, its total unless
// empty, one line "qty|code|description|price" (an empty cell left out), then the extra
// fields.
inline void SeedDocument(const char* list, const std::string& key, const std::string& customer,
                         const char* date, const char* total, const std::string& line,
                         Fields extra = {}) {
    std::vector<std::string> cells;
    size_t from = 0;
    for (size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
        cells.push_back(line.substr(from, bar - from));
    cells.push_back(line.substr(from));
    cells.resize(4);
    LProfile business(nullptr, nullptr);
    LFileStoreListBase records(business.GetDataStore(), list, kLListKeyField);
    LRecord record;
    records.OpenAlways(record, key.c_str());
    record.SetString("Customer", customer.c_str());
    record.SetString("Date", date);
    if (*total)
        record.SetString("Total", total);
    record.SetString("ItemCount", "1");
    const char* const stems[] = {"Item1Qty", "Item1Code", "Item1Description", "Item1UnitValue"};
    for (size_t c = 0; c < cells.size(); ++c)
        if (!cells[c].empty())
            record.SetString(stems[c], cells[c].c_str());
    for (const auto& [name, value] : extra)
        record.SetString(name, value.c_str());
    ASSERT_TRUE(records.Save(record)) << list << "/" << key;
}

// The customer's balance as the data layer computes it from the documents.
inline long long RecomputedBalance(const char* name) {
    LProfile business(nullptr, nullptr);
    LCustomer customer;
    EXPECT_TRUE(LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
                    .Open(customer, name));
    long long balance = 0;
    EXPECT_TRUE(LCustomerCalculateBalance(business, customer, false, balance));
    return balance;
}

// The first tax rate of the default business, as stored ("8.000000/0.000000/0": 8 %).
inline void SetFirstTaxRate(const char* rate) {
    LProfile business(nullptr, nullptr);
    LFileStoreListBase(business.GetDataStore(), kLListMisc, kLListKeyField)
        .Update(kLTaxOptionsRecord, [&](LRecord& tax) {
            tax.SetString("TaxRate1", rate);
            return true;
        });
}

// A total as the editors' pages show it ("合計：" and the amount in the business's money).
inline std::string TotalText(long long amount) {
    LProfile business(nullptr, nullptr);
    char text[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(business.GetCurrencyProfile(), amount, text, "", false);
    return std::string("合計：") + text;
}

// The inventory link of the default business on or off.
inline void SetInventoryLink(bool on) {
    LProfile business;
    LFileStoreListBase(business.GetDataStore(), kLListMisc).Update("Options", [&](LRecord& record) {
        record.SetString("ClientEnabled", on ? "1" : "0");
        return true;
    });
}

// A desktop connected to the service's pipe, answered once the service took the connection
// in, so no notice goes past it (call under ASSERT_NO_FATAL_FAILURE).
inline void ConnectDesktop(tallion_test::ServicePipeClient& desktop) {
    ASSERT_TRUE(desktop.Connect());
    tallion_test::PipeMessage alive;
    ASSERT_TRUE(desktop.Ask(kServiceKindControlWithResult, kServiceCommandAlive, alive));
}

// The notices the desktop is sent until count of them came, or a quiet wait (long while
// some are expected, short when none are).
inline std::vector<unsigned> ReceiveNotices(tallion_test::ServicePipeClient& desktop,
                                            size_t count) {
    std::vector<unsigned> commands;
    for (tallion_test::PipeMessage message; desktop.Receive(message, count ? 5000 : 300);) {
        if (message.header.kind == kServiceKindNotify)
            commands.push_back(message.header.command);
        if (count && commands.size() == count)
            break;
    }
    return commands;
}

// The submit field of an editor's button.
inline std::string EditorSubmit(const std::string& button) {
    return "submit=" + Encode(button);
}

// No record below the shared folder keeps a working copy's token.
inline void ExpectNoWorkingCopyField(const std::string& shared) {
    for (const auto& [path, bytes] : Snapshot(shared))
        EXPECT_EQ(bytes.find("WebWorkingCopy"), std::string::npos) << path;
}

// A view-only account's page of the stored document key: shown (its line "部品"), its copy
// the document itself, view-only rights, none of the hidden buttons (call under
// ASSERT_NO_FATAL_FAILURE).
inline void ExpectViewOnlyPage(const Response& page, const std::string& key,
                               const std::vector<const char*>& hidden) {
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(EditorCopyOf(page), key);
    EXPECT_NE(page.body.find("部品"), std::string::npos);
    EXPECT_NE(page.body.find("var nPrivileges = 3;"), std::string::npos);
    for (const char* button : hidden)
        EXPECT_EQ(page.body.find(std::string("value='") + button), std::string::npos) << button;
}

// Each button posted with the form to the editor's page: no answer sends the browser to an
// address starting with one of onward.
inline void ExpectNoButtonGoesOn(WebClient& client, const std::string& page,
                                 const std::vector<const char*>& buttons, const std::string& form,
                                 const std::vector<std::string>& onward) {
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        const Response answer = client.Post(page, EditorSubmit(button) + "&" + form);
        for (const std::string& address : onward)
            EXPECT_EQ(answer.body.find("window.location = '" + address), std::string::npos)
                << answer.body;
    }
}

// Posts the form to the editor's page and expects it refused with message and sent nowhere;
// the answer.
inline Response ExpectRefused(WebClient& client, const std::string& page, const std::string& body,
                              const std::string& message) {
    Response answer = client.Post(page, body);
    EXPECT_NE(answer.body.find(message), std::string::npos) << answer.body;
    EXPECT_EQ(answer.body.find("window.location"), std::string::npos);
    return answer;
}

// The open editor's customer chosen from its list; what the customer's field then holds.
inline std::string ChooseCustomer(Browser& browser, const std::string& customer) {
    return browser.Eval("var list = document.getElementById('108'); for (var i = 0; i < "
                        "list.options.length; i++) if (list.options[i].text == " +
                        JsonQuote(customer) +
                        ") list.selectedIndex = i; list.onchange(); return "
                        "document.getElementById('109').value;");
}

// The open editor filled for the customer with a line of two A1, whose totals come back from
// the server (2,000 and the default 10 %).
inline void FillOneLine(Browser& browser, const std::string& customer = "山田商店") {
    ASSERT_EQ(ChooseCustomer(browser, customer), customer);
    ASSERT_TRUE(browser.Click("#\\31 48"));
    ASSERT_TRUE(browser.WaitFor("document.getElementById('401') !== null"));
    EXPECT_EQ(browser.Eval("function set(id, value, event) { var c = document.getElementById(id); "
                           "c.value = value; c.dispatchEvent(new Event(event)); }"
                           "set('401', 'A1', 'change'); set('400', '2', 'blur'); return 'ok';"),
              "ok");
    ASSERT_TRUE(
        browser.WaitFor("document.getElementById('textt').textContent.indexOf('2,200') >= 0"))
        << browser.Eval("return document.getElementById('textt').textContent;");
}

// The open editor filled for the customer: a line of two A1 and a line of work for 500,
// whose totals come back from the server (2,500 and the default 10 %).
inline void FillTwoLines(Browser& browser, const std::string& customer = "山田商店") {
    ASSERT_EQ(ChooseCustomer(browser, customer), customer);
    ASSERT_TRUE(browser.Click("#\\31 48"));
    ASSERT_TRUE(browser.Click("#\\31 48"));
    // The two lines' fields, once the editor has added them.
    ASSERT_TRUE(browser.WaitFor("document.getElementById('401') !== null && "
                                "document.getElementById('413') !== null"));
    EXPECT_EQ(browser.Eval("function set(id, value, event) { var c = document.getElementById(id); "
                           "c.value = value; c.dispatchEvent(new Event(event)); }"
                           "set('401', 'A1', 'change'); set('400', '2', 'blur');"
                           "set('412', '作業', 'change'); set('413', '500', 'blur'); return 'ok';"),
              "ok")
        << browser.Error();
    ASSERT_TRUE(
        browser.WaitFor("document.getElementById('textt').textContent.indexOf('2,750') >= 0"))
        << browser.Eval("return document.getElementById('textt').textContent;");
    EXPECT_EQ(browser.Eval("return document.getElementById('406').value.trim();"), "¥2,000");
}

// Clicks the editor's submit button of that caption: "ok", "none" when the page has none,
// "disabled" when it is disabled.
inline std::string Press(Browser& browser, const std::string& caption) {
    return browser.Eval("var found = null; document.querySelectorAll('[name=submit]')"
                        ".forEach(function (b) { if (b.value.trim() == " +
                        JsonQuote(caption) +
                        ") found = b; }); if (!found) return 'none'; if (found.disabled) "
                        "return 'disabled'; found.click(); return 'ok';");
}

constexpr const char* kPhoneAgent = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)";

// A screen the browser tests look at: its size, the browser's User-Agent (a phone's also
// emulates the phone's screen) and what its screenshots' names end in.
struct Screen {
    int width;
    int height;
    const char* agent;
    const char* suffix;
};
constexpr Screen kPhoneScreen = {390, 844, kPhoneAgent, "-phone"};
constexpr Screen kDesktopScreen = {1280, 900, "", ""};

class InvoicePagesTest : public WebKitMailTest {
protected:
    void SetUp() override {
        WebKitMailTest::SetUp();
        SeedHeadOffice();
        FixClock("2026-03-15");
    }
    void LogOn(WebClient& client, const char* email) {
        ASSERT_TRUE(client.LogOn(email, "secret-one")) << client.LastError();
    }
    bool LogOn(Browser& browser, const char* email) {
        return SubmitLogOn(browser, email, "secret-one") &&
               browser.WaitFor("location.pathname == '/main'");
    }
    // A client of the running service signed in as email from the loopback address source.
    WebClient SignedIn(const char* email, std::string source = "127.0.0.1") {
        WebClient client(Port(), std::move(source));
        EXPECT_TRUE(client.LogOn(email, "secret-one")) << client.LastError();
        return client;
    }
    // The browser started at the screen and signed in as email (call under
    // ASSERT_NO_FATAL_FAILURE).
    void StartSignedIn(Browser& browser, const char* email, const Screen& screen) {
        ASSERT_TRUE(browser.Start(screen.width, screen.height, screen.agent, *screen.agent))
            << browser.Error();
        ASSERT_TRUE(LogOn(browser, email)) << browser.Error();
    }
    // The browser started (a phone's when phone) and signed in as email (call under
    // ASSERT_NO_FATAL_FAILURE).
    void StartSignedIn(Browser& browser, const char* email, bool phone = false) {
        ASSERT_TRUE(phone ? browser.Start(390, 844, kPhoneAgent) : browser.Start())
            << browser.Error();
        ASSERT_TRUE(LogOn(browser, email)) << browser.Error();
    }
    // The view-only account's page at address in a browser: the record button and the
    // lines locked, and each further script answering its text; then its screenshot.
    void ExpectViewOnlyLocked(const std::string& address,
                              const std::vector<std::pair<std::string, std::string>>& more,
                              const std::string& shot) {
        Browser viewer;
        ASSERT_NO_FATAL_FAILURE(StartSignedIn(viewer, "viewer@example.jp"));
        ASSERT_TRUE(viewer.Open(Url(address)));
        EXPECT_EQ(viewer.Eval("return String(document.getElementById('54546').disabled);"), "true");
        EXPECT_EQ(viewer.Eval("return String(document.getElementById('400').disabled);"), "true");
        for (const auto& [script, text] : more)
            EXPECT_EQ(viewer.Eval(script), text) << script;
        Shot(viewer, shot);
    }
    // The keys of a list of the default business.
    std::vector<std::string> Keys(const char* list) {
        std::vector<std::string> keys;
        LProfile business(nullptr, nullptr);
        LForEachRecord<LRecord>(LFileStoreListBase(business.GetDataStore(), list),
                                [&](LRecord& record) {
                                    keys.push_back(record.GetPrimaryKey());
                                    return true;
                                });
        return keys;
    }

    // The same as a set.
    std::set<std::string> KeySet(const char* list) {
        const std::vector<std::string> keys = Keys(list);
        return std::set<std::string>(keys.begin(), keys.end());
    }

    // The working copy the page names.
    static std::string CopyOf(const Response& page) { return EditorCopyOf(page); }
    // The editor's page of copy left by its Cancel: its copy goes (another tab's stays).
    static void LeaveByCancel(WebClient& client, const std::string& page, const std::string& copy) {
        EXPECT_EQ(client.Post(page, EditorSubmit("キャンセル") + "&id=" + Encode(copy)).status,
                  200);
    }
    // The copy a new document's page names: a draft of the list drafts (the session's
    // only one there), marked as a working copy, dated today (call under
    // ASSERT_NO_FATAL_FAILURE).
    void ExpectNewWorkingCopy(const std::string& copy, const char* drafts) {
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(Keys(drafts), std::vector<std::string>{copy});
        EXPECT_NE(StoredField("", drafts, copy, "WebWorkingCopy"), "<none>");
        EXPECT_EQ(StoredField("", drafts, copy, "Date"), "2026-03-15");
    }
    // A form of the editor: "id", the customer, the editor's header (m_formHeader), then
    // each line "qty|code|description|price"; overrides replace a field's value
    // ("name=value", the value encoded).
    std::string Form(const std::string& id, const std::string& customer,
                     const std::vector<std::string>& lines,
                     const std::vector<std::string>& overrides = {}) const {
        std::vector<std::pair<std::string, std::string>> fields = {{"id", Encode(id)},
                                                                   {"109", Encode(customer)}};
        fields.insert(fields.end(), m_formHeader.begin(), m_formHeader.end());
        return EditorForm(std::move(fields), lines, overrides);
    }
    void ExpectNoWorkingCopyField() const { web_kit::ExpectNoWorkingCopyField(SharedFolder()); }

    // The header fields of the editor's form after "id" and the customer ("109").
    std::vector<std::pair<std::string, std::string>> m_formHeader;
};

} // namespace web_kit
