#pragma once
// The fixture of the invoice editor's and its dialogs' tests: the business "本社" with an
// administrator and a view-only account (password "secret-one"), the clock at
// 2026-03-15 09:00, and the keys of a list, log-ons and kept screenshots.

#include "app/data/LRecordWalk.h"
#include "llib/gen/LDateTime.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/Browser.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace web_kit {

class InvoicePagesTest : public WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        SeedBusiness("本社");
        SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
        SeedAccount({"viewer@example.jp", "secret-one", "閲覧者", false, true, 3, "\"本社\","});
        time_t now = 0;
        LDateTime::SetDateTime(now, "2026-03-15", "09:00:00");
        setenv("TALLION_TEST_NOW", std::to_string(now).c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TALLION_TEST_NOW");
        WebKitTest::TearDown();
    }
    void LogOn(WebClient& client, const char* email) {
        ASSERT_TRUE(client.LogOn(email, "secret-one")) << client.LastError();
    }
    bool LogOn(Browser& browser, const char* email) {
        return browser.Open(Url("logon")) && browser.Type("#\\31 01", email) &&
               browser.Type("#\\31 02", "secret-one") && browser.Click("#\\35 4546") &&
               browser.WaitFor("location.pathname == '/main'", 20000);
    }
    // The screenshot, also copied to $TALLION_WEB_SCREENSHOTS when set.
    void Shot(Browser& browser, const std::string& name) {
        ASSERT_TRUE(browser.Screenshot(Home().Path(name)));
        if (const char* keep = getenv("TALLION_WEB_SCREENSHOTS"))
            std::filesystem::copy_file(Home().Path(name), std::string(keep) + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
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
