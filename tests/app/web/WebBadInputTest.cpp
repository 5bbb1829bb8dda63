// Bad input over HTTP against the running service: pull-down values out of range, sort
// numbers out of range, invalid UTF-8, many cookie pairs, and language map names that
// try to leave their folder. Each gets a sane answer and the service lives on.
#include "tests/app/web/kit/WebKit.h"

#include "llib/gen/LFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

using web_kit::Encode;
using web_kit::Response;

class WebBadInputTest : public web_kit::WebKitTest {};

// The index of the selected option of the pull-down 102, or -1.
int SelectedOption(const std::string& html) {
    std::smatch found;
    if (!std::regex_search(html, found, std::regex("<option value='(\\d+)\\$[^']*' selected>")))
        return -1;
    return std::stoi(found[1]);
}

TEST_F(WebBadInputTest, PullDownsCookiesAndEncodingsGetSaneAnswers) {
    web_kit::SeedAccount({"a@example.jp", "secret-one"});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("a@example.jp", "secret-one"));

    struct Case {
        const char* value;
        int selected;
    };
    const Case cases[] = {
        {"1$見積書", 1},
        {"2$anything", 2},
        {"3$x", -1},
        {"-1$x", -1},
        {"99999999999999999999$x", -1},
        {"$注文書", 2},
        {"$missing", -1},
        {"abc", -1},
        {"", -1},
        {"0", -1},
    };
    for (const Case& c : cases) {
        const Response page = client.Get("testdialog?102=" + Encode(c.value));
        ASSERT_EQ(page.status, 200) << c.value;
        EXPECT_EQ(SelectedOption(page.body), c.selected) << c.value;
    }
    // Invalid UTF-8 and huge sort numbers.
    for (const char* query :
         {"v=%FF%FE%80", "v=%C3", "iCol=-1&bAsc=99999999999999999999", "iCol=2147483648&bAsc=-5"}) {
        const Response page = client.Get(std::string("testecho?") + query);
        EXPECT_TRUE(page.status == 200 || page.status == 400) << query << " " << page.status;
    }
    // Many cookie pairs before the session's.
    std::string cookies = "Cookie: ";
    for (int i = 0; i < 400; ++i)
        cookies += "c" + std::to_string(i) + "=v; ";
    cookies += "tallion_sess=" + client.Cookie("tallion_sess") + "\r\n";
    web_kit::WebClient bare(Port());
    EXPECT_EQ(bare.Get("main", cookies).status, 200);
    EXPECT_EQ(client.Get("main").status, 200);
}

TEST_F(WebBadInputTest, LanguageMapsComeOnlyFromTheirFolder) {
    web_kit::SeedAccount({"a@example.jp", "secret-one"});
    char lang[kLFixedBufferSize];
    LFile::GetSharedDataFolderAppSubFolder("Lang", lang);
    std::filesystem::create_directories(lang);
    std::ofstream(std::string(lang) + "/ja.map") << "map";
    std::ofstream(std::string(lang) + "/.hidden") << "hidden";
    std::ofstream(SharedFolder() + "/secret.map") << "secret";
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    struct Case {
        const char* file;
        const char* body;
    };
    const Case cases[] = {
        {"ja.map", "map"},     {"../../x/ja.map", "map"}, {"..\\ja.map", "map"}, {"..", ""},
        {"../secret.map", ""}, {".hidden", ""},           {"ja map", ""},        {"", ""},
    };
    for (const Case& c : cases) {
        const Response answer =
            client.Get(std::string("_webscriptdizudadownload?file=") + Encode(c.file));
        EXPECT_EQ(answer.body, c.body) << c.file;
    }
}

} // namespace
