#pragma once
// The fixture of the invoice editor's and its dialogs' tests: the business "本社" with an
// administrator and a view-only account (password "secret-one"), the clock at
// 2026-03-15 09:00, the keys of a list and the log-ons.

#include "app/data/LRecordWalk.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/Browser.h"

#include <string>
#include <utility>
#include <vector>

namespace web_kit {

// The working copy an editor's page names (its hidden "id"); empty when none.
inline std::string EditorCopyOf(const Response& page) {
    const std::string marker = "name='id' id='id' type=hidden value='";
    const size_t at = page.body.find(marker);
    if (at == std::string::npos)
        return "";
    const size_t start = at + marker.size();
    return page.body.substr(start, page.body.find('\'', start) - start);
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
// tests sell to.
inline void SeedStockedItemAndCustomer() {
    SeedRecord(
        "", kLListItems, "A1",
        {{"Description", "部品"}, {"Value", "1000"}, {"ManageInventory", "1"}, {"Quantity", "10"}});
    SeedRecord("", kLListCustomers, "山田商店", {{"Balance", "0"}});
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

class InvoicePagesTest : public WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        SeedHeadOffice();
        FixClock("2026-03-15");
    }
    void LogOn(WebClient& client, const char* email) {
        ASSERT_TRUE(client.LogOn(email, "secret-one")) << client.LastError();
    }
    bool LogOn(Browser& browser, const char* email) {
        return SubmitLogOn(browser, email, "secret-one") &&
               browser.WaitFor("location.pathname == '/main'", 20000);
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
};

} // namespace web_kit
