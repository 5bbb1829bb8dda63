// Every help link of every page leads to its page: each page of the URL table and the
// account pages, drawn at a computer's and a phone's width, names help pages that the
// server answers in Japanese; the pages whose help was missing name theirs. Each help page
// lays out at a phone's width on a phone (Chromium).
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebScriptArray.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/Browser.h"
#include "tests/app/web/kit/WebKit.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

using web_kit::Response;

constexpr const char* kPhone = "User-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)\r\n";
constexpr const char* kPhoneAgent = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)";

// The help pages a page names: its links, and the names its script swaps into them.
std::set<std::string> HelpLinks(const std::string& body) {
    std::set<std::string> links;
    for (const std::regex& pattern :
         {std::regex("help/([A-Za-z0-9_-]+\\.html)"), std::regex("'([a-z]+web\\.html)'")})
        for (std::sregex_iterator at(body.begin(), body.end(), pattern), end; at != end; ++at)
            links.insert("help/" + (*at)[1].str());
    return links;
}

class WebHelpPagesTest : public web_kit::WebKitTest {};

TEST_F(WebHelpPagesTest, EveryHelpLinkOfEveryPageHasItsPage) {
    web_kit::SeedHeadOffice();
    web_kit::SeedRecord("", kLListCustomers, "山田商店", {{"Name", "山田商店"}});
    web_kit::SeedRecord("", kLListInvoices, "1001", {{"Customer", "山田商店"}, {"Total", "1000"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one")) << admin.LastError();
    web_kit::WebClient stranger(Port(), "127.0.0.9");

    // The pages with the help link each must name.
    const std::map<std::string, std::string> named = {
        {"main", "help/index.html"},
        {"changepassword?onok=main&oncancel=main", "help/password.html"},
        {"lostpassword", "help/password.html"},
        {"logon", "help/login.html"},
        {"shiplabelinstructions?id=1001&type=All", "help/shiplabel.html"},
        {"recordemailinfo", "help/recordemailinfo.html"},
        {"customerprop?onok=customerlist&oncancel=customerlist", "help/customersmainweb.html"},
    };
    std::map<std::string, std::string> pages; // path -> the page that names it
    for (const char* phone : {"", kPhone}) {
        std::set<std::string> targets;
        for (size_t i = 0; i < kWebScriptCount; ++i) {
            const unsigned kind = WebScriptArray[i].flags & kWLKindMask;
            const std::string path = WebScriptArray[i].pPath;
            if ((kind == kWLKindPage || kind == kWLKindDialog) && path != "logoff" &&
                !(WebScriptArray[i].flags & kLWebletScriptChangesState))
                targets.insert(path);
        }
        for (const auto& [target, help] : named)
            targets.insert(target);
        for (const std::string& target : targets) {
            const bool withoutSession = target == "logon" || target == "lostpassword";
            // The mail dialog shows the document the list's link named.
            if (target == "recordemailinfo")
                admin.Get("recordemailfromlist?type=1&key=1001&typelist=recorded", phone);
            const Response page = (withoutSession ? stranger : admin).Get(target, phone);
            const std::set<std::string> links = HelpLinks(page.body);
            const auto wanted = named.find(target);
            if (wanted != named.end()) {
                EXPECT_TRUE(links.count(wanted->second)) << target << (*phone ? " (phone)" : "");
            }
            for (const std::string& link : links)
                pages.emplace(link, target);
        }
    }
    ASSERT_GE(pages.size(), 30u);
    for (const auto& [link, page] : pages) {
        const Response help = admin.Get(link);
        EXPECT_EQ(help.status, 200) << link << " of " << page;
        EXPECT_NE(help.body.find("<html lang=\"ja\">"), std::string::npos) << link;
        EXPECT_NE(help.body.find("<h2>"), std::string::npos) << link;
        EXPECT_EQ(help.body.find("Help"), std::string::npos) << link;
        EXPECT_NE(help.body.find("<meta name=\"viewport\" content=\"width=device-width, "
                                 "initial-scale=1\">"),
                  std::string::npos)
            << link;
    }
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start(390, 844, kPhoneAgent, true)) << browser.Error();
    for (const auto& [link, page] : pages) {
        ASSERT_TRUE(browser.Open(Url(link))) << browser.Error();
        EXPECT_EQ(browser.Eval("return window.innerWidth + ' ' + "
                               "(document.documentElement.scrollWidth <= window.innerWidth);"),
                  "390 true")
            << link;
    }
}

} // namespace
