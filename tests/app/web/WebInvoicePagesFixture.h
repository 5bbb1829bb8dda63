#pragma once
// The fixture of the invoice editor's and its dialogs' tests: the business "本社" with an
// administrator and a view-only account (password "secret-one"), the clock at
// 2026-03-15 09:00, the keys of a list and the log-ons.

#include "app/data/LRecordWalk.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/Browser.h"

#include <string>
#include <vector>

namespace web_kit {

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
